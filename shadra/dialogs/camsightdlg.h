// The "Camera Sight" dialog: the host's overview picture of the drawing seen from above, fitted
// to the proportions of the scene box, with a green square on the camera's sight point. Dragging
// the square moves the sight across the box; on release the owner (the main rendering window)
// takes the new point for its camera.
#pragma once

#include <QtGui/QImage>

#include <string>

#include "gx/gx.h"
#include "kxdialog.h"

class Bmp32;
struct SceneFile;
class ShSightFrame;

class ShCamSightOwner {
 public:
  virtual ~ShCamSightOwner() = default;
  virtual bool Rendering() const = 0;  // no drag starts while a rendering runs
  virtual void SightMoved() = 0;       // the marker was released or re-centred
};

class CCamSightDlg : public KxDialog {
 public:
  static constexpr int IDD = 1010;
  static constexpr int IDC_FRAME = 1035;
  static constexpr int kFrameWidth = 160;  // the frame as the template lays it out
  static constexpr int kFrameHeight = 150;

  explicit CCamSightDlg(ShCamSightOwner* owner, CWnd* parent = nullptr);
  ~CCamSightDlg() override;
  CCamSightDlg(const CCamSightDlg&) = delete;
  CCamSightDlg& operator=(const CCamSightDlg&) = delete;

  void SetPicture(const Bmp32* picture);
  // The scene box; the ratio is its x extent over its y extent (1 while the box is flat in y).
  void SetBox(const GxVector3& min, const GxVector3& max);
  BOOL OnInitDialog() override;
  // The window's placement in the plug-in's profile, section "CamDlgPos": the owner restores it once
  // the window is made (hidden unless the saved placement says shown) and saves it when it closes.
  static constexpr const char* kPlacementSection = "CamDlgPos";
  bool RestorePlacement();
  bool SavePlacement();

  // The picture size after fitting a frame of fw x fh to the ratio.
  static void FitPicture(int fw, int fh, double ratio, int& w, int& h);
  int PictureWidth() const { return m_w; }
  int PictureHeight() const { return m_h; }
  QPoint Marker() const { return m_marker; }  // in the picture frame's coordinates
  bool Dragging() const { return m_dragging; }

  void SightPoint(GxVector3& out) const { SightPointAt(m_marker, out); }
  // The world point under a marker position of the picture frame.
  void SightPointAt(QPoint marker, GxVector3& out) const;

  // The scene file's 8 bytes: the marker's x and y as written; read ignores them and re-centres.
  void WriteToScene(std::string& out) const;
  bool ReadFromScene(const std::string& bytes, size_t& pos);
  void WriteScene(SceneFile& out) const;  // the marker into the container's sight fields
  void ReadScene(const SceneFile& in);    // re-centres, whatever the container holds

  // The pointer on the frame, as its mouse events give it.
  void PressAt(QPoint p);
  void MoveTo(QPoint p);
  void ReleaseAt(QPoint p);

 private:
  friend class ShSightFrame;
  void Centre();
  QPoint Clipped(QPoint p) const;

  ShCamSightOwner* m_owner;
  QImage m_picture;
  GxVector3 m_min{0, 0, 0}, m_max{1, 1, 0};
  double m_ratio = 1.0;
  int m_w = kFrameWidth, m_h = kFrameHeight;
  QPoint m_marker;
  bool m_dragging = false;
};
