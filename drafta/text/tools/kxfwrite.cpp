/*
 * Builds the whole font image in memory before touching the disk, so a failed write costs only the
 * temporary file.
 */
#include "kxfwrite.h"

#include <cstdio>

std::u16string KxfWidenLatin1(const char* text) {
  std::u16string out;
  // Without the unsigned step, byte 0xE9 would sign-extend to 0xFFE9 where char is signed.
  for (const char* p = text; *p; ++p) out += static_cast<char16_t>(static_cast<unsigned char>(*p));
  return out;
}

bool KxfWriteFontFile(const char* tool, const std::string& path, const std::u16string& name,
                      const std::u16string& secondText, const std::vector<uint16_t>& codes,
                      const std::vector<CKxfGlyph>& glyphs) {
  KxfFontImage image;
  uint8_t key = 0x3C;
  // Wraps modulo 256: the name "A" gives 60 * 31 + 65 = 1925, kept as 0x85.
  for (char16_t c : name) key = static_cast<uint8_t>(key * 31 + c);
  image.key = key;
  image.name = name.c_str();
  image.secondText = secondText.c_str();
  image.codes = codes;
  for (const CKxfGlyph& g : glyphs) image.glyphs.push_back(&g);
  const std::vector<uint8_t> bytes = KxfBuildImage(image);

  const std::string temp = path + ".part";
  FILE* f = fopen(temp.c_str(), "wb");
  if (!f) {
    fprintf(stderr, "%s: cannot create %s\n", tool, temp.c_str());
    return false;
  }
  const bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose runs first, even after a short write: it releases the handle and reports errors in
  // flushing buffered bytes.
  if (fclose(f) != 0 || !written || rename(temp.c_str(), path.c_str()) != 0) {
    remove(temp.c_str());
    fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
    return false;
  }
  return true;
}
