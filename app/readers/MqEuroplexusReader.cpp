/*
 * Opens either a single .vtu grid or a .pvd collection whose data sets each name a grid, and
 * serves metadata, geometry and results from those grids. Init must succeed first: it files each
 * opened grid under a state ID in m_mapStateGrids and, for a collection, records which time
 * belongs to which state in m_mapTimeToState. GetMetaData then publishes part numbers as geometry
 * IDs and packs part, component and result number into one result ID. GetGeometry and GetResults
 * take these IDs back and look up the grid by state and part. State IDs come from one counter
 * shared by all readers in the process.
 */
#include "MqEuroplexusReader.h"

#include <cfloat>
#include <climits>
#include <new>

#include "KxArray.h"
#include "KxError.h"
#include "KxFRRecords.h"
#include "KxOUtils.h"
#include "VtkXmlElement.h"
#include "VtkXmlFile.h"
#include "platform/FileSystem.h"

namespace {

// Holds the last ID given out, not the next one: MqNextId raises it before returning it.
int g_nextStateID = 0;

// Locations keep the reader's source name and the lines of the released program, where
// error reports are compared.
KxString Where(const char* function, int line)
{
  return KxMakeLocation("MqEuroplexusReader", function, line);
}

// Paths of collections and the files they name may use either separator.
KxString Native(const KxString& path)
{
  KxString result(path);
  for (int i = 0; i < result.GetLength(); i++)
    if (result[i] == u'\\') result.SetAt(i, u'/');
  return result;
}

// A failed conversion gives an empty string, so callers need no null check.
std::string Utf8Of(const KxString& text)
{
  int bytes = 0;
  std::unique_ptr<char[]> utf8(text.ToUTF8(&bytes));
  return utf8 ? std::string(utf8.get()) : std::string();
}

// The file name's text after the last separator.
KxString FileNamePart(const KxString& path)
{
  // Both searches run from the end and give a negative position when nothing is found, so the
  // larger one is the last separator of either kind: "a/b\c.vtu" has them at 1 and 3 and yields
  // "c.vtu".
  const int slash = path.Find(u'/', -1, false);
  const int backslash = path.Find(u'\\', -1, false);
  const int at = slash > backslash ? slash : backslash;
  return at >= 0 ? path.Mid(at + 1) : path;
}

// The result includes the dot. The folder is cut off first so that a dot in it does not count:
// "run.1/model" has no extension, while "A.B.VTU" gives ".vtu".
KxString LowerExtension(const KxString& path)
{
  const KxString name = FileNamePart(path);
  const int dot = name.Find(u'.', -1, false);
  if (dot < 0) return KxString(u"");
  KxString extension = name.Mid(dot);
  extension.MakeLower();
  return extension;
}

// Passes on the code and message of a grid or XML error under the reader's own location; the
// location stored in `error` is not carried over.
bool Record(KxErrorBase& reader, const KxString& where, const KxError& error)
{
  return reader.SetError(where, error.GetCode(), error.GetMessage());
}

}  // namespace

// `start` matters only with `reset`, and the reset call itself already gives out start + 1.
int MqNextId(bool reset, int start)
{
  g_nextStateID = reset ? start + 1 : g_nextStateID + 1;
  return g_nextStateID;
}

MqEuroplexusReader::MqEuroplexusReader() {}

MqEuroplexusReader::~MqEuroplexusReader() {}

void MqEuroplexusReader::ResetStateIds()
{
  // Starting at -1 leaves the counter at 0, so the first new time of a collection becomes state 1.
  // That is also the ID of a lone .vtu and the one GetMetaData looks for first.
  MqNextId(true, -1);
}

KxFEMReader* MqEuroplexusReader::CreateInstance()
{
  return new (std::nothrow) MqEuroplexusReader;
}

bool MqEuroplexusReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  // Only the extensions are tested and no file is opened. One foreign name refuses the whole list,
  // while an empty list passes; Init therefore checks the count itself beforehand.
  for (int i = 0; i < fileNames.GetCount(); i++) {
    const KxString extension = LowerExtension(fileNames[i]);
    if (extension != u".vtu" && extension != u".pvd") return false;
  }
  return true;
}

bool MqEuroplexusReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  info.m_sName = KxString(u"VTU");
  info.m_sKey = KxString(u"vtu");
  info.m_sDescription = KxString(u"VTU/PVD File");
  info.m_sFileFilter = KxString(u"*.vtu;*.pvd");
  info.m_bFlag1 = false;
  info.m_bFlag2 = false;
  info.m_iFirstInteger = 1;
  info.m_iSecondInteger = 0;
  return true;
}

bool MqEuroplexusReader::Init(const KxStringArray& fileNames, KxProgress*)
{
  const char* function = "MqEuroplexusReader::Init()";
  if (fileNames.GetCount() != 1) return false;
  const KxString name = Native(fileNames[0]);
  if (!platform::CheckAccess(Utf8Of(name), 0))
    return SetError(Where(function, 203), KX_ERR_FILE_NOT_FOUND, "");
  KxStringArray names;
  names.Add(name);
  if (!IsKnownDatabaseType(names))
    return SetError(Where(function, 208), KX_ERR_UNSUPPORTED_FILE_FORMAT, "");
  ResetStateIds();
  KxError error;
  // The extension test above leaves just two cases, so whatever is not .vtu from here on is a .pvd
  // collection.
  if (LowerExtension(name) == u".vtu") {
    std::unique_ptr<UnstructuredGrid> grid(new (std::nothrow) UnstructuredGrid);
    if (!grid) return SetAllocError(Where(function, 222));
    if (!grid->open(name, &error)) return Record(*this, Where(function, 222), error);
    if (!grid->getWarning().IsEmpty()) ReportInfo(grid->getWarning());
    grid->setPartNumber(0);
    // A lone grid becomes part 0 of state 1 without an entry in m_mapTimeToState. GetMetaData
    // takes an empty time map as the sign of a single state without a time.
    m_mapStateGrids[1].push_back(std::move(grid));
    return true;
  }
  // File names in the collection are relative to its folder. The trailing slash is kept so that
  // AddDataSet can simply join the two; without a separator the folder stays empty.
  KxString folder;
  const int slash = name.Find(u'/', -1, false);
  if (slash >= 0) folder = name.Left(slash + 1);
  m_pCollectionFile.reset(new (std::nothrow) VtkXmlFile(name));
  if (!m_pCollectionFile) return SetAllocError(Where(function, 252));
  if (!m_pCollectionFile->parse(&error)) return Record(*this, Where(function, 252), error);
  const VtkXmlElement root = m_pCollectionFile->root();
  const VtkXmlElement collection = root.uniqueChild("Collection");
  if (collection.isNull())
    return SetError(Where(function, 261), KX_ERR_GENERAL,
                    u"Pvd file read error : \"Collection\" must be unique.");
  const int count = collection.numberOfChildren("DataSet");
  if (count == 0)
    return SetError(Where(function, 267), KX_ERR_GENERAL,
                    KxString(u"Pvd file ") + fileNames[0] + u" has no data sets");
  // Each grid is opened during Init, so a single data set that fails makes the whole open fail.
  for (int i = 0; i < count; i++)
    if (!AddDataSet(collection.child("DataSet", i), folder, error))
      return Record(*this, Where(function, 277), error);
  return true;
}

// Data sets with the same timestep share a state and form its parts; a new timestep draws the next
// ID in order of appearance. Times 0.0, 0.5, 0.0 thus go to states 1, 2, 1. Failures are returned
// in `error`, and Init records them on the reader.
bool MqEuroplexusReader::AddDataSet(const VtkXmlElement& dataSet, const KxString& folder,
                                    KxError& error)
{
  // Data sets without a timestep all get DBL_MAX and so fall into one common state, whose
  // reference value GetMetaData later limits to FLT_MAX.
  const double time = dataSet.attributeAsDouble("timestep", DBL_MAX);
  // A missing part attribute becomes -1 and is refused in the same way as a negative one.
  const int part = dataSet.attributeAsInt("part", -1);
  if (part < 0) {
    error.Clear();
    error.SetLocation(Where("MqEuroplexusReader::AddDataSet()", 0));
    error.SetCode(KX_ERR_ILLEGAL_PARAMS);
    error.SetMessage(KxString(u"DataSet without valid part attribute"));
    return false;
  }
  const std::string file = dataSet.attributeAsString("file", "");
  const KxString path = folder + Native(KxStringFromUTF8(file.c_str(), int(file.size())));
  std::unique_ptr<UnstructuredGrid> grid(new (std::nothrow) UnstructuredGrid);
  if (!grid) {
    error.Clear();
    error.SetCode(KX_ERR_ALLOC);
    return false;
  }
  if (!grid->open(path, &error)) return false;
  if (!grid->getWarning().IsEmpty()) ReportInfo(grid->getWarning());
  auto found = m_mapTimeToState.find(time);
  const int state = found != m_mapTimeToState.end() ? found->second
                                                    : (m_mapTimeToState[time] = MqNextId(false, 0));
  grid->setPartNumber(part);
  m_mapStateGrids[state].push_back(std::move(grid));
  return true;
}

bool MqEuroplexusReader::Close()
{
  return true;
}

// The grid stays owned by the map, so callers must not delete it. If two grids of a state carry
// the same part number, the one added first is returned.
UnstructuredGrid* MqEuroplexusReader::FindGrid(int stateID, int part) const
{
  auto found = m_mapStateGrids.find(stateID);
  if (found == m_mapStateGrids.end()) return nullptr;
  for (const auto& grid : found->second)
    if (grid->getPartNumber() == part) return grid.get();
  return nullptr;
}

bool MqEuroplexusReader::GetMetaData(KxFRMetaData& metaData, KxProgress*)
{
  const char* function = "MqEuroplexusReader::GetMetaData";
  metaData.m_iAnalysisType = 1;
  metaData.m_sAnalysisTitle = KxString(u"VTU Analysis");
  metaData.m_sAnalysisDescription = KxString(u"VTU Reader");
  metaData.m_sOccurrenceHeading = KxString(u"Time");
  if (m_mapStateGrids.empty())
    return SetError(Where(function, 338), KX_ERR_GENERAL,
                    u"Could not load meta data : no parts in the database");
  // The parts and results of this one state stand for the whole database. A part or result that
  // appears only in another state is not listed.
  auto first = m_mapStateGrids.find(1);
  if (first == m_mapStateGrids.end()) first = m_mapStateGrids.begin();
  const auto& grids = first->second;

  KxIntArray stateIDs;
  for (const auto& entry : m_mapTimeToState) stateIDs.Add(entry.second);
  if (m_mapTimeToState.empty()) stateIDs.Add(1);

  KxIntArray parts;
  for (size_t i = 0; i < grids.size(); i++) {
    const UnstructuredGrid& grid = *grids[i];
    KxFRGeometry* geometry = new (std::nothrow) KxFRGeometry;
    // A negative index means the list did not take the object, so it must be deleted here;
    // deleting null is harmless, which lets one branch cover both failures.
    if (!geometry || metaData.m_apGeometries.Add(geometry) < 0) {
      delete geometry;
      return SetAllocError(Where(function, 383));
    }
    // GetGeometry passes this ID to FindGrid, so it has to be the part number. The number in the
    // name is only the position in the list, counted from 1.
    geometry->m_iID = grid.getPartNumber();
    geometry->m_sName = KxString::Formatted(u"Geometry %d", int(i) + 1);
    KxFRGeometryGroup* group = new (std::nothrow) KxFRGeometryGroup;
    if (!group || geometry->m_apGroups.Add(group) < 0) {
      delete group;
      return SetAllocError(Where(function, 393));
    }
    group->m_iID = 1;
    KxString name = FileNamePart(grid.getFilePath());
    // Only the last extension is dropped: "wing.01.vtu" names the group "wing.01".
    const int dot = name.Find(u'.', -1, false);
    group->m_sName = dot >= 0 ? name.Left(dot) : name;
    parts.Add(grid.getPartNumber());
  }

  for (int s = 0; s < stateIDs.GetCount(); s++) {
    const int id = stateIDs[s];
    KxFRState* state = new (std::nothrow) KxFRState;
    if (!state || metaData.m_apStates.Add(state) < 0) {
      delete state;
      return SetAllocError(Where(function, 419));
    }
    state->m_iID = id;
    if (!m_mapTimeToState.empty()) {
      double time = 0;
      // The map leads from time to ID, so the time is searched by value. At most one entry
      // matches, since each new time drew its own ID.
      for (const auto& entry : m_mapTimeToState)
        if (entry.second == id) time = entry.first;
      state->m_sName = KxString::Formatted(u"Time = %lf", time);
      // A timestep beyond the float range keeps the largest float, which also means none.
      state->m_fReferenceValue =
          time > double(FLT_MAX) ? FLT_MAX : (time < -double(FLT_MAX) ? -FLT_MAX : float(time));
      state->m_iReferenceKind = 1;
    } else {
      state->m_sName = KxString(u"Unique state");
    }
    // Two lists of equal length pair each part with the state to read it from: parts 3 and 7 in
    // state 2 give {3, 7} and {2, 2}.
    KxIntArray own;
    for (int g = 0; g < parts.GetCount(); g++) own.Add(id);
    state->SetGeometries(&parts, &own);
  }

  // Distinct result names in order of first appearance, with the parts that have them.
  std::vector<KxString> names;
  // Runs parallel to `names`: entry k lists the parts holding result k.
  std::vector<KxIntArray> partsOf;
  for (const auto& grid : grids)
    for (int r = 0; r < grid->getNumResults(); r++) {
      const KxString& name = grid->getResult(r).m_sName;
      size_t k = 0;
      while (k < names.size() && names[k] != name) k++;
      if (k == names.size()) {
        names.push_back(name);
        partsOf.emplace_back();
      }
      partsOf[k].Add(grid->getPartNumber());
    }
  // The first grid that holds a name defines the result for all parts: the part number and result
  // number in its ID, its component count and its mapping come from that grid.
  std::vector<bool> done(names.size(), false);
  for (const auto& grid : grids)
    for (int r = 0; r < grid->getNumResults(); r++) {
      const UnstructuredGrid::Result& result = grid->getResult(r);
      // Needs no bound, because the pass above collected the names from these same grids.
      size_t k = 0;
      while (names[k] != result.m_sName) k++;
      if (done[k]) continue;
      done[k] = true;
      // A null list stands for a result present in all parts; otherwise the parts are named, as
      // when two of three grids have it.
      const bool everywhere = partsOf[k].GetCount() == int(grids.size());
      if (!AddResultInfo(metaData, result, grid->getPartNumber(),
                         everywhere ? nullptr : &partsOf[k]))
        return false;
    }
  return true;
}

// Result 5 of part 2 with sub 3 gets the ID 2030005, which GetResults takes apart by division and
// remainder. This relies on result numbers below 10000 and sub values below 100. A change to the
// factors must be made in both methods.
bool MqEuroplexusReader::AddResultInfo(KxFRMetaData& metaData,
                                       const UnstructuredGrid::Result& result, int part,
                                       const KxIntArray* parts)
{
  const char* function = "MqEuroplexusReader::AddResultInfo";
  const int n = result.m_iNumComponents;
  auto add = [&](const KxString& name, long long sub, int components, int kind) {
    // The ID scheme leaves the int range for very large part numbers; such a result
    // cannot be told apart and is refused.
    const long long id = (long long)part * 1000000 + sub * 10000 + result.m_iID;
    // INT_MAX is 2147483647, so part 2147 still fits with a remainder up to 483647, while from
    // part 2148 on the ID is refused.
    if (id > INT_MAX)
      return SetError(Where(function, 0), KX_ERR_INCONSISTENT_DATA,
                      u"Result %s of part %d cannot be given an ID", ~result.m_sName, part);
    KxFRResult* info = new (std::nothrow) KxFRResult;
    if (!info || metaData.m_apResults.Add(info) < 0) {
      delete info;
      return SetAllocError(Where(function, 0));
    }
    info->m_iID = int(id);
    info->m_sName = name;
    info->m_iNumComponents = components;
    info->m_iKind = kind;
    info->m_iMapping = result.m_bPointData ? 1 : 2;
    info->SetModelIDs(parts);
    return true;
  };
  if (n == 1) return add(result.m_sName, 0, 1, 1);
  if (n == 2 || n == 3) return add(result.m_sName, 0, 3, 2);
  // Other counts are split into scalars. With six components, result 4 of part 1 gives 1060004 for
  // the magnitude and 1000004 to 1050004 for the components. Using the count itself as the
  // magnitude's sub keeps it apart from the component indices, which end at n - 1.
  if (!add(result.m_sName + u" magnitude", n, 1, 1)) return false;
  for (int c = 0; c < n; c++)
    if (!add(result.m_sName + KxString::Formatted(u"[%d]", c), c, 1, 1)) return false;
  return true;
}

// A negative variant means none was given, and the requested state is used; zero counts as a given
// variant.
bool MqEuroplexusReader::GetGeometry(const KxFRGeometrySpec& spec, KxFRGeometryData& data,
                                     KxProgress*)
{
  const char* function = "MqEuroplexusReader::GetGeometry";
  // Every geometry of a state is read from that state: its variant is the state ID.
  const int state = spec.m_iVariant >= 0 ? spec.m_iVariant : spec.m_iStateID;
  // Tested apart from the grid lookup so that an unknown state and an unknown part give different
  // messages.
  if (m_mapStateGrids.find(state) == m_mapStateGrids.end())
    return SetError(Where(function, 693), KX_ERR_GENERAL,
                    "No Vtu grids found at state id %d for geometry %d", state, spec.m_iGeometryID);
  const UnstructuredGrid* grid = FindGrid(state, spec.m_iGeometryID);
  if (!grid)
    return SetError(Where(function, 715), KX_ERR_GENERAL,
                    "Vtu grid with id %d not found at state id %d", spec.m_iGeometryID, state);
  KxError error;
  if (!grid->readGeometry(&data, &error)) return Record(*this, Where(function, 707), error);
  return true;
}

// The ID names the result by its number in the defining part, which may differ in the requested
// part, so the name links the two. For 2030005 part 2 defines the result, d is 30005, its result 5
// supplies the name, and 3 is the component to read if the result has, say, six.
bool MqEuroplexusReader::GetResults(const KxFRResultSpec& spec, KxFRResultData& data, KxProgress*)
{
  const char* function = "MqEuroplexusReader::GetResults";
  const int state = spec.m_iStateID;
  const int id = spec.m_iResultID;
  const UnstructuredGrid* grid = FindGrid(state, spec.m_iModelID);
  // The defining grid is taken from the requested state, so it must number its results there as in
  // the state the metadata was built from.
  const UnstructuredGrid* defining = grid ? FindGrid(state, id / 1000000) : nullptr;
  if (!grid || !defining)
    return SetError(Where(function, 0), KX_ERR_GENERAL,
                    "Vtu grid with id %d not found at state id %d",
                    grid ? id / 1000000 : spec.m_iModelID, state);
  const int d = id % 1000000;
  const KxString name = defining->findResult(d % 10000).m_sName;
  const int e = grid->findResultID(name);
  // Counted in the requested grid, not the defining one. The count is tested before the sub value
  // because scalars and vectors carry sub 0, which for larger counts means component 0.
  const int f = grid->findResult(e).m_iNumComponents;
  KxError error;
  if (f == 1) {
    if (!grid->readScalarResult(&data, e, &error))
      return Record(*this, Where(function, 794), error);
  } else if (f == 2 || f == 3) {
    if (!grid->readVectorResult(&data, e, &error))
      return Record(*this, Where(function, 803), error);
  } else if (d / 10000 == f) {
    if (!grid->readVectorResultMagnitude(&data, e, &error))
      return Record(*this, Where(function, 814), error);
  } else if (!grid->readVectorResultComponent(&data, e, d / 10000, &error)) {
    return Record(*this, Where(function, 821), error);
  }
  return true;
}

bool MqEuroplexusReader::GetDisplacements(const KxFRResultSpec&, KxFRDisplacementData&, KxProgress*)
{
  return true;
}
