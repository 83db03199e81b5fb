// The text bar: the dialog bar in which the user sets the attributes of the text being edited.
//
// On its left the "Rapido" sector button chooses one of the pages (font and size, character,
// paragraph, named styles); the chosen page's controls show to its right. The bar shows the style
// of the text under the text cursor or of the selected characters (RefreshAll, called by the
// document), blank or indeterminate where the characters differ. Changes reach the text one way
// only: when the keyboard focus leaves the bar for the drawing view or the main frame, every page
// is read into one style (CollectAll) and the document applies it to the edited text as one undo
// step (Commit). Return moves the focus to the drawing view (and so commits); Escape moves it
// there without committing.
//
// Each page is a dialog built without a window frame and kept in the bar's page area; only the
// current page is visible, and every page keeps its values while hidden. A page's controls stay
// in the page, so they report to the page directly and GetControlParent is the page itself.
//
// The bar watches the application's keyboard focus and keys while it exists: a focus change from
// one of its controls to the drawing view's canvas or to the main frame commits (the view and the
// frame need not call CommitOnFocusLeave themselves), and the key rules of FilterKey run for the
// keys that reach its controls.
#pragma once

#include <memory>

#include "kxdialog.h"
#include "win/windefs.h"

class CSectorButton;
class CTextBar;
class CTxtAttrStyle;
class QEvent;
class QWidget;

// Gives a control of the bar or of a page its status-bar prompt and its tooltip from the string of
// `id` ("prompt\ntip"), or from `fallback` when the program's string table has no such string; a
// text without a line break is both.
void SetControlTip(QWidget* control, unsigned id, const char* fallback);

// The base of the four pages.
class CTextBarPage : public KxDialog {
 public:
  explicit CTextBarPage(const qv::ui::DialogTemplate& tmpl);
  ~CTextBarPage() override;

  // Builds the page's controls into a window of its own, without parent and hidden, and runs
  // OnInitDialog. FALSE when the template cannot be built.
  BOOL CreatePage();

  // Puts the style's values into the page's controls. The base does nothing.
  virtual void ShowStyle(const CTxtAttrStyle& style);
  // Writes the page's values into the style; nonzero on success. The base writes nothing and
  // returns 1.
  virtual int ReadStyle(CTxtAttrStyle& style);

  // The dialog that holds the page's controls.
  CDialog* GetControlParent() { return this; }
  // The bar the page was added to; null before.
  CTextBar* GetBar() const { return m_bar; }

 private:
  friend class CTextBar;
  CTextBar* m_bar = nullptr;
};

class CTextBar : public KxDialogBar {
 public:
  static constexpr int kMaxPages = 10;
  // Template of the bar, its sector button, and the control id the main frame gives it.
  static constexpr UINT kTemplateId = 468;
  static constexpr int kSectorButtonId = 33111;
  static constexpr UINT kBarId = 59408;

  CTextBar();
  ~CTextBar() override;

  // Builds the bar from template 468 as a child of the parent frame (which, when given, also
  // counts as the main frame for the commit rule), then runs OnInitDialog. Nonzero on success.
  BOOL Create(CWnd* parent, UINT style, UINT id);
  // Takes control kSectorButtonId as the sector button with its eight pictures (four sectors), then the
  // base's initialisation. Returns 1.
  BOOL OnInitDialog() override;

  // Stores a created page in the next slot and places it, hidden, in the bar (at most 10; a page
  // beyond is refused and deleted). The bar owns its pages.
  void AddPage(CTextBarPage* page);
  // Shows page `index` and hides the others; -1 shows none.
  void SelectPage(int index);
  int GetPageCount() const { return m_pageCount; }
  int GetCurrentPage() const { return m_currentPage; }
  CTextBarPage* GetPage(int index) const;
  CSectorButton* GetSectorButton() const { return m_sectorButton; }

  // ShowStyle of every page in page order; returns the page count.
  int RefreshAll(const CTxtAttrStyle& style);
  // RefreshAll with the document's current text style; returns the page count.
  int RefreshFromCurrentStyle();
  // ReadStyle of every page in page order on the same style; returns 1.
  int CollectAll(CTxtAttrStyle& style);
  // Collects every page into a fresh style and, when the current document has an edited text,
  // hands it to the document's ApplyCharacterAttributes.
  void Commit();
  // Commits when the window that lost the focus belongs to the bar, unless Escape was pressed
  // (the cancel flag is then cleared) or the click that took the focus away is a right- or
  // middle-button double click on the drawing canvas. When the focus was taken by a click on the
  // canvas, the canvas is told to ignore that click.
  void CommitOnFocusLeave(QWidget* lost);
  // The key rules of the bar (Return, Escape, Delete, numeric keypad minus and plus, while the
  // focus is in the bar); nonzero when the event is consumed.
  BOOL FilterKey(QEvent* event);
  // Ctrl+Tab and Ctrl+Shift+Tab switch pages; otherwise FilterKey.
  BOOL PreTranslateMessage(QEvent* event);
  // The bar's own command: kSectorButtonId, the sector button.
  BOOL OnCommand(UINT id, UINT code) override;
  // Shows the page of the sector chosen in the sector button.
  void OnRapido();
  // The bar's controls are never enabled or disabled through command routing.
  void OnUpdateCmdUI() {}
  // Nonzero when the window is the bar or lies inside it.
  BOOL ContainsWindow(const QWidget* window) const;
  // 1 after Escape until the next focus change from the bar consumes it.
  int GetCancelFlag() const { return m_cancel; }

  // Moves the keyboard focus to the drawing view of the current document; FALSE when there is
  // none.
  static BOOL FocusDrawingView();

 private:
  class Watcher;
  void OnFocusChanged(QWidget* old, QWidget* now);
  void OnFocusOut(QWidget* widget, int reason);

  CSectorButton* m_sectorButton = nullptr;  // a control of the bar's window
  int m_pageCount = 0;
  int m_currentPage = -1;
  CTextBarPage* m_pages[kMaxPages] = {};
  int m_cancel = 0;
  QWidget* m_pageArea = nullptr;
  QWidget* m_frame = nullptr;  // the main frame's window, when the bar has one
  int m_lastFocusOutReason = -1;
  std::unique_ptr<Watcher> m_watcher;
};
