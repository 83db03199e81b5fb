// The whole program under random input: the real program under a virtual X server (1366x768, a
// window manager, a fresh home, a private copy of the installation tree) on a drawing that holds
// one object of every kind, driven by a seeded stream of events at the real positions of its
// widgets as it lists them: every menu command, every bar and palette button, the controls of
// every dialog that opens (clicked, typed into with random values, then OK, Cancel or Escape),
// clicks, double clicks, right clicks, wheel turns and drags on the canvas, the rulers, the status
// bar, the layer tabs and the scroll bars, and the menus' keyboard shortcuts. The program must
// live through it (no crash, no uncaught exception), answer within 10 s after every event, and at
// the end save the drawing, which reads back and stores again the same.
//
// The committed run is short; QV_ROBUSTNESS_SEED and QV_ROBUSTNESS_EVENTS ask for another
// (scripts/robustness.sh runs many). A failed run keeps its folder with the events sent
// (events.log) and a picture of the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/tests/roadtestsupport.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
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

// What a drawing holds, as text: each object of the tree (layers, groups and what they hold) by
// its class and its box to the micrometre, indented by its depth.
void Describe(CObDrafta* object, int depth, std::string& out) {
  if (!object) return;
  CCube3D box;
  object->GetBox(box);
  char line[200];
  const CVect3D lo = box.GetMin(), hi = box.GetMax();
  auto um = [](double v) { return std::fabs(v) < 1e6 ? std::llround(v * 1e6) : 0LL; };
  std::snprintf(line, sizeof line, "%*s%s %lld %lld %lld %lld\n", 2 * depth, "",
                object->GetRuntimeClass()->m_lpszClassName, um(lo.x), um(lo.y), um(hi.x), um(hi.y));
  out += line;
  for (int i = 0; i < object->GetChildCount(); ++i) Describe(object->GetChild(i), depth + 1, out);
}
std::string Contents(const fs::path& drawing) {
  CDraftaDoc doc;
  if (!doc.OnOpenDocument(drawing.c_str())) return "unreadable";
  std::string out;
  Describe(doc.GetTravail(), 0, out);
  return out;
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
    if (modalSteps_ > 14) {
      // Long enough: the dialog is answered.
      if (modalSteps_ > 18) {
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
    if (r < 22 && main) {
      std::vector<const ProbeItem*> entries;
      for (const ProbeItem& a : p.actions)
        if (a.window == main->window && a.Enabled()) entries.push_back(&a);
      if (!entries.empty()) {
        const ProbeItem& a = *entries[rng() % entries.size()];
        return Note("menu '" + a.text + "'"), Click(a);
      }
    }
    if (r < 36) {
      std::vector<const ProbeItem*> keys;
      for (const ProbeItem& k : p.shortcuts)
        if (k.Enabled() && !Avoided(k.text)) keys.push_back(&k);
      if (!keys.empty()) {
        const ProbeItem& k = *keys[rng() % keys.size()];
        return Note("shortcut " + k.kind + " (" + k.text + ")"), Key(XKey(k.kind));
      }
    }
    if (r < 44) {
      static const char* keys[] = {"Escape", "Delete", "Return", "Left",   "Right", "Up",     "Down", "a",
                                   "Z",      "1",      "space",  "ctrl+z", "ctrl+y", "Tab",   "BackSpace", "F2"};
      const char* k = keys[rng() % (sizeof keys / sizeof *keys)];
      return Note(std::string("key ") + k), Key(k);
    }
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
      const Probe p = Ask();
      if (!p.answered) {
        if (left) *left = "the program did not answer";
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

  std::ofstream events_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::vector<std::string> last_;
  int sent_ = 0, modalSteps_ = 0;
};

TEST_F(RobustnessEndToEnd, RandomInputOnEveryWidgetLeavesTheProgramAnsweringAndItsDrawingWhole) {
  const char* seedText = getenv("QV_ROBUSTNESS_SEED");
  const char* countText = getenv("QV_ROBUSTNESS_EVENTS");
  const unsigned seed = seedText ? unsigned(std::strtoul(seedText, nullptr, 10)) : 20261228u;
  const int count = countText ? std::atoi(countText) : 220;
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

  std::mt19937 rng(seed);
  int lastModal = -2;
  for (int i = 0; i < count; ++i) {
    const Probe p = Ask();
    if (!p.answered) {
      if (Ended()) FAIL() << "seed " << seed << ": the program ended (status " << ExitStatus() << ") after event "
                          << sent_ << "\n" << LastEvents() << Log();
      Shot("hung.png");
      FAIL() << "seed " << seed << ": the program did not answer within 10 s after event " << sent_ << "\n"
             << LastEvents();
    }
    const ProbeItem* modal = p.modal >= 0 ? p.Window(p.modal) : nullptr;
    // A modal window that is not the program's top one (a message box over a dialog) is still the
    // one that takes the input.
    if (modal) {
      modalSteps_ = p.modal == lastModal ? modalSteps_ + 1 : 0;
      lastModal = p.modal;
      ModalEvent(rng, p, *modal);
    } else {
      lastModal = -2;
      modalSteps_ = 0;
      FreeEvent(rng, p);
    }
    Sleep(60);
  }
  std::printf("seed %u: %d events sent\n", seed, sent_);

  // The end: every window answered, the drawing saved through the File menu, the program left.
  std::string left;
  ASSERT_TRUE(Settle(&left)) << "seed " << seed << ": the dialogs did not close; " << left << "\n" << LastEvents();
  ASSERT_FALSE(Ended()) << "seed " << seed << ": status " << ExitStatus() << "\n" << LastEvents() << Log();
  Shot("end.png");
  const fs::path saved = work_ / "docs" / "after.kxd";
  const auto before = fs::last_write_time(drawing);
  Sleep(1100);  // a new time stamp
  // A command of the File menu (any of `texts`), when the menu offers it enabled. A floating
  // palette can lie over the menu's entry: the menu is then opened from the keyboard (Alt+F), the
  // main window first made the active one by a click on its title bar, as a user would.
  auto fileCommand = [&](std::initializer_list<const char*> texts) {
    Probe p = Ask();
    const ProbeItem* main = MainWindow(p);
    const ProbeItem* file = main ? p.Action(main->window, "File") : nullptr;
    if (!file) return false;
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
    Key("Escape Escape");
    return false;
  };
  auto saveAs = [&] { return fileCommand({"Save As...", "Save as..."}); };
  bool offered = saveAs();
  if (!offered) {
    // The events can put the drawing away in ways a user has too (a question on the way
    // answered, a window closed): the user opens it again (File > Open, its path typed) to save it.
    std::string title;
    if (const Probe p = Ask(); const ProbeItem* main = MainWindow(p)) title = main->text;
    ASSERT_TRUE(fileCommand({"Open..."})) << "seed " << seed << ": no Save As nor Open command; main window '"
                                                  << title << "'\n" << LastEvents();
    ASSERT_TRUE(WaitWindow("Open").answered) << "seed " << seed << ": no Open window\n" << LastEvents();
    Sleep(500);
    Key("ctrl+a");
    Type(drawing.string());
    Key("Return");
    WaitGone("Open");
    Sleep(1500);
    ASSERT_TRUE(Settle(&left)) << "seed " << seed << ": after opening the drawing again; " << left;
    offered = saveAs();
    std::printf("seed %u: no Save As (main window '%s'); the drawing opened again\n", seed, title.c_str());
  }
  ASSERT_TRUE(offered) << "seed " << seed << ": no Save As command\n" << LastEvents();
  const Probe dialog = WaitWindow("Save");
  if (!dialog.answered) {
    Shot("no-save-window.png");
    std::string shown;
    for (const ProbeItem& t : Ask().windows) shown += " '" + t.text + "' (" + t.cls + ")";
    FAIL() << "seed " << seed << ": no Save As window; shown:" << shown << "\n" << LastEvents();
  }
  Sleep(500);
  Key("ctrl+a");
  Type(saved.string());
  Key("Return");
  for (int i = 0; i < 200 && !fs::exists(saved); ++i) Sleep(100);
  ASSERT_TRUE(fs::exists(saved)) << "seed " << seed << ": the drawing was not saved\n" << LastEvents();
  (void)before;
  Sleep(500);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(fileCommand({"Exit"})) << "no Exit command";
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

  // The saved drawing reads back and stores again the same (its texts in the shipped fonts).
  FontsExit();
  ASSERT_GT(FontsInitKxf((root_ / "FONTS" / "KXF").c_str()), 0);
  const fs::path again = work_ / "docs" / "again.kxd";
  const std::string contents = Contents(saved);
  ASSERT_NE(contents, "unreadable") << "seed " << seed;
  {
    CDraftaDoc back;
    ASSERT_TRUE(back.OnOpenDocument(saved.c_str())) << "seed " << seed;
    ASSERT_TRUE(back.OnSaveDocument(again.c_str()));
  }
  EXPECT_EQ(Contents(again), contents) << "seed " << seed << ": the drawing read back does not store the same";
  EXPECT_GT(contents.size(), 40u) << contents;
  FontsExit();
  KeepShot("end.png", "robustness-end.png");
}

}  // namespace
