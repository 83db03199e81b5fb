// Sarnfeld machines: relative moves (the increments of every axis).
#include "familysets.h"

namespace {

// Gives the SARNFELD model its block and motion templates. The set is built from the two tables,
// the model keeps the address of that set, and the exported family is made from the model list, so
// each step relies on the one before.
const UsiBuiltInBlock kBlocks[] = {
    {UsiBlockBit(kHeadTotPcr) | UsiBlockBit(kHeadLayPcr) | UsiBlockBit(kHeadPcr),
     {"Z\\r\\nIf3\\r\\nVf0\\r\\nG0,f2\\r\\nHf3,z1|", "Tt", "s\\r\\nM"}},
    {UsiBlockBit(kEndTot) | UsiBlockBit(kEndLay) | UsiBlockBit(kEndPcr), {"S\\r\\nN\\r\\nK"}},
};

// The index is the UsiMotion slot. Four 1 mm moves of a run use slots 23, 10, 10 and 11.
constexpr const char* kMotions[kUsiMotionCount] = {
    "U x0,y0,z0", nullptr, nullptr, nullptr, "D x0,y0,z0", "D x0,y0",  // 0 to 5
    nullptr, nullptr,                                                  // 6, 7
    "Cw x,y,z,i,j", "CCw x,y,z,i,j",                                   // 8, 9
    "P x0,y0", "F x0,y0", "P x0,y0,z0", "F x0,y0,z0",                  // 10 to 13
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,   // 14 to 20
    nullptr, "U x0,y0,z0", "P x0,y0", "P x0,y0,z0",                    // 21 to 24
};

const UsiBuiltInSet kSet = UsiMakeSet(kMotions, kBlocks);
const UsiBuiltInModel kModels[] = {{"SARNFELD", 0, &kSet}};

}  // namespace

const UsiBuiltInFamily kUsiSarnfeldFamily = UsiMakeFamily(kModels);
