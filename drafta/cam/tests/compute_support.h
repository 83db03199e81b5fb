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
  for (int i = 0; i < group->GetChildCount(); ++i) text += (i ? " " : "") + Describe(group->GetChild(i), ticks);
  return text + "]";
}

}  // namespace computetest

// ---- a drawing computed by the real CAM plug-in

#include <QtWidgets/QApplication>

#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "curves/courbe.h"
#include "document/draftadoc.h"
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
#include "shell/tests/frametestsupport.h"
#include "shell/tests/shelltestroot.h"
#include "view/draftaview.h"
#include "shell/undostack.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "ui/app.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "win/tempfile.h"

namespace computetest {

// Names of the "Theo" geometry files in the temporary folder.
inline std::set<std::string> TheoFiles() {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(qv::TempFolder(), ec))
    if (e.path().filename().string().rfind("Theo", 0) == 0) names.insert(e.path().filename().string());
  return names;
}

struct RecordDeleter {
  void operator()(CParamPcr* record) const { DeleteParamPcr(record); }
};
using RecordPtr = std::unique_ptr<CParamPcr, RecordDeleter>;

// A private installation with the build's plug-ins, the program's strings, an engraving tool
// named in the engraving parameters, the shipped engraving fonts, and a saved drawing with one
// layer "Layer 1" (current).
class ComputeJob {
 public:
  ComputeJob() {
    qv::ui::EnsureApplication();
    for (const char* folder : {"bin", "LANGUAGE"})
      std::filesystem::create_directory_symlink(std::string(QV_TEST_ROOT) + "/" + folder, root.file(folder));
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
    savedServices_ = DocServices();
    app_ = std::make_unique<CDraftaApp>();
    app_->InstallDocumentServices();
    frame_ = NewTestMainFrame(root);
    doc = new CDraftaDoc;
    child_ = new CChildFrame;
    child_->m_bAutoDelete = FALSE;
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = RUNTIME_CLASS(CDraftaView);
    if (frame_ && child_->LoadFrame(129, WS_OVERLAPPEDWINDOW, frame_, &context)) {
      child_->InitialUpdateFrame(doc, TRUE);
      frame_->MDIActivate(child_);
    }
    doc->GetUndoStack()->SetUndoLevel(20);
    doc->GetTravail()->GetSupport()->SetDimensions(0, 0, 0, 0.1, 0.05, 0.005);
    layer = AddLayer("Layer 1");
    doc->SetCurrentLayer(layer);
    path = root.file("PLATE.KXD");
    doc->SetPathName(path.c_str());
    SetDocumentFolders(path.c_str());
  }
  ~ComputeJob() {
    child_->DestroyWindow();
    delete child_;
    delete doc;
    SetMainFrame(nullptr);
    delete frame_;
    QApplication::processEvents();
    DocServices() = savedServices_;
    app_.reset();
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
    text->SetLayoutMode(2);
    text->SetPoint(CVect3D(0.020, 0.012, 0));
    CTxtAttrStyle style;
    style.chr.font = font;
    style.chr.height = 0.010;
    int index = text->GetLength() - 1;
    text->InsertText(u"QV", index, style);
    text->Recompute();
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
  CDraftaDoc* doc = nullptr;
  CCalque* layer = nullptr;
  std::string path;
  std::string toolName;  // as the tool database named it

 private:
  DocumentServices savedServices_;
  std::unique_ptr<CDraftaApp> app_;
  CMainFrame* frame_ = nullptr;
  CChildFrame* child_ = nullptr;
};

}  // namespace computetest
