// Test-only body of the realistic renderer's entry.
#include "reliefrender_standins.h"

#include "commands/relief/reliefrender.h"
#include "imagelib/bmp.h"
#include "imagelib/renderimage.h"
#include "mxpstmesh.h"

#include <algorithm>

// Copies the arguments of SH_RenderRelivo into one static record that also carries the scripted
// answer. A further call overwrites the recorded arguments while count goes on growing, so a test
// sets keep and the sizes beforehand and reads the rest afterwards.
RenderRelivoCall& RenderRelivoStandIn() {
  static RenderRelivoCall call;
  return call;
}

void SH_RenderRelivo(CWnd*, CString&, Bmp32* preview, Bmp32* reliefImage, tDataMesh* mesh, ZmVectoriel*, bool& keep,
                     Bmp32& picture, Img** images, int imageCount, ZmVectoriel**, int mapCount) {
  RenderRelivoCall& c = RenderRelivoStandIn();
  ++c.count;
  c.hadPreview = preview != nullptr;
  c.hadReliefImage = reliefImage != nullptr;
  c.reliefImageWidth = reliefImage ? reliefImage->GetWidth() : 0;
  c.reliefImageHeight = reliefImage ? reliefImage->GetHeight() : 0;
  c.hadMesh = mesh && mesh->mesh;
  // Without a mesh this is 0, which also keeps the loop below from touching the null pointer.
  c.polylineCount = mesh ? mesh->polylineCount : 0;
  c.meshFaces = mesh && mesh->mesh ? mesh->mesh->GetNbFace() : 0;
  // The first ordinary z replaces both start values; without points the minimum stays above the
  // maximum.
  c.polylineZMin = 1e30;
  c.polylineZMax = -1e30;
  for (int i = 0; i < c.polylineCount; ++i)
    for (int k = 0; k < mesh->pointCounts[i]; ++k) {
      c.polylineZMin = std::min(c.polylineZMin, mesh->points[i][k][2]);
      c.polylineZMax = std::max(c.polylineZMax, mesh->points[i][k][2]);
    }
  c.imageCount = imageCount;
  c.mapCount = mapCount;
  c.imageTypes.clear();
  for (int i = 0; i < imageCount; ++i) c.imageTypes.push_back(images[i]->GetType());
  // The picture is given its size only for a kept answer; otherwise it stays as the caller passed
  // it.
  keep = c.keep;
  if (keep) picture.ReInit(c.width, c.height, c.physicalWidth, c.physicalHeight);
}
