// The bitmap editor plug-in's module state: its texts (the module "PHOTRA" of the string
// tables), the one relief viewer and the host's slot for its window.
#pragma once

#include <string>

#include "photra/bmpedit.h"

class CEssaisImpToolDlg;
class QWidget;

// A text of the editor's tables, or the fallback.
std::string PhotraString(unsigned id, const char* fallback);

// The viewer takes the host's current relief (first) or refreshes from it (later).
void PhotraRefreshViewer(CEssaisImpToolDlg& viewer, bool first);

namespace photra {
// The relief viewer window open now, or null; its host slot.
CEssaisImpToolDlg* CurrentViewer();
void ForgetViewer(CEssaisImpToolDlg* viewer);
PhotraViewerHandle* HostSlot();
void SetHostSlot(PhotraViewerHandle* slot);
// Deletes the window once control is back in the event loop, or at once when the plug-in is
// unloaded first: no code of the plug-in may be left waiting in the host's loop.
void DeleteWindowLater(QWidget* window);
}  // namespace photra
