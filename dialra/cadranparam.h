// The boundary of the dial generator plug-in Dialra, shared by the plug-in, the dial object and
// the document's dial command.
//
// The main program loads Dialra by name, binds "BonjourCadran" and "_DoCadran@36" (the platform
// loader, win/dynlib.h, finds the decorated name under the plain C name DoCadran) and hands the
// wizard a dial parameter block, which comes back rewritten when the user presses Finish.
//
// The block's first 112 bytes have a fixed layout: they are written raw to the dial settings
// file and to the dial's stored form, and both modules address them by offset. From offset 112 on
// the block holds texts and the tick array; in memory these are native pointers (the plug-in runs
// in the host's process), and every file form writes those fields one by one, never the struct.
// Texts and the tick array are separate blocks of the C allocator (malloc/strdup, freed with
// free) so that each side may free what the other allocated; an empty text is held as null.
//
// This header depends on nothing but the standard library.
#pragma once
#include <cstddef>
#include <cstdint>

// One tick kind's description, 56 bytes, fixed layout (copied raw).
struct CadranTick {
  int32_t kindIndex;     // 0: 0 to 3, first to fourth kind of ticks
  int32_t shape;         // 4: 0 line, 1 triangle, 2 bar with needle, 3 rectangle
  int32_t alignment;     // 8: where the tick lies against its graduation point
  int32_t padding12;     // 12
  double length;         // 16: tick length
  double width;          // 24: tick width
  int32_t labelled;      // 32: 1: ticks of this kind carry a label
  int32_t padding36;     // 36
  double labelHeight;    // 40: label character height (0 keeps the style's height)
  double labelSpace;     // 48: distance between the label and its reference place
};
static_assert(sizeof(CadranTick) == 56, "CadranTick is copied raw: 56 bytes");
static_assert(offsetof(CadranTick, length) == 16 && offsetof(CadranTick, labelled) == 32 &&
                  offsetof(CadranTick, labelHeight) == 40 && offsetof(CadranTick, labelSpace) == 48,
              "CadranTick offsets are fixed");

// The dial parameter block. Lengths in metres, angles in radians.
struct CadranParam {
  // ---- The fixed 112 bytes (written raw).
  int32_t kind;             // 0: 0 linear, 1 circular, 2 along a curve of the drawing
  int32_t hostData;         // 4: the host's value, carried unchanged
  int32_t closed;           // 8: 1 when the base is closed (full circle, closed curve)
  int32_t directNumbering;  // 12: 1 labels increase from the first graduation; 0 "Invert direction"
  double origin[3];         // 16: start of a linear dial, centre of a circular one
  double lineAngle;         // 40: direction of a linear dial from the x axis
  double radius;            // 48: radius of a circular dial
  double tickStep;          // 56: distance between consecutive ticks along the path
  double length;            // 64: length of the line, of the arc along it, or of the curve
  int32_t tickCount;        // 72: number of graduations
  int32_t reserved76;       // 76
  double startAngle;        // 80: angle of the arc's start point
  int32_t keepCurves;       // 88: "Keep curves"
  int32_t offsetOn;         // 92: "Offset"
  double offset;            // 96: offset distance
  int32_t tickColour;       // 104: index in the host's colour list: ticks and curves
  int32_t reserved108;      // 108: left as the host set it
  // ---- Texts, ticks and label settings (written field by field).
  char* pattern;            // one character "0" to "3" per entry of the repeating tick pattern
  CadranTick* ticks;        // strlen(pattern) records
  double reserved120;
  double reserved128;
  int32_t labelBase;         // 0 base line, 1 top of the labelled tick, 2 top of the highest tick
  int32_t labelOrientation;  // 0 along the graduation, 1 upright, 2 at labelAngle
  double labelAngle;
  int32_t fontNumber;        // number of the label font in the host's font list
  char* fontName;            // label font, looked up by name
  int32_t countEachTick;     // "Count for each graduation"
  int32_t numberLabels;      // labels are numbers
  double labelStart;
  double labelStep;
  int32_t decimals;          // "Nb of decimal"
  int32_t trimZeros;         // "Delete non significant zero"
  int32_t legacyNumbering;   // a label source giving no text; the host turns it into numberLabels
  char* reservedText;        // kept text (the wizard frees it and leaves it null)
  int32_t variableLabels;    // labels are the values of a document variable
  int32_t variableIndex;     // position of the variable in the wizard's name list
  char* variableName;
  int32_t labelColour;       // index in the host's colour list: labels
};
static_assert(offsetof(CadranParam, hostData) == 4 && offsetof(CadranParam, closed) == 8 &&
                  offsetof(CadranParam, directNumbering) == 12 && offsetof(CadranParam, origin) == 16 &&
                  offsetof(CadranParam, lineAngle) == 40 && offsetof(CadranParam, radius) == 48 &&
                  offsetof(CadranParam, tickStep) == 56 && offsetof(CadranParam, length) == 64 &&
                  offsetof(CadranParam, tickCount) == 72 && offsetof(CadranParam, startAngle) == 80 &&
                  offsetof(CadranParam, keepCurves) == 88 && offsetof(CadranParam, offsetOn) == 92 &&
                  offsetof(CadranParam, offset) == 96 && offsetof(CadranParam, tickColour) == 104 &&
                  offsetof(CadranParam, reserved108) == 108 && offsetof(CadranParam, pattern) == 112,
              "The first 112 bytes of CadranParam have a fixed layout");

// Bytes of the block written raw (offsets 0 to 111).
inline constexpr size_t kCadranRawBytes = 112;

// A colour offered to the wizard: the colour (0x00BBGGRR) and its text (UTF-8, not owned).
struct CadranColour {
  uint32_t colour;
  const char* name;
};

// Results of "_DoCadran@36".
inline constexpr int32_t kCadranFinish = 12325;
inline constexpr int32_t kCadranCancel = 2;

// "BonjourCadran": (the host's path lookup: language or null, module word, kind -> path or null).
typedef const char* (*CadranPathLookup)(const char* language, const char* word, const char* kind);
typedef void (*BonjourCadranProc)(CadranPathLookup lookup);

// "_DoCadran@36": parent is the host's QWidget or null; text and reserved are not read; unit is the
// host's display unit; names are the document's variable names (UTF-8). Returns kCadranFinish with
// the block rewritten, kCadranCancel with the block untouched.
typedef int32_t (*DoCadranProc)(void* parent, const char* text, int32_t unit, CadranParam* param,
                                int32_t colourCount, const CadranColour* colours, int32_t nameCount,
                                const char* const* names, int32_t reserved);
