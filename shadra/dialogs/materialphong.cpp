/*
 * Applies a material record to the ray tracer's own Phong class.
 */
#include "materialphong.h"

#include <array>

#include "materialphong_apply.h"
#include "rx/rxmaterial.h"

void ShMaterialToPhong(const MaterialRecord& m, ShMaterialMaps& maps, RxMaterialPhong& out) {
  ShApplyMaterial(m, maps, out);
}
