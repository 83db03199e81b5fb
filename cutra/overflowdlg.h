// "Overflow on X/Y " (286): tells the user that the job does not fit the machine table or the
// plate, with the machining dialog's message and a scaled picture of the machine table, the plate,
// the material box and the standard point; "Continue anyway" (OK) or "Go back for correction"
// (Cancel, Escape).
#pragma once
#include "afx/cstring.h"
#include "kxdialog.h"

#include <QtCore/QPoint>
#include <QtCore/QRect>

class QPainter;

// The picture drawn over control 1328: world (metres) to pixels, world Y upwards.
class COverflowPicture : public QObject, public CButton {
 public:
  COverflowPicture();
  ~COverflowPicture() override;

  BOOL SubclassButton(QWidget* button);
  // Machine table, plate and material box (xmin, ymin, xmax, ymax each), standard point (x, y).
  void SetData(const double table[4], const double plate[4], const double material[4], const double point[2]);
  // Recomputes the drawing transform for an item rectangle and draws the picture into it.
  void Draw(QPainter& painter, const QRect& item);
  // A world point in pixels under the last transform.
  QPoint ToPixel(double x, double y) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  double m_table[4] = {}, m_plate[4] = {}, m_material[4] = {}, m_point[2] = {};
  double m_scaleX = 1, m_scaleY = 1;
  int m_offsetX = 0, m_offsetY = 0;
  QWidget* m_widget = nullptr;
};

class COverflowDlg : public KxDialog {
 public:
  COverflowDlg();
  ~COverflowDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;

  CString m_message;  // edit 338
  double m_table[4] = {}, m_plate[4] = {}, m_material[4] = {}, m_point[2] = {};
  int m_continue = 0;  // 1 when closed with "Continue anyway"

 private:
  COverflowPicture m_picture;
};
