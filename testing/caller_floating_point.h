#ifndef MASSPROP_TESTING_CALLER_FLOATING_POINT_H_
#define MASSPROP_TESTING_CALLER_FLOATING_POINT_H_
// A caller's floating-point settings, set around a call, and the number texts whose
// conversion they would disturb: for the tests that hold the conversion, and a whole
// call of the DLL, to leaving the answers and the caller's settings as they were.

#include <cfenv>
#include <cstdint>
#include <limits>

/// Inputs whose exact product (or quotient) w * 10^e, rounded first to the x87's 64 bits
/// and then to a double, lands on the wrong neighbour (found by an exhaustive search over
/// small w). A conversion that multiplies in extended precision gets them wrong.
struct RoundedTwice {
  const char* text;
  double value;  // the compiler's correctly rounded reading
  long double w;
  long double scale;
  bool divide;
};

inline const RoundedTwice kRoundedTwice[] = {
    {"10375e22", 10375e22, 10375, 1e22L, false},
    {"1.0375e26", 1.0375e26, 10375, 1e22L, false},
    {"14201e22", 14201e22, 14201, 1e22L, false},
    {"43683e21", 43683e21, 43683, 1e21L, false},
    {"4368.3E22", 4368.3e22, 43683, 1e21L, false},
    {"103750d21", 103750e21, 103750, 1e21L, false},
    {"291e-13", 291e-13, 291, 1e13L, true},
    {"0.00000491", 491e-8, 491, 1e8L, true},
    {"2273e-20", 2273e-20, 2273, 1e20L, true},
};

/// Results that overflow or underflow: where unmasked exceptions would trap.
struct FloatingPointEdge {
  const char* text;
  double value;
};

inline const FloatingPointEdge kFloatingPointEdges[] = {
    {"1e999", std::numeric_limits<double>::infinity()},
    {"-1e999", -std::numeric_limits<double>::infinity()},
    {"1.7976931348623159e308", std::numeric_limits<double>::infinity()},
    {"1e-999", 0.0},
    {"-1e-400", -0.0},
    {"4.9e-324", std::numeric_limits<double>::denorm_min()},
    {"0e99999", 0.0},
    {"", 0.0},
    {"nan", 0.0},
    {"-inf", 0.0},
};

/// What the caller sees of the floating-point unit: modes and masks, and the flags.
struct FloatingPointState {
  uint32_t control;
  uint32_t flags;
  bool operator==(const FloatingPointState& o) const {
    return control == o.control && flags == o.flags;
  }
};

#if defined(__i386__) || (defined(__x86_64__) && defined(_WIN32))
#define CALLER_SETTINGS_KNOWN 1

// 32-bit x86, and x86-64 Windows (massprop64.dll): a caller may set the x87 and MXCSR
// as it likes. x87 control word: exception masks in bits 0-5 (invalid 0, zero-divide 2,
// overflow 3), precision control in bits 8-9 (3: 64 bits, 2: 53 bits), rounding in bits
// 10-11. MXCSR: flags in bits 0-5, masks in bits 7-12, rounding in bits 13-14.
struct CallerSettings {
  const char* name;
  uint16_t controlWord;
  uint32_t mxcsr;
  bool inexactRaised;  // the caller has raised the inexact flag already
};

inline const CallerSettings kCallerSettings[] = {
    {"x87 precision 64 bits", 0x037F, 0x1F80, true},
    {"x87 precision 53 bits", 0x027F, 0x1F80, true},
    {"overflow, invalid and zero-divide unmasked", 0x0372, 0x1900, true},
    {"all of that, precision 64 bits, x87 rounding upwards", 0x0B72, 0x1900, true},
    {"SSE rounding upwards", 0x037F, 0x5F80, true},
    {"SSE rounding towards zero, overflow, invalid and zero-divide unmasked", 0x037F,
     0x7900, true},
    {"precision 64 bits, no flag raised", 0x037F, 0x1F80, false},
};

inline uint16_t ControlWord() {
  uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}
inline uint16_t StatusWord() {
  uint16_t sw;
  __asm__ volatile("fnstsw %0" : "=m"(sw));
  return sw;
}
inline uint32_t Mxcsr() {
  uint32_t m;
  __asm__ volatile("stmxcsr %0" : "=m"(m));
  return m;
}
inline void SetControlWord(uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }
inline void SetMxcsr(uint32_t m) { __asm__ volatile("ldmxcsr %0" : : "m"(m)); }
inline void ClearX87Flags() { __asm__ volatile("fnclex"); }

inline FloatingPointState CurrentFloatingPointState() {
  const uint32_t mxcsr = Mxcsr();
  // Status word: flags, stack fault, error summary and the stack top (bits 11-13). Not
  // the denormal-operand flag (bit 1): a subnormal result is returned in st(0), and the
  // load that puts it there raises that flag after the callee is done; C's <fenv.h>
  // knows no such exception.
  return {ControlWord() | (mxcsr & ~0x3Fu) << 16, (StatusWord() & 0x38FDu) | (mxcsr & 0x3Fu)
                                                                                 << 16};
}

/// The caller's settings for its lifetime, and its own back afterwards, flags cleared.
class CallerFloatingPoint {
 public:
  explicit CallerFloatingPoint(const CallerSettings& s)
      : savedControlWord_(ControlWord()), savedMxcsr_(Mxcsr()) {
    ClearX87Flags();
    SetControlWord(s.controlWord);
    SetMxcsr(s.mxcsr | (s.inexactRaised ? 0x20u : 0u));
    if (!s.inexactRaised) return;
    volatile double one = 1.0;
    volatile double third = one / 3.0;  // and the same on the x87
    (void)third;
  }
  ~CallerFloatingPoint() {
    ClearX87Flags();
    SetControlWord(savedControlWord_);
    SetMxcsr(savedMxcsr_ & ~0x3Fu);
  }
  CallerFloatingPoint(const CallerFloatingPoint&) = delete;
  CallerFloatingPoint& operator=(const CallerFloatingPoint&) = delete;

 private:
  uint16_t savedControlWord_;
  uint32_t savedMxcsr_;
};

#elif defined(__GLIBC__)
#define CALLER_SETTINGS_KNOWN 1

struct CallerSettings {
  const char* name;
  int traps;
  int rounding;
  bool inexactRaised;  // the caller has raised the inexact flag already
};

inline const CallerSettings kCallerSettings[] = {
    {"overflow, invalid and zero-divide unmasked", FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO,
     FE_TONEAREST, true},
    {"the same, rounding upwards", FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO, FE_UPWARD,
     true},
    {"every exception unmasked but inexact, rounding downwards",
     FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO | FE_UNDERFLOW, FE_DOWNWARD, true},
    {"no flag raised", 0, FE_TONEAREST, false},
};

inline FloatingPointState CurrentFloatingPointState() {
  return {static_cast<uint32_t>(fegetexcept() | fegetround()),
          static_cast<uint32_t>(std::fetestexcept(FE_ALL_EXCEPT))};
}

/// The caller's settings for its lifetime, the defaults afterwards, flags cleared.
class CallerFloatingPoint {
 public:
  explicit CallerFloatingPoint(const CallerSettings& s) {
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(s.traps);
    std::fesetround(s.rounding);
    if (s.inexactRaised) std::feraiseexcept(FE_INEXACT);
  }
  ~CallerFloatingPoint() {
    fedisableexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_TONEAREST);
  }
  CallerFloatingPoint(const CallerFloatingPoint&) = delete;
  CallerFloatingPoint& operator=(const CallerFloatingPoint&) = delete;
};

#endif

#endif  // MASSPROP_TESTING_CALLER_FLOATING_POINT_H_
