// The VTU/PVD collection reader on collections written by the fixture writer: states per
// timestep, geometries per part, the result-ID scheme, every error text, and a whole
// collection opened through the data manager.
#include <cmath>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "../AppTestSupport.h"
#include "FileBytes.h"
#include "KxArray.h"
#include "KxDataFEMInterface.h"
#include "KxDataInterface.h"
#include "KxDataManager.h"
#include "KxDataResults.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxError.h"
#include "KxFRRecords.h"
#include "KxIntPairArray.h"
#include "MqEuroplexusReader.h"
#include "MqReaderRegistration.h"
#include "RealFiles.h"
#include "VtuFixtureWriter.h"
#include "fuzz/FuzzReaderFiles.h"

namespace {

using apptest::ScratchFolder;
using apptest::Utf8;
using vtufixture::Encoding;

// A grid with one hexahedron and the given point arrays.
std::string OneHex(const std::vector<vtufixture::DataArray>& pointData)
{
  // HexBlock(1, 1, 1, ...) yields one cell with 8 points. The block's own cell arrays are dropped,
  // so the caller's point arrays are the only results the reader can find, and a test can count
  // them exactly.
  vtufixture::Grid grid;
  grid.pieces.push_back(vtufixture::HexBlock(1, 1, 1, 0.0, 0.0));
  grid.pieces[0].pointData = pointData;
  grid.pieces[0].cellData.clear();
  return vtufixture::WriteVtu(grid);
}

// Holds eight ones, one value per corner of the single hexahedron from OneHex. On a grid with
// another number of points the array would have the wrong length.
vtufixture::DataArray Scalar(const char* name)
{
  return {name, "Float32", 1, std::vector<double>(8, 1.0)};
}

// Pairs one reader with the metadata it fills, so that each open starts without an error record or
// parts from an earlier one. The metadata is declared after the reader and is therefore destroyed
// before it.
struct Opened {
  std::unique_ptr<MqEuroplexusReader> reader{new MqEuroplexusReader};
  KxFRMetaData meta;
  // Wraps the path in a list of one, because the reader refuses a list that does not hold exactly
  // one name. On false the reason is read through Code() and Message().
  bool Init(const std::string& path)
  {
    KxStringArray names;
    names.Add(apptest::Kx(path));
    return reader->Init(names, nullptr);
  }
  // Gives an empty string when the reader holds no error record, so it can be streamed into an
  // assertion without a null check.
  std::string Message() const
  {
    const KxError* e = reader->GetErrorRecord();
    return e ? Utf8(e->GetMessage()) : std::string();
  }
  // Gives 0 when there is no error record. Tests that expect a failure compare with a nonzero
  // code, so a failure that recorded nothing is noticed too.
  int Code() const
  {
    const KxError* e = reader->GetErrorRecord();
    return e ? e->GetCode() : 0;
  }
};

TEST(MqEuroplexusReader, RecognisesByExtensionOnly)
{
  MqEuroplexusReader reader;
  // None of these files is created, so the answer can rest on the names alone. Case is ignored,
  // one foreign name spoils the list, and an empty list counts as known. The suffix has to end the
  // file name itself: "dir.vtu/file" has it on the folder, and "vtu" has no dot.
  struct Case {
    std::vector<const char16_t*> names;
    bool known;
  } cases[] = {{{u"a.vtu"}, true},
               {{u"B.VTU"}, true},
               {{u"run.Pvd", u"x.vtu"}, true},
               {{}, true},
               {{u"a.vtk"}, false},
               {{u"dir.vtu/file"}, false},
               {{u"a.vtu", u"b.txt"}, false},
               {{u"vtu"}, false}};
  for (const Case& c : cases) {
    KxStringArray names;
    for (const char16_t* n : c.names) names.Add(KxString(n));
    EXPECT_EQ(reader.IsKnownDatabaseType(names), c.known)
        << (c.names.empty() ? "" : Utf8(c.names[0]));
  }
  KxFEMReaderInfo info;
  ASSERT_TRUE(reader.GetReaderInfo(info));
  EXPECT_EQ(Utf8(info.m_sDescription), "VTU/PVD File");
  EXPECT_EQ(Utf8(info.m_sFileFilter), "*.vtu;*.pvd");
  EXPECT_EQ(reader.GetReaderKind(), 10);
  EXPECT_FALSE(reader.HasMenu());
}

TEST(MqEuroplexusReader, SingleUpperCaseFileIsOneGeometryAndState)
{
  ScratchFolder folder;
  // The suffix is in upper case on disk as well, so both the choice of file type and the group
  // name "Plate" have to cope with it.
  ASSERT_TRUE(vtufixture::WriteText(folder.File("Plate.VTU"), OneHex({Scalar("T")})));
  Opened o;
  ASSERT_TRUE(o.Init(folder.File("Plate.VTU"))) << o.Message();
  ASSERT_TRUE(o.reader->GetMetaData(o.meta, nullptr));
  EXPECT_EQ(o.meta.m_iAnalysisType, 1);
  EXPECT_EQ(Utf8(o.meta.m_sAnalysisTitle), "VTU Analysis");
  EXPECT_EQ(Utf8(o.meta.m_sOccurrenceHeading), "Time");
  ASSERT_EQ(o.meta.m_apGeometries.GetSize(), 1);
  // A grid opened on its own gets geometry ID 0, while grids of a collection carry their part
  // number. The displayed name still counts from 1.
  EXPECT_EQ(o.meta.m_apGeometries[0]->m_iID, 0);
  EXPECT_EQ(Utf8(o.meta.m_apGeometries[0]->m_sName), "Geometry 1");
  EXPECT_EQ(Utf8(o.meta.m_apGeometries[0]->m_apGroups[0]->m_sName), "Plate");
  ASSERT_EQ(o.meta.m_apStates.GetSize(), 1);
  EXPECT_EQ(o.meta.m_apStates[0]->m_iID, 1);
  EXPECT_EQ(Utf8(o.meta.m_apStates[0]->m_sName), "Unique state");
  // No time is known for a lone grid, so its reference value is FLT_MAX, the same value a data set
  // without a timestep gets in a collection.
  EXPECT_EQ(o.meta.m_apStates[0]->m_fReferenceValue, FLT_MAX);
  ASSERT_EQ(o.meta.m_apResults.GetSize(), 1);
  // With part 0 and component 0 the result ID shrinks to the number of the array, counted from 1:
  // 0 * 1000000 + 0 * 10000 + 1.
  EXPECT_EQ(o.meta.m_apResults[0]->m_iID, 1);
  EXPECT_EQ(o.meta.m_apResults[0]->GetModelIDs(), nullptr);
}

TEST(MqEuroplexusReader, TimestepsBecomeStatesInOrderOfFirstMention)
{
  ScratchFolder folder;
  ASSERT_TRUE(vtufixture::WriteText(folder.File("a.vtu"), OneHex({Scalar("T")})));
  ASSERT_TRUE(vtufixture::WriteText(folder.File("b.vtu"), OneHex({Scalar("T")})));
  ASSERT_TRUE(vtufixture::WriteText(folder.File("c.vtu"), OneHex({Scalar("T")})));
  // Backslashes in the file names are taken as separators.
  ASSERT_TRUE(vtufixture::WriteText(folder.File("run.pvd"),
                                    vtufixture::WritePvd({{0.5, true, 1, true, "a.vtu"},
                                                          {0.0, true, 1, true, ".\\b.vtu"},
                                                          {0.5, true, 2, true, "c.vtu"},
                                                          {0, false, 3, true, "a.vtu"}})));
  // State IDs are handed out as timesteps first appear: 0.5 gets 1, 0.0 gets 2, and the third data
  // set joins state 1 because 0.5 is already known. The list is then sorted by time, so a state's
  // ID must not be used as its index in m_apStates.
  Opened o;
  ASSERT_TRUE(o.Init(folder.File("run.pvd"))) << o.Message();
  ASSERT_TRUE(o.reader->GetMetaData(o.meta, nullptr));
  ASSERT_EQ(o.meta.m_apStates.GetSize(), 3);
  // Ascending time: 0.0 (state 2), 0.5 (state 1), none (state 3, at the largest double).
  EXPECT_EQ(o.meta.m_apStates[0]->m_iID, 2);
  EXPECT_EQ(Utf8(o.meta.m_apStates[0]->m_sName), "Time = 0.000000");
  EXPECT_EQ(o.meta.m_apStates[1]->m_iID, 1);
  EXPECT_EQ(Utf8(o.meta.m_apStates[1]->m_sName), "Time = 0.500000");
  EXPECT_FLOAT_EQ(o.meta.m_apStates[1]->m_fReferenceValue, 0.5f);
  EXPECT_EQ(o.meta.m_apStates[1]->m_iReferenceKind, 1);
  EXPECT_EQ(o.meta.m_apStates[2]->m_iID, 3);
  // The reference value is compared as a float, which cannot hold the largest double, so the
  // expected value is FLT_MAX and not infinity.
  EXPECT_EQ(o.meta.m_apStates[2]->m_fReferenceValue, FLT_MAX);
  // Part 3 occurs only in the data set without a timestep and adds no geometry of its own here;
  // the list holds parts 1 and 2.
  ASSERT_EQ(o.meta.m_apGeometries.GetSize(), 2);
  EXPECT_EQ(o.meta.m_apGeometries[0]->m_iID, 1);
  EXPECT_EQ(o.meta.m_apGeometries[1]->m_iID, 2);
  EXPECT_EQ(Utf8(o.meta.m_apGeometries[1]->m_sName), "Geometry 2");
  EXPECT_EQ(Utf8(o.meta.m_apGeometries[1]->m_apGroups[0]->m_sName), "c");
  // The state with ID 2 lists both geometries although only part 1 has a grid at time 0.0. The
  // variant paired with each geometry is the state's own ID, since the grid may differ from step
  // to step.
  KxIntArray models, variants;
  o.meta.m_apStates[0]->GetGeometries(models, variants);
  ASSERT_EQ(models.GetCount(), 2);
  EXPECT_EQ(models[1], 2);
  EXPECT_EQ(variants[0], 2);
  EXPECT_EQ(variants[1], 2);

  KxFRGeometrySpec spec;
  KxFRGeometryData data;
  // State 1 is time 0.5, where part 2 has c.vtu. The same geometry at state 2 has no grid, so
  // being listed by a state does not mean that GetGeometry will succeed there.
  spec.m_iStateID = 1;
  spec.m_iGeometryID = 2;
  EXPECT_TRUE(o.reader->GetGeometry(spec, data, nullptr)) << o.Message();
  spec.m_iStateID = 2;
  EXPECT_FALSE(o.reader->GetGeometry(spec, data, nullptr));
  EXPECT_EQ(o.Code(), 1001);
  EXPECT_EQ(o.Message(), "Vtu grid with id 2 not found at state id 2");
}

// A result ID is part * 1000000 + component * 10000 + array number, the array number counting from
// 1. For example 3040002 is part 3, component 4, second array. A result keeps the ID from the part
// that defined it, even when it is read for another part.
TEST(MqEuroplexusReader, ResultIdsEncodePartComponentAndGrid)
{
  ScratchFolder folder;
  // Eight points with six components make 48 values, and i % 6 gives each point the tuple 0, 1, 2,
  // 3, 4, 5. A value read back therefore names the component it came from.
  std::vector<double> six(48);
  for (size_t i = 0; i < six.size(); i++) six[i] = double(i % 6);
  ASSERT_TRUE(vtufixture::WriteText(
      folder.File("p3.vtu"), OneHex({Scalar("A"), {"S", "Float32", 6, six}, Scalar("Only3")})));
  ASSERT_TRUE(vtufixture::WriteText(folder.File("p4.vtu"), OneHex({Scalar("A")})));
  ASSERT_TRUE(vtufixture::WriteText(
      folder.File("c.pvd"),
      vtufixture::WritePvd({{1, true, 3, true, "p3.vtu"}, {1, true, 4, true, "p4.vtu"}})));
  Opened o;
  ASSERT_TRUE(o.Init(folder.File("c.pvd"))) << o.Message();
  ASSERT_TRUE(o.reader->GetMetaData(o.meta, nullptr));
  // The magnitude takes the component number after the last real one, 6 for a six-component array,
  // yet it is listed ahead of the components. "A" of part 4 has no entry of its own, because it
  // shares the name and ID of part 3's array.
  std::vector<std::pair<int, std::string>> expected = {
      {3000001, "A"},    {3060002, "S magnitude"}, {3000002, "S[0]"},
      {3010002, "S[1]"}, {3020002, "S[2]"},        {3030002, "S[3]"},
      {3040002, "S[4]"}, {3050002, "S[5]"},        {3000003, "Only3"}};
  // Has to be an ASSERT, as the loop below indexes the results by the length of the expected list.
  ASSERT_EQ(o.meta.m_apResults.GetSize(), int(expected.size()));
  for (size_t i = 0; i < expected.size(); i++) {
    EXPECT_EQ(o.meta.m_apResults[int(i)]->m_iID, expected[i].first);
    EXPECT_EQ(Utf8(o.meta.m_apResults[int(i)]->m_sName), expected[i].second);
  }
  // "A" is in every grid; "Only3" lists its part.
  EXPECT_EQ(o.meta.m_apResults[0]->GetModelIDs(), nullptr);
  // The pointer is null for a result found in all grids, so it must be tested before the list
  // behind it is read.
  ASSERT_NE(o.meta.m_apResults[8]->GetModelIDs(), nullptr);
  ASSERT_EQ(o.meta.m_apResults[8]->GetModelIDs()->GetCount(), 1);
  EXPECT_EQ((*o.meta.m_apResults[8]->GetModelIDs())[0], 3);

  // State 1 is the only state, since both data sets have timestep 1. The model is passed apart
  // from the result ID because the two may name different parts.
  auto read = [&](int model, int id, KxFRResultData& data) {
    KxFRResultSpec spec;
    spec.m_iStateID = 1;
    spec.m_iModelID = model;
    spec.m_iResultID = id;
    return o.reader->GetResults(spec, data, nullptr);
  };
  // Each read gets its own data object, so block 0 holds the values of that read alone.
  KxFRResultData magnitude, component, scalar, missing;
  ASSERT_TRUE(read(3, 3060002, magnitude)) << o.Message();
  // The magnitude is the plain root of the sum of squares over all six components: 0 + 1 + 4 + 9 +
  // 16 + 25 = 55. No component is weighted, even though six components could be a symmetric
  // tensor.
  EXPECT_FLOAT_EQ(magnitude.GetBlock(0)->GetValues()[0], std::sqrt(55.0f));
  ASSERT_TRUE(read(3, 3040002, component));
  EXPECT_FLOAT_EQ(component.GetBlock(0)->GetValues()[0], 4.0f);
  ASSERT_TRUE(read(4, 3000001, scalar));  // defined in part 3, read from part 4's grid
  // One item per point of part 4's single hexahedron, which shows the values are laid out on the
  // grid asked for.
  EXPECT_EQ(scalar.GetBlock(0)->m_iNumItems, 8);
  EXPECT_FALSE(read(5, 3000001, missing));
  EXPECT_EQ(o.Code(), 1001);
  EXPECT_EQ(o.Message(), "Vtu grid with id 5 not found at state id 1");
}

TEST(MqEuroplexusReader, FailuresCarryCodeAndText)
{
  ScratchFolder folder;
  // A valid grid for the collections to refer to, so the cases that name it fail because of the
  // collection and not because of the grid.
  ASSERT_TRUE(vtufixture::WriteText(folder.File("g.vtu"), OneHex({})));
  // The second Collection is empty but still counts as a duplicate. No Collection at all gives the
  // same message, so the rule is exactly one.
  const std::string twice =
      "<VTKFile><Collection><DataSet part=\"1\" "
      "file=\"g.vtu\"/></Collection><Collection/></VTKFile>";
  // An empty message means that only the code is compared. In bad.pvd the text is 14 bytes long:
  // "<VTKFile>" takes bytes 1 to 9, so the unfinished element opens at byte 10, which is the
  // position the message reports.
  struct Case {
    const char* file;
    std::string text;  // written unless empty
    int code;
    std::string message;
  } cases[] = {
      {"twice.pvd", twice, 1001, "Pvd file read error : \"Collection\" must be unique."},
      {"none.pvd", "<VTKFile/>", 1001, "Pvd file read error : \"Collection\" must be unique."},
      {"empty.pvd", "<VTKFile><Collection/></VTKFile>", 1001,
       "Pvd file " + folder.File("empty.pvd") + " has no data sets"},
      {"nopart.pvd", vtufixture::WritePvd({{0, true, 0, false, "g.vtu"}}), 1004,
       "DataSet without valid part attribute"},
      {"negpart.pvd", vtufixture::WritePvd({{0, true, -2, true, "g.vtu"}}), 1004,
       "DataSet without valid part attribute"},
      {"nogrid.pvd", vtufixture::WritePvd({{0, true, 1, true, "absent.vtu"}}), 1101,
       "Error reading Vtu file " + folder.File("absent.vtu") + " : cannot read the file"},
      {"bad.pvd", "<VTKFile><Coll", 1105,
       "Error reading Vtu file " + folder.File("bad.pvd") +
           " : Failed to read Element name at line 1, byte 10 (the file ends at byte 14)"},
      {"missing.vtu", "", 1101, ""},
      {"g.txt", "x", 1109, ""},
  };
  for (const Case& c : cases) {
    if (!c.text.empty()) ASSERT_TRUE(vtufixture::WriteText(folder.File(c.file), c.text));
    // A fresh reader per case, so the code and text that are checked cannot stem from the case
    // before.
    Opened o;
    EXPECT_FALSE(o.Init(folder.File(c.file))) << c.file;
    EXPECT_EQ(o.Code(), c.code) << c.file;
    if (!c.message.empty()) EXPECT_EQ(o.Message(), c.message) << c.file;
  }
  // Not exactly one name: false, nothing recorded.
  MqEuroplexusReader reader;
  // The same valid file twice, so the number of names is the only possible reason for the refusal.
  KxStringArray two;
  two.Add(apptest::Kx(folder.File("g.vtu")));
  two.Add(apptest::Kx(folder.File("g.vtu")));
  EXPECT_FALSE(reader.Init(two, nullptr));
  EXPECT_FALSE(reader.HasError());
  // Metadata of a reader that loaded nothing; geometry of a state never assigned.
  KxFRMetaData meta;
  // This is the reader whose Init was just refused; it has no parts, and GetMetaData records the
  // error that Init did not.
  EXPECT_FALSE(reader.GetMetaData(meta, nullptr));
  EXPECT_EQ(Utf8(reader.GetErrorRecord()->GetMessage()),
            "Could not load meta data : no parts in the database");
  Opened o;
  ASSERT_TRUE(o.Init(folder.File("g.vtu")));
  KxFRGeometrySpec spec;
  // Geometry 0 is right for a lone grid, so only the state is at fault. A state without any grids
  // has its own message, unlike a known state that lacks the grid asked for.
  spec.m_iStateID = 7;
  spec.m_iGeometryID = 0;
  KxFRGeometryData data;
  EXPECT_FALSE(o.reader->GetGeometry(spec, data, nullptr));
  EXPECT_EQ(o.Message(), "No Vtu grids found at state id 7 for geometry 0");
}

TEST(MqEuroplexusReader, CollectionOpensThroughTheDataManager)
{
  ScratchFolder folder;
  ASSERT_TRUE(vtufixture::WriteCollection(folder.Path(), "two", 3));
  KxDataManager manager(nullptr);
  // The manager finds readers through its interface directory, so they have to be registered there
  // before OpenDatabase can pick one.
  ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr));
  KxDatabase* database = manager.OpenDatabase(0, apptest::Kx(folder.File("two.pvd")), nullptr);
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(database->GetInterface()->GetInterfaceType(), 1020);
  KxIntArray states;
  database->GetMetaData()->GetStateIDs(states);
  ASSERT_EQ(states.GetCount(), 3);
  KxIntPairArray scalars, vectors;
  database->GetMetaData()->GetScalarResultSections(scalars);
  database->GetMetaData()->GetVectorResultSections(vectors);
  // The spec holds the addresses of the two key arrays, not the arrays, so both must stay alive
  // until AddStates has returned.
  KxStateLoadSpec spec;
  spec.m_paScalarKeys = &scalars;
  spec.m_paVectorKeys = &vectors;
  // Only the last of the three steps is loaded, which is why it is found at index 0 below.
  KxIntArray last(states[2]);
  ASSERT_TRUE(database->AddStates(last, &spec, false, nullptr));
  const KxDataState* state = database->GetStateAt(0);
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(state->GetNumModels(), 2);
  int points = 0, elements = 0;
  for (int m = 0; m < 2; m++) {
    const KxDataFEMGeometry* geometry = state->GetModelAt(m)->GetGeometry();
    points += geometry->GetPart(0)->GetNumNodes();
    elements += geometry->GetPart(0)->GetNumElements();
  }
  // The counts fit one part of two hexahedra sharing a face, 8 + 8 - 4 = 12 nodes, and a second
  // part of one hexahedron with 8.
  EXPECT_EQ(points, 12 + 8);
  EXPECT_EQ(elements, 2 + 1);
  // Part 2 of the last step: its temperature at the first point is x + shift = 2 + 2, its
  // stress component 5 of its one cell is 0.5 + 2.
  auto scalarID = [&](const char16_t* name) {
    const KxDatabaseMetaData& meta = *database->GetMetaData();
    for (int i = 0; i < meta.m_apScalarInfo.GetSize(); i++)
      if (meta.m_apScalarInfo[i]->m_sName == name) return meta.m_apScalarInfo[i]->m_iID;
    // The IDs are looked up by name; -1 marks a name that was not found and is what the ASSERT_GE
    // checks below catch.
    return -1;
  };
  const int temperatureID = scalarID(u"Temperature"), stressID = scalarID(u"Stress[5]");
  ASSERT_GE(temperatureID, 0);
  ASSERT_GE(stressID, 0);
  const KxDataFEMModel* model = state->GetModelAt(0);
  // Part 2 is recognised by its 8 nodes, so the test does not depend on the order of the models in
  // the state.
  if (model->GetGeometry()->GetPart(0)->GetNumNodes() != 8) model = state->GetModelAt(1);
  // Both flags are needed because the value checks sit inside conditions: if neither result turned
  // up, the loop would otherwise pass without having compared anything.
  bool temperature = false, stress = false;
  for (int r = 0; r < model->GetNumScalarResults(); r++) {
    const KxDataScalarResult* result = model->GetScalarResultAt(r);
    const KxDataPartScalarResult* part = result->GetPartResult(0);
    // A result can lack values for this part, so both pointers are tested before the first value
    // is read.
    if (!part || !part->GetValues()) continue;
    if (result->GetResultID().first == temperatureID) {
      temperature = true;
      EXPECT_FLOAT_EQ((*part->GetValues())[0], 4.0f);
    }
    if (result->GetResultID().first == stressID) {
      stress = true;
      EXPECT_FLOAT_EQ((*part->GetValues())[0], 2.5f);
    }
  }
  EXPECT_TRUE(temperature);
  EXPECT_TRUE(stress);
}

// The same collection with its data sets on one line, or the whole file on one line, opens
// as the one-per-line form does (the whole file on one line was taken for an ANSYS result
// file, whose title bytes it fills with text, and refused "File suffix").
TEST(MqEuroplexusReader, DataSetsOnOneLineOpenAsOnePerLine)
{
  ScratchFolder folder;
  ASSERT_TRUE(vtufixture::WriteCollection(folder.Path(), "two", 3));
  const std::string lines = testfiles::ReadBytes(folder.File("two.pvd"));
  // The 7 characters replaced are "/>", the line break and four spaces; "<DataSet" stays. The
  // search resumes at the same place, which no longer matches once the line break is gone, so the
  // loop moves on to the next pair and ends.
  auto joined = [&](const std::string& between) {
    std::string text = lines;
    for (size_t at = 0; (at = text.find("/>\n    <DataSet", at)) != std::string::npos;)
      text.replace(at, 7, "/>" + between);
    return text;
  };
  std::string flat = lines;
  // Only the line breaks go. The indentation stays, so this variant has spaces between its tags.
  flat.erase(std::remove(flat.begin(), flat.end(), '\n'), flat.end());
  for (const std::string& text : {joined(""), joined(" "), flat}) {
    SCOPED_TRACE(text);
    // Guards against a change in the writer's layout: if the pattern no longer matched, the text
    // would stay as it was and the test would check nothing new.
    ASSERT_NE(text, lines);
    // Written beside the grids of the collection, because the data sets name their files relative
    // to the collection file.
    ASSERT_TRUE(vtufixture::WriteText(folder.File("one.pvd"), text));
    KxDataManager manager(nullptr);
    ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr));
    KxDatabase* database = manager.OpenDatabase(0, apptest::Kx(folder.File("one.pvd")), nullptr);
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->GetInterface()->GetInterfaceType(), 1020);
    KxIntArray states;
    database->GetMetaData()->GetStateIDs(states);
    ASSERT_EQ(states.GetCount(), 3);
    KxIntArray last(states[2]);
    // No result keys are passed here; the test is about the states and the two parts being found,
    // not about values.
    ASSERT_TRUE(database->AddStates(last, nullptr, false, nullptr));
    ASSERT_NE(database->GetStateAt(0), nullptr);
    EXPECT_EQ(database->GetStateAt(0)->GetNumModels(), 2);
  }
}

}  // namespace

namespace {

// The collection kxdbdump reads for its golden output is the fixture writer's; with
// PX_WRITE_FIXTURES set the test writes it into the source tree instead of comparing.
TEST(MqEuroplexusReader, CheckedInCollectionIsTheWritersOutput)
{
  ScratchFolder folder;
  ASSERT_TRUE(vtufixture::WriteCollection(folder.Path(), "two", 3));
  const std::string data = std::string(PX_SOURCE_DIR) + "/tests/data/vtu";
  // Only the presence of the variable counts, so even an empty value switches to writing.
  const bool write = std::getenv("PX_WRITE_FIXTURES") != nullptr;
  std::vector<std::string> names = {"two.pvd"};
  // Names follow the writer's scheme of collection, part from 1 and step from 0: two_1_0.vtu up to
  // two_2_2.vtu. With two.pvd that makes seven files.
  for (int s = 0; s < 3; s++)
    for (int part = 1; part <= 2; part++)
      names.push_back("two_" + std::to_string(part) + "_" + std::to_string(s) + ".vtu");
  for (const std::string& name : names) {
    const std::string made = testfiles::ReadBytes(folder.File(name));
    if (write)
      ASSERT_TRUE(vtufixture::WriteText(data + "/" + name, made));
    else
      EXPECT_EQ(testfiles::ReadBytes(data + "/" + name), made) << name;
  }
}

}  // namespace

namespace {

// Writes the seeds of the VTU/PVD fuzz target (with PX_WRITE_FIXTURES set): single grids
// in every encoding and a packed collection.
TEST(MqEuroplexusReader, FuzzSeedsFromTheWriter)
{
  // The skip leaves the function at once, so an ordinary run does not touch the corpus in the
  // source tree.
  if (!std::getenv("PX_WRITE_FIXTURES")) GTEST_SKIP() << "PX_WRITE_FIXTURES not set";
  const std::string corpus = std::string(PX_SOURCE_DIR) + "/tests/fuzz/corpus/fuzz_vtu_pvd/";
  const Encoding encodings[] = {Encoding::kAscii, Encoding::kBase64, Encoding::kAppendedRaw,
                                Encoding::kAppendedBase64};
  // Runs parallel to the encodings above: the tag at an index names the seed file for the encoding
  // at that index, so both lists must be changed together.
  const char* tags[] = {"ascii", "base64", "raw", "appended_base64"};
  for (int i = 0; i < 4; i++) {
    vtufixture::Grid grid;
    grid.encoding = encodings[i];
    // Big-endian data and 64-bit headers are each tied to one encoding, so four seeds cover them
    // without a file for each combination.
    grid.bigEndian = i == 2;
    grid.header64 = i == 3;
    // In the VTU format each piece numbers its points from zero, so with two pieces a reader has
    // to shift the second one's connectivity to join them.
    grid.pieces = {vtufixture::HexBlock(1, 1, 1, 0.0, 0.0),
                   vtufixture::HexBlock(1, 1, 1, 1.0, 0.5)};
    ASSERT_TRUE(
        vtufixture::WriteText(corpus + "grid_" + tags[i],
                              fuzz::ReaderFiles::Pack({{"g.vtu", vtufixture::WriteVtu(grid)}})));
  }
  // Cells of higher order: a quadratic wedge, a biquadratic quad and a triquadratic
  // hexahedron, which keep their corner and edge nodes.
  vtufixture::Grid higher;
  // The points form a 3 x 3 x 3 lattice with x running fastest. The divisions are done on integers
  // before the cast, so point 14 lies at (2, 1, 1).
  vtufixture::Piece p;
  for (int i = 0; i < 27; i++)
    p.points.insert(p.points.end(), {double(i % 3), double(i / 3 % 3), double(i / 9)});
  // Each cell takes the points from 0 up to its own node count, so the cells overlap; what fits
  // the cell types is the number of nodes, not the shape.
  for (int nodes : {15, 9, 27})
    for (int k = 0; k < nodes; k++) p.connectivity.push_back(k);
  // Offsets are the running ends of the cells in the connectivity: 15, 15 + 9 = 24, 24 + 27 = 51.
  p.offsets = {15, 24, 51};
  p.types = {26, 28, 29};
  higher.pieces = {p};
  ASSERT_TRUE(
      vtufixture::WriteText(corpus + "grid_higher_order",
                            fuzz::ReaderFiles::Pack({{"g.vtu", vtufixture::WriteVtu(higher)}})));
  // Arrays in zlib blocks, inline with the header apart and appended raw.
  for (Encoding encoding : {Encoding::kBase64, Encoding::kAppendedRaw}) {
    // With a block size of 32 even this small grid needs several blocks: its 12 points alone have
    // 36 coordinates.
    vtufixture::Grid packed;
    packed.encoding = encoding;
    packed.compressor = "vtkZLibDataCompressor";
    packed.zlibBlock = 32;
    packed.pieces = {vtufixture::HexBlock(2, 1, 1, 0.0, 0.0)};
    ASSERT_TRUE(vtufixture::WriteText(
        corpus + (encoding == Encoding::kBase64 ? "grid_zlib_base64" : "grid_zlib_raw"),
        fuzz::ReaderFiles::Pack({{"g.vtu", vtufixture::WriteVtu(packed)}})));
  }
  // A cube given as a polyhedron by its faces beside a pyramid.
  vtufixture::Grid poly;
  // Points 0 to 7 are the corners of a unit cube and point 8 is the apex above it. The pyramid
  // stands on the cube's top face, nodes 4 to 7, so the two cells share that face.
  vtufixture::Piece cube;
  cube.points = {1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0,   0,   1, 0,
                 1, 1, 1, 1, 0, 1, 1, 0, 0, 1, 0.5, 0.5, 2};
  cube.connectivity = {4, 5, 6, 7, 8, 0, 1, 2, 3, 4, 5, 6, 7};
  cube.offsets = {5, 13};
  cube.types = {14, 42};
  // Starts with the number of faces, then gives each face as its node count and its nodes: 1 + 6 *
  // (1 + 4) = 31 entries. That is the end offset of the polyhedron below, while -1 marks the
  // pyramid as having no face list.
  cube.faces = {6, 4, 3, 0, 4, 7, 4, 1, 2, 6, 5, 4, 0, 1, 5, 4,
                4, 2, 3, 7, 6, 4, 3, 2, 1, 0, 4, 4, 5, 6, 7};
  cube.faceOffsets = {-1, 31};
  poly.pieces = {cube};
  ASSERT_TRUE(
      vtufixture::WriteText(corpus + "grid_polyhedron",
                            fuzz::ReaderFiles::Pack({{"g.vtu", vtufixture::WriteVtu(poly)}})));
  ScratchFolder folder;
  ASSERT_TRUE(vtufixture::WriteCollection(folder.Path(), "c", 2));
  // The collection goes in with the four grids it refers to, under the names it uses for them, so
  // the seed can be opened as a whole.
  std::vector<std::pair<std::string, std::string>> files = {
      {"c.pvd", testfiles::ReadBytes(folder.File("c.pvd"))}};
  for (int s = 0; s < 2; s++)
    for (int part = 1; part <= 2; part++) {
      const std::string name = "c_" + std::to_string(part) + "_" + std::to_string(s) + ".vtu";
      files.push_back({name, testfiles::ReadBytes(folder.File(name))});
    }
  ASSERT_TRUE(vtufixture::WriteText(corpus + "collection", fuzz::ReaderFiles::Pack(files)));
}

}  // namespace

namespace {

// A collection file cut at every length fails with a code and a text, never half-opens.
TEST(MqEuroplexusReader, TruncatedCollectionFailsCleanly)
{
  ScratchFolder folder{ScratchFolder::InMemory{}};
  ASSERT_TRUE(vtufixture::WriteCollection(folder.Path(), "t", 2));
  const std::string whole = testfiles::ReadBytes(folder.File("t.pvd"));
  // The reporting switch is shared by the whole program, so its earlier value is kept and put back
  // at the end instead of being set to true.
  const bool reporting = KxError::IsReporting();
  KxError::SetReporting(false);
  // The longest cut still drops the last two bytes. Losing only the final byte is left out, since
  // that takes no more than the end of the last line. Writing n + 1 on the left also avoids an
  // unsigned wrap if the file were empty.
  for (size_t n = 0; n + 1 < whole.size(); n++) {
    ASSERT_TRUE(vtufixture::WriteText(folder.File("cut.pvd"), whole.substr(0, n)));
    Opened o;
    if (o.Init(folder.File("cut.pvd"))) {
      // Only the last line's end may go.
      EXPECT_GE(n, whole.size() - 1) << n;
      continue;
    }
    // Holds from the empty file at n = 0 onwards: each refused length needs both a code and a
    // text.
    EXPECT_NE(o.Code(), 0) << n;
    EXPECT_FALSE(o.Message().empty()) << n;
  }
  KxError::SetReporting(reporting);
}

}  // namespace

namespace {

// The solver-written grids open through the data manager with their states and results,
// or are refused with the reason as the cause of the open's error.
TEST(MqEuroplexusReader, SolverGridsOpenThroughTheDataManager)
{
  const std::string folder = realfiles::Folder("vtu");
  struct Case {
    const char* name;
    int results;          // scalar results, or -1 for a refused file
    const char* refusal;  // part of the cause of a refused open
  };
  const Case cases[] = {{"QuadraticPyramid.vtu", 2, nullptr},
                        {"TriQuadraticHexahedron.vtu", 1, nullptr},
                        {"notch_disp.vtu", 4, nullptr},
                        {"polyhedron2pieces.vtu", 0, nullptr}};
  const bool reporting = KxError::IsReporting();
  KxError::SetReporting(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + c.name;
    if (!realfiles::Exists(path)) GTEST_SKIP() << path << " is not there";
    // A new manager for each grid, so states and results of one file cannot add to the counts of
    // the next.
    KxDataManager manager(nullptr);
    ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), nullptr));
    KxDatabase* database = manager.OpenDatabase(0, apptest::Kx(path), nullptr);
    if (c.refusal) {
      EXPECT_EQ(database, nullptr);
      KxError error;
      manager.GetError(error);
      std::string text;
      for (const KxError* e = &error; e; e = e->GetCause()) text += Utf8(e->GetMessage()) + "\n";
      EXPECT_NE(text.find(c.refusal), std::string::npos) << text;
      continue;
    }
    ASSERT_NE(database, nullptr);
    // A lone grid has one state whatever it contains. The polyhedron file has no scalar results at
    // all and must open just the same.
    EXPECT_EQ(database->GetMetaData()->GetNumStates(), 1);
    EXPECT_EQ(database->GetMetaData()->GetNumScalarResults(), c.results);
  }
  KxError::SetReporting(reporting);
}

}  // namespace
