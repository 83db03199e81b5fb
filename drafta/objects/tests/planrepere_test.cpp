// The guide container: snapping points and frames, box, stored form.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "objects/planrepere.h"
#include "objects/repere.h"
#include "tests/testsupport.h"

namespace {

// Lays guides into a container and checks what SnapPoint and SnapBox do to the points passed by
// reference, then the box and the stored form. Add makes each mark on the heap and hands it to
// AddChild; no test deletes one. Kinds 0, 1 and 2 fix y, x and z at value, while kind 3 is a
// sloped line through the anchor with value as its angle in radians. Expected coordinates follow
// by hand from those positions and the tolerance.
void Add(CPlanRepere& guides, int kind, double value, CVect3D anchor = CVect3D()) {
  auto* g = new CRepere;
  g->SetGuide(kind, value, anchor);
  guides.AddChild(g);
}

struct GuideDef {
  int kind;
  double value;
};

struct SnapCase {
  const char* what;
  std::vector<GuideDef> guides;
  CVect3D point;
  CVect3D expected;
};

TEST(GuideContainer, SnapPointToLines) {
  const double tol = 0.25;
  // First row: x 3.05 is 0.05 from 3 and y 1.9 is 0.1 from 2, both under 0.25, so both lines apply
  // and z 7 gives way to 0. A single vertical keeps z, as 6 shows in the next rows. In the strict
  // row 1.25 - 1.0 is exactly 0.25 in binary, so a "<=" test would move the point and fail.
  const SnapCase cases[] = {
      {"crossing of a horizontal and a vertical guide, z 0", {{0, 2}, {1, 3}}, {3.05, 1.9, 7}, {3, 2, 0}},
      // Two parallel lines in reach: the nearer one, whatever order the guides were laid in.
      {"nearer vertical second", {{1, 1.15}, {1, 1.02}}, {1.0, 5, 6}, {1.02, 5, 6}},
      {"nearer vertical first", {{1, 1.02}, {1, 1.15}}, {1.0, 5, 6}, {1.02, 5, 6}},
      {"horizontal, then two verticals", {{0, 2}, {1, 1.15}, {1, 1.02}}, {1.0, 2.1, 0}, {1.02, 2, 0}},
      {"vertical, then two horizontals", {{1, 1}, {0, 2.15}, {0, 2.02}}, {1.1, 2.0, 0}, {1, 2.02, 0}},
      {"depth plane alone moves nothing", {{2, 1}}, {0.5, 0.5, 1.05}, {0.5, 0.5, 1.05}},
      {"depth plane with a vertical", {{2, 1}, {1, 0.45}}, {0.5, 0.5, 1.05}, {0.45, 0.5, 1}},
      {"distance test is strict", {{1, 1.25}}, {1.0, 0, 0}, {1.0, 0, 0}},
      {"out of reach", {{1, 5}, {0, 5}}, {1, 2, 3}, {1, 2, 3}},
      {"no guide", {}, {1, 2, 3}, {1, 2, 3}},
  };
  for (const SnapCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new container per row, so that guides from one case cannot attract the point of the next.
    CPlanRepere guides;
    for (const GuideDef& g : c.guides) Add(guides, g.kind, g.value);
    CVect3D p = c.point;
    guides.SnapPoint(p, tol);
    EXPECT_NEAR(p.x, c.expected.x, 1e-15);
    EXPECT_NEAR(p.y, c.expected.y, 1e-15);
    EXPECT_EQ(p.z, c.expected.z);
  }
}

TEST(GuideContainer, InclinedGuideGivesThePerpendicularFoot) {
  CPlanRepere guides;
  Add(guides, kGuideInclined, std::numbers::pi / 4, CVect3D(0, 0, 0.3));
  // The foot on the line y = x is ((1.1 + 0.9) / 2, the same) = (1, 1). With the z gap of 0.05 the
  // distance is about 0.15, inside the 0.5 allowed.
  CVect3D p(1.1, 0.9, 0.35);  // the distance is taken in space
  guides.SnapPoint(p, 0.5);
  EXPECT_NEAR(p.x, 1.0, 1e-12);
  EXPECT_NEAR(p.y, 1.0, 1e-12);
  EXPECT_EQ(p.z, 0.3);  // z from the anchor
}

TEST(GuideContainer, InclinedAndVerticalMeetAtTheirCrossing) {
  CPlanRepere guides;
  Add(guides, kGuideInclined, std::numbers::pi / 4);
  Add(guides, kGuideVertical, 1.0);  // nearer than the inclined line: both are kept
  CVect3D p(1.01, 1.1, 0);
  guides.SnapPoint(p, 0.2);
  EXPECT_NEAR(p.x, 1.0, 1e-12);
  EXPECT_NEAR(p.y, 1.0, 1e-12);
}

TEST(GuideContainer, EmptyContainer) {
  CPlanRepere guides;
  CVect3D a(0, 0, 0), b(1, 1, 1);
  guides.SnapBox(a, b, 10);
  EXPECT_EQ(a, CVect3D(0, 0, 0));
  EXPECT_EQ(b, CVect3D(1, 1, 1));
  guides.SetFlags(1);
  guides.RefreshBox();
  CCube3D box, empty;
  empty.SetEmpty();
  EXPECT_EQ(guides.GetBox(box), empty);
}

TEST(GuideContainer, SnapBoxMovesTheFrameWhole) {
  CPlanRepere guides;
  Add(guides, kGuideVertical, -0.1);  // the left edge is 0.1 away
  Add(guides, kGuideVertical, 2.05);  // the right edge 0.05
  Add(guides, kGuideInclined, 0.3);
  // The right edge is nearer its guide, so +0.05 goes to both corners and the width stays 2. The
  // sloped guide has no say in a box, hence the unchanged y.
  CVect3D a(0, 0, 0), b(2, 1, 0);
  guides.SnapBox(a, b, 0.2);
  EXPECT_NEAR(b.x, 2.05, 1e-15);
  EXPECT_NEAR(a.x, 0.05, 1e-15);
  EXPECT_EQ(a.y, 0.0);
  EXPECT_EQ(b.y, 1.0);

  CPlanRepere other;
  Add(other, kGuideHorizontal, 1.1);
  Add(other, kGuideDepth, -0.05);
  // The top edge at y 1 is 0.1 below the guide, so both y values rise by 0.1. The depth plane
  // shifts z independently.
  CVect3D c(0, 0, 0), d(2, 1, 0);
  other.SnapBox(c, d, 0.2);
  EXPECT_NEAR(d.y, 1.1, 1e-15);
  EXPECT_NEAR(c.y, 0.1, 1e-15);
  EXPECT_EQ(c.z, -0.05);
  EXPECT_EQ(d.z, -0.05);
}

TEST(GuideContainer, BoxAndStoredForm) {
  CPlanRepere guides;
  Add(guides, kGuideVertical, 3);
  Add(guides, kGuideInclined, 0.5, CVect3D(1, 2, 0));
  guides.RefreshBox();
  CCube3D box;
  // The sloped guide adds nothing: had its anchor counted, the minimum x would be 1, not 3.
  EXPECT_EQ(guides.GetBox(box), CCube3D(3, -1e101, -1e101, 3, 1e101, 1e101));
  std::unique_ptr<CObject> loaded(LoadObject(StoreObject(&guides), RUNTIME_CLASS(CPlanRepere)));
  auto* l = static_cast<CPlanRepere*>(loaded.get());
  ASSERT_EQ(l->GetChildCount(), 2);
  int kind;
  double value;
  CVect3D anchor;
  static_cast<CRepere*>(l->GetChild(1))->GetGuide(kind, value, anchor);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(anchor, CVect3D(1, 2, 0));
  std::unique_ptr<CObDrafta> copy(guides.Clone());
  EXPECT_EQ(copy->GetChildCount(), 2);
  EXPECT_EQ(copy->GetFixedChildCount(), 0);
}

}  // namespace
