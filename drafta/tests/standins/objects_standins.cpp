// TEST-ONLY bodies of the records that the work plate embeds for subsystems not built yet: the
// automatic text record (text subsystem) and the colour machining presets (CAM bridge). Each
// stores one int, its "value", so that the tests can see the record's place in the plate's
// stored form, and counts what it was asked (objectsstandins.h).
#include "objectsstandins.h"

#include "afx/carchive.h"
#include "cam/colorsandparams.h"
#include "text/infovyq.h"

RecordStandIn& InfoVyqStandIn() {
  static RecordStandIn state{0x51595649};  // "IVYQ"
  return state;
}

RecordStandIn& ColorsAndParamsStandIn() {
  static RecordStandIn state{0x50414343};  // "CCAP"
  return state;
}

namespace {

void SerializeStandIn(RecordStandIn& state, CArchive& ar) {
  if (ar.IsStoring()) {
    ++state.stored;
    ar << state.value;
  } else {
    ++state.loaded;
    int value = 0;
    ar >> value;
    state.lastRead = value;
  }
}

}  // namespace

CInfoVyq::CInfoVyq() { ++InfoVyqStandIn().live; }
CInfoVyq::~CInfoVyq() { --InfoVyqStandIn().live; }
void CInfoVyq::Serialize(CArchive& ar) { SerializeStandIn(InfoVyqStandIn(), ar); }

CColorsAndParams::CColorsAndParams() { ++ColorsAndParamsStandIn().live; }
CColorsAndParams::~CColorsAndParams() { --ColorsAndParamsStandIn().live; }
void CColorsAndParams::Serialize(CArchive& ar) { SerializeStandIn(ColorsAndParamsStandIn(), ar); }
