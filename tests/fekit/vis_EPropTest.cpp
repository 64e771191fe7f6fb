// Element properties: count types and their dependents, independent dofs,
// evaluation at element nodes, user values, the four streams in both
// layouts, copies, merges and the listing.
#include "vis/vis_EProp.h"

#include "vis/vis_EProp_p.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "PropStreams.h"

namespace vis_eprop_test {

using kittest::ErrorRecorder;
using kittest::PropStreams;
using kittest::Report;
using Ints = std::vector<int>;
using Doubles = std::vector<double>;

// Bundles the count, save and load functions so that EP::Save and EP::Load can hand the same table
// to the shared stream helpers.
const kittest::PropStreamFns<vis_EProp> kFns = {vis_EPropStreamNum, vis_EPropStreamSave,
                                                vis_EPropStreamLoad};

// Owns one property from vis_EPropBegin to vis_EPropEnd. Copying is deleted because two holders
// would end the same pointer twice; the conversion operator lets an EP stand wherever a vis_EProp*
// is asked for.
struct EP {
  vis_EProp* p = vis_EPropBegin();
  EP() = default;
  EP(const EP&) = delete;
  EP& operator=(const EP&) = delete;
  ~EP() { vis_EPropEnd(p); }
  operator vis_EProp*() const { return p; }
  std::string Listing() const
  {
    // The lambda captures nothing and turns the void pointer back into the property, since the
    // print helper knows only untyped objects.
    return kittest::printed([](void* q) { vis_EPropPrint(static_cast<vis_EProp*>(q)); }, p);
  }
  PropStreams Save() const { return kittest::SaveStreams(p, kFns); }
  void Load(const PropStreams& s) const { kittest::LoadStreams(p, kFns, s); }
  int Flag(int type) const
  {
    // The tests expect 0 for undefined or unset, 1 for values and 2 for an id. Starting from -1
    // keeps a call that wrote nothing from looking like an undefined type.
    int f = -1;
    vis_EPropValueFlag(p, type, &f);
    return f;
  }
  std::pair<int, int> Size(int type) const  // columns, locations
  {
    // Starts from -9, which no expected size uses, so an output left unwritten shows up in the
    // comparison.
    int c = -9, l = -9, dt = 0;
    vis_EPropValueParams(p, type, &c, &l, &dt);
    return {c, l};
  }
};

// The index stream of a property without values: 140 zeros, one for each type 0 to 139, then the
// two closing entries -1 and 0. Tests overwrite single entries to describe defined types.
Ints EmptyIndex()
{
  Ints index(140, 0);
  index.push_back(-1);
  index.push_back(0);
  return index;
}

// A shell-and-beam mix touching every stream, a count and user values.
void Fill(vis_EProp* p)
{
  // Has to come first, because defining the class discards values already stored.
  vis_EPropDef(p, 4);
  vis_EPropSetId(p, 31);
  vis_EPropSetName(p, "section A");
  vis_EPropSetValuei(p, 0, 5);
  const double t[4] = {1.0, 2.0, 3.0, 4.0};
  vis_EPropSetValuedv(p, 7, t);
  vis_EPropSetValueId(p, 14, 9);
  // An unset type still counts as defined: it keeps an entry in the index and a line in the
  // listing, but holds no value.
  vis_EPropUnSetValue(p, 45);
  // The count 96 must be stored before 97 and 99, which take their length from it. Here it is 2,
  // so two layer values and two ids are read from the arrays below.
  vis_EPropSetValuei(p, 96, 2);
  const double layers[2] = {0.25, 0.75};
  vis_EPropSetValuedv(p, 97, layers);
  const int mids[2] = {3, 4};
  vis_EPropSetValueiv(p, 99, mids);
  vis_EPropSetValuec(p, 66, "MASS");
  const int dims[1] = {2};
  // One dimension of 2 with data type 4 makes two doubles; the integer table in the UserValues
  // test passes data type 1 instead.
  const double user[2] = {1.5, -2.5};
  vis_EPropAddUserValue(p, 1, "stiff", dims, 4, user);
}

// A refused class must change nothing, while an accepted one drops values and user values but
// keeps the id and the name.
TEST(vis_EProp, FreshAndStartOver)
{
  ErrorRecorder rec;
  EP e;
  int eclass = -1;
  vis_EPropInq(e, &eclass);
  EXPECT_EQ(eclass, 0);
  char name[81] = "x";
  vis_EPropGetName(e, name);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(e.Listing(),
            "\n EProp Object:\n etype    = 0\n nvecs    = 0\n mvecs    = 0\n pid      = 0\n"
            " name     = NULL\n");
  const PropStreams s = e.Save();
  EXPECT_EQ(s.index, EmptyIndex());
  EXPECT_TRUE(s.ints.empty() && s.reals.empty() && s.chars.empty());

  Fill(e);
  // The property is full at this point, so a reset that started before the class was checked would
  // change the listing.
  for (int bad : {0, 17}) {
    const std::string before = e.Listing();
    vis_EPropDef(e, bad);
    EXPECT_EQ(rec.Last(), (Report{"vis_EPropDef", 2, "class= " + std::to_string(bad)}));
    EXPECT_EQ(e.Listing(), before);
  }
  vis_EPropDef(e, 2);
  int num = -1, pid = 0;
  vis_EPropNumValues(e, &num);
  EXPECT_EQ(num, 0);  // values and user values are gone
  vis_EPropGetId(e, &pid);
  vis_EPropGetName(e, name);
  EXPECT_EQ(pid, 31);
  EXPECT_STREQ(name, "section A");
  EXPECT_EQ(e.Save().index, EmptyIndex());
}

// Wrong types and wrong data kinds must be reported under the name of the called function, with
// the code also held by the property. The later part covers ids replacing values, text being cut
// and undefined against unset types.
TEST(vis_EProp, TypeAndDataChecks)
{
  ErrorRecorder rec;
  // Plain function pointers are enough here because the lambdas in the table capture nothing and
  // receive the property as their argument.
  struct Case {
    void (*call)(vis_EProp*);
    Report report;
  };
  const Case cases[] = {
      {[](vis_EProp* p) { vis_EPropSetValued(p, 0, 1.0); },
       {"vis_EPropSetValued", 8, "Improper data type, type= 0"}},
      {[](vis_EProp* p) { vis_EPropSetValuei(p, 140, 1); },
       {"vis_EPropSetValuei", 2, "Improper type= 140"}},
      {[](vis_EProp* p) { vis_EPropSetValuei(p, -5000001, 1); },
       {"vis_EPropSetValuei", 2, "Improper type= -5000001"}},
      {[](vis_EProp* p) { vis_EPropUnSetValue(p, 140); }, {"vis_EPropUnSetValue", 2, "type= 140"}},
      {[](vis_EProp* p) {
         int f = 0;
         vis_EPropValueFlag(p, -5000001, &f);
       },
       {"vis_EPropValueFlag", 2, "type= -5000001"}},
      {[](vis_EProp* p) { vis_EPropSetValueId(p, 0, 4); },
       {"vis_EPropSetValueId", 8, "Improper data type, type= 0"}},
      {[](vis_EProp* p) { vis_EPropSetParami(p, 2, 1); }, {"vis_EPropSetParami", 2, "type= 2"}},
      {[](vis_EProp* p) { vis_EPropSetValuedv(p, 97, nullptr); },
       {"vis_EPropSetValuedv", 8, "Undefined length, type= 97"}},
  };
  for (const Case& c : cases) {
    EP e;
    Fill(e);
    // Defining again drops what Fill stored, including the count 96, so 97 has no length in the
    // last row. That row can pass a null array because the refusal is expected before any value is
    // needed.
    vis_EPropDef(e, 1);
    // With type 0 holding 5, a refused store or id on type 0 that went through after all would
    // show in the listing.
    vis_EPropSetValuei(e, 0, 5);
    const std::string before = e.Listing();
    c.call(e);
    EXPECT_EQ(rec.Last(), c.report);
    EXPECT_EQ(vis_EPropError(e), c.report.code);
    // The undefined length row is left out: after that refusal the listing is not required to be
    // the same as before.
    if (c.report.message != "Undefined length, type= 97") EXPECT_EQ(e.Listing(), before);
  }

  EP e;
  vis_EPropSetValued(e, 7, 0.5);
  // Id 0 leaves the stored values in charge, so the flag stays 1; the non-zero id 12 below
  // switches it to 2.
  vis_EPropSetValueId(e, 7, 0);
  EXPECT_EQ(e.Flag(7), 1);
  vis_EPropSetValueId(e, 7, 12);
  EXPECT_EQ(e.Flag(7), 2);
  // Once the type holds an id there are no doubles to hand out, and the -1 must survive the call.
  double d[4] = {-1, -1, -1, -1};
  vis_EPropValueDouble(e, 7, d);
  EXPECT_EQ(d[0], -1.0);
  int id = 0;
  vis_EPropValueId(e, 7, &id);
  EXPECT_EQ(id, 12);

  // Ten characters go in and eight come back: text values are cut after "ABCDEFGH".
  vis_EPropSetValuec(e, 66, "ABCDEFGHIJ");
  char text[16];
  vis_EPropValueString(e, 66, text);
  EXPECT_STREQ(text, "ABCDEFGH");

  EXPECT_EQ(e.Size(97), std::make_pair(0, 1));  // undefined: the table's sizes
  EXPECT_EQ(e.Size(7), std::make_pair(1, 4));
  // The flag cannot tell an undefined type from an unset one, as both read 0. Only the index entry
  // checked afterwards shows the difference.
  EXPECT_EQ(e.Flag(45), 0);
  vis_EPropUnSetValue(e, 45);
  EXPECT_EQ(e.Flag(45), 0);
  EXPECT_NE(e.Save().index[45], 0);  // now defined, listed by the index
  char name[81];
  // A type in range may have no name, as 108 here; the caller gets an empty string rather than an
  // error.
  vis_EPropValueName(e, 108, name);
  EXPECT_STREQ(name, "");
  vis_EPropValueName(e, 139, name);
  EXPECT_STREQ(name, "Structural damping rotation");
}

// Storing a count gives the types that depend on it their columns and locations. The test covers
// the order of the calls, a changed count and counts that are refused.
TEST(vis_EProp, CountTypesSizeTheirDependents)
{
  ErrorRecorder rec;
  EP e;
  // Without its count, 97 has no length, so even a single value that would be spread over it is
  // refused.
  vis_EPropSetValued(e, 97, 1.0);
  EXPECT_EQ(rec.Last(), (Report{"vis_EPropSetValued", 8, "Undefined length, type= 97"}));
  vis_EPropSetValuei(e, 96, 3);
  const double t[3] = {0.1, 0.2, 0.3};
  vis_EPropSetValuedv(e, 97, t);
  Doubles got(3);
  vis_EPropValueDouble(e, 97, got.data());
  EXPECT_EQ(got, (Doubles{0.1, 0.2, 0.3}));
  // Going from 3 to 4 layers makes the three stored values unusable: 97 falls back to undefined
  // with room for four, and 130 follows the same count.
  vis_EPropSetValuei(e, 96, 4);
  EXPECT_EQ(e.Flag(97), 0);
  EXPECT_EQ(e.Size(97), std::make_pair(4, 1));
  EXPECT_EQ(e.Size(130), std::make_pair(4, 1));

  // A row stores value in count on a new property and expects size, as columns and locations, for
  // dependent. For example, 111 set to 6 gives 112 twelve columns at two locations, but 117 six
  // columns at one.
  struct Sizing {
    int count, value, dependent;
    std::pair<int, int> size;
  };
  const Sizing sizings[] = {
      {57, 3, 58, {1, 3}},   {57, 3, 60, {1, 3}},    {83, 2, 86, {1, 2}},
      {106, 5, 107, {5, 1}}, {111, 6, 112, {12, 2}}, {111, 6, 117, {6, 1}},
      {113, 2, 116, {2, 1}}, {118, 3, 119, {3, 2}},  {118, 3, 120, {8, 2}},
  };
  for (const Sizing& s : sizings) {
    EP f;
    vis_EPropSetValuei(f, s.count, s.value);
    EXPECT_EQ(f.Size(s.dependent), s.size) << s.count << " -> " << s.dependent;
    // A count only sizes its dependents; they remain undefined until something is stored in them.
    EXPECT_EQ(f.Flag(s.dependent), 0);
  }

  // Refused counts stay stored and leave the dependents as they were.
  struct Refusal {
    int count, value, dependent;
  };
  // Negative counts and counts whose dependent sizes would pass the int range are refused alike.
  // INT_MAX - 1 in 111 is such a case, as 112 needs more columns than the count itself.
  const Refusal refusals[] = {
      {83, -1, 84}, {96, -5, 97}, {57, -2, 58}, {118, INT_MAX / 2, 120}, {111, INT_MAX - 1, 112}};
  for (const Refusal& r : refusals) {
    EP f;
    // A valid count of 1 goes in first, so that the dependent has a known size which the refused
    // count must not disturb.
    vis_EPropSetValuei(f, r.count, 1);
    const std::pair<int, int> before = f.Size(r.dependent);
    // Forgets earlier reports, so the next check cannot be met by one left over from the row
    // before.
    rec.Clear();
    vis_EPropSetValuei(f, r.count, r.value);
    EXPECT_EQ(rec.Last(), (Report{"vis_EPropSetValuei", 1,
                                  "type= " + std::to_string(r.count) +
                                      ", iparam= " + std::to_string(r.value) + " "}));
    EXPECT_EQ(vis_EPropError(f), 1);
    int v = 0;
    vis_EPropValueInteger(f, r.count, &v);
    EXPECT_EQ(v, r.value);
    EXPECT_EQ(f.Size(r.dependent), before);
  }
}

// Scalar values live in their slots: they must read back after the slot
// table has grown past them twice, after overwrites and unsets, and through
// a copy; sizes a count gave go back to the start ones when the property is
// defined again; a name grows and is cut at 80 characters.
TEST(vis_EProp, ValuesSurviveGrowthAndStartingOver)
{
  ErrorRecorder rec;
  EP e;
  vis_EPropDef(e, 2);
  const int ints[] = {0, 1, 2, 3, 4, 5, 6, 89};
  const int doubles[] = {9, 10, 28, 29, 34, 35, 36, 37, 38, 39};  // one value each
  // Each type gets a number of its own, such as 105 for type 5, so a value read from a neighbour's
  // slot cannot pass.
  for (int t : ints) vis_EPropSetValuei(e, t, 100 + t);
  // Halves of small whole numbers are exact in binary, which allows the exact comparisons further
  // down.
  for (int t : doubles) vis_EPropSetValued(e, t, 0.5 * t);
  const double c[4] = {1.0, -2.0, 3.0, -4.0};
  vis_EPropSetValuedv(e, 30, c);  // four values: stored apart from the slot
  vis_EPropSetValuei(e, 3, 7);    // overwritten in place
  vis_EPropUnSetValue(e, 9);
  vis_EPropSetValued(e, 9, -1.25);  // stored again after an unset
  EXPECT_EQ(rec.Count(), 0u);

  EP copy;
  vis_EPropCopy(copy, e);
  // Raw pointers are listed because EP cannot be copied into the initializer list. The copy has to
  // pass the same reads as its source.
  for (vis_EProp* p : {e.p, copy.p}) {
    for (int t : ints) {
      int v = 0;
      vis_EPropValueInteger(p, t, &v);
      EXPECT_EQ(v, t == 3 ? 7 : 100 + t) << t;
    }
    for (int t : doubles) {
      double v = 0.0;
      vis_EPropValueDouble(p, t, &v);
      EXPECT_EQ(v, t == 9 ? -1.25 : 0.5 * t) << t;
    }
    Doubles got(4);
    vis_EPropValueDouble(p, 30, got.data());
    EXPECT_EQ(got, (Doubles{1.0, -2.0, 3.0, -4.0}));
  }
  EXPECT_EQ(copy.Save().ints, e.Save().ints);
  EXPECT_EQ(copy.Save().reals, e.Save().reals);

  vis_EPropSetValuei(e, 96, 3);
  EXPECT_EQ(e.Size(97), std::make_pair(3, 1));
  vis_EPropDef(e, 2);
  vis_EPropSetValued(e, 97, 1.0);
  EXPECT_EQ(rec.Last(), (Report{"vis_EPropSetValued", 8, "Undefined length, type= 97"}));
  // After the redefinition and the refused store the column count is -1, whereas 97 on an
  // untouched property gives 0. Neither is the 3 that the earlier count had set.
  EXPECT_EQ(e.Size(97), std::make_pair(-1, 1));

  char name[81] = {};
  vis_EPropSetName(e, "P");
  // Grows the name from 1 to 17 characters, so storage sized for the first name would not hold the
  // second.
  vis_EPropSetName(e, "PSHELL PID_123456");
  vis_EPropGetName(e, name);
  EXPECT_STREQ(name, "PSHELL PID_123456");
  // Ninety characters are cut to 80, which with the terminator exactly fill the 81 bytes of the
  // buffer.
  const std::string longer(90, 'x');
  vis_EPropSetName(e, longer.c_str());
  vis_EPropGetName(e, name);
  EXPECT_EQ(std::string(name), longer.substr(0, 80));
  // A shorter name after a long one must not leave the tail of the old text behind.
  vis_EPropSetName(e, "short");
  vis_EPropGetName(e, name);
  EXPECT_STREQ(name, "short");
}

// A property keeps its stream sizes current as its values change, where it
// once counted them again after each change: after every step of a long
// mix of stores, ids, unsets, counts resizing their dependents, user
// values, stream loads and redefinitions, the kept sizes must be the ones
// a walk over its values gives.
TEST(vis_EProp, KeptStreamSizesMatchAFreshCount)
{
  ErrorRecorder rec;  // refused stores (wrong data types) are part of the mix
  EP e, other;
  Fill(other);
  const PropStreams saved = other.Save();
  // The seed is fixed and the draws are used without a library distribution, so a reported step
  // number leads to the same sequence on any standard library.
  std::mt19937 rng(164);
  const int types[] = {0,  5,  7,  9,  14, 30, 51,  54,  57,  58,  60,  66,  73, 83,
                       84, 85, 96, 97, 98, 99, 100, 111, 112, 117, 130, 134, 139};
  // The array stores read as many entries as the type currently holds, so the buffers are long,
  // while the counts stored from the mix stay small.
  std::vector<double> reals(4096);
  std::vector<int> ints(4096);
  for (size_t k = 0; k < reals.size(); ++k) reals[k] = 0.5 * double(k), ints[k] = int(k % 7);
  vis_EPropDef(e, 2);
  for (int step = 0; step < 3000; ++step) {
    const int type = types[rng() % (sizeof types / sizeof types[0])];
    // The value 11 does nothing but repeat the check. User values, loads, redefinitions and copies
    // have a second draw in front of them: a redefinition comes about once in 480 steps, roughly
    // six times in the run, so values can pile up in between.
    const int what = int(rng() % 12);
    if (what == 0) vis_EPropSetValuei(e, type, int(rng() % 4));
    if (what == 1) vis_EPropSetValued(e, type, 1.5);
    if (what == 2) vis_EPropSetValuedv(e, type, reals.data());
    if (what == 3) vis_EPropSetValueiv(e, type, ints.data());
    if (what == 4) vis_EPropSetValuec(e, type, step % 2 ? "QUAD" : "A");
    if (what == 5) vis_EPropSetValueId(e, type, step % 3);
    if (what == 6) vis_EPropUnSetValue(e, type);
    if (what == 7 && rng() % 8 == 0) {
      const int dims[1] = {2};
      vis_EPropAddUserValue(e, 1, "user", dims, 4, reals.data());
    }
    if (what == 8 && rng() % 20 == 0) e.Load(saved);
    if (what == 9 && rng() % 40 == 0) vis_EPropDef(e, 1 + int(rng() % 4));
    if (what == 10 && rng() % 40 == 0) vis_EPropCopy(e, other);
    for (int stream = 1; stream <= 3; ++stream) {
      // Different start values make the assertion fail if the function writes neither of them.
      int kept = -1, counted = -2;
      vis_EPropStreamNum(e, stream, &kept);
      // Clearing this internal mark makes the next call count by walking the values. The kept
      // number therefore has to be read first, or two fresh counts would be compared.
      e.p->values.counted = false;
      vis_EPropStreamNum(e, stream, &counted);
      // Stops at the first difference, since later steps build on the same property and would only
      // repeat it.
      ASSERT_EQ(kept, counted) << "step " << step << " stream " << stream;
    }
  }
}

TEST(vis_EProp, IndependentDofsAndSuperelementMatrices)
{
  ErrorRecorder rec;
  EP e;
  // The matrix 122 is sized by the independent dofs, so storing it before the masks in 85 exist is
  // refused.
  vis_EPropSetValuei(e, 122, 7);
  EXPECT_EQ(rec.Last(),
            (Report{"vis_EPropSetValuei", 8, "Independent Dof undefined, type= 122, iparam= 7 "}));
  vis_EPropSetValuei(e, 83, 2);
  // Bit k of a mask stands for dof k + 1: 7 has bits 0 to 2 and gives dofs 1, 2, 3; 56 is 8 + 16 +
  // 32 and gives dofs 4, 5, 6. Entries are numbered from 1 as well.
  const int masks[2] = {7, 56};
  vis_EPropSetValueiv(e, 85, masks);
  int num = 0;
  vis_EPropNumIndepDof(e, &num);
  ASSERT_EQ(num, 6);
  Ints entries(6), dofs(6);
  vis_EPropIndepDof(e, entries.data(), dofs.data());
  EXPECT_EQ(entries, (Ints{1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(dofs, (Ints{1, 2, 3, 4, 5, 6}));
  // With six dofs, 21 is 6 * 7 / 2, 36 is 6 * 6 and 6 is one per dof. The 6 comes last because the
  // refused type 9 below must leave that size in place.
  for (auto [type, columns] : {std::pair{7, 21}, {8, 36}, {6, 6}}) {
    vis_EPropSetValuei(e, 123, type);
    EXPECT_EQ(e.Size(125).first, columns);
  }
  vis_EPropSetValuei(e, 123, 9);
  EXPECT_EQ(rec.Last(), (Report{"vis_EPropSetValuei", 2, "type= 123, iparam= 9 "}));
  EXPECT_EQ(e.Size(125).first, 6);
  // The top bit counts as a dof of its own.
  const int high[2] = {INT_MIN, 0};
  // INT_MIN has bit 31 alone, giving dof 32, and the zero mask adds none, so only the first place
  // of the reused array is checked.
  vis_EPropSetValueiv(e, 85, high);
  vis_EPropIndepDof(e, entries.data(), dofs.data());
  EXPECT_EQ(dofs[0], 32);
}

// Values given at locations are spread to the nodes of an element: corners take them directly,
// mid-side nodes the mean of their two corners.
TEST(vis_EProp, EvaluationAtElementNodes)
{
  ErrorRecorder rec;
  // In the rows, shape 0 is a point, 1 a line, 2 a triangle and 3 a quadrilateral; maxi is the
  // number of nodes along an edge.
  struct Case {
    const char* what;
    int shape, maxi, locations;
    Doubles expected;
  };
  // Corner values 1, 2, 3, 4 (or the single value 5).
  const Case cases[] = {
      {"quad4", 3, 2, 4, {1, 2, 3, 4}},
      {"quad8 mid-sides", 3, 3, 4, {1, 2, 3, 4, 1.5, 2.5, 3.5, 2.5}},
      {"one location", 3, 3, 1, Doubles(8, 5.0)},
      {"tri3 ignores the fourth", 2, 2, 4, {1, 2, 3}},
      {"tri6", 2, 3, 4, {1, 2, 3, 1.5, 2.5, 2.0}},
      {"line3", 1, 3, 2, {1, 1.5, 2}},
      {"point", 0, 0, 4, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EP e;
    if (c.locations == 1) {
      // The count 57 gives 58 its number of locations, so 1 leaves a single value that has to
      // serve all eight nodes.
      vis_EPropSetValuei(e, 57, 1);
      vis_EPropSetValued(e, 58, 5.0);
    } else if (c.locations == 2) {
      vis_EPropSetValued(e, 14, 0.0);
      const double a[2] = {1, 2};
      vis_EPropSetValuedv(e, 14, a);
    } else {
      const double t[4] = {1, 2, 3, 4};
      vis_EPropSetValuedv(e, 7, t);
    }
    const int type = c.locations == 1 ? 58 : c.locations == 2 ? 14 : 7;
    // One place more than there are nodes, filled with -7, shows a write past the end.
    Doubles got(c.expected.size() + 1, -7.0);
    vis_EPropEvaldv(e, type, c.shape, c.maxi, 0, got.data());
    // Also takes any pending error, which would otherwise stop the float form called below.
    EXPECT_EQ(vis_EPropError(e), 0);
    for (size_t k = 0; k < c.expected.size(); ++k) EXPECT_NEAR(got[k], c.expected[k], 1e-12) << k;
    EXPECT_EQ(got.back(), -7.0);
    std::vector<float> f(c.expected.size(), -1.0f);
    vis_EPropEval(e, type, c.shape, c.maxi, 0, f.data());
    EXPECT_FLOAT_EQ(f.back(), float(c.expected.back()));
  }

  EP e;
  const double a[2] = {1, 2};
  vis_EPropSetValuedv(e, 14, a);
  double out[3] = {-7, -7, -7};
  // A triangle needs three corner values but type 14 has two locations, so the evaluation is
  // refused and the output stays as it was.
  vis_EPropEvaldv(e, 14, 2, 2, 0, out);
  EXPECT_EQ(rec.Last(), (Report{"vis_EPropEvaldv", 1, "numcor= 3"}));
  vis_EPropEvaldv(e, 14, 4, 2, 0, out);
  EXPECT_EQ(rec.Last(), (Report{"vis_EPropEvaldv", 2, "shape= 4"}));
  EXPECT_EQ(out[0], -7.0);
  // An error not yet taken keeps the float form from writing.
  float f[2] = {-1, -1};
  vis_EPropEval(e, 14, 1, 2, 0, f);
  EXPECT_EQ(f[0], -1.0f);
  // Reading the error takes it, after which the same call writes its values.
  vis_EPropError(e);
  vis_EPropEval(e, 14, 1, 2, 0, f);
  EXPECT_EQ(f[1], 2.0f);
  vis_EPropEval(e, 7, 1, 2, 0, f);  // undefined: nothing
  EXPECT_EQ(f[1], 2.0f);
}

TEST(vis_EProp, UserValues)
{
  EP e;
  // The dimensions multiply: 2 by 3 makes the six integers that the data item reports as its
  // columns.
  const int dims[2] = {2, 3};
  const int data[6] = {1, 2, 3, 4, 5, 6};
  vis_EPropAddUserValue(e, 2, "table", dims, 1, data);
  int n = 0;
  vis_EPropValueInteger(e, 134, &n);
  EXPECT_EQ(n, 1);
  // The first user value occupies five items, at -1000000 to -5000000, the last being its data.
  // Together with type 134, which counts the user values, that makes the six values found below.
  for (int item : {-1000000, -2000000, -3000000, -4000000, -5000000}) EXPECT_EQ(e.Flag(item), 1);
  char name[81];
  vis_EPropValueName(e, -5000000, name);
  EXPECT_STREQ(name, "User 1 data");
  Ints got(6);
  vis_EPropValueInteger(e, -5000000, got.data());
  EXPECT_EQ(got, Ints(data, data + 6));
  int num = 0;
  vis_EPropNumValues(e, &num);
  EXPECT_EQ(num, 6);
  int c = 0, l = -3, dt = 0;
  vis_EPropValueParams(e, -5000000, &c, &l, &dt);
  EXPECT_EQ(c, 6);
  EXPECT_EQ(l, -3);  // locations untouched
}

TEST(vis_EProp, StreamLayouts)
{
  EP e;
  vis_EPropSetValuei(e, 0, 5);
  vis_EPropSetValued(e, 7, 0.5);
  PropStreams s = e.Save();
  Ints index = EmptyIndex();
  // Non-zero entries are slot numbers counted from 1: type 0 was stored first, type 7 second.
  index[0] = 1;
  index[7] = 2;
  EXPECT_EQ(s.index, index);
  // A value is written as flag, id and then its data: 1, 0, 5 here. The single 0.5 stored in type
  // 7 was spread over its four locations, so the real stream has four of them after the head.
  EXPECT_EQ(s.ints, (Ints{1, 0, 5}));
  EXPECT_EQ(s.reals, (Doubles{1.0, 0.0, 0.5, 0.5, 0.5, 0.5}));

  vis_EPropUnSetValue(e, 0);
  vis_EPropSetValueId(e, 7, 4);
  vis_EPropSetValuec(e, 66, "ABC");
  s = e.Save();
  // Without a value only the two-number head remains: 0, 0 for the unset type and 2.0, 4.0 for the
  // one that holds id 4.
  EXPECT_EQ(s.ints, (Ints{0, 0}));
  EXPECT_EQ(s.reals, (Doubles{2.0, 4.0}));
  ASSERT_EQ(s.chars.size(), 3u);
  const std::vector<char> bytes = s.CharBytes();
  // The text follows its flag byte directly and zero bytes fill up to 12. The length is passed
  // because the string would otherwise end at the first zero.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("\1ABC\0\0\0\0\0\0\0\0", 12));

  // A count loaded before the doubles sizes them.
  EP f;
  Ints idx = EmptyIndex();
  idx[83] = 1;
  idx[84] = 2;
  idx[85] = 3;
  idx[86] = 4;
  // The seven integers are 1, 0, 2 for type 83 and a bare head 0, 0 for each of 85 and 86. The
  // stored 2 makes 84 take two doubles after its own head.
  f.Load(PropStreams{idx, {1, 0, 2, 0, 0, 0, 0}, {1.0, 0.0, 0.5, 0.75}, {}});
  EXPECT_EQ(vis_EPropError(f), 0);
  Doubles w(2);
  vis_EPropValueDouble(f, 84, w.data());
  EXPECT_EQ(w, (Doubles{0.5, 0.75}));

  // Round trip with user values; slots renumbered in type order.
  EP g, h;
  Fill(g);
  const PropStreams full = g.Save();
  vis_EPropDef(h, 4);
  h.Load(full);
  EXPECT_EQ(vis_EPropError(h), 0);
  // Slot numbers depend on the order in which values were stored, so both sides are brought to a
  // common form before they are compared.
  EXPECT_TRUE(h.Save().Normalised() == full.Normalised());
  EXPECT_EQ(h.Save().index[0], 1);

  // The older index: 255 and 254 undefined, anything else (0 too) defines;
  // the typed streams keep flags and ids, and no user values follow.
  EP old;
  // Parameter 1 set to 1 selects the older index, which has just the 140 type entries and no
  // closing pair.
  vis_EPropSetParami(old, 1, 1);
  Ints legacy(140, 255);
  legacy[0] = 0;
  legacy[7] = 3;
  legacy[9] = 254;
  vis_EPropStreamLoad(old, 0, 140, legacy.data());
  const int ints[3] = {1, 0, 8};
  vis_EPropStreamLoad(old, 1, 3, ints);
  const double reals[2] = {2.0, 6.0};
  vis_EPropStreamLoad(old, 2, 2, reals);
  EXPECT_EQ(vis_EPropError(old), 0);
  int mid = 0, id = 0;
  vis_EPropValueInteger(old, 0, &mid);
  vis_EPropValueId(old, 7, &id);
  EXPECT_EQ(mid, 8);
  EXPECT_EQ(id, 6);
  EXPECT_EQ(old.Flag(9), 0);
  int num = 0;
  vis_EPropNumValues(old, &num);
  EXPECT_EQ(num, 2);
}

TEST(vis_EProp, DamagedStreamsStopWithFormatError)
{
  ErrorRecorder rec;
  // Marks the listed types as defined, so a row can promise data that its typed streams then lack
  // or contradict.
  auto indexOf = [](std::initializer_list<int> types) {
    Ints idx = EmptyIndex();
    for (int t : types) idx[size_t(t)] = 1;
    return idx;
  };
  struct Case {
    const char* what;
    PropStreams s;
  };
  // The rows cover streams that end too early, counts that are negative or too large, a matrix
  // without its dofs, a broken head and an index of 150 entries instead of 142. All must end in
  // code 12.
  const Case cases[] = {
      {"integer head cut", {indexOf({0}), {1}, {}, {}}},
      {"integer values cut", {indexOf({57, 58}), {1, 0}, {}, {}}},
      {"negative 57", {indexOf({57, 58}), {1, 0, -3}, {1.0, 0.0, 1.0}, {}}},
      {"negative 96", {indexOf({96, 97}), {1, 0, -1}, {}, {}}},
      {"product beyond int", {indexOf({118, 120}), {1, 0, INT_MAX / 2}, {}, {}}},
      {"matrix without dofs", {indexOf({122}), {1, 0, 7}, {}, {}}},
      {"double flag not whole", {indexOf({7}), {}, {0.5, 0.0}, {}}},
      {"index past the types", {Ints(150, 1), {}, {}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EP e;
    e.Load(c.s);
    EXPECT_EQ(vis_EPropError(e), 12);
    EXPECT_EQ(rec.Last().name, "vis_EPropStreamLoad");
    e.Listing();  // what was loaded stays readable
  }
}

TEST(vis_EProp, CopyAndMerge)
{
  EP src, dst;
  Fill(src);
  // Gives the destination a parameter and a value of its own, neither of which may show after the
  // copy.
  vis_EPropSetParami(dst, 1, 1);
  vis_EPropSetValuei(dst, 1, 3);
  vis_EPropCopy(dst, src);
  EXPECT_EQ(vis_EPropError(dst), 0);
  EXPECT_EQ(dst.Listing(), src.Listing());
  vis_EPropCopy(dst, dst);
  EXPECT_EQ(dst.Listing(), src.Listing());

  EP beam, into;
  vis_EPropSetValuei(beam, 81, 5);
  // Section 5 gives 82 room for 40 values. The destination starts with section 1, so the merge has
  // to bring the new count over before the values fit.
  Doubles dims(40);
  for (int k = 0; k < 40; ++k) dims[size_t(k)] = k;
  vis_EPropSetValuedv(beam, 82, dims.data());
  Fill(into);
  vis_EPropSetValuei(into, 81, 1);
  vis_EPropSetValued(into, 82, 9.0);
  vis_EPropMerge(into, beam);
  EXPECT_EQ(vis_EPropError(into), 0);
  int section = 0;
  vis_EPropValueInteger(into, 81, &section);
  EXPECT_EQ(section, 5);
  Doubles got(40);
  vis_EPropValueDouble(into, 82, got.data());
  EXPECT_EQ(got, dims);
  // The rest of the destination stays.
  EP expected;
  Fill(expected);
  vis_EPropSetValuei(expected, 81, 5);
  vis_EPropSetValuedv(expected, 82, dims.data());
  EXPECT_EQ(into.Save().Normalised(), expected.Save().Normalised());

  // Merging into an empty property carries ids, counts and user values,
  // but no cleared type, class, id or name.
  EP empty;
  vis_EPropMerge(empty, src);
  EXPECT_EQ(vis_EPropError(empty), 0);
  // Drops the header, which a merge does not fill in, and the line of the cleared type 45, so that
  // only the carried values are compared.
  auto values = [](std::string listing) {
    listing = listing.substr(listing.find(" Material Id:"));
    const std::string cleared = " No separation option: undefined\n";
    const size_t at = listing.find(cleared);
    if (at != std::string::npos) listing.erase(at, cleared.size());
    return listing;
  };
  EXPECT_EQ(values(empty.Listing()), values(src.Listing()));
  EXPECT_NE(empty.Listing().find(" pid      = 0\n"), std::string::npos);
}

TEST(vis_EProp, Listing)
{
  EP e;
  vis_EPropDef(e, 2);
  vis_EPropSetId(e, 7);
  vis_EPropSetValuei(e, 0, 5);
  const double t[4] = {1.0, 2.0, 3.0, 4.0};
  vis_EPropSetValuedv(e, 7, t);
  vis_EPropSetValueId(e, 8, 3);
  vis_EPropUnSetValue(e, 9);
  vis_EPropSetValuec(e, 66, "MASS");
  // The two counts are 5 for types 0, 7, 8, 9 and 66: the unset type 9 is included and is listed
  // as undefined, while type 8 shows its id in place of values.
  EXPECT_EQ(e.Listing(),
            "\n EProp Object:\n etype    = 2\n nvecs    = 5\n mvecs    = 5\n pid      = 7\n"
            " name     = NULL\n"
            " Material Id:\n  location 1 5\n"
            " Thickness:\n  location 1 1.000000e+00\n  location 2 2.000000e+00\n"
            "  location 3 3.000000e+00\n  location 4 4.000000e+00\n"
            " Offset: id= 3\n"
            " Effective shear ratio: undefined\n"
            " Element point name: MASS\n");
}

}  // namespace vis_eprop_test
