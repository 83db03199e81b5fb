// Every machine model shipped in POSTPRO: one for every driver the build installs, read and saved
// as the machining dialog does, and run through its driver on a small job without an error.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "isorun.h"
#include "machfile.h"
#include "startertable.h"
#include "win/profile.h"

using namespace isotest;

namespace {

struct Model : ShippedModel {
  std::string name;
  int type = 0;
};

std::vector<Model> Models() {
  std::vector<Model> models;
  for (ShippedModel& s : ShippedModels()) {
    Model m{std::move(s), "", 0};
    m.name = qv::ProfileGetString(m.path.c_str(), "Principal", "NomMachine", "");
    m.type = qv::ProfileGetInt(m.path.c_str(), "Principal", "TypeMachine", 0);
    models.push_back(std::move(m));
  }
  return models;
}

std::vector<std::string> InstalledDrivers() {
  std::vector<std::string> drivers;
  std::string list = QV_INSTALLED_DRIVERS;
  for (size_t at = 0; at <= list.size();) {
    size_t end = list.find(';', at);
    if (end == std::string::npos) end = list.size();
    if (end > at) drivers.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return drivers;
}

TEST(ShippedModels, OneForEveryInstalledDriverInAGroupOfTheSetupTree) {
  const std::vector<Model> models = Models();
  const std::vector<std::string> drivers = InstalledDrivers();
  ASSERT_GE(drivers.size(), 20u);
  std::set<std::string> names;
  for (const std::string& d : drivers) {
    bool found = false;
    for (const Model& m : models) found = found || strcasecmp(m.driver.c_str(), d.c_str()) == 0;
    EXPECT_TRUE(found) << "no machine model for " << d;
  }
  for (const Model& m : models) {
    SCOPED_TRACE(m.file);
    EXPECT_TRUE(std::find(drivers.begin(), drivers.end(), m.driver) != drivers.end()) << m.driver;
    // The setup tree's groups: HPGL based 1, engravers 2, CNC 3 (a type 0 shows in "All" only).
    EXPECT_TRUE(m.type == 1 || m.type == 2 || m.type == 3) << m.type;
    EXPECT_FALSE(m.name.empty());
    EXPECT_TRUE(names.insert(m.name).second) << "two models named " << m.name;
    // The Z levels the machining dialog reads: the cut goes below the plate's surface, the
    // moves between contours and the parking positions above it.
    MachineSettings s;
    LoadMachineSettings(CString(m.path.c_str()), s);
    EXPECT_LT(s.Zf, 0);
    EXPECT_GE(s.Zd, s.Zf);
    EXPECT_GT(s.Zp, 0);
    EXPECT_GT(s.Zg, 0);
    EXPECT_GT(s.XyzUp[2], s.Zp);
    EXPECT_GT(s.XyzTch[2], s.Zp);
    EXPECT_EQ(s.SENDTO, m.file == "HPGLPLOTTER.mac" ? 1 : 2);
  }
}

// The road of a new user: the model installed, its settings read and saved by the machining
// dialog, then the job run through the model's driver to files.
TEST(ShippedModels, EachRunsThroughItsDriverOnASmallJob) {
  const std::vector<Model> models = Models();
  ASSERT_FALSE(models.empty());
  for (const Model& m : models) {
    SCOPED_TRACE(m.file + " (" + m.driver + ")");
    SmallJob job;
    const std::string saved = job.dir().File("SAVED.MAH");
    WriteText(saved, m.text);
    MachineSettings s;
    LoadMachineSettings(CString(saved.c_str()), s);
    SaveMachineSettings(CString(saved.c_str()), s, false, nullptr);
    qv::ProfileWriteString(saved.c_str(), nullptr, nullptr, nullptr);  // forget the parsed copy
    std::string text = ReadAll(saved);
    const size_t header = text.find("[Principal]\r\n");
    ASSERT_NE(header, std::string::npos);
    text.erase(header, 13);
    const RunOutput run = job.Execute(m.driver, text);
    EXPECT_TRUE(run.result.Succeeded()) << run.log;
    EXPECT_FALSE(run.outputs.empty());
    size_t bytes = 0;
    for (const std::string& o : run.outputs) bytes += o.size();
    EXPECT_GT(bytes, 100u);
  }
}

// The tools a new installation's database holds, from the starter table the build writes it from.
std::vector<StarterTool> StarterTools() {
  std::vector<StarterTool> tools;
  std::string error;
  EXPECT_TRUE(ReadStarterTable(ReadAll(QV_STARTER_TABLE), tools, error)) << error;
  return tools;
}

// The same job as above, run through the model saved by the machining dialog.
RunOutput RunModel(const Model& m, SmallJob& job) {
  const std::string saved = job.dir().File("SAVED.MAH");
  WriteText(saved, m.text);
  MachineSettings s;
  LoadMachineSettings(CString(saved.c_str()), s);
  SaveMachineSettings(CString(saved.c_str()), s, false, nullptr);
  qv::ProfileWriteString(saved.c_str(), nullptr, nullptr, nullptr);
  std::string text = ReadAll(saved);
  const size_t header = text.find("[Principal]\r\n");
  if (header != std::string::npos) text.erase(header, 13);
  return job.Execute(m.driver, text);
}

// Whether the machine holds the tool: a plotter or cutter that reads HPGL has neither a spindle
// nor a beam, and takes the tools that do not turn (the drag engraver, the pen, the knife); every
// other machine takes every tool.
bool Holds(const Model& m, const StarterTool& t) {
  const TOutil* d = t.tool.GetToolData();
  if (m.driver == "drv_plotter") return d->SNominal == 0 && d->Type != BdO_Laser;
  return true;
}

// Every shipped tool on every shipped machine that holds it: a new user picks any tool the
// toolpath offers and any machine installed, and the run takes the tool's number and corrector
// (the drag knife on the HPGL plotter was refused: "Number is [13] and limits are [0,8]").
TEST(ShippedModels, EveryStarterToolRunsOnEveryModelThatHoldsIt) {
  const std::vector<StarterTool> tools = StarterTools();
  ASSERT_GE(tools.size(), 10u);
  const std::vector<Model> models = Models();
  ASSERT_FALSE(models.empty());
  for (const Model& m : models) {
    for (const StarterTool& t : tools) {
      if (!Holds(m, t)) continue;
      SCOPED_TRACE(m.file + " with " + t.name);
      std::vector<BdOTool> pair{t.tool, t.tool};
      pair[0].GetToolData()->Index = 0;
      pair[1].GetToolData()->Index = 1;
      SmallJob job(pair);
      const RunOutput run = RunModel(m, job);
      EXPECT_TRUE(run.result.Succeeded()) << run.log;
      EXPECT_EQ(run.log.find("limits are"), std::string::npos) << run.log;
    }
  }
}

}  // namespace
