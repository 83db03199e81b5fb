/*
 * Shows the About box, which plays one clip and then gives way to a text, and supplies the clip
 * control that does the playing. Opening the dialog looks up a clip path, opens it as a QMovie or,
 * in builds with Qt Multimedia, as a video, and plays it once. The frame, end and error signals of
 * either kind lead to Finish, which calls onStopped, and the dialog answers by swapping the clip
 * for the text. The m_playing flag decides whether those signals count, so Play raises it before
 * starting the clip.
 */
#include "shell/aboutdlg.h"

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QMovie>
#include <QtWidgets/QDialog>

#if defined(QV_HAVE_QT_MULTIMEDIA)
#include <QtCore/QUrl>
#include <QtMultimedia/QMediaPlayer>
#include <QtMultimedia/QVideoFrame>
#include <QtMultimedia/QVideoSink>
#endif

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "shell/programsound.h"
#include "ui/controls.h"
#include "win/installroot.h"
#include "win/profile.h"

namespace {

// The forms a clip may take, in the order they are looked for: the video clip (when this build
// plays video), then the animated images.
constexpr const char kVideoExtension[] = ".avi";
// FindClip recognises the video entry by its address, so the first element must stay
// kVideoExtension itself and not an equal literal.
constexpr const char* kClipExtensions[] = {kVideoExtension, ".gif", ".webp", ".mng"};

bool IsVideoClip(const std::string& path) {
  // The extension keeps its dot, so "intro.AVI" gives ".AVI", four characters that match after
  // lowering, while ".webp" already fails on length.
  const std::string ext = std::filesystem::path(path).extension().string();
  if (ext.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i)
    if (std::tolower(static_cast<unsigned char>(ext[i])) != kVideoExtension[i]) return false;
  return true;
}

// The clip "PERSO\<name>" in the first form that exists; none when it has none.
CString FindClip(const char* name) {
  for (const char* ext : kClipExtensions) {
    if (ext == kVideoExtension && !CanPlayVideoClips()) continue;
    const std::string path = qv::NativePath(std::string("PERSO\\") + name + ext);
    // With an error code the test does not throw: a path that cannot be examined counts as absent
    // and the next extension is tried.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return CString(path);
  }
  return CString();
}

constexpr const char kAnimateClass[] = "SysAnimate32";

QWidget* MakeAnimateCtrl(QWidget* parent, const qv::ui::ControlSpec&) { return new CAnimateCtrl(parent); }

using qv::ui::Ctl;
const qv::ui::ControlSpec kAboutControls[] = {
    {CAboutDlg::kIconId, Ctl::Picture, nullptr},
    {CAboutDlg::kProductId, Ctl::Static, "Quilvar, CAD/CAM for engraving"},
    {CAboutDlg::kClipId, Ctl::Custom, nullptr, nullptr, nullptr, 0, kAnimateClass},
    {CAboutDlg::kTextId, Ctl::Static,
     "Drawing, text, reliefs and toolpaths for engraving, marking and light milling.\n"
     "Design and development: the Quilvar team."},
    {-1, Ctl::Static, "Thanks to everyone who tested and reported."},
    {IDOK, Ctl::Button, "Exit", nullptr, nullptr, qv::ui::kDefault},
};
const qv::ui::DialogTemplate kAboutTemplate{CAboutDlg::kTemplateId, "About Quilvar", kAboutControls};

const qv::ui::DialogTemplate& AboutTemplate() {
  // The constructor passes this template to its base class, so the clip class named in the table
  // is registered before the base receives it.
  RegisterAnimateCtrlClass();
  return kAboutTemplate;
}

// Hands the left-button presses that reach the box to it.
class PressWatcher : public QObject {
 public:
  explicit PressWatcher(std::function<void()> onPress) : m_onPress(std::move(onPress)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
      m_onPress();
    // The base filter returns false, so the press is only observed and still goes on to the
    // window.
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> m_onPress;
};

}  // namespace

bool CanPlayVideoClips() {
#if defined(QV_HAVE_QT_MULTIMEDIA)
  return true;
#else
  return false;
#endif
}

CString GetAboutAnimationPath() {
  // The name outranks the form: "about.mng" is chosen even when "tarvel.avi" exists.
  CString path = FindClip("about");
  if (path.IsEmpty()) path = FindClip("tarvel");
  return path;
}

CString GetStartupAnimationPath() { return FindClip("Tarvel"); }

// ---- CAnimateCtrl ---------------------------------------------------------------------------

// A video clip: its player, silent (no audio output), whose frames go into a sink that the
// control shows, scaled into its area. The player goes first, before the sink it writes to.
struct CAnimateCtrl::Video {
#if defined(QV_HAVE_QT_MULTIMEDIA)
  QVideoSink sink;
  QMediaPlayer player;
#endif
};

CAnimateCtrl::CAnimateCtrl(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  setMinimumSize(64, 48);
}

CAnimateCtrl::~CAnimateCtrl() {
  // The callback may capture an owner that is itself being destroyed, so it is dropped before the
  // clip is taken down.
  onStopped = nullptr;
  Close();
}

BOOL CAnimateCtrl::IsOpen() const { return m_movie != nullptr || m_video != nullptr; }

QMediaPlayer* CAnimateCtrl::GetPlayer() const {
#if defined(QV_HAVE_QT_MULTIMEDIA)
  if (m_video) return &m_video->player;
#endif
  return nullptr;
}

void CAnimateCtrl::Close() {
  // Closing is silent: with the flag down Finish returns at once, so replacing a clip in mid-play
  // sends no stopped notification.
  m_playing = false;
  if (m_movie) {
    m_movie->disconnect();
    m_movie->stop();
    setMovie(nullptr);
    m_movie.reset();
  }
#if defined(QV_HAVE_QT_MULTIMEDIA)
  if (m_video) {
    m_video->player.disconnect();
    m_video->sink.disconnect();
    m_video->player.stop();
    // Removing the last picture also makes the next video's first frame set the minimum size
    // again.
    clear();
  }
#endif
  m_video.reset();
  m_videoFailed = false;
}

BOOL CAnimateCtrl::Open(const char* path) {
  // The old clip goes before the new path is checked, so a failed Open leaves the control without
  // a clip.
  Close();
  if (!path || !*path) return FALSE;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return FALSE;
  if (IsVideoClip(path)) return OpenVideo(path);
  auto movie = std::make_unique<QMovie>(QString::fromStdString(path));
  // An unreadable or damaged file, or a single picture, is not a clip.
  if (!movie->isValid() || movie->frameCount() == 0) return FALSE;
  m_movie = std::move(movie);
  QObject::connect(m_movie.get(), &QMovie::frameChanged, this, [this](int frame) { OnFrame(frame); });
  QObject::connect(m_movie.get(), &QMovie::finished, this, [this] { Finish(); });
  // Shows the first picture before Play; OnFrame ignores the signal this raises because m_playing
  // is still false.
  m_movie->jumpToFrame(0);
  setMovie(m_movie.get());
  return TRUE;
}

BOOL CAnimateCtrl::OpenVideo(const char* path) {
#if defined(QV_HAVE_QT_MULTIMEDIA)
  ChooseMediaBackend();
  auto video = std::make_unique<Video>();
  if (!video->player.isAvailable()) return FALSE;
  video->player.setVideoSink(&video->sink);
  QObject::connect(&video->sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
    if (!frame.isValid()) return;
    const QImage image = frame.toImage();
    if (image.isNull()) return;
    // The first frame sets the clip area (at most 400 x 300, as the windows' layouts allow).
    if (pixmap().isNull()) setMinimumSize(image.size().boundedTo(QSize(400, 300)).expandedTo(QSize(64, 48)));
    // A 1920 x 1080 frame sets a minimum of 400 x 300; in an area of exactly that size it is drawn
    // at 400 x 225.
    setPixmap(QPixmap::fromImage(image.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  });
  QObject::connect(&video->player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::EndOfMedia) OnVideoEnd();
    if (status == QMediaPlayer::InvalidMedia) OnVideoFailed();
  });
  QObject::connect(&video->player, &QMediaPlayer::errorOccurred, this, [this] { OnVideoFailed(); });
  // The signals are connected before this, so an early error is caught: it sets m_videoFailed, and
  // Play then returns FALSE.
  video->player.setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
  m_video = std::move(video);
  return TRUE;
#else
  (void)path;
  return FALSE;
#endif
}

void CAnimateCtrl::OnVideoEnd() {
#if defined(QV_HAVE_QT_MULTIMEDIA)
  if (!m_playing || !m_video) return;
  // With a repeat of 2, the first end leaves 1 and replays, and the second leaves 0 and finishes.
  if (--m_loopsLeft > 0) {
    m_video->player.setPosition(0);
    m_video->player.play();
    return;
  }
#endif
  Finish();
}

void CAnimateCtrl::OnVideoFailed() {
  // Set before Finish so that the stopped callback can already read HasFailed. If one bad file
  // raises both failure signals, Finish still notifies only once.
  m_videoFailed = true;
  Finish();
}

BOOL CAnimateCtrl::Play(int from, int to, int repeat) {
  if (!m_movie && !m_video) return FALSE;
  m_from = from < 0 ? 0 : from;
  m_to = to;
  m_loopsLeft = repeat < 1 ? 1 : repeat;
#if defined(QV_HAVE_QT_MULTIMEDIA)
  if (m_video) {
    if (m_videoFailed) return FALSE;
    m_playing = true;
    m_video->player.setPosition(0);
    m_video->player.play();
    return TRUE;
  }
#endif
  // From the clip's start: a movie that is not running would otherwise go on from the frame it
  // shows.
  m_movie->stop();
  m_movie->setFileName(m_movie->fileName());
  m_playing = true;
  m_movie->start();
  // Starting can deliver frame 0 at once, and with a `to` of 0 that ends the clip inside start();
  // the flag test keeps a finished clip from being moved.
  if (m_from > 0 && m_playing) m_movie->jumpToFrame(m_from);
  return TRUE;
}

BOOL CAnimateCtrl::Stop() {
  if (!IsOpen() || !m_playing) return FALSE;
  Finish();
  return TRUE;
}

void CAnimateCtrl::OnFrame(int frame) {
  if (!m_playing || !m_movie) return;
  const int count = m_movie->frameCount();
  // For 30 frames and a `to` of -1 the last is 29. With an unknown frame count it is -1, and the
  // end is left to the movie's finished signal.
  const int last = m_to >= 0 ? m_to : (count > 0 ? count - 1 : -1);
  if (last < 0 || frame < last) return;
  if (--m_loopsLeft > 0) {
    m_movie->jumpToFrame(m_from);
    return;
  }
  Finish();
}

void CAnimateCtrl::Finish() {
  if (!m_playing) return;
  // Lowered before the callback, so a Stop made from there returns FALSE instead of notifying
  // again.
  m_playing = false;
  // Pausing, not closing, keeps the last picture on show and the clip open for another Play.
  if (m_movie) m_movie->setPaused(true);
#if defined(QV_HAVE_QT_MULTIMEDIA)
  // A player that reached its end or failed is no longer playing and needs no pause.
  if (m_video && m_video->player.playbackState() == QMediaPlayer::PlayingState) m_video->player.pause();
#endif
  if (onStopped) onStopped();
}

void RegisterAnimateCtrlClass() {
  if (!qv::ui::IsControlClassRegistered(kAnimateClass)) qv::ui::RegisterControlClass(kAnimateClass, MakeAnimateCtrl);
}

// ---- CAboutDlg ------------------------------------------------------------------------------

CAboutDlg::CAboutDlg() : KxDialog(AboutTemplate()) {}

CAboutDlg::~CAboutDlg() = default;

CAnimateCtrl* CAboutDlg::GetClip() const { return dynamic_cast<CAnimateCtrl*>(GetDlgItemWidget(kClipId)); }

BOOL CAboutDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  if (CWnd* text = GetDlgItem(kTextId)) text->ShowWindow(SW_HIDE);

  CString title;
  GetWindowText(title);
  const std::string own = qv::Utf8Prefix(title.Utf8(), 63);
  char caption[160];
  std::snprintf(caption, sizeof caption, "%s (%s)", own.c_str(), "Quilvar");
  SetWindowText(caption);

  if (QDialog* window = GetDialog()) {
    m_mouse = std::make_unique<PressWatcher>([this] { OnLButtonDown(); });
    window->installEventFilter(m_mouse.get());
  }

  CAnimateCtrl* clip = GetClip();
  // Set before Play, since a very short clip can end inside that call.
  if (clip) clip->onStopped = [this] { OnAnimationStopped(); };
  // A video that proves unreadable only after Play succeeded reaches the text through onStopped
  // instead of the else branch.
  if (clip && clip->Open(GetAboutAnimationPath()) && clip->Play(0, -1, 1)) {
    if (qv::GetProfileInt("SOUND", "SOUND", 1) != 0) PlayProgramSound("SndLaunch", true);
  } else {
    ShowText();
  }
  return TRUE;
}

void CAboutDlg::ShowText() {
  if (CWnd* clip = GetDlgItem(kClipId)) clip->ShowWindow(SW_HIDE);
  if (CWnd* text = GetDlgItem(kTextId)) text->ShowWindow(SW_SHOW);
}

void CAboutDlg::OnAnimationStopped() { ShowText(); }

void CAboutDlg::OnLButtonDown() {
  CAnimateCtrl* clip = GetClip();
  // A press during the clip stops it, and the callback shows the text; otherwise Stop returns
  // FALSE and the text is shown directly.
  if (!clip || !clip->Stop()) ShowText();
}
