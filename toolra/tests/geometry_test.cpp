/*
 * Compares the tool geometry functions (height, depth at a radius, radius at a depth, pass width)
 * and the recalculated machining values with numbers derived from closed formulas. The tests work
 * on records built in memory, mostly through one helper that starts from the default record and
 * overrides the shape fields. Angles are in radians. Exact comparison is used where the result
 * must be the very same double, and a tolerance where the order of operations may differ. One test
 * swaps the process-wide Qt message handler to collect warnings in a shared list, and has to put
 * it back.
 */
#include "toolratest.h"

#include <QtCore/QtGlobal>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// OutilInit runs first so that the fields not passed here, such as feeds and the point table, hold
// defaults instead of stack garbage.
TOutil Tool(int shape, double D, double A, double T, double R) {
  TOutil t;
  OutilInit(&t);
  t.Type = shape;
  t.Diametre = D;
  t.Angle = A;
  t.Troncature = T;
  t.RayonConge = R;
  return t;
}

TEST(Geometry, DefaultTool) {
  TOutil t;
  OutilInit(&t);
  EXPECT_EQ(t.Index, 0);
  EXPECT_EQ(t.AvanceParDent, 0.0001);
  EXPECT_EQ(t.Angle, 0.3490658503988659);
  // Half diameter less half tip width, over the tangent of the angle: 0.00185 / tan(0.349) =
  // 0.0050828.
  EXPECT_DOUBLE_EQ(OutilGetH(&t), (0.002 - 0.00015) / std::tan(0.3490658503988659));
  EXPECT_NEAR(OutilGetH(&t), 0.0050828, 1e-7);
  EXPECT_EQ(OutilGetEpPasseStd(&t), 0.0003);
  EXPECT_EQ(OutilGetR(&t, 0), 0.00015);
  // The half diameter itself already counts as unreachable. The next radius, 0.0001, lies inside
  // the flat tip of radius 0.00015, so its depth is 0.
  EXPECT_EQ(OutilGetZ(&t, 0.002), ToolUnreachable);
  EXPECT_EQ(OutilGetZ(&t, 0.0001), 0.0);
}

TEST(Geometry, Bowl) {
  TOutil t = Tool(BdO_Bol, 0.006, 0, 0, 0.003);
  EXPECT_EQ(OutilGetR(&t, 0.003), 0.003);
  // Sphere section sqrt((D - z) * z): with D = 0.006 and z = 0.001 this is sqrt(0.005 * 0.001),
  // about 0.002236.
  EXPECT_EQ(OutilGetR(&t, 0.001), std::sqrt(0.005 * 0.001));
  EXPECT_EQ(OutilGetZ(&t, 0.003), ToolUnreachable);
  EXPECT_EQ(OutilGetH(&t), 0.006);
}

TEST(Geometry, CylinderLaserAndNegativeArguments) {
  TOutil c = Tool(BdO_Cylindrique, 0.004, 0, 0.004, 0);
  EXPECT_EQ(OutilGetZ(&c, 0.001), 0.0);
  EXPECT_EQ(OutilGetZ(&c, 0.002), ToolUnreachable);
  EXPECT_EQ(OutilGetH(&c), 0.008);
  // These two shapes have no profile, so the answers are 0 although a diameter, angle, tip and
  // corner radius are all given.
  for (int shape : {BdO_Laser, BdO_Cutter}) {
    TOutil t = Tool(shape, 0.004, 0.3, 0.001, 0.001);
    EXPECT_EQ(OutilGetH(&t), 0.0);
    EXPECT_EQ(OutilGetZ(&t, 0.001), 0.0);
    EXPECT_EQ(OutilGetR(&t, 0.001), 0.0);
  }
  for (int shape = 0; shape < kToolShapeCount; ++shape) {
    TOutil t = Tool(shape, 0.004, 0.3, 0.001, 0.001);
    EXPECT_EQ(OutilGetR(&t, -0.001), 0.0) << shape;
    EXPECT_EQ(OutilGetZ(&t, 0), 0.0) << shape;
  }
}

TEST(Geometry, ToricAndToriconical) {
  // The flat part reaches D/2 - R = 0.001. Radius 0.002 is therefore 0.001 into the corner, at
  // depth 0.002 - sqrt(0.002² - 0.001²), about 0.000268.
  TOutil t = Tool(BdO_Torique, 0.006, 0, 0.002, 0.002);
  EXPECT_EQ(OutilGetZ(&t, 0.0005), 0.0);
  EXPECT_DOUBLE_EQ(OutilGetZ(&t, 0.002), 0.002 - std::sqrt(0.002 * 0.002 - 0.001 * 0.001));
  EXPECT_DOUBLE_EQ(OutilGetR(&t, 0.001), 0.001 + std::sqrt(0.003 * 0.001));
  TOutil k = Tool(BdO_ToriConique, 0.006, 0.5, 0.001, 0.0005);
  // Depth at which the corner arc passes into the cone, about 0.00026; half of it is surely still
  // on the arc. The matching radius is xt, about 0.00094.
  double h0 = (1 - std::sin(0.5)) * 0.0005;
  EXPECT_DOUBLE_EQ(OutilGetR(&k, h0 / 2), std::sqrt((0.001 - h0 / 2) * h0 / 2) + 0.0005);
  // Far above the cone the radius stops at the half diameter, 0.003.
  EXPECT_EQ(OutilGetR(&k, 1.0), 0.003);
  EXPECT_EQ(OutilGetZ(&k, 0.003), ToolUnreachable);
  // Continuous where the corner meets the cone.
  double xt = std::cos(0.5) * 0.0005 + 0.0005;
  // The cone's slope here is 1 / tan(0.5), about 1.83, so a step of 1e-12 moves the depth by some
  // 2e-12. Only a real jump between the two formulas exceeds 1e-9.
  EXPECT_NEAR(OutilGetZ(&k, xt - 1e-12), OutilGetZ(&k, xt), 1e-9);
}

// The warnings the formulas log, collected while a test runs.
std::vector<std::string> g_warnings;
// Qt takes a plain function pointer, which cannot carry captured state, hence the global list.
// Messages of other types are dropped while this handler is installed.
void CollectWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg) g_warnings.push_back(text.toStdString());
}

TEST(Geometry, StoredAnglesOutsideTheOpenRangeGiveFlatBottomValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const double pi = 3.141592653589793;
  struct Case {
    const char* what;
    double angle;
    bool flatBottom;  // measured as the flat-bottom counterpart, with a warning
  };
  // The accepted range is open, 0 to pi. An angle of 180.0 is out because it is read as radians,
  // while 5e-324, the smallest positive double, is in and must still give finite results.
  const Case cases[] = {
      {"zero", 0.0, true},          {"negative zero", -0.0, true}, {"negative", -0.3, true},
      {"180 degrees", pi, true},    {"180 as a number", 180.0, true}, {"huge", 1e300, true},
      {"NaN", nan, true},           {"infinite", inf, true},         {"denormal", 5e-324, false},
      {"just below 90", 1.5707963, false}, {"right angle", pi / 2, false}, {"obtuse", 2.5, false},
  };
  // The checks below are EXPECT, not ASSERT: a failure does not leave the function, so the
  // previous handler is restored at the end.
  QtMessageHandler previous = qInstallMessageHandler(CollectWarning);
  for (const Case& c : cases) {
    // A cone, a cone with a corner radius, and one whose tip is as wide as the cone (0 / tan(0)).
    const TOutil tools[] = {Tool(BdO_Conique, 0.004, c.angle, 0.0003, 0), Tool(BdO_Conique, 0.004, c.angle, 0.004, 0),
                            Tool(BdO_ToriConique, 0.006, c.angle, 0.001, 0.0005)};
    for (const TOutil& t : tools) {
      g_warnings.clear();
      const std::string where = std::string(c.what) + " shape " + std::to_string(t.Type);
      std::vector<double> values = {OutilGetH(&t), OutilGetEpPasseStd(&t)};
      for (double x : {0.0, 0.0001, 0.0005, 0.001, 0.002, 0.003, 0.01}) values.push_back(OutilGetZ(&t, x));
      for (double x : {0.0, 0.0001, 0.0005, 0.001, 0.005, 1.0}) values.push_back(OutilGetR(&t, x));
      // The recalculation writes into its argument, so it gets a copy and the checks below still
      // see the tool as built.
      TOutil recalculated = t;
      OutilRecalValUsinage(&recalculated);
      values.push_back(recalculated.ProfondeurPasse);
      for (double v : values) EXPECT_TRUE(std::isfinite(v)) << where << ": " << v;
      EXPECT_EQ(!g_warnings.empty(), c.flatBottom) << where;
      if (!c.flatBottom) continue;
      // The flat-bottom counterpart: a cylinder of the diameter, a toric tool of the corner radius.
      const int flat = t.Type == BdO_Conique ? BdO_Cylindrique : BdO_Torique;
      const TOutil twin = Tool(flat, t.Diametre, 0.0, t.Troncature, t.RayonConge);
      EXPECT_EQ(OutilGetH(&t), OutilGetH(&twin)) << where;
      EXPECT_EQ(OutilGetZ(&t, 0.001), OutilGetZ(&twin, 0.001)) << where;
      EXPECT_EQ(OutilGetR(&t, 0.0002), OutilGetR(&twin, 0.0002)) << where;
      EXPECT_NE(g_warnings.front().find("flat-bottom"), std::string::npos) << g_warnings.front();
    }
  }
  // One warning for a record met again and again, not one per call.
  const TOutil old = Tool(BdO_Conique, 0.004, 0.0, 0.004, 0), other = Tool(BdO_ToriConique, 0.004, -1, 0, 0.001);
  // The loop's zero case already measured a record equal to old. Measuring a different tool in
  // between makes old count as newly met, so exactly one warning is due.
  OutilGetH(&other);
  g_warnings.clear();
  for (int i = 0; i < 100; ++i) OutilGetZ(&old, 0.001);
  EXPECT_EQ(g_warnings.size(), 1u);
  EXPECT_EQ(OutilGetH(&old), 0.008);
  // Lengths that are not numbers never come out as results either.
  TOutil broken = Tool(BdO_Conique, nan, 0.3, inf, 0);
  EXPECT_TRUE(std::isfinite(OutilGetH(&broken)));
  EXPECT_TRUE(std::isfinite(OutilGetZ(&broken, 0.001)));
  EXPECT_TRUE(std::isfinite(OutilGetR(&broken, 0.001)));
  EXPECT_TRUE(std::isfinite(OutilGetEpPasseStd(&broken)));
  // With a tip of 0, the NaN diameter is the one bad length left for the pass width.
  broken.Troncature = 0;
  EXPECT_TRUE(std::isfinite(OutilGetEpPasseStd(&broken)));
  qInstallMessageHandler(previous);
}

TEST(Geometry, DiscretisedShape) {
  TOutil t = Tool(BdO_Discretise, 0, 0, 0, 0);
  t.NbValEchelle = 3;
  t.Echelle[0] = {0, 0};
  t.Echelle[1] = {0.001, 0.001};
  t.Echelle[2] = {0.002, 0.001};
  // Halfway between the points (0, 0) and (0.001, 0.001) the radius is interpolated to 0.0005.
  // Past the last point, at 0.003, it stays at 0.001.
  EXPECT_EQ(OutilGetR(&t, 0.0005), 0.0005);
  EXPECT_EQ(OutilGetR(&t, 0.003), 0.001);
  EXPECT_EQ(OutilGetR(&t, 0.0), 0.001);
  EXPECT_EQ(OutilGetH(&t), 0.002);
  t.NbValEchelle = 1000;  // a count the table cannot hold is read as its 20 points
  EXPECT_EQ(OutilGetH(&t), 0.002);
  // A negative count is read as an empty table.
  t.NbValEchelle = -3;
  EXPECT_EQ(OutilGetR(&t, 0.001), 0.0);
}

TEST(Geometry, StandardPassWidth) {
  TOutil wide = Tool(BdO_Bol, 0.006, 0, 0, 0.004);  // Rc > D/2
  // The corner radius 0.004 exceeds the half diameter, so the width is held at 0.003.
  EXPECT_EQ(OutilGetEpPasseStd(&wide), 0.003);
  TOutil b = Tool(BdO_Bol, 0.006, 0, 0, 0.003);
  // The sphere section again, at depth 0.00003: sqrt(0.00597 * 0.00003), about 0.000423.
  EXPECT_DOUBLE_EQ(OutilGetEpPasseStd(&b), std::sqrt((0.006 - 0.00003) * 0.00003));
}

TEST(Geometry, MachiningValuesFollowTheNominalFeed) {
  TOutil t;
  OutilInit(&t);
  t.FNominal = 0.02;
  t.Diametre = 0.005;
  // Non-default table entries, to show that the recalculation resets the tables: the 7 becomes 1
  // and the 3.0 becomes 0.
  t.TableLUsi[4] = 3.0;
  t.TableNumero[2] = 7;
  OutilRecalValUsinage(&t);
  // From a nominal 0.02, FRapide is five times as much, FDes and FPlg are half, and FMin is the
  // same.
  EXPECT_DOUBLE_EQ(t.FRapide, 0.1);
  EXPECT_EQ(t.FDes, 0.01);
  EXPECT_EQ(t.FPlg, 0.01);
  EXPECT_EQ(t.FMin, 0.02);
  EXPECT_EQ(t.ProfondeurMax, 1.0);
  EXPECT_EQ(t.EpaisseurPasseMin, 0.00001);
  EXPECT_EQ(t.ProfondeurPasse, OutilGetH(&t));
  EXPECT_EQ(t.Diametre, 0.005);
  EXPECT_EQ(t.TableNumero[2], 1);
  EXPECT_EQ(t.TableLUsi[4], 0.0);
  EXPECT_EQ(t.TableLMax[0], 1e11);
}

}  // namespace
