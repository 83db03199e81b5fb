// Free-formatted parameter data: tagged values, their reading, building, parsing and printing.
#include "Iges/HwFFD.h"
#include "Iges/HwStatus.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const char* const kUnit = "HwFFD.cpp";

}  // namespace

// ---- Tagged values --------------------------------------------------------------------------

HwFFDTaggedData::HwFFDTaggedData(const char* text) : m_kind(HwFFDString), m_unchecked(true) {
  m_value.text = HwStrDup(text ? text : "");
  if (!m_value.text) m_kind = HwFFDError;
}

HwFFDTaggedData::HwFFDTaggedData(double value) : m_kind(HwFFDReal) { m_value.real = value; }

HwFFDTaggedData::HwFFDTaggedData(int value) : m_kind(HwFFDInteger) { m_value.integer = value; }

HwFFDTaggedData::HwFFDTaggedData(const HwFFDTaggedData& other) { Assign(other); }

HwFFDTaggedData& HwFFDTaggedData::operator=(const HwFFDTaggedData& other) {
  if (this != &other) {
    ReleaseText();
    Assign(other);
  }
  return *this;
}

HwFFDTaggedData::HwFFDTaggedData(HwFFDTaggedData&& other) noexcept
    : m_kind(other.m_kind), m_value(other.m_value), m_unchecked(other.m_unchecked) {
  other.m_kind = HwFFDDefault;
  other.m_value.text = nullptr;
}

HwFFDTaggedData& HwFFDTaggedData::operator=(HwFFDTaggedData&& other) noexcept {
  if (this != &other) {
    std::swap(m_kind, other.m_kind);
    std::swap(m_value, other.m_value);
    std::swap(m_unchecked, other.m_unchecked);
  }
  return *this;
}

HwFFDTaggedData::~HwFFDTaggedData() { ReleaseText(); }

void HwFFDTaggedData::ReleaseText() {
  if (m_kind == HwFFDString) HwFree(m_value.text);
  m_kind = HwFFDDefault;
  m_value.text = nullptr;
}

void HwFFDTaggedData::Assign(const HwFFDTaggedData& other) {
  m_kind = other.m_kind;
  m_unchecked = true;
  switch (other.m_kind) {
    case HwFFDDefault:
    case HwFFDError:
      m_value.text = nullptr;
      break;
    case HwFFDString:
      m_value.text = HwStrDup(other.m_value.text);
      if (!m_value.text) m_kind = HwFFDError;
      break;
    case HwFFDReal:
      m_value.real = other.m_value.real;
      break;
    case HwFFDInteger:
      m_value.integer = other.m_value.integer;
      break;
    default:
      hw_failure("HwFFDTaggedData copy constructor hit random state", kUnit, __LINE__);
  }
}

long HwFFDTaggedData::IsOkay() const {
  m_unchecked = false;
  return m_kind == HwFFDError ? HwFail(kHwOutOfMemory, kUnit) : kHwOk;
}

bool HwFFDTaggedData::operator==(const HwFFDTaggedData& o) const {
  if (m_kind != o.m_kind) return false;
  switch (m_kind) {
    case HwFFDDefault:
      return true;
    case HwFFDString:
      return std::strcmp(m_value.text, o.m_value.text) == 0;
    case HwFFDReal:
      return m_value.real == o.m_value.real;
    case HwFFDInteger:
      return m_value.integer == o.m_value.integer;
    default:
      hw_failure("HwFFDTaggedData::operator == hit random state", kUnit, __LINE__);
  }
}

// ---- Data -----------------------------------------------------------------------------------

long HwFreeFormattedData::AddData(const HwFFDTaggedData& value) {
  m_values.push_back(value);
  if (m_values.InError()) return HwFail(kHwOutOfMemory, kUnit);
  return m_values.back().IsOkay();
}

bool HwFreeFormattedData::operator==(const HwFreeFormattedData& o) const {
  if (m_values.size() != o.m_values.size()) return false;
  for (unsigned i = 0; i < m_values.size(); ++i)
    if (m_values[i] != o.m_values[i]) return false;
  return true;
}

// ---- Iterator -------------------------------------------------------------------------------

const HwFFDTaggedData* HwFFDIterator::Current() const {
  if (m_position >= m_data.Count()) return nullptr;
  const HwFFDTaggedData& v = m_data[m_position];
  return v.IsDefault() ? nullptr : &v;
}

void HwFFDIterator::Mismatch(const char* asked) {
  if (!m_asked) {
    m_asked = asked;
    m_mismatchAt = m_position;
  }
  m_mismatch = true;
}

int HwFFDIterator::GetInteger(int defaultValue) {
  const HwFFDTaggedData* v = Current();
  if (!v) return defaultValue;
  if (v->IsInteger()) return v->GetInteger();
  Mismatch("an integer");
  return defaultValue;
}

int HwFFDIterator::GetUnsignedInteger(unsigned defaultValue) {
  if (!Current()) return static_cast<int>(defaultValue);
  int v = GetInteger(0);
  if (v < 0) {
    Mismatch("a count or pointer of 0 or more");
    return static_cast<int>(defaultValue);
  }
  return v;
}

bool HwFFDIterator::GetLogical(bool defaultValue) {
  if (!Current()) return defaultValue;
  int v = GetInteger(0);
  if (v == 0 || v == 1) return v == 1;
  Mismatch("a logical (0 or 1)");
  return defaultValue;
}

double HwFFDIterator::GetReal(double defaultValue) {
  const HwFFDTaggedData* v = Current();
  if (!v) return defaultValue;
  if (v->IsReal()) return v->GetReal();
  Mismatch("a real");
  return defaultValue;
}

HwStdString HwFFDIterator::GetString(const HwStdString& defaultValue) {
  const HwFFDTaggedData* v = Current();
  if (!v) return defaultValue;
  if (v->IsString()) return HwStdString(v->GetString());
  Mismatch("a string");
  return defaultValue;
}

long HwFFDIterator::operator++(int) {
  if (m_position < m_data.Count()) ++m_position;
  return m_mismatch ? HwFail(kHwCountOutOfRange, kUnit) : kHwOk;
}

bool HwFFDIterator::DescribeMismatch(char* text, unsigned size) const {
  if (!m_asked || !text || size == 0 || m_mismatchAt >= m_data.Count()) return false;
  const HwFFDTaggedData& v = m_data[m_mismatchAt];
  char value[48];
  switch (v.GetType()) {
    case HwFFDInteger:
      std::snprintf(value, sizeof value, "the integer %d", v.GetInteger());
      break;
    case HwFFDReal:
      std::snprintf(value, sizeof value, "the real %.15g", v.GetReal());
      break;
    case HwFFDString:
      std::snprintf(value, sizeof value, "the string \"%.24s\"", v.GetString());
      break;
    default:
      std::snprintf(value, sizeof value, "no value");
      break;
  }
  std::snprintf(text, size, "parameter %u holds %s where %s is asked for", m_mismatchAt, value, m_asked);
  return true;
}

// ---- Assembler ------------------------------------------------------------------------------

long HwFFDAssembler::AddDefault() { return m_data.AddData(HwFFDTaggedData()); }
long HwFFDAssembler::AddInteger(int value) { return m_data.AddData(HwFFDTaggedData(value)); }
long HwFFDAssembler::AddLogical(bool value) { return m_data.AddData(HwFFDTaggedData(value ? 1 : 0)); }
long HwFFDAssembler::AddPointer(int value) { return m_data.AddData(HwFFDTaggedData(value)); }
long HwFFDAssembler::AddReal(double value) { return m_data.AddData(HwFFDTaggedData(value)); }
long HwFFDAssembler::AddString(const HwStdString& value) {
  if (value.InError()) return HwFail(kHwOutOfMemory, kUnit);
  return m_data.AddData(HwFFDTaggedData(value.c_str()));
}

// ---- Text forms -----------------------------------------------------------------------------

long HwFFDTaggedDataToString::Make(const HwFFDTaggedData& value, HwStdString& text, bool& splittable) {
  splittable = false;
  switch (value.GetType()) {
    case HwFFDDefault:
      text = "";
      break;
    case HwFFDString:
      text = MakeString(value.GetString());
      break;
    case HwFFDReal:
      text = MakeReal(value.GetReal());
      break;
    case HwFFDInteger:
      text = MakeInteger(value.GetInteger());
      break;
    default:
      hw_failure("HwFFDTaggedData::GetStringForm hit random state", kUnit, __LINE__);
  }
  return text.InError() ? HwFail(kHwOutOfMemory, kUnit) : kHwOk;
}

HwStdString HwIgesTaggedDataToString::MakeString(const char* text) {
  size_t n = std::strlen(text);
  if (n == 0) return HwStdString();
  char count[24];
  std::snprintf(count, sizeof count, "%zuH", n);
  HwStdString s(count);
  s.Append(text, static_cast<unsigned>(n));
  return s;
}

namespace {
// The IGES form of a real into out (room for 40 characters), its length returned: 15 significant
// digits, no trailing zeros, always a point, and an exponent as D, its sign and its digits
// without leading zeros. Every coordinate of a written file passes here.
unsigned IgesRealText(double value, char* out) {
  if (value == 0.0 || value == 1.0) {
    out[0] = value == 0.0 ? '0' : '1';
    out[1] = '.';
    return 2;
  }
  char text[64];
  if (!std::isfinite(value)) {
    std::snprintf(text, sizeof text, "%#.15g", value);
    const unsigned n = static_cast<unsigned>(std::strlen(text));
    std::memcpy(out, text, n);
    return n;
  }
  // The shortest general form at 15 digits is the C library's %.15g, digit for digit.
  const char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15).ptr;
  const char* e = static_cast<const char*>(std::memchr(text, 'e', static_cast<size_t>(end - text)));
  unsigned n = static_cast<unsigned>((e ? e : end) - text);
  std::memcpy(out, text, n);
  if (!std::memchr(text, '.', n)) out[n++] = '.';
  if (e) {
    out[n++] = 'D';
    const char* p = e + 1;
    if (*p == '+' || *p == '-') out[n++] = *p++;
    while (*p == '0' && p + 1 < end) ++p;
    while (p < end) out[n++] = *p++;
  }
  return n;
}
}  // namespace

HwStdString HwIgesTaggedDataToString::MakeInteger(int value) {
  char text[16];
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  return HwStdString(text, static_cast<unsigned>(end - text));
}

HwStdString HwIgesTaggedDataToString::MakeReal(double value) {
  char text[48];
  return HwStdString(text, IgesRealText(value, text));
}

long HwIgesTaggedDataToString::Make(const HwFFDTaggedData& value, HwStdString& text, bool& splittable) {
  // Numbers are written into the caller's text, whose block is kept from value to value.
  char digits[48];
  unsigned n = 0;
  switch (value.GetType()) {
    case HwFFDReal:
      n = IgesRealText(value.GetReal(), digits);
      break;
    case HwFFDInteger:
      n = static_cast<unsigned>(std::to_chars(digits, digits + 16, value.GetInteger()).ptr - digits);
      break;
    default: {
      long st = HwFFDTaggedDataToString::Make(value, text, splittable);
      splittable = value.IsString();
      return st;
    }
  }
  splittable = false;
  text.clear();
  text.Append(digits, n);
  return text.InError() ? HwFail(kHwOutOfMemory, kUnit) : kHwOk;
}

namespace {
// Lines of at most width characters from the values, each handed to emit as it is made.
template <class Emit>
long MakeLines(const HwStdVector<HwFFDTaggedData>& values, const HwStdString& prefix,
               HwFFDTaggedDataToString& converter, unsigned width, char parameterDelimiter, char recordDelimiter,
               Emit&& emit) {
  if (width < 2) return HwFail(kHwInvalidInput, kUnit);
  HwStdString current(prefix);
  if (current.InError()) return HwFail(kHwOutOfMemory, kUnit);
  HwStdString text;
  for (unsigned i = 0; i < values.size(); ++i) {
    bool splittable = false;
    long st = converter.Make(values[i], text, splittable);
    if (st != kHwOk) return st;
    if (splittable) {
      unsigned h = text.find('H');
      if (h == HwStdString::npos) h = 0;
      if (h + 1 + current.size() > width) {
        if ((st = emit(current)) != kHwOk) return st;
        current.clear();
      }
      while (current.size() + 1 + text.size() > width) {
        unsigned take = width - current.size();
        current.Append(text.begin(), take);
        if (current.InError()) return HwFail(kHwOutOfMemory, kUnit);
        if ((st = emit(current)) != kHwOk) return st;
        current.clear();
        text.erase(0u, take);
      }
    }
    if (current.size() + 1 + text.size() > width && current.size()) {
      if ((st = emit(current)) != kHwOk) return st;
      current.clear();
    }
    current += text;
    if (i + 1 < values.size()) current += parameterDelimiter;
    if (current.InError()) return HwFail(kHwOutOfMemory, kUnit);
  }
  if (recordDelimiter != '0') current += recordDelimiter;
  if (current.InError()) return HwFail(kHwOutOfMemory, kUnit);
  return emit(current);
}
}  // namespace

long HwFreeFormattedData::CreateStrings(const HwStdString& prefix, HwFFDTaggedDataToString& converter, unsigned width,
                                        char parameterDelimiter, char recordDelimiter,
                                        HwStdVector<char*>& lines) const {
  return MakeLines(m_values, prefix, converter, width, parameterDelimiter, recordDelimiter,
                   [&lines](const HwStdString& current) {
                     char* line = HwStrDup(current.c_str());
                     if (!line) return HwFail(kHwNoResult, kUnit);
                     lines.push_back(line);
                     if (lines.InError()) {
                       HwFree(line);
                       return HwFail(kHwOutOfMemory, kUnit);
                     }
                     return 1000L;
                   });
}

long HwFreeFormattedData::CreateLines(unsigned width, char parameterDelimiter, char recordDelimiter,
                                      long (*emit)(void* user, const char* text, unsigned length), void* user) const {
  HwIgesTaggedDataToString converter;
  return MakeLines(m_values, HwStdString(""), converter, width, parameterDelimiter, recordDelimiter,
                   [emit, user](const HwStdString& current) {
                     // The text of a line is whole characters: no zero byte within it.
                     return emit(user, current.c_str(), current.size());
                   });
}

long CreateIgesFFDStrings(const HwFreeFormattedData& data, unsigned width, char parameterDelimiter,
                          char recordDelimiter, HwStdVector<char*>& lines) {
  HwIgesTaggedDataToString converter;
  return data.CreateStrings(HwStdString(""), converter, width, parameterDelimiter, recordDelimiter, lines);
}

// ---- Parser ---------------------------------------------------------------------------------

namespace {

// The characters of one value as the parser keeps them. Numbers are short: they stay in the
// object's own array, and only a long string or a damaged run of digits takes a heap block.
class HwFieldText {
 public:
  HwFieldText() = default;
  ~HwFieldText() { std::free(m_heap); }
  HwFieldText(const HwFieldText&) = delete;
  HwFieldText& operator=(const HwFieldText&) = delete;

  long Push(char c) {
    if (m_length == m_capacity && !Grow(m_length + 1)) return HwFail(kHwOutOfMemory, kUnit);
    m_text[m_length++] = c;
    return kHwOk;
  }
  long Append(const char* text, unsigned count) {
    if (m_length + static_cast<unsigned long long>(count) > m_capacity && !Grow(m_length + 1ull * count))
      return HwFail(kHwOutOfMemory, kUnit);
    if (count) std::memcpy(m_text + m_length, text, count);
    m_length += count;
    return kHwOk;
  }
  void Clear() { m_length = 0; }
  const char* Begin() const { return m_text; }
  const char* End() const { return m_text + m_length; }
  const char* c_str() {
    m_text[m_length] = '\0';
    return m_text;
  }

 private:
  bool Grow(unsigned long long needed) {
    if (needed >= 0xFFFFFFFFull) return false;
    // The heap block grows as the library's strings do (it has room for the zero after
    // its capacity); the first one takes the text of the local array.
    const bool local = m_text == m_local;
    if (!HwStringReserve(m_heapCapacity, m_heap, local ? 0 : m_length, static_cast<unsigned>(needed))) return false;
    if (local) std::memcpy(m_heap, m_local, m_length);
    m_text = m_heap;
    m_capacity = m_heapCapacity;
    return true;
  }

  char m_local[64];
  char* m_heap = nullptr;
  unsigned m_heapCapacity = 0;
  char* m_text = m_local;
  unsigned m_capacity = sizeof m_local - 1;  // one place kept for the terminating zero
  unsigned m_length = 0;
};

class HwIgesFreeFormattedParser {
 public:
  HwIgesFreeFormattedParser(HwFreeFormattedData& data, char parameterDelimiter, char recordDelimiter)
      : m_data(data), m_parameterDelimiter(parameterDelimiter), m_recordDelimiter(recordDelimiter) {}

  long Parse(const char* text, unsigned length);
  bool TrailingText() const { return m_trailingText; }
  const HwFFDFieldFault& Fault() const { return m_fault; }

 private:
  enum State { Start, Done, Integer, Real, Exponent, Hollerith };
  long ProcessAccumulator(char delimiter);
  long NotANumber(const char* text, unsigned length, unsigned at);
  long ParseInteger(int& value);
  long ParseReal(double& value);
  bool IsDelimiter(char c) const { return c == m_parameterDelimiter || c == m_recordDelimiter; }

  HwFreeFormattedData& m_data;
  char m_parameterDelimiter;
  char m_recordDelimiter;
  bool m_trailingText = false;
  State m_state = Start;
  HwFieldText m_accumulator;
  HwFFDFieldFault m_fault;
};

// A character that belongs to no number, string or delimiter: the field is damaged, and reading
// on what is left of it would give a value the file does not hold (q88.5 read as 88.5). The
// field's text, up to its delimiter, is kept for the report.
long HwIgesFreeFormattedParser::NotANumber(const char* text, unsigned length, unsigned at) {
  unsigned start = at, end = at;
  while (start > 0 && !IsDelimiter(text[start - 1])) --start;
  while (end < length && !IsDelimiter(text[end])) ++end;
  while (start < end && text[start] == ' ') ++start;
  while (end > start && text[end - 1] == ' ') --end;
  m_fault.field = m_data.Count();
  const unsigned n = end - start < sizeof m_fault.text - 1 ? end - start : unsigned(sizeof m_fault.text - 1);
  std::memcpy(m_fault.text, text + start, n);
  m_fault.text[n] = '\0';
  return HwFail(kHwNotANumber, kUnit);
}

// An integer field holds a sign or digit, then digits only: read here at once, with the range
// checks of the library's conversion (a value beyond int is out of range).
long HwIgesFreeFormattedParser::ParseInteger(int& value) {
  const char* p = m_accumulator.Begin();
  const char* end = m_accumulator.End();
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const unsigned long long limit = negative ? 1ull + INT_MAX : static_cast<unsigned long long>(INT_MAX);
  unsigned long long v = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + static_cast<unsigned>(*p - '0');
    if (v > limit) return HwFail(kHwCountOutOfRange, kUnit);
  }
  if (p != end) {
    // Not of that form (no path gives one): the library reads it.
    errno = 0;
    long long w = std::strtoll(m_accumulator.c_str(), nullptr, 10);
    if (errno == ERANGE || w > INT_MAX || w < INT_MIN) return HwFail(kHwCountOutOfRange, kUnit);
    value = static_cast<int>(w);
    return kHwOk;
  }
  value = negative ? static_cast<int>(-static_cast<long long>(v)) : static_cast<int>(v);
  return kHwOk;
}

// A real field read whole by the correctly rounded conversion gives the value the C library's
// gives; any other text (a lone sign or point, an exponent with no digits, a value out of range)
// is left to the C library, so that every field reads as it always did.
long HwIgesFreeFormattedParser::ParseReal(double& value) {
  const char* p = m_accumulator.Begin();
  const char* end = m_accumulator.End();
  const bool plus = p < end && *p == '+';
  if (plus) ++p;
  double v = 0;
  const std::from_chars_result r = std::from_chars(p, end, v);
  if (r.ec != std::errc() || r.ptr != end || (plus && p < end && (*p == '+' || *p == '-')))
    v = std::strtod(m_accumulator.c_str(), nullptr);
  if (!std::isfinite(v)) return HwFail(kHwCountOutOfRange, kUnit);
  value = v;
  return kHwOk;
}

long HwIgesFreeFormattedParser::ProcessAccumulator(char delimiter) {
  long st = kHwOk;
  switch (m_state) {
    case Start:
      st = m_data.AddData(HwFFDTaggedData());
      break;
    case Integer: {
      int v = 0;
      if ((st = ParseInteger(v)) != kHwOk) return st;
      st = m_data.AddData(HwFFDTaggedData(v));
      break;
    }
    case Real:
    case Exponent: {
      double v = 0;
      if ((st = ParseReal(v)) != kHwOk) return st;
      st = m_data.AddData(HwFFDTaggedData(v));
      break;
    }
    case Hollerith:
      st = m_data.AddData(HwFFDTaggedData(m_accumulator.c_str()));
      break;
    case Done:
      hw_failure("Reached HwIgesFreeFormattedParser::ProcessAccumulator in DONE state", kUnit, __LINE__);
    default:
      hw_failure("Reached HwIgesFreeFormattedParser::ProcessAccumulator in random state", kUnit, __LINE__);
  }
  m_accumulator.Clear();
  m_state = delimiter == m_recordDelimiter ? Done : Start;
  return st;
}

long HwIgesFreeFormattedParser::Parse(const char* text, unsigned length) {
  long st = kHwOk;
  unsigned i = 0;
  while (i < length && st == kHwOk) {
    char c = text[i++];
    if (m_state == Done) {
      m_trailingText = true;
      break;
    }
    bool digit = c >= '0' && c <= '9';
    bool exponent = c == 'D' || c == 'E' || c == 'd' || c == 'e';
    // Blanks (and the line ends of files cut into lines by hand) separate nothing inside a number.
    bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    if (IsDelimiter(c)) {
      st = ProcessAccumulator(c);
      continue;
    }
    switch (m_state) {
      case Start:
        if (digit || c == '+' || c == '-') {
          st = m_accumulator.Push(c);
          m_state = Integer;
        } else if (c == '.') {
          st = m_accumulator.Push(c);
          m_state = Real;
        } else if (!blank) {
          st = NotANumber(text, length, i - 1);
        }
        break;
      case Integer:
        if (digit) {
          st = m_accumulator.Push(c);
        } else if (c == '.') {
          st = m_accumulator.Push(c);
          m_state = Real;
        } else if (exponent) {
          st = m_accumulator.Push('e');
          m_state = Exponent;
        } else if (c == 'H') {
          // The count may be anything a damaged file holds: never take more than the text has.
          unsigned long long n = 0;
          for (const char* p = m_accumulator.Begin(); p != m_accumulator.End(); ++p)
            if (*p >= '0' && *p <= '9' && n <= length) n = n * 10 + static_cast<unsigned>(*p - '0');
          unsigned left = length - i;
          unsigned take = n < left ? static_cast<unsigned>(n) : left;
          m_accumulator.Clear();
          st = m_accumulator.Append(text + i, take);
          i += take;
          m_state = Hollerith;
          if (st == kHwOk && i < length && IsDelimiter(text[i])) st = ProcessAccumulator(text[i++]);
        } else if (!blank) {
          st = NotANumber(text, length, i - 1);
        }
        break;
      case Real:
        if (digit || c == '+' || c == '-') {
          st = m_accumulator.Push(c);
        } else if (exponent) {
          st = m_accumulator.Push('e');
          m_state = Exponent;
        } else if (!blank) {
          // A second point too: 1.4.8 is no number.
          st = NotANumber(text, length, i - 1);
        }
        break;
      case Exponent:
        // The exponent's digits and sign; blanks are kept for the conversion, which stops there.
        if (digit || blank || c == '+' || c == '-')
          st = m_accumulator.Push(c);
        else
          st = NotANumber(text, length, i - 1);
        break;
      case Hollerith:
        // Text after a string that is no delimiter does not occur in sound files: dropped.
        break;
      default:
        hw_failure("HwIgesFreeFormattedParser::Parse hit random state", kUnit, __LINE__);
    }
  }
  if (st == kHwOk && m_state != Done) st = ProcessAccumulator(m_parameterDelimiter);
  return st;
}

}  // namespace

long ParseIgesFFDString(const HwStdString& text, char parameterDelimiter, char recordDelimiter,
                        HwFreeFormattedData& data, bool* trailingText, HwFFDFieldFault* fault) {
  if (text.InError()) return HwFail(kHwOutOfMemory, kUnit);
  HwIgesFreeFormattedParser parser(data, parameterDelimiter, recordDelimiter);
  long st = parser.Parse(text.begin() ? text.begin() : "", text.size());
  if (trailingText) *trailingText = parser.TrailingText();
  if (fault && st == kHwNotANumber) *fault = parser.Fault();
  if (st != kHwOk) return st;
  return data.IsOkay();
}
