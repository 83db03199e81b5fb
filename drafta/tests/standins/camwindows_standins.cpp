// TEST-ONLY stand-ins for the CAM module's tool windows; see camwindows_standins.h.
#include "camwindows_standins.h"

#include "cam/camwindows.h"

CamWindowsStandIns& CamWindowsState() {
  static CamWindowsStandIns state;
  return state;
}

int OpenToolPathWindowsFromProfile() {
  ++CamWindowsState().opened;
  return 0;
}

void RefreshToolPathSelection() { ++CamWindowsState().refreshed; }
