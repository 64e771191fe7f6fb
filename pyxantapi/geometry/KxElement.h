// The records in which single elements and single polygons travel between the data model
// and its callers. A record names its nodes either by a list of integers (user IDs or
// indices, as the call says) or by carrying the node records themselves; the setters keep
// at most one of the two forms.
//
// No error record: allocation failures go to KxReportAllocError, missing lists and
// unknown IDs to KxReportDebugError, and come back as false.
#ifndef KXELEMENT_H
#define KXELEMENT_H

#include "KxObject.h"  // base class

class KxIntArray;
class KxNodes;
struct KxNodeInfo;

class KxElement : public KxObject {
 public:
  KxElement();
  // A source with a node list passes it (with type, user ID and source index), else one
  // with node records passes those; the user properties are always copied.
  KxElement(const KxElement& other);
  KxElement& operator=(const KxElement& other);
  ~KxElement() override;

  // False, with nothing changed and nothing reported, when the list's count is not the
  // type's node count (a type code outside the table is refused the same way).
  bool Set(int type, const KxIntArray& connects, int userID, int sourceIndex);
  // No length check: the list becomes exactly the count values.
  bool Set(int type, const int* nodes, int count, int userID, int sourceIndex);
  // Copies as many records as the type has nodes and drops the node list. A type without
  // nodes fails (as an allocation failure) unless the element holds records already.
  bool Set(int type, const KxNodeInfo* nodes, int userID, int sourceIndex);
  // Drops the node records; no length check. On failure the element has no node list.
  bool SetConnects(const KxIntArray& connects);
  // Takes ownership of a buffer from new KxNodeInfo[n] (one record per node of the
  // type); drops the node list.
  void SetNodeInfos(KxNodeInfo* nodes);

  // Node count of the type in the element-type table (0 for "Unknown" and "NULL").
  int GetNumNodes() const;
  int GetUserProperty(int k) const { return m_aiUserProperties[k]; }
  void SetUserProperty(int k, int value) { m_aiUserProperties[k] = value; }
  int GetType() const { return m_iType; }
  int GetUserID() const { return m_iUserID; }
  int GetSourceIndex() const { return m_iSourceIndex; }
  KxIntArray* GetConnects() const { return m_paiConnects; }
  KxNodeInfo* GetNodeInfos() const { return m_pNodeInfos; }

  // Node user IDs to node indices of the given nodes (the lowest index with that ID).
  // False, with the record unchanged, without a node list or at the first ID that no
  // node has ("ID not found: %d.").
  bool ConvertIDsToIndices(const KxNodes& nodes);

 private:
  void FreeNodeInfos();
  bool StoreList(const int* values, int count, const char* function);

  int m_iType;
  int m_iUserID;
  int m_iSourceIndex;
  int m_aiUserProperties[3];
  KxIntArray* m_paiConnects;
  KxNodeInfo* m_pNodeInfos;
};

class KxPolygon : public KxObject {
 public:
  KxPolygon();
  // Copies the element index, then the node list when the source has one, else its
  // node records.
  KxPolygon(const KxPolygon& other);
  KxPolygon& operator=(const KxPolygon& other);
  ~KxPolygon() override;

  // The list becomes exactly these values; the node records go.
  bool Set(const KxIntArray& nodes);
  // count is taken as an unsigned byte (a polygon has at most 255 nodes).
  bool Set(const int* nodes, int count);
  // Copies count records (as an unsigned byte) and drops the node list; 0 records fail.
  bool CopyNodes(const KxNodeInfo* nodes, int count);
  // Takes ownership of a buffer from new KxNodeInfo[count] (count as an unsigned byte);
  // drops the node list.
  void SetNodeInfos(KxNodeInfo* nodes, int count);

  // The record count when there are records, else the list's count, else 0.
  int GetNumNodes() const;
  void SetElement(int element) { m_iElement = element; }
  int GetElement() const { return m_iElement; }
  KxIntArray* GetNodes() const { return m_paiNodes; }
  KxNodeInfo* GetNodeInfos() const { return m_pNodeInfos; }

  // As KxElement::ConvertIDsToIndices.
  bool ConvertIDsToIndices(const KxNodes& nodes);

 private:
  void FreeNodeInfos();

  KxIntArray* m_paiNodes;
  KxNodeInfo* m_pNodeInfos;
  unsigned char m_ubNumNodeInfos;
  int m_iElement;
};

#endif
