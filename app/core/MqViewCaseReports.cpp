// The view case's information reports: short rich-text documents about the case, a view's
// frame, the objects of the case and the selected items, built from the current state on
// every call. The text is the browser's rich-text fragment form (Qt 3 markup included);
// the browser that shows it adapts what its toolkit reads differently.
#include <QRegularExpression>
#include <QString>

#include "KxBoundingBox.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataInterface.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDataSet.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayIsoVolume.h"
#include "KxDisplayNodes.h"
#include "KxDisplayParticleTrace.h"
#include "KxDisplaySceneItems.h"
#include "KxElementType.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxIsoVolume.h"
#include "KxNodeInfo.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartScalarResult.h"
#include "KxQString.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "KxView.h"
#include "MqApplicationCore.h"
#include "MqGlobals.h"
#include "MqImageRegistry.h"
#include "MqObjectClass.h"
#include "MqPOParticleTrace.h"
#include "MqPOSet.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"

namespace {

KxString RptTr(const char* text)
{
  return MqViewCase::Translate(text, "");
}

// The library writes undefined values as the largest float.
bool RptUndefined(float v)
{
  // The comparison is written negated so that a NaN, for which every comparison is false, also
  // counts as undefined. Large negative values pass as defined; the range check below tests for
  // those itself.
  return !(v <= 2.99e38f);
}

bool RptUndefined(const KxVector& v)
{
  // One undefined component makes the whole vector undefined, so a report never prints a vector
  // with a single huge number in it.
  return RptUndefined(v.x) || RptUndefined(v.y) || RptUndefined(v.z);
}

bool RptRangeValid(const KxFloatRange& range)
{
  // A range that was never filled can be recognised by a minimum above its maximum or by values
  // near the float limits. Such a range gets no rows in the reports.
  return !RptUndefined(range.min) && !RptUndefined(range.max) && range.min <= range.max &&
         range.min >= -2.99e38f;
}

// Cells with a translated label.
KxString RptCells(const char* label, const KxString& value, const KxString& link = KxString(u""),
                  int colspan = 0)
{
  return MqViewCase::MakeLabelValueCells(RptTr(label), value, link, colspan);
}

const KxElementTypeInfo* RptElementType(int type)
{
  // Guards the table against types outside it. The three helpers below turn the null into
  // "Unknown", 0 nodes and 0 surfaces, so the reports need no check of their own for an odd type.
  return type >= 0 && type < KX_ELEMENT_TYPE_COUNT ? &KxElementTypeTable[type] : nullptr;
}

KxString RptElementTypeName(int type)
{
  const KxElementTypeInfo* info = RptElementType(type);
  return info ? KxString(info->name) : KxString(u"Unknown");
}

// The 0 for an unknown type matters to callers: a local node index is compared with this count, so
// for such a type every index is rejected.
int RptElementTypeNodes(int type)
{
  const KxElementTypeInfo* info = RptElementType(type);
  return info ? int(info->numNodes) : 0;
}

int RptElementTypeSurfaces(int type)
{
  const KxElementTypeInfo* info = RptElementType(type);
  return info ? int(info->numSurfaces) : 0;
}

KxDatabaseMetaData* RptMetaData(const MqViewCase& viewCase)
{
  // Null when either the database or its metadata is missing. Most reports go through here and
  // test one pointer instead of two.
  KxDatabase* database = viewCase.GetDatabase();
  return database ? database->GetMetaData() : nullptr;
}

// The part's description in the metadata by the part's own geometry and part ID.
const KxDataFEMPartInfo* RptPartInfo(const MqViewCase& viewCase, const KxPart* part)
{
  const KxDatabaseMetaData* meta = RptMetaData(viewCase);
  if (!meta || !part) return nullptr;
  // The part's key holds the geometry ID in a and the part ID in b. The description is found by
  // these two; the model ID in d plays no role, so parts of several models may share one
  // description.
  const KxIntQuad key = part->GetPartID();
  return meta->FindFEMPartInfo(KxIntCoord2D(key.a, key.b));
}

// "Part:" cells with the description's name and its part link; empty without one.
KxString RptPartCells(const KxDataFEMPartInfo* info)
{
  if (!info) return KxString(u"");
  // The link text becomes "PART," and the name; the cell builder puts the "#" in front, so a part
  // named Wheel leads to "#PART,Wheel".
  return RptCells("Part:", info->GetName(), KxString::Formatted(u"PART,%s", ~info->GetName()));
}

const KxDataResultInfo* RptScalarInfo(const MqViewCase& viewCase, int id)
{
  const KxDatabaseMetaData* meta = RptMetaData(viewCase);
  return meta ? meta->m_apScalarInfo.GetByID(id) : nullptr;
}

// The values of a result for one FEM part: the record at the part's index in its
// geometry, when the result holds one there.
template <class Result>
auto RptPartRecord(const Result* result, const KxDataFEMPart* femPart)
    -> decltype(result->GetPartResult(0))
{
  // The return type follows the result class, so scalar and vector results share this lookup. The
  // index is checked against the result's own count, because a result need not hold a record for
  // every part of the geometry.
  if (!result || !femPart) return nullptr;
  const int index = femPart->GetModelPartIndex();
  if (index < 0 || index >= result->GetNumPartResults()) return nullptr;
  return result->GetPartResult(index);
}

KxDataPartScalarResult* RptPartScalar(const KxDataFEMModel* model, const KxDataFEMPart* femPart,
                                      const KxIntCoord2D& resultRef)
{
  // A negative first number is how RptCurrentResult says that there is no current result, and it
  // ends here as a null.
  if (!model || resultRef.first < 0) return nullptr;
  return RptPartRecord(model->GetScalarResult(resultRef), femPart);
}

// The frame generator's current fringe result; (-1, -1) without one.
KxIntCoord2D RptCurrentResult(const MqViewCase& viewCase)
{
  const KxFrameGenerator* generator = viewCase.GetFrameGenerator();
  return generator ? generator->GetFringeResultID() : KxIntCoord2D(-1, -1);
}

// The scalar results of the model in report order: the current result first, then the
// others in the model's order without it.
void RptScalarOrder(const KxDataFEMModel* model, const KxIntCoord2D& current,
                    std::vector<KxIntCoord2D>& out)
{
  // With results A, B and C and B current the order is B, A, C. The current result is added
  // without checking that the model holds it; the callers look up its description and values and
  // deal with a missing one there.
  if (current.first >= 0) out.push_back(current);
  for (int i = 0; model && i < model->GetNumScalarResults(); i++) {
    const KxDataScalarResult* result = model->GetScalarResultAt(i);
    if (result && !(result->GetResultID() == current)) out.push_back(result->GetResultID());
  }
}

KxString RptValueCell(float value, bool interpolated)
{
  return RptUndefined(value) ? RptTr("Undefined") : MqViewCase::FormatValue(value, interpolated);
}

// The frame, part, FEM part and FEM model of a selected item. Every index the item
// carries is checked against today's counts, since the selection may predate a
// regeneration of the model.
struct RptItem {
  // All pointers are borrowed from the view case. They are filled along the chain frame, part, FEM
  // part, elements, so a set member means that the ones before it are set as well.
  KxFrame* frame = nullptr;
  KxPart* part = nullptr;
  KxDataFEMPart* femPart = nullptr;
  KxDataFEMModel* model = nullptr;
  KxDataFEMElements* elements = nullptr;
  // The index is the part's 0-based place in the frame and goes into labels; the ID below is the
  // number that goes into links. They are not interchangeable.
  int partIndex = -1;
  int partID = -1;
};

// Whether the item's frame and part indices fit the case; the part pointer may be null.
bool RptLocate(const MqViewCase& viewCase, const KxSelectItem* item, RptItem& out)
{
  // False is kept for a null item or an index that no longer fits. A null frame or part in a valid
  // place returns true with the rest of the record empty, so that RptChainMessage can name the
  // link that is missing.
  if (!item || item->frame.iIdx < 0 || item->frame.iIdx >= viewCase.GetNumFrames()) return false;
  out.frame = viewCase.GetFrame(item->frame.iIdx);
  if (!out.frame) return true;
  if (item->part.iIdx < 0 || item->part.iIdx >= out.frame->GetNumParts()) return false;
  out.part = out.frame->GetPart(item->part.iIdx);
  out.partIndex = item->part.iIdx;
  if (!out.part) return true;
  out.partID = out.part->GetPartID().b;
  out.femPart = out.part->GetFEMPart();
  out.model = out.part->GetDataFEMModel();
  // The elements hang on the FEM part, so without one they stay null, and RptElementFits then
  // answers false for every index.
  out.elements = out.femPart ? out.femPart->GetElements() : nullptr;
  return true;
}

bool RptNodeFits(const RptItem& at, int node)
{
  return at.part && node >= 0 && node < at.part->GetNumNodes();
}

bool RptElementFits(const RptItem& at, int element)
{
  return at.elements && element >= 0 && element < at.elements->GetNumElements();
}

// The message for the first missing member of the chain frame, part, FEM part, FEM model
// (and element data when asked); empty when all are there. An item that no longer fits
// counts as missing altogether and gets the first message.
KxString RptChainMessage(bool fits, const RptItem& at, bool needElements)
{
  // The order follows the chain, so the first gap is the one reported: an item with a part but no
  // FEM part gives "No FEM Part", although the elements are missing too.
  if (!fits || !at.frame) return RptTr("<p>No Frame</p>");
  if (!at.part) return RptTr("<p>No Part</p>");
  if (!at.femPart) return RptTr("<p>No FEM Part</p>");
  if (!at.model) return RptTr("<p>No FEM Model</p>");
  if (needElements && !at.elements) return RptTr("<p>No FEM Elements</p>");
  return KxString(u"");
}

KxNodeInfo RptNodeInfo(const KxPart* part, int node)
{
  KxNodeInfo info;
  // The false asks for the undeformed position. A null part or a failed lookup leaves the record
  // as it was constructed.
  if (part) part->GetNodePosition(node, info, false);
  return info;
}

KxString RptElementLabel(const RptItem& at, int element)
{
  const KxIntArray* ids = at.elements ? at.elements->GetUserIDs() : nullptr;
  // The user's own element number is used when the model has one for this index, otherwise -1 is
  // passed, and the label has to be formed from the element and part index.
  const int id = ids && element >= 0 && element < ids->GetCount() ? (*ids)[element] : -1;
  return KxSelectItem::FormatElementLabel(id, element, at.partIndex);
}

// Indexed directly by selection type, so the order of the words is fixed. The plural table below
// must keep the same order.
const char* const kRptOneWords[] = {
    "None",         "Node",          "Polygon",           "Polygon Edge", "Element",
    "Element Node", "Element Face",  "Element Face Node", "Element Edge", "Part",
    "Intersection", "3D coordinate", "2D coordinate"};
const char* const kRptManyWords[] = {
    "None",          "Nodes",          "Polygons",           "Polygon Edges", "Elements",
    "Element Nodes", "Element Faces",  "Element Face Nodes", "Element Edges", "Parts",
    "Intersections", "3D coordinates", "2D coordinates"};

KxString RptTypeWord(int type, bool many)
{
  // 12 is the last index of both word tables. A new selection type needs a word in each table and
  // a higher limit here, or it is shown as "Unknown".
  if (type < 0 || type > 12) return RptTr("Unknown");
  return RptTr(many ? kRptManyWords[type] : kRptOneWords[type]);
}

// The properties object's name of an object of the case, else "N/A".
KxString RptObjectName(const MqViewCase& viewCase, int type, int id, bool translated)
{
  // Each step may be missing: the manager, the class for this type number or the object with this
  // ID. All three end in the same "N/A", translated or plain as the caller asks.
  MqViewCaseOCManager* manager = viewCase.GetOCManager();
  MqObjectClass* objectClass = manager ? manager->GetClass(type) : nullptr;
  MqPropertiesObject* object = objectClass ? objectClass->GetPropertiesObjectByID(id) : nullptr;
  if (object) return object->GetName();
  return translated ? RptTr("N/A") : KxString(u"N/A");
}

// The current frame of the active view; null without.
KxFrame* RptActiveFrame()
{
  // The reports on cut planes, iso items and particle traces describe the frame shown in the
  // active view. The same ID can therefore give other numbers after the view moves to another
  // frame.
  MqView* view = MqGetActiveView();
  return view ? view->GetCurrentFrame() : nullptr;
}

// The report shape of the objects: a title, then one table whose rows end in line
// breaks so that the plain-text form keeps one row per line.
KxString RptObjectStart(const char* kind, const KxString& name)
{
  // Leaves the table with an open row. A caller goes straight on with cells, puts kRptRowBreak
  // between rows and ends with kRptTableEnd, which closes the last one.
  return MqViewCase::MakeTitle(KxString::Formatted(u"%s: %s", ~RptTr(kind), ~name), KxString(u"")) +
         u"\n<table>\n<tr>\n";
}

// Closes one row and opens the next, so it belongs between rows. Two in a row produce an empty
// row.
const char16_t* const kRptRowBreak = u"</tr><tr>\n";
const char16_t* const kRptTableEnd = u"</tr>\n</table>\n";

}  // namespace

// ============================================================================ building blocks

KxString MqViewCase::MakeTableStart()
{
  // The padding keeps a value clear of the column before it.
  return KxString(u"<table border=0 cellpadding=2 cellspacing=0>");
}

KxString MqViewCase::MakeHeading(const KxString& text)
{
  return KxString(u"<table border=0 cellpadding=0 cellspacing=0 width=100%>") +
         KxString::Formatted(
             u"<tr bgcolor=#CCFFFF> <td valign=center nowrap><font color=#004faf "
             u"size=4><b>%s</b></font></td></tr></table>",
             ~text);
}

KxString MqViewCase::MakeTitle(const KxString& text, const KxString& anchor)
{
  // With an anchor the title becomes a target that a link in the same document can jump to, as in
  // the node report's "NODE". The text may hold markup of its own: the element report passes its
  // anchor inside the text.
  const KxString name =
      anchor.IsBlank() ? KxString(u"") : KxString::Formatted(u"<a name=\"%s\">", ~anchor);
  return KxString(u"<table border=0 cellpadding=0 cellspacing=0 width=100%>") +
         KxString::Formatted(
             u"<tr bgcolor=#E5E5E5> <td valign=center nowrap><font color=#004faf "
             u"size=5><b>%s%s</b></font></td> </tr></table>",
             ~name, ~text);
}

KxString MqViewCase::MakeTitleWithDetailsLink(const KxString& text, bool offerDetails)
{
  // The flag says what is offered, not what is shown: callers pass the opposite of their own
  // details flag, so a short report offers "Show details" and a full one "Hide details".
  const char16_t* link = offerDetails ? u"<a href=\"#details\">Show details</a>"
                                      : u"<a href=\"#nodetails\">Hide details</a>";
  return KxString(u"<table border=0 cellpadding=0 cellspacing=0 width=100%>") +
         KxString::Formatted(
             u"<tr bgcolor=#E5E5E5> <td valign=center nowrap><font color=#004faf "
             u"size=5><b>%s</b></font></td> <td ALIGN=\"right\">%s</td> "
             u"</tr></table>",
             ~text, link);
}

KxString MqViewCase::MakeLabelValueCells(const KxString& label, const KxString& value,
                                         const KxString& link, int colspan)
{
  // The span applies to the value cell alone, and 0 leaves it out. A label with colspan 3 fills
  // four columns, the width of two label and value pairs side by side.
  const KxString span = colspan > 0 ? KxString::Formatted(u" colspan=%d", colspan) : KxString(u"");
  if (link.IsBlank())
    return KxString::Formatted(u"<td><font color=#888888>%s</font></td><td%s>%s</td>", ~label,
                               ~span, ~value);
  return KxString::Formatted(
      u"<td><font color=#888888>%s</font></td><td%s><a href=\"#%s\">%s</a></td>", ~label, ~span,
      ~link, ~value);
}

KxString MqViewCase::MakeLabelIntCells(const KxString& label, int value)
{
  return MakeLabelValueCells(label, KxString::Formatted(u"%d", value), KxString(u""), 0);
}

KxString MqViewCase::MakeLabelFloatCells(const KxString& label, float value)
{
  // Undefined values become "N/A" before any formatting, so the library's marker for a missing
  // value never appears as a number.
  return MakeLabelValueCells(label, RptUndefined(value) ? RptTr("N/A") : FormatValue(value),
                             KxString(u""), 0);
}

KxString MqViewCase::MakeLabelVectorCells(const KxString& label, const KxVector& value)
{
  return MakeLabelValueCells(label, RptUndefined(value) ? RptTr("N/A") : FormatVector(value),
                             KxString(u""), 0);
}

KxString MqViewCase::MakeLabelOfCells(const KxString& label, int i, int n)
{
  // Both numbers are printed as given, as in "3 of 12". Callers holding a 0-based index add 1
  // first.
  return MakeLabelValueCells(label, KxString::Formatted(u"%d %s %d", i, ~RptTr("of"), n),
                             KxString(u""), 0);
}

KxString MqViewCase::MakeLink(const KxString& kind, const KxString& label, int partID)
{
  // A label made from indices, such as "3:#12", keeps the part behind the colon, while a plain
  // number is used whole. With kind ELEMENT and part ID 7 the links are "#ELEMENT,#12$7" and, for
  // label 125, "#ELEMENT,125$7". The shown text stays the full label.
  KxString target = label;
  if (label.Find(u'#') >= 0) {
    const int colon = label.Find(u':');
    if (colon >= 0) target = label.Mid(colon + 1);
  }
  target += KxString::Formatted(u"$%d", partID);
  return KxString::Formatted(u"<a href=\"#%s,%s\">%s</a>", ~kind, ~target, ~label);
}

KxString MqViewCase::MakeElementTypeImage(int elementType, int width)
{
  const KxElementTypeInfo* info = RptElementType(elementType);
  // An unknown type or one without a registered image gives an empty string, and the cell stays
  // blank instead of showing a broken picture.
  if (!info || !MqHasRegisteredImage(KxQToQString(KxString(info->name)))) return KxString(u"");
  // The width is a percentage. Its "%" is appended after formatting, because inside the format
  // string it would be read as the start of a conversion.
  return KxString::Formatted(u"<img source=\"%s\" width=%d", info->name, width) + u"%>";
}

KxString MqViewCase::MakePlainText(const KxString& report)
{
  QString text = KxQToQString(report);
  // Removes the tags and keeps everything between them, line breaks included. That is why the
  // object reports end their rows in line breaks: each row then remains a line of its own.
  text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
  return KxQToKxString(text.trimmed());
}

// ============================================================================ case and view

KxString MqViewCase::MakeCaseReport() const
{
  // The checks run from the database to its open interface, and each gap has its own message. The
  // metadata may be missing beyond that point, so every later use of meta tests it.
  KxDatabase* database = GetDatabase();
  if (!database) return RptTr("<p>No data base assigned to this case</p>");
  KxDataInterface* dataInterface = database->GetInterface();
  if (!dataInterface || !dataInterface->IsOpen()) return RptTr("<p>No interface open</p>");
  const KxDatabaseMetaData* meta = database->GetMetaData();

  KxBoundingBox box;
  box.min = box.max = KxVector(0.0f, 0.0f, 0.0f);
  // The box is set to zero again on failure, in case the call wrote part of it. The cast is needed
  // because the box is computed by a member function that is not const, while the report is.
  if (!const_cast<MqViewCase*>(this)->GetBoundingBox(&box, 0, false, true, false))
    box.min = box.max = KxVector(0.0f, 0.0f, 0.0f);
  KxString text = MakeHeading(RptTr("Case information")) + u"<table><tr>" +
                  MakeLabelIntCells(RptTr("Num. frames:"), GetNumFrames()) + u"</tr><tr>" +
                  MakeLabelVectorCells(RptTr("Bounding box min:"), box.min) + u"</tr><tr>" +
                  MakeLabelVectorCells(RptTr("Bounding box Max:"), box.max) + u"</tr></table>";

  KxString files;
  const KxStringArray& names = database->GetFileNames();
  // The separator is put before every name but the first, so one file gives no comma and three
  // give two.
  for (int i = 0; i < names.GetCount(); i++) files += (i ? u", " : u"") + names[i];
  text += MakeHeading(RptTr("Analysis information")) + u"<table><tr>" +
          RptCells("Name:", database->GetName()) + u"</tr><tr>" +
          RptCells("Interface name:", dataInterface->GetFileFilter().GetName()) + u"</tr><tr>" +
          RptCells("Analysis title:", meta ? meta->GetAnalysisTitle() : KxString(u"")) +
          u"</tr><tr>" +
          RptCells("Analysis type:",
                   KxDatabaseMetaData::AnalysisTypeName(meta ? meta->GetAnalysisType() : -1)) +
          u"</tr><tr>";
  // This row appears only when there is a description, since an empty one would leave a label with
  // nothing beside it.
  if (meta && !meta->GetAnalysisDescription().IsBlank())
    text += RptCells("Analysis descr.:", meta->GetAnalysisDescription(), KxString(u""), 2) +
            u"</tr><tr>";
  text += RptCells("Filename:", files, KxString(u""), 2) + u"</tr></table>";

  // Group entries are the folders of the result tree, not results.
  auto countResults = [](const KxDataResultInfoINPArray& list) {
    int n = 0;
    for (int i = 0; i < list.GetSize(); i++)
      if (list[i] && !list[i]->m_bGroup) n++;
    return n;
  };
  int states = 0;
  // Counts the states described in the metadata, without groups. The text puts the number held by
  // the database behind it: 12 described states of which 3 are loaded read "12 (3 loaded)".
  for (int i = 0; meta && i < meta->m_apStateInfo.GetSize(); i++)
    if (meta->m_apStateInfo[i] && !meta->m_apStateInfo[i]->m_bGroup) states++;
  const int models = meta ? meta->m_apFEMModelInfo.GetSize() : 0;
  const int geometries = meta ? meta->m_apFEMGeometryInfo.GetSize() : 0;
  text +=
      MakeHeading(RptTr("Analysis statistics")) + u"<table><tr>" +
      MakeLabelIntCells(RptTr("Num. models:"), models) + u"</tr><tr>" +
      MakeLabelIntCells(RptTr("Num. geometries:"), geometries) + u"</tr><tr>" +
      RptCells("Num. states:", KxString::Formatted(u"%d (%d %s)", states, database->GetNumStates(),
                                                   ~RptTr("loaded"))) +
      u"</tr><tr>" +
      MakeLabelIntCells(RptTr("Num. scalars:"), meta ? countResults(meta->m_apScalarInfo) : 0) +
      u"</tr><tr>" +
      MakeLabelIntCells(RptTr("Num. vectors:"), meta ? countResults(meta->m_apVectorInfo) : 0) +
      u"</tr><tr>" +
      MakeLabelIntCells(RptTr("Num. displacements:"),
                        meta ? countResults(meta->m_apDisplacementInfo) : 0) +
      u"</tr><tr>" +
      MakeLabelIntCells(RptTr("Num. visibilities:"),
                        meta ? countResults(meta->m_apVisibilityResultInfo) : 0) +
      u"</tr><tr>" +
      MakeLabelIntCells(RptTr("Num. transformations:"),
                        meta ? meta->m_apTransformationInfo.GetSize() : 0) +
      u"</tr><tr>" +
      MakeLabelIntCells(RptTr("Num. sets:"), meta ? meta->m_apSetInfo.GetSize() : 0) +
      u"</tr></table>";
  return text;
}

KxString MqViewCase::MakeFrameStatisticsReport(const MqView* view) const
{
  // This report is about the view passed in, not the active one. A null view and a view without a
  // frame get the same message.
  const KxFrame* frame = view ? view->GetCurrentFrame() : nullptr;
  if (!frame) return KxString(u"<p>No data in this view</p>");
  // The index is made 1-based for the reader. A state with a description gives "Name (3 of 10)",
  // and without one "3 of 10" stands alone.
  const int index = view->GetCurrentFrameIndex().frameIndex + 1;
  const KxDataState* state = frame->GetDataState();
  const KxDataStateInfo* info = state ? state->GetStateInfo() : nullptr;
  const KxString frameText =
      info ? KxString::Formatted(u"%s (%d of %d)", ~info->GetName(), index, GetNumFrames())
           : KxString::Formatted(u"%d of %d", index, GetNumFrames());
  // The number of connects is the sum of the parts' polygon node counts, added up here; null parts
  // are skipped.
  int connects = 0;
  for (int i = 0; i < frame->GetNumParts(); i++)
    if (frame->GetPart(i)) connects += frame->GetPart(i)->GetNumPolygonNodes();
  return MakeHeading(RptTr("Statistics for the current frame")) + u"<table><tr>" +
         RptCells("Frame:", frameText) + u"</tr><tr>" +
         MakeLabelIntCells(RptTr("Num. polygons:"), frame->GetNumPolygons()) + u"</tr><tr>" +
         MakeLabelIntCells(RptTr("Num. nodes:"), frame->GetNumDisplayNodes()) + u"</tr><tr>" +
         MakeLabelIntCells(RptTr("Num. parts:"), frame->GetNumParts()) + u"</tr><tr>" +
         MakeLabelIntCells(RptTr("Num. elements:"), frame->GetNumElements()) + u"</tr><tr>" +
         MakeLabelIntCells(RptTr("Num. connects:"), connects) + u"</tr><tr><td> </td></tr><tr>" +
         MakeLabelIntCells(RptTr("Num. cutplanes:"), frame->GetNumDisplayCutPlanes()) +
         u"</tr><tr>" +
         MakeLabelIntCells(RptTr("Num. iso surfaces:"), frame->GetNumDisplayIsoSurfaces()) +
         u"</tr><tr>" +
         MakeLabelIntCells(RptTr("Num. particle traces:"), frame->GetNumDisplayParticleTraces()) +
         u"</tr></table>";
}

// ============================================================================ object reports

KxString MqViewCase::MakePartReport(int partID, int modelID) const
{
  // Parts are looked up in the case's first frame, whichever frame a view shows, so the numbers
  // below belong to that frame.
  const KxFrame* frame = GetNumFrames() > 0 ? GetFrame(0) : nullptr;
  if (!frame) return RptTr("<p>No Frame</p>");
  if (partID < 0) return RptTr("<p>No Part ID</p>");
  KxIntQuad key;
  // Only the part ID and the model ID are set in the key, as these are all the caller knows. The
  // geometry ID keeps its constructed value, and KeysMatch decides whether a frame's part fits.
  key.b = partID;
  key.d = modelID;
  KxPart* part = nullptr;
  // The search ends with the first match, because the condition tests part as well.
  for (int i = 0; i < frame->GetNumParts() && !part; i++)
    if (frame->GetPart(i) && KxPart::KeysMatch(frame->GetPart(i)->GetPartID(), key))
      part = frame->GetPart(i);
  if (!part) return RptTr("<p>No Part</p>");
  const KxDataFEMPart* femPart = part->GetFEMPart();
  if (!femPart) return RptTr("<p>No FEM Part</p>");
  const KxDataFEMModel* model = part->GetDataFEMModel();
  if (!model) return RptTr("<p>No FEM Model</p>");
  const KxDataFEMPartInfo* info = RptPartInfo(*this, part);
  if (!info) return RptTr("<p>No pPartInfo </p>");

  const KxDataFEMElements* elements = femPart->GetElements();
  KxString typeText(u"N/A");
  // A part of mixed elements has the null type as its common type and is shown as "Multiple".
  // Without element data the text stays "N/A".
  if (elements)
    typeText = elements->GetCommonElementType() == KX_ELEMENT_TYPE_NULL
                   ? RptTr("Multiple")
                   : RptElementTypeName(elements->GetCommonElementType());
  KxBoundingBox box;
  // Zero stands for a box that could not be computed, here and after a failed call, so the rows
  // always show numbers.
  box.min = box.max = KxVector(0.0f, 0.0f, 0.0f);
  if (!part->GetBoundingBox(box, 0, false, true)) box.min = box.max = KxVector(0.0f, 0.0f, 0.0f);

  KxString text =
      MakeTitle(KxString::Formatted(u"%s %s", ~RptTr("Part:"), ~info->GetName()), KxString(u"")) +
      u"\n" + MakeHeading(RptTr("Part information and statistics")) + u"\n<table>\n";
  if (!info->m_sDescription.IsBlank())
    text += u"<tr>\n" + RptCells("Part description:", info->m_sDescription) + u"</tr>\n";
  text += KxString(u"<tr>\n") + MakeLabelIntCells(RptTr("Num polygons:"), part->GetNumPolygons()) +
          kRptRowBreak + MakeLabelIntCells(RptTr("Num nodes:"), part->GetNumNodes()) +
          kRptRowBreak + MakeLabelIntCells(RptTr("Num connects:"), part->GetNumPolygonNodes()) +
          kRptRowBreak + RptCells("Element type:", typeText) + kRptRowBreak +
          MakeLabelIntCells(RptTr("Num elements:"), part->GetNumElements()) + kRptRowBreak +
          MakeLabelIntCells(RptTr("Num element nodes:"),
                            elements ? elements->GetNumElementNodes(-1) : 0) +
          kRptRowBreak + MakeLabelIntCells(RptTr("Part ID"), partID) + kRptRowBreak +
          MakeLabelOfCells(RptTr("Part index:"), part->GetIndex() + 1, frame->GetNumParts()) +
          kRptRowBreak + MakeLabelIntCells(RptTr("Geometry ID:"), femPart->GetGeometryID()) +
          kRptRowBreak + MakeLabelIntCells(RptTr("Model ID:"), model->GetID()) + kRptRowBreak +
          MakeLabelVectorCells(RptTr("Bounding box min:"), box.min) + kRptRowBreak +
          MakeLabelVectorCells(RptTr("Bounding box max:"), box.max) + kRptTableEnd;
  return text;
}

KxString MqViewCase::MakeCutPlaneReport(int id) const
{
  // A negative ID does not reach the frame at all and gives the same message as a missing view or
  // frame.
  const KxFrame* frame = id >= 0 ? RptActiveFrame() : nullptr;
  if (!frame) return RptTr("<p>Cutplane not found</p>");
  // The ID is that of the cut plane's definition; the frame keeps its displayed planes by index,
  // so the ID is translated first.
  const int index = frame->FindDisplayCutPlaneIndex(id);
  if (index < 0) return RptTr("<p>Cutplane index not found</p>");
  const KxDisplayCutPlane* plane = frame->GetDisplayCutPlane(index);
  if (!plane) return RptTr("<p>Cutplane index not found</p>");
  KxFloatRangeID scalars, vectors;
  // The order matters: the range is looked at only after the call has reported success. Both must
  // hold before minimum and maximum are shown.
  const bool scalarValid =
      plane->GetScalarRange(plane->GetDefinition().GetMapScalarResultID(), &scalars) &&
      RptRangeValid(scalars);
  const bool vectorValid =
      plane->GetVectorRange(plane->GetDefinition().GetMapVectorResultID(), &vectors) &&
      RptRangeValid(vectors);
  float integral = 3.4028235e38f, area = 3.4028235e38f, average = 3.4028235e38f;
  int polygons = 0, nodes = 0;
  // Area, resultant and average are worked out anew from the plane's polygons on each request. An
  // undefined corner value makes the integral FLT_MAX, which the cell builder then shows as "N/A".
  ComputeCutPlaneStatistics(plane, &integral, &area, &average, &polygons, &nodes);

  KxString text = RptObjectStart("Cut plane", RptObjectName(*this, 32, id, false)) +
                  MakeLabelFloatCells(RptTr("Cutplane area:"), area) + kRptRowBreak +
                  MakeLabelFloatCells(RptTr("Cutplane resultant:"), integral) + kRptRowBreak;
  // The average is shown together with the scalar range; without a valid range all three rows are
  // left out.
  if (scalarValid)
    text += MakeLabelFloatCells(RptTr("Scalar minimum:"), scalars.min) + kRptRowBreak +
            MakeLabelFloatCells(RptTr("Scalar maximum:"), scalars.max) + kRptRowBreak +
            MakeLabelFloatCells(RptTr("Scalar average:"), average) + kRptRowBreak;
  if (vectorValid)
    text += MakeLabelFloatCells(RptTr("Vector minimum:"), vectors.min) + kRptRowBreak +
            MakeLabelFloatCells(RptTr("Vector maximum:"), vectors.max) + kRptRowBreak;
  // The text before this already ends in a row break, so this second one makes an empty row that
  // sets the counts apart from the values.
  text += KxString(kRptRowBreak) + MakeLabelIntCells(RptTr("No parts:"), plane->GetNumParts()) +
          kRptRowBreak + MakeLabelIntCells(RptTr("No polygons:"), polygons) + kRptRowBreak +
          MakeLabelIntCells(RptTr("No nodes:"), nodes) + kRptRowBreak +
          MakeLabelIntCells(RptTr("ID:"), plane->GetCutPlaneID()) + kRptTableEnd;
  return text;
}

namespace {

// The iso-surface and iso-volume reports: the same rows on the displayed item's parts.
template <class Item>
KxString RptIsoReport(const Item* item, const KxResultID& scalarResult,
                      const KxResultID& vectorResult, const char* kind, const KxString& name)
{
  KxFloatRangeID scalars, vectors;
  // The caller chooses the two results, because an iso-volume may take its scalar from another
  // place than an iso-surface does. A missing or unusable range just drops its rows.
  const bool scalarValid = item->GetScalarRange(scalarResult, &scalars) && RptRangeValid(scalars);
  const bool vectorValid = item->GetVectorRange(vectorResult, &vectors) && RptRangeValid(vectors);
  int polygons = 0, nodes = 0;
  // Polygons and nodes are summed over the item's parts. Null parts are skipped here but still
  // counted in the "No parts" row, which uses the item's own number.
  for (int i = 0; i < item->GetNumParts(); i++) {
    const KxPart* part = item->GetPart(i);
    if (!part) continue;
    polygons += part->GetNumPolygons();
    nodes += part->GetNumNodes();
  }
  // The last row is left open on purpose: each optional row begins with a row break, and the table
  // end closes whichever row came last. This avoids an empty row when a range is missing.
  KxString text = RptObjectStart(kind, name) +
                  MqViewCase::MakeLabelIntCells(RptTr("ID:"), item->GetDefinitionBase().GetID()) +
                  kRptRowBreak +
                  MqViewCase::MakeLabelIntCells(RptTr("No parts:"), item->GetNumParts()) +
                  kRptRowBreak + MqViewCase::MakeLabelIntCells(RptTr("No polygons:"), polygons) +
                  kRptRowBreak + MqViewCase::MakeLabelIntCells(RptTr("No nodes:"), nodes);
  if (scalarValid)
    text += kRptRowBreak + MqViewCase::MakeLabelFloatCells(RptTr("Scalar minimum:"), scalars.min) +
            kRptRowBreak + MqViewCase::MakeLabelFloatCells(RptTr("Scalar maximum:"), scalars.max);
  if (vectorValid)
    text += kRptRowBreak + MqViewCase::MakeLabelFloatCells(RptTr("Vector minimum:"), vectors.min) +
            kRptRowBreak + MqViewCase::MakeLabelFloatCells(RptTr("Vector maximum:"), vectors.max);
  return text + kRptTableEnd;
}

// The iso-volume's own definition, reached like the other items' through a base name.
class RptIsoVolumeItem {
 public:
  // Keeps a plain pointer and owns nothing, so the displayed item has to outlive the wrapper. It
  // is created on the stack for a single report.
  explicit RptIsoVolumeItem(const KxDisplayIsoVolume* item) : m_pItem(item) {}
  bool GetScalarRange(const KxResultID& r, KxFloatRangeID* out) const
  {
    return m_pItem->GetScalarRange(r, out);
  }
  bool GetVectorRange(const KxResultID& r, KxFloatRangeID* out) const
  {
    return m_pItem->GetVectorRange(r, out);
  }
  int GetNumParts() const { return m_pItem->GetNumParts(); }
  const KxPart* GetPart(int i) const { return m_pItem->GetPart(i); }
  // The one real adaptation: the template asks for GetDefinitionBase, and the iso-volume offers
  // its definition under another name. The other members pass straight through.
  const KxSceneItemDefinition& GetDefinitionBase() const { return m_pItem->GetIsoVolume(); }

 private:
  const KxDisplayIsoVolume* m_pItem;
};

}  // namespace

KxString MqViewCase::MakeIsoSurfaceReport(int id) const
{
  const KxFrame* frame = id >= 0 ? RptActiveFrame() : nullptr;
  if (!frame) return RptTr("<p>Iso-Surface not found</p>");
  const int index = frame->FindDisplayIsoSurfaceIndex(id);
  // A negative index from the search becomes a null item, so an unknown ID and a null entry share
  // one message.
  const KxDisplayIsoSurface* item = index >= 0 ? frame->GetDisplayIsoSurface(index) : nullptr;
  if (!item) return RptTr("<p>Iso-Surface index not found</p>");
  const KxSceneItemDefinition& definition = item->GetDefinitionBase();
  return RptIsoReport(item, definition.GetMapScalarResultID(), definition.GetMapVectorResultID(),
                      "Iso-Surface", RptObjectName(*this, 64, id, false));
}

KxString MqViewCase::MakeIsoVolumeReport(int id) const
{
  const KxFrame* frame = id >= 0 ? RptActiveFrame() : nullptr;
  if (!frame) return RptTr("<p>Iso-Volume not found</p>");
  const int index = frame->FindDisplayIsoVolumeIndex(id);
  const KxDisplayIsoVolume* item = index >= 0 ? frame->GetDisplayIsoVolume(index) : nullptr;
  if (!item) return RptTr("<p>Iso-Volume index not found</p>");
  // The definition supplies both result IDs. A negative first number in the map scalar result
  // means that none is set, as elsewhere in these reports.
  const KxIsoVolume& definition = item->GetIsoVolume();
  // Without a map scalar result the volume is coloured by its iso result.
  const KxResultID scalar = definition.GetMapScalarResultID().first >= 0
                                ? definition.GetMapScalarResultID()
                                : definition.isoResultID;
  const RptIsoVolumeItem wrapped(item);
  return RptIsoReport(&wrapped, scalar, definition.GetMapVectorResultID(), "Iso-Volume",
                      RptObjectName(*this, 8192, id, false));
}

KxString MqViewCase::MakeParticleTraceReport(int id) const
{
  KxFrame* frame = id >= 0 ? RptActiveFrame() : nullptr;
  if (!frame) return RptTr("<p>Particle trace not found</p>");
  const int index = frame->FindDisplayParticleTraceIndex(id);
  const KxDisplayParticleTrace* trace =
      index >= 0 ? frame->GetDisplayParticleTrace(index) : nullptr;
  if (!trace) return RptTr("<p>Particle trace index not found</p>");
  // Two sources are joined by the same ID: the properties object knows the trace's kind and the
  // number of traces, while the displayed trace holds the points and ranges.
  MqViewCaseOCManager* manager = GetOCManager();
  MqObjectClass* traces = manager ? manager->GetClass(4096) : nullptr;
  // An object of another class, like a missing one, becomes null here. The kind then stays -1, the
  // type row says "N/A" and none of the rows that depend on the kind are added.
  const MqPOParticleTrace* object =
      traces ? dynamic_cast<const MqPOParticleTrace*>(traces->GetPropertiesObjectByID(id))
             : nullptr;
  const int type = object ? object->GetClassSubType() : -1;
  const KxParticleTraceSettings& settings = trace->GetSettings();
  KxFloatRangeID scalars, vectors;
  const bool scalarValid =
      trace->GetScalarRange(settings.GetMapScalarResultID(), &scalars) && RptRangeValid(scalars);
  // For vectors the range is that of the lengths, so minimum and maximum are single numbers as for
  // scalars.
  const bool vectorValid = trace->GetVectorLengthRange(settings.GetMapVectorResultID(), &vectors) &&
                           RptRangeValid(vectors);
  const bool timeValid = RptRangeValid(trace->GetTimeRange());

  KxString text = RptObjectStart("Particle trace", RptObjectName(*this, 4096, id, true)) +
                  MakeLabelIntCells(RptTr("Property object ID:"), trace->GetID()) + kRptRowBreak +
                  RptCells("Particle trace type:",
                           object ? MqApplicationCore::GetSeedTypeName(type) : RptTr("N/A"));
  // The rows depend on the kind: 1 lists points with the ranges that are valid, 2 and 4 the number
  // of traces. Any other kind ends after the type row.
  if (type == 1) {
    text += kRptRowBreak + MakeLabelIntCells(RptTr("No points:"), trace->GetNumPoints());
    if (timeValid)
      text += kRptRowBreak +
              MakeLabelFloatCells(RptTr("Time minimum:"), trace->GetTimeRange().min) +
              kRptRowBreak + MakeLabelFloatCells(RptTr("Time maximum:"), trace->GetTimeRange().max);
    if (scalarValid)
      text += kRptRowBreak + MakeLabelFloatCells(RptTr("Scalar minimum:"), scalars.min) +
              kRptRowBreak + MakeLabelFloatCells(RptTr("Scalar maximum:"), scalars.max);
    if (vectorValid)
      text += kRptRowBreak + MakeLabelFloatCells(RptTr("Vector minimum:"), vectors.min) +
              kRptRowBreak + MakeLabelFloatCells(RptTr("Vector maximum:"), vectors.max);
  } else if ((type == 2 || type == 4) && object) {
    text += kRptRowBreak + MakeLabelIntCells(RptTr("No traces:"), object->GetNumTraces());
  }
  return text + kRptTableEnd;
}

namespace {

KxString RptMappingText(int position)
{
  // Names the numbers used for result mappings in these files: 1 is what InterpolateAtPick
  // interpolates, 4 adds a column to the element report's surface table and 6 is read per polygon.
  // 99 is a known mapping without a name; numbers beyond the list count as invalid.
  switch (position) {
    case 1:
      return KxString(u"Node result");
    case 2:
      return KxString(u"Element result");
    case 3:
      return KxString(u"Element node result");
    case 4:
      return KxString(u"Element surface result");
    case 5:
      return KxString(u"Element surface node result");
    case 6:
      return KxString(u"Polygon result");
    case 7:
      return KxString(u"Polygon node result");
    case 99:
      return KxString(u"Unknown");
    default:
      return KxString(u"Invalid");
  }
}

}  // namespace

namespace {

// The texts naming the kind of a result report.
struct RptResultTexts {
  // The strings are kept untranslated and pass through RptTr when used, so the static tables do
  // not fix the language at the first call.
  const char* kind;
  const char* noInfoArray;
  const char* noInfo;
};

// The report of a scalar or a vector result: both read the same description fields and
// their range; only the texts naming the kind differ.
KxString RptResultReport(const MqViewCase& viewCase, const KxIntCoord2D& resultRef, bool vector)
{
  static const RptResultTexts kScalar = {"Scalar", "<p>No scalar info array available</p>",
                                         "<p>No scalar info available</p>"};
  static const RptResultTexts kVector = {"Vector", "<p>No vector info array available</p>",
                                         "<p>No vector info available</p>"};
  const RptResultTexts& texts = vector ? kVector : kScalar;
  if (!viewCase.GetDatabase()) return RptTr("<p>No primary database available</p>");
  const KxDatabaseMetaData* meta = RptMetaData(viewCase);
  if (!meta) return RptTr(texts.noInfoArray);
  // The description is found by the first number of the reference alone, but the range further
  // down is asked for with the whole pair.
  const KxDataResultInfo* info = vector ? meta->m_apVectorInfo.GetByID(resultRef.first)
                                        : meta->m_apScalarInfo.GetByID(resultRef.first);
  if (!info) return RptTr(texts.noInfo);
  KxFloatRangeID range;
  // The range functions are not const, whereas the reports are, hence the cast on the view case.
  MqViewCase* self = const_cast<MqViewCase*>(&viewCase);
  const bool valid = (vector ? self->GetVectorResultRange(resultRef, &range)
                             : self->GetScalarResultRange(resultRef, &range)) &&
                     RptRangeValid(range);
  // Unit and mapping come from the description and are shown even when no range is available. The
  // range rows start with a row break of their own, so they can be left out without a trace.
  KxString text = RptObjectStart(texts.kind, info->GetName()) +
                  MqViewCase::MakeLabelIntCells(RptTr("ID:"), info->GetID()) + kRptRowBreak +
                  RptCells("Mapping type:", RptMappingText(info->m_mappingType)) + kRptRowBreak +
                  RptCells("Unit:", info->m_sUnit);
  if (valid)
    text += kRptRowBreak + MqViewCase::MakeLabelFloatCells(RptTr("Minimum:"), range.min) +
            kRptRowBreak + MqViewCase::MakeLabelFloatCells(RptTr("Maximum:"), range.max);
  return text + kRptTableEnd;
}

}  // namespace

KxString MqViewCase::MakeScalarReport(const KxIntCoord2D& resultRef) const
{
  return RptResultReport(*this, resultRef, false);
}

KxString MqViewCase::MakeVectorReport(const KxIntCoord2D& resultRef) const
{
  return RptResultReport(*this, resultRef, true);
}

KxString MqViewCase::MakeSetReport(int id) const
{
  if (!GetDatabase()) return RptTr("<p>No primary database available</p>");
  const KxDatabaseMetaData* meta = RptMetaData(*this);
  if (!meta) return RptTr("<p>No set info array available</p>");
  // The description in the metadata is required, while the properties object below is optional and
  // only refines the report.
  const KxDataSetInfo* info = meta->m_apSetInfo.GetByID(id);
  if (!info) return RptTr("<p>No set info available</p>");
  MqViewCaseOCManager* manager = GetOCManager();
  if (!manager) return RptTr("<p>No object class manager available</p>");
  MqObjectClass* sets = manager->GetClass(16);
  const MqPOSet* object =
      sets ? dynamic_cast<const MqPOSet*>(sets->GetPropertiesObjectByID(id)) : nullptr;
  // The set itself, when there is one, gives the current number of items and whether it was
  // changed. Otherwise the number from the metadata is shown and the set counts as not modified.
  const KxDataSet* set = object ? object->GetDataSet() : nullptr;
  KxString text = RptObjectStart("Set", info->GetName()) +
                  MakeLabelIntCells(RptTr("ID:"), info->GetID()) + kRptRowBreak;
  if (!info->m_sDescription.IsBlank())
    text += RptCells("Description:", info->m_sDescription) + kRptRowBreak;
  text +=
      RptCells("Item type:", KxSelectItem::GetItemTypeName(info->m_type)) + kRptRowBreak +
      MakeLabelIntCells(RptTr("Number of items:"), set ? set->GetNumItems() : info->m_iNumItems) +
      kRptRowBreak +
      RptCells("Modified by user:", set && set->IsModified() ? RptTr("Yes") : RptTr("No")) +
      kRptRowBreak + u"</table>\n";
  return text;
}

// ============================================================================ selection

KxString MqViewCase::MakeSelectionReport(const KxIntArray& indices, bool showDetails) const
{
  // The indices are places in the selection manager's list. Nothing to report, no manager and an
  // empty selection all give the same message.
  const KxSelectionManager* selection = GetSelectionManager();
  if (indices.GetCount() == 0 || !selection || selection->GetNumItems() == 0)
    return RptTr("<p>No items selected</p>");
  const int type = selection->GetSelectionType();
  // One index leads to the full report of that item instead of a table with a single row. The item
  // may be null here, since MakeItemReport tests for it.
  if (indices.GetCount() == 1)
    return MakeItemReport(type, selection->GetItem(indices[0]), showDetails);
  KxString text = MakeTitleWithDetailsLink(
      KxString::Formatted(u"%d %s", indices.GetCount(), ~RptTypeWord(type, true)), !showDetails);
  // These four types have a table. For the others the report ends after the title with the count,
  // for example "3 Polygons".
  switch (type) {
    case KX_SELECT_NODE:
      return text + MakeNodeTable(indices, showDetails);
    case KX_SELECT_ELEMENT:
      return text + MakeElementTable(indices, showDetails);
    case KX_SELECT_ELEMENT_NODE:
      return text + MakeElementNodeTable(indices, showDetails);
    case KX_SELECT_3D_COORDINATE:
      return text + MakeCoordinateTable(indices, showDetails);
    default:
      return text;
  }
}

namespace {

// What the four tables share: the selected item at a list index with its frame, part and
// FEM part (and element data when asked); false for an item that is missing or no longer
// fits.
bool RptTableItem(const MqViewCase& viewCase, int listIndex, bool needElements,
                  const KxSelectItem*& item, RptItem& at)
{
  const KxSelectionManager* selection = viewCase.GetSelectionManager();
  item = selection ? selection->GetItem(listIndex) : nullptr;
  // Locating the item is not enough for a row: frame, part and FEM part must all be there. The
  // tables skip the item silently when this is false, so a table may have fewer rows than the
  // title counts.
  if (!RptLocate(viewCase, item, at) || !at.frame || !at.part || !at.femPart) return false;
  return !needElements || at.elements;
}

KxString RptPartName(const MqViewCase& viewCase, const KxPart* part)
{
  // Unlike RptPartCells this always gives a text, because a table row needs something in its part
  // column.
  const KxDataFEMPartInfo* info = RptPartInfo(viewCase, part);
  return info ? info->GetName() : KxString(u"N/A");
}

// The closing value cell of a table row; nothing without a current result.
struct RptValueColumn {
  // Decides on the column for the header and all rows alike. It is set once in the constructor, so
  // the two cannot disagree within a table.
  bool on = false;
  KxIntCoord2D result;
  KxString name;

  explicit RptValueColumn(const MqViewCase& viewCase) : result(RptCurrentResult(viewCase))
  {
    // Returning here leaves the column off. It is also off when the current result has no
    // description, because its header would have no name.
    if (!viewCase.GetDatabase() || result.first < 0) return;
    const KxDataResultInfo* info = RptScalarInfo(viewCase, result.first);
    on = info != nullptr;
    if (info) name = info->GetName();
  }
  KxString Header() const
  {
    return on ? KxString::Formatted(u"<td><b>%s</b></td>", ~name) : KxString(u"");
  }
  KxDataPartScalarResult* Values(const RptItem& at) const
  {
    return RptPartScalar(at.model, at.femPart, result);
  }
  // `value` is asked only when the part has values.
  template <class Value>
  KxString Cell(const RptItem& at, Value value) const
  {
    // A cell text also carries the row's closing tag. With the column off it is empty and the row
    // ends with the last cell the table wrote itself.
    if (!on) return KxString(u"");
    const KxDataPartScalarResult* values = Values(at);
    if (!values) return u"<td>" + RptTr("N/A") + u"</td></tr>";
    // The callback gets the part's values and the address of this flag. The three tables differ
    // only in the callback: by node, by element or by an element's node. The flag then goes into
    // the formatting.
    bool interpolated = false;
    const float v = value(*values, &interpolated);
    if (RptUndefined(v)) return u"<td>" + RptTr("Undefined") + u"</td></tr>";
    return KxString::Formatted(u"<td>%s</td></tr>", ~MqViewCase::FormatValue(v, interpolated));
  }
};

}  // namespace

KxString MqViewCase::MakeNodeTable(const KxIntArray& indices, bool showDetails) const
{
  if (!GetDatabase()) return KxString(u"");
  // Built once before the loop, so every row shows the same result.
  const RptValueColumn column(*this);
  KxString text = MakeTableStart() + u"<tr> <td><b>" + RptTr("ID") + u"</b></td> <td><b>";
  // The header and the row formats further down must change together: the details version has the
  // index as an extra column in both.
  if (showDetails) text += RptTr("Index") + u"</b></td> <td><b>";
  text += RptTr("Part") + u"</b></td> <td><b>X</b> <td><b>Y</b> <td><b>Z</b></td>" +
          column.Header() + u"</tr>";
  const KxString na = RptTr("N/A");
  for (int i = 0; i < indices.GetCount(); i++) {
    const KxSelectItem* item = nullptr;
    RptItem at;
    if (!RptTableItem(*this, indices[i], false, item, at)) continue;
    const KxString part = RptPartName(*this, at.part);
    // Items on cut planes and iso-surfaces have no model node: the pick point and the
    // value interpolated there stand for them.
    if (item->ubPartType == KX_PART_OWNER_ISO_SURFACE ||
        item->ubPartType == KX_PART_OWNER_CUT_PLANE) {
      const KxVector& p = item->intersectPoint;
      text += showDetails
                  ? KxString::Formatted(
                        u"<tr> <td>%s</td> <td>%s</td> <td>%s</td> <td>%s</td> "
                        u"<td>%s</td> <td>%s</td>",
                        ~na, ~na, ~part, ~FormatValue(p.x), ~FormatValue(p.y), ~FormatValue(p.z))
                  : KxString::Formatted(
                        u"<tr> <td>%s</td> <td>%s</td> <td>%s</td> <td>%s</td> <td>%s</td>", ~na,
                        ~part, ~FormatValue(p.x), ~FormatValue(p.y), ~FormatValue(p.z));
      if (column.on) {
        // Preset to undefined because InterpolateAtPick leaves its outputs alone when it finds no
        // part; its return value can then be ignored and the cell reads "Undefined". The vector is
        // required by the call and not shown.
        float scalar = 3.4028235e38f;
        KxVector vector = KxUndefinedVector();
        InterpolateAtPick(*item, &scalar, &vector);
        text += RptUndefined(scalar)
                    ? u"<td>" + RptTr("Undefined") + u"</td></tr>"
                    : KxString::Formatted(u"<td>%s</td></tr>", ~FormatValue(scalar, true));
      }
      continue;
    }
    const int node = item->node.iIdx;
    // The row has not been started yet, so skipping here leaves no half-written row behind. The
    // index may be too large when the model was rebuilt after the selection.
    if (!RptNodeFits(at, node)) continue;
    // The coordinates in the table are the undeformed ones, also when the view shows the model
    // displaced.
    const KxNodeInfo info = RptNodeInfo(at.part, node);
    const KxString label = KxSelectItem::FormatNodeLabel(info.id, node, at.partIndex);
    const KxVector& p = info.coordinate;
    text += showDetails
                ? KxString::Formatted(
                      u"<tr> <td>%s</td> <td>%d %s %d</td> <td>%s</td> <td>%s</td> "
                      u"<td>%s</td> <td>%s</td>",
                      ~label, node + 1, ~RptTr("of"), at.part->GetNumNodes(), ~part,
                      ~FormatValue(p.x), ~FormatValue(p.y), ~FormatValue(p.z))
                : KxString::Formatted(
                      u"<tr> <td>%s</td> <td>%s</td> <td>%s</td> <td>%s</td> <td>%s</td>", ~label,
                      ~part, ~FormatValue(p.x), ~FormatValue(p.y), ~FormatValue(p.z));
    // The callback keeps the node by value and is called at once, and only when the part has
    // values for the current result.
    text += column.Cell(at, [node](const KxDataPartScalarResult& values, bool* interpolated) {
      return values.GetNodeValue(node, interpolated);
    });
  }
  return text + u"</table>";
}

KxString MqViewCase::MakeElementTable(const KxIntArray& indices, bool showDetails) const
{
  if (!GetDatabase()) return KxString(u"");
  const RptValueColumn column(*this);
  KxString text = MakeTableStart() + u"<tr> <td><b>" + RptTr("ID") + u"</b></td> <td><b>";
  if (showDetails) text += RptTr("Index") + u"</b></td> <td><b>";
  text += RptTr("Element type") + u"</b></td> <td><b>" + RptTr("Part") + u"</b></td>" +
          column.Header() + u"</tr>";
  for (int i = 0; i < indices.GetCount(); i++) {
    const KxSelectItem* item = nullptr;
    RptItem at;
    // Element data is asked for here, so at.elements can be used below without another test.
    if (!RptTableItem(*this, indices[i], true, item, at)) continue;
    const int element = item->element.iIdx;
    if (!RptElementFits(at, element)) continue;
    const int type = at.elements->GetElementType(element);
    const KxString label = RptElementLabel(at, element);
    const KxString part = RptPartName(*this, at.part);
    // The index is shown 1-based out of the part's elements, as in "5 of 200". The node count
    // beside the type name comes from the type table.
    text +=
        showDetails
            ? KxString::Formatted(
                  u"<tr> <td>%s</td> <td>%d %s %d</td> <td>%s (%d nodes)</td> <td>%s</td>", ~label,
                  element + 1, ~RptTr("of"), at.elements->GetNumElements(),
                  ~RptElementTypeName(type), RptElementTypeNodes(type), ~part)
            : KxString::Formatted(u"<tr> <td>%s</td> <td>%s (%d nodes)</td> <td>%s</td>", ~label,
                                  ~RptElementTypeName(type), RptElementTypeNodes(type), ~part);
    // Looking up a value for an element needs the element data as well as the index, so the
    // callback carries a reference to it.
    const KxDataFEMElements& elements = *at.elements;
    text += column.Cell(
        at, [element, &elements](const KxDataPartScalarResult& values, bool* interpolated) {
          return values.GetElementValue(element, elements, interpolated);
        });
  }
  return text + u"</table>";
}

KxString MqViewCase::MakeElementNodeTable(const KxIntArray& indices, bool showDetails) const
{
  if (!GetDatabase()) return KxString(u"");
  const RptValueColumn column(*this);
  // The repeated end of one header cell and start of the next. The first cell is opened before it,
  // and the part column is closed by hand.
  const KxString b = u"</b></td> <td><b>";
  KxString text = MakeTableStart() + u"<tr> <td><b>" + RptTr("Elt ID") + b;
  if (showDetails)
    text += RptTr("Elt index") + b + RptTr("Local idx") + b + RptTr("Elt type") + b;
  else
    text += RptTr("Local idx") + b;
  text += RptTr("Node ID") +
          u"</b></td> <td><b>X</b></td> <td><b>Y</b></td> <td><b>Z</b></td> "
          u"<td><b>" +
          RptTr("Part") + u"</b></td>" + column.Header() + u"</tr>";
  for (int i = 0; i < indices.GetCount(); i++) {
    const KxSelectItem* item = nullptr;
    RptItem at;
    if (!RptTableItem(*this, indices[i], true, item, at)) continue;
    const int element = item->element.iIdx;
    const int node = item->node.iIdx;
    const int local = item->ubElementNode;
    if (!RptElementFits(at, element) || !RptNodeFits(at, node)) continue;
    const int type = at.elements->GetElementType(element);
    // The local index must lie within the nodes of the element's type. An unknown type has 0
    // nodes, so such items are dropped here.
    if (local >= RptElementTypeNodes(type)) continue;
    const KxNodeInfo info = RptNodeInfo(at.part, node);
    const KxString nodeLabel = KxSelectItem::FormatNodeLabel(info.id, node, at.partIndex);
    const KxString part = RptPartName(*this, at.part);
    const KxVector& p = info.coordinate;
    text += showDetails ? KxString::Formatted(
                              u"<tr> <td>%s</td> <td>%d %s %d</td> <td>%d %s %d</td> <td>%s</td> "
                              u"<td>%s</td> <td>%s</td> <td>%s</td> <td>%s</td> <td>%s</td>",
                              ~RptElementLabel(at, element), element + 1, ~RptTr("of"),
                              at.elements->GetNumElements(), local + 1, ~RptTr("of"),
                              RptElementTypeNodes(type), ~RptElementTypeName(type), ~nodeLabel,
                              ~FormatValue(p.x), ~FormatValue(p.y), ~FormatValue(p.z), ~part)
                        : KxString::Formatted(
                              u"<tr> <td>%s</td> <td>%d %s %d</td> <td>%s</td> "
                              u"<td>%s</td> <td>%s</td> <td>%s</td> <td>%s</td>",
                              ~RptElementLabel(at, element), local + 1, ~RptTr("of"),
                              RptElementTypeNodes(type), ~nodeLabel, ~FormatValue(p.x),
                              ~FormatValue(p.y), ~FormatValue(p.z), ~part);
    const KxDataFEMElements& elements = *at.elements;
    // The value is asked for this element's own copy of the node, not for the node, so the same
    // node can show different values in rows of different elements.
    text += column.Cell(
        at, [element, local, &elements](const KxDataPartScalarResult& values, bool* interpolated) {
          return values.GetElementNodeValue(element, static_cast<unsigned char>(local), elements,
                                            interpolated);
        });
  }
  return text + u"</table>";
}

KxString MqViewCase::MakeCoordinateTable(const KxIntArray& indices, bool showDetails) const
{
  if (!GetDatabase()) return KxString(u"");
  KxString text = MakeTableStart() + u"<tr> <td><b>X</b></td> <td><b>Y</b></td> <td><b>Z</b></td>";
  if (showDetails) text += u" <td><b>" + RptTr("Part") + u"</b></td>";
  text += u"</tr>";
  for (int i = 0; i < indices.GetCount(); i++) {
    const KxSelectItem* item = nullptr;
    RptItem at;
    // Although just the picked point is printed, the item must still fit the model with element
    // data; a point whose part is gone gets no row. There is no value column in this table.
    if (!RptTableItem(*this, indices[i], true, item, at)) continue;
    const KxVector& p = item->intersectPoint;
    text += showDetails
                ? KxString::Formatted(
                      u"<tr> <td>%s</td><td>%s</td><td>%s</td> <td>%s</td> "
                      u"</tr>",
                      ~FormatValue(p.x), ~FormatValue(p.y), ~FormatValue(p.z),
                      ~RptPartName(*this, at.part))
                : KxString::Formatted(u"<tr> <td>%s</td><td>%s</td><td>%s</td> </tr>",
                                      ~FormatValue(p.x), ~FormatValue(p.y), ~FormatValue(p.z));
  }
  return text + u"</table>";
}

// ============================================================================ picked items

KxString MqViewCase::MakeItemReport(int selectionType, const KxSelectItem* item,
                                    bool showDetails) const
{
  if (!item) return RptTr("<p>No items selected</p>");
  // Items on cut planes and iso items carry indices of display parts, not of the frame's parts, so
  // they leave for their own report before any index is used against the frame.
  if (item->ubPartType != KX_PART_OWNER_FRAME) return MakeFeatureItemReport(item, true);
  const KxSelectionManager* selection = GetSelectionManager();
  // The word in the title follows the manager's current selection type, while the item's text and
  // the body follow the type passed in. The parameter also fills in when there is no manager.
  const int managerType = selection ? selection->GetSelectionType() : selectionType;
  KxString text =
      MakeTitleWithDetailsLink(KxString::Formatted(u"%s: %s", ~RptTypeWord(managerType, false),
                                                   ~item->GetItemText(selectionType)),
                               !showDetails);
  switch (selectionType) {
    case KX_SELECT_NODE:
      return text + MakeNodeReport(item, false, showDetails);
    case KX_SELECT_POLYGON:
      return text + MakePolygonReport(item, showDetails);
    case KX_SELECT_POLYGON_EDGE:
      // The types without a report of their own are described in one line. Edge and face numbers
      // are stored 0-based and shown from 1, while the IDs are printed as they are.
      return text + KxString::Formatted(u"%s: %d (%s %d)", ~RptTr("Polygon edge"),
                                        item->iEdgeIdx + 1, ~RptTr("Part"), item->part.iID);
    case KX_SELECT_ELEMENT:
      return text + MakeElementReport(item, false, showDetails);
    case KX_SELECT_ELEMENT_NODE:
      return text + MakeElementNodeReport(item, false, showDetails);
    case KX_SELECT_ELEMENT_FACE:
      return text + KxString::Formatted(u"%s: %d, %d (%s %d)", ~RptTr("Element Face"),
                                        item->element.iID, int(item->ubElementFace) + 1,
                                        ~RptTr("Part"), item->part.iID);
    case KX_SELECT_ELEMENT_FACE_NODE:
      return text + KxString::Formatted(u"%s: %d, %d (%s %d)", ~RptTr("Element Face Node"),
                                        item->element.iID, int(item->ubElementFaceNode) + 1,
                                        ~RptTr("Part"), item->part.iID);
    case KX_SELECT_PART:
      return text + KxString::Formatted(u"%s: %d", ~RptTr("Part"), item->part.iID);
    case KX_SELECT_3D_COORDINATE:
      return text + MakeCoordinateReport(item, showDetails);
    default:
      return text;
  }
}

KxString MqViewCase::MakeNodeReport(const KxSelectItem* item, bool withTitle, bool details) const
{
  RptItem at;
  // The node is tested only when there is a part. Otherwise a missing part would make the item
  // count as unfit and be reported as a missing frame.
  const bool fits = RptLocate(*this, item, at) && (!at.part || RptNodeFits(at, item->node.iIdx));
  const KxString message = RptChainMessage(fits, at, false);
  // Past this line the item, part, FEM part and model are all known to be set and the node index
  // is within the part, which everything below relies on.
  if (!message.IsEmpty()) return message;
  const int node = item->node.iIdx;
  const KxNodeInfo info = RptNodeInfo(at.part, node);
  const KxString label = KxSelectItem::FormatNodeLabel(info.id, node, at.partIndex);
  const KxDataFEMPartInfo* partInfo = RptPartInfo(*this, at.part);

  KxString text;
  if (withTitle)
    text += MakeTitle(KxString::Formatted(u"%s %s", ~RptTr("Node"), ~label), KxString(u"NODE"));
  text += u"<table><tr>" + RptCells("ID:", label) +
          MakeLabelOfCells(RptTr("Index:"), node + 1, at.part->GetNumNodes()) + u"</tr><tr>" +
          MakeLabelVectorCells(RptTr("Coordinate:"), info.coordinate);
  if (details) text += MakeLabelVectorCells(RptTr("Intersection Point:"), item->intersectPoint);
  bool displaced = false;
  // The call tells through its argument whether the nodes now shown are displaced; the extra row
  // is written just in that case.
  at.part->GetCurrentDisplayNodes(&displaced);
  KxNodeInfo moved;
  // The displaced position on a row of its own, its value across the row: beside the
  // coordinate it wrapped to three lines and pushed the results below the pane's edge.
  if (displaced && at.part->GetNodePosition(node, moved, true))
    text += u"</tr><tr>" + MakeLabelValueCells(RptTr("Displaced coord:"),
                                               RptUndefined(moved.coordinate)
                                                   ? RptTr("N/A")
                                                   : FormatVector(moved.coordinate),
                                               KxString(u""), 3);
  text += u"</tr><tr>" + RptPartCells(partInfo) + u"</tr></table>";

  const KxDataFEMModel* model = at.model;
  const KxDatabaseMetaData* meta = RptMetaData(*this);
  const KxIntCoord2D current = RptCurrentResult(*this);
  // The heading is written only when there is at least one result of any of the three kinds, so a
  // bare model gets no empty table.
  if (model->GetNumScalarResults() + model->GetNumVectorResults() + model->GetNumDisplacements() >
      0) {
    text += MakeTableStart() + u"<tr><td><b>" + RptTr("Result name") + u"</b></td> <td><b>" +
            RptTr("Value") + u"</b></td></tr>";
    std::vector<KxIntCoord2D> order;
    RptScalarOrder(model, current, order);
    for (const KxIntCoord2D& ref : order) {
      const KxDataResultInfo* description =
          meta ? meta->m_apScalarInfo.GetByID(ref.first) : nullptr;
      // A result without a description has no name to show and is left out. One with a name but no
      // values for this part keeps its row with "N/A", unlike in the element reports, which drop
      // it.
      if (!description) continue;
      const KxDataPartScalarResult* values = RptPartScalar(model, at.femPart, ref);
      KxString value = RptTr("N/A");
      if (values) {
        bool interpolated = false;
        const float v = values->GetNodeValue(node, &interpolated);
        value = RptValueCell(v, interpolated);
      }
      text += KxString::Formatted(u"<tr><td>Scl: %s</td> <td>%s</td></tr>", ~description->GetName(),
                                  ~value);
    }
    for (int i = 0; i < model->GetNumVectorResults(); i++) {
      const KxDataVectorResult* result = model->GetVectorResultAt(i);
      const KxDataResultInfo* description =
          result && meta ? meta->m_apVectorInfo.GetByID(result->GetResultID().first) : nullptr;
      if (!description) continue;
      const KxDataPartVectorResult* values = RptPartRecord(result, at.femPart);
      const KxVectorArray* vectors = values ? values->GetVectors() : nullptr;
      // Three cases end in "Undefined": no record for the part, an array too short for this node,
      // and a stored value that is itself undefined.
      const bool defined = vectors && node < vectors->GetCount() && !RptUndefined((*vectors)[node]);
      text += KxString::Formatted(u"<tr><td>%s</td> <td>%s</td></tr>", ~description->GetName(),
                                  defined ? ~FormatVector((*vectors)[node]) : ~RptTr("Undefined"));
    }
    // The nodes of the displayed part, used below as the starting positions when a displacement
    // has to be recovered by subtraction.
    const KxDisplayNodes* shown = at.part->GetDisplayNodes();
    const KxNodes* own = shown ? shown->GetNodes() : nullptr;
    for (int i = 0; i < model->GetNumDisplacements(); i++) {
      const KxDataDisplacements* result = model->GetDisplacementsAt(i);
      const KxDataResultInfo* description =
          result && meta ? meta->m_apDisplacementInfo.GetByID(result->GetID()) : nullptr;
      const int index = at.femPart->GetModelPartIndex();
      const KxDataPartDisplacements* values =
          result && index >= 0 && index < result->GetNumPartDisplacements()
              ? result->GetPartDisplacements(index)
              : nullptr;
      // In contrast to scalars and vectors, a displacement without a record for this part gets no
      // row.
      if (!description || !values) continue;
      const KxNodes* moved = values->GetDisplacements();
      const float scale = values->GetScaleFactor();
      // The displacement as the source gave it when it is kept: the difference of the
      // positions has lost the digits beyond the coordinate's.
      const KxVectorArray* kept = values->GetUnscaledDisplacements();
      KxString value = RptTr("Undefined");
      // When the kept values cover this node they decide alone: an undefined entry stays
      // "Undefined" and is not replaced by the computed difference.
      if (kept && node < kept->GetCount()) {
        if (!RptUndefined((*kept)[node])) value = FormatVector((*kept)[node]);
      } else if (moved && own && moved->IsValidIndex(node) && own->IsValidIndex(node) &&
                 scale != 0.0f) {
        KxNodeInfo a, b;
        moved->GetNode(node, a);
        own->GetNode(node, b);
        // The stored positions contain the displacement times the scale factor. A node at 10.4
        // that started at 10.0, with a factor of 2, moved 0.4 / 2 = 0.2. A factor of zero is
        // excluded above, as it would divide by zero.
        const KxVector d = a.coordinate - b.coordinate;
        value = FormatVector(KxVector(d.x / scale, d.y / scale, d.z / scale));
      }
      text +=
          KxString::Formatted(u"<tr><td>%s</td> <td>%s</td></tr>", ~description->GetName(), ~value);
    }
    text += u"</table>";
  }

  if (details && at.elements) {
    const KxDataFEMElements& elements = *at.elements;
    const KxDataPartScalarResult* values = RptPartScalar(model, at.femPart, current);
    text += MakeHeading(KxString::Formatted(u"%s %s", ~RptTr("Elements using node"), ~label)) +
            MakeTableStart();
    // Translated once before the loop, since the loop runs over every element of the part.
    const KxString word = RptTr("Element"), local = RptTr("local index"), of = RptTr("of");
    const int count = elements.GetNumElements();
    // Every element's node list is searched on each request; nothing is cached.
    for (int e = 0; e < count; e++) {
      const int n = elements.GetNumElementNodes(e);
      const int* nodes = elements.GetElementNodes(e);
      // Finds the first place of the node in the element's list. The position ends equal to n when
      // the node is absent, and an element that lists the node twice still gives a single row.
      int position = 0;
      while (position < n && nodes[position] != node) position++;
      if (position == n) continue;
      const KxString link = MakeLink(KxString(u"ELEMENT"), RptElementLabel(at, e), at.partID);
      // Without values for the current result the row has just the element cell, so no column of
      // "N/A" is added for every element.
      if (!values) {
        text += KxString::Formatted(u"<tr><td>%s %s (%s: %d %s %d)</td></tr>", ~word, ~link, ~local,
                                    position + 1, ~of, n);
        continue;
      }
      bool interpolated = false;
      const float v = values->GetElementValue(e, elements, &interpolated);
      text +=
          KxString::Formatted(u"<tr><td>%s %s (%s: %d %s %d)</td> <td>%s</td></tr>", ~word, ~link,
                              ~local, position + 1, ~of, n, ~RptValueCell(v, interpolated));
    }
    text += u"</table>";
  }
  return text;
}

KxString MqViewCase::MakeElementReport(const KxSelectItem* item, bool withTitle, bool details) const
{
  RptItem at;
  // As in the node report, the index is tested only when element data exists; without it the chain
  // message can say that the elements are missing instead of the frame.
  const bool fits =
      RptLocate(*this, item, at) && (!at.elements || RptElementFits(at, item->element.iIdx));
  const KxString message = RptChainMessage(fits, at, true);
  if (!message.IsEmpty()) return message;
  const int element = item->element.iIdx;
  const KxDataFEMElements& elements = *at.elements;
  const int type = elements.GetElementType(element);
  const KxString label = RptElementLabel(at, element);
  const KxDatabaseMetaData* meta = RptMetaData(*this);
  const KxIntCoord2D current = RptCurrentResult(*this);
  const KxString indent(u"               ");

  KxString text;
  if (withTitle)
    text += MakeTitle(KxString::Formatted(u"<a name=\"ELEMENT\">%s %s", ~RptTr("Element"), ~label),
                      KxString(u""));
  // The outer table has two cells: the left one holds the rows of data and the right one, opened
  // near the end, the picture of the element type. The row markup here and the closing tags there
  // must stay in balance.
  text += KxString(
              u"<table border=0 cellpadding=0 cellspacing=0>\n   <tr>\n      <td>\n"
              u"         <table border=0 cellpadding=0 cellspacing=0>\n"
              u"            <tr>\n") +
          indent + RptCells("ID:", label) + u"\n" + indent +
          RptPartCells(RptPartInfo(*this, at.part)) + u"\n            </tr>\n            <tr>\n" +
          indent + MakeLabelOfCells(RptTr("Index:"), element + 1, elements.GetNumElements()) +
          u"\n" + indent + RptCells("Elt type:", RptElementTypeName(type)) +
          u"\n            </tr>\n";
  if (details)
    text += u"            <tr>\n" + indent +
            MakeLabelIntCells(RptTr("Num nodes:"), RptElementTypeNodes(type)) + u"\n" + indent +
            MakeLabelIntCells(RptTr("Num surfaces:"), RptElementTypeSurfaces(type)) +
            u"\n            </tr>\n";
  if (at.model->GetNumScalarResults() > 0) {
    // The results form a table of their own inside a cell across four columns, the width of the
    // two label and value pairs above it.
    text += u"<tr><td colspan=4>" + MakeTableStart() + u"<tr><td><b>" + RptTr("Result name") +
            u"</b></td> <td><b>" + RptTr("Value") + u"</b></td></tr>";
    std::vector<KxIntCoord2D> order;
    RptScalarOrder(at.model, current, order);
    for (const KxIntCoord2D& ref : order) {
      const KxDataResultInfo* description =
          meta ? meta->m_apScalarInfo.GetByID(ref.first) : nullptr;
      const KxDataPartScalarResult* values = RptPartScalar(at.model, at.femPart, ref);
      // A result that has no record for this part is skipped, so the list holds just the results
      // that apply to the element.
      if (!description || !values) continue;
      bool interpolated = false;
      const float v = values->GetElementValue(element, elements, &interpolated);
      text += KxString::Formatted(u"<tr><td>Scl: %s</td> <td>%s</td></tr>", ~description->GetName(),
                                  ~RptValueCell(v, interpolated));
    }
    text += u"</table></td></tr>";
  }
  text += KxString(
              u"         </table>\n      </td>\n      <td>\n"
              u"         <table border=0 cellpadding=0 cellspacing=0>\n"
              u"            <tr>\n") +
          indent +
          MakeLabelValueCells(KxString(u""), MakeElementTypeImage(type, 10), KxString(u""), 0) +
          u"\n            </tr>\n         </table>\n      </td>\n   </tr>\n</table>\n";
  if (!details) return text;

  // The lists of nodes and surfaces show the current result only, not all results as above. Either
  // pointer may be null, and the two tables then leave out their value column.
  KxDataPartScalarResult* values = RptPartScalar(at.model, at.femPart, current);
  KxDataResultInfo* description = meta ? meta->m_apScalarInfo.GetByID(current.first) : nullptr;
  text += MakeElementNodesTable(item, at.part, at.femPart, values, description);
  text += MakeHeading(RptTr("Surfaces"));
  const int surfaces = elements.GetNumElementSurfaces(element);
  if (surfaces <= 0) return text + u"<table><tr><td>N/A</td></tr></table>";
  // Mapping 4 is a result per element surface, the one kind that has a value for each row of this
  // table. For other mappings the column is left out.
  const bool perSurface = description && description->m_mappingType == 4;
  text += MakeTableStart();
  text += perSurface ? KxString::Formatted(
                           u"<tr><td><b>%s</b></td> <td><b>%s</b></td> "
                           u"<td><b>%s</b></td></tr>",
                           ~RptTr("Surface"), ~description->GetName(), ~RptTr("Neighbour Elt"))
                     : u"<tr><td><b>" + RptTr("Surface") + u"</b></td> <td><b>" +
                           RptTr("Neighbour Elt") + u"</b></td></tr>";
  // Values per surface are stored one after another for all elements, so a surface's value is at
  // the element's start plus its own number: start 12 and surface 2 read entry 14. A negative
  // start means that there is nothing to read.
  const int first = elements.GetElementSurfaceStartIndex(element);
  for (int i = 0; i < surfaces; i++) {
    // Both start at -1, so a surface without a neighbour fails RptElementFits and is shown as
    // "N/A" instead of a link.
    int neighbour = -1, neighbourSurface = -1;
    elements.GetNeighbour(element, i, &neighbour, &neighbourSurface);
    const KxString across =
        RptElementFits(at, neighbour)
            ? KxString::Formatted(
                  u"%s (%s %d)",
                  ~MakeLink(KxString(u"ELEMENT"), RptElementLabel(at, neighbour), at.partID),
                  ~RptTr("surface"), neighbourSurface + 1)
            : RptTr("N/A");
    if (!perSurface) {
      text += KxString::Formatted(u"<tr><td>%d</td> <td>%s</td></tr>", i + 1, ~across);
      continue;
    }
    // Starts from the undefined value when there are no values for the part, so the cell says
    // "Undefined" and the row keeps its three columns.
    const float v = values && first >= 0 ? values->GetValue(first + i) : 3.4028235e38f;
    text += KxString::Formatted(u"<tr><td>%d</td> <td>%s</td> <td>%s</td></tr>", i + 1,
                                RptUndefined(v) ? ~RptTr("Undefined") : ~FormatValue(v), ~across);
  }
  return text + u"</table>";
}

KxString MqViewCase::MakeElementNodesTable(const KxSelectItem* item, KxPart* part,
                                           KxDataFEMPart* femPart, KxDataPartScalarResult* values,
                                           KxDataResultInfo* description) const
{
  const KxDataFEMElements* elements = femPart ? femPart->GetElements() : nullptr;
  // The function can be called with any of its pointers null and checks the element index itself,
  // so it does not depend on the checks made by the element report.
  if (!item || !part || !elements || item->element.iIdx < 0 ||
      item->element.iIdx >= elements->GetNumElements())
    return KxString(u"");
  const int element = item->element.iIdx;
  // Values and description are both needed, one for the cells and one for the header; with only
  // one of them header and rows would not match.
  const bool withValues = values && description;
  KxString text = MakeHeading(RptTr("Element nodes")) + MakeTableStart() + u"<tr><td><b>" +
                  RptTr("Index") + u"</b></td> <td><b>" + RptTr("Node ID") +
                  u"</b></td> <td><b>X</b></td> <td><b>Y</b></td> <td><b>Z</b></td>";
  if (withValues) text += KxString::Formatted(u"<td><b>%s</b></td>", ~description->GetName());
  text += u"</tr>";
  const int partID = part->GetPartID().b;
  const int partIndex = part->GetIndex();
  // The smaller of two counts: the type's, which limits the local node numbers, and the element's
  // own, which limits the node list. Neither the list nor the values are read past their end, and
  // an unknown type gives no rows.
  const int count = std::min(RptElementTypeNodes(elements->GetElementType(element)),
                             elements->GetNumElementNodes(element));
  const int* nodes = elements->GetElementNodes(element);
  for (int v = 0; v < count; v++) {
    const int node = nodes[v];
    KxNodeInfo info;
    part->GetNodePosition(node, info, false);
    const KxString link = MakeLink(KxString(u"NODE"),
                                   KxSelectItem::FormatNodeLabel(info.id, node, partIndex), partID);
    const KxVector& p = info.coordinate;
    text +=
        KxString::Formatted(u"<tr> <td>%d</td> <td>%s</td> <td>%s</td> <td>%s</td> <td>%s</td>",
                            v + 1, ~link, ~FormatValue(p.x), ~FormatValue(p.y), ~FormatValue(p.z));
    if (withValues) {
      bool interpolated = false;
      // The value belongs to the node as seen from this element, so it can differ from the one in
      // the node's own report.
      const float value = values->GetElementNodeValue(element, static_cast<unsigned char>(v),
                                                      *elements, &interpolated);
      text += KxString::Formatted(u"<td>%s</td>", ~RptValueCell(value, interpolated));
    }
    text += u"</tr>";
  }
  return text + u"</table>";
}

KxString MqViewCase::MakeElementNodeReport(const KxSelectItem* item, bool withTitle,
                                           bool details) const
{
  RptItem at;
  bool fits = RptLocate(*this, item, at);
  // Every index is tested in one go: element, node and the node's place in the element. This is
  // left out without element data, because the chain message then has a better reason to give.
  if (fits && at.elements)
    fits =
        RptElementFits(at, item->element.iIdx) && RptNodeFits(at, item->node.iIdx) &&
        item->ubElementNode < RptElementTypeNodes(at.elements->GetElementType(item->element.iIdx));
  const KxString message = RptChainMessage(fits, at, true);
  if (!message.IsEmpty()) return message;
  const int element = item->element.iIdx;
  const int node = item->node.iIdx;
  const int type = at.elements->GetElementType(element);
  const KxNodeInfo info = RptNodeInfo(at.part, node);
  // In this report the two IDs are links, so the reader can go from the element's node to the
  // report of the node or of the element.
  const KxString nodeLink = MakeLink(
      KxString(u"NODE"), KxSelectItem::FormatNodeLabel(info.id, node, at.partIndex), at.partID);
  const KxString elementLink =
      MakeLink(KxString(u"ELEMENT"), RptElementLabel(at, element), at.partID);
  const KxString indent(u"               ");

  KxString text;
  if (withTitle)
    text += MakeTitle(KxString::Formatted(u"%s %s", ~RptTr("Element Node"),
                                          ~item->GetItemText(KX_SELECT_ELEMENT_NODE)),
                      KxString(u""));
  text += KxString(
              u"<table>\n   <tr>\n      <td>\n"
              u"         <table border=0 cellpadding=1 cellspacing=0>\n"
              u"            <tr>\n") +
          indent + RptCells("Elt ID:", elementLink) + u"\n" + indent +
          MakeLabelOfCells(RptTr("Loc index:"), int(item->ubElementNode) + 1,
                           RptElementTypeNodes(type)) +
          u"\n            </tr>\n            <tr>\n" + indent +
          RptPartCells(RptPartInfo(*this, at.part)) + u"\n" + indent +
          RptCells("Node ID:", nodeLink) + u"\n            </tr>\n            <tr>\n" + indent +
          MakeLabelVectorCells(RptTr("Coord:"), info.coordinate) + u"\n" + indent +
          RptCells("Elt type:", RptElementTypeName(type)) + u"\n            </tr>\n";
  // Current result first, then the others, each with the value at this element's own node. Results
  // without a description or without a record for the part are skipped.
  if (at.model->GetNumScalarResults() > 0) {
    const KxDatabaseMetaData* meta = RptMetaData(*this);
    text += u"<tr><td colspan=4><table border=0 cellpadding=0 cellspacing=0><tr><td><b>" +
            RptTr("Result name") + u"</b></td> <td><b>" + RptTr("Value") + u"</b></td></tr>";
    std::vector<KxIntCoord2D> order;
    RptScalarOrder(at.model, RptCurrentResult(*this), order);
    for (const KxIntCoord2D& ref : order) {
      const KxDataResultInfo* description =
          meta ? meta->m_apScalarInfo.GetByID(ref.first) : nullptr;
      const KxDataPartScalarResult* values = RptPartScalar(at.model, at.femPart, ref);
      if (!description || !values) continue;
      bool interpolated = false;
      const float v =
          values->GetElementNodeValue(element, item->ubElementNode, *at.elements, &interpolated);
      text += KxString::Formatted(u"<tr><td>%s</td> <td>%s</td></tr>", ~description->GetName(),
                                  ~RptValueCell(v, interpolated));
    }
    text += u"</table></td></tr>";
  }
  text += KxString(
              u"         </table>\n      </td>\n      <td>\n"
              u"         <table border=0 cellpadding=1 cellspacing=0>\n"
              u"            <tr>\n") +
          indent +
          MakeLabelValueCells(KxString(u""), MakeElementTypeImage(type, 100), KxString(u""), 0) +
          u"\n            </tr>\n         </table>\n      </td>\n   </tr>\n</table>\n";
  // With details the complete node and element reports follow. Their titles are switched on here
  // because they begin new sections, and they carry the names NODE and ELEMENT as targets within
  // the document.
  if (details) text += MakeNodeReport(item, true, true) + MakeElementReport(item, true, true);
  return text;
}

KxString MqViewCase::MakePolygonReport(const KxSelectItem* item, bool details) const
{
  RptItem at;
  const bool fits = RptLocate(*this, item, at);
  if (!fits || !at.frame) return RptTr("<p>No Frame</p>");
  if (!at.part) return RptTr("<p>No Part</p>");
  const KxPartIFS* ifs = at.part->GetPartIFS();
  if (!ifs) return RptTr("<p>No Part IFS</p>");
  const int polygon = item->iPolygonIdx;
  // A polygon index outside the part means that the item is out of date, and it gets the same
  // message as an item that does not fit at all.
  if (polygon < 0 || polygon >= ifs->GetNumPolygons()) return RptTr("<p>No Frame</p>");
  // The values come from the result attached to the displayed part, whereas the node and element
  // reports ask for the generator's current result. Polygon values exist in the displayed part's
  // own numbering.
  const KxPartScalarResult* partResult = at.part->GetScalarResult();
  const KxDataPartScalarResult* values = KxPartScalarResult::GetDataResult(partResult);
  const KxDataResultInfo* description =
      partResult ? RptScalarInfo(*this, partResult->GetResultID().first) : nullptr;
  const KxDataFEMPartInfo* partInfo = RptPartInfo(*this, at.part);
  const int count = ifs->GetPolygonNodeCount(polygon);

  KxString text =
      u"<table><tr>" + MakeLabelOfCells(RptTr("Index:"), polygon + 1, ifs->GetNumPolygons()) +
      MakeLabelIntCells(RptTr("Num nodes:"), count) + u"</tr><tr>" + RptPartCells(partInfo);
  // With mapping 6 the polygon has one value of its own, found directly by its index and shown
  // with the result's name as the label.
  if (description && values && values->GetResultMapping() == 6) {
    const float v = values->GetValue(polygon);
    text += MakeLabelValueCells(description->GetName() + u":",
                                RptUndefined(v) ? RptTr("Undefined") : FormatValue(v),
                                KxString(u""), 0);
  }
  text += u"</tr></table>";
  if (!details) return text;

  const bool withValues = values && description;
  text += MakeHeading(RptTr("Polygon nodes")) + MakeTableStart() + u"<tr><td><b>" + RptTr("Index") +
          u"</b></td> <td><b>" + RptTr("Node ID") +
          u"</b></td> <td><b>X</b></td> <td><b>Y</b></td> <td><b>Z</b></td>";
  if (withValues) text += KxString::Formatted(u"<td><b>%s</b></td>", ~description->GetName());
  text += u"</tr>";
  const int* nodes = ifs->GetPolygonNodes(polygon);
  // A null node list gives a table with just its header. Coordinates are the undeformed ones, and
  // the number in the first column is the corner's place in the polygon, counted from 1.
  for (int i = 0; nodes && i < count; i++) {
    const KxNodeInfo info = RptNodeInfo(at.part, nodes[i]);
    const KxString link =
        MakeLink(KxString(u"NODE"), KxSelectItem::FormatNodeLabel(info.id, nodes[i], at.partIndex),
                 at.partID);
    const KxVector& p = info.coordinate;
    text +=
        KxString::Formatted(u"<tr> <td>%d</td> <td>%s</td> <td>%s</td> <td>%s</td> <td>%s</td>",
                            i + 1, ~link, ~FormatValue(p.x), ~FormatValue(p.y), ~FormatValue(p.z));
    if (withValues) {
      bool interpolated = false;
      const float v = values->GetNodeValue(nodes[i], &interpolated);
      text += KxString::Formatted(u"<td>%s</td>", ~RptValueCell(v, interpolated));
    }
    text += u"</tr>";
  }
  return text + u"</table>";
}

KxString MqViewCase::MakeCoordinateReport(const KxSelectItem* item, bool details) const
{
  RptItem at;
  // A picked point has no index to check beyond its frame and part. Those are still required,
  // although the first row needs neither.
  if (!RptLocate(*this, item, at) || !at.frame) return RptTr("<p>No Frame</p>");
  if (!at.part) return RptTr("<p>No Part</p>");
  if (!at.part->GetPartIFS()) return RptTr("<p>No Part IFS</p>");
  KxString text = u"<table><tr>" + MakeLabelVectorCells(RptTr("Coordinate:"), item->intersectPoint);
  const KxDataFEMPartInfo* partInfo = RptPartInfo(*this, at.part);
  // The part's name is an extra row for the detailed form and is left out when the part has no
  // description.
  if (details && partInfo) text += u"</tr><tr>" + RptPartCells(partInfo);
  return text + u"</tr></table>";
}

KxString MqViewCase::MakeFeatureItemReport(const KxSelectItem* item, bool withTitle) const
{
  const KxFrame* frame = item && item->frame.iIdx >= 0 && item->frame.iIdx < GetNumFrames()
                             ? GetFrame(item->frame.iIdx)
                             : nullptr;
  if (!frame) return RptTr("<p>No Frame</p>");
  KxIntQuad key;
  // The item's part index counts the parts of the cut plane or iso item, so it must not be used on
  // the frame. The model part it was cut from is found by its IDs instead.
  key.a = item->iGeometryID;
  key.b = item->part.iID;
  key.d = item->iFEMModelID;
  RptItem at;
  // The record holds a non-const frame pointer because other callers need it so; this report only
  // reads through it.
  at.frame = const_cast<KxFrame*>(frame);
  for (int i = 0; i < frame->GetNumParts() && !at.part; i++)
    if (frame->GetPart(i) && KxPart::KeysMatch(frame->GetPart(i)->GetPartID(), key)) {
      at.part = frame->GetPart(i);
      // The index of the match is kept as well, since the element label below may need it.
      at.partIndex = i;
    }
  if (!at.part) return RptTr("<p>No Part</p>");
  at.partID = at.part->GetPartID().b;
  at.femPart = at.part->GetFEMPart();
  if (!at.femPart) return RptTr("<p>No FEM Part</p>");
  at.model = at.part->GetDataFEMModel();
  if (!at.model) return RptTr("<p>No FEM Model</p>");
  at.elements = at.femPart->GetElements();

  const int ownerType = item->ubPartType == KX_PART_OWNER_ISO_VOLUME    ? 8192
                        : item->ubPartType == KX_PART_OWNER_ISO_SURFACE ? 64
                                                                        : 32;
  const KxString owner = GetObjectName(ownerType, item->partTypeItem.iID);
  // An element without an ID of its own is named by its indices counted from 1: part index 2 and
  // element index 11 give "3:#12". MakeLink knows this form and puts only "#12" into the link's
  // target.
  const KxString element = item->element.iID >= 0 ? KxString::Formatted(u"%d", item->element.iID)
                                                  : KxString::Formatted(u"%d:#%d", at.partIndex + 1,
                                                                        item->element.iIdx + 1);
  // Both start as undefined, so the value rows say "N/A" when nothing can be interpolated at the
  // picked point.
  float scalar = 3.4028235e38f;
  KxVector vector = KxUndefinedVector();
  InterpolateAtPick(*item, &scalar, &vector);
  const KxDataFEMPartInfo* partInfo = RptPartInfo(*this, at.part);

  KxString text;
  if (withTitle) text += MakeTitle(owner, KxString(u""));
  text += MakeHeading(RptTr("Info")) + u"<table><tr>" +
          MakeLabelVectorCells(RptTr("Coordinate:"), item->intersectPoint) +
          MakeLabelValueCells(RptTr("Element:"), MakeLink(KxString(u"ELEMENT"), element, at.partID),
                              KxString(u""), 0) +
          u"</tr><tr>";
  if (partInfo) text += RptPartCells(partInfo) + u"</tr><tr>";
  text += MakeLabelFloatCells(RptTr("Scalar value:"), scalar) +
          MakeLabelVectorCells(RptTr("Vector value:"), vector) + u"</tr></table>";
  return text;
}

bool MqViewCase::GetHoverText(const KxSelectItem& item, KxString& text) const
{
  // Only an item that is valid as a node gets a hover text. On every false return the caller's
  // text is left as it was.
  if (!item.IsValid(KX_SELECT_NODE)) return false;
  RptItem at;
  if (!RptLocate(*this, &item, at) || !at.frame || !at.part || !at.femPart || !at.model)
    return false;
  const int node = item.node.iIdx;
  const KxDataFEMPartInfo* partInfo = RptPartInfo(*this, at.part);
  if (!partInfo || !at.elements || !RptNodeFits(at, node)) return false;
  float scalar = 3.4028235e38f;
  bool interpolated = false;
  const KxDataPartScalarResult* values =
      RptPartScalar(at.model, at.femPart, RptCurrentResult(*this));
  // The scalar is the current result at the node, read from the stored values. Without a record
  // for the part it stays undefined and drops out of the text.
  if (values) scalar = values->GetNodeValue(node, &interpolated);
  KxVector vector = KxUndefinedVector();
  const KxDataPartVectorResult* vectors =
      at.model->GetNumVectorResults() > 0
          ? RptPartRecord(at.model->GetVectorResultAt(0), at.femPart)
          : nullptr;
  // The vector comes from the model's first vector result, and its array may be shorter than the
  // part's node count, so the index is tested first.
  if (vectors && vectors->GetVectors() && node < vectors->GetVectors()->GetCount())
    vector = (*vectors->GetVectors())[node];
  if (partInfo->GetName().IsEmpty()) return false;
  const bool withScalar = !RptUndefined(scalar), withVector = !RptUndefined(vector);
  // An absent value puts empty strings in both its label and its number, so one format serves all
  // four combinations. With a scalar only the text reads like: Hitting part "Wheel" - Scl: 3.5.
  // The temporaries last until the call has returned, so their text can be passed on directly.
  text = KxString::Formatted(
      u"Hitting part \"%s\"%s%s%s%s", ~partInfo->GetName(), withScalar ? u" - Scl: " : u"",
      withScalar ? ~FormatValue(scalar, interpolated) : u"", withVector ? u" - Vec: " : u"",
      withVector ? ~FormatVector(vector) : u"");
  return true;
}
