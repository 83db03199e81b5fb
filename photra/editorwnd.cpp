/*
 * Runs the picture editor's window in three modes: bitmap, photo and relief viewer. DoModal or
 * CreateModeless calls Build, which makes the widgets and ends in InitialiseWindow, where panes,
 * document, saved placement and the picture from SetStartup are joined. Qt events reach the editor
 * object through EditorWindowWidget. Menu and bar actions go through Command, which offers the id
 * to both panes before the window and then refreshes the actions' state. The bitmap and photo
 * modes return their result in Quit, while the viewer edits a copy that is compared with the
 * drawing's relief whenever the window is activated or closed.
 */
#include "photra/editorwnd.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <cstdio>
#include <ostream>
#include <span>

#include "imagelib/bmp.h"
#include "imagelib/bmpfloat.h"
#include "kxresources.h"
#include "photra/colourchoice.h"
#include "photra/dialogs/palettecolourdlg.h"
#include "photra/editorsplitter.h"
#include "photra/lumisetdoc.h"
#include "photra/photramodule.h"
#include "photra/toolbartips.h"
#include "photra/views/bitmapview.h"
#include "shell/draftaapi.h"
#include "ui/buttonicons.h"
#include "ui/msgbox.h"
#include "win/profile.h"

namespace ph = photra;

std::ostream& photra::operator<<(std::ostream& out, EditorMode mode) { return out << static_cast<int>(mode); }
using photra::Point;

// The window itself: hands its events to the editor object. A closed viewer's window waits for
// the event loop to be deleted without its object (m_owner null): events reaching it meanwhile
// (an activation, a resize) go nowhere.
class EditorWindowWidget : public QDialog {
 public:
  EditorWindowWidget(CEssaisImpToolDlg* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
  }
  CEssaisImpToolDlg* m_owner;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QDialog::resizeEvent(event);
    // The property is set by CEditorSplitter::OnLButtonUp around the event it sends; for an
    // ordinary resize it is missing or false.
    if (m_owner) m_owner->OnSize(width(), height(), property("qvSplitterDragEnd").toBool());
  }
  void closeEvent(QCloseEvent* event) override {
    // Ignoring the event keeps Qt from hiding the window itself: OnClose decides, and in the
    // viewer the user may choose to stay.
    event->ignore();
    if (m_owner) m_owner->OnClose();
  }
  void reject() override {
    // QDialog calls this for its own cancel paths, so they meet the same questions as the close
    // button. OnClose ends the dialog with done, which does not come back here.
    if (m_owner) m_owner->OnClose();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (!m_owner || !m_owner->OnKeyDown(event->key())) QDialog::keyPressEvent(event);
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    if (!m_owner || !m_owner->OnKeyUp(event->key())) QDialog::keyReleaseEvent(event);
  }
  void changeEvent(QEvent* event) override {
    QDialog::changeEvent(event);
    if (m_owner && event->type() == QEvent::ActivationChange && isActiveWindow()) m_owner->OnActivate();
  }
};

namespace {

// The status line: its text on the button face at the top left.
class EditorStatusLine : public QWidget {
 public:
  using QWidget::QWidget;
  std::string text;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter dc(this);
    dc.fillRect(rect(), palette().color(QPalette::Button));
    dc.setPen(Qt::black);
    dc.drawText(rect().adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(text.substr(0, 100)));
  }
};

// The colour swatch: four cells, one a remembered colour (two for a two-colour image).
class EditorSwatch : public QWidget {
 public:
  EditorSwatch(QWidget* parent, CEssaisImpToolDlg* owner) : QWidget(parent), m_owner(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter dc(this);
    dc.fillRect(rect(), palette().color(QPalette::Button));
    if (m_owner->GetDocument().GetKind() != 0) return;
    const CColourSlots& colours = m_owner->GetColourMemory();
    const int w = width(), h = height();
    for (int i = 0; i < colours.GetCount() && i < 4; ++i) {
      // Multiplying before dividing spreads the rounding: at width 218 the cells start at 0, 54,
      // 109 and 163, and the last ends at 217. The fill then leaves two columns free on each side.
      const int x1 = i * w / 4, x2 = (i + 1) * w / 4 - 1;
      const int c = colours.GetColour(i);
      dc.fillRect(QRect(QPoint(x1 + 2, 2), QPoint(x2 - 2, h - 3)), QColor(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF));
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    m_owner->OnSwatchClick(static_cast<int>(event->position().x()), event->button() == Qt::RightButton);
  }

 private:
  CEssaisImpToolDlg* m_owner;
};

struct EditorBarSpec {
  int resource;
  int rows;
  std::vector<UINT> buttons;
};

// CreateToolBars finds a bar by its number here, and the layout code tests the same numbers, so a
// number must stay the same in all of them. A command may stand on more than one bar; each place
// gets its own action.
const EditorBarSpec kEditorBars[] = {
    {137, 1, {ph::kCmdZoomArea, ph::kCmdZoomIn1, ph::kCmdZoomOut1, ph::kCmdFullPage1, ph::kCmdScalable1,
              ph::kCmdNoZoom1}},
    {157, 1, {ph::kCmdZoomArea, ph::kCmdZoomIn2, ph::kCmdZoomOut2, ph::kCmdFullPage2, ph::kCmdScalable2,
              ph::kCmdNoZoom2}},
    {189, 1, {ph::kCmdScrollLock, ph::kCmdScrollUnlock}},
    {166, 1, {ph::kCmdChooseMask, ph::kCmdPolylineMask, ph::kCmdFreeContour, ph::kCmdMoveMask, ph::kCmdRotateMask,
              ph::kCmdMaskAsImage, ph::kCmdMakeTreatment, ph::kCmdMoreOptions, ph::kCmdDeform}},
    {193, 1, {ph::kCmdMagicWand, ph::kCmdCutInside, ph::kCmdCutOutside, ph::kCmdCentreX, ph::kCmdCentreY,
              ph::kCmdStretchH, ph::kCmdStretchV, ph::kCmdTaperV, ph::kCmdTaperH, ph::kCmdPullVertices}},
    {156, 9, {ph::kCmdGreyScale, ph::kCmdNegative, ph::kCmdCorrectColours, ph::kCmdHistogram, ph::kCmdHalftone,
              ph::kCmdErrorDiffusion, ph::kCmdColourReduction, ph::kCmdFilters, ph::kCmdPencil, ph::kCmdLine,
              ph::kCmdBrush, ph::kCmdStrokeMask, ph::kCmdPaintPolyline, ph::kCmdPaintPolygon, ph::kCmdEmptyRect,
              ph::kCmdFilledRect, ph::kCmdEmptyEllipse, ph::kCmdFilledEllipse, ph::kCmdFillArea, ph::kCmdFillInsideMask,
              ph::kCmdFillOutsideMask, ph::kCmdSpray, ph::kCmdSoften, ph::kCmdSharpen, ph::kCmdColourSelection,
              ph::kCmdEyedropper, ph::kCmdDeform}},
    {132, 6, {ph::kCmdEraseMask, ph::kCmdChooseMask, ph::kCmdPolylineMask, ph::kCmdFreeContour, ph::kCmdMagicWand,
              ph::kCmdMoveMask, ph::kCmdRotateMask, ph::kCmdMaskAsImage, ph::kCmdShowMask, ph::kCmdCentreX,
              ph::kCmdCentreY, ph::kCmdStretchH, ph::kCmdStretchV, ph::kCmdTaperV, ph::kCmdTaperH,
              ph::kCmdPullVertices}},
    {160, 1, {ph::kCmdViewer1, ph::kCmdViewer2, ph::kCmdViewer3, ph::kCmdFillHoles, ph::kCmdInclination,
              ph::kCmdEngrave, ph::kCmdGouge, ph::kCmdChooseTool}},
};

const EditorBarSpec* EditorBar(int resource) {
  for (const EditorBarSpec& b : kEditorBars)
    if (b.resource == resource) return &b;
  return nullptr;
}

struct EditorMenuEntry {
  UINT id;  // 0: a new pop-up titled text
  const char* text;
};
// An entry with id 0 has to come first, since the commands after it are added to the pop-up it
// opens.
const EditorMenuEntry kEditorMenu[] = {
    {0, "&File"}, {ph::kCmdNew, "&New\tCtrl+N"}, {ph::kCmdOpen, "&Open...\tCtrl+O"}, {ph::kCmdSave, "&Save\tCtrl+S"},
    {ph::kCmdSaveAs, "S&ave as..."}, {ph::kCmdImageInfo, "Image &Info"}, {ph::kCmdPageSetup, "Set&up Printing ..."},
    {ph::kCmdPrint, "&Printing"}, {ph::kCmdQuit, "&Quit"}, {0, "&Edit"}, {ph::kCmdUndo, "&Undo\tCtrl+Z"},
    {ph::kCmdCut, "&Cut\tCtrl+X"}, {ph::kCmdCopy, "Cop&y\tCtrl+C"}, {ph::kCmdPaste, "P&aste\tCtrl+V"},
    {0, "&Conversion"}, {ph::kCmdGrey8, "Gray level &8bits"}, {ph::kCmdTo32, "&Conversion in 32 bits"},
};
// The relief viewer's own menu: its tools, as on its bar.
const EditorMenuEntry kViewerMenu[] = {
    {0, "&Relief"}, {ph::kCmdViewer1, "Position of &camera"}, {ph::kCmdViewer2, "&Light position"},
    {ph::kCmdViewer3, "&Altitude of a point"}, {ph::kCmdFillHoles, "&Fill holes"},
    {ph::kCmdInclination, "Change &inclinaison"}, {ph::kCmdEngrave, "&Engrave"}, {ph::kCmdGouge, "&Gouge"},
    {ph::kCmdChooseTool, "C&hoose tool..."},
};

// Icons of the theme for the commands that have an obvious one; the others get the neutral one.
const char* EditorIconName(UINT id) {
  switch (id) {
    case ph::kCmdZoomIn1: case ph::kCmdZoomIn2: return "zoom-in";
    case ph::kCmdZoomOut1: case ph::kCmdZoomOut2: return "zoom-out";
    case ph::kCmdFullPage1: case ph::kCmdFullPage2: return "zoom-fit-best";
    case ph::kCmdNoZoom1: case ph::kCmdNoZoom2: return "zoom-original";
    case ph::kCmdScalable1: case ph::kCmdScalable2: return "zoom-in-large";
    case ph::kCmdZoomArea: return "zoom-select";
    case ph::kCmdViewer1: return "camera-photo";   // the camera's target
    case ph::kCmdViewer2: return "weather-clear";  // the light
    case ph::kCmdViewer3: return "measure";        // the altitude read-out
    case ph::kCmdFillHoles: return "format-fill-color";
    case ph::kCmdInclination: return "transform-shear-left";
    case ph::kCmdEngrave: return "draw-eraser";
    case ph::kCmdGouge: return "draw-cuboid";
    case ph::kCmdChooseTool: return "tools-wizard";
    case ph::kCmdScrollLock: return "object-locked";
    case ph::kCmdScrollUnlock: return "object-unlocked";
    case ph::kCmdGreyScale: case ph::kCmdGrey8: return "colors-luma";
    case ph::kCmdTo32: return "colorfx";
    case ph::kCmdNegative: return "colorneg";
    case ph::kCmdCorrectColours: return "color-management";
    case ph::kCmdHistogram: return "colors-chromablue";
    case ph::kCmdHalftone: case ph::kCmdMakeTreatment: return "color-mode-black-white";
    case ph::kCmdErrorDiffusion: return "gradient";
    case ph::kCmdColourReduction: return "color-picker-grey";
    case ph::kCmdFilters: return "blurfx";
    case ph::kCmdDeform: return "transform-scale";
    case ph::kCmdPencil: return "draw-freehand";
    case ph::kCmdBrush: return "draw-brush";
    case ph::kCmdLine: return "draw-line";
    case ph::kCmdEmptyRect: return "draw-rectangle";
    case ph::kCmdFilledRect: return "rectangle-shape";
    case ph::kCmdEmptyEllipse: return "draw-ellipse";
    case ph::kCmdFilledEllipse: return "ellipse-shape";
    case ph::kCmdPaintPolyline: return "draw-polyline";
    case ph::kCmdPaintPolygon: return "draw-polygon";
    case ph::kCmdFillArea: return "fill-color";
    case ph::kCmdFillInsideMask: return "color-fill";
    case ph::kCmdFillOutsideMask: return "edit-select-invert";
    case ph::kCmdStrokeMask: return "draw-path";
    case ph::kCmdSpray: return "draw-watercolor";
    case ph::kCmdSoften: return "blurimage";
    case ph::kCmdSharpen: return "draw-highlight";
    case ph::kCmdEyedropper: return "color-picker";
    case ph::kCmdColourSelection: return "color-picker-white";
    case ph::kCmdEraseMask: return "edit-select-none";
    case ph::kCmdChooseMask: return "shape-choose";
    case ph::kCmdPolylineMask: return "path-mode-polyline";
    case ph::kCmdFreeContour: return "edit-select-lasso";
    case ph::kCmdMagicWand: return "selection";
    case ph::kCmdMoveMask: return "transform-move";
    case ph::kCmdRotateMask: return "object-rotate-right";
    case ph::kCmdMaskAsImage: return "kdenlive-select-rects";
    case ph::kCmdCutInside: return "edit-cut";
    case ph::kCmdCutOutside: return "path-clip-edit";
    // This command moves the mask up or down, hence the icon of vertical centring.
    case ph::kCmdCentreX: return "align-vertical-center";
    case ph::kCmdCentreY: return "align-horizontal-center";
    case ph::kCmdStretchH: return "auto-scale-x";
    case ph::kCmdStretchV: return "auto-scale-y";
    case ph::kCmdTaperH: return "object-flip-horizontal";
    case ph::kCmdTaperV: return "object-flip-vertical";
    case ph::kCmdPullVertices: return "edit-node";
    case ph::kCmdShowMask: return "view-visible";
    case ph::kCmdMoreOptions: return "configure";
    case ph::kCmdQuit: return "application-exit";
    case ph::kCmdOpen: return "document-open";
    case ph::kCmdSave: return "document-save";
    case ph::kCmdSaveAs: return "document-save-as";
    case ph::kCmdNew: return "document-new";
    case ph::kCmdPrint: return "document-print";
    case ph::kCmdPageSetup: return "document-print-frame";
    case ph::kCmdImageInfo: return "documentinfo";
    case ph::kCmdUndo: return "edit-undo";
    case ph::kCmdCopy: return "edit-copy";
    case ph::kCmdPaste: return "edit-paste";
    case ph::kCmdCut: return "edit-cut";
    default: return "image-x-generic";
  }
}

// The window's first size: room for both panes, the tool bars of the bitmap mode and the zoom
// bars, within a 1366 x 768 screen.
constexpr int kEditorWidth = 1000, kEditorHeight = 660;
constexpr UINT kEditorIconResource = 128;
constexpr int kEditorLineHeight = 18;  // status line and swatch
constexpr int kEditorZoomBarHeight = 24;

}  // namespace

CEssaisImpToolDlg::CEssaisImpToolDlg(QWidget* parent)
    : m_doc(std::make_unique<CLumisetDoc>()), m_splitter(std::make_unique<CEditorSplitter>()), m_parent(parent) {
  // The table captures references to the document, so m_doc must exist by now; the window does
  // not, and the handlers look it up later.
  MapEditorCommands();
}

CEssaisImpToolDlg::~CEssaisImpToolDlg() {
  // Still set when the window was never built or is a viewer's; InitialiseWindow clears the
  // pointer once the document has the picture.
  delete m_startImage;
  if (m_dialog) {
    // Cut before the delete, so that events sent while the window is torn down find no owner.
    // After DestroyWindow m_dialog is null and this block is skipped.
    m_dialog->m_owner = nullptr;
    delete m_dialog;
  }
}

CEssaisImpToolDlg* CEssaisImpToolDlg::FromWidget(QWidget* window) {
  auto* w = dynamic_cast<EditorWindowWidget*>(window);
  return w ? w->m_owner : nullptr;
}

// Takes over image: a later call deletes the one before, and the destructor deletes one that was
// not passed on. callerImage is kept as an address, so the caller's pointer must stay valid until
// the editor has quit; Quit puts the result there.
void CEssaisImpToolDlg::SetStartup(Bmp* image, Bmp** callerImage, const std::string& title) {
  delete m_startImage;
  m_startImage = image;
  m_callerImage = callerImage;
  m_title = title;
}

QDialog* CEssaisImpToolDlg::GetDialog() const { return m_dialog; }

CToolBarTips* CEssaisImpToolDlg::GetToolBar(int resource) const {
  for (const auto& [id, bar] : m_bars)
    if (id == resource) return bar;
  return nullptr;
}

// The order matters: the menu's height places the splitter, the bars must exist before
// InitialiseWindow arranges them, and the splitter's window must exist before its panes are made.
bool CEssaisImpToolDlg::Build(bool modal) {
  m_dialog = new EditorWindowWidget(this, m_parent);
  m_dialog->setModal(modal);
  m_widget = m_dialog;
  m_dialog->resize(kEditorWidth, kEditorHeight);
  m_dialog->setWindowTitle(QString::fromStdString(m_title));
  // Icon 128 of the resources stands for the window in the task bar and when it is minimised.
  if (const QImage icon = KxFindBitmapResource(UINT{kEditorIconResource}); !icon.isNull())
    m_dialog->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
  m_menu = new QMenuBar(m_dialog);
  QMenu* menu = nullptr;
  auto addMenu = [&](const EditorMenuEntry* entries, size_t count) {
    for (const EditorMenuEntry& e : std::span(entries, count)) {
      if (e.id == 0) {
        menu = m_menu->addMenu(QString::fromUtf8(e.text));
        continue;
      }
      const QString text = QString::fromUtf8(e.text);
      // The entry for saving holds "&Save", a tab and "Ctrl+S": the part before the tab is the
      // label, and the part after it becomes the shortcut, which Qt then handles.
      QAction* action = menu->addAction(qv::ui::NamedIcon(EditorIconName(e.id)), text.section('\t', 0, 0));
      if (text.contains('\t')) action->setShortcut(QKeySequence(text.section('\t', 1)));
      action->setData(static_cast<int>(e.id));
      QObject::connect(action, &QAction::triggered, m_dialog, [this, id = e.id] { Command(id); });
      m_actions.push_back(action);
    }
  };
  addMenu(kEditorMenu, std::size(kEditorMenu));
  if (m_mode == ph::kModeViewer) addMenu(kViewerMenu, std::size(kViewerMenu));
  m_menu->adjustSize();
  CreateToolBars();
  auto* status = new EditorStatusLine(m_dialog);
  m_statusLine = status;
  m_swatch = new EditorSwatch(m_dialog, this);
  const int top = m_menu->height();
  // 660 - 18 - 4 gives 638, the line on which the status text and the swatch stand. The splitter
  // ends 30 pixels above it, which leaves room for a zoom bar of 24 and a gap of 6.
  const int bottom = kEditorHeight - kEditorLineHeight - 4;
  status->setGeometry(8, bottom, kEditorWidth / 2, kEditorLineHeight);
  m_swatch->setGeometry(kEditorWidth - 8 - 218, bottom, 218, kEditorLineHeight);
  m_swatch->setVisible(m_mode == ph::kModeBitmap);
  m_splitter->CreateStatic(m_dialog, 1, 2, WS_CHILD | WS_VISIBLE, 1000);
  if (QWidget* w = m_splitter->Window())
    w->setGeometry(8, top + 4, kEditorWidth - 16, bottom - kEditorZoomBarHeight - 6 - (top + 4));
  InitialiseWindow();
  return true;
}

void CEssaisImpToolDlg::CreateToolBars() {
  std::vector<int> bars = {137};
  bars.push_back(m_mode == ph::kModeViewer ? 189 : 157);
  if (m_mode == ph::kModePhoto) {
    bars.push_back(166);
    bars.push_back(193);
  } else if (m_mode == ph::kModeBitmap) {
    bars.push_back(156);
    bars.push_back(132);
  } else {
    bars.push_back(160);
  }
  for (int resource : bars) {
    const EditorBarSpec* spec = EditorBar(resource);
    auto* bar = new CToolBarTips(m_dialog, resource, spec->rows);
    bar->SetStatusSink([this](const std::string& text) { SetStatusText(text); });
    for (UINT id : spec->buttons) {
      std::string prompt, tip;
      PhotraSplitCommandText(PhotraString(id, ""), prompt, tip);
      auto* action = new QAction(qv::ui::NamedIcon(EditorIconName(id)), QString::fromStdString(tip), bar);
      action->setToolTip(QString::fromStdString(tip.empty() ? prompt : tip));
      action->setStatusTip(QString::fromStdString(prompt));
      action->setData(static_cast<int>(id));
      // Qt flips a checkable action at each click, also for a command that has no lasting state.
      // UpdateCommandUi, run at the end of Command, sets the mark back to what the handlers
      // report.
      action->setCheckable(true);
      QObject::connect(action, &QAction::triggered, m_dialog, [this, id] { Command(id); });
      m_actions.push_back(action);
      bar->AddButton(action);
    }
    // Bar 193 stands to the right of bar 166 and starts hidden; kCmdMoreOptions shows it.
    bar->move(resource == 193 ? 230 : 0, 0);
    if (resource == 193) bar->hide();
    m_bars.emplace_back(resource, bar);
  }
}

void CEssaisImpToolDlg::InitialiseWindow() {
  m_layoutReady = true;
  m_doc->SetEditor(this);
  const bool relief = m_mode == ph::kModeViewer;
  QWidget* splitWindow = m_splitter->Window();
  m_splitter->CreatePanes(m_dialog, relief, m_mode == ph::kModePhoto);
  m_doc->SetKind(relief ? 1 : 0);
  m_doc->SetPanes(m_splitter->GetPane(false), m_splitter->GetPane(true), this);
  // Each bitmap pane gets its document before OnInitialUpdate runs on it. In the viewer
  // GetBitmapPane gives null and the loop does nothing.
  for (bool second : {false, true})
    if (CLumisetView* pane = m_splitter->GetBitmapPane(second)) pane->SetDocument(m_doc.get());
  for (bool second : {false, true})
    if (CViewKx* pane = m_splitter->GetPane(second)) pane->OnInitialUpdate();
  if (m_mode == ph::kModeBitmap && splitWindow) {
    // The image tools stand at the right edge, the mask tools below them.
    CToolBarTips* tools = nullptr;
    CToolBarTips* masks = nullptr;
    for (auto& [resource, bar] : m_bars) {
      if (resource == 156) tools = bar;
      if (resource == 132) masks = bar;
    }
    const int top = m_menu->height();
    QRect g = splitWindow->geometry();
    g.setTop(top + 2);
    // Takes the bars' room from the split window, so the tools can stand to its right: with a bar
    // 90 wide, 984 becomes 886.
    if (tools) g.setWidth(g.width() - tools->width() - 8);
    splitWindow->setGeometry(g);
    if (tools) tools->move(g.right() + 5, top + 2);
    if (tools && masks) masks->move(tools->x(), tools->y() + tools->height() + 32);
  }
  // The menu is a bar inside the window here, not above it: the photo mode's and the viewer's own
  // bars stand on its line, after its titles, rather than over them.
  const int afterMenu = m_menu->sizeHint().width() + 8;
  for (auto& [resource, bar] : m_bars)
    if (resource == 166 || resource == 160 || resource == 193) bar->move(bar->x() + afterMenu, bar->y());
  m_doc->SetStatusLine(m_statusLine);
  // Reference sizes: OnSize derives each layout from them. They must be taken after the bars have
  // claimed their room and before RestoreWindowPlacement, which may enlarge the window.
  m_minWidth = m_dialog->width();
  m_minHeight = m_dialog->height();
  if (splitWindow) {
    m_paneWidth = splitWindow->width();
    m_paneHeight = splitWindow->height();
  }
  // What New and the printing start from, at every start of an editor.
  ph::NewSettings() = ph::NewImageSettings();
  ph::PrintSettingsNow() = ph::PrintSettings();
  RestoreWindowPlacement();
  if (m_mode != ph::kModeViewer) {
    Bmp* image = m_startImage;
    // Ownership passes to the document, so the destructor must no longer see the pointer.
    m_startImage = nullptr;
    m_doc->SetImage(image);
    if (m_mode == ph::kModeBitmap) {
      m_doc->LinkColourSwatch(&m_colours, m_swatch, m_dialog);
      if (image && image->GetKind() >= Bmp::kOneBit && image->GetKind() <= Bmp::kTrueColour) m_colours.InitFromImage(*image);
      m_doc->RefreshColourSwatch();
    }
    if (image) m_doc->SetGreyFlag(image->IsGrey() != 0);
    if (CLumisetView* first = m_splitter->GetBitmapPane(false)) first->SetScalable(false);
  } else {
    PhotraRefreshViewer(*this, true);
  }
  if (Bmp* image = m_doc->GetImage()) m_doc->GetMask().SetImageSize(image->GetWidth(), image->GetHeight());
  // Fits the contents to the window as restored; with the saved size equal to the first size it
  // still places the zoom bars.
  OnSize(m_dialog->width(), m_dialog->height(), false);
  UpdateCommandUi();
  m_splitter->BringPanesToTop();
  m_initialised = true;
  m_doc->SetCursorId(104);
  m_doc->RedrawPanes();
}

int CEssaisImpToolDlg::DoModal() {
  if (!Build(true)) return -1;
  m_dialog->exec();
  SaveWindowPlacement();
  // exec's own result is not used: m_quit tells Quit (1) from a plain close (2), and -1 stands for
  // a failed Build.
  return m_quit ? 1 : 2;
}

bool CEssaisImpToolDlg::CreateModeless() {
  if (!Build(false)) return false;
  m_dialog->show();
  m_dialog->repaint();
  return true;
}

void CEssaisImpToolDlg::DestroyWindow() {
  if (!m_dialog) return;
  SaveWindowPlacement();
  m_dialog->hide();
  // The owner is cleared while m_dialog still points at the window, and then the pointer is
  // dropped: a second call does nothing, and the destructor does not delete the window again.
  m_dialog->m_owner = nullptr;
  photra::DeleteWindowLater(m_dialog);
  m_dialog = nullptr;
  m_widget = nullptr;
}

namespace {

// The viewer's relief handed back to the drawing; true when the viewer may close: handed back, or
// refused (the drawing edits no relief of that grid any more) and the user agrees to lose it.
bool HandBackOrAsk(CLumisetDoc& doc) {
  if (doc.HandReliefBack()) return true;
  // No is the default button, so a hasty Enter keeps the viewer open with its edits.
  return AfxMessageBox(PhotraString(16404, "The relief cannot be handed back: the drawing does not edit a relief of "
                                           "this grid.\nClose the viewer anyway and lose its edits?"),
                       MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

}  // namespace

void CEssaisImpToolDlg::OnClose() {
  if (m_mode != ph::kModeViewer) {
    // Closing hands nothing back: the caller's picture is untouched, m_quit stays false and
    // DoModal answers 2.
    if (m_dialog) m_dialog->done(2);
    return;
  }
  // The viewer edits a copy: a changed copy is handed back only when the user says so, and
  // Cancel keeps the viewer open on it. A change of the drawing's relief meanwhile is settled
  // first.
  RefreshFromHost();
  if (m_doc->HasReliefEdits()) {
    const int answer = AfxMessageBox(
        PhotraString(16403, "The relief was changed in the viewer.\nDo you want to hand it back to the drawing?"),
        MB_YESNOCANCEL | MB_ICONQUESTION);
    // Yes and No go on; whatever else the box returns keeps the viewer open. With No the edits are
    // dropped.
    if (answer != IDYES && answer != IDNO) return;
    if (answer == IDYES && !HandBackOrAsk(*m_doc)) return;
  }
  photra::ForgetViewer(this);
}

void CEssaisImpToolDlg::Quit() {
  if (m_mode != ph::kModeViewer) {
    if (m_callerImage) {
      Bmp* image = m_doc->GetImage();
      if (image) {
        // The document keeps its own picture, so the caller gets a copy, complete before the old
        // one is deleted. The caller owns the new one. Without a callerImage address there is
        // nothing to write, and DoModal still answers 1.
        Bmp* copy = image->MakeLike();
        copy->Assign(*image);
        copy->SetPhysicalSize(image->GetPhysicalWidth(), image->GetPhysicalHeight());
        delete *m_callerImage;
        *m_callerImage = copy;
      }
    }
    m_quit = true;
    if (m_dialog) m_dialog->done(1);
    return;
  }
  // The viewer edits a copy of the host's relief: Quit gives it back (the host makes it one undo
  // step), never over a change of the drawing's relief that the user has not seen; closing asks
  // first.
  RefreshFromHost();
  // Unedited relief is not handed back at all. When the drawing refuses it and the user says No,
  // the viewer stays open.
  if (m_doc->HasReliefEdits() && !HandBackOrAsk(*m_doc)) return;
  photra::ForgetViewer(this);
}

void CEssaisImpToolDlg::OnActivate() {
  if (m_mode == ph::kModeViewer && m_initialised) RefreshFromHost();
}

void CEssaisImpToolDlg::SetStatusText(const std::string& text) {
  m_status = text;
  if (auto* line = static_cast<EditorStatusLine*>(m_statusLine)) {
    line->text = text;
    line->update();
  }
}

bool CEssaisImpToolDlg::Command(UINT id) {
  bool handled = false;
  for (bool second : {false, true}) {
    CViewKx* pane = m_splitter->GetPane(second);
    if (!handled && pane && pane->OnCmdMsg(id, nullptr)) handled = true;
  }
  if (!handled) handled = OnCmdMsg(id, nullptr);
  // A command may have closed the window (Quit of the viewer).
  if (m_dialog) UpdateCommandUi();
  return handled;
}

namespace {
struct EditorCmdState {
  bool enabled = false;
  bool checked = false;
};
}  // namespace

// Walks panes and window in the same order as Command, so the state reported is that of the
// handler that would run. An id that finds no handler counts as disabled, whatever ui says.
static EditorCmdState EditorQuery(CEssaisImpToolDlg& editor, CEditorSplitter& splitter, UINT id) {
  CCmdUI ui;
  ui.m_nID = id;
  bool handled = false;
  for (bool second : {false, true}) {
    CViewKx* pane = splitter.GetPane(second);
    if (!handled && pane && pane->OnCmdMsg(id, &ui)) handled = true;
  }
  if (!handled) handled = editor.OnCmdMsg(id, &ui);
  return EditorCmdState{handled && ui.m_bEnabled, ui.m_nCheck != 0};
}

bool CEssaisImpToolDlg::IsCommandEnabled(UINT id) { return EditorQuery(*this, *m_splitter, id).enabled; }
bool CEssaisImpToolDlg::IsCommandChecked(UINT id) { return EditorQuery(*this, *m_splitter, id).checked; }

void CEssaisImpToolDlg::UpdateCommandUi() {
  for (QAction* action : m_actions) {
    const EditorCmdState s = EditorQuery(*this, *m_splitter, static_cast<UINT>(action->data().toInt()));
    action->setEnabled(s.enabled);
    if (action->isCheckable()) action->setChecked(s.checked);
  }
}

void CEssaisImpToolDlg::PlaceZoomBars() {
  for (auto& [resource, bar] : m_bars) {
    auto* tips = bar;
    const bool first = resource == 137;
    const bool second = resource == 157 || resource == 189;
    if (!first && !second) continue;
    CViewKx* pane = m_splitter->GetPane(second);
    if (!pane) continue;
    const QRect g = pane->geometry();
    tips->Relayout();
    // A bar is no wider than its pane. The photo mode's second pane is made with width 0, which
    // hides its bar.
    const int w = std::min(tips->width(), g.width());
    // Pane and bar are both children of the editor window, so the pane's geometry can be used as
    // it is; the bar goes directly below the pane.
    tips->setGeometry(g.left(), g.bottom() + 1, w, 24);
    tips->setVisible(w > 0);
    tips->raise();
  }
}

void CEssaisImpToolDlg::OnSize(int cx, int cy, bool splitterDrag) {
  if (!m_layoutReady || (!m_initialised && m_minWidth == 0)) return;
  // Skips the layout just when both sides are too small; with one side large enough, the other is
  // raised to its first size below.
  if (cx < m_minWidth && cy < m_minHeight) return;
  const int w = std::max(cx, m_minWidth), h = std::max(cy, m_minHeight);
  QWidget* split = m_splitter->Window();
  if (!split) return;
  const QSize before = split->size();
  // Works from the first sizes and not from the last ones, so repeated resizing adds no drift. A
  // window grown from 1000 x 660 to 1200 x 700 takes a split window of 880 x 580 to 1080 x 620.
  if (!splitterDrag) split->resize(m_paneWidth + (w - m_minWidth), m_paneHeight + (h - m_minHeight));
  // The change actually made: 200 and 40 in that example, and 0 after a splitter drag. The bars at
  // the right, the status line and the swatch follow by it.
  const int dx = split->width() - before.width(), dy = split->height() - before.height();
  if (m_mode == ph::kModeBitmap)
    for (auto& [resource, bar] : m_bars)
      if (resource == 156 || resource == 132) bar->move(bar->pos() + QPoint(dx, 0));
  if (m_statusLine) m_statusLine->move(m_statusLine->pos() + QPoint(0, dy));
  if (m_swatch) m_swatch->move(m_swatch->pos() + QPoint(dx, dy));
  if (!splitterDrag) m_splitter->BringPanesToTop();
  PlaceZoomBars();
  if (m_dialog) m_dialog->update();
}

bool CEssaisImpToolDlg::OnKeyDown(int key) {
  if (key == Qt::Key_Escape) {
    OnClose();
    return true;
  }
  // Shift and Control share one flag, so either of them with Z or F11 undoes. The menu's Ctrl+Z
  // shortcut is a separate way to the same command.
  if (key == Qt::Key_Shift || key == Qt::Key_Control) m_modifier = 1;
  if ((key == Qt::Key_Z || key == Qt::Key_F11) && m_modifier && m_doc->HasUndo()) {
    Command(ph::kCmdUndo);
    return true;
  }
  return false;
}

bool CEssaisImpToolDlg::OnKeyUp(int key) {
  if (key == Qt::Key_Shift || key == Qt::Key_Control) m_modifier = 0;
  if (key == Qt::Key_Space && m_mode == ph::kModeBitmap) {
    m_colours.Rotate();
    m_doc->RefreshColourSwatch();
    return true;
  }
  if (key == Qt::Key_R && m_modifier) m_doc->RedrawPanes();
  return false;
}

void CEssaisImpToolDlg::OnSwatchClick(int x, bool right) {
  if (!m_swatch || m_mode != ph::kModeBitmap) return;
  // Turns x into one of four cells: x 120 of 218 gives 480 / 218, cell 2. The max keeps a swatch
  // without width from dividing by 0. Cells beyond the remembered colours, such as the last two
  // with a two-colour image, do nothing.
  const int cell = x * 4 / std::max(1, m_swatch->width());
  if (cell < 0 || cell >= m_colours.GetCount()) return;
  if (!right) {
    m_colours.MakeCurrent(cell);
    m_doc->RefreshColourSwatch();
    return;
  }
  Bmp* image = m_doc->GetImage();
  if (!image) return;
  if (image->GetKind() == Bmp::kOneBit || image->GetKind() == Bmp::kEightBit) {
    uint16_t index = static_cast<uint16_t>(m_colours.GetIndex(cell));
    CPaletteColourDlg dialog;
    dialog.SetImage(image, &index);
    // Edited colours of the palette are undone as any change of the image.
    dialog.SetBeforePaletteChange([this] { m_doc->TakeUndoSnapshot(); });
    // The index is checked against the palette before GetAt reads it; a value outside leaves the
    // cell unchanged.
    if (dialog.DoModal() != IDOK || index >= image->GetPalette().GetCount()) return;
    const BmpColor c = image->GetPalette().GetAt(index);
    m_colours.Set(cell, index, c.GetRed(), c.GetGreen(), c.GetBlue());
    // Editing a palette entry can give a grey picture colour or take it away, so the flag is
    // worked out again.
    m_doc->SetGreyFlag(image->IsGrey() != 0);
    m_doc->RefreshColoursFromPalette();
    m_doc->RedrawPanes();
    return;
  }
  if (image->GetKind() == Bmp::kTrueColour) {
    // A colour is packed as 0xRRGGBB: 0xFF8000 gives 255, 128 and 0. Just the remembered colour
    // changes here, not the picture, so no undo snapshot is taken.
    const int c = m_colours.GetColour(cell);
    int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
    if (PhotraEditColour(m_dialog, r, g, b)) {
      m_colours.SetColour(cell, r, g, b);
      m_doc->RefreshColourSwatch();
    }
  }
}

const char* CEssaisImpToolDlg::PlacementSection() const {
  switch (m_mode) {
    case ph::kModePhoto: return "Photo";
    case ph::kModeViewer: return "RilvanViewer";
    default: return "Bmp";
  }
}

void CEssaisImpToolDlg::SaveWindowPlacement() {
  if (!m_dialog) return;
  // For a maximised window this is the size it returns to, so the saved rectangle is usable
  // without the maximised state. An invalid one is replaced by the current geometry.
  const QRect g = m_dialog->normalGeometry().isValid() ? m_dialog->normalGeometry() : m_dialog->geometry();
  const unsigned flags = m_dialog->isMaximized() ? 2u : 0u;
  const unsigned show = m_dialog->isMaximized() ? 3u : 1u;
  char text[160];
  // right() and bottom() name the last pixel inside; the + 1 stores the edge, so that right - left
  // is the width: left 100 and width 1000 give 1100. The four -1 values fill places that
  // RestoreWindowPlacement reads but does not use.
  std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", flags, show, -1, -1, -1, -1, g.left(), g.top(),
                g.right() + 1, g.bottom() + 1);
  qv::WriteProfileString(PlacementSection(), "WindowPos", text);
}

bool CEssaisImpToolDlg::RestoreWindowPlacement() {
  if (!m_dialog) return false;
  const std::string text = qv::GetProfileString(PlacementSection(), "WindowPos", "");
  unsigned flags = 0, show = 0;
  int v[8];
  // Catches text behind the tenth number: an eleventh hit makes the count 11, and too few numbers
  // make it less than 10. Either way the window keeps its first size.
  char tail = 0;
  if (std::sscanf(text.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d%c", &flags, &show, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                  &v[6], &v[7], &tail) != 10)
    return false;
  // A rectangle no screen has (inverted, empty, beyond the window system's coordinates) is a
  // damaged text: ignored, as an unreadable one.
  constexpr long long kFarthest = 32767;
  // Within these limits the differences taken below fit an int. A saved 100, 50, 900, 600 passes
  // and gives a window at 100, 50, raised from 800 x 550 to 1000 x 660.
  const long long left = v[4], top = v[5], right = v[6], bottom = v[7];
  if (right <= left || bottom <= top || left < -kFarthest || top < -kFarthest || right > kFarthest || bottom > kFarthest)
    return false;
  // The window never lays out smaller than its first size: a smaller saved size keeps its place.
  m_dialog->setGeometry(v[4], v[5], std::max(v[6] - v[4], m_minWidth), std::max(v[7] - v[5], m_minHeight));
  // Set after the geometry, which then serves as the size to return to.
  if (flags & 2) m_dialog->setWindowState(m_dialog->windowState() | Qt::WindowMaximized);
  return true;
}

// Compares the drawing's relief with the one the viewer last took. No change, or no relief there,
// ends it without a question; a change is taken over at once when the viewer has no edits, and
// otherwise the user decides.
void CEssaisImpToolDlg::RefreshFromHost() {
  // A question below runs an event loop, in which the host's idle time or an activation may ask
  // for a refresh again.
  if (m_refreshing || !m_doc) return;
  CRilvanExt record{};
  VbitmapGetCur(&record);
  if (m_doc->IsHostReliefAsTaken(record)) return;
  // The drawing edits no relief now (it left relief mode while the viewer stayed open): the
  // viewer keeps what it shows.
  if (!record.cells || record.nx <= 0 || record.ny <= 0) return;
  // Set before the first question can open. Each path below runs on to the line that clears it; a
  // return in between would block later refreshes.
  m_refreshing = true;
  bool take = true;
  if (m_doc->HasReliefEdits()) {
    // The drawing's relief changed while the viewer holds edits not handed back: the user says
    // which of the two goes on.
    const BmpFloat* copy = dynamic_cast<const BmpFloat*>(m_doc->GetReliefContext()->ImageField());
    // Edits can go back just to a grid of the same width and height. The result chooses the
    // question: the same grid offers a hand-back, another one offers dropping or keeping the
    // edits.
    const bool sameGrid = copy && record.cells && record.nx == copy->GetWidth() && record.ny == copy->GetHeight();
    if (sameGrid) {
      const int answer = AfxMessageBox(
          PhotraString(16405, "The relief was changed in the main window while the viewer holds edits not handed "
                              "back.\nYes: hand the viewer's relief back over that change (Undo in the main window "
                              "takes it back).\nNo: drop the viewer's edits and show the main window's relief."),
          MB_YESNO | MB_ICONQUESTION);
      if (answer == IDYES) {
        // Handed back, the drawing holds the viewer's relief: that is what the copy is measured
        // against; refused, the copy keeps its edits over the drawing's.
        if (m_doc->HandReliefBack()) VbitmapGetCur(&record);
        m_doc->KeepReliefEditsOver(record);
        take = false;
      }
    } else {
      const int answer = AfxMessageBox(
          PhotraString(16406, "The relief was changed in the main window to another grid while the viewer holds "
                              "edits not handed back; they cannot go back to it.\nYes: drop the viewer's edits and "
                              "show the main window's relief.\nNo: keep the viewer's relief on screen."),
          MB_YESNO | MB_ICONQUESTION);
      if (answer != IDYES) {
        m_doc->KeepReliefEditsOver(record);
        take = false;
      }
    }
  }
  // take is still true when there were no edits or the user dropped them. The panes are redrawn
  // only if UpdateFromHost answers true.
  if (take && m_doc->UpdateFromHost(record)) m_doc->RedrawPanes();
  m_refreshing = false;
}
