// A machine driver run through the framework's real loader, for the tests of the driver
// deliverables: a machine file, tools in the used-tool list, layers of toolpath files written by
// the test, and the output files of the run read back.
#pragma once
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bdotool.h"
#include "job.h"
#include "jobtestsupport.h"
#include "machrun.h"
#include "toolra.h"
#include "ui/msgbox.h"
#include "win/installroot.h"

namespace drivertest {

using namespace cutratest;

// A tool of the used-tool list (lengths in metres, feeds in metres per minute).
struct ToolSpec {
  const char* name;
  int number;
  double diameter = 0.002;
  double work = 1.2, ramp = 0.6, plunge = 0.3, rapid = 6.0;
  double spindle = 12000;
  double passDepth = 0.001;
  int corrector = -1;
};

class DriverRun {
 public:
  explicit DriverRun(const char* driver) {
    qv::ui::EnsureApplication();
    qv::SetInstallRoot(QV_TEST_ROOT);
    RegisterCutraStrings();
    machine_ = dir.File("MAC.MAH");
    settings.machineFile = machine_;
    settings.driver = driver;
    settings.machineName = "Machine";
    settings.sendTo = 2;
    settings.outputPath = dir.File("OUT.NC");
    job_.SetName(dir.File("JOB.KXD").c_str());
  }
  ~DriverRun() {
    BdOSetListOfUsedTool(0, nullptr, 0);
    qv::SetInstallRoot("");
  }

  // The machine file: section Principal with the lines given ("Key=value").
  void Machine(const std::vector<std::string>& lines) {
    std::string text = "[Principal]\r\n";
    for (const std::string& l : lines) text += l + "\r\n";
    WriteText(machine_, text);
  }
  void Tools(const std::vector<ToolSpec>& tools) {
    std::vector<BdOTool> list;
    for (const ToolSpec& t : tools) {
      TOutil r{};
      OutilInit(&r);
      r.Index = static_cast<int32_t>(list.size()) + 1;
      r.Type = BdO_Cylindrique;
      r.Diametre = t.diameter;
      r.FNominal = t.work;
      r.FDes = t.ramp;
      r.FPlg = t.plunge;
      r.FRapide = t.rapid;
      r.SNominal = t.spindle;
      r.ProfondeurPasse = t.passDepth;
      for (int k = 0; k < kTurretPositions; ++k) {
        r.TableNumero[k] = k == 0 ? t.number : -1;
        r.TableCorrecteur[k] = t.corrector;
        r.TableLMax[k] = 1e11;
        r.TableLUsi[k] = 0;
      }
      list.emplace_back(CString(t.name), &r);
    }
    BdOSetListOfUsedTool(static_cast<int32_t>(list.size()), list.data(), static_cast<int32_t>(list.size()));
  }
  void Layer() { job_.AddLay(); }
  // A toolpath of the last layer, cut with tool `tool` of the list (records in millimetres).
  void Toolpath(const std::string& name, const std::vector<Rec>& records, int tool = 0) {
    KxvSpec spec;
    spec.extension = true;
    spec.toolIndex = tool;
    const std::string path = dir.File(name + ".KXV");
    WriteKxv(path, records, spec);
    job_.AddPcr(path.c_str(), name.c_str(), 1);
  }

  // Runs the driver; the outputs are the files of the run in the order they were written.
  bool Run() {
    const MachRunResult r = MachRunExecute(&job_, settings, nullptr);
    outputs_.clear();
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) {
      const std::string n = e.path().filename().string();
      if (n.rfind("OUT.", 0) == 0) names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    paths_.clear();
    for (const std::string& n : names) {
      paths_.push_back(dir.File(n));
      outputs_.push_back(ReadAll(paths_.back()));
    }
    return r.Succeeded();
  }
  const std::vector<std::string>& Outputs() const { return outputs_; }
  std::string Output(size_t k = 0) const { return k < outputs_.size() ? outputs_[k] : std::string(); }
  std::string OutputPath(size_t k = 0) const { return k < paths_.size() ? paths_[k] : std::string(); }
  const std::string& Log() const { return job_.GetRunLog(); }
  Job& GetJob() { return job_; }

  TempDir dir;
  MachRunSettings settings;
  qv::ui::MessageBoxRecorder boxes;

 private:
  std::string machine_;
  Job job_;
  std::vector<std::string> outputs_;
  std::vector<std::string> paths_;
};

// Lines joined with CR LF, each ended by it.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

}  // namespace drivertest
