// CMask: the selection of a tool context, one or more polylines kept in their own integer space
// (shape space) with a placement rectangle in top-down image pixels onto which the shape's
// bounding box maps. Rectangles and polylines are built in image pixels; ellipses and n-gons at a
// finer scale, so that their vertices keep sub-pixel precision.
#pragma once

#include <vector>

#include "photra/photradefs.h"

class CMask : public BmpPolylineArray {
 public:
  void Clear() { clear(); }
  bool HasShape() const { return !empty(); }
  void SetImageSize(int width, int height);
  int GetImageWidth() const { return m_imageWidth; }
  int GetImageHeight() const { return m_imageHeight; }
  const photra::Rect& GetPlacement() const { return m_placement; }
  void SetPlacement(const photra::Rect& placement) { m_placement = placement; }
  // The rectangle the move tool drags (image pixels between gestures).
  photra::Rect& GetTracker() { return m_tracker; }
  int GetEdges() const { return m_edges; }
  void SetEdges(int edges) { m_edges = edges; }
  // Vertex selection of PullVertices: `take` vertices of every group of `every`, from..to.
  int m_take = 0, m_every = 0, m_from = 0, m_to = 0;

  void SaveReference();
  // Bounding box of every point (maxima start at 0), as the image library computes it.
  photra::Rect ShapeBounds() const { return BoundsOf(*this); }
  photra::Point Centroid() const { return CentroidOf(*this); }
  // Shape point to top-down image pixel through the placement.
  photra::Point Map(photra::Point p) const { return MapThrough(p, ShapeBounds()); }
  photra::Point MapThrough(photra::Point p, const photra::Rect& bounds) const;

  void SetRectangle(photra::Point p, photra::Point q);
  void DragRectangleCorner(photra::Point p);
  void SetEllipse(photra::Point p, photra::Point q, int vertices);
  void SetLastPoint(photra::Point p);
  void RemoveLastPoint();
  void AppendPoint(photra::Point p);
  void AppendPolyline(photra::Point p, photra::Point q);
  // The shape becomes these image-pixel polylines, placed over their own bounding box.
  void SetFromPolylines(const BmpPolylineArray& lines);
  photra::Point GetAnchor() const { return m_anchor; }

  void Rotate(double degrees);
  void TaperHorizontal(int amount);
  void TaperVertical(int amount);
  void PullVertices(int amount);
  void StretchHorizontally();
  void StretchVertically();
  // Symbol file of plotter commands; false (an empty shape) when it holds nothing.
  bool LoadFromFile(const char* path);

  // Every polyline through the placement, rows bottom-up.
  BmpPolylineArray ToDibPolylines() const;
  // The same in top-down image pixels.
  BmpPolylineArray ToImagePolylines() const;

  static photra::Rect BoundsOf(const BmpPolylineArray& lines);
  static photra::Point CentroidOf(const BmpPolylineArray& lines);

 private:
  void PlaceFromReference();
  void PlaceOnBounds() { m_placement = ShapeBounds(); }

  photra::Rect m_tracker{10, 10, 101, 101};
  int m_edges = 6;
  photra::Point m_anchor{0, 0};
  photra::Rect m_placement{0, 0, 0, 0};
  int m_imageWidth = 0, m_imageHeight = 0;
  int m_referenceSize = 0;
  BmpPolylineArray m_reference;
  photra::Rect m_referencePlacement{0, 0, 0, 0};
};
