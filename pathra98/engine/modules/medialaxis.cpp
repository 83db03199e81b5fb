// Medial-axis machining of a region along its Voronoi diagram (mx/vor): corner angles on the
// contour edges, the start at the first sharp corner, the walk of the darts pocket by pocket, and
// the cut of each bisector at the depth its clearance asks.
#include "medialaxis.h"

#include <cmath>
#include <vector>

#include "mxattribut.h"
#include "mxpstmesh.h"
#include "toutil.h"
#include "vor/mxalgvor.h"

namespace {

const double kNone = 1.7e308;
const double kTwoPi = 6.283185307179586;

// Interior angles of the region at the start and end corners of a contour edge, and the pocket
// the edge belongs to (so that a dart's contour can be crossed off).
class CornerAngleAttr : public MxAttribut {
  MX_ATTRIBUTE_CLASS
 public:
  double start = kNone;
  double end = kNone;
  long pocket = 0;
};

}  // namespace

MX_ATTRIBUTE_CLASS_ID(CornerAngleAttr);

namespace {

typedef MxAlgVor::BrinVor Dart;

// The diagram and the start of the walk.
struct MedialAxisContext {
  MxAlgVor vor;
  MxPstMesh::edge* startEdge = nullptr;
  MxPstMesh::edge* nextEdge = nullptr;
  double startAngle = kNone;
};

double Polar(double x, double y) {
  const double l = std::hypot(x, y);
  if (!(l > 0.0)) return 0.0;
  const double a = std::acos(std::fmax(-1.0, std::fmin(1.0, x / l)));
  return y >= 0.0 ? a : kTwoPi - a;
}

GxVector2 Pos(const MxPstMesh::vertex* v) { return GxVector2(v->coo[0], v->coo[1]); }

MxAlgVor::AttrEdgeVor* EdgeVor(MxPstMesh& mesh, MxPstMesh::edge* e) {
  return static_cast<MxAlgVor::AttrEdgeVor*>(mesh.GetEleAttr(e, MxAlgVor::AttrEdgeVor::GetClassId()));
}
CornerAngleAttr* Corner(MxPstMesh::edge* e) {
  return static_cast<CornerAngleAttr*>(e->Attributes().GetAttr(CornerAngleAttr::GetClassId()));
}

// The walk of one region.
class Walk {
 public:
  Walk(MedialAxisContext& c, const MedialAxisOutput& o, const MedialAxisParams& p) : ctx(c), out(o), params(p) {}

  bool Sharp(double angle) const { return angle > 0.0 && angle < params.cornerLimit; }

  // Corner angle of a dart that ends on the contour.
  double EndCornerAngle(const Dart* b) const {
    const CornerAngleAttr* a = Corner(b->GetI2());
    if (!a) return kNone;
    return b->GetExtr2() ? a->end : a->start;
  }

  bool Depth(double radius, double* z) const {
    if (!out.depth(out.context, radius, z)) return false;
    if (*z < params.lowestDepth) *z = params.lowestDepth;
    return true;
  }

  // Positioning move above the dart's start, then down to its depth.
  bool Plunge(const Dart* b) {
    const GxVector2 p = b->GetPoint1();
    out.move(out.context, p[0], p[1], params.travelHeight);
    double z;
    if (!Depth(b->GetD1(), &z)) return false;
    out.move(out.context, p[0], p[1], z);
    return true;
  }

  // Straight bisector with a point generator: halves until a piece is shorter than the
  // precision; every end is written at the depth of its own clearance.
  bool Subdivide(const GxVector2& site, const GxVector2& s, const GxVector2& e, double zs, int level) {
    double ze;
    if (!Depth(std::hypot(e[0] - site[0], e[1] - site[1]), &ze)) return false;
    if (std::hypot(e[0] - s[0], e[1] - s[1]) < params.precision || level >= 30) {
      out.line(out.context, e[0], e[1], ze);
      return true;
    }
    const GxVector2 m((s[0] + e[0]) / 2.0, (s[1] + e[1]) / 2.0);
    double zm;
    if (!Depth(std::hypot(m[0] - site[0], m[1] - site[1]), &zm)) return false;
    return Subdivide(site, s, m, zs, level + 1) && Subdivide(site, m, e, zm, level + 1);
  }

  bool Linear(const GxVector2& s, const GxVector2& e, double ds, double de, double zs, double ze, int level) {
    const double dm = (ds + de) / 2.0;
    double zm;
    if (!Depth(dm, &zm)) return false;
    if (std::fabs(zm - (zs + ze) / 2.0) <= 1e-7 || std::hypot(e[0] - s[0], e[1] - s[1]) < params.precision ||
        level >= 30) {
      out.line(out.context, e[0], e[1], ze);
      return true;
    }
    const GxVector2 m((s[0] + e[0]) / 2.0, (s[1] + e[1]) / 2.0);
    return Linear(s, m, ds, dm, zs, zm, level + 1) && Linear(m, e, dm, de, zm, ze, level + 1);
  }

  bool Cut(const Dart* b) {
    const Dart* a = b->Alpha();
    if (b->IsDroite()) {
      const GxVector2 e = a->GetPoint1();
      if (b->IsEdge1() && b->IsEdge2()) {
        // The clearance runs linearly between two segments; the depth does so only until the
        // lowest depth or a bend of the tool's profile, where the line is split.
        double zs, ze;
        if (!Depth(b->GetD1(), &zs) || !Depth(a->GetD1(), &ze)) return false;
        return Linear(b->GetPoint1(), e, b->GetD1(), a->GetD1(), zs, ze, 0);
      }
      // The distance to a point generator is exact along the whole bisector.
      const GxVector2 site = b->IsEdge1() ? b->GetPtContour(false) : b->GetPtContour(true);
      const GxVector2 s = b->GetPoint1();
      double zs;
      if (!Depth(std::hypot(s[0] - site[0], s[1] - site[1]), &zs)) return false;
      return Subdivide(site, s, e, zs, 0);
    }
    const long k = b->ParaPrec(params.precision, 1);
    const double step = 1.0 / double(k > 0 ? k : 1);
    int kind;  // 0: first side's point, 1: second side's point, 2: first side's segment
    GxVector2 site, start, dir;
    if (!b->IsEdge1()) {
      kind = 0;
      site = b->GetPtContour(true);
    } else if (!b->IsEdge2()) {
      kind = 1;
      site = b->GetPtContour(false);
    } else {
      kind = 2;
      dir = b->GetSegContour(true, start);
      const double l = std::hypot(dir[0], dir[1]);
      if (l > 0.0) dir = GxVector2(dir[0] / l, dir[1] / l);
    }
    for (double t = 0.0; t <= 1.0; t += step) {
      const GxVector2 q = b->XYt(t);
      const double d = kind == 2 ? DistPtDte(q - start, dir) : std::hypot(q[0] - site[0], q[1] - site[1]);
      double z;
      if (!Depth(d, &z)) return false;
      out.line(out.context, q[0], q[1], z);
    }
    return true;
  }

  void Advance(Dart*& b) {
    b->SetFlag(1);
    b = b->Phi();
  }

  int Run(Dart* b, std::vector<char>& crossed, MxPstMesh::edge* const* firstEdges) {
    const long n = long(crossed.size());
    if (const CornerAngleAttr* a = Corner(b->GetI1())) crossed[size_t(a->pocket)] = 1;
    bool lifted = false;
    for (;;) {
      if (b->GetFlag()) {
        lifted = false;
        long next = 0;
        while (next < n && crossed[size_t(next)]) ++next;
        if (next >= n) return 1;
        crossed[size_t(next)] = 1;
        MxPstMesh::edge* e = firstEdges[next];
        MxAlgVor::AttrEdgeVor* ev = EdgeVor(ctx.vor.GetPstMesh(next), e);
        if (!ev || !ev->GetB1()) return 0;
        b = ev->GetB1();
        const CornerAngleAttr* ca = Corner(e);
        if (!(ca && Sharp(ca->start))) b = b->Phi();
        if (!Plunge(b)) return 0;
        continue;
      }
      Dart* a = b->Alpha();
      if (!lifted) {
        if (a->GetFlag()) {
          lifted = true;
          Advance(b);
        } else if (b->GetD2() == 0.0) {
          if (Sharp(EndCornerAngle(b)) && !(Cut(b) && Cut(a))) return 0;
          Advance(b);
          Advance(b);
        } else {
          if (!Cut(b)) return 0;
          Advance(b);
        }
      } else {
        if (a->GetFlag()) {
          Advance(b);
        } else if (b->GetD2() == 0.0) {
          if (Sharp(EndCornerAngle(b))) {
            const GxVector2 c = a->GetPoint1();
            out.move(out.context, c[0], c[1], params.travelHeight);
            if (!Cut(a)) return 0;
            lifted = false;
            Advance(b);
          }
          Advance(b);
        } else {
          if (!Plunge(b) || !Cut(b)) return 0;
          lifted = false;
          Advance(b);
        }
      }
    }
  }

 private:
  MedialAxisContext& ctx;
  const MedialAxisOutput& out;
  const MedialAxisParams& params;
};

// Corner angles on every edge (attached when the first edge has none yet) and the start corner.
void CornerAngles(MedialAxisContext& ctx, double limit) {
  MxAlgVor& vor = ctx.vor;
  const long pockets = vor.GetNbPoches();
  const bool fresh = Corner(vor.GetPocheIde(0)) == nullptr;
  for (int pass = fresh ? 0 : 1; pass < 2; ++pass) {
    for (long i = 0; i < pockets; ++i) {
      MxPstMesh& mesh = vor.GetPstMesh(i);
      MxPstMesh::edge* e = vor.GetPocheIde(i);
      const long count = vor.GetNbEdge(i);
      for (long k = 0; k < count && e; ++k) {
        MxAlgVor::AttrEdgeVor* ev = EdgeVor(mesh, e);
        MxPstMesh::edge* next = ev ? ev->GetNextIde(e) : nullptr;
        if (pass == 0) {
          CornerAngleAttr* a = new CornerAngleAttr;
          a->pocket = i;
          mesh.AddEleAttr(e, a, true);
        } else if (next) {
          CornerAngleAttr* a = Corner(e);
          CornerAngleAttr* b = Corner(next);
          if (fresh && a && b) {
            const GxVector2 A = Pos(e->v[0]), B = Pos(e->v[1]), C = Pos(next->v[0]), D = Pos(next->v[1]);
            const double angle = std::fmod(Polar(D[0] - C[0], D[1] - C[1]) - Polar(A[0] - B[0], A[1] - B[1]) + kTwoPi,
                                           kTwoPi);
            a->end = angle;
            b->start = angle;
          }
          if (!ctx.startEdge && a && a->end > 0.0 && a->end < limit) {
            ctx.startEdge = e;
            ctx.nextEdge = next;
            ctx.startAngle = a->end;
          }
        }
        e = next;
      }
    }
  }
  if (!ctx.startEdge) {
    ctx.startEdge = ctx.nextEdge = vor.GetPocheIde(0);
    ctx.startAngle = kNone;
  }
}

}  // namespace

int MachineMedialAxis(MxPstMesh** contours, long count, const MedialAxisOutput& output,
                      const MedialAxisParams& params) {
  if (count <= 0 || !contours) return 0;
  MedialAxisContext ctx;
  if (!ctx.vor.Compute(nullptr, contours, count)) return 0;
  CornerAngles(ctx, params.cornerLimit);
  MxAlgVor& vor = ctx.vor;
  const long pockets = vor.GetNbPoches();
  std::vector<char> crossed(size_t(pockets), 0);
  std::vector<MxPstMesh::edge*> firstEdges(size_t(pockets), nullptr);
  for (long i = 0; i < pockets; ++i) {
    MxPstMesh::EdgeIter it = vor.GetPstMesh(i).GetIterEdge();
    firstEdges[size_t(i)] = it.End() ? vor.GetPocheIde(i) : *it;
  }
  Walk walk(ctx, output, params);
  int result = 0;
  MxAlgVor::AttrEdgeVor* ev = EdgeVor(vor.GetPstMesh(0), ctx.startEdge);
  if (ev && ev->GetB2()) {
    Dart* b = ev->GetB2();
    if (ctx.startAngle == kNone) b = b->Phi();
    if (walk.Plunge(b)) result = walk.Run(b, crossed, firstEdges.data());
  }
  vor.UnsetFlag();
  for (long i = 0; i < count; ++i) MxAttribut::RemoveAttrE(contours[i], CornerAngleAttr::GetClassId());
  vor.Delete(contours, count);
  return result;
}

double ToolDepthForRadius(const TOutil& tool, double r) {
  const double D = tool.Diametre, a = tool.Angle, w = tool.Troncature, R = tool.RayonConge;
  switch (tool.Type) {
    case 0:
      if (!(r < D / 2.0)) return kNoDepthForRadius;
      // Within the flat tip the tool cuts at the surface; it is never raised above it.
      return r <= w / 2.0 ? 0.0 : (r - w / 2.0) / std::tan(a);
    default:
      break;
  }
  if (r <= 0.0) return 0.0;
  switch (tool.Type) {
    case 1:
      return r < D / 2.0 ? 0.0 : kNoDepthForRadius;
    case 2:
      return r < R ? R - std::sqrt(R * R - r * r) : kNoDepthForRadius;
    case 3: {
      const double t = r - w / 2.0;
      if (t <= 0.0) return 0.0;
      return t < R ? R - std::sqrt(R * R - t * t) : kNoDepthForRadius;
    }
    case 4: {
      const double c = R * std::cos(a) + w / 2.0;
      if (r <= w / 2.0) return 0.0;
      if (r < c) {
        const double t = r - w / 2.0;
        return R - std::sqrt(R * R - t * t);
      }
      if (r < D / 2.0) return (r - c) / std::tan(a) + (1.0 - std::sin(a)) * R;
      return kNoDepthForRadius;
    }
    default:
      return 0.0;
  }
}
