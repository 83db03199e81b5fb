// The palette a new 256-colour picture starts with.
#pragma once

class BmpPalette;

// 256 distinct colours: black, blue, red and white first, then the 6 x 6 x 6 colour cube
// (channels 0, 51, ... 255) without those four, then 40 greys between the cube's greys.
// A picture cleared to index 0 is black, and the four remembered colours a palette picture
// starts with (entries 3, 2, 1 and 0) are white, red, blue and black, the colours a new
// true-colour picture starts with, so the first colour paints white on the black ground.
void BmpSetStandardPalette(BmpPalette& palette);
