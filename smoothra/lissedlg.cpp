// The smoothing settings dialogs and their entries.
#include "lissedlg.h"

#include "ui/stringtable.h"

#include <QtWidgets/QSlider>

#include <new>

namespace {

constexpr const char* kModule = "SMOOTHRA";
constexpr const char* kTrackbarClass = "SmoothraTrackbar";  // a trackbar: a QSlider

QWidget* MakeTrackbar(QWidget* parent, const qv::ui::ControlSpec&) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setTickPosition(QSlider::TicksBelow);
  return slider;
}

const qv::ui::ControlSpec kShortControls[] = {
    {kIdcLengthMin, qv::ui::Ctl::Edit, "Length min."},
    {kIdcRadiusMin, qv::ui::Ctl::Edit, "Radius min."},
    {kIdcErrorMax, qv::ui::Ctl::Edit, "Cordal error"},
    {kIdcStepMax, qv::ui::Ctl::Edit, "Nb. step max."},
    {-1, qv::ui::Ctl::GroupBox, "Validation"},
    {kIdcValidation, qv::ui::Ctl::Custom, "strict", "Validation", "large", 0, kTrackbarClass},
    {IDOK, qv::ui::Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, qv::ui::Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kShortTemplate{130, "Tangential smoothing", kShortControls};

const qv::ui::ControlSpec kLongControls[] = {
    {kIdcLengthMin, qv::ui::Ctl::Edit, "Longueur minimum"},
    {kIdcRadiusMin, qv::ui::Ctl::Edit, "Rayon minimum"},
    {kIdcErrorMax, qv::ui::Ctl::Edit, "Erreur maximum"},
    {kIdcEpsilon, qv::ui::Ctl::Edit, "Epsilon"},
    {kIdcWindowPrecision, qv::ui::Ctl::Edit, "Precision fenetre (grande(3), moyenne(4), petite(5))"},
    {kIdcSplinePrecision, qv::ui::Ctl::Edit, "Precision de la spline"},
    {kIdcStepMax, qv::ui::Ctl::Edit, "Nombre d'etape maximum"},
    {kIdcSegmentLengthMax, qv::ui::Ctl::Edit, "Lmax (Segm.)"},
    {kIdcSegmentChordError, qv::ui::Ctl::Edit, "Erreur cordale (Segm.)"},
    {IDOK, qv::ui::Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, qv::ui::Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kLongTemplate{129, "Lissage tangent (2)", kLongControls};

// The module's unit table (the shipped unit texts: the module has no string table of its own).
struct UnitTableStartup {
  UnitTableStartup() {
    qv::ui::ModuleScope scope(kModule);
    LoadUnitTable();
  }
};
const UnitTableStartup g_unitTable;

// The slider's class is registered again before each dialog is built: the plug-in is loaded and
// freed around every call, and the registry of the platform layer outlives it, so an entry left
// by an earlier load may point into a mapping that is gone. The name is the module's own, so no
// other dialog ever reaches such an entry.
const qv::ui::DialogTemplate& ShortTemplate() {
  qv::ui::RegisterControlClass(kTrackbarClass, MakeTrackbar);
  return kShortTemplate;
}

bool WasSet(const LibLisseParam& p) { return p.lengthMin != 0.0 || p.radiusMin != 0.0; }

// The slider's position, exchanged like a number.
void DDX_Slider(CDataExchange* pDX, int id, int& value) {
  auto* slider = qobject_cast<QSlider*>(pDX->m_pDlgWnd->GetDlgItemWidget(id));
  if (!slider) return;
  if (pDX->m_bSaveAndValidate)
    value = slider->value();
  else
    slider->setValue(value);
}

// What every dialog entry does around its dialog: the module's texts and the host's unit for the
// call, the host's window as the parent, the record and the two values written only on OK.
template <class Dialog, class Make>
int32_t RunSettings(LisseWindow parent, double* segmentLengthMax, double* segmentChordError, LibLisseParam* param,
                    int32_t unit, Make make) {
  if (!param || !segmentLengthMax || !segmentChordError) return -1;
  try {
    qv::ui::ModuleScope scope(kModule);
    SetCurrentUnit(unit);
    CWnd host(static_cast<QWidget*>(parent));  // a temporary handle on the host's window
    Dialog dlg = make(host.GetWidget() ? &host : nullptr);
    const int result = dlg.DoModal();
    if (result == IDOK) dlg.Store(*param, *segmentLengthMax, *segmentChordError);
    host.Detach();
    return result == IDOK || result == IDCANCEL ? result : (result == -1 ? -1 : IDCANCEL);
  } catch (...) {
    return -1;
  }
}

}  // namespace

// ---- "Tangential smoothing" ----------------------------------------------------------------------

CLisseDlg::CLisseDlg(const LibLisseParam& p, CWnd* parent) : KxDialog(ShortTemplate(), parent) {
  const LibLisseParam shown = WasSet(p) ? p : LisseDefaultParam();
  m_lengthMin = shown.lengthMin * 0.001;
  m_radiusMin = shown.radiusMin * 0.001;
  m_errorMax = shown.errorMax * 0.001;
  m_stepMax = shown.stepMax;
  m_validation = shown.validation;
}

CLisseDlg::~CLisseDlg() = default;

BOOL CLisseDlg::OnInitDialog() {
  if (auto* slider = qobject_cast<QSlider*>(GetDlgItemWidget(kIdcValidation))) {
    slider->setSingleStep(15);
    slider->setRange(-5, 10);
    slider->setTickInterval(1);
  }
  KxDialog::OnInitDialog();
  return TRUE;
}

void CLisseDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Length(pDX, kIdcLengthMin, m_lengthMin);
  DDV_Length(pDX, m_lengthMin, 0.0, 1e308);
  DDX_Length(pDX, kIdcRadiusMin, m_radiusMin);
  DDV_Length(pDX, m_radiusMin, 0.0, 1e308);
  DDX_Length(pDX, kIdcErrorMax, m_errorMax);
  DDV_Length(pDX, m_errorMax, 0.0, 1e308);
  DDX_Text(pDX, kIdcStepMax, m_stepMax);
  DDV_MinMaxInt(pDX, m_stepMax, 1, 1000);
  DDX_Slider(pDX, kIdcValidation, m_validation);
}

void CLisseDlg::Store(LibLisseParam& p, double& segmentLengthMax, double& segmentChordError) const {
  p.lengthMin = m_lengthMin.GetValue() * 1000.0;
  p.radiusMin = m_radiusMin.GetValue() * 1000.0;
  p.errorMax = m_errorMax.GetValue() * 1000.0;
  p.epsilon = 1e-308;
  p.windowPrecision = 2147483647;
  p.splinePrecision = 0;
  p.stepMax = m_stepMax;
  p.validation = m_validation;
  segmentLengthMax = 0.0;
  segmentChordError = 0.0;
}

// ---- "Lissage tangent (2)" -----------------------------------------------------------------------

CLisseDlg2::CLisseDlg2(const LibLisseParam& p, double segmentLengthMax, double segmentChordError, CWnd* parent)
    : KxDialog(kLongTemplate, parent) {
  if (WasSet(p)) {
    m_param = p;
    m_segmentLengthMax = segmentLengthMax;
    m_segmentChordError = segmentChordError;
  }
  m_param.windowPrecision = 2147483647;  // whatever the record holds
}

CLisseDlg2::~CLisseDlg2() = default;

void CLisseDlg2::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  auto real = [pDX](int id, double& value) {
    DDX_Text(pDX, id, value);
    DDV_MinMaxDouble(pDX, value, 0.0, 1e308);
  };
  auto whole = [pDX](int id, int32_t& value, int lowest, int highest) {
    DDX_Text(pDX, id, value);
    DDV_MinMaxInt(pDX, value, lowest, highest);
  };
  real(kIdcLengthMin, m_param.lengthMin);
  real(kIdcRadiusMin, m_param.radiusMin);
  real(kIdcErrorMax, m_param.errorMax);
  real(kIdcEpsilon, m_param.epsilon);
  whole(kIdcWindowPrecision, m_param.windowPrecision, 0, 2147483647);
  whole(kIdcSplinePrecision, m_param.splinePrecision, 0, 214748364);
  whole(kIdcStepMax, m_param.stepMax, 1, 1000);
  real(kIdcSegmentLengthMax, m_segmentLengthMax);
  real(kIdcSegmentChordError, m_segmentChordError);
}

void CLisseDlg2::Store(LibLisseParam& p, double& segmentLengthMax, double& segmentChordError) const {
  const int32_t validation = p.validation;
  p = m_param;
  p.validation = validation;
  segmentLengthMax = m_segmentLengthMax;
  segmentChordError = m_segmentChordError;
}

// ---- Entries -------------------------------------------------------------------------------------

int32_t LisseSettingsDialog(LisseWindow parent, double* segmentLengthMax, double* segmentChordError,
                            LibLisseParam* param, int32_t unit) {
  return RunSettings<CLisseDlg>(parent, segmentLengthMax, segmentChordError, param, unit,
                                [&](CWnd* w) { return CLisseDlg(*param, w); });
}

int32_t LisseSettingsDialog2(LisseWindow parent, double* segmentLengthMax, double* segmentChordError,
                             LibLisseParam* param, int32_t unit) {
  return RunSettings<CLisseDlg2>(parent, segmentLengthMax, segmentChordError, param, unit, [&](CWnd* w) {
    return CLisseDlg2(*param, *segmentLengthMax, *segmentChordError, w);
  });
}
