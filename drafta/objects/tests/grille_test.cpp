// The grid: profile defaults, snapping, steps, stored form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "objects/grille.h"
#include "tests/testsupport.h"

namespace {

// Exercises CGrille from profile to archive: a new grid takes origin, steps and switches from the
// profile, Snap moves a point to the nearest node axis by axis, and SaveDefaults writes the
// current settings back for later grids. Each test creates its TestRoot first, since the
// constructor reads the profile there. Unusable steps are treated differently by source: the
// setter refuses them, while the profile and the archive accept them and switch the grid off.
CVect3D Origin(const CGrille& g) {
  CVect3D p;
  g.GetOrigin(p.x, p.y, p.z);
  return p;
}

CVect3D Steps(const CGrille& g) {
  CVect3D s;
  g.GetSteps(s.x, s.y, s.z);
  return s;
}

TEST(Grid, DefaultsWithAnEmptyProfile) {
  TestRoot root;
  CGrille g;
  EXPECT_EQ(Origin(g), CVect3D(0, 0, 0));
  EXPECT_EQ(Steps(g), CVect3D(1, 1, 1));
  EXPECT_EQ(g.IsActive(), 0);
  EXPECT_EQ(g.IsVisible(), 0);
}

TEST(Grid, Snap) {
  TestRoot root;
  CGrille g;
  struct Case {
    double in, out;
  };
  // Halves round upwards, not away from zero: 2.5 gives 3 but -2.5 gives -2, as floor(v + 0.5)
  // does.
  for (const Case& c : {Case{2.5, 3}, Case{-2.5, -2}, Case{0.49, 0}, Case{0.51, 1}, Case{-0.51, -1}}) {
    SCOPED_TRACE(c.in);
    CVect3D p(c.in, c.in, c.in);
    g.Snap(p);
    EXPECT_EQ(p, CVect3D(c.out, c.out, c.out));
  }
  g.SetOrigin(0.25, 0, 0);
  ASSERT_EQ(g.SetSteps(0.5, 2, 1), 1);
  CVect3D p(1.0, 2.9, 0);
  g.Snap(p);
  // In x, (1.0 - 0.25) / 0.5 = 1.5 rounds to 2, giving 0.25 + 2 * 0.5 = 1.25. In y, 2.9 / 2 = 1.45
  // rounds to 1, giving 2.
  EXPECT_EQ(p, CVect3D(1.25, 2, 0));
}

TEST(Grid, StepsThatCannotSnapAreRefused) {
  TestRoot root;
  CGrille g;
  g.SetActive(1);
  // Cleared so that the later check shows a refused call does not mark the grid as changed.
  g.SetFlags(0);
  for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(g.SetSteps(1, bad, 1), 0);
    EXPECT_EQ(Steps(g), CVect3D(1, 1, 1));
  }
  EXPECT_EQ(g.GetFlags(), 0);
  CVect3D p(0.6, 0.6, 0.6);
  g.Snap(p);
  EXPECT_EQ(p, CVect3D(1, 1, 1));
}

TEST(Grid, ProfileSettingsAndSaveDefaults) {
  TestRoot root;
  root.writeFile("CONFIG/DRAFTA.INI", "[grille]\r\nPX=0.005\r\nActif=1.9\r\nVisible=1\r\nZ=-2\r\n");
  CGrille g;
  EXPECT_EQ(Steps(g), CVect3D(0.005, 1, 1));
  EXPECT_EQ(Origin(g), CVect3D(0, 0, -2));
  // The profile's 1.9 is cut to a whole 1, not rounded to 2.
  EXPECT_EQ(g.IsActive(), 1);
  EXPECT_EQ(g.IsVisible(), 1);

  g.SetOrigin(0.1, 0.2, 0.3);
  g.SetSteps(0.01, 0.02, 0.03);
  g.SetActive(0);
  g.SaveDefaults();
  const std::string ini = root.readFile("CONFIG/DRAFTA.INI");
  EXPECT_NE(ini.find("PY=0.02"), std::string::npos) << ini;
  // A fresh grid shows that the values went through the profile and not just the first object.
  CGrille again;
  EXPECT_EQ(Origin(again), CVect3D(0.1, 0.2, 0.3));
  EXPECT_EQ(Steps(again), CVect3D(0.01, 0.02, 0.03));
  EXPECT_EQ(again.IsActive(), 0);
  EXPECT_EQ(again.IsVisible(), 1);
}

TEST(Grid, AZeroStepInTheProfileSwitchesTheGridOff) {
  TestRoot root;
  root.writeFile("CONFIG/DRAFTA.INI", "[Grille]\r\nPY=0\r\nActif=1\r\nVisible=1\r\n");
  CGrille g;
  EXPECT_EQ(g.IsActive(), 0);
  EXPECT_EQ(g.IsVisible(), 0);
  CVect3D p(0.4, 0.4, 0.4);
  g.Snap(p);  // no division by zero: the axis is left alone
  // x and z still snap to 0 although the grid is inactive: Snap does not consult the switch, so
  // callers must.
  EXPECT_EQ(p, CVect3D(0, 0.4, 0));
}

TEST(Grid, TranslateMovesTheOriginAndScaleDoesNothing) {
  TestRoot root;
  CGrille g;
  g.Scale(3, CVect3D(1, 1, 1));
  EXPECT_EQ(g.GetFlags(), 0);
  g.Translate(1, 2, 3);
  EXPECT_EQ(g.GetFlags(), 1);
  EXPECT_EQ(Origin(g), CVect3D(1, 2, 3));
  EXPECT_EQ(Steps(g), CVect3D(1, 1, 1));
  g.RefreshBox();
  CCube3D box;
  // The grid has no real extent, so its box is practically unbounded and ignores the translation.
  EXPECT_EQ(g.GetBox(box), CCube3D(-1e101, -1e101, -1e101, 1e101, 1e101, 1e101));
}

TEST(Grid, StoredFormAndZeroStepOnLoad) {
  TestRoot root;
  CGrille g;
  g.SetOrigin(1, 2, 3);
  g.SetSteps(4, 5, 6);
  g.SetActive(1);
  g.SetVisible(1);
  const Bytes stored = StoreInline(g);
  // 64 bytes of base part, then 56 of its own: six doubles (48) and two ints (8).
  ASSERT_EQ(stored.size(), 64u + 56u);
  EXPECT_EQ(Tail(stored, 64), ByteWriter().f64(1).f64(2).f64(3).f64(4).f64(5).f64(6).i32(1).i32(1).bytes());
  CGrille loaded;
  LoadInline(loaded, stored);
  EXPECT_EQ(loaded.IsActive(), 1);
  EXPECT_EQ(Steps(loaded), CVect3D(4, 5, 6));

  for (double bad : {0.0, std::numeric_limits<double>::quiet_NaN()}) {
    // Keeps the base part intact and swaps only the grid's own fields, so the bad y step is the
    // sole difference.
    Bytes damaged = Bytes(stored.begin(), stored.begin() + 64);
    const Bytes tail = ByteWriter().f64(1).f64(2).f64(3).f64(4).f64(bad).f64(6).i32(1).i32(1).bytes();
    damaged.insert(damaged.end(), tail.begin(), tail.end());
    CGrille off;
    LoadInline(off, damaged);
    // The load succeeds, but both switches come back 0 although the data holds 1 for each.
    EXPECT_EQ(off.IsActive(), 0);
    EXPECT_EQ(off.IsVisible(), 0);
  }
  std::unique_ptr<CObDrafta> copy(loaded.Clone());
  EXPECT_EQ(static_cast<CGrille*>(copy.get())->IsVisible(), 1);
}

}  // namespace
