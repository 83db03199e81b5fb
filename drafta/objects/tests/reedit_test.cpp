// The re-editable object base: ownership of the generated object, colours, export and box.
#include <gtest/gtest.h>

#include <stdexcept>

#include "objects/exportwriter.h"
#include "objects/marker.h"
#include "objects/obdraftareedit.h"
#include "tests/testobjects.h"
#include "tests/testsupport.h"

namespace {

// Drives the re-editable base through a small subclass whose Regenerate builds a marker at a
// settable position. Changing the position does not touch the marker already built; MakeStale
// clears the current state, and the next Export then rebuilds. Two switches make a rebuild return
// 0 or throw, and a recording writer shows what reached the output. The other tests look at
// copying, colours, the box and the stored bytes.
constexpr int kMarker = 0x01000010;

// A re-editable object whose parameters are a position: it generates a marker there.
class TestReedit : public CObDraftareedit {
 public:
  TestReedit() = default;
  // The generated object is left to the base copy constructor. The throwing switch and the counter
  // are not carried over, so a clone starts with false and 0.
  TestReedit(const TestReedit& o) : CObDraftareedit(o), position(o.position), buildable(o.buildable) {}
  CObDrafta* Clone() override { return new TestReedit(*this); }
  // The old marker goes and m_valid is cleared before either failure can happen. A failed call
  // therefore leaves nothing generated, which means that keeping the held marker through a failed
  // rebuild is the work of Export, not of this method.
  int Regenerate() override {
    DeleteGenerated();
    m_valid = 0;
    if (throwing) throw std::runtime_error("no memory");
    if (!buildable) return 0;
    auto* m = new CMarker;
    m->SetPositionFrom(position);
    m->SetColor(0x00FF00);
    m_generated = m;
    m_valid = 1;
    // Marks the object dirty so that the next RefreshBox takes the new marker into account.
    SetFlags(1);
    ++regenerations;
    return m_valid;
  }
  // Clears the state alone: the marker stays in m_generated, now out of step with the parameters.
  void MakeStale() { m_valid = 0; }

  CVect3D position;
  bool buildable = true;
  bool throwing = false;
  int regenerations = 0;
};

TEST(ReEditable, NewObjectIsNotSimpleAndHasNoGeneratedObject) {
  TestReedit r;
  EXPECT_EQ(r.IsSimple(), 0);
  EXPECT_EQ(r.GetGenerated(), nullptr);
  EXPECT_EQ(r.IsGeneratedCurrent(), 0);
  EXPECT_EQ(r.GetChildCount(), 0);
  EXPECT_EQ(r.GetFixedChildCount(), 0);
  CObList list;
  r.CollectMarkers(list);
  EXPECT_TRUE(list.IsEmpty());
}

TEST(ReEditable, SetGeneratedKeepsACopy) {
  TestReedit r;
  ASSERT_EQ(r.Regenerate(), 1);
  CMarker* model = MarkerAt(4, 5, 6);
  r.SetGenerated(model);
  delete model;  // the object holds its own copy
  auto* generated = static_cast<CMarker*>(r.GetGenerated());
  ASSERT_NE(generated, nullptr);
  CVect3D p;
  generated->GetPositionInto(p);
  EXPECT_EQ(p, CVect3D(4, 5, 6));
  EXPECT_EQ(r.IsGeneratedCurrent(), 1);  // left as it was
  r.SetGenerated(r.GetGenerated());  // its own generated object: copied before it goes
  generated = static_cast<CMarker*>(r.GetGenerated());
  ASSERT_NE(generated, nullptr);
  generated->GetPositionInto(p);
  EXPECT_EQ(p, CVect3D(4, 5, 6));
  r.SetGenerated(nullptr);
  EXPECT_EQ(r.GetGenerated(), nullptr);
  EXPECT_EQ(r.IsGeneratedCurrent(), 0);
}

TEST(ReEditable, BaseRegenerateDropsTheGeneratedObject) {
  TestReedit r;
  r.Regenerate();
  // The qualified call bypasses the override, so it is the base version that runs and builds
  // nothing.
  EXPECT_EQ(r.CObDraftareedit::Regenerate(), 0);
  EXPECT_EQ(r.GetGenerated(), nullptr);
  EXPECT_EQ(r.IsGeneratedCurrent(), 0);
}

TEST(ReEditable, CloneHoldsAnIndependentCopy) {
  TestReedit empty;
  std::unique_ptr<CObDrafta> c1(empty.Clone());
  EXPECT_EQ(static_cast<TestReedit*>(c1.get())->GetGenerated(), nullptr);
  EXPECT_EQ(static_cast<TestReedit*>(c1.get())->IsGeneratedCurrent(), 0);

  TestReedit full;
  full.Regenerate();
  std::unique_ptr<CObDrafta> c2(full.Clone());
  auto* copy = static_cast<TestReedit*>(c2.get());
  ASSERT_NE(copy->GetGenerated(), nullptr);
  // Two distinct pointers are needed because each object disposes of its own marker.
  EXPECT_NE(copy->GetGenerated(), full.GetGenerated());
  EXPECT_EQ(copy->IsGeneratedCurrent(), 1);
  EXPECT_EQ(copy->IsSimple(), 0);
}

TEST(ReEditable, ColoursReachOnlyCurrentGeometry) {
  TestReedit r;
  r.Regenerate();
  // With stale geometry SetColor has no marker to reach, CollectColors adds nothing and GetColor
  // answers 0xFFFFFFFF, although the marker is still held.
  r.MakeStale();
  r.SetColor(0x0000FF);
  CPtrList colours;
  r.CollectColors(colours);
  EXPECT_TRUE(colours.IsEmpty());
  EXPECT_EQ(r.GetColor(), 0xFFFFFFFFu);

  r.Regenerate();
  r.SetColor(0x0000FF);
  r.CollectColors(colours);
  ASSERT_EQ(colours.GetCount(), 1);
  // The list holds the colour value itself in the pointer slot, not the address of one, so the
  // entry must not be dereferenced.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(colours.GetHead()), 0x0000FFu);
}

TEST(ReEditable, ExportRebuildsStaleGeometryAndNeverDeletesIt) {
  TestRoot root;
  RecordingWriter rec;
  CExportWriter& writer = rec.writer;
  TestReedit r;
  r.position = CVect3D(1, 2, 3);
  r.Regenerate();
  r.position = CVect3D(7, 8, 9);  // parameters changed since the geometry was built
  r.MakeStale();
  r.Export(writer);
  auto calls = rec.Take();
  ASSERT_EQ(calls.size(), 1u);
  // Coordinates arrive multiplied by 1000, so 7000 is x 7. The old marker would have given "start
  // 1000 2000 3000".
  EXPECT_EQ(calls[0], "start 7000 8000 9000");
  EXPECT_EQ(r.IsGeneratedCurrent(), 1);

  // Current geometry is exported as it is.
  r.Export(writer);
  // One rebuild was asked for directly and one came from the first Export; the second Export adds
  // none.
  EXPECT_EQ(r.regenerations, 2);
  EXPECT_EQ(rec.Take().size(), 1u);

  // Geometry that cannot be rebuilt is kept, not deleted, and exported as it is held.
  r.buildable = false;
  r.position = CVect3D(4, 4, 4);
  r.MakeStale();
  // Remembered before the export so that identity can be compared: an equal marker built anew
  // would not do. The output further down still shows 7, 8, 9 and not the position 4, 4, 4, which
  // was never built.
  CObDrafta* held = r.GetGenerated();
  r.Export(writer);
  EXPECT_EQ(r.GetGenerated(), held);
  EXPECT_EQ(r.IsGeneratedCurrent(), 0);
  calls = rec.Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "start 7000 8000 9000");
  // The same when the rebuild throws.
  r.throwing = true;
  EXPECT_THROW(r.Export(writer), std::runtime_error);
  EXPECT_EQ(r.GetGenerated(), held);
  r.throwing = false;
  // With nothing held and nothing buildable, nothing is exported.
  rec.Take();
  r.SetGenerated(nullptr);
  r.Export(writer);
  EXPECT_TRUE(rec.Take().empty());

  // An aborted writer gets nothing.
  r.buildable = true;
  r.Regenerate();
  rec.cancel = 1;
  r.Export(writer);
  EXPECT_TRUE(rec.Take().empty());
}

TEST(ReEditable, UpdateBoxGrowsByTheGeneratedObject) {
  TestReedit r;
  r.position = CVect3D(2, 3, 4);
  r.Regenerate();
  ASSERT_EQ(r.RefreshBox(), 1);
  CCube3D box;
  EXPECT_EQ(r.GetBox(box), CCube3D(2, 3, 4, 2, 3, 4));
  // The first box is the single point (2, 3, 4). The new marker at the origin stretches it to (0,
  // 0, 0)-(2, 3, 4), so a box can stay larger than the geometry.
  r.position = CVect3D(0, 0, 0);
  r.Regenerate();
  r.RefreshBox();
  EXPECT_EQ(r.GetBox(box), CCube3D(0, 0, 0, 2, 3, 4));  // grown, not emptied first
  r.Translate(1, 1, 1);
  EXPECT_EQ(r.GetFlags(), 1);
}

TEST(ReEditable, AContainerHoldingOneIsNotSimpleAfterRefresh) {
  TestCtn c;
  c.AddChild(new TestReedit);
  c.RefreshBox();
  EXPECT_EQ(c.IsSimple(), 0);
}

TEST(ReEditable, StoresTheLeafPartOnlyAndLoadsWithoutGeometry) {
  TestReedit r;
  r.Regenerate();
  // Regenerate left the flag at 1; it is cleared to give the stored bytes a known state.
  r.SetFlags(0);
  const Bytes stored = StoreInline(r);
  EXPECT_EQ(stored, ByteWriter().emptyBox().i32(kMarker).i32(1).i32(0).i32(1).bytes());
  TestReedit loaded;
  // Geometry is built first so that the load has something to drop. No marker is in the bytes, and
  // one kept from before would not belong to the loaded parameters.
  loaded.Regenerate();
  LoadInline(loaded, stored);
  EXPECT_EQ(loaded.GetGenerated(), nullptr);
  EXPECT_EQ(loaded.IsGeneratedCurrent(), 0);
  EXPECT_EQ(loaded.IsSimple(), 0);
}

}  // namespace
