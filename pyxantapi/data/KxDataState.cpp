/*
 * Holds the models of one loaded state, looks them up by ID, and answers questions that span
 * several of them. Parts are numbered consecutively across the chosen models, and one walk over
 * those models serves both counting and lookup, so a part number has meaning only together with
 * the model filter it was made with. Per-part queries take a part item, resolve it to a model and
 * a part index, and use that index in the model's result. Summaries visit the models and add up or
 * merge what each one reports. Model slots can be empty, so the walks test each pointer before
 * using it.
 */
#include "KxDataState.h"

#include "KxArray.h"
#include "KxBoundingBox.h"
#include "KxDataElementResult.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDataResults.h"
#include "KxIntPair.h"
#include "KxRange.h"

KxDataState::KxDataState()
{
  SetClassName("KxDataState");
}

KxDataState::~KxDataState() = default;

// ---------------------------------------------------------------- models

KxDataFEMModel* KxDataState::GetModel(int modelID) const
{
  // When several models share an ID, the one with the lowest index is found; the others can only
  // be reached by index.
  const int index = GetModelIndex(modelID);
  return index >= 0 ? m_apModels.GetAt(index) : nullptr;
}

int KxDataState::GetModelIndex(int modelID) const
{
  for (int i = 0; i < m_apModels.GetSize(); i++)
    if (m_apModels.GetAt(i) && m_apModels.GetAt(i)->GetID() == modelID) return i;
  return -1;
}

// Returns the new index, or a negative value when the list could not take the model. In that case
// the reference already taken is given back, so the failed call leaves no extra count on the
// model.
int KxDataState::AddModel(KxDataFEMModel* model)
{
  const int index = m_apModels.Add(model);
  if (index < 0) KxRefCountClass::Release(model);  // the array took it before growing
  return index;
}

void KxDataState::SetModelAt(int index, KxDataFEMModel* model)
{
  m_apModels.SetAt(index, model, true);
}

bool KxDataState::RemoveModelAt(int index)
{
  // An empty slot is refused just like an index out of range, so true means that a model was
  // really there.
  if (index < 0 || index >= m_apModels.GetSize() || !m_apModels.GetAt(index)) return false;
  m_apModels.RemoveAt(index, 1, true);
  return true;
}

bool KxDataState::SetNumModels(int n)
{
  return m_apModels.SetSize(n, -1);
}

// Appends to the list without clearing it first. IDs that occur twice are listed twice, and
// because empty slots are skipped, a position in the list need not equal the model index.
void KxDataState::GetModelIDs(KxIntArray& ids) const
{
  for (int i = 0; i < m_apModels.GetSize(); i++)
    if (m_apModels.GetAt(i)) ids.Add(m_apModels.GetAt(i)->GetID());
}

// The first model whose geometry has the ID decides; models without a geometry are passed over.
KxDataFEMGeometry* KxDataState::GetFEMGeometry(int geometryID) const
{
  for (int i = 0; i < m_apModels.GetSize(); i++) {
    const KxDataFEMModel* model = m_apModels.GetAt(i);
    if (model && model->GetGeometry() && model->GetGeometry()->GetID() == geometryID)
      return model->GetGeometry();
  }
  return nullptr;
}

// Searches the database's metadata for the record with this state's ID. Null when the state has no
// parent, the parent has no metadata, or no record matches. The pointer refers to the metadata's
// own record, not to a copy.
KxDataStateInfo* KxDataState::GetStateInfo() const
{
  if (!m_pParent || !m_pParent->GetMetaData()) return nullptr;
  const KxDataStateInfoINPArray& infos = m_pParent->GetMetaData()->m_apStateInfo;
  for (int i = 0; i < infos.GetSize(); i++)
    if (infos.GetAt(i) && infos.GetAt(i)->m_iID == m_iID) return infos.GetAt(i);
  return nullptr;
}

// ---------------------------------------------------------------- parts across models

namespace {

// A missing model or geometry counts as zero parts, so such a model uses up no part numbers.
int kxstate_PartsOf(const KxDataFEMModel* model)
{
  return model && model->GetGeometry() ? model->GetGeometry()->GetNumParts() : 0;
}

// Visits the chosen models in numbering order: all in array order, or one per filter
// entry (an ID named twice is visited twice). Stops when visit returns true.
template <class Visit>
void kxstate_ForChosenModels(const KxDataState& state, const KxIntArray* modelIDs, Visit visit)
{
  const int n = modelIDs ? modelIDs->GetCount() : state.GetNumModels();
  for (int k = 0; k < n; k++) {
    // A filter entry goes through the ID lookup, so it gives the first model with that ID, and an
    // unknown ID gives null and is skipped. The order of the filter, not that of the array, then
    // sets the part numbering.
    KxDataFEMModel* model = modelIDs ? state.GetModel((*modelIDs)[k]) : state.GetModelAt(k);
    if (model && visit(model)) return;
  }
}

}  // namespace

// Adds to what the list already holds, each geometry ID once even when several models share it.
void KxDataState::GetGeometryIDs(KxIntArray& ids, const KxIntArray* modelIDs) const
{
  kxstate_ForChosenModels(*this, modelIDs, [&ids](KxDataFEMModel* model) {
    if (model->GetGeometry()) ids.AddUnique(model->GetGeometry()->GetID());
    return false;
  });
}

// Part numbers 0 to this total minus 1 are the ones FindPart resolves, provided it gets the same
// filter.
int KxDataState::GetNumParts(const KxIntArray* modelIDs) const
{
  int total = 0;
  kxstate_ForChosenModels(*this, modelIDs, [&total](KxDataFEMModel* model) {
    total += kxstate_PartsOf(model);
    return false;
  });
  return total;
}

// Turns a running part number into a model and an index within that model's geometry. With models
// of 3, 0 and 2 parts, n = 3 fails 3 < 3, fails 3 < 3 + 0, then passes 3 < 3 + 2, giving the third
// model and local index 0. A number past the end gives null and -1. Either output pointer may be
// null.
bool KxDataState::FindPart(int n, const KxIntArray* modelIDs, KxDataFEMModel** model,
                           int* localIndex) const
{
  KxDataFEMModel* found = nullptr;
  int local = -1;
  // A negative number would pass the comparison below at the first model and yield a negative
  // local index.
  if (n >= 0) {
    int before = 0;
    kxstate_ForChosenModels(*this, modelIDs, [&](KxDataFEMModel* m) {
      const int parts = kxstate_PartsOf(m);
      // On each visit n is at least the number of parts before this model, so a match implies that
      // the model has parts and therefore a geometry. GetPart and GetPartItem rely on this when
      // they use the geometry untested.
      if (n < before + parts) {
        found = m;
        local = n - before;
        return true;
      }
      before += parts;
      return false;
    });
  }
  if (model) *model = found;
  if (localIndex) *localIndex = local;
  return found != nullptr;
}

KxDataFEMModel* KxDataState::GetModelOfPart(int n, const KxIntArray* modelIDs) const
{
  KxDataFEMModel* model = nullptr;
  FindPart(n, modelIDs, &model, nullptr);
  return model;
}

KxDataFEMPart* KxDataState::GetPart(int n, const KxIntArray* modelIDs) const
{
  KxDataFEMModel* model = nullptr;
  int local = -1;
  return FindPart(n, modelIDs, &model, &local) ? model->GetGeometry()->GetPart(local) : nullptr;
}

// Builds the item that the per-part getters below accept: state, model, geometry and part ID. The
// item is reset before the search, so after a false return it holds no leftover from an earlier
// call.
bool KxDataState::GetPartItem(KxPartItem& item, int n, const KxIntArray* modelIDs) const
{
  item.Reset();
  KxDataFEMModel* model = nullptr;
  int local = -1;
  if (!FindPart(n, modelIDs, &model, &local)) return false;
  const KxDataFEMPart* part = model->GetGeometry()->GetPart(local);
  if (!part) return false;
  const KxIntPair ids = part->GetGeometryPartID();
  item.key.Set(m_iID, model->GetID(), ids.first, ids.second);
  return true;
}

// ---------------------------------------------------------------- per-part results

KxDataFEMModel* KxDataState::FindItemPart(const KxPartItem& item, int* partIndex) const
{
  KxDataFEMModel* model = GetModel(item.key.d);
  *partIndex = model ? model->GetPartIndex(item.key.b) : -1;
  return *partIndex >= 0 ? model : nullptr;
}

// The part's index in its model also indexes the result's per-part entries. A result may have
// fewer entries than the model has parts, hence the upper bound test; the getters for the other
// result kinds follow the same pattern. Null when the model, part, result or entry is missing.
KxDataPartScalarResult* KxDataState::GetPartScalarResult(const KxPartItem& item,
                                                         const KxIntCoord2D& key) const
{
  int partIndex = -1;
  const KxDataFEMModel* model = FindItemPart(item, &partIndex);
  const KxDataScalarResult* r = model ? model->GetScalarResult(key) : nullptr;
  return r && partIndex < r->GetNumPartResults() ? r->GetPartResult(partIndex) : nullptr;
}

KxDataPartVectorResult* KxDataState::GetPartVectorResult(const KxPartItem& item,
                                                         const KxIntCoord2D& key) const
{
  int partIndex = -1;
  const KxDataFEMModel* model = FindItemPart(item, &partIndex);
  const KxDataVectorResult* r = model ? model->GetVectorResult(key) : nullptr;
  return r && partIndex < r->GetNumPartResults() ? r->GetPartResult(partIndex) : nullptr;
}

KxDataPartElementResult* KxDataState::GetPartElementResult(const KxPartItem& item,
                                                           const KxIntCoord2D& key) const
{
  int partIndex = -1;
  const KxDataFEMModel* model = FindItemPart(item, &partIndex);
  const KxDataElementResult* r = model ? model->GetElementResult(key) : nullptr;
  return r && partIndex < r->GetNumPartResults() ? r->GetPartResult(partIndex) : nullptr;
}

KxDataPartDisplacements* KxDataState::GetPartDisplacements(const KxPartItem& item,
                                                           int displacementID) const
{
  int partIndex = -1;
  const KxDataFEMModel* model = FindItemPart(item, &partIndex);
  const KxDataDisplacements* d = model ? model->GetDisplacements(displacementID) : nullptr;
  return d && partIndex < d->GetNumPartDisplacements() ? d->GetPartDisplacements(partIndex)
                                                       : nullptr;
}

KxDataPartVisibilityResult* KxDataState::GetPartVisibilityResult(const KxPartItem& item,
                                                                 int visibilityID) const
{
  int partIndex = -1;
  const KxDataFEMModel* model = FindItemPart(item, &partIndex);
  const KxDataVisibilityResult* r = model ? model->GetVisibilityResult(visibilityID) : nullptr;
  return r && partIndex < r->GetNumPartResults() ? r->GetPartResult(partIndex) : nullptr;
}

// The pointer leads into the model's transformation object and must not be used after that object
// is gone or its entries have changed.
const KxMatrix4* KxDataState::GetPartTransformation(const KxPartItem& item,
                                                    int transformationID) const
{
  int partIndex = -1;
  const KxDataFEMModel* model = FindItemPart(item, &partIndex);
  const KxDataTransformations* t = model ? model->GetTransformations(transformationID) : nullptr;
  return t && partIndex < t->GetNumTransformations() ? &t->GetTransformation(partIndex) : nullptr;
}

// ---------------------------------------------------------------- summaries

namespace {

// Sums per model, not per distinct geometry: two models that refer to the same geometry count it
// twice. Models without a geometry add nothing.
template <class Count>
int kxstate_SumOverGeometries(const KxDataState& state, Count count)
{
  int sum = 0;
  for (int i = 0; i < state.GetNumModels(); i++) {
    const KxDataFEMModel* model = state.GetModelAt(i);
    if (model && model->GetGeometry()) sum += count(*model->GetGeometry());
  }
  return sum;
}

}  // namespace

int KxDataState::GetNumNodes() const
{
  return kxstate_SumOverGeometries(*this,
                                   [](const KxDataFEMGeometry& g) { return g.GetNumNodes(); });
}

int KxDataState::GetNumElements() const
{
  return kxstate_SumOverGeometries(*this,
                                   [](const KxDataFEMGeometry& g) { return g.GetNumElements(); });
}

int KxDataState::GetConnectivityLength() const
{
  return kxstate_SumOverGeometries(
      *this, [](const KxDataFEMGeometry& g) { return g.GetConnectivityLength(); });
}

// Passes both key lists to each model and returns the sum of what the models report.
int KxDataState::DeleteUnusedResults(const KxIntPairArray& scalarKeys,
                                     const KxIntPairArray& vectorKeys)
{
  int removed = 0;
  for (int i = 0; i < m_apModels.GetSize(); i++)
    if (KxDataFEMModel* model = m_apModels.GetAt(i))
      removed += model->DeleteUnusedResults(scalarKeys, vectorKeys);
  return removed;
}

namespace {

// Calls visit for every model (model ID -1) or every model with the ID.
template <class Visit>
void kxstate_ForModels(const KxDataState& state, int modelID, Visit visit)
{
  for (int i = 0; i < state.GetNumModels(); i++) {
    KxDataFEMModel* model = state.GetModelAt(i);
    if (model && (modelID == -1 || model->GetID() == modelID)) visit(*model);
  }
}

}  // namespace

// Merges the ranges of the visited models into one. The output is reset first, so earlier contents
// never widen the result, and the return value tells whether the merged range is valid.
bool KxDataState::GetScalarRange(int modelID, const KxIntCoord2D& key, KxFloatRangeID& out,
                                 int mode) const
{
  out.Reset();
  KxFloatRangeID range;
  kxstate_ForModels(*this, modelID, [&](const KxDataFEMModel& model) {
    model.GetScalarRange(key, range, mode);
    out.Merge(range);
  });
  return out.IsValid();
}

bool KxDataState::GetVectorRange(int modelID, const KxIntCoord2D& key, KxFloatRangeID& out) const
{
  out.Reset();
  KxFloatRangeID range;
  kxstate_ForModels(*this, modelID, [&](const KxDataFEMModel& model) {
    model.GetVectorRange(key, range);
    out.Merge(range);
  });
  return out.IsValid();
}

bool KxDataState::GetDisplacementRange(int modelID, int displacementID, KxFloatRangeID& out) const
{
  out.Reset();
  KxFloatRangeID range;
  kxstate_ForModels(*this, modelID, [&](const KxDataFEMModel& model) {
    model.GetDisplacementRange(displacementID, range);
    out.Merge(range);
  });
  return out.IsValid();
}

// True means that the state has at least one model, not that a box was found: when no model
// delivers a valid box, the output stays as reset. Callers that need a real box must test it with
// IsValid.
bool KxDataState::GetBoundingBox(KxBoundingBox& out, int displacementID, int transformationID) const
{
  out.Reset();
  bool any = false;
  kxstate_ForModels(*this, -1, [&](const KxDataFEMModel& model) {
    any = true;
    KxBoundingBox box;
    if (model.GetBoundingBox(box, displacementID, transformationID) && box.IsValid()) out.Add(box);
  });
  return any;
}

bool KxDataState::SetDisplacementScaleFactor(float factor, int displacementID,
                                             const KxIntCoord2D& key)
{
  bool done = true;
  kxstate_ForModels(*this, -1, [&](KxDataFEMModel& model) {
    // A failure does not end the walk, so the remaining models still get the factor and a false
    // return can leave some models changed. Without models the result is true.
    if (!model.SetDisplacementScaleFactor(factor, displacementID, key)) done = false;
  });
  return done;
}
