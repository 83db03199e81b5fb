// "Long plate definition" (297) in its band form: the cut lines between the bands of a job longer
// than the machine table, placed by the user over the job's toolpaths on the drawing canvas.
// Cut-line coordinates are relative to the job box's lower-left corner, y upwards.
#pragma once
#include <vector>

#include "afx/cobject.h"
#include "geomclasses/vect.h"
#include "kxdialog.h"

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
  void Load(const CutLineTable& table);
  void Store(CutLineTable& table) const;
};

class CLongPlateBandsDlg : public KxDialog {
 public:
  explicit CLongPlateBandsDlg(CWnd* parent = nullptr);
  ~CLongPlateBandsDlg() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;

  Job* m_pJob = nullptr;
  CBandSet* m_bands = nullptr;
  double m_machineBox[4] = {};  // xmin, ymin, xmax, ymax (world)
  double m_jobBox[4] = {};
};
