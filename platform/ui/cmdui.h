// Commands by numeric id: the targets that handle them, the update handlers that enable, check
// and label the menu items, tool bar buttons and status panes showing them, and the compact
// tables from which menus, tool bars and accelerators are built.
//
// A command target registers, in its constructor, a handler and/or an update handler per command
// id (the class library's message map). A command travels along a route of targets (the frame
// gives it to its active view, the view's document, itself and the application, see ui/frame.h);
// the first target with a handler runs it. An update travels the same way: the first target with
// an update handler runs it, a target with only a command handler enables the item, and an item
// that no target handles is disabled.
#pragma once

#include <functional>
#include <memory>
#include <span>

#include "afx/cobject.h"
#include "afx/cstring.h"
#include "win/windefs.h"

// Command ids of the framework.
#define ID_SEPARATOR 0
#define ID_FILE_NEW 57600
#define ID_FILE_OPEN 57601
#define ID_FILE_CLOSE 57602
#define ID_FILE_SAVE 57603
#define ID_FILE_SAVE_AS 57604
#define ID_FILE_PRINT_SETUP 57606
#define ID_FILE_PRINT 57607
#define ID_FILE_PRINT_PREVIEW 57609
#define ID_FILE_MRU_FILE1 57616
#define ID_FILE_MRU_FILE16 57631
#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665
#define ID_HELP_INDEX 57666
#define ID_HELP_FINDER 57667
#define ID_HELP_USING 57668
#define ID_CONTEXT_HELP 57669
#define ID_HELP 57670
#define ID_DEFAULT_HELP 57671
#define ID_VIEW_TOOLBAR 59392
#define ID_VIEW_STATUS_BAR 59393
#define ID_INDICATOR_NUM 59138
#define ID_INDICATOR_REC 59141
#define AFX_IDW_STATUS_BAR 59393
#define AFX_IDW_TOOLBAR 59392

// Help commands of the framework's help function.
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_CONTENTS 0x0003
#define HELP_HELPONHELP 0x0004
#define HELP_PARTIALKEY 0x0105
// With HELP_CONTEXT, the help of a dialog is asked for with its template id added to this base.
#define HID_BASE_RESOURCE 0x00020000UL

class CCmdTarget;

// What an update handler may do with the item of a command. The base records the calls (the
// fields below); the menu items, buttons and panes apply them to their widget.
class CCmdUI {
 public:
  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);
  void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
  virtual void SetText(const char* text);
  // The item's help for the state it is in: the status bar prompt of a menu item and the tool tip
  // of a button. Empty gives the command's own prompt and tip back.
  virtual void SetTip(const char* tip);
  // Lets the update go on to the next target of the route.
  void ContinueRouting() { m_bContinueRouting = TRUE; }
  // Routes the update through `target`; when nobody handles it and `disableIfNoHandler` is set,
  // the item is disabled. TRUE when some target handled it.
  BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;  // place of the item (pane index, button index)
  BOOL m_bContinueRouting = FALSE;
  // Recorded calls.
  BOOL m_bEnableCalled = FALSE;
  BOOL m_bEnabled = TRUE;
  BOOL m_bCheckCalled = FALSE;
  int m_nCheck = 0;
  BOOL m_bTextCalled = FALSE;
  CString m_strText;
  BOOL m_bTipCalled = FALSE;
  CString m_strTip;
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget();
  ~CCmdTarget() override;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  using CommandHandler = std::function<void()>;
  using RangeHandler = std::function<void(UINT id)>;
  using UpdateHandler = std::function<void(CCmdUI*)>;
  // The message map: a later registration of the same id replaces the earlier one.
  void MapCommand(UINT id, CommandHandler handler);
  void MapCommandRange(UINT first, UINT last, RangeHandler handler);
  void MapUpdate(UINT id, UpdateHandler handler);
  void MapUpdateRange(UINT first, UINT last, UpdateHandler handler);

  // Command (ui null) or update (ui given) along this target's route; the base's route is the
  // target itself. TRUE when handled.
  virtual BOOL OnCmdMsg(UINT id, CCmdUI* ui);
  // The same in this target's own map only.
  BOOL DispatchOwn(UINT id, CCmdUI* ui);
  BOOL HasCommandHandler(UINT id) const;

 private:
  struct Map;
  std::unique_ptr<Map> m_map;
};

namespace qv::ui {

// Menu tables. An entry with kPopup opens a sub-menu titled with its text, closed by an entry
// with kEndPopup; an entry with id 0 and no text is a separator. A text may carry its accelerator
// after a tab ("&Open...\tCtrl+O"), shown in the menu and bound as the item's shortcut.
inline constexpr unsigned kPopup = 0x0001;
inline constexpr unsigned kEndPopup = 0x0002;
struct MenuItemSpec {
  UINT id = 0;
  const char* text = nullptr;
  unsigned flags = 0;
};
struct MenuTemplate {
  UINT id = 0;
  std::span<const MenuItemSpec> items;
};
void RegisterMenuTemplate(const MenuTemplate& menu);
const MenuTemplate* FindMenuTemplate(UINT id);

// Accelerator tables: keys in Qt's portable form ("Ctrl+S", "F10").
struct AcceleratorSpec {
  UINT id = 0;
  const char* keys = nullptr;
};
struct AcceleratorTemplate {
  UINT id = 0;
  std::span<const AcceleratorSpec> keys;
};
void RegisterAcceleratorTemplate(const AcceleratorTemplate& table);
const AcceleratorTemplate* FindAcceleratorTemplate(UINT id);

// Tool bar tables: button command ids in order, 0 for a separator.
struct ToolBarTemplate {
  UINT id = 0;
  std::span<const UINT> buttons;
};
void RegisterToolBarTemplate(const ToolBarTemplate& bar);
const ToolBarTemplate* FindToolBarTemplate(UINT id);

// The prompt (first line) and the tip (second line, or the prompt) of the string of a command id;
// empty when the string table has none.
std::string CommandPrompt(UINT id);
std::string CommandTip(UINT id);

}  // namespace qv::ui
