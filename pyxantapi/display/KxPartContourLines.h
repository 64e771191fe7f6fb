// The contour lines of one display part for one scalar result: segments where the
// result crosses the contour levels, one set from per-node values and one from
// element-node values, each as vertex pairs with one colouring value per segment. Here
// the holder itself (ID, data result, line arrays); the line computation comes with the
// contour-line drawing.
#ifndef KXPARTCONTOURLINES_H
#define KXPARTCONTOURLINES_H

#include "KxArray.h"    // the line arrays are held by value
#include "KxIntPair.h"  // the result ID is held by value
#include "KxObject.h"   // base class

class KxColorLegend;
class KxDataFEMElements;
class KxDataPartScalarResult;
class KxPartIFS;
class KxScalarSettings;

class KxPartContourLines : public KxRefCountClass {
 public:
  KxPartContourLines();

  KxResultID GetResultID() const { return m_resultID; }
  void SetResultID(const KxResultID& id) { m_resultID = id; }
  int GetIFSSerialNumber() const { return m_iIFSSerialNumber; }
  void SetIFSSerialNumber(int serial) { m_iIFSSerialNumber = serial; }
  // The data result's mapping code; 99 without data result.
  int GetResultMapping() const;
  // Counted replace (null allowed); nothing for the held object.
  void SetDataResult(KxDataPartScalarResult* data);
  static KxDataPartScalarResult* GetDataResult(const KxPartContourLines* lines)
  {
    return lines ? lines->m_pDataResult : nullptr;
  }
  KxDataPartScalarResult* GetDataResult() const { return m_pDataResult; }

  int GetNumNodeLineSegments() const { return m_avNodeLineVertices.GetCount() / 2; }
  int GetNumElementNodeLineSegments() const { return m_avElementNodeLineVertices.GetCount() / 2; }
  KxVectorArray& GetNodeLineVertices() { return m_avNodeLineVertices; }
  KxFloatArray& GetNodeLineValues() { return m_afNodeLineValues; }
  KxVectorArray& GetElementNodeLineVertices() { return m_avElementNodeLineVertices; }
  KxFloatArray& GetElementNodeLineValues() { return m_afElementNodeLineValues; }

  // A new holder with the same ID, copies of the four line arrays and the same data
  // result; the face-set serial number is not copied. Null when allocation fails.
  KxPartContourLines* Clone() const;
  // Recomputes both line sets over the face set: from the node values of the data result
  // (own or node-averaged), and from its element-node values where the result has them
  // (vertices without an element-node value keep their node value; a vertex with neither
  // is undefined and its triangles give no line). coordinates are the node positions as
  // drawn; polygons sharing a bit with flagMask are skipped. False without data result or
  // when a pass fails; true at once for a face set without polygons.
  bool ComputeContourLines(const KxScalarSettings& settings, const KxColorLegend& legend,
                           const KxPartIFS& partIFS, const KxVectorArray& coordinates,
                           const KxDataFEMElements* elements, const unsigned char* polygonFlags,
                           unsigned char flagMask);

 protected:
  ~KxPartContourLines() override;

 private:
  KxResultID m_resultID;
  KxVectorArray m_avNodeLineVertices;
  KxFloatArray m_afNodeLineValues;
  KxVectorArray m_avElementNodeLineVertices;
  KxFloatArray m_afElementNodeLineValues;
  KxDataPartScalarResult* m_pDataResult = nullptr;
  int m_iIFSSerialNumber = -1;
};

#endif
