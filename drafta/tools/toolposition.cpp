// The F2 entry of the cursor position. (being built: the handlers answer nothing yet)

#include "tools/canvastool.h"

void CDrawCanvas::EnterCursorPosition() {}
