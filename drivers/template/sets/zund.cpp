// Zund cutters.
#include "familysets.h"

namespace {

// Gives the ZUND model its templates: one header text serves toolpaths in job, layer and single
// outputs, and ZT0 closes the output.
const UsiBuiltInBlock kBlocks[] = {
    {UsiBlockBit(kHeadTotPcr) | UsiBlockBit(kHeadLayPcr) | UsiBlockBit(kHeadPcr),
     {"SPt;\\r\\nZT1", "VWf0", "VFf3", "ZSf4,f2", "MA"}},
    {UsiBlockBit(kEndTot) | UsiBlockBit(kEndLay) | UsiBlockBit(kEndPcr), {"ZT0"}},
};

// Slots 14 and 15 are null, so a feed change writes no line of its own. The feeds appear only in
// the header, as VW600 and VF6000 in the test job.
constexpr const char* kMotions[kUsiMotionCount] = {
    "MWx,y,z", "MFx,y,z", "MFx,y,z", "MFx,y,z", "MWx,y,z", "MWx,y,z",  // 0 to 5
    nullptr, nullptr,                                                  // 6, 7
    "Cw x,y,z,i,j", "CCw x,y,z,i,j",                                   // 8, 9
    "MWx,y,z", "MWx,y,z", "MWx,y,z", "MWx,y,z",                        // 10 to 13
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,   // 14 to 20
    "MFx,y,z", "MFx,y,z", "MWx,y,z", "MWx,y,z",                        // 21 to 24
};

const UsiBuiltInSet kSet = UsiMakeSet(kMotions, kBlocks);
const UsiBuiltInModel kModels[] = {{"ZUND", 0, &kSet}};

}  // namespace

const UsiBuiltInFamily kUsiZundFamily = UsiMakeFamily(kModels);
