// Build-time tool: writes the starter tool database from its table with the database's own
// writer.  tooldbgen <table> <database file>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "bdonode.h"
#include "startertable.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tooldbgen <table> <database file>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tooldbgen: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<StarterTool> tools;
  std::string error;
  if (!ReadStarterTable(text.str(), tools, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  BdOBaseOutil base;
  BuildStarterDatabase(tools, base);
  if (!base.SaveGlobalBD(CString(argv[2]))) {
    std::fprintf(stderr, "tooldbgen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
