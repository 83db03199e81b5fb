// The "Images Data Base" dialog: the user picks an entry of an image or height-map database in
// its tree, with a small preview of the selected entry, and takes it with "Load". The image and
// height-map resources' Choose run it modally; the image buttons of the material dialogs reach it
// through them.
#pragma once

#include <QtCore/QRect>
#include <QtGui/QImage>

#include <memory>
#include <string>

#include "kxdialog.h"
#include "shadra/resourcedb.h"

class CDataBaseTree;
class Img;
class QPainter;
namespace qv {
class AppProfile;
}

// The rectangle a picture of that size is shown in inside `frame`: a wide picture (width above
// height) keeps the full width less a pixel each side and equal bands above and below, a tall or
// square one the full height less a pixel and equal bands left and right.
QRect ShLetterbox(const QRect& frame, int pictureWidth, int pictureHeight);
// A rendering image as it is shown: its first row at the bottom; null for an empty image.
QImage ShRenderImagePicture(const Img& image);
// The picture shown for a resource of the data base: a height map (`heightMap`) through its grey
// picture, else its image; null for no resource or one without contents.
QImage ShResourcePicture(const ShResourceHandle& resource, bool heightMap);
// The light grey face in a black frame, and the picture (when not null) letterboxed and framed.
void ShPaintImageFace(QPainter& painter, const QRect& frame, const QImage* picture);

class CImageDBLDlg : public KxDialog {
 public:
  static constexpr int IDD = 1014;
  static constexpr int IDC_PREVIEW = 1046;
  static constexpr int IDC_TREE = 1047;
  static constexpr int IDC_PANE = 1048;
  static constexpr int IDC_LOAD = 1028;

  CImageDBLDlg(CResourceDataBase& base, CWnd* parent = nullptr, const qv::AppProfile* profile = nullptr);
  ~CImageDBLDlg() override;

  // Before the dialog runs: height maps are shown through their grey picture.
  void SetHeightMapMode() { m_heightMap = true; }
  // Before the dialog runs: the tree's file extension and icons.
  void SetTreeLook(const std::string& extension, const QImage& folderIcon, const QImage& fileIcon);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  // The check box's state is kept in the profile when the dialog ends.
  int DoModal() override;

  const std::string& ChosenName() const { return m_chosen; }
  bool PreviewOn() const { return m_preview != 0; }
  const ShResourceHandle& Shown() const { return m_shown; }
  // The picture the pane shows, null when it shows its empty face.
  const QImage* PanePicture() const;
  CDataBaseTree* Tree() const;

  // What the selection, the check box and "Load" do.
  void OnSelectionChanged();
  void OnPreviewClicked();
  void OnLoad();
  void PaintPane(QPainter& painter, const QRect& frame) const;

 private:
  CResourceDataBase& m_base;
  const qv::AppProfile* m_profile;
  int m_preview = 0;
  std::string m_chosen;
  ShResourceHandle m_shown;
  bool m_heightMap = false;
  std::string m_extension = "bmp";
  QImage m_folderIcon, m_fileIcon;
  QImage m_picture;  // the shown resource as painted
};
