// Point evaluation of kernel surfaces and curves against the engine's own evaluation of the
// same geometry, over surfaces and curves that take every path of the evaluator: low and high degrees, rational or not,
// knots of every multiplicity, unclamped and periodic directions, more spans than the span
// table holds; points inside the range, beyond it and (periodic) several periods away.
#include <gtest/gtest.h>

#include <Geom_BSplineSurface.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "nm/iwaxis2placement.h"
#include "nm/iwbspline.h"
#include "nm/nmimpl.h"

namespace {

// A repeatable sequence in [0, 1).
struct Sequence {
  unsigned long long s = 88172645463325252ULL;
  double Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return double(s >> 11) / double(1ULL << 53);
  }
};

struct Knots {
  std::vector<double> values;
  std::vector<int> mults;
};

TColStd_Array1OfReal Values(const Knots& k) {
  TColStd_Array1OfReal a(1, int(k.values.size()));
  for (std::size_t i = 0; i < k.values.size(); ++i) a(int(i) + 1) = k.values[i];
  return a;
}
TColStd_Array1OfInteger Mults(const Knots& k) {
  TColStd_Array1OfInteger a(1, int(k.mults.size()));
  for (std::size_t i = 0; i < k.mults.size(); ++i) a(int(i) + 1) = k.mults[i];
  return a;
}
Knots Uniform(int spans, int degree) {
  Knots k;
  for (int i = 0; i <= spans; ++i) {
    k.values.push_back(i * 0.37);
    k.mults.push_back(i == 0 || i == spans ? degree + 1 : 1);
  }
  return k;
}

// A wavy net of poles (and weights in [0.5, 2] when rational) over the given knots.
Handle(Geom_BSplineSurface) Make(int p, int q, int nu, int nv, const Knots& ku, const Knots& kv, bool rational,
                                 bool uPeriodic = false) {
  Sequence r;
  TColgp_Array2OfPnt poles(1, nu, 1, nv);
  TColStd_Array2OfReal w(1, nu, 1, nv);
  for (int i = 1; i <= nu; ++i)
    for (int j = 1; j <= nv; ++j) {
      poles(i, j) = gp_Pnt(10 * i + r.Next(), 7 * j - r.Next(), 5 * std::sin(i * 0.7 + j * 1.3) + r.Next());
      w(i, j) = 0.5 + 1.5 * r.Next();
    }
  if (rational)
    return new Geom_BSplineSurface(poles, w, Values(ku), Values(kv), Mults(ku), Mults(kv), p, q, uPeriodic, false);
  return new Geom_BSplineSurface(poles, Values(ku), Values(kv), Mults(ku), Mults(kv), p, q, uPeriodic, false);
}

struct Case {
  const char* name;
  std::function<Handle(Geom_BSplineSurface)()> make;
  double beyond;  // how far points reach past the range, as a fraction of it
};

TEST(IwBSplineSurfaceEvaluation, AgreesWithTheEngineOnEveryKindOfSurface) {
  const std::vector<Case> cases = {
      {"bilinear", [] { return Make(1, 1, 2, 2, Uniform(1, 1), Uniform(1, 1), false); }, 0.2},
      {"rational biquadratic", [] { return Make(2, 2, 6, 5, Uniform(4, 2), Uniform(3, 2), true); }, 0.2},
      {"bicubic, knots of multiplicity 2 and 3",
       [] { return Make(3, 3, 10, 5, Knots{{0, 1, 2, 3, 4}, {4, 1, 2, 3, 4}}, Knots{{0, 0.25, 1}, {4, 1, 4}}, false); },
       0.1},
      {"degrees 5 and 4, rational",
       [] { return Make(5, 4, 7, 6, Knots{{0, 0.3, 1}, {6, 1, 6}}, Knots{{0, 0.5, 2}, {5, 1, 5}}, true); }, 0.1},
      {"degrees 1 and 3", [] { return Make(1, 3, 4, 6, Uniform(3, 1), Uniform(3, 3), false); }, 0.1},
      {"unclamped in u", [] { return Make(2, 1, 5, 2, Knots{{0, 1, 2, 3, 4, 5, 6, 7}, {1, 1, 1, 1, 1, 1, 1, 1}},
                                           Uniform(1, 1), false); },
       0.1},
      {"periodic in u",
       [] { return Make(3, 2, 6, 4, Knots{{0, 1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1, 1}}, Uniform(2, 2), true, true); },
       2.5},
      {"more spans than the span table holds",
       [] { return Make(3, 3, 103, 103, Uniform(100, 3), Uniform(100, 3), true); }, 0.0},
  };
  IwContext ctx;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Handle(Geom_BSplineSurface) engine = c.make();
    ASSERT_FALSE(engine.IsNull());
    std::unique_ptr<IwBSplineSurface> ours(nm::MakeSurface(Handle(Geom_BSplineSurface)::DownCast(engine->Copy())));
    const IwExtent2d d = ours->GetNaturalUVDomain();
    const double du = d.GetUInterval().GetLength(), dv = d.GetVInterval().GetLength();
    double size = 0;
    for (int i = 1; i <= engine->NbUPoles(); ++i)
      for (int j = 1; j <= engine->NbVPoles(); ++j) size = std::max(size, engine->Pole(i, j).XYZ().Modulus());
    Sequence r;
    double worst = 0, worstBeyond = 0;
    // Scattered points, then a row-by-row grid over the same region.
    for (int k = 0; k < 4000; ++k) {
      double u, v;
      if (k < 2000) {
        u = d.GetUInterval().GetMin() - c.beyond * du + (1 + 2 * c.beyond) * du * r.Next();
        v = d.GetVInterval().GetMin() - std::min(c.beyond, 0.2) * dv + (1 + 2 * std::min(c.beyond, 0.2)) * dv * r.Next();
      } else {
        const int g = k - 2000;
        u = d.GetUInterval().Evaluate((g % 50) / 49.0);
        v = d.GetVInterval().Evaluate((g / 50) / 39.0);
      }
      IwPoint3d p;
      ASSERT_EQ(ours->EvaluatePoint(IwPoint2d(u, v), p), IW_SUCCESS);
      const gp_Pnt q = engine->Value(u, v);
      const double e = std::hypot(p.x() - q.X(), p.y() - q.Y(), p.z() - q.Z());
      // Beyond the range the end patches run on, where rounding grows with the distance.
      const bool inside = u >= d.GetUInterval().GetMin() && u <= d.GetUInterval().GetMax() &&
                          v >= d.GetVInterval().GetMin() && v <= d.GetVInterval().GetMax();
      (inside ? worst : worstBeyond) = std::max(inside ? worst : worstBeyond, e);
    }
    EXPECT_LE(worst, 1e-12 * size);
    EXPECT_LE(worstBeyond, 1e-9 * size);
  }
}

TEST(IwBSplineSurfaceEvaluation, CopiesAndChangesEvaluateTheirOwnSurface) {
  Handle(Geom_BSplineSurface) engine = Make(3, 2, 6, 5, Uniform(3, 3), Uniform(3, 2), true);
  std::unique_ptr<IwBSplineSurface> s(nm::MakeSurface(Handle(Geom_BSplineSurface)::DownCast(engine->Copy())));
  IwPoint3d before, copied, swapped;
  ASSERT_EQ(s->EvaluatePoint(IwPoint2d(0.2, 0.7), before), IW_SUCCESS);
  IwBSplineSurface copy(*s);
  ASSERT_EQ(s->SwapUV(), IW_SUCCESS);
  // The original now answers with u and v exchanged; the copy still has the old surface.
  ASSERT_EQ(s->EvaluatePoint(IwPoint2d(0.7, 0.2), swapped), IW_SUCCESS);
  ASSERT_EQ(copy.EvaluatePoint(IwPoint2d(0.2, 0.7), copied), IW_SUCCESS);
  const gp_Pnt q = engine->Value(0.2, 0.7);
  for (const IwPoint3d& p : {before, copied, swapped}) {
    EXPECT_NEAR(p.x(), q.X(), 1e-11);
    EXPECT_NEAR(p.y(), q.Y(), 1e-11);
    EXPECT_NEAR(p.z(), q.Z(), 1e-11);
  }
  // Parameters that are not numbers give what the engine gives, never a crash; an empty surface
  // is refused.
  IwPoint3d p;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const IwStatus st = s->EvaluatePoint(IwPoint2d(nan, 0.5), p);
  EXPECT_TRUE(st == IW_SUCCESS || st == IW_ERR_KERNEL);
  IwContext ctx;
  surface none{};
  IwBSplineSurface empty(ctx, none);
  EXPECT_EQ(empty.EvaluatePoint(IwPoint2d(0.5, 0.5), p), IW_ERR_INVALID_ARGUMENT);
}

// A wavy curve (weights in [0.5, 2] when rational) over the given knots.
Handle(Geom_BSplineCurve) MakeCurve(int p, int n, const Knots& k, bool rational, bool periodic = false) {
  Sequence r;
  TColgp_Array1OfPnt poles(1, n);
  TColStd_Array1OfReal w(1, n);
  for (int i = 1; i <= n; ++i) {
    poles(i) = gp_Pnt(10 * i + r.Next(), 5 * std::sin(i * 1.1) + r.Next(), r.Next());
    w(i) = 0.5 + 1.5 * r.Next();
  }
  if (rational) return new Geom_BSplineCurve(poles, w, Values(k), Mults(k), p, periodic);
  return new Geom_BSplineCurve(poles, Values(k), Mults(k), p, periodic);
}

TEST(IwBSplineCurveEvaluation, AgreesWithTheEngineBeforeAndAfterChanges) {
  struct CurveCase {
    const char* name;
    std::function<Handle(Geom_BSplineCurve)()> make;
  };
  const std::vector<CurveCase> cases = {
      {"segment", [] { return MakeCurve(1, 2, Uniform(1, 1), false); }},
      {"rational quadratic", [] { return MakeCurve(2, 6, Uniform(4, 2), true); }},
      {"cubic, knots of multiplicity 2 and 3",
       [] { return MakeCurve(3, 10, Knots{{0, 1, 2, 3, 4}, {4, 1, 2, 3, 4}}, false); }},
      {"degree 7, rational", [] { return MakeCurve(7, 11, Knots{{0, 0.2, 0.5, 1}, {8, 1, 2, 8}}, true); }},
      {"unclamped", [] { return MakeCurve(2, 5, Knots{{0, 1, 2, 3, 4, 5, 6, 7}, {1, 1, 1, 1, 1, 1, 1, 1}}, false); }},
      {"periodic", [] { return MakeCurve(3, 6, Knots{{0, 1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1, 1}}, true, true); }},
  };
  IwAxis2Placement move;
  move.Translate(IwVector3d(3, -2, 7));
  const IwVector3d scale(2, 0.5, 1);
  for (const CurveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Handle(Geom_BSplineCurve) engine = c.make();
    std::unique_ptr<IwBSplineCurve> ours(nm::MakeCurve(Handle(Geom_BSplineCurve)::DownCast(engine->Copy()), 3));
    // Each step changes our curve and the engine's alike; our points must follow.
    for (int step = 0; step < 3; ++step) {
      if (step == 1) {
        const double a = engine->FirstParameter(), b = engine->LastParameter();
        const IwExtent1d part(a + 0.2 * (b - a), b - 0.1 * (b - a));
        ASSERT_EQ(ours->Trim(part), IW_SUCCESS);
        if (engine->IsPeriodic()) engine->SetNotPeriodic();
        engine->Segment(part.GetMin(), part.GetMax());
      } else if (step == 2) {
        ASSERT_EQ(ours->Transform(move, &scale), IW_SUCCESS);
        for (int i = 1; i <= engine->NbPoles(); ++i) {
          const gp_Pnt p = engine->Pole(i);
          engine->SetPole(i, gp_Pnt(2 * p.X() + 3, 0.5 * p.Y() - 2, p.Z() + 7));
        }
      }
      const IwExtent1d range = ours->GetNaturalInterval();
      ASSERT_NEAR(range.GetMin(), engine->FirstParameter(), 1e-12);
      ASSERT_NEAR(range.GetMax(), engine->LastParameter(), 1e-12);
      double worst = 0;
      for (int k = 0; k <= 400; ++k) {
        // Within the range and a little beyond at both ends.
        const double t = range.Evaluate(-0.05 + 1.1 * k / 400.0);
        IwPoint3d p;
        ASSERT_EQ(ours->EvaluatePoint(t, p), IW_SUCCESS);
        const gp_Pnt q = engine->Value(t);
        worst = std::max(worst, std::hypot(p.x() - q.X(), p.y() - q.Y(), p.z() - q.Z()));
      }
      EXPECT_LE(worst, 1e-9) << "step " << step;
    }
  }
}

}  // namespace
