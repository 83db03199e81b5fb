// The system colours the custom controls paint with, read from the application's palette so
// that they follow the desktop's colours (a palette change is the system colour change here).
#pragma once
#include <QtGui/QColor>

// Indices of the system colours, as the window code of the suite names them.
#ifndef COLOR_WINDOWFRAME
#define COLOR_WINDOWFRAME 6
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_BTNTEXT 18
#define COLOR_BTNHIGHLIGHT 20
#endif

// The colour of a system colour index; button face for an index this layer does not know.
QColor KxSysColor(int index);
