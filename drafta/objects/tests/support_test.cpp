// The material: defaults from the profile, dimensions and margins, boxes, stored form.
#include <gtest/gtest.h>

#include "objects/repere.h"
#include "objects/shellservices.h"
#include "objects/support.h"
#include "tests/testsupport.h"

namespace {

// Tests the material, a block whose faces and margins are guide marks held as twelve fixed
// children. Setters move those marks and getters work the dimensions and margins back out of them,
// so Mark lets a test look at the marks directly. Each test first creates a TestRoot, where the
// profile files live that the CSupport constructor reads and SaveDefaults writes. Lengths are in
// metres, and the thickness runs down from the surface: z 0 with 0.05 gives -0.05 to 0.
struct MarkState {
  int kind;
  double value;
};

// Fixed children are numbered from 1 to 12. GetFixedChild gives null past the end, and the result
// is used unchecked here, so the number must be in range.
MarkState Mark(CSupport& s, int number) {
  MarkState m;
  CVect3D anchor;
  static_cast<CRepere*>(s.GetFixedChild(number))->GetGuide(m.kind, m.value, anchor);
  return m;
}

double MarkValue(CSupport& s, int number) { return Mark(s, number).value; }
int MarkKind(CSupport& s, int number) { return Mark(s, number).kind; }

TEST(Material, DefaultsWithAnEmptyProfile) {
  TestRoot root;
  // Set before the object is made, because a new material takes its unit from the global one.
  SetGlobalUnit(2);
  CSupport s;
  EXPECT_EQ(s.GetUnit(), 2);
  CCube3D box;
  EXPECT_EQ(s.GetBox(box), CCube3D(0, 0, -0.05, 0.210, 0.297, 0));
  CCube3D work;
  s.GetWorkBox(work);
  // With no margins in the profile the working box equals the whole block.
  EXPECT_EQ(work, box);
  EXPECT_EQ(s.GetSurfaceZ(), 0.0);
  s.RefreshBox();
  EXPECT_EQ(*s.GetBoxPtr(), box);
  EXPECT_EQ(s.GetFixedChildCount(), 12);
  EXPECT_EQ(s.GetFixedChild(13), nullptr);
  EXPECT_EQ(MarkKind(s, CSupport::kBottomFace), kGuideDepth);
  EXPECT_EQ(MarkValue(s, CSupport::kBottomFace), -0.05);
  EXPECT_EQ(MarkValue(s, CSupport::kTopFace), 0.0);
  EXPECT_EQ(MarkKind(s, CSupport::kLeftMargin), kGuideVertical);
  EXPECT_EQ(MarkKind(s, CSupport::kTopMargin), kGuideHorizontal);
}

TEST(Material, DefaultsFromTheProfileSection) {
  TestRoot root;
  // Section and key names are matched without regard to case.
  root.writeFile("CONFIG/DRAFTA.INI",
                 "[SUPPORT]\r\nx=1\r\nY=2\r\nZ=0.5\r\nl=0.1\r\nH=0.2\r\nP=0.01\r\nMLmin=0.005\r\nMPmin=0.001\r\n");
  // Must come after the profile is written, since the defaults are read during construction.
  CSupport s;
  double x0, y0, z0, w, h, t;
  s.GetDimensions(&x0, &y0, &z0, &w, &h, &t);
  EXPECT_EQ(x0, 1.0);
  EXPECT_EQ(y0, 2.0);
  EXPECT_EQ(z0, 0.5);
  EXPECT_NEAR(w, 0.1, 1e-15);
  EXPECT_NEAR(h, 0.2, 1e-15);
  EXPECT_NEAR(t, 0.01, 1e-15);
  double left, right, upper, lower;
  s.GetMarginsX(&left, &right);
  EXPECT_NEAR(left, 0.005, 1e-15);
  // The section has no key for the right margin, so it falls back to 0.
  EXPECT_EQ(right, 0.0);
  s.GetMarginsZ(&upper, &lower);
  EXPECT_NEAR(upper, 0.001, 1e-15);
  // The surface lies below the top face by the upper margin: 0.5 - 0.001 = 0.499.
  EXPECT_NEAR(s.GetSurfaceZ(), 0.499, 1e-15);
}

TEST(Material, MarginsFollowTheEdgesTheyWereSetFrom) {
  TestRoot root;
  CSupport s;
  s.SetMarginsX(0.01, 0.02);
  EXPECT_EQ(MarkValue(s, CSupport::kLeftMargin), 0.01);
  // The margin is stored as a position, not a distance: 0.210 - 0.02 = 0.190.
  EXPECT_NEAR(MarkValue(s, CSupport::kRightMargin), 0.190, 1e-15);
  double left, right;
  s.GetMarginsX(&left, &right);
  EXPECT_EQ(left, 0.01);
  EXPECT_NEAR(right, 0.02, 1e-15);
  // A new width moves the edges and leaves the margin marks where they were.
  s.SetDimensions(0, 0, 0, 0.3, 0.297, 0.05);
  s.GetMarginsX(&left, &right);
  // The mark is still at 0.190 while the edge is now at 0.3, so the margin reads 0.3 - 0.190 =
  // 0.11.
  EXPECT_EQ(left, 0.01);
  EXPECT_NEAR(right, 0.11, 1e-15);

  s.SetMarginsY(0.03, 0.04);
  s.SetMarginsZ(0.001, 0.002);
  double bottom, top, upper, lower;
  s.GetMarginsY(&bottom, &top);
  s.GetMarginsZ(&upper, &lower);
  EXPECT_NEAR(bottom, 0.03, 1e-15);
  EXPECT_NEAR(top, 0.04, 1e-15);
  EXPECT_NEAR(upper, 0.001, 1e-15);
  EXPECT_NEAR(lower, 0.002, 1e-15);
  CCube3D work;
  s.GetWorkBox(work);
  EXPECT_NEAR(work.GetMin().x, 0.01, 1e-15);
  EXPECT_NEAR(work.GetMax().x, 0.3 - 0.11, 1e-15);
  EXPECT_NEAR(work.GetMin().z, -0.05 + 0.002, 1e-15);
  EXPECT_NEAR(work.GetMax().z, -0.001, 1e-15);
}

TEST(Material, ContainsBoxWithinATenthOfAMillimetre) {
  TestRoot root;
  CSupport s;
  struct Case {
    double over;
    int inside;
  };
  for (const Case& c : {Case{0.0, 1}, Case{0.00005, 1}, Case{0.0002, 0}}) {
    SCOPED_TRACE(c.over);
    // The box passes the right edge, 0.210, by the given amount. An excess of 0.05 mm is accepted
    // and 0.2 mm is not.
    const CCube3D box(0.01, 0.01, -0.01, 0.210 + c.over, 0.2, 0);
    EXPECT_EQ(s.ContainsBox(&box), c.inside);
  }
}

TEST(Material, StoredFormKeepsTheMarkOrderAndTakesTheCurrentUnit) {
  TestRoot root;
  SetGlobalUnit(1);
  CSupport s;
  s.RefreshBox();
  const Bytes stored = StoreInline(s);
  // Base part (60), empty list (2), twelve marks of 76 bytes, the closing int, the unit.
  ASSERT_EQ(stored.size(), 60u + 2u + 12u * 76u + 4u + 4u);
  // Past the base part and the empty list, 60 + 2. Mark 5 thus starts at 62 + 4 * 76 = 366, and
  // its value and kind follow its own 64 base bytes, at 430 to 441.
  const size_t firstMark = 62;
  // Fixed child 5 (bottom face, z -0.05) is stored before fixed child 6 (top face, z 0).
  EXPECT_EQ(Bytes(stored.begin() + firstMark + 4 * 76 + 64, stored.begin() + firstMark + 4 * 76 + 76),
            ByteWriter().f64(-0.05).i32(kGuideDepth).bytes());
  EXPECT_EQ(Bytes(stored.begin() + firstMark + 5 * 76 + 64, stored.begin() + firstMark + 5 * 76 + 76),
            ByteWriter().f64(0.0).i32(kGuideDepth).bytes());
  EXPECT_EQ(Tail(stored, stored.size() - 4), ByteWriter().i32(1).bytes());

  // Unit and dimensions are both changed before loading, to tell what comes from the bytes. The
  // block returns to its stored size, while the unit is the global 3 and not the stored 1.
  SetGlobalUnit(3);
  s.SetDimensions(5, 5, 5, 1, 1, 1);
  LoadInline(s, stored);
  EXPECT_EQ(s.GetUnit(), 3);
  CCube3D box;
  EXPECT_EQ(s.GetBox(box), CCube3D(0, 0, -0.05, 0.210, 0.297, 0));
  // Loaded marks must point back to the material that holds them.
  EXPECT_EQ(s.GetFixedChild(1)->GetParent(), &s);
}

TEST(Material, CopyHasItsOwnMarks) {
  TestRoot root;
  CSupport s;
  s.SetMarginsX(0.01, 0.01);
  std::unique_ptr<CObDrafta> copy(s.Clone());
  auto* c = static_cast<CSupport*>(copy.get());
  EXPECT_NE(c->GetFixedChild(1), s.GetFixedChild(1));
  EXPECT_EQ(c->GetFixedChild(1)->GetParent(), c);
  // Moves the edges of the original. If the marks were shared, the copy's left margin would read
  // 0.01 - 1 = -0.99.
  s.SetDimensions(1, 1, 1, 1, 1, 1);
  double left, right;
  c->GetMarginsX(&left, &right);
  EXPECT_EQ(left, 0.01);
}

TEST(Material, TranslateMovesTheMarksAndScaleDoesNot) {
  TestRoot root;
  CSupport s;
  s.Translate(1, 2, 3);
  s.Scale(10, CVect3D());
  CCube3D box;
  // The shift carries the bottom face from -0.05 to 2.95. The later scale by 10 leaves no trace.
  EXPECT_EQ(s.GetBox(box), CCube3D(1, 2, 2.95, 1.21, 2.297, 3));
}

TEST(Material, SetFixedChildAcceptsOnlyGuideMarks) {
  TestRoot root;
  CSupport s;
  CObDrafta* old = s.GetFixedChild(3);
  auto* mark = new CRepere;
  mark->SetGuide(kGuideVertical, -1, CVect3D());
  // A negative number in SetChild addresses a fixed child, so -3 is the mark GetFixedChild(3)
  // returns.
  s.SetChild(-3, mark);
  EXPECT_EQ(s.GetFixedChild(3), mark);
  EXPECT_EQ(mark->GetParent(), &s);
  delete old;  // the replaced mark is the caller's
  // Null is ignored, so a fixed place cannot be emptied this way.
  s.SetFixedChild(3, nullptr);
  EXPECT_EQ(s.GetFixedChild(3), mark);
  CObDraftaCtn* other = new CSupport;
  s.SetFlags(0);
  // A material is not a guide mark and is turned away: it gets no parent, the flag stays 0, and
  // the caller still has to delete it.
  s.SetChild(-4, other);
  EXPECT_EQ(other->GetParent(), nullptr);
  EXPECT_EQ(s.GetFlags(), 0);
  delete other;
}

TEST(Material, SaveDefaultsWritesTheProfile) {
  TestRoot root;
  CSupport s;
  s.SetDimensions(0.001, 0, 0, 0.5, 0.25, 0.02);
  s.SetMarginsX(0.01, 0);
  s.SetUnit(4);
  s.SaveDefaults();
  EXPECT_EQ(GetGlobalUnit(), 4);
  // The unit ends up in two files, under Unit here and under UniteeUsinage in the [UNITEE] section
  // of the other.
  EXPECT_NE(root.readFile("CONFIG/TARVEL.INI").find("Unit=4"), std::string::npos);
  const std::string ini = root.readFile("CONFIG/DRAFTA.INI");
  EXPECT_NE(ini.find("X=0.001"), std::string::npos) << ini;
  EXPECT_NE(ini.find("L=0.5"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[UNITEE]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("UniteeUsinage=4"), std::string::npos) << ini;
  // A second object reads the values back through the constructor. The exact comparisons hold
  // because the text form keeps these values without loss.
  CSupport again;
  double x0, y0, z0, w, h, t;
  again.GetDimensions(&x0, &y0, &z0, &w, &h, &t);
  EXPECT_EQ(x0, 0.001);
  EXPECT_EQ(w, 0.5);
  EXPECT_EQ(h, 0.25);
  EXPECT_EQ(t, 0.02);
  double left, right;
  again.GetMarginsX(&left, &right);
  EXPECT_NEAR(left, 0.01, 1e-15);
}

}  // namespace
