// CDockState: the part of a frame's saved dock layout that the control-bar records rely on: the
// version of the stored form and the scaling of saved positions from the screen they were saved on
// to the current screen. The frame that saves and restores whole layouts comes with the main frame.
#pragma once
#include "win/windefs.h"

struct KxPoint;
struct KxRect;

class CDockState {
 public:
  // Version of the archive form; forms older than 2 carry no most-recently-used dock data.
  DWORD m_dwVersion = 2;

  DWORD GetVersion() const { return m_dwVersion; }
  // The screen size the layout was saved with and the current one; positions are scaled only
  // when both are known and differ.
  void SetSavedScreenSize(int cx, int cy) {
    m_cxSaved = cx;
    m_cySaved = cy;
  }
  void SetScreenSize(int cx, int cy) {
    m_cxScreen = cx;
    m_cyScreen = cy;
  }
  bool IsScaling() const;

  void ScalePoint(KxPoint& pt) const;
  // Moves the rectangle's top left corner as a point; its size is kept.
  void ScaleRectPos(KxRect& rect) const;

 private:
  int m_cxSaved = 0, m_cySaved = 0;
  int m_cxScreen = 0, m_cyScreen = 0;
};
