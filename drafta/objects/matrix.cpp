/*
 * Repeats a source object over a grid of columns and rows, giving each copy its own row of the
 * current variable table, and can add cutting marks between the cells. The source and the
 * parameter record are the inputs; Regenerate builds a fresh tree from them, with the copies first
 * and the marks after. The record belongs to one object, named by its owner field, and other
 * objects may point to the same record without owning it. Changing the record or the source does
 * not rebuild the copies, so Regenerate has to be called afterwards.
 */
#include "objects/matrix.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "curves/courbe.h"
#include "objects/foreignobjects.h"
#include "objects/variable.h"
#include "objects/zone.h"

IMPLEMENT_SERIAL(CObMatrix, CObDraftareedit, VERSIONABLE_SCHEMA | 2)

namespace {

constexpr UINT kSchema = 2;
constexpr double kPi = 3.14159265358979323846;

// The group and the work plate reach multi-copy objects through these hooks.
struct MatrixHooks {
  // Runs during static initialisation, through g_hooks, which exists only for this effect. The
  // hook casts without a check, so it may be given matrix objects only.
  MatrixHooks() {
    ForeignObjectHooks h;
    h.isComplete = [](CObDrafta* ob) { return static_cast<CObMatrix*>(ob)->IsReady() ? 1 : 0; };
    SetForeignObjectHooks(ForeignKind::kMatrix, h);
  }
};
const MatrixHooks g_hooks;

// The number of cells of a record, or -1 when its counts are outside the object's limits.
long long CellCount(const MatrixParams& r) {
  if (r.columns < 0 || r.rows < 0 || r.columns > CObMatrix::kMaxRepetitions || r.rows > CObMatrix::kMaxRepetitions)
    return -1;
  // Widened before multiplying, so the product is exact when compared with the limit. Zero columns
  // or rows pass and give 0 cells.
  const long long cells = static_cast<long long>(r.columns) * r.rows;
  return cells <= CObMatrix::kMaxCells ? cells : -1;
}

void Segment(CCourbe& curve, double x1, double y1, double x2, double y2, double z) {
  curve.MoveTo(CVect3D(x1, y1, z));
  curve.LineTo(CVect3D(x2, y2, z), 0);
}

void Polyline(CCourbe& curve, double x1, double y1, double x2, double y2, double x3, double y3, double z) {
  curve.MoveTo(CVect3D(x1, y1, z));
  curve.LineTo(CVect3D(x2, y2, z), 0);
  curve.LineTo(CVect3D(x3, y3, z), 0);
}

[[noreturn]] void Damaged(CArchive& ar) { AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName); }

// Sizes, margins, gaps and offsets read here refuse infinities and NaN, which would otherwise
// spread into the position of every copy.
double ReadFinite(CArchive& ar) {
  double v = 0.0;
  ar >> v;
  if (!std::isfinite(v)) Damaged(ar);
  return v;
}

}  // namespace

CObMatrix::CObMatrix() = default;

CObMatrix::CObMatrix(const CObMatrix& other)
    : CObDraftareedit(other), m_plateIndex(other.m_plateIndex), m_matrixId(other.m_matrixId) {
  if (other.m_source) m_source = other.m_source->Clone();
  if (other.m_record) {
    if (other.IsRecordOwner()) {
      m_record = new MatrixParams(*other.m_record);
      // The copied record still names the other object as its owner, so it has to be pointed at
      // this one.
      m_record->owner = this;
    } else if (other.m_record->owner) {
      m_record = other.m_record;  // shared with its owner
    }
  }
}

// The source is owned and deleted, a record only if it is this object's, while the linked matrices
// are merely dropped from the list.
CObMatrix::~CObMatrix() {
  delete m_source;
  DropRecord();
  m_linked.RemoveAll();
}

void CObMatrix::DropRecord() {
  if (IsRecordOwner()) {
    m_record->owner = nullptr;
    delete m_record;
  }
  m_record = nullptr;
}

// A plateIndex of -1 keeps the current one, and the index is taken even when params is null. An
// owner copies the values into its own record; an object sharing a record switches to the one
// passed, which must then outlive that use; an object without a record takes a copy only if params
// already names it as owner.
void CObMatrix::SetParams(const MatrixParams* params, int plateIndex) {
  if (plateIndex != -1) m_plateIndex = plateIndex;
  if (!params) return;
  if (IsRecordOwner()) {
    if (params == m_record) return;
    *m_record = *params;
    // The assignment above also overwrote the owner field, so it is restored.
    m_record->owner = this;
  } else if (m_record) {
    m_record = const_cast<MatrixParams*>(params);
  } else if (params->owner == this) {
    m_record = new MatrixParams(*params);
  }
}

bool CObMatrix::SetSource(CObDrafta* source, const CCube3D& box) {
  CObDrafta* copy = source ? source->Clone() : nullptr;  // cloned first: source may be the held one
  delete m_source;
  m_source = copy;
  // Only the owner records the new size, because a shared record also serves other objects. A null
  // source leaves none held and returns false, but the box is still recorded.
  if (IsRecordOwner()) {
    m_record->objectWidth = box.GetMax().x - box.GetMin().x;
    m_record->objectHeight = box.GetMax().y - box.GetMin().y;
  }
  return m_source != nullptr;
}

namespace {
// Grows lo .. hi by the boxes of the objects under `object`: a text that took a row of values
// refreshed its own box, but the groups above it keep the one of its names.
void GrowByLeaves(CObDrafta* object, CVect3D& lo, CVect3D& hi) {
  // Groups are descended into and add no box of their own; an object whose box is inverted in x or
  // y is skipped.
  if (dynamic_cast<CZone*>(object)) {
    for (int i = 0, n = object->GetChildCount(); i < n; ++i) GrowByLeaves(object->GetChild(i), lo, hi);
    return;
  }
  object->RefreshBox();
  const CCube3D& b = *object->GetBoxPtr();
  if (!(b.GetMin().x <= b.GetMax().x && b.GetMin().y <= b.GetMax().y)) return;
  lo = CVect3D(std::min(lo.x, b.GetMin().x), std::min(lo.y, b.GetMin().y), std::min(lo.z, b.GetMin().z));
  hi = CVect3D(std::max(hi.x, b.GetMax().x), std::max(hi.y, b.GetMax().y), std::max(hi.z, b.GetMax().z));
}
}  // namespace

// Gives the box that encloses the source filled with each of the rows 1 to rows, working on
// throwaway clones so the source keeps its names. Without a table or rows, or when no leaf has a
// usable box, the source's own box is returned.
CCube3D CObMatrix::ValuesBox(CObDrafta& source, int rows) {
  source.RefreshBox();
  CCube3D box = *source.GetBoxPtr();
  CVariable* table = CVariable::GetCurrent();
  if (!table || rows < 1) return box;
  CVect3D lo(1e300, 1e300, 1e300), hi(-1e300, -1e300, -1e300);
  for (int row = 1; row <= rows; ++row) {
    std::unique_ptr<CObDrafta> copy(source.Clone());
    table->ApplyRow(copy.get(), row);
    GrowByLeaves(copy.get(), lo, hi);
  }
  if (lo.x <= hi.x && lo.y <= hi.y) box.Set(lo, hi);
  return box;
}

// Turns a cell into its 1-based copy number, counting on from earlier plates; row 0 is the bottom
// one. Corners 0 to 3 start at top left, top right, bottom left and bottom right. With 3 columns,
// 2 rows, plate 2 and corner 0, cell (1, 0) gives k = 1 + 3 * (4 - 0 - 1) = 10, so copy 11: plate
// 2 holds 7 to 12 and its bottom row 10 to 12.
int CObMatrix::CopyIndex(int column, int row) const {
  if (!m_record) return 1;
  const long long i = column, n = row;
  const long long C = m_record->columns, R = m_record->rows, P = m_plateIndex;
  long long k = 0;
  switch (m_record->startCorner) {
    case 0: k = i + C * (R * P - n - 1); break;
    case 1: k = C * (R * P - n) - i - 1; break;
    case 2: k = i + C * (n + R * (P - 1)); break;
    case 3: k = C * (n + R * (P - 1) + 1) - i - 1; break;
    default: k = 0; break;
  }
  if (k < 0) return 1;
  return k + 1 > INT_MAX ? INT_MAX : static_cast<int>(k + 1);
}

void CObMatrix::UpdateBox() {
  // With nothing generated, the box keeps its value and only the dirty flag is cleared.
  if (m_generated) {
    m_box.SetEmpty();
    CObDraftareedit::UpdateBox();
  } else {
    SetFlags(0);
  }
}

// Only other matrices are linked; null and any other kind of object are ignored.
void CObMatrix::AddChild(CObDrafta* object) {
  if (object && object->IsKindOf(RUNTIME_CLASS(CObMatrix))) m_linked.AddTail(object);
}

// ---- layout

CObDrafta* CObMatrix::MakeCopy(int number, bool turned, double dx, double dy) {
  std::unique_ptr<CObDrafta> copy(m_source->Clone());
  if (CVariable* table = CVariable::GetCurrent()) table->ApplyRow(copy.get(), number);
  if (turned) {
    if (auto* group = dynamic_cast<CZone*>(copy.get())) {
      // The centre comes from the source's box, not the copy's, so values of different lengths do
      // not shift the turning point. Regenerate refreshes that box beforehand.
      const CCube3D& box = *m_source->GetBoxPtr();
      const CVect3D centre((box.GetMin().x + box.GetMax().x) / 2, (box.GetMin().y + box.GetMax().y) / 2,
                           (box.GetMin().z + box.GetMax().z) / 2);
      group->Rotate(kPi, centre);
    }
  }
  copy->Translate(dx, dy, 0.0);
  copy->RefreshBox();
  return copy.release();
}

void CObMatrix::LayOutSimple(CObDraftaCtn& copies) {
  const MatrixParams& r = *m_record;
  const double W = r.objectWidth + r.gapX, H = r.objectHeight + r.gapY;
  for (int n = r.rows - 1; n >= 0; --n) {
    for (int i = 0; i < r.columns; ++i) {
      const int k = CopyIndex(i, n);
      // Numbers past the total leave their cell empty, so the last plate may be partly filled. The
      // loop goes on because, depending on the start corner, lower numbers may still follow.
      if (k > r.totalNumber) continue;
      const double xo = (n % 2) ? r.oddRowOffsetX : 0.0;
      const double yo = (i % 2) ? r.oddColumnOffsetY : 0.0;
      copies.AddChild(MakeCopy(k, false, i * W + xo, n * H + yo));
    }
  }
}

// Numbers the cells in a serpentine from the top row down, ignoring the start corner and the odd
// row and column offsets. With 3 columns, 2 rows and plate 2, the top row gets 7, 8, 9 from the
// left and the bottom row 10, 11, 12 from the right.
void CObMatrix::LayOutOptimised(CObDraftaCtn& copies) {
  const MatrixParams& r = *m_record;
  const long long C = r.columns, R = r.rows;
  const double W = r.objectWidth + r.gapX, H = r.objectHeight + r.gapY;
  long long c = 1;
  for (int n = r.rows - 1; n >= 0; --n) {
    const bool fromRight = (R - n - 1) % 2 != 0;
    for (int step = 0; step < r.columns; ++step, ++c) {
      const int i = fromRight ? r.columns - 1 - step : step;
      const long long k = C * R * (static_cast<long long>(m_plateIndex) - 1) + c;
      if (k > r.totalNumber) continue;
      // A row walked from its right end is turned head to tail; a single column never is.
      const bool turned = fromRight && r.columns - 1 != 0;
      copies.AddChild(MakeCopy(static_cast<int>(k), turned, i * W, n * H));
    }
  }
}

CObDrafta* CObMatrix::MakeCuttingMarks() {
  const MatrixParams& r = *m_record;
  const int C = r.columns, R = r.rows;
  const double W = r.objectWidth + r.gapX, H = r.objectHeight + r.gapY;
  // The cells are where the copies with their values lie, not the names of the source.
  const CVariable* table = CVariable::GetCurrent();
  const int values = table ? std::min(table->GetNbRows(), r.totalNumber) : 0;
  const CCube3D box = ValuesBox(*m_source, values);
  const double e = box.GetMin().x, f = box.GetMin().y, z = box.GetMin().z;
  // Lines run through the middle of the gaps: with width 50, gap 10 and the box starting at 0, W
  // is 60, X(0) is -5 and X(1) is 55, halfway between 50 and 60.
  auto X = [&](int k) { return k * W + e - r.gapX / 2; };
  auto Y = [&](int m) { return m * H + f - r.gapY / 2; };

  auto marks = std::make_unique<CZone>();
  marks->SetColor(r.axesColour);
  if (r.axesCutting == 1) {
    auto curve = std::make_unique<CCourbe>();
    const double a = W / 10, b = H / 10;
    for (int m = R; m >= 0; --m) {
      // The crossings are visited in a serpentine too, the top row from the left and the next one
      // from the right. All marks go into one curve: an L at the corners, a T along the edges and
      // a cross inside, with arms a tenth of a cell long.
      const bool forward = (R - m) % 2 == 0;
      for (int step = 0; step <= C; ++step) {
        const int k = forward ? step : C - step;
        const double x = X(k), y = Y(m);
        if (m == 0 || m == R) {
          const double tip = m == 0 ? y + b : y - b;  // the mark points into the matrix
          if (k == 0) {
            Polyline(*curve, x, tip, x, y, x + a, y, z);
          } else if (k == C) {
            Polyline(*curve, x, tip, x, y, x - a, y, z);
          } else {
            Segment(*curve, x - a, y, x + a, y, z);
            Segment(*curve, x, y, x, tip, z);
          }
        } else if (k == 0) {
          Segment(*curve, x, y - b, x, y + b, z);
          Segment(*curve, x, y, x + a, y, z);
        } else if (k == C) {
          Segment(*curve, x, y - b, x, y + b, z);
          Segment(*curve, x, y, x - a, y, z);
        } else {
          Segment(*curve, x - a, y, x + a, y, z);
          Segment(*curve, x, y - b, x, y + b, z);
        }
      }
    }
    curve->SetFlags(1);
    marks->AddChild(curve.release());
  } else {
    bool upwards = true;
    // C columns need C + 1 vertical lines, drawn from right to left in alternating directions.
    for (int k = C; k >= 0; --k, upwards = !upwards) {
      auto line = std::make_unique<CCourbe>();
      if (upwards)
        line->AddLine(X(k), Y(0), X(k), Y(R), z);
      else
        line->AddLine(X(k), Y(R), X(k), Y(0), z);
      marks->AddChild(line.release());
    }
    // The last vertical line ran downwards when the toggle now says upwards.
    bool leftwards = upwards;
    // With 2 columns the verticals run up, down, up and end at the top left, where the first
    // horizontal line then begins.
    for (int m = R; m >= 0; --m, leftwards = !leftwards) {
      auto line = std::make_unique<CCourbe>();
      if (leftwards)
        line->AddLine(X(C), Y(m), X(0), Y(m), z);
      else
        line->AddLine(X(0), Y(m), X(C), Y(m), z);
      marks->AddChild(line.release());
    }
  }
  marks->SetColor(r.axesColour);
  return marks.release();
}

int CObMatrix::Regenerate() {
  // Refused before anything is deleted, so a failed call leaves the previous copies in place.
  if (!m_source || !m_record || CellCount(*m_record) < 0) return 0;
  DeleteGenerated();
  m_valid = 0;
  // MakeCopy takes its turning centre from this box, so it has to be up to date before the layout
  // starts.
  m_source->RefreshBox();
  auto generated = std::make_unique<CZone>();
  auto copies = std::make_unique<CZone>();
  if (m_record->optimisation == 1)
    LayOutOptimised(*copies);
  else
    LayOutSimple(*copies);
  generated->AddChild(copies.release());
  if (m_record->axesCutting == 1 || m_record->axesCutting == 2) generated->AddChild(MakeCuttingMarks());
  generated->RefreshBox();
  generated->SetParent(this);
  // The new tree is attached only once complete; until then m_valid stays 0 and the local pointer
  // owns the tree.
  m_generated = generated.release();
  m_valid = 1;
  SetFlags(1);
  return 1;
}

// ---- stored form

void CObMatrix::Serialize(CArchive& ar) {
  UINT schema = kSchema;
  if (ar.IsLoading()) {
    schema = ar.GetObjectSchema();
    if (schema == 0xFFFFFFFFu) schema = kSchema;  // read inline rather than as an object record
  }
  CObDraftareedit::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<int>(m_record ? 1 : 0);
    // Without a record nothing more is written, not even a held source, and loading stops at the
    // same point.
    if (!m_record) return;
    const MatrixParams& r = *m_record;
    ar << static_cast<int>(IsRecordOwner() ? 1 : 0) << r.reserved2 << r.realA << r.realB;
    ar << r.startCorner << r.columns << r.rows << r.layerNumber << r.reserved1;
    // Height goes before width and the y gap before the x gap; the loading branch has to keep this
    // order.
    ar << r.objectHeight << r.objectWidth << r.marginX1 << r.marginY1;
    ar << r.gapY << r.gapX << r.oddColumnOffsetY << r.oddRowOffsetX;
    ar << r.axesCutting << r.optimisation << static_cast<int>(r.axesColour) << r.reserved3;
    for (double v : r.reals) ar << v;
    ar << m_plateIndex;
    ar << static_cast<int>(m_source ? 1 : 0);
    if (m_source) ar.WriteObject(m_source);
    ar << m_matrixId << r.totalNumber;
    return;
  }
  if (schema != 1 && schema != 2) AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);

  // Everything is read before anything is kept: a damaged object changes nothing.
  int present = 0;
  ar >> present;
  if (present == 0) {
    DropRecord();
    return;
  }
  if (present != 1) Damaged(ar);
  MatrixParams r;
  int owned = 0, colour = 0;
  ar >> owned >> r.reserved2 >> r.realA >> r.realB;  // the record is this object's whatever `owned` says
  ar >> r.startCorner >> r.columns >> r.rows >> r.layerNumber >> r.reserved1;
  // Checked before the counts are used, so the later cell arithmetic works with values within the
  // limits.
  if (CellCount(r) < 0) Damaged(ar);
  r.objectHeight = ReadFinite(ar);
  r.objectWidth = ReadFinite(ar);
  r.marginX1 = ReadFinite(ar);
  r.marginY1 = ReadFinite(ar);
  r.gapY = ReadFinite(ar);
  r.gapX = ReadFinite(ar);
  r.oddColumnOffsetY = ReadFinite(ar);
  r.oddRowOffsetX = ReadFinite(ar);
  ar >> r.axesCutting >> r.optimisation >> colour >> r.reserved3;
  r.axesColour = static_cast<COLORREF>(colour);
  for (double& v : r.reals) ar >> v;
  int plate = 0, hasSource = 0, number = 0;
  ar >> plate >> hasSource;
  if (hasSource != 0 && hasSource != 1) Damaged(ar);
  std::unique_ptr<CObDrafta> source;
  if (hasSource) {
    source.reset(ReadOwnedObject(ar, RUNTIME_CLASS(CZone)));
    // The flag promised a source, so a null result, which ReadOwnedObject also gives for an object
    // left out of the load, is treated as damage.
    if (!source) Damaged(ar);
  }
  ar >> number;
  if (schema >= 2) {
    ar >> r.totalNumber;
  } else {
    // No total number was stored: every cell of every plate is made.
    const long long all = CellCount(r) * std::max(r.layerNumber, 1);
    // 4 columns, 5 rows and 3 layers give 60 copies; a layerNumber below 1 counts as one plate.
    r.totalNumber = all > INT_MAX ? INT_MAX : static_cast<int>(all);
  }

  // An object that was sharing a record gets one of its own here and lets go of the shared one
  // without deleting it.
  if (!IsRecordOwner()) {
    m_record = new MatrixParams;  // a shared record stays its owner's
  } else {
    r.marginY2 = m_record->marginY2;  // not stored: the values held stay
    r.marginX2 = m_record->marginX2;
  }
  *m_record = r;
  m_record->owner = this;
  delete m_source;
  m_source = source.release();
  if (m_source) m_source->SetParent(nullptr);
  m_plateIndex = plate;
  m_matrixId = number;
}
