// Paths given as UTF-16 code units (the wide forms of the file functions) become the narrow
// paths of this platform: UTF-8. An unpaired surrogate becomes U+FFFD.
#pragma once

#include <string>

std::string mxUtf16Path(const unsigned short* path);
