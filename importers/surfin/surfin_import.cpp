// Import direction: the IGES library reads the file into kernel points, B-spline curves and
// B-reps; each becomes a drawing object in metres, coloured from its directory entry and
// wrapped in a group of its own, made through the host's functions.
#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Iges/HwIges.h"
#include "Iges/HwNlibIges.h"
#include "Iges/HwTSLibIges.h"
#include "afx/collections.h"
#include "cam/exchange.h"
#include "nm/iwaxis2placement.h"
#include "nm/iwbrep.h"
#include "nm/iwbspline.h"
#include "surfin.h"

using exchange::IgesImportOptions;

namespace {

// The status texts of the three phases.
const char* const kSurfinPhaseText[] = {"Reading IGES entity...", "Processing IGES entity...",
                                        "Building IGES entity..."};

struct SurfinProgress {
  void (*progress)(double) = nullptr;
  void (*message)(const char*) = nullptr;
  int (*stop)() = nullptr;
  void Fraction(double f) const {
    if (progress) progress(f);
  }
  void Text(int phase) const {
    if (message) message(kSurfinPhaseText[phase]);
  }
  // A stop asked in the host's waiting window ends the read at the next report.
  long Status() const { return stop && stop() ? 1001 : 1000; }
};

class SurfinReaderTracker : public HwIgesFileReaderProgressTracker {
 public:
  explicit SurfinReaderTracker(const SurfinProgress& p) : m_p(p) {}
  long SectionFinished(HwIgesSectionNumber section) override {
    switch (section) {
      case HwIgesStart:
        m_base = 2;
        m_p.Text(0);
        break;
      case HwIgesGlobal: m_base = 4; break;
      case HwIgesDirectory: m_base = 20; break;
      case HwIgesTerminate: m_base = 100; break;
      default: break;
    }
    m_p.Fraction(m_base / 100.0);
    return m_p.Status();
  }
  long EntityDirectoryRead() override {
    ++m_directories;
    return m_p.Status();
  }
  long EntityCount(unsigned n) override {
    m_count = n;
    return m_p.Status();
  }
  long EntityParametersRead() override {
    ++m_read;
    if (m_count > 0) m_p.Fraction((m_base + 74.0 * m_read / m_count) / 100.0);
    return m_p.Status();
  }

 private:
  const SurfinProgress& m_p;
  double m_base = 0;
  unsigned m_directories = 0, m_count = 0, m_read = 0;
};

class SurfinEntityTracker : public HwNlibIgesProgressTracker {
 public:
  explicit SurfinEntityTracker(const SurfinProgress& p) : m_p(p) {}
  long EntityCount(unsigned n) override {
    m_count = n;
    m_p.Text(1);
    return m_p.Status();
  }
  long EntityProcessed(unsigned i) override {
    if (m_count > 0) m_p.Fraction(std::trunc((double(i) - 1) * 0.5 + 1) / m_count);
    return m_p.Status();
  }
  // A long trim asks between its steps: the waiting window stays alive and its stop is heard.
  long StillWorking() override { return m_p.Status(); }

 private:
  const SurfinProgress& m_p;
  unsigned m_count = 0;
};

// The host functions the import makes its objects with; all are required.
struct SurfinImportHost {
  void* (*newBrep)() = nullptr;                       // 103
  void (*setBrep)(void*, const IwBrep*) = nullptr;    // 104
  void (*brepColour)(void*, unsigned long) = nullptr;  // 105
  void (*curveColour)(void*, unsigned long) = nullptr;  // 203
  void* (*newCurve)() = nullptr;                       // 204
  void (*appendNurbs)(void*, int, int, int, const double*, int, const double*, const double*, const double*,
                      const double*) = nullptr;  // 205
  void* (*newMarker)() = nullptr;                          // 302
  void (*placeMarker)(void*, double, double, double) = nullptr;  // 303
  void (*markerLook)(void*, int) = nullptr;                // 304
  void (*markerColour)(void*, unsigned long) = nullptr;    // 305
  void* (*newZone)() = nullptr;                            // 500
  void (*zoneAdd)(void*, void*) = nullptr;                 // 501

  template <class F>
  static bool Take(F& f, int id) {
    f = reinterpret_cast<F>(surfin::Host(id));
    return f != nullptr;
  }
  bool Load() {
    return Take(newBrep, 103) && Take(setBrep, 104) && Take(brepColour, 105) && Take(curveColour, 203) &&
           Take(newCurve, 204) && Take(appendNurbs, 205) && Take(newMarker, 302) && Take(placeMarker, 303) &&
           Take(markerLook, 304) && Take(markerColour, 305) && Take(newZone, 500) && Take(zoneAdd, 501);
  }
};

// The read results, owned until the driver ends.
struct SurfinRead {
  HwTSLibIgesResults<IwVector3d> points;
  HwTSLibIgesResults<IwCurve*> curves;
  HwTSLibIgesResults<IwBrep*> breps;
  ~SurfinRead() {
    for (auto& c : curves) delete c.second;
    for (auto& b : breps) delete b.second;
  }
};

void SurfinScaleTolerance(IwBrep& brep, double s) {
  const double tolerance = std::max(brep.GetTolerance() * s, 1e-6);
  brep.SetTolerance(tolerance);
  IwTA<IwFace*> faces;
  brep.GetFaces(faces);
  for (unsigned i = 0; i < faces.GetSize(); ++i) faces[i]->SetTolerance(tolerance);
  IwTA<IwEdge*> edges;
  brep.GetEdges(edges);
  for (unsigned i = 0; i < edges.GetSize(); ++i) edges[i]->SetTolerance(tolerance);
  IwTA<IwVertex*> vertices;
  brep.GetVertices(vertices);
  for (unsigned i = 0; i < vertices.GetSize(); ++i) vertices[i]->SetTolerance(tolerance);
}

// A curve as the host's B-spline contour takes it: its degree, the flat knot vector and the poles
// in homogeneous form (x·w, y·w, z·w, w).
struct SurfinSpline {
  int degree = 0;
  std::vector<double> knots;
  std::vector<double> xyzw[4];
  size_t Count() const { return xyzw[3].size(); }
  double At(size_t i, int k) const { return xyzw[k][i] / xyzw[3][i]; }  // cartesian
  double Gap(size_t i, const SurfinSpline& other, size_t j) const {
    return std::sqrt((At(i, 0) - other.At(j, 0)) * (At(i, 0) - other.At(j, 0)) +
                     (At(i, 1) - other.At(j, 1)) * (At(i, 1) - other.At(j, 1)) +
                     (At(i, 2) - other.At(j, 2)) * (At(i, 2) - other.At(j, 2)));
  }
  bool Clamped() const {
    const size_t n = Count(), p = static_cast<size_t>(degree);
    for (size_t i = 1; i <= p; ++i)
      if (knots[i] != knots[0] || knots[n + p - i] != knots[n + p]) return false;
    return true;
  }
};

// The curve's data, scaled and raised to at least `degree`; false when it is no B-spline or its
// description does not hold together.
bool SurfinCurveRecord(IwCurve* curve, double s, int degree, SurfinSpline& out) {
  auto* spline = dynamic_cast<IwBSplineCurve*>(curve);
  if (!spline || !spline->IsValid()) return false;
  if (s != 1.0) {
    const IwVector3d scale(s, s, s);
    if (spline->Transform(IwAxis2Placement(), &scale) != IW_SUCCESS) return false;
  }
  if (spline->GetDegree() < degree && spline->RaiseDegree(degree) != IW_SUCCESS) return false;
  long dimension = 0, deg = 0;
  IwTA<IwPoint3d> poles;
  int form = 0, knotType = 0;
  IwTA<unsigned long> multiplicities;
  IwTA<double> distinct, weights;
  if (spline->GetCanonical(dimension, deg, poles, form, multiplicities, distinct, knotType, weights) != IW_SUCCESS)
    return false;
  const unsigned n = poles.GetSize();
  if (deg < 1 || n < unsigned(deg) + 1 || multiplicities.GetSize() != distinct.GetSize() ||
      (weights.GetSize() != 0 && weights.GetSize() != n))
    return false;
  // A periodic description does not make a clamped knot vector of n + degree + 1 values; the
  // multiplicities are summed before any knot is made of them.
  const unsigned long wanted = n + unsigned(deg) + 1;
  unsigned long knots = 0;
  for (unsigned i = 0; i < distinct.GetSize(); ++i) {
    if (multiplicities[i] > wanted - knots) return false;
    knots += multiplicities[i];
  }
  if (knots != wanted) return false;
  out.knots.clear();
  for (unsigned i = 0; i < distinct.GetSize(); ++i) out.knots.insert(out.knots.end(), multiplicities[i], distinct[i]);
  for (int k = 0; k < 4; ++k) out.xyzw[k].resize(n);
  const bool rational = weights.GetSize() == n;
  for (unsigned i = 0; i < n; ++i) {
    const double w = rational ? weights[i] : 1.0;
    if (!(w > 0)) return false;
    out.xyzw[0][i] = poles[i].x() * w;
    out.xyzw[1][i] = poles[i].y() * w;
    out.xyzw[2][i] = poles[i].z() * w;
    out.xyzw[3][i] = w;
  }
  out.degree = static_cast<int>(deg);
  return true;
}

// Appends `next` (of the same degree, both clamped) to `whole`, the curve going on from its end:
// `next` is weighted to meet it. False, and `whole` unchanged, when `next` does not start within
// the tolerance of the end: a gap the file holds is never bridged by a stroke it does not hold.
bool SurfinAppend(SurfinSpline& whole, SurfinSpline next, double tolerance) {
  const size_t p = static_cast<size_t>(whole.degree), last = whole.Count() - 1;
  if (whole.Gap(last, next, 0) > tolerance) return false;
  // A rational curve keeps its shape with all its weights scaled alike.
  const double f = whole.xyzw[3][last] / next.xyzw[3][0];
  for (int c = 0; c < 4; ++c)
    for (double& v : next.xyzw[c]) v *= f;
  // The joint: the end pole once, the end knot as many times as the degree (a corner may be there).
  const double shift = whole.knots.back() - next.knots[p];
  whole.knots.pop_back();
  for (size_t i = p + 1; i < next.knots.size(); ++i) whole.knots.push_back(next.knots[i] + shift);
  for (int c = 0; c < 4; ++c) whole.xyzw[c].insert(whole.xyzw[c].end(), next.xyzw[c].begin() + 1, next.xyzw[c].end());
  return true;
}

// The same entity at the same place: one DE reached through the same subfigure instances (each
// instance of a definition places the definition's curves anew).
bool SameEntity(const HwGTIgesIdentifier& a, const HwGTIgesIdentifier& b) {
  if (a.GetDE() != b.GetDE() || a.GetOwningDEs().size() != b.GetOwningDEs().size()) return false;
  for (unsigned i = 0; i < a.GetOwningDEs().size(); ++i)
    if (a.GetOwningDEs()[i] != b.GetOwningDEs()[i]) return false;
  return true;
}

// The surface and solid entities of the file: untrimmed and trimmed surfaces, faces and solids.
unsigned SurfinSurfaceCount(const HwIgesFile& file) {
  unsigned n = 0;
  for (const auto* p = file.BeginDirectory(); p != file.EndDirectory(); ++p) {
    const int t = p->second.m_entityType;
    if (t == 114 || t == 118 || t == 120 || t == 122 || t == 128 || t == 140 || t == 143 || t == 144 || t == 186 ||
        (t >= 190 && t <= 198) || t == 510 || t == 514)
      ++n;
  }
  return n;
}

class SurfinBuilder {
 public:
  SurfinBuilder(const SurfinImportHost& host, const HwIgesFile& file, CObList& list, const SurfinProgress& p,
                HwAbstractMessageLogger& logger, double scale, size_t total)
      : m_host(host), m_file(file), m_list(list), m_p(p), m_logger(logger), m_scale(scale), m_total(total) {}

  int Points(HwTSLibIgesResults<IwVector3d>& points) {
    int made = 0;
    for (auto& entry : points) {
      Step();
      IwVector3d p = entry.second;
      if (m_scale != 1.0) p = p * m_scale;
      void* marker = m_host.newMarker();
      if (!marker) continue;
      m_host.placeMarker(marker, p.x(), p.y(), p.z());
      m_host.markerLook(marker, 1);
      m_host.markerColour(marker, Colour(entry.first.GetDE()));
      if (!Group(marker)) return made ? 1 : 0;
      ++made;
    }
    return made ? 1 : 0;
  }

  // The pieces the IGES library hands over for one entity (the spans of copious data, the members
  // of a composite curve, the arcs of a circle) make one curve, one contour for each run of pieces
  // that meet, each closed when its ends meet; where pieces do not meet the log says so.
  int Curves(HwTSLibIgesResults<IwCurve*>& curves) {
    int made = 0;
    // Ends meet within the reading's tolerance (1e-6 in the file's units) or the file's own
    // resolution when it is coarser, but never across more than 0.01 mm: a gap no machine cuts.
    const double resolution = m_file.GetGlobalSection().m_minResolution * m_scale;
    const double tolerance = std::max(1e-6 * m_scale, std::isfinite(resolution) ? std::min(resolution, 1e-5) : 0.0);
    std::vector<SurfinSpline> pieces;
    for (size_t i = 0; i < curves.size();) {
      size_t end = i + 1;
      while (end < curves.size() && SameEntity(curves[end].first, curves[i].first)) ++end;
      int degree = 1;
      for (size_t k = i; k < end; ++k)
        if (auto* spline = dynamic_cast<IwBSplineCurve*>(curves[k].second); spline && spline->IsValid())
          degree = std::max(degree, static_cast<int>(spline->GetDegree()));
      pieces.clear();
      for (size_t k = i; k < end; ++k) {
        Step();
        SurfinSpline piece;
        if (SurfinCurveRecord(curves[k].second, m_scale, degree, piece) && piece.degree == degree) pieces.push_back(piece);
      }
      const unsigned de = curves[i].first.GetDE();
      i = end;
      if (pieces.empty()) continue;
      bool joined = true;
      for (const SurfinSpline& piece : pieces) joined = joined && piece.Clamped();
      void* curve = m_host.newCurve();
      if (!curve) continue;
      if (joined) {
        SurfinSpline whole = pieces[0];
        for (size_t k = 1; k < pieces.size(); ++k) {
          if (SurfinAppend(whole, pieces[k], tolerance)) continue;
          SayGap(de, whole, pieces[k]);
          AppendClosedWhereItCloses(curve, whole, tolerance);
          whole = pieces[k];
        }
        AppendClosedWhereItCloses(curve, whole, tolerance);
      } else {
        for (const SurfinSpline& piece : pieces) Append(curve, piece, 0);
      }
      m_host.curveColour(curve, Colour(de));
      if (!Group(curve)) return made ? 1 : 0;
      ++made;
    }
    return made ? 1 : 0;
  }

  int Breps(HwTSLibIgesResults<IwBrep*>& breps) {
    int made = 0;
    for (auto& entry : breps) {
      Step();
      IwBrep* brep = entry.second;
      if (!brep) continue;
      if (m_scale != 1.0) {
        const IwVector3d scale(m_scale, m_scale, m_scale);
        if (brep->Transform(IwAxis2Placement(), &scale) != IW_SUCCESS) continue;
        SurfinScaleTolerance(*brep, m_scale);
      } else {
        SurfinScaleTolerance(*brep, 1.0);
      }
      void* solid = m_host.newBrep();
      if (!solid) continue;
      m_host.setBrep(solid, brep);
      m_host.brepColour(solid, Colour(entry.first.GetDE()));
      if (!Group(solid)) return made ? 1 : 0;
      ++made;
    }
    return made ? 1 : 0;
  }

 private:
  void Step() {
    ++m_count;
    m_p.Fraction(m_total ? double(m_count) / double(m_total) : 1.0);
  }
  unsigned long Colour(unsigned de) const {
    if (!m_file.DirectoryPresent(de)) return 0;
    return surfin::EntityColour(m_file, m_file.GetDirectory(de).m_color);
  }
  // Ends that meet close the contour: the last pole is put on the first.
  void AppendClosedWhereItCloses(void* curve, SurfinSpline& whole, double tolerance) {
    const size_t last = whole.Count() - 1;
    const bool closed = whole.Gap(0, whole, last) <= tolerance;
    if (closed) {
      const double w = whole.xyzw[3][last] / whole.xyzw[3][0];
      for (int c = 0; c < 4; ++c) whole.xyzw[c][last] = whole.xyzw[c][0] * w;
    }
    Append(curve, whole, closed ? 1 : 0);
  }
  void SayGap(unsigned de, const SurfinSpline& whole, const SurfinSpline& next) {
    const size_t last = whole.Count() - 1;
    char text[200];
    std::snprintf(text, sizeof text,
                  "The members of entity %u do not meet: a gap of %.6g mm from (%.6g, %.6g, %.6g); the curve goes on "
                  "in a new contour",
                  de, whole.Gap(last, next, 0) * 1000, whole.At(last, 0) * 1000, whole.At(last, 1) * 1000,
                  whole.At(last, 2) * 1000);
    m_logger.Send(HwMsgWarning, text);
  }
  // One B-spline contour of the curve; flags 1: a closed one.
  void Append(void* curve, const SurfinSpline& spline, int flags) {
    m_host.appendNurbs(curve, spline.degree, flags, static_cast<int>(spline.knots.size()), spline.knots.data(),
                       static_cast<int>(spline.Count()), spline.xyzw[0].data(), spline.xyzw[1].data(),
                       spline.xyzw[2].data(), spline.xyzw[3].data());
  }
  // The object goes into a new group of its own, appended to the caller's list. The group is a
  // drawing object, whose class library base lies at its start.
  bool Group(void* object) {
    void* zone = m_host.newZone();
    if (!zone) return false;
    m_host.zoneAdd(zone, object);
    m_list.AddTail(static_cast<CObject*>(zone));
    return true;
  }

  const SurfinImportHost& m_host;
  const HwIgesFile& m_file;
  CObList& m_list;
  const SurfinProgress& m_p;
  HwAbstractMessageLogger& m_logger;
  double m_scale;
  size_t m_total;
  size_t m_count = 0;
};

}  // namespace

namespace surfin {

double UnitScale(int unitFlag) {
  switch (unitFlag) {
    case 1: return 0.0254;
    case 2: return 0.001;
    case 3: return 0.001;
    case 4: return 0.3048;
    case 5: return 1609.0;
    case 6: return 1.0;
    case 7: return 1000.0;
    case 8: return 2.54e-05;
    case 9: return 1e-06;
    case 10: return 0.01;
    case 11: return 2.54e-08;
    default: return 1.0;
  }
}

unsigned long ColourRef(double red, double green, double blue) {
  auto byte = [](double f) {
    if (!(f > 0)) return 0ul;  // NaN too
    if (f > 1) f = 1;
    return static_cast<unsigned long>(std::trunc(f * 255)) & 0xFF;
  };
  return byte(red) | (byte(green) << 8) | (byte(blue) << 16);
}

unsigned long EntityColour(const HwIgesFile& file, int c) {
  if (c < 0) {
    if (c == INT32_MIN) return 0;
    // Only a colour definition entity gives a colour.
    const unsigned de = static_cast<unsigned>(-c);
    if (!file.DirectoryPresent(de) || file.GetDirectory(de).m_entityType != 314) return 0;
    HwStdString name;
    double r = 0, g = 0, b = 0;
    if (HwIgesLookupColorDefinition(file, -c, name, r, g, b) != 1000) return 0;
    return ColourRef(r / 100, g / 100, b / 100);
  }
  static const double kStandard[9][3] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                         {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  if (c > 8) return 0;
  return ColourRef(kStandard[c][0], kStandard[c][1], kStandard[c][2]);
}

int ImportIges(const char* path, void* objects, IgesImportOptions& options, const char* logSaid) {
  SurfinImportHost host;
  SurfinProgress p{options.progress, options.message, options.stop};
  if (!host.Load()) {
    if (p.message) p.message("The program's IGES functions do not match this IGES plug-in.");
    return 0;
  }
  // Surfaces arrive as B-reps.
  if (options.surfaces) options.trimmedSurfaces = 1;
  SurfinRead read;
  HwIgesFile file;
  HwMessageLogger logger{HwStdString(options.logPath)};
  IwContext context;
  const double tolerance = 1e-6;
  long status;
  {
    SurfinReaderTracker reader(p);
    SurfinEntityTracker entities(p);
    status = My_hwiges_ReadIges(context, path, logger, &file, nullptr, &tolerance,
                                options.points ? &read.points : nullptr, options.curves ? &read.curves : nullptr,
                                nullptr, options.trimmedSurfaces ? &read.breps : nullptr, true, &reader, &entities);
  }
  const size_t total = read.points.size() + read.curves.size() + read.breps.size();
  // Surfaces and solids this reading was not asked for are said, so that a caller that reads
  // curves only can point at the entry that reads them.
  if (!options.trimmedSurfaces && p.message) {
    const unsigned surfaces = SurfinSurfaceCount(file);
    if (surfaces) {
      char text[160];
      std::snprintf(text, sizeof text, "The IGES file holds %u surface or solid entities, which this import does not read.",
                    surfaces);
      p.message(text);
    }
  }
  if (status != 1000 && p.message) {
    const std::string why =
        std::string("The IGES file was not read whole: see ") + (logSaid ? logSaid : options.logPath) + ".";
    p.message(why.c_str());
  }
  if (total == 0) return 0;
  const double scale = UnitScale(file.GetGlobalSection().m_unitFlag);
  p.Text(2);
  auto& list = *static_cast<CObList*>(objects);
  SurfinBuilder builder(host, file, list, p, logger, scale, total);
  int made = 0;
  if (options.points) made |= builder.Points(read.points);
  if (options.curves) made |= builder.Curves(read.curves);
  if (options.trimmedSurfaces) made |= builder.Breps(read.breps);
  return made;
}

}  // namespace surfin
