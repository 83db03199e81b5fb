// The About box and the start-up window: their clips, the launch sound, the version line, and
// the start-up window's wait for the first input (driven by posted events and a test clock,
// never by the wall clock).
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QMovie>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <memory>
#include <string>
#include <vector>

#include "docedit_standins.h"
#include "document/docservices.h"
#include "shell/aboutdlg.h"
#include "shell/programsound.h"
#include "shell/startupwnd.h"
#include "shelltestroot.h"
#include "view/draftaview.h"
#include "ui/app.h"
#include "ui/document.h"
#include "ui/modaltest.h"

namespace {

// A clip of two 1 x 1 frames (black, then white) that loops for ever, 20 ms a frame.
const unsigned char kTwoFrameGif[] = {
    'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,  // screen 1 x 1, two colours
    0, 0, 0, 0xFF, 0xFF, 0xFF,                              // black, white
    0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0,
    0x21, 0xF9, 4, 0, 2, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0,  // frame: index 0
    0x21, 0xF9, 4, 0, 2, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 1, 0,  // frame: index 1
    0x3B};
const std::string kClip(reinterpret_cast<const char*>(kTwoFrameGif), sizeof kTwoFrameGif);

// Every sound request, as "play <name> async|sync" or "stop".
std::vector<std::string>& Sounds() {
  static std::vector<std::string> sounds;
  return sounds;
}
bool RecordSound(const char* name, bool async) {
  Sounds().push_back(name ? std::string("play ") + name + (async ? " async" : " sync") : "stop");
  return true;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class AboutWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    root_ = std::make_unique<ShellTestRoot>();
    Sounds().clear();
    SetProgramSoundHook(&RecordSound);
  }
  void TearDown() override {
    SetProgramSoundHook(nullptr);
    root_.reset();
  }
  // The program's profile switch of its sounds.
  void SoundsOff() { root_->write("CONFIG/DRAFTA.INI", "[SOUND]\nSOUND=0\n"); }
  std::unique_ptr<ShellTestRoot> root_;
};

// ---- clips ----------------------------------------------------------------------------------

TEST_F(AboutWindows, ClipsAreLookedForInTheirOrder) {
  EXPECT_TRUE(GetAboutAnimationPath().IsEmpty());
  EXPECT_TRUE(GetStartupAnimationPath().IsEmpty());
  root_->write("PERSO/tarvel.gif", kClip);
  EXPECT_TRUE(EndsWith(GetAboutAnimationPath().Utf8(), "/PERSO/tarvel.gif"));
  // The start-up clip's name is matched without regard to case.
  EXPECT_TRUE(EndsWith(GetStartupAnimationPath().Utf8(), "/PERSO/tarvel.gif"));
  root_->write("PERSO/ABOUT.GIF", kClip);
  EXPECT_TRUE(EndsWith(GetAboutAnimationPath().Utf8(), "/PERSO/ABOUT.GIF"));
  // Only a file is a clip.
  std::filesystem::remove(root_->file("PERSO/ABOUT.GIF"));
  std::filesystem::create_directories(root_->file("PERSO/about.webp"));
  EXPECT_TRUE(EndsWith(GetAboutAnimationPath().Utf8(), "/PERSO/tarvel.gif"));
}

// The installation's video clips come before the animated images of the same name, where this
// build plays video; without, they are not clips at all.
TEST_F(AboutWindows, VideoClipsAreLookedForFirstWhereTheyCanPlay) {
  const bool video = CanPlayVideoClips();
  root_->write("PERSO/tarvel.gif", kClip);
  root_->write("PERSO/TARVEL.AVI", "clip");
  EXPECT_TRUE(EndsWith(GetStartupAnimationPath().Utf8(), video ? "/PERSO/TARVEL.AVI" : "/PERSO/tarvel.gif"));
  EXPECT_TRUE(EndsWith(GetAboutAnimationPath().Utf8(), video ? "/PERSO/TARVEL.AVI" : "/PERSO/tarvel.gif"));
  root_->write("PERSO/about.avi", "clip");
  EXPECT_TRUE(EndsWith(GetAboutAnimationPath().Utf8(), video ? "/PERSO/about.avi" : "/PERSO/tarvel.gif"));
  root_->write("PERSO/about.gif", kClip);
  EXPECT_TRUE(EndsWith(GetAboutAnimationPath().Utf8(), video ? "/PERSO/about.avi" : "/PERSO/about.gif"));
}

// Waits (at most 10 s) for the clip control to stop playing: a video clip is read while it plays.
bool WaitUntilStopped(const CAnimateCtrl* clip) {
  QElapsedTimer clock;
  clock.start();
  while (clip->IsPlaying() && clock.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(5);
  }
  return !clip->IsPlaying();
}

// A video clip of `frames` 8 x 8 frames at 10 frames a second: an AVI file of uncompressed
// 24-bit pictures, each frame a grey a little lighter than the one before.
std::string EightByEightClip(int frames) {
  auto u32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [](std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
  };
  auto chunk = [&](const char* id, const std::string& body) {
    std::string c(id, 4);
    u32(c, static_cast<uint32_t>(body.size()));
    return c + body + (body.size() % 2 ? std::string(1, '\0') : std::string());
  };
  auto list = [&](const char* type, const std::string& body) { return chunk("LIST", std::string(type, 4) + body); };
  const uint32_t frameBytes = 8 * 8 * 3;
  std::string avih;
  for (uint32_t v : {100000u, frameBytes * 10, 0u, 0x10u, uint32_t(frames), 0u, 1u, frameBytes, 8u, 8u, 0u, 0u, 0u, 0u})
    u32(avih, v);
  std::string strh = "vidsDIB ";
  for (uint32_t v : {0u, 0u, 0u, 1u, 10u, 0u, uint32_t(frames), frameBytes, 0xFFFFFFFFu, 0u}) u32(strh, v);
  for (uint16_t v : {0, 0, 8, 8}) u16(strh, v);
  std::string strf;
  u32(strf, 40);
  u32(strf, 8);
  u32(strf, 8);
  u16(strf, 1);
  u16(strf, 24);
  for (uint32_t v : {0u, frameBytes, 0u, 0u, 0u, 0u}) u32(strf, v);
  std::string movi, idx;
  for (int f = 0; f < frames; ++f) {
    const uint32_t offset = 4 + static_cast<uint32_t>(movi.size());
    movi += chunk("00db", std::string(frameBytes, static_cast<char>(40 + 60 * f)));
    idx += "00db";
    u32(idx, 0x10);
    u32(idx, offset);
    u32(idx, frameBytes);
  }
  const std::string body = std::string("AVI ") + list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) +
                           chunk("strf", strf))) + list("movi", movi) + chunk("idx1", idx);
  return chunk("RIFF", body);
}

// A real video clip plays in the About box, into the clip area, and its end shows the text.
TEST_F(AboutWindows, TheAboutBoxPlaysAVideoClipToItsEnd) {
  if (!CanPlayVideoClips()) GTEST_SKIP() << "built without Qt Multimedia";
  root_->write("PERSO/about.avi", EightByEightClip(5));
  CAboutDlg dlg;
  bool failed = false, framed = false;
  qv::ui::RunModal(dlg, [&] {
    CAnimateCtrl* clip = dlg.GetClip();
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(clip->GetPlayer(), nullptr);
    EXPECT_TRUE(clip->IsPlaying());
    EXPECT_FALSE(dlg.GetDlgItem(CAboutDlg::kTextId)->IsWindowVisible());
    QElapsedTimer clock;
    clock.start();
    while (clip->IsPlaying() && clock.elapsed() < 10000) {
      framed = framed || !clip->pixmap().isNull();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    failed = clip->HasFailed();
    EXPECT_FALSE(clip->IsPlaying());
    EXPECT_TRUE(dlg.GetDlgItem(CAboutDlg::kTextId)->IsWindowVisible());
  });
  if (failed) GTEST_SKIP() << "the media back end of this machine does not read the clip";
  EXPECT_TRUE(framed);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"play SndLaunch async"}));

  // A left click while the clip plays stops it and shows the text.
  CAboutDlg again;
  qv::ui::RunModal(again, [&] {
    CAnimateCtrl* clip = again.GetClip();
    ASSERT_TRUE(clip && clip->IsPlaying());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(again.GetDialog(), &press);
    EXPECT_FALSE(clip->IsPlaying());
    EXPECT_FALSE(clip->isVisible());
    EXPECT_TRUE(again.GetDlgItem(CAboutDlg::kTextId)->IsWindowVisible());
  });
}

// A video clip that does not read as one: the About box shows its text, and closes; no display of
// video and no sound card needed.
TEST_F(AboutWindows, AnUnreadableVideoClipLeavesTheAboutBoxWithItsText) {
  root_->write("PERSO/about.avi", std::string(4096, 'x'));
  CAboutDlg dlg;
  const int result = qv::ui::RunModal(dlg, [&] {
    CAnimateCtrl* clip = dlg.GetClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(WaitUntilStopped(clip));
    EXPECT_FALSE(clip->isVisible());
    EXPECT_TRUE(dlg.GetDlgItem(CAboutDlg::kTextId)->IsWindowVisible());
    QPushButton* exit = qv::ui::FindButton(dlg.GetDialog(), "Exit");
    ASSERT_NE(exit, nullptr);
    exit->click();
  });
  EXPECT_EQ(result, IDOK);
}

TEST_F(AboutWindows, DamagedClipsAreRefusedCleanly) {
  CAnimateCtrl clip;
  root_->write("PERSO/whole.gif", kClip);
  ASSERT_TRUE(clip.Open(root_->file("PERSO/whole.gif").c_str()));
  EXPECT_EQ(clip.GetMovie()->frameCount(), 2);
  for (size_t n = 0; n < kClip.size(); ++n) {
    root_->write("PERSO/cut.gif", kClip.substr(0, n));
    if (clip.Open(root_->file("PERSO/cut.gif").c_str())) clip.Play(0, -1, 1);
    clip.Stop();
  }
  EXPECT_FALSE(clip.Open(root_->file("PERSO/missing.gif").c_str()));
  EXPECT_FALSE(clip.Open(nullptr));
  EXPECT_FALSE(clip.Play(0, -1, 1));
  EXPECT_FALSE(clip.Stop());
}

// ---- About box ------------------------------------------------------------------------------

TEST_F(AboutWindows, WithoutAClipTheAboutBoxShowsItsTextAndPlaysNoSound) {
  CAboutDlg dlg;
  const int result = qv::ui::RunModal(dlg, [&] {
    EXPECT_EQ(dlg.GetDialog()->windowTitle().toStdString(), "About Quilvar (Quilvar)");
    EXPECT_FALSE(dlg.GetDlgItem(CAboutDlg::kClipId)->IsWindowVisible());
    EXPECT_TRUE(dlg.GetDlgItem(CAboutDlg::kTextId)->IsWindowVisible());
    QPushButton* exit = qv::ui::FindButton(dlg.GetDialog(), "Exit");
    ASSERT_NE(exit, nullptr);
    exit->click();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(AboutWindows, TheAboutBoxPlaysTheStartUpClipAndStopsItOnAClick) {
  root_->write("PERSO/tarvel.gif", kClip);
  CAboutDlg dlg;
  qv::ui::RunModal(dlg, [&] {
    CAnimateCtrl* clip = dlg.GetClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsPlaying());
    EXPECT_TRUE(clip->isVisible());
    EXPECT_FALSE(dlg.GetDlgItem(CAboutDlg::kTextId)->IsWindowVisible());
    // A left click into the box stops the clip and shows the text.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(dlg.GetDialog(), &press);
    EXPECT_FALSE(clip->IsPlaying());
    EXPECT_FALSE(clip->isVisible());
    EXPECT_TRUE(dlg.GetDlgItem(CAboutDlg::kTextId)->IsWindowVisible());
    // Another click finds the clip stopped and keeps the text.
    QApplication::sendEvent(dlg.GetDialog(), &press);
    EXPECT_TRUE(dlg.GetDlgItem(CAboutDlg::kTextId)->IsWindowVisible());
  });
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"play SndLaunch async"}));
}

TEST_F(AboutWindows, TheEndOfTheClipShowsTheTextAndTheSoundSwitchIsObeyed) {
  root_->write("PERSO/about.gif", kClip);
  SoundsOff();
  CAboutDlg dlg;
  qv::ui::RunModal(dlg, [&] {
    CAnimateCtrl* clip = dlg.GetClip();
    ASSERT_TRUE(clip && clip->IsPlaying());
    clip->GetMovie()->jumpToFrame(1);  // the last frame: played once, the clip stops
    EXPECT_FALSE(clip->IsPlaying());
    EXPECT_FALSE(clip->isVisible());
    EXPECT_TRUE(dlg.GetDlgItem(CAboutDlg::kTextId)->IsWindowVisible());
  });
  EXPECT_TRUE(Sounds().empty());
}

// ---- start-up window ------------------------------------------------------------------------

unsigned g_tick = 0;
unsigned g_tickStep = 0;
unsigned TestTick() {
  const unsigned now = g_tick;
  g_tick += g_tickStep;
  return now;
}

// The active drawing view: its canvas's input lock is what a right click sets.
std::unique_ptr<CDraftaView> g_view;

class StartupWindow : public AboutWindows {
 protected:
  void SetUp() override {
    AboutWindows::SetUp();
    ResetDocEditStandIns();
    saved_ = DocServices();
    g_view = std::make_unique<CDraftaView>();
    DocServices().activeView = []() -> CView* { return g_view.get(); };
    g_tick = 1000;
    g_tickStep = 0;
    CStartupWnd::SetTickSource(&TestTick);
    frame_ = std::make_unique<QWidget>();
    frame_->resize(500, 400);
    frame_->show();
    frameWnd_ = std::make_unique<CWnd>(frame_.get());
  }
  void TearDown() override {
    CStartupWnd::SetTickSource(nullptr);
    DocServices() = saved_;
    g_view.reset();
    frameWnd_.reset();
    frame_.reset();
    AboutWindows::TearDown();
  }

  // Posts an event to a widget of the main frame: the window's wait sees it once it runs.
  void Post(QEvent* event) { QCoreApplication::postEvent(frame_.get(), event); }
  static QMouseEvent* Press(QEvent::Type type, Qt::MouseButton button) {
    return new QMouseEvent(type, QPointF(5, 5), QPointF(5, 5), button, button, Qt::NoModifier);
  }

  DocumentServices saved_;
  std::unique_ptr<QWidget> frame_;
  std::unique_ptr<CWnd> frameWnd_;
};

TEST_F(StartupWindow, ShowsTheVersionAndPlaysTheLaunchSound) {
  root_->write("PERSO/Tarvel.gif", kClip);
  CStartupWnd wnd;
  ASSERT_TRUE(wnd.Create(frameWnd_.get()));
  EXPECT_EQ(wnd.GetStartTick(), 1000u);
  CString text;
  wnd.GetDlgItemText(CStartupWnd::kVersionId, text);
  EXPECT_EQ(text.Utf8(), "Quilvar Version [0.1]");
  wnd.GetDlgItemText(CStartupWnd::kCopyrightId, text);
  EXPECT_EQ(text.Utf8(), "");  // the program's version data carries no copyright yet
  EXPECT_FALSE(wnd.GetDlgItem(CStartupWnd::kPlaceholderId)->IsWindowVisible());
  ASSERT_NE(wnd.GetClip(), nullptr);
  EXPECT_TRUE(wnd.GetClip()->IsPlaying());
  EXPECT_TRUE(wnd.GetDialog()->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"play SndLaunch async"}));
  wnd.DestroyWindow();
}

TEST_F(StartupWindow, WithoutAClipOrSoundTheWindowStillShows) {
  SoundsOff();
  CStartupWnd wnd;
  ASSERT_TRUE(wnd.Create(frameWnd_.get()));
  EXPECT_FALSE(wnd.GetClip()->IsOpen());
  EXPECT_TRUE(wnd.GetDialog()->isVisible());
  EXPECT_TRUE(Sounds().empty());
  wnd.DestroyWindow();
}

// A start-up video clip that cannot play leaves the clip area empty; the window shows its version
// and goes as it would without a clip.
TEST_F(StartupWindow, AnUnreadableVideoClipLeavesAnEmptyAreaAndTheWindowGoes) {
  root_->write("PERSO/tarvel.avi", std::string(4096, 'x'));
  auto wnd = std::make_unique<CStartupWnd>();
  ASSERT_TRUE(wnd->Create(frameWnd_.get()));
  ASSERT_NE(wnd->GetClip(), nullptr);
  EXPECT_TRUE(WaitUntilStopped(wnd->GetClip()));
  EXPECT_TRUE(wnd->GetClip()->pixmap().isNull());
  EXPECT_TRUE(wnd->GetDialog()->isVisible());
  CString text;
  wnd->GetDlgItemText(CStartupWnd::kVersionId, text);
  EXPECT_EQ(text.Utf8(), "Quilvar Version [0.1]");
  g_tickStep = 20000;
  EXPECT_EQ(wnd->RunUntilInput(), CStartupWnd::End::Timeout);
  EXPECT_EQ(wnd->GetDialog(), nullptr);
}

TEST_F(StartupWindow, TheWaitEndsAtTheFirstPressAndSwallowsIt) {
  struct Case {
    QEvent* (*make)();
    CStartupWnd::End end;
  };
  const Case cases[] = {
      {[]() -> QEvent* { return new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier); },
       CStartupWnd::End::Key},
      {[]() -> QEvent* { return new QKeyEvent(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier); },
       CStartupWnd::End::Key},
      {[]() -> QEvent* { return Press(QEvent::MouseButtonPress, Qt::LeftButton); }, CStartupWnd::End::Click},
      {[]() -> QEvent* { return Press(QEvent::MouseButtonPress, Qt::MiddleButton); }, CStartupWnd::End::Click},
      {[]() -> QEvent* { return Press(QEvent::NonClientAreaMouseButtonPress, Qt::LeftButton); },
       CStartupWnd::End::Click},
  };
  for (const Case& c : cases) {
    // The clock moves on at each look, so a press that were missed would end the wait by time.
    g_tickStep = 1000;
    CStartupWnd wnd;
    ASSERT_TRUE(wnd.Create(frameWnd_.get()));
    // Moves and releases before the press are taken too: the window holds the mouse.
    int reachedFrame = 0;
    struct Counter : QObject {
      int* count;
      explicit Counter(int* c) : count(c) {}
      bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseMove || t == QEvent::KeyPress || t == QEvent::MouseButtonPress ||
            t == QEvent::NonClientAreaMouseButtonPress)
          ++*count;
        return false;
      }
    } counter(&reachedFrame);
    frame_->installEventFilter(&counter);
    Post(new QMouseEvent(QEvent::MouseMove, QPointF(6, 6), QPointF(6, 6), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier));
    Post(c.make());
    EXPECT_EQ(wnd.RunUntilInput(), c.end);
    frame_->removeEventFilter(&counter);
    EXPECT_EQ(reachedFrame, 0);
    EXPECT_EQ(wnd.GetDialog(), nullptr);  // the window is gone
  }
  EXPECT_TRUE(DocEditState().log.empty());
  EXPECT_EQ(g_view->GetCanvas().IsInputLocked(), 0);  // no canvas was told anything
  EXPECT_EQ(Sounds(), (std::vector<std::string>(5, "play SndLaunch async")));
}

TEST_F(StartupWindow, ARightClickLocksTheCanvasInputAndStopsTheSound) {
  CStartupWnd wnd;
  ASSERT_TRUE(wnd.Create(frameWnd_.get()));
  Post(Press(QEvent::MouseButtonPress, Qt::RightButton));
  EXPECT_EQ(wnd.RunUntilInput(), CStartupWnd::End::RightClick);
  EXPECT_EQ(g_view->GetCanvas().IsInputLocked(), 1);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"play SndLaunch async", "stop"}));

  // Without an active view, and with the sounds off, nothing is told.
  ResetDocEditStandIns();
  g_view = std::make_unique<CDraftaView>();
  Sounds().clear();
  SoundsOff();
  DocServices().activeView = nullptr;
  CStartupWnd quiet;
  ASSERT_TRUE(quiet.Create(frameWnd_.get()));
  Post(Press(QEvent::NonClientAreaMouseButtonPress, Qt::RightButton));
  EXPECT_EQ(quiet.RunUntilInput(), CStartupWnd::End::RightClick);
  EXPECT_TRUE(DocEditState().log.empty());
  EXPECT_EQ(g_view->GetCanvas().IsInputLocked(), 0);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(StartupWindow, WithoutInputTheWindowGoesOnceMoreThan15sHavePassed) {
  // Exactly 15 s is not yet past: the wait goes on until the next look finds 15.001 s.
  CStartupWnd wnd;
  ASSERT_TRUE(wnd.Create(frameWnd_.get()));
  g_tick = 1000 + 15000;
  g_tickStep = 1;
  EXPECT_EQ(wnd.RunUntilInput(), CStartupWnd::End::Timeout);
  EXPECT_EQ(wnd.GetDialog(), nullptr);
  EXPECT_GT(g_tick, 1000u + 15001u);  // looked at least twice

  // A window initialised long ago does not wait at all.
  CStartupWnd late;
  g_tickStep = 0;
  g_tick = 1000;
  ASSERT_TRUE(late.Create(frameWnd_.get()));
  g_tick = 90000;
  EXPECT_EQ(late.RunUntilInput(), CStartupWnd::End::Timeout);
  EXPECT_TRUE(DocEditState().log.empty());
  EXPECT_EQ(g_view->GetCanvas().IsInputLocked(), 0);
}

}  // namespace
