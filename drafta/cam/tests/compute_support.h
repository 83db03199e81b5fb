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
