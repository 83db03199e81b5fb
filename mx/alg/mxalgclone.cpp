/*
 * Copies mesh elements into a destination mesh and moves vertices, telling registered callbacks
 * about each step. Edge and face copies find their corners through the attribute left on each
 * source vertex, so elements sharing a vertex share its copy. Callbacks receive the algorithm
 * object and read the current source and copy, or vertex and target, from its public fields.
 */
#include "alg/mxalgclone.h"

MX_ATTRIBUTE_CLASS_ID(MxAlgClone::AttrVertex);
MX_ATTRIBUTE_CLASS_ID(MxAlgClone::AttrEdge);
MX_ATTRIBUTE_CLASS_ID(MxAlgClone::AttrFace);
MxCallbackList MxAlgClone::CblCloneVertex;
MxCallbackList MxAlgClone::CblCloneEdge;
MxCallbackList MxAlgClone::CblCloneFace;
MxCallbackList MxAlgClone::CblCloneMeshBegin;
MxCallbackList MxAlgClone::CblCloneMeshEnd;
MxCallbackList MxAlgTransform::CblTransformVertex;
MxCallbackList MxAlgTransform::CblTransformMeshBegin;
MxCallbackList MxAlgTransform::CblTransformMeshEnd;

// Makes a new copy even if v already has one; copyOf is the call that reuses. The attribute and
// the fields are set before the callbacks run, so these can rely on both.
MxPstMesh::vertex* MxAlgClone::Clone(MxPstMesh::vertex* v, MxPstMesh& dest) {
  MxPstMesh::vertex* c = dest.AddVertex(v->coo);
  auto* a = new AttrVertex();
  a->clone = c;
  v->owner->AddEleAttr(v, a, true);
  srcVertex = v;
  newVertex = c;
  CblCloneVertex.Invoke(this);
  return c;
}

// The attribute does not say which mesh the copy is in, so attributes from a clone into another
// mesh must be gone before this is used.
MxPstMesh::vertex* MxAlgClone::copyOf(MxPstMesh::vertex* v, MxPstMesh& dest) {
  if (auto* a = static_cast<AttrVertex*>(v->attr.GetAttr(AttrVertex::GetClassId()))) return a->clone;
  return Clone(v, dest);
}

MxPstMesh::edge* MxAlgClone::Clone(MxPstMesh::edge* e, MxPstMesh& dest) {
  MxPstMesh::vertex* v[2];
  v[0] = copyOf(e->v[0], dest);
  v[1] = copyOf(e->v[1], dest);
  MxPstMesh::edge* c = dest.AddEdge(v, e->grp);
  auto* a = new AttrEdge();
  a->clone = c;
  e->owner->AddEleAttr(e, a, true);
  srcEdge = e;
  newEdge = c;
  CblCloneEdge.Invoke(this);
  return c;
}

MxPstMesh::face* MxAlgClone::Clone(MxPstMesh::face* f, MxPstMesh& dest) {
  MxPstMesh::vertex* v[3];
  for (int i = 0; i < 3; ++i) v[i] = copyOf(f->v[i], dest);
  MxPstMesh::face* c = dest.AddFace(v, f->grp);
  auto* a = new AttrFace();
  a->clone = c;
  f->owner->AddEleAttr(f, a, true);
  srcFace = f;
  newFace = c;
  CblCloneFace.Invoke(this);
  return c;
}

// Vertices must come first: their pass copies without looking for an earlier copy, so after edges
// or faces it would duplicate corners.
void MxAlgClone::Clone(MxPstMesh& src, MxPstMesh& dest, MxPstMesh::TypeEle kinds) {
  srcMesh = &src;
  dstMesh = &dest;
  CblCloneMeshBegin.Invoke(this);
  // Copies added to the mesh being walked go ahead of the walk and are never visited.
  if (kinds & MxPstMesh::eVertex)
    for (auto it = src.GetIterVertex(); !it.End(); ++it)
      if (!cbFiltre || cbFiltre(cbFiltreData, *it)) Clone(*it, dest);
  // The filter judges the edge alone; an end it refused as a vertex is still copied when the edge
  // needs it.
  if (kinds & MxPstMesh::eEdge)
    for (auto it = src.GetIterEdge(); !it.End(); ++it)
      if (!cbFiltre || cbFiltre(cbFiltreData, *it)) Clone(*it, dest);
  if (kinds & MxPstMesh::eFace)
    for (auto it = src.GetIterFace(); !it.End(); ++it)
      if (!cbFiltre || cbFiltre(cbFiltreData, *it)) Clone(*it, dest);
  // Set again in case a callback ran another clone through this object.
  srcMesh = &src;
  dstMesh = &dest;
  CblCloneMeshEnd.Invoke(this);
}

// curCoo borrows the caller's point, so callbacks may read it only while this call lasts.
void MxAlgTransform::Transform(MxPstMesh::vertex* v, const GxVector3& point) {
  curVertex = v;
  curCoo = &point;
  CblTransformVertex.Invoke(this);
  v->owner->SetVertexCoo(v, point);
}

// With a null f each vertex is set to its own position and the callbacks still run.
void MxAlgTransform::Transform(MxPstMesh& m, CbTransform f, void* user) {
  mesh = &m;
  cbTransform = f;
  matrix = nullptr;
  CblTransformMeshBegin.Invoke(this);
  for (auto it = m.GetIterVertex(); !it.End(); ++it) {
    GxVector3 p = (*it)->coo;
    if (f) f(user, p);
    Transform(*it, p);
  }
  CblTransformMeshEnd.Invoke(this);
}

void MxAlgTransform::Transform(MxPstMesh& m, const GxMatrix4x4& mat) {
  mesh = &m;
  cbTransform = nullptr;
  matrix = &mat;
  CblTransformMeshBegin.Invoke(this);
  for (auto it = m.GetIterVertex(); !it.End(); ++it) {
    const GxVector3 p = mat.Transform((*it)->coo);
    Transform(*it, p);
  }
  CblTransformMeshEnd.Invoke(this);
}
