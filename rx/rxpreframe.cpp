/*
 * Copies, resets and fills the three per-pixel layers of a frame, which share one size after Init
 * so that the same x and y address each of them.
 */
#include "rx/rxpreframe.h"

RxPreFrame& RxPreFrame::operator=(const RxPreFrame& other) {
  if (this == &other) return *this;
  m_image.CopyFrom(other.m_image);
  m_depth.Assign(other.m_depth);
  m_index.CopyFrom(other.m_index);
  return *this;
}

void RxPreFrame::Init(int width, int height) {
  m_image.SetSize(width, height);
  m_image.Fill(0);
  m_depth.Alloc(width, height);  // every cell 1e30
  m_index.SetSize(width, height);
  m_index.Fill(-1);
}

void RxPreFrame::SetInfo(int x, int y, const RxInfoForPreFrame& info) {
  m_image.SetPixel(x, y, static_cast<int>(info.m_color.ToPixel()));
  // A record left at its defaults stores depth -1, not Init's 1e30.
  SetDepth(x, y, static_cast<float>(info.m_depth));
  m_index.SetPixel(x, y, info.m_indexObject);
}
