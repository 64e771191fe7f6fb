/*
 * Holds the source, item, results and states of one plot curve, turns them into x and y points and
 * hands these to the plot window that draws them. ApplyValue stores an edited property and marks
 * the curve dirty where its points depend on it; UpdateCurveData then picks the computation for
 * the curve's kind, which fills m_afX and m_afY for ShowPoints. ReadValue goes the other way and
 * fills the property sheet from the members, the window and the source's metadata, choosing
 * defaults as it goes. The source database and the view case are kept as IDs and looked up at each
 * use, so the code has to cope with a lookup that finds nothing. Symbol and line styles are kept
 * in the plot window, not here.
 */
#include "MqPOCurve.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <new>

#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataInterface.h"
#include "KxDataKxFInterface.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataValueCollection.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplaySceneItems.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxIFS.h"
#include "KxMath.h"
#include "KxNodes.h"
#include "KxOKxFxInterface.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxQUtils.h"
#include "KxSelectionManager.h"
#include "KxSurfacePath.h"
#include "KxView.h"
#include "KxXmlElement.h"
#include "MqDataManager.h"
#include "MqDatabase.h"
#include "MqGlobals.h"
#include "MqPOPlot.h"
#include "MqPlotWindow.h"
#include "MqPlotManager.h"
#include "MqProject.h"
#include "MqPropInfo.h"
#include "MqObjectClass.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"

namespace {
bool IsUndefinedCurveValue(float value)
{
  // The negated comparison also catches NaN: NaN <= limit is false, so NaN counts as undefined,
  // which value > limit would miss.
  return !(value <= KX_FLOAT_UNDEFINED_LIMIT);
}

const KxDatabaseMetaData* CurveMetaData(const KxDatabase* database)
{
  // A null database gives null metadata, and callers test for that in their loop conditions
  // instead of checking the database first.
  return database ? database->GetMetaData() : nullptr;
}

// Linear search by ID; null when there is no metadata or no state has the ID, so callers must test
// the result.
const KxDataStateInfo* CurveStateInfo(const KxDatabaseMetaData* meta, int stateID)
{
  for (int i = 0; meta && i < meta->m_apStateInfo.GetSize(); i++) {
    const KxDataStateInfo* state = meta->m_apStateInfo[i];
    if (state && state->m_iID == stateID) return state;
  }
  return nullptr;
}

// The query kind of an item type: node 1, element 2, element node 3, anything else 99.
int CurveQueryKind(int itemType)
{
  switch (itemType) {
    case 1:
      return 1;
    case 4:
      return 2;
    case 5:
      return 3;
    default:
      return 99;
  }
}

// The minimum, maximum and trapezoid average of the points; false with fewer than two.
bool CurveStatistics(const KxFloatArray& x, const KxFloatArray& y, float& min, float& max,
                     double& average, bool& averageDefined)
{
  // The arrays may differ in length, so only points that have both coordinates count.
  const int n = std::min(x.GetCount(), y.GetCount());
  // Reversed start values: if every y is undefined, min stays above max, and GetLegendText
  // recognises that by testing min <= max.
  min = 1e30f;
  max = -1e30f;
  average = 0.0;
  averageDefined = true;
  if (n < 2) return false;
  double integral = 0.0;
  for (int i = 0; i < n; i++) {
    // One undefined y makes the average undefined, while minimum and maximum still cover the
    // remaining points.
    if (IsUndefinedCurveValue(y[i])) {
      averageDefined = false;
      continue;
    }
    min = std::min(min, y[i]);
    max = std::max(max, y[i]);
    // Trapezoid between point i and its successor. With x = 0, 1, 3 and y = 2, 4, 4 the pieces are
    // 3 * 1 and 4 * 2, so the integral is 11 and the average 11 / 3.
    if (i + 1 < n && !IsUndefinedCurveValue(y[i + 1]))
      integral += (double(y[i]) + double(y[i + 1])) / 2.0 * (double(x[i + 1]) - double(x[i]));
  }
  const double span = double(x[n - 1]) - double(x[0]);
  // Points that all share one x have no span; the plain integral is returned then instead of
  // dividing by zero.
  average = span > 0.0 ? integral / span : integral;
  return true;
}

// The area of the part's polygons of more than two nodes: |n . sum(p_j x p_j+1)| / 2 with the
// polygon normal n.
double CutPlanePartArea(const KxPart& part)
{
  const KxPartIFS* faceSet = part.GetPartIFS();
  const KxIFS* faces = faceSet ? faceSet->GetIFS() : nullptr;
  double area = 0.0;
  for (int p = 0; faces && p < faces->GetNumPolygons(); p++) {
    const int count = faces->GetPolygonNodeCount(p);
    const int* nodes = faces->GetPolygonNodes(p);
    // Points and line segments enclose no area.
    if (count <= 2 || !nodes) continue;
    KxVector normal;
    part.GetPolygonNormal(normal, p);
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (int j = 0; j < count; j++) {
      KxVector a, b;
      if (!part.GetNodeCoordinates(a, nodes[j], true) ||
          !part.GetNodeCoordinates(b, nodes[(j + 1) % count], true))
        continue;
      sx += double(a.y) * b.z - double(a.z) * b.y;
      sy += double(a.z) * b.x - double(a.x) * b.z;
      sz += double(a.x) * b.y - double(a.y) * b.x;
    }
    // For the unit square (0,0), (1,0), (1,1), (0,1) the z sums are 0 + 1 + 1 + 0 = 2, and with
    // the normal (0,0,1) the area is 1. The absolute value makes the result independent of the
    // direction in which the nodes run.
    area += std::fabs(double(normal.x) * sx + double(normal.y) * sy + double(normal.z) * sz) / 2.0;
  }
  return area;
}

// The node or element ID of an item from its part's ID array; its index + 1 without one.
int CurveItemID(const KxDataFEMGeometry& geometry, int partID, int itemType, int index)
{
  const KxDataFEMPart* part = geometry.FindPart(partID);
  const KxIntArray* ids = nullptr;
  if (part && itemType == 1 && part->GetNodes()) ids = part->GetNodes()->GetIDArray();
  if (part && (itemType == 4 || itemType == 5) && part->GetElements())
    ids = part->GetElements()->GetUserIDs();
  // Without an ID array, or with an index outside it, the item is numbered from 1: index 7 gives
  // 8. ComputeItemCurve uses the same number to ask for the item's values and to pick them out of
  // the answer.
  return ids && index >= 0 && index < ids->GetCount() ? (*ids)[index] : index + 1;
}

int CurveAttribute(const TiXmlElement* element, const char16_t* name)
{
  // The 0 is handed over as the default for an attribute that is absent.
  return KxXmlElement::GetAttribute(element, KxString(name), 0);
}
}  // namespace

// The surface path is allocated without throwing, so m_pSurfacePath may be null for the whole life
// of the curve; the methods that use it test it first.
MqPOCurve::MqPOCurve(int kind)
    : MqPropertiesObject(2048), m_pSurfacePath(new (std::nothrow) KxSurfacePath)
{
  SetClassName("MqPOCurve");
  SetClassSubType(kind);
}

MqPOCurve::~MqPOCurve()
{
  m_afX.Free();
  m_afY.Free();
  // The plot is not owned and is just let go, whereas the surface path belongs to the curve and is
  // deleted.
  m_pPlot = nullptr;
  delete m_pSurfacePath;
  m_aPathItems.clear();
}

// ---------------------------------------------------------------------------------------
// Settings

void MqPOCurve::SetCurveName(const KxString& name)
{
  SetName(name);
  // The title is set before the window is told, because GetLegendText builds the legend from
  // m_sTitle.
  m_sTitle = name;
  MqPlotWindow* window = m_pPlot ? m_pPlot->GetWindow() : nullptr;
  if (window) window->SetCurveTitle(m_iQwtKey, GetLegendText());
}

bool MqPOCurve::SetData(const KxFloatArray& x, const KxFloatArray& y)
{
  // Both inputs are copied before the old points are freed, so a failed copy leaves the curve as
  // it was, and the arguments may even be the curve's own arrays.
  KxFloatArray newX, newY;
  if (!newX.Set(x) || !newY.Set(y)) return false;
  m_afX.Free();
  m_afY.Free();
  return m_afX.Set(newX) && m_afY.Set(newY);
}

// Stores the states without marking the curve dirty, so this call alone makes UpdateCurveData
// recompute nothing.
void MqPOCurve::SetStates(int loadCaseID, const KxIntArray& stateIDs)
{
  m_iLoadCaseID = loadCaseID;
  m_aiStateIDs.Set(stateIDs);
}

void MqPOCurve::SetSourceID(int id)
{
  m_iSourceID = id;
  // Makes the next read-back of the load case property (358) take the new source's first load case
  // and its states.
  m_bSourceChanged = true;
  m_bDirty = true;
}

KxDatabase* MqPOCurve::GetSourceDatabase() const
{
  // A negative ID means no source and is not looked up.
  const MqDataManager* data = MqGetDataManager();
  return data && m_iSourceID >= 0
             ? static_cast<const KxDataManager*>(data)->GetDatabase(m_iSourceID)
             : nullptr;
}

KxDataInterface* MqPOCurve::GetSourceInterface() const
{
  const KxDatabase* database = GetSourceDatabase();
  return database ? database->GetInterface() : nullptr;
}

KxFrameSet* MqPOCurve::GetViewCase() const
{
  const MqViewCaseManager* cases = MqGetFrameSetManager();
  return cases && m_iViewCaseID >= 0 ? cases->GetFrameSetByID(m_iViewCaseID) : nullptr;
}

void MqPOCurve::TakeLoadCaseStates()
{
  // The old states go first, so a source without metadata leaves the list empty rather than
  // holding states of another database.
  m_aiStateIDs.Free();
  const KxDatabaseMetaData* meta = CurveMetaData(GetSourceDatabase());
  for (int i = 0; meta && i < meta->m_apStateInfo.GetSize(); i++) {
    const KxDataStateInfo* state = meta->m_apStateInfo[i];
    // Groups are the load cases themselves; the states wanted are the ones whose parent is the
    // chosen group.
    if (!state || state->m_bGroup || state->m_iParentID != m_iLoadCaseID) continue;
    m_aiStateIDs.Add(state->m_iID);
    // A length plot is computed for one state, so the first one of the load case is enough.
    if (GetKind() == 8) break;
  }
}

// Takes source, load case and states from what the view case shows. Nothing changes without shown
// states or for kind 16, whose points come from the plot blocks of a file and not from states.
void MqPOCurve::InitFromViewCase(KxFrameSet* viewCase)
{
  const KxFrameGenerator* frames = viewCase ? viewCase->GetFrameGenerator() : nullptr;
  if (!frames || frames->GetStateIDs().GetCount() == 0 || GetKind() == 16) return;
  const KxIntArray& shown = frames->GetStateIDs();
  KxDatabase* database = viewCase->GetDatabase();
  const KxDatabaseMetaData* meta = CurveMetaData(database);
  const KxDataStateInfo* first = CurveStateInfo(meta, shown[0]);
  // The load case is the parent of the first state shown. If state 12 with parent 3 comes first,
  // the curve gets all states with parent 3, not just the ones shown.
  m_iLoadCaseID = first ? first->m_iParentID : -1;
  m_iSourceID = database ? database->GetID() : -1;
  m_iViewCaseID = viewCase->GetID();
  m_aiStateIDs.Free();
  // This kind spans the whole database: every state of every load case, with the groups themselves
  // left out.
  if (GetKind() == 64) {
    for (int i = 0; meta && i < meta->m_apStateInfo.GetSize(); i++) {
      const KxDataStateInfo* state = meta->m_apStateInfo[i];
      if (state && !state->m_bGroup) m_aiStateIDs.Add(state->m_iID);
    }
  } else if (GetKind() == 8) {
    // With several states shown there is no single one to take, and the list stays empty;
    // ComputeLengthPlot then fails until a state is set.
    if (shown.GetCount() == 1) m_aiStateIDs.Add(shown[0]);
  } else {
    for (int i = 0; meta && i < meta->m_apStateInfo.GetSize(); i++) {
      const KxDataStateInfo* state = meta->m_apStateInfo[i];
      if (state && !state->m_bGroup && state->m_iParentID == m_iLoadCaseID)
        m_aiStateIDs.Add(state->m_iID);
    }
  }
  m_iItemType = 1;
  m_bDirty = true;
}

// Takes over the item a property value names. On failure the previous item, type and results
// remain, so the caller can show the old value again.
bool MqPOCurve::SetItemFromValue(MqPropValItemSpec* value)
{
  if (!value) return false;
  // Type 0 stands for no item. It needs no view to resolve and counts as success.
  if (value->GetItemType() == 0) {
    m_iItemType = 0;
    m_Item.Reset();
    return true;
  }
  MqView* view = MqGetActiveView();
  const KxFrame* frame = view ? static_cast<KxView*>(view)->GetCurrentFrame() : nullptr;
  KxPartItem item;
  if (!frame || !value->GetPartItem(frame, item)) return false;
  // A result chosen for one item type need not exist for another, so a change of type, say from
  // node to element, drops both results. ComputeItemCurve shows an empty curve until a y result is
  // chosen again.
  if (value->GetItemType() != m_iItemType) {
    m_XResult = KxIntCoord2D(-1, -1);
    m_YResult = KxIntCoord2D(-1, -1);
  }
  m_iItemType = value->GetItemType();
  m_Item = item;
  return true;
}

void MqPOCurve::SetupLengthPlotFromSelection(KxFrameSet* viewCase, KxSelectionManager* selection)
{
  if (!selection || !m_pSurfacePath) return;
  m_aPathItems.clear();
  // The items are copied, so the path can be built again later without the selection.
  for (int i = 0; i < selection->GetNumItems(); i++)
    if (const KxSelectItem* item = selection->GetItem(i)) m_aPathItems.push_back(*item);
  m_iPathItemType = selection->GetSelectionType();
  if (!m_pSurfacePath->SetupFromSelection(viewCase, m_iPathItemType, m_aPathItems, true)) {
    const int code = m_pSurfacePath->GetErrorCode();
    // Only these three error codes are shown to the user. Whatever the outcome, the method goes
    // on, and the items are kept.
    if (code >= 97004 && code <= 97006)
      if (MqUILink* link = MqGetUILink())
        link->Error(m_pSurfacePath, KxString(u"Length Plot Error\n"));
  }
  if (m_pPlot) m_pPlot->UpdateTitles();
  // A curve without a y result starts with the fringe result of the view case; a result chosen
  // earlier is kept.
  if (m_YResult.first < 0 && viewCase) {
    if (const KxFrameGenerator* frames = viewCase->GetFrameGenerator())
      m_YResult =
          KxIntCoord2D(frames->GetFringeResultID().first, frames->GetFringeResultID().second);
  }
  // The curve is computed for the state in whose frame the first item was picked; without items
  // the state list stays empty.
  m_aiStateIDs.Free();
  if (!m_aPathItems.empty() && viewCase) {
    const KxFrame* frame = viewCase->GetFrame(m_aPathItems.front().frame.iIdx);
    if (frame) m_aiStateIDs.Add(frame->GetStateID());
  }
  m_iItemType = m_iPathItemType;
  m_bDirty = true;
}

// Rebuilds the path from the stored items, such as those LoadLengthPlotSpec has read. Unlike the
// setup from a selection it leaves states, results and the dirty flag alone.
bool MqPOCurve::SetupLengthPathFromItems()
{
  if (!m_pSurfacePath) return false;
  return m_pSurfacePath->SetupFromSelection(GetViewCase(), m_iPathItemType, m_aPathItems, true);
}

void MqPOCurve::RegenerateCutPlanes()
{
  // Works on the active view case, the same one whose frames ComputeCutplaneAreaCurve measures, so
  // the areas belong to the new planes.
  if (KxFrameSet* viewCase = MqGetActiveViewCase())
    viewCase->UpdateCutPlanes(nullptr, true, nullptr);
}

bool MqPOCurve::Reload()
{
  bool read = true;
  KxDatabase* database = GetKind() == 16 ? GetSourceDatabase() : nullptr;
  KxDataInterface* reader = database ? database->GetInterface() : nullptr;
  // Only these two readers are closed and opened again, which makes them read their file anew.
  // Curves on other readers, or of another kind, are just recomputed.
  if (dynamic_cast<KxDataKxFInterface*>(reader) || dynamic_cast<KxDataKxFxInterface*>(reader)) {
    reader->Close();
    read = reader->Open(database->GetFileNames(), nullptr);
  }
  m_bDirty = true;
  // The update stands first in the condition on purpose: it also runs when reopening failed, and
  // the failure is still returned.
  return UpdateCurveData() && read;
}

bool MqPOCurve::BuildKxFBlockList(MqPropValDynamicEnum* value)
{
  KxDataInterface* source = GetSourceInterface();
  if (!source || !value) return false;
  const int blocks = source->GetNum2DPlots();
  // A file without blocks is no error; the choice keeps the items it has.
  if (blocks <= 0) return true;
  KxIntArray ids;
  KxStringArray names, labels;
  for (int i = 0; i < blocks; i++) {
    const KxString name = source->Get2DPlotName(i);
    // The item ID is the block's index, which is what m_iKxFBlock stores.
    if (!ids.Add(i) || !names.Add(name) || !labels.Add(name))
      return KxReportAllocError("MqPOCurve::BuildKxFBlockList(", "MqPOCurve", __LINE__);
  }
  // Only the names are translated; the labels keep the text the source gave.
  MqTranslateResultNames(names);
  if (!value->SetItems(ids, names, &labels))
    return KxReportAllocError("MqPOCurve::BuildKxFBlockList(", "MqPOCurve", __LINE__);
  return true;
}

// Lists the series of the current block, so m_iKxFBlock must be settled before. The item IDs are
// positions in the series, which is why m_XResult.first and m_YResult.first hold an index and not
// a result ID for kind 16.
bool MqPOCurve::BuildKxFResultList(int propertyID, MqPropValDynamicEnum* value)
{
  KxDataInterface* source = GetSourceInterface();
  if (!source || !value || source->GetNum2DPlots() <= 0) return false;
  const KxStringArray series = propertyID == 368 ? source->Get2DPlotXVariableNames(m_iKxFBlock)
                                                 : source->Get2DPlotYVariableNames(m_iKxFBlock);
  KxIntArray ids;
  KxStringArray names, labels;
  for (int i = 0; i < series.GetCount(); i++)
    if (!ids.Add(i) || !names.Add(series[i]) || !labels.Add(series[i]))
      return KxReportAllocError("MqPOCurve::BuildKxFResultList(", "MqPOCurve", __LINE__);
  MqTranslateResultNames(names);
  if (!value->SetItems(ids, names, &labels))
    return KxReportAllocError("MqPOCurve::BuildKxFResultList(", "MqPOCurve", __LINE__);
  return true;
}

// Tells ReadValue whether the y choice can start at the second series.
bool MqPOCurve::HasMultipleKxFSeries() const
{
  KxDataInterface* source = GetSourceInterface();
  return m_iKxFBlock >= 0 && source && source->GetNum2DPlotYVariables(m_iKxFBlock) > 1;
}

// ---------------------------------------------------------------------------------------
// Workspace element of a length plot

bool MqPOCurve::SaveLengthPlotSpec(TiXmlNode* parent) const
{
  // The element is linked to the parent at the very end, so a failed allocation leaves the
  // document without a half-written specification.
  if (!parent) return false;
  auto* spec = new (std::nothrow) TiXmlElement("LengthPlotSpec");
  if (!spec) return false;
  KxXmlElement::SetAttribute(spec, u"ItemType", m_iPathItemType);
  for (const KxSelectItem& item : m_aPathItems) {
    auto* element = new (std::nothrow) TiXmlElement("SelectItem");
    if (!element) {
      // Deleting the element also frees the items already linked to it, since a TinyXML node owns
      // its children.
      delete spec;
      return false;
    }
    // These names are the file format: LoadLengthPlotSpec looks up the same strings, and a name
    // changed on one side alone would be read back as a missing attribute. The byte fields are
    // widened to int here and narrowed again on loading.
    const struct {
      const char16_t* name;
      int value;
    } ints[] = {{u"ubPartType", int(item.ubPartType)},
                {u"partTypeItem.iID", item.partTypeItem.iID},
                {u"partTypeItem.iIdx", item.partTypeItem.iIdx},
                {u"iPartTypeVersion", item.iPartTypeVersion},
                {u"iGeometryID", item.iGeometryID},
                {u"iFEMModelID", item.iFEMModelID},
                {u"part.iID", item.part.iID},
                {u"part.iIdx", item.part.iIdx},
                {u"frame.iID", item.frame.iID},
                {u"frame.iIdx", item.frame.iIdx},
                {u"element.iID", item.element.iID},
                {u"element.iIdx", item.element.iIdx},
                {u"node.iID", item.node.iID},
                {u"node.iIdx", item.node.iIdx},
                {u"iPolygonIdx", item.iPolygonIdx},
                {u"iEdgeIdx", item.iEdgeIdx},
                {u"ubElementNode", int(item.ubElementNode)},
                {u"ubElementFace", int(item.ubElementFace)},
                {u"ubElementFaceNode", int(item.ubElementFaceNode)}};
    for (const auto& entry : ints)
      KxXmlElement::SetAttribute(element, KxString(entry.name), entry.value);
    KxXmlElement::SetAttribute(element, u"intersectPoint.x", item.intersectPoint.x);
    KxXmlElement::SetAttribute(element, u"intersectPoint.y", item.intersectPoint.y);
    KxXmlElement::SetAttribute(element, u"intersectPoint.z", item.intersectPoint.z);
    spec->LinkEndChild(element);
  }
  parent->LinkEndChild(spec);
  return true;
}

// Reads the items but does not build the path; SetupLengthPathFromItems does that once the view
// case can be found. Items read are added behind those already held.
bool MqPOCurve::LoadLengthPlotSpec(TiXmlNode* parent)
{
  const TiXmlElement* spec = parent ? parent->FirstChildElement("LengthPlotSpec") : nullptr;
  // A workspace curve without this element has no length path, which is not an error.
  if (!spec) return true;
  m_iPathItemType = CurveAttribute(spec, u"ItemType");
  // Keeps the low eight bits, so 255 comes back as 255 and -1 would also become 255.
  const auto byte = [](int value) { return (unsigned char)(value & 0xff); };
  for (const TiXmlElement* element = spec->FirstChildElement("SelectItem"); element;
       element = element->NextSiblingElement("SelectItem")) {
    KxSelectItem item;
    item.ubPartType = byte(CurveAttribute(element, u"ubPartType"));
    item.partTypeItem.iID = CurveAttribute(element, u"partTypeItem.iID");
    item.partTypeItem.iIdx = CurveAttribute(element, u"partTypeItem.iIdx");
    item.iPartTypeVersion = CurveAttribute(element, u"iPartTypeVersion");
    item.iGeometryID = CurveAttribute(element, u"iGeometryID");
    item.iFEMModelID = CurveAttribute(element, u"iFEMModelID");
    item.part.iID = CurveAttribute(element, u"part.iID");
    item.part.iIdx = CurveAttribute(element, u"part.iIdx");
    item.frame.iID = CurveAttribute(element, u"frame.iID");
    item.frame.iIdx = CurveAttribute(element, u"frame.iIdx");
    item.element.iID = CurveAttribute(element, u"element.iID");
    item.element.iIdx = CurveAttribute(element, u"element.iIdx");
    item.node.iID = CurveAttribute(element, u"node.iID");
    item.node.iIdx = CurveAttribute(element, u"node.iIdx");
    item.iPolygonIdx = CurveAttribute(element, u"iPolygonIdx");
    item.iEdgeIdx = CurveAttribute(element, u"iEdgeIdx");
    item.ubElementNode = byte(CurveAttribute(element, u"ubElementNode"));
    item.ubElementFace = byte(CurveAttribute(element, u"ubElementFace"));
    item.ubElementFaceNode = byte(CurveAttribute(element, u"ubElementFaceNode"));
    item.intersectPoint.x =
        KxXmlElement::GetAttribute(element, KxString(u"intersectPoint.x"), 0.0f);
    item.intersectPoint.y =
        KxXmlElement::GetAttribute(element, KxString(u"intersectPoint.y"), 0.0f);
    item.intersectPoint.z =
        KxXmlElement::GetAttribute(element, KxString(u"intersectPoint.z"), 0.0f);
    m_aPathItems.push_back(item);
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Values

bool MqPOCurve::ApplyValue(int index, int* errorFlags, int* updateFlags)
{
  if (errorFlags) *errorFlags = 0;
  if (updateFlags) *updateFlags = 0;
  MqProject* project = MqGetProject();
  MqPlotWindow* window = m_pPlot ? m_pPlot->GetWindow() : nullptr;
  MqPropVal* value = FindValue(index);
  // Without a plot window there is nothing to apply to, as the symbol and line styles are stored
  // there.
  if (!project || !project->GetPlotManager() || !window || !value) return false;
  const int kind = GetKind();
  const auto key = m_iQwtKey;
  // A property of another kind does not apply (a whole sheet is applied when a workspace
  // is opened).
  const MqPropInfo* description = GetPropInfo(index);
  // The mask holds one bit per kind, and -1 means every kind. With mask 12 (4 + 8) a curve of kind
  // 8 passes, since 12 & 8 is 8, while kind 16 gives 0 and returns success with nothing changed.
  if (description && description->m_iSubTypeMask != -1 && !(description->m_iSubTypeMask & kind))
    return true;
  switch (value->GetID()) {
    case 350:
      // A length plot takes its items from the selection (366), so the item text is not applied.
      if (kind == 8) break;
      if (!SetItemFromValue(dynamic_cast<MqPropValItemSpec*>(value))) {
        ReportError(u"Item not found.");
        // The item was not taken over, so the property is refreshed to match what the curve still
        // holds.
        RefreshValue(350);
        return false;
      }
      m_bDirty = true;
      RefreshValue(352);
      RefreshValue(355);
      if (kind == 4) RefreshValue(353);
      break;
    case 352:
      m_iSourceID = value->GetInt();
      // Must be set before property 358 is refreshed: its read-back uses the flag to replace the
      // old source's load case and states.
      m_bSourceChanged = true;
      RefreshValue(355);
      if (kind == 4) RefreshValue(353);
      if (kind == 16) {
        RefreshValue(367);
        RefreshValue(368);
        RefreshValue(369);
      }
      RefreshValue(358);
      m_bDirty = true;
      break;
    case 353:
      m_XResult = value->GetResultID();
      m_bDirty = true;
      break;
    case 355:
      m_YResult = value->GetResultID();
      m_bDirty = true;
      break;
    case 357:
      m_sTitle = value->GetString();
      UpdateLegendText();
      break;
    case 358:
      m_iLoadCaseID = value->GetInt();
      // The states of the load case come from the source's metadata, so without a source the apply
      // fails.
      if (!GetSourceDatabase()) return false;
      TakeLoadCaseStates();
      RefreshValue(350);
      RefreshValue(355);
      if (kind == 4) RefreshValue(353);
      m_bDirty = true;
      break;
    // This and the next four properties go straight to the window under the curve's key. They do
    // not alter the points, so the dirty flag is left alone.
    case 361: {
      window->SetCurveMarkerStyle(key, value->GetInt());
      break;
    }
    case 362:
      window->SetCurveSymbolSize(key, value->GetInt());
      break;
    case 363:
      window->SetCurveStyle(key, value->GetInt());
      break;
    case 364:
      window->SetCurveSymbolColor(key, KxQToQColor(value->GetColor()));
      break;
    case 365:
      window->SetCurvePenColor(key, KxQToQColor(value->GetColor()));
      break;
    case 366: {
      KxFrameSet* viewCase = GetViewCase();
      // The value itself is not read: applying this property means taking the view case's current
      // selection as the new path.
      SetupLengthPlotFromSelection(viewCase, viewCase ? viewCase->GetSelectionManager() : nullptr);
      if (MqViewManager* views = MqGetViewManager(); views && viewCase) {
        KxIntArray shown;
        shown.Add(viewCase->GetID());
        views->RedrawViewsOfCases(shown);
      }
      break;
    }
    case 367:
      m_iKxFBlock = value->GetInt();
      RefreshValue(368);
      RefreshValue(369);
      m_bDirty = true;
      break;
    case 368:
      // For kind 16 the first number of the result is the index of the series in its block; the
      // second number is not used.
      if (kind != 16) break;
      m_XResult.first = value->GetInt();
      m_bDirty = true;
      break;
    case 369:
      if (kind != 16) break;
      m_YResult.first = value->GetInt();
      m_bDirty = true;
      break;
    case 370:
      m_bShowMinMax = value->GetBool();
      UpdateLegendText();
      break;
    case 371:
      m_bShowAverage = value->GetBool();
      UpdateLegendText();
      break;
    case 372:
    case 373:
    case 374: {
      if (kind != 8 || !m_pSurfacePath) break;
      bool changed = false;
      if (value->GetID() == 372) changed = m_pSurfacePath->SetSamplingEnabled(value->GetBool());
      if (value->GetID() == 373) changed = m_pSurfacePath->SetNumSamples(value->GetInt());
      if (value->GetID() == 374)
        changed = m_pSurfacePath->SetUseIntersectionPoints(value->GetBool());
      MqView* view = MqGetActiveView();
      // The setters report whether anything changed, so setting the same value again neither
      // redraws here nor marks the curve dirty.
      if (changed && view) static_cast<KxView*>(view)->Redraw(false);
      m_bDirty = m_bDirty || changed;
      break;
    }
    case 375: {
      const int id = value->GetInt();
      // The entry with ID -1 stands for no plane and is dropped as soon as a real plane is chosen.
      // ReadValue puts it back when the chosen plane is no longer found.
      if (m_iCutPlaneID < 0 && id > 0)
        if (auto* planes = dynamic_cast<MqPropValDynamicEnum*>(value)) planes->RemoveItem(-1);
      m_iCutPlaneID = id;
      RegenerateCutPlanes();
      m_bDirty = true;
      break;
    }
    case 376:
      m_iCutPlaneAxis = value->GetInt();
      m_bDirty = true;
      break;
    // Acts as a button: the planes are cut again and the areas recomputed, whatever the value
    // holds.
    case 377:
      RegenerateCutPlanes();
      m_bDirty = true;
      break;
    default:
      ReportError(u"Internal error applying properties.");
      return false;
  }
  NotifyIfWatched(index, value);
  // The order matters: the legend shows minimum, maximum and average of the points, so the points
  // must be computed before its text is built.
  if (m_bDirty) {
    UpdateCurveData();
    m_pPlot->UpdateTitles();
    UpdateLegendText();
  } else {
    window->Replot();
  }
  m_pPlot->Update3DViewPlot();
  if (MqView* view = MqGetActiveView()) static_cast<KxView*>(view)->Redraw(false);
  return true;
}

// Fills one property from the curve. It is not a pure read: a missing source, block, series, plane
// or load case is replaced by a default in the member, and some of these mark the curve dirty.
bool MqPOCurve::ReadValue(int index, int* flags)
{
  int local = 0;
  // A caller may pass null; the flags then go to a local variable so that the code below can write
  // them unconditionally.
  int* out = flags ? flags : &local;
  *out = MqPropVal::kUnchanged;
  MqPropVal* value = FindValue(index);
  if (!value) return true;
  MqPlotWindow* window = m_pPlot ? m_pPlot->GetWindow() : nullptr;
  MqDataManager* data = MqGetDataManager();
  // A negative key means the curve is not in the window yet, so no style could be read from it.
  if (m_iQwtKey < 0 || !window || !data) return false;
  const MqPropInfo* info = GetPropInfo(index);
  const int kind = GetKind();
  if (info && info->m_iSubTypeMask != -1 && !(info->m_iSubTypeMask & kind)) return true;
  *out = 0;
  KxDatabase* database = GetSourceDatabase();
  const KxDatabaseMetaData* meta = CurveMetaData(database);
  auto* choice = dynamic_cast<MqPropValDynamicEnum*>(value);
  // A choice whose items were rebuilt reports a change only when the selection moved.
  const auto select = [out](MqPropValDynamicEnum* items, int id) {
    if (items->GetSelectedID() == id) *out |= MqPropVal::kUnchanged;
    items->Select(id);
  };
  switch (value->GetID()) {
    case 350:
      if (auto* item = dynamic_cast<MqPropValItemSpec*>(value)) {
        // The item has no simple value to compare, so its save text before and after the update
        // decides whether it changed.
        const KxString before = item->ToSaveText();
        if (m_iItemType == 0)
          item->Reset();
        else
          item->SetFromPick(GetViewCase(), m_iItemType, m_Item);
        if (item->ToSaveText() == before) *out |= MqPropVal::kUnchanged;
      }
      break;
    case 352: {
      if (!choice) break;
      KxIntArray ids;
      KxStringArray names;
      const KxDataManager* databases = data;
      for (int i = 0; i < databases->GetNumDatabases(); i++) {
        const KxDatabase* entry = databases->GetDatabaseAt(i);
        const KxDataInterface* reader = entry ? entry->GetInterface() : nullptr;
        if (!entry) continue;
        // A curve of kind 16 needs a source with plot blocks, so only databases whose reader is of
        // interface type 1 or 2 are offered.
        if (kind == 16 &&
            !(reader && (reader->GetInterfaceType() == 1 || reader->GetInterfaceType() == 2)))
          continue;
        ids.Add(entry->GetID());
        names.Add(entry->GetName());
      }
      choice->SetItems(ids, names);
      // A curve without a source takes the first database of the list and has to be recomputed.
      if (m_iSourceID == -1 && ids.GetCount() > 0) {
        m_iSourceID = ids[0];
        m_bDirty = true;
      }
      select(choice, m_iSourceID);
      break;
    }
    case 353:
    case 355: {
      auto* result = dynamic_cast<MqPropValResultID*>(value);
      if (!result) break;
      const KxIntCoord2D wanted = value->GetID() == 353 ? m_XResult : m_YResult;
      // The location filter offers only results that suit the item: a node gives 1, an element 2,
      // an element node 3. The y result of a length plot gets 99, as it belongs to a path and not
      // to a single item.
      const int filter = value->GetID() == 355 && kind == 8 ? 99 : CurveQueryKind(m_iItemType);
      // Compared before the new values are set; result, database and filter must all agree for the
      // property to count as unchanged.
      if (result->GetResultID() == wanted && result->GetDatabaseID() == m_iSourceID &&
          result->GetLocationFilter() == filter)
        *out |= MqPropVal::kUnchanged;
      result->SetResultID(wanted, m_iSourceID);
      result->SetLocationFilter(filter);
      break;
    }
    case 357:
      value->SetString(m_sTitle, out);
      break;
    case 358: {
      if (!choice) break;
      // Leaves before m_bSourceChanged is cleared, so the first load case is still taken once
      // metadata is there.
      if (!meta) {
        SetValueEnabled(358, false, false);
        break;
      }
      KxIntArray ids;
      KxStringArray names;
      for (int i = 0; i < meta->m_apStateInfo.GetSize(); i++) {
        const KxDataStateInfo* state = meta->m_apStateInfo[i];
        if (state && state->m_bGroup) {
          ids.Add(state->m_iID);
          names.Add(state->m_sName);
        }
      }
      // A source without load cases shows a single disabled entry, so the choice is not left
      // empty.
      if (ids.GetCount() == 0) {
        ids.Add(-1);
        names.Add(KxString(u"None"));
        choice->SetItems(ids, names);
        SetValueEnabled(358, false, false);
      } else {
        choice->SetItems(ids, names);
        SetValueEnabled(358, true, false);
        if (m_bSourceChanged) {
          // The first load case of a new source, with its states; the flag is used up so
          // that later read-backs keep the load case the user chose.
          m_iLoadCaseID = ids[0];
          TakeLoadCaseStates();
          m_bDirty = true;
        }
      }
      // Also cleared for a source without load cases.
      m_bSourceChanged = false;
      select(choice, m_iLoadCaseID);
      break;
    }
    case 361:
      value->SetInt(window->GetCurveSymbolStyle(m_iQwtKey), out);
      break;
    case 362: {
      // The window may report a size below 1 for a curve drawn without symbols.
      const int size = window->GetCurveSymbolSize(m_iQwtKey);
      // A curve without a symbol keeps the size it was given.
      if (size >= 1)
        value->SetInt(size, out);
      else
        *out |= MqPropVal::kUnchanged;
      break;
    }
    case 364:
      value->SetColor(KxQToKxColor(window->GetCurveSymbolColor(m_iQwtKey)), out);
      break;
    case 363:
      value->SetInt(window->GetCurveStyle(m_iQwtKey), out);
      break;
    case 365:
      value->SetColor(KxQToKxColor(window->GetCurvePenColor(m_iQwtKey)), out);
      break;
    case 367:
      if (!choice) break;
      BuildKxFBlockList(choice);
      // The block chosen before may lie beyond the new source's list; the first block is used
      // then. Properties 368 and 369 list the series of this block.
      if (m_iKxFBlock < 0 || m_iKxFBlock >= choice->GetNumItems()) m_iKxFBlock = 0;
      select(choice, m_iKxFBlock);
      break;
    case 368:
      if (!choice) break;
      BuildKxFResultList(368, choice);
      if (m_XResult.first < 0 || m_XResult.first >= choice->GetNumItems()) m_XResult.first = 0;
      select(choice, m_XResult.first);
      break;
    case 369:
      if (!choice) break;
      BuildKxFResultList(369, choice);
      // The x choice starts at series 0, so y starts at series 1 where there are several;
      // otherwise the curve would plot a series against itself.
      if (m_YResult.first < 0 || m_YResult.first >= choice->GetNumItems())
        m_YResult.first = HasMultipleKxFSeries() ? 1 : 0;
      select(choice, m_YResult.first);
      break;
    case 372:
      if (m_pSurfacePath) value->SetBool(m_pSurfacePath->GetSamplingEnabled(), out);
      break;
    case 373:
      if (m_pSurfacePath) value->SetInt(m_pSurfacePath->GetNumSamples(), out);
      break;
    case 374:
      if (m_pSurfacePath) value->SetBool(m_pSurfacePath->GetUseIntersectionPoints(), out);
      break;
    case 375: {
      if (!choice) break;
      KxIntArray ids;
      KxStringArray names;
      MqViewCase* viewCase = MqGetActiveViewCase();
      MqObjectClass* planes = viewCase ? MqGetViewCaseObjectClass(32) : nullptr;
      for (int i = 0; planes && i < planes->GetNumPropertiesObjects(); i++) {
        const MqPropertiesObject* plane = planes->GetPropertiesObject(i);
        if (!plane) continue;
        ids.Add(plane->GetID());
        names.Add(plane->GetName());
      }
      // With planes 5 and 7 and none chosen yet, plane 5 is taken and no empty entry is needed.
      if (m_iCutPlaneID == -1 && ids.GetCount() > 0) m_iCutPlaneID = ids[0];
      // No planes at all, or a chosen plane that has been deleted: the choice gets an entry for
      // none at its head, and that becomes the selection.
      if (ids.GetCount() == 0 || ids.Find(m_iCutPlaneID) < 0) {
        ids.Insert(0, -1);
        names.Insert(0, KxString(u"None"));
        m_iCutPlaneID = -1;
      }
      choice->SetItems(ids, names);
      // Reading ids[0] is allowed, because an empty list has just received an entry. The choice is
      // disabled when that entry is the only one.
      SetValueEnabled(375, ids.GetCount() > 1 || ids[0] != -1, false);
      select(choice, m_iCutPlaneID);
      m_bDirty = true;
      break;
    }
    case 376:
      value->SetInt(m_iCutPlaneAxis, out);
      break;
    default:
      *out |= MqPropVal::kUnchanged;
      return true;
  }
  // Watchers hear only of real changes, which is why the cases above take care to set the
  // unchanged flag.
  if (!(*out & MqPropVal::kUnchanged)) NotifyIfWatched(index, value);
  return true;
}

// Ties the result choices to the item text: with a blank item there is nothing to query, so both
// are disabled. A length plot has its length as x, so there x stays disabled and y enabled.
void MqPOCurve::OnValueChanged(MqPropVal* value)
{
  if (!value || value->GetID() != 350) return;
  if (GetKind() == 8) {
    SetValueEnabled(353, false, false);
    SetValueEnabled(355, true, false);
    return;
  }
  const auto* item = dynamic_cast<const MqPropValItemSpec*>(value);
  const bool enabled = item && !item->GetDisplayText().IsBlank();
  SetValueEnabled(353, enabled, false);
  SetValueEnabled(355, enabled, false);
}

// ---------------------------------------------------------------------------------------
// Points

void MqPOCurve::ClearPoints()
{
  // Remove(n) keeps the first n values, so this empties the array.
  m_afX.Remove(0);
  m_afY.Remove(0);
}

bool MqPOCurve::ShowPoints()
{
  // Both arrays always hold the same number of points.
  const int n = std::min(m_afX.GetCount(), m_afY.GetCount());
  // With 10 x and 8 y values the last two x values are dropped. The trimming is done even when
  // there is no window to draw in.
  if (m_afX.GetCount() > n) m_afX.Remove(n);
  if (m_afY.GetCount() > n) m_afY.Remove(n);
  MqPlotWindow* window = m_pPlot ? m_pPlot->GetWindow() : nullptr;
  return window && window->UpdateCurve(this);
}

bool MqPOCurve::IsItemValid() const
{
  // The key holds the geometry ID and the part ID, as ComputeItemCurve uses them; a negative one
  // means the item was never resolved.
  if (m_iItemType == 0 || m_Item.key.a < 0 || m_Item.key.b < 0) return false;
  if ((m_iItemType == 1 || m_iItemType == 4 || m_iItemType == 5) && m_Item.item < 0) return false;
  // An element node also needs its position within the element, and 255 stands for none.
  return m_iItemType != 5 || m_Item.subItem != 255;
}

bool MqPOCurve::UpdateCurveData()
{
  // A clean or blocked curve counts as success. A blocked one stays dirty, so the update is made
  // up for by the first call after the block is lifted.
  if (!m_bDirty || m_bUpdateBlocked) return true;
  MqWaitCursor wait;
  switch (GetKind()) {
    // Kinds 8, 16 and 32 return directly and do not clear the dirty flag, so they are computed
    // again at each call.
    case 8:
      return ComputeLengthPlot();
    case 16:
      return ComputeKxFPlotCurve();
    case 32:
      return ComputeCutplaneAreaCurve();
    default:
      break;
  }
  MqPlotWindow* window = m_pPlot ? m_pPlot->GetWindow() : nullptr;
  if (!window) return false;
  // This kind has no computation of its own: the points it was given are shown as they are.
  if (GetKind() == 128) {
    if (!ShowPoints()) return false;
    m_bDirty = false;
    return true;
  }
  return ComputeItemCurve();
}

// Follows one node, element or element node through the states and plots a result against the
// state's reference value or, where chosen, against a second result.
bool MqPOCurve::ComputeItemCurve()
{
  ClearPoints();
  // An incomplete setup is normal while the user is still choosing, so it shows an empty curve and
  // reports success.
  if (!IsItemValid() || m_YResult.first < 0 || (GetKind() == 4 && m_XResult.first < 0)) {
    ShowPoints();
    return true;
  }
  if (m_iSourceID == -1) return true;
  KxDatabase* database = GetSourceDatabase();
  if (!database) return false;
  if (database->GetNumStates() == 0) {
    ShowPoints();
    return true;
  }
  KxDataInterface* source = database->GetInterface();
  KxDataFEMGeometry* geometry = database->GetFEMGeometry(m_Item.key.a);
  if (!source || !geometry) return false;

  const int partID = m_Item.key.b;
  // The query names the item by index and ID together, and the answer is searched by part ID and
  // item ID.
  const int itemKey = CurveItemID(*geometry, partID, m_iItemType, m_Item.item);
  const unsigned char sub = m_iItemType == 5 ? m_Item.subItem : (unsigned char)255;
  KxFEMQuerySpec request;
  request.SetGeometry(geometry);
  request.SetItemKind(CurveQueryKind(m_iItemType));
  request.GetStateIDs().Set(m_aiStateIDs);
  // The model the item belongs to: that of the first state.
  const KxDataStateInfo* firstState = m_aiStateIDs.GetCount() > 0
                                          ? CurveStateInfo(CurveMetaData(database), m_aiStateIDs[0])
                                          : nullptr;
  if (firstState && firstState->m_aiModelIDs.GetCount() > 0)
    request.SetModelID(firstState->m_aiModelIDs[0]);
  // Each pair is index and ID; the part is given by ID alone, with -1 as its index.
  if (!request.SetItem(KxFEMQueryItem(KxIntPair(-1, partID), KxIntPair(m_Item.item, itemKey), sub)))
    return false;
  KxDataValueCollection answer;
  const auto failed = [&]() {
    MqUILink* link = MqGetUILink();
    // This one error code gets a message of its own, since a geometry that changes between states
    // cannot be followed by item.
    const bool adaptive = source->GetErrorCode() == 1006;
    if (link)
      link->Error(source, KxString(adaptive ? u"Cannot create plot. Geometry may be adaptive."
                                            : u"Error getting data from interface."));
    // Shows the empty curve, so that points of the previous settings do not remain on screen as if
    // they were the answer.
    ClearPoints();
    ShowPoints();
    return false;
  };
  // A query carries one section for all its results, which is why results of different sections
  // need a query each.
  const auto ask = [&](const KxIntArray& results, int section) {
    request.GetResultIDs().Set(results);
    request.SetResultSectionID(section);
    return source->Query(request, &answer, nullptr);
  };
  const auto collect = [&](int resultID, KxFloatArray& values) {
    // Emptied first, so the values of this answer are not added to older ones.
    values.Remove(0);
    answer.GetValues(resultID, -1, partID, itemKey, sub, values, nullptr, true);
  };

  // With x = (5, 1) and y = (7, 1) both results share section 1 and one query fetches them; with y
  // = (7, 2) two are needed. Without an x result only y is asked for.
  const bool oneQuery =
      m_XResult.first < 0 || m_YResult.first < 0 || m_XResult.second == m_YResult.second;
  if (oneQuery) {
    KxIntArray results;
    if (m_XResult.first >= 0) results.Add(m_XResult.first);
    // The same result on both axes is requested once and collected twice.
    if (m_YResult.first >= 0 && m_YResult.first != m_XResult.first) results.Add(m_YResult.first);
    if (!ask(results, m_YResult.second)) return failed();
    collect(m_YResult.first, m_afY);
    if (m_afY.GetCount() > 0) {
      if (m_XResult.first < 0) {
        const KxDatabaseMetaData* meta = CurveMetaData(database);
        for (int j = 0; j < m_afY.GetCount(); j++) {
          const KxDataStateInfo* state =
              j < m_aiStateIDs.GetCount() ? CurveStateInfo(meta, m_aiStateIDs[j]) : nullptr;
          const float time = state ? state->m_fReferenceValue : 3.4028235e38f;
          // The value at position j belongs to state j of m_aiStateIDs. Where that state has no
          // defined reference value the position itself becomes x, so the third point gets 2.
          m_afX.Add(IsUndefinedCurveValue(time) ? float(j) : time);
        }
      } else {
        collect(m_XResult.first, m_afX);
      }
    }
  } else {
    // Results of two sections: one query each. A failure of either is reported like the
    // single query's, so that no curve is left with x values and no y values.
    KxIntArray results;
    results.Add(m_XResult.first);
    if (!ask(results, m_XResult.second)) return failed();
    collect(m_XResult.first, m_afX);
    // The first answer is dropped, so that the y values are collected from the second query alone.
    answer.Clear();
    results.Free();
    results.Add(m_YResult.first);
    if (!ask(results, m_YResult.second)) return failed();
    collect(m_YResult.first, m_afY);
  }
  // When drawing fails the curve stays dirty, and the next update tries again.
  if (!ShowPoints()) return false;
  m_bDirty = false;
  return true;
}

bool MqPOCurve::ComputeLengthPlot()
{
  // Checked before the points are cleared: without a path or a state the curve keeps the points it
  // had.
  if (!m_pSurfacePath || m_pSurfacePath->GetNumSegments() == 0 || m_aiStateIDs.GetCount() == 0)
    return false;
  ClearPoints();
  MqPlotWindow* window = m_pPlot ? m_pPlot->GetWindow() : nullptr;
  if (!window) return false;
  // Only the first state is plotted; the path delivers both the x and the y values.
  const bool read = m_pSurfacePath->GetScalarsOnPath(m_YResult, m_aiStateIDs[0], m_afX, m_afY);
  if (!read) {
    if (m_pSurfacePath->HasError())
      if (MqUILink* link = MqGetUILink())
        link->Error(m_pSurfacePath, KxString(u"Length Plot Error"));
    ClearPoints();
  }
  // Also reached after a failed read, where the points have been cleared and the empty curve
  // replaces the old one.
  ShowPoints();
  return read;
}

bool MqPOCurve::ComputeKxFPlotCurve()
{
  MqPlotWindow* window = m_pPlot ? m_pPlot->GetWindow() : nullptr;
  KxDataInterface* source = GetSourceInterface();
  if (!window || !source || source->GetNum2DPlots() <= 0) return false;
  ClearPoints();
  // The block and both series are addressed by index, as set through properties 367 to 369.
  if (!source->GetPlotValues(m_iKxFBlock, m_XResult.first, m_YResult.first, &m_afX, &m_afY)) {
    // The reader writes straight into the arrays, so whatever it stored before failing is thrown
    // away.
    ClearPoints();
    ReportLibraryError(source, u"Error getting plot values from KxF file");
    ShowPoints();
    return false;
  }
  return ShowPoints();
}

// Gives one point per frame of the active view case: the area of the chosen cut plane, summed over
// its parts.
bool MqPOCurve::ComputeCutplaneAreaCurve()
{
  MqPlotWindow* window = m_pPlot ? m_pPlot->GetWindow() : nullptr;
  MqView* view = MqGetActiveView();
  KxFrameSet* viewCase = MqGetActiveViewCase();
  ClearPoints();
  if (!window || !view || !viewCase || m_iCutPlaneID < 0) return false;
  KxView* shown = view;
  // The active view has to show this very view case; otherwise the curve is left without points.
  if (shown->GetCurrentFrameSet() != viewCase) return false;
  for (int i = 0; i < viewCase->GetNumFrames(); i++) {
    const KxFrame* frame = viewCase->GetFrame(i);
    const KxDisplayCutPlane* plane = nullptr;
    for (int k = 0; frame && k < frame->GetNumDisplayCutPlanes(); k++) {
      const KxDisplayCutPlane* candidate = frame->GetDisplayCutPlane(k);
      if (candidate && candidate->GetCutPlaneID() == m_iCutPlaneID) plane = candidate;
    }
    // A frame without the plane adds no point, not a point of zero area. If the second of three
    // frames lacks it, the steps are 1 and 3.
    if (!plane) continue;
    double area = 0.0;
    for (int p = 0; p < plane->GetNumParts(); p++)
      if (const KxPart* part = plane->GetPart(p)) area += CutPlanePartArea(*part);
    float x = float(i + 1);
    // Axis 1 counts the frames from 1; any other setting uses the frame's state value, with 0
    // where that is undefined.
    if (m_iCutPlaneAxis != 1) {
      const float time = frame->GetStateValue();
      x = IsUndefinedCurveValue(time) ? 0.0f : time;
    }
    m_afX.Add(x);
    m_afY.Add(float(area));
  }
  return ShowPoints();
}

// ---------------------------------------------------------------------------------------
// Texts

KxString MqPOCurve::GetLegendText() const
{
  KxString text = m_sTitle;
  // Without figures the legend is the bare title, with no line break after it.
  if (!m_bShowMinMax && !m_bShowAverage) return text;
  text += u"\n";
  float min = 0.0f, max = 0.0f;
  double average = 0.0;
  bool averageDefined = true;
  // With fewer than two points there is nothing to tell: every figure reads "N/A".
  const bool enough = CurveStatistics(m_afX, m_afY, min, max, average, averageDefined);
  if (m_bShowMinMax) {
    // The comparison fails when every y is undefined, because the start values of CurveStatistics
    // are then still in place.
    if (enough && min <= max)
      text += KxString::Formatted(u"Min: %g, Max: %g", double(min), double(max));
    else
      text += u"Min: N/A, Max: N/A";
    if (m_bShowAverage) text += u" ";
  }
  if (m_bShowAverage) {
    if (!enough || !averageDefined)
      text += u"Avg: N/A";
    else
      text += KxString::Formatted(u"Avg: %g", average);
  }
  return text;
}

void MqPOCurve::UpdateLegendText()
{
  MqPlotWindow* window = m_pPlot ? m_pPlot->GetWindow() : nullptr;
  if (window) window->SetCurveTitle(m_iQwtKey, GetLegendText());
}

// Writes a title only where it finds one, so without a source the caller's texts stay as they
// were.
void MqPOCurve::GetAxisTitles(KxString& xTitle, KxString& yTitle) const
{
  const KxDatabase* database = GetSourceDatabase();
  if (!database) return;
  const KxDatabaseMetaData* meta = CurveMetaData(database);
  const KxDataResultInfo* y =
      meta && m_YResult.first >= 0 ? meta->m_apScalarInfo.GetByID(m_YResult.first) : nullptr;
  // Kind 16 is left out because its y number is a series index, and looking it up as a result ID
  // would name an unrelated result.
  if (y && GetKind() != 16) yTitle = y->GetName();
  switch (GetKind()) {
    case 8:
      xTitle = u"Length";
      return;
    case 16: {
      KxDataInterface* source = database->GetInterface();
      if (!source || m_iKxFBlock < 0) return;
      const auto title = [&](bool x) {
        KxStringArray names = x ? source->Get2DPlotXVariableNames(m_iKxFBlock)
                                : source->Get2DPlotYVariableNames(m_iKxFBlock);
        const KxStringArray units = x ? source->Get2DPlotXVariableUnits(m_iKxFBlock)
                                      : source->Get2DPlotYVariableUnits(m_iKxFBlock);
        const int index = x ? m_XResult.first : m_YResult.first;
        if (index < 0 || index >= names.GetCount()) return KxString(u"");
        // Translated after the index has been checked; the unit is appended as the file gives it,
        // so a series Force with unit N reads "Force [N]".
        MqTranslateResultNames(names);
        KxString text = names[index];
        if (index < units.GetCount() && !units[index].IsBlank())
          text += KxString::Formatted(u" [%s]", ~units[index]);
        return text;
      };
      xTitle = title(true);
      yTitle = title(false);
      return;
    }
    case 32:
      xTitle = m_iCutPlaneAxis == 1 ? u"Step" : u"Time";
      yTitle = u"Area";
      return;
    default: {
      if (!meta) return;
      // The x values are the reference values of the curve's own states (the first state
      // of the file may be a load case group of no quantity); a quantity without a name,
      // or states without values, give the occurrences' heading.
      const KxDataStateInfo* first =
          m_aiStateIDs.GetCount() > 0 ? CurveStateInfo(meta, m_aiStateIDs[0]) : nullptr;
      // A curve that has no states yet falls back on the first state of the source.
      if (!first && meta->m_apStateInfo.GetSize() > 0) first = meta->m_apStateInfo[0];
      if (first && !IsUndefinedCurveValue(first->m_fReferenceValue))
        xTitle = first->GetReferenceTypeName();
      if (xTitle.IsBlank()) xTitle = meta->GetOccurrenceHeading();
      if (xTitle.IsBlank()) xTitle = u"Occurrence";
      return;
    }
  }
}

// Gives the bare name of the x quantity, without unit or translation. The text is emptied first,
// so unlike GetAxisTitles it returns an empty text when there is no source.
void MqPOCurve::GetXAxisName(KxString& text) const
{
  text = u"";
  const KxDatabase* database = GetSourceDatabase();
  if (!database) return;
  const KxDatabaseMetaData* meta = CurveMetaData(database);
  switch (GetKind()) {
    case 8:
      text = u"Length";
      return;
    case 16: {
      KxDataInterface* source = database->GetInterface();
      const KxStringArray names = source && m_iKxFBlock >= 0
                                      ? source->Get2DPlotXVariableNames(m_iKxFBlock)
                                      : KxStringArray();
      if (m_XResult.first >= 0 && m_XResult.first < names.GetCount()) text = names[m_XResult.first];
      return;
    }
    case 32:
      text = m_iCutPlaneAxis == 1 ? u"Step" : u"Time";
      return;
    default:
      if (meta && meta->m_apStateInfo.GetSize() > 0 && meta->m_apStateInfo[0])
        text = meta->m_apStateInfo[0]->GetReferenceTypeName();
      return;
  }
}
