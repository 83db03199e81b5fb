// Machine-file keys of the ISO family as tables: each entry names a key, how it is read and the
// field it fills (in UsiContext, or in the family's extension record), with its default. The ISO,
// cylinder ISO and Mimaki drivers read their own tables through the same reader.
#pragma once
#include <cstddef>

#include "usicontext.h"

enum IsoKeyKind : int {
  kIsoIgnored,      // read by no driver of the family (documented limit)
  kIsoInt,          // num[0]
  kIsoSwitch,       // num[0]; stored as 1 when nonzero (a default of -1 stays -1 when absent)
  kIsoDouble,       // num[0]
  kIsoDoubles,      // `size` doubles in one key, defaults num[]
  kIsoText,         // text of capacity `size`, default `text`
  kIsoFormatInt,    // printf format of one integer; an empty default: optional, left empty
  kIsoFormatReal,   // printf format of one real; an empty default: optional, left empty
  kIsoQuoted,       // num[0] quoted texts of capacity `size`, `stride` bytes apart
  kIsoQuotedFormat, // the same, each a printf format of one real
  kIsoFlags,        // three integers as flags, `stride` bytes apart, defaults num[]
  kIsoToolLz,       // key0 .. key32 as doubles, default 0
  kIsoBlock,        // block `size` of UsiContext (count key <key>Nb, lines <key>Sz0 ...)
  kIsoExtraBlock,   // extra block `size` of IsoContext
};

struct IsoKey {
  const char* key;
  IsoKeyKind kind;
  bool ext;          // the field lies in the extension record (ctx->ext)
  size_t offset;
  int size;
  size_t stride;
  const char* text;
  double num[6];
};

// Another default for a key of a table.
struct IsoDefault {
  const char* key;
  const char* text;
  double num[6];
};

// The keys the ISO, cylinder ISO and Mimaki drivers share, with the ISO defaults.
extern const IsoKey kIsoCommonKeys[];
extern const int kIsoCommonKeyCount;

// Key stems of the fourteen block lists, and the most lines each holds.
extern const char* const kUsiBlockStems[kUsiBlockCount];
extern const int kIsoBlockCapacity[kUsiBlockCount];

void IsoReadKey(UsiContext* ctx, const char* file, const char* section, const IsoKey& key);
void IsoReadKeys(UsiContext* ctx, const char* file, const char* section, const IsoKey* keys, int count);
// The keys of a table with other defaults, leaving out the keys named in `skipped` and, without
// `withExt`, every key of the ISO extension record.
void IsoReadKeysWith(UsiContext* ctx, const char* file, const char* section, const IsoKey* keys, int count,
                     const IsoDefault* defaults, int defaultCount, const char* const* skipped, int skippedCount,
                     bool withExt);
// A block list: count key <stem>Nb limited to 0..capacity, lines <stem>Sz0 ...; the lines beyond
// the count are empty.
void IsoReadBlock(const char* file, const char* section, const char* stem, int capacity, int* count,
                  char (*lines)[kUsiLineSize]);
// A format without default (kind of ProfFormatValid): empty when absent or not valid (message 9
// then).
void IsoReadOptionalFormat(UsiContext* ctx, const char* file, const char* section, const char* key, int kind,
                           char* out, int capacity);
// The keys the ISO and cylinder ISO drivers share (ISO defaults), then the derived values:
// LusiByNc (not read by the cylinder driver), XyzIjkM, the spindle factors and the second tool
// range.
void IsoReadCommon(UsiContext* ctx, const char* file, const char* section);
void IsoDeriveSpindles(UsiContext* ctx, const char* file, const char* section);
// The G words of the four motion kinds into the engine (with the ISO defaults "G%d" and " G%d"
// for empty entries when asked).
void IsoFillGWords(UsiContext* ctx, int fillDefaults);
// The engine's G words, the rapid entry replaced by the two texts given.
void IsoSetGWords(UsiContext* ctx, const char* rapidFirst, const char* rapidNext);
// The motion writer's last position at the start of the run: the snapped start position.
void IsoStartWriter(UsiContext* ctx);
