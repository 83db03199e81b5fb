// Fixture of the general commands' tests: the editing-state fixture with the build's tree as the
// installation root and its texts, the tests' clock, millimetres as the display unit, an editable
// current layer, and helpers that run a command or its update through the document's map.
#pragma once

#include <memory>
#include <string>

#include "doceditfixture.h"
#include "doctestsupport.h"
#include "document/docfile.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/travail.h"
#include "shell/undostack.h"
#include "shell/unitvalues.h"
#include "ui/cmdui.h"
#include "ui/stringtable.h"
#include "win/installroot.h"

class DocGeneralFixture : public DocEditTest {
 protected:
  struct UpdateState {
    bool enabled;
    int check;
  };

  void SetUp() override {
    DocEditTest::SetUp();
    qv::SetInstallRoot(QV_TEST_ROOT);
    qv::ui::EnsureModuleStrings("DRAFTA");
    SetDocumentClock(TestClock);
    SetCurrentUnit(0);  // millimetres
    DocServices().isCurrentLayerEditable = [](CView*) { return 1; };
  }
  void TearDown() override {
    SetDocumentClock(nullptr);
    DocServices().isCurrentLayerEditable = nullptr;
    DocEditTest::TearDown();
    qv::SetInstallRoot("");
  }

  void Run(UINT id) { doc->OnCmdMsg(id, nullptr); }
  UpdateState Ask(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    doc->OnCmdMsg(id, &ui);
    return {ui.m_bEnabled != 0, ui.m_nCheck};
  }
  std::string UndoText() {
    CString text;
    doc->GetUndoStack()->GetUndoText(text);
    return std::string(text);
  }
  // A copy of the whole drawing as it is now (boxes brought up to date, as every step leaves
  // them), for comparing after an undo.
  std::unique_ptr<CObDrafta> Snapshot() {
    doc->GetTravail()->RefreshBox();
    return std::unique_ptr<CObDrafta>(doc->GetTravail()->Clone());
  }
};
