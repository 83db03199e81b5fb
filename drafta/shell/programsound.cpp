/*
 * Turns a sound name into a WAV path and plays it through one shared effect object, so a new sound
 * cuts off the one before. PlayProgramSound checks name, file, application and output device in
 * turn and answers false at the first that fails. An installed hook takes over play and stop ahead
 * of these checks.
 */
#include "shell/programsound.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>

#include "win/installroot.h"

#if defined(QV_HAVE_QT_MULTIMEDIA)
#include <QtMultimedia/QAudioDevice>
#include <QtMultimedia/QMediaDevices>
#include <QtMultimedia/QSoundEffect>
#endif

#include <filesystem>

namespace {

ProgramSoundHook g_hook = nullptr;

// Dots, slashes and colons are refused, so a name cannot lead out of the SOUNDS folder. The
// longest name has 63 characters: the 64th arrives with n = 63 and fails.
bool IsPlainSoundName(const char* name) {
  if (!name || !*name) return false;
  int n = 0;
  for (const char* p = name; *p; ++p, ++n) {
    const char c = *p;
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok || n >= 63) return false;
  }
  return true;
}

#if defined(QV_HAVE_QT_MULTIMEDIA)
// The one sound of the program, kept by the application object so that it goes before it.
QPointer<QSoundEffect>& Effect() {
  static QPointer<QSoundEffect> effect;
  return effect;
}

// Waits until the sound has ended, failed, or never started, at most 30 s.
void WaitForEnd(QPointer<QSoundEffect> effect) {
  // The nested loop keeps handling events, so the effect may be deleted during the wait; the
  // QPointer then reads null and the poll quits.
  QEventLoop loop;
  QElapsedTimer clock;
  clock.start();
  bool started = effect->isPlaying();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (!effect) return loop.quit();
    const auto status = effect->status();
    if (effect->isPlaying()) started = true;
    const bool failed = status == QSoundEffect::Error || status == QSoundEffect::Null;
    // Ready but silent means either finished or not yet begun. Once seen playing it counts as
    // finished; otherwise only after 500 ms, which also covers a sound too short for the 20 ms
    // poll to catch.
    const bool ended = status == QSoundEffect::Ready && !effect->isPlaying() && (started || clock.elapsed() > 500);
    if (failed || ended || clock.elapsed() > 30000) loop.quit();
  });
  poll.start(20);
  loop.exec();
}
#endif

}  // namespace

void ChooseMediaBackend() {
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

std::string GetProgramSoundPath(const char* name) {
  if (!IsPlainSoundName(name)) return std::string();
  const std::string path = qv::NativePath(std::string("SOUNDS\\") + name + ".wav");
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

bool PlayProgramSound(const char* name, bool async) {
  if (g_hook) return g_hook(name, async);
  const std::string path = GetProgramSoundPath(name);
  if (path.empty()) return false;
#if defined(QV_HAVE_QT_MULTIMEDIA)
  if (!QCoreApplication::instance()) return false;
  // Has to precede the QMediaDevices call, because the toolkit settles on its back end at first
  // use.
  ChooseMediaBackend();
  if (QMediaDevices::audioOutputs().isEmpty()) return false;
  QPointer<QSoundEffect>& effect = Effect();
  if (!effect) effect = new QSoundEffect(QCoreApplication::instance());
  effect->stop();
  effect->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
  if (effect->status() == QSoundEffect::Error) return false;
  effect->play();
  if (!async) WaitForEnd(effect);
  return true;
#else
  (void)async;
  return false;
#endif
}

void StopProgramSound() {
  if (g_hook) {
    g_hook(nullptr, false);
    return;
  }
#if defined(QV_HAVE_QT_MULTIMEDIA)
  if (QSoundEffect* effect = Effect()) effect->stop();
#endif
}

void SetProgramSoundHook(ProgramSoundHook hook) { g_hook = hook; }
