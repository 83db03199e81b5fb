// State and helpers of the tool database module shared by its source files.
#pragma once
#include "bdotool.h"
#include "toolrastrings.h"
#include "ui/stringtable.h"

#include <string>
#include <vector>

class CComboBox;

// Entered at every entry point: the module's string table is the current one for the call.
struct ToolraModuleState {
  qv::ui::ModuleScope scope{kToolraModule};
};

// The module profile, "CONFIG\DBTOOL.INI" under the installation root.
const std::string& ToolraProfileFile();
// Native path of a file in the CONFIG folder of the installation root.
CString ToolraConfigPath(const char* fileName);
// Native path of ToolDataBase.dbt.
CString ToolraDatabasePath();

// The module's help file: the main program's help of the current language once BonjourToolra has
// asked for it, else the default.
const std::string& ToolraHelpFile();

// The used-tool list of the current machining job: the module's own copy.
std::vector<BdOTool>& UsedToolList();

// Copies a text into a caller's buffer of `size` bytes with its NUL, cut at a UTF-8 character
// boundary; false when there is no buffer or no room.
bool CopyToBuffer(const std::string& text, char* out, int32_t size);

// The stored tools' names in ascending index order.
void FillComboFromDatabase(CComboBox* combo);
