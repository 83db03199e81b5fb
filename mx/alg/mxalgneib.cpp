/*
 * Finds which faces share a side and which edges share an end, and derives border codes and border
 * meshes from that. The Builder registers each side or end under a key for its place, sorts the
 * registrations and links equal keys into rings kept in element attributes. The border codes come
 * from following a ring one step and looking back, and the border meshes collect the places with a
 * wanted code. The rings hold plain element pointers and are not updated here when the mesh
 * changes, so they must be rebuilt after an edit.
 */
#include "alg/mxalgneib.h"

#include <algorithm>

#include "alg/mxalghelpermeshbuilder.h"

MX_ATTRIBUTE_CLASS_ID(MxAlgNeib::AttrEdge);
MX_ATTRIBUTE_CLASS_ID(MxAlgNeib::AttrFace);
MX_ATTRIBUTE_CLASS_ID(MxAlgNeib::AttrVertex);
MX_ATTRIBUTE_CLASS_ID(MxAlgNeibWalk::AttrEdge);
MX_ATTRIBUTE_CLASS_ID(MxAlgNeibWalk::AttrFace);
MX_ATTRIBUTE_CLASS_ID(MxAlgNeibMore::AttrVertex);

template <class A> static A* attrOf(MxPstMesh::ele* e) { return static_cast<A*>(e->attr.GetAttr(A::GetClassId())); }

// Reusing an attribute lets a repeated build overwrite the old links instead of adding a second
// attribute of the same class.
template <class A> static A* takeAttr(MxPstMesh::ele* e) {
  A* a = attrOf<A>(e);
  if (!a) {
    a = new A();
    e->attr.AddAttr(a, true);
  }
  return a;
}

namespace {
// The face and edge neighbourhoods a query needs, built for its duration when the mesh has none
// (its newest element carries none) and removed when it ends; neighbourhoods that were there
// before stay.
class TempNeighbourhoods {
public:
  // The count is tested before the iterator is dereferenced, since an empty mesh has no first
  // element. The flags record what was built here, so the destructor removes nothing else.
  TempNeighbourhoods(MxPstMesh& m, MxPstMesh::TypeEle types) : mesh(m) {
    if ((types & MxPstMesh::eFace) && m.GetNbFace() > 0 && !attrOf<MxAlgNeib::AttrFace>(*m.GetIterFace())) {
      MxAlgNeib().BuildAttrFace(m);
      faces = true;
    }
    if ((types & MxPstMesh::eEdge) && m.GetNbEdge() > 0 && !attrOf<MxAlgNeib::AttrEdge>(*m.GetIterEdge())) {
      MxAlgNeib().BuildAttrEdge(m);
      edges = true;
    }
  }
  ~TempNeighbourhoods() {
    if (edges) MxAttribut::RemoveAttrE(&mesh, MxAlgNeib::AttrEdge::GetClassId());
    if (faces) MxAttribut::RemoveAttrF(&mesh, MxAlgNeib::AttrFace::GetClassId());
  }
  TempNeighbourhoods(const TempNeighbourhoods&) = delete;
  TempNeighbourhoods& operator=(const TempNeighbourhoods&) = delete;

private:
  MxPstMesh& mesh;
  bool faces = false, edges = false;
};
}  // namespace

// ---------------------------------------------------------------- Builder

MxAlgNeib::Builder::Builder(MxPstMesh& m, MxPstMesh::TypeEle t) : mesh(&m), types(t) {}

// Two faces may run along a common side in opposite directions; ordering the two addresses gives
// (a, b) and (b, a) the same key. The sequence number is the list size before the insertion, so it
// is unique within a build.
void MxAlgNeib::Builder::AddSide(MxPstMesh::vertex* a, MxPstMesh::vertex* b, MxPstMesh::face* f, int side) {
  uintptr_t ka = reinterpret_cast<uintptr_t>(a), kb = reinterpret_cast<uintptr_t>(b);
  if (ka > kb) std::swap(ka, kb);
  entries.push_back(Entry{ka, kb, f, uint32_t(entries.size()), uint8_t(side)});
}

// The second key is constant, so ends are grouped by their vertex alone.
void MxAlgNeib::Builder::AddEnd(MxPstMesh::vertex* v, MxPstMesh::edge* e, int end) {
  entries.push_back(Entry{reinterpret_cast<uintptr_t>(v), 0, e, uint32_t(entries.size()), uint8_t(end)});
}

// Each place's list holds its registrations latest first (they were put at the front): link
// each member to the next one and the last to the first.
void MxAlgNeib::Builder::linkRings(bool faces) {
  // Unique sequence numbers leave no ties, so the order inside a ring does not depend on the sort
  // being unstable. Addresses decide only the order of the places, which has no effect on the
  // links.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.k0 != b.k0) return a.k0 < b.k0;
    if (a.k1 != b.k1) return a.k1 < b.k1;
    return a.seq > b.seq;
  });
  const size_t n = entries.size();
  // Entries i to j - 1 share one place. With i = 4 and j = 7, entry 4 links to 5, 5 to 6 and 6
  // back to 4; a single entry links to itself.
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && entries[j].k0 == entries[i].k0 && entries[j].k1 == entries[i].k1) ++j;
    for (size_t k = i; k < j; ++k) {
      const Entry& cur = entries[k];
      const Entry& nxt = entries[k + 1 < j ? k + 1 : i];
      if (faces) {
        // Used without a null test: LinkFaces and LinkEdges give each element its attribute before
        // they call this method.
        auto* a = attrOf<AttrFace>(cur.e);
        a->next[cur.slot] = static_cast<MxPstMesh::face*>(nxt.e);
        a->nextSide[cur.slot] = nxt.slot;
      } else {
        auto* a = attrOf<AttrEdge>(cur.e);
        a->next[cur.slot] = static_cast<MxPstMesh::edge*>(nxt.e);
        a->nextEnd[cur.slot] = nxt.slot;
      }
    }
    i = j;
  }
  entries.clear();
  entries.shrink_to_fit();
}

void MxAlgNeib::Builder::LinkFaces() {
  entries.reserve(size_t(mesh->GetNbFace()) * 3);
  for (auto it = mesh->GetIterFace(); !it.End(); ++it) {
    MxPstMesh::face* f = *it;
    // The link arrays start uninitialized. Registering all three sides below is what makes
    // linkRings fill every slot.
    takeAttr<AttrFace>(f);
    AddSide(f->v[0], f->v[1], f, 0);
    AddSide(f->v[1], f->v[2], f, 1);
    AddSide(f->v[2], f->v[0], f, 2);
  }
  linkRings(true);
}

void MxAlgNeib::Builder::LinkEdges() {
  entries.reserve(size_t(mesh->GetNbEdge()) * 2);
  for (auto it = mesh->GetIterEdge(); !it.End(); ++it) {
    MxPstMesh::edge* e = *it;
    takeAttr<AttrEdge>(e);
    AddEnd(e->v[0], e, 0);
    AddEnd(e->v[1], e, 1);
  }
  linkRings(false);
}

// Both lists are emptied even when only one kind is requested, so a call for faces discards edge
// lists built earlier. The attributes must exist on all vertices before the element loops, which
// use them untested.
void MxAlgNeib::Builder::FillVertices() {
  for (auto it = mesh->GetIterVertex(); !it.End(); ++it) {
    AttrVertex* a = takeAttr<AttrVertex>(*it);
    a->faces.clear();
    a->edges.clear();
  }
  // Elements are visited newest first and each is put at the front: lists end oldest first.
  if (types & MxPstMesh::eFace)
    for (auto it = mesh->GetIterFace(); !it.End(); ++it)
      for (int k = 0; k < 3; ++k) attrOf<AttrVertex>((*it)->v[k])->faces.push_back(FaceCorner{*it, k});
  if (types & MxPstMesh::eEdge)
    for (auto it = mesh->GetIterEdge(); !it.End(); ++it)
      for (int k = 0; k < 2; ++k) attrOf<AttrVertex>((*it)->v[k])->edges.push_back(EdgeEnd{*it, k});
  for (auto it = mesh->GetIterVertex(); !it.End(); ++it) {
    AttrVertex* a = attrOf<AttrVertex>(*it);
    // Appending and reversing once gives the order of front insertion without shifting the list
    // each time. Faces visited as F2, F1 end as F1, F2, and the corners of one face end in
    // decreasing order.
    std::reverse(a->faces.begin(), a->faces.end());
    std::reverse(a->edges.begin(), a->edges.end());
  }
}

void MxAlgNeib::BuildAttrFace(MxPstMesh& mesh) { Builder(mesh).LinkFaces(); }
void MxAlgNeib::BuildAttrEdge(MxPstMesh& mesh) { Builder(mesh).LinkEdges(); }
void MxAlgNeib::BuildAttrVertex(MxPstMesh& mesh, MxPstMesh::TypeEle types) { Builder(mesh, types).FillVertices(); }

// ---------------------------------------------------------------- border codes

long MxAlgNeibNumber::GetNbEdgeBord(MxPstMesh::edge* e, long end) {
  auto* a = attrOf<MxAlgNeib::AttrEdge>(e);
  if (!a) return 0;
  MxPstMesh::edge* n = a->next[end];
  if (n == e) return 1;
  auto* b = attrOf<MxAlgNeib::AttrEdge>(n);
  if (!b) return 0;
  // The way back is looked up with the neighbour's own end number, which may differ from this one.
  // In a ring of two it returns to e; in a ring A, B, C the step after B is C, not A, so the code
  // is 3 whatever the ring's real size.
  return b->next[a->nextEnd[end]] == e ? 2 : 3;
}

long MxAlgNeibNumber::GetNbFaceBord(MxPstMesh::face* f, long side) {
  auto* a = attrOf<MxAlgNeib::AttrFace>(f);
  if (!a) return 0;
  MxPstMesh::face* n = a->next[side];
  if (n == f) return 1;
  auto* b = attrOf<MxAlgNeib::AttrFace>(n);
  // Without the neighbour's attribute the ring cannot be followed, and the side counts as having
  // no neighbourhood.
  if (!b) return 0;
  return b->next[a->nextSide[side]] == f ? 2 : 3;
}

void MxAlgNeibNumber::GetNumMinMaxNeib(MxPstMesh& mesh, MxPstMesh::TypeEle types, long& min, long& max) {
  // Starting from the opposite ends of the code range lets the first code replace both. If nothing
  // is counted, min stays 3 and max 0, so min > max tells the caller that there was no side or
  // end.
  min = 3;
  max = 0;
  // A named object, so that the neighbourhoods last through both loops and are removed on return.
  const TempNeighbourhoods temp(mesh, types);
  if (types & MxPstMesh::eFace)
    for (auto it = mesh.GetIterFace(); !it.End(); ++it)
      for (long s = 0; s < 3; ++s) {
        const long c = GetNbFaceBord(*it, s);
        min = std::min(min, c);
        max = std::max(max, c);
      }
  if (types & MxPstMesh::eEdge)
    for (auto it = mesh.GetIterEdge(); !it.End(); ++it)
      for (long s = 0; s < 2; ++s) {
        const long c = GetNbEdgeBord(*it, s);
        min = std::min(min, c);
        max = std::max(max, c);
      }
}

// ---------------------------------------------------------------- marks

void MxAlgNeibWalk::Mark(MxPstMesh::edge* e) {
  // The attribute's presence is the mark, so a second call changes nothing. Marks stay until the
  // caller removes the attributes of this class.
  if (!IsMark(e)) e->attr.AddAttr(new AttrEdge(), true);
}
void MxAlgNeibWalk::Mark(MxPstMesh::face* f) {
  if (!IsMark(f)) f->attr.AddAttr(new AttrFace(), true);
}
bool MxAlgNeibWalk::IsMark(MxPstMesh::edge* e) { return e->attr.GetAttr(AttrEdge::GetClassId()) != nullptr; }
bool MxAlgNeibWalk::IsMark(MxPstMesh::face* f) { return f->attr.GetAttr(AttrFace::GetClassId()) != nullptr; }

// ---------------------------------------------------------------- border meshes

void MxAlgNeibMore::BuildMeshForL2N(MxPstMesh& source, MxPstMesh::TypeEle types, MxPstMesh& target) {
  build(source, types, target, 1);
}
void MxAlgNeibMore::BuildMeshForG2N(MxPstMesh& source, MxPstMesh::TypeEle types, MxPstMesh& target) {
  // Code 3 stands for three or more elements, so larger fans are included.
  build(source, types, target, 3);
}

// Sides with the wanted code become edges of the target and edge ends become single vertices. The
// target is not emptied first.
void MxAlgNeibMore::build(MxPstMesh& source, MxPstMesh::TypeEle types, MxPstMesh& target, long code) {
  MxAlgNeibNumber num;
  const TempNeighbourhoods temp(source, types);
  auto tag = [](MxPstMesh::vertex* v, MxPstMesh::vertex* orig) {
    auto* a = new AttrVertex();
    // A pointer into the source mesh, usable only as long as that vertex exists.
    a->orig = orig;
    v->attr.AddAttr(a, true);
  };
  {
    MxAlgHelperMeshBuilder builder(target);
    bool stop = false;
    if (types & MxPstMesh::eFace)
      for (auto it = source.GetIterFace(); !it.End() && !stop; ++it) {
        MxPstMesh::face* f = *it;
        // The temporary build looks only at the newest element, so an older one may still lack its
        // attribute. The work then ends, and the edge loop is skipped as well; what was already
        // added to the target remains.
        if (!attrOf<MxAlgNeib::AttrFace>(f)) {
          stop = true;
          break;
        }
        for (int i = 0; i < 3; ++i) {
          if (num.GetNbFaceBord(f, i) != code) continue;
          MxPstMesh::vertex* c0 = f->v[i];
          MxPstMesh::vertex* c1 = f->v[(i + 1) % 3];
          // Looking corners up by position lets neighbouring border sides share a vertex and form
          // a connected line.
          MxPstMesh::vertex* a = builder.FindOrCreateVertex(c0->coo);
          tag(a, c0);
          MxPstMesh::vertex* b = builder.FindOrCreateVertex(c1->coo);
          tag(b, c1);
          builder.CreateEdge(b, a, 0);  // runs against the face's side
        }
      }
    if (types & MxPstMesh::eEdge)
      for (auto it = source.GetIterEdge(); !it.End() && !stop; ++it) {
        MxPstMesh::edge* e = *it;
        if (!attrOf<MxAlgNeib::AttrEdge>(e)) {
          stop = true;
          break;
        }
        for (int i = 0; i < 2; ++i) {
          if (num.GetNbEdgeBord(e, i) != code) continue;
          MxPstMesh::vertex* v = builder.CreateVertex(e->v[i]->coo);
          tag(v, e->v[i]);
        }
      }
  }
}
