// The wizard's own kinds of control, and the watch on fields being left.
//
// The plug-in is loaded and freed around every wizard call while the platform's registry of
// control classes lives on, so the classes are registered again (under the module's own names)
// before each sheet is built: an entry left by an earlier load could point into a library that is
// no longer mapped.
#pragma once
#include <QtCore/QObject>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <functional>

class QPainter;

inline constexpr const char* kDialraSpinEditClass = "DialraSpinEdit";
inline constexpr const char* kDialraPreviewClass = "DialraPreview";

void RegisterDialraControls();

// An edit with an up-down beside it: the arrows (and the Up and Down keys) step the integer in the
// text by one within the range, as an up-down that sets its buddy's text does. Text that is no
// number steps from the low end of the range.
class DialraSpinEdit : public QLineEdit {
 public:
  explicit DialraSpinEdit(QWidget* parent = nullptr);
  void SetRange(int low, int high);
  int Low() const { return m_low; }
  int High() const { return m_high; }
  void Step(int delta);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int m_low = 0;
  int m_high = 100;
};

// An owner-drawn button: its face is painted by the page's function.
class DialraPreviewButton : public QPushButton {
 public:
  explicit DialraPreviewButton(QWidget* parent = nullptr);
  void SetPainter(std::function<void(QPainter&, const QRect&)> painter) { m_painter = std::move(painter); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void(QPainter&, const QRect&)> m_painter;
};

// Calls back when a watched control loses the focus to another control of its window. Focus that
// goes to another window (a message box, a pop-up list) is not leaving, and a call back that is
// still running is not entered again.
class DialraLeaveWatcher : public QObject {
 public:
  explicit DialraLeaveWatcher(std::function<void(int)> onLeave) : m_onLeave(std::move(onLeave)) {}
  void Watch(QWidget* control, int id);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(int)> m_onLeave;
  bool m_running = false;
};
