// Fixture of the editing command tests: a document with one drawing view (its active view) and
// one editable layer, the program's strings, and helpers that run
// the document's commands and their update handlers.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "archivebytes.h"
#include "cam/editing.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "layergroups.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "ui/app.h"
#include "ui/cmdui.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "view/draftaview.h"
#include "win/installroot.h"

class EditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    // The undo labels are read from the installation's string table.
    savedRoot_ = qv::InstallRoot();
    qv::SetInstallRoot(QV_TEST_ROOT);
    qv::ui::LoadModuleStrings(QV_TEST_ROOT, "DRAFTA", "US");
    qv::ui::SetCurrentModule("DRAFTA");
    doc = std::make_unique<CDraftaDoc>();
    doc->AddView(&view);
    Current() = this;
    DocServices().activeView = [] { return static_cast<CView*>(&Current()->view); };
    DocServices().getCurrentLayer = [](CView*) { return Current()->layer; };
    DocServices().isCurrentLayerEditable = [](CView*) { return Current()->layer && Current()->editable ? 1 : 0; };
    layer = new CCalque;
    doc->GetTravail()->AddChild(layer);
    doc->SetMode(kModeObjects);
  }
  void TearDown() override {
    doc->RemoveView(&view);
    doc.reset();
    DocServices().activeView = nullptr;
    DocServices().getCurrentLayer = nullptr;
    DocServices().isCurrentLayerEditable = nullptr;
    Current() = nullptr;
    qv::SetInstallRoot(savedRoot_);
  }
  static EditingTest*& Current() {
    static EditingTest* current = nullptr;
    return current;
  }

  // A text in a group of the layer, edited in text mode.
  CParagraphe* EditText(const char16_t* content) {
    auto* text = new CParagraphe;
    int at = 0;
    text->InsertText(content, at, CTxtAttrStyle());
    auto* group = new CZone;
    group->AddChild(text);
    layer->AddChild(group);
    doc->SetMode(kModeText);
    doc->SetEditedText(text);
    return text;
  }
  // A group of the layer holding an open polyline through the points.
  CZone* AddPolyline(std::initializer_list<CVect3D> points) {
    auto* contour = new CContour;
    for (const CVect3D& p : points) contour->AddPoint(p, 1);
    auto* curve = new CCourbe;
    curve->AddChild(contour);
    return AddCurve(curve);
  }
  // A group of the layer holding a closed square.
  CZone* AddSquare(double x0, double y0, double x1, double y1) {
    return testdrawing::AppendSquareGroup(layer, x0, y0, x1, y1);
  }
  CZone* AddCurve(CCourbe* curve) { return testdrawing::AppendCurveGroup(layer, curve); }

  void Command(UINT id) { doc->OnCmdMsg(id, nullptr); }
  // The update handler's answer for the command.
  CCmdUI Update(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    doc->OnCmdMsg(id, &ui);
    return ui;
  }
  bool Enabled(UINT id) {
    CCmdUI ui = Update(id);
    return ui.m_bEnabled != FALSE;
  }
  int Steps() { return doc->GetUndoStack()->GetStepCount(); }
  // The whole drawing as stored bytes (the same bytes: the same drawing).
  // The boxes are brought up to date first: a step refreshes them, and so would a save.
  testbytes::Bytes Drawing() {
    doc->GetTravail()->RefreshBox();
    return testbytes::StoreObject(doc->GetTravail());
  }
  CObDrafta* LayerChild(int i) { return layer->GetChild(i); }
  int LayerCount() { return layer->GetChildCount(); }

  std::unique_ptr<CDraftaDoc> doc;
  CDraftaView view;
  CCalque* layer = nullptr;
  int editable = 1;

 private:
  std::string savedRoot_;
};
