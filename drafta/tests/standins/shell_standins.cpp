// TEST-ONLY stand-ins for the text styles that the application shell's parameter block holds;
// see teststandins.h. The text subsystem gives the real bodies.
#include <string>
#include <vector>

#include "teststandins.h"
#include "text/txtattrstyle.h"

std::vector<std::string>& TextStyleLoads() {
  static std::vector<std::string> names;
  return names;
}

CTxtAttrStyle::CTxtAttrStyle() {
  chr.height = 0.01;
  para.flags = 2;
}

void TextStyleLoad(const char* name, CTxtAttrStyle& style) {
  TextStyleLoads().push_back(name ? name : "");
  style = CTxtAttrStyle();
}
