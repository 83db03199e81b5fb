// The true-colour editor the editor's swatches, painting context and spray dialog open. The
// editor's own colour edition dialog installs itself here; until then the window system's colour
// dialog serves. True when the user accepted; the components are then the edited ones.
#pragma once

class QWidget;

using PhotraColourEditor = bool (*)(QWidget* parent, int& red, int& green, int& blue);
void PhotraSetColourEditor(PhotraColourEditor editor);
bool PhotraEditColour(QWidget* parent, int& red, int& green, int& blue);
