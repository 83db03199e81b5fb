// The user's input while the program is busy: a long computation runs in the window thread, so
// the window system's waiting input is read only when the computation asks for it.
//
// ReadWaitingInput reads what the window system holds now. An Escape key press is taken (and
// answered); every other key, mouse and close request is kept back and handed on, in its order,
// once the program returns to its event loop, so that nothing the user does during a computation
// starts another command inside it. Timers do not run during the read.
#pragma once

namespace qv::shell {

struct WaitingInput {
  bool escape = false;  // Escape was pressed since the last read
  bool any = false;     // any key or mouse input is waiting (Escape included; a repaint is none)
};

WaitingInput ReadWaitingInput();

// Drops the keys kept back (the mouse is kept): after an Escape, what was typed during the
// computation is not typed into the drawing afterwards.
void DropWaitingKeys();

// Gives the computation kernel its input check: Escape stops a computation; installed once at
// start (a second call changes nothing). An Escape that reaches the program some other way during a
// run (a progress window letting the event loop run) counts as well.
void InstallKernelInput();

// True when the kernel's current or last run was stopped by the user (or Escape waits now): the
// caller then keeps nothing of what the run produced.
bool KernelRunStopped();

}  // namespace qv::shell
