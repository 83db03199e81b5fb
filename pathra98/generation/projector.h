// Toolpath files draped over a surface of the document: every point keeps its own z as a height
// above the surface the main program finds under it, and lines and arcs are cut into pieces no
// longer than the precision so that the result follows the surface. Each file is rewritten in
// place under its own name (the original is kept as a provisional "_PROV" copy meanwhile); a file
// that cannot be projected, or whose projection the user cancels, is given back unchanged and
// marked as not projected.
#pragma once

#include <vector>

#include "afx/cstring.h"
#include "bdotool.h"
#include "generation/pathragenerate.h"

struct T_stKxvWriter;

class ToolpathProjector {
 public:
  // A point of a toolpath in the record's unit (metres).
  struct Point {
    double x, y, z;
  };
  enum class Outcome { Projected, Failed, Cancelled };

  // Copies the two lists (one tool per path, same order) and keeps the rest. A precision below
  // the finest the parameter pages accept (or not a number) is taken as that finest one.
  void Setup(const CStringArray& paths, const CPcrToolArray& tools, PcrProjectionFn project, double precision,
             bool fromTop);
  // Projects every file in list order behind a waiting dialog with a Cancel button; after a
  // Cancel no further file is touched.
  void Run(CWnd* host);
  // The outcome of each file of the list after Run (Failed for one Run never reached).
  const std::vector<Outcome>& Outcomes() const { return m_outcomes; }
  // Rewrites one file; the progress of the waiting dialog goes from `from` to `to` meanwhile.
  Outcome ProjectFile(const CString& path, const BdOTool& tool, double from, double to);
  // The point on the surface, lifted by its own z; the point itself where there is no surface.
  Point ProjectPoint(const Point& p) const;

  // The provisional name of a path: "_PROV" after the file name, before its extension.
  static CString ProvisionalName(const CString& path);

 private:
  bool MoveTo(const Point& p);
  bool LineTo(const Point& p);
  bool ArcTo(const Point& end, double cx, double cy, bool clockwise);
  bool Write(const Point& p);

  std::vector<CString> m_paths;
  std::vector<BdOTool> m_tools;
  std::vector<Outcome> m_outcomes;
  PcrProjectionFn m_project = nullptr;
  double m_precision = 0;
  bool m_fromTop = true;
  T_stKxvWriter* m_writer = nullptr;
  Point m_last{0, 0, 0};
  bool m_started = false;
};
