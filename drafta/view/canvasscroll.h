// The mapping between the centre of the canvas's world window and the thumb of a scroll bar
// (CDrawCanvas::UpdateHScrollPos, UpdateVScrollPos and the thumb handlers, canvasscroll.cpp).
//
// The drawing's projected extent [low, high] on the axis is first widened by 5 %: low goes down
// by 5 % of the extent, then high goes up by 5 % of the extent so widened. The fraction t of the
// centre within the widened extent places the thumb at (1 - t) first + t second, truncated
// toward zero: first and second are (min, max) for the horizontal bar and (max, min) for the
// vertical bar, whose top shows the top of the drawing.
#pragma once

void WidenScrollExtent(double& low, double& high);
// A drawing without extent on the axis puts the thumb in the middle of the range.
int ScrollThumbPosition(double centre, double low, double high, int first, int second);
// The inverse: the centre of the window for a thumb position.
double ScrollThumbCentre(int pos, double low, double high, int first, int second);
