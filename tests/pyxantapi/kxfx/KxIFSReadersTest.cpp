// The surface readers: the factory's formats, recognition of files, the face sets read
// from small files of every format, damaged files failing with a clear message, and a
// file opened as a database through the surface data interface.
#include "KxIFSReaders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../FilesTestSupport.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataIFSInterface.h"
#include "KxDataInterface.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxError.h"
#include "KxErrorCodes.h"

namespace kxifsreaderstest {

// Narrows the text one character at a time, so the result equals the source only for ASCII. The
// expected names, filters and message parts in these tests are ASCII, which makes a plain
// std::string comparison enough.
std::string Utf8(const KxString& text)
{
  std::string out;
  for (int i = 0; i < text.GetLength(); i++) out += char((~text)[i]);
  return out;
}

// Fetches the object's error through GetError into a local KxError and returns its message.
// Besides the message checks, it is streamed into failed assertions, so that a rejected fixture
// shows the reader's own reason.
std::string Message(KxErrorBase& object)
{
  KxError error;
  object.GetError(error);
  return Utf8(error.GetMessage());
}

// A binary STL file of the triangles (nine floats each), with the count given.
std::string BinarySTL(const std::vector<float>& corners, uint32_t count, const char* header = "")
{
  // The header is 80 bytes, padded with spaces. The text is copied over its start without the
  // terminating zero and must not be longer than 80 characters, because memcpy does not check it.
  std::string bytes(80, ' ');
  std::memcpy(&bytes[0], header, std::strlen(header));
  // The count is written low byte first by shifting, whatever the host's byte order. It is a
  // parameter of its own, not derived from the corners, so a caller can make a file whose count
  // and contents disagree.
  unsigned char c[4] = {uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16),
                        uint8_t(count >> 24)};
  bytes.append(reinterpret_cast<char*>(c), 4);
  // Takes whole triangles only; fewer than nine floats left at the end are dropped. Each record is
  // 12 + 36 + 2 = 50 bytes, so a file of one triangle has 80 + 4 + 50 = 134 bytes, the figure the
  // truncation case relies on.
  for (size_t t = 0; t + 9 <= corners.size(); t += 9) {
    bytes.append(12, '\0');  // the normal
    bytes.append(reinterpret_cast<const char*>(&corners[t]), 36);
    bytes.append(2, '\0');
  }
  return bytes;
}

// Two facets that share the edge from 0 0 0 to 1 1 0. The reader keeps all six corners as separate
// points, while only four positions are distinct; the database test depends on that difference.
const char kTextSTL[] =
    "solid cube\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n"
    "   vertex 1 1 0\n  endloop\n endfacet\n facet normal 0 0 1\n  outer loop\n"
    "   vertex 0 0 0\n   vertex 1 1 0\n   vertex 0 1 0\n  endloop\n endfacet\nendsolid cube\n";
// The counts are 1 part, 5 points, 2 polygons and 7 connections, and the second line gives the
// part's polygon range. Connections number points from 1 and a negative one closes the polygon, so
// "1 4 -5" is read as the corners 0, 3, 4. The coordinates run over two lines on purpose of the
// format's free layout.
const char kBYU[] = "1 5 2 7\n1 2\n0 0 0 1 0 0 1 1 0\n0 1 0 2 2 2\n1 2 3 -4\n1 4 -5\n";
// Vertex numbers start again at 0 in each mesh, and the second mesh lists its vertices in the
// order 2, 0, 1. They must be stored by number and shifted by the three points before them, which
// turns its face 2 1 0 into 5 4 3.
const char kAsc[] =
    "Ambient light color: Red=0.3 Green=0.3 Blue=0.3\n\nNamed object: \"Box01\"\n"
    "Tri-mesh, Vertices: 3     Faces: 1\nVertex list:\n"
    "Vertex 0:  X:0.0     Y:0.0     Z:0.0\nVertex 1:  X: 1.0     Y:0.0     Z:0.0\n"
    "Vertex 2:  X:0.0     Y:1.0     Z:0.0\nFace list:\nFace 0:    A:0 B:1 C:2 AB:1 BC:1 CA:1\n"
    "Smoothing:  1\n\nNamed object: \"Tri02\"\nTri-mesh, Vertices: 3     Faces: 1\n"
    "Vertex list:\nVertex 2:  X:5 Y:5 Z:5\nVertex 0:  X:4 Y:4 Z:4\nVertex 1:  X:4 Y:5 Z:4\n"
    "Face list:\nFace 0:    A:2 B:1 C:0 AB:1 BC:1 CA:1\n";
// Exercises the scope of coordinates. The inner Separator's three points are numbered 5 to 7 and
// apply only inside it, so the face 0, 4, 1 after it refers to the first five again. USE Corners
// reuses those five without adding points, giving 8 in all. One coordIndex has no closing -1, and
// the braces within the string must not end the node.
const char kVrml[] =
    "#VRML V1.0 ascii\n# a comment\nSeparator {\n  Material { diffuseColor 1 0 0 }\n"
    "  DEF Corners Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 0.5 2 0 ] }\n"
    "  IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1, 3, 2, 4, -1 ] materialIndex [ 0 ] }\n"
    "  Separator { Coordinate3 { point [ 9 9 9, 8 8 8, 7 7 7 ] } IndexedFaceSet { coordIndex [ 0, "
    "1, 2 ] } }\n"
    "  IndexedFaceSet { coordIndex [ 0, 4, 1, -1 ] }\n"
    "  Separator { USE Corners IndexedFaceSet { coordIndex [ 4 3 0 -1 ] } }\n"
    "  Info { string \"braces { inside } a string\" }\n}\n";
// The second panel repeats its last corner, 2 1 0, and is expected as a triangle. That gives 4 + 3
// = 7 points, with the triangle on points 4, 5 and 6.
const char kGDF[] =
    "A barge of two panels\n1.0 9.80665   ULEN GRAV\n0 0   ISX ISY\n2\n"
    "0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
    "1 0 0\n2 0 0\n2 1 0\n2 1 0\n";

// Checks each reader's type number and its three texts exactly, then the numbers for which the
// factory must return null.
TEST(KxIFSReadersTest, TheFactoryKnowsTheRegisteredFormats)
{
  struct Row {
    int type;
    const char* name;
    const char* description;
    const char* filter;
  } rows[] = {
      {101, "3D Studio ASCII", "3D Studio ASCII File", "*.asc"},
      {102, "MOVIE.BYU", "MOVIE.BYU Geometry File", "*.geo;*.g;*.byu"},
      {103, "STL", "STL File", "*.stl;*.sla"},
      {104, "VRML", "VRML File", "*.wrl;*.vrml"},
      {107, "GDF", "GDF File", "*.gdf"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    std::unique_ptr<KxIFSReader> reader(KxCreateSurfaceReader(row.type));
    // An ASSERT, since the lines below dereference the reader; a null one has to end the test
    // here.
    ASSERT_NE(nullptr, reader);
    EXPECT_EQ(row.type, reader->GetSurfaceType());
    EXPECT_EQ(row.name, Utf8(reader->GetName()));
    EXPECT_EQ(row.description, Utf8(reader->GetDescription()));
    EXPECT_EQ(row.filter, Utf8(reader->GetFileFilter()));
    // CreateInstance must return a separate reader of the same type. The unique_ptr takes
    // ownership of it, as it does for the factory's result.
    std::unique_ptr<KxIFSReader> copy(reader->CreateInstance());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(row.type, copy->GetSurfaceType());
  }
  // Includes 105 and 106, which lie between registered numbers, so a plain range check in the
  // factory would not pass.
  for (int type : {0, 100, 105, 106, 108, 109, 110, 999})
    EXPECT_EQ(nullptr, KxCreateSurfaceReader(type)) << type;
}

// Each format's fixture: its points, its polygon sizes and the corners of one polygon.
TEST(KxIFSReadersTest, EveryFormatReadsItsFaceSet)
{
  // Two triangles, one at z = 0 and one at z = 1, with no corner in common.
  const std::vector<float> triangles = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1};
  // Polygon is the zero-based index of the one polygon whose corners are compared; corners are
  // zero-based point numbers over the whole file.
  struct Row {
    int type;
    std::string bytes;
    int points;
    std::vector<int> sizes;
    int polygon;
    std::vector<int> corners;
  } rows[] = {
      {103, kTextSTL, 6, {3, 3}, 1, {3, 4, 5}},
      {103, BinarySTL(triangles, 2), 6, {3, 3}, 1, {3, 4, 5}},
      // A binary header that begins with "solid" is still binary.
      {103, BinarySTL(triangles, 2, "solid but binary"), 6, {3, 3}, 0, {0, 1, 2}},
      {102, kBYU, 5, {4, 3}, 1, {0, 3, 4}},
      {101, kAsc, 6, {3, 3}, 1, {5, 4, 3}},
      {104, kVrml, 8, {4, 3, 3, 3, 3}, 4, {4, 3, 0}},
      {107, kGDF, 7, {4, 3}, 1, {4, 5, 6}},
      // Both symmetry flags: the panel and its three mirror images, corners reversed.
      {107, "sym\n1 9.81\n1 1\n1\n1 1 0 2 1 0 2 2 0 1 2 0\n", 16, {4, 4, 4, 4}, 1, {7, 6, 5, 4}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    std::unique_ptr<KxIFSReader> reader(KxCreateSurfaceReader(row.type));
    ASSERT_TRUE(reader->ReadBytes(row.bytes)) << Message(*reader);
    EXPECT_EQ(row.points, reader->GetNumPoints());
    // The number of polygons must match before the loop runs, because the loop indexes row.sizes
    // with the reader's own count.
    ASSERT_EQ(int(row.sizes.size()), reader->GetNumPolygons());
    for (int p = 0; p < reader->GetNumPolygons(); p++)
      EXPECT_EQ(row.sizes[size_t(p)], reader->GetPolygonSize(p)) << p;
    const int* polygon = reader->GetPolygon(row.polygon);
    EXPECT_EQ(row.corners,
              std::vector<int>(polygon, polygon + reader->GetPolygonSize(row.polygon)));
  }
  // Coordinates arrive as written: the last point of the text STL, the second 3DS mesh.
  std::unique_ptr<KxIFSReader> stl(KxCreateSurfaceReader(103));
  ASSERT_TRUE(stl->ReadBytes(kTextSTL));
  // GetPoints is a flat array of x, y, z, so point 5 occupies floats 15 to 17.
  EXPECT_EQ(std::vector<float>({0, 1, 0}),
            std::vector<float>(stl->GetPoints() + 15, stl->GetPoints() + 18));
  std::unique_ptr<KxIFSReader> asc(KxCreateSurfaceReader(101));
  ASSERT_TRUE(asc->ReadBytes(kAsc));
  // Floats 9 to 17 are points 3 to 5, the second mesh. They come out in the order of their vertex
  // numbers, although the file lists vertex 2 first.
  EXPECT_EQ(std::vector<float>({4, 4, 4, 4, 5, 4, 5, 5, 5}),
            std::vector<float>(asc->GetPoints() + 9, asc->GetPoints() + 18));
  std::unique_ptr<KxIFSReader> gdf(KxCreateSurfaceReader(107));
  ASSERT_TRUE(gdf->ReadBytes("sym\n1 9.81\n1 1\n1\n1 1 0 2 1 0 2 2 0 1 2 0\n"));
  // Float 36 starts point 12, the first corner of the fourth panel. It is the corner 1 1 0
  // mirrored in both x and y.
  EXPECT_EQ(std::vector<float>({-1, -1, 0}),
            std::vector<float>(gdf->GetPoints() + 36, gdf->GetPoints() + 39));
}

// Gives each reader broken input and checks the error code, a part of the message, and that no
// geometry is left behind.
TEST(KxIFSReadersTest, DamagedFilesFailWithAClearMessage)
{
  // Reporting is a static setting that outlives this test, so the last line turns it on again. The
  // checks between are EXPECTs, which do not leave the function when they fail.
  KxError::SetReporting(false);
  const std::vector<float> triangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  std::string truncated = BinarySTL(triangle, 1);
  // Cuts 134 bytes to 124 while the header still announces one triangle; the expected message
  // names both sizes.
  truncated.resize(truncated.size() - 10);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Message is a substring, so a row can leave out the rest of the wording. Line numbers in it
  // count from 1. Some rows aim at the arithmetic: 1e39 is beyond the range of a float, and the
  // counts of 9223372036854775807 are the largest signed 64-bit value, so adding or multiplying
  // them unchecked would overflow before the comparison with the file's size.
  struct Row {
    int type;
    std::string bytes;
    const char* message;
  } rows[] = {
      {103, "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0",
       "Line 5: a vertex needs three numbers"},
      {103, "solid x\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\n",
       "ends inside the facet that begins on line 2"},
      {103, "solid x\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nendloop\n",
       "Line 5: a facet needs three vertices"},
      {103, "solid empty\nendsolid empty\n", "holds no faces"},
      {103, "solid x\nouter loop\nvertex 1e39 0 0\nvertex 1 0 0\nvertex 1 1 0\nendloop\n",
       "Point 1 has a coordinate that is not a finite number"},
      {103, truncated, "gives 1 triangles, which need 134 bytes; the file has 124"},
      {103, std::string("short"), "needs 84 bytes before its triangles; it has 5"},
      {103, BinarySTL({nan, 0, 0, 1, 0, 0, 0, 1, 0}, 1), "not a finite number"},
      {102, "1 3 1 3\n1 1\n0 0 0 1 0 0 0 1\n1 2 -3\n", "connection 3 is no whole number"},
      {102, "1 3 1 3\n1 1\n0 0 0 1 0 0 0 1 0\n1 2 -4\n",
       "Line 4: connection 3 names point -4 of 3"},
      {102, "1 3 1 3\n1 1\n0 0 0 1 0 0 0 1 0\n1 2 3\n", "end after 0 of 1 polygons"},
      {102, "1 3000000 1 3\n1 1\n0 0 0\n", "do not fit the file"},
      {102, "1 3 -1 3\n1 1\n", "do not fit the file"},
      {102, "1 3 1 3\n1 2\n0 0 0 1 0 0 0 1 0\n1 2 -3\n",
       "Line 2: part 1 covers polygons 1 to 2 of 1"},
      {102, "9223372036854775807 9223372036854775807 9223372036854775807 9223372036854775807\n",
       "do not fit the file"},
      {101,
       "Named object: \"a\"\nTri-mesh, Vertices: 3 Faces: 1\nVertex 0: X:0 Y:0 Z:0\nVertex 1: X:1 "
       "Y:0 Z:0\nFace 0: A:0 B:1 C:2\n",
       "the mesh lists 2 of its 3 vertices"},
      {101,
       "Tri-mesh, Vertices: 2 Faces: 1\nVertex 0: X:0 Y:0 Z:0\nVertex 1: X:1 Y:0 Z:0\nFace 0: A:0 "
       "B:1 C:7\n",
       "Line 4: a face corner names no vertex"},
      {101, "Tri-mesh, Vertices: 2 Faces: 0\nVertex 5: X:0 Y:0 Z:0\n",
       "Line 2: the vertex number is outside the mesh"},
      {101, "Tri-mesh, Vertices: 99999999 Faces: 1\n", "do not fit the file"},
      {101, "Tri-mesh, Vertices: 1 Faces: 1\nVertex 0: X:0 Y:zero Z:0\n",
       "Line 2: a vertex needs its number and X, Y and Z"},
      {104, "#VRML V2.0 utf8\nShape {}\n", "does not begin with"},
      {104,
       "#VRML V1.0 ascii\nSeparator { Coordinate3 { point [ 0 0 0, 1 0 0 ] } IndexedFaceSet { "
       "coordIndex [ 0 1 2 -1 ] } }\n",
       "Line 2: a coordIndex names no point"},
      {104, "#VRML V1.0 ascii\nSeparator { IndexedFaceSet { coordIndex [ 0 1 2 -1 ] } }\n",
       "without Coordinate3 points"},
      {104, "#VRML V1.0 ascii\nSeparator { Coordinate3 { point [ 0 0 0, 1 0 ] } }\n",
       "three numbers each"},
      {104,
       "#VRML V1.0 ascii\nSeparator { Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n "
       "IndexedFaceSet { coordIndex [ 0 1 2",
       "a number is expected in coordIndex"},
      {104, "#VRML V1.0 ascii\nSeparator {\n Material { diffuseColor [ 1 0 0\n",
       "Line 3: the file ends inside a field value"},
      {104, "#VRML V1.0 ascii\n" + std::string(2000, ' ') + "}", "a node type is expected"},
      {107, "title\n1 9.81\n0 0\n2\n0 0 0 1 0 0 1 1 0 0 1 0\n1.000 0.000 0.000 2.000 0.000\n",
       "panel 2 needs four corners"},
      {107, "title\n1 9.81\n0 0\n1000000\n0 0 0 1 0 0 1 1 0 0 1 0\n",
       "Line 4: the panel count does not fit the file"},
      {107, "title\n1 9.81\nzero 0\n1\n", "Line 3 must give the two symmetry flags"},
      {107, "", "The file is empty"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bytes.substr(0, 60));
    std::unique_ptr<KxIFSReader> reader(KxCreateSurfaceReader(row.type));
    EXPECT_FALSE(reader->ReadBytes(row.bytes));
    // The rows share one error code, so only the message tells whether the intended check rejected
    // the file.
    EXPECT_EQ(KX_ERR_UNSUPPORTED_FILE_FORMAT, reader->GetErrorCode());
    EXPECT_NE(std::string::npos, Message(*reader).find(row.message)) << Message(*reader);
    // A failed read must not expose partial data. Several rows fail only after valid vertices have
    // been read, and those must be gone as well.
    EXPECT_EQ(0, reader->GetNumPoints());
    EXPECT_EQ(0, reader->GetNumPolygons());
  }
  // Nodes nested beyond any real scene fail instead of exhausting the stack.
  std::string deep = "#VRML V1.0 ascii\n";
  // None of these nodes is closed, so the input is also incomplete. Expecting the nesting message
  // shows that the depth limit stops the reader before it gets to the end of the text.
  for (int i = 0; i < 100000; i++) deep += "Separator {";
  std::unique_ptr<KxIFSReader> vrml(KxCreateSurfaceReader(104));
  EXPECT_FALSE(vrml->ReadBytes(deep));
  EXPECT_NE(std::string::npos, Message(*vrml).find("nested too deeply"));
  KxError::SetReporting(true);
}

TEST(KxIFSReadersTest, FilesAreRecognisedByNameAndContent)
{
  KxError::SetReporting(false);
  TempFolder folder;
  const std::vector<float> triangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  struct Row {
    int type;
    const char* name;
    std::string bytes;
    bool known;
  } rows[] = {
      {103, "a.stl", kTextSTL, true},
      {103, "A.STL", BinarySTL(triangle, 1), true},
      {103, "b.sla", kTextSTL, true},
      {103, "c.stl", "neither text nor binary", false},
      {103, "d.txt", kTextSTL, false},
      {102, "e.geo", kBYU, true},
      {102, "f.geo", "GEO file\n", false},
      {101, "g.asc", kAsc, true},
      {102, "e.g", kBYU, true},
      {102, "e.BYU", kBYU, true},
      {102, "f.byu", "1 2 3\n", false},
      {102, "e.txt", kBYU, false},
      {101, "h.asc", "1 2 3\n", false},
      {104, "i.wrl", kVrml, true},
      {104, "j.vrml", kVrml, true},
      {104, "k.wrl", "#VRML V2.0 utf8\n", false},
      {107, "l.gdf", kGDF, true},
      {107, "m.gdf", "title only\n", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // IsKnownFile looks at them. Binary mode keeps line ends and the binary STL unchanged. Writing
    // and checking in the same pass also keeps a.stl and A.STL apart where file names ignore case.
    std::ofstream(folder.File(row.name), std::ios::binary) << row.bytes;
    std::unique_ptr<KxIFSReader> reader(KxCreateSurfaceReader(row.type));
    EXPECT_EQ(row.known, reader->IsKnownFile(folder.KxFile(row.name)));
    // Not recognising a file is an ordinary answer and must leave no error on the reader.
    EXPECT_FALSE(reader->HasError());
  }
  std::unique_ptr<KxIFSReader> stl(KxCreateSurfaceReader(103));
  EXPECT_FALSE(stl->IsKnownFile(folder.KxFile("missing.stl")));
  // For a missing file, recognition just answers false, whereas Read fails with an error code of
  // its own, distinct from the one for bad content.
  EXPECT_FALSE(stl->Read(folder.KxFile("missing.stl")));
  EXPECT_EQ(KX_ERR_FILE_NOT_FOUND, stl->GetErrorCode());
  KxError::SetReporting(true);
}

// A file opened as a database: one geometry of one part whose elements are the faces,
// a polygon of five corners as three triangles.
TEST(KxIFSReadersTest, ASurfaceFileOpensAsADatabaseOfOnePart)
{
  KxError::SetReporting(false);
  TempFolder folder;
  // The pentagon becomes three triangles and the second face is a triangle already, which makes 4
  // elements. The sixth point, 5 5 5, belongs to no face and must not become a node, so 5 nodes
  // are expected.
  const std::string pentagon =
      "#VRML V1.0 ascii\nSeparator { Coordinate3 { point [ 0 0 0, 2 0 0, 2 1 0, 1 2 0, 0 1 0, "
      "5 5 5 ] }\nIndexedFaceSet { coordIndex [ 0 1 2 3 4 -1 0 1 2 -1 ] } }\n";
  std::ofstream(folder.File("shape.wrl"), std::ios::binary) << pentagon;
  std::ofstream(folder.File("cube.stl"), std::ios::binary) << kTextSTL;
  // The facet stops after one of its three vertices: enough to look like a text STL, too little to
  // read.
  std::ofstream(folder.File("bad.stl"), std::ios::binary) << "solid x\nouter loop\nvertex 0 0 0\n";
  KxDataManager manager(nullptr);
  KxDataInterfaceDirectory* directory = manager.GetInterfaceDirectory();
  for (int type : {101, 102, 104, 103, 107})
    ASSERT_TRUE(directory->AddInterface(
        new KxDataIFSInterface(KxCreateSurfaceReader(type), type, nullptr)));
  // Without a reader the interface is a prototype that knows no file and makes nothing.
  KxDataIFSInterface empty(nullptr, 150, nullptr);
  EXPECT_EQ(nullptr, empty.GetIFSReader());
  KxStringArray any;
  any.Add(folder.KxFile("cube.stl"));
  EXPECT_FALSE(empty.IsKnownDatabaseType(any));
  EXPECT_EQ(nullptr, empty.CreateInterface(nullptr));

  // Nodes and elements are the counts in the finished part, not in the file: cube.stl has six
  // corners but four nodes.
  struct Row {
    const char* file;
    int type;
    int nodes;
    int elements;
  } rows[] = {{"shape.wrl", 104, 5, 4}, {"cube.stl", 103, 4, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    KxStringArray names;
    names.Add(folder.KxFile(row.file));
    // The directory has to pick the interface from the file alone, with all five formats
    // registered side by side.
    EXPECT_EQ(row.type, directory->GetInterfaceType(names));
    KxDatabase* database = manager.OpenDatabase(0, folder.KxFile(row.file), nullptr);
    ASSERT_NE(nullptr, database);
    // The first state is added before the model is asked for, and a failure ends the test here
    // with the database's message.
    ASSERT_TRUE(database->AddFirstState()) << Message(*database);
    const KxDataFEMGeometry* geometry = database->GetModel(1, 1)->GetGeometry();
    ASSERT_EQ(1, geometry->GetNumParts());
    // The STL corners repeat per face and are merged.
    EXPECT_EQ(row.nodes, geometry->GetPart(0)->GetNumNodes());
    EXPECT_EQ(row.elements, geometry->GetPart(0)->GetElements()->GetNumElements());
  }
  // A damaged file is recognised by its name and start but fails to open.
  EXPECT_EQ(nullptr, manager.OpenDatabase(0, folder.KxFile("bad.stl"), nullptr));
  KxError::SetReporting(true);
}

}  // namespace kxifsreaderstest
