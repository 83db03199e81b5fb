// The real program driven from the test process: started under a virtual X server of 1366x768 with a
// window manager, on the private tree and home of ProgramTest, with its widget listing switched on
// (QV_TEST_PROBE, see platform/ui/testprobe.cpp). The test asks for the listing, finds windows,
// buttons, fields and menu commands by their texts and rectangles, and clicks and types at their
// real positions with xdotool. Nothing the program starts leaves the sandbox: the desktop's browser
// and opener are stand-ins that only note their arguments, no print server and no scanner backend
// are reachable.
#pragma once

#include <gtest/gtest.h>
#include <QtGui/QImage>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "drivers/iso/tests/rs274run.h"
#include "shell/tests/e2etestsupport.h"

namespace qv::e2e {

// One line of the program's widget listing.
struct ProbeItem {
  char type = 0;  // 'T' window, 'W' widget, 'A' menu action, 'I' row of a list, 'K' shortcut (its keys in `kind`)
  int window = -1;
  std::string kind, cls;
  int x = 0, y = 0, w = 0, h = 0;
  std::string flags, text;
  bool Enabled() const { return flags.find('e') != std::string::npos; }
  bool Has(char flag) const { return flags.find(flag) != std::string::npos; }
  int Cx() const { return x + w / 2; }
  int Cy() const { return y + h / 2; }
};

struct Probe {
  bool answered = false;
  int modal = -1;
  std::vector<ProbeItem> windows, widgets, actions, items, shortcuts;

  const ProbeItem* Window(int index) const {
    for (const ProbeItem& t : windows)
      if (t.window == index) return &t;
    return nullptr;
  }
  // The first shown window whose title begins with `title`.
  const ProbeItem* WindowTitled(const std::string& title) const {
    for (const ProbeItem& t : windows)
      if (t.text.compare(0, title.size(), title) == 0) return &t;
    return nullptr;
  }
  // The first widget of window `window` (any window: -1) of that kind whose text is `text`
  // (ignoring the '&' of its mnemonic).
  const ProbeItem* Widget(int window, const std::string& kind, const std::string& text) const {
    for (const ProbeItem& w : widgets) {
      if ((window >= 0 && w.window != window) || (!kind.empty() && w.kind != kind)) continue;
      if (Plain(w.text) == text) return &w;
    }
    return nullptr;
  }
  const ProbeItem* Action(int window, const std::string& text) const {
    for (const ProbeItem& a : actions)
      if ((window < 0 || a.window == window) && Plain(a.text) == text) return &a;
    return nullptr;
  }
  // The first shown row of a list or tree of window `window` (any: -1) whose text begins with `text`.
  const ProbeItem* Item(int window, const std::string& text) const {
    for (const ProbeItem& i : items)
      if ((window < 0 || i.window == window) && i.text.compare(0, text.size(), text) == 0) return &i;
    return nullptr;
  }
  static std::string Plain(const std::string& text) {
    std::string s;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
      if (text[i] == '\t') break;  // the shortcut shown beside a command
      s += text[i];
    }
    return s;
  }
};

inline Probe ParseProbe(const std::string& listing, int number) {
  Probe p;
  std::istringstream lines(listing);
  std::string line;
  if (!std::getline(lines, line) || line != "probe " + std::to_string(number)) return p;
  p.answered = true;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string type;
    in >> type;
    ProbeItem item;
    item.type = type.empty() ? 0 : type[0];
    if (type == "modal") {
      in >> p.modal;
      continue;
    }
    if (type == "T") in >> item.window >> item.cls >> item.x >> item.y >> item.w >> item.h >> item.flags;
    else if (type == "W")
      in >> item.window >> item.kind >> item.cls >> item.x >> item.y >> item.w >> item.h >> item.flags;
    else if (type == "A" || type == "I") in >> item.window >> item.x >> item.y >> item.w >> item.h >> item.flags;
    else if (type == "K") in >> item.window >> item.kind >> item.flags;
    else continue;
    if (!in) continue;
    std::getline(in, item.text);
    if (!item.text.empty() && item.text[0] == ' ') item.text.erase(0, 1);
    (type == "T"   ? p.windows
     : type == "W" ? p.widgets
     : type == "A" ? p.actions
     : type == "I" ? p.items
                   : p.shortcuts)
        .push_back(item);
  }
  return p;
}

class DrivenProgramTest : public ProgramTest {
 protected:
  void TearDown() override {
    StopProgram();
    if (!display_.empty()) {
      setenv("DISPLAY", previousDisplay_.c_str(), 1);
      if (previousDisplay_.empty()) unsetenv("DISPLAY");
    }
    ProgramTest::TearDown();
  }

  // Starts the program with `args` (quoted shell words) and waits for its main window (with
  // `orMessage`, or for a message box it asks before that); false when the program shows none
  // within two minutes.
  bool StartProgram(const std::string& args, bool orMessage = false) {
    namespace fs = std::filesystem;
    const fs::path stubs = work_ / "stubs";
    fs::create_directories(stubs);
    fs::create_directories(work_ / "sane");
    fs::create_directories(work_ / "home");
    // The desktop's openers: note what they were asked, open nothing.
    for (const char* opener : {"xdg-open", "x-www-browser", "sensible-browser", "firefox", "chromium", "lp", "lpr"}) {
      std::ofstream(stubs / opener) << "#!/bin/sh\necho \"$0 $*\" >>'" << (work_ / "opened.log").string() << "'\n";
      fs::permissions(stubs / opener, fs::perms::owner_all);
    }
    std::ofstream(work_ / "session.sh")
        << "export XDG_STATE_HOME='" << (stateHome_.empty() ? work_ / "state" : stateHome_).string() << "' HOME='"
        << (work_ / "home").string()
        << "' QT_QPA_PLATFORM=xcb QV_TEST_PROBE='" << (work_ / "probe").string() << "'\n"
        << "export PATH='" << stubs.string() << "':\"$PATH\" BROWSER=xdg-open CUPS_SERVER='"
        << (work_ / "no-print-server").string() << "' SANE_CONFIG_DIR='" << (work_ / "sane").string() << "'\n"
        << "echo \"$DISPLAY\" >'" << (work_ / "display.tmp").string() << "'\n"
        << "echo \"$XAUTHORITY\" >>'" << (work_ / "display.tmp").string() << "'\n"
        << "mv '" << (work_ / "display.tmp").string() << "' '" << (work_ / "display").string() << "'\n"
        << "openbox >'" << (work_ / "openbox.log").string() << "' 2>&1 & wm=$!\n"
        << "sleep 0.5\n"
        // Started from its private home, as a user starts it from theirs: a file the program makes
        // by a bare name stays in the run's tree.
        << "cd '" << (work_ / "home").string() << "'\n"
        << Wrapper() << "'" << (work_ / "root" / "bin" / "Drafta").string() << "' " << args << " >'"
        << (work_ / "program.log").string() << "' 2>&1 &\n"
        << "pid=$!; echo $pid >'" << (work_ / "pid").string() << "'\n"
        << "wait $pid; echo $? >'" << (work_ / "status.tmp").string() << "'\n"
        << "mv '" << (work_ / "status.tmp").string() << "' '" << (work_ / "status").string() << "'\n"
        << "kill $wm 2>/dev/null; wait\n";
    // A second start in the same run: the first session's files do not stand for this one's.
    for (const char* file : {"status", "display", "pid"}) fs::remove(work_ / file);
    mouseX_ = mouseY_ = -1;
    const std::string command = "xvfb-run -a -s '-screen 0 1366x768x24' sh '" + (work_ / "session.sh").string() +
                                "' >'" + (work_ / "xvfb.log").string() + "' 2>&1 &";
    std::system(command.c_str());
    started_ = true;
    for (int i = 0; i < 1200 && !(fs::exists(work_ / "display") && fs::exists(work_ / "pid")); ++i) Sleep(100);
    std::istringstream display(Slurp(work_ / "display"));
    std::string xauthority;
    std::getline(display, display_);
    std::getline(display, xauthority);
    if (display_.empty()) return false;
    if (!displayKept_) {  // the test's own, put back at its end (a second start keeps the first)
      const char* previous = getenv("DISPLAY");
      previousDisplay_ = previous ? previous : "";
      displayKept_ = true;
    }
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("XAUTHORITY", xauthority.c_str(), 1);
    pid_ = std::atoi(Slurp(work_ / "pid").c_str());
    for (int i = 0; i < 120; ++i) {
      const Probe p = Ask(1000);
      if (p.answered && (MainWindow(p) || (orMessage && !MessageText(p).empty()))) return true;
      if (Ended()) return false;
    }
    return false;
  }

  // QV_E2E_WRAP, words put before the program (a debugger: "gdb -batch -ex run -ex bt --args"),
  // to look into a fault that a run found.
  static std::string Wrapper() {
    const char* wrap = getenv("QV_E2E_WRAP");
    return wrap && *wrap ? std::string(wrap) + " " : std::string();
  }

  // The listing as the program gives it now; not answered when the program does not answer within
  // `ms` milliseconds.
  Probe Ask(int ms = 10000) {
    namespace fs = std::filesystem;
    const int number = ++asked_;
    {
      std::ofstream(work_ / "probe.ask.tmp") << number << '\n';
    }
    fs::rename(work_ / "probe.ask.tmp", work_ / "probe.ask");
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      Sleep(20);
      if (!fs::exists(work_ / "probe.ask")) {
        Probe p = ParseProbe(Slurp(work_ / "probe"), number);
        if (p.answered) return p;
      }
      if (Ended()) break;
    }
    std::error_code ec;
    fs::remove(work_ / "probe.ask", ec);
    return Probe();
  }

  // The main window: the one titled after the program (the help window's title starts so too).
  static const ProbeItem* MainWindow(const Probe& p) {
    for (const ProbeItem& t : p.windows)
      if (t.text.compare(0, 7, "Quilvar") == 0 && t.text.compare(0, 12, "Quilvar help") != 0 && t.w > 600)
        return &t;
    return nullptr;
  }

  bool Ended() const { return std::filesystem::exists(work_ / "status"); }
  int ExitStatus() const {
    const std::string s = Slurp(work_ / "status");
    return s.empty() ? -1 : std::atoi(s.c_str());
  }
  // Waits up to `ms` for the program to end; its exit status, or -1.
  int WaitForEnd(int ms) {
    for (int i = 0; i < ms / 100 && !Ended(); ++i) Sleep(100);
    return Ended() ? ExitStatus() : -1;
  }
  // The program ended if still running, then its session.
  void StopProgram() {
    if (!started_) return;
    if (!Ended() && pid_ > 0) {
      Shot("stopped.png");
      kill(pid_, SIGKILL);
    }
    for (int i = 0; i < 100 && !Ended(); ++i) Sleep(100);
    started_ = false;
  }

  // xdotool with these words, in the program's display.
  int X(const std::string& words) { return std::system(("xdotool " + words + " >/dev/null 2>&1").c_str()); }
  // Words that move the pointer to (x, y): none where it already is, since xdotool's --sync then
  // waits for a move that never comes.
  std::string MoveTo(int x, int y) {
    if (x == mouseX_ && y == mouseY_) return std::string();
    mouseX_ = x, mouseY_ = y;
    return " mousemove --sync " + std::to_string(x) + " " + std::to_string(y);
  }
  void Click(int x, int y, int button = 1, int repeat = 1) {
    X(MoveTo(x, y) + " click --repeat " + std::to_string(repeat) + " " + std::to_string(button));
  }
  void Click(const ProbeItem& item, int button = 1) { Click(item.Cx(), item.Cy(), button); }
  void Drag(int x0, int y0, int x1, int y1, int button = 1) {
    std::string words = MoveTo(x0, y0) + " mousedown " + std::to_string(button);
    for (int i = 1; i <= 6; ++i) words += MoveTo(x0 + (x1 - x0) * i / 6, y0 + (y1 - y0) * i / 6);
    X(words + " mouseup " + std::to_string(button));
  }
  void Key(const std::string& keys) { X("key --clearmodifiers " + keys); }
  // Types `text` (single-quoted shell word: no quote inside).
  void Type(const std::string& text) { X("type --delay 20 '" + text + "'"); }
  // A picture of the whole screen into the run's folder.
  void Shot(const std::string& name) {
    std::system(("import -window root '" + (work_ / name).string() + "' >/dev/null 2>&1").c_str());
  }
  // The run's picture kept among the build's artefacts under `name`.
  void KeepShot(const std::string& file, const std::string& name) {
    std::error_code ec;
    std::filesystem::create_directories(QV_TEST_ARTEFACTS, ec);
    std::filesystem::copy_file(work_ / file, std::filesystem::path(QV_TEST_ARTEFACTS) / name,
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
  std::string Log() const { return Slurp(work_ / "program.log"); }

  // Waits until a window whose title begins with `title` shows; its listing (not answered when none
  // showed within `ms`).
  Probe WaitWindow(const std::string& title, int ms = 20000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      Probe p = Ask();
      if (p.answered && p.WindowTitled(title)) return p;
      if (Ended()) break;
      Sleep(150);
    }
    return Probe();
  }
  // Waits until no window whose title begins with `title` is shown.
  bool WaitGone(const std::string& title, int ms = 20000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      const Probe p = Ask();
      if (p.answered && !p.WindowTitled(title)) return true;
      if (Ended()) return false;
      Sleep(150);
    }
    return false;
  }
  // Runs a command of the main window's menus by the texts of its path ("File", "Machining..."):
  // each menu opened by a click on its entry, the command clicked. False when an entry is missing.
  bool MenuCommand(const std::vector<std::string>& path) {
    Probe p = Ask();
    const ProbeItem* main = MainWindow(p);
    if (!main) return false;
    const ProbeItem* entry = p.Action(main->window, path[0]);
    if (!entry) return false;
    Click(*entry);
    for (size_t i = 1; i < path.size(); ++i) {
      const ProbeItem* item = nullptr;
      for (int tries = 0; tries < 50 && !item; ++tries) {
        Sleep(100);
        p = Ask();
        for (const ProbeItem& t : p.windows)
          if (t.Has('m') && (item = p.Action(t.window, path[i]))) break;
      }
      if (!item) {
        Key("Escape Escape Escape");
        return false;
      }
      Click(*item);
    }
    return true;
  }
  // Clicks the button `text` of the window titled `title` (waited for); false when missing.
  bool ClickButton(const std::string& title, const std::string& text) {
    const Probe p = WaitWindow(title);
    const ProbeItem* t = p.WindowTitled(title);
    const ProbeItem* b = t ? p.Widget(t->window, "button", text) : nullptr;
    if (!b) return false;
    Click(*b);
    return true;
  }

  // The program started without a drawing, its start-up window sent away: the main window alone.
  bool StartEmpty() {
    if (!StartProgram("")) return false;
    for (int i = 0; i < 50; ++i) {
      const Probe p = Ask();
      if (p.answered && p.windows.size() == 1 && MainWindow(p)) return true;
      Key("Escape");
      Sleep(200);
    }
    return false;
  }

  // The main window made the active one (a CAM window may hold the keyboard): a click on its title.
  void ActivateMain() {
    const Probe p = Ask();
    if (const ProbeItem* main = MainWindow(p)) Click(main->Cx(), std::max(2, main->y - 10));
    Sleep(300);
  }
  // The CAM windows put away (the bar's CAM module button again): the drawing tools work again.
  void LeaveCamWindows() {
    if (!Ask().WindowTitled("Create toolpath")) return;
    ClickBarButton("CAM module");
    WaitGone("Create toolpath", 5000);
    Sleep(300);
  }
  // A drag with the left button, slowly enough for a busy machine to see every move.
  void SlowDrag(int x0, int y0, int x1, int y1) {
    X(MoveTo(x0, y0));
    Sleep(200);
    X("mousedown 1");
    for (int i = 1; i <= 10; ++i) {
      X(MoveTo(x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10));
      Sleep(40);
    }
    Sleep(150);
    X("mouseup 1");
    Sleep(400);
  }
  // Object > <shape>, dragged from (x0, y0) to (x1, y1) on the screen.
  bool DrawShape(const char* shape, int x0, int y0, int x1, int y1) {
    LeaveCamWindows();
    ActivateMain();
    if (!MenuCommand({"Object", shape})) return false;
    Sleep(500);
    SlowDrag(x0, y0, x1, y1);
    return true;
  }
  // Ctrl+S on a drawing never saved: the Save As window, the name typed.
  bool SaveAs(const std::filesystem::path& drawing) {
    Key("ctrl+s");
    return NameInSaveAs(drawing);
  }
  // The Save As window (waited for), the name typed; whether the drawing was written.
  bool NameInSaveAs(const std::filesystem::path& drawing) {
    if (!WaitWindow("Save As").answered) return false;
    Sleep(400);
    Key("ctrl+a");
    Type(drawing.string());
    Key("Return");
    for (int i = 0; i < 100 && !std::filesystem::exists(drawing); ++i) Sleep(100);
    Sleep(500);
    return std::filesystem::exists(drawing);
  }
  // The text of the message box on top; empty when there is none.
  static std::string MessageText(const Probe& p) {
    if (p.modal < 0 || !p.Window(p.modal) || p.Window(p.modal)->cls != "QMessageBox") return std::string();
    std::string text;
    for (const ProbeItem& w : p.widgets)
      if (w.window == p.modal && w.cls == "QLabel") text += w.text + " ";
    return text;
  }
  // The message box on top, if any, answered by its button `answer`; its text.
  std::string AnswerMessage(const char* answer = "OK") {
    const Probe p = Ask();
    const std::string text = MessageText(p);
    if (text.empty()) return text;
    if (const ProbeItem* b = p.Widget(p.modal, "button", answer)) Click(*b);
    Sleep(400);
    return text;
  }
  // The text of the field of window `title` right of the label `label` (the field whose top is
  // nearest the label's on its right); empty when none.
  const ProbeItem* FieldBeside(const Probe& p, int window, const std::string& label) {
    const ProbeItem* l = p.Widget(window, "", label);
    if (!l) return nullptr;
    const ProbeItem* best = nullptr;
    for (const ProbeItem& w : p.widgets)
      if (w.window == window && w.kind == "edit" && w.x >= l->x + l->w - 2 && std::abs(w.Cy() - l->Cy()) < 12 &&
          (!best || w.x < best->x))
        best = &w;
    return best;
  }
  // Types `value` into the field beside `label` of window `title`.
  bool SetField(const std::string& title, const std::string& label, const std::string& value) {
    const Probe p = WaitWindow(title);
    const ProbeItem* t = p.WindowTitled(title);
    const ProbeItem* f = t ? FieldBeside(p, t->window, label) : nullptr;
    if (!f) return false;
    Click(f->Cx(), f->Cy(), 1, 3);
    Key("ctrl+a");
    Type(value);
    Key("Tab");
    Sleep(300);
    return true;
  }

  // File > Import... of the file `file` (its type the dialog's first).
  bool Import(const std::filesystem::path& file) {
    if (!MenuCommand({"File", "Import..."})) return false;
    const Probe p = WaitWindow("Import");
    const ProbeItem* t = p.WindowTitled("Import");
    const ProbeItem* name = t ? p.Widget(t->window, "edit", "fileNameEdit") : nullptr;
    if (!name) return false;
    Click(*name);
    Key("ctrl+a");
    Type(file.string());
    Key("Return");
    return WaitGone("Import");
  }
  // The button of the main window's bars whose tool tip is `tip`, clicked.
  bool ClickBarButton(const std::string& tip) {
    const Probe p = Ask();
    const ProbeItem* main = MainWindow(p);
    const ProbeItem* b = main ? p.Widget(main->window, "button", tip) : nullptr;
    if (!b) return false;
    Click(*b);
    return true;
  }

  // Where the plate is on the screen, found on a picture of it: the outermost dark pixels of the
  // row and the column through the middle of the view (objects lie on the plate, the CAM windows
  // beside it).
  QRect PlateOnScreen() {
    Shot("plate-finder.png");
    QImage image(QString::fromStdString((work_ / "plate-finder.png").string()));
    if (image.isNull()) return QRect();
    auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 90; };
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int x = 330; x < 1130; ++x)
      if (dark(x, 420)) {
        if (left < 0) left = x;
        right = x;
      }
    const int middle = (left + right) / 2;
    for (int y = 125; y < 725 && middle > 0; ++y)
      if (dark(middle, y)) {
        if (top < 0) top = y;
        bottom = y;
      }
    return left < 0 || top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
  }
  // The message pane of the main window's status bar (the text at its left end).
  std::string StatusMessage() {
    const Probe p = Ask();
    std::string status;
    for (const ProbeItem& w : p.widgets)
      if (w.cls == "QLabel" && w.y > 740 && w.x < 10) status = w.text;
    return status;
  }

  static void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  std::filesystem::path stateHome_;  // XDG_STATE_HOME of the program; empty: the run's "state"
  std::string display_, previousDisplay_;
  int pid_ = 0, asked_ = 0, mouseX_ = -1, mouseY_ = -1;
  bool started_ = false, displayKept_ = false;
};

// The steps of the user's roads that several roads take: a shipped machine model installed with its
// port a file, the program started empty, saving, message boxes, tools, the CAM windows' kinds, a
// run of the machining dialog to the port.
class RoadTest : public DrivenProgramTest {
 protected:

  // The shipped model POSTPRO/<model>.mac as the machine setup installs it, the only machine, its
  // port a file of the run (`output`).
  void InstallModel(const char* model, const std::filesystem::path& output) {
    std::string text = Slurp(root_ / "POSTPRO" / (std::string(model) + ".mac"));
    ASSERT_FALSE(text.empty()) << model;
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\nSENDTO=2", "\nSENDTO=1"},
                                   {"\nPORT=1", "\nPORT=2"},
                                   {"\nPORTDESCR=", "\nPORTDESCR=" + output.string()}}) {
      const size_t at = text.find(from);
      if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    std::ofstream(root_ / "CONFIG" / "MAC#0.MAH", std::ios::binary) << text;
    std::ofstream(root_ / "CONFIG" / "CUTRA.INI")
        << "[ListMachine]\r\nNbMachine=1\r\nFicMachine#0=MAC#0.MAH\r\n[MACHINING]\r\nDEFMACHINE=0\r\n";
  }
  // Choose... in the toolpath sheet `sheet`: the tool `tool` picked in the tool tree by typing its
  // name, OK; the message that may follow (the depth takes the tool's) answered. False when the
  // tool is not offered.
  bool ChooseTool(const std::string& sheet, const std::string& tool) {
    if (!ClickButton(sheet, "Choose...")) return false;
    Probe p = WaitWindow("Select a tool");
    const ProbeItem* t = p.WindowTitled("Select a tool");
    if (!t) return false;
    const ProbeItem* item = p.Item(t->window, tool);
    if (!item) {
      // Out of sight in the tree: the tree's own search by typed name brings it. The click that
      // gives the tree the keys lands on the first row's text, clear of its branch arrow (which
      // would close the branch).
      for (const ProbeItem& w : p.widgets)
        if (w.window == t->window && w.kind == "list") {
          Click(w.x + 80, w.y + 10);
          break;
        }
      Type(tool);
      for (int i = 0; i < 20 && !item; ++i) {
        Sleep(200);
        p = Ask();
        t = p.WindowTitled("Select a tool");
        item = t ? p.Item(t->window, tool) : nullptr;
      }
      if (!item) return false;
    }
    // A double click on the tool takes it, as OK does.
    Click(item->Cx(), item->Cy(), 1, 2);
    Sleep(800);
    if (!WaitGone("Select a tool", 3000)) {
      if (!ClickButton("Select a tool", "OK")) return false;
      Sleep(800);
    }
    AnswerMessage();
    return WaitGone("Select a tool");
  }

  // The machining dialog once open: output to the port (the file `output`), a picture, Run; an
  // overflow window, if one opens, is a failure. Waits for the output and the run's end, closes
  // the dialog.
  void RunToPort(const std::filesystem::path& output, const std::string& shot) {
    ASSERT_TRUE(ClickButton("Machining", "Port")) << "no machining dialog";
    Sleep(300);
    Shot(shot);
    ASSERT_TRUE(ClickButton("Machining", "Run"));
    // The port's file, or with several programs in a run, files named after it in its folder.
    const auto written = [&] {
      if (std::filesystem::exists(output) && std::filesystem::file_size(output) > 0) return true;
      std::error_code ec;
      for (const auto& e : std::filesystem::directory_iterator(output.parent_path(), ec))
        if (e.path().filename().string().rfind(output.stem().string() + "_", 0) == 0 && std::filesystem::file_size(e.path()) > 0)
          return true;
      return false;
    };
    for (int i = 0; i < 600 && !written(); ++i) {
      Sleep(100);
      if (i % 10 == 0) {
        const Probe p = Ask();
        const ProbeItem* m = p.modal >= 0 ? p.Window(p.modal) : nullptr;
        if (m && m->text.rfind("Overflow", 0) == 0) {
          std::string text;
          for (const ProbeItem& w : p.widgets)
            if (w.window == p.modal) text += w.kind + ":" + w.text + " | ";
          Shot("overflow.png");
          FAIL() << "the run stopped on an overflow: " << text;
        }
        const std::string message = m && m->cls == "QMessageBox" ? AnswerMessage() : std::string();
        // A run that writes several files names them at its end; anything else is a fault.
        ASSERT_TRUE(message.empty() || message.find("Files written:") != std::string::npos)
            << "the run said: " << message;
      }
    }
    ASSERT_TRUE(written()) << "no output; " << Log();
    // The run is over when the machining dialog takes the input again. The run's progress window
    // bears the dialog's title too, and a long program is written (so seen) before it closes.
    for (int i = 0; i < 600; ++i) {
      const Probe p = Ask();
      const ProbeItem* m = p.modal >= 0 ? p.Window(p.modal) : nullptr;
      if (m && m->text == "Machining" && !p.Widget(-1, "", "Machining in progress...")) break;
      if (m && m->cls == "QMessageBox") {
        const std::string message = AnswerMessage();
        if (message.find("Files written:") == std::string::npos) ADD_FAILURE() << "the run said: " << message;
      }
      Sleep(100);
    }
    ASSERT_TRUE(ClickButton("Machining", "Cancel") || ClickButton("Machining", "OK"));
    ASSERT_TRUE(WaitGone("Machining"));
  }
  // The kind `kind` from the CAM windows' list of kinds (Toolpaths > CAM module), for the selection:
  // its sheet opens.
  // With `sheet` false the kind is only double-clicked (a drawing never saved is asked to be saved
  // before its sheet opens).
  bool KindFromCamWindows(const std::string& kind, bool sheet = true) {
    Probe p = Ask();
    if (!p.WindowTitled("Create toolpath")) {
      if (!ClickBarButton("CAM module")) return false;
      p = WaitWindow("Create toolpath");
    }
    const ProbeItem* t = p.WindowTitled("Create toolpath");
    if (!t) return false;
    // The kind by its whole name ("Relivo" is not "Relivo Laser").
    const auto exact = [&kind](const Probe& q, int window) -> const ProbeItem* {
      for (const ProbeItem& i : q.items) {
        std::string text = i.text;
        while (!text.empty() && text.back() == ' ') text.pop_back();
        if (i.window == window && text == kind) return &i;
      }
      return nullptr;
    };
    const ProbeItem* item = exact(p, t->window);
    if (!item) {
      // The branch opened by its arrow, left of its name; the tree's own search by typed name
      // brings the kind into sight, or the first kind whose name begins with it, below which
      // the keys go on looking.
      const ProbeItem* available = p.Item(t->window, "Available");
      if (!available) return false;
      Click(available->x - 10, available->Cy());
      Sleep(300);
      Click(*available);
      Type(kind);
      for (int i = 0; i < 30 && !item; ++i) {
        Sleep(300);
        p = Ask();
        t = p.WindowTitled("Create toolpath");
        if (!t) return false;
        item = exact(p, t->window);
        if (!item) Key("Down");
      }
      if (!item) return false;
    }
    Click(item->Cx(), item->Cy(), 1, 2);
    return !sheet || WaitWindow(kind).answered;
  }
  // OK on the toolpath sheet `sheet`: the computation says nothing (each message is a failure) and
  // the sheet is gone within `ms`.
  bool ComputeFromSheet(const std::string& sheet, int ms = 20000) {
    if (!ClickButton(sheet, "OK")) return false;
    for (int i = 0; i < 20; ++i) {
      Sleep(300);
      const std::string said = AnswerMessage();
      EXPECT_TRUE(said.empty()) << "the " << sheet << " sheet said: " << said;
    }
    return WaitGone(sheet, ms);
  }

  // The radio button `text` of the window `title` (waited for) chosen. A radio button takes a click
  // on its circle or its text only: a short text in a wide button, so the click goes to its circle.
  bool ChooseRadio(const std::string& title, const std::string& text) {
    const Probe p = WaitWindow(title);
    const ProbeItem* t = p.WindowTitled(title);
    const ProbeItem* radio = t ? p.Widget(t->window, "button", text) : nullptr;
    if (!radio) return false;
    Click(radio->x + 8, radio->Cy());
    Sleep(300);
    return true;
  }

  // Ctrl+S, then File > Exit; the program's exit status.
  int SaveAndQuit() {
    Key("ctrl+s");
    Sleep(800);
    if (!MenuCommand({"File", "Exit"})) return -1;
    return WaitForEnd(20000);
  }
};

// A picture of `width` by `height` pixels (by default 120 by 80 at 75 pixels an inch: 40.6 by 27.1
// mm), each pixel the grey `grey`(x, y) gives, written as a BMP file.
template <class Grey>
bool SaveGreyPicture(const std::filesystem::path& file, Grey grey, int width = 120, int height = 80,
                     int dotsPerMetre = 2953) {
  QImage image(width, height, QImage::Format_RGB32);
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int g = grey(x, y);
      image.setPixel(x, y, qRgb(g, g, g));
    }
  return image.save(QString::fromStdString(file.string()), "BMP");
}

// What a G-code program holds, as LinuxCNC's interpreter runs it: its feed moves below the surface
// and the tools it changes to.
struct Machined {
  rs274::Result run;
  std::vector<rs274::Move> cuts;  // feed moves below the surface
  std::vector<int> tools;         // the T words of its tool changes, in order
  double lowest = 0;
  std::set<long> depths;          // the depths of its cuts' ends, in micrometres
};
inline Machined Machine(const std::filesystem::path& folder, const std::filesystem::path& program) {
  Machined m;
  const std::string text = Slurp(program);
  m.run = rs274::Run(folder.string(), text, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, program.stem().string());
  for (const rs274::Move& move : m.run.moves) {
    if (move.kind == rs274::Move::kTraverse || (move.from[2] >= -1e-6 && move.to[2] >= -1e-6)) continue;
    m.cuts.push_back(move);
    m.lowest = std::min(m.lowest, std::min(move.from[2], move.to[2]));
    m.depths.insert(std::lround(move.to[2] * 1000));
  }
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t t = line.find('T'), m6 = line.find("M6");
    if (t != std::string::npos && m6 != std::string::npos) m.tools.push_back(std::atoi(line.c_str() + t + 1));
  }
  return m;
}

}  // namespace qv::e2e
