// The hand-over of toolpath files and their tools to the machining framework.
#include "cam/machininghandover.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "document/draftadoc.h"
#include "kxvfile.h"
#include "objects/pathnames.h"
#include "objects/support.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "records/pcrrecord.h"
#include "shell/draftaapp.h"
#include "toolra.h"
#include "ui/dialog.h"
#include "ui/frame.h"
#include "ui/msgbox.h"
#include "ui/winapp.h"
#include "win/dynlib.h"

namespace {

constexpr UINT kNothingToMachine = 585;  // "Nothing to send to machining !"
constexpr UINT kRootInLastLayer = 634;   // "All toolpaths in the root ... in the last layer !!!"

// The job as it goes to CutraMachining: the strings are kept whole, whatever their length.
struct Job {
  std::vector<std::string> paths, names;
  std::vector<int> layers, selected;

  void Add(const CString& path, const CString& name, int layer, bool chosen = true) {
    paths.emplace_back(path.Utf8());
    names.emplace_back(name.Utf8());
    layers.push_back(layer);
    selected.push_back(chosen ? 1 : 0);
  }
  void Send(CDraftaDoc& doc, CWnd* parent, const CString& jobName) {
    const bool all = std::all_of(selected.begin(), selected.end(), [](int s) { return s != 0; });
    // A choice of toolpaths goes with the others unselected, so that the dialog can take them all.
    CutraMachiningSelectionFn choice = all ? nullptr : BindCutraMachiningSelection();
    CutraMachiningFn machining = all || !choice ? BindCutraMachining() : nullptr;
    if (!machining && !choice) return;
    std::vector<char*> p, n;
    for (std::string& s : paths) p.push_back(s.data());
    for (std::string& s : names) n.push_back(s.data());
    std::string job = jobName.Utf8();
    double x = 0, y = 0, z = 0, width = 0, height = 0, thickness = 0;
    int unit = 0;
    if (CSupport* material = doc.GetTravail()->GetSupport()) {
      material->GetDimensions(&x, &y, &z, &width, &height, &thickness);
      unit = material->GetUnit();
    }
    if (choice)
      choice(parent, job.data(), unit, static_cast<int>(p.size()), p.data(), n.data(), layers.data(), selected.data(),
             x, y, z, width, height, thickness);
    else
      machining(parent, job.data(), unit, static_cast<int>(p.size()), p.data(), n.data(), layers.data(), x, y, z,
                width, height, thickness);
  }
};

// The name a toolpath shows in the machining dialog: its record's, else its full path.
CString DisplayName(CToolPath* toolpath) {
  if (CParamPcr* record = toolpath->GetParamPcr()) return record->GetName();
  return toolpath->GetFilePath();
}

// True when `inner` is `outer` or lies below it.
bool Contains(CObject* outer, CObject* inner) {
  for (auto* o = dynamic_cast<CObDrafta*>(inner); o; o = o->GetParent())
    if (o == outer) return true;
  return false;
}

void Stamp(CToolPath* toolpath) {
  const BdOTool tool = toolpath->GetTool();
  StampToolIntoToolPathFile(toolpath->GetFilePath(), tool, BdOGetIndexOfUsedTool(&tool));
}

// The toolpaths under a container whose tool has one of the shapes 0 to 7, depth first.
void CollectMachinable(CObDrafta* object, std::vector<CToolPath*>& out) {
  if (auto* toolpath = dynamic_cast<CToolPath*>(object)) {
    if ((toolpath->GetTool().GetToolData()->Type & 255) <= 7) out.push_back(toolpath);
    return;
  }
  if (dynamic_cast<CToolPathCtn*>(object))
    for (int i = 0, n = object->GetChildCount(); i < n; ++i) CollectMachinable(object->GetChild(i), out);
}

// The job of the toolpaths under `node`: one layer per sub-container (toolpaths whose tool shape
// is 8 or more are left out), the container's own toolpaths in a last layer (message 634 when
// there are groups too and one of them is chosen); selected are those inside `chosen`. Each
// file's header gets its tool.
Job CollectJob(CObject* node, CObject* chosen) {
  Job job;
  bool rootChosen = false;
  auto add = [&](CToolPath* toolpath, int layer) {
    Stamp(toolpath);
    const bool selected = chosen == node || Contains(chosen, toolpath);
    job.Add(toolpath->GetFilePath(), DisplayName(toolpath), layer, selected);
    return selected;
  };
  if (auto* container = dynamic_cast<CToolPathCtn*>(node)) {
    std::vector<CObDrafta*> layers;
    bool rootToolpaths = false;
    for (int i = 0, n = container->GetChildCount(); i < n; ++i) {
      CObDrafta* child = container->GetChild(i);
      if (dynamic_cast<CToolPathCtn*>(child)) layers.push_back(child);
      if (dynamic_cast<CToolPath*>(child)) rootToolpaths = true;
    }
    for (size_t s = 0; s < layers.size(); ++s) {
      std::vector<CToolPath*> collected;
      CollectMachinable(layers[s], collected);
      for (CToolPath* toolpath : collected) add(toolpath, static_cast<int>(s));
    }
    if (rootToolpaths) {
      for (int i = 0, n = container->GetChildCount(); i < n; ++i)
        if (auto* toolpath = dynamic_cast<CToolPath*>(container->GetChild(i)))
          rootChosen = add(toolpath, static_cast<int>(layers.size())) || rootChosen;
      if (rootChosen && !layers.empty()) AfxMessageBox(kRootInLastLayer, MB_OK);
    }
  } else if (auto* toolpath = dynamic_cast<CToolPath*>(node)) {
    add(toolpath, 0);
  }
  return job;
}

}  // namespace

namespace {
FARPROC BindCutraEntry(const char* name) {
  CDraftaApp* app = GetDraftaApp();
  HMODULE cutra = app ? app->GetModule("Cutra") : LoadLibrary("Cutra");
  return cutra ? GetProcAddress(cutra, name) : nullptr;
}
}  // namespace

CutraMachiningFn BindCutraMachining() {
  auto entry = reinterpret_cast<CutraMachiningFn>(BindCutraEntry("CutraMachining"));
  if (!entry) CDraftaApp::ReportMissingModule("Cutra");
  return entry;
}

CutraMachiningSelectionFn BindCutraMachiningSelection() {
  return reinterpret_cast<CutraMachiningSelectionFn>(BindCutraEntry("CutraMachiningSelection"));
}

int CountToolPaths(CObject* node) {
  if (dynamic_cast<CToolPath*>(node)) return 1;
  auto* container = dynamic_cast<CToolPathCtn*>(node);
  if (!container) return 0;
  int count = 0;
  for (int i = 0, n = container->GetChildCount(); i < n; ++i) count += CountToolPaths(container->GetChild(i));
  return count;
}

bool IsFileUsedByToolPaths(const CString& path, CObject* node) {
  if (auto* toolpath = dynamic_cast<CToolPath*>(node)) return toolpath->GetFilePath() != path;
  if (auto* container = dynamic_cast<CToolPathCtn*>(node))
    for (int i = 0, n = container->GetChildCount(); i < n; ++i)
      if (!IsFileUsedByToolPaths(path, container->GetChild(i))) return false;
  return true;
}

bool StampToolIntoToolPathFile(const CString& path, const BdOTool& tool, int index) {
  // The header is checked before anything is written: a file that is not a sound toolpath file
  // is left as it is. The stamp itself goes through the kernel's file library.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  T_stKxvHeader header;
  std::memset(&header, 0, sizeof header);
  const bool sound = kxv_read_header(fd, &header) == 0 && std::memcmp(header.signature, "0112", 4) == 0 &&
                     header.flags <= 1 && header.dataOffset == (header.flags ? KXV_HEADER_SIZE : KXV_BASE_SIZE);
  ::close(fd);
  if (!sound) return false;
  const TOutil* data = tool.GetToolData();
  return kxv_set_tool_info(path, index, data->Diametre, data->Angle, data->Troncature, data->RayonConge) == 1;
}

void MachineToolPaths(CDraftaDoc& doc, CStringArray& files, CStringArray& names, CMachiningToolArray& tools) {
  const int n = tools.GetSize();
  if (n == 0) return;
  std::vector<BdOTool> used;
  for (int i = 0; i < n; ++i) used.push_back(tools[i]);
  BdOSetListOfUsedTool(n, used.data(), n);
  SendToMachining(doc, files, names, tools);
  BdOSetListOfUsedTool(0, nullptr, 0);
}

void SendToMachining(CDraftaDoc& doc, CStringArray& files, CStringArray& names, CMachiningToolArray& tools) {
  const CString folder = PathFolder(doc.GetPathName());
  Job job;
  // The files come from the CAM plug-in with one tool each: a file it left without a tool is not
  // machined.
  for (int i = 0, n = std::min(files.GetSize(), tools.GetSize()); i < n; ++i) {
    const CString path = folder + files[i];
    const BdOTool& tool = tools[i];
    StampToolIntoToolPathFile(path, tool, BdOGetIndexOfUsedTool(&tool));
    job.Add(path, i < names.GetSize() ? names[i] : CString(), 0);
  }
  job.Send(doc, AfxGetMainWnd(), doc.GetPathName());
}

void MachineDocumentToolPaths(CDraftaDoc& doc, CObject* node, CWnd* parent, const CString& documentPath) {
  if (parent) parent->SetFocus();
  if (CountToolPaths(node) == 0) {
    AfxMessageBox(kNothingToMachine, MB_OK);
    return;
  }
  // The used-tool list is made from the document first, so that the indices stamped below are
  // the ones the machining dialog shows.
  doc.UpdateUsedTools();
  // A part of the document's toolpaths (a group or one toolpath of the list) goes with all the
  // others, unselected: the machining dialog names what it writes and takes all in one step.
  CToolPathCtn* root = doc.GetTravail() ? doc.GetTravail()->GetToolPaths() : nullptr;
  CObject* chosen = node;
  Job job;
  if (root && node != root && Contains(root, node)) job = CollectJob(root, chosen);
  // A choice the list leaves out (a tool no machine takes) goes alone, as chosen.
  if (std::none_of(job.selected.begin(), job.selected.end(), [](int s) { return s != 0; }))
    job = CollectJob(chosen, chosen);
  CCube3D box;
  if (auto* object = dynamic_cast<CObDrafta*>(chosen)) {
    object->RefreshBox();
    object->GetBox(box);
  }
  const CVect3D& lo = box.GetMin();
  const CVect3D& hi = box.GetMax();
  if (std::fabs(hi.x - lo.x) > 1e-10 || std::fabs(hi.y - lo.y) > 1e-10 || hi.z - lo.z != 0.0)
    job.Send(doc, parent, documentPath);
  doc.ApplyModifiedUsedTools();
}
