// Editing the nodes and elements of a loaded FEM part, with the per-part results of every
// model on its geometry kept in line (KxDataFEMPart.h states the rules).
#include <algorithm>
#include <cfloat>
#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

#include "KxDataElementResult.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDataResults_p.h"
#include "KxDatabase.h"
#include "KxElement.h"
#include "KxElementType.h"
#include "KxIFS.h"
#include "KxNodeInfo.h"
#include "KxNodes.h"
#include "KxPartIFS.h"

namespace {

const char kxfpe_File[] = "KxODataFEMGeometry";

// Keeps the entries whose flag is set, in order, in one pass.
template <class Array>
void KxFEMPartEditCompact(Array& values, const std::vector<char>& keep)
{
  // Writing in place is sound because out never passes i, so an entry is read before its slot is
  // overwritten. With values 5, 6, 7, 8 and flags 1, 0, 1, the first loop leaves 5, 7 in front.
  const int n = std::min(values.GetCount(), static_cast<int>(keep.size()));
  int out = 0;
  for (int i = 0; i < n; i++)
    if (keep[static_cast<size_t>(i)]) values[out++] = values[i];
  // Entries beyond the flags have no say in the removal and move down unchanged. In the example
  // above the 8 follows the 7, out ends at 3 and one leftover entry is cut off the end.
  for (int i = n; i < values.GetCount(); i++) values[out++] = values[i];
  if (out < values.GetCount()) values.Remove(out, values.GetCount() - out);
}

// The per-part results of every model on the part's geometry, each once; a handler that
// fails drops that result from its model.
struct KxFEMPartEditUpkeep {
  KxDataFEMPart& part;
  KxDatabase* db;
  // The part's position in its geometry, which is also the slot Run reads in each result. It stays
  // -1 without a database, without a geometry, or when the geometry does not list the part.
  int index = -1;
  // The models to visit. An empty list is valid: Run then calls no handler and returns true, so an
  // edit without a database succeeds with nothing to update.
  std::vector<KxDataFEMModel*> models;

  // Looks the models up once, at construction, so an object of this type is meant for a single
  // edit. The early returns leave the list empty instead of signalling an error; a caller that has
  // to tell the difference must look at index.
  KxFEMPartEditUpkeep(KxDataFEMPart& p, KxDatabase* database) : part(p), db(database)
  {
    const KxDataFEMGeometry* geometry = part.GetGeometry();
    if (!db || !geometry) return;
    index = geometry->GetPartIndex(part.GetID());
    if (index < 0) return;
    KxDataFEMModelPtrArray all;
    db->GetFEMModels(geometry->GetID(), all, nullptr, nullptr);
    // Only the models on this very geometry hold results laid out on this part.
    for (int m = 0; m < all.GetSize(); m++)
      if (all.GetAt(m) && all.GetAt(m)->GetGeometry() == geometry) models.push_back(all.GetAt(m));
  }

  // Offers the part's entry of each result to the handler of its kind. A handler returns true when
  // the entry now fits, or when the edit does not concern its layout, and false when it cannot be
  // brought in line. A failure empties that slot and the walk goes on, so one bad result does not
  // keep the others from being updated.
  template <class Scalar, class Vector, class Element, class Displacement>
  bool Run(Scalar onScalar, Vector onVector, Element onElement, Displacement onDisplacement)
  {
    bool ok = true;
    // Remembers entries by address across models. The same object can be reached through more than
    // one result, and a second pass of an insertion or removal would shift its values twice.
    std::unordered_set<const void*> seen;
    const int i = index;
    for (KxDataFEMModel* model : models) {
      for (int r = 0; r < model->GetNumScalarResults(); r++) {
        KxDataScalarResult* result = model->GetScalarResultAt(r);
        // A result may hold fewer part entries than the geometry has parts, so the slot is checked
        // before it is read. A missing entry counts as success.
        KxDataPartScalarResult* x =
            result && i < result->GetNumPartResults() ? result->GetPartResult(i) : nullptr;
        if (x && seen.insert(x).second && !onScalar(*x)) {
          // Only this part's slot is emptied. The result object and its entries for other parts
          // remain, so their indices do not move.
          result->SetPartResult(i, nullptr);
          ok = false;
        }
      }
      for (int r = 0; r < model->GetNumVectorResults(); r++) {
        KxDataVectorResult* result = model->GetVectorResultAt(r);
        KxDataPartVectorResult* x =
            result && i < result->GetNumPartResults() ? result->GetPartResult(i) : nullptr;
        if (x && seen.insert(x).second && !onVector(*x)) {
          result->SetPartResult(i, nullptr);
          ok = false;
        }
      }
      for (int r = 0; r < model->GetNumElementResults(); r++) {
        KxDataElementResult* result = model->GetElementResultAt(r);
        KxDataPartElementResult* x =
            result && i < result->GetNumPartResults() ? result->GetPartResult(i) : nullptr;
        if (x && seen.insert(x).second && !onElement(*x)) {
          result->SetPartResult(i, nullptr);
          ok = false;
        }
      }
      for (int r = 0; r < model->GetNumDisplacements(); r++) {
        KxDataDisplacements* result = model->GetDisplacementsAt(r);
        KxDataPartDisplacements* x = result && i < result->GetNumPartDisplacements()
                                         ? result->GetPartDisplacements(i)
                                         : nullptr;
        if (x && seen.insert(x).second && !onDisplacement(*x)) {
          result->SetPartDisplacements(i, nullptr);
          ok = false;
        }
      }
    }
    return ok;
  }
};

// Displaced positions rebuilt through a copy: the record then forgets a kept unscaled
// displacement that no longer fits its nodes.
template <class Edit>
bool KxFEMPartEditDisplacements(KxDataPartDisplacements& record, Edit edit)
{
  // A record without displaced positions has nothing to follow the edit and counts as success.
  const KxNodes* old = record.GetDisplacements();
  if (!old) return true;
  KxRefPtr<KxNodes> copy(new (std::nothrow) KxNodes);
  // The edit works on the copy alone, so when copying or editing fails halfway the record still
  // holds its old positions. The caller then sees false and drops the record.
  if (!copy || !copy->Copy(*old) || !edit(*copy)) return false;
  record.SetDisplacements(copy.get());
  return true;
}

// Results after n nodes were inserted at p. New displaced positions are the nodes'
// undeformed coordinates: a displacement of zero.
bool KxFEMPartEditNodesInserted(KxDataFEMPart& part, KxDatabase* db, int p, int n)
{
  // Call this once the new nodes are in the part: the displacement handler reads their coordinates
  // back from the part's node set at p to p + n - 1.
  KxFEMPartEditUpkeep upkeep(part, db);
  const KxNodes* nodes = part.GetNodes();
  return upkeep.Run([&](KxDataPartScalarResult& r) { return r.InsertItems(true, p, n, part); },
                    [&](KxDataPartVectorResult& r) { return r.InsertItems(true, p, n, part); },
                    [](KxDataPartElementResult&) { return true; },
                    [&](KxDataPartDisplacements& r) {
                      return KxFEMPartEditDisplacements(r, [&](KxNodes& displaced) {
                        // Displaced positions that end before p were already out of step with the
                        // nodes. Position p equal to the count is allowed, since that is an
                        // append.
                        if (p < 0 || p > displaced.GetNumNodes()) return false;
                        for (int k = 0; k < n; k++) {
                          KxNodeInfo node;
                          // Ascending k keeps the two node sets aligned. With p = 3 and n = 2,
                          // part node 3 goes in at 3, then part node 4 at 4, and the former
                          // displaced node 3 ends up at 5.
                          nodes->GetNode(p + k, node);
                          if (!displaced.InsertNode(p + k, node.coordinate, -1, -1)) return false;
                        }
                        return true;
                      });
                    });
}

// Results after the nodes flagged in `removed` (one flag per node before the removal)
// were deleted.
bool KxFEMPartEditNodesRemoved(KxDataFEMPart& part, KxDatabase* db,
                               const std::vector<char>& removed)
{
  // Works from the flags alone and never reads the part's node set, so it can run after the nodes
  // are gone. The number of flags is the old node count, which the stored values still match.
  std::vector<char> keep(removed.size());
  for (size_t k = 0; k < removed.size(); k++) keep[k] = !removed[k];
  const int count = static_cast<int>(removed.size());
  KxFEMPartEditUpkeep upkeep(part, db);
  return upkeep.Run(
      [&](KxDataPartScalarResult& r) {
        // Averages are held per node whatever the layout of the values, so they go before the
        // mapping is looked at. Only mapping 1, one value per node, needs compacting as well.
        r.DeleteNodeAverageResults();
        if (r.GetResultMapping() != 1) return true;
        // An array shorter than the old node count cannot be matched to the flags, so the result
        // is given up instead of being compacted at the wrong places.
        if (r.GetValues()->GetCount() < count) return false;
        KxFEMPartEditCompact(*r.GetValues(), keep);
        return true;
      },
      [&](KxDataPartVectorResult& r) {
        if (!r.GetVectors()) return true;
        if (r.GetVectors()->GetCount() < count) return false;
        r.DeleteNodeAverageVectors();
        KxFEMPartEditCompact(*r.GetVectors(), keep);
        return true;
      },
      [](KxDataPartElementResult&) { return true; },
      [&](KxDataPartDisplacements& r) {
        return KxFEMPartEditDisplacements(r, [&](KxNodes& displaced) {
          if (displaced.GetNumNodes() < count) return false;
          // Going from the highest index down keeps the lower indices valid, as each removal
          // shifts only the nodes above it.
          for (int k = count - 1; k >= 0; k--)
            if (removed[static_cast<size_t>(k)]) displaced.RemoveNode(k);
          return true;
        });
      });
}

// Removed item runs (first item, count) of one layout, ascending.
typedef std::vector<std::pair<long long, int>> KxFEMPartEditRuns;

// Keeps what lies between the runs, moving spans in one pass. False, nothing changed,
// when the runs reach past the values.
bool KxFEMPartEditCompactRuns(KxFloatArray& values, const KxFEMPartEditRuns& runs)
{
  const long long count = values.GetCount();
  // The runs ascend, so the last one reaches furthest and checking it alone is enough. This
  // happens before the first move, which is why a refusal leaves the values intact.
  if (!runs.empty() && runs.back().first + runs.back().second > count) return false;
  float* data = values.GetData();
  // read is the first value not yet dealt with and write the end of what is kept. With 8 values
  // and runs (2, 2) and (5, 1), values 0-1 stay, value 4 moves to 2 and values 6-7 move to 3-4.
  // write ends at 5 and the last 3 places are removed.
  long long read = 0, write = 0;
  for (const auto& run : runs) {
    if (run.first > read) {
      // Source and target can overlap when a kept span is longer than the gap in front of it,
      // hence memmove and not memcpy.
      std::memmove(data + write, data + read, sizeof(float) * size_t(run.first - read));
      write += run.first - read;
    }
    read = std::max(read, run.first + run.second);
  }
  if (count > read) std::memmove(data + write, data + read, sizeof(float) * size_t(count - read));
  write += std::max(0LL, count - read);
  if (write < count) values.Remove(static_cast<int>(write), static_cast<int>(count - write));
  return true;
}

// Results before the elements of `sorted` (ascending, no repeats) leave the block, whose
// layout is read as it still is: values per element, element node, face and face node of
// those elements go. Each layout's runs are found once, when a result needs them.
bool KxFEMPartEditElementsRemoving(KxDataFEMPart& part, KxDatabase* db, const KxIntArray& sorted)
{
  // The dereference relies on DeleteElements, which has already refused a part without elements
  // because no index is valid there.
  const KxDataFEMElements& elements = *part.GetElements();
  const int n = elements.GetNumElements();
  // One list for each of the mappings 2 to 5, stored at mapping - 2: element, element node, face,
  // face node. They are filled on demand, as walking the block for the face layouts is wasted work
  // when no result uses them.
  KxFEMPartEditRuns runs[4];
  bool built[4] = {false, false, false, false};
  auto runsOf = [&](int mapping) -> const KxFEMPartEditRuns& {
    KxFEMPartEditRuns& out = runs[mapping - 2];
    if (built[mapping - 2]) return out;
    built[mapping - 2] = true;
    out.reserve(static_cast<size_t>(sorted.GetCount()));
    if (mapping == 2 || mapping == 3) {
      for (int k = 0; k < sorted.GetCount(); k++) {
        const int e = sorted[k];
        if (mapping == 2)
          out.emplace_back(e, 1);
        else
          out.emplace_back(elements.GetElementStart(e), elements.GetNumElementNodes(e));
      }
      // The element indices ascend, but their start positions in the connectivity need not. The
      // compaction relies on ascending runs, so the order is checked and restored.
      if (!std::is_sorted(out.begin(), out.end())) std::sort(out.begin(), out.end());
      return out;
    }
    // Face layouts have no start table here, so the position is summed up over the elements in
    // front. With 6, 4 and 6 faces and element 1 to be removed, at is 6 when e reaches 1 and the
    // run is (6, 4).
    long long at = 0;
    for (int e = 0, k = 0; e < n && k < sorted.GetCount(); e++) {
      const int items =
          mapping == 4 ? elements.GetNumElementSurfaces(e) : elements.GetNumElementSurfaceNodes(e);
      // k moves on only at a match. A repeated or descending entry in sorted would never match
      // again and would lose the runs after it, so the list must come from
      // KxFEMPartEditSortedIndices.
      if (e == sorted[k]) {
        out.emplace_back(at, items);
        k++;
      }
      at += items;
    }
    return out;
  };
  KxFEMPartEditUpkeep upkeep(part, db);
  return upkeep.Run(
      [&](KxDataPartScalarResult& r) {
        // Node averages depend on the elements around a node, so they go even when the values
        // themselves are per node and stay.
        r.DeleteNodeAverageResults();
        const int mapping = r.GetResultMapping();
        if (mapping < 2 || mapping > 5) return true;
        // Values that do not cover the layout are out of line already: they cannot follow.
        const int total = mapping == 2   ? n
                          : mapping == 3 ? elements.GetNumElementNodes(-1)
                          : mapping == 4 ? elements.GetNumElementSurfaces(-1)
                                         : elements.GetNumElementSurfaceNodes(-1);
        if (r.GetValues()->GetCount() < total) return false;
        return KxFEMPartEditCompactRuns(*r.GetValues(), runsOf(mapping));
      },
      [](KxDataPartVectorResult&) { return true; },
      [&](KxDataPartElementResult& r) {
        r.RemoveElements(sorted);
        return true;
      },
      [](KxDataPartDisplacements&) { return true; });
}

// Results after n elements were appended at p.
bool KxFEMPartEditElementsInserted(KxDataFEMPart& part, KxDatabase* db, int p, int n)
{
  // Vectors and displaced positions are laid out by node, so appended elements leave them alone.
  // Only scalar values and element results have entries to add.
  KxFEMPartEditUpkeep upkeep(part, db);
  return upkeep.Run([&](KxDataPartScalarResult& r) { return r.InsertItems(false, p, n, part); },
                    [](KxDataPartVectorResult&) { return true; },
                    [&](KxDataPartElementResult& r) { return r.InsertElements(p, n); },
                    [](KxDataPartDisplacements&) { return true; });
}

// Sorted, repeats removed; false when an index lies outside 0..count-1.
bool KxFEMPartEditSortedIndices(const KxIntArray& indices, int count, KxIntArray& sorted)
{
  sorted = indices;
  // The assignment reports no error, so a shorter copy is how a failed allocation is noticed.
  if (sorted.GetCount() != indices.GetCount()) return false;
  sorted.Sort();
  sorted.RemoveDuplicates(true);
  // Once sorted, the two ends bound all the other indices. For a count of 5, the list 4, 1, 4
  // becomes 1, 4 and passes; for a count of 4 it fails. An empty list fails too, and so does any
  // list when the count is 0.
  return sorted.GetCount() > 0 && sorted[0] >= 0 && sorted[sorted.GetCount() - 1] < count;
}

}  // namespace

// ============================================================================ nodes

bool KxDataFEMPart::AddNodes(const KxNodeInfo* nodes, int n, bool updateResults, KxDatabase* db)
{
  static const char kFunction[] = "KxDataFEMPart::AddNodes()";
  if (n <= 0 || !nodes)
    return KxReportDebugError(kFunction, kxfpe_File, __LINE__, "No nodes given");
  if (!m_pNodes) {
    // The first record alone decides whether the set carries IDs and source indices, so a batch
    // should be uniform in both.
    KxNodes* created = new (std::nothrow) KxNodes(nodes[0].id >= 0, nodes[0].sourceIndex >= 0);
    if (!created) return KxReportAllocError(kFunction, kxfpe_File, __LINE__);
    SetNodes(created);
  }
  const int first = m_pNodes->GetNumNodes();
  m_pNodes->AddNodes(nodes, n);
  IncrementNodeChangeCount();
  // The count shows whether the append succeeded in full. A partial append is cut back to the old
  // size, so the caller never has to deal with some of its nodes; the change already counted stays
  // counted.
  if (m_pNodes->GetNumNodes() != first + n) {
    m_pNodes->SetNumNodes(first);
    return KxReportAllocError(kFunction, kxfpe_File, __LINE__);
  }
  return !updateResults || KxFEMPartEditNodesInserted(*this, db, first, n);
}

bool KxDataFEMPart::AddNode(const KxNodeInfo& node, bool updateResults, KxDatabase* db)
{
  return AddNodes(&node, 1, updateResults, db);
}

bool KxDataFEMPart::InsertNode(int index, const KxNodeInfo& node, bool updateResults,
                               KxDatabase* db)
{
  static const char kFunction[] = "KxDataFEMPart::InsertNode()";
  if (!m_pNodes) return KxReportDebugError(kFunction, kxfpe_File, __LINE__, "No nodes available");
  if (index < 0 || index > m_pNodes->GetNumNodes())
    return KxReportDebugError(kFunction, kxfpe_File, __LINE__, "Node index %d out of range", index);
  // The node goes in before the connectivity is shifted, so a failed insertion returns with the
  // element entries still naming the right nodes.
  if (!m_pNodes->InsertNode(index, node))
    return KxReportAllocError(kFunction, kxfpe_File, __LINE__);
  IncrementNodeChangeCount();
  // Entries must follow their nodes. After an insertion at 2, an element on 0, 1, 2, 3 becomes 0,
  // 1, 3, 4, and no element refers to the new node yet.
  if (m_pElements) {
    KxIntArray& connects = m_pElements->GetConnectivity();
    for (int k = 0; k < connects.GetCount(); k++)
      if (connects[k] >= index) connects[k]++;
  }
  return !updateResults || KxFEMPartEditNodesInserted(*this, db, index, 1);
}

bool KxDataFEMPart::DeleteNode(int index, bool updateResults, KxDatabase* db)
{
  static const char kFunction[] = "KxDataFEMPart::DeleteNode()";
  if (!m_pNodes) return KxReportDebugError(kFunction, kxfpe_File, __LINE__, "No nodes available");
  const int count = m_pNodes->GetNumNodes();
  if (index < 0 || index >= count)
    return KxReportDebugError(kFunction, kxfpe_File, __LINE__, "Node index %d out of range", index);
  bool ok = true;
  KxIntArray users;
  // An element that names the node twice appears twice in the list; DeleteElements reduces it to
  // one.
  if (m_pElements && m_pElements->FindElementsUsingNode(index, users) && users.GetCount() > 0) {
    // Result upkeep of the elements may fail; the node still goes, as it was asked to.
    const int elementsBefore = m_pElements->GetNumElements();
    ok = DeleteElements(users, updateResults, db);
    // DeleteElements returns false both when it refuses the request and when only the results
    // failed. An unchanged element count marks the refusal, and the node is then kept, since
    // elements would still refer to it.
    if (!ok && m_pElements->GetNumElements() == elementsBefore) return false;
  }
  m_pNodes->RemoveNode(index);
  IncrementNodeChangeCount();
  // The elements using the node are gone, so no entry equal to index should remain and only larger
  // ones need to change. After deleting node 2, an element on 0, 1, 3, 4 reads 0, 1, 2, 3.
  if (m_pElements) {
    KxIntArray& connects = m_pElements->GetConnectivity();
    for (int k = 0; k < connects.GetCount(); k++)
      if (connects[k] > index) connects[k]--;
  }
  if (!updateResults) return ok;
  // The flags are sized by the count taken before the removal, as the stored results still have
  // that many entries.
  std::vector<char> removed(static_cast<size_t>(count), 0);
  removed[static_cast<size_t>(index)] = 1;
  // The upkeep stands first so that it runs even when the element results failed earlier; with ok
  // in front it would be skipped.
  return KxFEMPartEditNodesRemoved(*this, db, removed) && ok;
}

bool KxDataFEMPart::DeleteNodeByID(int id, bool updateResults, KxDatabase* db)
{
  const int index = m_pNodes ? m_pNodes->FindNodeByID(id) : -1;
  return index >= 0 && DeleteNode(index, updateResults, db);
}

bool KxDataFEMPart::RemoveUnusedNodes(bool updateResults, KxDatabase* db)
{
  static const char kFunction[] = "KxDataFEMPart::RemoveUnusedNodes()";
  if (!m_pNodes) return KxReportDebugError(kFunction, kxfpe_File, __LINE__, "No nodes available");
  // Elements take precedence and the face set is consulted only without them. With neither,
  // connects is null, no node counts as used and the node set is emptied.
  KxIntArray* connects = m_pElements ? &m_pElements->GetConnectivity()
                         : (m_pPartIFS && m_pPartIFS->GetIFS())
                             ? &m_pPartIFS->GetIFS()->GetConnects()
                             : nullptr;
  const int count = m_pNodes->GetNumNodes();
  std::vector<char> used, removed;
  std::vector<int> renumber;
  // All working memory is obtained before the first change, so running out of it leaves the part
  // as it was.
  try {
    used.assign(static_cast<size_t>(count), 0);
    removed.assign(static_cast<size_t>(count), 0);
    renumber.assign(static_cast<size_t>(count), -1);
  } catch (const std::bad_alloc&) {
    return KxReportAllocError(kFunction, kxfpe_File, __LINE__);
  }
  for (int k = 0; connects && k < connects->GetCount(); k++)
    if ((*connects)[k] >= 0 && (*connects)[k] < count)
      used[static_cast<size_t>((*connects)[k])] = 1;
  // Used nodes get consecutive new indices in their old order. With 5 nodes of which 0, 2 and 4
  // are used, renumber becomes 0, -1, 1, -1, 2 and nodes 1 and 3 are flagged for removal.
  int kept = 0;
  for (int i = 0; i < count; i++) {
    if (used[static_cast<size_t>(i)])
      renumber[static_cast<size_t>(i)] = kept++;
    else
      removed[static_cast<size_t>(i)] = 1;
  }
  for (int i = count - 1; i >= 0; i--)
    if (removed[static_cast<size_t>(i)]) m_pNodes->RemoveNode(i);
  // The range test mirrors the one in the marking loop: entries outside the old node range marked
  // nothing and are passed over unchanged. An entry inside it was marked as used, so its new index
  // is never -1.
  for (int k = 0; connects && k < connects->GetCount(); k++)
    if ((*connects)[k] >= 0 && (*connects)[k] < count)
      (*connects)[k] = renumber[static_cast<size_t>((*connects)[k])];
  IncrementNodeChangeCount();
  IncrementElementChangeCount();
  // Removed nodes may have been the outermost ones, so the box is computed again from those that
  // remain.
  m_pNodes->ComputeBoundingBox();
  // When every node was kept the results still match, and the walk over the models is saved.
  return !updateResults || kept == count || KxFEMPartEditNodesRemoved(*this, db, removed);
}

// ============================================================================ elements

bool KxDataFEMPart::AddElements(const KxElement* elements, int n, bool withNodeIDs,
                                bool updateResults, KxDatabase* db)
{
  static const char kFunction[] = "KxDataFEMPart::AddElements()";
  if (n <= 0 || !elements)
    return KxReportDebugError(kFunction, kxfpe_File, __LINE__, "No elements given");
  // The records to store, checked and converted before anything changes.
  std::vector<KxElement> records;
  std::vector<int> nodeRecordsOf;  // per stored record: its own node records' count, or 0
  int newNodes = 0;
  for (int k = 0; k < n; k++) {
    const KxElement& source = elements[k];
    if (withNodeIDs) {
      if (!source.GetConnects()) continue;  // nothing to convert
      // The conversion is done on a copy, as the caller's elements are const. A missing ID returns
      // here, before the part has been touched.
      records.push_back(source);
      if (!m_pNodes || !records.back().ConvertIDsToIndices(*m_pNodes))
        return KxReportDebugError(kFunction, kxfpe_File, __LINE__,
                                  "Element %d refers to a node ID the part lacks", k);
      nodeRecordsOf.push_back(0);
    } else {
      records.push_back(source);
      // Node records count only when the element has no node list. With both present the list
      // wins, and no nodes are appended for it.
      const int own = source.GetNodeInfos() && !source.GetConnects() ? source.GetNumNodes() : 0;
      nodeRecordsOf.push_back(own);
      newNodes += own;
    }
  }
  // Reached when every element was skipped for lack of a node list. That is a success with nothing
  // to do, and no element block is created for it.
  if (records.empty()) return true;
  // Node lists must name nodes the part has: a wrong index would be read far later.
  const int numNodes = m_pNodes ? m_pNodes->GetNumNodes() : 0;
  for (size_t k = 0; k < records.size(); k++) {
    const KxIntArray* list = records[k].GetConnects();
    for (int j = 0; list && j < list->GetCount(); j++)
      if ((*list)[j] < 0 || (*list)[j] >= numNodes)
        return KxReportDebugError(kFunction, kxfpe_File, __LINE__,
                                  "Element %d refers to node %d the part lacks",
                                  static_cast<int>(k), (*list)[j]);
  }
  if (!m_pElements) {
    KxDataFEMElements* created = new (std::nothrow) KxDataFEMElements;
    if (!created) return KxReportAllocError(kFunction, kxfpe_File, __LINE__);
    SetElements(created);
    IncrementElementChangeCount();
  }
  IncrementElementChangeCount();
  // Node records become nodes of the part, and the record refers to them.
  bool ok = true;
  if (newNodes > 0) {
    for (size_t k = 0; k < records.size(); k++) {
      const int own = nodeRecordsOf[k];
      if (own == 0) continue;
      const int first = m_pNodes ? m_pNodes->GetNumNodes() : 0;
      // Results are left out of this call on purpose: AddNodes would return false for a failed
      // result as well, and the elements would then not be added although their nodes were. The
      // upkeep follows below, where a failure only lowers ok.
      if (!AddNodes(records[k].GetNodeInfos(), own, false, nullptr)) return false;
      std::vector<int> indices(static_cast<size_t>(own));
      // The new nodes lie at the end of the set in record order. With 20 nodes present and 4
      // records, the element refers to 20, 21, 22 and 23.
      for (int j = 0; j < own; j++) indices[static_cast<size_t>(j)] = first + j;
      KxElement copy;
      if (!copy.Set(records[k].GetType(), indices.data(), own, records[k].GetUserID(),
                    records[k].GetSourceIndex()))
        return KxReportAllocError(kFunction, kxfpe_File, __LINE__);
      // Set takes the type, nodes, user ID and source index only, so the three user properties
      // have to be carried over separately or they would be lost.
      for (int p = 0; p < 3; p++) copy.SetUserProperty(p, records[k].GetUserProperty(p));
      records[k] = copy;
      if (updateResults) ok = KxFEMPartEditNodesInserted(*this, db, first, own) && ok;
    }
    IncrementNodeChangeCount();
  }
  // The number of elements really stored is measured and not taken from records.size(), so that
  // the results grow by exactly as much as the block did.
  const int before = m_pElements->GetNumElements();
  if (!m_pElements->AddElement(records.data(), static_cast<int>(records.size()))) return false;
  const int added = m_pElements->GetNumElements() - before;
  if (updateResults && added > 0)
    ok = KxFEMPartEditElementsInserted(*this, db, before, added) && ok;
  return ok;
}

bool KxDataFEMPart::AddElement(const KxElement& element, bool withNodeIDs, bool updateResults,
                               KxDatabase* db)
{
  return AddElements(&element, 1, withNodeIDs, updateResults, db);
}

bool KxDataFEMPart::SetElement(int index, const KxElement& element, bool withNodeIDs,
                               bool updateResults, KxDatabase* db)
{
  static const char kFunction[] = "KxDataFEMPart::SetElement()";
  if (!m_pElements || index < 0 || index >= m_pElements->GetNumElements())
    return KxReportDebugError(kFunction, kxfpe_File, __LINE__, "Element index %d out of range",
                              index);
  // Conversion and range check work on a copy, so a rejected element leaves both the caller's
  // object and the stored element unchanged.
  KxElement record(element);
  if (withNodeIDs && (!m_pNodes || !record.ConvertIDsToIndices(*m_pNodes)))
    return KxReportDebugError(kFunction, kxfpe_File, __LINE__,
                              "Element refers to a node ID the part lacks");
  const int numNodes = m_pNodes ? m_pNodes->GetNumNodes() : 0;
  const KxIntArray* list = record.GetConnects();
  for (int j = 0; list && j < list->GetCount(); j++)
    if ((*list)[j] < 0 || (*list)[j] >= numNodes)
      return KxReportDebugError(kFunction, kxfpe_File, __LINE__,
                                "Element refers to node %d the part lacks", (*list)[j]);
  // Where the element's values lie in each layout, before and after.
  int start[4], before[4], after[4];
  // This must happen before the replacement, because the block afterwards knows only the new
  // type's layout. Index m - 2 maps the mappings 2 to 5 onto the arrays.
  for (int m = 2; m <= 5; m++)
    kxres::ElementItems(*m_pElements, m, index, &start[m - 2], &before[m - 2]);
  if (!m_pElements->SetElement(index, record)) return false;
  IncrementElementChangeCount();
  for (int m = 2; m <= 5; m++) {
    int unused = 0;
    kxres::ElementItems(*m_pElements, m, index, &unused, &after[m - 2]);
  }
  if (!updateResults) return true;
  KxFEMPartEditUpkeep upkeep(*this, db);
  if (db && upkeep.index < 0) return false;
  return upkeep.Run(
      [&](KxDataPartScalarResult& r) {
        // The element's nodes changed: averages over them are stale in any layout.
        r.DeleteNodeAverageResults();
        const int mapping = r.GetResultMapping();
        // Mapping 1 does not depend on elements and mapping 2 keeps one value per element whatever
        // its type, so only 3 to 5 can change length.
        if (mapping < 3 || mapping > 5) return true;
        const int at = start[mapping - 2];
        // Replacing an element of 8 nodes by one of 4 gives -4 in the element-node layout: four
        // values are removed at its start and the later elements' values close up. The reverse
        // gives 4, and four undefined values are inserted there.
        const int change = after[mapping - 2] - before[mapping - 2];
        KxFloatArray& values = *r.GetValues();
        if (change == 0) return true;
        if (change < 0) {
          // change is negative here, so at - change is the end of the range to be removed. Values
          // that stop short of it do not cover the element, and the result is dropped.
          if (at - change > values.GetCount()) return false;
          values.Remove(at, -change);
          return true;
        }
        if (at > values.GetCount()) return false;
        // FLT_MAX marks a value as undefined. The padding is built as a separate array and
        // inserted in one step, so a failed allocation does not touch the stored values.
        KxFloatArray undefined;
        return undefined.Alloc(change, -1, true) &&
               (undefined.SetAll(FLT_MAX), values.Insert(at, undefined));
      },
      [](KxDataPartVectorResult&) { return true; }, [](KxDataPartElementResult&) { return true; },
      [](KxDataPartDisplacements&) { return true; });
}

bool KxDataFEMPart::DeleteElement(int index, bool updateResults, KxDatabase* db)
{
  KxIntArray one;
  return one.Add(index) && DeleteElements(one, updateResults, db);
}

bool KxDataFEMPart::DeleteElements(const KxIntArray& indices, bool updateResults, KxDatabase* db)
{
  static const char kFunction[] = "KxDataFEMPart::DeleteElements()";
  // A missing block counts as 0 elements, so the index check fails for it and the code below can
  // use m_pElements without another test.
  const int count = m_pElements ? m_pElements->GetNumElements() : 0;
  KxIntArray sorted;
  if (!KxFEMPartEditSortedIndices(indices, count, sorted))
    return KxReportDebugError(kFunction, kxfpe_File, __LINE__, "No valid element indices");
  // The results must go first: their positions are read from the block's present layout, which the
  // deletion destroys. A false result does not stop the deletion; it only tells the caller that a
  // result was dropped.
  const bool ok = !updateResults || KxFEMPartEditElementsRemoving(*this, db, sorted);
  m_pElements->DeleteElements(sorted);
  IncrementElementChangeCount();
  return ok;
}

bool KxDataFEMPart::DeleteElementByUserID(int userID, bool updateResults, KxDatabase* db)
{
  const int index = m_pElements ? m_pElements->FindElementByUserID(userID) : -1;
  return index >= 0 && DeleteElement(index, updateResults, db);
}
