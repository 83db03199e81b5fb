// "Long plate definition" (297) in its panel form: the outlines of the panels of a job machined
// window by window on a machine with an automatic panel axis, drawn by the user over the job.
#pragma once
#include <vector>

#include "afx/cobject.h"
#include "geomclasses/vect.h"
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

class CLongPlatePanelsDlg : public KxDialog {
 public:
  explicit CLongPlatePanelsDlg(CWnd* parent = nullptr);
  ~CLongPlatePanelsDlg() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;

  Job* m_pJob = nullptr;
  CPanelSet* m_panels = nullptr;
  double m_winX = 0, m_winY = 0;
  double m_machineBox[4] = {};
  double m_jobBox[4] = {};
};
