/*
 * Holds one kernel solid per drawing object and carries it through storing, moving, recolouring,
 * splitting and merging. Reading, moving and replacing build a second solid first and swap it in
 * at the end, so a refusal by the kernel leaves the held one intact. The transforms that act on
 * the solid meet in MoveBy, which moves the solid and then its cached display curves by the same
 * placement. Edits that change the solid's shape or parametrisation clear the cache's valid mark
 * and set the object's flag, which RefreshBox later tests before it recomputes the extent.
 */
#include "objects/obbrep.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "afx/carchive.h"
#include "afx/collections.h"
#include "afx/exceptions.h"
#include "geomclasses/brepedgecurve.h"
#include "geomclasses/mat4x4.h"
#include "nm/iwbrep.h"
#include "nm/nmstream.h"
#include "objects/foreignobjects.h"
#include "objects/leftout.h"
#include "objects/modelbrep/breperror.h"
#include "objects/modelbrep/brepstream.h"

// The 1 is the schema MFC writes with the class and checks on reading, so a change to the stored
// layout needs a new number and a reader for the old one.
IMPLEMENT_SERIAL(CObBrep, CObDraftaFin, 1)

namespace {

const char kSource[] = "lib\\libmodelbrep\\ObBrep";
constexpr long kColourAttribute = 100;

// The group and the work plate reach solids through these hooks.
struct SolidHooks {
  // Registration happens in the constructor of the namespace-scope object below, during static
  // initialisation; nothing has to refer to that object by name.
  SolidHooks() {
    ForeignObjectHooks h;
    SetMotionHooks<CObBrep, true>(h);
    SetForeignObjectHooks(ForeignKind::kSolid, h);
  }
};
const SolidHooks g_hooks;

// Longest kernel form of a solid that is stored or read: the kernel's own limit on a body and
// its head.
constexpr DWORD kMaxStoredSolid = (DWORD(1) << 31) + NmAlgLoadSave::kHeadSize;

// The kernel's bytes of one solid in memory: gathered by a save, or read from the archive in
// pieces (a damaged length meets the end of the data before it can ask for a huge block) and
// handed to a load.
class MemoryNmStream : public NmStream {
 public:
  bool Write(const void* buffer, unsigned count) override {
    const auto* p = static_cast<const char*>(buffer);
    m_bytes.insert(m_bytes.end(), p, p + count);
    return true;
  }
  // Hands out the next count bytes or none: a refused read leaves m_at where it was. Comparing
  // with the remainder cannot wrap, because m_at never passes the size. With 10 bytes held and
  // m_at at 8, a request for 4 meets a remainder of 2 and fails.
  bool Read(void* buffer, unsigned count) override {
    if (count > m_bytes.size() - m_at) return false;
    std::memcpy(buffer, m_bytes.data() + m_at, count);
    m_at += count;
    return true;
  }
  // Grows the buffer by at most 1 MiB per round, so a length of 2.5 MiB takes rounds of 1, 1 and
  // 0.5 MiB. After a false return the last piece is only partly filled, and the contents must be
  // discarded. Expects an empty stream, since bytes already held count towards length.
  bool ReadFrom(CArchive& ar, DWORD length) {
    constexpr size_t kPiece = size_t(1) << 20;
    while (m_bytes.size() < length) {
      const size_t at = m_bytes.size();
      const size_t n = std::min<size_t>(length - at, kPiece);
      m_bytes.resize(at + n);
      if (ar.Read(m_bytes.data() + at, static_cast<UINT>(n)) != n) return false;
    }
    return true;
  }
  const char* Data() const { return m_bytes.data(); }
  size_t Size() const { return m_bytes.size(); }
  bool AtEnd() const { return m_at == m_bytes.size(); }

 private:
  std::vector<char> m_bytes;
  size_t m_at = 0;
};

// The caller owns the returned solid.
IwBrep* CopySolid(const IwBrep& source) {
  IwContext context;
  return new (context) IwBrep(context, source);
}

}  // namespace

CObBrep::CObBrep()
    : m_solid(nullptr),
      m_color(0),
      m_isoCountU(kNoIsoCount),
      m_isoCountV(kNoIsoCount),
      m_displayValid(0),
      m_displayEdges(0) {}

// The cache is cloned curve by curve because each object deletes its own curves. Valid mark,
// counts and edge count come along with them, so the copy can replay the cache without a rebuild.
CObBrep::CObBrep(const CObBrep& other)
    : CObDraftaFin(other),
      m_solid(other.m_solid ? CopySolid(*other.m_solid) : nullptr),
      m_color(other.m_color),
      m_isoCountU(other.m_isoCountU),
      m_isoCountV(other.m_isoCountV),
      m_displayValid(other.m_displayValid),
      m_displayEdges(other.m_displayEdges) {
  m_displayCurves.reserve(other.m_displayCurves.size());
  for (const CBrepEdgeCurve* c : other.m_displayCurves) m_displayCurves.push_back(c->Clone());
}

CObBrep::~CObBrep() {
  // A load may have registered this address through LeaveOutOfLoad, so it is withdrawn before the
  // object goes.
  ForgetLeftOut(this);
  ClearDisplayCurves();
  delete m_solid;
}

void CObBrep::Serialize(CArchive& ar) {
  CObDraftaFin::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<int>(m_color);
    // An object without a solid cannot be stored: the exception ends the whole save.
    if (!m_solid) {
      BrepError(0, kSource, __LINE__, "CObBrep: no solid to store");
      AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    }
    // The kernel's bytes are gathered first: their length goes before them.
    MemoryNmStream bytes;
    const IwStatus saved = NmAlgLoadSave::Save(*m_solid, bytes);
    // The size limit also keeps the casts to 32 bits below exact.
    if (saved != IW_SUCCESS || bytes.Size() > kMaxStoredSolid) {
      BrepError(static_cast<int>(saved), kSource, __LINE__, "CObBrep: the solid could not be stored");
      AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    }
    ar << static_cast<DWORD>(bytes.Size());
    CArchiveNmStream stream(ar);
    stream.Write(bytes.Data(), static_cast<unsigned>(bytes.Size()));
    return;
  }
  int colour = 0;
  DWORD length = 0;
  ar >> colour >> length;
  // Tested before the first byte is read, so an absurd length costs no memory.
  if (length > kMaxStoredSolid) {
    BrepError(0, kSource, __LINE__, "CObBrep: the stored solid is damaged");
    AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
  }
  // The full length leaves the archive before the kernel sees any of it. The archive then stands
  // at the data after this solid even when the kernel refuses it as foreign, which is what lets
  // that case return instead of throwing.
  MemoryNmStream bytes;
  if (!bytes.ReadFrom(ar, length)) {
    BrepError(IW_ERR_STREAM, kSource, __LINE__, "CObBrep: the stored solid is cut short");
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  }
  m_color = static_cast<COLORREF>(colour);
  IwContext context;
  // Held by a smart pointer so that the exceptions and the early return below release the
  // half-read solid.
  std::unique_ptr<IwBrep> read(new (context) IwBrep(context));
  IwStatus loaded = NmAlgLoadSave::Load(*read, bytes);
  if (loaded == IW_ERR_FOREIGN_FORMAT) {
    // Another modeller's solid: the document goes on without this object.
    BrepError(static_cast<int>(loaded), kSource, __LINE__, "CObBrep: the solid was stored by another modeller");
    LeaveOutOfLoad(this, "a solid (CObBrep) stored by another modeller");
    return;
  }
  // The kernel's form must fill the length given to it exactly.
  if (loaded == IW_SUCCESS && !bytes.AtEnd()) loaded = IW_ERR_FORMAT;
  if (loaded != IW_SUCCESS) {
    BrepError(static_cast<int>(loaded), kSource, __LINE__, "CObBrep: the stored solid is damaged");
    AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
  }
  // Reached after every check has passed; until here the object still has its former solid.
  delete m_solid;
  m_solid = read.release();
  m_isoCountU = m_isoCountV = kNoIsoCount;
  InvalidateDisplay();
}

// Works on a copy because a transform that fails may leave its solid partly changed. The flag is
// set even when nothing moves.
int CObBrep::TransformSolid(const IwAxis2Placement& placement, const IwVector3d* scale) {
  SetFlags(1);
  if (!m_solid) return 0;
  IwBrep* moved = CopySolid(*m_solid);
  if (moved->Transform(placement, scale) != IW_SUCCESS) {
    delete moved;
    return 0;
  }
  delete m_solid;
  m_solid = moved;
  return 1;
}

void CObBrep::MoveBy(const IwAxis2Placement& placement, const IwVector3d* scale) {
  SetFlags(1);
  if (!m_solid) return;
  if (!TransformSolid(placement, scale)) {
    // The cached curves would show the object moved while its solid stayed.
    BrepError(0, kSource, __LINE__, "CObBrep: the solid could not be moved");
    ClearDisplayCurves();
    return;
  }
  // A null scale means no scaling, which the curves receive as three factors of 1.
  const double s[3] = {scale ? (*scale)[0] : 1.0, scale ? (*scale)[1] : 1.0, scale ? (*scale)[2] : 1.0};
  TransformDisplayCurves(placement, s);
}

void CObBrep::Translate(double dx, double dy, double dz) {
  CObDraftaFin::Translate(dx, dy, dz);
  IwAxis2Placement placement;
  placement.Translate(IwVector3d(dx, dy, dz));
  MoveBy(placement, nullptr);
}

// Scaling about a centre is scaling about the origin followed by a shift of (1 - factor) * centre,
// which keeps the centre fixed. With factor 2 and centre x = 10 the shift is -10: x = 10 goes to
// 20 and back to 10, x = 12 goes to 24 and ends at 14.
void CObBrep::Scale(double factor, const CVect3D& centre) {
  CObDraftaFin::Scale(factor, centre);
  const IwVector3d scale(factor, factor, factor);
  IwAxis2Placement placement;
  placement.Translate(IwVector3d((1 - factor) * centre.x, (1 - factor) * centre.y, (1 - factor) * centre.z));
  MoveBy(placement, &scale);
}

// Same shift as in Scale, worked out per axis because the factors may differ.
void CObBrep::ScaleAxes(double sx, double sy, double sz, const CVect3D& centre) {
  const IwVector3d scale(sx, sy, sz);
  IwAxis2Placement placement;
  placement.Translate(IwVector3d((1 - sx) * centre.x, (1 - sy) * centre.y, (1 - sz) * centre.z));
  MoveBy(placement, &scale);
}

// Composed in the order centre to origin, turn about z, origin back to centre. The order matters:
// turning first would swing the object about the drawing's origin.
void CObBrep::Rotate(double angle, const CVect3D& centre) {
  IwAxis2Placement to, turn, back, step, placement;
  to.Translate(IwVector3d(-centre.x, -centre.y, -centre.z));
  turn.RotateAboutAxis(angle, IwVector3d(0, 0, 1));
  back.Translate(IwVector3d(centre.x, centre.y, centre.z));
  to.TransformAxis2Placement(turn, step);
  step.TransformAxis2Placement(back, placement);
  MoveBy(placement, nullptr);
}

// Reads columns 0 and 1 as the x and y axes and column 3 as the origin. Column 2 is not read, so a
// mirroring held there has no effect. Unitizing removes lengths: an x column of (3, 0, 0) acts as
// (1, 0, 0).
void CObBrep::Transform(const CMat4x4& m) {
  SetFlags(1);
  const IwVector3d origin(m.Get(0, 3), m.Get(1, 3), m.Get(2, 3));
  IwVector3d xAxis(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0));
  IwVector3d yAxis(m.Get(0, 1), m.Get(1, 1), m.Get(2, 1));
  IwStatus status = xAxis.Unitize();
  if (status == IW_SUCCESS) status = yAxis.Unitize();
  IwAxis2Placement placement;
  if (status == IW_SUCCESS) status = placement.SetCanonical(origin, xAxis, yAxis);
  if (status != IW_SUCCESS) {
    iwos_ErrorMessage(status, kSource, __LINE__, "CObBrep: the matrix has no placement");
    return;
  }
  MoveBy(placement, nullptr);
}

// Returns 1 when the box was recomputed, 0 when the flag was clear and the box was left alone.
int CObBrep::RefreshBox() {
  if (!GetFlags()) return 0;
  UpdateBox();
  return 1;
}

int CObBrep::RefreshAndPrune() { return RefreshBox(); }

CObDrafta* CObBrep::Clone() { return new CObBrep(*this); }

void CObBrep::CollectSurfaces(CObList& list) { list.AddHead(this); }

void CObBrep::CollectColors(CPtrList& colours) { AddColorOnce(colours, m_color); }

// COLORREF keeps red in the lowest byte, so 0x000000FF is written as (255, 0, 0). An attribute is
// updated but not created here.
void CObBrep::SetColor(COLORREF colour) {
  m_color = colour;
  if (!m_solid) return;
  auto* attribute = dynamic_cast<IwVector3dAttribute*>(m_solid->FindAttribute(kColourAttribute));
  if (!attribute) return;
  attribute->SetVector(IwVector3d(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
}

COLORREF CObBrep::GetColor() { return m_color; }

void CObBrep::UpdateBox() {
  // Set before the kernel is asked, so the placeholder box stands when there is no solid or no
  // extent. The base class runs last, once m_box is final.
  m_box.Set(0, 0, 0, 1, 1, 0);
  if (m_solid) {
    IwExtent3d extent;
    const IwStatus status = m_solid->CalculateBoundingBox(extent);
    if (status == IW_SUCCESS)
      m_box.Set(extent.GetMin().x(), extent.GetMin().y(), extent.GetMin().z(), extent.GetMax().x(),
                extent.GetMax().y(), extent.GetMax().z());
    else
      BrepError(static_cast<int>(status), kSource, __LINE__, "CObBrep: no extent of the solid");
  }
  CObDraftaFin::UpdateBox();
}

IwBrep* CObBrep::GetBrep() { return m_solid; }

void CObBrep::SetBrep(const IwBrep* brep, int) {
  // Without this test, passing the result of GetBrep back in would needlessly copy the solid and
  // drop the cache.
  if (brep == m_solid) return;
  IwBrep* copy = brep ? CopySolid(*brep) : nullptr;
  delete m_solid;
  m_solid = copy;
  m_isoCountU = m_isoCountV = kNoIsoCount;
  SetFlags(1);
  InvalidateDisplay();
}

void CObBrep::SetTolerance(double tolerance, int all) {
  if (!m_solid) return;
  if (all) {
    IwTA<IwFace*> faces;
    m_solid->GetFaces(faces);
    for (unsigned i = 0; i < faces.GetSize(); ++i) faces[i]->SetTolerance(tolerance);
    IwTA<IwEdge*> edges;
    m_solid->GetEdges(edges);
    for (unsigned i = 0; i < edges.GetSize(); ++i) edges[i]->SetTolerance(tolerance);
    IwTA<IwVertex*> vertices;
    m_solid->GetVertices(vertices);
    for (unsigned i = 0; i < vertices.GetSize(); ++i) vertices[i]->SetTolerance(tolerance);
  }
  m_solid->SetTolerance(tolerance);
}

double CObBrep::GetTolerance() { return m_solid ? m_solid->GetTolerance() : 0.0001; }

// A solid without faces counts as untrimmed; an object without a solid does not.
int CObBrep::IsUntrimmed() {
  if (!m_solid) return 0;
  IwTA<IwFace*> faces;
  m_solid->GetFaces(faces);
  for (unsigned i = 0; i < faces.GetSize(); ++i)
    if (!faces[i]->IsNaturallyTrimmed()) return 0;
  return 1;
}

int CObBrep::IsSingleSurface() {
  if (!m_solid) {
    BrepError(0, kSource, __LINE__, "CObBrep: no solid");
    return 0;
  }
  IwTA<IwSurface*> surfaces;
  m_solid->GetSurfaces(surfaces);
  return surfaces.GetSize() == 1 ? 1 : 0;
}

int CObBrep::SwapUV() {
  if (!m_solid) return 0;
  IwTA<IwFace*> faces;
  m_solid->GetFaces(faces);
  for (unsigned i = 0; i < faces.GetSize(); ++i) {
    const IwStatus status = faces[i]->SwapUV();
    if (status != IW_SUCCESS) {
      BrepError(static_cast<int>(status), kSource, __LINE__, "CObBrep: a face refuses to swap u and v");
      return 0;
    }
  }
  InvalidateDisplay();
  SetFlags(1);
  return 1;
}

void CObBrep::SplitFaces(CObList& out) {
  if (!m_solid) return;
  IwTA<IwFace*> faces;
  m_solid->GetFaces(faces);
  // A single face needs no merging: the clone already is the part. Its copied cache is marked
  // stale.
  if (faces.GetSize() == 1) {
    auto* copy = static_cast<CObBrep*>(Clone());
    copy->InvalidateDisplay();
    copy->SetFlags(1);
    out.AddTail(copy);
    return;
  }
  IwContext context;
  std::unique_ptr<IwBrep> source(new (context) IwBrep(context, *m_solid));
  const double tolerance = source->GetTolerance();
  // Fetched again from the copy, because the merge works between source and one, and the faces
  // handed to it must belong to source.
  source->GetFaces(faces);
  for (unsigned i = 0; i < faces.GetSize(); ++i) {
    IwBrep one(context, tolerance);
    IwMerge merge(context, &one, source.get(), tolerance, 0.001);
    IwTA<IwFaceuse*> uses;
    faces[i]->GetFaceuses(uses);
    // A face without a faceuse, or one the merge refuses, adds no part, so out can gain fewer
    // objects than there are faces.
    if (uses.GetSize() == 0 || merge.MakeFaceuse(uses[0], nullptr) != IW_SUCCESS) continue;
    auto* part = new CObBrep;
    // SetBrep copies, so the local solid may end with this round of the loop.
    part->SetBrep(&one);
    part->SetColor(m_color);
    part->InvalidateDisplay();
    part->SetFlags(1);
    out.AddTail(part);
  }
}

// Null entries, objects without a solid and this object itself are passed over. A refused solid is
// reported and the remaining ones are still merged.
void CObBrep::MergeFrom(const std::vector<CObBrep*>& others) {
  if (!m_solid) return;
  for (CObBrep* other : others)
    if (other && other->m_solid && other != this) {
      const IwStatus status = m_solid->MergeBrep(other->m_solid, 0);
      if (status != IW_SUCCESS)
        BrepError(static_cast<int>(status), kSource, __LINE__, "CObBrep: a solid could not be merged");
    }
  InvalidateDisplay();
  SetFlags(1);
}
