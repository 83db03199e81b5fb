// Stored forms are the document format: a drawing of every plain object kind survives a round
// trip byte for byte, and every truncation of it raises the archive exception without
// crashing or leaking (the suite runs clean under the address sanitizer).
#include <gtest/gtest.h>

#include "objects/calque.h"
#include "objects/grille.h"
#include "objects/infomac.h"
#include "objects/loadedschema.h"
#include "objects/marker.h"
#include "objects/planrepere.h"
#include "objects/repere.h"
#include "objects/support.h"
#include "objects/trou.h"
#include "tests/testsupport.h"

namespace {

// Builds one layer holding a marker, a hole, guides, a support, a grid and a nested layer, and
// returns its archive bytes. The tests load those bytes whole, cut at each possible length, or
// under the wrong class, and expect either an identical second store or an archive exception.
// Schemas remembered from one load are reset before the next, so a failed load cannot influence
// the one after it.
Bytes Drawing() {
  CCalque layer;
  layer.SetName("Layer 1");
  auto* m = new CMarker;
  m->SetPosition(1, 2, 3);
  layer.AddChild(m);
  auto* h = new CTrou;
  h->SetPosition(4, 5, 6);
  h->SetDepth(0.5);
  layer.AddChild(h);
  auto* guides = new CPlanRepere;
  auto* g1 = new CRepere;
  g1->SetGuide(kGuideVertical, 3, CVect3D());
  auto* g2 = new CRepere;
  g2->SetGuide(kGuideInclined, 0.5, CVect3D(1, 1, 0));
  guides->AddChild(g1);
  guides->AddChild(g2);
  layer.AddChild(guides);
  layer.AddChild(new CSupport);
  layer.AddChild(new CGrille);
  auto* inner = new CCalque;
  inner->AddChild(new CMarker);
  layer.AddChild(inner);
  layer.RefreshBox();
  return StoreObject(&layer);
}

TEST(StoredForms, DrawingRoundTripsByteForByte) {
  // Set up before any object is built, because a grid takes its defaults from the profile under
  // this root.
  TestRoot root;
  ResetLoadedSchemas();
  const Bytes stored = Drawing();
  ResetLoadedSchemas();
  std::unique_ptr<CObject> loaded(LoadObject(stored, RUNTIME_CLASS(CCalque)));
  auto* layer = static_cast<CCalque*>(loaded.get());
  ASSERT_EQ(layer->GetChildCount(), 6);
  EXPECT_TRUE(layer->GetChild(1)->IsKindOf(RUNTIME_CLASS(CTrou)));
  EXPECT_EQ(layer->GetChild(2)->GetChildCount(), 2);
  // Fixed children are reached separately from the ordinary list, and their parent link must lead
  // to the loaded support.
  EXPECT_EQ(layer->GetChild(3)->GetFixedChild(12)->GetParent(), layer->GetChild(3));
  EXPECT_EQ(StoreObject(layer), stored);
}

TEST(StoredForms, EveryTruncationRaisesTheArchiveException) {
  TestRoot root;
  const Bytes stored = Drawing();
  // Starts with an empty stream and stops one byte short of the full form, which would load.
  for (size_t n = 0; n < stored.size(); ++n) {
    SCOPED_TRACE(n);
    ResetLoadedSchemas();
    EXPECT_TRUE(LoadFails(Bytes(stored.begin(), stored.begin() + static_cast<long>(n)), RUNTIME_CLASS(CCalque)));
  }
}

TEST(StoredForms, MachineInformationTruncated) {
  TestRoot root;
  CInfoMac m;
  m.SetMacName("Mill");
  const char block[5] = {1, 2, 3, 4, 5};
  m.SetData(5, block);
  const Bytes stored = StoreObject(&m);
  for (size_t n = 0; n < stored.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(LoadFails(Bytes(stored.begin(), stored.begin() + static_cast<long>(n)), RUNTIME_CLASS(CInfoMac)));
  }
}

TEST(StoredForms, AnObjectOfTheWrongClassIsRefused) {
  TestRoot root;
  CMarker m;
  int cause = 0;
  EXPECT_TRUE(LoadFails(StoreObject(&m), RUNTIME_CLASS(CCalque), &cause));
  // The cause separates a class mismatch from data that merely ended too soon.
  EXPECT_EQ(cause, CArchiveException::badClass);
}

}  // namespace
