#pragma once
// KxGridGenerator: a synthetic FEM model of any size for load and benchmark tests. Parts
// are structured grids of elements of chosen types filling a box, states share or renew
// their geometry, and every state carries scalar results of every mapping; Generate
// builds the model in its own database and writes it as a KxF file.
//
// KxGenerateSurfaceGrid writes a large quadrilateral surface grid with one node result.
//
// The pseudo-random values of the data formulas come from the generator's own sequence
// (state 1, times 214013 plus 2531011, bits 16 to 30), restarted by every Generate, so
// the same settings give the same file on every platform.
#include "KxBoundingBox.h"  // the filled space, held by value
#include "KxError.h"
#include "KxObject.h"
#include "KxString.h"

class KxDataFEMModel;
class KxDataFEMPart;
class KxDataFEMPartInfo;
class KxDataScalarResult;
class KxDatabase;
class KxFloatArray;

class KxGridGenerator : public KxObject, public KxErrorBase {
 public:
  KxGridGenerator();
  ~KxGridGenerator() override;
  KxGridGenerator(const KxGridGenerator&) = delete;
  KxGridGenerator& operator=(const KxGridGenerator&) = delete;

  // Every setting of the other generator; the database stays this one's.
  void CopySettings(const KxGridGenerator& other);

  // Clears the database, builds the states with their geometries and results, and
  // writes the file. False with 1002 on an allocation failure, 1005 for settings out of
  // range (negative counts, element types outside the table, a model beyond the int
  // range), or the KxF writer's error. What was built before a failure stays in the
  // database.
  bool Generate();
  // The box of part p: the whole box for one part; else cell (column, row, layer) of the
  // smallest n x n x n division holding every part, counted from 0 on every axis.
  KxBoundingBox GetPartBoundingBox(int part) const;
  // The grid node of local node `localNode` of cell `cell` (0..7 corners, with a
  // quadratic grid 8..26 the mid-side, face and centre nodes); others give corner 0.
  int GetNodeIndex(int cell, int localNode, bool quadraticGrid, int elementsPerCellX) const;
  // "%s [%d]": the result kind's name (type 0 scalar by its mapping, 1 vector, 2
  // displacement) and the index.
  KxString GetResultName(int type, int resultIndex) const;
  // count values of formula `formula`; none for count <= 0. False with 1002.
  bool GenerateData(int count, int formula, KxFloatArray& values);

  KxDatabase* GetDatabase() const { return m_pDatabase; }

  KxDatabase* m_pDatabase;  // owned
  int m_iNumParts = 10;
  int m_iNumElementsX = 10;
  int m_iNumElementsY = 10;
  int m_iNumElementsZ = 10;
  int m_iElementType = 9;  // "Hexahedron"
  int m_iMaxElementType = 20;
  bool m_bVaryElementTypePerPart = true;
  bool m_bMixedElementTypes = false;
  KxBoundingBox m_boundingBox;
  int m_iNumScalarResults = 10;
  bool m_bVaryResultMapping = true;
  int m_iResultMapping = 99;
  // Three settings that are copied with the rest but that no generation reads.
  int m_iReservedA = 0;
  int m_iUndefinedInterval = 0;
  float m_fResultScale = 1.0f;
  int m_iReservedB = 10;
  int m_iReservedC = 1;
  int m_iNumStates = 10;
  int m_iGeometryInterval = 0;
  KxString m_sFileName;

 private:
  bool CreateGeometry(int state, KxDataFEMModel& model);
  bool CreatePart(int part, KxDataFEMPart& target, KxDataFEMPartInfo& info);
  bool CreateScalarResult(int state, int result, KxDataFEMModel& model);
  bool CreateScalarResultPart(const KxDataFEMPart& part, int mapping, int formula,
                              KxDataScalarResult& result);
  bool CheckSettings();
  int NextRandom();

  unsigned int m_uRandomState = 1;
};

struct KxGridGeneratorSurfaceSettings {
  int m_iNumQuadsX = 500;
  int m_iNumQuadsY = 500;
  int m_iNumParts = 10;
};

// Parts p = 0.. of X x Y unit quadrilaterals at height 20 p, with the node result
// (1, -1) "Result1" = ix * iy, written with the KxF writer. False on any failure.
bool KxGenerateSurfaceGrid(const KxGridGeneratorSurfaceSettings& settings,
                           const KxString& fileName);
