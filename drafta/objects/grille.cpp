#include "objects/grille.h"

#include <cmath>

#include "afx/carchive.h"
#include "win/numbers.h"
#include "win/profile.h"

IMPLEMENT_SERIAL(CGrille, CObDraftaFin, 1)

namespace {

const char kSection[] = "Grille";

double ReadValue(const char* key, const char* defaultText) {
  return qv::AtofC(qv::GetProfileString(kSection, key, defaultText).c_str());
}

bool Stepless(double s) { return s == 0.0 || std::isnan(s); }

bool UsableStep(double s) { return s > 0.0 && std::isfinite(s); }

// atof's value truncated to an int, as the profile flags are read; a value no int can hold
// reads as 0 rather than as whatever the conversion would give.
int TruncToInt(double v) { return (v > -2147483649.0 && v < 2147483648.0) ? static_cast<int>(v) : 0; }

double SnapAxis(double p, double origin, double step) {
  // A grid with such a step is switched off when it is read; a step set on an active grid is
  // checked by SetSteps. This keeps any other path from dividing by zero.
  if (step == 0.0 || !std::isfinite(step)) return p;
  return std::floor((step / 2 + p - origin) / step) * step + origin;
}

}  // namespace

CGrille::CGrille() {
  m_ox = ReadValue("X", "0.0");
  m_oy = ReadValue("Y", "0.0");
  m_oz = ReadValue("Z", "0.0");
  m_sx = ReadValue("PX", "1.0");
  m_sy = ReadValue("PY", "1.0");
  m_sz = ReadValue("PZ", "1.0");
  m_active = TruncToInt(ReadValue("Actif", "0"));
  m_visible = TruncToInt(ReadValue("Visible", "0"));
  // The profile is outside input: a zero step there is treated as in a loaded document.
  DisableWhenStepless();
}

CGrille::CGrille(const CGrille& other)
    : CObDraftaFin(other),
      m_ox(other.m_ox),
      m_oy(other.m_oy),
      m_oz(other.m_oz),
      m_sx(other.m_sx),
      m_sy(other.m_sy),
      m_sz(other.m_sz),
      m_active(other.m_active),
      m_visible(other.m_visible) {}

void CGrille::DisableWhenStepless() {
  if (Stepless(m_sx) || Stepless(m_sy) || Stepless(m_sz)) {
    m_active = 0;
    m_visible = 0;
  }
}

void CGrille::Serialize(CArchive& ar) {
  CObDraftaFin::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_ox << m_oy << m_oz << m_sx << m_sy << m_sz << m_active << m_visible;
  } else {
    ar >> m_ox >> m_oy >> m_oz >> m_sx >> m_sy >> m_sz >> m_active >> m_visible;
    DisableWhenStepless();
  }
}

void CGrille::Translate(double dx, double dy, double dz) {
  SetFlags(1);
  m_ox += dx;
  m_oy += dy;
  m_oz += dz;
}

void CGrille::UpdateBox() {
  m_box.SetInfinite();
  SetFlags(0);
}

void CGrille::GetOrigin(double& x, double& y, double& z) const {
  x = m_ox;
  y = m_oy;
  z = m_oz;
}

void CGrille::GetSteps(double& x, double& y, double& z) const {
  x = m_sx;
  y = m_sy;
  z = m_sz;
}

void CGrille::SetOrigin(double x, double y, double z) {
  m_ox = x;
  m_oy = y;
  m_oz = z;
  SetFlags(1);
}

int CGrille::SetSteps(double x, double y, double z) {
  if (!UsableStep(x) || !UsableStep(y) || !UsableStep(z)) return 0;
  m_sx = x;
  m_sy = y;
  m_sz = z;
  SetFlags(1);
  return 1;
}

void CGrille::Snap(CVect3D& p) const {
  p.x = SnapAxis(p.x, m_ox, m_sx);
  p.y = SnapAxis(p.y, m_oy, m_sy);
  p.z = SnapAxis(p.z, m_oz, m_sz);
}

void CGrille::SaveDefaults() const {
  const double values[8] = {m_ox, m_oy, m_oz, m_sx, m_sy, m_sz, static_cast<double>(m_active),
                            static_cast<double>(m_visible)};
  static const char* const keys[8] = {"X", "Y", "Z", "PX", "PY", "PZ", "Actif", "Visible"};
  for (int i = 0; i < 8; ++i) qv::WriteProfileString(kSection, keys[i], qv::Gcvt(values[i], 15).c_str());
}
