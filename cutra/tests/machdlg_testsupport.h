// What the machining dialog's tests share: a private installation root with a machine list and
// machine files, a current drawing, toolpath files and a dialog built from a job request.
#pragma once

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/draftadoc.h"
#include "machdlg.h"
#include "machlist_testroot.h"
#include "shell/draftaapi.h"
#include "shell/draftaapicurrent.h"
#include "ui/stringtable.h"

namespace machdlgtest {

// Acts on every showing of a modal window with the given title, while the object lives; the
// action gets the window and the showing's number from 1.
class EachShowing {
 public:
  EachShowing(const char* title, std::function<void(QWidget*, int)> act) : m_title(title), m_act(std::move(act)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (w && w->isVisible() && w->windowTitle() == QString::fromUtf8(m_title)) {
        if (w == m_current) return;
        m_current = w;
        m_act(w, ++m_showings);
        if (w->isVisible()) w->close();
      } else {
        m_current = nullptr;
      }
    });
    m_timer.start(0);
  }
  int Showings() const { return m_showings; }

 private:
  const char* m_title;
  std::function<void(QWidget*, int)> m_act;
  QTimer m_timer;
  QWidget* m_current = nullptr;
  int m_showings = 0;
};


// A toolpath file with the given box (metres) and title, holding one line from the box's minimum
// corner to its maximum corner.
inline void WriteToolpath(const std::string& path, const double box[6], const char* title = "") {
  std::vector<unsigned char> b(324, 0);
  auto put16 = [&](size_t at, uint16_t v) { b[at] = v & 0xFF, b[at + 1] = v >> 8; };
  auto put32 = [&](size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); };
  auto putd = [&](size_t at, double v) { std::memcpy(&b[at], &v, 8); };
  put16(0, 0);
  put32(2, 324);
  std::memcpy(&b[6], "0112", 4);
  std::strncpy(reinterpret_cast<char*>(&b[10]), title, 255);
  putd(266, 1.0);
  // xmin, xmax, ymin, ymax, zmin, zmax in millimetres
  const double mm[6] = {box[0] * 1000, box[3] * 1000, box[1] * 1000, box[4] * 1000, box[2] * 1000, box[5] * 1000};
  for (int i = 0; i < 6; ++i) putd(274 + 8 * i, mm[i]);
  auto record = [&](unsigned char type, std::initializer_list<double> values) {
    b.push_back(type);
    for (double v : values) {
      unsigned char d[8];
      std::memcpy(d, &v, 8);
      b.insert(b.end(), d, d + 8);
    }
  };
  record(0, {mm[0], mm[2], mm[5]});
  record(1, {mm[1], mm[3], mm[4]});
  record(255, {});
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

// A private installation root holding CONFIG/CUTRA.INI and the machine files; also a current
// drawing for the machine information and colour tools the dialog asks the main program for.
class Root : public MachineTestRoot {
 public:
  Root() {
    qv::ui::LoadModuleStrings(QV_TEST_ROOT, "CUTRA", "US");
    doc_ = std::make_unique<CDraftaDoc>();
    SetCurrentDocument(doc_.get());
    MacSetMacName("");  // a drawing never machined
  }
  ~Root() {
    SetCurrentDocument(nullptr);
    doc_.reset();
  }

  // Installs machines in slots 0.. with the given [Principal] bodies (after "NomMachine=<name>").
  void machines(const std::vector<std::pair<std::string, std::string>>& list, int defaultSlot = 0) const {
    std::string ini = "[ListMachine]\r\nNbMachine=" + std::to_string(list.size()) + "\r\n";
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string name = "MAC#" + std::to_string(i) + ".MAH";
      ini += "FicMachine#" + std::to_string(i) + "=" + name + "\r\n";
      write("CONFIG/" + name, "[Principal]\r\nNomMachine=" + list[i].first + "\r\n" + list[i].second);
    }
    ini += "[MACHINING]\r\nDEFMACHINE=" + std::to_string(defaultSlot) + "\r\n";
    write("CONFIG/CUTRA.INI", ini);
  }

 private:
  std::unique_ptr<CDraftaDoc> doc_;
};

// The shipped model of the source tree, as the installation copies it.
inline std::string ShippedModel(const char* name) {
  return MachineTestRoot::ReadFile(std::string(QV_TEST_DATA) + "/../../../data/root/POSTPRO/" + name);
}

// A job request: toolpath files with boxes (metres) and layer numbers.
struct Request {
  std::vector<std::string> files, names;
  std::vector<int> layers;
  double material[6] = {0, 0, 0.005, 0.1, 0.1, 0.005};  // holds the tests' small toolpaths

  void add(const Root& root, const double box[6], int layer, const char* title = "") {
    const std::string f = root.file("job." + std::to_string(files.size()) + "00");
    WriteToolpath(f, box, title);
    files.push_back(f);
    names.push_back("path " + std::to_string(files.size()));
    layers.push_back(layer);
  }
  void give(CMachiningDlg& dlg, const Root& root) {
    std::vector<char*> f, n;
    for (auto& s : files) f.push_back(s.data());
    for (auto& s : names) n.push_back(s.data());
    const std::string job = root.file("PLATE.KXD");
    dlg.SetRequest(job.c_str(), static_cast<int>(files.size()), f.data(), n.data(), layers.data(), material[0],
                   material[1], material[2], material[3], material[4], material[5]);
    dlg.BuildJob();
  }
};

}  // namespace machdlgtest
