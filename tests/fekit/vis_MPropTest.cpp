// Material properties: values by type, refusals, the three streams in both
// layouts, copies and the listing.
#include "vis/vis_MProp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitTestSupport.h"

namespace vis_mprop_test {

using kittest::ErrorRecorder;
using kittest::Report;
using Ints = std::vector<int>;
using Doubles = std::vector<double>;

// The three streams of one property. index has an entry per value type; ints and reals hold, for
// each stored type, a flag, an id and then the numbers, which are left out unless the flag is 1.
struct MStreams {
  Ints index, ints;
  Doubles reals;
};

// Owns one property for the length of a test. Copying is deleted because two owners would end the
// same handle twice; the conversion lets an MP go straight into the vis_MProp calls.
struct MP {
  vis_MProp* p = vis_MPropBegin();
  MP() = default;
  MP(const MP&) = delete;
  MP& operator=(const MP&) = delete;
  ~MP() { vis_MPropEnd(p); }
  operator vis_MProp*() const { return p; }
  std::string Listing() const
  {
    return kittest::printed([](void* q) { vis_MPropPrint(static_cast<vis_MProp*>(q)); }, p);
  }
  MStreams Save() const
  {
    int n[3] = {0, 0, 0};
    // The lengths come first because the save calls write into buffers that must already have
    // their full size.
    for (int k = 0; k < 3; ++k) vis_MPropStreamNum(p, k, &n[k]);
    MStreams s{Ints(size_t(n[0])), Ints(size_t(n[1])), Doubles(size_t(n[2]))};
    vis_MPropStreamSave(p, 0, s.index.data());
    vis_MPropStreamSave(p, 1, s.ints.data());
    vis_MPropStreamSave(p, 2, s.reals.data());
    return s;
  }
  void Load(const MStreams& s) const
  {
    // The index goes in first: the heads in the other two streams carry no type number, so the
    // index alone tells which type each belongs to.
    vis_MPropStreamLoad(p, 0, int(s.index.size()), s.index.data());
    vis_MPropStreamLoad(p, 1, int(s.ints.size()), s.ints.data());
    vis_MPropStreamLoad(p, 2, int(s.reals.size()), s.reals.data());
  }
  int Flag(int type) const
  {
    // Flags are 0 for no value, 1 for a number and 2 for an id, so -1 shows a call that wrote
    // nothing.
    int f = -1;
    vis_MPropValueFlag(p, type, &f);
    return f;
  }
};

TEST(vis_MProp, FreshListingValuesAndIds)
{
  MP m;
  EXPECT_EQ(m.Listing(),
            "\n MProp Object:\n mtype    = 0\n nvecs    = 0\n mvecs    = 0\n mid      = 0\n"
            " name     = NULL\n");
  // One number given to a type of several values fills them all, here the 21 of type 11.
  vis_MPropSetValued(m, 11, 2.0);
  Doubles d(21, 0.0);
  vis_MPropValueDouble(m, 11, d.data());
  EXPECT_EQ(d, Doubles(21, 2.0));
  int length = 0, datatype = 0;
  vis_MPropGetParams(m, 29, &length, &datatype);
  EXPECT_EQ(length, 27);
  EXPECT_EQ(datatype, 4);
  vis_MPropGetParams(m, 31, &length, &datatype);
  EXPECT_EQ(datatype, 1);

  const float young[3] = {1.5f, 2.5f, 3.5f};
  vis_MPropSetValuefv(m, 7, young);
  float f[3] = {0, 0, 0};
  vis_MPropValueFloat(m, 7, f);
  EXPECT_EQ(f[2], 3.5f);

  // An id takes the value's place until a number is stored again.
  vis_MPropSetValued(m, 1, 7.0);
  // Id 0 refers to nothing and leaves the stored number in force, hence flag 1; id 5 then replaces
  // it and gives flag 2.
  vis_MPropSetValueId(m, 1, 0);
  EXPECT_EQ(m.Flag(1), 1);
  vis_MPropSetValueId(m, 1, 5);
  EXPECT_EQ(m.Flag(1), 2);
  // With an id in place there is no number to hand out, so the call must leave e at -1.
  double e = -1.0;
  vis_MPropValueDouble(m, 1, &e);
  EXPECT_EQ(e, -1.0);
  int id = 0;
  vis_MPropValueId(m, 1, &id);
  EXPECT_EQ(id, 5);

  // An unset type is recorded with flag 0 but does not count as a value, so 18 is missing from the
  // list below.
  vis_MPropUnSetValue(m, 18);
  EXPECT_EQ(m.Flag(18), 0);
  int num = 0, types[39];
  vis_MPropValueTypes(m, &num, types);
  EXPECT_EQ(Ints(types, types + num), (Ints{1, 7, 11}));
  vis_MPropNumValues(m, &num);
  EXPECT_EQ(num, 3);
  char name[81];
  vis_MPropValueName(m, 38, name);
  EXPECT_STREQ(name, "Shear Strain Allowable");

  vis_MPropSetId(m, 4);
  vis_MPropSetName(m, "steel");
  vis_MPropReDef(m, 2);
  int mtype = 0;
  vis_MPropInq(m, &mtype);
  EXPECT_EQ(mtype, 2);
  vis_MPropNumValues(m, &num);
  EXPECT_EQ(num, 3);  // ReDef keeps the values
  // Unlike ReDef, Def drops the values. The id and the name outlast both, as the listing shows.
  vis_MPropDef(m, 3);
  vis_MPropNumValues(m, &num);
  EXPECT_EQ(num, 0);
  EXPECT_EQ(m.Listing(),
            "\n MProp Object:\n mtype    = 3\n nvecs    = 0\n mvecs    = 0\n mid      = 4\n"
            " name     = steel\n");
}

TEST(vis_MProp, RefusalsChangeNothing)
{
  ErrorRecorder rec;
  struct Case {
    void (*call)(vis_MProp*);
    Report report;
  };
  // Code 2 answers a number outside its range, such as type 39 when types end at 38. Code 8
  // answers a valid type used with the wrong kind of data: type 0 is real, type 18 an integer that
  // takes no id.
  const Case cases[] = {
      {[](vis_MProp* p) { vis_MPropDef(p, 6); }, {"vis_MPropDef", 2, "proptype= 6"}},
      {[](vis_MProp* p) { vis_MPropReDef(p, -1); }, {"vis_MPropReDef", 2, "proptype= -1"}},
      {[](vis_MProp* p) { vis_MPropSetParami(p, 2, 1); }, {"vis_MPropSetParami", 2, "type= 2"}},
      {[](vis_MProp* p) { vis_MPropSetValued(p, 39, 1.0); }, {"vis_MPropSetValued", 2, "type= 39"}},
      {[](vis_MProp* p) { vis_MPropUnSetValue(p, -1); }, {"vis_MPropUnSetValue", 2, "type= -1"}},
      {[](vis_MProp* p) { vis_MPropSetValuei(p, 0, 1); },
       {"vis_MPropSetValuei", 8, "Improper data type, type= 0"}},
      {[](vis_MProp* p) { vis_MPropSetValueId(p, 18, 3); },
       {"vis_MPropSetValueId", 8, "Improper data type, type= 18"}},
      {[](vis_MProp* p) {
         double d = 0;
         vis_MPropValueDouble(p, 18, &d);
       },
       {"vis_MPropValueDouble", 8, "Improper data type, type= 18"}},
      {[](vis_MProp* p) { vis_MPropStreamSave(p, 3, nullptr); },
       {"vis_MPropStreamSave", 2, "stream= 3"}},
  };
  for (const Case& c : cases) {
    // Each case gets a new property holding one real and one integer value, so a refused call has
    // something it could damage.
    MP m;
    vis_MPropSetValued(m, 0, 7.8e-9);
    vis_MPropSetValuei(m, 18, 1);
    const std::string before = m.Listing();
    c.call(m);
    EXPECT_EQ(rec.Last(), c.report);
    // Reading the error also clears it, so the second read gives 0.
    EXPECT_EQ(vis_MPropError(m), c.report.code);
    EXPECT_EQ(vis_MPropError(m), 0);
    EXPECT_EQ(m.Listing(), before);
  }
}

// Only streams 0 to 2 hold words: any other stream measures 0, without an error.
TEST(vis_MProp, OtherStreamsMeasureZero)
{
  ErrorRecorder rec;
  MP m;
  vis_MPropSetValued(m, 1, 210000.0);
  for (int stream : {-1, 3, 1000}) {
    SCOPED_TRACE(stream);
    int n = 99;
    vis_MPropStreamNum(m, stream, &n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(vis_MPropError(m), 0);
  }
  EXPECT_EQ(rec.Count(), 0u);
}

TEST(vis_MProp, StreamsInBothLayouts)
{
  MP m;
  vis_MPropSetValued(m, 1, 210000.0);
  vis_MPropSetValuei(m, 18, 1);
  MStreams s = m.Save();
  // Slots count from 1 across both kinds of data and 0 means nothing stored: type 1 has slot 1 in
  // reals, type 18 slot 2 in ints.
  Ints index(39, 0);
  index[1] = 1;
  index[18] = 2;
  EXPECT_EQ(s.index, index);
  EXPECT_EQ(s.ints, (Ints{1, 0, 1}));
  EXPECT_EQ(s.reals, (Doubles{1.0, 0.0, 210000.0}));

  vis_MPropSetValueId(m, 1, 5);
  vis_MPropUnSetValue(m, 0);
  s = m.Save();
  // Type 0 is unset and leaves just the head 0, 0; type 1 follows with flag 2 and id 5. Neither
  // carries a number.
  EXPECT_EQ(s.reals, (Doubles{0.0, 0.0, 2.0, 5.0}));

  MP back;
  vis_MPropSetValued(back, 2, 0.3);  // loading starts from a fresh property
  vis_MPropDef(back, 0);
  back.Load(s);
  EXPECT_EQ(vis_MPropError(back), 0);
  EXPECT_EQ(back.Flag(0), 0);
  EXPECT_EQ(back.Flag(2), 0);
  int id = 0;
  vis_MPropValueId(back, 1, &id);
  EXPECT_EQ(id, 5);
  // Slots are numbered anew in type order.
  EXPECT_EQ(back.Save().index[0], 1);
  EXPECT_EQ(back.Save().reals, s.reals);

  // The older layout: values only, no flags or ids.
  MP old;
  // Parameter 1 selects the older layout and has to be set before the streams are loaded.
  vis_MPropSetParami(old, 1, 1);
  Ints oldIndex(39, 0);
  // Any nonzero entry marks a type as present, and the values follow in type order, not slot
  // order: 210000 goes to type 1 despite its slot 7, then 0 to 20 to type 11.
  oldIndex[1] = 7;
  oldIndex[11] = 1;
  vis_MPropStreamLoad(old, 0, 39, oldIndex.data());
  Doubles reals{210000.0};
  for (int k = 0; k < 21; ++k) reals.push_back(k);
  vis_MPropStreamLoad(old, 2, int(reals.size()), reals.data());
  EXPECT_EQ(vis_MPropError(old), 0);
  double e = 0;
  vis_MPropValueDouble(old, 1, &e);
  EXPECT_EQ(e, 210000.0);
  Doubles dm(21);
  vis_MPropValueDouble(old, 11, dm.data());
  EXPECT_EQ(dm[20], 20.0);
}

TEST(vis_MProp, ShortOrBadStreamsStopWithFormatError)
{
  ErrorRecorder rec;
  // Types 0 and 11 read 1 and 21 reals, type 31 reads integers. In "values cut" type 0 is unset by
  // 0, 0 and type 11 announces numbers by 1, 0, but none follow.
  const Ints index = [] {
    Ints i(39, 0);
    i[0] = i[11] = i[31] = 1;
    return i;
  }();
  struct Case {
    const char* what;
    Doubles reals;
    Ints ints;
    bool legacy;
  };
  const Case cases[] = {
      {"head cut", {1.0}, {}, false},
      {"values cut", {0.0, 0.0, 1.0, 0.0}, {}, false},
      {"flag not whole", {0.5, 0.0}, {}, false},
      {"flag 3", {3.0, 0.0}, {}, false},
      {"integer values cut", {}, {1, 0}, false},
      {"negative count", {}, {}, false},
      {"legacy values cut", {1.0, 2.0}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MP m;
    vis_MPropSetParami(m, 1, c.legacy ? 1 : 0);
    vis_MPropStreamLoad(m, 0, 39, index.data());
    if (std::string(c.what) == "negative count")
      vis_MPropStreamLoad(m, 2, -4, nullptr);
    else if (!c.ints.empty())
      vis_MPropStreamLoad(m, 1, int(c.ints.size()), c.ints.data());
    else
      vis_MPropStreamLoad(m, 2, int(c.reals.size()), c.reals.data());
    EXPECT_EQ(vis_MPropError(m), 12);
    EXPECT_EQ(rec.Last().name, "vis_MPropStreamLoad");
  }
}

TEST(vis_MProp, CopyReproducesTheSource)
{
  MP src, dst;
  vis_MPropDef(src, 4);
  vis_MPropSetId(src, 17);
  vis_MPropSetName(src, "rubber");
  // Type 29 reads 27 numbers, so the array has full length; the 25 not listed are 0.
  const double cij[27] = {0.5, 1.5};
  vis_MPropSetValuedv(src, 29, cij);
  vis_MPropSetValuei(src, 31, 2);
  vis_MPropSetValueId(src, 0, 8);
  vis_MPropUnSetValue(src, 33);
  // The target starts with the older layout selected and a value the source lacks. The copy must
  // still bring over the id and the unset flag, which that layout cannot carry, and drop type 5.
  vis_MPropSetParami(dst, 1, 1);
  vis_MPropSetValued(dst, 5, 0.1);
  vis_MPropCopy(dst, src);
  EXPECT_EQ(vis_MPropError(dst), 0);
  EXPECT_EQ(dst.Listing(), src.Listing());
  vis_MPropCopy(dst, dst);
  EXPECT_EQ(dst.Listing(), src.Listing());

  // A source without a name gives the copy an empty one.
  MP unnamed;
  vis_MPropCopy(dst, unnamed);
  char name[81] = "x";
  vis_MPropGetName(dst, name);
  EXPECT_STREQ(name, "");
}

}  // namespace vis_mprop_test
