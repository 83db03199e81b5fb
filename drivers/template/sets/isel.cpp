// Isel machines.
#include "familysets.h"

namespace {

const UsiBuiltInBlock kBlocks[] = {
    {UsiBlockBit(kHeadTotPcr) | UsiBlockBit(kHeadLayPcr) | UsiBlockBit(kHeadPcr),
     {"n;QUILVAR !pf!", "n;!pn!", "nSPINDLE CW RPM s TIME 0"}},
    {UsiBlockBit(kEndTot) | UsiBlockBit(kEndLay) | UsiBlockBit(kEndPcr), {"nSPINDLE RPM0", "nPROGEND"}},
};

constexpr const char* kMove = "MOVEABS x y z";
constexpr const char* kMotions[kUsiMotionCount] = {
    kMove, kMove, kMove, kMove, kMove, kMove,          // 0 to 5
    nullptr, nullptr,                                  // 6, 7
    "CW x,y,z,i,j", "CCW x,y,z,i,j",                   // 8, 9
    kMove, kMove, kMove, kMove,                        // 10 to 13
    "VELf", "VELf",                                    // 14, 15
    nullptr, nullptr, nullptr, nullptr, nullptr,       // 16 to 20
    kMove, kMove, kMove, kMove,                        // 21 to 24
};

const UsiBuiltInSet kSet = UsiMakeSet(kMotions, kBlocks);
const UsiBuiltInModel kModels[] = {{"Isel_Standard", 0, &kSet}};

}  // namespace

const UsiBuiltInFamily kUsiIselFamily = UsiMakeFamily(kModels);
