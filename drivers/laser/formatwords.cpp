// The command-word, G-word and block keys that the laser, plotter and LG1 drivers read after the
// core's keys. Each key's default is the value the family put into the context beforehand, so the
// three families share one reader and differ only in their defaults.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "laserdialect.h"
#include "templates.h"
#include "usicore.h"
#include "usiprof.h"

namespace {

// Prefixes and suffixes hold 14 characters, formats 19.
constexpr int kPrefixSize = 15;
// Both sizes count the terminating zero. Reader passes them as the capacity of the destination, so
// they must not exceed the arrays they are used on.
constexpr int kFormatSize = 20;

// Copies a text cut to the capacity.
void SetText(char* out, int capacity, const char* text) {
  // strnlen stops at capacity - 1, so a longer text is cut without a message and there is still
  // room for the zero. With a capacity of 15, a text of 20 characters keeps its first 14.
  const size_t n = strnlen(text, static_cast<size_t>(capacity - 1));
  std::memmove(out, text, n);
  out[n] = 0;
}

// Fills a whole word at once. Texts longer than their member are cut by SetText, and the two
// switches are stored as given.
void SetWord(UsiWordFormat* w, const char* first, const char* next, const char* format, const char* suffix,
             int keepPoint, int keepZeros) {
  SetText(w->first, sizeof w->first, first);
  SetText(w->next, sizeof w->next, next);
  SetText(w->format, sizeof w->format, format);
  SetText(w->suffix, sizeof w->suffix, suffix);
  w->keepPoint = keepPoint;
  w->keepZeros = keepZeros;
}

// Binds the section and file names so that the key lists below stay short. Each method takes the
// present content of its field as the default, which is why UsiFormatDefaults or the family must
// have filled the context first.
struct Reader {
  UsiContext* ctx;
  const char* s;
  const char* f;

  void Text(const char* key, char* field, int capacity) {
    // The field is both the default and the destination, so the default is copied out before the
    // read writes to the field.
    char def[kUsiLineSize];
    SetText(def, sizeof def, field);
    ProfReadString(s, key, f, def, field, capacity);
  }
  // A printf format of the machine file: empty (the word prints no number) or exactly one
  // conversion of the kind; anything else keeps the default and is reported (message 9).
  void Format(const char* key, char* field, int capacity, int kind) {
    char def[kUsiFormatSize];
    SetText(def, sizeof def, field);
    ProfReadString(s, key, f, def, field, capacity);
    // An empty text passes without a check, because it is the way to print no number. A refused
    // text is replaced by the saved copy, so a later printf receives either an accepted format or
    // the one that stood here before.
    if (*field && !ProfFormatValid(field, kind)) {
      SetText(field, capacity, def);
      UsiSay(ctx, 9, key, s, f);
    }
  }
  // Numbers are handed over by value as their own default, so they need no saved copy as the texts
  // do.
  void Int(const char* key, int* field) { ProfReadInt(s, key, f, *field, field); }
  void Switch(const char* key, int* field) { ProfReadSwitch(s, key, f, *field, field); }
  void Double(const char* key, double* field) { ProfReadDouble(s, key, f, *field, field); }
  void Triplet(const char* key, double* field) {
    // The list read takes its defaults through a pointer, so the three values are copied away from
    // the array that is being overwritten.
    const double def[3] = {field[0], field[1], field[2]};
    ProfReadDoubleList(s, key, f, def, field, 3);
  }
  // A word whose prefixes and suffix have their own keys ("" for a key that does not exist).
  void Word(UsiWordFormat* w, const char* first, const char* next, const char* suffix, const char* format,
            const char* keepPoint, const char* keepZeros) {
    if (*first) Text(first, w->first, kPrefixSize);
    if (*next) Text(next, w->next, kPrefixSize);
    if (*suffix) Text(suffix, w->suffix, kPrefixSize);
    if (*format) Format(format, w->format, kFormatSize, kProfFormatReal);
    if (*keepPoint) Switch(keepPoint, &w->keepPoint);
    if (*keepZeros) Switch(keepZeros, &w->keepZeros);
  }
  // Three quoted texts, one per axis; an absent key keeps what the context holds.
  void AxisTexts(const char* key, UsiWordFormat* w, size_t offset, int capacity) {
    // Reads one member of three consecutive words. offset is the byte position of that member in
    // UsiWordFormat, so the same code serves first, next, suffix and format. capacity must fit
    // both that member and a buffer of kUsiFormatSize.
    char buf[3][kUsiFormatSize] = {};
    char* outs[3] = {buf[0], buf[1], buf[2]};
    char probe[8];
    // This read tests just whether the key has a value, so it does not matter that eight bytes cut
    // a longer one. Without the test, an absent key would overwrite the three members with the
    // empty buffers.
    if (!ProfReadString(s, key, f, "", probe, sizeof probe) || !*probe) return;
    ProfReadQuotedList(s, key, f, outs, 3, capacity);
    for (int k = 0; k < 3; ++k) SetText(reinterpret_cast<char*>(&w[k]) + offset, capacity, buf[k]);
  }
  // Builds the key names from the stem: "Xyz" gives Xyzsz0, Xyzsz1, Xyzsze, Xyzszf, Xyzavp and
  // Xyzav0. w must point to three words, in the order of the axes.
  void AxisWords(const char* stem, UsiWordFormat* w) {
    char key[32];
    std::snprintf(key, sizeof key, "%ssz0", stem);
    AxisTexts(key, w, offsetof(UsiWordFormat, first), kPrefixSize);
    std::snprintf(key, sizeof key, "%ssz1", stem);
    AxisTexts(key, w, offsetof(UsiWordFormat, next), kPrefixSize);
    std::snprintf(key, sizeof key, "%ssze", stem);
    AxisTexts(key, w, offsetof(UsiWordFormat, suffix), kPrefixSize);
    std::snprintf(key, sizeof key, "%sszf", stem);
    AxisTexts(key, w, offsetof(UsiWordFormat, format), kFormatSize);
    for (int k = 0; k < 3; ++k) {
      // Unlike Format, an axis word may not go without a number: an empty format becomes "%.0f". A
      // refused one becomes "%.0f" too, not the format the family had set. The message needs key
      // to hold the "szf" name still, so this loop has to stay ahead of the next snprintf.
      if (!*w[k].format) SetText(w[k].format, sizeof w[k].format, "%.0f");
      if (!ProfFormatValid(w[k].format, kProfFormatReal)) {
        UsiSay(ctx, 9, key, s, f);
        SetText(w[k].format, sizeof w[k].format, "%.0f");
      }
    }
    int flags[3], defs[3];
    std::snprintf(key, sizeof key, "%savp", stem);
    // Each axis has its own default, so a family that sets the switch on one axis keeps it there.
    // The values read are reduced to 0 or 1, so 5 in the file is stored as 1.
    for (int k = 0; k < 3; ++k) defs[k] = w[k].keepPoint;
    ProfReadIntList(s, key, f, defs, flags, 3);
    for (int k = 0; k < 3; ++k) w[k].keepPoint = flags[k] != 0;
    std::snprintf(key, sizeof key, "%sav0", stem);
    for (int k = 0; k < 3; ++k) defs[k] = w[k].keepZeros;
    ProfReadIntList(s, key, f, defs, flags, 3);
    for (int k = 0; k < 3; ++k) w[k].keepZeros = flags[k] != 0;
  }
};

}  // namespace

// Writes the common starting values. It has to run before UsiFormatReadWords, which uses the
// context as its defaults, and a family sets its own differences between the two calls. Called
// after the read, it would wipe out the machine file's values.
void UsiFormatDefaults(UsiContext* ctx) {
  ctx->Pmin = 1;
  ctx->Pincr = 1;
  ctx->Nmin = 1;
  ctx->Nmax = 9999;
  ctx->Nincr = 1;
  ctx->Nrep = 0;
  ctx->NwithBl = 0;
  SetText(ctx->Nsz0, sizeof ctx->Nsz0, "");
  SetText(ctx->Nszf, sizeof ctx->Nszf, "");
  SetText(ctx->NszEnd, sizeof ctx->NszEnd, "\r\n");
  ctx->Nnbbmax = 10000;
  ctx->Nnbbctrl = 0;
  ctx->Nnbomax = 100000;
  ctx->Nnboctrl = 0;
  ctx->Lusictrl = 0;
  // UsiFormatReadWords has no key for this field, so the machine file does not change it there.
  ctx->LusiByNc = 0;
  SetWord(&ctx->progFmt, "", "", "", "", 0, 0);
  SetWord(&ctx->progEndFmt, "", "", "", "", 0, 0);
  ctx->Sini = ctx->Smin = 5000;
  ctx->Smax = 18000;
  ctx->StoMac = 1;
  ctx->SmMin = 0;
  ctx->ScalcAuto = 0;
  // Set 0 alone gets defaults here, for the word as for the stop texts. UsiFormatReadWords copies
  // it to set 1 once the keys are read.
  SetWord(&ctx->spindleFmt[0], "", "", "", "", 0, 0);
  SetText(ctx->sstopFirst[0], kUsiWordSize, "");
  SetText(ctx->sstopNext[0], kUsiWordSize, "");
  ctx->Tmin = 0;
  ctx->Tmax = 255;
  ctx->Dmin = 0;
  ctx->Dmax = 255;
  SetWord(&ctx->toolFmt, "", "", "%d", "", 0, 0);
  SetWord(&ctx->corrFmt, "", "", "", "", 0, 0);
  ctx->Fini = 0.6;
  ctx->Fmin = 0.001;
  ctx->Fmax = ctx->Frmax = 24;
  ctx->Frmin = 12;
  ctx->Fzmin = ctx->Fzmax = ctx->Fzrmin = ctx->Fzrmax = -1;
  ctx->FtoMac = 16.66667;
  ctx->FZtoMac = -1;
  ctx->Fegal = 1;
  ctx->FcalcAuto = 0;
  ctx->Ftmodal = 1;
  ctx->Favr = 0;
  ctx->Frmodal = 1;
  ctx->Fwith = 1;
  SetWord(&ctx->feedFmt, "", "", "%.0f", "", 0, 0);
  ctx->Gini = 1;
  for (int k = 0; k < 4; ++k) ctx->gFirst[k][0] = ctx->gNext[k][0] = 0;
  for (int k = 0; k < 3; ++k) {
    ctx->XyzVTM[k] = ctx->IjkVTM[k] = 40000;
    ctx->XyzMTI[k] = ctx->IjkMTI[k] = 1;
    ctx->DimMachine[k] = -10;
    // DimMachine is one array of six: entries 0 to 2 hold the first value of each axis and entries
    // 3 to 5 the second. The DimMachine key lists its six numbers in the same order.
    ctx->DimMachine[k + 3] = 10;
    SetWord(&ctx->axisFmt[k], "", "", "%.0f", "", 0, 0);
    SetWord(&ctx->ijkFmt[k], "", "", "%.0f", "", 0, 0);
  }
  ctx->XyzTm = 0;
  ctx->XyzRm = 0;
  ctx->RayMin = 0.0001;
  ctx->RayMax = 10;
  ctx->RcurvMin = 0.0005;
  ctx->RayVTM = 1000000;
  SetWord(&ctx->rayFmt, "", "", "%.0f", "", 0, 0);
  ctx->AsomMin = 0.007;
  ctx->AngToMac = 5729.577951;
  SetWord(&ctx->angFmt, "", "", "%.0f", "", 0, 0);
  ctx->AEA = 0;
  ctx->ArcAsomIsPos = 0;
  // A count of zero empties a block; whatever texts it held are left in place.
  for (int b = 0; b < kUsiBlockCount; ++b) ctx->block[b].count = 0;
}

// Reads the keys over the values already in the context and returns 1 in every case; a bad format
// is reported and replaced, not treated as a failure. ctx->section and ctx->machineFile must be
// set, and *angMacToIncr must hold its default on entry.
int UsiFormatReadWords(UsiContext* ctx, double* angMacToIncr) {
  Reader r{ctx, ctx->section, ctx->machineFile};
  // programs, numbering and output limits
  r.Text("Psz0", ctx->progFmt.first, kPrefixSize);
  r.Text("Psz1", ctx->progFmt.next, kPrefixSize);
  r.Format("Pszf", ctx->progFmt.format, kFormatSize, kProfFormatInt);
  r.Text("PendSz0", ctx->progEndFmt.first, kPrefixSize);
  r.Text("PendSz1", ctx->progEndFmt.next, kPrefixSize);
  r.Format("PendSzf", ctx->progEndFmt.format, kFormatSize, kProfFormatInt);
  r.Int("Pmin", &ctx->Pmin);
  r.Int("Pincr", &ctx->Pincr);
  r.Int("Nmin", &ctx->Nmin);
  r.Int("Nmax", &ctx->Nmax);
  r.Int("Nincr", &ctx->Nincr);
  r.Int("Nrep", &ctx->Nrep);
  r.Switch("NwithBl", &ctx->NwithBl);
  r.Text("Nsz0", ctx->Nsz0, kPrefixSize);
  r.Format("Nszf", ctx->Nszf, kFormatSize, kProfFormatInt);
  r.Text("NszEnd", ctx->NszEnd, kPrefixSize);
  r.Int("Nnbbmax", &ctx->Nnbbmax);
  r.Switch("Nnbbctrl", &ctx->Nnbbctrl);
  r.Int("Nnbomax", &ctx->Nnbomax);
  r.Switch("Nnboctrl", &ctx->Nnboctrl);
  r.Switch("Lusictrl", &ctx->Lusictrl);
  // spindle: one set; the second range of the template drivers is the first one here
  r.Double("Sini", &ctx->Sini);
  r.Double("Smin", &ctx->Smin);
  r.Double("Smax", &ctx->Smax);
  r.Double("StoMac", &ctx->StoMac);
  r.Double("SmMin", &ctx->SmMin);
  // Turns the factor into the slope of a line from SmMin at Smin to StoMac * Smax at Smax. With
  // Smin 5000, Smax 18000, StoMac 1 and SmMin 1000 it becomes 17000 / 13000 = 1.3077. Equal limits
  // are left out because they would divide by zero.
  if (ctx->SmMin != 0 && ctx->Smax != ctx->Smin)
    ctx->StoMac = (ctx->StoMac * ctx->Smax - ctx->SmMin) / (ctx->Smax - ctx->Smin);
  r.Word(&ctx->spindleFmt[0], "Ssz0", "Ssz1", "Ssze", "Sszf", "Savp", "Sav0");
  r.Text("SstopSz0", ctx->sstopFirst[0], kPrefixSize);
  r.Text("SstopSz1", ctx->sstopNext[0], kPrefixSize);
  r.Switch("ScalcAuto", &ctx->ScalcAuto);
  // The copies for the second range must follow the reads and the new slope above, or that range
  // would keep an unconverted factor.
  ctx->Smin1 = ctx->Smin;
  ctx->Smax1 = ctx->Smax;
  ctx->StoMac1 = ctx->StoMac;
  ctx->SmMin1 = ctx->SmMin;
  ctx->spindleFmt[1] = ctx->spindleFmt[0];
  SetText(ctx->sstopFirst[1], kUsiWordSize, ctx->sstopFirst[0]);
  SetText(ctx->sstopNext[1], kUsiWordSize, ctx->sstopNext[0]);
  // tools and correctors
  r.Int("Tmin", &ctx->Tmin);
  r.Int("Tmax", &ctx->Tmax);
  ctx->Tmin1 = ctx->Tmin;
  ctx->Tmax1 = ctx->Tmax;
  r.Text("Tsz0", ctx->toolFmt.first, kPrefixSize);
  r.Text("Tsz1", ctx->toolFmt.next, kPrefixSize);
  r.Format("Tszf", ctx->toolFmt.format, kFormatSize, kProfFormatInt);
  r.Int("Dmin", &ctx->Dmin);
  r.Int("Dmax", &ctx->Dmax);
  r.Text("Dsz0", ctx->corrFmt.first, kPrefixSize);
  r.Text("Dsz1", ctx->corrFmt.next, kPrefixSize);
  r.Format("Dszf", ctx->corrFmt.format, kFormatSize, kProfFormatInt);
  // feeds
  r.Double("Fini", &ctx->Fini);
  r.Double("Fmin", &ctx->Fmin);
  r.Double("Fmax", &ctx->Fmax);
  r.Double("Frmin", &ctx->Frmin);
  r.Double("Frmax", &ctx->Frmax);
  r.Double("Fzmin", &ctx->Fzmin);
  r.Double("Fzmax", &ctx->Fzmax);
  r.Double("Fzrmin", &ctx->Fzrmin);
  r.Double("Fzrmax", &ctx->Fzrmax);
  r.Double("FtoMac", &ctx->FtoMac);
  r.Double("FZtoMac", &ctx->FZtoMac);
  r.Word(&ctx->feedFmt, "Fsz0", "Fsz1", "Fsze", "Fszf", "Favp", "Fav0");
  r.Switch("FcalcAuto", &ctx->FcalcAuto);
  r.Switch("Ftmodal", &ctx->Ftmodal);
  r.Switch("Favr", &ctx->Favr);
  r.Switch("Frmodal", &ctx->Frmodal);
  r.Switch("Fwith", &ctx->Fwith);
  // G texts of the G numbers 0 to 3
  r.Int("Gini", &ctx->Gini);
  {
    // The list read wants one pointer per text, so these arrays point straight into the context
    // and the texts land there without a copy.
    char* firsts[4] = {ctx->gFirst[0], ctx->gFirst[1], ctx->gFirst[2], ctx->gFirst[3]};
    char* nexts[4] = {ctx->gNext[0], ctx->gNext[1], ctx->gNext[2], ctx->gNext[3]};
    ProfReadQuotedList(r.s, "Gsz0", r.f, firsts, 4, sizeof ctx->gFirst[0]);
    ProfReadQuotedList(r.s, "Gsz1", r.f, nexts, 4, sizeof ctx->gNext[0]);
  }
  // axes and arc centres
  r.Triplet("XyzVTM", ctx->XyzVTM);
  r.Triplet("XyzMTI", ctx->XyzMTI);
  {
    // Saved first because the same six entries are the defaults and the destination.
    const double def[6] = {ctx->DimMachine[0], ctx->DimMachine[1], ctx->DimMachine[2],
                           ctx->DimMachine[3], ctx->DimMachine[4], ctx->DimMachine[5]};
    ProfReadDoubleList(r.s, "DimMachine", r.f, def, ctx->DimMachine, 6);
  }
  r.AxisWords("Xyz", ctx->axisFmt);
  r.Switch("XyzTm", &ctx->XyzTm);
  r.Switch("XyzRm", &ctx->XyzRm);
  r.Triplet("IjkVTM", ctx->IjkVTM);
  r.Triplet("IjkMTI", ctx->IjkMTI);
  r.AxisWords("Ijk", ctx->ijkFmt);
  // radius and angle
  r.Double("RayMin", &ctx->RayMin);
  r.Double("RayMax", &ctx->RayMax);
  r.Double("RcurvMin", &ctx->RcurvMin);
  r.Double("RayVTM", &ctx->RayVTM);
  r.Word(&ctx->rayFmt, "Raysz0", "Raysz1", "Raysze", "Rayszf", "Rayavp", "Rayav0");
  r.Double("AsomMin", &ctx->AsomMin);
  r.Double("AngToMac", &ctx->AngToMac);
  r.Word(&ctx->angFmt, "Angsz0", "Angsz1", "Angsze", "Angszf", "Angavp", "Angav0");
  r.Switch("AEA", &ctx->AEA);
  // This value goes to the caller's variable and not to the context; the arc code receives it as
  // an argument of FormatArcTo.
  r.Double("AngMacToIncr", angMacToIncr);
  UsiReadBlockTemplates(ctx, ctx->machineFile, ctx->section);
  return 1;
}
