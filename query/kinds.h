#ifndef MASSPROP_QUERY_KINDS_H_
#define MASSPROP_QUERY_KINDS_H_
// The kinds GetMassProp answers, each written once here. The analysis, the header's
// constants (checked against this list where the export is compiled), the query tool's
// names, usage and --explain, the demo and the fuzzer's model are made from it;
// query/kinds_test.cc holds the documents' tables and the VBA module to it.

#include <cstdint>

/// X(number, constant in massprop.h, the query tool's name, label, fixed digit, answers):
/// a kind with a label answers the number after the label's last occurrence, skipping
/// the one byte after the label; one without answers its fixed digit's value. Numbers
/// run from 1 without a gap; every other kind answers 0.0.
#define MASSPROP_KINDS(X)                                                             \
  X(1, MASSPROP_AREA, "area", "Area =", '\0', "the number after the last \"Area =\"") \
  X(2, MASSPROP_AREA_CENTROID_X, "centroid-x", "Area Centroid =", '\0',               \
    "the first number after the last \"Area Centroid =\"")                            \
  X(3, MASSPROP_FIXED_3, "fixed-3", nullptr, '3', "always 3")                         \
  X(4, MASSPROP_VOLUME, "volume", "Volume =", '\0',                                   \
    "the number after the last \"Volume =\"")                                         \
  X(5, MASSPROP_FIXED_5, "fixed-5", nullptr, '5', "always 5")                         \
  X(6, MASSPROP_FIXED_6, "fixed-6", nullptr, '6', "always 6")

/// One kind of MASSPROP_KINDS.
struct KindInfo {
  uint32_t number;
  const char* constant;  ///< its name in massprop.h
  const char* name;      ///< the query tool's name for it
  const char* label;     ///< null for a kind whose answer is fixed
  char fixed;            ///< its answer as one digit; '\0' for a kind with a label
  const char* answers;   ///< what it answers, in words
};

#define MASSPROP_KIND_INFO(number, constant, name, label, fixed, answers) \
  {number, #constant, name, label, fixed, answers},
inline constexpr KindInfo KINDS[] = {MASSPROP_KINDS(MASSPROP_KIND_INFO)};
#undef MASSPROP_KIND_INFO

constexpr uint32_t KIND_COUNT = sizeof KINDS / sizeof KINDS[0];

/// The smallest kind above the table: it and every kind after it answer 0.0, as 0 does.
constexpr uint32_t FIRST_UNKNOWN_KIND = KIND_COUNT + 1;

/// The entry of |kind|; null for 0 and every kind from FIRST_UNKNOWN_KIND on.
constexpr const KindInfo* FindKind(uint32_t kind) {
  // Unsigned wrap sends kind 0 past the table too.
  return kind - 1u < KIND_COUNT ? &KINDS[kind - 1u] : nullptr;
}

constexpr bool KindsAreWellFormed() {
  for (uint32_t i = 0; i < KIND_COUNT; ++i) {
    const KindInfo& k = KINDS[i];
    if (k.number != i + 1) return false;
    // A label, or a fixed digit, never both.
    if ((k.label == nullptr) == (k.fixed == '\0')) return false;
    if (k.fixed != '\0' && (k.fixed < '0' || k.fixed > '9')) return false;
  }
  return true;
}
static_assert(KindsAreWellFormed(),
              "MASSPROP_KINDS: numbers 1, 2, 3, ... and a label or a fixed digit each");

#endif  // MASSPROP_QUERY_KINDS_H_
