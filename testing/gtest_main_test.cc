// Tests of every outcome, for skip_policy_test.sh to run one filter at a time against
// the exit status of testing/gtest_main.cc: not an entry of its own.
#include <gtest/gtest.h>

namespace {

TEST(Outcome, Passes) {}
TEST(Outcome, Skips) { GTEST_SKIP() << "no machine for it here"; }
TEST(Outcome, Fails) { ADD_FAILURE() << "the fault"; }
TEST(Outcome, FailsThenSkips) {
  ADD_FAILURE() << "the fault";
  GTEST_SKIP() << "too late to skip";
}

}  // namespace
