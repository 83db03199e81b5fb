// The output channel of a job (test window, spooler or device, numbered files) and the progress
// of a run (byte counter, progress window, Escape, run log box).
#include "output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "filewriter.h"
#include "job.h"
#include "afx/cstring.h"
#include "outname.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"
#include "win/spooler.h"

namespace {

// The bar of the progress window (control 102): the value as a dark blue part and its text.
class ProgressBar : public QWidget {
 public:
  explicit ProgressBar(QWidget* parent) : QWidget(parent) { setMinimumSize(260, 22); }
  void Set(int value, const QString& text) {
    m_value = value;
    m_text = text;
    repaint();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect r = rect().adjusted(1, 1, -1, -1);
    const int v = m_value == 100 ? 100 : m_value % 100;
    const int split = r.left() + v * r.width() / 100;
    p.fillRect(QRect(r.left(), r.top(), split - r.left(), r.height()), QColor(0, 0, 192));
    p.fillRect(QRect(split, r.top(), r.right() - split + 1, r.height()), Qt::white);
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
  }

 private:
  int m_value = 0;
  QString m_text;
};

// Dialog 101 "Machining".
class ProgressWindow : public QDialog {
 public:
  explicit ProgressWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Machining");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Machining in progress...", this));
    bar = new ProgressBar(this);
    layout->addWidget(bar);
    layout->addWidget(new QLabel("Escape to stop.", this));
  }
  ProgressBar* bar = nullptr;

 protected:
  // Escape stops the run through the key watch below, not by closing the window.
  void reject() override {}
};

struct RunState {
  bool abort = false;
  bool active = false;  // between BeginRun and EndRun: only a run counts the bytes it reads
  long counter = 0;
  long total = 1;
  bool kilobytes = false;
  int last = 0;
  bool escape = false;  // an Escape press not yet looked at
  unsigned polls = 0;
  long recheck = 0;  // below this counter the bar's value is still `last`
  QPointer<ProgressWindow> window;
  cutra::ProducerWait wait;
  const Pcr* toolpath = nullptr;  // compared with the job's toolpaths only, never followed
};

RunState& Run() {
  static RunState state;
  return state;
}

// Watches the keyboard for Escape during a run: the driver does not pump messages while it
// works, so the progress redraw gives the events their turn and this filter notes the key.
class EscapeWatch : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) Run().escape = true;
    return QObject::eventFilter(o, e);
  }
};

// The watch is made on first use and lives as long as this library: the owner deletes it when the
// library is unloaded (or the process ends), which takes it off the application's filters. A
// filter left installed would have the next event call code that is gone.
class WatchOwner {
 public:
  WatchOwner() = default;
  WatchOwner(const WatchOwner&) = delete;
  WatchOwner& operator=(const WatchOwner&) = delete;
  ~WatchOwner() { delete m_watch; }

  EscapeWatch* Get() {
    if (!m_watch && QCoreApplication::instance()) {
      m_watch = new EscapeWatch;
      QCoreApplication::instance()->installEventFilter(m_watch);
    }
    return m_watch;
  }

 private:
  EscapeWatch* m_watch = nullptr;
};

EscapeWatch* Watch() {
  static WatchOwner owner;
  return owner.Get();
}

void PumpEvents() {
  if (QCoreApplication::instance()) {
    Watch();
    QCoreApplication::processEvents();
  }
}

// Forgets Escape presses made before this moment.
void DrainEscape() {
  PumpEvents();
  Run().escape = false;
}

// The bar's largest value: its text (five times the value in kilobyte mode) still fits an int.
constexpr double kProgressMax = 400000000.0;

// The progress value; its text (written into `text` when given) is made only when asked for.
// Worked out in double and clamped: a counter far past the total (files read again for several
// passes, or grown since) must not overflow.
int ProgressValue(const RunState& s, char (*text)[32]) {
  const double raw = s.kilobytes ? static_cast<double>(s.counter) / 5120.0
                                 : static_cast<double>(s.counter) * 100.0 / static_cast<double>(s.total);
  const int value = static_cast<int>(std::clamp(raw, 0.0, kProgressMax));
  if (text) {
    if (s.kilobytes) std::snprintf(*text, sizeof *text, "%d Kb", value * 5);
    else std::snprintf(*text, sizeof *text, "%d %%", value);
  }
  return value;
}

// An Escape press stops the run while the progress window is shown.
void LookAtEscape(RunState& s) {
  s.escape = false;
  if (s.window && s.window->isVisible()) s.abort = true;
}

// The lowest counter at which the bar could leave `value`, a little early rather than late: the
// value is worked out again from there on.
long NextRecheck(const RunState& s, int value) {
  if (s.kilobytes) return (static_cast<long>(value) + 1) * 5120;
  return (static_cast<long>(value) + 1) * (s.total / 100) - 1;
}

// Called for every record a driver reads: the value is worked out only once the counter reaches
// the point where it could change, the text only when the bar moves.
void DrawValue(RunState& s) {
  // Give pending events their turn now and then, and whenever the bar moves.
  if (s.counter < s.recheck) {  // the bar stays
    if ((s.polls++ & 255u) == 0) PumpEvents();
    if (s.escape) LookAtEscape(s);
    return;
  }
  const int value = ProgressValue(s, nullptr);
  s.recheck = NextRecheck(s, value);
  if (value != s.last || (s.polls++ & 255u) == 0) PumpEvents();
  if (s.escape) LookAtEscape(s);
  if (value == s.last) return;
  if (s.window) {
    char text[32];
    ProgressValue(s, &text);
    s.window->bar->Set(value, QString::fromUtf8(text));
  }
  s.last = value;
}

// While a write waits for a pipe to take more: the progress window gets its events (Escape stops
// the run). False once the run is stopped.
bool KeepWaiting(void*) {
  RunState& s = Run();
  PumpEvents();
  if (s.escape) LookAtEscape(s);
  return !s.abort;
}

std::string FileTitle(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void AppendToEdit(CEdit* edit, const std::string& text) {
  if (!edit) return;
  CString old;
  edit->GetWindowText(old);
  std::string all(static_cast<const char*>(old));
  all += text;
  edit->SetWindowText(all.c_str());
}

}  // namespace

namespace cutra {

bool RunAborted() { return Run().abort; }

void RunCount(long bytes) {
  if (Run().active) Run().counter += bytes;
}

int RunProgressValue(std::string* text) {
  char buffer[32];
  const int value = ProgressValue(Run(), text ? &buffer : nullptr);
  if (text) *text = buffer;
  return value;
}

void RunRedraw() { DrawValue(Run()); }

void RunStep(long bytes) {
  RunState& s = Run();
  if (s.active) s.counter += bytes;
  DrawValue(s);
}

int RunSteps(int n, long bytes) {
  RunState& s = Run();
  // Records read outside a run (a preview) are not the progress of anything.
  if (!s.active) bytes = 0;
  // Without a progress window and an application there is no bar to move, no event to give its
  // turn and no Escape to look at (the run is not stopped from here): the steps only count.
  if (!s.window && !QCoreApplication::instance()) {
    s.counter += bytes * n;
    return n;
  }
  for (int i = 0; i < n;) {
    // Steps that all leave the bar where it is and poll no events only count: taken at once.
    const unsigned phase = s.polls & 255u;
    const int rest = n - i;
    if (!s.escape && phase != 0 && phase + static_cast<unsigned>(rest) <= 256u && s.counter + bytes * rest < s.recheck) {
      s.counter += bytes * rest;
      s.polls += static_cast<unsigned>(rest);
      return n;
    }
    s.counter += bytes;
    DrawValue(s);
    ++i;
    if (s.abort) return i;
  }
  return n;
}

ProducerWait& RunProducerWait() { return Run().wait; }

void RunNoteToolpath(const Pcr* pcr) {
  if (Run().active) Run().toolpath = pcr;
}
const Pcr* RunCurrentToolpath() { return Run().active ? Run().toolpath : nullptr; }

}  // namespace cutra

// ---- Job: run, progress and log -------------------------------------------------------------------

void Job::BeginRun(CWnd* parent, int show) {
  RunState& s = Run();
  m_log.clear();
  m_parent = parent;
  s.abort = false;
  s.active = true;
  s.last = 0;
  s.kilobytes = false;
  s.total = 1;
  for (const Lay* l : m_lays)
    for (int i = 0; i < l->GetNbPcrAll(); ++i) {
      const Pcr* p = l->GetPcrAll(i);
      if (!p->IsSelected()) continue;
      const long size = p->GetDataSize();
      if (size < 0)
        s.kilobytes = true;
      else
        s.total += size;
    }
  s.counter = 0;
  s.polls = 0;
  s.recheck = 0;
  s.toolpath = nullptr;
  DrainEscape();
  if (QApplication::instance()) {
    delete s.window;
    QWidget* owner = parent ? parent->GetWidget() : nullptr;
    // A window of its own, placed over the parent: disabling the parent must not disable it.
    s.window = new ProgressWindow(nullptr);
    s.window->setModal(false);
    if (show == 1) {
      s.window->adjustSize();
      if (owner) s.window->move(owner->geometry().center() - s.window->rect().center());
      s.window->show();
      s.window->bar->Set(0, QString("0 %"));
    }
  }
  if (parent) parent->EnableWindow(FALSE);
}

void Job::EndRun(CWnd* parent) {
  RunState& s = Run();
  DrainEscape();
  if (parent) parent->EnableWindow(TRUE);
  delete s.window;
  s.window = nullptr;
  s.active = false;
  s.toolpath = nullptr;
  if (!s.abort && !m_log.empty()) AfxMessageBox(m_log, MB_OK | MB_SYSTEMMODAL);
  s.abort = false;
}

// ---- FileOut ----------------------------------------------------------------------------------------

FileOut::FileOut() = default;

FileOut::~FileOut() {
  if (m_printer) {
    if (m_docStarted) EndDocPrinter(m_printer);
    ClosePrinter(m_printer);
  }
  m_background.reset();
  if (m_fd >= 0 && !(m_replacement && m_replacement->Active())) ::close(m_fd);
  // Files neither committed nor abandoned go: their previous programs stay.
  m_replacement.reset();
  m_held.clear();
}

void FileOut::SetTest(CEdit* edit) {
  m_mode = kTest;
  m_tooLarge = 0;
  m_edit = edit;
  m_text.clear();
}

void FileOut::SetFile(const char* base, int firstNumber, int nameIsFormat) {
  m_mode = kFile;
  m_base = base ? base : "";
  m_counter = firstNumber;
  m_written.clear();
  m_nameIsFormat = nameIsFormat ? 1 : 0;
  if (m_nameIsFormat && !OutNameIsNumberFormat(m_base)) {
    // A name from a machine file is never used as a format unless it holds one number.
    AfxMessageBox("Error : The output file name \"" + m_base + "\" must hold one number format such as %02d.",
                  MB_OK | MB_ICONEXCLAMATION);
    m_nameIsFormat = 0;
  }
}

void FileOut::SetPort(const char* base, const char* machineName, int portKind, const char* portName,
                      const qv::SerialSettings* serial) {
  m_mode = kPort;
  m_portKind = portKind;
  m_base = base ? base : "";
  m_machineName = machineName ? machineName : "";
  m_portName = portName ? portName : "";
  m_counter = 0;
  m_serial = serial ? *serial : qv::SerialSettings{};
  m_written.clear();
  m_portPlainFile = portKind == kPortDevice && qv::IsPlainFilePath(m_portName.c_str());
  if (portKind == kPortSpooler) {
    HANDLE printer = nullptr;
    if (OpenPrinter(const_cast<char*>(m_portName.c_str()), &printer, nullptr))
      ClosePrinter(printer);
    else
      ReportOpenFailure(std::string());
  }
}

void FileOut::ReportOpenFailure(const std::string& name, const std::string& reason) {
  char text[1400];
  if (m_mode == kPort && m_portKind == kPortSpooler)
    std::snprintf(text, sizeof text, "Error : Can't open printer \"%s\" for Machine \"%s\"", m_portName.c_str(),
                  m_machineName.c_str());
  else
    std::snprintf(text, sizeof text, "Error : File %s can't be opened%s%s", name.c_str(), reason.empty() ? "" : ": ",
                  reason.c_str());
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

int FileOut::OpenSpooler() {
  const std::string title = FileTitle(m_base);
  std::string document = title.empty() ? "Untitled" : title;
  HANDLE printer = nullptr;
  if (!OpenPrinter(const_cast<char*>(m_portName.c_str()), &printer, nullptr)) {
    ReportOpenFailure(std::string());
    return 0;
  }
  DOC_INFO_1 info{document.data(), nullptr, const_cast<char*>("RAW")};
  if (StartDocPrinter(printer, 1, reinterpret_cast<LPBYTE>(&info)) == 0) {
    ClosePrinter(printer);
    AfxMessageBox("Error : Can't start doc", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  m_printer = printer;
  m_docStarted = true;
  return 1;
}

bool FileOut::Written(const std::string& name) const {
  return std::find(m_written.begin(), m_written.end(), name) != m_written.end();
}

std::string FileOut::PortUnitFileName() const {
  const size_t slash = m_portName.find_last_of('/');
  const size_t dot = m_portName.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && dot > (slash == std::string::npos ? 0 : slash + 1);
  const std::string stem = hasExtension ? m_portName.substr(0, dot) : m_portName;
  const std::string extension = hasExtension ? m_portName.substr(dot) : std::string();
  // The unit's name as one part of a file name: no folder separators, blanks or control
  // characters; letters of any script are kept.
  std::string unit = m_unitName();
  for (char& c : unit) {
    const auto u = static_cast<unsigned char>(c);
    if (!(u >= 0x80 || std::isalnum(u) || c == '-' || c == '_' || c == '.')) c = '_';
  }
  if (unit.size() > 64) {
    size_t cut = 64;
    while (cut > 0 && (static_cast<unsigned char>(unit[cut]) & 0xC0) == 0x80) --cut;
    unit.resize(cut);
  }
  if (unit.empty()) unit = std::to_string(m_counter + 1);
  std::string name = stem + "_" + unit + extension;
  for (int n = 2; Written(name); ++n) name = stem + "_" + unit + "_" + std::to_string(n) + extension;
  return name;
}

std::string FileOut::NextPortFileName() {
  if (!PortIsPlainFile() || !m_unitName) return m_portName;
  if (m_unitsNamed) return PortUnitFileName();
  if (m_written.empty()) {
    m_firstUnit = PortUnitFileName();
    return m_portName;
  }
  // A second program of a run that was to make one: the first leaves the port's name (when the run
  // holds its files, once they take their names).
  if (m_written.size() == 1 && m_written[0] == m_portName && !m_portNameGiven) {
    if (m_hold)
      m_moveFirstUnit = true, m_written[0] = m_firstUnit;
    else if (::rename(m_portName.c_str(), m_firstUnit.c_str()) == 0)
      m_written[0] = m_firstUnit;
  }
  m_unitsNamed = true;
  return PortUnitFileName();
}

int FileOut::Open() {
  if (cutra::RunAborted()) return 0;
  switch (m_mode) {
    case kTest:
      m_tooLarge = 0;
      m_text = kCutraBeginBanner;
      return 1;
    case kPort:
      if (m_portKind == kPortSpooler) return OpenSpooler();
      {
        m_fileName = NextPortFileName();
        m_fileFailed = false;
        if (PortIsPlainFile()) return OpenPlainFile(m_fileName);
        std::string error;
        m_fd = m_portKind == kPortDevice ? qv::OpenOutputDevice(m_fileName.c_str(), m_serial, &error) : -1;
        if (m_fd < 0) {
          ReportOpenFailure(m_fileName, error);
          return 0;
        }
        struct stat st;
        m_waitingDevice = ::fstat(m_fd, &st) == 0 && S_ISFIFO(st.st_mode);
      }
      return 1;
    case kFile:
      m_fileName = m_nameIsFormat ? OutNameFormatNumber(m_base, m_counter)
                                  : m_base + OutNameFormatNumber("%02d", m_counter);
      m_fileFailed = false;
      return OpenPlainFile(m_fileName);
    default:
      return 0;
  }
}

namespace {

// ".<head><digits or a unit's name><tail>.XXXXXX": a private file of a program of the run's
// naming, left by a run that was killed (`unit` false: digits only).
bool IsRunLeftover(const std::string& name, const std::string& head, const std::string& tail, bool unit) {
  const size_t fixed = 1 + head.size() + tail.size() + 7;
  if (name.size() <= fixed || name[0] != '.' || name.compare(1, head.size(), head) != 0) return false;
  const size_t middleEnd = name.size() - 7 - tail.size();
  if (name.compare(middleEnd, tail.size(), tail) != 0 || name[name.size() - 7] != '.') return false;
  for (size_t i = name.size() - 6; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  for (size_t i = 1 + head.size(); i < middleEnd; ++i)
    if (!unit && !std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

}  // namespace

// What runs killed half-way left beside the files this run names (the numbered files of the base,
// the port's file and its units' files) goes at its first file, but never a file a running program
// holds.
void FileOut::RemoveLeftovers() {
  if (m_leftoversSwept) return;
  m_leftoversSwept = true;
  const std::string pattern = m_mode == kFile ? m_base : m_portName;
  const size_t slash = pattern.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : pattern.substr(0, slash ? slash : 1);
  const std::string title = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  std::string head = title, tail;
  bool unit = false;
  if (m_mode == kFile && m_nameIsFormat) {
    const size_t percent = title.find('%');
    const size_t end = percent == std::string::npos ? std::string::npos : title.find_first_of("diu", percent);
    if (end == std::string::npos) return;
    head = title.substr(0, percent);
    tail = title.substr(end + 1);
  } else if (m_mode == kPort) {
    const size_t dot = title.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    head = (hasExtension ? title.substr(0, dot) : title) + "_";
    tail = hasExtension ? title.substr(dot) : std::string();
    unit = true;
  }
  if (head.empty() && tail.empty()) return;
  for (const std::string& entry : qv::FolderNames(folder))
    if (IsRunLeftover(entry, head, tail, unit)) qv::RemoveIfUnheld(folder + "/" + entry);
}

int FileOut::OpenPlainFile(const std::string& name) {
  RemoveLeftovers();
  auto replacement = std::make_unique<qv::FileReplacement>();
  if (!replacement->Begin(name, 0644)) {
    ReportOpenFailure(name, qv::FileWriteFailureReason(name, errno));
    return 0;
  }
  m_replacement = std::move(replacement);
  m_fd = m_replacement->Fd();
  {
    // The writer thread takes a descriptor of its own and closes it; the replacement keeps the
    // first for its flush and rename.
    const int own = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (own >= 0) m_background = cutra::BackgroundFile::Start(own, false);
    if (!m_background && own >= 0) ::close(own);
  }
  m_written.push_back(name);
  return 1;
}

int FileOut::Write(const char* bytes, int length) {
  if (cutra::RunAborted()) return 0;
  if (!bytes) return length == 0 ? 1 : 0;
  const size_t n = length < 0 ? std::strlen(bytes) : static_cast<size_t>(length);
  if (m_mode == kTest) {
    if (m_tooLarge) return 1;
    if (m_text.size() >= static_cast<size_t>(kCutraTestLimit)) {
      m_text += "\r\nToo Large ...\r\n";
      m_tooLarge = 1;
      return 1;
    }
    // The text shows what a window's text can: at most 1023 bytes per write, up to a zero byte.
    const size_t take = length < 0 ? n : std::min<size_t>(n, 1023);
    m_text.append(bytes, strnlen(bytes, take));
    return 1;
  }
  bool ok;
  if (m_mode == kPort && m_portKind == kPortSpooler) {
    DWORD written = 0;
    ok = m_printer && WritePrinter(m_printer, const_cast<char*>(bytes), static_cast<DWORD>(n), &written) &&
         written == n;
  } else if (m_background) {
    ok = m_background->Write(bytes, n);
  } else if (m_waitingDevice) {
    ok = m_fd >= 0 && qv::WriteAllWaiting(m_fd, bytes, n, &KeepWaiting, nullptr);
  } else {
    ok = m_fd >= 0 && qv::WriteAll(m_fd, bytes, n);
  }
  if (!ok) NoteFailure(m_background ? m_background->Error() : errno);
  return ok ? 1 : 0;
}

void FileOut::NoteFailure(int err) {
  if (!m_failed) {
    m_failedName = m_mode == kPort && m_portKind == kPortSpooler ? m_portName : m_fileName;
    m_failedErrno = err;
  }
  m_failed = true;
  m_fileFailed = true;
}

std::string FileOut::FailedReason() const {
  return m_failedErrno ? qv::FileWriteFailureReason(m_failedName, m_failedErrno) : std::string();
}

std::string FileOut::ProgramFileName() const {
  return m_mode == kFile || PortIsPlainFile() ? m_fileName : std::string();
}

std::string FileOut::GiveProgramFileName() {
  if (PortIsPlainFile() && m_fileName == m_portName) m_portNameGiven = true;
  return ProgramFileName();
}

void FileOut::FinishPlainFile() {
  const auto forget = [this] {
    if (!m_written.empty() && m_written.back() == m_fileName) m_written.pop_back();
  };
  // Only a whole program takes the file's name: a failed or stopped one goes, and the previous
  // file stays as it was.
  if (m_fileFailed || cutra::RunAborted()) {
    m_replacement->Abandon();
    forget();
  } else if (m_hold) {
    m_held.push_back(std::move(m_replacement));
    m_heldNames.push_back(m_fileName);
  } else if (!m_replacement->Commit()) {
    NoteFailure(errno);
    forget();
  }
  m_replacement.reset();
}

bool FileOut::EndRun(bool whole) {
  if (m_background) {
    m_background->Finish();
    m_background.reset();
  }
  m_kept.clear();
  if (m_replacement && m_replacement->Active()) {  // a file the driver left open: never whole
    m_replacement->Abandon();
    m_fd = -1;
    m_held.push_back(nullptr);
    m_heldNames.push_back(m_fileName);
  }
  m_replacement.reset();
  bool ok = true;
  std::vector<std::string> written;
  for (size_t i = 0; i < m_held.size(); ++i) {
    qv::FileReplacement* file = m_held[i].get();
    if (whole && ok && file) {
      if (file->Commit()) {
        written.push_back(m_heldNames[i]);
        continue;
      }
      ok = false;
      const int err = errno;
      if (!m_failed) m_failedName = m_heldNames[i], m_failedErrno = err;
      m_failed = true;
    } else if (file) {
      file->Abandon();
    }
    m_kept.push_back(m_heldNames[i]);
  }
  if (m_moveFirstUnit && !written.empty() && written[0] == m_portName &&
      ::rename(m_portName.c_str(), m_firstUnit.c_str()) == 0)
    written[0] = m_firstUnit;
  m_held.clear();
  m_heldNames.clear();
  m_written = std::move(written);
  return ok && whole;
}

char* FileOut::Window(int want, int* room) {
  if (!m_background || want <= 0 || cutra::RunAborted()) return nullptr;
  size_t got = 0;
  char* window = m_background->Window(static_cast<size_t>(want), &got);
  if (!window) return nullptr;
  *room = static_cast<int>(std::min<size_t>(got, INT_MAX));
  return window;
}

int FileOut::Commit(int length) {
  if (cutra::RunAborted()) return 0;
  if (length < 0 || !m_background || !m_background->Commit(static_cast<size_t>(length))) {
    NoteFailure(m_background ? m_background->Error() : 0);
    return 0;
  }
  return 1;
}

int FileOut::Close() {
  switch (m_mode) {
    case kTest: {
      const int shown = m_edit ? m_edit->GetWindowTextLength() : 0;
      if (static_cast<size_t>(shown) + m_text.size() > static_cast<size_t>(kCutraTestLimit))
        m_text = std::string(kCutraBeginBanner) + "\r\nToo large...\r\n" + kCutraEndBanner;
      else
        m_text += kCutraEndBanner;
      AppendToEdit(m_edit, m_text);
      m_text.clear();
      return 1;
    }
    case kPort:
      if (m_printer) {
        if (m_docStarted && !EndDocPrinter(m_printer)) NoteFailure(0);
        ClosePrinter(m_printer);
        m_printer = nullptr;
        m_docStarted = false;
      }
      [[fallthrough]];
    case kFile: {
      if (m_background) {
        if (!m_background->Finish()) NoteFailure(m_background->Error());
        m_background.reset();
      }
      if (m_replacement && m_replacement->Active()) {
        FinishPlainFile();
      } else if (m_fd >= 0 && ::close(m_fd) != 0) {
        NoteFailure(errno);
      }
      m_fd = -1;
      m_waitingDevice = false;
      ++m_counter;
      return m_fileFailed ? 0 : 1;
    }
    default:
      return 1;
  }
}

int FileOut::GetNameMode(std::string* text) const {
  if (text) {
    switch (m_mode) {
      case kTest: *text = "<<ON TEST>>"; break;
      case kPort: *text = "<<ON PORT>>"; break;
      case kFile: *text = m_fileName; break;
      default: *text = "<<ON ERROR>>"; break;
    }
  }
  return m_mode;
}
