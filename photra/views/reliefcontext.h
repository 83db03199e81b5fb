// The relief context: in relief mode the document's current tool context. It holds the relief
// (a float height image), the renderer that turns it into the shaded and the 3D pictures the
// relief panes show, the engraving tool and the gouge, and the tool buffer they stamp into
// during a gesture (the pane takes the buffer off the relief when the gesture ends).
#pragma once

#include <memory>
#include <vector>

#include "photra/render/reliefrenderer.h"
#include "photra/toolcontext.h"
#include "photra/views/reliefengraving.h"

class BmpFloat;
struct CRilvanExt;

class CReliefContext : public CToolContext {
 public:
  CReliefContext();
  ~CReliefContext() override;

  void RefreshColourSwatch() override {}
  void PlotColour(CImagePane*, CImagePane*, photra::Point, int) override {}
  void PlotCurrent(CImagePane*, CImagePane*, photra::Point) override {}
  void EngraveAt(CImagePane* pane, photra::Point client) override;
  void PencilLine(CImagePane*, CImagePane*, photra::Point, photra::Point) override {}
  void PickPaletteIndex(int) override {}
  void AddEyedropperSample(int, int, int) override {}
  int ChooseColour() override { return 0; }
  void SetGreyFlag(bool) override {}
  // A new relief (owned): a zero tool buffer of its size, the default light and camera, both
  // pictures rendered. Another kind of image is refused (deleted).
  void SetImage(Bmp* image) override;
  void TakeUndoSnapshot() override;
  void SwapUndo() override;
  // The shaded picture, then the 3D picture.
  Bmp* GetImage() override;
  Bmp* GetSecondImage() override;

  // One drag of the gouge from one client point to the next; the direction goes on to the next.
  void GougeAlong(CImagePane* pane, photra::Point from, photra::Point to, double direction[2]);
  // A copy of the host's relief taken and rendered with the default light and camera. The viewer
  // edits its copy: the host may free or resize its relief meanwhile.
  void ReliefFromHost(const CRilvanExt& record);
  // The host's relief again. While it is still what was taken, the copy and its edits stay;
  // otherwise it is taken again, and the camera goes back to its default only when the extents
  // changed. True when it was taken again.
  bool UpdateFromHost(const CRilvanExt& record);
  // The host's relief is the one taken last: same grid, box and cells.
  bool IsAsTaken(const CRilvanExt& record) const;
  // The copy differs from what was taken (a cell, or the grid).
  bool HasEdits() const;
  // The host's relief becomes what the copy is measured against, the copy and its edits kept (the
  // user chose to keep them over a change of the host's).
  void KeepEditsOver(const CRilvanExt& record);
  // The edited copy handed to the host (which records it as one undo step); false when the host
  // refused it (no relief in edition, or one of another grid).
  bool HandBackToHost() const;
  // 1 (and the extents kept) when the relief's x or y extents differ from those kept.
  int ExtentsChanged();
  void PrepareRenderer() { m_renderer.PrepareSpanTable(); }
  // The tool buffer taken off the relief (the end of a gesture), then cleared; with smoothing (1)
  // the untouched cells next to touched ones are blended. The height range and the shaded
  // picture follow.
  void ApplyToolBuffer(int smoothing);

  BmpFloat* GetRelief() const;
  BmpFloat* GetToolBuffer() const { return m_buffer.get(); }
  CEngravingTool& GetEngravingTool() { return m_engraving; }
  CGougeRecord& GetGougeRecord() { return m_gouge; }
  CReliefRenderer& GetRenderer() { return m_renderer; }
  // The default view of the present relief: azimuth 315, elevation 45, eye (w + h) / 2 beyond the
  // plane at 400, zoom 2, looking at the relief's centre.
  void SetDefaultView();

 private:
  void FillFromHost(const CRilvanExt& record);
  void NoteTaken(const CRilvanExt& record);
  void InvalidateCells(CImagePane* pane, photra::Point q, photra::Point r, bool erase);

  CReliefRenderer m_renderer;
  std::unique_ptr<BmpFloat> m_buffer;
  CEngravingTool m_engraving;
  CGougeRecord m_gouge;
  double m_extents[4] = {0, 0, 0, 0};
  // What was taken from the host: box (x, y, z maxima, then minima), grid and cells.
  double m_takenBox[6] = {0, 0, 0, 0, 0, 0};
  int m_takenNx = -1, m_takenNy = -1;
  std::vector<float> m_taken;
};
