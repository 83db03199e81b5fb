// The generation drivers on contour meshes: intaglio along the regions' medial axes, written
// through the toolpath writer, and engraving through the engraving of a geometry file made from
// the contours.
#include "generation/drivers_mesh.h"

#include <algorithm>
#include <list>
#include <unordered_map>
#include <vector>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "engine/modules/medialaxis.h"
#include "engine/modules/moduleframe.h"
#include "generation/driverframe.h"
#include "generation/drivers.h"
#include "alg/mxalgwhatinwhat.h"
#include "mxpstmesh.h"
#include "pathra98engine.h"
#include "records/oneoprecords.h"
#include "toolra.h"

using pcrdriver::ToolValues;

namespace {


// The tool and the writer of the one run under way; null outside it.
const TOutil* g_meshTool = nullptr;
T_stKxvWriter* g_meshWriter = nullptr;
int g_meshMoves = 0;  // trajectories the run started

// Sets the run's tool and writer for its time, whatever way it ends.
struct MeshRunScope {
  MeshRunScope(const TOutil* tool, T_stKxvWriter* writer) {
    g_meshTool = tool;
    g_meshWriter = writer;
    g_meshMoves = 0;
  }
  ~MeshRunScope() {
    g_meshTool = nullptr;
    g_meshWriter = nullptr;
  }
  MeshRunScope(const MeshRunScope&) = delete;
  MeshRunScope& operator=(const MeshRunScope&) = delete;
};

// The medial-axis walk's parameters: the record's precision, the kernel's corner limit, the
// travel height 1 mm above the kernel's clearance, the record's total depth as the floor.
MedialAxisParams MeshWalkParams(const C1OPSParamPcr& record) {
  MedialAxisParams p;
  p.precision = record.Precision;
  p.cornerLimit = g_kxCalc.atir;
  p.travelHeight = g_kxCalc.z3c / 1000.0 + 0.001;
  p.lowestDepth = -record.GetPasses().HauteurTotale;
  return p;
}

// Every region (an outer contour and its holes) along its medial axis into the run's writer; 1
// when each was walked whole and something was written, else 0 with the reason in the log.
int MachineMeshRegions(MxPstMesh** contours, int count, const MedialAxisParams& params) {
  if (count < 1 || !contours) {
    kx_message("No contour to machine.");
    return 0;
  }
  MxAlgWhatInWhat classifier;
  classifier.CreateTreeMesh2D(contours, count);
  classifier.CreateRegions(true);
  // Outer contours clockwise, holes anticlockwise: the region lies on the right of every edge.
  classifier.OrienteMesh2D(true, true);
  const MedialAxisOutput out = {
      nullptr, [](void*, double x, double y, double z) { MeshMoveTo(x, y, z); },
      [](void*, double x, double y, double z) { MeshLineTo(x, y, z); },
      [](void*, double radius, double* z) { return MeshDepthForRadius(radius, z); }};
  int result = 1;
  int index = 0;
  std::vector<MxPstMesh*> region;
  if (std::list<MxAlgWhatInWhat::SRegion*>* regions = classifier.GetListRegion()) {
    for (MxAlgWhatInWhat::SRegion* r : *regions) {
      ++index;
      const int n = r ? r->GetTabMesh(0, nullptr) : 0;
      if (n < 1) continue;
      region.assign(static_cast<size_t>(n), nullptr);
      region.resize(static_cast<size_t>(r->GetTabMesh(n, region.data())));
      // A region walked in part would be machined in part: the file is no result.
      if (region.empty() || MachineMedialAxis(region.data(), static_cast<long>(region.size()), out, params) != 1) {
        kx_error("Region %d could not be machined along its medial axis (the tool cannot reach its width).", index);
        result = 0;
      }
    }
  }
  if (result && g_meshMoves == 0) {
    kx_message("No contour to machine.");
    result = 0;
  }
  return result;
}

// ---- the contours as a geometry file

// The vertices of a contour mesh in the order of its edges (each edge from v[0] to v[1]); false
// when the edges do not make one closed ring.
bool MeshRing(const MxPstMesh* mesh, std::vector<GxVector3>& ring) {
  ring.clear();
  std::unordered_map<const MxPstMesh::vertex*, const MxPstMesh::vertex*> next;
  const MxPstMesh::vertex* first = nullptr;
  for (MxPstMesh::EdgeIter it = mesh->GetIterEdge(); !it.End(); ++it) {
    MxPstMesh::vertex* v[2];
    mesh->GetEdgeVertex(*it, v);
    if (!next.emplace(v[0], v[1]).second) return false;
    if (!first) first = v[0];
  }
  if (!first) return false;
  const MxPstMesh::vertex* v = first;
  do {
    GxVector3 p;
    mesh->GetVertexCoo(v, p);
    ring.push_back(p);
    const auto found = next.find(v);
    if (found == next.end() || ring.size() > next.size()) return false;
    v = found->second;
  } while (v != first);
  return ring.size() == next.size() && ring.size() >= 3;
}

// The contours written as closed trajectories of a geometry file (millimetres); false when a
// contour is not a ring or the file could not be written.
bool WriteMeshGeometry(const char* path, MxPstMesh** contours, int count) {
  T_stKxvFile* f = kxv_create(path);
  if (!f) return false;
  kxv_reset_header(f, 15);
  bool ok = kxv_save_header(f) == 0;
  std::vector<GxVector3> ring;
  double box[4] = {1e300, 1e300, -1e300, -1e300};
  for (int i = 0; ok && i < count; ++i) {
    if (!contours[i] || !MeshRing(contours[i], ring)) {
      kx_error("Contour %d is not a closed ring.", i + 1);
      ok = false;
      break;
    }
    for (size_t k = 0; k <= ring.size() && ok; ++k) {
      const GxVector3& p = ring[k % ring.size()];
      T_stKxvRecord r{};
      r.type = static_cast<unsigned char>(k ? KXV_LINE : KXV_START);
      r.v[0] = p[0] * 1000.0;
      r.v[1] = p[1] * 1000.0;
      r.v[2] = 0.0;
      box[0] = std::min(box[0], r.v[0]), box[1] = std::min(box[1], r.v[1]);
      box[2] = std::max(box[2], r.v[0]), box[3] = std::max(box[3], r.v[1]);
      ok = kxv_write_record(f, &r) == 0;
    }
  }
  if (ok && count > 0) {
    T_stKxvHeader* h = kxv_header(f);
    h->xmin = box[0], h->ymin = box[1], h->xmax = box[2], h->ymax = box[3];
    h->zmin = h->zmax = 0.0;
    ok = kxv_save_header(f) == 0;
  }
  if (kxv_close(f) != 0) ok = false;
  return ok;
}

}  // namespace

void MeshMoveTo(double x, double y, double z) {
  if (!g_meshWriter) return;
  kxv_writer_move_to(g_meshWriter, x * 1000.0, y * 1000.0, z * 1000.0);
  ++g_meshMoves;
}

void MeshLineTo(double x, double y, double z) {
  if (g_meshWriter) kxv_writer_line_to(g_meshWriter, x * 1000.0, y * 1000.0, z * 1000.0);
}

void MeshArcCW(double x, double y, double z, double cx, double cy) {
  if (g_meshWriter) kxv_writer_arc_cw(g_meshWriter, x * 1000.0, y * 1000.0, z * 1000.0, cx * 1000.0, cy * 1000.0);
}

void MeshArcCCW(double x, double y, double z, double cx, double cy) {
  if (g_meshWriter) kxv_writer_arc_ccw(g_meshWriter, x * 1000.0, y * 1000.0, z * 1000.0, cx * 1000.0, cy * 1000.0);
}

bool MeshDepthForRadius(double radius, double* z) {
  if (!g_meshTool) return false;
  const double depth = ToolDepthForRadius(*g_meshTool, radius);
  if (depth == kNoDepthForRadius) return false;
  *z = -depth;
  return true;
}

bool MeshRadiusAtDepth(double depth, double* radius) {
  if (!g_meshTool) return false;
  const double r = OutilGetR(g_meshTool, depth);
  if (r == KX_PROFILE_BEYOND) return false;
  *radius = r;
  return true;
}

bool GenerateIntaglioOnMeshes(C1OPSParamPcr* record, MxPstMesh** contours, int count, const CString& outputBase,
                              CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  if (!record) return false;
  BdOTool tool;
  record->GetTool(tool, 0);
  const TOutil toolData = *tool.GetToolData();
  const MedialAxisParams params = MeshWalkParams(*record);
  const double passWidth = record->GetPasses().LargeurPasse * 1000.0;
  return pcrdriver::Frame(record, CString(), outputBase, produced, tools, view, projection,
                          [&](const char* out, const ToolValues& t) {
                            T_stKxvWriter* writer =
                                kxv_writer_create(out, pcrdriver::kToolpathTitle, t.number, t.radius, t.angle,
                                                  t.tipWidth, t.tipRadius, passWidth, 0.0, 0.0, 0.0, 10000.0);
                            if (!writer) return 0;
                            int result;
                            {
                              MeshRunScope run(&toolData, writer);
                              result = MachineMeshRegions(contours, count, params);
                            }
                            if (!kxv_writer_close(writer, nullptr, nullptr, nullptr)) result = 0;
                            return result;
                          });
}

bool GenerateEngravingOnMeshes(C1OPSParamPcr* record, MxPstMesh** contours, int count, const CString& outputBase,
                               CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  if (!record) return false;
  char geometry[KX_PATH_SIZE];
  if (!kx_temp_file_name(geometry, "MSH")) return false;
  bool result = false;
  if (count > 0 && contours && WriteMeshGeometry(geometry, contours, count))
    result = GenerateEngraving2D(record, CString(geometry), outputBase, produced, tools, view, projection);
  else
    MessageBeep(0);
  kxv_remove(geometry);
  return result;
}

namespace {

template <bool (*Driver)(C1OPSParamPcr*, MxPstMesh**, int, const CString&, CStringArray&, CPcrToolArray&, CWnd*,
                         CD3toD2*)>
bool MeshDispatch(PcrDriverCall& call) {
  auto* record = dynamic_cast<C1OPSParamPcr*>(call.record);
  if (!record || !call.paths || !call.usedTools) return false;
  return Driver(record, call.meshes, call.meshCount, call.base, *call.paths, *call.usedTools, call.view,
                call.projection);
}

struct MeshRegistration {
  MeshRegistration() { PcrRegisterMeshDrivers(); }
} g_meshRegistration;

}  // namespace

void PcrRegisterMeshDrivers() {
  PcrRegisterDriver(kPcrIntaglio, MeshDispatch<GenerateIntaglioOnMeshes>, true);
  PcrRegisterDriver(kPcrEngraving2D, MeshDispatch<GenerateEngravingOnMeshes>, true);
}
