// The template motion writer and block emitters: how the tool approaches a start point and leaves
// the work, how a deep toolpath is cut in Z slices, how short moves are grouped into curve runs,
// when an arc is written as an arc, as chords or as a straight move, when feed words are written,
// when a program is split into a new output and how a worn tool is exchanged. Every command goes
// through the template expansion engine.
//
// The Z-slice loop and the clipping of one pass to its levels (UsiRunPasses, UsiRunPass) take the
// writers of a pass as a table, so that every family with a writer of its own shares them.
#pragma once
#include "templates.h"

// ---- passes, shared by every family
// The writers one pass calls; a null entry does nothing and succeeds. Points are in metres; a
// writer may change the point it is given (it is snapped to the machine grid).
struct UsiPassWriter {
  int (*beginPass)(UsiContext* ctx);                          // before the first record
  int (*moveTo)(UsiContext* ctx, double p[3]);                // start of a path
  int (*lineTo)(UsiContext* ctx, double p[3]);                // a straight cut
  int (*arcTo)(UsiContext* ctx, double e[3], double c[3], int kind);  // kind 2 clockwise, 3 counter-clockwise
  int (*endPass)(UsiContext* ctx);                            // after the last record
  int (*afterRecord)(UsiContext* ctx);                        // after every record: splits, tool wear
  // A run of n straight cuts (n >= 1), each what lineTo and then afterRecord would do with it:
  // the count done, or -1 after a failure. It may stop after a cut whose step after the record
  // changed what the records are read with (a tool change on wear brings its length correction):
  // the records of the others are read again. With it the pass reads the records in blocks.
  int (*lineRun)(UsiContext* ctx, double (*points)[3], int n);
};

// Every slice of the current toolpath from ZD down to ZF by the pass depth (the last one again
// from ZD with CleaningZ), rewinding the toolpath before each; 1, or 0 after a failure.
int UsiRunPasses(UsiContext* ctx, const UsiPassWriter* w);
// One pass between ctx->sliceTop and ctx->sliceBottom: 1 when part of the path lay below the
// bottom level, 0 when none did, -1 on failure. Arcs stay arcs only while they stay between the
// levels or below them (then written at the bottom level); an arc that changes zone is cut as the
// straight segment between its points. Records other than starts, lines and arcs (values, slice
// records, ends of trajectory) are passed over.
int UsiRunPass(UsiContext* ctx, const UsiPassWriter* w);
// 1 when a path starting at p joins the last position by a cutting move: outside the cleaning
// pass and within one machine increment of it on every axis.
int UsiStartIsNear(const UsiContext* ctx, const double p[3]);
// The reason to split the program after a record (1 lines, 2 bytes, 3 block number, 0 none),
// tested when TyUs is 0 or TyMul is 1.
int UsiSplitReason(const UsiContext* ctx);

// ---- block emitters (1, or 0 when an expansion failed)
int UsiJobHeader(UsiContext* ctx);
int UsiJobLayerHeader(UsiContext* ctx);
int UsiJobToolpathHeader(UsiContext* ctx);
int UsiJobToolpathTrailer(UsiContext* ctx);
int UsiJobLayerTrailer(UsiContext* ctx);
int UsiJobTrailer(UsiContext* ctx);
int UsiLayerHeader(UsiContext* ctx);
int UsiLayerToolpathHeader(UsiContext* ctx);
int UsiLayerToolpathTrailer(UsiContext* ctx);
int UsiLayerTrailer(UsiContext* ctx);
int UsiToolpathHeader(UsiContext* ctx);
int UsiToolpathTrailer(UsiContext* ctx);

// ---- the template motion writer
enum UsiRetractTarget : int { kUsiToEnd = 0, kUsiToToolChange = 1 };
enum UsiRunPosition : int { kUsiRunNone = 0, kUsiRunStart = 1, kUsiRunInside = 2, kUsiRunEnd = 3 };

int UsiToolpathBody(UsiContext* ctx);
int UsiSlicePass(UsiContext* ctx);
int UsiMoveTo(UsiContext* ctx, double p[3]);
int UsiApproach(UsiContext* ctx, const double p[3]);
int UsiRetract(UsiContext* ctx, int target);
int UsiLineTo(UsiContext* ctx, double p[3]);
int UsiFeedTo(UsiContext* ctx, double p[3], int mayJoin);
int UsiArcTo(UsiContext* ctx, double e[3], double c[3], int kind);
int UsiRapidTo(UsiContext* ctx, double p[3], const char* text);
int UsiPlungeTo(UsiContext* ctx, double p[3], const char* text);
int UsiEmitFeedMove(UsiContext* ctx, int bits, int position);
int UsiFeedWord(UsiContext* ctx, double zChange, int bits);
int UsiRapidFeedWord(UsiContext* ctx);
int UsiFlushPending(UsiContext* ctx);
void UsiClearPending(UsiContext* ctx);
int UsiSplitProgram(UsiContext* ctx, int reason);
int UsiWornToolChange(UsiContext* ctx);

// Machine state of the move being written.
void UsiSaveMove(const UsiContext* ctx, UsiMoveState* s);
void UsiLoadMove(UsiContext* ctx, const UsiMoveState& s);

// The template family's completion step after the output preparation: the block-number limit
// check is on exactly when Nmin is less than Nmax.
int UsiTemplateAfterPrepare(UsiContext* ctx);

// The operations of the template family with a given setup, and the whole run of a template
// driver whose templates come from `fill` (the standard setup when null).
UsiFamily UsiTemplateFamily(int (*setup)(UsiContext*, const char*, const char*));
int UsiRunTemplateDriver(UsiTemplateFill fill, const char* machineFile, const char* section, Job* job);
