// Widgets and helpers of the tool dialogs.
#include "toolwidgets.h"

#include "tooltreectrl.h"
#include "ui/controls.h"
#include "ui/dialog.h"

#include <QtGui/QDropEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <cmath>

namespace {

// Builds the tool dialogs' custom controls, draws the shape icons and profile previews, and offers
// small dialog services. RegisterToolraControls ties each window class to its factory, so that a
// dialog template can name the class; CWDbEdit calls it in its constructor. A drag in the tree
// passes through m_owner, which may refuse it, remembers the item and applies the drop. The
// preview frame leaves its contents to the m_paint callback. DrawToolProfile draws a shape from
// its dimensions and also serves the icons, while DrawDiscretisedProfile draws one from its table
// of points.
QWidget* MakeTree(QWidget* parent, const qv::ui::ControlSpec&) {
  auto* tree = new ToolTreeWidget(parent);
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(true);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setDragEnabled(true);
  tree->setAcceptDrops(true);
  tree->setDropIndicatorShown(true);
  tree->setDragDropMode(QAbstractItemView::DragDrop);
  tree->setDefaultDropAction(Qt::MoveAction);
  tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  // Makes Qt emit customContextMenuRequested, which CWDbEdit connects to ShowContextMenu.
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  tree->setMinimumSize(300, 320);
  return tree;
}

QWidget* MakeList(QWidget* parent, const qv::ui::ControlSpec&) {
  auto* list = new StillUnderPointer<QListWidget>(parent);
  list->setViewMode(QListView::ListMode);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setMinimumSize(300, 320);
  return list;
}

QWidget* MakeGrid(QWidget* parent, const qv::ui::ControlSpec&) {
  auto* grid = new QTableWidget(10, 4, parent);
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  grid->setMinimumSize(420, 300);
  return grid;
}

QWidget* MakePreview(QWidget* parent, const qv::ui::ControlSpec&) { return new ToolPreviewFrame(parent); }

// A small picture of a tool shape, drawn with the profile of a typical tool of that shape.
QPixmap ShapePicture(int image) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QRect area(1, 1, 14, 14);
  switch (image) {
    case 0: DrawToolProfile(p, area, 0, 0.006, 0.5, 0.0005, 0); break;
    case 1: DrawToolProfile(p, area, 1, 0.006, 0, 0.006, 0); break;
    case 2: DrawToolProfile(p, area, 2, 0.006, 0, 0, 0.003); break;
    case 3: DrawToolProfile(p, area, 3, 0.006, 0, 0.003, 0.0015); break;
    case 4: DrawToolProfile(p, area, 4, 0.006, 0.6, 0.001, 0.0008); break;
    case 5:
      p.setPen(Qt::red);
      p.drawText(area, Qt::AlignCenter, QStringLiteral("?"));
      break;
    case 6:
      p.fillRect(4, 1, 8, 6, Qt::darkGray);
      p.fillRect(7, 7, 2, 8, Qt::red);
      break;
    case 7:
      p.setPen(Qt::black);
      p.setBrush(Qt::lightGray);
      p.drawPolygon(QPolygon({QPoint(5, 1), QPoint(11, 1), QPoint(11, 10), QPoint(5, 14)}));
      break;
    case kGroupImage:
      p.setPen(Qt::black);
      p.setBrush(QColor(200, 0, 0));
      p.drawRect(2, 5, 12, 9);
      p.drawRect(5, 2, 6, 3);
      break;
    // ToolImage passes only 0 to 9, so from there this branch draws kRootImage.
    default:
      p.setPen(Qt::black);
      p.setBrush(QColor(180, 140, 90));
      p.drawRect(2, 1, 12, 14);
      p.drawLine(2, 6, 14, 6);
      p.drawLine(2, 11, 14, 11);
      break;
  }
  return pm;
}

class FocusOutFilter : public QObject {
 public:
  FocusOutFilter(QObject* parent, std::function<void()> handler) : QObject(parent), m_handler(std::move(handler)) {}
  bool eventFilter(QObject* object, QEvent* event) override {
    // Only while the window is on screen: a window closing or being destroyed takes the focus
    // from its controls too, and nothing is to be read from them then.
    if (event->type() == QEvent::FocusOut && m_handler) {
      auto* w = qobject_cast<QWidget*>(object);
      if (w && w->window()->isVisible()) m_handler();
    }
    // The event goes on to the widget, which still needs it for its own focus handling.
    return false;
  }

 private:
  std::function<void()> m_handler;
};

}  // namespace

void RegisterToolraControls() {
  static const bool done = [] {
    qv::ui::RegisterControlClass(kToolTreeClass, MakeTree);
    qv::ui::RegisterControlClass(kToolListClass, MakeList);
    qv::ui::RegisterControlClass(kToolGridClass, MakeGrid);
    qv::ui::RegisterControlClass(kToolPreviewClass, MakePreview);
    return true;
  }();
  (void)done;
}

QIcon ToolImage(int image) {
  // Pictures are drawn on first request and then kept, one slot for each index up to kRootImage.
  // An index outside 0..9 shows the question mark of shape 5.
  static QIcon icons[10];
  if (image < 0 || image > kRootImage) image = 5;
  if (icons[image].isNull()) icons[image] = QIcon(ShapePicture(image));
  return icons[image];
}

// ---- Tree drag and drop ---------------------------------------------------------------------

void ToolTreeWidget::startDrag(Qt::DropActions actions) {
  // BeginDrag may refuse the current item, and then no drag starts. The base call returns only
  // when the drag is over, so DragItem stays set during dropEvent and EndDrag clears up after a
  // drop or a cancel alike.
  if (m_owner && !m_owner->BeginDrag(currentItem())) return;
  QTreeWidget::startDrag(actions);
  if (m_owner) m_owner->EndDrag();
}

void ToolTreeWidget::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() != this) {
    event->ignore();
    return;
  }
  QTreeWidgetItem* item = itemAt(event->position().toPoint());
  // Brings a partly hidden row fully into view, so a drag can work its way along a long tree.
  if (item) scrollToItem(item);
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void ToolTreeWidget::dropEvent(QDropEvent* event) {
  // The control applies its own rules and rebuilds the items; Qt moves nothing.
  QTreeWidgetItem* target = itemAt(event->position().toPoint());
  // With a move reported, the view's startDrag would remove the dragged row itself after
  // MoveOnDrop had already dealt with the items.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  if (m_owner && target) m_owner->MoveOnDrop(m_owner->DragItem(), target);
}

// ---- Preview --------------------------------------------------------------------------------

ToolPreviewFrame::ToolPreviewFrame(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setMinimumSize(120, 120);
}

void ToolPreviewFrame::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (!m_paint) return;
  QPainter p(this);
  // The margin of 4 keeps the drawing off the frame line and matches the fixed offset of 4 in
  // DrawDiscretisedProfile; change both together.
  m_paint(p, rect().adjusted(4, 4, -4, -4));
}

// The outline follows from D, A, T and R alone; shape serves only to stop at a cutter.
void DrawToolProfile(QPainter& p, const QRect& area, int shape, double D, double A, double T, double R) {
  const int W = area.width(), H = area.height();
  p.fillRect(area, Qt::white);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  if (shape == BdO_Cutter) return;
  // Half the profile, from the tip outwards, is T/2 of flat tip, ex of corner arc and e of cone
  // flank; hr and hc are the heights of arc and flank. With D 0.006, A 0.5, T 0.0005 and R 0, e is
  // 0.00275 and hc about 0.00503.
  const double ex = std::cos(A) * R;
  const double hr = (1 - std::sin(A)) * R;
  const double e = (D - T - 2 * ex) / 2;
  const double hc = A != 0 ? e / std::tan(A) : 0.0;
  // No scale without a diameter or an area: the white area alone.
  if (!(D > 0) || W <= 0 || H <= 0 || !std::isfinite(hc)) return;
  // The diameter takes two thirds of the width, unless the tip (hc + hr) would then exceed three
  // quarters of the height; in that case the tip gets exactly those three quarters. In a 14 by 14
  // area the cone above stays below the limit of 0.00675, so s is about 1556 and Dp is 9.
  double s = 2.0 * W / (3.0 * D);
  if (hc + hr > 9.0 * D * H / (8.0 * W)) s = 3.0 * H / (4.0 * (hc + hr));
  if (!std::isfinite(s) || s <= 0) return;
  // Each part is truncated to pixels on its own and the right side adds up the same parts as the
  // left, so the outline stays symmetric even where the sum falls short of Dp.
  const int hcp = static_cast<int>(hc * s), exp_ = static_cast<int>(ex * s), Rp = static_cast<int>(R * s);
  const int hrp = static_cast<int>(hr * s), ep = static_cast<int>(e * s), Tp = static_cast<int>(T * s);
  const int Dp = static_cast<int>(D * s);
  const int left = area.left(), top = area.top();
  const int x0 = left + (W - Dp) / 2;
  const double Adeg = A * 180.0 / 3.141592653589793;
  QPainterPath path(QPointF(x0, top));
  path.lineTo(x0, top + H - hcp - hrp);
  path.lineTo(x0 + ep, top + H - hrp);
  if (R != 0) {
    QPointF c(x0 + ep + exp_, top + H - Rp);
    // Qt counts angles counter-clockwise from three o'clock: this arc runs from the flank's
    // tangent point at 180 + Adeg down to the lowest point at 270. The second arc mirrors it.
    path.arcTo(QRectF(c.x() - Rp, c.y() - Rp, 2 * Rp, 2 * Rp), 180 + Adeg, 90 - Adeg);
  }
  path.lineTo(x0 + ep + exp_ + Tp, top + H);
  if (R != 0) {
    QPointF c(x0 + ep + exp_ + Tp, top + H - Rp);
    path.arcTo(QRectF(c.x() - Rp, c.y() - Rp, 2 * Rp, 2 * Rp), 270, 90 - Adeg);
  }
  path.lineTo(x0 + 2 * ep + 2 * exp_ + Tp, top + H - hcp - hrp);
  path.lineTo(x0 + 2 * ep + 2 * exp_ + Tp, top);
  p.drawPath(path);
}

void DrawDiscretisedProfile(QPainter& p, const QRect& area, const TOutil& t) {
  // The count comes from the record unchecked, so it is held to the table's size; an outline needs
  // at least two points.
  int n = t.NbValEchelle < 0 ? 0 : t.NbValEchelle > kEchelleCount ? kEchelleCount : t.NbValEchelle;
  if (n < 2) return;
  double maxR = -1e31, maxZ = -1e31, minZ = 1e31;
  for (int i = 0; i < n; ++i) {
    maxR = std::max(maxR, t.Echelle[i].R);
    maxZ = std::max(maxZ, t.Echelle[i].Z);
    minZ = std::min(minZ, t.Echelle[i].Z);
  }
  const double width = 2 * maxR, height = maxZ - minZ;
  const int W = area.width(), H = area.height();
  // Nothing to scale: no radius or a single height.
  if (!(width > 0) || !(height > 0) || W <= 0 || H <= 0) return;
  const double sx = W / width, sy = H / height;
  int dw, dh, ox = 0, oy = 0;
  // The smaller scale serves both directions, which keeps the proportions, and the spare room is
  // split evenly. For a 100 by 100 area, width 0.5 and height 1, sx is 200 and sy 100, so dw is 50
  // and ox 25.
  if (sx >= sy) {
    dh = H;
    dw = static_cast<int>(width * sy);
    ox = (W - dw) / 2;
  } else {
    dw = W;
    dh = static_cast<int>(height * sx);
    oy = (H - dh) / 2;
  }
  p.setPen(QPen(Qt::black, 1));
  QPainterPath path;
  // Only the size of the area is used; its corner is taken to be at (4, 4).
  auto y = [&](int i) { return static_cast<int>((maxZ - t.Echelle[i].Z) * dh / height + oy) + 4; };
  for (int i = 0; i < n; ++i) {
    int x = static_cast<int>((maxR - t.Echelle[i].R) * dw / width + ox) + 4;
    if (i == 0) path.moveTo(x, y(i));
    else path.lineTo(x, y(i));
  }
  // Goes back through the table with the radii mirrored, so both sides form one stroke, left open
  // between the two ends at point 0.
  for (int i = n - 1; i >= 0; --i) {
    int x = static_cast<int>((t.Echelle[i].R + maxR) * dw / width + ox) + 4;
    path.lineTo(x, y(i));
  }
  p.drawPath(path);
}

// ---- Small services -------------------------------------------------------------------------

void OnFocusOut(QWidget* widget, std::function<void()> handler) {
  // The widget owns the filter, so the handler and whatever it captures live until the widget is
  // destroyed. A second call adds a handler rather than replacing the first.
  if (widget) widget->installEventFilter(new FocusOutFilter(widget, std::move(handler)));
}

void ShowControl(CDialog* dialog, int id, bool show) {
  QWidget* w = dialog->GetDlgItemWidget(id);
  if (!w) return;
  w->setHidden(!show);
  // The label is recognised by its buddy link and must share the control's direct parent.
  if (QWidget* parent = w->parentWidget())
    for (QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      if (label->buddy() == w) label->setHidden(!show);
}

QPushButton* FindButton(QDialog* window, const char* text) {
  if (!window) return nullptr;
  // The match is exact, including any ampersand of a shortcut; the first match wins, at whatever
  // depth it lies.
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->text() == QString::fromUtf8(text)) return b;
  return nullptr;
}
