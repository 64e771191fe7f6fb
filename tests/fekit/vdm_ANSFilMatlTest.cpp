/*
 * Feeds short command decks to the reader and checks the material data at two stages. First come
 * the raw vectors gathered in the open library, keyed by label, material and temperature table;
 * then the vis_MProp objects loaded back from the MATL datasets, along with the curves that
 * temperature-dependent values refer to. A deck is the shared mesh plus the commands of one case,
 * opened by a new AnsFilDriven. The last test covers input that makes the open fail.
 */
#include "AnsFilFixture.h"
#include "KitTestSupport.h"
#include "vis/vis_MProp.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_Dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

const char* const kAnsMatlMesh = "ET,1,180\nN,1,0,0,0\nN,2,1,0,0\nE,1,2\n";

// The dictionary hands back an untyped pointer, so the cast relies on materialData holding
// vsy_DblVec objects. The key "EX 1 2" means label EX, material 1, table 2; table 0 is for values
// given without temperatures.
std::vector<double> AnsMatlData(vdm_ANSFil* lib, const char* key)
{
  void* data = nullptr;
  vsy_DictionaryLookup(lib->materialData, key, &data);
  return AnsFilVector(static_cast<vsy_DblVec*>(data));
}

struct AnsMatlDataCase {
  const char* name;
  std::string commands;
  const char* key;
  std::vector<double> values;
  int tables;  // temperature tables made
};

TEST(AnsFilMaterialData, CommandsGatherValuesPerLabelMaterialAndTable)
{
  // The polynomial case evaluates 200e9 - 1e7*T: T = 20 gives 199.8e9 and T = 100 gives 199e9. A
  // temperature list becomes a table when data uses it, not when MPTEMP is read: after a bare
  // MPTEMP the data goes to table 1 and the count stays 1, although 20 and 100 were given before.
  // A start location of 2 leaves a zero in front, hence {0, 8, 9}.
  const AnsMatlDataCase cases[] = {
      {"plain value", "MP,EX,1,2.1e11\n", "EX 1 0", {2.1e11}, 0},
      {"polynomial over a table",
       "MPTEMP,1,20,100\nMP,EX,1,200e9,-1e7\n",
       "EX 1 2",
       {199.8e9, 199e9},
       2},
      {"values over a table",
       "MPTEMP,1,20,100\nMPDATA,EX,1,1,200e9,190e9\n",
       "EX 1 2",
       {200e9, 190e9},
       2},
      {"the same temperatures reuse their table",
       "MPTEMP,1,20,100\nMPDATA,EX,1,1,1,2\nMPTEMP\nMPTEMP,1,20,100\nMPDATA,DENS,1,,3,4\n",
       "DENS 1 2",
       {3, 4},
       2},
      {"MPTEMP alone sends later data to table 1",
       "MPTEMP,1,20,100\nMPTEMP\nMPDATA,EX,2,1,7\n",
       "EX 2 1",
       {7},
       1},
      {"the R5 form with STLOC 1 starts a new list",
       "MPTEMP,1,20,100,300\nMPTEMP,R5.0,1,1,50,60\nMPDATA,R5.0,1,C,3,1,5,6\n",
       "C 3 2",
       {5, 6},
       2},
      {"a zero past the first position is not stored",
       "MPTEMP,1,20,100\nMPTEMP,2,0\nMPDATA,EX,1,,5,6\n",
       "EX 1 2",
       {5, 6},
       2},
      {"values from a later start", "MPTEMP,1,1,2,3\nMPDATA,EX,1,2,8,9\n", "EX 1 2", {0, 8, 9}, 2},
  };
  AnsFilDeck deck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnsFilDriven d;
    d.Open(deck.Write(std::string(kAnsMatlMesh) + c.commands));
    std::vector<double> v = AnsMatlData(d.lib, c.key);
    // The size must match before the loop, which indexes both vectors by the same i.
    ASSERT_EQ(v.size(), c.values.size());
    // The tolerance is relative because moduli near 2e11 and single digits share this loop. An
    // expected 0 makes it 0, so that entry must match exactly.
    for (size_t i = 0; i < v.size(); ++i)
      EXPECT_NEAR(v[i], c.values[i], 1e-6 * std::abs(c.values[i]));
    EXPECT_EQ(d.lib->tempTableCount, c.tables);
  }
}

// The materials the MATL datasets hold.
struct AnsMatlRead {
  AnsFilDriven d;
  vsy_HashTable* table = vsy_HashTableBegin();
  ~AnsMatlRead()
  {
    // The table stores bare pointers, so the materials are ended while the table can still be
    // walked, and the table itself last.
    vsy_HashTableForEach(table, [](void* p) { vis_MPropEnd(static_cast<vis_MProp*>(p)); });
    vsy_HashTableEnd(table);
  }
  // Returns the code of a failed open, -1 when the library has no material dataset, or else the
  // code of the load, so one comparison with 0 covers the three stages.
  int Open(const std::string& path)
  {
    const int code = d.Open(path);
    if (code) return code;
    int index = 0, found = 0;
    vdm_LibraryFindMProp(d.lib->library, &index, &found);
    return found ? vdm_DataFunLoadMProp(d.df, d.lib->library, table, index) : -1;
  }
  vis_MProp* Get(int id)
  {
    void* data = nullptr;
    vsy_HashTableLookup(table, id, &data);
    return static_cast<vis_MProp*>(data);
  }
};

struct AnsMatlValue {
  int type;
  std::vector<double> values;  // empty: not set; one negative: a function id
};

struct AnsMatlCase {
  const char* name;
  std::string commands;
  int mtype;
  std::vector<AnsMatlValue> values;
  std::vector<int> curvePoints;  // points of each function made, by id
};

TEST(AnsFilMaterials, MaterialTableBuildsIsotropicAndOrthotropicMaterials)
{
  // Material type 0 is isotropic and 2 orthotropic. The minor ratios are scaled by the ratio of
  // moduli: 0.1*200/100 = 0.2, 0.2*100/50 = 0.4 and 0.3*200/50 = 1.2. When just EY varies with
  // temperature, the constants EX and EZ join it in one function with its two points, so type 7
  // holds a function id instead of three numbers.
  const AnsMatlCase cases[] = {
      {"isotropic plain numbers",
       "MP,EX,1,2.1E5\nMP,NUXY,1,0.3\nMP,DENS,1,7800\n",
       0,
       {{1, {2.1e5}}, {2, {0.3}}, {0, {7800}}},
       {}},
      {"Poisson's ratio defaults with EX", "MP,EX,1,2.1E5\n", 0, {{1, {2.1e5}}, {2, {0.3}}}, {}},
      {"density alone takes no ratio", "MP,DENS,1,5\n", 0, {{0, {5}}, {2, {}}, {1, {}}}, {}},
      {"PRXY before NUXY", "MP,EX,1,1\nMP,NUXY,1,0.2\nMP,PRXY,1,0.25\n", 0, {{2, {0.25}}}, {}},
      {"a temperature function",
       "MPTEMP,1,0,100,200\nMPDATA,EX,1,,3,2,1\nMP,KXX,1,40\n",
       0,
       {{1, {-1}}, {19, {40}}},
       {3}},
      {"orthotropic numbers",
       "MP,EX,1,1\nMP,EY,1,2\nMP,EZ,1,3\nMP,GXY,1,4\nMP,PRXY,1,0.1\n",
       2,
       {{7, {1, 2, 3}}, {9, {4, 0, 0}}, {8, {0.1, 0, 0}}},
       {}},
      {"minor ratios scaled to major ones",
       "MP,EX,1,200\nMP,EY,1,100\nMP,EZ,1,50\nMP,NUXY,1,0.1\nMP,NUYZ,1,0.2\nMP,NUXZ,1,0.3\n",
       2,
       {{8, {0.2, 0.4, 1.2}}},
       {}},
      {"one component over temperature merges three",
       "MP,EX,1,1\nMPTEMP,1,0,10\nMPDATA,EY,1,,2,4\nMP,EZ,1,3\n",
       2,
       {{7, {-1}}},
       {2}},
      {"reference temperature and specific heat",
       "MP,REFT,1,20\nMP,C,1,450\n",
       0,
       {{6, {20}}, {20, {450}}},
       {}},
  };
  AnsFilDeck deck;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnsMatlRead r;
    ASSERT_EQ(r.Open(deck.Write(std::string(kAnsMatlMesh) + c.commands)), 0);
    vis_MProp* m = r.Get(1);
    ASSERT_NE(m, nullptr);
    int mtype = -1;
    vis_MPropInq(m, &mtype);
    EXPECT_EQ(mtype, c.mtype);
    for (const AnsMatlValue& v : c.values) {
      int flag = 0;
      // The flag tells how a property is stored: 0 not set, 1 plain numbers, 2 a function id.
      vis_MPropValueFlag(m, v.type, &flag);
      if (v.values.empty()) {
        EXPECT_EQ(flag, 0) << "type " << v.type;
        continue;
      }
      if (v.values[0] < 0) {
        EXPECT_EQ(flag, 2) << "type " << v.type;
        continue;
      }
      ASSERT_EQ(flag, 1) << "type " << v.type;
      double got[8] = {};
      vis_MPropValueDouble(m, v.type, got);
      // Only the listed components are compared; got has room for more than the three that the
      // longest case lists.
      for (size_t i = 0; i < v.values.size(); ++i)
        EXPECT_NEAR(got[i], v.values[i], 1e-12) << "type " << v.type << " at " << i;
    }
    AnsFilCurves curves;
    // With no function expected, the FUNC.T dataset itself must be absent, not merely empty.
    if (c.curvePoints.empty()) {
      EXPECT_EQ(AnsFilFind(r.d, "FUNC.T"), -1);
      continue;
    }
    ASSERT_EQ(AnsFilLoadCurves(r.d, &curves), 0);
    for (size_t i = 0; i < c.curvePoints.size(); ++i) {
      // Function ids count from 1, so entry i of curvePoints belongs to function i + 1.
      vis_TCurve* curve = curves.Get(int(i) + 1);
      ASSERT_NE(curve, nullptr);
      int npts = 0;
      vis_TCurveNumPoints(curve, &npts);
      EXPECT_EQ(npts, c.curvePoints[i]);
    }
  }
}

TEST(AnsFilMaterials, TheFunctionOfATableFollowsItsPoints)
{
  AnsFilDeck deck;
  AnsMatlRead r;
  ASSERT_EQ(
      r.Open(deck.Write(std::string(kAnsMatlMesh) + "MPTEMP,1,0,100,200\nMPDATA,EX,1,,3,2,1\n")),
      0);
  int id = 0;
  vis_MPropValueId(r.Get(1), 1, &id);
  AnsFilCurves curves;
  ASSERT_EQ(AnsFilLoadCurves(r.d, &curves), 0);
  vis_TCurve* c = curves.Get(id);
  ASSERT_NE(c, nullptr);
  // 50 lies halfway between the points (0, 3) and (100, 2), which gives 2.5 by linear
  // interpolation; 200 is the last point and gives its own value, 1.
  const double x[2] = {50, 200};
  double y[2] = {};
  vis_TCurveEvaldv(c, 2, x, y);
  EXPECT_DOUBLE_EQ(y[0], 2.5);
  EXPECT_DOUBLE_EQ(y[1], 1);
}

TEST(AnsFilMaterials, ValuesThatDoNotMatchTheirTemperaturesEndTheOpen)
{
  AnsFilDeck deck;
  ErrorRecorder rec;
  AnsFilDriven d;
  // Three temperatures against two values give code 12, and the failed open must leave no dataset
  // behind.
  EXPECT_EQ(
      d.Open(deck.Write(std::string(kAnsMatlMesh) + "MPTEMP,1,0,100,200\nMPDATA,EX,1,,3,2\n")), 12);
  ASSERT_FALSE(rec.All().empty());
  EXPECT_EQ(rec.All().front(),
            (Report{"vdm_ANSFilOpen", 12, "Incompatible temperature dependency for EX,1"}));
  EXPECT_EQ(d.DatasetNames().size(), 0u);
  // A text in place of the starting location.
  ErrorRecorder rec2;
  AnsFilDriven e;
  EXPECT_EQ(e.Open(deck.Write(std::string(kAnsMatlMesh) + "MPTEMP,X,1\n")), 1);
  ASSERT_FALSE(rec2.All().empty());
  EXPECT_EQ(rec2.All().front(),
            (Report{"vdm_ANSFilOpen", 1, "Improper value, keyword= MPTEMP, value= X"}));
}

}  // namespace
