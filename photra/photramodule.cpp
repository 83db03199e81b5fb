// The plug-in's entries and module state. Each entry makes the editor's texts current for its
// run and sets the host's display unit; images handed over are taken over.
#include "photra/photramodule.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <map>
#include <vector>

#include "imagelib/bmp.h"
#include "photra/bmpedit.h"
#include "photra/editorwnd.h"
#include "photra/lumisetdoc.h"
#include "shell/draftaapi.h"
#include "shell/unitvalues.h"
#include "ui/stringtable.h"
#include "win/dynlib.h"
#include "win/profile.h"

namespace {

constexpr char kPhotraModule[] = "PHOTRA";

CEssaisImpToolDlg* g_photraViewer = nullptr;
PhotraViewerHandle* g_photraHostSlot = nullptr;

// What waits for the event loop to be deleted: closed viewers (they may be inside one of their own
// commands) and their windows. The timers run in the scope's name, so that unloading the plug-in
// (which deletes what still waits, then the scope) leaves no call into it pending.
std::vector<CEssaisImpToolDlg*> g_photraDoomedViewers;
std::vector<QPointer<QWidget>> g_photraDoomedWindows;
QObject* g_photraDeferScope = nullptr;

QObject* PhotraDeferScope() {
  if (!g_photraDeferScope) g_photraDeferScope = new QObject;
  return g_photraDeferScope;
}

// The editor's own texts: each command's prompt, a line feed and its tool tip, and messages.
const std::map<unsigned, const char*>& PhotraTexts() {
  static const std::map<unsigned, const char*> texts = {
      {32773, "Set up the printing of the image\nPage setup"},
      {32774, "Print the image\nPrint"},
      {32782, "More options\nMore options"},
      {32783, "Lock the 3D view\nLock"},
      {32784, "Unlock the 3D view\nUnlock"},
      {32785, "Generate a halftone image with error diffusion method\nErrorDiffusion"},
      {32786, "Generate a halftone image\nHalfTone"},
      {32795, "Make treatment\nMake treatment"},
      {32804, "Shape manipulation of image\nRotate, resize,..."},
      {32813, "Move the mask\nMove"},
      {32817, "Cut area in the mask \nCut"},
      {32821, "Create a polyline\nPolyline"},
      {32824, "Cut area out of the mask\nInvert cut"},
      {32825, "Vertical alignement of mask\nCenter mask on Y"},
      {32826, " Horizontal alignement of mask\nCenter mask on X"},
      {32827, "Area in the mask become the image\n Area of mask as image"},
      {32830, "Rotate the mask\nrotate"},
      {32832, "Suppress the mask\n Erase the mask"},
      {32834, "Horizontal taper\nHorizontal taper"},
      {32835, "Horizontal stretching of mask\nHorizontal stretching "},
      {32836, "Vertical stretching of mask\nVertical stretching"},
      {32837, "Vertical taper\nVertical taper"},
      {32838, "Full page view\nFull page"},
      {32841, "Scalable view\nScalable"},
      {32843, "Modification of vertex\nAdjust NGon"},
      {32845, "Choose a mask in the collection\n choose a mask"},
      {32846, "Free contour\n Free drawing"},
      {32848, "Zoom on an area\nZoom area"},
      {32849, "Zoom x 2\nZoom x 2"},
      {32850, "Zoom 0.5\nZoom 0.5"},
      {32856, "No zoom\nNo zoom"},
      {32860, "Reduce the number of colors in the image\n Colors reduction"},
      {32861, "Adjust the histogram of a gray scale image\nHistogram correction"},
      {32862, "Adjust the colors of image (R,G,B,H,S,V) \nCorrect Colors"},
      {32863, "Gray scale image\nGray scale"},
      {32869, "Apply filters and FX to image\n Filters"},
      {32873, "Negative image\nNegative"},
      {32876, "Automatic selection of homogeneous area\n Magic Wand"},
      {32878, "Thin pencil\nPencil"},
      {32879, "Brush pencil (Shift: size of the brush)\nBrush"},
      {32880, "Empty rectangle\nRectangle"},
      {32881, "Filled rectangle\nFilled rectangle"},
      {32882, "Empty ellipse\nEllipse"},
      {32883, "Filled ellipse\nFilled ellipse"},
      {32884, "Local soften of image\nSoften"},
      {32885, "Local sharpen of image\nSharpen"},
      {32887, "Fill an area (Shift: with its border)\nFill area"},
      {32890, "Draw a line\nLine"},
      {32891, "Choose the drawing color\nColor selection"},
      {32892, "Spray (Shift: configuration of the spray)\nSpray"},
      {32894, "Hide the mask\nHide mask"},
      {32895, "Show the mask\nShow mask"},
      {32898, "Draw a polyline (right button ends it)\nPolyline"},
      {32899, "Take a color of the image\nEyedropper"},
      {32902, "Define the camera position\nPosition of camera"},
      {32911, "Engraving Tools\nEngrave"},
      {32913, "Choose a tool for engraving\nChoose tool"},
      {32903, "Light position\nLight position"},
      {32917, "Fill a polygon (right button fills it)\nPolygon"},
      {32918, "Fill the image round the mask\nFill round mask"},
      {32919, "Fill the area of the mask\nFill area of mask"},
      {32923, "Zoom x 2\nZoom x 2"},
      {32925, "Zoom 0.5\nZoom 0.5"},
      {32927, "Full page view\nFull page"},
      {32928, "Scalable view\nScalable"},
      {32929, "No zoom\nNo zoom"},
      {32932, "Draw the mask with the brush\nStroke the mask"},
      {32933, "Give you the altitude\nAltitude of a point"},
      {32934, "Fill holes in a Relivo\nFill holes"},
      {32935, "Modify inclinaison of Relivo\nChange inclinaison"},
      {32937, "Gouge\nGouge"},
      {16446, "Number of gray levels"},
      {16447, "Number of edges"},
      {16466, "Can not inialize Timer !!!"},
      {16482, "Can't used in Gray level mode"},
  };
  return texts;
}

// For the time of an entry: the editor's texts current, the host's unit, the plug-in's profile.
class PhotraEntryScope {
 public:
  explicit PhotraEntryScope(int unit) : m_texts(kPhotraModule) {
    SetCurrentUnit(unit);
    if (qv::ModuleProfile().File().empty()) qv::SetProfileFile("CONFIG\\PHOTRA.INI");
  }

 private:
  qv::ui::ModuleScope m_texts;
};

int RunModalEditor(photra::EditorMode mode, PhotraWindow parent, const char* title, Bmp** image, int unit) {
  PhotraEntryScope scope(unit);
  if (!image) return -1;
  // The editor works on a copy; the caller's image is replaced only when the user quits with
  // the edit (any other way out gives the caller back what it handed over).
  Bmp* copy = nullptr;
  if (*image) {
    copy = (*image)->MakeLike();
    copy->Assign(**image);
    copy->SetPhysicalSize((*image)->GetPhysicalWidth(), (*image)->GetPhysicalHeight());
  }
  CEssaisImpToolDlg editor(static_cast<QWidget*>(parent));
  editor.SetMode(mode);
  editor.SetStartup(copy, image, title ? title : "");
  return editor.DoModal();
}

}  // namespace

std::string PhotraString(unsigned id, const char* fallback) {
  std::string text;
  if (qv::ui::FindModuleString(kPhotraModule, id, text)) return text;
  const auto& texts = PhotraTexts();
  const auto it = texts.find(id);
  return it != texts.end() ? it->second : (fallback ? fallback : "");
}

namespace photra {

CEssaisImpToolDlg* CurrentViewer() { return g_photraViewer; }
PhotraViewerHandle* HostSlot() { return g_photraHostSlot; }
void SetHostSlot(PhotraViewerHandle* slot) { g_photraHostSlot = slot; }

void ForgetViewer(CEssaisImpToolDlg* viewer) {
  if (!viewer || viewer != g_photraViewer) return;
  g_photraViewer = nullptr;
  viewer->DestroyWindow();
  if (g_photraHostSlot) *g_photraHostSlot = nullptr;
  g_photraHostSlot = nullptr;
  // The viewer may be inside one of its own commands: the object goes once that has returned.
  g_photraDoomedViewers.push_back(viewer);
  QTimer::singleShot(0, PhotraDeferScope(), [viewer] {
    std::erase(g_photraDoomedViewers, viewer);
    delete viewer;
  });
}

void DeleteWindowLater(QWidget* window) {
  if (!window) return;
  std::erase_if(g_photraDoomedWindows, [](const QPointer<QWidget>& w) { return w.isNull(); });
  g_photraDoomedWindows.emplace_back(window);
  window->deleteLater();
}

}  // namespace photra

void PhotraRefreshViewer(CEssaisImpToolDlg& viewer, bool first) {
  CRilvanExt record{};
  VbitmapGetCur(&record);
  if (first)
    viewer.GetDocument().ReliefFromHost(record);
  else
    viewer.GetDocument().UpdateFromHost(record);
  viewer.GetDocument().RedrawPanes();
}

QV_EXPORT int DoBmpEdit(PhotraWindow parent, const char* title, Bmp** image, int unit) {
  return RunModalEditor(photra::kModeBitmap, parent, title, image, unit);
}

QV_EXPORT int DoGrainor(PhotraWindow parent, const char* title, Bmp** image, int unit) {
  return RunModalEditor(photra::kModePhoto, parent, title, image, unit);
}

QV_EXPORT PhotraViewerHandle CreateRilvanViewer(PhotraWindow parent, const char* title, PhotraViewerHandle* slot,
                                                int unit) {
  PhotraEntryScope scope(unit);
  if (g_photraViewer) {
    // The replaced viewer's slot is the same host slot: it is written again below.
    CEssaisImpToolDlg* old = g_photraViewer;
    g_photraViewer = nullptr;
    old->DestroyWindow();
    delete old;
  }
  photra::SetHostSlot(slot);
  auto* viewer = new CEssaisImpToolDlg(static_cast<QWidget*>(parent));
  viewer->SetMode(photra::kModeViewer);
  viewer->SetStartup(nullptr, nullptr, title ? title : "");
  g_photraViewer = viewer;
  if (!viewer->CreateModeless()) {
    g_photraViewer = nullptr;
    delete viewer;
    return nullptr;
  }
  return static_cast<PhotraViewerHandle>(viewer->GetDialog());
}

QV_EXPORT int UpdateRilvanViewer(PhotraViewerHandle handle) {
  if (!handle || !g_photraViewer || static_cast<PhotraViewerHandle>(g_photraViewer->GetDialog()) != handle) return 0;
  g_photraViewer->RefreshFromHost();
  return 1;
}

// When the plug-in goes, an open viewer goes with it, and the host's slot is cleared so that the
// host keeps no handle of a window that no longer exists.
namespace {
struct PhotraUnload {
  ~PhotraUnload() {
    // At the program's exit, after the application object, the windows are gone already.
    if (!qApp) return;
    if (CEssaisImpToolDlg* viewer = g_photraViewer) {
      g_photraViewer = nullptr;
      viewer->DestroyWindow();
      if (g_photraHostSlot) *g_photraHostSlot = nullptr;
      g_photraHostSlot = nullptr;
      delete viewer;
    }
    for (CEssaisImpToolDlg* viewer : g_photraDoomedViewers) delete viewer;
    g_photraDoomedViewers.clear();
    delete g_photraDeferScope;
    g_photraDeferScope = nullptr;
    for (QPointer<QWidget>& window : g_photraDoomedWindows) delete window.data();
    g_photraDoomedWindows.clear();
  }
} g_photraUnload;
}  // namespace
