/*
 * Checks the element properties that real constants, sections and key options turn into, by
 * loading the PROP datasets back after the open. AnsPropRead opens a deck, follows element 1 to
 * its property id and keeps that property for typed queries; the table of cases then compares
 * doubles and integers by type code. Further tests cover a layered section shared by two element
 * types, and the THICKNESS.EL dataset, which spreads shell thickness over the nodes of the
 * elements.
 */
#include "AnsFilFixture.h"
#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A unit square with its corners in order around it; decks append the elements that use it.
const char* const kAnsPropQuad = "N,1,0,0,0\nN,2,1,0,0\nN,3,1,1,0\nN,4,0,1,0\n";

// The property of element 1, loaded back from the PROP datasets.
struct AnsPropRead {
  AnsFilDriven d;
  AnsFilProps props;
  vis_EProp* p = nullptr;
  // Fails when the open fails, the properties do not load or the element has no property.
  // Association 2 of an element is its property id. p points into props and must not outlive it.
  bool Open(const std::string& path, int element = 1)
  {
    if (d.Open(path) != 0) return false;
    if (AnsFilLoadProps(d, &props) != 0) return false;
    p = props.Get(d.ElemAssoc(2, element));
    return p != nullptr;
  }
  std::vector<double> Doubles(int type, int n)
  {
    // The query writes as many values as the property has, which can exceed n, so 40 spare places
    // follow. For the layered shell just one value of type 7 is compared. The fill of -1 exposes
    // places that the query did not write.
    std::vector<double> v(size_t(n) + 40, -1.0);
    int flag = 0;
    vis_EPropValueFlag(p, type, &flag);
    if (!flag) return {};
    vis_EPropValueDouble(p, type, v.data());
    v.resize(size_t(n));
    return v;
  }
  std::vector<int> Ints(int type, int n)
  {
    std::vector<int> v(size_t(n) + 40, -1);
    int flag = 0;
    vis_EPropValueFlag(p, type, &flag);
    if (!flag) return {};
    vis_EPropValueInteger(p, type, v.data());
    v.resize(size_t(n));
    return v;
  }
  int Class()
  {
    int c = 0;
    vis_EPropInq(p, &c);
    return c;
  }
};

struct AnsPropCase {
  const char* name;
  std::string deck;
  // 0 leaves the class unchecked.
  int eclass;
  std::vector<std::pair<int, std::vector<double>>> doubles;  // type, values (empty: unset)
  std::vector<std::pair<int, std::vector<int>>> ints;
};

// Real constants of a SHELL99 set: n, symmetric flag, then layer k at
// positions 13 + 3k: material, angle, thickness.
std::string AnsPropLayered(int n, int sym, int layers)
{
  // The count, the symmetry flag and ten zeros fill positions 1 to 12, so the first layer starts
  // at 13. Layer k = 1 adds material 2, angle 10 and thickness 0.2. n and layers are separate so
  // that a set can announce more layers than it holds.
  std::string r = "R,1," + std::to_string(n) + "," + std::to_string(sym) + ",0,0,0,0,0,0,0,0,0,0";
  for (int k = 0; k < layers; ++k)
    r += "," + std::to_string(k + 1) + "," + std::to_string(10 * k) + ",0." + std::to_string(k + 1);
  return r + "\n";
}

TEST(AnsFilProperties, EachRoutineFillsItsProperty)
{
  const std::string quad = std::string(kAnsPropQuad);
  // In the symmetric set n is 3 but two layers are given; the third mirrors the first, so the
  // thicknesses are 0.1, 0.2, 0.1 and total 0.4. The 15 commas after the fourth corner thickness
  // put 0.5 at position 19, the mass of SHELL63. The BEAM4 constants that are not zero equal their
  // own position, so a value taken from the wrong place shows at once; note that the second goes
  // to type 16 and the third to type 15.
  const AnsPropCase cases[] = {
      {"SHELL63 with one thickness",
       "ET,1,SHELL63\nR,1,2\n" + quad + "MAT,3\nE,1,2,3,4\n",
       2,
       {{7, {2, 2, 2, 2}}},
       {{0, {3}}}},
      {"SHELL63 with corner thicknesses and mass",
       "ET,1,63\nR,1,1,2,3,4" + std::string(15, ',') + "0.5\n" + quad + "E,1,2,3,4\n",
       2,
       {{7, {1, 2, 3, 4}}, {11, {0.5}}},
       {}},
      {"SHELL28 thickness from R(1)",
       "ET,1,28\nR,1,0.25,0,7\n" + quad + "E,1,2,3,4\n",
       2,
       {{7, {0.25, 0.25, 0.25, 0.25}}, {11, {7}}},
       {}},
      {"SHELL99 symmetric layers",
       "ET,1,99\n" + AnsPropLayered(3, 1, 2) + quad + "E,1,2,3,4\n",
       2,
       {{97, {0.1, 0.2, 0.1}}, {98, {0, 10, 0}}, {7, {0.4}}},
       {{89, {2}}, {96, {3}}, {99, {1, 2, 1}}}},
      {"SHELL99 layers the set does not hold",
       "ET,1,99\n" + AnsPropLayered(5, 0, 2) + quad + "E,1,2,3,4\n",
       2,
       {{97, {}}, {7, {}}},
       {{89, {}}, {0, {}}}},
      {"SHELL181 copies its section",
       "ET,1,181\nSECTYPE,4,SHELL,,skin\nSECDATA,0.5,7\n" + quad +
           "MAT,2\nSECNUM,4\nREAL,0\nE,1,2,3,4\n",
       2,
       {{7, {0.5, 0.5, 0.5, 0.5}}},
       {{0, {2}}}},
      {"BEAM4 constants",
       "ET,1,4\nR,1,1,2,3,0,0,0,0,8,9,10,0,12\nN,1\nN,2,1\nE,1,2\n",
       4,
       {{14, {1}}, {16, {2}}, {15, {3}}, {18, {8}}, {22, {9}}, {21, {10}}, {11, {12}}},
       {}},
      {"BEAM188 copies its section",
       "ET,1,188\nSECTYPE,2,BEAM,RECT\nSECDATA,0.1,0.2\n"
       "N,1\nN,2,1\nN,3,0,1\nSECNUM,2\nE,1,2,3\n",
       4,
       {{82, {0.1, 0.2, 0}}},
       {{81, {8}}, {0, {1}}}},
      {"MASS21 of equal masses",
       "ET,1,21\nKEYOPT,1,3,2\nR,1,5\nN,1\nE,1\n",
       0,
       {{51, {5, 5, 5}}, {53, {}}},
       {}},
      {"MASS21 with rotary inertia",
       "ET,1,21\nKEYOPT,1,3,3\nR,1,5,6\nN,1\nE,1\n",
       0,
       {{51, {5, 5, 5}}, {53, {0, 0, 6, 0, 0, 0}}},
       {}},
      {"MASS21 three masses",
       "ET,1,21\nR,1,1,2,3,4,5,6\nN,1\nE,1\n",
       0,
       {{51, {1, 2, 3}}, {53, {4, 5, 6, 0, 0, 0}}},
       {}},
      {"COMBIN14 on temperatures",
       "ET,1,14\nKEYOPT,1,2,8\nR,1,100,0.5\nN,1\nN,2,1\nE,1,2\n",
       0,
       {{47, {100}}, {48, {0.5}}},
       {{49, {7}}, {50, {7}}}},
      {"COMBIN14 on pressures",
       "ET,1,14\nKEYOPT,1,2,7\nR,1,100\nN,1\nN,2,1\nE,1,2\n",
       0,
       {},
       {{49, {10}}, {50, {10}}}},
      {"COMBIN14 without a freedom",
       "ET,1,14\nKEYOPT,1,2,9\nR,1,100\nN,1\nN,2,1\nE,1,2\n",
       0,
       {{47, {100}}},
       {{49, {}}}},
      {"no constants and no section",
       "ET,1,185\nMAT,5\n" + quad +
           "N,5,0,0,1\nN,6,1,0,1\nN,7,1,1,1\nN,8,0,1,1\nE,1,2,3,4,5,6,7,8\n",
       0,
       {},
       {{0, {5}}}},
  };
  AnsFilDeck deck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnsPropRead r;
    ASSERT_TRUE(r.Open(deck.Write(c.deck)));
    if (c.eclass) EXPECT_EQ(r.Class(), c.eclass);
    int id = 0;
    vis_EPropGetId(r.p, &id);
    // The id stored in the property must be the one the element refers to, or the two datasets
    // would not fit together.
    EXPECT_EQ(id, r.d.ElemAssoc(2, 1));
    for (const auto& v : c.doubles) {
      std::vector<double> got = r.Doubles(v.first, int(v.second.size()));
      // An unset property gives an empty vector, so the sizes are settled before values are
      // indexed.
      ASSERT_EQ(got.size(), v.second.size()) << "type " << v.first;
      for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], v.second[i], 1e-12) << "type " << v.first << " at " << i;
    }
    for (const auto& v : c.ints)
      EXPECT_EQ(r.Ints(v.first, int(v.second.size())), v.second) << v.first;
  }
}

TEST(AnsFilProperties, SectionNamesAndSharedLayers)
{
  // Two element types with different materials on one layered section:
  // the first combination fills its zero layer materials.
  AnsFilDeck deck;
  AnsPropRead r;
  ASSERT_TRUE(
      r.Open(deck.Write("ET,1,181\nET,2,181\nSECTYPE,3,SHELL,,ply\nSECBLOCK,2\n0.1,0\n"
                        "0.2,4\n" +
                        std::string(kAnsPropQuad) +
                        "REAL,0\nSECNUM,3\nTYPE,1\nMAT,6\nE,1,2,3,4\nTYPE,2\nMAT,9\nE,1,2,3,4\n")));
  // The first layer has material 0 in the section and takes the 6 of the first element; the second
  // keeps its own 4.
  EXPECT_EQ(r.Ints(99, 2), (std::vector<int>{6, 4}));
  EXPECT_EQ(r.Ints(0, 1), (std::vector<int>{6}));
  char name[300] = "";
  vis_EPropGetName(r.p, name);
  EXPECT_STREQ(name, "PLY");
  // Element 2 has another type and material, so it gets its own property. Its first layer still
  // shows 6, because the zero was already filled in the shared section, while its own material is
  // 9.
  vis_EProp* second = r.props.Get(r.d.ElemAssoc(2, 2));
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, r.p);
  int mats[2] = {};
  vis_EPropValueInteger(second, 99, mats);
  EXPECT_EQ(mats[0], 6);
  int mat = 0;
  vis_EPropValueInteger(second, 0, &mat);
  EXPECT_EQ(mat, 9);
}

TEST(AnsFilProperties, ShellThicknessReachesEveryElementNode)
{
  // Mid-side nodes take the mean of their two corners: node 5 gets (1 + 2)/2 = 1.5 and node 8,
  // between corners 4 and 1, gets (4 + 1)/2 = 2.5.
  struct Case {
    const char* name;
    std::string deck;
    std::vector<double> thickness;
  } cases[] = {
      {"one thickness of a section",
       "ET,1,181\nSECTYPE,1,SHELL\nSECDATA,0.3\nREAL,0\nSECNUM,1\n" + std::string(kAnsPropQuad) +
           "E,1,2,3,4\n",
       {0.3, 0.3, 0.3, 0.3}},
      {"four real constants",
       "ET,1,63\nR,1,1,2,3,4\n" + std::string(kAnsPropQuad) + "E,1,2,3,4\n",
       {1, 2, 3, 4}},
      {"mid-side nodes between their corners",
       "ET,1,93\nR,1,1,2,3,4\n" + std::string(kAnsPropQuad) +
           "N,5,.5,0\nN,6,1,.5\nN,7,.5,1\nN,8,0,.5\nE,1,2,3,4,5,6,7,8\n",
       {1, 2, 3, 4, 1.5, 2.5, 3.5, 2.5}},
      {"a solid beside a shell keeps zeros",
       "ET,1,63\nET,2,185\nR,1,2\n" + std::string(kAnsPropQuad) +
           "N,5,0,0,1\nN,6,1,0,1\nN,7,1,1,1\nN,8,0,1,1\nE,1,2,3,4\nTYPE,2\nE,1,2,3,4,5,6,7,8\n",
       {2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  AnsFilDeck deck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnsFilDriven d;
    ASSERT_EQ(d.Open(deck.Write(c.deck)), 0);
    // The dataset is one flat array, element after element with one value per node. The shell and
    // solid case therefore has 4 + 8 = 12 values, the last eight zero.
    std::vector<double> t = AnsFilRead<double>(d, "THICKNESS.EL");
    ASSERT_EQ(t.size(), c.thickness.size());
    for (size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i], c.thickness[i], 1e-12) << i;
  }
}

}  // namespace
