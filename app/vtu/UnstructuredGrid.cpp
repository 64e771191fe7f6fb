#include "UnstructuredGrid.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "KxAPISwitches.h"
#include "KxError.h"
#include "KxFRRecords.h"
#include "KxMath.h"
#include "KxOUtils.h"
#include "VtkXmlElement.h"
#include "VtkXmlFile.h"
#include "platform/Memory.h"

#include <zlib.h>

struct UnstructuredGrid::Array {
  std::string name;
  int type = -1;  // position in the type table
  int64_t components = 1;
  int format = 0;  // 0 ascii, 1 inline base64, 2 appended
  int64_t offset = 0;
  std::string_view text;  // the inline content
  VtkXmlElement element;  // where it stands in the file
};

struct UnstructuredGrid::Piece {
  int64_t numPoints = 0;
  int64_t numCells = 0;
  bool hasPoints = false;
  bool hasCells = false;
  Array points, connectivity, offsets, types;
  bool hasFaces = false;  // the face streams of polyhedron cells
  Array faces, faceOffsets;
  std::vector<Array> pointData, cellData;
  VtkXmlElement element;
};

namespace vtugrid {
using Array = UnstructuredGrid::Array;
using Piece = UnstructuredGrid::Piece;

enum Kind { kSigned, kUnsigned, kFloat };
struct TypeInfo {
  const char* name;
  int size;
  Kind kind;
};
const TypeInfo kTypes[] = {{"Int8", 1, kSigned},   {"UInt8", 1, kUnsigned},
                           {"Int16", 2, kSigned},  {"UInt16", 2, kUnsigned},
                           {"Int32", 4, kSigned},  {"UInt32", 4, kUnsigned},
                           {"Int64", 8, kSigned},  {"UInt64", 8, kUnsigned},
                           {"Float32", 4, kFloat}, {"Float64", 8, kFloat}};

int FindType(const std::string& name)
{
  for (int i = 0; i < int(sizeof(kTypes) / sizeof(kTypes[0])); i++)
    if (name == kTypes[i].name) return i;
  return -1;
}

// The element type of a VTK cell type, the cell's node count in the file, the node count
// of the element and, where the two numberings differ, the VTK node taken for each of
// ours. A cell of higher order than any element type becomes the element with the same
// corner and edge nodes; its face and centre nodes stay nodes of the model.
struct CellMap {
  int vtkType;
  int code;
  int numNodes;
  int numUsed;
  int order[20];  // -1 first: the same order
};
const CellMap kCells[] = {
    {1, 18, 1, 1, {-1}},                      // vertex
    {3, 0, 2, 2, {-1}},                       // line
    {5, 2, 3, 3, {-1}},                       // triangle
    {8, 4, 4, 4, {0, 1, 3, 2}},               // pixel
    {9, 4, 4, 4, {-1}},                       // quad
    {10, 7, 4, 4, {-1}},                      // tetrahedron
    {11, 9, 8, 8, {0, 1, 3, 2, 4, 5, 7, 6}},  // voxel
    {12, 9, 8, 8, {-1}},                      // hexahedron
    {13, 12, 6, 6, {0, 2, 1, 3, 5, 4}},       // wedge: its base turns the other way
    {14, 19, 5, 5, {-1}},                     // pyramid
    {21, 1, 3, 3, {0, 2, 1}},                 // quadratic edge: middle node last
    {22, 3, 6, 6, {-1}},                      // quadratic triangle
    {23, 5, 8, 8, {-1}},                      // quadratic quad
    {24, 8, 10, 10, {-1}},                    // quadratic tetrahedron
    {25, 11, 20, 20, {-1}},                   // quadratic hexahedron
    // The quadratic wedge turns its base as the wedge does, and its edges with it.
    {26, 13, 15, 15, {0, 2, 1, 3, 5, 4, 8, 7, 6, 11, 10, 9, 12, 14, 13}},
    {27, 20, 13, 13, {-1}},               // quadratic pyramid
    {28, 5, 9, 8, {-1}},                  // biquadratic quad: without its centre
    {29, 11, 27, 20, {-1}},               // triquadratic hexahedron: without face and centre nodes
    {30, 4, 6, 4, {-1}},                  // quadratic-linear quad: its corners
    {31, 12, 12, 6, {0, 2, 1, 3, 5, 4}},  // quadratic-linear wedge: its corners
    {32, 13, 18, 15, {0, 2, 1, 3, 5, 4, 8, 7, 6, 11, 10, 9, 12, 14, 13}},  // biquadratic wedge
    {33, 11, 24, 20, {-1}},  // biquadratic-quadratic hexahedron
    {34, 3, 7, 6, {-1}},     // biquadratic triangle: without its centre
};

const CellMap* FindCell(int64_t vtkType)
{
  for (const CellMap& c : kCells)
    if (c.vtkType == vtkType) return &c;
  return nullptr;
}

// The tetrahedron, pyramid, wedge or hexahedron that the faces of a polyhedron cell make,
// as the VTK cell of that type: its type and its nodes in VTK order, turned so that the
// element has the orientation of that cell type whatever way the faces run. `stream` is
// the cell's face stream (face count, then per face its node count and nodes), `xyz` the
// coordinates of its `numPoints` points. False for any other polyhedron, and with
// `badNode` set for a face node outside the piece.
bool PolyhedronAsStandardCell(const int* stream, size_t length, const float* xyz, int numPoints,
                              int& vtkType, int* nodes, bool& badNode)
{
  badNode = false;
  if (length < 1) return false;
  const int numFaces = stream[0];
  if (numFaces < 4 || numFaces > 6) return false;
  const int* face[6];
  int size[6];
  size_t at = 1;
  int distinct[8];
  int numDistinct = 0, triangles = 0, quads = 0;
  for (int f = 0; f < numFaces; f++) {
    if (at >= length) return false;
    size[f] = stream[at];
    if (size[f] != 3 && size[f] != 4) return false;
    if (length - at - 1 < size_t(size[f])) return false;
    face[f] = stream + at + 1;
    (size[f] == 3 ? triangles : quads)++;
    for (int k = 0; k < size[f]; k++) {
      const int v = face[f][k];
      if (v < 0 || v >= numPoints) {
        badNode = true;
        return false;
      }
      if (std::find(distinct, distinct + numDistinct, v) != distinct + numDistinct) continue;
      if (numDistinct == 8) return false;
      distinct[numDistinct++] = v;
    }
    at += size_t(size[f]) + 1;
  }
  if (at != length) return false;
  auto sub = [&](int a, int b, int k) {
    return double(xyz[3 * size_t(a) + k] - xyz[3 * size_t(b) + k]);
  };
  // The volume six times of the tetrahedron a b c d.
  auto volume = [&](int a, int b, int c, int d) {
    const double u[3] = {sub(b, a, 0), sub(b, a, 1), sub(b, a, 2)};
    const double v[3] = {sub(c, a, 0), sub(c, a, 1), sub(c, a, 2)};
    const double w[3] = {sub(d, a, 0), sub(d, a, 1), sub(d, a, 2)};
    return u[0] * (v[1] * w[2] - v[2] * w[1]) + u[1] * (v[2] * w[0] - v[0] * w[2]) +
           u[2] * (v[0] * w[1] - v[1] * w[0]);
  };
  // Whether a and b are neighbours on a quadrilateral face.
  auto quadEdge = [&](int a, int b) {
    for (int f = 0; f < numFaces; f++)
      for (int k = 0; size[f] == 4 && k < 4; k++) {
        const int p = face[f][k], q = face[f][(k + 1) % 4];
        if ((p == a && q == b) || (p == b && q == a)) return true;
      }
    return false;
  };
  auto firstOf = [&](int faceSize) {
    for (int f = 0; f < numFaces; f++)
      if (size[f] == faceSize) return f;
    return -1;
  };
  // The nodes of the base facing the remaining ones, each with its partner across a side
  // face; false when a base node has no single partner.
  auto partners = [&](const int* base, int n, const int* top, int* across) {
    for (int k = 0; k < n; k++) {
      int found = 0;
      for (int j = 0; j < n; j++)
        if (quadEdge(base[k], top[j])) {
          across[k] = top[j];
          found++;
        }
      if (found != 1) return false;
    }
    for (int k = 0; k < n; k++)
      for (int j = k + 1; j < n; j++)
        if (across[k] == across[j]) return false;
    return true;
  };
  if (numFaces == 4 && triangles == 4 && numDistinct == 4) {
    const int* t = face[0];
    int apex = -1;
    for (int k = 0; k < 4; k++)
      if (distinct[k] != t[0] && distinct[k] != t[1] && distinct[k] != t[2]) apex = distinct[k];
    vtkType = 10;
    const bool turned = volume(t[0], t[1], t[2], apex) < 0;
    nodes[0] = t[0], nodes[1] = turned ? t[2] : t[1], nodes[2] = turned ? t[1] : t[2];
    nodes[3] = apex;
    return true;
  }
  if (numFaces == 5 && quads == 1 && triangles == 4 && numDistinct == 5) {
    const int* q = face[firstOf(4)];
    int apex = -1;
    for (int k = 0; k < 5; k++)
      if (std::find(q, q + 4, distinct[k]) == q + 4) apex = distinct[k];
    vtkType = 14;
    // The base's normal points to the apex.
    const bool turned = volume(q[0], q[1], q[2], apex) + volume(q[0], q[2], q[3], apex) < 0;
    for (int k = 0; k < 4; k++) nodes[k] = q[turned ? (4 - k) % 4 : k];
    nodes[4] = apex;
    return true;
  }
  const bool wedge = numFaces == 5 && triangles == 2 && quads == 3 && numDistinct == 6;
  const bool hexahedron = numFaces == 6 && quads == 6 && numDistinct == 8;
  if (!wedge && !hexahedron) return false;
  const int n = wedge ? 3 : 4;
  const int first = firstOf(n);
  const int* base = face[first];
  const int* top = nullptr;
  for (int f = 0; f < numFaces; f++) {
    bool apart = f != first && size[f] == n;
    for (int k = 0; apart && k < n; k++) apart = std::find(base, base + n, face[f][k]) == base + n;
    if (apart) top = face[f];
  }
  int across[4];
  if (!top || !partners(base, n, top, across)) return false;
  // The top face must run through the partners in turn, one way or the other.
  int start = int(std::find(top, top + n, across[0]) - top);
  const bool forward = top[(start + 1) % n] == across[1];
  for (int k = 0; k < n; k++)
    if (top[(start + (forward ? k : n - k)) % n] != across[k]) return false;
  // A wedge's base faces away from its top, a hexahedron's towards it.
  double v = volume(base[0], base[1], base[2], across[0]);
  if (hexahedron) v += volume(base[0], base[2], base[3], across[0]);
  const bool turned = wedge ? v > 0 : v < 0;
  vtkType = wedge ? 13 : 12;
  for (int k = 0; k < n; k++) {
    const int j = turned ? (n - k) % n : k;
    nodes[k] = base[j];
    nodes[n + k] = across[j];
  }
  return true;
}

bool PolyhedronAsElement(const int* stream, size_t length, const float* xyz, int numPoints,
                         int& code, int* nodes, int& numNodes, bool& badNode)
{
  int vtkType = 0, vtkNodes[8];
  if (!PolyhedronAsStandardCell(stream, length, xyz, numPoints, vtkType, vtkNodes, badNode))
    return false;
  const CellMap* solid = FindCell(vtkType);
  code = solid->code;
  numNodes = solid->numUsed;
  for (int k = 0; k < numNodes; k++)
    nodes[k] = vtkNodes[solid->order[0] >= 0 ? solid->order[k] : k];
  return true;
}

bool HostIsLittleEndian()
{
  const uint16_t one = 1;
  unsigned char first = 0;
  std::memcpy(&first, &one, 1);
  return first == 1;
}

template <class U>
U LoadSwapped(const uint8_t* p, bool swap)
{
  uint8_t b[sizeof(U)];
  std::memcpy(b, p, sizeof(U));
  if (swap)
    for (size_t i = 0; i < sizeof(U) / 2; i++) std::swap(b[i], b[sizeof(U) - 1 - i]);
  U value;
  std::memcpy(&value, b, sizeof(U));
  return value;
}

// Conversions into the decoded types: out-of-range integers become -1 (which every
// index check refuses), out-of-range floats become infinities.
template <class T>
T FromDouble(double v)
{
  if constexpr (std::is_same_v<T, float>) {
    if (v > double(FLT_MAX)) return HUGE_VALF;
    if (v < -double(FLT_MAX)) return -HUGE_VALF;
    return float(v);
  } else {
    if (!(v >= double(INT_MIN) && v <= double(INT_MAX))) return -1;
    return T(v);
  }
}
template <class T>
T FromInt64(int64_t v)
{
  if constexpr (std::is_same_v<T, float>)
    return float(v);
  else
    return v < INT_MIN || v > INT_MAX ? -1 : T(v);
}
template <class T>
T FromUInt64(uint64_t v)
{
  if constexpr (std::is_same_v<T, float>)
    return float(v);
  else
    return v > uint64_t(INT_MAX) ? -1 : T(v);
}

template <class T>
void ConvertValues(const uint8_t* p, size_t count, int type, bool swap, T* out)
{
  // An empty array has no buffer to copy into.
  if (count == 0) return;
  switch (type) {
    case 0:
      for (size_t i = 0; i < count; i++) out[i] = T(int8_t(p[i]));
      break;
    case 1:
      for (size_t i = 0; i < count; i++) out[i] = T(p[i]);
      break;
    case 2:
      for (size_t i = 0; i < count; i++)
        out[i] = T(int16_t(LoadSwapped<uint16_t>(p + 2 * i, swap)));
      break;
    case 3:
      for (size_t i = 0; i < count; i++) out[i] = T(LoadSwapped<uint16_t>(p + 2 * i, swap));
      break;
    case 4:
      if (std::is_same_v<T, int> && !swap) {
        std::memcpy(out, p, count * 4);
        break;
      }
      for (size_t i = 0; i < count; i++)
        out[i] = T(int32_t(LoadSwapped<uint32_t>(p + 4 * i, swap)));
      break;
    case 5:
      for (size_t i = 0; i < count; i++)
        out[i] = FromUInt64<T>(LoadSwapped<uint32_t>(p + 4 * i, swap));
      break;
    case 6:
      for (size_t i = 0; i < count; i++)
        out[i] = FromInt64<T>(int64_t(LoadSwapped<uint64_t>(p + 8 * i, swap)));
      break;
    case 7:
      for (size_t i = 0; i < count; i++)
        out[i] = FromUInt64<T>(LoadSwapped<uint64_t>(p + 8 * i, swap));
      break;
    case 8:
      if (std::is_same_v<T, float> && !swap) {
        std::memcpy(out, p, count * 4);
        break;
      }
      for (size_t i = 0; i < count; i++) {
        const uint32_t bits = LoadSwapped<uint32_t>(p + 4 * i, swap);
        float f;
        std::memcpy(&f, &bits, 4);
        out[i] = FromDouble<T>(f);
      }
      break;
    default:
      for (size_t i = 0; i < count; i++) {
        const uint64_t bits = LoadSwapped<uint64_t>(p + 8 * i, swap);
        double d;
        std::memcpy(&d, &bits, 8);
        out[i] = FromDouble<T>(d);
      }
      break;
  }
}

// The value of each base64 character; 64 for white space, 65 for '=', 66 for others.
struct Base64Table {
  uint8_t value[256];
  Base64Table()
  {
    for (int c = 0; c < 256; c++) value[c] = 66;
    for (int c = 0; c < 26; c++) value['A' + c] = uint8_t(c), value['a' + c] = uint8_t(26 + c);
    for (int c = 0; c < 10; c++) value['0' + c] = uint8_t(52 + c);
    value[uint8_t('+')] = 62;
    value[uint8_t('/')] = 63;
    for (char c : {' ', '\n', '\r', '\t'}) value[uint8_t(c)] = 64;
    value[uint8_t('=')] = 65;
  }
};
const Base64Table kBase64;

// Sizes v to n values for being filled once. Fresh storage for a large array is advised
// for huge pages before anything touches it: its first writes fault in 2 MiB at a time
// instead of 4 KiB. What v held is dropped.
template <class T>
void SizeForFilling(std::vector<T>& v, size_t n)
{
  if (v.capacity() < n) {
    std::vector<T>().swap(v);
    v.reserve(n);
    if (KxAPIGetUseHugePages()) platform::AdviseHugePages(v.data(), n * sizeof(T));
  }
  v.resize(n);
}

// new[] of n values that a record takes over, advised as above.
template <class T>
T* NewFilledArray(size_t n)
{
  T* array = new (std::nothrow) T[n];
  if (array && KxAPIGetUseHugePages()) platform::AdviseHugePages(array, n * sizeof(T));
  return array;
}

// In the innermost loop of every ASCII array.
inline bool IsSpace(char c)
{
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The value of eight digits 0..9, one per byte, the first in the lowest byte.
inline uint64_t EightDigits(uint64_t v)
{
  v = v * 10 + (v >> 8);
  return ((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32)) +
          ((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32))) >>
         32;
}

// The plain decimal digits at p, at most 18 of them (which cannot overflow): their count,
// 0 when p holds none, and their value. Eight characters are looked at together where
// the text has them.
inline int ScanDigits(const char* p, const char* end, uint64_t& value)
{
  int count = 0;
  value = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (end - p >= 8) {
    uint64_t chunk;
    std::memcpy(&chunk, p, 8);
    // Digits become 0..9; any other byte gets its high bit set, by itself or after adding
    // 0x76 (a carry out of a flagged byte reaches only bytes after it).
    const uint64_t x = chunk ^ 0x3030303030303030ull;
    const uint64_t flags = ((x + 0x7676767676767676ull) | x) & 0x8080808080808080ull;
    if (flags) {
      count = __builtin_ctzll(flags) >> 3;
      // The digits moved to the top, zeros in front: the same number.
      if (count > 0) value = EightDigits(x << (8 * (8 - count)));
      return count;
    }
    value = EightDigits(x);
    count = 8;
  }
#endif
  for (const char* q = p + count; q < end && count < 18 && unsigned(*q - '0') < 10u; q++, count++)
    value = value * 10 + unsigned(*q - '0');
  return count;
}

// Decodes quads from text[pos] on, skipping white space, until out holds at least `want`
// bytes, a padded quad closes the block, or the text ends. False on a character outside
// the alphabet (`pos` then at it) or a quad cut short.
bool DecodeBase64(std::string_view text, size_t& pos, uint64_t want, std::vector<uint8_t>& out,
                  bool& padded)
{
  padded = false;
  size_t n = out.size();
  if (want <= n) return true;
  // Room for what the rest of the text can give, at most what is wanted (and a quad more).
  const size_t room = (text.size() - std::min(pos, text.size())) / 4 * 3;
  out.resize(size_t(std::min<uint64_t>(want - n + 3, room + 3)) + n);
  uint8_t* o = out.data();
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  bool ok = true;
  while (n < want) {
    // Whole quads without white space, the usual case.
    while (n + 3 <= out.size() && n < want && pos + 4 <= size) {
      const uint32_t a = kBase64.value[t[pos]], b = kBase64.value[t[pos + 1]],
                     c = kBase64.value[t[pos + 2]], d = kBase64.value[t[pos + 3]];
      if ((a | b | c | d) >= 64) break;
      const uint32_t bits = a << 18 | b << 12 | c << 6 | d;
      o[n] = uint8_t(bits >> 16);
      o[n + 1] = uint8_t(bits >> 8);
      o[n + 2] = uint8_t(bits);
      n += 3;
      pos += 4;
    }
    if (n >= want) break;
    // A quad with white space or padding, one character at a time.
    uint32_t v[4];
    int got = 0, pads = 0;
    while (got < 4 && pos < size) {
      const uint32_t x = kBase64.value[t[pos++]];
      if (x == 64) continue;
      if (x == 66 || (x < 64 && pads)) {
        ok = false;
        pos--;
        break;
      }
      if (x == 65) pads++;
      v[got++] = x == 65 ? 0 : x;
    }
    if (!ok || got == 0) break;  // a bad character, or the text ended
    if (got < 4 || pads > 2) {
      ok = false;
      break;
    }
    if (n + 3 > out.size()) {
      out.resize(n + 3);
      o = out.data();
    }
    const uint32_t bits = v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3];
    o[n++] = uint8_t(bits >> 16);
    if (pads < 2) o[n++] = uint8_t(bits >> 8);
    if (pads < 1) o[n++] = uint8_t(bits);
    if (pads) {
      padded = true;
      break;
    }
  }
  out.resize(n);
  return ok;
}

// " (DataArray at line 12)": the element's tag and the line of the file it begins on;
// empty when not known.
std::string ElementPlace(const VtkXmlElement& e)
{
  const long long at = e.offset();
  if (at < 0 || !e.file()) return std::string();
  return " (" + e.name() + " at line " + std::to_string(e.file()->lineOf(size_t(at))) + ")";
}

struct Decoder {
  const VtkXmlFile* file;
  const KxString* path;
  bool swap;
  int headerSize;
  int compressor;  // 0 none, 1 zlib blocks, 2 one this reader does not know
  std::string compressorName;
  bool appendedBase64;
  std::string_view appended;
  KxString message;
  int code = KX_ERR_INCONSISTENT_DATA;  // of the last failure

  // Every refusal names the array and the line its element begins on, after what is
  // wrong and, in `detail`, where in the file.
  bool Fail(const Array& a, const char* what, const std::string& detail = std::string())
  {
    message =
        KxString::Formatted(u"Error reading Vtu file %s : array %hs %hs%hs%hs", ~*path,
                            a.name.c_str(), what, detail.c_str(), ElementPlace(a.element).c_str());
    return false;
  }

  // " at line L, byte B" of a character of the file; empty when `p` points elsewhere (into
  // text the parser holds).
  std::string At(const char* p) const
  {
    const long long at = file ? file->offsetOf(p) : -1;
    return at < 0 ? std::string() : " at " + file->place(size_t(at));
  }

  // " from byte B" of raw bytes in the file; empty when `p` points elsewhere (into bytes
  // decoded from base64).
  std::string RawAt(const char* p) const
  {
    const long long at = file ? file->offsetOf(p) : -1;
    return at < 0 ? std::string() : " from byte " + std::to_string(at);
  }

  // A value of a text array that is no number, named where it begins or, when a zero byte
  // spoils it, where that byte is.
  bool NotANumber(const Array& a, const char* p, const char* end)
  {
    const char* q = p;
    while (q < end && *q && !IsSpace(*q)) q++;
    return Fail(a, "holds text that is no number", At(q < end && !*q ? q : p));
  }

  // Where the appended block ends, and whether the file ends there.
  std::string AppendedEnd() const
  {
    if (!file) return std::string();
    return " the end of the appended data at byte " +
           std::to_string(file->appendedStart() + appended.size()) +
           (file->appendedClosed() ? "" : ", where the file ends");
  }

  // An appended array whose offset, or the size header there, lies beyond the block.
  bool FailOffset(const Array& a)
  {
    const std::string at = file ? " (byte " +
                                      std::to_string(file->appendedStart() + uint64_t(a.offset)) +
                                      " of the file)"
                                : std::string();
    const bool header = uint64_t(a.offset) <= appended.size();
    return Fail(a, "has an offset beyond the appended data",
                (header ? ": its size header at offset " : ": offset ") + std::to_string(a.offset) +
                    at + (header ? " runs past" : " lies past") + AppendedEnd());
  }

  uint64_t Header(const uint8_t* p) const
  {
    return headerSize == 8 ? LoadSwapped<uint64_t>(p, swap) : LoadSwapped<uint32_t>(p, swap);
  }

  // The base64 text of an array and where its bytes begin: its content inline, its
  // offset into the appended block.
  bool Base64Start(const Array& a, std::string_view& text, size_t& pos)
  {
    text = a.format == 2 ? appended : a.text;
    pos = 0;
    if (a.format != 2) return true;
    if (uint64_t(a.offset) > appended.size()) return FailOffset(a);
    pos = size_t(a.offset);
    return true;
  }

  // The data bytes of a binary array (inline or appended), header checked.
  bool Bytes(const Array& a, std::vector<uint8_t>& scratch, const uint8_t*& data, uint64_t& n)
  {
    const size_t hs = size_t(headerSize);
    if (a.format == 2 && !appendedBase64) {
      if (uint64_t(a.offset) > appended.size() || appended.size() - size_t(a.offset) < hs)
        return FailOffset(a);
      const uint8_t* p = reinterpret_cast<const uint8_t*>(appended.data()) + a.offset;
      n = Header(p);
      if (n > appended.size() - size_t(a.offset) - hs)
        return Fail(a, "is longer than the appended data",
                    ": its " + std::to_string(n) + " bytes" +
                        RawAt(appended.data() + a.offset + hs) + " run past" + AppendedEnd());
      data = p + hs;
      return true;
    }
    std::string_view text;
    size_t pos = 0;
    if (!Base64Start(a, text, pos)) return false;
    bool padded = false;
    scratch.clear();
    if (!DecodeBase64(text, pos, hs, scratch, padded))
      return Fail(a, "holds invalid base64 text", At(text.data() + pos));
    if (scratch.size() < hs)
      return Fail(a, "has no complete size header",
                  ": its base64 text ends" + At(text.data() + pos));
    n = Header(scratch.data());
    // A padded block that holds only the header was written apart from its data; any
    // other padded block was the whole array.
    const bool apart = padded && scratch.size() == hs;
    // Base64 text cannot yield more bytes than it has characters.
    if (n > text.size()) return Fail(a, "is longer than its text");
    if ((apart || !padded) && scratch.size() - hs < n &&
        !DecodeBase64(text, pos, hs + n, scratch, padded))
      return Fail(a, "holds invalid base64 text", At(text.data() + pos));
    if (scratch.size() - hs < n)
      return Fail(a, "is shorter than its size header",
                  ": " + std::to_string(scratch.size() - hs) + " of its " + std::to_string(n) +
                      " bytes, its base64 text ending" + At(text.data() + pos));
    data = scratch.data() + hs;
    return true;
  }

  // The bytes of an array written in zlib blocks: a size header (the block count, the
  // size of a whole block, the size of the last block or 0 when it is whole, then each
  // block's compressed size) and the compressed blocks. In base64 the header may be encoded
  // apart from the blocks. `want` is the size the array must have (all ones: unknown).
  bool Inflate(const Array& a, uint64_t want, std::vector<uint8_t>& scratch,
               std::vector<uint8_t>& out)
  {
    const uint64_t hs = uint64_t(headerSize);
    const uint8_t* head = nullptr;
    const uint8_t* blocks = nullptr;
    uint64_t count = 0, available = 0;
    if (a.format == 2 && !appendedBase64) {
      if (uint64_t(a.offset) > appended.size()) return FailOffset(a);
      head = reinterpret_cast<const uint8_t*>(appended.data()) + a.offset;
      available = appended.size() - size_t(a.offset);
      if (available < 3 * hs)
        return Fail(a, "has no complete size header", ": it runs past" + AppendedEnd());
      count = Header(head);
      if (count > (available - 3 * hs) / hs) return Fail(a, "has more blocks than its data");
      blocks = head + (3 + count) * hs;
      available -= (3 + count) * hs;
    } else {
      std::string_view text;
      size_t pos = 0;
      if (!Base64Start(a, text, pos)) return false;
      bool padded = false;
      scratch.clear();
      if (!DecodeBase64(text, pos, 3 * hs, scratch, padded))
        return Fail(a, "holds invalid base64 text", At(text.data() + pos));
      if (scratch.size() < 3 * hs)
        return Fail(a, "has no complete size header",
                    ": its base64 text ends" + At(text.data() + pos));
      count = Header(scratch.data());
      // Base64 text cannot yield more bytes than it has characters.
      if (count > text.size() / hs) return Fail(a, "has more blocks than its text");
      const uint64_t headBytes = (3 + count) * hs;
      if (!padded && !DecodeBase64(text, pos, headBytes, scratch, padded))
        return Fail(a, "holds invalid base64 text", At(text.data() + pos));
      if (scratch.size() < headBytes)
        return Fail(a, "has no complete size header",
                    ": its base64 text ends" + At(text.data() + pos));
      uint64_t compressedBytes = 0;
      for (uint64_t b = 0; b < count; b++) {
        compressedBytes += Header(scratch.data() + (3 + b) * hs);
        if (compressedBytes > text.size()) return Fail(a, "is longer than its text");
      }
      // A header that ended in padding was encoded apart: the blocks begin a new quad.
      if ((!padded || scratch.size() == headBytes) &&
          scratch.size() < headBytes + compressedBytes &&
          !DecodeBase64(text, pos, headBytes + compressedBytes, scratch, padded))
        return Fail(a, "holds invalid base64 text", At(text.data() + pos));
      if (scratch.size() < headBytes + compressedBytes)
        return Fail(a, "is shorter than its size header",
                    ": its base64 text ends" + At(text.data() + pos));
      head = scratch.data();
      blocks = head + headBytes;
      available = scratch.size() - headBytes;
    }
    const uint64_t whole = Header(head + hs), last = Header(head + 2 * hs);
    if (count > 0 && (whole == 0 || last > whole)) return Fail(a, "has a bad block size");
    // Deflate shrinks at most 1032 to 1: a size its blocks cannot hold is refused before
    // anything is allocated.
    uint64_t total = 0, compressedBytes = 0;
    for (uint64_t b = 0; b < count; b++) {
      const uint64_t c = Header(head + (3 + b) * hs);
      const uint64_t size = b + 1 == count && last ? last : whole;
      if (c > available - compressedBytes)
        return Fail(
            a, "is longer than its data",
            ": block " + std::to_string(b + 1) + " of " + std::to_string(count) +
                (a.format == 2 && !appendedBase64 ? " runs past" + AppendedEnd() : std::string()));
      if (size > c * 1032 + 64)
        return Fail(a, "has a block larger than its compressed size allows");
      compressedBytes += c;
      total += size;
    }
    if (want != ~uint64_t(0) && total != want)
      return Fail(a, "has a value count that does not fit its piece");
    if (total > uint64_t(INT_MAX) * 64) return Fail(a, "is too large");
    // The output grows with what the blocks really give: a header that claims more than
    // they hold costs no more memory than a few times the compressed bytes.
    size_t room = size_t(std::min<uint64_t>(total, compressedBytes * 64 + (uint64_t(1) << 20)));
    SizeForFilling(out, room);
    uint64_t at = 0, from = 0;
    for (uint64_t b = 0; b < count; b++) {
      const uint64_t c = Header(head + (3 + b) * hs);
      const uint64_t size = b + 1 == count && last ? last : whole;
      z_stream z{};
      if (inflateInit(&z) != Z_OK) return Fail(a, "cannot be inflated");
      z.next_in = const_cast<Bytef*>(blocks + from);
      z.avail_in = uInt(c);
      int status = Z_OK;
      uint64_t done = 0;
      while (status == Z_OK) {
        // Past the block's size one spare byte is offered: the stream must end there.
        Bytef spare = 0;
        if (done < size) {
          if (at + done == room) {
            room = size_t(std::min<uint64_t>(at + size, uint64_t(room) * 2));
            out.resize(room);
          }
          z.next_out = out.data() + at + done;
          z.avail_out = uInt(std::min<uint64_t>({room - at - done, size - done, 1u << 30}));
        } else {
          z.next_out = &spare;
          z.avail_out = 1;
        }
        status = inflate(&z, Z_NO_FLUSH);
        done = z.total_out;
        if (done > size) break;
      }
      inflateEnd(&z);
      if (status != Z_STREAM_END || done != size)
        return Fail(a, "holds a damaged compressed block",
                    ": block " + std::to_string(b + 1) + " of " + std::to_string(count) +
                        RawAt(reinterpret_cast<const char*>(blocks + from)));
      at += size;
      from += c;
    }
    out.resize(size_t(at));
    return true;
  }

  // All values of an array as T; `expected` values when not negative. `likely`, when not
  // negative, is the count a text array of unknown count probably holds.
  template <class T>
  bool Values(const Array& a, int64_t expected, std::vector<T>& out, int64_t likely = -1)
  {
    out.clear();
    if (a.format == 0) return Text(a, expected, likely, out, static_cast<T*>(nullptr));
    return Binary(a, expected, &out, static_cast<T*>(nullptr));
  }

  // Exactly `expected` values of an array written to `into`, which holds that many.
  template <class T>
  bool ValuesInto(const Array& a, int64_t expected, T* into)
  {
    std::vector<T> unused;
    if (a.format == 0) return Text(a, expected, -1, unused, into);
    return Binary(a, expected, &unused, into);
  }

  // A binary array into `out` (sized here) or, when `into` is given, into that buffer of
  // `expected` values.
  template <class T>
  bool Binary(const Array& a, int64_t expected, std::vector<T>* out, T* into)
  {
    const TypeInfo& type = kTypes[a.type];
    if (compressor == 2) {
      code = KX_ERR_UNSUPPORTED_FILE_FORMAT;
      message = KxString::Formatted(
          u"Error reading Vtu file %s : data arrays compressed by %hs are not supported (array "
          u"%hs)",
          ~*path, compressorName.c_str(), a.name.c_str());
      return false;
    }
    std::vector<uint8_t> scratch, inflated;
    const uint8_t* data = nullptr;
    uint64_t n = 0;
    if (compressor == 1) {
      const uint64_t want = expected >= 0 ? uint64_t(expected) * uint64_t(type.size) : ~uint64_t(0);
      if (!Inflate(a, want, scratch, inflated)) return false;
      data = inflated.data();
      n = inflated.size();
    } else if (!Bytes(a, scratch, data, n)) {
      return false;
    }
    if (n % uint64_t(type.size) != 0) return Fail(a, "has a size that is no multiple of its type");
    const uint64_t count = n / uint64_t(type.size);
    if (expected >= 0 && count != uint64_t(expected))
      return Fail(a, "has a value count that does not fit its piece");
    if (count > uint64_t(INT_MAX) * 64) return Fail(a, "is too large");
    if (!into) {
      SizeForFilling(*out, size_t(count));
      into = out->data();
    }
    ConvertValues(data, size_t(count), a.type, swap, into);
    return true;
  }

  // A text array into `out` or, when `into` is given, into that buffer of `expected`
  // values (then `out` stays untouched).
  template <class T>
  bool Text(const Array& a, int64_t expected, int64_t likely, std::vector<T>& out, T* into)
  {
    const char* p = a.text.data();
    const char* end = p + a.text.size();
    // The values go straight into place. A number never takes less than two characters
    // with its separator, which bounds the count; an unknown count starts from the
    // likely one and grows.
    const int64_t bound = int64_t(a.text.size() / 2 + 1);
    const bool known = expected >= 0;
    // Where the text ends, after the values it gave.
    auto fewer = [&](size_t got) {
      return Fail(a, "has a value count that does not fit its piece",
                  ": " + std::to_string(got) + " values of the " + std::to_string(expected) +
                      " it needs, its text ending" + At(end));
    };
    if (known && expected > bound) {
      // Too short to hold them: counted only to say so.
      size_t got = 0;
      for (const char* q = p; q < end;) {
        while (q < end && IsSpace(*q)) q++;
        if (q == end) break;
        got++;
        while (q < end && !IsSpace(*q)) q++;
      }
      return fewer(got);
    }
    size_t n = 0;
    if (!into)
      SizeForFilling(out, size_t(known ? expected : likely >= 0 ? std::min(likely, bound) : bound));
    T* values = into ? into : out.data();
    size_t capacity = into ? size_t(expected) : out.size();
    const bool floating = kTypes[a.type].kind == kFloat;
    while (true) {
      while (p < end && IsSpace(*p)) p++;
      if (p == end) break;
      if (n == capacity) {
        if (known)
          return Fail(a, "has a value count that does not fit its piece",
                      ": more than the " + std::to_string(expected) + " values it needs, value " +
                          std::to_string(n + 1) + At(p));
        if (int64_t(capacity) >= bound)
          return Fail(a, "has a value count that does not fit its piece", At(p));
        out.resize(size_t(std::min(int64_t(capacity) * 2 + 16, bound)));
        values = out.data();
        capacity = out.size();
      }
      if (*p == '+') p++;
      if constexpr (std::is_same_v<T, float>) {
        // A whole number up to 2^24 is exactly a float: plain digits of one need no general
        // conversion. Anything else takes the general road.
        const bool negative = *p == '-';
        uint64_t digits = 0;
        const int count = ScanDigits(p + negative, end, digits);
        const char* q = p + negative + count;
        if (count > 0 && digits <= (uint64_t(1) << 24) && (q == end || IsSpace(*q))) {
          values[n++] = negative ? -float(digits) : float(digits);
          p = q;
          continue;
        }
        float f = 0;
        auto r = std::from_chars(p, end, f);
        if (r.ec == std::errc::result_out_of_range) {
          double d = 0;
          r = std::from_chars(p, end, d);
          f = r.ec == std::errc() ? FromDouble<float>(d) : (*p == '-' ? -HUGE_VALF : HUGE_VALF);
          if (r.ec != std::errc()) r.ec = std::errc();
        }
        if (r.ec != std::errc() || (r.ptr < end && !IsSpace(*r.ptr))) return NotANumber(a, p, end);
        values[n++] = f;
        p = r.ptr;
      } else {
        if (floating) {
          double d = 0;
          auto r = std::from_chars(p, end, d);
          if (r.ec != std::errc() || (r.ptr < end && !IsSpace(*r.ptr)))
            return NotANumber(a, p, end);
          values[n++] = FromDouble<T>(d);
          p = r.ptr;
        } else {
          // Plain digits, the usual form, without the general conversion; at most 18 of
          // them cannot overflow. Anything else takes the general road.
          uint64_t digits = 0;
          const char* q = p + ScanDigits(p, end, digits);
          if (q > p && (q == end || IsSpace(*q))) {
            values[n++] = FromInt64<T>(int64_t(digits));
            p = q;
            continue;
          }
          long long v = 0;
          auto r = std::from_chars(p, end, v);
          if (r.ec == std::errc::result_out_of_range) {
            v = -1;
            while (r.ptr < end && !IsSpace(*r.ptr)) r.ptr++;
            r.ec = std::errc();
          }
          if (r.ec != std::errc() || (r.ptr < end && !IsSpace(*r.ptr)))
            return NotANumber(a, p, end);
          values[n++] = FromInt64<T>(v);
          p = r.ptr;
        }
      }
    }
    if (known && int64_t(n) != expected) return fewer(n);
    if (!into) out.resize(n);
    return true;
  }
};

bool ReadCount(const VtkXmlElement& e, const char* name, int64_t& value)
{
  const std::string text = e.attributeAsString(name, "");
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, value);
  return !text.empty() && r.ec == std::errc() && r.ptr == end && value >= 0 && value <= INT_MAX;
}

}  // namespace vtugrid

using namespace vtugrid;

UnstructuredGrid::UnstructuredGrid() {}

UnstructuredGrid::~UnstructuredGrid() {}

bool UnstructuredGrid::fail(KxError* error, const char* function, int code,
                            const KxString& message) const
{
  if (error) {
    error->Clear();
    error->SetLocation(KxMakeLocation("UnstructuredGrid", function, 0));
    error->SetCode(code);
    error->SetMessage(message);
  }
  return false;
}

bool UnstructuredGrid::open(const KxString& path, KxError* error)
{
  m_sPath = path;
  m_pFile.reset(new (std::nothrow) VtkXmlFile(path));
  if (!m_pFile) return fail(error, "UnstructuredGrid::open()", KX_ERR_ALLOC, KxString());
  if (!m_pFile->parse(error)) return false;
  return parsePieces(m_pFile->root(), error) && readCells(error);
}

bool UnstructuredGrid::openText(const KxString& path, std::string text, KxError* error)
{
  m_sPath = path;
  m_pFile.reset(new (std::nothrow) VtkXmlFile(path));
  if (!m_pFile) return fail(error, "UnstructuredGrid::open()", KX_ERR_ALLOC, KxString());
  if (!m_pFile->parseText(std::move(text), error)) return false;
  return parsePieces(m_pFile->root(), error) && readCells(error);
}

bool UnstructuredGrid::parsePieces(const VtkXmlElement& root, KxError* error)
{
  const char* where = "UnstructuredGrid::open()";
  // What is wrong, and the element it is wrong in with the line that element begins on.
  auto bad = [&](const std::string& what, const VtkXmlElement& in) {
    return fail(error, where, KX_ERR_INCONSISTENT_DATA,
                KxString::Formatted(u"Error reading Vtu file %s : %hs%hs", ~m_sPath, what.c_str(),
                                    ElementPlace(in).c_str()));
  };
  if (root.name() != "VTKFile" || root.attributeAsString("type", "") != "UnstructuredGrid")
    return fail(error, where, KX_ERR_UNSUPPORTED_FILE_FORMAT,
                KxString::Formatted(u"Error reading Vtu file %s : not an unstructured grid file",
                                    ~m_sPath));
  m_bSwap =
      (root.attributeAsString("byte_order", "LittleEndian") == "BigEndian") == HostIsLittleEndian();
  const std::string header = root.attributeAsString("header_type", "UInt32");
  if (header != "UInt32" && header != "UInt64")
    return fail(error, where, KX_ERR_UNSUPPORTED_FILE_FORMAT,
                KxString::Formatted(u"Error reading Vtu file %s : header type %hs is not supported",
                                    ~m_sPath, header.c_str()));
  m_iHeaderSize = header == "UInt64" ? 8 : 4;
  const VtkXmlElement grid = root.uniqueChild("UnstructuredGrid");
  if (grid.isNull()) return bad("the UnstructuredGrid element is missing or not unique", root);
  const int numPieces = grid.numberOfChildren("Piece");
  if (numPieces < 1) return bad("the grid has no Piece", grid);
  const bool appended = m_pFile->hasAppendedData();

  auto readArray = [&](const VtkXmlElement& e, Array& a) {
    a.name = e.attributeAsString("Name", "");
    a.element = e;
    a.type = FindType(e.attributeAsString("type", ""));
    const double components = e.attributeAsDouble("NumberOfComponents", 1);
    const std::string format = e.attributeAsString("format", "ascii");
    const std::string name = "array " + a.name;
    if (a.type < 0) return bad(name + " has an unknown type", e);
    if (!(components >= 1 && components <= 4096))
      return bad(name + " has a bad component count", e);
    a.components = int64_t(components);
    if (format == "ascii" || format == "binary") {
      a.format = format == "ascii" ? 0 : 1;
      a.text = e.content();
    } else if (format == "appended") {
      a.format = 2;
      // An offset is a whole number of bytes; anything else (a fraction, an exponent, a
      // number beyond 64 bits) is refused rather than converted.
      const std::string offset = e.attributeAsString("offset", "");
      const char* end = offset.data() + offset.size();
      const auto parsed = std::from_chars(offset.data(), end, a.offset);
      if (!appended || offset.empty() || parsed.ec != std::errc() || parsed.ptr != end ||
          a.offset < 0)
        return bad(name + " has no appended data at its offset", e);
    } else {
      return bad(name + " has an unknown format", e);
    }
    return true;
  };

  m_pieces.assign(size_t(numPieces), Piece());
  m_results.clear();
  int64_t totalPoints = 0, totalCells = 0;
  // The counts are checked against what the file can hold before the geometry is sized
  // from them: a point's coordinates and a cell's start and type take at least a byte of
  // the file each, or 1/1032 of one in zlib blocks (the most deflate shrinks). The
  // refusal names the first Piece that counts beyond.
  const bool zlib = root.attributeAsString("compressor", "") == "vtkZLibDataCompressor";
  const uint64_t holds = uint64_t(m_pFile->size()) * (zlib ? 1032 : 1) + 4096;
  VtkXmlElement beyond;
  for (int p = 0; p < numPieces; p++) {
    const VtkXmlElement piece = grid.child("Piece", p);
    Piece& target = m_pieces[size_t(p)];
    target.element = piece;
    if (!ReadCount(piece, "NumberOfPoints", target.numPoints) ||
        !ReadCount(piece, "NumberOfCells", target.numCells))
      return bad("a Piece has no valid NumberOfPoints or NumberOfCells", piece);
    totalPoints += target.numPoints;
    totalCells += target.numCells;
    if (totalPoints > INT_MAX || totalCells > INT_MAX) return bad("the grid is too large", piece);
    if (beyond.isNull() && (uint64_t(totalPoints) > holds || uint64_t(totalCells) > holds))
      beyond = piece;
    const VtkXmlElement points = piece.uniqueChild("Points");
    if (!points.isNull()) {
      const VtkXmlElement array = points.uniqueChild("DataArray");
      if (array.isNull()) return bad("the Points element has no unique DataArray", points);
      if (!readArray(array, target.points)) return false;
      if (target.points.components != 3) return bad("the points have no 3 components", array);
      target.hasPoints = true;
    }
    if (target.numPoints > 0 && !target.hasPoints) return bad("a Piece has no Points", piece);
    const VtkXmlElement cells = piece.uniqueChild("Cells");
    if (!cells.isNull()) {
      Array* cellArrays[3] = {&target.connectivity, &target.offsets, &target.types};
      const char* names[3] = {"connectivity", "offsets", "types"};
      for (int k = 0; k < 3; k++) {
        VtkXmlElement found;
        for (int i = 0; i < cells.numberOfChildren("DataArray"); i++) {
          const VtkXmlElement e = cells.child("DataArray", i);
          if (e.attributeAsString("Name", "") == names[k]) {
            found = e;
            break;
          }
        }
        if (found.isNull())
          return bad(std::string("the Cells element has no ") + names[k] + " array", cells);
        if (!readArray(found, *cellArrays[k])) return false;
      }
      // Polyhedron cells give their faces in two further arrays, both or neither.
      bool faces = false, faceOffsets = false;
      for (int i = 0; i < cells.numberOfChildren("DataArray"); i++) {
        const VtkXmlElement e = cells.child("DataArray", i);
        const std::string name = e.attributeAsString("Name", "");
        if (name == "faces" || name == "faceoffsets") {
          if (!readArray(e, name == "faces" ? target.faces : target.faceOffsets)) return false;
          (name == "faces" ? faces : faceOffsets) = true;
        }
      }
      target.hasFaces = faces && faceOffsets;
      target.hasCells = true;
    }
    if (target.numCells > 0 && !target.hasCells) return bad("a Piece has no Cells", piece);
    for (int section = 0; section < 2; section++) {
      const VtkXmlElement data = piece.uniqueChild(section == 0 ? "PointData" : "CellData");
      std::vector<Array>& list = section == 0 ? target.pointData : target.cellData;
      for (int i = 0; !data.isNull() && i < data.numberOfChildren("DataArray"); i++) {
        Array a;
        const VtkXmlElement e = data.child("DataArray", i);
        if (!readArray(e, a)) return false;
        // Names are UTF-8 in the file.
        const KxString wide = KxStringFromUTF8(a.name.c_str(), int(a.name.size()));
        const int id = findResultID(wide);
        if (id < 0) {
          Result r;
          r.m_iID = int(m_results.size()) + 1;
          r.m_iNumComponents = int(a.components);
          r.m_sName = wide;
          r.m_bPointData = section == 0;
          m_results.push_back(r);
        } else {
          const Result& r = m_results[size_t(id - 1)];
          if (r.m_iNumComponents != a.components || r.m_bPointData != (section == 0))
            return bad("array " + a.name + " differs between pieces", e);
        }
        list.push_back(a);
      }
    }
  }
  if (uint64_t(totalPoints) > holds || uint64_t(totalCells) > holds)
    return bad("the pieces count more points or cells than the file holds: " +
                   std::to_string(totalPoints) + " points and " + std::to_string(totalCells) +
                   " cells in " + std::to_string(m_pFile->size()) + " bytes",
               beyond);
  m_iNumPoints = int(totalPoints);
  m_iNumCells = int(totalCells);
  return true;
}

bool UnstructuredGrid::readCells(KxError* error)
{
  const char* where = "UnstructuredGrid::open()";
  Decoder decoder = makeDecoder();
  auto failed = [&]() { return fail(error, where, decoder.code, decoder.message); };
  // What is wrong, and the element it is wrong in with the line that element begins on.
  auto bad = [&](const std::string& what, const VtkXmlElement& in) {
    return fail(error, where, KX_ERR_INCONSISTENT_DATA,
                KxString::Formatted(u"Error reading Vtu file %s : %hs%hs", ~m_sPath, what.c_str(),
                                    ElementPlace(in).c_str()));
  };
  m_coordinates.clear();
  m_connectivity.clear();
  m_starts.clear();
  m_types.clear();
  SizeForFilling(m_coordinates, size_t(m_iNumPoints) * 3);
  m_coordinates.clear();
  SizeForFilling(m_starts, size_t(m_iNumCells));
  SizeForFilling(m_types, size_t(m_iNumCells));
  m_starts.clear();
  m_types.clear();
  std::vector<float> coordinates;
  std::vector<int> connectivity, offsets, types, faces, faceOffsets;
  int64_t pointBase = 0, cellBase = 0;
  // " at cell C" (counted from 1 over the grid, as the warning counts them).
  auto cellNote = [&](int64_t c) { return " at cell " + std::to_string(cellBase + c + 1); };
  // Cells that name one point twice: a damaged connectivity (zeroed, or a number changed)
  // reads so, a collapsed cell too; the first is named in the open's warning.
  int64_t repeating = 0, firstRepeating = -1;
  m_sWarning = KxString();
  for (const Piece& piece : m_pieces) {
    if (piece.hasPoints) {
      if (!decoder.Values(piece.points, piece.numPoints * 3, coordinates)) return failed();
      if (m_coordinates.empty())
        m_coordinates.swap(coordinates);
      else
        m_coordinates.insert(m_coordinates.end(), coordinates.begin(), coordinates.end());
    }
    if (piece.hasCells) {
      // The last offset is the connectivity's length when the file is sound.
      if (!decoder.Values(piece.offsets, piece.numCells, offsets) ||
          !decoder.Values(piece.connectivity, -1, connectivity,
                          offsets.empty() ? -1 : std::max(0, offsets.back())) ||
          !decoder.Values(piece.types, piece.numCells, types))
        return failed();
      const bool polyhedra = std::find(types.begin(), types.end(), 42) != types.end();
      if (polyhedra && !piece.hasFaces)
        return bad("polyhedron cells without faces and faceoffsets arrays", piece.element);
      if (polyhedra && (!decoder.Values(piece.faceOffsets, piece.numCells, faceOffsets) ||
                        !decoder.Values(piece.faces, -1, faces)))
        return failed();
      int64_t faceStart = 0;  // where the next polyhedron's face stream begins
      const int64_t length = int64_t(connectivity.size());
      const int64_t base = int64_t(m_connectivity.size());
      if (base + length > INT_MAX)
        return bad("the connectivity is too large", piece.connectivity.element);
      for (size_t k = 0; k < connectivity.size(); k++)
        if (connectivity[k] < 0 || connectivity[k] >= piece.numPoints)
          return bad("array connectivity refers to a point outside its piece: value " +
                         std::to_string(k + 1) + " is " + std::to_string(connectivity[k]) +
                         ", of " + std::to_string(piece.numPoints) + " points",
                     piece.connectivity.element);
      int64_t previous = 0;
      // The nodes each element keeps are packed to the front as the cells are read; a
      // cell never writes past its own first node.
      int64_t kept = 0;
      // Cells of one type usually follow each other: the table is searched on a change.
      int lastType = types.empty() ? 0 : types[0];
      const CellMap* map = FindCell(lastType);
      for (int64_t c = 0; c < piece.numCells; c++) {
        const int64_t offset = offsets[size_t(c)];
        if (offset < previous || offset > length)
          return bad("array offsets does not ascend within the connectivity" + cellNote(c),
                     piece.offsets.element);
        if (types[size_t(c)] != lastType) map = FindCell(lastType = types[size_t(c)]);
        int nodes[20];
        if (types[size_t(c)] == 42) {
          // A polyhedron is held as the standard solid its faces make.
          const int64_t end = faceOffsets[size_t(c)];
          if (end < faceStart || end > int64_t(faces.size()))
            return bad("array faceoffsets does not ascend within the faces" + cellNote(c),
                       piece.faceOffsets.element);
          int code = 0, numNodes = 0;
          bool badNode = false;
          if (!PolyhedronAsElement(faces.data() + faceStart, size_t(end - faceStart),
                                   m_coordinates.data() + 3 * size_t(pointBase),
                                   int(piece.numPoints), code, nodes, numNodes, badNode)) {
            if (badNode)
              return bad("array faces refers to a point outside its piece" + cellNote(c),
                         piece.faces.element);
            const long long cells = std::count(types.begin(), types.end(), 42);
            return bad(std::to_string(cells) +
                           " cells of VTK cell type 42 (polyhedron), of which one is no "
                           "tetrahedron, pyramid, wedge or hexahedron, which this reader does "
                           "not read: the first" +
                           cellNote(c),
                       piece.faces.element);
          }
          faceStart = end;
          if (offset - previous != numNodes)
            return bad("a polyhedron's points and faces disagree" + cellNote(c),
                       piece.faces.element);
          for (int k = 0; k < numNodes; k++) connectivity[size_t(kept + k)] = nodes[k];
          m_starts.push_back(int(base + kept));
          m_types.push_back(code);
          kept += numNodes;
          previous = offset;
          continue;
        }
        // A cell that no element type holds would be drawn as nothing: the file is
        // refused, naming the type and how many cells have it.
        if (!map) {
          const int unknown = types[size_t(c)];
          const long long cells = std::count(types.begin(), types.end(), unknown);
          return bad(std::to_string(cells) + " cells of VTK cell type " + std::to_string(unknown) +
                         ", which this reader does not read, the first" + cellNote(c),
                     piece.types.element);
        }
        const int64_t count = offset - previous;
        if (count != map->numNodes)
          return bad("arrays types and offsets disagree on the node count of a cell" + cellNote(c),
                     piece.types.element);
        for (int k = 0; k < map->numUsed; k++)
          nodes[k] = connectivity[size_t(previous + (map->order[0] >= 0 ? map->order[k] : k))];
        int sorted[20];
        std::copy(nodes, nodes + map->numUsed, sorted);
        std::sort(sorted, sorted + map->numUsed);
        if (std::adjacent_find(sorted, sorted + map->numUsed) != sorted + map->numUsed &&
            repeating++ == 0)
          firstRepeating = cellBase + c;
        for (int k = 0; k < map->numUsed; k++) connectivity[size_t(kept + k)] = nodes[k];
        m_starts.push_back(int(base + kept));
        m_types.push_back(map->code);
        kept += map->numUsed;
        previous = offset;
      }
      if (piece.numCells > 0 && previous != length)
        return bad("array offsets does not end at the end of the connectivity",
                   piece.offsets.element);
      connectivity.resize(size_t(kept));
      if (m_connectivity.empty() && pointBase == 0) {
        m_connectivity.swap(connectivity);
      } else {
        m_connectivity.reserve(size_t(base + length));
        for (int v : connectivity) m_connectivity.push_back(int(v + pointBase));
      }
    }
    pointBase += piece.numPoints;
    cellBase += piece.numCells;
  }
  if (repeating > 0)
    m_sWarning = KxString::Formatted(
        u"Vtu file %s : %lld cells name one point twice, the first cell %lld (counted from "
        u"1): the connectivity may be damaged",
        ~m_sPath, static_cast<long long>(repeating), static_cast<long long>(firstRepeating + 1));
  return true;
}

vtugrid::Decoder UnstructuredGrid::makeDecoder() const
{
  const VtkXmlElement root = m_pFile->root();
  const std::string compressor = root.attributeAsString("compressor", "");
  return Decoder{m_pFile.get(),
                 &m_sPath,
                 m_bSwap,
                 m_iHeaderSize,
                 compressor.empty()                      ? 0
                 : compressor == "vtkZLibDataCompressor" ? 1
                                                         : 2,
                 compressor,
                 root.uniqueChild("AppendedData").attributeAsString("encoding", "raw") == "base64",
                 m_pFile->appendedData(),
                 KxString()};
}

UnstructuredGrid::Result UnstructuredGrid::findResult(int id) const
{
  if (id >= 1 && id <= int(m_results.size())) return m_results[size_t(id - 1)];
  return Result();
}

int UnstructuredGrid::findResultID(const KxString& name) const
{
  for (const Result& r : m_results)
    if (r.m_sName == name) return r.m_iID;
  return -1;
}

bool UnstructuredGrid::readGeometry(KxFRGeometryData* geometry, KxError* error) const
{
  const char* where = "UnstructuredGrid::readGeometry()";
  if (!geometry || !m_pFile) return fail(error, where, KX_ERR_NO_DATA, KxString(u"No grid loaded"));
  std::unique_ptr<KxFRNodeGroup> nodes(new (std::nothrow) KxFRNodeGroup);
  std::unique_ptr<KxFRElementGroup> elements(new (std::nothrow) KxFRElementGroup);
  if (!nodes || !elements) return fail(error, where, KX_ERR_ALLOC, KxString());
  if (m_iNumPoints > 0) {
    if (!nodes->Allocate(m_iNumPoints, true) || !nodes->GenerateIDs(1))
      return fail(error, where, KX_ERR_ALLOC, KxString());
    float* xyz = NewFilledArray<float>(m_coordinates.size());
    if (!xyz) return fail(error, where, KX_ERR_ALLOC, KxString());
    std::memcpy(xyz, m_coordinates.data(), m_coordinates.size() * sizeof(float));
    nodes->SetCoordinates(xyz);
  }
  if (m_iNumCells > 0) {
    if (!elements->Allocate(m_iNumCells, int(m_connectivity.size()), 0, true, true) ||
        !elements->GenerateIDs(1))
      return fail(error, where, KX_ERR_ALLOC, KxString());
    int* connectivity = NewFilledArray<int>(m_connectivity.size() + 1);
    int* starts = NewFilledArray<int>(m_starts.size());
    int* types = NewFilledArray<int>(m_types.size());
    if (!connectivity || !starts || !types) {
      delete[] connectivity;
      delete[] starts;
      delete[] types;
      return fail(error, where, KX_ERR_ALLOC, KxString());
    }
    std::memcpy(connectivity, m_connectivity.data(), m_connectivity.size() * sizeof(int));
    std::memcpy(starts, m_starts.data(), m_starts.size() * sizeof(int));
    std::memcpy(types, m_types.data(), m_types.size() * sizeof(int));
    elements->SetConnectivity(connectivity);
    elements->SetStartIndices(starts);
    elements->SetTypes(types);
  }
  elements->m_iNodeGroupIndex = geometry->m_apNodeGroups.GetSize();
  if (!geometry->AddNodeGroup(nodes.get())) return fail(error, where, KX_ERR_ALLOC, KxString());
  nodes.release();
  if (!geometry->AddElementGroup(elements.get()))
    return fail(error, where, KX_ERR_ALLOC, KxString());
  elements.release();
  return true;
}

bool UnstructuredGrid::decodeResult(const Result& result, float* values, KxError* error) const
{
  const size_t c = size_t(result.m_iNumComponents);
  Decoder decoder = makeDecoder();
  std::string name;
  {
    int bytes = 0;
    std::unique_ptr<char[]> utf8(result.m_sName.ToUTF8(&bytes));
    name = utf8 ? utf8.get() : "";
  }
  // Each piece's values go straight into their place; a piece without the array leaves
  // its items undefined.
  size_t at = 0;
  for (const Piece& p : m_pieces) {
    const int64_t count = result.m_bPointData ? p.numPoints : p.numCells;
    const std::vector<Array>& list = result.m_bPointData ? p.pointData : p.cellData;
    const size_t n = size_t(count) * c;
    bool found = false;
    for (const Array& a : list) {
      if (a.name != name) continue;
      if (!decoder.ValuesInto(a, count * int64_t(c), values + at))
        return fail(error, "UnstructuredGrid::readResult()", decoder.code, decoder.message);
      found = true;
      break;
    }
    if (!found) std::fill(values + at, values + at + n, KX_FLOAT_UNDEFINED);
    at += n;
  }
  return true;
}

bool UnstructuredGrid::decodeResult(const Result& result, std::vector<float>& values,
                                    KxError* error) const
{
  const int64_t items = result.m_bPointData ? m_iNumPoints : m_iNumCells;
  values.resize(size_t(items) * size_t(result.m_iNumComponents));
  return decodeResult(result, values.data(), error);
}

namespace vtugrid {

// A value block of `items` items with `per` floats, filled by `fill(item, out)`.
template <class Fill>
bool AddBlock(KxFRResultData* results, int items, int per, Fill fill)
{
  std::unique_ptr<KxFRResultBlock> block(new (std::nothrow) KxFRResultBlock);
  if (!block || (items > 0 && !block->Allocate(items, per, false))) return false;
  float* out = block->GetValues();
  for (int i = 0; i < items; i++) fill(i, out + size_t(i) * size_t(per));
  if (!results->Add(block.get())) return false;
  block.release();
  return true;
}

}  // namespace vtugrid

bool UnstructuredGrid::decodeIntoBlock(const Result& result, KxFRResultData* results,
                                       const char* where, KxError* error) const
{
  const int items = result.m_bPointData ? m_iNumPoints : m_iNumCells;
  std::unique_ptr<KxFRResultBlock> block(new (std::nothrow) KxFRResultBlock);
  if (!block || (items > 0 && !block->Allocate(items, result.m_iNumComponents, false)))
    return fail(error, where, KX_ERR_ALLOC, KxString());
  if (!decodeResult(result, items > 0 ? block->GetValues() : nullptr, error)) return false;
  if (!results->Add(block.get())) return fail(error, where, KX_ERR_ALLOC, KxString());
  block.release();
  return true;
}

bool UnstructuredGrid::readScalarResult(KxFRResultData* results, int id, KxError* error) const
{
  const char* where = "UnstructuredGrid::readScalarResult()";
  const Result r = findResult(id);
  if (r.m_iID < 0)
    return fail(error, where, KX_ERR_ILLEGAL_PARAMS,
                KxString::Formatted(u"Error reading scalar result : result %d not found", id));
  if (r.m_iNumComponents != 1)
    return fail(error, where, KX_ERR_ILLEGAL_PARAMS,
                KxString::Formatted(u"Error reading scalar result : wrong dimension %d",
                                    r.m_iNumComponents));
  if (!results) return fail(error, where, KX_ERR_ILLEGAL_PARAMS, KxString());
  return decodeIntoBlock(r, results, where, error);
}

bool UnstructuredGrid::readVectorResult(KxFRResultData* results, int id, KxError* error) const
{
  const char* where = "UnstructuredGrid::readVectorResult()";
  const Result r = findResult(id);
  if (r.m_iID < 0)
    return fail(error, where, KX_ERR_ILLEGAL_PARAMS,
                KxString::Formatted(u"Error reading vector result : result %d not found", id));
  if (r.m_iNumComponents != 2 && r.m_iNumComponents != 3)
    return fail(error, where, KX_ERR_ILLEGAL_PARAMS,
                KxString::Formatted(u"Error reading vector result : wrong dimension %d",
                                    r.m_iNumComponents));
  if (!results) return fail(error, where, KX_ERR_ILLEGAL_PARAMS, KxString());
  // Three components are the block's own layout.
  if (r.m_iNumComponents == 3) return decodeIntoBlock(r, results, where, error);
  std::vector<float> values;
  if (!decodeResult(r, values, error)) return false;
  const int items = r.m_bPointData ? m_iNumPoints : m_iNumCells;
  const size_t c = size_t(r.m_iNumComponents);
  if (!AddBlock(results, items, 3, [&](int i, float* out) {
        const float* in = values.data() + size_t(i) * c;
        out[0] = in[0];
        out[1] = in[1];
        out[2] = c == 3 ? in[2] : (in[0] > KX_FLOAT_UNDEFINED_LIMIT ? KX_FLOAT_UNDEFINED : 0.0f);
      }))
    return fail(error, where, KX_ERR_ALLOC, KxString());
  return true;
}

bool UnstructuredGrid::readVectorResultComponent(KxFRResultData* results, int id, int component,
                                                 KxError* error) const
{
  const char* where = "UnstructuredGrid::readVectorResultComponent()";
  const Result r = findResult(id);
  if (r.m_iID < 0)
    return fail(error, where, KX_ERR_ILLEGAL_PARAMS,
                KxString::Formatted(u"Error reading vector result : result %d not found", id));
  if (component < 0 || component >= r.m_iNumComponents)
    return fail(error, where, KX_ERR_ILLEGAL_PARAMS,
                KxString::Formatted(u"Error reading vector result : component is out of range %d",
                                    component));
  std::vector<float> values;
  if (!results) return fail(error, where, KX_ERR_ILLEGAL_PARAMS, KxString());
  if (!decodeResult(r, values, error)) return false;
  const int items = r.m_bPointData ? m_iNumPoints : m_iNumCells;
  const size_t c = size_t(r.m_iNumComponents);
  if (!AddBlock(results, items, 1,
                [&](int i, float* out) { out[0] = values[size_t(i) * c + size_t(component)]; }))
    return fail(error, where, KX_ERR_ALLOC, KxString());
  return true;
}

bool UnstructuredGrid::readVectorResultMagnitude(KxFRResultData* results, int id,
                                                 KxError* error) const
{
  const char* where = "UnstructuredGrid::readVectorResultMagnitude()";
  const Result r = findResult(id);
  if (r.m_iID < 0)
    return fail(error, where, KX_ERR_ILLEGAL_PARAMS,
                KxString::Formatted(u"Error reading vector result : result %d not found", id));
  std::vector<float> values;
  if (!results) return fail(error, where, KX_ERR_ILLEGAL_PARAMS, KxString());
  if (!decodeResult(r, values, error)) return false;
  const int items = r.m_bPointData ? m_iNumPoints : m_iNumCells;
  const size_t c = size_t(r.m_iNumComponents);
  if (!AddBlock(results, items, 1, [&](int i, float* out) {
        double sum = 0;
        const float* in = values.data() + size_t(i) * c;
        for (size_t k = 0; k < c; k++) {
          if (!(std::fabs(in[k]) <= KX_FLOAT_UNDEFINED_LIMIT)) {
            out[0] = KX_FLOAT_UNDEFINED;
            return;
          }
          sum += double(in[k]) * double(in[k]);
        }
        out[0] = FromDouble<float>(std::sqrt(sum));
      }))
    return fail(error, where, KX_ERR_ALLOC, KxString());
  return true;
}
