#include "vdm/vdm_Dataset.h"

#include "vdm/vdm_DatasetResult.h"

#include "KitTestSupport.h"
#include "MemHooksSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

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
  vdm_DatasetGetAttribute(d, 1, &a);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(rec.Last(), (Report{"vdm_DatasetGetAttribute", 1, ""}));
  vdm_DatasetEnd(d);
}

TEST(vdm_Dataset, NamePartsAreCachedAtSetName)
{
  vdm_Dataset* d = vdm_DatasetBegin();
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
    vdm_DatasetQualStrings(d, 2, s, l);
    EXPECT_EQ(rec.Last(), (Report{"vdm_DatasetQualStrings", 1, "ith= 2"}));
  }
  AddStringAttribute(d, "DataType", "Vector");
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
  AddStringAttribute(d, "Complex", "Bogus");
  AddStringAttribute(d, "Contents", "Stress");
  int idx[8], num;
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
  padded.resize(VDM_DATASET_STREAM_MAX);
  vdm_DatasetStreamLoad(e, padded.data());
  EXPECT_EQ(HeaderStream(e), block);
  int kind = -1;
  vdm_DatasetGetKind(e, &kind);
  EXPECT_EQ(kind, 0);
  {
    ErrorRecorder rec;
    std::vector<unsigned char> bad(VDM_DATASET_STREAM_MAX, 'a');
    const int badhead[2] = {444, 257};
    std::memcpy(bad.data(), badhead, 8);
    vdm_DatasetStreamLoad(e, bad.data());
    EXPECT_EQ(rec.Last(), (Report{"vdm_DatasetStreamLoad", 12, "namelen= 257"}));
  }

  AddStringAttribute(d, "Contents", "Position");
  vdm_Dataset* c = vdm_DatasetBegin();
  AddStringAttribute(c, "Own", "first");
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
        EXPECT_GT(length, 0) << name;
      }
      // An allocation the header can do without (its attributes' shared block) leaves it
      // whole; any other is reported.
      if (rec.All().empty()) check(e);
      vdm_DatasetEnd(e);
    } else {
      EXPECT_FALSE(rec.All().empty());
    }
    EXPECT_TRUE(kittest::g_hooks.live.empty());
  }
}

}  // namespace
