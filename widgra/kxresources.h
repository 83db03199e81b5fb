// Bitmap resources by name or number, as the application's chain of resource libraries gave
// them: each library (and the program) registers its pictures when it starts, and a lookup
// searches everything registered. A number n is also found under the name "#n".
#pragma once
#include "win/windefs.h"

#include <QtGui/QImage>

void KxRegisterBitmapResource(const char* name, const QImage& image);
void KxRegisterBitmapResource(UINT id, const QImage& image);
void KxUnregisterBitmapResource(const char* name);
void KxUnregisterBitmapResource(UINT id);
// A null image when no library has the resource. Names compare without regard to case.
QImage KxFindBitmapResource(const char* name);
QImage KxFindBitmapResource(UINT id);
// A picture of one module's own numbering (numbers are the module's: another module may use the
// same number for another picture): PICTURES/<module>/<id>.svg (or .png) of the installation,
// else the picture of that number as above.
QImage KxFindModuleBitmapResource(const char* module, UINT id);
