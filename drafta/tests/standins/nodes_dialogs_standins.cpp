// TEST-ONLY body of the step dialog: see nodes_dialogs_standins.h.
#include "nodes_dialogs_standins.h"

#include "commands/stepdlg.h"

// Records step dialog calls in one static shared by the functions below; opening and closing are
// counted even when unbalanced.
StepDialogStandIn& StepDialogState() {
  static StepDialogStandIn state;
  return state;
}

void ResetStepDialogStandIn() { StepDialogState() = StepDialogStandIn(); }

void OpenStepDlg() {
  StepDialogStandIn& s = StepDialogState();
  ++s.opened;
  s.open = 1;
}

int StepDlgProgress(int, int done, int total) {
  StepDialogStandIn& s = StepDialogState();
  // Progress reported while closed is ignored, so the last numbers survive closing.
  if (s.open) {
    ++s.calls;
    s.done = done;
    s.total = total;
  }
  return s.stop;
}

void CloseStepDlg() {
  StepDialogStandIn& s = StepDialogState();
  ++s.closed;
  s.open = 0;
}
