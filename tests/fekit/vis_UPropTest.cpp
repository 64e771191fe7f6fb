// User values: typed named arrays, their items by value type, their packed
// stream parts and their listing.
#include "vis/vis_UProp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "UPropStreams.h"

namespace vis_uprop_test {

using kittest::ErrorRecorder;
using kittest::Report;
using Ints = std::vector<int>;

struct UP {
  vis_UProp* p = vis_UPropBegin();
  UP() = default;
  UP(const UP&) = delete;
  UP& operator=(const UP&) = delete;
  ~UP() { vis_UPropEnd(p); }
  operator vis_UProp*() const { return p; }
  std::string Listing() const
  {
    return kittest::printed([](void* q) { vis_UPropPrint(static_cast<vis_UProp*>(q)); }, p);
  }
};

using Streams = kittest::UPropStreams;

Streams Save(vis_UProp* p)
{
  return kittest::UPropSave(p);
}

void Load(vis_UProp* p, const Streams& s)
{
  kittest::UPropLoad(p, s);
}

// Three values: integers, reals in two dimensions, a text.
void Fill(vis_UProp* p)
{
  const int iv[3] = {4, -5, 6};
  vis_UPropSetType(p, 1, "counts", 3, 1);
  vis_UPropSetValueiv(p, 1, iv);
  vis_UPropSetNum(p, 3, "test");
  const int two = 2, dims[2] = {2, 2}, real = 2, chars = 3;
  vis_UPropSetItem(p, -1000000 + 1, 1, &two, "test");
  vis_UPropSetItem(p, -2000000 + 1, 1, dims, "test");
  vis_UPropSetItem(p, -3000000 + 1, 3, "matrix", "test");
  vis_UPropSetItem(p, -4000000 + 1, 1, &real, "test");
  const double dv[4] = {1.5, -2.25, 1e10, 0.125};
  vis_UPropSetValuedv(p, 2, dv);
  vis_UPropSetType(p, 3, "label", 6, chars);
  vis_UPropSetValuec(p, 3, "abc");
}

TEST(vis_UProp, TypedValuesAndConversions)
{
  UP up;
  const int v[3] = {7, 8, 9};
  vis_UPropSetType(up, 1, "set", 3, 1);
  vis_UPropSetValueiv(up, 1, v);
  int out[3] = {0, 0, 0}, dims[1] = {0}, type = 0, num = 0;
  vis_UPropValueInteger(up, 1, out);
  EXPECT_EQ(Ints(out, out + 3), (Ints{7, 8, 9}));
  char name[81];
  vis_UPropGetType(up, 1, name, dims, &type);
  EXPECT_STREQ(name, "set");
  EXPECT_EQ(dims[0], 3);
  EXPECT_EQ(type, 1);
  vis_UPropGetNum(up, &num);
  EXPECT_EQ(num, 1);

  // Floats stored into a real value come back widened.
  vis_UPropSetType(up, 2, "reals", 2, 2);
  const float f[2] = {0.1f, -3.5f};
  vis_UPropSetValuefv(up, 2, f);
  double d[2];
  vis_UPropValueDouble(up, 2, d);
  EXPECT_EQ(d[0], double(0.1f));
  EXPECT_EQ(d[1], -3.5);
  // The scalar setters change element 0 only.
  vis_UPropSetValued(up, 2, 4.0);
  float back[2];
  vis_UPropValueFloat(up, 2, back);
  EXPECT_EQ(back[0], 4.0f);
  EXPECT_EQ(back[1], -3.5f);
  vis_UPropSetValuei(up, 1, 70);
  vis_UPropValueInteger(up, 1, out);
  EXPECT_EQ(Ints(out, out + 3), (Ints{70, 8, 9}));
  // Integers read in another numeric form convert; text is padded with
  // NULs after its end.
  double d3[3];
  vis_UPropValueDouble(up, 1, d3);
  EXPECT_EQ(d3[1], 8.0);
  vis_UPropSetType(up, 3, "text", 5, 3);
  vis_UPropSetValuec(up, 3, "ab");
  char text[5] = {'x', 'x', 'x', 'x', 'x'};
  vis_UPropValueString(up, 3, text);
  EXPECT_EQ(std::string(text, 5), std::string("ab\0\0\0", 5));
  vis_UPropSetValuec(up, 3, "abcdefgh");  // cut to the length
  vis_UPropValueString(up, 3, text);
  EXPECT_EQ(std::string(text, 5), "abcde");

  ErrorRecorder rec;
  vis_UPropSetValuei(up, 4, 5);
  EXPECT_EQ(rec.Last(), (Report{"vis_UPropSetValuei", SYS_ERROR_VALUE, "id= 4"}));
  vis_UPropValueInteger(up, 0, out);
  EXPECT_EQ(rec.Last(), (Report{"vis_UPropValueInteger", SYS_ERROR_VALUE, "id= 0"}));
  // Numbers into text, text into numbers: refused, nothing read past.
  vis_UPropSetValuei(up, 3, 5);
  EXPECT_EQ(rec.Last(),
            (Report{"vis_UPropSetValuei", SYS_ERROR_OPERATION, "Improper data type= 3"}));
  vis_UPropSetValuec(up, 1, "7");
  EXPECT_EQ(rec.Last(),
            (Report{"vis_UPropSetValuec", SYS_ERROR_OPERATION, "Improper data type= 1"}));
  EXPECT_EQ(vis_UPropError(up), SYS_ERROR_OPERATION);
  // Redefining a lower id reports the decrease and still redefines.
  vis_UPropSetType(up, 1, "again", 2, 2);
  EXPECT_EQ(rec.Last(),
            (Report{"vis_UPropSetType", SYS_ERROR_VALUE, "Decreasing user number, num= 1"}));
  vis_UPropGetType(up, 1, name, dims, &type);
  EXPECT_STREQ(name, "again");
  EXPECT_EQ(type, 2);
}

TEST(vis_UProp, ItemsByValueType)
{
  UP up;
  vis_UPropSetNum(up, 2, "caller");
  ErrorRecorder rec;
  struct Case {
    int type;
    const char* name;  // empty when refused
  } cases[] = {
      {-1000000 + 1, "User 2 number of dimensions"},
      {-2000000, "User 1 dimensions"},
      {-3000000 + 1, "User 2 name"},
      {-4000000, "User 1 data type"},
      {-5000000 + 1, "User 2 data"},
      {-5000000 + 2, ""},
      {-5000001, ""},
      {0, ""},
  };
  for (const Case& c : cases) {
    char name[40] = "";
    rec.Clear();
    vis_UPropValueName(up, c.type, name);
    if (*c.name) {
      EXPECT_STREQ(name, c.name);
      EXPECT_EQ(rec.Count(), 0u);
    } else {
      EXPECT_EQ(rec.Last(),
                (Report{"vis_UPropValueName", SYS_ERROR_ENUM, "type= " + std::to_string(c.type)}));
    }
  }
  // Flags and lengths follow the items as they are set and cleared.
  const int nd = 1, dim = 4, dt = 1, data[4] = {1, 2, 3, 4};
  int flag = -1, length = -1, type = -1, num = 0;
  vis_UPropSetItem(up, -2000000, 1, &dim, "caller");
  EXPECT_EQ(rec.Last(), (Report{"caller", SYS_ERROR_OPERATION, "Number user dimensions is zero"}));
  const int negative = -1;
  vis_UPropSetItem(up, -1000000, 1, &negative, "caller");
  EXPECT_EQ(rec.Last(),
            (Report{"caller", SYS_ERROR_OPERATION, "Improper number user dimensions= -1"}));
  vis_UPropSetItem(up, -1000000, 1, &nd, "caller");
  vis_UPropSetItem(up, -2000000, 1, &dim, "caller");
  vis_UPropSetItem(up, -4000000, 1, &dt, "caller");
  vis_UPropSetItem(up, -5000000, 1, data, "caller");
  vis_UPropSetItem(up, -3000000, 3, "nm", "caller");
  vis_UPropValueParams(up, -3000000, &length, &type);
  EXPECT_EQ((Ints{length, type}), (Ints{3, 3}));
  vis_UPropValueParams(up, -5000000, &length, &type);
  EXPECT_EQ((Ints{length, type}), (Ints{4, 1}));
  vis_UPropNumValues(up, &num);
  EXPECT_EQ(num, 5);
  int types[8] = {0};
  num = 1;
  vis_UPropValueTypes(up, &num, types);
  EXPECT_EQ(Ints(types, types + num), (Ints{0, -1000000, -2000000, -3000000, -4000000, -5000000}));
  vis_UPropUnSetValue(up, -2000000);  // the dimensions take their count along
  vis_UPropValueFlag(up, -1000000, &flag);
  EXPECT_EQ(flag, 0);
  vis_UPropValueFlag(up, -5000000, &flag);
  EXPECT_EQ(flag, 1);
  vis_UPropUnSetValue(up, -4000001);  // an index past the values: nothing
  vis_UPropUnSetValue(up, 3);
  EXPECT_EQ(rec.Last(), (Report{"vis_UPropUnSetValue", SYS_ERROR_ENUM, "type= 3"}));
  flag = 7;
  vis_UPropValueFlag(up, -5000000 + 5, &flag);
  EXPECT_EQ(flag, 0);
  vis_UPropSetNum(up, 1, "caller");
  EXPECT_EQ(rec.Last(), (Report{"caller", SYS_ERROR_VALUE, "Decreasing user number, num= 1"}));
}

TEST(vis_UProp, StreamParts)
{
  // One value: one dimension {2}, a two-letter name, integers {7, 8}.
  UP up;
  const int data[2] = {7, 8};
  vis_UPropSetType(up, 1, "ab", 2, 1);
  vis_UPropSetValueiv(up, 1, data);
  Streams s = Save(up);
  EXPECT_EQ(s.index, (Ints{-1, 1}));
  EXPECT_EQ(s.ints, (Ints{1, 2, 1, 7, 8}));
  EXPECT_TRUE(s.reals.empty());
  EXPECT_EQ(s.chars, (std::vector<char>{'a', 'b', '\0'}));

  // Save, load into a new one, save again: the same streams; parts start
  // at any position of a longer stream.
  UP full;
  Fill(full);
  Streams first = Save(full);
  UP back;
  Load(back, first);
  EXPECT_EQ(Save(back), first);
  EXPECT_EQ(back.Listing(), full.Listing());
  std::vector<int> shifted(3, 99);
  shifted.insert(shifted.end(), first.ints.begin(), first.ints.end());
  UP later;
  vis_UPropSetNum(later, 3, "test");
  vis_UPropStreamLoad(later, 1, int(shifted.size()), 3, shifted.data());
  std::vector<int> again(first.ints.size() + 3, 99);
  vis_UPropStreamSave(later, 1, 3, again.data());
  EXPECT_EQ(again, shifted);

  // Copy goes through the streams; into more values it keeps the rest.
  UP more;
  vis_UPropSetType(more, 4, "fourth", 1, 1);
  vis_UPropSetValuei(more, 4, 44);
  {
    ErrorRecorder rec;
    vis_UPropCopy(more, full);
    EXPECT_EQ(rec.Last(),
              (Report{"vis_UPropCopy", SYS_ERROR_VALUE, "Decreasing user number, num= 3"}));
  }
  int v = 0;
  vis_UPropValueInteger(more, 4, &v);
  EXPECT_EQ(v, 44);
  double m[4];
  vis_UPropValueDouble(more, 2, m);
  EXPECT_EQ(m[2], 1e10);
  vis_UPropCopy(more, more);
}

// Loading outside input: every read is checked against the stream's count,
// sizes are refused when negative or too large, and a refused part stores
// nothing.
TEST(vis_UProp, StreamLoadRefusesBadParts)
{
  struct Case {
    const char* what;
    Ints ints;
  } cases[] = {
      {"negative number of dimensions", {-1, 1, 1}},
      {"dimensions past the end", {5, 1, 1}},
      {"negative dimension", {1, -3, 1}},
      {"data past the end", {1, 4, 1, 7, 8}},
      {"data type missing", {2, 1, 1}},
      {"huge product", {3, 65536, 65536, 65536, 1, 0}},
      // Real data is declared here and read later; until then, or when it
      // never comes, saving and copying would make that many zeros.
      {"real data above four million values", {2, 4096, 1025, 2}},
      {"second value cut short", {1, 1, 1, 5, 2}},
  };
  for (const Case& c : cases) {
    UP up;
    vis_UPropSetType(up, 1, "keep", 1, 1);
    vis_UPropSetValuei(up, 1, 3);
    vis_UPropSetNum(up, 2, "test");
    const std::string before = up.Listing();
    ErrorRecorder rec;
    vis_UPropStreamLoad(up, 1, int(c.ints.size()), 0, c.ints.data());
    EXPECT_EQ(rec.Last(), (Report{"vis_UPropStreamLoad", SYS_ERROR_FORMAT, "User values stream"}))
        << c.what;
    EXPECT_EQ(up.Listing(), before) << c.what;
  }
  UP up;
  ErrorRecorder rec;
  const int index[3][3] = {{-1, -4, 0}, {0, 0, -1}, {-1, 65537, 0}};
  for (const auto& w : index) {
    rec.Clear();
    vis_UPropStreamLoad(up, 0, 3, 0, w);
    EXPECT_EQ(rec.Last().code, SYS_ERROR_FORMAT);
  }
  int num = -1;
  vis_UPropGetNum(up, &num);
  EXPECT_EQ(num, 0);
  const int none[2] = {5, 6};
  vis_UPropStreamLoad(up, 0, 2, 0, none);  // no -1: nothing changes
  vis_UPropGetNum(up, &num);
  EXPECT_EQ(num, 0);
  // Real data longer than the real stream; a name without its NUL.
  vis_UPropSetType(up, 1, "r", 3, 2);
  const double reals[2] = {1, 2};
  rec.Clear();
  vis_UPropStreamLoad(up, 2, 2, 0, reals);
  EXPECT_EQ(rec.Last().code, SYS_ERROR_FORMAT);
  const char name[3] = {'a', 'b', 'c'};
  rec.Clear();
  vis_UPropStreamLoad(up, 3, 3, 0, name);
  EXPECT_EQ(rec.Last().code, SYS_ERROR_FORMAT);
  char got[81];
  int dims[1], type;
  vis_UPropGetType(up, 1, got, dims, &type);
  EXPECT_STREQ(got, "r");
  rec.Clear();
  vis_UPropStreamLoad(up, 1, 2, 5, none);  // a position past the count
  EXPECT_EQ(rec.Last().code, SYS_ERROR_FORMAT);
}

TEST(vis_UProp, Listing)
{
  UP up;
  Fill(up);
  EXPECT_EQ(up.Listing(),
            " User 1 number of dimensions: 1\n"
            " User 1 dimensions: 3\n"
            " User 1 name: counts\n"
            " User 1 data type: 1\n"
            " User 1 data: 4 -5 6\n"
            " User 2 number of dimensions: 2\n"
            " User 2 dimensions: 2 2\n"
            " User 2 name: matrix\n"
            " User 2 data type: 2\n"
            " User 2 data: 1.500000e+00 -2.250000e+00 1.000000e+10 1.250000e-01\n"
            " User 3 number of dimensions: 1\n"
            " User 3 dimensions: 6\n"
            " User 3 name: label\n"
            " User 3 data type: 3\n"
            " User 3 data: abc\n");
  vis_UPropEnd(nullptr);
}

}  // namespace vis_uprop_test
