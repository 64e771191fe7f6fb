/*
 * Carries a file from its name to a checked face set and leaves the format itself to the
 * subclasses. IsKnownFile compares the base name with the patterns and only then opens the file to
 * show its start to Recognise. Read loads the bytes for ReadBytes, which has Parse fill the set
 * and then runs CheckFaceSet. The polygons share one index list, cut up by an array of start
 * offsets, and a failed read leaves the set empty.
 */
#include "KxIFSReader.h"

#include <cmath>
#include <cstdarg>

#include "KxErrorCodes.h"
#include "KxUtf8_p.h"
#include "platform/FileSystem.h"

namespace {

const char kIFSReaderFile[] = "KxIFSReader";

// Whether the name matches the wildcard pattern ('*' any run, '?' one character),
// letters compared without case.
bool MatchesIFSPattern(const char* name, const char* pattern)
{
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      // The star and the name position it was tried at are remembered. On a later mismatch the
      // star takes in one more character and matching resumes behind it, so "a.b.asc" fits "*.asc"
      // although its first dot is followed by b.
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || (*pattern && lower(*pattern) == lower(*name))) {
      pattern++;
      name++;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') pattern++;
  return *pattern == '\0';
}

}  // namespace

KxIFSReader::KxIFSReader(int surfaceType, const char* name, const char* description,
                         const char* filter)
    : m_iSurfaceType(surfaceType), m_sName(name), m_sDescription(description), m_sFileFilter(filter)
{}

KxIFSReader::~KxIFSReader() {}

void KxIFSReader::Clear()
{
  m_afPoints.clear();
  // The leading 0 must stay, because the polygon count is the size less one and a polygon lies
  // between two neighbouring entries. Polygons of 3 and 4 corners give 0, 3, 7.
  m_aiPolygonStarts.assign(1, 0);
  m_aiIndices.clear();
}

bool KxIFSReader::IsKnownFile(const KxString& fileName) const
{
  const std::string path = KxUtf8(fileName);
  if (path.empty()) return false;
  const size_t slash = path.find_last_of('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string patterns = KxUtf8(m_sFileFilter);
  bool matched = false;
  size_t from = 0;
  while (!matched && from <= patterns.size()) {
    size_t end = patterns.find(';', from);
    if (end == std::string::npos) end = patterns.size();
    std::string pattern = patterns.substr(from, end - from);
    while (!pattern.empty() && pattern.front() == ' ') pattern.erase(0, 1);
    while (!pattern.empty() && pattern.back() == ' ') pattern.pop_back();
    matched = !pattern.empty() && MatchesIFSPattern(base.c_str(), pattern.c_str());
    // After the last pattern, end is the length of the filter, so this step moves past it and ends
    // the loop.
    from = end + 1;
  }
  if (!matched || platform::GetPathKind(path) != 1) return false;
  FILE* stream = platform::OpenFile(path, "rb");
  if (!stream) return false;
  char buffer[4096];
  const size_t n = fread(buffer, 1, sizeof buffer, stream);
  int64_t size = 0;
  const bool sized =
      platform::SeekStream(stream, 0, SEEK_END) && platform::TellStream(stream, size);
  fclose(stream);
  return sized && Recognise(std::string(buffer, n), size);
}

bool KxIFSReader::Read(const KxString& fileName)
{
  Clear();
  ClearError();
  const std::string path = KxUtf8(fileName);
  if (path.empty() || platform::GetPathKind(path) != 1)
    return SetError(KX_LOC("KxIFSReader::Read()"), KX_ERR_FILE_NOT_FOUND, u"File name '%s'",
                    ~fileName);
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes))
    return SetError(KX_LOC("KxIFSReader::Read()"), KX_ERR_FILE_READ, u"File name '%s'", ~fileName);
  return ReadBytes(bytes);
}

bool KxIFSReader::ReadBytes(const std::string& bytes)
{
  Clear();
  ClearError();
  // The index check has to follow Parse, since a polygon may be added before the points it names.
  // A Parse that fails without recording an error gets the general message below.
  if (!Parse(bytes) || !CheckFaceSet()) {
    Clear();
    if (!HasError()) Malformed("KxIFSReader::ReadBytes()", "The file cannot be read");
    return false;
  }
  return true;
}

bool KxIFSReader::CheckFaceSet()
{
  if (GetNumPolygons() < 1) return Malformed("KxIFSReader::ReadBytes()", "The file holds no faces");
  const int numPoints = GetNumPoints();
  // Indices count from 0 but the message counts from 1: index 8 in a file of 8 points is reported
  // as point 9.
  for (int p = 0; p < GetNumPolygons(); p++) {
    const int* polygon = GetPolygon(p);
    for (int k = 0; k < GetPolygonSize(p); k++)
      if (polygon[k] < 0 || polygon[k] >= numPoints)
        return Malformed("KxIFSReader::ReadBytes()",
                         "Face %d refers to point %d; the file has %d points", p + 1,
                         polygon[k] + 1, numPoints);
  }
  return true;
}

bool KxIFSReader::AddPoint(double x, double y, double z)
{
  const double limit = 3.0e38;  // beyond it the single-precision point is no number
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || std::fabs(x) > limit ||
      std::fabs(y) > limit || std::fabs(z) > limit)
    return Malformed("KxIFSReader::AddPoint()",
                     "Point %d has a coordinate that is not a finite number", GetNumPoints() + 1);
  // Nothing is stored until all three coordinates have passed, so the array length stays a
  // multiple of three, as GetNumPoints expects.
  m_afPoints.push_back(static_cast<float>(x));
  m_afPoints.push_back(static_cast<float>(y));
  m_afPoints.push_back(static_cast<float>(z));
  return true;
}

void KxIFSReader::AddPolygon(const int* indices, int count)
{
  // Marks where this polygon begins, so that its first corner is not compared with the last corner
  // of the polygon before. Corners 4 4 5 6 4 become 4 5 6: the second 4 repeats its neighbour and
  // the last one closes back onto the first.
  const size_t start = m_aiIndices.size();
  for (int k = 0; k < count; k++)
    if (m_aiIndices.size() == start || m_aiIndices.back() != indices[k])
      m_aiIndices.push_back(indices[k]);
  while (m_aiIndices.size() > start + 1 && m_aiIndices.back() == m_aiIndices[start])
    m_aiIndices.pop_back();
  // Corners 7 7 8 leave only two, so they are taken back and no start offset is added.
  if (m_aiIndices.size() - start < 3) {
    m_aiIndices.resize(start);
    return;
  }
  m_aiPolygonStarts.push_back(static_cast<int>(m_aiIndices.size()));
}

bool KxIFSReader::Malformed(const char* function, const char* format, ...)
{
  va_list args;
  va_start(args, format);
  // The message is formatted by itself and then inserted as text, so a percent sign in it is not
  // read as a format again.
  const KxString message = KxString::FormattedV(format, args);
  va_end(args);
  return SetError(KxMakeLocation(kIFSReaderFile, function, 0), KX_ERR_UNSUPPORTED_FILE_FORMAT,
                  u"%s file: %s", ~m_sName, ~message);
}
