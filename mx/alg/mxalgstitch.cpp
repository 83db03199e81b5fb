/*
 * Closes gaps in a mesh by joining free edge ends with new edges, or by filling open borders of
 * faces with new triangles, as far as a tolerance allows. Both methods have MxAlgNeibMore build a
 * separate border mesh, search in that copy, and add the result to the original through sourceOf.
 * Marks and counters sit on the border's vertices, so they go away with it. Neighbourhood
 * attributes built for the call are removed at the end, while those found at the start are kept.
 */
#include "alg/mxalgstitch.h"

#include <map>
#include <utility>

#include "alg/mxalgdistmin.h"
#include "alg/mxalgneib.h"
#include "alg/mxhash.h"

namespace {
class AttrStitch : public MxAttribut {
  MX_ATTRIBUTE_CLASS
public:
  // In StitchFace, the number of open border sides still ending at the vertex; StitchEdge uses
  // just the presence of the attribute.
  long counter = 0;
};

AttrStitch* stitchOf(MxPstMesh::vertex* v) { return static_cast<AttrStitch*>(v->attr.GetAttr(AttrStitch::GetClassId())); }
MxPstMesh::vertex* sourceOf(MxPstMesh::vertex* v) {
  auto* a = static_cast<MxAlgNeibMore::AttrVertex*>(v->attr.GetAttr(MxAlgNeibMore::AttrVertex::GetClassId()));
  return a ? a->orig : nullptr;
}
}  // namespace
MX_ATTRIBUTE_CLASS_ID(AttrStitch);

// ---------------------------------------------------------------- free edge ends

namespace {
bool unmarked(void*, MxPstMesh*, MxPstMesh::ele* e) {
  return stitchOf(static_cast<MxPstMesh::vertex*>(e)) == nullptr;
}
}  // namespace

// Greedy and in iteration order: an end takes its nearest partner still free. With ends at 0, 1
// and 1.5 on a line and tol = 2, visiting 0 first joins 0 to 1 and leaves 1.5 alone.
void MxAlgStitch::StitchEdge(MxPstMesh& mesh, double tol) {
  bool built = false;
  if (mesh.GetNbEdge() > 0 && !mesh.GetEleAttr(*mesh.GetIterEdge(), MxAlgNeib::AttrEdge::GetClassId())) {
    MxAlgNeib().BuildAttrEdge(mesh);
    built = true;
  }
  MxPstMesh* border = MxPstMesh::CreateMesh();
  if (border) {
    MxAlgNeibMore().BuildMeshForL2N(mesh, MxPstMesh::eEdge, *border);
    const double tol2 = tol * tol;
    MxAlgDistMin query;
    query.SetCbFiltre(unmarked, nullptr);
    for (auto it = border->GetIterVertex(); !it.End(); ++it) {
      MxPstMesh::vertex* V = *it;
      if (stitchOf(V)) continue;
      MxPstMesh::vertex* vs = sourceOf(V);
      if (!vs) break;
      auto* mark = new AttrStitch();
      // V is marked before the query so that the filter keeps it from finding itself. The mark
      // comes off again if there is no partner, which leaves V available to later vertices.
      V->attr.AddAttr(mark, true);
      MxAlgDistMin::Sol sol;
      query.DistMin(V->coo, *border, MxPstMesh::eVertex, sol, tol2);
      // The query treats a bound of 0 as none: a tolerance of 0 accepts exact contact only.
      if (sol.found && sol.dist2 <= tol2) {
        auto* W = static_cast<MxPstMesh::vertex*>(sol.eleB);
        MxPstMesh::vertex* ws = sourceOf(W);
        if (!ws) break;
        W->attr.AddAttr(new AttrStitch(), true);
        MxPstMesh::vertex* ends[2] = {vs, ws};
        mesh.AddEdge(ends, 0);
      } else {
        V->attr.RemoveAttr(mark);
      }
    }
    MxPstMesh::DestroyMesh(border);
  }
  if (built) MxAttribut::RemoveAttrE(&mesh, MxAlgNeib::AttrEdge::GetClassId());
}

// ---------------------------------------------------------------- open borders of faces

namespace {
// Counts the faces on each side of the original mesh, with 2 standing for two or more. The key
// orders the two addresses, so a-b and b-a are one side.
struct SideTable {
  mxHashTable<2, int> uses;
  static mxHashTable<2, int>::Key key(MxPstMesh::vertex* a, MxPstMesh::vertex* b) {
    uint64_t x = uint64_t(reinterpret_cast<uintptr_t>(a)), y = uint64_t(reinterpret_cast<uintptr_t>(b));
    if (x > y) std::swap(x, y);
    return {{x, y}};
  }
  void count(MxPstMesh::vertex* a, MxPstMesh::vertex* b) {
    bool ins;
    int& n = uses.Insert(key(a, b), 1, ins);
    if (!ins) n = 2;
  }
  int use(MxPstMesh::vertex* a, MxPstMesh::vertex* b) {
    int* n = uses.Find(key(a, b));
    return n ? *n : 0;
  }
  bool allowed(MxPstMesh::vertex* a, MxPstMesh::vertex* b, MxPstMesh::vertex* c) {
    return use(a, b) != 2 && use(b, c) != 2 && use(c, a) != 2;
  }
};

struct Candidate {
  MxPstMesh::vertex *A, *B, *C;
  MxPstMesh::vertex *sa, *sb, *sc;
  double d2;
};

struct FaceState {
  SideTable sides;
  MxPstMesh* border;
  MxPstMesh::vertex *A, *B, *sa, *sb;
  double tol2;
  // Candidates by squared distance, equal distances in the order they were found.
  std::multimap<double, Candidate> queue;
  MxAlgDistMin query;

  // Reads A, B, sa and sb, which search must set before it runs the query.
  static bool filter(void* user, MxPstMesh*, MxPstMesh::ele* e) {
    auto* s = static_cast<FaceState*>(user);
    auto* C = static_cast<MxPstMesh::vertex*>(e);
    AttrStitch* m = stitchOf(C);
    if (!m || m->counter <= 0 || C == s->A || C == s->B) return false;
    MxPstMesh::vertex* sc = sourceOf(C);
    return sc && s->sides.allowed(s->sa, s->sb, sc);
  }
  void search(MxPstMesh::vertex* a, MxPstMesh::vertex* b) {
    sa = sourceOf(a);
    sb = sourceOf(b);
    if (!sa || !sb) return;
    A = a;
    B = b;
    MxAlgDistMin::Sol sol;
    query.DistMin(a->coo, b->coo, *border, MxPstMesh::eVertex, sol, tol2);
    if (!sol.found) return;
    auto* C = static_cast<MxPstMesh::vertex*>(sol.eleB);
    queue.emplace(sol.dist2, Candidate{a, b, C, sa, sb, sourceOf(C), sol.dist2});
  }
};

void take1(MxPstMesh::vertex* v) {
  AttrStitch* m = stitchOf(v);
  if (m && m->counter > 0) --m->counter;
}
void add1(MxPstMesh::vertex* v) {
  AttrStitch* m = stitchOf(v);
  if (m) ++m->counter;
}
}  // namespace

void MxAlgStitch::StitchFace(MxPstMesh& mesh, double tol) {
  bool built = false;
  if (mesh.GetNbFace() > 0 && !mesh.GetEleAttr(*mesh.GetIterFace(), MxAlgNeib::AttrFace::GetClassId())) {
    MxAlgNeib().BuildAttrFace(mesh);
    built = true;
  }
  MxPstMesh* border = MxPstMesh::CreateMesh();
  if (border) {
    MxAlgNeibMore().BuildMeshForL2N(mesh, MxPstMesh::eFace, *border);
    if (border->GetNbEdge() > 0) {
      FaceState st;
      st.border = border;
      st.tol2 = tol * tol;
      st.query.SetCbFiltre(FaceState::filter, &st);
      for (auto it = mesh.GetIterFace(); !it.End(); ++it) {
        MxPstMesh::face* f = *it;
        st.sides.count(f->v[0], f->v[1]);
        st.sides.count(f->v[1], f->v[2]);
        st.sides.count(f->v[2], f->v[0]);
      }
      for (auto it = border->GetIterEdge(); !it.End(); ++it)
        for (MxPstMesh::vertex* v : (*it)->v) {
          if (AttrStitch* m = stitchOf(v))
            ++m->counter;
          else {
            auto* a = new AttrStitch();
            a->counter = 1;
            v->attr.AddAttr(a, true);
          }
        }
      for (auto it = border->GetIterEdge(); !it.End(); ++it) st.search((*it)->v[0], (*it)->v[1]);
      while (!st.queue.empty()) {
        // Copied, because the erase destroys the stored candidate.
        const Candidate c = st.queue.begin()->second;
        st.queue.erase(st.queue.begin());
        if (c.d2 > st.tol2) break;
        // Vertices may have been used up since the candidate was queued. A side that lost one of
        // its own ends is dropped, while one that lost just its third vertex searches again.
        if (stitchOf(c.A)->counter == 0 || stitchOf(c.B)->counter == 0) continue;
        if (stitchOf(c.C)->counter == 0 || !c.sc || !st.sides.allowed(c.sa, c.sb, c.sc)) {
          st.search(c.A, c.B);
          continue;
        }
        MxPstMesh::vertex* v[3] = {c.sa, c.sb, c.sc};
        mesh.AddFace(v, 0);
        st.sides.count(c.sa, c.sb);
        st.sides.count(c.sb, c.sc);
        st.sides.count(c.sc, c.sa);
        take1(c.A);
        take1(c.B);
        // Read after the new face was counted: 1 means a new side, which joins the border and is
        // searched in turn, and 2 an old border side that is now closed. Filling a square hole P,
        // Q, R, S, each counter at 2, with the triangle P, Q, R closes PQ and QR and opens PR: Q
        // drops to 0, while P, R and S stand at 2 for the last triangle.
        const int nAC = st.sides.use(c.sa, c.sc), nBC = st.sides.use(c.sb, c.sc);
        if (nAC > 1) {
          take1(c.A);
          take1(c.C);
        }
        if (nBC > 1) {
          take1(c.B);
          take1(c.C);
        }
        if (nAC == 1) {
          add1(c.A);
          add1(c.C);
          st.search(c.A, c.C);
        }
        if (nBC == 1) {
          add1(c.B);
          add1(c.C);
          st.search(c.B, c.C);
        }
      }
    }
    MxPstMesh::DestroyMesh(border);
  }
  if (built) MxAttribut::RemoveAttrF(&mesh, MxAlgNeib::AttrFace::GetClassId());
}
