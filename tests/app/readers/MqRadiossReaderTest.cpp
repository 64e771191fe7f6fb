// The file set and the reader of a Radioss run on runs written by the fixture writer:
// which files form the run, the mesh markers and displacement references around a mesh
// change, the reader records, failures, and a run opened through the data manager.
#include <gtest/gtest.h>

#include <cfloat>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <unistd.h>

#include "KxArray.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMInterface.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataInterface.h"
#include "KxDataManager.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxError.h"
#include "KxFRRecords.h"
#include "KxIntPairArray.h"
#include "KxObject.h"
#include "KxRadiossFileSet.h"
#include "MqRadiossReader.h"
#include "MqReaderRegistration.h"
#include "../AppTestSupport.h"
#include "RadiossFixtureWriter.h"
#include "FileBytes.h"
#include "fekit/CutLengths.h"
#include "fuzz/FuzzReaderFiles.h"

namespace {

using apptest::ScratchFolder;
using apptest::Utf8;

void RadPut(const ScratchFolder& folder, const std::string& name, const radfixture::File& file)
{
  const std::string bytes = radfixture::Write(file);
  ASSERT_TRUE(testfiles::WriteBytes(folder.File(name), bytes.data(), bytes.size()));
}

// Six files of a run: the plate of files 0-2 moves up by 0.25 per file; files 3 and 4
// have a finer plate, file 5 a finer one still.
void RadMeshChangeRun(const ScratchFolder& folder)
{
  for (int i = 0; i < 6; i++) {
    const int nx = i < 3 ? 2 : (i < 5 ? 3 : 4);
    radfixture::File file = radfixture::Plate(nx, 1, 0.25f * float(i));
    file.time = float(i);
    RadPut(folder, "runA00" + std::to_string(i + 1), file);
  }
}

struct RadOpened {
  MqRadiossReader reader;
  KxFRMetaData meta;
  bool Init(const std::string& path)
  {
    KxStringArray names;
    names.Add(apptest::Kx(path));
    return reader.Init(names, nullptr);
  }
  int Code() const
  {
    const KxError* e = reader.GetErrorRecord();
    return e ? e->GetCode() : 0;
  }
  std::vector<float> Displacements(int state)
  {
    KxFRResultSpec spec;
    spec.m_iStateID = state;
    KxFRDisplacementData data;
    if (!reader.GetDisplacements(spec, data, nullptr)) return {};
    const KxFRDisplacementBlock& block = *data.GetBlock(0);
    return std::vector<float>(block.GetVectors(), block.GetVectors() + 3 * block.m_iNumItems);
  }
  std::vector<float> Result(int state, int id)
  {
    KxFRResultSpec spec;
    spec.m_iStateID = state;
    spec.m_iResultID = id;
    KxFRResultData data;
    if (!reader.GetResults(spec, data, nullptr)) return {};
    const KxFRResultBlock& block = *data.GetBlock(0);
    return std::vector<float>(block.GetValues(),
                              block.GetValues() + block.m_iNumItems * block.m_iFloatsPerItem);
  }
};

TEST(KxRadiossFileSet, TheRunIsTheOpenedFileAndTheLaterNumberedOnes)
{
  ScratchFolder folder;
  for (int i = 1; i <= 5; i++)
    RadPut(folder, "runA00" + std::to_string(i), radfixture::Plate(1, 1));
  RadPut(folder, "runB004", radfixture::Plate(1, 1));
  // A numbered file of the run that is not an animation file is left out.
  ASSERT_TRUE(testfiles::WriteBytes(folder.File("runA006"), "not an animation file", 21));
  radfixture::File swapped = radfixture::Plate(1, 1);
  swapped.bigEndian = true;
  swapped.magic = 21547;
  RadPut(folder, "runA007", swapped);
  RadPut(folder, "single.anim", radfixture::Plate(1, 1));

  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  KxRadiossFileSet set;
  ASSERT_TRUE(set.Open(apptest::Kx(folder.File("runA003"))));
  std::vector<std::string> names;
  for (int i = 0; i < set.GetFileNames().GetCount(); i++) {
    const std::string name = Utf8(set.GetFileNames()[i]);
    names.push_back(name.substr(name.rfind('/') + 1));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"runA003", "runA004", "runA005", "runA007"}));
  EXPECT_EQ(set.GetNumFiles(), 4);
  EXPECT_TRUE(set.GetParser(3)->IsByteSwapped());
  EXPECT_EQ(set.GetParser(4), nullptr);
  EXPECT_EQ(set.GetParser(-1), nullptr);
  // The folder is listed by its path: the current folder stays.
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_EQ(std::string(before), std::string(after));

  ASSERT_TRUE(set.Open(apptest::Kx(folder.File("single.anim"))));
  EXPECT_EQ(set.GetNumFiles(), 1);

  MqRadiossReader reader;
  KxStringArray list;
  EXPECT_TRUE(reader.IsKnownDatabaseType(list));
  list.Add(apptest::Kx(folder.File("runA007")));
  EXPECT_TRUE(reader.IsKnownDatabaseType(list));
  list.Add(apptest::Kx(folder.File("runA006")));
  EXPECT_FALSE(reader.IsKnownDatabaseType(list));
  EXPECT_FALSE(KxRadiossFileSet::IsRadiossFile(apptest::Kx(folder.File("missing"))));
}

TEST(KxRadiossFileSet, MeshChangeDecidesMarksTablesAndReferences)
{
  ScratchFolder folder;
  RadMeshChangeRun(folder);
  RadOpened o;
  ASSERT_TRUE(o.Init(folder.File("runA001")));
  ASSERT_TRUE(o.reader.GetMetaData(o.meta, nullptr));
  KxRadiossFileSet& set = *o.reader.GetFileSet();
  ASSERT_EQ(set.GetNumFiles(), 6);
  struct Expected {
    bool equal, starts, computed;
    int reference;
  } expected[] = {{true, true, true, 0},   {true, false, true, 0},   {false, false, false, 0},
                  {false, true, false, 3}, {false, false, false, 3}, {false, false, false, 3}};
  for (int i = 0; i < 6; i++) {
    SCOPED_TRACE(i);
    const KxRadiossParser& p = *set.GetParser(i);
    EXPECT_EQ(p.m_bEqualMesh, expected[i].equal);
    EXPECT_EQ(p.m_bNewMesh, expected[i].starts);
    EXPECT_EQ(p.GetEntry(p.GetNumEntries() - 1)->m_iType == 10001, expected[i].computed);
    EXPECT_EQ(set.FindReferenceFile(i), expected[i].reference);
  }
  // The first file is its own reference: no displacement; file 2 moved 0.5 up from file 0.
  EXPECT_EQ(o.Displacements(0), std::vector<float>(18, 0.0f));
  const std::vector<float> moved = o.Displacements(2);
  ASSERT_EQ(moved.size(), size_t(18));
  EXPECT_FLOAT_EQ(moved[2], 0.5f);
  EXPECT_FLOAT_EQ(moved[0], 0.0f);
  const std::vector<float> finer = o.Displacements(4);
  ASSERT_EQ(finer.size(), size_t(24));
  EXPECT_FLOAT_EQ(finer[3 * 7 + 2], 0.25f);
  // File 5 has more nodes than its reference: no displacements.
  EXPECT_TRUE(o.Displacements(5).empty());
  EXPECT_EQ(o.Code(), 1400);
  EXPECT_TRUE(o.Displacements(6).empty());

  // The computed entry as a result: the values of file 1 against file 0.
  const int computed = set.GetParser(0)->GetNumEntries() - 1;
  int components = 0, count = 0;
  std::unique_ptr<float[]> values = set.GetResultValues(computed, 1, &components, &count);
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(components, 3);
  EXPECT_EQ(count, 18);
  for (int i = 0; i < 6; i++) EXPECT_FLOAT_EQ(values[size_t(3 * i + 2)], 0.25f) << i;
  EXPECT_EQ(set.GetResultValues(computed + 1, 1, &components, &count), nullptr);
  EXPECT_EQ(set.GetResultValues(0, 7, &components, &count), nullptr);
}

TEST(MqRadiossReader, RecordsOfARun)
{
  ScratchFolder folder;
  radfixture::File file = radfixture::Plate(2, 1);
  radfixture::AddBrickAndBeam(file, "Plastic Strain");
  file.ids = file.masses = true;
  RadPut(folder, "carA001", file);
  file.time = 1.5f;
  for (float& z : file.vectors[0].values) z = 0.0f;
  file.vectors[0].name = "Displacement";
  file.vectors[0].values[3 * 9 + 2] = 2.0f;
  RadPut(folder, "carA002", file);

  RadOpened o;
  KxFEMReaderInfo info;
  ASSERT_TRUE(o.reader.GetReaderInfo(info));
  EXPECT_EQ(Utf8(info.m_sName), "Radioss");
  EXPECT_EQ(Utf8(info.m_sKey), "rad");
  EXPECT_EQ(Utf8(info.m_sDescription), "Radioss ModAnim File");
  EXPECT_EQ(Utf8(info.m_sFileFilter), "*.*");
  ASSERT_TRUE(o.Init(folder.File("carA001")));
  ASSERT_TRUE(o.reader.GetMetaData(o.meta, nullptr));
  const KxFRMetaData& m = o.meta;
  EXPECT_EQ(m.m_iAnalysisType, 1);
  EXPECT_EQ(Utf8(m.m_sAnalysisTitle), "Radioss ModAnim");
  EXPECT_EQ(Utf8(m.m_sOccurrenceHeading), "Time");
  ASSERT_EQ(m.m_apGeometries.GetSize(), 1);
  EXPECT_EQ(m.m_apGeometries[0]->m_iID, 1);
  ASSERT_EQ(m.m_apGeometries[0]->m_apGroups.GetSize(), 1);
  EXPECT_EQ(Utf8(m.m_apGeometries[0]->m_apGroups[0]->m_sName), "One and only group");
  EXPECT_EQ(m.m_apGeometries[0]->m_apGroups[0]->m_iGroupByIndex, 0);
  ASSERT_EQ(m.m_apElementProperties.GetSize(), 1);
  const KxFRElementProperty& parts = *m.m_apElementProperties[0];
  EXPECT_EQ(Utf8(parts.m_sName), "Part ID");
  ASSERT_EQ(parts.m_apNames.GetSize(), 4);
  EXPECT_EQ(Utf8(parts.m_apNames[0]->m_sName), "1 Hood");
  EXPECT_EQ(parts.m_apNames[2]->m_iID, 2);
  ASSERT_EQ(m.m_apStates.GetSize(), 2);
  EXPECT_EQ(m.m_apStates[1]->m_iID, 1);
  EXPECT_EQ(Utf8(m.m_apStates[1]->m_sName), "Crash run1.5");
  // The first file's table, ending with the computed displacement.
  ASSERT_EQ(m.m_apResults.GetSize(), 16);
  EXPECT_EQ(m.m_apResults[15]->m_iKind, 3);

  KxFRGeometrySpec spec;
  spec.m_iStateID = 1;
  KxFRGeometryData geometry;
  ASSERT_TRUE(o.reader.GetGeometry(spec, geometry, nullptr));
  ASSERT_EQ(geometry.m_apNodeGroups.GetSize(), 1);
  ASSERT_EQ(geometry.m_apElementGroups.GetSize(), 1);
  const KxFRNodeGroup& nodes = *geometry.GetNodeGroup(0);
  EXPECT_EQ(nodes.GetNumNodes(), 10);
  EXPECT_EQ(nodes.GetIDs()[9], 903);
  EXPECT_FLOAT_EQ(nodes.GetCoordinates()[3 * 9 + 2], 1.0f);
  const KxFRElementGroup& elements = *geometry.GetElementGroup(0);
  EXPECT_EQ(elements.m_iNumElements, 4);
  EXPECT_EQ(elements.m_iConnectivityLength, 18);
  EXPECT_EQ(elements.m_iNumColumns, 1);
  EXPECT_TRUE(elements.m_bNodeIDs);
  EXPECT_EQ(elements.GetID(2), 5000);
  EXPECT_EQ(elements.GetType(2), 9);
  EXPECT_EQ(elements.GetStartIndex(3), 16);
  EXPECT_EQ(elements.GetConnectivityAt(17), 101);
  EXPECT_EQ(elements.GetColumnValue(0, 3), 3);

  // Element results merge the sections; a node result reads as stored.
  const float none = FLT_MAX;
  EXPECT_EQ(o.Result(1, 1), (std::vector<float>{0.0f, 0.01f, 7.5f, none}));
  EXPECT_EQ(o.Result(0, 0).size(), size_t(10));
  EXPECT_TRUE(o.Result(0, 99).empty());
  EXPECT_EQ(o.Code(), 1400);

  // The second file has its own "Displacement"; the first derives its (zero) one.
  EXPECT_EQ(o.Displacements(0), std::vector<float>(30, 0.0f));
  const std::vector<float> own = o.Displacements(1);
  ASSERT_EQ(own.size(), size_t(30));
  EXPECT_EQ(own[3 * 9 + 2], 2.0f);
  EXPECT_EQ(own[0], 0.0f);

  ASSERT_TRUE(o.reader.Close());
  EXPECT_EQ(o.reader.GetFileSet(), nullptr);
  KxFRGeometryData none2;
  EXPECT_FALSE(o.reader.GetGeometry(spec, none2, nullptr));
}

TEST(MqRadiossReader, SingleFileRunsAndCutFiles)
{
  ScratchFolder folder{ScratchFolder::InMemory{}};
  // A single file: no computed entry; its displacements are its own vector or zero.
  radfixture::File file = radfixture::Plate(1, 1);
  RadPut(folder, "one.anim", file);
  file.vectors[0].name = "Displacement";
  RadPut(folder, "own.anim", file);
  for (const char* name : {"one.anim", "own.anim"}) {
    RadOpened o;
    ASSERT_TRUE(o.Init(folder.File(name)));
    ASSERT_TRUE(o.reader.GetMetaData(o.meta, nullptr));
    EXPECT_EQ(o.meta.m_apStates.GetSize(), 1);
    EXPECT_EQ(o.meta.m_apResults.GetSize(), 4);
    const std::vector<float> d = o.Displacements(0);
    ASSERT_EQ(d.size(), size_t(12));
    EXPECT_EQ(d[2], name[1] == 'w' ? 3.0f : 0.0f);
  }

  // Every cut of a file, in either layout, is refused at open with the reason; only the
  // whole file opens.
  KxSetDebugMode(false);
  for (bool solver : {true, false}) {
    SCOPED_TRACE(solver ? "solver layout" : "16-bit layout");
    radfixture::File full = radfixture::Plate(2, 1);
    radfixture::AddBrickAndBeam(full, "Plastic Strain");
    full.ids = full.masses = full.partInts = true;
    full.solverLayout = solver;
    const std::string bytes = radfixture::Write(full);
    const std::string path = folder.File("cutA001");
    // Every length of the first bytes, then a stride prime to the value sizes, the cuts
    // whose reason is checked and the whole file.
    std::vector<size_t> lengths = kittest::CutLengths(bytes);
    for (size_t checked : {size_t(400), size_t(700)})
      if (checked < bytes.size()) lengths.push_back(checked);
    lengths.push_back(bytes.size());
    for (size_t length : lengths) {
      testfiles::WriteBytes(path, bytes.data(), length);
      RadOpened o;
      if (length == bytes.size()) {
        ASSERT_TRUE(o.Init(path));
        ASSERT_TRUE(o.reader.GetMetaData(o.meta, nullptr));
        continue;
      }
      ASSERT_FALSE(o.Init(path)) << length;
      KxError error;
      o.reader.GetError(error);
      const std::string text = apptest::Utf8(error.GetMessage());
      ASSERT_NE(text.find("The Radioss run cannot be read: " + path + ": "), std::string::npos)
          << text;
      // Cut inside the 2D arrays, behind the counts: the reason is the section's.
      if (length == (solver ? 400u : 700u))
        EXPECT_NE(text.find("The 2D section passes the end of the file"), std::string::npos)
            << text;
    }
  }
  KxSetDebugMode(true);
}

// A plate with a brick and a beam carrying every kind of result the files hold, each with
// its own value at every node and element: a nodal function and masses, element functions
// of the three sections (one name shared by the shells and the brick), element masses, the
// 2D, 3D and 1D tensors and two nodal vectors.
radfixture::File RadEveryKind(float dz)
{
  radfixture::File file = radfixture::Plate(2, 1, dz);
  radfixture::AddBrickAndBeam(file, "Plastic Strain");
  file.ids = file.masses = true;
  const int n = file.Nodes();
  radfixture::Function temperature{"Temperature", {}}, velocity{"Velocity", {}};
  radfixture::Function acceleration{"Acceleration", {}};
  file.nodeMasses.clear();
  for (int i = 0; i < n; i++) {
    temperature.values.push_back(100.0f + float(i));
    file.nodeMasses.push_back(0.5f + float(i));
    for (int c = 0; c < 3; c++) {
      velocity.values.push_back(float(1000 * c + i + 1));
      acceleration.values.push_back(-float(1000 * c + 2 * i + 1));
    }
  }
  file.nodalFunctions = {temperature};
  file.vectors = {velocity, acceleration};
  file.facets.functions = {{"Plastic Strain", {0.25f, 0.5f}}};
  file.facets.tensors = {{"Shell Stress", {1, 2, 3, 11, 12, 13}}};
  file.facets.masses = {2.0f, 3.0f};
  file.bricks.functions = {{"Plastic Strain", {7.5f}}};
  file.bricks.tensors = {{"Solid Stress", {201, 202, 203, 204, 205, 206}}};
  file.bricks.masses = {4.0f};
  file.beams.functions = {{"Beam Energy", {42.0f}}};
  file.beams.tensors = {{"Beam Forces", {301, 302, 303, 304, 305, 306, 307, 308, 309}}};
  file.beams.masses = {1.5f};
  return file;
}

// Every result of a run of two such files, read through the reader, holds the file's
// value at every node and element (the no-value marker where a section has none); the
// vectors reach every node of the program's model, not the first third of them.
TEST(MqRadiossReader, EveryResultKindHoldsTheFileValuesAtEveryNodeAndElement)
{
  ScratchFolder folder;
  const radfixture::File first = RadEveryKind(0.0f), second = RadEveryKind(0.5f);
  RadPut(folder, "allA001", first);
  RadPut(folder, "allA002", second);
  RadOpened o;
  ASSERT_TRUE(o.Init(folder.File("allA001")));
  ASSERT_TRUE(o.reader.GetMetaData(o.meta, nullptr));
  const int n = first.Nodes();
  const float none = FLT_MAX;
  struct Expected {
    int kind, mapping, components;
    std::vector<float> values;  // state 0, items after items
  };
  std::map<std::string, Expected> expected;
  expected["Temperature"] = {1, 1, 1, first.nodalFunctions[0].values};
  expected["Node Mass"] = {1, 1, 1, first.nodeMasses};
  expected["Velocity"] = {2, 1, 3, first.vectors[0].values};
  expected["Acceleration"] = {2, 1, 3, first.vectors[1].values};
  expected["Displacement"] = {3, 1, 3, std::vector<float>(size_t(3 * n), 0.0f)};
  // Elements: the two shells, the brick, the beam.
  expected["Plastic Strain"] = {1, 2, 1, {0.25f, 0.5f, 7.5f, none}};
  expected["Beam Energy"] = {1, 2, 1, {none, none, none, 42.0f}};
  expected["Element Mass"] = {1, 2, 1, {2.0f, 3.0f, 4.0f, 1.5f}};
  expected["Shell Stress"] = {4, 2, 3, {1, 2, 3, 11, 12, 13, none, none, none, none, none, none}};
  std::vector<float> solid(12, none);
  solid.insert(solid.end(), {201, 202, 203, 204, 205, 206});
  solid.insert(solid.end(), 6, none);
  expected["Solid Stress"] = {4, 2, 6, solid};
  const char* const components[9] = {"Axial Force", "XY Shear Force", "XZ Shear Force",
                                     "Moment 1",    "Moment 2",       "Moment 3",
                                     "Moment 4",    "Moment 5",       "Moment 6"};
  for (int c = 0; c < 9; c++)
    expected[std::string(components[c]) + " Beam Forces"] = {
        1, 2, 1, {none, none, none, float(301 + c)}};

  std::map<std::string, int> ids;
  for (int r = 0; r < o.meta.m_apResults.GetSize(); r++) {
    const KxFRResult& info = *o.meta.m_apResults[r];
    ids[Utf8(info.m_sName)] = info.m_iID;
    const auto want = expected.find(Utf8(info.m_sName));
    ASSERT_NE(want, expected.end()) << Utf8(info.m_sName);
    EXPECT_EQ(info.m_iKind, want->second.kind) << want->first;
    EXPECT_EQ(info.m_iMapping, want->second.mapping) << want->first;
    EXPECT_EQ(info.m_iNumComponents, want->second.components) << want->first;
  }
  ASSERT_EQ(ids.size(), expected.size());
  for (int state = 0; state < 2; state++)
    for (const auto& [name, want] : expected) {
      SCOPED_TRACE(name + " of state " + std::to_string(state));
      std::vector<float> values = want.values;
      // The computed displacement of the second file: its coordinates less the first's.
      if (name == "Displacement" && state == 1)
        for (size_t k = 0; k < values.size(); k++)
          values[k] = second.coordinates[k] - first.coordinates[k];
      KxFRResultSpec spec;
      spec.m_iStateID = state;
      spec.m_iResultID = ids[name];
      KxFRResultData data;
      ASSERT_TRUE(o.reader.GetResults(spec, data, nullptr));
      const KxFRResultBlock& block = *data.GetBlock(0);
      EXPECT_EQ(block.m_iFloatsPerItem, want.components);
      EXPECT_EQ(size_t(block.m_iNumItems) * size_t(want.components), values.size());
      EXPECT_EQ(std::vector<float>(block.GetValues(),
                                   block.GetValues() + block.m_iNumItems * block.m_iFloatsPerItem),
                values);
    }

  // Through the data manager: the x velocities of the program's model are the file's, at
  // every node of every part.
  KxDataManager manager(nullptr);
  ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr));
  KxDatabase* database = manager.OpenDatabase(0, apptest::Kx(folder.File("allA001")), nullptr);
  ASSERT_NE(database, nullptr);
  KxIntArray states;
  database->GetMetaData()->GetStateIDs(states);
  KxIntPairArray scalars, vectors;
  database->GetMetaData()->GetVectorResultSections(vectors);
  KxStateLoadSpec load;
  load.m_paScalarKeys = &scalars;
  load.m_paVectorKeys = &vectors;
  KxIntArray firstState(states[0]);
  ASSERT_TRUE(database->AddStates(firstState, &load, false, nullptr));
  const KxDataFEMModel* model = database->GetStateAt(0)->GetModelAt(0);
  const KxDataFEMGeometry* geometry = model->GetGeometry();
  std::set<float> shown, written;
  for (int i = 0; i < n; i++) written.insert(first.vectors[0].values[size_t(3 * i)]);
  const KxDataVectorResult* velocity = nullptr;
  for (int r = 0; r < model->GetNumVectorResults(); r++) {
    const KxDataResultInfo* info = database->GetMetaData()->m_apVectorInfo.GetByID(
        model->GetVectorResultAt(r)->GetResultID().first);
    if (info && Utf8(info->m_sName) == "Velocity") velocity = model->GetVectorResultAt(r);
  }
  ASSERT_NE(velocity, nullptr);
  for (int p = 0; p < geometry->GetNumParts() && p < velocity->GetNumPartResults(); p++) {
    const KxVectorArray* part = velocity->GetPartResult(p)->GetVectors();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetCount(), geometry->GetPart(p)->GetNumNodes());
    for (int i = 0; i < part->GetCount(); i++) shown.insert((*part)[i].x);
  }
  EXPECT_EQ(shown, written);
}

// A run whose files end with their materials and properties, as the solver writes runs
// with a part hierarchy, opens; one whose counts run past the file's end is refused with
// the read error and the cause.
TEST(MqRadiossReader, RunsWithMaterialsAndPropertiesOpen)
{
  ScratchFolder folder;
  radfixture::File file = radfixture::Plate(2, 1);
  radfixture::AddBrickAndBeam(file, "Plastic Strain");
  file.solverLayout = file.bigEndian = true;
  file.partInts = true;
  file.materials = {{"Dummy Material", 1},
                    {"2:MAT_PIECEWISE_LINEAR_PLASTICITY:2 TITLE:", 2},
                    {"3:MAT_RIGID:3 TITLE:", 3}};
  file.properties = {{"1:SECTION_SHELL:1 TITLE:probe_section", 1},
                     {"2:SECTION_SOLID:2 TITLE:", 2},
                     {"3:SECTION_BEAM:3 TITLE:", 3},
                     {"4:SECTION_SHELL:4 TITLE:", 4}};
  RadPut(folder, "hierA001", file);
  file.time = 1.0f;
  RadPut(folder, "hierA002", file);
  RadOpened o;
  ASSERT_TRUE(o.Init(folder.File("hierA001")));
  ASSERT_TRUE(o.reader.GetMetaData(o.meta, nullptr));
  EXPECT_EQ(o.meta.m_apStates.GetSize(), 2);
  ASSERT_EQ(o.meta.m_apElementProperties.GetSize(), 1);
  EXPECT_EQ(o.meta.m_apElementProperties[0]->m_apNames.GetSize(), 4);

  std::string bytes = radfixture::Write(file);
  // The material count, behind the subsets, raised past what the file holds.
  const size_t countAt = bytes.size() - 7 * 54 - 8;
  bytes[countAt] = 0;
  bytes[countAt + 3] = 9;
  ASSERT_TRUE(testfiles::WriteBytes(folder.File("cutB001"), bytes.data(), bytes.size()));
  KxSetDebugMode(false);
  RadOpened refused;
  EXPECT_FALSE(refused.Init(folder.File("cutB001")));
  KxSetDebugMode(true);
  EXPECT_EQ(refused.Code(), KX_ERR_FILE_READ);
  KxError error;
  refused.reader.GetError(error);
  EXPECT_NE(Utf8(error.GetMessage()).find("Error reading materials and properties"),
            std::string::npos)
      << Utf8(error.GetMessage());
}

// Three files of a moving plate with a brick and a beam; the one kxdbdump reads.
std::vector<std::pair<std::string, std::string>> RadDumpRun(bool solverLayout = false)
{
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 1; i <= 3; i++) {
    radfixture::File file = radfixture::Plate(2, 1, 0.5f * float(i - 1));
    radfixture::AddBrickAndBeam(file, "Plastic Strain");
    file.ids = true;
    file.time = float(i);
    if (solverLayout) {
      // As the solver writes its runs: big-endian, 8-bit texts, one deletion byte each.
      file.solverLayout = file.bigEndian = true;
      file.magic = 21548;
    }
    files.push_back({"runA00" + std::to_string(i), radfixture::Write(file)});
  }
  return files;
}

// The run in the solver's layout and in the 16-bit one.
class RadRunLayouts : public ::testing::TestWithParam<bool> {};

TEST_P(RadRunLayouts, RunOpensThroughTheDataManager)
{
  ScratchFolder folder;
  for (const auto& f : RadDumpRun(GetParam()))
    ASSERT_TRUE(testfiles::WriteBytes(folder.File(f.first), f.second.data(), f.second.size()));
  KxDataManager manager(nullptr);
  ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr));
  KxDatabase* database = manager.OpenDatabase(0, apptest::Kx(folder.File("runA002")), nullptr);
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(database->GetInterface()->GetInterfaceType(), 1008);
  KxIntArray states;
  database->GetMetaData()->GetStateIDs(states);
  ASSERT_EQ(states.GetCount(), 2);
  KxIntPairArray scalars, vectors;
  database->GetMetaData()->GetScalarResultSections(scalars);
  database->GetMetaData()->GetVectorResultSections(vectors);
  KxStateLoadSpec spec;
  spec.m_paScalarKeys = &scalars;
  spec.m_paVectorKeys = &vectors;
  KxIntArray last(states[1]);
  ASSERT_TRUE(database->AddStates(last, &spec, false, nullptr));
  const KxDataState* state = database->GetStateAt(0);
  ASSERT_NE(state, nullptr);
  ASSERT_GE(state->GetNumModels(), 1);
  const KxDataFEMGeometry* geometry = state->GetModelAt(0)->GetGeometry();
  int elements = 0;
  for (int p = 0; p < geometry->GetNumParts(); p++)
    elements += geometry->GetPart(p)->GetNumElements();
  EXPECT_EQ(elements, 4);
  EXPECT_EQ(geometry->GetNumParts(), 4);
  KxIntArray parts;
  database->GetMetaData()->GetAllPartIDs(parts);
  EXPECT_EQ(parts.GetCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(MqRadiossReader, RadRunLayouts, ::testing::Bool());

// The run kxdbdump reads for its golden output is the fixture writer's; with
// PX_WRITE_FIXTURES set the test writes it into the source tree instead of comparing.
TEST(MqRadiossReader, CheckedInRunIsTheWritersOutput)
{
  const std::string data = std::string(PX_SOURCE_DIR) + "/tests/data/radioss/";
  const bool write = std::getenv("PX_WRITE_FIXTURES") != nullptr;
  for (const auto& f : RadDumpRun()) {
    if (write)
      ASSERT_TRUE(testfiles::WriteBytes(data + f.first, f.second.data(), f.second.size()));
    else
      EXPECT_EQ(testfiles::ReadBytes(data + f.first), f.second) << f.first;
  }
}

// Writes the seeds of the animation-file fuzz target (with PX_WRITE_FIXTURES set).
TEST(MqRadiossReader, FuzzSeedsFromTheWriter)
{
  if (!std::getenv("PX_WRITE_FIXTURES")) GTEST_SKIP() << "PX_WRITE_FIXTURES not set";
  const std::string corpus = std::string(PX_SOURCE_DIR) + "/tests/fuzz/corpus/fuzz_radioss/";
  int seed = 0;
  for (int magic : {21547, 21548})
    for (bool big : {false, true})
      for (bool solver : {false, true}) {
        radfixture::File file = radfixture::Plate(2, 1);
        radfixture::AddBrickAndBeam(file, "Plastic Strain");
        file.magic = magic;
        file.bigEndian = big;
        file.solverLayout = solver;
        file.ids = file.masses = big;
        file.partInts = !big;
        file.skews = magic == 21548 ? 1 : 0;
        radfixture::Subset subset;
        subset.name = "S";
        subset.lists[1] = {0};
        file.subsets = {subset};
        // The solver's files of runs with a part hierarchy end with materials and
        // properties.
        if (solver) {
          file.materials = {{"Dummy Material", 1}, {"2:MAT_ELASTIC:2 TITLE:", 2}};
          file.properties = {{"1:SECTION_SHELL:1 TITLE:probe_section", 1}};
          file.blankPadded = big;
        }
        radfixture::File next = file;
        next.vectors[0].name = "Displacement";
        const std::string packed = fuzz::ReaderFiles::Pack(
            {{"runA001", radfixture::Write(file)}, {"runA002", radfixture::Write(next)}});
        ASSERT_TRUE(testfiles::WriteBytes(corpus + "run_" + std::to_string(seed++), packed.data(),
                                          packed.size()));
      }
}

}  // namespace
