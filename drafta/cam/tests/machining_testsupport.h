// Shared by the CAM bridge's tests: the build's installation as the root while a test runs, with
// the program's string table (undo labels and messages), the previous root given back after; a
// user who answers the modal windows of a machining run; and the drawing and a G-code program
// compared: the drawing flattened into straight pieces, the program's cutting moves.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "alg/mxiso.h"
#include "curves/exportwriter.h"
#include "kxvfile.h"
#include "mxpstmesh.h"
#include "objects/obdrafta.h"
#include "shell/tests/docwindowtestsupport.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "text/paragraphe.h"
#include "text/tests/paratestsupport.h"
#include "text/txtattrstyle.h"
#include "toolra.h"
#include "ui/modaltest.h"
#include "ui/stringtable.h"
#include "win/installroot.h"
#include "win/tempfile.h"

class ProgramRootScope {
 public:
  ProgramRootScope() : previous_(qv::InstallRoot()) {
    qv::SetInstallRoot(QV_TEST_ROOT);
    qv::ui::LoadModuleStrings(QV_TEST_ROOT, "DRAFTA", "US");
    qv::ui::SetCurrentModule("DRAFTA");
  }
  ~ProgramRootScope() { qv::SetInstallRoot(previous_); }
  ProgramRootScope(const ProgramRootScope&) = delete;
  ProgramRootScope& operator=(const ProgramRootScope&) = delete;

 private:
  std::string previous_;
};

// The program as installed with its document window and the shipped engraving fonts; after the
// test, the window, the fonts and the tool database's list of used tools are given back.
class MachiningWindowTest : public InstalledWindowTest {
 protected:
  void SetUp() override {
    OpenInstalledWindow();
    if (HasFatalFailure()) return;
    FontsExit();
    ASSERT_GT(FontsInitKxf(QV_TEST_ROOT "/FONTS/KXF"), 0);
  }
  void TearDown() override {
    CloseDocumentWindow();
    FontsExit();
    BdOSetListOfUsedTool(0, nullptr, 0);
    ReleaseRoot();
  }
};

// Acts on every modal window that opens while it lives: the parameter sheet of the CAM plug-in
// is confirmed, the machining dialog runs once and is closed; any other window is noted and
// closed. A window is known by a mark it carries, not by its address, which a later window may
// take again.
class MachiningUser {
 public:
  MachiningUser() {
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
    m_timer.start();
  }
  std::vector<std::string> seen, strays;

 private:
  void Look() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible() || w->property("qvMachiningUserSeen").toBool()) return;
    w->setProperty("qvMachiningUserSeen", true);
    QPointer<QWidget> window = w;
    seen.push_back(w->windowTitle().toStdString());
    if (QPushButton* run = qv::ui::FindButton(w, "Run")) {
      run->click();
    } else if (QPushButton* ok = qv::ui::FindButton(w, "OK"); ok && ok->isEnabled()) {
      ok->click();
      return;
    } else {
      strays.push_back(w->windowTitle().toStdString());
    }
    if (window && window->isVisible()) window->close();
  }
  QTimer m_timer;
};

// Presses Escape on the main window once the computation is reading the user's input: an event that
// posts itself again at each read posts the key from its second delivery on.
class EscapeDuringRun : public QObject {
 public:
  // once: a single press, as a user's; otherwise the key comes again at every read.
  explicit EscapeDuringRun(QWidget* target, bool once = false) : target_(target), once_(once) { Post(); }
  int reads = 0;

 protected:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    // A single press waits for the dialogs before the computation to close.
    if (once_ && QApplication::activeModalWidget()) {
      Post();
      return true;
    }
    if (++reads >= 2 && target_ && !(once_ && pressed_)) {
      QCoreApplication::postEvent(target_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
      pressed_ = true;
    }
    Post();
    return true;
  }

 private:
  void Post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
  QPointer<QWidget> target_;
  bool once_ = false, pressed_ = false;
};


// "QV" in the shipped engraving font "Hershey Simplex", 10 mm tall, laid out from (x, y) metres;
// null when the font is not loaded.
inline CParagraphe* NewEngravedText(double x, double y) {
  int missing = 1;
  const int font = FontFindByName("Hershey Simplex", &missing);
  if (missing != 0) return nullptr;
  auto* text = new CParagraphe;
  paratest::LayOutText(*text, u"QV", font, x, y, 0.010);
  text->RefreshBox();
  return text;
}

// A cylindrical pen of 0.5 mm added to the tool database's group "Plotting"; its name, empty
// when the database refuses it.
inline std::string AddPlottingPen() {
  TOutil data{};
  BdOInitToolDefault(&data);
  data.Type = 1;  // cylindrical
  data.Diametre = 0.0005;
  BdOTool tool(CString("Pen"), &data);
  if (BdOAddTool("Plotting", &tool) != 1) return {};
  return tool.GetToolName().Utf8();
}

// Names of the "Theo" geometry files in the temporary folder.
inline std::set<std::string> TheoFiles() {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(qv::TempFolder(), ec))
    if (e.path().filename().string().rfind("Theo", 0) == 0) names.insert(e.path().filename().string());
  return names;
}

// A straight piece of the drawing in millimetres.
struct DrawnPiece {
  double ax, ay, bx, by;
};

// The distance from (x, y) to the nearest piece.
inline double DistanceToPieces(const std::vector<DrawnPiece>& pieces, double x, double y) {
  double best = 1e30;
  for (const DrawnPiece& s : pieces) {
    const double dx = s.bx - s.ax, dy = s.by - s.ay;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - s.ax) * dx + (y - s.ay) * dy) / len2 : 0;
    t = std::fmax(0, std::fmin(1, t));
    best = std::fmin(best, std::hypot(x - (s.ax + t * dx), y - (s.ay + t * dy)));
  }
  return best;
}

// The objects as straight pieces in millimetres, as the export writer flattens them for the CAM
// plug-in; `scratch` names a file for the flattened drawing, removed afterwards. Empty when the
// writer fails.
inline std::vector<DrawnPiece> FlattenedPieces(const std::vector<CObDrafta*>& objects, const std::string& scratch) {
  std::vector<DrawnPiece> pieces;
  CExportWriter writer(10);
  writer.SetPrecision(1e-5);
  writer.Open(scratch.c_str(), 0, 0, 0, 1, 1, 0);
  for (CObDrafta* object : objects) object->Export(writer);
  if (writer.Close() != 1) return pieces;
  if (T_stKxvFile* f = kxv_open_readonly(scratch.c_str())) {
    T_stKxvRecord r;
    double last[2] = {0, 0};
    while (kxv_read_record(f, &r) == 1) {
      if (r.type == KXV_LINE) pieces.push_back({last[0], last[1], r.v[0], r.v[1]});
      if (r.type <= KXV_ARC_CCW || r.type == KXV_OPEN_START) last[0] = r.v[0], last[1] = r.v[1];
    }
    kxv_close(f);
  }
  std::error_code ec;
  std::filesystem::remove(scratch, ec);
  return pieces;
}

// The moves of an ISO G-code program read back with the mesh library's reader (millimetres), and
// the lowest Z they reach.
struct ProgramMoves {
  bool read = false;
  double lowest = 1e30;
  std::vector<std::pair<GxVector3, GxVector3>> moves;
  // The cutting moves: level moves at the lowest Z.
  std::vector<std::pair<GxVector3, GxVector3>> Cuts() const {
    std::vector<std::pair<GxVector3, GxVector3>> cuts;
    for (const auto& m : moves)
      if (std::fabs(m.first[2] - lowest) <= 1e-6 && std::fabs(m.second[2] - lowest) <= 1e-6) cuts.push_back(m);
    return cuts;
  }
};

inline ProgramMoves ReadProgramMoves(const std::string& program) {
  ProgramMoves result;
  MxPstMesh* mesh = MxPstMesh::CreateMesh();
  result.read = MxReadIso(*mesh, program.c_str());
  for (auto it = mesh->GetIterEdge(); !it.End(); ++it) {
    const MxPstMesh::edge* e = *it;
    result.moves.emplace_back(e->v[0]->coo, e->v[1]->coo);
    result.lowest = std::fmin(result.lowest, std::fmin(e->v[0]->coo[2], e->v[1]->coo[2]));
  }
  MxPstMesh::DestroyMesh(mesh);
  return result;
}

// Every cutting move of the program lies on the pieces: its ends and its middle within
// `tolerance` millimetres (each stray move a failure of the test). The count and total length of
// the cutting moves.
struct CutSummary {
  int count = 0;
  double length = 0;
};

inline CutSummary ExpectCutsOnPieces(const ProgramMoves& program, const std::vector<DrawnPiece>& pieces,
                                     double tolerance) {
  CutSummary summary;
  for (const auto& [a, b] : program.Cuts()) {
    ++summary.count;
    summary.length += std::hypot(b[0] - a[0], b[1] - a[1]);
    EXPECT_LT(DistanceToPieces(pieces, a[0], a[1]), tolerance) << a[0] << " " << a[1];
    EXPECT_LT(DistanceToPieces(pieces, b[0], b[1]), tolerance) << b[0] << " " << b[1];
    EXPECT_LT(DistanceToPieces(pieces, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2), tolerance) << a[0] << " " << a[1];
  }
  return summary;
}
