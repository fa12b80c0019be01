// The main of every GoogleTest program of the project. Its exit status says how the run
// went, read from GoogleTest's own results rather than from its output: 1 when any test
// failed or no test was selected at all (a filter that matches nothing runs nothing, and
// must not pass), 77 when every selected test skipped (ctest's SKIP_RETURN_CODE), else 0.
// A failure always wins over a skip.
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int failed = RUN_ALL_TESTS();
  if (GTEST_FLAG_GET(list_tests)) return failed;
  const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
  if (failed != 0) return 1;
  if (run.test_to_run_count() == 0) {
    std::printf("no test selected: the filter '%s' matches none of this program's\n",
                GTEST_FLAG_GET(filter).c_str());
    return 1;
  }
  if (run.skipped_test_count() == run.test_to_run_count()) return 77;
  return 0;
}
