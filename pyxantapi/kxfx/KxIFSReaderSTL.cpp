#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "KxIFSReaders.h"
#include "KxIFSText_p.h"

namespace {

const size_t kSTLHeaderSize = 84;  // 80 bytes of text and the triangle count
const size_t kSTLTriangleSize = 50;

uint32_t STLTriangleCount(const std::string& bytes)
{
  unsigned char b[4];
  std::memcpy(b, bytes.data() + 80, 4);
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

float STLFloat(const char* p)
{
  const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
  const uint32_t bits =
      uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool STLStartsWithSolid(const std::string& bytes)
{
  size_t i = 0;
  while (i < bytes.size() && KxIFSText::IsBlank(bytes[i])) i++;
  return bytes.compare(i, 5, "solid") == 0;
}

// Text files begin with "solid"; so may the header of a binary file, whose size then
// matches its triangle count exactly and whose first kilobyte names no facet.
bool STLIsText(const std::string& head, long long size)
{
  if (!STLStartsWithSolid(head)) return false;
  if (head.size() < kSTLHeaderSize || size < 0) return true;
  const unsigned long long expected =
      kSTLHeaderSize + kSTLTriangleSize * (unsigned long long)STLTriangleCount(head);
  if (expected != (unsigned long long)size) return true;
  return head.substr(0, 1024).find("facet") != std::string::npos;
}

}  // namespace

KxIFSReaderSTL::KxIFSReaderSTL() : KxIFSReader(103, "STL", "STL File", "*.stl;*.sla")
{
  SetMergePoints(true);
}

KxIFSReaderSTL::~KxIFSReaderSTL() {}

KxIFSReader* KxIFSReaderSTL::CreateInstance() const
{
  return new (std::nothrow) KxIFSReaderSTL;
}

bool KxIFSReaderSTL::Recognise(const std::string& head, long long size) const
{
  if (STLStartsWithSolid(head)) return true;
  return head.size() >= kSTLHeaderSize &&
         kSTLHeaderSize + kSTLTriangleSize * (unsigned long long)STLTriangleCount(head) ==
             (unsigned long long)size;
}

bool KxIFSReaderSTL::Parse(const std::string& bytes)
{
  return STLIsText(bytes, (long long)bytes.size()) ? ParseText(bytes) : ParseBinary(bytes);
}

bool KxIFSReaderSTL::ParseText(const std::string& bytes)
{
  KxIFSText text(bytes);
  std::string word;
  std::vector<int> loop;
  bool inLoop = false;
  int loopLine = 0;
  while (text.Next(word)) {
    if (word == "loop") {
      if (inLoop)
        return Malformed("KxIFSReaderSTL::Parse()", "Line %d: a loop inside a loop",
                         text.GetWordLine());
      inLoop = true;
      loopLine = text.GetWordLine();
      loop.clear();
    } else if (word == "vertex") {
      const int line = text.GetWordLine();
      if (!inLoop)
        return Malformed("KxIFSReaderSTL::Parse()", "Line %d: a vertex outside a loop", line);
      double x, y, z;
      if (!text.NextDouble(x) || !text.NextDouble(y) || !text.NextDouble(z))
        return Malformed("KxIFSReaderSTL::Parse()", "Line %d: a vertex needs three numbers", line);
      loop.push_back(GetNumPoints());
      if (!AddPoint(x, y, z)) return false;
    } else if (word == "endloop") {
      if (!inLoop)
        return Malformed("KxIFSReaderSTL::Parse()", "Line %d: an endloop without a loop",
                         text.GetWordLine());
      if (loop.size() < 3)
        return Malformed("KxIFSReaderSTL::Parse()", "Line %d: a facet needs three vertices",
                         text.GetWordLine());
      AddPolygon(loop.data(), int(loop.size()));
      inLoop = false;
    }
  }
  if (inLoop)
    return Malformed("KxIFSReaderSTL::Parse()",
                     "The file ends inside the facet that begins on line %d", loopLine);
  return true;
}

bool KxIFSReaderSTL::ParseBinary(const std::string& bytes)
{
  if (bytes.size() < kSTLHeaderSize)
    return Malformed("KxIFSReaderSTL::Parse()",
                     "A binary file needs %d bytes before its triangles; it has %d",
                     int(kSTLHeaderSize), int(bytes.size()));
  const uint32_t count = STLTriangleCount(bytes);
  const unsigned long long needed = kSTLHeaderSize + kSTLTriangleSize * (unsigned long long)count;
  if (needed > bytes.size())
    return Malformed("KxIFSReaderSTL::Parse()",
                     "The header gives %u triangles, which need %llu bytes; the file has %llu",
                     count, needed, (unsigned long long)bytes.size());
  for (uint32_t t = 0; t < count; t++) {
    const char* p = bytes.data() + kSTLHeaderSize + kSTLTriangleSize * t + 12;  // after the normal
    int corners[3];
    for (int k = 0; k < 3; k++, p += 12) {
      corners[k] = GetNumPoints();
      if (!AddPoint(STLFloat(p), STLFloat(p + 4), STLFloat(p + 8))) return false;
    }
    AddPolygon(corners, 3);
  }
  return true;
}
