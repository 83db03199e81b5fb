// Editing modes, canvas tools and cursors of the document.
#include <cstdlib>

#include "curves/courbe.h"
#include "document/doceditutil.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/zone.h"
#include "shell/draftaapicurrent.h"
#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "shell/undostack.h"
#include "text/paragraphe.h"
#include "tools/canvastool.h"

namespace {

// The tool started when the left button is pressed on the view outside its drawing canvas; it
// has no meaning in the relief and CAM modes.
constexpr int kViewOriginTool = 1001;
constexpr int kTextTool = 4;

// The Dravenmark (simplified engraving) workspace is on.
int IsDravenmarkMode() {
  auto hook = DocServices().isSimplifiedMode;
  return hook && hook() ? 1 : 0;
}

}  // namespace

CObDrafta* TopLevelGroup(CObDrafta* object) {
  for (CObDrafta* ob = object; ob; ob = ob->GetParent()) {
    CObDrafta* parent = ob->GetParent();
    if (parent && parent->IsKindOf(RUNTIME_CLASS(CCalque))) return ob;
  }
  return nullptr;
}

// ---- Mode

int CDraftaDoc::GetDefaultTool() const {
  switch (m_nMode) {
    case kModePoints: return 3;
    case kModeText: return kTextTool;
    case kModeRelief: return 5;
    case kModeCam: return 7;
    default: return 2;
  }
}

BOOL CDraftaDoc::SaveModified() {
  if (m_nMode == kModeRelief && GetCurrentDocument() == this && !CloseReliefViewer(true)) return FALSE;
  return CDocument::SaveModified();
}

void CDraftaDoc::SetMode(DocMode mode) {
  const int old = m_nMode;
  if (mode != old) {
    RefreshSelection();

    // What the new mode is to select or edit, noted while the old mode is left.
    CObDrafta* groupToSelect = nullptr;
    CObDrafta* curveToEdit = nullptr;
    CParagraphe* textToEdit = nullptr;
    CSelectionList& selection = *GetSelection();
    // The curve to edit in point mode, or else the single selected group, selected again.
    auto takeCurveOrGroup = [&] {
      curveToEdit = GetSelectedCurve();
      if (!curveToEdit && selection.GetCount() == 1) groupToSelect = selection.GetObjectAt(selection.GetHeadPosition());
    };

    switch (old) {
      case kModeObjects:
        if (mode == kModePoints) {
          takeCurveOrGroup();
        } else if (mode == kModeText) {
          textToEdit = GetSelectedParagraph();
        }
        break;
      case kModeText: {
        CParagraphe* text = GetEditedText();
        if (mode == kModeObjects && text && text->GetLength() > 1) groupToSelect = TopLevelGroup(text);
        SetEditedText(nullptr);
        break;
      }
      case kModePoints: {
        if (m_bReturnToRelief) {
          m_bReturnToRelief = 0;
          CMainFrame* frame = GetMainFrame();
          if (frame && frame->IsPointBarVisible()) frame->TogglePointBar();
        }
        if (mode == kModeObjects) {
          if (CObDrafta* curve = GetEditedCurve()) groupToSelect = TopLevelGroup(curve);
        }
        SetEditedCurve(nullptr);
        break;
      }
      case kModeRelief:
        // Still the relief's mode: what the viewer hands back goes to the relief in edition.
        CloseReliefViewer(true);
        if (mode == kModePoints) {
          m_bReturnToRelief = 1;
          m_pReturnRelief = m_pEditedRelief;
          takeCurveOrGroup();
        } else if (CMainFrame* frame = GetMainFrame()) {
          frame->ShowPointReadBar(FALSE);
        }
        break;
      default:
        break;
    }

    // Entering the CAM module keeps the selection; every other change starts with none.
    if (mode != kModeCam) {
      selection.RemoveAll();
      selection.UpdateBox();
    }
    m_nMode = mode;
    RefreshSelection();

    if (groupToSelect) {
      ToggleSelect(groupToSelect);
      if (mode == kModePoints) RefreshSelection();
    }
    if (curveToEdit) {
      SetEditedCurve(curveToEdit);
      SelectPoint(nullptr);
    }
    if (textToEdit) {
      SetEditedText(textToEdit);
      SetTextSelection(0, 0);
      UpdateTextBars();
      RefreshSelection();
    }
  }

  // The palette sets follow the mode (the main frame does nothing for equal modes). The first
  // mode of a document is switched from the mode of the document before it.
  if (!IsDravenmarkMode() && IsAppStarted()) {
    if (CMainFrame* frame = GetMainFrame()) frame->SwitchWorkspace(old == kNoModeYet ? LastDocumentMode : old, mode);
  }
}

// The last paragraph of more than one character among the direct children of the groups of
// the current layer, or null.
static CParagraphe* LastLayerParagraph(CCalque* layer) {
  if (!layer) return nullptr;
  CParagraphe* last = nullptr;
  // Walked by position: a child looked up by its index costs a walk of the list before it.
  for (POSITION pos = layer->GetFirstChildPosition(); pos;) {
    CObDrafta* group = layer->GetNextChild(pos);
    if (!group || !group->IsKindOf(RUNTIME_CLASS(CZone))) continue;
    auto* zone = static_cast<CZone*>(group);
    for (POSITION at = zone->GetFirstChildPosition(); at;) {
      CObDrafta* child = zone->GetNextChild(at);
      if (IsParagraph(child) && static_cast<CParagraphe*>(child)->GetLength() > 1)
        last = static_cast<CParagraphe*>(child);
    }
  }
  return last;
}

void CDraftaDoc::EnterTextMode() {
  const int dravenmark = IsDravenmarkMode();
  const int autoText = GetVyqParagraph();
  if (m_nMode == kModeText && dravenmark && !autoText) return;

  CParagraphe* text = nullptr;
  bool lookInLayer = true;
  if (HasSelection()) {
    text = GetSelectedParagraph();
    if (text && text->GetLength() > 1) {
      lookInLayer = false;  // its group stays selected
    } else {
      text = nullptr;
      lookInLayer = autoText && dravenmark;
    }
  }
  if (lookInLayer) {
    text = LastLayerParagraph(GetCurrentLayer());
    if (text) Select(text->GetParent());
  }

  if (!text) {
    if (dravenmark && !autoText) {
      OnFreeText();
    } else {
      OnAutomaticText();
    }
    return;
  }

  const int last = text->GetLength() - 1;
  if (m_nMode != kModeText) SetMode(kModeText);
  // Already in text mode, the selection now holds the paragraph's group: the paragraph becomes
  // the edited one so that the cursor below is set in it.
  if (GetEditedText() != text) SetEditedText(text);
  RefreshSelection();
  if (last >= 0) SetTextSelection(0, last);
  UpdateTextBars();
  RefreshSelection();
  SetTool(kTextTool);
}

// ---- Tools

CDrawCanvas* CDraftaDoc::ToolCanvas() const {
  CView* view = GetActiveView();
  return view ? GetViewCanvas(view) : nullptr;
}

void CDraftaDoc::DeactivateTool() {
  if (CDrawCanvas* canvas = ToolCanvas()) {
    canvas->DispatchToolEvent(kToolEventDeactivate, 0);
    canvas->DropFeedback();
  }
}

void CDraftaDoc::ActivateTool() {
  if (CDrawCanvas* canvas = ToolCanvas()) canvas->DispatchToolEvent(kToolEventActivate, 0);
}

void CDraftaDoc::SetTool(int tool) {
  DeactivateTool();
  m_nTool = tool;
  m_nPreviousTool = 0;
  m_nToolStep = 0;
  ActivateTool();
}

void CDraftaDoc::SetTemporaryTool(int tool) {
  if (tool == kViewOriginTool && (m_nMode == kModeRelief || m_nMode == kModeCam)) return;
  EndTemporaryTool();
  DeactivateTool();
  m_nPreviousTool = m_nTool;
  m_nTool = tool;
  m_nToolStep = 0;
  ActivateTool();
}

void CDraftaDoc::EndTemporaryTool() {
  if (CDrawCanvas* canvas = ToolCanvas()) canvas->DropFeedback();
  m_nToolStep = 0;
  if (m_nPreviousTool) {
    DeactivateTool();
    m_nTool = m_nPreviousTool;
    m_nPreviousTool = 0;
    ActivateTool();
  }
}

void CDraftaDoc::ReplaceTool(int tool) {
  m_nTool = tool;
  m_nPreviousTool = 0;
  m_nToolStep = 0;
  ActivateTool();
  DeactivateTool();
}

void CDraftaDoc::SetToolData(void* block, bool freeOld) {
  if (freeOld && m_pToolData) std::free(m_pToolData);
  m_pToolData = block;
}

// ---- Cursors

void CDraftaDoc::SetCursor(int resourceId) { m_hCursor = LoadResourceCursor(resourceId); }

void CDraftaDoc::SetStandardCursor(const char* name) { m_hCursor = LoadSystemCursor(name); }

void CDraftaDoc::SetModeCursor() {
  switch (m_nMode) {
    case kModePoints: SetCursor(30985); break;
    case kModeText: SetCursor(120); break;
    case kModeRelief: SetCursor(222); break;
    case kModeCam: SetCursor(31037); break;
    default: SetCursor(30984); break;
  }
}
