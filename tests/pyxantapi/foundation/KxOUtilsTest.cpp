/*
 * Exercises ID lookup through a sort index, the building of that index, hashing, and text
 * conversion between UTF-8 and UTF-16. A sort index lists array positions in ascending order of
 * their IDs; one test builds it and another hands it to the lookup, which overwrites a list of IDs
 * with positions. The conversion tests also fix who frees a returned buffer and whether its length
 * includes a terminator. Debug mode is global, so the test that switches it puts the old value
 * back at its end.
 */
#include "KxOUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KxObject.h"
#include "KxString.h"
#include "pyxantapi/TextTestSupport.h"

namespace {

TEST(KxOUtils, ConvertIDsToIndices)
{
  struct Case {
    std::vector<int> ids;
    std::vector<int> sortIndex;
    std::vector<int> list;
    bool ok;
    std::vector<int> result;
  };
  // In the second case 30 sits at position 0 and 10 at position 1, so {30, 10} becomes {0, 1}. In
  // the third, 25 has no match: it stays in the list as it was, its neighbours are still
  // converted, and the result is false.
  const Case cases[] = {
      {{10, 20, 30}, {0, 1, 2}, {30, 10}, true, {2, 0}},
      {{30, 10, 20}, {1, 2, 0}, {30, 10}, true, {0, 1}},
      {{10, 20, 30}, {0, 1, 2}, {20, 25, 30}, false, {1, 25, 30}},
  };
  bool debug = KxIsDebugMode();
  // An unknown ID is reported on standard output in debug mode; the table has one, so reporting is
  // off here.
  KxSetDebugMode(false);
  for (const Case& c : cases) {
    std::vector<int> list = c.list;
    EXPECT_EQ(c.ok, KxConvertIDsToIndices(c.ids.data(), c.sortIndex.data(),
                                          static_cast<int>(c.ids.size()), list.data(),
                                          static_cast<int>(list.size())));
    EXPECT_EQ(c.result, list);
  }
  int ids[] = {1};
  int order[] = {0};
  int list[] = {1};
  // A null table or a zero count is refused before the list is touched, which the check on list[0]
  // confirms.
  EXPECT_FALSE(KxConvertIDsToIndices(nullptr, order, 1, list, 1));
  EXPECT_FALSE(KxConvertIDsToIndices(ids, order, 0, list, 1));
  EXPECT_FALSE(KxConvertIDsToIndices(ids, order, 1, list, 0));
  EXPECT_EQ(1, list[0]);

  // Reporting has to be on for the message about the unknown ID to reach the captured output.
  KxSetDebugMode(true);
  ::testing::internal::CaptureStdout();
  int missing[] = {7};
  KxConvertIDsToIndices(ids, order, 1, missing, 1);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(std::string::npos,
            out.find("Refers to node with user defined ID = 7. No such ID exists.\n"
                     "  Function:   KxConvertIDsToIndices()\n  File:       KxOUtils\n"
                     "  Line:       1000"));
  KxSetDebugMode(debug);
}

TEST(KxOUtils, CreateSortIndex)
{
  struct Case {
    std::vector<int> ids;
    std::vector<int> order;
  };
  // Equal IDs keep their original order, as {5, 5, 7} shows. For {7, 5, 6} the smallest is at
  // position 1, then 2, then 0.
  const Case cases[] = {{{5, 5, 7}, {0, 1, 2}},
                        {{7, 5, 6}, {1, 2, 0}},
                        {{3}, {0}},
                        {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}}};
  for (const Case& c : cases) {
    // Filled with -1, which is no valid position, so a slot left unwritten would show.
    std::vector<int> order(c.ids.size(), -1);
    ASSERT_TRUE(KxCreateSortIndex(c.ids.data(), order.data(), static_cast<int>(c.ids.size())));
    EXPECT_EQ(c.order, order);
  }
  int one = 1;
  EXPECT_FALSE(KxCreateSortIndex(&one, nullptr, 1));
  EXPECT_FALSE(KxCreateSortIndex(&one, &one, 0));
}

TEST(KxOUtils, Hash)
{
  const unsigned short ab[] = {65, 66};
  EXPECT_EQ(0u, KxComputeHash(ab, 0));
  // A single unit hashes to its own value and an empty sequence to 0.
  EXPECT_EQ(65u, KxComputeHash(ab, 1));
  EXPECT_EQ(3751655857u, KxComputeHash(ab, 2));
  // The string's hash must agree with the free function over the same units.
  EXPECT_EQ(3751655857u, KxString("AB").GetHash());
  EXPECT_EQ(0u, KxString().GetHash());
}

TEST(KxOUtils, Utf8AndUtf16Conversions)
{
  struct Case {
    const char16_t* text;
    std::string utf8;
  };
  // Covers UTF-8 sequences of one to four bytes; the last character is a surrogate pair in UTF-16
  // and must come out as one sequence of four.
  const Case cases[] = {
      {u"abc", "abc"},
      {u"\u00e9", "\xC3\xA9"},
      {u"tab\there", "tab\there"},
      {u"\u20ac \U0001F600", "\xE2\x82\xAC \xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    KxString s(c.text);
    int count = 0;
    char* bytes = s.ToUTF8(&count);
    ASSERT_NE(nullptr, bytes);
    // The count includes the terminating zero byte.
    EXPECT_EQ(static_cast<int>(c.utf8.size()) + 1, count);
    EXPECT_EQ(c.utf8, std::string(bytes));
    // The buffer belongs to the caller and was allocated as an array.
    delete[] bytes;
    KxString back = KxStringFromUTF8(c.utf8.c_str(), static_cast<int>(c.utf8.size()));
    EXPECT_EQ(std::u16string(c.text), U16(back));
  }
  int count = 0;
  char* empty = KxString().ToUTF8(&count);
  ASSERT_NE(nullptr, empty);
  // An empty string still yields a buffer, holding the terminator alone. The UTF-16 variant below
  // returns null and -1 instead.
  EXPECT_EQ(1, count);
  EXPECT_EQ(0, empty[0]);
  delete[] empty;

  EXPECT_EQ(nullptr, KxString().ToUTF16Bytes(&count));
  EXPECT_EQ(-1, count);
  char* raw = KxString(u"A\u0142").ToUTF16Bytes(&count);
  ASSERT_NE(nullptr, raw);
  // Two units of two bytes each, with no terminator counted.
  EXPECT_EQ(4, count);
  // Low byte first: 0x0142 becomes 42 01. The explicit length is needed because the data contains
  // a zero byte.
  EXPECT_EQ(std::string("A\0\x42\x01", 4), std::string(raw, 4));
  delete[] raw;

  const unsigned short units[] = {'h', 'i', 0, 'x'};
  // Reading stops at the zero unit, although the given length of 4 reaches past it.
  EXPECT_EQ(u"hi", U16(KxStringFromUTF16(units, 4)));
  EXPECT_TRUE(KxStringFromUTF16(nullptr, 3).IsEmpty());
  EXPECT_TRUE(KxStringFromUTF16(units, -2).IsEmpty());
  EXPECT_FALSE(KxIsBigEndian());
  EXPECT_TRUE(KxIsLittleEndian());
}

}  // namespace
