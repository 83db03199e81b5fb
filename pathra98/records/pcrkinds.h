// Toolpath kinds of the CAM plug-in, their profile sections, and the rule exports with which the
// main program decides which kinds it offers for the current selection.
//
// A kind (CPTypePcr) chooses the record class, the driver and the property pages of a toolpath;
// 0 to 19 are the kinds the user creates, 117 to 121 the kinds of the steps inside sequence
// records. The main program's tree of toolpath types also passes -1 to -5 for its own group
// entries: the rule functions answer for them, everything else treats them as kinds without a
// record. The command id (PATHRA_IdToolTips) travels beside the kind in every record and selects
// its profile section.
#pragma once

#include <cstdint>
#include <string>

#include "pathracolor.h"
#include "ui/stringtable.h"
#include "win/dynlib.h"

typedef int32_t CPTypePcr;
typedef int32_t PATHRA_IdToolTips;

// No kind, no command id.
inline constexpr int32_t kPcrNone = -1000;

enum PcrKind : int32_t {
  kPcrPlotting = 0,
  kPcrDrilling = 1,
  kPcrEngraving2D = 2,
  kPcrCutting2D = 3,
  kPcrMilling2D = 4,
  kPcrSweeping = 5,
  kPcrContouring = 6,
  kPcrLaser = 7,
  kPcrCutting3D = 8,
  kPcrEngraving3D = 9,
  kPcrIntaglio = 10,
  kPcrSequence = 11,
  kPcrFinishing = 12,
  kPcrFinishing3D = 13,
  kPcrRelivo = 14,
  kPcrRelivoSequence = 15,
  kPcrEmbossing = 16,
  kPcrVinyl = 17,
  kPcrLaserEngrave = 18,
  kPcrRelivoLaser = 19,
  kPcrStepRoughing = 117,
  kPcrStepSemiRoughing = 118,
  kPcrStepFinishing = 119,
  kPcrStepEmbossing = 120,
  kPcrStepRelivo = 121,
  kPcrAnyKind = 255,  // the rule of IsPathCanBeCreate that always allows
};

// Profile section of a command id: "KXREC" for 0, the kind's section for 1 to 19; null for any
// other value (callers guard the unset id).
const char* GetPcrSectionName(int commandId);

// The main program's path look-up handed to the hand-shake: (language or null, module word,
// kind word "HLP" or "DLL") -> path or null.
typedef const char* (*PathraLookupFn)(const char* language, const char* module, const char* kind);

// Start-up hand-shake: the program's help file and the plug-in's language library. Always 1.
QV_EXPORT int32_t BonjourPathra98(PathraLookupFn lookup);
// PATHRAGetNumColoForToolPath is declared in parampcr.h (the main program's view).
// PATHRAGetColor is declared in pathracolor.h (the main program's view).
// Kept for the main program; nothing of the plug-in reads it.
QV_EXPORT void PATHRASetDisplay(bool display);
// Whether a record of the kind may be computed group by group.
QV_EXPORT bool PathraIsPcrGroupRespectAvalaible(CPTypePcr kind);
// Whether a toolpath of the kind can be made from a selection with these counts.
QV_EXPORT bool IsPathCanBeCreate(CPTypePcr kind, int32_t markers, int32_t images, int32_t reliefs,
                                 int32_t closedContours, int32_t openContours);
QV_EXPORT bool IsPathCanBeCreateWithoutSelection(CPTypePcr kind);
// Whether the kind machines a Relivo relief (14, 15, 19).
QV_EXPORT bool IsPathUsedRelivo(CPTypePcr kind);

// The plug-in's application object: its settings file and the sticky "the user acted" flag of
// the toolpath preview. One instance, made when the library loads.
class CPathra98App {
 public:
  // Profile CONFIG\PATHRA98.INI and the help's contents page LANGUAGE/US/HELP/index.html under the installation
  // root; the plug-in's texts and unit formats.
  bool InitInstance();
  void ExitInstance();
  // The installation root (parent of the executable's folder, no trailing separator), the
  // profile and help paths made from it.
  void PrepareRootPath();

  // True once a key or mouse button was pressed since ResetInputPending.
  bool IsInputPending();
  void ResetInputPending() { m_inputPending = false; }
  // Called by the input watcher when a key or mouse button goes down.
  void NoteInput() { m_inputPending = true; }

  const char* GetRootPath() const { return m_root; }
  const char* GetProfileName() const { return m_profile; }
  const char* GetHelpPath() const { return m_help; }
  void SetHelpPath(const char* path);

 private:
  bool m_inputPending = false;
  char m_root[260] = {};
  char m_profile[300] = {};
  char m_help[1024] = {};
};

CPathra98App* GetPathra98App();

// Module word of the plug-in's string table (LANGUAGE/<lng>/PATHRA98<lng>.DLL).
inline constexpr const char* kPathra98Module = "PATHRA98";

// Entered at every export that reads the profile, opens a window or makes a record: the
// plug-in's string table is the current one for the call.
struct PathraModuleState {
  PathraModuleState();
  qv::ui::ModuleScope scope{kPathra98Module};
};

// A text of the plug-in's string table (the user's language, then "US"); `fallback` when
// neither table holds it.
std::string PathraString(unsigned id, const char* fallback = "");
