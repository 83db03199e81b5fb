// Runs of the template driver deliverables through the framework's real loader: a job of toolpath
// files written by the test, tools in the job's used-tool list, a machine file, and every output
// file of the run read back in order.
#pragma once
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "job.h"
#include "jobtestsupport.h"
#include "machrun.h"
#include "toolra.h"
#include "ui/app.h"
#include "ui/msgbox.h"
#include "win/installroot.h"

namespace templatetest {

using cutratest::Rec;

// A tool of the used-tool list: turret slot 0 holds `number`, unlimited life; feeds in metres a
// minute as the tool database keeps them.
inline BdOTool MakeTool(const char* name, int index, int number, double passDepth = 0.001) {
  TOutil t{};
  OutilInit(&t);
  t.Index = index;
  t.Type = BdO_Cylindrique;
  t.Diametre = 0.002;
  t.ProfondeurPasse = passDepth;
  t.FNominal = 0.6;
  t.FRapide = 6;
  t.FDes = 0.3;
  t.FPlg = 0.2;
  t.SNominal = 12000;
  for (int k = 0; k < kTurretPositions; ++k) {
    t.TableNumero[k] = -1;
    t.TableCorrecteur[k] = -1;
    t.TableLMax[k] = 1e11;
    t.TableLUsi[k] = 0;
  }
  t.TableNumero[0] = number;
  return BdOTool(CString(name), &t);
}

// `text` with every `from` replaced by `to`.
inline std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
  std::string out;
  size_t at = 0;
  for (size_t p; (p = text.find(from, at)) != std::string::npos; at = p + from.size()) {
    out.append(text, at, p - at);
    out += to;
  }
  out.append(text, at, std::string::npos);
  return out;
}

struct RunOutput {
  MachRunResult result;
  std::vector<std::string> outputs;  // the contents of the output files, in name order
  std::string log;
  // All outputs one after the other.
  std::string All() const {
    std::string all;
    for (const std::string& o : outputs) all += o;
    return all;
  }
};

class TemplateJob {
 public:
  TemplateJob() {
    qv::ui::EnsureApplication();
    qv::SetInstallRoot(QV_TEST_ROOT);
    cutratest::RegisterCutraStrings();
    job_.SetName((dir_.path + "/JOB.KXD").c_str());
    SetTools({MakeTool("Cutter", 0, 1), MakeTool("Engraver", 1, 2)});
  }
  ~TemplateJob() {
    BdOSetListOfUsedTool(0, nullptr, 0);
    qv::SetInstallRoot("");
  }
  void SetTools(const std::vector<BdOTool>& tools) {
    tools_ = tools;
    BdOSetListOfUsedTool(static_cast<int32_t>(tools_.size()), tools_.data(), static_cast<int32_t>(tools_.size()));
  }
  void AddLayer() { job_.AddLay(); }
  // A toolpath of the last layer; records in millimetres, the tool by its list position.
  void AddPath(const std::string& name, const std::vector<Rec>& records, int tool = 0) {
    if (job_.GetNbLay() == 0) job_.AddLay();
    cutratest::KxvSpec spec;
    spec.title = name;
    spec.extension = true;
    spec.toolIndex = tool;
    double lo[3] = {1e100, 1e100, 1e100}, hi[3] = {-1e100, -1e100, -1e100};
    for (const Rec& r : records) {
      if (r.type > 3) continue;
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], r.v[k]);
        hi[k] = std::max(hi[k], r.v[k]);
      }
    }
    const double box[6] = {lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]};
    std::copy(box, box + 6, spec.box);
    const std::string file = dir_.File(name + ".KXV");
    cutratest::WriteKxv(file, records, spec);
    job_.AddPcr(file.c_str(), name.c_str(), 1);
  }
  // Runs the deliverable with the machine file's text (section Principal is added) to files.
  RunOutput Execute(const std::string& driver, const std::string& principal) {
    const std::string machine = dir_.File("MAC.MAH");
    cutratest::WriteText(machine, "[Principal]\r\n" + principal);
    const std::string outDir = dir_.File("out");
    std::filesystem::remove_all(outDir);
    std::filesystem::create_directory(outDir);
    MachRunSettings s;
    s.machineFile = machine;
    s.driver = driver + ".dll";
    s.machineName = "Machine";
    s.sendTo = 2;
    s.outputPath = outDir + "/PART.NC";
    s.numStart = 1;
    RunOutput run;
    run.result = MachRunExecute(&job_, s, nullptr);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(outDir)) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) run.outputs.push_back(cutratest::ReadAll(n));
    run.log = job_.GetRunLog();  // the log of this run
    return run;
  }
  Job& job() { return job_; }
  const cutratest::TempDir& dir() const { return dir_; }

 private:
  cutratest::TempDir dir_;
  Job job_;
  std::vector<BdOTool> tools_;
  qv::ui::MessageBoxRecorder boxes_;
};

}  // namespace templatetest
