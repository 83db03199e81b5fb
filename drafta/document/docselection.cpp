// Selection, edited objects, text cursor and the descriptions of the selection.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "cam/camwindows.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "document/doceditutil.h"
#include "document/dochints.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "document/textstyles.h"
#include "objects/foreignobjects.h"
#include "objects/image.h"
#include "objects/marker.h"
#include "objects/pcroutil.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "shell/undostack.h"
#include "shell/unitvalues.h"
#include "text/namedstyles.h"
#include "text/paragraphe.h"
#include "text/textbar.h"
#include "text/txtattrstyle.h"

IMPLEMENT_DYNAMIC(CCharHint, CObject)

CTxtAttrStyle CursorStyle;
CTxtAttrStyle SelectionStyle;
CTxtAttrStyle BarStyle;

void LoadTextBarStyles() {
  for (CTxtAttrStyle* style : {&CursorStyle, &SelectionStyle, &BarStyle}) {
    TextStyleLoad("Default", style);
    style->para.flags.lineSpacingMode = 1;
  }
}

namespace {

// A length in the current unit with the unit's name, at most 79 characters.
CString FormatLength(double metres) {
  CLengthValue value(metres);
  return value.Format().Left(79);
}

// The kind text of a group that holds exactly one child: the last matching test wins, as a tool
// path is also a curve.
CString DescribeSingleChild(CObDrafta* child) {
  CString text = "Unknown";
  if (child->IsKindOf(RUNTIME_CLASS(CCourbe))) text = DocString(211, "1 Curve object");
  if (IsParagraph(child)) text = DocString(212, "1 Text object");
  if (IsForeignKind(child, ForeignKind::kSurface)) text = DocString(213, "1 Surface");
  if (IsForeignKind(child, ForeignKind::kRelief)) text = DocString(214, "1 Digitized surface");
  if (child->IsKindOf(RUNTIME_CLASS(CImage))) text = DocString(218, "1 Bitmap");
  if (IsForeignKind(child, ForeignKind::kDial)) text = DocString(219, "1 Dial object");
  if (IsForeignKind(child, ForeignKind::kTable)) text = DocString(220, "1 Text in Colum");
  if (IsForeignKind(child, ForeignKind::kMatrix)) text = DocString(221, "1 Matrix object");
  if (child->IsKindOf(RUNTIME_CLASS(CPcrOutil))) text = DocString(216, "1 Toolpath");
  if (child->IsKindOf(RUNTIME_CLASS(CMarker))) {
    text.Format(DocString(215, "1 Marker object (%d)"), static_cast<CMarker*>(child)->GetLook());
  }
  if (IsForeignKind(child, ForeignKind::kSolid)) text = DocString(651, "Surface");
  return text;
}

}  // namespace

void ToggleEntry(CObList& list, CObject* object) {
  if (POSITION found = list.Find(object)) {
    list.RemoveAt(found);
  } else {
    list.AddHead(object);
  }
}

namespace {

// ToggleEntry for every non-null object of `objects` in list order, calling each(object) after
// its toggle. The places of the list's entries are indexed once, so that toggling many objects
// into a long list stays linear; an entry found is the one nearest the head, as with Find.
template <class Each>
void ToggleEntries(CObList& list, CObList& objects, Each each) {
  std::unordered_map<CObject*, std::vector<POSITION>> places;  // the place nearest the head last
  places.reserve(static_cast<size_t>(list.GetCount()));
  for (POSITION pos = list.GetTailPosition(); pos;) {
    const POSITION at = pos;
    places[list.GetPrev(pos)].push_back(at);
  }
  for (POSITION pos = objects.GetHeadPosition(); pos;) {
    CObject* object = objects.GetNext(pos);
    if (!object) continue;
    std::vector<POSITION>& at = places[object];
    if (!at.empty()) {
      list.RemoveAt(at.back());
      at.pop_back();
    } else {
      at.push_back(list.AddHead(object));
    }
    each(object);
  }
}

}  // namespace

// ---- Notifications

void CDraftaDoc::RedrawAllMarks() { UpdateAllViews(nullptr, kHintSelectionMarks, kAllMarks); }

void CDraftaDoc::RedrawMarks(CObject* object) { UpdateAllViews(nullptr, kHintSelectionMarks, object); }

void CDraftaDoc::SendChangeNotice(int kind, CObDrafta* object) {
  CUndoAction notice(kind, nullptr, object, object, object, 0, 0);
  UpdateAllViews(nullptr, kHintChangeNotice, &notice);
}

// ---- Selection of objects

void CDraftaDoc::Select(CObDrafta* object) {
  CObList one;
  if (object) one.AddTail(object);
  SelectList(one);
}

void CDraftaDoc::SelectList(CObList& objects) {
  RefreshSelection();
  CSelectionList& selection = *GetSelection();
  // A paragraph left empty by text editing is dropped (the discard is an undo step, which also
  // takes it out of the selection, so the paragraphs are gathered first).
  CObList paragraphs;
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CObject* entry = selection.GetNext(pos);
    if (IsParagraph(entry)) paragraphs.AddTail(entry);
  }
  for (POSITION pos = paragraphs.GetHeadPosition(); pos;) DiscardEmptyText(static_cast<CParagraphe*>(paragraphs.GetNext(pos)));

  selection.RemoveAll();
  for (POSITION pos = objects.GetHeadPosition(); pos;) {
    if (CObject* object = objects.GetNext(pos)) selection.AddHead(object);
  }
  selection.UpdateBox();
  RefreshSelection();
  ShowSelectionInfo();
}

void CDraftaDoc::ToggleSelect(CObDrafta* object) {
  if (object) {
    // The box is recomputed before the object's marks are toggled: the view draws them with the
    // selection as it now is.
    CSelectionList& selection = *GetSelection();
    RedrawAllMarks();
    ToggleEntry(selection, object);
    selection.UpdateBox();
    RedrawMarks(object);
    RedrawAllMarks();
  }
  ShowSelectionInfo();
}

void CDraftaDoc::ToggleSelectList(CObList& objects) {
  CSelectionList& selection = *GetSelection();
  RedrawAllMarks();
  ToggleEntries(selection, objects, [this](CObject* object) { RedrawMarks(object); });
  selection.UpdateBox();
  RedrawAllMarks();
  ShowSelectionInfo();
}

// ---- Selected points

void CDraftaDoc::SelectPoint(CObject* point) {
  CObList one;
  if (point) one.AddTail(point);
  SelectPoints(one);
}

void CDraftaDoc::SelectPoints(CObList& points) {
  RefreshSelection();
  m_selPoints.RemoveAll();
  for (POSITION pos = points.GetHeadPosition(); pos;) {
    if (CObject* point = points.GetNext(pos)) m_selPoints.AddHead(point);
  }
  RefreshSelection();
  ShowSelectionInfo();
}

void CDraftaDoc::TogglePoint(CObject* point) {
  CObList one;
  if (point) one.AddTail(point);
  TogglePointList(one);
}

void CDraftaDoc::TogglePointList(CObList& points) {
  ToggleEntries(m_selPoints, points, [this](CObject* point) { RedrawMarks(point); });
  ShowSelectionInfo();
}

// ---- Edited objects

CParagraphe* CDraftaDoc::GetEditedText() const {
  CSelectionList* selection = GetSelection();
  if (m_nMode != kModeText || selection->GetCount() != 1) return nullptr;
  CObject* entry = selection->GetHead();
  return IsParagraph(entry) ? static_cast<CParagraphe*>(entry) : nullptr;
}

void CDraftaDoc::SetEditedText(CParagraphe* paragraph) {
  if (m_nMode != kModeText) return;
  CParagraphe* edited = GetEditedText();
  if (paragraph == edited) return;
  CSelectionList& selection = *GetSelection();
  CVariable* variables = CVariable::GetCurrent();

  if (edited) {
    CObDrafta* group = TopLevelGroup(edited);
    selection.RemoveAll();
    // The discard may delete the paragraph and its group: neither is touched once it is gone (a
    // discarded text leaves the views through the discard itself).
    if (DiscardEmptyText(edited)) {
      SendChangeNotice(CUndoAction::kRemove, edited);
      if (variables) variables->ApplyRow(edited, variables->GetCurrentRow());
      if (group) SendChangeNotice(CUndoAction::kReplace, group);
    }
  }

  selection.RemoveAll();
  if (paragraph) {
    // The text is edited with the names of the variables, not a row's values.
    if (variables) variables->ApplyRow(paragraph, 0);
    selection.AddHead(paragraph);
  }
  selection.UpdateBox();
  if (paragraph) SendChangeNotice(CUndoAction::kReplace, paragraph);
}

CObDrafta* CDraftaDoc::GetEditedCurve() const {
  CSelectionList* selection = GetSelection();
  if (m_nMode != kModePoints || selection->GetCount() != 1) return nullptr;
  // A group selected again on entering point mode (it held no single curve) is edited by no one:
  // it is never handed out as a curve.
  CObDrafta* entry = selection->GetObjectAt(selection->GetHeadPosition());
  return entry && !entry->IsKindOf(RUNTIME_CLASS(CZone)) ? entry : nullptr;
}

void CDraftaDoc::SetEditedCurve(CObDrafta* curve) {
  if (m_nMode != kModePoints) return;
  CSelectionList& selection = *GetSelection();

  if (CObDrafta* edited = GetEditedCurve()) {
    CObDrafta* group = TopLevelGroup(edited);
    selection.RemoveAll();
    // A character or the base curve of a text: the text is laid out again around it.
    CObDrafta* parent = edited->GetParent();
    if (IsParagraph(parent)) {
      static_cast<CParagraphe*>(parent)->Recompute();
      parent->RefreshBox();
    }
    SendChangeNotice(CUndoAction::kRemove, edited);
    if (group) SendChangeNotice(CUndoAction::kReplace, group);
  }

  selection.RemoveAll();
  if (curve) {
    selection.AddHead(curve);
    m_selPoints.RemoveAll();
  }
  selection.UpdateBox();
  if (curve) SendChangeNotice(CUndoAction::kReplace, curve);
}

void CDraftaDoc::SetEditedRelief(CVbitmap* relief) {
  if (relief) m_pEditedRelief = relief;
}

CVbitmap* CDraftaDoc::GetEditedRelief() const { return m_nMode == kModeRelief ? m_pEditedRelief : nullptr; }

// ---- Text cursor

void CDraftaDoc::MoveTextCursor(int start, int end) {
  CParagraphe* text = GetEditedText();
  if (!text) return;
  const int last = std::max(text->GetLength() - 1, 0);
  start = std::clamp(start, 0, last);
  end = std::clamp(end, 0, last);

  if (start == m_nTextStart) {
    if (end == m_nTextEnd) return;
    // Only the end moves: each character that enters or leaves the selection is toggled.
    RedrawAllMarks();
    if (end > m_nTextEnd) {
      for (int i = m_nTextEnd; i < end; ++i) {
        CCharHint hint(i);
        RedrawMarks(&hint);
      }
    } else {
      for (int i = m_nTextEnd - 1; i >= end; --i) {
        CCharHint hint(i);
        RedrawMarks(&hint);
      }
    }
    m_nTextEnd = end;
    UpdateTextBars();
    RedrawAllMarks();
  } else {
    RefreshSelection();
    m_nTextStart = start;
    m_nTextEnd = end;
    UpdateTextBars();
    RefreshSelection();
  }
}

int CDraftaDoc::GetCaretCharIndex(int caret, CParagraphe* paragraph, int* before) {
  return StyleAtCursor(caret, paragraph, nullptr, before);
}

int StyleAtCursor(int cursor, CParagraphe* paragraph, CTxtAttrStyle* style, int* fellBack) {
  int index = cursor > 0 ? cursor - 1 : 0;
  int fell = cursor > 0 ? 0 : 1;
  if (paragraph) {
    // The character's own style is read from the range index..index + 1 (the end excluded).
    const WORD code = paragraph->GetChar(index);
    if (code == 32 || code == 9 || code == 13) {
      fell = 1;
      if (cursor > 0) ++index;
    }
    if (style) paragraph->GetStyle(*style, index, index + 1);
  }
  if (fellBack) *fellBack = fell;
  return index;
}

// ---- Refresh and descriptions

void CDraftaDoc::RefreshSelection() {
  if (m_nMode == kModeText) {
    if (CParagraphe* text = GetEditedText()) {
      const int length = text->GetLength();
      if (m_nTextEnd >= length || m_nTextStart >= length) {
        m_nTextStart = m_nTextEnd = std::max(length - 1, 0);
        UpdateTextBars();
      }
    }
  } else if (m_nMode == kModePoints) {
    CObDrafta* curve = GetEditedCurve();
    for (POSITION pos = m_selPoints.GetHeadPosition(); pos;) {
      const POSITION at = pos;
      CObject* entry = m_selPoints.GetNext(pos);
      bool drop = !curve;
      if (!drop && entry && entry->IsKindOf(RUNTIME_CLASS(CPtCtr4D))) {
        CContour* contour = static_cast<CPtCtr4D*>(entry)->GetContour();
        CObDrafta* owner = contour ? contour->GetParent() : nullptr;
        drop = owner && owner != curve;
      }
      if (drop) m_selPoints.RemoveAt(at);
    }
  }
  RedrawMarks(nullptr);
}

void CDraftaDoc::ShowSelectionInfo() {
  CSelectionList& selection = *GetSelection();
  if (m_nMode == kModeObjects) {
    if (CSupport* material = m_pTravail ? m_pTravail->GetSupport() : nullptr) SetCurrentUnit(material->GetUnit());
    const int count = selection.GetCount();
    CString text;
    CString transform;
    if (count == 0) {
      text = DocString(208, "Empty selection.");
    } else if (count == 1) {
      CObDrafta* group = selection.GetObjectAt(selection.GetHeadPosition());
      text = group->GetChildCount() == 1 ? DescribeSingleChild(group->GetChild(0))
                                         : CString(DocString(210, "1 Composite object"));
      double x = 0, y = 0, z = 0, angle = 0, scale = 0;
      if (group->IsKindOf(RUNTIME_CLASS(CZone)) && static_cast<CZone*>(group)->GetTransform(x, y, z, angle, scale)) {
        CLengthValue tx(x), ty(y), tz(z);
        transform.Format(DocString(239, "[ Tx %s  Ty %s  Tz %s  R. %f \xC2\xB0  S %f ]"), tx.FormatNumber(),
                         ty.FormatNumber(), tz.Format(), angle * 180.0 / M_PI, scale);
      }
    } else {
      text.Format(DocString(209, "Multiple selection of %d zones"), count);
    }
    const CCube3D& box = selection.GetBoxRef();
    const CVect3D& low = box.GetMin();
    const CVect3D& high = box.GetMax();
    // A box that was never set (what is selected draws nothing) is no size.
    if (count > 0 && high.x >= low.x && high.y >= low.y && high.z >= low.z) {
      CString size;
      size.Format(DocString(223, " (W %s, H %s, D %s)"), FormatLength(high.x - low.x), FormatLength(high.y - low.y),
                  FormatLength(high.z - low.z));
      text += size;
    }
    text += transform;
    SetPromptString(text);

    // The colour windows show the colours of the selection.
    CColorPalette* palette = GetColorPalette();
    CMainFrame* frame = GetMainFrame();
    CCamColorWnd* camColours = frame ? frame->GetCamColorWindow() : nullptr;
    if (palette || camColours) {
      CPtrList colours;
      for (POSITION pos = selection.GetHeadPosition(); pos; selection.GetNext(pos)) {
        selection.GetObjectAt(pos)->CollectColors(colours);
      }
      if (palette) palette->ShowColours(colours);
      if (camColours) camColours->ShowColours(colours);
    }
  } else if (m_nMode == kModePoints) {
    CString text;
    if (selection.IsEmpty() || m_selPoints.IsEmpty()) {
      text = DocString(208, "Empty selection.");
    } else {
      text.Format(DocString(217, "Selection of %d points"), m_selPoints.GetCount());
    }
    SetPromptString(text);
  }
  // The toolpath creation window marks the types that the selection allows (a hidden one is
  // refreshed when it is shown again).
  if (IsCreateWindowVisible()) RefreshToolPathSelection();
}

// ---- Text styles

void CDraftaDoc::GetCharAttributes(CTxtAttrStyle& style, bool toBars) {
  CParagraphe* text = GetEditedText();
  if (text) StyleAtCursor(m_nTextEnd, text, &CursorStyle, nullptr);
  CursorStyle.Apply(style);
  CursorStyle.chr.code = 0;
  if (text) {
    BarStyle = CursorStyle;
    BarStyle.para.flags.baseLinePos = 3;  // undefined: the bars show no base-line position
    // A turned text shows no slant, spacing or turn of its own characters.
    if (text->GetAngle() != 0.0) {
      BarStyle.chr.italic = kTxtUndefined;
      BarStyle.chr.rightSpacing = kTxtUndefined;
      BarStyle.chr.spacing = kTxtUndefined;
      BarStyle.chr.rotation = kTxtUndefined;
    }
  }
  if (toBars) {
    style.block = SelectionStyle.block;
    CMainFrame* frame = GetMainFrame();
    if (CTextBar* bar = frame ? frame->GetTextBar() : nullptr) bar->RefreshAll(style);
  }
}

void CDraftaDoc::UpdateTextBars() {
  ActiveTextDocument = this;
  if (CParagraphe* text = GetEditedText()) {
    CTxtAttrStyle undefined;
    undefined.SetUndefined();
    GetCharAttributes(undefined, 0);
    if (m_nTextStart != m_nTextEnd) {
      text->GetStyle(SelectionStyle, m_nTextStart, m_nTextEnd);
    } else {
      StyleAtCursor(m_nTextEnd, text, &SelectionStyle, nullptr);
    }
  }
  CMainFrame* frame = GetMainFrame();
  if (CTextBar* bar = frame ? frame->GetTextBar() : nullptr) bar->RefreshFromCurrentStyle();
}
