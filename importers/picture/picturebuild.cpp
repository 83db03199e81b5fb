// The picture as the import library's image record, and the size a picture object holds.
#include "apiimpkx.h"
#include "picture.h"

namespace picture {

// The rule of the program's pictures: the imported picture becomes a 32-bit one.
bool PictureFits(long long width, long long height) { return Bmp::CanHold(width, height, Bmp::kTrueColour); }

long BuildPicture(CApiImpKx& api, const Picture& p) {
  if (!PictureFits(p.width, p.height) || p.pixels.size() != size_t(p.width) * size_t(p.height)) return -1;
  const long layer = api.GetIndexCalquesActive();
  if (api.NewCollection(layer < 0 ? 0 : layer) < 0) return -1;
  StructureImage r{};
  r.width = static_cast<uint16_t>(p.width);
  r.height = static_cast<uint16_t>(p.height);
  r.byteCount = static_cast<uint32_t>(p.pixels.size() * 4);
  r.pixels = p.pixels.data();
  if (api.NewStructure(21, 0) < 0) return -1;
  const long built = api.StructureSetData(&r, sizeof r);
  if (built < 0) return -1;
  api.SetImageResolution(p.xDpi > 0 ? p.xDpi : 72, p.yDpi > 0 ? p.yDpi : 72);
  return built;
}

}  // namespace picture
