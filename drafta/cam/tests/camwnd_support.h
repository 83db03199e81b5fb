// Shared by the tests of the CAM module's windows and commands: a private installation root with
// the build's bin/ (the CAM plug-in), the program's strings and profile; a document with one layer
// as the active view's document; the tests' main frame; and the toolpath windows closed at the end.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <memory>
#include <string>

#include "curves/courbe.h"
#include "docedit_standins.h"
#include "layergroups.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/mainframe.h"
#include "types_support.h"
#include "ui/cmdui.h"
#include "ui/stringtable.h"
#include "view/draftaview.h"
#include "win/profile.h"

class CamWindowsTest : public typestest::TypesTest {
 protected:
  void SetUp() override {
    TypesTest::SetUp();
    // The plug-in's strings too, as an installation has them.
    std::filesystem::create_directory_symlink(std::string(QV_TEST_ROOT) + "/LANGUAGE", root_.path() + "/LANGUAGE");
    SetTestFrameExists(true);
    doc = std::make_unique<CDraftaDoc>();
    doc->AddView(&view);
    Current() = this;
    DocServices().activeView = [] { return static_cast<CView*>(&Current()->view); };
    layer = new CCalque;
    doc->GetTravail()->AddChild(layer);
    doc->SetMode(kModeCam);
    qv::ui::SetCurrentModule("DRAFTA");
  }
  void TearDown() override {
    CMainFrame* main = GetMainFrame();
    delete main->m_pToolpathTypeWnd;
    main->m_pToolpathTypeWnd = nullptr;
    delete main->m_pToolpathListWnd;
    main->m_pToolpathListWnd = nullptr;
    delete main->m_pCamColorWnd;
    main->m_pCamColorWnd = nullptr;
    QCoreApplication::sendPostedEvents();
    doc->RemoveView(&view);
    doc.reset();
    DocServices().activeView = nullptr;
    Current() = nullptr;
  }
  static CamWindowsTest*& Current() {
    static CamWindowsTest* current = nullptr;
    return current;
  }

  // A group on the layer with a closed square (or an open polyline).
  CZone* AddSquare(double x0, double y0, double x1, double y1) {
    return testdrawing::AppendSquareGroup(layer, x0, y0, x1, y1);
  }

  // The program's profile, read from its file (the program's profile calls belong to its library).
  std::string Ini() const { return root_.file("CONFIG/DRAFTA.INI"); }
  int ProfileInt(const char* section, const char* key, int fallback) const {
    return qv::ProfileGetInt(Ini().c_str(), section, key, fallback);
  }
  std::string ProfileString(const char* section, const char* key) const {
    return qv::ProfileGetString(Ini().c_str(), section, key, "");
  }
  void WriteProfile(const char* section, const char* key, const char* value) const {
    qv::ProfileWriteString(Ini().c_str(), section, key, value);
  }

  void Command(UINT id) { doc->OnCmdMsg(id, nullptr); }
  CCmdUI Update(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    doc->OnCmdMsg(id, &ui);
    return ui;
  }

  std::unique_ptr<CDraftaDoc> doc;
  CDraftaView view;
  CCalque* layer = nullptr;
};
