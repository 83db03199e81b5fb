// TEST-ONLY stand-ins for the CAM module's tool windows (cam/camwindows.h) that the canvas tools
// call: each call is counted, so that a test sees when the windows were opened and when they
// were told about the selection.
#pragma once

struct CamWindowsStandIns {
  int opened = 0;     // OpenToolPathWindowsFromProfile
  int refreshed = 0;  // RefreshToolPathSelection
};
CamWindowsStandIns& CamWindowsState();
