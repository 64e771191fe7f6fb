// The model files of tools/gen_kxf.py opened through the data manager: metadata, counts,
// and values at sample nodes against the generator's formulas. The files are large, so
// the test runs only when PX_KXF_GENERATED_DIR names the folder the generator wrote;
// otherwise it is skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataKxFInterfaceTestSupport.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxIntPairArray.h"
#include "KxNodes.h"

using kxftest::ErrorText;

namespace {

// The generator's formulas of state s at a node position.
double kxfgen_Scalar(const KxVector& p, int s)
{
  return std::sin(double(p.x) + s) * p.y + double(p.z) * s;
}

KxVector kxfgen_Vector(const KxVector& p, int s)
{
  return KxVector(float(double(p.x) * s), float(double(p.y) - s), float(std::cos(double(p.z)) + s));
}

// Text files carry six significant digits.
void kxfgen_ExpectNear(double expected, float actual, const std::string& what)
{
  EXPECT_NEAR(expected, actual, 1e-5 * std::max(1.0, std::fabs(expected))) << what;
}

}  // namespace

TEST(KxDataKxFInterfaceGenerated, GeneratorFilesMatchTheirFormulas)
{
  const char* folder = std::getenv("PX_KXF_GENERATED_DIR");
  if (!folder || !*folder) GTEST_SKIP() << "PX_KXF_GENERATED_DIR is not set";
  KxDataKxFInterface::RegisterBuiltIn();
  int checked = 0;
  for (const char* name : {"text.kxf", "binary.kxf", "compressed.kxf", "swapped.kxf"}) {
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    if (!std::filesystem::exists(path)) continue;
    SCOPED_TRACE(name);
    checked++;
    KxDataManager manager(nullptr);
    KxDatabase* database = manager.OpenDatabase(1, KxString(path.c_str()), nullptr);
    ASSERT_NE(nullptr, database) << ErrorText(manager);
    const KxDatabaseMetaData& meta = *database->GetMetaData();
    ASSERT_EQ(1, meta.m_apFEMModelInfo.GetSize());
    const int states = meta.m_apStateInfo.GetSize();
    ASSERT_GE(states, 1);
    ASSERT_EQ(1, meta.m_apFEMGeometryInfo.GetSize());
    EXPECT_EQ(1, meta.m_apFEMGeometryInfo[0]->m_apPartInfo.GetSize());
    ASSERT_EQ(1, meta.m_apScalarInfo.GetSize());
    EXPECT_EQ(1, meta.m_apScalarInfo[0]->m_mappingType);  // per node
    ASSERT_EQ(1, meta.m_apVectorInfo.GetSize());
    KxIntPairArray scalars, vectors;
    scalars.Add(KxIntCoord2D(meta.m_apScalarInfo[0]->m_iID, -1));
    vectors.Add(KxIntCoord2D(meta.m_apVectorInfo[0]->m_iID, -1));
    KxStateLoadSpec spec;
    spec.m_paScalarKeys = &scalars;
    spec.m_paVectorKeys = &vectors;
    for (int k = 0; k < states; k++) {
      const int s = meta.m_apStateInfo[k]->m_iID;
      SCOPED_TRACE(s);
      ASSERT_TRUE(database->AddState(s, &spec, false, nullptr)) << ErrorText(*database);
      const KxDataFEMModel* model = database->GetModel(s, 1);
      ASSERT_NE(nullptr, model);
      ASSERT_EQ(1, model->GetGeometry()->GetNumParts());
      const KxDataFEMPart* part = model->GetGeometry()->GetPart(0);
      const int nodes = part->GetNumNodes();
      const int elements = part->GetNumElements();
      // Hexahedra on a grid of side c cells: at most c^3 of them, over (c + 1)^3 nodes at
      // most; every hexahedron has eight nodes.
      ASSERT_GT(elements, 0);
      EXPECT_EQ(8LL * elements, part->GetElements()->GetConnectivity().GetCount());
      EXPECT_LE(nodes, 8LL * elements);
      const KxFloatArray* values =
          model->GetScalarResult(scalars.Get(0))->GetPartResult(0)->GetValues();
      const KxDataPartVectorResult* v = model->GetVectorResult(vectors.Get(0))->GetPartResult(0);
      ASSERT_EQ(nodes, values->GetCount());
      ASSERT_EQ(nodes, v->GetNumVectors());
      const KxVectorArray& xyz = *part->GetNodes()->GetCoordinates();
      const KxIntArray& ids = *part->GetNodes()->GetIDArray();
      for (int i = 0; i < 25; i++) {
        const int j = static_cast<int>((static_cast<long long>(nodes) - 1) * i / 24);
        const std::string what = "node ID " + std::to_string(ids[j]);
        kxfgen_ExpectNear(kxfgen_Scalar(xyz[j], s), (*values)[j], what);
        const KxVector expected = kxfgen_Vector(xyz[j], s);
        for (int c = 0; c < 3; c++) kxfgen_ExpectNear(expected[c], v->GetVector(j)[c], what);
      }
      // One state at a time keeps a large model's memory bounded.
      for (int i = database->GetNumStates() - 1; i >= 0; i--) database->RemoveState(i);
    }
  }
  EXPECT_GT(checked, 0) << "no generated file in " << folder;
}
