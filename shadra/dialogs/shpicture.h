// A rendering image of any kind (one bit, grey, true colour) as a picture to show: thumbnails
// of maps and backgrounds, and the material preview.
#pragma once

#include <QtGui/QImage>

class Img;

// The image's first row is the picture's bottom one, as every rendering image is shown. A null
// picture for an image of no known kind.
QImage ShImgToQImage(const Img& image);
