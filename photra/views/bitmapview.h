// CLumisetView: the bitmap pane of the editor's photo and bitmap-edit modes. Two of them sit
// side by side; both show the image of the document's current tool context, each with its own
// placement and zoom, and both show the mask's outline. Every mouse event goes to the current
// tool: painting tools (bitmapviewtools.cpp), mask tools (bitmapviewmask.cpp) or the zoom area.
//
// Exclusive-or figures (rubber bands, the zoom rectangle) are kept as an overlay: showing a
// figure that is already shown removes it, so drawing the same figure twice restores the pane.
// The mask outline is drawn over the image at every paint while the mask is shown.
#pragma once

#include <vector>

#include "photra/toolcontext.h"
#include "photra/views/viewbase.h"

class CLumisetDoc;
class QImage;
class QRect;
class QTimer;

class CLumisetView : public CScrollViewKx, public CImagePane {
 public:
  explicit CLumisetView(QWidget* parent = nullptr);
  ~CLumisetView() override;

  // The document of the editor window the pane lives in; null outside one (set for tests).
  CLumisetDoc* GetDocument() const;
  void SetDocument(CLumisetDoc* doc) { m_doc = doc; }
  CLumisetView* GetOtherPane() const;
  void InvalidateImage();
  void SetOutlineClosed(int closed);
  int GetOutlineClosed() const { return m_outlineClosed; }
  void ToggleMaskOutline();

  // Mappings (CImagePane).
  photra::Point ClientToImage(photra::Point client) const override;
  photra::Point ClientToDib(photra::Point client) const override;
  photra::Point ImageToClient(photra::Point image) const override;
  photra::Point ImageToClientCentred(photra::Point image) const override;
  photra::Point ImageToClientRounded(photra::Point image) const;
  photra::Rect ClientRectToImage(const photra::Rect& rect) const;
  photra::Rect ImageRectToClient(const photra::Rect& rect) const;
  photra::Rect ImageRectToClientRounded(const photra::Rect& rect) const;
  photra::Rect PixelToClientRect(photra::Point image) const override;
  bool IsClientPointInside(photra::Point point) const;
  bool IsClientRectInside(const photra::Rect& rect) const override;
  bool ClipToClient(photra::Rect& rect) const override;
  void FillClientRect(const photra::Rect& rect, int colour) override;
  void InvalidateClientRect(const photra::Rect& rect) override;
  void XorLine(photra::Point a, photra::Point b) override;
  void XorRectangle(photra::Point a, photra::Point b) override;
  void XorEllipse(photra::Point a, photra::Point b) override;

  // Placement and zoom.
  void FitImageToClient();
  void SetScaledImageRect();
  void ZoomAt(photra::Point client);
  // Recomputes the placement as a paint does (the image rectangle and scroll sizes).
  void Place();
  int GetZoom() const { return m_zoom; }
  void SetZoom(int zoom) { m_zoom = zoom; }
  bool IsScalable() const { return m_scalable; }
  void SetScalable(bool scalable) { m_scalable = scalable; }
  const photra::Rect& GetImageRect() const { return m_imageRect; }
  photra::Point GetImageOrigin() const { return m_origin; }
  photra::Point GetAnchor() const { return m_anchor; }
  photra::Point GetCurrent() const { return m_current; }
  bool IsTracking() const { return m_tracking; }
  const std::vector<photra::Point>& GetVertices() const { return m_vertices; }

  // An exclusive-or figure of the overlay.
  enum class FigureKind { kLine, kRectangle, kEllipse };
  struct Figure {
    FigureKind kind;
    photra::Point a, b;
    bool operator==(const Figure&) const = default;
  };
  const std::vector<Figure>& Overlay() const { return m_overlay; }

  void OnInitialUpdate() override;
  void OnDraw(QPainter& dc) override;
  void OnUpdate(CViewKx* sender, long hint, void* hintObject) override;
  void OnLButtonDown(photra::Point p) override;
  void OnLButtonUp(photra::Point p) override;
  void OnMouseMove(photra::Point p) override;
  void OnRButtonDown(photra::Point p) override;
  // One tick of the spray timer.
  void OnTimerTick(int id) override;
  // For tests: whether the left button counts as held during the spray, and the cursor position.
  static void SetButtonStateForTest(int held, photra::Point cursor);

  // Tool gestures (bitmapviewtools.cpp, bitmapviewmask.cpp).
  void PaintPress(photra::Point p);
  void PaintDrag(photra::Point p);
  void PaintRelease(photra::Point p);
  void PaintRightPress(photra::Point p);
  void MaskPress(photra::Point p);
  void MaskDrag(photra::Point p);
  void MaskRelease(photra::Point p);
  void MaskRightPress(photra::Point p);
  void ZoomPress(photra::Point p);
  void ZoomDrag(photra::Point p);
  void ZoomRelease(photra::Point p);
  void MagicWand(photra::Point p);
  // The part of the move tool's rectangle under a client point: 0 none, 1 inside, 2..9 handles.
  int MaskTrackerPartAt(photra::Point client) const;
  void UpdateToolCursor(photra::Point client);
  // The tool commands of the panes.
  void MapPaneCommands();
  void ChoosePaintTool(int tool, int cursor, bool snapshot);
  void FillMask(bool inside);
  void StrokeMask();
  void CopyToClipboard();
  void PasteFromClipboard();
  bool IsSprayRunning() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ToggleFigure(const Figure& figure);
  void DrawImagePart(QImage& buffer, const QRect& dirty) const;
  Bmp* Image() const;
  bool Loaded() const;
  photra::Point ClientSizePoint() const { return ClientSize(); }

  CLumisetDoc* m_doc = nullptr;
  photra::Point m_anchor{0, 0};
  photra::Point m_current{0, 0};
  bool m_tracking = false;
  std::vector<photra::Point> m_vertices;
  photra::Rect m_imageRect{0, 0, 0, 0};
  bool m_scalable = true;
  int m_outlineClosed = 1;
  photra::Point m_origin{0, 0};
  int m_zoom = 1;
  int m_outlineRemoved = 0;
  QTimer* m_sprayTimer = nullptr;
  std::vector<Figure> m_overlay;
};
