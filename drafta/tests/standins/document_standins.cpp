// TEST-ONLY bodies of what the document calls in subsystems not built yet: the document font
// table of the text subsystem and the hand-over of the used tools of the CAM bridge. They
// record what they were asked; see document_standins.h.
#include "document_standins.h"

#include <cstring>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "document/draftadoc.h"
#include "text/fonttable.h"

DocumentStandIns& DocStandIns() {
  static DocumentStandIns s;
  return s;
}

void FontTableBeginSave() {
  DocStandIns().calls.push_back("BeginSave");
  DocStandIns().saveActive = true;
}

void FontTableWrite(CArchive& ar) {
  DocumentStandIns& s = DocStandIns();
  s.calls.push_back("Write");
  ar << static_cast<int>(s.usedFonts.size());
  for (const std::string& name : s.usedFonts) {
    char field[64] = {};
    std::strncpy(field, name.c_str(), sizeof field - 1);
    ar.Write(field, sizeof field);
  }
}

void FontTableEndSave() {
  DocStandIns().calls.push_back("EndSave");
  DocStandIns().saveActive = false;
}

void FontTableBeginLoad() {
  DocStandIns().calls.push_back("BeginLoad");
  DocStandIns().loadActive = true;
}

int FontTableRead(CArchive& ar, CString* missing) {
  DocumentStandIns& s = DocStandIns();
  s.calls.push_back("Read");
  s.fontsRead.clear();
  int count = 0;
  ar >> count;
  if (count < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  std::string absent;
  for (int i = 0; i < count; ++i) {
    char field[64];
    if (ar.Read(field, sizeof field) != sizeof field)
      AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    field[63] = '\0';
    s.fontsRead.push_back(field);
    bool installed = false;
    for (const std::string& f : s.installedFonts) installed |= f == field;
    if (!installed) absent += std::string("- ") + field + "\n";
  }
  if (missing) *missing = absent.c_str();
  return absent.empty() ? 1 : 0;
}

void FontTableEndLoad() {
  DocStandIns().calls.push_back("EndLoad");
  DocStandIns().loadActive = false;
}

void CDraftaDoc::UpdateUsedTools() { ++DocStandIns().usedToolsHandOvers; }
