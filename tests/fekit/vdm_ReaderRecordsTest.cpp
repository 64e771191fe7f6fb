/*
 * Exercises a block-structured text reader and the small record objects used with it, comparing
 * each result with a value worked out by hand. The reader tests write a file into a temporary
 * folder, open it and move one shared cursor: block calls find the next id, field calls go to a
 * line counted within the block, and Tell, Seek and Rewind work on the place in the file. The
 * cursor carries over from call to call, so the order of the checks matters. The record test fills
 * objects, iterates them to their end mark and releases a whole tree of nested objects through its
 * top.
 */
#include "vdm/vdm_FEMAPLibio.h"
#include "vdm/vdm_NatLoc.h"
#include "vdm/vdm_ReaderRecords.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using kittest::TempDir;

const char kNeutral[] =
    "   -1\n"
    "   100\n"
    "<NULL>\n"
    "4.1,\n"
    "   -1\n"
    "   -1\n"
    "   403\n"
    "1,2,3,4\n"
    "1,2\n"
    "2.5, -1.0e+03 7\n"
    "   -1\n"
    "   -1\n"
    "   -1\n"
    "   601\n";

TEST(FEMAPLibio, BlocksLinesAndFields)
{
  TempDir tmp;
  vdm_FEMAPLibio* p = vdm_FEMAPLibioBegin();
  int st = -1, id = -1;
  vdm_FEMAPLibioOpen(p, tmp.Write("m.neu", kNeutral).c_str(), &st);
  ASSERT_EQ(st, 0);
  vdm_FEMAPLibioNextBlock(p, &id);
  EXPECT_EQ(id, 100);
  vdm_FEMAPLibioNextBlock(p, &id);
  EXPECT_EQ(id, 403);
  int ints[3] = {9, 9, 9};
  EXPECT_EQ(vdm_FEMAPLibioGetInts(p, 2, 0, 3, ints), 0);
  EXPECT_EQ((std::vector<int>{ints[0], ints[1], ints[2]}), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(vdm_FEMAPLibioGetInts(p, 1, 0, 3, ints), 0);  // behind the block line: stays on line 2
  EXPECT_EQ(ints[1], 2);
  double d[3];
  // Commas and blanks both separate fields, so "2.5, -1.0e+03 7" gives three numbers.
  EXPECT_EQ(vdm_FEMAPLibioGetDoubles(p, 3, 0, 3, d), 0);
  EXPECT_EQ((std::vector<double>{d[0], d[1], d[2]}), (std::vector<double>{2.5, -1000.0, 7.0}));
  char text[300];
  EXPECT_EQ(vdm_FEMAPLibioGetText(p, 3, text), 0);
  EXPECT_STREQ(text, "2.5, -1.0e+03 7");
  int v = 5;
  EXPECT_EQ(vdm_FEMAPLibioGetInt(p, 4, 0, &v), 1);  // the block ends first
  EXPECT_EQ(v, 0);
  EXPECT_EQ(vdm_FEMAPLibioGetText(p, 5, text), -1);
  int line;
  vdm_FEMAPLibioGetLineNumber(p, &line);
  // The count runs from the top of the file, not of the block.
  EXPECT_EQ(line, 11);
  // The closing delimiter was read by GotoLine: two delimiters in a row
  // make the next line the id line whatever it holds.
  vdm_FEMAPLibioNextBlock(p, &id);
  EXPECT_EQ(id, 601);
  vdm_FEMAPLibioNextBlock(p, &id);
  EXPECT_EQ(id, 0);  // no further block
  vdm_FEMAPLibioRewind(p);
  vdm_FEMAPLibioNextBlock(p, &id);
  EXPECT_EQ(id, 100);
  vdm_FEMAPLibioEnd(p);
  vdm_FEMAPLibioEnd(nullptr);

  p = vdm_FEMAPLibioBegin();
  vdm_FEMAPLibioOpen(p, tmp.File("missing.neu").c_str(), &st);
  EXPECT_EQ(st, 6);
  vdm_FEMAPLibioNextBlock(p, &id);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(vdm_FEMAPLibioIsDelimiter("   -1"), 1);
  EXPECT_EQ(vdm_FEMAPLibioIsDelimiter("  -1 "), 1);
  EXPECT_EQ(vdm_FEMAPLibioIsDelimiter("-1"), 1);
  // A data row may begin with -1; only a line with nothing but blanks around the -1 ends a block.
  EXPECT_EQ(vdm_FEMAPLibioIsDelimiter("-1,0,0,"), 0);
  EXPECT_EQ(vdm_FEMAPLibioIsDelimiter("    -1.5,"), 0);
  vdm_FEMAPLibioEnd(p);
}

TEST(FEMAPLibio, WideTextAndLongLines)
{
  TempDir tmp;
  std::string file = "   -1\n   401\n";
  file += std::string("T\0i\0t\0l\0e\0\n", 11);        // UTF-16
  file += std::string("A\0\0\0B\0\0\0C\0\0\0\n", 13);  // UTF-32
  file += std::string(400, 'x') + " 17\n" + "3\n";     // cut at 255 bytes
  vdm_FEMAPLibio* p = vdm_FEMAPLibioBegin();
  int st, id;
  vdm_FEMAPLibioOpen(p, tmp.Write("w.neu", file).c_str(), &st);
  vdm_FEMAPLibioNextBlock(p, &id);
  char text[300];
  // The result is the byte length of wide text with its two-byte terminator: five letters and the
  // end make 6 x 2 = 12. Narrow text gives 0.
  EXPECT_EQ(vdm_FEMAPLibioGetText(p, 1, text), 12);
  EXPECT_EQ(std::string(text, 12), std::string("T\0i\0t\0l\0e\0\0\0", 12));
  // Four-byte characters come back as two-byte ones: (3 + 1) x 2 = 8.
  EXPECT_EQ(vdm_FEMAPLibioGetText(p, 2, text), 8);
  EXPECT_EQ(std::string(text, 8), std::string("A\0B\0C\0\0\0", 8));
  EXPECT_EQ(vdm_FEMAPLibioGetText(p, 3, text), 0);
  EXPECT_EQ(std::string(text), std::string(255, 'x'));
  int v;
  EXPECT_EQ(vdm_FEMAPLibioGetInt(p, 4, 0, &v), 0);
  EXPECT_EQ(v, 3);
  vdm_FEMAPLibioEnd(p);
}

// Lines of every kind across a file far larger than what the reader takes in at once:
// each reads whole wherever it falls, and a place told before a line brings that line
// back, whether it lies behind, among or beyond the bytes already taken in.
TEST(FEMAPLibio, LinesReadAndFoundAgainAcrossAWholeFile)
{
  TempDir tmp;
  std::string file;
  std::vector<std::string> want;
  for (int i = 0; i < 6000; ++i) {
    std::string text;
    // Lengths run from 0 to 299, past the 255 bytes a line keeps: i = 8 gives 296 letters, read
    // back as 255. At i = 300 the length is 0, and an empty line reads as one blank.
    for (int k = 0; k < (i * 37) % 300; ++k) text += char('a' + (i + k) % 26);
    if (i % 7 == 3) {
      file += std::string("W\0", 2) + "\n" + std::string(1, '\0');  // wide: "\n\0" ends it
      want.push_back("W");
    } else if (i % 11 == 5) {
      file += i % 2 ? "\r\n" : "\n";
      want.push_back(" ");
    } else {
      file += text + (i % 5 == 1 ? "\r\n" : "\n");
      want.push_back(text.empty() ? " " : text.substr(0, 255));
    }
  }
  // A failed ASSERT leaves the test at once; the owning pointer still ends the reader then.
  std::unique_ptr<vdm_FEMAPLibio, void (*)(vdm_FEMAPLibio*)> io(vdm_FEMAPLibioBegin(),
                                                                vdm_FEMAPLibioEnd);
  vdm_FEMAPLibio* p = io.get();
  int st = -1, delim = 0;
  vdm_FEMAPLibioOpen(p, tmp.Write("big.neu", file).c_str(), &st);
  ASSERT_EQ(st, 0);
  std::vector<int64_t> at;
  for (size_t i = 0; i < want.size(); ++i) {
    int64_t pos = -1;
    // Told before the read, so at[i] is where line i starts.
    vdm_FEMAPLibioTell(p, &pos);
    at.push_back(pos);
    const char* line = vdm_FEMAPLibioReadLine(p, &delim);
    ASSERT_NE(line, nullptr) << i;
    ASSERT_EQ(std::string(line), want[i]) << i;
  }
  EXPECT_EQ(vdm_FEMAPLibioReadLine(p, &delim), nullptr);
  int64_t end = -1;
  vdm_FEMAPLibioTell(p, &end);
  EXPECT_EQ(end, int64_t(file.size()));
  for (size_t i : {size_t(5000), size_t(12), size_t(13), size_t(2999), size_t(3001), size_t(5999),
                   size_t(0), size_t(4000)}) {
    vdm_FEMAPLibioSeek(p, at[i]);
    const char* line = vdm_FEMAPLibioReadLine(p, &delim);
    ASSERT_NE(line, nullptr) << i;
    EXPECT_EQ(std::string(line), want[i]) << i;
    line = vdm_FEMAPLibioReadLine(p, &delim);
    if (i + 1 < want.size()) EXPECT_EQ(std::string(line ? line : "-"), want[i + 1]) << i;
  }
  vdm_FEMAPLibioRewind(p);
  EXPECT_EQ(std::string(vdm_FEMAPLibioReadLine(p, &delim)), want[0]);
}

TEST(ReaderRecords, PairsListsAndLocators)
{
  int a, b, c, d, e;
  vdm_FEMAPPairs* pairs = vdm_FEMAPPairsBegin();
  // The records are addresses of locals, so the pairs object must hand them back without ever
  // freeing them.
  vdm_FEMAPPairsAppend(pairs, 7, &a);
  vdm_FEMAPPairsAppend(pairs, 9, &b);
  vdm_FEMAPPairsUpdateMax(pairs, 4);
  vdm_FEMAPPairsUpdateMax(pairs, 2);
  for (int code : {-1, -2, 5}) vdm_FEMAPPairsSetFlag(pairs, code);
  vdm_FEMAPPairsInitIter(pairs);
  int value;
  void* rec;
  std::vector<std::pair<int, void*>> got;
  for (;;) {
    vdm_FEMAPPairsNextIter(pairs, &value, &rec);
    // A null record is the only end mark; that same last call also sets the value to -1, checked
    // after the loop.
    if (!rec) break;
    got.push_back({value, rec});
  }
  EXPECT_EQ(got, (std::vector<std::pair<int, void*>>{{7, &a}, {9, &b}}));
  EXPECT_EQ(value, -1);
  vdm_FEMAPPairsGetMax(pairs, &value);
  EXPECT_EQ(value, 4);
  vdm_FEMAPPairsGetFlags(pairs, &value);
  EXPECT_EQ(value, 5);
  vdm_FEMAPPairsEnd(pairs);

  vdm_CGNSVList* list = vdm_CGNSVListBegin();
  for (int i = 1; i <= 3; ++i) vdm_CGNSVListAdd(list, &got, i, 10 * i, 100 * i, -i);
  vdm_CGNSVListInitIter(list);
  void* item;
  for (int i = 1; i <= 3; ++i) {
    vdm_CGNSVListNextIter(list, &item, &a, &b, &c, &d);
    EXPECT_EQ(item, &got);
    EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{i, 10 * i, 100 * i, -i}));
  }
  vdm_CGNSVListNextIter(list, &item, &a, &b, &c, &d);
  EXPECT_EQ(item, nullptr);
  // Past the end the numbers are cleared too, so none of the last entry's 3, 30, 300, -3 remains.
  EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{0, 0, 0, 0}));
  vdm_CGNSVListDef(list, 1, 2, 3, 4);
  vdm_CGNSVListInq(list, &a, &b, &c, &d);
  EXPECT_EQ(d, 4);
  vdm_CGNSVListEnd(list);

  vdm_D3DLoc* loc = vdm_D3DLocBegin();
  vdm_D3DLocGetPair(loc, &a, &b);
  EXPECT_EQ((std::vector<int>{a, b}), (std::vector<int>{-1, -1}));
  vdm_D3DLocDef(loc, 1, 2, 3, 4, 5);
  vdm_D3DLocInq(loc, &a, &b, &c, &d, &e);
  EXPECT_EQ(e, 5);
  // 2^40 does not fit in 32 bits, so a position narrowed on the way would not come back equal.
  vdm_D3DLocSetPos(loc, int64_t(1) << 40);
  int64_t pos;
  vdm_D3DLocGetPos(loc, &pos);
  EXPECT_EQ(pos, int64_t(1) << 40);
  vdm_D3DLocEnd(loc);

  // A native locator with nested locators in its directory releases them all.
  vdm_NatLoc* top = vdm_NatLocBegin();
  vdm_NatLocDef(top, 28, 116, 100);
  vdm_NatLocSetPath(top, "/data", "model.nat");
  const char* path;
  vdm_NatLocGetPath(top, &path);
  EXPECT_STREQ(path, "/data/model.nat");
  vdm_Library* dir = vdm_LibraryBegin();
  vdm_LibraryDef(dir, "/data/model.nat", 1);
  for (int i = 0; i < 2; ++i) {
    vdm_Dataset* ds = vdm_DatasetBegin();
    vdm_DatasetDef(ds, "SUB.L", 0, 0, 0, 0);
    vdm_NatLoc* inner = vdm_NatLocBegin();
    vdm_NatLocSetPath(inner, "x", "y");
    vdm_Library* deeper = vdm_LibraryBegin();
    vdm_LibraryDef(deeper, "x/y", 1);
    vdm_Dataset* leaf = vdm_DatasetBegin();
    vdm_DatasetDef(leaf, "X.N", 3, 3, 1, 4);
    // Each pass makes five objects: dataset, inner locator, its library, the leaf and the leaf's
    // own locator. With the top and its directory, two passes make twelve.
    vdm_DatasetSetPtr(leaf, vdm_NatLocBegin());
    vdm_LibraryAddDataset(deeper, leaf);
    vdm_NatLocSetLibrary(inner, deeper);
    vdm_DatasetSetPtr(ds, inner);
    vdm_LibraryAddDataset(dir, ds);
  }
  vdm_NatLocSetLibrary(top, dir);
  int64_t x, y, z;
  vdm_NatLocInq(top, &x, &y, &z);
  EXPECT_EQ(y, 116);
  // Ownership runs from locator to library to dataset to the locator set on it, so this one call
  // must release all twelve. Ending an inner object separately would release it twice.
  vdm_NatLocEnd(top);  // the leak checker sees anything left behind
  vdm_NatLocEnd(nullptr);
}

}  // namespace
