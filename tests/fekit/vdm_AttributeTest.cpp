/*
 * Exercises one attribute object through its definition, its typed and untyped value calls, its
 * printout and its byte stream. A definition fixes name, type and length, and the value calls that
 * follow are held to it, so each test defines before it sets or reads. Refused calls are checked
 * twice over: by the report the recorder saw last and by the attribute still holding what it held
 * before. Most tests reuse one attribute across their cases, so later checks depend on the order
 * of earlier ones.
 */
#include "vdm/vdm_Attribute.h"

#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

// The attribute gives its stream size first, and the block is sized from it. The 0xEE filling
// makes a byte that the save leaves unwritten show up in a comparison.
std::vector<unsigned char> AttributeStream(vdm_Attribute* a)
{
  int n = 0;
  vdm_AttributeStreamNum(a, &n);
  std::vector<unsigned char> block(size_t(n), 0xEE);
  vdm_AttributeStreamSave(a, block.data());
  return block;
}

// The print call returns no text, so the capture has to exist before the call and be read while it
// is still in scope.
std::string AttributePrinted(vdm_Attribute* a)
{
  kittest::PrintCapture capture;
  vdm_AttributePrint(a);
  return capture.Text();
}

TEST(vdm_Attribute, DefinitionCapsLengthsAndRefusesBadInput)
{
  ErrorRecorder rec;
  vdm_Attribute* a = vdm_AttributeBegin();
  // Every cap comes to 256 bytes: 64 integers or floats of 4, 256 characters of 1, 32 doubles of
  // 8, 128 wide characters of 2. A longer length is cut without a refusal, while 64 and 5 are kept
  // as they are.
  struct Case {
    int type, length, stored;
  } cases[] = {{1, 100, 64}, {2, 64, 64}, {3, 300, 256}, {4, 40, 32}, {13, 200, 128}, {3, 5, 5}};
  for (const Case& c : cases) {
    vdm_AttributeDef(a, "Att", c.length, c.type);
    char name[256];
    int length = 0, type = 0;
    vdm_AttributeInq(a, name, &length, &type);
    EXPECT_STREQ(name, "Att");
    EXPECT_EQ(length, c.stored) << c.type;
    EXPECT_EQ(type, c.type);
  }
  // Refused definitions keep the previous one.
  vdm_AttributeDef(a, "Other", 3, 5);
  EXPECT_EQ(vdm_AttributeError(a), SYS_ERROR_ENUM);
  EXPECT_EQ(rec.Last(), (Report{"vdm_AttributeDef", 2, "type= 5"}));
  vdm_AttributeDef(a, "Other", 0, 1);
  EXPECT_EQ(rec.Last(), (Report{"vdm_AttributeDef", 1, "length= 0"}));
  char name[256];
  int length = 0, type = 0;
  // Type 3 is that of the last case in the table above, so reordering the cases changes what is
  // expected here.
  vdm_AttributeInq(a, name, &length, &type);
  EXPECT_STREQ(name, "Att");
  EXPECT_EQ(type, 3);

  // A 300-character text keeps its first 256 characters; a short text ends
  // at its terminator instead of copying what follows it.
  vdm_AttributeDef(a, "Title", 300, 3);
  const std::string longtext(300, 'q');
  vdm_AttributeSetValuec(a, longtext.c_str());
  // A full value needs 256 characters and a terminator, 257 places.
  char out[300];
  vdm_AttributeString(a, out);
  EXPECT_EQ(std::string(out), longtext.substr(0, 256));
  vdm_AttributeSetValuec(a, "ab");
  vdm_AttributeString(a, out);
  EXPECT_STREQ(out, "ab");
  vdm_AttributeEnd(a);
}

TEST(vdm_Attribute, TypedCallsCheckTheType)
{
  ErrorRecorder rec;
  vdm_Attribute* a = vdm_AttributeBegin();
  vdm_AttributeDef(a, "F", 2, 2);
  const float fv[2] = {1.5f, -2.f};
  vdm_AttributeSetValuefv(a, fv);
  int iv[2] = {7, 7};
  vdm_AttributeInteger(a, iv);
  EXPECT_EQ(rec.Last(), (Report{"vdm_AttributeInteger", 8, "Attribute not integer"}));
  // A refused read leaves the caller's buffer untouched.
  EXPECT_EQ(iv[0], 7);
  EXPECT_EQ(vdm_AttributeError(a), 8);
  // The null pointers show that the type is checked before the value pointer is used; the other
  // way round these calls would crash.
  struct Case {
    void (*call)(vdm_Attribute*);
    Report report;
  } cases[] = {
      {[](vdm_Attribute* x) { vdm_AttributeSetValueiv(x, nullptr); },
       {"vdm_AttributeSetValueiv", 8, "Attribute not integer"}},
      {[](vdm_Attribute* x) { vdm_AttributeSetValuedv(x, nullptr); },
       {"vdm_AttributeSetValuedv", 8, "Attribute not double"}},
      {[](vdm_Attribute* x) { vdm_AttributeDouble(x, nullptr); },
       {"vdm_AttributeDouble", 8, "Attribute not double"}},
      {[](vdm_Attribute* x) { vdm_AttributeSetValuec(x, nullptr); },
       {"vdm_AttributeSetValuec", 8, "Attribute not char"}},
      {[](vdm_Attribute* x) { vdm_AttributeString(x, nullptr); },
       {"vdm_AttributeString", 8, "Attribute not string"}},
  };
  for (const Case& c : cases) {
    c.call(a);
    EXPECT_EQ(rec.Last(), c.report);
  }
  float back[2];
  vdm_AttributeFloat(a, back);
  // The refused setters above must not have changed the stored floats either.
  EXPECT_EQ(back[1], -2.f);
  vdm_AttributeEnd(a);
}

TEST(vdm_Attribute, WideStringsKeepTheirTerminatorAndPrintAsUtf8)
{
  vdm_Attribute* a = vdm_AttributeBegin();
  const char16_t src[3] = {u'A', u'\u00e9', 0};
  char16_t out[4] = {9, 9, 9, 9};
  // The length counts the terminator: A, the accented letter and 0 make 3. The fourth place of out
  // keeps its 9, which shows that no more than three are written.
  vdm_AttributeDef(a, "W", 3, 13);
  vdm_AttributeSetValue(a, src);
  vdm_AttributeValue(a, out);
  EXPECT_EQ(out[0], u'A');
  EXPECT_EQ(out[1], u'\u00e9');
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[3], 9);
  // With room for two, the last place goes to the terminator and the accented letter is dropped,
  // so the value still ends properly.
  vdm_AttributeDef(a, "W", 2, 13);
  vdm_AttributeSetValue(a, src);
  vdm_AttributeValue(a, out);
  EXPECT_EQ(out[0], u'A');
  EXPECT_EQ(out[1], 0);
  vdm_AttributeDef(a, "W", 3, 13);
  vdm_AttributeSetValue(a, src);
  EXPECT_EQ(AttributePrinted(a),
            "Attribute print\n name  = W\n length= 3\n type  = 13\n value = A\xc3\xa9\n");
  vdm_AttributeEnd(a);
}

TEST(vdm_Attribute, StreamLayoutRoundTripAndCopy)
{
  vdm_Attribute* a = vdm_AttributeBegin();
  vdm_AttributeDef(a, "ab", 3, 1);
  const int v[3] = {1, -2, 300};
  vdm_AttributeSetValueiv(a, v);
  const std::vector<unsigned char> block = AttributeStream(a);
  // The parts add up to 4 + 4 for the leading number and the name length, 3 for the name with its
  // terminator, 12 for type, length and byte count, and 12 for three integers: 35.
  ASSERT_EQ(block.size(), 35u);
  std::vector<unsigned char> expect;
  auto put = [&](int x) {
    const auto* p = reinterpret_cast<const unsigned char*>(&x);
    expect.insert(expect.end(), p, p + 4);
  };
  put(444);
  put(3);
  expect.insert(expect.end(), {'a', 'b', 0});
  put(1);
  put(3);
  put(12);
  for (int x : v) put(x);
  EXPECT_EQ(block, expect);

  vdm_Attribute* b = vdm_AttributeBegin();
  std::vector<unsigned char> padded(block);
  // The load is given a pointer and no size, so the block is brought up to the largest record
  // before it is handed over.
  padded.resize(VDM_ATTRIBUTE_STREAM_MAX);
  vdm_AttributeStreamLoad(b, padded.data());
  EXPECT_EQ(AttributeStream(b), block);
  vdm_Attribute* c = vdm_AttributeBegin();
  vdm_AttributeCopy(c, b);
  // Copying an attribute onto itself must leave it as it was.
  vdm_AttributeCopy(c, c);
  EXPECT_EQ(AttributeStream(c), block);

  vdm_AttributeDef(a, "x", 1, 4);
  const double d = 1.5;
  vdm_AttributeSetValuedv(a, &d);
  EXPECT_EQ(AttributePrinted(a),
            "Attribute print\n name  = x\n length= 1\n type  = 4\n value = 1.500000\n");
  vdm_AttributeEnd(a);
  vdm_AttributeEnd(b);
  vdm_AttributeEnd(c);
}

TEST(vdm_Attribute, StreamLoadRefusesRecordsSaveCannotWrite)
{
  ErrorRecorder rec;
  // Each record breaks one rule. In {3, 1, 65, 260} the byte count does match 65 x 4 but the
  // length is over the cap of 64; in {3, 1, 2, 4} two integers would need 8 bytes.
  struct Case {
    int k;
    int type, length, nbytes;
    const char* message;
  } cases[] = {
      {0, 1, 1, 4, "namelen= 0"},     {300, 1, 1, 4, "namelen= 300"}, {-5, 1, 1, 4, "namelen= -5"},
      {3, 1, 65, 260, "nbytes= 260"}, {3, 1, 2, 4, "nbytes= 4"},      {3, 4, 1, -8, "nbytes= -8"},
      {3, 9, 1, 4, "type= 9"},        {3, 3, 0, 0, "nbytes= 0"},
  };
  vdm_Attribute* a = vdm_AttributeBegin();
  vdm_AttributeDef(a, "keep", 1, 1);
  for (const Case& c : cases) {
    std::vector<unsigned char> block(VDM_ATTRIBUTE_STREAM_MAX, 'z');
    int head[2] = {444, c.k};
    std::memcpy(block.data(), head, 8);
    // A name length of 0, -5 or 300 cannot place the rest of the record, so the block is built as
    // if it were 3. The header still carries the bad number.
    const int k = c.k > 0 && c.k <= 256 ? c.k : 3;
    // The name is filled with z up to its terminator in the last place, so it is sound and only
    // the intended field is wrong.
    block[8 + size_t(k) - 1] = 0;
    int tail[3] = {c.type, c.length, c.nbytes};
    // The three numbers start at byte 8 + 3 = 11 for a name length of 3, which is not aligned for
    // an int, so they are copied as bytes.
    std::memcpy(block.data() + 8 + k, tail, 12);
    vdm_AttributeStreamLoad(a, block.data());
    EXPECT_EQ(rec.Last(), (Report{"vdm_AttributeStreamLoad", SYS_ERROR_FORMAT, c.message}));
    EXPECT_EQ(vdm_AttributeError(a), SYS_ERROR_FORMAT);
  }
  // A name with an early terminator is no record either.
  std::vector<unsigned char> block(VDM_ATTRIBUTE_STREAM_MAX, 0);
  // The header promises 4 bytes of name, but the zeroed block ends the name at its first byte.
  int head[2] = {444, 4};
  std::memcpy(block.data(), head, 8);
  vdm_AttributeStreamLoad(a, block.data());
  EXPECT_EQ(rec.Last().message, "namelen= 4");
  char name[256];
  int length = 0, type = 0;
  // After nine refused loads the attribute still has its first definition.
  vdm_AttributeInq(a, name, &length, &type);
  EXPECT_STREQ(name, "keep");
  vdm_AttributeEnd(a);
  vdm_AttributeEnd(nullptr);
}

}  // namespace
