// The macros a report-builder situation carries about what the active view shows.
#include "KxBoundingBox.h"
#include "KxCutPlane.h"
#include "KxCutPlaneManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataFEMInterface.h"
#include "KxDataInterface.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplaySceneItems.h"
#include "KxFile.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxIntPairArray.h"
#include "KxRange.h"
#include "KxInfoBox.h"
#include "KxReporterTableData.h"
#include "KxVector.h"
#include "KxViewSettings.h"
#include "MqDevedReader.h"
#include "MqGlobals.h"
#include "MqView.h"
#include "MqViewCase.h"

namespace {
// The position in the table is the number GetAnalysisType returns, so the order must stay in step
// with those numbers. The range test in AddReportData repeats the size 4 and has to change
// together with the table.
const char16_t* const kAnalysisTypeNames[4] = {u"Static", u"Transient", u"Modal", u"Non-linear"};

// Indexed by m_mappingType as it stands: 2 gives "Element", 7 "Polygon Node". Slot 0 is null and
// must never reach a KxString; the test for 1 to 7 in AddResultKeys keeps it out.
const char16_t* const kMappingNames[8] = {nullptr,
                                          u"Node",
                                          u"Element",
                                          u"Element Node",
                                          u"Element Surface",
                                          u"Element Surface Node",
                                          u"Polygon",
                                          u"Polygon Node"};

// NAME, ID, UNIT, MAPPING (not for displacements) and, when known, MIN and MAX of one
// result under the prefix.
void AddResultKeys(KxReporterMacroTable& table, const KxString& prefix,
                   const KxDataResultInfo* info, bool mapping, const KxFloatRangeID* range)
{
  // Callers pass the outcome of GetByID unchecked. For an ID the metadata does not list, no key
  // appears under the prefix at all.
  if (!info) return;
  table.Add(prefix + u"_RESULT_NAME", info->GetName());
  table.Add(prefix + u"_RESULT_ID", info->GetID());
  table.Add(prefix + u"_RESULT_UNIT", info->m_sUnit);
  // A mapping type outside 1 to 7 leaves the key out instead of reading past the name table.
  if (mapping && info->m_mappingType >= 1 && info->m_mappingType <= 7)
    table.Add(prefix + u"_RESULT_MAPPING", KxString(kMappingNames[info->m_mappingType]));
  // A null range means the caller's range lookup failed; the name, ID and unit are still reported,
  // only the limits are missing.
  if (range) {
    table.Add(prefix + u"_RESULT_MIN", range->min);
    table.Add(prefix + u"_RESULT_MAX", range->max);
  }
}

// Each corner becomes one macro holding three coordinates.
void AddBox(KxReporterMacroTable& table, const char16_t* minKey, const char16_t* maxKey,
            const KxBoundingBox& box)
{
  table.Add(KxString(minKey), box.min.x, box.min.y, box.min.z);
  table.Add(KxString(maxKey), box.max.x, box.max.y, box.max.z);
}
// Placement and result names of each cut plane of the case; the statistics and ranges of
// the one displayed at the same index in the frame, when the frame holds it.
void AddCutPlaneKeys(KxReporterMacroTable& table, const MqViewCase& viewCase,
                     const KxDatabaseMetaData& meta, const KxFrame* frame)
{
  const KxCutPlaneManager* planes = viewCase.GetCutPlaneManager();
  // Without a cut plane manager the loop ends before its first pass.
  for (int i = 0; planes && i < planes->GetNumCutPlanes(); i++) {
    const KxCutPlane* plane = planes->GetCutPlane(i);
    if (!plane) continue;
    // Numbers start at 1 and follow the manager's index, not the count of planes reported. If
    // index 1 of three holds no plane, the keys are CUTPLANE1 and CUTPLANE3.
    const KxString prefix = KxString::Formatted(u"CUTPLANE%d", i + 1);
    const KxVector& point = plane->GetPoint();
    const KxVector& normal = plane->GetNormal();
    table.Add(prefix + u"_POSITION", point.x, point.y, point.z);
    table.Add(prefix + u"_NORMAL", normal.x, normal.y, normal.z);
    // A negative first part of the ID means that no result is chosen. In that case, and for an ID
    // absent from the metadata, the name key is left out.
    auto name = [&](const char16_t* key, const KxDataResultInfoINPArray& infos,
                    const KxResultID& id) {
      const KxDataResultInfo* info = id.first >= 0 ? infos.GetByID(id.first) : nullptr;
      if (info) table.Add(prefix + key, info->GetName());
    };
    name(u"_SCALAR_NAME", meta.m_apScalarInfo, plane->GetMapScalarResultID());
    name(u"_VECTOR_NAME", meta.m_apVectorInfo, plane->GetMapVectorResultID());
    // Contours are drawn from scalar results, so their names come from the scalar list too.
    name(u"_CONTOUR_NAME", meta.m_apScalarInfo, plane->GetContourResultID());
    const KxDisplayCutPlane* shown =
        frame && i < frame->GetNumDisplayCutPlanes() ? frame->GetDisplayCutPlane(i) : nullptr;
    // A plane the frame does not hold keeps the placement and name keys added above; only the
    // computed values below are dropped.
    if (!shown) continue;
    float resultant = 0, area = 0, average = 0;
    int polygons = 0, nodes = 0;
    MqViewCase::ComputeCutPlaneStatistics(shown, &resultant, &area, &average, &polygons, &nodes);
    table.Add(prefix + u"_RESULTANT", resultant);
    table.Add(prefix + u"_AREA", area);
    table.Add(prefix + u"_SCALAR_AVG", average);
    table.Add(prefix + u"_NUM_POLYGONS", polygons);
    table.Add(prefix + u"_NUM_NODES", nodes);
    // Shared by the scalar and the vector lookup, and read only after the lookup that filled it
    // has succeeded.
    KxFloatRangeID range;
    if (shown->GetScalarRange(plane->GetMapScalarResultID(), &range)) {
      table.Add(prefix + u"_SCALAR_MIN", range.min);
      table.Add(prefix + u"_SCALAR_MAX", range.max);
    }
    if (shown->GetVectorRange(plane->GetMapVectorResultID(), &range)) {
      table.Add(prefix + u"_VECTOR_MIN", range.min);
      table.Add(prefix + u"_VECTOR_MAX", range.max);
    }
  }
}
}  // namespace

// Works on the application's active view and its case, not on the object it is called on. False
// comes either before any key is added, when view, case or database is missing, or at the very
// end, when the Deved data cannot be read; the keys added until then stay in the table.
bool MqView::AddReportData(KxReporterMacroTable& table)
{
  MqView* view = MqGetActiveView();
  MqViewCase* viewCase = MqGetActiveViewCase();
  KxDatabase* database = viewCase ? viewCase->GetDatabase() : nullptr;
  if (!view || !viewCase || !database) return false;

  table.Add(KxString(u"DATABASE_NAME"), database->GetName());
  const KxStringArray& files = database->GetFileNames();
  // The path is taken from the first file alone, even when the database spans several; without
  // files the macro exists but is empty.
  table.Add(KxString(u"DATABASE_PATH"),
            files.GetCount() > 0 ? KxFile::GetPath(files[0], false) : KxString());
  // The separator goes before every name but the first, so files a and b give "a, b" with nothing
  // trailing.
  KxString joined;
  for (int i = 0; i < files.GetCount(); i++)
    joined += (i ? KxString(u", ") : KxString()) + files[i];
  table.Add(KxString(u"DATABASE_FILENAME"), joined);
  if (const KxDatabaseMetaData* meta = database->GetMetaData()) {
    table.Add(KxString(u"DATABASE_TITLE"), meta->GetAnalysisTitle());
    table.Add(KxString(u"DATABASE_DESCRIPTION"), meta->GetAnalysisDescription());
    table.Add(KxString(u"DATABASE_NUM_STATES"), meta->GetNumStates());
    table.Add(KxString(u"DATABASE_NUM_SCALARS"), meta->GetNumScalarResults());
    table.Add(KxString(u"DATABASE_NUM_VECTORS"), meta->GetNumVectorResults());
    table.Add(KxString(u"DATABASE_NUM_DISPLACEMENTS"), meta->GetNumDisplacementResults());
    const int type = meta->GetAnalysisType();
    if (type >= 0 && type < 4)
      table.Add(KxString(u"DATABASE_TYPE"), KxString(kAnalysisTypeNames[type]));
  }
  table.Add(KxString(u"CASE_NUM_PARTS"), viewCase->GetNumPartAttributes());
  KxBoundingBox box;
  const bool haveBox = viewCase->GetBoundingBox(&box, 0, false, false, false);
  if (haveBox) AddBox(table, u"CASE_BOUNDING_BOX_MIN", u"CASE_BOUNDING_BOX_MAX", box);
  // Without a current frame all FRAME_ keys are absent, while the case and result keys are still
  // written.
  if (KxFrame* frame = view->GetCurrentFrame()) {
    // The union over all frames, as for the case.
    if (haveBox) AddBox(table, u"FRAME_BOUNDING_BOX_MIN", u"FRAME_BOUNDING_BOX_MAX", box);
    table.Add(KxString(u"FRAME_NUM_ELEMENTS"), frame->GetNumElements());
    table.Add(KxString(u"FRAME_NUM_NODES"), frame->GetNumDisplayNodes());
    table.Add(KxString(u"FRAME_NUM_POLYGONS"), frame->GetNumPolygons());
    table.Add(KxString(u"FRAME_NUM_CONNECTS"), frame->GetNumPolygonNodeIndices());
    const KxDatabaseMetaData* meta = database->GetMetaData();
    if (const KxDataStateInfo* state =
            meta ? meta->m_apStateInfo.GetByID(frame->GetStateID()) : nullptr) {
      table.Add(KxString(u"FRAME_TIMESTEP"), state->GetName());
      table.Add(KxString(u"FRAME_TIMESTEP_REF_VALUE"), state->m_fReferenceValue);
    }
  }
  const KxDatabaseMetaData* meta = database->GetMetaData();
  const KxFrameGenerator* generator = viewCase->GetFrameGenerator();
  if (meta && generator) {
    // One variable serves every result below. Its address is passed on only when the lookup just
    // before filled it, so the limits of one result cannot turn up under the prefix of another.
    KxFloatRangeID range;
    const KxResultID fringe = generator->GetFringeResultID();
    const KxResultID contour = generator->GetContourResultID();
    if (fringe.first >= 0)
      AddResultKeys(table, KxString(u"SCALAR"), meta->m_apScalarInfo.GetByID(fringe.first), true,
                    viewCase->GetScalarResultRange(fringe, &range) ? &range : nullptr);
    if (contour.first >= 0)
      AddResultKeys(table, KxString(u"CONTOUR"), meta->m_apScalarInfo.GetByID(contour.first), true,
                    viewCase->GetScalarResultRange(contour, &range) ? &range : nullptr);
    KxIntPairArray vectors;
    // Fills two parallel lists; entry i of both together forms one result ID.
    generator->GetVectorResultIDs(vectors);
    for (int i = 0; i < vectors.GetCount(); i++) {
      const KxResultID id(vectors.first[i], vectors.second[i]);
      AddResultKeys(table, KxString::Formatted(u"VECTOR%d", i + 1),
                    meta->m_apVectorInfo.GetByID(id.first), true,
                    viewCase->GetVectorResultRange(id, &range) ? &range : nullptr);
    }
    // A plain number, unlike the paired IDs above, with negative again meaning none.
    const int displacement = generator->GetDisplacementResultID();
    if (displacement >= 0)
      AddResultKeys(table, KxString(u"DISPLACEMENT"),
                    meta->m_apDisplacementInfo.GetByID(displacement), false,
                    viewCase->GetDisplacementRange(&range) ? &range : nullptr);
  }
  // Stands outside the generator block because cut planes need only the metadata, for their result
  // names. A null frame is allowed.
  if (meta) AddCutPlaneKeys(table, *viewCase, *meta, view->GetCurrentFrame());
  KxStringArray lines;
  view->GetViewSettings().GetInfoBox().GetInfoText(&lines);
  KxString info;
  for (int i = 0; i < lines.GetCount(); i++) info += (i ? KxString(u"\n") : KxString()) + lines[i];
  table.Add(KxString(u"INFO_BOX_CONTENT"), info);
  // A Deved run adds the keys of its own report data files.
  KxDataInterface* data = database->GetInterface();
  // Both the type number and the cast must agree; otherwise the pointer is null, the block below
  // is skipped and the function returns true.
  auto* fem =
      data && data->GetInterfaceType() == 1009 ? dynamic_cast<KxDataFEMInterface*>(data) : nullptr;
  if (auto* deved = fem ? dynamic_cast<MqDevedReader*>(fem->GetFEMReader()) : nullptr) {
    KxStringArray keys, values;
    const bool read = deved->AddReportData(keys, values);
    // The pairs received are stored before the result is tested, so a read that fails midway still
    // contributes what it delivered.
    for (int i = 0; i < keys.GetCount(); i++) table.SetValue(keys[i], values[i]);
    if (!read) return false;
  }
  return true;
}

void MqView::FillReporterMacros(KxReporterMacroTable& macros)
{
  // Emptying first keeps macros of an earlier situation from surviving. The result of
  // AddReportData is not passed on, so without an active view, case or database the caller gets an
  // empty table.
  macros.Clear();
  AddReportData(macros);
}
