// The Fill area tool window: its controls, their rules, the model chooser with its preview, the
// shaded preview of the model and the window's placement.
#include "relief/dialogs/fillareadlg.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "document/draftadoc.h"
#include "imagelib/bmp.h"
#include "imagelib/bmpview.h"
#include "kxdialog.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/reliefshading.h"
#include "shell/kxfileopensave.h"
#include "shell/optionsfields.h"
#include "shell/snappalettebase.h"
#include "shell/unitvalues.h"
#include "ui/controls.h"
#include "win/installroot.h"
#include "win/profile.h"

namespace {

using qv::ui::Ctl;

// Control ids count only within their own dialog: 1152 and 1153 are offsets here and input heights
// in the dynamic edition dialog.
enum : int {
  IDC_FILL_WIDTH = 1015,
  IDC_FILL_HEIGHT = 1017,
  IDC_FILL_OFFSET_X = 1152,
  IDC_FILL_OFFSET_Y = 1153,
  IDC_FILL_ANGLE = 1154,
  IDC_FILL_ZMAX = 1178,
  IDC_FILL_RATIO = 1226,
  IDC_FILL_LOAD = 1312,
  IDC_FILL_FILL = 1313,
  IDC_FILL_DEFAULT = 1348,
  IDC_FILL_ROTATION = 1356,
  IDC_FILL_CENTER = 1374,
  IDC_FILL_CORNER = 1375,
  IDC_FILL_FIT = 1376,
  IDC_MODEL_PREVIEW = 326,
  IDC_MODEL_COMMENTS = 538,
  IDC_MODEL_GROUP = 1119,
};

// Preview frames in pixels (124 x 122 and 100 x 100 dialog units).
constexpr int kFillPreviewWidth = 186, kFillPreviewHeight = 183;
// All three sizes take 1.5 pixels to a dialog unit: 124 gives 186, 122 gives 183 and 100 gives
// 150.
constexpr int kModelPreviewSide = 150;

// Center opens the radio group and Corner follows it; their order here decides the number the
// position is stored as.
const qv::ui::ControlSpec kFillControls[] = {
    {IDC_FILL_FIT, Ctl::Check, "Fit", "Resize of element", nullptr, 0, nullptr, "Fit one tile to the area"},
    {IDC_FILL_DEFAULT, Ctl::Check, "Default size", "Resize of element", nullptr, 0, nullptr, "The model's own size"},
    {IDC_FILL_RATIO, Ctl::Check, "Keep ratio", "Resize of element", nullptr, 0, nullptr,
     "Keep the model's proportions"},
    {IDC_FILL_WIDTH, Ctl::Edit, "Width", "Resize of element"},
    {IDC_FILL_HEIGHT, Ctl::Edit, "Height", "Resize of element"},
    {IDC_FILL_ZMAX, Ctl::Edit, "Z max", "Resize of element"},
    {IDC_FILL_OFFSET_X, Ctl::Edit, "Offset X", "Tilling"},
    {IDC_FILL_OFFSET_Y, Ctl::Edit, "Offset Y", "Tilling"},
    {IDC_FILL_ROTATION, Ctl::Check, "Rotation", "Tilling", nullptr, 0, nullptr, "Rotate the tiling"},
    {IDC_FILL_ANGLE, Ctl::Edit, nullptr, "Tilling", nullptr, qv::ui::kNoLabel},
    {IDC_FILL_CENTER, Ctl::Radio, "Center", "Position", nullptr, qv::ui::kGroup},
    {IDC_FILL_CORNER, Ctl::Radio, "Corner", "Position"},
    {IDC_MODEL_PREVIEW, Ctl::Picture},
    {IDC_FILL_LOAD, Ctl::Button, "Load", nullptr, nullptr, 0, nullptr, "Choose the relief model"},
    {IDC_FILL_FILL, Ctl::Button, "Fill", nullptr, nullptr, 0, nullptr, "Fill the area with the model"},
    {IDCANCEL, Ctl::Button, "Close", nullptr, nullptr, 0, nullptr, "Close the window"},
};
const qv::ui::DialogTemplate kFillTemplate{514, "Fill area", kFillControls};

// Beside the chooser's standard controls (1119 stands for them).
const qv::ui::ControlSpec kModelChooserControls[] = {
    {IDC_MODEL_GROUP, Ctl::Static, nullptr, nullptr, nullptr, qv::ui::kHidden},
    {IDC_MODEL_PREVIEW, Ctl::Picture, nullptr, "Preview"},
    {IDC_MODEL_COMMENTS, Ctl::Edit, nullptr, "Preview", nullptr, qv::ui::kMultiLine | qv::ui::kReadOnly | qv::ui::kNoLabel},
};
const qv::ui::DialogTemplate kModelChooserTemplate{515, "", kModelChooserControls};
// The chooser refers to its template by number, 515, so the template is registered during static
// initialisation, before a chooser can be opened.
const bool g_modelChooserRegistered = [] {
  qv::ui::RegisterDialogTemplate(kModelChooserTemplate);
  return true;
}();

// The model chooser: the program's open dialog with the model's preview beside it.
class CModelFileDlg : public CKXFileOpenSave {
 public:
  CModelFileDlg(const char* filter, CWnd* parent)
      : CKXFileOpenSave(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, filter, parent,
                        515) {}
  void OnInitDone() override {
    if (QWidget* frame = GetDlgItemWidget(IDC_MODEL_PREVIEW)) frame->setFixedSize(kModelPreviewSide, kModelPreviewSide);
    CenterOverOwner();
  }
  // Runs as the user moves through the files. A name that can't be opened leaves the last picture
  // standing, since PreviewModelFile returns before drawing.
  void OnFileNameChange() override { PreviewModelFile(this, m_szCurrentPath); }
  int OnFileNameOK() override {
    PreviewModelFile(this, GetPathName());
    return 1;
  }
};

// The one Fill area window, or null while there is none. A hidden window still counts as existing
// and keeps its values.
CFillAreaDlg* g_fillWindow = nullptr;

// Folder of a path without a trailing separator.
std::string FillFolderOf(const std::string& path) {
  const std::filesystem::path p(path);
  // For "/a/b.kxa" this is "/a". The loop's size test keeps a lone "/" for a file in the root, and
  // a bare file name gives an empty folder.
  std::string folder = p.parent_path().string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

// ---- the window

class CFillAreaDlg : public KxDialog {
 public:
  CFillAreaDlg() : KxDialog(kFillTemplate, nullptr), m_watch([this](int id) { Left(id); }) {}

  // The order matters: the base makes the controls, the model is loaded and its values worked out,
  // and only then are the fields filled and enabled. The fields are watched last, so that filling
  // them can't be taken for the user leaving one.
  BOOL OnInitDialog() override {
    (void)g_modelChooserRegistered;
    KxDialog::OnInitDialog();
    if (QWidget* frame = GetDlgItemWidget(IDC_MODEL_PREVIEW)) {
      frame->setFixedSize(kFillPreviewWidth, kFillPreviewHeight);
      // A release of the left button over the preview chooses a model, as Load does.
      frame->installEventFilter(&m_click);
      m_click.onRelease = [this] { ChooseModel(); };
    }
    if (!m_model.GetPath().empty()) m_model.Load(m_model.GetPath());
    m_model.UpdateValues();
    UpdateData(FALSE);
    ShowEnabled();
    for (int id : {IDC_FILL_WIDTH, IDC_FILL_HEIGHT, IDC_FILL_ZMAX, IDC_FILL_OFFSET_X, IDC_FILL_OFFSET_Y, IDC_FILL_ANGLE})
      m_watch.Watch(this, id);
    if (QDialog* d = GetDialog()) {
      // Closing only hides the widget as far as Qt is concerned; its deletion is left to OnCancel
      // and CloseFillAreaWindow.
      d->setAttribute(Qt::WA_DeleteOnClose, false);
      RestoreWindowPlacement(d, "POSFILL");
    }
    // Drawn even without a model, which gives the crossed-out box.
    DrawModelPreview(this, m_model.GetModel());
    return TRUE;
  }

  // Moves values between the controls and m_model.v in both directions. The check boxes and the
  // radio group work on the values directly, while the angle and lengths pass through local unit
  // objects and are copied back only when the controls are being read.
  void DoDataExchange(CDataExchange* pDX) override {
    FillAreaValues& v = m_model.v;
    CAngleValue angle(v.angle);
    CLengthValue height(v.height), offsetX(v.offsetX), offsetY(v.offsetY), width(v.width), zMax(v.zMax);
    DDX_Check(pDX, IDC_FILL_DEFAULT, v.defaultSize);
    DDX_Check(pDX, IDC_FILL_RATIO, v.keepRatio);
    DDX_Check(pDX, IDC_FILL_ROTATION, v.rotation);
    DDX_Angle(pDX, IDC_FILL_ANGLE, angle);
    DDX_Length(pDX, IDC_FILL_HEIGHT, height);
    DDX_Length(pDX, IDC_FILL_OFFSET_X, offsetX);
    DDX_Length(pDX, IDC_FILL_OFFSET_Y, offsetY);
    DDX_Length(pDX, IDC_FILL_WIDTH, width);
    DDX_Length(pDX, IDC_FILL_ZMAX, zMax);
    DDX_Radio(pDX, IDC_FILL_CENTER, v.position);
    DDX_Check(pDX, IDC_FILL_FIT, v.fit);
    if (pDX->m_bSaveAndValidate) {
      v.angle = angle.GetValue();
      v.height = height.GetValue();
      v.offsetX = offsetX.GetValue();
      v.offsetY = offsetY.GetValue();
      v.width = width.GetValue();
      v.zMax = zMax.GetValue();
    }
  }

  BOOL OnCommand(UINT id, UINT code) override {
    if (code != BN_CLICKED) return KxDialog::OnCommand(id, code);
    switch (id) {
      case IDC_FILL_LOAD: ChooseModel(); return TRUE;
      case IDC_FILL_FILL:
        // Fill acts on the active document and does nothing when there is none.
        if (CDraftaDoc* doc = ActiveDraftaDocument()) doc->FillWithPattern();
        return TRUE;
      case IDC_FILL_DEFAULT:
      case IDC_FILL_RATIO:
      case IDC_FILL_ROTATION:
        // Without a model there is nothing to derive sizes from, so the click ends before the
        // fields are read.
        if (!m_model.GetModel()) return TRUE;
        if (!UpdateData(TRUE)) return TRUE;
        // The three steps belong together: the values follow from the new choice, the fields show
        // them, and the enabled state is set last from the same model.
        m_model.UpdateValues();
        UpdateData(FALSE);
        ShowEnabled();
        return TRUE;
      case IDC_FILL_CENTER:
      // The position changes no other field, so it is read without showing the dialog again.
      case IDC_FILL_CORNER: UpdateData(TRUE); return TRUE;
      case IDC_FILL_FIT:
        if (!UpdateData(TRUE)) return TRUE;
        // Fit and the default size exclude each other. The default is dropped before UpdateValues,
        // so that the derived values already follow Fit.
        if (m_model.v.fit) m_model.v.defaultSize = 0;
        m_model.UpdateValues();
        UpdateData(FALSE);
        ShowEnabled();
        return TRUE;
      default: return KxDialog::OnCommand(id, code);
    }
  }

  void OnCancel() override {
    // The placement is taken while the dialog still exists; after DestroyWindow there would be
    // nothing to measure.
    if (QDialog* d = GetDialog()) SaveWindowPlacement(d, "POSFILL");
    KxDialog::OnCancel();
    // The window goes with its object; the main window forgets it.
    if (g_fillWindow == this) g_fillWindow = nullptr;
    DestroyWindow();
    // The object can't be deleted here, because this call still runs inside one of its own
    // methods. The deletion is queued on the application object, which outlives the dialog, and
    // happens once control is back in the event loop.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { delete this; }, Qt::QueuedConnection);
  }

  // Choosing a model (Load, or a click in the preview).
  void ChooseModel() {
    // The chooser opens in the folder of the last chosen model, or in the clipart folder when none
    // is stored. The string must live until DoModal returns, because the chooser is given only a
    // pointer to its characters.
    const std::string start = qv::GetProfileString("Path", "KXA", GetClipartPath("").c_str());
    CModelFileDlg chooser("Relivo (*.kxa)|*.kxa||", this);
    chooser.m_ofn.lpstrInitialDir = start.c_str();
    // Cancel leaves the model, the stored folder and the settings as they were.
    if (chooser.DoModal() != 1) return;
    const std::string path = static_cast<const char*>(chooser.GetPathName());
    qv::WriteProfileString("Path", "KXA", FillFolderOf(path).c_str());
    if (!path.empty()) {
      m_model.Load(path);
      // ToggleFillAreaWindow loads from this path when it creates the window or shows it again.
      GetFillSettings().lastModelPath = path;
    }
    m_model.UpdateValues();
    FillAreaValues& v = m_model.v;
    // The width is kept and the other two sizes follow the new model's proportions. With width 0.1
    // and a model 0.2 by 0.4 with a height range of 0.01, the height becomes 0.2 and Z max 0.005.
    // The test on SizeX guards the divisions.
    if (v.keepRatio && m_model.GetModel() && m_model.SizeX() > 0) {
      v.height = v.width * m_model.SizeY() / m_model.SizeX();
      v.zMax = m_model.HeightRange() * v.width / m_model.SizeX();
    }
    // The preview reads the file a second time into a map of its own, apart from the one m_model
    // holds.
    PreviewModelFile(this, path.c_str());
    UpdateData(FALSE);
    ShowEnabled();
  }

  void SetModelPath(const std::string& path) {
    // Before the dialog is created there are no controls to refresh; OnInitDialog does the rest
    // then.
    if (!GetDialog()) {
      m_model.Load(path);
      return;
    }
    m_model.Load(path);
    m_model.UpdateValues();
    UpdateData(FALSE);
    ShowEnabled();
    DrawModelPreview(this, m_model.GetModel());
  }

  // GetFillAreaModel hands out the address of this member, so such a pointer is good only as long
  // as the window object.
  FillAreaModel m_model;

 private:
  // A left-button release inside the frame (its edges included).
  struct PreviewClick : QObject {
    std::function<void()> onRelease;
    bool eventFilter(QObject* watched, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(e);
        auto* w = static_cast<QWidget*>(watched);
        const QPoint p = m->position().toPoint();
        // The position is relative to the frame, so a button pressed inside but released outside
        // chooses nothing.
        if (m->button() == Qt::LeftButton && p.x() >= 0 && p.y() >= 0 && p.x() <= w->width() && p.y() <= w->height() &&
            onRelease) {
          onRelease();
          // The release is used up here and doesn't reach the frame.
          return true;
        }
      }
      return false;
    }
  };

  // The model decides what may be edited; this only carries its answer to the controls, so it must
  // run after the values have changed.
  void ShowEnabled() {
    const FillAreaModel::Enabled e = m_model.GetEnabled();
    auto enable = [this](int id, bool on) {
      if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
    };
    enable(IDC_FILL_DEFAULT, e.defaultSize);
    enable(IDC_FILL_RATIO, e.keepRatio);
    for (int id : {IDC_FILL_WIDTH, IDC_FILL_HEIGHT, IDC_FILL_ZMAX}) enable(id, e.sizes);
    enable(IDC_FILL_OFFSET_X, e.offsets);
    enable(IDC_FILL_OFFSET_Y, e.offsets);
    enable(IDC_FILL_ROTATION, e.rotation);
    enable(IDC_FILL_ANGLE, e.angle);
  }

  void Left(int id) {
    if (!m_model.GetModel()) return;
    FillAreaValues& v = m_model.v;
    // The former values are saved first because UpdateData(TRUE) overwrites them. The model's
    // methods then find the new value in v and get the old one as an argument: going from 0.1 to
    // 0.2 in the width calls WidthLeft(0.1) with v.width at 0.2.
    const double width = v.width, height = v.height, zMax = v.zMax, ox = v.offsetX, oy = v.offsetY;
    if (!UpdateData(TRUE)) return;
    switch (id) {
      case IDC_FILL_WIDTH: m_model.WidthLeft(width); break;
      case IDC_FILL_HEIGHT: m_model.HeightLeft(height); break;
      case IDC_FILL_ZMAX: m_model.ZMaxLeft(zMax); break;
      case IDC_FILL_OFFSET_X: m_model.OffsetLeft(v.offsetX, ox); break;
      case IDC_FILL_OFFSET_Y: m_model.OffsetLeft(v.offsetY, oy); break;
      default: return;  // the angle is only read
    }
    UpdateData(FALSE);
  }

  FieldLeaveWatch m_watch;
  PreviewClick m_click;
};

// ---- the preview

void DrawModelPreview(CDialog* window, ZmVectoriel* map) {
  auto* label = window ? qobject_cast<QLabel*>(window->GetDlgItemWidget(IDC_MODEL_PREVIEW)) : nullptr;
  if (!label) return;
  // A label that hasn't been laid out yet has an empty size, so its preferred size stands in.
  const QSize size = label->size().isEmpty() ? label->sizeHint() : label->size();
  // A one-pixel border is kept on each side, so 3 pixels is the least that leaves something to
  // draw in.
  if (size.width() < 3 || size.height() < 3) return;
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(label->palette().color(QPalette::Window));
  QPainter p(&picture);
  const QRect inner(1, 1, size.width() - 2, size.height() - 2);
  p.fillRect(inner, Qt::black);
  std::unique_ptr<Bmp8> shaded;
  if (map) {
    theReliefShader.SetHeightMap(map);
    // Shade's result is owned from here on and freed when the drawing is done.
    shaded.reset(theReliefShader.Shade());
  }
  QImage image;
  // The physical sizes must be positive because the fit below divides by them; otherwise the
  // crossed box is drawn.
  if (shaded && BmpToQImage(*shaded, image) && shaded->GetPhysicalWidth() > 0 && shaded->GetPhysicalHeight() > 0) {
    const int w = inner.width(), h = inner.height();
    const double pw = shaded->GetPhysicalWidth(), ph = shaded->GetPhysicalHeight();
    QRect target;
    // The picture keeps its proportions and is centred; the side with the smaller scale limits it.
    // In a frame of 184 by 181 a model 0.2 wide and 0.1 high has scales 920 and 1810, so it takes
    // the full width, 92 pixels of height, and starts at y 45.
    if (h / ph <= w / pw) {
      const int dw = static_cast<int>(h * pw / ph);
      target = QRect(1 + (w - dw) / 2, 1, dw, h);
    } else {
      const int dh = static_cast<int>(w * ph / pw);
      target = QRect(1, 1 + (h - dh) / 2, w, dh);
    }
    p.drawImage(target, image);
  } else {
    // Without a map the comments are emptied too, in a window that has such a field; the Fill area
    // window has none.
    if (!map && window->GetDlgItemWidget(IDC_MODEL_COMMENTS)) window->SetDlgItemText(IDC_MODEL_COMMENTS, "");
    p.fillRect(inner, Qt::white);
    p.setPen(QPen(Qt::black, 0));
    p.drawLine(inner.topLeft(), inner.bottomRight());
    p.drawLine(inner.topRight(), inner.bottomLeft());
  }
  // The painter has to finish before the image is turned into a pixmap.
  p.end();
  label->setPixmap(QPixmap::fromImage(picture));
}

void PreviewModelFile(CDialog* window, const char* path) {
  if (!path || !*path) return;
  // Opening the file is only a test. A path that fails it leaves the present picture alone instead
  // of replacing it with the crossed box.
  if (std::FILE* f = std::fopen(qv::NativePath(path).c_str(), "rb")) {
    std::fclose(f);
  } else {
    return;
  }
  if (!window || !window->GetDlgItemWidget(IDC_MODEL_PREVIEW)) return;
  std::unique_ptr<ZmVectoriel> map(LoadReliefModel(path));
  // The map belongs to this function and is freed on return, after the label has received its
  // finished pixmap.
  DrawModelPreview(window, map.get());
}

// ---- the window's life and the settings

CFillAreaDlg* GetFillAreaWindow() { return g_fillWindow; }

QDialog* GetFillAreaWidget() { return g_fillWindow ? g_fillWindow->GetDialog() : nullptr; }

// Null while there is no window, so callers have to test it each time.
FillAreaModel* GetFillAreaModel() { return g_fillWindow ? &g_fillWindow->m_model : nullptr; }

void RestoreFillSettings() {
  // Only the model's values are set, not the controls. When the window is being created that is
  // enough, because OnInitDialog shows them afterwards. The model path isn't among them and is
  // loaded separately.
  if (!g_fillWindow) return;
  const FillSettings& s = GetFillSettings();
  FillAreaValues& v = g_fillWindow->m_model.v;
  v.defaultSize = s.defaultSize;
  v.keepRatio = s.keepRatio;
  v.rotation = s.rotation;
  v.angle = s.angle;
  v.width = s.width;
  v.height = s.height;
  v.zMax = s.zMax;
  v.offsetX = s.offsetX;
  v.offsetY = s.offsetY;
  v.position = s.position;
  v.fit = s.fit;
}

void SaveFillSettings() {
  if (!g_fillWindow) return;
  // The controls are read first, so that a number typed in a field the user hasn't left yet is
  // saved as well.
  if (g_fillWindow->GetDialog()) g_fillWindow->UpdateData(TRUE);
  FillSettings& s = GetFillSettings();
  const FillAreaValues& v = g_fillWindow->m_model.v;
  s.defaultSize = v.defaultSize;
  s.keepRatio = v.keepRatio;
  s.rotation = v.rotation;
  s.angle = v.angle;
  s.width = v.width;
  s.height = v.height;
  s.zMax = v.zMax;
  s.offsetX = v.offsetX;
  s.offsetY = v.offsetY;
  s.position = v.position;
  s.fit = v.fit;
}

// Creates the window on the first call, and after that hides or shows it. Hiding keeps the object,
// so the settings are restored only at creation.
void ToggleFillAreaWindow(CWnd*) {
  if (!g_fillWindow) {
    g_fillWindow = new CFillAreaDlg;
    // RestoreFillSettings works through g_fillWindow, which is why the pointer is set before the
    // window has been created.
    RestoreFillSettings();
    g_fillWindow->m_model.Load(GetFillSettings().lastModelPath);
    if (!g_fillWindow->Create(nullptr)) {
      // After a failed creation the pointer returns to null, so the next call starts afresh.
      delete g_fillWindow;
      g_fillWindow = nullptr;
    }
    return;
  }
  if (g_fillWindow->IsWindowVisible()) {
    g_fillWindow->ShowWindow(SW_HIDE);
    return;
  }
  // The model is read again before the window reappears, since the remembered path or the file may
  // have changed while it was hidden.
  g_fillWindow->SetModelPath(GetFillSettings().lastModelPath);
  g_fillWindow->ShowWindow(SW_SHOW);
}

void CloseFillAreaWindow() {
  CFillAreaDlg* window = g_fillWindow;
  // The pointer is cleared before the destruction, so code that runs during it finds no window.
  // Unlike OnCancel, this is not one of the window's own methods, so it can delete the object at
  // once.
  g_fillWindow = nullptr;
  if (!window) return;
  window->DestroyWindow();
  delete window;
}
