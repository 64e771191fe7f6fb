// Solution properties: counted values, class, id and name, the legacy
// stream layout, copies of any size and the listing.
#include "vis/vis_SProp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "PropStreams.h"

namespace vis_sprop_test {

using kittest::ErrorRecorder;
using kittest::PropStreams;
using kittest::Report;
using Ints = std::vector<int>;
using Doubles = std::vector<double>;

// The three functions go in as count, save, load. SP::Save and SP::Load both hand this one table
// to the shared stream helpers.
const kittest::PropStreamFns<vis_SProp> kFns = {vis_SPropStreamNum, vis_SPropStreamSave,
                                                vis_SPropStreamLoad};

// Owns one property for the length of a test: begun with the object, ended in the destructor.
// Copying is deleted because two owners would end the same pointer twice.
struct SP {
  vis_SProp* p = vis_SPropBegin();
  SP() = default;
  SP(const SP&) = delete;
  SP& operator=(const SP&) = delete;
  ~SP() { vis_SPropEnd(p); }
  // Lets an SP be passed straight to the vis_SProp functions; ownership stays with the SP.
  operator vis_SProp*() const { return p; }
  std::string Listing() const
  {
    // The lambda captures nothing, so the property reaches it through the untyped pointer argument
    // and is cast back there.
    return kittest::printed([](void* q) { vis_SPropPrint(static_cast<vis_SProp*>(q)); }, p);
  }
  PropStreams Save() const { return kittest::SaveStreams(p, kFns); }
  // Const although it changes the property: only the pointer is a member, and that stays the same.
  void Load(const PropStreams& s) const { kittest::LoadStreams(p, kFns, s); }
  int Flag(int type) const
  {
    // Starts at -1 so that a flag never written cannot pass for 0, which is what a type without a
    // value reports.
    int f = -1;
    vis_SPropValueFlag(p, type, &f);
    return f;
  }
};

// Sets seven values: types 2, 3, 4, 6, 19 and 27 and one user value. The value count in
// ClassIdNameAndRefusals and the whole text in Listing depend on exactly these.
void Fill(vis_SProp* p)
{
  vis_SPropDef(p, 4);
  vis_SPropSetId(p, 12);
  vis_SPropSetName(p, "transient run");
  // Must come before type 3, whose length is read from type 2; without it the three ids below
  // would be refused.
  vis_SPropSetValuei(p, 2, 3);
  const int lcids[3] = {1, 2, 5};
  vis_SPropSetValueiv(p, 3, lcids);
  vis_SPropSetValueId(p, 4, 9);
  vis_SPropSetValued(p, 6, 0.01);
  vis_SPropSetValuec(p, 19, "Transient");
  vis_SPropSetValuei(p, 27, 10);
  // One dimension of size 2, hence two floats; the 2 in the call is the data type the listing
  // prints.
  const int dims[1] = {2};
  const float f[2] = {1.5f, -2.5f};
  vis_SPropAddUserValue(p, 1, "damping", dims, 2, f);
}

TEST(vis_SProp, FreshPropertyAndCountedValues)
{
  ErrorRecorder rec;
  SP s;
  int sclass = -1;
  vis_SPropInq(s, &sclass);
  EXPECT_EQ(sclass, 0);
  // One zero for each type from 0 to 78, then -1 and 0, so the index of a property without values
  // has 81 entries.
  Ints index(79, 0);
  index.push_back(-1);
  index.push_back(0);
  EXPECT_EQ(s.Save().index, index);

  vis_SPropSetValuei(s, 3, 1);
  EXPECT_EQ(rec.Last(), (Report{"vis_SPropSetValuei", 8, "Undefined length, type= 3"}));
  EXPECT_EQ(vis_SPropError(s), 8);
  vis_SPropSetValuei(s, 2, 3);
  const int three[3] = {4, 5, 6};
  vis_SPropSetValueiv(s, 3, three);
  int len = 0, dt = 0;
  vis_SPropValueParams(s, 3, &len, &dt);
  EXPECT_EQ(len, 3);
  EXPECT_EQ(dt, 1);
  // Lowering the count alone is not what is checked: type 3 is set again, now takes 4 and 5 from
  // the same array, and leaves the third element of `got` at 0.
  vis_SPropSetValuei(s, 2, 2);
  vis_SPropSetValueiv(s, 3, three);
  vis_SPropValueParams(s, 3, &len, &dt);
  EXPECT_EQ(len, 2);
  Ints got(3, 0);
  vis_SPropValueInteger(s, 3, got.data());
  EXPECT_EQ(got, (Ints{4, 5, 0}));

  // A text keeps its own length whatever the count type holds.
  vis_SPropSetValuei(s, 30, 4);
  vis_SPropSetValuec(s, 52, "S");
  vis_SPropValueParams(s, 52, &len, &dt);
  EXPECT_EQ(len, 81);

  // An id stands in for the value itself, which flag 2 reports; the text type 19 takes no id.
  vis_SPropSetValueId(s, 4, 9);
  int id = 0;
  vis_SPropValueId(s, 4, &id);
  EXPECT_EQ(s.Flag(4), 2);
  EXPECT_EQ(id, 9);
  vis_SPropSetValueId(s, 19, 9);
  EXPECT_EQ(rec.Last(), (Report{"vis_SPropSetValueId", 8, "Improper data type, type= 19"}));

  char name[81];
  vis_SPropValueName(s, 27, name);
  EXPECT_STREQ(name, "History freqency");
  vis_SPropValueName(s, 78, name);
  EXPECT_STREQ(name, "Result element set");
}

TEST(vis_SProp, ClassIdNameAndRefusals)
{
  ErrorRecorder rec;
  struct Case {
    void (*call)(vis_SProp*);
    Report report;
  };
  // Each call has one argument just outside what is accepted. Types end at 78, so 79 is refused;
  // user values count down from -5000000, so with the single one from Fill, -5000001 names
  // nothing.
  const Case cases[] = {
      {[](vis_SProp* p) { vis_SPropDef(p, 11); }, {"vis_SPropDef", 2, "class= 11"}},
      {[](vis_SProp* p) { vis_SPropReDef(p, -1); }, {"vis_SPropReDef", 2, "class= -1"}},
      {[](vis_SProp* p) { vis_SPropSetParami(p, 2, 1); }, {"vis_SPropSetParami", 2, "type= 2"}},
      {[](vis_SProp* p) { vis_SPropSetValuei(p, 79, 1); }, {"vis_SPropSetValuei", 2, "type= 79"}},
      {[](vis_SProp* p) { vis_SPropUnSetValue(p, -5000001); },
       {"vis_SPropUnSetValue", 2, "type= -5000001"}},
  };
  for (const Case& c : cases) {
    // A new property for each case keeps an earlier error code or change from showing in the next.
    SP s;
    Fill(s);
    const std::string before = s.Listing();
    c.call(s);
    EXPECT_EQ(rec.Last(), c.report);
    EXPECT_EQ(vis_SPropError(s), 2);
    // A refused call must leave class, id, name and values as they were.
    EXPECT_EQ(s.Listing(), before);
  }
  SP s;
  Fill(s);
  vis_SPropReDef(s, 6);
  int sclass = 0, num = 0;
  vis_SPropInq(s, &sclass);
  EXPECT_EQ(sclass, 6);
  vis_SPropValueNum(s, &num);
  // ReDef keeps the seven values of Fill and class 6 brings five more, 12 in all; Def further down
  // drops them all.
  EXPECT_EQ(num, 7 + 5);
  vis_SPropSetName(s, std::string(90, 'n').c_str());
  // Room for 80 characters and the terminator; the 90 given are cut to 80.
  char name[81];
  vis_SPropGetName(s, name);
  EXPECT_EQ(std::string(name), std::string(80, 'n'));
  vis_SPropDef(s, 1);
  vis_SPropValueNum(s, &num);
  EXPECT_EQ(num, 0);
  int sid = 0;
  vis_SPropGetId(s, &sid);
  EXPECT_EQ(sid, 12);  // id and name stay
}

TEST(vis_SProp, StreamsRoundTripAndCopy)
{
  SP s, t, c;
  Fill(s);
  const PropStreams streams = s.Save();
  // Comes before the load because Def clears the values.
  vis_SPropDef(t, 4);
  t.Load(streams);
  EXPECT_EQ(vis_SPropError(t), 0);
  EXPECT_TRUE(t.Save().Normalised() == streams.Normalised());

  // A copy needs no streams of the caller, and keeps the destination's
  // legacy flag without reading its copy in that layout.
  vis_SPropSetParami(c, 1, 1);
  // Must be gone after the copy: the listings compared below include the name.
  vis_SPropSetName(c, "old");
  vis_SPropCopy(c, s);
  EXPECT_EQ(vis_SPropError(c), 0);
  EXPECT_EQ(c.Listing(), s.Listing());
  float f[2] = {0, 0};
  // Type -5000000 is the first user value, "damping" from Fill.
  vis_SPropValueFloat(c, -5000000, f);
  EXPECT_EQ(f[1], -2.5f);
}

TEST(vis_SProp, CopyOfLargeStreams)
{
  SP s, c;
  const int n = 1500;
  // Both counts go in ahead of the arrays, since a counted value without its count is refused with
  // code 8.
  vis_SPropSetValuei(s, 2, n);
  vis_SPropSetValuei(s, 70, n);
  Ints ids(n);
  Doubles bounds(n);
  // The comma makes both assignments one loop body. Multiples of 0.5 are exact in binary, so the
  // doubles can be compared for equality.
  for (int k = 0; k < n; ++k) ids[size_t(k)] = k + 1, bounds[size_t(k)] = 0.5 * k;
  vis_SPropSetValueiv(s, 3, ids.data());
  vis_SPropSetValueiv(s, 23, ids.data());
  vis_SPropSetValuedv(s, 71, bounds.data());
  vis_SPropSetValuedv(s, 72, bounds.data());
  int nint = 0, nreal = 0;
  vis_SPropStreamNum(s, 1, &nint);
  vis_SPropStreamNum(s, 2, &nreal);
  // Two arrays of 1500 already make 3000 integers, and the counts come on top.
  EXPECT_GT(nint, 3000);
  EXPECT_GT(nreal, 3000);
  vis_SPropCopy(c, s);
  EXPECT_EQ(vis_SPropError(c), 0);
  Ints got(n);
  vis_SPropValueInteger(c, 23, got.data());
  EXPECT_EQ(got, ids);
  Doubles gotd(n);
  vis_SPropValueDouble(c, 72, gotd.data());
  EXPECT_EQ(gotd, bounds);
}

TEST(vis_SProp, LegacyLayout)
{
  SP s;
  // The flag decides how the streams are read, so it is set before the first load.
  vis_SPropSetParami(s, 1, 1);
  // A fixed-width row: entries other than 0 make slots, -1 included; the
  // integer stream holds the values only.
  Ints index(100, 0);
  index[0] = 1;
  index[1] = -1;
  index[2] = 7;
  index[3] = 2;
  index[4] = 3;
  index[19] = 1;
  index[90] = 1;  // past the table: nothing
  vis_SPropStreamLoad(s, 0, int(index.size()), index.data());
  // Types 0, 1 and 2 take 5, 7 and 2; that last value is the count for type 3, which then takes 11
  // and 12. The 99 lies beyond the five passed to the load.
  const int ints[6] = {5, 7, 2, 11, 12, 99};  // types 0, 1, 2, and 3 as two values
  vis_SPropStreamLoad(s, 1, 5, ints);
  const double reals[2] = {0.5, 1.5};
  vis_SPropStreamLoad(s, 2, 2, reals);
  // The length of 21 passed below is in units of four characters: 84 bytes, enough for a text of
  // 81.
  char chars[84] = "Legacy title";
  vis_SPropStreamLoad(s, 3, 21, chars);
  EXPECT_EQ(vis_SPropError(s), 0);
  int v[2] = {0, 0};
  vis_SPropValueInteger(s, 0, v);
  EXPECT_EQ(v[0], 5);
  vis_SPropValueInteger(s, 1, v);
  EXPECT_EQ(v[0], 7);
  vis_SPropValueInteger(s, 3, v);
  EXPECT_EQ(v[0], 11);
  EXPECT_EQ(v[1], 12);
  double d[2] = {0, 0};
  vis_SPropValueDouble(s, 4, d);
  EXPECT_EQ(d[1], 1.5);
  char title[81];
  vis_SPropValueString(s, 19, title);
  EXPECT_STREQ(title, "Legacy title");

  // A legacy integer stream shorter than its values stops the load.
  ErrorRecorder rec;
  SP t;
  vis_SPropSetParami(t, 1, 1);
  vis_SPropStreamLoad(t, 0, int(index.size()), index.data());
  // With four integers, types 0 to 2 use three and one is left where type 3 needs two, so the load
  // stops there and type 3 stays unset.
  vis_SPropStreamLoad(t, 1, 4, ints);
  EXPECT_EQ(rec.Last(), (Report{"vis_SPropStreamLoad", 12, "stream= 1"}));
  vis_SPropValueInteger(t, 2, v);
  EXPECT_EQ(v[0], 2);  // loaded before the fault
  EXPECT_EQ(t.Flag(3), 0);
}

TEST(vis_SProp, Listing)
{
  SP s;
  Fill(s);
  // Values are listed by ascending type with the user value last. Type 4 shows its id in place of
  // data, and nvecs counts the user value too.
  EXPECT_EQ(s.Listing(),
            "\n SProp Object:\n stype    = 4\n nvecs    = 7\n mvecs    = 10\n sid      = 12\n"
            " name     = transient run\n"
            " Number of load cases: 3\n"
            " Load case Id: 1 2 5\n"
            " Load case factor: id= 9\n"
            " Time step: 1.000000e-02\n"
            " Title: Transient\n"
            " History freqency: 10\n"
            " Number of user values: 1\n"
            " User 1 number of dimensions: 1\n"
            " User 1 dimensions: 2\n"
            " User 1 name: damping\n"
            " User 1 data type: 2\n"
            " User 1 data: 1.500000e+00 -2.500000e+00\n");
}

}  // namespace vis_sprop_test
