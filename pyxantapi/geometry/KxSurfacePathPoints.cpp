/*
 * Seven parallel arrays hold a path's points, and the code keeps them in step through growth,
 * failed additions, joining and reversal. AddPoint notes where a point's neighbours start in the
 * shared polygon and element arrays. Append shifts those starts, while Reverse and RemoveLast
 * leave the neighbours in place. A second class handles four sample arrays alike, and the free
 * functions work on their arguments alone.
 */
#include "KxSurfacePathPoints.h"

#include <cmath>

bool KxSurfacePathPoints::Reserve(int n)
{
  Clear();
  if (n <= 0) return true;
  // Growing to full size and emptying again leaves the capacity behind, so later AddPoint calls
  // find room for n points and 3n neighbours.
  const bool ok = m_points.Resize(n) && m_edgeNodes.Resize(2 * n) && m_nodes.Resize(n) &&
                  m_counts.Resize(n) && m_first.Resize(n) && m_polygons.Resize(3 * n) &&
                  m_elements.Resize(3 * n);
  Clear();
  return ok;
}

void KxSurfacePathPoints::Clear()
{
  m_points.Remove(0);
  m_edgeNodes.Remove(0);
  m_nodes.Remove(0);
  m_counts.Remove(0);
  m_polygons.Remove(0);
  m_elements.Remove(0);
  m_first.Remove(0);
}

bool KxSurfacePathPoints::AddPoint(const KxVector& point, int node, int edgeNodeA, int edgeNodeB,
                                   const int* polygons, const int* elements, int count)
{
  if (count < 0 || (count > 0 && (!polygons || !elements))) return false;
  const int points = m_points.GetCount(), neighbours = m_polygons.GetCount();
  // The start is the neighbour total before this point: points with 2 and then 3 neighbours get 0
  // and 2, and the next gets 5.
  const bool ok = m_points.Add(point) && m_edgeNodes.Add(edgeNodeA) && m_edgeNodes.Add(edgeNodeB) &&
                  m_nodes.Add(node) && m_counts.Add(count) && m_first.Add(neighbours) &&
                  m_polygons.AddGrow(polygons, count) && m_elements.AddGrow(elements, count);
  if (ok) return true;
  // Back to the state before the call, whichever array failed.
  m_points.Remove(points);
  m_edgeNodes.Remove(2 * points);
  m_nodes.Remove(points);
  m_counts.Remove(points);
  m_first.Remove(points);
  m_polygons.Remove(neighbours);
  m_elements.Remove(neighbours);
  return false;
}

bool KxSurfacePathPoints::Append(const KxSurfacePathPoints& other)
{
  // The appended first-neighbour entries move past every neighbour entry held before,
  // also those a RemoveLast left behind without a point.
  if (&other == this) {
    KxSurfacePathPoints copy;
    return copy.Append(other) && Append(copy);
  }
  const int offset = m_polygons.GetCount();
  const int firstBefore = m_first.GetCount();
  bool ok = m_points.AddGrow(other.m_points) && m_nodes.AddGrow(other.m_nodes) &&
            m_edgeNodes.AddGrow(other.m_edgeNodes) && m_first.AddGrow(other.m_first) &&
            m_polygons.AddGrow(other.m_polygons) && m_elements.AddGrow(other.m_elements) &&
            m_counts.AddGrow(other.m_counts);
  if (!ok) {
    Clear();
    return false;
  }
  // Only the new entries move: with 5 neighbour entries held before, an appended start of 2
  // becomes 7.
  for (int i = firstBefore; i < m_first.GetCount(); i++) m_first[i] += offset;
  return true;
}

void KxSurfacePathPoints::Reverse()
{
  const int n = m_points.GetCount();
  if (n == 0) return;
  m_points.Reverse();
  m_nodes.Reverse();
  // Starts and counts turn round with their points. Afterwards the starts need not rise, so a
  // list's end comes from its count, not from the next start.
  m_first.Reverse();
  m_counts.Reverse();
  // Pairs back to front, each pair in its own order.
  const int pairs = m_edgeNodes.GetCount() / 2;
  for (int i = 0, j = pairs - 1; i < j; i++, j--) {
    m_edgeNodes.Swap(2 * i, 2 * j);
    m_edgeNodes.Swap(2 * i + 1, 2 * j + 1);
  }
}

void KxSurfacePathPoints::RemoveLast()
{
  if (m_edgeNodes.GetCount() < 2 || m_nodes.GetCount() < 1) {
    Clear();
    return;
  }
  // After a Reverse the last point's neighbours need not lie at the end of the polygon array, so
  // cutting that array here could take another point's.
  m_points.Remove(m_points.GetCount() - 1);
  m_first.Remove(m_first.GetCount() - 1);
  m_counts.Remove(m_counts.GetCount() - 1);
  m_nodes.Remove(m_nodes.GetCount() - 1);
  m_edgeNodes.Remove(m_edgeNodes.GetCount() - 2);
}

float KxSurfacePathPoints::GetLength() const
{
  float length = 0.0f;
  for (int i = 1; i < m_points.GetCount(); i++) length += m_points[i].Distance(m_points[i - 1]);
  return length;
}

bool KxSurfacePathSamples::Reset(int n)
{
  m_points.Remove(0);
  m_sections.Remove(0);
  m_segments.Remove(0);
  m_parameters.Remove(0);
  if (n <= 0) return true;
  const bool ok =
      m_points.Resize(n) && m_sections.Resize(n) && m_segments.Resize(n) && m_parameters.Resize(n);
  m_points.Remove(0);
  m_sections.Remove(0);
  m_segments.Remove(0);
  m_parameters.Remove(0);
  return ok;
}

bool KxSurfacePathSamples::Add(const KxVector& point, int section, int segment, float parameter)
{
  const int n = m_points.GetCount();
  if (m_points.Add(point) && m_sections.Add(section) && m_segments.Add(segment) &&
      m_parameters.Add(parameter))
    return true;
  m_points.Remove(n);
  m_sections.Remove(n);
  m_segments.Remove(n);
  m_parameters.Remove(n);
  return false;
}

bool KxRelativeEqual(float a, float b, float tolerance)
{
  // The tolerance scales with a alone, so the argument order matters: at 0.095, 110 against 100 is
  // equal (10.45 >= 10), 100 against 110 is not (9.5 < 10).
  return std::fabs(a) * tolerance >= std::fabs(a - b);
}

bool KxLineLineClosestParameters(const KxVector& p, const KxVector& d, const KxVector& q,
                                 const KxVector& e, float* s, float* t)
{
  const float c = d.Dot(e);
  // With unit directions c is the cosine between the lines, so this is the squared sine; the limit
  // is a sine of about 0.001.
  const float denominator = 1.0f - c * c;
  if (std::fabs(denominator) < 1e-6f) return false;
  const KxVector w = p - q;
  const float ew = e.Dot(w), dw = d.Dot(w);
  if (s) *s = (c * ew - dw) / denominator;
  if (t) *t = (ew - c * dw) / denominator;
  return true;
}

float KxCotangentAt(const KxVector& p, const KxVector& q, const KxVector& r)
{
  // Dot product over cross length is cosine over sine, since the lengths cancel: 90 degrees gives
  // 0, 45 degrees gives 1.
  const KxVector a = r - q, b = p - q;
  return a.Dot(b) / a.Cross(b).Length();
}
