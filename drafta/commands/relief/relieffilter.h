// The height computations of the relief filter commands, apart from their dialogs and undo step.
#pragma once

#include <memory>

class CVbitmap;

namespace reliefcmd {

class ReliefProgress;

// The 3 x 3 kernels of the "Convolution" dialog in its order ("Arithmetic mean" to "Gradient
// northwest"), each from the row of nodes below the centre to the row above, left to right.
inline constexpr int kReliefKernelCount = 12;
extern const float kReliefKernels[kReliefKernelCount][9];

// A copy of the relief convolved passes times with the kernel, only where the mask (same grid,
// when given) is defined; the one-node border and the empty nodes keep their heights. Null for a
// kernel or pass count out of range, or when the progress reports a stop between two passes.
std::unique_ptr<CVbitmap> SmoothRelief(const CVbitmap& relief, int passes, int kernel, CVbitmap* mask,
                                       ReliefProgress* progress);
// The die: every height h becomes -h, the columns are mirrored, a positive offset is taken off
// the surface (the empty nodes kept empty when clip), and the highest height is brought to 0.
std::unique_ptr<CVbitmap> BuildDie(const CVbitmap& relief, double offset, bool clip);
// The stamp: the relief with the offset taken off likewise and its highest height brought to 0.
std::unique_ptr<CVbitmap> BuildStamp(const CVbitmap& relief, double offset, bool clip);

}  // namespace reliefcmd
