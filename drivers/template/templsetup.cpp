// The template family's setup: the template table, the block templates and every key of the
// machine file that only the template family reads.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "templates.h"
#include "usicore.h"
#include "usiprof.h"

namespace {

// Text capacities of the machine file's word texts, terminator included.
constexpr int kPrefixSize = 15;
constexpr int kFormatSize = 20;

// The row number is the block number, so the rows must keep the order of the block enum and of
// kUsiBlockMax. The first text is the key of the line count, the second the stem of the line keys:
// HeadPcrNb=1 goes with HeadPcrSz0.
const char* const kBlockKeys[kUsiBlockCount][2] = {
    {"HeadTotNb", "HeadTotSz"},       {"HeadTotLayNb", "HeadTotLaySz"}, {"HeadTotPcrNb", "HeadTotPcrSz"},
    {"EndTotPcrNb", "EndTotPcrSz"},   {"EndTotLayNb", "EndTotLaySz"},   {"EndTotNb", "EndTotSz"},
    {"HeadLayNb", "HeadLaySz"},       {"HeadLayPcrNb", "HeadLayPcrSz"}, {"EndLayPcrNb", "EndLayPcrSz"},
    {"EndLayNb", "EndLaySz"},         {"HeadPcrNb", "HeadPcrSz"},       {"EndPcrNb", "EndPcrSz"},
    {"HeadChoNb", "HeadChoSz"},       {"EndChoNb", "EndChoSz"},
};

// The motion templates of the standard setup: Mami0 to Mami22 (23 and 24 follow 10 and 12).
const char* const kStandardMotions[23] = {
    "Z x,y,z", "Z x,y,z", "Z x,y,z", "Z x,y,z", "Z x,y,z", "Z x,y,z", "Z x,y,z", "Z x,y,z",
    "Cw x,y,z,i,j", "Ccw x,y,z,i,j", "Z x,y,z", "Z x,y,z", "Z x,y,z", "Z x,y,z", "V f", "V f",
    "", "", "", "", "", "Z x,y,z", "Z x,y,z",
};

// The keys of one word format; a null key is not read (its text stays empty, its flag 0).
struct WordKeys {
  // Prefix of a word that opens a line, while `next` is the one used after other text. In the
  // tests the template s on its own line prints S12000, and HEADt prints HEAD T1, the space coming
  // from the default of `next`. Reader::Word reads first, next and format without a null test, so
  // these keys must be present.
  const char* first;
  const char* firstDef;
  const char* next;
  const char* nextDef;
  const char* suffix;  // default ""
  const char* format;
  const char* formatDef;
  // Tells ProfReadFormat whether the word prints an int or a real value. It has to agree with
  // formatDef, because printf given %d and a double is undefined.
  int kind;
  const char* keepPoint;  // default 0
  const char* keepZeros;  // default 0
};

const WordKeys kProgram = {"Psz0", "%", "Psz1", "%", nullptr, "Pszf", "%d", kProfFormatInt, nullptr, nullptr};
const WordKeys kProgramEnd = {"PendSz0", "%", "PendSz1", "%", nullptr, "PendSzf", "%d", kProfFormatInt,
                              nullptr, nullptr};
const WordKeys kSpindle = {"Ssz0", "S", "Ssz1", " S", "Ssze", "Sszf", "%.0f", kProfFormatReal, "Savp", "Sav0"};
const WordKeys kTool = {"Tsz0", "T", "Tsz1", " T", nullptr, "Tszf", "%d", kProfFormatInt, nullptr, nullptr};
const WordKeys kCorrector = {"Dsz0", "D", "Dsz1", " D", nullptr, "Dszf", "%d", kProfFormatInt, nullptr, nullptr};
const WordKeys kFeed = {"Fsz0", "", "Fsz1", "", "Fsze", "Fszf", "%.0f", kProfFormatReal, "Favp", "Fav0"};
const WordKeys kRadius = {"Raysz0", "", "Raysz1", "", "Raysze", "Rayszf", "%.0f", kProfFormatReal, "Rayavp", "Rayav0"};
const WordKeys kSweep = {"Angsz0", "", "Angsz1", "", "Angsze", "Angszf", "%.3f", kProfFormatReal, "Angavp", "Angav0"};
const WordKeys kStartAngle = {"AngDsz0", "",        "AngDsz1",       "",        "AngDsze",
                              "AngDszf", "%.3f",    kProfFormatReal, "AngDavp", "AngDav0"};
const WordKeys kEndAngle = {"AngFsz0", "",        "AngFsz1",       "",        "AngFsze",
                            "AngFszf", "%.3f",    kProfFormatReal, "AngFavp", "AngFav0"};

// Copies a text cut to the capacity of the target.
void CopyText(char* out, int capacity, const char* text) {
  // The limit of capacity - 1 keeps room for the terminator, so a capacity of 15 keeps at most 14
  // characters. The capacity must be at least 1.
  const size_t n = strnlen(text, static_cast<size_t>(capacity - 1));
  std::memcpy(out, text, n);
  out[n] = 0;
}

// Bundles the context, file and section that the Prof calls need, so the setup names only key and
// default. The pointers are borrowed and must outlive the reader. The single-number getters start
// their result at the default, so it is defined even if the call leaves it untouched.
struct Reader {
  UsiContext* ctx;
  const char* file;
  const char* section;

  int Int(const char* key, int def) const {
    int v = def;
    ProfReadInt(section, key, file, def, &v);
    return v;
  }
  int Switch(const char* key, int def) const {
    int v = def;
    ProfReadSwitch(section, key, file, def, &v);
    return v;
  }
  double Double(const char* key, double def) const {
    double v = def;
    ProfReadDouble(section, key, file, def, &v);
    return v;
  }
  void Doubles(const char* key, const double* defs, double* out, int count) const {
    ProfReadDoubleList(section, key, file, defs, out, count);
  }
  void Text(const char* key, const char* def, char* out, int capacity) const {
    ProfReadString(section, key, file, def, out, capacity);
  }
  void Word(const WordKeys& k, UsiWordFormat* w) const {
    std::memset(w, 0, sizeof *w);
    Text(k.first, k.firstDef, w->first, kPrefixSize);
    Text(k.next, k.nextDef, w->next, kPrefixSize);
    if (k.suffix) Text(k.suffix, "", w->suffix, kPrefixSize);
    ProfReadFormat(ctx, k.format, k.formatDef, k.kind, w->format, kFormatSize);
    if (k.keepPoint) w->keepPoint = Switch(k.keepPoint, 0);
    if (k.keepZeros) w->keepZeros = Switch(k.keepZeros, 0);
  }
  // A text of the second tool range: empty takes the first range's text.
  void SecondText(const char* key, const char* first, char* out, int capacity) const {
    Text(key, "", out, capacity);
    if (!out[0]) CopyText(out, capacity, first);
  }
  // A flag of the second tool range: -1 takes the first range's flag.
  int SecondFlag(const char* key, int first) const {
    // Read as a number and not as a switch, so that a 0 in the file, which turns the flag off for
    // this range alone, stays distinct from a missing key. Other values are reduced to 0 or 1.
    const int v = Int(key, -1);
    return v == -1 ? first : v != 0;
  }
  // A real format of the second range: empty takes the first range's; one that is not valid
  // too (message 9).
  void SecondFormat(const char* key, const char* first, char* out, int capacity) const {
    Text(key, "", out, capacity);
    // An invalid format is reported and then emptied, so the copy below serves both a missing and
    // a wrong key. The first range's format must already have been read, since it is what gets
    // copied.
    if (out[0] && !ProfFormatValid(out, kProfFormatReal)) {
      UsiKeyMissing(ctx, section, key, file);
      out[0] = 0;
    }
    if (!out[0]) CopyText(out, capacity, first);
  }
  // Three word formats given as lists of three quoted texts ("Xyzsz0" holds the first prefixes of
  // X, Y and Z); an empty printf format is "%.0f".
  void AxisWords(const char* stem, UsiWordFormat w[3]) const {
    char key[32];
    // The list reader fills three separate buffers, so the addresses of the three texts of each
    // sort are gathered first. Clearing the formats afterwards changes their contents, not these
    // addresses.
    char* firsts[3] = {w[0].first, w[1].first, w[2].first};
    char* nexts[3] = {w[0].next, w[1].next, w[2].next};
    char* suffixes[3] = {w[0].suffix, w[1].suffix, w[2].suffix};
    char* formats[3] = {w[0].format, w[1].format, w[2].format};
    for (int k = 0; k < 3; ++k) std::memset(&w[k], 0, sizeof w[k]);
    std::snprintf(key, sizeof key, "%ssz0", stem);
    ProfReadQuotedList(section, key, file, firsts, 3, kPrefixSize);
    std::snprintf(key, sizeof key, "%ssz1", stem);
    ProfReadQuotedList(section, key, file, nexts, 3, kPrefixSize);
    std::snprintf(key, sizeof key, "%ssze", stem);
    ProfReadQuotedList(section, key, file, suffixes, 3, kPrefixSize);
    // The formats are read last because key must still hold this name when an invalid one is
    // reported below.
    std::snprintf(key, sizeof key, "%sszf", stem);
    ProfReadQuotedList(section, key, file, formats, 3, kFormatSize);
    // The three formats share one key, so a second bad one adds no second message. With the texts
    // %.3f, an empty one and an invalid one, the axes end with %.3f, %.0f and %.0f after one
    // message.
    bool reported = false;
    for (int k = 0; k < 3; ++k) {
      if (formats[k][0] && !ProfFormatValid(formats[k], kProfFormatReal)) {
        if (!reported) UsiKeyMissing(ctx, section, key, file);
        reported = true;
        formats[k][0] = 0;
      }
      // The outer %s copies the default as plain text. Used directly as the format, %.0f would ask
      // for an argument that is not passed.
      if (!formats[k][0]) std::snprintf(formats[k], kFormatSize, "%s", "%.0f");
    }
  }
  // Must run after AxisWords, which clears the whole formats and would wipe the flags set here.
  // Both lists default to zeros, and any value other than 0 counts as 1.
  void AxisFlags(const char* stem, UsiWordFormat w[3]) const {
    const int zeros[3] = {0, 0, 0};
    int v[3] = {0, 0, 0};
    char key[32];
    std::snprintf(key, sizeof key, "%savp", stem);
    ProfReadIntList(section, key, file, zeros, v, 3);
    for (int k = 0; k < 3; ++k) w[k].keepPoint = v[k] != 0;
    std::snprintf(key, sizeof key, "%sav0", stem);
    ProfReadIntList(section, key, file, zeros, v, 3);
    for (int k = 0; k < 3; ++k) w[k].keepZeros = v[k] != 0;
  }
};

void ClearBlock(UsiBlock* b) { std::memset(b, 0, sizeof *b); }

// The factor of a spindle range whose lowest machine speed is not 0: (StoMac x Smax - SmMin) /
// (Smax - Smin). Equal limits leave the factor as read (every speed is clamped to the one limit,
// so the factor does not matter) and say which key is wrong.
double SpindleFactor(const Reader& r, double factor, double smin, double smax, double smMin, const char* maxKey) {
  // With a lowest machine speed of 0 the factor from the file is used unchanged, and equal limits
  // are then not reported either.
  if (smMin == 0) return factor;
  if (smax == smin) {
    UsiKeyMissing(r.ctx, r.section, maxKey, r.file);
    return factor;
  }
  // With factor 1, limits 1000 and 18000 and smMin 500 this gives 17500 / 17000, about 1.0294: 500
  // plus 17000 times that factor is again 18000. The test above keeps the divisor from being 0.
  return (factor * smax - smMin) / (smax - smin);
}

// Counterpart of the new in UsiInitTemplates. It is stored in the context next to the table, so
// whoever releases the context's table needs no knowledge of how it was allocated.
void FreeTemplates(UsiTemplates* table) { delete table; }

// Reads one slot, 0 to 24, into its own row of the table. The default may be another row of the
// same table, in which case that row has to be read before.
void ReadMotion(const Reader& r, int slot, const char* def, UsiTemplates* table) {
  char key[16];
  std::snprintf(key, sizeof key, "Mami%d", slot);
  r.Text(key, def, table->mami[slot], kUsiLineSize);
}

}  // namespace

// Pairs with kBlockKeys by index: the third value, 10, limits HeadTotPcr, and the two values of 20
// limit HeadPcr and EndPcr. UsiReadBlockTemplates passes each limit on to the reader of numbered
// lines.
const int kUsiBlockMax[kUsiBlockCount] = {5, 5, 10, 5, 10, 5, 8, 12, 12, 8, 20, 20, 5, 5};

// The context receives the table together with the function that frees it. The parentheses after
// the type zero every field not set below. If the allocation fails both pointers stay null,
// nothing is thrown, and UsiReadTemplateSetup later returns 0.
void UsiInitTemplates(UsiContext* ctx) {
  UsiTemplates* t = new (std::nothrow) UsiTemplates();
  ctx->templates = t;
  ctx->freeTemplates = t ? FreeTemplates : nullptr;
  if (t) {
    // These four lengths and angles are starting values: UsiReadTemplateSetup replaces them with
    // ones derived from AngleCurve, LAP and LsegCurve. It does not set lastTool itself.
    t->curveCos = 0.996;
    t->chordSin = 0.0871557;
    t->shortSegment = 0.001;
    t->sectionLength = 0.0003;
    t->lastTool = -1;
  }
  // The blocks belong to the context and not to the table, so their counts are set even when the
  // allocation failed.
  for (int b = 0; b < kUsiBlockCount; ++b) ctx->block[b].count = 0;
  ctx->block[kHeadPcr].count = 2;
  ctx->block[kEndPcr].count = 2;
}

int UsiReadBlockTemplates(UsiContext* ctx, const char* file, const char* section) {
  for (int b = 0; b < kUsiBlockCount; ++b) {
    // Emptying the block first removes lines of an earlier setup and the count of 2 that
    // UsiInitTemplates gives HeadPcr and EndPcr, so a block without keys ends up empty.
    ClearBlock(&ctx->block[b]);
    int n = 0;
    ProfReadNumberedStrings(section, kBlockKeys[b][0], file, kUsiBlockMax[b], kBlockKeys[b][1], ctx->block[b].line[0],
                            kUsiLineSize, &n);
    ctx->block[b].count = n;
  }
  return 1;
}

// The order matters because later defaults are texts read earlier. Slots 23 and 24 fall back on
// slots 10 and 12 as the file set them, so a file with its own Mami10 and no Mami23 starts a run
// with its Mami10 text.
int UsiReadStandardTemplates(UsiContext* ctx, const char* file, const char* section, UsiTemplates* table) {
  UsiReadBlockTemplates(ctx, file, section);
  const Reader r{ctx, file, section};
  for (int slot = 0; slot < 23; ++slot) ReadMotion(r, slot, kStandardMotions[slot], table);
  ReadMotion(r, kMamiRunStartCut, table->mami[kMamiRunCut], table);
  ReadMotion(r, kMamiRunStartCutZ, table->mami[kMamiRunCutZ], table);
  // The first-approach texts default to slots 1 to 3 of the table. The motion tests give Mami1-0
  // and Mami3-0 but no Mami2-0, so there firstMami[1] takes the text of Mami2.
  for (int k = 0; k < 3; ++k) {
    char key[16];
    std::snprintf(key, sizeof key, "Mami%d-0", k + 1);
    r.Text(key, table->mami[k + 1], table->firstMami[k], kUsiLineSize);
  }
  return 1;
}

// Needs the table from UsiInitTemplates and returns 0 without it. ctx->AVM must be set beforehand,
// as it is used below but not read here. The templates are filled last, when all other values
// stand. A null fill means the standard setup, and the result of the fill is returned.
int UsiReadTemplateSetup(UsiContext* ctx, const char* file, const char* section, UsiTemplateFill fill) {
  UsiTemplates* t = ctx->templates;
  if (!t) return 0;
  const Reader r{ctx, file, section};
  char key[32];

  // 1. the driver kind: 3 stepped approaches and retracts, 4 direct ones
  ctx->TyDri = r.Int("TyDri", 3) == 3 ? 3 : 4;

  // 2. numbering and output limits
  r.Word(kProgram, &ctx->progFmt);
  r.Word(kProgramEnd, &ctx->progEndFmt);
  ctx->Pmin = r.Int("Pmin", 1);
  ctx->Pincr = r.Int("Pincr", 1);
  ctx->Nmin = r.Int("Nmin", 1);
  ctx->Nmax = r.Int("Nmax", 9999);
  ctx->Nincr = r.Int("Nincr", 1);
  ctx->Nrep = r.Int("Nrep", 0);
  ctx->NwithBl = r.Switch("NwithBl", 0);
  r.Text("Nsz0", "", ctx->Nsz0, kUsiWordSize);
  ProfReadFormat(ctx, "Nszf", "N%d", kProfFormatInt, ctx->Nszf, kUsiWordSize);
  r.Text("NszEnd", "\\r\\n", ctx->NszEnd, kUsiWordSize);
  ctx->Nnbbmax = r.Int("Nnbbmax", 10000);
  ctx->Nnbbctrl = r.Switch("Nnbbctrl", 0);
  ctx->Nnbomax = r.Int("Nnbomax", 100000);
  ctx->Nnboctrl = r.Switch("Nnboctrl", 0);
  ctx->Lusictrl = r.Switch("Lusictrl", 0);
  // The key counts only while Lusictrl is on; otherwise the flag is forced to 0 whatever the file
  // says.
  ctx->LusiByNc = ctx->Lusictrl ? r.Switch("LusiByNc", 0) : 0;

  // 3. spindle: two ranges of speeds and words
  ctx->Sini = r.Double("Sini", 2000);
  ctx->Smin = r.Double("Smin", 1000);
  ctx->Smax = r.Double("Smax", 18000);
  ctx->StoMac = r.Double("StoMac", 1);
  ctx->SmMin = r.Double("SmMin", 0);
  ctx->StoMac = SpindleFactor(r, ctx->StoMac, ctx->Smin, ctx->Smax, ctx->SmMin, "Smax");
  UsiWordFormat* s0 = &ctx->spindleFmt[0];
  UsiWordFormat* s1 = &ctx->spindleFmt[1];
  r.Word(kSpindle, s0);
  r.Text("SstopSz0", "M5", ctx->sstopFirst[0], kPrefixSize);
  r.Text("SstopSz1", " M5", ctx->sstopNext[0], kPrefixSize);
  const double smin1 = r.Double("Smin1", -1), smax1 = r.Double("Smax1", -1);
  const double stoMac1 = r.Double("StoMac1", -1), smMin1 = r.Double("SmMin1", -1);
  // Here -1 means not given, and each limit falls back separately: Smax1=12000 alone, beside the
  // default Smin, gives a second range of 1000 to 12000.
  ctx->Smin1 = smin1 == -1 ? ctx->Smin : smin1;
  ctx->Smax1 = smax1 == -1 ? ctx->Smax : smax1;
  ctx->StoMac1 = stoMac1 == -1 ? ctx->StoMac : stoMac1;
  ctx->SmMin1 = smMin1 == -1 ? ctx->SmMin : smMin1;
  ctx->StoMac1 = SpindleFactor(r, ctx->StoMac1, ctx->Smin1, ctx->Smax1, ctx->SmMin1, "Smax1");
  // The second range does not go through Word, which would clear the format, so it is cleared
  // here. The reads below need s0 complete, since its texts and flags are their fallbacks.
  std::memset(s1, 0, sizeof *s1);
  r.SecondText("Ssz01", s0->first, s1->first, kPrefixSize);
  r.SecondText("Ssz11", s0->next, s1->next, kPrefixSize);
  r.SecondText("Ssze1", s0->suffix, s1->suffix, kPrefixSize);
  r.SecondFormat("Sszf1", s0->format, s1->format, kFormatSize);
  s1->keepPoint = r.SecondFlag("Savp1", s0->keepPoint);
  s1->keepZeros = r.SecondFlag("Sav01", s0->keepZeros);
  r.SecondText("SstopSz01", ctx->sstopFirst[0], ctx->sstopFirst[1], kPrefixSize);
  r.SecondText("SstopSz11", ctx->sstopNext[0], ctx->sstopNext[1], kPrefixSize);
  ctx->ScalcAuto = r.Switch("ScalcAuto", 0);

  // 4. tool and corrector ranges, tool lengths
  ctx->Tmin = r.Int("Tmin", 1);
  ctx->Tmax = r.Int("Tmax", 24);
  ctx->Tmin1 = r.Int("Tmin1", -1);
  ctx->Tmax1 = r.Int("Tmax1", -1);
  if (ctx->Tmin1 == -1) ctx->Tmin1 = ctx->Tmin;
  if (ctx->Tmax1 == -1) ctx->Tmax1 = ctx->Tmax;
  ctx->Dmin = r.Int("Dmin", 1);
  ctx->Dmax = r.Int("Dmax", 255);
  r.Word(kTool, &ctx->toolFmt);
  r.Word(kCorrector, &ctx->corrFmt);
  for (int n = 0; n < kUsiToolLz; ++n) {
    std::snprintf(key, sizeof key, "ToolLz%d", n);
    ctx->ToolLz[n] = r.Double(key, 0);
  }

  // 5. feeds
  ctx->Fini = r.Double("Fini", 0.6);
  ctx->Fmin = r.Double("Fmin", 0.001);
  ctx->Fmax = r.Double("Fmax", 5);
  ctx->Frmin = r.Double("Frmin", 5);
  ctx->Frmax = r.Double("Frmax", 10);
  // The four Fz limits, like FZtoMac, keep -1 when the file lacks them. Unlike the second spindle
  // range, they get no fallback in this function.
  ctx->Fzmin = r.Double("Fzmin", -1);
  ctx->Fzmax = r.Double("Fzmax", -1);
  ctx->Fzrmin = r.Double("Fzrmin", -1);
  ctx->Fzrmax = r.Double("Fzrmax", -1);
  ctx->FtoMac = r.Double("FtoMac", 16.66666);
  ctx->FZtoMac = r.Double("FZtoMac", -1);
  ctx->Fegal = r.Double("Fegal", 1);
  r.Word(kFeed, &ctx->feedFmt);
  ctx->FcalcAuto = r.Switch("FcalcAuto", 0);
  ctx->Ftmodal = r.Switch("Ftmodal", 1);
  ctx->Favr = r.Switch("Favr", 1);
  ctx->Frmodal = r.Switch("Frmodal", 1);
  ctx->Fwith = r.Switch("Fwith", 1);

  // 6. G words
  ctx->Gini = r.Int("Gini", 1);
  // The G words have no keys in this setup: the texts are built as G0 to G3, with a leading space
  // in the gNext form.
  for (int g = 0; g < 4; ++g) {
    std::snprintf(ctx->gFirst[g], sizeof ctx->gFirst[g], "G%d", g);
    std::snprintf(ctx->gNext[g], sizeof ctx->gNext[g], " G%d", g);
  }

  // 7. axes
  const double vtm[3] = {100000, 100000, 100000}, ones[3] = {1, 1, 1};
  const double dim[6] = {-10, -10, -10, 10, 10, 10};
  r.Doubles("XyzVTM", vtm, ctx->XyzVTM, 3);
  r.Doubles("XyzMTI", ones, ctx->XyzMTI, 3);
  r.Doubles("DimMachine", dim, ctx->DimMachine, 6);
  r.AxisWords("Xyz", ctx->axisFmt);
  r.AxisFlags("Xyz", ctx->axisFmt);
  ctx->XyzTm = r.Switch("XyzTm", 0);
  ctx->XyzRm = r.Switch("XyzRm", 1);

  // 8. arc centres
  r.Doubles("IjkVTM", vtm, ctx->IjkVTM, 3);
  r.Doubles("IjkMTI", ones, ctx->IjkMTI, 3);
  r.AxisWords("Ijk", ctx->ijkFmt);
  r.AxisFlags("Ijk", ctx->ijkFmt);

  // 9. radius and angles
  ctx->RayMin = r.Double("RayMin", 0.0001);
  ctx->RayMax = r.Double("RayMax", 10);
  ctx->RcurvMin = r.Double("RcurvMin", 0.0001);
  ctx->RayVTM = r.Double("RayVTM", 100000);
  r.Word(kRadius, &ctx->rayFmt);
  ctx->AsomMin = r.Double("AsomMin", 0.001746);
  // The default is 180 divided by pi, which turns radians into degrees: half a turn, 3.14159,
  // prints as 180.
  ctx->AngToMac = r.Double("AngToMac", 57.29577951);
  r.Word(kSweep, &ctx->angFmt);
  r.Word(kStartAngle, &ctx->angStartFmt);
  r.Word(kEndAngle, &ctx->angEndFmt);
  ctx->AEA = r.Switch("AEA", 0);
  ctx->ArcAsomIsPos = r.Switch("ArcAsomIsPos", 0);

  // 10 to 13. options and the derived lengths of the table
  for (int k = 0; k < 5; ++k) {
    std::snprintf(key, sizeof key, "Opt%d", k);
    t->opt[k] = r.Int(key, 0);
  }
  double angle = r.Double("AngleCurve", 5);
  // Written as a negated range test so that a value that is not a number fails it too. An
  // AngleCurve of 45 is replaced by 5, not cut to 30.
  if (!(angle >= 0 && angle <= 30)) angle = 5;
  const double a = angle / 57.29578;
  t->curveCos = std::cos(a);
  // For the default of 5 degrees a is 0.08727, which gives a curveCos of about 0.9962 and a
  // chordSin of about 0.0436.
  t->chordSin = std::sin(a / 2.001);
  const double lap = r.Double("LAP", 0.0003);
  t->sectionLength = lap >= ctx->AVM ? lap : ctx->AVM;
  const double lseg = r.Double("LsegCurve", 0.001);
  // Keeps the limit at three sections or more, so that the sections of a cut line can themselves
  // join a curve run. The defaults give 0.001, as 3 x 0.0003 is smaller (with AVM no larger than
  // LAP); LAP=0.002 raises it to 0.006.
  t->shortSegment = 3 * t->sectionLength > lseg ? 3 * t->sectionLength : lseg;

  // 14. the numbering-loop block and the turret
  std::memset(t->loop, 0, sizeof t->loop);
  ProfReadNumberedStrings(section, "LoopOnNoBlocNb", file, kUsiLoopLines, "LoopOnNoBlocSz", t->loop[0], kUsiLineSize,
                          &t->loopCount);
  t->ToolTurretModal = r.Switch("ToolTurretModal", 0);

  // 15. the templates
  return (fill ? fill : UsiReadStandardTemplates)(ctx, file, section, t);
}
