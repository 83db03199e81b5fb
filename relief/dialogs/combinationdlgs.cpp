// The combination mode of a new piece of relief, the slices of a relief and its flat skin.
#include <algorithm>
#include <cmath>

#include "commands/commanddialog.h"
#include "relief/dialogs/combinationdlgs.h"
#include "relief/dialogs/dialogpictures.h"
#include "ui/msgbox.h"

namespace {

using qv::ui::Ctl;
using qv::ui::kDefault;
using qv::ui::kGroup;
using qv::ui::kReadOnly;

const qv::ui::ControlSpec kCombinationControls[] = {
    {CCombinationModeDlg::IDC_MODE, Ctl::Radio, "Replace", "Combination", nullptr, kGroup, nullptr,
     "The new relief replaces the old one"},
    {660, Ctl::Radio, "Add", "Combination", nullptr, 0, nullptr, "The new relief is added to the old one"},
    {630, Ctl::Radio, "Subtract", "Combination", nullptr, 0, nullptr, "The new relief is taken off the old one"},
    {632, Ctl::Radio, "Max", "Combination", nullptr, 0, nullptr, "The higher of the two"},
    {633, Ctl::Radio, "Min", "Combination", nullptr, 0, nullptr, "The lower of the two"},
    {634, Ctl::Radio, "Middle", "Combination", nullptr, 0, nullptr, "The mean of the two"},
    {CCombinationModeDlg::IDC_RESTRICT, Ctl::Check, "Modifications only on previously defined area", nullptr,
     nullptr, kGroup, nullptr, "Leave the cells without a height as they are"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault, nullptr, "Combine in this mode"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without changing the relief"},
};
const qv::ui::DialogTemplate kCombinationTemplate{CCombinationModeDlg::IDD, "Combination mode", kCombinationControls};

const qv::ui::ControlSpec kSlicesControls[] = {
    {CSlicesDlg::IDC_PICTURE, Ctl::Picture, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {CSlicesDlg::IDC_FROM_TOP, Ctl::Radio, "From top to bottom", "Direction", nullptr, kGroup, nullptr,
     "The first slice below the highest height"},
    {CSlicesDlg::IDC_FROM_BOTTOM, Ctl::Radio, "From bottom to top", "Direction", nullptr, 0, nullptr,
     "The first slice above the lowest height"},
    {CSlicesDlg::IDC_TOP_OFFSET, Ctl::Edit, "First slice below the top:", "Slices", nullptr, kGroup},
    {CSlicesDlg::IDC_BOTTOM_OFFSET, Ctl::Edit, "First slice above the bottom:", "Slices"},
    {CSlicesDlg::IDC_STEP, Ctl::Edit, "Step:", "Slices"},
    {CSlicesDlg::IDC_COUNT, Ctl::Edit, "Slice number", "Slices"},
    {CSlicesDlg::IDC_TOTAL, Ctl::Edit, "Height of the relief:", "Slices", nullptr, kReadOnly},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault, nullptr, "Cut the relief at these levels"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without cutting"},
};
const qv::ui::DialogTemplate kSlicesTemplate{CSlicesDlg::IDD, "Slices of Relivo", kSlicesControls};

const qv::ui::ControlSpec kFlatSkinControls[] = {
    {CFlatSkinDlg::IDC_PICTURE, Ctl::Picture, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {CFlatSkinDlg::IDC_WIDTH, Ctl::Edit, "Width:", "Skin"},
    {CFlatSkinDlg::IDC_ANGULAR, Ctl::Check, "Angular skin", "Skin", nullptr, 0, nullptr,
     "The skin rises or falls at the angle"},
    {CFlatSkinDlg::IDC_ANGLE, Ctl::Edit, "Angle:", "Skin"},
    {CFlatSkinDlg::IDC_CONSTANT_Z, Ctl::Check, "Constant z", "Skin", nullptr, 0, nullptr,
     "The skin starts at this height instead of the relief's edge"},
    {CFlatSkinDlg::IDC_Z, Ctl::Edit, "Z:", "Skin"},
    {CFlatSkinDlg::IDC_SECTION, Ctl::Picture, nullptr, "Skin", nullptr, qv::ui::kNoLabel},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault, nullptr, "Make the skin around the relief"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without making a skin"},
};
const qv::ui::DialogTemplate kFlatSkinTemplate{CFlatSkinDlg::IDD, "Flat skin", kFlatSkinControls};

// The skin's width when none usable is given, in metres; its slope within a quarter turn.
constexpr double kFallbackSkinWidth = 0.001;
constexpr double kSteepestSkin = 3.14159265358979323846 / 2;

}  // namespace

int CCombinationModeDlg::DoModal() {
  CommandDialog dialog(kCombinationTemplate, m_pParent, [this](CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_MODE, m_mode);
    DDX_Check(pDX, IDC_RESTRICT, m_restrict);
  });
  return RunKeeping(dialog, m_mode, m_restrict);
}

int CSlicesDlg::DoModal() {
  CommandDialog dialog(kSlicesTemplate, m_pParent, [this](CDataExchange* pDX) {
    DDX_Length(pDX, IDC_TOP_OFFSET, m_topOffset);
    DDX_Length(pDX, IDC_BOTTOM_OFFSET, m_bottomOffset);
    DDX_Length(pDX, IDC_STEP, m_step);
    DDX_Text(pDX, IDC_COUNT, m_count);
    DDX_Length(pDX, IDC_TOTAL, m_total);
    DDX_Radio(pDX, IDC_FROM_TOP, m_direction);
  });
  auto showDirection = [this, &dialog] {
    const bool fromBottom = m_direction == 1;
    const int picture = fromBottom ? kFromBottomPicture : kFromTopPicture;
    reliefdialogs::ShowPicture(dialog, IDC_PICTURE, picture, reliefdialogs::ReliefDialogPicture(picture));
    dialog.Display(IDC_TOP_OFFSET, !fromBottom);
    dialog.Display(IDC_BOTTOM_OFFSET, fromBottom);
  };
  // The slices stay within the relief's height. A step of nothing (or less) cuts nowhere: the
  // step shown before stays, or the whole height when there was none either.
  auto limitSlices = [this, &dialog, showDirection] {
    const CLengthValue shownStep = m_step;
    const int shownCount = m_count;
    if (!dialog.Read()) return;
    const double total = m_total;
    CLengthValue& offset = m_direction == 1 ? m_bottomOffset : m_topOffset;
    if (offset > total) offset = total;
    if (!(m_step > 0)) m_step = shownStep > 0 ? shownStep.GetValue() : total;
    if (m_step > total) m_step = total;
    if (m_count < 0) m_count = shownCount;
    if (m_step > 0 && m_count * m_step + offset > total)
      m_count = static_cast<int>(std::min((total - offset) / m_step, static_cast<double>(m_count)));
    showDirection();
    dialog.Show();
  };
  dialog.onInit = showDirection;
  for (int id : {IDC_COUNT, IDC_TOP_OFFSET, IDC_STEP, IDC_BOTTOM_OFFSET}) dialog.OnLeave(id, limitSlices);
  dialog.onClick = [limitSlices](UINT id) {
    if (id == IDC_FROM_TOP || id == IDC_FROM_BOTTOM) limitSlices();
  };
  // OK takes the fields as they are, but never a step that cuts nowhere.
  dialog.onOK = [this, &dialog] {
    if (!dialog.Read()) return false;
    if (!(m_step > 0) || m_count < 0) {
      AfxMessageBox(m_count < 0 ? "The number of slices cannot be negative." : "The step must be more than 0.",
                    MB_OK | MB_ICONEXCLAMATION);
      dialog.Focus(m_count < 0 ? IDC_COUNT : IDC_STEP);
      return false;
    }
    return true;
  };
  return RunKeeping(dialog, m_topOffset, m_bottomOffset, m_step, m_count, m_total, m_direction);
}

int CFlatSkinDlg::DoModal() {
  CommandDialog dialog(kFlatSkinTemplate, m_pParent, [this](CDataExchange* pDX) {
    DDX_Length(pDX, IDC_WIDTH, m_width);
    DDX_Check(pDX, IDC_ANGULAR, m_angular);
    DDX_Check(pDX, IDC_CONSTANT_Z, m_constantZ);
    DDX_Angle(pDX, IDC_ANGLE, m_angle);
    DDX_Length(pDX, IDC_Z, m_z);
  });
  auto enableByBoxes = [this, &dialog] {
    dialog.Enable(IDC_Z, m_constantZ != 0);
    dialog.Enable(IDC_ANGLE, m_angular != 0);
  };
  dialog.onInit = [this, &dialog, enableByBoxes] {
    reliefdialogs::ShowPicture(dialog, IDC_PICTURE, 1129, reliefdialogs::ReliefDialogPicture(1129));
    reliefdialogs::ShowPicture(dialog, IDC_SECTION, 515, reliefdialogs::ReliefDialogPicture(515));
    if (m_width < 0) m_width = kFallbackSkinWidth;
    dialog.Show();
    enableByBoxes();
  };
  dialog.OnLeave(IDC_WIDTH, [this, &dialog] {
    const CLengthValue shown = m_width;
    if (!dialog.Read()) return;
    if (m_width < 0) m_width = shown >= 0 ? shown.GetValue() : kFallbackSkinWidth;
    dialog.Show();
  });
  dialog.OnLeave(IDC_ANGLE, [this, &dialog] {
    const double shown = m_angle;
    if (!dialog.Read()) return;
    if (std::fabs(m_angle) > kSteepestSkin) m_angle = std::fabs(shown) > kSteepestSkin ? std::copysign(kSteepestSkin, shown) : shown;
    dialog.Show();
  });
  dialog.OnLeave(IDC_Z, [&dialog] { dialog.Read(); });
  dialog.onClick = [&dialog, enableByBoxes](UINT id) {
    if ((id == IDC_ANGULAR || id == IDC_CONSTANT_Z) && dialog.Read()) enableByBoxes();
  };
  // A width or an angle confirmed with Enter, without leaving its field, is held to the same
  // limits.
  dialog.onOK = [this, &dialog] {
    if (!dialog.Read()) return false;
    if (m_width < 0) m_width = kFallbackSkinWidth;
    if (std::fabs(m_angle) > kSteepestSkin) m_angle = std::copysign(kSteepestSkin, m_angle.GetValue());
    return true;
  };
  return RunKeeping(dialog, m_width, m_angular, m_constantZ, m_angle, m_z);
}
