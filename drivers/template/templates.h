// The template machine family: every command it writes comes from a text template, read from the
// machine file (the standard setup) or built into the driver for one machine family. This header
// holds the template table and the family's setup; motion.h the writer that emits them.
#pragma once
#include "usicontext.h"

inline constexpr int kUsiMotionCount = 25;  // Mami0 to Mami24
inline constexpr int kUsiLoopLines = 5;     // the numbering-loop block

// Motion template slots (Mami<n>).
enum UsiMotion : int {
  kMamiDirect = 0,       // direct approach, final plunge of a stepped one
  kMamiAcross = 1,       // stepped approach: across at the current height
  kMamiRise = 2,         // stepped approach: up to ZP
  kMamiDescend = 3,      // stepped approach: down to the approach height
  kMamiCutZ = 4,         // cutting move changing Z, outside a curve run
  kMamiCut = 5,          // cutting move in the plane, outside a curve run
  kMamiArcCw = 8,
  kMamiArcCcw = 9,
  kMamiRunCut = 10,      // in the plane, inside a run
  kMamiRunEndCut = 11,   // in the plane, ending a run
  kMamiRunCutZ = 12,     // changing Z, inside a run
  kMamiRunEndCutZ = 13,  // changing Z, ending a run
  kMamiRapidFeed = 14,
  kMamiFeed = 15,
  kMamiApproachStart = 16,
  kMamiApproachEnd = 17,
  kMamiBeforePlunge = 18,
  kMamiRetractStart = 19,
  kMamiRetractEnd = 20,
  kMamiRetractUp = 21,
  kMamiRetractAcross = 22,
  kMamiRunStartCut = 23,   // in the plane, starting a run
  kMamiRunStartCutZ = 24,  // changing Z, starting a run
};

// The machine state of one move: what the engine prints for it (positions, increments, changed
// axes, the rotary axis's turn).
struct UsiMoveState {
  double macPos[3], macDelta[3];
  int macChanged[3];
  double turnPos[3];
  int turns, rotDir;
};

// The cutting move held back until the next one tells whether it starts, continues or ends a
// curve run.
struct UsiPendingMove {
  int pending;
  UsiMoveState state;
  double target[3], start[3];
  int bits;
  double vec[3];  // increments in machine units
  double len;
  int runOpen;    // a curve run is open
};

struct UsiTemplates {
  int opt[5];              // Opt0 to Opt4
  double curveCos;         // cosine of "AngleCurve"
  double chordSin;         // sine of "AngleCurve" / 2.001
  double shortSegment;     // lines up to this length take part in curve runs
  double sectionLength;    // "LAP", not below AVM
  char mami[kUsiMotionCount][kUsiLineSize];
  int loopCount;
  char loop[kUsiLoopLines][kUsiLineSize];
  char firstMami[3][kUsiLineSize];  // "Mami1-0", "Mami2-0", "Mami3-0"
  int ToolTurretModal;
  int lastTool;            // tool number of the previous grouped trailer, -1 before the first
  UsiPendingMove move;     // the motion writer's look-ahead (one run at a time)
};

// Fills the template table (the motion templates, and the blocks unless a built-in set keeps
// them): the standard setup or a family's built-in one. 1, or 0 when the setup fails.
typedef int (*UsiTemplateFill)(UsiContext* ctx, const char* file, const char* section, UsiTemplates* table);

// Creates the table with its defaults and sets the block counts (HeadPcr and EndPcr 2, the others 0).
void UsiInitTemplates(UsiContext* ctx);
// The family's setup: every key of the template family, the derived table values, then `fill`.
int UsiReadTemplateSetup(UsiContext* ctx, const char* file, const char* section, UsiTemplateFill fill);
// The fourteen block templates from the machine file; always 1.
int UsiReadBlockTemplates(UsiContext* ctx, const char* file, const char* section);
// The standard setup: the blocks, then every motion template with its default; always 1.
int UsiReadStandardTemplates(UsiContext* ctx, const char* file, const char* section, UsiTemplates* table);

// The most lines each block holds, in block order.
extern const int kUsiBlockMax[kUsiBlockCount];
