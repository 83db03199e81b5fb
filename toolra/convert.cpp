// Conversion of the older tool list into the database file, and tools added by the main program.
#include "convert.h"

#include "oldtoollist.h"
#include "toolra.h"
#include "toolramodule.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kOldListFile = "TOOLRA.INI";

// Group of a converted tool, by shape; a shape of no group of its own goes to the special tools.
UINT GroupStringOfShape(int shape) {
  switch (shape) {
    case 0: case 1: case 2: case 3: case 4: case 5:
      return kIdsGroupConical + static_cast<UINT>(shape);
    case 6:
      return kIdsGroupLaser;
    default:
      return kIdsGroupSpecial;
  }
}

bool CanRead(const CString& path) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

BdONode* FindOrAddGroup(BdONode* root, const CString& name) {
  if (BdONode* group = root->IsGroupNameExist(name)) return group;
  auto* group = new BdONode;
  group->SetAsGroup(name);
  root->AddChild(group);
  return group;
}

}  // namespace

bool ConvertOldToolList(BdOBaseOutil& base) {
  ToolraModuleState state;
  CString oldList = ToolraConfigPath(kOldListFile);
  if (!CanRead(oldList)) return false;
  // A database that could not be read is never replaced; the older list waits for a later run.
  if (base.IsUnreadable()) return false;
  OldToolList list(oldList.Utf8());
  BdONode* root = base.GetGlobalRoot();
  for (int slot : list.UsedSlots()) {
    std::string name;
    if (!list.OldSlotName(slot, name)) continue;
    TOutil record;
    if (!list.ReadOldTool(name, record)) continue;
    BdOTool tool(CString(name.c_str()), &record);
    if (root->IsToolExist(tool) != 2) continue;  // a tool of that name is already stored
    base.EnsureUniqueIndex(tool);
    BdONode* group = FindOrAddGroup(root, ToolraString(GroupStringOfShape(record.Type)));
    auto* leaf = new BdONode;
    leaf->SetAsLeaf(tool, CString());
    group->AddChild(leaf);
  }
  // The older list goes only once its tools are safely in the database file.
  if (!base.SaveGlobalBD(ToolraDatabasePath())) return false;
  std::remove(oldList);
  return true;
}

int32_t BdOConvertToolra(void) {
  BdOBaseOutil base;
  BdOLoadBd(&base);
  ConvertOldToolList(base);
  return 1;
}

int32_t BdOAddTool(const char* groupName, BdOTool* tool) {
  if (!groupName || !tool) return 0;
  ToolraModuleState state;
  BdOBaseOutil base;
  if (!BdOLoadBd(&base)) return 0;
  BdONode* root = base.GetGlobalRoot();
  BdONode* group = FindOrAddGroup(root, CString(groupName));
  CString name = root->FindUniqueToolName(CString(groupName));
  tool->SetToolName(name);
  base.EnsureUniqueIndex(*tool);
  auto* leaf = new BdONode;
  leaf->SetAsLeaf(*tool, name);
  group->AddChild(leaf);
  return base.SaveGlobalBD(ToolraDatabasePath()) ? 1 : 0;
}
