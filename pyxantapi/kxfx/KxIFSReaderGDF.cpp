#include <climits>
#include <new>

#include "KxIFSReaders.h"
#include "KxIFSText_p.h"

namespace {

// The first `count` words of a line as numbers; words after them (remarks) are ignored.
bool GDFLeadingNumbers(const std::string& line, int count, double* values)
{
  KxIFSText words(line);
  for (int k = 0; k < count; k++)
    if (!words.NextDouble(values[k])) return false;
  return true;
}

}  // namespace

KxIFSReaderGDF::KxIFSReaderGDF() : KxIFSReader(107, "GDF", "GDF File", "*.gdf")
{
  SetMergePoints(true);  // neighbouring panels repeat their shared corners
}

KxIFSReaderGDF::~KxIFSReaderGDF() {}

KxIFSReader* KxIFSReaderGDF::CreateInstance() const
{
  return new (std::nothrow) KxIFSReaderGDF;
}

bool KxIFSReaderGDF::Recognise(const std::string& head, long long) const
{
  KxIFSText text(head);
  std::string line;
  double values[2];
  return text.NextLine(line) && text.NextLine(line) && GDFLeadingNumbers(line, 2, values) &&
         text.NextLine(line) && GDFLeadingNumbers(line, 2, values) && text.NextLine(line) &&
         GDFLeadingNumbers(line, 1, values);
}

bool KxIFSReaderGDF::Parse(const std::string& bytes)
{
  KxIFSText text(bytes);
  std::string line;
  double header[2], symmetry[2], panels;
  if (!text.NextLine(line)) return Malformed("KxIFSReaderGDF::Parse()", "The file is empty");
  if (!text.NextLine(line) || !GDFLeadingNumbers(line, 2, header))
    return Malformed("KxIFSReaderGDF::Parse()", "Line 2 must give the length and gravity");
  if (!text.NextLine(line) || !GDFLeadingNumbers(line, 2, symmetry))
    return Malformed("KxIFSReaderGDF::Parse()", "Line 3 must give the two symmetry flags");
  if (!text.NextLine(line) || !GDFLeadingNumbers(line, 1, &panels))
    return Malformed("KxIFSReaderGDF::Parse()", "Line 4 must give the panel count");
  // Every number takes at least one character and one blank.
  const double room = double(text.GetRemaining() + 1) / 2.0;
  if (!(panels >= 1 && panels <= INT_MAX / 4 && panels == double((long long)panels) &&
        12.0 * panels <= room))
    return Malformed("KxIFSReaderGDF::Parse()", "Line 4: the panel count does not fit the file");
  const long long numPanels = (long long)panels;
  for (long long p = 0; p < numPanels; p++) {
    int corners[4];
    double seen[4][3];
    for (int k = 0; k < 4; k++) {
      double* xyz = seen[k];
      for (int c = 0; c < 3; c++)
        if (!text.NextDouble(xyz[c]))
          return Malformed("KxIFSReaderGDF::Parse()",
                           "Line %d: panel %lld needs four corners of three numbers",
                           text.GetLine(), p + 1);
      // A triangle repeats one corner: the repeat takes the earlier point.
      int same = -1;
      for (int j = 0; j < k && same < 0; j++)
        if (seen[j][0] == xyz[0] && seen[j][1] == xyz[1] && seen[j][2] == xyz[2]) same = j;
      corners[k] = same >= 0 ? corners[same] : GetNumPoints();
      if (same < 0 && !AddPoint(xyz[0], xyz[1], xyz[2])) return false;
    }
    AddPolygon(corners, 4);
  }
  // A symmetry flag means that only one side of the plane x = 0 (y = 0) is given: the
  // mirror image completes the body, its corners reversed to keep the faces outward.
  for (int axis = 0; axis < 2; axis++) {
    if (symmetry[axis] != 1) continue;
    const int numPoints = GetNumPoints(), numPolygons = GetNumPolygons();
    for (int i = 0; i < numPoints; i++) {
      const float* xyz = GetPoints() + 3 * i;
      double mirrored[3] = {xyz[0], xyz[1], xyz[2]};
      mirrored[axis] = -mirrored[axis];
      if (!AddPoint(mirrored[0], mirrored[1], mirrored[2])) return false;
    }
    for (int p = 0; p < numPolygons; p++) {
      int reversed[4];
      const int n = GetPolygonSize(p);
      for (int k = 0; k < n; k++) reversed[k] = numPoints + GetPolygon(p)[n - 1 - k];
      AddPolygon(reversed, n);
    }
  }
  return true;
}
