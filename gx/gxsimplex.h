// Two-phase tableau simplex method: maximise c . x over x >= 0 subject to a . x <= b, a . x >= b
// and a . x = b. The tableau is kept between calls, so several objectives can be maximised over
// the same constraints without repeating phase 1. Add every constraint before the first Maximize.
#pragma once

#include <vector>

#include "gx.h"

class GxSimplexMeth {
 public:
  GxSimplexMeth();
  ~GxSimplexMeth();
  GxSimplexMeth(const GxSimplexMeth&) = delete;
  GxSimplexMeth& operator=(const GxSimplexMeth&) = delete;

  void AddLeq(const GxVectorN& a, double b);
  void AddGeq(const GxVectorN& a, double b);
  void AddEq(const GxVectorN& a, double b);
  // 1 with the optimum in x; 0 when no point satisfies the constraints; -1 when c . x is unbounded.
  int Maximize(const GxVectorN& c, GxVectorN& x);

 private:
  using Row = std::vector<double>;  // [0] unused, [1] constant, [k + 1] column k

  void Add(int kind, const GxVectorN& a, double b);
  void RowMax(int row, bool absolute, int& kp, double& bmax) const;
  int Ratio(int kp) const;
  void Pivot(int last, int ip, int kp);
  void Exchange(int ip, int kp);
  int Phase2(GxVectorN& x);

  int m_n = 0;
  std::vector<Row> m_rows[3];  // <=, >=, = constraints, every b >= 0
  bool m_first = true;
  bool m_infeasible = false;
  int m_m1 = 0, m_m2 = 0, m_m3 = 0, m_m = 0;
  std::vector<Row> m_tab;   // 0 objective, 1 .. m constraints, m + 1 auxiliary objective
  std::vector<int> m_left;  // [1 .. n]: the non-basic variable of each column
  std::vector<int> m_basic; // [1 .. m]: the basic variable of each constraint row
  std::vector<int> m_allowed;     // columns that may still enter
  std::vector<int> m_artificial;  // [1 .. m2]: the >= row still holds its artificial variable
};
