// Property sheets: pages of controls on tabs, with OK, Cancel and Apply for the whole sheet.
//
// A page is a dialog without a window of its own; its controls are built the first time it is shown
// (OnInitDialog then runs). Leaving a page runs its OnKillActive, which exchanges its data: a failed
// check keeps the page in front. OK and Apply hand OnApply to every page that was shown.
#pragma once
#include "ui/dialog.h"
#include <vector>

#define PSH_NOAPPLYNOW 0x00000080u
#define ID_APPLY_NOW 0x3021
// Buttons for CPropertySheet::PressButton.
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5

class CPropertySheet;
class QTabWidget;

class CPropertyPage : public CDialog {
 public:
  // The tab shows the string `captionId` when given, else the template's caption.
  explicit CPropertyPage(UINT templateId, UINT captionId = 0);
  explicit CPropertyPage(const qv::ui::DialogTemplate& tmpl, UINT captionId = 0);
  ~CPropertyPage() override;

  virtual BOOL OnSetActive();   // reloads the controls from the values, except at the first showing
  virtual BOOL OnKillActive();  // UpdateData(TRUE)
  virtual BOOL OnApply();       // OnOK(); TRUE
  void OnOK() override;         // nothing: the values were taken when the page was left
  void OnCancel() override;     // nothing

  void SetModified(BOOL changed = TRUE);
  BOOL IsModified() const { return m_modified; }
  CPropertySheet* GetSheet() const { return m_sheet; }
  std::string GetCaption() const;

 private:
  friend class CPropertySheet;
  CPropertySheet* m_sheet = nullptr;
  UINT m_captionId = 0;
  bool m_modified = false;
  bool m_firstSetActive = true;
  bool m_built = false;
};

class CPropertySheet : public CWnd {
 public:
  explicit CPropertySheet(const char* caption, CWnd* parent = nullptr, UINT selectPage = 0);
  explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CPropertySheet() override;

  void AddPage(CPropertyPage* page);
  void RemovePage(CPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetPageIndex(const CPropertyPage* page) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  // Goes through the current page's OnKillActive; FALSE when that refused or the index is bad.
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page);
  void SetTitle(const char* title);

  virtual int DoModal();  // IDOK, IDCANCEL, or -1 when a page cannot be built
  void EndDialog(int result);
  // What the OK, Apply and Cancel buttons do; FALSE when a page refused.
  BOOL PressButton(int button);
  QDialog* GetDialog() const;

  struct Header {
    DWORD dwFlags = 0;
  } m_psh;

 private:
  BOOL Activate(int index);
  void FitWindow();
  BOOL ApplyAll();
  void UpdateApplyButton();
  void OnTabChanged(int index);

  std::string m_caption;
  CWnd* m_parent = nullptr;
  std::vector<CPropertyPage*> m_pages;
  int m_active = 0;
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  friend class CPropertyPage;
};
