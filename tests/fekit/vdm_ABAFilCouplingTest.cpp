/*
 * Runs small text decks through the reader and compares the couplings and ties it builds with
 * literal strings. Each case writes its cards, most of them after a shared mesh, to a temporary
 * directory, opens the result through AbaDeck and then reads the library behind d.lib. The dump
 * helpers flatten elements, log entries and property sets into text, so one string comparison
 * covers nodes, weights, dof masks and orientation together. Refused decks are judged by the open
 * code and the recorded messages instead. The last test takes one deck holding all these keywords
 * through truncation and allocation failures.
 */
#include "vdm/vdm_ABAFil.h"

#include "AbaDeckCuts.h"
#include "AbaDeckDump.h"
#include "KitTestSupport.h"
#include "TempDir.h"

#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_PropSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using kittest::AbaDeck;
using kittest::TempDir;

// Node 1 (id 21) at the origin is the reference node; nodes 2, 3, 4 (ids
// 22..24) lie at distances 1, 2 and 4 on the x axis, node 5 (id 25) on the
// reference node. A brick away from them (ids 31..38) gives the deck its
// elements; its top face (S2) lies at z 11, its nodes 7..10 by index.
const char* const kAbaCoupMesh =
    "*Node\n21, 0., 0., 0.\n22, 1., 0., 0.\n23, 2., 0., 0.\n24, 4., 0., 0.\n25, 0., 0., 0.\n"
    "31, 0., 0., 10.\n32, 1., 0., 10.\n33, 1., 1., 10.\n34, 0., 1., 10.\n"
    "35, 0., 0., 11.\n36, 1., 0., 11.\n37, 1., 1., 11.\n38, 0., 1., 11.\n"
    "39, 0.5, 0.5, 12.\n"
    "*Element, type=C3D8, elset=BRICK\n1, 31, 32, 33, 34, 35, 36, 37, 38\n"
    "*Nset, nset=REF\n21, 22\n*Nset, nset=N23\n22, 23\n"
    "*Surface, type=NODE, name=LINE\n22,\n23,\n24,\n"
    "*Surface, type=NODE, name=NEAR\n22,\n23,\n"
    "*Surface, type=NODE, name=WEIGHED\n22, 1.\n23, 2.\n"
    "*Surface, type=NODE, name=ONREF\n25,\n"
    "*Surface, name=TOP\nBRICK, S2\n";

// Every element with a coupling property: "nodes | n | weights |
// independent | dependent | kind/orientation" (the last for elements of
// the coupling class only), in element order.
std::string AbaCoupElements(vdm_ABAFil* p)
{
  std::string s;
  for (int e = 1; e <= p->numel; ++e) {
    int num = 0, pid = 0, kind = 0, orient = 0, part = 0, cls = 0, pclass = 0;
    // The property id leads to the property through the eprops table. An element with id 0, or one
    // whose property is not in the table, keeps pclass 0 and is skipped below, so the brick of the
    // mesh never shows up in the expected strings.
    vis_ConnectElemAssoc(p->connect, 2, 1, &e, &pid);
    void* found = nullptr;
    if (pid > 0) vsy_HashTableLookup(p->eprops, pid, &found);
    auto* prop = static_cast<vis_EProp*>(found);
    if (prop) vis_EPropInq(prop, &pclass);
    if (pclass != 10) continue;
    // The node query is given no capacity, so a coupling in these decks must stay within 64 nodes,
    // reference node included. The nodes come back as internal indices, not deck ids: id 21 prints
    // as 1 and id 39 as 14.
    std::vector<int> nodes(64);
    vis_ConnectElemNode(p->connect, e, &num, nodes.data());
    vis_ConnectElemAssoc(p->connect, 0, 1, &e, &cls);
    vis_ConnectElemAssoc(p->connect, 3, 1, &e, &part);
    vis_ConnectElemAssoc(p->connect, 12, 1, &e, &kind);
    vis_ConnectElemAssoc(p->connect, 4, 1, &e, &orient);
    if (!s.empty()) s += "; ";
    for (int i = 0; i < num; ++i) s += (i ? "," : "") + std::to_string(nodes[size_t(i)]);
    // The part number is printed only when it differs from the property id. An expected string
    // without "part" therefore also asserts that the two are equal.
    if (part != pid) s += " | part " + std::to_string(part);
    int n = 0, flag = 0;
    // The entry count can be smaller than the node count. The first entry belongs to the reference
    // node and the last one stands for all remaining nodes, so "1,2,3,4 | 2 | 0,1" gives nodes 2,
    // 3 and 4 the weight 1.
    vis_EPropValueInteger(prop, 83, &n);
    s += " | " + std::to_string(n) + " |";
    // The extra slot keeps the buffers non-empty when n is 0, as for a kinematic coupling without
    // data lines, and the zero fill gives a defined value to anything that is not read.
    std::vector<double> w(size_t(n) + 1);
    std::vector<int> in(size_t(n) + 1), de(size_t(n) + 1);
    // Weights are optional: kinematic couplings carry none, and the flag keeps their column empty
    // instead of printing zeros.
    vis_EPropValueFlag(prop, 84, &flag);
    if (flag && n) {
      vis_EPropValueDouble(prop, 84, w.data());
      for (int i = 0; i < n; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s%.6g", i ? "," : " ", w[size_t(i)]);
        s += buf;
      }
    }
    // Both lists are dof masks in which dof k is bit k-1. Dofs 1 to 3 give 7, all six give 63, and
    // dofs 1, 2 and 6 give 1+2+32 = 35.
    if (n) {
      vis_EPropValueInteger(prop, 85, in.data());
      vis_EPropValueInteger(prop, 86, de.data());
    }
    s += " |";
    for (int i = 0; i < n; ++i) s += (i ? "," : " ") + std::to_string(in[size_t(i)]);
    s += " |";
    for (int i = 0; i < n; ++i) s += (i ? "," : " ") + std::to_string(de[size_t(i)]);
    // Mass elements turned into distributing couplings have another element class and end without
    // this column. In the rows below the kind is 1 for a distributing and 0 for a kinematic
    // coupling, and an orientation of 0 means that none was given.
    if (cls == 10) s += " | " + std::to_string(kind) + "/" + std::to_string(orient);
  }
  return s;
}

// Joins the messages that carry a nonzero code, one per line. Entries with code 0, such as
// location lines, are dropped, so they cannot satisfy a search for an error text.
std::string AbaCoupMessages(const kittest::ErrorRecorder& errors)
{
  std::string s;
  for (const auto& e : errors.All())
    if (e.code) s += e.message + "\n";
  return s;
}

// Lists the kinds of the log entries, separated by blanks. Query -1 has to come first because its
// count sizes the buffer that query -3 fills; an empty log gives an empty string.
std::string AbaCoupLogKinds(vdm_ABAFil* p)
{
  int n = 0;
  vdm_ABAFilGetInteger(p, -1, &n);
  std::vector<int> kinds(size_t(n) + 1);
  if (n) vdm_ABAFilGetInteger(p, -3, kinds.data());
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::to_string(kinds[size_t(i)]);
  return s;
}

// With r as distance over largest distance, linear weights are 1-r, quadratic 1-r² and cubic
// 1-3r²+2r³. Distances 1, 2 and 4 give r = 0.25, 0.5 and 1, hence 0.75, 0.5, 0 for linear and
// 0.84375, 0.5, 0 for cubic. The radius is applied before the largest distance is taken, so a
// radius of 3 drops the node at distance 4 and leaves weights 0.5 and 0. When all distances are
// zero the weight is 1.
TEST(AbaFilCoupling, CouplingsOverNodeAndFaceSurfacesBecomePointElements)
{
  struct Row {
    const char* what;
    const char* cards;
    // Uniform weights fold into two entries, while unequal ones need an entry per node. The
    // dependent mask is 7 for the surface nodes of a distributing coupling unless STRUCTURAL
    // raises it to 63; the data line sets only the mask of the reference node.
    const char* elements;
    // Log kinds expected after the open; empty means nothing was logged.
    const char* log;
  } rows[] = {
      {"uniform by default, all six dofs",
       "*Coupling, constraint name=C, ref node=21, surface=LINE\n*Distributing\n",
       "1,2,3,4 | 2 | 0,1 | 0,7 | 63,0 | 1/0", ""},
      {"linear over distances 1, 2, 4; dofs 1 to 3",
       "*Coupling, constraint name=C, ref node=21, surface=LINE\n"
       "*Distributing, weighting method=LINEAR, coupling=STRUCTURAL\n1, 3\n",
       "1,2,3,4 | 4 | 0,0.75,0.5,0 | 0,63,63,63 | 7,0,0,0 | 1/0", ""},
      {"quadratic",
       "*Coupling, constraint name=C, ref node=21, surface=LINE\n"
       "*Distributing, weighting method=QUADRATIC\n2\n",
       "1,2,3,4 | 4 | 0,0.9375,0.75,0 | 0,7,7,7 | 2,0,0,0 | 1/0", ""},
      {"cubic",
       "*Coupling, constraint name=C, ref node=21, surface=LINE\n"
       "*Distributing, weighting method=CUBIC\n0\n",
       "1,2,3,4 | 4 | 0,0.84375,0.5,0 | 0,7,7,7 | 63,0,0,0 | 1/0", ""},
      {"the radius leaves node 4 out and the largest distance is 2",
       "*Coupling, constraint name=C, ref node=21, surface=LINE, influence radius=3.\n"
       "*Distributing, weighting method=LINEAR\n",
       "1,2,3 | 3 | 0,0.5,0 | 0,7,7 | 63,0,0 | 1/0", ""},
      {"each coupling its own largest distance",
       "*Coupling, constraint name=A, ref node=21, surface=LINE\n"
       "*Distributing, weighting method=LINEAR\n"
       "*Coupling, constraint name=B, ref node=21, surface=NEAR\n"
       "*Distributing, weighting method=LINEAR\n",
       "1,2,3,4 | 4 | 0,0.75,0.5,0 | 0,7,7,7 | 63,0,0,0 | 1/0; 1,2,3 | 3 | 0,0.5,0 | 0,7,7 | "
       "63,0,0 | 1/0",
       ""},
      {"every node on the reference node weighs the same",
       "*Coupling, constraint name=C, ref node=21, surface=ONREF\n"
       "*Distributing, weighting method=CUBIC\n",
       "1,5 | 2 | 0,1 | 0,7 | 63,0 | 1/0", ""},
      {"the surface's node weights multiply",
       "*Coupling, constraint name=C, ref node=REF, surface=WEIGHED\n*Distributing\n",
       "1,2,3 | 3 | 0,1,2 | 0,7,7 | 63,0,0 | 1/0", ""},
      {"a node the radius leaves out takes its surface weight with it",
       "*Coupling, constraint name=C, ref node=24, surface=WEIGHED, influence radius=2.5\n"
       "*Distributing\n",
       "4,3 | 2 | 0,2 | 0,7 | 63,0 | 1/0", ""},
      {"kinematic with an orientation; reference node from a set",
       "*Orientation, name=OR\n1., 0., 0., 0., 1., 0.\n"
       "*Coupling, constraint name=C, ref node=REF, surface=NEAR, orientation=OR\n"
       "*Kinematic\n1, 2\n6\n",
       "1,2,3 | 2 | | 63,0 | 0,35 | 0/1", ""},
      {"a face surface weighed by its shares of the face",
       "*Coupling, constraint name=C, ref node=39, surface=TOP\n*Distributing\n",
       "14,10,11,12,13 | 2 | 0,0.25 | 0,7 | 63,0 | 1/0", ""},
      {"a radius short of the face leaves the reference node alone",
       "*Coupling, constraint name=C, ref node=39, surface=TOP, influence radius=0.5\n"
       "*Distributing\n",
       "14 | 1 | 0 | 0 | 63 | 1/0", ""},
      {"a repeated name replaces the record; a late method updates the last coupling",
       "*Coupling, constraint name=C, ref node=21, surface=LINE\n*Kinematic\n"
       "*Coupling, constraint name=C, ref node=21, surface=NEAR\n*Heading\nx\n"
       "*Distributing, weighting method=LINEAR\n",
       "1,2,3 | 3 | 0,0.5,0 | 0,7,7 | 63,0,0 | 1/0", ""},
      {"an unknown surface is logged and makes no element",
       "*Coupling, constraint name=C, ref node=21, surface=NONE\n*Kinematic\n", "", "-7"},
  };
  for (const Row& r : rows) {
    // A fresh directory and deck per row keep the elements and log entries of one case out of the
    // next. The deck object is declared second, so it is destroyed before the directory object.
    TempDir dir;
    AbaDeck d;
    // An unknown surface is not an open error: the open still returns 0 and the case shows only as
    // log kind -7 with no element, which is why both are compared below.
    ASSERT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaCoupMesh) + r.cards)), 0) << r.what;
    EXPECT_EQ(AbaCoupElements(d.lib), r.elements) << r.what;
    EXPECT_EQ(AbaCoupLogKinds(d.lib), r.log) << r.what;
  }
}

// The older keywords list their nodes directly. In the first row N23 stands for its first node, id
// 22, so index 2 appears twice with masks 7 and 1; the last two nodes share mask 7 and fold into
// the fourth entry. Dofs 5 to 9 are cut at 6, which leaves 16+32 = 48. A distributing coupling
// takes over the mass elements of its set: elements 101 and 102 both receive the listed nodes
// behind their own node, and a blank weight counts as 0.
TEST(AbaFilCoupling, KinematicAndDistributingCouplingKeywords)
{
  struct Row {
    const char* what;
    const char* cards;
    const char* elements;
  } rows[] = {
      {"kinematic: a set names its first node; the tail repeats the last flags",
       "*Kinematic Coupling, ref node=21\n22, 1, 3\nN23, 1\n24, 1, 3\n25, 1, 3\n",
       "1,2,2,4,5 | 4 | | 63,0,0,0 | 0,7,1,7 | 0/0"},
      {"kinematic without data lines", "*Kinematic Coupling, ref node=REF\n", "1 | 0 | | | | 0/0"},
      {"kinematic: an unknown node is passed over, dofs beyond 6 ignored",
       "*Kinematic Coupling, ref node=21\n99, 1\n22, 5, 9\n", "1,2 | 2 | | 63,0 | 0,48 | 0/0"},
      {"distributing: equal weights store two entries",
       "*Element, type=MASS, elset=PT\n101, 21\n"
       "*Distributing Coupling, elset=PT\nN23, 0.5\n24, 0.5\n",
       "1,2,3,4 | 2 | 0,0.5 | 0,7 | 63,0"},
      {"distributing: weights as given, an unknown node logged",
       "*Element, type=MASS, elset=PT\n101, 21\n102, 25\n"
       "*Distributing Coupling, elset=PT\n22, 1.\n99, 3.\n23\n",
       "1,2,3 | 3 | 0,1,0 | 0,7,7 | 63,0,0; 5,2,3 | 3 | 0,1,0 | 0,7,7 | 63,0,0"},
  };
  for (const Row& r : rows) {
    TempDir dir;
    AbaDeck d;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaCoupMesh) + r.cards)), 0) << r.what;
    EXPECT_EQ(AbaCoupElements(d.lib), r.elements) << r.what;
  }
}

// An unknown node number given as reference node is refused with an error, while an unknown set
// name makes the keyword end quietly with code 0 and no element. The two outcomes need different
// checks, chosen by whether the row has a message.
TEST(AbaFilCoupling, RefusedCouplingsReportTheirKeyword)
{
  struct Row {
    const char* cards;
    const char* message;  // empty: only the location lines, no code
  } rows[] = {
      {"*Coupling, constraint name=C, ref node=21, influence radius=2.\n",
       "keyword= COUPLING, parameter= SURFACE"},
      {"*Coupling, surface=LINE, ref node=21\n", "keyword= COUPLING, parameter= CONSTRAINT NAME"},
      {"*Coupling, surface=LINE, constraint name=C, ref node=99\n",
       "keyword= COUPLING, parameter= REF NODE"},
      {"*Coupling, surface=LINE, constraint name=C, ref node=NOSET\n", ""},
      {"*Coupling, surface=LINE, constraint name=C, ref node=21\n"
       "*Distributing, weighting method=SQUARE\n",
       "Improper value, keyword= DISTRIBUTING"},
      {"*Kinematic Coupling\n22, 1\n", "keyword= KINEMATICCOUPLING, parameter= REF NODE"},
      {"*Kinematic Coupling, ref node=99\n22, 1\n", "Improper value, keyword= KINEMATICCOUPLING"},
      {"*Kinematic Coupling, ref node=21\nNOSET, 1\n", ""},
      {"*Orientation, name=OFF, definition=offset to nodes\n1, 2, 3\n"
       "*Kinematic Coupling, ref node=21, orientation=OFF\n22, 1\n",
       "Improper value, keyword= KINEMATICCOUPLING"},
      {"*Distributing Coupling\n22, 1.\n", "keyword= DISTRIBUTINGCOUPLING, parameter= ELSET"},
      {"*Distributing Coupling, elset=BRICK\n22, 1.\n",
       "Improper value, keyword= DISTRIBUTINGCOUPLING"},
      {"*Element, type=MASS, elset=PT\n101, 21\n*Distributing Coupling, elset=PT\n",
       "Data line missing, keyword= DISTRIBUTINGCOUPLING"},
  };
  for (const Row& r : rows) {
    TempDir dir;
    AbaDeck d;
    // The recorder has to exist before the open, since the messages are raised while the deck is
    // read.
    kittest::ErrorRecorder errors;
    const int code = d.Open(dir.Write("deck.inp", std::string(kAbaCoupMesh) + r.cards));
    const std::string messages = AbaCoupMessages(errors);
    // Quiet rows must open with code 0 and leave no coupling behind. The recorded messages are
    // streamed only to explain a failure.
    if (!r.message[0]) {
      EXPECT_EQ(code, 0) << r.cards << messages;
      EXPECT_EQ(AbaCoupElements(d.lib), "") << r.cards;
      continue;
    }
    EXPECT_NE(code, 0) << r.cards;
    // The text is searched for as a part of the messages, so a row names just the keyword and
    // parameter that matter, and other wording around them is free to change.
    EXPECT_NE(messages.find(r.message), std::string::npos) << r.cards << messages;
  }
}

// The REF NODE set of an assembly is found under the assembly's own name.
TEST(AbaFilCoupling, ReferenceNodeSetOfAnAssemblyOfAnyName)
{
  // The four instance nodes are numbered first, so assembly node 100 gets index 5. It sits at the
  // origin, 1 and 2 away from the surface nodes; with 2 as the largest distance the linear weights
  // are 0.5 and 0.
  const std::string deck =
      "*Part, name=P\n*Node\n1, 1., 0., 0.\n2, 2., 0., 0.\n3, 0., 1., 0.\n4, 0., 0., 1.\n"
      "*Element, type=C3D4, elset=ALL\n1, 1, 2, 3, 4\n*End Part\n"
      "*Assembly, name=Assembly-1\n*Instance, name=I1, part=P\n*End Instance\n"
      "*Node\n100, 0., 0., 0.\n*Nset, nset=REF\n100\n"
      "*Nset, nset=SN, instance=I1\n1, 2\n*Surface, type=NODE, name=S\nSN,\n"
      "*Coupling, constraint name=C, ref node=REF, surface=S\n"
      "*Distributing, weighting method=LINEAR\n*End Assembly\n";
  TempDir dir;
  AbaDeck d;
  ASSERT_EQ(d.Open(dir.Write("deck.inp", deck)), 0);
  EXPECT_EQ(kittest::DumpAbaLog(d), "log 0\n");
  EXPECT_EQ(AbaCoupElements(d.lib), "5,1,2 | 3 | 0,0.5,0 | 0,7,7 | 63,0,0 | 1/0");
}

// Prints each property set as " key=value" pairs, with a semicolon between sets. The sets are
// looked up under the keys 1 to numpropset, and a key without a set is passed over.
std::string AbaTieText(vdm_ABAFil* p)
{
  std::string s;
  for (int k = 1; k <= p->numpropset; ++k) {
    void* found = nullptr;
    vsy_HashTableLookup(p->propsets, k, &found);
    auto* ps = static_cast<vsy_PropSet*>(found);
    if (!ps) continue;
    s += k > 1 ? ";" : "";
    // The iterator must be reset before the first step; a null name marks the end of the set.
    vsy_PropSetInitIter(ps);
    std::vector<std::string> names;
    for (const char* name = nullptr;;) {
      vsy_PropSetNextIter(ps, &name);
      if (!name) break;
      names.push_back(name);
    }
    // Sorting makes the text independent of the order in which the set hands out its names, so the
    // expected strings can be written in name order.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      int type = 0, count = 0, len = 0;
      // The stored type picks the getter: 1 reads an integer, 4 a double, and the rest is read as
      // a string.
      vsy_PropSetInq(ps, name.c_str(), &type, &count, &len);
      char buf[300];
      if (type == 1) {
        int v = 0;
        vsy_PropSetGetInteger(ps, name.c_str(), &v);
        std::snprintf(buf, sizeof buf, " %s=%d", name.c_str(), v);
      } else if (type == 4) {
        double v = 0;
        vsy_PropSetGetDouble(ps, name.c_str(), &v);
        std::snprintf(buf, sizeof buf, " %s=%g", name.c_str(), v);
      } else {
        char text[256] = "";
        vsy_PropSetGetString(ps, name.c_str(), sizeof text, text);
        std::snprintf(buf, sizeof buf, " %s=%s", name.c_str(), text);
      }
      s += buf;
    }
  }
  return s;
}

// Each data line becomes its own property set, while the interaction property belongs to the tie
// name, so all sets here carry pid=1. Without parameters a tie stores adjust=0 and surftosurf=1.
// ADJUST=NO leaves the adjust key out, and YES with a tolerance of 0.2 stores 0.2 under both keys.
// An unknown surface stops the keyword at that line, so the valid pair after it is not stored
// either.
TEST(AbaFilCoupling, TiesStoreOneDescriptionPerSurfacePair)
{
  struct Row {
    const char* what;
    const char* cards;
    const char* ties;  // keys in name order
    int props;         // tied interaction properties made
  } rows[] = {
      {"defaults", "*Tie, name=T\nLINE, TOP\n",
       " adjust=0 master=TOP name=T pid=1 slave=LINE surftosurf=1 type=1", 1},
      {"no adjustment, a tolerance, node to surface, two pairs, one property",
       "*Tie, name=T, adjust=NO, position tolerance=0.1, type=NODE TO SURFACE\nLINE, TOP\n"
       "NEAR, TOP\n",
       " master=TOP name=T pid=1 positiontol=0.1 slave=LINE surftosurf=0 type=1;"
       " master=TOP name=T pid=1 positiontol=0.1 slave=NEAR surftosurf=0 type=1",
       1},
      {"a second tie of the same name shares the property",
       "*Tie, name=T\nLINE, TOP\n*Tie, name=T, adjust=YES, position tolerance=0.2\nNEAR, TOP\n",
       " adjust=0 master=TOP name=T pid=1 slave=LINE surftosurf=1 type=1;"
       " adjust=0.2 master=TOP name=T pid=1 positiontol=0.2 slave=NEAR surftosurf=1 type=1",
       1},
      {"an unknown surface ends the keyword", "*Tie, name=T\nLINE, NONE\nNEAR, TOP\n", "", 1},
  };
  for (const Row& r : rows) {
    TempDir dir;
    AbaDeck d;
    ASSERT_EQ(d.Open(dir.Write("deck.inp", std::string(kAbaCoupMesh) + r.cards)), 0) << r.what;
    EXPECT_EQ(AbaTieText(d.lib), r.ties) << r.what;
    // The mesh brings no property of its own, so this counts the tie properties alone. The
    // property is made before the surface names are resolved, which is why even the row without
    // ties expects 1.
    EXPECT_EQ(d.lib->numeprop, r.props) << r.what;
    void* found = nullptr;
    vsy_HashTableLookup(d.lib->eprops, 1, &found);
    ASSERT_NE(found, nullptr) << r.what;
    int cls = 0, tied = 0;
    vis_EPropInq(static_cast<vis_EProp*>(found), &cls);
    vis_EPropValueInteger(static_cast<vis_EProp*>(found), 136, &tied);
    EXPECT_EQ(cls, 14) << r.what;
    EXPECT_EQ(tied, 1) << r.what;
  }
  // A tie without a name and a tie without a data line must both fail to open, with one of the two
  // messages searched for below.
  for (const char* cards : {"*Tie\nLINE, TOP\n", "*Tie, name=T\n"}) {
    TempDir dir;
    AbaDeck d;
    kittest::ErrorRecorder errors;
    EXPECT_NE(d.Open(dir.Write("deck.inp", std::string(kAbaCoupMesh) + cards)), 0) << cards;
    const std::string messages = AbaCoupMessages(errors);
    EXPECT_TRUE(messages.find("keyword= TIE, parameter= NAME") != std::string::npos ||
                messages.find("Data line missing, keyword= TIE") != std::string::npos)
        << cards << messages;
  }
}

// The deck holds every coupling keyword, an orientation and a tie, so that cuts and failing
// allocations can fall inside each of their readers.
TEST(AbaFilCoupling, TruncatedCopiesAndFailingAllocationsFailCleanly)
{
  const std::string deck = std::string(kAbaCoupMesh) +
                           "*Orientation, name=OR\n1., 0., 0., 0., 1., 0.\n"
                           "*Coupling, constraint name=C, ref node=21, surface=LINE\n"
                           "*Distributing, weighting method=LINEAR\n1, 3\n"
                           "*Coupling, constraint name=K, ref node=39, surface=TOP, "
                           "orientation=OR\n*Kinematic\n"
                           "*Kinematic Coupling, ref node=21\n22, 1, 3\n"
                           "*Element, type=MASS, elset=PT\n101, 21\n"
                           "*Distributing Coupling, elset=PT\nN23, 0.5\n"
                           "*Tie, name=T\nLINE, TOP\n";
  kittest::ExpectAbaCutsFailCleanly(deck, 1, "couplings");
  // The counts follow from the deck: two *Coupling cards, *Kinematic Coupling, *Distributing
  // Coupling and *Tie make five properties, and the single surface pair makes one property set.
  // Adding a keyword to the deck means adjusting them.
  kittest::ExpectAbaAllocationFailuresClean(deck, [](AbaDeck& d, long failAt) {
    EXPECT_EQ(d.lib->numpropset, 1) << failAt;
    EXPECT_EQ(d.lib->numeprop, 5) << failAt;
  });
}

}  // namespace
