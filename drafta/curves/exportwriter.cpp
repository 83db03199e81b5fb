#include "curves/exportwriter.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "alg/mxalghelpermeshbuilder.h"
#include "curves/contourset.h"
#include "kxvfile.h"
#include "mxpstmesh.h"

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr const char* kExportTitle = "Export Scrivane";

// Little-endian encoding of the binary records.
unsigned char* PutU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
  return p + 4;
}

unsigned char* PutF64(unsigned char* p, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
  return p + 8;
}

uint32_t GetU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// The viewer data of an earlier job file at the path: the bytes behind its 32-bit length. A
// missing file, one too short for its two words, or one whose length runs past its end gives
// none, so a damaged file can neither make us allocate beyond its size nor copy what is not
// viewer data.
std::vector<unsigned char> ReadJobViewerData(const char* path) {
  std::vector<unsigned char> data;
  FILE* f = std::fopen(path, "rb");
  if (!f) return data;
  unsigned char head[8];
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size >= 8 && std::fseek(f, 0, SEEK_SET) == 0 && std::fread(head, 1, 8, f) == 8) {
    const uint32_t n = GetU32(head + 4);
    if (n <= static_cast<unsigned long>(size - 8)) {
      data.resize(n);
      if (n && std::fread(data.data(), 1, n, f) != n) data.clear();
    }
  }
  std::fclose(f);
  return data;
}

using Vertex = MxPstMesh::vertex;
using Edge = MxPstMesh::edge;

}  // namespace

CExportWriter::CExportWriter(int format) : m_format(format) {
  // The surface tessellator of the STL and mesh formats (NuTesselate, made with the argument
  // 0.0) belongs here; the NURBS layer of this build has none, so the member stays null.
}

CExportWriter::~CExportWriter() {
  // A file that Open made and no Close closed (an export left by an exception) is closed here
  // rather than leaked; a caller's file (SetFile) is never touched.
  if (m_opened || !m_made.empty()) Close();
  delete m_meshBuilder;
}

void CExportWriter::SetFeed(double mmPerMinute) {
  m_feed = std::isfinite(mmPerMinute) && mmPerMinute > 0 ? mmPerMinute : kDefaultIsoFeed;
}

void CExportWriter::SetColorFilter(int colour) {
  m_filterOn = 1;
  m_filterColour = colour;
}

int CExportWriter::PassesColorFilter(int colour) const { return !m_filterOn || colour == m_filterColour ? 1 : 0; }

void CExportWriter::SetMesh(MxPstMesh* mesh) {
  delete m_meshBuilder;
  m_meshBuilder = nullptr;
  m_mesh = mesh;
  m_curVertex = m_lastEdge = m_firstVertex = nullptr;
  if (mesh) m_meshBuilder = new MxAlgHelperMeshBuilder(*mesh);
}

int CExportWriter::TakesArcs() const {
  switch (m_format) {
    case 1: case 2: case 4: case 7: case 9: case 10: case 101:
      return 1;
    default:
      return 0;
  }
}

int CExportWriter::TakesSurfaces() const {
  return m_format == 6 || m_format == 11 || m_format == 12 || m_format == 102 ? 1 : 0;
}

double CExportWriter::Scale(double v, int axis) const {
  switch (m_format) {
    case 1:
      return axis == 2 ? 0.0 : v * 1000.0;
    case 2: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 101:
      return v * 1000.0;
    case 3:
      return v * 72.0 / 25.4 * 1000.0;
    case 4: case 5:
      return (v * 1000.0) / 0.025;
    case 100: case 102:
      return v;
    default:
      return 0.0;
  }
}

double CExportWriter::ScaleX(double v) const { return Scale(v, 0); }
double CExportWriter::ScaleY(double v) const { return Scale(v, 1); }
double CExportWriter::ScaleZ(double v) const { return Scale(v, 2); }

// ---- files

void CExportWriter::Open(const char* path, double xmin, double ymin, double zmin, double xmax, double ymax,
                         double zmax) {
  if (m_format > 100) return;
  if (m_opened) Close();
  if (!path || !*path) {
    Fail();
    return;
  }
  switch (m_format) {
    case 9:
    case 10:
      OpenToolpathFile(path, xmin, ymin, zmin, xmax, ymax, zmax);
      break;
    case 100:
      OpenJobFile(path, xmin, ymin, xmax, ymax);
      break;
    case 6:
      OpenIgesFile(path);
      break;
    case 11:
    case 12:
      OpenStlFile(path);
      break;
    default:
      if (IsTextFormat()) OpenTextFile(path, xmin, ymin, xmax, ymax);
      else Fail();
      break;
  }
}

void CExportWriter::OpenToolpathFile(const char* path, double xmin, double ymin, double zmin, double xmax,
                                     double ymax, double zmax) {
  // The extended form keeps the tool part and the title of a valid toolpath file already at the
  // path; the header reader refuses a damaged header, which then counts as no header.
  T_stKxvHeader kept;
  bool keep = false;
  if (m_format == 9) {
    if (T_stKxvFile* old = kxv_open_readonly(path)) {
      kept = *kxv_header(old);
      keep = true;
      kxv_close(old);
    }
  }
  // Create or truncate; every part of the header reset.
  T_stKxvFile* file = kxv_create(path);
  if (!file) {
    Fail();
    return;
  }
  m_made = path;
  T_stKxvHeader* h = kxv_header(file);
  if (keep) *h = kept;
  h->flags = m_format == 9 ? 1 : 0;
  h->scale = 1.0;
  h->xmin = ScaleX(xmin);
  h->xmax = ScaleX(xmax);
  h->ymin = ScaleY(ymin);
  h->ymax = ScaleY(ymax);
  h->zmin = ScaleZ(zmin);
  h->zmax = ScaleZ(zmax);
  if (m_format == 9) {
    h->mode = 3;
    h->depth = ScaleZ(zmax - zmin);
    h->radialAllowance = h->secondValue = h->angle = 0.0;
    h->trajectoryCount = 0;
    h->machiningWord = 0;
  }
  // At most 254 characters in all: a kept title may fill the reader's 255.
  h->title[254] = 0;
  kxv_append_title(file, kExportTitle);
  const bool written = kxv_save_header(file) == 0;
  if (kxv_close(file) != 0 || !written) {
    Fail();
    return;
  }
  // The records follow the header, written through a stream of our own on the same file.
  m_file = std::fopen(path, "r+b");
  if (!m_file) {
    Fail();
    return;
  }
  m_opened = true;
  if (std::fseek(m_file, 0, SEEK_END) != 0) Fail();
}

bool CExportWriter::MakeOutputFile(const char* path) {
  m_file = std::fopen(path, "wb");
  if (!m_file) {
    Fail();
    return false;
  }
  m_made = path;
  m_opened = true;
  return true;
}

void CExportWriter::OpenJobFile(const char* path, double xmin, double ymin, double xmax, double ymax) {
  const std::vector<unsigned char> viewer = ReadJobViewerData(path);
  if (!MakeOutputFile(path)) return;
  unsigned char head[8];
  PutU32(PutU32(head, 1), static_cast<uint32_t>(viewer.size()));
  WriteBytes(head, sizeof head);
  WriteBytes(viewer.data(), viewer.size());
  unsigned char box[32];
  PutF64(PutF64(PutF64(PutF64(box, ScaleX(xmin)), ScaleY(ymin)), ScaleX(xmax)), ScaleY(ymax));
  WriteBytes(box, sizeof box);
}

int CExportWriter::Close() {
  // A cancelled export is not an export: objects stopped part way, so the file ends as any
  // other and is then removed like an incomplete one.
  if (IsAborted()) Fail();
  // IGES ends with its parameter section and the terminate record; the toolpath and job files end
  // with their last record.
  if (m_format == 6) CloseIgesFile();
  else if (IsTextFormat()) CloseTextFile();
  else if (m_format == 11 || m_format == 12) CloseStlFile();
  if (m_opened) {
    if (std::ferror(m_file)) Fail();
    if (std::fclose(m_file) != 0) Fail();
    m_file = nullptr;
    m_opened = false;
  }
  // An incomplete file must not pass for an export (a toolpath computed from half the geometry).
  // Only a plain file is removed: a path may name a device.
  std::error_code ec;
  if (m_failed && !m_made.empty() && std::filesystem::is_regular_file(m_made, ec)) std::filesystem::remove(m_made, ec);
  m_made.clear();
  return m_failed ? 0 : 1;
}

void CExportWriter::WriteBytes(const unsigned char* bytes, size_t size) {
  if (!Writing() || size == 0) return;
  if (std::fwrite(bytes, 1, size, m_file) != size || std::ferror(m_file)) Fail();
}

void CExportWriter::WriteRecord(int type, double x, double y, double z) {
  unsigned char r[25];
  r[0] = static_cast<unsigned char>(type);
  PutF64(PutF64(PutF64(r + 1, ScaleX(x)), ScaleY(y)), ScaleZ(z));
  WriteBytes(r, sizeof r);
}

void CExportWriter::WriteArcRecord(int type, double ex, double ey, double ez, double cx, double cy, double cz) {
  unsigned char r[49];
  r[0] = static_cast<unsigned char>(type);
  unsigned char* p = PutF64(PutF64(PutF64(r + 1, ScaleX(ex)), ScaleY(ey)), ScaleZ(ez));
  PutF64(PutF64(PutF64(p, ScaleX(cx)), ScaleY(cy)), ScaleZ(cz));
  WriteBytes(r, sizeof r);
}

void CExportWriter::WriteJobRecord(int type, double x, double y) {
  unsigned char r[17];
  r[0] = static_cast<unsigned char>(type);
  PutF64(PutF64(r + 1, ScaleX(x)), ScaleY(y));
  WriteBytes(r, sizeof r);
}

// A contour set that refuses an element (no such set) fails the hand-over like a failed write.
void CExportWriter::ContourSetCall(int done) {
  if (!done) Fail();
}

// ---- path protocol

void CExportWriter::MoveTo(int closed, double x, double y, double z) {
  switch (m_format) {
    case 9: case 10:
      WriteRecord(KXV_START, x, y, z);
      break;
    case 100:
      WriteJobRecord(0, x, y);
      break;
    case 101:
      if (!m_failed) ContourSetCall(ContourSetMoveTo(m_contourSet, ScaleX(x), ScaleY(y)));
      break;
    case 102:
      MeshMoveTo(x, y, z);
      break;
    default:
      if (IsTextFormat()) TextMoveTo(closed, x, y, z);
      break;
  }
  SetCurrent(x, y, z);
}

void CExportWriter::LineTo(double x, double y, double z) {
  switch (m_format) {
    case 9: case 10:
      WriteRecord(KXV_LINE, x, y, z);
      break;
    case 100:
      WriteJobRecord(1, x, y);
      break;
    case 101:
      if (!m_failed) ContourSetCall(ContourSetLineTo(m_contourSet, ScaleX(x), ScaleY(y)));
      break;
    case 102:
      MeshLineTo(x, y, z);
      break;
    default:
      if (IsTextFormat()) TextLineTo(x, y, z);
      break;
  }
  SetCurrent(x, y, z);
}

void CExportWriter::ArcCW(double ex, double ey, double ez, double cx, double cy, double cz) {
  if (m_format == 9 || m_format == 10) {
    WriteArcRecord(KXV_ARC_CW, ex, ey, ez, cx, cy, cz);
  } else if (m_format == 101 && !m_failed) {
    ContourSetCall(ContourSetArcCW(m_contourSet, ScaleX(ex), ScaleY(ey), ScaleX(cx), ScaleY(cy)));
  } else if (IsTextFormat()) {
    TextArc(1, ex, ey, ez, cx, cy, cz);
  }
  SetCurrent(ex, ey, ez);
}

void CExportWriter::ArcCCW(double ex, double ey, double ez, double cx, double cy, double cz) {
  if (m_format == 9 || m_format == 10) {
    WriteArcRecord(KXV_ARC_CCW, ex, ey, ez, cx, cy, cz);
  } else if (m_format == 101 && !m_failed) {
    ContourSetCall(ContourSetArcCCW(m_contourSet, ScaleX(ex), ScaleY(ey), ScaleX(cx), ScaleY(cy)));
  } else if (IsTextFormat()) {
    TextArc(0, ex, ey, ez, cx, cy, cz);
  }
  SetCurrent(ex, ey, ez);
}

void CExportWriter::CurveTo(double x1, double y1, double, double x2, double y2, double, double x3, double y3,
                            double z3) {
  // Only EPS takes cubic segments.
  if (m_format == 3)
    TextLine("%.4f %.4f %.4f %.4f %.4f %.4f c", ScaleX(x1), ScaleY(y1), ScaleX(x2), ScaleY(y2), ScaleX(x3), ScaleY(y3));
  SetCurrent(x3, y3, z3);
}

void CExportWriter::EndPath(int closed) {
  if (m_format == 102) MeshEndPath(closed);
  else if (IsTextFormat()) TextEndPath(closed);
}

void CExportWriter::Point(double x, double y, double z) {
  if (m_format == 9 || m_format == 10) {
    WriteRecord(KXV_START, x, y, z);
  } else if (m_format == 101 && !m_failed) {
    ContourSetCall(ContourSetMoveTo(m_contourSet, ScaleX(x), ScaleY(y)));
  }
  SetCurrent(x, y, z);
}

double CExportWriter::SweepAngle(int clockwise, double ex, double ey, double cx, double cy) const {
  double sweep = 0.0;
  if (!(m_x == ex && m_y == ey)) {
    double a = std::atan2(m_y - cy, m_x - cx);
    double b = std::atan2(ey - cy, ex - cx);
    if (a < 0) a += kTwoPi;
    if (b < 0) b += kTwoPi;
    sweep = b - a;
    if (sweep < 0) sweep += kTwoPi;
  }
  return clockwise ? sweep - kTwoPi : sweep;
}


// ---- mesh hand-over (format 102): vertices in metres, never merged; edges in the current group

void CExportWriter::MeshMoveTo(double x, double y, double z) {
  if (!m_mesh) return;
  Vertex* v = m_mesh->AddVertex(GxVector3(x, y, z));
  m_curVertex = m_firstVertex = v;
  m_lastEdge = nullptr;
}

void CExportWriter::MeshLineTo(double x, double y, double z) {
  if (!m_mesh) return;
  if (!m_curVertex) {  // no MoveTo since the last path: start one here
    MeshMoveTo(x, y, z);
    return;
  }
  Vertex* v = m_mesh->AddVertex(GxVector3(x, y, z));
  Vertex* const ends[2] = {static_cast<Vertex*>(m_curVertex), v};
  m_lastEdge = m_mesh->AddEdge(ends, m_group);
  m_curVertex = v;
}

void CExportWriter::MeshEndPath(int closed) {
  if (!m_mesh) return;
  if (closed && m_lastEdge) {
    // The last point lies on the first: the last edge is replaced by one that ends on the first
    // vertex, and the duplicate end vertex goes.
    Vertex* ends[2];
    Edge* last = static_cast<Edge*>(m_lastEdge);
    m_mesh->GetEdgeVertex(last, ends);
    m_mesh->RemoveEdge(last);
    m_mesh->RemoveVertex(ends[1]);
    Vertex* first = static_cast<Vertex*>(m_firstVertex);
    // A "closed" path of one segment collapses to its first vertex: no edge from it to itself.
    if (ends[0] != first) {
      Vertex* const closing[2] = {ends[0], first};
      m_mesh->AddEdge(closing, m_group);
    }
  }
  m_curVertex = m_lastEdge = m_firstVertex = nullptr;
}
