// CDialraPSheet: the dial wizard, a property sheet in wizard mode.
//
// The pages sit one at a time in the sheet's window above the wizard's buttons (Back, Next,
// Finish and Cancel; the framework's Help button is not shown). Each page sets the buttons when it
// is shown and may send Back or Next to another page than the neighbour. Finish ends the sheet
// with 12325, Cancel or closing the window with 2.
#pragma once
#include "cadranparam.h"
#include "dialrapages.h"
#include "ui/propsheet.h"

#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;

// Wizard buttons (SetWizardButtons) and the buttons PressButton presses.
#ifndef PSWIZB_BACK
#define PSWIZB_BACK 0x00000001u
#define PSWIZB_NEXT 0x00000002u
#define PSWIZB_FINISH 0x00000004u
#define PSWIZB_DISABLEDFINISH 0x00000008u
#endif
#ifndef PSBTN_BACK
#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#endif
#define ID_WIZFINISH 0x3025  // 12325

class CDialraPSheet : public CPropertySheet {
 public:
  // The host's colour and name lists are copied. `edit`: a dial along the host's curve, shown
  // without the basic-definition page.
  CDialraPSheet(int colourCount, const CadranColour* colours, int nameCount, const char* const* names, bool edit,
                int32_t closed, int32_t hostData, CWnd* parent = nullptr);
  ~CDialraPSheet() override;

  DialraState& State() { return m_state; }
  const std::vector<tag_Colorstr>& Colours() const { return m_colours; }
  const std::vector<std::string>& Names() const { return m_names; }

  // Runs the wizard: ID_WIZFINISH, IDCANCEL, or -1 when a page could not be built.
  int DoModal() override;
  void EndDialog(int result);
  QDialog* GetDialog() const;

  void SetWizardButtons(DWORD flags);
  // What the wizard's buttons do; FALSE when the button is not available or a page refused.
  BOOL PressButton(int button);

  CDialraPage* GetActiveDialraPage() const;
  int GetActiveIndex() const { return m_active; }
  // The page with that template id, or -1.
  int PageIndexOfTemplate(int templateId) const;
  // The window's buttons (null outside DoModal).
  QPushButton* BackButton() const { return m_back; }
  QPushButton* NextButton() const { return m_next; }
  QPushButton* FinishButton() const { return m_finish; }

  CDialraPPage1 m_page1;
  CDialraPPage2 m_page2;
  CDialraPPage3 m_page3;
  CDialraPPage4 m_page4;
  CDialraPPage5 m_page5;
  CDialraPPage6 m_page6;
  CDialraPPage7 m_page7;

 private:
  CDialraPage* Page(int index) const;
  // Leaves the active page (its OnKillActive) and shows page `index`.
  BOOL GoTo(int index);
  BOOL Show(int index);

  DialraState m_state;
  std::vector<tag_Colorstr> m_colours;
  std::vector<std::string> m_names;
  CWnd* m_owner = nullptr;
  std::string m_title;
  int m_active = 0;
  bool m_ended = false;
  int m_result = IDCANCEL;
  QDialog* m_window = nullptr;
  QLabel* m_heading = nullptr;
  QStackedWidget* m_stack = nullptr;
  QPushButton* m_back = nullptr;
  QPushButton* m_next = nullptr;
  QPushButton* m_finish = nullptr;
};
