// Build-time generator of the shipped Braille engraving font (braillecells.h):
//   kxfbraille <output.kxf> <font name>
#include <cstdio>
#include <vector>

#include "braillecells.h"
#include "kxfwrite.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: kxfbraille <output.kxf> <font name>\n");
    return 1;
  }
  std::vector<uint16_t> codes;
  std::vector<CKxfGlyph> glyphs;
  BrailleFontGlyphs(&codes, &glyphs);
  const char kNote[] = "Six-dot Braille cells: 2.5 mm dot pitch and 6.0 mm cells at a 10 mm character height.";
  return KxfWriteFontFile("kxfbraille", argv[1], KxfWidenLatin1(argv[2]), KxfWidenLatin1(kNote), codes, glyphs) ? 0 : 1;
}
