// The dial wizard's values and the two conversions between them and a dial parameter block: the
// load when the wizard opens, and at Finish the tick pattern, the tick count and step and the new
// block copied into the caller's.
//
// The values are grouped by the page that edits them; the pages exchange their controls with these
// members directly, so the whole state is one plain object that the tests drive without a window.
#pragma once
#include "cadranparam.h"
#include "shell/unitvalues.h"

#include <cstdint>
#include <string>

// Most ticks a dial may have (all kinds together); the pattern of one main space is never longer.
// Each tick page accepts up to 10000 spaces, so the product of the counts must be bounded before
// anything is built from it.
inline constexpr int64_t kDialraMaxTicks = 1000000;

// Basic-definition page (lengths in metres, angles in radians).
struct DialraBasicValues {
  int shape = 0;  // 0 linear, 1 circular; 2 for a dial along the host's curve (the page is absent)
  CLengthValue originX, originY;
  CAngleValue lineAngle;
  CLengthValue length, radius;
  CAngleValue startAngle, endAngle;
  int offsetOn = 0;
  CLengthValue offset;
};

// General-parameters page.
struct DialraGeneralValues {
  int kindCount = 1;  // 1 to 4
  int labelsOn = 0;
  int invert = 0;
  int keepCurves = 0;
  int tickColour = 0;
};

// Labels page. addLabel, labelHeight and labelSpace are the editing fields of the kinds selected
// in the page's list; they reach the tick records only when the page applies them.
struct DialraLabelValues {
  int labelSource = 0;  // 0 numbers, 1 a document variable
  double labelStart = 0.0;
  double labelStep = 0.0;
  UINT decimals = 0;
  int trimZeros = 0;
  int countEachTick = 0;
  int variableIndex = 0;
  std::string variableName;
  int labelOrientation = 0;
  CAngleValue labelAngle;
  int labelBase = 0;
  int fontNumber = 0;
  std::string fontName;
  int labelColour = 0;
  int addLabel = 0;
  CLengthValue labelHeight, labelSpace;
};

// One tick-kind page. For the first kind, spaces counts the main spaces of the whole dial and
// ticks the main ticks; for the others, spaces divides one space of the next-larger kind and
// ticks = spaces - 1 are the ticks inside it.
struct DialraTickValues {
  UINT spaces = 1;
  UINT ticks = 1;
  CLengthValue tickLength, tickWidth;
  int alignment = 0;
  int shapeChoice = 0;  // 0 bar (a plain line when its width is 0), 1 triangle, 2 bar with needle
};

// The record of kind k before any block is loaded.
CadranTick DialraDefaultTick(int kind);

class DialraState {
 public:
  DialraState();

  // Fills the values from a block (before the sheet is shown). Counts that the block cannot
  // give (no pattern) keep their defaults.
  void Load(const CadranParam& block);

  // The path counts as closed for the first kind's counting: a closed circle, or a closed curve of
  // the host.
  bool PathClosed() const;

  // Total number of ticks of all kinds, and the length of the tick pattern, from the tick pages;
  // both saturate far above kDialraMaxTicks instead of overflowing.
  int64_t TickCount() const;
  int64_t PatternLength() const;
  // True when the dial is small enough to be built (kDialraMaxTicks).
  bool FitsLimits() const;

  // Sets `pattern` from the kind count and the tick pages; false (pattern empty) when it would be
  // longer than kDialraMaxTicks.
  bool BuildPattern();
  // A new block filled from the values and the pattern, every text and the tick array in blocks
  // of the C allocator (FreeBlock frees it); null when memory runs out.
  CadranParam* BuildBlock() const;

  // Sheet values.
  bool edit = false;  // a dial along the host's curve: no basic-definition page
  int32_t closed = 0;
  int32_t hostData = 0;
  std::string pattern;
  CadranTick tickKinds[4];

  DialraBasicValues basic;
  DialraGeneralValues general;
  DialraLabelValues labels;
  DialraTickValues tickPages[4];
};

// Replaces the content of `target` with a deep copy of `source`: the texts and the tick array that
// target held are freed, every field is copied except variableIndex (0), and target's padding and
// reserved bytes at 108 are kept. When memory runs out nothing of target changes and false is
// returned.
bool CopyBlock(CadranParam& target, const CadranParam& source);
// Frees a block's texts and tick array, then the block (from malloc).
void FreeBlock(CadranParam* block);

// Angles brought into one turn as the wizard's loops do: SubtractTurns takes 2π away while the
// angle is at least 2π (within the maths tolerance when `tolerant`, else strictly above 2π);
// AddTurns adds 2π while it is negative. An angle that is not finite gives 0; one far outside the
// turn is reduced by the remainder first, so no input makes the loops long.
double DialraSubtractTurns(double angle, bool tolerant);
double DialraAddTurns(double angle);
