// The real program importing files as a user does: started empty under a virtual X server with a
// window manager, File > Import... with an entry of the dialog's list of file types, the file's
// path typed; the drawing saved, the program left, and the saved drawing read back in the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cam/exchange.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "shell/tests/roadtestsupport.h"

class ImportProgramTest : public qv::e2e::DrivenProgramTest {
 protected:
  // The program without a drawing, its machines set up, its start-up window sent away.
  bool StartEmpty() {
    InstallMachineList();
    return DrivenProgramTest::StartEmpty();
  }

  // The program with the drawing `drawing`, once its window shows it.
  bool StartWith(const std::filesystem::path& drawing) {
    InstallMachineList();
    if (!StartProgram("'" + drawing.string() + "'")) return false;
    for (int i = 0; i < 100; ++i) {
      const qv::e2e::Probe p = Ask();
      const qv::e2e::ProbeItem* main = p.answered ? MainWindow(p) : nullptr;
      if (main && p.windows.size() == 1 && main->text.find(drawing.filename().string()) != std::string::npos)
        return true;
      Sleep(200);
    }
    return false;
  }

  // File > Import... on `file`, under the entry of the file types whose text is `entry` (as the
  // import types list it; empty: the entry the dialog offers), and the import waited for. False
  // when a step finds no window or widget.
  bool Import(const std::filesystem::path& file, const std::string& entry = "") {
    return ChooseInImportDialog(file, entry) && WaitImported();
  }
  // The file chosen in File > Import... under `entry`: true once the dialog is gone.
  bool ChooseInImportDialog(const std::filesystem::path& file, const std::string& entry = "") {
    message.clear();
    if (!MenuCommand({"File", "Import..."})) return false;
    if (entry.empty()) return ChooseFile("Import", file);
    // The list's first row is every importable file, then the types in their order.
    const std::vector<exchange::ImportType>& types = exchange::ImportTypes();
    const auto at = std::find_if(types.begin(), types.end(),
                                 [&](const exchange::ImportType& type) { return entry == type.filter.text; });
    return at != types.end() && ChooseFile("Import", file, int(at - types.begin()) + 1, entry);
  }
  // The selection exported by File > Export... into `file` under the export entry `entry`.
  bool Export(const std::filesystem::path& file, const std::string& entry) {
    const std::vector<exchange::ExportFilterEntry>& entries = exchange::ExportFilters();
    const auto at = std::find_if(entries.begin(), entries.end(),
                                 [&](const exchange::ExportFilterEntry& e) { return entry == e.text; });
    if (at == entries.end() || !MenuCommand({"File", "Export..."}) ||
        !ChooseFile("File export", file, int(at - entries.begin()), entry))
      return false;
    for (int i = 0; i < 100 && !std::filesystem::exists(file); ++i) Sleep(100);
    return std::filesystem::exists(file);
  }

  // In the file dialog titled `title`: the row `row` of its list of file types chosen (-1: the
  // one it offers; `entry` the row's text, checked), the file's path typed; true once the dialog
  // is gone.
  bool ChooseFile(const std::string& title, const std::filesystem::path& file, int row = -1,
                  const std::string& entry = "") {
    qv::e2e::Probe p = WaitWindow(title);
    const qv::e2e::ProbeItem* t = p.WindowTitled(title);
    if (!t) return false;
    if (row >= 0) {
      const qv::e2e::ProbeItem* list = TypeList(p, t->window);
      if (!list) return false;
      Click(*list);
      Sleep(500);
      std::string keys = "Home";
      for (int k = 0; k < row; ++k) keys += " Down";
      Key(keys + " Return");
      Sleep(300);
      p = Ask();
      t = p.WindowTitled(title);
      list = t ? TypeList(p, t->window) : nullptr;
      if (!list || list->text.find(Description(entry)) == std::string::npos) return false;
    }
    const qv::e2e::ProbeItem* name = NameField(p, t->window);
    if (!name) return false;
    Click(*name);
    Key("ctrl+a");
    Type(file.string());
    Key("Return");
    return WaitDialogGone(title);
  }
  // Waits until no window titled `title` is shown but message boxes: the messages of an import
  // are captioned "Import" as its file dialog is.
  bool WaitDialogGone(const std::string& title) {
    for (int i = 0; i < 130; ++i) {
      const qv::e2e::Probe p = Ask();
      bool open = false;
      for (const qv::e2e::ProbeItem& w : p.windows)
        open = open || (w.text.compare(0, title.size(), title) == 0 && w.cls != "QMessageBox");
      if (p.answered && !open) return true;
      Sleep(150);
    }
    return false;
  }
  // Waits for the import to end: true once the main window is the only one left, the message boxes
  // it showed answered (their text in `message`).
  bool WaitImported() {
    // The import's own windows and messages come and go; what is left when it is done is the main
    // window, or a message.
    for (int i = 0; i < 100; ++i) {
      Sleep(200);
      const qv::e2e::Probe p = Ask();
      if (!p.answered) continue;
      if (p.modal >= 0 && p.Window(p.modal)->cls == "QMessageBox") {
        for (const qv::e2e::ProbeItem& w : p.widgets)
          if (w.window == p.modal && w.cls == "QLabel" && !w.text.empty()) message += w.text;
        if (const qv::e2e::ProbeItem* ok = p.Widget(p.modal, "button", "OK")) Click(*ok);
        Sleep(500);
        continue;
      }
      if (p.windows.size() == 1 && MainWindow(p)) return true;
    }
    return false;
  }

  // File > Save as... `drawing`, then File > Exit; the program's exit status, -1 when a step failed.
  int SaveAsAndQuit(const std::filesystem::path& drawing) {
    if (!MenuCommand({"File", "Save as..."}) || !ChooseFile("Save As", drawing)) return -1;
    for (int i = 0; i < 100 && !std::filesystem::exists(drawing); ++i) Sleep(100);
    Sleep(500);
    if (!MenuCommand({"File", "Exit"})) return -1;
    return WaitForEnd(20000);
  }

  // The drawing the program saved, read back.
  std::unique_ptr<CDraftaDoc> ReadBack(const std::filesystem::path& drawing) {
    auto doc = std::make_unique<CDraftaDoc>();
    if (!doc->OnOpenDocument(drawing.c_str())) return nullptr;
    return doc;
  }
  static std::vector<std::string> LayerNames(CDraftaDoc& doc) {
    std::vector<std::string> names;
    CTravail* work = doc.GetTravail();
    for (int i = 0; i < work->GetChildCount(); ++i)
      if (auto* layer = dynamic_cast<CCalque*>(work->GetChild(i))) names.push_back(layer->GetName()->Utf8());
    return names;
  }

  std::string message;

 private:
  // The dialog's list of file types: its lowest list box.
  static const qv::e2e::ProbeItem* TypeList(const qv::e2e::Probe& p, int window) {
    const qv::e2e::ProbeItem* lowest = nullptr;
    for (const qv::e2e::ProbeItem& w : p.widgets)
      if (w.window == window && w.kind == "combo" && (!lowest || w.y > lowest->y)) lowest = &w;
    return lowest;
  }
  // The dialog's field of the file's name: the line above its list of file types.
  static const qv::e2e::ProbeItem* NameField(const qv::e2e::Probe& p, int window) {
    const qv::e2e::ProbeItem* list = TypeList(p, window);
    for (const qv::e2e::ProbeItem& w : p.widgets)
      if (list && w.window == window && w.cls == "QLineEdit" && w.x == list->x && w.y < list->y) return &w;
    return nullptr;
  }
  // An entry's description without its blanks about it and its patterns.
  static std::string Description(const std::string& entry) {
    std::string d = entry.substr(0, entry.find('('));
    d.erase(0, d.find_first_not_of(' '));
    d.erase(d.find_last_not_of(' ') + 1);
    return d;
  }
};
