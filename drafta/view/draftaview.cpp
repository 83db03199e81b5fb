/*
 * Runs one drawing window: it lays out the canvas and the strips around it, and turns menu
 * commands, scroll bar actions and document hints into calls on the canvas. The constructor only
 * registers command handlers; CreateViewWidget builds the widgets, then OnInitialUpdate chooses
 * the layer and viewpoint and opens the gate (m_bInitialised) that OnUpdate checks before handling
 * a hint. The child widgets belong to the Qt window, so their pointers are cleared when it dies
 * and later code tests them before use. The preferences in m_pref are shared by the layout, the
 * wire display commands and ApplyPreferences, which must run after they are edited for the window
 * to follow.
 */
#include "view/draftaview.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <string>

#include "cam/camwindows.h"
#include "commands/viewpointdlg.h"
#include "document/dochints.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "shell/childframe.h"
#include "shell/layerbar.h"
#include "shell/mainframe.h"
#include "shell/optionshost.h"
#include "shell/ruler.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "tools/canvastool.h"
#include "ui/stringtable.h"

IMPLEMENT_DYNCREATE(CDraftaView, CView)

namespace {
// The view's window: lays out the children at each resize and passes the focus to the canvas.
class ViewWindow : public QWidget {
 public:
  // The view is a plain back pointer and must outlive the window; the view's destructor ensures
  // this by deleting a window that still exists.
  ViewWindow(CDraftaView* view, QWidget* parent) : QWidget(parent), m_view(view) {
    setObjectName(QStringLiteral("DraftaView"));
    // The window must accept focus itself, or focusInEvent would not run and could not hand the
    // focus on to the canvas.
    setFocusPolicy(Qt::StrongFocus);
  }
  // The children go with the window: the view forgets them.
  ~ViewWindow() override { m_view->OnWindowDestroyed(); }

 protected:
  void resizeEvent(QResizeEvent*) override { m_view->OnSize(width(), height()); }
  void focusInEvent(QFocusEvent*) override { m_view->OnSetFocus(); }

 private:
  CDraftaView* m_view;
};

// The style can only be asked once an application object exists; without one, 16 pixels are
// assumed.
int ScrollBarExtent() {
  return QApplication::instance() ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
}

// Accepts a null widget and holds sizes at zero: in a window 12 pixels high the vertical ruler
// would get 12 - 20 = -8, and gets 0.
void Place(QWidget* w, int x, int y, int cx, int cy) {
  if (w) w->setGeometry(x, y, cx < 0 ? 0 : cx, cy < 0 ? 0 : cy);
}
}  // namespace

// The handlers capture the view and read its state only when they run, so they can be registered
// before any window or document exists. Check marks are computed from the canvas and the
// preferences at each update, so there is no separate flag to keep in step.
CDraftaView::CDraftaView() : m_canvas(this) {
  auto always = [](CCmdUI* ui) { ui->Enable(TRUE); };
  MapCommand(ID_VIEW_ZOOMWINDOW, [this] { OnZoomWindow(); });
  MapUpdate(ID_VIEW_ZOOMWINDOW, [this](CCmdUI* ui) { ui->SetCheck(m_canvas.IsZoomWindowActive() ? 1 : 0); });
  MapCommand(ID_VIEW_ZOOMPREVIOUS, [this] { OnZoomPrevious(); });
  MapCommand(ID_VIEW_ZOOMALL, [this] { OnZoomAll(); });
  MapCommand(ID_VIEW_ZOOMMATERIAL, [this] { OnZoomMaterial(); });
  MapCommand(ID_VIEW_ZOOMSELECTION, [this] { OnZoomSelection(); });
  MapUpdate(ID_VIEW_ZOOMSELECTION, [this](CCmdUI* ui) {
    auto* doc = dynamic_cast<CDraftaDoc*>(GetDocument());
    ui->Enable(doc && doc->GetSelection() && !doc->GetSelection()->IsEmpty());
  });
  MapCommand(ID_VIEW_REDRAW, [this] { OnRedraw(); });
  MapCommand(ID_VIEW_FASTREDRAW, [this] { OnFastRedraw(); });
  // These numbers are the canvas's direction codes. Code 0 is missing here because it stands for
  // the viewpoint chosen through ID_VIEW_3D, which has its own check below.
  const std::pair<UINT, int> directions[] = {
      {ID_VIEW_XY, 1}, {ID_VIEW_XZ, 2}, {ID_VIEW_YZ, 3}, {ID_VIEW_ISO, 4}, {ID_VIEW_ENGRAVER, 5}};
  for (auto [id, direction] : directions) {
    // Each handler keeps its own copy of the number, since the loop variable is gone by the time a
    // command runs.
    MapCommand(id, [this, d = direction] { OnViewDirection(d); });
    MapUpdate(id, [this, d = direction](CCmdUI* ui) { ui->SetCheck(m_canvas.GetViewDirection() == d ? 1 : 0); });
  }
  MapCommand(ID_VIEW_3D, [this] { ChooseViewPoint(m_canvas); });
  MapUpdate(ID_VIEW_3D, [this](CCmdUI* ui) { ui->SetCheck(m_canvas.GetViewDirection() == 0 ? 1 : 0); });
  MapCommand(ID_VIEW_WIRESENS, [this] { OnWireSens(); });
  // Two values give three exclusive checks: mode 1 with VisuSens set, mode 1 with it clear, and
  // mode 2 whatever VisuSens holds.
  MapUpdate(ID_VIEW_WIRESENS,
            [this](CCmdUI* ui) { ui->SetCheck(m_canvas.GetDisplayMode() == 1 && m_pref.VisuSens ? 1 : 0); });
  MapCommand(ID_VIEW_WIRECOLOR, [this] { OnWireColor(); });
  MapUpdate(ID_VIEW_WIRECOLOR,
            [this](CCmdUI* ui) { ui->SetCheck(m_canvas.GetDisplayMode() == 1 && !m_pref.VisuSens ? 1 : 0); });
  MapCommand(ID_VIEW_FILLCOLOR, [this] { OnFillColor(); });
  MapUpdate(ID_VIEW_FILLCOLOR, [this](CCmdUI* ui) { ui->SetCheck(m_canvas.GetDisplayMode() == 2 ? 1 : 0); });
  MapCommand(ID_VIEW_APPLYPREFS, [this] { ApplyPreferences(); });
  MapUpdate(ID_VIEW_APPLYPREFS, [](CCmdUI*) {});
  MapCommand(ID_VIEW_CURSORPOS, [this] { OnCursorPosition(); });
  MapCommand(ID_VIEW_SNAPMODE, [this] { OnSnapMode(); });
  MapCommand(ID_VIEW_ENTER, [this] { OnEnter(); });
  MapCommand(ID_VIEW_PREVIEW, [this] {
    // A command carries no key state, so Shift and Ctrl are read at the moment it runs. This also
    // serves F4, which OnCanvasKey sends through this command.
    const Qt::KeyboardModifiers m =
        QGuiApplication::instance() ? QGuiApplication::queryKeyboardModifiers() : Qt::KeyboardModifiers();
    OnPreview((m & Qt::ShiftModifier) != 0, (m & Qt::ControlModifier) != 0);
  });
  MapUpdate(ID_VIEW_PREVIEW, [this](CCmdUI* ui) {
    auto* doc = dynamic_cast<CDraftaDoc*>(GetDocument());
    ui->SetCheck(doc && doc->IsPreview() ? 1 : 0);
  });
  MapCommand(ID_FILE_PRINT_VIEW, [this] { OnFilePrint(); });
  MapCommand(ID_FILE_PRINT_PREVIEW_VIEW, [this] { OnFilePrintPreview(); });
  MapCommand(ID_VIEW_NOTHING, [] {});
  for (UINT id : {ID_VIEW_ZOOMPREVIOUS, ID_VIEW_ZOOMALL, ID_VIEW_ZOOMMATERIAL, ID_VIEW_REDRAW, ID_VIEW_FASTREDRAW,
                  ID_VIEW_CURSORPOS, ID_VIEW_SNAPMODE, ID_FILE_PRINT_VIEW, ID_FILE_PRINT_PREVIEW_VIEW})
    MapUpdate(id, always);
}

// Deleting the window calls back into OnWindowDestroyed while the view's members are still alive.
// If the window went first, m_window is already null and the delete does nothing.
CDraftaView::~CDraftaView() {
  // A view deleted before its window takes the window along, so that no child outlives it.
  delete m_window;
}

// Called from the window's destructor, before Qt deletes the children, so no method can reach a
// child through these pointers while it is being destroyed.
void CDraftaView::OnWindowDestroyed() {
  m_window = nullptr;
  m_hbar = nullptr;
  m_layerBar = nullptr;
  m_rulerH = m_rulerV = nullptr;
  m_zero = nullptr;
}

// ---- creation and layout

QWidget* CDraftaView::CreateViewWidget(QWidget* parent) {
  // The children created below take this window as parent, so Qt deletes them with it and the view
  // must not delete them itself.
  auto* w = new ViewWindow(this, parent);
  m_window = w;
  // The zero-point button starts the zero-point tool.
  m_zero = new QPushButton(w);
  m_zero->setObjectName(QStringLiteral("ptZero"));
  // Unlike the sizes given to the other children, this one is final: OnSize never moves the
  // button, which fills the 20 by 20 corner the two rulers leave free.
  m_zero->setGeometry(0, 0, 20, 20);
  // The button and the scroll bar refuse the focus so that a click on them leaves the keyboard
  // with the canvas.
  m_zero->setFocusPolicy(Qt::NoFocus);
  QObject::connect(m_zero, &QPushButton::pressed, m_zero, [this] {
    if (auto* doc = dynamic_cast<CDraftaDoc*>(GetDocument())) doc->SetTemporaryTool(1001);
  });
  m_rulerV = new CViewRuler(w);
  m_rulerV->setObjectName(QStringLiteral("regleV"));
  m_rulerV->SetOrientation(1);
  // Provisional geometry; OnSize sets the real one while the rulers are visible.
  m_rulerV->setGeometry(0, 0, 20, 20);
  m_rulerH = new CViewRuler(w);
  m_rulerH->setObjectName(QStringLiteral("regleH"));
  m_rulerH->SetOrientation(0);
  m_rulerH->setGeometry(0, 0, 20, 20);
  QWidget* canvas = m_canvas.Create(w);
  canvas->setGeometry(0, 0, 20, 20);
  m_hbar = new QScrollBar(Qt::Horizontal, w);
  m_hbar->setObjectName(QStringLiteral("hscroll"));
  m_hbar->setRange(kScrollMin, kScrollMax);
  m_hbar->setFocusPolicy(Qt::NoFocus);
  // With both steps at zero Qt does not move the slider on an arrow or page click, but still
  // reports the action. The canvas thus decides how far a step scrolls.
  m_hbar->setSingleStep(0);
  m_hbar->setPageStep(0);
  QObject::connect(m_hbar, &QAbstractSlider::actionTriggered, m_hbar, [this](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: m_canvas.OnHScroll(SB_LINELEFT, 0, m_hbar); break;
      case QAbstractSlider::SliderSingleStepAdd: m_canvas.OnHScroll(SB_LINERIGHT, 0, m_hbar); break;
      case QAbstractSlider::SliderPageStepSub: m_canvas.OnHScroll(SB_PAGELEFT, 0, m_hbar); break;
      case QAbstractSlider::SliderPageStepAdd: m_canvas.OnHScroll(SB_PAGERIGHT, 0, m_hbar); break;
      case QAbstractSlider::SliderMove:
        // When this signal arrives, the slider position is already the new one while the bar's
        // value may still be the old one, so the position is what must be read.
        m_canvas.OnHScroll(SB_THUMBTRACK, UINT(m_hbar->sliderPosition()), m_hbar);
        break;
      default: break;
    }
  });
  // The end of a drag is reported apart from the tracking, so the canvas can tell the final
  // position from the passing ones.
  QObject::connect(m_hbar, &QAbstractSlider::sliderReleased, m_hbar,
                   [this] { m_canvas.OnHScroll(SB_THUMBPOSITION, UINT(m_hbar->sliderPosition()), m_hbar); });
  m_layerBar = new CLayerBar(w);
  // The document may not be attached yet at this point; in that case OnSize or OnInitialUpdate
  // binds the layer bar later.
  if (auto* doc = dynamic_cast<CDraftaDoc*>(GetDocument())) {
    if (CMainFrame* frame = GetMainFrame())
      if (QStatusBar* sb = frame->GetStatusBarObject().GetStatusBar()) m_layerBar->SetFont(sb->font());
    m_layerBar->Bind(doc, doc->GetTravail());
    m_layerBar->Refill();
  }
  // This must follow the same preference as OnSize, which reserves 20 pixels at the left and top
  // exactly when the rulers are shown.
  const bool rulers = m_pref.RegleVisible != 0;
  m_rulerH->setVisible(rulers);
  m_rulerV->setVisible(rulers);
  m_zero->setVisible(rulers);
  return w;
}

void CDraftaView::OnSize(int cx, int cy) {
  QWidget* canvas = m_canvas.GetWindow();
  // A resize can come before the canvas window has been created; there is nothing to lay out then.
  if (!canvas) return;
  int l = 0, t = 0;
  if (m_pref.RegleVisible) {
    Place(m_rulerV, 0, 20, 20, cy - 20);
    Place(m_rulerH, 20, 0, cx - 20, 20);
    l = t = 20;
  }
  const int r = cx, b = cy;
  if (m_hbar) {
    const int h = ScrollBarExtent();
    // The scroll bar takes the right two thirds of the bottom strip and the layer bar the rest.
    // With rulers, a 620 by 420 window and a bar height of 16: s = 600 * 2 / 3 = 400, the scroll
    // bar starts at x = 220, y = 404, and the layer bar is 200 wide from x = 20. The canvas is 420
    // - 20 - 16 + 1 = 385 high, so its last row is 404, shared with the strip.
    const int s = (r - l) * 2 / 3;
    Place(m_hbar, r - s, b - h, s, h);
    Place(canvas, l, t, r - l, b - t - h + 1);
    if (m_layerBar) {
      Place(m_layerBar, l, b - h, r - l - s, h);
      if (!m_layerBar->GetDocument())
        if (auto* doc = dynamic_cast<CDraftaDoc*>(GetDocument())) m_layerBar->Bind(doc, doc->GetTravail());
    }
  } else {
    Place(canvas, l, t, r - l, b - t);
  }
  // Overlapping strips: the canvas is raised over the strip's top row.
  canvas->raise();
  // Raised after the canvas, so the scroll bar keeps the shared row while the layer bar gives it
  // up to the canvas.
  if (m_hbar) m_hbar->raise();
}

void CDraftaView::OnSetFocus() {
  if (QWidget* surface = m_canvas.GetSurface()) surface->setFocus();
}

// ---- initial update and document updates

void CDraftaView::OnInitialUpdate() {
  auto* doc = dynamic_cast<CDraftaDoc*>(GetDocument());
  CMainFrame* frame = GetMainFrame();
  if (doc && doc->GetTravail()) {
    // The first layer, or the first one shown when it is hidden: with the layer bar showing the
    // current layer only, a drawing saved while working in another layer opens as it was saved
    // (the bar shows the current layer and hides the others).
    CTravail* root = doc->GetTravail();
    // A negative index means that no layer is shown, and child 0 is taken instead. With layers 0
    // and 1 hidden and 2 shown, layer 2 becomes current. A missing child, or one that is not a
    // layer, leaves no current layer.
    const int shown = CCalque::FirstShownIndex(*root);
    CObDrafta* first = root->GetChild(shown >= 0 ? shown : 0);
    m_canvas.SetCurrentLayer(first && first->IsKindOf(RUNTIME_CLASS(CCalque)) ? static_cast<CCalque*>(first)
                                                                               : nullptr);
  }
  UpdateStatusLayer();
  m_canvas.Init(this);
  // Direction 1 is the one of ID_VIEW_XY; going through the command handler also updates the view
  // name in the status bar.
  OnViewDirection(1);
  m_canvas.ZoomAll();
  // Every new document window enters the program's workspace mode again: the Dravenmark mode
  // (then the frame is redrawn and asked for command ID_START_PLATE_DIALOG) or the ordinary one.
  if (doc) {
    if (g_nDravenmarkMode) {
      doc->OnDravenmarkMode();
      if (frame) {
        frame->RecalcLayout();
        frame->SendCommand(ID_VIEW_REDRAW);
        frame->PostCommand(ID_START_PLATE_DIALOG);
      }
    } else {
      doc->OnScrivaneMode();
      if (frame) frame->RecalcLayout();
    }
    if (m_layerBar) {
      if (frame)
        if (QStatusBar* sb = frame->GetStatusBarObject().GetStatusBar()) m_layerBar->SetFont(sb->font());
      m_layerBar->Bind(doc, doc->GetTravail());
      m_layerBar->Refill();
    }
    // The status bar describes this drawing's selection, not the one of the drawing shown before,
    // and its coordinates are in the drawing's unit before the pointer first moves over it.
    doc->ShowSelectionInfo();
    if (CSupport* material = doc->GetTravail() ? doc->GetTravail()->GetSupport() : nullptr)
      SetStatusCoordinates(0.0, 0.0, 0.0, material->GetUnit());
  }
  // Set last: hints that arrive during the steps above are dropped by OnUpdate, as the view is not
  // yet ready to draw them.
  m_bInitialised = 1;
}

namespace {
// Tells whether a change to this object needs the separate treatment of hint 2, beyond drawing the
// changed object alone. Null counts as no.
bool IsLayerLike(CObDrafta* o) {
  return o && (o->IsKindOf(RUNTIME_CLASS(CCalque)) || o->IsKindOf(RUNTIME_CLASS(CTravail)) ||
               o->IsKindOf(RUNTIME_CLASS(CSupport)) || o->IsKindOf(RUNTIME_CLASS(CToolPath)) ||
               o->IsKindOf(RUNTIME_CLASS(CToolPathCtn)));
}
}  // namespace

// The hint decides which type the object must have. A step or action of the wrong type is ignored,
// and an unlisted hint, such as the 0 of a plain update, redraws everything.
void CDraftaView::OnUpdate(CView*, intptr_t hint, CObject* object) {
  if (!m_bInitialised) return;
  switch (hint) {
    case 1: {
      auto* step = dynamic_cast<CUndoStep*>(object);
      if (!step) return;
      bool structural = false;
      for (POSITION pos = step->m_actions.GetTailPosition(); pos;) {
        auto* a = static_cast<CUndoAction*>(step->m_actions.GetPrev(pos));
        if (a->m_subject && a->m_subject->IsKindOf(RUNTIME_CLASS(CCalque))) RefreshLayerBar();
        if (IsLayerLike(a->m_subject)) structural = true;
      }
      // One such action is enough to send the whole step through hint 2, action by action from
      // last to first: nine ordinary changes and one layer change make ten calls. Otherwise the
      // canvas draws the step in one go.
      if (structural) {
        for (POSITION pos = step->m_actions.GetTailPosition(); pos;)
          OnUpdate(nullptr, 2, static_cast<CUndoAction*>(step->m_actions.GetPrev(pos)));
      } else {
        m_canvas.DrawStep(step);
      }
      break;
    }
    case 2: {
      auto* action = dynamic_cast<CUndoAction*>(object);
      if (!action) return;
      CObDrafta* subject = action->m_subject;
      if (subject && (subject->IsKindOf(RUNTIME_CLASS(CToolPathCtn)) || subject->IsKindOf(RUNTIME_CLASS(CToolPath)))) {
        FollowToolPathAction(*action);
        m_canvas.DrawAction(action);
      } else if (subject && (subject->IsKindOf(RUNTIME_CLASS(CTravail)) || subject->IsKindOf(RUNTIME_CLASS(CSupport)))) {
        double a1, a2, a3;
        // The current angles are read and handed back so that the viewpoint is kept;
        // OnViewDirection would pass zeros instead.
        m_canvas.GetViewAngles(a1, a2, a3);
        m_canvas.SetViewDirection(m_canvas.GetViewDirection(), a1, a2, a3);
        m_canvas.ZoomAll();
      } else if (subject && subject->IsKindOf(RUNTIME_CLASS(CCalque))) {
        // The canvas holds a plain pointer to the current layer. When that layer is replaced the
        // pointer moves to its successor, and when it is removed it becomes null; otherwise it
        // would still name a layer no longer in the drawing. Changes to other layers leave it
        // alone.
        if ((action->m_kind == CUndoAction::kReplace || action->m_kind == CUndoAction::kRemove) &&
            action->m_old == m_canvas.GetCurrentLayer()) {
          CObDrafta* now = action->m_kind == CUndoAction::kReplace ? action->m_new : nullptr;
          m_canvas.SetCurrentLayer(now && now->IsKindOf(RUNTIME_CLASS(CCalque)) ? static_cast<CCalque*>(now)
                                                                                 : nullptr);
          if (auto* doc = dynamic_cast<CDraftaDoc*>(GetDocument())) doc->Select(nullptr);
          UpdateStatusLayer();
        }
        if (m_canvas.GetRoot()) m_canvas.RedrawObject(m_canvas.GetRoot());
        // The marks lie over the drawing, so they are drawn after it; ApplyPreferences keeps the
        // same order.
        m_canvas.DrawSelectionMarks();
      } else {
        m_canvas.DrawAction(action);
      }
      break;
    }
    case 3: m_canvas.DrawObjectMarks(object); break;
    case 4: m_canvas.DrawSnapMarks(); break;
    case 5: m_canvas.DrawObjectXor(dynamic_cast<CObDrafta*>(object)); break;
    case 6: m_canvas.RedrawObject(dynamic_cast<CObDrafta*>(object)); break;
    case 7: m_canvas.EraseObject(dynamic_cast<CObDrafta*>(object)); break;
    case 8: m_canvas.DrawCurveXor(dynamic_cast<CObDrafta*>(object)); break;
    case kHintShowImported: ShowImported(dynamic_cast<CObDrafta*>(object)); break;
    default: OnRedraw(); break;
  }
}

// Zooms only when the imported object is not wholly inside the window, then redraws in either
// case, even for a null object.
void CDraftaView::ShowImported(CObDrafta* imported) {
  if (imported) {
    // The box is brought up to date before it is read, since the zoom decision rests on it.
    imported->RefreshBox();
    CCube3D box;
    imported->GetBox(box);
    double x0, y0, x1, y1, w0, h0, w1, h1;
    m_canvas.GetDrawContext().GetProjectedBox(box, x0, y0, x1, y1);
    m_canvas.GetDrawContext().GetWorldWindow(w0, h0, w1, h1);
    // The window's corners may come in either order, hence the min and max. With a window from 0
    // to 100 in x, an object from 90 to 120 fails on x1 and causes a zoom, although part of it is
    // visible.
    const bool inView = x0 >= std::min(w0, w1) && x1 <= std::max(w0, w1) && y0 >= std::min(h0, h1) &&
                        y1 <= std::max(h0, h1);
    // An inverted projected box (x0 > x1 or y0 > y1) has no extent to zoom to, so the view stays
    // where it is.
    if (x0 <= x1 && y0 <= y1 && !inView) m_canvas.ZoomToBox(box);
  }
  OnRedraw();
}

// ---- status and layer

int CDraftaView::IsCurrentLayerEditable() const {
  // Having no current layer counts as not editable, just like a locked one.
  CCalque* layer = m_canvas.GetCurrentLayer();
  return layer && !layer->IsLocked();
}

// Null when the parent frame is missing or of another kind; the status methods then do nothing.
CChildFrame* CDraftaView::GetChildFrame() const { return dynamic_cast<CChildFrame*>(GetParentFrame()); }

void CDraftaView::UpdateStatusLayer() {
  CChildFrame* frame = GetChildFrame();
  if (!frame) return;
  if (CCalque* layer = m_canvas.GetCurrentLayer()) {
    frame->SetLayerName(static_cast<const char*>(*layer->GetName()));
    return;
  }
  // Preset so that there is a text to show if the lookup of string 274 does not supply one.
  std::string none = "none";
  qv::ui::FindString(274, none);
  frame->SetLayerName(none.c_str());
}

void CDraftaView::UpdateStatusViewName() {
  if (CChildFrame* frame = GetChildFrame()) frame->SetViewDirection(m_canvas.GetViewDirection());
}

void CDraftaView::SetStatusCoordinates(double x, double y, double z, int unit) {
  if (CChildFrame* frame = GetChildFrame()) frame->SetCoordinates(x, y, z, unit);
}

void CDraftaView::SetLayerBarFont(const QFont& font) {
  if (m_window && m_layerBar) m_layerBar->SetFont(font);
}

void CDraftaView::RefreshLayerBar() {
  if (!m_layerBar) return;
  CChildFrame* frame = GetChildFrame();
  // With a child frame, its active document decides, even when that is null; the view's own
  // document serves only when there is no frame. A null document unbinds the bar before it is
  // refilled.
  CDocument* active = frame ? frame->GetActiveDocument() : GetDocument();
  auto* doc = dynamic_cast<CDraftaDoc*>(active);
  m_layerBar->Bind(doc, doc ? doc->GetTravail() : nullptr);
  m_layerBar->Refill();
}

// ---- scroll bars

void CDraftaView::GetScrollRangeOf(int bar, int& min, int& max) const {
  // Set first, so a caller gets 0 and 0 for a missing bar. Bar 0 is the view's horizontal one, bar
  // 1 the canvas's vertical one.
  min = max = 0;
  const QScrollBar* b = bar == 0 ? m_hbar : bar == 1 ? m_canvas.GetVScrollBar() : nullptr;
  if (!b) return;
  min = b->minimum();
  max = b->maximum();
}

int CDraftaView::GetScrollPosOf(int bar) const {
  const QScrollBar* b = bar == 0 ? m_hbar : bar == 1 ? m_canvas.GetVScrollBar() : nullptr;
  return b ? b->value() : -1;
}

// The redraw flag is ignored, as Qt repaints the bar itself. Setting the value does not raise the
// action signal, so the horizontal bar does not call back into OnHScroll.
void CDraftaView::SetScrollPosOf(int bar, int pos, BOOL) {
  QScrollBar* b = bar == 0 ? m_hbar : bar == 1 ? m_canvas.GetVScrollBar() : nullptr;
  if (b) b->setValue(pos);
}

// ---- commands

void CDraftaView::OnZoomSelection() {
  auto* doc = dynamic_cast<CDraftaDoc*>(GetDocument());
  CSelectionList* selection = doc ? doc->GetSelection() : nullptr;
  if (!selection || selection->IsEmpty()) return;
  CCube3D box;
  selection->GetBox(box);
  m_canvas.ZoomToBox(box);
}

void CDraftaView::OnRedraw() {
  // Marking the canvas dirty is what separates this from OnFastRedraw, which only asks for a
  // repaint.
  m_canvas.SetDirty();
  m_canvas.Invalidate();
  if (m_window) m_window->update();
  if (m_rulerH) m_rulerH->update();
  if (m_rulerV) m_rulerV->update();
  RefreshLayerBar();
}

void CDraftaView::OnFastRedraw() { m_canvas.Invalidate(); }

void CDraftaView::OnViewDirection(int direction) {
  m_canvas.SetViewDirection(direction, 0, 0, 0);
  m_canvas.ZoomAll();
  UpdateStatusViewName();
}

void CDraftaView::SavePreferences() {
  auto* doc = dynamic_cast<CDraftaDoc*>(GetDocument());
  // In these two modes a change of wire display holds for this view but is not written to the
  // profile.
  if (doc && (doc->GetMode() == kModeRelief || doc->GetMode() == kModeCam)) return;
  m_pref.SaveProfile();
}

void CDraftaView::OnWireSens() {
  // Set before the canvas is told, so that anything drawn by the mode change already finds the new
  // preference.
  m_pref.VisuSens = 1;
  m_canvas.SetDisplayMode(1);
  SavePreferences();
}

void CDraftaView::OnWireColor() {
  m_pref.VisuSens = 0;
  m_canvas.SetDisplayMode(1);
  SavePreferences();
}

// Unlike the wire commands, this one does not write the profile; the cleared VisuSens changes only
// the view's preferences in memory.
void CDraftaView::OnFillColor() {
  m_pref.VisuSens = 0;
  m_canvas.SetDisplayMode(2);
}

void CDraftaView::ApplyPreferences() {
  m_canvas.ApplyViewColors();
  const bool rulers = m_pref.RegleVisible != 0;
  if (m_rulerH) m_rulerH->setVisible(rulers);
  if (m_rulerV) m_rulerV->setVisible(rulers);
  if (m_zero) m_zero->setVisible(rulers);
  // Showing or hiding the rulers does not resize the window, so no resize event would come; the
  // layout is run by hand to give or take back their 20 pixels.
  if (m_window) OnSize(m_window->width(), m_window->height());
  if (m_canvas.GetRoot()) m_canvas.RedrawObject(m_canvas.GetRoot());
  m_canvas.DrawSelectionMarks();
}

void CDraftaView::OnCursorPosition() { m_canvas.EnterCursorPosition(); }

void CDraftaView::OnSnapMode() {
  // The snap dialog is the document's command.
  if (CDocument* doc = GetDocument()) doc->DispatchOwn(ID_VIEW_SNAPMODE, nullptr);
}

// Enter and Escape reach the tool as events 12 and 10, without further data.
void CDraftaView::OnEnter() { m_canvas.DispatchToolEvent(12, 0); }

void CDraftaView::OnEscape() { m_canvas.DispatchToolEvent(10, 0); }

void CDraftaView::OnPreview(int shift, int ctrl) {
  auto* doc = dynamic_cast<CDraftaDoc*>(GetDocument());
  if (!doc) return;
  doc->SetPreview(doc->IsPreview() ? 0 : 1);
  // Sent after the preview state has changed, so the tool sees the new state. The keys are packed
  // as bits: Shift gives 4, Ctrl 8, both 12.
  m_canvas.DispatchToolEvent(3, (shift ? 4 : 0) | (ctrl ? 8 : 0));
}

void CDraftaView::OnCanvasKey(UINT key) {
  switch (key) {
    case VK_ESCAPE: OnEscape(); break;
    case VK_F3: OnSnapMode(); break;
    // Sent as a command rather than by calling OnPreview, because the command's handler is what
    // reads Shift and Ctrl.
    case VK_F4: OnCmdMsg(ID_VIEW_PREVIEW, nullptr); break;
    case VK_RETURN: OnEnter(); break;
    default: break;
  }
}

// ---- the options command's view services

CPrefDraftaView* OptionsViewPreferences(CView* view) {
  // The result points into the view itself, so it is valid only while the view lives, and edits
  // act on its preferences directly. OptionsRefreshView then makes them visible. Other kinds of
  // view give null.
  auto* drawing = dynamic_cast<CDraftaView*>(view);
  return drawing ? &drawing->GetPreferences() : nullptr;
}

void OptionsRefreshView(CView* view) {
  if (auto* drawing = dynamic_cast<CDraftaView*>(view)) drawing->ApplyPreferences();
}
