#include "KxOKxFxBlocks.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "KxDataFEMElements.h"
#include "KxDataMetaDataInfo.h"
#include "KxElementType.h"
#include "KxIFS.h"
#include "KxMatrix4.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxDatabase.h"
#include "KxPartIFS.h"
#include "KxVector.h"
#include "KxXmlElement.h"

namespace {

const char* const kResultTypeRead[6] = {"SCALAR",     "VECTOR", "DISPLACEMENT",
                                        "VISIBILITY", "TENSOR", "ELEMENT"};
const char* const kResultTypeWrite[6] = {"Scalar",     "Vector", "Displacement",
                                         "Visibility", "Tensor", "Element"};
const char* const kMappingRead[8] = {"",        "NODE",        "ELEMENT", "ELEMENTNODE",
                                     "SURFACE", "SURFACENODE", "POLYGON", "POLYGONNODE"};
const char* const kMappingWrite[8] = {"",        "Node",        "Element", "ElementNode",
                                      "Surface", "SurfaceNode", "Polygon", "PolygonNode"};
const char* const kDeriveWrite[19] = {"None",
                                      "X Component",
                                      "Y Component",
                                      "Z Component",
                                      "Magnitude",
                                      "XX Component",
                                      "YY Component",
                                      "ZZ Component",
                                      "XY Component",
                                      "YZ Component",
                                      "ZX Component",
                                      "Von Mises",
                                      "1st Principal",
                                      "2nd Principal",
                                      "3rd Principal",
                                      "1st Principal Vector",
                                      "2nd Principal Vector",
                                      "3rd Principal Vector",
                                      "Displacement Vector"};

// Slots of a newer geometry document are held per state; a document cannot ask for more
// than this many in all, so a few bytes of input never cost gigabytes.
const long long kMaxGeometrySlots = 1 << 22;

int BlocksNodesOfType(int type)
{
  return type >= 0 && type < KX_ELEMENT_TYPE_COUNT ? KxElementTypeTable[type].numNodes : 0;
}

KxString BlocksAttr(const TiXmlElement* e, const char* name)
{
  return KxXmlElement::GetAttribute(e, KxString(name), KxString(u""));
}

int BlocksAttr(const TiXmlElement* e, const char* name, int defaultValue)
{
  return KxXmlElement::GetAttribute(e, KxString(name), defaultValue);
}

bool BlocksAttr(const TiXmlElement* e, const char* name, bool defaultValue)
{
  return KxXmlElement::GetAttribute(e, KxString(name), defaultValue);
}

// Objects handed out with a reference count of 0 are deleted through the count.
void BlocksDiscard(KxRefCountClass* object)
{
  KxRefCountClass::AddRef(object);
  KxRefCountClass::Release(object);
}

KxString BlocksGroupMember(const KxString& base, int number, const char* suffix)
{
  return base + KxString::Formatted("-%.4d", number) + KxString(suffix);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Text tables

int KxFxStringToResultType(const KxString& text)
{
  const KxString upper = text.ToUpper();
  for (int i = 0; i < 6; ++i)
    if (upper == kResultTypeRead[i]) return i;
  return 0;
}

KxString KxFxResultTypeToString(int type)
{
  return KxString(type >= 0 && type < 6 ? kResultTypeWrite[type] : "Unknown");
}

int KxFxStringToResultMapping(const KxString& text)
{
  const KxString upper = text.ToUpper();
  for (int i = 1; i < 8; ++i)
    if (upper == kMappingRead[i]) return i;
  return 99;
}

KxString KxFxResultMappingToString(int mapping)
{
  return KxString(mapping >= 1 && mapping < 8 ? kMappingWrite[mapping] : "Unknown");
}

int KxFxStringToDeriveOperation(const KxString& text)
{
  const KxString upper = text.ToUpper();
  for (int i = 0; i < 19; ++i)
    if (upper == KxString(kDeriveWrite[i]).ToUpper()) return i;
  return 99;
}

KxString KxFxDeriveOperationToString(int operation)
{
  return KxString(operation >= 0 && operation < 19 ? kDeriveWrite[operation] : "Unknown");
}

// ---------------------------------------------------------------------------------------
// The frame

KxFxBlock::KxFxBlock(KxFxDatabase* database, int id) : m_iID(id), m_pDatabase(database)
{
  SetClassName("KxFxBlock");
}

KxFxBlock::~KxFxBlock() = default;

bool KxFxBlock::ReadMetaData()
{
  m_bMetaDataRead = true;
  return true;
}

KxString KxFxBlock::TypeName() const
{
  return KxFxDatabase::GetBlockTypeName(m_iType);
}

KxString KxFxBlock::GetMemberBaseName() const
{
  const KxString type = TypeName();
  return type + u"\\" + type + KxString::Formatted("%.4d", m_iID);
}

bool KxFxBlock::WriteBlock(KxFxDatabase* database)
{
  KxFxDatabase* own = m_pDatabase;
  m_pDatabase = database;
  const bool ok = WriteBlock();
  m_pDatabase = own;
  return ok;
}

TiXmlElement* KxFxBlock::GetRootElement(KxFxXmlDocument* document)
{
  const KxString loc = KX_LOC("KxFxBlock::GetRootElement()");
  if (!m_pDatabase->ReadBlockXml(m_sFileName, document)) {
    SetErrorFrom(loc, *m_pDatabase, u"");
    return nullptr;
  }
  TiXmlElement* root = document->RootElement();
  if (!root || KxString(root->Value()) != TypeName()) {
    SetError(loc, KX_ERR_INVALID_BLOCK_XML, u"Illegal root element in %s block Xml '%s'",
             ~TypeName(), ~m_sFileName);
    return nullptr;
  }
  const int id = BlocksAttr(root, "ID", -1);
  if (id != m_iID) {
    SetError(loc, KX_ERR_INVALID_BLOCK_XML,
             u"%s block ID %d in '%s' does not match ID %d in Database-TOC", ~TypeName(), id,
             ~m_sFileName, m_iID);
    return nullptr;
  }
  return root;
}

TiXmlElement* KxFxBlock::PeekRoot(KxFxXmlDocument* document)
{
  const bool hadError = HasError();
  TiXmlElement* root = GetRootElement(document);
  // A count query on an unloaded block tells "nothing" by its answer, not by an error.
  if (!hadError) ClearError();
  return root;
}

TiXmlElement* KxFxBlock::CreateRootElement(KxFxXmlDocument* document)
{
  return KxXmlElement::AddElement(document, TypeName(), m_iID, KxString(KX_KXFX_NAMESPACE));
}

bool KxFxBlock::WriteBlockXml(const KxFxXmlDocument& document)
{
  if (m_pDatabase->WriteBlock(TypeName(), m_iID, GetMemberBaseName() + u".xml", document))
    return true;
  return SetErrorFrom(KX_LOC("KxFxBlock::WriteBlockXml()"), *m_pDatabase, u"");
}

bool KxFxBlock::ReadInts(const KxString& loc, const KxString& member, int count, KxIntArray* data,
                         const KxString& message)
{
  if (m_pDatabase->ReadDataInt(member, data, count)) return true;
  return SetErrorFrom(loc, *m_pDatabase, message);
}

bool KxFxBlock::ReadFloats(const KxString& loc, const KxString& member, int count,
                           KxFloatArray* data, const KxString& message)
{
  if (m_pDatabase->ReadDataFloat(member, data, count)) return true;
  return SetErrorFrom(loc, *m_pDatabase, message);
}

bool KxFxBlock::ReadVectors(const KxString& loc, const KxString& member, int count,
                            KxVectorArray* data, const KxString& message)
{
  if (m_pDatabase->ReadDataVector(member, data, count)) return true;
  return SetErrorFrom(loc, *m_pDatabase, message);
}

bool KxFxBlock::ReadTensors(const KxString& loc, const KxString& member, int count,
                            KxFloatArray* data, const KxString& message)
{
  if (m_pDatabase->ReadDataTensor(member, data, count)) return true;
  return SetErrorFrom(loc, *m_pDatabase, message);
}

bool KxFxBlock::WriteInts(const KxString& loc, const KxString& suffix, const KxIntArray& data)
{
  if (m_pDatabase->WriteDataInt(GetMemberBaseName() + suffix, data, 1)) return true;
  return SetErrorFrom(loc, *m_pDatabase, u"");
}

bool KxFxBlock::WriteFloats(const KxString& loc, const KxString& suffix, const KxFloatArray& data)
{
  if (m_pDatabase->WriteDataFloat(GetMemberBaseName() + suffix, data)) return true;
  return SetErrorFrom(loc, *m_pDatabase, u"");
}

bool KxFxBlock::WriteVectors(const KxString& loc, const KxString& suffix, const KxVectorArray& data)
{
  if (m_pDatabase->WriteDataVector(GetMemberBaseName() + suffix, data)) return true;
  return SetErrorFrom(loc, *m_pDatabase, u"");
}

bool KxFxBlock::WriteTensors(const KxString& loc, const KxString& suffix, const KxFloatArray& data)
{
  if (m_pDatabase->WriteDataTensor(GetMemberBaseName() + suffix, data)) return true;
  return SetErrorFrom(loc, *m_pDatabase, u"");
}

KxFxBlock* KxFxBlock::CreateBlock(int type, KxFxDatabase* database, int id)
{
  switch (type) {
    case KX_FX_BLOCK_NODES:
      return new (std::nothrow) KxFxNodeBlock(database, id);
    case KX_FX_BLOCK_INDEXED_FACE_SET:
      return new (std::nothrow) KxFxIndexedFaceSetBlock(database, id);
    case KX_FX_BLOCK_ELEMENTS:
      return new (std::nothrow) KxFxElementBlock(database, id);
    case KX_FX_BLOCK_GEOMETRY:
      return new (std::nothrow) KxFxGeometryBlock(database, id);
    case KX_FX_BLOCK_GEOMETRY_INFO:
      return new (std::nothrow) KxFxGeometryInfoBlock_KxFx3(database, id);
    default:
      return nullptr;
  }
}

// ---------------------------------------------------------------------------------------
// Nodes

KxFxNodeBlock::KxFxNodeBlock(KxFxDatabase* database, int id) : KxFxBlock(database, id)
{
  SetClassName("KxFxNodeBlock");
  m_iType = KX_FX_BLOCK_NODES;
}

KxFxNodeBlock::~KxFxNodeBlock() = default;

bool KxFxNodeBlock::SetNodes(int count, const float* coordinates, const int* ids)
{
  const KxString loc = KX_LOC("KxFxNodeBlock::SetNodes()");
  m_pIndex.reset();
  m_aNodes.Free();
  if (count > 0 && coordinates &&
      !m_aNodes.Set(reinterpret_cast<const KxVector*>(coordinates), count))
    return SetAllocError(loc);
  if (!ids) {
    m_paiIDs.reset();
    return true;
  }
  if (!m_paiIDs) m_paiIDs.reset(new (std::nothrow) KxIntArray);
  if (!m_paiIDs) return SetAllocError(loc);
  m_paiIDs->Free();
  if (count > 0 && !m_paiIDs->Set(ids, count)) return SetAllocError(loc);
  return true;
}

bool KxFxNodeBlock::SetNodes(const KxVectorArray& nodes, const KxIntArray* ids)
{
  const int n = nodes.GetCount();
  if (ids && ids->GetCount() < n)
    return SetError(KX_LOC("KxFxNodeBlock::SetNodes()"), KX_ERR_ILLEGAL_PARAMS,
                    "Fewer node IDs than nodes");
  return SetNodes(n, n ? &nodes.GetData()->x : nullptr,
                  ids ? (ids->GetData() ? ids->GetData() : &n) : nullptr);
}

bool KxFxNodeBlock::Allocate(int count, bool withIDs)
{
  const KxString loc = KX_LOC("KxFxNodeBlock::Allocate()");
  if (count < 1) return false;
  m_pIndex.reset();
  m_aNodes.Free();
  if (!m_aNodes.Alloc(count)) return SetAllocError(loc);
  if (!withIDs) {
    m_paiIDs.reset();
    return true;
  }
  if (!m_paiIDs) m_paiIDs.reset(new (std::nothrow) KxIntArray);
  if (!m_paiIDs) return SetAllocError(loc);
  m_paiIDs->Free();
  if (!m_paiIDs->Alloc(count)) return SetAllocError(loc);
  return true;
}

bool KxFxNodeBlock::AddNode(const KxVector& position, int id)
{
  if (m_aNodes.GetCount() >= m_aNodes.GetCapacity()) return false;
  m_aNodes.Add(position);
  if (id < 0) return true;
  if (!m_paiIDs || m_paiIDs->GetCount() >= m_paiIDs->GetCapacity()) return false;
  m_pIndex.reset();
  return m_paiIDs->Add(id);
}

void KxFxNodeBlock::Transform(const KxMatrix4& matrix)
{
  m_aNodes.Transform(matrix);
}

int KxFxNodeBlock::GetNodeIndex(int value)
{
  if (!m_paiIDs) return value >= 0 && value < m_aNodes.GetCount() ? value : -1;
  if (!m_pIndex) m_pIndex.reset(new (std::nothrow) KxIntSearchIndex(m_paiIDs.get()));
  return m_pIndex ? m_pIndex->Find(value) : -1;
}

int KxFxNodeBlock::GetNumNodes()
{
  if (m_bLoaded) return m_aNodes.GetCount();
  KxFxXmlDocument document;
  TiXmlElement* root = PeekRoot(&document);
  TiXmlElement* file = KxXmlElement::FirstChildElement(root, KxString("File"));
  return file ? BlocksAttr(file, "NumItems", -1) : 0;
}

bool KxFxNodeBlock::ReadBlock()
{
  const KxString loc = KX_LOC("KxFxNodeBlock::ReadBlock()");
  if (m_bLoaded) return true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return PushError(loc, KX_ERR_INVALID_XML, u"");
  const bool withIDs = BlocksAttr(root, "WithID", false);
  KxString member, idMember;
  int count = -1;
  m_pIndex.reset();
  m_paiIDs.reset();
  m_aNodes.Free();
  if (KxFxDatabase::GetFileInfo(root, &member, &count, &idMember)) {
    if (!ReadVectors(loc, member, count, &m_aNodes, KxString("Error reading node data")))
      return false;
    if (withIDs && !idMember.IsBlank()) {
      m_paiIDs.reset(new (std::nothrow) KxIntArray);
      if (!m_paiIDs) return SetAllocError(loc);
      if (!ReadInts(loc, idMember, count, m_paiIDs.get(), KxString("Error reading node IDs")))
        return false;
      m_pIndex.reset(new (std::nothrow) KxIntSearchIndex(m_paiIDs.get()));
      if (!m_pIndex || (m_paiIDs->GetCount() > 0 && !m_pIndex->Build())) return SetAllocError(loc);
    }
  }
  m_bLoaded = true;
  return true;
}

bool KxFxNodeBlock::WriteBlock()
{
  const KxString loc = KX_LOC("KxFxNodeBlock::WriteBlock()");
  KxFxXmlDocument document;
  TiXmlElement* root = CreateRootElement(&document);
  if (!root) return SetAllocError(loc);
  KxXmlElement::SetAttribute(root, KxString("WithID"), m_paiIDs != nullptr);
  const int n = m_aNodes.GetCount();
  if (n >= 1) {
    if (!WriteVectors(loc, KxString(u""), m_aNodes)) return false;
    if (m_paiIDs && !WriteInts(loc, KxString("-IDs"), *m_paiIDs)) return false;
    const KxString base = GetMemberBaseName();
    if (!m_pDatabase->AddFile(root, base, n, m_paiIDs ? base + u"-IDs" : KxString()))
      return SetErrorFrom(loc, *m_pDatabase, KX_ERR_ALLOC, u"");
  }
  if (!WriteBlockXml(document)) return PushError(loc, KX_ERR_FILE_WRITE, u"");
  return true;
}

void KxFxNodeBlock::Clear()
{
  m_aNodes.Free();
  m_pIndex.reset();
  m_paiIDs.reset();
  m_bLoaded = false;
}

// ---------------------------------------------------------------------------------------
// Elements

KxFxElementBlock::KxFxElementBlock(KxFxDatabase* database, int id) : KxFxBlock(database, id)
{
  SetClassName("KxFxElementBlock");
  m_iType = KX_FX_BLOCK_ELEMENTS;
}

KxFxElementBlock::~KxFxElementBlock() = default;

std::unique_ptr<KxFxElementGroup> KxFxElementBlock::CreateElementGroup()
{
  return std::unique_ptr<KxFxElementGroup>(new (std::nothrow) KxFxElementGroup);
}

bool KxFxElementBlock::AddElementGroup(std::unique_ptr<KxFxElementGroup>& group)
{
  const KxString loc = KX_LOC("KxFxElementBlock::AddElementGroup()");
  if (!group) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  const bool ids = group->m_aIDs.GetCount() > 0;
  if (m_apGroups.empty())
    m_bWithIDs = ids;
  else if (ids != m_bWithIDs)
    return SetError(loc, KX_ERR_GENERAL,
                    u"Either all element groups must have IDs or none. (Element block ID %d)",
                    m_iID);
  m_apGroups.push_back(std::move(group));
  return true;
}

bool KxFxElementBlock::AddProperties(const KxIntArray& values)
{
  m_apProperties.emplace_back(new KxIntArray(values));
  return true;
}

int KxFxElementBlock::GetNumElements()
{
  if (m_bLoaded || !m_apGroups.empty()) {
    long long sum = 0;
    for (const auto& g : m_apGroups) sum += g->m_iNumElements;
    return static_cast<int>(std::min<long long>(sum, 2147483647));
  }
  KxFxXmlDocument document;
  TiXmlElement* root = PeekRoot(&document);
  if (!root) return 0;
  m_iNodeBlockID = BlocksAttr(root, "NodeBlock", -1);
  m_bMapToNodeIDs = BlocksAttr(root, "MapToNodeIDs", false);
  m_bWithIDs = BlocksAttr(root, "WithID", false);
  long long sum = 0;
  for (TiXmlElement* g = KxXmlElement::FirstChildElement(root, KxString("ElementGroup")); g;
       g = g->NextSiblingElement("ElementGroup")) {
    TiXmlElement* file = KxXmlElement::FirstChildElement(g, KxString("File"));
    if (file) sum += std::max(0, BlocksAttr(file, "NumItems", 0));
  }
  return static_cast<int>(std::min<long long>(sum, 2147483647));
}

int KxFxElementBlock::GetNodeBlockID()
{
  if (m_bLoaded) return m_iNodeBlockID;
  KxFxXmlDocument document;
  TiXmlElement* root = PeekRoot(&document);
  return root ? BlocksAttr(root, "NodeBlock", -1) : -1;
}

int KxFxElementBlock::GetNumElementNodes() const
{
  long long sum = 0;
  for (const auto& g : m_apGroups)
    sum += static_cast<long long>(g->m_iNumElements) * BlocksNodesOfType(g->m_iElementType);
  return static_cast<int>(std::min<long long>(sum, 2147483647));
}

int KxFxElementBlock::GetElementIndex(int id) const
{
  int before = 0;
  for (const auto& g : m_apGroups) {
    const int n = g->m_aIDs.GetCount();
    for (int i = 0; i < n; ++i)
      if (g->m_aIDs[i] == id) return before + i;
    before += g->m_iNumElements;
  }
  return -1;
}

bool KxFxElementBlock::GetCombinedElementIDArray(KxIntArray* ids)
{
  const KxString loc = KX_LOC("KxFxElementBlock::GetCombinedElementIDArray()");
  if (!ids) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  const int n = GetNumElements();
  ids->Free();
  if (n > 0 && !ids->Alloc(n)) return SetAllocError(loc);
  for (const auto& g : m_apGroups)
    if (g->m_aIDs.GetCount() > 0 && !ids->AddGrow(g->m_aIDs)) return SetAllocError(loc);
  return true;
}

KxDataFEMElements* KxFxElementBlock::GetFEMElements()
{
  const KxString loc = KX_LOC("KxFxElementBlock::GetFEMElements()");
  const int numElements = GetNumElements();
  const int numNodes = GetNumElementNodes();
  const bool several = m_apGroups.size() > 1;
  KxDataFEMElements* elements = new (std::nothrow) KxDataFEMElements;
  if (!elements) {
    SetAllocError(loc);
    return nullptr;
  }
  if (!elements->Allocate(numElements, numNodes, several, m_bWithIDs, false, 0, true)) {
    BlocksDiscard(elements);
    SetAllocError(loc);
    return nullptr;
  }
  if (m_apGroups.size() == 1) elements->SetCommonElementType(m_apGroups[0]->m_iElementType);
  int* connects = elements->GetConnectivity().GetData();
  int* types = elements->GetElementTypes();
  KxIntArray* userIDs = elements->GetUserIDs();
  int element = 0;
  long long start = 0;
  for (const auto& g : m_apGroups) {
    const int n = BlocksNodesOfType(g->m_iElementType);
    // A group filled in memory may hold fewer references or ids than elements.
    const bool haveRefs =
        g->m_aConnectivity.GetCount() >= static_cast<long long>(n) * g->m_iNumElements;
    for (int e = 0; e < g->m_iNumElements && element < numElements; ++e, ++element) {
      elements->SetElementStart(element, static_cast<int>(start));
      if (types) types[element] = g->m_iElementType;
      if (n > 0 && haveRefs)
        std::memcpy(connects + start, g->m_aConnectivity.GetData() + static_cast<long long>(e) * n,
                    sizeof(int) * static_cast<size_t>(n));
      if (userIDs) (*userIDs)[element] = e < g->m_aIDs.GetCount() ? g->m_aIDs[e] : -1;
      start += n;
    }
  }
  return elements;
}

bool KxFxElementBlock::ReadBlock()
{
  const KxString loc = KX_LOC("KxFxElementBlock::ReadBlock()");
  if (m_bLoaded) return true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return PushError(loc, KX_ERR_INVALID_XML, u"");
  m_apGroups.clear();
  m_apProperties.clear();
  m_iNodeBlockID = BlocksAttr(root, "NodeBlock", -1);
  m_bMapToNodeIDs = BlocksAttr(root, "MapToNodeIDs", false);
  m_bWithIDs = BlocksAttr(root, "WithID", false);
  m_iCrossSectionsID = BlocksAttr(root, "CrossSectionsID", -1);
  m_iNumEccPerElement = BlocksAttr(root, "NumEccPerElement", -1);
  const KxString failed("Error reading element data");
  for (TiXmlElement* e = KxXmlElement::FirstChildElement(root, KxString("ElementGroup")); e;
       e = e->NextSiblingElement("ElementGroup")) {
    std::unique_ptr<KxFxElementGroup> g = CreateElementGroup();
    if (!g) return SetAllocError(loc);
    g->m_iElementType = KxElementTypeFromName(BlocksAttr(e, "Type"));
    KxString member, idMember;
    int count = -1;
    if (!KxFxDatabase::GetFileInfo(e, &member, &count, &idMember))
      return SetError(loc, KX_ERR_INVALID_XML,
                      u"Cannot get element info from Xml (Element block ID %d)", m_iID);
    // The stated count sizes every array of the group: it must be a real count.
    if (count < 0)
      return SetError(loc, KX_ERR_INVALID_BLOCK_XML,
                      u"Invalid element count %d (Element block ID %d)", count, m_iID);
    const long long refs = static_cast<long long>(count) * BlocksNodesOfType(g->m_iElementType);
    if (refs > 2147483647)
      return SetError(loc, KX_ERR_INVALID_BLOCK_XML,
                      u"Too many element nodes (Element block ID %d)", m_iID);
    if (refs > 0 && !ReadInts(loc, member, static_cast<int>(refs), &g->m_aConnectivity, failed))
      return false;
    g->m_iNumElements = count;
    if (m_bWithIDs && !idMember.IsBlank() && !ReadInts(loc, idMember, count, &g->m_aIDs, failed))
      return false;
    if (m_iCrossSectionsID >= 0) {
      KxString map, dirs, eccs;
      int nMap = -1, nDirs = -1, nEccs = -1;
      if (KxFxDatabase::GetNamedFileInfo(e, KxString("ElementToCrossSectionMapping"), &map,
                                         &nMap)) {
        if (!ReadInts(loc, map, nMap, &g->m_aCrossSectionMapping, failed)) return false;
        KxFxDatabase::GetNamedFileInfo(e, KxString("Directions"), &dirs, &nDirs);
        KxFxDatabase::GetNamedFileInfo(e, KxString("Eccentricities"), &eccs, &nEccs);
        if (!ReadVectors(loc, dirs, nDirs, &g->m_aDirections, failed) ||
            !ReadVectors(loc, eccs, nEccs, &g->m_aEccentricities, failed))
          return false;
      }
    }
    if (!m_bMapToNodeIDs) {
      int* c = g->m_aConnectivity.GetData();
      for (int i = 0, n = g->m_aConnectivity.GetCount(); i < n; ++i)
        c[i] = c[i] == -2147483647 - 1 ? c[i] : c[i] - 1;
    }
    m_apGroups.push_back(std::move(g));
  }
  for (TiXmlElement* e = KxXmlElement::FirstChildElement(root, KxString("Properties")); e;
       e = e->NextSiblingElement("Properties")) {
    KxString member;
    int count = -1;
    if (!KxFxDatabase::GetFileInfo(e, &member, &count)) continue;
    std::unique_ptr<KxIntArray> values(new (std::nothrow) KxIntArray);
    if (!values) return SetAllocError(loc);
    if (!ReadInts(loc, member, count, values.get(), failed)) return false;
    m_apProperties.push_back(std::move(values));
  }
  m_bLoaded = true;
  return true;
}

bool KxFxElementBlock::WriteBlock()
{
  const KxString loc = KX_LOC("KxFxElementBlock::WriteBlock()");
  KxFxXmlDocument document;
  TiXmlElement* root = CreateRootElement(&document);
  if (!root) return SetAllocError(loc);
  KxXmlElement::SetAttribute(root, KxString("NodeBlock"), m_iNodeBlockID);
  KxXmlElement::SetAttribute(root, KxString("MapToNodeIDs"), m_bMapToNodeIDs);
  KxXmlElement::SetAttribute(root, KxString("WithID"), m_bWithIDs);
  const bool sections = m_iCrossSectionsID >= 0;
  if (sections) {
    KxXmlElement::SetAttribute(root, KxString("CrossSectionsID"), m_iCrossSectionsID);
    KxXmlElement::SetAttribute(root, KxString("NumEccPerElement"), m_iNumEccPerElement);
  }
  const KxString base = GetMemberBaseName();
  int number = 0;
  for (const auto& g : m_apGroups) {
    ++number;
    TiXmlElement* e = KxXmlElement::AddElement(root, KxString("ElementGroup"), -1, KxString());
    if (!e) return SetAllocError(loc);
    KxXmlElement::SetAttribute(e, KxString("Type"), KxElementTypeGetName(g->m_iElementType));
    const KxString member = BlocksGroupMember(base, number, "");
    const KxString idMember = BlocksGroupMember(base, number, "-IDs");
    if (m_bWithIDs && !WriteInts(loc, idMember.Mid(base.GetLength()), g->m_aIDs)) return false;
    if (m_bMapToNodeIDs) {
      if (!WriteInts(loc, member.Mid(base.GetLength()), g->m_aConnectivity)) return false;
    } else {
      KxIntArray stored(g->m_aConnectivity);
      if (stored.GetCount() != g->m_aConnectivity.GetCount()) return SetAllocError(loc);
      int* c = stored.GetData();
      for (int i = 0, n = stored.GetCount(); i < n; ++i)
        c[i] = c[i] == 2147483647 ? c[i] : c[i] + 1;
      if (!WriteInts(loc, member.Mid(base.GetLength()), stored)) return false;
    }
    if (!m_pDatabase->AddFile(e, member, g->m_iNumElements, m_bWithIDs ? idMember : KxString()))
      return SetError(loc, KX_ERR_FILE_WRITE, u"Error adding '%s' to database.", ~member);
    if (sections && g->m_aCrossSectionMapping.GetCount() > 0) {
      const KxString map = BlocksGroupMember(base, number, "-ExpansionMapping");
      const KxString dirs = BlocksGroupMember(base, number, "-Directions");
      const KxString eccs = BlocksGroupMember(base, number, "-Eccentricities");
      if (!WriteInts(loc, map.Mid(base.GetLength()), g->m_aCrossSectionMapping) ||
          !WriteVectors(loc, dirs.Mid(base.GetLength()), g->m_aDirections) ||
          !WriteVectors(loc, eccs.Mid(base.GetLength()), g->m_aEccentricities))
        return false;
      if (!m_pDatabase->AddFileInfo(e, KxString("ElementToCrossSectionMapping"), map,
                                    g->m_aCrossSectionMapping.GetCount()) ||
          !m_pDatabase->AddFileInfo(e, KxString("Directions"), dirs, g->m_aDirections.GetCount()) ||
          !m_pDatabase->AddFileInfo(e, KxString("Eccentricities"), eccs,
                                    g->m_aEccentricities.GetCount()))
        return SetErrorFrom(loc, *m_pDatabase, KX_ERR_ALLOC, u"");
    }
  }
  number = 0;
  for (const auto& p : m_apProperties) {
    ++number;
    if (p->GetCount() == 0) continue;
    TiXmlElement* e = KxXmlElement::AddElement(root, KxString("Properties"), -1, KxString());
    if (!e) return SetAllocError(loc);
    const KxString member = BlocksGroupMember(base, number, "-Properties");
    if (!WriteInts(loc, member.Mid(base.GetLength()), *p)) return false;
    if (!m_pDatabase->AddFile(e, member, p->GetCount(), KxString()))
      return SetErrorFrom(loc, *m_pDatabase, KX_ERR_ALLOC, u"");
  }
  if (!WriteBlockXml(document)) return PushError(loc, KX_ERR_FILE_WRITE, u"");
  return true;
}

void KxFxElementBlock::Clear()
{
  m_apGroups.clear();
  m_apProperties.clear();
  m_bLoaded = false;
}

// ---------------------------------------------------------------------------------------
// Indexed face sets

KxFxIndexedFaceSetBlock::KxFxIndexedFaceSetBlock(KxFxDatabase* database, int id)
    : KxFxBlock(database, id)
{
  SetClassName("KxFxIndexedFaceSetBlock");
  m_iType = KX_FX_BLOCK_INDEXED_FACE_SET;
}

KxFxIndexedFaceSetBlock::~KxFxIndexedFaceSetBlock() = default;

int KxFxIndexedFaceSetBlock::GetNodeBlockID()
{
  if (m_bLoaded) return m_iNodeBlockID;
  KxFxXmlDocument document;
  TiXmlElement* root = PeekRoot(&document);
  return root ? BlocksAttr(root, "NodeBlock", -1) : -1;
}

void KxFxIndexedFaceSetBlock::SetConnects(const int* connects, int count)
{
  m_aConnects.Free();
  if (connects && count > 0) m_aConnects.Set(connects, count);
}

void KxFxIndexedFaceSetBlock::SetPolygonStarts(const int* starts, int count)
{
  m_aPolygonStarts.Free();
  if (starts && count > 0) m_aPolygonStarts.Set(starts, count);
}

bool KxFxIndexedFaceSetBlock::SetIDs(const KxIntArray& ids)
{
  const KxString loc = KX_LOC("KxFxIndexedFaceSetBlock::SetIDs()");
  if (!m_paiIDs) m_paiIDs.reset(new (std::nothrow) KxIntArray);
  if (!m_paiIDs) return SetAllocError(loc);
  *m_paiIDs = ids;
  if (m_paiIDs->GetCount() != ids.GetCount()) return SetAllocError(loc);
  return true;
}

bool KxFxIndexedFaceSetBlock::Allocate(int numPolygons, int numConnects, bool withIDs)
{
  const KxString loc = KX_LOC("KxFxIndexedFaceSetBlock::Allocate()");
  m_aPolygonStarts.Free();
  m_aConnects.Free();
  if (numPolygons > 0 && !m_aPolygonStarts.Alloc(numPolygons)) return SetAllocError(loc);
  if (numConnects > 0 && !m_aConnects.Alloc(numConnects)) return SetAllocError(loc);
  if (!withIDs) {
    m_paiIDs.reset();
    return true;
  }
  if (!m_paiIDs) m_paiIDs.reset(new (std::nothrow) KxIntArray);
  if (!m_paiIDs) return SetAllocError(loc);
  m_paiIDs->Free();
  if (numPolygons > 0 && !m_paiIDs->Alloc(numPolygons)) return SetAllocError(loc);
  return true;
}

bool KxFxIndexedFaceSetBlock::AddPolygon(const int* nodes, int count, int id)
{
  if (m_aPolygonStarts.GetCount() >= m_aPolygonStarts.GetCapacity()) return false;
  // A polygon without references cannot be stored: its end marks it.
  if (count < 1 || !nodes || count > m_aConnects.GetCapacity() - m_aConnects.GetCount())
    return false;
  if ((id >= 0) != (m_paiIDs != nullptr)) return false;
  if (m_paiIDs && m_paiIDs->GetCount() >= m_paiIDs->GetCapacity()) return false;
  m_aPolygonStarts.Add(m_aConnects.GetCount());
  if (m_paiIDs) m_paiIDs->Add(id);
  m_aConnects.Set(nodes, count, m_aConnects.GetCount());
  return true;
}

KxPartIFS* KxFxIndexedFaceSetBlock::GetIFS()
{
  const KxString loc = KX_LOC("KxFxIndexedFaceSetBlock::GetIFS()");
  if (!ReadBlock()) return nullptr;
  // Starts must run upwards within the connects, and a face set holds polygons of a
  // bounded size.
  const int polygons = m_aPolygonStarts.GetCount();
  for (int i = 0; i < polygons; ++i) {
    const int start = m_aPolygonStarts[i];
    const int end = i + 1 < polygons ? m_aPolygonStarts[i + 1] : m_aConnects.GetCount();
    if (start < 0 || end < start || end > m_aConnects.GetCount() ||
        end - start > KX_IFS_MAX_POLYGON_NODES) {
      SetError(loc, KX_ERR_INCONSISTENT_DATA, u"Invalid polygon %d (IFS block ID %d)", i, m_iID);
      return nullptr;
    }
  }
  KxPartIFS* ifs = new (std::nothrow) KxPartIFS;
  if (!ifs) {
    SetAllocError(loc);
    return nullptr;
  }
  KxIntArray* starts = nullptr;
  bool ok = ifs->GetIFS() && ifs->SetConnects(m_aConnects);
  if (ok) {
    starts = new (std::nothrow) KxIntArray(m_aPolygonStarts);
    ok = starts && starts->GetCount() == m_aPolygonStarts.GetCount();
  }
  if (ok) {
    ifs->SetPolygonStartArray(starts);
    starts = nullptr;
    ok = ifs->CreatePolygonNodeCountArray();
  }
  delete starts;
  if (!ok) {
    BlocksDiscard(ifs);
    SetAllocError(loc);
    return nullptr;
  }
  return ifs;
}

bool KxFxIndexedFaceSetBlock::ReadBlock()
{
  const KxString loc = KX_LOC("KxFxIndexedFaceSetBlock::ReadBlock()");
  if (m_bLoaded) return true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return false;
  m_iNodeBlockID = BlocksAttr(root, "NodeBlock", -1);
  m_bMapToNodeIDs = BlocksAttr(root, "MapToNodeIDs", false);
  const bool withIDs = BlocksAttr(root, "WithID", false);
  const int numPolygons = BlocksAttr(root, "NumPolygons", 0);
  KxString member, idMember;
  int count = -1;
  if (!KxFxDatabase::GetFileInfo(root, &member, &count, &idMember))
    return SetError(loc, KX_ERR_INVALID_XML, u"Cannot get element info from Xml (IFS block ID %d)",
                    m_iID);
  m_aPolygonStarts.Free();
  m_paiIDs.reset();
  if (!m_pDatabase->ReadDataInt(member, &m_aConnects, count))
    return SetErrorFrom(loc, *m_pDatabase, u"Error reading IFS connects (IFS block ID %d)", m_iID);
  const int n = m_aConnects.GetCount();
  if (n > 0 && numPolygons > 0) {
    if (!m_aPolygonStarts.Alloc(numPolygons)) return SetAllocError(loc);
    int* c = m_aConnects.GetData();
    int s = 0;
    for (int i = 0; i < n; ++i) {
      if (c[i] < 0) {
        // The starts are sized by the stated count; more polygon ends mean a broken block.
        if (m_aPolygonStarts.GetCount() == numPolygons) {
          m_aPolygonStarts.Free();
          return SetError(loc, KX_ERR_INVALID_BLOCK_XML,
                          u"More polygons than NumPolygons=%d (IFS block ID %d)", numPolygons,
                          m_iID);
        }
        c[i] = c[i] == -2147483647 - 1 ? 2147483647 : -c[i];
        m_aPolygonStarts.Add(s);
        s = i + 1;
      }
      c[i] -= 1;
    }
  }
  if (withIDs && !idMember.IsBlank()) {
    m_paiIDs.reset(new (std::nothrow) KxIntArray);
    if (!m_paiIDs) return SetAllocError(loc);
    if (!m_pDatabase->ReadDataInt(idMember, m_paiIDs.get(), numPolygons))
      return SetErrorFrom(loc, *m_pDatabase, "Error reading IFS IDs");
  }
  m_bLoaded = true;
  return true;
}

bool KxFxIndexedFaceSetBlock::WriteBlock()
{
  const KxString loc = KX_LOC("KxFxIndexedFaceSetBlock::WriteBlock()");
  KxFxXmlDocument document;
  TiXmlElement* root = CreateRootElement(&document);
  if (!root) return SetAllocError(loc);
  const int polygons = m_aPolygonStarts.GetCount();
  const int n = m_aConnects.GetCount();
  KxXmlElement::SetAttribute(root, KxString("NodeBlock"), m_iNodeBlockID);
  KxXmlElement::SetAttribute(root, KxString("MapToNodeIDs"), m_bMapToNodeIDs);
  KxXmlElement::SetAttribute(root, KxString("WithID"), m_paiIDs != nullptr);
  KxXmlElement::SetAttribute(root, KxString("NumPolygons"), polygons);
  if (n >= 1) {
    KxIntArray encoded;
    if (!encoded.Alloc(n, -1, true)) return SetAllocError(loc);
    const int* c = m_aConnects.GetData();
    int* out = encoded.GetData();
    // References outside every polygon are kept as they are, shifted by one.
    for (int i = 0; i < n; ++i) out[i] = c[i] == 2147483647 ? c[i] : c[i] + 1;
    for (int p = 0; p < polygons; ++p) {
      const int end = p + 1 < polygons ? m_aPolygonStarts[p + 1] : n;
      if (end < 1 || end > n || end <= m_aPolygonStarts[p])
        return SetError(loc, KX_ERR_INCONSISTENT_DATA, u"Invalid polygon %d (IFS block ID %d)", p,
                        m_iID);
      out[end - 1] = -out[end - 1];
    }
    if (!WriteInts(loc, KxString(u""), encoded)) return false;
    if (m_paiIDs && !WriteInts(loc, KxString("-IDs"), *m_paiIDs)) return false;
    const KxString base = GetMemberBaseName();
    if (!m_pDatabase->AddFile(root, base, n, m_paiIDs ? base + u"-IDs" : KxString()))
      return SetErrorFrom(loc, *m_pDatabase, KX_ERR_ALLOC, u"");
  }
  if (!WriteBlockXml(document)) return PushError(loc, KX_ERR_FILE_WRITE, u"");
  return true;
}

void KxFxIndexedFaceSetBlock::Clear()
{
  m_aConnects.Free();
  m_aPolygonStarts.Free();
  m_paiIDs.reset();
  m_bLoaded = false;
}

// ---------------------------------------------------------------------------------------
// Geometry

KxFxGeometryBlock::KxFxGeometryBlock(KxFxDatabase* database, int id) : KxFxBlock(database, id)
{
  SetClassName("KxFxGeometryBlock");
  m_iType = KX_FX_BLOCK_GEOMETRY;
}

KxFxGeometryBlock::~KxFxGeometryBlock()
{
  ReleaseDelegate();
}

void KxFxGeometryBlock::ReleaseDelegate()
{
  KxRefCountClass::Release(m_pKxFx3);
  m_pKxFx3 = nullptr;
}

bool KxFxGeometryBlock::SetNumStates(int count)
{
  m_apStates.clear();
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<KxFxGeometryState> state(new (std::nothrow) KxFxGeometryState);
    if (!state) return SetAllocError(KX_LOC("KxFxGeometryBlock::SetNumStates()"));
    m_apStates.push_back(std::move(state));
  }
  return true;
}

bool KxFxGeometryBlock::AddState(std::unique_ptr<KxFxGeometryState> state)
{
  if (!state) return false;
  m_apStates.push_back(std::move(state));
  return true;
}

KxFxGeometryState* KxFxGeometryBlock::FindStateByID(int stateID) const
{
  if (m_apStates.size() == 1) return m_apStates[0].get();
  for (const auto& s : m_apStates)
    if (s->m_iStateID == stateID) return s.get();
  return nullptr;
}

KxFxGeometryState* KxFxGeometryBlock::FindStateByAPIGeometryIDs(const KxIntArray& ids) const
{
  for (const auto& s : m_apStates)
    if (s->m_aAPIGeometryIDs.GetCount() == ids.GetCount() &&
        std::equal(ids.GetData(), ids.GetData() + ids.GetCount(), s->m_aAPIGeometryIDs.GetData()))
      return s.get();
  return nullptr;
}

KxFxGeometryState* KxFxGeometryBlock::FindStateByAPIGeometryID(int id) const
{
  for (const auto& s : m_apStates) {
    const KxIntArray& ids = s->m_aAPIGeometryIDs;
    if (std::find(ids.GetData(), ids.GetData() + ids.GetCount(), id) !=
        ids.GetData() + ids.GetCount())
      return s.get();
  }
  return nullptr;
}

int KxFxGeometryBlock::FindGeometryIDOfBlock(int blockType, int blockID) const
{
  for (const auto& s : m_apStates)
    for (const auto& p : s->m_apParts)
      if (p->m_iBlockType == blockType && p->m_iBlockID == blockID) return s->m_iGeometryID;
  return -1;
}

int KxFxGeometryBlock::FindPartBlock(int apiGeometryID, int partID, int* blockType) const
{
  for (const auto& s : m_apStates)
    for (const auto& p : s->m_apParts)
      if (p->m_iPartID == partID && p->m_iAPIGeometryID == apiGeometryID) {
        if (blockType) *blockType = p->m_iBlockType;
        return p->m_iBlockID;
      }
  return -1;
}

int KxFxGeometryBlock::GetNextGeometryID() const
{
  int largest = 0;
  for (const auto& s : m_apStates) largest = std::max(largest, s->m_iGeometryID);
  return largest < 2147483647 ? largest + 1 : largest;
}

bool KxFxGeometryBlock::ReadBlock()
{
  const KxString loc = KX_LOC("KxFxGeometryBlock::ReadBlock()");
  if (m_bLoaded) return true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return PushError(loc, KX_ERR_INVALID_XML, u"");
  int count = 0;
  if (root->QueryIntAttribute("GeometryCountPerState", &count) == TIXML_SUCCESS) {
    ReleaseDelegate();
    m_pKxFx3 = new (std::nothrow) KxFxGeometryBlock_KxFx3(m_pDatabase, 1);
    if (!m_pKxFx3) return SetAllocError(loc);
    KxRefCountClass::AddRef(m_pKxFx3);
    m_pKxFx3->SetFileName(m_sFileName);
    if (m_pKxFx3->ReadBlock()) return true;
    return SetErrorFrom(loc, *m_pKxFx3, u"");
  }
  m_apStates.clear();
  m_sName = BlocksAttr(root, "Name");
  for (TiXmlElement* e = KxXmlElement::FirstChildElement(root, KxString("State")); e;
       e = e->NextSiblingElement("State")) {
    std::unique_ptr<KxFxGeometryState> state(new (std::nothrow) KxFxGeometryState);
    if (!state) return SetAllocError(loc);
    state->m_iStateID = BlocksAttr(e, "ID", -1);
    state->m_iGeometryID = BlocksAttr(e, "GeometryID", 1);
    for (TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
      if (c->ValueStr() == "PyxantAPIGeometryIDs") {
        for (TiXmlElement* v = c->FirstChildElement(); v; v = v->NextSiblingElement()) {
          const char* text = v->GetText();
          char* end = nullptr;
          const long value = text ? std::strtol(text, &end, 10) : 0;
          if (!text || end == text || value < -2147483647L - 1 || value > 2147483647L)
            return SetError(loc, KX_ERR_INVALID_BLOCK_XML,
                            u"Invalid API geometry ID in geometry spec (state ID %d)",
                            state->m_iStateID);
          if (!state->m_aAPIGeometryIDs.Add(static_cast<int>(value))) return SetAllocError(loc);
        }
        continue;
      }
      const int type = KxFxDatabase::GetBlockType(KxString(c->Value()));
      if (type != KX_FX_BLOCK_ELEMENTS && type != KX_FX_BLOCK_INDEXED_FACE_SET)
        return SetError(loc, KX_ERR_INVALID_BLOCK_XML,
                        "Only Elements and Indexed face sets are allowed in geometry spec");
      std::unique_ptr<KxFxGeometryPart> part(new (std::nothrow) KxFxGeometryPart);
      if (!part) return SetAllocError(loc);
      part->m_iBlockType = type;
      part->m_iBlockID = BlocksAttr(c, "BlockID", -1);
      part->m_iPartID = BlocksAttr(c, "PartID", -1);
      part->m_sPartName = BlocksAttr(c, "PartName");
      part->m_iAPIGeometryID = BlocksAttr(c, "APIGeometryID", -1);
      state->m_apParts.push_back(std::move(part));
    }
    m_apStates.push_back(std::move(state));
  }
  m_bLoaded = true;
  return true;
}

bool KxFxGeometryBlock::WriteBlock()
{
  const KxString loc = KX_LOC("KxFxGeometryBlock::WriteBlock()");
  KxFxXmlDocument document;
  TiXmlElement* root = CreateRootElement(&document);
  if (!root) return SetAllocError(loc);
  KxXmlElement::SetAttribute(root, KxString("Name"), m_sName);
  for (const auto& s : m_apStates) {
    TiXmlElement* e = KxXmlElement::AddElement(root, KxString("State"), -1, KxString());
    if (!e) return SetAllocError(loc);
    // The state ID is written also when negative, so that it reads back the same.
    KxXmlElement::SetAttribute(e, KxString("ID"), s->m_iStateID);
    KxXmlElement::SetAttribute(e, KxString("GeometryID"), s->m_iGeometryID);
    const int n = s->m_aAPIGeometryIDs.GetCount();
    if (n > 0) {
      TiXmlElement* ids =
          KxXmlElement::AddElement(e, KxString("PyxantAPIGeometryIDs"), -1, KxString());
      if (!ids) return SetAllocError(loc);
      for (int i = 0; i < n; ++i)
        if (!KxXmlElement::AddTextElement(ids, KxString::Formatted("Value%d", i),
                                          KxString::Formatted("%d", s->m_aAPIGeometryIDs[i])))
          return SetAllocError(loc);
    }
    for (const auto& p : s->m_apParts) {
      TiXmlElement* pe = KxXmlElement::AddElement(
          e, KxFxDatabase::GetBlockTypeName(p->m_iBlockType), -1, KxString());
      if (!pe) return SetAllocError(loc);
      KxXmlElement::SetAttribute(pe, KxString("BlockID"), p->m_iBlockID);
      KxXmlElement::SetAttribute(pe, KxString("PartID"), p->m_iPartID);
      KxXmlElement::SetAttribute(pe, KxString("PartName"), p->m_sPartName);
      KxXmlElement::SetAttribute(pe, KxString("APIGeometryID"), p->m_iAPIGeometryID);
    }
  }
  if (!WriteBlockXml(document)) return PushError(loc, KX_ERR_FILE_WRITE, u"");
  return true;
}

void KxFxGeometryBlock::Clear()
{
  m_apStates.clear();
  ReleaseDelegate();
  m_bLoaded = false;
}

// ---------------------------------------------------------------------------------------
// The newer geometry form

KxFxGeometryState_KxFx3::KxFxGeometryState_KxFx3(int stateID, int numSlots)
    : m_iStateID(stateID), m_aSlots(static_cast<size_t>(std::max(0, numSlots)))
{}

KxFxPartRef KxFxGeometryState_KxFx3::FindPartRef(int slot, int partID) const
{
  for (const KxFxPartRef& p : m_aSlots[slot])
    if (p.m_iPartID == partID) return p;
  return KxFxPartRef();
}

KxFxGeometryBlock_KxFx3::KxFxGeometryBlock_KxFx3(KxFxDatabase* database, int id)
    : KxFxBlock(database, id)
{
  SetClassName("KxFxGeometryBlock_KxFx3");
  m_iType = KX_FX_BLOCK_GEOMETRY;
}

KxFxGeometryBlock_KxFx3::~KxFxGeometryBlock_KxFx3() = default;

KxFxGeometryState_KxFx3* KxFxGeometryBlock_KxFx3::AddState(int stateID)
{
  m_apStates.emplace_back(new KxFxGeometryState_KxFx3(stateID, m_iGeometryCount));
  return m_apStates.back().get();
}

KxFxGeometryState_KxFx3* KxFxGeometryBlock_KxFx3::FindStateByID(int stateID) const
{
  if (m_apStates.size() == 1) return m_apStates[0].get();
  for (const auto& s : m_apStates)
    if (s->GetID() == stateID) return s.get();
  return nullptr;
}

bool KxFxGeometryBlock_KxFx3::HasState(int stateID) const
{
  for (const auto& s : m_apStates)
    if (s->GetID() == stateID) return true;
  return false;
}

KxIntArray KxFxGeometryBlock_KxFx3::GetGeometryBlockIDs(const KxFxGeometryState_KxFx3& state,
                                                        int slot) const
{
  KxIntArray ids;
  for (int i = 0; i < state.GetNumPartRefs(slot); ++i)
    ids.Add(state.GetPartRef(slot, i).m_iBlockID);
  return ids;
}

bool KxFxGeometryBlock_KxFx3::ComputeGeometryStateInfo(KxDataFEMGeometryInfoINPArray& geometryInfos,
                                                       KxDataStateInfoINPArray& stateInfos)
{
  const KxString loc = KX_LOC("KxFxGeometryBlock_KxFx3::ComputeGeometryStateInfo()");
  const int states = static_cast<int>(m_apStates.size());
  // Infos and records are paired by position: refuse counts that would read past either.
  if (states == 0 || geometryInfos.GetSize() < m_iGeometryCount ||
      (states >= 2 && stateInfos.GetSize() > states))
    return SetError(loc, KX_ERR_INVALID_BLOCK_XML,
                    u"Geometry spec (%d states, %d geometries) does not fit the metadata "
                    u"(%d states, %d geometries)",
                    states, m_iGeometryCount, stateInfos.GetSize(), geometryInfos.GetSize());
  for (int n = 0; n < stateInfos.GetSize(); ++n) {
    const KxFxGeometryState_KxFx3& record = *m_apStates[static_cast<size_t>(states < 2 ? 0 : n)];
    KxDataStateInfo* info = stateInfos[n];
    info->m_aiModelIDs.Free();
    info->m_aiGeometryIDs.Free();
    for (int i = 0; i < m_iGeometryCount; ++i) {
      std::vector<int> list;
      for (int k = 0; k < record.GetNumPartRefs(i); ++k)
        list.push_back(record.GetPartRef(i, k).m_iBlockID);
      auto it = std::find(m_aDistinct.begin(), m_aDistinct.end(), list);
      if (it == m_aDistinct.end()) it = m_aDistinct.insert(m_aDistinct.end(), list);
      const int g = static_cast<int>(it - m_aDistinct.begin());
      if (!geometryInfos[i]->m_aiIDs.AddUnique(g) || !info->m_aiModelIDs.Add(i) ||
          !info->m_aiGeometryIDs.Add(g))
        return SetAllocError(loc);
    }
  }
  return true;
}

bool KxFxGeometryBlock_KxFx3::ReadBlock()
{
  const KxString loc = KX_LOC("KxFxGeometryBlock_KxFx3::ReadBlock()");
  if (m_bLoaded) return true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return PushError(loc, KX_ERR_INVALID_XML, u"");
  m_apStates.clear();
  m_aDistinct.clear();
  m_iGeometryCount = BlocksAttr(root, "GeometryCountPerState", 0);
  if (m_iGeometryCount < 0)
    return SetError(loc, KX_ERR_INVALID_BLOCK_XML, u"Invalid GeometryCountPerState %d",
                    m_iGeometryCount);
  long long slots = 0;
  for (TiXmlElement* e = KxXmlElement::FirstChildElement(root, KxString("State")); e;
       e = e->NextSiblingElement("State")) {
    slots += m_iGeometryCount;
    if (slots > kMaxGeometrySlots)
      return SetError(loc, KX_ERR_INVALID_BLOCK_XML,
                      u"Too many geometries in geometry spec (%d per state)", m_iGeometryCount);
    std::unique_ptr<KxFxGeometryState_KxFx3> state(
        new (std::nothrow) KxFxGeometryState_KxFx3(BlocksAttr(e, "ID", -1), m_iGeometryCount));
    if (!state) return SetAllocError(loc);
    for (TiXmlElement* g = KxXmlElement::FirstChildElement(e, KxString("Geometry")); g;
         g = g->NextSiblingElement("Geometry")) {
      const int index = BlocksAttr(g, "Index", -1);
      if (index < 0 || index >= m_iGeometryCount)
        return SetError(loc, KX_ERR_INVALID_BLOCK_XML,
                        "Illegal Geometry Index specified in Geometry::State::Geometry block");
      std::vector<KxFxPartRef> parts;
      for (TiXmlElement* p = g->FirstChildElement(); p; p = p->NextSiblingElement()) {
        KxFxPartRef ref;
        ref.m_iBlockType = KxFxDatabase::GetBlockType(KxString(p->Value()));
        if (ref.m_iBlockType != KX_FX_BLOCK_ELEMENTS &&
            ref.m_iBlockType != KX_FX_BLOCK_INDEXED_FACE_SET)
          return SetError(loc, KX_ERR_INVALID_BLOCK_XML,
                          "Only Elements and Indexed face sets are allowed in geometry spec");
        ref.m_iBlockID = BlocksAttr(p, "BlockID", -1);
        ref.m_iPartID = BlocksAttr(p, "PartID", -1);
        parts.push_back(ref);
      }
      state->SetPartRefs(index, parts);
    }
    m_apStates.push_back(std::move(state));
  }
  m_bLoaded = true;
  return true;
}

bool KxFxGeometryBlock_KxFx3::WriteBlock()
{
  const KxString loc = KX_LOC("KxFxGeometryBlock_KxFx3::WriteBlock()");
  KxFxXmlDocument document;
  TiXmlElement* root = CreateRootElement(&document);
  if (!root) return SetAllocError(loc);
  KxXmlElement::SetAttribute(root, KxString("GeometryCountPerState"), m_iGeometryCount);
  for (const auto& s : m_apStates) {
    TiXmlElement* e = KxXmlElement::AddElement(root, KxString("State"), -1, KxString());
    if (!e) return SetAllocError(loc);
    KxXmlElement::SetAttribute(e, KxString("ID"), s->GetID());
    for (int j = 0; j < s->GetNumSlots(); ++j) {
      TiXmlElement* g = KxXmlElement::AddElement(e, KxString("Geometry"), -1, KxString());
      if (!g) return SetAllocError(loc);
      KxXmlElement::SetAttribute(g, KxString("Index"), j);
      for (int k = 0; k < s->GetNumPartRefs(j); ++k) {
        const KxFxPartRef& p = s->GetPartRef(j, k);
        TiXmlElement* pe = KxXmlElement::AddElement(
            g, KxFxDatabase::GetBlockTypeName(p.m_iBlockType), -1, KxString());
        if (!pe) return SetAllocError(loc);
        KxXmlElement::SetAttribute(pe, KxString("BlockID"), p.m_iBlockID);
        KxXmlElement::SetAttribute(pe, KxString("PartID"), p.m_iPartID);
      }
    }
  }
  if (!WriteBlockXml(document)) return PushError(loc, KX_ERR_FILE_WRITE, u"");
  return true;
}

void KxFxGeometryBlock_KxFx3::Clear()
{
  m_apStates.clear();
  m_aDistinct.clear();
  m_bLoaded = false;
}

// ---------------------------------------------------------------------------------------
// Geometry info

KxFxGeometryInfoBlock_KxFx3::KxFxGeometryInfoBlock_KxFx3(KxFxDatabase* database, int id)
    : KxFxBlock(database, id)
{
  SetClassName("KxFxGeometryInfoBlock_KxFx3");
  m_iType = KX_FX_BLOCK_GEOMETRY_INFO;
}

KxFxGeometryInfoBlock_KxFx3::~KxFxGeometryInfoBlock_KxFx3() = default;

void KxFxGeometryInfoBlock_KxFx3::SetGeometryCount(int count)
{
  m_aSlots.resize(static_cast<size_t>(std::max(0, count)));
}

bool KxFxGeometryInfoBlock_KxFx3::GetGeometry(int slot, KxIntArray* partIDs,
                                              KxStringArray* partNames) const
{
  if (slot < 0 || slot >= GetGeometryCount()) return false;
  const Slot& s = m_aSlots[static_cast<size_t>(slot)];
  if (partIDs) {
    partIDs->Free();
    for (int id : s.ids) partIDs->Add(id);
  }
  if (partNames) {
    partNames->Free();
    for (const KxString& name : s.names) partNames->Add(name);
  }
  return true;
}

bool KxFxGeometryInfoBlock_KxFx3::SetGeometry(int slot, const KxIntArray& partIDs,
                                              const KxStringArray& partNames)
{
  if (slot < 0 || slot >= GetGeometryCount()) return false;
  Slot& s = m_aSlots[static_cast<size_t>(slot)];
  s.ids.assign(partIDs.GetData(), partIDs.GetData() + partIDs.GetCount());
  s.names.assign(partNames.GetData(), partNames.GetData() + partNames.GetCount());
  return true;
}

bool KxFxGeometryInfoBlock_KxFx3::ReadBlock()
{
  const KxString loc = KX_LOC("KxFxGeometryInfoBlock_KxFx3::ReadBlock()");
  if (m_bLoaded) return true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return PushError(loc, KX_ERR_INVALID_XML, u"");
  const int count = BlocksAttr(root, "GeometryCountPerState", -1);
  if (count < 0 || count > kMaxGeometrySlots)
    return SetError(loc, KX_ERR_INVALID_XML, "GeometryInfo::GeometryCountPerState invalid");
  m_aSlots.clear();
  m_aSlots.resize(static_cast<size_t>(count));
  for (TiXmlElement* g = KxXmlElement::FirstChildElement(root, KxString("Geometry")); g;
       g = g->NextSiblingElement("Geometry")) {
    const int index = BlocksAttr(g, "Index", -1);
    if (index < 0 || index >= count)
      return SetError(loc, KX_ERR_INVALID_XML, "GeometryInfo::Geometry::Index invalid");
    Slot& s = m_aSlots[static_cast<size_t>(index)];
    for (TiXmlElement* p = KxXmlElement::FirstChildElement(g, KxString("Part")); p;
         p = p->NextSiblingElement("Part")) {
      s.ids.push_back(BlocksAttr(p, "PartID", -1));
      s.names.push_back(BlocksAttr(p, "PartName"));
    }
  }
  m_bLoaded = true;
  return true;
}

bool KxFxGeometryInfoBlock_KxFx3::WriteBlock()
{
  return false;
}

void KxFxGeometryInfoBlock_KxFx3::Clear()
{
  m_aSlots.clear();
  m_bLoaded = false;
}
