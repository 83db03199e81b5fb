// The text tool (4): creates texts at a click, edits the text of the current layer that is
// clicked, selects characters by dragging and double-clicking, types at the caret and moves it
// with the navigation keys. The typing goes to the document's text operations.
#include <QtCore/QTimer>

#include <algorithm>
#include <cstdint>
#include <string>

#include "document/draftadoc.h"
#include "document/textstyles.h"
#include "geomclasses/boite.h"
#include "objects/calque.h"
#include "objects/tcolgr.h"
#include "shell/mainframe.h"
#include "text/fontengine.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "tools/canvastool.h"
#include "ui/dc.h"

namespace {

constexpr int kTextCursor = 120;
constexpr int kStepIdle = 0;
constexpr int kStepSelecting = 1;

// The kind of text a click creates: 2 vertical, 3 diagonal, anything else horizontal.
int g_textKind = 0;
// Where the latest creation was asked for.
CVect3D g_creationPoint;

// The burst of typed characters not inserted yet, and the canvas it was typed into.
std::u16string g_burst;
CDrawCanvas* g_burstCanvas = nullptr;

bool IsSeparator(int code) { return IsTextSeparator(code) != 0; }

// The paragraph clicked at the cursor when it lies on the current layer.
CParagraphe* PickedText(CDrawCanvas& canvas) {
  CObDrafta* picked = nullptr;
  canvas.GetDrawContext().PickObjectOnLines(canvas.GetCurrentPoint().device, &picked);
  if (!picked || !picked->IsKindOf(RUNTIME_CLASS(CParagraphe))) return nullptr;
  CObDrafta* top = CDrawCanvas::GetLayerChild(picked);
  if (!top || top->GetParent() != canvas.GetCurrentLayer()) return nullptr;
  return static_cast<CParagraphe*>(picked);
}

// The caret after a navigation key, or -1 for a key that moves nothing.
int NavigatedCaret(CParagraphe* text, int key, int caret, bool ctrl) {
  const int length = text->GetLength() - 1;  // characters, end marker left out
  auto at = [text](int i) { return int(text->GetChar(i)); };
  switch (key) {
    case 35:  // End
      if (ctrl) return length;
      while (caret < length && at(caret) != 13) ++caret;
      return caret;
    case 36:  // Home
      if (ctrl) return 0;
      while (caret > 0 && at(caret - 1) != 13) --caret;
      return caret;
    case 37:  // Left
      if (!ctrl) return caret > 0 ? caret - 1 : caret;
      while (caret > 0 && IsSeparator(at(caret - 1))) --caret;
      while (caret > 0 && !IsSeparator(at(caret - 1))) --caret;
      return caret;
    case 39:  // Right
      if (!ctrl) return caret + 1 <= length ? caret + 1 : caret;
      while (caret < length && !IsSeparator(at(caret))) ++caret;
      while (caret < length && IsSeparator(at(caret))) ++caret;
      return caret;
    case 38:    // Up
    case 40: {  // Down
      int lineStart = caret;
      while (lineStart > 0 && at(lineStart - 1) != 13) --lineStart;
      const int column = caret - lineStart;
      int target;
      if (key == 38) {
        if (lineStart == 0) return -1;
        target = lineStart - 1;  // the carriage return ending the previous line
        while (target > 0 && at(target - 1) != 13) --target;
      } else {
        int lineEnd = caret;
        while (lineEnd < length && at(lineEnd) != 13) ++lineEnd;
        if (lineEnd >= length) return -1;
        target = lineEnd + 1;
      }
      // The same column, or the end of a shorter line (before its carriage return).
      for (int i = 0; i < column; ++i, ++target)
        if (target >= length || at(target) == 13) break;
      return target;
    }
    default: return -1;
  }
}


// In a table, Enter moves the editing to the cell of the next row (the previous one with Shift)
// when there is such a cell other than this one; Tab moves it to the cell of the next column (the
// previous one with Shift), wrapping around the grid, and ends the editing when there is none;
// Ctrl+Tab types a tab. True when the key moved the editing.
bool MoveToNeighbourCell(CDraftaDoc* doc, CParagraphe* edited, int code) {
  auto* table = dynamic_cast<CObTColGR*>(edited->GetParent());
  if (!table || edited->GetOwnerKind() != CObTColGR::kCellOwnerKind) return false;
  if (edited->GetOwnerData(0, nullptr) != 8) return false;
  const int keys = ToolKeyFlags();
  if (code == 9 && (keys & kToolFlagCtrl)) return false;
  int32_t cell[2] = {0, 0};
  edited->GetOwnerData(8, cell);
  const int step = (keys & kToolFlagShift) ? -1 : 1;
  const int row = cell[0] + (code == 13 ? step : 0), col = cell[1] + (code == 9 ? step : 0);
  CParagraphe* next = table->FindCellText(row, col, 1);
  if (code == 13 && (!next || next == edited)) return false;
  doc->RefreshSelection();
  doc->SetEditedText(next);
  if (next) doc->SetTextSelection(0, 0);
  doc->RefreshSelection();
  return true;
}
}  // namespace

int CDrawCanvas::GetCaretIndexAt(CParagraphe* text, int x, int y) {
  const int count = text ? text->GetLength() - 1 : 0;
  int best = 0;
  double bestDistance = 1e301;
  auto distance = [x, y](double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
    double t = len > 0 ? ((x - ax) * dx + (y - ay) * dy) / len : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double px = ax + t * dx - x, py = ay + t * dy - y;
    return px * px + py * py;
  };
  for (int i = 0; i < count; ++i) {
    if (!text->GetCharBox(i)) continue;
    CVect3D corners[4];
    text->GetCharCorners(i, corners);
    double d[4][2];
    for (int k = 0; k < 4; ++k) m_context.WorldToDeviceExact(corners[k], d[k][0], d[k][1]);
    const double leading = distance(d[0][0], d[0][1], d[1][0], d[1][1]);
    if (leading < bestDistance) bestDistance = leading, best = i;
    const double trailing = distance(d[3][0], d[3][1], d[2][0], d[2][1]);
    if (trailing < bestDistance) bestDistance = trailing, best = i + 1;
  }
  return best;
}

void CDrawCanvas::TypeCharacters(int first) {
  if (g_burstCanvas && g_burstCanvas != this) g_burstCanvas->FlushTypedCharacters();
  const bool open = !g_burst.empty();
  g_burst.push_back(char16_t(first));
  g_burstCanvas = this;
  if (open) return;
  // The characters already waiting for the canvas join the burst: it is inserted once the
  // program has handled the input that was queued with it.
  if (QWidget* window = GetWindow()) QTimer::singleShot(0, window, [this] { FlushTypedCharacters(); });
  else FlushTypedCharacters();
}

void CDrawCanvas::FlushTypedCharacters() {
  if (g_burstCanvas != this || g_burst.empty()) return;
  const std::u16string burst = std::move(g_burst);
  g_burst.clear();
  g_burstCanvas = nullptr;
  if (!m_pDoc || !m_pDoc->GetEditedText()) return;
  const bool fitted = BarStyle.para.compressionApplied >= 1.0;
  m_pDoc->InsertCharacters(burst.c_str());
  // The line had to be compressed to hold the new characters.
  if (fitted && BarStyle.para.compressionApplied < 1.0) MessageBeep(0);
}

void CDrawCanvas::TextTool(int event, int flags) {
  CDraftaDoc* doc = m_pDoc;
  if (event != kToolEventChar) FlushTypedCharacters();
  const CCursorPoint& cursor = GetCurrentPoint();
  CParagraphe* edited = doc->GetEditedText();
  int anchor = 0, caret = 0;
  doc->GetTextSelection(anchor, caret);

  switch (event) {
    case kToolEventActivate:
      doc->SetCursor(kTextCursor);
      g_textKind = int(doc->GetToolValue());
      doc->EnterTextTool();
      break;

    case kToolEventDeactivate:
      doc->LeaveTextTool();
      break;

    case kToolEventPress: {
      if (doc->GetToolStep() != kStepIdle) break;
      CParagraphe* candidate = PickedText(*this);
      if (candidate && candidate != edited) {
        doc->RefreshSelection();
        doc->SetEditedText(candidate);
        const int at = GetCaretIndexAt(candidate, cursor.device.x, cursor.device.y);
        doc->SetTextSelection(at, at);
        doc->UpdateTextBars();
        doc->RefreshSelection();
        break;
      }
      if (!edited) {
        DispatchToolEvent(kToolEventApply, flags);
        break;
      }
      const int at = GetCaretIndexAt(edited, cursor.device.x, cursor.device.y);
      doc->MoveTextCursor((flags & kToolFlagShift) ? anchor : at, at);
      // A press on the edited text, or near its frame, keeps the editing; elsewhere it starts a
      // new text.
      bool keep = candidate == edited;
      if (!keep && edited->GetLayoutMode() == 2) {
        CCube3D box;
        edited->GetBox(box);
        const CVect3D& lo = box.GetMin();
        const CVect3D& hi = box.GetMax();
        const double grow = 0.2 * std::min(hi.x - lo.x, hi.y - lo.y);
        const CVect3D& p = cursor.world;
        keep = !box.IsEmptyXY() && p.x >= lo.x - grow && p.x <= hi.x + grow && p.y >= lo.y - grow && p.y <= hi.y + grow;
      }
      if (!keep) DispatchToolEvent(kToolEventApply, flags);
      doc->SetToolStep(kStepSelecting);
      break;
    }

    case kToolEventMove:
    case kToolEventRelease:
      if (doc->GetToolStep() != kStepSelecting) break;
      if (edited) doc->MoveTextCursor(anchor, GetCaretIndexAt(edited, cursor.device.x, cursor.device.y));
      if (event == kToolEventRelease) doc->SetToolStep(kStepIdle);
      break;

    case kToolEventDoubleClick: {
      if (!edited) break;
      int i = caret - 1;
      while (i >= 0 && !IsSeparator(edited->GetChar(i))) --i;
      const int start = i + 1;
      int end = start;
      const int length = edited->GetLength() - 1;
      while (end < length && !IsSeparator(edited->GetChar(end))) ++end;
      doc->MoveTextCursor(start, end);
      break;
    }

    case kToolEventChar: {
      if (!edited) break;
      const int code = int(GetLastKey());
      if (code == 27) break;
      if (code == 13 || code == 9) {
        FlushTypedCharacters();  // the characters typed so far go into this cell first
        CParagraphe* current = doc->GetEditedText();
        if (current && MoveToNeighbourCell(doc, current, code)) break;
      }
      if (code != 8) {
        TypeCharacters(code);
        break;
      }
      FlushTypedCharacters();
      if (anchor == caret) {
        // Backspace takes the character before the caret; at the start there is none.
        if (caret == 0) break;
        doc->MoveTextCursor(caret - 1, caret - 1);
      }
      doc->DeleteCharacter();
      break;
    }

    case kToolEventKey: {
      if (!edited) break;
      const int moved = NavigatedCaret(edited, int(GetLastKey()), caret, (ToolKeyFlags() & kToolFlagCtrl) != 0);
      if (moved < 0) break;
      doc->MoveTextCursor((ToolKeyFlags() & kToolFlagShift) ? anchor : moved, moved);
      break;
    }

    case kToolEventApply: {
      if (doc->GetToolStep() != kStepIdle) break;
      g_creationPoint = cursor.world;
      doc->EndTemporaryTool();
      doc->RefreshSelection();
      doc->SetEditedText(nullptr);
      doc->RefreshSelection();
      if (flags & kToolFlagCtrl) break;
      int kind = g_textKind;
      CParagraphe* created = nullptr;
      if (g_nDravenmarkMode) {
        if (kind == 0) kind = 1;
        if (!doc->GetVyqParagraph()) created = doc->CreateTextAt(g_creationPoint, kind);
      } else {
        created = doc->CreateTextAt(g_creationPoint, kind);
      }
      if (created) {
        doc->SetEditedText(created);
        doc->SetTextSelection(0, 0);
        doc->RefreshSelection();
        doc->UpdateTextBars();
      }
      doc->SetToolStep(kStepIdle);
      break;
    }

    default: break;
  }
}
