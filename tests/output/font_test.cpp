// The printer font as the build makes it: its layout, a glyph for every
// code the translation of Beta Code can send, and dot patterns the print
// head can print.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "output/epson_fx.h"
#include "output/output_fixture.h"
#include "ui/greek.h"

namespace {

std::string BuiltFont() {
  return outputtest::ReadFile(std::string(PELMAR_BINARY_DIR) + "/epson_fx.fxf");
}

std::uint8_t Byte(const std::string& font, int record, int offset) {
  return static_cast<std::uint8_t>(font[static_cast<std::size_t>(record * kFxRecordSize + offset)]);
}

TEST(FontTest, EightyThreeRecordsOfDistinctCodes) {
  const std::string font = BuiltFont();
  ASSERT_EQ(font.size(), static_cast<std::size_t>(kFxFontBytes));
  std::set<std::uint8_t> codes;
  for (int r = 0; r < kFxRecords; ++r) {
    codes.insert(Byte(font, r, 0));
  }
  EXPECT_EQ(codes.size(), static_cast<std::size_t>(kFxRecords));
}

TEST(FontTest, ItDefinesTheLettersMarksAndPunctuation) {
  // The small letters and final sigma, the capitals, the punctuation, the
  // marks and the iota subscript bar, and the digits and low line, which
  // Beta Code printed raw in the Greek set may hold. Each has its glyph on
  // the screen too.
  const std::string expected =
      "abgdezhqiklmncoprstufxywj"
      "ABGDEVZHQIKLMNCOPRSTUFXYWJ"
      "',.;:-!?"
      "()/\\=+|[<{]>}"
      "0123456789_";
  const std::string font = BuiltFont();
  std::set<char> defined;
  for (int r = 0; r < kFxRecords; ++r) {
    defined.insert(static_cast<char>(Byte(font, r, 0)));
  }
  EXPECT_EQ(defined, std::set<char>(expected.begin(), expected.end()));
  for (const char c : expected) {
    EXPECT_TRUE(HasGreekGlyph(static_cast<unsigned char>(c))) << c;
  }
}

TEST(FontTest, TheHeadPrintsNoDotsInNeighbouringColumns) {
  const std::string font = BuiltFont();
  for (int r = 0; r < kFxRecords; ++r) {
    int first = -1;
    int last = 0;
    for (int c = 0; c < 11; ++c) {
      const std::uint8_t column = Byte(font, r, 2 + c);
      if (c > 0) {
        EXPECT_EQ(column & Byte(font, r, 1 + c), 0)
            << "glyph " << Byte(font, r, 0) << " column " << c;
      }
      if (column != 0) {
        first = first < 0 ? c : first;
        last = c;
      }
    }
    // The attribute byte gives the glyph's first and last columns.
    const std::uint8_t attribute = Byte(font, r, 1);
    EXPECT_EQ((attribute >> 4) & 7, first) << "glyph " << Byte(font, r, 0);
    EXPECT_EQ(attribute & 0x0F, last) << "glyph " << Byte(font, r, 0);
  }
}

}  // namespace
