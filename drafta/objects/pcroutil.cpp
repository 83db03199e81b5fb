#include "objects/pcroutil.h"

#include <cstring>

#include "geomclasses/mat4x4.h"
#include "kxvfile.h"

IMPLEMENT_SERIAL(CPcrOutil, CCourbe, 1)

namespace {

const double kPi = 3.14159265358979323846;

// Toolpath files carry millimetres, the drawing metres.
inline CVect3D FromFile(const double* v) { return CVect3D(v[0] / 1000.0, v[1] / 1000.0, v[2] / 1000.0); }

}  // namespace

CPcrOutil::CPcrOutil() {
  m_toolpathBox.SetEmpty();
  std::memset(&m_tool, 0, sizeof m_tool);
}

CPcrOutil::CPcrOutil(const CPcrOutil& other) : CCourbe(other) {
  m_toolpathBox.SetEmpty();
  std::memset(&m_tool, 0, sizeof m_tool);
}

CPcrOutil::~CPcrOutil() { CloseMoves(); }

void CPcrOutil::Serialize(CArchive& ar) { CCourbe::Serialize(ar); }

void CPcrOutil::Translate(double dx, double dy, double dz) { CObDraftaCtn::Translate(dx, dy, dz); }

void CPcrOutil::Scale(double, const CVect3D&) {}

CObDrafta* CPcrOutil::Clone() { return new CPcrOutil(*this); }

void CPcrOutil::UpdateBox() {
  CCourbe::UpdateBox();
  m_box = m_toolpathBox;
}

int CPcrOutil::BindFile(const char* path) {
  T_stKxvFile* file = kxv_open_readonly(path);
  if (!file) return 0;
  const T_stKxvHeader h = *kxv_header(file);
  kxv_close(file);

  m_toolpathBox.Set(CVect3D(h.xmin / 1000.0, h.ymin / 1000.0, h.zmin / 1000.0),
                    CVect3D(h.xmax / 1000.0, h.ymax / 1000.0, h.zmax / 1000.0));
  m_depth = h.depth / 1000.0;
  m_path = path;
  m_filePath = path;
  m_toolName = "Noname";
  m_toolShape = h.toolIndex;

  m_tool.Diametre = 2.0 * h.toolRadius / 1000.0;
  m_tool.Angle = h.halfAngle * kPi / 180.0;
  m_tool.Troncature = h.tipWidth / 1000.0;
  m_tool.RayonConge = 0.0;  // the two integers that follow the tip width
  m_tool.Type = (h.halfAngle == 0.0 || h.halfAngle == 90.0) ? BdO_Cylindrique : BdO_Conique;

  SetFlags(1);
  return 1;
}

int CPcrOutil::OpenMoves() {
  CloseMoves();
  if (m_filePath.IsEmpty()) return 0;
  m_file = kxv_open_readonly(m_filePath);
  return m_file ? 1 : 0;
}

int CPcrOutil::ReadMove(unsigned char& type, CVect3D& point, CVect3D& centre) {
  if (!m_file) return 0;
  T_stKxvRecord r;
  const int result = kxv_read_record(m_file, &r);
  // 0: the end; -1: a record cut by the end of the file; -3: a type no toolpath file holds,
  // after which the records can no longer be told apart; -2: a read error.
  if (result != 1) return 0;
  type = r.type;
  switch (r.type) {
    case KXV_START:
    case KXV_OPEN_START:
    case KXV_LINE:
    case KXV_VERTICAL:
      point = FromFile(r.v);
      break;
    case KXV_ARC_CW:
    case KXV_ARC_CCW:
      point = FromFile(r.v);
      centre = FromFile(r.v + 3);
      break;
    default:  // a value, a tagged point or the end of a trajectory: nothing for the picture
      break;
  }
  return 1;
}

int CPcrOutil::CloseMoves() {
  if (m_file) kxv_close(m_file);
  m_file = nullptr;
  return 1;
}

void CPcrOutil::Rotate(double, const CVect3D&) {}

void CPcrOutil::Transform(const CMat4x4& matrix) { TransformContours(matrix); }
