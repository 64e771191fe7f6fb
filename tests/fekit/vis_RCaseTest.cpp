// Restraint case: entries by kind and tag, complex parts across mode
// switches, table ids and dot types, element constraints, merging, copying
// and the listing.
#include "vis/vis_RCase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "vis/vis_Group.h"
#include "vsy/vsy_Mem.h"

namespace vis_rcase_test {

using kittest::ErrorRecorder;
using kittest::Report;

// Owns one case for the length of a scope, begun by the member initializer and ended by the
// destructor. Copying is deleted because two owners would end the same pointer twice. The
// conversion lets a test pass the object straight to the C-style calls.
struct RC {
  vis_RCase* p = vis_RCaseBegin();
  RC() = default;
  RC(const RC&) = delete;
  RC& operator=(const RC&) = delete;
  ~RC() { vis_RCaseEnd(p); }
  operator vis_RCase*() const { return p; }
};

// Compared with exact ==, which holds because the values stored in these tests are read back
// without any arithmetic on them.
struct Entry {
  int kind;
  double v0, v1;
  int master;
  bool operator==(const Entry& o) const
  {
    return kind == o.kind && v0 == o.v0 && v1 == o.v1 && master == o.master;
  }
};

// gtest finds this operator by argument-dependent lookup and uses it to print a mismatch, so it
// has to stay in the same namespace as Entry.
std::ostream& operator<<(std::ostream& os, const Entry& e)
{
  return os << "{" << e.kind << ", " << e.v0 << ", " << e.v1 << ", " << e.master << "}";
}

// An entry as read in the case's current mode; untouched outputs stay -1.
Entry Spc(vis_RCase* p, int index, int tag)
{
  // With -1 as the starting value, an expectation such as {3, -1, -1, 44} also checks that the
  // read wrote no value for a kind 3 entry. A stored value of -1 could not be told apart from an
  // untouched output here.
  int kind = -1, master = -1;
  double v[2] = {-1, -1};
  vis_RCaseSPCdv(p, index, tag, &kind, v, &master);
  return {kind, v[0], v[1], master};
}

std::vector<int> SpcTags(vis_RCase* p, int index)
{
  // 31 places are enough for one index, since the setters refuse a tag above 31.
  int n = -1, tags[31];
  vis_RCaseSPCTag(p, index, &n, tags);
  return {tags, tags + n};
}

std::string Listing(vis_RCase* p)
{
  // The capture has to exist before the print call, or the text would miss it.
  kittest::PrintCapture capture;
  vis_RCasePrint(p);
  return capture.Text();
}

// Stores a kind 2 entry. Both numbers are passed each time, but the mode decides what becomes of
// them: mode 1 stores re as the real part, mode 5 stores both, and mode 3 takes the first number,
// re, as the imaginary part. SetValue(c, 10, 5, 7.0) in mode 3 therefore sets the imaginary part
// to 7.0.
void SetValue(vis_RCase* p, int index, int tag, double re, double im = 0.0)
{
  const double v[2] = {re, im};
  vis_RCaseSetSPCdv(p, index, tag, 2, v, 0);
}

TEST(vis_RCase, EntriesByKindAndTag)
{
  // The mode and flag checks fix the starting point: a fresh case is in mode 1 and not flagged
  // complex, which the -1 outputs expected below rely on.
  RC c;
  int mode = 0, flag = -1;
  vis_RCaseGetCplx(c, &mode);
  vis_RCaseCplxFlag(c, &flag);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(flag, 0);
  // The tags are stored out of order (3, 12, 7, 9) so that the ascending lists expected below
  // cannot simply echo the order of the calls.
  vis_RCaseSetSPCdv(c, 10, 3, 1, nullptr, 0);
  SetValue(c, 10, 12, 3.5);
  vis_RCaseSetSPCdv(c, 10, 7, 3, nullptr, 44);
  // An explicit kind 0 is the odd case: tag 9 is missing from the tags of index 10 but appears
  // among the tags used by the whole case.
  vis_RCaseSetSPCdv(c, 10, 9, 0, nullptr, 0);
  // Slots grown between stored tags read as kind 0 and are not listed.
  EXPECT_EQ(Spc(c, 10, 3), (Entry{1, -1, -1, -1}));
  EXPECT_EQ(Spc(c, 10, 5), (Entry{0, -1, -1, -1}));
  EXPECT_EQ(Spc(c, 10, 7), (Entry{3, -1, -1, 44}));
  EXPECT_EQ(Spc(c, 10, 12), (Entry{2, 3.5, -1, -1}));
  EXPECT_EQ(Spc(c, 10, 31), (Entry{0, -1, -1, -1}));
  // An index never stored reads like an empty tag of a stored one, with kind 0 and no report
  // expected.
  EXPECT_EQ(Spc(c, 11, 1), (Entry{0, -1, -1, -1}));
  EXPECT_EQ(SpcTags(c, 10), (std::vector<int>{3, 7, 12}));
  EXPECT_EQ(SpcTags(c, 11), (std::vector<int>{}));
  int n = 0, tags[31];
  vis_RCaseSPCUseTag(c, &n, tags);  // kind 0 counts as used
  EXPECT_EQ(std::vector<int>(tags, tags + n), (std::vector<int>{3, 7, 9, 12}));
  // Re-storing a value as fixed hides the value; the counters count stores.
  vis_RCaseSetSPCdv(c, 10, 12, 1, nullptr, 0);
  EXPECT_EQ(Spc(c, 10, 12), (Entry{1, -1, -1, -1}));
  int num = 0, numvalue = 0, nummaster = 0, max = 0;
  vis_RCaseSPCNum(c, &num, &numvalue, &nummaster);
  vis_RCaseSPCMax(c, &max);
  // num counts indices, not stores: index 10 took five stores and gives 1. numvalue stays 1
  // although tag 12 is now fixed, because the earlier store of 3.5 was counted and is not taken
  // back.
  EXPECT_EQ((std::vector<int>{num, numvalue, nummaster, max}), (std::vector<int>{1, 1, 1, 10}));
  // Single precision, and a kind 2 without values stores zero.
  const float fv[1] = {2.5f};
  vis_RCaseSetSPC(c, 20, 1, 2, fv, 0);
  vis_RCaseSetSPC(c, 20, 2, 2, nullptr, 0);
  int kind = 0, master = 0;
  float out[2] = {0, 0};
  vis_RCaseSPC(c, 20, 1, &kind, out, &master);
  EXPECT_EQ(out[0], 2.5f);
  // The double read also works on an entry made by the single precision call. The value is 0.0 and
  // not -1, so the read did write it.
  EXPECT_EQ(Spc(c, 20, 2), (Entry{2, 0.0, -1, -1}));
  // Element constraints: kinds 0..2; a case holding only those exists.
  RC e;
  const double ev[1] = {-1.5};
  // A new case without any node entry, so that the existence flag can come from the element
  // constraints alone.
  vis_RCaseSetElemCdv(e, 4, 2, 2, ev);
  vis_RCaseSetElemCdv(e, 4, 6, 1, nullptr);
  int flagexist = 0;
  vis_RCaseExist(e, &flagexist);
  EXPECT_EQ(flagexist, 1);
  float first = 0;
  vis_RCaseElemC(e, 4, 2, &kind, &first);
  EXPECT_EQ(kind, 2);
  // Stored as a double and read as a float; -1.5 is exact in both, so equality is fair.
  EXPECT_EQ(first, -1.5f);
  vis_RCaseElemCTag(e, 4, &n, tags);
  EXPECT_EQ(std::vector<int>(tags, tags + n), (std::vector<int>{2, 6}));
  vis_RCaseElemCNum(e, &num, &numvalue);
  EXPECT_EQ(num, 1);
  EXPECT_EQ(numvalue, 1);
  vis_RCaseElemCdv(e, 4, 40, &kind, nullptr);  // tags are not checked here
  EXPECT_EQ(kind, 0);
}

TEST(vis_RCase, ComplexPartsAcrossModes)
{
  // Follows two entries through the modes. Switching the mode changes what a read or store touches
  // and leaves the stored parts alone, which is why the entries can be read again after several
  // switches.
  RC c;
  SetValue(c, 10, 5, 3.5);
  vis_RCaseSetCplx(c, 3);
  // In mode 3 the imaginary part arrives in the first output. It is 0.0 and not the sentinel, so a
  // missing part is written as zero.
  EXPECT_EQ(Spc(c, 10, 5), (Entry{2, 0.0, -1, -1}));  // no imaginary part stored
  vis_RCaseSetCplx(c, 5);
  SetValue(c, 11, 1, 1.0, 2.0);
  vis_RCaseSetCplx(c, 1);
  EXPECT_EQ(Spc(c, 11, 1), (Entry{2, 1.0, -1, -1}));
  vis_RCaseSetCplx(c, 5);
  EXPECT_EQ(Spc(c, 11, 1), (Entry{2, 1.0, 2.0, -1}));
  // This entry was stored in mode 1, before the case had any imaginary parts, and still reads as a
  // full pair.
  EXPECT_EQ(Spc(c, 10, 5), (Entry{2, 3.5, 0.0, -1}));
  // Mode 3 writes the imaginary part only.
  vis_RCaseSetCplx(c, 3);
  SetValue(c, 10, 5, 7.0);
  vis_RCaseSetCplx(c, 5);
  EXPECT_EQ(Spc(c, 10, 5), (Entry{2, 3.5, 7.0, -1}));
  int flag = 0;
  // Going back to mode 1 first separates the two notions: the mode says how the case is read now,
  // the flag says that it has been complex.
  vis_RCaseSetCplx(c, 1);
  vis_RCaseCplxFlag(c, &flag);
  EXPECT_EQ(flag, 1);  // never reset
}

TEST(vis_RCase, TableIdsAndDotTypes)
{
  RC c;
  // Sets up one prescribed entry (tag 2) and one fixed entry (tag 4) on the same node. Table ids
  // and dot types are accepted for the first and refused for the second.
  SetValue(c, 3, 2, 1.0);
  vis_RCaseSetSPCdv(c, 3, 4, 1, nullptr, 0);
  ErrorRecorder spy;
  const int tid[2] = {17, 18};
  vis_RCaseSetSPCTId(c, 3, 4, tid);  // fixed, not prescribed
  EXPECT_EQ(spy.Last(), (Report{"vis_RCaseSetSPCTId", 8, ""}));
  vis_RCaseSetSPCTId(c, 9, 2, tid);  // a node never stored
  EXPECT_EQ(spy.Last(), (Report{"vis_RCaseSetSPCTId", 8, ""}));
  vis_RCaseSetSPCDot(c, 3, 20, 1);  // grown, then refused
  EXPECT_EQ(spy.Last(), (Report{"vis_RCaseSetSPCDot", 8, ""}));
  // The entry is valid here and the dot type is not, so the code changes from 8 to 2 and the
  // message carries the value.
  vis_RCaseSetSPCDot(c, 3, 2, 3);
  EXPECT_EQ(spy.Last(), (Report{"vis_RCaseSetSPCDot", 2, "dottype= 3"}));
  int num = -1;
  // Checked before the accepted calls, so that a refused id that was counted anyway would show up
  // as 1 or more.
  vis_RCaseSPCNumTId(c, &num);
  EXPECT_EQ(num, 0);
  // Without this the recorder would still hold the four refusals above and the count of 0 below
  // could not hold.
  spy.Clear();
  vis_RCaseSetSPCTId(c, 3, 2, tid);
  vis_RCaseSetSPCDot(c, 3, 2, 2);
  EXPECT_EQ(spy.Count(), 0u);
  vis_RCaseSPCNumTId(c, &num);
  EXPECT_EQ(num, 1);
  vis_RCaseSPCNumDot(c, &num);
  EXPECT_EQ(num, 1);
  int got[2] = {-1, -1}, dot = -1;
  vis_RCaseSPCTId(c, 3, 2, got);
  vis_RCaseSPCDot(c, 3, 2, &dot);
  EXPECT_EQ(got[0], 17);
  EXPECT_EQ(got[1], -1);  // mode 1 writes one id
  EXPECT_EQ(dot, 2);
  // No id is stored between the two reads; the change of mode alone makes the second place of got
  // be written.
  vis_RCaseSetCplx(c, 5);
  vis_RCaseSPCTId(c, 3, 2, got);
  EXPECT_EQ(got[1], 0);           // no imaginary id stored
  vis_RCaseSPCTId(c, 3, 4, got);  // not prescribed: zeros
  EXPECT_EQ(got[0], 0);
  vis_RCaseSPCDot(c, 3, 4, &dot);
  EXPECT_EQ(dot, 0);
}

TEST(vis_RCase, AFailedGrowthKeepsTheRecordConsistent)
{
  RC c;
  SetValue(c, 4, 2, 1.5);
  vis_RCaseSetSPCdv(c, 4, 1, 3, nullptr, 6);
  ErrorRecorder spy;
  // Replaces the reallocation function alone; the first stores ran with the default one, so node 4
  // already has arrays that must be enlarged for tag 20.
  vsy_MemSetFunc(nullptr, kittest::FailingRealloc, nullptr);
  SetValue(c, 4, 20, 2.5);  // every array would have to grow
  // The replacement is global to the process. It has to be undone before the checks, since the
  // later store and the other tests need a working allocator.
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  EXPECT_EQ(spy.Last(), (Report{"vis_RCaseSetSPCdv", 4, ""}));
  EXPECT_EQ(SpcTags(c, 4), (std::vector<int>{1, 2}));
  EXPECT_EQ(Spc(c, 4, 2), (Entry{2, 1.5, -1, -1}));
  // The refused tag reads as kind 0, so no half-made slot is left behind by the failed store.
  EXPECT_EQ(Spc(c, 4, 20), (Entry{0, -1, -1, -1}));
  // Growing later works and keeps what was there.
  SetValue(c, 4, 20, 2.5);
  EXPECT_EQ(Spc(c, 4, 20), (Entry{2, 2.5, -1, -1}));
  EXPECT_EQ(Spc(c, 4, 1), (Entry{3, -1, -1, 6}));
}

TEST(vis_RCase, RefusedCallsChangeNothing)
{
  // Static storage lets the lambdas below use v without a capture. A capturing lambda would not
  // convert to the plain function pointer held in Case.
  static constexpr double v[2] = {1, 2};
  struct Case {
    const char* what;
    void (*call)(vis_RCase*);
    Report expect;
  } const cases[] = {
      {"index before tag",
       [](vis_RCase* p) { vis_RCaseSetSPCdv(p, 0, 40, 9, v, 0); },
       {"vis_RCaseSetSPCdv", 1, "index= 0"}},
      {"tag 0",
       [](vis_RCase* p) { vis_RCaseSetSPCdv(p, 1, 0, 1, v, 0); },
       {"vis_RCaseSetSPCdv", 2, "tag= 0"}},
      {"tag 32 before kind",
       [](vis_RCase* p) { vis_RCaseSetSPCdv(p, 1, 32, 7, v, 0); },
       {"vis_RCaseSetSPCdv", 2, "tag= 32"}},
      {"kind 4",
       [](vis_RCase* p) { vis_RCaseSetSPCdv(p, 1, 1, 4, v, 0); },
       {"vis_RCaseSetSPCdv", 2, "type= 4"}},
      {"kind -1, float",
       [](vis_RCase* p) { vis_RCaseSetSPC(p, 1, 1, -1, nullptr, 0); },
       {"vis_RCaseSetSPC", 2, "type= -1"}},
      {"element kind 3",
       [](vis_RCase* p) { vis_RCaseSetElemCdv(p, 1, 1, 3, v); },
       {"vis_RCaseSetElemCdv", 2, "type= 3"}},
      {"element tag 33, float",
       [](vis_RCase* p) {
         const float f[1] = {1};
         vis_RCaseSetElemC(p, 2, 33, 1, f);
       },
       {"vis_RCaseSetElemC", 2, "tag= 33"}},
      {"read index 0",
       [](vis_RCase* p) {
         int kind = 0;
         double d[2];
         vis_RCaseSPCdv(p, 0, 1, &kind, d, &kind);
       },
       {"vis_RCaseSPCdv", 1, "index= 0"}},
      {"element read index -2",
       [](vis_RCase* p) {
         int kind = 0;
         double d[2];
         vis_RCaseElemCdv(p, -2, 1, &kind, d);
       },
       {"vis_RCaseElemCdv", 1, "index= -2"}},
      {"add to itself",
       [](vis_RCase* p) { vis_RCaseAdd(p, p); },
       {"vis_RCaseAdd", 8, "Cannot add to itself"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Every row starts from a new case with exactly one stored entry, so the counts of 1 below do
    // not depend on the rows before.
    RC c;
    SetValue(c, 5, 1, 9.0);
    ErrorRecorder spy;
    k.call(c);
    EXPECT_EQ(spy.Last(), k.expect);
    // The code is kept on the case as well as handed to the recorder, and the two have to agree.
    EXPECT_EQ(vis_RCaseError(c), k.expect.code);
    int num = 0, numvalue = 0, nummaster = 0, n = 0, tags[31];
    vis_RCaseSPCNum(c, &num, &numvalue, &nummaster);
    EXPECT_EQ(num, 1);
    EXPECT_EQ(numvalue, 1);
    // Catches a refused tag, such as 40 or 32, being noted as used before the call gives up.
    vis_RCaseSPCUseTag(c, &n, tags);
    EXPECT_EQ(n, 1);
    vis_RCaseElemCNum(c, &num, &numvalue);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(Spc(c, 5, 1), (Entry{2, 9.0, -1, -1}));
  }
}

TEST(vis_RCase, AddMergesInTheReceiversMode)
{
  RC from, to;
  // The source is complex and the receiver is not; the test is about which of the two modes wins.
  vis_RCaseSetCplx(from, 5);
  SetValue(from, 2, 1, 1.0, 2.0);
  vis_RCaseSetSPCdv(from, 4, 6, 3, nullptr, 12);
  const int tid[2] = {5, 6};
  vis_RCaseSetSPCTId(from, 2, 1, tid);
  const double ev[2] = {4.0, 0.5};
  vis_RCaseSetElemCdv(from, 7, 3, 2, ev);
  // Index 2 exists in both cases and is overwritten, index 3 exists in the receiver alone and is
  // kept, and index 4 comes from the source.
  SetValue(to, 2, 1, 99.0);
  SetValue(to, 3, 1, 8.0);
  vis_RCaseAdd(to, from);  // the receiver reads and stores in mode 1
  EXPECT_EQ(vis_RCaseError(to), 0);
  EXPECT_EQ(Spc(to, 2, 1), (Entry{2, 1.0, -1, -1}));
  EXPECT_EQ(Spc(to, 3, 1), (Entry{2, 8.0, -1, -1}));
  EXPECT_EQ(Spc(to, 4, 6), (Entry{3, -1, -1, 12}));
  int num = 0, flag = 1, kind = 0;
  vis_RCaseSPCNumTId(to, &num);
  EXPECT_EQ(num, 0);  // table ids are not merged
  // Reading in mode 1 would not show an imaginary part that had been merged by mistake. The flag
  // staying 0 shows that the receiver never turned complex.
  vis_RCaseCplxFlag(to, &flag);
  EXPECT_EQ(flag, 0);
  double d[2] = {0, 0};
  vis_RCaseElemCdv(to, 7, 3, &kind, d);
  EXPECT_EQ(d[0], 4.0);
  // The merge reads the source in another mode, so the source's own mode has to be back at 5
  // afterwards.
  int mode = 0;
  vis_RCaseGetCplx(from, &mode);
  EXPECT_EQ(mode, 5);
}

TEST(vis_RCase, CopyReproducesAComplexCase)
{
  RC from, to;
  vis_RCaseSetName(from, "fixed ends");
  vis_RCaseSetId(from, 12);
  vis_RCaseSetCplx(from, 5);
  SetValue(from, 2, 1, 1.0, 2.0);
  const int tid[2] = {5, 6};
  vis_RCaseSetSPCTId(from, 2, 1, tid);
  vis_RCaseSetSPCDot(from, 2, 1, 1);
  vis_RCaseSetSPCdv(from, 2, 3, 1, nullptr, 0);
  vis_RCaseSetSPCdv(from, 8, 2, 3, nullptr, 77);
  const double ev[2] = {4.0, 0.5};
  vis_RCaseSetElemCdv(from, 7, 3, 2, ev);
  // Leaves the source reading imaginary parts alone. The copy must still carry both parts, keep
  // this mode on the source and leave the destination in mode 5.
  vis_RCaseSetCplx(from, 3);
  SetValue(to, 50, 1, 3.0);  // cleared by the copy
  vis_RCaseCopy(to, from);
  int mode = 0;
  vis_RCaseGetCplx(from, &mode);
  EXPECT_EQ(mode, 3);
  vis_RCaseGetCplx(to, &mode);
  EXPECT_EQ(mode, 5);
  EXPECT_EQ(Spc(to, 50, 1).kind, 0);
  EXPECT_EQ(Spc(to, 2, 1), (Entry{2, 1.0, 2.0, -1}));
  EXPECT_EQ(Spc(to, 2, 3), (Entry{1, -1, -1, -1}));
  EXPECT_EQ(Spc(to, 8, 2), (Entry{3, -1, -1, 77}));
  int got[2] = {0, 0}, dot = 0, kind = 0, id = 0;
  vis_RCaseSPCTId(to, 2, 1, got);
  vis_RCaseSPCDot(to, 2, 1, &dot);
  EXPECT_EQ(got[0], 5);
  EXPECT_EQ(got[1], 6);
  EXPECT_EQ(dot, 1);
  double d[2] = {0, 0};
  vis_RCaseElemCdv(to, 7, 3, &kind, d);
  EXPECT_EQ(d[1], 0.5);
  char name[81];
  vis_RCaseGetName(to, name);
  vis_RCaseGetId(to, &id);
  EXPECT_STREQ(name, "fixed ends");
  EXPECT_EQ(id, 12);
  // The listings of source and copy agree but for the reading mode.
  vis_RCaseSetCplx(from, 5);
  EXPECT_EQ(Listing(to), Listing(from));
  // A copy onto itself keeps the case.
  vis_RCaseCopy(to, to);
  EXPECT_EQ(Spc(to, 2, 1), (Entry{2, 1.0, 2.0, -1}));
}

TEST(vis_RCase, GroupsAndClear)
{
  RC c;
  vis_RCaseSetSPCdv(c, 2, 1, 1, nullptr, 0);
  vis_RCaseSetSPCdv(c, 5, 1, 1, nullptr, 0);
  vis_RCaseSetElemCdv(c, 3, 1, 1, nullptr);
  vis_Group* source = vis_GroupBegin();
  vis_Group* out = vis_GroupBegin();
  // Type 1 makes node groups; the redefinition with 4 further down turns out into an element
  // group.
  vis_GroupDef(source, 8, 1, 0);
  vis_GroupDef(out, 8, 1, 0);
  vis_GroupSetIndex(source, 5, 1);
  // The case holds nodes 2 and 5 and the source group holds node 5, so the count of 1 shows that
  // the result is limited to nodes in both.
  vis_RCaseNodeGroup(c, source, out);
  int members = 0, flags = 0;
  vis_GroupCount(out, &members, &flags);
  EXPECT_EQ(members, 1);
  {
    ErrorRecorder spy;
    vis_RCaseElemGroup(c, source, out);  // a node group for elements
    EXPECT_EQ(spy.Last(), (Report{"vis_RCaseElemGroup", 1, ""}));
  }
  vis_GroupDef(out, 8, 4, 0);
  // With a null source group there is nothing to limit the result, and the single constrained
  // element, 3, is counted.
  vis_RCaseElemGroup(c, nullptr, out);
  vis_GroupCount(out, &members, &flags);
  EXPECT_EQ(members, 1);
  vis_GroupEnd(source);
  vis_GroupEnd(out);
  // A name of 100 characters is cut to 80, which with the terminator fills the buffer of 81. It is
  // set before the clear to show that the name survives it.
  vis_RCaseSetName(c, std::string(100, 'r').c_str());
  vis_RCaseClear(c);
  int flag = 1, n = 0, tags[31];
  vis_RCaseExist(c, &flag);
  EXPECT_EQ(flag, 0);
  vis_RCaseSPCUseTag(c, &n, tags);  // the used tags stay
  EXPECT_EQ(n, 1);
  char name[81];
  vis_RCaseGetName(c, name);
  EXPECT_EQ(std::string(name), std::string(80, 'r'));
}

TEST(vis_RCase, Listing)
{
  RC c;
  EXPECT_EQ(Listing(c),
            "\n RCase Object:\n"
            " ierr        = 0\n"
            " maxspcindex = 0\n"
            " numvalue    = 0\n"
            " nummaster   = 0\n"
            " numtid      = 0\n"
            " numdot      = 0\n"
            " maxelcindex = 0\n"
            " numelvalue  = 0\n"
            " rid         = 0\n"
            " name     = NULL\n"
            "SPC\n"
            "ElemC\n");
  // Tag 2 is stored before tag 1, yet the listing must run by index and then by tag.
  SetValue(c, 4, 2, 0.25);
  vis_RCaseSetSPCdv(c, 4, 1, 1, nullptr, 0);
  vis_RCaseSetSPCdv(c, 6, 3, 3, nullptr, 9);
  const int tid[1] = {31};
  vis_RCaseSetSPCTId(c, 4, 2, tid);
  const double ev[1] = {2.0};
  vis_RCaseSetElemCdv(c, 1, 7, 2, ev);
  const std::string real = Listing(c);
  EXPECT_EQ(real,
            "\n RCase Object:\n"
            " ierr        = 0\n"
            " maxspcindex = 6\n"
            " numvalue    = 1\n"
            " nummaster   = 1\n"
            " numtid      = 1\n"
            " numdot      = 0\n"
            " maxelcindex = 1\n"
            " numelvalue  = 1\n"
            " rid         = 0\n"
            " name     = NULL\n"
            "SPC\n"
            "index,tag,type 4 1 1\n"
            "index,tag,type 4 2 2\n"
            " value 0.250000\n"
            " tid 31\n"
            "index,tag,type 6 3 3\n"
            " master 9\n"
            "ElemC\n"
            "index,tag,type 1 7 2\n"
            " value 2.000000\n");
  // Complex: the listing reads in mode 5 and restores the mode.
  vis_RCaseSetCplx(c, 3);
  SetValue(c, 4, 2, -1.0);
  vis_RCaseSetSPCDot(c, 4, 2, 2);
  vis_RCaseSetCplx(c, 1);
  const std::string text = Listing(c);
  EXPECT_NE(text.find("index,tag,type 4 2 2\n"
                      " value 0.250000, value(i) -1.000000\n"
                      " tid 31, tid(i) 0\n"
                      " dot 2\n"),
            std::string::npos)
      << text;
  int mode = 0;
  vis_RCaseGetCplx(c, &mode);
  EXPECT_EQ(mode, 1);
}

}  // namespace vis_rcase_test
