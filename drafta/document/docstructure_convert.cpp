// Contour and text conversions: reversing contours, converting into curves, the selection's
// colour, the envelope, and contours turned into circles, ellipses or rectangles.
#include <algorithm>
#include <memory>
#include <vector>

#include "commands/curveconversiondlg.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/doceditutil.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "document/shapecommands.h"
#include "objects/calque.h"
#include "objects/foreignobjects.h"
#include "objects/marker.h"
#include "objects/obdraftareedit.h"
#include "objects/zone.h"
#include "shell/commandids.h"
#include "shell/draftalistdestr.h"
#include "shell/paramblock.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "text/paragraphe.h"
#include "ui/msgbox.h"
#include "view/canvasdraw.h"

using namespace docstructure;

namespace {

// Each label is handed to BeginStep of the undo stack by the command below that uses it.
constexpr UINT kLabelReverse = 16087;
constexpr UINT kLabelConvert = 16045;
constexpr UINT kLabelColour = 16086;
constexpr UINT kLabelEnvelope = ID_ENVELOPE;
// Circle, ellipse, rectangle.
constexpr UINT kLabelShapes[3] = {546, 544, 545};

// Values of GetMode() that SetSelectionColor tells apart. In any other mode it replaces nothing
// and only refreshes the selection and its information.
constexpr int kObjects = 1;
constexpr int kPoints = 2;
constexpr int kText = 3;



// What a generated object gave, as a piece of the layer: a group as it is, anything else in a
// group of its own.
CZone* AsPiece(CObDrafta* generated) {
  // A group is passed through itself, so a generated group does not end up nested in a second one.
  // Either way the caller gives the object up, which is why AddCurveObjects passes clones.
  if (CZone* group = AsGroup(generated)) {
    group->RefreshBox();
    return group;
  }
  return Wrap(generated);
}

// Each glyph outline of a text as a curve of its own in a group of its own (outlines without a
// contour, such as spaces, give nothing).
void AddGlyphCurve(CCourbe* outline, CVect3D*, int, void* context) {
  if (!outline || outline->GetChildCount() == 0) return;
  auto* curve = new CCourbe;
  curve->CopyContours(outline);
  // The context must be a CObList*, because the cast cannot check it; AddCurveObjects passes the
  // address of its output list. The list receives a new curve with copied contours, not the
  // outline that was handed in.
  static_cast<CObList*>(context)->AddTail(Wrap(curve));
}

}  // namespace

// The copies stand in the same order as the objects, and the caller owns the returned list. An
// entry that is not a drawing object is skipped and leaves no gap, so positions in the two lists
// match only when the input holds drawing objects alone, as the list from OldestFirst does.
CDraftaListDestr* CDraftaDoc::MakeReversedCopies(CObList& objects) {
  auto* copies = new CDraftaListDestr;
  for (POSITION pos = objects.GetHeadPosition(); pos;) {
    CObject* entry = objects.GetNext(pos);
    if (!entry || !entry->IsKindOf(RUNTIME_CLASS(CObDrafta))) continue;
    CObDrafta* copy = static_cast<CObDrafta*>(entry)->Clone();
    // A copy that is not a group stays in the list unreversed, which keeps the pairing by position
    // intact.
    if (CZone* group = AsGroup(copy)) group->ReverseCurves();
    copy->RefreshBox();
    copies->AddTail(copy);
  }
  return copies;
}

void CDraftaDoc::ReverseContours() {
  CCalque* layer = GetCurrentLayer();
  if (!layer) return;
  RefreshSelection();
  m_pUndo->BeginStep(kLabelReverse);
  CObList ordered;
  OldestFirst(*GetSelection(), ordered);
  std::unique_ptr<CDraftaListDestr> copies(MakeReversedCopies(ordered));
  // Walks both lists in step: the first original is replaced by the first copy, the second by the
  // second, and so on.
  for (POSITION a = ordered.GetHeadPosition(), b = copies->GetHeadPosition(); a && b;)
    m_pUndo->AddReplace(layer, static_cast<CObDrafta*>(ordered.GetNext(a)), static_cast<CObDrafta*>(copies->GetNext(b)));
  copies->RemoveAll();  // the undo step holds them now
  m_pUndo->EndStep(0);
  RefreshSelection();
  ShowSelectionInfo();
}

void CDraftaDoc::ConvertIntoCurves() {
  // With an image in the selection the command ends here, before any undo step is opened and
  // without the sound.
  if (SelectionHasImage()) return;
  ConvertSelectionIntoCurves(*GetSelection());
  PlayCommandSound("SndEnCourbe");
}

void CDraftaDoc::ConvertSelectionIntoCurves(CObList& objects) {
  // The list may be the selection itself, as it is when ConvertIntoCurves calls. The work
  // therefore runs on a separate ordered list, which later changes of the selection do not touch.
  CObList ordered;
  OldestFirst(objects, ordered);
  CCalque* layer = GetCurrentLayer();
  if (!layer) return;
  RefreshSelection();
  m_pUndo->BeginStep(kLabelConvert);
  // The pieces are built while no original has been recorded as removed yet. The step then lists
  // all removals first and all additions after them; the two counts need not agree, since one
  // object can give several pieces or none.
  std::unique_ptr<CDraftaListDestr> pieces(MakeCurveObjects(ordered));
  for (POSITION pos = ordered.GetHeadPosition(); pos;) m_pUndo->AddRemove(layer, static_cast<CObDrafta*>(ordered.GetNext(pos)));
  // Keeps the pieces for SelectList, because the owning list is emptied before the selection is
  // set.
  CObList made;
  for (POSITION pos = pieces->GetHeadPosition(); pos;) {
    auto* piece = static_cast<CObDrafta*>(pieces->GetNext(pos));
    m_pUndo->AddAppend(layer, piece);
    made.AddTail(piece);
  }
  pieces->RemoveAll();  // the undo step holds them now
  m_pUndo->EndStep(0);
  RefreshSelection();
  SelectList(made);
}

// The caller owns the list returned. Pieces of all objects follow each other in the order of the
// input.
CDraftaListDestr* CDraftaDoc::MakeCurveObjects(CObList& objects) {
  auto* pieces = new CDraftaListDestr;
  for (POSITION pos = objects.GetHeadPosition(); pos;) {
    CObject* entry = objects.GetNext(pos);
    if (entry && entry->IsKindOf(RUNTIME_CLASS(CObDrafta))) AddCurveObjects(static_cast<CObDrafta*>(entry), *pieces);
  }
  return pieces;
}

// Works on the children of the object, never on the object itself, so an object without children
// adds nothing. For example, a group holding a curve, a nested group with the text "A B" and a
// marker gives four pieces: the curve, one for each of the two letters (the space has no contour),
// and the marker.
CObList* CDraftaDoc::AddCurveObjects(CObDrafta* object, CObList& out) {
  if (!object) return &out;
  for (int i = 0, n = object->GetChildCount(); i < n; ++i) {
    CObDrafta* child = object->GetChild(i);
    if (!child) continue;
    if (AsGroup(child)) {
      AddCurveObjects(child, out);  // nested groups are flattened
    } else if (child->IsKindOf(RUNTIME_CLASS(CCourbe))) {
      out.AddTail(Wrap(child->Clone()));
    } else if (IsParagraph(child)) {
      static_cast<CParagraphe*>(child)->EnumGlyphs(AddGlyphCurve, &out);
    } else if (child->IsKindOf(RUNTIME_CLASS(CMarker))) {
      CVect3D position;
      static_cast<CMarker*>(child)->GetPositionInto(position);
      auto* curve = new CCourbe;
      // The marker survives as a curve with a starting point and no segment after it.
      curve->MoveTo(position);
      out.AddTail(Wrap(curve));
    } else if (IsForeignKind(child, ForeignKind::kDial)) {
      // What is added is a clone of the contents, so the dial in the drawing keeps its own.
      // Without contents nothing is added; tables and the generated objects below follow the same
      // rule.
      if (CObDrafta* contents = GetDialContents(child)) out.AddTail(AsPiece(contents->Clone()));
    } else if (IsForeignKind(child, ForeignKind::kTable)) {
      if (CObDrafta* contents = GetTableContents(child)) out.AddTail(AsPiece(contents->Clone()));
    } else if (child->IsKindOf(RUNTIME_CLASS(CObDraftareedit))) {
      if (CObDrafta* generated = static_cast<CObDraftareedit*>(child)->GetGenerated())
        out.AddTail(AsPiece(generated->Clone()));
    } else {
      // Any other kind is carried over as an unchanged clone in a group of its own.
      out.AddTail(Wrap(child->Clone()));
    }
  }
  return &out;
}

void CDraftaDoc::SetSelectionColor(DWORD colour) {
  RefreshSelection();
  const int mode = GetMode();
  if (mode == kPoints || mode == kText || (mode == kObjects && GetCurrentLayer())) {
    CObList ordered;
    OldestFirst(*GetSelection(), ordered);
    m_pUndo->BeginStep(kLabelColour);
    std::vector<CObDrafta*> done;
    for (POSITION pos = ordered.GetHeadPosition(); pos;) {
      auto* item = static_cast<CObDrafta*>(ordered.GetNext(pos));
      // Objects mode: the selected group in the current layer; point and text modes: the
      // group of the layer that holds the edited curve or text.
      CObDrafta* top = mode == kObjects ? item : TopLevelGroup(item);
      // Outside objects mode the parent of the top group is used, since that is the container in
      // which the replacement must take place.
      CObDrafta* layer = mode == kObjects ? GetCurrentLayer() : (top ? top->GetParent() : nullptr);
      // Several selected items can lead to the same top group. With three contours of one group
      // selected in points mode, the first records the replacement and the other two are skipped;
      // otherwise the same group would be replaced three times in one step.
      if (!top || !layer || std::find(done.begin(), done.end(), top) != done.end()) continue;
      done.push_back(top);
      CObDrafta* copy = top->Clone();
      // Only the copy is coloured, so the original keeps its colour for undo.
      copy->SetColor(colour);
      copy->RefreshBox();
      m_pUndo->AddReplace(layer, top, copy);
    }
    m_pUndo->EndStep(0);
  }
  RefreshSelection();
  ShowSelectionInfo();
}

void CDraftaDoc::Envelope() {
  // The head of the selection is the object selected last, and it serves as the frame: a group
  // with exactly one child, a curve of four contours. Anything else ends the command without a
  // change.
  CSelectionList& selection = *GetSelection();
  CObject* head = selection.IsEmpty() ? nullptr : selection.GetHead();
  auto* frameGroup = head && head->IsKindOf(RUNTIME_CLASS(CObDrafta)) ? static_cast<CObDrafta*>(head) : nullptr;
  CCourbe* frame = frameGroup && frameGroup->GetChildCount() == 1 ? dynamic_cast<CCourbe*>(frameGroup->GetChild(0))
                                                                 : nullptr;
  CCalque* layer = GetCurrentLayer();
  if (!frame || frame->GetChildCount() != 4 || !layer) return;
  // The four sides s0 to s3 (bottom, top, left, right), each the first contour of a curve of
  // its own as the group's mapping reads them.
  CCourbe sides[4];
  for (int k = 0; k < 4; ++k) {
    CContour* side = frame->GetContour(k);
    // Leaves before the undo step is opened, so no step is left unfinished.
    if (!side) return;
    sides[k].AddContourCopy(side);
  }
  {
    WaitCursor wait;
    m_pUndo->BeginStep(kLabelEnvelope);
    // The frame is taken out of the selection first, so that neither the box nor the ordered list
    // includes it: the box must span only the objects to be deformed, and the frame itself must
    // not be replaced.
    ToggleSelect(frameGroup);
    CCube3D box;
    selection.GetBox(box);
    CObList ordered;
    OldestFirst(selection, ordered);
    for (POSITION pos = ordered.GetHeadPosition(); pos;) {
      auto* object = static_cast<CObDrafta*>(ordered.GetNext(pos));
      CObDrafta* copy = object->Clone();
      if (CZone* group = AsGroup(copy)) group->MapToEnvelope(box, &sides[0], &sides[1], &sides[2], &sides[3]);
      copy->RefreshBox();
      m_pUndo->AddReplace(layer, object, copy);
    }
  }
  RefreshSelection();
  m_pUndo->EndStep(0);
  RefreshSelection();
  // Toggles the frame a second time, which puts it back into the selection.
  ToggleSelect(frameGroup);
}

void CDraftaDoc::ConvertCurvesToShapes() {
  if (SelectionHasImage()) return;
  RefreshSelection();
  CCurveConversionDlg dlg;
  // The remembered choice comes from the settings file: one the dialog does not offer opens on
  // the circle.
  const int remembered = g_ParameterBlock.GetInt(shapecommands::kCurveConversionOffset);
  dlg.m_shape = remembered >= CCurveConversionDlg::kCircle && remembered <= CCurveConversionDlg::kRectangle
                    ? remembered
                    : CCurveConversionDlg::kCircle;
  if (dlg.DoModal() != IDOK) return;
  // Checked again after the dialog, so that only a choice from the offered range is stored and
  // passed on.
  if (dlg.m_shape < CCurveConversionDlg::kCircle || dlg.m_shape > CCurveConversionDlg::kRectangle) return;
  g_ParameterBlock.SetInt(shapecommands::kCurveConversionOffset, dlg.m_shape);
  ConvertSelectionToShapes(dlg.m_shape);
}

void CDraftaDoc::ConvertSelectionToShapes(int shape) {
  CCalque* layer = GetCurrentLayer();
  // The range check must come before the label lookup, because shape is used directly as an index
  // into the three labels. Shape 1, for example, takes label 544 and then calls CurvesToEllipses.
  if (shape < 0 || shape > 2 || !layer) return;
  m_pUndo->BeginStep(kLabelShapes[shape]);
  CObList ordered;
  OldestFirst(*GetSelection(), ordered);
  for (POSITION pos = ordered.GetHeadPosition(); pos;) {
    auto* object = static_cast<CObDrafta*>(ordered.GetNext(pos));
    CObDrafta* copy = object->Clone();
    if (CZone* group = AsGroup(copy)) {
      if (shape == 0)
        group->CurvesToCircles();
      else if (shape == 1)
        group->CurvesToEllipses();
      else
        group->CurvesToRectangles();
    }
    copy->RefreshBox();
    m_pUndo->AddReplace(layer, object, copy);
  }
  m_pUndo->EndStep(0);
  RefreshSelection();
  ShowSelectionInfo();
}
