// "Import...": the dispatch on the filter entry, what the dialog remembers, the formats the
// program reads itself (bitmaps, other drawings merged layer by layer) and plug-ins that are not
// installed, each reported with nothing changed.
#include <array>
#include <cmath>
#include <cstring>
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
#include "ui/modaltest.h"

#include <QtWidgets/QFileDialog>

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
  Import(13, path);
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
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {3, "a.dig", "Library can't be load :  : DIGIN.DLL"},   {4, "a.dxf", "Library can't be load :  : INGRA.DLL"},
      {5, "faces.dxf", "Library can't be load :  : DXFIN.DLL"}, {6, "a.eps", "Library can't be load :  : EPSIN.DLL"},
      {7, "a.plt", "Library can't be load :  : HPGLIN.DLL"},  {8, "a.igs", "Can't load SURFIN.DLL"},
      {9, "a.iso", "Library can't be load :  : GCODIN.DLL"},  {10, "a.iso", "Library can't be load :  : ISOIN.DLL"},
      {11, "a.stl", "Library can't be load :  : STLIN.DLL"},  {12, "a.tif", "Library can't be load :  : TIFRA.DLL"},
      {14, "a.P01", "Library can't be load :  : KXVIN.DLL"},  {15, "a.wmf", "Library can't be load :  : WMFIN.DLL"},
      {16, "a.job", "Option not available !"},                {17, "a.cyb", "Library can't be load :  : SCANIN.DLL"},
      {18, "a.asc", "Library can't be load :  : SCENIN.DLL"}, {20, "a.png", "Library can't be load :  : INGRA.DLL"},
      {1, "a.pcx", "Library can't be load :  : INGRA.DLL"},   {22, "a.igs", "Library can't be load :  : INGRA.DLL"},
      {1, "b.igs", "Can't load SURFIN.DLL"},
  };
  // A file that is not a library at all, where a plug-in would be.
  root->write("bin/Epsin.so", "not a shared object");
  for (const Case& c : cases) WriteBytes(Path(c.file), Bytes{'x'});
  const std::string faces = "  0\nSECTION\n  2\nENTITIES\n  0\n3DFACE\n";
  WriteBytes(Path("faces.dxf"), Bytes(faces.begin(), faces.end()));
  const Bytes before = Snapshot();
  for (const Case& c : cases) {
    TakeMessages();
    Import(c.entry, Path(c.file));
    const auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u) << c.file;
    EXPECT_EQ(messages[0], c.message) << c.file;
    EXPECT_EQ(Snapshot(), before) << c.file;
    EXPECT_EQ(Steps(), 0) << c.file;
  }
}

// The file's type decides the reader, whatever entry of the list the dialog was left on: a bitmap
// chosen while the list shows the 3D faces of DXF files is a picture, not a question about a
// projection.
TEST_F(ImportTest, TheFilesTypeDecidesTheReaderWhateverTheEntry) {
  int projections = 0;
  static int* asked = nullptr;
  asked = &projections;
  exchange::Prompts().meshProjection = [](const char*, int&, int&, double*, double*) {
    ++*asked;
    return false;
  };
  const std::string upper = Path("PICTURE.BMP");
  WriteBytes(upper, ReadBytes(Fixture("picture4x2.bmp")));
  const std::string unnamed = Path("scan-without-extension");
  WriteBytes(unnamed, ReadBytes(Fixture("picture4x2.bmp")));
  const std::pair<int, std::string> cases[] = {
      {5, Fixture("picture4x2.bmp")},  // the 3D faces of DXF files
      {11, upper},                     // Stl
      {19, unnamed},                   // reliefs: the first bytes tell
      {1, unnamed},                    // every importable file
  };
  int pictures = 0;
  for (const auto& [entry, file] : cases) {
    TakeMessages();
    Import(entry, file);
    EXPECT_TRUE(TakeMessages().empty()) << entry << " " << file;
    EXPECT_EQ(projections, 0) << entry << " " << file;
    ++pictures;
    ASSERT_EQ(layer->GetChildCount(), pictures) << entry << " " << file;
    CObDrafta* group = layer->GetChild(pictures - 1);
    ASSERT_EQ(group->GetChildCount(), 1);
    EXPECT_TRUE(group->GetChild(0)->IsKindOf(RUNTIME_CLASS(CImage))) << entry << " " << file;
  }
  asked = nullptr;
}

TEST_F(ImportTest, TypesOfFilesByNameAndContent) {
  const std::vector<exchange::ImportType>& types = exchange::ImportTypes();
  auto typeNamed = [&](const char* library, exchange::ImportReader reader) {
    for (size_t i = 0; i < types.size(); ++i)
      if (types[i].reader == reader && (library ? types[i].library && std::strcmp(types[i].library, library) == 0 : true))
        return int(i);
    return -2;
  };
  using R = exchange::ImportReader;
  const int bitmap = typeNamed(nullptr, R::bitmap), dxf2d = typeNamed("DXF2DIN.DLL", R::ingra),
            faces = typeNamed("DXFIN.DLL", R::mesh), iso = typeNamed("GCODIN.DLL", R::plugin),
            probes = typeNamed("ISOIN.DLL", R::digitizedIso), toolpath = typeNamed("KXVIN.DLL", R::plugin),
            hpgl = typeNamed("HPGLIN.DLL", R::plugin), picture = typeNamed("JPGIN.DLL", R::ingra),
            pcx = typeNamed("PCXIN.DLL", R::ingra), relief = typeNamed(nullptr, R::relief),
            eps = typeNamed("EPSIN.DLL", R::plugin), iges = typeNamed("SURFIN.DLL", R::iges),
            stl = typeNamed("STLIN.DLL", R::mesh), wmf = typeNamed("WMFIN.DLL", R::plugin),
            tiff = typeNamed("TIFRA.DLL", R::plugin);
  const std::string reliefHeader = [] {
    std::string h(60, '\0');
    const int32_t signature = exchange::kReliefSignature;
    std::memcpy(&h[0], &signature, 4);
    return h;
  }();
  const std::string igesLine = std::string(72, ' ') + "S      1\n";
  struct Case {
    const char* name;
    std::string content;
    int chosen;  // 0-based type of the dialog's entry, -1 for every importable file
    int type;
  };
  const Case cases[] = {
      // A 2D drawing and one with faces share the extension; the content tells them apart. The
      // type chosen wins where its reader finds something of its own; among every importable
      // file a drawing with 2D entities beside its faces goes to the 2D module (a layer named
      // "LINE" is no entity).
      {"part.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  0\nENDSEC\n  0\nEOF\n", faces, dxf2d},
      {"solid.DXF", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\n3DFACE\r\n  8\r\n0\r\n", -1, faces},
      {"solid.DXF", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\n3DFACE\r\n  8\r\nLINE\r\n", -1, faces},
      {"solid.DXF", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\n3DFACE\r\n  8\r\n0\r\n", dxf2d, dxf2d},
      {"plate.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n  8\n0\n  0\n3DFACE\n  8\n0\n  0\nENDSEC\n", -1, dxf2d},
      {"plate.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n  8\n0\n  0\n3DFACE\n  8\n0\n  0\nENDSEC\n", dxf2d, dxf2d},
      {"plate.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n  8\n0\n  0\n3DFACE\n  8\n0\n  0\nENDSEC\n", faces, faces},
      // Two readers of one extension and nothing in the content: the entry, else an installed one.
      {"probe.iso", "G1 X0 Y0 Z0\n", probes, probes},
      {"probe.iso", "G1 X0 Y0 Z0\n", iso, iso},
      {"probe.iso", "G1 X0 Y0 Z0\n", bitmap, iso},
      // An exact extension beats a pattern with wildcards.
      {"photo.png", "", toolpath, picture},
      {"plan.plt", "", toolpath, hpgl},
      {"scan.pcx", "", -1, pcx},
      {"path.P01", "", -1, toolpath},
      // Names that tell nothing: the first bytes.
      {"picture", "BM......", -1, bitmap},
      {"heights.dat", reliefHeader, -1, relief},
      {"art.txt", "%!PS-Adobe-3.0 EPSF-3.0\n", -1, eps},
      {"model.dat", igesLine, -1, iges},
      {"mesh.bin", "solid square\n", -1, stl},
      {"meta", std::string("\xD7\xCD\xC6\x9A\0\0", 6), -1, wmf},
      {"scan.tiff", std::string("II*\0", 4), -1, tiff},
      {"photo.jpe", std::string("\xFF\xD8\xFF\xE0", 4), -1, picture},
      // The program's own bitmap reader keeps its files; the other pictures the toolkit reads go
      // to the picture module, under either entry, and by their first bytes.
      {"photo.bmp", "", -1, bitmap},
      {"photo.bmp", "", picture, picture},
      {"photo.gif", "", -1, picture},
      {"photo", "GIF89a", -1, picture},
      {"drawing.txt", "  0\nSECTION\n  2\nHEADER\n", -1, dxf2d},
      // Neither tells: the caller takes the entry.
      {"notes.txt", "hello", -1, -1},
      {"empty", "", 3, -1},
  };
  for (const Case& c : cases) {
    const std::string file = Path(c.name);
    WriteBytes(file, Bytes(c.content.begin(), c.content.end()));
    EXPECT_EQ(exchange::ImportTypeOfFile(file.c_str(), c.chosen), c.type) << c.name << " under " << c.chosen;
  }
  EXPECT_EQ(exchange::ImportTypeOfFile(Path("missing.xyz").c_str(), -1), -1);
}

TEST_F(ImportTest, DialogRemembersEntryAndFolder) {
  Import(19, Path("nothing.kxa"));
  // A first import offers every importable file.
  EXPECT_EQ(Script().offeredIndex, 1);
  EXPECT_EQ(Script().filter, exchange::ImportFilterString());
  EXPECT_EQ(Profile("Path", "Import"), root->path());
  Script().accept = false;
  Run(32769);
  EXPECT_EQ(Script().offeredIndex, 19);
  EXPECT_EQ(Script().folder, root->path());
  // An entry beyond the table only beeps.
  Script().accept = true;
  const int beeps = qv::ui::BeepCount();
  Import(int(exchange::ImportTypes().size()) + 2, Path("x.abc"));
  EXPECT_EQ(qv::ui::BeepCount(), beeps + 1);
  EXPECT_EQ(Steps(), 0);
  // A file no type is known by, under every importable file: the user is asked to choose its type.
  TakeMessages();
  WriteBytes(Path("x.abc"), Bytes{'a', 'b', 'c'});
  Import(1, Path("x.abc"));
  const auto messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("x.abc"), std::string::npos) << messages[0];
  EXPECT_EQ(Steps(), 0);
}

// The program's own dialog: titled after the command, and first on every importable file.
TEST_F(ImportTest, TheDialogIsTitledImportAndStartsOnEveryImportableFile) {
  exchange::ResetPrompts();
  QString title, filter;
  {
    qv::ui::NextModal answer([&](QWidget* window) {
      auto* dialog = qobject_cast<QFileDialog*>(window);
      ASSERT_TRUE(dialog);
      title = dialog->windowTitle();
      filter = dialog->selectedNameFilter();
      dialog->reject();
    });
    Run(32769);
  }
  EXPECT_EQ(title.toStdString(), "Import");
  EXPECT_TRUE(filter.trimmed().startsWith(QStringLiteral("All importable files"))) << filter.toStdString();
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
