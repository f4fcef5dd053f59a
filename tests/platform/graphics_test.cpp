// The framebuffer operations: figures, fills, images and the font.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/headless.h"

namespace {

using namespace plat::gfx;

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::reset();
    open();
  }

  // Pixels of row y from x0 to x1 as '#' and '.'.
  static std::string row(int y, int x0, int x1) {
    std::string s;
    for (int x = x0; x <= x1; ++x) s += getPixel(x, y) != 0 ? '#' : '.';
    return s;
  }

  static int setPixels() {
    int n = 0;
    for (const auto p : snapshot()) n += p;
    return n;
  }
};

TEST_F(GraphicsTest, OpenClearsTheScreenAndResetsTheDrawingState) {
  setColor(kBlack);
  setFillStyle(FillStyle::Empty, kBlack);
  setLineStyle(LineStyle::Dotted, 0, 3);
  bar(0, 0, 10, 10);
  putPixel(5, 5, kWhite);
  open();
  EXPECT_EQ(setPixels(), 0);
  EXPECT_EQ(getColor(), kWhite);
  line(0, 0, 3, 0);  // solid, thin, white
  EXPECT_EQ(row(0, 0, 4), "####.");
  EXPECT_EQ(row(1, 0, 4), ".....");
  bar(0, 2, 1, 2);  // solid fill in colour 1
  EXPECT_EQ(row(2, 0, 2), "##.");
}

TEST_F(GraphicsTest, PixelsOutsideTheScreenAreIgnoredAndReadAsZero) {
  putPixel(-1, 0, kWhite);
  putPixel(kWidth, 0, kWhite);
  putPixel(0, kHeight, kWhite);
  EXPECT_EQ(setPixels(), 0);
  EXPECT_EQ(getPixel(-1, -1), 0);
  EXPECT_EQ(getPixel(kWidth, 0), 0);
}

TEST_F(GraphicsTest, LineStylesDrawOnlyTheOneBitsOfTheirPatternFromBit15) {
  struct Case {
    LineStyle style;
    std::uint16_t pattern;
    const char* first16;
  };
  const Case cases[] = {
      {LineStyle::Solid, 0, "################"},
      {LineStyle::Dotted, 0, "##..##..##..##.."},
      {LineStyle::Center, 0, "######...####..."},
      {LineStyle::Dashed, 0, "#####...#####..."},
      {LineStyle::User, 0xAAAA, "#.#.#.#.#.#.#.#."},
      {LineStyle::User, 0x8001, "#..............#"},
  };
  for (const auto& c : cases) {
    clearDevice();
    setLineStyle(c.style, c.pattern, 1);
    line(10, 20, 41, 20);
    EXPECT_EQ(row(20, 10, 25), c.first16) << static_cast<int>(c.style) << " " << c.pattern;
    // The pattern repeats every 16 pixels.
    EXPECT_EQ(row(20, 26, 41), c.first16) << static_cast<int>(c.style);
  }
}

TEST_F(GraphicsTest, DottedRectangleFrameWithPatternAAAAKeepsItsCorners) {
  setLineStyle(LineStyle::User, 0xAAAA, 1);
  rectangle(10, 10, 18, 14);
  EXPECT_EQ(row(10, 10, 18), "#.#.#.#.#");
  EXPECT_EQ(row(14, 10, 18), "#.#.#.#.#");
  EXPECT_EQ(row(11, 10, 18), ".........");
  EXPECT_EQ(row(12, 10, 18), "#.......#");
  EXPECT_EQ(row(13, 10, 18), ".........");
}

TEST_F(GraphicsTest, RectangleDrawnTwiceInXorModeLeavesNoTrace) {
  bar(0, 0, 30, 30);
  setColor(kWhite);
  setWriteMode(WriteMode::Xor);
  for (const int thickness : {1, 3}) {
    setLineStyle(LineStyle::Solid, 0, thickness);
    rectangle(5, 5, 20, 20);
    const std::string across = thickness == 1 ? row(5, 4, 21) : row(5, 3, 22);
    EXPECT_EQ(across, thickness == 1 ? "#................#" : "#..................#");
    rectangle(5, 5, 20, 20);
    EXPECT_EQ(row(5, 4, 21), "##################") << thickness;
    EXPECT_EQ(row(12, 0, 30), std::string(31, '#')) << thickness;
  }
}

TEST_F(GraphicsTest, ThickLinesAddANeighbourOnEachSide) {
  setLineStyle(LineStyle::Solid, 0, 3);
  line(10, 10, 14, 10);
  EXPECT_EQ(row(9, 9, 15), ".#####.");
  EXPECT_EQ(row(10, 9, 15), ".#####.");
  EXPECT_EQ(row(11, 9, 15), ".#####.");
  EXPECT_EQ(row(12, 9, 15), ".......");
  clearDevice();
  line(20, 30, 20, 33);
  EXPECT_EQ(row(31, 18, 22), ".###.");
}

TEST_F(GraphicsTest, BarWithEmptyFillErasesWhateverTheColour) {
  bar(0, 0, 20, 20);
  setFillStyle(FillStyle::Empty, kWhite);
  bar(5, 5, 10, 10);
  EXPECT_EQ(row(5, 3, 12), "##......##");
  EXPECT_EQ(row(10, 3, 12), "##......##");
  EXPECT_EQ(row(11, 3, 12), "##########");
  // Corners given in either order; the part off the screen is cut.
  setFillStyle(FillStyle::Solid, kWhite);
  bar(kWidth + 5, kHeight + 5, kWidth - 2, kHeight - 1);
  EXPECT_EQ(row(kHeight - 1, kWidth - 3, kWidth - 1), ".##");
}

TEST_F(GraphicsTest, ImageRoundTripAndHeader) {
  setColor(kWhite);
  outTextXY(3, 2, "Hg");
  line(0, 0, 20, 11);
  const std::size_t size = imageSize(0, 0, 20, 11);
  EXPECT_EQ(size, 4u + 12u * 3u);
  std::vector<std::uint8_t> image(size);
  getImage(0, 0, 20, 11, image);
  EXPECT_EQ(image[0], 20);
  EXPECT_EQ(image[1], 0);
  EXPECT_EQ(image[2], 11);
  EXPECT_EQ(image[3], 0);
  const auto before = snapshot();
  bar(0, 0, 30, 30);
  putImage(0, 0, image, PutOp::Copy);
  const auto after = snapshot();
  for (int y = 0; y <= 11; ++y)
    for (int x = 0; x <= 20; ++x)
      ASSERT_EQ(after[static_cast<std::size_t>(y * kWidth + x)], before[static_cast<std::size_t>(y * kWidth + x)])
          << x << "," << y;
  // Padding bits past the width are clear.
  EXPECT_EQ(image[4 + 2] & 0x07, 0);
}

TEST_F(GraphicsTest, GetImageReadsPixelsOffTheScreenAsZero) {
  bar(kWidth - 4, 0, kWidth - 1, 0);
  std::vector<std::uint8_t> image(imageSize(kWidth - 4, 0, kWidth + 3, 0));
  getImage(kWidth - 4, 0, kWidth + 3, 0, image);
  EXPECT_EQ(image[4], 0xF0);
}

TEST_F(GraphicsTest, PutImageOperations) {
  // Screen 1100, image 1010 in each op.
  const std::uint16_t rows[] = {0xA000};
  const auto image = makeImage(4, 1, rows);
  struct Case {
    PutOp op;
    const char* expected;
  };
  const Case cases[] = {
      {PutOp::Copy, "#.#."}, {PutOp::Xor, ".##."}, {PutOp::Or, "###."},
      {PutOp::And, "#..."},  {PutOp::Not, ".#.#"},
  };
  for (const auto& c : cases) {
    clearDevice();
    putPixel(50, 7, kWhite);
    putPixel(51, 7, kWhite);
    putImage(50, 7, image, c.op);
    EXPECT_EQ(row(7, 50, 53), c.expected) << static_cast<int>(c.op);
    EXPECT_EQ(row(7, 54, 54), ".");
  }
}

TEST_F(GraphicsTest, PutImageReachingPastTheRightEdgeDrawsNothingButBottomRowsAreCut) {
  const std::uint16_t rows[] = {0xFF00, 0xFF00, 0xFF00};
  const auto image = makeImage(8, 3, rows);
  putImage(kWidth - 8, 0, image, PutOp::Copy);  // fits exactly
  EXPECT_EQ(row(0, kWidth - 8, kWidth - 1), "########");
  clearDevice();
  putImage(kWidth - 7, 0, image, PutOp::Copy);  // one pixel too wide
  EXPECT_EQ(setPixels(), 0);
  putImage(0, kHeight - 2, image, PutOp::Copy);  // last row cut off
  EXPECT_EQ(setPixels(), 16);
  EXPECT_EQ(row(kHeight - 1, 0, 8), "########.");
}

TEST_F(GraphicsTest, PutImageIgnoresShortBuffers) {
  const std::vector<std::uint8_t> header_only = {7, 0};
  putImage(0, 0, header_only, PutOp::Copy);
  // Header says 8x4 but only two rows are present: those two are drawn.
  const std::vector<std::uint8_t> short_rows = {7, 0, 3, 0, 0xFF, 0x81};
  putImage(0, 0, short_rows, PutOp::Copy);
  EXPECT_EQ(row(0, 0, 7), "########");
  EXPECT_EQ(row(1, 0, 7), "#......#");
  EXPECT_EQ(setPixels(), 10);
}

TEST_F(GraphicsTest, MakeImageFromSixteenBitRows) {
  const std::uint16_t icon[] = {0x0000, 0x3FF0, 0x1860};
  const auto image = makeImage(16, 3, icon);
  const std::vector<std::uint8_t> expected = {15, 0, 2, 0, 0x00, 0x00, 0x3F, 0xF0, 0x18, 0x60};
  EXPECT_EQ(image, expected);
  // Narrow images drop the bits past their width; wide ones take two words.
  const std::uint16_t narrow[] = {0xFFFF};
  EXPECT_EQ(makeImage(3, 1, narrow), (std::vector<std::uint8_t>{2, 0, 0, 0, 0xE0}));
  const std::uint16_t wide[] = {0x8000, 0x8000};
  EXPECT_EQ(makeImage(17, 1, wide), (std::vector<std::uint8_t>{16, 0, 0, 0, 0x80, 0x00, 0x80}));
  EXPECT_TRUE(makeImage(0, 1, wide).empty());
}

TEST_F(GraphicsTest, TextDrawsOnlySetPixelsInTheCurrentColour) {
  bar(0, 0, 15, 7);
  setColor(kBlack);
  outTextXY(0, 0, "I");
  // Black strokes of the I in a white cell; the right column stays white.
  int black = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) black += getPixel(x, y) == 0 ? 1 : 0;
    EXPECT_EQ(getPixel(7, y), 1);
  }
  EXPECT_GT(black, 0);
  EXPECT_EQ(row(0, 8, 15), "########");
}

TEST(FontTest, EveryPrintableCharacterHasPixelsInsideItsCell) {
  plat::headless::reset();
  open();
  for (int c = 32; c <= 126; ++c) {
    clearDevice();
    const char text[] = {static_cast<char>(c), '\0'};
    outTextXY(8, 8, text);
    int inside = 0;
    int total = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const int p = getPixel(x, y);
        total += p;
        if (x >= 8 && x < 15 && y >= 8 && y < 16) inside += p;  // the right column stays blank
      }
    if (c == ' ')
      EXPECT_EQ(total, 0);
    else
      EXPECT_GT(inside, 0) << "character " << c;
    EXPECT_EQ(inside, total) << "character " << c << " leaves its cell";
  }
}

TEST(FontTest, CharactersAreDistinct) {
  plat::headless::reset();
  open();
  std::vector<std::vector<std::uint8_t>> seen;
  for (int c = 32; c <= 126; ++c) {
    clearDevice();
    const char text[] = {static_cast<char>(c), '\0'};
    outTextXY(0, 0, text);
    std::vector<std::uint8_t> image(imageSize(0, 0, 7, 7));
    getImage(0, 0, 7, 7, image);
    for (std::size_t i = 0; i < seen.size(); ++i)
      EXPECT_NE(seen[i], image) << "characters " << (32 + i) << " and " << c << " look the same";
    seen.push_back(image);
  }
}

TEST_F(GraphicsTest, ExtremeCoordinatesAreClippedWithoutOverflow) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  line(kMin, 5, kMax, 5);
  EXPECT_EQ(row(5, 0, 2), "###");
  rectangle(kMin, kMin, kMax, kMax);
  bar(kMin, 100, kMax, 100);
  EXPECT_EQ(row(100, kWidth - 2, kWidth - 1), "##");
  outTextXY(kMax - 3, kMax - 3, "far away");
  outTextXY(kMin, 0, "far away");
  const std::uint16_t rows[] = {0xFFFF};
  putImage(kMin, kMin, makeImage(16, 1, rows), PutOp::Copy);
  putImage(kMax, 0, makeImage(16, 1, rows), PutOp::Copy);
  EXPECT_GT(imageSize(kMin, kMin, kMax, kMax), 4u);
  EXPECT_EQ(getPixel(kMin, kMax), 0);
}

TEST_F(GraphicsTest, GenerationMovesOnEveryChange) {
  const auto g = generation();
  putPixel(1, 1, kWhite);
  EXPECT_GT(generation(), g);
  const auto h = generation();
  EXPECT_EQ(getPixel(1, 1), 1);
  EXPECT_EQ(generation(), h);
}

TEST_F(GraphicsTest, CloseKeepsThePixelsForTheLastScreenshot) {
  putPixel(3, 3, kWhite);
  close();
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(getPixel(3, 3), 1);
}

}  // namespace
