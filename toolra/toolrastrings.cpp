// Built-in English texts of the tool database module.
#include "toolrastrings.h"

#include "ui/stringtable.h"

#include <string>

namespace {

struct Entry {
  UINT id;
  const char* text;
};

constexpr Entry kEnglish[] = {
    {1, "(Local)"},
    {2, "Conical"},
    {3, "Cylindrical"},
    {4, "Ball"},
    {5, "Torical"},
    {6, "Conical toric"},
    {7, "Special"},
    {8, "Tool DataBase "},
    {9, "Used tools "},
    {10, "Groupname already exists !"},
    {13, "Laser"},
    {101, "Unknown unit : mm,  in,  pica,  point,  cm,  m,  ft,  yd, km, light-year, sb, micron"},
    {102, "%.3f \nmm"},
    {103, "%.4f \nin"},
    {104, "%.4f \npica"},
    {105, "%.4f \npoint"},
    {106, "%.4f \ncm"},
    {107, "%.6f \nm"},
    {108, "%.6f \nft"},
    {109, "%.7f \nyd"},
    {110, "%.7f \nkm"},
    {111, "%.7f \nly"},
    {112, "%.7f \nsb"},
    {113, "%.3f \nmi"},
    {114, "rien"},
    {128, "Tool editor"},
    {129, "Tool index"},
    {130, "Corrector"},
    {131, "Max length"},
    {132, "Used length"},
    {133, "You must choose a column before !"},
    {134, "This item has children ! Suppress anyway ?"},
    {135, "Group name"},
    {136, "This kind of tool is no more supported !!!"},
    {137, "The tool database ToolDataBase.dbt cannot be read. It is left as it is and no change will be saved."},
    {138, "The tool database could not be saved."},
    {57345, "All"},
    {57346, "Conical"},
    {57347, "Cylindrical"},
    {57348, "Bowl"},
    {57349, "Torical"},
    {57350, "Toriconical"},
    {57351, "Discretized shape"},
    {57352, "Laser"},
    {57353, "Cutter"},
};

const char* BuiltIn(UINT id) {
  for (const Entry& e : kEnglish)
    if (e.id == id) return e.text;
  return "";
}

}  // namespace

void RegisterToolraStrings() {
  qv::ui::StringTable english;
  for (const Entry& e : kEnglish) english.Set(e.id, e.text);
  qv::ui::StringTable fallback = english;
  qv::ui::RegisterModuleStrings(kToolraModule, std::move(english), std::move(fallback));
}

CString ToolraString(UINT id) {
  std::string text;
  if (qv::ui::FindModuleString(kToolraModule, id, text)) return CString(text.c_str());
  return CString(BuiltIn(id));
}
