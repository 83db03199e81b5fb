// Section PANEL of a machine file.
#include "macpanel.h"

#include <algorithm>

#include "machlist.h"
#include "win/numbers.h"

int PanelModeOfAxeCyl(int axeCyl) {
  switch (axeCyl) {
    case 0: return 1;
    case 1: return 2;
    default: return 0;
  }
}

int AxeCylOfPanelMode(int mode) { return mode == 1 ? 0 : mode == 2 ? 1 : -1; }

void ReadMachinePanel(const CString& file, MachinePanel& p) {
  auto getInt = [&](const char* key, int def) { return MacGetSectionInt(file, kMacPanelSection, key, def); };
  auto getReal = [&](const char* key, double def) { return MacGetSectionDouble(file, kMacPanelSection, key, def); };
  p.XyAutomatAxis = getInt("XyAutomatAxis", -1);
  p.AxeCyl = getInt("AxeCyl", -1);
  p.Hz = getReal("Hz", 0.162);
  p.WinX = getReal("WinX", 0.05);
  p.WinY = getReal("WinY", 0.05);
  p.WinZ = getReal("WinZ", p.Hz * 0.01);
  p.Radius = getReal("Radius", 0.05);
  p.SignX = getReal("SignX", 1.0);
  p.SignY = getReal("SignY", 1.0);
  p.SignA = getReal("SignA", 1.0);
  const int fieldNb = getInt("FieldNb", 0);
  if (fieldNb <= 0) {
    p.FieldNb = 1;
    p.FieldCur = 0;
    p.Fields[0].Hz = 5.0 * p.WinX;
    p.Fields[0].WinX = p.WinX;
    p.Fields[0].WinY = p.WinY;
    p.Fields[0].WinZ = 0.01 * p.Fields[0].Hz;
  } else {
    p.FieldNb = std::min(fieldNb, kMaxPanelFields);
    p.FieldCur = getInt("FieldCur", 0);
    if (p.FieldCur < 0 || p.FieldCur >= p.FieldNb) p.FieldCur = 0;
    for (int k = 0; k < p.FieldNb; ++k) {
      MachinePanelField& f = p.Fields[k];
      f.Hz = getReal(qv::FormatC("%03d_Hz", k).c_str(), 0.161);
      f.WinX = getReal(qv::FormatC("%03d_WinX", k).c_str(), 0.1075);
      f.WinY = getReal(qv::FormatC("%03d_WinY", k).c_str(), 0.1075);
      f.WinZ = getReal(qv::FormatC("%03d_WinZ", k).c_str(), 0.001075);
    }
  }
  const MachinePanelField& cur = p.Fields[p.FieldCur];
  if (p.WinX > cur.WinX) p.WinX = cur.WinX;
  if (p.WinY > cur.WinY) p.WinY = cur.WinY;
  static const char* const kPrefix[3] = {"XY", "CY", "XC"};
  for (int m = 0; m < 3; ++m) {
    p.CurWinX[m] = getReal(qv::FormatC("%s_curWinX", kPrefix[m]).c_str(), p.WinX);
    p.CurWinY[m] = getReal(qv::FormatC("%s_curWinY", kPrefix[m]).c_str(), p.WinY);
  }
  p.Offset = getReal("Offset", 0.0);
}

void WriteMachinePanel(const CString& file, const MachinePanel& p) {
  if (p.XyAutomatAxis < 0) return;
  auto setInt = [&](const char* key, int v) { MacSetSectionInt(file, kMacPanelSection, key, v); };
  auto setReal = [&](const char* key, double v) { MacSetSectionDouble(file, kMacPanelSection, key, v); };
  setInt("XyAutomatAxis", p.XyAutomatAxis);
  setInt("AxeCyl", p.AxeCyl);
  setReal("Hz", p.Hz);
  setReal("WinX", p.WinX);
  setReal("WinY", p.WinY);
  setReal("WinZ", p.WinZ);
  setReal("Radius", p.Radius);
  setReal("SignX", p.SignX);
  setReal("SignY", p.SignY);
  setReal("SignA", p.SignA);
  setInt("FieldCur", p.FieldCur);
  setReal("XY_curWinX", p.CurWinX[0]);
  setReal("XY_curWinY", p.CurWinY[0]);
  setReal("CY_curWinX", p.CurWinX[1]);
  setReal("CY_curWinY", p.CurWinY[1]);
  setReal("XC_curWinX", p.CurWinX[2]);
  setReal("XC_curWinY", p.CurWinY[2]);
  setReal("Offset", p.Offset);
}
