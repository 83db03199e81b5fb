// The pictures and tooltips of the program's buttons: every button of every tool bar and palette
// the main frame makes, the font edition bar and the snap palette shows an icon of the program's
// table that exists (our own SVG or an icon of the theme on this machine), never the neutral
// picture, and has a tooltip; our own SVG icons are well formed, in the theme's line style.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QXmlStreamReader>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "document/docservices.h"
#include "document/draftadoc.h"
#include "frametestsupport.h"
#include "shell/commandicons.h"
#include "shell/layerbar.h"
#include "shell/palettetoolbar.h"
#include "shell/snappalette.h"
#include "text/fonteditbar.h"
#include "text/textbar.h"
#include "ui/buttonicons.h"
#include "ui/cmdui.h"

namespace {

namespace fs = std::filesystem;

// The program's own icons as the build installs them (the test program's private tree).
std::string InstalledIcons() { return std::string(QV_TEST_ROOT) + "/ICONS"; }

int InkPixels(const QIcon& icon) {
  const QImage image = icon.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 64 && qGray(image.pixel(x, y)) < 160) ++ink;
  return ink;
}

// A button that shows a picture of the table in place of its caption, with a tooltip.
void ExpectPictureButton(const QAbstractButton* b) {
  const std::string tip = b->toolTip().toStdString();
  EXPECT_TRUE(b->text().isEmpty()) << b->text().toStdString();
  EXPECT_NE(b->icon().cacheKey(), qv::ui::MissingIcon().cacheKey()) << tip;
  EXPECT_GT(InkPixels(b->icon()), 12) << tip;
  EXPECT_FALSE(tip.empty()) << b->objectName().toStdString();
}

// What is wrong with the picture of a command, empty when nothing is.
std::string CommandPictureFault(UINT id) {
  const char* name = qv::ui::FindCommandIconName(id);
  if (!name) return "no entry in the icon table";
  const qv::ui::IconLocation where = qv::ui::LocateIcon(name);
  if (where.origin == qv::ui::IconOrigin::Missing) return std::string("icon \"") + name + "\" found nowhere";
  if (!fs::is_regular_file(where.file)) return "no file " + where.file;
  return {};
}

// The frame of the program with its own icons in the test's installation root.
class ButtonPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<ShellTestRoot>();
    std::error_code ec;
    fs::copy(InstalledIcons(), root_->file("ICONS"), fs::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    InstallProgramCommandIcons();
    frame_ = NewTestMainFrame(*root_);
    ASSERT_NE(frame_, nullptr);
  }
  void TearDown() override {
    DeleteTestMainFrame(frame_);
    root_.reset();
  }

  // Every button of the bar, as the table and as the widgets show it.
  void CheckBar(CPaletteToolBar* bar, const std::string& what) {
    SCOPED_TRACE(what);
    bar->MakeButtons();
    int buttons = 0;
    for (int i = 0; i < bar->GetCount(); ++i) {
      const UINT id = bar->GetItemID(i);
      if (id == ID_SEPARATOR) continue;
      ++buttons;
      EXPECT_EQ(CommandPictureFault(id), "") << "command " << id;
      EXPECT_FALSE(qv::ui::CommandTip(id).empty()) << "command " << id << " has no tip";
    }
    const auto widgets = bar->GetButtonsWidget()->findChildren<QToolButton*>();
    EXPECT_EQ(widgets.size(), buttons);
    for (QToolButton* b : widgets) {
      EXPECT_TRUE(b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly) << b->text().toStdString();
      EXPECT_NE(b->icon().cacheKey(), qv::ui::MissingIcon().cacheKey()) << b->toolTip().toStdString();
      EXPECT_GT(InkPixels(b->icon()), 12) << b->toolTip().toStdString();
      EXPECT_FALSE(b->toolTip().isEmpty());
    }
    checked_ += buttons;
  }

  std::unique_ptr<ShellTestRoot> root_;
  CMainFrame* frame_ = nullptr;
  int checked_ = 0;
};

}  // namespace

TEST_F(ButtonPicturesTest, EveryButtonOfEveryBarAndPaletteShowsAPictureAndHasATip) {
  for (int p = 0; p < CMainFrame::kPaletteCount; ++p) {
    CPaletteToolBar* bar = frame_->GetPalette(static_cast<CMainFrame::Palette>(p));
    ASSERT_NE(bar, nullptr) << p;
    CheckBar(bar, "palette " + std::to_string(p));
  }
  // The other tables the same bars load: the main bar of the Dravenmark mode, the extended point
  // palette.
  ASSERT_TRUE(frame_->GetPalette(CMainFrame::kMainToolBar)->LoadToolBar(175));
  CheckBar(frame_->GetPalette(CMainFrame::kMainToolBar), "Dravenmark main bar");
  ASSERT_TRUE(frame_->GetPalette(CMainFrame::kPointPalette)->LoadToolBar(180));
  CheckBar(frame_->GetPalette(CMainFrame::kPointPalette), "extended point palette");
  EXPECT_GT(checked_, 120);

  // The font edition bar: pictures in place of the captions, which stay as tooltips.
  CFontEditBar* fonts = frame_->GetFontEditBar();
  ASSERT_NE(fonts, nullptr);
  int pictures = 0;
  for (QAbstractButton* b : fonts->GetWidget()->findChildren<QAbstractButton*>()) {
    if (b->isCheckable()) continue;
    ++pictures;
    ExpectPictureButton(b);
  }
  EXPECT_EQ(pictures, 6);
}

// The method buttons of the CAM colours window: pictures in place of "+", "-", "<>" and "x", and a
// tip each.
TEST_F(ButtonPicturesTest, CamColourWindowsMethodButtonsShowPictures) {
  auto* window = new CCamColorWnd();
  frame_->m_pCamColorWnd = window;
  ASSERT_TRUE(window->Create(nullptr));
  for (int id : {CCamColorWnd::kAdd, CCamColorWnd::kRemove, CCamColorWnd::kReplace, CCamColorWnd::kRemoveAll}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(CommandPictureFault(static_cast<UINT>(id)), "");
    auto* b = qobject_cast<QAbstractButton*>(window->GetDlgItemWidget(id));
    ASSERT_NE(b, nullptr);
    ExpectPictureButton(b);
    EXPECT_EQ(b->toolTip().toStdString(), qv::ui::CommandTip(static_cast<UINT>(id)));
  }
  window->Destroy();
  QApplication::processEvents();
  EXPECT_EQ(frame_->m_pCamColorWnd, nullptr);
}

// The text bar: every visible button and picture label of its pages shows an icon, not a letter
// or sign, and the page button's sectors have their pictures.
TEST_F(ButtonPicturesTest, TextBarPagesShowPicturesInPlaceOfLetters) {
  frame_->MakeTextBarPages();
  CTextBar* bar = frame_->GetTextBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetPageCount(), 4);
  int pictures = 0;
  for (int i = 0; i < bar->GetPageCount(); ++i) {
    QWidget* page = bar->GetPage(i)->GetWidget();
    ASSERT_NE(page, nullptr);
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
      if (b->isHidden() && !b->isVisibleTo(page)) continue;
      // Worded buttons ("&Apply", "&Save", "&Delete") keep their words.
      if (QRegularExpression("^&?[A-Z][a-z]{2,}").match(b->text()).hasMatch()) {
        EXPECT_FALSE(b->toolTip().isEmpty()) << b->text().toStdString();
        continue;
      }
      ++pictures;
      ExpectPictureButton(b);
    }
    for (QLabel* l : page->findChildren<QLabel*>()) {
      if (l->text().isEmpty() && l->pixmap().isNull()) continue;
      ++pictures;
      EXPECT_TRUE(l->text().isEmpty()) << l->text().toStdString();
      EXPECT_FALSE(l->pixmap().isNull());
    }
  }
  EXPECT_EQ(pictures, 29);
}

// The layer bar's add, remove and show-all buttons.
TEST_F(ButtonPicturesTest, LayerBarButtonsShowPictures) {
  CLayerBar bar;
  bar.resize(400, 24);
  int buttons = 0;
  for (QPushButton* b : bar.findChildren<QPushButton*>()) {
    ++buttons;
    ExpectPictureButton(b);
  }
  EXPECT_EQ(buttons, 3);
}

// Commands that the bars of the drawing's commands carry or will carry: the point-editing bar and
// the text, shape, surface and mapping commands.
TEST(ButtonPictures, TheDocumentCommandsHaveTheirPictures) {
  InstallProgramCommandIcons();
  const UINT ids[] = {
      // point-editing bar, in its order, and the bi-arc
      32962, 32963, 32967, 32969, 33069, 33070, 33064, 33065, 32964, 32965, 33076, 33196, 33223, 33198, 32792,
      32794, 32797, 557, 32798, 32799, 32801, 551, 552, 550, 32906, 32907,
      // surfaces and primitives
      34001, 34002, 32950, 32949, 33058, 32941, 33057, 32948, 34003, 33201, 34004, 32897, 32925, 32898, 32927, 1503,
      34000, 32944, 32930, 32934, 33055, 33056,
      // shapes and holes
      33012, 32852, 32853, 32854, 32855, 32970, 32971, 32972, 32973, 32856, 32865, 32859, 32858, 514, 512, 32841,
      // text editing, layout and font edition
      32932, 32952, 32982, 33018, 32985, 32986, 32987, 32983, 32984, 32988, 32989, 32990, 32991, 32992, 33161,
      33160, 33103, 33104, 33093, 33168, 33169, 33162, 33157, 1196, 1197, 1198, 1199, 1200, 1201};
  qv::SetInstallRoot(std::string(QV_TEST_ROOT));
  for (UINT id : ids) EXPECT_EQ(CommandPictureFault(id), "") << "command " << id;
  qv::SetInstallRoot("");
}

// The table itself: one entry per command, and every name found.
TEST(ButtonPictures, TheTableHasOneEntryPerCommandAndEveryNameExists) {
  std::set<UINT> seen;
  qv::SetInstallRoot(std::string(QV_TEST_ROOT));
  for (const qv::ui::CommandIconEntry& e : ProgramCommandIcons()) {
    EXPECT_TRUE(seen.insert(e.id).second) << "command " << e.id << " twice";
    ASSERT_NE(e.name, nullptr);
    EXPECT_NE(qv::ui::LocateIcon(e.name).origin, qv::ui::IconOrigin::Missing) << e.name;
  }
  for (int i = 0; SnapModeIconName(i); ++i)
    EXPECT_NE(qv::ui::LocateIcon(SnapModeIconName(i)).origin, qv::ui::IconOrigin::Missing) << SnapModeIconName(i);
  EXPECT_EQ(SnapModeIconName(12), nullptr);
  EXPECT_EQ(SnapModeIconName(-1), nullptr);
  qv::SetInstallRoot("");
}

// Our own icons: well-formed SVG on a 22 x 22 view box, drawn in the theme's grey (white only as
// the inside of a shape), each one used, and each drawing something at 22 pixels.
TEST(ButtonPictures, OwnIconsAreWellFormedMonochromeAndUsed) {
  qv::ui::EnsureApplication();
  std::set<std::string> used;
  for (const qv::ui::CommandIconEntry& e : ProgramCommandIcons()) used.insert(e.name);
  for (int i = 0; SnapModeIconName(i); ++i) used.insert(SnapModeIconName(i));
  const std::regex colour("#[0-9a-fA-F]{3,6}\\b|\\b(fill|stroke)=\"(?!none|white|#)([^\"]+)\"");
  int count = 0;
  for (const auto& entry : fs::directory_iterator(InstalledIcons())) {
    const std::string file = entry.path().string();
    SCOPED_TRACE(file);
    ASSERT_EQ(entry.path().extension(), ".svg");
    ++count;
    EXPECT_TRUE(used.count(entry.path().stem().string())) << "not used by any button";
    QFile in(QString::fromStdString(file));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    QXmlStreamReader xml(bytes);
    bool root = true;
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement && root) {
        root = false;
        EXPECT_EQ(xml.name().toString().toStdString(), "svg");
        EXPECT_EQ(xml.attributes().value("viewBox").toString().toStdString(), "0 0 22 22");
      }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    const std::string text = bytes.toStdString();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), colour); it != std::sregex_iterator(); ++it)
      EXPECT_EQ(it->str(), "#232629");
    const QIcon icon(QString::fromStdString(file));
    EXPECT_GT(InkPixels(icon), 12);
  }
  EXPECT_GT(count, 50);
}

// The snap palette's mode buttons carry pictures, not numbers, and keep their names as tooltips.
TEST(ButtonPictures, SnapPaletteModesShowPictures) {
  qv::ui::EnsureApplication();
  qv::SetInstallRoot(std::string(QV_TEST_ROOT));
  auto doc = std::make_unique<CDraftaDoc>();
  CSnapPalette* palette = nullptr;
  ToggleSnapPalette(palette, doc.get());
  ASSERT_NE(palette, nullptr);
  for (int i = 0; i < 12; ++i) {
    auto* b = static_cast<QToolButton*>(palette->GetDlgItemWidget(CSnapPalette::kFirstButton + i));
    ASSERT_NE(b, nullptr);
    ExpectPictureButton(b);
  }
  palette->Destroy();
  QCoreApplication::processEvents();
  qv::SetInstallRoot("");
}
