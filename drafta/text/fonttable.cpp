// The document font table: the map between installed-font indices and stored table positions.
#include "text/fonttable.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "document/docfile.h"
#include "text/caractere.h"
#include "text/fontengine.h"
#include "text/paragraphe.h"
#include "ui/msgbox.h"
#include "win/codepage.h"

namespace {

constexpr int kNameField = 64;

// One map at a time: while saving, one entry per installed font (-1 unused, else its stored
// position once written); while loading, one entry per stored name (its installed index).
std::vector<int> g_map;
bool g_hasMap = false;

void FreeMap() {
  g_map.clear();
  g_map.shrink_to_fit();
  g_hasMap = false;
}

// A save asks every text object of the drawing for the fonts its characters use: a font nobody
// marks gets no place in the table, and its characters would be stored without their font.
// Character objects standing in a drawing keep their font as well.
struct TextFontMarkers {
  TextFontMarkers() {
    SetFontMarker("CParagraphe", [](CObDrafta* ob) { static_cast<CParagraphe*>(ob)->MarkUsedFonts(); });
    SetFontMarker("CCaractere",
                  [](CObDrafta* ob) { FontTableMarkUsed(static_cast<CCaractere*>(ob)->GetCharAttr().font); });
  }
};
const TextFontMarkers g_textFontMarkers;

int LookUp(int number) {
  if (!g_hasMap) return number;
  if (number >= 0 && number < static_cast<int>(g_map.size())) return g_map[number];
  return g_map.empty() ? 0 : g_map[0];
}

// The stored field holds Windows-1252 when every character of the name fits, as older documents
// do; a name that does not fit is stored in UTF-8 so that it finds its font again here.
void NameToField(const char* name, char field[kNameField]) {
  std::memset(field, 0, kNameField);
  if (!name) return;
  std::string bytes;
  if (!qv::Utf8ToCp1252Exact(name, bytes)) bytes = name;
  std::memcpy(field, bytes.data(), std::min<size_t>(bytes.size(), kNameField - 1));
}

// The installed index of a stored name and its text for the missing list.
int FindStoredName(const std::string& bytes, std::string& display, int& notFound) {
  display = qv::Cp1252ToUtf8(bytes);
  int index = FontFindByName(display.c_str(), &notFound);
  if (notFound && qv::IsValidUtf8(bytes) && bytes != display) {
    int utf8NotFound = 1;
    const int utf8Index = FontFindByName(bytes.c_str(), &utf8NotFound);
    if (!utf8NotFound) {
      display = bytes;
      notFound = 0;
      index = utf8Index;
    }
  }
  return index;
}

// The missing fonts the user was told of, under the list they were missing from.
std::vector<std::string> g_told;
unsigned g_toldGeneration = 0;

// Keeps the names not told yet and tells them in one box; the number told.
int WarnMissing(const std::vector<std::string>& names) {
  if (g_toldGeneration != FontRegistryGeneration()) {
    g_told.clear();
    g_toldGeneration = FontRegistryGeneration();
  }
  std::string lines;
  int told = 0;
  for (const std::string& name : names) {
    if (name.empty() || std::find(g_told.begin(), g_told.end(), name) != g_told.end()) continue;
    g_told.push_back(name);
    lines += "- " + name + "\r\n";
    ++told;
  }
  if (told == 0) return 0;
  CString text;
  text.Format("The font(s) mentioned are missing : \r\n %s  They will be replaced by Arial font.", lines.c_str());
  AfxMessageBox(FontNameFallback(text.Utf8()).c_str(), MB_OK | MB_ICONEXCLAMATION);
  return told;
}

}  // namespace

std::string FontNameFallback(std::string message) {
  int notFound = 0;
  const int fallback = FontFindByName("Arial", &notFound);
  const char* name = notFound ? FontGetName(fallback) : nullptr;
  if (!name || !*name) return message;
  const std::string said = "replaced by Arial font";
  if (const size_t at = message.find(said); at != std::string::npos)
    message.replace(at, said.size(), std::string("replaced by ") + name + " font");
  return message;
}

int FontWarnMissing(const char* name) { return name ? WarnMissing({std::string(name)}) : 0; }

int FontTableBeginSave() {
  const int count = FontGetCount();
  g_map.assign(count > 0 ? count : 0, -1);
  g_hasMap = true;
  return count;
}

void FontTableMarkUsed(int index) {
  if (g_hasMap && index >= 0 && index < static_cast<int>(g_map.size())) g_map[index] = 0;
}

void FontTableWrite(CArchive& ar) {
  if (!g_hasMap) return;
  int n = 0;
  for (int& entry : g_map)
    if (entry != -1) entry = n++;
  ar << n;
  char field[kNameField];
  for (size_t i = 0; i < g_map.size(); ++i) {
    if (g_map[i] == -1) continue;
    NameToField(FontGetName(static_cast<int>(i)), field);
    ar.Write(field, kNameField);
  }
}

int FontTableSaveIndex(int index) { return LookUp(index); }

void FontTableEndSave() { FreeMap(); }

void FontTableBeginLoad() {}

int FontTableRead(CArchive& ar, CString* missing) {
  int count = 0;
  ar >> count;
  if (count < 0) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
  if (count == 0) {
    FreeMap();
    return 1;
  }
  // The map grows with the names that actually arrive: a damaged count ends at the end of the
  // data, never in a huge allocation, and the previous map and list stay until the table is whole.
  std::vector<int> map;
  std::string absent;
  std::vector<std::string> absentNames;
  int result = 1;
  char field[kNameField];
  std::string display;
  for (int i = 0; i < count; ++i) {
    if (ar.Read(field, kNameField) != kNameField)
      AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    const std::string bytes(field, strnlen(field, kNameField));
    int notFound = 0;
    map.push_back(FindStoredName(bytes, display, notFound));
    if (notFound) {
      result = 0;
      absent += "- ";
      absent += display;
      absent += "\r\n";
      absentNames.push_back(display);
    }
  }
  g_map = std::move(map);
  g_hasMap = true;
  if (missing && !absent.empty()) *missing += absent.c_str();
  // A caller that does not ask the user itself (a paste, a symbol, an import) must not leave the
  // texts in another font without a word.
  if (!missing && !absentNames.empty()) WarnMissing(absentNames);
  return result;
}

int FontTableLoadIndex(int stored) { return LookUp(stored); }

void FontTableEndLoad() { FreeMap(); }
