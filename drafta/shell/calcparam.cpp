// The computation parameters: section PATHRA98_Parametre_Calcul of the program's profile.
#include "shell/calcparam.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "pathrainit.h"
#include "win/numbers.h"
#include "win/profile.h"

namespace {

// Keeps the engine's computation parameters in one static block and moves them between the profile
// section, that block and the CAM plug-in. Loading fills the block key by key, sets the kernel's
// message log and ends with the hand-over. Saving writes to the profile without handing over, so
// code that changes the block must call HandOverComputationParameters itself before the plug-in
// gets the new values. The two default tables serve both loading and the built-in defaults.
constexpr const char kSection[] = "PATHRA98_Parametre_Calcul";

// The engine's tolerances by number.
using EpsMember = double T_stEpsilon::*;
// Entry n must point to member Eps n, because the same number indexes this table and forms the
// profile key. Tolerance 29 is absent since it lies outside T_stEpsilon.
constexpr EpsMember kEps[29] = {
    &T_stEpsilon::Eps0,  &T_stEpsilon::Eps1,  &T_stEpsilon::Eps2,  &T_stEpsilon::Eps3,  &T_stEpsilon::Eps4,
    &T_stEpsilon::Eps5,  &T_stEpsilon::Eps6,  &T_stEpsilon::Eps7,  &T_stEpsilon::Eps8,  &T_stEpsilon::Eps9,
    &T_stEpsilon::Eps10, &T_stEpsilon::Eps11, &T_stEpsilon::Eps12, &T_stEpsilon::Eps13, &T_stEpsilon::Eps14,
    &T_stEpsilon::Eps15, &T_stEpsilon::Eps16, &T_stEpsilon::Eps17, &T_stEpsilon::Eps18, &T_stEpsilon::Eps19,
    &T_stEpsilon::Eps20, &T_stEpsilon::Eps21, &T_stEpsilon::Eps22, &T_stEpsilon::Eps23, &T_stEpsilon::Eps24,
    &T_stEpsilon::Eps25, &T_stEpsilon::Eps26, &T_stEpsilon::Eps27, &T_stEpsilon::Eps28,
};

// Indexed by tolerance number like kEps, with one entry more for tolerance 29.
constexpr const char* kEpsDefaults[30] = {
    "1E-10",       "1E-4",        "0.017",  "1E-4",   "0.001745",    "2E-2",        "0.01",
    "0.004",       "0.000008",    "0.001",  "0.001",  "0.001",       "0.0",         "1.0",
    "0.0",         "0.017453293", "0.999847695",      "0.017452406", "1.570796",    "1.0",
    "0.0",         "6.265732014", "0.999847695",      "0.017452406", "0.002",       "0.02",
    "0.001",       "0.01",        "0.0002", "0.0",
};

using P = ComputationParameters;

// The double keys of the calculation record, in their order of loading and saving.
struct CalcDouble {
  const char* key;
  double T_stCalcul::*member;
  const char* defaultText;
};
constexpr CalcDouble kCalcLeading[] = {
    {"pps", &T_stCalcul::pps, "0.1"},
    {"fld", &T_stCalcul::fld, "0.05"},
    {"atir", &T_stCalcul::atir, "2.3561945"},
    {"tapmin", &T_stCalcul::tapmin, "0.392699"},
    {"tapmax", &T_stCalcul::tapmax, "2.748893"},
    {"CosTapMin", &T_stCalcul::CosTapMin, "-0.92387953"},
    {"CosTapMax", &T_stCalcul::CosTapMax, "+0.92387953"},
    {"epc", &T_stCalcul::epc, "0.1"},
    {"sep", &T_stCalcul::sep, "0.1"},
    {"z3c", &T_stCalcul::z3c, "0.0"},
};

// A double as the profile holds it: the number at the start of the text (0 without one), or
// the default when the number is not finite ("nan", "inf", "1e999"), which no computation can
// use.
double ReadDouble(const char* key, const char* defaultText) {
  const std::string text = qv::GetProfileString(kSection, key, defaultText);
  const double v = qv::AtofC(text.c_str());
  // The default text must itself be a finite number, since its value is not checked again.
  return std::isfinite(v) ? v : qv::AtofC(defaultText);
}

int ReadInt(const char* key, int defaultValue) {
  return static_cast<int>(qv::GetProfileInt(kSection, key, defaultValue));
}

void WriteDouble(const char* key, double value) {
  // Fifteen significant digits bring back an entry such as 2.3561945 unchanged; a computed value
  // that needs 17 digits returns slightly rounded.
  qv::WriteProfileString(kSection, key, qv::Gcvt(value, 15).c_str());
}

void WriteInt(const char* key, int value) { qv::WriteProfileInt(kSection, key, value); }

std::string EpsKey(int n) { return "Eps" + std::to_string(n); }

double g_scratch = 0.0;

}  // namespace

double& ComputationParameters::Eps(int n) {
  if (n >= 0 && n < 29) return eps.*kEps[n];
  if (n == 29) return Eps29;
  // The scratch is shared and cleared at each bad index, so a value written through it is lost and
  // the next bad index reads 0 again.
  g_scratch = 0.0;
  return g_scratch;
}

// Reuses the lookup above; the result is returned by value, so a caller with a const block cannot
// change it.
double ComputationParameters::Eps(int n) const { return const_cast<ComputationParameters*>(this)->Eps(n); }

double ComputationParameters::PassMultiplier() const {
  return calc.KiKouYou ? MulPasseWithKik : MulPasseNoKik;
}

ComputationParameters& GetComputationParameters() {
  // Built on the first call, so a reader that comes before LoadComputationParameters sees the
  // defaults.
  static ComputationParameters block = DefaultComputationParameters();
  return block;
}

ComputationParameters DefaultComputationParameters() {
  P p{};
  for (const CalcDouble& d : kCalcLeading) p.calc.*d.member = qv::AtofC(d.defaultText);
  // Outside the two tables, the defaults stand here as numbers and again as fallbacks in
  // LoadComputationParameters, such as 17 for op0. Change both places together.
  p.calc.cur = 0;
  p.calc.tap = 0;
  p.calc.r2d = 1;
  p.calc.ava = 1.0;
  p.calc.KiKouYou = 1;
  p.calc.op0 = 17;
  p.calc.op1 = 0;
  p.calc.va0 = 0.0;
  p.calc.va1 = 0.0;
  for (int n = 0; n < 30; ++n) p.Eps(n) = qv::AtofC(kEpsDefaults[n]);
  p.Triage = 1;
  p.Soudure = 0;
  p.Acc = 1.0;
  p.EXTENDED = 0;
  p.MulGameAutoEba = 0.5;
  p.MulGameAutoFin = 0.2;
  p.MulPasseWithKik = 0.98;
  p.MulPasseNoKik = 0.5;
  p.KxMessage = 0;
  p.FullMenu = 0;
  return p;
}

void LoadComputationParameters() {
  P& p = GetComputationParameters();
  for (const CalcDouble& d : kCalcLeading) p.calc.*d.member = ReadDouble(d.key, d.defaultText);
  p.calc.cur = ReadInt("cur", 0);
  p.calc.tap = ReadInt("tap", 0);
  p.calc.r2d = ReadInt("r2d", 1);
  p.calc.ava = ReadDouble("ava", "1.0");
  p.calc.KiKouYou = ReadInt("KiKouYou", 1);
  // The option words keep their low 16 bits.
  p.calc.op0 = static_cast<int16_t>(static_cast<uint16_t>(ReadInt("op0", 17) & 0xFFFF));
  // A profile value of 40000 becomes -25536 here, with the same 16 bits. Saved as -25536 and
  // masked at the next load, it gives -25536 again.
  p.calc.op1 = static_cast<int16_t>(static_cast<uint16_t>(ReadInt("op1", 0) & 0xFFFF));
  p.calc.va0 = ReadDouble("va0", "0.0");
  p.calc.va1 = ReadDouble("va1", "0.0");
  for (int n = 0; n < 30; ++n) p.Eps(n) = ReadDouble(EpsKey(n).c_str(), kEpsDefaults[n]);
  p.Triage = ReadInt("Triage", 1);
  p.Soudure = ReadInt("Soudure", 0);
  p.Acc = ReadDouble("Acc", "1.0");
  p.EXTENDED = ReadInt("EXTENDED", 0);
  p.MulGameAutoEba = ReadDouble("MulGameAutoEba", "0.5");
  p.MulGameAutoFin = ReadDouble("MulGameAutoFin", "0.2");
  p.MulPasseWithKik = ReadDouble("MulPasseWithKik", "0.98");
  p.MulPasseNoKik = ReadDouble("MulPasseNoKik", "0.5");
  p.KxMessage = ReadInt("KxMessage", 0);
  p.FullMenu = ReadInt("FullMenu", 0);
  kx_set_logging(p.KxMessage != 0 ? 1 : 0);
  // Must stay last: the hand-over reads the block, so a value loaded after it would not reach the
  // plug-in.
  HandOverComputationParameters();
}

void SaveComputationParameters() {
  const P& p = GetComputationParameters();
  for (const CalcDouble& d : kCalcLeading) WriteDouble(d.key, p.calc.*d.member);
  WriteInt("cur", p.calc.cur);
  WriteInt("tap", p.calc.tap);
  WriteInt("r2d", p.calc.r2d);
  WriteDouble("ava", p.calc.ava);
  WriteInt("op0", p.calc.op0);  // sign-extended from 16 bits
  WriteInt("op1", p.calc.op1);
  WriteDouble("va0", p.calc.va0);
  WriteDouble("va1", p.calc.va1);
  WriteInt("KiKouYou", p.calc.KiKouYou);
  for (int n = 0; n < 30; ++n) WriteDouble(EpsKey(n).c_str(), p.Eps(n));
  WriteInt("Triage", p.Triage);
  WriteInt("Soudure", p.Soudure);
  WriteDouble("Acc", p.Acc);
}

void HandOverComputationParameters() {
  P& p = GetComputationParameters();
  PATHRAKxInitEpsilon(&p.eps, p.Acc);
  PATHRAKxInitCalcPar(&p.calc, p.Acc);
  PATHRAKxInitTypeTriage(p.Triage);
  PATHRAKxInitTypeSoudure(p.Soudure);
  // The order of the arguments is not that of the struct: with the defaults the call passes 0.98,
  // 0.2 and 0.5.
  PATHRAKxInitParamGamme(p.PassMultiplier(), p.MulGameAutoFin, p.MulGameAutoEba);
}
