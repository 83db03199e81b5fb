// The suite's help: HTML pages in <root>/LANGUAGE/<code>/HELP/ (shell/installservices.h), shown in
// the program's own help window (a text browser with Back, Forward and Contents), so that the help
// reads the same on every desktop, with or without a browser. The Help menu and F1 in the main
// window open the contents page; F1 in a dialog opens the page of the road the dialog belongs to
// (drawing, text, import and export, toolpaths, machining, relief, photo), else the contents. The modules' dialogs (Cutra, Shadra,
// Toolra, the CAM plug-in) are dialogs of the same process and ask the same way.
#pragma once

#include <string>

class QPoint;
class QRect;
class QSize;
class QWidget;

namespace help {

// Shows the URL of a page: the help window unless replaced (tests: a recorder).
using UrlOpener = bool (*)(const std::string& url);
void SetUrlOpener(UrlOpener opener);  // null: the help window

// The page of the help for a dialog, by its template's caption, else by the window's title
// (exact, blanks at both ends ignored); null when the help has no page of its own for it.
const char* PageOfDialog(const char* caption, const char* title);

// Opens the page of the current language's help (the "US" page where the language has none).
// A missing page is reported ("Unable to open the help file %s.") and false is returned.
bool OpenPage(const char* page);

// Makes F1 in the suite's dialogs open their page.
void InstallDialogHelp();

// Where the help window's frame (`frame`, its outer size) goes when it opens beside its owner's
// frame `owner` on the available area `screen`: right of the owner, else left of it, else at the
// screen's right end; at the owner's top, all of it on the screen.
QPoint PlaceBeside(const QRect& owner, const QSize& frame, const QRect& screen);

// The help window while it is shown, else null.
QWidget* HelpWindowShown();

}  // namespace help
