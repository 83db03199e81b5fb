// "Magic Wand": from the clicked pixel the region of similar colour grows (the image library's
// region selection); Preview shows its boundary and OK traces every boundary into a closed
// polyline of top-down image pixels, handed back to the pane that opened the dialog.
#pragma once

#include <memory>
#include <vector>

#include "imagelib/bmpgeom.h"
#include "kxdialog.h"

class Bmp;

class CMagicWandDlg : public KxDialog {
 public:
  enum {
    IDD = 146, IDC_PREVIEW_AREA = 1137, IDC_SENSITIVITY = 1139, IDC_PREVIEW = 1141, IDC_NOISE = 1144,
    IDC_ANTIALIASING = 1145, IDC_DESTRUCTION = 1146, IDC_ACCEPT_THIN = 1149, IDC_NOT_THIN = 1150
  };
  explicit CMagicWandDlg(CWnd* parent = nullptr);
  ~CMagicWandDlg() override;
  // The image (32 bits), where OK puts the polylines (emptied now), and the seed (DIB pixels).
  void SetUpWand(Bmp* image, BmpPolylineArray* result, BmpIntPoint seed);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;
  void OnCancel() override;

  // The region of the seed marked in the working image (values above 0xFFFFFF).
  void SelectRegion();
  Bmp* GetWorkingImage() const { return m_working.get(); }
  int m_noise = 0, m_antialiasing = 0, m_destruction = 0, m_thin = 0;
  int m_sensitivity = 16;

  // 1 where a marked pixel touches the border or an unmarked side neighbour; a w x h grid.
  static std::vector<unsigned char> BoundaryMap(const Bmp& marked);
  // Follows the boundary from s; false for an isolated pixel. Visited pixels are cleared.
  static bool TraceBoundary(std::vector<unsigned char>& map, int w, int h, BmpIntPoint s, BmpPolyline& out);
  static BmpPolylineArray TraceContours(const Bmp& marked, bool acceptThin);

 private:
  std::unique_ptr<Bmp> m_working;
  Bmp* m_input = nullptr;
  BmpPolylineArray* m_result = nullptr;
  BmpIntPoint m_seed{0, 0};
};
