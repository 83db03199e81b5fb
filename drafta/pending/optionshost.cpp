// The program's bodies of the drawing view's services to the options command (shell/optionshost.h):
// the view keeps no preferences until its canvas exists.
#include "shell/optionshost.h"

CPrefDraftaView* OptionsViewPreferences(CView*) { return nullptr; }
void OptionsRefreshView(CView*) {}
