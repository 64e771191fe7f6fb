// The surface-geometry formats and their factory. Each reader takes the public form of
// its format:
//   STL         text ("solid" ... "facet" ... "outer loop" / "vertex" ... "endsolid") and
//               binary (80-byte header, triangle count, 50 bytes per triangle);
//   MOVIE.BYU   geometry files: part, point, polygon and connection counts, the part
//               ranges, the points, then the 1-based connections, each polygon's last
//               one negative;
//   3D Studio   ASCII scene dumps: "Named object:" blocks with a "Tri-mesh" header, a
//               vertex list and a face list whose indices count within the object;
//   VRML 1.0    IndexedFaceSet nodes over the Coordinate3 points in effect (Separator
//               scope, DEF/USE of Coordinate3); other nodes are skipped;
//   GDF         panel files: a title line, length and gravity, the two symmetry flags,
//               the panel count and four corners per panel (a triangle repeats one).
#ifndef KXIFSREADERS_H
#define KXIFSREADERS_H

#include "KxIFSReader.h"  // base class

class KxIFSReaderSTL : public KxIFSReader {
 public:
  KxIFSReaderSTL();
  ~KxIFSReaderSTL() override;
  KxIFSReader* CreateInstance() const override;

 protected:
  bool Recognise(const std::string& head, long long size) const override;
  bool Parse(const std::string& bytes) override;

 private:
  bool ParseText(const std::string& bytes);
  bool ParseBinary(const std::string& bytes);
};

class KxIFSReaderBYU : public KxIFSReader {
 public:
  KxIFSReaderBYU();
  ~KxIFSReaderBYU() override;
  KxIFSReader* CreateInstance() const override;

 protected:
  bool Recognise(const std::string& head, long long size) const override;
  bool Parse(const std::string& bytes) override;
};

class KxIFSReader3DSAscii : public KxIFSReader {
 public:
  KxIFSReader3DSAscii();
  ~KxIFSReader3DSAscii() override;
  KxIFSReader* CreateInstance() const override;

 protected:
  bool Recognise(const std::string& head, long long size) const override;
  bool Parse(const std::string& bytes) override;
};

class KxIFSReaderVRML1 : public KxIFSReader {
 public:
  KxIFSReaderVRML1();
  ~KxIFSReaderVRML1() override;
  KxIFSReader* CreateInstance() const override;

 protected:
  bool Recognise(const std::string& head, long long size) const override;
  bool Parse(const std::string& bytes) override;
};

class KxIFSReaderGDF : public KxIFSReader {
 public:
  KxIFSReaderGDF();
  ~KxIFSReaderGDF() override;
  KxIFSReader* CreateInstance() const override;

 protected:
  bool Recognise(const std::string& head, long long size) const override;
  bool Parse(const std::string& bytes) override;
};

// A new reader for a surface type (101 3D Studio ASCII, 102 MOVIE.BYU, 103 STL, 104 VRML
// 1.0, 107 GDF), owned by the caller; null for any other type (106 MultiSurf PAT, 109
// SWIFT and 110 Riflex have no reader) and when it cannot be allocated.
KxIFSReader* KxCreateSurfaceReader(int surfaceType);

#endif
