// The services the options command and the setting dialogs ask of the main frame and the
// application object (shell/optionshost.h). Those of the drawing view come with the view.
#include "shell/optionshost.h"

#include "document/draftadoc.h"
#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "ui/cmdui.h"

void OptionsRebuildPalettes() {
  if (CMainFrame* frame = GetMainFrame()) frame->RebuildPalettes();
}

// The bitmap editor while the document's command runs it, or its relief viewer.
int OptionsIsBitmapEditorRunning() {
  CDraftaApp* app = GetDraftaApp();
  return CDraftaDoc::IsBitmapEditorRunning() || (app && app->m_hReliefViewer) ? 1 : 0;
}

void OptionsPostAppExit() {
  if (CMainFrame* frame = GetMainFrame()) frame->PostCommand(ID_APP_EXIT);
}

// Without the application object (a dialog run alone) the machine files still give the size.
void OptionsDefaultMachineSize(double* x, double* y, double* z) {
  double a = 1, b = 1, c = 1;
  if (CDraftaApp* app = GetDraftaApp()) app->GetDefaultMachineSize(a, b, c);
  else CDraftaApp::ReadDefaultMachineSize(a, b, c);
  if (x) *x = a;
  if (y) *y = b;
  if (z) *z = c;
}
