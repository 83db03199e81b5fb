// The colour list of the machining dialog.
#include "colorlist.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QPainter>

#include "ui/app.h"

namespace {

// Checks the colour list in two parts: the entries with their labels, values, lookup and limit,
// mirrored in the QListWidget, and the drawing of a line into an image. An empty or null label is
// replaced by the entry's index.
TEST(ColorList, EntriesLabelsAndLimit) {
  qv::ui::EnsureApplication();
  QWidget window;
  auto* widget = new QListWidget(&window);
  CColorListBox list(widget);
  EXPECT_EQ(list.Add(0x0000FF, "", 4), 0);
  EXPECT_EQ(list.Add(0x00FF00, nullptr, 5), 1);
  EXPECT_EQ(list.Add(0xFF0000, "Tool", 6), 2);
  EXPECT_EQ(list.GetLabel(0), " 0");
  EXPECT_EQ(list.GetLabel(1), " 1");
  EXPECT_EQ(list.GetLabel(2), "Tool");
  EXPECT_EQ(list.GetValue(2), 6);
  EXPECT_EQ(list.IndexOf(0x00FF00), 1);
  EXPECT_EQ(list.IndexOf(0x123456), -1);
  EXPECT_EQ(widget->count(), 3);
  EXPECT_EQ(widget->item(1)->data(Qt::UserRole).toULongLong(), 0x00FF00u);
  for (int i = 3; i < CColorListBox::kMaxEntries; ++i) EXPECT_EQ(list.Add(static_cast<unsigned long>(i), "", i), i);
  EXPECT_EQ(list.Add(7, "", 7), -1) << "no room past 200 entries";
  EXPECT_EQ(list.GetLabel(200), "");
  list.Clear();
  EXPECT_EQ(list.GetEntryCount(), 0);
  EXPECT_EQ(widget->count(), 0);
  EXPECT_EQ(list.GetLabel(0), "");
}

TEST(ColorList, NarrowLinesShowOnlyTheSwatch) {
  // The split is the line width less the label width less 3: 200 gives 97 and 123 gives 20. At 122
  // it would be 19, so the swatch takes the full width.
  EXPECT_EQ(CColorListBox::LabelSplit(200, 100), 97);
  EXPECT_EQ(CColorListBox::LabelSplit(122, 100), 122) << "split 19: no room for the label";
  EXPECT_EQ(CColorListBox::LabelSplit(123, 100), 20);
  qv::ui::EnsureApplication();
  CColorListBox list;
  list.Add(0x0000FF, "A", 0);  // red as a colour reference (0x00BBGGRR)
  QImage image(300, 20, QImage::Format_RGB32);
  {
    // The inner block ends this painter before the pixels are read and before a second painter
    // opens the same image.
    QPainter p(&image);
    list.DrawLine(&p, 0, 0, 300, 20, 0x0000FF, false);
  }
  EXPECT_EQ(image.pixelColor(10, 10), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
  {
    QPainter p(&image);
    list.DrawLine(&p, 0, 0, 300, 20, 0x0000FF, true);
  }
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::black));
}

}  // namespace
