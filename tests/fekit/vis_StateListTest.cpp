// Result states: the summary and full listings against golden texts at two
// widths (also under a decimal-comma locale), the debugging print, and the
// extremes and sums behind the summaries.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KitModelFixture.h"
#include "KitTestSupport.h"
#include "StateTestSupport.h"
#include "TempDir.h"
#include "vis/vis_Group.h"
#include "vis/vis_State.h"

namespace {

using kittest::ErrorRecorder;
using kittest::KitModel;
using kittest::Report;
using kittest::TempDir;

// The states of the golden listings.
void FillListedState(vis_State* st, KitModel& model, const std::string& name)
{
  vis_StateSetObject(st, 2070, model.gridfun);
  // The selected section outlives vis_StateDef, and some tests select section 2 before they refill
  // the same state. Without this reset their choice would carry over into the next listing.
  vis_StateSetSection(st, 0);
  if (name == "node") {
    vis_StateDef(st, 18, 1, 0, 1);
    // Only nodes 1, 4, 7, 10, 13 and 16 get values, so the listing has to cope with gaps. Node 7
    // has a tiny third component to exercise the number format.
    for (int id = 1; id <= 18; id += 3) {
      const double v[3] = {id * 1.5, -id * 0.25, id == 7 ? 1e-12 : 100.0 / id};
      vis_StateSetDatadv(st, id, v);
    }
  } else if (name == "element") {
    vis_StateDef(st, 4, 4, 0, 2);
    for (int id = 1; id <= 4; ++id) {
      const double v[6] = {10.0 * id, -2.5, 3, 4.75 * id, 0, -6e5};
      // Element 3 stays without data, leaving a gap between elements that have some.
      if (id != 3) vis_StateSetDatadv(st, id, v);
    }
  } else if (name == "elementnode") {
    vis_StateDef(st, 4, 4, 1, 0);
    for (int id = 1; id <= 4; ++id) {
      // Elements 1 and 2 have eight nodes, 3 and 4 have four. The values run from 6.5 at the first
      // node of element 1 to 39.5 at the last node of element 4; the extremes test relies on both.
      std::vector<double> v(id <= 2 ? 8 : 4);
      for (size_t k = 0; k < v.size(); ++k) v[k] = id * 10.0 + double(k) - 3.5;
      vis_StateSetDatadv(st, id, v.data());
    }
  } else if (name == "layered") {
    vis_StateDef(st, 4, 4, 0, 0);
    // Section counts are set before the values because they decide how many numbers each element
    // takes: three for element 3, two for element 4, and one for elements 1 and 2, which keep a
    // single section.
    vis_StateSetDataSect(st, 3, 3);
    vis_StateSetDataLayPos(st, 3, 3);
    vis_StateSetDataSect(st, 4, 2);
    vis_StateSetDataLayPos(st, 4, 2);
    const double a[1] = {1}, b[1] = {2}, c[3] = {-3, 0.5, 3}, d[2] = {4, -4};
    vis_StateSetDatadv(st, 1, a);
    vis_StateSetDatadv(st, 2, b);
    vis_StateSetDatadv(st, 3, c);
    vis_StateSetDatadv(st, 4, d);
  } else if (name == "face") {
    vis_StateDef(st, 4, 3, 1, 0);
    const int f1[2] = {1, 6}, f2[1] = {3};
    // Element 1 has data on faces 1 and 6 and element 2 on face 3. With four nodes per face, that
    // makes 8 and 4 values.
    vis_StateSetDataEnt(st, 1, 2, f1);
    vis_StateSetDataEnt(st, 2, 1, f2);
    const double v1[8] = {1, 2, 3, 4, 5, 6, 7, 8}, v2[4] = {-1, -2, -3, -4};
    vis_StateSetDatadv(st, 1, v1);
    vis_StateSetDatadv(st, 2, v2);
  } else if (name == "complex") {
    vis_StateDef(st, 18, 1, 0, 1);
    vis_StateSetComplexMode(st, 5);
    for (int id = 1; id <= 3; ++id) {
      // Three vector components with two numbers each, as mode 5 stores complex values in pairs.
      // Just nodes 1 to 3 of 18 are filled.
      const double v[6] = {1.0 * id, -1, 2, 0.5 * id, -3, 3};
      vis_StateSetDatadv(st, id, v);
    }
  }
}

// Deletes the old file before listing, so the text returned belongs to this call alone. A listing
// that writes nothing must come back as an empty string and not as the previous text.
std::string ListedText(vis_State* st, int type, const TempDir& dir)
{
  const std::string path = dir.File("list");
  std::remove(path.c_str());
  vis_StateList(st, type, nullptr, path.c_str());
  return TempDir::Read(path);
}

class StateList : public kittest::StateOnModel {};

TEST_F(StateList, GoldenListings)
{
  const std::string golden = std::string(PX_SOURCE_DIR) + "/tests/data/fekit/state_listings/";
  // With the variable set to anything, the golden files are rewritten first, and the comparison
  // then reads back what was just written.
  const bool write = std::getenv("PX_WRITE_STATE_LISTINGS") != nullptr;
  for (const char* locale : {"C", "de_DE.utf8"}) {
    // setlocale returns null for a locale that is not installed, so the decimal-comma pass runs
    // only on systems that have it.
    if (!std::setlocale(LC_NUMERIC, locale)) continue;
    for (const char* name : {"node", "element", "elementnode", "layered", "face", "complex"}) {
      // Collects four listings in a fixed order, summary then full at width 13 and the same at 18.
      // One golden file holds them all and serves both locales, so a decimal comma in the output
      // would show as a difference.
      std::string text;
      for (int width : {13, 18}) {
        FillListedState(st, model, name);
        vis_StateSetParami(st, 16, width);
        text += ListedText(st, -5, dir);
        text += ListedText(st, -6, dir);
      }
      const std::string file = golden + name + ".txt";
      if (write) std::ofstream(file, std::ios::binary) << text;
      EXPECT_EQ(text, TempDir::Read(file)) << name << " " << locale;
    }
  }
  // The locale belongs to the whole process, so it's put back for the tests that follow. The
  // checks above are EXPECTs, which don't return early and skip this.
  std::setlocale(LC_NUMERIC, "C");
}

TEST_F(StateList, SelectionsRefusalsAndPrint)
{
  // One section selected: one row per element, no section column.
  FillListedState(st, model, "layered");
  // Section 2 of element 3 holds 0.5, which is the row looked for. Element 1 has a single section
  // and so must have no row.
  vis_StateSetSection(st, 2);
  const std::string full = ListedText(st, -6, dir);
  EXPECT_NE(full.find("       3  5.00000e-01\n"), std::string::npos) << full;
  EXPECT_EQ(full.find("       1"), std::string::npos) << full;
  // The summary of a particle state shows indices.
  vis_StateDef(st, 3, 13, 0, 0);
  const double v = 2;
  vis_StateSetDatadv(st, 2, &v);
  // Node 2 is the only one with data, so it is both the minimum and the maximum.
  EXPECT_EQ(ListedText(st, -5, dir),
            "Particle Summary\n              Minimum  Node Id       Maximum  Node Id\n"
            "       s  2.00000e+00        2   2.00000e+00        2\n\n");
  ErrorRecorder rec;
  vis_StateList(st, -4, nullptr, nullptr);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateList", 2, "type= -4"}));
  vis_StateList(st, -5, nullptr, (dir.Path() + "/no/such/dir").c_str());
  EXPECT_EQ(rec.Last(),
            (Report{"vis_StateList", 6,
                    "pathname= " + dir.Path() + "/no/such/dir: No such file or directory"}));
  EXPECT_EQ(vis_StateError(st), 6);
  // Element states without a mesh, and states without storage, list nothing.
  vis_StateDef(st, 3, 4, 0, 0);
  vis_StateSetObject(st, 2070, nullptr);
  // A value is stored so that the missing mesh is the one reason for the empty listing.
  vis_StateSetDatadv(st, 1, &v);
  EXPECT_EQ(ListedText(st, -6, dir), "");
  vis_StateDef(st, 3, 1, 0, 0);
  EXPECT_EQ(ListedText(st, -5, dir), "");
  // The print of a state without data, then of a layered one.
  kittest::PrintCapture cap;
  // The expected text shows 3 entities of kind 1 from the last definition but still section 2,
  // selected at the start of this test: redefining a state keeps its section.
  vis_StatePrint(st);
  EXPECT_EQ(cap.Text(),
            "\n State Object:\n ipre     = 2\n nument   = 3\n enttype  = 1\n subtype  = 0\n"
            " datatype = 0\n nrows    = 1\n engstr   = 0\n magphs   = 0\n derive   = 0\n"
            " sectype  = 0\n section  = 2\n system   = 0\n systemtype = 1\nstate data\n no data\n");
  kittest::PrintCapture cap2;
  FillListedState(st, model, "layered");
  vis_StatePrint(st);
  const std::string printed = cap2.Text();
  EXPECT_NE(printed.find("3\nsection= 1, laypos= 3\n1 -3.000000e+00\nsection= 2, laypos= 3\n"),
            std::string::npos)
      << printed;
}

TEST_F(StateList, ExtremesAndTheirPlaces)
{
  // Values 3, -1, 7 and a tie of 7 on nodes 3 and 5.
  vis_StateDef(st, 5, 1, 0, 0);
  const double vals[5] = {3, -1, 7, 0, 7};
  for (int id = 1; id <= 5; ++id)
    if (id != 4) vis_StateSetDatadv(st, id, &vals[id - 1]);
  // Starts at -9, a value not in the data, so that a call leaving the array untouched is noticed.
  // In all the arrays here entry 0 belongs to the minimum and entry 1 to the maximum.
  float ext[2] = {-9, -9};
  int ids[2], locs[2], secs[2];
  vis_StateExtentLoc(st, nullptr, ext, ids, locs, secs);
  EXPECT_EQ(ext[0], -1);
  EXPECT_EQ(ext[1], 7);
  EXPECT_EQ(ids[0], 2);
  // Of two equal maxima the lower id is reported.
  EXPECT_EQ(ids[1], 3);
  // Skipping all-zero entities keeps a positive minimum.
  vis_StateDef(st, 3, 1, 0, 0);
  const double pos[3] = {2, 0, 5};
  for (int id = 1; id <= 3; ++id) vis_StateSetDatadv(st, id, &pos[id - 1]);
  vis_StateSetParami(st, 15, 1);
  vis_StateExtent(st, nullptr, ext);
  EXPECT_EQ(ext[0], 2);
  vis_StateSetParami(st, 15, 0);
  vis_StateExtent(st, nullptr, ext);
  EXPECT_EQ(ext[0], 0);
  // Element nodes: the node of each extreme; sections: the section.
  FillListedState(st, model, "elementnode");
  vis_StateExtentLoc(st, nullptr, ext, ids, locs, secs);
  EXPECT_EQ(ext[0], 10 - 3.5f);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(locs[0], 1);
  EXPECT_EQ(ids[1], 4);
  EXPECT_EQ(locs[1], 4);
  FillListedState(st, model, "layered");
  // Element 4 holds 4 in section 1 and -4 in section 2, so both extremes fall on the same element
  // and only the section tells them apart.
  vis_StateExtentLoc(st, nullptr, ext, ids, locs, secs);
  EXPECT_EQ(ext[0], -4);
  EXPECT_EQ(ids[0], 4);
  EXPECT_EQ(secs[0], 2);
  EXPECT_EQ(ids[1], 4);
  EXPECT_EQ(secs[1], 1);
  // Now only 0.5 of element 3 and -4 of element 4 take part; the 4 in section 1 is out. The
  // section reported is the selected number 2, not a position within the selection.
  vis_StateSetSection(st, 2);
  vis_StateExtentLoc(st, nullptr, ext, ids, locs, secs);
  EXPECT_EQ(ext[0], -4);
  EXPECT_EQ(ext[1], 0.5);
  EXPECT_EQ(secs[0], 2);
  EXPECT_EQ(secs[1], 2);
  // Sums over all nodes of all elements, and over a group.
  FillListedState(st, model, "elementnode");
  double sum = 0;
  vis_StateSumdv(st, nullptr, &sum);
  double want = 0;
  // The element sums are 80, 160, 112 and 152, together 504.
  for (int id = 1; id <= 4; ++id)
    for (int k = 0; k < (id <= 2 ? 8 : 4); ++k) want += id * 10.0 + k - 3.5;
  EXPECT_DOUBLE_EQ(sum, want);
  vis_Group* g = vis_GroupBegin();
  vis_GroupDef(g, 4, 4, 0);
  // Only element 3 is in the group. Its values 26.5 to 29.5 sum to 112, and they alone set the
  // extremes below.
  vis_GroupSetIndex(g, 3, 1);
  float fsum = 0;
  vis_StateSum(st, g, &fsum);
  EXPECT_EQ(fsum, 4 * 30.0f + (0 + 1 + 2 + 3) - 4 * 3.5f);
  vis_StateExtent(st, g, ext);
  EXPECT_EQ(ext[0], 26.5f);
  EXPECT_EQ(ext[1], 29.5f);
  ErrorRecorder rec;
  // The group now has nodes as its entities while the state has elements; such a mismatch is
  // refused with code 1.
  vis_GroupDef(g, 4, 1, 0);
  vis_StateExtentLoc(st, g, ext, ids, locs, secs);
  EXPECT_EQ(rec.Last(), (Report{"vis_StateExtentLoc", 1, ""}));
  vis_GroupEnd(g);
}

}  // namespace
