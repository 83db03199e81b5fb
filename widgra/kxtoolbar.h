// KXToolBar: the platform's tool bar under the library's own name, with nothing added. No window of
// the suite uses it; it stays part of the library's interface.
#pragma once
#include <QtWidgets/QToolBar>

class KXToolBar : public QToolBar {
 public:
  using QToolBar::QToolBar;
};
