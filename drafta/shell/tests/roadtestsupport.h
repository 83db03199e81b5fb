// The real program driven from the test process: started under a virtual X server of 1366x768 with a
// window manager, on the private tree and home of ProgramTest, with its widget listing switched on
// (QV_TEST_PROBE, see platform/ui/testprobe.cpp). The test asks for the listing, finds windows,
// buttons, fields and menu commands by their texts and rectangles, and clicks and types at their
// real positions with xdotool. Nothing the program starts leaves the sandbox: the desktop's browser
// and opener are stand-ins that only note their arguments, no print server and no scanner backend
// are reachable.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

  // Starts the program with `args` (quoted shell words) and waits for its main window; false when
  // the program shows none within two minutes.
  bool StartProgram(const std::string& args) {
    namespace fs = std::filesystem;
    const fs::path stubs = work_ / "stubs";
    fs::create_directories(stubs);
    fs::create_directories(work_ / "sane");
    // The desktop's openers: note what they were asked, open nothing.
    for (const char* opener : {"xdg-open", "x-www-browser", "sensible-browser", "firefox", "chromium", "lp", "lpr"}) {
      std::ofstream(stubs / opener) << "#!/bin/sh\necho \"$0 $*\" >>'" << (work_ / "opened.log").string() << "'\n";
      fs::permissions(stubs / opener, fs::perms::owner_all);
    }
    std::ofstream(work_ / "session.sh")
        << "export XDG_STATE_HOME='" << (work_ / "state").string() << "' HOME='" << (work_ / "home").string()
        << "' QT_QPA_PLATFORM=xcb QV_TEST_PROBE='" << (work_ / "probe").string() << "'\n"
        << "export PATH='" << stubs.string() << "':\"$PATH\" BROWSER=xdg-open CUPS_SERVER='"
        << (work_ / "no-print-server").string() << "' SANE_CONFIG_DIR='" << (work_ / "sane").string() << "'\n"
        << "echo \"$DISPLAY\" >'" << (work_ / "display.tmp").string() << "'\n"
        << "echo \"$XAUTHORITY\" >>'" << (work_ / "display.tmp").string() << "'\n"
        << "mv '" << (work_ / "display.tmp").string() << "' '" << (work_ / "display").string() << "'\n"
        << "openbox >'" << (work_ / "openbox.log").string() << "' 2>&1 & wm=$!\n"
        << "sleep 0.5\n"
        << Wrapper() << "'" << (work_ / "root" / "bin" / "Drafta").string() << "' " << args << " >'"
        << (work_ / "program.log").string() << "' 2>&1 &\n"
        << "pid=$!; echo $pid >'" << (work_ / "pid").string() << "'\n"
        << "wait $pid; echo $? >'" << (work_ / "status.tmp").string() << "'\n"
        << "mv '" << (work_ / "status.tmp").string() << "' '" << (work_ / "status").string() << "'\n"
        << "kill $wm 2>/dev/null; wait\n";
    fs::remove(work_ / "status");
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
    const char* previous = getenv("DISPLAY");
    previousDisplay_ = previous ? previous : "";
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("XAUTHORITY", xauthority.c_str(), 1);
    pid_ = std::atoi(Slurp(work_ / "pid").c_str());
    for (int i = 0; i < 120; ++i) {
      const Probe p = Ask(1000);
      if (p.answered && MainWindow(p)) return true;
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

  // The main window: the one titled after the program.
  static const ProbeItem* MainWindow(const Probe& p) {
    for (const ProbeItem& t : p.windows)
      if (t.text.compare(0, 7, "Quilvar") == 0 && t.w > 600) return &t;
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

  static void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  std::string display_, previousDisplay_;
  int pid_ = 0, asked_ = 0, mouseX_ = -1, mouseY_ = -1;
  bool started_ = false;
};

}  // namespace qv::e2e
