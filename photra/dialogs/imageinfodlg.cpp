/*
 * Turns a bitmap's name, sizes and kind into a few lines of text and shows them in a read-only
 * box. Setup has to run before the dialog opens, because OnInitDialog builds the text once from
 * what Setup stored. Describe needs no dialog, so the same text can be made on its own.
 */
#include "photra/dialogs/imageinfodlg.h"

#include <QtWidgets/QPlainTextEdit>

#include "imagelib/bmp.h"
#include "shell/unitvalues.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;

const qv::ui::ControlSpec kInfoControls[] = {
    {CImageInfoDlg::IDC_TEXT, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kMultiLine | qv::ui::kNoLabel, nullptr,
     "What the editor knows of its image (the text can be copied)"},
    {CImageInfoDlg::IDC_OK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Close"},
};
const qv::ui::DialogTemplate kInfoTemplate{CImageInfoDlg::IDD, "Information on the image", kInfoControls};

}  // namespace

CImageInfoDlg::CImageInfoDlg(CWnd* parent) : KxDialog(kInfoTemplate, parent) {}

// Only the image's address is kept, so the image must live until OnInitDialog has read it. The
// name is copied, a null one as an empty string.
void CImageInfoDlg::Setup(const Bmp* image, const char* name) {
  m_image = image;
  m_name = name ? name : "";
}

// A 640 x 480 true-colour image named "a" gives "Name of image :a", the counts 640 and 480, the
// two physical lengths as CLengthValue formats them, then "True colors bitmap".
std::string CImageInfoDlg::Describe(const Bmp& image, const char* name) {
  std::string text = "Name of image :";
  text += name ? name : "";
  text += "\r\nWidth of image (points) :" + std::to_string(image.GetWidth());
  text += "\r\nHeight of image (points) :" + std::to_string(image.GetHeight());
  CLengthValue width(image.GetPhysicalWidth()), height(image.GetPhysicalHeight());
  text += std::string("\r\nWidth of image :") + static_cast<const char*>(width.Format());
  text += std::string("\r\nHeight of image :") + static_cast<const char*>(height.Format());
  text += "\r\n";
  switch (image.GetKind()) {
    case Bmp::kOneBit: text += "Bitmap with 2 colors"; break;
    case Bmp::kEightBit: text += "Bitmap with 256 colors"; break;
    case Bmp::kTrueColour: text += "True colors bitmap"; break;
    case Bmp::kFloat: text += "Relivo (altitudes map)"; break;
    // A kind not listed adds no words; the text then ends at the line break before it.
    default: break;
  }
  return text;
}

BOOL CImageInfoDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  // With no image set, the box opens empty.
  if (auto* edit = qobject_cast<QPlainTextEdit*>(GetDlgItemWidget(IDC_TEXT))) {
    edit->setReadOnly(true);
    edit->setMinimumSize(360, 140);
    // The editor shows line breaks, not the carriage returns the text carries for the clipboard.
    QString text = QString::fromUtf8(m_image ? Describe(*m_image, m_name.c_str()) : std::string());
    edit->setPlainText(text.remove(QLatin1Char('\r')));
  }
  return TRUE;
}

BOOL CImageInfoDlg::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED && id == static_cast<UINT>(IDC_OK)) {
    EndDialog(IDOK);
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}
