// The metadata steps of the phase-response database: finding the complex displacement and
// describing the phase states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QDir>
#include <filesystem>
#include <fstream>

#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "KxDataFEMModel.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "MqDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "MqApplication.h"
#include "MqCMDatabase.h"
#include "KxFrameGenerator.h"
#include "KxIntPairArray.h"
#include "MqCommandHandler.h"
#include "MqViewCase.h"
#include "MqView.h"
#include "MqViewCaseManager.h"

namespace {

using apptest::Has;
using apptest::Kx;
using apptest::Utf8;

// A plate of one quadrilateral whose first state is a frequency state holding the real
// and imaginary displacement, and whose second state is a time step. `kind` replaces the
// second state's kind.
std::string PhaseModel(const char* kind = "%REF_TIME")
{
  // The raw text stops after the second state's name, so `kind` and its value become that state's
  // last lines. Both vectors have values in both steps, so the time state differs from the
  // frequency state in its kind and not by lacking a displacement.
  return std::string(R"KXF(*KxF-1.00

*NODES 1
0 0 0
1 0 0
1 1 0
0 1 0

*ELEMENTS 2
%NODES #1
%NAME "plate"
%PART_ID 1
%QUADS
1 2 3 4

*PYXANTGEOMETRY 1
%STEP 1
%ELEMENTS
2
%STEP 2
%ELEMENTS
2

*RESULTS 4
%DIMENSION 3
%PER_NODE #1
1 0 0
0 2 0
0 0 3
1 1 1

*RESULTS 5
%DIMENSION 3
%PER_NODE #1
0.5 0 0
0 -1 0
0 0 0.25
2 2 2

*PYXANTVECTOR 10
%NAME "Displacement (Real)"
%STEP 1
4
%STEP 2
4

*PYXANTVECTOR 11
%NAME "Displacement (Imaginary)"
%STEP 1
5
%STEP 2
5

*PYXANTSTATEINFO 1
%STATE_ID 1
%STEP 1
%STATE_NAME "f"
%REF_FREQUENCY
%REF_VALUE 12.5
%STATE_ID 2
%STEP 2
%STATE_NAME "t"
)KXF") + kind +
         "\n%REF_VALUE 1\n\n";
}

// Appends a new entry with the given ID, name and group flag; its other fields keep what the
// constructor gave them.
void AddPhaseResult(KxDataResultInfoINPArray& list, int id, const std::string& name,
                    bool group = false)
{
  auto* info = new KxDataResultInfo();
  info->m_iID = id;
  info->m_sName = Kx(name);
  info->m_bGroup = group;
  list.Add(info);
}

// Calls the metadata steps directly on descriptions built in memory, with no model file and no
// command line.
class MqCMDatabasePhaseTest : public apptest::AppTest {};

// A component is found by a part of its name, with case respected: "Nodal Displacement (Real) z"
// counts as a second real one, while "displacement (Imaginary)" counts as none. Each case also
// gets a group entry named like the real component; if it counted, the first case would fail with
// two real components and the fifth would no longer lack one.
TEST_F(MqCMDatabasePhaseTest, TheComplexDisplacementIsOneRealAndOneImaginaryVector)
{
  MqCMDatabase& module = Handler()->GetDatabaseModule();
  const std::string summary = "Did not find real and imaginary components of the displacement";
  struct Case {
    std::vector<std::string> names;  // vector IDs 1, 2, ...
    int real, imaginary;             // -1: refused with the error
    std::string error;
  } cases[] = {
      {{"Displacement (Real)", "Velocity", "Displacement (Imaginary)"}, 1, 3, ""},
      {{"Displacement (Real)", "Nodal Displacement (Real) z", "Displacement (Imaginary)"},
       -1,
       -1,
       "Found multiple complex displacement real components in database"},
      {{"Displacement (Imaginary)", "Displacement (Real)", "Displacement (Imaginary)"},
       -1,
       -1,
       "Found multiple complex displacement imaginary components in database"},
      {{"Displacement (Real)", "displacement (Imaginary)"},
       -1,
       -1,
       "Complex displacement imaginary component not found"},
      {{"Displacement (Imaginary)", "Velocity (Real)"},
       -1,
       -1,
       "Complex displacement real component not found"},
      {{}, -1, -1, "Complex displacement imaginary component not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    KxDatabaseMetaData meta(nullptr);
    for (size_t i = 0; i < c.names.size(); i++)
      AddPhaseResult(meta.m_apVectorInfo, int(i) + 1, c.names[i]);
    // A group entry never counts.
    AddPhaseResult(meta.m_apVectorInfo, 99, "Displacement (Real)", true);
    int real = 0, imaginary = 0;
    ::testing::internal::CaptureStderr();
    const bool found = module.FindComplexDisplacement(meta, &real, &imaginary);
    // The module is called without a command line, so its messages are taken from the standard
    // error stream. A refusal gives both the exact cause and the common summary.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.error.empty(), found);
    if (found) {
      EXPECT_EQ(c.real, real);
      EXPECT_EQ(c.imaginary, imaginary);
      EXPECT_EQ("", err);
    } else {
      EXPECT_NE(std::string::npos, err.find(c.error + "\n")) << err;
      EXPECT_NE(std::string::npos, err.find(summary)) << err;
    }
  }
}

// Builds the description of a four-step phase database twice, once with the displacement only and
// once with all results. The source holds more than the state uses, so that the test sees what is
// left out: model 1, the scalar "Strain" that the state does not list, and the displacements that
// are computed anew.
TEST_F(MqCMDatabasePhaseTest, PhaseStatesAndTheNewVectorDescription)
{
  KxDatabaseMetaData source(nullptr);
  for (int id : {1, 2}) {
    auto* model = new KxDataFEMModelInfo();
    model->m_iID = id;
    source.m_apFEMModelInfo.Add(model);
  }
  AddPhaseResult(source.m_apScalarInfo, 1, "Stress");
  AddPhaseResult(source.m_apScalarInfo, 2, "X Displacement");
  AddPhaseResult(source.m_apScalarInfo, 3, "Strain");
  AddPhaseResult(source.m_apVectorInfo, 4, "Displacement");
  AddPhaseResult(source.m_apVectorInfo, 7, "Displacement (Real)");
  AddPhaseResult(source.m_apVectorInfo, 8, "Displacement (Imaginary)");
  KxDataStateInfo state;
  // The state uses model 2 alone, so the target must hold that one model and not model 1.
  state.m_aiModelIDs.Add(2);
  const KxIntArray scalars(1, 2);  // the state lists Stress and the component scalar
  state.SetScalarResultIDs(&scalars);

  for (bool all : {false, true}) {
    SCOPED_TRACE(all ? "all results" : "displacement only");
    KxDatabaseMetaData target(nullptr);
    int v = 0;
    ASSERT_TRUE(MqCMDatabase::InitPhaseMetaData(source, state, 4, all, target, &v));
    // The new vector needs an ID that no kept vector has. With all results the highest source ID
    // is 8, so it gets 9; with the displacement only no other vector is kept, and it gets 1.
    EXPECT_EQ(all ? 9 : 1, v);
    ASSERT_EQ(1, target.m_apFEMModelInfo.GetSize());
    EXPECT_EQ(2, target.m_apFEMModelInfo[0]->GetID());
    ASSERT_EQ(4, target.m_apStateInfo.GetSize());
    const char* names[] = {"Phase Angle 0 deg", "Phase Angle 90 deg", "Phase Angle 180 deg",
                           "Phase Angle 270 deg"};
    for (int k = 0; k < 4; k++) {
      const KxDataStateInfo* phase = target.m_apStateInfo[k];
      EXPECT_EQ(k + 1, phase->m_iID);
      EXPECT_EQ(3, phase->m_refType);
      EXPECT_EQ(names[k], Utf8(phase->m_sName));
      // The name gives degrees but the reference value is in radians: for k = 1 it is 2 pi / 4,
      // about 1.5708, under "Phase Angle 90 deg". The comparison is exact, so pi is written as the
      // float value widened to double and the result is rounded to float only at the end.
      EXPECT_EQ(float(k * 2.0 * 3.1415927410125732 / 4), phase->m_fReferenceValue);
      ASSERT_TRUE(phase->GetDisplacementResultIDs());
      // Each phase state refers to the one new vector as its displacement.
      EXPECT_EQ(KxIntArray(v), *phase->GetDisplacementResultIDs());
    }
    // The displacement components and the plain displacement are computed anew.
    const int scalarsKept = target.m_apScalarInfo.GetSize();
    // Of the two scalars the state lists, "Stress" stays and "X Displacement" goes, which leaves
    // 1.
    EXPECT_EQ(all ? 1 : 0, scalarsKept);
    if (all) EXPECT_EQ("Stress", Utf8(target.m_apScalarInfo[0]->m_sName));
    const int vectors = target.m_apVectorInfo.GetSize();
    // With all results the vectors are the real part 7, the imaginary part 8 and the new one, so
    // 3; the plain "Displacement" 4 is dropped. The new vector is the last entry.
    ASSERT_EQ(all ? 3 : 1, vectors);
    const KxDataResultInfo* created = target.m_apVectorInfo[vectors - 1];
    EXPECT_EQ(v, created->m_iID);
    EXPECT_EQ(1, created->m_mappingType);
    EXPECT_EQ("Displacement (ID " + std::to_string(v) + ") (nodes)", Utf8(created->m_sName));
  }
}

// Runs the whole command on a model file in a scratch folder, from the project set-up to the
// written and loaded database.
class MqCMDatabasePhaseRunTest : public apptest::AppTest {
 protected:
  // Adding a database changes the current folder of the process, so it is set back for the tests
  // that follow. The project is closed first, and both happen before m_folder is destroyed.
  void TearDown() override
  {
    App()->CloseProject();
    QDir::setCurrent(m_before);
  }
  // A new project showing the model from the folder "sub" in the active case.
  bool Open(const std::string& model)
  {
    std::filesystem::create_directories(m_folder.File("sub"));
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before "database add" reads it.
    std::ofstream(m_folder.File("sub/model.kxf")) << model;
    std::string out, err;
    // The commands depend on each other in this order, and the chain stops at the first one that
    // fails.
    if (Run("project new") != 256 || Run("database add " + m_folder.File("sub/model.kxf")) != 256 ||
        Run("case activeselect") != 256 || Run("case database model.kxf", &out, &err) != 256) {
      ADD_FAILURE() << out << err;
      return false;
    }
    return true;
  }

  apptest::ScratchFolder m_folder;
  // Taken when the fixture is built, before a test can change the current folder.
  QString m_before = QDir::currentPath();
};

// The displacement vectors of a state of the database, read back from its file.
std::vector<KxVector> PhaseVectors(KxDatabase* database, int stateID)
{
  const KxDatabaseMetaData* meta = database->GetMetaData();
  // Stays -1 if no vector carries the name the phase computation gives its result.
  int id = -1;
  for (int i = 0; i < meta->m_apVectorInfo.GetSize(); i++)
    if (Utf8(meta->m_apVectorInfo[i]->m_sName).find("Displacement (ID") != std::string::npos)
      id = meta->m_apVectorInfo[i]->m_iID;
  KxIntPairArray keys;
  // The same pair must be used to load the result and to look it up in the model afterwards.
  keys.Add(KxIntCoord2D(id, -1));
  KxStateLoadSpec spec;
  spec.m_paVectorKeys = &keys;
  std::vector<KxVector> vectors;
  // An empty list stands for a failed load or a missing result; the callers notice it by the
  // number of nodes they expect.
  if (!database->AddState(stateID, &spec, false, nullptr)) return vectors;
  const KxDataFEMModel* model = database->GetState(stateID)->GetModelAt(0);
  const KxDataVectorResult* result = model->GetVectorResult(KxIntCoord2D(id, -1));
  const KxVectorArray* part = result ? result->GetPartVectors(0) : nullptr;
  for (int i = 0; part && i < part->GetCount(); i++) vectors.push_back((*part)[i]);
  return vectors;
}

// Follows the command through a bad step count, a first run that loads its result, a second run
// that meets the existing file, a run to a named file and a run that cannot write.
TEST_F(MqCMDatabasePhaseRunTest, PhaseStatesAreWrittenNextToTheSourceAndLoaded)
{
  ASSERT_TRUE(Open(PhaseModel()));
  std::string out, err;
  EXPECT_EQ(16, Run("database createphaseresponse 0", &out, &err));
  EXPECT_TRUE(Has(err, "Illegal number of steps specified")) << err;

  ASSERT_EQ(256, Run("database createphaseresponse 4", &out, &err)) << err;
  EXPECT_TRUE(Has(out, "Phase response states added as new database")) << out;
  // The name is made from the source's name, the state's reference value 12.5 and the number of
  // steps, 4.
  const std::string file = m_folder.File("sub/model[phase][12.5-4].kxf");
  EXPECT_TRUE(std::filesystem::exists(file));
  MqDataManager* data = App()->GetDataManager();
  ASSERT_EQ(2, data->GetNumDatabases());
  KxDatabase* phase = data->GetDatabaseAt(1);
  const KxDatabaseMetaData* meta = phase->GetMetaData();
  ASSERT_EQ(4, meta->m_apStateInfo.GetSize());
  const char* names[] = {"Phase Angle 0 deg", "Phase Angle 90 deg", "Phase Angle 180 deg",
                         "Phase Angle 270 deg"};
  for (int k = 0; k < 4; k++) EXPECT_EQ(names[k], Utf8(meta->m_apStateInfo[k]->m_sName));
  // At 0 the real field, at 90 degrees the negated imaginary one.
  const std::vector<KxVector> first = PhaseVectors(phase, 1);
  // State IDs count from 1, so state 1 is 0 degrees and state 2 is 90 degrees.
  const std::vector<KxVector> second = PhaseVectors(phase, 2);
  ASSERT_EQ(4u, first.size());
  ASSERT_EQ(4u, second.size());
  const float re[4][3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}, {1, 1, 1}};
  const float im[4][3] = {{0.5f, 0, 0}, {0, -1, 0}, {0, 0, 0.25f}, {2, 2, 2}};
  for (int n = 0; n < 4; n++) {
    EXPECT_FLOAT_EQ(re[n][0], first[n].x);
    EXPECT_FLOAT_EQ(re[n][1], first[n].y);
    EXPECT_FLOAT_EQ(re[n][2], first[n].z);
    // The first node has 1 and 0.5 in x, so at 90 degrees it must give -0.5. The tolerance is
    // needed because the cosine of a rounded 90 degrees is tiny but not zero, which lets a trace
    // of the real part through.
    EXPECT_NEAR(-im[n][0], second[n].x, 1e-6);
    EXPECT_NEAR(-im[n][1], second[n].y, 1e-6);
    EXPECT_NEAR(-im[n][2], second[n].z, 1e-6);
  }

  // Loaded like an added file: the first case without a database shows it, through its
  // view, which becomes active.
  EXPECT_EQ(phase->GetID(), App()->GetFrameSetManager()->GetCaseAt(1)->GetDatabaseID());
  EXPECT_EQ("View 2", Utf8(App()->GetActiveView()->GetName()));
  // The command works on the active view's case, so the view of the source model must be active
  // again before the next run.
  ASSERT_EQ(256, Run("view activate \"View 1\""));

  // The same run again finds the file; overwrite replaces it. A named output without
  // auto-load is only written.
  EXPECT_EQ(16, Run("database createphaseresponse 4", &out, &err));
  EXPECT_TRUE(Has(err, "File " + file + " already exists.")) << err;
  EXPECT_EQ(256,
            Run("database createphaseresponse 4, on, on, off, " + m_folder.File("out"), &out, &err))
      << err;
  EXPECT_TRUE(
      Has(out, "Phase response states have been written to file " + m_folder.File("out") + ".kxf."))
      << out;
  // Still the source and the first phase database: the fourth parameter was off, so the named file
  // was not loaded.
  EXPECT_EQ(2, data->GetNumDatabases());
  // A file that cannot be written is an error, and nothing is loaded.
  EXPECT_EQ(16, Run("database createphaseresponse 3, off, off, on, " + m_folder.File("no/out"),
                    &out, &err));
  EXPECT_TRUE(
      Has(err, "Error writing phase response database to file " + m_folder.File("no/out") + ".kxf"))
      << err;
  // The folder "no" was never made, so the write fails. The fourth parameter is on here, so the
  // unchanged count shows that the failure stops the load too.
  EXPECT_EQ(2, data->GetNumDatabases());
}

// The model is the one that succeeds in the test above, and state 2 has both displacement parts as
// well, so the refusal can only come from the kind of the state shown.
TEST_F(MqCMDatabasePhaseRunTest, ATimeStateIsRefused)
{
  // The second state is shown: a time step.
  ASSERT_TRUE(Open(PhaseModel()));
  std::string out, err;
  ASSERT_EQ(256, Run("case database model.kxf", &out, &err));
  MqViewCase* viewCase = App()->GetFrameSetManager()->GetCaseByID(1);
  ASSERT_TRUE(viewCase);
  // The state is chosen, the result selection is brought in line with it, and then the display
  // model is generated, in that order, so that the command meets state 2 as the state shown.
  ASSERT_TRUE(viewCase->SetSelectedStateID(2));
  ASSERT_TRUE(viewCase->SyncResultSelection(true));
  ASSERT_TRUE(viewCase->GetFrameGenerator()->GenerateDisplayModel(nullptr));
  EXPECT_EQ(16, Run("database createphaseresponse 4", &out, &err));
  EXPECT_TRUE(Has(err, "Phase response computation is only valid on frequency states.")) << err;
  EXPECT_EQ(1, App()->GetDataManager()->GetNumDatabases());
}

}  // namespace
