// The laser HPGL dialect shared by the galvanometer laser drivers (drv_genscan2d, drv_laserplot,
// drv_foba), and the pieces of it that the plotter and LG1 writers reuse: the drilled-point
// pattern, the native-arc decisions and the keys these format drivers read besides the core's.
//
// The dialect is written in one of three modes: HPGL text (one command a line, through the
// template engine), five-byte binary records (through the raw writer) or their dump as text lines.
// Machine coordinates are the core's converted values truncated toward zero.
#pragma once
#include "usicontext.h"
#include "usigeom.h"

// ---- drilled-point pattern (keys PointNbElem, PointUnit, PointTypeElem%d, PointCote%d)
inline constexpr int kPointPatternMax = 19;
struct PointPattern {
  int count;                          // 0 .. 19
  int mark[kPointPatternMax];         // 1: mark to the element's point; 0: jump to it
  double offset[kPointPatternMax][3]; // metres from the drilled point
};
// Reads the pattern; with PointUnit the offsets are machine units divided by XyzVTM per axis (read
// it after any change of XyzVTM).
void PointPatternRead(UsiContext* ctx, PointPattern* pattern);

// ---- the record loop of the laser and plotter writers
// The moves of one family; `other` (may be null) takes every record but starts, lines and arcs, and
// may draw the pending drilled point itself (clearing *pending); `afterRecord` (may be null) runs
// after every record; `adjust` (may be null) moves a start, line or arc record before it is used.
struct PointLoopWriter {
  int (*jump)(UsiContext* ctx, double p[3]);     // to a start that is not a drilled point
  int (*line)(UsiContext* ctx, double p[3]);     // a mark of the pattern, a line record
  int (*arc)(UsiContext* ctx, const double end[3], const double centre[3], int kind);
  int (*other)(UsiContext* ctx, int code, int* pending, double point[3]);
  int (*afterRecord)(UsiContext* ctx);
  void (*adjust)(UsiContext* ctx);
  // A drilled point without a pattern, after the jump to it (may be null: the jump is all).
  int (*dot)(UsiContext* ctx) = nullptr;
};
// The pattern at a drilled point: each element marks (line) or jumps to its offset point.
int PointPatternDraw(UsiContext* ctx, const PointLoopWriter* w, const PointPattern* pattern, const double p[3]);
// A drilled point at p: the pattern when there is one, else the jump to it and the writer's dot.
int PointDrill(UsiContext* ctx, const PointLoopWriter* w, const PointPattern* pattern, const double p[3]);
// Reads the toolpath's records to the end. With a pattern, a start followed by another start (or
// the end) is a drilled point and gets the pattern; a start followed by a cut is a plain jump.
// Without one, a drilled point is the jump to it and the writer's dot, when it has one.
int PointRecordLoop(UsiContext* ctx, const PointLoopWriter* w, const PointPattern* pattern);

// ---- keys every format driver of this family reads after the core's
// The command-word, G-word and block keys with the family's defaults already in the context
// (UsiFormatDefaults), the G texts from the quoted lists Gsz0 and Gsz1, then AngMacToIncr.
int UsiFormatReadWords(UsiContext* ctx, double* angMacToIncr);
// The defaults of the laser drivers for those keys (the plotter and LG1 change a few afterwards).
void UsiFormatDefaults(UsiContext* ctx);

// ---- native arcs of the format drivers
// What a format driver does with one arc once the decisions below have been taken.
struct FormatArcWriter {
  // A straight move to p (metres); used for arcs that are too wide and for chords.
  int (*line)(UsiContext* ctx, void* self, double p[3]);
  // The arc itself: the machine state holds its end (deltas relative to the arc's start) and
  // centre (arcDelta: centre minus start); `macSweep` is the snapped machine sweep. Gives 1, 0 on a
  // failed write, or 2 when the arc cannot be written natively and is to be cut into chords.
  int (*native)(UsiContext* ctx, void* self, const ArcInfo* arc, double macSweep, int kind);
};
// An arc record (kind 2 clockwise, 3 counter-clockwise) from the last point to `end` around
// `centre`: too wide (above 4.7 rad, or not finite) it becomes a line with the note " Alpha ...";
// with VTA, a radius outside (RayMin, RayMax), a length not above RcurvMin or a sweep below
// AsomMin it becomes chords; otherwise the sweep is snapped with AngToMac and angMacToIncr, with
// AEA the end point follows the snapped sweep, and `native` writes it. The end becomes the last
// point; the arc length is added to the cutting length after a native arc.
int FormatArcTo(UsiContext* ctx, const FormatArcWriter* writer, void* self, const double end[3],
                const double centre[3], int kind, double angMacToIncr);

// ---- the laser dialect
inline constexpr int kLaserStepMax = 32765;  // largest step of one jump or mark
inline constexpr int kLaserNoPen = -0x7fffffff;

enum LaserCode : int {
  kLaserJA = 1, kLaserJR = 2, kLaserMA = 3, kLaserMR = 4, kLaserCCW = 17, kLaserCW = 18,
  kLaserCenter = 19, kLaserSP = 32, kLaserEL = 76
};

// Commands of the dialect (LaserCommand).
enum LaserCommandId : int {
  kLaserPenUp, kLaserDelayUp, kLaserPenDown, kLaserDelayDown, kLaserStart, kLaserEnd, kLaserSelect,
  kLaserDeselect, kLaserSlice, kLaserJumpAbs, kLaserJumpRel, kLaserMarkRel, kLaserArc
};

struct FobaState;

// The extension record of the laser drivers.
struct LaserContext {
  int hpgl;               // 1: HPGL text; 0: binary records (or their dump with VarAv09)
  int forcedText;         // drv_laserplot: HPGL text always, no dump
  double centre[2];       // centre of the material box (metres)
  double resetHeight;     // ZP as read
  int established;        // a jump of the current program was written absolutely
  int pen;                // current pen, kLaserNoPen for none
  int penUp;
  double delayDown, delayUp;
  int penSelection;       // UseSelectionOfLaser
  double fieldArray[3];
  PointPattern pattern;
  double angMacToIncr;
  FobaState* foba;        // drv_foba only
};

// Table initialisation of the laser drivers: the extension record (HPGL text when `text`).
void LaserInitTables(UsiContext* ctx, int text, int foba);
LaserContext* LaserOf(UsiContext* ctx);
// Setup: the keys of the laser drivers (the last step of reading the settings).
int LaserSetup(UsiContext* ctx, const char* machineFile, const char* section);

// One dialect command in the current mode; a command without a form in that mode writes nothing.
int LaserCommand(UsiContext* ctx, int command, int a, int b, double value);
int LaserPutRecord(UsiContext* ctx, int code, int first, int second);
// The five bytes of a record and the dump line ("%s (%02X) %d %d").
void LaserRecordBytes(int code, int first, int second, unsigned char out[5]);
const char* LaserCodeName(int code);
// A machine coordinate as the dialect writes it: truncated toward zero and held within the range of
// an int, so that absurd scales in a machine file cannot make the range splitting run for ever.
long LaserTrunc(double v);
// Range splitting: steps (n - 1 of size, then the rest) of a move; n is 1 within the range.
int LaserSplit(long dx, long dy, long* stepX, long* stepY);

int LaserJumpAbs(UsiContext* ctx, long x, long y);
int LaserJumpRel(UsiContext* ctx, long dx, long dy);
int LaserMarkRel(UsiContext* ctx, long dx, long dy);
int LaserPenUp(UsiContext* ctx);
int LaserMoveTo(UsiContext* ctx, double p[3]);
int LaserLineTo(UsiContext* ctx, double p[3]);
int LaserArcTo(UsiContext* ctx, const double end[3], const double centre[3], int kind);
int LaserPointPattern(UsiContext* ctx, const double p[3]);
void LaserResetPosition(UsiContext* ctx);
// Resets the program flags (position not established, pen up, no pen); writes nothing.
void LaserResetFlags(UsiContext* ctx);
// Delays after pen down and up from the current tool's scale table.
void LaserToolDelays(UsiContext* ctx);
// Record loop of one toolpath (drv_foba: with its record adjustment and slice records).
int LaserToolpathLoop(UsiContext* ctx);
int LaserWriteToolpath(UsiContext* ctx);

// Family tables: drv_genscan2d (binary records unless HPGLmode) and drv_laserplot (HPGL text).
extern const UsiFamily kLaserFamily;
extern const UsiFamily kLaserplotFamily;
