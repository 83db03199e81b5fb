// TEST-ONLY stand-ins for the text bar's neighbours; see textbar_standins.h.
#include "textbar_standins.h"

#include <map>

#include "document/draftadoc.h"
#include "tools/canvastool.h"

TextCommandLog& TextCommands() {
  static TextCommandLog log;
  return log;
}

void ResetTextCommands() { TextCommands() = TextCommandLog(); }

void CDraftaDoc::ApplyCharacterAttributes(const CTxtAttrStyle& style) {
  TextCommands().applied.push_back({this, style});
}

void CDraftaDoc::InsertCharacters(const char16_t* text) {
  TextCommands().inserted.push_back({this, text ? std::u16string(text) : std::u16string()});
}

namespace {
std::map<CDrawCanvas*, QWidget*>& CanvasWindows() {
  static std::map<CDrawCanvas*, QWidget*> windows;
  return windows;
}
}  // namespace

void SetCanvasWindow(CDrawCanvas* canvas, QWidget* window) {
  if (window) CanvasWindows()[canvas] = window;
  else CanvasWindows().erase(canvas);
}

QWidget* CDrawCanvas::GetWindow() {
  auto it = CanvasWindows().find(this);
  return it == CanvasWindows().end() ? nullptr : it->second;
}

void CDrawCanvas::SetIgnoreNextClick() { ++TextCommands().ignoreNextClick; }
