#include "shell/aboutdlg.h"

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QMovie>
#include <QtWidgets/QDialog>

#include <cstdio>
#include <filesystem>

#include "shell/programsound.h"
#include "ui/controls.h"
#include "win/installroot.h"
#include "win/profile.h"

namespace {

// The animated-image forms a clip may take, in the order they are looked for.
constexpr const char* kClipExtensions[] = {".gif", ".webp", ".mng"};

// The clip "PERSO\<name>" in the first form that exists; none when it has none.
CString FindClip(const char* name) {
  for (const char* ext : kClipExtensions) {
    const std::string path = qv::NativePath(std::string("PERSO\\") + name + ext);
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
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> m_onPress;
};

}  // namespace

CString GetAboutAnimationPath() {
  CString path = FindClip("about");
  if (path.IsEmpty()) path = FindClip("tarvel");
  return path;
}

CString GetStartupAnimationPath() { return FindClip("Tarvel"); }

// ---- CAnimateCtrl ---------------------------------------------------------------------------

CAnimateCtrl::CAnimateCtrl(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  setMinimumSize(64, 48);
}

CAnimateCtrl::~CAnimateCtrl() {
  onStopped = nullptr;
  setMovie(nullptr);
}

BOOL CAnimateCtrl::IsOpen() const { return m_movie != nullptr; }

BOOL CAnimateCtrl::Open(const char* path) {
  if (m_movie) {
    m_playing = false;
    m_movie->disconnect();
    m_movie->stop();
    setMovie(nullptr);
    m_movie.reset();
  }
  if (!path || !*path) return FALSE;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return FALSE;
  auto movie = std::make_unique<QMovie>(QString::fromStdString(path));
  // An unreadable or damaged file, or a single picture, is not a clip.
  if (!movie->isValid() || movie->frameCount() == 0) return FALSE;
  m_movie = std::move(movie);
  QObject::connect(m_movie.get(), &QMovie::frameChanged, this, [this](int frame) { OnFrame(frame); });
  QObject::connect(m_movie.get(), &QMovie::finished, this, [this] { Finish(); });
  m_movie->jumpToFrame(0);
  setMovie(m_movie.get());
  return TRUE;
}

BOOL CAnimateCtrl::Play(int from, int to, int repeat) {
  if (!m_movie) return FALSE;
  m_from = from < 0 ? 0 : from;
  m_to = to;
  m_loopsLeft = repeat < 1 ? 1 : repeat;
  // From the clip's start: a movie that is not running would otherwise go on from the frame it
  // shows.
  m_movie->stop();
  m_movie->setFileName(m_movie->fileName());
  m_playing = true;
  m_movie->start();
  if (m_from > 0 && m_playing) m_movie->jumpToFrame(m_from);
  return TRUE;
}

BOOL CAnimateCtrl::Stop() {
  if (!m_movie || !m_playing) return FALSE;
  Finish();
  return TRUE;
}

void CAnimateCtrl::OnFrame(int frame) {
  if (!m_playing || !m_movie) return;
  const int count = m_movie->frameCount();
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
  m_playing = false;
  if (m_movie) m_movie->setPaused(true);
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
  if (clip) clip->onStopped = [this] { OnAnimationStopped(); };
  if (clip && clip->Open(GetAboutAnimationPath())) {
    clip->Play(0, -1, 1);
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
  if (!clip || !clip->Stop()) ShowText();
}
