// The group: its transform record, how it hands its operations to each class of child, the
// point-list builders, its stored form and loads of damaged data.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "afx/carchive.h"
#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/contour_deform.h"
#include "curves/courbe.h"
#include "text/paragraphe.h"
#include "geomclasses/listpt3d.h"
#include "geomclasses/mat4x4.h"
#include "objects/braille.h"
#include "objects/cadran.h"
#include "objects/image.h"
#include "objects/marker.h"
#include "objects/matrix.h"
#include "objects/obbrep.h"
#include "objects/pcroutil.h"
#include "objects/surface.h"
#include "objects/tcolgr.h"
#include "geomclasses/bsplines.h"
#include "objects/trou.h"
#include "objects/zone.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"
#include "tests/testobjects.h"
#include "tests/testsupport.h"

namespace {

constexpr int kMarker = 0x01000010;

// The return value of GetTransform together with the values it writes through its reference
// parameters, so a test can read the whole record in one expression.
struct Record {
  int valid;
  double x, y, z, angle, scale;
};

Record RecordOf(const CZone& g) {
  // Zeroed first, so the fields have defined values even if GetTransform were to write none of
  // them.
  Record r{};
  r.valid = g.GetTransform(r.x, r.y, r.z, r.angle, r.scale);
  return r;
}

// Returns a new curve whose corners are (x0, y0) and (x0 + side, y0 + side). The tests hand it to
// a group and do not delete it themselves.
CCourbe* Square(double x0, double y0, double side) {
  auto* c = new CCourbe;
  c->AddRectangle(x0, y0, x0 + side, y0 + side, 0);
  return c;
}

// Needs a curve with at least one contour. For a Square this is the corner (x0, y0), which is why
// the tests can follow a single point through an operation.
CVect3D FirstPoint(CCourbe* c) {
  CVect3D p;
  c->GetContour(0)->GetControlPoint3D(0, p);
  return p;
}

CVect3D PositionOf(CMarker* m) {
  CVect3D p;
  m->GetPositionInto(p);
  return p;
}

// A small 8-bit picture.
Bytes Picture8() {
  ByteWriter w;
  // The 40-byte DIB header: 2 pixels wide, 1 high, one plane, 8 bits per pixel, no compression.
  // The 2 near its end is the number of palette entries and must match the two colours written
  // next.
  w.i32(40).i32(2).i32(1).u16(1).u16(8).i32(0).i32(0).i32(0).i32(0).i32(2).i32(0);
  w.i32(0).i32(0x00FFFFFF);  // palette: black, white
  w.i32(0x00000001);         // one row: 1, 0 (padded to 4 bytes)
  return w.bytes();
}

CImage* ImageAt(double x1, double y1, double x2, double y2) {
  auto* image = new CImage;
  const Bytes dib = Picture8();
  image->SetDIB(dib.data(), static_cast<int>(dib.size()), x1, y1, x2, y2, 0);
  return image;
}

class Group : public ::testing::Test {
 protected:
  // GoogleTest calls this before each test of the fixture, so the hooks are in place before a test
  // builds its first object.
  void SetUp() override { fake::InstallFakeHooks(); }
};

TEST_F(Group, RecordSumsTranslationsAndAnglesAndMultipliesScales) {
  // Both centres expect the same numbers: the record keeps the sums 1 + 1 = 2 and 2 + 2 = 4, the
  // angle and the factor, and the centre of a scale or rotation does not enter it.
  const CVect3D centres[] = {CVect3D(0, 0, 0), CVect3D(5, -3, 2)};
  for (const CVect3D& c : centres) {
    CZone g;
    g.AddChild(MarkerAt(1, 1, 0));
    Record r = RecordOf(g);
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.angle, 0);
    EXPECT_EQ(r.scale, 1);
    g.Translate(1, 2, 0);
    g.Translate(1, 2, 0);
    g.Scale(2, c);
    g.Rotate(0.5, c);
    r = RecordOf(g);
    EXPECT_EQ(r.valid, 1);
    EXPECT_DOUBLE_EQ(r.x, 2);
    EXPECT_DOUBLE_EQ(r.y, 4);
    EXPECT_DOUBLE_EQ(r.z, 0);
    EXPECT_DOUBLE_EQ(r.angle, 0.5);
    EXPECT_DOUBLE_EQ(r.scale, 2);
  }
}

// Each operation applied to an outer group holding an inner group (with a curve and a marker
// each): whether the record of each stays valid afterwards.
TEST_F(Group, WhichOperationsInvalidateTheRecord) {
  CCourbe bottom, top, left, right;
  // All four borders can be the same line, since only the record is checked after MapToEnvelope,
  // not the mapped shape.
  for (CCourbe* c : {&bottom, &top, &left, &right}) c->AddLine(0, 0, 1, 0, 0);
  // Left empty on purpose of the cases below: passing a container is enough to invalidate the
  // record, even when it holds nothing to project or drop onto.
  CZone surfaces;
  CMat4x4 shift;
  shift.SetTranslation(1, 0, 0);
  struct Case {
    const char* name;
    std::function<void(CZone&)> op;
    bool valid;
  };
  const Case cases[] = {
      {"ScaleAxes", [](CZone& g) { g.ScaleAxes(2, 1, 1, CVect3D()); }, false},
      {"Transform", [&](CZone& g) { g.Transform(shift); }, false},
      {"ReverseCurves", [](CZone& g) { g.ReverseCurves(); }, false},
      {"CurvesToCircles", [](CZone& g) { g.CurvesToCircles(); }, false},
      {"CurvesToEllipses", [](CZone& g) { g.CurvesToEllipses(); }, false},
      {"CurvesToRectangles", [](CZone& g) { g.CurvesToRectangles(); }, false},
      {"OffsetCurves", [](CZone& g) { g.OffsetCurves(0.1, 1); }, false},
      {"MapToEnvelope", [&](CZone& g) { g.MapToEnvelope(CCube3D(0, 0, 0, 1, 1, 0), &bottom, &top, &left, &right); },
       false},
      {"SubdivideCurves", [](CZone& g) { g.SubdivideCurves(0.01, 0.1); }, true},
      {"ProjectOnSurfaces without container", [](CZone& g) { g.ProjectOnSurfaces(nullptr, 0.1); }, true},
      {"ProjectOnSurfaces", [&](CZone& g) { g.ProjectOnSurfaces(&surfaces, 0.1); }, false},
      {"DropOnReliefs without container", [](CZone& g) { g.DropOnReliefs(nullptr, 0.1); }, true},
      {"DropOnReliefs", [&](CZone& g) { g.DropOnReliefs(&surfaces, 0.1); }, false},
      {"ToPointLists", [](CZone& g) { delete g.ToPointLists(0.01, 0.1); }, true},
      {"Rotate", [](CZone& g) { g.Rotate(0.25, CVect3D()); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh groups for each case, because a record invalidated by one operation would stay invalid
    // and hide the result of the next.
    CZone outer;
    auto* inner = new CZone;
    inner->AddChild(Square(0, 0, 1));
    inner->AddChild(MarkerAt(0.5, 0.5, 0));
    outer.AddChild(inner);
    outer.AddChild(Square(2, 0, 1));
    c.op(outer);
    EXPECT_EQ(RecordOf(outer).valid, c.valid ? 1 : 0);
    // For MapToEnvelope the expected value in the table speaks for the outer group alone; the
    // inner record is left unchecked.
    if (std::string(c.name) != "MapToEnvelope") {
      EXPECT_EQ(RecordOf(*inner).valid, c.valid ? 1 : 0);
    }
  }
  // The rotation adds its angle in every group it visits.
  CZone outer;
  auto* inner = new CZone;
  outer.AddChild(inner);
  // The inner group turns by 0.25 on its own and then by the 0.5 handed down from the outer group,
  // so its record must read 0.75 while the outer one holds 0.5.
  inner->Rotate(0.25, CVect3D());
  outer.Rotate(0.5, CVect3D());
  EXPECT_DOUBLE_EQ(RecordOf(*inner).angle, 0.75);
  // An invalid record comes back with a reset.
  outer.ScaleAxes(1, 2, 1, CVect3D());
  outer.ResetTransform(false);
  EXPECT_EQ(RecordOf(outer).valid, 1);
  EXPECT_EQ(RecordOf(outer).scale, 1);
}

// A group holding one child of every class the group names (and a Braille text it does not).
struct Menagerie {
  // Most children start at (1, 0, 0), so a quarter turn about the origin shows as y = 1 and a
  // doubled x axis as x = 2, while a child that was skipped keeps its old coordinates.
  Menagerie() {
    curve = Square(1, 0, 1);
    outline = new CPcrOutil;
    outline->AddRectangle(1, 0, 2, 1, 0);
    hole = new CTrou;
    hole->SetPosition(1, 0, 0);
    hole->SetRadius(0.5);
    marker = MarkerAt(1, 0, 0);
    // The corners (1, 1) and (3, 0) make the picture 2 wide and 1 high, hence the width of 4 once
    // x is doubled.
    image = ImageAt(1, 1, 3, 0);
    paragraph = TextParagraph("text");
    paragraph->SetPoint(CVect3D(1, 0, 0));
    relief = new CVbitmap;
    const float heights[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    // The last two arguments are the cell counts, and their product must match the height array: 2
    // x 2 = 4.
    relief->Set(1, 0, 1, 1, 2, 2, heights);
    surface = fake::SquareSurface();
    solid = fake::SquareSolid();
    dial = new CObCadran;
    table = new CObTColGR;
    TColGRParam grid;  // one cell framed by two column rules
    grid.mode = 1;
    grid.rowHeight = 1;
    grid.colWidths = {1};
    // One entry more than colWidths, a rule on either side of the single column. The colour test
    // depends on these rules, because it reads the colour back from the first curve of the table's
    // contents.
    grid.colRules = {1, 1};
    table->SetParam(grid);
    matrix = MarkerMatrix(2);
    braille = new CObBraille;
    braille->SetPosition(CVect3D(1, 0, 0));
    inner = new CZone;
    innerMarker = MarkerAt(1, 0, 0);
    inner->AddChild(innerMarker);
    // The element type is spelled out because the pointers are of different classes, and a bare
    // braced list could not deduce a common one.
    for (CObDrafta* c : std::initializer_list<CObDrafta*>{curve, outline, hole, marker, image, paragraph, relief, surface,
                                                          solid, dial, table, matrix, braille, inner})
      group.AddChild(c);
  }
  // The group owns the children added above. The pointers below only look into it and must not be
  // used once it is gone.
  CZone group;
  CCourbe* curve;
  CPcrOutil* outline;
  CTrou* hole;
  CMarker* marker;
  CImage* image;
  CParagraphe* paragraph;
  CVbitmap* relief;
  CSurface* surface;
  CObBrep* solid;
  CObCadran* dial;
  CObTColGR* table;
  CObMatrix* matrix;
  CObBraille* braille;
  CZone* inner;
  CMarker* innerMarker;
};

TEST_F(Group, RotateReachesEachClassButToolOutlinesAndPictures) {
  Menagerie m;
  // M_PI / 2 is not an exact quarter turn in floating point, so the turned coordinates are
  // compared with a tolerance.
  m.group.Rotate(M_PI / 2, CVect3D(0, 0, 0));
  EXPECT_NEAR(FirstPoint(m.curve).y, 1, 1e-12);     // (1, 0) turned to (0, 1)
  // Had the outline turned with the curve, its corner (1, 0) would be at x = 0.
  EXPECT_NEAR(FirstPoint(m.outline).x, 1, 1e-12);   // left as it is
  EXPECT_NEAR(PositionOf(m.hole).y, 1, 1e-12);
  EXPECT_NEAR(PositionOf(m.marker).y, 1, 1e-12);
  EXPECT_NEAR(PositionOf(m.innerMarker).y, 1, 1e-12);
  double x1, y1, x2, y2, z;
  m.image->GetRect(x1, y1, x2, y2, z);
  EXPECT_EQ(x1, 1);
  // A paragraph takes the rotation twice over: its own angle grows and its point moves round the
  // centre.
  EXPECT_EQ(m.paragraph->GetAngle(), M_PI / 2);
  CVect3D at;
  m.paragraph->GetPoint(at);
  EXPECT_NEAR(at.y, 1, 1e-12);
  // The relief's square (1, 0)-(2, 1) turned to (-1, 1)-(0, 2).
  EXPECT_NEAR(m.relief->GetZMap().GetOriginX(), -1, 1e-12);
  EXPECT_NEAR(m.relief->GetZMap().GetOriginY(), 1, 1e-12);
  EXPECT_NEAR(m.surface->GetBrep()->GetControlPoint(1, 0).y, 1, 1e-12);  // pole (1, 0) turned to (0, 1)
  EXPECT_TRUE(fake::SolidHasCorner(m.solid, 0, 1, 0));  // (1, 0) turned to (0, 1)
  // The group does not pass the rotation to a Braille text; turned, it would stand at y = 1.
  EXPECT_EQ(m.braille->GetPosition().y, 0);
}

TEST_F(Group, ScaleAxesAndTransformReachTheirClasses) {
  {
    // Each operation gets its own set of children, so the expected coordinates can be worked out
    // from the constructor's values alone.
    Menagerie m;
    m.group.ScaleAxes(2, 1, 1, CVect3D(0, 0, 0));
    EXPECT_EQ(FirstPoint(m.curve).x, 2);
    EXPECT_EQ(FirstPoint(m.outline).x, 2);  // a tool outline's contours follow the axis scale
    EXPECT_EQ(PositionOf(m.marker).x, 2);
    // The factors are 2 and 1, so the radius stays 0.5 x 1; following the larger one would give 1.
    EXPECT_EQ(m.hole->GetRadius(), 0.5);  // the smaller factor
    EXPECT_EQ(m.image->GetWidth(), 4);
    EXPECT_EQ(m.image->GetHeight(), 1);
    CVect3D at;
    m.paragraph->GetPoint(at);
    EXPECT_EQ(at.x, 2);
    EXPECT_EQ(m.relief->GetZMap().GetOriginX(), 2);
    EXPECT_EQ(m.relief->GetZMap().GetExtentX(), 2);
    EXPECT_TRUE(fake::SolidHasCorner(m.solid, 2, 1, 0));
    EXPECT_EQ(m.surface->GetBrep()->GetControlPoint(1, 0).x, 2);
    EXPECT_EQ(m.braille->GetPosition().x, 1);
  }
  {
    Menagerie m;
    CMat4x4 shift;
    // A shift along z alone: the flat children start at z = 0, so z = 1 afterwards means the
    // matrix was applied and z = 0 means it was not.
    shift.SetTranslation(0, 0, 1);
    m.group.Transform(shift);
    EXPECT_EQ(FirstPoint(m.curve).z, 1);
    EXPECT_EQ(FirstPoint(m.outline).z, 1);
    EXPECT_EQ(PositionOf(m.hole).z, 1);
    EXPECT_EQ(PositionOf(m.innerMarker).z, 1);
    double x1, y1, x2, y2, z;
    m.image->GetRect(x1, y1, x2, y2, z);
    EXPECT_EQ(z, 0);  // pictures, paragraphs and reliefs are not transformed
    CVect3D at;
    m.paragraph->GetPoint(at);
    EXPECT_EQ(at.z, 0);
    // The height set by the constructor; lifted by the shift it would read 1.5.
    EXPECT_EQ(m.relief->GetZ(1, 1), 0.5f);
    EXPECT_EQ(m.surface->GetBrep()->GetControlPoint(1, 1).z, 1);
    EXPECT_TRUE(fake::SolidHasCorner(m.solid, 1, 1, 1));
  }
}

TEST_F(Group, SetColorSkipsSurfacesReliefsAndUnnamedClasses) {
  Menagerie m;
  m.group.SetColor(0x123456);
  int a, b, colour;
  m.curve->GetLineAttributes(&a, &b, &colour);
  EXPECT_EQ(colour, 0x123456);
  // The marker sits in the sub-group, so this also checks that the colour is passed down through
  // nested groups.
  m.innerMarker->GetFillStyle(a, b, colour);
  EXPECT_EQ(colour, 0x123456);
  m.hole->GetFillStyle(a, b, colour);
  EXPECT_EQ(colour, 0x123456);
  EXPECT_EQ(m.image->GetColor(), 0x123456u);
  EXPECT_EQ(m.paragraph->GetColour(), 0x123456);
  EXPECT_EQ(m.dial->GetTickColor(), 0x123456u);
  EXPECT_EQ(m.dial->GetLabelColor(), 0x123456u);
  EXPECT_EQ(m.table->GetLineColor(), 0x123456u);
  // The table is rebuilt: its rules take the colour.
  ASSERT_NE(m.table->GetContents(), nullptr);
  int style, width, ruleColour;
  // The cast is unchecked and relies on the first child of the rebuilt contents being the curve of
  // a column rule.
  static_cast<CCourbe*>(m.table->GetContents()->GetChild(0))->GetLineAttributes(&style, &width, &ruleColour);
  EXPECT_EQ(ruleColour, 0x123456);
  EXPECT_EQ(m.solid->GetColor(), 0x123456u);
  EXPECT_EQ(m.relief->GetColor(), CObDrafta::kNoColor);
  EXPECT_EQ(m.braille->GetColor(), 0u);

  CPtrList colours;
  m.group.CollectColors(colours);
  // The list holds the colour values themselves cast to pointers, not addresses of colours, so the
  // lookup has to make the same cast, widening to pointer size first.
  EXPECT_TRUE(colours.Find(reinterpret_cast<void*>(uintptr_t{0x123456})));
}

TEST_F(Group, ReliefOperationsSumTheirCounts) {
  CZone g;
  auto* relief = new CVbitmap;
  const float heights[6] = {1, 1, 1, 1, 1, 1};
  relief->Set(0, 0, 1, 1, 3, 2, heights);
  g.AddChild(relief);
  auto* hole = new CTrou;
  g.AddChild(hole);
  auto* inner = new CZone;
  CMarker* marker = MarkerAt(0, 0, 2);
  inner->AddChild(marker);
  g.AddChild(inner);
  CZone reliefs;  // no relief in it: the markers find no height
  // The relief counts its cells whatever the container; markers need one.
  EXPECT_EQ(g.DropOnReliefs(nullptr, 0.1), 6);
  EXPECT_EQ(RecordOf(g).valid, 1);
  // Now the hole and the marker in the sub-group count one each, giving 8, although no height is
  // found and the marker stays at z = 2.
  EXPECT_EQ(g.DropOnReliefs(&reliefs, 0.1), 6 + 2);
  EXPECT_EQ(PositionOf(marker).z, 2);
  // Projection onto surfaces adds nothing for the hole and the marker, even with a container, so
  // the count is the relief's 6 cells again.
  EXPECT_EQ(g.ProjectOnSurfaces(&reliefs, 0.1), 6);
  EXPECT_EQ(relief->GetZ(2, 1), 1.0f);  // nothing over it
}

TEST_F(Group, MarkersDropOntoTheFirstReliefThatHasAHeight) {
  CZone reliefs;
  auto* away = new CVbitmap;  // nowhere near the marker
  away->Set(5, 5, 1, 1, 2, 2, std::vector<float>(4, 7.0f).data());
  auto* two = new CVbitmap;
  two->Set(-1, -1, 2, 2, 3, 3, std::vector<float>(9, 2.0f).data());
  auto* five = new CVbitmap;
  five->Set(-1, -1, 2, 2, 3, 3, std::vector<float>(9, 5.0f).data());
  // The order matters. The first relief does not cover the marker and the other two both do, so a
  // result of 3 (1 + 2) shows that the search stops at the first height; using the last or highest
  // relief would give 6.
  for (CVbitmap* r : {away, two, five}) reliefs.AddChild(r);
  CZone g;
  CMarker* marker = MarkerAt(0, 0, 1);
  g.AddChild(marker);
  EXPECT_EQ(g.DropOnReliefs(&reliefs, 0.1), 1);
  EXPECT_EQ(PositionOf(marker).z, 3);  // 1 + the first height found
  SetContourDeformServices(ContourDeformServices{});
  // The marker already stands at 3. A height found again would lift it to 5, so the unchanged z
  // shows that the drop was counted without moving it.
  EXPECT_EQ(g.DropOnReliefs(&reliefs, 0.1), 1);  // without the relief's hook: no height, still 1
  EXPECT_EQ(PositionOf(marker).z, 3);
  // The services are set through a free function, not on an object, so without this they would
  // still be cleared when the test ends.
  InstallReliefDeformServices();
}

TEST_F(Group, BlendMovesOwnCurvesTowardsTheOtherGroupsAndNeedsTwoSteps) {
  CZone g, other;
  g.AddChild(Square(0, 0, 1));
  other.AddChild(Square(2, 0, 1));
  g.BlendWith(1, 1, &other);  // steps below 2 would divide by zero: nothing moves
  EXPECT_EQ(FirstPoint(static_cast<CCourbe*>(g.GetChild(0))).x, 0);
  // Without another group the call has to leave the curve alone; the exact position checked after
  // the next call would show a stray move.
  g.BlendWith(1, 3, nullptr);
  // Step 1 of 3 is the fraction 1 / (3 - 1) = 0.5, which takes the corner halfway from x = 0 to x
  // = 2.
  g.BlendWith(1, 3, &other);
  EXPECT_DOUBLE_EQ(FirstPoint(static_cast<CCourbe*>(g.GetChild(0))).x, 1);
  EXPECT_EQ(RecordOf(g).valid, 0);
}

TEST_F(Group, PointListsCarryCurvesAndSubGroupsOnly) {
  CZone g;
  g.AddChild(MarkerAt(0, 0, 0));
  // With no curve in the group the result is still a list object, merely empty, and the caller has
  // to delete it.
  std::unique_ptr<CListListPt3D> none(g.ToPointLists(0.001, 0.1));
  EXPECT_EQ(none->GetSize(), 0);

  auto* inner = new CZone;
  inner->AddChild(Square(5, 5, 1));
  g.AddChild(Square(0, 0, 1));
  g.AddChild(inner);
  std::unique_ptr<CListListPt3D> lists(g.ToPointLists(0.001, 0.1));
  ASSERT_EQ(lists->GetSize(), 2);
  // The inner square reaches from (5, 5) to (6, 6), so a maximum of 6 shows that the box covers
  // the sub-group's list as well.
  EXPECT_NEAR(lists->GetBox().m_max.x, 6, 1e-9);

  CZone rebuilt;
  rebuilt.AddChild(MarkerAt(9, 9, 9));
  rebuilt.SetCurvesFromPointLists(lists.get());
  ASSERT_EQ(rebuilt.GetChildCount(), 2);  // the marker went; one curve per curve, the sub-group's flattened
  EXPECT_TRUE(rebuilt.GetChild(0)->IsKindOf(RUNTIME_CLASS(CCourbe)));
  EXPECT_EQ(rebuilt.GetChild(0)->GetChildCount(), 1);
  // The box is recomputed before it is read. Its minimum of 0 comes from the first square and its
  // maximum of 6 from the one that was in the sub-group.
  rebuilt.RefreshBox();
  CCube3D box;
  rebuilt.GetBox(box);
  EXPECT_NEAR(box.GetMin().x, 0, 1e-9);
  EXPECT_NEAR(box.GetMax().y, 6, 1e-9);
  // Adding from a null list keeps the two curves already there, unlike SetMarkersFromPoints below,
  // which empties the group when given null.
  rebuilt.AddCurvesFromPointLists(nullptr);
  EXPECT_EQ(rebuilt.GetChildCount(), 2);
}

TEST_F(Group, MarkersFromPoints) {
  CListPt3D points;
  points.BeginAdd();
  points.AddPoint(CVect3D(1, 2, 3));
  points.AddPoint(CVect3D(4, 5, 6));
  points.EndAdd(nullptr);
  CZone g;
  g.AddChild(Square(0, 0, 1));
  g.SetMarkersFromPoints(&points);
  // The square is replaced, not kept: two points leave exactly two children, in the order of the
  // points.
  ASSERT_EQ(g.GetChildCount(), 2);
  auto* second = static_cast<CMarker*>(g.GetChild(1));
  EXPECT_EQ(PositionOf(second).y, 5);
  EXPECT_EQ(second->GetLook(), 0);
  EXPECT_EQ(g.GetFlags(), 1);
  g.SetMarkersFromPoints(nullptr);
  EXPECT_EQ(g.GetChildCount(), 0);
}

TEST_F(Group, BoxFollowsChildrenThatMoveAway) {
  CZone g;
  CMarker* m = MarkerAt(0, 0, 0);
  g.AddChild(m);
  g.AddChild(MarkerAt(1, 1, 0));
  // This first box reaches down to x = 0. Without it there would be no old box for the second
  // refresh to grow from, and the check would prove nothing.
  g.RefreshBox();
  m->SetPosition(0.5, 0.5, 0);
  g.RefreshBox();
  CCube3D box;
  EXPECT_EQ(g.GetBox(box).GetMin().x, 0.5);  // not grown from the old box
}

// ---- stored form

TEST_F(Group, StoredFormIsTheContainerPartAndTheRecordIsNotStored) {
  CZone g;
  g.AddChild(MarkerAt(1, 2, 3));
  g.Translate(1, 0, 0);
  g.Scale(3, CVect3D());
  g.RefreshBox();
  const Bytes stored = StoreObject(&g);
  // The child's bytes come from storing the marker itself, so the expected form spells out just
  // what the group writes around them.
  const Bytes marker = Tail(StoreObject(g.GetChild(0)), 0);
  ByteWriter expected;
  // The box is the single point of the moved marker: x = (1 + 1) x 3 = 6 and y = 2 x 3 = 6, while
  // z stays 3 because Scale leaves heights alone.
  expected.newClass(1, "CZone").basePart(6, 6, 3, 6, 6, 3, kMarker).u16(1).raw(marker).i32(1);
  EXPECT_EQ(stored, expected.bytes());
  std::unique_ptr<CObject> loaded(LoadObject(stored, RUNTIME_CLASS(CZone)));
  const Record r = RecordOf(*static_cast<CZone*>(loaded.get()));
  EXPECT_EQ(r.valid, 1);
  // The loaded record starts afresh at no translation and scale 1, although the stored coordinates
  // keep the effect of both operations.
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.scale, 1);
  EXPECT_EQ(StoreObject(loaded.get()), stored);
  // A copy keeps the record.
  CZone copy(g);
  EXPECT_EQ(RecordOf(copy).x, 1);
  EXPECT_EQ(RecordOf(copy).scale, 3);
}

TEST_F(Group, DamagedGroupsFailCleanly) {
  CZone g;
  g.AddChild(Square(0, 0, 1));
  g.AddChild(MarkerAt(1, 2, 3));
  g.AddChild(ImageAt(0, 1, 1, 0));
  auto* inner = new CZone;
  inner->AddChild(MarkerAt(0, 0, 0));
  g.AddChild(inner);
  g.RefreshBox();
  const Bytes stored = StoreObject(&g);
  // Stops one short of the full size: each proper prefix must fail to load, while the complete
  // data would succeed.
  for (size_t n = 0; n < stored.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(LoadFails(Bytes(stored.begin(), stored.begin() + static_cast<long>(n)), RUNTIME_CLASS(CZone)));
  }
  // A fixed seed gives the same damage on each run, so a failing round can be repeated.
  std::mt19937 random(5);
  for (int round = 0; round < 3000; ++round) {
    Bytes data = stored;
    // Damages one to four bytes per round. The mask runs from 1 to 255 and is never 0, so each
    // step changes its byte, though two steps may hit the same one.
    for (int flips = 1 + round % 4; flips > 0; --flips)
      data[random() % data.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    // Damage may still give a loadable object, so both outcomes are accepted. An exception of
    // another type is not caught here and fails the test.
    try {
      std::unique_ptr<CObject> loaded(LoadObject(data, RUNTIME_CLASS(CZone)));
      if (loaded) StoreObject(loaded.get());  // whatever loaded stores again
    } catch (CArchiveException* e) {
      // MFC exceptions are thrown as pointers, and the handler that ends one has to release it
      // with Delete.
      e->Delete();
    }
  }
}

}  // namespace
