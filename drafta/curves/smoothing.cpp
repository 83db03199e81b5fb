// Curve smoothing through the smoothing library: the points a contour hands over and the call of
// the library for each contour of a curve.
#include "curves/smoothing.h"

#include "curves/contour.h"
#include "curves/courbe.h"
#include "ui/msgbox.h"
#include "win/dynlib.h"

#include <vector>

int CContour::GetSmoothingPoints(double* xy, int count) const {
  const int n = m_points.GetSize();
  if (!xy || count < 0 || count > GetNbPoints()) return 0;
  // Cartesian positions: the library smooths plain (x, y) points, so a rational point (an arc's
  // off-curve point) goes over at its place, not at its stored x·w, y·w.
  auto put = [&](int k, const CPtCtr4D* p) {
    xy[2 * k] = p->x / p->w;
    xy[2 * k + 1] = p->y / p->w;
  };
  int k = 0;
  if (IsClosed() && n > 0 && k < count) put(k++, m_points[n - 1]);
  for (int i = 0; i < n && k < count; ++i) put(k++, m_points[i]);
  return 1;
}

// ---- SmoothCurve ----------------------------------------------------------------------------

void SmoothMoveTo(void* context, double x, double y) {
  auto* t = static_cast<SmoothTarget*>(context);
  t->curve->MoveTo(CVect3D(x, y, t->z));
}

void SmoothLineTo(void* context, double x, double y) {
  auto* t = static_cast<SmoothTarget*>(context);
  t->curve->LineTo(CVect3D(x, y, t->z), 0);
}

void SmoothArcHTo(void* context, double x1, double y1, double x2, double y2) {
  auto* t = static_cast<SmoothTarget*>(context);
  t->curve->ArcHTo(CVect3D(x1, y1, t->z), CVect3D(x2, y2, t->z), 0);
}

void SmoothArcTTo(void* context, double x1, double y1, double x2, double y2) {
  auto* t = static_cast<SmoothTarget*>(context);
  t->curve->ArcTTo(CVect3D(x1, y1, t->z), CVect3D(x2, y2, t->z), 0);
}

int SmoothCurve(CCourbe& c, double, double, double tolerance, double step, const CVect3D*, const CVect3D*,
                const LibLisseParam* param, CCourbe* target, int subdivideOnly, LisseProgressProc progress) {
  if (subdivideOnly) c.SubdivideContours(tolerance, step);
  // The contours the curve holds now: with no target the smoothed ones are appended to it.
  std::vector<CContour*> contours;
  for (int i = 0, n = c.GetChildCount(); i < n; ++i)
    if (CContour* k = c.GetContour(i)) contours.push_back(k);
  SmoothTarget into{target ? target : &c, 0.0};
  int result = 1;
  bool changed = subdivideOnly != 0;
  auto finish = [&](int r) {
    if (changed) {
      c.RefreshBox();
      c.SetFlags(1);
    }
    return r;
  };
  for (CContour* contour : contours) {
    const int count = contour->GetNbPoints();
    std::vector<double> points(2 * (static_cast<size_t>(count) + 3));
    if (!contour->GetSmoothingPoints(points.data(), count)) return finish(0);
    if (subdivideOnly) continue;
    HMODULE library = LoadLibrary(kSmoothraModule);
    if (!library) {
      AfxMessageBox(kSmoothNoLibrary, MB_ICONEXCLAMATION | MB_OK);
      return finish(0);
    }
    auto smooth = reinterpret_cast<DoLibLisseProc>(GetProcAddress(library, kDoLibLisseName));
    if (!smooth) {
      FreeLibrary(library);
      AfxMessageBox(kSmoothNoEntry, MB_ICONEXCLAMATION);
      return finish(0);
    }
    CVect3D start;
    into.z = count > 0 ? contour->GetStartPoint3D(start).z : 0.0;
    // 1 is success; 0 and -1 (memory ran out in the library) are failures.
    if (smooth(points.data(), count, param, &into, SmoothMoveTo, SmoothLineTo, SmoothArcHTo, SmoothArcTTo,
               progress) != kLisseDone)
      result = 0;
    FreeLibrary(library);
    changed = true;
  }
  return finish(result);
}
