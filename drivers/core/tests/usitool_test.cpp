// Tools: turret slots, length correction, spindle speed, feeds and their limits, tool values.
#include <cmath>

#include "coretestsupport.h"
#include "toolra.h"

using namespace coretest;

namespace {

// Each row is run against ToolTurretSlot, whose slot index is its result and whose other values
// come back through pointers. The last two rows expect -1 for two separate reasons: slots that
// hold tools with no life left, and slots that hold no tool.
TEST(Tools, TurretSlots) {
  struct Case {
    TOutil tool;
    int freeSlot, slot, number, corrector;
  };
  TOutil worn = TurretTool({5, -1, 9}, 1, 0.5);
  worn.TableLUsi[0] = 1;  // slot 0 used up
  const Case cases[] = {
      {TurretTool({5, 6, 9}, 1, 0), 0, 0, 5, 5},
      {worn, 0, 0, 5, 5},   // without free-slot mode the first slot, worn or not
      {worn, 1, 2, 9, 7},   // the next slot with a tool and life left; its own corrector
      {TurretTool({5, 6}, 1, 1), 1, -1, 0, 0},
      {TurretTool({-1, -1}, 1, 0), 1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    int number = 0, corrector = 0;
    double life = 0, used = 0, remaining = 0;
    // With free-slot mode 1 the worn tool skips slot 0 (used up) and slot 1 (number -1) and lands
    // on slot 2. Number 9 and corrector 7 differ there, so swapping the two outputs would show.
    EXPECT_EQ(ToolTurretSlot(&c.tool, c.freeSlot, &number, &corrector, &life, &used, &remaining), c.slot);
    // The zeros in the -1 rows are fillers: number and corrector are compared only when a slot is
    // expected.
    if (c.slot >= 0) {
      EXPECT_EQ(number, c.number);
      EXPECT_EQ(corrector, c.corrector);
      EXPECT_EQ(remaining, life - used);
    }
  }
}

TEST(Tools, LengthCorrectionUpToToolNumber32) {
  struct Case {
    int number;
    double lz;
    int on;
  };
  // ToolLz has 33 entries, so 32 and 0 are its two ends, while 33 and -2 fall just outside and
  // must leave the levels alone.
  for (const Case& c : {Case{32, 0.005, 1}, Case{33, 0, 0}, Case{0, 0.001, 1}, Case{-2, 0, 0}}) {
    Settings s("");
    ASSERT_EQ(UsiPrepare(s.get()), 1);
    s->ToolLz[0] = 0.001;
    s->ToolLz[32] = 0.005;
    s->tool = TurretTool({c.number}, 1, 0);
    // Taken after UsiPrepare and before the tool set-up, because the correction is added to these
    // prepared levels.
    const double zp = s->ZP, zd = s->ZD, up = s->endPos[2];
    ASSERT_EQ(UsiSetupTool(s.get()), 1);
    EXPECT_EQ(s->lzOn, c.on) << c.number;
    EXPECT_DOUBLE_EQ(s->ZP, zp + c.lz) << c.number;
    EXPECT_DOUBLE_EQ(s->ZD, zd + c.lz);
    EXPECT_DOUBLE_EQ(s->endPos[2], up + c.lz);
    UsiClosePcr(s.get());
    EXPECT_DOUBLE_EQ(s->ZP, zp) << "closing the toolpath takes the correction off";
    EXPECT_EQ(s->lzOn, 0);
  }
}

TEST(Tools, SpindleAndFeeds) {
  TOutil t = TurretTool({1}, 1, 0);
  t.Type = BdO_Cylindrique;
  t.Diametre = 0.002;
  t.SNominal = 12000;
  t.SMin = 5000;
  t.SMax = 20000;
  t.VitesseCoupe = 100;
  t.AvanceParDent = 0.00005;
  t.NombreDents = 2;
  t.FNominal = 0.3;
  t.FMin = 0.1;
  t.FMax = 0.8;
  t.FDes = 0.2;
  t.FPlg = 0.1;
  t.FRapide = 9;
  EXPECT_NEAR(ToolMeanDiameter(&t, 0, 0.001), 0.002, 1e-12);
  // The switches are process-wide, so the test sets them itself and puts them back to 0 before its
  // second half.
  SetCalcSwitches(0, 0);
  EXPECT_EQ(ToolSpindleSpeed(&t, 0, 0.001), 12000);
  double work, ramp, plunge, rapid;
  ToolFeeds(&t, 10000, &work, &ramp, &plunge, &rapid);
  EXPECT_EQ(work, 0.3);
  EXPECT_EQ(ramp, 0.2);
  EXPECT_EQ(plunge, 0.1);
  EXPECT_EQ(rapid, 9);
  SetCalcSwitches(1, 1);
  // This comes to about 15915, inside the tool's 5000 to 20000, so the limits don't touch it.
  EXPECT_NEAR(ToolSpindleSpeed(&t, 0, 0.001), 100 / (M_PI * 0.002), 1e-6);
  t.VitesseCoupe = 1000;
  EXPECT_EQ(ToolSpindleSpeed(&t, 0, 0.001), 20000) << "held to the tool's highest speed";
  ToolFeeds(&t, 10000, &work, &ramp, &plunge, &rapid);
  EXPECT_DOUBLE_EQ(work, 0.8) << "10000 x 0.00005 x 2 = 1, held to the tool's highest automatic feed";
  // With the ceiling at 2 the same product, 1, comes through unchanged.
  t.FMax = 2;
  ToolFeeds(&t, 10000, &work, &ramp, &plunge, &rapid);
  EXPECT_DOUBLE_EQ(work, 1);
  SetCalcSwitches(0, 0);

  Settings s("");
  ASSERT_EQ(UsiPrepare(s.get()), 1);
  s->feedWork = 9;
  s->feedRamp = 0.0001;
  s->feedPlunge = 7;
  s->feedRapid = 20;
  UsiClampFeeds(s.get());
  EXPECT_EQ(s->feedWork, 5);
  EXPECT_EQ(s->feedRamp, 0.001);
  EXPECT_EQ(s->feedPlunge, 5) << "the plunge limits took the work feed's (-1)";
  EXPECT_EQ(s->feedRapid, 10);
  EXPECT_EQ(s->feedRapidZ, 10);
  EXPECT_DOUBLE_EQ(s->feedWorkMac, 5 * 16.66666);
  // The speed goes in by pointer: the function writes the limited speed back and returns the
  // machine value, which has a lower ceiling here.
  double speed = 50000;
  EXPECT_EQ(UsiSpindleToMachine(s.get(), &speed, 0), 17000);
  EXPECT_EQ(speed, 18000);
}

TEST(Tools, ValuesForTheEngine) {
  TOutil t{};
  t.Type = 4;
  t.Diametre = 0.003175;
  t.Angle = M_PI / 6;
  t.Troncature = 0.0001;
  t.RayonConge = 0.0002;
  t.NbValEchelle = 2;
  t.Echelle[0] = {0.001, 0.0005};
  t.Echelle[1] = {0.002, 0.001};
  std::memset(t.Reference, 'R', sizeof t.Reference);  // no terminator in the record
  int shape;
  double d, a, w, r;
  // The record holds metres and radians; the results are in millimetres and degrees, so 0.003175
  // gives 3.175.
  ToolShapeInfo(&t, &shape, &d, &a, &w, &r);
  EXPECT_EQ(shape, 4);
  EXPECT_DOUBLE_EQ(d, 3.175);
  EXPECT_NEAR(a, 30, 1e-7);
  EXPECT_DOUBLE_EQ(w, 0.1);
  EXPECT_DOUBLE_EQ(r, 0.2);
  EXPECT_EQ(ToolProfileA(&t, 1), 0.002);
  EXPECT_EQ(ToolProfileB(&t, 1), 0.001);
  EXPECT_EQ(ToolProfileA(&t, 2), 0) << "beyond the profile's count";
  EXPECT_EQ(ToolProfileB(&t, -1), 0);
  // A count larger than the array must not open it further: index 20 is below 99 but past the last
  // point, 19.
  t.NbValEchelle = 99;
  EXPECT_EQ(ToolProfileA(&t, 20), 0) << "beyond the record's 20 points";
  char text[kToolTextSize];
  ToolReference(&t, text);
  EXPECT_EQ(std::string(text), std::string(63, 'R'));
}

}  // namespace
