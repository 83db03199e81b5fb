// The layer list an older format library leaves in its temporary file: read with every count
// checked, then added as new layers or merged into the current one, as one undo step.
#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "exchange_layerlist.h"
#include "exchange_testsupport.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/matrix.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "text/fonttable.h"

namespace {
// A layer of `groups` groups, named as the import library names a layer its module leaves unnamed.
CCalque* LayerOf(int groups, const char* name = "Import 1") {
  auto* layer = new CCalque;
  layer->SetName(name);
  for (int i = 0; i < groups; ++i) {
    auto* curve = new CCourbe;
    curve->AddRectangle(0.01 * i, 0, 0.01 * i + 0.005, 0.005, 0);
    curve->RefreshBox();
    auto* group = new CZone;
    group->AddChild(curve);
    group->RefreshBox();
    layer->AddChild(group);
  }
  return layer;
}

// A temporary file as the format library writes it: font table, then the list of layers.
void WriteLayerList(const std::string& path, std::vector<int> groupsPerLayer) {
  CObList layers;
  for (int groups : groupsPerLayer) layers.AddTail(LayerOf(groups));
  ASSERT_TRUE(StoreLayerList(path.c_str(), layers));
}

// A grey picture of `width` x 1 pixels, `metres` wide, at the origin, in a group of its own, as
// the import library builds one; null when it cannot be made.
CImage* PictureOf(int width, double metres) {
  std::vector<unsigned char> dib(40 + size_t(width) * 4, 0x80);
  const int32_t header[] = {40, width, 1};
  std::memcpy(dib.data(), header, sizeof header);
  const uint16_t planes = 1, bits = 32;
  std::memcpy(dib.data() + 12, &planes, 2);
  std::memcpy(dib.data() + 14, &bits, 2);
  std::memset(dib.data() + 16, 0, 24);
  auto image = std::make_unique<CImage>();
  if (!image->SetDIB(dib.data(), int(dib.size()), 0, 0.001, metres, 0, 0)) return nullptr;
  auto* group = new CZone;
  group->AddChild(image.get());
  return image.release();
}

class LayerListTest : public ExchangeTest {
 protected:
  std::vector<std::string> LayerNames() {
    std::vector<std::string> out;
    CTravail* root = doc->GetTravail();
    for (int i = 0; i < root->GetChildCount(); ++i)
      out.push_back(static_cast<CCalque*>(root->GetChild(i))->GetName()->Utf8());
    return out;
  }
};
}  // namespace

TEST_F(LayerListTest, OneLayerBecomesANewLayer) {
  AddGroup({});
  WriteLayerList(Path("one.tmp"), {2});
  CObList layers;
  ASSERT_TRUE(exchange::ReadImportedLayers(Path("one.tmp").c_str(), layers));
  ASSERT_EQ(exchange::AddImportedLayers(*doc, layers), 1);
  EXPECT_TRUE(layers.IsEmpty());
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Layer 1", "Layer 2"}));
  EXPECT_EQ(doc->GetTravail()->GetChild(0), layer);
  EXPECT_EQ(layer->GetChildCount(), 1);
  EXPECT_EQ(doc->GetTravail()->GetChild(1)->GetChildCount(), 2);
  EXPECT_EQ(UndoText(), ": Import");
  // Drawings keep where the library put them, and what came in is selected.
  EXPECT_EQ(doc->GetSelectionCount(), 2);
}

// A picture the library built at the origin lands as a bitmap file does: centred on the work, on
// its surface, selected.
TEST_F(LayerListTest, APictureIsCentredOnTheWorkAndSelected) {
  CImage* image = PictureOf(2, 0.002);
  ASSERT_NE(image, nullptr);
  CObDrafta* group = image->GetParent();
  auto* read = new CCalque;
  read->AddChild(group);
  CObList layers;
  layers.AddTail(read);
  ASSERT_EQ(exchange::AddImportedLayers(*doc, layers), 1);
  CCube3D work;
  doc->GetTravail()->GetSupport()->GetWorkBox(work);
  const double cx = (work.GetMin().x + work.GetMax().x) / 2, cy = (work.GetMin().y + work.GetMax().y) / 2;
  double x1, y1, x2, y2, z;
  image->GetRect(x1, y1, x2, y2, z);
  EXPECT_NEAR(std::fmin(x1, x2), cx - 0.001, 1e-12);
  EXPECT_NEAR(std::fmax(x1, x2), cx + 0.001, 1e-12);
  EXPECT_NEAR(std::fmin(y1, y2), cy - 0.0005, 1e-12);
  EXPECT_NEAR(std::fmax(y1, y2), cy + 0.0005, 1e-12);
  EXPECT_DOUBLE_EQ(z, doc->GetTravail()->GetSupport()->GetSurfaceZ());
  ASSERT_EQ(doc->GetSelectionCount(), 1);
  EXPECT_EQ(doc->GetSelection()->GetHead(), group);
}

// What is imported is shown: the layer of the picture, else the first layer the import filled,
// becomes the current one (the view's tab is on it).
TEST_F(LayerListTest, TheImportedLayerBecomesCurrent) {
  AddGroup({});
  ASSERT_EQ(doc->GetCurrentLayer(), layer);
  CObList one;
  one.AddTail(LayerOf(2, "Walls"));
  ASSERT_EQ(exchange::AddImportedLayers(*doc, one), 1);
  EXPECT_EQ(static_cast<CObDrafta*>(doc->GetCurrentLayer()), doc->GetTravail()->GetChild(1));

  // Several: the first merges into the current layer, which stays the current one.
  CObList three;
  for (int groups : {2, 1, 3}) three.AddTail(LayerOf(groups));
  ASSERT_EQ(exchange::AddImportedLayers(*doc, three), 1);
  EXPECT_EQ(static_cast<CObDrafta*>(doc->GetCurrentLayer()), doc->GetTravail()->GetChild(1));
  EXPECT_EQ(doc->GetCurrentLayer()->GetChildCount(), 4);

  // A picture on the second of two layers: its layer.
  CImage* image = PictureOf(1, 0.001);
  ASSERT_NE(image, nullptr);
  auto* pictures = new CCalque;
  pictures->AddChild(image->GetParent());
  CObList two;
  two.AddTail(LayerOf(1));
  two.AddTail(pictures);
  ASSERT_EQ(exchange::AddImportedLayers(*doc, two), 1);
  EXPECT_EQ(static_cast<CObDrafta*>(doc->GetCurrentLayer()), image->GetParent()->GetParent());
}

// A module that leaves the build's first layer empty (it names layers of its own): the first
// layer it filled is current and what it received is selected, not the empty merge.
TEST_F(LayerListTest, TheFirstFilledLayerIsShownAndSelected) {
  AddGroup({});
  CObList layers;
  layers.AddTail(LayerOf(0, "Import 0"));
  layers.AddTail(LayerOf(3, "Plate"));
  layers.AddTail(LayerOf(1, "Notes"));
  ASSERT_EQ(exchange::AddImportedLayers(*doc, layers), 1);
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Layer 1", "Plate", "Notes"}));
  CObDrafta* plate = doc->GetTravail()->GetChild(1);
  EXPECT_EQ(static_cast<CObDrafta*>(doc->GetCurrentLayer()), plate);
  ASSERT_EQ(doc->GetSelectionCount(), 3);
  for (CObDrafta* selected : doc->GetSelection()->OldestFirst()) EXPECT_EQ(selected->GetParent(), plate);
}

TEST_F(LayerListTest, TheFirstOfSeveralMergesIntoTheCurrentLayer) {
  AddGroup({});
  WriteLayerList(Path("three.tmp"), {2, 1, 3});
  CObList layers;
  ASSERT_TRUE(exchange::ReadImportedLayers(Path("three.tmp").c_str(), layers));
  ASSERT_EQ(exchange::AddImportedLayers(*doc, layers), 1);
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Layer 1", "Layer 3", "Layer 4"}));
  CObDrafta* merged = doc->GetTravail()->GetChild(0);
  EXPECT_NE(merged, layer);  // a copy replaced it
  EXPECT_EQ(merged->GetChildCount(), 3);
  EXPECT_EQ(doc->GetTravail()->GetChild(1)->GetChildCount(), 1);
  EXPECT_EQ(doc->GetTravail()->GetChild(2)->GetChildCount(), 3);
  EXPECT_EQ(Steps(), 1);
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(LayerNames(), std::vector<std::string>{"Layer 1"});
  EXPECT_EQ(doc->GetTravail()->GetChild(0)->GetChildCount(), 1);
}

// The layers a module named keep their names; a name the drawing already has gets a number; the
// library's own names of unnamed layers give the drawing's "Layer n".
TEST_F(LayerListTest, NewLayersKeepTheNamesTheModuleGaveThem) {
  const struct {
    const char* what;
    std::vector<const char*> listed;
    std::vector<std::string> names;
  } cases[] = {
      {"one named layer", {"Walls"}, {"Layer 1", "Walls"}},
      {"the first of several merges", {"Import 0", "Walls", "0", "Doors"}, {"Layer 1", "Walls", "0", "Doors"}},
      {"a name the drawing has", {"Layer 1"}, {"Layer 1", "Layer 1 (2)"}},
      {"a name twice in the list", {"Import 0", "A", "A", "A"}, {"Layer 1", "A", "A (2)", "A (3)"}},
      {"unnamed layers", {"Import 0", "", "Import 3", "Import 3b"}, {"Layer 1", "Layer 3", "Layer 4", "Import 3b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CObList layers;
    for (const char* name : c.listed) layers.AddTail(LayerOf(1, name));
    ASSERT_EQ(exchange::AddImportedLayers(*doc, layers), 1);
    EXPECT_EQ(LayerNames(), c.names);
    doc->GetUndoStack()->Undo();
    EXPECT_EQ(LayerNames(), std::vector<std::string>{"Layer 1"});
  }
}

TEST_F(LayerListTest, DamagedListsAreRefusedWhole) {
  WriteLayerList(Path("list.tmp"), {2, 1});
  const Bytes whole = ReadBytes(Path("list.tmp"));
  const std::string damaged = Path("damaged.tmp");
  for (size_t n = 0; n < whole.size(); ++n) {
    WriteBytes(damaged, Bytes(whole.begin(), whole.begin() + long(n)));
    CObList layers;
    EXPECT_FALSE(exchange::ReadImportedLayers(damaged.c_str(), layers)) << n;
    EXPECT_TRUE(layers.IsEmpty()) << n;
  }
  std::mt19937 random(3);
  for (int round = 0; round < 300; ++round) {
    Bytes b = whole;
    for (int f = 0; f < 3; ++f) b[random() % b.size()] ^= static_cast<unsigned char>(1 + random() % 255);
    WriteBytes(damaged, b);
    CObList layers;
    if (exchange::ReadImportedLayers(damaged.c_str(), layers))
      for (POSITION pos = layers.GetHeadPosition(); pos;) delete layers.GetNext(pos);
    else
      EXPECT_TRUE(layers.IsEmpty());
  }
  CObList none;
  EXPECT_FALSE(exchange::ReadImportedLayers(Path("missing.tmp").c_str(), none));
  EXPECT_EQ(exchange::AddImportedLayers(*doc, none), 0);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(LayerListTest, TheListReadsWithItsOwnSchemasAfterAnOlderDrawing) {
  WriteLayerList(Path("list.tmp"), {1, 2});
  // Meanwhile a drawing of the previous version, whose layers had one field less, was read.
  CCalque older;
  ReadOlderRecord(&older);
  CObList layers;
  ASSERT_TRUE(exchange::ReadImportedLayers(Path("list.tmp").c_str(), layers));
  ASSERT_EQ(layers.GetCount(), 2);
  EXPECT_EQ(static_cast<CCalque*>(layers.GetTail())->GetChildCount(), 2);
  ASSERT_EQ(exchange::AddImportedLayers(*doc, layers), 1);
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Layer 1", "Layer 3"}));
}

TEST_F(LayerListTest, AListNamingAnObjectOfAnotherEntryIsRefused) {
  // A layer holding a group and a multi-copy object, whose source belongs to the object without
  // being one of its children.
  std::unique_ptr<CCalque> first(LayerOf(1));
  auto* matrix = new CObMatrix;
  MatrixParams params;
  params.columns = params.rows = params.totalNumber = 1;
  params.owner = matrix;
  matrix->SetParams(&params, 1);
  std::unique_ptr<CZone> source(new CZone);
  matrix->SetSource(source.get(), *source->GetBoxPtr());
  first->AddChild(matrix);
  const struct {
    const char* what;
    CObject* second;
  } cases[] = {
      {"the layer again", first.get()},
      {"a group of the layer", first->GetChild(0)},
      {"the source of the multi-copy object", matrix->GetSource()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CObList written;
    written.AddTail(first.get());
    written.AddTail(c.second);
    ASSERT_TRUE(WriteLayerListFile(Path("shared.tmp").c_str(), written));
    written.RemoveAll();
    CObList layers;
    EXPECT_FALSE(exchange::ReadImportedLayers(Path("shared.tmp").c_str(), layers));
    EXPECT_TRUE(layers.IsEmpty());
  }
  // Whatever was read and refused was freed once: a sound list reads as before.
  WriteLayerList(Path("sound.tmp"), {1, 2});
  CObList layers;
  ASSERT_TRUE(exchange::ReadImportedLayers(Path("sound.tmp").c_str(), layers));
  EXPECT_EQ(layers.GetCount(), 2);
  for (POSITION pos = layers.GetHeadPosition(); pos;) delete layers.GetNext(pos);
}
