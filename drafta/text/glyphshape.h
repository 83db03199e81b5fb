// Glyph outlines kept in font units, ready for GlyphAppendContours: the store in which an engine
// keeps its glyphs' shapes, filled contour by contour with the very elements the curve builders
// would store, and the shape handed to the placement and to the glyph box.
#pragma once

#include <cstdint>
#include <vector>

#include "text/glyphdraw.h"

// Where a glyph's shape lies in its store, and what its placing needs.
struct GlyphShapeRef {
  uint32_t generation = 0;   // the store's generation it was made in (0: none made)
  int32_t firstContour = 0;
  int32_t contours = 0;      // -1: the glyph cannot be kept as a shape
  int32_t firstElement = 0;
  int32_t firstBack = 0;     // its lines back to the start (see LineBack)
  int32_t backs = 0;
  double minEdge = 0;        // shortest edge of the contours whose turning is known
  double extent = 0;         // largest coordinate
};

class GlyphShapeStore {
 public:
  // Element flags: an on-curve point 13 (with the segment's own flags), a control point 12.
  static constexpr uint8_t kOnCurve = 13, kControl = 12;

  // The shape was made in the store as it is now (a full store starts again, and every glyph is
  // made anew when next asked for).
  bool Holds(const GlyphShapeRef& ref) const { return ref.generation == generation_; }

  // ---- making a glyph: Begin, its contours, End
  void Begin();
  // A new contour starting at (x, y); the one being made ends open.
  void Start(double x, double y);
  void Line(double x, double y);
  void Quad(double kx, double ky, double ex, double ey, int flags);
  void Cubic(double ax, double ay, double bx, double by, double ex, double ey);
  // The straight line back to the contour's start that a builder draws only when its placed last
  // point is not its placed start: appended when the last element is not the start in font units,
  // and remembered, for LinesBackHold to check on the placed points.
  void LineBack();
  // Closes the contour as ClosePath does, when it ends exactly where it starts: its first element
  // is dropped, the start held last. A contour of one element stays open. Any other end would
  // close or not as the placed values come: the glyph is refused.
  void Close();
  // The glyph cannot be kept as a shape.
  void Refuse() { refused_ = true; }
  // A contour is being made (started and neither closed nor ended).
  bool Open() const { return open_ >= 0; }
  // Ends the glyph and gives its shape: its segments, the turning of its closed contours, its reach
  // blocks. A refused glyph, or one reaching beyond 1e10 font units (the placement's bound), gets
  // contours = -1 and leaves nothing in the store.
  void End(GlyphShapeRef& ref);

  // ---- using a shape (one the store holds, with contours >= 0)
  // Every line back of the glyph stays a line once placed through t: the placed points it joins
  // differ (computed as t.X, t.Y place them).
  bool LinesBackHold(const GlyphShapeRef& ref, const CGlyphTransform& t) const;
  // Appends the glyph's contours placed through t (GlyphAppendContours).
  void Append(const GlyphShapeRef& ref, CCourbe* curve, const CGlyphTransform& t, const GlyphPlacing& placing) const;
  // The box of the placed glyph as a curve holding its contours has it once brought up to date
  // (GlyphShapeBox); false when a contour's box is not computed here.
  bool Box(const GlyphShapeRef& ref, const CGlyphTransform& t, const GlyphPlacing& placing, CCube3D& box) const;

 private:
  // A contour: its elements, as the curve holds them, and its segments (see GlyphShapeContour).
  struct Contour {
    int32_t first;
    int32_t count;
    uint8_t closed;
    uint8_t turning;
    int32_t spanFirst = 0, spanCount = -1;  // triples in the span store
  };

  void Put(double x, double y, uint8_t flags);
  void EndContour();
  int Contours(const GlyphShapeRef& ref, int k, GlyphShapeContour* out, int room) const;

  std::vector<double> xy_;         // element coordinates (x, y), font units
  std::vector<uint8_t> flags_;     // element flags
  std::vector<Contour> contours_;
  std::vector<int32_t> spans_;
  std::vector<int32_t> backs_;     // elements ending a line back, each following the one it starts at
  uint32_t generation_ = 1;
  // The glyph being made.
  size_t firstPoint_ = 0, firstContour_ = 0, firstBack_ = 0;
  int32_t open_ = -1;  // first element of the contour being made
  bool refused_ = false;
};
