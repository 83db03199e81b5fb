// "Import...": the dispatch on the filter entry, what the dialog remembers, the formats the
// program reads itself (bitmaps, other drawings merged layer by layer) and plug-ins that are not
// installed, each reported with nothing changed.
#include <cmath>
#include <memory>
#include <random>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "curves/courbe.h"
#include "document/docfile.h"
#include "document/docgeometry.h"
#include "document/draftadoc.h"
#include "exchange_testsupport.h"
#include "geomclasses/boite.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "ui/dc.h"
#include "win/profile.h"

namespace {
CCourbe* Rectangle(double x) {
  auto* curve = new CCourbe;
  curve->AddRectangle(x, 0, x + 0.01, 0.01, 0);
  curve->RefreshBox();
  return curve;
}

CCalque* NewLayer(const char* name, std::vector<CObDrafta*> children) {
  auto* layer = new CCalque;
  layer->SetName(name);
  for (CObDrafta* child : children) {
    auto* group = new CZone;
    group->AddChild(child);
    group->RefreshBox();
    layer->AddChild(group);
  }
  return layer;
}

// A drawing file of two layers: "Layer 1" with two rectangles and "Engraving" with one.
void WriteTwoLayerDrawing(const std::string& path) {
  CTravail root;
  root.AddChild(NewLayer("Layer 1", {Rectangle(0.1), Rectangle(0.2)}));
  root.AddChild(NewLayer("Engraving", {Rectangle(0.3)}));
  root.RefreshBox();
  DocFileHeader header;
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
  CArchive ar(&file, CArchive::store);
  WriteDrawing(ar, root, header);
  ar.Close();
  file.Close();
}

class ImportTest : public ExchangeTest {
 protected:
  // Runs "Import..." with the file chosen under the 1-based filter entry.
  void Import(int entry, const std::string& path) {
    Script().filterIndex = entry;
    Script().path = path;
    Run(32769);
  }
  // Imports a damaged file through a reader: nothing changes unless the reader added something,
  // which is then one step.
  void ExpectCleanOrOneStep(int (CDraftaDoc::*reader)(const char*), const Bytes& bytes, bool mustFail) {
    const std::string path = Path("damaged.bin");
    WriteBytes(path, bytes);
    const Bytes before = Snapshot();
    const int steps = Steps();
    const int result = (doc.get()->*reader)(path.c_str());
    if (mustFail) EXPECT_EQ(result, 0) << bytes.size() << " bytes";
    if (result) {
      EXPECT_EQ(Steps(), steps + 1);
      doc->GetUndoStack()->Undo();
      doc->GetUndoStack()->Reset();
      doc->Select(nullptr);
    } else {
      EXPECT_EQ(Steps(), steps);
    }
    EXPECT_EQ(Snapshot(), before);
  }
};
}  // namespace

TEST_F(ImportTest, BitmapIsCentredOnTheWorkBoxAtItsResolution) {
  CCube3D work;
  doc->GetTravail()->GetSupport()->GetWorkBox(work);
  const double cx = (work.GetMin().x + work.GetMax().x) / 2, cy = (work.GetMin().y + work.GetMax().y) / 2;
  const double z = doc->GetTravail()->GetSupport()->GetSurfaceZ();
  struct Case {
    const char* file;
    double pixelsPerMetre;
  };
  for (const Case& c : {Case{"picture4x2.bmp", 2953}, Case{"picture100dpi.bmp", 3937}}) {
    Import(1, Fixture(c.file));
    ASSERT_EQ(layer->GetChildCount(), 1) << c.file;
    CObDrafta* group = layer->GetChild(0);
    ASSERT_EQ(group->GetChildCount(), 1);
    ASSERT_TRUE(group->GetChild(0)->IsKindOf(RUNTIME_CLASS(CImage)));
    auto* image = static_cast<CImage*>(group->GetChild(0));
    double x1, y1, x2, y2, iz;
    image->GetRect(x1, y1, x2, y2, iz);
    const double w = 4 / c.pixelsPerMetre, h = 2 / c.pixelsPerMetre;
    EXPECT_NEAR(std::fmin(x1, x2), cx - w / 2, 1e-12) << c.file;
    EXPECT_NEAR(std::fmax(x1, x2), cx + w / 2, 1e-12) << c.file;
    EXPECT_NEAR(std::fmin(y1, y2), cy - h / 2, 1e-12) << c.file;
    EXPECT_NEAR(std::fmax(y1, y2), cy + h / 2, 1e-12) << c.file;
    EXPECT_DOUBLE_EQ(iz, z);
    EXPECT_EQ(UndoText(), ": Import");
    ASSERT_EQ(doc->GetSelectionCount(), 1);
    EXPECT_EQ(doc->GetSelection()->GetHead(), group);
    doc->GetUndoStack()->Undo();
  }
}

TEST_F(ImportTest, DamagedBitmapsChangeNothing) {
  const Bytes whole = ReadBytes(Fixture("picture4x2.bmp"));
  for (size_t n = 0; n < whole.size(); ++n)
    ExpectCleanOrOneStep(&CDraftaDoc::ImportBitmapFile, Bytes(whole.begin(), whole.begin() + long(n)),
                         n < 14 + 40);
  std::mt19937 random(26);
  for (int round = 0; round < 300; ++round) {
    Bytes b = whole;
    for (int f = 0; f < 3; ++f) b[random() % b.size()] ^= static_cast<unsigned char>(1 + random() % 255);
    ExpectCleanOrOneStep(&CDraftaDoc::ImportBitmapFile, b, false);
  }
  // Not a Windows bitmap at all: the drawing file of a relief is refused before it is stored.
  ExpectCleanOrOneStep(&CDraftaDoc::ImportBitmapFile, ReadBytes(Fixture("relief3x2.kxa")), true);
}

TEST_F(ImportTest, MergeAddsToTheLayerOfTheSameNameAndAppendsTheOthers) {
  layer->AddChild(new CZone);
  const std::string path = Path("other.kxd");
  WriteTwoLayerDrawing(path);
  Import(12, path);
  CTravail* root = doc->GetTravail();
  ASSERT_EQ(root->GetChildCount(), 2);
  EXPECT_EQ(root->GetChild(0), layer);
  EXPECT_EQ(layer->GetChildCount(), 3);  // its own group, then the two merged ones in order
  CCube3D box;
  layer->GetChild(1)->GetBox(box);
  EXPECT_NEAR(box.GetMin().x, 0.1, 1e-9);
  layer->GetChild(2)->GetBox(box);
  EXPECT_NEAR(box.GetMin().x, 0.2, 1e-9);
  auto* added = static_cast<CCalque*>(root->GetChild(1));
  EXPECT_EQ(added->GetName()->Utf8(), "Engraving");
  EXPECT_EQ(added->GetChildCount(), 1);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(UndoText(), ": Import");
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(root->GetChildCount(), 1);
  EXPECT_EQ(layer->GetChildCount(), 1);
}

TEST_F(ImportTest, MergeRefusesVersionsItCannotRead) {
  const std::string path = Path("other.kxd");
  WriteTwoLayerDrawing(path);
  const Bytes whole = ReadBytes(path);
  struct Case {
    int32_t version;
    const char* words;
  };
  for (const Case& c : {Case{0, ""}, Case{203, ""}, Case{299, ""}, Case{421, "later than yours"}}) {
    Bytes b = whole;
    std::memcpy(&b[8], &c.version, 4);
    TakeMessages();
    ExpectCleanOrOneStep(&CDraftaDoc::MergeDocumentFile, b, true);
    const auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u) << c.version;
    EXPECT_NE(messages[0].find(c.words), std::string::npos) << c.version << ": " << messages[0];
  }
}

TEST_F(ImportTest, DamagedDrawingsMergeNothing) {
  const std::string path = Path("other.kxd");
  WriteTwoLayerDrawing(path);
  const Bytes whole = ReadBytes(path);
  // Past the header every byte counts; inside it, the cut places that matter are its fields.
  for (size_t n = 0; n < whole.size(); n += n < DocFileHeader::kFileSize ? 1009 : 1)
    ExpectCleanOrOneStep(&CDraftaDoc::MergeDocumentFile, Bytes(whole.begin(), whole.begin() + long(n)), true);
  std::mt19937 random(420);
  const size_t body = DocFileHeader::kFileSize;
  for (int round = 0; round < 60; ++round) {
    Bytes b = whole;
    for (int f = 0; f < 2; ++f)
      b[body + random() % (b.size() - body)] ^= static_cast<unsigned char>(1 + random() % 255);
    boxes->Clear();
    seenBoxes = 0;
    for (int k = 0; k < 4; ++k) boxes->Answer(IDNO);
    ExpectCleanOrOneStep(&CDraftaDoc::MergeDocumentFile, b, false);
  }
}

TEST_F(ImportTest, MissingPlugInsAreReportedAndChangeNothing) {
  struct Case {
    int entry;  // 1-based
    const char* message;
  };
  const Case cases[] = {
      {2, "Library can't be load :  : DIGIN.DLL"},   {3, "Library can't be load :  : INGRA.DLL"},
      {4, "Library can't be load :  : DXFIN.DLL"},   {5, "Library can't be load :  : EPSIN.DLL"},
      {6, "Library can't be load :  : HPGLIN.DLL"},  {7, "Can't load SURFIN.DLL"},
      {8, "Library can't be load :  : GCODIN.DLL"},  {9, "Library can't be load :  : ISOIN.DLL"},
      {10, "Library can't be load :  : STLIN.DLL"},  {11, "Library can't be load :  : TIFRA.DLL"},
      {13, "Library can't be load :  : KXVIN.DLL"},  {14, "Library can't be load :  : WMFIN.DLL"},
      {15, "Option not available !"},                {16, "Library can't be load :  : SCANIN.DLL"},
      {17, "Library can't be load :  : SCENIN.DLL"},
  };
  // A file that is not a library at all, where a plug-in would be.
  root->write("bin/Epsin.so", "not a shared object");
  const Bytes before = Snapshot();
  for (const Case& c : cases) {
    TakeMessages();
    Import(c.entry, Fixture("picture4x2.bmp"));
    const auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u) << c.entry;
    EXPECT_EQ(messages[0], c.message) << c.entry;
    EXPECT_EQ(Snapshot(), before) << c.entry;
    EXPECT_EQ(Steps(), 0) << c.entry;
  }
}

TEST_F(ImportTest, DialogRemembersEntryAndFolder) {
  Import(18, Path("nothing.kxa"));
  EXPECT_EQ(Script().offeredIndex, 1);
  EXPECT_EQ(Script().filter, exchange::ImportFilterString());
  EXPECT_EQ(Profile("Path", "Import"), root->path());
  Script().accept = false;
  Run(32769);
  EXPECT_EQ(Script().offeredIndex, 18);
  EXPECT_EQ(Script().folder, root->path());
  // An entry beyond the table only beeps.
  Script().accept = true;
  const int beeps = qv::ui::BeepCount();
  Import(19, Path("x.abc"));
  EXPECT_EQ(qv::ui::BeepCount(), beeps + 1);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(ImportTest, ControlRunsTheConverterInstead) {
  SetCommandKeyStateHook([] { return kKeyControl; });
  TakeMessages();
  Run(32769);
  SetCommandKeyStateHook(nullptr);
  EXPECT_EQ(Script().calls, 0);
  const auto messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("DETK.EXE"), std::string::npos);
}
