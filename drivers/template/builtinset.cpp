// The built-in setup shared by the family drivers: model recognition and filling the templates
// from the model's command set.
#include "builtinset.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "usiprof.h"

namespace {

void CopyLine(char* to, const char* from) { std::snprintf(to, kUsiLineSize, "%s", from ? from : ""); }

}  // namespace

// Table order decides between overlapping names: with a `contains` entry "AB" ahead of an exact
// "ABC", a WhoAmI of "ABC" gets the set of "AB".
const UsiBuiltInSet* UsiFindBuiltInSet(const char* whoAmI, const UsiBuiltInFamily& family) {
  for (int k = 0; k < family.modelCount; ++k) {
    const UsiBuiltInModel& m = family.models[k];
    const bool match = m.contains ? std::strstr(whoAmI, m.name) != nullptr : strcasecmp(whoAmI, m.name) == 0;
    if (match) return m.set;
  }
  return nullptr;
}

void UsiFillBuiltInSet(UsiContext* ctx, UsiTemplates* table, const UsiBuiltInSet& set, int withBlocks) {
  if (withBlocks) {
    // Every block is zeroed first, so a block that no entry of the set names ends up empty instead
    // of keeping earlier lines.
    for (int b = 0; b < kUsiBlockCount; ++b) std::memset(&ctx->block[b], 0, sizeof ctx->block[b]);
    for (int k = 0; k < set.blockCount; ++k) {
      const UsiBuiltInBlock& entry = set.blocks[k];
      for (int b = 0; b < kUsiBlockCount; ++b) {
        // One entry may serve several blocks: a mask of 5 fills blocks 0 and 2. A later entry for
        // the same block replaces its count.
        if (!(entry.blocks & UsiBlockBit(b))) continue;
        int n = 0;
        for (; n < 5 && entry.lines[n]; ++n) CopyLine(ctx->block[b].line[n], entry.lines[n]);
        ctx->block[b].count = n;
      }
    }
  }
  for (int slot = 0; slot < kUsiMotionCount; ++slot) CopyLine(table->mami[slot], set.motions[slot]);
  // Copies slots 1 to 3, so it has to run after the loop that fills them.
  for (int k = 0; k < 3; ++k) CopyLine(table->firstMami[k], table->mami[k + 1]);
}

int UsiApplyBuiltInSet(UsiContext* ctx, const char* file, const char* section, UsiTemplates* table,
                       const UsiBuiltInFamily& family) {
  char whoAmI[32];
  ProfReadString(section, "WhoAmI", file, "UNKNOWN", whoAmI, sizeof whoAmI);
  int bppFree = 0;
  ProfReadInt(section, "BppFree", file, 0, &bppFree);
  // Runs before the model is looked up, so these blocks are loaded even when the result is 0.
  if (bppFree == 1) UsiReadBlockTemplates(ctx, file, section);
  const UsiBuiltInSet* set = UsiFindBuiltInSet(whoAmI, family);
  if (!set) return 0;
  // Any value other than 1 is taken as 0: the blocks come from the set.
  UsiFillBuiltInSet(ctx, table, *set, bppFree != 1);
  return 1;
}
