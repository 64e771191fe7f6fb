/*
 * Keeps the list of frame sets and carries out the work that spans several of them. Most methods
 * walk the list, pass over empty entries and frame sets without a generator, and compare an ID
 * held by the generator. The invalidating methods only notify the frame sets and generate nothing
 * themselves. Parallel generation first collects its frame sets and their databases on the calling
 * thread, then runs the generators, and only afterwards lets the views validate through the
 * display link. That link may be absent, in which case the validation is left out.
 */
#include "KxFrameSetManager.h"

#include "KxAPISwitches.h"
#include "KxArray.h"
#include "KxDatabase.h"
#include "KxFrameGenerator.h"
#include "KxIntPairArray.h"
#include "KxPart.h"
#include "KxTrace.h"

#include <atomic>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

KxFrameSetDisplayLink::~KxFrameSetDisplayLink() = default;

KxFrameSetManager::KxFrameSetManager(KxDisplayManager* displayManager)
    : m_displayManager(displayManager)
{
  SetClassName("KxFrameSetManager");
  // Done before any frame set can be added, because adding tells a frame set its manager.
  m_apFrameSets.SetParent(this);
}

KxFrameSetManager::~KxFrameSetManager()
{
  // Emptied in the body, while the manager's members still exist, not later by the member
  // destructors.
  m_apFrameSets.RemoveAll();
}

void KxFrameSetManager::Dump()
{
  KxDumpMessage(">>>>KxFrameSetManager");
  KxDumpMessage(">>>>------------------------------------");
  KxDumpMessage("Dumping m_apFrameSets");
  for (int i = 0; i < m_apFrameSets.GetSize(); i++)
    if (KxFrameSet* frameSet = m_apFrameSets.GetAt(i)) frameSet->Dump();
}

KxFrameSet* KxFrameSetManager::GetFrameSet(int index) const
{
  if (index < 0 || index >= m_apFrameSets.GetSize()) return nullptr;
  return m_apFrameSets.GetAt(index);
}

// The integer and the pointer are kept as given and handed back with each call; a null callback
// turns the notification off.
void KxFrameSetManager::SetPickCallback(KxPickCallback callback, int intData, void* userData)
{
  m_pfnPickCallback = callback;
  m_iPickCallbackData = intData;
  m_pPickUserData = userData;
}

void KxFrameSetManager::CallPickCallback(KxPickCallbackInfo* info)
{
  if (m_pfnPickCallback) m_pfnPickCallback(info, m_iPickCallbackData, m_pPickUserData);
}

void KxFrameSetManager::InvalidateDatabaseFrameSets(int databaseID)
{
  // Without this test a negative ID would match every generator that reports the same negative
  // value.
  if (databaseID < 0) return;
  for (int i = 0; i < m_apFrameSets.GetSize(); i++) {
    KxFrameSet* frameSet = m_apFrameSets.GetAt(i);
    KxFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
    if (generator && generator->GetDatabaseID() == databaseID) frameSet->MarkChanged(true);
  }
}

void KxFrameSetManager::InvalidateFrameSetsWithDisplacement(int displacementResultID)
{
  if (displacementResultID < 0) return;
  for (int i = 0; i < m_apFrameSets.GetSize(); i++) {
    KxFrameSet* frameSet = m_apFrameSets.GetAt(i);
    KxFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
    if (generator && generator->GetDisplacementResultID() == displacementResultID)
      frameSet->OnDisplayChanged(true);
  }
}

namespace {

// One task per frame set. Each generation reads and writes only its own frame set and
// database; the references were taken before the loop.
class KxTBBFrameGenerator {
 public:
  // TBB copies the body for its tasks. The members are references, so all copies share one list
  // and one failure flag.
  KxTBBFrameGenerator(KxFrameSetIPNoParentArray& frameSets, std::atomic<bool>& failed)
      : m_frameSets(frameSets), m_failed(failed)
  {}
  void operator()(const tbb::blocked_range<int>& range) const
  {
    for (int i = range.begin(); i != range.end(); i++) {
      // No null test is needed on the entry: GenerateFrameSets adds only frame sets it has found.
      KxFrameGenerator* generator = m_frameSets.GetAt(i)->GetFrameGenerator();
      // A failure sets the flag and the loop goes on, so one bad frame set does not stop the
      // others.
      if (!generator || !generator->GenerateDisplayModelSilent(nullptr, -1, true, false))
        m_failed.store(true);
    }
  }

 private:
  KxFrameSetIPNoParentArray& m_frameSets;
  std::atomic<bool>& m_failed;
};

}  // namespace

bool KxFrameSetManager::GenerateFrameSets(const KxIntArray& ids)
{
  KxFrameSetIPNoParentArray frameSets;
  KxIntArray databaseIDs;
  for (int k = 0; k < ids.GetCount(); k++) {
    KxFrameSet* frameSet = m_apFrameSets.GetByID(ids[k]);
    // An unknown ID is passed over and does not count as a failure.
    if (!frameSet) continue;
    if (frameSets.Add(frameSet) < 0) return false;
    KxDatabase* database = frameSet->GetDatabase();
    if (database && databaseIDs.Find(database->GetID()) < 0 && !databaseIDs.Add(database->GetID()))
      return false;
  }
  // Two frame sets of one database would write the same states at once, and a frame set
  // without a database has nothing to generate from.
  if (databaseIDs.GetCount() != frameSets.GetSize()) return false;
  std::atomic<bool> failed{false};
  if (frameSets.GetSize() > 0) {
    // parallel_for returns after the last task has ended, so the local list and flag outlive every
    // use.
    tbb::parallel_for(tbb::blocked_range<int>(0, frameSets.GetSize(), 1),
                      KxTBBFrameGenerator(frameSets, failed), tbb::auto_partitioner());
  }
  // Runs on the calling thread once no generator is writing any more, and also for frame sets
  // whose generation failed.
  for (int k = 0; k < ids.GetCount(); k++)
    if (m_apFrameSets.GetByID(ids[k]) && m_pDisplayLink)
      m_pDisplayLink->ValidateCurrentFrames(ids[k]);
  // A failed generation is recorded on its generator; the caller learns of it here.
  return !failed.load();
}

// Frame sets are searched in list order, and the part returned still belongs to the frame it was
// found in. A null generator finds nothing.
KxPart* KxFrameSetManager::FindPartInOtherFrameSets(const KxFrameGenerator* generator, int stateID,
                                                    int femPartID)
{
  for (int s = 0; s < m_apFrameSets.GetSize(); s++) {
    KxFrameSet* frameSet = m_apFrameSets.GetAt(s);
    KxFrameGenerator* other = frameSet ? frameSet->GetFrameGenerator() : nullptr;
    if (!other || other == generator || !generator || !other->HasSameFEMModels(*generator))
      continue;
    for (int f = 0; f < frameSet->GetNumFrames(); f++) {
      KxFrame* frame = frameSet->GetFrame(f);
      if (!frame || frame->GetStateID() != stateID) continue;
      for (int p = 0; p < frame->GetNumParts(); p++) {
        KxPart* part = frame->GetPart(p);
        if (part && part->GetFEMPartID() == femPartID) return part;
      }
    }
  }
  return nullptr;
}

// Keys are added to what the two arrays already hold; they are not emptied here.
void KxFrameSetManager::GetUsedResultKeys(const KxDatabase* database, KxIntPairArray& scalarKeys,
                                          KxIntPairArray& vectorKeys)
{
  if (!database) return;
  KxIntPairArray ids;
  for (int i = 0; i < m_apFrameSets.GetSize(); i++) {
    KxFrameSet* frameSet = m_apFrameSets.GetAt(i);
    if (!frameSet || !frameSet->ShowsDatabase(*database)) continue;
    frameSet->GetUsedScalarResultIDs(&ids);
    scalarKeys.AddUnique(ids);
    frameSet->GetUsedVectorResultIDs(&ids);
    vectorKeys.AddUnique(ids);
  }
}
