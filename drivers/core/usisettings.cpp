// Core settings: defaults, reading the machine file and preparing the output.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "usicore.h"
#include "usigeom.h"
#include "usiprof.h"
#include "usizdefaults.h"

namespace {

// Builds the settings a driver works with, in three steps that must run in this order. UsiInit
// clears the context and stores defaults, UsiReadSettings replaces them with the keys of one
// machine-file section, and UsiPrepare derives the state in which output begins. Each step ends by
// calling a hook of the driver family if there is one, so the family acts on finished core values.
// UsiPrepare also replaces unusable word formats, checks the Z levels and chooses between flat,
// cylinder, cone and circular working. The last two steps return 0 when the job can't go on.
void SetText(char* out, int capacity, const char* text) { std::snprintf(out, static_cast<size_t>(capacity), "%s", text); }

// Each text is cut to the size of its own field, so a default that is too long loses its end
// instead of running into the next field.
void SetWord(UsiWordFormat* f, const char* first, const char* next, const char* format, const char* suffix,
             int keepPoint, int keepZeros) {
  SetText(f->first, kUsiWordSize, first);
  SetText(f->next, kUsiWordSize, next);
  SetText(f->format, kUsiFormatSize, format);
  SetText(f->suffix, kUsiWordSize, suffix);
  f->keepPoint = keepPoint;
  f->keepZeros = keepZeros;
}

// The values of the template family's settings before its setup reads them: every driver starts
// from them, also a family that reads only some.
void FamilyDefaults(UsiContext* c) {
  c->Pmin = 1;
  c->Pincr = 1;
  c->Nmin = 1;
  c->Nmax = 9999;
  c->Nincr = 1;
  c->Nrep = 0;
  c->NwithBl = 0;
  SetText(c->Nsz0, kUsiWordSize, "");
  SetText(c->Nszf, kUsiWordSize, "N%d");
  SetText(c->NszEnd, kUsiWordSize, "\r\n");
  c->Nnbbmax = 10000;
  c->Nnbomax = 100000;
  SetWord(&c->progFmt, "%", "%", "%d", "", 0, 0);
  SetWord(&c->progEndFmt, "%", "%", "%d", "", 0, 0);
  c->Sini = 2000;
  c->Smin = 1000;
  c->Smax = 18000;
  c->StoMac = 1;
  c->SmMin = 0;
  // Copies, not links: changing Smin or Smax later leaves the second set as it is.
  c->Smin1 = c->Smin;
  c->Smax1 = c->Smax;
  c->StoMac1 = c->StoMac;
  c->SmMin1 = c->SmMin;
  for (int s = 0; s < 2; ++s) {
    SetWord(&c->spindleFmt[s], "S", " S", "%.0f", "", 0, 0);
    SetText(c->sstopFirst[s], kUsiWordSize, "M5");
    SetText(c->sstopNext[s], kUsiWordSize, " M5");
  }
  c->Tmin = c->Tmin1 = 1;
  c->Tmax = c->Tmax1 = 24;
  c->Dmin = 1;
  c->Dmax = 255;
  SetWord(&c->toolFmt, "T", " T", "%d", "", 0, 0);
  SetWord(&c->corrFmt, "D", " D", "%d", "", 0, 0);
  c->Fini = 0.6;
  c->Fmin = 0.001;
  c->Fmax = 5;
  c->Frmin = 5;
  c->Frmax = 10;
  // -1 means "not given" here and for FZtoMac below; UsiPrepare then fills in the matching Fmin,
  // Fmax, Frmin, Frmax and FtoMac.
  c->Fzmin = c->Fzmax = c->Fzrmin = c->Fzrmax = -1;
  c->FtoMac = 16.66666;
  c->FZtoMac = -1;
  c->Fegal = 1;
  c->Ftmodal = c->Favr = c->Frmodal = c->Fwith = 1;
  SetWord(&c->feedFmt, "", "", "%.0f", "", 0, 0);
  c->Gini = 1;
  for (int g = 0; g < 4; ++g) {
    // The index is the number in the word, so entry 2 holds "G2" and, for use after other words, "
    // G2".
    std::snprintf(c->gFirst[g], sizeof c->gFirst[g], "G%d", g);
    std::snprintf(c->gNext[g], sizeof c->gNext[g], " G%d", g);
  }
  const double lim[6] = {-10, -10, -10, 10, 10, 10};
  for (int k = 0; k < 6; ++k) c->DimMachine[k] = lim[k];
  for (int k = 0; k < 3; ++k) {
    // UsiPrepare multiplies the two factors: 100000 by 1 makes 0.5 a count of 50000, with a
    // resolution of 0.00001.
    c->XyzVTM[k] = c->IjkVTM[k] = 100000;
    c->XyzMTI[k] = c->IjkMTI[k] = 1;
    SetWord(&c->axisFmt[k], "", "", "%.0f", "", 0, 0);
    SetWord(&c->ijkFmt[k], "", "", "%.0f", "", 0, 0);
  }
  c->XyzRm = 1;
  c->RayMin = 0.0001;
  c->RayMax = 10;
  c->RcurvMin = 0.0001;
  c->RayVTM = 100000;
  c->AsomMin = 0.001746;
  // Radians to degrees, 180 / pi.
  c->AngToMac = 57.29577951;
  SetWord(&c->rayFmt, "", "", "%.0f", "", 0, 0);
  SetWord(&c->angFmt, "", "", "%.3f", "", 0, 0);
  SetWord(&c->angStartFmt, "", "", "%.3f", "", 0, 0);
  SetWord(&c->angEndFmt, "", "", "%.3f", "", 0, 0);
}

// The Z that XyzIni, XyzUp and XyzTch take when the machine file gives none; it depends on the
// driver type, so TyDri must be known first.
double ZDefault(int tyDri) { return (tyDri == 1 || tyDri == 2) ? 0.01 : 0.02; }

// One word-format check: the key as the machine file names it, the format, its kind and the
// format that replaces a bad one.
struct FormatCheck {
  // An array and not a pointer, because the numbered keys are put together in it.
  char key[24];
  // Points into the context, so a replacement takes effect in place.
  char* format;
  int capacity;
  int kind;
  const char* def;
};

void CheckFormat(UsiContext* c, const FormatCheck& f) {
  if (!f.format[0] || ProfFormatValid(f.format, f.kind)) return;  // empty: the word has no number
  SetText(f.format, f.capacity, f.def);
  UsiKeyMissing(c, c->section, f.key, c->machineFile);
}

// Every printf format of a word comes from the machine file: one that does not hold exactly the
// conversion its value needs would make the printing read arguments that are not there, so it
// is replaced by its default and reported (message 9) once, before any output.
void CheckFormats(UsiContext* c) {
  // The kind must match the type of argument the word is printed with: an integer for d and i, a
  // double for f, e and g.
  const int I = kProfFormatInt, R = kProfFormatReal;
  // A key shared by three axes is listed three times because each axis has its own copy of the
  // format; a bad one is replaced and reported for each copy.
  const FormatCheck fixed[] = {
      {"Pszf", c->progFmt.format, kUsiFormatSize, I, "%d"},
      {"PendSzf", c->progEndFmt.format, kUsiFormatSize, I, "%d"},
      {"Nszf", c->Nszf, kUsiWordSize, I, "N%d"},
      {"Sszf", c->spindleFmt[0].format, kUsiFormatSize, R, "%.0f"},
      {"Sszf1", c->spindleFmt[1].format, kUsiFormatSize, R, "%.0f"},
      {"Tszf", c->toolFmt.format, kUsiFormatSize, I, "%d"},
      {"Dszf", c->corrFmt.format, kUsiFormatSize, I, "%d"},
      {"Tcszf", c->colourFmt.format, kUsiFormatSize, I, "%d"},
      {"Tsznf", c->Tsznf, kUsiFormatSize, kProfFormatText, "%s"},
      {"Fszf", c->feedFmt.format, kUsiFormatSize, R, "%.0f"},
      {"Xyzszf", c->axisFmt[0].format, kUsiFormatSize, R, "%.0f"},
      {"Xyzszf", c->axisFmt[1].format, kUsiFormatSize, R, "%.0f"},
      {"Xyzszf", c->axisFmt[2].format, kUsiFormatSize, R, "%.0f"},
      {"Ijkszf", c->ijkFmt[0].format, kUsiFormatSize, R, "%.0f"},
      {"Ijkszf", c->ijkFmt[1].format, kUsiFormatSize, R, "%.0f"},
      {"Ijkszf", c->ijkFmt[2].format, kUsiFormatSize, R, "%.0f"},
      {"Rayszf", c->rayFmt.format, kUsiFormatSize, R, "%.0f"},
      {"Angszf", c->angFmt.format, kUsiFormatSize, R, "%.3f"},
      {"AngDszf", c->angStartFmt.format, kUsiFormatSize, R, "%.3f"},
      {"AngFszf", c->angEndFmt.format, kUsiFormatSize, R, "%.3f"},
      {"Hszf", c->dwellFmt.format, kUsiFormatSize, R, " H%.0f"},
      {"Boxszf", c->boxFmt[0].format, kUsiFormatSize, R, "%.3f"},
      {"Boxszf", c->boxFmt[1].format, kUsiFormatSize, R, "%.3f"},
      {"Boxszf", c->boxFmt[2].format, kUsiFormatSize, R, "%.3f"},
      {"AngCszf", c->angCFmt.format, kUsiFormatSize, R, "%.3f"},
      {"CylVarSzf", c->cylVarFmt.format, kUsiFormatSize, R, "%.3f"},
      {"CutPressSzf", c->CutPressSzf, kUsiWordSize, R, "%.0f"},
  };
  for (const FormatCheck& f : fixed) CheckFormat(c, f);
  struct Numbered {
    const char* key;
    UsiWordFormat* formats;
    int count, kind;
    const char* def;
  };
  // The %d in these keys takes the index, so entry 3 of the first row is checked and reported as
  // Mszf3.
  const Numbered numbered[] = {
      {"Mszf%d", c->mOn, kUsiMWords, I, "%d"},
      {"MszNf%d", c->mOff, kUsiMWords, I, "%d"},
      {"ToolEchZSzf%d", c->toolEchZFmt, kUsiToolValues, R, "%.0f"},
      {"ToolEchRSzf%d", c->toolEchRFmt, kUsiToolValues, R, "%.0f"},
      {"VarSzf%d", c->userFmt, kUsiUserValues, R, "%.0f"},
  };
  for (const Numbered& n : numbered) {
    for (int k = 0; k < n.count; ++k) {
      FormatCheck f{"", n.formats[k].format, kUsiFormatSize, n.kind, n.def};
      std::snprintf(f.key, sizeof f.key, n.key, k);
      CheckFormat(c, f);
    }
  }
}

// The cylinder lies along X or Y and wraps the other, so Z is never asked for.
char AxisLetter(int axis) { return axis == 0 ? 'X' : 'Y'; }

}  // namespace

static_assert(std::is_trivially_copyable_v<UsiContext>, "UsiInit clears the context byte by byte");

void UsiInit(UsiContext* c, const UsiFamily* family) {
  // Everything not set below starts as zero, null or empty text, so this must come before any
  // other assignment. Whatever the context held is lost.
  std::memset(static_cast<void*>(c), 0, sizeof *c);
  c->family = family;
  // 0 is a valid choice here and for the axes below, so "none" has to be -1.
  c->MatAxeNo = -1;
  c->wrapAxis = c->rotaryAxis = c->moduloAxis = -1;
  c->rotDir = 1;
  // Both matrices start as the identity, which leaves points unchanged until UsiPrepare builds a
  // real frame.
  MatIdentity(c->frame);
  MatIdentity(c->frameInv);
  c->Hval = 4;
  c->Hmult = 1000;
  SetWord(&c->dwellFmt, "G4", " G4", " H%.0f", "", 0, 0);
  SetText(c->CutPressSzf, kUsiWordSize, "%.0f");
  c->CutPress = 10;
  for (int k = 0; k < kUsiMWords; ++k) {
    SetWord(&c->mOn[k], "M", " M", "%d", "", 0, 0);
    SetWord(&c->mOff[k], "M", " M", "%d", "", 0, 0);
  }
  for (int k = 0; k < kUsiToolValues; ++k) {
    c->ToolEchZMul[k] = c->ToolEchRMul[k] = 1;
    SetWord(&c->toolEchZFmt[k], "", "", "%.0f", "", 0, 0);
    SetWord(&c->toolEchRFmt[k], "", "", "%.0f", "", 0, 0);
  }
  for (int k = 0; k < kUsiUserValues; ++k) {
    c->userMul[k] = 1;
    SetWord(&c->userFmt[k], "", "", "%.0f", "", 0, 0);
  }
  for (int k = 0; k < 3; ++k) SetWord(&c->boxFmt[k], "", "", "%.3f", "", 1, 1);
  c->AngCurveToMac = 1;
  c->AngCurveMacToIncr = 1000;
  SetWord(&c->angCFmt, "", "", "%.3f", "", 1, 1);
  c->CylVarMul = 1000;
  SetWord(&c->cylVarFmt, "", "", "%.3f", "", 1, 1);
  // So large a diameter stands for a flat surface; UsiPrepare sets the same value when nothing is
  // wrapped on a cylinder or cone.
  c->workDiameter = 2e10;
  c->workRadius = 1e10;
  c->colour = -1;
  // A colour tool's number is its index and its name is printed as it stands, unless the
  // family's setup reads other keys (the plotter's Tcsz0, Tcsz1, Tcszf, TcIncr, Tsznf).
  SetWord(&c->colourFmt, "", "", "%d", "", 0, 0);
  SetText(c->Tsznf, kUsiFormatSize, "%s");
  FamilyDefaults(c);
  // Comes last, so the family's tables can replace any default stored above.
  if (family && family->initTables) family->initTables(c);
}

int UsiReadSettings(UsiContext* c, const char* file, const char* section) {
  const char* s = section;
  // Only the pointers are kept. Both texts must outlive the context's use, since CheckFormats
  // names them in its messages later.
  c->machineFile = file;
  c->section = section;
  ProfReadSwitch(s, "WithMessage", file, 0, &c->WithMessage);
  // Read early, because the defaults of AF, AVM, VTA and the Z of the rest positions depend on it.
  ProfReadInt(s, "TyDri", file, 0, &c->TyDri);
  ProfReadInt(s, "TyUs", file, 0, &c->TyUs);
  if (c->TyUs < 0 || c->TyUs > 2) c->TyUs = 0;
  ProfReadSwitch(s, "TyCut", file, 0, &c->TyCut);
  ProfReadSwitch(s, "TyMul", file, 0, &c->TyMul);
  ProfReadInt(s, "TypeAxe", file, 0, &c->TypeAxe);
  // The cylinder keys count only for this axis type; otherwise they are ignored even when the file
  // has them.
  if (c->TypeAxe == 2) {
    ProfReadInt(s, "CylAxe", file, 0, &c->CylAxe);
    ProfReadSwitch(s, "CylInv", file, 0, &c->CylInv);
    ProfReadDouble(s, "CylP1", file, 0, &c->CylP1);
    ProfReadDouble(s, "CylD1", file, 0.114592, &c->CylD1);
    ProfReadDouble(s, "CylZ1", file, 0, &c->CylZ1);
    ProfReadDouble(s, "CylP2", file, 0.1, &c->CylP2);
    ProfReadDouble(s, "CylD2", file, 0.114592, &c->CylD2);
    ProfReadDouble(s, "CylZ2", file, 0, &c->CylZ2);
    ProfReadInt(s, "CylDir", file, 0, &c->CylDir);
    // Only 1 switches this on, as with CylDirInter and CylAxeCart; 2 counts as off, whereas
    // ProfReadSwitch takes any nonzero number as on.
    c->CylDir = c->CylDir == 1;
    c->CylDirDmin = 0.002;
    if (c->CylDir) ProfReadDouble(s, "CylDirDmin", file, 0.002, &c->CylDirDmin);
    ProfReadInt(s, "CylDirInter", file, 0, &c->CylDirInter);
    c->CylDirInter = c->CylDirInter == 1;
    ProfReadInt(s, "CylAxeCart", file, 0, &c->CylAxeCart);
    c->CylAxeCart = c->CylAxeCart == 1;
    // Zero lays the cylinder along X and wraps Y; any other value lays it along Y and wraps X. The
    // two axes must always differ.
    c->cylAxis = c->CylAxe ? 1 : 0;
    c->wrapAxis = c->CylAxe ? 0 : 1;
    c->rotaryAxis = c->wrapAxis;
    c->cylinder = !c->CylAxeCart;
  } else {
    // The same values the missing keys would have given.
    c->CylD1 = c->CylD2 = 0.114592;
    c->CylP2 = 0.1;
  }
  ProfReadInt(s, "MatAxeNo", file, -1, &c->MatAxeNo);
  const double a[3] = {1, 0, 0}, b[3] = {0, 1, 0}, cc[3] = {0, 0, 1};
  VecCopy(a, c->MatAxeA);
  VecCopy(b, c->MatAxeB);
  VecCopy(cc, c->MatAxeC);
  // The three points matter only when a frame is asked for by 0 or 1; otherwise the unit points
  // stored above stay.
  if (c->MatAxeNo == 0 || c->MatAxeNo == 1) {
    ProfReadDoubleList(s, "MatAxeA", file, a, c->MatAxeA, 3);
    ProfReadDoubleList(s, "MatAxeB", file, b, c->MatAxeB, 3);
    ProfReadDoubleList(s, "MatAxeC", file, cc, c->MatAxeC, 3);
  }
  c->CylModulo = 0;
  c->CylMinusModuloZeroIsValModulo = 0;
  if (c->TypeAxe == 2) {
    ProfReadDouble(s, "CylModulo", file, 0, &c->CylModulo);
    // Negative values and not-a-number become 0, which means no modulo, so later code needs to
    // test only for > 0.
    if (!(c->CylModulo > 0)) c->CylModulo = 0;
    if (c->CylModulo > 0) {
      // The default of -1 is nonzero, so an absent key switches this on.
      ProfReadSwitch(s, "CylMinusModuloZeroIsValModulo", file, -1, &c->CylMinusModuloZeroIsValModulo);
      c->moduloAxis = c->wrapAxis;
    }
  }
  const int d = c->TyDri;
  ProfReadDouble(s, "AF", file, d == 1 ? 2e-05 : d == 2 ? 2.5e-05 : 1e-05, &c->AF);
  ProfReadDouble(s, "AVM", file, d == 1 ? 0.0001 : 5e-05, &c->AVM);
  ProfReadDouble(s, "AVMA", file, 100, &c->AVMA);
  ProfReadSwitch(s, "MASTERVTA", file, 0, &c->MASTERVTA);
  // MASTERVTA overrides both switches and their keys are not read. Without it, VTA still brings
  // VTH along, so VTA never stands alone.
  if (c->MASTERVTA) {
    c->VTA = c->VTH = 1;
  } else {
    ProfReadSwitch(s, "VTA", file, (d == 1 || d == 2) ? 1 : 0, &c->VTA);
    ProfReadSwitch(s, "VTH", file, 1, &c->VTH);
    if (c->VTA) c->VTH = 1;
  }
  ProfReadInt(s, "TyZp", file, 0, &c->TyZp);
  ProfReadDouble(s, "ZP", file, kUsiDefaultZP, &c->ZP);
  ProfReadDouble(s, "ZD", file, kUsiDefaultZD, &c->ZD);
  ProfReadDouble(s, "ZF", file, kUsiDefaultZF, &c->ZF);
  ProfReadDouble(s, "ZI", file, kUsiDefaultZI, &c->ZI);
  ProfReadDouble(s, "ZG", file, kUsiDefaultZG, &c->ZG);
  ProfReadSwitch(s, "CleaningZ", file, 0, &c->CleaningZ);
  ProfReadInt(s, "ZaWithZg", file, 0, &c->ZaWithZg);
  c->ZaWithZg = c->ZaWithZg == 1;
  ProfReadInt(s, "WithCtrlZlevel", file, 0, &c->WithCtrlZlevel);
  // Shared by three position lists: driver types 1 and 2 start at Z 0.01, the others at 0.02.
  const double pos[3] = {0, 0, ZDefault(d)}, zero[3] = {0, 0, 0};
  const int izero[3] = {0, 0, 0};
  // A short list keeps the defaults for the rest, so "0.1,0.2" sets X and Y and leaves Z at its
  // default.
  ProfReadDoubleList(s, "XyzIni", file, pos, c->XyzIni, 3);
  ProfReadIntList(s, "XyzIniW", file, izero, c->XyzIniW, 3);
  ProfReadDoubleList(s, "XyzUp", file, pos, c->XyzUp, 3);
  ProfReadIntList(s, "XyzUpW", file, izero, c->XyzUpW, 3);
  ProfReadDoubleList(s, "XyzTch", file, pos, c->XyzTch, 3);
  ProfReadDoubleList(s, "XyzOff", file, zero, c->XyzOff, 3);
  ProfReadDouble(s, "CutPress", file, 10, &c->CutPress);
  ProfReadString(s, "CutPressSzf", file, "%.0f", c->CutPressSzf, kUsiWordSize);
  ProfReadSwitch(s, "StayXyAtEnd", file, 0, &c->StayXyAtEnd);
  ProfReadSwitch(s, "StayXyAtCho", file, 0, &c->StayXyAtCho);
  ProfReadSwitch(s, "StayXyzAtEnd", file, 0, &c->StayXyzAtEnd);
  char key[32];
  // The index is appended to the whole key, digit included: n = 2 reads Mset2, Msz02, Msz12 and
  // Mszf2, then MszN02, MszN12 and MszNf2 for the second word.
  for (int n = 0; n < kUsiMWords; ++n) {
    std::snprintf(key, sizeof key, "Mset%d", n);
    ProfReadInt(s, key, file, 0, &c->Mset[n]);
    UsiWordFormat* on = &c->mOn[n];
    std::snprintf(key, sizeof key, "Msz0%d", n);
    ProfReadString(s, key, file, "M", on->first, kUsiWordSize);
    std::snprintf(key, sizeof key, "Msz1%d", n);
    ProfReadString(s, key, file, " M", on->next, kUsiWordSize);
    std::snprintf(key, sizeof key, "Mszf%d", n);
    ProfReadString(s, key, file, "%d", on->format, kUsiWordSize);
    UsiWordFormat* off = &c->mOff[n];
    std::snprintf(key, sizeof key, "MszN0%d", n);
    ProfReadString(s, key, file, "M", off->first, kUsiWordSize);
    std::snprintf(key, sizeof key, "MszN1%d", n);
    ProfReadString(s, key, file, " M", off->next, kUsiWordSize);
    std::snprintf(key, sizeof key, "MszNf%d", n);
    ProfReadString(s, key, file, "%d", off->format, kUsiWordSize);
  }
  ProfReadSwitch(s, "Sset", file, 0, &c->Sset);
  ProfReadSwitch(s, "Tset", file, 0, &c->Tset);
  ProfReadSwitch(s, "Hset", file, 0, &c->Hset);
  ProfReadDouble(s, "Hmult", file, 1000, &c->Hmult);
  ProfReadDouble(s, "Hval", file, 1, &c->Hval);
  ProfReadString(s, "Hsz0", file, "G4", c->dwellFmt.first, kUsiWordSize);
  ProfReadString(s, "Hsz1", file, " G4", c->dwellFmt.next, kUsiWordSize);
  ProfReadString(s, "Hsze", file, "", c->dwellFmt.suffix, kUsiWordSize);
  ProfReadString(s, "Hszf", file, " H%.0f", c->dwellFmt.format, kUsiWordSize);
  ProfReadSwitch(s, "Havp", file, 0, &c->dwellFmt.keepPoint);
  ProfReadSwitch(s, "Hav0", file, 0, &c->dwellFmt.keepZeros);
  ProfReadSwitch(s, "UseFfromColor", file, 0, &c->UseFfromColor);
  ProfReadSwitch(s, "UseTempoFromColor", file, 0, &c->UseTempoFromColor);
  struct ToolSet {
    const char* stem;
    double* mul;
    UsiWordFormat* fmt;
  };
  // The two families of tool values differ only in the stem of their keys; for n = 1 the first
  // reads ToolEchZMul1, ToolEchZAvp1, ToolEchZAv01 and ToolEchZSzf1.
  const ToolSet sets[2] = {{"ToolEchZ", c->ToolEchZMul, c->toolEchZFmt}, {"ToolEchR", c->ToolEchRMul, c->toolEchRFmt}};
  for (const ToolSet& t : sets) {
    for (int n = 0; n < kUsiToolValues; ++n) {
      std::snprintf(key, sizeof key, "%sMul%d", t.stem, n);
      ProfReadDouble(s, key, file, 1, &t.mul[n]);
      std::snprintf(key, sizeof key, "%sAvp%d", t.stem, n);
      ProfReadSwitch(s, key, file, 0, &t.fmt[n].keepPoint);
      std::snprintf(key, sizeof key, "%sAv0%d", t.stem, n);
      ProfReadSwitch(s, key, file, 0, &t.fmt[n].keepZeros);
      std::snprintf(key, sizeof key, "%sSzf%d", t.stem, n);
      ProfReadString(s, key, file, "%.0f", t.fmt[n].format, 38);
    }
  }
  char* boxOuts[3] = {c->boxFmt[0].format, c->boxFmt[1].format, c->boxFmt[2].format};
  ProfReadQuotedList(s, "Boxszf", file, boxOuts, 3, kUsiWordSize);
  const int ones[3] = {1, 1, 1};
  int avp[3], av0[3];
  ProfReadIntList(s, "Boxavp", file, ones, avp, 3);
  ProfReadIntList(s, "Boxav0", file, ones, av0, 3);
  for (int k = 0; k < 3; ++k) {
    // ProfReadQuotedList empties all its outputs first, so the default from UsiInit is gone and
    // has to be put back for each text the file doesn't give.
    if (!c->boxFmt[k].format[0]) SetText(c->boxFmt[k].format, kUsiFormatSize, "%.3f");
    // The list reader stores the numbers as they are; the switches are brought to 0 or 1 here.
    c->boxFmt[k].keepPoint = avp[k] != 0;
    c->boxFmt[k].keepZeros = av0[k] != 0;
  }
  ProfReadDouble(s, "AngCurveToMac", file, 1, &c->AngCurveToMac);
  ProfReadDouble(s, "AngCurveMacToIncr", file, 1000, &c->AngCurveMacToIncr);
  ProfReadString(s, "AngCszf", file, "%.3f", c->angCFmt.format, kUsiWordSize);
  ProfReadString(s, "AngCsz0", file, "", c->angCFmt.first, 15);
  ProfReadString(s, "AngCsz1", file, "", c->angCFmt.next, 15);
  ProfReadString(s, "AngCsze", file, "", c->angCFmt.suffix, 15);
  ProfReadSwitch(s, "AngCavp", file, 1, &c->angCFmt.keepPoint);
  ProfReadSwitch(s, "AngCav0", file, 1, &c->angCFmt.keepZeros);
  ProfReadDouble(s, "CylVarMul", file, 1000, &c->CylVarMul);
  ProfReadString(s, "CylVarSzf", file, "%.3f", c->cylVarFmt.format, kUsiWordSize);
  ProfReadSwitch(s, "CylVarAvp", file, 1, &c->cylVarFmt.keepPoint);
  ProfReadSwitch(s, "CylVarAv0", file, 1, &c->cylVarFmt.keepZeros);
  // Runs after all core keys, so the family's setup can rely on them or replace them. A 0 from it
  // ends the reading with message 51.
  if (c->family && c->family->setup && !c->family->setup(c, file, section)) {
    UsiSay(c, 51);
    return 0;
  }
  return 1;
}

// Expects a context that has just been through UsiInit and UsiReadSettings: cone, circular and
// matrix are only switched on here, never off, so values from an earlier job would stay.
int UsiPrepare(UsiContext* c) {
  // Comes first, so that no word can be printed with a format that hasn't been checked.
  CheckFormats(c);
  SetCalcSwitches(c->ScalcAuto, c->FcalcAuto);
  // With different X and Y scales a circle is an ellipse in machine units, so both switches go on
  // whatever the file says. Signs are ignored: a mirrored axis of the same scale passes.
  if (std::fabs(c->XyzVTM[0]) != std::fabs(c->XyzVTM[1]) || std::fabs(c->IjkVTM[0]) != std::fabs(c->IjkVTM[1]))
    c->VTA = c->VTH = 1;
  for (int k = 0; k < 3; ++k) {
    // The scales must be ready before the start position is snapped below, because UsiGridCount
    // multiplies by them.
    c->scale[k] = c->XyzVTM[k] * c->XyzMTI[k];
    c->ijkScale[k] = c->IjkVTM[k] * c->IjkMTI[k];
    c->resolution[k] = std::fabs(1 / c->scale[k]);
    c->macPos[k] = c->lastWritten[k] = c->macDelta[k] = 0;
    c->macChanged[k] = 0;
    // A flag takes that one axis from the other list: XyzIniW = 0,0,1 starts at X and Y of XyzIni
    // but at Z of XyzUp. Both results come from the lists as read, so setting both flags for an
    // axis swaps its values.
    c->startPos[k] = c->XyzIniW[k] ? c->XyzUp[k] : c->XyzIni[k];
    c->endPos[k] = c->XyzUpW[k] ? c->XyzIni[k] : c->XyzUp[k];
    c->tchPos[k] = c->XyzTch[k];
  }
  c->arcMac[0] = c->arcMac[1] = 0;
  // The start position is snapped before the cylinder set-up: on a cylinder of radius CylD1 / 2
  // without slopes, whatever the surface turns out to be.
  c->zSlope = c->rSlope = 0;
  // Rounds startPos to the grid and leaves macPos on it, so the first move is measured from there.
  UsiMoveToMachine(c, c->startPos);
  for (int k = 0; k < 3; ++k) {
    c->last[k] = c->lastWritten[k] = c->startPos[k];  // the tool starts at the start position
    // The snap counted the way from zero as a movement; clearing it keeps the start position from
    // looking like a move.
    c->macDelta[k] = 0;
    c->macChanged[k] = 0;
  }
  c->sliceTop = c->ZD;
  c->sliceBottom = c->ZF;
  // UsiToMachine rounds its argument in place. A copy is used here, so ZF stays as read, while ZP
  // below is itself replaced by its rounded value.
  c->deepZ = c->ZF;
  c->deepZmac = UsiToMachine(&c->deepZ, c->XyzVTM[2], c->XyzMTI[2]);
  c->ZFmac = c->deepZmac;
  c->ZPmac = UsiToMachine(&c->ZP, c->XyzVTM[2], c->XyzMTI[2]);
  // Bit 1 of WithCtrlZlevel turns the check off. The rule is ZF <= ZD <= ZP, ZG not negative, and
  // ZP not above the Z of the end, start and tool-change positions. The first breach names the
  // message: ZF 0.001 with ZD 0 gives 53.
  if (!(c->WithCtrlZlevel & 1)) {
    int id = 0;
    if (c->ZF > c->ZD) id = 53;
    else if (c->ZD > c->ZP) id = 54;
    else if (c->ZG < 0) id = 55;
    else if (c->ZP > c->endPos[2]) id = 57;
    else if (c->ZP > c->startPos[2]) id = 56;
    else if (c->ZP > c->tchPos[2]) id = 58;
    if (id) {
      UsiSay(c, id);
      return 0;
    }
  }
  c->pcrNumber = 0;
  // Numbering starts at the lowest allowed values, so these lines need the limits as the family's
  // setup left them.
  c->program = c->Pmin;
  c->blockNumber = c->Nmin;
  c->blockRep = 0;
  c->unitLines = c->unitBytes = c->jobLines = c->jobBytes = 0;
  c->toolNumber = c->Tmin;
  c->corrector = c->Dmin;
  c->feed = c->Fini;
  // With the defaults, 0.6 * 16.66666 is 9.999996, which "%.0f" prints as 10.
  c->feedMac = c->Fini * c->FtoMac;
  // Must come before the limits below are worked out, or the -1 mark itself would become the
  // smallest feed.
  if (c->Fzmin == -1) c->Fzmin = c->Fmin;
  if (c->Fzmax == -1) c->Fzmax = c->Fmax;
  if (c->Fzrmin == -1) c->Fzrmin = c->Frmin;
  if (c->Fzrmax == -1) c->Fzrmax = c->Frmax;
  if (!(c->FZtoMac > 0)) c->FZtoMac = c->FtoMac;
  // The machine limits span both ranges: the lower of the two minima and the higher of the two
  // maxima.
  c->feedMinMac = (c->Fzmin < c->Fmin ? c->Fzmin : c->Fmin) * c->FtoMac;
  c->feedMaxMac = (c->Fmax > c->Fzmax ? c->Fmax : c->Fzmax) * c->FtoMac;
  c->spindle = c->Sini;
  c->spindleMac = UsiSpindleToMachine(c, &c->spindle, 0);
  c->passDepth = c->ZP;
  c->cutLength = c->rapidLength = c->jobCutLength = c->jobRapidLength = 0;
  if (c->cylinder) {
    const int d = c->TyDri;
    // Only these driver types can work on a cylinder; others stop with message 11.
    if (d != -1 && d != 0 && d != 3 && d != 4 && d != 5) {
      UsiSay(c, 11);
      return 0;
    }
    if (d != 5) c->VTA = c->VTH = 1;
    if (c->CylDir) {
      // The circular axis replaces the cylinder mode, never joins it: UsiTakeRecord turns the
      // points into angles, and UsiMoveToMachine then snaps them as plain axes.
      c->cylinder = 0;
      c->circular = 1;
      c->workDiameter = 2e10;
      // UsiRecordToCircular divides by the radius, and this limit is what keeps a zero radius away
      // from it.
      if (!(c->CylDirDmin > 0)) c->CylDirDmin = 0.002;
    } else if (c->CylP2 != c->CylP1) {
      const double delta = c->CylP2 - c->CylP1;
      // The slopes divide by this distance, so ends that differ but lie closer than 0.001 are
      // refused. Equal ends are no error: they mean a plain cylinder.
      if (std::fabs(delta) < 0.001) {
        const char l = AxisLetter(c->cylAxis);
        UsiSay(c, 4, l, c->CylP1 * 1000, l, c->CylP2 * 1000, 1.0);
        return 0;
      }
      c->cone = 1;
      c->zSlope = (c->CylZ2 - c->CylZ1) / delta;
      // Diameters are halved into a radius slope: from 0.1 to 0.12 over a length of 0.1 the slope
      // is 0.1, so the radius halfway is 0.05 + 0.05 * 0.1 = 0.055.
      c->rSlope = (c->CylD2 - c->CylD1) / (2 * delta);
      // On a cone the smaller end counts as the working diameter.
      c->workDiameter = c->CylD1 < c->CylD2 ? c->CylD1 : c->CylD2;
    } else {
      c->workDiameter = c->CylD1;
    }
  } else {
    c->workDiameter = 2e10;
  }
  c->workRadius = c->workDiameter / 2;
  if (c->MatAxeNo == 0 || c->MatAxeNo == 1) {
    int mode = c->MatAxeNo;
    if (c->circular) {
      // With a circular axis the cylinder's direction decides the mode, not MatAxeNo: the line
      // from A to B must become the axis the work turns about.
      mode = c->cylAxis;
      const int along = c->cylAxis, across = c->wrapAxis;
      // A and B must lie at zero across the axis, because UsiCircularToFrame sends points through
      // the inverse frame with that coordinate set to zero.
      if (c->MatAxeA[across] != 0 || c->MatAxeB[across] != 0) {
        UsiSay(c, 25, AxisLetter(across));
        return 0;
      }
      // C may differ from A in height and crosswise but not along the axis. The comparison is
      // exact, so the file must give the same number twice.
      if (c->MatAxeA[along] != c->MatAxeC[along]) {
        UsiSay(c, 26, AxisLetter(along));
        return 0;
      }
    }
    // Fails with message 20 when points coincide or all three lie in one line.
    if (!MatFrameFromPoints(c->MatAxeA, c->MatAxeB, c->MatAxeC, mode, c->frame, c->frameInv)) {
      UsiSay(c, 20);
      return 0;
    }
    // Set only once both matrices are filled, since UsiTakeRecord uses them as soon as this flag
    // is on.
    c->matrix = 1;
  }
  // Readers test this flag instead of the three values, so a change to XyzOff after this point
  // needs the flag set again.
  c->offset = c->XyzOff[0] != 0 || c->XyzOff[1] != 0 || c->XyzOff[2] != 0;
  // The family has the last word on the finished state; without a hook the preparation succeeds.
  return c->family && c->family->afterPrepare ? c->family->afterPrepare(c) : 1;
}
