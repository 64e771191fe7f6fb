/*
 * Exercises vdm_Dataset headers from definition through name parsing, attributes, byte stream,
 * printing and copying, and compares the results with values written out here. An ErrorRecorder
 * catches the reports, and its last entry gives the function, code and text. HeaderText turns a
 * header into one string, which lets a renamed copy be compared with a header built by copying and
 * then setting the name. The allocation tests run the work once under CountingHooks to gather its
 * sites, then again for each failure point, and expect a whole header or a failure with nothing
 * left live.
 */
#include "vdm/vdm_Dataset.h"

#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Dataset_p.h"

#include "KitTestSupport.h"
#include "MemHooksSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

// Makes the attribute as a separate record, whereas vdm_DatasetAddAttString leaves the making to
// the dataset; the tests mix both because the two are stored differently. The length includes the
// terminating null, so Position is 9 long. The record is not ended here once it has been added.
void AddStringAttribute(vdm_Dataset* d, const char* name, const char* value)
{
  vdm_Attribute* a = vdm_AttributeBegin();
  vdm_AttributeDef(a, name, int(std::strlen(value)) + 1, 3);
  vdm_AttributeSetValuec(a, value);
  vdm_DatasetAddAttribute(d, a);
}

std::vector<unsigned char> HeaderStream(vdm_Dataset* d)
{
  int n = 0;
  vdm_DatasetStreamNum(d, &n);
  std::vector<unsigned char> block(static_cast<size_t>(n));
  vdm_DatasetStreamSave(d, block.data());
  return block;
}

TEST(vdm_Dataset, DefinitionKeepsKindAttributesAndPointers)
{
  ErrorRecorder rec;
  vdm_Dataset* d = vdm_DatasetBegin();
  vdm_DatasetDef(d, "X.N", 30000000000LL, 3, 10000000, 4);
  vdm_DatasetSetKind(d, 1020);
  AddStringAttribute(d, "Contents", "Position");
  int marker;
  vdm_DatasetSetPtr(d, &marker);
  // Type 8 is refused and the header must stay as it was: the record length read further down is
  // still 30000000000, not 8.
  vdm_DatasetDef(d, "X.N", 8, 8, 1, 8);
  EXPECT_EQ(rec.Last(), (Report{"vdm_DatasetDef", 2, "type= 8"}));
  vdm_DatasetDef(d, "", 8, 8, 1, 1);
  EXPECT_EQ(rec.Last(), (Report{"vdm_DatasetDef", 1, "Blank dataset name"}));
  vdm_DatasetDef(d, nullptr, 8, 8, 1, 1);
  EXPECT_EQ(vdm_DatasetError(d), 1);
  char name[256];
  int64_t lrec = 0;
  int nrow, ncol, type, lrec32, kind, natt;
  vdm_DatasetInq(d, name, &lrec, &nrow, &ncol, &type);
  EXPECT_EQ(lrec, 30000000000LL);
  vdm_DatasetInq32(d, name, &lrec32, &nrow, &ncol, &type);
  // The 32-bit inquiry hands back the low half: 30000000000 less 6 * 4294967296 is 4230196224,
  // which is negative as an int, hence the comparison as unsigned.
  EXPECT_EQ(uint32_t(lrec32), uint32_t(30000000000ULL & 0xffffffffu));
  vdm_DatasetDef(d, "Y.N", 14, 1, 14, 14);
  vdm_DatasetGetKind(d, &kind);
  vdm_DatasetGetNumAttributes(d, &natt);
  void* ptr = nullptr;
  vdm_DatasetGetPtr(d, &ptr);
  EXPECT_EQ(kind, 1020);
  EXPECT_EQ(natt, 1);
  EXPECT_EQ(ptr, &marker);
  vdm_Attribute* a = nullptr;
  // Indices start at 0, so with one attribute 1 is already out of range.
  vdm_DatasetGetAttribute(d, 1, &a);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(rec.Last(), (Report{"vdm_DatasetGetAttribute", 1, ""}));
  vdm_DatasetEnd(d);
}

TEST(vdm_Dataset, NamePartsAreCachedAtSetName)
{
  vdm_Dataset* d = vdm_DatasetBegin();
  // The name holds two known components, a qualifier with a value, entity E and two ids, so the
  // third id must read 0.
  vdm_DatasetDef(d, "D.[X,Y,Set=3].E:12:2", 6, 3, 2, 2);
  char roottext[256], user[256], qual[256];
  int root, hist, ncomp, comps[5], imag, section, et, st, i1, i2, i3;
  vdm_DatasetGetNameInfo(d, roottext, &root, &hist, &ncomp, comps, user, &imag, qual, &section, &et,
                         &st, &i1, &i2, &i3);
  EXPECT_STREQ(roottext, "D");
  EXPECT_EQ(root, -1);  // no "DataType": not a result dataset
  EXPECT_EQ(ncomp, 2);
  EXPECT_EQ(comps[0], 0);
  EXPECT_EQ(comps[1], 1);
  EXPECT_STREQ(user, "Set=3");
  EXPECT_EQ(et, 4);
  EXPECT_EQ(i1, 12);
  EXPECT_EQ(i2, 2);
  EXPECT_EQ(i3, 0);
  int num, quals[12], kinds[12], iv[12];
  float rv[12];
  vdm_DatasetGetQualValues(d, &num, quals, kinds, iv, rv);
  ASSERT_EQ(num, 1);
  EXPECT_EQ(quals[0], 5);
  EXPECT_EQ(kinds[0], 1);
  EXPECT_EQ(iv[0], 3);
  char s[256], l[256];
  vdm_DatasetQualStrings(d, 1, s, l);
  EXPECT_STREQ(s, "Y");
  EXPECT_STREQ(l, "Y Component");
  {
    ErrorRecorder rec;
    // ncomp is 2, so 2 is one past the last component; the Set=3 qualifier does not extend the
    // range.
    vdm_DatasetQualStrings(d, 2, s, l);
    EXPECT_EQ(rec.Last(), (Report{"vdm_DatasetQualStrings", 1, "ith= 2"}));
  }
  AddStringAttribute(d, "DataType", "Vector");
  // The root follows the attributes and not just the name: adding DataType turns -1 into 1 with no
  // new call to vdm_DatasetSetName.
  vdm_DatasetGetRoot(d, &root);
  EXPECT_EQ(root, 1);
  int datatype;
  vdm_DatasetGetDataType(d, s, &datatype);
  EXPECT_STREQ(s, "Vector");
  EXPECT_EQ(datatype, 1);
  vdm_DatasetGetSection(d, &section);
  EXPECT_EQ(section, 0);
  AddStringAttribute(d, "Link.Section", "ELEM.SECT.E:1");
  vdm_DatasetGetSection(d, &section);
  EXPECT_EQ(section, -4);
  char base[256];
  vdm_DatasetSplitName(d, base, &i1, &i2, &i3);
  EXPECT_STREQ(base, "D.[X,Y,Set=3].E");
  EXPECT_EQ(i1 * 100 + i2, 1202);
  vdm_DatasetImagName(d, s);
  EXPECT_STREQ(s, "D.[X,Y,Set=3].I.E:12:2");
  // A NULL name leaves the parts as they were.
  vdm_DatasetSetName(d, nullptr);
  // The text is now empty but the parsed ids remain: vdm_DatasetGetNameIds still gives 12, while
  // vdm_DatasetSplitName works on the text and therefore gives an empty base and 0.
  vdm_DatasetGetName(d, s);
  EXPECT_STREQ(s, "");
  vdm_DatasetGetNameIds(d, &i1, &i2, &i3);
  EXPECT_EQ(i1, 12);
  vdm_DatasetSplitName(d, base, &i1, &i2, &i3);
  EXPECT_STREQ(base, "");
  EXPECT_EQ(i1, 0);
  vdm_DatasetEnd(d);
}

TEST(vdm_Dataset, StandardAttributesAndSearch)
{
  vdm_Dataset* d = vdm_DatasetBegin();
  vdm_DatasetDef(d, "S.E:1", 6, 6, 1, 2);
  int kind = -1;
  vdm_DatasetGetComplex(d, &kind);
  EXPECT_EQ(kind, 0);
  AddStringAttribute(d, "Link.Section", "a");
  AddStringAttribute(d, "Links", "b");
  AddStringAttribute(d, "Link.Index", "c");
  // A value that is not a known kind still counts as complex and reads as 5, whereas the missing
  // attribute read as 0 above.
  AddStringAttribute(d, "Complex", "Bogus");
  AddStringAttribute(d, "Contents", "Stress");
  int idx[8], num;
  // found lists attribute positions in the order they were added. Link.* takes 0 and 2 but not
  // Links at 1. Without a wildcard the pattern has to match the whole name, so Link. finds
  // nothing. The ? stands for one character and the parentheses for none, so L(i)nk? finds Links.
  // maxnum cuts the list short, as with * and 2.
  struct Case {
    const char* pattern;
    int maxnum;
    std::vector<int> found;
  } cases[] = {{"Link.*", 8, {0, 2}}, {"Link.*", 1, {0}},  {"Link.Section", 8, {0}},
               {"Link.", 8, {}},      {"L(i)nk?", 8, {1}}, {"*", 2, {0, 1}}};
  for (const Case& c : cases) {
    vdm_DatasetSearchAttribute(d, c.pattern, c.maxnum, idx, &num);
    EXPECT_EQ(std::vector<int>(idx, idx + num), c.found) << c.pattern;
  }
  vdm_DatasetGetComplex(d, &kind);
  EXPECT_EQ(kind, 5);
  char text[256];
  vdm_DatasetGetContents(d, text);
  EXPECT_STREQ(text, "Stress");
  vdm_DatasetGetModel(d, text);
  EXPECT_STREQ(text, "");
  int datatype = 0;
  vdm_DatasetGetDataType(d, text, &datatype);
  EXPECT_EQ(datatype, -1);

  // User integers grow to index + 3 and read 0 where never set.
  int v = -1;
  vdm_DatasetSetInt(d, 5, 7);
  vdm_DatasetGetInt(d, 3, &v);
  EXPECT_EQ(v, 0);
  vdm_DatasetGetInt(d, 8, &v);
  EXPECT_EQ(v, 0);
  vdm_DatasetGetInt(d, 5, &v);
  EXPECT_EQ(v, 7);
  {
    ErrorRecorder rec;
    vdm_DatasetGetInt(d, -1, &v);
    EXPECT_EQ(rec.Last(), (Report{"vdm_DatasetGetInt", 1, "nint= -1"}));
  }
  vdm_DatasetEnd(d);
}

TEST(vdm_Dataset, HeaderStreamCopyAndPrint)
{
  vdm_Dataset* d = vdm_DatasetBegin();
  vdm_DatasetDef(d, "X.N", 12, 3, 4, 2);
  vdm_DatasetSetKind(d, 1020);
  const std::vector<unsigned char> block = HeaderStream(d);
  // Two head integers take 8 bytes, X.N with its null 4, the record length 8 and the three tail
  // integers 12, which makes 32 with no padding between them.
  ASSERT_EQ(block.size(), 32u);
  std::vector<unsigned char> expect;
  auto put = [&](const void* p, size_t n) {
    expect.insert(expect.end(), static_cast<const unsigned char*>(p),
                  static_cast<const unsigned char*>(p) + n);
  };
  const int head[2] = {444, 4};
  put(head, 8);
  put("X.N", 4);
  const int64_t lrec = 12;
  put(&lrec, 8);
  const int tail[3] = {3, 4, 2};
  put(tail, 12);
  EXPECT_EQ(block, expect);

  vdm_Dataset* e = vdm_DatasetBegin();
  std::vector<unsigned char> padded(block);
  // vdm_DatasetStreamLoad is given no size, so the buffer is made as large as the longest stream.
  padded.resize(VDM_DATASET_STREAM_MAX);
  vdm_DatasetStreamLoad(e, padded.data());
  // Saving again and comparing checks the loaded fields at once; kind is not among the 32 bytes,
  // which is why it reads 0 below.
  EXPECT_EQ(HeaderStream(e), block);
  int kind = -1;
  vdm_DatasetGetKind(e, &kind);
  EXPECT_EQ(kind, 0);
  {
    ErrorRecorder rec;
    std::vector<unsigned char> bad(VDM_DATASET_STREAM_MAX, 'a');
    // A name length of 257 must be refused; the rest of the block is filled with letters, so no
    // null byte could end the name early.
    const int badhead[2] = {444, 257};
    std::memcpy(bad.data(), badhead, 8);
    vdm_DatasetStreamLoad(e, bad.data());
    EXPECT_EQ(rec.Last(), (Report{"vdm_DatasetStreamLoad", 12, "namelen= 257"}));
  }

  AddStringAttribute(d, "Contents", "Position");
  vdm_Dataset* c = vdm_DatasetBegin();
  AddStringAttribute(c, "Own", "first");
  // Copying adds to the attributes already there: Own and Contents make 2. Copying c onto itself
  // must leave the count at 2.
  vdm_DatasetCopy(c, d);
  vdm_DatasetCopy(c, c);
  int natt = 0;
  vdm_DatasetGetNumAttributes(c, &natt);
  EXPECT_EQ(natt, 2);
  vdm_DatasetGetKind(c, &kind);
  EXPECT_EQ(kind, 1020);
  kittest::PrintCapture capture;
  vdm_DatasetPrint(d);
  EXPECT_EQ(capture.Text(),
            "Dataset print\n name= X.N\n lrec = 12 nrow = 3 ncol = 4 type = 2 numatt = 1\n"
            "Attribute print\n name  = Contents\n length= 9\n type  = 3\n value = Position\n");
  vdm_DatasetEnd(c);
  vdm_DatasetEnd(d);
  vdm_DatasetEnd(e);
  vdm_DatasetEnd(nullptr);
}

// The attributes a header is given by the definers (their records holding name and value),
// more of them than fit inside the dataset record, one redefined longer after it was made,
// and a copy: every attribute reads back in order with its value, and under every failing
// allocation the header is either whole or the failure is reported, and nothing is left.
TEST(vdm_Dataset, ManyAttributesReadBackInOrderAndFailCleanly)
{
  // Serves the plain, the counting and the failing runs, so it has to survive calls that could not
  // allocate. It leaves 21 attributes: Scalar0 to Scalar19, the odd ones text of k letters and the
  // even ones two floats, and the single data type that remains after the two code calls.
  auto build = [](vdm_Dataset* d) {
    vdm_DatasetDef(d, "S.[EQUIV,PLAST].SEC.TOP.E:3:2", 6, 6, 1, 2);
    for (int k = 0; k < 20; ++k) {
      const std::string name = "Scalar" + std::to_string(k);
      if (k % 2)
        vdm_DatasetAddAttString(d, name.c_str(), std::string(size_t(k), char('a' + k)).c_str());
      else {
        const float v[2] = {float(k), -float(k)};
        vdm_DatasetAddAttFloat(d, name.c_str(), 2, v);
      }
    }
    vdm_DatasetSetDataTypeCode(d, 0);
    vdm_DatasetSetDataTypeCode(d, 2);
    // One of the first, made in the header's own block, redefined longer.
    vdm_Attribute* a = nullptr;
    vdm_DatasetGetAttribute(d, 1, &a);
    if (!a) return;
    // 40 is the 39 letters set next and their null. The name and position stay as they were, so
    // check still finds Scalar1 in second place.
    vdm_AttributeDef(a, "Scalar1", 40, 3);
    vdm_AttributeSetValuec(a, std::string(39, 'b').c_str());
  };
  auto check = [](vdm_Dataset* d) {
    int natt = 0;
    vdm_DatasetGetNumAttributes(d, &natt);
    ASSERT_EQ(natt, 21);
    for (int k = 0; k < 20; ++k) {
      vdm_Attribute* a = nullptr;
      vdm_DatasetGetAttribute(d, k, &a);
      ASSERT_NE(a, nullptr);
      char name[256];
      int length = 0, type = 0;
      vdm_AttributeInq(a, name, &length, &type);
      EXPECT_EQ(std::string(name), "Scalar" + std::to_string(k));
      if (k % 2) {
        char text[258];
        vdm_AttributeString(a, text);
        EXPECT_EQ(std::string(text),
                  k == 1 ? std::string(39, 'b') : std::string(size_t(k), char('a' + k)));
      } else {
        float v[2] = {0, 0};
        vdm_AttributeFloat(a, v);
        EXPECT_EQ(v[0], float(k));
        EXPECT_EQ(v[1], -float(k));
      }
    }
    char text[256];
    int datatype = -1;
    vdm_DatasetGetDataType(d, text, &datatype);
    EXPECT_STREQ(text, "Tensor");
    int root = -1, section = 0, id1 = 0, id2 = 0, id3 = 0;
    vdm_DatasetGetRoot(d, &root);
    vdm_DatasetGetSection(d, &section);
    vdm_DatasetGetNameIds(d, &id1, &id2, &id3);
    EXPECT_EQ(section, -2);
    EXPECT_EQ(id1 * 10 + id2, 32);
    char user[256];
    int ncomp = 0, comps[8];
    vdm_DatasetGetComponents(d, &ncomp, comps, user);
    EXPECT_EQ(ncomp, 2);
  };
  vdm_Dataset* d = vdm_DatasetBegin();
  build(d);
  check(d);
  vdm_Dataset* c = vdm_DatasetBegin();
  vdm_DatasetCopy(c, d);
  check(c);
  vdm_DatasetEnd(c);
  vdm_DatasetEnd(d);

  // A first run with no failure set records where allocations happen; its hooks end with this
  // block, before the failing runs install theirs.
  std::vector<uint64_t> sites;
  {
    kittest::CountingHooks hooks(0, &sites);
    vdm_Dataset* e = vdm_DatasetBegin();
    build(e);
    vdm_DatasetEnd(e);
  }
  for (long failAt : kittest::FailurePoints(sites)) {
    SCOPED_TRACE(failAt);
    ErrorRecorder rec;
    kittest::CountingHooks hooks(failAt);
    vdm_Dataset* e = vdm_DatasetBegin();
    if (e) {
      build(e);
      int natt = 0;
      vdm_DatasetGetNumAttributes(e, &natt);
      for (int k = 0; k < natt; ++k) {
        vdm_Attribute* a = nullptr;
        vdm_DatasetGetAttribute(e, k, &a);
        char name[256];
        int length = 0, type = 0;
        vdm_AttributeInq(a, name, &length, &type);
        // Even after a failure, the attributes that the header counts must be readable and have a
        // length.
        EXPECT_GT(length, 0) << name;
      }
      // An allocation the header can do without (its attributes' shared block) leaves it
      // whole; any other is reported.
      if (rec.All().empty()) check(e);
      vdm_DatasetEnd(e);
    } else {
      EXPECT_FALSE(rec.All().empty());
    }
    // Checked after vdm_DatasetEnd and while the hooks are still in place, so a block that a
    // failed step left behind shows up here.
    EXPECT_TRUE(kittest::g_hooks.live.empty());
  }
}

// Everything a header shows of itself: name, sizes, kind, what its name's parse found, and
// each attribute with its value bytes.
std::string HeaderText(vdm_Dataset* d)
{
  char name[512], root[256], user[256], qual[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0, kind = 0;
  vdm_DatasetInq(d, name, &lrec, &nrow, &ncol, &type);
  vdm_DatasetGetKind(d, &kind);
  int iroot = 0, hist = 0, ncomp = 0, comps[VDM_DATASET_MAXCOMP], imag = 0, section = 0;
  int enttype = 0, subtype = 0, id1 = 0, id2 = 0, id3 = 0;
  vdm_DatasetGetNameInfo(d, root, &iroot, &hist, &ncomp, comps, user, &imag, qual, &section,
                         &enttype, &subtype, &id1, &id2, &id3);
  std::string t = std::string(name) + " " + std::to_string(lrec) + " " + std::to_string(nrow) +
                  " " + std::to_string(ncol) + " " + std::to_string(type) + " " +
                  std::to_string(kind) + " |" + root + "|" + std::to_string(iroot) + " " +
                  std::to_string(hist) + " " + user + "|" + qual + "|" + std::to_string(imag) +
                  " " + std::to_string(section) + " " + std::to_string(enttype) + " " +
                  std::to_string(subtype) + " ids " + std::to_string(id1) + " " +
                  std::to_string(id2) + " " + std::to_string(id3) + " comps";
  for (int k = 0; k < ncomp; ++k) t += " " + std::to_string(comps[k]);
  int natt = 0;
  vdm_DatasetGetNumAttributes(d, &natt);
  for (int k = 0; k < natt; ++k) {
    vdm_Attribute* a = nullptr;
    vdm_DatasetGetAttribute(d, k, &a);
    char aname[256];
    int length = 0, atype = 0;
    vdm_AttributeInq(a, aname, &length, &atype);
    std::vector<unsigned char> v(1024, 0);
    vdm_AttributeValue(a, v.data());
    t += std::string("\n") + aname + " " + std::to_string(length) + " " + std::to_string(atype) +
         " ";
    // The length counts elements, not bytes: type 3 takes 1 byte each, type 4 takes 8 and the
    // others 4, so the single float of Time gives 4 bytes.
    const int bytes = atype == 3 ? length : atype == 4 ? 8 * length : 4 * length;
    for (int j = 0; j < bytes; ++j) t += std::to_string(v[size_t(j)]) + ",";
  }
  return t;
}

// A header renamed for other ids is the header defined again under the new name: the name's
// base and parse, the sizes and every attribute (those in the header's block, one redefined
// out of it, one of its own, more than the block holds), whatever the source's shape, and it
// outlives the source. Names whose ids do not read back as written take the long road.
TEST(vdm_Dataset, CopyRenamedIsTheHeaderDefinedAgainUnderTheNewIds)
{
  // Trailing zero ids are dropped, but a zero in front of a set id is written: 4, 0, 0 gives :4,
  // while 0, 7, 0 gives :0:7, and three zeros give no suffix. Of the two long names the first
  // comes to 240 + 2 + 8 = 250 characters and fits; the second comes to 253 + 3 = 256, one more
  // than a name keeps.
  const struct {
    std::string name;
    int ids[3];
    std::string renamed;
  } cases[] = {
      {"S.[EQUIV,PLAST].SEC.TOP.E:3:2", {4, 0, 0}, "S.[EQUIV,PLAST].SEC.TOP.E:4"},
      {"HIST.X.N:1", {0, 7, 0}, "HIST.X.N:0:7"},
      {"X.N", {5, 0, 0}, "X.N:5"},
      {"X.N:3", {0, 0, 0}, "X.N"},
      {"E.[EQUIV,PLAST,Gas].I.E:2", {12, 3, 1}, "E.[EQUIV,PLAST,Gas].I.E:12:3:1"},
      {"VOF.[(FL=2)].E:9", {10, 0, 0}, "VOF.[(FL=2)].E:10"},
      {"A.B:1:x", {9, 0, 0}, "A.B:9"},    // ids that read back otherwise
      {"X.N:-3", {2, 0, 0}, "X.N:2"},     // a sign the parse does not read
      {"X.N:1", {-1, 0, 0}, "X.N:-1"},    // nor in the new ids
      {"A:B.N:4", {6, 0, 0}, "A:B.N:6"},  // a ":" before the last "."
      {"A.B:C:1", {2, 0, 0}, "A.B:2"},    // and one behind it
      {std::string(240, 'Q') + ".N:1", {1234567, 0, 0}, std::string(240, 'Q') + ".N:1234567"},
      {std::string(253, 'Q') + ":1", {22, 0, 0}, std::string(253, 'Q') + ":22"},  // past 255
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vdm_Dataset* src = vdm_DatasetBegin();
    vdm_DatasetDef(src, c.name.c_str(), 36, 6, 6, 2);
    vdm_DatasetSetKind(src, 35);
    vdm_DatasetAddAttString(src, "Contents", "Stress");
    vdm_DatasetSetDataTypeCode(src, 0);
    vdm_DatasetSetDataTypeCode(src, 2);  // redefined: name and value leave the block
    const float t = 0.25f;
    vdm_DatasetAddAttFloat(src, "Time", 1, &t);
    AddStringAttribute(src, "Own", "a record of its own");
    for (int k = 0; k < 4; ++k)
      vdm_DatasetAddAttString(src, ("Long" + std::to_string(k)).c_str(),
                              std::string(150, char('a' + k)).c_str());
    vdm_Dataset* copy = vdm_dataset::CopyRenamed(src, c.ids[0], c.ids[1], c.ids[2]);
    ASSERT_NE(copy, nullptr);
    vdm_Dataset* expect = vdm_DatasetBegin();
    vdm_DatasetCopy(expect, src);
    vdm_DatasetSetName(expect, c.renamed.c_str());
    // Ending the source before the comparison exposes a copy that still points into it.
    vdm_DatasetEnd(src);
    EXPECT_EQ(HeaderText(copy), HeaderText(expect));
    char name[512];
    vdm_DatasetGetName(copy, name);
    // A name is cut at 255 characters, so 253 letters and :22 come back ending in :2.
    EXPECT_EQ(std::string(name), c.renamed.substr(0, 255));
    // The copy takes further attributes and another name as any header does.
    vdm_DatasetAddAttString(copy, "After", "later");
    vdm_DatasetSetName(copy, "Y.N:1");
    vdm_DatasetAddAttString(expect, "After", "later");
    vdm_DatasetSetName(expect, "Y.N:1");
    // The second comparison catches a copy that reads back correctly at first but whose storage or
    // cached name parts cannot take changes.
    EXPECT_EQ(HeaderText(copy), HeaderText(expect));
    vdm_DatasetEnd(copy);
    vdm_DatasetEnd(expect);
  }
}

// Under every failing allocation a renamed copy is whole or not made, and nothing is left.
TEST(vdm_Dataset, CopyRenamedFailsWhole)
{
  vdm_Dataset* src = vdm_DatasetBegin();
  vdm_DatasetDef(src, "S.[EQUIV].E:1", 6, 6, 1, 2);
  vdm_DatasetAddAttString(src, "Contents", "Stress");
  AddStringAttribute(src, "Own", "own");
  for (int k = 0; k < 6; ++k)
    vdm_DatasetAddAttString(src, ("Long" + std::to_string(k)).c_str(),
                            std::string(100, 'x').c_str());
  // Made with no failure set; its text is the reference, since a copy that is returned at all must
  // match it fully.
  vdm_Dataset* whole = vdm_dataset::CopyRenamed(src, 2, 0, 0);
  const std::string expect = HeaderText(whole);
  vdm_DatasetEnd(whole);
  std::vector<uint64_t> sites;
  {
    kittest::CountingHooks hooks(0, &sites);
    vdm_DatasetEnd(vdm_dataset::CopyRenamed(src, 2, 0, 0));
  }
  for (long failAt : kittest::FailurePoints(sites)) {
    SCOPED_TRACE(failAt);
    ErrorRecorder rec;
    kittest::CountingHooks hooks(failAt);
    vdm_Dataset* copy = vdm_dataset::CopyRenamed(src, 2, 0, 0);
    if (copy) EXPECT_EQ(HeaderText(copy), expect);
    vdm_DatasetEnd(copy);
    // src was made before the hooks were set, so it does not count as live here, and whatever
    // remains comes from the copy.
    EXPECT_TRUE(kittest::g_hooks.live.empty());
  }
  vdm_DatasetEnd(src);
}

}  // namespace
