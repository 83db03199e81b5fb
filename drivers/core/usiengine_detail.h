// The template expansion engine's parts shared by its sources: the pieces of a compiled template,
// the plans of its lines printed from grid counts, the compiled template itself and the commit of
// an expansion to the output. Private to usiengine.cpp (the pieces, the interpreter, compiled
// templates), usiengine_grid.cpp (the lines printed from grid counts and their batches) and
// usiengine_output.cpp (the output, the line and block entries).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "usicontext.h"
#include "usiengine.h"
#include "usiengine_writers.h"

namespace usi_engine_detail {

// ---- Pieces: literal text and the variables of the motion lines, read once by UsiCompile (and as
// they come by the interpreter).

enum PieceKind : unsigned char {
  kPieceNone,     // "^": ends a variable, writes nothing
  kPieceText,     // literal bytes
  kPieceAxis,     // x y z (index 0..2)
  kPieceCentre,   // i j k (index 0..2)
  kPieceRadius,   // r
  kPieceAngle,    // a, a0, a1, ac (index)
  kPieceFeed,     // f0..f4 (index), f (index 5)
  kPieceG,        // g
  kPieceNewLine,  // n
};

// Variants of axis and centre pieces.
enum PieceVariant : unsigned char {
  kAt,          // x, i: the position ("!": only when it changed)
  kDelta,       // x0, i0: the change ("!": only when it changed)
  kDifference,  // xd: the position before the move
  kZP,          // z1, z2, z3: ZP, the deepest Z, ZG ("|": the absolute value)
  kDeepest,
  kZG,
};

// Angle pieces (the index): a the sweep, a0 the start, a1 the end, ac the curvature ("|": the
// absolute value).
enum : unsigned char { kSweep, kStartAngle, kEndAngle, kCurvature };

struct Piece {
  PieceKind kind = kPieceNone;
  unsigned char index = 0;
  unsigned char variant = kAt;
  bool flag = false;  // "!" or "|"
  int length = 0;     // text bytes
  const char* text = nullptr;
  FormatMemo memo;    // the split of the piece's word format
  WordCache prefix, suffix;  // of the word the piece writes in a line printed from grid counts
};

constexpr int kProgramRoom = 4096;

// A line of a program of text, axis positions and the G word printed from grid counts, worked
// out for the words and settings as they stood (GridPlan::Make): each step's texts with their
// lengths and its number's shortcut. It holds while all it was made from reads the same, which
// each line checks first (GridPlan::Holds).
struct GridStep {
  unsigned char kind = kPieceText;
  unsigned char k = 0;  // the axis
  bool flag = false;    // "!": only when the axis moved
  bool firstWord = false;  // the line is not started yet: the first prefix (or G word)
  bool three = false;   // three decimals, nothing before the number: ThreeDecimals
  const char* text = nullptr;
  int length = 0;
  // What it was made from: the prefix (or G word) and the suffix (first sixteen bytes, the
  // terminator among them), the format (first eight bytes, the terminator among them), the
  // number rules, the axis's increment factor, the motion kind of the G word.
  uint64_t prefix[2] = {0, 0}, suffix[2] = {0, 0}, format = 0;
  int keepPoint = 0, keepZeros = 0, gini = 0;
  double mti = 0;
  int prefixLen = 0, suffixLen = 0;
  double scale = 0;
  PlainFormat split{};
};

// A plan of three-decimal axis words only (no "!"), flattened for the lines of a run: the fixed
// bytes between the numbers (texts, G word, prefixes and suffixes) joined, each copied at once.
struct GridRunLine {
  static constexpr int kMaxAxes = 4, kLiteral = 32;
  bool usable = false;
  int axes = 0;
  int gini = -1;  // the G word's motion kind when the line has one
  unsigned char k[kMaxAxes] = {};
  bool bareKeepsPoint[kMaxAxes] = {};  // keepPoint 1: a number without decimals keeps its point
  int keepZeros[kMaxAxes] = {};
  double scale[kMaxAxes] = {};
  int litLen[kMaxAxes + 1] = {};
  char lit[kMaxAxes + 1][kLiteral + 16] = {};
};

struct GridPlan {
  bool made = false;
  GridRunLine runLine;
  unsigned run = 0;  // the caller's run in which the plan was last found to hold (0: none)
  bool numbered = false;
  char lineStart = 0;  // the first byte of Nsz0
  int moduloAxis = -1;
  uint64_t lineEnd[2] = {0, 0};
  int lineEndLen = 0;
  std::vector<GridStep> steps;
};

// Message 8 with the text that did not fit or could not be written; gives 0.
int WriteFailed(UsiContext* c, const char* text);
// Message 8 for bytes the output refused: it names the output's file (the text when the output is
// no file); gives 0.
int OutputFailed(UsiContext* c, const char* text);
// Hands bytes to the output: straight through for the test window, gathered in the context's
// buffer for a file or port; 0 when the output refused a write.
int Emit(UsiContext* c, const char* bytes, int n);
// One expansion of `text`, read as it comes.
int Expand(UsiContext* c, const char* text, bool numbered);
// One expansion of a compiled template (the general way of every line of one).
int ExpandProgram(UsiContext* c, UsiProgram* program, bool numbered);

// An expansion goes into the output buffer in place when the buffer has room for the most it can
// write (a file or port output): the bytes count once they are complete, so a failed expansion
// leaves nothing behind. Else it goes through a copy.
static inline int Commit(UsiContext* c, bool inPlace, char* buf, int n, bool numbered, int extraLines) {
  if (inPlace)
    c->outLen += n;
  else if (!Emit(c, buf, n))
    return OutputFailed(c, buf);
  if (numbered) UsiAdvanceNumbering(c);
  c->unitLines += 1 + extraLines;
  c->unitBytes += n;
  return 1;
}

}  // namespace usi_engine_detail

// A compiled template: its pieces, or its text alone when some piece is read by the interpreter
// only or the pieces could write more than kProgramRoom bytes.
struct UsiProgram {
  UsiProgram* next = nullptr;  // the context's list
  std::string text;
  bool whole = false;
  std::vector<usi_engine_detail::Piece> pieces;
  int room = 0;       // the most its expansion writes, past its text included
  usi_engine_detail::FormatMemo number;  // the line number's format
  // Its pieces are text, axis positions and the G word only (GridLine): 0 not known yet, 1 yes,
  // -1 no.
  int gridOnly = 0;
  usi_engine_detail::WordCache lineEnd;
  usi_engine_detail::GridPlan plan;
};
