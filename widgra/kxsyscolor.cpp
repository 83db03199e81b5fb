/*
 * Turns a system colour index into the matching role of the palette's active group, read anew at
 * each call, so that no colour outlives a palette change.
 */
#include "kxsyscolor.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

QColor KxSysColor(int index) {
  const QPalette pal = QGuiApplication::palette();
  switch (index) {
    case COLOR_WINDOWFRAME: return pal.color(QPalette::Active, QPalette::Shadow);
    case COLOR_BTNSHADOW: return pal.color(QPalette::Active, QPalette::Dark);
    case COLOR_BTNTEXT: return pal.color(QPalette::Active, QPalette::ButtonText);
    case COLOR_BTNHIGHLIGHT: return pal.color(QPalette::Active, QPalette::Light);
    case COLOR_BTNFACE:
    default: return pal.color(QPalette::Active, QPalette::Button);
  }
}
