// Windows, dialogs and dialog data exchange over Qt widgets.
//
// A dialog is built from its template's control table (ui/controls.h); its controls are addressed
// by their numeric ids. The dialog's own code is its data exchange (DoDataExchange with the DDX_ and
// DDV_ functions) and its rules (OnInitDialog, OnOK, OnCommand).
#pragma once
#include "ui/controls.h"
#include "ui/msgbox.h"
#include "win/windefs.h"
#include <memory>

class CString;
class QWidget;
class QDialog;
class CDialog;

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_NORMAL SW_SHOWNORMAL
// Check states.
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define BST_INDETERMINATE 2
// Combo and list box errors.
#define CB_ERR (-1)
#define LB_ERR (-1)
// Notification codes passed to OnCommand.
#define BN_CLICKED 0
#define CBN_SELCHANGE 1
#define LBN_SELCHANGE 1
#define CBN_EDITCHANGE 5
#define EN_CHANGE 0x0300

// A window: a thin handle on a widget. Control handles are made and owned by their dialog.
class CWnd {
 public:
  explicit CWnd(QWidget* widget = nullptr) : m_widget(widget) {}
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  QWidget* GetWidget() const { return m_widget; }
  // Takes over an existing widget; Detach gives it back. A control taken over by a dialog's data
  // exchange (DDX_Control) is given back by that dialog when its controls go.
  void Attach(QWidget* widget, int id = 0);
  QWidget* Detach();

  int GetDlgCtrlID() const { return m_id; }
  // Returns whether the window was disabled before, as the class library does.
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  // Returns whether the window was visible before.
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  void SetWindowText(const char* text);
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;  // in bytes of UTF-8, as CString counts
  void SetFocus();

 protected:
  QWidget* m_widget = nullptr;
  int m_id = 0;

 private:
  friend class CDialog;
  // The dialog whose controls this window took over through DDX_Control: it detaches the window
  // when its controls go, and a window destroyed first (a member of the dialog's own class) takes
  // itself off that dialog's list.
  CDialog* m_exchangeOwner = nullptr;
};

class CButton : public CWnd {
 public:
  using CWnd::CWnd;
  int GetCheck() const;
  void SetCheck(int check);
};

class CEdit : public CWnd {
 public:
  using CWnd::CWnd;
  void SetSel(int start, int end);  // (0, -1) selects all
  void LimitText(int chars);
  void SetReadOnly(BOOL readOnly = TRUE);
};

class CStatic : public CWnd {
 public:
  using CWnd::CWnd;
};

// Combo box and list box: items in list order, with an optional 32-bit value per item.
class CComboBox : public CWnd {
 public:
  using CWnd::CWnd;
  int AddString(const char* text);  // sorted combos insert in order
  int InsertString(int index, const char* text);
  int DeleteString(int index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);  // -1 clears the selection; CB_ERR for an index past the list
  void GetLBText(int index, CString& text) const;
  int FindStringExact(int startAfter, const char* text) const;
  int SelectString(int startAfter, const char* prefix);
  int SetItemData(int index, DWORD data);
  DWORD GetItemData(int index) const;
};

class CListBox : public CWnd {
 public:
  using CWnd::CWnd;
  int AddString(const char* text);
  int InsertString(int index, const char* text);
  int DeleteString(int index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  void GetText(int index, CString& text) const;
};

class CDialog;

// State of one data exchange pass.
class CDataExchange {
 public:
  CDataExchange(CDialog* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

  // Marks the control the following DDV checks refer to and returns it (null: no such control).
  QWidget* PrepareCtrl(int id);
  QWidget* PrepareEditCtrl(int id);
  // Ends the exchange: the last prepared control gets the focus (an edit with its text selected) and
  // UpdateData returns FALSE.
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;
  CDialog* m_pDlgWnd;
  int m_idLastControl = 0;          // the control DDV checks refer to
  bool m_bEditLastControl = false;  // ... and whether it is an edit
};

class CDialog : public CWnd {
 public:
  // The template is looked up among the registered ones (qv::ui::RegisterDialogTemplate).
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  explicit CDialog(const qv::ui::DialogTemplate& tmpl, CWnd* parent = nullptr);
  ~CDialog() override;

  // Builds the dialog, runs OnInitDialog and the modal loop. IDOK or IDCANCEL (the value given to
  // EndDialog), or -1 when the dialog could not be made (no template, unregistered control class).
  virtual int DoModal();
  // Modeless: builds the dialog, runs OnInitDialog and shows it.
  BOOL Create(CWnd* parent = nullptr);
  void DestroyWindow();

  virtual BOOL OnInitDialog();  // UpdateData(FALSE); TRUE lets the first control take the focus
  virtual void OnOK();          // UpdateData(TRUE), then EndDialog(IDOK)
  virtual void OnCancel();      // EndDialog(IDCANCEL)
  // Buttons other than OK and Cancel, and changes of edits, combos and lists; TRUE when handled.
  virtual BOOL OnCommand(UINT id, UINT code);
  void EndDialog(int result);

  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* pDX);

  // Controls by id; null when the dialog has no such control or is not built.
  CWnd* GetDlgItem(int id) const;
  QWidget* GetDlgItemWidget(int id) const;
  void SetDlgItemText(int id, const char* text);
  int GetDlgItemText(int id, CString& text) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int firstId, int lastId, int checkId);
  void GotoDlgCtrl(CWnd* control);
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

  const qv::ui::DialogTemplate* GetTemplate() const { return m_template; }
  QDialog* GetDialog() const;
  CWnd* GetParent() const { return m_parent; }
  // Template order of the controls, for exchanges that walk a group (DDX_Radio).
  const qv::ui::BuiltControls* GetBuiltControls() const;
  // DDX_Control: the window takes over the control and the dialog records it, so that the window
  // is detached when the dialog's controls go (the end of DoModal, DestroyWindow, destruction) and
  // a later exchange attaches it to the new control.
  void AttachControl(CWnd& control, QWidget* widget, int id);

 protected:
  // A property page builds into its tab instead of a window of its own.
  CDialog(const qv::ui::DialogTemplate* tmpl, CWnd* parent, bool isPage);
  BOOL BuildInto(QWidget* host, bool buttonRow);
  void ReleaseControls();
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  const qv::ui::DialogTemplate* m_template = nullptr;
  CWnd* m_parent = nullptr;
  bool m_isPage = false;

  friend class CPropertySheet;

 private:
  friend class CWnd;
  // Takes a window off the list of windows to detach (one being destroyed, or taken over by
  // another dialog).
  void ForgetControl(CWnd* control);
};

// Data exchange: values to controls when loading (UpdateData(FALSE)), controls to values with checks
// when saving (UpdateData(TRUE)). Numbers are written and read in the C locale.
void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, UINT& value);  // also DWORD, the same type here
void DDX_Text(CDataExchange* pDX, int id, long& value);  // 32-bit range, as the original's long
void DDX_Text(CDataExchange* pDX, int id, float& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
void DDX_Check(CDataExchange* pDX, int id, int& value);
void DDX_Radio(CDataExchange* pDX, int id, int& value);  // index in the group, -1 none
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
void DDX_CBString(CDataExchange* pDX, int id, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int id, int& index);
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal);
void DDV_MaxChars(CDataExchange* pDX, CString const& value, int chars);  // characters, not bytes

namespace qv::ui {
// String ids of the exchange's own messages; a module's table may give them in its language,
// otherwise the class library's English texts are shown.
inline constexpr UINT kIdpParseInt = 0xF110;         // "Please enter an integer."
inline constexpr UINT kIdpParseReal = 0xF111;        // "Please enter a number."
inline constexpr UINT kIdpParseIntRange = 0xF112;    // "Please enter an integer between %1 and %2."
inline constexpr UINT kIdpParseRealRange = 0xF113;   // "Please enter a number between %1 and %2."
inline constexpr UINT kIdpParseStringSize = 0xF114;  // "Enter no more than %1 characters."
inline constexpr UINT kIdpParseUInt = 0xF117;        // "Please enter a positive integer."

// Number text as the exchange writes and reads it (C locale; %.15g for double, %.6g for float).
std::string FormatDouble(double value, int digits);
// A message text with its %1 and %2 placeholders replaced, as the class library's prompts use them.
std::string ExpandPlaceholders(const std::string& text, const std::string& a1, const std::string& a2 = {});
bool ParseDouble(const char* text, double& value);  // blanks around allowed, nothing else
bool ParseLong(const char* text, long long& value, bool isSigned);
}  // namespace qv::ui

namespace qv::ui {
// The help of a dialog (F1 in a dialog, or in a property sheet for its page): the handler the
// program installs gets the template's id and caption (and the window's title); without one, the
// application's WinHelp with the id added to HID_BASE_RESOURCE (HELP_CONTEXT).
using DialogHelpHandler = void (*)(unsigned templateId, const char* caption, const char* title);
void SetDialogHelpHandler(DialogHelpHandler handler);
void AskDialogHelp(const DialogTemplate* tmpl, const char* title);
}  // namespace qv::ui
