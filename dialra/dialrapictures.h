// The wizard's pictures by resource id: the explanatory pictures of the pages and the small
// pictures of the picture radios. They are drawn in the 16 standard colours on the button-face
// grey, so that the dialog bases can turn them to the system colours.
#pragma once
#include <QtGui/QImage>

class QPainter;
class QPointF;

// The picture of that id, or a null image for an id the module does not have.
QImage DialraPicture(int id);

// The sample dial of the general-parameters page for these choices (the picture id of its table).
int DialraSampleDialPicture(int kindCount, bool labels, bool inverted, bool curvesKept);

// The picture of a tick-kind page (kind 0 to 3) for its shape choice (0 bar, 1 triangle, 2 needle).
int DialraTickKindPicture(int kind, int shapeChoice);

// One tick drawn from `foot` along the unit direction (dx, dy): shape 0 a line or a bar of the
// given width, 1 a triangle, 2 a bar with a needle, 3 a bar; alignment 0 rises from the foot, 1 is
// centred on it, 2 hangs from it.
void DialraDrawTick(QPainter& p, const QPointF& foot, double dx, double dy, double length, double width, int shape,
                    int alignment);
