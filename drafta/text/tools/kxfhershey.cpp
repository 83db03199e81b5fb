// Build-time converter: one Hershey .jhf file to one own vector font file (.kxf).
//   kxfhershey <input.jhf> <output.kxf> <font name>
// The output is written beside its final name and renamed over it, so an interrupted build
// never leaves a half-written font in the installation tree.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hershey.h"
#include "text/kxfformat.h"

namespace {

// Credit that must travel with the font data; kept in the font file's second text.
const char kCredit[] =
    "Hershey Fonts: Dr. A. V. Hershey, U.S. National Bureau of Standards. "
    "Data format by James Hurt, Cognition, Inc.";

int Fail(const std::string& what) {
  fprintf(stderr, "kxfhershey: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: kxfhershey <input.jhf> <output.kxf> <font name>");
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) return Fail(std::string("cannot read ") + argv[1]);
  std::stringstream text;
  text << in.rdbuf();

  std::vector<HersheyGlyph> hershey;
  std::string error;
  if (!ParseHershey(text.str(), &hershey, &error)) return Fail(std::string(argv[1]) + ": " + error);
  std::vector<uint16_t> codes;
  std::vector<CKxfGlyph> glyphs;
  if (!HersheyToKxf(hershey, &codes, &glyphs, &error)) return Fail(std::string(argv[1]) + ": " + error);

  std::u16string name, credit;
  for (const char* p = argv[3]; *p; ++p) name += static_cast<char16_t>(static_cast<unsigned char>(*p));
  for (const char* p = kCredit; *p; ++p) credit += static_cast<char16_t>(*p);

  KxfFontImage image;
  // A key derived from the name keeps the build reproducible.
  uint8_t key = 0x3C;
  for (char16_t c : name) key = static_cast<uint8_t>(key * 31 + c);
  image.key = key;
  image.name = name.c_str();
  image.secondText = credit.c_str();
  image.codes = codes;
  for (const CKxfGlyph& g : glyphs) image.glyphs.push_back(&g);
  const std::vector<uint8_t> bytes = KxfBuildImage(image);

  const std::string out = argv[2];
  const std::string temp = out + ".part";
  FILE* f = fopen(temp.c_str(), "wb");
  if (!f) return Fail("cannot create " + temp);
  const bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (fclose(f) != 0 || !written || rename(temp.c_str(), out.c_str()) != 0) {
    remove(temp.c_str());
    return Fail("cannot write " + out);
  }
  return 0;
}
