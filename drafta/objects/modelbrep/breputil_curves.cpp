// Curve preparations of the surface constructions on the NURBS library: polynomial curves,
// compatible curves and reparametrised rails.
#include <algorithm>

#include "objects/modelbrep/breperror.h"
#include "objects/modelbrep/breputil.h"

namespace {

constexpr char kSource[] = "drafta/objects/modelbrep/breputil_curves.cpp";

void Report(int code, int line) { BrepError(code, kSource, line, nullptr); }

}  // namespace

int MakeNonRationalCurve(curve** nuCurve, stacks* stack) {
  if (!nuCurve || !*nuCurve) {
    Report(0, __LINE__);
    return 0;
  }
  if (!U_iscurr(*nuCurve)) return 1;
  curve approximation;
  U_inicur(&approximation);
  if (const short status = N_appgca(*nuCurve, 1e-7, 3, 3, 1, &approximation, stack)) {
    Report(status, __LINE__);
    return 0;
  }
  if (!approximation.pol || !approximation.knt) {
    Report(0, __LINE__);
    return 0;
  }
  // The approximation hangs on a local record that ends with this call, so it is copied into one
  // taken from the caller's stack. The sizes are last indices, not counts: a cubic with 4 control
  // points has n = 3, p = 3 and m = 7.
  curve* made = S_getcur(approximation.pol->n, approximation.p, approximation.knt->m, stack);
  if (!made) {
    Report(0, __LINE__);
    return 0;
  }
  if (const short status = U_curcop(&approximation, made, stack)) {
    Report(status, __LINE__);
    return 0;
  }
  // The caller's pointer changes only for a whole copy.
  *nuCurve = made;
  return 1;
}

int CheckedNToocco(curve** curves, int count, stacks* stack) {
  if (!curves || count < 1) {
    Report(0, __LINE__);
    return 0;
  }
  // The library takes the last index, so 2 curves are passed as 1.
  if (const short status = N_toocco(curves, count - 1, stack)) {
    Report(status, __LINE__);
    return 0;
  }
  return 1;
}

int ReparametriseRails(curve* rail1, curve* rail2, stacks* stack, const std::vector<double>& parameters1,
                       const std::vector<double>& parameters2, std::vector<double>& common) {
  const std::size_t count = parameters1.size();
  if (!rail1 || !rail2 || U_curdeg(rail1) != U_curdeg(rail2) || parameters2.size() != count || count < 2) {
    Report(0, __LINE__);
    return 0;
  }
  // Scratch arrays and the function live on this stack and go at return; the reparametrised rails
  // are made with the caller's stack, because they are needed afterwards.
  NuStacksScope own;
  const long last = static_cast<long>(count) - 1;
  double* m = S_getr1d(last, own);
  double* values = S_getr1d(last, own);
  cfun function;
  // A function of degree 1 with count coefficients has last + 1 + 1 as its last knot index: three
  // pairs give last = 2 and five knots.
  if (!m || !values || U_getcfn(&function, last, 1, last + 2, own)) {
    Report(0, __LINE__);
    return 0;
  }
  // The common parameter of a pair is the mean of its two parameters.
  for (std::size_t i = 0; i < count; ++i) m[i] = (parameters1[i] + parameters2[i]) / 2;
  curve* rails[2] = {rail1, rail2};
  const std::vector<double>* own_parameters[2] = {&parameters1, &parameters2};
  for (int s = 0; s < 2; ++s) {
    std::copy(own_parameters[s]->begin(), own_parameters[s]->end(), values);
    // The fitted function takes a common parameter to the rail's own one. With parameters 0, 0.2,
    // 1 and 0, 0.6, 1, m is 0, 0.4, 1, and 0.4 leads to 0.2 on the first rail and to 0.6 on the
    // second.
    if (const short status = N_fitgfu(values, last, 1, m, &function)) {
      Report(status, __LINE__);
      return 0;
    }
    if (const short status = N_gprcrp(rails[s], &function, rails[s], stack, stack)) {
      Report(status, __LINE__);
      return 0;
    }
  }
  if (!CheckedNToocco(rails, 2, stack)) {
    Report(0, __LINE__);
    return 0;
  }
  // m goes when own closes, so it is copied out here; a failure above leaves common as it was.
  common.assign(m, m + count);
  return 1;
}

int CheckedNAsccpg(curve** curves1, int count1, curve** curves2, int count2, double** a, double** b, double** c,
                   double** d, stacks* stack1, stacks* stack2) {
  // Both families come first and then both last indices, so counts of 3 and 4 are passed as 2 and
  // 3.
  if (const short status = N_asccpg(curves1, curves2, count1 - 1, count2 - 1, a, b, 2, c, d, stack1, stack2)) {
    Report(status, __LINE__);
    return 0;
  }
  return 1;
}

