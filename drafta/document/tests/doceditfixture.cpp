#include "doceditfixture.h"

#include "curves/courbe.h"
#include "document/dochints.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/undostack.h"

namespace {
// The view that the document's services report as active, and its canvas's current layer.
CView* g_activeView = nullptr;
CCalque* g_currentLayer = nullptr;
CView* ActiveView() { return g_activeView; }
CCalque* CurrentLayer(CView*) { return g_currentLayer; }
void SetLayer(CView*, CCalque* layer) { g_currentLayer = layer; }
bool SimplifiedMode() { return DocEditState().dravenmark != 0; }
}  // namespace

// For x = 2 the points are (2, 0), (3, 1) and (2, 1).
CCourbe* MakeCurve(double x) {
  auto* curve = new CCourbe;
  CourbeMoveTo(curve, x, 0, 0);
  CourbeLineTo(curve, x + 1, 1, 0);
  CourbeLineTo(curve, x, 1, 0);
  curve->RefreshBox();
  return curve;
}

void LoggingView::OnUpdate(CView*, intptr_t hint, CObject* hintObject) {
  auto name = [&](const void* object) {
    if (!object) return std::string("null");
    // With no map the iterator is only a placeholder; the next line tests names before comparing
    // it.
    auto it = names ? names->find(object) : decltype(names->end()){};
    return names && it != names->end() ? it->second : std::string("?");
  };
  std::string line;
  if (hint == kHintSelectionMarks) {
    // Compared by address first, so IsKindOf is not called on kAllMarks.
    if (hintObject == kAllMarks) {
      line = "hint3 all";
    } else if (hintObject && hintObject->IsKindOf(RUNTIME_CLASS(CCharHint))) {
      line = "hint3 char " + std::to_string(static_cast<CCharHint*>(hintObject)->m_nIndex);
    } else {
      line = "hint3 " + name(hintObject);
    }
  } else if (hint == kHintChangeNotice && hintObject && hintObject->IsKindOf(RUNTIME_CLASS(CUndoAction))) {
    auto* notice = static_cast<CUndoAction*>(hintObject);
    // Unless all three pointers are equal, the line gets the suffix, whichever one differs.
    const bool same = notice->m_subject == notice->m_old && notice->m_old == notice->m_new;
    line = std::string(notice->m_kind == CUndoAction::kRemove ? "hint2 remove " : "hint2 replace ") +
           name(notice->m_subject) + (same ? "" : " (fields differ)");
  } else {
    line = "hint" + std::to_string(hint);
  }
  DocEditLog(line);
}

void DocEditTest::SetUp() {
  ResetDocEditStandIns();
  doc = std::make_unique<CDraftaDoc>();
  // The view keeps a pointer to the map, so names added later in a test are found too.
  view.names = &names;
  doc->AddView(&view);
  g_activeView = &view;
  DocServices().activeView = ActiveView;
  DocServices().getCurrentLayer = CurrentLayer;
  DocServices().setCurrentLayer = SetLayer;
  DocServices().isSimplifiedMode = SimplifiedMode;
  layer = new CCalque;
  doc->GetTravail()->AddChild(layer);
  doc->SetCurrentLayer(layer);
  // Drops what the setup logged, so a test starts with an empty log.
  TakeLog();
}

void DocEditTest::TearDown() {
  // The view belongs to the fixture and outlives the document, so it is detached first.
  doc->RemoveView(&view);
  doc.reset();
  DocServices().activeView = nullptr;
  DocServices().getCurrentLayer = nullptr;
  DocServices().setCurrentLayer = nullptr;
  DocServices().isSimplifiedMode = nullptr;
  g_activeView = nullptr;
  g_currentLayer = nullptr;
}

void DocEditTest::SetActiveView(CView* active) { g_activeView = active; }

CZone* DocEditTest::AddGroup(const std::string& name, std::initializer_list<CObDrafta*> children) {
  auto* group = new CZone;
  for (CObDrafta* child : children) group->AddChild(child);
  layer->AddChild(group);
  group->RefreshBox();
  // Named last: a line logged while the group is being added shows it as "?".
  return Named(group, name);
}

std::vector<std::string> DocEditTest::TakeLog() {
  std::vector<std::string> log;
  log.swap(DocEditState().log);
  return log;
}

std::vector<std::string> DocEditTest::SelectionNames() {
  std::vector<std::string> out;
  CSelectionList* selection = doc->GetSelection();
  for (POSITION pos = selection->GetHeadPosition(); pos;) {
    CObject* entry = selection->GetNext(pos);
    auto it = names.find(entry);
    out.push_back(it == names.end() ? "?" : it->second);
  }
  return out;
}

// Lines logged before the call are dropped too; take them first if they matter.
void DocEditTest::EnterMode(int mode) {
  doc->SetMode(DocMode(mode));
  TakeLog();
}
