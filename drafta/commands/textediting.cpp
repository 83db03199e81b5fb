// The document's text operations that the text bars and the Edit menu hand their work to:
// character attributes of the selected characters, variable texts, the texts of the selection
// and of the layer, and the switch between the automatic and the manual text mode of the
// Dravenmark workspace; the clipboard exchange of the selected characters (cut, copy, paste),
// and the building of a text from the runs of pasted rich text.
// As the typing operations (document/doctexttools.cpp) they never edit a
// text in place: a modified copy replaces it as one undo step, and every check comes first.
#include <algorithm>
#include <string>
#include <unordered_set>

#include <QtCore/QByteArray>
#include <QtCore/QMimeData>
#include <QtCore/QString>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include "cam/editingrtf.h"
#include "commands/textlayout.h"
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
#include "text/fontengine.h"
#include "text/infovyq.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "ui/msgbox.h"
#include "win/codepage.h"

namespace {

enum : unsigned {
  kLabelUncombine = 16044,
  kLabelCharacterAttribute = 16060,
  kLabelPasteText = 16065,
  kLabelCutText = 16066,
  kMessageManualMode = 244,
};

QClipboard* Clipboard() { return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr; }

// The modified copy replaces the text in the text's container as one undo step.
void ReplaceText(CUndoStack* undo, CParagraphe* old, CParagraphe* copy, unsigned label) {
  undo->BeginStep(label);
  undo->AddReplace(old->GetParent(), old, copy);
  undo->EndStep(0);
}

}  // namespace

// ---- the clipboard

const char* const CDraftaDoc::kAnsiTextFormat = "text/plain;charset=windows-1252";

void CDraftaDoc::CopyTextToClipboard() {
  CParagraphe* text = GetEditedText();
  QClipboard* clipboard = Clipboard();
  if (!text || !clipboard) return;
  const int length = text->GetLength();
  if (length <= 1) return;  // no character: nothing to copy, the clipboard keeps what it holds
  const int last = length - 1;  // the end mark is never copied
  const int first = std::clamp(std::min(m_nTextStart, m_nTextEnd), 0, last);
  const int stop = std::clamp(std::max(m_nTextStart, m_nTextEnd), 0, last);
  if (first == stop) return;
  std::u16string chars(static_cast<size_t>(stop - first) + 1, u'\0');
  const int n = text->GetText(first, stop, chars.data());
  chars.resize(static_cast<size_t>(std::clamp(n, 0, stop - first)));
  // The same characters twice: as Unicode text, and in the single-byte code page for readers
  // that take only that (sized from the conversion, a character without a form there is '?').
  const QString unicode = QString::fromStdU16String(chars);
  const std::string ansi = qv::Utf8ToCp1252(unicode.toStdString());
  auto* data = new QMimeData;
  data->setText(unicode);
  data->setData(QString::fromLatin1(kAnsiTextFormat), QByteArray(ansi.data(), static_cast<qsizetype>(ansi.size())));
  clipboard->setMimeData(data);
}

bool CDraftaDoc::ReadClipboardText(std::u16string& out) {
  out.clear();
  QClipboard* clipboard = Clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (!data) return false;
  if (data->hasText()) {
    out = data->text().toStdU16String();
  } else if (const QString ansiFormat = QString::fromLatin1(kAnsiTextFormat); data->hasFormat(ansiFormat)) {
    const QByteArray bytes = data->data(ansiFormat);
    out = qv::Utf8ToUtf16(qv::Cp1252ToUtf8(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
  } else {
    return false;
  }
  // The text ends at its first zero, as a zero-terminated clipboard text does.
  if (const size_t zero = out.find(u'\0'); zero != std::u16string::npos) out.resize(zero);
  return true;
}

void CDraftaDoc::CopyText() {
  {
    docstructure::WaitCursor wait;
    CopyTextToClipboard();
  }
  UpdateTextBars();
}

void CDraftaDoc::CutText() {
  RefreshSelection();
  CParagraphe* edited = GetEditedText();
  if (!edited || !edited->GetParent()) return;
  const int first = std::min(m_nTextStart, m_nTextEnd);
  // Without selected characters a cut takes nothing (a deletion would take the next character).
  if (m_nTextStart == m_nTextEnd || first >= edited->GetLength() - 1) return;
  {
    docstructure::WaitCursor wait;
    CopyTextToClipboard();
    CParagraphe* copy = CopyTextWithoutRange(edited, m_nTextStart, m_nTextEnd);
    ReplaceText(m_pUndo, edited, copy, kLabelCutText);
    m_nTextStart = m_nTextEnd = first;
  }
  UpdateTextBars();
  RefreshSelection();
}

void CDraftaDoc::PasteText() {
  RefreshSelection();
  CParagraphe* edited = GetEditedText();
  if (!edited || !edited->GetParent()) return;
  // The clipboard is only read: the characters the paste replaces are not put on it. A text
  // longer than rich text may be is no engraving and is refused.
  std::u16string text;
  if (!ReadClipboardText(text) || text.empty() || text.size() > rtf::kMaxCharacters) return;
  {
    docstructure::WaitCursor wait;
    int start = m_nTextStart, end = m_nTextEnd;
    CParagraphe* copy = CopyTextWithInsertion(edited, text.c_str(), start, end);
    ReplaceText(m_pUndo, edited, copy, kLabelPasteText);
    m_nTextStart = start;
    m_nTextEnd = end;
  }
  UpdateTextBars();
  RefreshSelection();
}

// ---- texts from rich text

void CDraftaDoc::SetupRtfParagraph(CParagraphe* paragraph, const CVect3D& point, int alignment) {
  if (!paragraph) return;
  // The style of a new text, standing on its base line, aligned as the rich-text paragraph.
  CTxtAttrStyle style = textlayout::NewTextStyle();
  style.para.flags.baseLinePos = 0;
  switch (alignment) {
    case 1: style.para.flags.alignment = 0; break;
    case 2: style.para.flags.alignment = 1; break;
    case 3: style.para.flags.alignment = 2; break;
    default: break;
  }
  style.para.xPos = style.para.yPos = 0.0;
  paragraph->SetLayoutMode(2);
  paragraph->SetPoint(point);
  paragraph->SetStyle(style, 0, 0);
}

void CDraftaDoc::AppendRtfRun(CParagraphe* paragraph, const RtfCharacter& format, const std::u16string& text) {
  if (!paragraph || text.empty()) return;
  // Every run starts from the style the paragraph was set up with, which its end mark keeps:
  // what one run changes never reaches the next.
  int at = std::max(paragraph->GetLength() - 1, 0);
  CTxtAttrStyle style;
  paragraph->GetStyle(style, at, at);
  style.chr.code = 0;
  constexpr double kMetresPerHalfPoint = 0.0254 / 144.0;
  const double height = format.halfPoints * kMetresPerHalfPoint;
  if (height > 0.0) style.chr.height = height;
  // The installed faces of a family are listed as "<family> Bold", "<family> Italic" (or
  // "Oblique") and "<family> Bold Italic": a bold or italic run takes that face when it is
  // installed, else the family's own; a family that is not installed leaves the paragraph's font.
  if (!format.face.empty()) {
    const char* const bold = format.bold ? " Bold" : "";
    const std::string& f = format.face;
    const std::string names[] = {format.italic ? f + bold + " Italic" : f + bold, format.italic ? f + bold + " Oblique" : f,
                                 f};
    for (const std::string& name : names) {
      int missing = 0;
      const int font = FontFindByName(name.c_str(), &missing);
      if (!missing) {
        style.chr.font = font;
        break;
      }
    }
  }
  style.chr.flags.underline = format.underline ? 1 : 0;
  style.chr.flags.script = 0;
  // The vertical offset is a fraction of the character height: up for a raised run, down for a
  // lowered one.
  style.chr.offset = height > 0.0 ? format.offsetHalfPoints * kMetresPerHalfPoint / style.chr.height : 0.0;
  paragraph->InsertText(text.c_str(), at, style);
}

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
    ReplaceText(m_pUndo, edited, copy, kLabelCharacterAttribute);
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
  const DocMode mode = GetMode();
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
  // Leaving the text mode discards an edited text left empty, and its group with it when it held
  // nothing else: only the groups still on the layer are split (the others are freed already,
  // and are compared by address only).
  if (layer) {
    std::unordered_set<const CObDrafta*> stayed;
    for (POSITION pos = layer->GetFirstChildPosition(); pos;) stayed.insert(layer->GetNextChild(pos));
    for (POSITION pos = ordered.GetHeadPosition(); pos;) {
      const POSITION at = pos;
      if (!stayed.count(static_cast<const CObDrafta*>(ordered.GetNext(pos)))) ordered.RemoveAt(at);
    }
  }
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
