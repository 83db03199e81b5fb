// The NC simulation window (dialog 30797) and its palette (dialog 30796): the toolpath files of
// one PathraRender call cut out of the block of material on a height grid, the machined block
// shaded in 3D with the tool and its path drawn over it, and the block handed back to the main
// program as a height map.
//
// Lengths are millimetres (toolpath files as they are, tool records times 1000); the height map
// handed back is in the drawing's metres.
#pragma once

#include <QtGui/QImage>
#include <QtCore/QPoint>

#include <functional>
#include <memory>
#include <string>

#include "bdotool.h"
#include "kxdialog.h"
#include "simulation/ncsimentry.h"

class CNcSimulationPalette;
class NcSimCanvas;
class NcSimPicture;
class ZmVectoriel;

class CNcSimulationDlg : public KxDialog {
 public:
  static constexpr UINT kTemplateId = 30797;
  static constexpr int IDC_PICTURE = 1131;
  // The image of the camera, 1280 x 1024 pixels.
  static constexpr int kImageWidth = 1280, kImageHeight = 1024;
  enum Mode { kAnimated = 1, kFast = 2, kMaterialOnly = 3 };

  explicit CNcSimulationDlg(CWnd* parent = nullptr);
  ~CNcSimulationDlg() override;

  // Filled by the caller before the window opens.
  CStringArray m_files;
  CStringArray m_names;
  CString m_theoretical;
  CPcrToolArray m_tools;
  NcSimSettings m_settings;
  NcSimBox m_pathsBox;  // the toolpaths' box, for the material dialog
  NcSimBox m_simBox;    // the material box, narrowed by a zone

  // The machined block, once the user asked for it; the caller owns it.
  ZmVectoriel* TakeResult();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCancel() override;
  void OnOK() override;
  // Saves the placement, closes the palette and ends the window with OK.
  void CloseWindow();

  // ---- the palette's actions (each but Pause ignored while busy)
  void Run(int mode);
  void Pause();
  void Restart();
  void ResetBox();
  void StartZone();
  void SetResolution(int prec);
  void SetRenderMode(int mode);
  void EditMaterial();
  void MakeHeightMap();
  void TheoreticalChanged();

  // ---- state, for the palette and tests
  bool IsBusy() const { return m_busy; }
  bool IsComplete() const { return m_complete; }
  bool HasStock() const;
  int ResumeFile() const { return m_resumeFile; }
  long ResumeOffset() const { return m_resumeOffset; }
  CNcSimulationPalette* Palette() const { return m_palette; }
  // The height of the stock's cell, 1e30 outside it.
  double StockHeight(int col, int row) const;
  int StockColumns() const;
  int StockRows() const;
  const QImage& Picture() const { return m_picture; }  // the last rendered image
  const NcSimCanvas& Canvas() const { return *m_canvas; }
  double CameraElevation() const;
  double CameraAzimuth() const;
  double CameraScale() const;
  // Records read since the window opened (a resumed run does not read a file's start again).
  long RecordsRead() const { return m_recordsRead; }
  // Called after each file of a run (tests stop a run there); empty for none.
  std::function<void(int file)> m_afterFile;

  // ---- the picture's mouse, in the drawing area's pixels
  void OnLButtonDown(QPoint p);
  void OnLButtonUp(QPoint p);
  void OnRButtonDown(QPoint p);
  void OnRButtonUp(QPoint p);
  void OnMouseMove(QPoint p);
  void OnResize(int width, int height);
  // Paints the image and the drawings over it into the drawing area's painter.
  void PaintPicture(class QPainter& painter);

  // Image pixel <-> window point of the drawing area for the current placement (row 0 at the
  // bottom of the image).
  QPoint ImageToWindow(int a, int b) const;
  QPoint WindowToImage(QPoint p) const;

 private:
  struct Engine;

  bool BuildStock();
  void SimulateFile(int i, int mode, double start, double end);
  void Render();
  void PaintImage();
  void DrawTheoretical();
  void DrawBoxOutline(bool grid);
  void DrawZoneRectangle();
  void RefreshMarker();
  void AfterBoxChange(bool recentre);
  QRect Destination() const;
  bool PickTop(QPoint p, GxVector3& point) const;

  std::unique_ptr<Engine> m_engine;
  std::unique_ptr<NcSimCanvas> m_canvas;
  CNcSimulationPalette* m_palette = nullptr;
  NcSimPicture* m_area = nullptr;
  QImage m_picture;  // the rendered image as the window system's picture
  int m_zoom = 1;
  QPoint m_viewCentre{kImageWidth / 2, kImageHeight / 2};
  bool m_busy = false, m_complete = false, m_firstMarker = false, m_initialised = false;
  bool m_stockReady = false;
  int m_mode = kAnimated;
  int m_resumeFile = -1;
  long m_resumeOffset = -1;
  GxVector3 m_resumePos{0, 0, 0}, m_toolPos{0, 0, 0}, m_markerPos{0, 0, 0};
  bool m_rotating = false, m_zooming = false;
  int m_zoneMode = 0, m_zoneDrag = 0;
  QPoint m_dragStart;
  double m_startElevation = 0, m_startAzimuth = 0, m_startScale = 1;
  GxVector3 m_zone1{0, 0, 0}, m_zone2{0, 0, 0};
  int m_clientWidth = 0, m_clientHeight = 0;
  long m_recordsRead = 0;
  long long m_lastMarker = 0;
  ZmVectoriel* m_result = nullptr;
  bool m_closing = false;
  std::string m_skipped;  // the names of the files whose tool has no shape, in this run
};

// Dialog 30796: the tool pad beside the window.
class CNcSimulationPalette : public KxDialog {
 public:
  static constexpr UINT kTemplateId = 30796;
  static constexpr int IDC_THEO = 1220, IDC_LABEL = 1181, IDC_PROGRESS = 1214;
  // The actions in pad order: play, fast, pause, to the end, to the start, eraser, magnifier,
  // resolutions 1 2 3, rendering modes 0 and 1, the block, the relief.
  static constexpr int kHotspots[14] = {1172, 1209, 1206, 1208, 1207, 1212, 1211,
                                        1006, 1213, 1215, 1210, 1216, 1222, 1223};

  explicit CNcSimulationPalette(CNcSimulationDlg* owner);
  ~CNcSimulationPalette() override;

  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnCancel() override;

  // Action `index` of the pad (0..13), as its button does.
  void Press(int index);
  void SetLabel(const char* text);
  // Draws the fraction (at least 0.01) with its percentage, then handles the palette's waiting
  // input: the only input the program takes while a run goes on, so that pause can be pressed.
  void SetProgress(double fraction);
  double Progress() const { return m_fraction; }
  bool StopRequested() const { return m_stop != 0; }
  void ClearStop() { m_stop = 0; }
  void SetWaitCursor(bool wait);
  int m_theo = 0;

 private:
  CNcSimulationDlg* m_owner;
  unsigned char m_stop = 0;
  double m_fraction = -1;
};

// The block of a stock as a height map in the drawing's metres: nx by ny nodes over the box's x
// and y extents from its minimum corner, the heights of the cells.
ZmVectoriel* NcSimHeightMap(int nx, int ny, const NcSimBox& box, const std::function<double(int, int)>& height);
