// "Machining preview" (296): every layer of the job side by side in a grid, each as a white plate
// with its number, the extent of the toolpaths as a red dotted rectangle and the toolpaths replayed
// record by record in their tool colours; rubber-band, mouse and button zooms, two scroll bars.
#pragma once
#include <memory>

#include "kxdialog.h"

class Job;
class Lay;
class Pcr;
struct CUTRADATAKXV;
class CTraceButton;
class CDC;
class QObject;
class QScrollBar;

inline constexpr int kIdcPreviewZoom = 1003;
inline constexpr int kIdcPreviewZoomAll = 1004;
inline constexpr int kIdcPreviewZoomPrev = 1005;
inline constexpr int kIdcPreviewCanvas = 1000;
inline constexpr int kIdcPreviewVScroll = 1064;
inline constexpr int kIdcPreviewHScroll = 1065;

// How the preview walks a job: the driver programming interface's walk and record functions
// (CutraGetNbLayer ... CutraClosePcr). The machining dialog hands the library's own; tests hand
// recorded toolpaths. A table left empty shows the plates of no layer.
struct PreviewSource {
  int (*GetNbLayer)(Job* job) = nullptr;
  Lay* (*GetLayer)(Job* job, int index) = nullptr;
  int (*GetNbPcr)(Lay* layer) = nullptr;
  Pcr* (*GetPcr)(Lay* layer, int k) = nullptr;
  int (*GetToolColor)(Pcr* pcr) = nullptr;
  int (*OpenPcr)(Pcr* pcr) = nullptr;
  int (*RewindPcr)(Pcr* pcr) = nullptr;
  int (*GetNextData)(Pcr* pcr, CUTRADATAKXV* record) = nullptr;
  int (*ClosePcr)(Pcr* pcr) = nullptr;

  // The library's own functions: the job as the driver programming interface delivers it.
  static PreviewSource Library();
};

// Draws every toolpath of every layer of the job, shifted by (ox, oy), record by record with a
// one-pixel pen: the reference colour of its colour tool, or, without one, the toolpath's index in
// its layer modulo 8 of the palette yellow, green, cyan, magenta (twice). Record 0 moves with a
// marker, 1 draws a line, 2 and 3 arcs clockwise and counter-clockwise. Used by the long-plate
// editors, whose canvas shows one layer stack.
void DrawJobToolpaths(CTraceButton* canvas, CDC* dc, const PreviewSource& source, Job* job);

// Scroll requests of a scroll bar.
enum class PreviewScroll { LineLess, LineMore, PageLess, PageMore, ThumbEnd, Other };

class CMachiningPreviewDlg : public KxDialog {
 public:
  explicit CMachiningPreviewDlg(CWnd* parent = nullptr);
  ~CMachiningPreviewDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;

  void SetJob(Job* job) { m_job = job; }
  void SetSource(const PreviewSource& source) { m_source = source; }
  void SetPlate(double xmin, double ymin, double xmax, double ymax);
  void SetToolpathBox(double xmin, double ymin, double xmax, double ymax);

  // Grid of the layers: columns and rows for n layers (0, 0 for none).
  static void GridOf(int layers, int& columns, int& rows);
  // The job extent E (left, bottom, right, top).
  void JobExtent(double e[4]) const;
  void OnZoomAll();
  // Mouse in canvas client coordinates.
  void OnLeftDown(int x, int y);
  void OnMouseMove(int x, int y);
  void OnLeftUp(int x, int y);
  void OnRightDown(int x, int y, bool shiftOrCtrl);
  void OnScroll(bool horizontal, PreviewScroll request, int position);
  // The draw callback's work (inside the canvas's paint).
  void Draw();

  CTraceButton* GetCanvas() const { return m_canvas; }
  QScrollBar* GetScrollBar(bool horizontal) const;
  bool InZoomMode() const { return m_zoomMode; }

 private:
  void drawLayer(int k, double ox, double oy);
  int layerCount() const;
  void drawToolpath(Pcr* pcr, double ox, double oy, unsigned long colour);
  void drawBand(int x, int y);

  CTraceButton* m_canvas = nullptr;
  Job* m_job = nullptr;
  PreviewSource m_source;
  double m_plate[4] = {0, 0, 0, 0};
  double m_paths[4] = {0, 0, 0, 0};
  bool m_zoomMode = false;
  bool m_drag = false;
  int m_anchorX = 0, m_currentX = 0, m_anchorY = 0, m_currentY = 0;
  std::unique_ptr<QObject> m_hooks;
};
