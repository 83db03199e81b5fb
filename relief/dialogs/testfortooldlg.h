// CTestForToolDlg: the "Test for a tool" dialog. The user picks a tool from the tool database and
// sees, for the current relief, the relief itself, what the tool can machine of it, and the
// material the tool leaves behind in false colours with a colour scale; the cursor over that
// picture reads the value under it. Nothing in the document changes.
//
// The command sets the source map and runs the dialog modally; OK and Cancel only close it.
#pragma once

#include <memory>

#include "bdotool.h"
#include "kxdialog.h"
#include "relief/grid/zmvectoriel.h"

#include <QtCore/QRect>

class Bmp8;
class Bmp32;
class QLabel;
class QPoint;

class CTestForToolDlg : public KxDialog {
 public:
  static constexpr UINT kTemplateId = 482;
  enum : int {
    IDC_TOOL_NAME = 1008,  // read-only
    IDC_TOOL_PICTURE = 1250,
    IDC_SOURCE_VIEW = 1301,
    IDC_MACHINED_VIEW = 1303,
    IDC_MATERIAL_VIEW = 1305,
    IDC_LOWEST = 1306,
    IDC_PREVIEW = 1307,
    IDC_HIGHEST = 1308,
    IDC_READOUT = 1309,
    IDC_CHOOSE_TOOL = 1310,
    IDC_COLOUR_BAR = 1311,
  };
  static constexpr int kPreviewWidth = 360, kPreviewHeight = 280, kBarWidth = 18;

  explicit CTestForToolDlg(const ZmVectoriel& source, CWnd* parent = nullptr);
  ~CTestForToolDlg() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // Button 1310: the tool database's choice; Cancel there changes nothing.
  void OnChooseTool();
  // `tool` now holds the chosen tool: its name and picture, then everything computed afresh from
  // the source relief and shown.
  void ToolChosen();
  // The cursor at a point of the preview frame: the read-out of the cell under it (views 1 and
  // 2), hidden over an empty cell or in view 0; nothing changes outside the drawn picture.
  void ShowValueAt(const QPoint& inPreview);

  // The false-colour ramp: 0..127 from black through blue-green, 128..255 on to white.
  static int RampColour(int index);
  // Ramp index of a thickness of material v over a scale of the given range, and of pixel row p
  // (from the top) of a colour bar h pixels high.
  static int MaterialIndex(double v, double range);
  static int BarIndex(int p, int h);

  int m_view = 0;  // 0 source relief, 1 machined relief, 2 remaining material
  CString m_toolName;
  BdOTool tool;

  // What the last computation made: the material left over the relief, the bounds of the colour
  // scale, the material picture, and where the preview was last drawn in its frame.
  const ZmVectoriel& GetResult() const { return m_result; }
  double GetLowest() const { return m_lowest; }
  double GetHighest() const { return m_highest; }
  const Bmp32* GetMaterialPicture() const { return m_material.get(); }
  const Bmp8* GetMachinedPicture() const { return m_machined.get(); }
  QRect GetPreviewRect() const { return m_previewRect; }

 private:
  void Compute();
  void RefreshTool();
  void Repaint();
  void PaintColourBar();

  const ZmVectoriel& m_source;
  ZmVectoriel m_result;
  std::unique_ptr<Bmp8> m_sourcePicture;
  std::unique_ptr<Bmp8> m_machined;
  std::unique_ptr<Bmp32> m_material;
  int m_ramp[256];
  QRect m_previewRect;
  double m_lowest = 0.0, m_highest = 0.0;
};
