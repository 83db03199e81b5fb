// The options sheet and the options command.
#include "shell/optionssheet.h"

#include <cstdio>
#include <string>

#include "document/docservices.h"
#include "document/draftadoc.h"
#include "shell/calcparam.h"
#include "shell/installservices.h"
#include "shell/mainframe.h"
#include "shell/optionsfields.h"
#include "shell/optionshost.h"
#include "shell/undostack.h"
#include "ui/msgbox.h"
#include "win/installroot.h"
#include "win/profile.h"
#include "win/registry.h"

namespace {

// Without an installed hook the answer is false, which gives the sheet its full material page.
bool DravenmarkModeOn() {
  auto hook = DocServices().isSimplifiedMode;
  return hook && hook();
}

// Does nothing when there is no main frame. RunOptionsCommand calls it in pairs with the arguments
// exchanged, so the second call undoes the first.
void SwitchWorkspace(int from, int to) {
  if (CMainFrame* frame = GetMainFrame()) frame->SwitchWorkspace(from, to);
}

}  // namespace

CWOptions98Sheet::CWOptions98Sheet(bool dravenmark)
    : CPropertySheet(OptionsString(280, "Options").c_str(), nullptr, 0), m_fonts(dravenmark), m_dravenmark(dravenmark) {
  // No Apply: values take effect only through OK.
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  // The pages are members of the sheet and are added by address, so they live exactly as long as
  // it does. The order of these calls is the order of the tabs.
  AddPage(&m_general);
  AddPage(&m_display);
  AddPage(&m_colors);
  AddPage(&m_grid);
  if (dravenmark) {
    AddPage(&m_material);
    AddPage(&m_characters);
  } else {
    AddPage(&m_materialFull);
  }
  AddPage(&m_spell);
  AddPage(&m_calcul);
  AddPage(&m_allowances);
  AddPage(&m_fonts);
}

CWOptions98Sheet::~CWOptions98Sheet() = default;

// Fills the pages from the program, shows the sheet and carries the values back only on IDOK. A
// given show function replaces DoModal and its result is treated alike. Past the first check there
// must be no early return, or the CAM workspace would not be restored.
int RunOptionsCommand(CDraftaDoc* doc, const std::function<int(CWOptions98Sheet&)>& show) {
  if (!doc || OptionsIsBitmapEditorRunning()) return 0;

  // The CAM workspace is left for the time of the sheet.
  const bool leftCam = doc->GetMode() == kModeCam;
  if (leftCam) SwitchWorkspace(kModeCam, kModeObjects);

  // The stored number is kept unclamped for the comparison after OK. A stored -5 is shown as 0,
  // and since 0 differs from -5, OK arms auto save again.
  const int autoSave = static_cast<int>(qv::GetProfileInt("Options", "AutoSave", 0));
  CWOptions98Sheet sheet(DravenmarkModeOn());
  LoadComputationParameters();

  CWOptions98General& general = sheet.m_general;
  // A hand-edited profile may hold anything: the switch is on or off, the minutes never negative.
  general.m_sound = qv::GetProfileInt("SOUND", "SOUND", 1) != 0 ? 1 : 0;
  general.m_autoSave = static_cast<UINT>(autoSave < 0 ? 0 : autoSave);
  CUndoStack* undo = doc->GetUndoStack();
  // Without an undo stack the page keeps its initial level of 10, which OK still writes to the
  // profile.
  if (undo) general.m_undoLevel = static_cast<UINT>(undo->GetUndoLevel());
  general.m_unitIndex = GetGlobalUnit();

  CView* view = doc->GetActiveView();
  CPrefDraftaView* viewPref = view ? OptionsViewPreferences(view) : nullptr;
  CWOptions98Display& display = sheet.m_display;
  if (viewPref) {
    // Copies the whole preference set, not just the colours, because the whole set is copied back
    // after OK.
    sheet.m_colors.m_pref.CopyFrom(*viewPref);
    display.m_showStartPoint = viewPref->VisuPtDep;
    display.m_showSens = viewPref->VisuSens;
    display.m_showRuler = viewPref->RegleVisible;
    display.m_showControlPoint = viewPref->VisuPtEC;
    display.m_showBitmap = viewPref->VisuBitmap;
    display.m_snapDistance = static_cast<UINT>(viewPref->DistanceProximite);
    display.m_surfaceStep = static_cast<UINT>(viewPref->PasSurface);
    display.m_arrowMove = viewPref->DepArrow;
    display.m_renderRelivo = viewPref->RenderRilvan;
  }

  const int languageBefore = GetCurrentLanguageId();
  // The General page makes a chosen unit the display unit at once; Cancel gives the previous one
  // back.
  const int unitBefore = GetCurrentUnit();
  const int result = show ? show(sheet) : sheet.DoModal();

  if (result == IDOK) {
    // Every page has taken its values: the engine gets the parameters and tolerances together.
    SaveComputationParameters();
    HandOverComputationParameters();

    if (undo) undo->SetUndoLevel(static_cast<int>(general.m_undoLevel));

    // An index of -1, meaning no unit is selected, leaves the global unit alone.
    if (general.m_unitIndex >= 0 && general.m_unitIndex < kOptionsUnitCount) SetGlobalUnit(general.m_unitIndex);
    // No language chosen (an empty language table) leaves the language as it is.
    if (general.m_languageId >= 0) {
      SetCurrentLanguageCode(GetLanguageCodeById(general.m_languageId));
      const std::string number = std::to_string(GetLanguageNumberById(general.m_languageId));
      qv::RegistrySetString(kInstallerLanguageKey, "Language", number.c_str());
      qv::RegistrySetString(kInstallerLanguageKey, "InstLanguage", GetLanguageNameById(general.m_languageId));
    }

    if (viewPref) {
      // Must come before the Display values: it overwrites every preference CopyFrom covers, so
      // placed later it would replace them with those of the Colors page.
      viewPref->CopyFrom(sheet.m_colors.m_pref);
      viewPref->DistanceProximite = static_cast<int>(display.m_snapDistance);
      viewPref->VisuPtDep = display.m_showStartPoint;
      viewPref->VisuSens = display.m_showSens;
      viewPref->RegleVisible = display.m_showRuler;
      viewPref->VisuPtEC = display.m_showControlPoint;
      viewPref->VisuBitmap = display.m_showBitmap;
      viewPref->PasSurface = static_cast<int>(display.m_surfaceStep);
      viewPref->DepArrow = display.m_arrowMove;
      viewPref->RenderRilvan = display.m_renderRelivo;
      const int mode = doc->GetMode();
      // In relief and CAM mode the values reach the view but are not saved as the profile's
      // preferences.
      if (mode != kModeRelief && mode != kModeCam) viewPref->SaveProfile();
      OptionsRefreshView(view);
    }

    qv::WriteProfileInt("SOUND", "SOUND", general.m_sound);
    qv::WriteProfileInt("Options", "AutoSave", static_cast<int>(general.m_autoSave));
    if (static_cast<int>(general.m_autoSave) != autoSave) doc->ArmAutoSave();
    qv::WriteProfileInt("Options", "UndoLevel", static_cast<int>(general.m_undoLevel));

    if (general.m_languageId != languageBefore) {
      // The toolpath kind tree is cached in the language it was built in.
      const std::string cache = qv::NativePath("CONFIG\\TreePcr.VCP");
      // The result is ignored, since a cache file that does not exist needs no removal.
      std::remove(cache.c_str());
      // The settings are already stored at this point, so answering No only puts off the restart
      // and takes nothing back.
      if (AfxMessageBox(OptionsString(245,
                                      "You have chosen an option that needs to restart the application.\n"
                                      "Do you want to restart now ?")
                            .c_str(),
                        MB_YESNO) == IDYES)
        OptionsPostAppExit();
    }
  } else {
    // Any result other than IDOK counts as Cancel.
    SetCurrentUnit(unitBefore);
  }

  if (leftCam) SwitchWorkspace(kModeObjects, kModeCam);
  return result;
}
