// TEST-ONLY stand-in for the loading of named text styles that the application shell's parameter
// block calls; see teststandins.h. The named styles of the text subsystem give the real body.
#include <string>
#include <vector>

#include "teststandins.h"
#include "text/txtattrstyle.h"

std::vector<std::string>& TextStyleLoads() {
  static std::vector<std::string> names;
  return names;
}

int TextStyleLoad(const char* name, CTxtAttrStyle* style) {
  TextStyleLoads().push_back(name ? name : "");
  if (!style) return 0;
  *style = CTxtAttrStyle();
  return 1;
}
