// The filter tables, the relief height-map file and the formats the program reads itself: a
// Windows bitmap as a picture, a relief file as a relief object, another drawing merged layer by
// layer.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <QtGui/QImageReader>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "cam/exchange.h"
#include "document/docfile.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/commandids.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "text/recordbytes.h"
#include "ui/msgbox.h"
#include "ui/winapp.h"
#include "win/dynlib.h"
#include "win/tempfile.h"

namespace exchange {

namespace {

// What an ASCII DXF file is to the 3D-face reader: 2 when its entities are 3D faces only, 1 when
// it holds faces beside 2D entities (the 2D module reads it, naming the faces it leaves out), 0
// without faces. Read pair by pair, line by line, so that a large file costs no memory; a binary
// file is the 2D module's.
int HoldsFaces(const char* path) {
  // A file that cannot be opened counts as one without faces, so ImportTypeOfFile drops the
  // 3D-face type for it.
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return 0;
  // An entity named neither here nor "3DFACE" changes nothing: a file of faces plus some other
  // entity still gives 2.
  static const char* const kFlat[] = {"LINE", "ARC", "CIRCLE", "ELLIPSE", "LWPOLYLINE", "POLYLINE", "SPLINE",
                                      "TEXT", "MTEXT", "POINT", "INSERT", "SOLID", "HATCH", "DIMENSION"};
  bool faces = false, flat = false, code0 = false, binary = false;
  std::string line;
  char block[4096];
  // The index counts lines: even ones are group codes, odd ones their values. The loop stops early
  // once both kinds are seen, since nothing later can change the answer.
  for (size_t index = 0; !(faces && flat) && !binary;) {
    line.clear();
    bool got = false;
    // A line longer than the block arrives in pieces. They are joined up to the line feed, because
    // counting a piece as a line would swap codes and values for the rest of the file.
    while (std::fgets(block, sizeof block, f)) {
      got = true;
      line += block;
      if (!line.empty() && line.back() == '\n') break;
    }
    // Nothing read means the end of the file; a last line without a line feed has still set got
    // and is handled.
    if (!got) break;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    size_t from = 0;
    while (from < line.size() && line[from] == ' ') ++from;
    const std::string_view text = std::string_view(line).substr(from);
    // Both flags are still false here, so a binary file ends the loop and returns 0.
    if (index == 0 && text.rfind("AutoCAD Binary DXF", 0) == 0) binary = true;
    if (index % 2 == 0) {
      code0 = text == "0";
    } else if (code0) {
      // The name counts only as the value of group code 0, so a layer or a text called "3DFACE" is
      // not taken for a face.
      if (text == "3DFACE") faces = true;
      for (const char* name : kFlat) flat = flat || text == name;
    }
    ++index;
  }
  std::fclose(f);
  return faces ? (flat ? 1 : 2) : 0;
}

// The extension of the type the file's first bytes show, or null.
const char* ExtensionOfContent(const char* path) {
  unsigned char h[96] = {};
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return nullptr;
  // The count read limits the tests below. The IGES test reaches furthest, to byte 80, which the
  // 96-byte buffer covers.
  const size_t n = std::fread(h, 1, sizeof h, f);
  std::fclose(f);
  // The length is tested first, because the buffer is zero-filled: the three bytes "II*" alone
  // would otherwise pass for the four-byte TIFF mark.
  auto starts = [&](const char* bytes, size_t count) { return n >= count && std::memcmp(h, bytes, count) == 0; };
  if (starts("BM", 2)) return "bmp";
  if (starts("%!", 2) || starts("\xC5\xD0\xD3\xC6", 4)) return "eps";
  if (starts("II*\0", 4) || starts("MM\0*", 4)) return "tif";
  if (starts("\xD7\xCD\xC6\x9A", 4) || starts("\x01\0\x09\0", 4) || starts("\x02\0\x09\0", 4)) return "wmf";
  if (starts("\xFF\xD8\xFF", 3)) return "jpg";
  if (starts("\x89PNG\r\n\x1A\n", 8)) return "png";
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return "gif";
  if (n >= 12 && starts("RIFF", 4) && std::memcmp(h + 8, "WEBP", 4) == 0) return "webp";
  if (n >= 4) {
    // Copying the four bytes avoids a misaligned read. ReadReliefFile demands the same signature.
    int32_t signature;
    std::memcpy(&signature, h, 4);
    if (signature == kReliefSignature) return "kxa";
  }
  if (starts("solid", 5)) return "stl";
  // PCX: manufacturer 10, a known version, run-length encoding 1, 1 to 8 bits per plane.
  if (n >= 4 && h[0] == 10 && h[1] <= 5 && h[2] == 1 && h[3] >= 1 && h[3] <= 8) return "pcx";
  // IGES: fixed 80-column lines, the first of the start section ("S" in column 73).
  if (n >= 81 && h[72] == 'S' && (h[80] == '\n' || h[80] == '\r')) return "igs";
  // DXF: the group code 0 on the first line, then SECTION.
  size_t i = 0;
  while (i < n && h[i] == ' ') ++i;
  // Spaces before the code and line ends after it are skipped, so "  0", a line break, then
  // "SECTION" is recognised. A file that opens with any other group code is not.
  if (i < n && h[i] == '0') {
    ++i;
    while (i < n && (h[i] == '\r' || h[i] == '\n' || h[i] == ' ')) ++i;
    if (n - i >= 7 && std::memcmp(h + i, "SECTION", 7) == 0) return "dxf";
  }
  return nullptr;
}

// Matches a name against one pattern: '*' any run, '?' one character, letters without regard to
// case.
bool MatchesPattern(const char* name, const char* pattern, size_t length) {
  // The star pointer holds the last '*' met and resume the place in the name where its run ends
  // for now. The pattern is a piece of a longer list without a terminator of its own, hence the
  // length.
  const char* star = nullptr;
  const char* resume = nullptr;
  const char* p = pattern;
  const char* end = pattern + length;
  while (*name) {
    if (p < end && (*p == '?' || std::tolower(static_cast<unsigned char>(*p)) ==
                                     std::tolower(static_cast<unsigned char>(*name)))) {
      ++p;
      ++name;
    } else if (p < end && *p == '*') {
      star = p++;
      resume = name;
    } else if (star) {
      // On a mismatch the last star takes one more character and the rest of the pattern starts
      // again. With "a.b.dxf" against "*.dxf", the try at ".b" fails at 'b', the star grows to
      // "a.b", and ".dxf" then matches.
      p = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (p < end && *p == '*') ++p;
  // Stars left over match an empty run; any other rest means the name was too short, as "a.dx" is
  // for "*.dxf".
  return p == end;
}

// A type's reader is there: the program's own, or its library installed.
bool ReaderInstalled(const ImportType& type) { return !type.library || !qv::ModuleFilePath(type.library).empty(); }

// The entry of the pictures the toolkit's image readers take (the module JPGIN reads through
// them): JPEG and PNG, then every other picture format installed (BMP, GIF, TIFF, WebP ...).
// Drawings the toolkit would only render as pictures (SVG, PDF) are left out.
const FilterEntry& ToolkitPictures() {
  // The texts are built once, at the first call, and stay static because the entry below keeps
  // bare pointers into them.
  static const std::pair<std::string, std::string> texts = [] {
    std::vector<std::string> suffixes = {"jpg", "jpeg", "png"};
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
      const std::string suffix = format.toLower().toStdString();
      if (suffix.empty() || suffix == "svg" || suffix == "svgz" || suffix == "pdf") continue;
      // The list starts with three suffixes, so the toolkit's own "jpg", "jpeg" and "png" are
      // dropped here as duplicates.
      if (std::find(suffixes.begin(), suffixes.end(), suffix) == suffixes.end()) suffixes.push_back(suffix);
    }
    std::string shown, patterns;
    for (const std::string& suffix : suffixes) {
      shown += (shown.empty() ? "*." : "; *.") + suffix;
      // The patterns are joined without a space, unlike the shown text: MatchCloseness splits at
      // ';' alone and would take a space as part of the pattern.
      patterns += (patterns.empty() ? "*." : ";*.") + suffix;
    }
    return std::pair{" JPEG, PNG and other pictures (" + shown + ")", patterns};
  }();
  static const FilterEntry entry{texts.first.c_str(), texts.second.c_str()};
  return entry;
}

}  // namespace

// A row's position is the type number ImportTypeOfFile returns and its position in ImportFilters,
// so moving a row renumbers the types. Order also settles ties between types that share a pattern,
// such as the two for "*.igs".
const std::vector<ImportType>& ImportTypes() {
  using R = ImportReader;
  static const std::vector<ImportType> types = {
      {{" BMP (*.bmp; *.dib)", "*.bmp;*.dib"}, R::bitmap, nullptr, 0, nullptr},
      {{" DIG files (*.dig)", "*.dig"}, R::plugin, "DIGIN.DLL", 0, nullptr},
      {{" DXF files (*.dxf) ", "*.dxf"}, R::ingra, "DXF2DIN.DLL", 2, nullptr},
      {{" DXF 3D face files (*.dxf) ", "*.dxf"}, R::mesh, "DXFIN.DLL", 1, HoldsFaces},
      {{" EPS files (*.eps; *.ai) ", "*.eps;*.ai"}, R::plugin, "EPSIN.DLL", 0, nullptr},
      {{" HPGL files (*.hpg; *.plt) ", "*.hpg;*.plt"}, R::plugin, "HPGLIN.DLL", 0, nullptr},
      {{" IGES files (*.igs) ", "*.igs"}, R::iges, "SURFIN.DLL", 0, nullptr},
      {{" ISO files (*.iso; *.u?" "?) ", "*.iso;*.u??"}, R::plugin, "GCODIN.DLL", 0, nullptr},
      {{" Digitized ISO files (*.iso) ", "*.iso"}, R::digitizedIso, "ISOIN.DLL", 0, nullptr},
      {{" Stl (*.stl) ", "*.stl"}, R::mesh, "STLIN.DLL", 0, nullptr},
      {{" TIFF (Ver5.0) files", "*.tif"}, R::plugin, "TIFRA.DLL", 0, nullptr},
      {{" Tarvelin (*.kxd)", "*.kxd"}, R::merge, nullptr, 0, nullptr},
      {{" Geometric tool path (*.P??,*.xxx) ", "*.P??;*.0??"}, R::plugin, "KXVIN.DLL", 0, nullptr},
      {{" Window Metafile (*.wmf)", "*.wmf"}, R::plugin, "WMFIN.DLL", 0, nullptr},
      {{" Brenvale\"97\" (*.job)", "*.job"}, R::job, "VELTIN.DLL", 0, nullptr},
      {{" Cyberwar file (*.cyb; *.cir; *.lin) ", "*.cyb;*.cir;*.lin"}, R::plugin, "SCANIN.DLL", 0, nullptr},
      {{"3D Studio ASCII (*.asc)", "*.asc"}, R::mesh, "SCENIN.DLL", 2, nullptr},
      {{"Relivo (*.kxa)", "*.kxa"}, R::relief, nullptr, 0, nullptr},
      {ToolkitPictures(), R::ingra, "JPGIN.DLL", 18, nullptr},
      {{" PCX pictures (*.pcx)", "*.pcx"}, R::ingra, "PCXIN.DLL", 19, nullptr},
      {{" IGES curves (*.igs)", "*.igs"}, R::ingra, "IGS2IN.DLL", 6, nullptr},
  };
  return types;
}

const std::vector<FilterEntry>& ImportFilters() {
  static const std::vector<FilterEntry> entries = [] {
    std::vector<FilterEntry> out;
    // The entries copy pointers, not text; the type table is static, so they stay valid.
    for (const ImportType& t : ImportTypes()) out.push_back(t.filter);
    return out;
  }();
  return entries;
}

FilterEntry AllImportableFilter() {
  static const std::string patterns = [] {
    std::string out;
    for (const ImportType& t : ImportTypes()) {
      const std::string_view list = t.filter.patterns;
      // The position steps past each separator. After the last piece it stands at size + 1, which
      // ends the loop.
      for (size_t at = 0; at <= list.size();) {
        size_t end = list.find(';', at);
        if (end == std::string_view::npos) end = list.size();
        // Both the piece and the list so far are wrapped in semicolons for the search, so "*.tif"
        // is not thought present just because "*.tiff" is.
        const std::string one(list.substr(at, end - at));
        // Each pattern once (the DXF and ISO types share theirs).
        if (!one.empty() && (";" + out + ";").find(";" + one + ";") == std::string::npos) out += (out.empty() ? "" : ";") + one;
        at = end + 1;
      }
    }
    return out;
  }();
  // The entry points into the static string, so it may outlive this call.
  return {" All importable files", patterns.c_str()};
}

namespace {
// How closely the file name matches the patterns: the literal characters of the closest pattern
// that matches ("*.png" is closer than "*.P??"), -1 when none does.
int MatchCloseness(const char* path, const char* patterns) {
  if (!path || !patterns) return -1;
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  // A backslash after the last '/' also ends the folder part, so Windows paths are cut to the bare
  // name too.
  if (const char* back = std::strrchr(name, '\\')) name = back + 1;
  int best = -1;
  for (const char* p = patterns; *p;) {
    const char* end = std::strchr(p, ';');
    const size_t length = end ? size_t(end - p) : std::strlen(p);
    if (length > 0 && MatchesPattern(name, p, length)) {
      const int literal = int(length - std::count_if(p, p + length, [](char c) { return c == '*' || c == '?'; }));
      best = std::max(best, literal);
    }
    if (!end) break;
    p = end + 1;
  }
  return best;
}
}  // namespace

bool MatchesPatterns(const char* path, const char* patterns) { return MatchCloseness(path, patterns) >= 0; }

// The name is tried first and the content only when no pattern matches it, so a known extension is
// never overruled by the file's first bytes. Returns an index into ImportTypes, or -1.
int ImportTypeOfFile(const char* path, int chosenType) {
  if (!path) return -1;
  const std::vector<ImportType>& types = ImportTypes();
  // The name handed in may be a made-up one, but the content tests below still read the real file
  // through path.
  auto typeOfName = [&](const char* name) {
    // The types whose patterns match the name most closely.
    std::vector<int> candidates;
    int closest = -1;
    for (size_t i = 0; i < types.size(); ++i) {
      const int closeness = MatchCloseness(name, types[i].filter.patterns);
      if (closeness < 0 || closeness < closest) continue;
      // A strictly closer match discards the candidates so far; an equal one joins them, in table
      // order.
      if (closeness > closest) candidates.clear();
      closest = closeness;
      candidates.push_back(int(i));
    }
    // A single candidate is taken without reading the file, even if its content test would refuse
    // it.
    if (candidates.size() <= 1) return candidates.empty() ? -1 : candidates[0];
    // The type the user chose wins, unless its reader finds nothing of its own in the file (a
    // list left on the 3D faces while a 2D drawing is chosen).
    for (int i : candidates)
      if (i == chosenType && (!types[size_t(i)].holds || types[size_t(i)].holds(path) > 0)) return i;
    // Where the content tells, it decides: a type whose test says the file is its own wins, a type
    // whose test refuses it or finds another type's reading better drops out.
    std::vector<int> left;
    // A DXF file with faces and lines gives 1: the face type then wins only if the user chose it
    // (above), otherwise it drops out here and the 2D type remains.
    for (int i : candidates) {
      if (!types[size_t(i)].holds) left.push_back(i);
      else if (types[size_t(i)].holds(path) == 2) return i;
    }
    // If the tests refused them all, the first candidate still stands, so a matching name always
    // yields a type.
    if (left.empty()) return candidates[0];
    for (int i : left)
      if (i == chosenType) return i;
    // Among equals, a type whose library is present goes first. If none is, the first is returned
    // all the same.
    for (int i : left)
      if (ReaderInstalled(types[size_t(i)])) return i;
    return left[0];
  };
  const int byName = typeOfName(path);
  if (byName >= 0) return byName;
  const char* extension = ExtensionOfContent(path);
  if (!extension) return -1;
  return typeOfName((std::string("file.") + extension).c_str());
}

std::string ImportFilterString() {
  // The entry for all files goes in front, so type n stands at position n + 1 of the dialog's
  // list.
  std::vector<FilterEntry> entries{AllImportableFilter()};
  entries.insert(entries.end(), ImportFilters().begin(), ImportFilters().end());
  return JoinFilters(entries);
}

// Several rows share a pattern, "*.dxf" for instance, so the pattern alone does not tell which
// format was chosen; the row does.
const std::vector<ExportFilterEntry>& ExportFilters() {
  static const std::vector<ExportFilterEntry> entries = {
      {" DXF 2D (*.dxf) ", "*.dxf", 1, ".DXF"},
      {" DXF 3D (*.dxf) ", "*.dxf", 2, ".DXF"},
      {" EPS (*.eps) ", "*.eps", 3, ".EPS"},
      {" HPGL (*.hpg) ", "*.hpg", 4, ".HPG"},
      {" HPGL vector (*.hpg) ", "*.hpg", 5, ".HPG"},
      {" IGES (*.igs) ", "*.igs", 6, ".IGS"},
      {" ISO (*.iso) ", "*.iso", 7, ".ISO"},
      {" ISO vector (*.iso) ", "*.iso", 8, ".ISO"},
      {" Tool path (*.P?" "?)", "*.p??", 9, ".P00"},
      {" Kxv(*.*)", "*.*", 10, ".KXV"},
      {" Symbol (*.syb) ", "*.syb", 0, ".SYB"},
      {" STL ASCII Files (*.stl)", "*.stl", 11, ".STL"},
      {" STL binary Files (*.stl)", "*.stl", 12, ".STL"},
      {" Relivo  (*.kxa) ", "*.kxa", 0, ".kxa"},
  };
  return entries;
}

// Builds the filter string of the MFC file dialog: text and patterns each closed by '|', and one
// more '|' at the end. The single relief entry becomes "Relivo (*.kxa)|*.kxa||". A text must not
// contain '|' itself.
std::string JoinFilters(const std::vector<FilterEntry>& entries) {
  std::string out;
  for (const FilterEntry& e : entries) out += std::string(e.text) + "|" + e.patterns + "|";
  return out + "|";
}

std::string ExportFilterString() {
  std::vector<FilterEntry> plain;
  for (const ExportFilterEntry& e : ExportFilters()) plain.push_back({e.text, e.patterns});
  return JoinFilters(plain);
}

std::string ReliefExportFilterString() { return JoinFilters({{"Relivo (*.kxa)", "*.kxa"}}); }

// There is one state for the whole program, created at the first call; BeginIgesCall keeps the
// last accepted switches in it.
ExchangeState& State() {
  static ExchangeState state;
  return state;
}

// On true the library stays loaded and the caller must free call->module. On false nothing is left
// loaded and the module is null.
bool BeginIgesCall(int mode, const char* path, const char* logExtension, IgesCall* call) {
  call->module = LoadLibrary("SURFIN.DLL");
  if (!call->module) {
    AfxMessageBox("Can't load SURFIN.DLL", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  call->entry = reinterpret_cast<IgesEntry>(GetProcAddress(call->module, PlainEntryName("_Import@24").c_str()));
  call->file = path ? path : "";
  // Records whether the log file was made just now, so that giving up removes that one and not a
  // log that already existed.
  bool created = false;
  call->log = IgesLogPath(call->file, logExtension, &created);
  int* switches = State().igesSwitches;
  // The prompt works on a copy, so cancelling leaves the remembered switches as they were.
  int chosen[4] = {switches[0], switches[1], switches[2], switches[3]};
  // A missing entry point ends the call before the user is asked anything.
  if (!call->entry || !Prompts().igesOptions(mode, chosen, call->file, call->log)) {
    if (created) std::remove(call->log.c_str());
    FreeLibrary(call->module);
    call->module = nullptr;
    return false;
  }
  std::memcpy(switches, chosen, sizeof chosen);
  IgesImportOptions& options = call->options;
  // Clearing the whole structure first gives the copied path its terminator: strncpy writes at
  // most one byte less than the field holds, and a longer path is cut.
  std::memset(&options, 0, sizeof options);
  std::strncpy(options.logPath, call->log.c_str(), sizeof options.logPath - 1);
  options.count = 5;
  options.mode = mode;
  options.points = chosen[0];
  options.curves = chosen[1];
  options.surfaces = chosen[2];
  options.trimmedSurfaces = chosen[3];
  return true;
}

std::string PlainEntryName(const char* decorated) {
  if (!decorated) return std::string();
  std::string name = decorated;
  if (!name.empty() && name[0] == '?') {
    // For a C++ name the text between '?' and the first "@@" is kept: "?Import@@YAXXZ" gives
    // "Import". Without "@@" everything after the '?' is returned.
    const size_t end = name.find("@@");
    return name.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  }
  // For "_Import@24" the '@' is at 7, so six characters from position 1 give "Import". A name
  // lacking either mark, or with nothing between them, comes back unchanged.
  const size_t at = name.rfind('@');
  if (!name.empty() && name[0] == '_' && at != std::string::npos && at > 1) return name.substr(1, at - 1);
  return name;
}

namespace {
// The colon counts as a separator so that the name in "C:part.dxf" starts at 2. A path without
// separators is all name.
size_t NameStart(const std::string& path) {
  const size_t slash = path.find_last_of("/\\:");
  return slash == std::string::npos ? 0 : slash + 1;
}
}  // namespace

// The search starts at the name, so the dot in "/jobs.old/part" does not count as an extension.
bool HasExtension(const std::string& path) { return path.find('.', NameStart(path)) != std::string::npos; }

std::string WithExtension(const std::string& path, const char* extension) {
  // Only the last dot is replaced, and only if it lies in the name: "part.v2.dxf" keeps "part.v2",
  // while "jobs.old/part" gets the extension appended. The extension is passed without its dot.
  const size_t dot = path.rfind('.');
  const std::string stem = dot != std::string::npos && dot >= NameStart(path) ? path.substr(0, dot) : path;
  return stem + "." + extension;
}

std::string FolderOf(const std::string& path) {
  const size_t start = NameStart(path);
  // Trailing separators are removed but a lone one stays, so "/part.dxf" gives "/". A bare file
  // name gives an empty folder.
  std::string folder = path.substr(0, start);
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

// ---- relief height-map file

namespace {
float FloatAt(const unsigned char* p) {
  // The bits go through an integer and memcpy, which reinterprets them without breaking aliasing
  // rules; PutFloat does the reverse, so a height survives writing and reading unchanged.
  const auto bits = static_cast<uint32_t>(RecordI32At(p));
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
void PutFloat(unsigned char* p, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  RecordPutI32(p, static_cast<int32_t>(bits));
}
}  // namespace

// The result is built in a local and moved to out at the very end, so on any failure out keeps
// what it held.
ReliefRead ReadReliefFile(const char* path, ReliefFileData& out) {
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) return ReliefRead::cannotOpen;
  long long length = -1;
  // The length stays negative if the seek or ftell fails, which the checks below treat as damage.
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  unsigned char head[kReliefHeaderSize];
  const bool rewound = length >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
  if (!rewound || length < 4 || std::fread(head, 1, 4, file) != 4) {
    std::fclose(file);
    return ReliefRead::damaged;
  }
  // A foreign signature is told apart from damage, so that the caller can react differently to
  // each.
  if (RecordI32At(head) != kReliefSignature) {
    std::fclose(file);
    return ReliefRead::otherSignature;
  }
  ReliefFileData data;
  bool ok = length >= kReliefHeaderSize && std::fread(head + 4, 1, kReliefHeaderSize - 4, file) == kReliefHeaderSize - 4;
  if (ok) {
    // Layout: the signature at 0, six doubles from 4 (least and greatest x, then y, then z), the
    // counts at 52 and 56. WriteReliefFile must keep to the same offsets.
    for (int i = 0; i < 6; ++i) {
      data.box[i] = RecordF64At(head + 4 + 8 * i);
      ok = ok && std::isfinite(data.box[i]);
    }
    // The products below are taken in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and pass
    // the limit. Negative counts already fail the test for at least 2.
    data.nx = RecordI32At(head + 52);
    data.ny = RecordI32At(head + 56);
    // The grid spacing divides by nx - 1 and ny - 1; the counts come from the file, so the
    // cells are only allocated once the file is known to hold them all.
    ok = ok && data.nx >= 2 && data.ny >= 2 && int64_t(data.nx) * data.ny <= kMaxReliefCells &&
         length >= kReliefHeaderSize + 4 * int64_t(data.nx) * data.ny;
  }
  if (ok) {
    const size_t cells = size_t(data.nx) * size_t(data.ny);
    std::vector<unsigned char> bytes(cells * 4);
    ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    data.heights.resize(cells);
    // Heights keep the file's order, x running fastest: with nx = 3, cell (2, 1) is number 1 * 3 +
    // 2 = 5.
    for (size_t i = 0; ok && i < cells; ++i) data.heights[i] = FloatAt(&bytes[4 * i]);
  }
  std::fclose(file);
  if (!ok) return ReliefRead::damaged;
  out = std::move(data);
  return ReliefRead::ok;
}

// Returns 1 when the file was written, 0 for a null argument, a grid outside the limits or a
// failed write.
int WriteReliefFile(const char* path, CVbitmap* relief) {
  if (!path || !relief) return 0;
  const int nx = relief->GetNbX(), ny = relief->GetNbY();
  // These are the reader's own limits, so no grid is written that ReadReliefFile would refuse for
  // its size.
  if (nx < 2 || ny < 2 || int64_t(nx) * ny > kMaxReliefCells) return 0;
  CCube3D box;
  // The refresh must come before GetBox, since the box goes into the header as the relief's
  // bounds.
  relief->RefreshBox();
  relief->GetBox(box);
  std::vector<unsigned char> out(kReliefHeaderSize + 4 * size_t(nx) * size_t(ny));
  unsigned char* p = out.data();
  RecordPutI32(p, kReliefSignature);
  const double bounds[6] = {box.GetMin().x, box.GetMax().x, box.GetMin().y,
                            box.GetMax().y, box.GetMin().z, box.GetMax().z};
  for (int i = 0; i < 6; ++i) RecordPutF64(p + 4 + 8 * i, bounds[i]);
  RecordPutI32(p + 52, nx);
  RecordPutI32(p + 56, ny);
  p += kReliefHeaderSize;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i, p += 4) PutFloat(p, *relief->GetCell(i, j));
  // The file is assembled in memory first and handed over in one call, so a refused grid never
  // touches an existing file.
  return qv::ReplaceFileContents(path, out.data(), out.size(), 0644) ? 1 : 0;
}

}  // namespace exchange

// ---- the document's built-in imports

using exchange::ReliefRead;

namespace {
// Does nothing without an application object. Each call with true needs one with false on every
// way out.
void WaitCursor(bool on) {
  if (CWinApp* app = AfxGetApp()) on ? app->BeginWaitCursor() : app->EndWaitCursor();
}
}  // namespace

// Takes over the group whatever happens: it is either deleted here or passed to the undo stack, so
// the caller must not use it after a 0.
int CDraftaDoc::AddImportedGroup(CZone* group, bool select) {
  CCalque* layer = GetCurrentLayer();
  group->RefreshBox();
  // The selection is cleared before the group is checked, so it is lost even when nothing is
  // added.
  Select(nullptr);
  if (!layer || group->GetChildCount() == 0) {
    delete group;
    return 0;
  }
  GetUndoStack()->BeginStep(ID_IMPORT);
  // The group reaches the layer through the undo stack and not by a direct AddChild, which makes
  // the whole import a single step to undo.
  GetUndoStack()->AddAppend(layer, group);
  GetUndoStack()->EndStep();
  exchange::ShowImported(*this, layer);
  if (select) Select(group);
  return 1;
}

int CDraftaDoc::ImportBitmapFile(const char* path) {
  // Only a Windows bitmap is taken: its signature, then the picture's own checks (CImage).
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) {
    AfxMessageBox("File Open Error", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  char signature[2] = {};
  const bool bitmap = std::fread(signature, 1, 2, file) == 2 && signature[0] == 'B' && signature[1] == 'M';
  std::fclose(file);
  // A refused picture is said in the image library's words; silence would look like success.
  if (!bitmap) {
    AfxMessageBox("Loading Impossible,Bad File format or type not supported", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  // Tested before the picture is loaded, since there would be no layer to receive it.
  if (!GetCurrentLayer()) return 0;
  CSupport* support = GetTravail()->GetSupport();
  CCube3D work;
  double z = 0;
  // Without a support the height stays 0 and the centre comes from a default-constructed box.
  if (support) {
    support->GetWorkBox(work);
    z = support->GetSurfaceZ();
  }
  // The picture is centred on the work area: x from 0 to 600 gives 300.
  const double cx = (work.GetMin().x + work.GetMax().x) / 2, cy = (work.GetMin().y + work.GetMax().y) / 2;
  auto image = std::make_unique<CImage>();
  if (!image->LoadBMP(path, cx, cy, z)) {
    AfxMessageBox("Loading Impossible,Bad File format or type not supported", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  auto* group = new CZone;
  // Ownership passes to the group only after a successful load; until then the smart pointer frees
  // the picture on the way out.
  group->AddChild(image.release());
  return AddImportedGroup(group, true);
}

int CDraftaDoc::ImportReliefFile(const char* path) {
  Select(nullptr);
  exchange::ReliefFileData data;
  const ReliefRead read = exchange::ReadReliefFile(path, data);
  if (read == ReliefRead::damaged) {
    CString text;
    text.Format(DocString(16790, "The relief file %s is damaged or incomplete: nothing was imported."), path);
    AfxMessageBox(text.Utf8(), MB_OK | MB_ICONEXCLAMATION);
  }
  if (read != ReliefRead::ok || !GetCurrentLayer()) return 0;
  auto relief = std::make_unique<CVbitmap>();
  // Set takes the corner and the size, not two corners: x from 10 to 110 becomes origin 10 and
  // width 100. The z bounds of the file are not passed on.
  relief->Set(data.box[0], data.box[2], data.box[1] - data.box[0], data.box[3] - data.box[2], data.nx, data.ny,
              data.heights.data());
  // Reading the counts back shows whether the relief took the grid; if not, it is freed and
  // nothing enters the drawing.
  if (relief->GetNbX() != data.nx || relief->GetNbY() != data.ny) {
    AfxMessageBox(DocString(16791, "Reliefs are not available in this version of the program."),
                  MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  auto* group = new CZone;
  group->AddChild(relief.release());
  return AddImportedGroup(group, false);
}

// Reads the other drawing into a root of its own, then appends copies of its layers to the open
// one. Returns 1 if anything was added, 0 on failure or if there was nothing to add.
int CDraftaDoc::MergeDocumentFile(const char* path) {
  WaitCursor(true);
  std::unique_ptr<CTravail> read;
  // Remembered before reading, because loading the other root replaces the current table.
  CVariable* const table = CVariable::GetCurrent();
  CFile file;
  if (path && file.Open(path, CFile::modeRead)) {
    try {
      // With this flag the archive's destructor does not flush, which matters when an exception
      // leaves the block before Close.
      CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
      ar.m_strFileName = path;
      DocFileHeader header;
      const int readable = ReadDocFileHeader(ar, header);
      const int v = header.version;
      // Version 0 and 203 to 299 are refused as unreadable; 202 and 300 go on to the next test.
      if (!readable || v == 0 || (v >= 203 && v <= 299)) {
        ReportSaveLoadException(path, nullptr, FALSE);
      } else if (v > DocFileHeader::kVersion) {
        ReportLaterDrawingVersion();
      } else {
        read.reset(ReadDrawingBody(ar, header));
        ar.Close();
      }
    } catch (CException* e) {
      // A root already read is dropped too, as when Close throws, so nothing from a failed file is
      // merged.
      read.reset();
      ReportSaveLoadException(path, e, FALSE);
      e->Delete();
    } catch (const std::exception&) {
      read.reset();
      ReportSaveLoadException(path, nullptr, FALSE);
    }
    // Abort closes the file without throwing, and the archive that used it has already gone out of
    // scope.
    file.Abort();
  } else {
    ReportSaveLoadException(path ? path : "", nullptr, FALSE);
  }
  // The merged root made its variables table the current one; the open drawing's stays.
  CVariable::SetCurrent(table);
  // The failure was reported above, so only the wait cursor remains to be taken back.
  if (!read) {
    WaitCursor(false);
    return 0;
  }
  Select(nullptr);
  CTravail* root = GetTravail();
  CUndoStack* undo = GetUndoStack();
  int actions = 0;
  // The undo step opens with the first object recorded, so a merge that adds nothing leaves no
  // empty step, and everything added is undone together.
  auto record = [&](CObDrafta* container, CObDrafta* copy) {
    if (actions++ == 0) undo->BeginStep(ID_IMPORT);
    undo->AddAppend(container, copy);
  };
  for (int i = 0; i < read->GetChildCount(); ++i) {
    CObDrafta* child = read->GetChild(i);
    // Children of the root that are not layers are passed over.
    if (!child || !child->IsKindOf(RUNTIME_CLASS(CCalque))) continue;
    auto* layer = static_cast<CCalque*>(child);
    CCalque* same = nullptr;
    // Names are compared exactly, case included, and the first layer of that name receives the
    // objects.
    for (int k = 0; k < root->GetChildCount() && !same; ++k) {
      CObDrafta* mine = root->GetChild(k);
      if (mine && mine->IsKindOf(RUNTIME_CLASS(CCalque)) &&
          static_cast<CCalque*>(mine)->GetName()->Utf8() == layer->GetName()->Utf8())
        same = static_cast<CCalque*>(mine);
    }
    if (!same) {
      // Copies are recorded because the originals belong to the root read here, which is destroyed
      // on return.
      record(root, layer->Clone());
    } else {
      // For a layer that exists already only the objects are copied; the open drawing's own layer
      // object stays in place.
      for (int c = 0; c < layer->GetChildCount(); ++c) record(same, layer->GetChild(c)->Clone());
    }
  }
  // EndStep is called only if a step was begun, which the count of recorded objects tells.
  if (actions) {
    undo->EndStep();
    UpdateAllViews(nullptr, 0, nullptr);  // the whole view drawn again
  }
  WaitCursor(false);
  return actions ? 1 : 0;
}
