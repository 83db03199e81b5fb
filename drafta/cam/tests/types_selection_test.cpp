// The selection rules of the toolpath types: census, availability, the relief of a selection,
// the proposed projection mode and its questions, and the two height callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <type_traits>

#include "cam/typesselection.h"
#include "generation/pathragenerate.h"
#include "curves/courbe.h"
#include "document/doceditutil.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/marker.h"
#include "objects/surface.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "relief/grid/zmvectoriel.h"
#include "types_support.h"
#include "ui/msgbox.h"

using namespace typestest;

namespace {

// The callbacks are what the CAM plug-in's generation takes.
static_assert(std::is_same_v<decltype(&ReliefHeightAt), PcrProjectionFn>);
static_assert(std::is_same_v<decltype(&MeshHeightAt), PcrProjectionFn>);

CCourbe* Square(double x, bool closed) {
  auto* curve = new CCourbe;
  CourbeMoveTo(curve, x, 0, 0);
  CourbeLineTo(curve, x + 1, 0, 0);
  CourbeLineTo(curve, x + 1, 1, 0);
  CourbeLineTo(curve, x, 1, 0);
  if (closed) {
    CourbeLineTo(curve, x, 0, 0);
    CourbeClosePath(curve);
  }
  curve->RefreshBox();
  return curve;
}

CVbitmap* Relief() {
  auto* relief = new CVbitmap;
  const float cells[] = {1, 2, 3, 4};
  relief->Set(0, 0, 1, 1, 2, 2, cells);
  return relief;
}

CSurface* Sphere() {
  auto* sphere = new CSurface;
  sphere->MakeSphere(CVect3D(0, 0, 0), 1, 0);
  return sphere;
}

class TypeSelection : public TypesTest {
 protected:
  void SetUp() override {
    TypesTest::SetUp();
    doc_ = std::make_unique<CDraftaDoc>();
    layer_ = new CCalque;
    doc_->GetTravail()->AddChild(layer_);
  }
  void TearDown() override {
    SetReliefSource(nullptr);
    FreeProjectionMesh();
  }
  template <class T>
  T* Add(T* object, CCalque* layer = nullptr) {
    (layer ? layer : layer_)->AddChild(object);
    return object;
  }

  std::unique_ptr<CDraftaDoc> doc_;
  CCalque* layer_ = nullptr;
  qv::ui::MessageBoxRecorder boxes_;
};

TEST_F(TypeSelection, CensusCountsTheSelectionOrTheWholeDocument) {
  CCourbe* closed = Add(Square(0, true));
  CCourbe* open = Add(Square(3, false));
  auto* marker = Add(new CMarker);
  CVbitmap* relief = Add(Relief());
  (void)open;
  (void)marker;
  SelectionCensus all = TakeSelectionCensus(doc_.get());
  EXPECT_TRUE(all.noSelection);
  EXPECT_EQ(all.closedContours, 1);
  EXPECT_GE(all.openContours, 1);
  EXPECT_EQ(all.markers, 1);
  EXPECT_EQ(all.reliefs, 1);
  EXPECT_EQ(all.images, 0);

  doc_->Select(closed);
  SelectionCensus one = TakeSelectionCensus(doc_.get());
  EXPECT_FALSE(one.noSelection);
  EXPECT_EQ(one.closedContours, 1);
  EXPECT_EQ(one.openContours, 0);
  EXPECT_EQ(one.markers + one.reliefs + one.images, 0);
  EXPECT_EQ(GetOneRilvan(doc_.get()), nullptr);
  doc_->Select(relief);
  EXPECT_EQ(GetOneRilvan(doc_.get()), relief);
  doc_->Select(nullptr);
  EXPECT_EQ(GetOneRilvan(doc_.get()), nullptr);
}

TEST_F(TypeSelection, AvailabilityRuleOnATableOfSelections) {
  struct Case {
    const char* what;
    SelectionCensus census;
    std::vector<int> computable;  // kinds 0 to 19 that can be computed
  };
  const Case cases[] = {
      {"nothing in the drawing", {0, 0, 0, 0, 0, true}, {}},
      {"a closed contour, nothing selected",
       {0, 0, 0, 1, 0, true},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18}},
      {"an open contour", {0, 0, 0, 0, 1, false}, {0, 1, 4, 7, 17, 18}},
      {"a closed contour and an image", {0, 1, 0, 1, 0, false}, {0, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 18}},
      {"a relief", {0, 0, 1, 0, 0, false}, {14, 15, 19}},
      // As relief mode leaves the drawing: the relief kinds machine the document's relief.
      {"a relief, nothing selected", {0, 0, 1, 0, 0, true}, {14, 15, 19}},
      {"a relief and a closed contour",
       {0, 0, 1, 1, 0, false},
       {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19}},
      {"markers only", {3, 0, 0, 0, 0, false}, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> computable;
    for (int kind = 0; kind < 20; ++kind)
      if (IsTypeComputable(kind, c.census)) computable.push_back(kind);
    EXPECT_EQ(computable, c.computable) << c.what;
  }
}

// A kind that cannot be made says what it needs in words: a drawing of only a picture tells the relief
// kinds that a relief is needed and where one is made.
TEST_F(TypeSelection, WhatAKindNeedsIsSaidInWords) {
  struct Case {
    const char* what;
    int kind;
    SelectionCensus census;
    const char* needs;  // the start of the words; empty: the kind can be made
  };
  const Case cases[] = {
      {"Relivo, a picture only", kPcrRelivo, {0, 1, 0, 0, 0, true}, "needs a relief: make one from a picture with"},
      {"Relivo Laser, a picture selected", kPcrRelivoLaser, {0, 1, 0, 0, 0, false}, "needs a relief"},
      {"Relivo, a relief", kPcrRelivo, {0, 0, 1, 0, 0, true}, ""},
      {"Cutting 2D, an open contour", kPcrCutting2D, {0, 0, 0, 0, 1, false}, "needs closed curves"},
      {"Milling 2D, a picture only", kPcrMilling2D, {0, 1, 0, 0, 0, false}, "needs curves without pictures"},
      {"Milling 2D, a picture and a curve", kPcrMilling2D, {0, 1, 0, 1, 0, false}, "does not machine pictures"},
      {"Vinyl, a relief and a curve", kPcrVinyl, {0, 0, 1, 1, 0, false}, "does not machine reliefs"},
      {"Cutting 2D, nothing in the drawing", kPcrCutting2D, {0, 0, 0, 0, 0, true}, "needs closed curves"},
  };
  for (const Case& c : cases) {
    const std::string needs = TypeNeeds(c.kind, c.census);
    EXPECT_EQ(needs.rfind(c.needs, 0), 0u) << c.what << ": " << needs;
    EXPECT_EQ(needs.empty(), std::string(c.needs).empty()) << c.what;
  }
}

// Relief mode edits a relief with nothing selected: the relief kinds take the relief in edition,
// else the document's first; a selected relief goes first; the other kinds take only a selected one.
TEST_F(TypeSelection, ReliefKindsMachineTheReliefInEdition) {
  CVbitmap* first = Add(Relief());
  EXPECT_EQ(ReliefToMachine(doc_.get(), 14), first);
  EXPECT_TRUE(IsTypeComputable(14, TakeSelectionCensus(doc_.get())));
  CVbitmap* edited = Add(Relief());
  doc_->SetMode(kModeRelief);
  doc_->SetEditedRelief(edited);
  for (int kind : {14, 15, 19}) EXPECT_EQ(ReliefToMachine(doc_.get(), kind), edited) << kind;
  EXPECT_EQ(ReliefToMachine(doc_.get(), 2), nullptr);
  EXPECT_TRUE(IsTypeComputable(15, TakeSelectionCensus(doc_.get())));
  doc_->Select(first);
  EXPECT_EQ(ReliefToMachine(doc_.get(), 15), first);
  EXPECT_EQ(ReliefToMachine(doc_.get(), 2), first);
  doc_->Select(nullptr);
  doc_->SetMode(DocMode(0));
  layer_->RemoveChild(0);
  layer_->RemoveChild(0);
  delete first;
  delete edited;
  EXPECT_EQ(ReliefToMachine(doc_.get(), 14), nullptr);
  EXPECT_FALSE(IsTypeComputable(14, TakeSelectionCensus(doc_.get())));
}

TEST_F(TypeSelection, ProjectionModeFromTheSelectionOrTheFirstLayerWithItsQuestion) {
  // Selected surface (with or without a relief beside it): surfaces.
  CSurface* surface = Add(Sphere());
  CVbitmap* relief = Add(Relief());
  CObList both;
  both.AddTail(surface);
  both.AddTail(relief);
  doc_->SelectList(both);
  EXPECT_EQ(GetProjectionMode(doc_.get(), 2), kProjectOnSurfaces);
  // A selected relief: the relief, unless the kind works on a relief itself.
  doc_->Select(relief);
  EXPECT_EQ(GetProjectionMode(doc_.get(), 2), kProjectOnRelief);
  for (int kind : {14, 15, 19}) EXPECT_EQ(GetProjectionMode(doc_.get(), kind), kProjectNone) << kind;
  EXPECT_EQ(boxes_.Count(), 0u);

  // Nothing selected: the first layer decides, with a question.
  doc_->Select(nullptr);
  // The first answer proposes the layer's source, the second none.
  const auto asks = [&](const char* question, int yesMode) {
    for (int answer : {IDYES, IDNO}) {
      boxes_.Clear();
      boxes_.Answer(answer);
      EXPECT_EQ(GetProjectionMode(doc_.get(), 2), answer == IDYES ? yesMode : kProjectNone) << question;
      ASSERT_EQ(boxes_.Count(), 1u);
      EXPECT_EQ(boxes_.Last().text, question);
      EXPECT_EQ(boxes_.Last().type & 0xF, static_cast<UINT>(MB_YESNO));
    }
  };
  asks("Make projection of each layer with surfaces of first layer ?", kProjectOnSurfaces);
  // A first layer with a relief and no surface.
  layer_->RemoveChild(0);
  delete surface;
  asks("Make projection of each layer with Relivo of first layer ?", kProjectOnRelief);
  // The relief kinds machine that relief: no question.
  boxes_.Clear();
  for (int kind : {14, 15, 19}) EXPECT_EQ(GetProjectionMode(doc_.get(), kind), kProjectNone) << kind;
  EXPECT_EQ(boxes_.Count(), 0u);
  // Only the first layer counts; with neither there is no question.
  layer_->RemoveChild(0);
  delete relief;
  auto* second = new CCalque;
  doc_->GetTravail()->AddChild(second);
  Add(Sphere(), second);
  boxes_.Clear();
  EXPECT_EQ(GetProjectionMode(doc_.get(), 2), kProjectNone);
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(TypeSelection, ReliefHeightInsideTheMapItsEdgesIncludedAndNothingElsewhere) {
  // 3 x 2 nodes over (10, 20)-(12, 21); node (2, 1) has no height.
  auto relief = std::make_unique<CVbitmap>();
  const float cells[] = {0, 1, 2, 10, 11, CVbitmap::kEmpty};
  relief->Set(10, 20, 2, 1, 3, 2, cells);
  double x = 0, y = 0, z = 0;
  EXPECT_FALSE(ReliefHeightAt(nullptr, 10.5, 20.5, &x, &y, &z, false)) << "no source yet";
  SetReliefSource(relief.get());
  EXPECT_EQ(GetReliefSource(), &relief->GetZMap());
  struct Case {
    double x, y;
    bool found;
    double z;
  };
  const Case cases[] = {
      {10, 20, true, 0},       {10.5, 20, true, 0.5},   {10, 21, true, 10},     {10.5, 20.5, true, 5.5},
      {10.75, 20, true, 0.75}, {12, 20, false, 0},      {11.5, 20.5, false, 0}, {9.999, 20, false, 0},
      {10, 21.001, false, 0},  {12.001, 20, false, 0},  {NAN, 20, false, 0},
  };
  for (const Case& c : cases) {
    x = y = z = -7;
    EXPECT_EQ(ReliefHeightAt(nullptr, c.x, c.y, &x, &y, &z, true), c.found) << c.x << "," << c.y;
    if (c.found) {
      EXPECT_EQ(x, c.x);
      EXPECT_EQ(y, c.y);
      EXPECT_NEAR(z, c.z, 1e-6);
    } else {
      EXPECT_EQ(z, -7);
    }
  }
  // The far corner of a map whose last column is defined.
  const float full[] = {0, 1, 2, 10, 11, 12};
  relief->Set(10, 20, 2, 1, 3, 2, full);
  ASSERT_TRUE(ReliefHeightAt(nullptr, 12, 21, &x, &y, &z, false));
  EXPECT_NEAR(z, 12, 1e-6);
  // From an object: its first relief; an object without one clears the source.
  auto group = std::make_unique<CZone>();
  group->AddChild(Relief());
  SetReliefSourceFromObject(group.get());
  ASSERT_TRUE(ReliefHeightAt(nullptr, 1, 1, &x, &y, &z, false));
  EXPECT_NEAR(z, 4, 1e-6);
  std::unique_ptr<CCourbe> curve(Square(0, true));
  SetReliefSourceFromObject(curve.get());
  EXPECT_EQ(GetReliefSource(), nullptr);
}

TEST_F(TypeSelection, MeshHeightFromAboveAndBelowOverTheSelectedSurfaces) {
  CSurface* sphere = Add(Sphere());
  Add(Square(5, true));
  double x = 0, y = 0, z = 0;
  EXPECT_FALSE(MeshHeightAt(nullptr, 0, 0, &x, &y, &z, true)) << "no mesh yet";
  doc_->Select(sphere);
  BuildSelectionMesh(doc_.get(), 0.001, true);
  ASSERT_NE(GetProjectionMesh(), nullptr);
  EXPECT_NEAR(GetProjectionZBelow(), -1.001, 0.01);
  EXPECT_NEAR(GetProjectionZAbove(), 1.001, 0.01);
  ASSERT_TRUE(MeshHeightAt(nullptr, 0.2, 0.1, &x, &y, &z, true));
  EXPECT_NEAR(x, 0.2, 1e-9);
  EXPECT_NEAR(y, 0.1, 1e-9);
  EXPECT_NEAR(z, std::sqrt(1 - 0.05), 0.01);
  ASSERT_TRUE(MeshHeightAt(nullptr, 0.2, 0.1, &x, &y, &z, false));
  EXPECT_NEAR(z, -std::sqrt(1 - 0.05), 0.01);
  EXPECT_FALSE(MeshHeightAt(nullptr, 3, 0, &x, &y, &z, true));
  FreeProjectionMesh();
  EXPECT_EQ(GetProjectionMesh(), nullptr);
  EXPECT_FALSE(MeshHeightAt(nullptr, 0.2, 0.1, &x, &y, &z, true));
  // One object's surfaces.
  BuildObjectMesh(layer_, 0.001, false);
  EXPECT_TRUE(MeshHeightAt(nullptr, 0, 0, &x, &y, &z, true));
}

}  // namespace
