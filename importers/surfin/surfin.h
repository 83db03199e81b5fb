// The IGES plug-in: reads IGES files into drawing objects and writes drawing objects to IGES
// files. It does not link against the program: every drawing object is made, filled and
// queried through the table of numbered host functions the program hands to its entry
// (shell/igeshost.h), and the IGES text is read and written by the IGES library.
//
// The entry, exported as "Import" (the program looks "_Import@24" up under that name):
//   int Import(CWnd* main, const char* path, CObList* objects, const IgesHostEntry* table,
//              int32_t count, IgesImportOptions* options)
// Direction 0 of the options imports the file into new groups appended to `objects`, one group
// per IGES entity; direction 1 writes the markers, curves and solids listed in `objects`.
#pragma once

#include <cstdint>
#include <vector>

struct IgesHostEntry;
class HwIgesFile;

namespace exchange {
struct IgesImportOptions;
}

namespace surfin {

// The host function of an identifier in the table: the first pair with the identifier, null
// when there is none.
void* FindHostFunction(const IgesHostEntry* table, int32_t count, int id);

// Metres per model unit for the unit flag of a file's global section (1.0 for unknown flags).
double UnitScale(int unitFlag);
// The colour (0x00BBGGRR) of fractions 0..1 of red, green and blue; out-of-range fractions are
// held to 0..1.
unsigned long ColourRef(double red, double green, double blue);
// The colour of a directory entry's colour number: the standard IGES colours for 0 and above,
// the colour definition entity at -c for c below 0 (black when it cannot be read).
unsigned long EntityColour(const HwIgesFile& file, int colourNumber);

// A flat knot vector as distinct values with their multiplicities: a value opens a new one
// when it lies 1e-12 or more from the last distinct value.
void KnotMultiplicities(const double* knots, int count, std::vector<double>& distinct,
                        std::vector<unsigned long>& multiplicities);

// The two directions; each gives 1 when it made or wrote something. A file not read whole is said
// through the message callback, with where the reading's log is: `logSaid`, or the log's path.
int ImportIges(const char* path, void* objects, exchange::IgesImportOptions& options, const char* logSaid = nullptr);
int ExportIges(const char* path, void* objects, exchange::IgesImportOptions& options);

// The table the running call was given (kept module-wide for the call's lookups).
void SetHostTable(const IgesHostEntry* table, int32_t count);
void* Host(int id);

}  // namespace surfin
