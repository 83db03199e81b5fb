// A machine driver for the tests: it walks the job it is given through the driver programming
// interface, in the order drivers follow, and writes every record as a line of text into one
// output file per job. Keys of its machine file (section Principal): TestFail=1 makes it report
// an error and return 0; TestFailAfter=1 writes the whole program first, then stops as a driver
// does on a check that fails late; TestMessage=<text> adds a message line to the run log.
#include <cstdio>
#include <cstring>

#include "driverapi.h"
#include "win/dynlib.h"
#include "win/profile.h"

namespace {

bool Put(FileOut* out, const char* text) { return CutraWriteFileOut(out, text, -1) == 1; }

}  // namespace

QV_EXPORT int UsiExporte(const char* machineFile, const char* section, Job* job) {
  char text[1024];
  if (GetPrivateProfileInt(section, "TestFail", 0, machineFile)) {
    CutraErr(job, CutraGetFormatMessage(11));
    return 0;
  }
  if (GetPrivateProfileString(section, "TestMessage", "", text, sizeof text, machineFile) > 0) CutraMsg(job, text);
  FileOut* out = CutraGetNewFileOut(job);
  if (!out || CutraOpenFileOut(out) != 1) return 0;
  bool ok = true;
  char folder[512];
  CutraGetDossierOutName(job, folder, sizeof folder);
  std::snprintf(text, sizeof text, "; folder %s\n", folder);
  ok &= Put(out, text);
  const int layers = CutraGetNbLayer(job);
  for (int l = 0; l < layers && ok; ++l) {
    Lay* layer = CutraGetLayer(job, l);
    int axis = -1;
    double amount = 0;
    const int panel = CutraGetOffset(layer, &axis, &amount);
    std::snprintf(text, sizeof text, "L%d panel %d axis %d offset %.6f\n", l, panel, axis, amount);
    ok &= Put(out, text);
    const int n = CutraGetNbPcr(layer);
    for (int k = 0; k < n && ok; ++k) {
      Pcr* pcr = CutraGetPcr(layer, k);
      char name[256], tool[256];
      CutraGetPcrName(pcr, name, sizeof name);
      CutraGetToolName(pcr, tool, sizeof tool);
      double b[6] = {0, 0, 0, 0, 0, 0};
      CutraGetMinMaxPcr(pcr, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
      std::snprintf(text, sizeof text, "P %s tool %s colour %d box %.6f %.6f %.6f %.6f %.6f %.6f\n", name, tool,
                    CutraGetToolColor(pcr), b[0], b[1], b[2], b[3], b[4], b[5]);
      ok &= Put(out, text);
      if (CutraOpenPcr(pcr) != 1) return 0;
      CUTRADATAKXV r;
      while (ok && CutraGetNextData(pcr, &r)) {
        std::snprintf(text, sizeof text, "%d %.6f %.6f %.6f %.6f %.6f %.6f\n", r.code & 0xFF, r.x, r.y, r.z, r.cx,
                      r.cy, r.cz);
        ok &= Put(out, text);
      }
      CutraClosePcr(pcr);
    }
  }
  CutraCloseFileOut(out);
  if (GetPrivateProfileInt(section, "TestFailAfter", 0, machineFile)) {
    CutraErr(job, CutraGetFormatMessage(11));
    return 0;
  }
  return ok ? 1 : 0;
}
QV_EXPORT_ORDINAL1(UsiExporte)
