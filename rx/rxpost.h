// Post-processors: each turns a finished rendering into a new pre-frame (owned by the caller)
// whose colour image is filtered; the input is never changed. Also the image helpers they share.
#pragma once

#include "drafta/curves/imgcolor.h"

class ImgTrueColor;
class RxPreFrame;

// Mean of the pixels of the 3 x 3 block around (x, y) that lie inside the image.
ImgColor GetMeanColor3x3(const ImgTrueColor& image, int x, int y);
// New images of the same size, owned by the caller.
ImgTrueColor* SmoothImage(const ImgTrueColor& image);
ImgTrueColor* SharpenImage(const ImgTrueColor& image);

class RxPostProcessor {
 public:
  virtual ~RxPostProcessor() = default;
  virtual RxPreFrame* ComputeModifiedPreFrame(RxPreFrame* input) = 0;
};

// A soft look: smoothed, then sharpened.
class RxPostProcessorEffetPhoto : public RxPostProcessor {
 public:
  RxPreFrame* ComputeModifiedPreFrame(RxPreFrame* input) override;
};

// Re-filters the pixels on object outlines (a neighbour of another object index).
class RxPostProcessorAntiAliasing : public RxPostProcessor {
 public:
  RxPreFrame* ComputeModifiedPreFrame(RxPreFrame* input) override;
};

// Depth of field: the primary objects (index below the count) stay sharp, everything nearer or
// farther is blurred more the farther it lies from them.
class RxPostProcessorEffetChamps : public RxPostProcessor {
 public:
  void SetNbPrimaryObjects(int n) { m_primaryCount = n; }
  RxPreFrame* ComputeModifiedPreFrame(RxPreFrame* input) override;

  double GetNearLimit() const { return m_nearLimit; }
  double GetPrimaryNearest() const { return m_primaryNearest; }
  double GetPrimaryFarthest() const { return m_primaryFarthest; }
  double GetFarLimit() const { return m_farLimit; }
  // The kernel index chosen for a depth, -1 for a pixel left unchanged.
  int KernelFor(double depth) const;

 protected:
  void InitMatricesLissages();
  // Bounds from the depths and indices of the frame; pixels of index -2 get the depth 10 times
  // the largest one, written into the frame given (the caller passes its copy).
  void CalcBornes(RxPreFrame* frame);
  ImgColor Lissage(const ImgTrueColor& image, int k, int x, int y) const;

 private:
  double m_kernels[100][9][9] = {};
  int m_primaryCount = 1;
  double m_nearLimit = 0.0;
  double m_primaryNearest = 0.0;
  double m_primaryFarthest = 0.0;
  double m_farLimit = 0.0;
};
