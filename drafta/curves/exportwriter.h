// CExportWriter: the one sink through which every drawing object writes its geometry out of the
// document.
//
// A writer is made for one export with a format code. It converts the drawing's metres into the
// unit of the format and writes a file (DXF, EPS, HPGL, IGES, ISO G-code, STL, the toolpath file
// of the computation kernel, the wire-frame viewer's job file), or hands the geometry to one of
// the contour engine's numbered contour sets, or to a triangle mesh. Objects query it
// (TakesArcs, IsEps, IsIges, TakesSurfaces) to choose how they send their geometry and pass it
// through the path protocol: MoveTo, then LineTo / ArcCW / ArcCCW / CurveTo, then EndPath.
//
// Format codes:
//   1 DXF 2D, 2 DXF 3D, 3 EPS, 4 HPGL, 5 HPGL vector, 6 IGES, 7 ISO, 8 ISO vector,
//   9 toolpath file with extended header (.P00), 10 toolpath file (.KXV), 11 STL text,
//   12 STL binary, 100 viewer job file (.job), 101 contour set (no file), 102 mesh (no file).
//
// Failures: the calls keep their shapes (no status per call), but the writer remembers the first
// failure (a file that cannot be made, a write or close that fails, a code outside the format
// table, a contour set that refuses an element). HasFailed tells it at any time and Close answers
// it, so that a caller never takes a truncated file for a complete one. After a failure nothing
// more is written, and Close removes the incomplete file that Open made.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class MxPstMesh;
class MxAlgHelperMeshBuilder;
class NuTesselate;

class CExportWriter {
 public:
  explicit CExportWriter(int format);
  // Frees the mesh builder and the tessellator; never touches the mesh or a file given by
  // SetFile. A file that Open made and Close did not close is closed as Close does.
  ~CExportWriter();
  CExportWriter(const CExportWriter&) = delete;
  CExportWriter& operator=(const CExportWriter&) = delete;

  int GetFormat() const { return m_format; }

  // The tolerance (metres) within which objects flatten curves for this writer. Default 1e-5.
  void SetPrecision(double precision) { m_precision = precision; }
  double GetPrecision() const { return m_precision; }

  // The feed rate (mm/min) that the ISO formats (7, 8) state in their header, so that a controller
  // can run the first cutting move as written; a value that is not a positive finite number keeps
  // the default, kDefaultIsoFeed.
  static constexpr double kDefaultIsoFeed = 1000.0;
  void SetFeed(double mmPerMinute);
  double GetFeed() const { return m_feed; }

  // Turns the colour filter on: only objects of this colour write themselves.
  void SetColorFilter(int colour);
  // 1 when the filter is off or the colour is the filter's, else 0.
  int PassesColorFilter(int colour) const;

  // The contour set (engine handle 0-9) that format 101 fills.
  void SetContourSet(int handle) { m_contourSet = handle; }
  // The mesh that format 102 fills (not owned); starts a fresh polyline state and mesh builder.
  void SetMesh(MxPstMesh* mesh);
  // A file the caller opened and positioned (format 9: an object's geometry appended to a
  // toolpath file the caller writes). No Open and no Close then.
  void SetFile(FILE* file) { m_file = file; }
  // The int that a progress dialog sets to cancel the export (not owned; null: never cancelled).
  void SetCancelFlag(int* flag) { m_cancel = flag; }
  // The group of the mesh edges (and faces) added from now on is one more.
  void NextGroup() { ++m_group; }
  int GetGroup() const { return m_group; }

  // What the format takes, each 1 or 0.
  int IsIges() const { return m_format == 6 ? 1 : 0; }
  int IsEps() const { return m_format == 3 ? 1 : 0; }
  int TakesArcs() const;
  int TakesSurfaces() const;
  // 1 when the cancel flag is set and non-zero: objects return at once, containers stop between
  // children.
  int IsAborted() const { return m_cancel && *m_cancel ? 1 : 0; }

  // A coordinate in metres in the unit of the format (mm, PostScript points, plotter units of
  // 0.025 mm or metres); 0 for a code outside the table, and ScaleZ is 0 for DXF 2D.
  double ScaleX(double v) const;
  double ScaleY(double v) const;
  double ScaleZ(double v) const;

  // Makes the file at the path and writes the format's header; the box is in metres. Formats
  // above 100 have no file and return at once.
  void Open(const char* path, double xmin, double ymin, double zmin, double xmax, double ymax, double zmax);
  // Writes the format's trailer and closes the file opened by Open. Returns 1 when everything
  // written by this writer reached the file; 0 after any failure (HasFailed) or when the export
  // was cancelled (IsAborted), and then the file that Open made is removed.
  int Close();
  // 1 once anything failed (see the top of this file). With SetFile, what is still buffered in
  // the caller's stream is the caller's to check when it flushes or closes it.
  int HasFailed() const { return m_failed ? 1 : 0; }
  // An object that could write only part of what this format takes of it (a solid whose
  // tessellation failed) makes the export count as failed, as a failed write does.
  void ObjectFailed() { m_failed = true; }

  // The path protocol, coordinates in metres. Each call ends with its end point (or the move
  // point) as the current point. `closed` tells whether the path ends where it started.
  void MoveTo(int closed, double x, double y, double z);
  void LineTo(double x, double y, double z);
  // Arcs from the current point to (ex, ey, ez) about the centre (cx, cy, cz).
  void ArcCW(double ex, double ey, double ez, double cx, double cy, double cz);
  void ArcCCW(double ex, double ey, double ez, double cx, double cy, double cz);
  // A cubic Bezier segment from the current point (EPS only): two inner control points, end.
  void CurveTo(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3, double z3);
  void EndPath(int closed);
  // A lone point (a marker or a hole). The longer form takes four values more and ignores them.
  void Point(double x, double y, double z);
  void Point(double x, double y, double z, double, double, double, double) { Point(x, y, z); }
  // The drawing objects' names for a lone point: a fixing hole (radius and depth are not
  // written) and a marker.
  void Hole(double x, double y, double z, double /*radius*/, double /*depth*/) { Point(x, y, z); }
  void Marker(double x, double y, double z) { Point(x, y, z); }

  // Sweep of an arc from the current point to (ex, ey) about (cx, cy), in the plane: the
  // counter-clockwise sweep in [0, 2*pi) (0 when the end is exactly the current point), or for a
  // clockwise arc that sweep minus 2*pi, in (-2*pi, 0]. An end on the centre has angle 0.
  double SweepAngle(int clockwise, double ex, double ey, double cx, double cy) const;

  // A rational B-spline curve: degree, periodic flag, knots, and n control points as the arrays
  // x*w, y*w, z*w (metres) and w. Written by the IGES format only; the other formats ignore it.
  void BSplineCurve(int degree, int periodic, int knotCount, const double* knots, int n, const double* xw,
                    const double* yw, const double* zw, const double* w);
  // A rational B-spline surface: degrees, nu by nv control points as records x*w, y*w, z*w, w
  // (u fastest), the nu + degreeU + 1 knots in u and the nv + degreeV + 1 knots in v. IGES writes
  // it as an entity; STL and the mesh take its tessellation.
  void BSplineSurface(int degreeU, int degreeV, int nu, int nv, const double* poles, const double* knotsU,
                      const double* knotsV);
  // A triangle of three points in metres (STL formats and the mesh).
  void Triangle(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3, double z3);

 private:
  double Scale(double v, int axis) const;
  void Fail() { m_failed = true; }
  bool Writing() const { return m_file && !m_failed; }
  void WriteBytes(const unsigned char* bytes, size_t size);
  void WriteRecord(int type, double x, double y, double z);
  void WriteArcRecord(int type, double ex, double ey, double ez, double cx, double cy, double cz);
  void WriteJobRecord(int type, double x, double y);
  void ContourSetCall(int done);
  void OpenToolpathFile(const char* path, double xmin, double ymin, double zmin, double xmax, double ymax,
                        double zmax);
  // Creates or truncates the file of Open (false, and failed, when it cannot be made).
  bool MakeOutputFile(const char* path);
  void OpenJobFile(const char* path, double xmin, double ymin, double xmax, double ymax);
  void MeshMoveTo(double x, double y, double z);
  void MeshLineTo(double x, double y, double z);
  void MeshEndPath(int closed);
  // IGES (format 6): the file's fixed records, the P lines of one entity and its directory entry.
  void OpenIgesFile(const char* path);
  void CloseIgesFile();
  void IgesSurface(int degreeU, int degreeV, int nu, int nv, const double* poles, const double* knotsU,
                   const double* knotsV);
  void IgesWriteLine(FILE* file, const char* record);
  void IgesBeginEntity();
  void IgesAddParam(const char* text);
  void IgesAddInt(int value, char delimiter);
  void IgesAddReal(double value, char delimiter);
  void IgesEndParamLine();
  int IgesEndEntity();
  void IgesWriteDirectoryEntry(int type, int pointer, int lines, int form, const char* label);
  // The text formats (DXF, EPS, HPGL, ISO: exportwriter_text.cpp) and STL (exportwriter_stl.cpp).
  bool IsTextFormat() const { return m_format >= 1 && m_format <= 8 && m_format != 6; }
  void TextLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void OpenTextFile(const char* path, double xmin, double ymin, double xmax, double ymax);
  void CloseTextFile();
  void TextMoveTo(int closed, double x, double y, double z);
  void TextLineTo(double x, double y, double z);
  // A DXF vertex is written once the next one (or the path's end) is known: the bulge of an arc
  // belongs to the vertex it starts from, and a closed polyline does not repeat its first vertex.
  void DxfVertex(double x, double y, double z);
  void DxfBulge(double bulge);
  void DxfFlushVertex();
  void TextArc(int clockwise, double ex, double ey, double ez, double cx, double cy, double cz);
  void TextEndPath(int closed);
  void OpenStlFile(const char* path);
  void CloseStlFile();
  void SetCurrent(double x, double y, double z) {
    m_x = x;
    m_y = y;
    m_z = z;
  }

  double m_precision = 1e-5;
  double m_feed = kDefaultIsoFeed;
  int m_format;
  FILE* m_file = nullptr;
  FILE* m_paramFile = nullptr;  // the IGES parameter section, kept aside until Close
  // IGES counters (sequence numbers of the next D and P records, number of the next entity) and
  // the state of the P line being filled.
  int m_igesD = 1, m_igesP = 1, m_igesEntity = 1;
  int m_igesColumn = 0, m_igesDe = 1, m_igesLines = 0;
  char m_igesLine[96] = {};
  double m_x = 0, m_y = 0, m_z = 0;
  struct DxfPendingVertex {
    bool set = false, hasBulge = false;
    double x = 0, y = 0, z = 0, bulge = 0;
  };
  DxfPendingVertex m_dxfVertex;
  double m_dxfFirst[3] = {0, 0, 0};  // the polyline's first vertex
  int m_contourSet = -1;
  MxPstMesh* m_mesh = nullptr;
  MxAlgHelperMeshBuilder* m_meshBuilder = nullptr;
  // The polyline being added to the mesh: MxPstMesh vertex and edge records, opaque here so that
  // this header needs no mesh header.
  void* m_curVertex = nullptr;
  void* m_lastEdge = nullptr;
  void* m_firstVertex = nullptr;
  NuTesselate* m_tessellator = nullptr;  // surface tessellation; none in this build
  int* m_cancel = nullptr;
  int m_filterOn = 0;
  int m_filterColour = 0;
  int m_group = 0;
  bool m_opened = false;  // Open made m_file (Close closes only such a file)
  std::string m_made;     // the file Open created, removed by Close after a failure
  bool m_failed = false;
  // Binary STL: the triangles written so far, patched into the header by Close.
  uint32_t m_stlCount = 0;
};
