// Template rows that several pages of the parameter sheet share: the tool row (picture, name,
// choice button) and the accuracy row (slider, label, edit). Included by the pages' sources only.
#pragma once

#include "ui/controls.h"

// The window class of the accuracy slider (registered with the general pages).
inline constexpr const char* kPcrTrackbarClass = "Pathra98Trackbar";

// The tool's picture and its name in a read-only edit `nameId`.
#define QV_TOOL_NAME_ROW(nameId) \
  {1250, qv::ui::Ctl::Picture, nullptr}, {nameId, qv::ui::Ctl::Edit, "Tool:", nullptr, nullptr, qv::ui::kReadOnly}
#define QV_TOOL_ROW        \
  QV_TOOL_NAME_ROW(1008), \
      {1012, qv::ui::Ctl::Button, "Choose...", nullptr, nullptr, 0, nullptr, "Choose the tool in the tool database"}
#define QV_ACCURACY_ROW                                                                                \
  {1009, qv::ui::Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kPcrTrackbarClass,          \
   "Accuracy: coarse to fine"},                                                                         \
      {1014, qv::ui::Ctl::Static, "Accuracy"}, {1000, qv::ui::Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kNoLabel}
