// Shared by the colour machining tests: the real main frame with one drawing window in a private
// root that reaches the build's plug-ins, two plotting tools in the tool database, one ISO G-code
// machine writing numbered files, and records of the CAM plug-in given one of those tools.
#pragma once

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include <filesystem>
#include <memory>
#include <string>

#include "bdotool.h"
#include "cam/colorsandparams.h"
#include "curves/courbe.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "records/pcrrecord.h"
#include "records/recordfactory.h"
#include "shell/childframe.h"
#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "shell/tests/frametestsupport.h"
#include "shell/tests/shelltestroot.h"
#include "toolra.h"
#include "ui/msgbox.h"
#include "view/draftaview.h"

namespace colourrun {

constexpr DWORD kRed = 0x0000FF;   // 0x00BBGGRR
constexpr DWORD kBlue = 0xFF0000;

class ColourRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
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
    InstallTools();
    CTravail* plate = doc_->GetTravail();
    plate->GetSupport()->SetDimensions(0, 0, 0, 0.1, 0.05, 0.005);
    layer_ = AddLayer("Layer 1");
    doc_->SetCurrentLayer(layer_);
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
    BdOSetListOfUsedTool(0, nullptr, 0);
    root_.reset();
  }

  // "Pen" (0.5 mm, tool 1) and "Cutter" (2 mm, tool 2), two cylindrical tools; one ISO G-code
  // machine.
  void InstallTools(const char* driver = "drv_isocode.dll") {
    pen_ = MakeTool("Pen", 0.0005, 1);
    cutter_ = MakeTool("Cutter", 0.002, 2);
    root_->write("CONFIG/MAC#0.MAH", "[Principal]\r\nNomMachine=Iso\r\nDLL=" + std::string(driver) +
                                         "\r\nDIMMACHINE=0,0,-0.1,0.6,0.4,0.1\r\nSENDTO=2\r\nNUMSTART=1\r\nTyUs=2\r\nVTA=1\r\n");
    root_->write("CONFIG/CUTRA.INI",
                 "[ListMachine]\r\nNbMachine=1\r\nFicMachine#0=MAC#0.MAH\r\n[MACHINING]\r\nDEFMACHINE=0\r\n");
  }
  // The tool's first turret position holds number `number`.
  static BdOTool MakeTool(const char* name, double diameter, int number) {
    TOutil data{};
    BdOInitToolDefault(&data);
    data.Type = 1;  // cylindrical
    data.Diametre = diameter;
    data.TableNumero[0] = number;
    BdOTool tool{CString(name), &data};
    EXPECT_EQ(BdOAddTool("Plotting", &tool), 1);
    return tool;
  }

  CCalque* AddLayer(const char* name) {
    auto* layer = new CCalque;
    layer->SetName(name);
    doc_->GetTravail()->AddChild(layer);
    return layer;
  }

  // A rectangle of that colour on the layer (metres).
  static CCourbe* AddRectangle(CCalque* layer, double x0, double y0, double x1, double y1, DWORD colour) {
    auto* rectangle = new CCourbe;
    rectangle->AddRectangle(x0, y0, x1, y1, 0);
    rectangle->SetColor(colour);
    rectangle->RefreshBox();
    layer->AddChild(rectangle);
    return rectangle;
  }

  // A plotting record of the CAM plug-in named `name`, machining with the tool.
  static CParamPcr* PlottingWith(const char* name, const BdOTool& tool, int kind = 0) {
    CString text(name);
    CParamPcr* record = PATHRAGetDefaultStruct(283 + kind, kind, text);
    EXPECT_NE(record, nullptr);
    if (record) record->SetTool(0, tool);
    return record;
  }

  CColorsAndParams& Presets() { return *doc_->GetTravail()->GetColorsAndParams(); }

  // A red rectangle machined with the pen and a blue one with the cutter, both selected.
  void TwoColours() {
    red_ = AddRectangle(layer_, 0.005, 0.005, 0.035, 0.025, kRed);
    blue_ = AddRectangle(layer_, 0.050, 0.010, 0.090, 0.040, kBlue);
    CObList both;
    both.AddTail(red_);
    both.AddTail(blue_);
    doc_->SelectList(both);
    Presets().Add(kRed, PlottingWith("Pen plot", pen_));
    Presets().Add(kBlue, PlottingWith("Cutter plot", cutter_));
    Presets().GetEntry(0)->SetName("Red");
    Presets().GetEntry(1)->SetName("Blue");
    doc_->SetPathName(root_->file("PLATE.KXD").c_str());
    SetDocumentFolders(root_->file("PLATE.KXD").c_str());  // as saving the drawing does
  }

  // The "Color Toolpaths" container of the layer's toolpath container, or null.
  CToolPathCtn* ColourToolpaths() {
    CToolPathCtn* root = doc_->GetTravail()->GetToolPaths();
    for (int i = 0; i < root->GetChildCount(); ++i) {
      auto* layer = dynamic_cast<CToolPathCtn*>(root->GetChild(i));
      if (!layer || layer->GetName() != CString("Layer 1")) continue;
      for (int j = 0; j < layer->GetChildCount(); ++j) {
        auto* c = dynamic_cast<CToolPathCtn*>(layer->GetChild(j));
        if (c && c->GetName() == CString("Color Toolpaths")) return c;
      }
    }
    return nullptr;
  }


  std::unique_ptr<ShellTestRoot> root_;
  DocumentServices savedServices_;
  std::unique_ptr<CDraftaApp> app_;
  CMainFrame* frame_ = nullptr;
  CChildFrame* child_ = nullptr;
  CDraftaDoc* doc_ = nullptr;
  CCalque* layer_ = nullptr;
  CCourbe* red_ = nullptr;
  CCourbe* blue_ = nullptr;
  BdOTool pen_, cutter_;
  qv::ui::MessageBoxRecorder boxes_;
};

}  // namespace colourrun
