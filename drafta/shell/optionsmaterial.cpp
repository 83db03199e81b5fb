// The simplified and full material pages of the options sheet.
#include "shell/optionsmaterial.h"

#include <cmath>
#include <utility>

#include "objects/support.h"
#include "shell/optionsfields.h"
#include "ui/controls.h"
#include "win/profile.h"

namespace {

using qv::ui::Ctl;

// The entry with id -1 is a picture that no code here addresses. The height and width fields carry
// no label of their own.
const qv::ui::ControlSpec kMaterialControls[] = {
    {IDC_MAT_AUTO_MARGINS, Ctl::Check, "Margins auto-correction :"},
    {-1, Ctl::Picture, nullptr},  // picture 861: the width and height of the material
    {IDC_MAT_HEIGHT, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {IDC_MAT_WIDTH, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {IDC_MAT_BOTTOM, Ctl::Edit, "Bottom :"},
    {IDC_MAT_RIGHT, Ctl::Edit, "Right :"},
    {IDC_MAT_LEFT, Ctl::Edit, "Left :"},
    {IDC_MAT_TOP, Ctl::Edit, "Top :"},
    {IDC_MAT_SAME_MARGINS, Ctl::Check, "Same margins (determined by the left one) :"},
    {IDC_MAT_THICKNESS, Ctl::Edit, "Thickness:"},
};
const qv::ui::DialogTemplate kMaterialTemplate{301, "Material", kMaterialControls};

const qv::ui::ControlSpec kMaterialFullControls[] = {
    {IDC_MATF_WIDTH, Ctl::Edit, "&Width :"},
    {IDC_MATF_HEIGHT, Ctl::Edit, "&Height :"},
    {IDC_MATF_DEPTH, Ctl::Edit, "&Depth :"},
    {IDC_MATF_RIGHT, Ctl::Edit, "&Right border :"},
    {IDC_MATF_LEFT, Ctl::Edit, "&Left border :"},
    {IDC_MATF_BOTTOM, Ctl::Edit, "&Bottom border :"},
    {IDC_MATF_TOP, Ctl::Edit, "&Top border :"},
    {IDC_MATF_DEPTH_TOP, Ctl::Edit, "Top border :"},
    {IDC_MATF_DEPTH_BOTTOM, Ctl::Edit, "Bottom border :"},
    {IDC_MATF_ZERO_X, Ctl::Edit, "Zero point &X :"},
    {IDC_MATF_ZERO_Y, Ctl::Edit, "Zero point &Y :"},
    {IDC_MATF_ZERO_Z, Ctl::Edit, "Zero point &Z :"},
};
const qv::ui::DialogTemplate kMaterialFullTemplate{300, "Material", kMaterialFullControls};

// An absolute tolerance, not one relative to the size: 10 and 10.0000005 count as equal, 10 and
// 10.00001 do not.
constexpr double kSame = 1e-6;

bool Near(double a, double b) { return std::fabs(a - b) < kSame; }

}  // namespace

// Shared by the full page and the material dialog, which use the same control ids. The direction
// of pDX decides whether the fields are read into m or filled from it.
void ExchangeMaterialLengths(CDataExchange* pDX, MaterialLengths& m) {
  // A material of no or negative height would turn its box and margins inside out, so the
  // height has the same lower bound as the width and the depth.
  DDX_Length(pDX, IDC_MATF_WIDTH, m.width);
  // The tiny lower bound refuses zero and negative sizes while accepting practically any positive
  // one. Each range check directly follows the exchange of its field, because a failed check is
  // reported against the control exchanged last.
  DDV_Length(pDX, m.width, 1e-100, 1e11);
  DDX_Length(pDX, IDC_MATF_HEIGHT, m.height);
  DDV_Length(pDX, m.height, 1e-100, 1e11);
  DDX_Length(pDX, IDC_MATF_DEPTH, m.depth);
  DDV_Length(pDX, m.depth, 1e-100, 1e11);
  // The pairs hold pointers into m, so the loop reads and writes the caller's own values.
  const std::pair<int, CLengthValue*> borders[] = {{IDC_MATF_RIGHT, &m.right},        {IDC_MATF_LEFT, &m.left},
                                                   {IDC_MATF_BOTTOM, &m.bottom},      {IDC_MATF_TOP, &m.top},
                                                   {IDC_MATF_DEPTH_TOP, &m.depthTop}, {IDC_MATF_DEPTH_BOTTOM, &m.depthBottom}};
  for (auto [id, value] : borders) {
    DDX_Length(pDX, id, *value);
    // Unlike the sizes, a border may be exactly 0.
    DDV_Length(pDX, *value, 0.0, 1e11);
  }
  // The zero point has no range check here, so negative coordinates are accepted.
  DDX_Length(pDX, IDC_MATF_ZERO_X, m.zeroX);
  DDX_Length(pDX, IDC_MATF_ZERO_Y, m.zeroY);
  DDX_Length(pDX, IDC_MATF_ZERO_Z, m.zeroZ);
}

// Each margin call returns a pair whose order matters: left then right, bottom then top, depth top
// then depth bottom. WriteTo passes them in the same order, and a change to one method must be
// made in the other.
void MaterialLengths::ReadFrom(CSupport& material) {
  double x0, y0, z0, w, h, d, a, b;
  material.GetDimensions(&x0, &y0, &z0, &w, &h, &d);
  zeroX = x0;
  zeroY = y0;
  zeroZ = z0;
  width = w;
  height = h;
  depth = d;
  material.GetMarginsX(&a, &b);
  left = a;
  right = b;
  material.GetMarginsY(&a, &b);
  bottom = a;
  top = b;
  material.GetMarginsZ(&a, &b);
  depthTop = a;
  depthBottom = b;
}

void MaterialLengths::WriteTo(CSupport& material) const {
  material.SetDimensions(zeroX, zeroY, zeroZ, width, height, depth);
  material.SetMarginsX(left, right);
  material.SetMarginsY(bottom, top);
  material.SetMarginsZ(depthTop, depthBottom);
}

// ---- simplified page --------------------------------------------------------------------------

CWOptions98Material::CWOptions98Material()
    : KxPropertyPage(kMaterialTemplate),
      m_watch(std::make_unique<FieldLeaveWatch>([this](int id) { OnFieldLeft(id); })) {}

// Needs the complete FieldLeaveWatch, which the include of optionsfields.h provides.
CWOptions98Material::~CWOptions98Material() = default;

// The two switches are not stored anywhere: they are worked out from the default material's
// margins each time the page opens. Everything is set before the base call, so that an exchange
// done there shows the final values.
BOOL CWOptions98Material::OnInitDialog() {
  CSupport material;  // the stored default
  m_material.ReadFrom(material);
  const MaterialLengths& m = m_material;
  m_autoMargins = 0;
  m_sameMargins = 0;
  // Comparing the other three margins with the left one is enough, as the left one is also the
  // source when they are copied.
  if (Near(m.top, m.left) && Near(m.bottom, m.left) && Near(m.right, m.left)) m_sameMargins = 1;
  // Automatic margins are recognised when bottom and top match their share of the height, and left
  // and right their share of the width.
  if (Near(m.bottom, kAutoMarginHeightRatio * m.height) && Near(m.top, kAutoMarginHeightRatio * m.height) &&
      Near(m.right, kAutoMarginWidthRatio * m.width) && Near(m.left, kAutoMarginWidthRatio * m.width))
    m_autoMargins = 1;
  // The tests allow a small difference; copying or recomputing then makes the margins exactly
  // equal to what the switch promises.
  if (m_sameMargins) CopyLeftMargin();
  if (m_autoMargins) {
    // Both tests succeed when the shares of height and width come out equal. The automatic setting
    // then wins, since the switches exclude each other.
    m_sameMargins = 0;
    ApplyAutoMargins();
  }
  EnableMargins();
  // Only these fields have others depending on them: the left margin under same margins, the two
  // sizes under automatic margins.
  for (int id : {IDC_MAT_LEFT, IDC_MAT_WIDTH, IDC_MAT_HEIGHT}) m_watch->Watch(this, id);
  return KxPropertyPage::OnInitDialog();
}

void CWOptions98Material::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, IDC_MAT_AUTO_MARGINS, m_autoMargins);
  DDX_Length(pDX, IDC_MAT_HEIGHT, m_material.height);
  DDX_Length(pDX, IDC_MAT_WIDTH, m_material.width);
  DDX_Length(pDX, IDC_MAT_BOTTOM, m_material.bottom);
  DDX_Length(pDX, IDC_MAT_RIGHT, m_material.right);
  DDX_Length(pDX, IDC_MAT_LEFT, m_material.left);
  DDX_Length(pDX, IDC_MAT_TOP, m_material.top);
  DDX_Check(pDX, IDC_MAT_SAME_MARGINS, m_sameMargins);
  DDX_Length(pDX, IDC_MAT_THICKNESS, m_material.depth);
}

void CWOptions98Material::ApplyAutoMargins() {
  m_material.bottom = m_material.top = kAutoMarginHeightRatio * m_material.height;
  m_material.right = m_material.left = kAutoMarginWidthRatio * m_material.width;
}

void CWOptions98Material::CopyLeftMargin() {
  m_material.top = m_material.bottom = m_material.right = m_material.left.GetValue();
}

// Automatic margins lock the four fields; same margins leave only the left one free.
void CWOptions98Material::EnableMargins() {
  const bool others = !m_autoMargins && !m_sameMargins;
  EnableDlgControl(this, IDC_MAT_LEFT, !m_autoMargins);
  for (int id : {IDC_MAT_RIGHT, IDC_MAT_TOP, IDC_MAT_BOTTOM}) EnableDlgControl(this, id, others);
}

// Updates the margins that depend on the field just left. The values make a round trip: controls
// to members, calculation, members back to controls.
void CWOptions98Material::OnFieldLeft(int id) {
  if (!GetWidget()) return;
  // When no active switch ties other fields to this one, nothing is read, so an invalid entry is
  // not reported at this point.
  const bool follow = (id == IDC_MAT_LEFT && m_sameMargins) ||
                      ((id == IDC_MAT_WIDTH || id == IDC_MAT_HEIGHT) && m_autoMargins);
  if (!follow || !UpdateData(TRUE)) return;
  if (id == IDC_MAT_LEFT) {
    CopyLeftMargin();
  } else if (id == IDC_MAT_WIDTH) {
    // A new width changes only left and right; bottom and top depend on the height and stay.
    m_material.right = m_material.left = kAutoMarginWidthRatio * m_material.width;
  } else {
    m_material.bottom = m_material.top = kAutoMarginHeightRatio * m_material.height;
  }
  UpdateData(FALSE);
}

// Handles clicks on the two switches and passes every other command to the base. Turning one on
// turns the other off and recomputes the margins; turning one off keeps the margin values and only
// unlocks fields.
BOOL CWOptions98Material::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED || (id != IDC_MAT_SAME_MARGINS && id != IDC_MAT_AUTO_MARGINS))
    return KxPropertyPage::OnCommand(id, code);
  // A reference, so the lines below change the member of whichever switch was clicked.
  int& flag = id == IDC_MAT_SAME_MARGINS ? m_sameMargins : m_autoMargins;
  flag = !flag;
  if (flag) {
    // The fields are read first; a bad value keeps the switch off with its message shown.
    if (!UpdateData(TRUE)) {
      // Member and check box are both reset, as the box was already ticked by the click. The other
      // switch and the locked fields stay as they were.
      flag = 0;
      CheckDlgButton(static_cast<int>(id), 0);
      return TRUE;
    }
    // UpdateData also exchanges the check boxes and may have overwritten the flag, so it is set
    // again.
    flag = 1;
    if (id == IDC_MAT_SAME_MARGINS) {
      m_autoMargins = 0;
      CopyLeftMargin();
    } else {
      m_sameMargins = 0;
      ApplyAutoMargins();
    }
    UpdateData(FALSE);
  }
  // Runs for both directions of the switch, after the flags have their final values.
  EnableMargins();
  return TRUE;
}

void CWOptions98Material::OnOK() {
  // Works on a copy, so zeroing the values below does not alter the page's own m_material.
  MaterialLengths stored = m_material;
  // This page has no fields for the zero point and the depth borders, so a default saved from it
  // has them all at 0.
  stored.zeroX = stored.zeroY = stored.zeroZ = 0.0;
  stored.depthTop = stored.depthBottom = 0.0;
  // A new CSupport starts from the stored default; WriteTo then replaces the lengths before it is
  // saved as the new default.
  CSupport material;
  stored.WriteTo(material);
  material.SaveDefaults();
  qv::WriteProfileString("Options", "DefaultModel", "");
  KxPropertyPage::OnOK();
}

// ---- full page --------------------------------------------------------------------------------

CWOptions98MaterialFull::CWOptions98MaterialFull()
    : KxPropertyPage(kMaterialFullTemplate), m_watch(std::make_unique<FieldLeaveWatch>([this](int) {
        // Leaving the width or the height shows both again in the current unit.
        if (GetWidget() && UpdateData(TRUE)) UpdateData(FALSE);
      })) {}

CWOptions98MaterialFull::~CWOptions98MaterialFull() = default;

// Loads the stored default material before the base call, for the same reason as on the simplified
// page. No switches are derived here.
BOOL CWOptions98MaterialFull::OnInitDialog() {
  CSupport material;
  m_material.ReadFrom(material);
  m_watch->Watch(this, IDC_MATF_WIDTH);
  m_watch->Watch(this, IDC_MATF_HEIGHT);
  return KxPropertyPage::OnInitDialog();
}

void CWOptions98MaterialFull::DoDataExchange(CDataExchange* pDX) { ExchangeMaterialLengths(pDX, m_material); }

// Saves every length as edited, including the zero point and the depth borders that the simplified
// page resets to 0.
void CWOptions98MaterialFull::OnOK() {
  CSupport material;
  m_material.WriteTo(material);
  material.SaveDefaults();
  KxPropertyPage::OnOK();
}
