// Free-formatted data: the global section and every entity's parameters as a list of tagged
// values, with the iterator that reads them, the assembler that builds them, the parser of the
// IGES text form and the maker of fixed-width lines.
#pragma once

#include "Iges/HwStdMap.h"

enum HwFFDTaggedDataType { HwFFDDefault = 0, HwFFDString = 1, HwFFDReal = 2, HwFFDInteger = 3, HwFFDError = 4 };

class HwFFDTaggedData {
 public:
  HwFFDTaggedData() = default;
  explicit HwFFDTaggedData(const char* text);
  explicit HwFFDTaggedData(double value);
  explicit HwFFDTaggedData(int value);
  HwFFDTaggedData(const HwFFDTaggedData& other);
  HwFFDTaggedData& operator=(const HwFFDTaggedData& other);
  // Moving hands the text over: containers move their values when they grow.
  HwFFDTaggedData(HwFFDTaggedData&& other) noexcept;
  HwFFDTaggedData& operator=(HwFFDTaggedData&& other) noexcept;
  ~HwFFDTaggedData();

  long IsOkay() const;
  bool IsDefault() const { return m_kind == HwFFDDefault; }
  bool IsString() const { return m_kind == HwFFDString; }
  bool IsReal() const { return m_kind == HwFFDReal; }
  bool IsInteger() const { return m_kind == HwFFDInteger; }
  HwFFDTaggedDataType GetType() const { return m_kind; }
  int GetInteger() const { return m_value.integer; }
  double GetReal() const { return m_value.real; }
  const char* GetString() const { return m_value.text; }

  bool operator==(const HwFFDTaggedData& other) const;
  bool operator!=(const HwFFDTaggedData& other) const { return !(*this == other); }

 private:
  void Assign(const HwFFDTaggedData& other);
  void ReleaseText();

  HwFFDTaggedDataType m_kind = HwFFDDefault;
  union {
    char* text;
    double real;
    int integer;
  } m_value{};
  mutable bool m_unchecked = false;
};

class HwFFDTaggedDataToString {
 public:
  virtual ~HwFFDTaggedDataToString() = default;
  virtual HwStdString MakeString(const char* text) = 0;
  virtual HwStdString MakeInteger(int value) = 0;
  virtual HwStdString MakeReal(double value) = 0;
  virtual long Make(const HwFFDTaggedData& value, HwStdString& text, bool& splittable);
};

class HwIgesTaggedDataToString : public HwFFDTaggedDataToString {
 public:
  HwStdString MakeString(const char* text) override;
  HwStdString MakeInteger(int value) override;
  HwStdString MakeReal(double value) override;
  long Make(const HwFFDTaggedData& value, HwStdString& text, bool& splittable) override;
};

class HwFreeFormattedData {
 public:
  long AddData(const HwFFDTaggedData& value);
  void Swap(HwFreeFormattedData& other) noexcept { m_values.swap(other.m_values); }
  long IsOkay() const { return m_values.IsOkay(); }
  bool operator==(const HwFreeFormattedData& other) const;
  bool operator<(const HwFreeFormattedData& other) const { return m_values.size() < other.m_values.size(); }
  const HwFFDTaggedData* Begin() const { return m_values.begin(); }
  const HwFFDTaggedData* End() const { return m_values.end(); }
  unsigned Count() const { return m_values.size(); }
  const HwFFDTaggedData& operator[](unsigned i) const { return m_values[i]; }

  // Lines of at most width characters, each a new block that the caller frees with HwFree.
  long CreateStrings(const HwStdString& prefix, HwFFDTaggedDataToString& converter, unsigned width,
                     char parameterDelimiter, char recordDelimiter, HwStdVector<char*>& lines) const;
  // The same lines in the IGES text form (as CreateIgesFFDStrings makes them), each handed to
  // emit as it is made, its text valid during the call only: no block per line.
  long CreateLines(unsigned width, char parameterDelimiter, char recordDelimiter,
                   long (*emit)(void* user, const char* text, unsigned length), void* user) const;

 private:
  HwStdVector<HwFFDTaggedData> m_values;
};

class HwFFDIterator {
 public:
  explicit HwFFDIterator(const HwFreeFormattedData& data) : m_data(data) {}
  void Reset() {
    m_position = 0;
    m_mismatch = false;
    m_asked = nullptr;
  }
  bool AtEnd() const { return m_position >= m_data.Count(); }

  int GetInteger(int defaultValue);
  int GetPointer(int defaultValue) { return GetInteger(defaultValue); }
  int GetUnsignedInteger(unsigned defaultValue);
  bool GetLogical(bool defaultValue);
  double GetReal(double defaultValue);
  HwStdString GetString(const HwStdString& defaultValue);

  // Moves on; 2021 once any read found a value of the wrong kind.
  long operator++(int);
  // The first value read as the wrong kind, in words ("parameter 4 holds the integer 3 where a
  // real is asked for"); false when no read found one.
  bool DescribeMismatch(char* text, unsigned size) const;

 private:
  const HwFFDTaggedData* Current() const;
  void Mismatch(const char* asked);

  const HwFreeFormattedData& m_data;
  unsigned m_position = 0;
  bool m_mismatch = false;
  unsigned m_mismatchAt = 0;
  const char* m_asked = nullptr;
};

class HwFFDAssembler {
 public:
  explicit HwFFDAssembler(HwFreeFormattedData& data) : m_data(data) {}
  long AddDefault();
  long AddInteger(int value);
  long AddLogical(bool value);
  long AddPointer(int value);
  long AddReal(double value);
  long AddString(const HwStdString& value);

 private:
  HwFreeFormattedData& m_data;
};

// The field that holds a character of no number: its index among the values (0 for the first)
// and its text, cut to the array.
struct HwFFDFieldFault {
  unsigned field = 0;
  char text[32] = {};
};

// Appends the values of text. Besides the status of the data, 2021 for a number outside the
// range of its kind and 2022 for a field with a character that belongs to no number, string or
// delimiter (a damaged or hostile file); for 2022 the fault, when asked for, names the field.
long ParseIgesFFDString(const HwStdString& text, char parameterDelimiter, char recordDelimiter,
                        HwFreeFormattedData& data, bool* trailingText = nullptr, HwFFDFieldFault* fault = nullptr);
long CreateIgesFFDStrings(const HwFreeFormattedData& data, unsigned width, char parameterDelimiter,
                          char recordDelimiter, HwStdVector<char*>& lines);
