// TEST-ONLY stand-ins for the installation services (root folder and installation unit); see
// teststandins.h.
#include <string>

#include "objects/shellservices.h"
#include "teststandins.h"

namespace {
std::string g_root = "/nonexistent-test-root";
}  // namespace

void SetStandInRoot(const std::string& root) { g_root = root; }

int& TestGlobalUnit() {
  static int unit = 0;
  return unit;
}

CString GetRootPath() { return CString(g_root.c_str()); }
int GetGlobalUnit() { return TestGlobalUnit(); }
int SetGlobalUnit(int unit) {
  TestGlobalUnit() = unit;
  return 1;
}
