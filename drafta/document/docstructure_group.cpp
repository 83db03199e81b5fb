// Group, ungroup, combine and uncombine, and moving a contour into the edited curve.
#include <memory>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/doceditutil.h"
#include "document/docservices.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/obbrep.h"
#include "objects/zone.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "text/paragraphe.h"
#include "ui/dc.h"

using namespace docstructure;

namespace {

// The combine label serves two commands: CombineSelection and CombineContourIntoCurve.
constexpr UINT kLabelGroup = 16041;
constexpr UINT kLabelUngroup = 16042;
constexpr UINT kLabelCombine = 16043;
constexpr UINT kLabelUncombine = 16044;
constexpr UINT kAsteriskBeep = 64;

// Looks at direct children only, in child order, and gives null when none is of the class. A null
// child is passed over, as dynamic_cast of null yields null.
template <class T>
T* FirstChildOfClass(CObDrafta* container) {
  for (int i = 0, n = container->GetChildCount(); i < n; ++i)
    if (T* child = dynamic_cast<T*>(container->GetChild(i))) return child;
  return nullptr;
}

CCourbe* AsCurve(CObDrafta* object) {
  return object && object->IsKindOf(RUNTIME_CLASS(CCourbe)) ? static_cast<CCourbe*>(object) : nullptr;
}

CObBrep* AsSolid(CObDrafta* object) {
  return object && object->IsKindOf(RUNTIME_CLASS(CObBrep)) ? static_cast<CObBrep*>(object) : nullptr;
}

// A new curve with the pen and brush of the model and no contour.
CCourbe* CurveWithAttributesOf(const CCourbe& model) {
  auto* curve = new CCourbe;
  int style = 0, width = 0, colour = 0;
  model.GetLineAttributes(&style, &width, &colour);
  // The pen has to be set before the fill is read, because the same three variables are reused for
  // both.
  curve->SetLineAttributes(style, width, colour);
  model.GetFillAttributes(&style, &width, &colour);
  curve->SetFillAttributes(style, width, colour);
  return curve;
}

}  // namespace

void CDraftaDoc::GroupSelection(CObList& objects) {
  CObList ordered;
  OldestFirst(objects, ordered);
  // Counts the drawing objects, not the raw entries of the list; fewer than two give a beep and no
  // undo step.
  if (ordered.GetCount() < 2) {
    MessageBeep(kAsteriskBeep);
    return;
  }
  CCalque* layer = GetCurrentLayer();
  if (!layer) return;
  RefreshSelection();
  m_pUndo->BeginStep(kLabelGroup);
  auto* group = new CZone;
  for (POSITION pos = ordered.GetHeadPosition(); pos;) {
    auto* object = static_cast<CObDrafta*>(ordered.GetNext(pos));
    // The group receives clones, while the originals go to the undo step as removed. No object
    // then belongs to both the new group and the step's removals.
    group->AddChild(object->Clone());
    m_pUndo->AddRemove(layer, object);
  }
  group->RefreshBox();
  m_pUndo->AddAppend(layer, group);
  m_pUndo->EndStep(0);
  Select(group);
}

void CDraftaDoc::UngroupSelection(CObList& objects) {
  CObList ordered;
  OldestFirst(objects, ordered);
  CCalque* layer = GetCurrentLayer();
  if (!layer) return;
  RefreshSelection();
  m_pUndo->BeginStep(kLabelUngroup);
  CObList pieces;
  for (POSITION pos = ordered.GetHeadPosition(); pos;) {
    auto* object = static_cast<CObDrafta*>(ordered.GetNext(pos));
    const int count = object->GetChildCount();
    // An object with fewer than two children has nothing to separate and stays in the layer as it
    // is. One with three children gives one removal and three additions.
    if (count < 2) continue;
    m_pUndo->AddRemove(layer, object);
    for (int i = 0; i < count; ++i) {
      CObDrafta* child = object->GetChild(i);
      if (!child) continue;
      // Only one level is dissolved: a nested group becomes a piece with its contents still
      // together, and any other child gets a group of its own.
      CObDrafta* piece = AsGroup(child) ? child->Clone() : Wrap(child->Clone());
      piece->RefreshBox();
      m_pUndo->AddAppend(layer, piece);
      pieces.AddTail(piece);
    }
  }
  m_pUndo->EndStep(0);
  RefreshSelection();
  SelectList(pieces);
}

void CDraftaDoc::CombineSelection() {
  CObList ordered;
  OldestFirst(*GetSelection(), ordered);
  CCalque* layer = GetCurrentLayer();
  // Tested before the new group is created, so an early return leaves no group without an owner.
  if (!layer || ordered.IsEmpty()) return;
  auto* group = new CZone;
  RefreshSelection();
  m_pUndo->BeginStep(kLabelCombine);
  for (POSITION pos = ordered.GetHeadPosition(); pos;) {
    auto* object = static_cast<CObDrafta*>(ordered.GetNext(pos));
    MergeIntoGroup(group, object);
    m_pUndo->AddRemove(layer, object);
  }
  group->RefreshBox();
  m_pUndo->AddAppend(layer, group);
  m_pUndo->EndStep(0);
  RefreshSelection();
  Select(group);
}

// Adds copies of the source's children to the target and leaves the source as it was. Calls for
// several sources build up one result: a group whose curve has one contour and another whose curve
// has two end as a single curve of three contours.
void CDraftaDoc::MergeIntoGroup(CZone* target, CObDrafta* source) {
  if (!target || !source) return;
  const int count = source->GetChildCount();
  for (int i = 0; i < count; ++i) {
    CObDrafta* child = source->GetChild(i);
    if (!child) continue;
    if (CCourbe* curve = AsCurve(child)) {
      // The combined curve keeps the pen and brush of the first curve met.
      CCourbe* into = FirstChildOfClass<CCourbe>(target);
      if (!into) {
        into = CurveWithAttributesOf(*curve);
        // The new curve joins the target at once, so the search for the next source curve finds it
        // and adds to it.
        target->AddChild(into);
      }
      for (int j = 0, n = curve->GetChildCount(); j < n; ++j)
        if (CContour* contour = curve->GetContour(j)) into->AddContourCopy(contour);
    } else if (CObBrep* solid = AsSolid(child)) {
      if (CObBrep* held = FirstChildOfClass<CObBrep>(target))
        held->MergeFrom({solid});
      else
        target->AddChild(new CObBrep(*solid));
    } else {
      // Everything else stays a separate child. A nested group is cloned whole, so the curves
      // inside it are not merged with the others.
      target->AddChild(child->Clone());
    }
  }
}

void CDraftaDoc::UncombineSelection() {
  // The service may be unset, so it is tested before it is called; unset counts as not being in
  // that mode.
  const bool dravenmark = DocServices().isSimplifiedMode && DocServices().isSimplifiedMode();
  if (dravenmark && GetVyqParagraph() != 0) {
    bool holdsText = false;
    CSelectionList& selection = *GetSelection();
    for (POSITION pos = selection.GetHeadPosition(); pos && !holdsText;) {
      CObject* entry = selection.GetNext(pos);
      auto* object = entry && entry->IsKindOf(RUNTIME_CLASS(CObDrafta)) ? static_cast<CObDrafta*>(entry) : nullptr;
      // Only the first child of each object decides, and the search stops at the first text found.
      holdsText = object && object->GetChildCount() > 0 && IsParagraph(object->GetChild(0));
    }
    // Leaving the automatic text mode uncombines the selection itself when the user accepts.
    if (holdsText && SetVyqParagraph(0) != 0) return;
  }
  CObList ordered;
  OldestFirst(*GetSelection(), ordered);
  CCalque* layer = GetCurrentLayer();
  if (!layer || ordered.IsEmpty()) return;
  RefreshSelection();
  m_pUndo->BeginStep(kLabelUncombine);
  CObList pieces;  // newest at the head
  for (POSITION pos = ordered.GetHeadPosition(); pos;) {
    auto* object = static_cast<CObDrafta*>(ordered.GetNext(pos));
    SplitObject(object, pieces);
    m_pUndo->AddRemove(layer, object);
  }
  // Read from tail to head, the pieces come out in the order they were made. If A splits into a1
  // and a2 and B into b1, the list holds b1, a2, a1 and the layer receives a1, a2, b1.
  for (POSITION pos = pieces.GetTailPosition(); pos;) m_pUndo->AddAppend(layer, static_cast<CObDrafta*>(pieces.GetPrev(pos)));
  m_pUndo->EndStep(0);
  RefreshSelection();
  SelectList(pieces);
}

// Puts each new piece at the head of the list, which the caller relies on when it reads the list
// backwards. The source is only read; the pieces are new objects owned by the caller.
void CDraftaDoc::SplitObject(CObDrafta* source, CObList& out) {
  if (!source) return;
  for (int i = 0, count = source->GetChildCount(); i < count; ++i) {
    CObDrafta* child = source->GetChild(i);
    if (!child) continue;
    if (CObBrep* solid = AsSolid(child)) {
      CObList faces;
      solid->SplitFaces(faces);
      for (POSITION pos = faces.GetHeadPosition(); pos;) out.AddHead(Wrap(static_cast<CObDrafta*>(faces.GetNext(pos))));
    } else if (CCourbe* curve = AsCurve(child)) {
      for (int j = 0, n = curve->GetChildCount(); j < n; ++j) {
        CContour* contour = curve->GetContour(j);
        if (!contour) continue;
        // Each contour gets a curve of its own with the pen and brush of the curve it came from.
        CCourbe* piece = CurveWithAttributesOf(*curve);
        piece->AddContourCopy(contour);
        out.AddHead(Wrap(piece));
      }
    } else if (IsParagraph(child)) {
      // The lines are taken from a copy: splitting brings the user's text back in place of the
      // values shown, which must not touch the text that stays in the drawing for undo.
      std::unique_ptr<CObDrafta> copy(child->Clone());
      std::unique_ptr<CObList> lines(static_cast<CParagraphe*>(copy.get())->Uncombine());
      for (POSITION pos = lines ? lines->GetHeadPosition() : nullptr; pos;) {
        auto* line = static_cast<CObDrafta*>(lines->GetNext(pos));
        line->RefreshBox();
        // The lines go in without Wrap. Destroying the plain list that carried them does not
        // delete them, so they live on in the output list.
        out.AddHead(line);
      }
    } else if (AsGroup(child)) {
      // A nested group comes out as one piece and is not split further.
      out.AddHead(child->Clone());
    } else {
      out.AddHead(Wrap(child->Clone()));
    }
  }
}

void CDraftaDoc::CombineContourIntoCurve(CContour* contour, CCourbe* curve) {
  // Without a given curve the contour goes into the curve being edited; the command does nothing
  // when that is not a curve either.
  CCourbe* target = curve ? curve : AsCurve(GetEditedCurve());
  if (!contour || !target) return;
  CObDrafta* S = target->GetParent();
  CObDrafta* K = contour->GetParent();
  CObDrafta* Z = K ? K->GetParent() : nullptr;
  // A contour of the target itself would only be doubled.
  if (!S || !Z || K == target) return;
  // The contour is copied into a clone of the target before the step records its removal, and the
  // clone then replaces the target, which stays unchanged for undo.
  auto* merged = static_cast<CCourbe*>(target->Clone());
  merged->AddContourCopy(contour);
  merged->RefreshBox();

  m_pUndo->BeginStep(kLabelCombine);
  m_pUndo->AddRemove(K, contour);
  // Set when Z is removed along with K, so that the updates after the step leave both alone.
  bool groupGone = false;
  if (K->GetChildCount() <= 1) {
    m_pUndo->AddRemove(Z, K);
    if (Z->GetChildCount() <= 1) {
      m_pUndo->AddRemove(Z->GetParent(), Z);
      groupGone = true;
    }
  }
  m_pUndo->AddReplace(S, target, merged);
  m_pUndo->EndStep(0);

  merged->SetFlags(1);
  if (!groupGone) {
    K->SetFlags(1);
    Z->RefreshBox();
  }
  S->RefreshBox();
  RefreshSelection();
  PlayCommandSound("SndCombiner");
}
