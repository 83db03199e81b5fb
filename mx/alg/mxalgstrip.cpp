/*
 * Turns edges into indexed line strips, or into triangles by sweeping them. GetLineStrip works
 * through attributes hung on the mesh (neighbours, visit marks, vertex numbers) and takes off
 * again what it added. Revolution and Extrude are thin fronts: each fills a Motion and passes it
 * with a callback to the general Sweep, which asks for four corners per edge and step and shares
 * corners through a mesh builder. The single-mesh Sweep needs no callback, because the partner
 * edges are attached beforehand.
 */
#include "alg/mxalgstrip.h"

#include <cmath>
#include <new>
#include <vector>

#include "alg/mxalghelpermeshbuilder.h"
#include "alg/mxalgneib.h"

MX_ATTRIBUTE_CLASS_ID(MxAlgSweeping::AttrEdge);

namespace {
// Remembers on a vertex its place in the output array, so that a vertex met by several chains is
// stored once.
class AttrIndex : public MxAttribut {
  MX_ATTRIBUTE_CLASS
public:
  long index = 0;
};
}  // namespace
MX_ATTRIBUTE_CLASS_ID(AttrIndex);

MxAlgStrip::~MxAlgStrip() { reset(); }

void MxAlgStrip::reset() {
  delete[] vertices;
  delete[] indices;
  vertices = nullptr;
  indices = nullptr;
  nbVertex = nbIndex = 0;
}

void MxAlgStrip::GetLineStrip(MxPstMesh& mesh) {
  reset();
  vertices = new (std::nothrow) GxVector3[size_t(mesh.GetNbVertex() > 0 ? mesh.GetNbVertex() : 1)];
  // Three indices per edge cover the worst case, where each edge is a chain of its own (start,
  // end, -1); a chain of k edges takes k + 2. The extra one is the closing -1, which is all that a
  // mesh without edges yields.
  indices = new (std::nothrow) long[size_t(3 * mesh.GetNbEdge() + 1)];
  if (!vertices || !indices) {
    reset();
    return;
  }
  const long edgeCls = MxAlgNeib::AttrEdge::GetClassId();
  bool built = false;
  // Only the first edge is probed, so the neighbour attribute must be on all edges or on none. If
  // it was there already, it stays on the mesh at the end.
  if (mesh.GetNbEdge() > 0 && !mesh.GetEleAttr(*mesh.GetIterEdge(), edgeCls)) {
    MxAlgNeib().BuildAttrEdge(mesh);
    built = true;
  }
  MxAlgNeibWalk walk;
  MxAlgNeibNumber num;
  // Numbers a vertex at its first use: the output holds just the vertices that edges use, in the
  // order the chains reach them, and cannot outgrow the array.
  auto indexOf = [&](MxPstMesh::vertex* v) {
    if (auto* a = static_cast<AttrIndex*>(v->attr.GetAttr(AttrIndex::GetClassId()))) return a->index;
    auto* a = new AttrIndex();
    a->index = nbVertex;
    v->attr.AddAttr(a, true);
    vertices[nbVertex] = v->coo;
    return nbVertex++;
  };
  auto neib = [&](MxPstMesh::edge* e) { return static_cast<MxAlgNeib::AttrEdge*>(mesh.GetEleAttr(e, edgeCls)); };
  for (auto it = mesh.GetIterEdge(); !it.End(); ++it) {
    MxPstMesh::edge* e = *it;
    if (walk.IsMark(e)) continue;
    // Back to the start of the chain: while the previous edge runs the same way through a regular
    // joint and is not visited yet.
    MxPstMesh::edge* s = e;
    for (;;) {
      MxAlgNeib::AttrEdge* a = neib(s);
      if (!a) break;
      MxPstMesh::edge* p = a->next[0];
      if (a->nextEnd[0] != 1 || num.GetNbEdgeBord(s, 0) != 2 || walk.IsMark(p)) break;
      s = p;
      // Being back at e means a closed loop, which has no natural start; e serves as one.
      if (s == e) break;
    }
    indices[nbIndex++] = indexOf(s->v[0]);
    MxPstMesh::edge* c = s;
    for (;;) {
      indices[nbIndex++] = indexOf(c->v[1]);
      walk.Mark(c);
      MxAlgNeib::AttrEdge* a = neib(c);
      if (!a) break;
      MxPstMesh::edge* n = a->next[1];
      const long code = num.GetNbEdgeBord(c, 1);
      // On a closed loop the walk ends when the next edge would be s, after the first vertex was
      // written again: three edges in a ring give 0 1 2 0 -1.
      if (a->nextEnd[1] == 1 || code == 1 || code == 3 || code == 0 || n == s) break;
      c = n;
    }
    indices[nbIndex++] = -1;
  }
  indices[nbIndex++] = -1;
  MxAttribut::RemoveAttrV(&mesh, AttrIndex::GetClassId());
  MxAttribut::RemoveAttrE(&mesh, MxAlgNeibWalk::AttrEdge::GetClassId());
  if (built) MxAttribut::RemoveAttrE(&mesh, edgeCls);
}

void MxAlgSweeping::Sweep(MxPstMesh& section, MxPstMesh& target, long steps, CbSection cb, void* user) {
  if (!cb) return;
  MxAlgHelperMeshBuilder b(target);
  for (long i = 0; i < steps; ++i)
    for (auto it = section.GetIterEdge(); !it.End(); ++it) {
      MxPstMesh::edge* e = *it;
      const GxVector3 ends[2] = {e->v[0]->coo, e->v[1]->coo};
      GxVector3 out[4];
      // Reset for each call, so a callback that leaves the group alone gets 0.
      long grp = 0;
      cb(user, i, &section, e, ends, out, grp);
      MxPstMesh::vertex* va = b.FindOrCreateVertex(out[0]);
      MxPstMesh::vertex* vb = b.FindOrCreateVertex(out[1]);
      MxPstMesh::vertex* vc = b.FindOrCreateVertex(out[2]);
      MxPstMesh::vertex* vd = b.FindOrCreateVertex(out[3]);
      // The corners form the quad va, vb, vd, vc, split along vb-vc; both triangles turn the same
      // way.
      b.CreateFace(va, vb, vc, grp);
      b.CreateFace(vb, vd, vc, grp);
    }
}

void MxAlgSweeping::Sweep(MxPstMesh& mesh) {
  const long cls = AttrEdge::GetClassId();
  // The pairs are gathered first, so that the edge iteration is over before AddFace changes the
  // same mesh.
  std::vector<std::pair<MxPstMesh::edge*, MxPstMesh::edge*>> pairs;
  for (auto it = mesh.GetIterEdge(); !it.End(); ++it)
    if (auto* a = static_cast<AttrEdge*>(mesh.GetEleAttr(*it, cls))) pairs.emplace_back(*it, a->swept);
  for (auto& [e, f] : pairs) {
    // Both edges must run the same way, since v[0] is joined to v[0] and v[1] to v[1]; otherwise
    // the strip is twisted.
    MxPstMesh::vertex* t1[3] = {e->v[0], e->v[1], f->v[0]};
    MxPstMesh::vertex* t2[3] = {e->v[1], f->v[1], f->v[0]};
    mesh.AddFace(t1, 0);
    mesh.AddFace(t2, 0);
  }
}

namespace {
struct Motion {
  long steps;
  double start, end;
  GxVector3 point, axis, dir;
  // Transforms of the step last asked for (index and index + 1).
  long cached = -1;
  GxMatrix4x4 m0, m1;
  // With start 0, end 2 and 4 steps, step 1 turns by 0.5. The end of step i and the start of step
  // i + 1 come from the same formula with the same index, so neighbouring rings coincide exactly.
  GxMatrix4x4 at(long i) const {
    const double t = (end - start) * double(i) / double(steps) + start;
    return GxMatrix4x4::Translate(-point[0], -point[1], -point[2]) * GxMatrix4x4::Rotate(t, axis) *
           GxMatrix4x4::Translate(point[0], point[1], point[2]);
  }
};

void revolve(void* user, long i, MxPstMesh*, MxPstMesh::edge* e, const GxVector3 ends[2], GxVector3 out[4],
             long& grp) {
  auto* m = static_cast<Motion*>(user);
  // Sweep goes through all edges of a step before the next step, so the two matrices are computed
  // once per step.
  if (m->cached != i) {
    m->m0 = m->at(i);
    m->m1 = m->at(i + 1);
    m->cached = i;
  }
  out[0] = m->m0.Transform(ends[0]);
  out[1] = m->m0.Transform(ends[1]);
  out[2] = m->m1.Transform(ends[0]);
  out[3] = m->m1.Transform(ends[1]);
  grp = e->grp;
}

void extrude(void* user, long, MxPstMesh*, MxPstMesh::edge* e, const GxVector3 ends[2], GxVector3 out[4],
             long& grp) {
  auto* m = static_cast<Motion*>(user);
  out[0] = ends[0];
  out[1] = ends[1];
  out[2] = ends[0] + m->dir;
  out[3] = ends[1] + m->dir;
  grp = e->grp;
}
}  // namespace

void MxAlgSweepingMore::Revolution(MxPstMesh& section, MxPstMesh& target, long steps, double start, double end,
                                   const double point[3], const double axis[3]) {
  Motion m;
  m.steps = steps;
  m.start = start;
  m.end = end;
  m.point = GxVector3(point[0], point[1], point[2]);
  m.axis = GxVector3(axis[0], axis[1], axis[2]);
  MxAlgSweeping().Sweep(section, target, steps, revolve, &m);
}

// The direction is taken as a unit vector scaled by the distance; a direction of no length
// extrudes nothing.
void MxAlgSweepingMore::Extrude(MxPstMesh& section, MxPstMesh& target, const double direction[3], double distance) {
  GxVector3 d(direction[0], direction[1], direction[2]);
  const double len = d.Length();
  // Written as a negation so that a NaN length is turned away too.
  if (!(len > 0.0)) return;
  Motion m;
  // Direction (0, 0, 2) with distance 5 gives (0, 0, 5); a negative distance goes the other way.
  // The other fields of Motion stay unset, as extrude reads only dir.
  m.dir = d * (distance / len);
  MxAlgSweeping().Sweep(section, target, 1, extrude, &m);
}
