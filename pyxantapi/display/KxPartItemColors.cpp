/*
 * Turns set membership or an element property into one colour code per element and gives each
 * polygon the code of its element. For sets, kxpic_PrepareSetWalk fixes which sets are asked and
 * in what order, then kxpic_WalkSets reports the matching items to a lambda that keeps the first
 * nonzero code. ComputeItemColorIndices passes on to the IFS variant when the FEM part has no
 * elements, so callers need only the former. Code 0 stands for no level. The arrays belong to the
 * object and last until a resize, a free or the destructor.
 */
#include "KxPartItemColors.h"

#include <new>

#include "KxArray.h"
#include "KxColorLegend.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataSet.h"
#include "KxDatabase.h"
#include "KxPagedArray.h"
#include "KxPart.h"

KxPartItemColors::KxPartItemColors()
{
  SetClassName("KxPartItemColors");
}

KxPartItemColors::~KxPartItemColors()
{
  delete[] m_pusPolygonColorIndices;
  delete[] m_pusElementColorIndices;
}

namespace {

const char* const kxpic_File = "KxOPartResults";

// The resize rule of both code arrays: a different count replaces the array (none below
// 1), a new array starts at 0.
bool kxpic_Resize(unsigned short*& codes, int& count, int wanted, const char* function)
{
  // A matching count keeps the old codes, so callers must clear or overwrite them; only a fresh
  // array is zeroed.
  if (codes && count == wanted) return true;
  delete[] codes;
  codes = nullptr;
  count = 0;
  if (wanted < 1) return true;
  codes = new (std::nothrow) unsigned short[wanted]();
  if (!codes) return KxReportAllocError(function, kxpic_File, __LINE__);
  count = wanted;
  return true;
}

// The sets that colour elements, in the order they are asked: the manager positions of
// the selected sets (the visible ones, or all but them) ascending, or every set when
// there is no selection. levelIDs gets the legend's level IDs with a search index.
struct KxpicSetWalk {
  // Null without a database; the walk then visits nothing and the codes stay 0.
  const KxDataSetManager* manager = nullptr;
  KxIntArray positions;
  bool all = true;
  KxIntIndexArray levelIDs;
};

bool kxpic_PrepareSetWalk(const KxPart& part, const KxColorLegend& legend, KxDatabase* database,
                          KxpicSetWalk& walk, const char* function)
{
  walk.manager = database ? database->GetDataSetManager() : nullptr;
  int mode = 0;
  KxIntArray sets;
  if (const KxPartOwnerLink* link = KxGetPartOwnerLink())
    link->GetSetSelection(part.GetFrameSet(), &mode, &sets);
  if (mode == 2 && walk.manager) {
    KxIntArray complement;
    walk.manager->GetSetIDs(complement);
    // Runs backwards so that entries still to be tested keep their index after a removal. With set
    // IDs 1 to 4 and a selection of 2 and 3, the sets 1 and 4 remain.
    for (int i = complement.GetCount() - 1; i >= 0; i--)
      if (sets.Find(complement[i]) >= 0) complement.Remove(i, 1);
    sets = complement;
  }
  walk.all = true;
  if (sets.GetCount() > 0 && mode != 0 && walk.manager) {
    walk.all = false;
    for (int i = 0; i < sets.GetCount(); i++) {
      // IDs the manager does not know are dropped. If none is known, all stays false and no set is
      // walked.
      const int position = walk.manager->FindSetIndex(sets[i]);
      if (position >= 0 && !walk.positions.Add(position))
        return KxReportAllocError(function, kxpic_File, __LINE__);
    }
    // The selection may list its IDs in any order; sorting makes the manager's order decide which
    // set wins.
    walk.positions.Sort();
  }
  // A legend without levels is no error: the walk goes on and finds no level for its sets.
  if (!legend.GetLevelIDs(&walk.levelIDs) || !walk.levelIDs.BuildIndex())
    return legend.GetNumLevels() == 0 || KxReportAllocError(function, kxpic_File, __LINE__);
  return true;
}

// Calls write(item index, code) for every element item of the part in the walked sets;
// write only stores while the entry is still 0, so the first set decides.
template <class Write>
void kxpic_WalkSets(const KxPart& part, KxpicSetWalk& walk, Write write)
{
  if (!walk.manager) return;
  const int numSets = walk.all ? walk.manager->GetNumSets() : walk.positions.GetCount();
  const KxIntQuad key = part.GetPartID();
  for (int s = 0; s < numSets; s++) {
    const KxDataSet* set = walk.manager->GetSetAt(walk.all ? s : walk.positions[s]);
    if (!set || set->GetItemType() != 4) continue;
    const int level =
        walk.levelIDs.GetCount() > 0 ? walk.levelIDs.FindIndexNoBuild(set->GetID()) : -1;
    // Level 0 becomes code 3 and level 5 code 8. A set that is no level gives 0, which leaves the
    // element open for a later set.
    const unsigned short code = level < 0 ? 0 : static_cast<unsigned short>(level + 3);
    for (int i = 0; i < set->GetNumItems(); i++) {
      const KxPartItem* item = set->GetItem(i);
      if (item && item->key.a == key.a && item->key.b == key.b) write(item->item, code);
    }
  }
}

}  // namespace

// The element codes stay. The next computation allocates the polygon codes anew, because
// kxpic_Resize also tests the pointer.
void KxPartItemColors::FreePolygonColorIndices()
{
  delete[] m_pusPolygonColorIndices;
  m_pusPolygonColorIndices = nullptr;
  m_iNumPolygonColorIndices = 0;
}

bool KxPartItemColors::ComputeItemColorIndices(const KxPart& part, const KxColorLegend& legend,
                                               KxDatabase* database)
{
  static const char* const function = "KxPartItemColors::ComputeItemColorIndices()";
  const KxDataFEMPart* femPart = part.GetFEMPart();
  if (!femPart) return true;
  const KxDataFEMElements* elements = femPart->GetElements();
  if (!elements) return ComputeItemColorIndicesIFS(part, legend, database);
  if (part.GetNumPolygons() < 1) return true;
  const KxIntArray* property = m_iColorMode == 1 && m_iPropertyIndex >= 0 &&
                                       m_iPropertyIndex < elements->GetNumUserProperties()
                                   ? elements->GetUserPropertyArray(m_iPropertyIndex)
                                   : nullptr;
  if (m_iColorMode == 1 && !property) return true;
  if (!kxpic_Resize(m_pusPolygonColorIndices, m_iNumPolygonColorIndices, part.GetNumPolygons(),
                    function) ||
      !kxpic_Resize(m_pusElementColorIndices, m_iNumElementColorIndices, part.GetNumElements(),
                    function))
    return false;
  const int numElements = m_iNumElementColorIndices;
  if (m_iColorMode == 0) {
    // Needed because an unchanged count keeps the old codes, and the lambda below only writes to
    // entries that are 0.
    for (int i = 0; i < numElements; i++) m_pusElementColorIndices[i] = 0;
    KxpicSetWalk walk;
    if (!kxpic_PrepareSetWalk(part, legend, database, walk, function)) return false;
    kxpic_WalkSets(part, walk, [&](int k, unsigned short code) {
      if (k >= 0 && k < numElements && m_pusElementColorIndices[k] == 0)
        m_pusElementColorIndices[k] = code;
    });
  } else if (m_iColorMode == 1) {
    // The property list may be shorter than the element list: with 80 values for 100 elements, the
    // last 20 elements get 0.
    const int n = property->GetCount() < numElements ? property->GetCount() : numElements;
    for (int i = 0; i < numElements; i++)
      m_pusElementColorIndices[i] = i < n ? legend.GetLevelCodeByID((*property)[i]) : 0;
  }
  for (int p = 0; p < m_iNumPolygonColorIndices; p++) {
    const int element = part.GetPolygonElement(p);
    m_pusPolygonColorIndices[p] =
        element >= 0 && element < numElements ? m_pusElementColorIndices[element] : 0;
  }
  return true;
}

bool KxPartItemColors::ComputeItemColorIndicesIFS(const KxPart& part, const KxColorLegend& legend,
                                                  KxDatabase* database)
{
  static const char* const function = "KxPartItemColors::ComputeItemColorIndicesIFS()";
  if (part.GetNumPolygons() < 1 || m_iColorMode == 1) return true;
  if (!kxpic_Resize(m_pusPolygonColorIndices, m_iNumPolygonColorIndices, part.GetNumPolygons(),
                    function))
    return false;
  delete[] m_pusElementColorIndices;
  m_pusElementColorIndices = nullptr;
  m_iNumElementColorIndices = 0;
  // Without elements there is no element count: the item indices of the sets decide how
  // far the codes reach.
  KxPagedArray codes(8192, 0);
  bool ok = true;
  if (m_iColorMode == 0) {
    KxpicSetWalk walk;
    if (!kxpic_PrepareSetWalk(part, legend, database, walk, function)) return false;
    kxpic_WalkSets(part, walk, [&](int k, unsigned short code) {
      // The walk cannot be stopped from here, so after a failed Set the flag turns the remaining
      // calls into no-ops.
      if (ok && k >= 0 && codes.Get(k) == 0 && code != 0) ok = codes.Set(k, code);
    });
  }
  if (!ok) return false;
  for (int p = 0; p < m_iNumPolygonColorIndices; p++) {
    const int element = part.GetPolygonElement(p);
    m_pusPolygonColorIndices[p] = element < 0 ? 0 : codes.Get(element);
  }
  return true;
}

// The default for a link without its own selection: mode 0 and an empty list, which makes
// kxpic_PrepareSetWalk choose every set.
void KxPartOwnerLink::GetSetSelection(KxFrameSet*, int* setMode, KxIntArray* setIDs) const
{
  if (setMode) *setMode = 0;
  if (setIDs) setIDs->Free();
}
