// The curve as a drawing object: its stored form in exact bytes, damaged stored forms, its
// attributes, contour access and the operations it applies to every contour.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "geomclasses/mat4x4.h"
#include "objects/marker.h"
#include "tests/courbe_testutil.h"

using namespace curve_test;

namespace {

constexpr double kW = 0.7071067811865476;  // cos(pi / 4)

// A closed contour of a line, a quarter arc, a cubic Bezier and a closing line, and an open
// contour of one quadratic segment with a tangent end node; pen (2, 3, 5), brush (1, 6, 7).
std::unique_ptr<CCourbe> MixedCurve() {
  auto curve = std::make_unique<CCourbe>();
  curve->MoveTo(CVect3D(0, 0, 0));
  curve->LineTo(CVect3D(2, 0, 0), 0);
  // The control point is given with its coordinates already multiplied by its weight: (3 * kW, 0)
  // with weight kW stands for the point (3, 0), where the tangents at (2, 0) and (3, 1) meet.
  curve->RationalCurve2To(CVect4D(3 * kW, 0, 0, kW), CVect4D(3, 1, 0, 1), 0);  // about (2, 1)
  curve->CurveTo(CVect3D(3, 2, 0), CVect3D(1, 3, 0), CVect3D(0, 1, 0), 0);
  curve->LineTo(CVect3D(0, 0, 0), 0);
  // The line before already ends on the start point, so closing leaves a single node there: eight
  // points went in and MixedCurveBytes lists seven.
  curve->ClosePath();
  curve->MoveTo(CVect3D(5, 5, 1));
  // The last argument goes into the code of the end node: 2 gives 15 in the stored form, where the
  // calls with 0 give 13.
  curve->Curve2To(CVect3D(6, 6, 1), CVect3D(7, 5, 1), 2);
  curve->SetLineAttributes(2, 3, 5);
  curve->SetFillAttributes(1, 6, 7);
  return curve;
}

// The stored form of MixedCurve, written out field by field.
Bytes MixedCurveBytes() {
  constexpr int kDirtyMarked = 0x01000011;  // box to refresh, version marker
  Fields f;
  f.newClass(1, "CCourbe").emptyBasePart(kDirtyMarked).u16(2);
  f.newClass(1, "CContour").emptyBasePart(kDirtyMarked).i32(1);  // leaf part closed by its int
  f.i32(2).i32(7);  // freshly closed (code 2), seven points: the start point (0, 0) last
  f.point(2, 0, 0, 1, 13).point(2.121320343559643, 0, 0, kW, 12).point(3, 1, 0, 1, 13);
  f.point(3, 2, 0, 1, 12).point(1, 3, 0, 1, 12).point(0, 1, 0, 1, 13).point(0, 0, 0, 1, 13);
  // The archive numbers classes and objects in one sequence: class CCourbe 1, the curve 2, class
  // CContour 3, the first contour 4. A class already written is then named by 0x8000 plus its
  // number, so putting another class or object in front changes this tag.
  f.u16(0x8003).emptyBasePart(kDirtyMarked).i32(1);  // the class of object 3, CContour
  f.i32(0).i32(3).point(5, 5, 1, 1, 13).point(6, 6, 1, 1, 12).point(7, 5, 1, 1, 15);
  f.i32(1);  // the container part closed by its int
  f.i32(2).i32(3).i32(5).i32(1).i32(6).i32(7);
  return f.bytes();
}

// A private folder removed with the object.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp overwrites the six X characters in place, so the template has to be a writable
    // string that ends in them.
    std::string tmpl = (std::filesystem::temp_directory_path() / "courbeXXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~TempFolder() {
    // With an error code remove_all reports a failed removal without throwing, which matters in a
    // destructor. An empty path_ means that no folder was made.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  std::string File(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Reads in binary mode so that exports can be compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(CurveStoredForm, GoldenBytesAndByteExactRoundTrip) {
  const std::unique_ptr<CCourbe> curve = MixedCurve();
  const Bytes stored = Store(curve.get());
  // The comparison with hand-written bytes catches a format change made alike in writing and
  // reading, which a round trip alone would let pass.
  EXPECT_EQ(stored, MixedCurveBytes());

  std::unique_ptr<CObject> loaded(Load(stored, RUNTIME_CLASS(CCourbe)));
  ASSERT_TRUE(loaded->IsKindOf(RUNTIME_CLASS(CCourbe)));
  auto* c = static_cast<CCourbe*>(loaded.get());
  ASSERT_EQ(c->GetChildCount(), 2);
  // The parent is not among the stored fields, so loading has to set it again.
  EXPECT_EQ(c->GetContour(0)->GetParent(), c);
  // Styles come back with the colours (a loaded curve keeps its line width).
  int s = 0, w = 0, colour = 0;
  c->GetLineAttributes(&s, &w, &colour);
  EXPECT_EQ(s, 2);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(colour, 5);
  c->GetFillAttributes(&s, &w, &colour);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(w, 6);
  EXPECT_EQ(colour, 7);
  EXPECT_EQ(Store(c), stored);
}

TEST(CurveStoredForm, EveryTruncationFailsCleanly) {
  const Bytes stored = MixedCurveBytes();
  ASSERT_EQ(TryLoad(stored, RUNTIME_CLASS(CCourbe)), 1);  // warms up the archive's lazy state
  std::vector<size_t> loaded, leaked;
  loaded.reserve(stored.size());
  leaked.reserve(stored.size());
  // Tries each proper prefix, from no bytes at all up to one byte short of the whole.
  for (size_t n = 0; n < stored.size(); ++n) {
    // The shortened copy is made before the first count and outlives the second, so its own buffer
    // does not show up as a leak.
    const Bytes cut(stored.begin(), stored.begin() + static_cast<long>(n));
    const long before = LiveAllocations();
    const int result = TryLoad(cut, RUNTIME_CLASS(CCourbe));
    const long after = LiveAllocations();
    if (result != 0) loaded.push_back(n);
    if (after != before) leaked.push_back(n);
  }
  // The streamed text is evaluated only when the expectation fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(loaded.empty()) << "a truncation loaded, first at " << loaded.front();
  EXPECT_TRUE(leaked.empty()) << "a failed load leaked, first at " << leaked.front();
}

TEST(CurveStoredForm, RandomByteFlipsGiveAnErrorOrAUsableCurve) {
  const Bytes stored = MixedCurveBytes();
  // The fixed seed repeats the same damage on every run, so a reported trial number can be
  // reproduced.
  std::mt19937 random(20261217);
  std::uniform_int_distribution<size_t> offset(0, stored.size() - 1);
  std::uniform_int_distribution<int> bit(0, 7);
  int refused = 0, accepted = 0;
  std::vector<int> leaked;
  leaked.reserve(64);
  for (int trial = 0; trial < 3000; ++trial) {
    Bytes damaged = stored;
    const int flips = 1 + trial % 3;
    // Two flips may hit the same bit and cancel out, so a trial can also load the undamaged form.
    for (int k = 0; k < flips; ++k) damaged[offset(random)] ^= static_cast<uint8_t>(1u << bit(random));
    const long before = LiveAllocations();
    try {
      std::unique_ptr<CObject> object(Load(damaged, RUNTIME_CLASS(CCourbe)));
      auto* curve = static_cast<CCourbe*>(object.get());
      // A curve that loads is a usable one: its box, a copy and its stored form.
      curve->RefreshAndPrune();
      std::unique_ptr<CObDrafta> copy(curve->Clone());
      (void)Store(copy.get());
      ++accepted;
    } catch (CArchiveException* e) {
      // An archive exception is caught by pointer and belongs to the handler; without Delete it
      // would be counted as a leak below. The curve and its copy are already gone by then, as they
      // live inside the try block.
      e->Delete();
      ++refused;
    }
    if (LiveAllocations() != before) leaked.push_back(trial);
  }
  // Both outcomes have to occur, or one of the two branches would go untested.
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted, 0);
  EXPECT_TRUE(leaked.empty()) << "trial " << leaked.front() << " leaked";
}

TEST(CurveStoredForm, AChildThatIsNoContourIsDamage) {
  CCourbe curve;
  curve.MoveTo(CVect3D(1, 1, 0));
  // AddChild takes an object of another class, so the stored form is well formed and it is the
  // loading that must refuse it.
  curve.AddChild(new CMarker);
  const Bytes stored = Store(&curve);
  const long before = LiveAllocations();
  EXPECT_EQ(TryLoad(stored, RUNTIME_CLASS(CCourbe)), 0);
  EXPECT_EQ(LiveAllocations(), before);
}

TEST(Curve, DefaultsCopiesAndColours) {
  CCourbe empty;
  int s = -1, w = -1, colour = -1;
  empty.GetFillAttributes(&s, &w, &colour);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(w, 4);  // brush hatch
  EXPECT_EQ(colour, 0);
  EXPECT_EQ(empty.GetChild(-1), nullptr);
  EXPECT_EQ(empty.GetColor(), CObDrafta::kNoColor);

  std::unique_ptr<CCourbe> curve = MixedCurve();
  curve->SetColor(0x123456);
  curve->GetLineAttributes(&s, &w, &colour);
  EXPECT_EQ(colour, 0x123456);
  CPtrList colours;
  curve->CollectColors(colours);
  curve->CollectColors(colours);
  // Collecting the same colour twice keeps one entry.
  ASSERT_EQ(colours.GetCount(), 1);

  std::unique_ptr<CObDrafta> copy(curve->Clone());
  ASSERT_TRUE(copy->IsKindOf(RUNTIME_CLASS(CCourbe)));
  auto* c = static_cast<CCourbe*>(copy.get());
  ASSERT_EQ(c->GetChildCount(), 2);
  EXPECT_NE(c->GetContour(0), curve->GetContour(0));
  EXPECT_EQ(Store(c), Store(curve.get()));

  // A CObList does not delete its elements, so the curve it lists still belongs to copy.
  CObList curves;
  c->CollectCurves(curves);
  ASSERT_EQ(curves.GetCount(), 1);
  EXPECT_EQ(curves.GetHead(), c);
}

TEST(Curve, ClosedLengthAndContourCopies) {
  CCourbe curve;
  // A curve without contours counts as closed; one open contour is enough to make it open.
  EXPECT_EQ(curve.IsClosed(), 1);
  curve.AddLine(0, 0, 3, 4, 0);
  EXPECT_EQ(curve.IsClosed(), 0);
  curve.AddRectangle(0, 0, 1, 1, 0);
  // The line is 5 long (3, 4, 5) and the unit square adds 4.
  EXPECT_NEAR(curve.GetTotalLength(), 9.0, 1e-9);

  CCourbe other;
  other.SetLineAttributes(2, 3, 5);
  other.SetFillAttributes(1, 6, 7);
  for (int i = 0; i < 3; ++i) other.AddLine(i, 0, i, 1, 0);
  curve.CopyContours(&other);
  ASSERT_EQ(curve.GetChildCount(), 5);
  EXPECT_EQ(Nodes(curve, 0).front().x, 0.0);  // the curve's own contours stay in front
  EXPECT_EQ(Nodes(curve, 1).size(), 4u);
  EXPECT_EQ(Nodes(curve, 4).front().x, 2.0);
  int s = 0, w = 0, colour = 0;
  curve.GetFillAttributes(&s, &w, &colour);
  EXPECT_EQ(colour, 7);
  EXPECT_EQ(other.GetChildCount(), 3);

  CContour stranger;
  // The stranger lives on the stack, so deleting it unchecked would be fatal; a contour that is
  // not a child must be left alone.
  curve.DeleteContour(&stranger);
  EXPECT_EQ(curve.GetChildCount(), 5);
  curve.DeleteContour(curve.GetContour(1));
  EXPECT_EQ(curve.GetChildCount(), 4);
  EXPECT_EQ(curve.IsClosed(), 0);
  curve.DeleteAllContours();
  EXPECT_EQ(curve.GetChildCount(), 0);
}

TEST(Curve, UpdateBoxDeletesEmptyContoursAndPruningDropsAnEmptyCurve) {
  CCourbe curve;
  curve.AddChild(new CContour);
  curve.AddLine(0, 0, 2, 1, 3);
  curve.AddChild(new CContour);
  EXPECT_EQ(curve.RefreshBox(), 1);
  ASSERT_EQ(curve.GetChildCount(), 1);
  EXPECT_EQ(*curve.GetBoxPtr(), CCube3D(0, 0, 3, 2, 1, 3));
  EXPECT_EQ(curve.GetFlags(), 0);

  CCourbe empty;
  empty.AddChild(new CContour);
  // The call that removes the last contour still returns 1; only the next one, which finds the
  // curve already empty, returns -1.
  EXPECT_EQ(empty.RefreshAndPrune(), 1);  // the empty contour goes with the box update
  EXPECT_EQ(empty.GetChildCount(), 0);
  EXPECT_EQ(empty.RefreshAndPrune(), -1);
}

TEST(Curve, ExportFollowsTheColourFilter) {
  TempFolder folder;
  std::unique_ptr<CCourbe> curve = MixedCurve();
  // A negative filter leaves the writer without one.
  auto exportTo = [&](const char* name, int filter) {
    CExportWriter writer(10);
    if (filter >= 0) writer.SetColorFilter(filter);
    const std::string path = folder.File(name);
    writer.Open(path.c_str(), 0, 0, 0, 8, 8, 1);
    curve->Export(writer);
    EXPECT_EQ(writer.Close(), 1);
    return ReadFile(path);
  };
  CCourbe nothing;
  const std::string empty = [&] {
    CExportWriter writer(10);
    const std::string path = folder.File("empty.kxv");
    writer.Open(path.c_str(), 0, 0, 0, 8, 8, 1);
    nothing.Export(writer);
    writer.Close();
    return ReadFile(path);
  }();
  // Colour 9 is neither the pen's 5 nor the brush's 7, so the file equals that of a curve without
  // contours, written with the same Open arguments.
  EXPECT_EQ(exportTo("other.kxv", 9), empty);
  const std::string all = exportTo("all.kxv", -1);
  EXPECT_GT(all.size(), empty.size());
  EXPECT_EQ(exportTo("pen.kxv", 5), all);
}

TEST(Curve, OperationsOnEveryContour) {
  CCourbe curve;
  curve.AddLine(1, 0, 2, 0, 0);
  curve.AddLine(0, 1, 0, 2, 1);
  EXPECT_EQ(curve.ScaleContours(2, 3, 4, CVect3D(0, 0, 0)), 2);
  ExpectNodes(Nodes(curve, 1), {{0, 3, 4, 1, 13}, {0, 6, 4, 1, 13}});
  // A positive angle turns x towards y: the first contour, scaled to (2, 0)-(4, 0), goes to (0,
  // 2)-(0, 4).
  EXPECT_EQ(curve.RotateContours(std::acos(-1.0) / 2, CVect3D(0, 0, 0)), 2);
  ExpectNodes(Nodes(curve, 0), {{0, 2, 0, 1, 13}, {0, 4, 0, 1, 13}});
  EXPECT_EQ(curve.TransformContours(CMat4x4(0.5)), 2);
  ExpectNodes(Nodes(curve, 0), {{0, 1, 0, 1, 13}, {0, 2, 0, 1, 13}});
  // The operations leave the box marked for refreshing instead of recomputing it.
  EXPECT_EQ(curve.GetFlags(), 1);
}

TEST(Curve, MarkerMappedIntoAnEnvelope) {
  CCourbe bottom, top, left, right;
  bottom.AddLine(0, 0, 10, 0, 0);
  top.AddLine(0, 10, 10, 14, 0);
  left.AddLine(0, 0, 0, 10, 0);
  right.AddLine(10, 0, 10, 10, 0);
  const CCube3D box(0, 0, 0, 1, 1, 0);
  CMarker m;
  m.SetPosition(0.25, 0.5, 3);
  m.RefreshBox();
  m.MapToEnvelope(box, &bottom, &top, &left, &right);
  CVect3D at;
  m.GetPositionInto(at);
  // x between the left and right curves at v, y between the bottom and top curves at u.
  EXPECT_NEAR(at.x, 2.5, 1e-9);
  // At u = 0.25 the top curve is at 10 + 0.25 * 4 = 11 and the bottom one at 0; v = 0.5 takes half
  // of that.
  EXPECT_NEAR(at.y, 0.5 * 11, 1e-9);
  EXPECT_EQ(at.z, 3.0);
  EXPECT_EQ(m.GetFlags(), 1);

  // A box of height 0 gives no v to map with, so the marker must stay where it is.
  m.MapToEnvelope(CCube3D(0, 0, 0, 1, 0, 0), &bottom, &top, &left, &right);  // flat box
  m.MapToEnvelope(box, &bottom, nullptr, &left, &right);                      // a curve missing
  CVect3D still;
  m.GetPositionInto(still);
  EXPECT_EQ(still, at);
}
