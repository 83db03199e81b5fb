// A typed text's font and height changed the user's way: the real program under a virtual X server
// of 1366x768, a fresh home, the mouse and the keyboard alone. The drawing saved by File > Save As
// is read back in the test.
#include <gtest/gtest.h>

#include <QtCore/QRect>
#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/tests/roadtestsupport.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"

namespace fs = std::filesystem;

namespace {

using qv::e2e::Probe;
using qv::e2e::ProbeItem;

class TextRoad : public qv::e2e::DrivenProgramTest {
 protected:
  void SetUp() override { SetUpProgram("qvtext"); }
  void TearDown() override {
    FontsExit();
    DrivenProgramTest::TearDown();
  }

  // A picture of the screen, kept among the build's artefacts.
  void Snap(const std::string& name) {
    Shot(name);
    KeepShot(name, "roads-text-" + name);
  }

  // The text bar's font box: the main window's combo box at the bottom of the screen.
  const ProbeItem* FontBox(const Probe& p) {
    const ProbeItem* main = MainWindow(p);
    const ProbeItem* box = nullptr;
    for (const ProbeItem& w : p.widgets)
      if (main && w.window == main->window && w.kind == "combo" && w.y > 600) box = &w;
    return box;
  }
  // The text bar's height field: the first field right of its font box.
  const ProbeItem* HeightField(const Probe& p) {
    const ProbeItem* box = FontBox(p);
    const ProbeItem* field = nullptr;
    for (const ProbeItem& w : p.widgets)
      if (box && w.window == box->window && w.kind == "edit" && std::abs(w.Cy() - box->Cy()) < 8 && w.x > box->x &&
          (!field || w.x < field->x))
        field = &w;
    return field;
  }

  // The font `font` chosen in the text bar's font box: the list opened, the family opened by a click
  // on its heading, the font clicked.
  bool ChooseFont(const std::string& family, const std::string& font) {
    Probe p = Ask();
    const ProbeItem* box = FontBox(p);
    if (!box) return false;
    Click(*box);
    Sleep(600);
    p = Ask();
    if (const ProbeItem* first = p.Item(-1, "TrueType fonts")) firstLineY_.push_back(first->y);
    if (!p.Item(-1, font)) {
      const ProbeItem* heading = p.Item(-1, family);
      if (!heading) return false;
      Click(*heading);
      Sleep(600);
      p = Ask();
      // The heading opened its family in place; it is no font, and the box does not show it.
      const ProbeItem* shown = FontBox(p);
      EXPECT_TRUE(shown && shown->text != family) << "the box shows the heading as its font";
    }
    const ProbeItem* item = p.Item(-1, font);
    if (!item) {
      Snap("font-list.png");
      for (const ProbeItem& i : p.items) std::printf("item %d %d %d %s\n", i.window, i.x, i.y, i.text.c_str());
      return false;
    }
    Click(*item);
    Sleep(600);
    return true;
  }

  // The pixels of the last picture `name` that `pick` takes, counted, and the first one found
  // (top to bottom) inside `area`.
  template <class Pick>
  int Pixels(const std::string& name, const QRect& area, Pick pick, QPoint* first = nullptr) {
    QImage image(QString::fromStdString((work_ / name).string()));
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
      for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
        if (pick(image.pixel(x, y)) && count++ == 0 && first) *first = QPoint(x, y);
    return count;
  }
  static bool Red(QRgb c) { return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90; }
  static bool Dark(QRgb c) { return qGray(c) < 90; }

  // Where the list's first line showed, each time the list opened.
  std::vector<int> firstLineY_;

  // The texts of the drawing `file` read back, with the plate's box.
  struct Back {
    std::vector<CParagraphe*> texts;
    CCube3D plate;
  };
  void ReadBack(CDraftaDoc& doc, const fs::path& file, Back& back) {
    ASSERT_TRUE(doc.OnOpenDocument(file.c_str())) << file;
    CTravail* root = doc.GetTravail();
    if (CSupport* support = root->GetSupport()) support->GetBox(back.plate);
    for (int l = 0; l < root->GetChildCount(); ++l) {
      auto* layer = dynamic_cast<CCalque*>(root->GetChild(l));
      for (int g = 0; layer && g < layer->GetChildCount(); ++g) {
        CObDrafta* group = layer->GetChild(g);
        for (int i = 0; group && i < group->GetChildCount(); ++i)
          if (auto* text = dynamic_cast<CParagraphe*>(group->GetChild(i))) back.texts.push_back(text);
      }
    }
  }
};

}  // namespace

// "QUILVAR 2026" typed near the plate's left edge with the text tool, the cursor left at its end,
// "Hershey Simplex" chosen in the text bar's font box (its family opened by a click on the
// heading, which the box never shows as a font): the whole text takes the font at once.
// Shift+Home selects the line. The text object selected (Select all): the status bar gives the
// text's own width. Text > Character attributes... opens the text bar's font list, where it opened
// the first time; a height typed in the bar and Return: the whole text takes the height. Both read
// back from the drawings saved by File > Save As.
TEST_F(TextRoad, ATypedTextTakesTheFontAndHeightChosenWithTheCursorAtItsEnd) {
  const fs::path drawing = work_ / "docs" / "sign.kxd";
  const fs::path heightened = work_ / "docs" / "sign2.kxd";
  InstallMachineList();
  ASSERT_TRUE(StartEmpty()) << Log();

  ASSERT_TRUE(MenuCommand({"Text", "Free text"}));
  Sleep(1000);
  QRect plate = PlateOnScreen();
  ASSERT_GT(plate.width(), 200) << "the plate is not on the screen";
  // A click just inside the plate's left edge, a third down.
  const int tx = plate.left() + 12, ty = plate.top() + plate.height() / 3;
  Click(tx, ty);
  Sleep(700);
  Type("QUILVAR 2026");
  Sleep(700);
  ASSERT_TRUE(ChooseFont("Tarvelin fonts", "Hershey Simplex")) << "no Hershey Simplex in the font box";
  Snap("font-chosen.png");
  {
    // The box shows the font chosen; it does not jump back.
    const Probe p = Ask();
    const ProbeItem* box = FontBox(p);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, "Hershey Simplex");
  }
  // Shift+Home selects the text typed: its characters turn red.
  Key("shift+Home");
  Sleep(600);
  Snap("shift-home.png");
  const QRect view(100, 130, 1240, 520);
  const int caret = Pixels("font-chosen.png", view, Red);
  EXPECT_GT(Pixels("shift-home.png", view, Red), caret + 100) << "Shift+Home selects nothing";
  Key("End");
  Sleep(300);

  ASSERT_TRUE(ClickBarButton("Selection tool"));
  Sleep(800);
  ASSERT_TRUE(SaveAs(drawing)) << Log();
  // The text object selected (Edit > Select all: the drawing holds only the text), the pointer
  // away from the buttons whose tips the status bar shows.
  X(MoveTo(1200, 600));
  Sleep(300);
  Key("ctrl+l");
  Sleep(700);
  Snap("selected.png");
  const std::string status = StatusMessage();
  double shownWidth = 0;
  const size_t at = status.find("(W ");
  ASSERT_NE(at, std::string::npos) << "status: " << status;
  ASSERT_EQ(std::sscanf(status.c_str() + at, "(W %lf mm", &shownWidth), 1) << status;

  ASSERT_TRUE(MenuCommand({"Text", "Character attributes..."}));
  Sleep(800);
  Snap("attributes.png");
  {
    const Probe p = Ask();
    EXPECT_NE(p.Item(-1, "Tarvelin fonts"), nullptr) << "Character attributes... opens no font list";
    // The list opens where it opened before: its lines are where the user saw them.
    const ProbeItem* first = p.Item(-1, "TrueType fonts");
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(firstLineY_.empty());
    EXPECT_EQ(first->y, firstLineY_.front()) << "the list opens at another height";
  }
  Key("Escape");
  Sleep(400);
  {
    const Probe p = Ask();
    const ProbeItem* height = HeightField(p);
    ASSERT_NE(height, nullptr) << "no text bar with the text's height";
    EXPECT_EQ(height->text, "10.000 mm") << "the bar does not show the text's height";
    Click(height->Cx(), height->Cy(), 1, 3);
    Key("ctrl+a");
    Type("25");
    Key("Return");
    Sleep(800);
  }
  Snap("heightened.png");
  ASSERT_TRUE(MenuCommand({"File", "Save as..."}));
  ASSERT_TRUE(WaitWindow("Save As").answered);
  Sleep(400);
  Key("ctrl+a");
  Type(heightened.string());
  Key("Return");
  for (int i = 0; i < 100 && !fs::exists(heightened); ++i) Sleep(100);
  Sleep(500);
  ASSERT_TRUE(fs::exists(heightened));
  ASSERT_TRUE(MenuCommand({"File", "Exit"}));
  EXPECT_EQ(WaitForEnd(20000), 0) << Log();

  ASSERT_GT(FontsInitKxf((root_ / "FONTS" / "KXF").c_str()), 0);
  int missing = 0;
  const int hershey = FontFindByName("Hershey Simplex", &missing);
  ASSERT_EQ(missing, 0);
  for (const fs::path& file : {drawing, heightened}) {
    SCOPED_TRACE(file.filename().string());
    CDraftaDoc doc;
    Back back;
    ReadBack(doc, file, back);
    if (HasFatalFailure()) return;
    ASSERT_EQ(back.texts.size(), 1u);
    CParagraphe* text = back.texts[0];
    ASSERT_EQ(text->GetLength(), 13);
    const double height = file == drawing ? 0.010 : 0.025;
    double left = 1e30, right = -1e30;
    for (int i = 0; i < 12; ++i) {
      CTxtAttrStyle style;
      text->GetStyle(style, i, i);
      EXPECT_EQ(style.chr.font, hershey) << "character " << i;
      EXPECT_NEAR(style.chr.height, height, 1e-9) << "character " << i;
      EXPECT_NEAR(style.chr.width, 1.0, 1e-9) << "character " << i;
      CVect3D corners[4];
      text->GetCharCorners(i, corners);
      for (const CVect3D& c : corners) left = std::min(left, c.x), right = std::max(right, c.x);
    }
    // The status bar gave the characters' width, not the length the line may run to.
    if (file == drawing) EXPECT_NEAR(shownWidth, (right - left) * 1000, 1.0) << status;
  }
}
