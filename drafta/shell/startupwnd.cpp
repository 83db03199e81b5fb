/*
 * Shows the start-up window and holds the program until input or a time limit ends it.
 * OnInitDialog notes the start tick, sizes and centres the window, starts the clip and sound and
 * fills in the version text. RunUntilInput then runs its own event loop with InputWait as a filter
 * on the whole application, so the first press both ends the wait and is swallowed. It measures
 * the limit from that noted tick, so the window has to be initialised before the wait, and it
 * destroys the window as its last step.
 */
#include "shell/startupwnd.h"

#include <QtCore/QEvent>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <chrono>
#include <cstdio>

#include "document/docservices.h"
#include "shell/aboutdlg.h"
#include "shell/installservices.h"
#include "shell/programsound.h"
#include "tools/canvastool.h"
#include "ui/controls.h"
#include "win/profile.h"

namespace {

using qv::ui::Ctl;
const qv::ui::ControlSpec kStartupControls[] = {
    {CStartupWnd::kIconId, Ctl::Picture, nullptr},
    {CStartupWnd::kClipId, Ctl::Custom, nullptr, nullptr, nullptr, 0, "SysAnimate32"},
    {CStartupWnd::kVersionId, Ctl::Static, ""},
    {CStartupWnd::kCopyrightId, Ctl::Static, ""},
    {CStartupWnd::kPlaceholderId, Ctl::Static, "", nullptr, nullptr, qv::ui::kHidden},
    {-1, Ctl::Static, "This program is protected by copyright law and international treaties."},
    {-1, Ctl::Static, "It is licensed, not sold, under the terms of its licence agreement."},
    {-1, Ctl::Static, "Copying or distributing it without permission is prohibited."},
    {-1, Ctl::Static, "Machine output must be checked before it runs on a machine."},
    {-1, Ctl::Static, "The user is responsible for the tools, the material and the machine."},
    {-1, Ctl::Static, "Read the machine's manual before engraving or milling."},
};
const qv::ui::DialogTemplate kStartupTemplate{CStartupWnd::kTemplateId, "", kStartupControls};

// The template's clip control needs its class registered first. Doing it here puts the
// registration inside the constructor's argument, ahead of the base class that receives the
// template.
const qv::ui::DialogTemplate& StartupTemplate() {
  RegisterAnimateCtrlClass();
  return kStartupTemplate;
}

unsigned SteadyTick() {
  using namespace std::chrono;
  // The cast keeps only the low bits of the count, so the tick wraps. Callers may subtract two
  // ticks but must not compare them directly.
  return static_cast<unsigned>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Shared by all start-up windows. A change between initialisation and the wait would mix two
// clocks in one subtraction.
CStartupWnd::TickSource g_tickSource = nullptr;

// Takes every key and mouse press of the program while the start-up window waits, and the other
// mouse input too (the window holds the capture); none of them is handed on.
class InputWait : public QObject {
 public:
  explicit InputWait(QEventLoop& loop) : m_loop(loop) { qApp->installEventFilter(this); }
  ~InputWait() override { qApp->removeEventFilter(this); }
  CStartupWnd::End end = CStartupWnd::End::Timeout;
  bool ended = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      // Qt offers a key as a shortcut override before it sends the key press, so either one may
      // come first; both end the wait as Key.
      case QEvent::ShortcutOverride:
        Stop(CStartupWnd::End::Key);
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::NonClientAreaMouseButtonPress:
      case QEvent::NonClientAreaMouseButtonDblClick:
        Stop(static_cast<QMouseEvent*>(event)->button() == Qt::RightButton ? CStartupWnd::End::RightClick
                                                                          : CStartupWnd::End::Click);
        return true;
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
      case QEvent::NonClientAreaMouseButtonRelease:
      case QEvent::NonClientAreaMouseMove:
        return true;
      default:
        return false;
    }
  }

 private:
  void Stop(CStartupWnd::End how) {
    // Only the first press decides the result. Later ones are still swallowed until the filter is
    // removed, but cannot change it.
    if (ended) return;
    ended = true;
    end = how;
    m_loop.quit();
  }
  QEventLoop& m_loop;
};

}  // namespace

void CStartupWnd::SetTickSource(TickSource source) { g_tickSource = source; }

unsigned CStartupWnd::GetTick() { return g_tickSource ? g_tickSource() : SteadyTick(); }

CStartupWnd::CStartupWnd() : KxDialog(StartupTemplate()) {}

CStartupWnd::~CStartupWnd() = default;

BOOL CStartupWnd::Create(CWnd* parent) { return KxDialog::Create(parent); }

CAnimateCtrl* CStartupWnd::GetClip() const { return dynamic_cast<CAnimateCtrl*>(GetDlgItemWidget(kClipId)); }

BOOL CStartupWnd::OnInitDialog() {
  // Taken before anything else, so the time spent on opening the clip and starting the sound
  // counts towards the 15 s.
  m_startTick = GetTick();
  KxDialog::OnInitDialog();
  if (QDialog* window = GetDialog()) {
    window->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Wide enough for the notice lines to stand on one line each.
    window->setMinimumWidth(480);
    // The size must be settled before the move, which centres by it. A 480 by 300 window over a
    // 1000 by 800 frame at the origin lands at 499 - 239 = 260 and 399 - 149 = 250.
    window->adjustSize();
    const QWidget* over = window->parentWidget();
    QRect area = over ? over->frameGeometry() : QRect();
    // Without a parent, or with an empty parent frame, the window is centred on the screen's free
    // area instead.
    if (area.isEmpty() && window->screen()) area = window->screen()->availableGeometry();
    if (!area.isEmpty()) window->move(area.center() - window->rect().center());
  }
  if (CAnimateCtrl* clip = GetClip()) {
    // Plays from the first frame to the last, once. A clip that fails to open just leaves its
    // control still.
    if (clip->Open(GetStartupAnimationPath())) clip->Play(0, -1, 1);
  }
  if (qv::GetProfileInt("SOUND", "SOUND", 1) != 0) PlayProgramSound("SndLaunch", true);

  char version[32] = {};
  char copyright[64] = {};
  ReadVersionInfo(nullptr, version, sizeof version, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, copyright,
                  sizeof copyright, nullptr, 0, nullptr, 0, nullptr, 0);
  char label[64];
  // The fixed text takes 18 characters and the version at most 31, so the label fits its 64 bytes.
  std::snprintf(label, sizeof label, "Quilvar Version [%s]", version);
  SetDlgItemText(kVersionId, label);
  SetDlgItemText(kCopyrightId, copyright);
  if (CWnd* placeholder = GetDlgItem(kPlaceholderId)) placeholder->ShowWindow(SW_HIDE);
  return TRUE;
}

CStartupWnd::End CStartupWnd::RunUntilInput() {
  End end = End::Timeout;
  if (QDialog* window = GetDialog()) {
    // Qt lets only a visible widget grab the mouse.
    if (window->isVisible()) window->grabMouse();
    QEventLoop loop;
    // Declared after the loop, so the filter goes away before the loop it refers to.
    InputWait wait(loop);
    QTimer clock;
    // Unsigned subtraction stays right across a wrap: a start of 4294967290 and a present tick of
    // 10 give 16. Exactly 15000 still waits; 15001 ends it.
    auto timedOut = [this] { return GetTick() - m_startTick > kMaxWaitMs; };
    QObject::connect(&clock, &QTimer::timeout, &loop, [&] {
      if (timedOut()) loop.quit();
    });
    // If initialisation already used up the time, the loop is not entered. Otherwise the clock
    // looks every 100 ms, so the end can come slightly late.
    if (!timedOut()) {
      clock.start(100);
      loop.exec();
    }
    end = wait.ended ? wait.end : End::Timeout;
    window->releaseMouse();
  }
  if (end == End::RightClick) {
    CView* view = DocServices().activeView ? DocServices().activeView() : nullptr;
    if (CDrawCanvas* canvas = view ? GetViewCanvas(view) : nullptr) canvas->LockInput();
    if (qv::GetProfileInt("SOUND", "SOUND", 1) != 0) StopProgramSound();
  }
  DestroyWindow();
  return end;
}
