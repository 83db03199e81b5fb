// The workspace bar sets of the main frame: one remembered arrangement of the bars per kind of
// work (objects, relief, CAM), switched with the document's editing mode, stored in the palette
// profile at close and read back at creation.
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QDockWidget>

#include <algorithm>
#include <string>

#include "cam/camwindows.h"
#include "kxcontrolbarinfo.h"
#include "kxdockstate.h"
#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "shell/palettetoolbar.h"
#include "ui/dialogfit.h"
#include "win/profile.h"

namespace {

// These lists decide which bars ShowBarSet shows or hides for a set. They don't limit what a set
// remembers: StoreBarSet records every control bar that has a dock widget, including bars named in
// another set's list or in none.
constexpr CMainFrame::Palette kSet1Bars[] = {
    CMainFrame::kTextPalette,        CMainFrame::kContourPalette, CMainFrame::kAlignmentPalette,
    CMainFrame::kShapesPalette,      CMainFrame::kPointPalette,   CMainFrame::kTransformationPalette,
    CMainFrame::kDuplicationPalette, CMainFrame::kSurfacePalette, CMainFrame::kMainToolPalette};
constexpr CMainFrame::Palette kSet2Bars[] = {CMainFrame::kReliefEffectsPalette, CMainFrame::kReliefTexturePalette,
                                             CMainFrame::kReliefDiePalette,     CMainFrame::kReliefToolFitPalette,
                                             CMainFrame::kReliefViewerPalette,  CMainFrame::kReliefToolPalette};
constexpr CMainFrame::Palette kSet3Bars[] = {CMainFrame::kCamPalette};

// Both values stay 0 when there is no primary screen, so callers receive a defined size either
// way.
void ScreenSize(int& cx, int& cy) {
  cx = cy = 0;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    cx = screen->geometry().width();
    cy = screen->geometry().height();
  }
}

// The lists hold raw owning pointers, so clearing one without this would leak its entries. An
// empty list is fine, which lets callers free a list they may never have filled.
void FreeState(std::list<KXControlBarInfo*>& state) {
  for (KXControlBarInfo* info : state) delete info;
  state.clear();
}

}  // namespace

// Modes 1, 2 and 3 share one set, so moving between them rearranges nothing. Modes without a set,
// such as 5, give -1, which the store, show and apply methods all ignore.
int CMainFrame::GetBarSet(int mode) {
  switch (mode) {
    case 1:
    case 2:
    case 3:
      return 1;
    case 4:
      return 2;
    case 6:
      return 3;
    default:
      return -1;
  }
}

// Sets are numbered from 1 while m_barSets is indexed from 0. A set out of range, including the -1
// from GetBarSet, counts as empty.
size_t CMainFrame::GetBarSetSize(int set) const { return set >= 1 && set <= kBarSets ? m_barSets[set - 1].size() : 0; }

// Appends one newly allocated entry per bar that has a dock widget; the caller owns the entries
// and must release them with FreeState.
void CMainFrame::GetLiveDockState(std::list<KXControlBarInfo*>& state) {
  for (CControlBar* bar : GetControlBars()) {
    if (!bar->GetDockWidget()) continue;
    auto* info = new KXControlBarInfo;
    info->m_nBarID = static_cast<int32_t>(bar->GetDlgCtrlID());
    info->m_bVisible = bar->IsVisible();
    info->m_bFloating = bar->IsFloating();
    info->m_bHorz = bar->IsFloating() || bar->IsHorzDocked();
    const POINT pos = bar->GetBarPosition();
    info->m_pointPos = {pos.x, pos.y};
    if (auto* tool = dynamic_cast<CToolBar*>(bar)) info->m_nMRUWidth = tool->m_nMRUWidth;
    info->m_bDocking = TRUE;
    const UINT dock = bar->GetDockBarId();
    // A floating bar gets dock 0 here, the value SetLiveDockState reads as "no dock remembered"
    // and replaces with the top dock.
    info->m_uMRUDockID = dock == AFX_IDW_DOCKBAR_FLOAT ? 0 : dock;
    const QRect r = bar->GetDockWidget()->geometry();
    // The right and bottom edges are computed because QRect::right() is one less than left plus
    // width. With left 10 and width 200 this stores 210, where right() would give 209.
    info->m_rectMRUDockPos = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    info->m_dwMRUFloatStyle = bar->GetBarStyle();
    info->m_ptMRUFloatPos = {pos.x, pos.y};
    info->m_pBar = bar;
    state.push_back(info);
  }
}

// Bars are found again by their ID, not through m_pBar, so entries read from a profile work as
// well as live ones. Entries whose ID matches no bar are skipped, and the caller keeps ownership
// of the list.
void CMainFrame::SetLiveDockState(const std::list<KXControlBarInfo*>& state) {
  for (const KXControlBarInfo* info : state) {
    CControlBar* bar = GetControlBar(static_cast<UINT>(info->m_nBarID));
    if (!bar) continue;
    m_defaultFloats.erase(std::remove(m_defaultFloats.begin(), m_defaultFloats.end(), bar), m_defaultFloats.end());
    if (info->m_bFloating) {
      // A position kept from a larger screen still shows the palette.
      QWidget* dock = bar->GetDockWidget();
      QPoint at(info->m_pointPos.x, info->m_pointPos.y);
      // The larger of the current size and the size hint is used for the reachability check, per
      // dimension: a 100x30 dock with a 180x60 hint is checked as 180x60.
      if (dock) at = qv::ui::KeptReachable(QRect(at, dock->size().expandedTo(dock->sizeHint())), dock).topLeft();
      FloatControlBar(bar, {at.x(), at.y()});
    } else
      DockControlBar(bar, info->m_uMRUDockID ? info->m_uMRUDockID : AFX_IDW_DOCKBAR_TOP);
    // Visibility comes after placement and is applied to hidden bars too, so they already have
    // their position when shown later.
    ShowControlBar(bar, info->m_bVisible, FALSE);
  }
}

// Replaces the set's records with the given state, or with the live bars when dockState is null. A
// list passed in is only read and stays with the caller.
void CMainFrame::StoreBarSet(int set, const std::list<KXControlBarInfo*>* dockState) {
  if (set < 1 || set > kBarSets) return;
  auto& records = m_barSets[set - 1];
  for (TPaletteInfos* r : records) delete r;
  records.clear();
  std::list<KXControlBarInfo*> live;
  if (!dockState) {
    GetLiveDockState(live);
    dockState = &live;
  }
  // The index advances only when an entry is saved, so the records stay numbered without gaps. If
  // the second of three fails, the others become 0 and 1, matching how ApplyBarSet counts them.
  int count = 0;
  for (KXControlBarInfo* info : *dockState) {
    auto* record = new TPaletteInfos;
    if (info->SaveState(record, count, 0)) {
      records.push_back(record);
      ++count;
    } else {
      delete record;
    }
  }
  FreeState(live);
}

// Given a list, this frees its old entries, fills it from the records and leaves the bars on
// screen alone; the caller then owns the new entries. Given null, it arranges the live bars
// instead.
void CMainFrame::ApplyBarSet(int set, std::list<KXControlBarInfo*>* dockState) {
  if (set < 1 || set > kBarSets) return;
  std::list<KXControlBarInfo*> temporary;
  std::list<KXControlBarInfo*>& target = dockState ? *dockState : temporary;
  FreeState(target);
  CDockState scaling;
  int cx, cy;
  ScreenSize(cx, cy);
  // Both sizes are the current screen, so the records are read as having been taken on it.
  // ReadDockState differs by passing the size kept in the profile.
  scaling.SetScreenSize(cx, cy);
  scaling.SetSavedScreenSize(cx, cy);
  int i = 0;
  for (TPaletteInfos* record : m_barSets[set - 1]) {
    auto* info = new KXControlBarInfo;
    info->LoadState(record, i++, 0, &scaling);
    target.push_back(info);
  }
  if (!dockState) {
    SetLiveDockState(temporary);
    FreeState(temporary);
  }
}

// Palettes that have not been created are null in m_palettes and are skipped. The lambda is
// generic because the three arrays have different lengths.
void CMainFrame::ShowBarSet(int set, BOOL show, BOOL delay) {
  auto apply = [&](const auto& bars) {
    for (Palette p : bars)
      if (m_palettes[p]) ShowControlBar(m_palettes[p], show, delay);
  };
  switch (set) {
    case 1:
      apply(kSet1Bars);
      break;
    case 2:
      apply(kSet2Bars);
      break;
    case 3:
      apply(kSet3Bars);
      break;
    default:
      break;
  }
}

// Runs after ApplyBarSet, so the set's main palette appears even if the set has no records yet or
// remembers it as hidden.
void CMainFrame::ShowSetDefaults(int set) {
  // The canvas's look (2, 5, 7) comes with the drawing view's canvas.
  auto show = [this](Palette p, BOOL delay) {
    if (m_palettes[p]) {
      ShowControlBar(m_palettes[p], TRUE, delay);
      if (QWidget* w = m_palettes[p]->GetDockWidget()) w->repaint();
    }
  };
  // Records cover bars of other sets too, so applying set 2 or 3 may have brought this palette
  // back.
  auto hideMainPalette = [this] {
    if (IsPaletteVisible(kMainToolPalette)) ShowControlBar(m_palettes[kMainToolPalette], FALSE, FALSE);
  };
  switch (set) {
    case 1:
      show(kMainToolPalette, FALSE);
      break;
    case 2:
      hideMainPalette();
      show(kReliefToolPalette, TRUE);
      break;
    case 3:
      hideMainPalette();
      show(kCamPalette, FALSE);
      break;
    default:
      break;
  }
}

// Mode 2 on either side leaves the bars untouched.
void CMainFrame::SwitchWorkspace(int oldMode, int newMode) {
  ShellTrace(("frame switch " + std::to_string(oldMode) + " " + std::to_string(newMode)).c_str());
  if (oldMode == newMode || oldMode == 2 || newMode == 2) return;
  // Leaving the CAM module records whether its toolpath windows were open, and hides them.
  if (oldMode == 6) HideToolPathWindows(true);
  const int oldSet = GetBarSet(oldMode), newSet = GetBarSet(newMode);
  if (oldSet == newSet) return;
  // The old set must be stored before its bars are hidden, or they would be remembered as
  // invisible. Hiding in turn precedes ApplyBarSet, so the new set's own visibility has the last
  // word on shared bars.
  StoreBarSet(oldSet, nullptr);
  ShowBarSet(oldSet, FALSE, FALSE);
  ApplyBarSet(newSet, nullptr);
  ShowSetDefaults(newSet);
  if (m_pPatternFillWnd && m_pPatternFillWnd->IsWindowVisible()) m_pPatternFillWnd->ShowWindow(SW_HIDE);
  // Reached only when the set changes: going from 1 to 3 returns earlier and keeps the previous
  // value.
  m_nLastSwitchMode = newMode;
}

// Profile names count from 0, so base name "Bars" puts set 1 under "Bars0". Passing a list keeps
// ReadDockState from moving live bars; a profile without entries leaves the set empty.
void CMainFrame::LoadBarStates(const char* baseName) {
  for (int i = 0; i < kBarSets; ++i) {
    std::list<KXControlBarInfo*> state;
    const std::string name = std::string(baseName ? baseName : "") + std::to_string(i);
    ReadDockState(name.c_str(), &state);
    StoreBarSet(i + 1, &state);
    FreeState(state);
  }
}

// Writes the stored records, not the bars on screen, so the current arrangement must have gone
// through StoreBarSet first.
void CMainFrame::SaveBarStates(const char* baseName) {
  for (int i = 0; i < kBarSets; ++i) {
    std::list<KXControlBarInfo*> state;
    ApplyBarSet(i + 1, &state);
    const std::string name = std::string(baseName ? baseName : "") + std::to_string(i);
    WriteDockState(name.c_str(), &state);
    FreeState(state);
  }
}

// Uses the private file when m_strPaletteProfile is set, otherwise the application profile.
// Entries are appended to a passed list without clearing it, and the caller owns them.
void CMainFrame::ReadDockState(const char* profileName, std::list<KXControlBarInfo*>* dockState) {
  const std::string name = profileName ? profileName : "";
  const std::string summary = name + "-Summary";
  const bool privateFile = !m_strPaletteProfile.empty();
  auto readInt = [&](const char* key) {
    return privateFile ? qv::ProfileGetInt(m_strPaletteProfile.c_str(), summary.c_str(), key, 0)
                       : static_cast<int>(qv::GetProfileInt(summary.c_str(), key, 0));
  };
  // A damaged count never makes the frame read more entries than it has bars to match.
  int bars = readInt("Bars");
  // A count of -5 reads as 0 and 100000 as 4096.
  if (bars < 0) bars = 0;
  if (bars > 4096) bars = 4096;
  CDockState scaling;
  scaling.SetSavedScreenSize(readInt("ScreenCX"), readInt("ScreenCY"));
  int cx, cy;
  ScreenSize(cx, cy);
  scaling.SetScreenSize(cx, cy);
  std::list<KXControlBarInfo*> temporary;
  std::list<KXControlBarInfo*>& target = dockState ? *dockState : temporary;
  for (int i = 0; i < bars; ++i) {
    auto* info = new KXControlBarInfo;
    if (privateFile)
      info->LoadStateProfilePrivate(m_strPaletteProfile.c_str(), name.c_str(), i, &scaling);
    else
      info->LoadStateProfile(name.c_str(), i, &scaling);
    if (!GetControlBar(static_cast<UINT>(info->m_nBarID))) {
      // A bar the frame no longer has: the entry and its section go.
      const std::string section = name + "-Bar" + std::to_string(i);
      if (privateFile)
        qv::ProfileWriteString(m_strPaletteProfile.c_str(), section.c_str(), nullptr, nullptr);
      else
        qv::WriteProfileString(section.c_str(), nullptr, nullptr);
      delete info;
      continue;
    }
    target.push_back(info);
  }
  if (!dockState) {
    SetLiveDockState(temporary);
    FreeState(temporary);
  }
}

void CMainFrame::WriteDockState(const char* profileName, const std::list<KXControlBarInfo*>* dockState) {
  std::list<KXControlBarInfo*> live;
  if (!dockState) {
    GetLiveDockState(live);
    dockState = &live;
  }
  const std::string name = profileName ? profileName : "";
  const bool privateFile = !m_strPaletteProfile.empty();
  // Only successful writes advance the number, so "Bars" equals the entries written.
  // Higher-numbered sections from an earlier, longer write are not removed, but ReadDockState
  // stops at this count.
  int count = 0;
  for (KXControlBarInfo* info : *dockState) {
    const BOOL wrote = privateFile ? info->SaveStateProfilePrivate(m_strPaletteProfile.c_str(), name.c_str(), count)
                                   : info->SaveStateProfile(name.c_str(), count);
    if (wrote) ++count;
  }
  // The screen size goes along so that the next read can relate the positions to the screen in use
  // then.
  int cx, cy;
  ScreenSize(cx, cy);
  const std::string summary = name + "-Summary";
  const std::pair<const char*, int> keys[] = {{"Bars", count}, {"ScreenCX", cx}, {"ScreenCY", cy}};
  for (const auto& [key, value] : keys) {
    if (privateFile)
      qv::ProfileWriteInt(m_strPaletteProfile.c_str(), summary.c_str(), key, value);
    else
      qv::WriteProfileInt(summary.c_str(), key, value);
  }
  FreeState(live);
}
