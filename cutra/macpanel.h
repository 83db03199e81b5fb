// Section PANEL of a machine file: the automatic panel axis of a machine that feeds the material
// window by window, the window sizes per panel mode and the table of marking fields. Lengths in
// metres.
#pragma once
#include "afx/cstring.h"

inline constexpr int kMaxPanelFields = 20;
inline constexpr const char kMacPanelSection[] = "PANEL";

struct MachinePanelField {
  double Hz = 0.161;      // field Z
  double WinX = 0.1075;   // panel X size
  double WinY = 0.1075;   // panel Y size
  double WinZ = 0.001075; // panel Z size
};

struct MachinePanel {
  int XyAutomatAxis = -1;  // -1 no automatic axis; 0 or 1 it has one (1: used for panels)
  int AxeCyl = -1;         // -1 flat, 0 turning about X, 1 turning about Y
  double Hz = 0.162;
  double WinX = 0.05;
  double WinY = 0.05;
  double WinZ = 0.00162;
  double Radius = 0.05;
  double SignX = 1.0;
  double SignY = 1.0;
  double SignA = 1.0;
  int FieldNb = 1;         // fields in Fields (1 to 20 after a read)
  int FieldCur = 0;
  MachinePanelField Fields[kMaxPanelFields];
  // Current window sizes per panel mode (0 flat: XY_, 1 about X: CY_, 2 about Y: XC_).
  double CurWinX[3] = {0.05, 0.05, 0.05};
  double CurWinY[3] = {0.05, 0.05, 0.05};
  double Offset = 0.0;     // offset on polygons
};

// The panel mode of an AxeCyl value: 0 for -1, 1 for 0, 2 for 1 (other values: 0).
int PanelModeOfAxeCyl(int axeCyl);
// The inverse: -1, 0, 1 for modes 0, 1, 2.
int AxeCylOfPanelMode(int mode);

// Reads section PANEL (missing keys give the defaults above; the field count is limited to 20).
void ReadMachinePanel(const CString& file, MachinePanel& panel);
// Writes the saved keys of section PANEL when XyAutomatAxis is 0 or more; nothing otherwise. The
// field count and the field keys belong to the template and are never written.
void WriteMachinePanel(const CString& file, const MachinePanel& panel);
