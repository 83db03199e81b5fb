// "Machining parameters": the positions of a run and the Z levels around contours.
#include "machparamdlg.h"

#include "ui/controls.h"

using qv::ui::Ctl;

namespace {
const qv::ui::ControlSpec kMachParamsControls[] = {
    {1089, Ctl::Check, "Output curves as segments"},
    {295, Ctl::Edit, "X:", "Change tool position"},
    {1090, Ctl::Edit, "X:", "End position"},
    {296, Ctl::Edit, "Y:", "Change tool position"},
    {1091, Ctl::Edit, "Y:", "End position"},
    {299, Ctl::Edit, "Z approach (relative value/piece):"},
    {298, Ctl::Edit, "Z between ctr.(absolute value/machining file):"},
    {297, Ctl::Edit, "Z:", "Change tool position"},
    {1092, Ctl::Edit, "Z:", "End position"},
    {1095, Ctl::Edit, "Z:", "Initial position"},
    {1093, Ctl::Edit, "X:", "Initial position"},
    {1094, Ctl::Edit, "Y:", "Initial position"},
    {1101, Ctl::Edit, "Z security end milling:"},
    {1100, Ctl::Edit, "Z security start milling:"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kMachParamsTemplate{133, "Machining parameters", kMachParamsControls};
}  // namespace

CMachParamsDlg::CMachParamsDlg(CWnd* parent) : KxDialog(kMachParamsTemplate, parent) {}

CMachParamsDlg::~CMachParamsDlg() = default;

void CMachParamsDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, 1089, m_vta);
  DDX_Length(pDX, 295, m_xyzTch[0]);
  DDX_Length(pDX, 1090, m_xyzUp[0]);
  DDX_Length(pDX, 296, m_xyzTch[1]);
  DDX_Length(pDX, 1091, m_xyzUp[1]);
  DDX_Length(pDX, 299, m_zg);
  DDX_Length(pDX, 298, m_zp);
  DDX_Length(pDX, 297, m_xyzTch[2]);
  DDX_Length(pDX, 1092, m_xyzUp[2]);
  DDX_Length(pDX, 1095, m_xyzIni[2]);
  DDX_Length(pDX, 1093, m_xyzIni[0]);
  DDX_Length(pDX, 1094, m_xyzIni[1]);
  DDX_Length(pDX, 1101, m_zf);
  DDX_Length(pDX, 1100, m_zd);
}
