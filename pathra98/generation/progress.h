// What a computation shows while it runs on the user-interface thread.
//
// The computation display, around one module run: the host view is frozen (it takes no mouse
// or key input, a pending repaint is dropped), the wait cursor shows, and the kernel draws every
// computed move live into the view through the view's projection. PcrEndDisplay always follows
// PcrBeginDisplay, on success and on failure; displays do not nest.
//
// The progress dialog: one process-wide dialog (CProgressDlg of the property sheet's dialogs)
// driven through these functions, so that deep code needs no pointer to it. Every function but
// ProgressDlgOpen and ProgressDlgGet needs an open dialog (they do nothing without one).
#pragma once

class CD3toD2;
class CProgressDlg;
class CWnd;

void PcrBeginDisplay(CWnd* view, CD3toD2* projection);
// Saves the computation's message log when the user wants it, gives the view back.
void PcrEndDisplay(CWnd* view);
// Notifications around the display; they have no effect.
void PcrDisplayStarted();
void PcrDisplayEnding();
// True between PcrBeginDisplay and PcrEndDisplay.
bool PcrIsDisplayOn();

// The drawing hooks of the live display: the kernel's moves into the view. The toolpath preview
// fills them (its progress view); without them nothing is drawn and the computation goes on.
struct PcrLiveView {
  virtual ~PcrLiveView() = default;
  // Keep the view's client area, clip to it, select a white pen (keeping the previous one).
  virtual void Start(CWnd* view, CD3toD2* projection) = 0;
  // Back to the previous pen.
  virtual void Stop() = 0;
  virtual void MoveTo(double x, double y, double z) = 0;  // millimetres
  virtual void LineTo(double x, double y, double z) = 0;
  virtual void ArcTo(double ex, double ey, double ez, double cx, double cy, int direction) = 0;
  virtual void SetPen(int pen) = 0;
  virtual int GetPen() const = 0;
};
// Installs the live view (null: none); the caller keeps it alive.
void PcrSetLiveView(PcrLiveView* view);

// ---- the progress dialog. Each is one operation of CProgressDlg; their bodies come with that
// dialog (pathra98/sheet/), which is not built yet.
void ProgressDlgOpen(CWnd* parent);
CProgressDlg* ProgressDlgGet();
void ProgressDlgClose();
void ProgressDlgSetTitle(const char* text);
void ProgressDlgShowTimes(bool show);
void ProgressDlgSetPhaseCount(int n);
void ProgressDlgSetPhaseWeight(int i, double weight);
void ProgressDlgStartPhase(int i, const char* name);
void ProgressDlgSetStepCount(int m);
void ProgressDlgSetStep(int j);
void ProgressDlgShowProgressBar(bool show);
void ProgressDlgSetProgress(int percent);  // 1..100
void ProgressDlgShowPicture(int bitmapId);
void ProgressDlgShowAnimation(int animationId);
bool ProgressDlgIsCancelled();
