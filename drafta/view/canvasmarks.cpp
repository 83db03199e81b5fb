// Selection and snap marks of the canvas, drawn in exclusive-or over the picture (the caller
// binds the drawing context in its XOR mode), so that drawing a mark twice removes it. The
// highlight of selected objects is toggled by the display list itself, and control points are
// inverted, which also undoes itself.
#include <cstdlib>
#include <limits>

#include "curves/ptctr4d.h"
#include "document/dochints.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "objects/image.h"
#include "shell/mainframe.h"
#include "shell/prefview.h"
#include "shell/selectionlist.h"
#include "text/paracharbox.h"
#include "text/paragraphe.h"
#include "ui/dc.h"
#include "view/draftaview.h"
#include "view/drawcanvas.h"

namespace {
// The all-marks value is a marker compared by address. Callers test for it before they treat a
// hint as a real object.
bool IsAllMarks(CObject* hint) { return hint == kAllMarks; }

// Toggles the highlight of the one object named by the hint, or of the whole selection when
// there is no hint.
void HighlightHintOrSelection(CD3toD2& context, CObject* hint, CSelectionList& selection) {
  // The third case draws nothing: with the all-marks hint only frames, handles or carets are
  // toggled, and the highlight stays as it is.
  if (hint && !IsAllMarks(hint)) {
    CObList one;
    one.AddTail(hint);
    context.DrawHighlighted(one);
  } else if (!hint && !selection.IsEmpty()) {
    context.DrawHighlighted(selection);
  }
}

// Null without a view; callers then draw no marks that need preference colours.
const CPrefDraftaView* Preferences(CDraftaView* view) { return view ? &view->GetPreferences() : nullptr; }
}  // namespace

void CDrawCanvas::MarkAll() {
  MarkSelection(nullptr);
  MarkSnapPoints();
}

// The hint has three forms: null for the frame and the highlight together, the all-marks value for
// the frame alone, and an object for that one object's highlight. The document's mode chooses what
// is marked, and modes without a case mark nothing.
void CDrawCanvas::MarkSelection(CObject* hint) {
  if (!m_pDoc) return;
  switch (m_pDoc->GetMode()) {
    case 1: MarkSelectedObjects(hint); break;
    case 2: MarkSelectedPoints(hint); break;
    case 3: MarkTextSelection(hint); break;
    case 4: MarkSelectedReliefs(hint); break;
    case 6: MarkCamSelection(hint); break;
    default: break;
  }
}

void CDrawCanvas::MarkSelectedObjects(CObject* hint) {
  CSelectionList* selection = m_pDoc ? m_pDoc->GetSelection() : nullptr;
  const CPrefDraftaView* pref = Preferences(m_pView);
  if (!selection || !pref) return;
  const COLORREF frame = COLORREF(pref->CouleurSelRect);
  // This branch is also where the handle positions are refreshed, so HitTestHandles answers from
  // the last pass through here. A hint naming one object leaves them alone.
  if (!selection->IsEmpty() && (hint == nullptr || IsAllMarks(hint))) {
    int simple = selection->AllSimple();
    // A group holding the paragraph of the automatic text cannot be transformed freely.
    if (g_nDravenmarkMode && selection->GetCount() == 1) {
      auto* only = static_cast<CObDrafta*>(selection->GetHead());
      if (only && only->GetChildCount() == 1) {
        CObDrafta* child = only->GetChild(0);
        if (child && child->IsKindOf(RUNTIME_CLASS(CParagraphe)) && m_pDoc->GetVyqParagraph()) simple = 0;
      }
    }
    RECT r;
    m_context.GetDeviceRect(selection->GetBoxRef(), r);
    // The frame stands off the selection. A device rectangle of 100 to 200 by 50 to 90 becomes 94
    // to 205 by 44 to 95, with its centre at (149, 69) after integer division.
    r.left -= 6;
    r.top -= 6;
    r.right += 5;
    r.bottom += 5;
    const int mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    if (!simple) {
      // Handles that are not offered are parked at -100, beyond the 6 pixel reach of any point
      // with non-negative coordinates. Handles 5 and 6 keep one real coordinate, and nothing is
      // drawn for any of them.
      for (int i : {0, 1, 2, 3, 4, 7, 8}) m_handles[i] = POINT{-100, -100};
      m_handles[5] = POINT{-100, my};
      m_handles[6] = POINT{mx, -100};
      m_handles[9] = POINT{mx, my};
    } else {
      m_handles[0] = POINT{r.left, r.bottom};
      m_handles[1] = POINT{r.right, r.bottom};
      m_handles[2] = POINT{r.left, r.top};
      m_handles[3] = POINT{r.right, r.top};
      m_handles[4] = POINT{r.right, my};
      m_handles[5] = POINT{r.left, my};
      m_handles[6] = POINT{mx, r.top};
      m_handles[7] = POINT{mx, r.bottom};
      // Handle 8 sits 11 pixels above handle 7, at (149, 84) against (149, 95) in the example
      // above.
      m_handles[8] = POINT{mx, r.bottom - 11};
      m_handles[9] = POINT{mx, my};
      m_context.SetPen(PS_SOLID, 0, frame);
      m_context.SetBrush(BS_NULL, 0, 0);
      // Handle 9, the centre, is stored but neither drawn here nor hit-tested.
      for (int i : {0, 1, 2, 3, 5, 4, 6, 7}) m_context.PointMarkAt(m_handles[i].x, m_handles[i].y, 20);
      m_context.PointMarkAt(m_handles[8].x, m_handles[8].y, 22);
    }
  } else if (!selection->AllSimple() && !selection->IsEmpty()) {
    // The dotted box of a selection that cannot be transformed freely (nothing for an empty one).
    const CCube3D& box = selection->GetBoxRef();
    // All five points use the lowest z of the box, so the outline is flat; the last repeats the
    // first to close it.
    const double z = box.GetMin().z;
    m_context.SetPen(PS_DOT, 0, frame);
    m_context.BeginPolyline();
    m_context.LineTo(CVect3D(box.GetMin().x, box.GetMin().y, z));
    m_context.LineTo(CVect3D(box.GetMin().x, box.GetMax().y, z));
    m_context.LineTo(CVect3D(box.GetMax().x, box.GetMax().y, z));
    m_context.LineTo(CVect3D(box.GetMax().x, box.GetMin().y, z));
    m_context.LineTo(CVect3D(box.GetMin().x, box.GetMin().y, z));
    m_context.EndPolyline();
  }
  HighlightHintOrSelection(m_context, hint, *selection);
}

void CDrawCanvas::MarkSelectedReliefs(CObject* hint) {
  CSelectionList* selection = m_pDoc ? m_pDoc->GetSelection() : nullptr;
  if (!selection) return;
  HighlightHintOrSelection(m_context, hint, *selection);
}

void CDrawCanvas::MarkSelectedPoints(CObject* hint) {
  if (!m_pDoc) return;
  CSelectionList* selection = m_pDoc->GetSelection();
  if (selection && !selection->IsEmpty()) {
    auto* first = static_cast<CObDrafta*>(selection->GetHead());
    if (first && first->GetChildCount() == 1) {
      CObDrafta* child = first->GetChild(0);
      // An object holding just an image also gets its frame here. Passing the object as the hint
      // limits the highlight to it and leaves the handles untouched.
      if (child && child->IsKindOf(RUNTIME_CLASS(CImage))) MarkSelectedObjects(first);
    }
  }
  // Control points exist to be marked only while a curve is being edited; the image case above
  // does not depend on that.
  if (!m_pDoc->GetEditedCurve()) return;
  if (IsAllMarks(hint)) return;
  if (hint) {
    InvertControlPoint(hint);
    return;
  }
  CObList* points = m_pDoc->GetSelectedPoints();
  // The order of the walk does not matter, since inversions of overlapping squares give the same
  // pixels in any order.
  for (POSITION pos = points->GetTailPosition(); pos;) InvertControlPoint(points->GetPrev(pos));
}

void CDrawCanvas::InvertControlPoint(CObject* point) {
  // Anything that is not a control point is ignored, as is a call with no device context bound.
  auto* p = dynamic_cast<CPtCtr4D*>(point);
  if (!p || !m_dc) return;
  int x, y;
  m_context.WorldToDevice(p->GetPoint3D(), x, y);
  // Exclusive-or with white inverts every pixel; a second inversion restores them.
  CBrush white(RGB(255, 255, 255));
  // Without a border pen the brush alone does the inverting, so the edge is not treated
  // differently from the inside.
  CPen none(PS_NULL, 0, 0);
  CBrush* oldBrush = m_dc->SelectObject(&white);
  CPen* oldPen = m_dc->SelectObject(&none);
  const int oldRop = m_dc->SetROP2(R2_XORPEN);
  m_dc->Rectangle(x - 5, y - 5, x + 6, y + 6);
  m_dc->SetROP2(oldRop);
  // The local pen and brush are destroyed on return and must not still be selected then, so a
  // stock object takes their place when there was no previous one to restore.
  if (oldPen) m_dc->SelectObject(oldPen);
  else m_dc->SelectStockObject(NULL_PEN);
  if (oldBrush) m_dc->SelectObject(oldBrush);
  else m_dc->SelectStockObject(NULL_BRUSH);
}

void CDrawCanvas::MarkTextSelection(CObject* hint) {
  if (!m_pDoc) return;
  CParagraphe* text = m_pDoc->GetEditedText();
  if (!text) return;
  // Must come before the cast below, which needs a real object.
  if (IsAllMarks(hint)) {
    MarkTextCaret();
    return;
  }
  if (hint) {
    if (auto* ch = dynamic_cast<CCharHint*>(hint)) {
      // A hint for one character toggles that box alone. The caret is left as it is, since a
      // second drawing would erase it.
      if (uneBoite* box = text->GetCharBox(ch->m_nIndex)) {
        CObList one;
        one.AddTail(box);
        m_context.DrawHighlighted(one);
      }
    }
    return;
  }
  int s = 0, e = 0;
  m_pDoc->GetTextSelection(s, e);
  CObList chars;
  if (s < e) {
    for (int i = s; i < e; ++i)
      if (uneBoite* box = text->GetCharBox(i)) chars.AddTail(box);
  } else {
    // The selection may run backwards, with e as the moving end. Both s = 2, e = 5 and s = 5, e =
    // 2 collect characters 2, 3 and 4; with s equal to e the list stays empty and only the caret
    // is drawn.
    for (int i = s - 1; i >= e; --i)
      if (uneBoite* box = text->GetCharBox(i)) chars.AddTail(box);
  }
  if (!chars.IsEmpty()) m_context.DrawHighlighted(chars);
  MarkTextCaret();
}

void CDrawCanvas::MarkTextCaret() {
  const CPrefDraftaView* pref = Preferences(m_pView);
  CParagraphe* text = m_pDoc ? m_pDoc->GetEditedText() : nullptr;
  if (!pref || !text) return;
  int s = 0, e = 0;
  m_pDoc->GetTextSelection(s, e);
  int before = 0;
  // The caret follows e, the moving end of the selection. The call also reports on which side of
  // the character it stands: corners 0 and 1 when before is set, corners 2 and 3 otherwise.
  const int i = CDraftaDoc::GetCaretCharIndex(e, text, &before);
  CVect3D corners[4];
  text->GetCharCorners(i, corners);
  m_context.SetPen(PS_SOLID, 3, COLORREF(pref->CouleurSelRect));
  m_context.SetBrush(BS_NULL, 0, 0);
  m_context.BeginShape();
  m_context.BeginPolyline();
  m_context.LineTo(before ? corners[0] : corners[2]);
  m_context.LineTo(before ? corners[1] : corners[3]);
  m_context.EndPolyline();
  m_context.EndShapeOutline();
}

// The marks are read from the document at each call, so erasing them takes a call made while the
// points and symbols are still those they were drawn with.
void CDrawCanvas::MarkSnapPoints() {
  const CPrefDraftaView* pref = Preferences(m_pView);
  if (!pref || !m_pDoc) return;
  m_context.SetPen(PS_SOLID, 0, COLORREF(pref->CoulAccrochage));
  m_context.SetBrush(BS_NULL, 0, 0);
  m_context.PointMark(*m_pDoc->GetSnapPoint(), pref->SymbAccrochage);
  m_context.PointMark(*m_pDoc->GetSnapPoint2(), pref->SymbAccrochage2);
  m_context.PointMark(*m_pDoc->GetSnapPoint3(), pref->SymbAccrochage2);
  m_context.PointMark(*m_pDoc->GetPickedPoint(), 30);
}

int CDrawCanvas::HitTestHandles(const POINT& point) const {
  CSelectionList* selection = m_pDoc ? m_pDoc->GetSelection() : nullptr;
  if (!selection || selection->IsEmpty()) return kNoHandle;
  for (int i = 0; i < 9; ++i)
    if (std::abs(point.x - m_handles[i].x) < 7 && std::abs(point.y - m_handles[i].y) < 7) return i;
  return kNoHandle;
}

CObject* CDrawCanvas::FindNearestOnCurvePoint(const POINT& point, CObList& candidates) {
  // Nearest by the distance in device pixels; on a tie the first of the list.
  CObject* best = nullptr;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (POSITION pos = candidates.GetHeadPosition(); pos;) {
    auto* p = dynamic_cast<CPtCtr4D*>(candidates.GetNext(pos));
    // A weight of 0 is a point at infinity with no place on the screen. Null is returned when no
    // candidate passes these tests.
    if (!p || !p->IsOnCurve() || p->w == 0.0) continue;
    double x, y;
    m_context.WorldToDeviceExact(p->GetPoint3D(), x, y);
    // Squared distances give the same order as true ones without a square root. From (100, 100), a
    // point at (103, 104) scores 25 and beats one at (106, 100), which scores 36.
    const double d = (x - point.x) * (x - point.x) + (y - point.y) * (y - point.y);
    if (d < bestDistance) {
      bestDistance = d;
      best = p;
    }
  }
  return best;
}
