// Topology descriptions of the kernel's tests and benchmark: a description with the curves and
// surfaces it refers to, the box of the box command and a square with a square hole.
// QV_DESCRIPTION_CHECK(made), defined before the include, sees whether each segment and patch
// was made.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

#include "nm/iwbrep.h"

#ifndef QV_DESCRIPTION_CHECK
#define QV_DESCRIPTION_CHECK(made) (void)(made)
#endif

namespace nmtest {
// A description with the curves and surfaces it refers to.
struct Description {
  IwTopologyData data;
  std::vector<std::unique_ptr<IwBSplineCurve>> curves;
  std::vector<std::unique_ptr<IwBSplineSurface>> surfaces;
  IwContext ctx;

  long Vertex(const IwPoint3d& p) {
    IwTopologyVertex v;
    v.point = p;
    data.vertices.Add(v);
    return long(data.vertices.GetSize()) - 1;
  }
  // A straight edge between two vertices on a segment curve of its own.
  long Edge(long from, long to) {
    IwBSplineCurve* c = nullptr;
    QV_DESCRIPTION_CHECK(IwBSplineCurve::CreateLineSegment(ctx, 3, data.vertices[unsigned(from)].point,
                                                           data.vertices[unsigned(to)].point, c) == IW_SUCCESS);
    curves.emplace_back(c);
    data.curves.Add(c);
    IwTopologyEdge e;
    e.curve = long(data.curves.GetSize()) - 1;
    e.from = from;
    e.to = to;
    data.edges.Add(e);
    return long(data.edges.GetSize()) - 1;
  }
  long Patch(const IwPoint3d& p00, const IwPoint3d& p10, const IwPoint3d& p01, const IwPoint3d& p11) {
    IwBSplineSurface* s = nullptr;
    QV_DESCRIPTION_CHECK(IwBSplineSurface::CreateBilinearSurface(ctx, p00, p10, p01, p11, s) == IW_SUCCESS);
    surfaces.emplace_back(s);
    data.surfaces.Add(s);
    return long(data.surfaces.GetSize()) - 1;
  }
  // A loop of signed edge uses (edge + 1, negative against the edge).
  long Loop(std::initializer_list<int> uses) {
    IwTopologyLoop l;
    l.firstUse = long(data.edgeUses.GetSize());
    l.useCount = long(uses.size());
    for (int u : uses) {
      IwTopologyEdgeUse eu;
      eu.edge = std::abs(u) - 1;
      eu.sense = u > 0 ? 1 : -1;
      data.edgeUses.Add(eu);
    }
    data.loops.Add(l);
    return long(data.loops.GetSize()) - 1;
  }
  void Face(long surface, long firstLoop, long loopCount) {
    IwTopologyFace f;
    f.surface = surface;
    f.firstLoop = firstLoop;
    f.loopCount = loopCount;
    data.faces.Add(f);
  }
};

// The box of the box command over the plan corners (0, 1) and (1, 0), height 1: the bottom
// layer 4..7, the top layer 0..3, twelve edges and six patches with their loops as the
// command describes them.
inline void FillBox(Description& d, double size = 1) {
  const double s = size;
  const IwPoint3d p[8] = {{0, 0, s}, {s, 0, s}, {s, s, s}, {0, s, s}, {0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}};
  for (const IwPoint3d& q : p) d.Vertex(q);
  const int ends[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 1},
                           {5, 6}, {6, 2}, {6, 7}, {7, 3}, {7, 4}, {4, 0}};
  for (const auto& e : ends) d.Edge(e[0], e[1]);
  const int corners[6][4] = {{4, 5, 7, 6}, {0, 3, 1, 2}, {4, 0, 5, 1}, {5, 1, 6, 2}, {3, 2, 7, 6}, {7, 3, 4, 0}};
  for (const auto& c : corners) d.Patch(p[c[0]], p[c[1]], p[c[2]], p[c[3]]);
  // Edge uses as edge + 1, negative against the edge.
  d.Loop({-11, -9, -7, -5});
  d.Loop({1, 2, 3, 4});
  d.Loop({5, 6, -1, -12});
  d.Loop({7, 8, -2, -6});
  d.Loop({9, 10, -3, -8});
  d.Loop({11, 12, -4, -10});
  IwTopologyShell shell;
  for (long f = 0; f < 6; ++f) {
    d.Face(f, f, 1);
    shell.faces.Add(f);
  }
  d.data.shells.Add(shell);
}

// The square [0, 4]² in the plane z = 0 with the square hole [1, 3]², its hole given in the
// same direction as its outer loop when `holeSameWay`.
inline void FillHoledSquare(Description& d, bool holeSameWay) {
  for (const IwPoint3d& q : {IwPoint3d(0, 0, 0), IwPoint3d(4, 0, 0), IwPoint3d(4, 4, 0), IwPoint3d(0, 4, 0),
                             IwPoint3d(1, 1, 0), IwPoint3d(3, 1, 0), IwPoint3d(3, 3, 0), IwPoint3d(1, 3, 0)})
    d.Vertex(q);
  for (int i = 0; i < 4; ++i) d.Edge(i, (i + 1) % 4);
  for (int i = 0; i < 4; ++i) d.Edge(4 + i, 4 + (i + 1) % 4);
  const long s = d.Patch({0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0});
  const long outer = d.Loop({1, 2, 3, 4});
  if (holeSameWay)
    d.Loop({5, 6, 7, 8});
  else
    d.Loop({-8, -7, -6, -5});
  d.Face(s, outer, 2);
}

}  // namespace nmtest
