#pragma once
// The vectoriser: two-level work images are cleaned, optionally thinned to centre lines, traced
// into chains of pixel positions with their 8-neighbour direction codes (raster stage, vecimage.cpp),
// and each chain becomes a polygon, a rounded control sequence and fitted cubic segments (vector
// stage, vecfit.cpp). The curves come out in the library's own small curve records; the drawing
// turns them into its curve objects.
#include <cstdint>
#include <vector>

class Bmp;

// A point in pixel units (pixel column and row; row 0 is the bottom row of the picture).
struct VecPoint {
  double x = 0.0;
  double y = 0.0;
};

// Steps of the direction codes 0..7: east, north-east, north, ... south-east (rows grow upward).
extern const int kVecDirX[8];
extern const int kVecDirY[8];

// Progress and cancellation of a run; the vectorisation dialog's progress window implements it.
// Without one (nullptr) a run is silent and never cancelled.
class VecProgress {
 public:
  virtual ~VecProgress() = default;
  virtual void NextContour() {}
  virtual void SetGlobalProgress(double /*fraction*/) {}
  virtual void SetLocalProgress(double /*fraction*/) {}
  // Dispatches pending window messages; true once the user asked to stop.
  virtual bool PumpMessages() { return false; }
};

// One contour of a curve: control points from the start point on; kind 0 an on-curve point reached by
// a straight line (or the start), 1 a cubic control point (two of them precede the on-curve end of a
// cubic). A closed contour keeps its last point; when it differs from the first, a straight line closes it.
struct VecContour {
  std::vector<VecPoint> points;
  std::vector<unsigned char> kinds;
  bool closed = false;

  int GetOrientation() const { return closed ? 1 : 0; }
  void Reverse();
  // Appends the other's points after its start point (the shared join point); reversed: from the
  // other's second-to-last point back to its start.
  void AppendContour(const VecContour& other, bool reversed);
  // Open only: closes when the ends are within exactDistance, else within distance adds a copy of
  // the start point and closes.
  void CloseIfNear(double distance, double exactDistance);
};

// A curve object: its contours, in document units once fitted.
struct VecCurve {
  std::vector<VecContour> contours;

  void MoveTo(VecPoint p);
  void LineTo(VecPoint p);
  void CurveTo(VecPoint c1, VecPoint c2, VecPoint end);
  void ClosePath();
};

// The picture's rectangle in document units and its size in pixels: pixel (px, py) maps to
// (x1 + (x2 - x1)(px + 0.5) / w, y2 + (y1 - y2)(py + 0.5) / h).
struct VecFrame {
  double x1 = 0.0, y1 = 0.0, x2 = 1.0, y2 = 1.0;
  int w = 1, h = 1;
  VecPoint Map(VecPoint q) const;
};

// What one run uses: the frame, the progress and the values derived from the stored parameters.
struct VecRun {
  VecFrame frame;
  VecProgress* progress = nullptr;
  int centerLine = 0;
  int thinPasses = 0;
  int spotSize = 0;
  double noiseFiltering = 1.0;
  double allowance = 0.5;
  double smoothing = -1.0;
  int fast = 0;

  bool Pump() const { return progress != nullptr && progress->PumpMessages(); }
  void Local(double f) const {
    if (progress != nullptr) progress->SetLocalProgress(f);
  }
  void Global(double f) const {
    if (progress != nullptr) progress->SetGlobalProgress(f);
  }
};

// One-bit work image with its tracer state; pixel (x, y) is bit 7 - x mod 8 of byte y * stride + x / 8.
class VecImage {
 public:
  VecImage(int width, int height, const uint8_t* source = nullptr);
  VecImage(const VecImage& other);
  VecImage& operator=(const VecImage& other);
  ~VecImage();

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int Stride() const { return m_stride; }
  uint8_t* Bits() { return m_bits.data(); }
  const uint8_t* Bits() const { return m_bits.data(); }
  bool Get(int x, int y) const { return (m_bits[y * m_stride + (x >> 3)] >> (7 - (x & 7))) & 1; }
  void Set(int x, int y, bool on);

  void Clear();
  void ClearBorder();
  int CountNeighbours(int x, int y) const;
  void MajorityFilter();
  // Parallel thinning of at most `passes` passes; local progress through the run when given one.
  void Thin(int passes, const VecRun* run = nullptr);

  void BeginTrace();
  void EndTrace();
  bool NextOutline(const VecRun* run = nullptr);
  bool NextPath(const VecRun* run = nullptr);
  int ScanNeighbours(int x, int y, int direction, int mode, int& first) const;

  // The current chain: count points, code i the direction of the step into point i.
  int Count() const { return m_count; }
  const VecPoint* Points() const { return m_points.data(); }
  const uint8_t* Codes() const { return m_codes.data(); }
  const VecImage* Mark() const { return m_mark; }

 private:
  void Record(int x, int y, int code);
  bool FindStart(bool outline, const VecRun* run, int& sx, int& sy);

  int m_width = 0;
  int m_height = 0;
  int m_stride = 0;
  std::vector<uint8_t> m_bits;
  int m_scanX = 0;
  int m_scanY = 1;
  VecImage* m_mark = nullptr;
  int m_capacity = 0;
  int m_growth = 4096;
  int m_count = 0;
  std::vector<VecPoint> m_points;
  std::vector<uint8_t> m_codes;
};

// Moves the regions of the source that thinning left thick (a skeleton pixel with 5 or more set
// neighbours) out of the skeleton into the thick image; flag 1 when any moved.
void VecSeparateThick(const VecImage& source, VecImage& skeleton, VecImage& thick, int& flag);
bool VecFindThick(const VecImage& skeleton, int& x, int& y);
void VecMoveRegion(const VecImage& source, VecImage& skeleton, VecImage& thick, VecImage& mark, int x, int y);
// The 512-entry deletion table of the thinning (1: the centre may go).
const unsigned char* VecThinTable();

// Vector stage, in pixel units.
struct VecSegment {
  int start = 0;  // point before the piece, reduced modulo n
  int end = 0;    // last point of the piece, reduced modulo n
  VecPoint p0, p1;
};
// The longest periodic piece of the chain from index a (0 to n; false outside).
bool VecDigitalSegment(bool closed, int a, const uint8_t* codes, const VecPoint* points, int n, bool adjust, int mode,
                       int& start, int& end, VecPoint& p0, VecPoint& p1);
// Polygon of a chain (at most 2n vertices).
void VecPolygonize(bool closed, int n, const uint8_t* codes, const VecPoint* points, bool adjust, double tolerance,
                   std::vector<VecPoint>& vertices);
// Fits one new contour of the curve over the polygon, in document units through the run's frame.
void VecFitCurve(VecCurve& curve, bool closed, const VecPoint* vertices, int count, double allowance,
                 double smoothing, const VecRun& run);
// The same with the corners rounded by one allowance and the cubics fitted within another.
void VecFitCurve(VecCurve& curve, bool closed, const VecPoint* vertices, int count, double rounding,
                 double allowance, double smoothing, const VecRun& run);
// Least-squares cubic through the points with the tolerance as a squared distance.
bool VecFitBezier(const VecPoint* points, int count, double tolerance, VecPoint bezier[4]);
// Joins the open contours whose ends lie within distance; then closes those whose ends meet.
void VecJoinPaths(VecCurve& curve, double distance, double exactDistance);

// The stored parameters (statics between runs; lengths in document units).
void VectorizeSetParameters(int onBlack, int centerLine, double thinningMax, double spotFiltering,
                            double noiseFiltering, double allowance, double smoothing, int fast);
// The run's derived values for a picture of w x h pixels in the rectangle (x1, y1, x2, y2).
VecRun VectorizeMakeRun(double x1, double y1, double x2, double y2, int w, int h, VecProgress* progress);
// Vectorises one work image (its border is cleared) and appends the curves it makes.
void VectorizeBitmap(VecImage& image, const VecRun& run, std::vector<VecCurve>& curves);
// A two-colour picture: its pixels equal to the stored foreground index become the work image.
// Returns false (and appends nothing) for a picture that is not two-colour or when the run was
// cancelled, in which case whatever it had added is removed.
bool VectorizeTwoColour(const Bmp& picture, double x1, double y1, double x2, double y2, VecProgress* progress,
                        std::vector<VecCurve>& curves);
// A picture reduced to a palette (8-bit): one work image per chosen index, in list order, each
// vectorised into a group of its own; groups that come out empty are dropped (the caller puts a
// single index's curves straight into its container). The loop stops after the colour during which
// the user cancelled; a cancelled run returns false with no group.
bool VectorizeColours(const Bmp& reduced, const std::vector<int>& indices, double x1, double y1, double x2,
                      double y2, VecProgress* progress, std::vector<std::vector<VecCurve>>& groups);
