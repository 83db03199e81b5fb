// The combo-die page (dialog 458): the section profile of an embossing die, from the plate's top
// edge down to the die's full depth, edited by its numbers and in a drawing to scale whose knee
// the user drags. Dragging changes the two profile angles; typing an angle moves the knee. The
// first page of the embossing kind (bound to the die step) and of the die step shown alone.
#pragma once

#include "sheet/pcrsheet.h"

class C1OPFerParamPcr;
class QRect;

// The profile's geometry, lengths in metres, angles in radians: total length W, total height H,
// top Z, the wall's angle a1 from the downward vertical at the top-left corner, the end's angle a2
// from the horizontal at the bottom-right corner. Depths are measured from the top Z.
struct ComboDieGeometry {
  double W = 0, H = 0, Z = 0;
  // The largest wall angle (the diagonal); 0 for a height not above 1e-10.
  double MaxAngle1() const;
  // The knee where the two angles' lines meet (the middle of the diagonal when they are
  // parallel), kept inside the profile's rectangle and not above its diagonal. True when it had
  // to be moved.
  bool KneeFromAngles(double a1, double a2, double* x, double* z) const;
  // The angles of a knee, the wall no steeper than the tool's angle and within the diagonal's
  // limits; *x and *z brought onto the diagonal when the knee lay above it. True when the knee
  // or the wall angle had to be corrected.
  bool AnglesFromKnee(double toolAngle, double* x, double* z, double* a1, double* a2) const;
};

class CComboDiePage : public CPcrToolPage {
 public:
  CComboDiePage();
  ~CComboDiePage() override;

  CAngleValue m_angle1, m_angle2;
  CLengthValue m_borderWidth, m_totalLength, m_totalDepth;
  int m_normal = 0;        // EvideCtr
  int m_intaglio = 0;      // Intaglio
  int m_autoSequence = 0;  // CheckGammeAuto
  C1OPFerParamPcr* m_die = nullptr;
  bool m_dragging = false;
  int m_kneeX = 0, m_kneeY = 0;  // pixels in the drawing
  double m_toolAngle = 0;        // radians; 0 while the record has no tool

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

  // The knee placed from the record's angles (angles recomputed once when it had to move).
  void PlaceKnee(bool nested = false);
  // The record's angles from the knee's pixels (the knee placed once more when corrected).
  void AnglesFromKnee(bool nested = false);
  // The rectangle of the drawing in which the profile is drawn to scale (the drawing's client
  // coordinates).
  QRect DrawingClient() const;
  // The mouse on the drawing, in its client coordinates.
  void MousePressed(int x, int y);
  void MouseMoved(int x, int y);
  void MouseReleased();
  // Paints the drawing (white ground, curve, its two lines, the angles' arcs, the knee handle).
  void PaintDrawing(class QPainter& painter);

 protected:
  void OnFieldLeft(int id) override;

 private:
  ComboDieGeometry Geometry() const;
  void Repaint();
  // "The tool ... has a smaller angle than your shape section !"
  void ToolAngleMessage();
  // The tool's angle from the record's tool; a wall steeper than it is raised to it (message).
  void TakeToolAngle(bool tell);
};
