// Knot vectors of the B-rep modelling code: multiplicities, averaged knots, parameter lists.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "nm/iwta.h"
#include "nu/nu.h"
#include "objects/modelbrep/conversions.h"
#include "objects/modelbrep/curvefit.h"
#include "objects/modelbrep/surffromcurves.h"

namespace {

std::vector<double> Values(const IwTA<double>& a) {
  std::vector<double> v;
  for (unsigned i = 0; i < a.GetSize(); ++i) v.push_back(a[i]);
  return v;
}

TEST(KnotMultiplicities, DistinctValuesWithTheirCounts) {
  const double knots[] = {0, 0, 0, 0.5, 1, 1, 1};
  IwTA<double> values;
  IwTA<unsigned long> mult;
  values.Add(42);  // emptied first
  EXPECT_EQ(BuildKnotMultiplicities(knots, 7, values, &mult), 1);
  EXPECT_EQ(Values(values), (std::vector<double>{0, 0.5, 1}));
  ASSERT_EQ(mult.GetSize(), 3u);
  EXPECT_EQ(mult[0], 3u);
  EXPECT_EQ(mult[1], 1u);
  EXPECT_EQ(mult[2], 3u);
}

TEST(KnotMultiplicities, ValuesCloserThanTheToleranceMerge) {
  // 5e-13 joins 0; 2e-12 is a new value, compared with the last distinct value, not the last knot.
  const double knots[] = {0, 5e-13, 9e-13, 2e-12, 1};
  IwTA<double> values;
  IwTA<unsigned long> mult;
  BuildKnotMultiplicities(knots, 5, values, &mult);
  EXPECT_EQ(Values(values), (std::vector<double>{0, 2e-12, 1}));
  EXPECT_EQ(mult[0], 3u);
  // Without the multiplicity output only the values are made.
  IwTA<double> only;
  EXPECT_EQ(BuildKnotMultiplicities(knots, 5, only, nullptr), 1);
  EXPECT_EQ(Values(only), Values(values));
}

TEST(KnotMultiplicities, EmptyInputGivesEmptyOutputs) {
  IwTA<double> values;
  IwTA<unsigned long> mult;
  values.Add(1);
  mult.Add(1);
  EXPECT_EQ(BuildKnotMultiplicities(nullptr, 0, values, &mult), 1);
  EXPECT_EQ(values.GetSize(), 0u);
  EXPECT_EQ(mult.GetSize(), 0u);
}

struct AveragedCase {
  std::vector<double> t;
  int p;
  std::vector<double> knots;
};

TEST(AveragedKnots, InnerKnotsAveragedAndMovedOutOfTheOuterThirds) {
  const AveragedCase cases[] = {
      // averages in the middle third stay
      {{0, 1, 2, 3, 4}, 2, {0, 0, 0, 1.5, 2.5, 4, 4, 4}},
      // 4 and 7 lie in the first and last third of [2, 9]
      {{0, 1, 2, 9, 10, 11}, 3, {0, 0, 0, 0, 2, 9, 11, 11, 11, 11}},
      // the first inner knot snaps to 0, a triple knot, and goes to the middle of [0, 3]
      {{0, 0, 0, 3, 6}, 2, {0, 0, 0, 1.5, 1.5, 6, 6, 6}},
      // degree 1: the inner knots are the inner parameters
      {{0, 0.25, 1}, 1, {0, 0, 0.25, 1, 1}},
  };
  for (const AveragedCase& c : cases) {
    const long n = static_cast<long>(c.t.size()) - 1;
    std::vector<double> knots(c.knots.size() + 1, -99);
    ASSERT_EQ(BuildAveragedKnots(c.t.data(), n, c.p, knots.data()), 1);
    EXPECT_EQ(knots.back(), -99) << "wrote past n + p + 2 knots";
    knots.pop_back();
    EXPECT_EQ(knots, c.knots);
  }
}

TEST(AveragedKnots, RefusesTooFewParametersOrNoDegree) {
  const double t[] = {0, 1};
  double knots[8] = {};
  EXPECT_EQ(BuildAveragedKnots(t, 1, 2, knots), 0);
  EXPECT_EQ(BuildAveragedKnots(t, 1, 0, knots), 0);
  EXPECT_EQ(BuildAveragedKnots(static_cast<const double*>(nullptr), 1, 1, knots), 0);
}

TEST(AveragedKnots, IntoALibraryKnotVectorWithRoom) {
  stacks stack;
  ASSERT_EQ(N_inurbs(&stack), 0);
  const double t[] = {0, 1, 2, 3, 4};
  knotvector* small = S_getknt(6, &stack);  // room for 7 knots, 8 needed
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(BuildAveragedKnots(t, 4, short(2), small), 0);
  knotvector* k = S_getknt(7, &stack);
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(BuildAveragedKnots(t, 4, short(2), k), 1);
  EXPECT_EQ(k->m, 7);
  EXPECT_EQ(std::vector<double>(k->U, k->U + 8), (std::vector<double>{0, 0, 0, 1.5, 2.5, 4, 4, 4}));
  N_enurbs(&stack);
}

TEST(ParameterLists, ExactEqualityOnly) {
  IwTA<double> list;
  EXPECT_EQ(AddUniqueParameter(list, 0.5), 1);
  EXPECT_EQ(AddUniqueParameter(list, 0.5), 0);
  EXPECT_EQ(list.GetSize(), 1u);
  const double next = std::nextafter(0.5, 1.0);
  EXPECT_EQ(AddUniqueParameter(list, next), 1);
  int index = -1;
  EXPECT_EQ(FindParameter(list, next, &index), 1);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(FindParameter(list, 0.25, &index), 0);
  EXPECT_EQ(index, 1);
}

}  // namespace
