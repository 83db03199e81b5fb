// The snap palette.
#include "shell/snappalette.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QToolButton>

#include "document/docservices.h"
#include "document/draftadoc.h"
#include "kxresources.h"
#include "objects/grille.h"
#include "objects/travail.h"
#include "shell/commandicons.h"
#include "shell/commandids.h"
#include "shell/undostack.h"

namespace {

struct SnapButton {
  int mode;
  UINT bitmap;
  const char* name;  // string 307 + order
};

constexpr SnapButton kButtons[12] = {
    {7, 255, "None"},
    {0, 251, "Grid and guide"},
    {10, 244, "Marker"},
    {1, 846, "Control point"},
    {2, 843, "Along the contour"},
    {3, 847, "Tangent to contour"},
    {4, 845, "Orthogonal to contour"},
    {5, 249, "Gravity center of contour"},
    {6, 250, "Center element"},
    {11, 844, "Intersection"},
    {8, 252, "Last point (on one axis)"},
    {9, 253, "Base point (on one axis)"},
};

constexpr UINT kEditGridLabel = ID_GRID;
constexpr const char kButtonClass[] = "SnapModeButton";

// Virtual-key codes the palette reacts to.
constexpr UINT kVkReturn = 13, kVkEscape = 27, kVkF3 = 114;
constexpr UINT kVkD = 68, kVkF = 70, kVkG = 71;
constexpr UINT kVkNumpad4 = 100, kVkNumpad6 = 102, kVkNumpad7 = 103;

QWidget* MakeModeButton(QWidget* parent, const qv::ui::ControlSpec&) {
  auto* b = new QToolButton(parent);
  b->setCheckable(true);
  b->setAutoRaise(false);
  b->setFocusPolicy(Qt::StrongFocus);
  return b;
}

void RegisterButtonClass() {
  if (!qv::ui::IsControlClassRegistered(kButtonClass)) qv::ui::RegisterControlClass(kButtonClass, MakeModeButton);
}

constexpr qv::ui::ControlSpec kControls[] = {
    {CSnapPalette::kNameLine, qv::ui::Ctl::Static, ""},
    {211, qv::ui::Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kButtonClass},
    {212, qv::ui::Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kButtonClass},
    {213, qv::ui::Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kButtonClass},
    {214, qv::ui::Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kButtonClass},
    {215, qv::ui::Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kButtonClass},
    {216, qv::ui::Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kButtonClass},
    {217, qv::ui::Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kButtonClass},
    {218, qv::ui::Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kButtonClass},
    {219, qv::ui::Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kButtonClass},
    {220, qv::ui::Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kButtonClass},
    {221, qv::ui::Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kButtonClass},
    {222, qv::ui::Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kButtonClass},
    {CSnapPalette::kEnableGrid, qv::ui::Ctl::Check, "Enable grid"},
    {CSnapPalette::kViewGrid, qv::ui::Ctl::Check, "View grid"},
};
const qv::ui::DialogTemplate kTemplate{CSnapPalette::kTemplateId, "Snap up", kControls};

// The virtual-key code of a key event (0 for keys the palette does not name).
UINT VirtualKey(const QKeyEvent* e) {
  const bool keypad = e->modifiers() & Qt::KeypadModifier;
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kVkReturn;
    case Qt::Key_Escape: return kVkEscape;
    case Qt::Key_F3: return kVkF3;
    case Qt::Key_4: return keypad ? kVkNumpad4 : '4';
    case Qt::Key_6: return keypad ? kVkNumpad6 : '6';
    case Qt::Key_7: return keypad ? kVkNumpad7 : '7';
    default:
      if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) return static_cast<UINT>(e->key());
      if (e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9) return static_cast<UINT>(e->key());
      return 0;
  }
}

}  // namespace

int SnapButtonToMode(int button) { return button >= 0 && button < 12 ? kButtons[button].mode : -1; }

int SnapModeToButton(int mode) {
  for (int i = 0; i < 12; ++i)
    if (kButtons[i].mode == mode) return i;
  return -1;
}

bool RecordGridFlags(CDraftaDoc* document, int active, int visible) {
  CTravail* plate = document ? document->GetTravail() : nullptr;
  CGrille* grid = plate ? plate->GetGrid() : nullptr;
  CUndoStack* undo = document ? document->GetUndoStack() : nullptr;
  if (!grid || !undo) return false;
  auto* copy = static_cast<CGrille*>(grid->Clone());
  copy->SetActive(active);
  copy->SetVisible(visible);
  undo->BeginStep(kEditGridLabel);
  undo->AddReplace(plate, grid, copy);
  undo->EndStep();
  return true;
}

bool SwitchGrid(CDraftaDoc* document) {
  CTravail* plate = document ? document->GetTravail() : nullptr;
  CGrille* grid = plate ? plate->GetGrid() : nullptr;
  if (!grid) return false;
  const int on = grid->IsActive() && grid->IsVisible() ? 0 : 1;
  return RecordGridFlags(document, on, on);
}

// Keys of the palette's window and its controls, and double clicks on the mode buttons.
class SnapPaletteFilter : public QObject {
 public:
  explicit SnapPaletteFilter(CSnapPalette* palette) : m_palette(palette) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* e = static_cast<QKeyEvent*>(event);
      const bool ctrl = e->modifiers() & Qt::ControlModifier;
      const bool shift = e->modifiers() & Qt::ShiftModifier;
      return m_palette->OnKeyDown(VirtualKey(e), ctrl, shift);
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
      for (int i = 0; i < 12; ++i) {
        if (watched == m_palette->GetDlgItemWidget(CSnapPalette::kFirstButton + i)) {
          m_palette->Select(i);
          m_palette->OnOK();
          return true;
        }
      }
    }
    return false;
  }

 private:
  CSnapPalette* m_palette;
};

CSnapPalette::CSnapPalette(CDraftaDoc* document) : CModelessPalette(kTemplate, kPlacementSection) {
  RegisterButtonClass();
  m_link.Bind(document ? document : ActiveDraftaDocument());
}

CSnapPalette::~CSnapPalette() = default;

BOOL CSnapPalette::OnInitDialog() {
  QWidget* window = GetWidget();
  // Twelve buttons in two rows of six, the name line above them, the check boxes below.
  delete window->layout();
  auto* grid = new QGridLayout(window);
  grid->setSpacing(2);
  grid->addWidget(GetDlgItemWidget(kNameLine), 0, 0, 1, 6);
  for (int i = 0; i < 12; ++i) {
    auto* b = static_cast<QToolButton*>(GetDlgItemWidget(kFirstButton + i));
    const CString name = DocString(307 + i, kButtons[i].name);
    const QImage picture = KxFindBitmapResource(kButtons[i].bitmap);
    if (!picture.isNull()) {
      b->setIcon(QPixmap::fromImage(CvtSysColor(picture)));
      b->setIconSize(picture.size());
    } else {
      b->setIcon(qv::ui::NamedIcon(SnapModeIconName(i)));
      b->setIconSize(QSize(22, 22));
    }
    b->setToolTip(QString::fromUtf8(name.Utf8().c_str()));
    b->setMinimumSize(38, 30);
    grid->addWidget(b, 1 + i / 6, i % 6);
  }
  grid->addWidget(GetDlgItemWidget(kEnableGrid), 3, 0, 1, 3);
  grid->addWidget(GetDlgItemWidget(kViewGrid), 3, 3, 1, 3);

  m_filter = std::make_unique<SnapPaletteFilter>(this);
  window->installEventFilter(m_filter.get());
  for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(m_filter.get());

  KxDialog::OnInitDialog();
  RestoreWindowPlacement(window, kPlacementSection);
  Refresh();
  Select(m_nSelected);
  return TRUE;
}

void CSnapPalette::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Check(pDX, kEnableGrid, m_bGridEnabled);
  DDX_Check(pDX, kViewGrid, m_bGridVisible);
}

void CSnapPalette::Refresh() {
  CDraftaDoc* doc = m_link.Get();
  CTravail* plate = doc ? doc->GetTravail() : nullptr;
  if (CGrille* grid = plate ? plate->GetGrid() : nullptr) {
    m_bGridEnabled = grid->IsActive() ? 1 : 0;
    m_bGridVisible = grid->IsVisible() ? 1 : 0;
  }
  if (doc) m_nSelected = SnapModeToButton(doc->GetSnapMode());
  if (GetWidget()) {
    UpdateData(FALSE);
    CheckButtonOfMode();
    ShowName();
  }
}

void CSnapPalette::Select(int button) {
  if (button < 0 || button >= 12) return;
  m_nSelected = button;
  if (CDraftaDoc* doc = m_link.Get()) doc->SetSnapMode(SnapButtonToMode(button));
  CheckButtonOfMode();
  ShowName();
}

void CSnapPalette::Next() { Select(m_nSelected >= 11 || m_nSelected < 0 ? 0 : m_nSelected + 1); }

void CSnapPalette::Previous() { Select(m_nSelected <= 0 || m_nSelected > 11 ? 11 : m_nSelected - 1); }

void CSnapPalette::CheckButtonOfMode() {
  if (!GetWidget()) return;
  CDraftaDoc* doc = m_link.Bound();
  const int checked = doc ? SnapModeToButton(doc->GetSnapMode()) : m_nSelected;
  for (int i = 0; i < 12; ++i)
    if (auto* b = qobject_cast<QToolButton*>(GetDlgItemWidget(kFirstButton + i))) b->setChecked(i == checked);
}

void CSnapPalette::ShowName() {
  if (!GetWidget()) return;
  const bool known = m_nSelected >= 0 && m_nSelected < 12;
  SetDlgItemText(kNameLine, known ? DocString(307 + m_nSelected, kButtons[m_nSelected].name) : "");
}

BOOL CSnapPalette::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return FALSE;
  if (id >= static_cast<UINT>(kFirstButton) && id < static_cast<UINT>(kFirstButton + 12)) {
    Select(static_cast<int>(id) - kFirstButton);
    return TRUE;
  }
  if (id == static_cast<UINT>(kEnableGrid) || id == static_cast<UINT>(kViewGrid)) {
    UpdateData(TRUE);
    RecordGridFlags(m_link.Get(), m_bGridEnabled, m_bGridVisible);
    return TRUE;
  }
  return FALSE;
}

bool CSnapPalette::OnKeyDown(UINT key, bool ctrl, bool shift) {
  if (ctrl) {
    // The keys the palette acts on go no further: the key is seen by each window up the parent
    // chain that does not use it, and the palette must act once.
    if (key == kVkD || key == kVkNumpad4) {
      Previous();
    } else if (key == kVkF || key == kVkNumpad6) {
      Next();
    } else if (key == kVkG || key == kVkNumpad7) {
      SwitchGrid(m_link.Get());
      Refresh();
    } else {
      return false;
    }
    return true;
  }
  if (shift) return false;
  if (key == kVkReturn || key == kVkEscape || key == kVkF3) Close();
  return true;
}

// The class library's OK action of a modeless dialog: the window is hidden, not destroyed.
void CSnapPalette::OnOK() { EndDialog(IDOK); }

void CSnapPalette::BeforeDestroy() { m_filter.reset(); }

void ToggleSnapPalette(CSnapPalette*& slot, CDraftaDoc* document) {
  if (!slot) {
    auto* palette = new CSnapPalette(document);
    slot = palette;
    palette->KeepIn([&slot, palette] {
      if (slot == palette) slot = nullptr;
    });
    if (!palette->Create(nullptr)) delete palette;
    return;
  }
  QWidget* window = slot->GetWidget();
  if (window && window->isVisible()) {
    window->hide();
  } else if (window) {
    window->show();
    slot->Refresh();
  }
}
