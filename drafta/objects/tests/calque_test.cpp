// Layers: defaults, box, clone, stored form and the remembered schema.
#include <gtest/gtest.h>

#include "objects/calque.h"
#include "objects/loadedschema.h"
#include "objects/marker.h"
#include "tests/testobjects.h"
#include "tests/testsupport.h"

namespace {

// Drives CCalque through its setters, child list, box refresh and clone, then through an archive
// in both directions. The storing tests compare bytes with a form spelled out by hand, and the
// loading tests read such bytes back and look at the fields. The schema of a loaded class is state
// shared across archives, so ResetLoadedSchemas has to run before data of another schema is read.
constexpr int kMarker = 0x01000010;

TEST(Layer, NewLayer) {
  CCalque layer;
  EXPECT_TRUE(layer.GetName()->IsEmpty());
  EXPECT_EQ(layer.IsLocked(), 0);
  EXPECT_EQ(layer.IsVisible(), 1);
  EXPECT_EQ(layer.GetNumber(), 0);
  layer.SetFlags(1);
  layer.RefreshBox();
  CCube3D box;
  CCube3D empty;
  empty.SetEmpty();
  // With no children there is nothing to enclose, so the refreshed box equals one emptied by
  // SetEmpty.
  EXPECT_EQ(layer.GetBox(box), empty);
  EXPECT_EQ(layer.GetFixedChildCount(), 0);
  EXPECT_EQ(layer.GetChild(-1), nullptr);
}

TEST(Layer, BoxShrinksToTheChildrenWhenTheyMove) {
  CCalque layer;
  CMarker* a = MarkerAt(0, 0, 0);
  layer.AddChild(a);
  layer.AddChild(MarkerAt(10, 10, 10));
  layer.RefreshBox();
  CCube3D box;
  EXPECT_EQ(layer.GetBox(box), CCube3D(0, 0, 0, 10, 10, 10));
  // The layer holds the marker by pointer, so moving it through a is visible at the next refresh.
  // The box is rebuilt, not widened: a union with the old box would still start at 0 instead of 5.
  a->SetPosition(5, 5, 5);
  layer.RefreshBox();
  EXPECT_EQ(layer.GetBox(box), CCube3D(5, 5, 5, 10, 10, 10));
}

TEST(Layer, SettersChangeTheFieldOnly) {
  CCalque layer;
  layer.SetName("Engraving");
  layer.SetLocked(1);
  layer.SetVisible(0);
  layer.SetNumber(7);
  // None of the four setters marks the layer as changed; a caller that needs the flag has to set
  // it itself.
  EXPECT_EQ(layer.GetFlags(), 0);
  EXPECT_STREQ(*layer.GetName(), "Engraving");
  EXPECT_EQ(layer.IsLocked(), 1);
  EXPECT_EQ(layer.IsVisible(), 0);
}

TEST(Layer, CloneCopiesFieldsAndChildren) {
  CCalque parent;
  auto* layer = new CCalque;
  parent.AddChild(layer);
  layer->SetName("Top");
  layer->SetLocked(1);
  layer->SetVisible(0);
  layer->SetNumber(3);
  layer->AddChild(MarkerAt(1, 2, 3));
  std::unique_ptr<CObDrafta> copy(layer->Clone());
  auto* c = static_cast<CCalque*>(copy.get());
  // The copy starts detached even though the source has a parent, so the caller owns it and must
  // delete it.
  EXPECT_EQ(c->GetParent(), nullptr);
  EXPECT_STREQ(*c->GetName(), "Top");
  EXPECT_EQ(c->IsLocked(), 1);
  EXPECT_EQ(c->IsVisible(), 0);
  EXPECT_EQ(c->GetNumber(), 3);
  ASSERT_EQ(c->GetChildCount(), 1);
  // Children are copied too: sharing the pointer would leave two layers holding one marker.
  EXPECT_NE(c->GetChild(0), layer->GetChild(0));
}

TEST(Layer, StoredFormAndRoundTrip) {
  const struct {
    const char* name;
    Bytes stored;  // the name's archive form
  } cases[] = {
      {"L1", {2, 'L', '1'}},
      // "Гравировка" does not fit Windows-1252: the wide form (marker, length in UTF-16 units,
      // the units), so the name survives save and reopen.
      {"\xD0\x93\xD1\x80\xD0\xB0\xD0\xB2\xD0\xB8\xD1\x80\xD0\xBE\xD0\xB2\xD0\xBA\xD0\xB0",
       {0xFF, 0xFE, 0xFF, 10,   0x13, 0x04, 0x40, 0x04, 0x30, 0x04, 0x32, 0x04, 0x38, 0x04,
        0x40, 0x04, 0x3E, 0x04, 0x32, 0x04, 0x3A, 0x04, 0x30, 0x04}},
  };
  for (const auto& c : cases) {
    ResetLoadedSchemas();
    CCalque layer;
    layer.SetName(c.name);
    layer.SetVisible(0);
    layer.SetNumber(5);
    const Bytes stored = StoreObject(&layer);
    // After the name come the locked and visible values, both 0 here, and last the number 5, which
    // is the int that schema 1 lacks.
    const Bytes expected = ByteWriter()
                               .newClass(2, "CCalque")
                               .emptyBox()
                               .i32(kMarker)
                               .i32(1)
                               .i32(1)
                               .u16(0)
                               .i32(1)
                               .raw(c.stored)
                               .i32(0)
                               .i32(0)
                               .i32(5)
                               .bytes();
    EXPECT_EQ(stored, expected) << c.name;
    ResetLoadedSchemas();
    std::unique_ptr<CObject> loaded(LoadObject(stored, RUNTIME_CLASS(CCalque)));
    auto* l = static_cast<CCalque*>(loaded.get());
    EXPECT_STREQ(*l->GetName(), c.name);
    EXPECT_EQ(l->IsVisible(), 0);
    EXPECT_EQ(l->GetNumber(), 5);
  }
}

// Two layers of schema 1 (no reserved int) in one archive, then a marker after them.
Bytes SchemaOneArchive() {
  ByteWriter w;
  w.u16(2);  // a list of two layers, as the work plate stores them
  w.newClass(1, "CCalque").emptyBox().i32(kMarker).i32(1).i32(1).u16(0).i32(1).str("A").i32(1).i32(1);
  // 0x8001 is the archive's back reference to class 1, already described by the first layer. No
  // schema number accompanies the second layer, so its loader depends on what was learnt from the
  // first.
  w.u16(0x8001).emptyBox().i32(kMarker).i32(1).i32(1).u16(0).i32(1).str("B").i32(0).i32(1);
  // A loader that wrongly expected the extra int would swallow these four bytes after layer B, or
  // the class reference after layer A.
  w.i32(12345);
  return w.bytes();
}

TEST(Layer, SchemaOneLayersLoadWithoutTheReservedInt) {
  ResetLoadedSchemas();
  Bytes data = SchemaOneArchive();
  // The memory file works directly on this buffer, so data must outlive both the file and the
  // archive.
  CMemFile file(data.data(), static_cast<UINT>(data.size()));
  CArchive ar(&file, CArchive::load);
  const DWORD count = ar.ReadCount();
  ASSERT_EQ(count, 2u);
  std::unique_ptr<CObject> a(ar.ReadObject(RUNTIME_CLASS(CCalque)));
  std::unique_ptr<CObject> b(ar.ReadObject(RUNTIME_CLASS(CCalque)));
  int after = 0;
  ar >> after;
  EXPECT_EQ(after, 12345);  // the following data is read at the right place
  EXPECT_STREQ(*static_cast<CCalque*>(a.get())->GetName(), "A");
  EXPECT_EQ(static_cast<CCalque*>(a.get())->IsLocked(), 1);
  // With no int in the data, the number keeps its default of 0.
  EXPECT_EQ(static_cast<CCalque*>(a.get())->GetNumber(), 0);
  EXPECT_STREQ(*static_cast<CCalque*>(b.get())->GetName(), "B");
}

TEST(Layer, EachArchiveIsReadWithItsOwnSchemaAfterTheReset) {
  ResetLoadedSchemas();
  {
    Bytes data = SchemaOneArchive();
    CMemFile file(data.data(), static_cast<UINT>(data.size()));
    CArchive ar(&file, CArchive::load);
    ar.ReadCount();
    // A null class accepts whatever object comes next. One layer is enough to make schema 1 the
    // remembered one; the rest of the archive is left unread.
    delete ar.ReadObject(nullptr);
  }
  // Schema 2 data read next: after the common reset the reserved int is read again.
  CCalque layer;
  layer.SetNumber(9);
  const Bytes two = StoreObject(&layer);
  ResetLoadedSchemas();
  std::unique_ptr<CObject> loaded(LoadObject(two, RUNTIME_CLASS(CCalque)));
  EXPECT_EQ(static_cast<CCalque*>(loaded.get())->GetNumber(), 9);
  CCalque::ResetLoadedSchema();
}

}  // namespace
