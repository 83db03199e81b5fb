// Franco Elettronica machines.
#include "classicmotions.h"
#include "familysets.h"

namespace {

const UsiBuiltInBlock kBlocks[] = {
    {UsiBlockBit(kHeadTot) | UsiBlockBit(kHeadLay), {"^DF", "! 1"}},
    {UsiBlockBit(kHeadTotPcr) | UsiBlockBit(kHeadLayPcr), {"!RC s"}},
    {UsiBlockBit(kHeadPcr), {"^DF", "! 1", "!RC s"}},
    {UsiBlockBit(kEndTot) | UsiBlockBit(kEndLay) | UsiBlockBit(kEndPcr), {"! 0", "H"}},
};

const UsiBuiltInSet kSet = UsiMakeSet(kUsiClassicMotions, kBlocks);
const UsiBuiltInModel kModels[] = {{"FE-MODE1", 1, &kSet}};

}  // namespace

const UsiBuiltInFamily kUsiFrancoFamily = UsiMakeFamily(kModels);
