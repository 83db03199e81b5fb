// Test support of the driver core: a context read from a machine file written by the test, and
// an engine bench that expands templates into a real output file of a job.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "driverapi.h"
#include "job.h"
#include "toolra.h"
#include "jobtestsupport.h"
#include "usicore.h"
#include "usiengine.h"
#include "ui/app.h"
#include "win/installroot.h"

namespace coretest {

using cutratest::ReadAll;
using cutratest::TempDir;
using cutratest::WriteText;

// A tool record whose turret holds the given tool numbers in its first slots (the third slot
// with corrector 7, the others with the tool number's), each with that lifetime and used length;
// the other slots are empty.
inline TOutil TurretTool(std::initializer_list<int> numbers, double life, double used) {
  TOutil t{};
  OutilInit(&t);
  int k = 0;
  for (int n : numbers) {
    t.TableNumero[k] = n;
    t.TableCorrecteur[k] = k == 2 ? 7 : -1;
    t.TableLMax[k] = life;
    t.TableLUsi[k] = used;
    ++k;
  }
  for (; k < kTurretPositions; ++k) t.TableNumero[k] = -1;
  return t;
}

// A context after UsiInit and UsiReadSettings of a machine file holding `keys` (lines "Key=value")
// under [Principal], with no family.
struct Settings {
  TempDir dir;
  std::string file;
  std::unique_ptr<UsiContext> ctx = std::make_unique<UsiContext>();
  Job job;
  int readResult = 0;

  explicit Settings(const std::string& keys, const UsiFamily* family = nullptr) {
    qv::ui::EnsureApplication();
    qv::SetInstallRoot(QV_TEST_ROOT);
    cutratest::RegisterCutraStrings();
    file = dir.File("MAC.MAH");
    WriteText(file, "[Principal]\r\n" + keys);
    static const UsiFamily kNone{};
    UsiInit(ctx.get(), family ? family : &kNone);
    ctx->job = &job;
    readResult = UsiReadSettings(ctx.get(), file.c_str(), "Principal");
  }
  ~Settings() { UsiCleanup(ctx.get()); }
  UsiContext* operator->() { return ctx.get(); }
  UsiContext* get() { return ctx.get(); }
  const std::string& Log() const { return job.GetRunLog(); }
};

// Settings prepared for output, with the job's output opened on a file: Expand writes through the
// real output and Text() gives what reached the file.
struct EngineBench : Settings {
  explicit EngineBench(const std::string& keys, const UsiFamily* family = nullptr) : Settings(keys, family) {
    prepared = UsiPrepare(ctx.get());
    base = dir.File("OUT.U");
    job.NewFileOutFile(base.c_str(), 0, 0);
    opened = UsiOpenOutput(ctx.get());
  }
  std::string Text() {
    if (ctx->outOpen) UsiCloseOutput(ctx.get());
    return ReadAll(base + "00");
  }
  std::string base;
  int prepared = 0;
  int opened = 0;
};

}  // namespace coretest
