// Global properties: typed values with counted lengths and ids, user
// values, the packed streams and their checks, and the listing.
#include "vis/vis_GProp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "PropStreams.h"

namespace vis_gprop_test {

using kittest::ErrorRecorder;
using kittest::PropStreams;
using kittest::Report;
using Ints = std::vector<int>;
using Doubles = std::vector<double>;

// Order matters here: count, write, read. GP hands this one table to both SaveStreams and
// LoadStreams, so every test packs and unpacks through the same three functions.
const kittest::PropStreamFns<vis_GProp> kFns = {vis_GPropStreamNum, vis_GPropStreamSave,
                                                vis_GPropStreamLoad};

// Owns one property from construction to destruction. Copying is deleted because two copies would
// hold the same pointer and end it twice.
struct GP {
  vis_GProp* p = vis_GPropBegin();
  GP() = default;
  GP(const GP&) = delete;
  GP& operator=(const GP&) = delete;
  ~GP() { vis_GPropEnd(p); }
  // Lets a GP stand wherever the library takes a vis_GProp*. Ownership stays here, so the pointer
  // must not be ended by the caller or kept beyond the GP's scope.
  operator vis_GProp*() const { return p; }
  std::string Listing() const
  {
    return kittest::printed([](void* q) { vis_GPropPrint(static_cast<vis_GProp*>(q)); }, p);
  }
  PropStreams Save() const { return kittest::SaveStreams(p, kFns); }
  // Can be const although the property changes, since only the pointer is const in a const GP and
  // not what it points to.
  void Load(const PropStreams& s) const { kittest::LoadStreams(p, kFns, s); }
  int Flag(int type) const
  {
    // Starting at -1 tells a call that wrote nothing from a real answer; the tests below expect 0
    // for no value, 1 for data and 2 for an id.
    int f = -1;
    vis_GPropValueFlag(p, type, &f);
    return f;
  }
};

// Every kind of value: integers, texts, reals, an id, counted values and
// user values of the three data types.
void Fill(vis_GProp* p)
{
  vis_GPropSetValuei(p, 0, 2);
  vis_GPropSetValuec(p, 3, "Bracket under load");
  vis_GPropSetValuec(p, 5, "solver");
  const double origin[3] = {0.5, -1.0, 2.0};
  vis_GPropSetValuedv(p, 11, origin);
  vis_GPropSetValueId(p, 13, 7);
  vis_GPropSetValued(p, 14, -273.15);
  // Must precede types 17 and 21, whose arrays are sized for this count: two ids, and six reals at
  // three per symmetry type. Without the count a store into type 17 is refused for an undefined
  // length.
  vis_GPropSetValuei(p, 16, 2);
  const int ids[2] = {4, 9};
  vis_GPropSetValueiv(p, 17, ids);
  const double axes[6] = {0, 0, 1, 1, 0, 0};
  vis_GPropSetValuedv(p, 21, axes);
  // The length of a user value is the product of its dimensions, here 2 x 3 = 6, so the data array
  // has to hold six values.
  const int dims[2] = {2, 3};
  const double data[6] = {1, 2, 3, 4, 5, 6.5};
  vis_GPropAddUserValue(p, 2, "matrix", dims, 4, data);
  const int counts[1] = {3};
  const int iv[3] = {10, 20, 30};
  vis_GPropAddUserValue(p, 1, "counts", counts, 1, iv);
  // Counts the characters alone, so the literal's closing NUL is not part of the value. As the
  // third user value added, its data has type 2 - 5000000, which the round trip test reads.
  const int len[1] = {5};
  vis_GPropAddUserValue(p, 1, "tag", len, 3, "abcde");
}

TEST(vis_GProp, FreshPropertyAndItsStreams)
{
  GP g;
  // Types 0 to 21 are the predefined ones; 22 is the first refused, as RefusedCalls checks.
  for (int type = 0; type < 22; ++type) EXPECT_EQ(g.Flag(type), 0) << type;
  int num = -1;
  vis_GPropValueNum(g, &num);
  EXPECT_EQ(num, 0);
  const PropStreams s = g.Save();
  // A property without values still writes an index: 22 zeros, one for each predefined type, then
  // the pair -1 and 0, which makes 24 entries. The other three streams stay empty.
  Ints index(22, 0);
  index.push_back(-1);
  index.push_back(0);
  EXPECT_EQ(s.index, index);
  EXPECT_TRUE(s.ints.empty() && s.reals.empty() && s.chars.empty());
}

TEST(vis_GProp, ValuesLengthsAndIds)
{
  ErrorRecorder rec;
  GP g;
  // A long title keeps 80 characters; its stream is the state byte, the 81
  // buffer bytes and two filling NULs.
  vis_GPropSetValuec(g, 3, std::string(100, 'T').c_str());
  // Room for the 80 characters kept and their NUL.
  char text[81];
  vis_GPropValueString(g, 3, text);
  EXPECT_EQ(std::string(text), std::string(80, 'T'));
  int n = 0;
  vis_GPropStreamNum(g, 3, &n);
  // The character stream is counted in units of four bytes: 1 + 81 + 2 = 84 bytes, and 84 / 4 =
  // 21.
  EXPECT_EQ(n, 21);
  const std::vector<char> bytes = g.Save().CharBytes();
  // Stops the test on a wrong size, since the checks below index up to byte 83.
  ASSERT_EQ(bytes.size(), 84u);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[80], 'T');
  EXPECT_EQ(bytes[81], 0);
  EXPECT_EQ(bytes[83], 0);

  // Symmetry values follow the number of symmetry types.
  const double six[6] = {1, 2, 3, 4, 5, 6};
  // Type 16 has no value yet, so the length of type 17 can't be worked out. The store is refused
  // with code 8 and leaves the type without a value.
  vis_GPropSetValuei(g, 17, 4);
  EXPECT_EQ(rec.Last(), (Report{"vis_GPropSetValuei", 8, "Undefined length, type= 17"}));
  EXPECT_EQ(vis_GPropError(g), 8);
  EXPECT_EQ(g.Flag(17), 0);
  vis_GPropSetValuei(g, 16, 2);
  // With two symmetry types this type takes 2 x 3 = 6 reals, all read from the array.
  vis_GPropSetValuedv(g, 20, six);
  int len = 0, dt = 0;
  vis_GPropValueParams(g, 20, &len, &dt);
  EXPECT_EQ(len, 6);
  EXPECT_EQ(dt, 4);
  Doubles got(6, 0);
  vis_GPropValueDouble(g, 20, got.data());
  EXPECT_EQ(got, Doubles(six, six + 6));
  // Fewer symmetry types: the next store holds fewer values.
  vis_GPropSetValuei(g, 16, 1);
  // The length is worked out anew at this store: 1 x 3 = 3 reals, where the earlier store held
  // six.
  vis_GPropSetValued(g, 20, 0.5);
  vis_GPropValueParams(g, 20, &len, &dt);
  EXPECT_EQ(len, 3);

  // Ids in place of real data.
  vis_GPropSetValueId(g, 13, 7);
  int id = 0;
  vis_GPropValueId(g, 13, &id);
  EXPECT_EQ(g.Flag(13), 2);
  EXPECT_EQ(id, 7);
  // A marker value: reading real data from a type that holds an id must leave the caller's
  // variable alone.
  double d = 99;
  vis_GPropValueDouble(g, 13, &d);
  EXPECT_EQ(d, 99);  // no data to read
  // Id 0 means no id, so the type ends up without a value.
  vis_GPropSetValueId(g, 14, 0);
  EXPECT_EQ(g.Flag(14), 0);
  vis_GPropSetValueId(g, 3, 7);
  EXPECT_EQ(rec.Last(), (Report{"vis_GPropSetValueId", 8, "Improper data type, type= 3"}));

  // Unset keeps the slot, without a value.
  vis_GPropUnSetValue(g, 13);
  EXPECT_EQ(g.Flag(13), 0);
  int num = 0;
  std::vector<int> types(40);
  vis_GPropValueTypes(g, &num, types.data());
  // Only types that hold a value are listed, in rising order. Type 13 was unset, 14 was given id 0
  // and 17 was refused, so all three are absent.
  EXPECT_EQ(Ints(types.begin(), types.begin() + num), (Ints{3, 16, 20}));
}

TEST(vis_GProp, UserValues)
{
  GP g;
  const int dims[2] = {2, 3};
  const double data[6] = {1, 2, 3, 4, 5, 6};
  // One call fills five types for the first user value: number of dimensions at -1000000,
  // dimensions at -2000000, name at -3000000, data type at -4000000 and data at -5000000. It also
  // brings the count in type 9 to 1.
  vis_GPropAddUserValue(g, 2, "matrix", dims, 4, data);
  int users = 0;
  vis_GPropValueInteger(g, 9, &users);
  EXPECT_EQ(users, 1);
  Doubles got(6, 0);
  vis_GPropValueDouble(g, -5000000, got.data());
  EXPECT_EQ(got, Doubles(data, data + 6));
  char name[81];
  vis_GPropValueName(g, -3000000, name);
  EXPECT_STREQ(name, "User 1 name");
  int len = 0, dt = 0;
  vis_GPropValueParams(g, -5000000, &len, &dt);
  EXPECT_EQ(len, 6);
  EXPECT_EQ(dt, 2);
  // A scalar fills the whole user value.
  vis_GPropSetValued(g, -5000000, 0.25);
  // All six entries must be overwritten, because the buffer still holds 1 to 6 from the first
  // read.
  vis_GPropValueDouble(g, -5000000, got.data());
  EXPECT_EQ(got, Doubles(6, 0.25));
  int num = 0;
  vis_GPropValueNum(g, &num);
  EXPECT_EQ(num, 6);  // type 9 and the five parts
  std::vector<int> types(40);
  num = 0;
  vis_GPropValueTypes(g, &num, types.data());
  EXPECT_EQ(Ints(types.begin(), types.begin() + num),
            (Ints{9, -1000000, -2000000, -3000000, -4000000, -5000000}));
}

TEST(vis_GProp, RefusedCalls)
{
  ErrorRecorder rec;
  // The calls are plain function pointers, which works because the lambdas below capture nothing.
  // Each is paired with the exact report it must raise.
  struct Case {
    void (*call)(vis_GProp*);
    Report report;
  };
  // Code 2 goes with a type or stream number out of range, code 8 with a known type of the wrong
  // data type. Parts of later user values count upwards from the first, so -5000001 lies below the
  // lowest valid type.
  const Case cases[] = {
      {[](vis_GProp* p) { vis_GPropSetValuei(p, 22, 1); }, {"vis_GPropSetValuei", 2, "type= 22"}},
      {[](vis_GProp* p) { vis_GPropSetValued(p, -5000001, 1); },
       {"vis_GPropSetValued", 2, "type= -5000001"}},
      {[](vis_GProp* p) { vis_GPropSetValued(p, 0, 1.0); },
       {"vis_GPropSetValued", 8, "Improper data type, type= 0"}},
      {[](vis_GProp* p) { vis_GPropSetValuec(p, 13, "x"); },
       {"vis_GPropSetValuec", 8, "Improper data type, type= 13"}},
      {[](vis_GProp* p) {
         int v[3];
         vis_GPropValueInteger(p, 11, v);
       },
       {"vis_GPropValueInteger", 8, "Improper data type, type= 11"}},
      {[](vis_GProp* p) {
         int id;
         vis_GPropValueId(p, -1, &id);
       },
       {"vis_GPropValueId", 2, "type= -1"}},
      {[](vis_GProp* p) {
         int n;
         vis_GPropStreamNum(p, 4, &n);
       },
       {"vis_GPropStreamNum", 2, "stream= 4"}},
  };
  for (const Case& c : cases) {
    // A new property for each case, so the error code and the streams compared belong to this call
    // alone.
    GP g;
    Fill(g);
    const PropStreams before = g.Save();
    c.call(g);
    EXPECT_EQ(rec.Last(), c.report);
    EXPECT_EQ(vis_GPropError(g), c.report.code);
    // Comparing whole streams shows that a refused call changed no value at all, not just the one
    // it named.
    EXPECT_TRUE(g.Save() == before) << c.report.message;
  }
  // A user value that does not exist is the user values' own failure.
  GP g;
  // This property has no user values, so even the first one's number of dimensions can't be set.
  // Only the name and code are checked, not the message.
  vis_GPropSetValuei(g, -1000000, 2);
  EXPECT_EQ(rec.Last().name, "vis_GPropSetValuei");
  EXPECT_EQ(rec.Last().code, 2);
}

TEST(vis_GProp, StreamsRoundTrip)
{
  GP g, h;
  Fill(g);
  const PropStreams s = g.Save();
  h.Load(s);
  EXPECT_EQ(vis_GPropError(h), 0);
  // Both sides are normalised before comparing; the listing check after it compares the values as
  // printed text.
  EXPECT_TRUE(h.Save().Normalised() == s.Normalised());
  EXPECT_EQ(h.Listing(), g.Listing());
  int id = 0;
  vis_GPropValueId(h, 13, &id);
  EXPECT_EQ(id, 7);
  char text[81] = {};  // five characters without a NUL
  // 2 - 5000000 = -4999998 is the data of the third user value, "tag". The read adds no NUL, so
  // the zeroed buffer is what ends the string.
  vis_GPropValueString(h, 2 - 5000000, text);
  EXPECT_STREQ(text, "abcde");
}

// A count changed after its values were stored: the streams carry the
// values under the count they will be read with, so the values behind them
// stay in place.
TEST(vis_GProp, CountChangedAfterStore)
{
  GP g, h;
  vis_GPropSetValuei(g, 16, 2);
  const int ids[2] = {4, 9};
  vis_GPropSetValueiv(g, 17, ids);
  vis_GPropSetValuei(g, 18, 3);  // two elements
  // Only the count changes here. Types 17 and 18 are not stored again, so they still hold two
  // elements when the streams are written.
  vis_GPropSetValuei(g, 16, 1);
  vis_GPropSetValuei(g, 19, 8);  // one element
  h.Load(g.Save());
  EXPECT_EQ(vis_GPropError(h), 0);
  int v[2] = {0, 0};
  vis_GPropValueInteger(h, 17, v);
  EXPECT_EQ(v[0], 4);
  // The check that matters most: type 19 follows 17 and 18, so one surplus element from either
  // would shift it and 8 would not come back.
  vis_GPropValueInteger(h, 19, v);
  EXPECT_EQ(v[0], 8);
  int len = 0, dt = 0;
  vis_GPropValueParams(h, 18, &len, &dt);
  EXPECT_EQ(len, 1);

  // No symmetry types left: the values are saved unset, and the streams
  // read back as they were written.
  vis_GPropSetValuei(g, 16, 0);
  const PropStreams s = g.Save();
  GP k;
  k.Load(s);
  EXPECT_EQ(k.Flag(17), 0);
  EXPECT_TRUE(k.Save().Normalised() == s.Normalised());
}

TEST(vis_GProp, DamagedStreamsStopTheLoad)
{
  ErrorRecorder rec;
  GP source;
  Fill(source);
  const PropStreams good = source.Save();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each case breaks one thing in its own copy of good streams. A kepttype of -1 means that no
  // surviving value is checked.
  struct Case {
    const char* what;
    void (*damage)(PropStreams&);
    int stream;    // the stream whose load fails
    int kepttype;  // a value of an earlier stream that stays readable
  };
  const Case cases[] = {
      {"integer stream cut", [](PropStreams& s) { s.ints.resize(5); }, 1, 3},
      {"integer state 7", [](PropStreams& s) { s.ints[0] = 7; }, 1, 3},
      {"real stream cut", [](PropStreams& s) { s.reals.resize(4); }, 2, 0},
      {"real state not whole", [](PropStreams& s) { s.reals[0] = 0.5; }, 2, 0},
      {"real id beyond int", [](PropStreams& s) { s.reals[1] = 1e300; }, 2, 0},
      {"character stream cut", [](PropStreams& s) { s.chars.resize(10); }, 3, 0},
      {"index entry past the table",
       [](PropStreams& s) {
         // Overwrites the two entries that follow the 22 of the predefined types.
         s.index[22] = 5;
         s.index[23] = 5;
       },
       0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PropStreams s = good;
    c.damage(s);
    GP h;
    // Cleared just before the load, so that a report found below can't come from an earlier case.
    rec.Clear();
    h.Load(s);
    // Searches all reports instead of the last, because the expected one may be followed by
    // others.
    bool found = false;
    for (const Report& r : rec.All())
      found |= r == Report{"vis_GPropStreamLoad", 12, "stream= " + std::to_string(c.stream)};
    EXPECT_TRUE(found);
    if (c.kepttype >= 0) EXPECT_EQ(h.Flag(c.kepttype), 1);
  }
  // Negative counts.
  GP h;
  rec.Clear();
  vis_GPropStreamLoad(h, 1, -1, good.ints.data());
  EXPECT_EQ(rec.Last(), (Report{"vis_GPropStreamLoad", 12, "stream= 1"}));
  // In units of four bytes this count comes to 2^32 bytes, more than a 32-bit int can hold, so it
  // has to be refused before any multiplication is relied on.
  vis_GPropStreamLoad(h, 3, 1 << 30, good.chars.data());
  EXPECT_EQ(rec.Last(), (Report{"vis_GPropStreamLoad", 12, "stream= 3"}));
  // NaN as a state.
  PropStreams s = good;
  // NaN makes every ordered comparison false, so a check that only rejects states too low or too
  // high would let it through, and converting it to int is undefined.
  s.reals[0] = nan;
  GP k;
  k.Load(s);
  EXPECT_EQ(k.Flag(11), 0);
}

TEST(vis_GProp, Listing)
{
  GP g;
  vis_GPropSetValuei(g, 0, 2);
  vis_GPropSetValuec(g, 3, "Bracket");
  vis_GPropSetValueId(g, 13, 7);
  // Unsetting a type that never had a value still gives it a slot, which the listing prints as
  // undefined.
  vis_GPropUnSetValue(g, 14);
  const double origin[3] = {0.5, -1.0, 2.0};
  vis_GPropSetValuedv(g, 11, origin);
  const int dims[1] = {2};
  const int data[2] = {3, 4};
  vis_GPropAddUserValue(g, 1, "pair", dims, 1, data);
  // Lines come in order of type, not of storing: type 11 was set after 13 yet precedes it. The 6
  // for nvecs agrees with types 0, 3, 9, 11, 13 and 14, the unset one included and the user
  // value's parts left out.
  EXPECT_EQ(g.Listing(),
            "\n GProp Object:\n stype    = 0\n nvecs    = 6\n mvecs    = 10\n"
            " 2D Analysis Plane: 2\n"
            " Title: Bracket\n"
            " Number of user values: 1\n"
            " Origin of Cyclic Coordinate System: 5.000000e-01 -1.000000e+00 2.000000e+00\n"
            " Stefan Boltzmann constant: id= 7\n"
            " Absolute Zero Temperature: undefined\n"
            " User 1 number of dimensions: 1\n"
            " User 1 dimensions: 2\n"
            " User 1 name: pair\n"
            " User 1 data type: 1\n"
            " User 1 data: 3 4\n");
}

}  // namespace vis_gprop_test
