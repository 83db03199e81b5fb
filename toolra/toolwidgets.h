// Widgets and helpers shared by the tool dialogs: the control classes their templates name, the
// shape pictures, the profile preview, focus-loss notifications and small control services.
#pragma once
#include "toutil.h"

#include <QtCore/QObject>
#include <QtCore/QPersistentModelIndex>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QIcon>
#include <QtWidgets/QFrame>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTreeWidget>

#include <functional>

class CDialog;
class CToolTreeCtrl;
class QPainter;
class QPushButton;
class QDialog;

// Window-class names of the tool dialogs' custom controls.
inline constexpr const char* kToolTreeClass = "ToolraTreeView";
inline constexpr const char* kToolListClass = "ToolraListView";
inline constexpr const char* kToolGridClass = "ToolraGrid";
inline constexpr const char* kToolPreviewClass = "ToolraPreview";

// Registers the four classes with the layout builder (once).
void RegisterToolraControls();

// Pictures of the tool tree and lists: 0..7 the tool shapes, 8 a group, 9 a top-level group.
inline constexpr int kGroupImage = 8;
inline constexpr int kRootImage = 9;
QIcon ToolImage(int image);

// A list or tree that stays still under the pointer: the row the pointer made current is never
// scrolled into view. The view's own scroll came a moment after the click (after the double-click
// time): a row shown in part at the bottom went up a whole row, and the double-click that followed
// picked the row below it. Keys and the program still scroll to the rows they make current.
template <class View>
class StillUnderPointer : public View {
 public:
  explicit StillUnderPointer(QWidget* parent) : View(parent) {}
  void scrollTo(const QModelIndex& index, QAbstractItemView::ScrollHint hint) override {
    if (hint == QAbstractItemView::EnsureVisible && index.isValid() && index == m_pointed) return;
    View::scrollTo(index, hint);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    m_pointed = View::indexAt(event->position().toPoint());
    View::mousePressEvent(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    m_pointed = QPersistentModelIndex();
    View::keyPressEvent(event);
  }

 private:
  QPersistentModelIndex m_pointed;
};

// The tree view of the tool tree control: drags and drops go to the control's own rules instead
// of Qt moving items.
class ToolTreeWidget : public StillUnderPointer<QTreeWidget> {
 public:
  explicit ToolTreeWidget(QWidget* parent) : StillUnderPointer<QTreeWidget>(parent) {}
  CToolTreeCtrl* m_owner = nullptr;

 protected:
  void startDrag(Qt::DropActions actions) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

// The black-framed area in which the shape page draws the tool's profile.
class ToolPreviewFrame : public QFrame {
 public:
  explicit ToolPreviewFrame(QWidget* parent);
  std::function<void(QPainter&, const QRect&)> m_paint;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The profile of a standard shape (dimensions in metres and radians) into `area`; a cutter or a
// size that gives no scale leaves the white area alone.
void DrawToolProfile(QPainter& p, const QRect& area, int shape, double D, double A, double T, double R);
// The outline of a discretised profile, in coordinates of `area`'s frame (offset 4).
void DrawDiscretisedProfile(QPainter& p, const QRect& area, const TOutil& tool);

// Calls `handler` each time `widget` loses the keyboard focus.
void OnFocusOut(QWidget* widget, std::function<void()> handler);

// Shows or hides a control with the label the layout builder put before it.
void ShowControl(CDialog* dialog, int id, bool show);

// A push button of a dialog window by its text ("OK").
QPushButton* FindButton(QDialog* window, const char* text);
