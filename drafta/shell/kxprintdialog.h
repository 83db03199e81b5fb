// The print dialog of the drawing view: the toolkit's print dialog with the program's options
// (template 160) on a tab of their own: the scale, the information line, the size choice and
// the centring. The view sets the members and the flags before DoModal and reads the members
// and the printer afterwards.
#pragma once

#include <memory>

#include "shell/unitvalues.h"
#include "ui/dialog.h"

class QDialog;
class QPrintDialog;
class QPrinter;

#ifndef PD_ALLPAGES
#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_RETURNDC 0x00000100
#define PD_ENABLEPRINTTEMPLATE 0x00004000
#define PD_USEDEVMODECOPIESANDCOLLATE 0x00040000
#define PD_HIDEPRINTTOFILE 0x00100000
#endif

// The print record: the flags and the page numbers of the dialog.
struct KxPrintDlgRecord {
  DWORD Flags = 0;
  WORD nFromPage = 1, nToPage = 1, nMinPage = 1, nMaxPage = 1, nCopies = 1;
  UINT lpPrintTemplateName = 0;
};

class CKXPrintDialog : public CDialog {
 public:
  static constexpr UINT IDD = 160;
  // Control ids of the options.
  static constexpr int IDC_SCALE = 565;
  static constexpr int IDC_INFO = 534;
  static constexpr int IDC_ADJUST = 567;  // first of the size radios: 0 adjust to page, 1 scale
  static constexpr int IDC_SCALED = 568;
  static constexpr int IDC_CENTER = 617;

  explicit CKXPrintDialog(CWnd* parent = nullptr);
  ~CKXPrintDialog() override;

  // IDOK when the user chose to print (the options exchanged), IDCANCEL otherwise.
  int DoModal() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // The printer the dialog sets up: made on first use, kept by the dialog.
  QPrinter* GetPrinter();
  // The toolkit's dialog while it runs (null otherwise) and its end; for the modal tests.
  QDialog* GetDialog() const;
  void EndDialog(int result);

  KxPrintDlgRecord m_pd;
  CPercentValue m_scale = 1.0;  // shown multiplied by 100 with a percent sign
  int m_bInfo = 0;
  int m_nSizeChoice = 0;        // 0 adjust to page, 1 scale
  int m_bCenter = 0;

 private:
  friend class KxPrintDialogWidget;
  std::unique_ptr<QPrinter> m_printer;
  QPrintDialog* m_dialog = nullptr;
};
