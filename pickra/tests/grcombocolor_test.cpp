/*
 * Checks the colour combo from both sides: palettes are assigned and read back through count,
 * selection and entries, and one line is painted into an image whose pixels are compared. Each
 * test gets a fresh control from the fixture, so no palette carries over from one test to the
 * next.
 */
#include "grcombocolor.h"
#include "ui/app.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <gtest/gtest.h>

namespace {

class ColorComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before any widget is made, so this comes before Create.
    qv::ui::EnsureApplication();
    m_combo.Create(nullptr);
  }
  CGRcomboCOLOR m_combo;
};

TEST_F(ColorComboTest, PaletteBecomesTheLinesAndTheFirstIsSelected) {
  tag_Colorstr palette[3] = {{0x0000FF, "Red"}, {0x00FF00, "Green"}, {0x0000FF, "Red"}};
  m_combo.AssignPalette(palette, 3);
  ASSERT_EQ(m_combo.GetCount(), 3);
  EXPECT_EQ(m_combo.GetCurSel(), 0);
  for (int i = 0; i < 3; ++i) {
    const tag_Colorstr* e = m_combo.GetEntry(i);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e, &palette[i]);  // the control's own copy
    EXPECT_EQ(e->color, palette[i].color);
    EXPECT_EQ(e->name, palette[i].name);
  }
  // Entries 0 and 2 are both "Red" with 0x0000FF: duplicates stay separate lines but compare as
  // equal.
  EXPECT_EQ(m_combo.CompareItem(0, 2), 0);
  EXPECT_EQ(m_combo.GetComboBox()->view()->sizeHintForRow(0), 20);
}

TEST_F(ColorComboTest, SecondPaletteReplacesTheFirst) {
  tag_Colorstr first[2] = {{0x000000, "Black"}, {0xFFFFFF, "White"}};
  tag_Colorstr second[1] = {{0x808080, "Grey"}};
  m_combo.AssignPalette(first, 2);
  m_combo.AssignPalette(second, 1);
  ASSERT_EQ(m_combo.GetCount(), 1);
  EXPECT_EQ(m_combo.GetEntry(0)->name, "Grey");
  EXPECT_EQ(m_combo.GetEntry(1), nullptr);

  // A count of zero empties the list even though the pointer is valid.
  m_combo.AssignPalette(second, 0);
  EXPECT_EQ(m_combo.GetCount(), 0);
  EXPECT_EQ(m_combo.GetCurSel(), -1);
}

TEST_F(ColorComboTest, LineShowsSwatchAndName) {
  tag_Colorstr palette[1] = {{0x00306090, "Ochre"}};  // red 0x90, green 0x60, blue 0x30
  m_combo.AssignPalette(palette, 1);
  const int w = QFontMetrics(m_combo.GetComboBox()->font()).horizontalAdvance("888888888888888");
  const int width = w + 100;
  QImage img(width, 20, QImage::Format_RGB32);
  {
    // The painter's scope ends before the pixels are read, so drawing is finished by then.
    QPainter p(&img);
    m_combo.DrawItem(&p, QRect(0, 0, width, 20), 0, false);
  }
  EXPECT_EQ(img.pixel(0, 0), 0xFFFFFFFFu);                     // the line is white
  EXPECT_EQ(img.pixel(2, 2), qRgb(0x90, 0x60, 0x30));          // the swatch starts 2 pixels in
  // With width = w + 100 the swatch's last column is 101 and column 102 is white, whatever the
  // font measures.
  EXPECT_EQ(img.pixel(width + 2 - w - 1, 17), qRgb(0x90, 0x60, 0x30));
  EXPECT_EQ(img.pixel(width + 2 - w, 17), 0xFFFFFFFFu);        // and ends at the name's room
  EXPECT_EQ(img.pixel(2, 18), 0xFFFFFFFFu);
  {
    QPainter p(&img);
    m_combo.DrawItem(&p, QRect(0, 0, width, 20), 0, true);
  }
  EXPECT_EQ(img.pixel(0, 0), 0xFF000000u);  // selected: black
  EXPECT_EQ(img.pixel(5, 5), qRgb(0x90, 0x60, 0x30));
}

}  // namespace
