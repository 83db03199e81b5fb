// Constructions of the NURBS library that this build does not offer yet: each refuses with
// status 1 (failure) and leaves its outputs untouched, so callers report and give up.
#include "nu/nu.h"

short N_cmstor(const point*, const point*, const point*, double, double, double, double, short, short,
               surface*, stacks*) { return 1; }
short N_cmsrev(const curve*, const point*, const point*, double, short, surface*, stacks*) { return 1; }
short N_cmsell(double, double, double, double, double, double, short, short, surface*, stacks*) { return 1; }
short N_cmshyp(double, double, double, double, double, short, surface*, stacks*) { return 1; }
short N_cmspar(double, double, double, double, short, surface*, stacks*) { return 1; }
short N_cmsrul(const curve*, const curve*, short, surface*, stacks*) { return 1; }
short N_cmsrls(const curve*, const curve*, short, surface*, stacks*, stacks*) { return 1; }
short N_ascsbc(curve**, long, surface**, short, short*, short*, curve**, short, double, short, const double*,
               knotvector*, surface*, stacks*, stacks*) { return 1; }
short N_ascase(curve**, long, short, short, short, short, double, double, short, surface*, stacks*, stacks*) {
  return 1;
}
short N_asctsw(const curve*, const curve*, surface*, stacks*) { return 1; }
short N_ascblc(curve**, curve**, surface*, stacks*, stacks*) { return 1; }
short N_ascgor(curve**, const double*, long, curve**, const double*, long, short, short, short, short, short,
               surface*, stacks*, stacks*) { return 1; }
short N_tooacc(curve**, long, double, stacks*) { return 1; }
short N_fitsae(point**, long, long, short, short, short, short, double, short, short, surface*, stacks*) {
  return 1;
}
short N_fitgsa(point**, long, long, long, long, short, short, short, surface*, stacks*) { return 1; }
short N_surxsd(const surface*, double, short, short, short, surface*, stacks*, stacks*) { return 1; }
short N_toocco(curve**, long, stacks*) { return 1; }
short N_appgca(const curve*, double, short, short, short, curve*, stacks*) { return 1; }
short N_fitgfu(const double*, long, short, const double*, cfun*) { return 1; }
short N_gprcrp(const curve*, const cfun*, curve*, stacks*, stacks*) { return 1; }
short N_asccpg(curve**, curve**, long, long, double**, double**, short, double**, double**, stacks*, stacks*) {
  return 1;
}
short N_fitcae(const point*, long, short, short, short, double, short, curve*, stacks*) { return 1; }
short N_fitgca(const point*, long, long, short, short, curve*, stacks*) { return 1; }
short N_fitcca(const point*, long, const point*, short, short, double, curve*, stacks*) { return 1; }
short N_toocdc(const curve*, curve***, long*, stacks*) { return 1; }
