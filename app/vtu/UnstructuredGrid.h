// One VTK XML unstructured-grid file (".vtu") in memory: its pieces with points, cells
// and the point and cell data arrays, read inline (ASCII or base64) or from the appended
// block (raw or base64), with 32- or 64-bit size headers in either byte order, plain or
// compressed in zlib blocks. A polyhedron cell whose faces make a tetrahedron, pyramid,
// wedge or hexahedron becomes that element; the model holds no general polyhedron.
//
// `open` reads the file, checks its structure and decodes the geometry; the results are
// decoded when they are read. All pieces together form one grid: their points and cells
// follow each other, and a result lists the values of every piece (undefined where a
// piece lacks the array). Each distinct array name is one result with a grid-local id
// 1, 2, 3 ... in the order of first appearance, point data before cell data per piece.
//
// Every failure fills the given KxError (code and a message beginning "Error reading Vtu
// file" or "Error reading ... result") and answers false: 1101 for a file that cannot be
// read, 1105 for XML that does not parse, 1109 for another kind of file or arrays of
// another compressor, 1007 for sizes, offsets, counts, node references or cell types that do not
// agree (naming file and array).
#ifndef UNSTRUCTUREDGRID_H
#define UNSTRUCTUREDGRID_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KxString.h"  // result names and the path

class KxError;
class VtkXmlElement;
class VtkXmlFile;
struct KxFRGeometryData;
namespace vtugrid {
struct Decoder;

// The element a polyhedron's faces make when they make a tetrahedron, pyramid, wedge or
// hexahedron: its type code (7, 19, 12, 9) and its numNodes nodes in the element's order,
// turned so that it has the type's orientation whatever way the faces run. `stream` holds
// the face count, then per face its node count and nodes (positions among `numPoints`
// points whose coordinates `xyz` holds). False for any other polyhedron, with `badNode`
// set for a face node outside the points.
bool PolyhedronAsElement(const int* stream, size_t length, const float* xyz, int numPoints,
                         int& code, int* nodes, int& numNodes, bool& badNode);
}  // namespace vtugrid
struct KxFRResultData;

class UnstructuredGrid {
 public:
  struct Result {
    int m_iID = -1;  // grid-local, from 1
    int m_iNumComponents = 0;
    KxString m_sName;
    bool m_bPointData = true;  // else cell data
  };

  UnstructuredGrid();
  ~UnstructuredGrid();
  UnstructuredGrid(const UnstructuredGrid&) = delete;
  UnstructuredGrid& operator=(const UnstructuredGrid&) = delete;

  bool open(const KxString& path, KxError* error);
  // The same from text in memory; the path names it in messages.
  bool openText(const KxString& path, std::string text, KxError* error);

  int getPartNumber() const { return m_iPartNumber; }
  void setPartNumber(int part) { m_iPartNumber = part; }
  const KxString& getFilePath() const { return m_sPath; }

  int getNumResults() const { return int(m_results.size()); }
  const Result& getResult(int index) const { return m_results[size_t(index)]; }
  // The result with the grid-local id; one with id -1 when there is none.
  Result findResult(int id) const;
  // The grid-local id of the result with exactly this name; -1 when there is none.
  int findResultID(const KxString& name) const;

  int getNumPoints() const { return m_iNumPoints; }
  int getNumCells() const { return m_iNumCells; }
  // What the open found that the file may be damaged by (cells naming one point twice);
  // empty when nothing.
  const KxString& getWarning() const { return m_sWarning; }

  // Adds one node block and one element block (element IDs and node IDs from 1).
  bool readGeometry(KxFRGeometryData* geometry, KxError* error) const;
  // Each adds one value block: per point for point data, per cell for cell data.
  bool readScalarResult(KxFRResultData* results, int id, KxError* error) const;
  // 2 or 3 components, as 3 values per item (a missing third is 0).
  bool readVectorResult(KxFRResultData* results, int id, KxError* error) const;
  bool readVectorResultComponent(KxFRResultData* results, int id, int component,
                                 KxError* error) const;
  bool readVectorResultMagnitude(KxFRResultData* results, int id, KxError* error) const;

  struct Array;
  struct Piece;

 private:
  bool parsePieces(const VtkXmlElement& grid, KxError* error);
  bool readCells(KxError* error);
  // Decodes the values of result `id` of every piece into `values` (items x components),
  // undefined where a piece lacks it.
  bool decodeResult(const Result& result, std::vector<float>& values, KxError* error) const;
  // Into `values`, which holds every item's components.
  bool decodeResult(const Result& result, float* values, KxError* error) const;
  // A result whose components are a block's layout, decoded straight into a new block.
  bool decodeIntoBlock(const Result& result, KxFRResultData* results, const char* where,
                       KxError* error) const;
  // The array decoder of this file's encoding, byte order and header width.
  vtugrid::Decoder makeDecoder() const;
  bool fail(KxError* error, const char* function, int code, const KxString& message) const;

  std::unique_ptr<VtkXmlFile> m_pFile;
  KxString m_sPath;
  KxString m_sWarning;
  int m_iPartNumber = -1;
  std::vector<Result> m_results;
  std::vector<Piece> m_pieces;
  bool m_bSwap = false;
  int m_iHeaderSize = 4;
  int m_iNumPoints = 0;
  int m_iNumCells = 0;
  // The decoded geometry.
  std::vector<float> m_coordinates;
  std::vector<int> m_connectivity;
  std::vector<int> m_starts;
  std::vector<int> m_types;
};

#endif
