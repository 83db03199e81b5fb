// The ISO G-code family: the settings and word schemes of an ISO part program and the motion
// writer that composes every move from them. The same writer serves the cylinder-engraving ISO
// driver, which fixes the word order and marks rapid moves (IsoContext::cylinder).
//
// Every line goes through the template expansion engine: the writer builds a command template
// (engine letters and literal text) and hands it over; the engine numbers, formats and writes it.
#pragma once
#include "usicontext.h"

inline constexpr int kIsoExtraLines = 5;    // lines of BefStart, BefBor, AftStart, BefEnd, BefCho
inline constexpr int kIsoRepLines = 50;     // lines of HeadRep, EndRep
inline constexpr int kIsoSchemeSize = 20;   // a word scheme, a correction G word
inline constexpr int kIsoMaxBlocks = 50;    // most lines one block list writes

inline constexpr int kIsoLineBits = 10;     // compiled move lines: 2^10 slots

// A compiled move line: its key (the move kind and the words written) and its program.
struct IsoLine {
  unsigned key;
  UsiProgram* program;
};

// The G and feed letters of a move kind's scheme (found at its first move).
struct IsoSchemeWords {
  bool known, g, f;
  bool repeated;  // G or feed named twice
};

// The extra block lists of the ISO family.
enum IsoExtraId : int { kBefStart, kBefBor, kAftStart, kBefEnd, kBefCho, kIsoExtraCount };

// Motion kinds: the index of the G word written for a move.
enum IsoMotion : int { kIsoRapid = 0, kIsoLinear = 1, kIsoCw = 2, kIsoCcw = 3 };

struct IsoContext {
  int cylinder;            // the cylinder-engraving flavour (fixed word order, " R" rapids)

  // ---- settings
  int extraCount[kIsoExtraCount];
  char extra[kIsoExtraCount][kIsoExtraLines][kUsiLineSize];
  int WithLzCorr;
  char GcorrSz0[kIsoSchemeSize], GcorrSz1[kIsoSchemeSize];
  int TechnoZaxe;
  double TechnoZincr;
  int DepOne;
  char DepOneSz0[kUsiLineSize], DepOneSz1[kUsiLineSize];
  int wraps;               // Nmax was given negative: numbering starts again at Nmin
  int BppFuzzy;
  char ShemeCorrZ[kIsoSchemeSize], ShemeRap[kIsoSchemeSize], ShemeTrav[kIsoSchemeSize],
      ShemeCirc[kIsoSchemeSize];
  char Gsz0[4][kIsoSchemeSize], Gsz1[4][kIsoSchemeSize];
  int Gmodal;
  int XyzIjkM, XyzTi, XyzRi;
  double Ijkmin[3], Ijkmax[3];
  int Ijkm, Ijki, AEC, AER;
  int FCylTang;
  double FTimeUnit;
  int FtangCst;
  // cylinder flavour
  int BostoRep;
  int repCount[2];         // HeadRep, EndRep
  char rep[2][kIsoRepLines][kUsiLineSize];

  // ---- writer state
  int motion;              // kind of the last G word written (IsoMotion)
  int approaches;          // approaches since the toolpath's start, a split or a change on wear
  int zAxis;               // axis of the combined Z move of the toolpath: 0 X, 1 Y, -1 none
  double zIncr;
  // ---- compiled move lines: by move kind and words (lines), and by move kind, changed axes, arc
  // Z, G and feed words (moveLines, an index into lines for the moves of most schemes)
  IsoLine lines[1 << kIsoLineBits];
  IsoSchemeWords schemeWords[4];
  UsiProgram* moveLines[4 << 8];
  unsigned lineRuns;       // runs of work moves written at once (the engine's run number, never 0)
};

inline IsoContext* IsoExt(UsiContext* ctx) { return static_cast<IsoContext*>(ctx->ext); }

// ---- settings
// Creates the record (the family's table initialisation); without it the setup fails.
void IsoInit(UsiContext* ctx);
// The family's setup: every key of section `section`, the ISO defaults, the derived values; 1.
int IsoSetup(UsiContext* ctx, const char* file, const char* section);
// The completion step after the output preparation: the block-number range (a negative Nmax
// wraps the numbering at its absolute value); 1.
int IsoAfterPrepare(UsiContext* ctx);

// ---- the motion writer (1, or 0 when a line could not be written or an output opened)
int IsoRapidMove(UsiContext* ctx, const double p[3]);
int IsoWorkMove(UsiContext* ctx, const double p[3]);
int IsoCorrectedMove(UsiContext* ctx, const double p[3]);
// kind: 2 clockwise, 3 counter-clockwise; withZ: the arc also moves in Z.
int IsoArc(UsiContext* ctx, const double e[3], const double c[3], int kind, int withZ);
int IsoApproach(UsiContext* ctx, const double p[3]);
// The lines of a block list; `block` is one of the fourteen blocks, or -1 for the driver's own lists.
int IsoBlocks(UsiContext* ctx, int count, const char (*lines)[kUsiLineSize], int block = -1);
int IsoSplitProgram(UsiContext* ctx);
int IsoToolChangeOnWear(UsiContext* ctx);
int IsoRunPasses(UsiContext* ctx);

// The family's operations (settings, emitters and body) for UsiRun.
extern const UsiFamily kIsoFamily;
