// The program's bodies of the services the options command asks of the main frame, the drawing
// view and the application object (shell/optionshost.h). They live beside the program's pending
// bodies because the options tests answer these services with their own recording bodies; they
// join DraftaCore when those tests follow the real frame.
#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "shell/optionshost.h"
#include "ui/cmdui.h"

void OptionsRebuildPalettes() {
  if (CMainFrame* frame = GetMainFrame()) frame->RebuildPalettes();
}

// The bitmap editor's relief viewer is the only editor window the application holds.
int OptionsIsBitmapEditorRunning() {
  CDraftaApp* app = GetDraftaApp();
  return app && app->m_hReliefViewer ? 1 : 0;
}

void OptionsPostAppExit() {
  if (CMainFrame* frame = GetMainFrame()) frame->PostCommand(ID_APP_EXIT);
}

// The drawing view keeps no preferences until its canvas exists.
CPrefDraftaView* OptionsViewPreferences(CView*) { return nullptr; }
void OptionsRefreshView(CView*) {}

void OptionsDefaultMachineSize(double* x, double* y, double* z) {
  double a = 1, b = 1, c = 1;
  if (CDraftaApp* app = GetDraftaApp()) app->GetDefaultMachineSize(a, b, c);
  if (x) *x = a;
  if (y) *y = b;
  if (z) *z = c;
}
