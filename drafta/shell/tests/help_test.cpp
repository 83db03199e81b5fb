// The help: the shipped pages of the installation, the Help menu's requests and F1 in a dialog,
// each opened through a recording opener (no browser is started).
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QRect>
#include <QtCore/QUrl>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QToolButton>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "shell/draftaapp.h"
#include "shell/helppages.h"
#include "shell/installservices.h"
#include "toolra.h"
#include "toolsheet.h"
#include "ui/app.h"
#include "ui/cmdui.h"
#include "ui/dialog.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "win/installroot.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string>& Opened() {
  static std::vector<std::string> urls;
  return urls;
}
bool Record(const std::string& url) {
  Opened().push_back(url);
  return true;
}

// The file an opened URL names.
std::string FileOf(const std::string& url) {
  return QUrl(QString::fromStdString(url)).toLocalFile().toStdString();
}

std::string HelpFolder() { return qv::InstallRoot() + "/LANGUAGE/US/HELP"; }

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    Opened().clear();
    help::SetUrlOpener(Record);
    help::InstallDialogHelp();
  }
  void TearDown() override {
    help::SetUrlOpener(nullptr);
    qv::ui::SetDialogHelpHandler(nullptr);
  }
  qv::ui::MessageBoxRecorder boxes;
};

}  // namespace

// Help > Contents, F1 in the main window and the search open the contents page the installation
// ships; help on help its own page. Before, every request answered "Unable to open the help file
// .../DRAFTAUS.HLP".
TEST_F(HelpTest, TheHelpCommandsOpenTheShippedPages) {
  CDraftaApp app;
  const std::pair<UINT, const char*> cases[] = {
      {HELP_CONTENTS, "index.html"}, {HELP_PARTIALKEY, "index.html"}, {HELP_CONTEXT, "index.html"},
      {HELP_HELPONHELP, "usinghelp.html"}};
  for (const auto& [command, page] : cases) {
    Opened().clear();
    app.WinHelp(0, command);
    ASSERT_EQ(Opened().size(), 1u) << command;
    EXPECT_EQ(FileOf(Opened()[0]), HelpFolder() + "/" + page) << command;
    EXPECT_TRUE(fs::is_regular_file(FileOf(Opened()[0]))) << command;
  }
  // The menu's commands reach the same pages.
  Opened().clear();
  for (UINT id : {UINT(ID_DEFAULT_HELP), UINT(ID_HELP_INDEX), UINT(ID_HELP_USING), 32771u}) app.OnCmdMsg(id, nullptr);
  ASSERT_EQ(Opened().size(), 4u);
  EXPECT_EQ(FileOf(Opened()[2]), HelpFolder() + "/usinghelp.html");
  EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
  // The modules that take the suite's help file name get the same contents page.
  ASSERT_NE(GetTotalPathHelpLngDRAFTA("US"), nullptr);
  EXPECT_EQ(std::string(GetTotalPathHelpLngDRAFTA("US")), HelpFolder() + "/index.html");
}

// Every road has its page, and every link of every page leads to a page that is there.
TEST_F(HelpTest, EveryPageAndLinkOfTheShippedHelpIsThere) {
  for (const char* page : {"index.html", "drawing.html", "text.html", "import.html", "toolpaths.html",
                           "machining.html", "relief.html", "photo.html", "usinghelp.html"})
    EXPECT_TRUE(fs::is_regular_file(HelpFolder() + "/" + page)) << page;
  const std::regex link("(?:href|src)=\"([^\"#:]+)");
  int links = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(HelpFolder())) {
    if (e.path().extension() != ".html") continue;
    std::ifstream in(e.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<title>"), std::string::npos) << e.path();
    for (std::sregex_iterator m(text.begin(), text.end(), link), end; m != end; ++m, ++links)
      EXPECT_TRUE(fs::is_regular_file(HelpFolder() + "/" + (*m)[1].str())) << e.path() << " -> " << (*m)[1].str();
  }
  EXPECT_GT(links, 50);
  // Each page the dialogs open is one of them.
  for (const char* caption : {"Digitized ISO", "Diagonal text", "Create toolpath", "Setup machine",
                              "Create Relivo object", "Photo", "Material definition"}) {
    const char* page = help::PageOfDialog(caption, "");
    ASSERT_NE(page, nullptr) << caption;
    EXPECT_TRUE(fs::is_regular_file(HelpFolder() + "/" + page)) << caption;
  }
}

namespace {
const qv::ui::ControlSpec kHelpDialogControls[] = {
    {700, qv::ui::Ctl::Edit, "Nb X:"},
    {IDOK, qv::ui::Ctl::Button, "OK"},
    {IDCANCEL, qv::ui::Ctl::Button, "Cancel"},
};
}  // namespace

// F1 in a dialog opens the page of its road; a dialog the help has no page for opens the
// contents. The key reaches the dialog from the field that has the focus.
TEST_F(HelpTest, F1InADialogOpensItsPage) {
  const struct {
    const char* caption;
    const char* page;
  } cases[] = {{"Digitized ISO", "import.html"},    {"Machining parameters", "machining.html"},
               {"Diagonal text", "text.html"},      {"Sweeping Relivo", "relief.html"},
               {"General", "index.html"},           {"A dialog of its own", "index.html"}};
  for (const auto& c : cases) {
    const qv::ui::DialogTemplate tmpl{141, c.caption, kHelpDialogControls};
    CDialog dialog(tmpl);
    Opened().clear();
    qv::ui::RunModal(dialog, [&] {
      QWidget* field = dialog.GetDlgItemWidget(700);
      ASSERT_NE(field, nullptr);
      QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
      QCoreApplication::sendEvent(field, &press);
      dialog.EndDialog(IDCANCEL);
    });
    ASSERT_EQ(Opened().size(), 1u) << c.caption;
    EXPECT_EQ(FileOf(Opened()[0]), HelpFolder() + "/" + c.page) << c.caption;
  }
  EXPECT_EQ(boxes.Count(), 0u);
}

// A language without pages of its own shows the English ones; a missing page is reported with
// the file it looked for, and nothing is opened.
TEST_F(HelpTest, PagesOfTheLanguageElseEnglishAndMissingPagesReported) {
  EXPECT_EQ(GetHelpPagePath("FR", "text.html").Utf8(), HelpFolder() + "/text.html");
  EXPECT_TRUE(GetHelpPagePath("FR", "text.html", false).IsEmpty());
  EXPECT_TRUE(GetHelpPagePath("US", "../HELP/text.html").IsEmpty());
  EXPECT_FALSE(help::OpenPage("no-such-page.html"));
  EXPECT_TRUE(Opened().empty());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Last().text.find("no-such-page.html"), std::string::npos) << boxes.Last().text;
}

// The tool database's dialogs are dialogs of the program: F1 on a page of the tool editor opens
// the page of that road (the tool's shape is the toolpaths' help).
TEST_F(HelpTest, F1InTheToolEditorOpensTheToolpathsPage) {
  CToolSheet sheet(nullptr);
  TOutil record;
  OutilInit(&record);
  sheet.m_tool = BdOTool("V 20", &record);
  qv::ui::RunModal(sheet, [&] {
    QWidget* name = sheet.m_shapePage.GetDlgItemWidget(1008);
    ASSERT_NE(name, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(name, &press);
    sheet.PressButton(PSBTN_CANCEL);
  });
  ASSERT_EQ(Opened().size(), 1u);
  EXPECT_EQ(FileOf(Opened()[0]), HelpFolder() + "/toolpaths.html");
  EXPECT_EQ(boxes.Count(), 0u);
}

namespace {
QTextBrowser* HelpBrowser() {
  QWidget* window = help::HelpWindowShown();
  return window ? window->findChild<QTextBrowser*>("qvHelpBrowser") : nullptr;
}
}  // namespace

// Without a recorder the pages show in the program's own help window, which needs no browser on
// the desktop: one window, titled by its page, that follows the links of the help and goes back;
// F1 in a modal dialog gives the window to that dialog, so that it can be read beside it.
TEST_F(HelpTest, ThePagesShowInTheProgramsOwnHelpWindow) {
  help::SetUrlOpener(nullptr);
  CDraftaApp app;
  app.WinHelp(0, HELP_CONTENTS);
  QWidget* window = help::HelpWindowShown();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "Quilvar help: Contents");
  QTextBrowser* browser = HelpBrowser();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->source().toLocalFile().toStdString(), HelpFolder() + "/index.html");
  EXPECT_TRUE(browser->toPlainText().contains("A first plate"));
  // Every button says what it does with a picture and a tip.
  for (QToolButton* b : window->findChildren<QToolButton*>()) {
    EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
    EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
  }
  emit browser->anchorClicked(QUrl("relief.html"));
  EXPECT_EQ(window->windowTitle().toStdString(), "Quilvar help: Relief");
  auto* back = window->findChild<QToolButton*>("qvHelpBack");
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(back->isEnabled());
  back->click();
  EXPECT_EQ(window->windowTitle().toStdString(), "Quilvar help: Contents");
  // Asked again, the same window shows the page asked for.
  app.WinHelp(0, HELP_HELPONHELP);
  EXPECT_EQ(help::HelpWindowShown(), window);
  EXPECT_EQ(browser->source().toLocalFile().toStdString(), HelpFolder() + "/usinghelp.html");
  EXPECT_LE(window->width(), 1366);
  EXPECT_LE(window->height(), 768);
  // A normal top-level window, which the window manager frames with a title bar and a close button.
  const auto framed = [](const QWidget* w) {
    const Qt::WindowFlags f = w->windowFlags();
    return w->isWindow() && (f & Qt::WindowType_Mask) == Qt::Window && (f & Qt::WindowTitleHint) &&
           (f & Qt::WindowCloseButtonHint) && (f & Qt::WindowSystemMenuHint) && !(f & Qt::FramelessWindowHint);
  };
  EXPECT_TRUE(framed(window)) << std::hex << window->windowFlags().toInt();

  const qv::ui::DialogTemplate tmpl{141, "Sweeping Relivo", kHelpDialogControls};
  CDialog dialog(tmpl);
  QWidget* owner = nullptr;
  QWidget* modal = nullptr;
  qv::ui::RunModal(dialog, [&] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.GetDlgItemWidget(700), &press);
    modal = QApplication::activeModalWidget();
    owner = help::HelpWindowShown() ? help::HelpWindowShown()->parentWidget() : nullptr;
    dialog.EndDialog(IDCANCEL);
  });
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(owner, modal) << "the help window belongs to the modal dialog while it runs";
  EXPECT_TRUE(framed(window)) << "given to the dialog: " << std::hex << window->windowFlags().toInt();
  EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
  if (QWidget* shown = help::HelpWindowShown()) shown->close();
}

namespace {

// The help window opens beside its owner, all of it on the screen: right of it, else left of it,
// else (an owner as wide as the screen) at the screen's right end.
TEST(HelpPlacement, TheWindowOpensBesideItsOwnerOnTheScreen) {
  const QRect screen(0, 0, 1366, 730);
  const QSize help(632, 600);
  struct Case {
    const char* what;
    QRect owner;
    QPoint at;
  };
  for (const Case& c : {
           Case{"room on the right", QRect(100, 50, 500, 400), QPoint(600, 50)},
           Case{"room on the left only", QRect(700, 80, 600, 400), QPoint(68, 80)},
           Case{"the main window filling the screen", QRect(0, 0, 1366, 730), QPoint(734, 0)},
           Case{"an owner low on the screen", QRect(100, 500, 300, 200), QPoint(400, 130)},
           Case{"an owner above the screen's top", QRect(100, -40, 300, 200), QPoint(400, 0)},
       }) {
    const QPoint at = help::PlaceBeside(c.owner, help, screen);
    EXPECT_EQ(at, c.at) << c.what;
    EXPECT_TRUE(screen.contains(QRect(at, help))) << c.what;
  }
  // A screen that does not start at the origin (a second screen, a panel on the left).
  EXPECT_EQ(help::PlaceBeside(QRect(1400, 10, 900, 500), help, QRect(1366, 0, 1920, 1050)), QPoint(2300, 10));
  EXPECT_EQ(help::PlaceBeside(QRect(40, 10, 1300, 500), help, QRect(40, 0, 1326, 730)), QPoint(734, 10));
}

}  // namespace
