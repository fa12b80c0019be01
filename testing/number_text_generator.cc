#include "testing/number_text_generator.h"

#include <algorithm>
#include <random>

#include "testing/decimal_reference.h"

namespace {

using namespace std::string_literals;

constexpr size_t kTextCapacity = 80;    // the number-text buffer
constexpr size_t kNumberCapacity = 79;  // the number itself, so that a zero byte can end it

// mt19937's output is fixed by the standard; the distributions are not, so none is used.
class Random {
 public:
  explicit Random(uint32_t seed) : engine_(seed) {}
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(engine_() % n); }
  bool OneIn(uint32_t n) { return Below(n) == 0; }
  int64_t Between(int64_t lo, int64_t hi) {  // inclusive
    return lo + static_cast<int64_t>(Bits64() % static_cast<uint64_t>(hi - lo + 1));
  }
  uint64_t Bits64() { return (static_cast<uint64_t>(engine_()) << 32) | engine_(); }
  char From(const std::string& set) {
    return set[Below(static_cast<uint32_t>(set.size()))];
  }

 private:
  std::mt19937 engine_;
};

const std::string kSpace = " \t\n\v\f\r";
const std::string kDigits = "0123456789";
const std::string kLetters = "eEdD";
// Bytes that look like white space somewhere but are not white space here.
const std::string kNotSpace = "\xA0\x85\x01\x08\x0E\x1C\x1F\x7F\xFF\0"s;
// Bytes that end any number: neither digit, point, exponent letter, nor part of one.
const std::string kEnders = " \t\n\v\f\r,()+-xXain/:#\xA0\x85\x01\xFF\0"s;
// What may follow an ender: anything, tempting bytes often.
const std::string kFiller = "0123456789.eEdD+- \t\r\n(A=xi\xA0\x85\xFF\0"s;

std::string RandomDigits(Random& r, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(r.From(kDigits));
  return s;
}

/// Adds one unit in the last place of a digit string; "999" becomes "1000".
std::string Increment(std::string s) {
  size_t i = s.size();
  while (i > 0 && s[i - 1] == '9') s[--i] = '0';
  if (i == 0) return "1" + s;
  ++s[i - 1];
  return s;
}

/// Removes one unit in the last place of a nonzero digit string.
std::string Decrement(std::string s) {
  size_t i = s.size();
  while (i > 0 && s[i - 1] == '0') s[--i] = '9';
  if (i > 0) --s[i - 1];
  return s;
}

/// A value to write: digits * 10^exponent.
struct Value {
  std::string digits;
  int64_t exponent = 0;
};

/// Random digits at a magnitude near the overflow, in the subnormal range, in between,
/// or far beyond either end.
Value RandomValue(Random& r, size_t budget) {
  Value v;
  const size_t n = 1 + r.Below(r.OneIn(3) ? static_cast<uint32_t>(budget) : 20u);
  v.digits = RandomDigits(r, n);
  int64_t magnitude;
  switch (r.Below(5)) {
    case 0:
      magnitude = r.Between(-25, 25);
      break;
    case 1:
      magnitude = r.Between(300, 312);
      break;
    case 2:
      magnitude = r.Between(-330, -300);
      break;
    case 3:
      magnitude = r.Between(-400, 400);
      break;
    default:
      magnitude = (r.OneIn(2) ? 1 : -1) * r.Between(1000000, 1000000000000);
      break;
  }
  v.exponent = magnitude - static_cast<int64_t>(n);
  return v;
}

/// The exact value of a double, or of the midpoint between two neighbouring doubles,
/// then cut to the budget or moved a hair up or down: the cases a conversion gets wrong.
Value NearDouble(Random& r, size_t budget) {
  uint64_t m;
  int32_t e;
  const uint64_t hidden = uint64_t{1} << 52;
  switch (r.Below(6)) {
    case 0:  // anywhere among the normal doubles
      m = hidden | (r.Bits64() & (hidden - 1));
      e = static_cast<int32_t>(r.Between(-1074, 971));
      break;
    case 1:  // the top, next to infinity
      m = r.OneIn(3) ? 2 * hidden - 1 : hidden | (r.Bits64() & (hidden - 1));
      e = static_cast<int32_t>(r.Between(960, 971));
      break;
    case 2:  // subnormals, of every size
      m = (r.Bits64() & (hidden - 1)) >> r.Below(53);
      if (m == 0) m = 1;
      e = -1074;
      break;
    case 3:  // around the least normal double
      m = r.OneIn(2) ? hidden + r.Below(4) : hidden - 1 - r.Below(4);
      e = -1074;
      break;
    default:  // where exact midpoints have few enough digits to be written whole
      m = hidden | (r.Bits64() & (hidden - 1));
      e = static_cast<int32_t>(r.Between(-60, 150));
      break;
  }
  const bool midpoint = !r.OneIn(3);
  Decimal d = midpoint ? ExactDecimal(2 * m + 1, e - 1) : ExactDecimal(m, e);
  Value v{d.digits, d.exponent};
  if (v.digits.size() > budget) {
    v.exponent += static_cast<int64_t>(v.digits.size() - budget);
    v.digits.resize(budget);                         // now a hair below
    if (r.OneIn(2)) v.digits = Increment(v.digits);  // a hair above
    return v;
  }
  const size_t room = budget - v.digits.size();
  switch (r.Below(3)) {
    case 0:
      break;  // exact
    case 1:
      if (room >= 1) {  // a hair above
        const size_t zeros = r.Below(static_cast<uint32_t>(room));
        v.digits += std::string(zeros, '0') + "1";
        v.exponent -= static_cast<int64_t>(zeros + 1);
      }
      break;
    default:
      if (room >= 1) {  // a hair below
        const size_t nines = 1 + r.Below(static_cast<uint32_t>(room));
        v.digits = Decrement(v.digits) + std::string(nines, '9');
        v.exponent -= static_cast<int64_t>(nines);
      }
      break;
  }
  return v;
}

/// How a value is written; the number's syntax follows from these choices alone.
struct Form {
  std::string space;
  char sign = 0;  // 0, '+' or '-'
  size_t leadingZeros = 0;
  size_t trailingZeros = 0;
  bool point = false;
  size_t fraction = 0;    // digits after the point, at most all of them
  bool exponent = false;  // written even when it would be zero
  char letter = 'e';
  bool plus = false;  // "+" before a positive exponent
  size_t exponentZeros = 0;
};

struct Written {
  std::string text;
  bool point;
  bool exponent;
  char letter;
};

Written Write(const Value& v, const Form& f) {
  Written w;
  std::string mantissa =
      std::string(f.leadingZeros, '0') + v.digits + std::string(f.trailingZeros, '0');
  const int64_t exponent = v.exponent - static_cast<int64_t>(f.trailingZeros);
  const size_t fraction = f.point ? std::min(f.fraction, mantissa.size()) : 0;
  const int64_t written = exponent + static_cast<int64_t>(fraction);
  w.text = f.space;
  if (f.sign != 0) w.text.push_back(f.sign);
  if (f.point) mantissa.insert(mantissa.size() - fraction, ".");
  w.text += mantissa;
  w.point = f.point;
  w.exponent = f.exponent || written != 0;
  w.letter = f.letter;
  if (w.exponent) {
    w.text.push_back(f.letter);
    if (written < 0) {
      w.text.push_back('-');
    } else if (f.plus) {
      w.text.push_back('+');
    }
    const uint64_t magnitude =
        written < 0 ? static_cast<uint64_t>(-written) : static_cast<uint64_t>(written);
    w.text += std::string(f.exponentZeros, '0') + std::to_string(magnitude);
  }
  return w;
}

Form RandomForm(Random& r) {
  Form f;
  if (r.OneIn(2)) {
    const size_t n = r.OneIn(10) ? 10 + r.Below(11) : 1 + r.Below(4);
    for (size_t i = 0; i < n; ++i) f.space.push_back(r.From(kSpace));
  }
  const uint32_t s = r.Below(3);
  if (s != 0) f.sign = s == 1 ? '+' : '-';
  if (r.OneIn(4)) f.leadingZeros = 1 + r.Below(3);
  if (r.OneIn(5)) f.trailingZeros = 1 + r.Below(3);
  f.point = !r.OneIn(4);
  f.fraction = r.Below(30);
  f.exponent = r.OneIn(5);
  f.letter = r.From(kLetters);
  f.plus = r.OneIn(2);
  f.exponentZeros = r.OneIn(6) ? (r.OneIn(4) ? 20 + r.Below(20) : 1 + r.Below(3)) : 0;
  return f;
}

/// Bytes after the number that do not continue it. Returns false when C strtod would
/// read them as part of a number (a hexadecimal form after "0").
bool AppendTail(Random& r, const Written& w, std::string& text) {
  bool agrees = true;
  switch (r.Below(4)) {
    case 0:
      return true;  // nothing: the zero fill ends the text
    case 1:
      if (!w.exponent) {
        // An exponent letter, perhaps a sign, and no digit: not part of the number.
        text.push_back(r.From(kLetters));
        if (r.OneIn(2)) {
          text.push_back(r.OneIn(2) ? '+' : '-');
        } else if (r.OneIn(3)) {
          return true;  // the letter alone at the end
        }
        text.push_back(r.From(" e.x(\xA0\0"s));
        break;
      }
      [[fallthrough]];
    default: {
      std::string enders = kEnders;
      if (w.point || w.exponent) enders += ".";
      if (w.exponent) enders += kLetters;
      const char c = r.From(enders);
      if (c == 'x' || c == 'X') agrees = false;
      text.push_back(c);
      break;
    }
  }
  const size_t filler = r.Below(40);
  for (size_t i = 0; i < filler; ++i) text.push_back(r.From(kFiller));
  return agrees;
}

/// Texts without a number: the answer is positive zero whatever sign stands there.
NumberTextCase NoNumber(Random& r) {
  std::string text;
  if (r.OneIn(2)) text.push_back(r.From(kSpace));
  bool agrees = true;
  switch (r.Below(5)) {
    case 0:  // a byte that is not white space before the number
      text.push_back(r.From(kNotSpace));
      break;
    case 1:  // a sign not followed by the mantissa
      text.push_back(r.OneIn(2) ? '+' : '-');
      text.push_back(
          r.From(" +-\xA0"
                 "e\0"s));
      break;
    case 2:  // a point without a digit
      if (r.OneIn(2)) text.push_back('-');
      text += r.OneIn(2) ? ".e5" : ". 5";
      break;
    case 3: {  // words and forms that other conversions read
      static const char* const kWords[] = {"inf",    "INFINITY", "nan",
                                           "NaN(1)", "-Inf",     "+nan"};
      text += kWords[r.Below(6)];
      agrees = false;
      break;
    }
    default:  // nothing but white space, or an exponent without a mantissa
      if (r.OneIn(2)) return {text, 0.0, true};
      text += "e5";
      break;
  }
  // Digits that would have made a number, had they come first.
  text += RandomDigits(r, r.Below(5));
  return {text, 0.0, agrees};
}

}  // namespace

std::vector<NumberTextCase> GenerateNumberTexts(uint32_t seed, size_t count) {
  Random r(seed);
  std::vector<NumberTextCase> cases;
  cases.reserve(count);
  while (cases.size() < count) {
    if (r.OneIn(10)) {
      cases.push_back(NoNumber(r));
      continue;
    }
    Form form = RandomForm(r);
    // Room for digits once the rest is written; an exponent that turns out longer is
    // made room for below.
    const size_t budget =
        kNumberCapacity - form.space.size() - 1 - 1 - 5 - form.exponentZeros;
    Value v;
    const uint32_t source = r.Below(10);
    if (source < 4) {
      v = RandomValue(r, budget);
    } else if (source < 9) {
      v = NearDouble(r, r.OneIn(2) ? budget : 17 + r.Below(4));
    } else {
      v.digits = std::string(1 + r.Below(4), '0');
      v.exponent = r.Between(-400, 400);
    }
    // Let some numbers need no exponent at all.
    if (r.OneIn(3) && v.exponent <= 0 && -v.exponent <= 40) {
      form.point = true;
      form.fraction = static_cast<size_t>(-v.exponent) + form.trailingZeros;
      form.exponent = false;
    }
    Written w = Write(v, form);
    // Longer than the number may be: shorten the digits, then the decorations.
    while (w.text.size() > kNumberCapacity) {
      if (v.digits.size() > 1) {
        v.digits.pop_back();
        ++v.exponent;
      } else {
        form.exponentZeros = 0;
        form.leadingZeros = 0;
        form.trailingZeros = 0;
        form.space.clear();
      }
      w = Write(v, form);
    }
    // Zeros at the end of the fraction stretch some numbers to the full 79 bytes.
    if (w.point && !w.exponent && r.OneIn(4)) w.text.resize(kNumberCapacity, '0');
    const bool negative = form.sign == '-';
    NumberTextCase c;
    c.text = w.text;
    c.expected = ReferenceDecimalToDouble(negative, v.digits, v.exponent);
    c.cLibraryAgrees =
        AppendTail(r, w, c.text) && !(w.exponent && (w.letter == 'd' || w.letter == 'D'));
    if (c.text.size() > kTextCapacity) c.text.resize(kTextCapacity);
    cases.push_back(c);
  }
  return cases;
}

std::string Escaped(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out.push_back(ch);
    } else {
      out += "\\x";
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 15]);
    }
  }
  return out;
}
