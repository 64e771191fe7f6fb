// The fixed-column fields every card of the bulk-data writer is made of.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "writers/vis_NASFwt.h"

namespace {

// What a field writer puts on a stream.
std::string Written(const std::function<void(FILE*)>& write)
{
  // The stream is a temporary file open for both writing and reading, and it is removed when
  // closed, so no test leaves a file behind.
  FILE* f = std::tmpfile();
  // A missing stream becomes a text that no expected field equals, so the comparison fails with a
  // readable reason.
  if (!f) return "<no file>";
  write(f);
  std::string text;
  // Going from writing to reading on one stream needs a repositioning call in between; this one
  // also puts the reading at the first byte.
  std::rewind(f);
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) text.push_back(static_cast<char>(c));
  std::fclose(f);
  return text;
}

std::string Blanks(int n)
{
  return std::string(static_cast<size_t>(n), ' ');
}

TEST(NASFwtField, RealsInSmallAndLargeFields)
{
  // The small field has 8 columns and the large one 16. -123456.7 takes nine characters, so the
  // small field rounds it to "-123457." while the large one keeps the decimal.
  const struct {
    double value;
    std::string small, large;
  } cases[] = {
      {1.5, Blanks(4) + "1.5 ", Blanks(12) + "1.5 "},
      {-1.5, Blanks(3) + "-1.5 ", Blanks(11) + "-1.5 "},
      {0.1, Blanks(5) + ".1 ", Blanks(13) + ".1 "},
      {0.0, Blanks(5) + "0. ", Blanks(13) + "0. "},
      {100.0, Blanks(3) + "100. ", Blanks(11) + "100. "},
      {0.0001, Blanks(2) + ".0001 ", Blanks(10) + ".0001 "},
      {2.0 / 3.0, ".6666667", ".666666666666667"},
      {123456.7, "123456.7", Blanks(7) + "123456.7 "},
      {-123456.7, "-123457.", Blanks(6) + "-123456.7 "},
      {210000.0, " 2.1E+5 ", Blanks(9) + "2.1E+5 "},
      {1e10, " 1.0E+10", Blanks(8) + "1.0E+10 "},
      {7.85e-9, " 7.85E-9", Blanks(8) + "7.85E-9 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Written([&](FILE* f) { vis_NASFwtWriteReal8(f, 0, c.value, 0); }), c.small);
    EXPECT_EQ(Written([&](FILE* f) { vis_NASFwtWriteReal16(f, 0, c.value, 0); }), c.large);
  }
}

TEST(NASFwtField, EmptyFieldsListsAndLineEnds)
{
  // The second argument counts empty fields ahead of the value and the last one asks for a line
  // end: two fields of 8 and six blanks of padding make the 22 blanks before 42.
  EXPECT_EQ(Written([](FILE* f) { vis_NASFwtWriteInt8(f, 2, 42, 1); }), Blanks(22) + "42\n");
  EXPECT_EQ(Written([](FILE* f) { vis_NASFwtWriteString8(f, 1, "YES", 0); }), Blanks(13) + "YES");
  EXPECT_EQ(Written([](FILE* f) { vis_NASFwtWriteReal8(f, 1, 1.5, 1); }), Blanks(12) + "1.5 \n");
  EXPECT_EQ(Written([](FILE* f) { vis_NASFwtWriteInt16(f, 1, -7, 1); }), Blanks(30) + "-7\n");
  EXPECT_EQ(Written([](FILE* f) { vis_NASFwtWriteString16(f, 0, "AB", 0); }), Blanks(14) + "AB");
  const double v[3] = {1.0, -2.0, 0.5};
  // The line end follows the last value only.
  EXPECT_EQ(Written([&](FILE* f) { vis_NASFwtWriteReals8(f, 1, 3, v, 1); }),
            Blanks(8) + "     1. " + "    -2. " + "     .5 \n");
  EXPECT_EQ(Written([&](FILE* f) { vis_NASFwtWriteReals16(f, 0, 2, v, 0); }),
            Blanks(13) + "1. " + Blanks(12) + "-2. ");
}

TEST(NASFwtField, OutputMediumWords)
{
  const struct {
    int plot, print;
    const char* word;
  } cases[] = {{0, 0, ""}, {1, 0, "PLOT"}, {0, 1, "PRINT"}, {1, 1, "PLOT,PRINT"}};
  for (const auto& c : cases) {
    // The old content shows that the case without any medium really writes an empty word.
    char text[16] = "junk";
    vis_NASFwtOutputMedium(c.plot, c.print, text);
    EXPECT_STREQ(text, c.word) << c.plot << c.print;
  }
}

}  // namespace
