#pragma once
// KxFx archives of whole databases for the tests of the reader and of the program: five
// nodes, the states and one geometry per database, written through the block machinery,
// optionally locked with a password.
#include <gtest/gtest.h>

#include <memory>
#include <string>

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

// One database: five nodes, a StateInfo block with `states` states and a Geometry block
// with one record shared by them.
inline void WriteDatabase(KxFxAccess& access, int id, int states)
{
  KxFxDatabase db(&access);
  ASSERT_TRUE(db.Create(KxString::Formatted("Model %d", id), id, Kx("model.src"))) << ErrText(db);
  KxRefPtr<KxFxNodeBlock> nodes(new KxFxNodeBlock(&db, 1));
  KxVectorArray positions;
  for (int i = 0; i < 5; ++i) positions.Add(KxVector(i * 1.0f, id * 1.0f, 0));
  ASSERT_TRUE(nodes->SetNodes(positions, nullptr));
  ASSERT_TRUE(nodes->WriteBlock());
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
  ASSERT_TRUE(geometry->WriteBlock());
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

}  // namespace kxfxarchive
