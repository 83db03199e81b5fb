// TEST-ONLY bodies of the record that the work plate embeds for a subsystem not built yet: the
// colour machining presets (CAM bridge). It stores one int, its "value", so that the tests can
// see the record's place in the plate's stored form, and counts what it was asked
// (objectsstandins.h).
#include "objectsstandins.h"

#include "afx/carchive.h"
#include "cam/colorsandparams.h"

RecordStandIn& ColorsAndParamsStandIn() {
  static RecordStandIn state{0x50414343};  // "CCAP"
  return state;
}

namespace {

void SerializeStandIn(RecordStandIn& state, CArchive& ar) {
  if (state.programForm) {
    int version = 1, count = 0;
    if (ar.IsStoring()) {
      ++state.stored;
      ar << version << count;
    } else {
      ++state.loaded;
      ar >> version >> count;
      state.lastRead = count;
    }
    return;
  }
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

CColorsAndParams::CColorsAndParams() { ++ColorsAndParamsStandIn().live; }
CColorsAndParams::~CColorsAndParams() { --ColorsAndParamsStandIn().live; }
void CColorsAndParams::Serialize(CArchive& ar) { SerializeStandIn(ColorsAndParamsStandIn(), ar); }
