// CCadranGen: the dial builder. It holds a dial's parameter block (CadranParam, the block the dial
// generator wizard fills, dialra/cadranparam.h) and generates the dial's geometry from it: the
// base line or arc, the graduation points along the base, one tick per graduation after the
// block's repeating tick pattern, and a label where the pattern asks for one.
//
// The three kinds of dial each have their builder class, which differs only in how the base is
// made and walked: CCadranLineaire (kind 0, along a line), CCadranCirculaire (kind 1, along an arc
// of circle) and CCadranSurCourbe (kind 2, along a curve of the drawing). The dial object
// (objects/cadran.h) keeps a CCadranGen for its block and generates through a temporary builder of
// the block's kind.
//
// Field names are those of the block's header. A tick record's `alignment` places the tick against
// its graduation point: 0 from the point along the graduation direction, 1 against it, 2 centred on
// the point, 3 centred with the triangle and the bar with needle turned round. `labelBase` chooses
// where the label gap is measured from: 0 the graduation point, 1 the end of the labelled tick, 2
// the end of the longest tick of the pattern.
//
// Stored form (Store/Load, inside the dial's): int32 record flag (1: a block follows); the block's
// first 112 bytes field by field; the doubles at 120 and 128, labelBase, labelOrientation,
// labelAngle, fontNumber; the font name; countEachTick, numberLabels, labelStart, labelStep,
// decimals, trimZeros, legacyNumbering, labelColour; the reserved text; variableLabels,
// variableIndex; the variable name; the pattern, then one 48-byte tick record per pattern
// character (kindIndex, shape, alignment, length, width, labelled, labelHeight, labelSpace); then
// the builder's reserved int and its text style. A text is an int32 byte count and the bytes
// (Windows-1252 when every character fits, else UTF-8), 0 for a missing or empty text.
//
// Sources: cadrangen.cpp (block copies, builder, stored form), cadrangen_layout.cpp (bases,
// graduations, the walk), cadrangen_ticks.cpp (tick shapes), cadrangen_labels.cpp (labels).
#pragma once

#include <string>
#include <vector>

#include "afx/cstring.h"
#include "dialra/cadranparam.h"
#include "objects/obdrafta.h"
#include "text/txtattrstyle.h"

class CArchive;
class CCourbe;
class CVariable;
class CZone;

// ---- texts of stored blocks: Windows-1252 when every character fits, else UTF-8 (a stored text
// that is well-formed UTF-8 is read as such, any other as Windows-1252).
std::string CadranTextToBytes(const char* text);
std::string CadranTextFromBytes(const std::string& bytes);

// ---- the parameter block's heap parts (texts and tick array, C allocator)

// A copy of a text in the C allocator; null for a null or empty text.
char* CadranDupText(const char* text);
// Frees the block's texts and tick array and sets them to null; the numbers stay.
void CadranParamRelease(CadranParam& record);
// Makes target a deep copy of source: every number (target's reserved words 76 and 108 too unless
// keepReserved), each non-empty text duplicated (else null), and for a non-empty pattern the
// pattern and strlen(pattern) tick records (zero records when the source has no tick array).
// Target's previous texts and ticks are freed.
void CadranParamCopy(CadranParam& target, const CadranParam& source, bool keepReserved = false);

// Largest number of graduations a dial generates: a block asking for more (damaged or hostile
// data) generates no graduation instead of exhausting the memory.
inline constexpr int kCadranMaxGraduations = 100000;
// Longest text of a stored block or settings file.
inline constexpr int kCadranMaxText = 65536;

// A point of the generation.
struct CadranPoint {
  double x = 0, y = 0, z = 0;
};
// A graduation: P on the base, Q a second point that gives the graduation direction unit(Q - P).
// For a label: the anchor, then the up point.
struct CadranPair {
  CadranPoint p, q;
};

class CCadranGen {
 public:
  // A zero block (every number 0, every text and the tick array null), the default style, no
  // name, no variables, both colours 0x808080.
  CCadranGen();
  // A deep copy of the block, the reserved int, name, variables link, style and colours.
  CCadranGen(const CCadranGen& other);
  CCadranGen& operator=(const CCadranGen&) = delete;
  virtual ~CCadranGen();
  CCadranGen* Clone() const { return new CCadranGen(*this); }

  // ---- the block
  // Copies the source into the block (created when missing): the numbers (the reserved words keep
  // their value) and deep copies of the texts and ticks.
  void SetParams(const CadranParam& source);
  CadranParam* GetParams() { return m_record; }
  const CadranParam* GetParams() const { return m_record; }
  // The block's kind; -1 without a block.
  int GetKind() const { return m_record ? m_record->kind : -1; }
  // Moves the block's origin.
  void Translate(double dx, double dy, double dz);
  void SetTextStyle(const CTxtAttrStyle& style) { m_style = style; }
  const CTxtAttrStyle& GetTextStyle() const { return m_style; }
  void SetName(const char* name) { m_name = name ? name : ""; }
  const CString& GetName() const { return m_name; }
  // The table whose values label the dial (not owned).
  void SetVariables(CVariable* table) { m_variables = table; }
  void SetLabelColor(COLORREF colour) { m_labelColour = colour; }
  void SetTickColor(COLORREF colour) { m_tickColour = colour; }
  COLORREF GetLabelColor() const { return m_labelColour; }
  COLORREF GetTickColor() const { return m_tickColour; }
  int GetReserved() const { return m_reserved; }

  // ---- stored form (see the header comment). Load reads the whole builder before it changes
  // anything; damaged data raises CArchiveException and leaves the builder as it was.
  void Store(CArchive& ar) const;
  void Load(CArchive& ar);

  // ---- graduations (cadrangen_layout.cpp)
  // Divides the curve's first contour into n equal lengths: for i = 0 .. n the point at length
  // i * L / n and a point 0.01 away along the contour's normal there. Returns the number of points
  // (2 per graduation); -1 for a null curve or one that gives no point.
  static int DivideCurve(int n, CCourbe* curve, std::vector<CadranPair>& out);

  // ---- ticks (cadrangen_ticks.cpp)
  // Builds entry e's tick at the graduation and appends its curve(s) to the group in the tick
  // colour; 1. A shape or alignment outside 0 to 3, a missing entry or a graduation without
  // direction adds nothing.
  int MakeTick(int e, const CadranPair& graduation, CZone* group) const;
  // Corner points of entry e's tick of that shape: 2 (line), 3 (triangle), 6 (bar with needle:
  // four corners, then the needle's two ends), 4 (rectangle); -1 when entry e has another shape or
  // no corner applies. out holds at least 6 points.
  int LineTick(int e, const CadranPoint& P, const CadranPoint& Q, CadranPoint* out) const;
  int TriangleTick(int e, const CadranPoint& P, const CadranPoint& Q, CadranPoint* out) const;
  int BarTick(int e, const CadranPoint& P, const CadranPoint& Q, CadranPoint* out) const;
  int RectangleTick(int e, const CadranPoint& P, const CadranPoint& Q, CadranPoint* out) const;

  // ---- labels (cadrangen_labels.cpp)
  // The text of label number k for entry e: a number (numberLabels), or value k of the variable
  // named by the block (variableLabels, with a variables table). False when the source gives no
  // text (nothing set, the legacy source, a missing or empty value).
  bool LabelText(int k, int e, CString& out) const;
  // k * labelStep + labelStart with `decimals` decimals, without its non-significant zeros when
  // trimZeros is set.
  void NumberText(int k, CString& out) const;
  // Width of the text laid out in entry e's label style.
  double MeasureText(int e, const char* text) const;
  // The label's anchor and up point, and its reference point (the point the label is placed on).
  // False (nothing set) when entry e carries no label.
  bool PlaceLabel(int e, double width, const CadranPair& graduation, CadranPair& anchorUp,
                  CadranPoint& reference) const;
  // The centre of the axis-aligned ellipse of half-axes width / 2, height / 2 that touches the
  // anchor on the side facing against dir (extra turns the contact point).
  static CadranPoint EllipseOffset(double width, double height, const CadranPoint& anchor, const CadranPoint& dir,
                                   double extra);
  // Adds the label's paragraph to the group; 1, or 0 when entry e carries no label.
  int MakeLabel(int e, const char* text, CZone* group, const CadranPair& anchorUp, const CadranPoint& reference) const;
  static bool IsEmptyText(const CString& text) { return text.IsEmpty(); }
  // The character height of entry e's labels: its labelHeight, or the style's when that is 0.
  double LabelHeight(int e) const;
  // Entry e's label style (font by name, height, centred paragraph without offsets); with
  // `oriented`, a label at an angle hangs half a height lower.
  void LabelStyle(int e, bool oriented, CTxtAttrStyle& out) const;

 protected:
  // The block's values that the generation reads are finite and its counts in range.
  bool IsGeneratable() const;
  // Number of pattern entries (0 without a block or pattern).
  int PatternLength() const;
  const CadranTick* Entry(int e) const;

  // Base and generation of the given layout (0 line, 1 arc, 2 curve).
  CCourbe* BuildBaseOf(int layout);
  int GenerateOf(int layout, CZone* group, CCourbe* base, COLORREF tickColour, COLORREF labelColour);

 private:
  CadranParam* m_record;
  int m_reserved = 0;
  CTxtAttrStyle m_style;
  CString m_name;
  CVariable* m_variables = nullptr;
  COLORREF m_labelColour = 0x808080;
  COLORREF m_tickColour = 0x808080;
};

// A dial along a line: from origin over `length` in the direction `lineAngle`.
class CCadranLineaire : public CCadranGen {
 public:
  // A new curve of one contour from the start to the end of the line.
  CCourbe* BuildBase() { return BuildBaseOf(0); }
  // Fills the group (base built here when null); 1, or 0 when the block cannot be generated.
  int Generate(CZone* group, CCourbe* base, COLORREF tickColour, COLORREF labelColour) {
    return GenerateOf(0, group, base, tickColour, labelColour);
  }
};

// A dial along an arc: centre origin, `radius`, from `startAngle` counter-clockwise over `length`.
class CCadranCirculaire : public CCadranGen {
 public:
  // The arc; null for a radius of 0. A full circle sets the block's `closed`.
  CCourbe* BuildBase() { return BuildBaseOf(1); }
  int Generate(CZone* group, CCourbe* base, COLORREF tickColour, COLORREF labelColour) {
    return GenerateOf(1, group, base, tickColour, labelColour);
  }
};

// A dial along a curve of the drawing, which is given to Generate.
class CCadranSurCourbe : public CCadranGen {
 public:
  CCourbe* BuildBase() { return nullptr; }
  int Generate(CZone* group, CCourbe* base, COLORREF tickColour, COLORREF labelColour) {
    return GenerateOf(2, group, base, tickColour, labelColour);
  }
};
