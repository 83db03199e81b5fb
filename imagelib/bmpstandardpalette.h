// The palette a new 256-colour picture starts with.
#pragma once

#include "imagelib/bmpkind.h"

class Bmp;
class BmpPalette;

// 256 distinct colours: black, blue, red and white first, then the 6 x 6 x 6 colour cube
// (channels 0, 51, ... 255) without those four, then 40 greys between the cube's greys.
// A picture cleared to index 0 is black, and the four remembered colours a palette picture
// starts with (entries 3, 2, 1 and 0) are white, red, blue and black, the colours a new
// true-colour picture starts with, so the first colour paints white on the black ground.
void BmpSetStandardPalette(BmpPalette& palette);

// The New Image dialog's choice (its radio buttons: 0 two colours, 1 256 colours, any other
// true colour) as a picture kind: the one place where the choice's number meets the kind.
BmpKind BmpKindOfNewPicture(int choice);
// A new picture of the given kind (two colours, 256 colours, any other true colour), cleared to
// its first colour: grey or black and white when asked, else the 256-colour one takes the
// standard palette above. Null for a picture without pixels, for a size the kind cannot hold
// (Bmp::CanHold) and when the memory cannot take it.
Bmp* BmpNewBlankPicture(BmpKind kind, int width, int height, double physicalWidth, double physicalHeight, bool grey);
// The same for the New Image dialog's choice (BmpKindOfNewPicture).
Bmp* BmpNewBlankPicture(int choice, int width, int height, double physicalWidth, double physicalHeight, bool grey);
