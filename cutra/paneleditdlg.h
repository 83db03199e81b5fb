// "Long plate definition" (297) in its panel form: the outlines of the panels of a job machined
// window by window on a machine with an automatic panel axis, drawn by the user over the job.
#pragma once
#include <vector>

#include "afx/cobject.h"
#include "geomclasses/vect.h"
#include "bandeditdlg_base.h"
#include "kxdialog.h"

class Job;
struct CutLineTable;

class CPanelOutline : public CObject {
 public:
  static constexpr int kMaxPoints = 99;
  BOOL AddPoint(const CVect2D& p);
  void ReplaceLast(const CVect2D& p);
  void Empty() { m_points.clear(); }
  void CopyFrom(const CPanelOutline& other) { m_points = other.m_points; }
  CVect2D Lowest() const;
  CVect2D Highest() const;
  CVect2D Centre() const;
  void Offset(double distance);
  bool DiffersFromLast(const CVect2D& p) const;
  int GetCount() const { return static_cast<int>(m_points.size()); }
  const CVect2D& GetAt(int i) const { return m_points[static_cast<size_t>(i)]; }

 private:
  std::vector<CVect2D> m_points;
};

class CPanelSet : public CObject {
 public:
  ~CPanelSet() override;
  std::vector<CPanelOutline*> m_outlines;  // owned

  void Load(const CutLineTable& table);
  void Store(CutLineTable& table) const;
  void RemoveTooLarge(double winX, double winY);
  void OffsetAll(double distance);
};

// The panel form of the window: the outlines in red, hatched, with a centre handle that deletes
// the outline it belongs to; a press elsewhere starts a new outline, drawn point by point (points
// snap to the corners of the other outlines, and no outline grows beyond the panel size) and
// closed by a double-click.
class CLongPlatePanelsDlg : public CLongPlateDlgBase {
 public:
  explicit CLongPlatePanelsDlg(CWnd* parent = nullptr);
  ~CLongPlatePanelsDlg() override;
  BOOL OnInitDialog() override;

  CPanelSet* m_panels = nullptr;
  double m_winX = 0, m_winY = 0;

  bool IsDrawing() const { return m_drawing; }
  const CPanelOutline& EditOutline() const { return m_edit; }
  // The outline whose centre handle is at the pixel (list order), or -1.
  int HitCentre(int x, int y) const;
  // The mouse point in world coordinates, snapped to an outline's point and clamped to the panel
  // size around the fixed points of the outline being drawn.
  CVect2D SnappedPoint(int x, int y) const;

 protected:
  void PaintFigures(CDC* dc) override;
  void XorEditFigure() override;
  bool EditActive() const override { return m_drawing; }
  void EditLeftDown(int x, int y) override;
  void EditMouseMove(int x, int y) override;
  void EditLeftDblClk(int x, int y) override;

 private:
  void drawOutline(CDC* dc, const CPanelOutline& outline, unsigned long colour);
  void drawEditOutline(CDC* dc);

  bool m_drawing = false;
  CPanelOutline m_edit;
};
