// The module PCXIN's entry "_Import@12": a PCX picture.
#include <string>
#include <vector>

#include "apiimpkx.h"
#include "filebytes.h"
#include "picture.h"
#include "win/dynlib.h"

// Loads the whole file into memory, decodes it as PCX and builds the picture, each step running
// only if the one before succeeded.
QV_EXPORT int Import(CWnd*, QvModule*, CApiImpKx* api) {
  if (!api) return 0;
  std::vector<char> bytes;
  picture::Picture p;
  std::string error;
  if (!importers::ReadFileBytes(api->GetFileName(), bytes))
    error = std::string("The file ") + api->GetFileName() + " cannot be read.";
  else if (!picture::ReadPcx(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), p, error))
    ;
  else if (picture::BuildPicture(*api, p) < 0)
    error = "The picture cannot be imported.";
  // The text alone decides the result: ReadPcx fills it whenever it returns false, which is why
  // its branch above is empty.
  if (!error.empty()) {
    api->EcritRapport((error + "\r\n").data());
    api->EcritMessage(error.data(), const_cast<char*>("Import"));
    return 0;
  }
  if (!p.remark.empty()) api->EcritRapport((p.remark + "\r\n").data());
  return 1;
}
