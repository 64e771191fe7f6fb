// Cell node lists rebuilt from the faces (or edges) of face-based mesh formats,
// and the reverse: the face-loop list of an element.
#include "vis/vis_Shape.h"
#include "vis/vis_Shape_p.h"

#include "vsy/vsy_Mem.h"

namespace {

constexpr int kMaxPolygon = 32768;

bool Contains(const int* list, int n, int v)
{
  for (int i = 0; i < n; ++i)
    if (list[i] == v) return true;
  return false;
}

// Polyhedron face-loop list: faces appended reversed, each closed on its first
// node; the last entry holds the fill position while the list is incomplete. A
// fill position is only believed while everything after it is still free, so a
// full list (whose last entry is a node id) takes no further face.
void AppendLoop(int kind, int nf, const int* face, int N, int* list)
{
  if (N < 1 || nf < 1) return;
  const int p = list[N - 1];
  if (p < 0 || p >= N) return;
  for (int i = p; i < N - 1; ++i)
    if (list[i] != 0) return;
  const int end = p + nf + (kind == 8 ? 0 : 1);
  if (end > N) return;
  for (int k = 0; k < nf; ++k) list[p + k] = face[nf - 1 - k];
  if (kind != 8) list[p + nf] = list[p];
  if (end < N) list[N - 1] = end;
}

int FirstFreePair(const int* l, int from, int N)
{
  for (int z = from; z + 1 < N - 1; ++z)
    if (l[z] == 0 && l[z + 1] == 0) return z;
  return -1;
}

int FirstFree(const int* l, int from, int N)
{
  for (int z = from; z < N - 1; ++z)
    if (l[z] == 0) return z;
  return -1;
}

// Opens a slot at `at` by moving the entries up to the next free entry right by one.
bool OpenSlot(int* l, int at, int N)
{
  const int z = FirstFree(l, at, N);
  if (z < 0) return false;
  for (int i = z; i > at; --i) l[i] = l[i - 1];
  return true;
}

// One edge (a, b) of a polygon assembled in its own list of N entries: chains of
// nodes, every chain after the first starting with its first node negated, the
// last entry holding the negated start of the first edge until the loop closes.
void PolygonEdge(int a, int b, int N, int* l)
{
  if (N < 3 || N > kMaxPolygon) return;
  if (l[0] == 0) {
    l[0] = a, l[1] = b, l[N - 1] = -a;
    return;
  }
  int f = 0, e = 0;
  for (int i = 1; i < N; ++i) {
    if (l[i] == a) f = i;
    if (l[i] == -b) e = i;
  }
  if (f && !e) {
    if (f + 1 < N - 1 && OpenSlot(l, f + 1, N)) l[f + 1] = b;
    return;
  }
  if (e && !f) {
    if (l[e - 1] == 0) {
      l[e - 1] = -a, l[e] = b;
    } else if (e + 1 < N - 1 && OpenSlot(l, e + 1, N)) {
      l[e] = -a, l[e + 1] = b;
    }
    return;
  }
  if (!f && !e) {
    const int z = FirstFreePair(l, 0, N);
    if (z >= 0) l[z] = -a, l[z + 1] = b;
    return;
  }
  if (e == f + 1) {
    l[e] = b;
    return;
  }
  // Both chains exist: splice the chain ending in a to the one starting with -b.
  int firstNeg = N, lastNeg = 0;
  for (int i = 0; i < N; ++i)
    if (l[i] < 0) {
      if (firstNeg == N) firstNeg = i;
      lastNeg = i;
    }
  int aStart = 0;
  for (int i = f; i >= 0; --i)
    if (l[i] < 0) {
      aStart = i;
      break;
    }
  int bEnd = e + 1;
  while (bEnd < N && l[bEnd] > 0) ++bEnd;  // B is [e, bEnd)
  auto* out = static_cast<int*>(vsy_Malloc(sizeof(int) * size_t(N)));
  if (!out) return;
  // Edges that do not form one loop can ask for more than N entries: none
  // is written past the list, and a splice that does not fill it exactly is
  // dropped below.
  int w = 0;
  auto emit = [&](int v) {
    if (w < N) out[w] = v;
    ++w;
  };
  auto put = [&](int from, int to) {  // [from, to)
    for (int i = from; i < to; ++i) emit(l[i]);
  };
  auto putR = [&]() {  // entries between F and T outside A and B
    for (int i = firstNeg; i < lastNeg; ++i)
      if (!(i >= aStart && i <= f) && !(i >= e && i < bEnd)) emit(l[i]);
  };
  const bool aInF = aStart < firstNeg;  // the chain ending in a is the first chain
  if (e == lastNeg) {
    // the loop closes on the first edge's start: F, R, A, then -b turned into b
    put(0, firstNeg);
    putR();
    if (!aInF) put(aStart, f + 1);
    emit(b);
    put(lastNeg + 1, N);
  } else if (f == firstNeg - 1) {
    put(0, firstNeg);
    emit(b);
    put(e + 1, bEnd);
    putR();
    put(lastNeg, N);
  } else {
    put(0, firstNeg);
    if (!aInF) put(aStart, f + 1);
    emit(b);
    put(e + 1, bEnd);
    putR();
    put(lastNeg, N);
  }
  if (w == N)
    for (int i = 0; i < N; ++i) l[i] = out[i];
  vsy_Free(out);
}

}  // namespace

extern "C" {

void vis_ShapeAddFace(int shape, int kind, int nf, const int* face, int N, int* list)
{
  if (!face || !list || nf < 1 || N < 1) return;
  if (shape == 9) {
    AppendLoop(kind, nf, face, N, list);
    return;
  }
  static const int need[9] = {0, 0, 3, 4, 4, 5, 6, 8, 3};
  if (shape < 2 || shape > 8 || N < need[shape]) return;
  // A list filled already takes nothing; the first free entry ends the look.
  int filled = 0;
  while (filled < N && list[filled] >= 1) ++filled;
  if (filled == N) return;
  switch (shape) {
    case 2:
      if (nf < 2) return;
      if (list[0] == 0) {
        list[0] = face[0], list[1] = face[1];
      } else {
        for (int i = 0; i < nf; ++i)
          if (!Contains(list, 2, face[i])) {
            list[2] = face[i];
            break;
          }
      }
      return;
    case 3:
      if (nf < 2) return;
      if (list[0] == 0) {
        list[0] = face[0], list[1] = face[1];
      } else if (!Contains(list, 2, face[0]) && !Contains(list, 2, face[1])) {
        list[2] = face[0], list[3] = face[1];
      }
      return;
    case 4:
      if (nf != 3) return;
      if (list[0] == 0) {
        for (int i = 0; i < 3; ++i) list[i] = face[i];
      } else {
        for (int i = 0; i < 3; ++i)
          if (!Contains(list, 3, face[i])) {
            list[3] = face[i];
            break;
          }
      }
      return;
    case 5: {
      if (nf < 3) return;
      int cand[3], nc = 0;
      if (list[0] == 0) {
        if (nf == 3) {
          for (int i = 0; i < 3; ++i) list[1 + i] = face[i];
          return;
        }
        for (int i = 0; i < 3; ++i) cand[nc++] = list[1 + i];
        for (int i = 0; i < 4; ++i) list[i] = face[i];
      } else {
        for (int i = 0; i < 3; ++i) cand[nc++] = face[i];
      }
      for (int i = 0; i < nc; ++i)
        if (cand[i] > 0 && !Contains(list, 4, cand[i])) {
          list[4] = cand[i];
          break;
        }
      return;
    }
    case 6: {
      if (nf != 4) return;
      if (list[0] == 0) {
        for (int i = 0; i < 4; ++i) list[i] = face[i];
        return;
      }
      const int e0 = list[0], e1 = list[1], e2 = list[2], e3 = list[3];
      for (int q = 0; q < 4; ++q) {
        const int x = face[q], y = face[(q + 1) % 4], s = face[(q + 2) % 4], t = face[(q + 3) % 4];
        if (x == e1 && y == e0) {
          const int w[6] = {e0, e3, s, e1, e2, t};
          for (int i = 0; i < 6; ++i) list[i] = w[i];
          return;
        }
        if (x == e2 && y == e1) {
          const int w[6] = {e1, e0, s, e2, e3, t};
          for (int i = 0; i < 6; ++i) list[i] = w[i];
          return;
        }
      }
      return;
    }
    case 7:
      if (nf == 4) vis_shape::HexAddFace(face[0], face[1], face[2], face[3], list);
      return;
    default:  // 8, the polygon
      if (kind != 1) {
        const int len = nf + (kind == 8 ? 0 : 1);
        if (len > N) return;
        for (int i = 0; i < nf; ++i) list[i] = face[i];
        if (kind != 8) list[nf] = list[0];
        return;
      }
      if (nf >= 2) PolygonEdge(face[0], face[1], N, list);
      return;
  }
}

void vis_ShapeFaceLoops(int shape, int unused, const int* nodes, int* m, int* out)
{
  (void)unused;
  *m = 0;
  if (shape < 2 || shape > 7) return;
  int nf = 0;
  vis_ShapeNumFace(shape, 0, &nf);
  int ids[6][4], size[6];
  for (int f = 0; f < nf; ++f) {
    int n = 0, pos[8];
    vis_ShapeFaceNodes(shape, 0, 0, 0, f, &n, pos);
    size[f] = 0;
    if (n != 3 && n != 4) continue;
    int v[4], pairs = 0;
    for (int i = 0; i < n; ++i) v[i] = nodes[pos[i]];
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) pairs += v[i] == v[j];
    if ((n == 3 && pairs > 0) || (n == 4 && pairs > 1)) continue;
    if (n == 4 && pairs == 1) {
      if (v[0] == v[1])
        v[1] = v[2], v[2] = v[3];
      else if (v[1] == v[2])
        v[2] = v[3];
      n = 3;
    }
    for (int i = 0; i < n; ++i) ids[f][i] = v[i];
    size[f] = n;
    *m += n + 1;
  }
  for (int i = 0; i < *m; ++i) out[i] = 0;
  for (int f = 0; f < nf; ++f)
    if (size[f]) vis_ShapeAddFace(9, size[f], size[f], ids[f], *m, out);
}

}  // extern "C"
