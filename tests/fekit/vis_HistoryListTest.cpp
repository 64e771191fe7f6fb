// Histories: the listings by entity and by step against golden texts at two
// widths, the print, and the copy of complex layered histories.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HistoryTestSupport.h"
#include "KitTestSupport.h"
#include "TempDir.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Group.h"
#include "vis/vis_History.h"

namespace {

using kittest::ErrorRecorder;
using kittest::Report;
using kittest::TempDir;

// Gives the tests a model whose nodes and elements carry numbers of their own, sample histories
// that Fill writes into h, and helpers that return a listing or a print as text. The listing
// helper and the tests share files in dir.
class HistoryList : public kittest::HistoryOnModel {
 protected:
  void SetUp() override
  {
    // The base class goes first, since the associations below are written into the model's
    // connectivity.
    HistoryOnModel::SetUp();
    // Association type 10 supplies the ids shown in listings. Keeping them apart from the indices,
    // 1002 for node 2 and 503 for element 3, reveals a listing that prints one for the other.
    for (int i = 1; i <= 18; ++i) vis_ConnectSetNodeAssoc(model.connect, 10, i, 1000 + i);
    for (int i = 1; i <= 4; ++i) vis_ConnectSetElemAssoc(model.connect, 10, i, 500 + i);
  }

  // The histories of the golden listings: three steps with times, values
  // that are easy to trace (entity, step, component, section).
  void Fill(const std::string& name)
  {
    if (name == "node") {
      vis_HistoryDef(h, 3, 3, 1, 0, 1);
      for (int t = 1; t <= 3; ++t)
        for (int id : {5, 2, 17}) {
          // The third component spans very different sizes, 1e-9 at node 2 against 200 at node 5,
          // which puts the number format to the test at both widths.
          const double v[3] = {id + 0.1 * t, -1.5 * t, id == 2 ? 1e-9 : 1000.0 / id};
          vis_HistorySetDatadv(h, 10 * t, id, v);
        }
    } else if (name == "element") {
      // Room for four elements but only 3 and 1 are filled, in descending order, so the listing
      // also meets an unused place and unsorted input.
      vis_HistoryDef(h, 3, 4, 4, 0, 0);
      for (int id : {3, 1}) {
        vis_HistorySetDataSect(h, id, 2);
        vis_HistorySetDataLayPos(h, id, 2);
      }
      for (int t = 1; t <= 3; ++t)
        for (int id : {3, 1}) {
          // The two sections differ in sign alone: element 3 at step 20 holds 302 and -302.
          const double v[2] = {id * 100.0 + t, -(id * 100.0 + t)};
          vis_HistorySetDatadv(h, 10 * t, id, v);
        }
    } else {
      // Vectors at the nodes of shells 3 and 4, 2 sections (bottom, top).
      vis_HistoryDef(h, 3, 2, 4, 1, 1);
      const int codes[2] = {7, 8}, numbers[2] = {1, 1};
      for (int id : {4, 3}) {
        vis_HistorySetDataSect(h, id, 2);
        vis_HistorySetDataLayers(h, id, codes, numbers);
      }
      for (int t = 1; t <= 3; ++t)
        for (int id : {4, 3}) {
          std::vector<double> v(24);
          // k stays below 100, so the parts of the number never overlap: element 4, t = 2, k = 5
          // gives 4205.
          for (size_t k = 0; k < v.size(); ++k) v[k] = id * 1000 + t * 100 + double(k);
          vis_HistorySetDatadv(h, 10 * t, id, v.data());
        }
    }
    for (int t = 1; t <= 3; ++t) vis_HistorySetIndepdv(h, 10 * t, 0.25 * t);
    // Undoes the selection of section 2 that the golden test leaves on h before it fills the next
    // history.
    vis_HistorySetSection(h, 0);
  }

  std::string Listed(vis_Group* group = nullptr)
  {
    const std::string path = dir.File("list");
    // Listings append to an existing file, so without the removal the text of earlier calls would
    // come back as well.
    std::remove(path.c_str());
    vis_HistoryList(h, -6, group, path.c_str());
    return TempDir::Read(path);
  }

  std::string Printed(vis_History* p)
  {
    kittest::PrintCapture cap;
    vis_HistoryPrint(p);
    return cap.Text();
  }

  TempDir dir;
};

TEST_F(HistoryList, GoldenListingsByEntityAndByStep)
{
  const std::string golden = std::string(PX_SOURCE_DIR) + "/tests/data/fekit/history_listings/";
  // Setting this variable, even to an empty value, rewrites the golden files before the
  // comparison. Such a run compares the text with what it has just written and proves nothing
  // about the listing.
  const bool write = std::getenv("PX_WRITE_HISTORY_LISTINGS") != nullptr;
  for (const char* name : {"node", "element", "elementnode"}) {
    std::string text;
    for (int width : {13, 18})
      for (int bystep : {0, 1}) {
        // Filled anew for each listing, so that no listing depends on what an earlier one left
        // behind in h.
        Fill(name);
        vis_HistorySetParami(h, 1, width);
        vis_HistorySetParami(h, 2, bystep);
        text += Listed();
      }
    // One section selected: one set of nodes per element and step.
    vis_HistorySetSection(h, 2);
    vis_HistorySetParami(h, 1, 13);
    for (int bystep : {0, 1}) {
      // The node history has a single section, so its golden text ends after the four listings
      // above; the other two get six.
      if (std::string(name) == "node") break;
      vis_HistorySetParami(h, 2, bystep);
      text += Listed();
    }
    const std::string file = golden + name + ".txt";
    // The stream is a temporary that is destroyed at the end of this statement, which closes the
    // file before it is read below.
    if (write) std::ofstream(file, std::ios::binary) << text;
    EXPECT_EQ(text, TempDir::Read(file)) << name;
  }
}

TEST_F(HistoryList, GroupsTypesAndFiles)
{
  Fill("node");
  vis_Group* g = vis_GroupBegin();
  // The group has size 3, so nodes 5 and 17 cannot be looked up in it and have to count as not
  // selected.
  vis_GroupDef(g, 3, 1, 0);
  vis_GroupSetIndex(g, 2, 1);
  // Only node 2 is in the group; node 5 and 17 lie beyond the group's size.
  const std::string text = Listed(g);
  EXPECT_NE(text.find(" Node Id     1002, Index        2\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Index        5"), std::string::npos) << text;
  EXPECT_EQ(text.find("Index       17"), std::string::npos) << text;
  vis_GroupEnd(g);

  ErrorRecorder rec;
  const std::string path = dir.File("none");
  // The history holds node data, listed with type -6. Asking for -5 writes nothing and does not
  // even create the file.
  vis_HistoryList(h, -5, nullptr, path.c_str());
  EXPECT_FALSE(std::filesystem::exists(path));
  vis_HistoryList(h, 3, nullptr, path.c_str());
  EXPECT_EQ(rec.Last(), (Report{"vis_HistoryList", 2, "type= 3"}));
  const std::string bad = dir.Path() + "/no/such/dir";
  vis_HistoryList(h, -6, nullptr, bad.c_str());
  // The report carries the system's own message for the failed open, so the expected text depends
  // on the platform's wording.
  EXPECT_EQ(rec.Last(),
            (Report{"vis_HistoryList", 6, "pathname= " + bad + ": No such file or directory"}));
  EXPECT_EQ(vis_HistoryError(h), 6);
  // Listings append.
  vis_HistorySetParami(h, 2, 1);
  // Listed removes the file first, so this is exactly one listing; the direct call below adds a
  // second one to the same file.
  const std::string once = Listed();
  vis_HistoryList(h, -6, nullptr, dir.File("list").c_str());
  EXPECT_EQ(TempDir::Read(dir.File("list")), once + once);
}

TEST_F(HistoryList, PrintOfUndefinedAndOfFilledHistories)
{
  vis_History* fresh = vis_HistoryBegin();
  EXPECT_EQ(Printed(fresh),
            "\n History Object:\n ipre     = 2\n numstp   = 0\n nument   = 0\n enttype  = 0\n"
            " subtype  = 0\n datatype = 0\n nrows    = 0\n derive   = 0\nhistory data\n no data\n");
  vis_HistoryEnd(fresh);

  // Room for two steps is asked for, but the print shows numstp = 1, the steps actually stored,
  // while nument stays at the 2 of the definition.
  vis_HistoryDef(h, 2, 2, 1, 0, 1);
  vis_HistorySetIndepName(h, "Time");
  vis_HistorySetComplexMode(h, 5);
  const double a[6] = {1, 2, 3, 4, 5, 6};
  vis_HistorySetDatadv(h, 7, 4, a);
  vis_HistorySetIndepdv(h, 7, 0.5);
  EXPECT_EQ(Printed(h),
            "\n History Object:\n ipre     = 2\n numstp   = 1\n nument   = 2\n enttype  = 1\n"
            " subtype  = 0\n datatype = 1\n nrows    = 3\n derive   = 1\n indepname= Time\n"
            "history data\nstep: 7, indep= 5.000000e-01, rank= 1\n"
            "4 1.000000e+00 2.000000e+00(i) 3.000000e+00 4.000000e+00(i) 5.000000e+00 "
            "6.000000e+00(i)\n"
            "steps\n\n IntVec Object:\n ierr  = 0\n staind  = 1\n maxind  = 1\n maxelt  = 3\n"
            "idx = 1,  value = 7\n");
}

TEST_F(HistoryList, CopyOfAComplexLayeredHistory)
{
  // Tensors of elements 1, 2 and 4 in three sections, complex, in double
  // precision; the source's selections are not the stored ones.
  vis_HistoryPre(h, 4);
  // Defined for 2 steps although 4 are stored below, so the history has to grow, and the copy has
  // to take over all four.
  vis_HistoryDef(h, 2, 3, 4, 0, 2);
  vis_HistorySetComplexMode(h, 5);
  vis_HistorySetIndepName(h, "Frequency");
  for (int id : {4, 1, 2}) {
    vis_HistorySetDataSect(h, id, 3);
    vis_HistorySetDataLayPos(h, id, id == 1 ? 3 : 4);
  }
  for (int t = 1; t <= 4; ++t) {
    vis_HistorySetIndepdv(h, 5 * t, 1.0 / 3.0 * t);
    for (int id : {4, 1, 2}) {
      // 6 components * 3 sections * 2 parts = 36 values per element and step.
      std::vector<double> v(36);
      // Sevenths and thirds have no exact binary form, so a detour through single precision would
      // change the numbers and fail the comparison.
      for (size_t k = 0; k < v.size(); ++k) v[k] = id * 1e3 + t * 0.1 + double(k) / 7.0;
      vis_HistorySetDatadv(h, 5 * t, id, v.data());
    }
  }
  // These selections narrow what a query delivers. The copy must still carry all stored values,
  // then leave the source with the selections it had and give the same ones to the copy.
  vis_HistorySetComplexMode(h, 3);
  vis_HistorySetDerive(h, 338);
  vis_HistorySetSection(h, -2);

  vis_History* copy = vis_HistoryBegin();
  // Double precision is chosen before copying, as the values are compared exactly later on. The
  // definition itself is not repeated, because the copy brings it along.
  vis_HistoryPre(copy, 4);
  vis_HistoryCopy(copy, h);
  int mode = 0, derive = 0, section = 0;
  vis_HistoryGetComplexMode(h, &mode);
  vis_HistoryGetDerive(h, &derive);
  vis_HistoryGetSection(h, &section);
  EXPECT_EQ(std::vector<int>({mode, derive, section}), (std::vector<int>{3, 338, -2}));
  vis_HistoryGetComplexMode(copy, &mode);
  vis_HistoryGetDerive(copy, &derive);
  vis_HistoryGetSection(copy, &section);
  EXPECT_EQ(std::vector<int>({mode, derive, section}), (std::vector<int>{3, 338, -2}));

  int d1[5], d2[5];
  vis_HistoryGetDef(h, &d1[0], &d1[1], &d1[2], &d1[3], &d1[4]);
  vis_HistoryGetDef(copy, &d2[0], &d2[1], &d2[2], &d2[3], &d2[4]);
  EXPECT_EQ(std::vector<int>(d1, d1 + 5), std::vector<int>(d2, d2 + 5));
  int n1, n2, idx1[3], idx2[3], st1[4], st2[4];
  vis_HistoryGetAllIndex(h, &n1, idx1);
  vis_HistoryGetAllIndex(copy, &n2, idx2);
  EXPECT_EQ(std::vector<int>(idx1, idx1 + n1), std::vector<int>(idx2, idx2 + n2));
  vis_HistoryGetAllStep(h, &n1, st1);
  vis_HistoryGetAllStep(copy, &n2, st2);
  EXPECT_EQ(std::vector<int>(st1, st1 + n1), std::vector<int>(st2, st2 + n2));
  char name[81];
  vis_HistoryGetIndepName(copy, name);
  EXPECT_STREQ(name, "Frequency");
  double t1[4], t2[4];
  vis_HistoryAllIndepdv(h, t1);
  vis_HistoryAllIndepdv(copy, t2);
  EXPECT_EQ(std::vector<double>(t1, t1 + 4), std::vector<double>(t2, t2 + 4));
  for (int id : {4, 1, 2}) {
    // Unequal starting values make sure that two layer position queries which write nothing do not
    // compare equal.
    int s1 = 0, s2 = 0, lp1 = -1, lp2 = -2;
    vis_HistoryDataSect(copy, 1, &id, &s2);
    vis_HistoryDataSect(h, 1, &id, &s1);
    vis_HistoryDataLayPos(h, id, &lp1);
    vis_HistoryDataLayPos(copy, id, &lp2);
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(lp1, lp2);
  }
  // Value by value, every part of every section.
  for (vis_History* p : {h, copy}) {
    // Both histories are opened up to everything they store: both parts, the plain tensor and all
    // sections.
    vis_HistorySetComplexMode(p, 5);
    vis_HistorySetDerive(p, 2);
    vis_HistorySetSection(p, 0);
  }
  const std::vector<int> ids = {4, 1, 2};
  // 18 stored values, 36 entries in pairs, per element and step.
  std::vector<double> a(4 * 3 * 36), b(4 * 3 * 36);
  vis_HistoryDataAllStepsdv(h, 3, ids.data(), a.data());
  vis_HistoryDataAllStepsdv(copy, 3, ids.data(), b.data());
  EXPECT_EQ(a, b);
  // The first value of element 1, second in the list, at the first step: 1 * 1e3 + 1 * 0.1 + 0. It
  // rules out that a and b agree only because both are empty of data.
  EXPECT_EQ(a[36], 1e3 + 0.1);
  vis_HistoryEnd(copy);
}

TEST_F(HistoryList, CopyOfElementNodeAndStepZeroHistories)
{
  vis_History* copy = vis_HistoryBegin();
  // The copy gets the grid functions before the values arrive. This history has values at the
  // nodes of its elements; the layered one above has one point per element and is copied without
  // them.
  vis_HistorySetObject(copy, 2070, model.gridfun);
  Fill("elementnode");
  vis_HistoryCopy(copy, h);
  const std::vector<int> ids = {3, 4};
  // Three steps of two shells, each with 24 values in each of the parts of the list; the buffers
  // have room for 48 numbers per shell and step.
  std::vector<double> a(3 * 48), b(3 * 48);
  vis_HistoryDataAllStepsdv(h, 2, ids.data(), a.data());
  vis_HistorySetSection(copy, 0);
  vis_HistoryDataAllStepsdv(copy, 2, ids.data(), b.data());
  EXPECT_EQ(a, b);
  // A real source copied into a history left in complex mode 5 moves the
  // real parts only, and the copy keeps its mode.
  vis_HistoryDef(h, 2, 2, 1, 0, 0);
  const double v = 4.5;
  // Step number 0 is used on purpose: it has to be accepted and copied like any other.
  vis_HistorySetDatadv(h, 0, 2, &v);
  vis_HistorySetComplexMode(copy, 5);
  vis_HistoryCopy(copy, h);
  int mode = 0;
  vis_HistoryGetComplexMode(copy, &mode);
  EXPECT_EQ(mode, 5);
  vis_HistorySetComplexMode(copy, 1);
  // Preset to -1, so the 0 expected in the second place must have been written by the query.
  double out[2] = {-1, -1};
  const int id = 2;
  vis_HistorySetComplexMode(h, 1);
  vis_HistoryDataAllStepsdv(copy, 1, &id, out);
  EXPECT_EQ(std::vector<double>(out, out + 2), (std::vector<double>{4.5, 0}));
  // Copying onto itself does nothing.
  vis_HistoryCopy(h, h);
  vis_HistoryDataAllStepsdv(h, 1, &id, out);
  EXPECT_EQ(out[0], 4.5);
  vis_HistoryEnd(copy);
}

}  // namespace
