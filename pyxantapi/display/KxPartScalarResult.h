// The fringe colours of one display part: the scalar values the part shows, turned into
// 16-bit colour codes of the frame set's legend (0 undefined, 1 below, 2 above, 3 + k
// level colour k), one per drawn item. Which items depends on the data result's mapping:
//
//   1 node                  one code per display node
//   2 element               one per polygon, the value of the polygon's element
//   3 element node          one per polygon node, the element's value at that node
//   4 element surface       one per polygon, the value of the polygon's element face
//   5 element surface node  one per polygon node, the face's value at that node
//   6 polygon               one per polygon
//   7 polygon node          one per polygon node
//   99 undefined (also without data result)
//
// A second array holds the codes of the node-averaged values, one per display node.
// The up-to-date flag of the base says that the codes match the data and the legend.
//
// Every update returns true when done and false on failure or when nothing can be
// computed; allocation failures are reported through KxReportAllocError and leave the
// array being filled absent with count 0. Missing inputs are not errors: the affected
// array is freed (the part then draws without fringes) and false returned.
#ifndef KXPARTSCALARRESULT_H
#define KXPARTSCALARRESULT_H

#include "KxIntPair.h"  // the result ID is held by value
#include "KxObject.h"   // base class

class KxColorLegend;
class KxDataFEMElements;
class KxDataPartScalarResult;
class KxIntArray;
class KxPart;
class KxPartIFS;

class KxPartScalarResult : public KxRefCountClass {
 public:
  KxPartScalarResult();

  KxResultID GetResultID() const { return m_resultID; }
  void SetResultID(const KxResultID& id) { m_resultID = id; }
  // The serial number of the face set the codes were last computed for (the frame
  // compares it to decide whether to recompute); -1 at first.
  int GetIFSSerialNumber() const { return m_iIFSSerialNumber; }
  void SetIFSSerialNumber(int serial) { m_iIFSSerialNumber = serial; }

  // The data result's mapping code; 99 without data result.
  int GetResultMapping() const;
  // Counted replace (null allowed); nothing for the held object.
  void SetDataResult(KxDataPartScalarResult* data);
  // Null-safe accessors: a null result gives null.
  static KxDataPartScalarResult* GetDataResult(const KxPartScalarResult* r)
  {
    return r ? r->m_pDataResult : nullptr;
  }
  KxDataPartScalarResult* GetDataResult() const { return m_pDataResult; }
  static unsigned short* GetResultColorIndices(const KxPartScalarResult* r)
  {
    return r ? r->m_pusResultColorIndices : nullptr;
  }
  int GetNumResultColorIndices() const { return m_iNumResultColorIndices; }
  int GetNumNodeAverageColorIndices() const { return m_iNumNodeAverageColorIndices; }
  // The node-average codes when present; else the result codes when the data result
  // is per node; else null.
  static unsigned short* GetNodeColorIndices(const KxPartScalarResult* r);
  // The result codes when mapping equals GetResultMapping() (so 99 without data also
  // gives them), else the node-average codes for mapping 1, else null.
  static unsigned short* GetColorIndicesForMapping(const KxPartScalarResult* r, int mapping);

  // One entry each, no bounds check.
  void SetResultColorIndex(int index, unsigned short value)
  {
    m_pusResultColorIndices[index] = value;
  }
  void SetNodeAverageColorIndex(int index, unsigned short value)
  {
    m_pusNodeAverageColorIndices[index] = value;
  }
  void FreeResultColorIndices();
  void FreeNodeAverageColorIndices();
  // Resize: the same count keeps the array and its contents; otherwise the array is
  // replaced (none for a count below 1). With clear every entry becomes 0. False on an
  // allocation failure (no array, count 0).
  bool SetNumResultColorIndices(int count, bool clear);
  bool SetNumNodeAverageResultColorIndices(int count, bool clear);

  // ---- Updates
  // Dispatch by the data result's mapping. False, freeing the result codes, without
  // data; false, keeping them, without the part's face set or for an unknown mapping.
  bool UpdateFringeColors(const KxColorLegend& legend, const KxPart& part);
  // Item i coloured by value i (mappings 1, 6, 7).
  bool UpdateNodeFringeColors(const KxColorLegend& legend, int count);
  bool UpdatePolygonFringeColors(const KxColorLegend& legend, int count);
  bool UpdatePolygonNodeFringeColors(const KxColorLegend& legend, int count);
  // Polygon i coloured by the value of its element (-1: code 0).
  bool UpdateElementFringeColors(const KxColorLegend& legend, const KxIntArray* polygonToElement);
  bool UpdateElementNodeFringeColors(const KxColorLegend& legend, const KxDataFEMElements* elements,
                                     const KxPartIFS& partIFS);
  bool UpdateElementSurfaceFringeColors(const KxColorLegend& legend,
                                        const KxDataFEMElements* elements,
                                        const KxPartIFS& partIFS);
  bool UpdateElementSurfaceNodeFringeColors(const KxColorLegend& legend,
                                            const KxDataFEMElements* elements,
                                            const KxPartIFS& partIFS);
  // The node-average codes: nodeCount codes of the node-averaged values; false, freeing
  // them, without data or without node averages.
  bool UpdateNodeAverageResultColors(const KxColorLegend& legend, int nodeCount);

  // ---- Derived results (called on a new result; the codes follow at the next update)
  // first's ID; data interpolated by factor between first's and second's data, none
  // when either has none (true). False when the interpolation or its allocation fails.
  bool CreateInterpolatedResult(const KxPartScalarResult& first, const KxPartScalarResult& second,
                                float factor);
  // source's values times factor (undefined values stay undefined), source's ID and
  // mapping. False without source or source data, or on an allocation failure.
  bool CreateScaledResult(const KxPartScalarResult* source, float factor);

 protected:
  ~KxPartScalarResult() override;

 private:
  // The resize rule on one of the two arrays; with clear every entry then becomes 0.
  static bool ResizeCodes(unsigned short*& codes, int& count, int wanted, const char* function,
                          bool clear = false);
  // The common front of the element mappings: the face set's polygon-to-element list,
  // with the result codes sized to count; null (codes freed when an input is missing)
  // when the mapping cannot run.
  const KxIntArray* PrepareElementCodes(const KxDataFEMElements* elements, const KxPartIFS& partIFS,
                                        int count, const char* function);
  // A new array of wanted codes in place of the old one (none below 1).
  static bool AllocateCodes(unsigned short*& codes, int& count, int wanted, const char* function);
  // The common front of the mapping updates: codes resized to count, values of the
  // data result mapped in one call (no index list / through the index list).
  bool MapAllValues(const KxColorLegend& legend, int count, const int* indices,
                    const char* function);

  KxResultID m_resultID;
  int m_iNumResultColorIndices = 0;
  unsigned short* m_pusResultColorIndices = nullptr;
  int m_iNumNodeAverageColorIndices = 0;
  unsigned short* m_pusNodeAverageColorIndices = nullptr;
  KxDataPartScalarResult* m_pDataResult = nullptr;
  int m_iIFSSerialNumber = -1;
};

#endif
