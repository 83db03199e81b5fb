// Settings of the ISO G-code family: the words and blocks of an ISO part program read from the
// machine file, with the ISO defaults where the file leaves them out.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "isodriver.h"
#include "isokeys.h"
#include "usicore.h"
#include "usiprof.h"

namespace {

// Turns a machine-file section into the state the ISO writer runs on. IsoInit makes the IsoContext
// record; IsoSetup reads two key tables through IsoReadKey, which writes each value by offset into
// UsiContext or that record. Some defaults are markers (-1 or an empty text), and a second pass
// replaces them with derived values, so deriving has to come after reading. IsoFillGWords then
// copies the G words to the engine, and empty block lists receive the ISO lines. IsoAfterPrepare
// finally turns the limits as read into run state.
void FreeIso(void* ext) { delete static_cast<IsoContext*>(ext); }

// The ISO defaults of the block lists (TyDri 0, BppFuzzy off), in block order.
const char* const kDefaultBlocks[kUsiBlockCount][4] = {
    {"p"},                                 // HeadTot
    {},                                    // HeadTotLay
    {"ntd M6", "ns", "n M8"},              // HeadTotPcr
    {"ns0", "n M9"},                       // EndTotPcr
    {},                                    // EndTotLay
    {"p0"},                                // EndTot
    {"p"},                                 // HeadLay
    {"ntd M6", "ns", "n M8"},              // HeadLayPcr
    {"ns0", "n M9"},                       // EndLayPcr
    {"p0"},                                // EndLay
    {"p", "ntd M6", "ns", "n M8"},         // HeadPcr
    {"ns0", "n M9", "p0"},                 // EndPcr
    {"ntd M6", "ns", "n M8"},              // HeadCho
    {"ns0", "n M9"},                       // EndCho
};

// Yields two initialisers at once, the `ext` flag and the offset, so a row cannot pair an offset
// with the wrong structure. EXT does the same for fields of IsoContext.
#define CTX(field) false, offsetof(UsiContext, field)
#define EXT(field) true, offsetof(IsoContext, field)
// The stride between the same member of neighbouring word formats: entry j of Xyzsz0 lands in
// axisFmt[j].first although the row names axisFmt[0].
#define WORD(n) sizeof(UsiWordFormat)

}  // namespace

// The keys every driver of the family reads with the ISO defaults (the cylinder driver too).
const IsoKey kIsoCommonKeys[] = {
    {"Pmin", kIsoInt, CTX(Pmin), 0, 0, nullptr, {1}},
    {"Pmax", kIsoIgnored, CTX(Pmin), 0, 0, nullptr, {1000}},
    {"Pincr", kIsoInt, CTX(Pincr), 0, 0, nullptr, {1}},
    {"Psz0", kIsoText, CTX(progFmt.first), 15, 0, "%", {}},
    {"Psz1", kIsoText, CTX(progFmt.next), 15, 0, "%", {}},
    {"Pszf", kIsoFormatInt, CTX(progFmt.format), 20, 0, "%d", {}},
    {"PendSz0", kIsoText, CTX(progEndFmt.first), 15, 0, "%", {}},
    {"PendSz1", kIsoText, CTX(progEndFmt.next), 15, 0, "%", {}},
    {"PendSzf", kIsoFormatInt, CTX(progEndFmt.format), 20, 0, "%d", {}},
    {"Nmin", kIsoInt, CTX(Nmin), 0, 0, nullptr, {1}},
    {"Nmax", kIsoInt, CTX(Nmax), 0, 0, nullptr, {9999}},
    {"Nincr", kIsoInt, CTX(Nincr), 0, 0, nullptr, {1}},
    {"Nrep", kIsoInt, CTX(Nrep), 0, 0, nullptr, {0}},
    {"NwithBl", kIsoSwitch, CTX(NwithBl), 0, 0, nullptr, {1}},
    {"Nsz0", kIsoText, CTX(Nsz0), 15, 0, "", {}},
    {"Nszf", kIsoFormatInt, CTX(Nszf), 20, 0, "N%d", {}},
    {"NszEnd", kIsoText, CTX(NszEnd), 15, 0, "\\r\\n", {}},
    {"Nnbbmax", kIsoInt, CTX(Nnbbmax), 0, 0, nullptr, {10000}},
    {"Nnbbctrl", kIsoSwitch, CTX(Nnbbctrl), 0, 0, nullptr, {0}},
    {"Nnbomax", kIsoInt, CTX(Nnbomax), 0, 0, nullptr, {100000}},
    {"Nnboctrl", kIsoSwitch, CTX(Nnboctrl), 0, 0, nullptr, {0}},
    {"Lusictrl", kIsoSwitch, CTX(Lusictrl), 0, 0, nullptr, {0}},
    {"Sini", kIsoDouble, CTX(Sini), 0, 0, nullptr, {2000}},
    {"Smin", kIsoDouble, CTX(Smin), 0, 0, nullptr, {1000}},
    {"Smax", kIsoDouble, CTX(Smax), 0, 0, nullptr, {18000}},
    {"StoMac", kIsoDouble, CTX(StoMac), 0, 0, nullptr, {1}},
    {"SmMin", kIsoDouble, CTX(SmMin), 0, 0, nullptr, {0}},
    {"Ssz0", kIsoText, CTX(spindleFmt[0].first), 15, 0, "S", {}},
    {"Ssz1", kIsoText, CTX(spindleFmt[0].next), 15, 0, " S", {}},
    {"Ssze", kIsoText, CTX(spindleFmt[0].suffix), 15, 0, "", {}},
    {"Sszf", kIsoFormatReal, CTX(spindleFmt[0].format), 20, 0, "%.0f", {}},
    {"SstopSz0", kIsoText, CTX(sstopFirst[0]), 15, 0, "M5", {}},
    {"SstopSz1", kIsoText, CTX(sstopNext[0]), 15, 0, " M5", {}},
    {"Savp", kIsoSwitch, CTX(spindleFmt[0].keepPoint), 0, 0, nullptr, {0}},
    {"Sav0", kIsoSwitch, CTX(spindleFmt[0].keepZeros), 0, 0, nullptr, {0}},
    {"ScalcAuto", kIsoSwitch, CTX(ScalcAuto), 0, 0, nullptr, {0}},
    {"Smin1", kIsoDouble, CTX(Smin1), 0, 0, nullptr, {-1}},
    {"Smax1", kIsoDouble, CTX(Smax1), 0, 0, nullptr, {-1}},
    {"StoMac1", kIsoDouble, CTX(StoMac1), 0, 0, nullptr, {-1}},
    {"SmMin1", kIsoDouble, CTX(SmMin1), 0, 0, nullptr, {-1}},
    {"Ssz01", kIsoText, CTX(spindleFmt[1].first), 15, 0, "", {}},
    {"Ssz11", kIsoText, CTX(spindleFmt[1].next), 15, 0, "", {}},
    {"Ssze1", kIsoText, CTX(spindleFmt[1].suffix), 15, 0, "", {}},
    {"Sszf1", kIsoFormatReal, CTX(spindleFmt[1].format), 20, 0, "", {}},
    {"SstopSz01", kIsoText, CTX(sstopFirst[1]), 15, 0, "", {}},
    {"SstopSz11", kIsoText, CTX(sstopNext[1]), 15, 0, "", {}},
    {"Savp1", kIsoInt, CTX(spindleFmt[1].keepPoint), 0, 0, nullptr, {-1}},
    {"Sav01", kIsoInt, CTX(spindleFmt[1].keepZeros), 0, 0, nullptr, {-1}},
    {"Tmin", kIsoInt, CTX(Tmin), 0, 0, nullptr, {1}},
    {"Tmax", kIsoInt, CTX(Tmax), 0, 0, nullptr, {24}},
    {"Tmin1", kIsoInt, CTX(Tmin1), 0, 0, nullptr, {-1}},
    {"Tmax1", kIsoInt, CTX(Tmax1), 0, 0, nullptr, {-1}},
    {"Tsz0", kIsoText, CTX(toolFmt.first), 15, 0, "T", {}},
    {"Tsz1", kIsoText, CTX(toolFmt.next), 15, 0, " T", {}},
    {"Tszf", kIsoFormatInt, CTX(toolFmt.format), 20, 0, "%d", {}},
    {"Dmin", kIsoInt, CTX(Dmin), 0, 0, nullptr, {1}},
    {"Dmax", kIsoInt, CTX(Dmax), 0, 0, nullptr, {255}},
    {"Dsz0", kIsoText, CTX(corrFmt.first), 15, 0, "D", {}},
    {"Dsz1", kIsoText, CTX(corrFmt.next), 15, 0, " D", {}},
    {"Dszf", kIsoFormatInt, CTX(corrFmt.format), 20, 0, "%d", {}},
    {"ToolLz", kIsoToolLz, CTX(ToolLz), 0, 0, nullptr, {0}},
    {"Fini", kIsoDouble, CTX(Fini), 0, 0, nullptr, {0.6}},
    {"Fmin", kIsoDouble, CTX(Fmin), 0, 0, nullptr, {0.001}},
    {"Fmax", kIsoDouble, CTX(Fmax), 0, 0, nullptr, {5.0}},
    {"Frmin", kIsoDouble, CTX(Frmin), 0, 0, nullptr, {5.0}},
    {"Frmax", kIsoDouble, CTX(Frmax), 0, 0, nullptr, {10.0}},
    {"Fzmin", kIsoDouble, CTX(Fzmin), 0, 0, nullptr, {-1}},
    {"Fzmax", kIsoDouble, CTX(Fzmax), 0, 0, nullptr, {-1}},
    {"Fzrmin", kIsoDouble, CTX(Fzrmin), 0, 0, nullptr, {-1}},
    {"Fzrmax", kIsoDouble, CTX(Fzrmax), 0, 0, nullptr, {-1}},
    {"Fegal", kIsoDouble, CTX(Fegal), 0, 0, nullptr, {0}},
    {"FtoMac", kIsoDouble, CTX(FtoMac), 0, 0, nullptr, {1000}},
    {"FZtoMac", kIsoDouble, CTX(FZtoMac), 0, 0, nullptr, {-1}},
    {"Fsz0", kIsoText, CTX(feedFmt.first), 15, 0, "F", {}},
    {"Fsz1", kIsoText, CTX(feedFmt.next), 15, 0, " F", {}},
    {"Fsze", kIsoText, CTX(feedFmt.suffix), 15, 0, "", {}},
    {"Fszf", kIsoFormatReal, CTX(feedFmt.format), 20, 0, "%.0f", {}},
    {"Favp", kIsoSwitch, CTX(feedFmt.keepPoint), 0, 0, nullptr, {0}},
    {"Fav0", kIsoSwitch, CTX(feedFmt.keepZeros), 0, 0, nullptr, {0}},
    {"FcalcAuto", kIsoSwitch, CTX(FcalcAuto), 0, 0, nullptr, {0}},
    {"Ftmodal", kIsoSwitch, CTX(Ftmodal), 0, 0, nullptr, {1}},
    {"Favr", kIsoSwitch, CTX(Favr), 0, 0, nullptr, {0}},
    {"Frmodal", kIsoSwitch, CTX(Frmodal), 0, 0, nullptr, {1}},
    {"Fwith", kIsoSwitch, CTX(Fwith), 0, 0, nullptr, {1}},
    {"FTimeUnit", kIsoDouble, EXT(FTimeUnit), 0, 0, nullptr, {1.0}},
    {"FtangCst", kIsoSwitch, EXT(FtangCst), 0, 0, nullptr, {0}},
    {"Gini", kIsoInt, CTX(Gini), 0, 0, nullptr, {1}},
    {"Gsz0", kIsoQuoted, EXT(Gsz0), kIsoSchemeSize, kIsoSchemeSize, nullptr, {4}},
    {"Gsz1", kIsoQuoted, EXT(Gsz1), kIsoSchemeSize, kIsoSchemeSize, nullptr, {4}},
    {"Gmodal", kIsoSwitch, EXT(Gmodal), 0, 0, nullptr, {0}},
    {"XyzVTM", kIsoDoubles, CTX(XyzVTM), 3, 0, nullptr, {1000, 1000, 1000}},
    {"XyzMTI", kIsoDoubles, CTX(XyzMTI), 3, 0, nullptr, {1000, 1000, 1000}},
    {"DimMachine", kIsoDoubles, CTX(DimMachine), 6, 0, nullptr, {-10, -10, -10, 10, 10, 10}},
    {"Xyzsz0", kIsoQuoted, CTX(axisFmt[0].first), 15, WORD(), nullptr, {3}},
    {"Xyzsz1", kIsoQuoted, CTX(axisFmt[0].next), 15, WORD(), nullptr, {3}},
    {"Xyzsze", kIsoQuoted, CTX(axisFmt[0].suffix), 15, WORD(), nullptr, {3}},
    {"Xyzszf", kIsoQuotedFormat, CTX(axisFmt[0].format), 20, WORD(), nullptr, {3}},
    {"Xyzavp", kIsoFlags, CTX(axisFmt[0].keepPoint), 3, WORD(), nullptr, {1, 1, 1}},
    {"Xyzav0", kIsoFlags, CTX(axisFmt[0].keepZeros), 3, WORD(), nullptr, {1, 1, 1}},
    {"XyzTm", kIsoSwitch, CTX(XyzTm), 0, 0, nullptr, {0}},
    {"XyzIjkM", kIsoSwitch, EXT(XyzIjkM), 0, 0, nullptr, {-1}},
    {"XyzRm", kIsoSwitch, CTX(XyzRm), 0, 0, nullptr, {0}},
    {"XyzTi", kIsoSwitch, EXT(XyzTi), 0, 0, nullptr, {0}},
    {"XyzRi", kIsoSwitch, EXT(XyzRi), 0, 0, nullptr, {0}},
    {"Ijkmin", kIsoDoubles, EXT(Ijkmin), 3, 0, nullptr, {-10, -10, -10}},
    {"Ijkmax", kIsoDoubles, EXT(Ijkmax), 3, 0, nullptr, {10, 10, 10}},
    {"IjkVTM", kIsoDoubles, CTX(IjkVTM), 3, 0, nullptr, {1000, 1000, 1000}},
    {"IjkMTI", kIsoDoubles, CTX(IjkMTI), 3, 0, nullptr, {1000, 1000, 1000}},
    {"Ijksz0", kIsoQuoted, CTX(ijkFmt[0].first), 15, WORD(), nullptr, {3}},
    {"Ijksz1", kIsoQuoted, CTX(ijkFmt[0].next), 15, WORD(), nullptr, {3}},
    {"Ijksze", kIsoQuoted, CTX(ijkFmt[0].suffix), 15, WORD(), nullptr, {3}},
    {"Ijkszf", kIsoQuotedFormat, CTX(ijkFmt[0].format), 20, WORD(), nullptr, {3}},
    {"Ijkavp", kIsoFlags, CTX(ijkFmt[0].keepPoint), 3, WORD(), nullptr, {1, 1, 1}},
    {"Ijkav0", kIsoFlags, CTX(ijkFmt[0].keepZeros), 3, WORD(), nullptr, {1, 1, 1}},
    {"Ijkm", kIsoSwitch, EXT(Ijkm), 0, 0, nullptr, {0}},
    {"Ijki", kIsoSwitch, EXT(Ijki), 0, 0, nullptr, {0}},
    {"RayMin", kIsoDouble, CTX(RayMin), 0, 0, nullptr, {0.0001}},
    {"RayMax", kIsoDouble, CTX(RayMax), 0, 0, nullptr, {10.0}},
    {"RcurvMin", kIsoDouble, CTX(RcurvMin), 0, 0, nullptr, {0.0001}},
    {"RayVTM", kIsoDouble, CTX(RayVTM), 0, 0, nullptr, {1000}},
    {"Raysz0", kIsoText, CTX(rayFmt.first), 15, 0, "R", {}},
    {"Raysz1", kIsoText, CTX(rayFmt.next), 15, 0, " R", {}},
    {"Raysze", kIsoText, CTX(rayFmt.suffix), 15, 0, "", {}},
    {"Rayszf", kIsoFormatReal, CTX(rayFmt.format), 20, 0, "%.3f", {}},
    {"Rayavp", kIsoSwitch, CTX(rayFmt.keepPoint), 0, 0, nullptr, {1}},
    {"Rayav0", kIsoSwitch, CTX(rayFmt.keepZeros), 0, 0, nullptr, {1}},
    {"AsomMin", kIsoDouble, CTX(AsomMin), 0, 0, nullptr, {0.001746}},
    {"AngToMac", kIsoDouble, CTX(AngToMac), 0, 0, nullptr, {57.29577951}},
    {"Angsz0", kIsoText, CTX(angFmt.first), 15, 0, "", {}},
    {"Angsz1", kIsoText, CTX(angFmt.next), 15, 0, "", {}},
    {"Angsze", kIsoText, CTX(angFmt.suffix), 15, 0, "", {}},
    {"Angszf", kIsoFormatReal, CTX(angFmt.format), 20, 0, "%.3f", {}},
    {"Angavp", kIsoSwitch, CTX(angFmt.keepPoint), 0, 0, nullptr, {1}},
    {"Angav0", kIsoSwitch, CTX(angFmt.keepZeros), 0, 0, nullptr, {1}},
    {"AEC", kIsoSwitch, EXT(AEC), 0, 0, nullptr, {1}},
    {"AER", kIsoSwitch, EXT(AER), 0, 0, nullptr, {0}},
    {"BefStart", kIsoExtraBlock, EXT(extra), kBefStart, 0, nullptr, {}},
    {"BefBor", kIsoExtraBlock, EXT(extra), kBefBor, 0, nullptr, {}},
    {"AftStart", kIsoExtraBlock, EXT(extra), kAftStart, 0, nullptr, {}},
    {"BefEnd", kIsoExtraBlock, EXT(extra), kBefEnd, 0, nullptr, {}},
    {"BefCho", kIsoExtraBlock, EXT(extra), kBefCho, 0, nullptr, {}},
    {"DepOne", kIsoSwitch, EXT(DepOne), 0, 0, nullptr, {0}},
    {"DepOneSz0", kIsoText, EXT(DepOneSz0), kUsiLineSize, 0, "G0 x y z t", {}},
    {"DepOneSz1", kIsoText, EXT(DepOneSz1), kUsiLineSize, 0, "G0 x y z", {}},
};
const int kIsoCommonKeyCount = static_cast<int>(sizeof kIsoCommonKeys / sizeof kIsoCommonKeys[0]);

namespace {

// The keys the ISO G-code drivers read besides: the other block lists, the correction, the
// combined Z move and the word schemes.
const IsoKey kIsoOnlyKeys[] = {
    {"FCylTang", kIsoSwitch, EXT(FCylTang), 0, 0, nullptr, {0}},
    {"BppFuzzy", kIsoSwitch, EXT(BppFuzzy), 0, 0, nullptr, {0}},
    {"HeadTot", kIsoBlock, CTX(block), kHeadTot, 0, nullptr, {}},
    {"HeadTotLay", kIsoBlock, CTX(block), kHeadTotLay, 0, nullptr, {}},
    {"HeadTotPcr", kIsoBlock, CTX(block), kHeadTotPcr, 0, nullptr, {}},
    {"EndTotPcr", kIsoBlock, CTX(block), kEndTotPcr, 0, nullptr, {}},
    {"EndTotLay", kIsoBlock, CTX(block), kEndTotLay, 0, nullptr, {}},
    {"EndTot", kIsoBlock, CTX(block), kEndTot, 0, nullptr, {}},
    {"HeadLay", kIsoBlock, CTX(block), kHeadLay, 0, nullptr, {}},
    {"HeadLayPcr", kIsoBlock, CTX(block), kHeadLayPcr, 0, nullptr, {}},
    {"EndLayPcr", kIsoBlock, CTX(block), kEndLayPcr, 0, nullptr, {}},
    {"EndLay", kIsoBlock, CTX(block), kEndLay, 0, nullptr, {}},
    {"HeadPcr", kIsoBlock, CTX(block), kHeadPcr, 0, nullptr, {}},
    {"EndPcr", kIsoBlock, CTX(block), kEndPcr, 0, nullptr, {}},
    {"HeadCho", kIsoBlock, CTX(block), kHeadCho, 0, nullptr, {}},
    {"EndCho", kIsoBlock, CTX(block), kEndCho, 0, nullptr, {}},
    {"GcorrSz0", kIsoText, EXT(GcorrSz0), kIsoSchemeSize, 0, "G0", {}},
    {"GcorrSz1", kIsoText, EXT(GcorrSz1), kIsoSchemeSize, 0, " G0", {}},
    {"WithLzCorr", kIsoSwitch, EXT(WithLzCorr), 0, 0, nullptr, {0}},
    {"TechnoZaxe", kIsoInt, EXT(TechnoZaxe), 0, 0, nullptr, {-1}},
    {"TechnoZincr", kIsoDouble, EXT(TechnoZincr), 0, 0, nullptr, {0.0002}},
    {"ShemeCorrZ", kIsoText, EXT(ShemeCorrZ), kIsoSchemeSize, 0, "gxyzf", {}},
    {"ShemeRap", kIsoText, EXT(ShemeRap), kIsoSchemeSize, 0, "gxyzf", {}},
    {"ShemeTrav", kIsoText, EXT(ShemeTrav), kIsoSchemeSize, 0, "gxyzf", {}},
    {"ShemeCirc", kIsoText, EXT(ShemeCirc), kIsoSchemeSize, 0, "gxyzijrf", {}},
};

#undef CTX
#undef EXT
#undef WORD

// Copies a text cut to the capacity (terminator included).
void CopyText(char* to, const char* from, int capacity) {
  // Looks at no more than capacity - 1 characters, so a capacity of 15 keeps at most 14 plus the
  // terminator. The capacity must be at least 1 and `from` must not be null.
  const size_t n = strnlen(from, static_cast<size_t>(capacity - 1));
  std::memmove(to, from, n);
  to[n] = 0;
}

// The ISO words of an axis or arc-centre list left empty by the machine file.
void FillAxisWords(UsiWordFormat w[3], const char* letters) {
  // Each of the three pieces is tested by itself: an axis with only its first word in the file
  // keeps it and gets " X" and "%.3f" for the rest. The second form starts with a space to part
  // the word from the one before it on the line. An empty text counts as absent.
  for (int k = 0; k < 3; ++k) {
    if (!w[k].first[0]) std::snprintf(w[k].first, 15, "%c", letters[k]);
    if (!w[k].next[0]) std::snprintf(w[k].next, 15, " %c", letters[k]);
    if (!w[k].format[0]) CopyText(w[k].format, "%.3f", 20);
  }
}

}  // namespace

// Indexed by block id, like kIsoBlockCapacity and kDefaultBlocks: the three must stay in the same
// order, or a list would be read or filled under another block's rules.
const char* const kUsiBlockStems[kUsiBlockCount] = {
    "HeadTot", "HeadTotLay", "HeadTotPcr", "EndTotPcr", "EndTotLay", "EndTot", "HeadLay",
    "HeadLayPcr", "EndLayPcr", "EndLay", "HeadPcr", "EndPcr", "HeadCho", "EndCho",
};
// IsoReadBlock clears and reads this many lines, so no entry may exceed the line array of
// UsiBlock. Every entry is at least 5, which leaves room for the default lists of up to four
// lines.
const int kIsoBlockCapacity[kUsiBlockCount] = {5, 5, 10, 5, 10, 5, 8, 12, 12, 8, 20, 20, 5, 5};

void IsoReadKeys(UsiContext* ctx, const char* file, const char* section, const IsoKey* keys, int count) {
  for (int i = 0; i < count; ++i) IsoReadKey(ctx, file, section, keys[i]);
}

// Works on a copy of each row, so the shared table stays unchanged for the next driver. A
// replacement overrides text and numbers together: one for a quoted list must repeat the entry
// count in num[0], and one for a text or format key must carry a text.
void IsoReadKeysWith(UsiContext* ctx, const char* file, const char* section, const IsoKey* keys, int count,
                     const IsoDefault* defaults, int defaultCount, const char* const* skipped, int skippedCount,
                     bool withExt) {
  for (int i = 0; i < count; ++i) {
    IsoKey k = keys[i];
    // These offsets belong to IsoContext; applied to another extension record they would write
    // over unrelated fields.
    if (k.ext && !withExt) continue;
    bool skip = false;
    // Names are compared whole, so skipping "Smin" still reads "Smin1". The field of a skipped key
    // keeps the value it had.
    for (int j = 0; j < skippedCount && !skip; ++j) skip = std::strcmp(skipped[j], k.key) == 0;
    if (skip) continue;
    // The search runs on after a match, so the last of several replacements for one key wins.
    for (int j = 0; j < defaultCount; ++j) {
      if (std::strcmp(defaults[j].key, k.key) != 0) continue;
      k.text = defaults[j].text;
      // All six numbers are replaced, not merged: a replacement of {100} for DimMachine gives 100,
      // 0, 0, 0, 0, 0.
      std::memcpy(k.num, defaults[j].num, sizeof k.num);
    }
    IsoReadKey(ctx, file, section, k);
  }
}

// The row's kind alone decides which type is written at the offset, and nothing checks it against
// the field. A kind that does not match the field's type would overwrite its neighbours or leave
// it half set.
void IsoReadKey(UsiContext* ctx, const char* file, const char* section, const IsoKey& k) {
  // Rows marked `ext` need a live extension record, which is why IsoSetup gives up before reading
  // when there is none.
  char* base = k.ext ? static_cast<char*>(ctx->ext) : reinterpret_cast<char*>(ctx);
  char* at = base + k.offset;
  char key[48];
  switch (k.kind) {
    case kIsoIgnored:
      break;
    case kIsoInt:
      ProfReadInt(section, k.key, file, static_cast<int>(k.num[0]), reinterpret_cast<int*>(at));
      break;
    case kIsoSwitch: {
      // A switch whose default is -1 keeps -1 when absent (a derived default follows).
      int v = static_cast<int>(k.num[0]);
      // `v` goes in as the default and comes back as the value read. With a default of 1, a file
      // value of 5 is stored as 1; with a default of -1, a -1 in the file is indistinguishable
      // from a missing key.
      ProfReadInt(section, k.key, file, v, &v);
      *reinterpret_cast<int*>(at) = v == -1 && k.num[0] == -1 ? -1 : v != 0;
      break;
    }
    case kIsoDouble:
      ProfReadDouble(section, k.key, file, k.num[0], reinterpret_cast<double*>(at));
      break;
    case kIsoDoubles:
      // The defaults come from num[], which holds six, so `size` may not exceed six; DimMachine
      // uses them all.
      ProfReadDoubleList(section, k.key, file, k.num, reinterpret_cast<double*>(at), k.size);
      break;
    case kIsoText:
      ProfReadString(section, k.key, file, k.text, at, k.size);
      break;
    case kIsoFormatInt:
    case kIsoFormatReal:
      // An empty default marks a format that may stay empty. Sszf1 is one: left empty here, it
      // later takes the format of Sszf in IsoDeriveSpindles, while Sszf itself falls back on
      // "%.0f".
      if (k.text[0])
        ProfReadFormat(ctx, k.key, k.text, k.kind == kIsoFormatInt ? kProfFormatInt : kProfFormatReal, at, k.size);
      else
        IsoReadOptionalFormat(ctx, file, section, k.key, k.kind == kIsoFormatInt ? kProfFormatInt : kProfFormatReal,
                              at, k.size);
      break;
    case kIsoQuoted:
    case kIsoQuotedFormat: {
      // For quoted lists num[0] is the number of entries, not a default value: 3 for the axis and
      // centre words, 4 for the G words.
      const int n = static_cast<int>(k.num[0]);
      char* outs[6] = {};
      // The entries need not be adjacent in memory: with the stride of a word format they go to
      // one member of successive formats, with kIsoSchemeSize to successive rows of a text array.
      for (int j = 0; j < n && j < 6; ++j) outs[j] = at + j * k.stride;
      ProfReadQuotedList(section, k.key, file, outs, n, k.size);
      if (k.kind == kIsoQuotedFormat) {
        // One message per key, however many of its entries are not valid.
        bool reported = false;
        for (int j = 0; j < n; ++j) {
          // An empty entry is not an error; it stays empty so that FillAxisWords can supply "%.3f"
          // later.
          if (outs[j][0] && !ProfFormatValid(outs[j], kProfFormatReal)) {
            if (!reported) UsiKeyMissing(ctx, section, k.key, file);
            reported = true;
            // Emptied after the message, so that the entry is treated as absent from here on.
            outs[j][0] = 0;
          }
        }
      }
      break;
    }
    case kIsoFlags: {
      int defs[3], v[3];
      for (int j = 0; j < 3; ++j) defs[j] = static_cast<int>(k.num[j]);
      // The list is read into local integers first because its targets lie `stride` bytes apart,
      // one in each word format. Any nonzero value is stored as 1.
      ProfReadIntList(section, k.key, file, defs, v, 3);
      for (int j = 0; j < 3; ++j) *reinterpret_cast<int*>(at + j * k.stride) = v[j] != 0;
      break;
    }
    case kIsoToolLz:
      // One key per entry: "ToolLz0", "ToolLz1" and so on, stored as consecutive doubles. The
      // default is the 0 passed here, so a replacement given through IsoDefault does not change
      // it.
      for (int n = 0; n < kUsiToolLz; ++n) {
        std::snprintf(key, sizeof key, "%s%d", k.key, n);
        ProfReadDouble(section, key, file, 0, reinterpret_cast<double*>(at) + n);
      }
      break;
    case kIsoBlock: {
      // For block rows `size` holds the block id. Every such row carries the offset of the whole
      // block array, and the id picks the element.
      UsiBlock* b = reinterpret_cast<UsiBlock*>(at) + k.size;
      IsoReadBlock(file, section, k.key, kIsoBlockCapacity[k.size], &b->count, b->line);
      break;
    }
    case kIsoExtraBlock: {
      // The counts and the lines of the extra lists are two separate arrays, so no single offset
      // reaches both; the row's `size` is the index into each.
      IsoContext* iso = IsoExt(ctx);
      IsoReadBlock(file, section, k.key, kIsoExtraLines, &iso->extraCount[k.size], iso->extra[k.size]);
      break;
    }
  }
}

// `lines` must have at least `capacity` rows. The stem "BefStart" gives the count key "BefStartNb"
// and the line stem "BefStartSz", which the numbered reader completes.
void IsoReadBlock(const char* file, const char* section, const char* stem, int capacity, int* count,
                  char (*lines)[kUsiLineSize]) {
  char countKey[48], lineKey[48];
  std::snprintf(countKey, sizeof countKey, "%sNb", stem);
  std::snprintf(lineKey, sizeof lineKey, "%sSz", stem);
  // Cleared before the read, so that lines the file does not give are empty and nothing of an
  // earlier content remains. Rows past the capacity are not touched.
  std::memset(lines, 0, sizeof(*lines) * static_cast<size_t>(capacity));
  *count = 0;
  ProfReadNumberedStrings(section, countKey, file, capacity, lineKey, &lines[0][0], kUsiLineSize, count);
}

void IsoReadOptionalFormat(UsiContext* ctx, const char* file, const char* section, const char* key, int kind,
                           char* out, int capacity) {
  ProfReadString(section, key, file, "", out, capacity);
  // The text is later handed to printf with one value of the given kind, and a conversion of
  // another type would be undefined behaviour. Emptying it lets the caller treat it like a missing
  // key.
  if (out[0] && !ProfFormatValid(out, kind)) {
    UsiKeyMissing(ctx, section, key, file);
    out[0] = 0;
  }
}

// Expects the whole table to have been read, since the first spindle supplies what the second
// leaves out. The -1 and empty markers come from the defaults in kIsoCommonKeys, and changing
// those defaults would break the tests here.
void IsoDeriveSpindles(UsiContext* ctx, const char* file, const char* section) {
  // Gives the slope of the line running from smMin at smin up to f * smax at smax. With f 1, smin
  // 1000, smax 5000 and smMin 200 it is (5000 - 200) / 4000 = 1.2.
  auto factor = [&](double f, double smin, double smax, double smMin, const char* key) {
    // An smMin of 0, the default of SmMin, means a plain proportional factor, so f is used as
    // read.
    if (smMin == 0) return f;
    if (smax == smin) {  // (Smax - Smin) would divide by zero: the factor stays as read
      UsiKeyMissing(ctx, section, key, file);
      return f;
    }
    return (f * smax - smMin) / (smax - smin);
  };
  ctx->StoMac = factor(ctx->StoMac, ctx->Smin, ctx->Smax, ctx->SmMin, "Smax");
  // The second spindle's limits are completed before its factor is computed, as a leftover -1
  // would enter the quotient as if it were a speed.
  if (ctx->Smin1 == -1) ctx->Smin1 = ctx->Smin;
  if (ctx->Smax1 == -1) ctx->Smax1 = ctx->Smax;
  if (ctx->StoMac1 == -1) ctx->StoMac1 = ctx->StoMac;
  if (ctx->SmMin1 == -1) ctx->SmMin1 = ctx->SmMin;
  ctx->StoMac1 = factor(ctx->StoMac1, ctx->Smin1, ctx->Smax1, ctx->SmMin1, "Smax1");
  // Each bound falls back by itself: a file with only Tmin1=10 and the default Tmax gets the range
  // 10 to 24. With neither given, both ranges are the same, and block lines marked '0' or '1' in
  // IsoBlocks then serve the same tools.
  if (ctx->Tmin1 == -1) ctx->Tmin1 = ctx->Tmin;
  if (ctx->Tmax1 == -1) ctx->Tmax1 = ctx->Tmax;
  UsiWordFormat& s0 = ctx->spindleFmt[0];
  UsiWordFormat& s1 = ctx->spindleFmt[1];
  // The words are inherited piece by piece, so a file may change just the second spindle's first
  // word. An empty text in the file means "as the first spindle". The sizes are the capacities the
  // table reads these fields with.
  if (!s1.first[0]) CopyText(s1.first, s0.first, 15);
  if (!s1.next[0]) CopyText(s1.next, s0.next, 15);
  if (!s1.suffix[0]) CopyText(s1.suffix, s0.suffix, 15);
  if (!s1.format[0]) CopyText(s1.format, s0.format, 20);
  if (!ctx->sstopFirst[1][0]) CopyText(ctx->sstopFirst[1], ctx->sstopFirst[0], 15);
  if (!ctx->sstopNext[1][0]) CopyText(ctx->sstopNext[1], ctx->sstopNext[0], 15);
  // Savp1 and Sav01 are read as plain integers, and this is where they become 0 or 1. With Savp
  // on, a Savp1 of -1 gives 1, of 0 gives 0 and of 3 gives 1.
  s1.keepPoint = s1.keepPoint == -1 ? s0.keepPoint : s1.keepPoint != 0;
  s1.keepZeros = s1.keepZeros == -1 ? s0.keepZeros : s1.keepZeros != 0;
}

void IsoInit(UsiContext* ctx) {
  // A failed allocation gives null instead of throwing; IsoSetup then returns 0 before any key is
  // read.
  IsoContext* iso = new (std::nothrow) IsoContext();
  ctx->ext = iso;
  // Set together with the record, because FreeIso casts the pointer back to IsoContext and must
  // not be paired with a record of another type.
  ctx->freeExt = iso ? FreeIso : nullptr;
  if (!iso) return;
  iso->TechnoZaxe = -1;
  // -1 means no combined axis. StraightMove takes any value from 0 up as an axis index, so a 0
  // here would send moves in Z alone by way of X.
  iso->zAxis = -1;
  // The same schemes as the defaults in kIsoOnlyKeys, so that a driver that reads just the common
  // keys has usable ones too.
  CopyText(iso->ShemeCorrZ, "gxyzf", kIsoSchemeSize);
  CopyText(iso->ShemeRap, "gxyzf", kIsoSchemeSize);
  CopyText(iso->ShemeTrav, "gxyzf", kIsoSchemeSize);
  CopyText(iso->ShemeCirc, "gxyzijrf", kIsoSchemeSize);
}

void IsoReadCommon(UsiContext* ctx, const char* file, const char* section) {
  IsoReadKeys(ctx, file, section, kIsoCommonKeys, kIsoCommonKeyCount);
  IsoContext* iso = IsoExt(ctx);
  // Tool life must be under control for this switch to count, so without Lusictrl it is forced to
  // 0 whatever the file says. `cylinder` has to be set in the record before this call.
  if (ctx->Lusictrl && !iso->cylinder) ProfReadSwitch(section, "LusiByNc", file, 0, &ctx->LusiByNc);
  else ctx->LusiByNc = 0;
  // Without a value of its own, the modal switch for the axis words of arcs follows the one for
  // work moves; a 0 or 1 in the file stands.
  if (iso->XyzIjkM == -1) iso->XyzIjkM = ctx->XyzTm;
  IsoDeriveSpindles(ctx, file, section);
}

void IsoFillGWords(UsiContext* ctx, int fillDefaults) {
  IsoContext* iso = IsoExt(ctx);
  for (int k = 0; k < 4; ++k) {
    // The index is the G number itself, so empty entries become "G0" to "G3", and the second form
    // gets a leading space. Words from the file are kept, and without `fillDefaults` the empty
    // ones stay empty.
    if (fillDefaults && !iso->Gsz0[k][0]) std::snprintf(iso->Gsz0[k], kIsoSchemeSize, "G%d", k);
    if (fillDefaults && !iso->Gsz1[k][0]) std::snprintf(iso->Gsz1[k], kIsoSchemeSize, " G%d", k);
  }
  // Comes after the filling, because it copies the record's words into the engine and later
  // changes to the record would not reach it.
  IsoSetGWords(ctx, iso->Gsz0[0], iso->Gsz1[0]);
}

// The record keeps the real words and the engine holds a working copy. IsoCorrectedMove relies on
// this: it puts the correction words in place of the rapid ones for one line, then calls again
// with Gsz0[0] and Gsz1[0] to restore them.
void IsoSetGWords(UsiContext* ctx, const char* rapidFirst, const char* rapidNext) {
  IsoContext* iso = IsoExt(ctx);
  for (int k = 0; k < 4; ++k) {
    // Cut to the engine's own field size, which may differ from kIsoSchemeSize.
    CopyText(ctx->gFirst[k], k == 0 ? rapidFirst : iso->Gsz0[k], static_cast<int>(sizeof ctx->gFirst[k]));
    CopyText(ctx->gNext[k], k == 0 ? rapidNext : iso->Gsz1[k], static_cast<int>(sizeof ctx->gNext[k]));
  }
}

int IsoSetup(UsiContext* ctx, const char* file, const char* section) {
  IsoContext* iso = IsoExt(ctx);
  if (!iso) return 0;
  // Leaves two cases: -1 stays and means the file's words are taken as they stand, anything else
  // becomes 0 and has its gaps filled with the ISO words.
  if (ctx->TyDri != -1) ctx->TyDri = 0;
  IsoReadCommon(ctx, file, section);
  // Must precede the block defaults below, since both BppFuzzy and the line counts they test come
  // from this table.
  IsoReadKeys(ctx, file, section, kIsoOnlyKeys, static_cast<int>(sizeof kIsoOnlyKeys / sizeof kIsoOnlyKeys[0]));
  const bool iso0 = ctx->TyDri == 0;
  if (iso0) {
    // Done after the whole read, as empty pieces are the sign that the file gave none. With a
    // TyDri of -1 they remain empty.
    FillAxisWords(ctx->axisFmt, "XYZ");
    FillAxisWords(ctx->ijkFmt, "IJK");
  }
  IsoFillGWords(ctx, iso0);
  // With BppFuzzy on, a list the file leaves empty stays empty; this is how a machine file can ask
  // for no lines at all.
  if (iso0 && !iso->BppFuzzy) {
    for (int b = 0; b < kUsiBlockCount; ++b) {
      UsiBlock& block = ctx->block[b];
      // A list with at least one line from the file is kept whole, and defaults are not mixed in.
      // A count of 0 written in the file looks the same as a missing list and gets the defaults.
      if (block.count > 0) continue;
      int n = 0;
      // The bound is tested first because a full row such as HeadPcr has four lines and no null
      // after them; shorter rows end at the null that fills their unused places. HeadTotPcr gives
      // 3 lines, HeadTotLay none.
      while (n < 4 && kDefaultBlocks[b][n]) {
        CopyText(block.line[n], kDefaultBlocks[b][n], kUsiLineSize);
        ++n;
      }
      block.count = n;
    }
  }
  return 1;
}

int IsoAfterPrepare(UsiContext* ctx) {
  IsoContext* iso = IsoExt(ctx);
  // The sign of Nmax is a flag and must be taken before the absolute value. An Nmax of -9999 means
  // a limit of 9999 at which AfterRecordStep restarts the numbers at Nmin, where 9999 would split
  // the program.
  iso->wraps = ctx->Nmax < 0;
  ctx->Nmax = std::abs(ctx->Nmax);
  // The limit works only when it leaves a range: Nmin 1 with Nmax 0 turns it off, and line numbers
  // then never cause a split or a restart.
  ctx->blockLimit = ctx->Nmin < ctx->Nmax;
  // The machine is taken to be in the motion of Gini already, so with modal G words a first move
  // of that same motion is written without its G word.
  iso->motion = ctx->Gini;
  IsoStartWriter(ctx);
  return 1;
}

// WriteMove measures the length of the first move from this position, and FeedWord tells from it
// whether that move descends, so it has to be set before any move is written.
void IsoStartWriter(UsiContext* ctx) {
  // The writer starts where the preparation put the tool: the snapped start position.
  for (int k = 0; k < 3; ++k) ctx->last[k] = ctx->lastWritten[k];
}
