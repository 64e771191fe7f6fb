// Every model the suite's fixtures and the shared real files give, written as binary and
// as text KxF: each copy opens again with the same parts (names and element and polygon
// counts), states and result names. A file the program writes as success must read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../../KxFRoundTrip.h"
#include "../AppTestSupport.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMInterface.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDataKxFInterface.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFExport.h"
#include "KxFixtureFEMReader.h"
#include "KxIntPairArray.h"
#include "KxOKxFxInterface.h"
#include "MqLSDYNAReader.h"
#include "MqMARCReader.h"
#include "MqReaderRegistration.h"
#include "FileBytes.h"
#include "KitRowsCheck.h"
#include "KxFRoundTripCheck.h"
#include "RadiossFixtureWriter.h"
#include "fekit/Op2Fixture.h"

namespace {

namespace fs = std::filesystem;

using apptest::Utf8;

using kxfcopy::Summary;

// The kit library a real file's element values are checked against, by its folder; 0 for
// a file whose values are not checked here.
int RoundTripKitLibrary(const std::string& input)
{
  const std::string folder = fs::path(input).parent_path().filename().string();
  const std::string above = fs::path(input).parent_path().parent_path().filename().string();
  if (folder == "nastran_op2") return 10;
  if (folder == "ansys_rst") return 16;
  if (above == "lsdyna_d3plot") return 7;
  return 0;
}

// The suite's fixture models and every file of the shared real-file folders.
std::vector<std::string> RoundTripInputs(int* realFiles)
{
  const std::string data = std::string(PX_SOURCE_DIR) + "/tests/data/";
  std::vector<std::string> inputs;
  for (const char* f : {"pxfem/model.pxfem", "pxfem/frames.pxfem", "kxf/grid.kxf",
                        "kxf/surface.kxf", "app/block.kxf", "vtu/two.pvd", "radioss/runA001",
                        "d3plot/d3plot", "marc/block.t16", "marc/block.t19", "deved/run_a.don"})
    inputs.push_back(data + f);
  *realFiles = 0;
  const char* env = std::getenv("PX_REAL_DATA");
  const fs::path real = env && *env ? fs::path(env) : fs::path("/work/shared/data/real");
  std::error_code ec;
  if (!fs::is_directory(real, ec)) return inputs;
  std::vector<std::string> found;
  // Every file of a format's folder; of a family in a folder of its own, its first file.
  for (const auto& format : fs::directory_iterator(real, ec)) {
    if (!format.is_directory() || format.path().filename().string()[0] == '_') continue;
    for (const auto& entry : fs::directory_iterator(format.path(), ec)) {
      if (entry.is_regular_file() && entry.path().extension() != ".md")
        found.push_back(entry.path().string());
      if (entry.is_directory() && fs::exists(entry.path() / "d3plot"))
        found.push_back((entry.path() / "d3plot").string());
    }
  }
  std::sort(found.begin(), found.end());
  *realFiles = static_cast<int>(found.size());
  inputs.insert(inputs.end(), found.begin(), found.end());
  return inputs;
}

}  // namespace

TEST(KxFRoundTrip, EveryModelThatOpensReadsBackFromBothForms)
{
  KxDataKxFInterface::RegisterBuiltIn();
  KxDataKxFxInterface::RegisterBuiltIn();
  KxDataManager manager(nullptr);
  ASSERT_TRUE(kxfcopy::RegisterReaders(manager));
  apptest::ScratchFolder folder;
  int realFiles = 0;
  int opened = 0, openedReal = 0, index = 0;
  const std::vector<std::string> inputs = RoundTripInputs(&realFiles);
  const size_t fixtures = inputs.size() - static_cast<size_t>(realFiles);
  std::string skipped;
  for (const std::string& input : inputs) {
    const bool isFixture = static_cast<size_t>(index++) < fixtures;
    SCOPED_TRACE(input);
    // The suite's d3plot and MARC fixtures are read by the direct readers, which the
    // legacy switch selects, as the application's commands do.
    const bool legacy = isFixture && (input.find("/d3plot/") != std::string::npos ||
                                      input.find("/marc/") != std::string::npos);
    const bool lsdynaBefore = MqLSDYNAReader::GetUseLegacyReader();
    const bool marcBefore = MqMARCReader::GetUseLegacyReader();
    MqLSDYNAReader::SetUseLegacyReader(legacy);
    MqMARCReader::SetUseLegacyReader(legacy);
    KxDatabase* source = manager.OpenDatabase(0, KxString(input.c_str()), nullptr);
    MqLSDYNAReader::SetUseLegacyReader(lsdynaBefore);
    MqMARCReader::SetUseLegacyReader(marcBefore);
    Summary before;
    if (!source || !kxfcopy::Load(*source, &before)) {
      // Every fixture opens; a real file the readers do not take is listed.
      EXPECT_FALSE(isFixture) << kxfcopy::ErrorText(source ? static_cast<KxErrorBase&>(*source)
                                                           : static_cast<KxErrorBase&>(manager));
      skipped += "\n  " + input;
      if (source) manager.DeleteDatabase(source->GetID());
      continue;
    }
    opened++;
    openedReal += !isFixture;
    // Every element value shown, on every section, is the file's own value of that element.
    if (const int library = isFixture ? 0 : RoundTripKitLibrary(input)) {
      kitrows::KitFile kit;
      std::string why;
      EXPECT_TRUE(kitrows::ReadKitFile(library, input, &kit, &why)) << why;
      for (const std::string& fault : kitrows::CheckDatabase(*source, kit)) ADD_FAILURE() << fault;
    }
    kxfcopy::ExportAndReadBack(manager, *source, before, folder.File("copy"));
    manager.DeleteDatabase(source->GetID());
  }
  std::printf("KxF round trip: %d of %zu models opened (%d of %d real files)%s%s\n", opened,
              inputs.size(), openedReal, realFiles,
              skipped.empty() ? "" : "; not opened:", skipped.c_str());
  EXPECT_EQ(opened - openedReal, static_cast<int>(fixtures));
}

// The value check takes a strain's shear shown in another system as an engineering shear,
// whether the file's shears are engineering or tensor ones (a shell strain of a sloping
// plate turned to basic axes): up to the whole difference of the extreme principal values,
// and no further.
TEST(KxFRoundTrip, AStrainShearInAnotherSystemIsCheckedAsAnEngineeringShear)
{
  const double pi = 3.14159265358979323846, angle = pi / 6;
  // diag(-0.005, 0.0005, 0) turned by 30 degrees about y: its engineering zx.
  const double shown = 2 * 0.005 * std::sin(angle) * std::cos(angle);
  const int component = 3;  // a strain's shear component, as the check names it
  for (bool engineering : {true, false}) {
    SCOPED_TRACE(engineering ? "engineering" : "tensor");
    kitrows::KitFile kit;
    kit.indexById.emplace(1, 0);
    kitrows::KitDataset set;
    set.contents = "Strain";
    set.rows = 6;
    set.strain = true;
    set.engineering = engineering;
    set.runs = {{{-0.005f, 0.0005f, 0.0f, 0.0f, 0.0f, 0.0f}}};
    set.numbers = {{1}};
    kit.Add(set);
    kitrows::ValuesCache cache;
    const std::vector<bool> ofState = {true};
    const std::vector<kitrows::ElementValues>& table =
        kitrows::ValuesOf(kit, "Strain", -1, 1, 1, ofState, cache);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_TRUE(kitrows::Matches(shown, table[0], component));
    EXPECT_TRUE(kitrows::Matches(-0.0055, table[0], component));
    EXPECT_FALSE(kitrows::Matches(2 * 0.0055, table[0], component));
    // Its normal components stay within the principal values.
    EXPECT_TRUE(kitrows::Matches(-0.005 * std::cos(angle) * std::cos(angle), table[0], 1));
    EXPECT_FALSE(kitrows::Matches(-0.006, table[0], 1));
  }
}

// A node vector that the file leaves undefined at a node cannot be written: the copy's
// reader would offer it as a displacement and refuse it. The export says so, naming the
// result, the state and the node, and leaves no file; the same run with the vector
// defined everywhere reads back.
TEST(KxFRoundTrip, AnUndefinedNodeVectorIsRefusedWithItsReason)
{
  KxDataKxFInterface::RegisterBuiltIn();
  KxDataManager manager(nullptr);
  ASSERT_TRUE(MqRegisterDirectReaders(manager.GetInterfaceDirectory(), manager.GetAPIInstance()));
  apptest::ScratchFolder folder;
  for (bool undefined : {true, false}) {
    SCOPED_TRACE(undefined ? "undefined at a node" : "defined everywhere");
    radfixture::File file = radfixture::Plate(2, 1);
    file.ids = true;
    file.vectors.push_back({"Contact Forces", std::vector<float>(18, 1.5f)});
    if (undefined) file.vectors[1].values[3 * 4 + 1] = 3.40282347e38f;
    const std::string run = folder.File(undefined ? "gapA001" : "fullA001");
    const std::string bytes = radfixture::Write(file);
    ASSERT_TRUE(testfiles::WriteBytes(run, bytes.data(), bytes.size()));
    KxDatabase* source = manager.OpenDatabase(0, KxString(run.c_str()), nullptr);
    ASSERT_NE(source, nullptr) << kxfcopy::ErrorText(manager);
    ASSERT_TRUE(kxfroundtrip::LoadStates(*source, -1)) << kxfcopy::ErrorText(*source);
    const std::string copy = folder.File(undefined ? "gap.kxf" : "full.kxf");
    KxFExport exporter;
    exporter.SetFileName(KxString(copy.c_str()));
    exporter.SetBinary(false);
    if (undefined) {
      EXPECT_FALSE(exporter.ExportDatabase(source, nullptr));
      const std::string error = kxfcopy::ErrorText(exporter);
      EXPECT_NE(
          error.find("Vector result \"Contact Forces\" of state 0 is undefined at node ID 104"),
          std::string::npos)
          << error;
      EXPECT_FALSE(fs::exists(copy));
    } else {
      ASSERT_TRUE(exporter.ExportDatabase(source, nullptr)) << kxfcopy::ErrorText(exporter);
      KxDatabase* again = manager.OpenDatabase(0, KxString(copy.c_str()), nullptr);
      ASSERT_NE(again, nullptr) << kxfcopy::ErrorText(manager);
      Summary after;
      EXPECT_TRUE(kxfcopy::Load(*again, &after)) << kxfcopy::ErrorText(*again);
      EXPECT_EQ(after.vectors.size(), size_t(4));
      manager.DeleteDatabase(again->GetID());
    }
    manager.DeleteDatabase(source->GetID());
  }
}

namespace {

// The one-tetrahedron model of one modal subcase, whose modes share the geometry: the
// eigenvectors of modes 1 and 2, the constraint forces of mode 1 alone. Grid n's
// component k of table t in mode m is 1000 t + 100 m + 10 n + k.
std::string ModeForcesOp2()
{
  kittest::Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2OneTetrahedron(img, 4);
  const struct {
    const char* name;
    int table;
    std::vector<int> modes;
  } blocks[] = {{"OUGV1   ", 7, {1, 2}}, {"OQG1    ", 3, {1}}};
  for (const auto& b : blocks) {
    std::vector<std::vector<int64_t>> records;
    for (int m : b.modes) {
      kittest::Op2Words ident{{}, 4};
      ident.I(21).I(b.table).I(0).I(1).I(m).F(10.0 * m).F(0).I(0).I(1).I(8);
      kittest::Op2IdentTitle(ident, "MODE FORCES");
      kittest::Op2Words values{{}, 4};
      for (int n = 1; n <= 4; ++n) {
        values.I(10 * n + 1).I(1);
        for (int k = 1; k <= 6; ++k) values.F(1000 * b.table + 100 * m + 10 * n + k);
      }
      records.push_back(ident.w);
      records.push_back(values.w);
    }
    img.Block(b.name, records);
  }
  img.EndOfData();
  return img.Bytes();
}

// Per state, the results that hold values and their first value: "state k: name v".
std::vector<std::string> FirstValuesByState(const KxDatabase& database)
{
  std::vector<std::string> lines;
  const KxDatabaseMetaData& meta = *database.GetMetaData();
  for (int k = 0; k < database.GetNumStates(); k++) {
    const KxDataState* state = database.GetStateAt(k);
    const KxDataFEMModel* model = state ? state->GetModelAt(0) : nullptr;
    for (int r = 0; model && r < model->GetNumScalarResults(); r++) {
      const KxDataScalarResult* result = model->GetScalarResultAt(r);
      const KxDataResultInfo* info = meta.m_apScalarInfo.GetByID(result->GetResultID().first);
      for (int p = 0; p < result->GetNumPartResults(); p++) {
        const KxDataPartScalarResult* part = result->GetPartResult(p);
        if (!part || !part->GetValues() || part->GetValues()->GetCount() < 1) continue;
        // Five digits: a text file keeps six.
        char value[32];
        std::snprintf(value, sizeof value, "%.5g", double((*part->GetValues())[0]));
        lines.push_back("state " + std::to_string(k) + ": " + (info ? Utf8(info->m_sName) : "?") +
                        " " + value);
        break;
      }
    }
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace

// A KxF file lists its results once for all its states. A result the source holds at some
// states only is listed at the others too, and read there it holds no values: neither
// zeros nor the values of another state. Both forms, and the round trip's own check, for
// an OUTPUT2 file whose constraint forces are of its first mode alone (each mode read
// with a geometry of its own) and a model whose states share one geometry, where a step
// of the copy that applied to the next state would show.
TEST(KxFRoundTrip, AResultOfSomeStatesOnlyHoldsNoValuesAtTheOthersInTheCopy)
{
  const std::string shared =
      "pxfem 1\nanalysis 1\ntitle Results of some states\ngeometry 1 Body\n"
      "group 1 10 -1 Plate\nresult 1 1 1 1 -1 - Temperature\nresult 2 1 1 1 -1 - Pressure\n"
      "state 1 1 0.0 1/0 1:2 Time 0\nstate 2 1 1.0 1/0 2 Time 1\n"
      "nodes 1 0 0 4 noids\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
      "elements 1 0 0 0 1 0 type=4\n4 0 1 2 3\n"
      "values 1 1 0 4 1\n11\n12\n13\n14\nvalues 1 2 0 4 1\n21\n22\n23\n24\n"
      "values 2 2 0 4 1\n31\n32\n33\n34\n";
  const struct {
    const char* name;
    std::string bytes;
    const char* some;  // the result of the first state alone
    bool sharedGeometry;
  } rows[] = {{"modes.op2", ModeForcesOp2(), "Reaction Force", false},
              {"states.pxfem", shared, "Temperature", true}};
  KxDataKxFInterface::RegisterBuiltIn();
  KxDataKxFxInterface::RegisterBuiltIn();
  KxDataManager manager(nullptr);
  ASSERT_TRUE(kxfcopy::RegisterReaders(manager));
  apptest::ScratchFolder folder;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = folder.File(row.name);
    ASSERT_TRUE(testfiles::WriteBytes(path, row.bytes.data(), row.bytes.size()));
    KxDatabase* source = manager.OpenDatabase(0, KxString(path.c_str()), nullptr);
    ASSERT_NE(source, nullptr) << kxfcopy::ErrorText(manager);
    Summary before;
    ASSERT_TRUE(kxfcopy::Load(*source, &before)) << kxfcopy::ErrorText(*source);
    ASSERT_EQ(before.states, 2);
    EXPECT_EQ(source->GetStateAt(0)->GetModelAt(0)->GetGeometry() ==
                  source->GetStateAt(1)->GetModelAt(0)->GetGeometry(),
              row.sharedGeometry);
    const std::vector<std::string> values = FirstValuesByState(*source);
    const auto some = [&](const std::vector<std::string>& lines, int state) {
      return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.rfind("state " + std::to_string(state) + ": ", 0) == 0 &&
               line.find(row.some) != std::string::npos;
      });
    };
    EXPECT_GT(some(values, 0), 0) << testing::PrintToString(values);
    EXPECT_EQ(some(values, 1), 0) << testing::PrintToString(values);
    for (bool binary : {true, false}) {
      SCOPED_TRACE(binary ? "binary" : "text");
      const std::string copy = path + (binary ? ".kxf" : "_text.kxf");
      KxFExport exporter;
      exporter.SetFileName(KxString(copy.c_str()));
      exporter.SetBinary(binary);
      ASSERT_TRUE(exporter.ExportDatabase(source, nullptr)) << kxfcopy::ErrorText(exporter);
      KxDatabase* again = manager.OpenDatabase(0, KxString(copy.c_str()), nullptr);
      ASSERT_NE(again, nullptr) << kxfcopy::ErrorText(manager);
      Summary after;
      EXPECT_TRUE(kxfcopy::Load(*again, &after)) << kxfcopy::ErrorText(*again);
      EXPECT_EQ(after.valuesByState, before.valuesByState);
      EXPECT_EQ(FirstValuesByState(*again), values);
      manager.DeleteDatabase(again->GetID());
    }
    manager.DeleteDatabase(source->GetID());
  }
}
