/*
 * Moves the typed blocks of a database between memory and the archive, where a block is one XML
 * document together with the data members it names for its long arrays. CreateBlock picks the
 * class for a type code; ReadBlock then fetches the document, checks its root through
 * GetRootElement, takes over the attributes and reads the named members through m_pDatabase.
 * WriteBlock goes the other way, data members first and the XML last. m_bLoaded is set as the last
 * step of a read, so a read that failed can be repeated, and some queries answer from the document
 * alone while it is off. Failures of the database are taken over as the block's own error, and the
 * caller sees false or null.
 */
#include "KxOKxFxBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "KxDataFEMElements.h"
#include "KxDataMetaDataInfo.h"
#include "KxElementType.h"
#include "KxIFS.h"
#include "KxMath.h"
#include "KxMatrix4.h"
#include "KxOUtils.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxDatabase.h"
#include "KxPartIFS.h"
#include "KxVector.h"
#include "KxXmlElement.h"

namespace {

// The position in this table is the type code, so "VECTOR" is 1 and "TENSOR" is 4. The entries are
// in upper case because the text read is upper-cased before it is compared. kResultTypeWrite must
// keep the same order, or a type would be written under the name of another.
const char* const kResultTypeRead[6] = {"SCALAR",     "VECTOR", "DISPLACEMENT",
                                        "VISIBILITY", "TENSOR", "ELEMENT"};
const char* const kResultTypeWrite[6] = {"Scalar",     "Vector", "Displacement",
                                         "Visibility", "Tensor", "Element"};
// Code 0 has no name: the reading loop starts at 1 and the writer gives "Unknown" for 0. The blank
// first entry keeps the other names at their codes, such as 3 for "ELEMENTNODE".
const char* const kMappingRead[8] = {"",        "NODE",        "ELEMENT", "ELEMENTNODE",
                                     "SURFACE", "SURFACENODE", "POLYGON", "POLYGONNODE"};
const char* const kMappingWrite[8] = {"",        "Node",        "Element", "ElementNode",
                                      "Surface", "SurfaceNode", "Polygon", "PolygonNode"};
// One table serves both directions, as KxFxStringToDeriveOperation upper-cases the entries while
// comparing. The position is the operation code: "Magnitude" is 4, "Von Mises" 11 and
// "Displacement Vector" 18. A name put in the middle would renumber those after it; one added at
// the end needs the 19 raised here and in both functions.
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
const long long kMaxGeometrySlots = 1 << 20;

// Gives 0 for a type outside the table instead of reading past it. A group of such a type then has
// 0 references in all, so ReadBlock of the element block skips its connectivity and the sums of
// element nodes are not disturbed.
int BlocksNodesOfType(int type)
{
  return type >= 0 && type < KX_ELEMENT_TYPE_COUNT ? KxElementTypeTable[type].numNodes : 0;
}

KxString BlocksAttr(const TiXmlElement* e, const char* name)
{
  return KxXmlElement::GetAttribute(e, KxString(name), KxString(u""));
}

// The type of the default picks the overload: -1 reads a number, false reads a flag. A string
// literal as the default would pick the bool form, because a pointer converts to bool. For that
// reason the places that need a text default call KxXmlElement::GetAttribute directly with a
// KxString.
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

// Builds the name of a numbered data member of a block. The number is padded to four digits and is
// not cut when longer: number 2 with the suffix "-IDs" adds "-0002-IDs" to the base, number 12345
// adds "-12345-IDs". Callers count from 1.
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
  // Text that matches nothing counts as code 0, the same as "Scalar". A type outside 0 to 5 is
  // written as "Unknown" and therefore comes back as 0, not as the number it was.
  return 0;
}

KxString KxFxResultTypeToString(int type)
{
  return KxString(type >= 0 && type < 6 ? kResultTypeWrite[type] : "Unknown");
}

// Compares without regard to letter case, so "elementnode" gives 3. Unlike the result type, text
// that is not known gets a code of its own, 99, which is written as "Unknown" and reads back as
// 99.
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
  // 99 lies outside the table, so it stays apart from "None", which is 0, and is written back as
  // "Unknown".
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
  // The constructors of the derived classes set m_iType after this one has run. TypeName depends
  // on it, and so do the member names and the check of the root element, so a new block class has
  // to set it before anything is read or written.
  SetClassName("KxFxBlock");
}

KxFxBlock::~KxFxBlock() = default;

// Kinds of block without metadata of their own need no more than the flag. The result,
// transformation results and set blocks override this to read their names and IDs without loading
// the lists of states or items.
bool KxFxBlock::ReadMetaData()
{
  m_bMetaDataRead = true;
  return true;
}

// This text does three jobs: it is the folder of the members, the stem of their names and the name
// of the root element. A changed type name would thus make GetRootElement refuse documents written
// under the old one.
KxString KxFxBlock::TypeName() const
{
  return KxFxDatabase::GetBlockTypeName(m_iType);
}

// Finishes the data part of a simple block: writes the ids, if there are any, as "-IDs" next to
// the data, then names both members in the document. The caller must have written the data member
// itself under the base name before. A null ids leaves the id name blank, which the ReadBlock
// methods take as a block without ids.
bool KxFxBlock::WriteIDsAndFile(const KxString& loc, TiXmlElement* root, int count,
                                const KxIntArray* ids)
{
  if (ids && !WriteInts(loc, KxString("-IDs"), *ids)) return false;
  const KxString base = GetMemberBaseName();
  if (!m_pDatabase->AddFile(root, base, count, ids ? base + u"-IDs" : KxString()))
    return SetErrorFrom(loc, *m_pDatabase, KX_ERR_ALLOC, u"");
  return true;
}

// For a type name T and ID 7 this gives T\T0007. IDs of more than four digits are written in full,
// so two IDs do not share a name.
KxString KxFxBlock::GetMemberBaseName() const
{
  const KxString type = TypeName();
  return type + u"\\" + type + KxString::Formatted("%.4d", m_iID);
}

// Writes the block into another database without changing where it belongs. The members are
// reached through m_pDatabase, so the pointer is exchanged for the length of the call; the result
// is held in a local so that the old pointer is put back after a failure as well.
bool KxFxBlock::WriteBlock(KxFxDatabase* database)
{
  KxFxDatabase* own = m_pDatabase;
  m_pDatabase = database;
  const bool ok = WriteBlock();
  m_pDatabase = own;
  return ok;
}

// The one gate through which the blocks read their XML. m_sFileName must be set before. The root
// returned belongs to the document passed in, so that document has to live as long as the element
// is used. Null comes with an error set: the document cannot be read, the root has another name
// than TypeName(), or its ID differs.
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
  // A root without an ID counts as -1 and so fails for a block with an ID of 0 or more. The
  // comparison catches a member stored under the wrong entry of the table of contents before its
  // data is taken for this block.
  if (id != m_iID) {
    SetError(loc, KX_ERR_INVALID_BLOCK_XML,
             u"%s block ID %d in '%s' does not match ID %d in Database-TOC", ~TypeName(), id,
             ~m_sFileName, m_iID);
    return nullptr;
  }
  return root;
}

// Reads the root for queries on a block that is not loaded, such as the number of nodes. An error
// that stood before the call is not cleared, so that a mere query cannot wipe the report of an
// earlier failure.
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

// Called as the last step of the WriteBlock methods, when the data members are already in place.
// The document then names no member that failed to be written.
bool KxFxBlock::WriteBlockXml(const KxFxXmlDocument& document)
{
  if (m_pDatabase->WriteBlock(TypeName(), m_iID, GetMemberBaseName() + u".xml", document))
    return true;
  return SetErrorFrom(KX_LOC("KxFxBlock::WriteBlockXml()"), *m_pDatabase, u"");
}

// This and the helpers after it pass a call to the database and, when it fails, take over its
// error under the location of the calling method. They hand back the result of SetErrorFrom, so
// callers can leave with a plain return.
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

// Tensors are kept in a float array, six floats to an item, while count is a number of tensors:
// the stored count comes from GetNumResults(), which divides the floats by 6.
bool KxFxBlock::ReadTensors(const KxString& loc, const KxString& member, int count,
                            KxFloatArray* data, const KxString& message)
{
  if (m_pDatabase->ReadDataTensor(member, data, count)) return true;
  return SetErrorFrom(loc, *m_pDatabase, message);
}

// Takes the suffix and not the whole name, since it puts GetMemberBaseName() in front. Callers
// that have built a full name for the document cut the base off again with Mid.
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

// Makes an empty block of the class that belongs to the type code. Nothing is read here: the file
// name has to be set and ReadBlock called. Null means either a code that is not listed or no
// memory, so a caller that needs to tell them apart must check the code itself. A new kind of
// block needs a case here.
KxFxBlock* KxFxBlock::CreateBlock(int type, KxFxDatabase* database, int id)
{
  switch (type) {
    case KX_FX_BLOCK_NODES:
      return new (std::nothrow) KxFxNodeBlock(database, id);
    case KX_FX_BLOCK_INDEXED_FACE_SET:
      return new (std::nothrow) KxFxIndexedFaceSetBlock(database, id);
    case KX_FX_BLOCK_ELEMENTS:
      return new (std::nothrow) KxFxElementBlock(database, id);
    // This class is made for both forms of the geometry document. Which one it is shows only when
    // the root is read; KxFxGeometryBlock::ReadBlock then passes the newer form on to a
    // KxFxGeometryBlock_KxFx3.
    case KX_FX_BLOCK_GEOMETRY:
      return new (std::nothrow) KxFxGeometryBlock(database, id);
    case KX_FX_BLOCK_RESULT_VALUES:
      return new (std::nothrow) KxFxResultValuesBlock(database, id);
    case KX_FX_BLOCK_RESULTS:
      return new (std::nothrow) KxFxResultBlock(database, id);
    case KX_FX_BLOCK_CROSS_SECTIONS:
      return new (std::nothrow) KxFxCrossSectionsBlock(database, id);
    case KX_FX_BLOCK_STATE_INFO:
      return new (std::nothrow) KxFxStateInfoBlock(database, id);
    case KX_FX_BLOCK_SET:
      return new (std::nothrow) KxFxSetBlock(database, id);
    case KX_FX_BLOCK_PLOT_2D:
      return new (std::nothrow) KxFx2DPlotDataBlock(database, id);
    case KX_FX_BLOCK_TRANSFORMATION_RESULT_VALUES:
      return new (std::nothrow) KxFxTransformationResultValuesBlock(database, id);
    case KX_FX_BLOCK_TRANSFORMATION_RESULTS:
      return new (std::nothrow) KxFxTransformationResultsBlock(database, id);
    case KX_FX_BLOCK_PRECOMPUTED_ITEM:
      return new (std::nothrow) KxFxPrecomputedItemBlock(database, id);
    case KX_FX_BLOCK_POSITION_RESULT_VALUES:
      return new (std::nothrow) KxFxPositionResultValuesBlock(database, id);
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

// Takes count nodes as x, y, z triples, so a count of 2 reads six floats. With null coordinates or
// a count below 1 the node array stays empty. A null ids removes the ids held; a pointer that is
// not null makes an id array, even when count is 0, and so keeps the block marked as one with ids.
bool KxFxNodeBlock::SetNodes(int count, const float* coordinates, const int* ids)
{
  const KxString loc = KX_LOC("KxFxNodeBlock::SetNodes()");
  // The search index is built over the id array, so it goes before the ids are changed or dropped.
  // GetNodeIndex builds a new one when it is next asked.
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
  // SetNodes below reads as many ids as there are nodes, so a shorter array would be read past its
  // end. Extra ids at the end are allowed and not used.
  if (ids && ids->GetCount() < n)
    return SetError(KX_LOC("KxFxNodeBlock::SetNodes()"), KX_ERR_ILLEGAL_PARAMS,
                    "Fewer node IDs than nodes");
  // An id array that is empty may have no data pointer, but null would mean "no ids" to the other
  // form. The address of n stands in as a pointer that is not null; it is not read, since the
  // count is 0 in that case.
  return SetNodes(n, n ? &nodes.GetData()->x : nullptr,
                  ids ? (ids->GetData() ? ids->GetData() : &n) : nullptr);
}

// Makes room for AddNode without putting any nodes in. What was held before is dropped, also the
// ids when withIDs is false. A count below 1 returns false before anything is changed.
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

// Fills the room made by Allocate and does not enlarge it, so node number count + 1 is refused. An
// id below 0 means "no id". Nodes and ids are paired by position alone, so after Allocate with ids
// an id should come with each node, and without them none should.
bool KxFxNodeBlock::AddNode(const KxVector& position, int id)
{
  if (m_aNodes.GetCount() >= m_aNodes.GetCapacity()) return false;
  m_aNodes.Add(position);
  if (id < 0) return true;
  if (!m_paiIDs || m_paiIDs->GetCount() >= m_paiIDs->GetCapacity()) return false;
  // An index built earlier does not know the id that is added next, so it is dropped and built
  // again on the next search.
  m_pIndex.reset();
  return m_paiIDs->Add(id);
}

// Changes the positions only. Order and ids stay as they are, so the search index remains valid.
void KxFxNodeBlock::Transform(const KxMatrix4& matrix)
{
  m_aNodes.Transform(matrix);
}

// Turns a reference from an element into a position in the node array. Without ids the reference
// is the position itself, counted from 0: with 10 nodes, 9 gives 9 and 10 gives -1. With ids it is
// looked up through the search index, which is made here when the ids were set in memory.
int KxFxNodeBlock::GetNodeIndex(int value)
{
  if (!m_paiIDs) return value >= 0 && value < m_aNodes.GetCount() ? value : -1;
  if (!m_pIndex) m_pIndex.reset(new (std::nothrow) KxIntSearchIndex(m_paiIDs.get()));
  return m_pIndex ? m_pIndex->Find(value) : -1;
}

// Answers from memory when the block is loaded and otherwise from the stored document, without
// reading the node data.
int KxFxNodeBlock::GetNumNodes()
{
  if (m_bLoaded) return m_aNodes.GetCount();
  KxFxXmlDocument document;
  TiXmlElement* root = PeekRoot(&document);
  TiXmlElement* file = KxXmlElement::FirstChildElement(root, KxString("File"));
  // WriteBlock stores no File element for a block without nodes, so a missing one means 0. A File
  // element without the count gives -1, which a caller has to tell from 0.
  return file ? BlocksAttr(file, "NumItems", -1) : 0;
}

// Loads the node positions and, if present, the ids. Old contents are dropped first, so after a
// failure the block holds nothing from an earlier read beside the new data. A document without a
// File element is a valid empty block and counts as loaded.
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
    // Both signs must agree: the flag on the root and a name for the id member. With only one of
    // them the nodes are referred to by position.
    if (withIDs && !idMember.IsBlank()) {
      m_paiIDs.reset(new (std::nothrow) KxIntArray);
      if (!m_paiIDs) return SetAllocError(loc);
      if (!ReadInts(loc, idMember, count, m_paiIDs.get(), KxString("Error reading node IDs")))
        return false;
      // The index is built here, while the reading method can still report that memory ran out,
      // and not on the first search. An empty id array is left without a build, so that a block
      // with ids but no nodes does not fail.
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
  // The flag follows from the id array being there, not from its length, so a block made with an
  // empty id array is still marked as having ids.
  KxXmlElement::SetAttribute(root, KxString("WithID"), m_paiIDs != nullptr);
  const int n = m_aNodes.GetCount();
  // An empty block consists of the XML alone, without a data member and without a File element.
  // GetNumNodes and ReadBlock both take that as zero nodes.
  if (n >= 1) {
    if (!WriteVectors(loc, KxString(u""), m_aNodes)) return false;
    if (!WriteIDsAndFile(loc, root, n, m_paiIDs.get())) return false;
  }
  if (!WriteBlockXml(document)) return PushError(loc, KX_ERR_FILE_WRITE, u"");
  return true;
}

// Drops the data and turns m_bLoaded off, so that the next ReadBlock fetches it from the database
// again. The index is dropped before the id array it was built over.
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

// Returns an empty pointer when there is no memory; ReadBlock tests for that before it fills the
// group.
std::unique_ptr<KxFxElementGroup> KxFxElementBlock::CreateElementGroup()
{
  return std::unique_ptr<KxFxElementGroup>(new (std::nothrow) KxFxElementGroup);
}

// Takes the group by reference so that the caller keeps it when it is refused; only on success is
// it moved out, leaving the caller's pointer empty. The first group decides whether the block has
// ids, and later ones must agree: after a group with ids, one without any is refused. This is
// needed because the document holds a single WithID flag for the whole block.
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

// Keeps a copy in the block. WriteBlock later stores each array that is not empty as a member of
// its own.
bool KxFxElementBlock::AddProperties(const KxIntArray& values)
{
  m_apProperties.emplace_back(new KxIntArray(values));
  return true;
}

// Sums the groups in memory when there are any, otherwise the counts stated in the document, where
// a negative count adds nothing. The sum runs in 64 bits and is capped at 2147483647, so a total
// too large shows as the largest int and does not wrap to a negative number.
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
  // While the document is open, these three are kept too. A query on a block that is not loaded
  // thus changes the members to the stored values.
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

// Gives the node block that the elements refer to without loading them. The answer is -1 when the
// document cannot be read or does not say.
int KxFxElementBlock::GetNodeBlockID()
{
  if (m_bLoaded) return m_iNodeBlockID;
  KxFxXmlDocument document;
  TiXmlElement* root = PeekRoot(&document);
  return root ? BlocksAttr(root, "NodeBlock", -1) : -1;
}

// Counts the entries of the joined connectivity from the groups held in memory: 10 elements of 8
// nodes and 5 of 4 nodes give 100. It does not look at the document, so a block that was not read
// gives 0. The product is formed in 64 bits and the sum capped like the one of GetNumElements.
int KxFxElementBlock::GetNumElementNodes() const
{
  long long sum = 0;
  for (const auto& g : m_apGroups)
    sum += static_cast<long long>(g->m_iNumElements) * BlocksNodesOfType(g->m_iElementType);
  return static_cast<int>(std::min<long long>(sum, 2147483647));
}

// Returns the position of an element counted through all groups in their order. If the first group
// has 3 elements and the id is the second one of the next group, the answer is 4. With duplicate
// ids the first one wins. The ids are searched one after the other, so this is slow for many
// look-ups.
int KxFxElementBlock::GetElementIndex(int id) const
{
  int before = 0;
  for (const auto& g : m_apGroups) {
    const int n = g->m_aIDs.GetCount();
    for (int i = 0; i < n; ++i)
      if (g->m_aIDs[i] == id) return before + i;
    // Steps on by the number of elements and not of ids, because the positions must match those in
    // GetFEMElements.
    before += g->m_iNumElements;
  }
  return -1;
}

// Joins the ids of the groups held, in the same order as the elements of GetFEMElements. Groups
// without ids add nothing. GetNumElements is used to make the room in advance; AddGrow still
// enlarges the array if the groups hold more ids than that.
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

// Joins the groups into one element object for the caller and leaves the block as it was. Each
// element gets its start in the common connectivity: two elements of 8 nodes followed by one of 4
// nodes start at 0, 8 and 16 and fill 20 entries. The block has to be read before, as only groups
// in memory are used. Null comes with an error set.
KxDataFEMElements* KxFxElementBlock::GetFEMElements()
{
  const KxString loc = KX_LOC("KxFxElementBlock::GetFEMElements()");
  // The groups held, never the counts an unread document claims: those may be anything.
  long long total = 0;
  for (const auto& g : m_apGroups) total += std::max(0, g->m_iNumElements);
  // Elements are counted in int from here on, so a total above that is refused instead of being
  // capped as in GetNumElements; a capped number would not match the loop over the groups.
  if (total > 2147483647) {
    SetError(loc, KX_ERR_PARAM_RANGE, u"Too many elements (Element block ID %d)", m_iID);
    return nullptr;
  }
  const int numElements = static_cast<int>(total);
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
  // With a single group the type is set once for all elements. With several the loop below sets it
  // for each element on its own.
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
      // The start is recorded for elements without nodes too, where it equals the start of the
      // next one.
      elements->SetElementStart(element, static_cast<int>(start));
      if (types) types[element] = g->m_iElementType;
      if (n > 0 && haveRefs)
        std::memcpy(connects + start, g->m_aConnectivity.GetData() + static_cast<long long>(e) * n,
                    sizeof(int) * static_cast<size_t>(n));
      // The id array has one place for each element. Places for which the group holds no id get
      // -1, so the positions of the ids after them are not shifted.
      if (userIDs) (*userIDs)[element] = e < g->m_aIDs.GetCount() ? g->m_aIDs[e] : -1;
      start += n;
    }
  }
  return elements;
}

// Does the same as GetFEMElements, but gives the arrays of the group away where that is possible,
// so a large block is not held twice in memory. Use it when the block itself is no longer needed:
// after a hand-over its group is emptied and has to be read again.
KxDataFEMElements* KxFxElementBlock::TakeFEMElements()
{
  KxFxElementGroup* g = m_apGroups.size() == 1 ? m_apGroups[0].get() : nullptr;
  const int n = g ? BlocksNodesOfType(g->m_iElementType) : 0;
  // The arrays can be given away only if they already are the whole result: one group, a known
  // type with nodes, exactly count times nodes references and, for a block with ids, one id for
  // each element. Borrowed arrays do not belong to the group and cannot be passed on. In any other
  // case the copying path is taken and the block stays loaded.
  const bool whole =
      n > 0 && g->m_iNumElements > 0 &&
      g->m_aConnectivity.GetCount() == static_cast<long long>(n) * g->m_iNumElements &&
      !g->m_aConnectivity.IsBorrowed() &&
      (!m_bWithIDs || (g->m_aIDs.GetCount() == g->m_iNumElements && !g->m_aIDs.IsBorrowed()));
  if (!whole) return GetFEMElements();
  KxDataFEMElements* elements = new (std::nothrow) KxDataFEMElements;
  if (!elements ||
      !elements->AdoptElements(g->m_iElementType, g->m_iNumElements, g->m_aConnectivity,
                               m_bWithIDs ? &g->m_aIDs : nullptr)) {
    if (elements) BlocksDiscard(elements);
    SetAllocError(KX_LOC("KxFxElementBlock::TakeFEMElements()"));
    return nullptr;
  }
  // The arrays have left the group, so the block may not count as loaded any more; the next
  // ReadBlock clears the group and reads it again.
  m_bLoaded = false;
  return elements;
}

// Reads the attributes that apply to all groups first, because WithID, MapToNodeIDs and
// CrossSectionsID decide which members each group has and how its references are taken. Any member
// that fails ends the read with m_bLoaded off.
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
    // The count of the File element is the number of elements, from which the length of the
    // connectivity is worked out. A group without it cannot be read, so the whole block is
    // refused.
    if (!KxFxDatabase::GetFileInfo(e, &member, &count, &idMember))
      return SetError(loc, KX_ERR_INVALID_XML,
                      u"Cannot get element info from Xml (Element block ID %d)", m_iID);
    // The stated count sizes every array of the group: it must be a real count.
    if (count < 0)
      return SetError(loc, KX_ERR_INVALID_BLOCK_XML,
                      u"Invalid element count %d (Element block ID %d)", count, m_iID);
    // Multiplied in 64 bits, since a count that fits in an int may not fit after the product:
    // 300000000 elements of 8 nodes would need 2400000000 references and are refused. The number
    // that passes is the exact length asked of the database.
    const long long refs = static_cast<long long>(count) * BlocksNodesOfType(g->m_iElementType);
    if (refs > 2147483647)
      return SetError(loc, KX_ERR_INVALID_BLOCK_XML,
                      u"Too many element nodes (Element block ID %d)", m_iID);
    // With no references to expect, because there are no elements or the type has no nodes in the
    // table, the member is not read and the connectivity stays empty.
    if (refs > 0 && !ReadInts(loc, member, static_cast<int>(refs), &g->m_aConnectivity, failed))
      return false;
    g->m_iNumElements = count;
    if (m_bWithIDs && !idMember.IsBlank() && !ReadInts(loc, idMember, count, &g->m_aIDs, failed))
      return false;
    // Section data belongs to a group only if the block names a cross sections block. A group
    // without the mapping entry is accepted and has none of the three arrays; WriteBlock leaves
    // them out together in the same way.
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
    // Positions are stored counted from 1 and used counted from 0, so a stored 1 becomes 0.
    // References that are node ids are left alone, as an id has no origin to shift. The smallest
    // int is kept as it is, because taking 1 from it would overflow. WriteBlock does the reverse.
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
    // An entry that names no member has nothing to read and is passed over; it does not make the
    // block invalid.
    if (!KxFxDatabase::GetFileInfo(e, &member, &count)) continue;
    std::unique_ptr<KxIntArray> values(new (std::nothrow) KxIntArray);
    if (!values) return SetAllocError(loc);
    if (!ReadInts(loc, member, count, values.get(), failed)) return false;
    m_apProperties.push_back(std::move(values));
  }
  m_bLoaded = true;
  return true;
}

// Writes the members of the groups, then those of the properties, then the XML. The data in memory
// is not changed, so the block can be written again, for example into another database through
// WriteBlock(database).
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
    // Numbers start at 1, so the members of the first group end in "-0001" and its ids in
    // "-0001-IDs". The document holds the full names, so a reader does not depend on this count.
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
      // The shift to positions counted from 1 is made on a copy, as the group must keep counting
      // from 0. A copy that came out shorter than the original is how a lack of memory shows here.
      KxIntArray stored(g->m_aConnectivity);
      if (stored.GetCount() != g->m_aConnectivity.GetCount()) return SetAllocError(loc);
      int* c = stored.GetData();
      // The largest int stays as it is, since adding 1 would overflow. ReadBlock spares the
      // smallest int in the same way.
      for (int i = 0, n = stored.GetCount(); i < n; ++i)
        c[i] = c[i] == 2147483647 ? c[i] : c[i] + 1;
      if (!WriteInts(loc, member.Mid(base.GetLength()), stored)) return false;
    }
    // Elements are stated here, not references: 10 elements of 8 nodes are announced as 10
    // although the member holds 80 numbers. ReadBlock multiplies again by the nodes of the type.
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
    // The number goes up for empty arrays too, though they are not written. With an empty second
    // array out of three, the members are numbered 0001 and 0003.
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

// Drops groups and properties. The attributes, such as the node block and the cross sections ID,
// keep their values and are replaced by the next read.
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

// Like the element block, answers from the document when the block is not loaded, and gives -1
// when that is not possible.
int KxFxIndexedFaceSetBlock::GetNodeBlockID()
{
  if (m_bLoaded) return m_iNodeBlockID;
  KxFxXmlDocument document;
  TiXmlElement* root = PeekRoot(&document);
  return root ? BlocksAttr(root, "NodeBlock", -1) : -1;
}

// The connects are the node references of all polygons, one polygon after the other and counted
// from 0. Null or a count below 1 leaves the array empty. The polygon starts are not adjusted, so
// both have to be set to match.
void KxFxIndexedFaceSetBlock::SetConnects(const int* connects, int count)
{
  m_aConnects.Free();
  if (connects && count > 0) m_aConnects.Set(connects, count);
}

// Entry i is the place in the connects where polygon i begins; it ends where the next one begins,
// and the last one at the end of the connects. With 7 connects, starts of 0 and 4 describe a
// polygon with 4 nodes and one with 3.
void KxFxIndexedFaceSetBlock::SetPolygonStarts(const int* starts, int count)
{
  m_aPolygonStarts.Free();
  if (starts && count > 0) m_aPolygonStarts.Set(starts, count);
}

// The ids belong to the polygons, one for each, not to the connects. The assignment has no result
// to test, so a count that differs afterwards is taken as a lack of memory.
bool KxFxIndexedFaceSetBlock::SetIDs(const KxIntArray& ids)
{
  const KxString loc = KX_LOC("KxFxIndexedFaceSetBlock::SetIDs()");
  if (!m_paiIDs) m_paiIDs.reset(new (std::nothrow) KxIntArray);
  if (!m_paiIDs) return SetAllocError(loc);
  *m_paiIDs = ids;
  if (m_paiIDs->GetCount() != ids.GetCount()) return SetAllocError(loc);
  return true;
}

// Reserves room for AddPolygon: numPolygons starts and ids, and numConnects references for all
// polygons together. The arrays begin empty, and an id array is there afterwards only if withIDs
// is true.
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

// Appends one polygon within the room reserved by Allocate. Everything is checked before the first
// array is touched, so a refused polygon leaves starts, ids and connects as they were.
bool KxFxIndexedFaceSetBlock::AddPolygon(const int* nodes, int count, int id)
{
  if (m_aPolygonStarts.GetCount() >= m_aPolygonStarts.GetCapacity()) return false;
  // A polygon without references cannot be stored: its end marks it.
  if (count < 1 || !nodes || count > m_aConnects.GetCapacity() - m_aConnects.GetCount())
    return false;
  // Ids are given for all polygons or for none: an id of 0 or more needs the id array, and a
  // negative one is refused when the array is there. This keeps the id of polygon i at place i.
  if ((id >= 0) != (m_paiIDs != nullptr)) return false;
  if (m_paiIDs && m_paiIDs->GetCount() >= m_paiIDs->GetCapacity()) return false;
  // The start is the number of connects before this polygon's own are added, so it has to be
  // recorded first. A first polygon of 4 nodes starts at 0 and the next one at 4.
  m_aPolygonStarts.Add(m_aConnects.GetCount());
  if (m_paiIDs) m_paiIDs->Add(id);
  m_aConnects.Set(nodes, count, m_aConnects.GetCount());
  return true;
}

// Loads the block if needed and builds a face set part from copies of the connects and starts. The
// ids of the polygons are not handed on. Null comes with an error set; when all went well, the
// part belongs to the caller.
KxPartIFS* KxFxIndexedFaceSetBlock::GetIFS()
{
  const KxString loc = KX_LOC("KxFxIndexedFaceSetBlock::GetIFS()");
  if (!ReadBlock()) return nullptr;
  // Starts must run upwards within the connects, and a face set holds polygons of a
  // bounded size.
  const int polygons = m_aPolygonStarts.GetCount();
  // For each polygon the end is worked out as in WriteBlock. With 7 connects, starts of 0 and 9
  // fail at polygon 0, whose end 9 is past the connects; starts of 4 and 2 fail because the end
  // lies before the start. An empty polygon passes here, though WriteBlock refuses it.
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
    // The part takes over the array it is given, so it needs one of its own and not the member of
    // this block.
    starts = new (std::nothrow) KxIntArray(m_aPolygonStarts);
    ok = starts && starts->GetCount() == m_aPolygonStarts.GetCount();
  }
  if (ok) {
    ifs->SetPolygonStartArray(starts);
    // The part owns the array from here on. With the pointer cleared, the delete further down does
    // nothing on this path and frees the copy only when it was not handed over.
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

// Turns the stored form into connects and starts. Stored references count from 1, and the last one
// of a polygon is negative, so no separate list of starts is stored. 1 2 3 -4 2 5 -3 becomes the
// connects 0 1 2 3 1 4 2 and the starts 0 and 4. The shift by 1 is what makes a mark on node 0
// possible, as 0 itself has no sign.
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
    // Every polygon ends in a connect: no more starts than connects, whatever is claimed.
    if (!m_aPolygonStarts.Alloc(std::min(numPolygons, n))) return SetAllocError(loc);
    int* c = m_aConnects.GetData();
    int s = 0;
    for (int i = 0; i < n; ++i) {
      if (c[i] < 0) {
        // The starts are sized by the stated count; more polygon ends mean a broken block.
        if (m_aPolygonStarts.GetCount() == numPolygons) {
          // Without starts the block holds no half-built polygons. It is not marked as loaded, so
          // a further read begins again from the stored connects.
          m_aPolygonStarts.Free();
          return SetError(loc, KX_ERR_INVALID_BLOCK_XML,
                          u"More polygons than NumPolygons=%d (IFS block ID %d)", numPolygons,
                          m_iID);
        }
        // Takes the mark off. The smallest int has no positive counterpart, so it becomes the
        // largest one instead of overflowing.
        c[i] = c[i] == -2147483647 - 1 ? 2147483647 : -c[i];
        m_aPolygonStarts.Add(s);
        // The next polygon begins right after the marked reference, while the start added just
        // before belongs to the polygon that ends here.
        s = i + 1;
      }
      // Applies to each reference, marked or not, and must come after the sign is removed: -4 has
      // to become 4 and then 3. Unlike in the element block, the shift is made whatever
      // MapToNodeIDs says; WriteBlock adds the 1 in both cases too.
      c[i] -= 1;
    }
  }
  if (withIDs && !idMember.IsBlank()) {
    m_paiIDs.reset(new (std::nothrow) KxIntArray);
    if (!m_paiIDs) return SetAllocError(loc);
    // The count of the File element is the number of connects, so the length of the id member has
    // to come from NumPolygons.
    if (!m_pDatabase->ReadDataInt(idMember, m_paiIDs.get(), numPolygons))
      return SetErrorFrom(loc, *m_pDatabase, "Error reading IFS IDs");
  }
  m_bLoaded = true;
  return true;
}

// The reverse of ReadBlock: every reference is raised by 1 and the last one of each polygon is
// made negative. Connects 0 1 2 3 in one polygon are stored as 1 2 3 -4. The encoding is done in a
// separate array, so the block in memory stays usable.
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
    // Runs after all references are shifted, so the place to be marked holds its final value. A
    // polygon needs at least one reference to carry the mark; an end at or before the start, or
    // past the connects, makes the whole write fail before anything is stored.
    for (int p = 0; p < polygons; ++p) {
      const int end = p + 1 < polygons ? m_aPolygonStarts[p + 1] : n;
      if (end < 1 || end > n || end <= m_aPolygonStarts[p])
        return SetError(loc, KX_ERR_INCONSISTENT_DATA, u"Invalid polygon %d (IFS block ID %d)", p,
                        m_iID);
      out[end - 1] = -out[end - 1];
    }
    if (!WriteInts(loc, KxString(u""), encoded)) return false;
    // The count given is that of the connects, while the ids are one for each polygon. ReadBlock
    // relies on this when it takes the two lengths from different attributes.
    if (!WriteIDsAndFile(loc, root, n, m_paiIDs.get())) return false;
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

// Gives up the reference to the newer form, if one was read.
KxFxGeometryBlock::~KxFxGeometryBlock()
{
  ReleaseDelegate();
}

// The counterpart of the AddRef in ReadBlock, used by the destructor, by Clear and before another
// delegate is made. The pointer is cleared at once, so the same reference cannot be given up
// twice.
void KxFxGeometryBlock::ReleaseDelegate()
{
  KxRefCountClass::Release(m_pKxFx3);
  m_pKxFx3 = nullptr;
}

// Replaces the states by count fresh ones with default values; a count of 0 or less leaves none.
// If memory runs out, the ones made so far stay in the block.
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

// A single state answers for every ID, so geometry that is the same in all states needs one
// record: a block with only state 3 also returns it for state 7. With two or more the ID has to
// match, otherwise the answer is null. The pointer belongs to the block and is valid until the
// states are cleared.
KxFxGeometryState* KxFxGeometryBlock::FindStateByID(int stateID) const
{
  if (m_apStates.size() == 1) return m_apStates[0].get();
  for (const auto& s : m_apStates)
    if (s->m_iStateID == stateID) return s.get();
  return nullptr;
}

// The lists must be equal in length and order: 1, 2 does not match 2, 1. An empty list finds the
// first state that has no such IDs.
KxFxGeometryState* KxFxGeometryBlock::FindStateByAPIGeometryIDs(const KxIntArray& ids) const
{
  for (const auto& s : m_apStates)
    if (s->m_aAPIGeometryIDs.GetCount() == ids.GetCount() &&
        std::equal(ids.GetData(), ids.GetData() + ids.GetCount(), s->m_aAPIGeometryIDs.GetData()))
      return s.get();
  return nullptr;
}

// Looks for one ID anywhere in the lists and returns the first state that has it, whatever else
// that state lists.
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

// The type is compared along with the ID, as an element block and a face set block may bear the
// same number. The first state that uses the block decides; -1 means that none does.
int KxFxGeometryBlock::FindGeometryIDOfBlock(int blockType, int blockID) const
{
  for (const auto& s : m_apStates)
    for (const auto& p : s->m_apParts)
      if (p->m_iBlockType == blockType && p->m_iBlockID == blockID) return s->m_iGeometryID;
  return -1;
}

// Finds the block behind a part by the pair of part ID and API geometry ID, over all states, and
// takes the first hit. blockType may be null, and it keeps its old value when the answer is -1.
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

// Gives one more than the largest ID in use: IDs 1 and 4 lead to 5, and a block without states
// starts at 1, since the search begins at 0. At 2147483647 the number stays there, as adding 1
// would overflow.
int KxFxGeometryBlock::GetNextGeometryID() const
{
  int largest = 0;
  for (const auto& s : m_apStates) largest = std::max(largest, s->m_iGeometryID);
  return largest < 2147483647 ? largest + 1 : largest;
}

// Tells the two forms of the geometry document apart and reads the older one into m_apStates. The
// newer one is left to a delegate, and the states then have to be looked up there, because
// m_apStates is not filled on that path.
bool KxFxGeometryBlock::ReadBlock()
{
  const KxString loc = KX_LOC("KxFxGeometryBlock::ReadBlock()");
  if (m_bLoaded) return true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return PushError(loc, KX_ERR_INVALID_XML, u"");
  int count = 0;
  // The attribute appears only in the newer form, so its presence alone decides; the value is read
  // and checked by the delegate.
  if (root->QueryIntAttribute("GeometryCountPerState", &count) == TIXML_SUCCESS) {
    ReleaseDelegate();
    m_pKxFx3 = new (std::nothrow) KxFxGeometryBlock_KxFx3(m_pDatabase, 1);
    if (!m_pKxFx3) return SetAllocError(loc);
    // Takes the reference that ReleaseDelegate gives up later. It is taken before the read, so a
    // delegate that fails to read is also released in the normal way.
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
    // A state without the attribute gets geometry ID 1, which is also the first number that
    // GetNextGeometryID hands out.
    state->m_iGeometryID = BlocksAttr(e, "GeometryID", 1);
    for (TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
      if (c->ValueStr() == "PyxantAPIGeometryIDs") {
        // The names of the children are not looked at. WriteBlock numbers them Value0, Value1 and
        // so on, but the order in the document is what counts.
        for (TiXmlElement* v = c->FirstChildElement(); v; v = v->NextSiblingElement()) {
          const char* text = v->GetText();
          char* end = nullptr;
          const long value = text ? std::strtol(text, &end, 10) : 0;
          // strtol leaves end at the beginning of the text when it finds no number, which tells a
          // real 0 from text that is none. The range is tested because long has 64 bits on some
          // platforms and the value is cut to int afterwards.
          if (!text || end == text || value < -2147483647L - 1 || value > 2147483647L)
            return SetError(loc, KX_ERR_INVALID_BLOCK_XML,
                            u"Invalid API geometry ID in geometry spec (state ID %d)",
                            state->m_iStateID);
          if (!state->m_aAPIGeometryIDs.Add(static_cast<int>(value))) return SetAllocError(loc);
        }
        continue;
      }
      // Any child other than the list of IDs must be a part, and its element name is the type of
      // the block it refers to. An unexpected name makes the document invalid; skipping it would
      // lose a part without notice.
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

// Writes the states held in m_apStates. The parts refer to other blocks by type and ID, so those
// blocks are not written here and have to be stored on their own.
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
      // The list is written only if it has entries. ReadBlock leaves the list empty when the
      // element is missing, so both cases read back the same.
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

// Drops whichever form was read, so that the next ReadBlock decides again from the document which
// one it is.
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

// Returns a copy, and a default part reference if the slot has no such part, so the caller has to
// test the block ID or type. The slot is not checked and must lie from 0 to GetNumSlots() - 1.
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

// The new state gets m_iGeometryCount slots, so the geometry count has to be set before the first
// state is added. The block owns the state; the pointer is valid until the states are cleared.
KxFxGeometryState_KxFx3* KxFxGeometryBlock_KxFx3::AddState(int stateID)
{
  m_apStates.emplace_back(new KxFxGeometryState_KxFx3(stateID, m_iGeometryCount));
  return m_apStates.back().get();
}

// Follows the same rule as the older form: a single state stands for every ID. Use HasState to
// learn whether an ID is really listed.
KxFxGeometryState_KxFx3* KxFxGeometryBlock_KxFx3::FindStateByID(int stateID) const
{
  if (m_apStates.size() == 1) return m_apStates[0].get();
  for (const auto& s : m_apStates)
    if (s->GetID() == stateID) return s.get();
  return nullptr;
}

// Compares the IDs without the exception for a single state, so with only state 3 in the block it
// is false for 7, while FindStateByID still finds a state.
bool KxFxGeometryBlock_KxFx3::HasState(int stateID) const
{
  for (const auto& s : m_apStates)
    if (s->GetID() == stateID) return true;
  return false;
}

// Lists the blocks of one slot in the order of its part references; equal IDs are not merged.
KxIntArray KxFxGeometryBlock_KxFx3::GetGeometryBlockIDs(const KxFxGeometryState_KxFx3& state,
                                                        int slot) const
{
  KxIntArray ids;
  for (int i = 0; i < state.GetNumPartRefs(slot); ++i)
    ids.Add(state.GetPartRef(slot, i).m_iBlockID);
  return ids;
}

// Gives each different combination of blocks a number of its own and tells each state which
// numbers it uses. If slot 0 holds the blocks 1, 2 in the first state, 1, 3 in the second and 1, 2
// again in the third, the states get the geometry IDs 0, 1 and 0, and the first geometry info gets
// the IDs 0 and 1. m_aDistinct keeps the numbers between calls, so a further call gives the same
// ones.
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
    // With a single record every state of the metadata uses it. With more, state n uses record n,
    // by position and not by ID.
    const KxFxGeometryState_KxFx3& record = *m_apStates[static_cast<size_t>(states < 2 ? 0 : n)];
    KxDataStateInfo* info = stateInfos[n];
    info->m_aiModelIDs.Free();
    info->m_aiGeometryIDs.Free();
    for (int i = 0; i < m_iGeometryCount; ++i) {
      std::vector<int> list;
      for (int k = 0; k < record.GetNumPartRefs(i); ++k)
        list.push_back(record.GetPartRef(i, k).m_iBlockID);
      // Lists are equal only if they have the same block IDs in the same order. The list is shared
      // by all slots, so two slots with the same blocks get the same number.
      auto it = std::find(m_aDistinct.begin(), m_aDistinct.end(), list);
      // A new list goes to the end, so numbers given out before stay valid. The iterator is taken
      // from insert because the vector may have moved its contents.
      if (it == m_aDistinct.end()) it = m_aDistinct.insert(m_aDistinct.end(), list);
      const int g = static_cast<int>(it - m_aDistinct.begin());
      // The geometry info collects each number once, though many states may share it. The two
      // lists of the state, in contrast, get one entry for each slot and stay paired: model i uses
      // geometry g.
      if (!geometryInfos[i]->m_aiIDs.AddUnique(g) || !info->m_aiModelIDs.Add(i) ||
          !info->m_aiGeometryIDs.Add(g))
        return SetAllocError(loc);
    }
  }
  return true;
}

// Reads the states with a fixed number of slots each. A slot that the document does not mention
// stays empty, which makes it possible to have a geometry missing in some states.
bool KxFxGeometryBlock_KxFx3::ReadBlock()
{
  const KxString loc = KX_LOC("KxFxGeometryBlock_KxFx3::ReadBlock()");
  if (m_bLoaded) return true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return PushError(loc, KX_ERR_INVALID_XML, u"");
  m_apStates.clear();
  // The numbers refer to the states just dropped, so they have to go together with them.
  m_aDistinct.clear();
  m_iGeometryCount = BlocksAttr(root, "GeometryCountPerState", 0);
  if (m_iGeometryCount < 0)
    return SetError(loc, KX_ERR_INVALID_BLOCK_XML, u"Invalid GeometryCountPerState %d",
                    m_iGeometryCount);
  long long slots = 0;
  for (TiXmlElement* e = KxXmlElement::FirstChildElement(root, KxString("State")); e;
       e = e->NextSiblingElement("State")) {
    // The slots are added up before the state is made, so the limit acts before the memory is
    // taken. It is 1048576 in all: with 1000 geometries per state, 1048 states are accepted and
    // the next one is refused.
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
      // The index picks the slot, so the elements may come in any order. A missing attribute gives
      // -1 and is refused as well.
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
      // The parts are gathered first and given to the slot as one list, after each of them has
      // passed the type check.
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
    // Empty slots are written as well, as a Geometry element without children, so a document
    // written here shows all its slots by index.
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

// The geometry count keeps its value; the next read sets it again.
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

// Changes the number of slots and keeps the contents of those that remain. A negative count is
// taken as 0.
void KxFxGeometryInfoBlock_KxFx3::SetGeometryCount(int count)
{
  m_aSlots.resize(static_cast<size_t>(std::max(0, count)));
}

// Either output may be null when it is not wanted. The two lists are parallel: name i belongs to
// part ID i. A slot out of range returns false and leaves the outputs alone.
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

// Replaces the contents of the slot. The lists are kept side by side and paired only by position,
// so ids and names should come in equal numbers. The slot must exist, so SetGeometryCount comes
// first.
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
  // The count is checked before the slots are made, with the same limit as the geometry block. A
  // missing attribute gives -1 and is an error here, while the geometry block takes it as 0.
  if (count < 0 || count > kMaxGeometrySlots)
    return SetError(loc, KX_ERR_INVALID_XML, "GeometryInfo::GeometryCountPerState invalid");
  m_aSlots.clear();
  m_aSlots.resize(static_cast<size_t>(count));
  for (TiXmlElement* g = KxXmlElement::FirstChildElement(root, KxString("Geometry")); g;
       g = g->NextSiblingElement("Geometry")) {
    const int index = BlocksAttr(g, "Index", -1);
    if (index < 0 || index >= count)
      return SetError(loc, KX_ERR_INVALID_XML, "GeometryInfo::Geometry::Index invalid");
    // The parts are appended to the slot, so two Geometry elements with the same index add up; the
    // second does not replace the first.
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

// ---------------------------------------------------------------------------------------
// Shared by the blocks that list value-block IDs per state

namespace {

bool BlocksReadStates(const TiXmlElement* root,
                      std::vector<std::unique_ptr<KxFxStateBlockIDs>>& states)
{
  states.clear();
  for (const TiXmlElement* e = root->FirstChildElement("State"); e;
       e = e->NextSiblingElement("State")) {
    // A new state has an empty list of block IDs. BlocksWriteStates leaves the ResultValues
    // element out for an empty list, so a state without one is normal, and the result of reading
    // it is not tested. False from this function therefore means a lack of memory, which is how
    // the callers report it.
    std::unique_ptr<KxFxStateBlockIDs> state(new (std::nothrow) KxFxStateBlockIDs);
    if (!state) return false;
    state->m_iStateID = BlocksAttr(e, "ID", -1);
    KxXmlElement::ReadIntList(const_cast<TiXmlElement*>(e), KxString("ResultValues"),
                              &state->m_aBlockIDs);
    states.push_back(std::move(state));
  }
  return true;
}

// Writes a state even if it refers to no value blocks, so that its ID is not lost. Only the list
// itself is left out when empty.
bool BlocksWriteStates(TiXmlElement* root,
                       const std::vector<std::unique_ptr<KxFxStateBlockIDs>>& states)
{
  for (const auto& s : states) {
    TiXmlElement* e = KxXmlElement::AddElement(root, KxString("State"), -1, KxString());
    if (!e) return false;
    KxXmlElement::SetAttribute(e, KxString("ID"), s->m_iStateID);
    if (s->m_aBlockIDs.GetCount() > 0 &&
        !KxXmlElement::WriteIntList(e, KxString("ResultValues"), s->m_aBlockIDs))
      return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Result values

KxFxResultValuesBlock::KxFxResultValuesBlock(KxFxDatabase* database, int id)
    : KxFxBlock(database, id)
{
  SetClassName("KxFxResultValuesBlock");
  m_iType = KX_FX_BLOCK_RESULT_VALUES;
}

KxFxResultValuesBlock::~KxFxResultValuesBlock() = default;

// Counts results, not floats: 12 floats are 12 results with one dimension but 2 with six. The
// number is written to the document and is the upper limit for results without ids, so both depend
// on m_iNumDimensions being set to 1, 3 or 6.
int KxFxResultValuesBlock::GetNumResults() const
{
  switch (m_iNumDimensions) {
    case 1:
      return m_aFloats.GetCount();
    case 3:
      return m_aVectors.GetCount();
    case 6:
      return m_aFloats.GetCount() / 6;
    default:
      return 0;
  }
}

// Points into the block, so it is valid only as long as the values are not replaced. With six
// dimensions the array has six floats for each result. Null means that the values are vectors or
// the dimension is none of those known.
KxFloatArray* KxFxResultValuesBlock::GetFloatResults()
{
  return m_iNumDimensions == 1 || m_iNumDimensions == 6 ? &m_aFloats : nullptr;
}

KxVectorArray* KxFxResultValuesBlock::GetVectorResults()
{
  return m_iNumDimensions == 3 ? &m_aVectors : nullptr;
}

// Without ids the results are numbered from 1: with 5 results, 1 gives 0, 5 gives 4, and 0 or 6
// gives -1. This differs from GetNodeIndex, where a block without ids counts from 0.
int KxFxResultValuesBlock::GetResultIndex(int id)
{
  if (!m_paiIDs) return id >= 1 && id <= GetNumResults() ? id - 1 : -1;
  // Ids set in memory get their index on first use.
  if (!m_pIndex) m_pIndex.reset(new (std::nothrow) KxIntSearchIndex(m_paiIDs.get()));
  return m_pIndex ? m_pIndex->Find(id) : -1;
}

// Takes count results, so the pointer must hold count floats, 3 times as many for vectors or 6
// times for tensors. m_iNumDimensions has to be set before, as it selects the array. A null ids
// leaves the ids held in place, so values can be replaced under the same ids.
bool KxFxResultValuesBlock::SetResults(const float* values, int count, const int* ids)
{
  const KxString loc = KX_LOC("KxFxResultValuesBlock::SetResults()");
  if (count <= 0 || !values) return false;
  m_pIndex.reset();
  bool ok;
  if (m_iNumDimensions == 1) {
    m_aFloats.Free();
    ok = m_aFloats.Set(values, count);
  } else if (m_iNumDimensions == 6) {
    // Tensors live in the float array, six to an item.
    if (count > 2147483647 / 6) return SetError(loc, KX_ERR_PARAM_RANGE, u"");
    m_aFloats.Free();
    // The largest count that passes the test before is 357913941, for which the product still fits
    // in an int.
    ok = m_aFloats.Set(values, 6 * count);
  } else {
    m_aVectors.Free();
    ok = m_aVectors.Set(reinterpret_cast<const KxVector*>(values), count);
  }
  if (!ok) return SetAllocError(loc);
  if (!ids) return true;
  if (!m_paiIDs) m_paiIDs.reset(new (std::nothrow) KxIntArray);
  if (!m_paiIDs) return SetAllocError(loc);
  m_paiIDs->Free();
  if (!m_paiIDs->Set(ids, count)) return SetAllocError(loc);
  return true;
}

// For scalar results only; tensors go through the form with a pointer, since here the number of
// floats would not be the number of results. As in SetIDs of the face set, a differing count after
// the assignment shows a lack of memory.
bool KxFxResultValuesBlock::SetResults(const KxFloatArray& values, const KxIntArray* ids)
{
  const KxString loc = KX_LOC("KxFxResultValuesBlock::SetResults()");
  if (m_iNumDimensions != 1) return false;
  m_pIndex.reset();
  m_aFloats = values;
  if (m_aFloats.GetCount() != values.GetCount()) return SetAllocError(loc);
  if (!ids) return true;
  if (!m_paiIDs) m_paiIDs.reset(new (std::nothrow) KxIntArray);
  if (!m_paiIDs) return SetAllocError(loc);
  *m_paiIDs = *ids;
  if (m_paiIDs->GetCount() != ids->GetCount()) return SetAllocError(loc);
  return true;
}

bool KxFxResultValuesBlock::SetResults(const KxVectorArray& values, const KxIntArray* ids)
{
  const KxString loc = KX_LOC("KxFxResultValuesBlock::SetResults()");
  if (m_iNumDimensions != 3) return false;
  m_pIndex.reset();
  m_aVectors = values;
  if (m_aVectors.GetCount() != values.GetCount()) return SetAllocError(loc);
  if (!ids) return true;
  if (!m_paiIDs) m_paiIDs.reset(new (std::nothrow) KxIntArray);
  if (!m_paiIDs) return SetAllocError(loc);
  *m_paiIDs = *ids;
  if (m_paiIDs->GetCount() != ids->GetCount()) return SetAllocError(loc);
  return true;
}

// Has two uses: with setCount false it makes room for AddResult, with setCount true the results
// exist at once and are filled by SetResult. Both value arrays are emptied first, so values from
// another dimension do not stay behind. m_iNumDimensions must be set before the call.
bool KxFxResultValuesBlock::Allocate(int count, bool withIDs, bool setCount)
{
  const KxString loc = KX_LOC("KxFxResultValuesBlock::Allocate()");
  if (count <= 0) return false;
  m_pIndex.reset();
  m_aFloats.Free();
  m_aVectors.Free();
  bool ok;
  if (m_iNumDimensions == 1)
    ok = m_aFloats.Alloc(count, -1, setCount);
  else if (m_iNumDimensions == 6)
    ok = count <= 2147483647 / 6 && m_aFloats.Alloc(6 * count, -1, setCount);
  else
    ok = m_aVectors.Alloc(count, -1, setCount);
  if (!ok) return SetAllocError(loc);
  if (!withIDs) return true;
  if (!m_paiIDs) m_paiIDs.reset(new (std::nothrow) KxIntArray);
  if (!m_paiIDs) return SetAllocError(loc);
  m_paiIDs->Free();
  if (!m_paiIDs->Alloc(count, -1, setCount)) return SetAllocError(loc);
  return true;
}

// Adds a scalar within the room made by Allocate. The room for the id is tested before the value
// is added, so a refusal leaves both arrays as they were and in step. A negative id means that
// none is given.
bool KxFxResultValuesBlock::AddResult(float value, int id)
{
  if (m_iNumDimensions != 1 || m_aFloats.GetCount() >= m_aFloats.GetCapacity()) return false;
  if (id >= 0 && (!m_paiIDs || m_paiIDs->GetCount() >= m_paiIDs->GetCapacity())) return false;
  m_aFloats.Add(value);
  if (id >= 0) {
    m_pIndex.reset();
    m_paiIDs->Add(id);
  }
  return true;
}

// The same for a vector, which counts as one result. Tensors cannot be added one at a time; they
// are set by float through SetResult.
bool KxFxResultValuesBlock::AddResult(const KxVector& value, int id)
{
  if (m_iNumDimensions != 3 || m_aVectors.GetCount() >= m_aVectors.GetCapacity()) return false;
  if (id >= 0 && (!m_paiIDs || m_paiIDs->GetCount() >= m_paiIDs->GetCapacity())) return false;
  m_aVectors.Add(value);
  if (id >= 0) {
    m_pIndex.reset();
    m_paiIDs->Add(id);
  }
  return true;
}

// The index counts floats, not results. For tensors, index 13 is the second component of the third
// result, and an id given with it goes to place 13 / 6 = 2. The entry must already exist, from
// SetResults or from Allocate with setCount.
bool KxFxResultValuesBlock::SetResult(int index, float value, int id)
{
  if ((m_iNumDimensions != 1 && m_iNumDimensions != 6) || index < 0 ||
      index >= m_aFloats.GetCount())
    return false;
  m_aFloats[index] = value;
  if (id < 0) return true;
  const int item = index / m_iNumDimensions;
  if (!m_paiIDs || item >= m_paiIDs->GetCount()) return false;
  m_pIndex.reset();
  (*m_paiIDs)[item] = id;
  return true;
}

// One index serves for value and id here, since a vector takes one place in its array.
bool KxFxResultValuesBlock::SetResult(int index, const KxVector& value, int id)
{
  if (m_iNumDimensions != 3 || index < 0 || index >= m_aVectors.GetCount()) return false;
  m_aVectors[index] = value;
  if (id < 0) return true;
  if (!m_paiIDs || index >= m_paiIDs->GetCount()) return false;
  m_pIndex.reset();
  (*m_paiIDs)[index] = id;
  return true;
}

// Maps minimum to 0 and maximum to 1 without clamping: for 10 to 30, the value 15 becomes 0.25 and
// 40 becomes 1.5. If the two are practically equal there is no scale to divide by, and all values
// become KX_FLOAT_UNDEFINED. The work is done in double to lose less in the differences. Only the
// float array changes; vectors are left alone.
void KxFxResultValuesBlock::NormalizeToRange(float minimum, float maximum)
{
  const double range = static_cast<double>(maximum) - minimum;
  float* v = m_aFloats.GetData();
  for (int i = 0, n = m_aFloats.GetCount(); i < n; ++i)
    v[i] = std::fabs(range) < 1e-30
               ? KX_FLOAT_UNDEFINED
               : static_cast<float>((v[i] - static_cast<double>(minimum)) / range);
}

// The number of dimensions decides which array is filled and how the member is read, so it is
// taken from the root first. A block must name a data member, even one without results; WriteBlock
// adds that entry in every case.
bool KxFxResultValuesBlock::ReadBlock()
{
  const KxString loc = KX_LOC("KxFxResultValuesBlock::ReadBlock()");
  if (m_bLoaded) return true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return PushError(loc, KX_ERR_INVALID_XML, u"");
  m_iMapToBlockID = BlocksAttr(root, "MapToBlockID", -1);
  m_iMapToBlockType = KxFxDatabase::GetBlockType(BlocksAttr(root, "MapToBlockType"));
  m_iNumDimensions = BlocksAttr(root, "NumDimensions", 1);
  const bool withIDs = BlocksAttr(root, "WithID", false);
  KxString member, idMember;
  int count = -1;
  if (!KxFxDatabase::GetFileInfo(root, &member, &count, &idMember))
    return SetError(loc, KX_ERR_INVALID_XML,
                    u"Cannot get info from Xml (Result values block ID %d)", m_iID);
  m_pIndex.reset();
  m_paiIDs.reset();
  const KxString failed("Error reading node data");
  switch (m_iNumDimensions) {
    case 1:
      if (!ReadFloats(loc, member, count, &m_aFloats, failed)) return false;
      break;
    case 3:
      if (!ReadVectors(loc, member, count, &m_aVectors, failed)) return false;
      break;
    case 6:
      if (!ReadTensors(loc, member, count, &m_aFloats, failed)) return false;
      break;
    default:
      return SetError(loc, KX_ERR_INVALID_BLOCK_XML,
                      "Illegal number of dimensions for result values");
  }
  // As for nodes, the flag and the name must both be there. The stated count is the number of
  // results, so it fits the ids directly, for tensors too.
  if (withIDs && !idMember.IsBlank()) {
    m_paiIDs.reset(new (std::nothrow) KxIntArray);
    if (!m_paiIDs) return SetAllocError(loc);
    if (!ReadInts(loc, idMember, count, m_paiIDs.get(), KxString("Error reading result IDs")))
      return false;
    m_pIndex.reset(new (std::nothrow) KxIntSearchIndex(m_paiIDs.get()));
    if (!m_pIndex || (m_paiIDs->GetCount() > 0 && !m_pIndex->Build())) return SetAllocError(loc);
  }
  m_bLoaded = true;
  return true;
}

bool KxFxResultValuesBlock::WriteBlock()
{
  const KxString loc = KX_LOC("KxFxResultValuesBlock::WriteBlock()");
  KxFxXmlDocument document;
  TiXmlElement* root = CreateRootElement(&document);
  if (!root) return SetAllocError(loc);
  KxXmlElement::SetAttribute(root, KxString("MapToBlockID"), m_iMapToBlockID);
  KxXmlElement::SetAttribute(root, KxString("MapToBlockType"),
                             KxFxDatabase::GetBlockTypeName(m_iMapToBlockType));
  KxXmlElement::SetAttribute(root, KxString("NumDimensions"), m_iNumDimensions);
  KxXmlElement::SetAttribute(root, KxString("WithID"), m_paiIDs != nullptr);
  const KxString empty(u"");
  if ((m_iNumDimensions == 1 && !WriteFloats(loc, empty, m_aFloats)) ||
      (m_iNumDimensions == 3 && !WriteVectors(loc, empty, m_aVectors)) ||
      (m_iNumDimensions == 6 && !WriteTensors(loc, empty, m_aFloats)))
    return false;
  // States the number of results: 12 floats of tensors are announced as 2, which is the count that
  // ReadTensors expects.
  if (!WriteIDsAndFile(loc, root, GetNumResults(), m_paiIDs.get())) return false;
  if (!WriteBlockXml(document)) return PushError(loc, KX_ERR_FILE_WRITE, u"");
  return true;
}

// Empties both value arrays, whichever was in use. The dimension and the block that the values map
// to are kept.
void KxFxResultValuesBlock::Clear()
{
  m_aFloats.Free();
  m_aVectors.Free();
  m_pIndex.reset();
  m_paiIDs.reset();
  m_bLoaded = false;
}

// ---------------------------------------------------------------------------------------
// Results

KxFxResultBlock::KxFxResultBlock(KxFxDatabase* database, int id) : KxFxBlock(database, id)
{
  SetClassName("KxFxResultBlock");
  m_iType = KX_FX_BLOCK_RESULTS;
}

KxFxResultBlock::~KxFxResultBlock() = default;

bool KxFxResultBlock::AddState(std::unique_ptr<KxFxStateBlockIDs> state)
{
  if (!state) return false;
  m_apStates.push_back(std::move(state));
  return true;
}

// A single state answers for every ID only if its own ID is -1. This is narrower than the geometry
// blocks, where any single state does: a single state with ID 5 is found for 5 and for nothing
// else.
KxFxStateBlockIDs* KxFxResultBlock::FindState(int stateID) const
{
  if (m_apStates.size() == 1 && m_apStates[0]->m_iStateID == -1) return m_apStates[0].get();
  for (const auto& s : m_apStates)
    if (s->m_iStateID == stateID) return s.get();
  return nullptr;
}

// Shared by ReadMetaData and ReadBlock, so both give the same values for the same document. It
// does not touch the states.
void KxFxResultBlock::ReadAttributes(const TiXmlElement* root)
{
  m_sName = BlocksAttr(root, "Name");
  m_sDescription = BlocksAttr(root, "Description");
  m_iResultType = KxFxStringToResultType(BlocksAttr(root, "ResultType"));
  m_iResultMapping = KxFxStringToResultMapping(BlocksAttr(root, "ResultMapping"));
  m_resultID = KxIntCoord2D(BlocksAttr(root, "ResultID", -1), BlocksAttr(root, "SectionID", -1));
  m_fDefaultScaleFactor = KxXmlElement::GetAttribute(root, KxString("DefaultScaleFactor"), 1.0f);
  m_iBaseResultID = BlocksAttr(root, "BaseResultID", -1);
  // A missing type is read as "Unknown", which the conversion turns into 0, the same code as
  // "Scalar". Whether there is a base result has to be seen from m_iBaseResultID, which is -1 when
  // none is given.
  m_iBaseResultType = KxFxStringToResultType(
      KxXmlElement::GetAttribute(root, KxString("BaseResultType"), KxString("Unknown")));
  m_iDeriveOperation = KxFxStringToDeriveOperation(
      KxXmlElement::GetAttribute(root, KxString("DeriveOperation"), KxString("None")));
}

// Reads the name and attributes without the lists of states, for callers that only show what is
// there.
bool KxFxResultBlock::ReadMetaData()
{
  if (m_bMetaDataRead) return true;
  // Set before the read, so the document is tried once. After a failure, later calls return true
  // without trying again; only the first call reports the error.
  m_bMetaDataRead = true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return false;
  ReadAttributes(root);
  return true;
}

// Reads the IDs of the value blocks for each state, not the values. Those blocks have to be loaded
// separately. The attributes are read again even if ReadMetaData has run.
bool KxFxResultBlock::ReadBlock()
{
  const KxString loc = KX_LOC("KxFxResultBlock::ReadBlock()");
  if (m_bLoaded) return true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return false;
  ReadAttributes(root);
  if (!BlocksReadStates(root, m_apStates)) return SetAllocError(loc);
  m_bLoaded = true;
  return true;
}

bool KxFxResultBlock::WriteBlock()
{
  const KxString loc = KX_LOC("KxFxResultBlock::WriteBlock()");
  KxFxXmlDocument document;
  TiXmlElement* root = CreateRootElement(&document);
  if (!root) return SetAllocError(loc);
  KxXmlElement::SetAttribute(root, KxString("Name"), m_sName);
  KxXmlElement::SetAttribute(root, KxString("Description"), m_sDescription);
  // Types, mapping and operation are stored as text, so the codes in memory are not part of the
  // document. A code outside its table is written as "Unknown".
  KxXmlElement::SetAttribute(root, KxString("ResultType"), KxFxResultTypeToString(m_iResultType));
  KxXmlElement::SetAttribute(root, KxString("ResultMapping"),
                             KxFxResultMappingToString(m_iResultMapping));
  KxXmlElement::SetAttribute(root, KxString("ResultID"), m_resultID.first);
  KxXmlElement::SetAttribute(root, KxString("SectionID"), m_resultID.second);
  KxXmlElement::SetAttribute(root, KxString("DefaultScaleFactor"), m_fDefaultScaleFactor);
  KxXmlElement::SetAttribute(root, KxString("BaseResultID"), m_iBaseResultID);
  KxXmlElement::SetAttribute(root, KxString("BaseResultType"),
                             KxFxResultTypeToString(m_iBaseResultType));
  KxXmlElement::SetAttribute(root, KxString("DeriveOperation"),
                             KxFxDeriveOperationToString(m_iDeriveOperation));
  if (!BlocksWriteStates(root, m_apStates)) return SetAllocError(loc);
  if (!WriteBlockXml(document)) return PushError(loc, KX_ERR_FILE_WRITE, u"");
  return true;
}

// Only the states go. Name and attributes remain, so the block can still be listed after its data
// has been dropped.
void KxFxResultBlock::Clear()
{
  m_apStates.clear();
  m_bLoaded = false;
}

// ---------------------------------------------------------------------------------------
// Transformation results

KxFxTransformationResultValuesBlock::KxFxTransformationResultValuesBlock(KxFxDatabase* database,
                                                                         int id)
    : KxFxBlock(database, id)
{
  SetClassName("KxFxTransformationResultValuesBlock");
  m_iType = KX_FX_BLOCK_TRANSFORMATION_RESULT_VALUES;
}

KxFxTransformationResultValuesBlock::~KxFxTransformationResultValuesBlock() = default;

// Hands out the matrix of the block itself, not a copy: changes through the pointer change the
// block, and the pointer is valid as long as the block lives. Nothing is loaded here, so ReadBlock
// has to come first for a stored block.
bool KxFxTransformationResultValuesBlock::GetMatrix(KxMatrix4** matrix)
{
  if (!matrix) return false;
  *matrix = &m_matrix;
  return true;
}

bool KxFxTransformationResultValuesBlock::ReadBlock()
{
  const KxString loc = KX_LOC("KxFxTransformationResultValuesBlock::ReadBlock()");
  if (m_bLoaded) return true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return PushError(loc, KX_ERR_INVALID_XML, u"");
  m_iMapToBlockID = BlocksAttr(root, "MapToBlockID", -1);
  m_iMapToBlockType = KxFxDatabase::GetBlockType(BlocksAttr(root, "MapToBlockType"));
  // The matrix stands in the XML document itself, so this kind of block has no data member.
  KxXmlElement::ReadMatrix(root, m_matrix);
  m_bLoaded = true;
  return true;
}

bool KxFxTransformationResultValuesBlock::WriteBlock()
{
  const KxString loc = KX_LOC("KxFxTransformationResultValuesBlock::WriteBlock()");
  KxFxXmlDocument document;
  TiXmlElement* root = CreateRootElement(&document);
  if (!root) return SetAllocError(loc);
  KxXmlElement::SetAttribute(root, KxString("MapToBlockID"), m_iMapToBlockID);
  KxXmlElement::SetAttribute(root, KxString("MapToBlockType"),
                             KxFxDatabase::GetBlockTypeName(m_iMapToBlockType));
  if (!KxXmlElement::WriteMatrix(root, m_matrix)) return SetAllocError(loc);
  if (!WriteBlockXml(document)) return PushError(loc, KX_ERR_FILE_WRITE, u"");
  return true;
}

// Nothing is dropped: the matrix stays, and m_bLoaded with it, so a block that was read once is
// not read again after Clear.
void KxFxTransformationResultValuesBlock::Clear() {}

KxFxTransformationResultsBlock::KxFxTransformationResultsBlock(KxFxDatabase* database, int id)
    : KxFxBlock(database, id)
{
  SetClassName("KxFxTransformationResultsBlock");
  m_iType = KX_FX_BLOCK_TRANSFORMATION_RESULTS;
}

KxFxTransformationResultsBlock::~KxFxTransformationResultsBlock() = default;

bool KxFxTransformationResultsBlock::AddState(std::unique_ptr<KxFxStateBlockIDs> state)
{
  if (!state) return false;
  m_apStates.push_back(std::move(state));
  return true;
}

// The ID must match exactly. There is no exception for a single state here, unlike in the result
// block.
KxFxStateBlockIDs* KxFxTransformationResultsBlock::FindState(int stateID) const
{
  for (const auto& s : m_apStates)
    if (s->m_iStateID == stateID) return s.get();
  return nullptr;
}

// As in the result block, the flag is set before the read, so the document is tried only once.
bool KxFxTransformationResultsBlock::ReadMetaData()
{
  const KxString loc = KX_LOC("KxFxTransformationResultsBlock::ReadMetaData()");
  if (m_bMetaDataRead) return true;
  m_bMetaDataRead = true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return PushError(loc, KX_ERR_INVALID_XML, u"");
  m_sName = BlocksAttr(root, "Name");
  m_iResultID = BlocksAttr(root, "ResultID", -1);
  return true;
}

// Takes name and result ID again, so it does not depend on ReadMetaData having been called. The
// states hold the IDs of the value blocks that carry the matrices, which are loaded on their own.
bool KxFxTransformationResultsBlock::ReadBlock()
{
  const KxString loc = KX_LOC("KxFxTransformationResultsBlock::ReadBlock()");
  if (m_bLoaded) return true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return PushError(loc, KX_ERR_INVALID_XML, u"");
  m_sName = BlocksAttr(root, "Name");
  m_iResultID = BlocksAttr(root, "ResultID", -1);
  if (!BlocksReadStates(root, m_apStates)) return SetAllocError(loc);
  m_bLoaded = true;
  return true;
}

bool KxFxTransformationResultsBlock::WriteBlock()
{
  const KxString loc = KX_LOC("KxFxTransformationResultsBlock::WriteBlock()");
  KxFxXmlDocument document;
  TiXmlElement* root = CreateRootElement(&document);
  if (!root) return SetAllocError(loc);
  KxXmlElement::SetAttribute(root, KxString("Name"), m_sName);
  KxXmlElement::SetAttribute(root, KxString("ResultID"), m_iResultID);
  if (!BlocksWriteStates(root, m_apStates)) return SetAllocError(loc);
  if (!WriteBlockXml(document)) return PushError(loc, KX_ERR_FILE_WRITE, u"");
  return true;
}

void KxFxTransformationResultsBlock::Clear()
{
  m_apStates.clear();
  m_bLoaded = false;
}

// ---------------------------------------------------------------------------------------
// Position result values

namespace {

// The codes have a gap between 4 and 101, so both conversions search the table and do not use the
// code as a position. They share the same names, so a changed spelling alters what is recognised
// as well as what is written.
const struct {
  int code;
  const char* name;
} kArrowTypes[] = {{1, "NORMAL_ARROW"},
                   {2, "REVERSE_ARROW"},
                   {3, "DOUBLE_ARROW"},
                   {4, "NORMAL_ARROW_OUTLINE"},
                   {101, "SYMMERRIC_ARROW"},
                   {102, "SYMMETRICREVERSE_ARROW"},
                   {103, "SYMMETRIC_DOUBLE_ARROW"},
                   {104, "SYMMETRIC_LINE"},
                   {105, "SYMMETRIC_BARRED_LINE"}};

}  // namespace

// Ignores letter case. 999 is no code of the table, so it comes back as "UNKNOWN" from
// KxFxArrowTypeToString, and that text gives 999 again.
int KxFxStringToArrowType(const KxString& text)
{
  for (const auto& a : kArrowTypes)
    if (text.CompareNoCase(KxString(a.name)) == 0) return a.code;
  return 999;
}

KxString KxFxArrowTypeToString(int type)
{
  for (const auto& a : kArrowTypes)
    if (a.code == type) return KxString(a.name);
  return KxString("UNKNOWN");
}

KxFxPositionResultValuesBlock::KxFxPositionResultValuesBlock(KxFxDatabase* database, int id)
    : KxFxBlock(database, id)
{
  SetClassName("KxFxPositionResultValuesBlock");
  m_iType = KX_FX_BLOCK_POSITION_RESULT_VALUES;
}

KxFxPositionResultValuesBlock::~KxFxPositionResultValuesBlock() = default;

// Makes all arrays at their full length, so the setters can fill any index in any order. The
// dimension has to be set before: 1 gets scalars, any other value gets vectors with their types.
// The arrays of the other kind stay empty, so their setters refuse every index. After a false some
// arrays may have been made and others not.
bool KxFxPositionResultValuesBlock::Allocate(int count)
{
  if (count <= 0) return false;
  m_aScalars.Free();
  m_aVectors.Free();
  m_aVectorTypes.Free();
  m_aElementIndices.Free();
  m_aPositions.Free();
  if (m_iDimension != 1) {
    if (!m_aVectors.Alloc(count, -1, true) || !m_aVectorTypes.Alloc(count, -1, true)) return false;
  } else if (!m_aScalars.Alloc(count, -1, true)) {
    return false;
  }
  return m_aElementIndices.Alloc(count, -1, true) && m_aPositions.Alloc(count, -1, true);
}

bool KxFxPositionResultValuesBlock::SetElementIndex(int index, int elementIndex)
{
  if (index < 0 || index >= m_aElementIndices.GetCount()) return false;
  m_aElementIndices[index] = elementIndex;
  return true;
}

// The index names a result, and the element index given here is stored for it as well. The other
// setters do the same to the same place, so calls for one result should pass the same element,
// otherwise the last one wins.
bool KxFxPositionResultValuesBlock::SetPosition(int index, const KxVector& position,
                                                int elementIndex)
{
  if (index < 0 || index >= m_aPositions.GetCount()) return false;
  m_aPositions[index] = position;
  return SetElementIndex(index, elementIndex);
}

// In a block with vectors the scalar array is empty, so the range check also turns away a value of
// the wrong kind.
bool KxFxPositionResultValuesBlock::SetScalarResult(int index, float value, int elementIndex)
{
  if (index < 0 || index >= m_aScalars.GetCount()) return false;
  m_aScalars[index] = value;
  return SetElementIndex(index, elementIndex);
}

bool KxFxPositionResultValuesBlock::SetVectorResult(int index, const KxVector& value,
                                                    int elementIndex)
{
  if (index < 0 || index >= m_aVectors.GetCount()) return false;
  m_aVectors[index] = value;
  return SetElementIndex(index, elementIndex);
}

// Types go with vector results only; in a scalar block the array is empty and the call returns
// false.
bool KxFxPositionResultValuesBlock::SetVectorType(int index, int type, int elementIndex)
{
  if (index < 0 || index >= m_aVectorTypes.GetCount()) return false;
  m_aVectorTypes[index] = type;
  return SetElementIndex(index, elementIndex);
}

bool KxFxPositionResultValuesBlock::ReadBlock()
{
  const KxString loc = KX_LOC("KxFxPositionResultValuesBlock::ReadBlock()");
  if (m_bLoaded) return true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return PushError(loc, KX_ERR_INVALID_XML, u"");
  // Read first, because it decides which result members the document must name. A missing value
  // gives -1 and is then treated like a vector block.
  m_iDimension = BlocksAttr(root, "Dimension", -1);
  m_iMapToBlockID = BlocksAttr(root, "MapToBlockID", -1);
  m_bGlobalPositions = BlocksAttr(root, "GlobalPositions", true);
  m_bGlobalResults = BlocksAttr(root, "GlobalResults", true);
  m_vectorColor =
      KxXmlElement::GetAttribute(root, KxString("VectorColor"), KxColor3ub(255, 255, 255));
  m_fScalingFactor = KxXmlElement::GetAttribute(root, KxString("ScalingFactor"), 1.0f);
  const KxString failed("Error reading position data");
  struct Member {
    const char* element;
    const char* missing;
  };
  // Looks up one named member and, if it is missing, sets an error with a message for that member.
  // The conditions below join it to the read with ||, so a member that is not named is not read.
  auto info = [&](const Member& m, KxString* name, int* count) {
    if (KxFxDatabase::GetNamedFileInfo(root, KxString(m.element), name, count)) return true;
    return SetError(loc, KX_ERR_INVALID_FILE_STRUCTURE, m.missing);
  };
  KxString name;
  int count = -1;
  if (!info({"ElementIndices", "No element indices specified for position result values"}, &name,
            &count) ||
      !ReadInts(loc, name, count, &m_aElementIndices, failed))
    return false;
  // Put back before each look-up, so that a count from the previous member cannot be used for the
  // next.
  count = -1;
  if (!info({"Positions", "No positions specified for position result values"}, &name, &count) ||
      !ReadVectors(loc, name, count, &m_aPositions, failed))
    return false;
  count = -1;
  if (m_iDimension == 1) {
    if (!info({"ScalarResult", "No scalar values specified for position result values"}, &name,
              &count) ||
        !ReadFloats(loc, name, count, &m_aScalars, failed))
      return false;
  } else {
    if (!info({"VectorResult", "No vector values specified for position result values"}, &name,
              &count) ||
        !ReadVectors(loc, name, count, &m_aVectors, failed))
      return false;
    count = -1;
    if (!info({"VectorTypes", "No vector types specified for position result values"}, &name,
              &count) ||
        !ReadInts(loc, name, count, &m_aVectorTypes, failed))
      return false;
  }
  m_bLoaded = true;
  return true;
}

// Checks dimension and mapped block before the document is made, so a block that is not complete
// leaves nothing in the database. Each member is written first and then named in the document.
bool KxFxPositionResultValuesBlock::WriteBlock()
{
  const KxString loc = KX_LOC("KxFxPositionResultValuesBlock::WriteBlock()");
  int n;
  if (m_iDimension == 1)
    n = m_aScalars.GetCount();
  else if (m_iDimension == 3)
    n = m_aVectors.GetCount();
  else
    return PushError(loc, "Result has illegal dimension.");
  if (m_iMapToBlockID < 0) return PushError(loc, "No map to block ID (element) specified.");
  KxFxXmlDocument document;
  TiXmlElement* root = CreateRootElement(&document);
  if (!root) return SetAllocError(loc);
  KxXmlElement::SetAttribute(root, KxString("Dimension"), m_iDimension);
  KxXmlElement::SetAttribute(root, KxString("MapToBlockID"), m_iMapToBlockID);
  KxXmlElement::SetAttribute(root, KxString("GlobalPositions"), m_bGlobalPositions);
  KxXmlElement::SetAttribute(root, KxString("GlobalResults"), m_bGlobalResults);
  KxXmlElement::SetAttribute(root, KxString("VectorColor"), m_vectorColor);
  KxXmlElement::SetAttribute(root, KxString("ScalingFactor"), m_fScalingFactor);
  const KxString base = GetMemberBaseName();
  // Names a member in the document under its own element, as one block has several members here
  // and a plain File entry would not tell them apart. The suffix must be the one used for writing
  // the data just before.
  auto announce = [&](const char* element, const char* suffix, int count) {
    if (m_pDatabase->AddFileInfo(root, KxString(element), base + KxString(suffix), count))
      return true;
    return SetErrorFrom(loc, *m_pDatabase, u"");
  };
  if (!WriteVectors(loc, KxString("-Positions"), m_aPositions) ||
      !announce("Positions", "-Positions", m_aPositions.GetCount()))
    return false;
  if (m_aElementIndices.GetCount() > 0) {
    // The reader pairs elements and results by position, so the numbers have to be the same: 5
    // results with 4 element indices are refused.
    if (m_aElementIndices.GetCount() != n)
      return PushError(loc, "Num IDs differs from num. results");
    if (!WriteInts(loc, KxString("-PositionIDs"), m_aElementIndices) ||
        !announce("ElementIndices", "-PositionIDs", n))
      return false;
  }
  if (m_iDimension == 1) {
    if (!WriteFloats(loc, KxString("-ScalarResult"), m_aScalars) ||
        !announce("ScalarResult", "-ScalarResult", n))
      return false;
  } else if (!WriteVectors(loc, KxString("-VectorResult"), m_aVectors) ||
             !announce("VectorResult", "-VectorResult", n) ||
             !WriteInts(loc, KxString("-VectorTypes"), m_aVectorTypes) ||
             !announce("VectorTypes", "-VectorTypes", m_aVectorTypes.GetCount())) {
    return false;
  }
  if (!WriteBlockXml(document)) return PushError(loc, KX_ERR_FILE_WRITE, u"");
  return true;
}

void KxFxPositionResultValuesBlock::Clear()
{
  m_aElementIndices.Free();
  m_aPositions.Free();
  m_aScalars.Free();
  m_aVectors.Free();
  m_aVectorTypes.Free();
  m_bLoaded = false;
}

// ---------------------------------------------------------------------------------------
// State info

int KxFxStringToRefType(const KxString& text)
{
  const KxString upper = text.ToUpper();
  if (upper == "TIME") return 0;
  if (upper == "FREQUENCY") return 1;
  if (upper == "LOADCASE") return 2;
  // Any other text, also "Unknown", gives 3. A code outside 0 to 3 is written as "Unknown" and
  // therefore reads back as 3.
  return 3;
}

KxString KxFxRefTypeToString(int type)
{
  static const char* const names[4] = {"Time", "Frequency", "LoadCase", "Other"};
  return KxString(type >= 0 && type < 4 ? names[type] : "Unknown");
}

// The same value that ReadBlock uses when the attribute is missing, so a state made in memory
// without a reference value looks like one read without it.
KxFxStateInfoEntry::KxFxStateInfoEntry() : m_fRefValue(KX_FLOAT_UNDEFINED) {}

KxFxStateInfoBlock::KxFxStateInfoBlock(KxFxDatabase* database, int id) : KxFxBlock(database, id)
{
  SetClassName("KxFxStateInfoBlock");
  m_iType = KX_FX_BLOCK_STATE_INFO;
}

KxFxStateInfoBlock::~KxFxStateInfoBlock() = default;

// Only an exact match counts, even with a single state, because the entry describes that one
// state. If an ID occurs twice, the first entry is returned.
KxFxStateInfoEntry* KxFxStateInfoBlock::FindState(int stateID) const
{
  for (const auto& s : m_apStates)
    if (s->m_iStateID == stateID) return s.get();
  return nullptr;
}

bool KxFxStateInfoBlock::AddState(std::unique_ptr<KxFxStateInfoEntry> state)
{
  if (!state) return false;
  m_apStates.push_back(std::move(state));
  return true;
}

bool KxFxStateInfoBlock::ReadBlock()
{
  const KxString loc = KX_LOC("KxFxStateInfoBlock::ReadBlock()");
  if (m_bLoaded) return true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return PushError(loc, KX_ERR_INVALID_XML, u"");
  m_apStates.clear();
  for (TiXmlElement* e = root->FirstChildElement("State"); e; e = e->NextSiblingElement("State")) {
    std::unique_ptr<KxFxStateInfoEntry> s(new (std::nothrow) KxFxStateInfoEntry);
    if (!s) return SetAllocError(loc);
    s->m_iStateID = BlocksAttr(e, "ID", -1);
    s->m_sName = BlocksAttr(e, "Name");
    s->m_fRefValue = KxXmlElement::GetAttribute(e, KxString("RefValue"), KX_FLOAT_UNDEFINED);
    s->m_iRefType = KxFxStringToRefType(BlocksAttr(e, "RefType"));
    s->m_iParentID = BlocksAttr(e, "ParentID", -1);
    s->m_bGroup = BlocksAttr(e, "Group", false);
    // The element is optional: without it the entry keeps the values it was created with. When it
    // is there but lacks the attribute, PolygonModel is taken as true and the other two flags as
    // false.
    if (TiXmlElement* x = e->FirstChildElement("KxFxExportInfo")) {
      s->m_bPolygonModel = BlocksAttr(x, "PolygonModel", true);
      s->m_bVisiblePartsOnly = BlocksAttr(x, "VisiblePartsOnly", false);
      s->m_bFirstOrderNodesOnly = BlocksAttr(x, "FirstOrderNodesOnly", false);
      KxXmlElement::ReadIntList(x, KxString("VisibleSetIDs"), &s->m_aVisibleSetIDs);
      KxXmlElement::ReadIntList(x, KxString("PartFlags"), &s->m_aPartFlags);
    }
    m_apStates.push_back(std::move(s));
  }
  m_bLoaded = true;
  return true;
}

bool KxFxStateInfoBlock::WriteBlock()
{
  const KxString loc = KX_LOC("KxFxStateInfoBlock::WriteBlock()");
  KxFxXmlDocument document;
  TiXmlElement* root = CreateRootElement(&document);
  if (!root) return SetAllocError(loc);
  for (const auto& s : m_apStates) {
    TiXmlElement* e = KxXmlElement::AddElement(root, KxString("State"), -1, KxString());
    if (!e) return SetAllocError(loc);
    KxXmlElement::SetAttribute(e, KxString("ID"), s->m_iStateID);
    KxXmlElement::SetAttribute(e, KxString("Name"), s->m_sName);
    KxXmlElement::SetAttribute(e, KxString("RefValue"), s->m_fRefValue);
    KxXmlElement::SetAttribute(e, KxString("RefType"), KxFxRefTypeToString(s->m_iRefType));
    KxXmlElement::SetAttribute(e, KxString("ParentID"), s->m_iParentID);
    KxXmlElement::SetAttribute(e, KxString("Group"), s->m_bGroup);
    TiXmlElement* x = KxXmlElement::AddElement(e, KxString("KxFxExportInfo"), -1, KxString());
    if (!x) return SetAllocError(loc);
    KxXmlElement::SetAttribute(x, KxString("PolygonModel"), s->m_bPolygonModel);
    KxXmlElement::SetAttribute(x, KxString("VisiblePartsOnly"), s->m_bVisiblePartsOnly);
    KxXmlElement::SetAttribute(x, KxString("FirstOrderNodesOnly"), s->m_bFirstOrderNodesOnly);
    // Unlike the lists of value blocks, these two are written when they are empty too, so both
    // elements are there for each state.
    if (!KxXmlElement::WriteIntList(x, KxString("VisibleSetIDs"), s->m_aVisibleSetIDs) ||
        !KxXmlElement::WriteIntList(x, KxString("PartFlags"), s->m_aPartFlags))
      return SetAllocError(loc);
  }
  if (!WriteBlockXml(document)) return PushError(loc, KX_ERR_FILE_WRITE, u"");
  return true;
}

void KxFxStateInfoBlock::Clear()
{
  m_apStates.clear();
  m_bLoaded = false;
}

// ---------------------------------------------------------------------------------------
// Precomputed items

int KxFxStringToPrecomputedItemType(const KxString& text)
{
  static const char* const names[5] = {"CUTPLANE", "ISOSURFACE", "ISOVOLUME", "CUTSURFACE",
                                       "PARTICLETRACE"};
  const KxString upper = text.ToUpper();
  for (int i = 0; i < 5; ++i)
    if (upper == names[i]) return i;
  // One past the last name, so it cannot be taken for a real type. It is written as "Unknown", and
  // that text gives 5 again.
  return 5;
}

KxString KxFxPrecomputedItemTypeToString(int type)
{
  static const char* const names[5] = {"Cutplane", "IsoSurface", "IsoVolume", "CutSurface",
                                       "ParticleTrace"};
  return KxString(type >= 0 && type < 5 ? names[type] : "Unknown");
}

KxFxPrecomputedItemBlock::KxFxPrecomputedItemBlock(KxFxDatabase* database, int id)
    : KxFxBlock(database, id)
{
  SetClassName("KxFxPrecomputedItemBlock");
  m_iType = KX_FX_BLOCK_PRECOMPUTED_ITEM;
}

KxFxPrecomputedItemBlock::~KxFxPrecomputedItemBlock() = default;

bool KxFxPrecomputedItemBlock::AddState(std::unique_ptr<KxFxPrecomputedState> state)
{
  if (!state) return false;
  m_apStates.push_back(std::move(state));
  return true;
}

// As in the result block, a single state answers for every ID only if its own ID is -1.
KxFxPrecomputedState* KxFxPrecomputedItemBlock::FindState(int stateID) const
{
  if (m_apStates.size() == 1 && m_apStates[0]->m_iStateID == -1) return m_apStates[0].get();
  for (const auto& s : m_apStates)
    if (s->m_iStateID == stateID) return s.get();
  return nullptr;
}

bool KxFxPrecomputedItemBlock::ReadBlock()
{
  const KxString loc = KX_LOC("KxFxPrecomputedItemBlock::ReadBlock()");
  if (m_bLoaded) return true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return false;
  // Read before the states, because the type decides which parts of a state are looked at: type 4
  // has a trace, type 0 a grid. For other types such elements are ignored.
  m_iItemType = KxFxStringToPrecomputedItemType(BlocksAttr(root, "ItemType"));
  m_iItemID = BlocksAttr(root, "ItemID", -1);
  m_iCaseID = BlocksAttr(root, "CaseID", -1);
  m_apStates.clear();
  for (TiXmlElement* e = root->FirstChildElement("State"); e; e = e->NextSiblingElement("State")) {
    std::unique_ptr<KxFxPrecomputedState> s(new (std::nothrow) KxFxPrecomputedState);
    if (!s) return SetAllocError(loc);
    s->m_iStateID = BlocksAttr(e, "ID", -1);
    const TiXmlElement* trace = e->FirstChildElement("ParticleTrace");
    if (m_iItemType == 4 && trace) {
      s->m_iTracePositionNodeBlockID = BlocksAttr(trace, "PositionNodeBlockID", -1);
      s->m_iTraceTimeResultBlockID = BlocksAttr(trace, "TimeResultBlockID", -1);
      s->m_iTraceScalarResultBlockID = BlocksAttr(trace, "ScalarResultBlockID", -1);
      s->m_iTraceVectorResultBlockID = BlocksAttr(trace, "VectorResultBlockID", -1);
    }
    for (const TiXmlElement* p = e->FirstChildElement("Part"); p;
         p = p->NextSiblingElement("Part")) {
      std::unique_ptr<KxFxPrecomputedPart> part(new (std::nothrow) KxFxPrecomputedPart);
      if (!part) return SetAllocError(loc);
      part->m_iIFSBlockID = BlocksAttr(p, "IFSBlockID", -1);
      part->m_iNodeBlockID = BlocksAttr(p, "NodeBlockID", -1);
      part->m_iFringesResultBlockID = BlocksAttr(p, "FringesResultBlockID", -1);
      // A missing mapping is taken as "Node", which is 1, not as the code 99 for text that is not
      // known.
      part->m_iFringesResultMapping = KxFxStringToResultMapping(
          KxXmlElement::GetAttribute(p, KxString("FringesResultMapping"), KxString("Node")));
      part->m_iContourLinesResultBlockID = BlocksAttr(p, "ContourLinesResultBlockID", -1);
      part->m_iVectorResultBlockID = BlocksAttr(p, "VectorResultBlockID", -1);
      s->m_apParts.push_back(std::move(part));
    }
    const TiXmlElement* grid = e->FirstChildElement("Grid");
    if (m_iItemType == 0 && grid) {
      s->m_iGridNodeBlockID = BlocksAttr(grid, "NodeBlockID", -1);
      s->m_iGridNumI = BlocksAttr(grid, "NumI", -1);
      s->m_iGridNumJ = BlocksAttr(grid, "NumJ", -1);
      s->m_iGridComputedResultBlockID = BlocksAttr(grid, "ComputedResultBlockID", -1);
      s->m_iGridScalarResultBlockID = BlocksAttr(grid, "ScalarResultBlockID", -1);
      s->m_iGridVectorResultBlockID = BlocksAttr(grid, "VectorResultBlockID", -1);
    }
    m_apStates.push_back(std::move(s));
  }
  m_bLoaded = true;
  return true;
}

// The items are made of references to other blocks, so only the XML is written. The blocks named
// here have to be stored separately.
bool KxFxPrecomputedItemBlock::WriteBlock()
{
  const KxString loc = KX_LOC("KxFxPrecomputedItemBlock::WriteBlock()");
  KxFxXmlDocument document;
  TiXmlElement* root = CreateRootElement(&document);
  if (!root) return SetAllocError(loc);
  KxXmlElement::SetAttribute(root, KxString("ItemType"),
                             KxFxPrecomputedItemTypeToString(m_iItemType));
  KxXmlElement::SetAttribute(root, KxString("ItemID"), m_iItemID);
  KxXmlElement::SetAttribute(root, KxString("CaseID"), m_iCaseID);
  // Leaves an attribute out when its ID is not set. ReadBlock fills in -1 for a missing one, so
  // the value comes back as not set.
  auto setIfSet = [](TiXmlElement* e, const char* name, int value) {
    if (value >= 0) KxXmlElement::SetAttribute(e, KxString(name), value);
  };
  for (const auto& s : m_apStates) {
    TiXmlElement* e = KxXmlElement::AddElement(root, KxString("State"), -1, KxString());
    if (!e) return SetAllocError(loc);
    KxXmlElement::SetAttribute(e, KxString("ID"), s->m_iStateID);
    if (m_iItemType == 4) {
      TiXmlElement* t = KxXmlElement::AddElement(e, KxString("ParticleTrace"), -1, KxString());
      if (!t) return SetAllocError(loc);
      setIfSet(t, "PositionNodeBlockID", s->m_iTracePositionNodeBlockID);
      setIfSet(t, "TimeResultBlockID", s->m_iTraceTimeResultBlockID);
      setIfSet(t, "ScalarResultBlockID", s->m_iTraceScalarResultBlockID);
      setIfSet(t, "VectorResultBlockID", s->m_iTraceVectorResultBlockID);
    }
    for (const auto& p : s->m_apParts) {
      TiXmlElement* pe = KxXmlElement::AddElement(e, KxString("Part"), -1, KxString());
      if (!pe) return SetAllocError(loc);
      KxXmlElement::SetAttribute(pe, KxString("IFSBlockID"), p->m_iIFSBlockID);
      KxXmlElement::SetAttribute(pe, KxString("NodeBlockID"), p->m_iNodeBlockID);
      KxXmlElement::SetAttribute(pe, KxString("FringesResultBlockID"), p->m_iFringesResultBlockID);
      KxXmlElement::SetAttribute(pe, KxString("FringesResultMapping"),
                                 KxFxResultMappingToString(p->m_iFringesResultMapping));
      KxXmlElement::SetAttribute(pe, KxString("ContourLinesResultBlockID"),
                                 p->m_iContourLinesResultBlockID);
      KxXmlElement::SetAttribute(pe, KxString("VectorResultBlockID"), p->m_iVectorResultBlockID);
    }
    // The grid is optional for type 0 and is written only if it has a node block. Once it is
    // written, all its attributes are, even those that are -1.
    if (m_iItemType == 0 && s->m_iGridNodeBlockID >= 0) {
      TiXmlElement* g = KxXmlElement::AddElement(e, KxString("Grid"), -1, KxString());
      if (!g) return SetAllocError(loc);
      KxXmlElement::SetAttribute(g, KxString("NodeBlockID"), s->m_iGridNodeBlockID);
      KxXmlElement::SetAttribute(g, KxString("NumI"), s->m_iGridNumI);
      KxXmlElement::SetAttribute(g, KxString("NumJ"), s->m_iGridNumJ);
      KxXmlElement::SetAttribute(g, KxString("ComputedResultBlockID"),
                                 s->m_iGridComputedResultBlockID);
      KxXmlElement::SetAttribute(g, KxString("ScalarResultBlockID"), s->m_iGridScalarResultBlockID);
      KxXmlElement::SetAttribute(g, KxString("VectorResultBlockID"), s->m_iGridVectorResultBlockID);
    }
  }
  if (!WriteBlockXml(document)) return PushError(loc, KX_ERR_FILE_WRITE, u"");
  return true;
}

void KxFxPrecomputedItemBlock::Clear()
{
  m_apStates.clear();
  m_bLoaded = false;
}

// ---------------------------------------------------------------------------------------
// Sets

KxFxSetBlock::KxFxSetBlock(KxFxDatabase* database, int id) : KxFxBlock(database, id)
{
  SetClassName("KxFxSetBlock");
  m_iType = KX_FX_BLOCK_SET;
}

KxFxSetBlock::~KxFxSetBlock() = default;

// Accepts only 4, the code for elements. WriteBlock tests the same number again and writes it as
// "Element".
bool KxFxSetBlock::SetItemType(int type)
{
  if (type != 4) return false;
  m_iItemType = type;
  return true;
}

// A total that was read or set wins over the items held. Without one, a block that was not read
// and has no groups gives 2147483647, meaning that the number is not known; it must not be used as
// a size. Otherwise the items of the groups are added up, capped at the same number.
int KxFxSetBlock::GetTotalNumItems() const
{
  if (m_iTotalNumItems >= 0) return m_iTotalNumItems;
  if (!m_bLoaded && m_apGroups.empty()) return 2147483647;
  long long sum = 0;
  for (const auto& g : m_apGroups) sum += g->m_aItems.GetCount();
  return static_cast<int>(std::min<long long>(sum, 2147483647));
}

// Adds items to the group of the given element block and makes the group if there is none, so
// repeated calls for one block end in one group: 3 items and then 2 give a group of 5. With a
// count of 0 or null items the group is still made.
bool KxFxSetBlock::AddItems(const int* items, int count, int elementBlockID)
{
  const KxString loc = KX_LOC("KxFxSetBlock::AddItems()");
  KxFxSetItemGroup* group = nullptr;
  for (const auto& g : m_apGroups)
    if (g->m_iBlockID == elementBlockID) group = g.get();
  if (!group) {
    std::unique_ptr<KxFxSetItemGroup> g(new (std::nothrow) KxFxSetItemGroup);
    if (!g) return SetAllocError(loc);
    g->m_iBlockID = elementBlockID;
    g->m_iBlockType = KX_FX_BLOCK_ELEMENTS;
    group = g.get();
    m_apGroups.push_back(std::move(g));
  }
  // The third argument is the place where the items are put. With the present count they go behind
  // those already there and replace nothing.
  if (count > 0 && items && !group->m_aItems.Set(items, count, group->m_aItems.GetCount()))
    return SetAllocError(loc);
  return true;
}

// Adds the group as it is and does not join it to another one for the same block. An empty pointer
// is refused.
bool KxFxSetBlock::AddItemGroup(std::unique_ptr<KxFxSetItemGroup> group)
{
  if (!group) return false;
  m_apGroups.push_back(std::move(group));
  return true;
}

// Shared by ReadMetaData and ReadBlock. The type is compared in lower case and without blanks at
// the ends, and a missing one counts as an element set. The attributes are taken over before the
// check, so they are set even if the kind of set is refused.
bool KxFxSetBlock::DoReadMetaData(const TiXmlElement* root)
{
  m_iSetID = BlocksAttr(root, "SetID", -1);
  m_sName = BlocksAttr(root, "Name");
  m_bItemsAsIDs = BlocksAttr(root, "ItemsSpecifiedAsIDs", false);
  m_iTotalNumItems = BlocksAttr(root, "TotalNumItems", 0);
  KxString type = KxXmlElement::GetAttribute(root, KxString("ItemType"), KxString("Element"));
  type.MakeLower();
  type.Trim();
  if (type != "element")
    return SetError(KX_LOC("KxFxSetBlock::DoReadMetaData()"), KX_ERR_INVALID_BLOCK_XML,
                    "Only element sets are supported");
  return true;
}

bool KxFxSetBlock::ReadMetaData()
{
  const KxString loc = KX_LOC("KxFxSetBlock::ReadMetaData()");
  if (m_bMetaDataRead) return true;
  // Set before the document is read: a failure is reported once, and later calls return true.
  m_bMetaDataRead = true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return PushError(loc, KX_ERR_INVALID_XML, u"");
  return DoReadMetaData(root);
}

bool KxFxSetBlock::ReadBlock()
{
  const KxString loc = KX_LOC("KxFxSetBlock::ReadBlock()");
  if (m_bLoaded) return true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return PushError(loc, KX_ERR_INVALID_XML, u"");
  if (!DoReadMetaData(root)) return false;
  m_apGroups.clear();
  for (TiXmlElement* e = root->FirstChildElement("Items"); e; e = e->NextSiblingElement("Items")) {
    std::unique_ptr<KxFxSetItemGroup> g(new (std::nothrow) KxFxSetItemGroup);
    if (!g) return SetAllocError(loc);
    g->m_iBlockID = BlocksAttr(e, "BlockID", -1);
    g->m_iBlockType = KxFxDatabase::GetBlockType(BlocksAttr(e, "BlockType"));
    if (g->m_iBlockType != KX_FX_BLOCK_ELEMENTS)
      return SetError(loc, KX_ERR_INVALID_BLOCK_XML, "Only element sets are supported");
    KxString member;
    int count = -1;
    // An Items element without a file is a valid empty group, which is how WriteBlock stores one.
    // Only a member that is named but cannot be read makes the block fail.
    if (KxFxDatabase::GetFileInfo(e, &member, &count) &&
        !ReadInts(loc, member, count, &g->m_aItems, KxString("Error reading set data")))
      return false;
    m_apGroups.push_back(std::move(g));
  }
  m_bLoaded = true;
  return true;
}

bool KxFxSetBlock::WriteBlock()
{
  const KxString loc = KX_LOC("KxFxSetBlock::WriteBlock()");
  if (m_iItemType != 4)
    return SetError(loc, KX_ERR_INVALID_BLOCK_XML, "Only element sets are supported");
  KxFxXmlDocument document;
  TiXmlElement* root = CreateRootElement(&document);
  if (!root) return SetAllocError(loc);
  KxXmlElement::SetAttribute(root, KxString("SetID"), m_iSetID);
  KxXmlElement::SetAttribute(root, KxString("Name"), m_sName);
  KxXmlElement::SetAttribute(root, KxString("ItemsSpecifiedAsIDs"), m_bItemsAsIDs);
  KxXmlElement::SetAttribute(root, KxString("TotalNumItems"), GetTotalNumItems());
  KxXmlElement::SetAttribute(root, KxString("ItemType"), "Element");
  const KxString base = GetMemberBaseName();
  int number = 0;
  for (const auto& g : m_apGroups) {
    // Counted for empty groups as well, though they get no member: with an empty first group, the
    // second one still writes to the member numbered 0002.
    ++number;
    TiXmlElement* e = KxXmlElement::AddElement(root, KxString("Items"), -1, KxString());
    if (!e) return SetAllocError(loc);
    KxXmlElement::SetAttribute(e, KxString("BlockID"), g->m_iBlockID);
    KxXmlElement::SetAttribute(e, KxString("BlockType"),
                               KxFxDatabase::GetBlockTypeName(g->m_iBlockType));
    if (g->m_aItems.GetCount() == 0) continue;
    const KxString member = BlocksGroupMember(base, number, "");
    if (!WriteInts(loc, member.Mid(base.GetLength()), g->m_aItems)) return false;
    if (!m_pDatabase->AddFile(e, member, g->m_aItems.GetCount(), KxString()))
      return SetErrorFrom(loc, *m_pDatabase, u"");
  }
  if (!WriteBlockXml(document)) return PushError(loc, KX_ERR_FILE_WRITE, u"");
  return true;
}

// Frees the items but keeps the groups with their block IDs, as well as name and total. ReadBlock
// removes the old groups before it reads, so they do not appear twice.
void KxFxSetBlock::Clear()
{
  for (const auto& g : m_apGroups) g->m_aItems.Free();
  m_bLoaded = false;
}

// ---------------------------------------------------------------------------------------
// 2D plots

KxFx2DPlotDataBlock::KxFx2DPlotDataBlock(KxFxDatabase* database, int id) : KxFxBlock(database, id)
{
  SetClassName("KxFx2DPlotDataBlock");
  m_iType = KX_FX_BLOCK_PLOT_2D;
}

KxFx2DPlotDataBlock::~KxFx2DPlotDataBlock() = default;

// Gives null for an index out of range. The variable belongs to the block and is valid until the
// variables are cleared or replaced.
KxFxPlotVariable* KxFx2DPlotDataBlock::GetVariable(int index) const
{
  return index >= 0 && index < GetNumVariables() ? m_apVariables[static_cast<size_t>(index)].get()
                                                 : nullptr;
}

// Replaces all variables by count empty ones, to be filled through GetVariable. False means that
// memory ran out, with those made so far still in the block; no error is set.
bool KxFx2DPlotDataBlock::SetNumVariables(int count)
{
  m_apVariables.clear();
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<KxFxPlotVariable> v(new (std::nothrow) KxFxPlotVariable);
    if (!v) return false;
    m_apVariables.push_back(std::move(v));
  }
  return true;
}

bool KxFx2DPlotDataBlock::AddVariable(std::unique_ptr<KxFxPlotVariable> variable)
{
  if (!variable) return false;
  m_apVariables.push_back(std::move(variable));
  return true;
}

// Each variable has a member of its own, so the variables may differ in length. The block counts
// as loaded only when all of them have been read.
bool KxFx2DPlotDataBlock::ReadBlock()
{
  const KxString loc = KX_LOC("KxFx2DPlotDataBlock::ReadBlock()");
  if (m_bLoaded) return true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return PushError(loc, KX_ERR_INVALID_XML, u"");
  m_sName = BlocksAttr(root, "Name");
  m_apVariables.clear();
  for (TiXmlElement* e = root->FirstChildElement("Variable"); e;
       e = e->NextSiblingElement("Variable")) {
    std::unique_ptr<KxFxPlotVariable> v(new (std::nothrow) KxFxPlotVariable);
    if (!v) return SetAllocError(loc);
    v->m_sName = BlocksAttr(e, "Name");
    v->m_iID = BlocksAttr(e, "ID", -1);
    KxString member;
    int count = -1;
    if (!KxFxDatabase::GetFileInfo(e, &member, &count))
      return SetError(loc, KX_ERR_INVALID_FILE_STRUCTURE, "No data file specified for plot");
    if (!ReadFloats(loc, member, count, &v->m_aValues, KxString("Error reading plot data")))
      return false;
    m_apVariables.push_back(std::move(v));
  }
  m_bLoaded = true;
  return true;
}

bool KxFx2DPlotDataBlock::WriteBlock()
{
  const KxString loc = KX_LOC("KxFx2DPlotDataBlock::WriteBlock()");
  KxFxXmlDocument document;
  TiXmlElement* root = CreateRootElement(&document);
  if (!root) return SetAllocError(loc);
  KxXmlElement::SetAttribute(root, KxString("Name"), m_sName);
  const KxString base = GetMemberBaseName();
  int number = 0;
  for (const auto& v : m_apVariables) {
    ++number;
    TiXmlElement* e = KxXmlElement::AddElement(root, KxString("Variable"), -1, KxString());
    if (!e) return SetAllocError(loc);
    KxXmlElement::SetAttribute(e, KxString("Name"), v->m_sName);
    KxXmlElement::SetAttribute(e, KxString("ID"), v->m_iID);
    if (v->m_aValues.GetCount() == 0) continue;
    const KxString member = BlocksGroupMember(base, number, "");
    if (!WriteFloats(loc, member.Mid(base.GetLength()), v->m_aValues)) return false;
    if (!m_pDatabase->AddFile(e, member, v->m_aValues.GetCount(), KxString()))
      return SetErrorFrom(loc, *m_pDatabase, u"");
  }
  if (!WriteBlockXml(document)) return PushError(loc, KX_ERR_FILE_WRITE, u"");
  return true;
}

void KxFx2DPlotDataBlock::Clear()
{
  m_apVariables.clear();
  m_bLoaded = false;
}

// ---------------------------------------------------------------------------------------
// Cross sections

namespace {

// The position is the type code, so "BOX" is 2. The names are compared with upper-cased text and
// written as they stand here, so an entry in lower case would never be found.
const char* const kCrossSectionTypes[9] = {"IORH",    "PIPE", "BOX",           "CYLINDER", "L",
                                           "CHANNEL", "BAR",  "UNSYMMETRIC_I", "CONE"};

}  // namespace

// Blanks around the text are dropped before the comparison. -999 stands for a name that is not
// known; it is written as "UNKNOWN", which reads back as -999.
int KxFxStringToCrossSectionType(const KxString& text)
{
  const KxString upper = text.Trimmed().ToUpper();
  for (int i = 0; i < 9; ++i)
    if (upper == kCrossSectionTypes[i]) return i;
  return -999;
}

KxString KxFxCrossSectionTypeToString(int type)
{
  return KxString(type >= 0 && type < 9 ? kCrossSectionTypes[type] : "UNKNOWN");
}

KxFxCrossSectionsBlock::KxFxCrossSectionsBlock(KxFxDatabase* database, int id)
    : KxFxBlock(database, id)
{
  SetClassName("KxFxCrossSectionsBlock");
  m_iType = KX_FX_BLOCK_CROSS_SECTIONS;
}

KxFxCrossSectionsBlock::~KxFxCrossSectionsBlock() = default;

// Returns the position of the new section, so the first one gets 0, or -1 for an empty pointer.
// The block owns the section from then on.
int KxFxCrossSectionsBlock::AddCrossSection(std::unique_ptr<KxFxCrossSection> section)
{
  if (!section) return -1;
  m_apSections.push_back(std::move(section));
  return GetNumCrossSections() - 1;
}

bool KxFxCrossSectionsBlock::ReadBlock()
{
  const KxString loc = KX_LOC("KxFxCrossSectionsBlock::ReadBlock()");
  if (m_bLoaded) return true;
  KxFxXmlDocument document;
  TiXmlElement* root = GetRootElement(&document);
  if (!root) return PushError(loc, KX_ERR_INVALID_XML, u"");
  m_apSections.clear();
  for (TiXmlElement* e = root->FirstChildElement("CrossSection"); e;
       e = e->NextSiblingElement("CrossSection")) {
    std::unique_ptr<KxFxCrossSection> c(new (std::nothrow) KxFxCrossSection);
    if (!c) return SetAllocError(loc);
    c->m_iType = KxFxStringToCrossSectionType(BlocksAttr(e, "Type"));
    // The first attribute is the type in every document written; the rest are the
    // parameters, in their order.
    const TiXmlAttribute* a = e->FirstAttribute();
    // Goes on from the second attribute without looking at the name of the first, so the result
    // depends on the type being written first. An element without attributes gives a section
    // without parameters.
    for (a = a ? a->Next() : nullptr; a; a = a->Next()) {
      const KxString name = KxStringFromUTF8(a->Name(), static_cast<int>(std::strlen(a->Name())));
      // Name and value are added together, so that entry i of both lists describes the same
      // parameter.
      if (!c->m_aNames.Add(name) ||
          !c->m_aValues.Add(KxXmlElement::GetAttribute(e, name, KX_FLOAT_UNDEFINED)))
        return SetAllocError(loc);
    }
    m_apSections.push_back(std::move(c));
  }
  m_bLoaded = true;
  return true;
}

bool KxFxCrossSectionsBlock::WriteBlock()
{
  const KxString loc = KX_LOC("KxFxCrossSectionsBlock::WriteBlock()");
  KxFxXmlDocument document;
  TiXmlElement* root = CreateRootElement(&document);
  if (!root) return SetAllocError(loc);
  for (const auto& c : m_apSections) {
    TiXmlElement* e = KxXmlElement::AddElement(root, KxString("CrossSection"), -1, KxString());
    if (!e) return SetAllocError(loc);
    // Must stay the first attribute set, because ReadBlock skips the first one and takes all
    // others as parameters. With a parameter in front, that one would be lost and the type read as
    // a parameter.
    KxXmlElement::SetAttribute(e, KxString("Type"), KxFxCrossSectionTypeToString(c->m_iType));
    // Names and values are separate lists that a caller may have filled unevenly. Only complete
    // pairs are written: 4 names with 3 values give 3 parameters.
    const int n = std::min(c->m_aNames.GetCount(), c->m_aValues.GetCount());
    for (int i = 0; i < n; ++i) KxXmlElement::SetAttribute(e, c->m_aNames[i], c->m_aValues[i]);
  }
  if (!WriteBlockXml(document)) return PushError(loc, KX_ERR_FILE_WRITE, u"");
  return true;
}

void KxFxCrossSectionsBlock::Clear()
{
  m_apSections.clear();
  m_bLoaded = false;
}
