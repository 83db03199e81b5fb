// The material cutter: follows the tool tip through the moves of the toolpath files and removes
// material from the simulated stock. Every move is clipped to the stock enlarged by the tool
// radius, moves above the stock are skipped, every cutting stretch sweeps the tool's silhouette,
// corners between stretches are filled and the whole tool is stamped where cutting starts and
// ends. Arcs are cut as chains of short straight pieces. With a flat or a ball end, a line
// stretch shorter than a cell (a run of short turning moves) is cut instead by the tool's
// surface placed at the points of the run, one per cell it crosses (SimStock::CutSampled).
//
// Calling order per toolpath file: SetTool; for each record a start record calls Finish (not for
// the file's first record) then RestAt, a line LineTo, an arc ArcTo (the centre at the end's
// height); Finish after the last record. Lengths are millimetres.
#pragma once

#include <memory>
#include <vector>

#include "gx.h"
#include "simulation/simtools.h"

class BdOTool;
class SimStock;

class SimCutter {
 public:
  SimCutter();
  ~SimCutter();
  SimCutter(const SimCutter&) = delete;
  SimCutter& operator=(const SimCutter&) = delete;

  // Position (0, 0, 0); the box, its centre and sizes and the top come from the stock.
  void Attach(SimStock* grid);
  void SetCellSize(double c);
  // The shape of the tool's shape code; false (and no shape: nothing is cut until the next tool)
  // for a tool the simulation has no shape for (a profile tool, an unknown code).
  bool SetTool(const BdOTool& tool);
  bool HasShape() const { return m_shape != nullptr; }
  SimToolShape* Shape() { return m_shape.get(); }

  void RestAt(const GxVector3& p);
  void LineTo(const GxVector3& p);
  void ArcTo(const GxVector3& end, const GxVector3& centre, bool counterClockwise);
  // Stamps the tool at the current position when it lies strictly inside the enlarged stock and
  // not above its top.
  void Finish();
  // Draws the sweep still held back (see Sweep); Finish, RestAt, ArcTo and SetTool do it too, so
  // the stock is complete whenever the window reads it between records.
  void Flush();

  const GxVector3& Position() const { return m_pos; }
  bool IsInside(const GxVector3& p) const {
    return p[0] > m_clipMin[0] && p[1] > m_clipMin[1] && p[0] < m_clipMax[0] && p[1] < m_clipMax[1];
  }
  // Cohen-Sutherland in x and y against the enlarged box, z interpolated; false when the segment
  // lies wholly outside.
  bool Clip(GxVector3& a, GxVector3& b) const;

  // The angular step of a tool of radius R on cells of side c: whole degrees 2 to 45.
  static int StepFor(double R, double c);

 private:
  void SplitArc(const GxVector3& a, const GxVector3& b, const GxVector3& centre, double r, SimProfile& first);
  void ArcPiece(const GxVector3& a, const GxVector3& b, const GxVector3& centre, double r, SimProfile& first,
                bool& firstPending);
  int Outcode(const GxVector3& p) const;
  // The stock's box enlarged by the radius of the current shape (none: the box itself).
  void UpdateClipBox();
  // The sweep of a line move, held until the next move: a move that continues the held one
  // along the same straight line with the same silhouette joins it (the strip of both is the
  // strip of their union, and the stock keeps the lowest height whatever the order of drawing).
  void Sweep(const GxVector3& a, const GxVector3& b);
  // The held strip's silhouette, that of its first move, made when first needed.
  void HeldProfile();
  // Draws the held strip: a strip shorter than a cell becomes two points of the sampled run
  // (where the shape has a radial surface); a longer one is swept, with the corner fill at its
  // start when the move before it was swept too.
  void DrawHeld();
  // A point of the sampled run: one per cell the run crosses, the lowest met in it, besides the
  // points where a swept strip meets the run (kept as they are).
  void AddSample(const GxVector3& p, bool keep);
  void DrawRun();

  GxVector3 m_pos{0.0, 0.0, 0.0};
  std::unique_ptr<SimToolShape> m_shape;
  SimStock* m_grid = nullptr;
  GxVector3 m_boxMin{0.0, 0.0, 0.0}, m_boxMax{0.0, 0.0, 0.0}, m_boxCentre{0.0, 0.0, 0.0};
  double m_boxSizeX = 0.0, m_boxSizeY = 0.0;
  GxVector3 m_clipMin{0.0, 0.0, 0.0}, m_clipMax{0.0, 0.0, 0.0};
  double m_cellSize = 0.0, m_arcTolerance = 0.0;
  double m_topLimit = 0.0;
  // Profiles are large: kept here, never on the stack of a move.
  std::unique_ptr<SimProfile> m_prev, m_q, m_t, m_first;
  bool m_prevValid = false;
  bool m_needStamp = false;
  std::unique_ptr<SimProfile> m_held;
  GxVector3 m_heldA{0.0, 0.0, 0.0}, m_heldB{0.0, 0.0, 0.0}, m_heldFirstB{0.0, 0.0, 0.0};
  bool m_holding = false;
  bool m_heldProfile = false;
  bool m_posValid = true;
  // The sampled run: its points and the surface's radius (0: the shape has none).
  std::vector<GxVector3> m_run;
  bool m_runLastKept = false;
  int m_runLastCol = 0, m_runLastRow = 0;  // the cell of the run's last point
  GxVector3 m_tail{0.0, 0.0, 0.0};  // the run's last point when a lower one stands for it
  bool m_runTail = false;
  double m_sampledRadius = 0.0;
  bool m_sampledSphere = false;
};
