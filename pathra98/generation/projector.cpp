// Toolpath files draped over a surface: each file read back record by record and written again
// through the kernel's toolpath writer, its lines and arcs cut into pieces that are projected
// one by one.
#include "generation/projector.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <sys/stat.h>

#include "afx/carray.h"
#include "afx/collections.h"
#include "generation/driverframe.h"
#include "gx/gxscalar.h"
#include "pathra98engine.h"
#include "records/pcrkinds.h"
#include "sheet/progressdlg.h"

namespace {

// The finest precision the parameter pages accept (metres).
constexpr double kProjectorLeastPrecision = 1e-6;
// Start and end radii of an arc closer than this (metres) describe one circle; the kernel writes
// its arcs in millimetres, whose rounding stays far below.
constexpr double kProjectorArcRadiusFloor = 1e-9;
// More pieces than this for one line or arc: the file holds coordinates no machine reaches.
constexpr double kProjectorMostPieces = 4.0e6;
// The waiting dialog shows the progress after the first record and then every this many.
constexpr int kProjectorProgressEvery = 50;
constexpr UINT kProjectorBitmap = 1069;

bool ProjectorFinite(double v) { return std::isfinite(v); }

}  // namespace

void ToolpathProjector::Setup(const CStringArray& paths, const CPcrToolArray& tools, PcrProjectionFn project,
                              double precision, bool fromTop) {
  m_paths.clear();
  m_tools.clear();
  for (int i = 0; i < paths.GetSize(); ++i) m_paths.push_back(paths[i]);
  for (int i = 0; i < tools.GetSize(); ++i) m_tools.push_back(tools[i]);
  m_outcomes.assign(m_paths.size(), Outcome::Failed);
  m_project = project;
  m_precision = precision >= kProjectorLeastPrecision ? precision : kProjectorLeastPrecision;
  m_fromTop = fromTop;
}

CString ToolpathProjector::ProvisionalName(const CString& path) {
  std::string p = path.Utf8();
  const size_t slash = p.find_last_of("/\\");
  const size_t dot = p.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    p.insert(dot, "_PROV");
  else
    p += "_PROV";
  return CString(p.c_str());
}

ToolpathProjector::Point ToolpathProjector::ProjectPoint(const Point& p) const {
  double x = p.x, y = p.y, height = 0;
  if (m_project && m_project(nullptr, p.x, p.y, &x, &y, &height, m_fromTop) && ProjectorFinite(x) &&
      ProjectorFinite(y) && ProjectorFinite(height))
    return {x, y, height + p.z};
  return p;
}

void ToolpathProjector::Run(CWnd* host) {
  (void)host;  // the waiting dialog has no parent
  pathra::WaitingDlgOpen(nullptr, TRUE);
  pathra::WaitingDlgSetTitle(PathraString(631, "Mapping ...").c_str(), kProjectorBitmap);
  const std::string format = PathraString(632, "Toolpath %d out of %d");
  const int n = static_cast<int>(m_paths.size());
  for (int i = 0; i < n && !pathra::WaitingDlgIsCancelled(); ++i) {
    char text[256];
    std::snprintf(text, sizeof text, format.c_str(), i + 1, n);
    pathra::WaitingDlgSetText(text);
    const BdOTool tool = i < static_cast<int>(m_tools.size()) ? m_tools[i] : BdOTool();
    m_outcomes[i] = ProjectFile(m_paths[i], tool, static_cast<double>(i) / n, static_cast<double>(i + 1) / n);
    if (m_outcomes[i] == Outcome::Cancelled) break;
  }
  pathra::WaitingDlgClose();
}

ToolpathProjector::Outcome ToolpathProjector::ProjectFile(const CString& path, const BdOTool& tool, double from,
                                                          double to) {
  const CString provisional = ProvisionalName(path);
  if (std::rename(path, provisional) != 0) return Outcome::Failed;
  T_stKxvFile* input = kxv_open_readonly(provisional);
  T_stKxvWriter* writer = nullptr;
  if (input) {
    const pcrdriver::ToolValues t = pcrdriver::Convert(tool);
    writer = kxv_writer_create(path, pcrdriver::kToolpathTitle, t.number, t.radius, t.angle, t.tipWidth,
                               t.tipRadius, 0.0, 0.0, 0.0, 0.0, 10000.0);
  }
  // Puts the file back as it was: nothing of it has been projected.
  auto restore = [&](Outcome outcome) {
    if (input) kxv_close(input);
    if (writer) kxv_writer_close(writer, nullptr, nullptr, nullptr);
    m_writer = nullptr;
    kxv_remove(path);
    std::rename(provisional, path);
    return outcome;
  };
  if (!input || !writer) return restore(Outcome::Failed);
  m_writer = writer;
  m_started = false;
  struct stat st;
  const double size = fstat(kxv_descriptor(input), &st) == 0 ? static_cast<double>(st.st_size) : 0.0;

  T_stKxvRecord r;
  int count = 0;
  for (;;) {
    const int read = kxv_read_record(input, &r);
    if (read == 0) break;
    if (read != 1) return restore(Outcome::Failed);  // a file cut short or damaged
    ++count;
    bool ok = true;
    const Point p{r.v[0] / 1000.0, r.v[1] / 1000.0, r.v[2] / 1000.0};
    switch (r.type) {
      case KXV_START:
      case KXV_OPEN_START:
        ok = MoveTo(p);
        break;
      case KXV_LINE:
        ok = LineTo(p);
        break;
      case KXV_ARC_CW:
      case KXV_ARC_CCW:
        ok = ArcTo(p, r.v[3] / 1000.0, r.v[4] / 1000.0, r.type == KXV_ARC_CW);
        break;
      default:
        break;  // values, markers: not moves of the tool
    }
    if (!ok || kxv_writer_failed(writer)) return restore(Outcome::Failed);
    if (count % kProjectorProgressEvery == 1) {
      const double fraction = size > 0 ? static_cast<double>(kxv_tell(input)) / size : 1.0;
      pathra::WaitingDlgSetProgress(from + (fraction > 1 ? 1 : fraction) * (to - from));
      if (pathra::WaitingDlgIsCancelled()) return restore(Outcome::Cancelled);
    }
  }
  kxv_close(input);
  input = nullptr;
  m_writer = nullptr;
  T_stKxvWriter* closing = writer;
  writer = nullptr;
  // A header or a record that did not reach the disk leaves a file no machine may run.
  if (!kxv_writer_close(closing, nullptr, nullptr, nullptr)) return restore(Outcome::Failed);
  kxv_remove(provisional);
  // The header's box and trajectory count as every driver leaves them.
  double cutting = 0.0, rapid = 0.0;
  kxv_get_lengths(path, &cutting, &rapid);
  return Outcome::Projected;
}

bool ToolpathProjector::Write(const Point& p) {
  const Point q = ProjectPoint(p);
  return kxv_writer_line_to(m_writer, q.x * 1000.0, q.y * 1000.0, q.z * 1000.0) != 0;
}

bool ToolpathProjector::MoveTo(const Point& p) {
  if (!ProjectorFinite(p.x) || !ProjectorFinite(p.y) || !ProjectorFinite(p.z)) return false;
  const Point q = ProjectPoint(p);
  kxv_writer_move_to(m_writer, q.x * 1000.0, q.y * 1000.0, q.z * 1000.0);
  m_last = p;
  m_started = true;
  return true;
}

bool ToolpathProjector::LineTo(const Point& p) {
  if (!m_started) return MoveTo(p);  // a trajectory without its start begins here
  if (!ProjectorFinite(p.x) || !ProjectorFinite(p.y) || !ProjectorFinite(p.z)) return false;
  const Point q = m_last;
  const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
  const double pieces = std::ceil(std::sqrt(dx * dx + dy * dy + dz * dz) / m_precision);
  if (!(pieces <= kProjectorMostPieces)) return false;
  // Never fewer than one piece: the end point of a short line is part of the path.
  const int k = pieces < 1 ? 1 : static_cast<int>(pieces);
  for (int i = 1; i <= k; ++i) {
    const double t = static_cast<double>(i) / k;
    if (!Write(i == k ? p : Point{q.x + dx * t, q.y + dy * t, q.z + dz * t})) return false;
  }
  m_last = p;
  return true;
}

bool ToolpathProjector::ArcTo(const Point& end, double cx, double cy, bool clockwise) {
  if (!m_started) return MoveTo(end);
  if (!ProjectorFinite(end.x) || !ProjectorFinite(end.y) || !ProjectorFinite(end.z) || !ProjectorFinite(cx) ||
      !ProjectorFinite(cy))
    return false;
  const Point s = m_last;
  const double re = std::hypot(end.x - cx, end.y - cy), rs = std::hypot(s.x - cx, s.y - cy);
  const double tolerance = std::fmax(GxGetZero(), kProjectorArcRadiusFloor);
  // Two radii: no circle goes through both ends, the move is made straight.
  if (std::fabs(re - rs) > tolerance || !(re > tolerance)) return LineTo(end);
  // The sweep as the kernel measures it: coinciding ends make a whole turn.
  const double a[3] = {s.x, s.y, s.z}, b[3] = {end.x, end.y, end.z}, c[3] = {cx, cy, end.z};
  T_stKxArcInfo info;
  kx_arc_info(a, b, c, clockwise ? 1 : 0, &info);
  const double sweep = info.sweep;
  // The widest piece whose chord and sagitta both stay within the precision, and never more than
  // a quarter turn.
  const double byChord = 2.0 * std::asin(std::fmin(1.0, m_precision / (2.0 * re)));
  const double bySagitta = 2.0 * std::acos(std::fmax(-1.0, 1.0 - m_precision / re));
  const double widest = std::fmin(std::fmin(byChord, bySagitta), M_PI / 2.0);
  const double pieces = std::ceil(std::fabs(sweep) / widest);
  if (!(pieces <= kProjectorMostPieces)) return false;
  const int k = pieces < 1 ? 1 : static_cast<int>(pieces);
  const double start = std::atan2(s.y - cy, s.x - cx);
  for (int i = 1; i <= k; ++i) {
    const double t = static_cast<double>(i) / k;
    const double angle = start + sweep * t;
    const Point p = i == k ? end : Point{cx + re * std::cos(angle), cy + re * std::sin(angle), s.z + (end.z - s.z) * t};
    if (!Write(p)) return false;
  }
  m_last = end;
  return true;
}
