// The derived spindle settings of the ISO family.
#include <gtest/gtest.h>

#include <memory>

#include "isokeys.h"

namespace {

TEST(IsoSettings, SpindleFactorsAndTheSecondSet) {
  struct Case {
    double smMin, smin, smax, stoMac;
    double smMin1, smin1, smax1, stoMac1;
    double factor, factor1;
  };
  const double firstOnly = (18000 - 500) / 17000.0;
  const Case cases[] = {
      // SmMin given: the first factor is replaced; the second set takes the replaced one and is
      // replaced once more by the same rule.
      {500, 1000, 18000, 1, -1, -1, -1, -1, firstOnly, (firstOnly * 18000 - 500) / 17000},
      {0, 1000, 18000, 1, -1, -1, -1, -1, 1, 1},
      {0, 1000, 18000, 2, 100, 2000, 12000, 1, 2, (12000 - 100) / 10000.0},
      // Equal limits would divide by zero: the factor stays as read.
      {500, 1000, 1000, 1.5, -1, -1, -1, -1, 1.5, 1.5},
  };
  for (const Case& k : cases) {
    auto ctx = std::make_unique<UsiContext>();
    ctx->SmMin = k.smMin;
    ctx->Smin = k.smin;
    ctx->Smax = k.smax;
    ctx->StoMac = k.stoMac;
    ctx->SmMin1 = k.smMin1;
    ctx->Smin1 = k.smin1;
    ctx->Smax1 = k.smax1;
    ctx->StoMac1 = k.stoMac1;
    ctx->Tmin = 1;
    ctx->Tmax = 24;
    ctx->Tmin1 = ctx->Tmax1 = -1;
    ctx->spindleFmt[1].keepPoint = ctx->spindleFmt[1].keepZeros = -1;
    ctx->spindleFmt[0].keepPoint = 1;
    IsoDeriveSpindles(ctx.get(), "/nonexistent.mah", "Principal");
    EXPECT_DOUBLE_EQ(ctx->StoMac, k.factor) << k.smMin << " " << k.smax;
    EXPECT_DOUBLE_EQ(ctx->StoMac1, k.factor1) << k.smMin1;
    EXPECT_EQ(ctx->Tmin1, 1);
    EXPECT_EQ(ctx->Tmax1, 24);
    EXPECT_EQ(ctx->spindleFmt[1].keepPoint, 1);
    EXPECT_EQ(ctx->spindleFmt[1].keepZeros, 0);
  }
}

}  // namespace
