// Toolpath objects made from the CAM plug-in's computed files, and the collectors of a subtree's
// files, names and tools.
#include "cam/computeobjects.h"

#include "cam/computestrings.h"
#include "cam/computetree.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "parampcr.h"
#include "records/pcrrecord.h"
#include "shell/undostack.h"

namespace {

int ToolShape(const CToolPath* toolpath) { return toolpath->GetTool().GetToolData()->Type; }

bool ShapeInMask(const CToolPath* toolpath, unsigned mask) {
  const int shape = ToolShape(toolpath);
  return shape >= 0 && shape < 32 && (mask & (1u << shape)) != 0;
}

// A new toolpath of the computed file and tool, its colour from the plug-in's cycling counter.
CToolPath* NewToolPath(const CString& name, CParamPcr* record, const CString& file, const BdOTool& tool) {
  auto* toolpath = new CToolPath;
  toolpath->SetColorIndex(PATHRAGetNumColoForToolPath());
  toolpath->SetParams(file, name, tool, true, record);
  return toolpath;
}

// What a computation of the record gives: a group of its steps for a sequence record, else one
// toolpath of the first file; null (the record still the caller's) when no file was produced.
CObDrafta* MakeComputed(const CString& name, CParamPcr* record, CStringArray& files, CPcrToolArray& tools,
                        const int* steps) {
  if (!record || files.GetSize() == 0 || tools.GetSize() == 0) return nullptr;
  if (record->IsGamme()) {
    auto* group = new CToolPathCtn;
    group->SetParams(name, true, record);
    AddSequenceSteps(name, record, files, tools, steps, group);
    group->UpdateBox();
    return group;
  }
  return NewToolPath(name, record, files[0], tools[0]);
}

// Toolpaths of a copy that never joins the document give up their files, which stay with the
// originals, before the copy is deleted.
void ReleaseFiles(CObDrafta* object) {
  if (auto* toolpath = dynamic_cast<CToolPath*>(object)) toolpath->CheckFile(false);
  for (int i = 0, n = object->GetChildCount(); i < n; ++i) ReleaseFiles(object->GetChild(i));
}

CToolPathCtn* FindGroupBelow(const CString& name, CToolPathCtn* container) {
  for (int i = 0, n = container ? container->GetChildCount() : 0; i < n; ++i)
    if (auto* child = dynamic_cast<CToolPathCtn*>(container->GetChild(i)))
      if (CToolPathCtn* found = FindToolPathGroup(name, child)) return found;
  return nullptr;
}

CToolPathCtn* NewLayerGroup(const CString& name) {
  auto* group = new CToolPathCtn;
  group->SetParams(name, true, nullptr);
  return group;
}

}  // namespace

bool AddSequenceSteps(const CString& name, CParamPcr* record, CStringArray& files, CPcrToolArray& tools,
                      const int* steps, CToolPathCtn* container) {
  (void)name;
  if (!record || !container || !steps) return true;
  int k = 0;
  for (int i = 0, n = record->GetNumberOfSubStruct(); i < n && i < kSequenceStepFlags; ++i) {
    if (steps[i] != 1) continue;
    // A plug-in that flags more steps than it lists files gets no toolpath for the extra ones.
    if (k >= files.GetSize() || k >= tools.GetSize()) break;
    CParamPcr* step = record->GetSubStruct(i);
    if (!step) continue;
    step->Precision = record->Precision;
    CToolPath* toolpath = NewToolPath(step->GetName(), CloneParamPcr(step), files[k], tools[k]);
    container->AddChild(toolpath);
    ++k;
  }
  return true;
}

CToolPathCtn* FindToolPathGroup(const CString& name, CToolPathCtn* container) {
  if (!container) return nullptr;
  if (container->GetName() == name) return container;
  for (int i = 0, n = container->GetChildCount(); i < n; ++i)
    if (auto* child = dynamic_cast<CToolPathCtn*>(container->GetChild(i)))
      if (CToolPathCtn* found = FindToolPathGroup(name, child)) return found;
  return nullptr;
}

CToolPathCtn* FindChildGroup(const CString& name, CToolPathCtn* container) {
  for (int i = 0, n = container ? container->GetChildCount() : 0; i < n; ++i)
    if (auto* child = dynamic_cast<CToolPathCtn*>(container->GetChild(i)); child && child->GetName() == name)
      return child;
  return nullptr;
}

bool EnsureLayerGroups(CDraftaDoc& doc, const CString& name) {
  CToolPathCtn* root = doc.GetTravail()->GetToolPaths();
  if (!root) return false;
  if (!name.IsEmpty()) {
    if (FindGroupBelow(name, root)) return false;
    doc.InsertToolPathItem(root, NewLayerGroup(name), root->GetChildCount(), kIdsComputeAddLayerStep);
    return true;
  }
  CTravail* work = doc.GetTravail();
  std::vector<CString> missing;
  for (int i = work->GetChildCount() - 1; i >= 0; --i)
    if (auto* layer = dynamic_cast<CCalque*>(work->GetChild(i)); layer && !FindGroupBelow(*layer->GetName(), root))
      missing.push_back(*layer->GetName());
  if (missing.empty()) return true;
  // Each insertion at the same end place, from the last layer to the first, leaves the groups in
  // layer order once the step is performed.
  const int end = root->GetChildCount();
  doc.BeginToolPathStep(kIdsComputeAddItemStep);
  for (const CString& layerName : missing) doc.RecordToolPathInsert(root, NewLayerGroup(layerName), end);
  doc.EndToolPathStep();
  return false;
}

bool AddComputedToGroup(CDraftaDoc& doc, const CString& name, CParamPcr* record, CStringArray& files,
                        CPcrToolArray& tools, const int* steps, const CString& groupName) {
  // Below the list's root: the root itself (named "Root" by the list window) is no layer's group.
  CToolPathCtn* group = FindGroupBelow(groupName, doc.GetTravail()->GetToolPaths());
  if (!group) return false;
  CObDrafta* made = MakeComputed(name, record, files, tools, steps);
  if (!made) return false;
  doc.GetUndoStack()->AddAppend(group, made);
  return true;
}

bool AddComputedToContainer(const CString& name, CParamPcr* record, CStringArray& files, CPcrToolArray& tools,
                            const int* steps, CToolPathCtn* container) {
  if (!container) return false;
  CObDrafta* made = MakeComputed(name, record, files, tools, steps);
  if (!made) return false;
  container->AddChild(made);
  return true;
}

bool ReplaceItemForNewPcrs(CDraftaDoc& doc, const CString& name, CParamPcr* record, CStringArray& files,
                           CPcrToolArray& tools, const int* steps, CObDrafta* object) {
  int index = 0;
  CToolPathCtn* parent = LPTreeCalcPcr::FindParent(doc.GetTravail()->GetToolPaths(), object, index);
  if (!parent || !record || files.GetSize() == 0 || tools.GetSize() == 0) return false;
  CObDrafta* replacement = nullptr;
  if (auto* toolpath = dynamic_cast<CToolPath*>(object)) {
    // The copy keeps the name and takes the new file, tool, record and a fresh colour.
    auto* copy = new CToolPath(*toolpath);
    copy->SetColorIndex(PATHRAGetNumColoForToolPath());
    copy->SetParams(files[0], copy->GetTitle(), tools[0], copy->IsComputed(), record);
    replacement = copy;
  } else if (auto* group = dynamic_cast<CToolPathCtn*>(object)) {
    auto* copy = static_cast<CToolPathCtn*>(group->Clone());
    copy->SetParams(name, true, record);
    while (copy->GetChildCount() > 0) {
      CObDrafta* child = copy->GetChild(0);
      copy->RemoveChild(0);
      ReleaseFiles(child);
      delete child;
    }
    AddSequenceSteps(name, record, files, tools, steps, copy);
    copy->UpdateBox();
    replacement = copy;
  } else {
    return false;
  }
  doc.RecordToolPathReplace(parent, object, replacement);
  return true;
}

void CollectToolPathFiles(CObDrafta* object, CStringArray& files, CStringArray& names, CPcrToolArray& tools,
                          unsigned mask, bool leaveOutVinyl) {
  if (!object) return;
  if (auto* toolpath = dynamic_cast<CToolPath*>(object)) {
    if (!ShapeInMask(toolpath, mask)) return;
    CParamPcr* record = toolpath->GetParamPcr();
    if (leaveOutVinyl && record && record->GetType() == kVinylKind) return;
    files.Add(toolpath->GetFilePath());
    names.Add(record ? record->GetName() : toolpath->GetFilePath());
    tools.Add(toolpath->GetTool());
    return;
  }
  for (int i = 0, n = object->GetChildCount(); i < n; ++i)
    CollectToolPathFiles(object->GetChild(i), files, names, tools, mask, leaveOutVinyl);
}

namespace {

void SmallestPrecision(CObDrafta* object, unsigned mask, double& smallest) {
  if (auto* toolpath = dynamic_cast<CToolPath*>(object)) {
    if (CParamPcr* record = toolpath->GetParamPcr(); record && ShapeInMask(toolpath, mask))
      smallest = std::min(smallest, record->Precision);
    return;
  }
  for (int i = 0, n = object->GetChildCount(); i < n; ++i) SmallestPrecision(object->GetChild(i), mask, smallest);
}

}  // namespace

double GetSmallestPrecision(CObDrafta* object, unsigned mask) {
  constexpr double kNone = 1e30;
  double smallest = kNone;
  if (object) SmallestPrecision(object, mask, smallest);
  return smallest == kNone ? -1 : smallest;
}
