/*
 * Edits an engraving tool through a working copy, m_copy, from which three self-painted controls
 * draw. SetTool comes first; OnInitDialog then fills the field members from the copy and gives the
 * controls their owner. Radio buttons, section and footprint clicks and an accepted diameter
 * change the copy at once, while the heights and the base wait for OnOK, which assigns the copy to
 * the target. Text is read through ReadBack, so a refused entry leaves the members as they were.
 * m_painted is false while the code writes the fields, which keeps OnCommand from acting on its
 * own changes.
 */
#include "photra/dialogs/toolparamdlg.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>
#include <algorithm>

#include "kxfocuswatch.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using ToolParamDlgT = CToolParamDlg;

// These names tie the Custom entries of the template to the factories in
// RegisterToolParamControls, so both must use the same constants.
constexpr const char kToolProfileClass[] = "PhotraToolProfile";
constexpr const char kToolFootprintClass[] = "PhotraToolFootprint";
constexpr const char kToolSectionsClass[] = "PhotraToolSections";
constexpr const char kToolProfile[] = "Profile";
constexpr const char kToolSection[] = "Section of tool";
constexpr const char kToolAction[] = "Action on surface";
constexpr const char kToolMachining[] = "Machining mode";
constexpr const char kToolBorder[] = "Fontrier of machining";

const qv::ui::ControlSpec kToolControls[] = {
    {1222, Ctl::GroupBox, kToolProfile},
    {ToolParamDlgT::IDC_PROFILE_PICTURE, Ctl::Custom, nullptr, kToolProfile, nullptr, qv::ui::kNoLabel, kToolProfileClass,
     "The tool's profile"},
    {ToolParamDlgT::IDC_ROUNDED, Ctl::Radio, "Rounded", kToolProfile, nullptr, qv::ui::kGroup},
    {ToolParamDlgT::IDC_CONICAL, Ctl::Radio, "Conical", kToolProfile},
    {ToolParamDlgT::IDC_DIAMETER, Ctl::Edit, "Diameter (Pts)", kToolProfile, nullptr, qv::ui::kGroup, nullptr, "3 to 64 cells"},
    {ToolParamDlgT::IDC_DIAMETER_METRES, Ctl::Edit, "Diameter (m)", kToolProfile, nullptr, qv::ui::kReadOnly, nullptr,
     "The diameter on the relief"},
    {ToolParamDlgT::IDC_BASE, Ctl::Edit, "Base (Pts)", kToolProfile, nullptr, 0, nullptr,
     "Flat top of a conical tool, 3 to 64 cells"},
    {ToolParamDlgT::IDC_BASE_METRES, Ctl::Edit, "Base  (m)", kToolProfile, nullptr, qv::ui::kReadOnly, nullptr,
     "The base on the relief"},
    {ToolParamDlgT::IDC_HEIGHT, Ctl::Edit, "Height", kToolProfile, nullptr, 0, nullptr, "0 to 1"},
    {ToolParamDlgT::IDC_TOOL_HEIGHT, Ctl::Edit, "Height of tool", kToolProfile, nullptr, 0, nullptr, "0 to 1"},
    {1234, Ctl::GroupBox, kToolSection},
    {ToolParamDlgT::IDC_FOOTPRINT, Ctl::Custom, nullptr, kToolSection, nullptr, qv::ui::kNoLabel, kToolFootprintClass,
     "The footprint, one square a cell: a click sets or clears a cell"},
    {1243, Ctl::Static, "Choice of section", kToolSection},
    {ToolParamDlgT::IDC_SECTIONS, Ctl::Custom, nullptr, kToolSection, nullptr, qv::ui::kNoLabel, kToolSectionsClass,
     "Disc, square, diamond, cross or free: a click chooses"},
    {1259, Ctl::GroupBox, kToolAction},
    {ToolParamDlgT::IDC_MEAN, Ctl::Radio, "Mean height", kToolAction, nullptr, qv::ui::kGroup},
    {ToolParamDlgT::IDC_LOWEST, Ctl::Radio, "Lowest height", kToolAction},
    {1236, Ctl::GroupBox, kToolMachining},
    {ToolParamDlgT::IDC_CARVE, Ctl::Radio, "Carve", kToolMachining, nullptr, qv::ui::kGroup},
    {ToolParamDlgT::IDC_ADD, Ctl::Radio, "Add", kToolMachining},
    {1247, Ctl::GroupBox, kToolBorder},
    {ToolParamDlgT::IDC_NOTHING, Ctl::Radio, "Nothing", kToolBorder, nullptr, qv::ui::kGroup},
    {ToolParamDlgT::IDC_SOFTEN, Ctl::Radio, "Soften", kToolBorder},
    {ToolParamDlgT::IDC_SHARPEN, Ctl::Radio, "Sharpen", kToolBorder},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault | qv::ui::kGroup, nullptr, "Give the tool these values"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Keep the tool as it was"},
};
const qv::ui::DialogTemplate kToolTemplate{ToolParamDlgT::IDD, "Tool parametring", kToolControls};

enum class ToolParamPart { kProfile, kFootprint, kSections };

// Paints from the dialog's working copy and hands presses back.
class ToolParamControl : public QWidget {
 public:
  // The sizes are fixed per part; the drawing and hit tests scale from width() and height().
  ToolParamControl(QWidget* parent, ToolParamPart kind) : QWidget(parent), m_kind(kind) {
    if (kind == ToolParamPart::kProfile) setFixedSize(120, 60);
    if (kind == ToolParamPart::kFootprint) setFixedSize(192, 192);
    if (kind == ToolParamPart::kSections) setFixedSize(150, 30);
  }
  // Null until OnInitDialog sets it after the controls exist; paints and presses before that do
  // nothing. The control does not own the dialog.
  ToolParamDlgT* owner = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!owner) return;
    QPainter p(this);
    const CEngravingTool& tool = owner->GetWorkingCopy();
    if (m_kind == ToolParamPart::kProfile) {
      p.fillRect(rect(), Qt::white);
      p.setPen(QPen(Qt::black, 2));
      const int w = width(), h = height();
      QPainterPath path;
      path.moveTo(4, 8);
      if (tool.GetProfileKind() == 1) {
        path.lineTo(10, 8);
        // The ellipse is centred on y = 8 and only its lower half is drawn: in a 120 by 60 control
        // it runs from x = 10 down to y = 52 and up to x = 110.
        path.arcTo(QRectF(10, 8 - (h - 16), w - 20, 2 * (h - 16)), 180, 180);
        path.lineTo(w - 4, 8);
      } else {
        // The conical picture is a fixed sketch: its flat part is always 24 pixels wide, whatever
        // base or diameter is entered.
        path.lineTo(10, 8);
        path.lineTo(w / 2 - 12, h - 8);
        path.lineTo(w / 2 + 12, h - 8);
        path.lineTo(w - 10, 8);
        path.lineTo(w - 4, 8);
      }
      p.drawPath(path);
    } else if (m_kind == ToolParamPart::kFootprint) {
      p.fillRect(rect(), Qt::white);
      const Bmp1& f = tool.GetFootprint();
      const int d = tool.GetDiameter(), w = width(), h = height();
      // Limited by the bitmap as well as the diameter, so no pixel outside the footprint is read.
      // At diameter 64 a cell is 3 pixels wide, of which 2 are filled and 1 stays as the gap.
      for (int j = 0; j < d && j < f.GetHeight(); ++j)
        for (int i = 0; i < d && i < f.GetWidth(); ++i)
          if (f.GetPixel(i, j) > 0)
            p.fillRect(QRect(QPoint(w * i / d, h * j / d), QPoint((i + 1) * w / d - 2, (j + 1) * h / d - 2)), Qt::black);
      p.setPen(QPen(Qt::black, 1));
      p.drawRect(rect().adjusted(0, 0, -1, -1));
    } else {
      p.fillRect(rect(), Qt::white);
      const int w = width(), h = height(), cell = w / 5;
      p.setPen(Qt::NoPen);
      // The order of the shapes is the section number that ClickSection passes to BuildFootprint.
      // Each cell is 30 pixels wide and its shape 18.
      for (int s = 0; s < 5; ++s) {
        const QRect box(s * cell + 6, 6, cell - 12, h - 12);
        p.setBrush(Qt::black);
        switch (s) {
          case 0: p.drawEllipse(box); break;
          case 1: p.drawRect(box); break;
          case 2: {
            const QPoint c = box.center();
            const QPoint diamond[4] = {{box.left(), c.y()}, {c.x(), box.top()}, {box.right(), c.y()}, {c.x(), box.bottom()}};
            p.drawPolygon(diamond, 4);
            break;
          }
          case 3:
            p.fillRect(QRect(box.left(), box.center().y() - 2, box.width(), 4), Qt::black);
            p.fillRect(QRect(box.center().x() - 2, box.top(), 4, box.height()), Qt::black);
            break;
          default:
            p.setPen(QPen(Qt::red, 2));
            p.drawText(box, Qt::AlignCenter, QString::fromUtf8("?"));
            p.setPen(Qt::NoPen);
            break;
        }
      }
      // A red frame marks the copy's current section: for section 2 it spans x 61 to 88 of the 150
      // pixels.
      const int s = tool.GetSection();
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(Qt::red, 1));
      p.drawRect(QRect(QPoint(w * s / 5 + 1, 1), QPoint((s + 1) * w / 5 - 2, h - 2)));
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (!owner) return;
    const QPoint at = event->position().toPoint();
    // Presses on the profile picture fall through both tests and have no effect.
    if (m_kind == ToolParamPart::kFootprint) owner->ClickFootprint(at.x(), at.y(), width(), height());
    if (m_kind == ToolParamPart::kSections) owner->ClickSection(at.x(), width());
  }

 private:
  ToolParamPart m_kind;
};

// Each class is registered only if its name is still free, so the function can run repeatedly:
// once during static initialisation and again from every constructor.
void RegisterToolParamControls() {
  if (!qv::ui::IsControlClassRegistered(kToolProfileClass))
    qv::ui::RegisterControlClass(kToolProfileClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      return new ToolParamControl(parent, ToolParamPart::kProfile);
    });
  if (!qv::ui::IsControlClassRegistered(kToolFootprintClass))
    qv::ui::RegisterControlClass(kToolFootprintClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      return new ToolParamControl(parent, ToolParamPart::kFootprint);
    });
  if (!qv::ui::IsControlClassRegistered(kToolSectionsClass))
    qv::ui::RegisterControlClass(kToolSectionsClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      return new ToolParamControl(parent, ToolParamPart::kSections);
    });
}
// The comma expression exists for its side effect: the call runs when this constant is
// initialised, and the value is just true.
const bool kToolParamControlsRegistered = (RegisterToolParamControls(), true);

}  // namespace

CToolParamDlg::CToolParamDlg(CWnd* parent) : KxDialog(kToolTemplate, parent) { RegisterToolParamControls(); }

// With a null tool the dialog edits its own copy and OnOK has no target to write to. Otherwise the
// tool must still exist when OK is pressed.
void CToolParamDlg::SetTool(CEngravingTool* tool, float cellWidth) {
  m_copy.SetCellSize(cellWidth);
  m_target = tool;
  if (tool) m_copy.Assign(*tool);
}

void CToolParamDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_DIAMETER, m_diameter);
  DDV_MinMaxInt(pDX, m_diameter, 3, 64);
  DDX_Text(pDX, IDC_BASE, m_base);
  DDV_MinMaxInt(pDX, m_base, 3, 64);
  // DDX_Radio transfers a zero-based position within the group that starts at the named button. It
  // is not the tool's own code: Rounded is position 0 but profile kind 1.
  DDX_Radio(pDX, IDC_ROUNDED, m_profileChoice);
  DDX_Radio(pDX, IDC_CARVE, m_machiningChoice);
  DDX_Radio(pDX, IDC_NOTHING, m_borderChoice);
  DDX_Radio(pDX, IDC_MEAN, m_actionChoice);
  DDX_Text(pDX, IDC_HEIGHT, m_height);
  DDV_MinMaxFloat(pDX, m_height, 0.0f, 1.0f);
  DDX_Text(pDX, IDC_TOOL_HEIGHT, m_toolHeight);
  DDV_MinMaxFloat(pDX, m_toolHeight, 0.0f, 1.0f);
  DDX_Text(pDX, IDC_DIAMETER_METRES, m_diameterMetres);
  DDX_Text(pDX, IDC_BASE_METRES, m_baseMetres);
}

// UpdateData(TRUE) fills the members one by one and can stop halfway. With a valid diameter of 20
// and a base of 99, both would already be stored when the base is refused, so all ten values are
// put back and the caller gets false.
bool CToolParamDlg::ReadBack() {
  const int diameter = m_diameter, base = m_base, profile = m_profileChoice, machining = m_machiningChoice;
  const int border = m_borderChoice, action = m_actionChoice;
  const float height = m_height, toolHeight = m_toolHeight, dm = m_diameterMetres, bm = m_baseMetres;
  if (UpdateData(TRUE)) return true;
  m_diameter = diameter, m_base = base, m_profileChoice = profile, m_machiningChoice = machining;
  m_borderChoice = border, m_actionChoice = action;
  m_height = height, m_toolHeight = toolHeight, m_diameterMetres = dm, m_baseMetres = bm;
  return false;
}

void CToolParamDlg::Repaint() {
  for (int id : {IDC_PROFILE_PICTURE, IDC_FOOTPRINT, IDC_SECTIONS})
    if (QWidget* w = GetDlgItemWidget(id)) w->update();
}

void CToolParamDlg::ShowProfile() {
  const bool rounded = m_copy.GetProfileKind() == 1;
  if (auto* base = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_BASE))) base->setReadOnly(rounded);
  // Kept in step with the copy so that a later UpdateData(FALSE) does not move the radio button
  // back.
  m_profileChoice = rounded ? 0 : 1;
  Repaint();
}

void CToolParamDlg::UpdateMetres() {
  // The typed text is read first, since the UpdateData(FALSE) below rewrites all the fields from
  // the members. If a field is refused, the metres keep their old values.
  if (!ReadBack()) return;
  m_diameterMetres = m_copy.GetCellSize() * static_cast<float>(m_diameter);
  m_baseMetres = m_copy.GetCellSize() * static_cast<float>(m_base);
  // Writing the fields can raise EN_CHANGE for the diameter. The flag is restored rather than set
  // to true, so a caller that had lowered it keeps it lowered.
  const bool painted = m_painted;
  m_painted = false;
  UpdateData(FALSE);
  m_painted = painted;
}

BOOL CToolParamDlg::OnInitDialog() {
  m_painted = false;
  // The members are set before the base class runs, because its OnInitDialog transfers them to the
  // controls.
  m_height = m_copy.GetHeight();
  m_toolHeight = m_copy.GetToolHeight();
  // A diameter of 80 is shown as 64 and, as it then differs from the copy, is stored as 64 on OK.
  m_diameter = std::clamp(m_copy.GetDiameter(), 3, 64);
  // The tool's base may lie outside the field's range (0 for a new tool): shown within it.
  m_base = std::clamp(m_copy.GetBase(), 3, 64);
  m_machiningChoice = m_copy.GetMachiningMode() != 0 ? 1 : 0;
  // Any treatment other than 0 or 1 is shown as Sharpen.
  m_borderChoice = m_copy.GetBorderTreatment() == 0 ? 0 : m_copy.GetBorderTreatment() == 1 ? 1 : 2;
  // The position is the reverse of the tool's value: Mean height is the first button but stands
  // for 1.
  m_actionChoice = m_copy.GetActionOnSurface() != 0 ? 0 : 1;
  m_profileChoice = m_copy.GetProfileKind() == 1 ? 0 : 1;
  KxDialog::OnInitDialog();
  for (int id : {IDC_PROFILE_PICTURE, IDC_FOOTPRINT, IDC_SECTIONS})
    if (auto* control = dynamic_cast<ToolParamControl*>(GetDlgItemWidget(id))) control->owner = this;
  ShowProfile();
  UpdateData(FALSE);
  for (int id : {IDC_HEIGHT, IDC_TOOL_HEIGHT, IDC_DIAMETER, IDC_BASE})
    if (QWidget* edit = GetDlgItemWidget(id)) new KxFocusOutWatch(edit, [this, id] {
        // Focus also leaves a field while the window closes or is hidden; nothing is read then.
        if (!GetDialog() || !GetDialog()->isVisible()) return;
        if (id == IDC_HEIGHT || id == IDC_TOOL_HEIGHT) {
          ReadBack();
        } else if (id == IDC_DIAMETER) {
          // Comparing with the copy keeps a visit that changed nothing from calling SetDiameter
          // again.
          if (ReadBack() && m_diameter != m_copy.GetDiameter()) m_copy.SetDiameter(m_diameter);
          UpdateMetres();
          Repaint();
        } else {
          UpdateMetres();
        }
      });
  // From here on, diameter changes are treated as the user's typing.
  m_painted = true;
  return TRUE;
}

void CToolParamDlg::ClickSection(int x, int w) {
  if (w <= 0 || x < 0 || x >= w) return;
  // The bounds check keeps the result within 0 to 4: x = 70 in a width of 150 gives 350 / 150 = 2,
  // the diamond.
  m_copy.BuildFootprint(x * 5 / w);
  Repaint();
}

void CToolParamDlg::ClickFootprint(int x, int y, int w, int h) {
  const int d = m_copy.GetDiameter();
  if (w <= 0 || h <= 0 || x < 0 || y < 0 || x >= w || y >= h || d <= 0) return;
  // With diameter 10 in a 192-pixel control, x = 100 gives 1000 / 192 = 5. As x is below w, the
  // cell index stays below d.
  const int i = x * d / w, j = y * d / h;
  Bmp1& footprint = m_copy.GetFootprint();
  // GetFootprint returns a reference, so the toggle changes the working copy directly.
  footprint.SetPixel(i, j, footprint.GetPixel(i, j) > 0 ? 0 : 1);
  Repaint();
}

BOOL CToolParamDlg::OnCommand(UINT id, UINT code) {
  if (code == EN_CHANGE && id == static_cast<UINT>(IDC_DIAMETER)) {
    if (m_painted) {
      // Lowered during the handling so that a change raised from inside cannot enter this branch
      // again.
      m_painted = false;
      // Half-typed numbers are simply refused: for 20, the 2 is below the minimum of 3 and only
      // the full number reaches the copy. An invalid value in another field holds the diameter
      // back too.
      if (ReadBack() && m_diameter != m_copy.GetDiameter()) {
        m_copy.SetDiameter(m_diameter);
        m_diameterMetres = m_copy.GetCellSize() * static_cast<float>(m_diameter);
        if (GetDlgItem(IDC_DIAMETER_METRES)) {
          // Only the metres field is rewritten; a full UpdateData(FALSE) would also replace the
          // text the user is typing in the diameter field.
          CDataExchange dx(this, FALSE);
          DDX_Text(&dx, IDC_DIAMETER_METRES, m_diameterMetres);
        }
        Repaint();
      }
      m_painted = true;
    }
    return TRUE;
  }
  if (code != BN_CLICKED) return KxDialog::OnCommand(id, code);
  // Choices go straight into the copy, which is why OnOK has only the numeric fields left to
  // transfer.
  switch (static_cast<int>(id)) {
    case IDC_ROUNDED: m_copy.SetProfileKind(1); ShowProfile(); return TRUE;
    case IDC_CONICAL: m_copy.SetProfileKind(0); ShowProfile(); return TRUE;
    case IDC_CARVE: m_copy.SetMachiningMode(0); return TRUE;
    case IDC_ADD: m_copy.SetMachiningMode(1); return TRUE;
    case IDC_NOTHING: m_copy.SetBorderTreatment(0); return TRUE;
    case IDC_SOFTEN: m_copy.SetBorderTreatment(1); return TRUE;
    case IDC_SHARPEN: m_copy.SetBorderTreatment(2); return TRUE;
    case IDC_MEAN: m_copy.SetActionOnSurface(1); return TRUE;
    case IDC_LOWEST: m_copy.SetActionOnSurface(0); return TRUE;
    default: return KxDialog::OnCommand(id, code);
  }
}

void CToolParamDlg::OnOK() {
  // A refused field keeps the dialog open and the target unchanged.
  if (!ReadBack()) return;
  m_copy.SetHeight(m_height);
  m_copy.SetToolHeight(m_toolHeight);
  m_copy.SetBase(m_base);
  if (m_diameter != m_copy.GetDiameter()) m_copy.SetDiameter(m_diameter);
  if (m_target) {
    // The target keeps its own cell size: it is saved before Assign and put back afterwards, ahead
    // of BuildProfile.
    const float cell = m_target->GetCellSize();
    m_target->Assign(m_copy);
    m_target->SetCellSize(cell);
    m_target->BuildProfile();
  }
  EndDialog(IDOK);
}
