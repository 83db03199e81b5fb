/*
 * Lets the user pick a tool and a cutting depth, and keeps the depth inside that tool's range. The
 * member m_toolName holds the text of the name field and also tells whether there is a tool: while
 * it is empty the depth is not checked and OK does nothing. Opening the dialog, choosing a tool,
 * leaving the depth field and pressing OK all pass through CheckDepth. That method works on the
 * member alone, so typed text has to be read with UpdateData(TRUE) before it and a corrected depth
 * shown with UpdateData(FALSE) after it.
 */
#include "cam/toolsimdlg.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <functional>
#include <iterator>
#include <utility>

#include "kxfocuswatch.h"
#include "kxresources.h"
#include "toolra.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;

const qv::ui::ControlSpec kControls[] = {
    {CToolSimulationDlg::IDC_SHAPE_PICTURE, Ctl::Picture, nullptr, "Tool"},
    {CToolSimulationDlg::IDC_TOOL_NAME, Ctl::Edit, "Name:", "Tool", nullptr, qv::ui::kReadOnly},
    {CToolSimulationDlg::IDC_CHOOSE_TOOL, Ctl::Button, "Choose...", "Tool"},
    {CToolSimulationDlg::IDC_DEPTH_PICTURE, Ctl::Picture, nullptr, "Depth"},
    {CToolSimulationDlg::IDC_DEPTH, Ctl::Edit, "Depth:", "Depth"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kTemplate{CToolSimulationDlg::kTemplateId, "Tool simulation", kControls};


}  // namespace

CToolSimulationDlg::CToolSimulationDlg(CWnd* parent) : KxDialog(kTemplate, parent) {}

CToolSimulationDlg::~CToolSimulationDlg() = default;

// The code is the index into the table, so the order of the entries matters: 2 gives 138, while -1
// and 8 both give 0.
UINT CToolSimulationDlg::ShapeBitmap(int shape) {
  static constexpr UINT kBitmaps[] = {966, 134, 138, 963, 962, 150, 1053, 1055};
  return shape >= 0 && shape < static_cast<int>(std::size(kBitmaps)) ? kBitmaps[shape] : 0;
}

void CToolSimulationDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_TOOL_NAME, m_toolName);
  DDX_Length(pDX, IDC_DEPTH, depth);
}

BOOL CToolSimulationDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  // Set before UpdatePicture and CheckDepth, which both go by the name; the UpdateData at the end
  // then shows it with the corrected depth.
  m_toolName = tool.GetToolName();
  if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDC_CHOOSE_TOOL))) {
    const QImage picture = KxFindBitmapResource(kChooseBitmap);
    if (!picture.isNull()) button->setIcon(QIcon(QPixmap::fromImage(picture)));
  }
  if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_DEPTH_PICTURE))) {
    const QImage picture = KxFindBitmapResource(kDepthBitmap);
    if (!picture.isNull()) label->setPixmap(QPixmap::fromImage(AdjustBmp(this, picture, 0, 0)));
  }
  // The watch belongs to the edit and goes with it.
  if (QWidget* edit = GetDlgItemWidget(IDC_DEPTH)) new KxFocusOutWatch(edit, [this] { OnKillFocusDepth(); });
  UpdatePicture();
  CheckDepth();
  UpdateData(FALSE);
  return TRUE;
}

void CToolSimulationDlg::UpdatePicture() {
  const bool haveTool = !m_toolName.IsEmpty();
  if (haveTool) {
    if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_SHAPE_PICTURE))) {
      const QImage picture = KxFindBitmapResource(ShapeBitmap(tool.GetToolData()->Type));
      // A shape without a bitmap clears the label, so the picture of the tool chosen before does
      // not stay.
      label->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(AdjustBmp(this, picture, 0, 0)));
    }
  }
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(haveTool);
}

void CToolSimulationDlg::CheckDepth() {
  if (m_toolName.IsEmpty()) return;
  const TOutil& data = *tool.GetToolData();
  // With a range of 1 to 5, a depth of 8 becomes 5 and one of 0.5 becomes 1.
  if (depth.GetValue() > data.ProfondeurMax) depth = data.ProfondeurMax;
  if (depth.GetValue() < data.ProfondeurMin) depth = data.ProfondeurMin;
}

void CToolSimulationDlg::OnKillFocusDepth() {
  // A message of the exchange (a text that is no number) takes the focus away again: that
  // focus change must not run a second check.
  if (m_inCheck || !GetDialog() || !GetDialog()->isVisible()) return;
  m_inCheck = true;
  // When the text cannot be read, the depth is neither corrected nor written back over what the
  // user typed.
  if (UpdateData(TRUE)) {
    CheckDepth();
    UpdateData(FALSE);
  }
  m_inCheck = false;
}

void CToolSimulationDlg::OnChooseTool() {
  // The choice runs on a copy, so leaving the database dialog without choosing keeps the present
  // tool, name and depth.
  BdOTool chosen(tool);
  const CString name = m_toolName;
  if (!BdOOutilDlg(this, unit, name.IsEmpty() ? nullptr : static_cast<const char*>(name), &chosen, kAllShapes)) return;
  tool = chosen;
  m_toolName = tool.GetToolName();
  // The depth set for the former tool may lie outside the new one's range.
  CheckDepth();
  UpdateData(FALSE);
  UpdatePicture();
}

void CToolSimulationDlg::OnOK() {
  if (m_toolName.IsEmpty()) return;
  if (!UpdateData(TRUE)) return;
  // Enter in the depth field closes the dialog without the field losing the focus: the depth
  // handed back is kept in the tool's range all the same.
  CheckDepth();
  EndDialog(IDOK);
}

BOOL CToolSimulationDlg::OnCommand(UINT id, UINT code) {
  if (id == static_cast<UINT>(IDC_CHOOSE_TOOL) && code == BN_CLICKED) {
    OnChooseTool();
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}
