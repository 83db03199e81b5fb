// The saved layout of one control bar (tool bar, palette or dock bar) of a frame window, and its
// stored forms: a section of the application profile, a section of a named ini file, the main
// program's palette record and an archive. The frame decides how many bars there are and makes one
// record per bar; this file knows one record.
#pragma once
#include "afx/collections.h"
#include "win/windefs.h"

#include <cstdint>
#include <vector>

class CArchive;
class CDockState;

struct KxPoint {
  int32_t x = 0;
  int32_t y = 0;
};
inline bool operator==(const KxPoint& a, const KxPoint& b) { return a.x == b.x && a.y == b.y; }

// Edges as the window system gives them: right and bottom lie just outside.
struct KxRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};
inline bool operator==(const KxRect& a, const KxRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The main program's palette record: seven leading fields of its own, then the fields of a
// control-bar record in the same order and widths.
struct TPaletteInfos {
  int32_t m_nHead[7] = {0, 0, 0, 0, 0, 0, 0};  // the main program's own fields
  int32_t m_nBarID = 0;
  BOOL m_bVisible = FALSE;
  BOOL m_bFloating = FALSE;
  BOOL m_bHorz = FALSE;
  BOOL m_bDockBar = FALSE;
  KxPoint m_pointPos{-1, -1};
  int32_t m_nMRUWidth = 32767;
  BOOL m_bDocking = FALSE;
  UINT m_uMRUDockID = 0;
  KxRect m_rectMRUDockPos;
  DWORD m_dwMRUFloatStyle = 0;
  KxPoint m_ptMRUFloatPos;
  CPtrArray m_arrBarID;  // the ids, each kept in a pointer slot
  void* m_pBar = nullptr;
};

class KXControlBarInfo {
 public:
  KXControlBarInfo();
  ~KXControlBarInfo();

  // Application profile ("%s-Bar%d" section of the profile file the library was given).
  BOOL SaveStateProfile(LPCSTR profileName, int index);
  BOOL LoadStateProfile(LPCSTR profileName, int index, CDockState* dockState);
  // The same in a named ini file.
  BOOL SaveStateProfilePrivate(LPCSTR fileName, LPCSTR profileName, int index);
  BOOL LoadStateProfilePrivate(LPCSTR fileName, LPCSTR profileName, int index, CDockState* dockState);
  // The main program's palette record.
  BOOL SaveState(TPaletteInfos* record, int index, int ignored);
  BOOL LoadState(TPaletteInfos* record, int index, int ignored, CDockState* dockState);
  // Archive form.
  void Serialize(CArchive& ar, CDockState* dockState);

  // A docked, visible bar in its default place with at most one id: nothing worth saving.
  bool HasDefaultState() const;

  int32_t m_nBarID;
  BOOL m_bVisible;
  BOOL m_bFloating;
  BOOL m_bHorz;
  BOOL m_bDockBar;  // set by the caller, never stored
  KxPoint m_pointPos;
  int32_t m_nMRUWidth;
  BOOL m_bDocking;
  UINT m_uMRUDockID;
  KxRect m_rectMRUDockPos;
  DWORD m_dwMRUFloatStyle;
  KxPoint m_ptMRUFloatPos;
  std::vector<DWORD> m_arrBarID;  // for a dock bar: the bars it holds, in order
  void* m_pBar;                   // the live bar, filled by the caller, never stored
};

// Hands the application's profile file (e.g. "CONFIG\DRAFTA.INI") to this library's profile
// functions; the main program calls it at start-up.
void WidgraSetProfileFile(const char* fileName);
