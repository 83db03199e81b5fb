// Build-time converter: one Hershey .jhf file to one own vector font file (.kxf).
//   kxfhershey <input.jhf> <output.kxf> <font name>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hershey.h"
#include "kxfwrite.h"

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
  return KxfWriteFontFile("kxfhershey", argv[2], KxfWidenLatin1(argv[3]), KxfWidenLatin1(kCredit), codes, glyphs)
             ? 0
             : 1;
}
