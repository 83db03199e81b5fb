// Dialogs on a small screen, and the faces of their buttons.
//
// A dialog must fit a 1366 x 768 laptop screen with its frame and the desktop's panel: when the
// controls a template lists are taller than that, its group boxes flow into columns side by side,
// and what still does not fit scrolls, with the bottom button row always in sight.
//
// Every push button shows a picture and a tooltip: the standard buttons (OK, Cancel, Apply, Help,
// Browse..., Add, Delete ...) take a picture of the desktop's icon theme by id or caption; a button
// without a tooltip gets its caption.
#pragma once
#include <string>
#include <vector>

class QAbstractButton;
class QIcon;
class QLayout;
class QRect;
class QSize;
class QString;
class QWidget;

namespace qv::ui {

// The largest outer size of a dialog, frame included: 1366 x 730 (the screen less the panel), or
// less on a smaller screen.
QSize LargestDialogSize(const QWidget* window);
// The frame a window manager puts around a dialog (title bar and borders), taken off the largest
// size to give the largest client size.
QSize DialogFrameAllowance();

// A top-level window's client rectangle moved (not resized) so that the window, with the frame
// a window manager puts around it (as measured on a shown window), lies on the available area of
// the screen that holds the most of it (or the primary screen): never off screen. A window larger
// than that area keeps its top-left corner, and so its title bar, in sight.
QRect KeptOnScreen(const QRect& client, const QWidget* window);
// The same for a place the user chose earlier: the rectangle as it is while the top edge of the
// window's frame can still be reached on a screen (at least 100 pixels of it, or the whole width
// of a narrower window, at least 20 pixels above the bottom), else KeptOnScreen.
QRect KeptReachable(const QRect& client, const QWidget* window);

// The width a window needs to show `title` whole in the bar a window manager draws above it: the
// title in the bold face window managers use, and the bar's buttons (0 for no title).
int TitleBarWidth(const QString& title);
inline constexpr int kTitleBarButtons = 110;

// Lays a dialog built from its template out for the screen (never narrower than its title): columns, then a scroll area. Does nothing
// to a dialog that fits, or whose layout is not the builder's.
void FitDialogToScreen(QWidget* window);

// The same for a property page built from its template: its groups flow into columns of that
// height when it is taller (the sheet scrolls what still does not fit).
void FitPageToHeight(QWidget* page, int heightLimit);

// The theme picture of a standard button by control id or caption; a null icon when none applies.
QIcon StandardButtonIcon(int id, const QString& caption);
// Gives a button without a picture the standard one, else a generic one, and a button without a
// tooltip its caption (mnemonic taken off). The tooltip follows later caption changes.
void DecorateButton(QAbstractButton* button, int id);
// Decorates every push and tool button inside `window`.
void DecorateButtons(QWidget* window);

// What keeps a window from passing on a 1366 x 768 screen: a size past the largest dialog size (frame
// allowance included), a visible push or tool button without a picture, or with a resource name (an
// upper-case word like "SENS0") for a caption, a width that cuts the title short, or a button that takes
// the blank after an ampersand for its mnemonic. Empty when it passes.
std::vector<std::string> ScreenFitProblems(QWidget* window);

// For tests: builds every listed template (AllDialogTemplates) into a plain dialog, shows it and
// checks it with ScreenFitProblems. A template that cannot be built (a control class of a module
// not loaded) is listed with the reason in `skipped`.
struct TemplateCheck {
  unsigned id = 0;
  std::string caption;
  std::vector<std::string> problems;
  std::string skipped;
};
std::vector<TemplateCheck> CheckAllTemplates();

// For looking at dialogs: when the environment names a folder in QV_DIALOG_PICTURES, saves what the
// window shows there as <name>.png. Does nothing otherwise.
void SaveWindowPicture(QWidget* window, const char* name);

// For the layout builder: marks the root layout of a built dialog and its bottom button row.
void MarkBuiltLayout(QLayout* root, QLayout* buttonRow);

}  // namespace qv::ui
