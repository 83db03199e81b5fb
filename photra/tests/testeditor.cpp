// A test-only bitmap editor: the plug-in entry of the bitmap editor, which hands every call to
// the function the test installs (PhotraTestSetEditor) and answers 2 (cancelled) without one.
#include "photra/bmpedit.h"
#include "win/dynlib.h"

namespace {
DoBmpEditProc g_editor = nullptr;
}

QV_EXPORT void PhotraTestSetEditor(DoBmpEditProc editor) { g_editor = editor; }

QV_EXPORT int DoBmpEdit(PhotraWindow parent, const char* title, Bmp** image, int unit) {
  return g_editor ? g_editor(parent, title, image, unit) : 2;
}
