// The nodes a displayed part draws from: a shared node array and the packed node and
// polygon normals computed for the part's face set. An undefined node normal means that
// each polygon's own normal is used at that corner.
#ifndef KXDISPLAYNODES_H
#define KXDISPLAYNODES_H

#include "KxObject.h"  // base class

class KxNodes;
class KxNormals;
class KxVector;
class KxVectorArray;

class KxDisplayNodes : public KxRefCountClass {
 public:
  KxDisplayNodes();
  KxDisplayNodes(const KxDisplayNodes&) = delete;
  KxDisplayNodes& operator=(const KxDisplayNodes&) = delete;

  KxNodes* GetNodes() const { return m_pNodes; }
  KxVectorArray* GetCoordinates() const;
  const KxVector* GetCoordinateData() const;
  int GetNumNodes() const;
  // References the new array and releases the old one; the normals stay.
  void SetNodes(KxNodes* nodes);

  KxNormals* GetNodeNormals() const { return m_pNodeNormals; }
  KxNormals* GetPolygonNormals() const { return m_pPolygonNormals; }
  int GetNumNodeNormals() const;
  int GetNumPolygonNormals() const;
  // Take ownership (null leaves none); the array already held changes nothing.
  void SetNodeNormals(KxNormals* normals);
  void SetPolygonNormals(KxNormals* normals);
  // Create the array when missing and size it to n (contents kept only when n is the
  // count already).
  bool AllocNodeNormals(int n);
  bool AllocPolygonNormals(int n);
  void DeleteNormals();
  // Every node and polygon normal v; with no node array or no polygons both arrays go.
  bool SetConstantNormal(const KxVector& v, int numPolygons);

 protected:
  ~KxDisplayNodes() override;

 private:
  KxNodes* m_pNodes = nullptr;
  KxNormals* m_pNodeNormals = nullptr;
  KxNormals* m_pPolygonNormals = nullptr;
};

// The node array of display nodes that may be null.
inline KxNodes* KxGetDisplayNodes(const KxDisplayNodes* nodes)
{
  return nodes ? nodes->GetNodes() : nullptr;
}

#endif
