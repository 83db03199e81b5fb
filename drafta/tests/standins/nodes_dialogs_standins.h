// TEST-ONLY stand-in of the step dialog (commands/stepdlg.h): it records what the tools ask of it
// (opened, closed, the last progress written) and answers the stop flag the test sets.
#pragma once

struct StepDialogStandIn {
  int opened = 0;     // OpenStepDlg calls
  int closed = 0;     // CloseStepDlg calls
  int open = 0;       // a dialog is open now
  int calls = 0;      // StepDlgProgress calls while open
  int done = -1;      // the last numbers written
  int total = -1;
  int stop = 0;       // what StepDlgProgress answers
};
StepDialogStandIn& StepDialogState();
void ResetStepDialogStandIn();
