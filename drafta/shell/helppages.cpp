/*
 * Turns a request for help into a page shown in one reusable window. A dialog's request arrives at
 * OnDialogHelp, which looks up a page name by caption, then by title. OpenPage resolves the name
 * to a file of the current language and hands its URL to g_opener or, when that is null, to
 * ShowInHelpWindow. That function keeps the window in g_window, gives it a new parent as modal
 * dialogs come and go, and places it only when it was hidden. Dialogs reach this code once
 * InstallDialogHelp has registered the handler.
 */
#include "shell/helppages.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "shell/installservices.h"
#include "ui/buttonicons.h"
#include "ui/dialog.h"
#include "ui/dialogfit.h"
#include "ui/frame.h"
#include "ui/winapp.h"
#include "ui/msgbox.h"
#include "win/installroot.h"

namespace help {
namespace {

// The help window: the pages in a text browser, with Back, Forward and Contents. One window for
// the program, brought to the front by each request. While a modal dialog runs, the window is
// made that dialog's own, so that it can be read and scrolled beside it.
// A normal top-level window: the window manager gives it its frame and title bar, so that it can be
// moved, sized and closed as any other.
constexpr Qt::WindowFlags kHelpWindowFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                             Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

class HelpWindow : public QWidget {
 public:
  // Built without a parent; ShowInHelpWindow assigns the owner afterwards. The browser and the
  // buttons are children of the window, so Qt deletes them with it.
  HelpWindow() : QWidget(nullptr, kHelpWindowFlags) {
    setObjectName("qvHelpWindow");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName("qvHelpBrowser");
    // Pages of the help open here; a link out of the help goes to the desktop's viewer.
    m_browser->setOpenLinks(false);
    // With automatic opening off, this handler does the navigation. A relative link is resolved
    // against the current page, so "text.html" in .../HELP/import.html leads to
    // .../HELP/text.html; a URL that is already absolute passes through resolved() unchanged.
    QObject::connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
      if (url.isLocalFile() || url.isRelative())
        m_browser->setSource(m_browser->source().resolved(url));
      else
        QDesktopServices::openUrl(url);
    });
    // Each call appends to the bar, so the order of the calls below is the order of the buttons
    // from left to right.
    auto button = [&](const char* icon, const char* tip, const char* name) {
      auto* b = new QToolButton(this);
      b->setObjectName(name);
      b->setIcon(qv::ui::NamedIcon(icon));
      b->setToolTip(tip);
      b->setAutoRaise(true);
      bar->addWidget(b);
      return b;
    };
    QToolButton* back = button("go-previous", "Back to the page seen before", "qvHelpBack");
    QToolButton* forward = button("go-next", "Forward to the next page", "qvHelpForward");
    QToolButton* contents = button("go-home", "The contents of the help", "qvHelpContents");
    QToolButton* close = button("window-close", "Close the help", "qvHelpClose");
    bar->addStretch(1);
    layout->addLayout(bar);
    layout->addWidget(m_browser, 1);
    // No page is loaded yet, so there is no history to move in. From here on the browser's
    // availability signals, connected below, switch both buttons.
    back->setEnabled(false);
    forward->setEnabled(false);
    QObject::connect(back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    QObject::connect(forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    QObject::connect(m_browser, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
    QObject::connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
    // Goes through OpenPage rather than straight to the browser, so the choice of language, the
    // message for a missing file and a replaced opener apply here too.
    QObject::connect(contents, &QToolButton::clicked, this, [] { OpenPage(kHelpContentsPage); });
    // Closing only hides the window, because ShowInHelpWindow turns WA_DeleteOnClose off; the
    // browser keeps its history for the next request.
    QObject::connect(close, &QToolButton::clicked, this, &QWidget::close);
    QObject::connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
      const QString title = m_browser->documentTitle();
      setWindowTitle(title.isEmpty() ? QStringLiteral("Quilvar help") : title);
    });
    // A small window that fits the smallest screen the program is used on (1366 x 768).
    resize(620, 560);
  }
  // Takes a file path, not a URL. For a window that is already open show() changes nothing, so
  // raise() and activateWindow() are what bring it to the front.
  void Show(const QString& file) {
    m_browser->setSource(QUrl::fromLocalFile(file));
    show();
    raise();
    activateWindow();
  }

 private:
  QTextBrowser* m_browser = nullptr;
};

// The window is a child of its owner and is deleted with it, for instance when a modal dialog is
// destroyed. QPointer then turns null by itself, and the next request builds a new window instead
// of using a dangling pointer.
QPointer<HelpWindow> g_window;

// The opener used when none is set. OpenPage has already found the file, so the answer is always
// true.
bool ShowInHelpWindow(const std::string& url) {
  // Owned by the running modal dialog, else by the main window (it goes with it).
  QWidget* owner = QApplication::activeModalWidget();
  // Without a modal dialog or a main window the owner stays null, and the help window stands alone
  // as a top-level window.
  if (!owner)
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd) owner = app->m_pMainWnd->GetWidget();
  if (!g_window) {
    g_window = new HelpWindow;
    g_window->setAttribute(Qt::WA_DeleteOnClose, false);
  }
  // Must be read before setParent(), which hides the window: read later, it would be false for an
  // open window, which would then be moved away from where the user put it.
  const bool placed = g_window->isVisible();
  if (g_window->parentWidget() != owner) {
    // Made the modal dialog's (or nobody's) again: a window is shown anew after a new parent, where
    // it was if it was shown.
    const QPoint at = g_window->pos();
    // The flags have to be given again: setParent() with the parent alone clears the window flags
    // and would embed the help inside its owner as a plain child widget.
    g_window->setParent(owner, kHelpWindowFlags);
    if (placed) g_window->move(at);
  }
  // An open window stays where it is. One that is new or was closed is placed afresh, since its
  // owner may have changed or moved in the meantime.
  if (!placed) {
    // Beside its owner, on the owner's screen, where both can be read.
    QWidget* beside = owner ? owner->window() : nullptr;
    QScreen* screen = beside && beside->screen() ? beside->screen() : QGuiApplication::primaryScreen();
    if (beside && screen) {
      // size() leaves out the title bar and borders, while PlaceBeside compares outer frames, so
      // the allowance for the frame is added first.
      const QSize frame = g_window->size() + qv::ui::DialogFrameAllowance();
      g_window->move(PlaceBeside(beside->frameGeometry(), frame, screen->availableGeometry()));
    }
  }
  // Shows the window again if setParent() hid it above, so this call has to come last.
  g_window->Show(QUrl(QString::fromStdString(url)).toLocalFile());
  return true;
}

// Read at each OpenPage call, so a change applies from the next page on.
UrlOpener g_opener = nullptr;

// The dialogs of each road, by caption. A caption several roads share ("General", "Cylinder")
// is left out: its dialog opens the contents.
struct DialogPage {
  // Compared whole and with its case against trimmed text, so an entry written with a blank at
  // either end would never match.
  const char* caption;
  const char* page;
};
// Searched from the top, and the first match wins: a caption entered twice gives the page of its
// earlier entry.
constexpr DialogPage kDialogPages[] = {
    // Import and export.
    {"File import", "import.html"}, {"File export", "import.html"}, {"Digitized ISO", "import.html"},
    {"Importation of", "import.html"}, {"IGES Options", "import.html"}, {"File import variables", "import.html"},
    {"Symbols", "import.html"}, {"Import", "import.html"},
    // Text.
    {"Diagonal text", "text.html"}, {"Vertical text", "text.html"}, {"Spelling", "text.html"},
    {"Spell checking", "text.html"}, {"List of characters", "text.html"}, {"Font selector", "text.html"},
    {"Default characters", "text.html"}, {"Select variable", "text.html"}, {"Font edition", "text.html"},
    {"Font Edit Select", "text.html"}, {"New Font", "text.html"}, {"Visual kerning", "text.html"},
    {"UNICODE", "text.html"}, {"Text", "text.html"},
    // Toolpaths.
    {"Create toolpath", "toolpaths.html"}, {"Toolpaths list", "toolpaths.html"}, {"Pass parameters", "toolpaths.html"},
    {"Tangential entry / exit", "toolpaths.html"}, {"Toolpath information", "toolpaths.html"},
    {"Sequence", "toolpaths.html"}, {"Toolpaths report ...", "toolpaths.html"}, {"Tool simulation", "toolpaths.html"},
    {"Color machining", "toolpaths.html"}, {"Simulation", "toolpaths.html"}, {"Calcul parameters", "toolpaths.html"},
    {"Tool database", "toolpaths.html"}, {"Select a tool", "toolpaths.html"}, {"Tool's shape", "toolpaths.html"},
    {"Combo-die", "toolpaths.html"}, {"Tool parametring", "toolpaths.html"}, {"Optimization", "toolpaths.html"},
    // The toolpath parameter sheets, titled by their kind.
    {"Plotting", "toolpaths.html"}, {"Boring", "toolpaths.html"}, {"Engraving 2D", "toolpaths.html"},
    {"Cutting 2D", "toolpaths.html"}, {"Milling 2D", "toolpaths.html"}, {"Sweeping", "toolpaths.html"},
    {"Contouring", "toolpaths.html"}, {"Laser", "toolpaths.html"}, {"Cutting 3D", "toolpaths.html"},
    {"Engraving 3D", "toolpaths.html"}, {"Intaglio", "toolpaths.html"}, {"Finishing", "toolpaths.html"},
    {"3D finishing", "toolpaths.html"}, {"Relivo Sequence", "toolpaths.html"}, {"Embossing", "toolpaths.html"},
    {"Laser 3D", "toolpaths.html"}, {"Relivo Laser", "toolpaths.html"}, {"Roughing", "toolpaths.html"},
    {"Semi roughing", "toolpaths.html"}, {"Drilling", "toolpaths.html"},
    // Machining.
    {"Machining", "machining.html"}, {"Machining parameters", "machining.html"}, {"Setup machine", "machining.html"},
    {"Setup port", "machining.html"}, {"Setup more", "machining.html"}, {"Toolpath selection", "machining.html"},
    {"Collate", "machining.html"}, {"Multi Z", "machining.html"}, {"Vinyl", "machining.html"},
    {"Specifications", "machining.html"}, {"Long plate definition", "machining.html"},
    {"Band length", "machining.html"}, {"Automat Panel", "machining.html"}, {"Machining preview", "machining.html"},
    {"Turret", "machining.html"}, {"Technologies", "machining.html"}, {"Cylinder parameters", "machining.html"},
    {"Automatic parameters", "machining.html"}, {"Overflow on X/Y", "machining.html"},
    // Relief.
    {"Create Relivo object", "relief.html"}, {"Relivo light direction", "relief.html"},
    {"Combination mode", "relief.html"}, {"Convolution", "relief.html"}, {"Die and stamp", "relief.html"},
    {"Flat skin", "relief.html"}, {"Slices of Relivo", "relief.html"}, {"Section", "relief.html"},
    {"Sweeping Relivo", "relief.html"}, {"Relivo laying", "relief.html"}, {"Z alignement", "relief.html"},
    {"Warping grid", "relief.html"}, {"Spread", "relief.html"}, {"Fractal", "relief.html"},
    {"Mean filter", "relief.html"}, {"Surface approximation", "relief.html"},
    {"Theorical Relivo and machining", "relief.html"}, {"Theoretical Relivo and machining", "relief.html"},
    // Photo.
    {"Photo", "photo.html"}, {"Wizard", "photo.html"}, {"Picza", "photo.html"}, {"Vectorize", "photo.html"},
    {"Vectorization", "photo.html"}, {"Segmentation", "photo.html"}, {"Color reduction", "photo.html"},
    {"New Image", "photo.html"}, {"Histogram correction", "photo.html"}, {"Image Filtering", "photo.html"},
    {"Brightness and contrast", "photo.html"}, {"RGB Correction", "photo.html"}, {"HSV Correction", "photo.html"},
    {"Information on the image", "photo.html"}, {"Image deformation", "photo.html"},
    // Drawing.
    {"Material definition", "drawing.html"}, {"Material", "drawing.html"}, {"Draw polygon", "drawing.html"},
    {"Draw rounded rectangle", "drawing.html"}, {"Draw star", "drawing.html"}, {"Draw marker", "drawing.html"},
    {"Draw hole", "drawing.html"}, {"Rectangle / Rounded rectangle", "drawing.html"}, {"Ellipse", "drawing.html"},
    {"Circle", "drawing.html"}, {"Star", "drawing.html"}, {"Polygon", "drawing.html"}, {"Arc", "drawing.html"},
    {"Arrow", "drawing.html"}, {"Type of arrow", "drawing.html"}, {"Offset", "drawing.html"},
    {"Linear duplication", "drawing.html"}, {"Circular duplication", "drawing.html"},
    {"Duplication on a curve", "drawing.html"}, {"Blend to", "drawing.html"}, {"Scale", "drawing.html"},
    {"Rotation", "drawing.html"}, {"Rounded/Chamfered angle", "drawing.html"}, {"Conversion of curves", "drawing.html"},
    {"Edit grid", "drawing.html"}, {"Edit guide lines", "drawing.html"}, {"Point attribute", "drawing.html"},
    {"Simple/double line", "drawing.html"}, {"Accurate positionning", "drawing.html"},
    {"Precise rotation", "drawing.html"}, {"Boolean operation", "drawing.html"}, {"Matrix", "drawing.html"},
    {"Print", "drawing.html"}, {"Variables", "drawing.html"}, {"Series", "drawing.html"},
};

// Returns a view into the caller's text, not a copy, so it is valid only as long as that text.
// Null gives an empty view; only spaces and tabs are removed.
std::string_view Trimmed(const char* text) {
  std::string_view v = text ? text : "";
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  return v;
}

// For example " Scale " is trimmed to "Scale" and gives "drawing.html", while "scale" gives null.
// The result points to a literal of the table and stays valid for the life of the program.
const char* PageOf(const char* text) {
  const std::string_view key = Trimmed(text);
  if (key.empty()) return nullptr;
  for (const DialogPage& d : kDialogPages)
    if (key == d.caption) return d.page;
  return nullptr;
}

// The answer of OpenPage can be dropped, because a missing page has already been reported to the
// user there.
void OnDialogHelp(unsigned, const char* caption, const char* title) {
  const char* page = PageOfDialog(caption, title);
  OpenPage(page ? page : kHelpContentsPage);
}

}  // namespace

void SetUrlOpener(UrlOpener opener) { g_opener = opener; }

// The caption wins when both texts are known. With the caption "Options", which is not in the
// table, and the title "Spelling", the title decides and the page is "text.html".
const char* PageOfDialog(const char* caption, const char* title) {
  if (const char* page = PageOf(caption)) return page;
  return PageOf(title);
}

bool OpenPage(const char* page) {
  // A null code asks for the current language.
  const CString path = GetHelpPagePath(nullptr, page);
  if (path.IsEmpty()) {
    // The message names the place in the current language's folder, even though the fallback
    // language may have been searched as well. A null page is replaced by "", since appending a
    // null pointer to a std::string is undefined.
    const std::string expected =
        qv::InstallRoot() + "/LANGUAGE/" + GetCurrentLanguageCode().Utf8() + "/HELP/" + (page ? page : "");
    AfxMessageBox(("Unable to open the help file " + expected + ".").c_str(), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  const std::string url = QUrl::fromLocalFile(QString::fromUtf8(path.Utf8().c_str())).toString().toStdString();
  return (g_opener ? g_opener : ShowInHelpWindow)(url);
}

// Worked example: an owner at (100, 50) of 800 x 600 and a frame of 640 x 600. On a 1920 x 1040
// screen x is 900 and the frame ends at 1540, so the result is (900, 50). On 1366 x 768 the right
// side is too narrow, the left side would give -540, and x becomes 1366 - 640 = 726, so the result
// is (726, 50).
QPoint PlaceBeside(const QRect& owner, const QSize& frame, const QRect& screen) {
  // QRect::right() is the last column inside the rectangle, hence the + 1 here and in the screen's
  // limits below.
  int x = owner.right() + 1;
  if (x + frame.width() > screen.right() + 1) x = owner.left() - frame.width();
  // No room on either side (the owner fills the screen): at the screen's right end, over the owner.
  if (x < screen.left()) x = screen.right() + 1 - frame.width();
  // Matters for a frame wider than the screen: its left edge stays visible and the excess runs off
  // to the right.
  x = std::max(x, screen.left());
  // The inner min lifts a frame that would pass the bottom: with an owner top of 300, a screen
  // height of 768 and a frame height of 600, y is 168. The outer max comes last, so a frame taller
  // than the screen keeps its title bar in view.
  const int y = std::max(screen.top(), std::min(owner.top(), screen.bottom() + 1 - frame.height()));
  return QPoint(x, y);
}

void InstallDialogHelp() { qv::ui::SetDialogHelpHandler(&OnDialogHelp); }

// The first test covers a window deleted with its owner, the second one that was closed but still
// exists.
QWidget* HelpWindowShown() { return g_window && g_window->isVisible() ? g_window.data() : nullptr; }

}  // namespace help
