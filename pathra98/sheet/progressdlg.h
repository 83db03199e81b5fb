// The plug-in's small dialogs around long work: the computation progress dialog (phases, steps,
// a progress bar, a still picture or a looping animation, elapsed and remaining time), the view
// choice popup of the simulation window, and the plug-in's own waiting dialog.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kxdialog.h"
#include "shell/unitvalues.h"

class CAnimateCtrl;

// Template 30774: modeless, one instance at a time, driven through the progress interface
// (generation/progress.h).
class CProgressDlg : public KxDialog {
 public:
  CProgressDlg();
  ~CProgressDlg() override;

  // Creates the modeless window; with no parent the application's main window is the parent.
  virtual BOOL Create(CWnd* parent);

  void SetTitle(const char* text);
  // With the time panel the window reaches the wide separator (1226), else the narrow one (1225).
  void ShowTimes(bool show);
  // Frees the per-phase arrays; n > 0 gives n weights of 1/n and n unmeasured durations.
  void SetPhaseCount(int n);
  void SetPhaseWeight(int i, double weight);
  // Shows the phase lines and, with the time panel, measures the phase that ended and shows the
  // elapsed and estimated remaining time.
  void StartPhase(int i, const char* name);
  void SetStepCount(int m) { m_stepCount = m; }
  void SetStep(int j);
  void ShowProgressBar(bool show);
  // Shows the bar at p (1..100).
  void SetProgress(int p);
  void ShowPicture(int bitmapId);
  void ShowAnimation(int resourceId);
  bool IsCancelled() const { return m_cancelled; }

  BOOL OnInitDialog() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // For tests and the time estimate: the clock in whole seconds (the system clock by default).
  using Clock = long long (*)();
  static void SetClock(Clock clock);

  // Read by tests.
  const std::string& ElapsedText() const { return m_elapsed; }
  const std::string& RemainingText() const { return m_remaining; }
  int PhaseCount() const { return m_phaseCount; }
  int CurrentPhase() const { return m_phase; }
  int CurrentStep() const { return m_step; }
  bool TimesShown() const { return m_showTimes; }

 private:
  void Repaint();

  std::string m_elapsed;
  std::string m_remaining;
  int m_phaseCount = 0;
  bool m_showTimes = false;
  std::vector<double> m_weights;
  std::vector<long long> m_durations;  // whole seconds
  bool m_cancelled = false;
  int m_phase = -1;
  int m_step = -1;
  int m_stepCount = 0;
};

// "%H:%M:%S" of a span in whole seconds, the hours within the day.
std::string FormatSpanHMS(long long seconds);

// Template 30795: modal popup choosing one of five preset view orientations or a free one.
class CViewChoiceDlg : public KxDialog {
 public:
  explicit CViewChoiceDlg(CWnd* parent = nullptr);
  ~CViewChoiceDlg() override;

  int m_choice = -1;  // 0..5, -1 none
  CAngleValue m_rotX;
  CAngleValue m_rotY;
  CAngleValue m_rotZ;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

 private:
  void OnPreset(bool endWithOk);
  void ApplyChoice();
  class KeyFilter;
  std::unique_ptr<KeyFilter> m_keys;
  std::unique_ptr<class FieldLeaveWatch> m_leave;
};

// The angles of the preset orientations 0..4 (radians: about X, about Y, about Z).
void ViewChoicePresetAngles(int choice, double& x, double& y, double& z);

// The plug-in's waiting dialog (template 164): the shell's waiting dialog with the picture on
// control 1034. One instance between Open and Close.
namespace pathra {
void WaitingDlgOpen(CWnd* parent, BOOL cancelAllowed);
void WaitingDlgSetTitle(const char* text, UINT bitmapId);
void WaitingDlgSetText(const char* text);
void WaitingDlgSetProgress(double fraction);
int WaitingDlgIsCancelled();
void WaitingDlgClose();
}  // namespace pathra
