/*
 * Checks the true-colour and 8-bit grey image buffers: their sizes and row strides, pixel and line
 * writes, and copying. Images start empty, and SetSize must give them a buffer before the tests
 * fill or read pixels. Raw buffer reads are compared with the pixel accessors, so the memory
 * layout is pinned as well as the values returned.
 */
#include "imagelib/renderimage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(RenderImages, ShapesOfTheTwoKinds) {
  ImgTrueColor colour;
  Img256Grey grey;
  // Starting at -1 shows that the calls themselves write the zeros of an empty image.
  int w = -1, h = -1, size = -1;
  colour.GetSize(w, h);
  EXPECT_EQ(w + h, 0);
  EXPECT_EQ(colour.GetBuffer(size), nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(grey.GetStride(), 0);

  // Grey rows are padded to a multiple of four bytes: width 5 takes 8, width 4 stays 4.
  struct Case {
    int width, height, greyStride;
  } cases[] = {{5, 3, 8}, {4, 2, 4}, {1, 1, 4}, {7, 1, 8}};
  for (const Case& c : cases) {
    colour.SetSize(c.width, c.height);
    grey.SetSize(c.width, c.height);
    EXPECT_EQ(colour.GetStride(), c.width * 4);
    colour.GetBuffer(size);
    EXPECT_EQ(size, c.width * 4 * c.height);
    EXPECT_EQ(grey.GetStride(), c.greyStride);
    grey.GetBuffer(size);
    EXPECT_EQ(size, c.greyStride * c.height);
  }
  EXPECT_EQ(colour.GetType(), 2);
  EXPECT_EQ(grey.GetType(), 1);

  // Sizes whose length does not fit the 32-bit length give no pixels, not a wrapped buffer.
  for (auto [w2, h2] : {std::pair{1 << 16, 1 << 16}, {-3, 4}, {4, -3}, {0x7FFFFFFF, 1}}) {
    // 65536 x 65536 grey bytes are 2^32, which would wrap to 0 in 32 bits.
    colour.SetSize(w2, h2);
    grey.SetSize(w2, h2);
    EXPECT_EQ(colour.GetBuffer(size), nullptr) << w2 << "x" << h2;
    EXPECT_EQ(size, 0);
    EXPECT_EQ(grey.GetBuffer(size), nullptr);
    EXPECT_EQ(size, 0);
  }
}

TEST(RenderImages, PixelsLinesAndFill) {
  Img256Grey grey;
  grey.SetSize(5, 2);
  grey.Fill(0x1234);  // the low byte
  const auto* bytes = static_cast<const unsigned char*>(grey.GetData());
  // Two rows of stride 8 make 16 bytes, so Fill covers the three padding bytes of each row too.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], 0x34);
  grey.SetPixel(4, 1, 128);
  EXPECT_EQ(bytes[1 * 8 + 4], 128);
  EXPECT_EQ(grey.GetGrey(4, 1), 128);
  EXPECT_EQ(grey.GetPixel(4, 1), 8421504);  // 0x808080
  // Both ends are inclusive, so 2 to 2 sets one pixel; 0x1FF keeps its low byte, 255.
  grey.HLine(2, 2, 0, 0x1FF);
  EXPECT_EQ(grey.GetGrey(2, 0), 255);
  EXPECT_EQ(grey.GetGrey(1, 0), 0x34);
  EXPECT_EQ(grey.GetGrey(3, 0), 0x34);

  ImgTrueColor colour;
  colour.SetSize(4, 3);
  colour.Fill(0x00102030);
  colour.HLine(1, 3, 2, 0x00FF0000);
  colour.SetPixel(0, 1, -1);
  const auto* words = static_cast<const int32_t*>(colour.GetData());
  EXPECT_EQ(words[2 * 4 + 0], 0x00102030);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(words[2 * 4 + c], 0x00FF0000);
  EXPECT_EQ(colour.GetPixel(0, 1), -1);
  EXPECT_EQ(words[1 * 4 + 0], -1);
}

TEST(RenderImages, CopiesOnlyBetweenImagesOfOneType) {
  ImgTrueColor a, b;
  a.SetSize(3, 2);
  a.Fill(0x00ABCDEF);
  a.SetPixel(2, 1, 7);
  // The target starts at another size, so the copy has to resize it.
  b.SetSize(1, 1);
  b.Fill(0);
  ASSERT_TRUE(CopyImgIfSameType(b, a));
  int w = 0, h = 0;
  b.GetSize(w, h);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_NE(b.GetData(), a.GetData());
  EXPECT_EQ(b.GetPixel(2, 1), 7);
  EXPECT_EQ(b.GetPixel(0, 0), 0x00ABCDEF);

  Img256Grey grey;
  grey.SetSize(2, 2);
  grey.Fill(9);
  EXPECT_FALSE(CopyImgIfSameType(b, grey));
  b.GetSize(w, h);
  EXPECT_EQ(w, 3);  // unchanged
  EXPECT_EQ(b.GetPixel(2, 1), 7);
  EXPECT_FALSE(CopyImgIfSameType(grey, b));
  EXPECT_EQ(grey.GetGrey(1, 1), 9);

  // A true-colour copy of a grey image takes its size and only the bytes the grey buffer has.
  ImgTrueColor fromGrey;
  fromGrey.CopyFrom(grey);
  fromGrey.GetSize(w, h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  // The 2 x 2 grey buffer holds 8 bytes, enough for just the first two four-byte pixels; the
  // second row is not checked.
  EXPECT_EQ(fromGrey.GetPixel(0, 0), 0x09090909);
  EXPECT_EQ(fromGrey.GetPixel(1, 0), 0x09090909);

  ImgTrueColor same;
  same.CopyFrom(a);
  EXPECT_EQ(0, std::memcmp(same.GetData(), a.GetData(), 24));
}

}  // namespace
