// A small family on the driver core, for the core's tests: its setup reads the numbering, the
// tool and axis keys it needs and the fourteen blocks from the machine file; every block emitter
// expands its block, and the body expands one template per record:
//   Move (codes 0 and 1, after snapping the point), Arc (codes 2 and 3, after the arc's snapping
//   and values), Other (records of an unknown code), End (code 255).
// With TestFlags=1 every toolpath header also writes its position flags, and the job header the
// counts of the boxes.
#include <cstdio>
#include <cstring>

#include "usicore.h"
#include "usiengine.h"
#include "usigeom.h"
#include "usiprof.h"
#include "win/dynlib.h"
#include "win/profile.h"

namespace {

// Drives the core with a minimal set of callbacks, so that tests can steer its output entirely
// from a machine file. UsiExporte hands the callback table to UsiRun; Setup fills the context and
// this extension record, the header and trailer callbacks expand their blocks, and Body turns
// records into moves and arcs. The record hangs on the context's ext pointer, so InitTables has to
// run before anything that calls Ext. A callback returns 0 when an expansion fails and 1 when the
// work can go on.
struct TestExt {
  char move[kUsiLineSize];
  char arc[kUsiLineSize];
  char other[kUsiLineSize];
  char end[kUsiLineSize];
  int flags;
};

TestExt* Ext(UsiContext* c) { return static_cast<TestExt*>(c->ext); }

// The context keeps the record as an untyped pointer, so it is cast back to its real type before
// delete.
void FreeExt(void* p) { delete static_cast<TestExt*>(p); }

// The braces zero the record: until Setup runs, the templates are empty and the flags are off. The
// release function is stored beside the pointer so that the core can free a type it does not know.
void InitTables(UsiContext* c) {
  c->ext = new TestExt{};
  c->freeExt = &FreeExt;
}

// Reads with a default for each key, so a nearly empty section still gives a usable setup. A
// nonzero TestRefuse returns 0 before any field is touched, which lets a test exercise a refused
// setup.
int Setup(UsiContext* c, const char* file, const char* s) {
  if (GetPrivateProfileIntA(s, "TestRefuse", 0, file)) return 0;
  ProfReadInt(s, "Pmin", file, 1, &c->Pmin);
  ProfReadInt(s, "Pincr", file, 1, &c->Pincr);
  ProfReadInt(s, "Nmin", file, 1, &c->Nmin);
  ProfReadInt(s, "Nincr", file, 1, &c->Nincr);
  ProfReadInt(s, "Nrep", file, 0, &c->Nrep);
  ProfReadSwitch(s, "NwithBl", file, 0, &c->NwithBl);
  ProfReadString(s, "Nsz0", file, "", c->Nsz0, kUsiWordSize);
  ProfReadString(s, "Nszf", file, "N%d", c->Nszf, kUsiWordSize);
  ProfReadString(s, "NszEnd", file, "\\r\\n", c->NszEnd, kUsiWordSize);
  ProfReadInt(s, "Tmin", file, 1, &c->Tmin);
  ProfReadInt(s, "Tmax", file, 24, &c->Tmax);
  ProfReadInt(s, "Tmin1", file, -1, &c->Tmin1);
  ProfReadInt(s, "Tmax1", file, -1, &c->Tmax1);
  // -1 marks an absent second range, which then copies the first; Tmin and Tmax must therefore be
  // read before this. With no keys at all, both ranges are 1 to 24.
  if (c->Tmin1 == -1) c->Tmin1 = c->Tmin;
  if (c->Tmax1 == -1) c->Tmax1 = c->Tmax;
  ProfReadInt(s, "Dmin", file, 1, &c->Dmin);
  ProfReadInt(s, "Dmax", file, 255, &c->Dmax);
  ProfReadSwitch(s, "Lusictrl", file, 0, &c->Lusictrl);
  // Read only when Lusictrl is on; otherwise the field keeps the value it had on entry.
  if (c->Lusictrl) ProfReadSwitch(s, "LusiByNc", file, 0, &c->LusiByNc);
  char key[32];
  for (int n = 0; n < kUsiToolLz; ++n) {
    std::snprintf(key, sizeof key, "ToolLz%d", n);
    ProfReadDouble(s, key, file, 0, &c->ToolLz[n]);
  }
  // With these defaults a coordinate of 0.0123 becomes 0.0123 * 100000 * 1 = 1230 increments.
  const double vtm[3] = {100000, 100000, 100000}, one[3] = {1, 1, 1};
  const double dim[6] = {-10, -10, -10, 10, 10, 10};
  ProfReadDoubleList(s, "XyzVTM", file, vtm, c->XyzVTM, 3);
  ProfReadDoubleList(s, "XyzMTI", file, one, c->XyzMTI, 3);
  ProfReadDoubleList(s, "IjkVTM", file, vtm, c->IjkVTM, 3);
  ProfReadDoubleList(s, "IjkMTI", file, one, c->IjkMTI, 3);
  ProfReadDoubleList(s, "DimMachine", file, dim, c->DimMachine, 6);
  // The list reader wants one destination per item, while the strings sit in three separate axis
  // structures, hence the pointer arrays.
  char* first[3] = {c->axisFmt[0].first, c->axisFmt[1].first, c->axisFmt[2].first};
  char* next[3] = {c->axisFmt[0].next, c->axisFmt[1].next, c->axisFmt[2].next};
  char* format[3] = {c->axisFmt[0].format, c->axisFmt[1].format, c->axisFmt[2].format};
  ProfReadQuotedList(s, "Xyzsz0", file, first, 3, kUsiWordSize);
  ProfReadQuotedList(s, "Xyzsz1", file, next, 3, kUsiWordSize);
  ProfReadQuotedList(s, "Xyzszf", file, format, 3, kUsiWordSize);
  // An axis left without a format would have no conversion to print its number with. The percent
  // sign is doubled because the text itself passes through snprintf.
  for (UsiWordFormat& f : c->axisFmt)
    if (!f.format[0]) std::snprintf(f.format, sizeof f.format, "%%.0f");
  ProfReadString(s, "Tsz0", file, "T", c->toolFmt.first, kUsiWordSize);
  ProfReadString(s, "Tsz1", file, " T", c->toolFmt.next, kUsiWordSize);
  ProfReadString(s, "Tszf", file, "%d", c->toolFmt.format, kUsiWordSize);
  ProfReadString(s, "Fszf", file, "%.0f", c->feedFmt.format, kUsiWordSize);
  ProfReadSwitch(s, "AEA", file, 0, &c->AEA);
  // The order must match the block ids used by the emitters below, since the index of a name is
  // the index of the block it fills.
  static const char* const kBlocks[kUsiBlockCount] = {
      "HeadTot", "HeadTotLay", "HeadTotPcr", "EndTotPcr", "EndTotLay", "EndTot", "HeadLay",
      "HeadLayPcr", "EndLayPcr", "EndLay", "HeadPcr", "EndPcr", "HeadCho", "EndCho"};
  for (int b = 0; b < kUsiBlockCount; ++b) {
    char countKey[32], stem[32];
    // The first block, for example, reads its line count from HeadTotNb and its lines from keys
    // starting with HeadTotSz.
    std::snprintf(countKey, sizeof countKey, "%sNb", kBlocks[b]);
    std::snprintf(stem, sizeof stem, "%sSz", kBlocks[b]);
    // Cleared first so that lines the file does not give are empty and not leftovers.
    std::memset(c->block[b].line, 0, sizeof c->block[b].line);
    ProfReadNumberedStrings(s, countKey, file, kUsiBlockLines, stem, c->block[b].line[0], kUsiLineSize,
                            &c->block[b].count);
  }
  TestExt* e = Ext(c);
  ProfReadString(s, "Move", file, "", e->move, kUsiLineSize);
  ProfReadString(s, "Arc", file, "", e->arc, kUsiLineSize);
  ProfReadString(s, "Other", file, "", e->other, kUsiLineSize);
  ProfReadString(s, "End", file, "", e->end, kUsiLineSize);
  ProfReadSwitch(s, "TestFlags", file, 0, &e->flags);
  return 1;
}

// Returns 1 when the flags are off, so callers can chain it with && and go on to their block. The
// inner quotes make the engine print the text literally instead of reading its letters as
// variables.
int Flags(UsiContext* c) {
  if (!Ext(c)->flags) return 1;
  return UsiExpandFormatted(c, "\"%s L%d P%d#%d head %d tail %d first %d%d%d last %d%d%d\"", c->pcrName,
                            c->layerIndex, c->pcrIndex, c->pcrNumber, c->unitHead, c->unitTail, c->firstLayer,
                            c->firstInLayer, c->firstInJob, c->lastLayer, c->lastInLayer, c->lastInJob);
}

int JobHeader(UsiContext* c) {
  if (Ext(c)->flags && !UsiExpandFormatted(c, "\"layers %d\"", c->nonEmptyLayers)) return 0;
  return UsiExpandBlockId(c, kHeadTot);
}
int JobTrailer(UsiContext* c) { return UsiExpandBlockId(c, kEndTot); }
int JobLayerHeader(UsiContext* c) { return UsiExpandBlockId(c, kHeadTotLay); }
int JobLayerTrailer(UsiContext* c) { return UsiExpandBlockId(c, kEndTotLay); }
int JobToolpathHeader(UsiContext* c) { return Flags(c) && UsiExpandBlockId(c, kHeadTotPcr); }
int JobToolpathTrailer(UsiContext* c) { return UsiExpandBlockId(c, kEndTotPcr); }
int LayerHeader(UsiContext* c) { return UsiExpandBlockId(c, kHeadLay); }
int LayerTrailer(UsiContext* c) { return UsiExpandBlockId(c, kEndLay); }
int LayerToolpathHeader(UsiContext* c) { return Flags(c) && UsiExpandBlockId(c, kHeadLayPcr); }
int LayerToolpathTrailer(UsiContext* c) { return UsiExpandBlockId(c, kEndLayPcr); }
int ToolpathHeader(UsiContext* c) { return Flags(c) && UsiExpandBlockId(c, kHeadPcr); }
int ToolpathTrailer(UsiContext* c) { return UsiExpandBlockId(c, kEndPcr); }

// Keeps in last the previous point as adjusted for the machine, so each length and arc starts
// where the output really stands. An empty template writes nothing, but the position and cut
// length still advance.
int Body(UsiContext* c) {
  TestExt* e = Ext(c);
  double last[3] = {c->cur[0], c->cur[1], c->cur[2]};
  while (UsiGetNextRecord(c)) {
    if (c->code == 0 || c->code == 1) {
      double p[3] = {c->cur[0], c->cur[1], c->cur[2]};
      UsiMoveToMachine(c, p);
      // Only code 1 counts as cutting: from (0, 0, 0) to (3, 4, 0) it adds 5, while code 0 adds
      // nothing and just moves last.
      if (c->code == 1) c->cutLength += Len3(p[0] - last[0], p[1] - last[1], p[2] - last[2]);
      VecCopy(p, last);
      if (!UsiExpand(c, e->move)) return 0;
    } else if (c->code == 2 || c->code == 3) {
      ArcInfo arc;
      // The geometry is taken from the record's own end and centre, before the copies below are
      // adjusted.
      ArcGeometry(last, c->cur, c->curCentre, c->code, &arc);
      double centre[2] = {c->curCentre[0], c->curCentre[1]};
      double p[3] = {c->cur[0], c->cur[1], c->cur[2]};
      UsiArcToMachine(c, centre, p);
      // Must come before the expansion, which prints the radius and angles stored here.
      UsiSetArcValues(c, arc.radius, arc.sweep, arc.startAngle, arc.endAngle);
      c->cutLength += arc.length;
      VecCopy(p, last);
      if (!UsiExpand(c, e->arc)) return 0;
    } else if (c->code == 255) {
      // Does not end the loop; only UsiGetNextRecord does. Codes not handled in this chain are
      // read and skipped without output.
      if (!UsiExpand(c, e->end)) return 0;
    } else if (c->code == -1) {
      if (!UsiExpand(c, e->other)) return 0;
    }
  }
  return 1;
}

// Entries are matched by position, so their order must follow the UsiFamily declaration. The two
// null entries are callbacks this family does not provide.
const UsiFamily kFamily = {
    &InitTables,         &Setup,           nullptr,         nullptr,
    &JobHeader,          &JobTrailer,      &JobLayerHeader, &JobLayerTrailer,
    &JobToolpathHeader,  &JobToolpathTrailer,
    &LayerHeader,        &LayerTrailer,    &LayerToolpathHeader, &LayerToolpathTrailer,
    &ToolpathHeader,     &ToolpathTrailer, &Body,
};

}  // namespace

QV_EXPORT int UsiExporte(const char* machineFile, const char* section, Job* job) {
  return UsiRun(&kFamily, machineFile, section, job);
}
QV_EXPORT_ORDINAL1(UsiExporte)
