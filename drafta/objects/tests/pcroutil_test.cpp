// Tool outline of a toolpath: binding to a toolpath file, the moves read back in metres, the
// transforms it ignores, its box, its stored form (the curve only) and damaged input.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "curves/contour.h"
#include "geomclasses/mat4x4.h"
#include "objects/marker.h"
#include "objects/pcroutil.h"
#include "testobjects.h"
#include "teststandins.h"
#include "testsupport.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Compares the number of live test objects before and after each test. TearDown runs once the
// locals of the test body are destroyed, so outlines, their children and loaded copies must all be
// gone by then.
class PcrOutil : public ::testing::Test {
 protected:
  void SetUp() override { live_ = LiveTestObjects(); }
  void TearDown() override { EXPECT_EQ(LiveTestObjects(), live_) << "objects leaked or freed twice"; }

  // A toolpath file in the test folder: box (-1000..2000, 0..3000, -500..0) mm, tool radius 1.5 mm,
  // half angle `angle`, tip 0.2 mm, depth 0.4 mm, tool shape 3.
  std::string File(const char* name, double angle = 30.0, std::vector<KxvRecordDesc> records = {}) {
    KxvFileDesc s;
    s.xmin = -1000;
    s.xmax = 2000;
    s.ymin = 0;
    s.ymax = 3000;
    s.zmin = -500;
    s.zmax = 0;
    s.toolShape = 3;
    s.toolRadius = 1.5;
    s.halfAngle = angle;
    s.tipWidth = 0.2;
    s.depth = 0.4;
    s.records = std::move(records);
    const std::string path = root_.path() + "/" + name;
    // An EXPECT is needed here because the fatal ASSERT macros work only in functions that return
    // void.
    EXPECT_TRUE(WriteToolpathFile(path, s));
    return path;
  }

  TestRoot root_;
  int live_ = 0;
};

TEST_F(PcrOutil, BindFileTakesBoxToolAndDepthFromTheHeaderInMetres) {
  const std::string path = File("a.kxv");
  CPcrOutil o;
  ASSERT_EQ(o.BindFile(path.c_str()), 1);
  // Binding raises the flag that asks for a new box; RefreshBox clears it again.
  EXPECT_EQ(o.GetFlags(), 1);
  EXPECT_STREQ(o.GetPath(), path.c_str());
  EXPECT_STREQ(o.GetFilePath(), path.c_str());
  EXPECT_STREQ(o.GetToolName(), "Noname");
  EXPECT_EQ(o.GetToolShape(), 3);
  EXPECT_DOUBLE_EQ(o.GetDepth(), 0.0004);
  EXPECT_EQ(o.GetToolpathBox().GetMin(), CVect3D(-1.0, 0.0, -0.5));
  EXPECT_EQ(o.GetToolpathBox().GetMax(), CVect3D(2.0, 3.0, 0.0));
  const TOutil& t = o.GetTool();
  // The header holds a radius in millimetres and the tool a diameter in metres: 2 x 1.5 mm = 0.003
  // m. The half angle likewise changes from degrees to radians.
  EXPECT_DOUBLE_EQ(t.Diametre, 0.003);
  EXPECT_DOUBLE_EQ(t.Angle, 30.0 * kPi / 180.0);
  EXPECT_DOUBLE_EQ(t.Troncature, 0.0002);
  EXPECT_EQ(t.RayonConge, 0.0);
  EXPECT_EQ(t.Type, BdO_Conique);
}

// The angle is compared exactly, without a tolerance, so 89.999 and 1e-12 still give a tool that
// is not straight. Type is checked as a number, 1 for straight and 0 otherwise.
TEST_F(PcrOutil, StraightToolOnlyForExactlyZeroOrNinetyDegrees) {
  const struct {
    double angle;
    int straight;
  } cases[] = {{0.0, 1}, {90.0, 1}, {89.999, 0}, {45.0, 0}, {1e-12, 0}};
  for (const auto& c : cases) {
    CPcrOutil o;
    ASSERT_EQ(o.BindFile(File("s.kxv", c.angle).c_str()), 1);
    EXPECT_EQ(o.GetTool().Type, c.straight) << c.angle;
  }
}

TEST_F(PcrOutil, BindFileRefusesMissingAndDamagedFilesAndStaysUnbound) {
  // One outline goes through the three failed binds, so the checks below also show that none of
  // them left a path or a raised flag behind.
  CPcrOutil o;
  EXPECT_EQ(o.BindFile((root_.path() + "/missing.kxv").c_str()), 0);
  root_.writeFile("short.kxv", std::string(100, '\0'));  // shorter than a header
  EXPECT_EQ(o.BindFile((root_.path() + "/short.kxv").c_str()), 0);
  EXPECT_EQ(o.BindFile(nullptr), 0);
  EXPECT_EQ(o.GetFlags(), 0);
  EXPECT_TRUE(o.GetPath().IsEmpty());
  EXPECT_EQ(o.OpenMoves(), 0);
}

TEST_F(PcrOutil, MovesAreReadInMetresAndOtherRecordsAreSkipped) {
  const std::string path = File("m.kxv", 30.0,
                                {Rec(0, {1000, 2000, 3000}), Rec(1, {4000, 5000, 6000}), Rec(48, {7}),
                                 Rec(2, {100, 200, 300, 10, 20, 30}), Rec(3, {-100, -200, -300, -10, -20, -30}),
                                 Rec(254, {1000, -2000, -3000}), Rec(100, {5, 6, 7}, 42), Rec(255, {}),
                                 Rec(10, {8000, 9000, 0})});
  CPcrOutil o;
  ASSERT_EQ(o.BindFile(path.c_str()), 1);
  ASSERT_EQ(o.OpenMoves(), 1);
  // 99 is the type of no record in the file, so the first check proves that ReadMove wrote the
  // type.
  unsigned char type = 99;
  CVect3D p, c;
  // The point and centre variables are reused from call to call. A record that draws nothing
  // leaves them as they were, which is why p is still (4, 5, 6) after the value record.
  ASSERT_EQ(o.ReadMove(type, p, c), 1);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(p, CVect3D(1, 2, 3));
  ASSERT_EQ(o.ReadMove(type, p, c), 1);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(p, CVect3D(4, 5, 6));
  ASSERT_EQ(o.ReadMove(type, p, c), 1);  // the value: 8 bytes skipped, nothing changed
  EXPECT_EQ(type, 48);
  EXPECT_EQ(p, CVect3D(4, 5, 6));
  ASSERT_EQ(o.ReadMove(type, p, c), 1);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(p, CVect3D(0.1, 0.2, 0.3));
  EXPECT_EQ(c, CVect3D(0.01, 0.02, 0.03));  // the centre keeps its own height
  ASSERT_EQ(o.ReadMove(type, p, c), 1);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(p, CVect3D(-0.1, -0.2, -0.3));
  EXPECT_EQ(c, CVect3D(-0.01, -0.02, -0.03));
  ASSERT_EQ(o.ReadMove(type, p, c), 1);
  EXPECT_EQ(type, 254);
  EXPECT_EQ(p, CVect3D(1, -2, -3));
  ASSERT_EQ(o.ReadMove(type, p, c), 1);  // a tagged point: read whole, not drawn
  EXPECT_EQ(type, 100);
  EXPECT_EQ(p, CVect3D(1, -2, -3));
  ASSERT_EQ(o.ReadMove(type, p, c), 1);
  EXPECT_EQ(type, 255);
  // Reaching this move with the right coordinates shows that the value, the tagged point and the
  // empty record were each passed over by their exact length.
  ASSERT_EQ(o.ReadMove(type, p, c), 1);
  EXPECT_EQ(type, 10);
  EXPECT_EQ(p, CVect3D(8, 9, 0));
  EXPECT_EQ(o.ReadMove(type, p, c), 0);
  EXPECT_EQ(o.CloseMoves(), 1);
  EXPECT_EQ(o.ReadMove(type, p, c), 0);  // closed
}

TEST_F(PcrOutil, MovesStopAtARecordCutShortOrOfUnknownType) {
  const std::string cut = File("cut.kxv", 30.0, {Rec(1, {1000, 0, 0}), Rec(2, {1, 2, 3, 4, 5, 6})});
  // Keeps the 396-byte header, the whole first move (one type byte and three doubles, 25 bytes)
  // and 20 of the 49 bytes of the arc, so the second read runs out of data.
  ASSERT_EQ(::truncate(cut.c_str(), 396 + 25 + 20), 0);
  const std::string odd = File("odd.kxv", 30.0, {Rec(1, {1000, 0, 0})});
  // Appends type 7, which the reader does not know, and three more bytes. The temporary stream is
  // closed at the end of the statement, so the bytes are in the file before BindFile opens it.
  std::ofstream(odd, std::ios::binary | std::ios::app) << std::string("\x07\x01\x02\x03", 4);
  for (const std::string& path : {cut, odd}) {
    CPcrOutil o;
    ASSERT_EQ(o.BindFile(path.c_str()), 1);
    ASSERT_EQ(o.OpenMoves(), 1);
    unsigned char type = 0;
    CVect3D p, c;
    EXPECT_EQ(o.ReadMove(type, p, c), 1);
    EXPECT_EQ(p, CVect3D(1, 0, 0));
    EXPECT_EQ(o.ReadMove(type, p, c), 0) << path;
  }
}

TEST_F(PcrOutil, BoxIsTheToolpathBoxWhateverTheContours) {
  CPcrOutil bound;
  // The marker lies far outside the toolpath's box, so a box computed from the children would show
  // at once.
  bound.AddChild(MarkerAt(50, 50, 50));
  ASSERT_EQ(bound.BindFile(File("b.kxv").c_str()), 1);
  EXPECT_EQ(bound.RefreshBox(), 1);
  EXPECT_EQ(*bound.GetBoxPtr(), bound.GetToolpathBox());
  EXPECT_EQ(bound.GetFlags(), 0);

  CPcrOutil unbound;
  unbound.AddChild(MarkerAt(50, 50, 50));
  unbound.RefreshBox();
  // Without a file there is no toolpath box to take, and the child still does not count.
  EXPECT_TRUE(unbound.GetBoxPtr()->IsEmpty());
}

TEST_F(PcrOutil, ScaleAndRotateChangeNothingTranslateMovesOnlyTheContours) {
  CPcrOutil o;
  auto* marker = MarkerAt(1, 2, 3);
  // The outline owns the marker from here on; the bare pointer stays usable while o lives.
  o.AddChild(marker);
  ASSERT_EQ(o.BindFile(File("t.kxv").c_str()), 1);
  o.RefreshBox();
  const CCube3D before = *o.GetBoxPtr();

  o.Scale(2.0, CVect3D(0, 0, 0));
  o.Rotate(1.0, CVect3D(0, 0, 0));
  // A flag still at 0 means that the two calls did not even ask for a new box.
  EXPECT_EQ(o.GetFlags(), 0);
  CVect3D at;
  marker->GetPositionInto(at);
  EXPECT_EQ(at, CVect3D(1, 2, 3));

  o.Translate(10, 0, 0);
  // The flag is raised because the contours moved, yet the refreshed box equals the old one, since
  // it comes from the toolpath.
  EXPECT_EQ(o.GetFlags(), 1);
  marker->GetPositionInto(at);
  EXPECT_EQ(at, CVect3D(11, 2, 3));
  o.RefreshBox();
  EXPECT_EQ(*o.GetBoxPtr(), before);
  EXPECT_EQ(o.GetToolpathBox(), before);

  // The matrix transform acts on the contours (the marker above is no contour and stays).
  auto* contour = new CContour;
  contour->AddPoint(CVect3D(1, 2, 3), 13);
  o.AddChild(contour);
  // The matrix doubles coordinates, so the contour's start goes from (1, 2, 3) to (2, 4, 6), while
  // a marker moved along with it would have gone to (22, 4, 6).
  o.Transform(CMat4x4(2.0));
  CVect3D moved;
  EXPECT_EQ(contour->GetStartPoint3D(moved), CVect3D(2, 4, 6));
  marker->GetPositionInto(at);
  EXPECT_EQ(at, CVect3D(11, 2, 3));
}

// Clone copies the children but not the binding: the copy has no path and an empty toolpath box,
// so it has no moves to open until it is bound itself.
TEST_F(PcrOutil, ACopyIsAPlainCurve) {
  CPcrOutil o;
  o.AddChild(MarkerAt(1, 1, 1));
  ASSERT_EQ(o.BindFile(File("c.kxv").c_str()), 1);
  std::unique_ptr<CObDrafta> copy(o.Clone());
  ASSERT_TRUE(copy->IsKindOf(RUNTIME_CLASS(CPcrOutil)));
  auto* c = static_cast<CPcrOutil*>(copy.get());
  EXPECT_EQ(c->GetChildCount(), 1);
  EXPECT_TRUE(c->GetPath().IsEmpty());
  EXPECT_TRUE(c->GetToolpathBox().IsEmpty());
  EXPECT_EQ(c->OpenMoves(), 0);
}

TEST_F(PcrOutil, StoresTheCurveOnlyAndLoadsAsAnUnboundOutline) {
  CPcrOutil o;
  ASSERT_EQ(o.BindFile(File("st.kxv").c_str()), 1);
  // The refresh has to come before storing, because the base part writes the object's current box:
  // the expected bytes hold (-1, 0, -0.5) to (2, 3, 0), the toolpath's box in metres.
  o.RefreshBox();
  const Bytes bytes = StoreObject(&o);
  ByteWriter w;
  w.newClass(1, "CPcrOutil")
      .basePart(-1, 0, -0.5, 2, 3, 0, 0x01000010)
      .u16(0)   // no contours
      .i32(1)   // the container's closing int
      .i32(0).i32(0).i32(0).i32(0).i32(4).i32(0);  // line and fill attributes
  EXPECT_EQ(bytes, w.bytes());

  std::unique_ptr<CObject> back(LoadObject(bytes, RUNTIME_CLASS(CPcrOutil)));
  ASSERT_NE(back, nullptr);
  auto* b = static_cast<CPcrOutil*>(back.get());
  EXPECT_EQ(b->OpenMoves(), 0);  // nothing to trace
  EXPECT_TRUE(b->GetFilePath().IsEmpty());
  // The loaded outline is not refreshed before it is stored again. Being unbound, it would get an
  // empty box and the bytes would differ.
  EXPECT_EQ(StoreObject(b), bytes);
}

TEST_F(PcrOutil, DamagedRecordsRaiseTheArchiveException) {
  CPcrOutil o;
  const Bytes bytes = StoreObject(&o);
  int cause = 0;
  // Six bytes less removes the last 4-byte attribute and half of the one before it, so the reader
  // stops in the middle of a value.
  EXPECT_TRUE(LoadFails(Bytes(bytes.begin(), bytes.end() - 6), RUNTIME_CLASS(CPcrOutil), &cause));
  EXPECT_EQ(cause, CArchiveException::endOfFile);
  Bytes schema = bytes;
  // The class record starts with a two-byte tag, so offset 2 is the low byte of the schema number,
  // stored as 1.
  schema[2] = 2;  // a schema this class does not know
  EXPECT_TRUE(LoadFails(schema, RUNTIME_CLASS(CPcrOutil), &cause));
  EXPECT_EQ(cause, CArchiveException::badSchema);
}

}  // namespace
