// The filter tables, the relief height-map file and the formats the program reads itself: a
// Windows bitmap as a picture, a relief file as a relief object, another drawing merged layer by
// layer.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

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
#include "relief/vbitmap.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "text/recordbytes.h"
#include "ui/msgbox.h"
#include "ui/winapp.h"
#include "win/dynlib.h"
#include "win/tempfile.h"

namespace exchange {

const std::vector<FilterEntry>& ImportFilters() {
  static const std::vector<FilterEntry> entries = {
      {" BMP (*.bmp; *.dib)", "*.bmp;*.dib"},
      {" DIG files (*.dig)", "*.dig"},
      {" DXF files (*.dxf) ", "*.dxf"},
      {" DXF 3D face files (*.dxf) ", "*.dxf"},
      {" EPS files (*.eps; *.ai) ", "*.eps;*.ai"},
      {" HPGL files (*.hpg; *.plt) ", "*.hpg;*.plt"},
      {" IGES files (*.igs) ", "*.igs"},
      {" ISO files (*.iso; *.u?" "?) ", "*.iso;*.u??"},
      {" Digitized ISO files (*.iso) ", "*.iso"},
      {" Stl (*.stl) ", "*.stl"},
      {" TIFF (Ver5.0) files", "*.tif"},
      {" Tarvelin (*.kxd)", "*.kxd"},
      {" Geometric tool path (*.P??,*.xxx) ", "*.P??;*.0??"},
      {" Window Metafile (*.wmf)", "*.wmf"},
      {" Brenvale\"97\" (*.job)", "*.job"},
      {" Cyberwar file (*.cyb; *.cir; *.lin) ", "*.cyb;*.cir;*.lin"},
      {"3D Studio ASCII (*.asc)", "*.asc"},
      {"Relivo (*.kxa)", "*.kxa"},
  };
  return entries;
}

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

std::string JoinFilters(const std::vector<FilterEntry>& entries) {
  std::string out;
  for (const FilterEntry& e : entries) out += std::string(e.text) + "|" + e.patterns + "|";
  return out + "|";
}

std::string ImportFilterString() { return JoinFilters(ImportFilters()); }

std::string ExportFilterString() {
  std::vector<FilterEntry> plain;
  for (const ExportFilterEntry& e : ExportFilters()) plain.push_back({e.text, e.patterns});
  return JoinFilters(plain);
}

std::string ReliefExportFilterString() { return JoinFilters({{"Relivo (*.kxa)", "*.kxa"}}); }

ExchangeState& State() {
  static ExchangeState state;
  return state;
}

bool BeginIgesCall(int mode, const char* path, const char* logExtension, IgesCall* call) {
  call->module = LoadLibrary("SURFIN.DLL");
  if (!call->module) {
    AfxMessageBox("Can't load SURFIN.DLL", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  call->entry = reinterpret_cast<IgesEntry>(GetProcAddress(call->module, PlainEntryName("_Import@24").c_str()));
  call->file = path ? path : "";
  bool created = false;
  call->log = IgesLogPath(call->file, logExtension, &created);
  int* switches = State().igesSwitches;
  int chosen[4] = {switches[0], switches[1], switches[2], switches[3]};
  if (!call->entry || !Prompts().igesOptions(mode, chosen, call->file, call->log)) {
    if (created) std::remove(call->log.c_str());
    FreeLibrary(call->module);
    call->module = nullptr;
    return false;
  }
  std::memcpy(switches, chosen, sizeof chosen);
  IgesImportOptions& options = call->options;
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
    const size_t end = name.find("@@");
    return name.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  }
  const size_t at = name.rfind('@');
  if (!name.empty() && name[0] == '_' && at != std::string::npos && at > 1) return name.substr(1, at - 1);
  return name;
}

namespace {
size_t NameStart(const std::string& path) {
  const size_t slash = path.find_last_of("/\\:");
  return slash == std::string::npos ? 0 : slash + 1;
}
}  // namespace

bool HasExtension(const std::string& path) { return path.find('.', NameStart(path)) != std::string::npos; }

std::string WithExtension(const std::string& path, const char* extension) {
  const size_t dot = path.rfind('.');
  const std::string stem = dot != std::string::npos && dot >= NameStart(path) ? path.substr(0, dot) : path;
  return stem + "." + extension;
}

std::string FolderOf(const std::string& path) {
  const size_t start = NameStart(path);
  std::string folder = path.substr(0, start);
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

// ---- relief height-map file

namespace {
float FloatAt(const unsigned char* p) {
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

ReliefRead ReadReliefFile(const char* path, ReliefFileData& out) {
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) return ReliefRead::cannotOpen;
  long long length = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  unsigned char head[kReliefHeaderSize];
  const bool rewound = length >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
  if (!rewound || length < 4 || std::fread(head, 1, 4, file) != 4) {
    std::fclose(file);
    return ReliefRead::damaged;
  }
  if (RecordI32At(head) != kReliefSignature) {
    std::fclose(file);
    return ReliefRead::otherSignature;
  }
  ReliefFileData data;
  bool ok = length >= kReliefHeaderSize && std::fread(head + 4, 1, kReliefHeaderSize - 4, file) == kReliefHeaderSize - 4;
  if (ok) {
    for (int i = 0; i < 6; ++i) {
      data.box[i] = RecordF64At(head + 4 + 8 * i);
      ok = ok && std::isfinite(data.box[i]);
    }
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
    for (size_t i = 0; ok && i < cells; ++i) data.heights[i] = FloatAt(&bytes[4 * i]);
  }
  std::fclose(file);
  if (!ok) return ReliefRead::damaged;
  out = std::move(data);
  return ReliefRead::ok;
}

int WriteReliefFile(const char* path, CVbitmap* relief) {
  if (!path || !relief) return 0;
  const int nx = relief->GetNbX(), ny = relief->GetNbY();
  if (nx < 2 || ny < 2 || int64_t(nx) * ny > kMaxReliefCells) return 0;
  CCube3D box;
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
  return qv::ReplaceFileContents(path, out.data(), out.size(), 0644) ? 1 : 0;
}

}  // namespace exchange

// ---- the document's built-in imports

using exchange::ReliefRead;

namespace {
void WaitCursor(bool on) {
  if (CWinApp* app = AfxGetApp()) on ? app->BeginWaitCursor() : app->EndWaitCursor();
}
}  // namespace

int CDraftaDoc::AddImportedGroup(CZone* group, bool select) {
  CCalque* layer = GetCurrentLayer();
  group->RefreshBox();
  Select(nullptr);
  if (!layer || group->GetChildCount() == 0) {
    delete group;
    return 0;
  }
  GetUndoStack()->BeginStep(32769);
  GetUndoStack()->AddAppend(layer, group);
  GetUndoStack()->EndStep();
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
  if (!GetCurrentLayer()) return 0;
  CSupport* support = GetTravail()->GetSupport();
  CCube3D work;
  double z = 0;
  if (support) {
    support->GetWorkBox(work);
    z = support->GetSurfaceZ();
  }
  const double cx = (work.GetMin().x + work.GetMax().x) / 2, cy = (work.GetMin().y + work.GetMax().y) / 2;
  auto image = std::make_unique<CImage>();
  if (!image->LoadBMP(path, cx, cy, z)) {
    AfxMessageBox("Loading Impossible,Bad File format or type not supported", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  auto* group = new CZone;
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
  relief->Set(data.box[0], data.box[2], data.box[1] - data.box[0], data.box[3] - data.box[2], data.nx, data.ny,
              data.heights.data());
  if (relief->GetNbX() != data.nx || relief->GetNbY() != data.ny) {
    AfxMessageBox(DocString(16791, "Reliefs are not available in this version of the program."),
                  MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  auto* group = new CZone;
  group->AddChild(relief.release());
  return AddImportedGroup(group, false);
}

int CDraftaDoc::MergeDocumentFile(const char* path) {
  WaitCursor(true);
  std::unique_ptr<CTravail> read;
  CVariable* const table = CVariable::GetCurrent();
  CFile file;
  if (path && file.Open(path, CFile::modeRead)) {
    try {
      CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
      ar.m_strFileName = path;
      DocFileHeader header;
      const int readable = ReadDocFileHeader(ar, header);
      const int v = header.version;
      if (!readable || v == 0 || (v >= 203 && v <= 299)) {
        ReportSaveLoadException(path, nullptr, FALSE);
      } else if (v > DocFileHeader::kVersion) {
        ReportLaterDrawingVersion();
      } else {
        read.reset(ReadDrawingBody(ar, header));
        ar.Close();
      }
    } catch (CException* e) {
      read.reset();
      ReportSaveLoadException(path, e, FALSE);
      e->Delete();
    } catch (const std::exception&) {
      read.reset();
      ReportSaveLoadException(path, nullptr, FALSE);
    }
    file.Abort();
  } else {
    ReportSaveLoadException(path ? path : "", nullptr, FALSE);
  }
  // The merged root made its variables table the current one; the open drawing's stays.
  CVariable::SetCurrent(table);
  if (!read) {
    WaitCursor(false);
    return 0;
  }
  Select(nullptr);
  CTravail* root = GetTravail();
  CUndoStack* undo = GetUndoStack();
  int actions = 0;
  auto record = [&](CObDrafta* container, CObDrafta* copy) {
    if (actions++ == 0) undo->BeginStep(32769);
    undo->AddAppend(container, copy);
  };
  for (int i = 0; i < read->GetChildCount(); ++i) {
    CObDrafta* child = read->GetChild(i);
    if (!child || !child->IsKindOf(RUNTIME_CLASS(CCalque))) continue;
    auto* layer = static_cast<CCalque*>(child);
    CCalque* same = nullptr;
    for (int k = 0; k < root->GetChildCount() && !same; ++k) {
      CObDrafta* mine = root->GetChild(k);
      if (mine && mine->IsKindOf(RUNTIME_CLASS(CCalque)) &&
          static_cast<CCalque*>(mine)->GetName()->Utf8() == layer->GetName()->Utf8())
        same = static_cast<CCalque*>(mine);
    }
    if (!same) {
      record(root, layer->Clone());
    } else {
      for (int c = 0; c < layer->GetChildCount(); ++c) record(same, layer->GetChild(c)->Clone());
    }
  }
  if (actions) undo->EndStep();
  WaitCursor(false);
  return actions ? 1 : 0;
}
