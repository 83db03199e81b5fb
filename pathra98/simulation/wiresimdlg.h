// The wire simulation window (dialog 153, "Simulation"): a quick check of toolpath files without
// removing material. Every file is replayed into the toolpath preview control in footprint mode:
// along each move the tool's cut width at a chosen surface height, every accuracy step, in a
// colour per file, with the chosen view, zoom, tool tip and the drawing's contours in red.
//
// Lengths are millimetres (the files' own); the depth and accuracy fields show them through the
// suite's length fields, in metres.
#pragma once

#include <QtCore/QPoint>

#include <functional>
#include <memory>

#include "afx/collections.h"
#include "afx/cstring.h"
#include "generation/pathragenerate.h"
#include "geomclasses/vect.h"
#include "bdotool.h"
#include "kxdialog.h"
#include "shell/unitvalues.h"
#include "simulation/viewbutton.h"

class CDC;
class FieldLeaveWatch;
class QRubberBand;

class CWireSimulationDlg : public KxDialog {
 public:
  static constexpr UINT kTemplateId = 153;
  enum : int {
    IDC_DEPTH_SLIDER = 1139,
    IDC_DEPTH = 1140,
    IDC_BOTTOM = 1153,
    IDC_VIEW_PICTURE = 1155,
    IDC_VIEW = 1145,
    IDC_ACCURACY_SLIDER = 1009,
    IDC_ACCURACY = 1000,
    IDC_THEO = 1220,
    IDC_EXIT = 1048,
    IDC_AREA = 1131,
  };
  enum : UINT { ID_ZOOM_PART = 32848, ID_ZOOM_PREVIOUS = 32849, ID_ZOOM_ALL = 32850, ID_REDRAW = 32771 };

  explicit CWireSimulationDlg(CWnd* parent = nullptr);
  ~CWireSimulationDlg() override;

  // Filled by the caller.
  CStringArray m_files;
  CPcrToolArray m_tools;
  CString m_theoretical;
  int m_theo = 0;  // the "Theoretical" check box

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;
  void OnCancel() override;

  // The toolpath box (millimetres) and the zoom box: the toolpath box widened on each side by a
  // twentieth of its extent. Without a readable file both are a unit square at 0.
  void ComputeBox();
  const CVect3D& BoxMin() const { return m_boxMin; }
  const CVect3D& BoxMax() const { return m_boxMax; }
  const CVect3D& ZoomMin() const { return m_zoomMin; }
  const CVect3D& ZoomMax() const { return m_zoomMax; }

  // Depth (surface height) and accuracy, as the sliders and fields set them.
  void OnDepthSlider(int position);
  void OnDepthLeft();
  void OnAccuracySlider(int position);
  void OnAccuracyLeft();
  double Depth() const { return m_depth; }
  double Step() const { return m_step; }
  int DepthPosition() const;
  int AccuracyPosition() const;
  // View index 0..5 and its angles (degrees about X, Y, Z).
  void ApplyView();
  int m_view = 0;
  double m_angles[3] = {0, 0, 0};

  // Draws everything again (the area's owner drawing), in pieces of a bounded number of records
  // or footprints; between two pieces the picture so far is shown and the window answers its
  // input. A key or a click, or a new drawing request (a setting or the view changed) stops it,
  // and it starts again once the input is handled; Escape stops the file being drawn (between
  // two files, the whole drawing).
  void DrawAll(CPcrViewButton& area, CDC& dc);
  // Called at each piece of a drawing, before the input is answered, with the pieces so far.
  void SetPieceHook(std::function<void(long)> hook) { m_pieceHook = std::move(hook); }
  long PiecesDrawn() const { return m_pieces; }
  bool IsDrawing() const { return m_drawing; }
  // Records drawn by the last drawing, the theoretical file's included.
  long RecordsDrawn() const { return m_recordsDrawn; }
  CPcrViewButton& Area() { return m_area; }

  // The zoom rectangle and the right button, in the area's pixels.
  void OnAreaPress(Qt::MouseButton button, QPoint p, bool doubleClick);
  void OnAreaMove(QPoint p);
  void OnAreaRelease(Qt::MouseButton button, QPoint p);
  bool InZoomMode() const { return m_zoomMode; }

 private:
  class Input;
  // False when the drawing must stop (input waiting); Escape ends the file only.
  bool DrawFile(CPcrViewButton& area, CDC& dc, const CString& path, bool marks);
  // The end of a piece: false when the drawing must stop there.
  bool DrawPiece(CDC& dc);
  void Redraw();
  void DrawRubber();
  void SavePlacement();

  CPcrViewButton m_area;
  CVect3D m_boxMin, m_boxMax, m_zoomMin, m_zoomMax;
  double m_depth = 0, m_step = 0.001;
  int m_bottom = 0;
  bool m_drawing = false, m_zoomMode = false, m_dragging = false, m_initialised = false;
  QPoint m_start, m_current;
  long m_recordsDrawn = 0, m_pieces = 0;
  std::function<void(long)> m_pieceHook;
  std::unique_ptr<Input> m_input;
  QRubberBand* m_rubber = nullptr;  // the zoom rectangle over the area
  std::unique_ptr<FieldLeaveWatch> m_leave;
  CLengthValue m_depthField, m_stepField;
};
