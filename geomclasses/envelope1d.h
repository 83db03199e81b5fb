// CEnvelope1D: a real function of one parameter held as a sorted run of quadratic pieces,
// lowered by new quadratics over ranges of t so that it stays the lower envelope of everything
// inserted. The inscribed-disc offset keeps in it, for one contour edge, the radius of the
// largest disc at every point of the edge.
//
// With n pieces, piece i < n - 1 gives the function on [start(i), start(i + 1)); the last piece
// is an end marker whose start is the end of the domain. Values are refreshed only by the
// operations that say so; the coefficients are the function.
#pragma once

#include "afx/cobject.h"

struct TEnvelopePiece {
  double start;
  double a;  // t^2
  double b;  // t
  double c;
  double value;  // at start, by UpdatePieceValue
};

// value = start (a start) + start b + c.
void UpdatePieceValue(TEnvelopePiece& piece);

class CEnvelope1D : public CObject {
 public:
  static constexpr int kGrowBy = 1000;

  CEnvelope1D();
  // The constant h on [t0, t1].
  CEnvelope1D(double t0, double t1, double h);
  CEnvelope1D(const CEnvelope1D&) = delete;
  CEnvelope1D& operator=(const CEnvelope1D&) = delete;
  ~CEnvelope1D() override;

  TEnvelopePiece* GetPiece(int i) { return m_pieces + i; }
  const TEnvelopePiece* GetPiece(int i) const { return m_pieces + i; }
  int GetCount() const { return m_count; }
  int GetCapacity() const { return m_capacity; }
  void InsertPiece(int i, const TEnvelopePiece& piece);
  void RemovePiece(int i);
  void Grow();

  // A successor starting at x for the piece strictly containing x.
  void Split(double x);
  // Lowers the pieces lying wholly within [T0, T1] to a t^2 + b t + c.
  void MinWithQuadratic(double a, double b, double c, double T0, double T1);
  // Sign changes of A t^2 + B t + C strictly inside (t0, t1): 0, 1 or 2 (see the comments).
  static int FindCrossings(double A, double B, double C, double t0, double t1, double& r1, double& r2, int& s0,
                           int& s1, int& s2);
  // Removes successors with the same coefficients (within 1e-11); sets the end value.
  void MergeEqual();
  // Largest stored value, end marker included, and 0 when all are below 0.
  double GetMaxValue() const;
  // k breakpoints (1 to 4, increasing) and k + 1 quadratics, each as (a, b, c).
  void MinWithPieces(int k, const double* breakpoints, const double (*quadratics)[3]);
  // On an empty function: the constant h, pieces at t0 and 0.5, end at t1 (w is not read).
  void SetFlatProfile(double t0, double t1, double h, double w);
  // On an empty function: the tent of half-angle angle / 2 and radius r on [0, 1], cut to [s, e].
  void SetTentProfile(double s, double e, double r, double angle);

 private:
  TEnvelopePiece* m_pieces;
  int m_count;
  int m_capacity;
};
