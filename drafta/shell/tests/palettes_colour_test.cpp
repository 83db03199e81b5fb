// The colour palette: the colour of an entry's four numbers, the default list written on a first
// start, damaged entries, showing and applying colours, the Add button, the drawing of a line
// and the placement in POSCOLOR.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <climits>
#include <memory>

#include "afx/collections.h"
#include "curves/courbe.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/colorpalette.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "shelltestroot.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "win/profile.h"

namespace {

// The program's profile of the private installation (the test program has a profile of its own).
std::string Ini() { return qv::InstallRoot() + "/CONFIG/DRAFTA.INI"; }

// The colour travels as the pointer value itself, so the lists own nothing and no item is ever to
// be dereferenced or freed. Black is 0 and becomes a null item, which the palette has to take as a
// colour and not as the end of a list.
void* AsItem(COLORREF c) { return reinterpret_cast<void*>(static_cast<uintptr_t>(c)); }

TEST(ColourComponents, TheDefaultListGivesTheColoursOfItsTable) {
  // Red, green, blue of the 107 default entries in order, as the list is meant to show them.
  const int expected[107][3] = {
      {0, 0, 0},       {0, 0, 128},     {0, 128, 0},     {0, 128, 128},   {128, 0, 0},     {128, 0, 128},
      {128, 128, 0},   {192, 192, 192}, {128, 128, 128}, {0, 0, 255},     {0, 255, 0},     {0, 255, 255},
      {255, 0, 0},     {255, 0, 255},   {255, 255, 0},   {255, 255, 255}, {178, 22, 230},  {255, 100, 0},
      {255, 152, 204}, {178, 126, 126}, {204, 204, 255}, {152, 152, 255}, {100, 152, 255}, {100, 100, 255},
      {126, 126, 230}, {48, 96, 204},   {74, 74, 178},   {100, 152, 204}, {0, 204, 255},   {152, 255, 255},
      {178, 230, 230}, {152, 204, 204}, {126, 178, 178}, {100, 152, 152}, {74, 178, 126},  {48, 204, 100},
      {100, 204, 152}, {74, 230, 126},  {74, 230, 74},   {100, 255, 204}, {74, 230, 178},  {178, 230, 178},
      {204, 255, 204}, {152, 255, 152}, {152, 204, 152}, {152, 204, 100}, {178, 230, 74},  {178, 230, 126},
      {152, 255, 0},   {204, 255, 100}, {152, 152, 100}, {178, 178, 126}, {204, 204, 152}, {204, 204, 100},
      {230, 230, 74},  {255, 255, 100}, {255, 255, 152}, {255, 255, 204}, {230, 126, 74},  {230, 178, 74},
      {255, 100, 48},  {255, 152, 48},  {255, 152, 100}, {255, 204, 0},   {255, 204, 152}, {178, 126, 74},
      {204, 48, 48},   {230, 74, 22},   {255, 100, 100}, {255, 152, 152}, {255, 204, 204}, {204, 100, 152},
      {230, 74, 126},  {230, 74, 178},  {255, 0, 100},   {255, 100, 152}, {255, 48, 152},  {230, 126, 178},
      {178, 74, 178},  {204, 48, 204},  {255, 152, 255}, {230, 126, 230}, {204, 152, 204}, {230, 178, 230},
      {178, 74, 230},  {204, 48, 255},  {204, 100, 255}, {178, 126, 230}, {204, 152, 255}, {126, 74, 178},
      {152, 100, 204}, {152, 100, 255}, {152, 0, 255},   {126, 22, 230},  {100, 48, 255},  {100, 48, 204},
      {74, 22, 230},   {0, 0, 0},       {140, 140, 140}, {152, 152, 152}, {166, 166, 166}, {178, 178, 178},
      {192, 192, 192}, {204, 204, 204}, {216, 216, 216}, {230, 230, 230}, {242, 242, 242},
  };
  ShellTestRoot installation;
  qv::ui::EnsureApplication();
  // No profile entry has been set in this installation yet, so LoadColours takes the first-start
  // path: it fills the list and also writes it, which the profile checks at the end of the test
  // rely on.
  CColorPalette palette;  // loads without a window: the list alone
  palette.LoadColours();
  CColorList& list = palette.GetColourList();
  // Fatal on purpose: the loop below reads entries 0 to 106 by index and must not run on a shorter
  // list.
  ASSERT_EQ(list.GetCount(), 107);
  for (int i = 0; i < 107; ++i)
    EXPECT_EQ(list.GetEntry(i).colour, RGB(expected[i][0], expected[i][1], expected[i][2])) << i;
  // Names keep the trailing blanks that pad them to 15 characters, in the list as well as in the
  // profile; trimming on load would break these comparisons.
  EXPECT_EQ(list.GetEntry(8).name, "Gray           ");
  EXPECT_EQ(list.GetEntry(7).name, "Light Gray     ");
  EXPECT_EQ(list.GetEntry(98).name, "90%  Black     ");
  EXPECT_EQ(qv::ProfileGetInt(Ini().c_str(), "ColorPalette", "NbColor", 0), 107);
  EXPECT_EQ(qv::ProfileGetString(Ini().c_str(), "ColorPalette", "C8", ""), "Gray           ,0,0,0,64");
  // With a fourth number other than 0, the expected values fit 4 * component + 2 * w - 128. Here
  // that is 256 + 114 - 128 = 242, the last row of the table.
  EXPECT_EQ(qv::ProfileGetString(Ini().c_str(), "ColorPalette", "C106", ""), "10%  Black     ,64,64,64,57");
}

// A COLORREF packs one byte per component, so an uncut value would spill into its neighbour: a red
// of 400 is 0x190 and would add 1 to green. Each component must be limited to 0..255 before
// packing.
TEST(ColourComponents, OutOfRangeNumbersStayInTheirOwnByte) {
  const struct {
    int r, g, b, w;
    COLORREF colour;
  } cases[] = {
      {0, 0, 0, 10, RGB(0, 0, 0)},          // 4r - 108 is negative: black, not a borrow from green
      {-5, 64, 0, 0, RGB(0, 128, 0)},       // negative with w = 0
      {200, 0, 0, 0, RGB(255, 0, 0)},       // 400 is cut to 255
      {64, 64, 64, -100, RGB(0, 0, 0)},      // 256 - 328
      {INT_MAX, INT_MIN, 1, INT_MAX, RGB(255, 0, 255)},
      {64, 64, 64, 0, RGB(192, 192, 192)},  // the light grey of the table
      {0, 0, 0, 64, RGB(128, 128, 128)},    // the grey of the table
  };
  for (const auto& c : cases)
    EXPECT_EQ(ColourFromComponents(c.r, c.g, c.b, c.w), c.colour) << c.r << "," << c.g << "," << c.b << "," << c.w;
}

TEST(ColourEntries, NamesAreCutAndShortEntriesRefused) {
  ColourEntry e;
  ASSERT_TRUE(ParseColourEntry("A name far longer than nineteen,64,0,0,0", e));
  EXPECT_EQ(e.name, "A name far longer t");
  EXPECT_EQ(e.colour, RGB(128, 0, 0));
  // The field after the fourth number is ignored. Blue is 4 * 64 + 2 * 64 - 128 = 256, cut to 255,
  // while red and green come to 0.
  ASSERT_TRUE(ParseColourEntry("Accentué très long nom ici,0,0,64,64,extra", e));
  EXPECT_EQ(e.name, "Accentué très long ");  // characters, not bytes
  EXPECT_EQ(e.colour, RGB(0, 0, 255));
  ASSERT_TRUE(ParseColourEntry(",1,2,3,0", e));
  EXPECT_EQ(e.name, "");
  // An entry needs a name field and four numbers. "Red,64,0,0" lacks the fourth, and ",,," has
  // only four fields in all; an empty name alone is no reason to refuse, as the case above shows.
  for (const char* bad : {"", "Red", "Red,64,0,0", ",,,"}) EXPECT_FALSE(ParseColourEntry(bad, e)) << bad;
}

TEST(ColourEntries, DamagedEntriesAreLeftOutAndAHugeCountReadsOnlyWhatIsThere) {
  ShellTestRoot installation;
  qv::ui::EnsureApplication();
  // Trying every index up to this count would practically never end, so loading has to go by the
  // keys that are present. The count still serves as the upper limit: C1999999999 is read,
  // C2000000000 is not.
  qv::ProfileWriteInt(Ini().c_str(), "ColorPalette", "NbColor", 2000000000);
  qv::ProfileWriteString(Ini().c_str(), "ColorPalette", "C0", "First,64,0,0,0");
  qv::ProfileWriteString(Ini().c_str(), "ColorPalette", "C2", "Short,1,2");
  qv::ProfileWriteString(Ini().c_str(), "ColorPalette", "C3", "Third,0,64,0,0");
  qv::ProfileWriteString(Ini().c_str(), "ColorPalette", "Cx", "Not an entry,0,0,64,0");
  qv::ProfileWriteString(Ini().c_str(), "ColorPalette", "C1999999999", "Last,0,0,64,0");
  qv::ProfileWriteString(Ini().c_str(), "ColorPalette", "C2000000000", "Beyond,0,0,64,0");
  CColorPalette palette;
  palette.LoadColours();
  CColorList& list = palette.GetColourList();
  // C1 is absent, C2 is too short and Cx has no number. The entries that remain close up in the
  // order of their indices, so a line number in the list need not match the number in its key.
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetEntry(0).name, "First");
  EXPECT_EQ(list.GetEntry(1).name, "Third");
  EXPECT_EQ(list.GetEntry(2).name, "Last");
}

TEST(ColourLines, SwatchNameAndSelectionColours) {
  qv::ui::EnsureApplication();
  CColorList list;
  // 200 in red only also shows up a swap of red and blue, since COLORREF keeps red in its lowest
  // byte and QColor does not.
  list.Add(ColourEntry{"Red", RGB(200, 0, 0)});
  // QImage leaves its pixels uninitialised, so the white found below must come from DrawItem
  // painting the whole background.
  QImage image(300, 20, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    list.DrawItem(painter, QRect(0, 0, 300, 20), 0, false);
  }
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(5, 10), QColor(200, 0, 0));
  EXPECT_EQ(image.pixelColor(5, 17), QColor(Qt::white));  // 3 pixels of background below
  EXPECT_EQ(image.pixelColor(297, 10), QColor(Qt::white));  // the name's space at the right
  {
    // A paint device takes one active painter at a time, hence the separate scopes: each painter
    // ends before the pixels are read and before the next one begins.
    QPainter painter(&image);
    list.DrawItem(painter, QRect(0, 0, 300, 20), 0, true);
  }
  // Selection turns the background black but must leave the swatch in its true colour.
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(5, 10), QColor(200, 0, 0));
  // A narrow line has no name: the swatch runs to 3 pixels before its right edge.
  QImage narrow(40, 20, QImage::Format_RGB32);
  {
    QPainter painter(&narrow);
    list.DrawItem(painter, QRect(0, 0, 40, 20), 0, false);
  }
  // 40 - 3 = 37 is the first background column at the right, so 36 is the last one of the swatch.
  EXPECT_EQ(narrow.pixelColor(36, 10), QColor(200, 0, 0));
  EXPECT_EQ(narrow.pixelColor(37, 10), QColor(Qt::white));
}

// The palette gives its colour to the document's selection: a group of one curve, selected in the
// current layer of a view.
CView g_view;
// Not owned here: the layer hangs in the document's tree, and TearDown just clears the pointer
// once the document is gone. The service hooks read it at each call.
CCalque* g_layer = nullptr;

// Each test gets a fresh installation, a document with one selected group, and an empty slot that
// OpenColorPalette fills. The document services and the colour chooser are program-wide, so
// whatever a test replaces must be put back in TearDown, or later tests would run with it.
class ColourPaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    // Copied before the hooks are replaced; TearDown writes this copy back as its last step, after
    // the document has been destroyed with the replacements still in place.
    services = DocServices();
    DocServices().activeView = [] { return &g_view; };
    DocServices().getCurrentLayer = [](CView*) { return g_layer; };
    doc = std::make_unique<CDraftaDoc>();
    g_layer = new CCalque;
    doc->GetTravail()->AddChild(g_layer);
    auto* curve = new CCourbe;
    curve->AddLine(0, 0, 1, 1, 0);
    auto* group = new CZone;
    group->AddChild(curve);
    g_layer->AddChild(group);
    doc->GetTravail()->RefreshBox();
    // The palette does not open in point mode, so the object mode is set here for the tests that
    // need a palette.
    doc->SetMode(kModeObjects);
    doc->Select(group);
  }
  void TearDown() override {
    // The slot is already null when the test closed its palette or never got one. Otherwise the
    // palette goes first, and its pending events run while the document and the hooks still exist.
    if (slot) slot->Destroy();
    QCoreApplication::processEvents();
    CColorPalette::ChooseColour = saved;
    doc.reset();
    g_layer = nullptr;
    DocServices() = services;
  }
  QListWidget* List() const { return slot->GetColourList().GetList(); }
  // The colour changes made so far (one undo step each) and the selected curve's colour.
  int ColourSteps() const { return doc->GetUndoStack()->GetStepCount(); }
  // Relies on the selection being the group built in SetUp with the curve as its first child; the
  // casts are unchecked, so a test that selects something else cannot use this.
  COLORREF SelectedColour() const {
    auto* group = static_cast<CObDrafta*>(doc->GetSelection()->GetHead());
    int style = 0, width = 0, colour = 0;
    static_cast<CCourbe*>(group->GetChild(0))->GetLineAttributes(&style, &width, &colour);
    return static_cast<COLORREF>(colour);
  }

  // Declared first, so it is constructed before the other members and destroyed after them.
  ShellTestRoot installation;
  DocumentServices services;
  std::unique_ptr<CDraftaDoc> doc;
  // Passed by reference to OpenColorPalette and set back to null when the palette closes, so it
  // has to outlive the palette.
  CColorPalette* slot = nullptr;
  bool (*saved)(QWidget*, COLORREF&) = CColorPalette::ChooseColour;
};

TEST_F(ColourPaletteTest, ShowsTheSelectionsColoursAndAppendsUnknownOnes) {
  OpenColorPalette(slot, doc.get());
  ASSERT_NE(slot, nullptr);
  ASSERT_EQ(List()->count(), 107);
  CPtrList colours;
  colours.AddTail(AsItem(RGB(128, 0, 0)));
  colours.AddTail(AsItem(RGB(1, 2, 3)));
  slot->ShowColours(colours);
  EXPECT_EQ(slot->GetSelectedLines(), (std::vector<int>{4, 107}));
  EXPECT_EQ(slot->GetColourList().GetEntry(107).name, "");
  EXPECT_EQ(slot->GetColourList().GetEntry(107).colour, RGB(1, 2, 3));
  // Shown again: the colour now has its line, nothing more is appended.
  slot->ShowColours(colours);
  EXPECT_EQ(List()->count(), 108);
  CPtrList none;
  // An empty list clears the selection instead of leaving the earlier lines selected.
  slot->ShowColours(none);
  EXPECT_TRUE(slot->GetSelectedLines().empty());
}

TEST_F(ColourPaletteTest, ApplyingGivesTheFirstSelectedColourOnlyWhenALineIsSelected) {
  OpenColorPalette(slot, doc.get());
  slot->ApplyColour();
  // A double click below the last line: 107 lines would have to be 47 pixels high to reach y =
  // 5000. Events are processed before the count, so that a posted change would be seen too.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5000), QPointF(5, 5000), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QCoreApplication::sendEvent(List()->viewport(), &dbl);
  QCoreApplication::processEvents();
  EXPECT_EQ(ColourSteps(), 0);

  CPtrList colours;
  // Added against the order of the lines, so that the result shows which order decides. Two
  // selected lines still make one undo step.
  colours.AddTail(AsItem(RGB(0, 255, 0)));
  colours.AddTail(AsItem(RGB(0, 0, 128)));
  slot->ShowColours(colours);
  slot->OnOK();  // the dialog's OK action (Enter)
  EXPECT_EQ(ColourSteps(), 1);
  EXPECT_EQ(SelectedColour(), RGB(0, 0, 128));  // line 1 comes before line 10
}

TEST_F(ColourPaletteTest, AUserClickKeepsOnlyTheLineWithTheFocus) {
  OpenColorPalette(slot, doc.get());
  CPtrList colours;
  colours.AddTail(AsItem(RGB(0, 0, 0)));
  colours.AddTail(AsItem(RGB(255, 255, 255)));
  slot->ShowColours(colours);
  EXPECT_EQ(slot->GetSelectedLines(), (std::vector<int>{0, 15}));  // black is also line 97: the first one
  List()->setCurrentRow(20, QItemSelectionModel::Select);
  EXPECT_EQ(slot->GetSelectedLines(), std::vector<int>{20});
}

TEST_F(ColourPaletteTest, AddChoosesAColourSelectsItsLineAndAppliesIt) {
  OpenColorPalette(slot, doc.get());
  List()->setCurrentRow(12);
  // Static because ChooseColour is a plain function pointer: a lambda converts to it only without
  // captures, yet it can still reach a static variable.
  static COLORREF offered;
  CColorPalette::ChooseColour = [](QWidget*, COLORREF& c) {
    offered = c;
    c = RGB(9, 8, 7);
    return true;
  };
  qv::ui::FindButton(slot->GetWidget(), "Add...")->click();
  EXPECT_EQ(offered, RGB(255, 0, 0));  // the line with the focus
  EXPECT_EQ(slot->GetSelectedLines(), std::vector<int>{107});
  EXPECT_EQ(ColourSteps(), 1);
  EXPECT_EQ(SelectedColour(), RGB(9, 8, 7));
  // Not written to the profile.
  EXPECT_EQ(qv::ProfileGetInt(Ini().c_str(), "ColorPalette", "NbColor", 0), 107);

  // A chooser that returns false means cancelled: the step count must stay at the 1 left by the
  // first click.
  CColorPalette::ChooseColour = [](QWidget*, COLORREF&) { return false; };
  qv::ui::FindButton(slot->GetWidget(), "Add...")->click();
  EXPECT_EQ(ColourSteps(), 1);
}

TEST_F(ColourPaletteTest, ClosingStoresThePlacementAndTheNextPaletteReturnsThere) {
  OpenColorPalette(slot, doc.get());
  slot->GetWidget()->setGeometry(70, 80, 150, 320);
  slot->OnCancel();
  QCoreApplication::processEvents();
  EXPECT_EQ(slot, nullptr);
  // The last four numbers are left, top, right and bottom, not a size: 70 + 150 = 220 and 80 + 320
  // = 400. Reopening turns them back into the same geometry.
  EXPECT_EQ(qv::ProfileGetString(Ini().c_str(), "POSCOLOR", "WindowPos", ""), "0,1,-1,-1,-1,-1,70,80,220,400");
  OpenColorPalette(slot, doc.get());
  EXPECT_EQ(slot->GetWidget()->geometry(), QRect(70, 80, 150, 320));
}

TEST_F(ColourPaletteTest, NothingOpensInCurvePointMode) {
  doc->SetMode(kModePoints);
  // Refusal leaves the slot untouched at null, which callers have to check before using it.
  OpenColorPalette(slot, doc.get());
  EXPECT_EQ(slot, nullptr);
}

TEST_F(ColourPaletteTest, ApplyingAfterTheDocumentIsGoneDoesNothing) {
  OpenColorPalette(slot, doc.get());
  CPtrList colours;
  colours.AddTail(AsItem(RGB(0, 0, 0)));
  slot->ShowColours(colours);
  // The palette stays open while its document is destroyed, with a line selected so that
  // ApplyColour would have a colour to give.
  doc.reset();
  slot->ApplyColour();  // reaches no document
  // TearDown then closes the palette with a document in existence again, though not the one it was
  // opened for.
  doc = std::make_unique<CDraftaDoc>();
}

}  // namespace
