// Builds the kernel face of one repaired trimmed surface from its parameter-space trim loops:
// settles the outer loop and the direction of each loop, has the kernel make the face, closes
// the small parameter gaps left between its edges and checks the result.
#pragma once

#include "trim/HwTSLibTrimLoop2d.h"

class HwTSLibTrimLoop3d;

class IwBrep;
class IwFace;
class IwLoop;

class HwTSLibIwFaceAssembler {
 public:
  explicit HwTSLibIwFaceAssembler(HwTSLibContext& context);
  // The assembler owns its surface, curves and B-rep: a copy would delete them twice.
  HwTSLibIwFaceAssembler(const HwTSLibIwFaceAssembler&) = delete;
  HwTSLibIwFaceAssembler& operator=(const HwTSLibIwFaceAssembler&) = delete;
  ~HwTSLibIwFaceAssembler();

  long MakeBrep();
  // Takes the surface the loops were built on.
  void SetSurface(HwTSLibSurface* surface);
  // ordered: the first loop is the outer one; oriented: every loop already runs the right
  // way. The loops hand their curves over.
  long SetLoops(HwStdVector<HwTSLibTrimLoop2d*>& loops, bool ordered, bool oriented);
  // Model-space loops: what is not known before is settled on the made face.
  long SetLoops(HwStdVector<HwTSLibTrimLoop3d*>& loops, bool ordered, bool oriented);
  long AdjustSurface();
  long MakeFace();
  long FixFace();
  long CheckFace(bool& good);
  // 2201 when the face fails its checks.
  long CheckFace();

  IwBrep* GetBrep() const { return m_brep; }
  // The caller owns the B-rep afterwards.
  IwBrep* ReleaseBrep();
  const IwTA<IwFace*>& GetFaces() const { return m_faces; }

 private:
  long FixTrimLoopGaps();
  long FixTrimLoopGaps(IwFace* face, IwLoop* loop, unsigned loopIndex);
  long FixTrimLoopOrder();
  long FixTrimLoopOrientation();
  long FixTrimLoopOrientation(IwFace* face, IwLoop* loop, bool isOuter);
  long CheckLoop(const IwFace& face, unsigned loopIndex, bool& good);
  // The parameter-space ends of every use of every loop of the face, in loop direction.
  long GetLoopUVEnds(const IwFace& face, IwTA<long>& counts, IwTA<IwPoint3d>& starts, IwTA<IwPoint3d>& ends);

  HwTSLibContext& m_context;
  HwStdAutoPtr<HwTSLibSurface> m_surface;
  bool m_loopsSet = false;
  bool m_modelSpace = false;
  bool m_fixOrientation = false;
  bool m_fixOrder = false;
  bool m_ownsCurves = true;
  IwTA<unsigned long> m_counts;
  IwTA<IwCurve*> m_modelCurves;
  IwTA<IwBSplineCurve*> m_uvCurves;
  IwTA<IwOrTy> m_orientations;
  IwBrep* m_brep = nullptr;
  IwTA<IwFace*> m_faces;
  bool m_facesHaveUVCurves = false;
};
