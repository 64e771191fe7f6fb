// The legends a generation leaves behind: one scalar legend per result on show, with a
// description that tells what shows the result and in which unit; the item-colour
// legend with one level per item set or per user-property value; and the item-colour
// codes of every part.
#include <new>

#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxCutPlaneManager.h"
#include "KxCutSurfaceManager.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetSetAttributes.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxParticleTraceManager.h"
#include "KxPart.h"
#include "KxPartItemColors.h"
#include "KxString.h"
#include "KxTimer.h"

namespace {

// What a scene item does with a result.
enum KxfglRole { kKxfglMapped, kKxfglContour, kKxfglIso };

// The index of the first item of the manager that uses the result in the role; -1.
int kxfgl_FindItem(const KxSceneItemManagerBase* manager, KxfglRole role, const KxResultID& id,
                   bool isoSurfaces)
{
  // A missing manager counts as one without a match, so kxfgl_Prefix can pass on whatever the
  // frame set's getters return.
  if (!manager) return -1;
  for (int i = 0; i < manager->GetNumItems(); i++) {
    const KxSceneItemDefinition* item = manager->GetDefinition(i);
    if (!item) continue;
    KxResultID used;
    switch (role) {
      case kKxfglMapped:
        used = item->GetMapScalarResultID();
        break;
      case kKxfglContour:
        used = item->GetContourResultID();
        break;
      case kKxfglIso:
        // The casts are unchecked: isoSurfaces must be true for the iso-surface manager and false
        // for the iso-volume manager. The flag is read for this role alone; in the other two roles
        // its value has no effect.
        used = isoSurfaces ? static_cast<const KxIsoSurface*>(item)->GetIsoScalarResultID()
                           : static_cast<const KxIsoVolume*>(item)->isoResultID;
        break;
    }
    if (used == id) return i;
  }
  return -1;
}

// The prefix of a scalar legend's description: the first use of the result found, in a
// fixed order of questions.
const char16_t* kxfgl_Prefix(const KxFrameGenerator& generator, const KxFrameSet& frameSet,
                             const KxResultID& id)
{
  // The generator's own fringe and contour results are asked first, so a result shown both as the
  // fringe and on a cut plane is labelled "Frin", not "Cut".
  if (generator.GetFringeResultID() == id) return u"Frin";
  if (generator.GetContourResultID() == id) return u"Cont";
  const KxSceneItemManagerBase* cut = frameSet.GetCutPlaneManager();
  const KxSceneItemManagerBase* surface = frameSet.GetCutSurfaceManager();
  const KxSceneItemManagerBase* iso = frameSet.GetIsoSurfaceManager();
  const KxSceneItemManagerBase* volume = frameSet.GetIsoVolumeManager();
  const KxSceneItemManagerBase* traces = frameSet.GetParticleTraceManager();
  struct Question {
    const KxSceneItemManagerBase* manager;
    KxfglRole role;
    bool isoSurfaces;
    const char16_t* prefix;
  };
  // The row order is the precedence. A result that is mapped on a cut plane and is also the scalar
  // of an iso surface stops at the first row and gets "Cut". In the kKxfglIso rows the bool must
  // match the manager beside it, because it selects the cast in kxfgl_FindItem.
  const Question questions[] = {
      {cut, kKxfglMapped, false, u"Cut"},
      {cut, kKxfglContour, false, u"Cut Cont"},
      {surface, kKxfglMapped, false, u"CSu"},
      {surface, kKxfglContour, false, u"CSu Cont"},
      {iso, kKxfglIso, true, u"Iso"},
      {iso, kKxfglMapped, true, u"Iso Map"},
      {iso, kKxfglContour, true, u"Iso Cont"},
      {volume, kKxfglIso, false, u"IsoVol"},
      {volume, kKxfglMapped, false, u"IsoVol Map"},
      {traces, kKxfglMapped, false, u"Particle"},
  };
  for (const Question& q : questions)
    if (kxfgl_FindItem(q.manager, q.role, id, q.isoSurfaces) >= 0) return q.prefix;
  // With no use found the prefix is empty, and the description made for result 12 is then just "
  // [12]".
  return u"";
}

// A new legend of the kind and result in the frame set's handler, told to the frame
// set's hook; null when it could not be made or stored.
KxColorLegend* kxfgl_NewLegend(KxFrameSet& frameSet, int kind, const KxResultID& id)
{
  KxColorLegend* legend = frameSet.CreateColorLegend();
  if (!legend) return nullptr;
  // Type and result ID are set before the legend is stored, since they are the key by which the
  // handler's Find is asked for it later.
  legend->SetLegendType(kind);
  legend->SetResultID(id);
  // Until Add succeeds the legend belongs to this function, which therefore deletes it on failure.
  // Afterwards callers must not delete it. InitColorLegend is not called here; the callers do that
  // once they have the legend.
  if (frameSet.GetColorLegendHandler()->Add(legend) < 0) {
    delete legend;
    return nullptr;
  }
  return legend;
}

// The distinct values of one user property over the elements of every part of the
// models that the loaded states of the selection hold (each model once); the largest
// int marks an element without a value.
bool kxfgl_CollectUserValues(KxDatabase& database, const KxIntArray& stateIDs,
                             const KxIntArray& modelIDs, int property, KxIntArray& values)
{
  values.Free();
  KxIntArray seenModels;
  for (int s = 0; s < stateIDs.GetCount(); s++) {
    const KxDataState* state = database.GetState(stateIDs[s]);
    if (!state) continue;
    for (int m = 0; m < state->GetNumModels(); m++) {
      const KxDataFEMModel* model = state->GetModelAt(m);
      // Models outside the generator's selection contribute nothing, even when a loaded state
      // holds them.
      if (!model || modelIDs.Find(model->GetID()) < 0) continue;
      // A model found in two states is read in the first of them only; its elements under the
      // later state are not visited again.
      if (seenModels.Find(model->GetID()) >= 0) continue;
      if (!seenModels.Add(model->GetID())) return false;
      const KxDataFEMGeometry* geometry = model->GetGeometry();
      for (int p = 0; geometry && p < geometry->GetNumParts(); p++) {
        const KxDataFEMPart* part = geometry->GetPart(p);
        const KxDataFEMElements* elements = part ? part->GetElements() : nullptr;
        // The property index is checked per part, as parts may carry different numbers of user
        // properties. An index outside the range skips the part, so a negative one ends in an
        // empty list and not in an error.
        if (!elements || property < 0 || property >= elements->GetNumUserProperties()) continue;
        const KxIntArray* column = elements->GetUserPropertyArray(property);
        // Sorted insertion gives ascending values without repeats: a column of 5, 2, 5, 2147483647
        // leaves 2, 5. This order later decides which level each value gets. A false return ends
        // the collection, and the caller reports it as an allocation error.
        for (int e = 0; column && e < column->GetCount(); e++)
          if ((*column)[e] != 2147483647 && !values.InsertSortedUnique((*column)[e])) return false;
      }
    }
  }
  return true;
}

}  // namespace

// Works in three steps: bring the legends of the used scalar results up to date, drop the cached
// tables of unused ones, then fill the one item-colour legend. UpdatePartItemColors computes codes
// against the levels filled here and removes a part's item colours when there are none, so the
// levels must be in place before the parts are coloured.
bool KxFrameGenerator::UpdateScalarAndItemColorLegends()
{
  KxDatabase* database = GetDatabase();
  if (!database) return false;
  KxColorLegendHandler* handler = m_pFrameSet->GetColorLegendHandler();
  const KxDatabaseMetaData* meta = database->GetMetaData();
  KxIntPairArray used;
  GetUsedScalarResultIDs(used, true, true, true);
  for (int i = 0; i < used.GetCount(); i++) {
    const KxResultID id = used.Get(i);
    KxColorLegend* legend = handler->Find(KxColorLegend::TYPE_SCALAR, id);
    // A new legend is initialised at once, while an existing one is recomputed only when it is
    // flagged. The flag is also set further down for legends whose tables were freed.
    if (!legend) {
      legend = kxfgl_NewLegend(*m_pFrameSet, KxColorLegend::TYPE_SCALAR, id);
      if (!legend)
        return SetAllocError(KX_LOC("KxFrameGenerator::UpdateScalarAndItemColorLegends()"));
      m_pFrameSet->InitColorLegend(legend);
    } else if (legend->GetNeedsUpdate()) {
      legend->Update();
    }
    // With the automatic description switched off, the legend keeps whatever text it has.
    if (!legend->GetAutoDescription()) continue;
    // Only the first half of the result ID appears in the text. If result 12 is the fringe and its
    // unit is mm, the description is "Frin [12]" with "mm" on a second line; without metadata or
    // with a blank unit the second line is left out.
    KxString description =
        KxString::Formatted(u"%s [%i]", kxfgl_Prefix(*this, *m_pFrameSet, id), id.first);
    const KxDataResultInfo* info = meta ? meta->m_apScalarInfo.GetByID(id.first) : nullptr;
    if (info && !info->m_sUnit.IsBlank())
      description += KxString::Formatted(u"\n%s", ~info->m_sUnit);
    legend->SetDescription(description);
  }
  // A result no longer shown keeps its legend (its settings stay the user's), but the
  // cached levels and image go until it is shown again.
  for (int i = 0; i < handler->GetNumLegends(); i++) {
    KxColorLegend* legend = handler->GetLegend(i);
    if (!legend || legend->GetLegendType() != KxColorLegend::TYPE_SCALAR) continue;
    // A legend keeps its tables when its result is still in use, or when it is not marked to be
    // freed while unused.
    if (used.Find(legend->GetResultID()) >= 0 || !legend->GetFreeWhenUnused()) continue;
    legend->FreeColorTables();
    // Without this flag the first loop would find the legend again when its result returns, skip
    // Update and leave it without the tables just freed.
    legend->SetNeedsUpdate(true);
  }
  // Source 2 needs no item-colour legend, because UpdatePartItemColors removes the item colours of
  // every part it gets under that source.
  if (m_iItemColorSource == 2) return true;

  // Sets and user values share this one legend, stored under the default result ID, so changing
  // the source refills its levels and adds no second legend.
  KxColorLegend* legend = handler->Find(KxColorLegend::TYPE_SETS, KxResultID());
  // Remembered because InitColorLegend runs twice for a new legend: here while it has no levels of
  // ours yet, and again after the levels have been filled.
  const bool created = legend == nullptr;
  if (created) {
    legend = kxfgl_NewLegend(*m_pFrameSet, KxColorLegend::TYPE_SETS, KxResultID());
    if (!legend)
      return SetAllocError(KX_LOC("KxFrameGenerator::UpdateScalarAndItemColorLegends()"));
    legend->SetDescription(KxString(m_iItemColorSource == 0 ? u"Sets" : u"User"));
    m_pFrameSet->InitColorLegend(legend);
  }
  if (m_iItemColorSource == 0) return UpdateSetLegend(legend, created);
  if (m_iItemColorSource != 1) return true;
  KxIntArray values;
  if (!kxfgl_CollectUserValues(*database, m_aiStateIDs, m_aiFEMModelIDs, m_iItemColorSourceID,
                               values))
    return SetAllocError(KX_LOC("KxFrameGenerator::UpdateScalarAndItemColorLegends()"));
  legend->SetLevelMode(KxColorLegend::MODE_LEVELS);
  // One level per distinct value, in ascending order: values 2, 5, 9 become levels 0, 1, 2 with
  // those numbers as level IDs. If no value was found the legend has zero levels, and the parts
  // then lose their item colours.
  if (!legend->SetNumLevels(values.GetCount(), false))
    return SetAllocError(KX_LOC("KxFrameGenerator::UpdateScalarAndItemColorLegends()"));
  for (int i = 0; i < values.GetCount(); i++) legend->GetLevel(i).SetLevelID(values[i]);
  if (created) m_pFrameSet->InitColorLegend(legend);
  // Colours are derived here after the levels have their IDs. UpdateSetLegend has no such step, as
  // it writes the colour of each level itself.
  legend->UpdateLevelColors(false, false);
  legend->Update();
  return true;
}

// Level i stands for set attribute i of the frame set, so both must keep the same order. All
// levels are rewritten on each call, with names from the metadata and colours from the set
// attributes.
bool KxFrameGenerator::UpdateSetLegend(KxColorLegend* legend, bool created)
{
  if (!legend) return true;
  const int n = m_pFrameSet->GetNumSetAttributes();
  legend->SetLevelMode(KxColorLegend::MODE_LEVELS);
  legend->SetNumLevels(n, false);
  KxDatabase* database = GetDatabase();
  const KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  static const unsigned char white[3] = {255, 255, 255};
  // The level count is tested as well, so a legend that got fewer levels than asked for is filled
  // only as far as it reaches.
  for (int i = 0; i < n && i < legend->GetNumLevels(); i++) {
    const KxFrameSetSetAttributes* set = m_pFrameSet->GetSetAttributes(i);
    // An empty attribute slot still takes up its level, in white with ID -1, so later sets do not
    // shift: set 4, an empty slot and set 9 give level IDs 4, -1, 9.
    if (!set) {
      legend->SetLevel(i, -1, KxString(u"NULL set"), white);
      legend->GetLevel(i).SetColor(white, 255);
      continue;
    }
    const KxDataSetInfo* info = meta ? meta->m_apSetInfo.GetByID(set->m_iSetID) : nullptr;
    KxString name = info ? info->GetName() : KxString();
    // A set unknown to the metadata and one with a blank name end the same way: set 14 is shown as
    // "Set 14".
    if (name.IsBlank()) name = KxString::Formatted(u"Set %d", set->m_iSetID);
    const unsigned char rgb[3] = {set->m_color.r, set->m_color.g, set->m_color.b};
    legend->SetLevel(i, set->m_iSetID, name, rgb);
    legend->GetLevel(i).SetColor(rgb, 255);
  }
  if (created) m_pFrameSet->InitColorLegend(legend);
  legend->Update();
  return true;
}

bool KxFrameGenerator::UpdateItemColors(KxDatabase* database, KxProgress* progress)
{
  (void)progress;
  KxTimer timer(true, true);
  // Set membership is read for source 0 only. Without metadata the ID list stays empty, and
  // AddSets is called with that empty list.
  if (m_iItemColorSource == 0 && database) {
    InfoMessage(u"Loading Sets...");
    KxIntArray ids;
    if (database->GetMetaData()) database->GetMetaData()->GetSetIDs(ids);
    if (!database->AddSets(ids))
      return SetErrorFrom(KX_LOC("KxFrameGenerator::UpdateItemColors()"), *database, KX_ERR_FILE,
                          u"Error reading sets.");
  }
  DetailMessage(u"UpdateItemColors(): Sets loaded. Time: %s", ~timer.GetElapsedText());
  // The smaller of the two counts bounds the loop: with 10 generated frames and 8 in the frame
  // set, frames 0 to 7 are coloured.
  const int numFrames =
      GetNumFrames() < m_pFrameSet->GetNumFrames() ? GetNumFrames() : m_pFrameSet->GetNumFrames();
  for (int f = 0; f < numFrames; f++) {
    KxFrame* frame = m_pFrameSet->GetFrame(f);
    if (!frame) continue;
    for (int p = 0; p < frame->GetNumParts(); p++) {
      KxPart* part = frame->GetPart(p);
      if (!part) continue;
      KxColorLegend* legend = m_pFrameSet->GetColorLegend(KxColorLegend::TYPE_SETS, KxResultID());
      // The first failing part ends the pass; parts handled before it keep their new colours.
      if (!UpdatePartItemColors(part, legend, database)) return false;
    }
  }
  DetailMessage(u"UpdateItemColors() (set colors) finished. Time: %s", ~timer.GetElapsedText());
  return true;
}

bool KxFrameGenerator::UpdatePartItemColors(KxPart* part, KxColorLegend* legend,
                                            KxDatabase* database)
{
  if (!part) return true;
  // No legend or no levels means there is nothing to index into, so old item colours are removed
  // and the call counts as a success.
  if (m_iItemColorSource == 2 || !legend || legend->GetNumLevels() == 0) {
    part->SetItemColors(nullptr);
    return true;
  }
  // The nothrow form returns null on exhausted memory, which makes the test below meaningful. The
  // reference pointer holds the object, so the failure return below needs no delete.
  KxRefPtr<KxPartItemColors> colors(new (std::nothrow) KxPartItemColors);
  if (!colors.get()) return SetAllocError(KX_LOC("KxFrameGenerator::UpdatePartItemColors"));
  // Mode and property index go in before the computation, which has no other way to learn them
  // from this call.
  colors->SetColorMode(m_iItemColorSource);
  colors->SetPropertyIndex(m_iItemColorSourceID);
  if (!colors->ComputeItemColorIndices(*part, *legend, database))
    return SetError(KX_LOC("KxFrameGenerator::UpdatePartItemColors"), KX_ERR_GENERAL,
                    u"Error computing indices for item colors");
  // Reached only after a successful computation, so on failure the part keeps the item colours it
  // had.
  part->SetItemColors(colors.get());
  return true;
}
