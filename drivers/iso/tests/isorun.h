// Runs of the ISO family's deliverables through the framework's loader, on the template family's
// job harness: the tools of these tests and the machine file given as lines.
#pragma once
#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "templaterun.h"
#include "win/profile.h"

namespace isotest {

using namespace cutratest;
using namespace templatetest;

// A tool whose feeds give distinct feed words: work 1.2, ramp 0.6, plunge 0.3 m/min.
inline BdOTool IsoTool(const char* name, int index, int number, double work = 1.2) {
  BdOTool tool = MakeTool(name, index, number);
  TOutil* t = tool.GetToolData();
  t->FNominal = work;
  t->FDes = 0.6;
  t->FPlg = 0.3;
  return tool;
}

// Keys of section Principal, one a line.
inline std::string Principal(const std::vector<std::string>& keys) {
  std::string s;
  for (const std::string& k : keys) s += k + "\r\n";
  return s;
}

// Lines each ended by CR LF.
inline std::string Lines(const std::vector<std::string>& lines) { return Principal(lines); }

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// A job of one layer with the given toolpaths' tool list.
struct IsoJob : TemplateJob {
  explicit IsoJob(std::vector<BdOTool> tools = {IsoTool("Engraver", 0, 1)}) {
    SetTools(tools);
    AddLayer();
  }
  RunOutput Run(const char* driver, const std::vector<std::string>& keys) { return Execute(driver, Principal(keys)); }
};

// The small job of every driver's test: a square and a circle of two half turns cut with tool 1
// at 0.5 mm, and in a second layer a text stroke (a letter J: lines and a clockwise hook) cut with
// tool 2 at 0.3 mm (tools of other pass depths give depth passes).
struct SmallJob : IsoJob {
  explicit SmallJob(std::vector<BdOTool> tools = {IsoTool("Engraver", 0, 1), IsoTool("Cutter", 1, 2, 0.9)})
      : IsoJob(std::move(tools)) {
    AddPath("SQUARE", {Start(10, 10, -0.5), Line(40, 10, -0.5), Line(40, 40, -0.5), Line(10, 40, -0.5),
                       Line(10, 10, -0.5), End()});
    AddPath("CIRCLE",
            {Start(70, 25, -0.5), Arc(3, 50, 25, -0.5, 60, 25, -0.5), Arc(3, 70, 25, -0.5, 60, 25, -0.5), End()});
    AddLayer();
    AddPath("TEXT",
            {Start(30, 80, -0.3), Line(30, 62, -0.3), Arc(2, 20, 62, -0.3, 25, 62, -0.3), Line(20, 65, -0.3), End()},
            1);
  }
};

// The machine models the installation ships (the test program's private tree), in name order:
// file name, path, driver (without ".dll") and the text.
struct ShippedModel {
  std::string file, path, driver, text;
};

inline std::vector<ShippedModel> ShippedModels() {
  std::vector<ShippedModel> models;
  const std::filesystem::path folder = std::filesystem::path(QV_TEST_ROOT) / "POSTPRO";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    ShippedModel m;
    m.file = e.path().filename().string();
    if (m.file.size() < 4 || strcasecmp(m.file.c_str() + m.file.size() - 4, ".mac") != 0) continue;
    m.path = e.path().string();
    m.text = ReadAll(m.path);
    m.driver = qv::ProfileGetString(m.path.c_str(), "Principal", "DLL", "");
    if (m.driver.size() > 4 && strcasecmp(m.driver.c_str() + m.driver.size() - 4, ".dll") == 0)
      m.driver.resize(m.driver.size() - 4);
    models.push_back(std::move(m));
  }
  std::sort(models.begin(), models.end(), [](const ShippedModel& a, const ShippedModel& b) { return a.file < b.file; });
  return models;
}

}  // namespace isotest
