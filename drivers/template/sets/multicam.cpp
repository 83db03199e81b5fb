// MultiCam and SEI machines: one command set, recognised by two drivers.
#include "familysets.h"

namespace {

const UsiBuiltInBlock kBlocks[] = {
    {UsiBlockBit(kHeadTot) | UsiBlockBit(kHeadLay), {"PA"}},
    {UsiBlockBit(kHeadTotPcr) | UsiBlockBit(kHeadLayPcr), {"t", "VSf0"}},
    {UsiBlockBit(kHeadPcr), {"PA", "t", "VSf0"}},
    {UsiBlockBit(kHeadCho), {"t"}},
    {UsiBlockBit(kEndCho), {"PUx,y"}},
};

constexpr const char* kMotions[kUsiMotionCount] = {
    "Zx,y,z", "PUx,y", "PUx,y", nullptr, "Zx,y,z", "Zx,y,z",  // 0 to 5
    nullptr, nullptr,                                         // 6, 7
    "Cw x,y,z,i,j", "CCw x,y,z,i,j",                          // 8, 9
    "Zx,y,z", "Zx,y,z", "Zx,y,z", "Zx,y,z",                   // 10 to 13
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 14 to 20
    "PUx,y", "SPnPUx,y", "Zx,y,z", "Zx,y,z",                  // 21 to 24
};

const UsiBuiltInSet kSet = UsiMakeSet(kMotions, kBlocks);
const UsiBuiltInModel kMultiCamModels[] = {{"MULTICAM", 1, &kSet}};
const UsiBuiltInModel kSeiModels[] = {{"SEI_Machine", 0, &kSet}};

}  // namespace

const UsiBuiltInFamily kUsiMultiCamFamily = UsiMakeFamily(kMultiCamModels);
const UsiBuiltInFamily kUsiSeiFamily = UsiMakeFamily(kSeiModels);
