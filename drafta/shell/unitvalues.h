// Unit values and expressions: lengths, percentages and angles shown in dialog fields.
//
// The drawing keeps lengths in metres. A field shows a length in the current display unit with
// the unit's name and accepts a small arithmetic expression with an optional unit name behind it
// ("2+3cm", "1 in", "25.4mm"). Each deliverable that shows such fields links this code as its
// own copy (a static library with hidden symbols), so each keeps its own unit table and current
// unit; a library that opens dialogs for the host sets the host's unit with SetCurrentUnit first.
#pragma once
#include "afx/cstring.h"

class CDataExchange;

// A printf format read from outside (a resource text, a machine file): true when it holds exactly
// one conversion whose letter is among `letters`, with flags, width and precision (at most
// `maxDigits` digits for both when not negative), and otherwise plain text and "%%".
bool IsSingleConversionFormat(const char* format, const char* letters, int maxDigits = -1);

// Number of entries of the unit table.
inline constexpr int kUnitCount = 16;

// Display units by index: 0 mm, 1 in, 2 pica, 3 point, 4 cm, 5 m, 6 ft, 7 yd, 8 km, 9 light-year,
// 10 sb, 11 micron. An index outside the table is ignored.
void SetCurrentUnit(int unit);
int GetCurrentUnit();

// Fills the table from the current module's string table (texts 102, 103, ... of the form
// "format\nname", while they begin with "%"); the shipped texts when the module has none.
void LoadUnitTable();
// Empties the 16 formats and names (module end).
void ClearUnitTable();
inline void UnloadUnitTable() { ClearUnitTable(); }
// Format and name of a unit ("" when not loaded or out of the table).
const CString& UnitFormat(int unit);
const CString& UnitName(int unit);
// Metres per unit (0 outside the table).
double UnitFactor(int unit);

double ToDisplayUnit(double metres);
double FromDisplayUnit(double number);

// Evaluates the expression at the start of `text`: numbers (read as the C library reads them, a
// sign belonging to the number) joined by + - * /, with the usual precedence, each operand
// preceded by at most one "(" (32 levels at most; deeper ones reuse the innermost level); levels
// still open at the end are closed. A text beginning with "!" is read in the stack form. Returns 1
// with the value and the first character not taken, 0 when a number is missing where one is
// needed, a division by zero (a divisor of magnitude 1e-9 or less) or a result that is not finite.
int EvaluateExpression(const char* text, double* value, const char** end);
// Stack form: after "!", pairs of a number and a command: "!" pushes the number (32 entries; past
// that the top is replaced), + - * / combine it with the top. 0 when nothing was pushed, when an
// operator comes before any push, or on a division by zero.
int EvaluateStackExpression(const char* text, double* value, const char** end);

// What the three value types share: the number and the text it was last formatted to. Values
// convert from and to double and copy member-wise.
class CUnitValue {
 public:
  double GetValue() const { return m_value; }
  operator double() const { return m_value; }  // NOLINT: the dialogs use values as numbers
  const CString& Text() const { return m_text; }

 protected:
  CUnitValue() = default;
  explicit CUnitValue(double value) : m_value(value) {}
  double m_value = 0.0;
  CString m_text;
};

// A length in metres.
class CLengthValue : public CUnitValue {
 public:
  CLengthValue();
  CLengthValue(double metres);  // NOLINT: values convert from numbers as the dialogs expect
  CLengthValue(float metres);   // NOLINT
  CLengthValue& operator=(double metres) {
    m_value = metres;
    return *this;
  }

  // The number in the current unit's format.
  CString FormatNumber();
  // FormatNumber followed by the unit's name; kept as the value's text.
  CString Format();
  // 0 success, -1 no number, -2 unit name not recognised; the value is unchanged on failure.
  int Parse(const char* text);
};

// A fraction shown as a percentage (0.5 reads "50.000 %").
class CPercentValue : public CUnitValue {
 public:
  CPercentValue() = default;
  CPercentValue(double fraction) : CUnitValue(fraction) {}  // NOLINT
  CPercentValue(float fraction) : CUnitValue(fraction) {}   // NOLINT
  CPercentValue& operator=(double fraction) {
    m_value = fraction;
    return *this;
  }
  CString Format();
  int Parse(const char* text);  // 0 or -1
};

// An angle in radians shown in degrees ("90.000 deg").
class CAngleValue : public CUnitValue {
 public:
  CAngleValue() = default;
  CAngleValue(double radians) : CUnitValue(radians) {}  // NOLINT
  CAngleValue(float radians) : CUnitValue(radians) {}   // NOLINT
  CAngleValue& operator=(double radians) {
    m_value = radians;
    return *this;
  }
  CString Format();
  int Parse(const char* text);  // 0 or -1
};

// The message for a Parse result that is not 0: "Please enter a number." for -1, the list of the
// unit names for -2; shown with its id as help id. Nothing for 0.
void ShowUnitParseMessage(int result);

// Dialog data exchange: loading replaces the field's text only when it differs from the formatted
// value; saving reads the field only when the user modified it. A bad number or an unknown unit
// shows its message and fails the exchange with the focus on the field, as does a typed length
// farther than the longest length (kLongestLength either way), with the range message.
void DDX_Length(CDataExchange* pDX, int id, CLengthValue& value);
void DDX_Percent(CDataExchange* pDX, int id, CPercentValue& value);
void DDX_Angle(CDataExchange* pDX, int id, CAngleValue& value);
// Range checks when saving (bounds in metres, fractions, radians); a value equal to a bound passes.
// The longest length a dialog takes, in metres (the material's sizes go as far).
inline constexpr double kLongestLength = 1e11;
void DDV_Length(CDataExchange* pDX, const CLengthValue& value, double minimum, double maximum);
void DDV_Percent(CDataExchange* pDX, const CPercentValue& value, double minimum, double maximum);
void DDV_Angle(CDataExchange* pDX, const CAngleValue& value, double minimum, double maximum);
// A plain text with a combo box: saving reads its text; loading selects the first entry beginning
// with the text, or sets the text when there is none.
void DDX_ComboText(CDataExchange* pDX, int id, CString& text);
