// The module JPGIN's entry "_Import@12": a picture the toolkit's readers take (JPEG, PNG, ...).
#include <string>

#include "apiimpkx.h"
#include "picture.h"
#include "win/dynlib.h"

// Decodes the file through the toolkit's readers and builds the picture through `api`, giving 1 on
// success and 0 on failure or a null `api`.
QV_EXPORT int Import(CWnd*, QvModule*, CApiImpKx* api) {
  if (!api) return 0;
  picture::Picture p;
  std::string error;
  if (!picture::ReadToolkitPicture(api->GetFileName(), p, error) || picture::BuildPicture(*api, p) < 0) {
    // BuildPicture reports failure only by a negative result, so its text is supplied here.
    if (error.empty()) error = "The picture cannot be imported.";
    api->EcritRapport((error + "\r\n").data());
    api->EcritMessage(error.data(), const_cast<char*>("Import"));
    return 0;
  }
  if (!p.remark.empty()) api->EcritRapport((p.remark + "\r\n").data());
  if (!p.note.empty()) {
    api->EcritRapport((p.note + "\r\n").data());
    api->EcritMessage(p.note.data(), const_cast<char*>("Import"));
  }
  return 1;
}
