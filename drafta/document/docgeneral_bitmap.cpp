// The bitmap editor round trip (command ID_BITMAP_EDITOR): the selected image, or a picture of the selected
// relief, or a new image, goes to the bitmap editor plug-in; an accepted edit comes back as a new
// image object or as a relief rebuilt from the edited grey levels, in one undo step.
//
// The plug-in is loaded by name for the time of the command from the installation's bin folder
// (win/dynlib.h). A missing plug-in or entry is reported and ends the command, as is an exception
// coming out of the editor.
#include <cstdlib>
#include <memory>

#include "document/docservices.h"
#include "document/draftadoc.h"
#include "imagelib/bmp.h"
#include "imagelib/bmpstandardpalette.h"
#include "imagelib/dialogs/newimagedlg.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "photra/bmpedit.h"
#include "relief/object/vbitmap.h"
#include "shell/mainframe.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "shell/unitvalues.h"
#include "ui/msgbox.h"
#include "win/dynlib.h"

namespace {

constexpr UINT kEditBitmapLabel = 16110;  // ": Edit bitmap"
// The plug-in or its entry missing, and an exception out of the editor.
constexpr char kPhotraNotFound[] = "Photra.DLL Not Found!";
constexpr char kPhotraEntryNotFound[] = "Proc not find.";
constexpr char kPhotraException[] = "PHOTRA.DLL Exception.";

int g_editorRunning = 0;

// What the "New Image" dialog shows at its next use; the values of its last confirmed use.
struct NewImageValues {
  int pixelWidth = 640;
  int pixelHeight = 480;
  double width = 0.064;
  double height = 0.048;
  int grey = 0;
  int type = CNewImageDlg::kGreyOrPalette;
  int keepRatio = 1;
};
NewImageValues g_newImage;

// The plug-in, freed when the command ends.
class PluginLibrary {
 public:
  explicit PluginLibrary(const char* name) : m_module(LoadLibrary(name)) {}
  ~PluginLibrary() {
    if (m_module) FreeLibrary(m_module);
  }
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;
  HMODULE Get() const { return m_module; }

 private:
  HMODULE m_module;
};

// The raised plug-in-running flag for the time of the editor's call.
class EditorRunning {
 public:
  EditorRunning() { g_editorRunning = 1; }
  ~EditorRunning() { g_editorRunning = 0; }
  EditorRunning(const EditorRunning&) = delete;
  EditorRunning& operator=(const EditorRunning&) = delete;
};

// A packed picture of the library, freed when the scope ends.
struct PackedDib {
  explicit PackedDib(const Bmp& image) { bytes = image.ToPackedDib(size); }
  ~PackedDib() { std::free(bytes); }
  PackedDib(const PackedDib&) = delete;
  PackedDib& operator=(const PackedDib&) = delete;
  int size = 0;
  unsigned char* bytes = nullptr;
};

// The picture of an image object, with its physical size; null when it holds none the library
// reads.
Bmp* PictureOfImage(CImage& image) {
  if (!image.GetDIB()) return nullptr;
  Bmp* picture = Bmp::FromPackedDib(image.GetDIB(), image.GetDIBSize());
  if (picture) picture->SetPhysicalSize(image.GetWidth(), image.GetHeight());
  return picture;
}

// A grey picture of a relief, one pixel per cell, drawn by the relief over its box at height z;
// null for a relief without cells.
Bmp* PictureOfRelief(CVbitmap& relief, const CCube3D& box, double z) {
  const int nx = relief.GetNbX();
  const int ny = relief.GetNbY();
  if (nx <= 0 || ny <= 0) return nullptr;
  const CVect3D& lo = box.GetMin();
  const CVect3D& hi = box.GetMax();
  Bmp8 grey(nx, ny, hi.x - lo.x, hi.y - lo.y);
  grey.SetGreyLevels();
  CImage canvas;
  {
    PackedDib dib(grey);
    if (!dib.bytes || !canvas.SetDIB(dib.bytes, dib.size, lo.x, hi.y, hi.x, lo.y, z)) return nullptr;
  }
  relief.ToGreyImage(&canvas);
  Bmp* picture = Bmp::FromPackedDib(canvas.GetDIB(), canvas.GetDIBSize());
  if (picture) picture->SetPhysicalSize(canvas.GetWidth(), canvas.GetHeight());
  return picture;
}

// An image object of the picture over the rectangle from its top left (x1, y1) to its bottom
// right (x2, y2) at height z; null when the picture cannot be packed.
CImage* ImageObjectOf(const Bmp& picture, double x1, double y1, double x2, double y2, double z) {
  PackedDib dib(picture);
  auto image = std::make_unique<CImage>();
  if (!dib.bytes || !image->SetDIB(dib.bytes, dib.size, x1, y1, x2, y2, z)) return nullptr;
  return image.release();
}

}  // namespace

int CDraftaDoc::IsBitmapEditorRunning() { return g_editorRunning; }

Bmp* CDraftaDoc::NewBitmap() {
  CNewImageDlg dialog(GetMainFrame());
  dialog.m_nPixelWidth = g_newImage.pixelWidth;
  dialog.m_nPixelHeight = g_newImage.pixelHeight;
  dialog.m_dWidth = g_newImage.width;
  dialog.m_dHeight = g_newImage.height;
  dialog.m_bGrey = g_newImage.grey;
  dialog.m_nType = g_newImage.type;
  dialog.m_bKeepRatio = g_newImage.keepRatio;
  if (dialog.DoModal() != IDOK) return nullptr;
  g_newImage = {dialog.m_nPixelWidth, dialog.m_nPixelHeight, dialog.m_dWidth, dialog.m_dHeight,
                dialog.m_bGrey,       dialog.m_nType,        dialog.m_bKeepRatio};

  // No picture without pixels.
  return BmpNewBlankPicture(dialog.m_nType, dialog.m_nPixelWidth, dialog.m_nPixelHeight, dialog.m_dWidth,
                            dialog.m_dHeight, dialog.m_bGrey != 0);
}

void CDraftaDoc::EditBitmap() {
  CCalque* layer = GetCurrentLayer();
  if (!layer) return;

  // What is edited: the head of the selection (the most recently selected object) with its only
  // child, an image or a relief; or, with nothing selected, a new image placed at the origin.
  CObDrafta* edited = nullptr;
  CObDrafta* child = nullptr;
  CCube3D box;
  box.SetZero();
  std::unique_ptr<Bmp> picture;
  if (HasSelection()) {
    edited = static_cast<CObDrafta*>(GetSelection()->GetHead());
    child = edited && edited->GetChildCount() == 1 ? edited->GetChild(0) : nullptr;
    if (!child || !(child->IsKindOf(RUNTIME_CLASS(CImage)) || child->IsKindOf(RUNTIME_CLASS(CVbitmap)))) return;
    child->GetBox(box);
  } else {
    picture.reset(NewBitmap());
    if (!picture) return;
  }
  const bool reliefMode = child && child->IsKindOf(RUNTIME_CLASS(CVbitmap));
  CSupport* support = m_pTravail->GetSupport();
  const double surfaceZ = support ? support->GetSurfaceZ() : 0.0;

  PluginLibrary library(kPhotraLibrary);
  if (!library.Get()) {
    AfxMessageBox(kPhotraNotFound, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  auto edit = reinterpret_cast<DoBmpEditProc>(GetProcAddress(library.Get(), kPhotraEditEntry));
  if (!edit) {
    AfxMessageBox(kPhotraEntryNotFound, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (child) {
    picture.reset(reliefMode ? PictureOfRelief(*static_cast<CVbitmap*>(child), box, surfaceZ)
                             : PictureOfImage(*static_cast<CImage*>(child)));
    if (!picture) return;
  }

  // The editor takes the picture over and, on acceptance, gives the edited one back in its place.
  // Whatever it leaves behind is deleted before the plug-in is freed (this scope ends first).
  Bmp* handed = picture.release();
  int result = 0;
  try {
    EditorRunning running;
    CMainFrame* frame = GetMainFrame();
    result = edit(frame ? frame->GetWidget() : nullptr, DocString(419, "Bitmap Editor"), &handed, GetCurrentUnit());
  } catch (...) {
    // The picture may or may not have been deleted by then: it is left alone.
    handed = nullptr;
    result = 0;
    AfxMessageBox(kPhotraException);
  }
  std::unique_ptr<Bmp> editedImage(handed);
  if (result != 1 || !editedImage) return;

  CObDrafta* made = nullptr;
  const CVect3D& lo = box.GetMin();
  const CVect3D& hi = box.GetMax();
  if (!reliefMode) {
    made = ImageObjectOf(*editedImage, lo.x, hi.y, lo.x + editedImage->GetPhysicalWidth(),
                         hi.y - editedImage->GetPhysicalHeight(), surfaceZ);
  } else {
    if (editedImage->GetKind() == Bmp::kTrueColour) {
      auto grey = std::make_unique<Bmp8>(editedImage->GetWidth(), editedImage->GetHeight(),
                                         editedImage->GetPhysicalWidth(), editedImage->GetPhysicalHeight());
      grey->SetFromGrey(*editedImage);
      editedImage = std::move(grey);
    }
    // The edited grey levels reach the relief through an image over the relief's box.
    std::unique_ptr<CImage> levels(ImageObjectOf(*editedImage, lo.x, hi.y, hi.x, lo.y, surfaceZ));
    if (levels) {
      auto* relief = static_cast<CVbitmap*>(child->Clone());
      relief->SetFromImageLevels(levels.get(), lo.z, hi.z);
      made = relief;
    }
  }
  if (!made) return;

  auto* group = new CZone;
  group->AddChild(made);
  group->RefreshBox();
  Select(nullptr);
  m_pUndo->BeginStep(kEditBitmapLabel);
  if (edited)
    m_pUndo->AddReplace(edited->GetParent() ? edited->GetParent() : layer, edited, group);
  else
    m_pUndo->AddAppend(layer, group);
  m_pUndo->EndStep(0);
  Select(group);
}
