/*
 * Computes face normals, vertex normals and edge directions, and offsets a mesh along its vertex
 * normals. A vertex normal is the axis of the narrowest cone around the normals of the faces at
 * that vertex, found once per face group and once for all faces together. The cosine of the cone's
 * half-angle is stored with it, and OffsetFace uses that cosine to lengthen the move at sharp
 * corners. Neighbourhoods and face normals needed on the way are built if missing and removed
 * again.
 */
#include "alg/mxalgnormaltangent.h"

#include <algorithm>
#include <list>

#include "alg/mxalgneib.h"

MX_ATTRIBUTE_CLASS_ID(MxAlgNormalTangent::AttrFaceNormal);
MX_ATTRIBUTE_CLASS_ID(MxAlgNormalTangent::AttrVertexNormal);

// When the vertex has no face in the group, the result is false and both outputs keep their
// values.
bool MxAlgNormalTangent::AttrVertexNormal::GetNormalGrp(long grp, GxVector3& n, double& v) const {
  for (const Group& g : groups)
    if (g.grp == grp) {
      n = g.normal;
      v = g.value;
      return true;
    }
  return false;
}

namespace {
bool isZero(const GxVector3& v) { return GxIsZero(v[0]) && GxIsZero(v[1]) && GxIsZero(v[2]); }

// Narrowest cone (smallest circle on the unit sphere) around a set of unit vectors: the
// move-to-front form of the smallest enclosing ball recursion over at most three supports.
class NormalCone {
public:
  explicit NormalCone(const std::vector<GxVector3>& in) {
    for (size_t i = 0; i < in.size(); ++i) {
      bool dup = false;
      for (size_t j = 0; j < i && !dup; ++j)
        dup = GxIsEq(in[i][0], in[j][0]) && GxIsEq(in[i][1], in[j][1]) && GxIsEq(in[i][2], in[j][2]);
      // Near-equal normals, as from coplanar faces, are kept once, so that they do not take up
      // several of the three supports.
      if (!dup) list.push_front(in[i]);
    }
    recurse(list.end(), 0);
  }
  GxVector3 axis{0, 0, 1};
  // Above any possible cosine, so the empty cone contains no vector and the first one tested
  // always becomes a support.
  double cosine = 2.0;

private:
  // The small slack keeps a support from falling outside its own cone through rounding.
  bool inside(const GxVector3& v) const { return mxDot(v, axis) >= cosine - dGxZero; }
  void finish(GxVector3 a, const GxVector3& s) {
    // Opposite vectors add up to zero and leave no direction. For (0, 0, 1) and (0, 0, -1) the
    // nudge gives the axis (1, 0, 0) with cosine 0.
    if (isZero(a)) a[0] += 0.000001;
    a /= a.Length();
    axis = a;
    cosine = mxDot(axis, s);
  }
  // Sets the cone that has the first k supports on its boundary. For two it is their bisector: (1,
  // 0, 0) and (0, 1, 0) give a cosine of about 0.707.
  void compute(int k) {
    switch (k) {
      case 0:
        axis = GxVector3(0, 0, 1);
        cosine = 2.0;
        break;
      case 1:
        axis = s[0];
        cosine = 1.0;
        break;
      case 2: finish(s[0] + s[1], s[0]); break;
      default: {
        const GxVector3 u = s[1] - s[0], w = s[2] - s[1], a = s[0] - s[2];
        // If two of the three supports coincide, the triangle has no circumcentre and the
        // remaining two decide the cone.
        if (isZero(u))
          finish(s[1] + s[2], s[1]);
        else if (isZero(w))
          finish(s[0] + s[2], s[0]);
        else if (isZero(a))
          finish(s[0] + s[1], s[0]);
        else {
          // b lies in the triangle's plane at right angles to side u, and c is the triangle's
          // circumcentre. The line from the origin through c makes the same angle with all three
          // supports; for the three unit axes, c is (1/3, 1/3, 1/3) and the cosine about 0.577.
          const GxVector3 b = GxCross(GxCross(u, s[2] - s[0]), u);
          const GxVector3 c = s[0] + (u + b * (mxDot(w, a) / mxDot(b, a))) * 0.5;
          finish(c, s[0]);
        }
      }
    }
  }
  // Finds the cone of the vectors before end with the first k supports held on its boundary. A
  // vector left outside must lie on the boundary of the larger cone, so it becomes support k and
  // the vectors before it are tried again.
  void recurse(std::list<GxVector3>::iterator end, int k) {
    compute(k);
    if (k == 3) return;
    for (auto it = list.begin(); it != end;) {
      // Taken before the splice, which gives the node at it a new successor. The inner call
      // reorders only nodes before it, so next stays correct.
      auto next = std::next(it);
      if (!inside(*it)) {
        s[k] = *it;
        recurse(it, k + 1);
        // A vector that enlarged the cone is likely to do so again, and testing it early saves
        // later recursion.
        if (it != list.begin()) list.splice(list.begin(), list, it);
      }
      it = next;
    }
  }
  std::list<GxVector3> list;
  GxVector3 s[3];
};
}  // namespace

void MxAlgNormalTangent::BuildAttrFaceNormal(MxPstMesh& mesh) {
  const long cls = AttrFaceNormal::GetClassId();
  for (auto it = mesh.GetIterFace(); !it.End(); ++it) {
    MxPstMesh::face* f = *it;
    auto* a = static_cast<AttrFaceNormal*>(mesh.GetEleAttr(f, cls));
    if (!a) {
      a = new AttrFaceNormal();
      mesh.AddEleAttr(f, a, true);
    }
    GxVector3 n = GxCross(f->v[1]->coo - f->v[0]->coo, f->v[2]->coo - f->v[0]->coo);
    // A face without area gets an arbitrary direction, (1, 0, 0) for a zero product, instead of a
    // division by zero.
    if (isZero(n)) n[0] += 0.000001;
    a->normal = n / n.Length();
  }
}

void MxAlgNormalTangent::BuildAttrVertexNormal(MxPstMesh& mesh) {
  const long nbCls = MxAlgNeib::AttrVertex::GetClassId();
  const long fnCls = AttrFaceNormal::GetClassId();
  const long vnCls = AttrVertexNormal::GetClassId();
  bool builtNeib = false, builtFaceNormals = false;
  // Only the first element is checked, and attributes already present are used as they are.
  // Existing neighbourhoods must therefore include faces, and existing face normals must match the
  // current positions.
  if (mesh.GetNbVertex() > 0 && !mesh.GetEleAttr(*mesh.GetIterVertex(), nbCls)) {
    MxAlgNeib().BuildAttrVertex(mesh, MxPstMesh::eFace);
    builtNeib = true;
  }
  if (mesh.GetNbFace() > 0 && !mesh.GetEleAttr(*mesh.GetIterFace(), fnCls)) {
    BuildAttrFaceNormal(mesh);
    builtFaceNormals = true;
  }
  struct Item {
    GxVector3 n;
    long grp;
  };
  std::vector<Item> items;
  std::vector<GxVector3> normals;
  for (auto it = mesh.GetIterVertex(); !it.End(); ++it) {
    MxPstMesh::vertex* v = *it;
    auto* vn = static_cast<AttrVertexNormal*>(mesh.GetEleAttr(v, vnCls));
    if (!vn) {
      vn = new AttrVertexNormal();
      mesh.AddEleAttr(v, vn, true);
    }
    vn->groups.clear();
    auto* nb = static_cast<MxAlgNeib::AttrVertex*>(mesh.GetEleAttr(v, nbCls));
    // Leaving the loop instead of returning lets the removal of temporary attributes below still
    // run.
    if (!nb) break;
    if (nb->faces.empty()) {
      vn->isolated = true;
      continue;
    }
    vn->isolated = false;
    items.clear();
    bool missing = false;
    for (const MxAlgNeib::FaceCorner& fc : nb->faces) {
      auto* fn = static_cast<AttrFaceNormal*>(mesh.GetEleAttr(fc.face, fnCls));
      if (!fn) {
        missing = true;
        break;
      }
      items.push_back(Item{fn->normal, fc.face->grp});
    }
    if (missing) break;
    // Brings the faces of one group together; the stable sort keeps their order within the group.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.grp < b.grp; });
    for (size_t i = 0; i < items.size();) {
      size_t j = i;
      normals.clear();
      while (j < items.size() && items[j].grp == items[i].grp) normals.push_back(items[j++].n);
      NormalCone cone(normals);
      // Inserting at the front leaves the groups in decreasing order: faces of groups 1, 1 and 4
      // give the entries 4, 1.
      vn->groups.insert(vn->groups.begin(), AttrVertexNormal::Group{cone.axis, cone.cosine, items[i].grp});
      i = j;
    }
    normals.clear();
    // The overall normal comes from all face normals again, not from the group axes.
    for (const Item& x : items) normals.push_back(x.n);
    NormalCone cone(normals);
    vn->normal = cone.axis;
    vn->value = cone.cosine;
  }
  // Temporary attributes go on every return, so that a later call starts from the same state.
  if (builtFaceNormals) MxAttribut::RemoveAttrF(&mesh, fnCls);
  if (builtNeib) MxAttribut::RemoveAttrV(&mesh, nbCls);
}

void MxAlgNormalTangent::GetEdgeTangent(MxPstMesh&, MxPstMesh::edge* e, GxVector3& t) {
  const GxVector3 d = e->v[1]->coo - e->v[0]->coo;
  const double len = d.Length();
  // An edge whose two vertices coincide has no direction: the zero vector.
  t = len > 0.0 ? d / len : GxVector3(0, 0, 0);
}

void MxAlgOffset::OffsetFace(MxPstMesh& mesh, double d) {
  // Cached boxes describe the positions before the move.
  mesh.InvalidCache();
  // All normals are computed before the first vertex moves, so the order of the moves has no
  // influence. They stay on the mesh afterwards and still describe the old shape.
  MxAlgNormalTangent().BuildAttrVertexNormal(mesh);
  const long cls = MxAlgNormalTangent::AttrVertexNormal::GetClassId();
  for (auto it = mesh.GetIterVertex(); !it.End(); ++it) {
    MxPstMesh::vertex* v = *it;
    auto* vn = static_cast<MxAlgNormalTangent::AttrVertexNormal*>(mesh.GetEleAttr(v, cls));
    if (!vn) break;
    if (vn->isolated) continue;
    // 1 / cosine, bounded; a cosine at zero or below (the faces around the vertex fold back on
    // each other) has no meaningful factor and moves the vertex by the distance itself.
    double f = 1.0;
    // At a cube corner the cosine is about 0.577 and the factor 1.732, so the vertex moves by d
    // along each axis and each of the three faces shifts by exactly d. The factor never exceeds
    // kMaxFactor, which limits spikes at very sharp corners.
    if (vn->value > dGxZero) f = 1.0 / std::max(vn->value, 1.0 / kMaxFactor);
    mesh.SetVertexCoo(v, v->coo + vn->normal * (f * d));
  }
}
