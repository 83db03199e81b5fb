// The About box, and the clip control it shares with the start-up window.
//
// Both windows play a short clip of the installation's PERSO folder once, with the launch sound.
// A clip is a video clip (".avi", played without its sound through Qt Multimedia when the program
// was built with it) or an animated image (GIF, WebP or MNG, as the image plug-ins allow), found
// under the clip's name with one of those extensions, in that order: "about" then "tarvel" for the
// About box, "Tarvel" for the start-up window (each name matched without regard to case). Without
// a clip, or with one that cannot be played, the About box shows its text and the start-up window
// an empty clip area.
#pragma once

#include <QtWidgets/QLabel>

#include <functional>
#include <memory>

#include "afx/cstring.h"
#include "kxdialog.h"

class QMediaPlayer;
class QMovie;

// Whether this build plays video clips (".avi"); without, only animated images are clips.
bool CanPlayVideoClips();
// The first existing About clip; none (an empty text) when there is no clip.
CString GetAboutAnimationPath();
// The start-up clip when it exists, else none.
CString GetStartupAnimationPath();

// The clip control (window class "SysAnimate32"): shows one clip, centred.
class CAnimateCtrl : public QLabel {
 public:
  explicit CAnimateCtrl(QWidget* parent = nullptr);
  ~CAnimateCtrl() override;

  // Opens the clip of that file (a null or empty path closes the clip). FALSE when the file is
  // missing or is not an animation the program can read. A video clip is read while it plays: one
  // that turns out unreadable ends at once, with the stopped notification.
  BOOL Open(const char* path);
  // Plays the frames from `from` to `to` (-1: the last) `repeat` times and stops on the last (a
  // video clip plays whole, `repeat` times). FALSE without a clip.
  BOOL Play(int from, int to, int repeat);
  // Stops the clip; TRUE when it was playing (the stopped notification follows), FALSE when it
  // was not.
  BOOL Stop();
  BOOL IsPlaying() const { return m_playing; }
  BOOL IsOpen() const;
  QMovie* GetMovie() const { return m_movie.get(); }
  // The player of an open video clip (null otherwise).
  QMediaPlayer* GetPlayer() const;
  // Whether the open video clip turned out unreadable (it then ended at once).
  bool HasFailed() const { return m_videoFailed; }

  // The "stopped" notification: the clip came to its end or was stopped.
  std::function<void()> onStopped;

 private:
  void OnFrame(int frame);
  void Finish();
  void Close();
  BOOL OpenVideo(const char* path);
  void OnVideoEnd();
  void OnVideoFailed();

  std::unique_ptr<QMovie> m_movie;
  struct Video;  // the player of a video clip and where its frames go
  std::unique_ptr<Video> m_video;
  bool m_videoFailed = false;
  int m_from = 0;
  int m_to = -1;
  int m_loopsLeft = 0;
  bool m_playing = false;
};

// Registers the clip control's window class with the dialog builder (once).
void RegisterAnimateCtrlClass();

class CAboutDlg : public KxDialog {
 public:
  static constexpr UINT kTemplateId = 100;
  static constexpr int kClipId = 1104;
  static constexpr int kTextId = 1105;
  static constexpr int kIconId = 50;
  static constexpr int kProductId = 663;

  CAboutDlg();
  ~CAboutDlg() override;

  BOOL OnInitDialog() override;
  // The clip control's "stopped" notification.
  void OnAnimationStopped();
  // A left-button press in the box.
  void OnLButtonDown();

  CAnimateCtrl* GetClip() const;

 private:
  void ShowText();
  std::unique_ptr<QObject> m_mouse;  // watches the box for left-button presses
};
