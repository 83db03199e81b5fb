// Whole-font check of the Voronoi medial axis (V-carving of text): every glyph of each font given,
// curves flattened into a fixed number of segments, each outer outline with its holes as one
// region; the region's diagram is built and checked by the properties the unit tests use
// (mx/tests/vor_check.h). Counts per font and segment setting: regions built and right, refused
// (Compute failed), wrong (built but the check fails), and skipped (contours that touch or cross,
// which have no diagram of this kind).
//
//   VorFont [--segments 4,12] [--em SIZE] [--tol REL] [--dump DIR] [--glyph N,M...] [-v] [--explain]
//           [--vcarve [--depth MM] [--angle DEG] [--check N] [--precision F]] font files...
//
// With --vcarve the V-carving module itself runs on every glyph instead (all its contours in one
// geometry file, the em 10 mm unless --em says otherwise, a V-cutter of --angle degrees half angle
// carving --depth mm at most): counts per font and setting of glyphs carved, failed, regions
// whose medial axis could not be built (the module names them in its log and carves them along
// their outline), and of those the ones whose contours, as loaded, neither touch nor cross
// ("apart": the diagram's to mend; --dump writes them); --check N compares the depth of every Nth cutting point with the half-width
// rule (clearance / tan(half angle), capped at the depth) on glyphs whose contours neither touch
// nor cross, and prints the worst departure. --precision F divides the engine's tolerances by F,
// as the program's precision setting does (the loading drops elements below them, and the
// outline carved is the one kept), --keep leaves the last glyph's files in the work folder.
//
// --em scales the glyphs so that the em is SIZE units (default: the font's own units), --tol is
// the check's tolerance relative to the em (default 1e-9), --dump writes each region that fails
// as a contour file (one "contour N" line, then N "x y" lines per contour) into DIR, --glyph
// checks one glyph index only, -v names each failing region, --explain prints for each wrong
// region its worst sample recomputed in long double with the angle of its generators. Exit
// status 1 when any region fails.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/modules/vcarve3d.h"
#include "pathra98engine.h"
#include "ui/msgbox.h"
#include "vor/mxalgvor.h"
#include "vor_check.h"

namespace {

struct P2 {
  double x, y;
};
typedef std::vector<P2> Poly;

struct Flattener {
  std::vector<Poly> contours;
  int pieces = 4;
  double scale = 1;
  P2 at{0, 0};
  void add(P2 p) {
    Poly& c = contours.back();
    if (!c.empty() && c.back().x == p.x && c.back().y == p.y) return;
    c.push_back(p);
  }
};

P2 toP(const FT_Vector* v, double s) { return P2{double(v->x) * s, double(v->y) * s}; }

int moveTo(const FT_Vector* to, void* u) {
  Flattener* f = static_cast<Flattener*>(u);
  f->contours.emplace_back();
  f->at = toP(to, f->scale);
  f->add(f->at);
  return 0;
}
int lineTo(const FT_Vector* to, void* u) {
  Flattener* f = static_cast<Flattener*>(u);
  f->at = toP(to, f->scale);
  f->add(f->at);
  return 0;
}
int conicTo(const FT_Vector* c, const FT_Vector* to, void* u) {
  Flattener* f = static_cast<Flattener*>(u);
  const P2 a = f->at, b = toP(c, f->scale), e = toP(to, f->scale);
  for (int i = 1; i <= f->pieces; ++i) {
    const double t = double(i) / f->pieces, s = 1 - t;
    f->add(i == f->pieces ? e : P2{s * s * a.x + 2 * s * t * b.x + t * t * e.x, s * s * a.y + 2 * s * t * b.y + t * t * e.y});
  }
  f->at = e;
  return 0;
}
int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
  Flattener* f = static_cast<Flattener*>(u);
  const P2 a = f->at, b = toP(c1, f->scale), c = toP(c2, f->scale), e = toP(to, f->scale);
  for (int i = 1; i <= f->pieces; ++i) {
    const double t = double(i) / f->pieces, s = 1 - t;
    const double k0 = s * s * s, k1 = 3 * s * s * t, k2 = 3 * s * t * t, k3 = t * t * t;
    f->add(i == f->pieces ? e : P2{k0 * a.x + k1 * b.x + k2 * c.x + k3 * e.x, k0 * a.y + k1 * b.y + k2 * c.y + k3 * e.y});
  }
  f->at = e;
  return 0;
}

double area2(const Poly& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const P2& u = p[i];
    const P2& v = p[(i + 1) % p.size()];
    a += u.x * v.y - u.y * v.x;
  }
  return a;
}

double orient(const P2& a, const P2& b, const P2& c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

double distPtSeg(const P2& p, const P2& a, const P2& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - a.x - dx * t, p.y - a.y - dy * t);
}

bool segsCross(const P2& a, const P2& b, const P2& c, const P2& d) {
  const double o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
  return ((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0));
}

double distSegSeg(const P2& a, const P2& b, const P2& c, const P2& d) {
  if (segsCross(a, b, c, d)) return 0;
  return std::min({distPtSeg(a, c, d), distPtSeg(b, c, d), distPtSeg(c, a, b), distPtSeg(d, a, b)});
}

// Contours that touch or cross (themselves or another): marked in bad. Segments are swept in
// order of their smallest x.
void findTouching(const std::vector<Poly>& cs, double eps, std::vector<char>& bad) {
  struct S {
    double x0, x1;
    int c, i;
  };
  std::vector<S> segs;
  for (int c = 0; c < int(cs.size()); ++c)
    for (int i = 0; i < int(cs[c].size()); ++i) {
      const P2& a = cs[c][size_t(i)];
      const P2& b = cs[c][(size_t(i) + 1) % cs[c].size()];
      segs.push_back({std::min(a.x, b.x), std::max(a.x, b.x), c, i});
    }
  std::sort(segs.begin(), segs.end(), [](const S& a, const S& b) { return a.x0 < b.x0; });
  auto pt = [&](int c, int i) -> const P2& { return cs[size_t(c)][size_t(i) % cs[size_t(c)].size()]; };
  for (size_t k = 0; k < segs.size(); ++k)
    for (size_t j = k + 1; j < segs.size() && segs[j].x0 <= segs[k].x1 + eps; ++j) {
      const S& s = segs[k];
      const S& t = segs[j];
      const P2 &a = pt(s.c, s.i), &b = pt(s.c, s.i + 1), &c = pt(t.c, t.i), &d = pt(t.c, t.i + 1);
      bool touch;
      const int n = int(cs[size_t(s.c)].size());
      if (s.c == t.c && ((s.i + 1) % n == t.i || (t.i + 1) % n == s.i)) {
        // Neighbours share a point: they touch elsewhere only when one folds back on the other.
        const bool sFirst = (s.i + 1) % n == t.i;
        const P2& o = sFirst ? b : a;  // the shared point
        const P2& u = sFirst ? a : b;
        const P2& v = sFirst ? d : c;
        touch = n <= 2 || (std::fabs(orient(o, u, v)) <= eps * std::hypot(u.x - o.x, u.y - o.y) &&
                           (u.x - o.x) * (v.x - o.x) + (u.y - o.y) * (v.y - o.y) > 0);
      } else {
        touch = distSegSeg(a, b, c, d) <= eps;
      }
      if (touch) bad[size_t(s.c)] = bad[size_t(t.c)] = 1;
    }
}

bool inside(const Poly& p, const P2& q) {
  bool in = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    const P2 &a = p[i], &b = p[j];
    if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

struct Counts {
  long regions = 0, right = 0, refused = 0, wrong = 0, skipped = 0;
  double worst = 0;
  void add(const Counts& o) {
    regions += o.regions;
    right += o.right;
    refused += o.refused;
    wrong += o.wrong;
    skipped += o.skipped;
    worst = std::max(worst, o.worst);
  }
};

MxPstMesh* meshOf(const Poly& p, bool clockwise) {
  MxPstMesh* m = MxPstMesh::CreateMesh();
  std::vector<MxPstMesh::vertex*> v;
  const bool cw = area2(p) < 0;
  for (const P2& q : p) v.push_back(m->AddVertex(GxVector3(q.x, q.y, 0)));
  if (cw != clockwise) std::reverse(v.begin(), v.end());
  for (size_t i = 0; i < v.size(); ++i) {
    MxPstMesh::vertex* e[2] = {v[i], v[(i + 1) % v.size()]};
    m->AddEdge(e, 0);
  }
  return m;
}

void dump(const std::string& dir, const std::string& name, const std::vector<MxPstMesh*>& ms,
          const std::vector<Poly>& polys) {
  FILE* f = std::fopen((dir + "/" + name).c_str(), "w");
  if (!f) return;
  (void)ms;
  for (const Poly& p : polys) {
    std::fprintf(f, "contour %zu\n", p.size());
    for (const P2& q : p) std::fprintf(f, "%.17g %.17g\n", q.x, q.y);
  }
  std::fclose(f);
}

struct Options {
  std::vector<int> segments = {4, 12};
  double em = 0;
  double tol = 1e-9;
  std::string dumpDir;
  std::vector<int> glyphs;  // only these glyph indices (all when empty)
  bool verbose = false;
  bool explain = false;
  bool vcarve = false;
  double depth = 0.6, angle = 30.0;
  int check = 0;
  bool keep = false;       // the last glyph's files stay (with --glyph, to look at one)
  double precision = 1.0;  // the engine's precision factor (its tolerances divided by it)
  std::string work;  // folder of the V-carving's geometry and toolpath files
};

// For a region built but found wrong: the sample of largest departure, with the angle between its
// bisector's two generators (edges) and the residual recomputed in long double from the same
// point. A residual that long double confirms at a sample between nearly parallel edges, of the
// order of the double rounding of the extent divided by the sine of their angle, is the rounding
// of the vertex position itself (an ill-conditioned crossing), not a wrong diagram.
struct Worst {
  double g1 = 0, g2 = 0, nb = 0;
  bool adj = false;
  double err = -1, angle = 0, ldErr = 0, t = 0, len = 0, e1p1 = 0, e1p2 = 0;
  GxVector2 p;
  bool e1 = false, e2 = false;
};
double Len2v(const GxVector2& v) { return std::hypot(v[0], v[1]); }
long double ldDistSeg(const GxVector2& p, const GxVector2& a, const GxVector2& b) {
  const long double dx = (long double)b[0] - a[0], dy = (long double)b[1] - a[1], l2 = dx * dx + dy * dy;
  long double t = l2 > 0 ? (((long double)p[0] - a[0]) * dx + ((long double)p[1] - a[1]) * dy) / l2 : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  const long double x = p[0] - (a[0] + dx * t), y = p[1] - (a[1] + dy * t);
  return std::sqrt(x * x + y * y);
}
void explainWrong(MxAlgVor& vor, MxPstMesh* const* ms, long n, const std::string& what) {
  struct St {
    std::vector<std::pair<GxVector2, GxVector2>> segs;
    Worst w;
  } st;
  for (long i = 0; i < n; ++i)
    for (MxPstMesh::EdgeIter it = ms[i]->GetIterEdge(); !it.End(); ++it)
      st.segs.push_back({vorcheck::Pos((*it)->v[0]), vorcheck::Pos((*it)->v[1])});
  MxAlgVorAlgoParcours walk;
  walk.ParcoursPseudoFaces(
      vor,
      [](void* u, MxAlgVor::BrinVor* d, bool continuing) {
        if (!continuing) return true;
        St* s = static_cast<St*>(u);
        auto ldGen = [&](bool first, const GxVector2& p) -> long double {
          MxPstMesh::edge* e = first ? d->GetI1() : d->GetI2();
          if (first ? d->IsEdge1() : d->IsEdge2()) return ldDistSeg(p, vorcheck::Pos(e->v[0]), vorcheck::Pos(e->v[1]));
          const GxVector2 q = d->GetPtContour(first);
          return std::hypot((long double)p[0] - q[0], (long double)p[1] - q[1]);
        };
        for (double t : {0.0, 0.3, 0.5, 0.7, 1.0}) {
          const GxVector2 p = d->XYt(t);
          long double best = 1e300L;
          for (const auto& sg : s->segs) best = std::min(best, ldDistSeg(p, sg.first, sg.second));
          const long double err = std::max(std::fabs(ldGen(true, p) - best), std::fabs(ldGen(false, p) - best));
          if (double(err) > s->w.err) {
            s->w.err = double(err);
            s->w.ldErr = double(err);
            s->w.p = p;
            s->w.t = t;
            s->w.g1 = double(ldGen(true, p));
            s->w.g2 = double(ldGen(false, p));
            s->w.nb = double(best);
            s->w.adj = d->IsEdge1() && d->IsEdge2() && (d->GetI1()->v[1] == d->GetI2()->v[0] || d->GetI2()->v[1] == d->GetI1()->v[0]);
            s->w.len = Len2v(d->XYt(1.0) - d->XYt(0.0));
            {
              long double b0 = 1e300L, b1 = 1e300L;
              for (const auto& sg : s->segs) {
                b0 = std::min(b0, ldDistSeg(d->XYt(0.0), sg.first, sg.second));
                b1 = std::min(b1, ldDistSeg(d->XYt(1.0), sg.first, sg.second));
              }
              s->w.e1p1 = double(std::max(std::fabs(ldGen(true, d->XYt(0.0)) - b0), std::fabs(ldGen(false, d->XYt(0.0)) - b0)));
              s->w.e1p2 = double(std::max(std::fabs(ldGen(true, d->XYt(1.0)) - b1), std::fabs(ldGen(false, d->XYt(1.0)) - b1)));
            }
            s->w.e1 = d->IsEdge1();
            s->w.e2 = d->IsEdge2();
            s->w.angle = 0;
            if (d->IsEdge1() && d->IsEdge2()) {
              const GxVector2 a = vorcheck::Pos(d->GetI1()->v[1]) - vorcheck::Pos(d->GetI1()->v[0]);
              const GxVector2 b = vorcheck::Pos(d->GetI2()->v[1]) - vorcheck::Pos(d->GetI2()->v[0]);
              const double c = std::fabs(a[0] * b[1] - a[1] * b[0]) / (std::hypot(a[0], a[1]) * std::hypot(b[0], b[1]));
              s->w.angle = std::asin(std::min(1.0, c));
            }
          }
        }
        return true;
      },
      &st);
  double ext = 0;
  for (const auto& sg : st.segs) ext = std::max({ext, std::fabs(sg.first[0]), std::fabs(sg.first[1])});
  std::printf("    %s: worst %.3g (long double) at (%.9g, %.9g), generators %s/%s, angle %.3g rad, "
              "2^-52 x extent / angle = %.3g; t %.2g on a bisector of length %.3g, ends off by %.3g and %.3g; distances %.17g %.17g nearest %.17g%s\n",
              what.c_str(), st.w.ldErr, st.w.p[0], st.w.p[1], st.w.e1 ? "edge" : "point", st.w.e2 ? "edge" : "point",
              st.w.angle, st.w.angle > 0 ? 2.220446e-16 * ext / st.w.angle : 0.0, st.w.t, st.w.len, st.w.e1p1, st.w.e1p2, st.w.g1, st.w.g2, st.w.nb, st.w.adj ? " (consecutive edges)" : "");
}

// The glyph's closed polygons without their repeated last point (contours with no area left
// out), and the size of its em in the units of the polygons. False for a glyph without outline.
bool glyphContours(FT_Face face, long gi, int pieces, const Options& o, std::vector<Poly>& cs, double& size) {
  cs.clear();
  if (FT_Load_Glyph(face, FT_UInt(gi), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return false;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_contours <= 0) return false;
  const double em = double(face->units_per_EM > 0 ? face->units_per_EM : 1000);
  Flattener fl;
  fl.pieces = pieces;
  fl.scale = o.em > 0 ? o.em / em : 1.0;
  FT_Outline_Funcs fn = {moveTo, lineTo, conicTo, cubicTo, 0, 0};
  if (FT_Outline_Decompose(&face->glyph->outline, &fn, &fl)) return false;
  size = o.em > 0 ? o.em : em;
  const double eps = 1e-9 * size;
  for (Poly& c : fl.contours) {
    while (c.size() > 1 && c.back().x == c.front().x && c.back().y == c.front().y) c.pop_back();
    if (c.size() >= 3 && std::fabs(area2(c)) > eps * eps) cs.push_back(c);
  }
  return !cs.empty();
}

Counts checkGlyph(FT_Face face, long gi, int pieces, const Options& o, const std::string& tag) {
  Counts n;
  std::vector<Poly> cs;
  double size = 0;
  if (!glyphContours(face, gi, pieces, o, cs, size)) return n;
  const double eps = 1e-9 * size;
  std::vector<char> bad(cs.size(), 0);
  findTouching(cs, eps, bad);
  // Depth of each contour (contours that neither touch nor cross: one point tells).
  const size_t k = cs.size();
  std::vector<int> depth(k, 0), parent(k, -1);
  for (size_t i = 0; i < k; ++i)
    for (size_t j = 0; j < k; ++j)
      if (i != j && inside(cs[j], cs[i][0])) ++depth[i];
  for (size_t i = 0; i < k; ++i)
    if (depth[i] % 2 == 1)
      for (size_t j = 0; j < k; ++j)
        if (depth[j] == depth[i] - 1 && inside(cs[j], cs[i][0])) parent[i] = int(j);
  for (size_t r = 0; r < k; ++r) {
    if (depth[r] % 2 != 0) continue;
    std::vector<size_t> members = {r};
    for (size_t i = 0; i < k; ++i)
      if (parent[i] == int(r)) members.push_back(i);
    ++n.regions;
    bool skip = false;
    for (size_t i : members) skip = skip || bad[i];
    if (skip) {
      ++n.skipped;
      continue;
    }
    std::vector<MxPstMesh*> ms;
    std::vector<Poly> polys;
    for (size_t i = 0; i < members.size(); ++i) {
      ms.push_back(meshOf(cs[members[i]], i == 0));
      polys.push_back(cs[members[i]]);
    }
    MxAlgVor vor;
    const long ok = vor.Compute(nullptr, ms.data(), long(ms.size()));
    bool fail = false;
    if (!ok) {
      ++n.refused;
      fail = true;
    } else {
      const vorcheck::Result res = vorcheck::Check(vor, ms.data(), long(ms.size()));
      if (res.Ok(o.tol * size)) {
        ++n.right;
      } else {
        ++n.wrong;
        fail = true;
        n.worst = std::max(n.worst, res.maxErr);
        if (o.explain) explainWrong(vor, ms.data(), long(ms.size()), tag + " glyph " + std::to_string(gi));
      }
      vor.Delete(ms.data(), long(ms.size()));
    }
    if (fail && o.verbose)
      std::printf("  %s glyph %ld region %zu (%zu contours, %s)\n", tag.c_str(), gi, r, members.size(),
                  ok ? "wrong" : "refused");
    if (fail && !o.dumpDir.empty())
      dump(o.dumpDir, tag + "-g" + std::to_string(gi) + "-r" + std::to_string(r) + (ok ? "-wrong" : "-refused") + ".txt",
           ms, polys);
    for (MxPstMesh* m : ms) MxPstMesh::DestroyMesh(m);
  }
  return n;
}

// Every glyph of every font at every segment setting through `glyph`, a line per font and
// setting and one for the total; the total is returned (empty when FreeType cannot start).
template <class C, class Glyph, class Head, class Line>
C runFonts(const std::vector<std::string>& fonts, const Options& o, Glyph glyph, Head head, Line line) {
  C total;
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) return total;
  head();
  for (const std::string& path : fonts) {
    FT_Face face;
    if (FT_New_Face(lib, path.c_str(), 0, &face)) {
      std::printf("%s: cannot be read\n", path.c_str());
      continue;
    }
    const std::string base = path.substr(path.find_last_of('/') + 1);
    for (int pieces : o.segments) {
      C c;
      const std::string tag = base.substr(0, base.find_last_of('.')) + "-s" + std::to_string(pieces);
      for (long gi = 0; gi < face->num_glyphs; ++gi)
        if (o.glyphs.empty() || std::find(o.glyphs.begin(), o.glyphs.end(), int(gi)) != o.glyphs.end())
          c.add(glyph(face, gi, pieces, o, tag));
      line(base, std::to_string(pieces), c);
      std::fflush(stdout);
      total.add(c);
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  line("total", "", total);
  return total;
}

struct CarveCounts {
  long glyphs = 0, carved = 0, failed = 0, named = 0, apart = 0, points = 0;
  double worst = 0;
  void add(const CarveCounts& o) {
    glyphs += o.glyphs;
    carved += o.carved;
    failed += o.failed;
    named += o.named;
    apart += o.apart;
    points += o.points;
    worst = std::max(worst, o.worst);
  }
};

// The regions of a geometry file, loaded as the module loads them, whose diagram is refused
// although their contours neither touch nor cross (the diagram's to mend); with --dump each is
// written as a contour file.
long refusedApart(const std::string& geometry, const Options& o, const std::string& name) {
  T_stContour tree;
  contour_init(&tree);
  T_stKxvHeader h;
  long apart = 0;
  if (kxv_load_contours(geometry.c_str(), &h, &tree) == 0) {
    int k = 0;
    for (const T_stContour* c = tree.child; c; c = c->next, ++k) {
      std::vector<MxPstMesh*> ms(size_t(contour_child_count(c)) + 1, nullptr);
      ms.resize(size_t(engrave3d_region_meshes(c, ms.data(), int(ms.size()))));
      MxAlgVor vor;
      if (ms.empty() || vor.Compute(nullptr, ms.data(), long(ms.size()))) {
        if (!ms.empty()) vor.Delete(ms.data(), long(ms.size()));
      } else {
        std::vector<Poly> polys;
        for (MxPstMesh* m : ms) {
          Poly p;
          for (MxPstMesh::EdgeIter it = m->GetIterEdge(); !it.End(); ++it) p.push_back({(*it)->v[0]->coo[0], (*it)->v[0]->coo[1]});
          polys.push_back(p);
        }
        // Edges come newest first: their start points run the contour backwards, which the
        // touching test does not mind.
        std::vector<char> bad(polys.size(), 0);
        findTouching(polys, 1e-9 * o.em, bad);
        if (std::find(bad.begin(), bad.end(), 1) == bad.end()) {
          ++apart;
          if (!o.dumpDir.empty()) dump(o.dumpDir, name + "-r" + std::to_string(k) + "-refused.txt", ms, polys);
        }
      }
      for (MxPstMesh* m : ms) MxPstMesh::DestroyMesh(m);
    }
  }
  contour_free_descendants(&tree);
  return apart;
}

// The V-carving module on one glyph: its contours written as a geometry file (millimetres), the
// toolpath computed and, with --check, read back and its depths compared with the rule.
CarveCounts carveGlyph(FT_Face face, long gi, int pieces, const Options& o, const std::string& tag) {
  CarveCounts n;
  std::vector<Poly> cs;
  double size = 0;
  if (!glyphContours(face, gi, pieces, o, cs, size)) return n;
  ++n.glyphs;
  const std::string geometry = o.work + "/glyph.kxv", output = o.work + "/glyph.000";
  T_stKxvFile* f = kxv_create(geometry.c_str());
  if (!f) return n;
  kxv_header(f)->flags = 0;
  kxv_save_header(f);
  for (const Poly& p : cs)
    for (size_t i = 0; i <= p.size(); ++i) {
      T_stKxvRecord r{};
      r.type = i ? KXV_LINE : KXV_START;
      r.v[0] = p[i % p.size()].x;
      r.v[1] = p[i % p.size()].y;
      kxv_write_record(f, &r);
    }
  kxv_close(f);
  const int r = engrave3d_machine(output.c_str(), geometry.c_str(), 1, 3.0, o.angle, 0.0, 0.0, o.depth, 1, 0.0, 0.0,
                                  0, 0, 0);
  for (const char* m = kx_messages(); (m = std::strstr(m, "no medial axis")); ++m) ++n.named;
  if (n.named) n.apart = refusedApart(geometry, o, tag + "-g" + std::to_string(gi));
  if (r != 1) {
    ++n.failed;
    if (o.verbose) std::printf("  %s glyph %ld: not carved (%d)\n%s\n", tag.c_str(), gi, r, kx_messages());
    return n;
  }
  ++n.carved;
  if (n.named && o.verbose) std::printf("  %s glyph %ld: %s\n", tag.c_str(), gi, kx_messages());
  if (o.check > 0) {
    std::vector<char> bad(cs.size(), 0);
    findTouching(cs, 1e-9 * size, bad);
    if (std::find(bad.begin(), bad.end(), 1) == bad.end()) {
      const double slope = std::tan(o.angle * M_PI / 180.0);
      T_stKxvFile* t = kxv_open(output.c_str());
      T_stKxvRecord rec;
      long k = 0;
      while (t && kxv_read_record(t, &rec) == 1) {
        if (rec.type != KXV_LINE || k++ % o.check) continue;
        const P2 q{rec.v[0], rec.v[1]};
        double d = 1e300;
        for (const Poly& p : cs)
          for (size_t i = 0; i < p.size(); ++i) d = std::min(d, distPtSeg(q, p[i], p[(i + 1) % p.size()]));
        const double want = -std::min(o.depth, d / slope);
        ++n.points;
        const double err = std::fabs(rec.v[2] - want);
        if (err > n.worst) n.worst = err;
        if (err > 0.01 && o.verbose)
          std::printf("  %s glyph %ld: depth %.4f at (%.4f, %.4f), half-width %.4f wants %.4f\n", tag.c_str(), gi,
                      rec.v[2], rec.v[0], rec.v[1], d, want);
      }
      if (t) kxv_close(t);
    }
  }
  if (!o.keep) kxv_remove(output.c_str());
  return n;
}

int carveFonts(const std::vector<std::string>& fonts, Options& o) {
  // In $TMPDIR when it is set (a folder of one's own, out of reach of cleaners of /tmp).
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/vcarvefontXXXXXX";
  char* folder = templ.data();
  if (!mkdtemp(folder)) return 2;
  o.work = folder;
  if (o.em <= 0) o.em = 10.0;
  // Contours of a glyph that cross are repaired as a user asked to would (the union).
  qv::ui::SetMessageBoxHandler([](void*, const qv::ui::MessageBoxCall&) { return int(IDYES); }, nullptr);
  kx_reset_settings();
  if (o.precision != 1.0) {
    const T_stEpsilon e = g_kxEps;
    kx_init_epsilon(&e, o.precision);
  }
  kx_set_weld_type(1);
  kx_set_log_folder(folder);
  const CarveCounts total = runFonts<CarveCounts>(
      fonts, o, carveGlyph,
      [] {
        std::printf("%-34s %4s %8s %8s %8s %8s %8s %10s %10s\n", "font", "segs", "glyphs", "carved", "failed", "named",
                    "apart", "checked", "worst mm");
      },
      [](const std::string& name, const std::string& segs, const CarveCounts& c) {
        std::printf("%-34s %4s %8ld %8ld %8ld %8ld %8ld %10ld %10.3g\n", name.c_str(), segs.c_str(), c.glyphs, c.carved,
                    c.failed, c.named, c.apart, c.points, c.worst);
      });
  if (o.keep) {
    std::printf("files kept in %s\n", folder);
  } else {
    std::remove((std::string(folder) + "/glyph.kxv").c_str());
    std::remove((std::string(folder) + "/KxMessage.txt").c_str());
    ::rmdir(folder);
  }
  return total.failed > 0 ? 1 : 0;
}

std::vector<int> parseList(const char* s) {
  std::vector<int> v;
  for (const char* p = s; *p;) {
    v.push_back(std::atoi(p));
    while (*p && *p != ',') ++p;
    if (*p == ',') ++p;
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<std::string> fonts;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--segments" && i + 1 < argc)
      o.segments = parseList(argv[++i]);
    else if (a == "--em" && i + 1 < argc)
      o.em = std::atof(argv[++i]);
    else if (a == "--tol" && i + 1 < argc)
      o.tol = std::atof(argv[++i]);
    else if (a == "--dump" && i + 1 < argc)
      o.dumpDir = argv[++i];
    else if (a == "--glyph" && i + 1 < argc)
      o.glyphs = parseList(argv[++i]);
    else if (a == "-v")
      o.verbose = true;
    else if (a == "--explain")
      o.explain = true;
    else if (a == "--precision" && i + 1 < argc)
      o.precision = std::atof(argv[++i]);
    else if (a == "--keep")
      o.keep = true;
    else if (a == "--vcarve")
      o.vcarve = true;
    else if (a == "--depth" && i + 1 < argc)
      o.depth = std::atof(argv[++i]);
    else if (a == "--angle" && i + 1 < argc)
      o.angle = std::atof(argv[++i]);
    else if (a == "--check" && i + 1 < argc)
      o.check = std::atoi(argv[++i]);
    else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "usage: %s [--segments 4,12] [--em SIZE] [--tol REL] [--dump DIR] [--glyph N,M...] [-v] [--explain] "
                   "[--vcarve [--depth MM] [--angle DEG] [--check N] [--precision F]] fonts...\n",
                   argv[0]);
      return 2;
    } else
      fonts.push_back(a);
  }
  if (fonts.empty()) {
    std::fprintf(stderr, "no font file given\n");
    return 2;
  }
  if (o.vcarve) return carveFonts(fonts, o);
  const Counts total = runFonts<Counts>(
      fonts, o, checkGlyph,
      [] { std::printf("%-34s %4s %8s %8s %8s %6s %8s %10s\n", "font", "segs", "regions", "right", "refused", "wrong", "skipped", "worst"); },
      [](const std::string& name, const std::string& segs, const Counts& c) {
        std::printf("%-34s %4s %8ld %8ld %8ld %6ld %8ld %10.3g\n", name.c_str(), segs.c_str(), c.regions, c.right,
                    c.refused, c.wrong, c.skipped, c.worst);
      });
  return total.refused + total.wrong > 0 ? 1 : 0;
}
