// TEST-ONLY stand-ins for what the text bar calls in subsystems not built yet:
//
// - the document's text commands CDraftaDoc::ApplyCharacterAttributes and
//   CDraftaDoc::InsertCharacters (document/draftadoc.h): each call is recorded with its document
//   and its argument (the style, the UTF-16 text);
// - the drawing canvas's window and ignore-next-click flag (tools/canvastool.h): a test gives
//   each canvas its widget (SetCanvasWindow); the flag requests are counted.
#pragma once

#include <string>
#include <vector>

#include "text/txtattrstyle.h"

class CDraftaDoc;
class CDrawCanvas;
class QWidget;

struct TextCommandLog {
  struct Applied {
    CDraftaDoc* document;
    CTxtAttrStyle style;
  };
  struct Inserted {
    CDraftaDoc* document;
    std::u16string text;
  };
  std::vector<Applied> applied;
  std::vector<Inserted> inserted;
  int ignoreNextClick = 0;  // SetIgnoreNextClick calls
};
TextCommandLog& TextCommands();
void ResetTextCommands();

// The widget CDrawCanvas::GetWindow answers for that canvas (null forgets it).
void SetCanvasWindow(CDrawCanvas* canvas, QWidget* window);
