// The realistic renderer's entry, called by the relief command "Realistic view/rendering". The
// renderer is a plug-in of its own (Shadra) that runs a modal rendering window; the program's body
// (shell/shadralink.cpp) calls it, and without the plug-in tells the user it is not available and
// keeps nothing.
#pragma once

class Bmp32;
class CString;
class CWnd;
class GxVector3;
class Img;
class MxPstMesh;
class ZmVectoriel;

// The surfaces handed to the renderer: their mesh (or null) and polylines drawn over them.
struct tDataMesh {
  MxPstMesh* mesh = nullptr;
  int polylineCount = 0;
  int* pointCounts = nullptr;
  GxVector3** points = nullptr;
};

// Runs the rendering window over the edited relief with the preview picture (the edited relief
// and the surfaces), the relief's own picture (one pixel a node), the surfaces, the images and the
// other height maps (none of them taken). keep tells whether the user kept the rendered picture,
// given in picture with its physical size.
void SH_RenderRelivo(CWnd* parent, CString& name, Bmp32* preview, Bmp32* reliefImage, tDataMesh* mesh,
                     ZmVectoriel* edited, bool& keep, Bmp32& picture, Img** images, int imageCount,
                     ZmVectoriel** maps, int mapCount);
