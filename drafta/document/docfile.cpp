// The header record, the thumbnail and the font registration of the drawing file. The
// document's Serialize is in docserialize.cpp.
#include "document/docfile.h"

#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "afx/carchive.h"
#include "afx/collections.h"
#include "afx/exceptions.h"
#include "document/docservices.h"
#include "objects/calque.h"
#include "objects/obdrafta.h"
#include "ui/msgbox.h"
#include "objects/zone.h"

namespace {

// Reads exactly `count` bytes; a short file throws the archive's end-of-file exception.
void ReadBytes(CArchive& ar, void* out, UINT count) {
  if (ar.Read(out, count) != count) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
}

void ReadText(CArchive& ar, char* field, int size) {
  ReadBytes(ar, field, static_cast<UINT>(size));
  // A field without its terminator is cut at its end rather than read past it.
  field[size - 1] = '\0';
}

void WriteText(CArchive& ar, const char* field, int size) { ar.Write(field, static_cast<UINT>(size)); }

ThumbnailRenderer& Renderer() {
  static ThumbnailRenderer renderer = nullptr;
  return renderer;
}

std::map<std::string, FontMarker>& Markers() {
  static std::map<std::string, FontMarker> markers;
  return markers;
}

DocClock& Clock() {
  static DocClock clock = nullptr;
  return clock;
}

}  // namespace

time32_t DocumentNow() {
  DocClock clock = Clock();
  return qv::ToTime32(clock ? clock() : std::time(nullptr));
}

void SetDocumentClock(DocClock clock) { Clock() = clock; }

void ReportLaterDrawingVersion() {
  AfxMessageBox(DocString(250,
                          "The .kxd file you'd like to open comes from a version of Quilvar that is later than "
                          "yours. Export the file under an .eps format from the later program version, and import "
                          "it with the same format in your version in order to open the file."),
                MB_OK | MB_ICONEXCLAMATION);
}

int ReadDocFileHeader(CArchive& ar, DocFileHeader& h) {
  int magic = 0, size = 0, version = 0;
  ar >> magic >> size >> version;
  if (magic != DocFileHeader::kMagic) {
    h.customer[0] = h.creator[0] = h.comments[0] = '\0';
    h.creationTime = h.lastSaveTime = 0;
    h.workingSeconds = 0;
    return 0;
  }
  h.magic = magic;
  h.headerSize = size;
  h.version = version;
  ReadText(ar, h.customer, DocFileHeader::kCustomerSize);
  ReadText(ar, h.creator, DocFileHeader::kCreatorSize);
  ReadText(ar, h.comments, DocFileHeader::kCommentsSize);
  ar >> h.creationTime >> h.lastSaveTime >> h.workingSeconds;
  DocBitmapInfoHeader& bi = h.thumbInfo;
  ar >> bi.biSize >> bi.biWidth >> bi.biHeight >> bi.biPlanes >> bi.biBitCount >> bi.biCompression >>
      bi.biSizeImage >> bi.biXPelsPerMeter >> bi.biYPelsPerMeter >> bi.biClrUsed >> bi.biClrImportant;
  for (DocPaletteEntry& e : h.thumbPalette) ar >> e.blue >> e.green >> e.red >> e.reserved;
  ReadBytes(ar, h.thumbPixels, DocFileHeader::kThumbBytes);
  return 1;
}

void WriteDocFileHeader(CArchive& ar, const DocFileHeader& h) {
  ar << h.magic << h.headerSize << h.version;
  WriteText(ar, h.customer, DocFileHeader::kCustomerSize);
  WriteText(ar, h.creator, DocFileHeader::kCreatorSize);
  WriteText(ar, h.comments, DocFileHeader::kCommentsSize);
  ar << h.creationTime << h.lastSaveTime << h.workingSeconds;
  const DocBitmapInfoHeader& bi = h.thumbInfo;
  ar << bi.biSize << bi.biWidth << bi.biHeight << bi.biPlanes << bi.biBitCount << bi.biCompression
     << bi.biSizeImage << bi.biXPelsPerMeter << bi.biYPelsPerMeter << bi.biClrUsed << bi.biClrImportant;
  for (const DocPaletteEntry& e : h.thumbPalette) ar << e.blue << e.green << e.red << e.reserved;
  ar.Write(h.thumbPixels, DocFileHeader::kThumbBytes);
}

void FillThumbnailInfo(DocFileHeader& h, DWORD imageSize) {
  DocBitmapInfoHeader& bi = h.thumbInfo;
  bi.biSize = 40;
  bi.biWidth = DocFileHeader::kThumbSide;
  bi.biHeight = DocFileHeader::kThumbSide;
  bi.biPlanes = 1;
  bi.biBitCount = 4;
  bi.biCompression = 0;
  bi.biSizeImage = imageSize;
  bi.biXPelsPerMeter = 2953;  // 75 dots per inch
  bi.biYPelsPerMeter = 2953;
  bi.biClrUsed = 0;
  bi.biClrImportant = 0;
  // The 16-colour palette of a 4-bit device bitmap: the dark colours, the two greys, the light
  // colours; white last.
  static const BYTE rgb[DocFileHeader::kPaletteEntries][3] = {
      {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
      {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0x80, 0x80, 0x80},
      {0xC0, 0xC0, 0xC0}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
      {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}};
  for (int i = 0; i < DocFileHeader::kPaletteEntries; ++i)
    h.thumbPalette[i] = DocPaletteEntry{rgb[i][2], rgb[i][1], rgb[i][0], 0};
}

void FillBlankThumbnail(DocFileHeader& h) {
  FillThumbnailInfo(h, DocFileHeader::kThumbBytes);
  // Index 15 (white) in both nibbles of every byte, the row padding included.
  std::memset(h.thumbPixels, 0xFF, sizeof h.thumbPixels);
}

void SetThumbnailRenderer(ThumbnailRenderer renderer) { Renderer() = renderer; }
ThumbnailRenderer GetThumbnailRenderer() { return Renderer(); }

void RenderThumbnail(CTravail& root, DocFileHeader& h) {
  ThumbnailRenderer renderer = Renderer();
  if (!renderer) {
    FillBlankThumbnail(h);
    return;
  }
  unsigned size = renderer(root, h);
  if (size > static_cast<unsigned>(DocFileHeader::kThumbBytes)) {
    CString text;
    text.Format("CD. Pb Bitmap Entete %d vs %d ", static_cast<int>(size), DocFileHeader::kThumbBytes);
    AfxMessageBox(text.Utf8());
  }
}

void SetFontMarker(const char* className, FontMarker marker) {
  if (!className) return;
  if (marker)
    Markers()[className] = marker;
  else
    Markers().erase(className);
}

namespace {

FontMarker MarkerOf(CObDrafta* object) {
  const auto& markers = Markers();
  if (markers.empty()) return nullptr;
  for (const CRuntimeClass* c = object->GetRuntimeClass(); c; c = c->m_pBaseClass) {
    auto it = markers.find(c->m_lpszClassName);
    if (it != markers.end()) return it->second;
  }
  return nullptr;
}

}  // namespace

namespace {

// One object of a drawing, a list or a container: layers and groups are descended, any other
// object is asked through its class's marker.
void RegisterFontsOf(CObDrafta* object) {
  if (!object) return;
  if (object->IsKindOf(RUNTIME_CLASS(CCalque)) || object->IsKindOf(RUNTIME_CLASS(CZone))) {
    RegisterObjectFonts(object);
  } else if (FontMarker mark = MarkerOf(object)) {
    mark(object);
  }
}

}  // namespace

void RegisterObjectFonts(CObDrafta* container) {
  if (!container || !container->IsKindOf(RUNTIME_CLASS(CObDraftaCtn))) return;
  int n = container->GetChildCount();
  for (int i = 0; i < n; ++i) RegisterFontsOf(container->GetChild(i));
}

void RegisterListFonts(CObList& list) {
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    CObject* o = list.GetNext(pos);
    // A text copied on its own is a list item, not a container's child: it is marked itself.
    if (o && o->IsKindOf(RUNTIME_CLASS(CObDrafta))) RegisterFontsOf(static_cast<CObDrafta*>(o));
  }
}
