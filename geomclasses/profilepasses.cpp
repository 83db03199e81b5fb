/*
 * Walks trees of point lists, either to gather peaks of z into one flat list or to build new trees
 * of points between paired feet and centres. ProfilePasses makes one subtree per fraction t; below
 * it the nesting of the centre tree is copied and the foot tree is matched to it by index. Each
 * leaf list is filled and ended before the next one begins, since the filling buffer is shared,
 * and a node is ended before its parent, whose box is built from it.
 */
#include "geomclasses/profilepasses.h"

#include <cmath>

#include "geomclasses/listpt3d.h"

namespace {
// Member i of a list of lists, or null when the trees differ in shape.
CObject* Member(CObject* node, int i) {
  CListListPt3D* l = dynamic_cast<CListListPt3D*>(node);
  return (l && i < l->GetSize()) ? l->GetAt(i) : nullptr;
}

void LocalMaxOfList(CListPt3D& list, CListPt3D& out) {
  for (int k = 0; k < list.GetSize(); ++k) {
    CVect3D prev, here, next;
    // Neighbours may come from adjoining lists; at an open end there is none and the point is
    // skipped. A plateau such as 1, 3, 3, 1 yields no maximum.
    if (!list.GetPoint(k - 1, prev) || !list.GetPoint(k, here) || !list.GetPoint(k + 1, next)) continue;
    if (here.z > prev.z && here.z > next.z) out.AddPoint(here);
  }
}

CVect3D Lerp(const CVect3D& a, const CVect3D& b, double m) { return a * (1.0 - m) + b * m; }
}  // namespace

// Only adds points: the caller must already have called BeginAdd on out and must call EndAdd
// afterwards, as LocalMaxZ does.
void CollectLocalMaxZ(CObject* node, CListPt3D& out) {
  if (CListPt3D* list = dynamic_cast<CListPt3D*>(node)) {
    LocalMaxOfList(*list, out);
    return;
  }
  CListListPt3D* l = dynamic_cast<CListListPt3D*>(node);
  if (!l) return;
  for (int i = 0; i < l->GetSize(); ++i) CollectLocalMaxZ(l->GetAt(i), out);
}

void LocalMaxZ(CObject* node, CListPt3D& out) {
  out.BeginAdd();
  CollectLocalMaxZ(node, out);
  out.EndAdd(nullptr);
}

// Both the parameter and the value are remapped so that the results at a = 0 and a = 1 stay fn(0)
// and fn(1). With x = 1 and a = 0.5, w is 2/3 and the result is 0.25 fn(0) + 0.75 fn(2/3). The
// sign of x has no effect.
double ProfileWarp(double a, ProfileFunction fn, double x) {
  if (x == 0.0) return fn(a);
  const double d = -1.0 / x;
  const double f0 = fn(0.0);
  const double w = (a * x - a * d) / (a * x - d);
  const double fw = fn(w);
  return (f0 * x + fw * a * x - fw * d - f0 * a * x) / (x - d);
}

double ProfileBlend(double r, double b, ProfileFunction fn, double c, double d, double e, double f, double g,
                    double h, double l, double m) {
  const double lo = std::fmin(0.5, h / (2.0 * l));
  const double hi = 1.0 - std::fmin(0.5, m / (2.0 * l));
  const double V = ProfileWarp(b, fn, d);
  const double res = (1.0 - r) * V * f + r * V * g;
  if (r <= lo) {
    const double V1 = ProfileWarp(b, fn, c);
    const double w1 = (1.0 - r) * V1 * f + r * V1 * g;
    // lambda falls from 0.5 at r = 0 to 0 at r = lo, so the blend joins the middle part without a
    // jump. With h = 1 and l = 5, lo is 0.1 and r = 0.05 gives 0.25.
    const double lambda = (lo - r) / (2.0 * lo);
    return (1.0 - lambda) * res + lambda * w1;
  }
  if (r >= hi) {
    const double V2 = ProfileWarp(b, fn, e);
    const double w2 = (1.0 - r) * V2 * f + r * V2 * g;
    const double lambda = (r - hi) / (2.0 * (1.0 - hi));
    return (1.0 - lambda) * res + lambda * w2;
  }
  return res;
}

void ProfilePassPoint(CListPt3D& out, double t, ProfileFunction fn, const CVect3D& F, const CVect3D& C) {
  CVect3D p = F * (1.0 - t) + C * t;
  // Replaces the interpolated z: the height depends on the centre's z alone, and F.z is not used.
  p.z = fn(t) * C.z;
  out.AddPoint(p);
}

// Every branch ends with the pair F1, C1, and the start pair is left to the preceding segment.
// Segments too short to divide by give just that end pair.
void ProfilePassSegment(CListPt3D& out, double t, ProfileFunction fn, const CVect3D& F0, const CVect3D& F1,
                        const CVect3D& C0, const CVect3D& C1) {
  const double g0 = 0.01745240643728;  // slope limit
  const double dc = Distance2D(C0, C1);
  if (dc < 1e-9) return ProfilePassPoint(out, t, fn, F1, C1);
  const double df = Distance2D(F0, F1);
  if (df < 1e-9) return ProfilePassPoint(out, t, fn, F1, C1);
  const double e0 = Distance2D(F0, C0), e1 = Distance2D(F1, C1);
  const double sc = (C1.z - C0.z) / dc, sf = (C1.z - C0.z) / df;
  if (sc > g0) {  // the radius grows along the centre segment
    // m places an extra foot to pair with C0, and k an extra centre to pair with F1. With dc = df
    // = 10, a rise of 1, e0 = 2 and e1 = 3, m is 0.02 and k is 0.97. From m = 1 on, the extra foot
    // would pass F1, so F1 itself is used.
    const double m = e0 * sf / df, k = 1.0 - sc * e1 / dc;
    if (m >= 1.0) {
      ProfilePassPoint(out, t, fn, F1, C0);
      ProfilePassPoint(out, t, fn, F1, C1);
    } else {
      ProfilePassPoint(out, t, fn, Lerp(F0, F1, m), C0);
      ProfilePassPoint(out, t, fn, F1, Lerp(C0, C1, k));
      ProfilePassPoint(out, t, fn, F1, C1);
    }
  } else if (sc < -g0) {  // the radius falls
    // Mirror of the growing case: the extra centre pairs with F0 and the extra foot with C1; at m
    // <= 0 that foot would lie before F0, so F0 is used.
    const double k = -sc * e0 / dc, m = e1 * sf / df + 1.0;
    if (m > 0.0) {
      ProfilePassPoint(out, t, fn, F0, Lerp(C0, C1, k));
      ProfilePassPoint(out, t, fn, Lerp(F0, F1, m), C1);
      ProfilePassPoint(out, t, fn, F1, C1);
    } else {
      ProfilePassPoint(out, t, fn, F0, C1);
      ProfilePassPoint(out, t, fn, F1, C1);
    }
  } else {
    ProfilePassPoint(out, t, fn, F1, C1);
  }
}

void ProfilePassNode(CObject* centres, CObject* feet, CListListPt3D& out, double t, ProfileFunction fn) {
  CListListPt3D* c = dynamic_cast<CListListPt3D*>(centres);
  if (!c) return;
  if (!IsContourLevel(c)) {
    for (int i = 0; i < c->GetSize(); ++i) {
      CListListPt3D* node = new CListListPt3D;
      node->BeginAdd();
      ProfilePassNode(c->GetAt(i), Member(feet, i), *node, t, fn);
      node->EndAdd(nullptr);
      out.Add(node);
    }
    return;
  }
  for (int j = 0; j < c->GetSize(); ++j) {
    CListPt3D* cl = dynamic_cast<CListPt3D*>(c->GetAt(j));
    CListPt3D* fl = dynamic_cast<CListPt3D*>(Member(feet, j));
    CListPt3D* list = new CListPt3D(CListPt3D::kPointElementSize);
    list->BeginAdd();
    // Without a matching foot list the new list stays empty but is still added, which keeps member
    // j of out in step with contour member j.
    if (cl && fl)
      for (int k = 0; k < cl->GetSize(); ++k) {
        CVect3D F0, F1, C0, C1;
        if (!fl->GetPoint(k - 1, F0) || !fl->GetPoint(k, F1) || !cl->GetPoint(k - 1, C0) || !cl->GetPoint(k, C1))
          continue;
        ProfilePassSegment(*list, t, fn, F0, F1, C0, C1);
      }
    list->EndAdd(nullptr);
    out.Add(list);
  }
  out.SetClosed(true);
}

void ProfilePassLevel(CListListPt3D* centres, CListListPt3D* feet, CListListPt3D& out, double t, ProfileFunction fn) {
  for (int i = 0; i < centres->GetSize(); ++i) {
    CListListPt3D* node = new CListListPt3D;
    node->BeginAdd();
    // A member of centres that is itself a point list gives an empty node, so centres has to hold
    // lists of lists.
    ProfilePassNode(centres->GetAt(i), Member(feet, i), *node, t, fn);
    node->EndAdd(nullptr);
    out.Add(node);
  }
}

void ProfilePasses(CListListPt3D* centres, CListListPt3D* feet, int n, CListListPt3D& out, ProfileFunction fn) {
  out.BeginAdd();
  for (int i = 0; i < n; ++i) {
    CListListPt3D* pass = new CListListPt3D;
    pass->BeginAdd();
    // A single pass lies on the feet.
    ProfilePassLevel(centres, feet, *pass, n > 1 ? static_cast<double>(i) / (n - 1) : 0.0, fn);
    pass->EndAdd(nullptr);
    out.Add(pass);
  }
  out.EndAdd(nullptr);
}
