// Rubber bands: the feedback a canvas tool shows while a gesture runs.
//
// A band remembers where the gesture started and where the pointer is now, and draws itself in
// exclusive-or, so that drawing it a second time removes it. MoveTo always removes the old
// picture before it replaces the pointer or the owned object, and End removes it once only. The
// canvas holds at most one band (CDrawCanvas::SetRubberBand); CDrawCanvas::EndElastic ends and
// deletes it. A band may own a drawing object (the shape being made), which it deletes when the
// object is replaced, at End and when the band is destroyed.
//
// Bands that draw their owned object through the views (view hints 5 and 8) need the document;
// the others draw on the canvas's picture with a pen of their style (0 solid, 2 dotted, 4
// dash-dot-dot), one pixel wide, white, in exclusive-or.
#pragma once

#include <vector>

#include "view/d3tod2.h"

class CDrawCanvas;
class CDraftaDoc;
class CObDrafta;
class CDC;

class CElasticShape {
 public:
  CElasticShape() = default;
  CElasticShape(CDrawCanvas* canvas, CDraftaDoc* document, int penStyle);
  virtual ~CElasticShape();
  CElasticShape(const CElasticShape&) = delete;
  CElasticShape& operator=(const CElasticShape&) = delete;

  // Not moved, the old owned object deleted, start = current = cursor, the object owned. Does
  // not draw.
  virtual void Begin(const CCursorPoint& cursor, CObDrafta* object);
  // Removes the picture, replaces the current point and the owned object, draws again.
  virtual void MoveTo(const CCursorPoint& cursor, CObDrafta* object);
  // Removes the picture and deletes the owned object; a second End does nothing.
  virtual void End();
  void Draw() { DrawShape(); }
  // The canvas draws its band around each paint.
  void Draw(CDrawCanvas&) { DrawShape(); }
  const CCursorPoint& GetStart() const { return m_start; }
  const CCursorPoint& GetCurrent() const { return m_current; }
  CObDrafta* GetObject() const { return m_object; }
  // The 5-pixel test from the start on both axes; once passed it stays passed.
  int HasMovedFrom(const POINT& device);
  virtual int HasMoved() { return HasMovedFrom(m_current.device); }
  int IsErased() const { return m_bErased; }

 protected:
  virtual void DrawShape() {}
  // The canvas's picture as an exclusive-or device context with the band's pen selected, or null
  // without a canvas window; EndCanvasDraw shows the result.
  CDC* BeginCanvasDraw(int penStyle);
  void EndCanvasDraw();
  // The rounded device point of a world point.
  POINT ToDevice(const CVect3D& p) const;
  // Asks every view of the document to draw the object in exclusive-or (hint 5, or hint 8 for
  // the contours of a curve).
  void DrawThroughViews(CObDrafta* object, int hint) const;
  void SetObject(CObDrafta* object);

  CCursorPoint m_start;
  CCursorPoint m_current;
  int m_bErased = 0;
  CDrawCanvas* m_pCanvas = nullptr;
  CDraftaDoc* m_pDocument = nullptr;
  CObDrafta* m_object = nullptr;
  int m_penStyle = 0;
  int m_bMoved = 0;

 private:
  void* m_drawState = nullptr;  // pen and modes saved by BeginCanvasDraw
};

// The screen rectangle between the start and the current point (dotted).
class CElasticRect : public CElasticShape {
 public:
  explicit CElasticRect(CDrawCanvas* canvas);

 protected:
  void DrawShape() override;
};

// The owned object, drawn by the views.
class CElasticObject : public CElasticShape {
 public:
  explicit CElasticObject(CDraftaDoc* document);

 protected:
  void DrawShape() override;
};

// Up to 250 quadrilaterals (or the owned object through the views) and an optional marker.
class CElasticBoxes : public CElasticShape {
 public:
  static constexpr int kMaxBoxes = 250;
  CElasticBoxes(CDrawCanvas* canvas, CDraftaDoc* document);
  // Removes, keeps the first min(count, 250) quadrilaterals of four points, no owned object,
  // current = cursor, draws.
  virtual void MoveToBoxes(const CCursorPoint& cursor, const CVect3D* points, int count);
  void End() override;
  // Moves the marker (a circle and a cross) to the point and shows it.
  void SetMarker(const CVect3D& point);
  // 1 when the device point lies within 10 pixels of the marker on both axes.
  int IsOnMarker(const POINT& device) const;
  int GetBoxCount() const { return m_nBoxes; }
  const CVect3D* GetBoxPoints() const { return m_points; }
  const CVect3D& GetMarker() const { return m_marker; }
  int IsMarkerShown() const { return !m_bMarkerHidden; }

 protected:
  void DrawShape() override;
  void DrawMarker();

 private:
  CVect3D m_points[4 * kMaxBoxes];
  int m_nBoxes = 1;
  CVect3D m_marker;
  int m_bMarkerHidden = 1;
};

// The owned curve's contours, drawn by the views (hint 8).
class CElasticNodes : public CElasticShape {
 public:
  CElasticNodes(CDrawCanvas* canvas, CDraftaDoc* document);

 protected:
  void DrawShape() override;
};

// Crosses at both ends and the line between them (solid).
class CElasticMeasureLine : public CElasticShape {
 public:
  explicit CElasticMeasureLine(CDrawCanvas* canvas);

 protected:
  void DrawShape() override;
};

// The world rectangle from the start to the current point at the current z, with its diagonals.
class CElasticWorldRect : public CElasticShape {
 public:
  explicit CElasticWorldRect(CDrawCanvas* canvas);

 protected:
  void DrawShape() override;
};

// Two legs start -> middle -> current with crosses at the ends and the line joining the legs'
// middles.
class CElasticAngle : public CElasticShape {
 public:
  explicit CElasticAngle(CDrawCanvas* canvas);
  void Begin(const CCursorPoint& cursor, CObDrafta* object) override;
  void SetMiddle(const CCursorPoint& cursor);
  const CCursorPoint& GetMiddle() const { return m_middle; }

 protected:
  void DrawShape() override;

 private:
  CCursorPoint m_middle;
};

// A freehand trail: a pixel at every stored point, points at least `spacing` pixels apart, at
// most 1000.
class CElasticSketch : public CElasticShape {
 public:
  static constexpr int kCapacity = 1000;
  CElasticSketch(CDrawCanvas* canvas, int spacing);
  void MoveTo(const CCursorPoint& cursor, CObDrafta* object) override;
  int HasMoved() override { return m_bGestureMoved; }
  int GetCount() const { return static_cast<int>(m_points.size()); }
  const CVect3D* GetPoints() const { return m_points.data(); }
  int IsFull() const { return GetCount() >= kCapacity; }

 protected:
  void DrawShape() override;

 private:
  POINT m_last = {0, 0};
  int m_spacing = 0;
  std::vector<CVect3D> m_points;
  int m_bGestureMoved = 0;
};

// Three lines through the current point parallel to the axes (dash-dot-dot, inverted).
class CElasticCrosshair : public CElasticShape {
 public:
  explicit CElasticCrosshair(CDrawCanvas* canvas);

 protected:
  void DrawShape() override;
};
