// The choosers of the image and height-map resources: the Images Data Base dialog over their
// database, its tree listing BMP pictures or height-map files.
#include <QtGui/QImage>

#include "dialogs/imagedbdlg.h"
#include "resourcedb.h"
#include "ui/buttonicons.h"

namespace {

// The tree's icons: a folder, and a picture or a height map.
QImage ResourceChooseIcon(const char* name) {
  return qv::ui::NamedIcon(name).pixmap(16, 16).toImage();
}

std::string ResourceChooseRun(CResourceDataBase& base, CWnd* parent, bool heightMaps) {
  CImageDBLDlg dlg(base, parent);
  if (heightMaps) dlg.SetHeightMapMode();
  dlg.SetTreeLook(heightMaps ? "kxa" : "bmp", ResourceChooseIcon("folder"),
                  ResourceChooseIcon(heightMaps ? "application-x-object" : "image-x-generic"));
  return dlg.DoModal() == IDOK ? dlg.ChosenName() : std::string();
}

}  // namespace

std::string CImageResource::Choose(CResourceDataBase& base, CWnd* parent) {
  return ResourceChooseRun(base, parent, false);
}

std::string CZmVectoResource::Choose(CResourceDataBase& base, CWnd* parent) {
  return ResourceChooseRun(base, parent, true);
}
