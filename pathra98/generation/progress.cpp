// The computation display around one module run.
#include "generation/progress.h"

#include <QCursor>
#include <QGuiApplication>

#include "kxhost.h"
#include "ui/dialog.h"

namespace {

// Brackets one computation: the host view is disabled, the wait cursor shows, and the kernel's
// drawing calls are routed to the installed live view. Begin and end share one static state, whose
// address also goes to the kernel as the hooks' context, so that the free hook functions can find
// the live view. The live view has to be installed before the display begins, because the hooks
// are handed over only then.
struct DisplayState {
  bool on = false;
  bool waitCursor = false;
  bool viewWasEnabled = false;
  CWnd* view = nullptr;
  PcrLiveView* live = nullptr;
  T_stKxProgressView hooks{};
};

DisplayState& RunDisplay() {
  static DisplayState state;
  return state;
}

PcrLiveView* Live(void* context) { return static_cast<DisplayState*>(context)->live; }

void HookSetPen(void* c, int pen) {
  if (PcrLiveView* v = Live(c)) v->SetPen(pen);
}
int HookGetPen(void* c) {
  PcrLiveView* v = Live(c);
  return v ? v->GetPen() : 0;
}
void HookMoveTo(void* c, double x, double y, double z) {
  if (PcrLiveView* v = Live(c)) v->MoveTo(x, y, z);
}
void HookLineTo(void* c, double x, double y, double z) {
  if (PcrLiveView* v = Live(c)) v->LineTo(x, y, z);
}
void HookArcTo(void* c, double ex, double ey, double ez, double cx, double cy, int direction) {
  if (PcrLiveView* v = Live(c)) v->ArcTo(ex, ey, ez, cx, cy, direction);
}

}  // namespace

void PcrSetLiveView(PcrLiveView* view) { RunDisplay().live = view; }

bool PcrIsDisplayOn() { return RunDisplay().on; }

void PcrBeginDisplay(CWnd* view, CD3toD2* projection) {
  DisplayState& d = RunDisplay();
  if (d.on) PcrEndDisplay(d.view);  // displays do not nest
  d.on = true;
  d.view = view;
  // The view keeps its picture and takes no input while the computation draws into it.
  if (view) {
    // Remembered so that a view already disabled before the run stays disabled after it.
    d.viewWasEnabled = view->IsWindowEnabled();
    view->EnableWindow(FALSE);
  }
  if (d.live) d.live->Start(view, projection);
  d.hooks = T_stKxProgressView{&d, HookSetPen, HookGetPen, HookMoveTo, HookLineTo, HookArcTo};
  // The kernel is given a pointer, so the hooks sit in the static state, which outlasts this call.
  kx_set_progress_view(d.live ? &d.hooks : nullptr);
  kx_clear_messages();
  // Null without an application or with a plain QCoreApplication, which has no cursor to override.
  d.waitCursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  if (d.waitCursor) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void PcrEndDisplay(CWnd* view) {
  DisplayState& d = RunDisplay();
  if (!d.on) return;
  // Qt stacks override cursors, so this pops just the one pushed at the start, before the question
  // about the messages appears.
  if (d.waitCursor) QGuiApplication::restoreOverrideCursor();
  d.waitCursor = false;
  kx_set_progress_view(nullptr);
  // Asks whether to save the messages the computation logged, if any.
  kx_save_messages();
  // The view frozen at the start is the one given back, even if the caller passes another.
  CWnd* frozen = d.view ? d.view : view;
  if (frozen && d.viewWasEnabled) frozen->EnableWindow(TRUE);
  if (d.live) d.live->Stop();
  d.on = false;
  d.view = nullptr;
  d.viewWasEnabled = false;
}

void PcrDisplayStarted() {}
void PcrDisplayEnding() {}
