// The display curves of B-rep objects: the edges and the iso-curves of the faces cut to their
// trimming boundaries, handed to a sink as weighted B-splines and kept in the object's cache;
// the same curves as drawing contours.
#include <cmath>
#include <memory>

#include "afx/collections.h"
#include "curves/contour.h"
#include "geomclasses/brepedgecurve.h"
#include "nm/iwbrep.h"
#include "objects/modelbrep/brepdisplay.h"
#include "objects/modelbrep/breperror.h"
#include "objects/modelbrep/conversions.h"
#include "objects/obbrep.h"

namespace {

const char kSource[] = "lib\\libmodelbrep\\ObBrep";
constexpr long kColourAttribute = 100;

// Appends a copy of each curve to the cache, then hands the copy to the caller's sink.
struct CachingSink {
  std::vector<CBrepEdgeCurve*>* cache;
  BrepCurveSink sink;
  void* user;
  static int Take(void* data, int degree, int count, const double* knots, const CVect4D* poles) {
    auto* s = static_cast<CachingSink*>(data);
    auto* copy = new CBrepEdgeCurve(degree, count, knots, poles);
    s->cache->push_back(copy);
    if (s->sink) s->sink(s->user, copy->GetDegree(), copy->GetPoleCount(), copy->GetKnots(), copy->GetPoles());
    return 0;
  }
};

// The canvas's callbacks take no result.
struct WireSink {
  BrepWireCallback callback;
  void* user;
  static int Forward(void* data, int degree, int count, const double* knots, const CVect4D* poles) {
    auto* s = static_cast<WireSink*>(data);
    if (s->callback) s->callback(s->user, degree, count, knots, poles);
    return 0;
  }
};

// The iso-lines of a face in its parameter domain: for i = 1 .. n - 2 the line of constant v
// at the fraction i / (n - 1) from u min to u max, then the lines of constant u likewise (nV
// of them); line(ua, va, ub, vb) for each.
template <class Line>
void ForEachIsoLine(const IwFace& face, int nU, int nV, Line line) {
  const IwExtent2d domain = face.GetUVDomain();
  for (int i = 1; i <= nU - 2; ++i) {
    const double f = static_cast<double>(i) / (nU - 1);
    const IwPoint2d a = domain.Evaluate(0, f), b = domain.Evaluate(1, f);
    line(a.x(), a.y(), b.x(), b.y());
  }
  for (int i = 1; i <= nV - 2; ++i) {
    const double f = static_cast<double>(i) / (nV - 1);
    const IwPoint2d a = domain.Evaluate(f, 0), b = domain.Evaluate(f, 1);
    line(a.x(), a.y(), b.x(), b.y());
  }
}

// The iso-curve of the surface through the parameter-plane segment (ua, va)-(ub, vb) (at
// constant u when the segment is vertical, else at constant v), cut to the face: piece(iso,
// lo, hi) for the whole curve of a face with its natural boundary, else for each interval of
// the segment inside the face, mapped onto the iso-curve's parameter. A piece answering false
// ends the walk. 1; 0 after a report when the iso-curve, the segment or the classification
// fails; -1 for a degenerate iso-curve (a pole of a sphere), without a report.
template <class Piece>
int WalkIsoCurve(IwFace& face, IwSurface& surface, double ua, double va, double ub, double vb, Piece piece) {
  const bool constantU = std::fabs(ua - ub) < (std::fabs(ua) + 1) * 1e-12;
  IwContext context;
  IwBSplineCurve* made = nullptr;
  IwStatus status = surface.CreateIsoParametricCurve(context, constantU ? 0 : 1, constantU ? ua : va, made);
  const std::unique_ptr<IwBSplineCurve> iso(made);
  if (status != IW_SUCCESS || !iso) {
    iwos_ErrorMessage(status, kSource, __LINE__, "CObBrep: no iso-curve of the face");
    return 0;
  }
  if (iso->IsDegenerate()) return -1;
  if (face.IsNaturallyTrimmed()) {
    const IwExtent1d own = iso->GetNaturalInterval();
    piece(*iso, own.GetMin(), own.GetMax());
    return 1;
  }
  IwBSplineCurve* line = nullptr;
  status = IwBSplineCurve::CreateLineSegment(context, 2, IwPoint3d(ua, va, 0), IwPoint3d(ub, vb, 0), line);
  const std::unique_ptr<IwBSplineCurve> segment(line);
  if (status != IW_SUCCESS || !segment) {
    iwos_ErrorMessage(status, kSource, __LINE__, "CObBrep: no parameter segment across the face");
    return 0;
  }
  IwCurveClass classes(segment.get(), segment->GetNaturalInterval(), nullptr, 0.0001, 10);
  status = face.CurveOnClassify(1, classes);
  if (status != IW_SUCCESS) {
    iwos_ErrorMessage(status, kSource, __LINE__, "CObBrep: the iso-curve cannot be cut to the face");
    return 0;
  }
  // A fraction of the segment is the same fraction of the way from its start to its end in the
  // iso-curve's own parameter (v for a curve at constant u, u for one at constant v); the
  // face's domain may be a part of the surface's, so the curve's whole interval is not used.
  const double from = constantU ? va : ua, to = constantU ? vb : ub;
  for (unsigned i = 0; i < classes.GetSize(); ++i) {
    if (classes.GetClass(i) != IW_CC_INSIDE) continue;
    const IwExtent1d& t = classes.GetInterval(i);
    if (!piece(*iso, from + t.GetMin() * (to - from), from + t.GetMax() * (to - from))) return 0;
  }
  return 1;
}

}  // namespace

// ---- display curves

void CObBrep::BuildDisplayCurves(int countU, int countV, BrepCurveSink sink, void* user, int withEdges) {
  if (!m_solid) {
    BrepError(0, kSource, __LINE__, "CObBrep: no solid to display");
    return;
  }
  if (countU != m_isoCountU || countV != m_isoCountV) {
    m_isoCountU = countU;
    m_isoCountV = countV;
    InvalidateDisplay();
  }
  if (m_displayValid) {
    const std::size_t first = withEdges ? 0 : static_cast<std::size_t>(m_displayEdges);
    for (std::size_t i = first; i < m_displayCurves.size() && sink; ++i) {
      const CBrepEdgeCurve& c = *m_displayCurves[i];
      sink(user, c.GetDegree(), c.GetPoleCount(), c.GetKnots(), c.GetPoles());
    }
    return;
  }
  ClearDisplayCurves();
  // The edges are always cached, so that one cache serves the calls with and without them; they
  // reach the caller's sink only when asked for.
  CachingSink caching{&m_displayCurves, withEdges ? sink : nullptr, user};
  IwTA<IwEdge*> edges;
  m_solid->GetEdges(edges);
  for (unsigned i = 0; i < edges.GetSize(); ++i) {
    // An edge without a curve is collapsed into a point (the pole of a sphere): nothing to show.
    IwBSplineCurve* curve = edges[i]->GetCurve();
    if (!curve) continue;
    const IwExtent1d interval = edges[i]->GetInterval();
    EmitCurve(interval.GetMin(), interval.GetMax(), curve, &CachingSink::Take, &caching);
  }
  m_displayEdges = static_cast<int>(m_displayCurves.size());
  caching.sink = sink;
  if (countU > 2) {
    IwTA<IwFace*> faces;
    m_solid->GetFaces(faces);
    for (unsigned i = 0; i < faces.GetSize(); ++i) EmitFaceIsoCurves(faces[i], countU, countU, &CachingSink::Take, &caching);
  }
  m_displayValid = 1;
}

void CObBrep::DrawWire(int densityU, int densityV, BrepWireCallback callback, void* user, int edges) {
  WireSink wire{callback, user};
  BuildDisplayCurves(densityU, densityV, &WireSink::Forward, &wire, edges);
}

void CObBrep::EnumEdgeCurve(const IwExtent1d& interval, IwBSplineCurve* curve, BrepWireCallback callback,
                            void* user) {
  WireSink wire{callback, user};
  EmitCurve(interval.GetMin(), interval.GetMax(), curve, &WireSink::Forward, &wire);
}

int CObBrep::EmitCurve(double lo, double hi, IwBSplineCurve* curve, BrepCurveSink sink, void* user) {
  if (!curve) {
    BrepError(0, kSource, __LINE__, "CObBrep: no curve to display");
    return 0;
  }
  BrepDisplayForm form;
  const IwStatus status = BrepCurveDisplayForm(curve, lo, hi, form);
  if (status != IW_SUCCESS) {
    iwos_ErrorMessage(status, kSource, __LINE__, "CObBrep: the curve has no display form over the interval");
    return 0;
  }
  if (sink) sink(user, form.degree, static_cast<int>(form.poles.size()), form.knots.data(), form.poles.data());
  return 1;
}

void CObBrep::EmitFaceIsoCurves(IwFace* face, int countU, int countV, BrepCurveSink sink, void* user) {
  IwSurface* surface = face ? face->GetSurface() : nullptr;
  if (!surface) {
    BrepError(0, kSource, __LINE__, "CObBrep: a face without a surface");
    return;
  }
  const IwCacheMgrTSrf trimmedCache(50, 10, 10, 0);
  const IwCacheMgrSrf surfaceCache(100, 100, 0, 0);
  // A surface coloured by its maker (components 0 to 1) colours the object.
  if (const auto* colour = dynamic_cast<const IwVector3dAttribute*>(surface->FindAttribute(kColourAttribute))) {
    const IwVector3d& c = colour->GetVector();
    auto byte = [](double v) -> COLORREF {
      const double b = v * 255;
      return b >= 255 ? 255u : b > 0 ? static_cast<COLORREF>(b) : 0u;
    };
    SetColor(byte(c.x()) | byte(c.y()) << 8 | byte(c.z()) << 16);
  }
  ForEachIsoLine(*face, countU, countV, [&](double ua, double va, double ub, double vb) {
    EmitIsoCurve(face, surface, ua, va, ub, vb, sink, user);
  });
}

void CObBrep::EmitIsoCurve(IwFace* face, IwSurface* surface, double ua, double va, double ub, double vb,
                           BrepCurveSink sink, void* user) {
  if (!face || !surface) {
    BrepError(0, kSource, __LINE__, "CObBrep: no face or surface for an iso-curve");
    return;
  }
  WalkIsoCurve(*face, *surface, ua, va, ub, vb, [&](IwBSplineCurve& iso, double lo, double hi) {
    EmitCurve(lo, hi, &iso, sink, user);
    return true;
  });
}

void CObBrep::ClearDisplayCurves() {
  for (CBrepEdgeCurve* c : m_displayCurves) delete c;
  m_displayCurves.clear();
  m_displayEdges = 0;
  InvalidateDisplay();
}

void CObBrep::TransformDisplayCurves(const IwAxis2Placement& placement, const double* scale) {
  for (CBrepEdgeCurve* c : m_displayCurves) c->Transform(placement, scale);
}

// ---- contours

namespace {

// The contours of one iso-curve of the face, appended to out: 1, or 0 after a report.
int IsoContours(IwFace& face, IwSurface& surface, double ua, double va, double ub, double vb, CObList& out) {
  const int walked = WalkIsoCurve(face, surface, ua, va, ub, vb, [&](IwBSplineCurve& iso, double lo, double hi) {
    const IwExtent1d own = iso.GetNaturalInterval();
    std::unique_ptr<IwBSplineCurve> piece;
    if (lo > own.GetMin() || hi < own.GetMax()) {
      piece = std::make_unique<IwBSplineCurve>(iso);
      const IwStatus status = piece->Trim(IwExtent1d(lo, hi));
      if (status != IW_SUCCESS) {
        BrepError(static_cast<int>(status), kSource, __LINE__, "CObBrep: the iso-curve cannot be trimmed");
        return false;
      }
    }
    CContour* contour = nullptr;
    if (NmCurveToContour(piece ? piece.get() : &iso, &contour)) out.AddTail(contour);
    return true;
  });
  return walked == 1 ? 1 : 0;
}

// The iso-curves of a face as contours: 1, or 0 after a report when the face has no surface.
int FaceIsoContours(IwFace* face, int n, CObList& out) {
  IwSurface* surface = face ? face->GetSurface() : nullptr;
  if (!surface) {
    BrepError(0, kSource, __LINE__, "CObBrep: a face without a surface");
    return 0;
  }
  const IwCacheMgrTSrf trimmedCache(50, 10, 10, 0);
  const IwCacheMgrSrf surfaceCache(100, 100, 0, 0);
  ForEachIsoLine(*face, n, n, [&](double ua, double va, double ub, double vb) {
    if (!IsoContours(*face, *surface, ua, va, ub, vb, out))
      BrepError(0, kSource, __LINE__, "CObBrep: an iso-curve gave no contour");
  });
  return 1;
}

}  // namespace

int CObBrep::ConvertToContours(int count, CObList& out) {
  if (count < 2) {
    BrepError(0, kSource, __LINE__, "CObBrep: fewer than two iso-curves asked for");
    return 0;
  }
  if (!m_solid) {
    BrepError(0, kSource, __LINE__, "CObBrep: no solid to convert");
    return 0;
  }
  IwTA<IwEdge*> edges;
  m_solid->GetEdges(edges);
  for (unsigned i = 0; i < edges.GetSize(); ++i) {
    IwBSplineCurve* curve = edges[i]->GetCurve();
    if (!curve) continue;  // collapsed into a point
    // The edge may use a part of its curve only: the contour follows the edge.
    const IwExtent1d own = curve->GetNaturalInterval(), used = edges[i]->GetInterval();
    std::unique_ptr<IwBSplineCurve> part;
    if (used.GetMin() > own.GetMin() || used.GetMax() < own.GetMax()) {
      part = std::make_unique<IwBSplineCurve>(*curve);
      if (part->Trim(used) != IW_SUCCESS) part.reset();
    }
    CContour* contour = nullptr;
    if (NmCurveToContour(part ? part.get() : curve, &contour)) out.AddTail(contour);
  }
  if (count > 2) {
    IwTA<IwFace*> faces;
    m_solid->GetFaces(faces);
    for (unsigned i = 0; i < faces.GetSize(); ++i)
      if (!FaceIsoContours(faces[i], count, out)) BrepError(0, kSource, __LINE__, "CObBrep: a face gave no contours");
  }
  return out.IsEmpty() ? 0 : 1;
}
