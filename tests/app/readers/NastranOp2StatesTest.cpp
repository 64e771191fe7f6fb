// The states the program lists for an OUTPUT2 file of a nonlinear subcase that also holds
// buckling modes: every load step and every mode is a state of its own, named as what it
// is, and each shows the file's own displacements (a mode's eigenvector), constraint forces
// and applied loads (a mode has none) and element values of that step or mode alone; a
// result that two tables give at one step (one a superelement's, or one of another table
// family) shows the values of both.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../AppTestSupport.h"
#include "KxFRDataValueCollection.h"
#include "KxFRRecords.h"
#include "KxMath.h"
#include "MqNastranReader.h"
#include "MqVdmLibraryBindings.h"
#include "RealFiles.h"
#include "VdmResultInfo.h"
#include "fekit/Op2Fixture.h"
#include "fekit/Op2Parse.h"
#include "fekit/TempDir.h"

namespace {

using kittest::Op2Image;
using kittest::Op2Words;

// A step or mode of a subcase: 'S' a load step named by its load factor, 'M' a buckling
// mode named by its number.
using StepKey = std::tuple<int, char, double>;
// Node values by table kind ("D", "R", "XF") and grid: the six components.
using NodeTables = std::map<std::string, std::map<int, std::vector<float>>>;

// The file's own grid point tables of each step and mode, read record by record.
std::map<StepKey, NodeTables> FileSteps(const std::string& path)
{
  std::map<StepKey, NodeTables> steps;
  const kittest::op2::Op2File file = kittest::op2::Parse(path);
  EXPECT_EQ(file.error, "") << path;
  for (const kittest::op2::Block& block : file.blocks) {
    // Grid tables, and the failure indices of an element table (table code 65).
    const bool elements = block.name.compare(0, 5, "OES1X") == 0;
    if (block.name.compare(0, 4, "OUGV") != 0 && block.name.compare(0, 3, "OQG") != 0 &&
        block.name.compare(0, 3, "OPG") != 0 && !elements)
      continue;
    for (size_t r = 0; r + 1 < block.records.size(); r += 2) {
      const kittest::op2::Words& ident = block.records[r];
      const kittest::op2::Words& data = block.records[r + 1];
      const int approach = ident[0] / 10, table = ident[1] % 1000, subcase = ident[3];
      if (ident.size() != 146 || ident[9] != (elements ? 11 : 8)) continue;
      const char* kind = elements                   ? (table == 65 ? "FI" : "")
                         : table == 1 || table == 7 ? "D"
                         : table == 3               ? "R"
                         : table == 2               ? "XF"
                                                    : "";
      if (!*kind || (approach != 1 && approach != 8 && approach != 10)) continue;
      // A static step (approach 1) is a load step of no load factor.
      const StepKey key = approach == 8   ? StepKey{subcase, 'M', ident[4]}
                          : approach == 1 ? StepKey{subcase, 'S', 0.0}
                                          : StepKey{subcase, 'S', kittest::op2::Real(ident[4])};
      // An element's failure index at its first corner.
      if (elements)
        for (size_t e = 0; e + 11 <= data.size(); e += 11)
          steps[key][kind][data[e] / 10] = {kittest::op2::Real(data[e + 4])};
      for (size_t e = 0; !elements && e + 8 <= data.size(); e += 8) {
        std::vector<float> six;
        for (size_t k = 2; k < 8; ++k) six.push_back(kittest::op2::Real(data[e + k]));
        steps[key][kind][data[e] / 10] = six;
      }
    }
  }
  return steps;
}

struct ShownState {
  std::string name;
  StepKey key;
  NodeTables nodes;
  std::set<std::pair<float, int>> references;  // (value, mode) of every dataset of the state
};

// The states the program lists, each with its node tables as the kit's datasets give them
// (the file's components) and the reference of every dataset it gathers.
std::vector<ShownState> ShownStates(const std::string& path)
{
  std::vector<ShownState> shown;
  MqVdmLibraryBindings::RegisterKitLibraries();
  MqNastranReader reader;
  KxStringArray names;
  names.Add(apptest::Kx(path));
  EXPECT_TRUE(reader.Init(names, nullptr)) << path;
  KxFRList<KxFRState> states;
  EXPECT_TRUE(reader.GetStateInfos(states));
  MqVdmAccessLayer& layer = reader.GetAccessLayer();
  KxIntArray ids, elements;
  EXPECT_TRUE(layer.ReadArrayDataset(u"NID.N", ids));
  EXPECT_TRUE(layer.ReadArrayDataset(u"EID.E", elements));
  for (int s = 0; s < states.GetSize(); s++) {
    const KxFRState& state = *states[s];
    if (state.m_bGroup) continue;
    ShownState one;
    one.name = apptest::Utf8(state.m_sName);
    int subcase = 0, step = 0, mode = 0;
    float value = 0;
    if (std::sscanf(one.name.c_str(), "Buckling Mode %d (%d, %d) Eigenvalue %f", &mode, &subcase,
                    &step, &value) == 4)
      one.key = StepKey{subcase, 'M', mode};
    else if (std::sscanf(one.name.c_str(), "Load Factor (%d, %d) %f", &subcase, &step, &value) == 3)
      one.key = StepKey{subcase, 'S', value};
    else if (std::sscanf(one.name.c_str(), "Occurrence (%d, %d)", &subcase, &step) == 2)
      one.key = StepKey{subcase, 'S', 0.0};
    else
      ADD_FAILURE() << "a state named neither as a load step nor as a mode: " << one.name;
    for (int i = 0; i < reader.GetNumResultInfos(); i++) {
      const VdmResultInfo* info = reader.GetResultInfo(i);
      if (!info || info->iStateID != state.m_iID) continue;
      one.references.insert({info->fRefValue, info->iBucklingMode});
      const std::string dataset = apptest::Utf8(info->sDatasetName);
      // A model of one element: its failure index at its first corner.
      if (dataset.rfind("FAIL_INDEX.EL:", 0) == 0 && elements.GetCount() == 1) {
        KxFloatArray values;
        EXPECT_TRUE(layer.ReadArrayDataset(info->sDatasetName, values)) << dataset;
        EXPECT_TRUE(one.nodes["FI"].empty()) << one.name << ": two failure index tables";
        if (values.GetCount() > 0) one.nodes["FI"][elements[0]] = {values[0]};
        continue;
      }
      const std::string root = dataset.substr(0, dataset.find(".N:"));
      if (root != "D" && root != "R" && root != "XF") continue;
      KxFloatArray values;
      EXPECT_TRUE(layer.ReadArrayDataset(info->sDatasetName, values)) << dataset;
      EXPECT_TRUE(one.nodes[root].empty()) << one.name << ": two " << root << " tables";
      for (int n = 0; n < ids.GetCount() && 6 * n + 5 < values.GetCount(); n++)
        one.nodes[root][ids[n]] =
            std::vector<float>(values.GetData() + 6 * n, values.GetData() + 6 * n + 6);
    }
    shown.push_back(one);
  }
  return shown;
}

// Load factors to the five decimals of a state's name.
StepKey Rounded(StepKey key)
{
  if (std::get<1>(key) == 'S') std::get<2>(key) = std::round(std::get<2>(key) * 1e5) / 1e5;
  return key;
}

// Every step and mode of the file is one state, with exactly the file's node tables of it
// and datasets of its own reference only; the state names in order are `names`.
void ExpectOwnStates(const std::string& path, const std::vector<std::string>& names)
{
  std::map<StepKey, NodeTables> file;
  for (const auto& [key, tables] : FileSteps(path)) file[Rounded(key)] = tables;
  const std::vector<ShownState> shown = ShownStates(path);
  std::vector<std::string> shownNames;
  std::set<StepKey> seen;
  for (const ShownState& state : shown) {
    SCOPED_TRACE(state.name);
    shownNames.push_back(state.name);
    const StepKey key = Rounded(state.key);
    EXPECT_TRUE(seen.insert(key).second) << "a second state of the same step or mode";
    const auto own = file.find(key);
    ASSERT_NE(own, file.end()) << "a state of no step or mode of the file";
    EXPECT_EQ(state.references.size(), 1u) << "datasets of several steps or modes";
    std::set<std::string> kinds, fileKinds;
    for (const auto& [kind, values] : state.nodes) kinds.insert(kind);
    for (const auto& [kind, values] : own->second) fileKinds.insert(kind);
    EXPECT_EQ(kinds, fileKinds);
    for (const auto& [kind, grids] : own->second) {
      const auto tables = state.nodes.find(kind);
      if (tables == state.nodes.end()) continue;
      for (const auto& [grid, six] : grids) {
        const auto got = tables->second.find(grid);
        ASSERT_NE(got, tables->second.end()) << kind << " of grid " << grid;
        EXPECT_EQ(got->second, six) << kind << " of grid " << grid;
      }
    }
  }
  EXPECT_EQ(seen.size(), file.size()) << "steps or modes of the file without a state";
  EXPECT_EQ(shownNames, names);
}

// An identification record of 146 words: approach 10 (a load step at load factor `value`)
// or 8 (mode `mode` of eigenvalue `value`), table code `table`, entries of eight words.
std::vector<int64_t> StepIdent(int approach, int table, int subcase, int mode, double value)
{
  Op2Words id{{}, 4};
  id.I(approach * 10 + 1).I(table).I(0).I(subcase);
  if (approach == 8)
    id.I(mode).F(value);
  else
    id.F(value).I(0);
  id.F(0).I(0).I(1).I(8);
  kittest::Op2IdentTitle(id, "BUCKLING BESIDE LOAD STEPS");
  return id.w;
}

// Grid n's value k of a table: distinct for every table, step, mode, grid and component.
std::vector<int64_t> StepValues(double base)
{
  Op2Words e{{}, 4};
  for (int n = 1; n <= 4; ++n) {
    e.I(10 * n + 1).I(1);
    for (int k = 1; k <= 6; ++k) e.F(base + 10 * n + k);
  }
  return e.w;
}

// A record of a step table: its approach (1 a static step, 8 a buckling mode, 10 a
// nonlinear load step), the mode number and the load factor or eigenvalue.
struct StepRecord {
  int approach, mode;
  double value;
};

// The one-tetrahedron model with one subcase whose steps and modes every table gives in
// the order of `steps`, as the solver writes them: displacements (a mode's eigenvector,
// table code 7), constraint forces and the tetrahedron's failure indices of each step and
// mode, applied loads of the steps alone.
std::string StepTablesFile(int subcase, const std::vector<StepRecord>& steps)
{
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2OneTetrahedron(img, 4);
  const struct {
    const char* name;
    int table;  // of the steps; the modes' eigenvectors have 7
    bool modes;
  } blocks[] = {{"OUGV1   ", 1, true}, {"OQG1    ", 3, true}, {"OPG1    ", 2, false}};
  double base = 100;
  for (const auto& b : blocks) {
    std::vector<std::vector<int64_t>> records;
    for (const StepRecord& step : steps) {
      if (step.approach == 8 && !b.modes) continue;
      const int table = step.approach == 8 && b.table == 1 ? 7 : b.table;
      records.push_back(StepIdent(step.approach, table, subcase, step.mode, step.value));
      records.push_back(StepValues(base += 100));
    }
    img.Block(b.name, records);
  }
  // Tetrahedron 10's failure indices (table code 65, element type 39, eleven words an
  // entry) of every step and mode.
  std::vector<std::vector<int64_t>> records;
  for (const StepRecord& step : steps) {
    std::vector<int64_t> ident = StepIdent(step.approach, 65, subcase, step.mode, step.value);
    ident[2] = 39;
    ident[9] = 11;
    records.push_back(ident);
    Op2Words entry{{}, 4};
    entry.I(101);
    base += 100;
    for (int k = 1; k < 11; ++k) entry.F(base + k);
    records.push_back(entry.w);
  }
  img.Block("OES1X   ", records);
  img.EndOfData();
  return img.Bytes();
}

// One subcase of two load steps (load factors 0.5 and 1) and one buckling mode
// (eigenvalue 2.5), the mode first.
std::string BucklingBesideStepsFile()
{
  return StepTablesFile(1, {{8, 1, 2.5}, {10, 0, 0.5}, {10, 0, 1.0}});
}

TEST(NastranOp2States, BucklingModesOfANonlinearSubcaseAreStatesBesideItsLoadSteps)
{
  // With PX_OP2_STATE_SEEDS naming a folder, the fixture is written there as a fuzz seed.
  if (const char* seeds = std::getenv("PX_OP2_STATE_SEEDS"))
    std::ofstream(std::string(seeds) + "/seed_buckling_steps4", std::ios::binary)
        << BucklingBesideStepsFile();
  kittest::TempDir dir;
  ExpectOwnStates(dir.Write("steps.op2", BucklingBesideStepsFile()),
                  {"Buckling Mode 1 (1, 1) Eigenvalue 2.50000", "Load Factor (1, 2) 0.50000",
                   "Load Factor (1, 3) 1.00000"});
  // The solver's run: subcase 2 of five load steps and two modes, subcase 4 of ten and two.
  const std::string real = realfiles::Folder("nastran_op2") + "sbuckl2a.op2";
  if (!realfiles::Exists(real)) GTEST_SKIP() << "no real file " << real;
  std::vector<std::string> names = {"Load Factor (1, 1) 1.00000",
                                    "Buckling Mode 1 (2, 1) Eigenvalue 2.06066",
                                    "Buckling Mode 2 (2, 2) Eigenvalue 3.12672"};
  for (int k = 0; k < 5; k++)
    names.push_back("Load Factor (2, " + std::to_string(k + 3) + ") " +
                    std::to_string(1.2 + 0.2 * k).substr(0, 7));
  names.push_back("Buckling Mode 1 (4, 1) Eigenvalue 0.86697");
  names.push_back("Buckling Mode 2 (4, 2) Eigenvalue 3.47278");
  for (int k = 0; k < 10; k++)
    names.push_back("Load Factor (4, " + std::to_string(k + 3) + ") " +
                    std::to_string(2.1 + 0.1 * k).substr(0, 7));
  ExpectOwnStates(real, names);
}

// A linear buckling run of one subcase (id 3): its static step first in every table, then
// three buckling modes (eigenvalues -4.9e10, -5.8e10 and -3.8e11).
std::string StaticStepThenModesFile()
{
  return StepTablesFile(
      3, {{1, 0, 0.0}, {8, 1, -4.9357660e10}, {8, 2, -5.8001940e10}, {8, 3, -3.7975074e11}});
}

TEST(NastranOp2States, AStaticStepAndTheBucklingModesOfItsSubcaseAreEachAState)
{
  if (const char* seeds = std::getenv("PX_OP2_STATE_SEEDS"))
    std::ofstream(std::string(seeds) + "/seed_static_then_modes4", std::ios::binary)
        << StaticStepThenModesFile();
  kittest::TempDir dir;
  // The subcase under its own id; every mode named as a buckling mode, as those beside
  // nonlinear load steps are.
  ExpectOwnStates(dir.Write("sol105.op2", StaticStepThenModesFile()),
                  {"Occurrence (3, 1)", "Buckling Mode 1 (3, 2) Eigenvalue -49357660160.00000",
                   "Buckling Mode 2 (3, 3) Eigenvalue -58001940480.00000",
                   "Buckling Mode 3 (3, 4) Eigenvalue -379750744064.00000"});
}

// Two tetrahedra, 10 over grids 1 to 4 and 20 over grids 2 to 5, each with its element
// values in a table of its own of the same subcase: an NX layered element (type 356) of
// two plies, six values a ply and corner, or failure indices (table code 65) of a CTETRA,
// one a corner. Word k of element e's entry (of ply p) holds 1000 e (+ 100 p) + k: a
// ply's corner c gives words 4 + 8 c on, a failure index words 4 + 2 c. The displacements
// stand in two tables as well, grids 1 and 2 in one, 3 to 5 in the other: grid g's
// component k is 100 g + k.
std::string TwoTablesFile(int ws, bool plies)
{
  Op2Image img(ws, false);
  img.Label("NX2019.2", "2019   2   0");
  Op2Words grids{{4501, 45, 1}, ws};
  for (int k = 1; k <= 5; ++k)
    grids.I(k).I(0).F(k == 2).F(k == 3).F(k == 4 || k == 5).I(0).I(0).I(0);
  img.Block("GEOM1   ", {grids.w});
  Op2Words tets{{5508, 55, 217}, ws};
  for (int e : {10, 20}) {
    tets.I(e).I(1);
    for (int k = 1; k <= 4; ++k) tets.I(e / 10 + k - 1);
    for (int k = 0; k < 6; ++k) tets.I(0);
  }
  img.Block("GEOM2   ", {tets.w});
  for (int e : {10, 20}) {
    Op2Words id{{}, ws};
    if (plies)
      id.I(11).I(5).I(356).I(1).I(0).I(0).I(0).I(1).I(1).I(34);
    else
      id.I(11).I(65).I(39).I(1).I(0).I(0).I(0).I(1).I(1).I(11);
    kittest::Op2IdentTitle(id, "TWO TABLES OF ONE SUBCASE");
    Op2Words entry{{}, ws};
    if (plies) {
      for (int ply = 1; ply <= 2; ++ply) {
        entry.I(10 * e + 1).I(ply);
        for (int k = 2; k < 34; ++k) entry.F(1000 * e + 100 * ply + k);
      }
    } else {
      entry.I(10 * e + 1);
      for (int k = 1; k < 11; ++k) entry.F(1000 * e + k);
    }
    img.Block(plies ? "OES1C   " : "OES1X   ", {id.w, entry.w});
  }
  for (const std::vector<int>& table : {std::vector<int>{1, 2}, std::vector<int>{3, 4, 5}}) {
    Op2Words id{{}, ws};
    id.I(11).I(1).I(0).I(1).I(0).I(0).I(0).I(1).I(1).I(8);
    kittest::Op2IdentTitle(id, "TWO TABLES OF ONE SUBCASE");
    Op2Words entry{{}, ws};
    for (int g : table) {
      entry.I(10 * g + 1).I(1);
      for (int k = 0; k < 6; ++k) entry.F(100 * g + k);
    }
    img.Block("OUGV1   ", {id.w, entry.w});
  }
  img.EndOfData();
  return img.Bytes();
}

TEST(NastranOp2States, AResultThatTwoTablesGiveAtOneStepShowsTheValuesOfBoth)
{
  MqVdmLibraryBindings::RegisterKitLibraries();
  if (const char* seeds = std::getenv("PX_OP2_STATE_SEEDS")) {
    std::ofstream(std::string(seeds) + "/seed_two_tables_plies4", std::ios::binary)
        << TwoTablesFile(4, true);
    std::ofstream(std::string(seeds) + "/seed_two_tables_corners8", std::ios::binary)
        << TwoTablesFile(8, false);
  }
  for (const int ws : {4, 8})
    for (const bool plies : {true, false}) {
      SCOPED_TRACE(testing::Message() << ws << "-byte words, " << (plies ? "plies" : "corners"));
      kittest::TempDir dir;
      MqNastranReader reader;
      KxStringArray names;
      names.Add(apptest::Kx(dir.Write("two.op2", TwoTablesFile(ws, plies))));
      ASSERT_TRUE(reader.Init(names, nullptr));
      KxFRMetaData meta;
      ASSERT_TRUE(reader.GetMetaData(meta, nullptr));
      std::vector<int> states;
      for (int st = 0; st < meta.m_apStates.GetSize(); st++)
        if (!meta.m_apStates[st]->m_bGroup) states.push_back(meta.m_apStates[st]->m_iID);
      ASSERT_EQ(states.size(), 1u);
      const KxFRResult *result = nullptr, *moved = nullptr;
      for (int r = 0; r < meta.m_apResults.GetSize(); r++) {
        if (meta.m_apResults[r]->m_iMapping == 3) result = meta.m_apResults[r];
        if (meta.m_apResults[r]->m_iKind == 3) moved = meta.m_apResults[r];
      }
      ASSERT_NE(result, nullptr);
      ASSERT_NE(moved, nullptr);
      // Every grid moved by its own table's values, as a result and as the deformed shape.
      KxFRResultSpec at;
      at.m_iStateID = states[0];
      at.m_iResultID = moved->m_iID;
      KxFRResultData nodal;
      ASSERT_TRUE(reader.GetResults(at, nodal, nullptr));
      KxFRDisplacementData shape;
      ASSERT_TRUE(reader.GetDisplacements(at, shape, nullptr));
      const KxFRResultBlock& grids = *nodal.GetBlock(0);
      const KxFRDisplacementBlock& vectors = *shape.GetBlock(0);
      ASSERT_EQ(grids.m_iNumItems, 5);
      ASSERT_EQ(vectors.m_iNumItems, 5);
      for (int g = 0; g < 5; g++)
        for (int k = 0; k < 3; k++) {
          EXPECT_EQ(grids.GetValues()[g * grids.m_iFloatsPerItem + k], float(100 * (g + 1) + k))
              << "grid " << g + 1;
          EXPECT_EQ(vectors.GetVectors()[3 * g + k], float(100 * (g + 1) + k)) << "grid " << g + 1;
        }
      KxFRQuerySpec grid;
      grid.m_aiStateIDs.Add(states[0]);
      grid.m_aiResultIDs.Add(moved->m_iID);
      ASSERT_TRUE(grid.m_items.Allocate(1));
      grid.m_items.GetItem(0).m_iValue = 4;
      KxFRDataValueCollection probedGrid;
      ASSERT_TRUE(reader.QueryResult(grid, probedGrid, nullptr));
      ASSERT_EQ(probedGrid.GetNumValues(), 1);
      ASSERT_GE(probedGrid.GetValue(0)->m_afValues.GetCount(), 3);
      EXPECT_EQ(probedGrid.GetValue(0)->m_afValues[1], 401.0f);
      // Ply p on a section of its own; the failure indices on none.
      std::vector<int> sections{-1};
      if (plies) {
        ASSERT_NE(result->GetSectionIDs(), nullptr);
        const KxIntArray& ids = *result->GetSectionIDs();
        ASSERT_EQ(ids.GetCount(), 2);
        sections = {ids[0], ids[1]};
      }
      for (size_t p = 0; p < sections.size(); p++) {
        KxFRResultSpec spec;
        spec.m_iStateID = states[0];
        spec.m_iResultID = result->m_iID;
        spec.m_iSectionID = sections[p];
        KxFRResultData data;
        ASSERT_TRUE(reader.GetResults(spec, data, nullptr));
        const KxFRResultBlock& block = *data.GetBlock(0);
        const int width = plies ? 6 : 1;
        ASSERT_EQ(block.m_iNumItems, 8);
        ASSERT_EQ(block.m_iFloatsPerItem, width);
        // Items by element node: element 10's corners, then element 20's.
        for (int e = 0; e < 2; e++)
          for (int c = 0; c < 4; c++)
            for (int k = 0; k < width; k++) {
              const int base = 1000 * 10 * (e + 1);
              const float want =
                  plies ? float(base + 100 * int(p + 1) + 4 + 8 * c + k) : float(base + 4 + 2 * c);
              EXPECT_EQ(block.GetValues()[(4 * e + c) * width + k], want)
                  << "element " << 10 * (e + 1) << " corner " << c << " value " << k;
            }
        // Probed, each element's last corner gives its own values too.
        KxFRQuerySpec query;
        query.m_aiStateIDs.Add(states[0]);
        query.m_aiResultIDs.Add(result->m_iID);
        query.m_iSectionID = sections[p];
        ASSERT_TRUE(query.m_items.Allocate(2));
        for (int e = 0; e < 2; e++) {
          query.m_items.GetItem(e).m_iValue = 10 * (e + 1);
          query.m_items.GetItem(e).m_ucSubIndex = 3;
        }
        KxFRDataValueCollection probed;
        ASSERT_TRUE(reader.QueryResult(query, probed, nullptr));
        ASSERT_EQ(probed.GetNumValues(), 2);
        for (int v = 0; v < 2; v++) {
          const KxFRDataValue& one = *probed.GetValue(v);
          ASSERT_EQ(one.m_afValues.GetCount(), width);
          const int base = 1000 * one.m_iItemValue;
          EXPECT_EQ(one.m_afValues[0],
                    plies ? float(base + 100 * int(p + 1) + 28) : float(base + 10))
              << "element " << one.m_iItemValue;
        }
      }
    }
}

}  // namespace

namespace {

// The random response functions of sort-2 tables are histories no state holds: an open
// names their tables, whether the file holds nothing else (its one state the geometry) or
// summaries beside them; a file without such tables has no notice. The result tables the
// reader does not read (peak tables) are named by the open's warnings, with what they hold.
TEST(NastranOp2States, RandomResponseFunctionsNoStateShowsAreNamed)
{
  MqVdmLibraryBindings::RegisterKitLibraries();
  std::string unread;
  auto notice = [&unread](const std::string& path) {
    MqNastranReader reader;
    KxStringArray names;
    names.Add(apptest::Kx(path));
    EXPECT_TRUE(reader.Init(names, nullptr)) << path;
    unread.clear();
    for (const KxString& w : reader.GetAccessLayer().GetOpenWarnings())
      if (apptest::Utf8(w).find("does not read passed over") != std::string::npos)
        unread += apptest::Utf8(w);
    return apptest::Utf8(reader.RandomFunctionNotice());
  };
  kittest::TempDir dir;
  EXPECT_EQ(notice(dir.Write("none.op2", StaticStepThenModesFile())), "");
  EXPECT_EQ(unread, "");
  const std::string suite = realfiles::Folder("") + "../suites/nastran/models/";
  const struct {
    const char* file;
    std::vector<std::string> tables, unread;
  } cases[] = {
      {"cbush_psd_bug/pn_mwe_s-rd_satk-rbe.op2",
       {"OUGPSD2", "OEFPSD2"},
       {"OEFPK1 (peak element forces", "OUGPK1 (peak displacements"}},
      {"other/sdbush01.op2",
       {"OESPSD2", "OESATO2", "OESCRM2", "OEFPSD2", "OEFATO2", "OEFCRM2"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    if (!realfiles::Exists(suite + c.file)) continue;
    const std::string text = notice(suite + c.file);
    EXPECT_NE(text.find("are not shown"), std::string::npos) << text;
    for (const std::string& table : c.tables)
      EXPECT_NE(text.find(table), std::string::npos) << table << " not named: " << text;
    EXPECT_EQ(unread.empty(), c.unread.empty()) << unread;
    for (const std::string& table : c.unread)
      EXPECT_NE(unread.find(table), std::string::npos) << table << " not named: " << unread;
  }
}

}  // namespace

namespace {

// A bush's stress or strain entry holds three translational and three rotational values in
// the bush's own system, no tensor: the program shows them as the file gives them, under
// names of no tensor component, and makes no von Mises or principal value of them.
TEST(NastranOp2States, BushStressesAndStrainsAreShownAsTheFileGivesThem)
{
  MqVdmLibraryBindings::RegisterKitLibraries();
  const std::string suite = realfiles::Folder("") + "../suites/nastran/models/";
  const struct {
    const char* file;
    const char* state;
    const char* result;
    int element;
    std::vector<float> values;  // empty: the file's values are not checked
  } cases[] = {
      // Element 21's system is not the basic one: its values are shown unturned.
      {"other/cbus129.op2",
       "Time (1, 3) 0.35000",
       "Local Strain [E]",
       21,
       {0.0142421f, -0.0142307f, 0.0142193f, 0.0142079f, -0.0141966f, 0.0141852f}},
      {"other/sdbush01.op2",
       "Frequency (1, 1) 10.00000",
       "Local Stress(Real) [E]",
       123,
       {10000, 1000, 100, 7000, 700, 70}},
      {"unit/cbush/cbush.op2", "Occurrence (1, 1)", "Local Stress [E]", 1, {}},
  };
  int ran = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = suite + c.file;
    if (!realfiles::Exists(path)) continue;
    ran++;
    MqNastranReader reader;
    KxStringArray names;
    names.Add(apptest::Kx(path));
    ASSERT_TRUE(reader.Init(names, nullptr));
    KxFRMetaData meta;
    ASSERT_TRUE(reader.GetMetaData(meta, nullptr));
    int state = -1;
    for (int s = 0; s < meta.m_apStates.GetSize(); s++)
      if (apptest::Utf8(meta.m_apStates[s]->m_sName) == c.state) state = meta.m_apStates[s]->m_iID;
    ASSERT_GE(state, 0) << "no state " << c.state;
    const KxFRResult* result = nullptr;
    for (int r = 0; r < meta.m_apResults.GetSize(); r++) {
      const std::string name = apptest::Utf8(meta.m_apResults[r]->m_sName);
      if (name == c.result) result = meta.m_apResults[r];
      // Every stress and strain of these files is a bush's: no tensor of them.
      EXPECT_EQ(meta.m_apResults[r]->m_iKind == 4 || meta.m_apResults[r]->m_iKind == 5, false)
          << name << " is shown as a tensor";
    }
    ASSERT_NE(result, nullptr) << "no result " << c.result;
    if (c.values.empty()) continue;
    KxFRQuerySpec query;
    query.m_aiStateIDs.Add(state);
    query.m_aiResultIDs.Add(result->m_iID);
    ASSERT_TRUE(query.m_items.Allocate(1));
    query.m_items.GetItem(0).m_iValue = c.element;
    KxFRDataValueCollection probed;
    ASSERT_TRUE(reader.QueryResult(query, probed, nullptr));
    ASSERT_EQ(probed.GetNumValues(), 1);
    const KxFRDataValue& one = *probed.GetValue(0);
    ASSERT_EQ(one.m_afValues.GetCount(), 6);
    for (int k = 0; k < 6; k++)
      EXPECT_NEAR(one.m_afValues[k], c.values[size_t(k)], 5e-6 * std::fabs(c.values[size_t(k)]))
          << "value " << k;
  }
  if (ran == 0) GTEST_SKIP() << "the NASTRAN test suite is not in the shared files";
}

}  // namespace

namespace {

// Subcases are offered under the ids the file gives them (IDENT word 4), so that a user
// finds subcase 20 as 20: two subcases 10 and 20, and single subcases 10 and 3; a subcase
// id of four digits takes no id of a state.
TEST(NastranOp2States, SubcasesKeepTheFilesIds)
{
  MqVdmLibraryBindings::RegisterKitLibraries();
  {
    kittest::TempDir dir;
    MqNastranReader reader;
    KxStringArray names;
    names.Add(apptest::Kx(dir.Write("s.op2", StepTablesFile(1000, {{1, 0, 0.0}}))));
    ASSERT_TRUE(reader.Init(names, nullptr));
    KxFRList<KxFRState> states;
    ASSERT_TRUE(reader.GetStateInfos(states));
    ASSERT_EQ(states.GetSize(), 2);
    EXPECT_EQ(apptest::Utf8(states[0]->m_sName), "Load Case 1000");
    EXPECT_EQ(apptest::Utf8(states[1]->m_sName), "Occurrence (1000, 1)");
    EXPECT_EQ(states[1]->m_iParentID, states[0]->m_iID);
    EXPECT_NE(states[1]->m_iID, states[0]->m_iID);
  }
  const std::string suite = realfiles::Folder("") + "../suites/nastran/models/";
  const struct {
    const char* file;
    std::vector<std::string> first;  // the first names of the state list, groups included
  } cases[] = {
      {"other/gpst17.op2",
       {"Load Case 10", "Load Case 20", "Occurrence (10, 1)", "Occurrence (20, 1)"}},
      {"other/ehbus69.op2",
       {"Load Case 10", "Load Case 20", "Load Factor (10, 1) 1.00000",
        "Load Factor (20, 1) 2.00000"}},
      {"other/tst1d3.op2", {"Load Case 10", "Time (10, 1) 0.00000", "Time (10, 2) 0.50000"}},
      {"aero/bah_plane/bah_plane2.op2",
       {"Load Case 3", "Frequency (3, 1) 0.00000", "Frequency (3, 2) 0.01189"}},
  };
  int ran = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    if (!realfiles::Exists(suite + c.file)) continue;
    ran++;
    MqNastranReader reader;
    KxStringArray names;
    names.Add(apptest::Kx(suite + c.file));
    ASSERT_TRUE(reader.Init(names, nullptr));
    KxFRList<KxFRState> states;
    ASSERT_TRUE(reader.GetStateInfos(states));
    std::vector<std::string> shown;
    std::set<int> ids;
    for (int s = 0; s < states.GetSize(); s++) {
      if (shown.size() < c.first.size()) shown.push_back(apptest::Utf8(states[s]->m_sName));
      EXPECT_TRUE(ids.insert(states[s]->m_iID).second)
          << "a second state or group of id " << states[s]->m_iID;
    }
    EXPECT_EQ(shown, c.first);
  }
  if (ran == 0) GTEST_SKIP() << "the NASTRAN test suite is not in the shared files";
}

}  // namespace
