// Model files by command: STL of the shown frame, KxF of a database with a state
// skip-by read back as a database, and the VRML texture switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AppExportTestSupport.h"
#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "KxArray.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxExportSTL.h"
#include "KxIntPairArray.h"
#include "MqApplication.h"
#include "MqDataManager.h"
#include "MqGlobals.h"
#include "readers/RealFiles.h"

namespace {

using apptest::Has;

class MqCMExportModelTest : public apptest::ExportTest {
 protected:
  void SetUp() override { OpenSevenStates(); }
  void TearDown() override
  {
    Handler()->CloseLogFile();
    App()->CloseProject();
  }
  // The database read from the file, added by command.
  KxDatabase* AddDatabase(const std::string& file)
  {
    std::string out, err;
    EXPECT_EQ(256, Run("database add " + file, &out, &err)) << out << err;
    KxDataManager* manager = MqGetDataManager();
    const int n = manager->GetNumDatabases();
    return n >= 2 ? manager->GetDatabaseAt(n - 1) : nullptr;
  }
};

TEST_F(MqCMExportModelTest, StlHoldsOneSolidPerPart)
{
  const std::string file = m_folder.File("model.stl");
  std::string out;
  const std::string log = RunLogged("export stl " + file, 256, &out);
  EXPECT_TRUE(Has(out, "Current model exported to STL file: " + file)) << out;
  EXPECT_EQ("export stl \"" + file + "\"\n", log);
  const std::string text = apptest::ReadBytes(file);
  EXPECT_EQ(0u, text.find("solid plate\n")) << text.substr(0, 200);
  EXPECT_TRUE(Has(text, "endsolid plate\nsolid strip\n"));
  EXPECT_EQ(2, apptest::Count(text, "endsolid "));
  // Two quadrilaterals and one, two triangles each.
  EXPECT_EQ(6, apptest::Count(text, "facet normal "));
  EXPECT_EQ(6, apptest::Count(text, "facet normal 0.000000e+00 0.000000e+00 1.000000e+00"));
  EXPECT_TRUE(Has(text, "      vertex 2.000000e+00 1.700000e+00 0.000000e+00\n"));
}

// A real model with quadrilaterals that have two corners at one position: each is written
// as the triangle of its other corners, and no facet has zero area (no normal), as the
// kit's writer of the same mesh has it.
TEST_F(MqCMExportModelTest, StlHasNoFacetOfZeroArea)
{
  const std::string model = realfiles::Folder("femap_neu") + "f16-aero.neu";
  if (!realfiles::Exists(model)) GTEST_SKIP() << model << " is not here";
  std::string out, err;
  for (const std::string& line :
       {std::string("project new"), "database add " + model, std::string("case activeselect"),
        std::string("case database f16-aero.neu")})
    ASSERT_EQ(256, Run(line, &out, &err)) << line << out << err;
  const std::string file = m_folder.File("f16.stl");
  ASSERT_EQ(256, Run("export stl " + file, &out, &err)) << out << err;
  const std::string text = apptest::ReadBytes(file);
  int facets = 0, flat = 0;
  for (size_t at = 0; (at = text.find("outer loop", at)) != std::string::npos; at++) {
    double v[3][3];
    size_t from = at;
    for (auto& corner : v) {
      from = text.find("vertex ", from) + 7;
      ASSERT_EQ(
          3, std::sscanf(text.c_str() + from, "%lf %lf %lf", &corner[0], &corner[1], &corner[2]));
    }
    const double e1[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
    const double e2[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                         e1[0] * e2[1] - e1[1] * e2[0]};
    facets++;
    flat += n[0] == 0 && n[1] == 0 && n[2] == 0;
  }
  EXPECT_EQ(0, flat);
  EXPECT_EQ(2996, facets);
}

TEST_F(MqCMExportModelTest, DataModelKxfWithSkipByKeepsEveryThirdStateAndItsValues)
{
  std::string out, err;
  EXPECT_EQ(16, Run("export datamodelkxf " + m_folder.File("x.kxf") + ", 0", &out, &err));
  EXPECT_TRUE(Has(out + err, "State Skip-By must be >= 1")) << out << err;
  EXPECT_FALSE(std::filesystem::exists(m_folder.File("x.kxf")));

  for (const char* format : {"bin", "asc"}) {
    const std::string file = m_folder.File(std::string("every3_") + format + ".kxf");
    const std::string log = RunLogged("export datamodelkxf " + file + ", 3, " + format, 256, &out);
    EXPECT_EQ("export datamodelkxf \"" + file + "\", 3, " + format + "\n", log);
    EXPECT_TRUE(Has(out, "exported with state skip-by = 3 to " +
                             std::string(format[0] == 'b' ? "binary" : "ASCII") + " file: " + file))
        << out;
    KxDatabase* database = AddDatabase(file);
    ASSERT_TRUE(database) << format;
    const KxDatabaseMetaData* meta = database->GetMetaData();
    ASSERT_EQ(3, meta->GetNumStates()) << format;
    const char* names[3] = {"State 1", "State 4", "State 7"};
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(names[i], apptest::Utf8(meta->m_apStateInfo.GetAt(i)->m_sName)) << format;
      EXPECT_FLOAT_EQ(float(3 * i + 1), meta->m_apStateInfo.GetAt(i)->m_fReferenceValue);
    }
    // The last state's geometry and temperatures are those of state 7.
    KxIntPairArray scalars;
    meta->GetScalarResultSections(scalars);
    ASSERT_EQ(1, scalars.GetCount());
    KxStateLoadSpec spec;
    spec.m_paScalarKeys = &scalars;
    KxIntArray ids;
    ids.Add(meta->m_apStateInfo.GetAt(2)->m_iID);
    ASSERT_TRUE(database->AddStates(ids, &spec, false, nullptr));
    const KxDataState* state = nullptr;
    for (int k = 0; k < database->GetNumStates(); k++)
      if (database->GetStateAt(k)->GetID() == ids[0]) state = database->GetStateAt(k);
    ASSERT_TRUE(state);
    const KxDataFEMModel* model = state->GetModelAt(0);
    ASSERT_TRUE(model && model->GetGeometry());
    EXPECT_EQ(2, model->GetGeometry()->GetNumParts());
    ASSERT_EQ(1, model->GetNumScalarResults());
    float low = 1e30f, high = -1e30f;
    const KxDataScalarResult* result = model->GetScalarResultAt(0);
    for (int p = 0; p < result->GetNumPartResults(); p++) {
      const KxFloatArray* values =
          result->GetPartResult(p) ? result->GetPartResult(p)->GetValues() : nullptr;
      for (int v = 0; values && v < values->GetCount(); v++) {
        low = std::min(low, (*values)[v]);
        high = std::max(high, (*values)[v]);
      }
    }
    EXPECT_FLOAT_EQ(71.0f, low) << format;
    EXPECT_FLOAT_EQ(80.0f, high) << format;
  }
}

TEST_F(MqCMExportModelTest, VrmlTextureSwitchFollowsTheWordOff)
{
  std::string out;
  EXPECT_EQ("vrml usetextures off\n", RunLogged("vrml usetextures OFF", 256, &out));
  EXPECT_TRUE(Has(out, "Textures for scalars in VRML files turned off.")) << out;
  EXPECT_FALSE(KxGetVrmlUseTextures());
  // Replaying the logged line keeps them off; any other text switches them on.
  RunLogged("vrml usetextures off", 256);
  EXPECT_FALSE(KxGetVrmlUseTextures());
  EXPECT_EQ("vrml usetextures on\n", RunLogged("vrml usetextures maybe", 256));
  EXPECT_TRUE(KxGetVrmlUseTextures());
}

}  // namespace

namespace {

TEST_F(MqCMExportModelTest, KxfOfTheViewReadsBackWithTheSameStatesPartsAndValues)
{
  std::string out, err;
  EXPECT_EQ(16, Run("export kxf \"\"", &out, &err));
  EXPECT_TRUE(Has(out + err, "A file name must be specified")) << out << err;
  const struct {
    const char* words;
    const char* logged;
  } cases[] = {{"bin", "BIN, off"}, {"ASC", "ASC, off"}, {"", "EXP, off"}, {"bin, on", "BIN, on"}};
  int number = 0;
  for (const auto& c : cases) {
    const std::string file = m_folder.File("view_" + std::to_string(number++) + ".kxf");
    const std::string line =
        "export kxf " + file + (c.words[0] ? std::string(", ") + c.words : std::string());
    const std::string log = RunLogged(line, 256, &out);
    EXPECT_TRUE(Has(out, "Current view exported to KxF file: " + file + " Time : ")) << out;
    EXPECT_EQ(
        "export kxf \"" + file + "\", " + c.logged + ", off, off, off, off, -1, -1, off, off\n",
        log);
    // A text file starts with the program's description.
    if (c.logged[0] == 'A')
      EXPECT_TRUE(Has(apptest::ReadBytes(file), "*DESCRIPTION 1\n%BEGIN\nPyxant Quarn "))
          << apptest::ReadBytes(file).substr(0, 200);
    KxDatabase* database = AddDatabase(file);
    ASSERT_TRUE(database) << c.logged;
    // The view shows the first state: that one is in the file with both parts.
    ASSERT_EQ(1, database->GetMetaData()->GetNumStates()) << c.logged;
    EXPECT_EQ("State 1", apptest::Utf8(database->GetMetaData()->m_apStateInfo.GetAt(0)->m_sName));
    ASSERT_EQ(256, Run("database delete " + apptest::Utf8(database->GetName()), &out, &err))
        << out << err;
  }
  // A polygon model has no writer: refused saying so, for every format, nothing written.
  for (const char* format : {"asc", "bin", "exp"}) {
    EXPECT_EQ(16,
              Run("export kxf " + m_folder.File("p.kxf") + ", " + format + ", on, on", &out, &err));
    EXPECT_TRUE(Has(err, "The polygon model layout cannot be written to KxF (1.x) file " +
                             m_folder.File("p.kxf") + ": the KxF (1.x) writer has none"))
        << out << err;
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("p.kxf")));
  }
}

}  // namespace

namespace {

TEST_F(MqCMExportModelTest, KxfxArchiveIsWrittenAppendedAndProtectedByItsPassword)
{
  const std::string file = m_folder.File("cases.kxfx");
  std::string out, err;
  // A new archive with a password: the log keeps the password's place empty.
  const std::string log =
      RunLogged("export kxfx " + file + ", first, off, the plates, on, right, 6, bin", 256, &out);
  EXPECT_TRUE(Has(out, "Current view exported to KxFx file: " + file + " Time : ")) << out;
  EXPECT_EQ("export kxfx \"" + file +
                "\", \"first\", off, \"the plates\", on, \"\", 6, BIN, on, off, off, on, 640, "
                "400, off, off, off\n",
            log);
  EXPECT_FALSE(Has(log, "right"));
  ASSERT_TRUE(std::filesystem::exists(file));
  const std::string before = apptest::ReadBytes(file);

  // A wrong password: refused, the archive byte for byte as it was, no copy left.
  EXPECT_EQ(16, Run("export kxfx " + file + ", second, on, , on, wrong", &out, &err));
  EXPECT_TRUE(Has(out + err, "Invalid password when appending case to password protected file."))
      << out << err;
  EXPECT_FALSE(Has(out + err, "wrong")) << out << err;
  EXPECT_EQ(before, apptest::ReadBytes(file));
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(m_folder.Path()),
                             std::filesystem::directory_iterator()) -
                   int(std::filesystem::exists(m_folder.File("seven.kxf"))) -
                   int(std::filesystem::exists(m_folder.File("export.jxc"))));

  // A database reads the archive; appending with the right password closes its file
  // around the export and opens it again.
  ASSERT_EQ(256, Run("database add " + file + ", right", &out, &err)) << out << err;
  KxDatabase* reader = MqGetDataManager()->GetDatabaseAt(MqGetDataManager()->GetNumDatabases() - 1);
  ASSERT_TRUE(reader);
  EXPECT_EQ(256, Run("case database seven.kxf", &out, &err)) << out << err;
  EXPECT_EQ(256, Run("export kxfx " + file + ", second, on, , on, right", &out, &err))
      << out << err;
  EXPECT_NE(before, apptest::ReadBytes(file));
  KxIntArray first;
  first.Add(reader->GetMetaData()->m_apStateInfo.GetAt(0)->m_iID);
  EXPECT_TRUE(reader->AddStates(first, nullptr, true, nullptr));
}

// An archive that cannot be made says so before the case is written: a missing folder, or
// a folder where the archive would go.
TEST(MqCMExportModelRun, AnArchiveThatCannotBeMadeSaysWhy)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("plate.kxf"), apptest::TwoPartKxF()));
  std::filesystem::create_directory(folder.File("taken.kxfx"));
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"export kxfx \"missing/new.kxfx\", Case, off", "Could not create export file.\n"},
      {"export kxfx \"taken.kxfx\", Case, off", "Could not create export file.\n"},
      // Appending needs the archive there.
      {"export kxfx \"missing/new.kxfx\"", "Could not open and append to export file.\n"},
  };
  // One run tries every line, each in a project of its own; each fails with its error and
  // the file goes on.
  std::string lines = "suppresserrordialog on\ncommandfilestoponerror off\n";
  for (const auto& c : cases)
    lines += std::string("project new\ndatabase add plate.kxf\ncase database plate.kxf\n") +
             c.line + "\n";
  const apptest::Outcome run = apptest::RunCommandFile(folder, lines);
  EXPECT_EQ(0, run.status) << run.out << run.err;
  const std::vector<apptest::FailedLine> failed = apptest::FailedLines(run.err);
  ASSERT_EQ(std::size(cases), failed.size()) << run.err;
  for (size_t k = 0; k < failed.size(); k++) {
    SCOPED_TRACE(cases[k].line);
    EXPECT_EQ(cases[k].line, failed[k].command);
    EXPECT_TRUE(Has(failed[k].said, cases[k].message)) << failed[k].said;
  }
  EXPECT_FALSE(Has(run.out + run.err, "Error exporting to KxFx file")) << run.out << run.err;
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}

TEST_F(MqCMExportModelTest, SignaturesOfAnArchiveAreMadeAgain)
{
  const std::string file = m_folder.File("signed.kxfx");
  ASSERT_EQ(256, Run("export kxfx " + file + ", first, off"));
  std::string out, err;
  EXPECT_EQ(256, Run("export updateexpresssignature " + file, &out, &err)) << out << err;
  EXPECT_TRUE(Has(out, "Express signature updated")) << out;
  EXPECT_EQ(256, Run("export signkxfx " + file, &out, &err)) << out << err;
  EXPECT_TRUE(Has(out, "File signed: " + file)) << out;
  EXPECT_EQ(16, Run("export signkxfx " + m_folder.File("none.kxfx"), &out, &err));
  EXPECT_TRUE(Has(out + err, "Error opening file")) << out << err;
  EXPECT_EQ(16, Run("export updateexpresssignature " + m_folder.File("seven.kxf"), &out, &err));
  EXPECT_TRUE(Has(out + err, "Error opening KxFx file")) << out << err;
  // The archive still reads as a database.
  EXPECT_EQ(256, Run("database add " + file, &out, &err)) << out << err;
}

}  // namespace
