/*
 * Reads triangle meshes from text lines that are told apart by their first words; other lines are
 * passed over. Parse gathers one mesh at a time in an AscMesh, in the mesh's own vertex numbers,
 * and the local function finish checks it against its header's counts and appends it to the face
 * set. This happens when the next object or mesh begins and at the end of the text. Vertex and
 * face lines are therefore accepted only while a mesh is open.
 */
#include <climits>
#include <cmath>
#include <new>
#include <vector>

#include "KxIFSReaders.h"
#include "KxIFSText_p.h"

namespace {

// The shortest vertex or face line ("Face 0: A:0 B:0 C:0") with its line end.
const size_t kAscMinItemLine = 16;

// The number after `key`, searched from `from`; the position after it in `from`.
bool AscField(const std::string& line, const char* key, size_t& from, double& value)
{
  // Each search starts behind the previous number, so the fields must stand in the order they are
  // asked for. In "Face 0: A:0 B:1 C:2" the key "Face" yields 0 and moves from to 6, and "A:" is
  // then found at 8.
  const size_t at = line.find(key, from);
  if (at == std::string::npos) return false;
  size_t used = 0;
  const char* start = line.c_str() + at + std::char_traits<char>::length(key);
  while (*start == ' ' || *start == '\t') start++;
  value = platform::ParseDouble(start, &used);
  if (used == 0) return false;
  from = size_t(start - line.c_str()) + used;
  return true;
}

bool AscStartsWith(const std::string& line, const char* prefix)
{
  return line.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// One triangle mesh of the object being read, in its own numbering.
struct AscMesh {
  bool open = false;
  // The line of the mesh header, kept for the error about an incomplete mesh.
  int line = 0;
  long long numVertices = 0;
  long long numFaces = 0;
  std::vector<double> xyz;
  std::vector<char> seen;
  // Counts distinct vertices, so a vertex listed twice cannot stand in for a missing one.
  long long numSeen = 0;
  std::vector<int> faces;  // three per face
};

}  // namespace

KxIFSReader3DSAscii::KxIFSReader3DSAscii()
    : KxIFSReader(101, "3D Studio ASCII", "3D Studio ASCII File", "*.asc")
{}

KxIFSReader3DSAscii::~KxIFSReader3DSAscii() {}

KxIFSReader* KxIFSReader3DSAscii::CreateInstance() const
{
  return new (std::nothrow) KxIFSReader3DSAscii;
}

bool KxIFSReader3DSAscii::Recognise(const std::string& head, long long) const
{
  // Either marker may stand anywhere in the head, so text in front of it does no harm.
  return head.find("Tri-mesh, Vertices:") != std::string::npos ||
         head.find("Named object:") != std::string::npos;
}

bool KxIFSReader3DSAscii::Parse(const std::string& bytes)
{
  KxIFSText text(bytes);
  AscMesh mesh;
  // Moves a complete mesh into the face set.
  auto finish = [&]() {
    // With no mesh open there is nothing to move, which is the case at the first header and after
    // a "Named object:" line has already finished the mesh.
    if (!mesh.open) return true;
    mesh.open = false;
    if (mesh.numSeen != mesh.numVertices || (long long)mesh.faces.size() != 3 * mesh.numFaces)
      return Malformed("KxIFSReader3DSAscii::Parse()",
                       "Line %d: the mesh lists %lld of its %lld vertices and %lld of its %lld "
                       "faces",
                       mesh.line, mesh.numSeen, mesh.numVertices, (long long)mesh.faces.size() / 3,
                       mesh.numFaces);
    // Must be taken before the points are added. If the set already holds 8 points, corner 0 of
    // this mesh becomes index 8.
    const int base = GetNumPoints();
    for (long long v = 0; v < mesh.numVertices; v++)
      if (!AddPoint(mesh.xyz[size_t(3 * v)], mesh.xyz[size_t(3 * v + 1)],
                    mesh.xyz[size_t(3 * v + 2)]))
        return false;
    for (size_t f = 0; f < mesh.faces.size(); f += 3) {
      const int corners[3] = {base + mesh.faces[f], base + mesh.faces[f + 1],
                              base + mesh.faces[f + 2]};
      AddPolygon(corners, 3);
    }
    return true;
  };
  std::string raw;
  for (;;) {
    // Taken before NextLine moves on, so that errors name the line being parsed.
    const int line = text.GetLine();
    if (!text.NextLine(raw)) break;
    size_t first = 0;
    while (first < raw.size() && KxIFSText::IsBlank(raw[first])) first++;
    const std::string entry = raw.substr(first);
    if (AscStartsWith(entry, "Named object:")) {
      if (!finish()) return false;
    } else if (AscStartsWith(entry, "Tri-mesh, Vertices:")) {
      if (!finish()) return false;
      size_t from = 0;
      double vertices, faces;
      if (!AscField(entry, "Vertices:", from, vertices) || !AscField(entry, "Faces:", from, faces))
        return Malformed("KxIFSReader3DSAscii::Parse()",
                         "Line %d: a mesh needs its vertex and face counts", line);
      // The counts are held against the text that is left before memory is allocated for them. A
      // mesh of 8 vertices and 12 faces needs 20 lines, so at least 304 bytes must remain (19
      // times 16). The test is written as a negated conjunction so that a NaN fails it too.
      const double room = double(text.GetRemaining()) / double(kAscMinItemLine);
      if (!(vertices >= 1 && faces >= 0 && vertices == std::floor(vertices) &&
            faces == std::floor(faces) && vertices + faces <= room + 1 && vertices < INT_MAX / 3))
        return Malformed("KxIFSReader3DSAscii::Parse()",
                         "Line %d: the counts of vertices and faces do not fit the file", line);
      mesh = AscMesh();
      mesh.open = true;
      mesh.line = line;
      mesh.numVertices = (long long)vertices;
      mesh.numFaces = (long long)faces;
      mesh.xyz.assign(size_t(3 * mesh.numVertices), 0.0);
      mesh.seen.assign(size_t(mesh.numVertices), 0);
    } else if (AscStartsWith(entry, "Vertex") && !AscStartsWith(entry, "Vertex list")) {
      // Headings beginning with "Vertex list" are kept out of this branch, since they would fail
      // here for lack of a number and coordinates.
      size_t from = 0;
      double index, x, y, z;
      if (!AscField(entry, "Vertex", from, index) || !AscField(entry, "X:", from, x) ||
          !AscField(entry, "Y:", from, y) || !AscField(entry, "Z:", from, z))
        return Malformed("KxIFSReader3DSAscii::Parse()",
                         "Line %d: a vertex needs its number and X, Y and Z", line);
      if (!mesh.open || !(index >= 0 && index < double(mesh.numVertices)))
        return Malformed("KxIFSReader3DSAscii::Parse()",
                         "Line %d: the vertex number is outside the mesh", line);
      const size_t v = size_t(index);
      // A repeated vertex is counted once and its last position wins.
      if (!mesh.seen[v]) mesh.numSeen++;
      mesh.seen[v] = 1;
      mesh.xyz[3 * v] = x;
      mesh.xyz[3 * v + 1] = y;
      mesh.xyz[3 * v + 2] = z;
    } else if (AscStartsWith(entry, "Face") && !AscStartsWith(entry, "Face list")) {
      size_t from = 0;
      double index, corner[3];
      if (!AscField(entry, "Face", from, index) || !AscField(entry, "A:", from, corner[0]) ||
          !AscField(entry, "B:", from, corner[1]) || !AscField(entry, "C:", from, corner[2]))
        return Malformed("KxIFSReader3DSAscii::Parse()",
                         "Line %d: a face needs its number and corners A, B and C", line);
      // The face's own number only has to be present; faces are kept in the order of their lines.
      // The list holds three corners per face, hence the factor.
      if (!mesh.open || (long long)mesh.faces.size() >= 3 * mesh.numFaces)
        return Malformed("KxIFSReader3DSAscii::Parse()",
                         "Line %d: a face outside a mesh or beyond its face count", line);
      for (double c : corner) {
        // Corners are checked against the declared vertex count, not against the vertices seen so
        // far, so faces may come before vertices; finish later insists that each vertex was
        // listed.
        if (!(c >= 0 && c < double(mesh.numVertices) && c == std::floor(c)))
          return Malformed("KxIFSReader3DSAscii::Parse()",
                           "Line %d: a face corner names no vertex of the mesh", line);
        mesh.faces.push_back(int(c));
      }
    }
  }
  // The last mesh has no header after it to finish it. A text without a mesh also returns true
  // here and is then refused by CheckFaceSet for having no faces.
  return finish();
}
