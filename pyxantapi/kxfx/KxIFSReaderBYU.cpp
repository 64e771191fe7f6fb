#include <climits>
#include <new>
#include <vector>

#include "KxIFSReaders.h"
#include "KxIFSText_p.h"

namespace {

// Whether a claimed number of further words can fit in the bytes left: every word
// takes at least one character and one blank.
bool BYUWordsFit(long long words, size_t remaining)
{
  return words >= 0 && (unsigned long long)words <= (remaining + 1) / 2;
}

}  // namespace

KxIFSReaderBYU::KxIFSReaderBYU()
    : KxIFSReader(102, "MOVIE.BYU", "MOVIE.BYU Geometry File", "*.geo;*.g;*.byu")
{}

KxIFSReaderBYU::~KxIFSReaderBYU() {}

KxIFSReader* KxIFSReaderBYU::CreateInstance() const
{
  return new (std::nothrow) KxIFSReaderBYU;
}

bool KxIFSReaderBYU::Recognise(const std::string& head, long long) const
{
  KxIFSText text(head);
  std::string line;
  if (!text.NextLine(line)) return false;
  KxIFSText counts(line);
  long long value;
  for (int k = 0; k < 4; k++)
    if (!counts.NextInt(value) || value < 0) return false;
  return counts.AtEnd();
}

bool KxIFSReaderBYU::Parse(const std::string& bytes)
{
  KxIFSText text(bytes);
  long long numParts, numPoints, numPolygons, numConnections;
  if (!text.NextInt(numParts) || !text.NextInt(numPoints) || !text.NextInt(numPolygons) ||
      !text.NextInt(numConnections))
    return Malformed("KxIFSReaderBYU::Parse()",
                     "Line 1 must give the part, point, polygon and connection counts");
  // The ranges first, so that the sums below cannot overflow.
  const bool inRange = numParts >= 1 && numParts <= INT_MAX && numPoints >= 1 &&
                       numPoints <= INT_MAX / 3 && numPolygons >= 1 && numPolygons <= INT_MAX &&
                       numConnections <= INT_MAX;
  if (!inRange || numConnections < 3 * numPolygons ||
      !BYUWordsFit(2 * numParts + 3 * numPoints + numConnections, text.GetRemaining()))
    return Malformed("KxIFSReaderBYU::Parse()",
                     "Line 1: the counts (%lld parts, %lld points, %lld polygons, %lld "
                     "connections) do not fit the file",
                     numParts, numPoints, numPolygons, numConnections);
  for (long long p = 0; p < numParts; p++) {
    long long first, last;
    const int line = text.GetLine();
    if (!text.NextInt(first) || !text.NextInt(last))
      return Malformed("KxIFSReaderBYU::Parse()", "Line %d: part %lld needs two polygon numbers",
                       line, p + 1);
    if (first < 1 || last < first || last > numPolygons)
      return Malformed("KxIFSReaderBYU::Parse()",
                       "Line %d: part %lld covers polygons %lld to %lld of %lld", line, p + 1,
                       first, last, numPolygons);
  }
  for (long long i = 0; i < numPoints; i++) {
    double xyz[3];
    for (double& c : xyz)
      if (!text.NextDouble(c))
        return Malformed("KxIFSReaderBYU::Parse()", "Line %d: point %lld needs three numbers",
                         text.GetLine(), i + 1);
    if (!AddPoint(xyz[0], xyz[1], xyz[2])) return false;
  }
  std::vector<int> polygon;
  long long polygons = 0;
  for (long long i = 0; i < numConnections; i++) {
    long long value;
    const int line = text.GetLine();
    if (!text.NextInt(value))
      return Malformed("KxIFSReaderBYU::Parse()", "Line %d: connection %lld is no whole number",
                       line, i + 1);
    const long long point = value < 0 ? -value : value;
    if (point < 1 || point > numPoints)
      return Malformed("KxIFSReaderBYU::Parse()",
                       "Line %d: connection %lld names point %lld of %lld", line, i + 1, value,
                       numPoints);
    polygon.push_back(int(point - 1));
    if (value < 0) {
      if (++polygons > numPolygons)
        return Malformed("KxIFSReaderBYU::Parse()", "Line %d: more than %lld polygons", line,
                         numPolygons);
      AddPolygon(polygon.data(), int(polygon.size()));
      polygon.clear();
    }
  }
  if (!polygon.empty() || polygons != numPolygons)
    return Malformed("KxIFSReaderBYU::Parse()", "The connections end after %lld of %lld polygons",
                     polygons, numPolygons);
  return true;
}
