#include <gtest/gtest.h>

#include "curves/ptctr4d.h"

TEST(PtCtr4D, Placeholder) { EXPECT_EQ(CPtCtr4D().GetFlags(), 1); }
