// Built-in command sets of the template machine families: a family driver recognises its
// machine models by the machine file's "WhoAmI" and fills the template table with the fixed
// commands of the model's set instead of reading them from the machine file.
#pragma once
#include "templates.h"

// The blocks of `blocks` (a mask of UsiBlockBit values) all get the same lines.
struct UsiBuiltInBlock {
  unsigned blocks;
  const char* lines[5];  // up to the first null
};

struct UsiBuiltInSet {
  const char* const* motions;  // Mami0 to Mami24 (kUsiMotionCount entries); null is the empty template
  const UsiBuiltInBlock* blocks;
  int blockCount;
};

// One recognised model: `contains` 1 matches the name anywhere in "WhoAmI" (case counts),
// 0 matches the whole text without regard to case.
struct UsiBuiltInModel {
  const char* name;
  int contains;
  const UsiBuiltInSet* set;
};

// The models of one family, tested in order.
struct UsiBuiltInFamily {
  const UsiBuiltInModel* models;
  int modelCount;
};

constexpr unsigned UsiBlockBit(int block) { return 1u << block; }

template <int N>
constexpr UsiBuiltInSet UsiMakeSet(const char* const* motions, const UsiBuiltInBlock (&blocks)[N]) {
  return {motions, blocks, N};
}
template <int N>
constexpr UsiBuiltInFamily UsiMakeFamily(const UsiBuiltInModel (&models)[N]) {
  return {models, N};
}

// The built-in setup with the family's models, tested in order: reads "WhoAmI" and "BppFree",
// finds the model's set and fills blocks (unless "BppFree" is 1, then the blocks come from the
// machine file) and motions. 1, or 0 for a model the family does not know.
int UsiApplyBuiltInSet(UsiContext* ctx, const char* file, const char* section, UsiTemplates* table,
                       const UsiBuiltInFamily& family);

// The set of the first model that `whoAmI` matches; null when none does.
const UsiBuiltInSet* UsiFindBuiltInSet(const char* whoAmI, const UsiBuiltInFamily& family);

// Fills the motion templates (and the three first-approach copies) from a set, and, when
// `withBlocks` is 1, clears every block and fills the set's blocks.
void UsiFillBuiltInSet(UsiContext* ctx, UsiTemplates* table, const UsiBuiltInSet& set, int withBlocks);
