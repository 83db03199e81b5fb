// The whole program under random input: the real program under a virtual X server (1366x768, a
// window manager, a fresh home, a private copy of the installation tree) on a drawing that holds
// one object of every kind, driven by a seeded stream of events at the real positions of its
// widgets as it lists them: every menu command, every bar and palette button, the controls of
// every dialog that opens (clicked, typed into with random values, then OK, Cancel or Escape),
// clicks, double clicks, right clicks, wheel turns and drags on the canvas, the rulers, the status
// bar, the layer tabs and the scroll bars, with drawing, selecting, moving and editing on the
// canvas weighed as a good share, the keys each window binds, and file roads with files of the
// run's own (import, export, print to a file, open, new and close, a colour). The program must
// live through it (no crash, no uncaught exception), answer after every event (waited for while it
// works), and at the end save the drawing, open it and save it again, and once more: the three
// files are the same but for their time stamps.
//
// The committed run is short; QV_ROBUSTNESS_SEED and QV_ROBUSTNESS_EVENTS ask for another
// (scripts/robustness.sh runs many). A failed run keeps its folder with the events sent
// (events.log), the program's log (program.log, with the faulting stack after a crash), the
// failure's text (failure.txt) and a picture of the screen.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <random>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "document/docfile.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/tests/roadtestsupport.h"
#include "tools/tests/everykindtestsupport.h"

namespace fs = std::filesystem;

namespace {

using qv::e2e::Probe;
using qv::e2e::ProbeItem;
using qv::e2e::Slurp;

// The drawing: on a plate of 200 by 100 mm, one object of every kind; a second layer with a
// rectangle.
void BuildDrawing(CDraftaDoc& doc) {
  doc.GetTravail()->GetSupport()->SetDimensions(0, 0, 0, 0.2, 0.1, 0.005);
  AddOneOfEveryKind(dynamic_cast<CCalque*>(doc.GetTravail()->GetChild(0)));
  doc.AddNewLayer(0, 0);
  if (auto* second = dynamic_cast<CCalque*>(doc.GetTravail()->GetChild(1)))
    qv::e2e::AddGroupedRectangle(second, 0.01, 0.01, 0.19, 0.09);
  doc.GetTravail()->RefreshBox();
}

bool Contains(const std::string& text, const char* word) {
  std::string a = text, b = word;
  for (char& c : a) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : b) c = char(std::tolower(static_cast<unsigned char>(c)));
  return a.find(b) != std::string::npos;
}

// Commands the stream leaves alone: those that end the program or put its drawing away (the
// run's end saves it), and the list of recent drawings.
bool Avoided(const std::string& text) {
  const std::string plain = Probe::Plain(text);
  for (const char* word : {"exit", "quit", "close", "new", "recent"})
    if (Contains(plain, word)) return true;
  return plain.size() > 1 && std::isdigit(static_cast<unsigned char>(plain[0])) && plain[1] == ' ';
}

// A Qt key sequence ("Ctrl+Shift+S", "Del", "F5") in xdotool's words.
std::string XKey(const std::string& sequence) {
  std::string out, part;
  std::vector<std::string> parts;
  size_t from = 0;
  // "Ctrl++" ends in the key "+".
  while (from < sequence.size()) {
    size_t plus = sequence.find('+', from);
    if (plus == from) plus = sequence.find('+', from + 1);
    if (plus == std::string::npos) plus = sequence.size();
    parts.push_back(sequence.substr(from, plus - from));
    from = plus + 1;
  }
  for (std::string p : parts) {
    static const std::pair<const char*, const char*> names[] = {
        {"Ctrl", "ctrl"},   {"Shift", "shift"}, {"Alt", "alt"},          {"Meta", "super"}, {"Del", "Delete"},
        {"Ins", "Insert"},  {"PgUp", "Prior"},  {"PgDown", "Next"},      {"Esc", "Escape"}, {"Backspace", "BackSpace"},
        {"Space", "space"}, {"+", "plus"},      {"-", "minus"},          {"*", "asterisk"}, {"/", "slash"},
        {".", "period"},    {",", "comma"},     {"=", "equal"},          {"Enter", "Return"}};
    for (const auto& [qt, x] : names)
      if (p == qt) p = x;
    if (p.size() == 1) p[0] = char(std::tolower(static_cast<unsigned char>(p[0])));
    out += (out.empty() ? "" : "+") + p;
  }
  return out;
}

class RobustnessEndToEnd : public qv::e2e::DrivenProgramTest {
 protected:
  void SetUp() override {
    SetUpProgram("qvrobust");
    if (IsSkipped() || HasFatalFailure()) return;
    // The machine: the shipped ISO engraver writing to a file of the run, never to a port.
    std::string model = Slurp(root_ / "POSTPRO" / "ISOENGRAVER.mac");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"SENDTO=2", "SENDTO=1"},
                                   {"PORTDESCR=", "PORTDESCR=" + (work_ / "docs" / "machine.iso").string()}}) {
      const size_t at = model.find(from);
      if (at != std::string::npos) model.replace(at, from.size(), to);
    }
    std::ofstream(root_ / "CONFIG" / "MAC#0.MAH", std::ios::binary) << model;
    std::ofstream(root_ / "CONFIG" / "CUTRA.INI")
        << "[ListMachine]\r\nNbMachine=1\r\nFicMachine#0=MAC#0.MAH\r\n[MACHINING]\r\nDEFMACHINE=0\r\n";
  }

  // A failed run's folder holds, beside the events sent (events.log) and the program's log with
  // the stack its fault handler wrote (program.log), the test's failure text (failure.txt): one
  // run tells what failed, after which events and where.
  void TearDown() override {
    if (HasFailure() && !work_.empty()) {
      const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
      std::ofstream failure(work_ / "failure.txt");
      for (int i = 0; i < result->total_part_count(); ++i)
        if (result->GetTestPartResult(i).failed()) failure << result->GetTestPartResult(i).message() << "\n";
    }
    qv::e2e::DrivenProgramTest::TearDown();
  }

  void Note(const std::string& event) {
    ++sent_;
    events_ << sent_ << ' '
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count()
            << "ms " << event << '\n';
    events_.flush();
    last_.push_back(event);
    if (last_.size() > 12) last_.erase(last_.begin());
  }
  std::string LastEvents() const {
    std::string s = "last events:\n";
    for (const std::string& e : last_) s += "  " + e + "\n";
    return s;
  }

  // A random value for a field: numbers of every size and sign, text, nothing.
  std::string RandomValue(std::mt19937& rng) {
    static const char* values[] = {"0", "1", "-1", "0.5", "12.5", "-3.25", "1000", "99999999", "1e308", "-1e-9",
                                   "0.001", "abc", "", "1/0", "2*3", "45", "360", "-720", "7mm", "x"};
    return values[rng() % (sizeof values / sizeof *values)];
  }
  void RandomPoint(std::mt19937& rng, const ProbeItem& w, int& x, int& y) {
    x = w.x + int(rng() % unsigned(std::max(1, w.w)));
    y = w.y + int(rng() % unsigned(std::max(1, w.h)));
  }
  // A random gesture at a random point of the widget.
  void Gesture(std::mt19937& rng, const ProbeItem& w) {
    int x, y, x2, y2;
    RandomPoint(rng, w, x, y);
    RandomPoint(rng, w, x2, y2);
    const std::string where = w.cls + " '" + w.text + "' " + std::to_string(x) + "," + std::to_string(y);
    onCanvas_ += w.text == kCanvasName;
    switch (rng() % 10) {
      case 0: Note("double click " + where), Click(x, y, 1, 2); break;
      case 1: Note("right click " + where), Click(x, y, 3); break;
      case 2: Note("wheel " + where), Click(x, y, rng() % 2 ? 4 : 5, 1 + int(rng() % 3)); break;
      case 3:
      case 4:
        Note("drag " + where + " to " + std::to_string(x2) + "," + std::to_string(y2));
        Drag(x, y, x2, y2, rng() % 5 == 0 ? 3 : 1);
        break;
      case 5:
        Note("shift click " + where);
        X(MoveTo(x, y) + " keydown shift click 1 keyup shift");
        break;
      default: Note("click " + where), Click(x, y); break;
    }
  }

  // One event into a modal window (a dialog or a message box).
  void ModalEvent(std::mt19937& rng, const Probe& p, const ProbeItem& window) {
    if (window.Has('d')) return Note("Escape on " + window.cls), Key("Escape");
    if (modalSteps_ > 7) {
      // Long enough: the dialog is answered.
      if (modalSteps_ > 10) {
        for (const char* answer : {"Cancel", "Close", "No", "OK", "Yes", "Done"})
          if (const ProbeItem* b = p.Widget(window.window, "button", answer); b && b->Enabled())
            return Note(std::string("answer ") + answer), Click(*b);
      }
      return Note("Escape on '" + window.text + "'"), Key("Escape");
    }
    const unsigned r = rng() % 100;
    if (r < 6) return Note("Return on '" + window.text + "'"), Key("Return");
    if (r < 10) return Note("Escape on '" + window.text + "'"), Key("Escape");
    if (r < 15) {
      const std::string v = RandomValue(rng);
      return Note("Tab, type '" + v + "'"), Key("Tab ctrl+a"), Type(v);
    }
    std::vector<const ProbeItem*> controls;
    for (const ProbeItem& w : p.widgets)
      if (w.window == window.window && w.Enabled() && w.kind != "other") controls.push_back(&w);
    if (controls.empty()) {
      for (const ProbeItem& w : p.widgets)
        if (w.window == window.window && w.Enabled()) controls.push_back(&w);
    }
    for (const ProbeItem& i : p.items)
      if (i.window == window.window && i.Enabled()) controls.push_back(&i);
    if (controls.empty()) return Note("Escape on empty '" + window.text + "'"), Key("Escape");
    const ProbeItem& c = *controls[rng() % controls.size()];
    if (c.type == 'I') {
      Note("row '" + c.text + "' of '" + window.text + "'");
      return Click(c.Cx(), c.Cy(), 1, rng() % 3 == 0 ? 2 : 1);
    }
    if (c.kind == "edit") {
      const std::string v = RandomValue(rng);
      Note("type '" + v + "' into " + c.cls + " '" + c.text + "' of '" + window.text + "'");
      Click(c);
      Key("ctrl+a");
      Type(v);
      if (rng() % 3 == 0) Key("Tab");
    } else if (c.kind == "combo") {
      const int downs = int(rng() % 6);
      Note("combo '" + c.text + "' down " + std::to_string(downs));
      Click(c);
      Sleep(150);
      std::string keys;
      for (int i = 0; i < downs; ++i) keys += " Down";
      Key(keys + " Return");
    } else if (c.kind == "button") {
      Note("button '" + c.text + "' of '" + window.text + "'");
      Click(c);
    } else {
      Gesture(rng, c);
    }
  }

  // The main window's canvas: the widget the drawing is drawn in (the largest of that name).
  static constexpr const char* kCanvasName = "m_dessin";
  const ProbeItem* Canvas(const Probe& p) {
    const ProbeItem* main = MainWindow(p);
    const ProbeItem* best = nullptr;
    for (const ProbeItem& w : p.widgets)
      if (main && w.window == main->window && w.text == kCanvasName && w.w > 100 && w.h > 100 &&
          (!best || w.w * w.h > best->w * best->h))
        best = &w;
    return best;
  }
  // A drawing tool taken as a user takes it: its button where a shown bar or palette offers it,
  // else its command in the Object menu.
  bool TakeTool(const Probe& p, const std::string& tool) {
    for (const ProbeItem& w : p.widgets) {
      const ProbeItem* t = p.Window(w.window);
      if (t && !t->Has('m') && w.kind == "button" && w.Enabled() && Probe::Plain(w.text) == tool) {
        Note("tool button '" + tool + "'");
        Click(w);
        return true;
      }
    }
    const ProbeItem* main = MainWindow(p);
    const ProbeItem* menu = main ? p.Action(main->window, "Object") : nullptr;
    if (!menu || !menu->Enabled()) return false;
    Note("menu 'Object'");
    Click(*menu);
    for (int tries = 0; tries < 15; ++tries) {
      Sleep(100);
      const Probe q = Ask();
      for (const ProbeItem& t : q.windows)
        if (const ProbeItem* item = t.Has('m') ? q.Action(t.window, tool) : nullptr) {
          if (!item->Enabled()) break;
          Note("menu command '" + tool + "'");
          Click(*item);
          return true;
        }
    }
    Note("Escape on menu");
    Key("Escape");
    return false;
  }
  // Work on the drawing: a shape drawn with a drawing tool, objects selected by a click or a
  // frame, moved by a drag, edited by a double click or in the point mode; in the middle of the
  // canvas, where the plate and its objects lie.
  void CanvasWork(std::mt19937& rng, const Probe& p, const ProbeItem& canvas) {
    ProbeItem middle = canvas;
    middle.x += canvas.w / 5, middle.w = canvas.w * 3 / 5;
    middle.y += canvas.h / 5, middle.h = canvas.h * 3 / 5;
    static const char* shapes[] = {"Rectangle", "Ellipse",     "Circle",        "Circle (3 points)", "Arc",
                                   "Arc (3 points)", "Sketching tool", "Double-line", "Polygon...", "Star...",
                                   "Arrow...",  "Rounded/chamfered rectangle...", "Free text"};
    int x0, y0, x1, y1;
    RandomPoint(rng, middle, x0, y0);
    RandomPoint(rng, middle, x1, y1);
    const std::string at = std::to_string(x0) + "," + std::to_string(y0);
    const std::string to = std::to_string(x1) + "," + std::to_string(y1);
    const unsigned r = rng() % 100;
    if (r < 30) {
      // A shape: the tool, then the drag that draws it (a tool of points takes clicks too).
      const std::string shape = shapes[rng() % (sizeof shapes / sizeof *shapes)];
      if (!TakeTool(p, shape)) return;
      ++toolsTaken_;
      Sleep(200);
      if (Ask().modal >= 0) {
        // The shape's dialog first, taken as it comes, then the shape drawn.
        Note("Return on the shape's dialog");
        Key("Return");
        Sleep(200);
        if (Ask().modal >= 0) return;
      }
      ++onCanvas_;
      Note("draw " + shape + " on the canvas from " + at + " to " + to);
      Drag(x0, y0, x1, y1);
      if (shape == "Free text") Type("Qv"), Key("Escape");
      if (rng() % 3 == 0) {
        int x2, y2;
        RandomPoint(rng, middle, x2, y2);
        ++onCanvas_;
        Note("click on the canvas at " + std::to_string(x2) + "," + std::to_string(y2));
        Click(x2, y2);
      }
      return;
    }
    if (r < 50) {
      // A selection: the selection tool, a click on an object or a frame round some.
      if (rng() % 2 && TakeTool(p, "Selection tool")) ++toolsTaken_, Sleep(150);
      ++onCanvas_;
      if (rng() % 2) return Note("select at " + at), Click(x0, y0);
      return Note("select in a frame from " + at + " to " + to), Drag(x0, y0, x1, y1);
    }
    if (r < 70) {
      // A move: an object taken and dragged (every object, Ctrl+L, at times).
      if (rng() % 3 == 0) Note("key ctrl+l"), Key("ctrl+l");
      ++onCanvas_;
      Note("move on the canvas from " + at + " to " + to);
      Click(x0, y0);
      return Drag(x0, y0, x1, y1);
    }
    if (r < 80) {
      ++onCanvas_;
      return Note("double click on the canvas at " + at), Click(x0, y0, 1, 2);
    }
    if (r < 88) {
      // The points of an object: the point mode, a node dragged.
      if (!TakeTool(p, "Point mode")) return;
      ++toolsTaken_;
      Sleep(150);
      ++onCanvas_;
      Note("drag a point from " + at + " to " + to);
      Click(x0, y0);
      return Drag(x0, y0, x1, y1);
    }
    Gesture(rng, middle);
  }

  // One event when no modal window is shown.
  void FreeEvent(std::mt19937& rng, const Probe& p) {
    const ProbeItem* main = MainWindow(p);
    // An open menu: one of its commands, a sub-menu, or Escape.
    for (auto t = p.windows.rbegin(); t != p.windows.rend(); ++t) {
      if (!t->Has('m')) continue;
      std::vector<const ProbeItem*> items;
      for (const ProbeItem& a : p.actions)
        if (a.window == t->window && a.Enabled() && !Avoided(a.text)) items.push_back(&a);
      if (items.empty() || rng() % 10 == 0) return Note("Escape on menu"), Key("Escape");
      const ProbeItem& a = *items[rng() % items.size()];
      return Note("menu command '" + a.text + "'"), Click(a);
    }
    const unsigned r = rng() % 100;
    if (r < 12 && main) {
      std::vector<const ProbeItem*> entries;
      for (const ProbeItem& a : p.actions)
        if (a.window == main->window && a.Enabled()) entries.push_back(&a);
      if (!entries.empty()) {
        const ProbeItem& a = *entries[rng() % entries.size()];
        return Note("menu '" + a.text + "'"), Click(a);
      }
    }
    if (r < 24) {
      // The keys the windows bind: the main window's accelerators, the menus' keys of the others.
      std::vector<const ProbeItem*> keys;
      for (const ProbeItem& k : p.shortcuts)
        if (k.Enabled() && !Avoided(k.text)) keys.push_back(&k);
      if (!keys.empty()) {
        const ProbeItem& k = *keys[rng() % keys.size()];
        ++shortcutsSent_;
        shortcutKeys_.insert(k.kind);
        return Note("shortcut " + k.kind + " (" + k.text + ")"), Key(XKey(k.kind));
      }
    }
    if (r < 27) {
      static const char* keys[] = {"Escape", "Delete", "Return", "Left",   "Right", "Up",     "Down", "a",
                                   "Z",      "1",      "space",  "ctrl+z", "ctrl+y", "Tab",   "BackSpace", "F2"};
      const char* k = keys[rng() % (sizeof keys / sizeof *keys)];
      return Note(std::string("key ") + k), Key(k);
    }
    if (r < 77)
      if (const ProbeItem* canvas = Canvas(p)) return CanvasWork(rng, p, *canvas);
    // A widget of a window of the program: the main frame's (canvas, rulers, status bar, tabs,
    // scroll bars, bars), a palette's or a floating window's; the larger ones more often.
    std::vector<const ProbeItem*> targets;
    for (const ProbeItem& w : p.widgets) {
      const ProbeItem* t = p.Window(w.window);
      if (!t || t->Has('m') || t->cls == "QTipLabel" || !w.Enabled()) continue;
      // The document window's own buttons close it, as the Close command does, which the run
      // leaves alone; so does a double click on its icon, which a maximised window shows in the
      // menu bar.
      if (w.cls == "QMdi::ControllerWidget" || w.cls == "QMdi::ControlLabel" || w.cls == "QMdiSubWindow") continue;
      targets.push_back(&w);
      if (w.w * w.h > 40000) targets.push_back(&w), targets.push_back(&w);
    }
    if (targets.empty()) return Note("key Escape"), Key("Escape");
    Gesture(rng, *targets[rng() % targets.size()]);
  }

  // Back to the main window alone, as a user gets there: menus and dialogs closed by Escape, a
  // dialog that Escape does not close answered, a menu that stays open closed by a click outside
  // it (on the main window's title bar, or the desktop); the current tool left. False, with what
  // stayed open in `left`, when that does not get there.
  bool Settle(std::string* left = nullptr) {
    std::string shown;
    for (int i = 0; i < 40; ++i) {
      std::string why;
      const Probe p = AskPatiently(&why);
      if (!p.answered) {
        if (left) *left = "the program " + why + "\n" + Slurp(work_ / "stacks.txt");
        return false;
      }
      bool open = p.modal >= 0;
      const ProbeItem* menu = nullptr;
      shown.clear();
      for (const ProbeItem& t : p.windows) {
        if (t.Has('m')) menu = &t;
        if (t.Has('m') || t.window == p.modal) shown += " " + t.cls + " '" + t.text + "' at " + std::to_string(t.x) + "," + std::to_string(t.y);
      }
      open = open || menu;
      if (!open) {
        Key("Escape");
        return true;
      }
      if (i >= 4 && p.modal >= 0) {
        for (const char* answer : {"Cancel", "Close", "No", "OK", "Done"})
          if (const ProbeItem* b = p.Widget(p.modal, "button", answer); b && b->Enabled()) {
            Click(*b);
            break;
          }
      } else if (i >= 4 && menu && i % 2 == 0) {
        ClickOutsideMenus(p);
      } else {
        Key("Escape");
      }
      Sleep(200);
    }
    if (left) {
      *left = "still shown:" + shown;
      Shot("unsettled.png");
    }
    return false;
  }
  // A click on a point that no shown menu covers: the main window's title bar, else a corner of
  // the screen.
  void ClickOutsideMenus(const Probe& p) {
    const ProbeItem* main = MainWindow(p);
    std::vector<std::pair<int, int>> points;
    if (main && main->y > 12) points.push_back({main->x + main->w / 2, main->y - 8}), points.push_back({main->x + 60, main->y - 8});
    points.push_back({1360, 762});
    points.push_back({1360, 4});
    for (const auto& [x, y] : points) {
      bool covered = false;
      for (const ProbeItem& t : p.windows)
        covered = covered || (t.Has('m') && x >= t.x && x < t.x + t.w && y >= t.y && y < t.y + t.h);
      if (!covered) return Note("click outside the menus at " + std::to_string(x) + "," + std::to_string(y)), Click(x, y);
    }
  }

  // The time stamps of a drawing file: its creation, its last save and its working time, after
  // the header's three numbers and three texts.
  static constexpr size_t kStampsAt =
      12 + DocFileHeader::kCustomerSize + DocFileHeader::kCreatorSize + DocFileHeader::kCommentsSize;
  static constexpr size_t kStampsSize = 4 + 4 + 8;

  // How two drawing files differ but for their time stamps: "the same", else the bytes that differ
  // and the first of them with the bytes round it.
  static std::string Differences(const fs::path& one, const fs::path& other) {
    std::string a = Slurp(one), b = Slurp(other);
    for (std::string* file : {&a, &b})
      if (file->size() >= kStampsAt + kStampsSize) file->replace(kStampsAt, kStampsSize, kStampsSize, '\0');
    if (a == b) return "the same";
    size_t first = std::string::npos, count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      if (a[i] != b[i]) count += 1, first = std::min(first, i);
    std::string text = std::to_string(a.size()) + " and " + std::to_string(b.size()) + " bytes, " +
                       std::to_string(count) + " differ";
    if (first != std::string::npos) {
      text += ", the first at byte " + std::to_string(first) + ":";
      for (size_t i = first >= 8 ? first - 8 : 0; i < first + 16 && i < std::min(a.size(), b.size()); ++i) {
        char pair[8];
        std::snprintf(pair, sizeof pair, " %02x/%02x", unsigned(uint8_t(a[i])), unsigned(uint8_t(b[i])));
        text += pair;
      }
    }
    return text;
  }

  // A command of the File menu (any of `texts`), when the menu offers it enabled. A floating
  // palette can lie over the menu's entry: the menu is then opened from the keyboard (Alt+F), the
  // main window first made the active one by a click on its title bar, as a user would.
  bool FileCommand(std::initializer_list<const char*> texts) {
    Probe p = Ask();
    const ProbeItem* main = MainWindow(p);
    // A wheel turned up over the title bar rolls the window up into it (the window manager's
    // shade); the user turns it down there to have the window back.
    if (main && MainWindowShaded()) {
      Note("wheel down on the rolled-up main window's title bar");
      Click(main->x + main->w / 2, main->y - 8, 5);
      Sleep(500);
      p = Ask();
      main = MainWindow(p);
    }
    const ProbeItem* file = main ? p.Action(main->window, "File") : nullptr;
    fileMiss_ = std::string("'") + *texts.begin() + "': ";
    if (!file) {
      fileMiss_ += main ? "the main window lists no File menu" : "no main window";
      return false;
    }
    bool covered = false;
    for (const ProbeItem& t : p.windows)
      covered = covered || (t.window != main->window && file->Cx() >= t.x && file->Cx() < t.x + t.w &&
                            file->Cy() >= t.y && file->Cy() < t.y + t.h);
    if (covered) {
      Click(main->x + main->w / 2, main->y - 8);
      Sleep(300);
      Key("alt+f");
    } else {
      Click(*file);
    }
    for (int tries = 0; tries < 30; ++tries) {
      Sleep(100);
      p = Ask();
      for (const ProbeItem& t : p.windows)
        for (const char* text : texts)
          if (const ProbeItem* item = t.Has('m') ? p.Action(t.window, text) : nullptr; item && item->Enabled())
            return Click(*item), true;
    }
    // What was shown instead, for the failure's text: the menus open and their commands.
    std::string menus;
    for (const ProbeItem& t : p.windows) {
      if (!t.Has('m')) continue;
      menus += " [menu at " + std::to_string(t.x) + "," + std::to_string(t.y) + ":";
      for (const ProbeItem& a : p.actions)
        if (a.window == t.window) menus += " '" + Probe::Plain(a.text) + (a.Enabled() ? "'" : "' (disabled)");
      menus += "]";
    }
    fileMiss_ += std::string(covered ? "the File entry covered, Alt+F after a click on the main window's title; " : "") +
                 (menus.empty() ? "no menu opened" : "shown:" + menus) + "; " + WindowManagerState();
    Shot("no-file-command.png");
    Key("Escape Escape");
    return false;
  }
  // Whether the window manager still runs (its check window names it) and which window it has
  // made the active one: a title bar that takes no click, a window at the screen's corner without
  // a frame, tell of its absence.
  static std::string WindowManagerState() {
    std::string said = ShellOutput(
        "w=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*# //p'); "
        "echo \"window manager: $(xprop -id \"$w\" _NET_WM_NAME 2>&1 | sed 's/.*= //')\"; "
        "xprop -root _NET_ACTIVE_WINDOW 2>&1");
    if (const std::string states = MainWindowStates(); states.find("_NET_WM_STATE_") != std::string::npos)
      said += " main window " + states;
    std::replace(said.begin(), said.end(), '\n', ' ');
    return said;
  }
  // What the window manager says of the program's main windows' states (_NET_WM_STATE).
  static std::string MainWindowStates() {
    return ShellOutput("for m in $(xdotool search --name '^Quilvar' 2>/dev/null); do "
                       "xprop -id \"$m\" _NET_WM_STATE 2>/dev/null; done");
  }
  // Whether the window manager shows the main window rolled up into its title bar.
  static bool MainWindowShaded() { return MainWindowStates().find("_NET_WM_STATE_SHADED") != std::string::npos; }
  // What a shell command writes on its standard output.
  static std::string ShellOutput(const char* command) {
    std::string text;
    if (FILE* out = ::popen(command, "r")) {
      char line[512];
      while (std::fgets(line, sizeof line, out)) text += line;
      ::pclose(out);
    }
    return text;
  }
  // The path typed into the file window (`what`, for the log) once it shows, then Return; true
  // once it is gone.
  bool AnswerFileWindow(const std::string& what, const fs::path& file) {
    auto fileWindow = [](const Probe& p) { return p.modal >= 0 && p.Window(p.modal)->Has('d'); };
    bool shown = false;
    for (int i = 0; i < 100 && !(shown = fileWindow(Ask())); ++i) Sleep(100);
    if (!shown) return false;
    Sleep(300);
    Note("type '" + file.filename().string() + "' into the " + what + " window");
    Key("ctrl+a");
    Type(file.string());
    Key("Return");
    for (int i = 0; i < 100; ++i) {
      if (!fileWindow(Ask())) return true;
      Sleep(100);
    }
    return false;
  }
  // The texts of the modal window's labels: what a message box says.
  static std::string Said(const Probe& p) {
    std::string text;
    for (const ProbeItem& w : p.widgets)
      if (w.window == p.modal && w.cls == "QLabel") text += "[" + w.text + "]";
    return text;
  }
  // The main window's title.
  std::string Title() {
    const Probe p = Ask();
    const ProbeItem* main = MainWindow(p);
    return main ? main->text : std::string();
  }
  // Waits for the main window's title to be other than `before` (the program keeps one drawing:
  // a question on putting the previous one away, taken as it comes, is answered on the way);
  // true when it changes.
  bool TitleChanges(const std::string& before) {
    for (int i = 0; i < 100; ++i) {
      const Probe p = Ask();
      const ProbeItem* main = MainWindow(p);
      if (p.modal < 0 && main && main->text != before) return true;
      if (p.modal >= 0 && i % 5 == 4) {
        // The drawing put away is saved under the name proposed; asked whether to replace the
        // file of that name (one the run saved before), the user says Yes: Return takes the
        // question's default, No, and the save window comes back asking for the same name.
        const ProbeItem* yes = p.Widget(p.modal, "button", "Yes");
        if (yes && Said(p).find("already exists") != std::string::npos) {
          Note("button 'Yes' of '" + p.Window(p.modal)->text + "' " + Said(p));
          Click(*yes);
        } else {
          Note("Return on '" + p.Window(p.modal)->text + "' " + Said(p));
          Key("Return");
        }
      }
      Sleep(100);
    }
    return false;
  }
  // File > Open... of `file`: true once the main window names it.
  bool OpenDrawing(const fs::path& file) {
    const std::string before = Title();
    if (!FileCommand({"Open..."})) return false;
    Note("open " + file.filename().string());
    if (!AnswerFileWindow("Open", file)) {
      fileMiss_ = "'Open...': the Open window did not show, or stayed";
      return false;
    }
    TitleChanges(before);
    fileMiss_ = "'Open...': the main window says '" + Title() + "'";
    return Title().find(file.stem().string()) != std::string::npos && Settle();
  }
  // The Save As window (opened by the caller) answered with `file`: true once it is written.
  bool SaveAsAnswered(const fs::path& file) {
    if (!WaitWindow("Save").answered) {
      Shot("no-save-window.png");
      return false;
    }
    Sleep(500);
    Key("ctrl+a");
    Type(file.string());
    Key("Return");
    for (int i = 0; i < 200 && !fs::exists(file); ++i) Sleep(100);
    Sleep(500);
    return fs::exists(file);
  }

  // ---- Waiting on the program: an answer late on a loaded machine is not a hang.

  // The processor time (clock ticks) a process has used; -1 when it is gone.
  static long long CpuTicks(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
      if (i == 14) utime = std::atoll(field.c_str());
      else if (i == 15) stime = std::atoll(field.c_str());
    return utime + stime;
  }
  // The virtual X server's process: the Xvfb of the program's display.
  int XServer() {
    if (xserver_ > 0) return xserver_;
    const std::string display = display_.substr(display_.find(':'));
    for (const auto& e : fs::directory_iterator("/proc")) {
      const std::string name = e.path().filename().string();
      if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
      std::string command = Slurp(e.path() / "cmdline");
      std::replace(command.begin(), command.end(), '\0', ' ');
      if (command.rfind("Xvfb ", 0) == 0 && command.find(display + " ") != std::string::npos)
        return xserver_ = std::atoi(name.c_str());
    }
    return -1;
  }
  // The listing, waited for as long as the program works towards it. An answer that does not come
  // within 10 s is waited for while the program or its X server uses the processor (a long
  // computation, or a machine so loaded that both wait their turn), for at most five minutes; a
  // program that answers nothing and uses no processor for 10 s hangs, and so does one busy for
  // five minutes. Not answered then, `why` saying which, with the program's stacks.
  Probe AskPatiently(std::string* why) {
    Probe p = Ask();
    if (p.answered || Ended()) return p;
    long long before = CpuTicks(pid_) + CpuTicks(XServer());
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (std::chrono::steady_clock::now() < until) {
      p = Ask();
      if (p.answered || Ended()) {
        if (p.answered) ++lateAnswers_;
        return p;
      }
      const long long now = CpuTicks(pid_) + CpuTicks(XServer());
      if (now == before) {
        if (why) *why = "answered nothing and used no processor for 10 s";
        return Stacks(), p;
      }
      before = now;
    }
    if (why) *why = "used the processor for five minutes without answering";
    return Stacks(), p;
  }
  // The stacks of the program's threads into the run's folder (stacks.txt), when gdb is there.
  void Stacks() {
    if (!qv::e2e::Installed("gdb")) return;
    std::system(("timeout 60 gdb -batch -p " + std::to_string(pid_) + " -ex 'thread apply all bt 40' >'" +
                 (work_ / "stacks.txt").string() + "' 2>&1")
                    .c_str());
  }

  // ---- The file roads: a few in each run, between the random events, with files of the run's own.

  // The files an import reads: written here in the formats that are text or a picture, the others
  // the small files of the readers' own tests.
  void WriteFixtures(const fs::path& drawing) {
    const fs::path in = work_ / "in";
    fs::create_directories(in);
    std::ofstream(in / "lines.dxf") << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n10\n20\n10\n30\n0\n11\n60\n21\n40\n"
                                       "31\n0\n0\nCIRCLE\n8\n0\n10\n40\n20\n30\n30\n0\n40\n12\n0\nENDSEC\n0\nEOF\n";
    std::ofstream(in / "square.iso") << "%\nG90 G21\nG0 X10 Y10 Z5\nG1 Z-0.5 F300\nG1 X50\nG1 Y40\nG1 X10\nG1 Y10\nG0 Z5\nM30\n%\n";
    std::ofstream(in / "pyramid.stl") << "solid p\n"
                                         " facet normal 0 0 -1\n  outer loop\n   vertex 0 0 0\n   vertex 20 0 0\n"
                                         "   vertex 0 20 0\n  endloop\n endfacet\n"
                                         " facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 20 0 0\n"
                                         "   vertex 0 0 10\n  endloop\n endfacet\n"
                                         " facet normal 1 1 1\n  outer loop\n   vertex 20 0 0\n   vertex 0 20 0\n"
                                         "   vertex 0 0 10\n  endloop\n endfacet\n"
                                         " facet normal -1 0 0\n  outer loop\n   vertex 0 0 0\n   vertex 0 0 10\n"
                                         "   vertex 0 20 0\n  endloop\n endfacet\nendsolid p\n";
    QImage picture(60, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) picture.setPixel(x, y, (x / 10 + y / 10) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    picture.save(QString::fromStdString((in / "squares.bmp").string()), "BMP");
    picture.save(QString::fromStdString((in / "squares.png").string()), "PNG");
    fs::copy_file(drawing, in / "merged.kxd");
    const fs::path source = QV_SOURCE_DIR;
    for (const char* other : {"importers/eps/tests/data/shapes.eps", "importers/hpgl/tests/data/shapes.plt",
                              "importers/igescurves/tests/data/curves.igs", "drafta/cam/tests/data/exchange/relief3x2.kxa"})
      fs::copy_file(source / other, in / fs::path(other).filename());
    for (const auto& e : fs::directory_iterator(in)) imports_.push_back(e.path());
    std::sort(imports_.begin(), imports_.end());
    fs::copy_file(drawing, in / "other.kxd");
    fs::copy_file(drawing, in / "every-kind.kxd");
  }

  // The dialogs the road leaves answered, the main window alone again.
  void EndRoad(const std::string& road, bool done) {
    std::string left;
    Sleep(300);
    const bool settled = Settle(&left);
    roads_.push_back(road + (done ? "" : " (not offered)"));
    EXPECT_TRUE(settled) << "after " << road << ": " << left << "\n" << LastEvents();
  }

  // One file road: the `n`-th of the run.
  void FileRoad(int n) {
    std::string left;
    if (!Settle(&left)) return;
    static const char* kinds[] = {"import", "export", "print", "open", "new", "colour"};
    const std::string kind = kinds[unsigned(n + int(seed_)) % (sizeof kinds / sizeof *kinds)];
    Note("file road: " + kind);
    if (kind == "import") {
      const fs::path file = imports_[(unsigned(n) + seed_ / 7) % imports_.size()];
      const bool offered = FileCommand({"Import..."});
      if (offered) {
        ASSERT_TRUE(AnswerFileWindow("Import", file)) << "the Import window stays\n" << LastEvents();
        ++imported_[file.extension().string()];
        // A reader's question (the size of a mesh, the points of a digitised file) taken as it comes.
        for (int i = 0; i < 10; ++i) {
          Sleep(300);
          const Probe p = Ask();
          if (p.modal < 0) break;
          Note("Return on '" + p.Window(p.modal)->text + "'");
          Key("Return");
        }
      }
      return EndRoad("import of " + file.filename().string(), offered);
    }
    if (kind == "export") {
      const fs::path file = work_ / "out" / ("export-" + std::to_string(n) + ".dxf");
      fs::create_directories(file.parent_path());
      // What is exported: every object.
      Note("key ctrl+l");
      Key("ctrl+l");
      Sleep(200);
      const bool offered = FileCommand({"Export..."});
      if (offered) {
        ASSERT_TRUE(AnswerFileWindow("Export", file)) << "the Export window stays\n" << LastEvents();
        for (int i = 0; i < 50 && !fs::exists(file) && Ask().modal < 0; ++i) Sleep(100);
        exported_ += fs::exists(file);
      }
      return EndRoad("export to " + file.filename().string(), offered);
    }
    if (kind == "print") {
      const fs::path file = work_ / "out" / ("print-" + std::to_string(n) + ".pdf");
      fs::create_directories(file.parent_path());
      const bool offered = FileCommand({"Print..."});
      if (offered) {
        ASSERT_TRUE(PrintToFile(file)) << "the drawing was not printed to " << file << "\n" << LastEvents();
        ++printed_;
      }
      return EndRoad("print to " + file.filename().string(), offered);
    }
    if (kind == "open") {
      // Another drawing opened in place of this one.
      const bool opened = OpenDrawing(work_ / "in" / (n % 2 ? "every-kind.kxd" : "other.kxd"));
      EXPECT_TRUE(opened) << "File > Open of a drawing; main window '" << Title() << "'; " << fileMiss_ << "\n"
                          << LastEvents();
      return EndRoad("open", opened);
    }
    if (kind == "new") {
      // A new drawing, closed, and a drawing opened again.
      const std::string before = Title();
      const bool offered = FileCommand({"New"});
      if (offered) {
        EXPECT_TRUE(TitleChanges(before)) << "File > New made no drawing\n" << LastEvents();
        EXPECT_TRUE(Settle());
        const std::string made = Title();
        EXPECT_TRUE(FileCommand({"Close"}) && TitleChanges(made)) << "File > Close\n" << LastEvents();
        EXPECT_TRUE(Settle());
        EXPECT_TRUE(OpenDrawing(work_ / "in" / "every-kind.kxd")) << "File > Open after Close\n" << LastEvents();
      }
      return EndRoad("new, close, open", offered);
    }
    // The colour dialog of the colours' palette: a colour added, typed as its HTML name.
    bool offered = false;
    Probe p = Ask();
    // The palette floats or lies docked in the main window; Window > Colors shows it.
    const ProbeItem* add = p.Widget(-1, "button", "Add...");
    if (!add && MenuCommand({"Window", "Colors"})) {
      Sleep(500);
      p = Ask();
      add = p.Widget(-1, "button", "Add...");
    }
    if (add) {
      Note("button 'Add...' of the colours");
      Click(*add);
      const Probe d = WaitWindow("Select Color", 5000);
      if (const ProbeItem* t = d.WindowTitled("Select Color")) {
        offered = true;
        for (const ProbeItem& w : d.widgets)
          if (w.window == t->window && w.kind == "edit" && !w.text.empty() && w.text[0] == '#') {
            Note("type '#3366cc' into the colour's HTML name");
            Click(w.Cx(), w.Cy(), 1, 3);
            Type("#3366cc");
            Key("Tab");
            break;
          }
        if (const ProbeItem* ok = d.Widget(t->window, "button", "OK")) Note("answer OK"), Click(*ok);
        ++coloured_;
      }
    }
    EndRoad("colour added", offered);
  }
  // The print window answered: its printer the file printer, the file `file`, Print; true once
  // the file is written.
  bool PrintToFile(const fs::path& file) {
    const Probe p = WaitWindow("Print");
    const ProbeItem* t = p.WindowTitled("Print");
    if (!t) return false;
    // The printers' list on the file printer, then the name of the file.
    for (const ProbeItem& w : p.widgets)
      if (w.window == t->window && w.kind == "combo" && w.text.find("Print to File") == std::string::npos &&
          w.cls == "QComboBox" && w.text.find("PDF") == std::string::npos && w.y < t->y + 80) {
        Note("printer list");
        Click(w);
        Sleep(300);
        Key("End Return");
        break;
      }
    Sleep(300);
    const Probe q = Ask();
    const ProbeItem* name = nullptr;
    for (const ProbeItem& w : q.widgets)
      if (w.window == t->window && w.kind == "edit" && w.Enabled() &&
          (w.text.find(".pdf") != std::string::npos || w.text == "filename"))
        name = &w;
    if (!name) {
      std::string shown;
      for (const ProbeItem& w : q.widgets)
        if (w.window == t->window) shown += " " + w.kind + " " + w.cls + " '" + w.text + "'";
      ADD_FAILURE() << "no file name in the print window:" << shown;
      return false;
    }
    Note("type the print's file name");
    Click(name->Cx(), name->Cy(), 1, 3);
    Key("ctrl+a");
    Type(file.string());
    const ProbeItem* print = q.Widget(t->window, "button", "Print");
    if (!print) return false;
    Note("answer Print");
    Click(*print);
    for (int i = 0; i < 300 && !(fs::exists(file) && fs::file_size(file) > 0); ++i) {
      Sleep(100);
      if (i % 10 == 9)
        if (const Probe r = Ask(); r.modal >= 0 && r.Window(r.modal)->cls == "QMessageBox") Key("Return");
    }
    return fs::exists(file) && fs::file_size(file) > 0;
  }

  // Why the last File command was not offered.
  std::string fileMiss_;
  int xserver_ = 0, lateAnswers_ = 0;
  unsigned seed_ = 0;
  std::vector<fs::path> imports_;
  std::vector<std::string> roads_;
  std::map<std::string, int> imported_;
  int exported_ = 0, printed_ = 0, coloured_ = 0;

  std::ofstream events_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::vector<std::string> last_;
  int sent_ = 0, modalSteps_ = 0;
  int onCanvas_ = 0, toolsTaken_ = 0, shortcutsSent_ = 0, inDialogs_ = 0;
  std::set<std::string> shortcutKeys_;
};

TEST_F(RobustnessEndToEnd, RandomInputOnEveryWidgetLeavesTheProgramAnsweringAndItsDrawingWhole) {
  const char* seedText = getenv("QV_ROBUSTNESS_SEED");
  const char* countText = getenv("QV_ROBUSTNESS_EVENTS");
  const unsigned seed = seedText ? unsigned(std::strtoul(seedText, nullptr, 10)) : 20261228u;
  const int count = countText ? std::atoi(countText) : 160;
  RecordProperty("seed", int(seed));
  const fs::path drawing = work_ / "docs" / "every-kind.kxd";
  {
    CDraftaDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    BuildDrawing(doc);
    ASSERT_TRUE(doc.OnSaveDocument(drawing.c_str()));
  }
  events_.open(work_ / "events.log");
  ASSERT_TRUE(StartProgram("'" + drawing.string() + "'")) << "the main window did not show; " << Log();
  // The drawing read: its name in the title.
  for (int i = 0; i < 100; ++i) {
    const Probe p = Ask();
    const ProbeItem* main = MainWindow(p);
    if (main && main->text.find("every-kind") != std::string::npos) break;
    Sleep(100);
  }

  seed_ = seed;
  WriteFixtures(drawing);
  // The file roads: one every 50 events, at least four a run.
  const int roadEvery = std::max(1, std::min(50, count / 4));
  int roads = 0;
  std::mt19937 rng(seed);
  int lastModal = -2;
  for (int i = 0; i < count; ++i) {
    if (i % roadEvery == roadEvery - 1) {
      FileRoad(roads++);
      if (HasFatalFailure()) return;
      continue;
    }
    std::string why;
    const Probe p = AskPatiently(&why);
    if (!p.answered) {
      if (Ended()) FAIL() << "seed " << seed << ": the program ended (status " << ExitStatus() << ") after event "
                          << sent_ << "\n" << LastEvents() << Log();
      Shot("hung.png");
      FAIL() << "seed " << seed << ": the program " << why << " after event " << sent_ << "\n" << LastEvents()
             << Slurp(work_ / "stacks.txt");
    }
    const ProbeItem* modal = p.modal >= 0 ? p.Window(p.modal) : nullptr;
    // A modal window that is not the program's top one (a message box over a dialog) is still the
    // one that takes the input.
    if (modal) {
      modalSteps_ = p.modal == lastModal ? modalSteps_ + 1 : 0;
      lastModal = p.modal;
      ++inDialogs_;
      ModalEvent(rng, p, *modal);
    } else {
      lastModal = -2;
      modalSteps_ = 0;
      FreeEvent(rng, p);
    }
    Sleep(60);
  }
  std::printf("seed %u: %d events sent, %d on the canvas (%.0f %%), %d drawing tools taken, %d shortcuts sent "
              "(%zu keys), %d into dialogs, %d answers later than 10 s\n",
              seed, sent_, onCanvas_, sent_ ? 100.0 * onCanvas_ / sent_ : 0.0, toolsTaken_, shortcutsSent_,
              shortcutKeys_.size(), inDialogs_, lateAnswers_);
  std::string roadsTaken;
  for (const std::string& r : roads_) roadsTaken += (roadsTaken.empty() ? "" : "; ") + r;
  std::printf("seed %u: file roads: %s\n", seed, roadsTaken.c_str());
  RecordProperty("events", sent_);
  RecordProperty("on_canvas", onCanvas_);
  RecordProperty("shortcuts", shortcutsSent_);

  // The end: every window answered, the drawing saved through the File menu, closed, opened again
  // by the program and saved again: the two files are the same but for their time stamps.
  std::string left;
  ASSERT_TRUE(Settle(&left)) << "seed " << seed << ": the dialogs did not close; " << left << "\n" << LastEvents();
  ASSERT_FALSE(Ended()) << "seed " << seed << ": status " << ExitStatus() << "\n" << LastEvents() << Log();
  Shot("end.png");
  const fs::path saved = work_ / "docs" / "after.kxd";
  const fs::path again = work_ / "docs" / "again.kxd";
  bool offered = FileCommand({"Save As...", "Save as..."});
  if (!offered) {
    // The events can put the drawing away in ways a user has too (a question on the way
    // answered, a window closed): the user opens it again (File > Open, its path typed) to save it.
    std::string title;
    if (const Probe p = Ask(); const ProbeItem* main = MainWindow(p)) title = main->text;
    const std::string saveMiss = fileMiss_;
    ASSERT_TRUE(OpenDrawing(drawing)) << "seed " << seed << ": the drawing did not open again; main window '"
                                      << title << "'\nno Save As, " << saveMiss << "\n" << fileMiss_ << "\n"
                                      << LastEvents();
    offered = FileCommand({"Save As...", "Save as..."});
    std::printf("seed %u: no Save As (main window '%s'); the drawing opened again\n", seed, title.c_str());
  }
  ASSERT_TRUE(offered) << "seed " << seed << ": no Save As command, " << fileMiss_ << "\n" << LastEvents();
  ASSERT_TRUE(SaveAsAnswered(saved)) << "seed " << seed << ": the drawing was not saved\n" << LastEvents();
  ASSERT_TRUE(Settle());
  // Twice: the drawing of the session opened and saved again, then that one; the second time the
  // program reads a file it wrote from a drawing it read.
  const fs::path third = work_ / "docs" / "third.kxd";
  for (const auto& [from, to] : {std::pair{saved, again}, std::pair{again, third}}) {
    ASSERT_TRUE(FileCommand({"Close"})) << "seed " << seed << ": no Close command\n" << LastEvents();
    Sleep(500);
    ASSERT_TRUE(Settle(&left)) << "seed " << seed << ": after Close; " << left;
    ASSERT_TRUE(OpenDrawing(from)) << "seed " << seed << ": " << from.filename() << " did not open\n"
                                   << LastEvents() << Log();
    ASSERT_TRUE(FileCommand({"Save As...", "Save as..."})) << "seed " << seed << ": no Save As command";
    ASSERT_TRUE(SaveAsAnswered(to)) << "seed " << seed << ": " << to.filename() << " was not saved";
    ASSERT_TRUE(Settle());
  }
  // Each reading gives back the drawing saved: the three files are the same.
  const std::string first = Differences(saved, again);
  std::printf("seed %u: the drawing opened and saved again: %s\n", seed, first.c_str());
  EXPECT_EQ(first, "the same") << "seed " << seed << ": the drawing of the session opened and saved again differs "
                                  "from the one saved";
  const std::string changed = Differences(again, third);
  EXPECT_EQ(changed, "the same") << "seed " << seed << ": the drawing opened and saved again differs from the one "
                                    "saved";
  ASSERT_TRUE(FileCommand({"Exit"})) << "no Exit command";
  if (WaitForEnd(10000) < 0) {
    // A question on the way out (a window left with changes) is answered No.
    const Probe p = Ask();
    if (p.modal >= 0)
      if (const ProbeItem* no = p.Widget(p.modal, "button", "No")) Click(*no);
  }
  // (A wrapper such as a debugger ends with its own status.)
  const int status = WaitForEnd(20000);
  if (Wrapper().empty()) EXPECT_EQ(status, 0) << LastEvents() << Log();
  else EXPECT_GE(status, 0) << LastEvents() << Log();
  EXPECT_EQ(Log().find("terminate called"), std::string::npos) << Log();
  KeepShot("end.png", "robustness-end.png");
}

}  // namespace
