/*
 * Describes a block of material by the values of twelve guide marks and works out its sizes,
 * margins and boxes from them on demand. Value and PlaceMark are the usual way to the marks,
 * numbered from 1 while their array starts at 0. Margins are stored as absolute positions, not
 * widths, so faces have to be placed before margins. The constructor reads the twelve profile
 * values in the same order in which SaveDefaults writes them.
 */
#include "objects/support.h"

#include <cmath>

#include "afx/carchive.h"
#include "objects/repere.h"
#include "objects/shellservices.h"
#include "win/numbers.h"
#include "win/profile.h"

IMPLEMENT_SERIAL(CSupport, CObDraftaCtn, 1)

namespace {

const char kSection[] = "Support";

// The profile keys in the order SaveDefaults writes them, with the defaults a new material
// takes: origin, width, height, thickness, then the margins left, right, bottom, top, upper
// and lower depth.
struct DefaultKey {
  const char* key;
  const char* text;
};
constexpr DefaultKey kKeys[12] = {{"X", "0.0"},     {"Y", "0.0"},     {"Z", "0.0"},     {"L", "0.210"},
                                  {"H", "0.297"},   {"P", "0.05"},    {"MLmin", "0.0"}, {"MLmax", "0.0"},
                                  {"MHmin", "0.0"}, {"MHmax", "0.0"}, {"MPmin", "0.0"}, {"MPmax", "0.0"}};

constexpr double kInsideTolerance = 0.0001;

}  // namespace

CSupport::CSupport() : m_unit(0) {
  for (int i = 0; i < kMarkCount; ++i) {
    // The marks must exist before the setters below run, since those write straight into them.
    m_marks[i] = new CRepere;
    m_marks[i]->SetParent(this);
  }
  m_unit = GetGlobalUnit();
  double v[12];
  for (int i = 0; i < 12; ++i) v[i] = qv::AtofC(qv::GetProfileString(kSection, kKeys[i].key, kKeys[i].text).c_str());
  SetDimensions(v[0], v[1], v[2], v[3], v[4], v[5]);
  // Margins are measured from the faces just set: with a width of 0.210 and a right margin of
  // 0.010, the mark goes to 0.200.
  SetMarginsX(v[6], v[7]);
  SetMarginsY(v[8], v[9]);
  SetMarginsZ(v[10], v[11]);
}

CSupport::CSupport(const CSupport& other) : CObDraftaCtn(other), m_unit(other.m_unit) {
  for (int i = 0; i < kMarkCount; ++i) {
    // Each material has marks of its own, because the destructor deletes them and the setters
    // change them in place.
    m_marks[i] = new CRepere(*other.m_marks[i]);
    m_marks[i]->SetParent(this);
  }
}

CSupport::~CSupport() {
  for (CRepere* mark : m_marks) delete mark;
}

void CSupport::Serialize(CArchive& ar) {
  CObDraftaCtn::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_unit;
  } else {
    // The stored unit has to be read even though it is replaced at once, to keep the archive in
    // step for whatever follows.
    ar >> m_unit;
    m_unit = GetGlobalUnit();
  }
}

CObDrafta* CSupport::GetFixedChild(int i) { return (i >= 1 && i <= kMarkCount) ? m_marks[i - 1] : nullptr; }

// A mark accepted here belongs to the material from then on: the destructor deletes whatever the
// twelve slots hold.
void CSupport::SetFixedChild(int i, CObDrafta* child) {
  if (i < 1 || i > kMarkCount || !child || !child->IsKindOf(RUNTIME_CLASS(CRepere))) return;
  m_marks[i - 1] = static_cast<CRepere*>(child);
}

double CSupport::Value(int number) const {
  int kind;
  double value;
  CVect3D anchor;
  MarkAt(number)->GetGuide(kind, value, anchor);
  return value;
}

// Only the anchor is taken from the other mark; its kind and value are read and dropped.
void CSupport::PlaceMark(int number, int kind, double value, int anchorOf) {
  int k;
  double v;
  CVect3D anchor;
  MarkAt(anchorOf)->GetGuide(k, v, anchor);
  MarkAt(number)->SetGuide(kind, value, anchor);
}

// Takes the corners from the face values instead of joining the marks' own boxes, which are
// infinite along two axes.
void CSupport::UpdateBox() {
  const CVect3D lo(Value(kLeftEdge), Value(kBottomEdge), Value(kBottomFace));
  const CVect3D hi(Value(kRightEdge), Value(kTopEdge), Value(kTopFace));
  m_box.SetMin(lo);
  m_box.SetMax(hi);
  SetFlags(0);
}

// Computed from the marks at each call, so the result does not depend on m_box being up to date.
CCube3D& CSupport::GetBox(CCube3D& out) {
  double x0, y0, z0, w, h, t;
  GetDimensions(&x0, &y0, &z0, &w, &h, &t);
  out.Set(x0, y0, z0, x0 + w, y0 + h, z0 - t);
  return out;
}

void CSupport::GetDimensions(double* x0, double* y0, double* z0, double* width, double* height,
                             double* thickness) {
  *x0 = Value(kLeftEdge);
  *y0 = Value(kBottomEdge);
  *z0 = Value(kTopFace);
  *width = Value(kRightEdge) - Value(kLeftEdge);
  *height = Value(kTopEdge) - Value(kBottomEdge);
  *thickness = Value(kTopFace) - Value(kBottomFace);
}

// As the margin marks stay put, the margin widths change with the faces. If the right edge goes
// from 0.210 to 0.300 with its margin mark at 0.200, the right margin grows from 0.010 to 0.100.
// To keep the widths, read the margins first and set them again afterwards.
void CSupport::SetDimensions(double x0, double y0, double z0, double width, double height, double thickness) {
  const CVect3D origin;
  MarkAt(kLeftEdge)->SetGuide(kGuideVertical, x0, origin);
  MarkAt(kRightEdge)->SetGuide(kGuideVertical, x0 + width, origin);
  MarkAt(kBottomEdge)->SetGuide(kGuideHorizontal, y0, origin);
  MarkAt(kTopEdge)->SetGuide(kGuideHorizontal, y0 + height, origin);
  MarkAt(kTopFace)->SetGuide(kGuideDepth, z0, origin);
  // z0 is the top face and thickness counts downwards: z0 = 0 and thickness 0.05 put the bottom
  // face at -0.05.
  MarkAt(kBottomFace)->SetGuide(kGuideDepth, z0 - thickness, origin);
}

// Margins count inwards from each edge, so a margin mark lying outside its edge gives a negative
// width.
void CSupport::GetMarginsX(double* left, double* right) {
  *left = Value(kLeftMargin) - Value(kLeftEdge);
  *right = Value(kRightEdge) - Value(kRightMargin);
}

void CSupport::GetMarginsY(double* bottom, double* top) {
  *bottom = Value(kBottomMargin) - Value(kBottomEdge);
  *top = Value(kTopEdge) - Value(kTopMargin);
}

void CSupport::GetMarginsZ(double* upper, double* lower) {
  *upper = Value(kTopFace) - Value(kUpperDepthMargin);
  *lower = Value(kLowerDepthMargin) - Value(kBottomFace);
}

void CSupport::SetMarginsX(double left, double right) {
  PlaceMark(kLeftMargin, kGuideVertical, Value(kLeftEdge) + left, kLeftEdge);
  PlaceMark(kRightMargin, kGuideVertical, Value(kRightEdge) - right, kRightEdge);
}

void CSupport::SetMarginsY(double bottom, double top) {
  PlaceMark(kBottomMargin, kGuideHorizontal, Value(kBottomEdge) + bottom, kBottomEdge);
  PlaceMark(kTopMargin, kGuideHorizontal, Value(kTopEdge) - top, kTopEdge);
}

void CSupport::SetMarginsZ(double upper, double lower) {
  PlaceMark(kUpperDepthMargin, kGuideDepth, Value(kTopFace) - upper, kTopFace);
  PlaceMark(kLowerDepthMargin, kGuideDepth, Value(kBottomFace) + lower, kBottomFace);
}

double CSupport::GetSurfaceZ() { return Value(kUpperDepthMargin); }

void CSupport::GetWorkBox(CCube3D& out) {
  double x0, y0, z0, w, h, t, left, right, bottom, top, upper, lower;
  GetDimensions(&x0, &y0, &z0, &w, &h, &t);
  GetMarginsX(&left, &right);
  GetMarginsY(&bottom, &top);
  GetMarginsZ(&upper, &lower);
  // Apart from rounding, these corners are the margin marks themselves. With the top at 0,
  // thickness 0.05, upper margin 0.010 and lower margin 0.005, z runs from -0.010 to -0.045.
  out.Set(x0 + left, y0 + bottom, z0 - upper, x0 + w - right, y0 + h - top, z0 - t + lower);
}

int CSupport::ContainsBox(const CCube3D* box) {
  CCube3D work;
  GetWorkBox(work);
  CCube3D u;
  // A box that lies inside adds nothing to the union, so each face of the union must coincide with
  // that of the working box. A box passing the right side by 0.00005 is still accepted, one
  // passing it by 0.001 is not.
  u.Union(*box, work);
  const CVect3D& ulo = u.GetMin();
  const CVect3D& uhi = u.GetMax();
  const CVect3D& wlo = work.GetMin();
  const CVect3D& whi = work.GetMax();
  const double d[6] = {ulo.x - wlo.x, ulo.y - wlo.y, ulo.z - wlo.z, uhi.x - whi.x, uhi.y - whi.y, uhi.z - whi.z};
  for (double v : d)
    if (std::fabs(v) > kInsideTolerance) return 0;
  return 1;
}

void CSupport::SaveDefaults() {
  SetGlobalUnit(m_unit);
  double v[12];
  // The indices of v follow kKeys; a change of order here must be made in the table and the
  // constructor too.
  GetDimensions(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
  GetMarginsX(&v[6], &v[7]);
  GetMarginsY(&v[8], &v[9]);
  GetMarginsZ(&v[10], &v[11]);
  for (int i = 0; i < 12; ++i) qv::WriteProfileString(kSection, kKeys[i].key, qv::Gcvt(v[i], 15).c_str());
  qv::WriteProfileString("UNITEE", "UniteeUsinage", qv::FormatC("%d", m_unit).c_str());
}
