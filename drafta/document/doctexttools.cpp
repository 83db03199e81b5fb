// The document's text operations that the text tools and the text bar hand their work to:
// typing and deleting in the edited text, and the texts the tools create (at a point, in a box,
// along a curve). A change never edits the text in place: a modified copy replaces it as one
// undo step, and the undo manager makes the copy the edited text.
#include <algorithm>
#include <cmath>

#include "commands/textlayout.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/doceditutil.h"
#include "document/docservices.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "document/docduplicate.h"
#include "document/textstyles.h"
#include "geomclasses/boite.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/mainframe.h"
#include "shell/undostack.h"
#include "shell/workspaceflags.h"
#include "text/namedstyles.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "ui/msgbox.h"

namespace {

enum : unsigned {
  kLabelCreateLineText = 16058,
  kLabelDeleteCharacter = 16062,
  kLabelInsertCharacters = 16064,
  kLabelCreateTextOnCurve = 16067,
  kMessageNotABaseLine = 191,
};

// Replaces the old text by the copy in the old text's container as one undo step.
void RecordReplacement(CUndoStack* undo, CParagraphe* old, CParagraphe* copy, unsigned label) {
  undo->BeginStep(label);
  undo->AddReplace(old->GetParent(), old, copy);
  undo->EndStep(0);
}

CZone* GroupOf(CParagraphe* text) {
  auto* group = new CZone;
  group->AddChild(text);
  group->SetFlags(1);
  group->RefreshBox();
  return group;
}

}  // namespace

using textlayout::kVerticalAngle;
using textlayout::NewTextStyle;
using textlayout::PrepareLineText;

CTxtAttrStyle textlayout::NewTextStyle() {
  CTxtAttrStyle stored, style;
  if (TextStyleLoad("Default", &stored)) style.Apply(stored);
  style.Apply(CursorStyle);
  style.chr.code = 0;
  return style;
}

void textlayout::PrepareLineText(CTxtAttrStyle& style, bool keepWidth) {
  style.para.flags.baseLinePos = 0;
  style.para.xPos = 0.0;
  style.para.yPos = 0.0;
  style.block.frameHeight = 0.0;
  style.block.frameWidth = 0.0;
  style.block.flags.verticalAlign = 0;
  if (!keepWidth) style.para.maxLength = 0.0;
}

double CDraftaDoc::DiagonalTextAngle = 0.0;

// ---- editing the edited text

CParagraphe* CDraftaDoc::CopyTextWithoutRange(CParagraphe* text, int start, int end) {
  auto* copy = new CParagraphe(*text);
  const int last = std::max(copy->GetLength() - 1, 0);
  int first = std::clamp(std::min(start, end), 0, last);
  int stop = std::clamp(std::max(start, end), 0, last);
  copy->Delete(first, stop);
  copy->Recompute();
  copy->UpdateBox();
  return copy;
}

CParagraphe* CDraftaDoc::CopyTextWithInsertion(CParagraphe* text, const char16_t* string, int& start, int& end) {
  const int last = std::max(text->GetLength() - 1, 0);
  int first = std::clamp(std::min(start, end), 0, last);
  int stop = std::clamp(std::max(start, end), 0, last);
  auto* copy = new CParagraphe(*text);
  if (first != stop) copy->Delete(first, stop);
  int index = first;
  CTxtAttrStyle style = CursorStyle;
  style.chr.code = 0;
  copy->InsertTextRtl(string, index, style);
  copy->Recompute();
  copy->UpdateBox();
  start = end = index;
  return copy;
}

void CDraftaDoc::InsertCharacters(const char16_t* text) {
  RefreshSelection();
  CParagraphe* edited = GetEditedText();
  if (!edited || !text || !*text || !edited->GetParent()) return;
  {
    docstructure::WaitCursor wait;
    int start = m_nTextStart, end = m_nTextEnd;
    CParagraphe* copy = CopyTextWithInsertion(edited, text, start, end);
    RecordReplacement(m_pUndo, edited, copy, kLabelInsertCharacters);
    m_nTextStart = start;
    m_nTextEnd = end;
  }
  UpdateTextBars();
  RefreshSelection();
}

void CDraftaDoc::DeleteCharacter() {
  RefreshSelection();
  CParagraphe* edited = GetEditedText();
  if (!edited || !edited->GetParent()) return;
  const int first = std::min(m_nTextStart, m_nTextEnd);
  // The end marker is never deleted: with no selected character there is nothing to do there.
  if (m_nTextStart == m_nTextEnd && first >= edited->GetLength() - 1) return;
  {
    docstructure::WaitCursor wait;
    CParagraphe* copy = CopyTextWithoutRange(edited, m_nTextStart, m_nTextEnd);
    RecordReplacement(m_pUndo, edited, copy, kLabelDeleteCharacter);
    m_nTextStart = m_nTextEnd = first;
  }
  UpdateTextBars();
  RefreshSelection();
}

// ---- texts left empty

CParagraphe* CDraftaDoc::DiscardEmptyText(CParagraphe* text) {
  if (!text || text->GetLength() > 1) return text;
  // Only a text of a group goes: an empty cell of a table stays a cell.
  CObDrafta* group = text->GetParent();
  if (!group || !group->IsKindOf(RUNTIME_CLASS(CZone))) return text;
  CObDrafta* from = nullptr;
  CObDrafta* target = nullptr;
  CObDrafta* container = nullptr;
  int index = -1;
  if (group->GetChildCount() > 1) {
    if (group->FindChild(text, &container, &index) && container == group && index >= 0) from = group, target = text;
  } else if (CObDrafta* parent = group->GetParent()) {
    if (parent->FindChild(group, &container, &index) && container == parent && index >= 0) from = parent, target = group;
  }
  if (!target) return text;
  // The views drop the text's records first: while it was edited it was drawn again on its own,
  // away from its group's records, and the removal of the group alone would leave them behind
  // (the step below may delete the text at once).
  SendChangeNotice(CUndoAction::kRemove, text);
  // Mode 2: a text removed right after the step that created it takes that step away with it.
  m_pUndo->BeginStep(kLabelCreateLineText);
  m_pUndo->AddRemove(from, target);
  m_pUndo->EndStep(2);
  return nullptr;
}

// ---- texts made by the tools

CParagraphe* CDraftaDoc::CreateTextAt(const CVect3D& point, int kind) {
  CCalque* layer = GetCurrentLayer();
  if (!layer) return nullptr;
  CTxtAttrStyle style = NewTextStyle();
  const bool vertical = kind == 2, diagonal = kind == 3;
  PrepareLineText(style, !vertical && !diagonal);
  if (vertical) {
    style.chr.rightSpacing = 1.25;
    style.chr.spacing = 0.0;
    style.chr.rotation = kVerticalAngle;
  } else if (diagonal) {
    if (DuplicationMemory().circularRotate) style.chr.italic = DiagonalTextAngle;
  } else if (g_nMaterialLimit && style.para.maxLength != 0.0 && style.para.maxLength != kTxtUndefined) {
    // The line may not run out of the material's working box.
    CCube3D box;
    m_pTravail->GetSupport()->GetWorkBox(box);
    const double right = box.GetMax().x - point.x, left = point.x - box.GetMin().x;
    switch (style.para.flags.alignment) {
      case 1: style.para.maxLength = left; break;
      case 2: style.para.maxLength = 2.0 * std::min(right, left); break;
      default: style.para.maxLength = right; break;
    }
  }

  docstructure::WaitCursor wait;
  auto* text = new CParagraphe;
  CZone* group = nullptr;
  {
    text->SetLayoutMode(2);
    text->SetPoint(point);
    text->SetStyle(style, 0, 1);
    group = GroupOf(text);
    text->Recompute();
    if (vertical) text->Rotate(-kVerticalAngle, point);
    else if (diagonal) text->Rotate(DiagonalTextAngle, point);
    group->SetFlags(1);
    group->RefreshBox();
  }
  m_pUndo->BeginStep(kLabelCreateLineText);
  m_pUndo->AddAppend(layer, group);
  m_pUndo->EndStep(0);
  return text;
}

void CDraftaDoc::CreateTextInBox(const CCube3D& box) {
  CCalque* layer = GetCurrentLayer();
  auto* held = static_cast<CObject*>(GetToolData());
  CParagraphe* source = held && held->IsKindOf(RUNTIME_CLASS(CParagraphe)) ? static_cast<CParagraphe*>(held) : nullptr;
  if (source && !source->GetParent()) source = nullptr;
  if (!source && !layer) return;

  CParagraphe* text = nullptr;
  CZone* group = nullptr;
  {
    docstructure::WaitCursor wait;
    text = source ? new CParagraphe(*source) : new CParagraphe;
    const RectTextOwnerData zero;
    unsigned char owner[RectTextOwnerData::kSize];
    zero.ToBytes(owner);
    text->SetOwnerKind(RectTextOwnerData::kOwnerKind);
    text->SetOwnerData(RectTextOwnerData::kSize, owner);
    text->SetLayoutMode(2);
    text->SetPoint(CVect3D(box.GetMin().x, box.GetMin().y, 0.0));
    text->SetBaseCurve(nullptr);

    CTxtAttrStyle style;
    const int length = text->GetLength();
    if (source) text->GetStyle(style, 0, length);
    else style = NewTextStyle();
    style.para.flags.baseLinePos = 0;
    const double w = std::fabs(box.GetMax().x - box.GetMin().x), h = std::fabs(box.GetMax().y - box.GetMin().y);
    style.para.maxLength = w;
    style.para.xPos = style.para.flags.alignment == 1 ? w : style.para.flags.alignment == 2 ? w / 2 : 0.0;
    style.para.yPos = h / 2;
    style.block.flags.verticalAlign = 2;
    style.block.frameHeight = h;
    style.block.frameWidth = w;
    text->SetStyle(style, 0, source ? length : 1);
    if (!source) group = GroupOf(text);
    text->Recompute();
    if (group) group->RefreshBox();
  }

  Select(nullptr);
  m_pUndo->BeginStep(kLabelCreateLineText);
  if (source) m_pUndo->AddReplace(source->GetParent(), source, text);
  else m_pUndo->AddAppend(layer, group);
  m_pUndo->EndStep(0);

  // Text mode on the new text, with the text tool.
  SetMode(kModeText);
  SetToolValue(0.0);
  SetTool(4);
  SetEditedText(text);
  SetTextSelection(0, 0);
  UpdateTextBars();
  RefreshSelection();
}

CParagraphe* CDraftaDoc::CreateTextOnCurve(CObDrafta* object) {
  CObDrafta* child = object && object->GetChildCount() == 1 ? object->GetChild(0) : nullptr;
  CObDrafta* container = object ? object->GetParent() : nullptr;
  if (!child || !child->IsKindOf(RUNTIME_CLASS(CCourbe)) || !container) {
    AfxMessageBox(DocString(kMessageNotABaseLine, "Could not use this object as base line."), MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
  }
  CTxtAttrStyle stored, style;
  if (TextStyleLoad("Default", &stored)) style.Apply(stored);
  style.chr.code = 0;
  style.para.flags.baseLinePos = 0;
  style.para.xPos = 0.0;
  style.para.yPos = 0.0;
  style.block.frameHeight = 0.0;
  style.block.frameWidth = 0.0;

  CParagraphe* text = nullptr;
  CZone* group = nullptr;
  {
    docstructure::WaitCursor wait;
    auto* base = static_cast<CCourbe*>(child->Clone());
    text = new CParagraphe;
    text->SetBaseCurve(base);
    text->SetLayoutMode(1);
    CVect3D start;
    if (CContour* first = base->GetContour(0)) first->GetStartPoint3D(start);
    text->SetPoint(start);
    text->SetStyle(style, 0, 1);
    group = GroupOf(text);
    text->Recompute();
    group->RefreshBox();
  }
  m_pUndo->BeginStep(kLabelCreateTextOnCurve);
  m_pUndo->AddRemove(container, object);
  m_pUndo->AddAppend(container, group);
  m_pUndo->EndStep(0);
  return text;
}

// ---- the text bar while the text tool runs

void CDraftaDoc::EnterTextTool() {
  CMainFrame* frame = GetMainFrame();
  if (frame && !frame->IsTextBarVisible()) frame->ToggleTextBar();
  ShowTextEditBar();
}

void CDraftaDoc::LeaveTextTool() {
  CMainFrame* frame = GetMainFrame();
  if (!g_nDravenmarkMode && frame && frame->IsTextBarVisible()) frame->ToggleTextBar();
  HideTextEditBar();
}

void CDraftaDoc::ShowTextEditBar() {
  CMainFrame* frame = GetMainFrame();
  // The font, size and style of what is typed are chosen in this bar.
  if (frame && !frame->IsTextDialogBarVisible()) frame->ToggleTextDialogBar();
  UpdateTextBars();
}

void CDraftaDoc::HideTextEditBar() {
  CMainFrame* frame = GetMainFrame();
  if (!g_nDravenmarkMode && frame && frame->IsTextDialogBarVisible()) frame->ToggleTextDialogBar();
}
