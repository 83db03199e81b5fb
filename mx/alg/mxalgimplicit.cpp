/*
 * Turns the zero set of a function into triangles by walking from cube to cube of a lattice. A
 * random search finds a point on either side of the surface, bisection between them fixes the
 * lattice position, and a stack then leads from each cube to the neighbours behind faces whose
 * corners differ in sign. Function values are cached by corner index and mesh vertices by lattice
 * edge, so neighbouring cubes work from the same numbers and share their vertices.
 */
#include "alg/mxalgimplicit.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "alg/mxrand.h"

namespace {
// Edges of a cube: end corners and the faces on their left and right.
const int kEdgeC1[12] = {0, 2, 0, 1, 4, 6, 4, 5, 0, 1, 2, 3};
const int kEdgeC2[12] = {1, 3, 2, 3, 5, 7, 6, 7, 4, 5, 6, 7};
const int kEdgeLF[12] = {2, 0, 0, 5, 1, 3, 4, 1, 4, 2, 3, 5};
const int kEdgeRF[12] = {0, 3, 4, 0, 2, 1, 1, 5, 2, 5, 4, 3};

// Steps to the next edge around one face. An edge borders two faces, so one test is enough, but
// face must be one of the two listed for the edge in kEdgeLF and kEdgeRF. On face 0 the steps run
// 0, 3, 1, 2 and back to 0.
int nextClockwise(int edge, int face) {
  switch (edge) {
    case 0: return face == 0 ? 3 : 8;
    case 1: return face == 0 ? 2 : 11;
    case 2: return face == 0 ? 0 : 10;
    case 3: return face == 0 ? 1 : 9;
    case 4: return face == 1 ? 6 : 9;
    case 5: return face == 1 ? 7 : 10;
    case 6: return face == 1 ? 5 : 8;
    case 7: return face == 1 ? 4 : 11;
    case 8: return face == 2 ? 4 : 2;
    case 9: return face == 2 ? 0 : 7;
    case 10: return face == 3 ? 1 : 6;
    default: return face == 3 ? 5 : 3;
  }
}
int otherFace(int edge, int face) { return face == kEdgeLF[edge] ? kEdgeRF[edge] : kEdgeLF[edge]; }

// For each of the 256 sign patterns, its polygons as lists of cube edges; built once.
using CubeTable = std::vector<std::vector<std::vector<int>>>;
const CubeTable& cubeTable() {
  static CubeTable table;
  // Callers that arrive while the table is being filled wait here; afterwards it is only read.
  static std::once_flag once;
  std::call_once(once, [] {
    table.resize(256);
    for (int pattern = 0; pattern < 256; ++pattern) {
      bool done[12] = {};
      auto pos = [&](int corner) { return ((pattern >> corner) & 1) != 0; };
      for (int e = 0; e < 12; ++e) {
        // A crossed edge that is already done lies on a polygon traced earlier and would add it
        // twice. Patterns 0 and 255 cross no edge and keep an empty list.
        if (done[e] || pos(kEdgeC1[e]) == pos(kEdgeC2[e])) continue;
        std::vector<int> poly;
        const int start = e;
        int edge = e;
        int face = pos(kEdgeC1[e]) ? kEdgeRF[e] : kEdgeLF[e];
        for (;;) {
          // Follows one face up to a crossed edge, then changes to the face across it, until the
          // start comes round again. With only corner 0 positive (pattern 1) the walk meets the
          // crossed edges 2, 8 and 0; each is put in front, which leaves the polygon 0, 8, 2.
          edge = nextClockwise(edge, face);
          done[edge] = true;
          if (pos(kEdgeC1[edge]) != pos(kEdgeC2[edge])) {
            poly.insert(poly.begin(), edge);
            if (edge == start) break;
            face = otherFace(edge, face);
          }
        }
        table[size_t(pattern)].insert(table[size_t(pattern)].begin(), poly);
      }
    }
  });
  return table;
}

struct Idx {
  int i, j, k;
  bool operator==(const Idx& o) const { return i == o.i && j == o.j && k == o.k; }
  bool operator<(const Idx& o) const {
    if (i != o.i) return i < o.i;
    if (j != o.j) return j < o.j;
    return k < o.k;
  }
};
// Indices can be negative, so they are cast to unsigned before masking: -1 gives 31 in the low
// five bits. Collisions cost only time, since equality compares all three indices.
struct IdxHash {
  size_t operator()(const Idx& x) const {
    return size_t((unsigned(x.i) & 31) << 10 | (unsigned(x.j) & 31) << 5 | (unsigned(x.k) & 31)) ^
           (size_t(unsigned(x.i)) * 73856093u) ^ (size_t(unsigned(x.j)) * 19349663u) ^ (size_t(unsigned(x.k)) * 83492791u);
  }
};
struct EdgeKey {
  Idx a, b;
  bool operator==(const EdgeKey& o) const { return a == o.a && b == o.b; }
};
// Depends on the order of the two ends, so a key must be built with its ends sorted.
struct EdgeHash {
  size_t operator()(const EdgeKey& e) const { return IdxHash()(e.a) * 31 + IdxHash()(e.b); }
};

struct Corner {
  Idx idx;
  GxVector3 p;
  double value;
};
// Corner n lies at bit 2 of n along i, bit 1 along j and bit 0 along k: corner 5 is at (1, 0, 1).
// The edge tables, the tetrahedra and the neighbour lists all rely on this numbering.
struct Cube {
  Idx idx;
  Corner c[8];
};

class Polygoniser {
public:
  Polygoniser(MxPstMesh& m, MxImplicitFunction fn, double s) : mesh(m), f(fn), size(s) {}

  void run(const double box[6], bool tetra) {
    GxVector3 lo, hi;
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(box[a], box[a + 3]);
      hi[a] = std::max(box[a], box[a + 3]);
    }
    start = (lo + hi) / 2.0;
    mxRand rnd(1);  // the search sequence of a fresh run, private to this call
    GxVector3 in, out;
    double vin, vout;
    if (!find(true, rnd, in, vin) || !find(false, rnd, out, vout)) return;
    GxVector3 P = in, N = out;
    if (!(vin >= 0)) std::swap(P, N);
    // Halves until the ends are closer than half a cube. start is the last midpoint and so one of
    // the two ends, which puts the whole bracket inside the first cube, centred on start.
    do {
      start = (P + N) / 2.0;
      if (f(start[0], start[1], start[2]) > 0)
        P = start;
      else
        N = start;
    } while ((P - N).Length() >= size / 2);
    // Limits are cube indices relative to start, rounded outward: with size 1 and a box from -2.3
    // to 2.3 around start they are -3 and 3. Cube 3 spans 2.5 to 3.5, so triangles can reach past
    // the box.
    for (int a = 0; a < 3; ++a) {
      lmin[a] = int(std::floor((lo[a] - start[a]) / size));
      lmax[a] = int(std::ceil((hi[a] - start[a]) / size));
    }
    Cube first;
    first.idx = Idx{0, 0, 0};
    for (int n = 0; n < 8; ++n) first.c[n] = corner(Idx{(n >> 2) & 1, (n >> 1) & 1, n & 1});
    centres.insert(first.idx);
    stack.push_back(first);
    while (!stack.empty()) {
      // Copied before the pop, because tryNeighbour pushes onto the same vector and may move its
      // storage.
      Cube c = stack.back();
      stack.pop_back();
      if (tetra)
        triangulateTetra(c);
      else
        triangulateCube(c);
      tryNeighbour(c, -1, 0, 0, 0, {0, 1, 2, 3});
      tryNeighbour(c, 1, 0, 0, 1, {4, 5, 6, 7});
      tryNeighbour(c, 0, -1, 0, 2, {0, 1, 4, 5});
      tryNeighbour(c, 0, 1, 0, 3, {2, 3, 6, 7});
      tryNeighbour(c, 0, 0, -1, 4, {0, 2, 4, 6});
      tryNeighbour(c, 0, 0, 1, 5, {1, 3, 5, 7});
    }
  }

private:
  // Random walk from start: each offset is added to the last point, and the step range grows to
  // about 148 times size over 10000 tries. A value of zero counts as not positive.
  bool find(bool positive, mxRand& rnd, GxVector3& p, double& v) {
    p = start;
    double range = size;
    for (int i = 0; i < 10000; ++i) {
      for (int a = 0; a < 3; ++a) p[a] += range * (double(rnd() & 0x7FFF) / 32767.0 - 0.5);
      v = f(p[0], p[1], p[2]);
      if ((v > 0) == positive) return true;
      range *= 1.0005;
    }
    return false;
  }

  Corner corner(const Idx& x) {
    Corner c;
    c.idx = x;
    // The half-cube shift centres cube (0, 0, 0) on start: with size 2 and start at 0, indices 0
    // and 1 lie at -1 and 1.
    c.p = GxVector3(start[0] + (x.i - 0.5) * size, start[1] + (x.j - 0.5) * size, start[2] + (x.k - 0.5) * size);
    auto it = values.find(x);
    if (it != values.end()) {
      c.value = it->second;
    } else {
      c.value = f(c.p[0], c.p[1], c.p[2]);
      values.emplace(x, c.value);
    }
    return c;
  }

  void tryNeighbour(const Cube& c, int di, int dj, int dk, int face, std::initializer_list<int> shared) {
    int npos = 0;
    for (int n : shared) npos += c.c[n].value > 0 ? 1 : 0;
    if (npos == 0 || npos == 4) return;
    const Idx x{c.idx.i + di, c.idx.j + dj, c.idx.k + dk};
    if (x.i < lmin[0] || x.i > lmax[0] || x.j < lmin[1] || x.j > lmax[1] || x.k < lmin[2] || x.k > lmax[2]) return;
    // Marked when pushed, not when handled, so a cube reached through several faces is stacked
    // once.
    if (!centres.insert(x).second) return;
    static const int kAxisBit[6] = {2, 2, 1, 1, 0, 0};
    const int bit = 1 << kAxisBit[face];
    Cube n;
    n.idx = x;
    bool have[8] = {};
    for (int s : shared) {
      // Flipping the axis bit renames a shared corner for the neighbour: across face 1 the bit is
      // 4, so corner 5 here is corner 1 there.
      n.c[s ^ bit] = c.c[s];
      have[s ^ bit] = true;
    }
    for (int k = 0; k < 8; ++k)
      if (!have[k]) n.c[k] = corner(Idx{x.i + ((k >> 2) & 1), x.j + ((k >> 1) & 1), x.k + (k & 1)});
    stack.push_back(n);
  }

  MxPstMesh::vertex* vertexOn(const Corner& c1, const Corner& c2) {
    // Sorted ends let all cubes around an edge find the same vertex. The two corners must differ
    // in sign.
    EdgeKey key = c2.idx < c1.idx ? EdgeKey{c2.idx, c1.idx} : EdgeKey{c1.idx, c2.idx};
    auto it = edges.find(key);
    if (it != edges.end()) return it->second;
    GxVector3 pin = c1.value >= 0 ? c1.p : c2.p, pout = c1.value >= 0 ? c2.p : c1.p;
    // Ten halvings leave a bracket 1/1024 of the edge long, and the vertex goes to its middle.
    for (int i = 0; i < 10; ++i) {
      const GxVector3 m = (pin + pout) / 2.0;
      if (f(m[0], m[1], m[2]) > 0)
        pin = m;
      else
        pout = m;
    }
    MxPstMesh::vertex* v = mesh.AddVertex((pin + pout) / 2.0);
    edges.emplace(key, v);
    return v;
  }

  // Stores the corners in reverse. The polygon 0, 8, 2 of pattern 1 becomes the face 2, 8, 0,
  // whose normal points to the positive corner 0.
  void triangle(MxPstMesh::vertex* p, MxPstMesh::vertex* q, MxPstMesh::vertex* r) {
    MxPstMesh::vertex* v[3] = {r, q, p};
    mesh.AddFace(v, 0);
  }

  void triangulateTetra(const Cube& c) {
    // Opposite cube faces are cut along matching diagonals, such as corners 1-2 and 5-6, so
    // neighbouring cubes split their common face alike. A change to one row must keep this, or
    // cracks open.
    static const int kTet[6][4] = {{0, 2, 4, 1}, {6, 2, 1, 4}, {6, 2, 3, 1}, {6, 4, 1, 5}, {6, 1, 3, 5}, {6, 3, 7, 5}};
    for (const auto& t : kTet) {
      const Corner& a = c.c[t[0]];
      const Corner& b = c.c[t[1]];
      const Corner& cc = c.c[t[2]];
      const Corner& d = c.c[t[3]];
      // One bit per positive corner, a being the highest. Only b positive gives 4 and one triangle
      // on the three edges leaving b; two positive corners cross four edges and need two
      // triangles.
      const int index = (a.value > 0) * 8 + (b.value > 0) * 4 + (cc.value > 0) * 2 + (d.value > 0);
      if (index == 0 || index == 15) continue;
      auto e = [&](const Corner& x, const Corner& y) {
        return (x.value > 0) != (y.value > 0) ? vertexOn(x, y) : nullptr;
      };
      MxPstMesh::vertex *e1 = e(a, b), *e2 = e(a, cc), *e3 = e(a, d), *e4 = e(b, cc), *e5 = e(b, d), *e6 = e(cc, d);
      switch (index) {
        case 1: triangle(e5, e6, e3); break;
        case 2: triangle(e2, e6, e4); break;
        case 3: triangle(e3, e5, e4); triangle(e3, e4, e2); break;
        case 4: triangle(e1, e4, e5); break;
        case 5: triangle(e3, e1, e4); triangle(e3, e4, e6); break;
        case 6: triangle(e1, e2, e6); triangle(e1, e6, e5); break;
        case 7: triangle(e1, e2, e3); break;
        case 8: triangle(e1, e3, e2); break;
        case 9: triangle(e1, e5, e6); triangle(e1, e6, e2); break;
        case 10: triangle(e1, e3, e6); triangle(e1, e6, e4); break;
        case 11: triangle(e1, e5, e4); break;
        case 12: triangle(e3, e2, e4); triangle(e3, e4, e5); break;
        case 13: triangle(e6, e2, e4); break;
        case 14: triangle(e5, e3, e6); break;
        default: break;
      }
    }
  }

  void triangulateCube(const Cube& c) {
    int pattern = 0;
    for (int n = 0; n < 8; ++n)
      if (c.c[n].value > 0) pattern |= 1 << n;
    for (const std::vector<int>& poly : cubeTable()[size_t(pattern)]) {
      std::vector<MxPstMesh::vertex*> v;
      for (int e : poly) v.push_back(vertexOn(c.c[kEdgeC1[e]], c.c[kEdgeC2[e]]));
      for (size_t i = 2; i < v.size(); ++i) triangle(v[0], v[i - 1], v[i]);
    }
  }

  MxPstMesh& mesh;
  MxImplicitFunction f;
  double size;
  GxVector3 start;
  int lmin[3] = {0, 0, 0}, lmax[3] = {0, 0, 0};
  std::vector<Cube> stack;
  std::unordered_set<Idx, IdxHash> centres;
  std::unordered_map<Idx, double, IdxHash> values;
  std::unordered_map<EdgeKey, MxPstMesh::vertex*, EdgeHash> edges;
};
}  // namespace

void MxAlgImplicit(MxPstMesh& mesh, MxImplicitFunction f, const double box[6], double size, MxAlgImplicitMode mode) {
  // A cube size that is not positive (or not a number) defines no lattice.
  if (!f || !(size > 0)) return;
  // The vertex map ends with this call, so a second call does not look up vertices of the first.
  Polygoniser(mesh, f, size).run(box, mode == MxAlgImplicitTetra);
}
