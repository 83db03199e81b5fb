// Norwick 3D engraving machines.
#include "familysets.h"

namespace {

const UsiBuiltInBlock kBlocks[] = {
    {UsiBlockBit(kHeadTot) | UsiBlockBit(kHeadLay), {"^DF"}},
    {UsiBlockBit(kHeadTotPcr) | UsiBlockBit(kHeadLayPcr), {"!NR", "! 1"}},
    {UsiBlockBit(kHeadPcr), {"^DF", "! 1", "!NR"}},
    {UsiBlockBit(kEndTotPcr), {"! 0"}},
    {UsiBlockBit(kEndTot) | UsiBlockBit(kEndLay) | UsiBlockBit(kEndPcr), {"! 0", "H"}},
};

constexpr const char* kMotions[kUsiMotionCount] = {
    "Z x,y,z", "Z x,y,z", "Z x,y,z", "Z x,y,z", "Z x,y,z", "Z x,y,z",  // 0 to 5
    nullptr, nullptr,                                                  // 6, 7
    "Cw x,y,z,i,j", "CCw x,y,z,i,j",                                   // 8, 9
    "Z x,y,z", "Z x,y,z", "Z x,y,z", "Z x,y,z",                        // 10 to 13
    "V f", "V f",                                                      // 14, 15
    nullptr, nullptr, nullptr, nullptr, nullptr,                       // 16 to 20
    "Z x y zn! 0", "Z x,y,z", "Z x,y,z", "Z x,y,z",                    // 21 to 24
};

const UsiBuiltInSet kSet = UsiMakeSet(kMotions, kBlocks);
const UsiBuiltInModel kModels[] = {{"NORWICK_3D", 0, &kSet}};

}  // namespace

const UsiBuiltInFamily kUsiNorwickFamily = UsiMakeFamily(kModels);
