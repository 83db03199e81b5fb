// CSeriesNumber: a number written as a string of digits in base 10 (decimal), 26 (letters, "A" is
// zero, so "BA" follows "Z") or 36 (digits then letters), of any length and with an optional
// fraction, so that the series of the variables window may count serial numbers and references
// as long as the user writes them. The width of a number never shrinks: 10 + (-1) is "09", which
// keeps the serial numbers of a series aligned.
#pragma once

#include <string>

class CSeriesNumber {
 public:
  CSeriesNumber() = default;  // "0", base 10, positive
  CSeriesNumber(int base, const std::string& text);
  CSeriesNumber(int base, long long value);

  // Upper-cased, trimmed text of digits of the base with at most one "." or "," (a trailing one is
  // dropped) and an optional leading sign. False, leaving the number as it was, for any other
  // character, a second point, a digit in base 26 or a letter in base 10. An empty text is valid
  // and has no digits.
  bool Parse(int base, const std::string& text);
  // Parse in base 26 where each decimal digit d stands for the letter of value d ("1" is "B"),
  // so that a step typed in figures counts letters.
  bool ParseAlphaStep(const std::string& text);
  void FromInt(int base, long long value);

  CSeriesNumber Add(const CSeriesNumber& other) const;
  bool Less(const CSeriesNumber& other) const;
  bool Greater(const CSeriesNumber& other) const;
  bool Equal(const CSeriesNumber& other) const;  // a positive and a negative number never are
  void Negate() { m_positive = !m_positive; }
  // Zero whatever its sign: a step typed "-0" is no step either.
  bool IsZero() const;
  bool IsPositive() const { return m_positive; }
  int GetBase() const { return m_base; }
  const std::string& Digits() const { return m_digits; }

  // The digits, "-" in front when negative.
  std::string ToString() const;
  // The number in a pattern of "#" with one other character as the decimal point: the last
  // integer places and the first fraction places of the number. A pattern with any other
  // character after the point is reported (message 451) and replaced by "###.###".
  std::string Format(std::string& pattern) const;

  // Value of a digit character in a base (0 for a character that is no digit of it), and the
  // character of a value.
  static int DigitValue(char c, int base);
  static char DigitChar(int value, int base);

 private:
  std::string m_digits = "0";
  int m_base = 10;
  bool m_positive = true;
};
