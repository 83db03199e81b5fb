// The machining dialog: Run, OK and the buttons that open its sub-dialogs.
//
// Each sub-dialog works on copies: the values go in, the dialog runs modally, and they come back
// only on OK.
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

#include "bandeditdlg.h"
#include "job.h"
#include "longplate.h"
#include "machdlg.h"

#include "machparamdlg.h"
#include "machrun.h"
#include "paneleditdlg.h"
#include "vinyldlg.h"
#include "cylinderdlg.h"
#include "pcrseldlg.h"
#include "autoparamdlg.h"
// The machines' dialogs opened from here.
#include "automat.h"
#include "cutraabout.h"
#include "preview.h"
#include "setupdlg.h"

namespace {
// The wait cursor for the life of the object.
class WaitCursor {
 public:
  WaitCursor() {
    if (qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (qApp) QApplication::restoreOverrideCursor();
  }
};
}  // namespace

void CMachiningDlg::OnRun() {
  WaitCursor wait;
  SaveControls();
  StoreColorToolParams(m_selectedColour);
  Run(1);
}

// OK saves and checks the settings; the dialog stays open whatever the checks say.
void CMachiningDlg::OnOK() {
  SaveControls();
  StoreColorToolParams(m_selectedColour);
  Run(0);
}

void CMachiningDlg::OnParameters() {
  SaveControls();
  CMachParamsDlg dlg(this);
  dlg.m_vta = m_mac.VTA;
  for (int i = 0; i < 3; ++i) {
    dlg.m_xyzIni[i] = m_mac.XyzIni[i];
    dlg.m_xyzUp[i] = m_mac.XyzUp[i];
    dlg.m_xyzTch[i] = m_mac.XyzTch[i];
  }
  dlg.m_zd = m_mac.Zd;
  dlg.m_zf = m_mac.Zf;
  dlg.m_zp = double(m_zp);
  dlg.m_zg = m_mac.Zg;
  for (;;) {
    if (dlg.DoModal() != IDOK) return;
    m_mac.VTA = dlg.m_vta;
    for (int i = 0; i < 3; ++i) {
      m_mac.XyzIni[i] = dlg.m_xyzIni[i];
      m_mac.XyzUp[i] = dlg.m_xyzUp[i];
      m_mac.XyzTch[i] = dlg.m_xyzTch[i];
    }
    m_mac.Zd = dlg.m_zd;
    m_mac.Zf = dlg.m_zf;
    m_zp = dlg.m_zp;
    m_mac.Zp = dlg.m_zp;
    m_mac.Zg = dlg.m_zg;
    if (CheckZLevels()) break;
  }
  LoadControls();
}

void CMachiningDlg::OnMultiZ() {
  CMultiZDlg dlg(this);
  dlg.m_tyZp = m_mac.TyZp;
  dlg.m_zi = m_mac.Zi;
  if (dlg.DoModal() != IDOK) return;
  m_mac.TyZp = dlg.m_tyZp;
  m_mac.Zi = dlg.m_zi;
}

void CMachiningDlg::OnSpecifications() {
  CSpecificationsDlg dlg(this);
  dlg.m_cutPress = m_mac.PressureLevel;
  dlg.m_cutLength = m_mac.CutLength;
  dlg.m_contMode = m_mac.ContMode;
  dlg.m_cutSpeed = m_mac.CutSpeed;
  if (dlg.DoModal() != IDOK) return;
  m_mac.PressureLevel = dlg.m_cutPress;
  m_mac.CutLength = dlg.m_cutLength;
  m_mac.ContMode = dlg.m_contMode;
  m_mac.CutSpeed = dlg.m_cutSpeed;
}

void CMachiningDlg::OnVinyl() {
  if (m_mac.TyDri == 2) {
    CVinylDlg dlg(this);
    dlg.m_newOrigine = m_mac.NewOrigine;
    dlg.m_pageFeed = m_mac.PageFeed;
    dlg.m_press = m_mac.VinylPressure;
    if (dlg.DoModal() != IDOK) return;
    m_mac.NewOrigine = dlg.m_newOrigine;
    m_mac.PageFeed = dlg.m_pageFeed;
    m_mac.VinylPressure = dlg.m_press;
    return;
  }
  if (m_mac.Panel.XyAutomatAxis < 0) return;
  CAutomatPanelDlg dlg(this);
  dlg.SetFromPanel(m_mac.Panel);
  if (dlg.DoModal() != IDOK) return;
  dlg.GetToPanel(m_mac.Panel);
  SplitJob();
}

void CMachiningDlg::OnCylinder() {
  if (m_mac.VyqCylNb > 0) {
    CCylParamsDlg dlg(this);
    dlg.m_count = m_mac.VyqCylNb;
    dlg.m_current = m_mac.VyqCylNo;
    dlg.m_diameter = m_mac.VyqCylDcur;
    for (int k = 0; k <= m_mac.VyqCylNb; ++k) {
      dlg.m_name[k] = m_mac.Cylinders[k].Name;
      dlg.m_dmax[k] = m_mac.Cylinders[k].Dmax;
      dlg.m_dmin[k] = m_mac.Cylinders[k].Dmin;
    }
    if (dlg.DoModal() != IDOK) return;
    m_mac.VyqCylNo = std::clamp(dlg.m_current, 0, m_mac.VyqCylNb);
    m_mac.VyqCylDcur = dlg.m_diameter;
    if (CWnd* b = GetDlgItem(1076)) b->SetWindowText(CylinderCaption().c_str());
    OnReference(4);
    if (m_mac.VyqCylNo == 0) {
      SplitJob();
    } else {
      BuildJob();
      ComputePlacement();  // a new job starts unplaced
    }
    return;
  }
  CCylinderDlg dlg(this);
  dlg.m_inv = m_mac.CylInv;
  dlg.m_axis = m_mac.CylAxe == 0 ? "X" : "Y";
  dlg.m_p1 = m_mac.CylP1;
  dlg.m_p2 = m_mac.CylP2;
  dlg.m_d1 = m_mac.CylD1;
  dlg.m_d2 = m_mac.CylD2;
  dlg.m_z1 = m_mac.CylZ1;
  dlg.m_z2 = m_mac.CylZ2;
  if (dlg.DoModal() != IDOK) return;
  m_mac.CylInv = dlg.m_inv;
  m_mac.CylP1 = dlg.m_p1;
  m_mac.CylP2 = dlg.m_p2;
  m_mac.CylD1 = dlg.m_d1;
  m_mac.CylD2 = dlg.m_d2;
  m_mac.CylZ1 = dlg.m_z1;
  m_mac.CylZ2 = dlg.m_z2;
}

void CMachiningDlg::OnCircular() {
  CCircularDlg dlg(this);
  dlg.m_axis = m_mac.CylAxe == 0 ? "X" : "Y";
  for (int i = 0; i < 3; ++i) {
    dlg.m_a[i] = m_mac.MatAxeA[i];
    dlg.m_b[i] = m_mac.MatAxeB[i];
    dlg.m_c[i] = m_mac.MatAxeC[i];
  }
  dlg.m_inv = m_mac.CylInv;
  dlg.m_dirInter = m_mac.CylDirInter;
  if (dlg.DoModal() != IDOK) return;
  for (int i = 0; i < 3; ++i) {
    m_mac.MatAxeA[i] = dlg.m_a[i];
    m_mac.MatAxeB[i] = dlg.m_b[i];
    m_mac.MatAxeC[i] = dlg.m_c[i];
  }
  m_mac.CylInv = dlg.m_inv;
  m_mac.CylDirInter = dlg.m_dirInter;
}

void CMachiningDlg::OnCollate() {
  CCollateDlg dlg(this);
  dlg.m_tyUs = m_mac.TyUs;
  if (dlg.DoModal() != IDOK) return;
  m_mac.TyUs = dlg.m_tyUs;
}

void CMachiningDlg::OnToolpathSelection() {
  CToolpathSelDlg dlg(this);
  dlg.m_pJob = m_pJob;
  if (dlg.DoModal() != IDOK) return;
  // The choice outlives a rebuilt job (another machine, a split): it goes into the request, by
  // file, since a split job holds a toolpath once per band or panel.
  if (m_pJob)
    for (int i = 0; i < m_nPcr; ++i) {
      int chosen = 0;
      for (int k = 0, n = m_pJob->GetPcrTotal(); k < n && !chosen; ++k) {
        const Pcr* pcr = m_pJob->GetPcrAt(k);
        chosen = pcr->GetFilePath() == m_files[i] && pcr->IsSelected();
      }
      m_selected[i] = chosen;
    }
  AfterToolpathChoice();
}

void CMachiningDlg::OnAllToolpaths() {
  std::fill(m_selected.begin(), m_selected.end(), 1);
  if (m_pJob)
    for (int k = 0, n = m_pJob->GetPcrTotal(); k < n; ++k) m_pJob->GetPcrAt(k)->SetSelected(1);
  AfterToolpathChoice();
}

void CMachiningDlg::AfterToolpathChoice() {
  ShowToolpathNames();
  RefreshExtent();
  ComputePlacement();
  if (m_colourListFilled) {
    FillColourList();
    if (ColourCount() > 0) {
      SelectColourEntry(0);
      LoadColorToolParams(0);
    }
  }
  LoadControls();
}

void CMachiningDlg::OnMore() {
  SaveControls();
  SaveMachineFile(m_machineFile.c_str());
  CSetupMoreDlg dlg(this);
  dlg.m_machineFile = m_machineFile.c_str();
  if (dlg.DoModal() == IDOK) ApplyMachine();
}

void CMachiningDlg::OnAutoParams() {
  CAutoParamsDlg dlg(nullptr);
  dlg.m_xyMax = m_colour.xyFeed[2];
  dlg.m_xyMid = m_colour.xyFeed[1];
  dlg.m_xyMin = m_colour.xyFeed[0];
  dlg.m_zMax = m_colour.zFeed[2];
  dlg.m_zMid = m_colour.zFeed[1];
  dlg.m_zMin = m_colour.zFeed[0];
  dlg.m_dwMax = m_colour.dwell[3];
  dlg.m_dwMid = m_colour.dwell[2];
  dlg.m_dwMin = m_colour.dwell[1];
  if (dlg.DoModal() != IDOK) return;
  m_colour.xyFeed[2] = dlg.m_xyMax;
  m_colour.xyFeed[1] = dlg.m_xyMid;
  m_colour.xyFeed[0] = dlg.m_xyMin;
  m_colour.zFeed[2] = dlg.m_zMax;
  m_colour.zFeed[1] = dlg.m_zMid;
  m_colour.zFeed[0] = dlg.m_zMin;
  m_colour.dwell[3] = dlg.m_dwMax;
  m_colour.dwell[2] = dlg.m_dwMid;
  m_colour.dwell[1] = dlg.m_dwMin;
  LoadControls();
}

void CMachiningDlg::OnLButtonDown(int x, int y) {
  for (int id : {1260, 1261, 1246}) {
    QWidget* w = GetDlgItemWidget(id);
    QWidget* top = GetDialog();
    if (!w || !top || !w->isVisible()) continue;
    const QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
    if (x >= r.left() && x <= r.right() + 1 && y >= r.top() && y <= r.bottom() + 1) {
      OnAutoParams();
      return;
    }
  }
}

void CMachiningDlg::OnPreview() {
  double ref[3];
  GetReferencePoint(ref);
  CMachiningPreviewDlg dlg(this);
  dlg.SetJob(m_pJob);
  dlg.SetSource(PreviewSource::Library());
  dlg.SetPlate(m_plate.min[0], m_plate.min[1], m_plate.max[0], m_plate.max[1]);
  dlg.SetToolpathBox(m_extent[3], m_extent[4], m_extent[0], m_extent[1]);
  dlg.DoModal();
}

std::string CMachiningDlg::ToolpathNamesText() const {
  std::vector<std::string> names;
  for (int i = 0; i < m_nPcr; ++i)
    if (m_selected[i]) names.push_back(m_names[i].empty() ? m_files[i] : m_names[i]);
  if (names.empty()) return "No toolpath to write";
  std::string text = names.size() == static_cast<size_t>(m_nPcr) ? "All toolpaths: " : "Toolpaths: ";
  // A long list is cut after a few names: the dialog keeps its size.
  constexpr size_t kShown = 4;
  for (size_t i = 0; i < names.size() && i < kShown; ++i) text += (i ? ", " : "") + names[i];
  if (names.size() > kShown) text += " and " + std::to_string(names.size() - kShown) + " more";
  if (names.size() != static_cast<size_t>(m_nPcr))
    text += " (" + std::to_string(names.size()) + " of " + std::to_string(m_nPcr) + ")";
  return text;
}

void CMachiningDlg::ShowToolpathNames() {
  if (CWnd* label = GetDlgItem(machdlg::kIdToolpathNames)) label->SetWindowText(ToolpathNamesText().c_str());
  const bool all = std::all_of(m_selected.begin(), m_selected.end(), [](int s) { return s != 0; });
  EnableControl(machdlg::kIdAllToolpaths, !all);
}

void CMachiningDlg::OnAbout() {
  CMachiningAboutDlg dlg(this);
  dlg.DoModal();
}

// The job is rebuilt, then split the way the machine needs: into panels on a machine with an
// automatic panel axis, into bands of the table's height otherwise. A new job starts unplaced, so
// the placement is applied to it again.
void CMachiningDlg::SplitJob() {
  BuildJob();
  m_jobSplit = 0;
  if (m_pJob && m_pJob->GetNbLay() > 0) {
    if (m_mac.Panel.XyAutomatAxis > 0) SplitIntoPanels();
    else SplitIntoBands();
  }
  ComputePlacement();
}

// The panels drawn over the material in the "Long plate definition" window: each that holds
// toolpath data becomes a layer of its own.
void CMachiningDlg::SplitIntoPanels() {
  const double* material = m_pJob->GetMaterial();
  const double winX = m_mac.Panel.WinX, winY = m_mac.Panel.WinY;
  if (!LongPlateNeedsPanels(m_mac.Panel.XyAutomatAxis, winX, winY, material[3], material[4])) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const double identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  m_pJob->SetMatrix(identity, m_mac.AF, m_mac.AVM, m_mac.AVMA, 1);
  CPanelSet panels;
  panels.Load(m_cutLines);
  panels.RemoveTooLarge(winX, winY);
  CLongPlatePanelsDlg dlg(this);
  dlg.m_panels = &panels;
  dlg.m_winX = winX;
  dlg.m_winY = winY;
  const double jobBox[4] = {material[0], material[1], material[0] + material[3], material[1] + material[4]};
  const double machineBox[4] = {m_plate.min[0], m_plate.min[1], m_plate.max[0], m_plate.max[1]};
  if (RunLongPlateDialog(dlg, jobBox, machineBox)) {
    panels.Store(m_cutLines);
    panels.OffsetAll(m_mac.Panel.Offset);
    std::vector<LongPlateOutline> outlines;
    for (const CPanelOutline* o : panels.m_outlines) {
      LongPlateOutline points;
      for (int i = 0; i < o->GetCount(); ++i) points.push_back(o->GetAt(i));
      outlines.push_back(std::move(points));
    }
    LongPlateApplyPanels(m_pJob, outlines);
    m_jobSplit = 1;
  }
  EndLongPlateDialog();
}

// The bands of a job longer than the table: the cut lines placed in the "Long plate definition"
// window make one layer per band, shifted onto the table. A job that fits when turned is only
// turned.
void CMachiningDlg::SplitIntoBands() {
  double box[6];
  m_pJob->GetMinMax(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5]);
  const double tw = m_plate.max[0] - m_plate.min[0], th = m_plate.max[1] - m_plate.min[1];
  const LongPlateBands decision = box[3] >= box[0]
                                      ? LongPlateBandDecision(m_mac.VyqCylNo, box[3] - box[0], box[4] - box[1], tw, th)
                                      : LongPlateBands::kNothing;
  if (decision == LongPlateBands::kTurnOnly) {
    // As a press on SENS4.
    SelectOrientation(4, FALSE);
    m_mac.Orientation = m_orientation;
  }
  if (decision != LongPlateBands::kSplit) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const bool turned = LongPlatePrepareBands(m_pJob, box, tw, m_mac.AF, m_mac.AVM, m_mac.AVMA);
  // The editor works on the box as the turned job shows it: x and y exchanged.
  const double jobBox[4] = {turned ? box[1] : box[0], turned ? box[0] : box[1], turned ? box[4] : box[3],
                            turned ? box[3] : box[4]};
  const double machineBox[4] = {turned ? m_plate.min[1] : m_plate.min[0], turned ? m_plate.min[0] : m_plate.min[1],
                                turned ? m_plate.max[1] : m_plate.max[0], turned ? m_plate.max[0] : m_plate.max[1]};
  CBandSet bands;
  bands.m_plateHeight = th;
  bands.m_jobWidth = jobBox[2] - jobBox[0];
  bands.m_jobLength = jobBox[3] - jobBox[1];
  bands.Load(m_cutLines);
  CLongPlateBandsDlg dlg(this);
  dlg.m_bands = &bands;
  if (RunLongPlateDialog(dlg, jobBox, machineBox)) {
    bands.Store(m_cutLines);
    LongPlateApplyBands(m_pJob, bands.Outlines(), box, th, turned);
    m_jobSplit = 1;
    SelectReference(4, FALSE);
    m_mac.PositionCalage = m_reference;
    SelectOrientation(turned ? 4 : 0, FALSE);
    m_mac.Orientation = m_orientation;
  }
  EndLongPlateDialog();
}

// The "Long plate definition" window over the job: the job in a run with its progress hidden,
// the main program told that machining files are prepared. True on OK, with the wait cursor on
// again; EndLongPlateDialog ends both and the wait cursor.
bool CMachiningDlg::RunLongPlateDialog(CLongPlateDlgBase& dlg, const double jobBox[4], const double machineBox[4]) {
  dlg.m_pJob = m_pJob;
  std::copy(jobBox, jobBox + 4, dlg.m_jobBox);
  std::copy(machineBox, machineBox + 4, dlg.m_machineBox);
  CutraPrepMacFile();
  m_pJob->BeginRun(this, 0);
  QGuiApplication::restoreOverrideCursor();
  const bool ok = dlg.DoModal() == IDOK;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  return ok;
}

void CMachiningDlg::EndLongPlateDialog() {
  m_pJob->EndRun(this);
  CutraEndMacFile();
  QGuiApplication::restoreOverrideCursor();
}
