/*
 * Holds a curve's six pen and brush ints and manages the contours kept in the container's child
 * list. Contour access goes through a checked cast, so a child of another class reads as null or
 * is passed over, while loading refuses such a child outright. The geometry operations share one
 * walker that runs an operation on each contour, marks the curve dirty and combines the results.
 * Contours that are added are cloned and belong to the curve, so deleting one or updating the box
 * can end the life of a contour pointer held elsewhere.
 */
#include "curves/courbe.h"

#include "afx/carchive.h"
#include "afx/collections.h"
#include "afx/exceptions.h"
#include "curves/contour.h"
#include "curves/exportwriter.h"

IMPLEMENT_SERIAL(CCourbe, CObDraftaCtn, 1)

namespace {

// A curve's children are contours themselves: their class is checked first, before the walk up a
// class's bases.
bool IsContour(const CObDrafta* child) {
  return child->GetRuntimeClass() == RUNTIME_CLASS(CContour) || child->IsKindOf(RUNTIME_CLASS(CContour));
}

// Null is tested first because IsContour dereferences its argument; callers can therefore pass the
// result of a failed lookup straight in.
CContour* AsContour(CObDrafta* child) { return child && IsContour(child) ? static_cast<CContour*>(child) : nullptr; }

}  // namespace

CCourbe::CCourbe() : m_lineAttributes{0, 0, 0}, m_fillAttributes{0, 4, 0} {}

CCourbe::CCourbe(const CCourbe& other) : CObDraftaCtn(other) {
  for (int i = 0; i < 3; ++i) {
    m_lineAttributes[i] = other.m_lineAttributes[i];
    m_fillAttributes[i] = other.m_fillAttributes[i];
  }
}

CCourbe::~CCourbe() = default;

void CCourbe::Serialize(CArchive& ar) {
  CObDraftaCtn::Serialize(ar);
  // A curve holds contours only; anything else is damage. The children read stay owned and go
  // with the curve that the archive deletes.
  if (ar.IsLoading())
    for (POSITION pos = GetFirstChildPosition(); pos;)
      if (!GetNextChild(pos)->IsKindOf(RUNTIME_CLASS(CContour)))
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
  // The loaded values are kept as they were stored, styles included: a curve saved with a line
  // width comes back with it.
  for (int* attributes : {m_lineAttributes, m_fillAttributes})
    for (int i = 0; i < 3; ++i) {
      // Storing and loading share this loop, which keeps both in the same order: three pen ints,
      // then three brush ints. Changing that order would make curves already saved load with their
      // values swapped.
      if (ar.IsStoring())
        ar << attributes[i];
      else
        ar >> attributes[i];
    }
}

// Builds a plain CCourbe, so a derived class needs its own override to be cloned as its own type.
CObDrafta* CCourbe::Clone() { return new CCourbe(*this); }

void CCourbe::UpdateBox() {
  for (POSITION pos = m_children.GetHeadPosition(); pos;) {
    // The position is kept because GetNext moves pos on; removing at the old position then leaves
    // the walk valid.
    const POSITION at = pos;
    auto* child = static_cast<CObDrafta*>(m_children.GetNext(pos));
    if (IsContour(child) && static_cast<CContour*>(child)->GetNbPoints() < 1) {
      m_children.RemoveAt(at);
      delete child;
    }
  }
  // The old extent is dropped before the base computes the box, so a contour that was just deleted
  // or has shrunk leaves no trace in it.
  m_box.SetEmpty();
  CObDraftaCtn::UpdateBox();
}

void CCourbe::CollectColors(CPtrList& colours) { AddColorOnce(colours, static_cast<COLORREF>(m_fillAttributes[2])); }

// Both colours are written because they are read separately: CollectColors reports the brush
// colour, while Export filters on the pen colour.
void CCourbe::SetColor(COLORREF colour) {
  m_lineAttributes[2] = static_cast<int>(colour);
  m_fillAttributes[2] = static_cast<int>(colour);
}

void CCourbe::Export(CExportWriter& writer) {
  if (writer.IsAborted() || !writer.PassesColorFilter(m_lineAttributes[2])) return;
  CObDraftaCtn::Export(writer);
}

// Adding at the head reverses the visiting order: curves A then B end up in the list as B, A.
void CCourbe::CollectCurves(CObList& list) { list.AddHead(this); }

// ---- attributes

void CCourbe::SetLineAttributes(int style, int width, int colour) {
  m_lineAttributes[0] = style;
  m_lineAttributes[1] = width;
  m_lineAttributes[2] = colour;
}

void CCourbe::SetFillAttributes(int style, int hatch, int colour) {
  m_fillAttributes[0] = style;
  m_fillAttributes[1] = hatch;
  m_fillAttributes[2] = colour;
}

void CCourbe::GetLineAttributes(int* style, int* width, int* colour) const {
  if (style) *style = m_lineAttributes[0];
  if (width) *width = m_lineAttributes[1];
  if (colour) *colour = m_lineAttributes[2];
}

void CCourbe::GetFillAttributes(int* style, int* hatch, int* colour) const {
  if (style) *style = m_fillAttributes[0];
  if (hatch) *hatch = m_fillAttributes[1];
  if (colour) *colour = m_fillAttributes[2];
}

// ---- contour access

CContour* CCourbe::GetContour(int i) { return i < 0 ? nullptr : AsContour(GetChild(i)); }

CContour* CCourbe::GetCurrentContour() {
  POSITION pos = GetLastChildPosition();  // the list's tail: no walk along the contours
  return pos ? AsContour(GetPrevChild(pos)) : nullptr;
}

// Compares addresses only and never dereferences the argument. The index counts children of every
// class, so it fits GetChild and RemoveChild.
int CCourbe::GetContourIndex(const CContour* contour) {
  if (!contour) return -1;
  int i = 0;
  for (POSITION pos = GetFirstChildPosition(); pos; ++i)
    if (GetNextChild(pos) == contour) return i;
  return -1;
}

void CCourbe::AddContourCopy(const CContour* c) {
  if (!c) return;
  AddChild(new CContour(*c));
  SetFlags(1);
}

void CCourbe::CopyContours(const CCourbe* other) {
  // Copying a curve of two or more contours onto itself would not end, since each clone appended
  // at the tail becomes another child to visit.
  if (!other || other == this) return;
  for (int i = 0; i < 3; ++i) {
    m_lineAttributes[i] = other->m_lineAttributes[i];
    m_fillAttributes[i] = other->m_fillAttributes[i];
  }
  for (POSITION pos = other->GetFirstChildPosition(); pos;) {
    CObDrafta* child = const_cast<CCourbe*>(other)->GetNextChild(pos);
    if (CContour* c = AsContour(child)) AddContourCopy(c);
  }
}

void CCourbe::DeleteContour(CContour* c) {
  // The lookup guards the delete: a contour that belongs to another curve, or null, gives -1 and
  // is left alone.
  const int i = GetContourIndex(c);
  if (i < 0) return;
  RemoveChild(i);
  delete c;
}

void CCourbe::DeleteAllContours() {
  while (GetChildCount() > 0) {
    CObDrafta* child = GetChild(0);
    RemoveChild(0);
    delete child;
  }
}

int CCourbe::IsClosed() {
  for (POSITION pos = GetFirstChildPosition(); pos;) {
    CContour* c = AsContour(GetNextChild(pos));
    // Orientation 0 means open, and a single open contour settles the answer.
    if (c && c->GetOrientation() == 0) return 0;
  }
  return 1;
}

double CCourbe::GetTotalLength() {
  double total = 0.0;
  for (POSITION pos = GetFirstChildPosition(); pos;)
    if (CContour* c = AsContour(GetNextChild(pos))) total += c->GetLength();
  return total;
}

// ---- operations applied to every contour

namespace {

// Calls op on every contour child of the curve in order; returns the sum of op's results, or -1
// when a contour answered -1 (the module an operation needs is missing).
template <typename Op>
int ForEachContour(CCourbe& curve, Op op) {
  // A negative result does not stop the walk. With results 3, -1 and 2, all three contours are
  // processed and the answer is -1, not 5, so the curve may have changed despite the failure and
  // is still marked dirty.
  int sum = 0;
  bool failed = false;
  for (POSITION pos = curve.GetFirstChildPosition(); pos;) {
    if (CContour* c = AsContour(curve.GetNextChild(pos))) {
      const int result = op(*c);
      if (result < 0)
        failed = true;
      else
        sum += result;
    }
  }
  curve.SetFlags(1);
  return failed ? -1 : sum;
}

}  // namespace

int CCourbe::ReverseContours() {
  return ForEachContour(*this, [](CContour& c) {
    c.Reverse();
    // Each contour contributes 1, which turns the walker's sum into a contour count.
    return 1;
  });
}

int CCourbe::ScaleContours(double sx, double sy, double sz, const CVect3D& centre) {
  return ForEachContour(*this, [&](CContour& c) {
    // All contours use the same centre, so their positions relative to one another scale with
    // them.
    c.ScaleXYZ(sx, sy, sz, centre);
    return 1;
  });
}

int CCourbe::RotateContours(double angle, const CVect3D& centre) {
  return ForEachContour(*this, [&](CContour& c) {
    c.Rotate(angle, centre);
    return 1;
  });
}

int CCourbe::TransformContours(const CMat4x4& matrix) {
  return ForEachContour(*this, [&](CContour& c) {
    c.Transform(matrix);
    return 1;
  });
}

int CCourbe::EnvelopeContours(const CCube3D& box, const CContour* bottom, const CContour* top, const CContour* left,
                              const CContour* right) {
  return ForEachContour(*this, [&](CContour& c) {
    c.Envelope(box, bottom, top, left, right);
    return 1;
  });
}

int CCourbe::MorphContours(int step, int steps, const CCourbe* target) {
  if (!target) return 0;
  CCourbe& other = const_cast<CCourbe&>(*target);
  POSITION pos = other.GetFirstChildPosition();  // contour i of the target walks along with contour i
  return ForEachContour(*this, [&](CContour& c) {
    // Once the target runs out, pos is null and the remaining contours stay put but still count: 5
    // contours against a target of 3 move three and return 5. A target child that is not a contour
    // uses up its turn.
    if (const CContour* t = pos ? AsContour(other.GetNextChild(pos)) : nullptr) c.Morph(step, steps, t);
    return 1;
  });
}

int CCourbe::SubdivideContours(double tolerance, double step) {
  return ForEachContour(*this, [&](CContour& c) { return c.Subdivide(tolerance, step); });
}

int CCourbe::ProjectContoursOnReliefs(CObDrafta* reliefs, double radius) {
  return ForEachContour(*this, [&](CContour& c) { return c.ProjectOnReliefs(reliefs, radius); });
}

int CCourbe::WrapContoursOnSurface(CObDrafta* container, double tolerance, double originX, double originY, double u0,
                                   double v0, int order) {
  return ForEachContour(*this, [&](CContour& c) {
    return c.WrapOnSurface(container, tolerance, originX, originY, u0, v0, order);
  });
}
