// The IGES import plug-in's host functions.
#include "shell/igeshost.h"

#include <cfloat>
#include <cmath>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "geomclasses/bsplinec.h"
#include "nm/iwaxis2placement.h"
#include "nm/iwta.h"
#include "objects/marker.h"
#include "objects/obbrep.h"
#include "objects/zone.h"
#include "shell/draftaapi.h"

namespace {

// The drawing object behind an opaque pointer when it is of the class asked, else null.
CObDrafta* OfKind(void* object, const CRuntimeClass* cls) {
  // The cast from void* is right only for an address that was a CObDrafta* when it became opaque.
  // Nothing can check this at run time, so whatever is handed out here must keep to it.
  auto* ob = static_cast<CObDrafta*>(object);
  return ob && ob->IsKindOf(cls) ? ob : nullptr;
}
// A macro because RUNTIME_CLASS needs the class name itself. The downcast follows the check in
// OfKind, and null stays null, so callers test only the result.
#define QV_AS(T, object) static_cast<T*>(OfKind(object, RUNTIME_CLASS(T)))

// ---- solids

IwBrep* BrepGet(void* object) {
  CObBrep* solid = QV_AS(CObBrep, object);
  return solid ? solid->GetBrep() : nullptr;
}

int BrepIs(void* object) { return QV_AS(CObBrep, object) ? 1 : 0; }

int BrepIsUntrimmed(void* object) {
  CObBrep* solid = QV_AS(CObBrep, object);
  return solid ? solid->IsUntrimmed() : 0;
}

// Converted to CObDrafta* before it becomes void*, because OfKind casts back to exactly that type;
// a base class need not share the address of the derived object.
void* BrepCreate() { return static_cast<CObDrafta*>(BrepNew()); }

void BrepCopy(void* object, const IwBrep* brep) {
  if (CObBrep* solid = QV_AS(CObBrep, object)) BrepSet(*solid, brep);
}

// Colour belongs to the common base class, so null is the only test and one function serves the
// identifiers 105, 203 and 305.
void SetObjectColor(void* object, unsigned long colour) {
  if (object) static_cast<CObDrafta*>(object)->SetColor(static_cast<COLORREF>(colour));
}

void BrepTolerance(void* object, double tolerance, int all) {
  if (CObBrep* solid = QV_AS(CObBrep, object)) BrepSetTolerance(*solid, tolerance, all);
}

// ---- curves

int CurveContourCount(void* object) {
  CCourbe* curve = QV_AS(CCourbe, object);
  return curve ? curve->GetChildCount() : 0;
}

void* CurveContour(void* object, int i) {
  CCourbe* curve = QV_AS(CCourbe, object);
  // The index comes from the plug-in, so it is checked against the current count before GetChild
  // sees it.
  if (!curve || i < 0 || i >= curve->GetChildCount()) return nullptr;
  return curve->GetChild(i);
}

int CurveIs(void* object) { return QV_AS(CCourbe, object) ? 1 : 0; }

void* CurveCreate() { return static_cast<CObDrafta*>(CourbeNew()); }

void CurveAppendNurbs(void* object, int degree, int flags, int unused, const double* knots, int n, const double* x,
                      const double* y, const double* z, const double* w) {
  if (CCourbe* curve = QV_AS(CCourbe, object)) curve->NurbsTo(degree, flags, unused, knots, n, x, y, z, w);
}

// ---- markers

IwVector3d MarkerPosition(void* object) {
  CMarker* marker = QV_AS(CMarker, object);
  // The position is returned by value, which leaves no null to answer with; the caller has to
  // compare with DBL_MAX before using the coordinates.
  if (!marker) return IwVector3d(DBL_MAX, DBL_MAX, DBL_MAX);
  double x, y, z;
  marker->GetPosition(x, y, z);
  return IwVector3d(x, y, z);
}

int MarkerIs(void* object) { return QV_AS(CMarker, object) ? 1 : 0; }

void* MarkerCreate() { return static_cast<CObDrafta*>(MarkerNew()); }

void MarkerPlace(void* object, double x, double y, double z) {
  if (CMarker* marker = QV_AS(CMarker, object)) MarkerSet(*marker, x, y, z);
}

void MarkerLook(void* object, int look) {
  if (CMarker* marker = QV_AS(CMarker, object)) MarkerSetLook(*marker, look);
}

// ---- contours

CBSplineC* ContourSpline(void* object) {
  CContour* contour = QV_AS(CContour, object);
  if (!contour) return nullptr;
  // On the heap because it outlives the call, unlike the local splines of the other contour
  // functions; the caller must delete it.
  auto* spline = new CBSplineC;
  contour->ToBSpline(*spline);
  return spline;
}

// Converts the whole contour for one number, as do the next three queries. ContourAll gets
// everything from a single conversion and suits a caller that needs several of the values.
int ContourDegree(void* object) {
  CContour* contour = QV_AS(CContour, object);
  if (!contour) return 0;
  CBSplineC spline;
  contour->ToBSpline(spline);
  return spline.GetDegree();
}

int ContourFlags(void* object) {
  CContour* contour = QV_AS(CContour, object);
  if (!contour) return 0;
  CBSplineC spline;
  contour->ToBSpline(spline);
  return spline.IsClosed() ? 1 : 0;
}

// Poles as cartesian points and their weights; a weight within 1e-12 of 1 is handed out as 1.
int FillPoles(const CBSplineC& spline, IwTA<IwVector3d>& poles, IwTA<double>& weights) {
  const int n = spline.GetNbPoles();
  // Leaves before either ReSize, so the caller's arrays keep their contents when there are no
  // poles.
  if (n <= 0) return 0;
  poles.ReSize(static_cast<unsigned>(n));
  weights.ReSize(static_cast<unsigned>(n));
  for (int i = 0; i < n; ++i) {
    const CVect4D& p = spline.GetPoint(i);
    // Here the stored coordinates are taken as they are, without a division, and the weight
    // becomes exactly 1, so a caller can recognise a curve without weights by a plain comparison.
    if (std::fabs(p.w - 1.0) < 1e-12) {
      poles[i] = IwVector3d(p.x, p.y, p.z);
      weights[i] = 1.0;
    } else {
      // The spline stores coordinates already multiplied by the weight: (6, 4, 2) with w = 2 is
      // handed out as the point (3, 2, 1) with weight 2.
      poles[i] = IwVector3d(p.x / p.w, p.y / p.w, p.z / p.w);
      weights[i] = p.w;
    }
  }
  return 1;
}

void FillKnots(const CBSplineC& spline, IwTA<double>& knots) {
  const int n = spline.GetNbKnots();
  // A negative count is turned into 0 first, since the cast to unsigned would make it a huge size.
  // Unlike FillPoles, this empties the array when there is nothing to copy.
  knots.ReSize(static_cast<unsigned>(n > 0 ? n : 0));
  for (int i = 0; i < n; ++i) knots[i] = *spline.GetKnot(i);
}

int ContourPoles(void* object, IwTA<IwVector3d>& poles, IwTA<double>& weights) {
  CContour* contour = QV_AS(CContour, object);
  if (!contour) return 0;
  CBSplineC spline;
  contour->ToBSpline(spline);
  return FillPoles(spline, poles, weights);
}

int ContourKnots(void* object, IwTA<double>& knots) {
  CContour* contour = QV_AS(CContour, object);
  if (!contour) return 0;
  CBSplineC spline;
  contour->ToBSpline(spline);
  FillKnots(spline, knots);
  return 1;
}

int ContourAll(void* object, int* degree, int* flags, IwTA<IwVector3d>& poles, IwTA<double>& weights,
               IwTA<double>& knots) {
  CContour* contour = QV_AS(CContour, object);
  if (!contour) return 0;
  CBSplineC spline;
  contour->ToBSpline(spline);
  // Either pointer may be null when the caller does not want that value; the arrays are references
  // and must be supplied.
  if (degree) *degree = spline.GetDegree();
  if (flags) *flags = spline.IsClosed() ? 1 : 0;
  FillPoles(spline, poles, weights);
  FillKnots(spline, knots);
  return 1;
}

int ContourIs(void* object) { return QV_AS(CContour, object) ? 1 : 0; }

// ---- groups

void* GroupCreate() { return static_cast<CObDrafta*>(ZoneNew()); }

// Only the group's kind is checked: the object may be a drawing object of any kind, another group
// included.
void GroupAppend(void* group, void* object) {
  CZone* zone = QV_AS(CZone, group);
  if (zone && object) zone->AddChild(static_cast<CObDrafta*>(object));
}

// The cast drops the signature, so the compiler cannot compare the two sides. The plug-in must
// cast back to the exact type listed in the header, and a changed parameter here has to be changed
// there too.
template <class F>
void* Fn(F* f) {
  return reinterpret_cast<void*>(f);
}

}  // namespace

// The size is fixed by kIgesHostTableSize: an entry too many does not compile, but one too few
// leaves a last entry with identifier 0 and a null function. Change the constant together with the
// list.
const IgesHostEntry IgesHostTable[kIgesHostTableSize] = {
    {100, Fn(BrepGet)},          {101, Fn(BrepIs)},           {102, Fn(BrepIsUntrimmed)},
    {103, Fn(BrepCreate)},       {104, Fn(BrepCopy)},         {105, Fn(SetObjectColor)},
    {106, Fn(BrepTolerance)},    {200, Fn(CurveContourCount)}, {201, Fn(CurveContour)},
    {202, Fn(CurveIs)},          {203, Fn(SetObjectColor)},   {204, Fn(CurveCreate)},
    {205, Fn(CurveAppendNurbs)}, {300, Fn(MarkerPosition)},   {301, Fn(MarkerIs)},
    {302, Fn(MarkerCreate)},     {303, Fn(MarkerPlace)},      {304, Fn(MarkerLook)},
    {305, Fn(SetObjectColor)},   {400, Fn(ContourSpline)},    {401, Fn(ContourDegree)},
    {402, Fn(ContourFlags)},     {403, Fn(ContourPoles)},     {404, Fn(ContourKnots)},
    {405, Fn(ContourAll)},       {406, Fn(ContourIs)},        {500, Fn(GroupCreate)},
    {501, Fn(GroupAppend)},
};

// Searches by identifier, not by position, as the numbers have gaps: 203 gives SetObjectColor, 107
// gives null.
void* FindIgesHostFunction(int id) {
  for (const IgesHostEntry& e : IgesHostTable)
    if (e.id == id) return e.function;
  return nullptr;
}
