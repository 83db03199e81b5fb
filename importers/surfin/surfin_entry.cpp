// The plug-in's entry and the host function table it is handed.
#include <cstdint>

#include "afx/collections.h"
#include "cam/exchange.h"
#include "shell/igeshost.h"
#include "surfin.h"
#include "win/dynlib.h"

// Stores the host's function table module-wide, then picks the import or export direction by the
// options' mode. Both directions resolve their host functions through Host(), which searches that
// stored table, so the table has to be set before either one runs.
class CWnd;

namespace {
const IgesHostEntry* g_surfinTable = nullptr;
int32_t g_surfinTableCount = 0;
}  // namespace

namespace surfin {

void* FindHostFunction(const IgesHostEntry* table, int32_t count, int id) {
  for (int32_t i = 0; table && i < count; ++i)
    if (table[i].id == id) return table[i].function;
  return nullptr;
}

void SetHostTable(const IgesHostEntry* table, int32_t count) {
  g_surfinTable = table;
  g_surfinTableCount = count;
}

// Gives null until a table has been set, because the stored pointer starts null.
void* Host(int id) { return FindHostFunction(g_surfinTable, g_surfinTableCount, id); }

}  // namespace surfin

QV_EXPORT int Import(CWnd*, const char* path, CObList* objects, const IgesHostEntry* table, int32_t count,
                     exchange::IgesImportOptions* options) {
  if (!table || count <= 0) return 0;
  surfin::SetHostTable(table, count);
  // Comes after the table is stored, so a call turned away here has still replaced it.
  if (!options || !path || !objects) return 0;
  switch (options->mode) {
    case 0: return surfin::ImportIges(path, objects, *options);
    case 1: return surfin::ExportIges(path, objects, *options);
    default: return 0;
  }
}
