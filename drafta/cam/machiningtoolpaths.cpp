// The document's edits of its toolpath list, each one undo step, and the list of used tools that
// the document hands to the tool database and takes back after the tools were edited there.
#include <vector>

#include "bdotool.h"
#include "document/draftadoc.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "records/pcrrecord.h"
#include "shell/undostack.h"
#include "toolra.h"
#include "ui/msgbox.h"

namespace {

constexpr UINT kLabelAddItem = 16113;     // ": Add an item in toolpath list"
constexpr UINT kLabelDelItem = 16114;     // ": Del an item in toolpath list"
constexpr UINT kLabelRenameGroup = 16115;  // ": Rename a group "
constexpr UINT kLabelRenamePath = 16116;   // ": Rename a tool path"
constexpr UINT kLabelMoveItem = 16120;     // ": Move an item in toolpath list"
constexpr UINT kLabelToolChange = 630;     // ":Tool modification."
constexpr UINT kNothingToDelete = 653;     // "Nothing to delete !!!"

// Visits every tool of the tree under `object`, children in order, depth first: the tools of a
// group's sequence record by step, then its children; the one tool of a toolpath. `visit` may
// change the tool; it answers whether the tool was changed, and the changed tool is stored back
// (into the sequence record; into the toolpath and its record).
template <class Visit>
bool VisitTools(CObDrafta* object, Visit visit) {
  bool changed = false;
  if (auto* toolpath = dynamic_cast<CToolPath*>(object)) {
    BdOTool tool = toolpath->GetTool();
    if (visit(tool)) {
      changed = true;
      if (CParamPcr* record = toolpath->GetParamPcr()) record->SetTool(0, tool);
      toolpath->SetParams(toolpath->GetFileName(), toolpath->GetTitle(), tool, toolpath->IsComputed(),
                          toolpath->GetParamPcr());
    }
    return changed;
  }
  auto* group = dynamic_cast<CToolPathCtn*>(object);
  if (!group) return false;
  if (CParamPcr* record = group->GetParamPcr(); record && record->IsGamme()) {
    for (int step = 0, n = record->GetNumberOfSubStruct(); step < n; ++step) {
      BdOTool tool;
      record->GetTool(tool, step);
      if (visit(tool)) {
        changed = true;
        record->SetTool(step, tool);
      }
    }
  }
  for (int i = 0, n = group->GetChildCount(); i < n; ++i) changed |= VisitTools(group->GetChild(i), visit);
  return changed;
}

// Deletes a copy that never joined the document: its toolpaths give up their files first, which
// stay with the originals.
void ReleaseFiles(CObDrafta* object) {
  if (auto* toolpath = dynamic_cast<CToolPath*>(object)) toolpath->CheckFile(false);
  for (int i = 0, n = object->GetChildCount(); i < n; ++i) ReleaseFiles(object->GetChild(i));
}
void DiscardCopy(CObDrafta* copy) {
  ReleaseFiles(copy);
  delete copy;
}

}  // namespace

void CDraftaDoc::CheckToolPathFiles(CObDrafta* object) {
  if (auto* toolpath = dynamic_cast<CToolPath*>(object)) {
    toolpath->CheckFile(true);
    return;
  }
  if (dynamic_cast<CToolPathCtn*>(object))
    for (int i = 0, n = object->GetChildCount(); i < n; ++i) CheckToolPathFiles(object->GetChild(i));
}

void CDraftaDoc::InsertToolPathItem(CObDrafta* container, CObDrafta* object, int index, UINT label) {
  BeginToolPathStep(label);
  RecordToolPathInsert(container, object, index);
  EndToolPathStep();
}

void CDraftaDoc::BeginToolPathStep(UINT label) { m_pUndo->BeginStep(label ? label : kLabelAddItem); }

void CDraftaDoc::RecordToolPathInsert(CObDrafta* container, CObDrafta* object, int index) {
  m_pUndo->AddInsert(container, object, index);
}

void CDraftaDoc::RecordToolPathReplace(CObDrafta* container, CObDrafta* oldObject, CObDrafta* newObject) {
  CheckToolPathFiles(oldObject);
  m_pUndo->AddReplace(container, oldObject, newObject);
}

void CDraftaDoc::EndToolPathStep() { m_pUndo->EndStep(0); }

void CDraftaDoc::DeleteToolPathItem(CObDrafta* container, CObDrafta* object) {
  m_pUndo->BeginStep(kLabelDelItem);
  CheckToolPathFiles(object);
  m_pUndo->AddRemove(container, object);
  m_pUndo->EndStep(0);
}

void CDraftaDoc::DeleteAllToolPaths() {
  CToolPathCtn* root = m_pTravail->GetToolPaths();
  const int n = root ? root->GetChildCount() : 0;
  if (n == 0) {
    AfxMessageBox(kNothingToDelete, MB_OK);
    return;
  }
  m_pUndo->BeginStep(kLabelDelItem);
  // From the last child, so that each removal leaves the others' places alone.
  for (int i = n - 1; i >= 0; --i) {
    CObDrafta* child = root->GetChild(i);
    CheckToolPathFiles(child);
    m_pUndo->AddRemove(root, child);
  }
  m_pUndo->EndStep(0);
}

void CDraftaDoc::RenameToolPathGroup(CObDrafta* container, CObDrafta* group, const CString& name) {
  auto* source = dynamic_cast<CToolPathCtn*>(group);
  if (!source) return;
  auto* copy = static_cast<CToolPathCtn*>(source->Clone());
  if (CParamPcr* record = copy->GetParamPcr(); record && record->IsGamme()) record->SetName(name);
  copy->SetParams(name, copy->IsComputed(), copy->GetParamPcr());
  m_pUndo->BeginStep(kLabelRenameGroup);
  RecordToolPathReplace(container, group, copy);
  m_pUndo->EndStep(0);
}

void CDraftaDoc::RenameToolPath(CObDrafta* container, CObDrafta* toolpath, const CString& name) {
  auto* source = dynamic_cast<CToolPath*>(toolpath);
  if (!source) return;
  auto* copy = static_cast<CToolPath*>(source->Clone());
  if (CParamPcr* record = copy->GetParamPcr()) record->SetName(name);
  copy->SetParams(copy->GetFileName(), name, copy->GetTool(), copy->IsComputed(), copy->GetParamPcr());
  m_pUndo->BeginStep(kLabelRenamePath);
  RecordToolPathReplace(container, toolpath, copy);
  m_pUndo->EndStep(0);
}

void CDraftaDoc::MoveToolPathItem(CObDrafta* source, int sourceIndex, CObDrafta* destination, int destinationIndex) {
  if (!source || !destination || sourceIndex < 0 || sourceIndex >= source->GetChildCount()) return;
  CObDrafta* moved = source->GetChild(sourceIndex);
  m_pUndo->BeginStep(kLabelMoveItem);
  CheckToolPathFiles(moved);
  m_pUndo->AddRemoveAt(source, sourceIndex);
  m_pUndo->AddInsert(destination, moved->Clone(), destinationIndex);
  m_pUndo->EndStep(0);
}

void CDraftaDoc::UpdateUsedTools() {
  std::vector<BdOTool> used;
  VisitTools(m_pTravail->GetToolPaths(), [&](BdOTool& tool) {
    size_t i = 0;
    while (i < used.size() && !(used[i] == tool)) ++i;
    tool.SetIndex(static_cast<int>(i));
    if (i == used.size()) used.push_back(tool);
    return true;
  });
  BdOSetListOfUsedTool(static_cast<int32_t>(used.size()), used.empty() ? nullptr : used.data(),
                       static_cast<int32_t>(used.size()));
}

void CDraftaDoc::ApplyModifiedUsedTools() {
  int32_t n = 0;
  const BdOTool* edited = BdOGetListOfUsedToolModified(&n);
  if (!edited || n <= 0) return;
  CToolPathCtn* root = m_pTravail->GetToolPaths();
  bool opened = false;
  for (int c = 0, count = root ? root->GetChildCount() : 0; c < count; ++c) {
    CObDrafta* child = root->GetChild(c);
    CObDrafta* copy = child->Clone();
    bool changed = false;
    VisitTools(copy, [&](BdOTool& tool) {
      const int i = tool.GetIndex();
      if (i < 0 || i >= n) return false;
      if (!(tool == edited[i])) changed = true;
      tool = edited[i];
      return true;
    });
    if (!changed) {
      DiscardCopy(copy);
      continue;
    }
    if (!opened) m_pUndo->BeginStep(kLabelToolChange);
    opened = true;
    m_pUndo->AddReplace(root, child, copy);
  }
  if (opened) m_pUndo->EndStep(0);
}
