// The dialogs of the Z positioning of the selection and of the die and stamp of a relief.
#include <cmath>

#include "commands/commanddialog.h"
#include "relief/dialogs/dialogpictures.h"
#include "relief/dialogs/dialogrules.h"
#include "relief/dialogs/zalignmentdlgs.h"

namespace {

using qv::ui::Ctl;
using qv::ui::kDefault;
using qv::ui::kGroup;
using qv::ui::kReadOnly;

// ---- Z alignment

const qv::ui::ControlSpec kZAlignControls[] = {
    {CZAlignmentDlg::IDC_TOP, Ctl::Radio, "Top", "Level", nullptr, kGroup, nullptr, "Move the top of the selection"},
    {CZAlignmentDlg::IDC_TOP_VALUE, Ctl::Edit, "above the bottom:", "Level", nullptr, kReadOnly},
    {CZAlignmentDlg::IDC_MIDDLE, Ctl::Radio, "Middle", "Level", nullptr, 0, nullptr,
     "Move the middle of the selection"},
    {CZAlignmentDlg::IDC_MIDDLE_VALUE, Ctl::Edit, "above the bottom:", "Level", nullptr, kReadOnly},
    {CZAlignmentDlg::IDC_BOTTOM, Ctl::Radio, "Bottom", "Level", nullptr, 0, nullptr,
     "Move the bottom of the selection"},
    {CZAlignmentDlg::IDC_BOTTOM_VALUE, Ctl::Edit, "above the bottom:", "Level", nullptr, kReadOnly},
    {CZAlignmentDlg::IDC_Z, Ctl::Radio, "Z", "Level", nullptr, 0, nullptr,
     "Move the level at this height above the bottom"},
    {CZAlignmentDlg::IDC_Z_VALUE, Ctl::Edit, "above the bottom:", "Level"},
    {CZAlignmentDlg::IDC_PICTURE, Ctl::Picture, nullptr, "Move", nullptr, kGroup},
    {CZAlignmentDlg::IDC_MOVE_TO, Ctl::Edit, "Move to", "Move"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault, nullptr, "Move the selection along z"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without moving anything"},
};
const qv::ui::DialogTemplate kZAlignTemplate{CZAlignmentDlg::IDD, "Z alignement", kZAlignControls};

// Indexed by m_reference, so the order is top, middle, bottom, Z, as in kTop to kZ.
constexpr int kZAlignPictures[4] = {438, 986, 985, 987};

// ---- die and stamp

const qv::ui::ControlSpec kDieStampControls[] = {
    {CDieStampDlg::IDC_PICTURE, Ctl::Picture, nullptr, "Offsets"},
    {CDieStampDlg::IDC_DIE_OFFSET, Ctl::Edit, "Die offset:", "Offsets"},
    {CDieStampDlg::IDC_STAMP_OFFSET, Ctl::Edit, "Stamp offset:", "Offsets"},
    {CDieStampDlg::IDC_OPERATION, Ctl::Radio, "Die", "Make", nullptr, kGroup, nullptr, "Make the die of the relief"},
    {CDieStampDlg::IDC_STAMP, Ctl::Radio, "Stamp", "Make", nullptr, 0, nullptr, "Make the stamp of the relief"},
    {CDieStampDlg::IDC_BOTH, Ctl::Radio, "Die and stamp", "Make", nullptr, 0, nullptr, "Make both"},
    {CDieStampDlg::IDC_CLIP, Ctl::Check, "Clip on actual zone", "Make", nullptr, kGroup, nullptr,
     "Offset only where the relief has heights"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault, nullptr, "Make the die or the stamp"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without changing the relief"},
};
const qv::ui::DialogTemplate kDieStampTemplate{CDieStampDlg::IDD, "Die and stamp", kDieStampControls};

// By operation, inside the relief's zone then reaching past it.
constexpr int kDieStampPictures[6] = {919, 923, 920, 921, 922, 423};

}  // namespace

// Two kinds of height meet here: the level fields count from the bottom of the selection, while
// m_moveTo, m_zmin and m_zmax are absolute. The OK handler brings the chosen level to absolute
// height before it takes the difference.
int CZAlignmentDlg::DoModal() {
  CommandDialog dialog(kZAlignTemplate, m_pParent, [this](CDataExchange* pDX) {
    DDX_Length(pDX, IDC_BOTTOM_VALUE, m_bottom);
    DDX_Length(pDX, IDC_MIDDLE_VALUE, m_middle);
    DDX_Length(pDX, IDC_TOP_VALUE, m_top);
    DDX_Length(pDX, IDC_MOVE_TO, m_moveTo);
    DDX_Length(pDX, IDC_Z_VALUE, m_zValue);
    // m_reference follows the order of the radios in the template, not their ids, which run 1185,
    // 1175, 1176, 1177.
    DDX_Radio(pDX, IDC_TOP, m_reference);
  });
  auto showReference = [this, &dialog] {
    // The test keeps a reference outside 0 to 3 from indexing past the four pictures.
    if (m_reference >= 0 && m_reference < 4)
      reliefdialogs::ShowPicture(dialog, IDC_PICTURE, kZAlignPictures[m_reference],
                                 reliefdialogs::ReliefDialogPicture(kZAlignPictures[m_reference]));
  };
  dialog.onInit = [this, &dialog, showReference] {
    // The five heights are set afresh at each opening, whatever the caller put in them; only
    // m_reference keeps its incoming value. For a selection from 0.002 to 0.008, h is 0.006, the
    // middle 0.003, the top 0.006 and the Z level two thirds up, 0.004.
    const double h = m_zmax - m_zmin;
    m_bottom = 0.0;
    m_middle = h / 2;
    m_top = h;
    m_moveTo = 0.0;
    m_zValue = 2 * h / 3;
    dialog.Show();
    showReference();
  };
  dialog.onClick = [&dialog, showReference](UINT id) {
    // Read has to succeed before the picture is chosen, because it brings the clicked radio into
    // m_reference.
    if (reliefdialogs::IsOneOf(id, {IDC_TOP, IDC_MIDDLE, IDC_BOTTOM, IDC_Z}) && dialog.Read()) showReference();
  };
  // The height to move to stays within the selection's own range.
  dialog.OnLeave(IDC_Z_VALUE, [this, &dialog] {
    if (!dialog.Read()) return;
    if (m_moveTo > m_zmax) m_moveTo = m_zmax;
    if (m_moveTo < m_zmin) m_moveTo = m_zmin;
    dialog.Show();
  });
  reliefdialogs::ReshowOnLeave(dialog, {IDC_MOVE_TO});
  dialog.onOK = [this, &dialog] {
    if (!dialog.Read()) return false;
    // Stays in force for kBottom, which falls to the default branch.
    double level = m_zmin;
    switch (m_reference) {
      case kTop: level = m_zmax; break;
      // The middle and Z heights are relative to the bottom, hence the added m_zmin; the top takes
      // m_zmax directly.
      case kMiddle: level = m_zmin + m_middle; break;
      case kZ: level = m_zmin + m_zValue; break;
      default: break;
    }
    // Positive moves the selection up. With m_zmin 0.002 and a Z height of 0.004 the level is
    // 0.006, and moving it to 0.001 gives a shift of -0.005.
    m_shift = m_moveTo - level;
    return true;
  };
  // Names each member that the exchange and the handlers write. m_zmin and m_zmax are only read,
  // so they are not in the list.
  return RunKeeping(dialog, m_bottom, m_middle, m_top, m_moveTo, m_zValue, m_reference, m_shift);
}

int CDieStampDlg::DoModal() {
  CommandDialog dialog(kDieStampTemplate, m_pParent, [this](CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_OPERATION, m_operation);
    DDX_Length(pDX, IDC_DIE_OFFSET, m_dieOffset);
    DDX_Length(pDX, IDC_STAMP_OFFSET, m_stampOffset);
    DDX_Check(pDX, IDC_CLIP, m_clip);
  });
  // The picture of the operation, and only the offsets it uses.
  auto updateView = [this, &dialog] {
    // Brings the clicked radio and the check box into m_operation and m_clip, on which everything
    // below depends. If the read fails, the view stays as it was.
    if (!dialog.Read()) return;
    if (m_operation >= 0 && m_operation < 3) {
      // The first three pictures are for clipping on, the last three for clipping off. The stamp
      // (1) takes entry 1, picture 923, when clipped and entry 4, picture 922, when not.
      const int picture = kDieStampPictures[m_operation + (m_clip ? 0 : 3)];
      reliefdialogs::ShowPicture(dialog, IDC_PICTURE, picture, reliefdialogs::ReliefDialogPicture(picture));
    }
    // Each is tested against the opposite operation, so that kDieAndStamp makes both true.
    const bool die = m_operation != kStamp, stamp = m_operation != kDie;
    dialog.Display(IDC_DIE_OFFSET, die);
    dialog.Enable(IDC_DIE_OFFSET, die);
    dialog.Display(IDC_STAMP_OFFSET, stamp);
    dialog.Enable(IDC_STAMP_OFFSET, stamp);
  };
  // The same function serves the opening and the clicks, so the first view already matches the
  // operation and clipping the caller set.
  dialog.onInit = updateView;
  dialog.onClick = [updateView](UINT id) {
    if (reliefdialogs::IsOneOf(id, {IDC_OPERATION, IDC_STAMP, IDC_BOTH, IDC_CLIP})) updateView();
  };
  // A clearance has no direction.
  for (CLengthValue* offset : {&m_dieOffset, &m_stampOffset})
    dialog.OnLeave(offset == &m_dieOffset ? IDC_DIE_OFFSET : IDC_STAMP_OFFSET, [&dialog, offset] {
      // offset is captured by value: each handler keeps its own pointer to a member, which
      // outlives the loop. A capture by reference would refer to the loop variable after its end.
      if (!dialog.Read()) return;
      *offset = std::fabs(offset->GetValue());
      // Puts the corrected value back in the field: -0.001 typed becomes 0.001 on leaving it.
      dialog.Show();
    });
  // An offset typed and confirmed with Enter is made non-negative as well.
  dialog.onOK = [this, &dialog] {
    if (!dialog.Read()) return false;
    // Both offsets are treated whatever the operation, so one whose field is hidden also comes
    // back non-negative.
    m_dieOffset = std::fabs(m_dieOffset.GetValue());
    m_stampOffset = std::fabs(m_stampOffset.GetValue());
    return true;
  };
  // As in the Z alignment, the list holds the members that the dialog writes, here all four values
  // that the caller reads.
  return RunKeeping(dialog, m_operation, m_dieOffset, m_stampOffset, m_clip);
}
