// Unit table, expression evaluators and the three value types.
#include "shell/unitvalues.h"

#include "ui/stringtable.h"
#include "win/numbers.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr double kFactors[kUnitCount] = {
    0.001, 0.0254, 0.004233333333333334, 0.00035277777777777776, 0.01, 1.0, 0.3048, 0.9144,
    1000.0, 9.47e15, 1e-6, 1e-6, 0.0, 0.0, 0.0, 0.0};

// The texts a module ships when its language library gives none.
constexpr const char* kShippedUnits[] = {
    "%.3f \nmm", "%.4f \nin", "%.4f \npica", "%.4f \npoint", "%.4f \ncm", "%.6f \nm",
    "%.6f \nft", "%.7f \nyd", "%.7f \nkm", "%.7f \nly", "%.7f \nsb", "%.3f \nmi"};
constexpr unsigned kFirstUnitString = 102;

constexpr double kPi = 3.141592653589793;
constexpr int kMaxLevels = 32;
// Divisors of at most this magnitude count as zero.
constexpr double kZeroDivisor = 1e-9;

struct UnitTable {
  CString format[kUnitCount];
  CString name[kUnitCount];
};

UnitTable& Table() {
  static UnitTable table;
  return table;
}

int& CurrentUnit() {
  static int unit = 0;
  return unit;
}

// A unit format comes from a resource text: it must hold exactly one conversion of a double
// (flags, width and precision allowed) and nothing else but plain text and "%%".
bool IsSafeDoubleFormat(const char* f) { return IsSingleConversionFormat(f, "fFeEgG"); }

void SplitUnitText(const std::string& text, CString& format, CString& name) {
  size_t nl = text.find('\n');
  if (nl == std::string::npos) {
    format = text;
    name.Empty();
  } else {
    format = text.substr(0, nl);
    name = text.substr(nl + 1);
  }
}

// Text of a number that rounds to nothing but zeros in its format.
bool LooksZero(const char* text) {
  for (const char* p = text; *p; ++p)
    if (!std::strchr("0.+- ", *p)) return false;
  return true;
}

CString FormatWith(const char* format, double x, const char* fallback) {
  char buffer[400];
  // The format was checked when the table was loaded (or is one of ours).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  qv::SnprintfC(buffer, sizeof buffer, format, x);
  if (x != 0.0 && LooksZero(buffer)) qv::SnprintfC(buffer, sizeof buffer, fallback, x);
#pragma GCC diagnostic pop
  return CString(buffer);
}

std::string WithoutBlanks(const char* text) {
  std::string s;
  for (const char* p = text ? text : ""; *p; ++p)
    if (*p != ' ' && *p != '\t') s += *p;
  return s;
}

// One number as the C library reads it; false when none stands there or it is not finite.
bool ReadNumber(const char*& p, double& v) {
  char* end = nullptr;
  v = qv::StrtodC(p, &end);
  if (end == p || !std::isfinite(v)) return false;
  p = end;
  return true;
}

// Percent and angle fields: blanks removed, the leading expression read, the rest ignored.
bool ReadLeadingNumber(const char* text, double& v) {
  std::string s = WithoutBlanks(text);
  const char* end = nullptr;
  if (!EvaluateExpression(s.c_str(), &v, &end)) return false;
  return end != s.c_str();
}

}  // namespace

void SetCurrentUnit(int unit) {
  if (unit >= 0 && unit < kUnitCount) CurrentUnit() = unit;
}

int GetCurrentUnit() { return CurrentUnit(); }

void LoadUnitTable() {
  UnitTable& t = Table();
  ClearUnitTable();
  std::string text;
  bool fromModule = qv::ui::FindString(kFirstUnitString, text);
  for (int i = 0; i < kUnitCount; ++i) {
    if (fromModule) {
      if (!qv::ui::FindString(kFirstUnitString + static_cast<unsigned>(i), text) || text.empty() ||
          text[0] != '%')
        break;
    } else {
      if (i >= static_cast<int>(sizeof kShippedUnits / sizeof kShippedUnits[0])) break;
      text = kShippedUnits[i];
    }
    SplitUnitText(text, t.format[i], t.name[i]);
    // A translated format that could not be printed safely gives way to the shipped one.
    if (!IsSafeDoubleFormat(t.format[i])) {
      if (i < static_cast<int>(sizeof kShippedUnits / sizeof kShippedUnits[0]))
        SplitUnitText(kShippedUnits[i], t.format[i], t.name[i]);
      else
        t.format[i] = "%g ";
    }
  }
}

void ClearUnitTable() {
  UnitTable& t = Table();
  for (int i = 0; i < kUnitCount; ++i) {
    t.format[i].Empty();
    t.name[i].Empty();
  }
}

const CString& UnitFormat(int unit) {
  static const CString empty;
  return unit >= 0 && unit < kUnitCount ? Table().format[unit] : empty;
}

const CString& UnitName(int unit) {
  static const CString empty;
  return unit >= 0 && unit < kUnitCount ? Table().name[unit] : empty;
}

double UnitFactor(int unit) { return unit >= 0 && unit < kUnitCount ? kFactors[unit] : 0.0; }

double ToDisplayUnit(double metres) {
  double f = kFactors[CurrentUnit()];
  return f != 0.0 ? metres / f : metres;
}

double FromDisplayUnit(double number) {
  double f = kFactors[CurrentUnit()];
  return f != 0.0 ? number * f : number;
}

// ---- Expressions ----------------------------------------------------------------------------

namespace {

// One parenthesis level: the sum of the finished terms, the sign of the pending term, the term
// being multiplied and the multiplicative operator waiting for its right operand.
struct Level {
  double sum = 0.0;
  double sign = 1.0;
  double term = 0.0;
  char mulOp = 0;
  double Value() const { return sum + sign * term; }
};

// Combines an operand into the level's term; false on a division by zero.
bool TakeOperand(Level& level, double v) {
  switch (level.mulOp) {
    case '*':
      level.term *= v;
      break;
    case '/':
      if (std::fabs(v) <= kZeroDivisor) return false;
      level.term /= v;
      break;
    default:
      level.term = v;
      break;
  }
  level.mulOp = 0;
  return true;
}

}  // namespace

int EvaluateExpression(const char* text, double* value, const char** end) {
  if (!text) return 0;
  if (*text == '!') return EvaluateStackExpression(text, value, end);
  Level levels[kMaxLevels];
  int depth = 0;  // index of the innermost level
  const char* p = text;
  for (;;) {
    if (*p == '(') {
      if (depth + 1 < kMaxLevels) ++depth;
      levels[depth] = Level();
      ++p;
    }
    double v = 0.0;
    if (!ReadNumber(p, v)) return 0;
    if (!TakeOperand(levels[depth], v)) return 0;
    // Each ")" closes the innermost level and hands its value to the level around it; one at
    // level 0 has nothing to close and ends the expression.
    while (*p == ')' && depth > 0) {
      double inner = levels[depth].Value();
      --depth;
      ++p;
      if (!TakeOperand(levels[depth], inner)) return 0;
    }
    char c = *p;
    if (c == '*' || c == '/') {
      levels[depth].mulOp = c;
    } else if (c == '+' || c == '-') {
      Level& l = levels[depth];
      l.sum += l.sign * l.term;
      l.sign = c == '+' ? 1.0 : -1.0;
      l.term = 0.0;
    } else {
      break;
    }
    ++p;
  }
  // Levels left open close at the end of the expression.
  while (depth > 0) {
    double inner = levels[depth].Value();
    --depth;
    if (!TakeOperand(levels[depth], inner)) return 0;
  }
  double result = levels[0].Value();
  if (!std::isfinite(result)) return 0;
  if (value) *value = result;
  if (end) *end = p;
  return 1;
}

int EvaluateStackExpression(const char* text, double* value, const char** end) {
  if (!text || *text != '!') return 0;
  double stack[kMaxLevels];
  int count = 0;
  const char* p = text + 1;
  for (;;) {
    const char* start = p;
    double v = 0.0;
    if (!ReadNumber(p, v)) {
      p = start;
      break;
    }
    char c = *p;
    if (c == '!') {
      if (count < kMaxLevels) stack[count++] = v;
      else stack[kMaxLevels - 1] = v;
    } else if (c == '+' || c == '-' || c == '*' || c == '/') {
      if (count == 0) return 0;  // an operator before any pushed number
      double& top = stack[count - 1];
      if (c == '+') top += v;
      else if (c == '-') top -= v;
      else if (c == '*') top *= v;
      else {
        if (std::fabs(v) <= kZeroDivisor) return 0;
        top /= v;
      }
    } else {
      break;
    }
    ++p;
  }
  if (count == 0 || !std::isfinite(stack[count - 1])) return 0;
  if (value) *value = stack[count - 1];
  if (end) *end = p;
  return 1;
}

// ---- Values ---------------------------------------------------------------------------------

CLengthValue::CLengthValue() {
  if (UnitFormat(0).IsEmpty()) LoadUnitTable();
}

CLengthValue::CLengthValue(double metres) : CUnitValue(metres) {
  if (UnitFormat(0).IsEmpty()) LoadUnitTable();
}

CLengthValue::CLengthValue(float metres) : CLengthValue(static_cast<double>(metres)) {}

CString CLengthValue::FormatNumber() {
  if (UnitFormat(0).IsEmpty()) LoadUnitTable();
  double x = ToDisplayUnit(m_value);
  if (std::fabs(x) > 1e250) x = std::copysign(1e250, x);
  else if (std::fabs(x) < 1e-250) x = 0.0;
  const CString& format = UnitFormat(GetCurrentUnit());
  m_text = FormatWith(format.IsEmpty() ? "%g " : static_cast<const char*>(format), x, "%g");
  return m_text;
}

CString CLengthValue::Format() {
  FormatNumber();
  m_text += UnitName(GetCurrentUnit());
  return m_text;
}

int CLengthValue::Parse(const char* text) {
  if (UnitFormat(0).IsEmpty()) LoadUnitTable();
  std::string s = WithoutBlanks(text);
  double number = 0.0;
  const char* end = nullptr;
  if (!EvaluateExpression(s.c_str(), &number, &end)) return -1;
  int unit = GetCurrentUnit();
  if (*end) {
    int found = -1;
    for (int i = 0; i < kUnitCount; ++i)
      if (!UnitName(i).IsEmpty() && UnitName(i).CompareNoCase(end) == 0) found = i;
    if (found < 0) return -2;
    unit = found;
  }
  double metres = number * kFactors[unit];
  if (!std::isfinite(metres)) return -1;
  m_value = metres;
  return 0;
}

CString CPercentValue::Format() {
  m_text = FormatWith("%3.3f %%", m_value * 100.0, "%g %%");
  return m_text;
}

int CPercentValue::Parse(const char* text) {
  double v = 0.0;
  if (!ReadLeadingNumber(text, v)) return -1;
  m_value = v / 100.0;
  return 0;
}

CString CAngleValue::Format() {
  m_text = FormatWith("%3.3f deg", m_value * 180.0 / kPi, "%g deg");
  return m_text;
}

int CAngleValue::Parse(const char* text) {
  double v = 0.0;
  if (!ReadLeadingNumber(text, v)) return -1;
  m_value = v / 180.0 * kPi;
  return 0;
}

bool IsSingleConversionFormat(const char* format, const char* letters, int maxDigits) {
  if (!format || !letters) return false;
  int conversions = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    int digits = 0;
    while (*p >= '0' && *p <= '9') ++p, ++digits;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p, ++digits;
    }
    if (!*p || !std::strchr(letters, *p) || (maxDigits >= 0 && digits > maxDigits)) return false;
    ++conversions;
  }
  return conversions == 1;
}
