// Chains of edges joined head to tail become curves: one curve per chain, as a polyline, or
// fitted within a tolerance by piecewise cubic Bezier curves whose nearly straight pieces become
// lines.
//
// Reading a curve's poles: the first pole is the start; each pole with ctrl 0 ends a piece, which
// is a line, a quadratic or a cubic Bezier after 0, 1 or 2 poles with ctrl 1. A closed curve
// closes back to its first pole.
#pragma once

#include <list>

#include "mxpstmesh.h"

class MxAlgConvToBez {
public:
  struct Pole {
    GxVector3 pos;
    double weight;
    long grp;
    long ctrl;
  };
  class Curve {
  public:
    typedef std::list<Pole*>::iterator It;
    Curve() = default;
    ~Curve() { Reset(); }
    Curve(const Curve&) = delete;
    Curve& operator=(const Curve&) = delete;
    void Reset();
    void SetClosed(bool c) { closed = c; }
    bool GetClosed() const { return closed; }
    void AddPole(Pole* p);
    It GetFirstItPole() { return poles ? poles->begin() : It(); }
    It GetNextItPole(It it) { return ++it; }
    long GetNbPole() const { return poles ? long(poles->size()) : 0; }
    Pole* GetPole(It it) const { return poles && it != poles->end() ? *it : nullptr; }

  private:
    bool closed = false;
    std::list<Pole*>* poles = nullptr;
  };
  class Curves {
  public:
    typedef std::list<Curve*>::iterator It;
    Curves() = default;
    ~Curves() { Reset(); }
    Curves(const Curves&) = delete;
    Curves& operator=(const Curves&) = delete;
    void Reset();
    void AddCurve(Curve* c);
    It GetFirstItCurve() { return curves ? curves->begin() : It(); }
    It GetNextItCurve(It it) { return ++it; }
    Curve* GetCurve(It it) const { return curves && it != curves->end() ? *it : nullptr; }

  private:
    std::list<Curve*>* curves = nullptr;
  };

  MxAlgConvToBez() = default;
  ~MxAlgConvToBez() { Reset(); }
  MxAlgConvToBez(const MxAlgConvToBez&) = delete;
  MxAlgConvToBez& operator=(const MxAlgConvToBez&) = delete;

  // tol 0 (|tol| <= 1e-11) keeps polylines.
  void Convert(MxPstMesh& polylines, double tol);
  void Reset();
  Curves* GetCurves() const { return curves; }

private:
  void fit(Curve& c, double tol);
  Curves* curves = nullptr;
};
