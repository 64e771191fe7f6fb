/*
 * Presents MARC post files, parsed by the KxMARCFileDataReader base, as metadata, geometry,
 * results and sets. Init must succeed first: it detects the file's style and scans the file, and
 * the other requests then draw on the increments, result table and part names this leaves behind.
 * The metadata hands out the IDs that later requests bring back: a state ID is an increment index,
 * a result ID is looked up in the table. Arrays from the parser are mostly passed on to the
 * receiving records rather than copied. Three process-wide switches choose the reader made, the
 * grouping by parts and the set priority.
 */
#include "MqMARCReader.h"

#include <memory>
#include <new>

#include "KxArray.h"
#include "KxError.h"
#include "KxFRRecords.h"
#include "KxFortranFile.h"
#include "MqMARCReaderVdm.h"

namespace {

// The three switches act at different moments: this one when CreateInstance runs, the element set
// one when a reader is constructed, and the first set one at each request for elements.
bool g_marcLegacyReader = false;
bool g_marcElementSetParts = false;
bool g_marcFirstSetPriority = false;

// Locations keep the reader's source name and the lines of the released program, where
// error reports are compared.
KxString MarcWhere(const char* function, int line)
{
  return KxMakeLocation("MqMARCReader", function, line);
}

}  // namespace

void MqMARCReader::SetUseLegacyReader(bool on)
{
  g_marcLegacyReader = on;
}

bool MqMARCReader::GetUseLegacyReader()
{
  return g_marcLegacyReader;
}

void MqMARCReader::SetElementSetParts(bool on)
{
  g_marcElementSetParts = on;
}

bool MqMARCReader::GetElementSetParts()
{
  return g_marcElementSetParts;
}

void MqMARCReader::SetFirstSetPriority(bool on)
{
  g_marcFirstSetPriority = on;
}

bool MqMARCReader::GetFirstSetPriority()
{
  return g_marcFirstSetPriority;
}

// The switch is copied, so a reader keeps one grouping for its whole life even when the switch
// changes later.
MqMARCReader::MqMARCReader() : m_bElementSetParts(g_marcElementSetParts) {}

MqMARCReader::~MqMARCReader()
{
  KxMARCFileDataReader::Close();
}

KxFEMReader* MqMARCReader::CreateInstance()
{
  // With the switch on this class reads the file itself; with it off, as at program start, the kit
  // based reader is made. Either may be null when memory runs out.
  if (g_marcLegacyReader) return new (std::nothrow) MqMARCReader;
  return new (std::nothrow) MqMARCReaderVdm;
}

bool MqMARCReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  if (fileNames.GetCount() < 1) return false;
  const KxString& name = fileNames[0];
  const KxString extension = KxFile::GetExtension(name).ToLower();
  // These two extensions are accepted without opening the file, in upper or lower case. A file of
  // that name with other content is found out in Init.
  if (extension == u".t16" || extension == u".t19") return true;
  // Any other name: a post file of the bracketed style, checked by its content.
  return ProbeStyle(name, false) == kMarcProbeBracketed;
}

int MqMARCReader::ProbeStyle(const KxString& name, bool scan)
{
  // A throwaway reader does the detection, so the caller's own reader and its open file are not
  // disturbed.
  MqMARCReader probe;
  KxFortranFile* file0 = new (std::nothrow) KxFortranFile(name);
  if (!file0) return kMarcProbeUnknown;
  // From here on the file object is the probe's and is not deleted in this method; file0 is not
  // used after probe.Close().
  probe.SetFile(file0);
  int style = kMarcProbeUnknown;
  if (file0->Open() && probe.DetectFileType() == 1) {
    style = probe.IsBracketed() ? kMarcProbeBracketed : kMarcProbeClassic;
    // The parser's own scan, without the reader's error records: only a file it reads
    // whole is taken for one of its style.
    KxString message;
    // The scan applies to the classic style alone. A bracketed file is reported from its detected
    // style even when scan is true.
    if (scan && style == kMarcProbeClassic &&
        probe.KxMARCFileDataReader::Open(message, nullptr, nullptr) != 1)
      style = kMarcProbeUnknown;
  }
  probe.Close();
  return style;
}

bool MqMARCReader::IsClassicPostFile(const KxString& name)
{
  // Asks for the scan, so the answer costs a read through a classic file; a file whose scan fails
  // counts as not classic.
  return ProbeStyle(name, true) == kMarcProbeClassic;
}

bool MqMARCReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  info.m_sName = KxString(u"MARC");
  info.m_sKey = KxString(u"marc");
  info.m_sDescription = KxString(u"MARC Post File");
  info.m_sFileFilter = KxString(u"*.t16;*.t19");
  info.m_iFirstInteger = 0;
  info.m_iSecondInteger = 9;
  return true;
}

bool MqMARCReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  // Drops what an earlier Init opened, so one reader can be used for several files in turn.
  Close();
  if (fileNames.GetCount() < 1)
    return SetError(MarcWhere("MqMARCReader::Init()", 255), KX_ERR_FILE_OPEN, u"");
  KxFortranFile* file = new (std::nothrow) KxFortranFile(fileNames[0]);
  if (!file) return SetAllocError(MarcWhere("MqMARCReader::Init()", 251));
  SetFile(file);
  if (!file->Open()) return SetError(MarcWhere("MqMARCReader::Init()", 255), KX_ERR_FILE_OPEN, u"");
  // The style has to be known before the scan below, which reads the file according to it.
  if (DetectFileType() != 1)
    return SetError(MarcWhere("MqMARCReader::Init()", 259), KX_ERR_FILE_READ, u"");
  KxString message;
  // Cleared before the scan because OnScanStart sets it only when there is a progress and the
  // parser reports a start. The range is thus ended exactly when it was begun, also when the scan
  // fails.
  m_pScanProgress = nullptr;
  const int result = KxMARCFileDataReader::Open(message, progress, nullptr);
  // The scan's nested progress range ends with the scan.
  if (m_pScanProgress) KxProgressEndSubRange(m_pScanProgress, m_scanRange);
  m_pScanProgress = nullptr;
  if (result == 1) return true;
  // A failed scan leaves no half-read file behind for later requests. The parser's text is kept in
  // the local message, which outlives the Close.
  Close();
  return SetError(MarcWhere("MqMARCReader::Init()", 277), KX_ERR_FILE_READ, message);
}

bool MqMARCReader::Close()
{
  KxMARCFileDataReader::Close();
  return true;
}

void MqMARCReader::OnScanStart(KxProgress* progress, const KxString& text)
{
  if (!progress) return;
  KxProgressBeginSubRange(progress, m_scanRange, 0, 100);
  m_pScanProgress = progress;
  KxProgressMessage(progress, text);
}

void MqMARCReader::OnScanProgress(KxProgress* progress, int percent, const KxString&)
{
  // Held below 100 while the scan still runs: 42 stays 42, 100 becomes 99.
  if (progress) KxProgressSetPercent(progress, std::min(percent, 99));
}

// ---- metadata ----------------------------------------------------------------------

bool MqMARCReader::GetMetaData(KxFRMetaData& metaData, KxProgress*)
{
  metaData.m_sAnalysisTitle = GetTitle();
  metaData.m_sAnalysisDescription = KxString(u"");
  metaData.m_iAnalysisType = 4;
  GetGeometryInfo(metaData);
  GetSetInfo(metaData);
  GetElementPropertyInfo(metaData);
  GetResultInfo(metaData);
  GetResultCaseInfo(metaData);
  return true;
}

bool MqMARCReader::GetGeometryInfo(KxFRMetaData& metaData)
{
  const char* function = "MqMARCReaderGetResultInfo2::GetGeometryInfo()";
  std::unique_ptr<KxFRGeometry> geometry(new (std::nothrow) KxFRGeometry);
  if (!geometry) return SetError(MarcWhere(function, 960), KX_ERR_ALLOC, u"");
  geometry->m_iID = 1;
  geometry->m_sName = KxString(u"");
  // The order of the groups is shared with the geometry: index 0 is the model and index 1 the
  // dies, both here and for the node groups and element groups built later.
  const int groups = GetDieCount() > 0 ? 2 : 1;
  for (int g = 0; g < groups; g++) {
    std::unique_ptr<KxFRGeometryGroup> group(new (std::nothrow) KxFRGeometryGroup);
    // Add stores the plain pointer, and release gives up ownership only after it succeeded. When
    // Add fails the unique_ptr frees the group; releasing earlier would leak it. The other
    // metadata lists are filled by the same pattern.
    if (!group || geometry->m_apGroups.Add(group.get()) < 0)
      return SetAllocError(MarcWhere(function, g == 0 ? 967 : 982));
    group->m_iID = g + 1;
    group->m_sName = KxString(g == 0 ? u"Model" : u"Dies");
    // Index 0 names the one element property, "Element set parts", whose values stand in column 0
    // of each element group; -1 asks for no grouping.
    group->m_iGroupByIndex = m_bElementSetParts ? 0 : -1;
    group.release();
  }
  if (metaData.m_apGeometries.Add(geometry.get()) < 0)
    return SetError(MarcWhere(function, 960), KX_ERR_ALLOC, u"");
  geometry.release();
  return true;
}

bool MqMARCReader::GetSetInfo(KxFRMetaData& metaData)
{
  // The sets are taken from increment 0. A file without increments has none to offer, which is no
  // error.
  if (GetIncrementCount() < 1) return true;
  const KxMARCSetList& sets = GetIncrement(0)->GetSets();
  for (int i = 0; i < sets.GetCount(); i++) {
    const KxMARCSet* set = sets.Get(i);
    std::unique_ptr<KxFRSetInfo> info(new (std::nothrow) KxFRSetInfo);
    if (!info || metaData.m_apSetInfos.Add(info.get()) < 0)
      return SetError(MarcWhere("MqMARCReader::GetSetInfo()", 1213), KX_ERR_ALLOC, u"");
    info->m_iID = set->m_iID;
    info->m_sName = set->m_sName;
    info->m_iGeometryID = 1;
    info->m_iVariant = 1;
    info->m_iItemType = 4;
    info->m_iNumItems = set->m_iMembers;
    info.release();
  }
  return true;
}

bool MqMARCReader::GetElementPropertyInfo(KxFRMetaData& metaData)
{
  std::unique_ptr<KxFRElementProperty> property(new (std::nothrow) KxFRElementProperty);
  if (!property) return false;
  property->m_iIndex = 0;
  property->m_sName = KxString(u"Element set parts");
  const KxStringArray& names = GetPartNames();
  const int firstDie = GetFirstDiePart();
  // Value IDs run from 0: first the set parts, then the dies from firstDie on. With firstDie 3 and
  // two dies the IDs are 0 to 4, and a classic file names the last two "Die 4" and "Die 5".
  for (int i = 0; i < firstDie + GetDieCount(); i++) {
    std::unique_ptr<KxFRElementPropertyName> value(new (std::nothrow) KxFRElementPropertyName);
    if (!value || property->m_apNames.Add(value.get()) < 0) return false;
    value->m_iID = i;
    // Classic-style dies carry no names: their numbering runs on from the set names.
    if (i < firstDie || IsBracketed())
      value->m_sName = i < names.GetCount() ? names[i] : KxString(u"");
    else
      value->m_sName = KxString::Formatted(u"Die %d", i + 1);
    value.release();
  }
  if (metaData.m_apElementProperties.Add(property.get()) < 0) return false;
  property.release();
  return true;
}

bool MqMARCReader::GetResultInfo(KxFRMetaData& metaData)
{
  const KxMARCResultTable& table = GetResultTable();
  int unknown = 0;
  for (int i = 0; i < table.GetCount(); i++) {
    const KxMARCResultEntry& entry = *table.Get(i);
    // Entries that are neither scalar nor vector, or lie neither at nodes nor at elements, are not
    // offered as results.
    if ((entry.m_iKind != KX_MARC_SCALAR && entry.m_iKind != KX_MARC_VECTOR) ||
        (entry.m_iLocation != KX_MARC_AT_NODES && entry.m_iLocation != KX_MARC_AT_ELEMENTS))
      continue;
    std::unique_ptr<KxFRResult> result(new (std::nothrow) KxFRResult);
    if (!result || metaData.m_apResults.Add(result.get()) < 0)
      return SetError(MarcWhere("MqMARCReaderGetResultInfo2::GetResultInfo()", 1126), KX_ERR_ALLOC,
                      u"");
    result->m_iID = entry.m_iID;
    entry.GetName(result->m_sName, IsBracketed());
    // Several entries may lack a known name; the counter keeps them apart as "UNKNOWN 1", "UNKNOWN
    // 2" in table order. Skipped entries do not use up a number.
    if (result->m_sName == u"UNKNOWN") result->m_sName += KxString::Formatted(u" %d", ++unknown);
    result->m_iMapping = entry.m_iLocation == KX_MARC_AT_NODES ? 1 : 2;
    if (entry.m_iKind == KX_MARC_SCALAR) {
      result->m_iNumComponents = 1;
      result->m_iKind = 1;
    } else {
      result->m_iNumComponents = 3;
      // The displacement code sets a vector apart as kind 3. GetResults tests the same code when
      // it decides about the dies' vectors.
      result->m_iKind = entry.IsDisplacementCode() ? 3 : 2;
    }
    result.release();
  }
  return true;
}

bool MqMARCReader::GetResultCaseInfo(KxFRMetaData& metaData)
{
  int mesh = 1;
  // Increment 0 supplies the sets and is not a state, so state IDs begin at 1 and equal the
  // increment index that geometry and result requests pass to the parser.
  for (int i = 1; i < GetIncrementCount(); i++) {
    const KxMARCIncrement* increment = GetIncrement(i);
    // Each state refers to the mesh in force: the last increment at or before it that brought a
    // new one. If the flag is set at increment 4, states 1 to 3 use variant 1 and states 4 and
    // later use variant 4. Without new meshes all states share variant 1.
    if (HasNewMeshes() &&
        (i == 1 || increment->GetHeaderWords()[KxMARCHeaderWords::kMeshFlag] != 0))
      mesh = i;
    std::unique_ptr<KxFRState> state(new (std::nothrow) KxFRState);
    if (!state || metaData.m_apStates.Add(state.get()) < 0)
      return SetError(MarcWhere("MqMARCReader::GetResultCaseInfo()", 1156), KX_ERR_ALLOC, u"");
    // The state belongs to metaData from here on, so the failure return below must not delete it.
    KxFRState* s = state.release();
    s->m_iID = i;
    s->m_iReferenceKind = -99;
    KxString step;
    increment->GetStepTypeName(step);
    // The value is written with %g, so 0.50 appears as "0.5" after the step type's name.
    s->m_sName = KxString::Formatted(u"%s: %g", ~step, double(increment->m_fValue));
    KxIntArray models, variants;
    if (!models.Add(1) || !variants.Add(mesh))
      return SetError(MarcWhere("MqMARCReader::GetResultCaseInfo()", 1156), KX_ERR_ALLOC, u"");
    s->SetGeometries(&models, &variants);
  }
  return true;
}

// ---- geometry ----------------------------------------------------------------------

bool MqMARCReader::ParserFailed(const char* function, int line, int code)
{
  // The parser's own message says more than the caller's code, so it wins and is reported as a
  // read error. The code passed in counts only when the parser left no text.
  if (!GetLastMessage().IsEmpty())
    return SetError(MarcWhere(function, line), KX_ERR_FILE_READ, GetLastMessage());
  return SetError(MarcWhere(function, line), code, u"");
}

bool MqMARCReader::GetGeometry(const KxFRGeometrySpec& spec, KxFRGeometryData& data, KxProgress*)
{
  // Nodes come first because the element groups refer to the node groups by index. When the nodes
  // fail, the elements are not read.
  return GetNodes(spec.m_iStateID, data) && GetElements(spec.m_iStateID, data);
}

bool MqMARCReader::GetNodes(int state, KxFRGeometryData& data)
{
  const char* function = "MqMARCReader::GetNodes()";
  float* coordinates = nullptr;
  float* diePoints = nullptr;
  int *ids = nullptr, *dieIDs = nullptr;
  int count = 0, dieCount = 0;
  if (!KxMARCFileDataReader::GetNodes(state, coordinates, ids, count, diePoints, dieIDs, dieCount))
    return ParserFailed(function, 780, KX_ERR_NO_DATA);
  // The parser hands over plain arrays. Owning them at once lets each early return below free
  // those not yet passed on to a group.
  std::unique_ptr<float[]> ownCoordinates(coordinates), ownDiePoints(diePoints);
  std::unique_ptr<int[]> ownIDs(ids), ownDieIDs(dieIDs);
  std::unique_ptr<KxFRNodeGroup> model(new (std::nothrow) KxFRNodeGroup);
  // The group takes the parser's arrays over; its own allocation only sets the count.
  if (!model || !model->Allocate(count, false)) return SetAllocError(MarcWhere(function, 789));
  model->SetCoordinates(ownCoordinates.release());
  model->SetIDs(ownIDs.release());
  // The dies' group is prepared before the model's is added, so running out of memory while
  // building it leaves data unchanged. Adding the model first gives it index 0 and the dies index
  // 1, which CreateElements relies on.
  std::unique_ptr<KxFRNodeGroup> dies;
  if (dieCount > 0) {
    dies.reset(new (std::nothrow) KxFRNodeGroup);
    if (!dies || !dies->Allocate(dieCount, false)) return SetAllocError(MarcWhere(function, 804));
    dies->SetCoordinates(ownDiePoints.release());
    dies->SetIDs(ownDieIDs.release());
  }
  if (!data.AddNodeGroup(model.get())) return SetAllocError(MarcWhere(function, 789));
  model.release();
  if (dies) {
    if (!data.AddNodeGroup(dies.get())) return SetAllocError(MarcWhere(function, 804));
    dies.release();
  }
  return true;
}

bool MqMARCReader::GetElements(int state, KxFRGeometryData& data)
{
  const char* function = "MqMARCReader::GetElements()";
  KxMARCElementBlock model, dies;
  // Passed on before each read, so a change of the switch reaches readers that are already open
  // with their next geometry request.
  KxMARCFileDataReader::SetFirstSetPriority(g_marcFirstSetPriority);
  const int result = KxMARCFileDataReader::GetElements(state, model, dies);
  // A state without model elements is a failure, whereas one without dies is normal and just adds
  // no second group.
  if (result != 1 || model.m_iElements < 1) return ParserFailed(function, 928, KX_ERR_NO_DATA);
  if (!CreateElements(model, 0, data)) return SetError(MarcWhere(function, 928), KX_ERR_ALLOC, u"");
  if (dies.m_iElements > 0 && !CreateElements(dies, 1, data))
    return SetError(MarcWhere(function, 928), KX_ERR_ALLOC, u"");
  return true;
}

bool MqMARCReader::CreateElements(KxMARCElementBlock& block, int nodeGroup, KxFRGeometryData& data)
{
  std::unique_ptr<KxFRElementGroup> elements(new (std::nothrow) KxFRElementGroup);
  std::unique_ptr<KxIntArray> parts(new (std::nothrow) KxIntArray);
  if (!elements || !parts || !elements->Allocate(block.m_iElements, 0, 1, false, false))
    return false;
  elements->m_iNodeGroupIndex = nodeGroup;
  elements->m_bNodeIDs = true;
  // The arrays move from the block to the group without a copy, so a block serves for one call.
  // Its counts are read again after the arrays are taken and must stay valid until then.
  elements->SetTypes(block.TakeElementTypes());
  elements->SetIDs(block.TakeElementIDs());
  elements->SetConnectivity(block.TakeConnectivity());
  elements->SetStartIndices(block.TakeStartIndices());
  elements->m_iConnectivityLength = block.m_iConnectivity;
  // One part value per element, stored as column 0, the column that the grouping index and the
  // element property's index 0 refer to.
  parts->Attach(block.TakeSetValues(), block.m_iElements);
  elements->SetColumn(0, parts.release());
  elements->m_iNumColumns = 1;
  if (!data.AddElementGroup(elements.get())) return false;
  elements.release();
  return true;
}

// ---- results -----------------------------------------------------------------------

const KxMARCResultEntry* MqMARCReader::FindEntry(const KxFRResultSpec& spec, const char* function,
                                                 int line)
{
  const KxMARCResultEntry* entry = GetResultTable().FindByID(spec.m_iResultID);
  // The error is recorded here, so callers only return false on null.
  if (!entry)
    SetError(MarcWhere(function, line), KX_ERR_ILLEGAL_PARAMS, u"No result with ID %d",
             spec.m_iResultID);
  return entry;
}

bool MqMARCReader::GetResults(const KxFRResultSpec& spec, KxFRResultData& data, KxProgress*)
{
  const char* function = "MqMARCReader::GetResults()";
  const KxMARCResultEntry* entry = FindEntry(spec, function, 440);
  if (!entry) return false;
  if (entry->m_iKind == KX_MARC_SCALAR) {
    float* values = nullptr;
    int count = 0;
    if (GetScalarResult(*entry, spec.m_iStateID, values, count) != 1) return false;
    std::unique_ptr<float[]> own(values);
    // A result without values in this state is a success that adds no block. The caller has to
    // expect empty data together with true.
    if (!own || count <= 0) return true;
    std::unique_ptr<KxFRResultBlock> block(new (std::nothrow) KxFRResultBlock);
    if (!block) return SetError(MarcWhere(function, 451), KX_ERR_ALLOC, u"");
    block->SetValues(own.release());
    block->m_iNumItems = count;
    block->m_iFloatsPerItem = 1;
    if (!data.Add(block.get())) return SetError(MarcWhere(function, 451), KX_ERR_ALLOC, u"");
    block.release();
    return true;
  }
  // An entry of another kind can still be found by its ID, though the metadata does not list it;
  // it yields true and no data.
  if (entry->m_iKind != KX_MARC_VECTOR) return true;
  float *vectors = nullptr, *dieVectors = nullptr;
  int count = 0, dieCount = 0;
  if (GetVectorResult(*entry, spec.m_iStateID, vectors, count, &dieVectors, &dieCount) != 1)
    return false;
  std::unique_ptr<float[]> own(vectors), ownDies(dieVectors);
  // The model's vectors and the dies' go into separate blocks, the model's first, and either is
  // left out when it is empty.
  if (own && count > 0) {
    std::unique_ptr<KxFRResultBlock> block(new (std::nothrow) KxFRResultBlock);
    if (!block) return SetError(MarcWhere(function, 474), KX_ERR_ALLOC, u"");
    block->SetValues(own.release());
    block->m_iNumItems = count;
    block->m_iFloatsPerItem = 3;
    if (!data.Add(block.get())) return SetError(MarcWhere(function, 474), KX_ERR_ALLOC, u"");
    block.release();
  }
  // Die motion belongs to the displacements, not to the displacement values.
  if (ownDies && dieCount > 0 && !entry->IsDisplacementCode()) {
    std::unique_ptr<KxFRResultBlock> block(new (std::nothrow) KxFRResultBlock);
    if (!block) return SetError(MarcWhere(function, 486), KX_ERR_ALLOC, u"");
    block->SetValues(ownDies.release());
    block->m_iNumItems = dieCount;
    block->m_iFloatsPerItem = 3;
    if (!data.Add(block.get())) return SetError(MarcWhere(function, 486), KX_ERR_ALLOC, u"");
    block.release();
  }
  return true;
}

bool MqMARCReader::GetDisplacements(const KxFRResultSpec& spec, KxFRDisplacementData& data,
                                    KxProgress*)
{
  const char* function = "MqMARCReader::GetDisplacements()";
  const KxMARCResultEntry* entry = FindEntry(spec, function, 530);
  if (!entry) return false;
  float *vectors = nullptr, *dieVectors = nullptr;
  int count = 0, dieCount = 0;
  if (GetVectorResult(*entry, spec.m_iStateID, vectors, count, &dieVectors, &dieCount) != 1)
    return false;
  std::unique_ptr<float[]> own(vectors), ownDies(dieVectors);
  const int lines[2] = {546, 556};
  // Plain views for the loop's tests; ownership stays with own and ownDies until a block takes the
  // array. An array that is skipped, or whose block cannot be allocated, is therefore still freed
  // on return.
  float* arrays[2] = {own.get(), ownDies.get()};
  const int counts[2] = {count, dieCount};
  for (int i = 0; i < 2; i++) {
    if (!arrays[i] || counts[i] <= 0) continue;
    std::unique_ptr<KxFRDisplacementBlock> block(new (std::nothrow) KxFRDisplacementBlock);
    if (!block) return SetError(MarcWhere(function, lines[i]), KX_ERR_ALLOC, u"");
    block->SetVectors(i == 0 ? own.release() : ownDies.release());
    block->m_iNumItems = counts[i];
    if (!data.Add(block.get())) return SetError(MarcWhere(function, lines[i]), KX_ERR_ALLOC, u"");
    block.release();
  }
  return true;
}

bool MqMARCReader::GetVisibility(const KxFRResultSpec&, KxFRVisibilityData&, KxProgress*)
{
  // Requests this reader does not serve are refused with an error record, so a caller can tell
  // them from a result that is merely empty.
  return SetError(MarcWhere("MqMARCReader::GetVisibility()", 592), KX_ERR_NOT_IMPLEMENTED, u"");
}

bool MqMARCReader::GetTransformations(const KxFRResultSpec&, KxMatrix4Array&, KxProgress*)
{
  return SetError(MarcWhere("MqMARCReader::GetTransformations()", 615), KX_ERR_NOT_IMPLEMENTED,
                  u"");
}

bool MqMARCReader::QueryResult(const KxFRQuerySpec&, KxFRDataValueCollection&, KxProgress*)
{
  return SetError(MarcWhere("MqMARCReader::QueryResult()", 717), KX_ERR_NOT_IMPLEMENTED, u"");
}

bool MqMARCReader::GetProperties(KxPropertyGroupAPI*)
{
  return false;
}

bool MqMARCReader::GetSet(int setID, KxFRSet& set, KxProgress*)
{
  const char* function = "MqMARCReader::GetSet()";
  if (GetIncrementCount() < 1) return SetError(MarcWhere(function, 642), KX_ERR_FEM_INTERFACE, u"");
  // The ID is checked against the sets of increment 0, the ones GetSetInfo listed, before any
  // members are read. An unknown ID is thus reported as a bad parameter and not as a read error.
  if (GetIncrement(0)->GetSets().FindByID(setID) < 0)
    return SetError(MarcWhere(function, 651), KX_ERR_ILLEGAL_PARAMS, u"");
  KxIntArray members;
  if (!GetSetMembers(0, setID, members)) return ParserFailed(function, 657, KX_ERR_FILE_READ);
  const int n = members.GetCount();
  // An empty set is valid: it is passed on as null with a count of 0, and no array is allocated.
  if (n == 0) {
    set.SetItems(nullptr, 0);
    return true;
  }
  KxFRSetItem* items = new (std::nothrow) KxFRSetItem[size_t(n)];
  if (!items) return SetError(MarcWhere(function, 668), KX_ERR_ALLOC, u"");
  for (int i = 0; i < n; i++) {
    // Geometry 1 and variant 1 repeat what GetSetInfo announced, and group index 0 is the model,
    // so set members are not looked for among the dies.
    items[i].m_iGeometryID = 1;
    items[i].m_iVariant = 1;
    items[i].m_iGroupIndex = 0;
    items[i].m_iValue = members[i];
    items[i].m_ucSubIndex = 255;
  }
  // The array goes to the set and is not deleted here. The mark below says that its values are
  // IDs, not positions.
  set.SetItems(items, n);
  set.m_bIDs = true;
  return true;
}

// ---- no menu -----------------------------------------------------------------------

bool MqMARCReader::HasMenu()
{
  // The menu and frame methods from here on answer false without an error record and leave their
  // arguments untouched, since having no menu and drawing nothing is no failure.
  return false;
}

bool MqMARCReader::GetMenu(KxString*, KxIntStringArray*)
{
  return false;
}

bool MqMARCReader::GetMenuItemState(int, unsigned char*, MqReaderCallContext*)
{
  return false;
}

bool MqMARCReader::MenuItemActivated(int, MqReaderCallContext*, MqReaderCommandResult*)
{
  return false;
}

bool MqMARCReader::PreDrawFrame(KxDrawContext*, MqReaderCallContext*, KxView*, int, bool)
{
  return false;
}

bool MqMARCReader::PostDrawFrame(KxDrawContext*, MqReaderCallContext*, KxView*, int, bool)
{
  return false;
}
