// The document's exchange with other formats and programs: "Import..." (ID_IMPORT) with its filter
// table, the calling conventions and option records of the import plug-ins, the formats the
// program reads itself (Windows bitmaps, relief height-map files ".kxa", other drawings merged
// layer by layer), "Export..." (ID_EXPORT) to the export writer's formats, IGES, symbol and relief
// files, the symbol and connector libraries (ID_SYMBOL_LIBRARY, ID_CONNECTORS), and the commands that would start
// outside programs (the wire-frame viewer ID_WIREVU, the converter ID_IGES_CONVERTER, the 3D scanner ID_SCAN_3D), which
// do not exist on this system and say so.
//
// The document operations are members of CDraftaDoc (document/draftadoc.h); their bodies are in
// cam/exchange_import.cpp, exchange_files.cpp, exchange_symbols.cpp and exchange_export.cpp.
//
// Plug-ins are loaded by name from the installation's bin folder only (win/dynlib.h), for one call,
// and freed after it whatever it returned.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CCalque;
class CDraftaDoc;
class CVbitmap;
class CWnd;
class CZone;
class CObList;
class CObDrafta;
class CSelectionList;
struct QvModule;
struct IgesHostEntry;

namespace exchange {

// ---- filter tables

// One entry of a file dialog's filter: its text (blanks kept) and its patterns.
struct FilterEntry {
  const char* text;
  const char* patterns;
};
// The file types "Import..." reads, in the order of its dialog's list, each with its reader. The
// file's own type (its extension, else its first bytes) chooses the row, whatever entry of the
// list the dialog was on; a new type is one more row.
enum class ImportReader : uint8_t {
  bitmap,        // the program's own reader of Windows bitmaps
  plugin,        // a plug-in's 2D entry (ordinal 1) with the working-surface height
  ingra,         // a format library run by Ingra (`value` is its type code)
  mesh,          // a mesh plug-in (`value` is the mesh kind of ImportMeshFile)
  iges,          // the IGES plug-in
  digitizedIso,  // "Digitized ISO": its dialog, then the plug-in with the two counts
  merge,         // another drawing merged layer by layer
  job,           // a Brenvale job (Dravenmark mode only)
  relief,        // the program's own reader of relief files
};
struct ImportType {
  FilterEntry filter;
  ImportReader reader;
  const char* library;  // the plug-in or format library (null for the program's own readers)
  int value;
  // For a type that shares its extension with another: what the file's content is to this type
  // (null: the extension alone tells): 0 nothing its reader takes, 1 something its reader takes
  // though another type reads the file better, 2 of this type.
  int (*holds)(const char* path);
};
const std::vector<ImportType>& ImportTypes();
// The filter entries of the types, by 0-based type index.
const std::vector<FilterEntry>& ImportFilters();
// The dialog's first entry, before the types: every file of a type that can be imported.
FilterEntry AllImportableFilter();
// The 0-based type of the file: the rows whose patterns match its name (without regard to case;
// where several do, the one whose content test accepts the file, else the one of the dialog's
// entry `chosenType`, else the first whose library is installed, else the first); a name that
// matches none is known by its first bytes; -1 when neither tells, for the caller to take the
// dialog's entry.
int ImportTypeOfFile(const char* path, int chosenType);
// True when the file name matches one of the patterns ("*.bmp;*.u??"), without regard to case.
bool MatchesPatterns(const char* path, const char* patterns);
// The 14 entries of "Export...", by 1-based entry = index + 1, with their writer format code
// (0: written by the program itself, symbol or relief file) and the default extension.
struct ExportFilterEntry {
  const char* text;
  const char* patterns;
  int format;
  const char* extension;
};
const std::vector<ExportFilterEntry>& ExportFilters();
// The filter string: each text and its patterns followed by "|", then one more "|".
std::string JoinFilters(const std::vector<FilterEntry>& entries);
std::string ImportFilterString();
std::string ExportFilterString();
// Relief mode's single entry "Relivo (*.kxa)".
std::string ReliefExportFilterString();

// Runtime state shared by the dialogs (not saved).
struct ExchangeState {
  int importFilterIndex = 0;  // 0-based; handed to the dialog 1-based
  int exportFilterIndex = 0;  // 0-based; shared by both export dialogs
  int igesSwitches[4] = {1, 1, 1, 1};  // points, curves, surfaces, trimmed surfaces
  int isoCountX = 100, isoCountY = 100;
  int meshView = 0, meshResolution = 0;
  double meshRotations[3] = {0, 0, 0};
};
ExchangeState& State();

// ---- option records of the import plug-ins

// Digitized ISO: the two grid counts.
struct DigitizedIsoOptions {
  int32_t countX;
  int32_t countY;
};
// A 3D scan file (mode 2 of ImportThroughLibrary): the working-surface height and the
// "Enhance quality of importation" choice, both passed by value.
struct ScanFileOptions {
  double height;
  unsigned char enhance;  // 0 or 1
};
using ScanFileEntry = int (*)(CWnd* mainWindow, QvModule* resources, uint16_t dialogId, const char* path, CZone* group,
                              double height, unsigned char enhance);

// Brenvale job: working-surface height, the FontVyq folder, a zero byte.
struct JobImportOptions {
  double surfaceZ;
  const char* fontFolder;
  char zero;
};
// Mesh import (cleared to zero first): the matrix mapping the chosen view to the top view, then
// the grid resolution.
struct ImportMeshOptions {
  double matrix[16];
  int32_t resolution;
};
// IGES plug-in options, fields in the plug-in's order.
struct IgesImportOptions {
  char reserved[260];
  char logPath[260];
  int32_t count;  // 5
  int32_t mode;   // 0 import, 1 export
  int32_t points;
  int32_t curves;
  int32_t surfaces;
  int32_t trimmedSurfaces;
  void (*progress)(double fraction);
  void (*message)(const char* text);
  int (*stop)();
};
// The table of numbered host functions handed to the IGES plug-in with its length: the program's
// constant table of (identifier, function) pairs (shell/igeshost.h), which the plug-in looks up by
// identifier.
using IgesHostCallbacks = IgesHostEntry;

// Entry points as the host calls them.
using Import2DEntry = int (*)(CWnd* mainWindow, QvModule* resources, uint16_t dialogId, const char* path, CZone* group,
                              double surfaceZ);
using Import2DOptionsEntry = int (*)(CWnd* mainWindow, QvModule* resources, uint16_t dialogId, const char* path,
                                     CZone* group, void* options);
using IgesEntry = int (*)(CWnd* mainWindow, const char* path, CObList* objects, const IgesHostCallbacks* callbacks,
                          int32_t callbackCount, IgesImportOptions* options);
using Ingra3Entry = int (*)(CWnd* mainWindow, QvModule* resources, uint16_t dialogId, const char* source,
                            const char* tempFile, const char* formatLibrary, const char* formatEntry, int* option);
using Ingra2Entry = int (*)(CWnd* mainWindow, QvModule* resources, uint16_t dialogId, const char* source,
                            const char* tempFile, int* option);

// One call of the IGES plug-in (mode 0 import, 1 export): the module loaded from bin/, its entry,
// the file and its log (the file with `logExtension`), and the option record filled with the
// user's switches, which are kept for the next call. False (the module freed, a message when it
// is missing) when the plug-in or its entry is absent or the user cancels the switches; the
// caller frees `module` after the call.
struct IgesCall {
  QvModule* module = nullptr;
  IgesEntry entry = nullptr;
  std::string file, log;
  IgesImportOptions options;
};
bool BeginIgesCall(int mode, const char* path, const char* logExtension, IgesCall* call);

// ---- the IGES library's log beside the IGES file
// The log's path for the IGES file: the file with `extension`, or, when a file of that name is
// there that is not a log of the IGES library, "<stem>-<n>.<extension>" (the first free or a
// log), or a private file in the temporary folder when the folder cannot be written. A free
// name is created at once (*created true), for the caller to remove when the library is
// not run.
std::string IgesLogPath(const std::string& file, const char* extension, bool* created);

// The name under which a plug-in exports an entry the system names in its decorated form
// ("?Import@@YGH...@Z" -> "Import", "_Import@24" -> "Import"); other names pass unchanged.
std::string PlainEntryName(const char* decorated);
// The path with its extension replaced (or added): "a/b.igs" + "txt" -> "a/b.txt".
std::string WithExtension(const std::string& path, const char* extension);
// True when the file name part of the path has an extension.
bool HasExtension(const std::string& path);
// The drive and folder of a path, without a trailing separator.
std::string FolderOf(const std::string& path);

// ---- the layer list that Ingra writes

// Reads the temporary file of Ingra: the font table, then an object list of layers. False, with
// the list empty, when the file cannot be read or holds anything but layers.
bool ReadImportedLayers(const char* path, CObList& layers);
// Adds the listed layers (owned from now on) to the document as one undo step "Import": the first
// one, when there are two or more and a current layer exists, merges into a copy of the current
// layer that replaces it; every other becomes a new layer "Layer <n>". The first layer that
// received something is shown (a picture's layer first) and what it received selected. 0 for an
// empty list.
int AddImportedLayers(CDraftaDoc& doc, CObList& layers);
// Shows what an import added on `layer`: the layer made current, brought into view, the view
// redrawn whole.
void ShowImported(CDraftaDoc& doc, CCalque* layer);

// ---- relief height-map file ".kxa"

constexpr int32_t kReliefSignature = 230967;
constexpr int kReliefHeaderSize = 60;
// Largest grid a relief file may hold (cells).
constexpr int64_t kMaxReliefCells = int64_t(1) << 26;

struct ReliefFileData {
  double box[6] = {};  // x min, x max, y min, y max, z min, z max (metres)
  int nx = 0, ny = 0;
  std::vector<float> heights;  // nx * ny, x fastest
};
enum class ReliefRead { ok, cannotOpen, otherSignature, damaged };
// Reads and checks a relief file: a known signature, 2 <= nx, ny, nx * ny bounded, finite box
// values and a file long enough for every height.
ReliefRead ReadReliefFile(const char* path, ReliefFileData& out);
// Writes the relief's box and grid; 0 when the relief has no grid of at least 2 x 2 or the file
// cannot be written completely (no file is left then).
int WriteReliefFile(const char* path, CVbitmap* relief);

// ---- dialogs and windows the commands open; replaceable for hosts without a desktop (tests)

struct ExchangePrompts {
  // The open or save dialog: filter string ("text|patterns|...||"), start folder, 1-based filter
  // index in and out; true with the chosen path on OK.
  bool (*openFile)(const std::string& filter, const std::string& folder, int& filterIndex, std::string& path);
  bool (*saveFile)(const std::string& filter, const std::string& folder, int& filterIndex, std::string& path);
  // The symbol library window: extension, start folder, title; true with the chosen path.
  bool (*chooseSymbol)(const char* extension, const std::string& folder, const char* title, std::string& path);
  // "Digitized ISO" (141): the two counts (each 10 to 10000).
  bool (*digitizedIso)(int& countX, int& countY);
  // The mesh projection dialog (543) "Importation of" + suffix: view, resolution, rotations, and
  // the matrix of the chosen view.
  bool (*meshProjection)(const char* suffix, int& view, int& resolution, double rotations[3], double matrix[16]);
  // The IGES options dialog (503): mode 0 import, 1 export; the four switches.
  bool (*igesOptions)(int mode, int switches[4], const std::string& file, const std::string& logPath);
  // The 3D scanner dialog "Picza" (430): "Enhance quality of importation" in and out, and the
  // button chosen (1 acquire with the scanning program, 2 open one of its files); false on Cancel.
  bool (*scan3d)(int& enhance, int& choice);
};
// The program's: the suite's file dialogs and symbol library window, and the three format
// dialogs of cam/exchangedlgs.h.
ExchangePrompts& Prompts();
void ResetPrompts();

}  // namespace exchange
