// The document's text operations that the text bars and the Edit menu hand their work to:
// character attributes of the selected characters, variable texts, the texts of the selection
// and of the layer, and the switch between the automatic and the manual text mode of the
// Dravenmark workspace. As the typing operations (document/doctexttools.cpp) they never edit a
// text in place: a modified copy replaces it as one undo step, and every check comes first.
#include <algorithm>
#include <string>

#include <QtCore/QString>

#include "document/doceditutil.h"
#include "document/docservices.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "document/textstyles.h"
#include "geomclasses/boite.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "text/infovyq.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "ui/msgbox.h"

namespace {

enum : unsigned {
  kLabelUncombine = 16044,
  kLabelCharacterAttribute = 16060,
  kMessageManualMode = 244,
};

}  // namespace

// ---- attributes

CParagraphe* CDraftaDoc::CopyTextWithStyle(CParagraphe* text, const CTxtAttrStyle& style, int start, int end) {
  auto* copy = new CParagraphe(*text);
  const int last = std::max(copy->GetLength() - 1, 0);
  copy->SetStyle(style, std::clamp(std::min(start, end), 0, last), std::clamp(std::max(start, end), 0, last));
  copy->Recompute();
  copy->UpdateBox();
  return copy;
}

void CDraftaDoc::ApplyCharacterAttributes(const CTxtAttrStyle& requested) {
  RefreshSelection();
  CParagraphe* edited = GetEditedText();
  if (!edited) {
    // No text yet: what the bar was set to is the style of the next text the user types.
    CursorStyle.Apply(requested);
    CursorStyle.chr.code = 0;
    BarStyle.Apply(requested);
    return;
  }
  if (!edited->GetParent()) return;
  // Selected characters take the attributes; with none selected (the cursor in the text) the
  // whole text does, and what is typed next as well.
  int start = std::min(m_nTextStart, m_nTextEnd), end = std::max(m_nTextStart, m_nTextEnd);
  CTxtAttrStyle style = requested;
  if (start == end) {
    start = 0;
    end = std::max(edited->GetLength() - 1, 0);
    // Only what differs from what the bars showed (the attributes at the cursor) spreads over
    // the text: a field left as it was keeps each character's own value.
    style.KeepChangesFrom(SelectionStyle);
  }
  CTxtAttrStyle common;
  edited->GetStyle(common, start, end);

  CParagraphe* copy = nullptr;
  {
    docstructure::WaitCursor wait;
    if (common.block.frameWidth != 0.0) {
      // In a frame of a given width the two positions are anchors of the lines in the frame.
      copy = CopyTextWithStyle(edited, style, start, end);
    } else {
      // Elsewhere they move the whole text, which stays inside the material.
      const double x = style.para.xPos, y = style.para.yPos;
      style.para.xPos = 0.0;
      style.para.yPos = 0.0;
      copy = CopyTextWithStyle(edited, style, start, end);
      double dx = x != kTxtUndefined ? x : 0.0, dy = y != kTxtUndefined ? y : 0.0, dz = 0.0;
      if (dx != 0.0 || dy != 0.0) {
        CCube3D box;
        copy->GetBox(box);
        ClampMoveToMaterial(box, dx, dy, dz);
        if (dx != 0.0 || dy != 0.0) {
          copy->Translate(dx, dy, 0.0);
          copy->UpdateBox();
        }
      }
    }
    m_pUndo->BeginStep(kLabelCharacterAttribute);
    m_pUndo->AddReplace(edited->GetParent(), edited, copy);
    m_pUndo->EndStep(0);
  }
  UpdateTextBars();
  RefreshSelection();
  if (m_nTextStart == m_nTextEnd) {
    CTxtAttrStyle shown = requested;
    GetCharAttributes(shown, 1);
  }
}

// ---- variable texts

void CDraftaDoc::InsertVariableText(const char* name) {
  std::u16string text = u"|";
  if (name && *name) {
    const QString wide = QString::fromUtf8(name);
    text += wide.toStdU16String();
  } else {
    text += u"Var";
  }
  text += u"|";
  InsertCharacters(text.c_str());
}

// ---- texts of the selection and of the layer

int CDraftaDoc::IsNonEmptyText(CObDrafta* object) {
  return IsParagraph(object) && static_cast<CParagraphe*>(object)->GetLength() > 1 ? 1 : 0;
}

int CDraftaDoc::CollectSelectedTexts(CObList& list) {
  int count = 0;
  CSelectionList& selection = *GetSelection();
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CObject* entry = selection.GetNext(pos);
    if (!IsParagraph(entry)) continue;
    list.AddHead(entry);
    ++count;
  }
  return count;
}

int CDraftaDoc::CollectLayerTexts(CObList& list) {
  CCalque* layer = GetCurrentLayer();
  if (!layer) return list.IsEmpty() ? 0 : 1;
  for (POSITION pos = layer->GetFirstChildPosition(); pos;) {
    CObDrafta* group = layer->GetNextChild(pos);
    if (!group || !group->IsKindOf(RUNTIME_CLASS(CZone))) continue;
    for (int i = 0, n = group->GetChildCount(); i < n; ++i) {
      CObDrafta* child = group->GetChild(i);
      if (IsNonEmptyText(child)) list.AddHead(child);
    }
  }
  return list.IsEmpty() ? 0 : 1;
}

// ---- automatic and manual text mode

int CDraftaDoc::GetVyqParagraph() {
  CInfoVyq* info = m_pTravail ? m_pTravail->GetInfoVyq() : nullptr;
  return info ? info->GetAutomatic() : 0;
}

int CDraftaDoc::SetVyqParagraph(int value) {
  const int mode = GetMode();
  CInfoVyq* info = m_pTravail ? m_pTravail->GetInfoVyq() : nullptr;
  if (!info || value == info->GetAutomatic()) return GetVyqParagraph();
  // Only the way to the manual mode exists: the automatic mode is the "Automatic text" command's.
  if (value != 0) return GetVyqParagraph();

  const int answer =
      qv::ui::MessageBox(nullptr,
                         DocString(kMessageManualMode, "Enterring in manual mode. Margins will be set to 0.\nNo undo available."),
                         "Brenvale", MB_YESNO);
  if (answer != IDYES) return GetVyqParagraph();

  // The objects to split are the groups of the layer selected when the user answered (in text
  // mode the selection holds the edited text itself): the change of mode may empty the selection.
  CCalque* layer = GetCurrentLayer();
  CObList ordered, pieces;
  for (CObDrafta* object : GetSelection()->OldestFirst()) {
    CObDrafta* group = TopLevelGroup(object);
    if (group && group->GetParent() == layer && !ordered.Find(group)) ordered.AddTail(group);
  }
  info->SetAutomatic(0);
  if (GetMode() != kModeObjects) SetMode(kModeObjects);
  RefreshSelection();
  m_pUndo->BeginStep(kLabelUncombine);
  if (layer) {
    for (POSITION pos = ordered.GetHeadPosition(); pos;) {
      auto* object = static_cast<CObDrafta*>(ordered.GetNext(pos));
      SplitObject(object, pieces);
      m_pUndo->AddRemove(layer, object);
    }
    for (POSITION pos = pieces.GetTailPosition(); pos;) m_pUndo->AddAppend(layer, static_cast<CObDrafta*>(pieces.GetPrev(pos)));
  }
  if (CSupport* material = m_pTravail->GetSupport()) {
    auto* changed = static_cast<CSupport*>(material->Clone());
    changed->SetMarginsX(0.0, 0.0);
    changed->SetMarginsY(0.0, 0.0);
    changed->SetMarginsZ(0.0, 0.0);
    m_pUndo->AddReplace(m_pTravail, material, changed);
  }
  m_pUndo->EndStep(0);
  m_pTravail->RefreshBox();
  m_pUndo->Reset();
  RefreshSelection();
  Select(nullptr);
  if (GetMode() != mode) SetMode(mode);
  return GetVyqParagraph();
}
