/*
 * Does the series arithmetic directly on strings of digits, so the length of a number is not bound
 * by an integer type. Text enters through ReadDigits, which Parse and ParseAlphaStep share, and
 * each number keeps its digits, sign and base apart. Addition and comparison first bring both
 * operands to one shape with Align, then walk them index by index. The result of Add takes the
 * base of the left operand. Format uses the same alignment to fit a number to a pattern.
 */
#include "commands/seriesnumber.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "document/docservices.h"
#include "ui/msgbox.h"

namespace {

char ZeroOf(int base) { return base == 26 ? 'A' : '0'; }

// Integer and fraction parts of a digit string; `point` tells whether it had a ".".
struct NumberParts {
  // `point` is kept apart from `fraction` so that Align writes a "." whenever either operand had
  // one.
  std::string whole, fraction;
  bool point = false;
};

NumberParts Split(const std::string& digits) {
  NumberParts p;
  const size_t dot = digits.find('.');
  if (dot == std::string::npos) {
    p.whole = digits;
  } else {
    p.whole = digits.substr(0, dot);
    p.fraction = digits.substr(dot + 1);
    p.point = true;
  }
  return p;
}

// Both digit strings brought to one shape: integer parts filled on the left, fraction parts on
// the right, with the zero digit of `zero`'s base.
std::pair<std::string, std::string> Align(const std::string& a, const std::string& b, char zero) {
  // "9" and "10.5" become "09.0" and "10.5": same length, with the point at the same index. The
  // digit loops below rely on this.
  NumberParts pa = Split(a), pb = Split(b);
  const size_t whole = std::max(pa.whole.size(), pb.whole.size());
  const size_t fraction = std::max(pa.fraction.size(), pb.fraction.size());
  const bool point = pa.point || pb.point;
  auto shape = [&](NumberParts& p) {
    std::string s(whole - p.whole.size(), zero);
    s += p.whole;
    if (point) {
      s += '.';
      s += p.fraction;
      s.append(fraction - p.fraction.size(), zero);
    }
    return s;
  };
  return {shape(pa), shape(pb)};
}

// -1, 0, 1 for the magnitudes of two aligned strings read in their own bases.
int CompareAligned(const std::string& a, int baseA, const std::string& b, int baseB) {
  // Goes from the highest place down, so the first differing digit decides. Both strings must come
  // from one Align call, as `b` is indexed by the length of `a`.
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == '.') continue;
    const int va = CSeriesNumber::DigitValue(a[i], baseA), vb = CSeriesNumber::DigitValue(b[i], baseB);
    if (va != vb) return va < vb ? -1 : 1;
  }
  return 0;
}

}  // namespace

int CSeriesNumber::DigitValue(char c, int base) {
  if (base == 26) return c >= 'A' && c <= 'Z' ? c - 'A' : 0;
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 36 && c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 0;
}

// `value` must lie between 0 and base - 1. Value 10 is "K" in base 26 but "A" in base 36, where
// the figures come first.
char CSeriesNumber::DigitChar(int value, int base) {
  if (base == 26) return static_cast<char>('A' + value);
  if (value < 10) return static_cast<char>('0' + value);
  return static_cast<char>('A' + value - 10);
}

// A text that does not parse leaves the member defaults, "0" in base 10, whatever base was asked
// for.
CSeriesNumber::CSeriesNumber(int base, const std::string& text) { Parse(base, text); }

CSeriesNumber::CSeriesNumber(int base, long long value) { FromInt(base, value); }

namespace {

// The common walk of Parse and ParseAlphaStep; false for the characters no number may hold.
bool ReadDigits(const std::string& text, bool lettersForFigures, std::string& digits, bool& positive,
                bool& sawDigit, bool& sawLetter) {
  size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  positive = true;
  digits.clear();
  sawDigit = sawLetter = false;
  bool point = false;
  for (size_t i = first; i < last; ++i) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    if (c >= '0' && c <= '9') {
      // Maps digit by digit: "1" becomes "B", and "12" becomes "BC", which is worth 1 * 26 + 2 =
      // 28.
      digits += lettersForFigures ? static_cast<char>('A' + (c - '0')) : c;
      sawDigit = true;
    } else if (c >= 'A' && c <= 'Z') {
      digits += c;
      sawLetter = true;
    } else if (c == '.' || c == ',') {
      if (point) return false;
      point = true;
      // A point in last place is not stored, so "12." reads as "12". A comma is stored as ".", the
      // one separator that Split looks for.
      if (i + 1 < last) digits += '.';
    } else if ((c == '+' || c == '-') && i == first) {
      // The sign counts only as the first character after trimming and goes to `positive`, never
      // into the digits.
      positive = c == '+';
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

bool CSeriesNumber::Parse(int base, const std::string& text) {
  std::string digits;
  bool positive = true, sawDigit = false, sawLetter = false;
  // ReadDigits also changes its outputs when it fails, so they are locals and the members are set
  // only after every check has passed. Base 36 takes figures and letters alike.
  if (!ReadDigits(text, false, digits, positive, sawDigit, sawLetter)) return false;
  if ((sawDigit && base == 26) || (sawLetter && base == 10)) return false;
  m_digits = std::move(digits);
  m_positive = positive;
  m_base = base;
  return true;
}

bool CSeriesNumber::ParseAlphaStep(const std::string& text) {
  std::string digits;
  bool positive = true, sawDigit = false, sawLetter = false;
  if (!ReadDigits(text, true, digits, positive, sawDigit, sawLetter)) return false;
  m_digits = std::move(digits);
  m_positive = positive;
  m_base = 26;
  return true;
}

void CSeriesNumber::FromInt(int base, long long value) {
  m_base = base;
  m_positive = value >= 0;
  // Negating in unsigned arithmetic also holds for the smallest long long, whose magnitude does
  // not fit the signed type.
  unsigned long long n = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  m_digits.clear();
  // Digits come out lowest first and are reversed afterwards. The body runs once even for 0, which
  // gives one zero digit. In base 26, 27 gives 1 and then 1: "BB".
  do {
    m_digits += DigitChar(static_cast<int>(n % static_cast<unsigned>(base)), base);
    n /= static_cast<unsigned>(base);
  } while (n != 0);
  std::reverse(m_digits.begin(), m_digits.end());
}

CSeriesNumber CSeriesNumber::Add(const CSeriesNumber& other) const {
  auto [a, b] = Align(m_digits, other.m_digits, ZeroOf(m_base));
  CSeriesNumber result;
  result.m_base = m_base;
  std::string out(a.size(), '0');
  if (m_positive == other.m_positive) {
    int carry = 0;
    // "Z" + "B" in base 26 is 25 + 1 = 26: the place becomes "A" and carries 1. The carry left at
    // the end adds a place in front, giving "BA".
    for (size_t i = a.size(); i-- > 0;) {
      if (a[i] == '.') {
        out[i] = '.';
        continue;
      }
      int v = DigitValue(a[i], m_base) + DigitValue(b[i], other.m_base) + carry;
      carry = v >= m_base ? 1 : 0;
      if (carry) v -= m_base;
      out[i] = DigitChar(v, m_base);
    }
    if (carry) out.insert(out.begin(), DigitChar(1, m_base));
    result.m_positive = m_positive;
  } else {
    // The larger magnitude less the smaller, with the larger's sign.
    const bool thisLarger = CompareAligned(a, m_base, b, other.m_base) >= 0;
    const std::string& big = thisLarger ? a : b;
    const std::string& small = thisLarger ? b : a;
    const int bigBase = thisLarger ? m_base : other.m_base, smallBase = thisLarger ? other.m_base : m_base;
    int borrow = 0;
    for (size_t i = big.size(); i-- > 0;) {
      if (big[i] == '.') {
        out[i] = '.';
        continue;
      }
      int v = DigitValue(big[i], bigBase) - DigitValue(small[i], smallBase) - borrow;
      borrow = v < 0 ? 1 : 0;
      if (borrow) v += m_base;
      out[i] = DigitChar(v, m_base);
    }
    const bool equal = CompareAligned(a, m_base, b, other.m_base) == 0;
    // Opposite numbers give a positive zero. Equal and Less look at the signs first, so a series
    // from 2 down to 0 would miss its end if it arrived at "-0".
    result.m_positive = equal ? true : (thisLarger ? m_positive : other.m_positive);
  }
  result.m_digits = std::move(out);
  return result;
}

bool CSeriesNumber::Less(const CSeriesNumber& other) const {
  if (m_positive != other.m_positive) return !m_positive;
  auto [a, b] = Align(m_digits, other.m_digits, ZeroOf(m_base));
  const int c = CompareAligned(a, m_base, b, other.m_base);
  // Between two negative numbers the larger magnitude is the lesser: -5 is less than -3.
  return m_positive ? c < 0 : c > 0;
}

bool CSeriesNumber::Greater(const CSeriesNumber& other) const {
  if (m_positive != other.m_positive) return m_positive;
  auto [a, b] = Align(m_digits, other.m_digits, ZeroOf(m_base));
  const int c = CompareAligned(a, m_base, b, other.m_base);
  return m_positive ? c > 0 : c < 0;
}

// Compares values, not texts: after alignment "1" equals "01.0".
bool CSeriesNumber::Equal(const CSeriesNumber& other) const {
  if (m_positive != other.m_positive) return false;
  auto [a, b] = Align(m_digits, other.m_digits, ZeroOf(m_base));
  return CompareAligned(a, m_base, b, other.m_base) == 0;
}

// A number without digits, as an empty text gives, counts as zero too.
bool CSeriesNumber::IsZero() const {
  for (char c : m_digits)
    if (c != '.' && DigitValue(c, m_base) != 0) return false;
  return true;
}

std::string CSeriesNumber::ToString() const { return m_positive ? m_digits : "-" + m_digits; }

std::string CSeriesNumber::Format(std::string& pattern) const {
  const char zero = ZeroOf(m_base);
  std::string tmpl;
  size_t wholePlaces = 0, fractionPlaces = 0;
  bool point = false;
  // The first character that is not "#" becomes the point, whichever it is, and the output writes
  // it as ".". A second one makes the pattern bad; the loop stops there, so there is one message.
  for (char c : pattern) {
    if (!point) {
      if (c == '#') {
        tmpl += zero;
        ++wholePlaces;
      } else {
        tmpl += '.';
        point = true;
      }
    } else if (c == '#') {
      tmpl += zero;
      ++fractionPlaces;
    } else {
      AfxMessageBox(DocString(451, "String format has a bad format ! (####.##)"));
      pattern = "###.###";
      tmpl = std::string(3, zero) + "." + std::string(3, zero);
      wholePlaces = fractionPlaces = 3;
      break;
    }
  }
  // The template's zeros widen the number to at least the places of the pattern, so the cuts below
  // find enough digits.
  const NumberParts parts = Split(Align(m_digits, tmpl, zero).first);
  // Surplus digits are cut, not rounded: "##.#" turns 3.14 into "03.1", and "###" turns 1234 into
  // "234" and 7 into "007".
  std::string text = parts.whole.substr(parts.whole.size() - std::min(wholePlaces, parts.whole.size()));
  if (fractionPlaces > 0) text += "." + parts.fraction.substr(0, fractionPlaces);
  return m_positive ? text : "-" + text;
}
