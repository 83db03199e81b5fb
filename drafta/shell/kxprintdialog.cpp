// The print dialog of the drawing view with the program's options on a tab of their own.
#include "shell/kxprintdialog.h"

#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>

#include "shell/printsetup.h"
#include "ui/app.h"

using qv::ui::Ctl;
using qv::ui::ControlSpec;

namespace {

const ControlSpec kPrintOptions[] = {
    {CKXPrintDialog::IDC_ADJUST, Ctl::Radio, "Adjust to page", "Size", nullptr, qv::ui::kGroup},
    {CKXPrintDialog::IDC_SCALED, Ctl::Radio, "Scale", "Size"},
    {CKXPrintDialog::IDC_SCALE, Ctl::Edit, "Scale:", "Size", nullptr, qv::ui::kGroup},
    {CKXPrintDialog::IDC_INFO, Ctl::Check, "Info"},
    {CKXPrintDialog::IDC_CENTER, Ctl::Check, "Center"},
};
const qv::ui::DialogTemplate kPrintTemplate{CKXPrintDialog::IDD, "Options", kPrintOptions};

}  // namespace

// The toolkit's print dialog: OK takes the options first, and a refused value keeps it open.
class KxPrintDialogWidget : public QPrintDialog {
 public:
  KxPrintDialogWidget(CKXPrintDialog* owner, QPrinter* printer, QWidget* parent)
      : QPrintDialog(printer, parent), m_owner(owner) {}

  void accept() override {
    if (!m_owner->UpdateData(TRUE)) return;
    QPrintDialog::accept();
  }

 private:
  CKXPrintDialog* m_owner;
};

CKXPrintDialog::CKXPrintDialog(CWnd* parent) : CDialog(&kPrintTemplate, parent, true) {
  // A print dialog (not a setup one) without a selection choice, copies and collation kept by the
  // printer settings, no print-to-file box; then the options template and no page numbers.
  m_pd.Flags = PD_ALLPAGES | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE | PD_HIDEPRINTTOFILE;
  m_pd.Flags |= PD_ENABLEPRINTTEMPLATE | PD_NOPAGENUMS;
  m_pd.lpPrintTemplateName = IDD;
}

CKXPrintDialog::~CKXPrintDialog() = default;

QPrinter* CKXPrintDialog::GetPrinter() {
  if (!m_printer) {
    qv::ui::EnsureApplication();
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    ApplyPrintSetup(*m_printer);
  }
  return m_printer.get();
}

QDialog* CKXPrintDialog::GetDialog() const { return m_dialog; }

void CKXPrintDialog::EndDialog(int result) {
  if (m_dialog) m_dialog->done(result == IDOK ? QDialog::Accepted : QDialog::Rejected);
}

void CKXPrintDialog::DoDataExchange(CDataExchange* pDX) {
  DDX_Percent(pDX, IDC_SCALE, m_scale);
  DDX_Check(pDX, IDC_INFO, m_bInfo);
  DDX_Radio(pDX, IDC_ADJUST, m_nSizeChoice);
  DDX_Check(pDX, IDC_CENTER, m_bCenter);
}

int CKXPrintDialog::DoModal() {
  qv::ui::EnsureApplication();
  QWidget* owner = m_parent ? m_parent->GetWidget() : nullptr;
  if (!owner) owner = QApplication::activeWindow();
  auto dialog = std::make_unique<KxPrintDialogWidget>(this, GetPrinter(), owner);
  m_dialog = dialog.get();

  QAbstractPrintDialog::PrintDialogOptions options;
  if (!(m_pd.Flags & PD_NOSELECTION)) options |= QAbstractPrintDialog::PrintSelection;
  if (!(m_pd.Flags & PD_NOPAGENUMS)) options |= QAbstractPrintDialog::PrintPageRange;
  if (m_pd.Flags & PD_USEDEVMODECOPIESANDCOLLATE) options |= QAbstractPrintDialog::PrintCollateCopies;
  // Printing into a PDF file stays on offer whatever PD_HIDEPRINTTOFILE says: here it is the
  // printer of last resort, and the box that flag hid does not exist.
  options |= QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize;
  dialog->setOptions(options);
  if (!(m_pd.Flags & PD_NOPAGENUMS)) {
    dialog->setMinMax(m_pd.nMinPage, m_pd.nMaxPage);
    if (m_pd.Flags & PD_PAGENUMS) dialog->setFromTo(m_pd.nFromPage, m_pd.nToPage);
  }

  if (m_pd.Flags & PD_ENABLEPRINTTEMPLATE) {
    auto* page = new QWidget;
    if (BuildInto(page, false)) {
      page->setWindowTitle(QString::fromUtf8(kPrintTemplate.caption));
      m_widget = page;
      dialog->setOptionTabs({page});
      OnInitDialog();
    } else {
      delete page;
    }
  }

  const int result = dialog->exec();
  // The printer and page chosen here are those of the next print and preview too.
  if (result == QDialog::Accepted) KeepPrintSetup(*GetPrinter());
  if (result == QDialog::Accepted && !(m_pd.Flags & PD_NOPAGENUMS)) {
    m_pd.nFromPage = static_cast<WORD>(dialog->fromPage());
    m_pd.nToPage = static_cast<WORD>(dialog->toPage());
  }
  ReleaseControls();
  m_widget = nullptr;
  m_dialog = nullptr;
  dialog.reset();
  return result == QDialog::Accepted ? IDOK : IDCANCEL;
}
