// The readers of surface-geometry files: each turns one file into an indexed face set,
// a list of points and a list of polygons over them, which the surface data interface
// (KxDataIFSInterface) shows as one part of shell faces. A reader knows its format's
// description and file patterns, tells whether a file is of its format, and reads it
// whole; everything it reads is checked, so a damaged file fails with a recorded error
// and never leaves indices outside the points.
#ifndef KXIFSREADER_H
#define KXIFSREADER_H

#include <string>  // the bytes a reader parses
#include <vector>  // the face set

#include "KxError.h"   // base class
#include "KxString.h"  // description and patterns

class KxIFSReader : public KxErrorBase {
 public:
  // name: a short display name; filter: patterns separated by ";".
  KxIFSReader(int surfaceType, const char* name, const char* description, const char* filter);
  ~KxIFSReader() override;
  KxIFSReader(const KxIFSReader&) = delete;
  KxIFSReader& operator=(const KxIFSReader&) = delete;

  // A new, empty reader of the same format, owned by the caller; null when it cannot be
  // allocated.
  virtual KxIFSReader* CreateInstance() const = 0;

  int GetSurfaceType() const { return m_iSurfaceType; }
  const KxString& GetName() const { return m_sName; }
  const KxString& GetDescription() const { return m_sDescription; }
  const KxString& GetFileFilter() const { return m_sFileFilter; }

  // True when the file's name matches one of the patterns (case-insensitively) and its
  // first bytes look like the format. Records no error.
  bool IsKnownFile(const KxString& fileName) const;
  // Reads the file into the face set, replacing what was held. False with 1101 when the
  // file is missing, 1105 when it cannot be read, 1109 (naming the line or record) when
  // its content is damaged or holds no face; the face set is then empty.
  bool Read(const KxString& fileName);
  // The same for a file's bytes.
  bool ReadBytes(const std::string& bytes);
  void Clear();

  int GetNumPoints() const { return static_cast<int>(m_afPoints.size() / 3); }
  // x, y, z per point.
  const float* GetPoints() const { return m_afPoints.data(); }
  int GetNumPolygons() const { return static_cast<int>(m_aiPolygonStarts.size()) - 1; }
  int GetPolygonSize(int i) const { return m_aiPolygonStarts[i + 1] - m_aiPolygonStarts[i]; }
  // The point indices (from 0) of polygon i.
  const int* GetPolygon(int i) const { return m_aiIndices.data() + m_aiPolygonStarts[i]; }
  // Coincident points are to be merged when the face set is shown (formats that repeat
  // every corner per face).
  bool GetMergePoints() const { return m_bMergePoints; }

 protected:
  // Whether the start of a file (up to 4096 bytes) and its size are of the format.
  virtual bool Recognise(const std::string& head, long long size) const = 0;
  // Fills the face set from the bytes; false with a recorded error.
  virtual bool Parse(const std::string& bytes) = 0;

  // False with 1109 for a coordinate that is not a finite number.
  bool AddPoint(double x, double y, double z);
  // Appends a polygon of point indices; repeated consecutive corners are dropped and
  // a polygon left with fewer than 3 corners is not added. Indices are checked after
  // parsing.
  void AddPolygon(const int* indices, int count);
  // Records 1109 with the format's name and the message; returns false.
  bool Malformed(const char* function, const char* format, ...);
  void SetMergePoints(bool on) { m_bMergePoints = on; }

 private:
  bool CheckFaceSet();

  int m_iSurfaceType;
  KxString m_sName;
  KxString m_sDescription;
  KxString m_sFileFilter;
  std::vector<float> m_afPoints;
  std::vector<int> m_aiPolygonStarts{0};
  std::vector<int> m_aiIndices;
  bool m_bMergePoints = false;
};

#endif
