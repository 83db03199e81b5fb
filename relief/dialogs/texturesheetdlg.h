// The "Procedural texturing" sheet: two pages, Fractal and Spread, on which the user sets up a
// relief texture. On OK the texture of the page showing is computed into the target height map
// (once, whatever pages were visited) before the sheet closes. The values of both pages are
// remembered while the program runs: OK writes them back, Cancel leaves them as they were.
#pragma once

#include "kxdialog.h"
#include "relief/compute/zmfractal.h"

class ZmVectoriel;

// What the two pages show when they open. Lengths in metres, angles in radians.
struct CWTextureValues {
  // The fractal kind is taken back only when the Fractal page computed the texture.
  ZmFractalSettings fractal;

  struct Element {
    int on = 0;
    int count = 0;
    double size = 0.0;
  };
  // Cube (edge), sphere (radius), pyramid (base side), cone (base radius).
  Element elements[4] = {{1, 5000, 0.005}, {0, 0, 0.005}, {0, 0, 0.002}, {0, 0, 0.003}};
  int selectionOn = 0;
  int selectionCount = 0;
  double heightRange = 0.0;
  int rotate[3] = {0, 0, 0};
  double from[3] = {0.7853981633974483, 0.7853981633974483, 0.7853981633974483};
  double to[3] = {2.356194490192345, 2.356194490192345, 2.356194490192345};
  // Degrees; the page takes 1 to 360.
  int step = 30;
  int seed = 140474;
};

// The values the next sheet opens with.
CWTextureValues& TextureSheetValues();

class CWTextureSheet;

class CWFractalPage : public KxPropertyPage {
 public:
  CWFractalPage();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  BOOL OnApply() override;
  // The fractal fill of the target with the page's values, when this page is the active one.
  void Apply();

  CWTextureSheet* m_owner = nullptr;
  ZmVectoriel* m_target = nullptr;
  ZmFractalSettings m_values;

 private:
  void UpdateKind();
};

class CWSpreadPage : public KxPropertyPage {
 public:
  CWSpreadPage();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  BOOL OnApply() override;
  // The spread elements on the target with the page's values, when this page is the active one.
  void Apply();

  CWTextureSheet* m_owner = nullptr;
  ZmVectoriel* m_target = nullptr;
  const ZmVectoriel* m_selection = nullptr;
  CWTextureValues m_values;

 private:
  void UpdateControls();
  void AfterLeaving();
};

class CWTextureSheet : public CPropertySheet {
 public:
  explicit CWTextureSheet(CWnd* parent = nullptr);
  // Computes the texture of the active page unless one was computed already.
  void ApplyActivePage();
  bool IsComputed() const { return m_computed; }

  CWFractalPage m_fractal;
  CWSpreadPage m_spread;

 private:
  bool m_computed = false;
};

// Runs the sheet on the target (the selected relief's map, when given, is offered as "Your
// Selection"): true after OK, the texture then computed into the target; false on Cancel.
bool DoTextureSheet(ZmVectoriel& target, const ZmVectoriel* selection, CWnd* parent = nullptr);
