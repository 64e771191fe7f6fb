#pragma once
// KxFx archives of whole databases for the tests of the reader and of the program: five
// nodes, the states and one geometry per database, written through the block machinery,
// optionally locked with a password.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KxArray.h"
#include "KxError.h"
#include "KxFxTestSupport.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxVector.h"

namespace kxfxarchive {

inline std::string ErrText(const KxErrorBase& object)
{
  const KxError* e = object.GetErrorRecord();
  return e ? ToUtf8(e->GetText()) : std::string("(no error)");
}

// Node block `id` of `count` nodes along x from (0, y, 0) in steps of 1, with the IDs
// firstID, firstID + 1, ... when firstID is not negative.
inline void WriteNodeLine(KxFxDatabase& db, int id, int count, float y, int firstID)
{
  KxRefPtr<KxFxNodeBlock> nodes(new KxFxNodeBlock(&db, id));
  KxVectorArray positions;
  KxIntArray ids;
  for (int i = 0; i < count; ++i) {
    positions.Add(KxVector(i * 1.0f, y, 0));
    ids.Add(firstID + i);
  }
  ASSERT_TRUE(nodes->SetNodes(positions, firstID >= 0 ? &ids : nullptr)) << ErrText(*nodes);
  ASSERT_TRUE(nodes->WriteBlock()) << ErrText(*nodes);
}

// Element block `id` on node block 1: one group of the type (`nodesPerElement` nodes
// each), with the element IDs when any are given.
inline void WriteElementGroup(KxFxDatabase& db, int id, int type, int nodesPerElement,
                              const std::vector<int>& connects, const std::vector<int>& ids)
{
  KxRefPtr<KxFxElementBlock> elements(new KxFxElementBlock(&db, id));
  elements->SetNodeBlockID(1);
  auto group = KxFxElementBlock::CreateElementGroup();
  group->m_iElementType = type;
  group->m_iNumElements = static_cast<int>(connects.size()) / nodesPerElement;
  for (int n : connects) group->m_aConnectivity.Add(n);
  for (int e : ids) group->m_aIDs.Add(e);
  ASSERT_TRUE(elements->AddElementGroup(group));
  ASSERT_TRUE(elements->WriteBlock()) << ErrText(*elements);
}

// Values block `id` on block `mapTo` of the type (KX_FX_BLOCK_NODES, ...): the data
// hold `dims` floats per item.
inline void WriteValuesBlock(KxFxDatabase& db, int id, int mapTo, int mapToType, int dims,
                             const std::vector<float>& data)
{
  KxRefPtr<KxFxResultValuesBlock> block(new KxFxResultValuesBlock(&db, id));
  block->SetMapToBlockID(mapTo);
  block->SetMapToBlockType(mapToType);
  block->SetNumDimensions(dims);
  ASSERT_TRUE(block->SetResults(data.data(), static_cast<int>(data.size()) / dims, nullptr));
  ASSERT_TRUE(block->WriteBlock()) << ErrText(*block);
}

// StateInfo block 1 with the states 1 .. `states` ("Step N") and Geometry block 1 with
// one record for every state: geometry 1 with parts 1, 2, ... on the given (block ID,
// block type) pairs.
inline void WriteStatesAndGeometry(KxFxDatabase& db, int states,
                                   const std::vector<std::pair<int, int>>& parts)
{
  KxRefPtr<KxFxStateInfoBlock> info(new KxFxStateInfoBlock(&db, 1));
  for (int s = 1; s <= states; ++s) {
    std::unique_ptr<KxFxStateInfoEntry> state(new KxFxStateInfoEntry);
    state->m_iStateID = s;
    state->m_sName = KxString::Formatted("Step %d", s);
    ASSERT_TRUE(info->AddState(std::move(state)));
  }
  ASSERT_TRUE(info->WriteBlock());
  KxRefPtr<KxFxGeometryBlock> geometry(new KxFxGeometryBlock(&db, 1));
  geometry->SetName(Kx("Geometry"));
  ASSERT_TRUE(geometry->SetNumStates(1));
  geometry->GetState(0)->m_iStateID = -1;
  geometry->GetState(0)->m_iGeometryID = 1;
  for (size_t p = 0; p < parts.size(); ++p) {
    std::unique_ptr<KxFxGeometryPart> part(new KxFxGeometryPart);
    part->m_iPartID = static_cast<int>(p) + 1;
    part->m_iBlockID = parts[p].first;
    part->m_iBlockType = parts[p].second;
    geometry->GetState(0)->m_apParts.push_back(std::move(part));
  }
  ASSERT_TRUE(geometry->WriteBlock());
}

// One database: five nodes, a StateInfo block with `states` states and a Geometry block
// with one record shared by them.
inline void WriteDatabase(KxFxAccess& access, int id, int states)
{
  KxFxDatabase db(&access);
  ASSERT_TRUE(db.Create(KxString::Formatted("Model %d", id), id, Kx("model.src"))) << ErrText(db);
  WriteNodeLine(db, 1, 5, id * 1.0f, -1);
  WriteStatesAndGeometry(db, states, {});
  ASSERT_TRUE(db.WriteTOC());
}

// An archive with databases 1 and 3, written through the block machinery; encrypted
// with a non-empty password.
inline void WriteArchive(KxFxAccess& access, const std::string& password)
{
  KxXmlDocument main;
  KxFxMakeMainDocument(main);
  if (!password.empty()) ASSERT_TRUE(access.SetPassword(Kx(password.c_str())));
  ASSERT_TRUE(access.WriteMainDocument(main));
  WriteDatabase(access, 1, 2);
  WriteDatabase(access, 3, 1);
}

inline bool WriteArchiveFile(const std::string& path, const std::string& password)
{
  KxFxAccess access;
  if (!access.Open(TempFolder::ToKx(path), 2)) return false;
  WriteArchive(access, password);
  return !::testing::Test::HasFatalFailure() && access.Close();
}

// An archive of one database (five nodes, two states) that also holds the 2D plot
// "Forces" with the variables "Time" (0, 0.5, 1) and "Force" (10, 20, 40), and a case.
inline bool WritePlotArchiveFile(const std::string& path)
{
  KxFxAccess access;
  if (!access.Open(TempFolder::ToKx(path), 2)) return false;
  KxXmlDocument main;
  KxFxMakeMainDocument(main);
  EXPECT_TRUE(access.WriteMainDocument(main));
  {
    KxFxDatabase db(&access);
    EXPECT_TRUE(db.Create(Kx("Plots"), 1, Kx("plots.src"))) << ErrText(db);
    WriteNodeLine(db, 1, 5, 0.0f, -1);
    WriteStatesAndGeometry(db, 2, {});
    KxRefPtr<KxFx2DPlotDataBlock> plot(new KxFx2DPlotDataBlock(&db, 1));
    plot->SetName(Kx("Forces"));
    const std::vector<std::pair<const char*, std::vector<float>>> variables = {
        {"Time", {0.0f, 0.5f, 1.0f}}, {"Force", {10.0f, 20.0f, 40.0f}}};
    for (size_t v = 0; v < variables.size(); ++v) {
      std::unique_ptr<KxFxPlotVariable> variable(new KxFxPlotVariable);
      variable->m_iID = static_cast<int>(v) + 1;
      variable->m_sName = Kx(variables[v].first);
      for (float value : variables[v].second) variable->m_aValues.Add(value);
      EXPECT_TRUE(plot->AddVariable(std::move(variable)));
    }
    EXPECT_TRUE(plot->WriteBlock()) << ErrText(*plot);
    EXPECT_TRUE(db.WriteTOC());
  }
  KxXmlDocument caseDoc;
  KxFxMakeCaseDocument(caseDoc, 1, 1, false);
  EXPECT_TRUE(access.AddCase(&caseDoc, false));
  return !::testing::Test::HasFailure() && access.Close();
}

}  // namespace kxfxarchive
