// Woodpecker machines.
#include "familysets.h"

namespace {

// Gives the WOODPECKER model its templates. HeadTot and HeadLay write the start line once and
// leave speeds and tool to each toolpath's header, while HeadPcr writes both, so a change to the
// shared texts has to be made in both places.
const UsiBuiltInBlock kBlocks[] = {
    {UsiBlockBit(kHeadTot), {";IN;PU;ZZ1;PA"}},
    {UsiBlockBit(kHeadLay), {";IN;PU;ZZ1;PA;"}},
    {UsiBlockBit(kHeadTotPcr) | UsiBlockBit(kHeadLayPcr), {"SFf0,f2;VSf3,f3;PU", "SPt"}},
    {UsiBlockBit(kHeadPcr), {";IN;PU;ZZ1;PA", "SFf0,f2;VSf3,f3", "SPt"}},
    {UsiBlockBit(kEndTot) | UsiBlockBit(kEndLay) | UsiBlockBit(kEndPcr), {"SP"}},
};

// Slot 18 writes PD between the quick descent and the plunge: PU30,5,1, then PD, then PA30,5,-1.
constexpr const char* kMotions[kUsiMotionCount] = {
    "PAx,y,z", "PUx,y,z", "PUx,y,z", "PUx,y,z", "PAx,y,z", "PAx,y,z",  // 0 to 5
    nullptr, nullptr,                                                  // 6, 7
    "CWx,y,z,i,j", "CCWx,y,z,i,j",                                     // 8, 9
    "PAx,y,z", "PAx,y,z", "PAx,y,z", "PAx,y,z",                        // 10 to 13
    nullptr, nullptr, nullptr, nullptr, "PD", nullptr, nullptr,        // 14 to 20
    "PUx,y,z", "PUx,y,z", "PAx,y,z", "PAx,y,z",                        // 21 to 24
};

const UsiBuiltInSet kSet = UsiMakeSet(kMotions, kBlocks);
const UsiBuiltInModel kModels[] = {{"WOODPECKER", 0, &kSet}};

}  // namespace

const UsiBuiltInFamily kUsiWoodpeckerFamily = UsiMakeFamily(kModels);
