// Result requests: dataset names built from and parsed into the fields,
// the typed values, refusals, copies and the listing.
#include "vis/vis_RProp.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "vdm/vdm_DatasetName.h"

namespace vis_rprop_test {

using kittest::ErrorRecorder;
using kittest::Report;

// Owns one request for a scope and is not copyable, so the pointer is ended once. Listing and Name
// return strings, which lets a test keep the state before a call and compare it with the state
// after.
struct RP {
  vis_RProp* p = vis_RPropBegin();
  RP() = default;
  RP(const RP&) = delete;
  RP& operator=(const RP&) = delete;
  ~RP() { vis_RPropEnd(p); }
  operator vis_RProp*() const { return p; }
  std::string Listing() const
  {
    // The helper passes the object as a void pointer, so the lambda captures nothing and casts it
    // back before printing.
    return kittest::printed([](void* q) { vis_RPropPrint(static_cast<vis_RProp*>(q)); }, p);
  }
  std::string Name() const
  {
    char name[256];
    vis_RPropGetDatasetName(p, name);
    return name;
  }
};

// The parsed or written state of a request as plain data. The defaults follow a fresh request,
// whose type is -1. nqua is held apart from iqua, and the two must agree for a comparison with
// Read to succeed.
struct Fields {
  int hist = 0, type = -1, nqua = 0;
  std::vector<int> iqua;
  std::string cqua;
  int cplx = 0, parent = 0, child = 0, id1 = 0, id2 = 0, id3 = 0;
  bool operator==(const Fields& o) const
  {
    return hist == o.hist && type == o.type && nqua == o.nqua && iqua == o.iqua && cqua == o.cqua &&
           cplx == o.cplx && parent == o.parent && child == o.child && id1 == o.id1 &&
           id2 == o.id2 && id3 == o.id3;
  }
};

std::ostream& operator<<(std::ostream& os, const Fields& f)
{
  os << "hist " << f.hist << " type " << f.type << " iqua";
  for (int q : f.iqua) os << " " << q;
  return os << " cqua '" << f.cqua << "' cplx " << f.cplx << " ent " << f.parent << "/" << f.child
            << " ids " << f.id1 << ":" << f.id2 << ":" << f.id3;
}

Fields Read(vis_RProp* p)
{
  Fields f;
  // Four places are enough because a request refuses more than four components. nqua tells how
  // many of them were filled, and the rest are left out of the comparison.
  int iqua[4];
  char cqua[256];
  vis_RPropGetHist(p, &f.hist);
  vis_RPropGetType(p, &f.type);
  vis_RPropGetQual(p, &f.nqua, iqua, cqua);
  f.iqua.assign(iqua, iqua + f.nqua);
  f.cqua = cqua;
  vis_RPropGetCplx(p, &f.cplx);
  vis_RPropGetDef(p, &f.parent, &f.child);
  vis_RPropGetIds(p, &f.id1, &f.id2, &f.id3);
  return f;
}

// The component count is taken from iqua.size() and not from f.nqua. Parent 0 cannot go through
// here, since vis_RPropDef has no definition for it; the seeded test sets such a request through a
// name instead.
void Write(vis_RProp* p, const Fields& f)
{
  vis_RPropDef(p, f.parent, f.child);
  vis_RPropSetHist(p, f.hist);
  vis_RPropSetType(p, f.type);
  vis_RPropSetQual(p, int(f.iqua.size()), f.iqua.data(), f.cqua.c_str());
  vis_RPropSetCplx(p, f.cplx);
  vis_RPropSetIds(p, f.id1, f.id2, f.id3);
}

// Looks the number up by name, so the expected values follow the table and no index has to be
// written into the tests.
int Root(const char* text)
{
  int root = -1;
  vdm_DatasetRootIndex(text, &root);
  return root;
}

int Comp(const char* text)
{
  int comp = -1;
  vdm_DatasetCompIndex(text, &comp);
  return comp;
}

// Fields written through the setters build the expected name; that name,
// set on a fresh request, gives the same fields and comes back unchanged.
TEST(vis_RProp, DatasetNamesFromAndToFields)
{
  struct Case {
    Fields fields;
    std::string name;
  };
  // Derives nqua from the list, so a row of the table cannot contradict itself.
  auto F = [](int hist, int type, std::vector<int> iqua, std::string cqua, int cplx, int parent,
              int child, int id1, int id2, int id3) {
    Fields f;
    f.hist = hist, f.type = type, f.iqua = iqua, f.nqua = int(iqua.size()), f.cqua = cqua;
    f.cplx = cplx, f.parent = parent, f.child = child, f.id1 = id1, f.id2 = id2, f.id3 = id3;
    return f;
  };
  const int s = Root("S"), d = Root("D"), vm = Comp("VONMISES"), x = Comp("X");
  const std::vector<Case> cases = {
      {F(0, s, {}, "", 0, 4, 12, 2, 0, 0), "S.EIP:2"},
      {F(1, d, {}, "", 0, 1, 0, 17, 0, 0), "HIST.D.N:17"},
      {F(0, s, {vm}, "", 0, 4, 1, 3, 0, 0), "S.[VONMISES].EL:3"},
      {F(0, d, {x}, "ply7", 1, 1, 0, 0, 5, 0), "D.[X,ply7].I.N:0:5"},
      {F(0, s, {vm, x}, "", 1, 3, 1, 1, 2, 3), "S.[VONMISES,X].I.EFN:1:2:3"},
      {F(0, d, {}, "top", 0, 10, 0, 0, 0, 0), "D.[top].D"},
      {F(0, s, {}, "", 0, 2, 0, 0, 0, 9), "S.EE:0:0:9"},
      {F(0, d, {}, "", 0, 14, 0, 4, 0, 0), "D.MOD:4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RP built;
    Write(built, c.fields);
    EXPECT_EQ(built.Name(), c.name);
    // A second, fresh object is used so that nothing left from the setters can make the parsed
    // fields look right.
    RP parsed;
    vis_RPropSetDatasetName(parsed, c.name.c_str());
    EXPECT_EQ(Read(parsed), c.fields);
    EXPECT_EQ(parsed.Name(), c.name);
    EXPECT_EQ(vis_RPropError(parsed), 0);
  }

  // Complex codes 5 and 6 build no imaginary marker; 2 does.
  for (int cplx : {0, 2, 5, 6}) {
    // A name therefore cannot tell codes 0, 5 and 6 apart, which is why these codes are tested for
    // building and not for a round trip.
    RP r;
    Write(r, F(0, d, {}, "", cplx, 1, 0, 1, 0, 0));
    EXPECT_EQ(r.Name(), cplx == 2 ? "D.I.N:1" : "D.N:1") << cplx;
  }
}

TEST(vis_RProp, SeededNameRoundTrips)
{
  // The standard fixes the output of mt19937 for a given seed, so the 400 rounds are the same on
  // every platform and a failure can be repeated.
  std::mt19937 rng(118);
  // Thirteen parent and child pairs; the draw below uses % 13, so the two have to change together.
  const int ents[][2] = {{0, 0}, {1, 0},  {2, 0},  {2, 1},  {3, 0},  {3, 1}, {4, 0},
                         {4, 1}, {4, 12}, {10, 0}, {13, 0}, {14, 0}, {15, 0}};
  // The empty text is listed twice to make names without free text more frequent, two draws in
  // five.
  const char* words[] = {"", "", "ply3", "top", "user_q"};
  // Unused rows of the root table carry a blank name and name no result.
  std::vector<int> roots;
  for (int r = 0; r < 186; ++r) {
    char text[256];
    vdm_DatasetRootName(r, text);
    // Keeps a row if its name leads back to the same row. A name that resolves to a different row
    // could not survive the round trip and would fail for no fault of the parser.
    if (Root(text) == r) roots.push_back(r);
  }
  // Stops the test if the filter dropped too much. An empty list would make the modulo below
  // divide by zero.
  ASSERT_GT(roots.size(), 150u);
  for (int round = 0; round < 400; ++round) {
    Fields f;
    f.hist = int(rng() % 2);
    f.type = roots[rng() % roots.size()];
    f.nqua = int(rng() % 5);
    for (int k = 0; k < f.nqua; ++k) f.iqua.push_back(int(rng() % 185));
    f.cqua = words[rng() % 5];
    f.cplx = int(rng() % 2);
    const auto& e = ents[rng() % 13];
    f.parent = e[0], f.child = e[1];
    f.id1 = int(rng() % 3) ? int(rng() % 100000) : 0;
    // A later id is drawn when the earlier one is nonzero, so random names have no zero in front
    // of a set id; the fixed table above covers that form.
    f.id2 = f.id1 && rng() % 2 ? int(rng() % 1000) : 0;
    f.id3 = f.id2 && rng() % 2 ? int(rng() % 1000) : 0;
    RP built;
    // Parent 0 has no definition of its own: set through a name.
    if (f.parent == 0) {
      // The name must come first, because parsing it fills the same fields the setters then
      // replace. What remains from "D.T" is the parent and child of 0.
      vis_RPropSetDatasetName(built, "D.T");
      vis_RPropSetHist(built, f.hist);
      vis_RPropSetType(built, f.type);
      vis_RPropSetQual(built, f.nqua, f.iqua.data(), f.cqua.c_str());
      vis_RPropSetCplx(built, f.cplx);
      vis_RPropSetIds(built, f.id1, f.id2, f.id3);
    } else {
      Write(built, f);
    }
    const std::string name = built.Name();
    RP parsed;
    vis_RPropSetDatasetName(parsed, name.c_str());
    // A fatal check ends the test at the first bad name instead of reporting hundreds of related
    // failures.
    ASSERT_EQ(Read(parsed), f) << name;
    ASSERT_EQ(parsed.Name(), name);
  }
}

TEST(vis_RProp, FreshRequestAndListingKeepsTheGivenName)
{
  RP r;
  // The 31 places match the number of value types, which the listing prints as ntyps.
  int type = 0, analysis = 0, solution = 0, index = 0, num = -1, types[31];
  vis_RPropGetType(r, &type);
  vis_RPropGetAnalysis(r, &analysis);
  vis_RPropGetSolution(r, &solution);
  vis_RPropGetDatasetIndex(r, &index);
  vis_RPropValueTypes(r, &num, types);
  EXPECT_EQ(type, -1);
  EXPECT_EQ(analysis, 1);
  EXPECT_EQ(solution, 1);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(num, 0);
  EXPECT_EQ(r.Name(), "");

  vis_RPropSetDatasetName(r, "S.[VONMISES].EL:3");
  // Changing a field after a name was set splits the two views: Name() is built anew from the
  // fields and ends in EL:4, while the listing still shows the given name with EL:3.
  vis_RPropSetIds(r, 4, 0, 0);
  EXPECT_EQ(r.Name(), "S.[VONMISES].EL:4");
  vis_RPropSetDatasetIndex(r, 12);
  vis_RPropSetMode(r, 3);
  vis_RPropSetName(r, "stress at step 3");
  vis_RPropSetValued(r, 1, 12.5);
  vis_RPropSetValuei(r, 8, 7);
  vis_RPropSetValuec(r, 12, "Bracket");
  const std::string text = r.Listing();
  const std::string head =
      "\n RProp Object:\n enttype = 4\n subtype = 1\n type    = " + std::to_string(Root("S")) +
      "\n hist    = 0\n nqua    = 1\n iqua    = " + std::to_string(Comp("VONMISES")) +
      "\n cqua    = \n cplx    = 0\n id1     = 4\n id2     = 0\n id3     = 0\n"
      " dsname  = S.[VONMISES].EL:3\n dsindex = 12\n mode    = 3\n analysis= 1\n"
      " solution= 1\n ntyps    = 31\n name     = stress at step 3\n"
      " LoadFactor: undefined\n Frequency: 1.250000e+01\n Eigenvalue: undefined\n";
  // The head is compared exactly and the long list of values is sampled. The last check takes the
  // final 19 characters, the length of " Label1: undefined" with its line break, to prove that
  // nothing is printed after it.
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_NE(text.find(" LoadCase: 7\n Contents: undefined\n"), std::string::npos);
  EXPECT_NE(text.find(" Title: Bracket\n"), std::string::npos);
  EXPECT_NE(text.find(" Label1: undefined\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 19), " Label1: undefined\n");
}

TEST(vis_RProp, TypedValues)
{
  ErrorRecorder rec;
  RP r;
  // A float into a real value reads back as the double it widens to.
  vis_RPropSetValuef(r, 1, 2.5f);
  double d = 0;
  vis_RPropValueDouble(r, 1, &d);
  EXPECT_EQ(d, 2.5);
  // The wrong setter is refused and keeps the value.
  vis_RPropSetValuei(r, 1, 9);
  EXPECT_EQ(rec.Last(), (Report{"vis_RPropSetValuei", 8, "Improper data type, type= 1"}));
  EXPECT_EQ(vis_RPropError(r), 8);
  vis_RPropValueDouble(r, 1, &d);
  EXPECT_EQ(d, 2.5);
  // 42 marks the output, so the refused read can be shown to leave it alone.
  int i = 42;
  vis_RPropValueInteger(r, 1, &i);
  EXPECT_EQ(rec.Last(), (Report{"vis_RPropValueInteger", 8, "Improper data type, type= 1"}));
  EXPECT_EQ(i, 42);

  // Unset reads leave the buffer and report nothing.
  rec.Clear();
  char text[81] = "keep";
  vis_RPropValueString(r, 13, text);
  vis_RPropValueInteger(r, 8, &i);
  EXPECT_STREQ(text, "keep");
  EXPECT_EQ(i, 42);
  EXPECT_EQ(rec.Count(), 0u);

  const std::string longtitle(100, 't');
  vis_RPropSetValuec(r, 12, longtitle.c_str());
  vis_RPropValueString(r, 12, text);
  EXPECT_EQ(std::string(text), std::string(80, 't'));
  int len = 0, dt = 0, flag = 0;
  vis_RPropValueParams(r, 12, &len, &dt);
  // The length counts the terminator: 80 kept characters and one more.
  EXPECT_EQ(len, 81);
  EXPECT_EQ(dt, 3);
  vis_RPropValueFlag(r, 12, &flag);
  EXPECT_EQ(flag, 1);
  vis_RPropUnsetValue(r, 12);
  vis_RPropValueFlag(r, 12, &flag);
  EXPECT_EQ(flag, 0);
  char name[81];
  vis_RPropValueName(r, 20, name);
  EXPECT_STREQ(name, "Link.RotAng");

  // Types run from 0 to 30, so 31 and -1 are the nearest refused values on both sides.
  vis_RPropValueFlag(r, 31, &flag);
  EXPECT_EQ(rec.Last(), (Report{"vis_RPropValueFlag", 2, "type= 31"}));
  vis_RPropSetValued(r, -1, 1.0);
  EXPECT_EQ(rec.Last(), (Report{"vis_RPropSetValued", 2, "type= -1"}));

  // Def starts the values afresh.
  vis_RPropSetValuei(r, 8, 3);
  vis_RPropDef(r, 4, 12);
  int num = -1, types[31];
  vis_RPropValueTypes(r, &num, types);
  EXPECT_EQ(num, 0);
}

TEST(vis_RProp, RefusalsChangeNothing)
{
  // One recorder serves all rows. That is enough because no two rows expect the same report, so
  // one left from an earlier row cannot pass for the current one.
  ErrorRecorder rec;
  struct Case {
    void (*call)(vis_RProp*);
    Report report;
  };
  const std::string longtext(256, 'a');
  // These strings are static so that the lambdas can reach them without a capture and still
  // convert to function pointers.
  static std::string longname;
  longname = "D.[" + longtext + "].N";
  static std::string longqual;
  longqual = longtext;
  const Case cases[] = {
      {[](vis_RProp* p) { vis_RPropDef(p, 5, 0); },
       {"vis_RPropDef", 2, "parenttype= 5, childtype= 0"}},
      {[](vis_RProp* p) { vis_RPropDef(p, 4, 2); },
       {"vis_RPropDef", 2, "parenttype= 4, childtype= 2"}},
      {[](vis_RProp* p) { vis_RPropSetType(p, 186); }, {"vis_RPropSetType", 2, "type= 186"}},
      {[](vis_RProp* p) {
         const int q[5] = {1, 2, 3, 4, 5};
         vis_RPropSetQual(p, 5, q, "x");
       },
       {"vis_RPropSetQual", 1, "nqua= 5"}},
      {[](vis_RProp* p) { vis_RPropSetQual(p, 0, nullptr, longqual.c_str()); },
       {"vis_RPropSetQual", 1, "cqua too long"}},
      {[](vis_RProp* p) { vis_RPropSetDatasetName(p, "S.[X,Y,Z,XY,YZ].N:1"); },
       {"vis_RPropSetDatasetName", 1, "nqua= 5"}},
      {[](vis_RProp* p) { vis_RPropSetDatasetName(p, longname.c_str()); },
       {"vis_RPropSetDatasetName", 1, "Dataset name too long"}},
  };
  for (const Case& c : cases) {
    RP r;
    vis_RPropDef(r, 1, 0);
    vis_RPropSetDatasetName(r, "D.[X].N:3");
    vis_RPropSetValued(r, 3, 0.5);
    // Both texts are kept because they come from different state: the listing shows the stored
    // fields and the given name, while Name() may be built from the fields. The listing has no
    // error line, so it can match although the error code changed.
    const std::string before = r.Listing() + r.Name();
    c.call(r);
    EXPECT_EQ(rec.Last(), c.report);
    EXPECT_EQ(vis_RPropError(r), c.report.code);
    EXPECT_EQ(r.Listing() + r.Name(), before) << c.report.message;
  }
  // Four components are kept.
  RP r;
  vis_RPropSetDatasetName(r, "S.[X,Y,Z,XY].N:1");
  EXPECT_EQ(Read(r).nqua, 4);
}

TEST(vis_RProp, CopyKeepsWhatTheSourceLacks)
{
  RP from, to;
  vis_RPropDef(from, 4, 1);
  vis_RPropSetType(from, Root("S"));
  vis_RPropSetIds(from, 1, 2, 0);
  vis_RPropSetMode(from, 4);
  vis_RPropSetDatasetIndex(from, 6);
  vis_RPropSetValued(from, 3, 0.25);
  vis_RPropSetValuei(from, 8, 11);
  vis_RPropSetValuec(from, 9, "Stress");

  // Gives the destination free text, a name, an analysis and a value of its own, to see which of
  // them the copy replaces.
  vis_RPropSetDatasetName(to, "D.[top].N:9");
  vis_RPropSetName(to, "mine");
  vis_RPropSetAnalysis(to, 7);
  // Type 0 is set here and not in the source. It is gone from the list checked below, so the
  // values are replaced as a set and not merged.
  vis_RPropSetValued(to, 0, 3.0);
  vis_RPropCopy(to, from);

  Fields f = Read(to);
  EXPECT_EQ(f.parent, 4);
  EXPECT_EQ(f.child, 1);
  EXPECT_EQ(f.type, Root("S"));
  EXPECT_EQ(f.id2, 2);
  EXPECT_EQ(f.cqua, "top");  // the source's is empty
  char name[256];
  vis_RPropGetName(to, name);
  EXPECT_STREQ(name, "mine");
  int analysis = 0, num = 0, types[31];
  vis_RPropGetAnalysis(to, &analysis);
  // The source was never given an analysis, and its default of 1 does not replace the 7.
  EXPECT_EQ(analysis, 7);
  vis_RPropValueTypes(to, &num, types);
  EXPECT_EQ(std::vector<int>(types, types + num), (std::vector<int>{3, 8, 9}));
  char text[81];
  vis_RPropValueString(to, 9, text);
  EXPECT_STREQ(text, "Stress");
  // The name-changed flag is the destination's: still the parsed name.
  EXPECT_EQ(to.Name(), "D.[top].N:9");
}

}  // namespace vis_rprop_test
