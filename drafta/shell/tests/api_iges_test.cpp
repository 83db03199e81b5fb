// The host function table of the IGES import plug-in: its identifiers, the kind tests, the
// contour's B-spline handed out as poles, weights and knots, and the null objects every entry
// takes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <set>

#include "api_standins.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "geomclasses/bsplinec.h"
#include "nm/iwaxis2placement.h"
#include "nm/iwta.h"
#include "objects/marker.h"
#include "objects/obbrep.h"
#include "objects/zone.h"
#include "shell/draftaapi.h"
#include "shell/igeshost.h"

namespace {

// F is a plain function type such as int(void*), and the result is a pointer to it. The cast
// checks nothing, so the type named at a call must match the signature of the function behind that
// identifier; a mismatch still compiles.
template <class F>
F* Host(int id) {
  void* f = FindIgesHostFunction(id);
  // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that returns
  // void. The identifier is streamed so that a failure names the missing entry.
  EXPECT_NE(f, nullptr) << id;
  return reinterpret_cast<F*>(f);
}

using IsFn = int(void*);
using NewFn = void*();
using ColourFn = void(void*, unsigned long);
using PolesFn = int(void*, IwTA<IwVector3d>&, IwTA<double>&);
using KnotsFn = int(void*, IwTA<double>&);
using AllFn = int(void*, int*, int*, IwTA<IwVector3d>&, IwTA<double>&, IwTA<double>&);

TEST(ApiIgesTable, TwentyEightEntriesInIdentifierOrder) {
  // The array takes its length from the table. If the table grows, the extra elements here are 0
  // and the comparison below fails; if it shrinks, the list has too many initializers and does not
  // compile.
  const int ids[kIgesHostTableSize] = {100, 101, 102, 103, 104, 105, 106, 200, 201, 202, 203, 204, 205, 300,
                                       301, 302, 303, 304, 305, 400, 401, 402, 403, 404, 405, 406, 500, 501};
  for (int i = 0; i < kIgesHostTableSize; ++i) {
    EXPECT_EQ(IgesHostTable[i].id, ids[i]) << i;
    EXPECT_NE(IgesHostTable[i].function, nullptr) << i;
  }
  // 107 falls in the gap between 106 and 200, and 0 lies below the first identifier: neither may
  // resolve to a neighbouring entry.
  EXPECT_EQ(FindIgesHostFunction(107), nullptr);
  EXPECT_EQ(FindIgesHostFunction(0), nullptr);
}

TEST(ApiIgesTable, KindTestsAnswerForTheirOwnClassOnly) {
  std::unique_ptr<CCourbe> curve(CourbeNew());
  CourbeMoveTo(curve.get(), 0, 0, 0);
  CourbeLineTo(curve.get(), 1, 0, 0);
  std::unique_ptr<CMarker> marker(MarkerNew());
  std::unique_ptr<CObBrep> solid(BrepNew());
  std::unique_ptr<CZone> zone(ZoneNew());
  // The contour is a child of the curve and is reached through it, so it gets no unique_ptr of its
  // own.
  CObDrafta* contour = curve->GetChild(0);
  ASSERT_NE(contour, nullptr);
  // Holding everything as CObDrafta* makes each void* below carry the address of that base. The
  // last element is null, for which the kind tests must answer 0.
  CObDrafta* objects[] = {curve.get(), marker.get(), solid.get(), contour, zone.get(), nullptr};
  struct Test {
    int id;
    CObDrafta* yes;
  };
  for (const Test& t : {Test{101, solid.get()}, Test{202, curve.get()}, Test{301, marker.get()}, Test{406, contour}}) {
    IsFn* is = Host<IsFn>(t.id);
    for (CObDrafta* ob : objects) EXPECT_EQ(is(ob), ob && ob == t.yes ? 1 : 0) << t.id;
  }
}

TEST(ApiIgesTable, CreatedObjectsAreOfTheirKindAndJoinGroups) {
  void* group = Host<NewFn>(500)();
  void* curve = Host<NewFn>(204)();
  void* marker = Host<NewFn>(302)();
  void* solid = Host<NewFn>(103)();
  EXPECT_EQ(Host<IsFn>(202)(curve), 1);
  EXPECT_EQ(Host<IsFn>(301)(marker), 1);
  EXPECT_EQ(Host<IsFn>(101)(solid), 1);
  auto* append = Host<void(void*, void*)>(501);
  append(group, curve);
  append(group, marker);
  append(group, solid);
  append(group, nullptr);  // nothing
  append(nullptr, marker);
  append(curve, marker);  // not a group: nothing
  // The void* is read as a CObDrafta first and only then narrowed to the zone, the same base
  // pointer the entries are given elsewhere. The three children are the curve, the marker and the
  // solid; the null append added none.
  std::unique_ptr<CZone> zone(static_cast<CZone*>(static_cast<CObDrafta*>(group)));
  EXPECT_EQ(zone->GetChildCount(), 3);
}

TEST(ApiIgesTable, MarkerPositionAndTheLargestDoubleWithoutAMarker) {
  auto* position = Host<IwVector3d(void*)>(300);
  const IwVector3d none = position(nullptr);
  EXPECT_EQ(none.x(), DBL_MAX);
  EXPECT_EQ(none.y(), DBL_MAX);
  EXPECT_EQ(none.z(), DBL_MAX);
  std::unique_ptr<CCourbe> curve(CourbeNew());
  // An object of the wrong kind gives the same answer as null, so a caller recognises "no
  // position" by DBL_MAX in both cases.
  EXPECT_EQ(position(curve.get()).x(), DBL_MAX);  // not a marker

  std::unique_ptr<CMarker> marker(MarkerNew());
  Host<void(void*, double, double, double)>(303)(marker.get(), 1, 2, 3);
  Host<void(void*, int)>(304)(marker.get(), 4);
  Host<ColourFn>(305)(marker.get(), 0x112233);
  const IwVector3d p = position(marker.get());
  EXPECT_EQ(p.x(), 1);
  EXPECT_EQ(p.y(), 2);
  EXPECT_EQ(p.z(), 3);
  EXPECT_EQ(marker->GetLook(), 4);
  int a, b, colour;
  marker->GetStyle(a, b, colour);
  EXPECT_EQ(colour, 0x112233);
}

TEST(ApiIgesTable, CurveContoursAreCountedAndNullCurvesAnswerNull) {
  auto* count = Host<IsFn>(200);
  auto* contour = Host<void*(void*, int)>(201);
  EXPECT_EQ(contour(nullptr, 0), nullptr);  // a null curve gives no contour
  EXPECT_EQ(count(nullptr), 0);
  std::unique_ptr<CCourbe> curve(CourbeNew());
  CourbeMoveTo(curve.get(), 0, 0, 0);
  CourbeLineTo(curve.get(), 1, 0, 0);
  // The second move starts a second contour, so the count is 2 and the valid indexes are 0 and 1.
  // The checks on 2 and -1 cover both sides of that range.
  CourbeMoveTo(curve.get(), 0, 1, 0);
  CourbeLineTo(curve.get(), 1, 1, 0);
  EXPECT_EQ(count(curve.get()), 2);
  EXPECT_EQ(contour(curve.get(), 1), curve->GetChild(1));
  EXPECT_EQ(contour(curve.get(), 2), nullptr);
  EXPECT_EQ(contour(curve.get(), -1), nullptr);
}

TEST(ApiIgesTable, NurbsIsAppendedToTheLastContourWithoutAMove) {
  std::unique_ptr<CCourbe> curve(CourbeNew());
  CourbeMoveTo(curve.get(), 0, 0, 0);
  CourbeLineTo(curve.get(), 1, 0, 0);
  // Two poles and four knots make degree 1 (4 - 2 - 1): a straight piece from (1,0,0), where the
  // line above ended, to (2,1,0). Starting at that end point, it must extend the existing contour,
  // hence one child below.
  const double knots[4] = {0, 0, 1, 1};
  const double x[2] = {1, 2}, y[2] = {0, 1}, z[2] = {0, 0}, w[2] = {1, 1};
  Host<void(void*, int, int, int, const double*, int, const double*, const double*, const double*, const double*)>(
      205)(curve.get(), 1, 0, 0, knots, 2, x, y, z, w);
  EXPECT_EQ(curve->GetChildCount(), 1);
  CVect4D end;
  static_cast<CContour*>(curve->GetChild(0))->GetLastPoint4D(end);
  // The last point is homogeneous, so its coordinates mean something only after division by w.
  EXPECT_EQ(end.x / end.w, 2);
  EXPECT_EQ(end.y / end.w, 1);
}

// Poles and weights against the contour's own B-spline: a weight of 1 within 1e-12 is handed
// out as exactly 1 with its pole as it is; any other weight divides its pole.
void ExpectPolesOf(void* contour) {
  // The unique_ptr deletes what entry 400 returns, so each call must hand out a spline that the
  // caller owns.
  std::unique_ptr<CBSplineC> spline(Host<CBSplineC*(void*)>(400)(contour));
  // A fatal assertion here leaves only this helper; the test that called it carries on.
  ASSERT_TRUE(spline);
  IwTA<IwVector3d> poles;
  IwTA<double> weights, knots;
  ASSERT_EQ(Host<PolesFn>(403)(contour, poles, weights), 1);
  ASSERT_EQ(poles.GetSize(), static_cast<unsigned>(spline->GetNbPoles()));
  ASSERT_EQ(weights.GetSize(), poles.GetSize());
  for (int i = 0; i < spline->GetNbPoles(); ++i) {
    const CVect4D& h = spline->GetPoint(i);
    if (std::fabs(h.w - 1.0) < 1e-12) {
      EXPECT_EQ(weights[i], 1.0) << i;
      EXPECT_EQ(poles[i].x(), h.x) << i;
    } else {
      EXPECT_EQ(weights[i], h.w) << i;
      // The spline keeps its poles multiplied by their weight: a stored x of 1 with weight 0.5 is
      // handed out as 2. Exact comparison holds only while the entry does this same single
      // division.
      EXPECT_EQ(poles[i].x(), h.x / h.w) << i;
      EXPECT_EQ(poles[i].y(), h.y / h.w) << i;
    }
  }
  ASSERT_EQ(Host<KnotsFn>(404)(contour, knots), 1);
  ASSERT_EQ(knots.GetSize(), static_cast<unsigned>(spline->GetNbKnots()));
  for (unsigned i = 0; i < knots.GetSize(); ++i) EXPECT_EQ(knots[i], *spline->GetKnot(static_cast<int>(i)));
  EXPECT_EQ(Host<IsFn>(401)(contour), spline->GetDegree());
  EXPECT_EQ(Host<IsFn>(402)(contour), spline->IsClosed() ? 1 : 0);

  // No contour has degree -1, so an entry that left the output unwritten would fail the comparison
  // below.
  int degree = -1, flags = -1;
  IwTA<IwVector3d> p2;
  IwTA<double> w2, k2;
  // Entry 405 gives in one call what 401, 403 and 404 give separately, so its array sizes are held
  // against theirs.
  EXPECT_EQ(Host<AllFn>(405)(contour, &degree, &flags, p2, w2, k2), 1);
  EXPECT_EQ(degree, spline->GetDegree());
  EXPECT_EQ(p2.GetSize(), poles.GetSize());
  EXPECT_EQ(k2.GetSize(), knots.GetSize());
}

TEST(ApiIgesTable, PolesWeightsAndKnotsOfAContour) {
  std::unique_ptr<CCourbe> curve(CourbeNew());
  CourbeMoveTo(curve.get(), 0, 0, 0);
  CourbeCurve2To(curve.get(), 1, 0.5, 0, 0.5, 2, 0, 0, 1);  // a rational segment
  CourbeLineTo(curve.get(), 3, 1, 0);
  ExpectPolesOf(curve->GetChild(0));
}

TEST(ApiIgesTable, WeightWithinATrillionthOfOneIsExactlyOne) {
  std::unique_ptr<CCourbe> curve(CourbeNew());
  // 5e-13 is inside the 1e-12 tolerance yet far above the spacing of doubles near 1, so w really
  // differs from 1.0.
  const double w = 1.0 + 5e-13;
  const double knots[4] = {0, 0, 1, 1};
  // The second pole is given already multiplied by w. As its weight counts as 1, it comes out
  // undivided, with x at 2 * w instead of 2.
  const double x[2] = {0, 2 * w}, y[2] = {0, 1 * w}, z[2] = {0, 0}, ws[2] = {1, w};
  CourbeNurbs(curve.get(), 1, 0, 0, knots, 2, x, y, z, ws);
  std::unique_ptr<CBSplineC> spline(Host<CBSplineC*(void*)>(400)(curve->GetChild(0)));
  // Without this check the test would also pass if the weight had been rounded to 1 on the way in,
  // and the tolerance would go untried.
  bool nearOne = false;
  for (int i = 0; i < spline->GetNbPoles(); ++i) nearOne |= spline->GetPoint(i).w != 1.0;
  EXPECT_TRUE(nearOne);  // the contour keeps the weight that is not quite 1
  ExpectPolesOf(curve->GetChild(0));
}

TEST(ApiIgesTable, ContourWithoutSegmentsLeavesTheArraysAlone) {
  CContour empty;
  IwTA<IwVector3d> poles;
  IwTA<double> weights;
  // One element is put in each array beforehand, so that clearing and appending would both show in
  // the checks below.
  poles.Add(IwVector3d(7, 7, 7));
  weights.Add(7);
  EXPECT_EQ(Host<PolesFn>(403)(&empty, poles, weights), 0);
  EXPECT_EQ(poles.GetSize(), 1u);
  EXPECT_EQ(weights[0], 7);
}

TEST(ApiIgesTable, SolidEntries) {
  std::unique_ptr<CObBrep> solid(static_cast<CObBrep*>(static_cast<CObDrafta*>(Host<NewFn>(103)())));
  EXPECT_EQ(Host<IwBrep*(void*)>(100)(solid.get()), nullptr);
  IwBrep* own = MakeTestBrep(0.1, false);
  Host<void(void*, const IwBrep*)>(104)(solid.get(), own);
  // The source body is deleted before the solid's is used, so entry 104 has to take a copy and not
  // keep the pointer.
  DeleteTestBrep(own);
  // This pointer belongs to the solid and is not deleted here, unlike the spline from entry 400.
  IwBrep* held = Host<IwBrep*(void*)>(100)(solid.get());
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(Host<IsFn>(102)(solid.get()), 0);
  Host<void(void*, double, int)>(106)(solid.get(), 0.05, 1);
  // The body is read through the pointer fetched before the call, so entry 106 must change it in
  // place, not replace it.
  EXPECT_EQ(TestBrepTolerance(held), 0.05);
  EXPECT_EQ(TestBrepPartsTolerance(held), 0.05);
  Host<ColourFn>(105)(solid.get(), 0xFF);
  EXPECT_EQ(solid->GetColor(), 0xFFu);
}

// The entries that return nothing pass simply by coming back. The kind tests and 200, 201, 300 and
// 501 meet their null object in the tests above, and the creating entries 103, 204, 302 and 500
// take no object.
TEST(ApiIgesTable, EveryEntryTakesANullObject) {
  IwTA<IwVector3d> poles;
  IwTA<double> weights, knots;
  int degree = 0, flags = 0;
  EXPECT_EQ(Host<IwBrep*(void*)>(100)(nullptr), nullptr);
  EXPECT_EQ(Host<IsFn>(102)(nullptr), 0);
  Host<void(void*, const IwBrep*)>(104)(nullptr, nullptr);
  for (int id : {105, 203, 305}) Host<ColourFn>(id)(nullptr, 1);
  Host<void(void*, double, int)>(106)(nullptr, 1, 1);
  Host<void(void*, int, int, int, const double*, int, const double*, const double*, const double*, const double*)>(
      205)(nullptr, 1, 0, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
  Host<void(void*, double, double, double)>(303)(nullptr, 1, 2, 3);
  Host<void(void*, int)>(304)(nullptr, 1);
  EXPECT_EQ(Host<CBSplineC*(void*)>(400)(nullptr), nullptr);
  EXPECT_EQ(Host<IsFn>(401)(nullptr), 0);
  EXPECT_EQ(Host<IsFn>(402)(nullptr), 0);
  EXPECT_EQ(Host<PolesFn>(403)(nullptr, poles, weights), 0);
  EXPECT_EQ(Host<KnotsFn>(404)(nullptr, knots), 0);
  EXPECT_EQ(Host<AllFn>(405)(nullptr, &degree, &flags, poles, weights, knots), 0);
  // The sizes are unsigned, so a sum of 0 shows that the refused calls added nothing to these
  // arrays.
  EXPECT_EQ(poles.GetSize() + weights.GetSize() + knots.GetSize(), 0u);
}

}  // namespace
