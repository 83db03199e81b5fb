// The machining dialog: initialisation, choice of the machine and the layout for it.
#include <QtCore/QEvent>
#include <QtGui/QFocusEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtCore/QObject>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdio>

#include "job.h"
#include "machdlg.h"
#include "machlist.h"
#include "shell/draftaapi.h"
#include "win/numbers.h"
#include "win/profile.h"

namespace {

// Relays the loss of the focus of the placement and Z edits to the dialog.
class FocusRelay : public QObject {
 public:
  FocusRelay(CMachiningDlg* dlg, QObject* parent) : QObject(parent), m_dlg(dlg) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && watched == m_dlg->GetDialog()) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton)
        m_dlg->OnLButtonDown(mouse->position().toPoint().x(), mouse->position().toPoint().y());
      return false;
    }
    // Only the focus the user moves counts: a window that opens over the dialog takes the focus
    // too, and checking then would ask again for every message the check shows.
    if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
      // The focus goes to the button that is being pressed: Cancel never checks, and OK and Run
      // check every Z level themselves; a check here would ask twice, or block the way out.
      if (QWidget* next = QApplication::focusWidget())
        for (int button : {IDCANCEL, IDOK, machdlg::kIdRun})
          if (next == m_dlg->GetDlgItemWidget(button)) return false;
      const int id = watched->property("qvMachId").toInt();
      switch (id) {
        case 1177: m_dlg->OnKillFocusZp(); break;
        case 1173: m_dlg->OnKillFocusUserPoint(0); break;
        case 1174: m_dlg->OnKillFocusUserPoint(1); break;
        case 1175: m_dlg->OnKillFocusUserPoint(2); break;
        default: m_dlg->OnKillFocusExtent(id); break;
      }
    }
    return false;
  }

 private:
  CMachiningDlg* m_dlg;
};

// Keeps the dialog whole on its screen: controls the dialog shows later (a machine's layout, the
// slices of a colour, the reference point's fields) may let it grow while it is open, and a window
// that grows downwards from where it was placed would put its bottom buttons off a 768-pixel
// screen. It moves back up (and left) as far as needed, never above the screen's top.
class ScreenKeeper : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Resize && event->type() != QEvent::Show) return false;
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isVisible() || !window->isWindow() || !window->screen()) return false;
    const QRect screen = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    QPoint at = frame.topLeft();
    if (frame.bottom() > screen.bottom()) at.setY(std::max(screen.top(), screen.bottom() + 1 - frame.height()));
    if (frame.right() > screen.right()) at.setX(std::max(screen.left(), screen.right() + 1 - frame.width()));
    if (at != frame.topLeft()) window->move(at);
    return false;
  }
};

constexpr int kFocusIds[] = {1177, 1173, 1174, 1175, 1053, 288, 290, 286, 289, 291, 1054, 1052, 1055};

}  // namespace

int CMachiningDlg::HasColouredToolpaths() {
  m_colourList.Clear();
  if (!m_pJob) return 0;
  for (int l = 0; l < m_pJob->GetNbLay(); ++l) {
    Lay* lay = m_pJob->GetLay(l);
    for (int p = 0; lay && p < lay->GetNbPcrAll(); ++p)
      if (Pcr* pcr = lay->GetPcrAll(p); pcr && pcr->GetColor() >= 0) return 1;
  }
  return 0;
}

void CMachiningDlg::FillMachineCombo() {
  if (CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(machdlg::kIdMachineCombo))) ::FillMachineCombo(combo);
}

// The machine named by the drawing, else the default machine. The default machine is kept as a
// slot number, as the machine setup keeps it; the entry whose item data is that slot is chosen.
void CMachiningDlg::ChooseMachine() {
  CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(machdlg::kIdMachineCombo));
  if (!combo) return;
  const int count = combo->GetCount();
  const int slot = GetDefaultMachine();
  int position = 0;
  for (int i = 0; i < count; ++i)
    if (static_cast<int>(combo->GetItemData(i)) == slot) position = i;
  const std::string wanted = MacGetMacName().Utf8();
  int chosen = position;
  bool named = false;
  if (!wanted.empty()) {
    const int found = combo->FindStringExact(-1, wanted.c_str());
    if (found != CB_ERR) {
      chosen = found;
      named = true;
    } else {
      CString proposed;
      if (count > 0) combo->GetLBText(position, proposed);
      else proposed = LoadText(57364, "No machine").c_str();
      const std::string format = LoadText(57363, " No [%s] so I use [%s] ");
      std::string text = format;
      // The two names go in by plain substitution: the table's text is never a printf format.
      for (const std::string& name : {wanted, std::string(proposed.Utf8())}) {
        const size_t at = text.find("%s");
        if (at != std::string::npos) text.replace(at, 2, name);
      }
      MessageBox(text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
  }
  combo->SetCurSel(count > 0 ? chosen : -1);
  const int sel = combo->GetCurSel();
  m_machineFile = GetMachineFilePath(sel >= 0 ? static_cast<int>(combo->GetItemData(sel)) : 0).Utf8();
  // The box says why it shows that machine: the drawing's own, or the default one.
  if (sel >= 0) LabelMachineBox(named ? 1 : 2);
}

// 0: the machine the user chose here; 1: the one the drawing names; 2: the default machine. The
// group's title says it: a longer label beside the box would widen the dialog and move its buttons.
void CMachiningDlg::LabelMachineBox(int why) {
  QWidget* combo = GetDlgItemWidget(machdlg::kIdMachineCombo);
  auto* group = combo ? qobject_cast<QGroupBox*>(combo->parentWidget()) : nullptr;
  if (!group) return;
  static const char* const kTitles[] = {"Machine", "Machine: the drawing's", "Machine: the default"};
  group->setTitle(QString::fromUtf8(kTitles[why >= 0 && why <= 2 ? why : 0]));
}

// The extent of the toolpaths is a table: a row per axis, a column per value, under the template's
// headings "Mini", "Middle", "Maxi", "Delta" and beside its axis names; the fields' own labels go
// into their tooltips. Stacked one per row it took a screen's height.
void CMachiningDlg::ArrangeExtentGrid() {
  static const int kHeadings[4] = {1309, 1310, 1311, 1312};
  static const int kAxes[3] = {1313, 1314, 1315};
  static const int kCells[4][3] = {{1053, 286, 1054}, {290, 291, 1055}, {288, 289, 1052}, {1056, 287, 1057}};
  QWidget* first = GetDlgItemWidget(kCells[0][0]);
  auto* box = first ? qobject_cast<QGroupBox*>(first->parentWidget()) : nullptr;
  if (!box) return;
  for (QLabel* label : box->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    QWidget* buddy = label->buddy();
    for (const auto& column : kCells)
      for (int id : column)
        if (buddy && buddy == GetDlgItemWidget(id)) {
          buddy->setToolTip(label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')));
          label->setBuddy(nullptr);
          delete label;
          buddy = nullptr;
        }
  }
  delete box->layout();
  auto* grid = new QGridLayout(box);
  for (int c = 0; c < 4; ++c)
    if (QWidget* h = GetDlgItemWidget(kHeadings[c])) grid->addWidget(h, 0, c + 1, Qt::AlignCenter);
  for (int r = 0; r < 3; ++r) {
    if (QWidget* a = GetDlgItemWidget(kAxes[r])) grid->addWidget(a, r + 1, 0);
    for (int c = 0; c < 4; ++c)
      if (QWidget* cell = GetDlgItemWidget(kCells[c][r])) {
        cell->setMinimumWidth(70);
        grid->addWidget(cell, r + 1, c + 1);
      }
  }
  for (int c = 1; c <= 4; ++c) grid->setColumnStretch(c, 1);
}

BOOL CMachiningDlg::OnInitDialog() {
  ArrangeExtentGrid();
  AttachStateButtons();
  if (QWidget* list = GetDlgItemWidget(machdlg::kIdColourList)) AttachControl(m_colourList, list, machdlg::kIdColourList);
  m_colourListFilled = HasColouredToolpaths();
  for (int id : kFocusIds) {
    if (QWidget* w = GetDlgItemWidget(id)) {
      w->setProperty("qvMachId", id);
      w->installEventFilter(new FocusRelay(this, w));
    }
  }
  if (QWidget* top = GetDialog()) {
    top->installEventFilter(new FocusRelay(this, top));
    top->installEventFilter(new ScreenKeeper(top));
  }
  FillMachineCombo();
  ChooseMachine();
  ApplyMachine();
  RefreshExtent();
  KxDialog::OnInitDialog();
  switch (m_mac.SENDTO) {
    case 1: OnPort(); break;
    case 2: OnFile(); break;
    default: OnTest(); break;
  }
  m_initialised = 1;
  if (m_colourListFilled) {
    FillColourList();
    if (ColourCount() > 0) {
      SelectColourEntry(0);
      LoadColorToolParams(0);
    } else {
      LoadControls();
    }
  } else {
    LoadControls();
  }
  if (CWnd* b = GetDlgItem(1076)) b->SetWindowText(CylinderCaption().c_str());
  for (int id : {1056, 287, 1057}) EnableControl(id, false);
  SelectReference(m_mac.PositionCalage, TRUE);
  ShowReferencePoint();
  ShowToolpathNames();
  return TRUE;
}

void CMachiningDlg::OnSelchangeMachine() {
  CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(machdlg::kIdMachineCombo));
  const int sel = combo ? combo->GetCurSel() : -1;
  LabelMachineBox(0);
  m_machineFile = GetMachineFilePath(sel >= 0 ? static_cast<int>(combo->GetItemData(sel)) : 0).Utf8();
  // The output and the placement the user chose stay as chosen where the next machine offers
  // them; those the user left take the next machine's own.
  SaveControls();
  const KeptChoices kept{m_outputChosen ? m_mac.SENDTO : -1, m_placementChosen ? m_reference : -1,
                         m_placementChosen ? m_orientation : -1};
  BuildJob();
  ApplyMachine(&kept);
}

void CMachiningDlg::ApplyMachine(const KeptChoices* kept) {
  LoadMaterialBox();
  m_placement = machdlg::Identity();
  LoadMachineFile(m_machineFile.c_str());
  if (kept && kept->sendTo >= 0) m_mac.SENDTO = kept->sendTo;
  if (kept && kept->reference >= 0) m_mac.PositionCalage = kept->reference;
  if (kept && kept->orientation >= 0) m_mac.Orientation = kept->orientation;
  for (int i = 0; i < 3; ++i) {
    m_plate.min[i] = m_mac.DimMachine[i];
    m_plate.max[i] = m_mac.DimMachine[3 + i];
  }
  m_zp = m_mac.Zp;
  const bool port = m_mac.PORT != 0;
  EnableControl(machdlg::kIdPort, port);
  if (!port && m_mac.SENDTO == 1) m_mac.SENDTO = 0;
  for (int id : {machdlg::kIdFile, 1079}) ShowControl(id, !m_mac.Menu2D, !m_mac.Menu2D);
  if (m_mac.Menu2D && m_mac.SENDTO == 2) m_mac.SENDTO = 0;
  switch (m_mac.SENDTO) {
    case 1: OnPort(); break;
    case 2: OnFile(); break;
    default: OnTest(); break;
  }
  CheckRadioButton(machdlg::kIdPort, machdlg::kIdTest,
                   m_mac.SENDTO == 1 ? machdlg::kIdPort : m_mac.SENDTO == 2 ? machdlg::kIdFile : machdlg::kIdTest);
  ComposeOutputName();
  LayOut();
  ApplySwitches();
  SelectDwellLevel(m_mac.DwellLevel, TRUE);
  SelectOrientation(m_mac.Orientation, TRUE);
  SelectReference(m_mac.PositionCalage, TRUE);
  ShowReferencePoint();
  ComputePlacement();
  const CString file(m_machineFile.c_str());
  m_withMenu = MacGetSectionInt(file, kMacAutomation, "WithMenu", 0);
  if (m_withMenu) {
    m_exec = MacGetSectionInt(file, kMacAutomation, "Exec", 0);
    m_menu = MacGetSectionString(file, kMacAutomation, "Menu", "External Launch").Utf8();
    if (!m_automationCreated) {
      m_automationCreated = 1;
      if (CWnd* box = GetDlgItem(machdlg::kIdAutomation)) box->SetWindowText(m_menu.substr(0, 63).c_str());
    }
    m_automationShown = 1;
    SetAutomationCheck(m_exec);
  } else {
    m_automationShown = 0;
  }
  ShowAutomationBox();
  SplitJob();
}

// The extent grid by the machine's layout; free placement shows it on every machine, since its
// fields are where the user types the position of the toolpaths. The sizes are never typed.
void CMachiningDlg::ShowExtentGrid() {
  const bool menu2D = m_mac.Menu2D != 0;
  const bool colours = m_colourListFilled != 0;
  const bool extent = !((menu2D && m_mac.Menu2DGlobal) || (menu2D && colours)) || m_reference == 6;
  for (int id : {288, 289, 1052, 1053, 286, 1054, 290, 291, 1055, 1313, 1314, 1315, 1309, 1310, 1311, 1312})
    ShowControl(id, extent, extent);
  for (int id : {1056, 287, 1057}) ShowControl(id, extent, false);
}

void CMachiningDlg::LayOut() {
  const bool menu2D = m_mac.Menu2D != 0;
  const bool colours = m_colourListFilled != 0;
  ShowExtentGrid();
  for (int id : {1271, 1277}) ShowControl(id, !(menu2D && colours), !(menu2D && colours));
  const bool slices = menu2D && colours;
  for (int id : {1268, 1283, 1286, 1289, 1292, 1295, 1298, 1301, 1320, 1321, 1322, 1323, 1263, 1264, 1265, 1266, 1260,
                 1261, 1246, 1176, 1200, 1201, 1216, 1304, 1305, 1306, 1307, 1308, 1178, 1316, 1317, 1318, 1319, 29711})
    ShowControl(id, slices, slices);
  ShowControl(1329, false, false);
  for (int id : {1072, 1073, 1068}) ShowControl(id, !menu2D, !menu2D);
  // Cylinder and circular axis.
  if (m_mac.TypeAxe == 2 && !menu2D) {
    const bool circular = m_mac.CylDir == 1;
    ShowControl(1082, circular, circular);
    ShowControl(1076, !circular, !circular);
  } else if (m_mac.VyqCylNb < 1 || !menu2D) {
    ShowControl(1076, false, false);
    ShowControl(1082, false, false);
  } else {
    ShowControl(1076, true, true);
    ShowControl(1082, false, false);
  }
  // Vinyl, specifications, automatic panel.
  if (m_mac.TyDri == 2) {
    ShowControl(1077, true, true);
    ShowControl(1083, false, false);
  } else if (m_mac.TyDri == 6) {
    ShowControl(1083, true, true);
    ShowControl(1077, false, false);
    EnableControl(1072, false);
    EnableControl(1075, false);
  } else if (m_mac.Panel.XyAutomatAxis < 0) {
    ShowControl(1077, false, false);
    ShowControl(1083, false, false);
  } else {
    ShowControl(1083, false, false);
    ShowControl(1077, true, true);
    if (CWnd* b = GetDlgItem(1077)) b->SetWindowText(LoadText(2059, "Panel").c_str());
  }
  for (int id : {1272, 1273, 1274, 1278, 1279, 1280, 1249, 1250}) ShowControl(id, false, false);
  if (colours) {
    for (int id : {1240, 1241, 1242, 1243, 1244}) ShowControl(id, false, false);
  } else {
    const bool dwell = menu2D && m_mac.Menu2DGlobal;
    for (int id : {1240, 1241, 1242, 1243}) ShowControl(id, dwell, dwell);
    ShowControl(1244, true, true);
  }
  if (menu2D) {
    ShowControl(1247, false, false);
    ShowControl(1245, m_mac.VyqWithTch != 0, m_mac.VyqWithTch != 0);
    ShowControl(1160, false, false);
    ShowControl(1349, true, true);
    // From now on Enter presses OK, also for a machine without the 2D layout chosen later.
    if (auto* ok = qobject_cast<QPushButton*>(GetDlgItemWidget(IDOK))) ok->setDefault(true);
    if (auto* run = qobject_cast<QPushButton*>(GetDlgItemWidget(machdlg::kIdRun))) run->setDefault(false);
  } else {
    for (int id : {1247, 1245, 1244}) ShowControl(id, true, true);
    ShowControl(1160, true, true);
    ShowControl(1349, false, false);
  }
  int& r = m_mac.PositionCalage;
  if (!(menu2D && colours)) {
    if (r >= 1 && r <= 3) r = 4;
    if (r >= 7 && r <= 9) r = 10;
  } else if (r != 4 && r != 5 && r != 10 && r != 11) {
    r = 4;
  }
}
