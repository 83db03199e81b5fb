// B-spline curves against OpenCASCADE: cached evaluation (CBSplineEvaluator against
// GeomAdaptor_Curve D0 and D1 over Geom_BSplineCurve) and flattening (CBSplineC::ToPolyline
// against GCPnts_TangentialDeflection) on the same curves.
//
// Evaluation: 1000 increasing parameters over each curve, one evaluator or adaptor per curve;
// the largest difference between the two results is printed.
// Flattening: the anchor runs with the curvature deflection kTol and each angular deflection of
// kAngles; the true chord error of its polyline is measured on the curve (64 samples between
// consecutive vertices, distance to the chord segment), and ours runs with exactly that
// measured error as its tolerance, curve by curve. Our error is measured the same way, so the
// point counts compare at equal (ours: at most equal) deviation.
// Timings are medians of interleaved repetitions in one process; ratios are ours / theirs
// (below 1: ours is faster or emits fewer points). Run pinned: taskset -c N BSplineAnchorBench.
#include <GCPnts_TangentialDeflection.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "geomclasses/bsplinec.h"
#include "geomclasses/tests/spline_reference.h"

namespace {
constexpr int kParams = 1000;
constexpr int kRepeats = 9;
constexpr double kTol = 1e-5;  // metres, as for engraved lettering
constexpr double kAngles[] = {0.1, 0.5, 1.5};

using Random = TestRandom;  // the deterministic generator of the tests

struct Family {
  std::string name;
  std::vector<CBSplineC> curves;
  std::vector<Handle(Geom_BSplineCurve)> anchors;
};

std::vector<double> ClampedKnots(int p, int n, Random& r, bool uniform) {
  std::vector<double> k;
  double t = 0;
  for (int i = 0; i <= p; ++i) k.push_back(t);
  for (int i = p + 1; i < n; ++i) {
    t += uniform ? 1.0 : r.Next(0.3, 1.7);
    k.push_back(t);
  }
  t += uniform ? 1.0 : r.Next(0.3, 1.7);
  for (int i = 0; i <= p; ++i) k.push_back(t);
  return k;
}

// Cartesian points x, y, z and weight w per pole.
CBSplineC Make(int p, const std::vector<double>& xyzw, const std::vector<double>& knots) {
  const int n = static_cast<int>(xyzw.size() / 4);
  std::vector<CVect4D> poles;
  for (int i = 0; i < n; ++i) {
    const double* q = &xyzw[4 * i];
    poles.emplace_back(q[0] * q[3], q[1] * q[3], q[2] * q[3], q[3]);
  }
  return CBSplineC(p, 0, n, poles.data(), knots.data());
}

Handle(Geom_BSplineCurve) ToAnchor(const CBSplineC& c) {
  const int n = c.GetNbPoles(), p = c.GetDegree();
  TColgp_Array1OfPnt poles(1, n);
  TColStd_Array1OfReal weights(1, n);
  bool rational = false;
  for (int i = 0; i < n; ++i) {
    const CVect3D q = c.GetPoint(i).GetPoint3D();
    poles.SetValue(i + 1, gp_Pnt(q.x, q.y, q.z));
    weights.SetValue(i + 1, c.GetPoint(i).w);
    rational = rational || c.GetPoint(i).w != 1.0;
  }
  std::vector<double> values;
  std::vector<int> mults;
  for (int i = 0; i < c.GetNbKnots(); ++i) {
    const double u = *c.GetKnot(i);
    if (!values.empty() && values.back() == u) {
      ++mults.back();
    } else {
      values.push_back(u);
      mults.push_back(1);
    }
  }
  TColStd_Array1OfReal knots(1, static_cast<int>(values.size()));
  TColStd_Array1OfInteger m(1, static_cast<int>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) {
    knots.SetValue(static_cast<int>(i) + 1, values[i]);
    m.SetValue(static_cast<int>(i) + 1, mults[i]);
  }
  if (rational) return new Geom_BSplineCurve(poles, weights, knots, m, p);
  return new Geom_BSplineCurve(poles, knots, m, p);
}

std::vector<Family> MakeFamilies() {
  std::vector<Family> all;
  Random r(2024);
  auto add = [&all](const std::string& name) -> Family& {
    all.push_back(Family{name, {}, {}});
    return all.back();
  };
  {  // cubic, many knots: 40 poles wandering over 8 cm
    Family& f = add("cubic 2D, 40 poles");
    for (int c = 0; c < 1000; ++c) {
      std::vector<double> q;
      for (int i = 0; i < 40; ++i) q.insert(q.end(), {0.002 * i + 0.001 * r.Next(0, 1), 0.01 * r.Next(0, 1), 0, 1});
      f.curves.push_back(Make(3, q, ClampedKnots(3, 40, r, false)));
    }
  }
  {  // glyph-like: quadratic outlines of letter size (5 mm) with a few corners (double knots)
    Family& f = add("glyph quadratic 2D, 24 poles");
    for (int c = 0; c < 1000; ++c) {
      const int n = 24;
      std::vector<double> q;
      for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / (n - 1);
        const double rad = 0.0025 * (1.0 + 0.35 * std::sin(3 * a + c) + 0.15 * r.Next(-1, 1));
        q.insert(q.end(), {rad * std::cos(a), 1.3 * rad * std::sin(a), 0, 1});
      }
      std::vector<double> k = {0, 0, 0};
      double t = 0;
      while (static_cast<int>(k.size()) < n) {
        t += 1;
        k.push_back(t);
        if (r.Next(0, 1) < 0.15 && static_cast<int>(k.size()) < n) k.push_back(t);  // a corner
      }
      t += 1;
      k.insert(k.end(), {t, t, t});
      f.curves.push_back(Make(2, q, k));
    }
  }
  {  // rational cubic, varied weights (the curves of the main benchmark)
    Family& f = add("rational cubic 2D, 20 poles");
    for (int c = 0; c < 1000; ++c) {
      std::vector<double> q;
      for (int i = 0; i < 20; ++i) q.insert(q.end(), {0.002 * i + 0.001 * r.Next(0, 1), 0.01 * r.Next(0, 1), 0, r.Next(0.5, 2.0)});
      f.curves.push_back(Make(3, q, ClampedKnots(3, 20, r, true)));
    }
  }
  {  // high degree in space
    Family& f = add("degree 7 3D, 16 poles");
    for (int c = 0; c < 1000; ++c) {
      std::vector<double> q;
      for (int i = 0; i < 16; ++i)
        q.insert(q.end(), {0.003 * i + 0.002 * r.Next(0, 1), 0.01 * r.Next(0, 1), 0.01 * r.Next(0, 1), 1});
      f.curves.push_back(Make(7, q, ClampedKnots(7, 16, r, false)));
    }
  }
  {  // rational cubic helices in space
    Family& f = add("rational cubic 3D helix, 30 poles");
    for (int c = 0; c < 1000; ++c) {
      std::vector<double> q;
      const double rad = r.Next(0.002, 0.01);
      for (int i = 0; i < 30; ++i) {
        const double a = 0.7 * i;
        q.insert(q.end(), {rad * std::cos(a), rad * std::sin(a), 0.001 * i, r.Next(0.8, 1.25)});
      }
      f.curves.push_back(Make(3, q, ClampedKnots(3, 30, r, false)));
    }
  }
  {  // exact circles: rational quadratic arcs
    Family& f = add("circles (rational quadratic)");
    for (int c = 0; c < 1000; ++c) {
      CBSplineC arc;
      arc.SetArc(CVect3D(r.Next(-0.05, 0.05), r.Next(-0.05, 0.05), 0), r.Next(0.0005, 0.02), 0, 6.283185307179586);
      f.curves.push_back(arc);
    }
  }
  for (Family& f : all)
    for (const CBSplineC& c : f.curves) f.anchors.push_back(ToAnchor(c));
  return all;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Millis(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Medians of interleaved runs of two kernels; returns {ours, theirs} in ms.
std::pair<double, double> Race(const std::function<void()>& ours, const std::function<void()>& theirs) {
  std::vector<double> a, b;
  ours();
  theirs();
  for (int i = 0; i < kRepeats; ++i) {
    a.push_back(Millis(ours));
    b.push_back(Millis(theirs));
  }
  return {Median(a), Median(b)};
}

volatile double gSink;

double DistanceToSegment(const CVect3D& x, const CVect3D& a, const CVect3D& b) {
  const CVect3D v = b - a;
  const double l2 = Dot3D(v, v);
  double s = l2 > 0 ? Dot3D(x - a, v) / l2 : 0.0;
  s = std::clamp(s, 0.0, 1.0);
  return (x - (a + v * s)).Norm();
}

// Chord error of a polyline given by parameters and points, measured on the curve.
double MeasuredDeviation(CBSplineEvaluator& e, const std::vector<double>& ts, const std::vector<CVect3D>& ps) {
  double worst = 0;
  for (size_t i = 0; i + 1 < ts.size(); ++i)
    for (int k = 1; k < 64; ++k) {
      const double t = ts[i] + (ts[i + 1] - ts[i]) * k / 64.0;
      worst = std::max(worst, DistanceToSegment(e.Point(t), ps[i], ps[i + 1]));
    }
  return worst;
}

void Evaluation(const Family& f) {
  const size_t n = f.curves.size();
  auto range = [&](size_t c, int i) {
    const Handle(Geom_BSplineCurve)& a = f.anchors[c];
    return a->FirstParameter() + (a->LastParameter() - a->FirstParameter()) * i / (kParams - 1);
  };
  double diff0 = 0, diff1 = 0;
  for (size_t c = 0; c < n; ++c) {
    CBSplineEvaluator e(f.curves[c]);
    GeomAdaptor_Curve g(f.anchors[c]);
    for (int i = 0; i < kParams; ++i) {
      const double t = range(c, i);
      CVect3D p, d;
      e.PointAndDerivative(t, &p, &d);
      gp_Pnt P;
      gp_Vec V;
      g.D1(t, P, V);
      const CVect3D q = e.Point(t);
      diff0 = std::max({diff0, std::fabs(q.x - P.X()), std::fabs(q.y - P.Y()), std::fabs(q.z - P.Z()),
                        std::fabs(p.x - P.X()), std::fabs(p.y - P.Y()), std::fabs(p.z - P.Z())});
      const double scale = 1.0 + V.Magnitude();
      diff1 = std::max({diff1, std::fabs(d.x - V.X()) / scale, std::fabs(d.y - V.Y()) / scale,
                        std::fabs(d.z - V.Z()) / scale});
    }
  }
  const std::function<void()> theirsD0 = [&] {
    double s = 0;
    for (size_t c = 0; c < n; ++c) {
      GeomAdaptor_Curve g(f.anchors[c]);
      gp_Pnt P;
      for (int i = 0; i < kParams; ++i) {
        g.D0(range(c, i), P);
        s += P.X();
      }
    }
    gSink = s;
  };
  const auto d0 = Race(
      [&] {
        double s = 0;
        for (size_t c = 0; c < n; ++c) {
          CBSplineEvaluator e(f.curves[c]);
          for (int i = 0; i < kParams; ++i) s += e.Point(range(c, i)).x;
        }
        gSink = s;
      },
      theirsD0);
  const auto d1 = Race(
      [&] {
        double s = 0;
        for (size_t c = 0; c < n; ++c) {
          CBSplineEvaluator e(f.curves[c]);
          CVect3D p, d;
          for (int i = 0; i < kParams; ++i) {
            e.PointAndDerivative(range(c, i), &p, &d);
            s += p.x + d.y;
          }
        }
        gSink = s;
      },
      [&] {
        double s = 0;
        for (size_t c = 0; c < n; ++c) {
          GeomAdaptor_Curve g(f.anchors[c]);
          gp_Pnt P;
          gp_Vec V;
          for (int i = 0; i < kParams; ++i) {
            g.D1(range(c, i), P, V);
            s += P.X() + V.Y();
          }
        }
        gSink = s;
      });
  // The plain, uncached evaluation of the class, for reference.
  const auto plain = Race(
      [&] {
        double s = 0;
        for (size_t c = 0; c < n; ++c) {
          CVect4D q;
          for (int i = 0; i < kParams; ++i) {
            f.curves[c].Evaluate(range(c, i), &q);
            s += q.x / q.w;
          }
        }
        gSink = s;
      },
      theirsD0);
  std::printf("  evaluation, %zu x %d parameters: max |point diff| %.2e m, max |derivative diff| / (1 + |d|) %.2e\n",
              n, kParams, diff0, diff1);
  std::printf("    D0 (point)      ours %8.2f ms  theirs %8.2f ms  ratio %.3f\n", d0.first, d0.second,
              d0.first / d0.second);
  std::printf("    D1 (point+der.) ours %8.2f ms  theirs %8.2f ms  ratio %.3f\n", d1.first, d1.second,
              d1.first / d1.second);
  std::printf("    plain Evaluate  ours %8.2f ms  (theirs D0)       ratio %.3f\n", plain.first,
              plain.first / plain.second);
}

void Flattening(const Family& f) {
  const size_t n = f.curves.size();
  for (double angle : kAngles) {
    std::vector<double> tolerance(n);
    long long theirPoints = 0, ourPoints = 0;
    double theirWorst = 0, ourWorst = 0, worstExcess = 0;
    int breaches = 0;  // curves where our error exceeds the tolerance we were given
    for (size_t c = 0; c < n; ++c) {
      CBSplineEvaluator e(f.curves[c]);
      GeomAdaptor_Curve g(f.anchors[c]);
      GCPnts_TangentialDeflection td(g, angle, kTol);
      std::vector<double> ts;
      std::vector<CVect3D> ps;
      for (int i = 1; i <= td.NbPoints(); ++i) {
        ts.push_back(td.Parameter(i));
        const gp_Pnt P = td.Value(i);
        ps.emplace_back(P.X(), P.Y(), P.Z());
      }
      const double theirs = MeasuredDeviation(e, ts, ps);
      tolerance[c] = theirs;
      theirPoints += td.NbPoints();
      theirWorst = std::max(theirWorst, theirs);

      CBSplineC poly(f.curves[c]);
      poly.ToPolyline(theirs, 1e100);
      ts.clear();
      ps.clear();
      for (int i = 0; i < poly.GetNbPoles(); ++i) {
        ts.push_back(*poly.GetKnot(i + 1));
        ps.push_back(poly.GetPoint(i).GetPoint3D());
      }
      const double ours = MeasuredDeviation(e, ts, ps);
      ourPoints += poly.GetNbPoles();
      ourWorst = std::max(ourWorst, ours);
      worstExcess = std::max(worstExcess, ours / theirs);
      if (ours > theirs) ++breaches;
    }
    const auto times = Race(
        [&] {
          long long k = 0;
          for (size_t c = 0; c < n; ++c) {
            CBSplineC poly(f.curves[c]);
            poly.ToPolyline(tolerance[c], 1e100);
            k += poly.GetNbPoles();
          }
          gSink = static_cast<double>(k);
        },
        [&] {
          long long k = 0;
          for (size_t c = 0; c < n; ++c) {
            GeomAdaptor_Curve g(f.anchors[c]);
            GCPnts_TangentialDeflection td(g, angle, kTol);
            k += td.NbPoints();
          }
          gSink = static_cast<double>(k);
        });
    std::printf(
        "  flattening, angular %.2f rad, curvature %.0e m: theirs %lld points (worst error %.3e), ours %lld points at "
        "their measured error (worst %.3e, worst ours/theirs error %.4f, curves above it %d)\n",
        angle, kTol, theirPoints, theirWorst, ourPoints, ourWorst, worstExcess, breaches);
    std::printf("    points ratio %.3f   time ours %8.2f ms  theirs %8.2f ms  ratio %.3f\n",
                static_cast<double>(ourPoints) / static_cast<double>(theirPoints), times.first, times.second,
                times.first / times.second);
  }
}
}  // namespace

int main() {
  const std::vector<Family> families = MakeFamilies();
  for (const Family& f : families) {
    std::printf("%s (%zu curves)\n", f.name.c_str(), f.curves.size());
    Evaluation(f);
    Flattening(f);
  }
  return 0;
}
