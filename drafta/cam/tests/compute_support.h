// Shared by the tests of the computed toolpaths: toolpath and group builders and the toolpath list
// as text.
#pragma once

#include <string>

#include "bdotool.h"
#include "objects/toolpath.h"
#include "toolra.h"

namespace computetest {

inline BdOTool Tool(const char* name, int shape, double diameter = 0.001) {
  TOutil data{};
  data.Index = -1;
  data.Type = shape;
  data.Diametre = diameter;
  return BdOTool(CString(name), &data);
}

inline CToolPath* Path(const char* title, const char* file = "PLATE.000", int shape = 0, bool shown = true,
                       CParamPcr* record = nullptr) {
  auto* toolpath = new CToolPath;
  toolpath->SetParams(CString(file), CString(title), Tool(title, shape), shown, record);
  return toolpath;
}

inline CToolPathCtn* Group(const char* name, bool shown = false) {
  auto* group = new CToolPathCtn;
  group->SetParams(CString(name), shown, nullptr);
  return group;
}

// Groups as name[children], toolpaths by title; a ticked object is marked with '+'.
inline std::string Describe(CObDrafta* object, bool ticks = false) {
  if (auto* toolpath = dynamic_cast<CToolPath*>(object))
    return toolpath->GetTitle().Utf8() + (ticks && toolpath->IsComputed() ? "+" : "");
  auto* group = dynamic_cast<CToolPathCtn*>(object);
  if (!group) return "?";
  std::string text = group->GetName().Utf8() + (ticks && group->IsComputed() ? "+" : "") + "[";
  for (int i = 0; i < group->GetChildCount(); ++i) {
    if (i) text += ' ';
    text += Describe(group->GetChild(i), ticks);
  }
  return text + "]";
}

}  // namespace computetest

// ---- a drawing computed by the real CAM plug-in

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "curves/courbe.h"
#include "cam/camwndcreate.h"
#include "document/draftadoc.h"
#include "machining_testsupport.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "parampcr.h"
#include "records/pcrkinds.h"
#include "records/pcrrecord.h"
#include "records/recordfactory.h"
#include "document/docservices.h"
#include "shell/childframe.h"
#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "shell/tests/docwindowtestsupport.h"
#include "shell/tests/shelltestroot.h"
#include "view/draftaview.h"
#include "shell/undostack.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "text/paragraphe.h"
#include "text/tests/paratestsupport.h"
#include "text/txtattrstyle.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "win/tempfile.h"

namespace computetest {

using ::TheoFiles;

struct RecordDeleter {
  void operator()(CParamPcr* record) const { DeleteParamPcr(record); }
};
using RecordPtr = std::unique_ptr<CParamPcr, RecordDeleter>;

// A private installation with the build's plug-ins, the program's strings, an engraving tool
// named in the engraving parameters, the shipped engraving fonts, and a saved drawing with one
// layer "Layer 1" (current).
class ComputeJob : private TestDocumentWindow {
 public:
  ComputeJob() {
    qv::ui::EnsureApplication();
    LinkBuildFolders(root, {"bin", "LANGUAGE"});
    qv::ui::LoadModuleStrings(QV_TEST_ROOT, "DRAFTA", "US");
    qv::ui::SetCurrentModule("DRAFTA");
    TOutil data{};
    BdOInitToolDefault(&data);
    data.Type = 0;  // conical
    data.Diametre = 0.0005;
    BdOTool tool(CString("Engraver"), &data);
    BdOAddTool("Engraving", &tool);
    toolName = tool.GetToolName().Utf8();
    root.write("CONFIG/PATHRA98.INI", "[PATHRA98_ENGRAVING2D]\r\nToolName=" + toolName + "\r\n");
    FontsExit();
    FontsInitKxf(QV_TEST_ROOT "/FONTS/KXF");
    // The drawing in a view of the real main frame: the current layer is the view's.
    OpenDocumentWindow(root);
    doc = doc_;
    doc->GetUndoStack()->SetUndoLevel(20);
    doc->GetTravail()->GetSupport()->SetDimensions(0, 0, 0, 0.1, 0.05, 0.005);
    layer = AddLayer("Layer 1");
    doc->SetCurrentLayer(layer);
    path = root.file("PLATE.KXD");
    doc->SetPathName(path.c_str());
    SetDocumentFolders(path.c_str());
  }
  ~ComputeJob() {
    CloseDocumentWindow();
    FontsExit();
    BdOSetListOfUsedTool(0, nullptr, 0);
  }
  bool Ready() const { return frame_ && doc->GetCurrentLayer() == layer; }

  CCalque* AddLayer(const char* name) {
    auto* added = new CCalque;
    added->SetName(CString(name));
    doc->GetTravail()->AddChild(added);
    return added;
  }
  // "QV" 10 mm tall at (20, 12) mm.
  CObDrafta* AddText(CCalque* to) {
    int missing = 1;
    const int font = FontFindByName("Hershey Simplex", &missing);
    auto* text = new CParagraphe;
    paratest::LayOutText(*text, u"QV", font, 0.020, 0.012, 0.010);
    text->RefreshBox();
    to->AddChild(text);
    return text;
  }
  CObDrafta* AddRectangle(CCalque* to, double x0, double y0, double x1, double y1) {
    auto* rectangle = new CCourbe;
    rectangle->AddRectangle(x0, y0, x1, y1, 0);
    rectangle->RefreshBox();
    to->AddChild(rectangle);
    return rectangle;
  }
  void SelectAll(std::initializer_list<CObDrafta*> objects) {
    CObList list;
    for (CObDrafta* object : objects) list.AddTail(object);
    doc->SelectList(list);
  }
  // The engraving parameters as the plug-in stores them by default (its profile).
  RecordPtr Engraving(const char* name = "Engraving") {
    CString title(name);
    return RecordPtr(PATHRAGetDefaultStruct(kPcrEngraving2D, kPcrEngraving2D, title));
  }
  CToolPathCtn* ToolPaths() { return doc->GetTravail()->GetToolPaths(); }
  std::string UndoText() {
    CString text;
    doc->GetUndoStack()->GetUndoText(text);
    return text.Utf8();
  }

  ShellTestRoot root;
  PrivateTempFolder temp{root.file("TEMP")};  // the geometry files counted are this job's
  CDraftaDoc* doc = nullptr;
  CCalque* layer = nullptr;
  std::string path;
  std::string toolName;  // as the tool database named it
};

// The toolpaths below an object.
inline int ToolPathCount(CObDrafta* object) {
  if (dynamic_cast<CToolPath*>(object)) return 1;
  int n = 0;
  for (int i = 0; i < object->GetChildCount(); ++i) n += ToolPathCount(object->GetChild(i));
  return n;
}

// The type of a kind in the user's branch of the creation window, or null.
inline CPNodeTypePcr* UserType(CWCreateToolPath& window, int kind) {
  CPNodeTypePcr* available = window.Tree().GetAvalaibleRoot();
  for (int i = 0; i < available->GetNbChild(); ++i)
    if (available->GetChild(i)->GetKind() == kind) return available->GetChild(i);
  return nullptr;
}

// "Compute ..." of the creation window on a computable type, its parameter sheet answered with
// the button.
inline void ComputeOnType(CWCreateToolPath& window, CPNodeTypePcr* type, const char* button) {
  ASSERT_NE(type, nullptr);
  window.TreeCtrl().SelectItem(window.TreeCtrl().FindItem(type));
  ASSERT_EQ(CTypeTreeCtrl::ImageOf(window.TreeCtrl().GetSelectedItem()), CTypeTreeCtrl::kImageComputable);
  bool answered = false;
  qv::ui::NextModal sheet([&](QWidget* w) {
    ASSERT_NE(w, nullptr);
    QPushButton* b = qv::ui::FindButton(w, button);
    ASSERT_NE(b, nullptr);
    answered = true;
    b->click();
  });
  window.OnCompute();
  EXPECT_TRUE(answered);
}

}  // namespace computetest
