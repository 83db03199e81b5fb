// The computation parameters: defaults, the profile round trip, damaged values and the hand-over
// to the CAM plug-in.
#include <cmath>

#include "options_testsupport.h"
#include "shell/calcparam.h"

namespace {

using optionstest::OptionsTest;
constexpr const char kSection[] = "PATHRA98_Parametre_Calcul";

class CalcParams : public OptionsTest {};

TEST_F(CalcParams, AnEmptyProfileLoadsTheDefaultsAndHandsAllOfThemOver) {
  LoadComputationParameters();
  const ComputationParameters& p = GetComputationParameters();
  EXPECT_EQ(p.calc.pps, 0.1);
  EXPECT_EQ(p.calc.fld, 0.05);
  EXPECT_EQ(p.calc.atir, 2.3561945);
  EXPECT_EQ(p.calc.tapmin, 0.392699);
  EXPECT_EQ(p.calc.tapmax, 2.748893);
  EXPECT_EQ(p.calc.CosTapMin, -0.92387953);
  EXPECT_EQ(p.calc.CosTapMax, 0.92387953);
  EXPECT_EQ(p.calc.r2d, 1);
  EXPECT_EQ(p.calc.op0, 17);
  EXPECT_EQ(p.calc.KiKouYou, 1);
  EXPECT_EQ(p.Eps(0), 1e-10);
  EXPECT_EQ(p.Eps(21), 6.265732014);
  EXPECT_EQ(p.Eps(28), 0.0002);
  EXPECT_EQ(p.Eps(29), 0.0);

  // Each of the five hand-overs reached the plug-in (the pass multiplier is the one for KiKouYou,
  // on by default); with the accuracy factor 1 nothing is scaled.
  ExpectDefaultsHandedOver();
  EXPECT_EQ(g_kxEps.Eps11, 0.001);
  EXPECT_EQ(g_kxEps.Eps21, 6.265732014);
  EXPECT_EQ(g_kxEps.Eps28, 0.0002);
  EXPECT_EQ(g_kxCalc.fld, 0.05);
  EXPECT_EQ(g_kxCalc.atir, 2.3561945);
  EXPECT_EQ(g_kxCalc.KiKouYou, 1);
  // Loading writes nothing.
  EXPECT_EQ(Get(kSection, "pps"), "<none>");
}

TEST_F(CalcParams, ThePassMultiplierFollowsKiKouYou) {
  Put(kSection, "KiKouYou", "0");
  Put(kSection, "MulPasseNoKik", "0.4");
  LoadComputationParameters();
  EXPECT_EQ(PluginSequence().pass, 0.4);
  Put(kSection, "KiKouYou", "1");
  Put(kSection, "MulPasseWithKik", "0.9");
  LoadComputationParameters();
  EXPECT_EQ(PluginSequence().pass, 0.9);
}

TEST_F(CalcParams, SavedValuesReadBackAndTheHandPlacedKeysAreNeverWritten) {
  LoadComputationParameters();
  ComputationParameters& p = GetComputationParameters();
  p.calc.pps = 0.25;
  p.calc.z3c = -1.5;
  p.calc.op0 = -1;  // 65535 on the page
  p.calc.op1 = 1234;
  p.calc.tap = 1;
  p.calc.va1 = 3.125;
  for (int n = 0; n < 30; ++n) p.Eps(n) = 0.5 + n;
  p.Triage = 3;
  p.Soudure = 1;
  p.Acc = 2.5;
  SaveComputationParameters();
  EXPECT_EQ(Get(kSection, "op0"), "-1");
  EXPECT_EQ(Get(kSection, "pps"), "0.25");
  EXPECT_EQ(Get(kSection, "Eps3"), "3.5");
  for (const char* key : {"EXTENDED", "MulGameAutoEba", "MulGameAutoFin", "MulPasseWithKik", "MulPasseNoKik",
                          "KxMessage", "FullMenu"})
    EXPECT_EQ(Get(kSection, key), "<none>") << key;

  const ComputationParameters saved = p;
  p = DefaultComputationParameters();
  ResetEngine();
  LoadComputationParameters();
  EXPECT_EQ(p.calc.pps, saved.calc.pps);
  EXPECT_EQ(p.calc.z3c, saved.calc.z3c);
  EXPECT_EQ(p.calc.op0, -1);
  EXPECT_EQ(p.calc.op1, 1234);
  EXPECT_EQ(p.calc.tap, 1);
  EXPECT_EQ(p.calc.va1, 3.125);
  for (int n = 0; n < 30; ++n) EXPECT_EQ(p.Eps(n), 0.5 + n) << n;
  EXPECT_EQ(p.Triage, 3);
  EXPECT_EQ(p.Soudure, 1);
  EXPECT_EQ(p.Acc, 2.5);

  // What the load handed over, as the kernel keeps it: the lengths scaled by the accuracy factor
  // (the tolerances divided but Eps11 multiplied), the rest as given.
  EXPECT_DOUBLE_EQ(g_kxEps.Eps3, 3.5 / 2.5);
  EXPECT_DOUBLE_EQ(g_kxEps.Eps28, 28.5 / 2.5);
  EXPECT_DOUBLE_EQ(g_kxEps.Eps11, 11.5 * 2.5);
  EXPECT_EQ(g_kxEps.Eps2, 2.5);
  EXPECT_EQ(g_kxEps.Eps21, 21.5);
  EXPECT_DOUBLE_EQ(g_kxCalc.pps, 0.25 / 2.5);
  EXPECT_DOUBLE_EQ(g_kxCalc.fld, 0.05 / 2.5);
  EXPECT_EQ(g_kxCalc.z3c, -1.5);
  EXPECT_EQ(g_kxCalc.op0, -1);
  EXPECT_EQ(g_kxCalc.op1, 1234);
  EXPECT_EQ(g_kxCalc.tap, 1);
  EXPECT_EQ(g_kxCalc.va1, 3.125);
  EXPECT_EQ(kx_get_sort_type(), 3);
  EXPECT_EQ(kx_get_weld_type(), 1);
}

TEST_F(CalcParams, DamagedValuesGiveCleanNumbers) {
  struct Case {
    const char* key;
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"pps", "abc", 0.0},          // no number: 0
      {"fld", "0.07mm", 0.07},      // the number at the start
      {"atir", "nan", 2.3561945},   // not finite: the default
      {"Acc", "inf", 1.0},
      {"Eps4", "1e999", 0.001745},
      {"va0", "-inf", 0.0},
  };
  for (const Case& c : cases) Put(kSection, c.key, c.text);
  Put(kSection, "op0", "70000");  // keeps its low 16 bits
  Put(kSection, "Triage", "x");
  LoadComputationParameters();
  const ComputationParameters& p = GetComputationParameters();
  EXPECT_EQ(p.calc.pps, 0.0);
  EXPECT_EQ(p.calc.fld, 0.07);
  EXPECT_EQ(p.calc.atir, 2.3561945);
  EXPECT_EQ(p.Acc, 1.0);
  EXPECT_EQ(p.Eps(4), 0.001745);
  EXPECT_EQ(p.calc.va0, 0.0);
  EXPECT_EQ(p.calc.op0, 70000 & 0xFFFF);
  EXPECT_EQ(p.Triage, 0);
  for (int n = 0; n < 30; ++n) EXPECT_TRUE(std::isfinite(p.Eps(n))) << n;
}

TEST_F(CalcParams, KxMessageSwitchesTheKernelLog) {
  Put(kSection, "KxMessage", "1");
  LoadComputationParameters();
  EXPECT_EQ(kx_set_logging(0), 1);
  Put(kSection, "KxMessage", "0");
  kx_set_logging(1);
  LoadComputationParameters();
  EXPECT_EQ(kx_set_logging(0), 0);
}

}  // namespace
