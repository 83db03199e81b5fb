// The progress dialog, the view choice popup and the plug-in's waiting dialog.
#include "sheet/progressdlg.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>

#include <chrono>
#include <cstdio>

#include "kxresources.h"
#include "shell/aboutdlg.h"
#include "shell/optionsfields.h"
#include "shell/waitingdlg.h"
#include "shell/waitingdlgwnd.h"
#include "ui/stringtable.h"
#include "ui/frame.h"
#include "ui/winapp.h"
#include "win/installroot.h"

using qv::ui::Ctl;

namespace {

// Custom controls of the plug-in's dialogs.
constexpr const char* kProgressBarClass = "Pathra98Progress";
// The name ties the template row below to the factory registered in RegisterClasses. The two must
// stay the same string, or the custom control cannot be built.
constexpr const char* kAnimationClass = "Pathra98Animate";

// The percentage text is switched off because the phase and step lines already give the position
// in words.
QWidget* MakeProgressBar(QWidget* parent, const qv::ui::ControlSpec&) {
  auto* bar = new QProgressBar(parent);
  bar->setTextVisible(false);
  return bar;
}
QWidget* MakeAnimation(QWidget* parent, const qv::ui::ControlSpec&) { return new CAnimateCtrl(parent); }

// Runs for each CProgressDlg that is constructed, so each class is registered only when it is not
// known yet. It has to happen before Create builds the template's controls.
void RegisterClasses() {
  if (!qv::ui::IsControlClassRegistered(kProgressBarClass))
    qv::ui::RegisterControlClass(kProgressBarClass, MakeProgressBar);
  if (!qv::ui::IsControlClassRegistered(kAnimationClass)) qv::ui::RegisterControlClass(kAnimationClass, MakeAnimation);
}

constexpr int kPicture = 1214, kPhaseLine = 1215, kPhaseName = 1216, kProgress = 1217, kStepLine = 1218;
constexpr int kElapsedLabel = 1220, kRemainingLabel = 1221, kElapsed = 1222, kRemaining = 1223, kAnimation = 1224;
constexpr int kNarrowEdge = 1225, kWideEdge = 1226;

const qv::ui::ControlSpec kProgressControls[] = {
    {kPicture, Ctl::Picture, nullptr},
    {kAnimation, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kAnimationClass},
    {kPhaseLine, Ctl::Static, "Phase"},
    {kPhaseName, Ctl::Static, ""},
    {kStepLine, Ctl::Static, "Step"},
    {kProgress, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kProgressBarClass},
    {kElapsedLabel, Ctl::Static, "Elapsed Time"},
    {kElapsed, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kReadOnly | qv::ui::kNoLabel},
    {kRemainingLabel, Ctl::Static, "Remaining time"},
    {kRemaining, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kReadOnly | qv::ui::kNoLabel},
    {kNarrowEdge, Ctl::Static, "", nullptr, nullptr, qv::ui::kHidden},
    {kWideEdge, Ctl::Static, "", nullptr, nullptr, qv::ui::kHidden},
};
const qv::ui::DialogTemplate kProgressTemplate{30774, "", kProgressControls};

long long SystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
// The clock is shared by the whole process and not held per dialog. StartPhase reads it once per
// call, so all the figures of one phase change rest on the same instant.
CProgressDlg::Clock g_clock = SystemSeconds;
// The start time of the running phase and of the last phase change, once for the process.
long long g_phaseStart = 0;
long long g_lastChange = 0;

// The fallback is used when the string table has no entry for the id, so a caller always gets a
// usable text.
std::string Text(UINT id, const char* fallback) {
  std::string text;
  return qv::ui::FindString(id, text) ? text : std::string(fallback);
}

std::string Printf2(const std::string& format, int a, int b) {
  char buffer[256];
  // The buffer first receives the plain numbers, which is the answer for each rejected format.
  // With a = 2 and b = 5, "Phase %d out of %d :" gives "Phase 2 out of 5 :", while "%s of %d"
  // gives "2 5".
  std::snprintf(buffer, sizeof buffer, "%d %d", a, b);
  // The format comes from a string table: only two %d conversions are accepted.
  int conversions = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    // A doubled percent sign prints one character and takes no argument, so both characters are
    // skipped without being counted.
    if (i + 1 < format.size() && format[i + 1] == '%') { ++i; continue; }
    if (i + 1 < format.size() && format[i + 1] == 'd') { ++conversions; ++i; continue; }
    // Anything else after a percent sign ends the scan, including widths such as %5d and a lone
    // percent sign at the end. Only conversions that read an int may reach snprintf, because two
    // ints are all it is given.
    return buffer;
  }
  // With more than two conversions snprintf would read arguments that were not passed. With fewer,
  // one of the numbers would be lost.
  if (conversions != 2) return buffer;
  std::snprintf(buffer, sizeof buffer, format.c_str(), a, b);
  return buffer;
}

}  // namespace

std::string FormatSpanHMS(long long seconds) {
  // StartPhase passes estimate minus elapsed, which turns negative when the work takes longer than
  // estimated. The remaining time then stays at 00:00:00.
  if (seconds < 0) seconds = 0;
  // Whole days are dropped: 90061 seconds is one day, one hour, one minute and one second, and
  // prints as 01:01:01. Each field therefore keeps two digits and the text fits the buffer.
  const long long inDay = seconds % 86400;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", inDay / 3600, (inDay / 60) % 60, inDay % 60);
  return buffer;
}

// ---- CProgressDlg

CProgressDlg::CProgressDlg() : KxDialog(kProgressTemplate) { RegisterClasses(); }

// The window is destroyed here, while the members of this class still exist and its overrides are
// still in effect. In a base class destructor neither would hold any more.
CProgressDlg::~CProgressDlg() { DestroyWindow(); }

// A null clock restores the system clock. The setting outlives the dialog, so whoever replaces the
// clock has to put it back.
void CProgressDlg::SetClock(Clock clock) { g_clock = clock ? clock : SystemSeconds; }

BOOL CProgressDlg::Create(CWnd* parent) {
  if (!parent) parent = static_cast<CWnd*>(AfxGetMainWnd());
  return CDialog::Create(parent);
}

void CProgressDlg::DoDataExchange(CDataExchange* pDX) {
  // The members are std::string while the exchange works on CString, so the texts pass through
  // local copies. They are copied back only when saving.
  CString elapsed(m_elapsed.c_str()), remaining(m_remaining.c_str());
  DDX_Text(pDX, kElapsed, elapsed);
  DDX_Text(pDX, kRemaining, remaining);
  if (pDX->m_bSaveAndValidate) {
    m_elapsed = static_cast<const char*>(elapsed);
    m_remaining = static_cast<const char*>(remaining);
  }
}

// The time fields, the bar and the animation start hidden. StartPhase, SetProgress or
// ShowProgressBar, and ShowAnimation bring them up when there is something to show.
BOOL CProgressDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  for (int id : {kElapsedLabel, kRemainingLabel, kElapsed, kRemaining})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  if (auto* bar = qobject_cast<QProgressBar*>(GetDlgItemWidget(kProgress))) {
    // The range matches the clamp in SetProgress, and the two must be changed together.
    bar->setRange(1, 100);
    bar->hide();
  }
  if (QWidget* animation = GetDlgItemWidget(kAnimation)) animation->hide();
  if (auto* picture = qobject_cast<QLabel*>(GetDlgItemWidget(kPicture))) {
    const QImage image = KxFindBitmapResource(UINT{172});
    if (!image.isNull()) picture->setPixmap(QPixmap::fromImage(image));
  }
  return TRUE;
}

void CProgressDlg::OnCancel() {
  // The flag is set before the base class handles the cancel, and nothing here clears it again.
  // The work polls it through IsCancelled, and a new dialog starts with it false.
  m_cancelled = true;
  KxDialog::OnCancel();
}

void CProgressDlg::Repaint() {
  // QWidget::repaint paints at once, where update would wait for the event loop. A long
  // computation that does not return to the loop can still show its new phase.
  if (QDialog* window = GetDialog()) window->repaint();
}

void CProgressDlg::SetTitle(const char* text) {
  if (QDialog* window = GetDialog()) window->setWindowTitle(QString::fromUtf8(text ? text : ""));
}

// Turning the times on shows no field yet: StartPhase does that, and it measures only while the
// flag is set. Call this before phase 0 starts, so that the first duration has a start time.
void CProgressDlg::ShowTimes(bool show) {
  m_showTimes = show;
  // The window is cut at the narrow separator without the time panel: its controls are then
  // outside the window.
  if (!show)
    for (int id : {kElapsedLabel, kRemainingLabel, kElapsed, kRemaining})
      if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  if (QDialog* window = GetDialog()) window->adjustSize();
  Repaint();
}

// Each call resets the weights and durations, so SetPhaseWeight has to come after it. With n = 4
// each weight is 0.25. With n of zero or less both arrays stay empty and StartPhase turns down any
// index.
void CProgressDlg::SetPhaseCount(int n) {
  m_phaseCount = n;
  m_weights.clear();
  m_durations.clear();
  if (n > 0) {
    m_weights.assign(static_cast<size_t>(n), 1.0 / n);
    m_durations.assign(static_cast<size_t>(n), 0);
  }
}

// A weight is the share of the total time expected for that phase. An index out of range is
// ignored, and the weights are not rescaled to add up to 1.
void CProgressDlg::SetPhaseWeight(int i, double weight) {
  if (i >= 0 && i < static_cast<int>(m_weights.size())) m_weights[static_cast<size_t>(i)] = weight;
}

void CProgressDlg::StartPhase(int i, const char* name) {
  if (i < 0 || i >= m_phaseCount) return;  // outside the contract: callers set the count first
  m_phase = i;
  SetDlgItemText(kPhaseLine, Printf2(Text(514, "Phase %d out of %d :"), i + 1, m_phaseCount).c_str());
  SetDlgItemText(kPhaseName, name ? name : "");
  // Without the time panel the clock is not read and no duration is stored.
  if (!m_showTimes) {
    Repaint();
    return;
  }
  const long long now = g_clock();
  // Phase 0 starts the measurement. The time fields appear disabled and empty, because no phase
  // has ended yet to base an estimate on.
  if (i == 0) {
    g_phaseStart = now;
    for (int id : {kElapsedLabel, kRemainingLabel, kElapsed, kRemaining})
      if (CWnd* w = GetDlgItem(id)) {
        w->ShowWindow(SW_SHOW);
        w->EnableWindow(FALSE);
      }
  } else {
    for (int id : {kElapsedLabel, kRemainingLabel, kElapsed, kRemaining})
      if (CWnd* w = GetDlgItem(id)) {
        w->ShowWindow(SW_SHOW);
        w->EnableWindow(TRUE);
      }
    // The time since the last start is booked on phase i - 1, so phases should be started in
    // order. The index is valid because i is at least 1 here and below the phase count, which is
    // the size of the array.
    m_durations[static_cast<size_t>(i - 1)] = now - g_phaseStart;
    g_phaseStart = now;
  }
  g_lastChange = now;
  long long elapsed = 0, estimate = 0;
  // Each finished phase gives its own guess of the total, its duration divided by its weight. With
  // weights 0.25, 0.25 and 0.5 and durations of 10 and 30 seconds, the guesses are 40 and 120.
  for (int k = 0; k < i; ++k) {
    elapsed += m_durations[static_cast<size_t>(k)];
    const double w = m_weights[static_cast<size_t>(k)];
    // A phase of no weight adds nothing to the estimate rather than an infinity.
    if (w > 0) estimate += static_cast<long long>(static_cast<double>(m_durations[static_cast<size_t>(k)]) / w);
  }
  // The estimate is the mean of those guesses: (40 + 120) / 2 = 80. With 40 seconds elapsed, the
  // remaining time shows 00:00:40. Phase 0 is left out, as it would divide by zero.
  if (i > 0) estimate /= i;
  m_elapsed = i > 0 ? FormatSpanHMS(elapsed) : std::string();
  m_remaining = i > 0 ? FormatSpanHMS(estimate - elapsed) : std::string();
  SetDlgItemText(kElapsed, m_elapsed.c_str());
  SetDlgItemText(kRemaining, m_remaining.c_str());
  Repaint();
}

// Steps count from 0 and are shown from 1: j = 2 with a step count of 5 reads "Step 3 out of 5 :".
// The count is read here, so SetStepCount has to come first.
void CProgressDlg::SetStep(int j) {
  m_step = j;
  SetDlgItemText(kStepLine, Printf2(Text(515, "Step %d out of %d :"), j + 1, m_stepCount).c_str());
}

void CProgressDlg::ShowProgressBar(bool show) {
  if (CWnd* w = GetDlgItem(kProgress)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CProgressDlg::SetProgress(int p) {
  if (auto* bar = qobject_cast<QProgressBar*>(GetDlgItemWidget(kProgress))) {
    bar->show();
    // QProgressBar ignores a value outside its range and would stay where it was. The clamp turns
    // 0 into 1 and 150 into 100, so the bar moves in those cases too.
    bar->setValue(p < 1 ? 1 : (p > 100 ? 100 : p));
  }
}

// The picture and the animation exclude each other, so the animation is hidden before the picture
// appears. When the bitmap is not found, the previous picture stays.
void CProgressDlg::ShowPicture(int bitmapId) {
  if (auto* animation = dynamic_cast<CAnimateCtrl*>(GetDlgItemWidget(kAnimation))) {
    animation->hide();
    animation->Open(nullptr);
  }
  if (auto* picture = qobject_cast<QLabel*>(GetDlgItemWidget(kPicture))) {
    picture->show();
    const QImage image = KxFindBitmapResource(static_cast<UINT>(bitmapId));
    if (!image.isNull()) picture->setPixmap(QPixmap::fromImage(KxDialog::AdjustBmp(this, image, 0, 0)));
  }
}

void CProgressDlg::ShowAnimation(int resourceId) {
  if (auto* animation = dynamic_cast<CAnimateCtrl*>(GetDlgItemWidget(kAnimation))) {
    animation->show();
    // The plug-in's clips are animated images beside it: bin/Pathra98/<id>.gif.
    const std::string clip = qv::InstallRoot() + "/bin/Pathra98/" + std::to_string(resourceId) + ".gif";
    // Playback starts at frame 0, and the two -1 arguments mean up to the last frame and repeat
    // without end. It starts only if the clip could be opened.
    if (animation->Open(clip.c_str())) animation->Play(0, -1, -1);
  }
  if (CWnd* picture = GetDlgItem(kPicture)) picture->ShowWindow(SW_HIDE);
}

// ---- CViewChoiceDlg

namespace {
// The position in this array is the value of m_choice, and kPresetBitmaps runs parallel to it. The
// radio buttons in the template must keep the same order. The ids are not consecutive, so a choice
// cannot be worked out from an id.
constexpr int kPresetButtons[6] = {1147, 1152, 1153, 1154, 1156, 1157};
constexpr UINT kPresetBitmaps[6] = {1033, 1034, 1035, 1036, 1037, 1038};
constexpr int kRotX = 1159, kRotY = 1160, kRotZ = 1158;
// Radians in one degree. The preset table is written in degrees and multiplied by this.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

const qv::ui::ControlSpec kViewChoiceControls[] = {
    {1147, Ctl::Radio, "Top", "View", nullptr, qv::ui::kGroup},
    {1152, Ctl::Radio, "Side", "View"},
    {1153, Ctl::Radio, "Front", "View"},
    {1154, Ctl::Radio, "Oblique 80/20", "View"},
    {1156, Ctl::Radio, "Oblique 45/45", "View"},
    {1157, Ctl::Radio, "Free", "View"},
    {-1, Ctl::Picture, nullptr, nullptr, nullptr, qv::ui::kGroup},
    {kRotY, Ctl::Edit, "About Y"},
    {kRotZ, Ctl::Edit, "About Z"},
    {kRotX, Ctl::Edit, "About X"},
    // Buttons to close it with: a window without them could only be left by keys the user does not
    // know of (Enter, Escape, a double-click on a preset).
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kViewChoiceTemplate{30795, "View", kViewChoiceControls};
}  // namespace

// A choice outside 0 to 4 leaves the three outputs as they were, so the caller must initialize
// them. Choice 3 gives 80 degrees about X and 20 about Z, that is about 1.396 and 0.349 radians.
void ViewChoicePresetAngles(int choice, double& x, double& y, double& z) {
  static const double table[5][3] = {
      {0, 0, 0}, {90 * kDegree, 0, 90 * kDegree}, {90 * kDegree, 0, 0}, {80 * kDegree, 0, 20 * kDegree},
      {45 * kDegree, 0, 45 * kDegree}};
  if (choice < 0 || choice > 4) return;
  x = table[choice][0];
  y = table[choice][1];
  z = table[choice][2];
}

// Enter ends with OK (Escape already cancels); a double click anywhere is handled, then ends
// with OK.
class CViewChoiceDlg::KeyFilter : public QObject {
 public:
  explicit KeyFilter(CViewChoiceDlg* owner) : m_owner(owner) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_owner->OnOK();
        // Returning true consumes the key, so the dialog's own handling of Enter does not run
        // after OnOK.
        return true;
      }
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      // The base filter returns false, so the double click still goes on to the widget it was
      // meant for.
      const bool done = QObject::eventFilter(watched, event);
      // A double click on a preset reads the controls and ends with OK.
      if (auto* button = qobject_cast<QAbstractButton*>(watched)) button->click();
      m_owner->UpdateData(TRUE);
      m_owner->EndDialog(IDOK);
      return done;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // Not owned. The dialog holds the filter through m_keys, so the filter does not outlive it.
  CViewChoiceDlg* m_owner;
};

CViewChoiceDlg::CViewChoiceDlg(CWnd* parent) : KxDialog(kViewChoiceTemplate, parent) {}

// Defined here because the header only declares KeyFilter and FieldLeaveWatch, and unique_ptr
// needs the complete types to delete them.
CViewChoiceDlg::~CViewChoiceDlg() = default;

void CViewChoiceDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Radio(pDX, 1147, m_choice);
  DDX_Angle(pDX, kRotX, m_rotX);
  DDX_Angle(pDX, kRotY, m_rotY);
  DDX_Angle(pDX, kRotZ, m_rotZ);
}

BOOL CViewChoiceDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  for (int i = 0; i < 6; ++i) {
    const QImage image = KxFindBitmapResource(kPresetBitmaps[i]);
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItemWidget(kPresetButtons[i])); button && !image.isNull())
      button->setIcon(QIcon(QPixmap::fromImage(image)));
  }
  // A filter sees only the events of objects it is installed on, hence the installation on the
  // window, the presets and the angle fields one by one.
  m_keys = std::make_unique<KeyFilter>(this);
  if (QDialog* window = GetDialog()) {
    window->installEventFilter(m_keys.get());
    for (int id : kPresetButtons)
      if (QWidget* w = GetDlgItemWidget(id)) w->installEventFilter(m_keys.get());
    for (int id : {kRotX, kRotY, kRotZ})
      if (QWidget* w = GetDlgItemWidget(id)) w->installEventFilter(m_keys.get());
  }
  // Leaving an angle field reads all controls back into the members, so a typed angle is stored
  // before another control is used.
  m_leave = std::make_unique<FieldLeaveWatch>([this](int) { UpdateData(TRUE); });
  for (int id : {kRotX, kRotY, kRotZ}) m_leave->Watch(this, id);
  // Comes last, so the choice set by the caller decides which fields are enabled and which angles
  // they show. With -1 the fields are disabled and the angles stay as given.
  ApplyChoice();
  return TRUE;
}

// Only choice 5 lets the user type angles. Choices 0 to 4 overwrite the three members with the
// preset, and choosing 5 afterwards starts from those angles.
void CViewChoiceDlg::ApplyChoice() {
  const bool free = m_choice == 5;
  for (int id : {kRotX, kRotY, kRotZ})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(free);
  if (m_choice >= 0 && m_choice <= 4) {
    double x = 0, y = 0, z = 0;
    ViewChoicePresetAngles(m_choice, x, y, z);
    m_rotX = x;
    m_rotY = y;
    m_rotZ = z;
  }
  // Rewrites all controls from the members. Typed values must have been read before this point, as
  // OnPreset does, or they are lost.
  UpdateData(FALSE);
}

void CViewChoiceDlg::OnPreset(bool endWithOk) {
  // If the controls cannot be read, the click has no effect and the old choice stays.
  if (!UpdateData(TRUE)) return;
  if (endWithOk) {
    EndDialog(IDOK);
    return;
  }
  ApplyChoice();
}

BOOL CViewChoiceDlg::OnCommand(UINT id, UINT code) {
  for (int preset : kPresetButtons)
    if (static_cast<int>(id) == preset && code == BN_CLICKED) {
      OnPreset(false);
      return TRUE;
    }
  return KxDialog::OnCommand(id, code);
}

// ---- the plug-in's waiting dialog

namespace pathra {
namespace {
// Returns a reference to the pointer, so that Open and Close can assign it through the same
// function that the others read it with.
CWaitingDlg*& Instance() {
  static CWaitingDlg* dialog = nullptr;
  return dialog;
}
}  // namespace

void WaitingDlgOpen(CWnd* parent, BOOL cancelAllowed) {
  WaitingDlgClose();
  auto* dialog = new CWaitingDlg(cancelAllowed, CWaitingDlg::kPluginPictureId);
  if (!dialog->Create(parent)) {
    delete dialog;
    return;
  }
  // Stored only after Create has succeeded. The other functions therefore find either no dialog or
  // one with a window.
  Instance() = dialog;
}

void WaitingDlgSetTitle(const char* text, UINT bitmapId) {
  if (Instance()) Instance()->SetTitle(text, bitmapId);
}

void WaitingDlgSetText(const char* text) {
  if (Instance()) Instance()->SetText(text);
}

// The pointer is fetched anew for each use and not kept in a local. After the call the dialog may
// be gone, so a caller cannot count on it still being open.
void WaitingDlgSetProgress(double fraction) {
  if (!Instance()) return;
  Instance()->SetProgress(fraction);
  // Lets the Cancel button be seen; the events may close the dialog.
  if (Instance()) Instance()->PumpMessages();
}

// Without an open dialog the answer is 0. Ask before closing, because the cancel state goes with
// the dialog.
int WaitingDlgIsCancelled() { return Instance() && Instance()->IsCancelled() ? 1 : 0; }

void WaitingDlgClose() {
  if (CWaitingDlg* dialog = Instance()) {
    // Cleared before the window is destroyed, so a call that arrives during the destruction finds
    // no dialog and cannot delete it twice.
    Instance() = nullptr;
    dialog->DestroyWindow();
    delete dialog;
  }
}
}  // namespace pathra

// ---- the progress interface: the one open progress dialog

#include "generation/progress.h"

namespace {
CProgressDlg*& CurrentProgress() {
  static CProgressDlg* dialog = nullptr;
  return dialog;
}
}  // namespace

void ProgressDlgOpen(CWnd* parent) {
  // One dialog at a time: a second open replaces the first rather than leaking it.
  ProgressDlgClose();
  auto* dialog = new CProgressDlg;
  if (!dialog->Create(parent)) {
    delete dialog;
    return;
  }
  CurrentProgress() = dialog;
}

// The pointer is borrowed and may be null. It is valid only until the next ProgressDlgOpen or
// ProgressDlgClose, so it should not be stored.
CProgressDlg* ProgressDlgGet() { return CurrentProgress(); }

void ProgressDlgClose() {
  CProgressDlg* dialog = CurrentProgress();
  if (!dialog) return;
  // The same order as in WaitingDlgClose: the shared pointer is cleared first, so nothing called
  // from here on reaches the dying dialog.
  CurrentProgress() = nullptr;
  if (CWnd* parent = dialog->GetParent())
    if (QWidget* w = parent->GetWidget()) {
      // The parent is activated while the dialog still exists, so the choice of the next active
      // window is not left to the window system.
      w->activateWindow();
      w->setFocus();
    }
  dialog->DestroyWindow();
  delete dialog;
}

// Like the forwarders after it, this does nothing when no dialog is open, so the same computation
// can run with or without one.
void ProgressDlgSetTitle(const char* text) {
  if (CurrentProgress()) CurrentProgress()->SetTitle(text);
}
void ProgressDlgShowTimes(bool show) {
  if (CurrentProgress()) CurrentProgress()->ShowTimes(show);
}
void ProgressDlgSetPhaseCount(int n) {
  if (CurrentProgress()) CurrentProgress()->SetPhaseCount(n);
}
void ProgressDlgSetPhaseWeight(int i, double weight) {
  if (CurrentProgress()) CurrentProgress()->SetPhaseWeight(i, weight);
}
void ProgressDlgStartPhase(int i, const char* name) {
  if (CurrentProgress()) CurrentProgress()->StartPhase(i, name);
}
void ProgressDlgSetStepCount(int m) {
  if (CurrentProgress()) CurrentProgress()->SetStepCount(m);
}
void ProgressDlgSetStep(int j) {
  if (CurrentProgress()) CurrentProgress()->SetStep(j);
}
void ProgressDlgShowProgressBar(bool show) {
  if (CurrentProgress()) CurrentProgress()->ShowProgressBar(show);
}
void ProgressDlgSetProgress(int percent) {
  if (CurrentProgress()) CurrentProgress()->SetProgress(percent);
}
void ProgressDlgShowPicture(int bitmapId) {
  if (CurrentProgress()) CurrentProgress()->ShowPicture(bitmapId);
}
void ProgressDlgShowAnimation(int animationId) {
  if (CurrentProgress()) CurrentProgress()->ShowAnimation(animationId);
}
// Also false when no dialog is open, so the flag has to be read before ProgressDlgClose.
bool ProgressDlgIsCancelled() { return CurrentProgress() && CurrentProgress()->IsCancelled(); }
