/*
 * Keeps each target's handlers by command id and runs them for commands and for updates of the
 * items that show those commands. An update starts in DoUpdate, goes through the target's virtual
 * OnCmdMsg and ends in DispatchOwn, whose result tells the route whether to go on. Beside this,
 * the templates of menus, accelerators and tool bars are registered and found by id, and a
 * command's string is split into prompt and tip.
 */
#include "ui/cmdui.h"

#include <map>
#include <string>
#include <vector>

#include "ui/stringtable.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

void CCmdUI::Enable(BOOL on) {
  // Recorded apart from the value, since m_bEnabled starts TRUE and alone could not show whether a
  // handler spoke.
  m_bEnableCalled = TRUE;
  m_bEnabled = on ? TRUE : FALSE;
}

void CCmdUI::SetCheck(int check) {
  m_bCheckCalled = TRUE;
  m_nCheck = check;
}

void CCmdUI::SetText(const char* text) {
  m_bTextCalled = TRUE;
  m_strText = text ? text : "";
}

void CCmdUI::SetTip(const char* tip) {
  m_bTipCalled = TRUE;
  m_strTip = tip ? tip : "";
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  m_bContinueRouting = FALSE;
  const BOOL handled = target && target->OnCmdMsg(m_nID, this);
  // Separators share id 0 and normally have no handler, so they are left out of the disabling.
  if (!handled && disableIfNoHandler && m_nID != ID_SEPARATOR) Enable(FALSE);
  return handled;
}

struct CCmdTarget::Map {
  // One of the two handlers is empty in each range; dispatch tests for that to tell command ranges
  // from update ranges.
  struct Range {
    UINT first, last;
    RangeHandler command;
    UpdateHandler update;
  };
  std::map<UINT, CommandHandler> commands;
  std::map<UINT, UpdateHandler> updates;
  std::vector<Range> ranges;
};

CCmdTarget::CCmdTarget() : m_map(std::make_unique<Map>()) {}
CCmdTarget::~CCmdTarget() = default;

void CCmdTarget::MapCommand(UINT id, CommandHandler handler) { m_map->commands[id] = std::move(handler); }

void CCmdTarget::MapCommandRange(UINT first, UINT last, RangeHandler handler) {
  // Ranges are appended, not replaced, and dispatch takes the first that fits: with 100-200
  // registered before 150-160, id 155 goes to the former.
  m_map->ranges.push_back({first, last, std::move(handler), nullptr});
}

void CCmdTarget::MapUpdate(UINT id, UpdateHandler handler) { m_map->updates[id] = std::move(handler); }

void CCmdTarget::MapUpdateRange(UINT first, UINT last, UpdateHandler handler) {
  m_map->ranges.push_back({first, last, nullptr, std::move(handler)});
}

BOOL CCmdTarget::HasCommandHandler(UINT id) const {
  if (m_map->commands.count(id)) return TRUE;
  for (const auto& r : m_map->ranges)
    if (r.command && id >= r.first && id <= r.last) return TRUE;
  return FALSE;
}

BOOL CCmdTarget::DispatchOwn(UINT id, CCmdUI* ui) {
  if (ui) {
    // The update handler first; a command handler alone enables its item.
    UpdateHandler update;
    if (auto it = m_map->updates.find(id); it != m_map->updates.end()) update = it->second;
    // A range is used only when no handler is mapped to the exact id.
    for (const auto& r : m_map->ranges)
      if (!update && r.update && id >= r.first && id <= r.last) update = r.update;
    if (update) {
      ui->m_bContinueRouting = FALSE;
      update(ui);
      // FALSE after ContinueRouting lets the route try its next target, although a handler has run
      // here.
      return !ui->m_bContinueRouting;
    }
    if (HasCommandHandler(id)) {
      ui->Enable(TRUE);
      return TRUE;
    }
    return FALSE;
  }
  // Copies: a handler may replace the map's entries (or end the target's life) as it runs.
  if (auto it = m_map->commands.find(id); it != m_map->commands.end()) {
    CommandHandler handler = it->second;
    handler();
    return TRUE;
  }
  for (const auto& r : m_map->ranges) {
    if (r.command && id >= r.first && id <= r.last) {
      RangeHandler handler = r.command;
      handler(id);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, CCmdUI* ui) { return DispatchOwn(id, ui); }

namespace qv::ui {

namespace {
// One map per template type. Map nodes do not move, so a pointer from a Find function survives
// later registrations; registering the same id again changes the object it points to. The spans
// inside still refer to the caller's arrays, which must outlive their use.
template <class T>
std::map<UINT, T>& Registry() {
  static std::map<UINT, T> tables;
  return tables;
}
}  // namespace

void RegisterMenuTemplate(const MenuTemplate& menu) { Registry<MenuTemplate>()[menu.id] = menu; }
const MenuTemplate* FindMenuTemplate(UINT id) {
  auto& r = Registry<MenuTemplate>();
  auto it = r.find(id);
  return it == r.end() ? nullptr : &it->second;
}

void RegisterAcceleratorTemplate(const AcceleratorTemplate& table) { Registry<AcceleratorTemplate>()[table.id] = table; }
const AcceleratorTemplate* FindAcceleratorTemplate(UINT id) {
  auto& r = Registry<AcceleratorTemplate>();
  auto it = r.find(id);
  return it == r.end() ? nullptr : &it->second;
}

void RegisterToolBarTemplate(const ToolBarTemplate& bar) { Registry<ToolBarTemplate>()[bar.id] = bar; }
const ToolBarTemplate* FindToolBarTemplate(UINT id) {
  auto& r = Registry<ToolBarTemplate>();
  auto it = r.find(id);
  return it == r.end() ? nullptr : &it->second;
}

std::string CommandPrompt(UINT id) {
  std::string text;
  if (!FindString(id, text)) return {};
  const size_t nl = text.find('\n');
  return nl == std::string::npos ? text : text.substr(0, nl);
}

std::string CommandTip(UINT id) {
  std::string text;
  if (!FindString(id, text)) return {};
  const size_t nl = text.find('\n');
  // "Save the file\nSave" gives the tip "Save" and the prompt "Save the file"; without a newline
  // both are the whole text.
  return nl == std::string::npos ? text : text.substr(nl + 1);
}

}  // namespace qv::ui
