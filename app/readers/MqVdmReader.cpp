/*
 * Answers the program's requests for a finite-element model and its results from datasets that the
 * access layer m_accessLayer reads. Init takes the model sizes, turns polygons and polyhedra into
 * plain elements where it can, and has BuildResultInfo describe the results; metadata, geometry
 * and value requests then work from that description. A result is found by a state ID and a result
 * ID through index maps of positions in m_papResultInfos, so these maps must be rebuilt whenever
 * the list or its IDs change. Several tables may share one such pair: the first is read in full
 * and the later ones fill in what it lacks. Results with section layers also depend on the section
 * sets, which hang on the number of the linked dataset and are released by Close.
 */
#include "MqVdmReader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>

#include "KxAPISwitches.h"
#include "KxElementType.h"
#include "KxMath.h"
#include "UnstructuredGrid.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "platform/Memory.h"
#include "vis/vis_Units.h"

namespace {

// IsModelDataset compares these through VdmShorterMatch, so an entry covers the longer names that
// begin with it and also a name that is merely its beginning. "PART" therefore covers what
// "PARTID" covers, and a short entry such as "ID" takes in a wide range of names: a new result
// quantity whose name begins like one of these would be left out of the results.
const char* const kModelPrefixes[] = {"BC.",
                                      "COLOR",
                                      "CSYS",
                                      "ID",
                                      "DOF",
                                      "EID",
                                      "ELEM",
                                      "ERS",
                                      "FIBERBOT.EL",
                                      "FIBERTOP.EL",
                                      "GROUP",
                                      "HIST",
                                      "LOAD",
                                      "MID",
                                      "NID",
                                      "NORMAL",
                                      "PARAMETER",
                                      "PARTID",
                                      "PART",
                                      "PID",
                                      "PROP",
                                      "REST",
                                      "ROT_ANG",
                                      "SET",
                                      "TRANS",
                                      "X.N",
                                      ".",
                                      "CONSTRAINT",
                                      "MAT",
                                      "CONTROLDATA",
                                      "THICKNESS",
                                      "E.SEC.ALL.",
                                      "S.SEC.ALL.",
                                      "S_VONMISES.SEC.ALL.",
                                      "S_TRESCA.SEC.ALL."};

// Model datasets that the prefixes above do not cover but that carry "Contents".
const char* const kModelDatasetNames[] = {"OFFSET.VEC.EL", "EMT.VEC.E"};

// The words of a row end at the first null or after four words; the row of family 4 uses all four
// and has no null, so a loop over them must also stop at the array's end.
struct VdmFamilyRow {
  int family;
  const char* words[4];
};
// The order of the rows matters, as the first match decides. A name beginning with "SFM" also
// begins with "SF", and belongs to family 1 only because that row stands before the row of family
// 3. By the shorter-length rule the bare name "SF" agrees with "SFM" too and is family 1 as well.
const VdmFamilyRow kFamilies[] = {
    {0, {"D.", nullptr}},
    {1, {"R.", "XF", "SFM", nullptr}},
    {2, {"A.", "V.", "KE", nullptr}},
    {3, {"S.", "SF", "S_", nullptr}},
    {4, {"E.", "E_", "SEK", "SE"}},
    {5, {"HEAT", "TEMP", nullptr}},
};

// Pairs a code that the kit gives for a base unit with the text shown to the user. The codes run
// in blocks of a hundred, one block for each kind of quantity.
struct VdmUnitName {
  int code;
  const char16_t* name;
};
// Searched from the top by GetUnitCodeName. A code that is not listed, 0 among them, gives an
// empty text, so a quantity without a known unit is shown without one.
const VdmUnitName kUnitNames[] = {
    {1, u"Meter"},
    {2, u"Centimeter"},
    {3, u"Millimeter"},
    {4, u"Micron"},
    {5, u"Nanometer"},
    {6, u"Angstrom"},
    {7, u"Kilometer"},
    {8, u"Inch"},
    {9, u"Foot"},
    {10, u"Mile"},
    {11, u"User defined"},
    {101, u"Kilogram"},
    {102, u"Gram"},
    {103, u"Pound"},
    {104, u"Slug"},
    {105, u"Metric ton"},
    {106, u"Blob"},
    {107, u"kgf-sec**2/m"},
    {108, u"kgf-sec**2/mm"},
    {109, u"User defined"},
    {201, u"Second"},
    {202, u"Minute"},
    {203, u"Hour"},
    {204, u"User defined"},
    {301, u"Kelvin"},
    {302, u"Celsius"},
    {303, u"Rankine"},
    {304, u"Fahrenheit"},
    {305, u"User defined"},
    {401, u"Radian"},
    {402, u"Degree"},
    {403, u"Cycle, 2 pi radians"},
    {404, u"User defined"},
    {501, u"Coulomb"},
    {502, u"User defined"},
};

// Kit quantity numbers of the six base units, in the order of the unit-name list.
const int kUnitQuantities[6] = {1, 2, 3, 4, 6, 7};

// Links a quantity number, as a dataset's attributes carry it in their root, to a place in
// m_asUnitNames; the places follow the order of kUnitQuantities.
struct VdmQuantityUnit {
  int quantity;
  int unitIndex;
};
// Several quantities share one base unit: 1, 39, 122 and 160 all take the name at place 0. A
// quantity that is not listed gets no unit text. Places 4 and 5 of the name list are filled by
// ReadUnits but no row here points to them.
const VdmQuantityUnit kQuantityUnits[] = {
    {1, 0},  {39, 0}, {122, 0}, {160, 0}, {14, 1}, {25, 1}, {76, 1},
    {34, 2}, {6, 3},  {15, 3},  {43, 3},  {70, 3}, {77, 3}, {93, 3},
};

// Agreement over the shorter length: a name matches every word it begins with and every
// word that begins with the whole name.
bool VdmShorterMatch(const KxString& name, const char* word)
{
  // The words are ASCII: compared where they stand, without making texts of them.
  const char16_t* text = ~name;
  // An empty name ends the loop before its first comparison and so matches every word.
  const int length = name.GetLength();
  // The cast through unsigned char keeps a byte above 127 from being sign-extended on platforms
  // where char is signed, which would turn it into a different 16-bit character.
  for (int k = 0; k < length && word[k]; k++)
    if (text[k] != char16_t(static_cast<unsigned char>(word[k]))) return false;
  return true;
}

// Packs two ints into one map key: a in the upper 32 bits, b in the lower. The pair (1, 2) becomes
// 0x0000000100000002.
long long VdmPairCode(int a, int b)
{
  // b goes through unsigned int so that a negative value, such as the -1 of an ID not yet given,
  // fills the lower half alone. Sign-extended to 64 bits it would flip the upper half as well and
  // mix up different values of a.
  return (static_cast<long long>(a) << 32) ^ static_cast<unsigned int>(b);
}

}  // namespace

MqVdmReader::MqVdmReader() = default;

// Close releases the section sets but leaves the result descriptions and the state keys, so these
// two need their own calls here.
MqVdmReader::~MqVdmReader()
{
  Close();
  FreeStateKeys();
  FreeResultInfos();
}

void MqVdmReader::FreeResultInfos()
{
  if (!m_papResultInfos) return;
  // Goes from the last entry to the first, so that the index stays valid while the array shrinks.
  for (int i = m_papResultInfos->GetSize() - 1; i >= 0; i--) m_papResultInfos->RemoveAt(i);
  delete m_papResultInfos;
  // The null pointer is what the lookups test before they use a position from an index map, and it
  // makes a second call do nothing.
  m_papResultInfos = nullptr;
}

void MqVdmReader::FreeStateKeys()
{
  if (!m_papStateKeys) return;
  delete m_papStateKeys;
  // With the pointer null GetNumStateKeys reports 0, and the functions that walk the keys find
  // nothing to do.
  m_papStateKeys = nullptr;
}

bool MqVdmReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  info.m_bFlag1 = false;
  info.m_bFlag2 = false;
  info.m_bFlag3 = false;
  info.m_bQueryByReader = true;
  info.m_bFlag5 = true;
  info.m_bFlag6 = false;
  info.m_bElementNodeMapping = true;
  return true;
}

// Expects the access layer to have its file or files open already: neither argument is used. It
// fails only when the poly elements cannot be taken; a result description that breaks off is
// reported and the model stays usable.
bool MqVdmReader::Init(const KxStringArray&, KxProgress*)
{
  // Must come first: TakePolyElements needs the counts and shapes read here, and it replaces
  // m_iNumElementNodes when it rewrites the element node lists.
  m_accessLayer.ReadModelSizes(&m_iNumNodes, &m_iNumElements, &m_iNumElementNodes,
                               m_aiElementShapes);
  if (!TakePolyElements()) return false;
  m_accessLayer.SetDisplacementFromCoordinates(m_bDisplacementFromCoordinates);
  for (const KxString& warning : m_accessLayer.GetOpenWarnings()) ReportInfo(warning);
  // A failed description leaves the file open with what was described; the reason is
  // passed on to the user rather than dropped.
  if (!BuildResultInfo()) {
    KxString message = u"The results of the file are described only in part";
    // The reader's own record is preferred. Some steps of BuildResultInfo, such as a section
    // dataset that fails to read, return false without making one, and then the reason stands in
    // the layer's record.
    const KxError* error = GetErrorRecord() ? GetErrorRecord() : m_accessLayer.GetErrorRecord();
    if (error) message += u": " + error->GetMessage();
    ReportInfo(message);
  }
  return true;
}

bool MqVdmReader::InitMultiFile(const KxStringArray& fileNames, int readerId, KxProgress* progress)
{
  // Stops at the first file the layer refuses; the files appended before it stay with the layer.
  for (int i = 0; i < fileNames.GetCount(); i++)
    if (!m_accessLayer.Append(readerId, fileNames[i])) return false;
  // The generic completion: a thin reader's Init would open the first file again.
  return MqVdmReader::Init(fileNames, progress);
}

bool MqVdmReader::Close()
{
  m_accessLayer.Close();
  // The descriptions keep their iSectionLink numbers after this, but FindResultSectionSet then
  // returns null for them until the sets are built again.
  for (VdmResultSectionSet* set : m_apResultSectionSets) delete set;
  m_apResultSectionSets.clear();
  // A negative first value switches the derived node result off: GetResults and QueryResult test
  // for first >= 0 before they compare it with the result asked for.
  m_derivedNodeResult.Set(-1, -1);
  return true;
}

// Takes a position in the list, not a result ID; a position out of range, or a list that was not
// built, gives null.
VdmResultInfo* MqVdmReader::GetResultInfo(int i) const
{
  if (!m_papResultInfos || i < 0 || i >= m_papResultInfos->GetSize()) return nullptr;
  return (*m_papResultInfos)[i];
}

int MqVdmReader::GetNumStateKeys() const
{
  return m_papStateKeys ? m_papStateKeys->GetSize() : 0;
}

// GetNumStateKeys is 0 when there is no key array, so the range test also covers the null pointer.
const VdmStateKey* MqVdmReader::GetStateKey(int i) const
{
  if (i < 0 || i >= GetNumStateKeys()) return nullptr;
  return (*m_papStateKeys)[i];
}

// ---- result descriptions ---------------------------------------------------------

int MqVdmReader::GetResultType(const KxString& name)
{
  MqVdmAttributes attributes;
  m_accessLayer.ReadAttributes(name, attributes);
  return ResultTypeOf(name, attributes);
}

// Gives 1 for a scalar, 3 for a vector of family 0 and 2 for other vectors, 4 for a tensor of
// family 3, 5 for one of family 4, and -99 for the rest. A "SixDof" dataset named "D.X" thus gets
// 3, which the metadata later treats as a displacement, while "V.X" gets 2.
int MqVdmReader::ResultTypeOf(const KxString& name, const MqVdmAttributes& attributes)
{
  KxString type;
  // A missing attribute is set to an empty text, so it falls through the comparisons to -99.
  if (!attributes.GetString("DataType", type)) type = u"";
  if (type == u"Scalar") return 1;
  if (type == u"Vector" || type == u"SixDof") return GetQuantityFamily(name) == 0 ? 3 : 2;
  if (type == u"Tensor") {
    const int family = GetQuantityFamily(name);
    return family == 3 ? 4 : family == 4 ? 5 : -99;
  }
  return -99;
}

int MqVdmReader::GetStrainType(const KxString& name)
{
  MqVdmAttributes attributes;
  m_accessLayer.ReadAttributes(name, attributes);
  return StrainTypeOf(name, attributes);
}

// -99 for quantities outside family 4. Within the family, 2 needs the exact text "Engineering"; a
// missing or different text gives 1.
int MqVdmReader::StrainTypeOf(const KxString& name, const MqVdmAttributes& attributes)
{
  if (GetQuantityFamily(name) != 4) return -99;
  KxString type;
  if (!attributes.GetString("StrainType", type)) return 1;
  return type == u"Engineering" ? 2 : 1;
}

// Returns the dataset numbers, in ascending order, of the described results that share the base
// name and the "Complex" text of the given dataset. The given dataset's own number is among them
// if it has a description.
KxIntArray MqVdmReader::GetComplexSiblings(const KxString& name)
{
  KxIntArray siblings;
  const KxString base = GetBaseDatasetName(name);
  KxString complex;
  if (!m_accessLayer.GetAttributeString(name, u"Complex", complex)) complex = u"";
  for (int i = 0; m_papResultInfos && i < m_papResultInfos->GetSize(); i++) {
    const VdmResultInfo* info = (*m_papResultInfos)[i];
    if (GetBaseDatasetName(info->sDatasetName) != base) continue;
    KxString other;
    if (!m_accessLayer.GetAttributeString(info->sDatasetName, u"Complex", other)) other = u"";
    // A result without the attribute matches another without it; otherwise the two texts must be
    // equal.
    if (other.IsEmpty() ? complex.IsEmpty() : other == complex) siblings.AddUnique(info->VdmID);
  }
  siblings.Sort();
  return siblings;
}

// Works in three passes. The first makes a description for each dataset that holds a result, the
// second derives the states from the numbers in the dataset names, and the third gives each result
// its state and numbers the groups of siblings. The counts are set at the end of their passes, so
// a failure in the first pass leaves both at 0, and the metadata then shows no results.
bool MqVdmReader::BuildResultInfo()
{
  FreeResultInfos();
  m_papResultInfos = new VdmResultInfoPtrArray;
  // Nothing of an earlier description may be found while this one is built, nor after it
  // fails: the counts and every index start empty.
  m_iNumResultInfos = m_iNumResultGroups = 0;
  // Cleared apart from the other maps because IndexResultInfos adds to this one without emptying
  // it.
  m_firstByDataset.clear();
  // The list is still empty here, so this call just clears the remaining maps.
  IndexResultInfos();
  // Has to run before the loop, as UnitNameOfRoot takes the unit texts of the descriptions from
  // the names read here.
  ReadUnits();

  // Stays true while no result name has a positive second number; the first numbers are then
  // counted as steps of a single load case.
  bool singleId = true;
  // Result infos by base name and "Complex" text, for the groups of complex siblings.
  std::unordered_map<std::u16string, std::vector<int>> siblingsByBase;
  std::vector<KxString> complexTexts;
  const int numDatasets = m_accessLayer.GetNumDatasets();
  MqVdmAttributes attributes;
  for (int i = 0; i < numDatasets; i++) {
    const KxString name = m_accessLayer.GetDatasetName(i);
    const bool coordinates =
        m_bDisplacementFromCoordinates && MqVdmAccessLayer::IsPositionDataset(name);
    // Position datasets are let in by their own flag, since a name such as "X.N" would be turned
    // away as model data. For the others the second number must stay below 999999, which keeps it
    // inside the six digits that the packed state codes further down leave for the step.
    const bool candidate =
        coordinates || (!IsModelDataset(name) && GetDatasetNameID(name, 2) < 999999);
    if (!candidate) continue;
    const int mapping = MqVdmAccessLayer::GetDatasetEntityKind(name);
    if (mapping == -99) continue;
    // Every attribute the description asks for, from one read of the dataset's list.
    m_accessLayer.ReadAttributes(name, attributes);
    KxString contents;
    // A dataset without a "Contents" text has no name to show and is passed over.
    if (!attributes.GetString("Contents", contents) || contents.IsEmpty()) continue;
    KxString complex;
    if (!attributes.GetString("Complex", complex)) complex = u"";

    auto* info = new VdmResultInfo;
    // The dataset's own index serves as its ID; FindResultInfoByDataset and
    // GetDatasetIndicesOfResult work with this number.
    info->VdmID = i;
    info->sDatasetName = name;
    info->sContent = GetResultDisplayName(contents);
    info->sResultName = attributes.rootRead ? MqVdmAccessLayer::GetResultNameByCode(attributes.root)
                                            : KxString(u"");
    if (!complex.IsEmpty()) info->sContent += u"(" + complex + u")";
    info->ieResMapping = mapping;
    info->ieResType = ResultTypeOf(name, attributes);
    info->ieStrainType = StrainTypeOf(name, attributes);
    info->ieRefType = ReferenceTypeOf(attributes);
    info->fRefValue = ReferenceValueOf(attributes, info->ieRefType);
    if (!attributes.GetInt("BucklingMode", &info->iBucklingMode)) info->iBucklingMode = 0;
    info->sUnit = UnitNameOfRoot(attributes.root);
    // Replaces what the attributes gave, the "Complex" suffix included: the coordinates are
    // offered as a displacement, and type 3 makes them one that is loaded by default.
    if (coordinates) {
      info->sContent = u"Displacement";
      info->ieResType = 3;
    }
    KxString link;
    // Every result keeps its own section dataset: strains of two shell surfaces beside
    // stresses of three points each come with the result-section set of their link.
    if (attributes.GetString("Link.Section", link))
      info->iSectionLink = m_accessLayer.FindDatasetIndex(link);
    if (attributes.GetString("Link.Layers", link))
      info->iLayersLink = m_accessLayer.FindDatasetIndex(link);
    const int position = m_papResultInfos->Add(info);
    // Entered at once rather than by the final indexing, so that the dataset can be looked up even
    // if a later one makes the build fail.
    m_firstByDataset.emplace(i, position);
    complexTexts.push_back(complex);
    // The control character keeps name and "Complex" text apart in the key; simply joined, "AB"
    // with "C" would equal "A" with "BC". The third pass must form the key in the same way.
    const KxString base = GetBaseDatasetName(name) + u"\x1f" + complex;
    siblingsByBase[std::u16string(~base)].push_back(position);
    if (GetDatasetNameID(name, 2) > 0) singleId = false;
    // Results that link to the same section dataset share one set: the first builds it and the
    // later ones find it here.
    if (info->iSectionLink >= 0 && !FindResultSectionSet(info->iSectionLink) &&
        !BuildResultSectionsInfo(*info))
      return false;
  }
  const int numInfos = m_papResultInfos->GetSize();
  m_iNumResultInfos = numInfos;

  // With no results the minimum stays at INT_MAX, but nothing uses it then, because the loops that
  // call pairOf do not run.
  int minimum = INT_MAX, maximum = 0;
  for (int r = 0; r < numInfos; r++) {
    const int id = GetDatasetNameID((*m_papResultInfos)[r]->sDatasetName, 1);
    minimum = std::min(minimum, id);
    maximum = std::max(maximum, id);
  }
  const bool stepsOnly = UseStepNumbersOnly() || singleId;
  // Load cases counted from the lowest id, or the file's own ids where the reader keeps
  // them (all of them positive, and few enough digits that the state ids after them stay
  // in range).
  const long long firstCase =
      KeepsLoadCaseIds() && minimum >= 1 && maximum < 100000000 ? 1 : minimum;
  // Gives the load case and step of a result from the numbers in its name. Take a lowest first
  // number of 3 and a dataset numbered :5:2. Counted by steps alone it is case 1, step 3; counted
  // from the lowest it is case 3, step 2; where the file's own IDs are kept, firstCase is 1 and it
  // is case 5, step 2.
  auto pairOf = [&](const VdmResultInfo* info) {
    const long long id1 = GetDatasetNameID(info->sDatasetName, 1);
    const long long id2 = GetDatasetNameID(info->sDatasetName, 2);
    return stepsOnly ? std::make_pair(1LL, id1 - minimum + 1)
                     : std::make_pair(id1 - firstCase + 1, id2);
  };
  // The ordered set drops repeats and sorts by load case and then by step, so the state IDs given
  // out below rise in that order.
  std::set<long long> codes;
  for (int r = 0; r < numInfos; r++) {
    auto pair = pairOf((*m_papResultInfos)[r]);
    // Case 2 with step 7 becomes 2000007; the division and remainder by 1000000 below take it
    // apart again.
    codes.insert(pair.first * 1000000 + pair.second);
  }
  FreeStateKeys();
  m_papStateKeys = new VdmStateKeyPtrArray;
  m_stateByPair.clear();
  // State ids follow every load case id: the load case groups take those.
  long long stateBase = 1000;
  // The highest load case is rounded up to the next thousand above it: 2500 gives a base of 3000,
  // and 1000 gives 2000. Up to case 999 the base stays 1000. GetStateInfos lists load cases and
  // states together, so their IDs must not meet.
  if (!codes.empty() && *codes.rbegin() / 1000000 >= stateBase)
    stateBase = (*codes.rbegin() / 1000000 / 1000 + 1) * 1000;
  int p = 0;
  for (long long code : codes) {
    auto* key = new VdmStateKey;
    key->iStateID = static_cast<int>(stateBase) + p++;
    key->iLoadCase = static_cast<int>(code / 1000000);
    key->iStep = static_cast<int>(code % 1000000);
    m_papStateKeys->Add(key);
    // This map is how the third pass, and FindStateID in general, gets from a case and step to the
    // state.
    m_stateByPair[VdmPairCode(key->iLoadCase, key->iStep)] = key->iStateID;
  }

  int group = 0;
  for (int r = 0; r < numInfos; r++) {
    VdmResultInfo* info = (*m_papResultInfos)[r];
    auto pair = pairOf(info);
    // Done before the test for an existing group: a result that was numbered as the sibling of an
    // earlier one still needs its own state.
    info->iStateID = FindStateID(static_cast<int>(pair.first), static_cast<int>(pair.second));
    // -1 marks a result that no group has taken yet.
    if (info->iResultID != -1) continue;
    const KxString base = GetBaseDatasetName(info->sDatasetName) + u"\x1f" + complexTexts[r];
    // The group collects the tables with this base name and "Complex" text over the states, so one
    // result ID stands for the same quantity at each of its states, and for several tables where
    // one state has them.
    for (int sibling : siblingsByBase[std::u16string(~base)]) {
      VdmResultInfo* member = (*m_papResultInfos)[sibling];
      member->iResultID = group;
      member->AddAttribute(u"Reader ID", KxString(group));
    }
    group++;
  }
  m_iNumResultGroups = group;
  // The IDs entered in the maps are final only now; an earlier indexing would have filed the
  // results under -1.
  IndexResultInfos();
  return true;
}

// Positions are visited in ascending order and emplace keeps an existing entry, so the "first"
// maps point to the earliest result of a key. m_allByPair keeps the whole list in that same order,
// which decides which table comes first when several are merged.
void MqVdmReader::IndexResultInfos()
{
  m_firstByResult.clear();
  m_firstByState.clear();
  m_firstByPair.clear();
  m_allByPair.clear();
  m_datasetsByResult.clear();
  m_resultsByState.clear();
  for (int r = 0; m_papResultInfos && r < m_papResultInfos->GetSize(); r++) {
    const VdmResultInfo* info = (*m_papResultInfos)[r];
    m_datasetsByResult[info->iResultID].push_back(info->VdmID);
    m_resultsByState[info->iStateID].push_back(info->iResultID);
    m_firstByDataset.emplace(info->VdmID, r);
    m_firstByResult.emplace(info->iResultID, r);
    m_firstByState.emplace(info->iStateID, r);
    m_firstByPair.emplace(VdmPairCode(info->iStateID, info->iResultID), r);
    m_allByPair[VdmPairCode(info->iStateID, info->iResultID)].push_back(r);
  }
}

// ---- units -------------------------------------------------------------------------

KxString MqVdmReader::GetUnitCodeName(int code)
{
  for (const VdmUnitName& u : kUnitNames)
    if (u.code == code) return KxString(u.name);
  return KxString(u"");
}

void MqVdmReader::ReadUnits()
{
  if (!m_accessLayer.IsOpen()) return;
  // The model the layer loaded at the open holds them: the file is not read again.
  vis_Units* units = m_accessLayer.GetUnits();
  if (!units) return;
  // The list is made once; when the results are described again the names are overwritten in
  // place.
  if (m_asUnitNames.GetCount() == 0) m_asUnitNames.Alloc(6, -1, true);
  for (int q = 0; q < 6 && q < m_asUnitNames.GetCount(); q++) {
    // Starts at 0, a code the name table does not hold, so the name stays empty if the kit sets
    // nothing.
    int code = 0;
    vis_UnitsGetBase(units, kUnitQuantities[q], &code);
    m_asUnitNames[q] = GetUnitCodeName(code);
  }
}

KxString MqVdmReader::GetUnitName(const KxString& datasetName)
{
  if (m_asUnitNames.GetCount() == 0) return KxString(u"");
  MqVdmAttributes attributes;
  if (!m_accessLayer.ReadAttributes(datasetName, attributes)) return KxString(u"");
  return UnitNameOfRoot(attributes.root);
}

// The first row with this quantity decides. The bound on the index covers a name list that was not
// made because the file holds no units.
KxString MqVdmReader::UnitNameOfRoot(int root)
{
  for (const VdmQuantityUnit& q : kQuantityUnits)
    if (q.quantity == root && q.unitIndex < m_asUnitNames.GetCount())
      return m_asUnitNames[q.unitIndex];
  return KxString(u"");
}

// ---- dataset-name tests ------------------------------------------------------------

bool MqVdmReader::IsModelDataset(const KxString& name)
{
  // The sectioned forms such as "S.SEC.ALL." are in the list too, so those datasets are refused
  // even though plain "S." names are results.
  for (const char* prefix : kModelPrefixes)
    if (VdmShorterMatch(name, prefix)) return true;
  // These two names must match exactly, but a dataset may carry numbers behind a colon:
  // "OFFSET.VEC.EL:1" is cut to "OFFSET.VEC.EL" before it is compared.
  const int colon = name.Find(u':');
  const KxString plain = colon < 0 ? name : name.Left(colon);
  for (const char* full : kModelDatasetNames)
    if (plain == full) return true;
  return false;
}

// Returns the family of the first matching row of kFamilies, or 6 when no word matches. The result
// type, and whether a strain type applies, depend on it.
int MqVdmReader::GetQuantityFamily(const KxString& name)
{
  for (const VdmFamilyRow& row : kFamilies)
    for (const char* word : row.words) {
      if (!word) break;
      if (VdmShorterMatch(name, word)) return row.family;
    }
  return 6;
}

// Returns the number that follows the n-th colon, counted from 1. For "S.E:3:12" and n = 2 the
// loop leaves p at the second colon and finds no further one, so the rest of the name, "12", is
// converted. For n = 1 the text between the two colons gives 3. A name with fewer colons gives 0,
// the same as a number 0.
int MqVdmReader::GetDatasetNameID(const KxString& name, int n)
{
  int colon = name.Find(u':');
  int p = -1;
  for (int k = 0; k < n; k++) {
    if (colon < 0) return 0;
    p = colon;
    colon = name.Find(u':', p + 1);
  }
  if (p < 0) return 0;
  const KxString text = colon < 0 ? name.Mid(p + 1) : name.Mid(p + 1, colon - p - 1);
  return text.ToInt(0);
}

// Removes what tells apart the states, sections and phases of one quantity, so that they fall into
// one group. "S.SEC.2.E:1:3" first loses its numbers, then ".SEC." and the "2" after it, and
// becomes "S.E".
KxString MqVdmReader::GetBaseDatasetName(const KxString& name)
{
  KxString base = name;
  const int colon = base.Find(u':');
  if (colon >= 0) base = base.Left(colon);
  for (const char16_t* marker : {u".SEC.", u".PHA."}) {
    const int a = base.Find(KxString(marker));
    // A marker at the very start is left alone, as removing it would leave no quantity name in
    // front.
    if (a <= 0) continue;
    // Both markers are five characters long, so the search for the next dot starts just behind
    // them. If there is none, the rest of the name is dropped: "S.SEC.2" becomes "S".
    const int dot = base.Find(u'.', a + 5);
    base = dot < 0 ? base.Left(a) : base.Left(a) + base.Mid(dot);
  }
  return base;
}

int MqVdmReader::GetReferenceType(const KxString& name)
{
  MqVdmAttributes attributes;
  m_accessLayer.ReadAttributes(name, attributes);
  return ReferenceTypeOf(attributes);
}

// The order decides for a dataset with more than one of these attributes: frequency goes before
// time, and time before load factor. The null pointer asks only whether the attribute is there.
// -99 means that the state has no reference value.
int MqVdmReader::ReferenceTypeOf(const MqVdmAttributes& attributes)
{
  if (attributes.GetFloat("Frequency", nullptr)) return 2;
  if (attributes.GetFloat("Time", nullptr)) return 1;
  if (attributes.GetFloat("LoadFactor", nullptr)) return 3;
  return -99;
}

float MqVdmReader::GetReferenceValue(const KxString& name, int referenceType)
{
  MqVdmAttributes attributes;
  m_accessLayer.ReadAttributes(name, attributes);
  return ReferenceValueOf(attributes, referenceType);
}

// Takes the type that ReferenceTypeOf returned, so the attribute read is the one that decided the
// type. An unknown type or a failed read gives 0, which cannot be told from a stored 0.
float MqVdmReader::ReferenceValueOf(const MqVdmAttributes& attributes, int referenceType)
{
  const char* attribute = referenceType == 1   ? "Time"
                          : referenceType == 2 ? "Frequency"
                          : referenceType == 3 ? "LoadFactor"
                                               : nullptr;
  float value = 0.0f;
  if (!attribute || !attributes.GetFloat(attribute, &value)) return 0.0f;
  return value;
}

// The number of items a result block must hold, by what the dataset's values belong to: nodes,
// elements or the nodes of elements. Other kinds give 0, and GetResults then returns an empty
// block.
int MqVdmReader::GetNumMappedItems(const KxString& name)
{
  switch (MqVdmAccessLayer::GetDatasetEntityKind(name)) {
    case 1:
      return m_iNumNodes;
    case 2:
      return m_iNumElements;
    case 3:
      return m_iNumElementNodes;
    default:
      return 0;
  }
}

// ---- lookups -----------------------------------------------------------------------

namespace {
// The index holds positions in the list and not pointers, so it is of use only with the list it
// was built from; a null list or an unknown key gives null.
VdmResultInfo* VdmLookup(const VdmResultInfoPtrArray* infos,
                         const std::unordered_map<int, int>& index, int key)
{
  auto it = index.find(key);
  return infos && it != index.end() ? (*infos)[it->second] : nullptr;
}
}  // namespace

VdmResultInfo* MqVdmReader::FindResultInfoByDataset(int datasetIndex) const
{
  return VdmLookup(m_papResultInfos, m_firstByDataset, datasetIndex);
}

// When several tables share the state and result, this gives the first of them; FindResultInfos
// gives the whole list.
VdmResultInfo* MqVdmReader::FindResultInfo(int stateID, int resultID) const
{
  auto it = m_firstByPair.find(VdmPairCode(stateID, resultID));
  return m_papResultInfos && it != m_firstByPair.end() ? (*m_papResultInfos)[it->second] : nullptr;
}

// Returns the tables in the order of the description list, which follows the dataset numbers.
// Callers treat the front one as the main table and the others as sources for its gaps.
std::vector<const VdmResultInfo*> MqVdmReader::FindResultInfos(int stateID, int resultID) const
{
  std::vector<const VdmResultInfo*> infos;
  auto it = m_allByPair.find(VdmPairCode(stateID, resultID));
  if (!m_papResultInfos || it == m_allByPair.end()) return infos;
  for (int r : it->second) infos.push_back((*m_papResultInfos)[r]);
  return infos;
}

VdmResultInfo* MqVdmReader::FindResultInfoByResultID(int resultID) const
{
  return VdmLookup(m_papResultInfos, m_firstByResult, resultID);
}

// Returns the first result of the state. GetStateInfos takes the time, frequency or load factor of
// the whole state from it.
VdmResultInfo* MqVdmReader::FindResultInfoByState(int stateID) const
{
  return VdmLookup(m_papResultInfos, m_firstByState, stateID);
}

namespace {
// The ascending distinct values listed under a key; empty for a key not there.
KxIntArray VdmSortedValues(const std::unordered_map<int, std::vector<int>>& index, int key)
{
  KxIntArray values;
  auto it = index.find(key);
  if (it == index.end()) return values;
  // Sorted in a copy: the map's own list keeps its order, and the function can serve const
  // callers.
  std::vector<int> sorted = it->second;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  values.Set(sorted.data(), int(sorted.size()));
  return values;
}
}  // namespace

KxIntArray MqVdmReader::GetDatasetIndicesOfResult(int resultID) const
{
  return VdmSortedValues(m_datasetsByResult, resultID);
}

KxIntArray MqVdmReader::GetResultIDsOfState(int stateID) const
{
  return VdmSortedValues(m_resultsByState, stateID);
}

// The keys hold a load case once for each of its steps, so repeats are dropped before sorting.
KxIntArray MqVdmReader::GetLoadCases() const
{
  KxIntArray cases;
  for (int k = 0; k < GetNumStateKeys(); k++) cases.AddUnique((*m_papStateKeys)[k]->iLoadCase);
  cases.Sort();
  return cases;
}

// -1 for a pair that no state has, which is also how a result without a state would be marked.
int MqVdmReader::FindStateID(int loadCase, int step) const
{
  auto it = m_stateByPair.find(VdmPairCode(loadCase, step));
  return it == m_stateByPair.end() ? -1 : it->second;
}

// ---- result sections ---------------------------------------------------------------

int MqVdmReader::GetSectionKindOfPositions(const KxIntArray& positions)
{
  // Expects the positions distinct and ascending, as its caller prepares them, because they are
  // compared by place. A single position is its own kind; the pair 1, 8 gives 6, the pair 7, 8
  // gives 2, the pair 1, 7 gives 5, and 1, 7, 8 together give 3. Other combinations give -1.
  const int n = positions.GetCount();
  if (n == 1) return positions[0];
  if (n == 2) {
    if (positions[0] == 1 && positions[1] == 8) return 6;
    if (positions[0] == 7 && positions[1] == 8) return 2;
    if (positions[0] == 1 && positions[1] == 7) return 5;
  }
  if (n == 3 && positions[0] == 1 && positions[1] == 7 && positions[2] == 8) return 3;
  return -1;
}

// For faults the reader finds in the data itself. The return value is that of SetError, so callers
// can return it directly as their own failure.
bool MqVdmReader::SectionFail(const char* function, const KxString& message)
{
  return SetError(KX_LOC(function), KX_ERR_FILE_READ, message);
}

bool MqVdmReader::LayerFail(const char* function, const KxString& message)
{
  // The layer's record says what of the file failed and the kit's reason: it is the cause.
  if (m_accessLayer.HasError())
    return SetErrorFrom(KX_LOC(function), m_accessLayer, KX_ERR_FILE_READ, message);
  return SetError(KX_LOC(function), KX_ERR_FILE_READ, message);
}

// Sets are made only for links of 0 or more, so a result without a section dataset, whose link is
// negative, finds none.
VdmResultSectionSet* MqVdmReader::FindResultSectionSet(int linkDataset) const
{
  for (VdmResultSectionSet* set : m_apResultSectionSets)
    if (set->iLinkDataset == linkDataset) return set;
  return nullptr;
}

KxString MqVdmReader::UnreadableText(const VdmResultInfo& info)
{
  // A solver's table is named in capitals and digits, a letter first (OUGV1, OES1X1);
  // other files give their source otherwise (a dataset number, a quantity's name).
  KxString source;
  if (!m_accessLayer.GetAttributeString(info.sDatasetName, u"DataSource", source))
    source = KxString();
  const KxString table = source.Trimmed();
  // " OES1X1 " is trimmed and accepted as a table name, while "S_VONMISES" fails on the underscore
  // and "12" on its first character. The message then names the content alone.
  bool named = table.GetLength() > 0 && table[0] >= u'A' && table[0] <= u'Z';
  for (int k = 0; named && k < table.GetLength(); k++)
    named = (table[k] >= u'A' && table[k] <= u'Z') || (table[k] >= u'0' && table[k] <= u'9');
  return named ? info.sContent + u" of table " + table + u" cannot be read"
               : info.sContent + u" cannot be read";
}

int MqVdmReader::SectionIDAt(const VdmResultInfo& info, int sectionID) const
{
  // A result is offered the section layers of the first state that gives it; a later
  // state may link its values to another section dataset (a damage table whose plies
  // differ by step), whose layers carry other IDs: the layer asked for is the one of that
  // state's set of the same kind at the same place (or of the same number).
  const VdmResultSectionSet* own = FindResultSectionSet(info.iSectionLink);
  // The ID is returned as it came when no layer was asked for, when this result has no set, or
  // when its own set already knows the ID.
  if (sectionID < 0 || !own || own->FindSectionLayer(sectionID)) return sectionID;
  const VdmResultSectionInfo* asked = nullptr;
  // Finds out what the foreign ID stood for: the other sets are searched until one knows it. Layer
  // IDs are built from the set's dataset number, as in set 5 giving 5002 for its third layer.
  for (const VdmResultSectionSet* set : m_apResultSectionSets)
    if (set != own && (asked = set->FindSectionLayer(sectionID)) != nullptr) break;
  if (!asked) return sectionID;
  for (int i = 0; i < own->apSectionLayers.GetSize(); i++) {
    const VdmResultSectionInfo* layer = own->apSectionLayers[i];
    if (!layer || layer->iKind != asked->iKind || layer->bByNumber != asked->bByNumber) continue;
    // Numbered layers are compared by their number, since the same place can mean another number
    // in another set; the others are compared by place. If sets 5 and 9 hold one kind each,
    // unnumbered, 5002 is translated to 9002.
    const bool same = asked->bByNumber ? layer->GetLayerValue(layer->iLayer) ==
                                             asked->GetLayerValue(asked->iLayer)
                                       : layer->iLayer == asked->iLayer;
    if (same) return layer->iID;
  }
  // Without a counterpart the foreign ID goes back unchanged, and a search in the result's own set
  // then finds no layer, which is how the merging functions know to skip the table.
  return sectionID;
}

// Fills the set of the result's linked section dataset, making the set first if there is none. The
// layers dataset is optional; without it the kinds come from the section entries alone.
bool MqVdmReader::BuildResultSectionsInfo(VdmResultInfo& info)
{
  const char* where = "MqVdmReader::BuildResultSectionsInfo()";
  if (info.iSectionLink < 0) return SectionFail(where, u"Link.Section reference not found.");
  KxString sectionName;
  if (!m_accessLayer.GetAttributeString(info.sDatasetName, u"Link.Section", sectionName))
    return SectionFail(where,
                       u"Error reading attribute 'Link.Section' in dataset " + info.sDatasetName);
  VdmResultSectionSet* set = FindResultSectionSet(info.iSectionLink);
  if (!set) {
    set = new VdmResultSectionSet(info.iSectionLink);
    // Listed before it is filled. If a read below fails, the set stays in the list without layers,
    // where Close will find and delete it.
    m_apResultSectionSets.push_back(set);
  }
  KxIntArray sections, layers;
  // No error is recorded here on failure; the layer's record holds the reason, and Init looks
  // there when the reader has none.
  if (!m_accessLayer.ReadArrayDataset(sectionName, sections)) return false;
  if (info.iLayersLink >= 0) {
    KxString layersName;
    if (!m_accessLayer.GetAttributeString(info.sDatasetName, u"Link.Layers", layersName))
      return SectionFail(where,
                         u"Error reading attribute 'Link.Layers' in dataset " + info.sDatasetName);
    if (!m_accessLayer.ReadArrayDataset(layersName, layers)) return false;
  }
  if (!FillResultSectionSet(*set, sections, layers)) {
    set->Clear();
    return false;
  }
  return true;
}

namespace {
// Whether the elements of `kind` list layer numbers of their own, one layer per run of
// values: then `numbers` holds every number any of them has, ascending. Not so where every
// element lists 1, 2, ... in order (the numbers are its positions), where an element lists
// a number twice, or for a kind whose layers have several runs (bottom and top, ...) or
// none (integration points).
bool VdmOwnLayerNumbersOfKind(const VdmResultSectionSet& set, int kind, std::vector<int>& numbers)
{
  numbers.clear();
  // Kinds outside these four cannot be numbered this way, so their layers are offered by position.
  if (kind != 0 && kind != 1 && kind != 7 && kind != 8) return false;
  bool positions = true;
  for (int i = 0; i < set.apSections.GetSize(); i++) {
    const VdmResultSectionInfo* element = set.apSections[i];
    // Elements of other kinds or without layers have no say in how this kind is numbered.
    if (!element || element->iKind != kind || element->iNumLayers < 1) continue;
    const KxIntArray& values = element->GetLayerValues();
    // One value per layer is required. A differing count means the values cannot serve as the
    // layers' numbers.
    if (values.GetCount() != element->iNumLayers) return false;
    // Marks where this element's numbers begin in the shared list, so that the check for repeats
    // below looks at this element alone; the same number on two elements is allowed.
    const size_t first = numbers.size();
    for (int k = 0; k < values.GetCount(); k++) {
      positions = positions && values[k] == k + 1;
      numbers.push_back(values[k]);
    }
    std::vector<int> own(numbers.begin() + std::ptrdiff_t(first), numbers.end());
    std::sort(own.begin(), own.end());
    if (std::adjacent_find(own.begin(), own.end()) != own.end()) return false;
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  // Elements listing 1, 2, 3 and 1, 2 leave positions true, so the answer is no. Elements listing
  // 1, 3 and 2, 3 make it false, and numbers holds 1, 2, 3 for the caller.
  return !positions && !numbers.empty();
}
}  // namespace

// Makes one record per element from the section entries, and from these the list of layers the
// user can choose. On failure the set is left empty, so no half-filled set is used later.
bool MqVdmReader::FillResultSectionSet(VdmResultSectionSet& set, const KxIntArray& sections,
                                       const KxIntArray& layers)
{
  set.Clear();
  const int n = sections.GetCount();
  // Distinct records by kind, ascending.
  std::vector<VdmResultSectionInfo*> distinct;
  // The place in the layers dataset where the current element's entries begin. The entries of the
  // elements follow one another without gaps, so the cursor moves on by each element's own count.
  long long cursor = 0;
  for (int i = 0; i < n; i++) {
    auto* record = new VdmResultSectionInfo;
    int kind = 0, m = 0;
    MqVdmAccessLayer::SplitSectionEntry(sections[i], &kind, &m);
    record->iKind = kind;
    record->iNumLayers = m;
    record->iLinkDataset = set.iLinkDataset;
    if (layers.GetCount() > 0 && m > 0) {
      // Tested before the entries are read, as a section entry may promise more layers than the
      // linked dataset holds. The record is not yet in the set and has to be deleted by hand.
      if (cursor + m > layers.GetCount()) {
        delete record;
        set.Clear();
        return SectionFail("MqVdmReader::BuildResultSectionsInfo()",
                           KxString::Formatted("Error reading Link.Layers data: %d entries for "
                                               "%lld layers",
                                               layers.GetCount(), cursor + m));
      }
      KxIntArray positions;
      for (int k = 0; k < m; k++) {
        int high = 0, low = 0;
        // The upper part of a layer entry is the position that helps to find the kind, the lower
        // part the value kept for the layer.
        MqVdmAccessLayer::SplitSectionEntry(layers[static_cast<int>(cursor) + k], &high, &low);
        record->aiLayerValues.Add(low);
        positions.AddUnique(high);
      }
      positions.Sort();
      cursor += m;
      // A kind given in the section entry stands; one of 0 is worked out from the positions found
      // in the layers.
      if (record->iKind == 0) record->iKind = GetSectionKindOfPositions(positions);
    }
    // Once this succeeds the record stays with the set, and distinct below merely points to it.
    if (set.apSections.Add(record) < 0) {
      delete record;
      set.Clear();
      return false;
    }
    // Each kind is offered as many layers as its element of most layers has (the first
    // such element names them): laminates of different ply counts, and elements of none
    // among them, keep every layer within reach.
    auto at = std::lower_bound(distinct.begin(), distinct.end(), record->iKind,
                               [](const VdmResultSectionInfo* a, int k) { return a->iKind < k; });
    // lower_bound gives the place where the kind belongs, so inserting there keeps the list
    // ascending. The strict comparison below leaves the earlier element in place on a tie: with 3,
    // 5 and 5 layers the second element stands for the kind.
    if (at == distinct.end() || (*at)->iKind != record->iKind)
      distinct.insert(at, record);
    else if (record->iNumLayers > (*at)->iNumLayers)
      *at = record;
  }
  // Counts on over the kinds, so that the layer IDs within a set are distinct. For linked dataset
  // 12 they are 12000, 12001 and so on.
  int r = 0;
  for (const VdmResultSectionInfo* d : distinct) {
    std::vector<int> numbers;
    if (VdmOwnLayerNumbersOfKind(set, d->iKind, numbers)) {
      // The elements number their layers each in their own way: one section layer per
      // number, shown on every element that has a layer of that number.
      KxIntArray values;
      values.Set(numbers.data(), int(numbers.size()));
      for (int k = 0; k < int(numbers.size()); k++) {
        // A copy, because the record in the set still describes its element, while this one gets a
        // layer number and ID, and here also the combined list of numbers.
        auto* layer = new VdmResultSectionInfo(*d);
        layer->iNumLayers = int(numbers.size());
        layer->SetLayerValues(values);
        layer->bByNumber = true;
        layer->iLayer = k;
        layer->iID = set.iLinkDataset * 1000 + r++;
        set.apSectionLayers.Add(layer);
      }
      continue;
    }
    for (int k = 0; k < d->iNumLayers; k++) {
      auto* layer = new VdmResultSectionInfo(*d);
      layer->iLayer = k;
      layer->iID = set.iLinkDataset * 1000 + r++;
      set.apSectionLayers.Add(layer);
    }
  }
  return true;
}

// Picks one section layer out of values that hold the layers of all elements one after another.
// Without sizes an element has one group of components per layer, with sizes one group for each of
// its nodes. The output keeps a place for each element covered, so it can be read without knowing
// the sections.
bool MqVdmReader::ExtractSectionValues(const char* where, const VdmResultInfo& info, int sectionID,
                                       int numComponents, const KxIntArray* sizes,
                                       const KxFloatArray& values, KxFloatArray& out)
{
  VdmResultSectionSet* set = FindResultSectionSet(info.iSectionLink);
  const VdmResultSectionInfo* layer = set ? set->FindSectionLayer(sectionID) : nullptr;
  if (!layer || numComponents < 1) return SectionFail(where, u"Error reading result");
  // Elements beyond the sizes read have no values of their own.
  const int n = sizes ? std::min(set->GetNumSections(), sizes->GetCount()) : set->GetNumSections();
  // Computed as long long, since components times nodes is added up over the whole model; the
  // total is checked against INT_MAX before anything is allocated.
  auto width = [&](int i) {
    return static_cast<long long>(numComponents) * (sizes ? std::max(0, (*sizes)[i]) : 1);
  };
  long long total = 0;
  for (int i = 0; i < n; i++) total += width(i);
  out.Free();
  if (total > INT_MAX || (total > 0 && !out.Alloc(int(total), -1, true)))
    return SectionFail(where, u"Error reading result");
  // Per element, iNumLayers runs of w values in, one run of w values out.
  long long t = 0, o = 0;
  for (int i = 0; i < n; i++) {
    const VdmResultSectionInfo* element = set->GetSection(i);
    const long long w = width(i);
    // Which of this element's runs belongs to the chosen layer; -1 when it has none, because
    // elements may differ in kind and number of layers.
    const int run = element ? layer->GetRunOf(*element) : -1;
    const long long start = t + w * run;
    // The test for a negative run must come first, as start is meaningless then. With 6 components
    // and 4 nodes w is 24: for run 1 the values start 24 behind the element's first, and an
    // element of 3 layers moves t on by 72 and o by 24.
    if (run >= 0 && start + w <= values.GetCount()) {
      for (long long v = 0; v < w; v++) out[int(o + v)] = values[int(start + v)];
    } else if (w > 0) {
      // Elements without this layer, or with values beyond those delivered, are marked undefined
      // rather than left at some number that could pass for a result.
      out.SetRange(int(o), int(w), KX_FLOAT_UNDEFINED);
    }
    o += w;
    if (element) t += w * element->iNumLayers;
  }
  return true;
}

// One value group per element and layer, hence the null for the sizes.
bool MqVdmReader::GetSectionElementResults(const VdmResultInfo& info, int sectionID,
                                           int numComponents, const KxFloatArray& values,
                                           KxFloatArray& out)
{
  return ExtractSectionValues("MqVdmReader::GetSectionElementResults()", info, sectionID,
                              numComponents, nullptr, values, out);
}

// The number of values depends on the node count of each element, so the sizes are read first and
// a failure to read them ends the request.
bool MqVdmReader::GetSectionElementNodeResults(const VdmResultInfo& info, int sectionID,
                                               int numComponents, const KxFloatArray& values,
                                               KxFloatArray& out)
{
  KxIntArray sizes;
  if (!GetElementSizes(sizes)) return false;
  return ExtractSectionValues("MqVdmReader::GetSectionElementNodeResults()", info, sectionID,
                              numComponents, &sizes, values, out);
}

// Gives the number of nodes per element. The values go through ReadArrayDataset into the array
// passed in, which GetElementNodeOffsets relies on when it lends part of its own storage.
bool MqVdmReader::GetElementSizes(KxIntArray& sizes)
{
  return m_accessLayer.ReadArrayDataset(u"ELEM.SIZE.E", sizes);
}

// ---- metadata ----------------------------------------------------------------------

bool MqVdmReader::GetMetaData(KxFRMetaData& metaData, KxProgress*)
{
  // The results of the helper calls are not checked: a file without sets, for example, makes
  // GetSets return false and still has valid metadata.
  GetTitles(metaData);
  auto* model = new KxFRGeometry;
  // Geometry 0 is the single one; the element sets and set items below refer to it by this number.
  model->m_iID = 0;
  auto* part = new KxFRGeometryGroup;
  part->m_iID = 1;
  part->m_sName = u"One and only group";
  part->m_iReserved = 0;
  part->m_iGroupByIndex = 0;
  model->m_apGroups.Add(part);
  metaData.m_apGeometries.Add(model);
  GetSets(metaData.m_apSetInfos);
  GetElementPropertyInfo(metaData.m_apElementProperties);
  GetResultInfos(metaData.m_apResults);
  // GetResultSectionInfos makes its labels differ from entries already listed, so entries of an
  // earlier call would give the same layers new names.
  metaData.m_apResultSections.RemoveAll();
  GetResultSectionInfos(metaData.m_apResultSections);
  GetStateInfos(metaData.m_apStates);
  metaData.m_iAnalysisType = GetAnalysisType();
  return true;
}

void MqVdmReader::GetTitles(KxFRMetaData& metaData)
{
  KxString title, subtitle;
  const VdmResultInfo* titled = nullptr;
  // Runs through to the end, so the last result with a title supplies it. The subtitle is then
  // taken from that same dataset, which keeps the two from being mixed from different results.
  for (int r = 0; r < m_iNumResultInfos; r++) {
    const VdmResultInfo* info = GetResultInfo(r);
    KxString text;
    if (info && m_accessLayer.GetAttributeString(info->sDatasetName, u"Title", text)) titled = info;
  }
  if (titled) {
    if (!m_accessLayer.GetAttributeString(titled->sDatasetName, u"Title", title)) title = u"";
    if (!m_accessLayer.GetAttributeString(titled->sDatasetName, u"Subtitle", subtitle))
      subtitle = u"";
  }
  metaData.m_sAnalysisTitle = title.IsNull() ? KxString(u"") : title;
  metaData.m_sAnalysisDescription = subtitle.IsNull() ? KxString(u"") : subtitle;
}

// Returns false both when the search fails and when the file has no element sets.
bool MqVdmReader::GetSets(KxFRList<KxFRSetInfo>& sets)
{
  KxIntArray indices;
  if (!m_accessLayer.SearchDatasets(u"SET.ELEM.T:*", indices) || indices.GetCount() == 0)
    return false;
  for (int k = 0; k < indices.GetCount(); k++) {
    const KxString name = m_accessLayer.GetDatasetName(indices[k]);
    auto* entry = new KxFRSetInfo;
    // The number in the dataset name becomes the set ID, and GetSet later builds the name
    // "SET.ELEM.T:" again from it; changing one of the two needs the other changed too.
    entry->m_iID = GetDatasetNameID(name, 1);
    entry->m_iGeometryID = 0;
    entry->m_iItemType = 4;
    entry->m_iNumItems = m_accessLayer.GetDatasetLength(name);
    KxString setName;
    if (m_accessLayer.GetAttributeString(name, u"Name", setName))
      entry->m_sName = setName;
    else
      entry->m_sName = KxString::Formatted("Element set ID %d", entry->m_iID);
    sets.Add(entry);
  }
  return true;
}

bool MqVdmReader::GetElementPropertyInfo(KxFRList<KxFRElementProperty>& properties)
{
  auto* property = new KxFRElementProperty;
  // Index 0 is the column that GetElementProperties fills with the part of each element.
  property->m_iIndex = 0;
  KxIntArray partIds;
  m_accessLayer.GetElementPartIds(partIds);
  // The set drops repeated parts and lists them in ascending order; -1 is passed over as it names
  // no part.
  std::set<int> distinct(partIds.GetData(), partIds.GetData() + partIds.GetCount());
  for (int id : distinct) {
    if (id == -1) continue;
    auto* name = new KxFRElementPropertyName;
    name->m_iID = id;
    name->m_sName = m_accessLayer.GetPartName(id);
    property->m_apNames.Add(name);
  }
  properties.Add(property);
  return true;
}

// Makes one entry per group of siblings, with the group's first result as its pattern. Much of the
// work is in keeping the shown names apart, since different datasets may carry the same content
// text.
bool MqVdmReader::GetResultInfos(KxFRList<KxFRResult>& results)
{
  static const char16_t* const kSuffix[] = {u"", u" [N]", u" [E]", u" [EN]"};
  auto suffixOf = [](int mapping) { return mapping >= 1 && mapping <= 3 ? kSuffix[mapping] : u""; };
  std::vector<KxFRResult*> made;
  // For each name as it now stands, the positions in made that carry it. It must follow each
  // renaming, or a later entry would be compared with a name no longer in use.
  std::unordered_map<std::u16string, std::set<int>> positionsByName;
  for (int g = 0; g < m_iNumResultGroups; g++) {
    const VdmResultInfo* rep = FindResultInfoByResultID(g);
    if (!rep) continue;
    auto* entry = new KxFRResult;
    entry->m_iID = g;
    KxString name = rep->sContent;
    name.Replace(KxString(u"- Vibration Mode"), KxString(u""), 0, false);
    name.Trim(true);
    entry->m_iNumComponents = m_accessLayer.GetDatasetNumRows(rep->sDatasetName);
    entry->m_iKind = rep->ieResType;
    entry->m_iSubKind = rep->ieStrainType;
    entry->m_iMapping = rep->ieResMapping;
    entry->m_sUnit = rep->sUnit;
    entry->m_sText = rep->sResultName;
    entry->m_sName = name;
    // The first earlier entry that was given this plain name.
    auto found = positionsByName.find(std::u16string(~name));
    if (found != positionsByName.end() && !found->second.empty()) {
      const int k = *found->second.begin();
      KxFRResult* other = made[k];
      // Two entries "Stress", one per element and one per element node, become "Stress [E]" and
      // "Stress [EN]". If both belong to the same kind of item a suffix would not tell them apart,
      // so the second becomes "Stress*".
      if (other->m_iMapping == entry->m_iMapping) {
        entry->m_sName += u"*";
      } else {
        entry->m_sName += suffixOf(entry->m_iMapping);
        other->m_sName += suffixOf(other->m_iMapping);
        // This use of found has to come before the insertion on the next line: a new key can make
        // the unordered map rehash, which invalidates its iterators.
        found->second.erase(k);
        positionsByName[std::u16string(~other->m_sName)].insert(k);
      }
    }
    positionsByName[std::u16string(~entry->m_sName)].insert(int(made.size()));
    made.push_back(entry);
    KxStringArray keys;
    rep->GetAttributeNames(keys);
    // Takes along the "Reader ID" that BuildResultInfo attached to the group's members.
    for (int k = 0; k < keys.GetCount(); k++)
      entry->AddAttribute(keys[k], rep->GetAttribute(keys[k]));
    KxIntArray sectionIds;
    const KxIntArray datasets = GetDatasetIndicesOfResult(g);
    bool displacement = rep->ieResType == 3;
    for (int d = 0; d < datasets.GetCount(); d++) {
      const VdmResultInfo* info = FindResultInfoByDataset(datasets[d]);
      if (!info) continue;
      displacement = displacement || info->ieResType == 3;
      KxString link;
      // The first dataset of the group whose section set exists supplies the layer IDs. States
      // linked to another section dataset are not listed here; SectionIDAt translates the ID when
      // their values are read.
      if (sectionIds.GetCount() == 0 &&
          m_accessLayer.GetAttributeString(info->sDatasetName, u"Link.Section", link))
        if (const VdmResultSectionSet* set = FindResultSectionSet(info->iSectionLink))
          set->GetSectionIDs(sectionIds);
    }
    if (sectionIds.GetCount() > 0) entry->SetSectionIDs(&sectionIds);
    // The displacement flag: the data interface loads a displacement by default.
    entry->m_ucLoadDefault = displacement ? 1 : 0;
    results.Add(entry);
  }
  return true;
}

bool MqVdmReader::GetResultSectionInfos(KxFRList<KxFRResultSection>& sections)
{
  for (const VdmResultSectionSet* set : m_apResultSectionSets) {
    // Labels are made unique against the entries already listed, not among themselves.
    std::set<std::u16string> noted;
    for (int e = 0; e < sections.GetSize(); e++)
      noted.insert(std::u16string(~sections[e]->m_sName));
    for (int r = 0; r < set->apSectionLayers.GetSize(); r++) {
      const VdmResultSectionInfo* layer = set->apSectionLayers[r];
      auto* entry = new KxFRResultSection;
      entry->m_iID = layer->iID;
      KxString label = layer->GetLabel(layer->iLayer);
      if (noted.count(std::u16string(~label))) {
        KxString unique;
        // Tries "-1", "-2" and so on until the label is free; it comes to an end because noted is
        // finite and does not change inside the loop.
        for (int k = 1;; k++) {
          unique = label + KxString::Formatted("-%d", k);
          if (!noted.count(std::u16string(~unique))) break;
        }
        label = unique;
      }
      entry->m_sName = label;
      sections.Add(entry);
    }
  }
  return true;
}

// Lists the load cases as groups first, unless they are suppressed, and then the states, which
// name their load case as parent. Both kinds share one list and one range of IDs.
bool MqVdmReader::GetStateInfos(KxFRList<KxFRState>& states)
{
  const KxIntArray cases = GetLoadCases();
  if (cases.GetCount() == 0) return true;
  const bool suppress = SuppressLoadCaseGroups();
  if (!suppress)
    for (int c = 0; c < cases.GetCount(); c++) {
      auto* group = new KxFRState;
      group->m_iID = cases[c];
      group->m_bGroup = true;
      group->m_sName = GetLoadCaseHeading() + u" " + KxString(cases[c]);
      states.Add(group);
    }
  for (int k = 0; k < GetNumStateKeys(); k++) {
    const VdmStateKey* key = GetStateKey(k);
    auto* state = new KxFRState;
    state->m_iID = key->iStateID;
    const KxIntArray ids = GetResultIDsOfState(key->iStateID);
    // The IDs come sorted and without repeats, so two tables of one result at this state count as
    // a single result.
    state->SetResultIDs(&ids);
    if (!suppress) state->m_iParentID = key->iLoadCase;
    const VdmResultInfo* first = FindResultInfoByState(key->iStateID);
    // A state without a result, like one whose result has no reference attribute, falls to the
    // default case and is called an occurrence without a value.
    const int type = first ? first->ieRefType : -99;
    state->m_iReferenceKind = type;
    if (type != -99) state->m_fReferenceValue = first->fRefValue;
    // With load cases shown, a time state reads "Time (1, 2) 0.50000"; with the groups suppressed
    // it is "Time (2) 0.50000", because the case would mean nothing to the user.
    const KxString step = suppress ? KxString::Formatted("(%d)", key->iStep)
                                   : KxString::Formatted("(%d, %d)", key->iLoadCase, key->iStep);
    const KxString value = KxString::Formatted("%.5f", double(state->m_fReferenceValue));
    switch (type) {
      case 1:
        state->m_sName = u"Time " + step + u" " + value;
        break;
      case 2:
        state->m_sName = u"Frequency " + step + u" " + value;
        break;
      case 3:
        // A buckling mode is named as one, with its eigenvalue, whether its subcase holds
        // it alone, beside a static step or beside nonlinear load steps: an eigenvalue is
        // no load factor.
        if (first->iBucklingMode > 0)
          state->m_sName = KxString::Formatted("Buckling Mode %d ", first->iBucklingMode) + step +
                           u" Eigenvalue " + value;
        else
          state->m_sName = u"Load Factor " + step + u" " + value;
        break;
      default:
        state->m_sName = u"Occurrence " + step;
        break;
    }
    states.Add(state);
  }
  return true;
}

bool MqVdmReader::GetSet(int setID, KxFRSet& set, KxProgress*)
{
  const KxString name = KxString::Formatted("SET.ELEM.T:%d", setID);
  KxIntArray values;
  // An existing but empty set is no failure: its dataset is not read and the set gets no items.
  if (!m_accessLayer.FindDataset(name, nullptr) ||
      (m_accessLayer.GetDatasetLength(name) > 0 && !m_accessLayer.ReadArrayDataset(name, values)))
    return LayerFail("MqVdmReader::GetSet()", u"Error reading dataset " + name);
  const int n = values.GetCount();
  KxFRSetItem* items = n > 0 ? new KxFRSetItem[n] : nullptr;
  for (int i = 0; i < n; i++) {
    items[i].m_iGeometryID = 0;
    items[i].m_iGroupIndex = 0;
    // The file counts elements from 1 and the items count from 0; m_bIDs is set to false below
    // because these are positions and not element IDs.
    items[i].m_iValue = values[i] - 1;
  }
  set.SetItems(items, n);
  set.m_bIDs = false;
  return true;
}

// ---- geometry ----------------------------------------------------------------------

namespace {

// new[] storage of count entries, which the reader records take over (delete[]); null for
// a count below 1 or when memory runs out. The kit fills it in one go: a large block is
// advised for huge pages, as the records' own arrays are, which takes one fault per 2 MiB
// instead of one per 4 KiB.
template <class T>
T* VdmNewBlock(long long count)
{
  // The limit of INT_MAX matters to callers as well: a block that exists can have its count cast
  // to int without loss.
  if (count < 1 || count > INT_MAX) return nullptr;
  // The entries are not initialised, so whoever asks for a block must write all of it before
  // handing it on.
  T* block = new (std::nothrow) T[size_t(count)];
  if (block && KxAPIGetUseHugePages()) platform::AdviseHugePages(block, sizeof(T) * size_t(count));
  return block;
}

// Type codes by kit shape (0 point ... 7 hexahedron) and maxi 1, 2, 3.
const int kVdmTypeByShape[8][3] = {
    {18, 21, 21},  // point
    {21, 0, 1},    // line
    {21, 2, 3},    // triangle
    {21, 4, 5},    // quadrilateral
    {21, 7, 8},    // tetrahedron
    {21, 19, 20},  // pyramid
    {21, 12, 13},  // wedge
    {21, 9, 11},   // hexahedron
};

}  // namespace

// Turns a shape and its three orders into the program's element type. The special cases come first
// because the table only knows maxi; 21 is the answer for what it does not cover. Shape 3 with
// orders 3, 0, 0 gives 5.
int MqVdmReader::GetElementTypeCode(int shape, int maxi, int maxj, int maxk)
{
  if (MqVdmAccessLayer::DrawnByCorners(shape, maxi, maxj, maxk)) return kVdmTypeByShape[shape][1];
  if (MqVdmAccessLayer::IsRowOrderQuad9(shape, maxi, maxj, maxk)) return 6;
  // The shape must be known to lie within 0 to 7 before it is used as a row below. A nonzero maxk
  // rules out the table just for shapes from 4 on.
  if (shape < 0 || shape > 7 || maxj != 0 || (shape >= 4 && maxk != 0)) return 21;
  // An order of 0 is taken as 2, so a shape 7 without stated orders gets code 9 from the middle
  // column.
  if (maxi == 0) maxi = 2;
  if (maxi < 1 || maxi > 3) return 21;
  return kVdmTypeByShape[shape][maxi - 1];
}

bool MqVdmReader::GetGeometry(const KxFRGeometrySpec&, KxFRGeometryData& data, KxProgress* progress)
{
  // The node list block is touched once by the coordinates' conversion and again by the
  // node lists, instead of the conversion taking fresh pages of its own.
  m_pGeometryNodeBlock.reset(VdmNewBlock<int>(m_iNumElementNodes));
  // The nodes have to come first, since they use the block as scratch space; GetElements then
  // takes it away and writes the node lists into it.
  const bool ok = GetNodes(data, progress) && GetElements(data, progress);
  // Frees the block when GetNodes failed and GetElements did not get to take it.
  m_pGeometryNodeBlock.reset();
  return ok;
}

bool MqVdmReader::GetNodes(KxFRGeometryData& geometry, KxProgress*)
{
  const long long n = m_iNumNodes;
  // The product is formed as long long, so three times a large node count cannot overflow before
  // VdmNewBlock checks it.
  std::unique_ptr<float[]> coordinates(VdmNewBlock<float>(3 * n));
  std::unique_ptr<int[]> ids(VdmNewBlock<int>(n));
  // The group counts m_iNumNodes nodes: datasets of other lengths would be read past.
  const size_t scratchBytes =
      m_pGeometryNodeBlock ? sizeof(int) * size_t(std::max(0, m_iNumElementNodes)) : 0;
  // With no nodes VdmNewBlock gives null, so an empty node group is refused here along with failed
  // allocations and reads.
  if (!coordinates || !ids ||
      !m_accessLayer.ReadDatasetInto(u"X.N", coordinates.get(), 3 * n, m_pGeometryNodeBlock.get(),
                                     scratchBytes) ||
      !m_accessLayer.ReadDatasetInto(u"NID.N", ids.get(), n))
    return LayerFail("MqVdmReader::GetNodes()", u"Error reading nodes");
  auto group = std::make_unique<KxFRNodeGroup>();
  if (!group->Allocate(m_iNumNodes, false)) return false;
  // The group takes the arrays over from here; up to this point an early return frees them.
  group->SetCoordinates(coordinates.release());
  group->SetIDs(ids.release());
  geometry.AddNodeGroup(group.release());
  return true;
}

// Builds the element group from blocks that the group takes over, so that large lists need not be
// copied. The arrays nodes, offsets and ids are views of these blocks while the readers fill them.
bool MqVdmReader::GetElements(KxFRGeometryData& geometry, KxProgress*)
{
  const int n = m_iNumElements;
  // The arrays read into storage the group takes over; a thin reader that fills them
  // otherwise has its values copied in.
  std::unique_ptr<int[]> nodeBlock(m_pGeometryNodeBlock ? m_pGeometryNodeBlock.release()
                                                        : VdmNewBlock<int>(m_iNumElementNodes));
  std::unique_ptr<int[]> offsetBlock(VdmNewBlock<int>(static_cast<long long>(n) + 1));
  std::unique_ptr<int[]> idBlock(VdmNewBlock<int>(n));
  KxIntArray nodes, offsets, ids;
  if (nodeBlock) nodes.AttachBorrowed(nodeBlock.get(), m_iNumElementNodes);
  if (offsetBlock) offsets.AttachBorrowed(offsetBlock.get(), n + 1);
  if (idBlock) ids.AttachBorrowed(idBlock.get(), n);
  // m_polyStarts is filled only when the model has polygons or polyhedra. The file's own lists no
  // longer fit then, because some elements have other nodes than in the file.
  if (!m_polyStarts.empty()) {
    // The lists with the polygons and polyhedra taken as elements, made at the open.
    if (!nodeBlock || !offsetBlock) return false;
    std::copy(m_polyNodes.begin(), m_polyNodes.end(), nodeBlock.get());
    std::copy(m_polyStarts.begin(), m_polyStarts.end(), offsetBlock.get());
  } else if (!GetElementNodes(nodes, offsets)) {
    return false;
  }
  if (!GetElementIDs(ids)) return false;
  // Makes sure the block really holds the values. If the array still points to the block there is
  // nothing to do; if a reader gave the array other storage, the values are copied into a new
  // block and missing ones become 0.
  auto adopt = [](KxIntArray& array, std::unique_ptr<int[]>& block, long long count) -> int* {
    if (count < 1) return nullptr;
    if (!block || array.GetData() != block.get()) {
      block.reset(VdmNewBlock<int>(count));
      if (!block) return nullptr;
      const long long have = std::min<long long>(count, array.GetCount());
      if (have > 0) std::memcpy(block.get(), array.GetData(), size_t(have) * sizeof(int));
      for (long long i = std::max(0LL, have); i < count; i++) block[size_t(i)] = 0;
    }
    return block.get();
  };
  // The counts must be tested before offsets[n] is read, and the last offset must lie within the
  // node list, as the group's users index the nodes by it.
  if (offsets.GetCount() < n + 1 || ids.GetCount() < n || (n > 0 && offsets[n] > nodes.GetCount()))
    return SetError(KX_LOC("MqVdmReader::GetElements()"), KX_ERR_FILE_READ,
                    u"Error reading elements");
  auto group = std::make_unique<KxFRElementGroup>();
  if (n == 0) {
    // No elements: the offsets are the single entry 0.
    group->SetStartIndices(new int[1]{0});
    geometry.AddElementGroup(group.release());
    return true;
  }
  std::unique_ptr<int[]> typeBlock(VdmNewBlock<int>(n));
  if (!typeBlock || !group->Allocate(n, 0, 1, false, false)) return false;
  int* nodeData = adopt(nodes, nodeBlock, nodes.GetCount());
  int* offsetData = adopt(offsets, offsetBlock, static_cast<long long>(n) + 1);
  int* idData = adopt(ids, idBlock, n);
  if ((nodes.GetCount() > 0 && !nodeData) || !offsetData || !idData) return false;
  // Kept aside because Free sets the count to 0 before the length is stored in the group.
  const int length = nodes.GetCount();
  // The views let go of the blocks before these pass to the group, so that two owners do not deal
  // with the same memory.
  nodes.Free();
  offsets.Free();
  ids.Free();
  group->SetConnectivity(nodeBlock.release());
  group->m_iConnectivityLength = length;
  group->SetStartIndices(offsetBlock.release());
  group->SetIDs(idBlock.release());
  group->m_iNodeGroupIndex = 0;
  // Every element's code is written there, 21 where the file gives none.
  GetElementTypes(typeBlock.get());
  group->SetTypes(typeBlock.release());
  GetElementProperties(*group);
  geometry.AddElementGroup(group.release());
  return true;
}

// Reads the node positions of all elements, checks their range, turns them from counting from 1 to
// counting from 0, and brings nine-node quadrilaterals into the program's node order. The offsets
// are filled on the way, as the reordering needs them.
bool MqVdmReader::GetElementNodes(KxIntArray& nodes, KxIntArray& offsets)
{
  if (!m_accessLayer.ReadArrayDataset(u"ELEM.NODE.EL", nodes))
    return LayerFail("MqVdmReader::GetElementNodes()", u"Error reading element nodes");
  if (!GetElementNodeOffsets(offsets)) return false;
  int* data = nodes.GetData();
  // A position outside the node group would be read past by whoever draws the elements.
  // The range is kept in eight lanes over blocks of eight, which the compiler turns
  // into vector instructions; one running minimum and maximum make each position wait
  // on the one before.
  const int count = nodes.GetCount();
  // For an empty list no range exists; the test below also asks for count > 0, so these values
  // cannot raise an error.
  int low = 0, high = -1;
  if (count > 0) {
    int lo[8], hi[8];
    // Each lane starts from a value of the list itself. A starting value of 0 would look like a
    // position out of range.
    for (int k = 0; k < 8; k++) lo[k] = hi[k] = data[0];
    int i = 0;
    for (; i + 8 <= count; i += 8) {
#pragma GCC unroll 8
      for (int k = 0; k < 8; k++) {
        const int v = data[i + k];
        lo[k] = std::min(lo[k], v);
        hi[k] = std::max(hi[k], v);
        // The lanes took the value as it stands in the file, so the check after the loop still
        // compares with 1 to m_iNumNodes.
        data[i + k] = v - 1;
      }
    }
    // The last up to seven positions go into lane 0, which is merged with the others below.
    for (; i < count; i++) {
      lo[0] = std::min(lo[0], data[i]);
      hi[0] = std::max(hi[0], data[i]);
      data[i] -= 1;
    }
    low = *std::min_element(lo, lo + 8);
    high = *std::max_element(hi, hi + 8);
  }
  if (count > 0 && (low < 1 || high > m_iNumNodes))
    return SetError(KX_LOC("MqVdmReader::GetElementNodes()"), KX_ERR_FILE_READ,
                    u"Error reading dataset ELEM.NODE.EL");
  // Nine-node quadrilaterals: the program's order, as their type says.
  const int numOffsets = offsets.GetCount();
  // k counts elements from 1, so its nodes lie between offsets[k - 1] and offsets[k]. Leaving the
  // loop at the first k beyond the offsets relies on an ascending list.
  for (const int k : m_accessLayer.GetRowOrderQuads()) {
    if (k >= numOffsets) break;
    const int start = offsets[k - 1];
    // The reordering works on nine entries, so an element with another node count, or one reaching
    // past the list, is left as it is.
    if (offsets[k] - start == 9 && offsets[k] <= count)
      MqVdmAccessLayer::ToProgramQuad9(data + start, 1);
  }
  return true;
}

// Turns the node count per element into start positions with one closing entry. The sizes 4, 3, 8
// become 0, 4, 7, 15.
bool MqVdmReader::GetElementNodeOffsets(KxIntArray& offsets)
{
  const int n = m_iNumElements;
  // Storage of the right length is kept, which lets GetElements lend its own block through the
  // array.
  if (offsets.GetCount() != n + 1) {
    offsets.Free();
    if (!offsets.Alloc(n + 1, -1, true)) return false;
  }
  int* out = offsets.GetData();
  // The sizes are read into the offsets' own storage, one place on, and summed where they
  // stand; sizes delivered elsewhere (another count) are summed from there.
  KxIntArray sizes;
  if (n > 0) sizes.AttachBorrowed(out + 1, n);
  if (!GetElementSizes(sizes)) return false;
  const int* read = sizes.GetData();
  const int count = std::min(n, sizes.GetCount());
  long long sum = 0;
  // Works in place when read is out + 1: read[i] and out[i + 1] are then the same cell, which is
  // read before it is overwritten, while the later sizes are still untouched.
  for (int i = 0; i < n; i++) {
    // Elements beyond the sizes read have no nodes.
    if (i < count) sum += std::max(0, read[i]);
    // The sum is kept as long long so that passing the int range is noticed before it is stored.
    if (sum > INT_MAX)
      return SetError(KX_LOC("MqVdmReader::GetElementNodeOffsets()"), KX_ERR_FILE_READ,
                      u"Error reading dataset ELEM.SIZE.E");
    out[i + 1] = int(sum);
  }
  // Also gives a model without elements its single offset.
  out[0] = 0;
  return true;
}

namespace {

// The element a kit polygon or polyhedron makes (shape 8: its node loop; 9: its faces' loops
// one after the other, each closed by its first node): its code and nodes; false for a
// polygon of other than 3 or 4 nodes and a polyhedron of no standard solid.
bool VdmPolyAsElement(int shape, const int* list, int length, const float* xyz, int numPoints,
                      std::vector<int>& stream, int& code, int* nodes, int& numNodes)
{
  if (shape == 8) {
    // The closing node that repeats the first is not counted. The codes 2 and 4 are those that
    // kVdmTypeByShape gives for a linear triangle and quadrilateral.
    numNodes = length > 1 && list[length - 1] == list[0] ? length - 1 : length;
    if (numNodes != 3 && numNodes != 4) return false;
    code = numNodes == 3 ? 2 : 4;
    std::copy(list, list + numNodes, nodes);
    return true;
  }
  // Builds a face stream: the number of faces, then for each face its node count and nodes. The
  // list 5 6 7 5 8 9 6 8 becomes 2, 3, 5, 6, 7, 3, 8, 9, 6.
  stream.assign(1, 0);
  for (int i = 0; i < length;) {
    int j = i + 1;
    while (j < length && list[j] != list[i]) j++;
    // A face whose first node does not come again is not closed, and the polyhedron is not taken.
    if (j == length) return false;
    stream.push_back(j - i);
    stream.insert(stream.end(), list + i, list + j);
    stream[0]++;
    i = j + 1;
  }
  bool badNode = false;
  return vtugrid::PolyhedronAsElement(stream.data(), stream.size(), xyz, numPoints, code, nodes,
                                      numNodes, badNode);
}

}  // namespace

// Rewrites the element node lists so that polygons and polyhedra which are really triangles,
// quadrilaterals or standard solids can be handled as such. Needs the counts and shapes from
// ReadModelSizes. The new lists go to m_polyNodes and m_polyStarts, and the types to m_polyCodes.
bool MqVdmReader::TakePolyElements()
{
  m_polyNodes.clear(), m_polyStarts.clear(), m_polyCodes.clear();
  const int n = m_iNumElements;
  const int* shapes = m_aiElementShapes.GetData();
  const int withShapes = std::min(n, m_aiElementShapes.GetCount());
  // Without such shapes the three lists stay empty, which tells GetElements to read the file's
  // lists and GetElementTypes to use the orders alone.
  if (std::none_of(shapes, shapes + std::max(0, withShapes),
                   [](int s) { return s == 8 || s == 9; }))
    return true;
  KxIntArray nodes, offsets;
  std::vector<float> xyz(3 * size_t(std::max(0, m_iNumNodes)));
  if (!GetElementNodes(nodes, offsets)) return false;
  // The coordinates are needed because the recognition of a polyhedron is given the points as well
  // as the faces.
  if (!m_accessLayer.ReadDatasetInto(u"X.N", xyz.data(), 3LL * m_iNumNodes))
    return LayerFail("MqVdmReader::TakePolyElements()", u"Error reading nodes");
  if (offsets.GetCount() != n + 1 || offsets[n] > nodes.GetCount())
    return SetError(KX_LOC("MqVdmReader::TakePolyElements()"), KX_ERR_FILE_READ,
                    u"Error reading elements");
  m_polyNodes.reserve(size_t(nodes.GetCount()));
  m_polyStarts.reserve(size_t(n) + 1);
  // -1 marks an element whose type is left to GetElementTypes.
  m_polyCodes.assign(size_t(n), -1);
  std::vector<int> stream;
  int left[2] = {0, 0}, first[2] = {-1, -1};  // polygons and polyhedra of no element type
  for (int e = 0; e < n; e++) {
    // Written before the element's nodes are added, so it is their first position; the closing
    // entry follows after the loop.
    m_polyStarts.push_back(int(m_polyNodes.size()));
    const int* list = nodes.GetData() + offsets[e];
    const int length = offsets[e + 1] - offsets[e];
    const int shape = e < withShapes ? shapes[e] : -1;
    int code = 21, taken[8], numTaken = 0;
    if ((shape == 8 || shape == 9) && VdmPolyAsElement(shape, list, length, xyz.data(), m_iNumNodes,
                                                       stream, code, taken, numTaken)) {
      m_polyCodes[size_t(e)] = code;
      m_polyNodes.insert(m_polyNodes.end(), taken, taken + numTaken);
      continue;
    }
    if (shape == 8 || shape == 9) {
      const int k = shape - 8;
      // Counts those that could not be taken and remembers the first one for the message. Such an
      // element still gets its original nodes below, so the lists stay complete.
      if (left[k]++ == 0) first[k] = e;
    }
    m_polyNodes.insert(m_polyNodes.end(), list, list + length);
  }
  m_polyStarts.push_back(int(m_polyNodes.size()));
  // The later blocks for element nodes are sized by this count, so it has to match the rewritten
  // lists; the count from the file may be larger, since closing nodes and repeats across faces are
  // gone.
  m_iNumElementNodes = int(m_polyNodes.size());
  const KxString* forms[2] = {&m_sPolygonForm, &m_sPolyhedronForm};
  for (int k = 0; k < 2; k++) {
    // Elements left over are an error only if the form text for their shape is set; otherwise they
    // stay in the model with their own nodes.
    if (left[k] == 0 || forms[k]->IsEmpty()) continue;
    KxIntArray ids;
    // The message names the element by its ID from the file, or by its place counted from 1 if the
    // IDs cannot be read.
    const int id = GetElementIDs(ids) && first[k] < ids.GetCount() ? ids[first[k]] : first[k] + 1;
    const int elements = left[k];
    m_polyNodes.clear(), m_polyStarts.clear(), m_polyCodes.clear();
    return SetError(KX_LOC("MqVdmReader::TakePolyElements()"), KX_ERR_FILE_READ,
                    k == 0 ? u"%d elements of %s sections are polygons of other than 3 or 4 "
                             u"nodes, which the program does not read: the first, element %d"
                           : u"%d elements of %s sections are polyhedra of no tetrahedron, "
                             u"pyramid, wedge or hexahedron, which the program does not read: "
                             u"the first, element %d",
                    elements, ~*forms[k], id);
  }
  return true;
}

bool MqVdmReader::GetElementIDs(KxIntArray& ids)
{
  return m_accessLayer.ReadArrayDataset(u"EID.E", ids) ||
         LayerFail("MqVdmReader::GetElementIDs()", u"Error reading element ids");
}

// Writes a type for each of the m_iNumElements entries of types, even when it returns false, so a
// caller may use the array whatever the result.
bool MqVdmReader::GetElementTypes(int* types)
{
  const int n = m_iNumElements;
  if (!types || n < 1) return types != nullptr;
  KxIntArray orders;
  if (!m_accessLayer.ReadArrayDataset(u"ELEM.MIJK.E", orders)) {
    // Codes left undefined would index the element-type table downstream.
    std::fill(types, types + n, 21);
    return SetError(KX_LOC("MqVdmReader::GetElementTypes()"), KX_ERR_FILE_READ,
                    u"Error reading dataset ELEM.MIJK.E");
  }
  // The dataset holds three orders per element. Elements past the end of either the orders or the
  // shapes get 21 below.
  const int withOrders = std::min(n, orders.GetCount() / 3);
  const int withShapes = std::min(n, m_aiElementShapes.GetCount());
  // Models hold long runs of one kind of element: the code of the last element is
  // kept and looked up again only when its shape or orders change.
  const int* shapes = m_aiElementShapes.GetData();
  const int* mijk = orders.GetData();
  const int known = std::min(withOrders, withShapes);
  int lastShape = -1, lastI = 0, lastJ = 0, lastK = 0, lastType = 21;
  for (int i = 0; i < known; i++) {
    const int shape = shapes[i], oi = mijk[3 * i], oj = mijk[3 * i + 1], ok = mijk[3 * i + 2];
    if (shape != lastShape || oi != lastI || oj != lastJ || ok != lastK) {
      lastType = GetElementTypeCode(shape, oi, oj, ok);
      lastShape = shape, lastI = oi, lastJ = oj, lastK = ok;
    }
    types[i] = lastType;
  }
  std::fill(types + std::max(0, known), types + n, 21);
  // Comes last so that the types found for polygons and polyhedra replace what the shape and
  // orders gave.
  for (size_t i = 0; i < m_polyCodes.size() && i < size_t(n); i++)
    if (m_polyCodes[i] >= 0) types[i] = m_polyCodes[i];
  return true;
}

bool MqVdmReader::GetElementProperties(KxFRElementGroup& group)
{
  KxIntArray partIds;
  m_accessLayer.GetElementPartIds(partIds);
  // Column 0 holds the part of each element and belongs to the property with index 0 in the
  // metadata.
  KxIntArray* column = group.GetColumn(0);
  if (partIds.GetCount() == 0) {
    // The column Allocate made holds no values yet: every element in part 0.
    if (column) column->SetRange(0, column->GetCount(), 0);
    return true;
  }
  auto taken = std::make_unique<KxIntArray>();
  // With the right count the storage itself is handed to the new column without copying; otherwise
  // the values are copied and elements without one get part 0.
  if (partIds.GetCount() == m_iNumElements) {
    taken->Attach(partIds.Detach(), m_iNumElements);
  } else {
    if (!taken->Alloc(m_iNumElements, -1, true)) return false;
    for (int i = 0; i < m_iNumElements; i++) (*taken)[i] = i < partIds.GetCount() ? partIds[i] : 0;
  }
  group.SetColumn(0, taken.release());
  if (group.m_iNumColumns < 1) group.m_iNumColumns = 1;
  return true;
}

// ---- result values -----------------------------------------------------------------

bool MqVdmReader::ReadResultBlock(const VdmResultInfo& info, int sectionID, bool derived,
                                  int component, int components, long long count, float* block)
{
  // Reads one table into a block of exactly count values. A negative section ID means that no
  // layer is picked, and then no set is passed on.
  VdmResultSectionSet* set = sectionID >= 0 ? FindResultSectionSet(info.iSectionLink) : nullptr;
  KxFloatArray values;
  // The cast is within range because VdmNewBlock gives no block for more than INT_MAX values.
  if (block) values.AttachBorrowed(block, int(count));
  const bool read =
      derived ? m_accessLayer.ReadElementNodeResultAtNodes(info.sDatasetName, values)
              : m_accessLayer.ReadResult(SectionIDAt(info, sectionID), info, set, values, nullptr,
                                         nullptr, false, false, component, components);
  if (!read) return false;
  // The read is made even when no values are expected, so a table that cannot be read is still
  // reported as a failure.
  if (count < 1) return true;
  // The values are read straight into the block when the read delivers that many;
  // otherwise they are copied in and the rest is undefined.
  const bool inPlace = values.GetData() == block;
  const long long have = std::min<long long>(count, values.GetCount());
  if (!inPlace && have > 0) std::memcpy(block, values.GetData(), size_t(have) * sizeof(float));
  // The block came uninitialised, so whatever the table did not deliver must be marked undefined.
  // GetResults relies on this mark to find the gaps that further tables can fill.
  for (long long i = std::max(0LL, have); i < count; i++) block[size_t(i)] = KX_FLOAT_UNDEFINED;
  return true;
}

// Fills the gaps that the first table left for the queried entities. On entry values and offsets
// hold what infos.front() gave; on return they may be replaced by merged lists in the same order
// of entities.
bool MqVdmReader::MergeFurtherTables(const std::vector<const VdmResultInfo*>& infos, int sectionID,
                                     bool derived, const KxIntArray& entities, KxFloatArray& values,
                                     KxIntArray& offsets)
{
  const int components = m_accessLayer.GetDatasetNumRows(infos.front()->sDatasetName);
  const int n = entities.GetCount();
  // A node a table leaves out reads 0: the state tells which it gives.
  const bool nodal = !derived && infos.front()->ieResMapping == 1;
  // EntitiesWithData names no table, so it is asked before the next ReadResult, while the first
  // table is still the one read last.
  std::vector<int> given = nodal && infos.size() > 1
                               ? m_accessLayer.EntitiesWithData(entities, true, 1)
                               : std::vector<int>();
  // The offsets have no closing entry: the slice of the last entity ends with the values. An
  // entity beyond the offsets gets an empty slice.
  auto slice = [](const KxFloatArray& v, const KxIntArray& o, int k, int* start, int* end) {
    *start = k < o.GetCount() ? o[k] : v.GetCount();
    *end = k + 1 < o.GetCount() ? o[k + 1] : v.GetCount();
  };
  auto undefined = [](const KxFloatArray& v, int start, int end) {
    for (int i = start; i < end; i++)
      if (v[i] != KX_FLOAT_UNDEFINED) return false;
    return true;
  };
  for (size_t t = 1; t < infos.size(); t++) {
    const VdmResultInfo& other = *infos[t];
    // A table with another number of components cannot be mixed in, because the width of an
    // entity's values would change.
    if (m_accessLayer.GetDatasetNumRows(other.sDatasetName) != components) continue;
    VdmResultSectionSet* set = nullptr;
    if (sectionID >= 0) {
      set = FindResultSectionSet(other.iSectionLink);
      if (!set || !set->FindSectionLayer(SectionIDAt(other, sectionID))) continue;
    }
    // Nodes are judged by the list given, since a node left out reads 0 like a true zero; other
    // items are judged by their undefined values. An empty slice counts as lacking.
    auto lacks = [&](int k) {
      int start = 0, end = 0;
      slice(values, offsets, k, &start, &end);
      return nodal ? !given[size_t(k)] : undefined(values, start, end);
    };
    bool wanted = false;
    for (int k = 0; k < n && !wanted; k++) wanted = lacks(k);
    // As soon as nothing is lacking, the remaining tables need not be read.
    if (!wanted) return true;
    KxFloatArray more;
    KxIntArray moreOffsets;
    if (!m_accessLayer.ReadResult(SectionIDAt(other, sectionID), other, set, more, &entities,
                                  &moreOffsets, true, derived)) {
      // A further table that fails costs only its own values: the user is told and the next one is
      // tried.
      ReportInfo(UnreadableText(other) + u": its values are not shown");
      continue;
    }
    const std::vector<int> its =
        nodal ? m_accessLayer.EntitiesWithData(entities, true, 1) : std::vector<int>();
    // Each entity's values from the first table that gives them.
    std::vector<float> merged;
    std::vector<int> starts;
    for (int k = 0; k < n; k++) {
      int start = 0, end = 0, from = 0, to = 0;
      slice(values, offsets, k, &start, &end);
      slice(more, moreOffsets, k, &from, &to);
      // The earlier table keeps its place, and a slice is replaced only by one that has something
      // to give. With one value per element, values 1, undefined, 3 and more 9, 2, 9 merge into 1,
      // 2, 3.
      const bool take =
          lacks(k) && to > from && (nodal ? its[size_t(k)] : !undefined(more, from, to));
      if (take && nodal) given[size_t(k)] = 1;
      const KxFloatArray& source = take ? more : values;
      // The slices may differ in length between the tables, so the starts are counted anew instead
      // of keeping the old offsets.
      starts.push_back(int(merged.size()));
      merged.insert(merged.end(), source.GetData() + (take ? from : start),
                    source.GetData() + (take ? to : end));
    }
    values.Free();
    offsets.Free();
    if (!values.Set(merged.data(), int(merged.size())) ||
        !offsets.Set(starts.data(), int(starts.size())))
      return false;
  }
  return true;
}

std::vector<int> MqVdmReader::NodesWithData(int nodes) const
{
  KxIntArray positions;
  if (nodes > 0 && positions.Alloc(nodes, -1, true))
    for (int i = 0; i < nodes; i++) positions[i] = i;
  // If the list of positions could not be made, all nodes count as given; the values of the first
  // table then stand as they are.
  if (positions.GetCount() != std::max(0, nodes)) return std::vector<int>(size_t(nodes), 1);
  return m_accessLayer.EntitiesWithData(positions, false, 1);
}

bool MqVdmReader::GetResults(const KxFRResultSpec& spec, KxFRResultData& data, KxProgress*)
{
  const char* where = "MqVdmReader::GetResults()";
  int r = spec.m_iResultID;
  // The derived result has an ID of its own and no description: its values come from the result in
  // second, read at the nodes.
  const bool derived = m_derivedNodeResult.first >= 0 && r == m_derivedNodeResult.first;
  if (derived) r = m_derivedNodeResult.second;
  const std::vector<const VdmResultInfo*> infos = FindResultInfos(spec.m_iStateID, r);
  if (infos.empty())
    return SetError(KX_LOC(where), KX_ERR_FILE_READ, u"Error getting dataset info");
  const VdmResultInfo* info = infos.front();
  // The derived values are per node: no section layer can be picked out of them.
  if (derived && spec.m_iSectionID >= 0)
    return SetError(KX_LOC(where), KX_ERR_FILE_READ, u"Error reading result");
  // The components and item count of the first table fix the shape of the block; the further
  // tables must fit it.
  const int components = m_accessLayer.GetDatasetNumRows(info->sDatasetName);
  const int items = derived ? m_iNumNodes : GetNumMappedItems(info->sDatasetName);
  // A caller that takes one component of each item gets a block of that component alone.
  const int component =
      !derived && spec.m_iComponent >= 0 && spec.m_iComponent < components && components > 1
          ? spec.m_iComponent
          : -1;
  const int width = component >= 0 ? 1 : components;
  // The block holds exactly items x width values, whatever the state delivered.
  const long long count = static_cast<long long>(std::max(0, items)) * std::max(0, width);
  std::unique_ptr<float[]> storage(VdmNewBlock<float>(count));
  if (count > 0 && !storage) return false;
  if (!ReadResultBlock(*info, spec.m_iSectionID, derived, component, components, count,
                       storage.get()))
    return LayerFail(where, UnreadableText(*info));
  // The result's further tables at this state give the items the first does not: the
  // nodes its table leaves out (which read 0), the elements it leaves undefined.
  const bool nodal = !derived && info->ieResMapping == 1;
  // Asked directly after the first table was read, and only for nodal results with more than one
  // table.
  std::vector<int> given = nodal && infos.size() > 1 ? NodesWithData(items) : std::vector<int>();
  std::unique_ptr<float[]> further;
  for (size_t k = 1; k < infos.size() && count > 0 && width > 0; k++) {
    const VdmResultInfo& other = *infos[k];
    if (m_accessLayer.GetDatasetNumRows(other.sDatasetName) != components ||
        (!derived && GetNumMappedItems(other.sDatasetName) != items))
      continue;
    // A table whose elements have no layer of the section asked for gives none of it.
    if (spec.m_iSectionID >= 0) {
      const VdmResultSectionSet* set = FindResultSectionSet(other.iSectionLink);
      if (!set || !set->FindSectionLayer(SectionIDAt(other, spec.m_iSectionID))) continue;
    }
    // Made only when a further table is really read, and used again for the ones after it.
    if (!further) further.reset(VdmNewBlock<float>(count));
    if (!further) return false;
    if (!ReadResultBlock(other, spec.m_iSectionID, derived, component, components, count,
                         further.get())) {
      ReportInfo(UnreadableText(other) + u": its values are not shown");
      continue;
    }
    const std::vector<int> its = nodal ? NodesWithData(items) : std::vector<int>();
    for (long long item = 0; item < items; item++) {
      float* own = storage.get() + item * width;
      const float* more = further.get() + item * width;
      // If the first table gives nodes 1 and 2 and the second nodes 2 and 3, only node 3 is taken
      // from the second. Items other than nodes are taken when all of their values are undefined,
      // so a partly filled item stays as it is.
      const bool take =
          nodal ? !given[size_t(item)] && its[size_t(item)]
                : std::all_of(own, own + width, [](float v) { return v == KX_FLOAT_UNDEFINED; });
      if (!take) continue;
      std::copy(more, more + width, own);
      // Marks the node as served, so a third table does not overwrite it.
      if (nodal) given[size_t(item)] = 1;
    }
  }
  auto block = std::make_unique<KxFRResultBlock>();
  if (count > 0) block->SetValues(storage.release());
  block->m_iNumItems = count > 0 ? items : 0;
  block->m_iFloatsPerItem = width;
  // -1 when the block holds all components, otherwise the one that was picked.
  block->m_iComponent = component;
  data.Add(block.release());
  return true;
}

bool MqVdmReader::GetResultSectionResults(const VdmResultInfo& info, int sectionID,
                                          int numComponents, const KxFloatArray& values,
                                          KxFloatArray& out)
{
  // Layers exist for values per element and per element node; a nodal result, or one of another
  // mapping, is refused.
  switch (info.ieResMapping) {
    case 2:
      return GetSectionElementResults(info, sectionID, numComponents, values, out);
    case 3:
      return GetSectionElementNodeResults(info, sectionID, numComponents, values, out);
    default:
      return SetError(KX_LOC("MqVdmReader::GetResultSectionResults()"), KX_ERR_FILE_READ,
                      u"Unsupported result mapping type");
  }
}

bool MqVdmReader::GetDisplacements(const KxFRResultSpec& spec, KxFRDisplacementData& data,
                                   KxProgress*)
{
  const char* where = "MqVdmReader::GetDisplacements()";
  const std::vector<const VdmResultInfo*> infos =
      FindResultInfos(spec.m_iStateID, spec.m_iResultID);
  if (infos.empty())
    return SetError(KX_LOC(where), KX_ERR_FILE_READ, u"Error getting dataset info");
  const VdmResultInfo* info = infos.front();
  // A deformed shape moves nodes: only values per node can be placed on them.
  if (info->ieResMapping != 1)
    return SetError(KX_LOC(where), KX_ERR_FILE_READ, u"Error reading result");
  const int n = m_iNumNodes;
  float* vectors = VdmNewBlock<float>(3LL * n);
  if (n > 0 && !vectors) return false;
  // Owns the block until the end, so the early returns in the loop below free it; vectors stays
  // valid as a plain view of it.
  std::unique_ptr<float[]> owner(vectors);
  // Entity i of the nodal state is node i; nodes past the state's entities and components
  // an entity does not deliver stay 0. The further tables of the displacement at this
  // state (one a superelement's) give the nodes the first leaves out.
  std::vector<int> given;
  for (size_t t = 0; t < infos.size(); t++) {
    const VdmResultInfo& one = *infos[t];
    VdmResultSectionSet* set =
        spec.m_iSectionID >= 0 ? FindResultSectionSet(one.iSectionLink) : nullptr;
    KxFloatArray values;
    KxIntArray offsets;
    if (!m_accessLayer.ReadResult(SectionIDAt(one, spec.m_iSectionID), one, set, values, nullptr,
                                  &offsets, false, false)) {
      // Only the first table is indispensable. A failure in a later one is reported and its nodes
      // keep what they have.
      if (t == 0) return LayerFail(where, UnreadableText(one));
      ReportInfo(UnreadableText(one) + u": its values are not shown");
      continue;
    }
    // With a single table the list is left empty; it is looked at only from the second table on,
    // so it is not needed then.
    const std::vector<int> its = infos.size() > 1 ? NodesWithData(n) : std::vector<int>();
    const int entities = offsets.GetCount();
    for (int i = 0; i < n; i++) {
      // For the further tables a node is touched only if no earlier table gave it and this one
      // does; the zeroing below would otherwise wipe out a displacement already set.
      if (t > 0 && (given[size_t(i)] || !its[size_t(i)])) continue;
      float* v = vectors + 3LL * i;
      v[0] = v[1] = v[2] = 0.0f;
      if (i >= entities) continue;
      const int start = offsets[i];
      const int end = i + 1 < entities ? offsets[i + 1] : values.GetCount();
      // At most three components are taken, so the rest of a six-component vector is ignored and a
      // shorter one leaves zeros.
      for (int c = 0; c < 3 && start + c < end && start + c < values.GetCount(); c++)
        v[c] = values[start + c];
    }
    if (t == 0) {
      given = its;
    } else {
      for (int i = 0; i < n; i++) given[size_t(i)] = given[size_t(i)] || its[size_t(i)];
    }
  }
  auto block = std::make_unique<KxFRDisplacementBlock>();
  block->SetVectors(owner.release());
  block->m_iNumItems = n;
  block->m_iAbsolute = 0;
  data.Add(block.release());
  return true;
}

// ---- result query ------------------------------------------------------------------

bool MqVdmReader::QueryResult(const KxFRQuerySpec& spec, KxFRDataValueCollection& collection,
                              KxProgress*)
{
  const char* where = "MqVdmReader::QueryResult()";
  // Read once for all states and results. The types are needed below only as a fallback for the
  // node count of an element.
  std::vector<int> types(size_t(std::max(0, m_iNumElements)), 21);
  if (m_iNumElements > 0 && !GetElementTypes(types.data())) return false;
  const KxFRSet& items = spec.m_items;
  for (int si = 0; si < spec.m_aiStateIDs.GetCount(); si++) {
    const int s = spec.m_aiStateIDs[si];
    for (int ri = 0; ri < spec.m_aiResultIDs.GetCount(); ri++) {
      const int requested = spec.m_aiResultIDs[ri];
      const bool derived = m_derivedNodeResult.first >= 0 && requested == m_derivedNodeResult.first;
      const int r = derived ? m_derivedNodeResult.second : requested;
      const std::vector<const VdmResultInfo*> infos = FindResultInfos(s, r);
      // One unknown pair of state and result ends the whole query, while items the model lacks are
      // merely left out.
      if (infos.empty()) return SetError(KX_LOC(where), KX_ERR_FILE_READ, u"Error reading dataset");
      const VdmResultInfo* info = infos.front();
      VdmResultSectionSet* set =
          spec.m_iSectionID >= 0 ? FindResultSectionSet(info->iSectionLink) : nullptr;
      // Per entity: the codes asked for, in query order, and its number of sub-items. The
      // derived result is read at the nodes: one sub-item per node.
      const bool perElementNode = info->ieResMapping == 3 && !derived;
      // Ordered by item, so the entity list, the offsets that come back and the last loop over
      // codes all run in the same order. An item asked for several times is read once and keeps
      // each of its codes.
      std::map<int, std::vector<unsigned char>> codes;
      std::map<int, int> subItems;
      for (int q = 0; q < items.GetNumItems(); q++) {
        const KxFRSetItem& item = items.GetItem(q);
        int count = 1;
        if (perElementNode) {
          // An element is often asked for once per node; its node count is looked up the first
          // time and then reused.
          auto known = subItems.find(item.m_iValue);
          if (known != subItems.end()) {
            count = known->second;
          } else {
            // Counted from 1, hence the index - 1 for the node count and the type.
            const int index = m_accessLayer.GetElementIndex(item.m_iValue);
            // An element the model lacks has no nodes to answer for.
            if (index < 1 || index > m_iNumElements) continue;
            // The values follow the element's nodes as the file lists them, which an
            // element drawn by its corners has more of than its type.
            count = m_accessLayer.GetElementNumNodes(index - 1);
            const int type = types[size_t(index - 1)];
            // The count from the type table stands in when the layer has none. An element still
            // without nodes is skipped, so the division by count further down cannot be by zero.
            if (count < 1)
              count =
                  type >= 0 && type < KX_ELEMENT_TYPE_COUNT ? KxElementTypeTable[type].numNodes : 0;
            if (count < 1) continue;
          }
        }
        codes[item.m_iValue].push_back(item.m_ucSubIndex);
        subItems[item.m_iValue] = count;
      }
      if (codes.empty()) continue;
      KxIntArray entities;
      if (!entities.Alloc(int(codes.size()), -1, true)) return false;
      int k = 0;
      for (const auto& entry : codes) entities[k++] = entry.first;
      KxFloatArray values;
      KxIntArray offsets;
      if (!m_accessLayer.ReadResult(SectionIDAt(*info, spec.m_iSectionID), *info, set, values,
                                    &entities, &offsets, true, derived))
        return LayerFail(where, UnreadableText(*info));
      // The offsets may be different after this call, so the slices below are computed only now.
      if (!MergeFurtherTables(infos, spec.m_iSectionID, derived, entities, values, offsets))
        return false;
      k = 0;
      for (const auto& entry : codes) {
        const int start = k < offsets.GetCount() ? offsets[k] : values.GetCount();
        const int end = k + 1 < offsets.GetCount() ? offsets[k + 1] : values.GetCount();
        const int count = subItems[entry.first];
        // The number of components per sub-item. An element of 4 nodes with 24 values gives 6, and
        // code 2 then reads the six values from start + 12 on.
        const int width = (end - start) / count;
        k++;
        for (unsigned char c : entry.second) {
          // Code 255 stands for the item as a whole and reads its first sub-item; the record keeps
          // the code that was asked for.
          const int index = c == 255 ? 0 : c;
          // A code beyond the entity's sub-items would read another entity's values.
          if (index >= count || width < 1) continue;
          KxFRDataValue record;
          record.m_iStateID = s;
          // The ID from the query and not r, so that a derived result is answered under the ID by
          // which the caller knows it.
          record.m_iResultID = requested;
          record.m_iKey3 = spec.m_iSectionID;
          record.m_iKey4 = 0;
          record.m_iGroupIndex = 0;
          record.m_iItemValue = entry.first;
          record.m_ucSubIndex = c;
          if (!record.m_afValues.Set(values.GetData() + start + width * index, width)) return false;
          if (collection.AddValue(record) < 0) return false;
        }
      }
    }
  }
  return true;
}
