// The work plate: its fixed children and records, its box, its stored form across the schemas,
// the older toolpath side file, the passes run after a load, and loads of damaged documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "cam/colorsandparams.h"
#include "curves/courbe.h"
#include "objects/calque.h"
#include "objects/foreignobjects.h"
#include "objects/grille.h"
#include "objects/image.h"
#include "objects/loadedschema.h"
#include "objects/marker.h"
#include "objects/matrix.h"
#include "objects/pcrdossier.h"
#include "objects/planrepere.h"
#include "objects/repere.h"
#include "objects/support.h"
#include "objects/surface.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "tests/testobjects.h"
#include "tests/testsupport.h"
#include "text/infovyq.h"

namespace {

constexpr int kMarker = 0x01000010;

class Plate : public ::testing::Test {
 protected:
  void SetUp() override { fake::InstallFakeHooks(); }
  TestRoot root_;
};

CCalque* LayerWith(std::initializer_list<CObDrafta*> objects, const char* name = "L") {
  auto* layer = new CCalque;
  layer->SetName(name);
  for (CObDrafta* o : objects) layer->AddChild(o);
  return layer;
}

CImage* SmallImage() {
  ByteWriter w;
  w.i32(40).i32(2).i32(1).u16(1).u16(1).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0);
  w.i32(0).i32(0xFFFFFF).i32(0x80);
  auto* image = new CImage;
  image->SetDIB(w.bytes().data(), static_cast<int>(w.bytes().size()), 0, 0.1, 0.1, 0, 0);
  return image;
}

// A plate with a layer holding a group (a curve, a marker, an image), variables and a counter.
std::unique_ptr<CTravail> Drawing() {
  auto plate = std::make_unique<CTravail>();
  auto* group = new CZone;
  auto* curve = new CCourbe;
  curve->AddRectangle(0.01, 0.01, 0.05, 0.05, 0);
  group->AddChild(curve);
  group->AddChild(MarkerAt(0.02, 0.02, 0));
  group->AddChild(SmallImage());
  plate->AddChild(LayerWith({group}, "Layer 1"));
  plate->GetVariables()->AddVariable("N");
  CStringList values;
  values.AddTail(CString("1"));
  values.AddTail(CString("2"));
  plate->GetVariables()->SetValues(0, values);
  plate->NextMatrixNumber();
  plate->NextMatrixNumber();
  plate->RefreshBox();
  return plate;
}

std::unique_ptr<CTravail> Load(const Bytes& bytes) {
  return std::unique_ptr<CTravail>(static_cast<CTravail*>(LoadObject(bytes, RUNTIME_CLASS(CTravail))));
}

Bytes WithSchema(Bytes bytes, uint16_t schema) {
  bytes[2] = static_cast<uint8_t>(schema);
  bytes[3] = static_cast<uint8_t>(schema >> 8);
  return bytes;
}

Bytes Cut(const Bytes& bytes, size_t fromEnd) { return Bytes(bytes.begin(), bytes.end() - static_cast<long>(fromEnd)); }

TEST_F(Plate, FixedChildrenAndRecords) {
  CTravail plate;
  EXPECT_EQ(plate.GetFixedChildCount(), 3);
  EXPECT_EQ(plate.GetFixedChild(1), plate.GetSupport());
  EXPECT_EQ(plate.GetFixedChild(2), plate.GetGuides());
  EXPECT_EQ(plate.GetFixedChild(3), plate.GetGrid());
  EXPECT_EQ(plate.GetFixedChild(0), nullptr);
  EXPECT_EQ(plate.GetFixedChild(4), nullptr);
  EXPECT_EQ(plate.GetSupport()->GetParent(), &plate);
  EXPECT_NE(plate.GetToolPaths(), nullptr);
  ASSERT_NE(plate.GetInfoVyq(), nullptr);
  EXPECT_EQ(plate.GetInfoVyq()->GetAutomatic(), 1);  // a new plate is in the automatic text mode
  EXPECT_NE(plate.GetColorsAndParams(), nullptr);
  EXPECT_EQ(plate.GetSurfaceZ(), plate.GetSupport()->GetSurfaceZ());

  // A slot takes only an object of its class; the old one is not deleted.
  CSupport* old = plate.GetSupport();
  auto grid = std::make_unique<CGrille>();
  plate.SetFixedChild(1, grid.get());  // not a material: refused
  EXPECT_EQ(plate.GetSupport(), old);
  plate.SetFixedChild(7, grid.get());
  plate.SetFixedChild(2, nullptr);
  EXPECT_NE(plate.GetGuides(), nullptr);
}

TEST_F(Plate, ReplacedFixedChildIsNotDeleted) {
  CTravail plate;
  std::unique_ptr<CObDrafta> oldGrid(plate.GetGrid());
  plate.SetFixedChild(3, new CGrille);
  EXPECT_NE(plate.GetGrid(), oldGrid.get());  // oldGrid still alive: freed here, once
}

TEST_F(Plate, BoxCoversMaterialAndLayersNotGuides) {
  CTravail plate;
  CSupport* s = plate.GetSupport();
  s->SetDimensions(0, 0, 0, 1, 1, 0.1);
  auto* guide = new CRepere;
  guide->SetGuide(kGuideVertical, 50, CVect3D());
  plate.GetGuides()->AddChild(guide);
  plate.AddChild(LayerWith({MarkerAt(2, 0.5, 0)}));
  plate.RefreshBox();
  CCube3D box;
  plate.GetBox(box);
  EXPECT_EQ(box.GetMin().x, 0);
  EXPECT_EQ(box.GetMax().x, 2);
  EXPECT_EQ(box.GetMin().z, -0.1);
  CCube3D layers;
  plate.GetLayersBox(layers);
  EXPECT_EQ(layers.GetMin().x, 2);
  EXPECT_EQ(plate.IsOutsideMaterial(), 1);
  static_cast<CMarker*>(plate.GetChild(0)->GetChild(0))->SetPosition(0.1, 0.1, 0);
  plate.RefreshBox();
  EXPECT_EQ(plate.IsOutsideMaterial(), 0);
}

TEST_F(Plate, MatrixNumbersNeverGoBelowZero) {
  CTravail plate;
  EXPECT_EQ(plate.ReleaseMatrixNumber(), 0);
  EXPECT_EQ(plate.NextMatrixNumber(), 1);
  EXPECT_EQ(plate.NextMatrixNumber(), 2);
  EXPECT_EQ(plate.ReleaseMatrixNumber(), 1);
}

TEST_F(Plate, CopyClonesLayersAndFixedChildrenButNotTheRecords) {
  auto plate = Drawing();
  plate->SetToolPathWindowBuilt(true);
  // The drawing's own machine, not the installation's default one.
  CInfoMac* machine = plate->GetInfoMac();
  machine->SetMacName("Drawing's engraver");
  machine->SetMacDrv("ISO");
  machine->SetMacDim(-5, -6, -7, 50, 60, 70);
  const unsigned char block[] = {1, 2, 3, 0, 250};
  machine->SetData(sizeof block, block);
  CTravail copy(*plate);
  const CInfoMac* copied = copy.GetInfoMac();
  EXPECT_EQ(CString(*copied->GetMacName()), CString("Drawing's engraver"));
  EXPECT_EQ(CString(*copied->GetMacDrv()), CString("ISO"));
  double d[6];
  copied->GetMacDim(d[0], d[1], d[2], d[3], d[4], d[5]);
  EXPECT_EQ(std::vector<double>(d, d + 6), (std::vector<double>{-5, -6, -7, 50, 60, 70}));
  unsigned char got[8] = {};
  ASSERT_EQ(copied->GetData(0, nullptr), 5);
  copied->GetData(8, got);
  EXPECT_EQ(std::vector<unsigned char>(got, got + 5), std::vector<unsigned char>(block, block + 5));
  EXPECT_EQ(copy.GetChildCount(), 1);
  EXPECT_NE(copy.GetChild(0), plate->GetChild(0));
  EXPECT_NE(copy.GetSupport(), plate->GetSupport());
  EXPECT_EQ(copy.GetSupport()->GetParent(), &copy);
  EXPECT_NE(copy.GetToolPaths(), plate->GetToolPaths());
  EXPECT_EQ(copy.GetVariables()->GetNbVariables(), 0);  // default records
  EXPECT_EQ(copy.GetMatrixCounter(), 2u);
  EXPECT_TRUE(copy.IsToolPathWindowBuilt());
}

// ---- stored form

TEST_F(Plate, GoldenStoredFormOfANewPlate) {
  CTravail plate;
  const Bytes stored = StoreObject(&plate);
  CSupport support;
  CPlanRepere guides;
  CGrille grid;
  CColorTool tools;
  CInfoMac machine;
  CToolPathCtn toolpaths;
  ByteWriter expected;
  expected.newClass(4, "CTravail").emptyBox().i32(kMarker).i32(1).i32(1);
  expected.u16(0).raw(StoreInline(support)).raw(StoreInline(guides)).raw(StoreInline(grid)).i32(1);
  expected.u16(0).i32(0);  // variables: none, row 0
  expected.raw(StoreInline(tools)).raw(StoreInline(machine)).i32(1);  // automatic text mode
  expected.raw(StoreInline(toolpaths)).i32(1).i32(0);  // colour presets: version 1, none
  expected.i32(0).i32(0);  // reserved, matrix counter
  EXPECT_EQ(stored, expected.bytes());
}

TEST_F(Plate, RoundTripIsByteIdenticalAndMakesItsVariablesCurrent) {
  auto plate = Drawing();
  plate->GetInfoVyq()->SetAutomatic(0);  // manual text mode
  const Bytes stored = StoreObject(plate.get());
  EXPECT_EQ(CVariable::GetCurrent(), plate->GetVariables());
  auto loaded = Load(stored);
  EXPECT_EQ(loaded->GetInfoVyq()->GetAutomatic(), 0);
  EXPECT_EQ(CVariable::GetCurrent(), loaded->GetVariables());
  EXPECT_EQ(loaded->GetMatrixCounter(), 2u);
  EXPECT_EQ(loaded->GetVariables()->GetNbRows(), 2);
  ASSERT_EQ(loaded->GetChildCount(), 1);
  EXPECT_EQ(loaded->GetChild(0)->GetChild(0)->GetChildCount(), 3);
  EXPECT_EQ(loaded->GetSupport()->GetParent(), loaded.get());
  // A loaded toolpath container asks for a refresh of its box (read from the toolpath files).
  loaded->GetToolPaths()->RefreshBox();
  EXPECT_EQ(StoreObject(loaded.get()), stored);
  loaded.reset();
  EXPECT_EQ(CVariable::GetCurrent(), nullptr);  // never left pointing at a freed table
}

TEST_F(Plate, OlderSchemasReadFewerFields) {
  auto plate = Drawing();
  const Bytes stored = StoreObject(plate.get());
  // Schema 3: the reserved int but no counter; schema 2: neither.
  auto three = Load(WithSchema(Cut(stored, 4), 3));
  EXPECT_EQ(three->GetMatrixCounter(), 0u);
  EXPECT_TRUE(LoadFails(WithSchema(Cut(stored, 8), 3), RUNTIME_CLASS(CTravail)));
  auto two = Load(WithSchema(Cut(stored, 8), 2));
  EXPECT_EQ(two->GetMatrixCounter(), 0u);
  EXPECT_EQ(two->GetChildCount(), 1);
  // The schemas are per document: a schema-4 document read after a schema-2 one reads its
  // counter, and its layers their own schema.
  auto four = Load(stored);
  EXPECT_EQ(four->GetMatrixCounter(), 2u);
  EXPECT_TRUE(LoadFails(WithSchema(stored, 5), RUNTIME_CLASS(CTravail)));
}

TEST_F(Plate, LayerSchemasAreRememberedPerDocument) {
  CTravail plate;
  auto* layer = LayerWith({}, "Q");
  layer->SetNumber(42);
  plate.AddChild(layer);
  const Bytes stored = StoreObject(&plate);
  // The same document with a layer of schema 1, which has no layer number.
  const std::string name = "CCalque";
  auto at = std::search(stored.begin(), stored.end(), name.begin(), name.end()) - stored.begin();
  Bytes older = stored;
  older[at - 4] = 1;  // the class record's schema
  const uint8_t tail[] = {1, 'Q', 0, 0, 0, 0, 1, 0, 0, 0, 42, 0, 0, 0};
  auto t = std::search(older.begin(), older.end(), std::begin(tail), std::end(tail)) - older.begin();
  older.erase(older.begin() + t + 10, older.begin() + t + 14);
  auto first = Load(older);
  EXPECT_EQ(static_cast<CCalque*>(first->GetChild(0))->GetNumber(), 0);
  auto second = Load(stored);
  EXPECT_EQ(static_cast<CCalque*>(second->GetChild(0))->GetNumber(), 42);
}

TEST_F(Plate, AnOlderDocumentMayEndInsideItsRecordsButACurrentOneMayNot) {
  auto plate = Drawing();
  plate->GetChild(0)->GetChild(0)->AddChild(fake::SquareSurface());
  const Bytes stored = StoreObject(plate.get());
  const Bytes variables = StoreInline(*plate->GetVariables());
  const auto v = std::search(stored.begin(), stored.end(), variables.begin(), variables.end()) - stored.begin();
  const Bytes endsAfterVariables(stored.begin(), stored.begin() + v + static_cast<long>(variables.size()) + 10);
  auto older = Load(WithSchema(endsAfterVariables, 2));
  EXPECT_EQ(older->GetVariables()->GetNbRows(), 2);
  ASSERT_EQ(older->GetChildCount(), 1);
  // The passes after a load run all the same.
  EXPECT_TRUE(IsForeignKind(older->GetChild(0)->GetChild(0)->GetChild(3), ForeignKind::kSolid));
  int cause = 0;
  EXPECT_TRUE(LoadFails(endsAfterVariables, RUNTIME_CLASS(CTravail), &cause));
  EXPECT_EQ(cause, CArchiveException::endOfFile);

  // Every truncation of an older document: a clean failure up to the end of the variables,
  // a load with default records after it.
  const Bytes two = WithSchema(Cut(stored, 8), 2);
  const size_t recordsAt = static_cast<size_t>(v) + variables.size();
  for (size_t n = 0; n < two.size(); ++n) {
    SCOPED_TRACE(n);
    const Bytes cut(two.begin(), two.begin() + static_cast<long>(n));
    if (n < recordsAt) {
      EXPECT_TRUE(LoadFails(cut, RUNTIME_CLASS(CTravail)));
    } else {
      EXPECT_EQ(Load(cut)->GetChildCount(), 1);
    }
  }
}

TEST_F(Plate, DamagedDocumentsFailCleanly) {
  auto plate = Drawing();
  const Bytes stored = StoreObject(plate.get());
  for (size_t n = 0; n < stored.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(LoadFails(Bytes(stored.begin(), stored.begin() + static_cast<long>(n)), RUNTIME_CLASS(CTravail)));
  }
  std::mt19937 random(17);
  for (int round = 0; round < 1500; ++round) {
    Bytes data = stored;
    for (int flips = 1 + round % 3; flips > 0; --flips)
      data[random() % data.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    try {
      auto loaded = Load(data);
      if (loaded) StoreObject(loaded.get());
    } catch (CArchiveException* e) {
      e->Delete();
    }
  }
  // The plate in memory is untouched by all of this.
  EXPECT_EQ(StoreObject(plate.get()), stored);
}

TEST_F(Plate, ObjectsOtherThanLayersInItsListAreDamage) {
  // The passes after a load walk each list child as a layer: a document that puts anything
  // else there is refused whole, whatever the object.
  auto group = [] {
    auto* g = new CZone;
    g->AddChild(MarkerAt(1, 1, 0));
    return static_cast<CObDrafta*>(g);
  };
  const std::function<CObDrafta*()> makers[] = {[] { return static_cast<CObDrafta*>(MarkerAt(1, 2, 3)); },
                                                 [] { return static_cast<CObDrafta*>(SmallImage()); }, group};
  for (size_t i = 0; i < std::size(makers); ++i) {
    SCOPED_TRACE(i);
    CTravail plate;
    plate.AddChild(LayerWith({MarkerAt(0, 0, 0)}));
    plate.AddChild(makers[i]());
    int cause = 0;
    EXPECT_TRUE(LoadFails(StoreObject(&plate), RUNTIME_CLASS(CTravail), &cause));
    EXPECT_EQ(cause, CArchiveException::badClass);
  }
}

// ---- after a load

TEST_F(Plate, MultiCopyObjectsAreReplacedByWhatTheyGenerate) {
  CTravail plate;
  auto* group = new CZone;
  group->AddChild(MarkerAt(9, 9, 9));
  group->AddChild(MarkerMatrix(2));
  group->AddChild(MarkerMatrix(-1));  // no parameters: cannot regenerate
  group->AddChild(MarkerMatrix(3));
  plate.AddChild(LayerWith({group}));
  auto loaded = Load(StoreObject(&plate));
  CObDrafta* g = loaded->GetChild(0)->GetChild(0);
  // The marker, the matrix that could not regenerate (kept), then the groups of 2 and 3 copies.
  ASSERT_EQ(g->GetChildCount(), 4);
  EXPECT_TRUE(g->GetChild(0)->IsKindOf(RUNTIME_CLASS(CMarker)));
  EXPECT_TRUE(IsForeignKind(g->GetChild(1), ForeignKind::kMatrix));
  EXPECT_EQ(g->GetChild(2)->GetChildCount(), 2);
  EXPECT_EQ(g->GetChild(3)->GetChildCount(), 3);
  for (int i = 2; i < 4; ++i) {
    EXPECT_TRUE(g->GetChild(i)->IsKindOf(RUNTIME_CLASS(CZone)));
    EXPECT_EQ(g->GetChild(i)->GetParent(), g);
  }
}

TEST_F(Plate, SurfacesInGroupsBecomeSolidsAndFailuresAreKept) {
  CTravail plate;
  auto* group = new CZone;
  auto* inner = new CZone;
  inner->AddChild(fake::SquareSurface());
  auto* failing = new CSurface;  // no net: cannot become a solid
  group->AddChild(failing);
  group->AddChild(inner);
  plate.AddChild(LayerWith({group, fake::SquareSurface()}));  // a surface straight in a layer stays
  const int before = ConvertedSurfaceCount();
  auto loaded = Load(StoreObject(&plate));
  EXPECT_EQ(ConvertedSurfaceCount(), before + 1);
  CObDrafta* layer = loaded->GetChild(0);
  CObDrafta* g = layer->GetChild(0);
  ASSERT_EQ(g->GetChildCount(), 2);
  EXPECT_TRUE(IsForeignKind(g->GetChild(0), ForeignKind::kSurface));
  CObDrafta* in = g->GetChild(1);
  ASSERT_EQ(in->GetChildCount(), 1);
  EXPECT_TRUE(IsForeignKind(in->GetChild(0), ForeignKind::kSolid));
  EXPECT_TRUE(IsForeignKind(layer->GetChild(1), ForeignKind::kSurface));
}

TEST_F(Plate, BothPassesKeepTheOrderOfAGroupWithManyChildren) {
  // A group of n runs (marker i, surface, multi-copy object of one copy); every third
  // surface cannot be converted.
  constexpr int n = 3000;
  CTravail plate;
  auto* group = new CZone;
  for (int i = 0; i < n; ++i) {
    group->AddChild(MarkerAt(i + 1, 0, 0));
    // An empty surface object cannot become a solid.
    group->AddChild(i % 3 == 0 ? new CSurface : fake::SquareSurface());
    group->AddChild(MarkerMatrix(1));
  }
  plate.AddChild(LayerWith({group}));
  auto loaded = Load(StoreObject(&plate));
  CObDrafta* g = loaded->GetChild(0)->GetChild(0);
  // The markers and the surfaces kept, in their order; then the solids; then the generated
  // groups of one copy each (a group holding a marker at x = 0).
  const int failing = (n + 2) / 3;
  ASSERT_EQ(g->GetChildCount(), n + failing + (n - failing) + n);
  int at = 0;
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    CObDrafta* c = g->GetChild(at++);
    ASSERT_TRUE(c->IsKindOf(RUNTIME_CLASS(CMarker)));
    double x, y, z;
    static_cast<CMarker*>(c)->GetPosition(x, y, z);
    EXPECT_EQ(x, i + 1);
    if (i % 3 == 0) {
      EXPECT_TRUE(IsForeignKind(g->GetChild(at++), ForeignKind::kSurface));
    }
  }
  for (int i = 0; i < n - failing; ++i) EXPECT_TRUE(IsForeignKind(g->GetChild(at++), ForeignKind::kSolid));
  for (int i = 0; i < n; ++i) {
    CObDrafta* copies = g->GetChild(at++);
    ASSERT_EQ(copies->GetChildCount(), 1);
    CObDrafta* c = copies->GetChild(0)->GetChild(0);
    ASSERT_TRUE(c->IsKindOf(RUNTIME_CLASS(CMarker)));
    double x, y, z;
    static_cast<CMarker*>(c)->GetPosition(x, y, z);
    EXPECT_EQ(x, 0);
  }
  for (int i = 0; i < g->GetChildCount(); ++i) ASSERT_EQ(g->GetChild(i)->GetParent(), g);
}

// ---- the older toolpath side file

class SideFile : public Plate {
 protected:
  void SetUp() override {
    Plate::SetUp();
    dir_ = root_.path() + "/docs";
    std::filesystem::create_directories(dir_);
  }
  void StoreDocument(CTravail& plate, const std::string& path) {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&plate);
    ar.Close();
  }
  std::unique_ptr<CTravail> LoadDocument(const std::string& path) {
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CTravail> plate(static_cast<CTravail*>(ar.ReadObject(RUNTIME_CLASS(CTravail))));
    ar.Close();
    return plate;
  }
  static CPcrOutilBidon* Record(const char* file, const char* text2) {
    const int values[4] = {0, 0, 0, 0};
    return new CPcrOutilBidon(file, text2, "no such tool", values);
  }
  static void WriteBytes(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  static void WriteDossier(CDossierBidon& dossier, const std::string& path) {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    dossier.Serialize(ar);
    ar.Close();
  }
  // An older document holds no toolpaths: a new plate's stored form without its container.
  static Bytes PlateWithoutToolPaths() {
    CTravail plate;
    const Bytes stored = StoreObject(&plate);
    const Bytes toolpaths = StoreInline(*plate.GetToolPaths());
    const auto at = std::search(stored.begin(), stored.end(), toolpaths.begin(), toolpaths.end()) - stored.begin();
    Bytes older = stored;
    older.erase(older.begin() + at, older.begin() + at + static_cast<long>(toolpaths.size()));
    return older;
  }
  bool LoadDocumentFails(const std::string& path) {
    try {
      LoadDocument(path);
    } catch (CArchiveException* e) {
      e->Delete();
      return true;
    }
    return false;
  }
  std::string dir_;
};

TEST_F(SideFile, PathOfTheSideFile) {
  EXPECT_EQ(CTravail::SideFilePath("/a/b/doc.kxd"), "/a/b/doc.3");
  EXPECT_EQ(CTravail::SideFilePath("doc"), "doc.3");
  EXPECT_EQ(CTravail::SideFilePath("/a.b/doc.x.kxd"), "/a.b/doc.x.3");
}

TEST_F(SideFile, StoringIgnoresItAndADamagedOneFailsTheLoadAndStays) {
  const std::string side = dir_ + "/doc.3";
  {
    FILE* f = std::fopen(side.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(" 3   damaged", f);
    std::fclose(f);
  }
  CTravail plate;
  const std::string doc = dir_ + "/doc.kxd";
  StoreDocument(plate, doc);
  EXPECT_EQ(std::filesystem::file_size(doc), StoreObject(&plate).size());  // toolpaths inline
  EXPECT_TRUE(std::filesystem::exists(side));
  // The side file ends early. That end is the side file's, not the document's: an older
  // document, which may itself end inside its records, fails all the same instead of loading
  // without its toolpaths, colour presets and counter.
  const Bytes current = StoreObject(&plate);
  const Bytes older = WithSchema(Bytes(current.begin(), current.end() - 4), 3);
  for (const Bytes& document : {current, older}) {
    SCOPED_TRACE(document == current ? "current" : "older");
    WriteBytes(doc, document);
    EXPECT_TRUE(LoadDocumentFails(doc));
    EXPECT_TRUE(std::filesystem::exists(side));
    EXPECT_FALSE(std::filesystem::exists(side + ".bak"));
  }
}

TEST_F(SideFile, GroupsOfTheDossierBecomeNamedContainers) {
  CDossierBidon dossier;
  for (int j = 0; j < 8; ++j)
    ASSERT_TRUE(dossier.SetRecord(0, j, Record(("/elsewhere/t" + std::to_string(j) + ".kxv").c_str(), "text")));
  ASSERT_TRUE(dossier.SetRecord(1, 0, Record("next.kxv", "")));
  ASSERT_TRUE(dossier.SetRecord(2, 1, Record("after a gap.kxv", "")));
  const std::string side = dir_ + "/old.3";
  WriteDossier(dossier, side);
  const std::string doc = dir_ + "/old.kxd";
  WriteBytes(doc, PlateWithoutToolPaths());
  auto loaded = LoadDocument(doc);
  CToolPathCtn* root = loaded->GetToolPaths();
  EXPECT_EQ(root->GetName(), "[-]");
  EXPECT_TRUE(root->IsComputed());
  ASSERT_EQ(root->GetChildCount(), 3);
  auto* first = static_cast<CToolPathCtn*>(root->GetChild(0));
  EXPECT_EQ(first->GetName(), " ( 1 ) ");
  ASSERT_EQ(first->GetChildCount(), 8);
  auto* tp = static_cast<CToolPath*>(first->GetChild(7));
  EXPECT_EQ(tp->GetFileName(), "t7.kxv");  // name and extension only
  EXPECT_EQ(tp->GetTitle(), "text");
  EXPECT_FALSE(tp->IsComputed());
  EXPECT_EQ(root->GetChild(1)->GetChildCount(), 1);
  EXPECT_EQ(static_cast<CToolPathCtn*>(root->GetChild(2))->GetName(), " ( 3 ) ");
  EXPECT_EQ(root->GetChild(2)->GetChildCount(), 0);  // stops at the first absent record
  EXPECT_FALSE(std::filesystem::exists(side));
  EXPECT_TRUE(std::filesystem::exists(side + ".bak"));
  // Loaded again, the document reads nothing more from the kept copy.
  std::filesystem::remove(doc);
  StoreDocument(*loaded, doc);
  auto again = LoadDocument(doc);
  EXPECT_EQ(again->GetToolPaths()->GetChildCount(), 3);
}

TEST_F(SideFile, ALoadThatFailsAfterReadingItLeavesItInPlace) {
  CDossierBidon dossier;
  ASSERT_TRUE(dossier.SetRecord(0, 0, Record("t.kxv", "")));
  const std::string side = dir_ + "/cut.3";
  WriteDossier(dossier, side);
  // A document without its toolpaths whose data ends before its matrix counter: the side file
  // is read, then the load fails. The side file must still be there for the next attempt.
  Bytes older = PlateWithoutToolPaths();
  older.resize(older.size() - 4);
  const std::string doc = dir_ + "/cut.kxd";
  WriteBytes(doc, older);
  EXPECT_TRUE(LoadDocumentFails(doc));
  EXPECT_TRUE(std::filesystem::exists(side));
  EXPECT_FALSE(std::filesystem::exists(side + ".bak"));
}

}  // namespace
