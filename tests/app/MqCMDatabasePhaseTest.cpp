// The metadata steps of the phase-response database: finding the complex displacement and
// describing the phase states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "MqApplication.h"
#include "MqCMDatabase.h"
#include "MqCommandHandler.h"

namespace {

using apptest::Kx;
using apptest::Utf8;

void AddPhaseResult(KxDataResultInfoINPArray& list, int id, const std::string& name,
                    bool group = false)
{
  auto* info = new KxDataResultInfo();
  info->m_iID = id;
  info->m_sName = Kx(name);
  info->m_bGroup = group;
  list.Add(info);
}

class MqCMDatabasePhaseTest : public apptest::AppTest {};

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
  state.m_aiModelIDs.Add(2);
  const KxIntArray scalars(1, 2);  // the state lists Stress and the component scalar
  state.SetScalarResultIDs(&scalars);

  for (bool all : {false, true}) {
    SCOPED_TRACE(all ? "all results" : "displacement only");
    KxDatabaseMetaData target(nullptr);
    int v = 0;
    ASSERT_TRUE(MqCMDatabase::InitPhaseMetaData(source, state, 4, all, target, &v));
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
      EXPECT_EQ(float(k * 2.0 * 3.1415927410125732 / 4), phase->m_fReferenceValue);
      ASSERT_TRUE(phase->GetDisplacementResultIDs());
      EXPECT_EQ(KxIntArray(v), *phase->GetDisplacementResultIDs());
    }
    // The displacement components and the plain displacement are computed anew.
    const int scalarsKept = target.m_apScalarInfo.GetSize();
    EXPECT_EQ(all ? 1 : 0, scalarsKept);
    if (all) EXPECT_EQ("Stress", Utf8(target.m_apScalarInfo[0]->m_sName));
    const int vectors = target.m_apVectorInfo.GetSize();
    ASSERT_EQ(all ? 3 : 1, vectors);
    const KxDataResultInfo* created = target.m_apVectorInfo[vectors - 1];
    EXPECT_EQ(v, created->m_iID);
    EXPECT_EQ(1, created->m_mappingType);
    EXPECT_EQ("Displacement (ID " + std::to_string(v) + ") (nodes)", Utf8(created->m_sName));
  }
}

}  // namespace
