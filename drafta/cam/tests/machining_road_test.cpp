// The main road from the drawing to a machine file, in one process: a text in a shipped
// engraving font and a rectangle, selected, go through "Machining..." (33016); the real CAM
// plug-in computes their plotting toolpath, the real machining framework shows its dialog, which
// is answered as a user would (the parameters confirmed, "Run", then the window closed), and the
// ISO G-code driver writes a numbered file. The program is read back with the mesh library's
// G-code reader: its cutting moves lie on the text's strokes and on the rectangle.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "alg/mxiso.h"
#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "kxvfile.h"
#include "machining_testsupport.h"
#include "mxpstmesh.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/childframe.h"
#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "shell/tests/frametestsupport.h"
#include "shell/tests/shelltestroot.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "toolra.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "view/draftaview.h"
#include "win/tempfile.h"

namespace {

namespace fs = std::filesystem;

// A straight piece of the drawing in millimetres.
struct Piece {
  double ax, ay, bx, by;
};

double Distance(const std::vector<Piece>& pieces, double x, double y) {
  double best = 1e30;
  for (const Piece& s : pieces) {
    const double dx = s.bx - s.ax, dy = s.by - s.ay;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - s.ax) * dx + (y - s.ay) * dy) / len2 : 0;
    t = std::fmax(0, std::fmin(1, t));
    best = std::fmin(best, std::hypot(x - (s.ax + t * dx), y - (s.ay + t * dy)));
  }
  return best;
}

// Names of the "Theo" files in the temporary folder.
std::set<std::string> TheoFiles() {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(qv::TempFolder(), ec))
    if (e.path().filename().string().rfind("Theo", 0) == 0) names.insert(e.path().filename().string());
  return names;
}

class MachiningRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<ShellTestRoot>();
    for (const char* folder : {"bin", "LANGUAGE", "SOUNDS"})
      fs::create_directory_symlink(std::string(QV_TEST_ROOT) + "/" + folder, root_->file(folder));
    savedServices_ = DocServices();
    app_ = std::make_unique<CDraftaApp>();
    app_->InstallDocumentServices();
    frame_ = NewTestMainFrame(*root_);
    ASSERT_NE(frame_, nullptr);
    doc_ = new CDraftaDoc;
    child_ = new CChildFrame;
    child_->m_bAutoDelete = FALSE;
    CCreateContext context;
    context.m_pCurrentDoc = doc_;
    context.m_pNewViewClass = RUNTIME_CLASS(CDraftaView);
    ASSERT_TRUE(child_->LoadFrame(129, WS_OVERLAPPEDWINDOW, frame_, &context));
    child_->InitialUpdateFrame(doc_, TRUE);
    frame_->MDIActivate(child_);
    ASSERT_EQ(frame_->GetActiveDocument(), doc_);
    FontsExit();
    ASSERT_GT(FontsInitKxf(QV_TEST_ROOT "/FONTS/KXF"), 0);
  }
  void TearDown() override {
    if (child_) {
      child_->DestroyWindow();
      delete child_;
    }
    delete doc_;
    SetMainFrame(nullptr);
    delete frame_;
    QApplication::processEvents();
    DocServices() = savedServices_;
    app_.reset();
    FontsExit();
    BdOSetListOfUsedTool(0, nullptr, 0);
    root_.reset();
  }

  // The plotting tool in the tool database, the CAM plug-in's plotting parameters naming it,
  // and one ISO G-code machine writing numbered files.
  void InstallTools(bool respectGroups = false, const char* driver = "drv_isocode.dll") {
    TOutil data{};
    BdOInitToolDefault(&data);
    data.Type = 1;  // cylindrical
    data.Diametre = 0.0005;
    BdOTool tool(CString("Pen"), &data);
    ASSERT_EQ(BdOAddTool("Plotting", &tool), 1);
    root_->write("CONFIG/PATHRA98.INI", "[KXREC]\r\nToolName=" + tool.GetToolName().Utf8() +
                                            "\r\nRespectGroupe=" + (respectGroups ? "1" : "0") + "\r\n");
    root_->write("CONFIG/MAC#0.MAH",
                 "[Principal]\r\nNomMachine=Iso\r\nDLL=" + std::string(driver) + "\r\nDIMMACHINE=0,0,-0.1,0.6,0.4,0.1\r\n"
                 "SENDTO=2\r\nNUMSTART=1\r\nTyUs=2\r\nVTA=1\r\n");
    root_->write("CONFIG/CUTRA.INI",
                 "[ListMachine]\r\nNbMachine=1\r\nFicMachine#0=MAC#0.MAH\r\n[MACHINING]\r\nDEFMACHINE=0\r\n");
  }

  // "QV" 10 mm tall at (20, 12) mm and a rectangle (5, 5)-(85, 35) mm on the layer, selected.
  void Draw() {
    CTravail* plate = doc_->GetTravail();
    plate->GetSupport()->SetDimensions(0, 0, 0, 0.1, 0.05, 0.005);
    layer_ = new CCalque;
    plate->AddChild(layer_);
    doc_->SetCurrentLayer(layer_);
    int missing = 1;
    const int font = FontFindByName("Hershey Simplex", &missing);
    ASSERT_EQ(missing, 0);
    auto* text = new CParagraphe;
    text->SetLayoutMode(2);
    text->SetPoint(CVect3D(0.020, 0.012, 0));
    CTxtAttrStyle style;
    style.chr.font = font;
    style.chr.height = 0.010;
    int index = text->GetLength() - 1;
    text->InsertText(u"QV", index, style);
    text->Recompute();
    text->RefreshBox();
    auto* rectangle = new CCourbe;
    rectangle->AddRectangle(0.005, 0.005, 0.085, 0.035, 0);
    rectangle->RefreshBox();
    layer_->AddChild(text);
    layer_->AddChild(rectangle);
    CObList both;
    both.AddTail(text);
    both.AddTail(rectangle);
    doc_->SelectList(both);
    // The drawing as straight pieces in millimetres, as the export writer flattens it.
    const std::string flat = root_->file("flat.kxv");
    CExportWriter writer(10);
    writer.SetPrecision(1e-5);
    writer.Open(flat.c_str(), 0, 0, 0, 1, 1, 0);
    text->Export(writer);
    rectangle->Export(writer);
    ASSERT_EQ(writer.Close(), 1);
    T_stKxvFile* f = kxv_open_readonly(flat.c_str());
    ASSERT_NE(f, nullptr);
    T_stKxvRecord r;
    double last[2] = {0, 0};
    while (kxv_read_record(f, &r) == 1) {
      if (r.type == KXV_LINE) pieces_.push_back({last[0], last[1], r.v[0], r.v[1]});
      if (r.type <= KXV_ARC_CCW || r.type == KXV_OPEN_START) last[0] = r.v[0], last[1] = r.v[1];
    }
    kxv_close(f);
    fs::remove(flat);
    ASSERT_GT(pieces_.size(), 20u);
  }

  std::unique_ptr<ShellTestRoot> root_;
  DocumentServices savedServices_;
  std::unique_ptr<CDraftaApp> app_;
  CMainFrame* frame_ = nullptr;
  CChildFrame* child_ = nullptr;
  CDraftaDoc* doc_ = nullptr;
  CCalque* layer_ = nullptr;
  std::vector<Piece> pieces_;
  qv::ui::MessageBoxRecorder boxes_;
};

TEST_F(MachiningRoad, TextAndRectangleBecomeGCodeOnTheirStrokes) {
  InstallTools();
  Draw();
  const std::string job = root_->file("PLATE.KXD");
  doc_->SetPathName(job.c_str());
  doc_->SetMode(1);
  const std::set<std::string> theoBefore = TheoFiles();
  {
    MachiningUser user;
    ASSERT_TRUE(frame_->SendCommand(33016));
    EXPECT_EQ(user.seen.size(), 2u);
    EXPECT_TRUE(user.strays.empty()) << user.strays.front();
  }
  for (const auto& box : boxes_.Calls()) ADD_FAILURE() << box.text;

  // One numbered program beside the drawing; no toolpath file nor geometry file left.
  const std::string program = root_->file("PLATE.U01");
  ASSERT_TRUE(fs::exists(program));
  for (const auto& e : fs::directory_iterator(root_->path())) {
    const std::string ext = e.path().extension().string();
    EXPECT_FALSE(ext.size() == 4 && std::isdigit(static_cast<unsigned char>(ext[1])) &&
                 std::isdigit(static_cast<unsigned char>(ext[3])) && ext[1] == '0')
        << e.path();
  }
  EXPECT_EQ(TheoFiles(), theoBefore);

  MxPstMesh* mesh = MxPstMesh::CreateMesh();
  ASSERT_TRUE(MxReadIso(*mesh, program.c_str()));
  std::vector<std::pair<GxVector3, GxVector3>> moves;
  double lowest = 1e30;
  for (auto it = mesh->GetIterEdge(); !it.End(); ++it) {
    const MxPstMesh::edge* e = *it;
    moves.emplace_back(e->v[0]->coo, e->v[1]->coo);
    lowest = std::fmin(lowest, std::fmin(e->v[0]->coo[2], e->v[1]->coo[2]));
  }
  MxPstMesh::DestroyMesh(mesh);
  // Cutting moves: level moves at the cutting depth.
  int cuts = 0;
  double length = 0;
  for (const auto& [a, b] : moves) {
    if (std::fabs(a[2] - lowest) > 1e-6 || std::fabs(b[2] - lowest) > 1e-6) continue;
    ++cuts;
    length += std::hypot(b[0] - a[0], b[1] - a[1]);
    EXPECT_LT(Distance(pieces_, a[0], a[1]), 0.011) << a[0] << " " << a[1];
    EXPECT_LT(Distance(pieces_, b[0], b[1]), 0.011) << b[0] << " " << b[1];
    EXPECT_LT(Distance(pieces_, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2), 0.011) << a[0] << " " << a[1];
  }
  EXPECT_GT(cuts, 20);
  // The rectangle's perimeter at least, and the strokes of the two letters.
  EXPECT_GT(length, 2 * (80 + 30) + 10);
}

// The command's quiet ends: a selection without a contour (a picture), a drawing never saved whose save is
// cancelled, and the CAM module with no toolpath; none computes or opens the machining dialog.
TEST_F(MachiningRoad, WithoutContourSaveOrToolpathNothingIsMachined) {
  InstallTools();
  layer_ = new CCalque;
  doc_->GetTravail()->AddChild(layer_);
  doc_->SetCurrentLayer(layer_);
  auto* picture = new CImage;
  layer_->AddChild(picture);
  doc_->Select(picture);
  doc_->SetMode(1);
  static int asked = 0;
  asked = 0;
  DocServices().promptSaveName = [](CString&, const char*, const char*, const char*, BOOL) -> BOOL {
    ++asked;
    return FALSE;
  };
  MachiningUser user;
  doc_->OnMachining();
  EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().text;

  auto* rectangle = new CCourbe;
  rectangle->AddRectangle(0.005, 0.005, 0.085, 0.035, 0);
  rectangle->RefreshBox();
  layer_->AddChild(rectangle);
  doc_->Select(rectangle);
  doc_->OnMachining();
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Last().text, "Please save your document before creating toolpathes !!!");
  EXPECT_EQ(asked, 1);

  doc_->SetPathName(root_->file("PLATE.KXD").c_str());
  doc_->SetMode(6);
  doc_->OnMachining();
  ASSERT_EQ(boxes_.Count(), 2u);
  EXPECT_EQ(boxes_.Last().text, "Nothing to send to machining !");
  EXPECT_TRUE(user.seen.empty());
  EXPECT_FALSE(fs::exists(root_->file("PLATE.U01")));
}

// Computed group by group: one geometry file and one generation per selected object, and the
// job holds the three toolpaths, all named after the record.
TEST_F(MachiningRoad, RespectingGroupsMachinesEachObjectOnItsOwn) {
  InstallTools(true, "CutraTestDriver.dll");
  Draw();
  auto* third = new CCourbe;
  third->AddRectangle(0.090, 0.005, 0.095, 0.010, 0);
  third->RefreshBox();
  layer_->AddChild(third);
  CObList all;
  for (int i = 0; i < layer_->GetChildCount(); ++i) all.AddTail(layer_->GetChild(i));
  doc_->SelectList(all);
  doc_->SetPathName(root_->file("PLATE.KXD").c_str());
  doc_->SetMode(1);
  const std::set<std::string> theoBefore = TheoFiles();
  {
    MachiningUser user;
    doc_->OnMachining();
    EXPECT_EQ(user.seen.size(), 2u);
  }
  const std::string job = root_->read("PLATE.U01");
  size_t toolpaths = 0, layers = 0;
  for (size_t at = 0; (at = job.find('\n', at)) != std::string::npos; ++at) {
    if (job.compare(at + 1, 11, "P Plotting ") == 0) ++toolpaths;
    if (job.compare(at + 1, 1, "L") == 0) ++layers;
  }
  EXPECT_EQ(toolpaths, 3u) << job.substr(0, 400);
  EXPECT_EQ(layers, 1u);
  EXPECT_EQ(TheoFiles(), theoBefore);
  EXPECT_FALSE(fs::exists(root_->file("PLATE.000")));
  EXPECT_FALSE(fs::exists(root_->file("PLATE.002")));
  EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().text;
}

}  // namespace
