// Wmfin: the import of enhanced metafiles and clipboard files (file type "Window Metafile (*.wmf)",
// the height variant of the import entry, importers/common/importentry.h) through the metafile
// reader CMetafileImport (curves/metafile.h), one instance for the life of the module.
#pragma once

#include <cstdint>
#include <string>

class CWnd;
class CZone;

namespace wmfin {

// The error texts of the import, by code ("Importation error : %d\r\n%s"); any other code gives
// "No explaination".
const char* WmfErrorText(int code);
// The whole import: 1 when at least one object was built. A file that cannot be loaded shows
// code 2 with the reader's reason on a line of its own, and gives 0.
int WmfImport(CWnd* main, uint16_t dialogId, const char* path, CZone* zone, double z);

}  // namespace wmfin
