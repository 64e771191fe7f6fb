// The KxF writer: a database of the fixture reader written and read back through the KxF
// data interface gives the same states, parts, elements, nodes and result values; the
// failures leave no file behind.
#include "KxFExport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <string>

#include "../data/PxfemTestSupport.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataKxFInterface.h"
#include "KxDataResults.h"
#include "KxDataState.h"
#include "KxDatabaseMetaData.h"
#include "KxFTestSupport.h"
#include "KxIntPairArray.h"
#include "KxElementType.h"
#include "KxIFS.h"
#include "KxNodes.h"
#include "KxPartIFS.h"

using kxftest::ErrorText;

namespace {

// Loads every state with every scalar and vector result the metadata lists.
bool kxfexp_LoadAll(KxDatabase& database)
{
  // The load spec keeps only pointers to these two arrays, so they have to outlive every AddState
  // call below.
  KxIntPairArray scalars, vectors;
  database.GetMetaData()->GetScalarResultSections(scalars);
  database.GetMetaData()->GetVectorResultSections(vectors);
  KxStateLoadSpec spec;
  spec.m_paScalarKeys = &scalars;
  spec.m_paVectorKeys = &vectors;
  KxIntArray states;
  database.GetMetaData()->GetStateIDs(states);
  // Stops at the first state that fails; the states loaded before it stay in the database.
  for (int i = 0; i < states.GetCount(); i++)
    if (!database.AddState(states[i], &spec, false, nullptr)) return false;
  return true;
}

// Compares bit patterns, not values: a NaN matches an identical NaN, while 0.0 and -0.0 differ.
// The test for n == 0 comes first so that memcmp is not called for empty data.
bool kxfexp_SameFloats(const float* a, const float* b, int n)
{
  return n == 0 || std::memcmp(a, b, sizeof(float) * static_cast<size_t>(n)) == 0;
}

// Linear search by ID that steps over null entries and returns the first match, or null when there
// is none. The result points to the entry held by the array, so it must not be used once that
// entry is gone.
const KxDataResultInfo* kxfexp_Info(const KxDataResultInfoINPArray& infos, int id)
{
  for (int i = 0; i < infos.GetSize(); i++)
    if (infos[i] && infos[i]->m_iID == id) return infos[i];
  return nullptr;
}

// Works like kxfexp_Info, but on the state entries of the metadata.
const KxDataStateInfo* kxfexp_StateInfo(const KxDatabaseMetaData& meta, int id)
{
  for (int i = 0; i < meta.m_apStateInfo.GetSize(); i++)
    if (meta.m_apStateInfo[i] && meta.m_apStateInfo[i]->m_iID == id) return meta.m_apStateInfo[i];
  return nullptr;
}

// Part `a` of the source against the part with its ID in `b`: nodes, IDs, elements.
void kxfexp_ExpectSamePart(const KxDataFEMPart& a, const KxDataFEMPart& b)
{
  // A failing ASSERT in this void helper leaves only the helper: the calling test records the
  // failure and goes on with the results of the same part. The count checks are fatal because the
  // loops after them index both sides with the count of the first.
  SCOPED_TRACE("part " + std::to_string(a.GetID()));
  ASSERT_EQ(a.GetNumNodes(), b.GetNumNodes());
  const KxVectorArray& xyzA = *a.GetNodes()->GetCoordinates();
  const KxVectorArray& xyzB = *b.GetNodes()->GetCoordinates();
  for (int i = 0; i < a.GetNumNodes(); i++)
    for (int c = 0; c < 3; c++) EXPECT_EQ(xyzA[i][c], xyzB[i][c]) << "node " << i;
  const KxIntArray* idsA = a.GetNodes()->GetIDArray();
  const KxIntArray* idsB = b.GetNodes()->GetIDArray();
  // A missing ID array and an empty one count as the same; what must agree is whether there are
  // any IDs. Only then are both arrays dereferenced.
  ASSERT_EQ(idsA && idsA->GetCount() > 0, idsB && idsB->GetCount() > 0);
  if (idsA && idsA->GetCount() > 0) EXPECT_TRUE(*idsA == *idsB);
  const KxDataFEMElements& ea = *a.GetElements();
  const KxDataFEMElements& eb = *b.GetElements();
  ASSERT_EQ(ea.GetNumElements(), eb.GetNumElements());
  for (int e = 0; e < ea.GetNumElements(); e++) {
    EXPECT_EQ(ea.GetElementType(e), eb.GetElementType(e)) << "element " << e;
    ASSERT_EQ(ea.GetNumElementNodes(e), eb.GetNumElementNodes(e)) << "element " << e;
    // Node order within an element matters here: the same nodes in another order fail.
    for (int k = 0; k < ea.GetNumElementNodes(e); k++)
      EXPECT_EQ(ea.GetElementNodes(e)[k], eb.GetElementNodes(e)[k]) << "element " << e;
  }
  // Stricter than the node IDs above: a null array on one side and an empty one on the other is a
  // failure.
  ASSERT_EQ(ea.GetUserIDs() != nullptr, eb.GetUserIDs() != nullptr);
  if (ea.GetUserIDs()) EXPECT_TRUE(*ea.GetUserIDs() == *eb.GetUserIDs());
}

struct KxFExportFixture {
  // Registration has to happen before a manager opens a KxF file, so each test creates the fixture
  // first. The members are built before this body runs.
  KxFExportFixture() { KxDataKxFInterface::RegisterBuiltIn(); }
  PxfemSession session;
  TempFolder folder;
};

}  // namespace

TEST(KxFExportTest, DatabaseReadBackThroughTheKxFInterfaceIsTheSame)
{
  KxFExportFixture f;
  KxDatabase* source = f.session.Open(PxfemModelText());
  ASSERT_NE(nullptr, source) << ErrorText(f.session.Manager());
  ASSERT_TRUE(kxfexp_LoadAll(*source)) << ErrorText(*source);
  ASSERT_EQ(3, source->GetNumStates());

  // No result keys are set on this exporter, and the comparison below expects every source result
  // that has values to be in the file. The polygon test sets a key and gets only that result.
  KxFExport exporter;
  exporter.SetFileName(f.folder.KxFile("model.kxf"));
  ASSERT_TRUE(exporter.ExportDatabase(source, nullptr)) << ErrorText(exporter);

  // Declared after the fixture and therefore destroyed before it, so the database read back is
  // closed before the temporary folder goes away.
  KxDataManager manager(nullptr);
  KxDatabase* back = manager.OpenDatabase(1, f.folder.KxFile("model.kxf"), nullptr);
  ASSERT_NE(nullptr, back) << ErrorText(manager);
  ASSERT_TRUE(kxfexp_LoadAll(*back)) << ErrorText(*back);
  const KxDatabaseMetaData& metaA = *source->GetMetaData();
  const KxDatabaseMetaData& metaB = *back->GetMetaData();
  ASSERT_EQ(3, back->GetNumStates());

  // The loops skip parts without values, so they could pass without comparing anything. These
  // counters prove at the end that real comparisons took place.
  int scalarsCompared = 0, vectorsCompared = 0;
  for (int k = 0; k < source->GetNumStates(); k++) {
    const KxDataState& a = *source->GetStateAt(k);
    SCOPED_TRACE("state " + std::to_string(a.GetID()));
    // States are paired by ID, so the order in which the file lists them plays no part in this
    // comparison.
    const KxDataState* b = back->GetState(a.GetID());
    ASSERT_NE(nullptr, b);
    const KxDataStateInfo* infoA = kxfexp_StateInfo(metaA, a.GetID());
    const KxDataStateInfo* infoB = kxfexp_StateInfo(metaB, a.GetID());
    ASSERT_TRUE(infoA && infoB);
    EXPECT_TRUE(infoA->m_sName == infoB->m_sName);
    EXPECT_EQ(infoA->m_fReferenceValue, infoB->m_fReferenceValue);
    EXPECT_EQ(infoA->m_refType, infoB->m_refType);

    // The source model is taken by position, the one read back by its ID 1.
    const KxDataFEMModel& ma = *a.GetModelAt(0);
    const KxDataFEMModel& mb = *b->GetModel(1);
    const KxDataFEMGeometry& ga = *ma.GetGeometry();
    const KxDataFEMGeometry& gb = *mb.GetGeometry();
    ASSERT_EQ(ga.GetNumParts(), gb.GetNumParts());
    for (int p = 0; p < ga.GetNumParts(); p++) {
      const KxDataFEMPart& pa = *ga.GetPart(p);
      // The part may sit at another index after reading. From here on p indexes the source and q
      // the database read back, for geometry and part results alike; mixing them up would compare
      // different parts.
      const int q = mb.GetPartIndex(pa.GetID());
      ASSERT_GE(q, 0) << "part ID " << pa.GetID();
      kxfexp_ExpectSamePart(pa, *gb.GetPart(q));
      const KxDataFEMPartInfo* nameA = metaA.FindFEMPartInfo(KxIntCoord2D(ga.GetID(), pa.GetID()));
      const KxDataFEMPartInfo* nameB = metaB.FindFEMPartInfo(KxIntCoord2D(gb.GetID(), pa.GetID()));
      ASSERT_TRUE(nameA && nameB);
      EXPECT_TRUE(nameA->m_sName == nameB->m_sName);

      for (int r = 0; r < ma.GetNumScalarResults(); r++) {
        const KxDataScalarResult& ra = *ma.GetScalarResultAt(r);
        const KxDataPartScalarResult* xa = ra.GetPartResult(p);
        // A result need not cover every part. Skipping here also keeps the value pointers below
        // from being used when the source has none.
        if (!xa || !xa->GetValues() || xa->GetNumResults() == 0) continue;
        SCOPED_TRACE("scalar " + std::to_string(ra.GetResultID().first) + "/" +
                     std::to_string(ra.GetResultID().second));
        const KxDataScalarResult* rb = mb.GetScalarResult(ra.GetResultID());
        ASSERT_NE(nullptr, rb);
        const KxDataPartScalarResult* xb = rb->GetPartResult(q);
        ASSERT_NE(nullptr, xb);
        // The mapping tells what the values belong to, so equal numbers under another mapping
        // would still be a different result.
        EXPECT_EQ(xa->GetResultMapping(), xb->GetResultMapping());
        ASSERT_EQ(xa->GetNumResults(), xb->GetNumResults());
        EXPECT_TRUE(kxfexp_SameFloats(xa->GetValues()->GetData(), xb->GetValues()->GetData(),
                                      xa->GetNumResults()));
        const KxDataResultInfo* ia = kxfexp_Info(metaA.m_apScalarInfo, ra.GetResultID().first);
        const KxDataResultInfo* ib = kxfexp_Info(metaB.m_apScalarInfo, ra.GetResultID().first);
        ASSERT_TRUE(ia && ib);
        EXPECT_TRUE(ia->m_sName == ib->m_sName);
        scalarsCompared++;
      }
      for (int r = 0; r < ma.GetNumVectorResults(); r++) {
        const KxDataVectorResult& ra = *ma.GetVectorResultAt(r);
        const KxDataPartVectorResult* xa = ra.GetPartResult(p);
        if (!xa || xa->GetNumVectors() == 0) continue;
        const KxDataVectorResult* rb = mb.GetVectorResult(ra.GetResultID());
        ASSERT_NE(nullptr, rb);
        const KxDataPartVectorResult* xb = rb->GetPartResult(q);
        ASSERT_NE(nullptr, xb);
        EXPECT_EQ(xa->GetResultMapping(), xb->GetResultMapping());
        ASSERT_EQ(xa->GetNumVectors(), xb->GetNumVectors());
        // Treats the vector array as one run of floats, x, y, z after each other, hence three
        // times the vector count. Taking element 0 is valid because empty results were skipped
        // above and the counts were just found equal.
        EXPECT_TRUE(kxfexp_SameFloats(&(*xa->GetVectors())[0].x, &(*xb->GetVectors())[0].x,
                                      3 * xa->GetNumVectors()));
        vectorsCompared++;
      }
    }
  }
  // The fixture carries values of every scalar mapping in its last state.
  EXPECT_GE(scalarsCompared, 5);
  EXPECT_GE(vectorsCompared, 1);
  // States 1 and 2 share their geometry, state 3 has nodes of its own: so does the file.
  EXPECT_EQ(back->GetStateAt(0)->GetModelAt(0)->GetGeometry(),
            back->GetStateAt(1)->GetModelAt(0)->GetGeometry());
  // These checks compare addresses, not contents: sharing means that two states point to the same
  // geometry object.
  EXPECT_NE(back->GetStateAt(0)->GetModelAt(0)->GetGeometry(),
            back->GetStateAt(2)->GetModelAt(0)->GetGeometry());
}

namespace {

// A loaded state by hand: model 1 over geometry 3 with a polygon part (ID 5: two quads
// over six nodes with IDs) and, when asked, an element part (ID 6) whose element has no
// type, which no KxF file can hold. Result (1, -1) per node, (2, -1) per polygon with an
// undefined value.
KxDataState* kxfexp_PolygonState(KxDatabase& database, bool withUntypedElement)
{
  KxRefPtr<KxDataFEMGeometry> geometry(new KxDataFEMGeometry);
  geometry->SetID(3);
  KxRefPtr<KxDataFEMPart> part(new KxDataFEMPart);
  part->SetID(5);
  KxRefPtr<KxNodes> nodes(new KxNodes(true));
  // The function returns a pointer, and the ASSERT macros work only in functions returning void,
  // so failures here are recorded with EXPECT and building continues.
  EXPECT_TRUE(nodes->SetNumNodes(6));
  // A grid of three columns and two rows: i = 4 gives x = 4 % 3 = 1 and y = 4 / 3 = 1 by integer
  // division, with ID 104.
  for (int i = 0; i < 6; i++) {
    (*nodes->GetCoordinates())[i] = KxVector(float(i % 3), float(i / 3), 0.5f);
    (*nodes->GetIDArray())[i] = 100 + i;
  }
  part->SetNodes(nodes.get());
  KxRefPtr<KxIFS> quads(new KxIFS);
  // These are node indexes from 0 to 5, not the IDs from 100 on. The two quads share the edge
  // between nodes 1 and 4.
  const int connects[8] = {0, 1, 4, 3, 1, 2, 5, 4};
  EXPECT_TRUE(quads->AddGrowPolygon(connects, 4, -1));
  EXPECT_TRUE(quads->AddGrowPolygon(connects + 4, 4, -1));
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  ifs->SetIFS(quads.get());
  part->SetPartIFS(ifs.get());
  geometry->AddPart(part.get());
  if (withUntypedElement) {
    KxRefPtr<KxDataFEMPart> solid(new KxDataFEMPart);
    solid->SetID(6);
    solid->SetNodes(nodes.get());
    KxRefPtr<KxDataFEMElements> elements(new KxDataFEMElements);
    // One element with three nodes. Part 6 uses the node set of part 5, so the missing element
    // type is what sets it apart as unwritable.
    EXPECT_TRUE(elements->Allocate(1, 3, false, false, false, 0, true));
    elements->SetCommonElementType(KX_ELEMENT_TYPE_NULL);
    solid->SetElements(elements.get());
    geometry->AddPart(solid.get());
  }
  KxRefPtr<KxDataFEMModel> model(new KxDataFEMModel);
  model->SetID(1);
  model->SetGeometry(geometry.get());
  const struct {
    int id, mapping;
    std::vector<float> values;
  } results[] = {{1, 1, {0, 1, 2, 3, 4, 5}}, {2, 6, {FLT_MAX, -2.5f}}};
  // Value counts must fit the geometry: six values for the six nodes, two for the two quads. Each
  // result gets a single part entry, which belongs to part 5 at index 0; part 6 has no results.
  for (const auto& r : results) {
    KxRefPtr<KxDataPartScalarResult> values(new KxDataPartScalarResult);
    values->SetResultMapping(r.mapping);
    EXPECT_TRUE(values->AddValues(r.values.data(), int(r.values.size())));
    KxRefPtr<KxDataScalarResult> result(new KxDataScalarResult);
    result->SetResultID(KxIntCoord2D(r.id, -1));
    result->AddPartResult(values.get());
    model->AddScalarResult(result.get());
    auto* info = new KxDataResultInfo;
    info->m_iID = r.id;
    info->m_sName = KxString::Formatted(u"Result %d", r.id);
    database.GetMetaData()->m_apScalarInfo.Add(info);
  }
  // The name and reference value of a state live in the metadata and are tied to the state object
  // only by the ID, so this 7 and the one in SetID below must stay the same. No part info is
  // added, which leaves part 5 without a name.
  auto* info = new KxDataStateInfo;
  info->m_iID = 7;
  info->m_sName = KxString(u"Frequency 12.5");
  info->m_fReferenceValue = 12.5f;
  info->m_refType = 1;
  database.GetMetaData()->m_apStateInfo.Add(info);
  KxDataState* state = new KxDataState;
  state->SetID(7);
  state->AddModel(model.get());
  return state;
}

}  // namespace

TEST(KxFExportTest, PolygonPartAndSelectedScalarsReadBack)
{
  KxFExportFixture f;
  KxDatabase source;
  // The call adds to the metadata of the database as well as returning the state, so the state
  // must go into the same database that was passed in.
  ASSERT_GE(source.GetStates()->Add(kxfexp_PolygonState(source, false)), 0);
  KxFExport exporter;
  exporter.SetFileName(f.folder.KxFile("polygons.kxf"));
  // Only the per-polygon result is asked for; the per-node one stays out of the file.
  ASSERT_TRUE(exporter.GetScalarResultKeys().Add(KxIntCoord2D(2, -1)));
  ASSERT_TRUE(exporter.ExportDatabase(&source, nullptr)) << ErrorText(exporter);

  KxDataManager manager(nullptr);
  KxDatabase* back = manager.OpenDatabase(1, f.folder.KxFile("polygons.kxf"), nullptr);
  ASSERT_NE(nullptr, back) << ErrorText(manager);
  const KxDatabaseMetaData& meta = *back->GetMetaData();
  // One entry instead of two shows that the result left out is missing from the metadata too, not
  // merely without values.
  ASSERT_EQ(1, meta.m_apScalarInfo.GetSize());
  EXPECT_EQ(2, meta.m_apScalarInfo[0]->m_iID);
  EXPECT_TRUE(meta.m_apScalarInfo[0]->m_sName == KxString(u"Result 2"));
  // The reader lists results per polygon without a mapping; the values carry it.
  EXPECT_EQ(99, meta.m_apScalarInfo[0]->m_mappingType);
  ASSERT_EQ(1, meta.m_apStateInfo.GetSize());
  EXPECT_EQ(7, meta.m_apStateInfo[0]->m_iID);
  EXPECT_EQ(12.5f, meta.m_apStateInfo[0]->m_fReferenceValue);
  EXPECT_EQ(1, meta.m_apStateInfo[0]->m_refType);
  ASSERT_TRUE(kxfexp_LoadAll(*back)) << ErrorText(*back);
  const KxDataFEMModel& model = *back->GetStateAt(0)->GetModel(1);
  EXPECT_EQ(3, model.GetGeometry()->GetID());
  const KxDataFEMPart& part = *model.GetGeometry()->GetPart(0);
  EXPECT_EQ(5, part.GetID());
  ASSERT_EQ(6, part.GetNumNodes());
  // The last of the IDs 100 to 105, which shows that user IDs survive next to the index-based
  // connectivity.
  EXPECT_EQ(105, (*part.GetNodes()->GetIDArray())[5]);
  EXPECT_EQ(1.0f, (*part.GetNodes()->GetCoordinates())[4].y);
  ASSERT_NE(nullptr, part.GetPartIFS());
  ASSERT_EQ(2, part.GetPartIFS()->GetNumPolygons());
  const KxIntArray& connects = *part.GetPartIFS()->GetConnects();
  ASSERT_EQ(8, connects.GetCount());
  // Same indexes in the same order as in kxfexp_PolygonState: a renumbered node or a rotated
  // polygon would fail.
  const int expected[8] = {0, 1, 4, 3, 1, 2, 5, 4};
  for (int i = 0; i < 8; i++) EXPECT_EQ(expected[i], connects[i]) << i;
  EXPECT_EQ(nullptr, model.GetScalarResult(KxIntCoord2D(1, -1)));
  const KxDataPartScalarResult* values =
      model.GetScalarResult(KxIntCoord2D(2, -1))->GetPartResult(0);
  ASSERT_NE(nullptr, values);
  EXPECT_EQ(6, values->GetResultMapping());
  ASSERT_EQ(2, values->GetNumResults());
  // The marker for an undefined value has to come back exactly, since a nearby float would pass
  // for a real result.
  EXPECT_EQ(FLT_MAX, values->GetValue(0));
  EXPECT_EQ(-2.5f, values->GetValue(1));
}

TEST(KxFExportTest, FailuresNameTheirCauseAndLeaveNoFile)
{
  KxFExportFixture f;
  KxDatabase empty;
  KxDatabase untyped;
  ASSERT_GE(untyped.GetStates()->Add(kxfexp_PolygonState(untyped, true)), 0);
  KxDatabase good;
  ASSERT_GE(good.GetStates()->Add(kxfexp_PolygonState(good, false)), 0);
  // A second model whose part has the ID of the first model's: the file's one geometry
  // could not tell them apart.
  KxDatabase sameIDs;
  // The raw pointer is kept because the state gets its second model after it has been added to the
  // database.
  KxDataState* twoModels = kxfexp_PolygonState(sameIDs, false);
  ASSERT_GE(sameIDs.GetStates()->Add(twoModels), 0);
  KxRefPtr<KxDataFEMModel> second(new KxDataFEMModel);
  second->SetID(2);
  // Sharing the geometry of model 1 is what gives both models a part with ID 5.
  second->SetGeometry(twoModels->GetModelAt(0)->GetGeometry());
  ASSERT_GE(twoModels->AddModel(second.get()), 0);
  const struct {
    const char* what;
    KxDatabase* database;
    std::string file;
    int code;
    // Null where the error code alone is checked.
    const char* says;
  } cases[] = {
      {"no database", nullptr, f.folder.File("a.kxf"), KX_ERR_ILLEGAL_PARAMS, nullptr},
      {"no file name", &good, "", KX_ERR_NO_FILENAME, nullptr},
      {"no state", &empty, f.folder.File("b.kxf"), KX_ERR_NO_DATA, nullptr},
      {"element without a type", &untyped, f.folder.File("c.kxf"), KX_ERR_INCONSISTENT_DATA,
       "Element 0 of part 6 has a type that a KxF file cannot hold"},
      {"missing folder", &good, f.folder.File("none/d.kxf"), KX_ERR_FILE_CREATE, nullptr},
      {"two models, one part ID", &sameIDs, f.folder.File("e.kxf"), KX_ERR_INCONSISTENT_DATA,
       "Part 5 \"\" of model 2 in state 7 is not written: model 1 has a part of that ID"},
  };
  // Each case has its own exporter, so an error left by one cannot satisfy the next. The database
  // called good serves two cases, which shows that their failures come from the file name or
  // folder and not from the data.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KxFExport exporter;
    exporter.SetFileName(TempFolder::ToKx(c.file));
    EXPECT_FALSE(exporter.ExportDatabase(c.database, nullptr));
    EXPECT_EQ(c.code, exporter.GetErrorCode()) << ErrorText(exporter);
    if (c.says)
      EXPECT_NE(ErrorText(exporter).find(c.says), std::string::npos) << ErrorText(exporter);
    // This matters most for the cases with inconsistent data, where there is a valid path and a
    // partly written file could stay behind.
    if (!c.file.empty()) EXPECT_FALSE(std::filesystem::exists(c.file));
  }
}
