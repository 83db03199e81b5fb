// Fixture of the text, guide, origin and projection tool tests: the tool fixture with the
// services the program installs for its documents (the current layer is the drawing view's
// canvas's), a pick distance, the undo labels of the build's string table and a longer undo history.
#pragma once

#include <string>

#include "afx/cstring.h"
#include "document/docservices.h"
#include "shell/undostack.h"
#include "toolfixture.h"
#include "view/draftaview.h"
#include "win/installroot.h"

class TextToolsTest : public ToolTest {
 protected:
  void SetUp() override {
    savedRoot_ = qv::InstallRoot();
    qv::SetInstallRoot(QV_TEST_ROOT);
    ToolTest::SetUp();
    DocServices().getCurrentLayer = [](CView* v) -> CCalque* {
      auto* view = dynamic_cast<CDraftaView*>(v);
      return view ? view->GetCurrentLayer() : nullptr;
    };
    DocServices().setCurrentLayer = [](CView* v, CCalque* layer) {
      if (auto* view = dynamic_cast<CDraftaView*>(v)) view->SetCurrentLayer(layer);
    };
    doc->GetUndoStack()->SetUndoLevel(20);
    // The program's default proximity for picking (the test profile has none).
    Context().SetPickTolerance(4);
  }
  void TearDown() override {
    ToolTest::TearDown();
    DocServices().getCurrentLayer = nullptr;
    DocServices().setCurrentLayer = nullptr;
    qv::SetInstallRoot(savedRoot_);
  }
  // The display list made again from the drawing (objects added behind the views' back).
  void Repaint() {
    Canvas().SetDirty();
    Canvas().Invalidate();
    Canvas().OnPaint();
  }
  std::string UndoText() {
    CString t;
    doc->GetUndoStack()->GetUndoText(t);
    return t.Utf8();
  }

 private:
  std::string savedRoot_;
};
