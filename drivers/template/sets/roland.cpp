// Roland 3D engraving machines: the "PNC-MODE1" dialect, the PNC3000, the PNC2500/2700 family and
// the CAMM-3.
#include "classicmotions.h"
#include "familysets.h"

namespace {

constexpr unsigned kHead = UsiBlockBit(kHeadTot) | UsiBlockBit(kHeadLay);
constexpr unsigned kToolHead = UsiBlockBit(kHeadTotPcr) | UsiBlockBit(kHeadLayPcr);
constexpr unsigned kEnd = UsiBlockBit(kEndTot) | UsiBlockBit(kEndLay) | UsiBlockBit(kEndPcr);

const UsiBuiltInBlock kMode1Blocks[] = {
    {kHead, {"\\^DF", "! 1"}},
    {kToolHead, {"!RC s"}},
    {UsiBlockBit(kHeadPcr), {"\\^DF", "! 1", "!RC s"}},
    {kEnd, {"! 0", "H"}},
};
const UsiBuiltInBlock kPnc3000Blocks[] = {
    {kHead | UsiBlockBit(kHeadPcr), {"\\^DF", "! 1"}},
    {kEnd, {"! 0", "H"}},
};
const UsiBuiltInBlock kPnc2500Blocks[] = {
    {UsiBlockBit(kHeadPcr), {"\\^DF", "!MC 1", "!RC s"}},
    {UsiBlockBit(kEndPcr), {"!MC 0", "H"}},
};
const UsiBuiltInBlock kCamm3Blocks[] = {
    {UsiBlockBit(kHeadPcr), {"\\^DF", "! 1"}},
    {UsiBlockBit(kEndPcr), {"! 0", "H"}},
};

constexpr const char* kPnc2500Motions[kUsiMotionCount] = {
    "!ZZ x,y,z", "!ZZ x,y,z", "!ZZ x,y,z", "!ZZ x,y,z", "!ZZ x,y,z", "!ZZ x,y,z",  // 0 to 5
    nullptr, nullptr,                                                           // 6, 7
    "Cw x,y,z,i,j", "CCw x,y,z,i,j",                                            // 8, 9
    "!ZZ x,y,z", "!ZZ x,y,z", "!ZZ x,y,z", "!ZZ x,y,z",                         // 10 to 13
    "V f", "V f",                                                               // 14, 15
    "!VZ f3;\\r\\nVS f3", "!VZ f1;\\r\\nVS f0", "!VZ f2", "!VZ f3;\\r\\nVS f3",  // 16 to 19
    nullptr,                                                                    // 20
    "!ZZ x,y,z", "!ZZ x,y,z", "!ZZ x,y,z", "!ZZ x,y,z",                         // 21 to 24
};
constexpr const char* kCamm3Motions[kUsiMotionCount] = {
    "Z x,y,z", "Z x,y,z", "Z x,y,z", "Z x,y,z", "Z x,y,z", "Z x,y,z",  // 0 to 5
    nullptr, nullptr,                                                  // 6, 7
    "Cw x,y,z,i,j", "CCw x,y,z,i,j",                                   // 8, 9
    "Z x,y,z", "Z x,y,z", "Z x,y,z", "Z x,y,z",                        // 10 to 13
    "V f", "V f",                                                      // 14, 15
    "V f3", "V f1\\r\\nF f0", "V f2", "V f3", "V f1\\r\\nF f0",        // 16 to 20
    "Z x,y,z", "Z x,y,z", "Z x,y,z", "Z x,y,z",                        // 21 to 24
};

const UsiBuiltInSet kMode1 = UsiMakeSet(kUsiClassicMotions, kMode1Blocks);
const UsiBuiltInSet kPnc3000 = UsiMakeSet(kUsiClassicMotions, kPnc3000Blocks);
const UsiBuiltInSet kPnc2500 = UsiMakeSet(kPnc2500Motions, kPnc2500Blocks);
const UsiBuiltInSet kCamm3 = UsiMakeSet(kCamm3Motions, kCamm3Blocks);

const UsiBuiltInModel kModels[] = {
    {"PNC-MODE1", 1, &kMode1},  {"PNC3000", 0, &kPnc3000},  {"PNC2500", 0, &kPnc2500},
    {"PNC2700E", 0, &kPnc2500}, {"PNC2700M", 0, &kPnc2500}, {"PNC2700R", 0, &kPnc2500},
    {"CAMM-3", 0, &kCamm3},
};

}  // namespace

const UsiBuiltInFamily kUsiRolandFamily = UsiMakeFamily(kModels);
