// "Import...": the dispatch on the filter entry, what the dialog remembers, the formats the
// program reads itself (bitmaps, other drawings merged layer by layer) and plug-ins that are not
// installed, each reported with nothing changed.
#include <array>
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

// A 2 x 1 picture (red, then blue) as today's programs write it: an information header of the
// given size, bit-field masks when asked (after a 40-byte header, inside a longer one), rows.
Bytes BitmapFile(int infoSize, int bits, int compression, std::array<uint32_t, 3> masks) {
  const bool outsideMasks = compression == 3 && infoSize == 40;
  const int rowsAt = 14 + infoSize + (outsideMasks ? 12 : 0);
  const int rowSize = bits == 32 ? 8 : 4;
  Bytes b(static_cast<size_t>(rowsAt + rowSize), 0);
  auto put = [&](int at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[static_cast<size_t>(at + i)] = static_cast<unsigned char>(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put(2, static_cast<uint32_t>(b.size()), 4);
  put(10, static_cast<uint32_t>(rowsAt), 4);
  put(14, static_cast<uint32_t>(infoSize), 4);
  put(18, 2, 4);
  put(22, 1, 4);
  put(26, 1, 2);
  put(28, static_cast<uint32_t>(bits), 2);
  put(30, static_cast<uint32_t>(compression), 4);
  put(38, 2953, 4);
  put(42, 2953, 4);
  if (compression == 3)
    for (int i = 0; i < 3; ++i) put(14 + 40 + 4 * i, masks[static_cast<size_t>(i)], 4);
  if (bits == 32) {
    put(rowsAt, 0xFF0000, 4);
    put(rowsAt + 4, 0x0000FF, 4);
  } else {
    put(rowsAt, 0x7C00, 2);
    put(rowsAt + 2, 0x001F, 2);
  }
  return b;
}

TEST_F(ImportTest, BitmapsOfTheLongerHeadersAreTakenAndOthersAreRefusedWithAMessage) {
  const std::array<uint32_t, 3> rgb32{0xFF0000, 0xFF00, 0xFF}, rgb16{0x7C00, 0x3E0, 0x1F}, bgr32{0xFF, 0xFF00, 0xFF0000};
  struct Case {
    const char* what;
    Bytes file;
    bool taken;
  };
  const Case cases[] = {
      {"124-byte header, bit fields", BitmapFile(124, 32, 3, rgb32), true},
      {"108-byte header, plain rows", BitmapFile(108, 32, 0, {}), true},
      {"40-byte header, masks after it", BitmapFile(40, 32, 3, rgb32), true},
      {"56-byte header, 16-bit fields", BitmapFile(56, 16, 3, rgb16), true},
      {"masks in another order", BitmapFile(124, 32, 3, bgr32), false},
      {"run lengths", BitmapFile(40, 32, 1, {}), false},
      {"unknown header size", BitmapFile(64, 32, 0, {}), false},
  };
  for (const Case& c : cases) {
    TakeMessages();
    const std::string path = Path("variant.bmp");
    WriteBytes(path, c.file);
    const Bytes before = Snapshot();
    const int result = doc->ImportBitmapFile(path.c_str());
    const std::vector<std::string> messages = TakeMessages();
    if (!c.taken) {
      EXPECT_EQ(result, 0) << c.what;
      EXPECT_EQ(Snapshot(), before) << c.what;
      ASSERT_EQ(messages.size(), 1u) << c.what;
      EXPECT_EQ(messages[0], "Loading Impossible,Bad File format or type not supported") << c.what;
      continue;
    }
    ASSERT_EQ(result, 1) << c.what;
    EXPECT_TRUE(messages.empty()) << c.what;
    auto* image = static_cast<CImage*>(layer->GetChild(layer->GetChildCount() - 1)->GetChild(0));
    ASSERT_EQ(image->GetPixelWidth(), 2) << c.what;
    EXPECT_EQ(image->GetBitCount(), c.file[28]) << c.what;
    // The rows are the file's: red on the left, blue on the right.
    EXPECT_EQ(image->GetPixel(0, 0), c.file[28] == 32 ? 0xFF0000u : 0x7C00u) << c.what;
    EXPECT_EQ(image->GetPixel(1, 0), c.file[28] == 32 ? 0x0000FFu : 0x001Fu) << c.what;
    doc->GetUndoStack()->Undo();
  }
  TakeMessages();
  const std::string text = Path("not-a-picture.bmp");
  WriteBytes(text, Bytes{'h', 'e', 'l', 'l', 'o'});
  EXPECT_EQ(doc->ImportBitmapFile(text.c_str()), 0);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Loading Impossible,Bad File format or type not supported"});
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
