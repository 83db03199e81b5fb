// The per-tool slice keys of a machine file ("%03d_GnbSlice" ... for tool slots 000 to 009):
// written at every save of the machining settings for drivers that machine slot by slot, either
// from the machine-wide slice settings or, colour by colour, from the colour records of the
// current document. Never read back.
#pragma once
#include "afx/cstring.h"

struct MachineSettings;
struct MacDataRecord;

// Slots first..end-1 from the machine-wide settings, each with `sliceCount` slices; the values go
// into `record` as well (may be null).
void WriteToolSlots(const CString& file, const MachineSettings& settings, MacDataRecord* record, int first,
                    int end, int sliceCount);
// One slot holding only slice `lastSlice` of the machine-wide settings.
void WriteCuttingSlot(const CString& file, const MachineSettings& settings, MacDataRecord* record, int slot,
                      int lastSlice);
// Slot k from colour record k of the current document (ColorToolGetData); nothing is written for a
// colour without a record, with a record of another kind than 1 or one too short for its slices.
void WriteColourToolSlot(const CString& file, int slot);
// Step 10 of the save: the machine-wide form (with the cutting slot when the job uses colour 9) or
// the per-colour form, as Menu2DGlobal says.
void WriteSliceKeys(const CString& file, const MachineSettings& settings, bool usesColor9, MacDataRecord* record);
