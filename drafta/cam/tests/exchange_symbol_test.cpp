// Symbol files: the anchor rules of the writer, the round trip into the current symbol, the two
// library commands, and damaged symbol files leaving an empty current symbol.
#include <random>

#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "exchange_testsupport.h"
#include "geomclasses/boite.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/marker.h"
#include "objects/zone.h"
#include "win/profile.h"

namespace {
// The curve is returned with its box already refreshed, since the anchor expected by these tests
// is worked out from boxes.
CCourbe* Box(double x1, double y1, double x2, double y2) {
  auto* curve = new CCourbe;
  curve->AddRectangle(x1, y1, x2, y2, 0);
  curve->RefreshBox();
  return curve;
}

CMarker* MarkerAt(double x, double y) {
  auto* marker = new CMarker;
  marker->SetPosition(x, y, 0);
  marker->RefreshBox();
  return marker;
}

// Refreshes the box before reading it, so that the result follows the coordinates as they were
// loaded. This touches the object's stored box, so use it on the symbol rather than on the drawing
// being compared.
CCube3D BoxOf(CObDrafta* object) {
  object->RefreshBox();
  CCube3D box;
  object->GetBox(box);
  return box;
}

// The writer works on the document's selection, so each test selects before calling WriteAndLoad.
// The checks inside are EXPECT because ASSERT cannot be used in a function that returns a value.
// The document keeps the symbol; the tests do not delete it.
class SymbolTest : public ExchangeTest {
 protected:
  // Writes the selection and loads it back as the current symbol.
  CObDrafta* WriteAndLoad() {
    const std::string path = Path("symbol.syb");
    EXPECT_EQ(doc->WriteSymbolFile(path.c_str()), 1);
    EXPECT_EQ(doc->LoadSymbolFile(path.c_str()), 1);
    return doc->GetSymbol();
  }
};
}  // namespace

TEST_F(SymbolTest, OneObjectIsAnchoredAtTheCentreOfItsBox) {
  CZone* group = AddGroup({Box(0.1, 0.2, 0.14, 0.26)});
  SelectInOrder({group});
  const Bytes before = Snapshot();
  CObDrafta* symbol = WriteAndLoad();
  ASSERT_NE(symbol, nullptr);
  ASSERT_EQ(symbol->GetChildCount(), 1);
  const CCube3D box = BoxOf(symbol);
  // The centre is ((0.1 + 0.14) / 2, (0.2 + 0.26) / 2) = (0.12, 0.23). It becomes the origin,
  // which leaves half the width, 0.02, and half the height, 0.03, on each side.
  EXPECT_NEAR(box.GetMin().x, -0.02, 1e-12);
  EXPECT_NEAR(box.GetMax().x, 0.02, 1e-12);
  EXPECT_NEAR(box.GetMin().y, -0.03, 1e-12);
  EXPECT_NEAR(box.GetMax().y, 0.03, 1e-12);
  EXPECT_EQ(Snapshot(), before);  // the drawing itself is not moved
}

TEST_F(SymbolTest, AGroupHoldingOnlyAMarkerGivesTheAnchorAndIsLeftOut) {
  CZone* first = AddGroup({Box(0.1, 0.1, 0.2, 0.2)});
  CZone* anchor = AddGroup({MarkerAt(0.12, 0.13)});
  CZone* second = AddGroup({Box(0.3, 0.1, 0.4, 0.2)});
  CZone* otherMarker = AddGroup({MarkerAt(0.5, 0.5)});
  // The order matters: of the two groups that hold only a marker, the one selected first gives the
  // anchor, here (0.12, 0.13). The later one is written like any other object.
  SelectInOrder({first, anchor, second, otherMarker});
  CObDrafta* symbol = WriteAndLoad();
  ASSERT_NE(symbol, nullptr);
  // The first two rectangles and the second marker's group, in selection order.
  ASSERT_EQ(symbol->GetChildCount(), 3);
  EXPECT_NEAR(BoxOf(symbol->GetChild(0)).GetMin().x, 0.1 - 0.12, 1e-12);
  EXPECT_NEAR(BoxOf(symbol->GetChild(0)).GetMin().y, 0.1 - 0.13, 1e-12);
  EXPECT_NEAR(BoxOf(symbol->GetChild(1)).GetMin().x, 0.3 - 0.12, 1e-12);
  // The second marker is moved by the same anchor, to x = 0.38, which shows that it was kept as
  // content and did not replace the first.
  EXPECT_NEAR(BoxOf(symbol->GetChild(2)).GetMin().x, 0.5 - 0.12, 1e-12);
}

TEST_F(SymbolTest, SeveralObjectsWithoutMarkerAreAnchoredAtTheirCommonCentre) {
  CZone* a = AddGroup({Box(0, 0, 0.1, 0.1)});
  CZone* b = AddGroup({Box(0.3, 0.2, 0.4, 0.3)});
  SelectInOrder({a, b});
  CObDrafta* symbol = WriteAndLoad();
  ASSERT_EQ(symbol->GetChildCount(), 2);
  const CCube3D box = BoxOf(symbol);
  // The common box runs from (0, 0) to (0.4, 0.3), so the anchor is (0.2, 0.15): the left side
  // lands at -0.2 and the top at 0.3 - 0.15 = 0.15.
  EXPECT_NEAR(box.GetMin().x, -0.2, 1e-12);
  EXPECT_NEAR(box.GetMax().y, 0.15, 1e-12);
}

TEST_F(SymbolTest, DamagedFilesLeaveAnEmptyCurrentSymbol) {
  CZone* group = AddGroup({Box(0.1, 0.2, 0.14, 0.26), Box(0.2, 0.2, 0.3, 0.3)});
  SelectInOrder({group});
  const std::string path = Path("good.syb");
  ASSERT_EQ(doc->WriteSymbolFile(path.c_str()), 1);
  const Bytes whole = ReadBytes(path);
  const std::string damaged = Path("damaged.syb");
  // Every length short of the whole must fail. The current symbol must then be an empty object,
  // not null and not the part that was read before the data ran out.
  for (size_t n = 0; n < whole.size(); ++n) {
    WriteBytes(damaged, Bytes(whole.begin(), whole.begin() + long(n)));
    EXPECT_EQ(doc->LoadSymbolFile(damaged.c_str()), 0) << n;
    ASSERT_NE(doc->GetSymbol(), nullptr);
    EXPECT_EQ(doc->GetSymbol()->GetChildCount(), 0) << n;
  }
  std::mt19937 random(857);
  for (int round = 0; round < 300; ++round) {
    Bytes b = whole;
    for (int f = 0; f < 3; ++f) b[random() % b.size()] ^= static_cast<unsigned char>(1 + random() % 255);
    WriteBytes(damaged, b);
    const int loaded = doc->LoadSymbolFile(damaged.c_str());
    ASSERT_NE(doc->GetSymbol(), nullptr);
    // A flipped byte may change no more than a coordinate, so a successful load is allowed here.
    // Only a failed one must leave the symbol empty.
    if (!loaded) EXPECT_EQ(doc->GetSymbol()->GetChildCount(), 0);
  }
  EXPECT_EQ(doc->LoadSymbolFile(Path("missing.syb").c_str()), 0);
}

TEST_F(SymbolTest, LibraryCommandsLoadTheChosenFileAndStartTheSymbolTool) {
  CZone* group = AddGroup({Box(0.1, 0.2, 0.14, 0.26)});
  SelectInOrder({group});
  std::filesystem::create_directories(root->file("Symbols/Connectors"));
  const std::string file = root->file("Symbols/Connectors/plug.syb");
  ASSERT_EQ(doc->WriteSymbolFile(file.c_str()), 1);
  struct Case {
    unsigned id;
    const char* folder;
    const char* title;
  };
  // Both commands get the same file, so they may differ only in the folder and title offered by
  // the dialog.
  for (const Case& c : {Case{32857, "\\Symbols", "Symbols Library"},
                        Case{32840, "\\Symbols\\Connectors", "Connectors Library"}}) {
    // Resets what the previous pass left (tool 80 and the remembered folder), so that the checks
    // below prove the work of this command alone.
    doc->SetTool(2);
    SetProfile("Path", "Symbols", "");
    EXPECT_TRUE(Enabled(c.id));
    EXPECT_EQ(Checked(c.id), 0);
    Script().path = file;
    Run(c.id);
    EXPECT_EQ(Script().extension, "syb");
    EXPECT_EQ(Script().folder, root->path() + c.folder);
    EXPECT_EQ(Script().title, c.title);
    // The folder remembered is that of the chosen file, not the one the dialog opened in: the
    // first command starts in Symbols, yet Symbols/Connectors is stored.
    EXPECT_EQ(Profile("Path", "Symbols"), root->file("Symbols/Connectors"));
    EXPECT_EQ(doc->GetTool(), 80);
    EXPECT_EQ(Checked(c.id), 1);
    ASSERT_NE(doc->GetSymbol(), nullptr);
    EXPECT_EQ(doc->GetSymbol()->GetChildCount(), 1);
  }
  // Cancelled: the symbol and the tool stay.
  CObDrafta* symbol = doc->GetSymbol();
  // The script's path still names a good file, so nothing but the cancelled dialog keeps it from
  // being loaded.
  Script().accept = false;
  Run(32857);
  EXPECT_EQ(doc->GetSymbol(), symbol);
}

TEST_F(SymbolTest, AFileReadsWithItsOwnSchemasAfterAnOlderDrawing) {
  auto* picture = new CImage;
  ASSERT_TRUE(picture->LoadBMP(Fixture("picture4x2.bmp").c_str(), 0.05, 0.05, 0));
  // The picture goes first and the curve after it, so the curve can be read only if the picture
  // before it was read to its proper end.
  CZone* group = AddGroup({picture, Box(0.1, 0.1, 0.12, 0.13)});
  SelectInOrder({group});
  const std::string path = Path("picture.syb");
  ASSERT_EQ(doc->WriteSymbolFile(path.c_str()), 1);
  // Meanwhile a drawing of the previous version, whose pictures had no colour, was read.
  ReadOlderRecord(picture);
  ASSERT_EQ(doc->LoadSymbolFile(path.c_str()), 1);
  CObDrafta* symbol = doc->GetSymbol();
  ASSERT_NE(symbol, nullptr);
  // Reading the picture by the older layout would leave its colour unread and put the following
  // data out of place. Two children of the right kinds show that the file's own schema was used.
  ASSERT_EQ(symbol->GetChildCount(), 2);
  EXPECT_TRUE(symbol->GetChild(0)->IsKindOf(RUNTIME_CLASS(CImage)));
  EXPECT_TRUE(symbol->GetChild(1)->IsKindOf(RUNTIME_CLASS(CCourbe)));
}
