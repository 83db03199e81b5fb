// The temporary geometry files of the CAM plug-in and the reading of toolpath files as curves.
#include "cam/machiningfiles.h"
#include "cam/toolpathgroup.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "curves/courbe.h"
#include "geomclasses/boite.h"
#include "curves/exportwriter.h"
#include "document/draftadoc.h"
#include "kxvfile.h"
#include "objects/foreignobjects.h"
#include "objects/obdraftactn.h"
#include "objects/obdraftafin.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "pathrainit.h"
#include "shell/calcparam.h"
#include "shell/draftaapi.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "ui/winapp.h"
#include "win/tempfile.h"

namespace {

constexpr UINT kPleaseSaveBeforeComputing = 602;  // "Please save your document before creating toolpaths !!!"

constexpr unsigned kAskDestroyCurve = 677;     // "Destroy curve ?"
constexpr unsigned kLabelDestroyCurve = 16186;  // ": Destroy curve ?"

// The engine's tolerances and calculation parameters scaled for the precision of the files.
void InitEngineFor(double precision) {
  ComputationParameters& p = GetComputationParameters();
  const double factor = CamToleranceFactor(precision);
  PATHRAKxInitEpsilon(&p.eps, factor);
  PATHRAKxInitCalcPar(&p.calc, factor);
}

// A box of the drawing as the geometry file's header takes it (millimetres); the writer scales
// it once more, as every coordinate.
void OpenScaled(CExportWriter& writer, const CString& path, const CCube3D& box) {
  const CVect3D& lo = box.GetMin();
  const CVect3D& hi = box.GetMax();
  writer.Open(path, lo.x * 1000, lo.y * 1000, lo.z * 1000, hi.x * 1000, hi.y * 1000, hi.z * 1000);
}

void ReportNoTempFile(const char* why) {
  AfxMessageBox(std::string("The temporary geometry file could not be made: ") + why, MB_OK | MB_ICONEXCLAMATION);
}

// One geometry file: named, listed, written with the box and the objects `write` exports.
template <class Write>
bool WriteOneFile(CStringArray& files, double precision, const int* colour, const CCube3D& box, Write write) {
  CString path;
  if (!MakeTheoTempFileName(path)) {
    ReportNoTempFile(std::strerror(errno));
    return false;
  }
  files.Add(path);
  CExportWriter writer(10);
  writer.SetPrecision(precision);
  if (colour) writer.SetColorFilter(*colour);
  OpenScaled(writer, path, box);
  write(writer);
  if (writer.Close() != 1) {
    // The writer has removed what it could not finish: the list names only files made whole.
    ::unlink(path);
    files.RemoveAt(files.GetSize() - 1);
    ReportNoTempFile("the file could not be written");
    return false;
  }
  return true;
}

CCube3D BoxOf(CObDrafta* object) {
  CCube3D box;
  if (object) object->GetBox(box);
  return box;
}

}  // namespace

double CamToleranceFactor(double precision) { return precision > 0 ? 1e-5 / precision : 1.0; }

bool MakeTheoTempFileName(CString& path) {
  int fd = -1;
  const std::string made = qv::CreatePrivateTempFile("Theo", &fd);
  if (made.empty()) {
    path.Empty();
    return false;
  }
  ::close(fd);
  path = made.c_str();
  return true;
}

void ExportObjectForCam(CObDrafta* object, CExportWriter& writer) {
  if (!object) return;
  if (auto* curve = dynamic_cast<CCourbe*>(object)) {
    curve->Export(writer);
    return;
  }
  if (auto* container = dynamic_cast<CObDraftaCtn*>(object)) {
    for (int i = 0, n = container->GetChildCount(); i < n; ++i) ExportObjectForCam(container->GetChild(i), writer);
    return;
  }
  if (dynamic_cast<CObDraftaFin*>(object)) {
    if (IsForeignKind(object, ForeignKind::kRelief) || IsForeignKind(object, ForeignKind::kSurface)) return;
    object->Export(writer);
  }
}

void ExportSelectionForCam(CObList& list, CExportWriter& writer) {
  for (POSITION pos = list.GetHeadPosition(); pos;)
    ExportObjectForCam(dynamic_cast<CObDrafta*>(list.GetNext(pos)), writer);
}

bool GetTheoGeometryFiles(CDraftaDoc& doc, CStringArray& files, const CString&, double precision,
                          bool respectGroups) {
  InitEngineFor(precision);
  CSelectionList* selection = doc.GetSelection();
  if (!respectGroups)
    return WriteOneFile(files, precision, nullptr, selection->GetBoxRef(),
                        [&](CExportWriter& w) { ExportSelectionForCam(*selection, w); });
  for (POSITION pos = selection->GetHeadPosition(); pos;) {
    CObDrafta* object = dynamic_cast<CObDrafta*>(selection->GetNext(pos));
    if (!WriteOneFile(files, precision, nullptr, BoxOf(object),
                      [&](CExportWriter& w) { ExportObjectForCam(object, w); }))
      return false;
  }
  return true;
}

bool GetReliefOutlineFile(CObDrafta* relief, CStringArray& files, double precision) {
  if (!relief) return false;
  InitEngineFor(precision);
  const CCube3D box = BoxOf(relief);
  return WriteOneFile(files, precision, nullptr, box, [&](CExportWriter& w) {
    const double x0 = box.GetMin().x, y0 = box.GetMin().y, x1 = box.GetMax().x, y1 = box.GetMax().y;
    w.MoveTo(1, x0, y0, 0);
    w.LineTo(x1, y0, 0);
    w.LineTo(x1, y1, 0);
    w.LineTo(x0, y1, 0);
    w.LineTo(x0, y0, 0);
    w.EndPath(1);
  });
}

bool GetTheoGeometryFilesOfObject(CObDrafta* object, CStringArray& files, const CString&, double precision,
                                  bool respectGroups) {
  InitEngineFor(precision);
  if (!respectGroups || !object)
    return WriteOneFile(files, precision, nullptr, BoxOf(object),
                        [&](CExportWriter& w) { ExportObjectForCam(object, w); });
  for (int i = 0, n = object->GetChildCount(); i < n; ++i) {
    CObDrafta* child = object->GetChild(i);
    if (!WriteOneFile(files, precision, nullptr, BoxOf(child),
                      [&](CExportWriter& w) { ExportObjectForCam(child, w); }))
      return false;
  }
  return true;
}

bool GetTheoColorFile(CDraftaDoc& doc, CStringArray& files, const CString&, double precision, int colour) {
  InitEngineFor(precision);
  CSelectionList* selection = doc.GetSelection();
  return WriteOneFile(files, precision, &colour, selection->GetBoxRef(),
                      [&](CExportWriter& w) { ExportSelectionForCam(*selection, w); });
}

bool GetTheoColorFileOfObject(CObDrafta* object, CStringArray& files, const CString&, double precision,
                              int colour) {
  InitEngineFor(precision);
  return WriteOneFile(files, precision, &colour, BoxOf(object),
                      [&](CExportWriter& w) { ExportObjectForCam(object, w); });
}

bool GetTheoColorFileOfLayer(CDraftaDoc& doc, int layer, CStringArray& files, const CString& documentPath,
                             double precision, int colour) {
  CTravail* root = doc.GetTravail();
  CObDrafta* child = root && layer >= 0 && layer < root->GetChildCount() ? root->GetChild(layer) : nullptr;
  return GetTheoColorFileOfObject(child, files, documentPath, precision, colour);
}

bool WriteSelectionIntoToolPathFile(CDraftaDoc& doc, const CString& path, double precision) {
  if (CWinApp* app = AfxGetApp()) app->BeginWaitCursor();
  CSelectionList* selection = doc.GetSelection();
  CExportWriter writer(9);
  writer.SetPrecision(precision);
  const CCube3D& box = selection->GetBoxRef();
  writer.Open(path, box.GetMin().x, box.GetMin().y, box.GetMin().z, box.GetMax().x, box.GetMax().y,
              box.GetMax().z);
  ExportSelectionForCam(*selection, writer);
  const bool written = writer.Close() == 1;
  if (CWinApp* app = AfxGetApp()) app->EndWaitCursor();
  if (!written) return false;
  if (!selection->IsEmpty() && AfxMessageBox(kAskDestroyCurve, MB_YESNO) == IDYES) {
    // Over a copy of the list: the removals change the selection.
    CUndoStack* undo = doc.GetUndoStack();
    undo->BeginStep(kLabelDestroyCurve);
    for (CObDrafta* object : selection->OldestFirst())
      if (CObDrafta* parent = object->GetParent()) undo->AddRemove(parent, object);
    undo->EndStep(0);
  }
  return true;
}

// ---- reading back

namespace {

// The records after the header: a type byte and its payload of little-endian doubles.
class RecordBytes {
 public:
  explicit RecordBytes(std::string bytes) : m_bytes(std::move(bytes)) {}
  bool AtEnd() const { return m_at >= m_bytes.size(); }
  unsigned char Type() { return static_cast<unsigned char>(m_bytes[m_at++]); }
  // False when the file ends inside the payload, or a value is no finite number (a damaged file).
  bool Doubles(double* out, int count) {
    const size_t size = sizeof(double) * count;
    if (m_bytes.size() - m_at < size) return false;
    for (int i = 0; i < count; ++i) {
      uint64_t bits = 0;
      for (int b = 7; b >= 0; --b) bits = bits << 8 | static_cast<unsigned char>(m_bytes[m_at + 8 * i + b]);
      std::memcpy(&out[i], &bits, sizeof bits);
      if (!std::isfinite(out[i])) return false;
    }
    m_at += size;
    return true;
  }

 private:
  std::string m_bytes;
  size_t m_at = 0;
};

// The rest of the file from the descriptor's position; false on a read error.
bool ReadRest(int fd, std::string& out) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
}

// The curve being built and its group; closes sub-paths that come back to their start.
struct CurveBuilder {
  CZone* group = new CZone;
  CCourbe* curve = CourbeNew();
  double start[3] = {0, 0, 0};
  double last[3] = {0, 0, 0};
  bool drawn = false;

  void CloseWhenBack() {
    if (drawn && last[0] == start[0] && last[1] == start[1] && last[2] == start[2]) CourbeClosePath(curve);
  }
  // The curve joins the group when it holds anything; a new one follows.
  void Flush() {
    if (curve->GetChildCount() > 0) {
      ZoneAdd(group, curve);
    } else {
      CourbeDelete(curve);
    }
    curve = CourbeNew();
  }
  void Drop() {
    CourbeDelete(curve);
    delete group;
    curve = nullptr;
    group = nullptr;
  }
};

}  // namespace

CZone* ReadToolPathFileAsCurves(int fd) {
  std::string bytes;
  if (!ReadRest(fd, bytes)) return nullptr;
  RecordBytes in(std::move(bytes));
  CurveBuilder b;
  bool firstEnd = true;
  double v[6];
  auto toDrawing = [&](int count) {
    for (int i = 0; i < count; ++i) v[i] /= 1000;
  };
  while (!in.AtEnd()) {
    const unsigned char type = in.Type();
    switch (type) {
      case 0:
      case 10:
        if (!in.Doubles(v, 3)) break;
        toDrawing(3);
        b.CloseWhenBack();
        CourbeMoveTo(b.curve, v[0], v[1], v[2]);
        std::memcpy(b.start, v, sizeof b.start);
        std::memcpy(b.last, v, sizeof b.last);
        continue;
      case 1:
        if (!in.Doubles(v, 3)) break;
        toDrawing(3);
        b.drawn = true;
        CourbeLineTo(b.curve, v[0], v[1], v[2]);
        std::memcpy(b.last, v, sizeof b.last);
        continue;
      case 2:
      case 3:
        if (!in.Doubles(v, 6)) break;
        toDrawing(6);
        b.drawn = true;
        if (type == 2)
          CourbeArcHTo(b.curve, v[0], v[1], v[2], v[3], v[4], v[5]);
        else
          CourbeArcTTo(b.curve, v[0], v[1], v[2], v[3], v[4], v[5]);
        std::memcpy(b.last, v, sizeof b.last);
        continue;
      case 255:
        if (firstEnd) {
          firstEnd = false;
          continue;
        }
        b.CloseWhenBack();
        b.drawn = false;
        b.Flush();
        continue;
      default:
        continue;  // a type of no geometry: its byte alone is passed over
    }
    // A record cut short by the end of the file, or damaged: nothing of the file is kept.
    b.Drop();
    return nullptr;
  }
  b.CloseWhenBack();
  b.Flush();
  CourbeDelete(b.curve);
  return b.group;
}

CZone* ReadToolpathVectorGroup(int fd) {
  T_stKxvHeader header;
  std::memset(&header, 0, sizeof header);
  if (kxv_read_header(fd, &header) != 0) return nullptr;
  CZone* group = ReadToolPathFileAsCurves(fd);
  if (group && group->GetChildCount() == 0) {
    delete group;
    return nullptr;
  }
  return group;
}

namespace {
// The extent of a toolpath file's points (millimetres), an arc's whole circle counted; false when
// the file cannot be read whole. `points` tells whether it holds any.
struct FileExtent {
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  bool points = false;
  void Add(double x, double y, double z) {
    const double p[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p[k]);
      hi[k] = std::max(hi[k], p[k]);
    }
    points = true;
  }
};

bool ReadFileExtent(const char* path, FileExtent& e) {
  T_stKxvFile* file = kxv_open_readonly(path);
  if (!file) return false;
  bool whole = true;
  T_stKxvRecord r;
  for (int got; (got = kxv_read_record(file, &r)) != 0;) {
    if (got < 0) {
      whole = false;
      break;
    }
    const bool point = r.type <= KXV_ARC_CCW || r.type == KXV_OPEN_START || r.type == KXV_POINT_TAG ||
                       r.type == KXV_VERTICAL;
    if (!point) continue;
    e.Add(r.v[0], r.v[1], r.v[2]);
    if (r.type == KXV_ARC_CW || r.type == KXV_ARC_CCW) {
      const double radius = std::hypot(r.v[0] - r.v[3], r.v[1] - r.v[4]);
      e.Add(r.v[3] - radius, r.v[4] - radius, r.v[2]);
      e.Add(r.v[3] + radius, r.v[4] + radius, r.v[2]);
    }
  }
  kxv_close(file);
  return whole;
}

// Counts the files of the item; false at the first that does not lie within the box
// (millimetres), or cannot be read.
bool FilesWithin(CObDrafta* item, const double box[4], int& files) {
  if (auto* toolpath = dynamic_cast<CToolPath*>(item)) {
    const CString path = toolpath->GetFilePath();
    FileExtent e;
    T_stKxvHeader h;
    if (!kxv_probe(path, &h, nullptr) || !ReadFileExtent(path, e)) return false;
    ++files;
    if (!e.points) return true;
    constexpr double kSlack = 0.01;
    const double r = (std::isfinite(h.toolRadius) ? std::fabs(h.toolRadius) : 0.0) + kSlack;
    // A cut around an outline runs a tool's radius outside it.
    return e.lo[0] + r >= box[0] && e.lo[1] + r >= box[1] && e.hi[0] - r <= box[2] && e.hi[1] - r <= box[3];
  }
  if (!dynamic_cast<CToolPathCtn*>(item)) return false;
  for (int i = 0, n = item->GetChildCount(); i < n; ++i)
    if (!FilesWithin(item->GetChild(i), box, files)) return false;
  return true;
}
}  // namespace

bool ToolPathCutsNothing(const char* path) {
  // Millimetres: a point less than a micrometre above the surface touches it.
  constexpr double kAbove = 0.001;
  FileExtent e;
  return ReadFileExtent(path, e) && (!e.points || e.lo[2] > kAbove);
}

bool ToolPathItemWithin(CObDrafta* item, const CCube3D& box) {
  // The objects' own box, a little wider: a toolpath follows them within its tool's radius.
  constexpr double kSlack = 0.02;
  const double mm[4] = {box.GetMin().x * 1000 - kSlack, box.GetMin().y * 1000 - kSlack,
                        box.GetMax().x * 1000 + kSlack, box.GetMax().y * 1000 + kSlack};
  int files = 0;
  return item && FilesWithin(item, mm, files) && files > 0;
}

bool EnsureSavedBeforeComputing(CDraftaDoc& doc) {
  if (!doc.GetPathName().IsEmpty()) return true;
  // The toolpath files go beside the drawing: Save As is offered here, and the command goes on
  // once the drawing has a name.
  std::string text;
  qv::ui::FindString(kPleaseSaveBeforeComputing, text);
  text += "\n\nOK opens Save As; once the drawing is saved, the toolpath is made. Cancel makes no toolpath.";
  if (AfxMessageBox(text, MB_OKCANCEL | MB_ICONINFORMATION, kPleaseSaveBeforeComputing) != IDOK) return false;
  doc.DoSave(nullptr, TRUE);
  return !doc.GetPathName().IsEmpty();
}
