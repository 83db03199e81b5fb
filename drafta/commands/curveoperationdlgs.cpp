// The dialogs of the offset, the automatic connection and the fixation holes.
//
// Each header class only carries the values its command fills and reads back; the window that
// shows them is built here for the time of DoModal and exchanges straight into the owner's members,
// so a cancelled dialog leaves them as the command set them.
#include <QtWidgets/QAbstractButton>

#include "commands/autoconnectdlg.h"
#include "commands/holedlg.h"
#include "commands/offsetdlg.h"
#include "kxdialog.h"
#include "shell/optionsfields.h"
#include "shell/togglebutton.h"
#include "ui/controls.h"
#include "ui/msgbox.h"

namespace {

using qv::ui::Ctl;
using qv::ui::kGroup;

// ---- offset

enum : int {
  IDC_OFFSET = 243,
  IDC_ROUND = 672,
  IDC_SHARP = 212,
  IDC_CHANFER = 213,
  IDC_OUTER = 673,
  IDC_INNER = 217,
  IDC_KEEP = 1192,
};

// kGroup marks where a radio group starts: Round opens the corners, Outer opens the side, and the
// one on the check box ends the side group. The order of the radios within a group sets the
// numbers stored in m_join and m_side.
const qv::ui::ControlSpec kOffsetControls[] = {
    {IDC_OFFSET, Ctl::Edit, "&Offset:"},
    {IDC_ROUND, Ctl::Radio, "Round", "Corners", nullptr, kGroup, nullptr, "Round corners"},
    {IDC_SHARP, Ctl::Radio, "Sharp", "Corners", nullptr, 0, nullptr, "Sharp corners"},
    {IDC_CHANFER, Ctl::Radio, "Chanfer", "Corners", nullptr, 0, nullptr, "Chamfered corners"},
    {IDC_OUTER, Ctl::Radio, "Outer", "Side", nullptr, kGroup, nullptr, "Offset outside the curves"},
    {IDC_INNER, Ctl::Radio, "Inner", "Side", nullptr, 0, nullptr, "Offset inside the curves"},
    {IDC_KEEP, Ctl::Check, "Keep current curves", nullptr, nullptr, kGroup},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kOffsetTemplate{469, "Offset", kOffsetControls};

class OffsetWindow : public KxDialog {
 public:
  OffsetWindow(COffsetDlg& owner, CWnd* parent) : KxDialog(kOffsetTemplate, parent), m_owner(owner) {}

  void DoDataExchange(CDataExchange* pDX) override {
    // Past the longest length the program takes, the field refuses the distance itself (one of
    // 1e305 m made the offset run until memory ran out).
    DDX_Length(pDX, IDC_OFFSET, m_owner.m_offset);
    // 0 round, 1 sharp, 2 chamfered; the side below is 0 outer, 1 inner.
    DDX_Radio(pDX, IDC_ROUND, m_owner.m_join);
    DDX_Radio(pDX, IDC_OUTER, m_owner.m_side);
    DDX_Check(pDX, IDC_KEEP, m_owner.m_keep);
  }

  // Ends the dialog itself instead of calling the base, so that the sign can be tested between the
  // read and the close. A refused field or a negative distance leaves the window open.
  void OnOK() override {
    if (!UpdateData(TRUE)) return;
    // Zero passes. The side comes from the radios, not from the sign of the distance.
    if (m_owner.m_offset.GetValue() < 0.0) {
      AfxMessageBox(OptionsString(559, "Offset must be positive !"), MB_OK);
      return;
    }
    EndDialog(IDOK);
  }

 private:
  COffsetDlg& m_owner;
};

// ---- automatic connection

enum : int { IDC_LINKING = 1151, IDC_MERGING = 1363 };

const qv::ui::ControlSpec kAutoConnectControls[] = {
    {IDC_LINKING, Ctl::Edit, "Linking point distance"},
    {IDC_MERGING, Ctl::Edit, "Merging point distance"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kAutoConnectTemplate{522, "Auto connection", kAutoConnectControls};

// Least distances put in when a typed value and the one before it are both unusable (metres).
constexpr double kLeastMerging = 0.00001;
// Larger than kLeastMerging, so the two fallbacks together still keep merging below linking.
constexpr double kLeastLinking = 0.00005;

// Edits the two distances and settles them against each other whenever one of the fields loses the
// focus. The watch reports the id of the field left, and Left corrects that field only, taking the
// other one as given.
class AutoConnectWindow : public KxDialog {
 public:
  AutoConnectWindow(CAutoConnectDlg& owner, CWnd* parent)
      : KxDialog(kAutoConnectTemplate, parent), m_owner(owner), m_watch([this](int id) { Left(id); }) {}

  BOOL OnInitDialog() override {
    KxDialog::OnInitDialog();
    // Set up after the base initialisation, so the rules start on fields that already show the
    // owner's values.
    m_watch.Watch(this, IDC_LINKING);
    m_watch.Watch(this, IDC_MERGING);
    return TRUE;
  }

  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Length(pDX, IDC_MERGING, m_owner.m_merging);
    DDX_Length(pDX, IDC_LINKING, m_owner.m_linking);
  }

 private:
  // Ends closer than the merging distance become one node, so it never passes the linking
  // distance: a value that would is put back.
  void Left(int id) {
    if (id == IDC_MERGING) {
      // Must be taken before UpdateData, which overwrites both members with what is typed.
      const double old = m_owner.m_merging.GetValue();
      if (!UpdateData(TRUE)) return;
      const double link = m_owner.m_linking.GetValue();
      double merge = m_owner.m_merging.GetValue();
      // First choice is the previous value: with linking at 0.001 and merging at 0.0005, typing
      // 0.002 gives 0.0005 again. Merging equal to linking is accepted.
      if (merge < 0.0 || merge > link) merge = old;
      if (merge < 0.0) merge = kLeastMerging;
      // The previous value may itself be too large, for instance after linking was refilled lower:
      // old 0.003, typed 0.002 and linking 0.001 give 0.0005. This test stays last so that it also
      // cuts down kLeastMerging: with linking at 0.000004 the result is 0.000002.
      if (merge > link) merge = link * 0.5;
      m_owner.m_merging = merge;
    } else {
      const double old = m_owner.m_linking.GetValue();
      if (!UpdateData(TRUE)) return;
      const double merge = m_owner.m_merging.GetValue();
      double link = m_owner.m_linking.GetValue();
      // The mirror of the merging rule, with linking as the value that gives way. With merging at
      // 0.002, a typed 0.001 returns to the old value if that one is at least 0.002.
      if (link < 0.0 || link < merge) link = old;
      if (link < 0.0) link = kLeastLinking;
      // Reached with a value still too small when the old one or kLeastLinking lies below merging:
      // merging at 0.002 then gives 0.004.
      if (link < merge) link = merge * 2.0;
      m_owner.m_linking = link;
    }
    // Puts the settled value in the field; both fields are rewritten, even when the typed value
    // was accepted.
    UpdateData(FALSE);
  }

  CAutoConnectDlg& m_owner;
  FieldLeaveWatch m_watch;
};

// ---- holes

enum : int {
  IDC_DIAMETER = 137,
  IDC_DEPTH = 138,
  IDC_MARGIN_Y = 1112,
  IDC_MARGIN_X = 1113,
  IDC_FIRST_CELL = 694,
  IDC_CORNERS = 1123,
  IDC_TOP_BOTTOM = 1124,
  IDC_LEFT_RIGHT = 1125,
  IDC_CENTRE = 1126,
};

// Cells in control order 694 ... 702.
enum Cell : int { kTopLeft, kTopCentre, kTopRight, kMiddleRight, kBottomRight, kBottomCentre, kBottomLeft,
                  // The cells run clockwise from the top left and end with the middle, not row by
                  // row. The same number indexes m_positions and m_cells and is added to
                  // IDC_FIRST_CELL for the control: kBottomLeft is 6, so its button is 700.
                  // Changing the order here changes which hole each stored position means.
                  kMiddleLeft, kMiddle };

const qv::ui::ControlSpec kHoleControls[] = {
    {IDC_FIRST_CELL + kTopLeft, Ctl::Button, "Top left", "Positions", nullptr, 0, nullptr, "Hole at the top left"},
    {IDC_FIRST_CELL + kTopCentre, Ctl::Button, "Top centre", "Positions", nullptr, 0, nullptr, "Hole at the top centre"},
    {IDC_FIRST_CELL + kTopRight, Ctl::Button, "Top right", "Positions", nullptr, 0, nullptr, "Hole at the top right"},
    {IDC_FIRST_CELL + kMiddleRight, Ctl::Button, "Middle right", "Positions", nullptr, 0, nullptr,
     "Hole at the middle right"},
    {IDC_FIRST_CELL + kBottomRight, Ctl::Button, "Bottom right", "Positions", nullptr, 0, nullptr,
     "Hole at the bottom right"},
    {IDC_FIRST_CELL + kBottomCentre, Ctl::Button, "Bottom centre", "Positions", nullptr, 0, nullptr,
     "Hole at the bottom centre"},
    {IDC_FIRST_CELL + kBottomLeft, Ctl::Button, "Bottom left", "Positions", nullptr, 0, nullptr,
     "Hole at the bottom left"},
    {IDC_FIRST_CELL + kMiddleLeft, Ctl::Button, "Middle left", "Positions", nullptr, 0, nullptr,
     "Hole at the middle left"},
    {IDC_FIRST_CELL + kMiddle, Ctl::Button, "Centre", "Positions", nullptr, 0, nullptr, "Hole in the centre"},
    {IDC_CORNERS, Ctl::Button, "Corners", "Groups", nullptr, 0, nullptr, "Switch the four corner holes"},
    {IDC_TOP_BOTTOM, Ctl::Button, "Top and bottom", "Groups", nullptr, 0, nullptr,
     "Switch the top and bottom centre holes"},
    {IDC_LEFT_RIGHT, Ctl::Button, "Left and right", "Groups", nullptr, 0, nullptr,
     "Switch the middle left and right holes"},
    {IDC_CENTRE, Ctl::Button, "Centre hole", "Groups", nullptr, 0, nullptr, "Switch the centre hole"},
    {IDC_DIAMETER, Ctl::Edit, "Diameter:", "Hole"},
    {IDC_DEPTH, Ctl::Edit, "Depth:", "Hole"},
    {IDC_MARGIN_X, Ctl::Edit, "X distance:", "Distances from the edges"},
    {IDC_MARGIN_Y, Ctl::Edit, "Y distance:", "Distances from the edges"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kHoleTemplate{199, "Draw hole", kHoleControls};

// Nine toggle cells choose the holes, and four group buttons switch several cells at once. The
// state being edited is m_nOn of the cells; m_positions of the owner is a copy that has to be
// refreshed after each change, by Update or, for the centre button, in OnCommand.
class HoleWindow : public KxDialog {
 public:
  HoleWindow(CHoleDlg& owner, CWnd* parent) : KxDialog(kHoleTemplate, parent), m_owner(owner) {}

  BOOL OnInitDialog() override {
    KxDialog::OnInitDialog();
    for (int i = 0; i < CHoleDlg::kPositions; ++i) {
      // Each cell gets its state before it is attached to its button; whatever is not zero in
      // m_positions counts as on.
      m_cells[i].m_nOn = m_owner.m_positions[i] ? 1 : 0;
      m_cells[i].SubclassDlgItem(IDC_FIRST_CELL + i, this);
    }
    // Sets the margin fields to suit the initial positions before the user touches a cell.
    Update();
    return TRUE;
  }

  // Only the lengths are exchanged here; the positions are copied when cells change. The margins
  // are exchanged whether their fields are shown or hidden.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Length(pDX, IDC_DIAMETER, m_owner.m_diameter);
    DDX_Length(pDX, IDC_DEPTH, m_owner.m_depth);
    DDX_Length(pDX, IDC_MARGIN_X, m_owner.m_marginX);
    DDX_Length(pDX, IDC_MARGIN_Y, m_owner.m_marginY);
  }

  BOOL OnCommand(UINT id, UINT code) override {
    if (code != BN_CLICKED) return KxDialog::OnCommand(id, code);
    switch (id) {
      case IDC_CORNERS: Toggle({kTopLeft, kTopRight, kBottomRight, kBottomLeft}); break;
      case IDC_TOP_BOTTOM: Toggle({kTopCentre, kBottomCentre}); break;
      case IDC_LEFT_RIGHT: Toggle({kMiddleLeft, kMiddleRight}); break;
      case IDC_CENTRE:
        // The centre hole lies on no margin: no field changes with it.
        Toggle({kMiddle});
        // This case returns before the Update below, so it copies its one position itself.
        m_owner.m_positions[kMiddle] = m_cells[kMiddle].m_nOn ? 1 : 0;
        return TRUE;
      // Of the remaining clicks, only those on a cell go on to Update; others, OK and Cancel among
      // them, belong to the base.
      default:
        // A cell switched itself on the press; its click follows.
        if (id < IDC_FIRST_CELL || id >= IDC_FIRST_CELL + CHoleDlg::kPositions) return KxDialog::OnCommand(id, code);
        break;
    }
    Update();
    return TRUE;
  }

 private:
  // Inverts each cell on its own rather than setting the group to one state: with only the top
  // left corner on, the corners button turns it off and the other three on.
  void Toggle(std::initializer_list<int> cells) {
    for (int c : cells) {
      m_cells[c].m_nOn = m_cells[c].m_nOn ? 0 : 1;
      // The state was changed from code and not by a press on the button, so a repaint is asked
      // for here.
      if (QWidget* w = GetDlgItemWidget(IDC_FIRST_CELL + c)) w->update();
    }
  }

  // A margin field shows only while a hole lies at that margin.
  void Update() {
    auto on = [this](int c) { return m_cells[c].m_nOn != 0; };
    const bool corner = on(kTopLeft) || on(kTopRight) || on(kBottomRight) || on(kBottomLeft);
    // A corner hole lies at both margins, a centred one at the top or bottom only at the Y margin,
    // a middle one at the left or right only at the X margin. Top centre alone therefore shows Y
    // and hides X; the centre hole alone shows neither.
    const bool showY = corner || on(kTopCentre) || on(kBottomCentre);
    const bool showX = corner || on(kMiddleLeft) || on(kMiddleRight);
    ShowDlgControl(this, IDC_MARGIN_X, showX);
    ShowDlgControl(this, IDC_MARGIN_Y, showY);
    // Stored as 0 or 1 whatever the cell holds.
    for (int i = 0; i < CHoleDlg::kPositions; ++i) m_owner.m_positions[i] = on(i) ? 1 : 0;
  }

  CHoleDlg& m_owner;
  CToggleButton m_cells[CHoleDlg::kPositions];
};

}  // namespace

COffsetDlg::COffsetDlg(CWnd* parent) : m_parent(parent) {}
COffsetDlg::~COffsetDlg() = default;
// The window refers to this object and lives only for the call. IDOK comes back only after OnOK
// has accepted the distance.
int COffsetDlg::DoModal() {
  OffsetWindow window(*this, m_parent);
  return window.DoModal();
}

CAutoConnectDlg::CAutoConnectDlg(CWnd* parent) : m_parent(parent) {}
CAutoConnectDlg::~CAutoConnectDlg() = default;
// The distances filled in by the command also serve as the first previous values that Left can
// fall back on.
int CAutoConnectDlg::DoModal() {
  AutoConnectWindow window(*this, m_parent);
  return window.DoModal();
}

CHoleDlg::CHoleDlg(CWnd* parent) : m_parent(parent) {}
CHoleDlg::~CHoleDlg() = default;
// m_positions must be filled before the call, since the cells take their state from it when the
// window opens.
int CHoleDlg::DoModal() {
  HoleWindow window(*this, m_parent);
  return window.DoModal();
}
