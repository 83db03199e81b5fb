// "Long plate definition" (297) in its band form: the cut lines between the bands of a job longer
// than the machine table, placed by the user over the job's toolpaths on the drawing canvas.
// Cut-line coordinates are relative to the job box's lower-left corner, y upwards.
#pragma once
#include <vector>

#include "afx/cobject.h"
#include "geomclasses/vect.h"
#include "bandeditdlg_base.h"
#include "kxdialog.h"
#include "shell/unitvalues.h"

class Job;
struct CutLineTable;

class CCutLine : public CObject {
 public:
  static constexpr int kMaxPoints = 99;  // storage for 100, at most 99 used
  BOOL AddPoint(const CVect2D& p);       // refused at 99 points
  void ReplaceLast(const CVect2D& p);
  void Empty() { m_points.clear(); }
  void CopyFrom(const CCutLine& other) { m_points = other.m_points; }
  void Translate(const CVect2D& v);
  CVect2D Lowest() const;
  CVect2D Highest() const;
  bool DiffersFromLast(const CVect2D& p) const;
  int GetCount() const { return static_cast<int>(m_points.size()); }
  const CVect2D& GetAt(int i) const { return m_points[static_cast<size_t>(i)]; }

 private:
  std::vector<CVect2D> m_points;
};

class CBandSet : public CObject {
 public:
  ~CBandSet() override;
  double m_plateHeight = 0;  // the longest band: the machine table's Y size
  double m_jobLength = 0;
  double m_jobWidth = 0;
  std::vector<CCutLine*> m_lines;  // owned, from the bottom of the job upwards

  void Regularise();
  // The outlines of the bands, lowest first: from the bottom edge (0, 0)-(width, 0) to the first
  // cut line, between consecutive cut lines, from the last one to the top edge. Each runs along
  // its lower line and back along its upper line. One outline more than cut lines.
  std::vector<std::vector<CVect2D>> Outlines() const;
  void Load(const CutLineTable& table);
  void Store(CutLineTable& table) const;
};

// The band form of the window: the job box with a grey strip of labels on its left (the length
// of the job left beyond one machine travel above each band's start), the cut lines in
// exclusive-or cyan with square handles on their ends. Pressing a cut line's last point moves the
// line up or down; its first point redraws it point by point from the left edge to the right
// edge; its label asks for the length left after it.
class CLongPlateBandsDlg : public CLongPlateDlgBase {
 public:
  explicit CLongPlateBandsDlg(CWnd* parent = nullptr);
  ~CLongPlateBandsDlg() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;

  CBandSet* m_bands = nullptr;

  // A label: the value it shows (metres) and its baseline in canvas pixels; label 0 is the first
  // band's, label i + 1 the band above cut line i.
  int LabelCount() const;
  double LabelValue(int label) const;
  int LabelBaseline(int label) const;
  // Hit tests over the cut lines in list order: the index of the first line hit, or -1.
  int HitLastPoint(int x, int y) const;
  int HitFirstPoint(int x, int y) const;
  int HitLabel(int x, int y) const;
  // A cut line's point in canvas pixels.
  void LinePixel(const CCutLine& line, int point, int& x, int& y) const;

  enum class Mode { kNone, kClip, kMove, kRedraw };
  Mode GetMode() const { return m_mode; }
  const CCutLine& EditLine() const { return m_edit; }

 protected:
  void PaintFigures(CDC* dc) override;
  void XorEditFigure() override;
  bool EditActive() const override { return m_mode != Mode::kNone; }
  void EditLeftDown(int x, int y) override;
  void EditMouseMove(int x, int y) override;
  void EditLeftDblClk(int x, int y) override;

 private:
  int hitEnd(int x, int y, bool last) const;
  void drawLine(CDC* dc, const CCutLine& line, bool shifted);
  void drawLabels(CDC* dc);
  // The mouse point relative to the job box's corner (world in the clip mode), clamped.
  CVect2D clampedPoint(int x, int y) const;
  CVect2D moveFloatingPoint(int x, int y);
  void endChange();
  void setLimitsOf(int index, double xMax);
  void editLabel(int index);

  Mode m_mode = Mode::kNone;
  CCutLine m_edit;
  int m_editIndex = -1;
  double m_yLow = 0, m_yHigh = 0, m_xLow = 0, m_xHigh = 0;
};

// "Band length" (299): the length of the job left after a cut line.
class CBandLengthDlg : public KxDialog {
 public:
  explicit CBandLengthDlg(CWnd* parent = nullptr);
  ~CBandLengthDlg() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CLengthValue m_length;  // edit 1073
};
