// Small counted holders that tie a display part to per-part result data of the data
// model: vector arrows (KxPartVectorResult), element results drawn as labels and
// vectors (KxPartElementResult) and the displaced node positions (KxPartDisplacements).
// The frame generator creates one per part and frame, sets the ID and the data, and
// builds interpolated copies for interpolated and mode-shape frames. A holder without
// data is valid and draws nothing.
//
// Allocation failures are reported through KxReportAllocError and give false; missing
// inputs (no data in one of two frames, no display nodes) are not errors: the new holder
// stays empty and the operation returns true.
#ifndef KXPARTRESULTS_H
#define KXPARTRESULTS_H

#include "KxIntPair.h"  // result IDs are held by value
#include "KxObject.h"   // base class

class KxDataPartDisplacements;
class KxDataPartElementResult;
class KxDataPartVectorResult;
class KxDisplayNodes;
class KxFloatRange;
class KxVectorArray;

class KxPartVectorResult : public KxRefCountClass {
 public:
  KxPartVectorResult();

  KxResultID GetResultID() const { return m_resultID; }
  void SetResultID(const KxResultID& id) { m_resultID = id; }
  float GetScaleFactor() const { return m_fScaleFactor; }
  void SetScaleFactor(float s) { m_fScaleFactor = s; }

  // The data result's mapping code; 99 without data result.
  int GetResultMapping() const;
  // Counted replace (null allowed); nothing for the held object.
  void SetDataResult(KxDataPartVectorResult* data);
  // Null-safe: null for a null holder or without data.
  static KxDataPartVectorResult* GetDataResult(const KxPartVectorResult* r)
  {
    return r ? r->m_pDataResult : nullptr;
  }
  KxDataPartVectorResult* GetDataResult() const { return m_pDataResult; }
  static KxVectorArray* GetVectors(const KxPartVectorResult* r);
  static KxVectorArray* GetNodeAverageVectors(const KxPartVectorResult* r);
  // The own vectors when mapping is the data's mapping code, the node-averaged ones for
  // mapping 1, else null (also without data).
  static KxVectorArray* GetVectorsForMapping(const KxPartVectorResult* r, int mapping);

  // Called on a new holder: first's ID and scale factor, and data interpolated by
  // factor between first's and second's (none when either has none). False when the
  // interpolation fails or cannot be allocated.
  bool CreateInterpolatedResult(const KxPartVectorResult& first, const KxPartVectorResult& second,
                                float factor);

 protected:
  ~KxPartVectorResult() override;

 private:
  KxResultID m_resultID;
  float m_fScaleFactor = 1.0f;
  KxDataPartVectorResult* m_pDataResult = nullptr;
};

class KxPartElementResult : public KxRefCountClass {
 public:
  KxPartElementResult();

  KxResultID GetResultID() const { return m_resultID; }
  void SetResultID(const KxResultID& id) { m_resultID = id; }
  float GetScaleFactor() const { return m_fScaleFactor; }
  void SetScaleFactor(float s) { m_fScaleFactor = s; }

  // Counted replace (null allowed); nothing for the held object.
  void SetDataResult(KxDataPartElementResult* data);
  static KxDataPartElementResult* GetDataResult(const KxPartElementResult* r)
  {
    return r ? r->m_pDataResult : nullptr;
  }
  KxDataPartElementResult* GetDataResult() const { return m_pDataResult; }

  // Null-safe. Widen range by every value of the 1D element records / by the length of
  // every vector of the 3D element records (the range is not reset first); false
  // without holder or data, else range.IsValid().
  static bool ComputeValueRange(const KxPartElementResult* r, KxFloatRange& range);
  static bool ComputeVectorLengthRange(const KxPartElementResult* r, KxFloatRange& range);

 protected:
  ~KxPartElementResult() override;

 private:
  KxResultID m_resultID;
  float m_fScaleFactor = 1.0f;
  KxDataPartElementResult* m_pDataResult = nullptr;
};

// The display part and the frame read the members and the ID directly.
class KxPartDisplacements : public KxRefCountClass {
 public:
  KxPartDisplacements();

  // Counted replace (null allowed); nothing for the held object.
  void SetDisplayNodes(KxDisplayNodes* nodes);
  void SetDataDisplacements(KxDataPartDisplacements* data);
  KxDisplayNodes* GetDisplayNodes() const { return m_pDisplayNodes; }
  KxDataPartDisplacements* GetDataDisplacements() const { return m_pDataDisplacements; }
  // The scale factor the displaced positions were made with: the data displacements'
  // factor, 1 without them.
  float GetScaleFactor() const;

  // Called on a new object: fresh display nodes and data displacements (scale factor
  // scale) holding the nodes interpolated by factor between firstNodes' and
  // secondNodes' node sets (both left without nodes when firstNodes has none). False on
  // an allocation failure or when secondNodes has fewer nodes.
  bool CreateInterpolatedDisplacements(const KxDisplayNodes* firstNodes,
                                       const KxDisplayNodes* secondNodes, float factor,
                                       float scale);
  // first and second: the displacements of one part in two frames. first's ID; nodes
  // interpolated when both have display nodes (scale first's data factor, 1 without),
  // else both members released and true.
  bool CreateInterpolatedResult(const KxPartDisplacements& first, const KxPartDisplacements& second,
                                float factor);

  int m_iDisplacementResultID = -1;

 private:
  KxDisplayNodes* m_pDisplayNodes = nullptr;
  KxDataPartDisplacements* m_pDataDisplacements = nullptr;

 protected:
  ~KxPartDisplacements() override;
};

#endif
