// The NC simulation's entry: the block of material asked in the material dialog, the simulation
// window run on it, the machined block handed back as a height map.
#include <algorithm>

#include "bdotool.h"

#include "records/pcrkinds.h"
#include "relief/grid/zmvectoriel.h"
#include "simulation/materialboxdlg.h"
#include "simulation/ncsimdlg.h"
#include "simulation/ncsimentry.h"
#include "simulation/simstock.h"
#include "ui/msgbox.h"

namespace {
constexpr UINT kNcSimNoFile = 35160, kNcSimNoCell = 35161;
}  // namespace

__attribute__((visibility("default"))) ZmVectoriel* PathraRender(CStringArray& files, CStringArray& names,
                                                                 CString& stockFile, CPcrToolArray& tools,
                                                                 CWnd* parent, int& flag) {
  PathraModuleState state;
  CNcSimulationDlg window(parent);
  window.m_settings.Read();
  if (stockFile.IsEmpty()) window.m_settings.theo = 0;
  window.m_theoretical = stockFile;
  window.m_files.Copy(files);
  window.m_names.Copy(names);
  window.m_tools.Copy(tools);
  window.m_pathsBox = NcSimToolpathsBox(files, &tools, kNcSimMaterialFlatRise);
  // Nothing to cut: a block sized from no toolpath would have no extent at all.
  if (window.m_pathsBox.IsEmpty()) {
    AfxMessageBox(PathraString(kNcSimNoFile, "None of these toolpath files can be read: nothing to simulate."),
                  MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
  }
  if (window.m_settings.MaterialUnset()) window.m_settings.material = window.m_pathsBox;

  CMaterialBoxDlg material(parent);
  material.m_box = window.m_settings.material;
  material.m_paths = window.m_pathsBox;
  if (material.DoModal() != IDOK) return nullptr;
  double cell = 0;
  int nx = 0, ny = 0;
  const NcSimBox& box = material.m_box;
  if (!SimStock::CellsForBox(box.max[0] - box.min[0], box.max[1] - box.min[1], window.m_settings.prec, cell, nx, ny)) {
    AfxMessageBox(PathraString(kNcSimNoCell, "The block of material has no length or no width: nothing to simulate."),
                  MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
  }
  window.m_settings.material = box;
  window.m_simBox = box;
  const int theo = window.m_settings.theo;
  window.DoModal();
  // The palette's check box shows the overlay for this call only.
  window.m_settings.theo = theo;
  window.m_settings.Write();
  flag = 1;
  return window.TakeResult();
}
