// The wire simulation window on small toolpath files: its sliders and fields, the footprints it
// draws where the path runs (and the drawing's contours in red), the zoom commands, what it keeps
// in the profile, and damaged files read through its entry.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolBar>

#include <QtCore/QTimer>

#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bdotool.h"
#include "cam/toolpathsimulation.h"
#include "dialogdriving.h"
#include "kxvfile.h"
#include "records_support.h"
#include "simulation/wiresimdlg.h"
#include "teststandins.h"
#include "toutil.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "win/profile.h"

namespace {

using WirePoints = std::vector<std::array<double, 3>>;

BdOTool WireFlatTool(double diameterMm) {
  TOutil data{};
  BdOInitToolDefault(&data);
  data.Type = 1;
  data.Diametre = diameterMm / 1000;
  return BdOTool(CString("F"), &data);
}

bool WireIsBlack(QRgb c) { return (c & 0xFFFFFF) == 0; }
bool WireIsRed(QRgb c) { return qRed(c) == 255 && qGreen(c) == 0 && qBlue(c) == 0; }

}  // namespace

// Outside the anonymous namespace: the tests derive from it and the file may be compiled inside a
// batch of several.
class WireSimWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    qv::SetProfileFile("CONFIG\\PATHRA98.INI");
    qv::WriteProfileString("SIMUVOLUMIQUEPOS", "WindowPos", "");
    qv::WriteProfileString("SIMUVOLUMIQUEPOS", "Precision", "0.001");
  }
  std::string Write(const std::string& name, const WirePoints& points) const {
    KxvFileDesc file;
    for (size_t i = 0; i < points.size(); ++i)
      file.records.push_back(::Rec(i ? KXV_LINE : KXV_START, {points[i][0], points[i][1], points[i][2]}));
    const std::string path = root_.path() + "/" + name;
    EXPECT_TRUE(WriteToolpathFile(path, file));
    return path;
  }
  // A window on the files (one 4 mm flat tool each); `drive` runs once it is shown.
  void Open(CWireSimulationDlg& w, const std::vector<std::string>& files, const std::string& theoretical,
            std::function<void(CWireSimulationDlg&)> drive) {
    for (const std::string& f : files) {
      w.m_files.Add(CString(f.c_str()));
      w.m_tools.Add(WireFlatTool(4));
    }
    w.m_theoretical = CString(theoretical.c_str());
    qv::ui::NextModal answer([&](QWidget*) {
      drive(w);
      if (w.GetDialog() && w.GetDialog()->isVisible()) dialogdriving::Click(w.GetDialog(), CWireSimulationDlg::IDC_EXIT);
    });
    w.DoModal();
  }
  // A file of records as they are (lines, arcs).
  std::string WriteRecords(const std::string& name, const std::vector<KxvRecordDesc>& records) const {
    KxvFileDesc file;
    file.records = records;
    const std::string path = root_.path() + "/" + name;
    EXPECT_TRUE(WriteToolpathFile(path, file));
    return path;
  }
  // The drawing asked for by the area's paint, as the event loop runs it (a bounded number of
  // turns: each runs a whole drawing unless it is stopped).
  static void DrawFromTheEventLoop(CWireSimulationDlg& w) {
    w.Area().GetWidget()->update();
    for (int turn = 0; turn < 200 && (turn == 0 || w.Area().IsInvalid()); ++turn) QCoreApplication::processEvents();
    EXPECT_FALSE(w.Area().IsInvalid());
  }
  // The picture after a full drawing, and the pixel of a point (millimetres) in it.
  static const QImage& Draw(CWireSimulationDlg& w) {
    w.Area().Invalidate();
    w.Area().PaintNow();
    return *w.Area().Picture();
  }
  static QRgb At(CWireSimulationDlg& w, const QImage& picture, double x, double y, double z) {
    double px, py;
    w.Area().WorldToDevice(CVect3D(x, y, z), px, py);
    const QPoint at(static_cast<int>(px), static_cast<int>(py));
    EXPECT_TRUE(picture.rect().contains(at)) << x << ", " << y;
    return picture.rect().contains(at) ? picture.pixel(at) : 0u;
  }

  PathraRoot root_;
};

// Opening: the box of the files and the zoom box a twentieth wider on each side, the depth at the
// top with its slider at 0, the kept step on its slider, "Theoretical" off without a drawing file;
// then the sliders and the fields answer each other.
TEST_F(WireSimWindowTest, SlidersAndFieldsFollowEachOther) {
  const std::string pass = Write("pass.000", {{10, 20, 0}, {10, 20, -2}, {50, 40, -2}});
  CWireSimulationDlg w;
  Open(w, {pass}, "", [&](CWireSimulationDlg& d) {
    EXPECT_DOUBLE_EQ(d.BoxMin().x, 10);
    EXPECT_DOUBLE_EQ(d.BoxMax().y, 40);
    EXPECT_DOUBLE_EQ(d.ZoomMin().x, 8);
    EXPECT_DOUBLE_EQ(d.ZoomMax().x, 52);
    EXPECT_DOUBLE_EQ(d.ZoomMin().z, -2.1);
    EXPECT_DOUBLE_EQ(d.Depth(), 0);
    EXPECT_EQ(d.DepthPosition(), 0);
    EXPECT_DOUBLE_EQ(d.Step(), 0.001);
    EXPECT_EQ(d.AccuracyPosition(), 2);
    QWidget* window = d.GetDialog();
    EXPECT_FALSE(dialogdriving::Enabled(window, CWireSimulationDlg::IDC_THEO));
    EXPECT_NEAR(dialogdriving::Length(window, CWireSimulationDlg::IDC_DEPTH), 0, 1e-12);

    // Depth slider at 50: halfway; typing that depth puts the slider back at 50.
    d.OnDepthSlider(50);
    EXPECT_DOUBLE_EQ(d.Depth(), -1);
    EXPECT_NEAR(dialogdriving::Length(window, CWireSimulationDlg::IDC_DEPTH), -0.001, 1e-12);
    struct DepthCase {
      double typedMm;
      int position;
    } const depths[] = {{-1, 50}, {-2, 100}, {0, 0}, {-0.5, 25}, {5, 0}, {-9, 100}};
    for (const DepthCase& c : depths) {
      SCOPED_TRACE(c.typedMm);
      ASSERT_TRUE(dialogdriving::TypeMetres(window, CWireSimulationDlg::IDC_DEPTH, c.typedMm / 1000));
      d.OnDepthLeft();
      EXPECT_EQ(d.DepthPosition(), c.position);
      EXPECT_NEAR(d.Depth(), c.typedMm, 1e-9);  // kept as typed
    }
    // Typed steps are brought within 0.00001..0.1 mm; the slider shows the decade.
    struct StepCase {
      double typedMm, stepMm;
      int position;
    } const steps[] = {{0.005, 0.005, 1}, {1, 0.1, 0}, {0.0001, 0.0001, 3}, {1e-7, 0.00001, 4}, {0.01, 0.01, 1}};
    for (const StepCase& c : steps) {
      SCOPED_TRACE(c.typedMm);
      ASSERT_TRUE(dialogdriving::TypeMetres(window, CWireSimulationDlg::IDC_ACCURACY, c.typedMm / 1000));
      d.OnAccuracyLeft();
      EXPECT_NEAR(d.Step(), c.stepMm, 1e-12);
      EXPECT_EQ(d.AccuracyPosition(), c.position);
    }
    d.OnAccuracySlider(3);
    EXPECT_DOUBLE_EQ(d.Step(), 0.0001);
    EXPECT_NEAR(dialogdriving::Length(window, CWireSimulationDlg::IDC_ACCURACY), 1e-7, 1e-15);
  });
  // "Exit" keeps the step and the placement; "Theoretical" without a drawing file is 0.
  EXPECT_EQ(qv::GetProfileString("SIMUVOLUMIQUEPOS", "Precision", ""), "0.0001");
  EXPECT_FALSE(qv::GetProfileString("SIMUVOLUMIQUEPOS", "WindowPos", "").empty());
}

// The footprints lie along the path (a 4 mm flat tool: 2 mm either side) and nowhere else; a
// surface below the path leaves nothing of it; the drawing file comes in red when "Theoretical" is
// on. Two rapid starts widen the box so that every probe lies in the picture.
TEST_F(WireSimWindowTest, DrawingFollowsThePath) {
  const std::string pass = Write("pass.000", {{0, 0, 5}, {10, 20, 0}, {10, 20, -1}, {50, 20, -1}});
  const std::string corner = Write("corner.000", {{60, 40, 5}});
  const std::string drawing = Write("theo.000", {{10, 30, 0}, {50, 30, 0}});
  qv::WriteProfileString("SIMUVOLUMIQUEPOS", "Precision", "0.01");
  CWireSimulationDlg w;
  w.m_theo = 1;
  Open(w, {pass, corner}, drawing, [&](CWireSimulationDlg& d) {
    EXPECT_TRUE(dialogdriving::Enabled(d.GetDialog(), CWireSimulationDlg::IDC_THEO));
    EXPECT_DOUBLE_EQ(d.Depth(), 5);
    const QImage& picture = Draw(d);
    EXPECT_EQ(d.RecordsDrawn(), 7);
    struct Probe {
      const char* what;
      double x, y;
      bool cut;
    } const probes[] = {{"on the pass", 30, 20, true},     {"within the tool's radius", 30, 21.5, true},
                        {"at its end", 50, 20, true},       {"beyond the radius", 30, 23, false},
                        {"before the start", 6, 20, false}, {"far off", 30, 5, false}};
    for (const Probe& p : probes) {
      SCOPED_TRACE(p.what);
      const QRgb c = At(d, picture, p.x, p.y, 0);
      EXPECT_EQ(!WireIsBlack(c), p.cut) << std::hex << c;
      EXPECT_FALSE(WireIsRed(c));
    }
    EXPECT_TRUE(WireIsRed(At(d, picture, 30, 30, 0)));
    // Off: no red left.
    d.m_theo = 0;
    const QImage& plain = Draw(d);
    EXPECT_TRUE(WireIsBlack(At(d, plain, 30, 30, 0)));
    // The material's surface below the pass: the tool cuts nothing there.
    ASSERT_TRUE(dialogdriving::TypeMetres(d.GetDialog(), CWireSimulationDlg::IDC_DEPTH, -0.005));
    d.OnDepthLeft();
    const QImage& below = Draw(d);
    EXPECT_TRUE(WireIsBlack(At(d, below, 30, 20, 0)));
  });
}

// Enter is swallowed; Escape closes the window without keeping the step or the placement.
TEST_F(WireSimWindowTest, EscapeClosesWithoutKeeping) {
  const std::string pass = Write("pass.000", {{10, 20, -1}, {50, 40, -1}});
  CWireSimulationDlg w;
  bool openAfterEnter = false, openAfterEscape = true;
  Open(w, {pass}, "", [&](CWireSimulationDlg& d) {
    d.OnAccuracySlider(4);
    QDialog* window = d.GetDialog();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    openAfterEnter = window->isVisible();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window, &escape);
    openAfterEscape = window->isVisible();
  });
  EXPECT_TRUE(openAfterEnter);
  EXPECT_FALSE(openAfterEscape);
  EXPECT_EQ(qv::GetProfileString("SIMUVOLUMIQUEPOS", "Precision", ""), "0.001");
  EXPECT_EQ(qv::GetProfileString("SIMUVOLUMIQUEPOS", "WindowPos", ""), "");
}

// Zoom: a rectangle dragged in zoom mode narrows the window, the previous zoom swaps back,
// "Zoom all" returns to the zoom box; the tool bar offers the four commands with pictures and
// tooltips.
TEST_F(WireSimWindowTest, ZoomCommands) {
  const std::string pass = Write("pass.000", {{0, 0, -1}, {100, 50, -1}});
  CWireSimulationDlg w;
  Open(w, {pass}, "", [&](CWireSimulationDlg& d) {
    auto* bar = d.GetDialog()->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 4);
    for (QAction* a : bar->actions()) {
      EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
      EXPECT_FALSE(a->toolTip().isEmpty());
    }
    for (QAbstractButton* b : d.GetDialog()->findChildren<QAbstractButton*>()) {
      if (b->inherits("QCheckBox") || qobject_cast<QToolBar*>(b->parentWidget())) continue;
      EXPECT_FALSE(b->icon().isNull()) << b->text().toStdString();
      EXPECT_FALSE(b->toolTip().isEmpty()) << b->text().toStdString();
    }
    Draw(d);
    double a[4], b[4];
    d.Area().GetWindow(a[0], a[1], a[2], a[3]);
    d.OnCommand(CWireSimulationDlg::ID_ZOOM_PART, BN_CLICKED);
    EXPECT_TRUE(d.InZoomMode());
    d.OnAreaPress(Qt::LeftButton, QPoint(40, 30), false);
    d.OnAreaMove(QPoint(90, 70));
    d.OnAreaRelease(Qt::LeftButton, QPoint(120, 90));
    EXPECT_FALSE(d.InZoomMode());
    d.Area().GetWindow(b[0], b[1], b[2], b[3]);
    EXPECT_LT(b[2] - b[0], (a[2] - a[0]) / 2);
    d.OnCommand(CWireSimulationDlg::ID_ZOOM_PREVIOUS, BN_CLICKED);
    double c[4];
    d.Area().GetWindow(c[0], c[1], c[2], c[3]);
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(c[k], a[k]);
    d.OnAreaPress(Qt::RightButton, QPoint(50, 50), false);
    d.Area().GetWindow(b[0], b[1], b[2], b[3]);
    EXPECT_NEAR(b[2] - b[0], (a[2] - a[0]) / 2, 1e-9);
    d.OnCommand(CWireSimulationDlg::ID_ZOOM_ALL, BN_CLICKED);
    Draw(d);
    d.Area().GetWindow(c[0], c[1], c[2], c[3]);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(c[k], a[k], 1e-9);
  });
}

// The entry: "Theoretical" read from the profile, offered only with a drawing file, written back;
// the toolpath files are outside input: every truncation and random byte flips of a file are
// drawn (what can be read of them) without harm and are left as they were.
TEST_F(WireSimWindowTest, EntryOnDamagedFiles) {
  const std::string good = Write("good.000", {{10, 10, -1}, {40, 10, -1}, {40, 30, -2}, {10, 30, -1}});
  const std::string bytes = root_.read("good.000");
  CStringArray files, names;
  CPcrToolArray tools;
  std::vector<std::string> written;
  for (size_t n = 0; n < bytes.size(); ++n) {
    const std::string name = "cut" + std::to_string(n) + ".000";
    root_.write(name, bytes.substr(0, n));
    written.push_back(name);
  }
  std::mt19937 random(211);
  for (int round = 0; round < 80; ++round) {
    std::string damaged = bytes;
    for (int k = 0; k < 3; ++k) damaged[random() % damaged.size()] = static_cast<char>(random() % 256);
    const std::string name = "flip" + std::to_string(round) + ".000";
    root_.write(name, damaged);
    written.push_back(name);
  }
  std::vector<std::string> before;
  for (const std::string& name : written) {
    before.push_back(root_.read(name));
    files.Add(CString((root_.path() + "/" + name).c_str()));
    names.Add(CString(name.c_str()));
    tools.Add(WireFlatTool(2));
  }
  qv::WriteProfileInt("PARAM_SIMU_FIL", "Theo", 1);
  qv::WriteProfileString("SIMUVOLUMIQUEPOS", "Precision", "0.1");  // coarse: hundreds of files
  int opened = 0;
  bool theoOffered = true;
  dialogdriving::AnswerEveryModal answer([&](QWidget* window) {
    ++opened;
    theoOffered = dialogdriving::Enabled(window, CWireSimulationDlg::IDC_THEO);
    window->grab();                   // asks for the drawing
    QCoreApplication::processEvents();  // which draws every file
    dialogdriving::Click(window, CWireSimulationDlg::IDC_EXIT);
  }, "Simulation");
  CString noDrawing;
  EXPECT_TRUE(PathraSimule(files, names, noDrawing, tools, nullptr));
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(theoOffered);
  EXPECT_EQ(qv::GetProfileInt("PARAM_SIMU_FIL", "Theo", 7), 0u);
  for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(root_.read(written[i]), before[i]) << written[i];
  // With a drawing file the kept state holds.
  qv::WriteProfileInt("PARAM_SIMU_FIL", "Theo", 1);
  CString drawing(good.c_str());
  EXPECT_TRUE(PathraSimule(files, names, drawing, tools, nullptr));
  EXPECT_TRUE(theoOffered);
  EXPECT_EQ(qv::GetProfileInt("PARAM_SIMU_FIL", "Theo", 7), 1u);
}

namespace {

// Long lines and arcs whose footprints at a step of 0.005 mm make pieces of their own, then
// short moves whose records do.
std::vector<KxvRecordDesc> WirePiecesPath() {
  std::vector<KxvRecordDesc> records{::Rec(KXV_START, {0, 0, -1})};
  for (int k = 0; k < 4; ++k) {
    const double y = 2.0 * k, x = k % 2 ? 0.0 : 30.0;
    records.push_back(::Rec(KXV_LINE, {x, y, -1}));
    records.push_back(::Rec(k % 2 ? KXV_ARC_CW : KXV_ARC_CCW, {x, y + 2, -1, x, y + 1}));
  }
  records.push_back(::Rec(KXV_START, {0, 10, -1}));
  for (int j = 1; j <= 100; ++j) records.push_back(::Rec(KXV_LINE, {0.3 * j, 10, -1}));
  return records;
}

// The same records through the control on a plain picture of the same size, in one go: the
// drawing as the window made it before it went in pieces.
QImage WireDrawnInOneGo(CWireSimulationDlg& w, const std::vector<KxvRecordDesc>& records, const TOutil* tool) {
  CPcrViewButton& area = w.Area();
  const QImage* shown = area.Picture();
  QImage picture(shown->size(), shown->format());
  CDC dc(&picture);
  EXPECT_TRUE(area.DrawItem(RECT{0, 0, picture.width(), picture.height()}, &dc));
  dc.FillSolidRect(0, 0, picture.width(), picture.height(), RGB(0, 0, 0));
  area.SetTool(tool);
  area.SetColourIndex(0);
  for (const KxvRecordDesc& r : records) {
    const double* v = r.v;
    if (r.type == KXV_START) area.MarkMoveTo(&dc, v[0], v[1], v[2]);
    if (r.type == KXV_LINE) area.MarkLineTo(&dc, v[0], v[1], v[2]);
    if (r.type == KXV_ARC_CW || r.type == KXV_ARC_CCW)
      area.MarkArcTo(&dc, v[0], v[1], v[2], v[3], v[4], r.type == KXV_ARC_CW ? -1 : 0);
  }
  dc.Flush();
  return picture;
}

}  // namespace

// A drawing in pieces, run at once or from the event loop as a paint asks for it, gives the
// pixels of the same drawing made in one go, and the window answers events between the pieces.
TEST_F(WireSimWindowTest, PiecesLeaveThePictureAsDrawnInOneGo) {
  const std::vector<KxvRecordDesc> records = WirePiecesPath();
  const std::string path = WriteRecords("pieces.000", records);
  qv::WriteProfileString("SIMUVOLUMIQUEPOS", "Precision", "0.005");
  CWireSimulationDlg w;
  Open(w, {path}, "", [&](CWireSimulationDlg& d) {
    bool answeredWhileDrawing = false;
    d.SetPieceHook([&](long piece) {
      if (piece == 1) QTimer::singleShot(0, d.GetDialog(), [&] { answeredWhileDrawing = d.IsDrawing(); });
    });
    const QImage now = Draw(d);
    EXPECT_TRUE(answeredWhileDrawing);
    EXPECT_GT(d.PiecesDrawn(), 10);
    EXPECT_EQ(d.RecordsDrawn(), static_cast<long>(records.size()));
    d.Area().Invalidate();
    DrawFromTheEventLoop(d);
    const QImage looped = *d.Area().Picture();
    const QImage reference = WireDrawnInOneGo(d, records, d.m_tools[0].GetToolData());
    EXPECT_TRUE(now == reference);
    EXPECT_TRUE(looped == reference);
    EXPECT_FALSE(WireIsBlack(At(d, reference, 15, 0, 0)));  // the reference does draw the path
  });
}

// What stops a drawing between two pieces: Escape ends the file (the next one is drawn, nothing is
// drawn again); a key, or a new drawing request, ends the drawing, which starts again and draws
// the whole picture. Each event is posted from the drawing's third piece.
TEST_F(WireSimWindowTest, InputStopsADrawingBetweenPieces) {
  const std::vector<KxvRecordDesc> records = WirePiecesPath();
  const std::string path = WriteRecords("pieces.000", records);
  const std::string second = Write("second.000", {{0, 20, -1}, {30, 20, -1}});
  qv::WriteProfileString("SIMUVOLUMIQUEPOS", "Precision", "0.005");
  struct StopCase {
    const char* what;
    std::function<void(CWireSimulationDlg&)> post;
    bool drawnAgain;
  } const cases[] = {
      {"Escape",
       [](CWireSimulationDlg& d) {
         QCoreApplication::postEvent(d.GetDialog(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
       },
       false},
      {"another key",
       [](CWireSimulationDlg& d) {
         QCoreApplication::postEvent(d.GetDialog(), new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
       },
       true},
      {"a new depth", [](CWireSimulationDlg& d) { QTimer::singleShot(0, d.GetDialog(), [&d] { d.OnDepthSlider(50); }); },
       true},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.what);
    CWireSimulationDlg w;
    Open(w, {path, second}, "", [&](CWireSimulationDlg& d) {
      bool posted = false;
      long stoppedAt = 0;
      d.SetPieceHook([&](long piece) {
        if (piece != 3 || posted) return;
        posted = true;
        c.post(d);
      });
      const QImage first = Draw(d);
      stoppedAt = d.PiecesDrawn();
      EXPECT_TRUE(posted);
      // Escape ends the first file only: the second file's 6000 footprints make two more pieces.
      EXPECT_EQ(stoppedAt, c.drawnAgain ? 3 : 5);
      EXPECT_EQ(d.Area().IsInvalid(), c.drawnAgain);
      if (!c.drawnAgain) {
        // The first file ended in its first moves; the second was drawn whole.
        EXPECT_LT(d.RecordsDrawn(), 10);
        EXPECT_FALSE(WireIsBlack(At(d, first, 15, 20, 0)));
        EXPECT_TRUE(WireIsBlack(At(d, first, 15, 6, 0)));
        EXPECT_TRUE(d.GetDialog()->isVisible());
        return;
      }
      DrawFromTheEventLoop(d);
      EXPECT_GT(d.PiecesDrawn(), 10);
      const QImage again = *d.Area().Picture();
      EXPECT_TRUE(again == Draw(d));  // the whole picture, at the depth now set
    });
  }
}

// A damaged file whose huge coordinates make a million footprints in one move: Escape posted
// during it stops the drawing within a piece, and the window then answers its keys (Escape again
// closes it).
TEST_F(WireSimWindowTest, EscapeStopsAMillionFootprints) {
  const std::string huge = Write("huge.000", {{0, 0, -1}, {1e9, 0, -1}, {0, 1e9, -1}});
  qv::WriteProfileString("SIMUVOLUMIQUEPOS", "Precision", "0.001");
  CWireSimulationDlg w;
  bool closed = false;
  Open(w, {huge}, "", [&](CWireSimulationDlg& d) {
    d.SetPieceHook([&](long piece) {
      if (piece == 2)
        QCoreApplication::postEvent(d.GetDialog(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    Draw(d);
    EXPECT_EQ(d.PiecesDrawn(), 2);
    EXPECT_EQ(d.RecordsDrawn(), 2);  // the start, and the move stopped in its footprints
    EXPECT_FALSE(d.IsDrawing());
    EXPECT_FALSE(d.Area().IsInvalid());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(d.GetDialog(), &escape);
    closed = !d.GetDialog()->isVisible();
  });
  EXPECT_TRUE(closed);
}

// Enter in the Depth or the Accuracy field applies what was typed there (the field keeps the
// focus) and closes nothing.
TEST_F(WireSimWindowTest, EnterInAFieldAppliesIt) {
  const std::string pass = Write("pass.000", {{10, 20, 0}, {10, 20, -2}, {50, 40, -2}});
  CWireSimulationDlg w;
  bool open = false;
  Open(w, {pass}, "", [&](CWireSimulationDlg& d) {
    QWidget* window = d.GetDialog();
    ASSERT_TRUE(dialogdriving::TypeMetres(window, CWireSimulationDlg::IDC_DEPTH, -0.001));
    QWidget* depth = d.GetDlgItemWidget(CWireSimulationDlg::IDC_DEPTH);
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
      QKeyEvent enter(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(depth, &enter);
    }
    EXPECT_EQ(d.DepthPosition(), 50);
    EXPECT_NEAR(d.Depth(), -1, 1e-9);
    ASSERT_TRUE(dialogdriving::TypeMetres(window, CWireSimulationDlg::IDC_ACCURACY, 0.0001 / 1000));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(d.GetDlgItemWidget(CWireSimulationDlg::IDC_ACCURACY), &enter);
    EXPECT_NEAR(d.Step(), 0.0001, 1e-12);
    EXPECT_EQ(d.AccuracyPosition(), 3);
    open = window->isVisible();
  });
  EXPECT_TRUE(open);
}
