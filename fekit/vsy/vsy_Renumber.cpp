#include "vsy/vsy_Renumber.h"

namespace {

constexpr int kDistanceWeight = 1;
constexpr int kDegreeWeight = 2;

// Node statuses held in nnn while a component is numbered.
constexpr int kInactive = -2;
constexpr int kPreactive = -1;
constexpr int kActive = 0;

int degree(const int64_t* xadj, int i)
{
  return static_cast<int>(xadj[i + 1] - xadj[i]);
}

}  // namespace

extern "C" {

void vsy_RenumberLevels(int root, int widthlimit, const int* adj, const int64_t* xadj, int* mask,
                        int* levellist, int* levelindex, int* depth, int* width)
{
  mask[root] = 1;
  levellist[1] = root;
  int count = 1;
  int levelend = 0;
  int next = 1;
  int d = 0;
  int w = 1;
  bool complete = true;
  while (next > 0) {
    int levelstart = levelend + 1;
    levelend = count;
    ++d;
    levelindex[d] = levelstart;
    for (int i = levelstart; i <= levelend; ++i) {
      int node = levellist[i];
      for (int64_t j = xadj[node]; j < xadj[node + 1]; ++j) {
        int nbr = adj[j];
        if (mask[nbr] == 0) {
          levellist[++count] = nbr;
          mask[nbr] = 1;
        }
      }
    }
    next = count - levelend;
    if (next > w) w = next;
    if (w >= widthlimit) {
      complete = false;
      break;
    }
  }
  if (complete) levelindex[d + 1] = levelend + 1;
  for (int i = 1; i <= count; ++i) mask[levellist[i]] = 0;
  *depth = d;
  *width = w;
}

void vsy_RenumberSortByKey(int count, int* list, const int* key)
{
  for (int i = 2; i <= count; ++i) {
    int node = list[i];
    int k = key[node];
    int j = i - 1;
    while (j >= 1 && key[list[j]] > k) {
      list[j + 1] = list[j];
      --j;
    }
    list[j + 1] = node;
  }
}

void vsy_RenumberDiameter(int n, const int* adj, const int64_t* xadj, int* nnn, int* levellist,
                          int* levelindex, int* candidates, int* startnode, int* compsize)
{
  int s = 1;
  int mindeg = n + 1;
  for (int i = 1; i <= n; ++i) {
    if (nnn[i] != 0) continue;
    int dg = degree(xadj, i);
    if (dg < mindeg) {
      s = i;
      mindeg = dg;
    }
  }

  int sdepth, width;
  vsy_RenumberLevels(s, n + 1, adj, xadj, nnn, levellist, levelindex, &sdepth, &width);
  int nc = levelindex[sdepth + 1] - 1;

  int e = s;
  int edepth = sdepth;
  int lastexamined = s;
  bool restart = true;
  while (restart) {
    restart = false;
    // Candidates: the deepest level of the start node's structure, one node
    // per distinct degree, lowest degrees first (stable).
    int first = levelindex[sdepth];
    int last = levelindex[sdepth + 1] - 1;
    int m = 0;
    for (int i = first; i <= last; ++i) candidates[++m] = levellist[i];
    for (int i = 2; i <= m; ++i) {
      int node = candidates[i];
      int k = degree(xadj, node);
      int j = i - 1;
      while (j >= 1 && degree(xadj, candidates[j]) > k) {
        candidates[j + 1] = candidates[j];
        --j;
      }
      candidates[j + 1] = node;
    }
    int kept = 0;
    int prevdeg = -1;
    for (int i = 1; i <= m; ++i) {
      int dg = degree(xadj, candidates[i]);
      if (i == 1 || dg != prevdeg) candidates[++kept] = candidates[i];
      prevdeg = dg;
    }

    int widthbound = nc + 1;
    for (int i = 1; i <= kept; ++i) {
      int node = candidates[i];
      int d, w;
      vsy_RenumberLevels(node, widthbound, adj, xadj, nnn, levellist, levelindex, &d, &w);
      lastexamined = node;
      if (w >= widthbound) continue;
      if (d > sdepth) {
        s = node;
        sdepth = d;
        restart = true;
        break;
      }
      e = node;
      edepth = d;
      widthbound = w;
    }
  }

  if (lastexamined != e) {
    int w;
    vsy_RenumberLevels(e, nc + 1, adj, xadj, nnn, levellist, levelindex, &edepth, &w);
  }
  for (int k = 1; k <= edepth; ++k)
    for (int i = levelindex[k]; i < levelindex[k + 1]; ++i) nnn[levellist[i]] = k - 1;

  *startnode = s;
  *compsize = nc;
}

void vsy_RenumberNumber(int compsize, int startnode, int* lastnumber, const int* adj,
                        const int64_t* xadj, int* status, int* queue, int* priority)
{
  for (int i = 1; i <= compsize; ++i) {
    int node = queue[i];
    priority[node] = kDistanceWeight * status[node] - kDegreeWeight * (degree(xadj, node) + 1);
    status[node] = kInactive;
  }
  int nq = 1;
  queue[1] = startnode;
  status[startnode] = kPreactive;
  int last = *lastnumber;
  // Each neighbour of a node that becomes active gains priority; an
  // inactive one joins the queue.
  auto raiseNeighbours = [&](int node) {
    for (int64_t j = xadj[node]; j < xadj[node + 1]; ++j) {
      int u = adj[j];
      priority[u] += kDegreeWeight;
      if (status[u] == kInactive) {
        queue[++nq] = u;
        status[u] = kPreactive;
      }
    }
  };
  while (nq > 0) {
    int addr = 1;
    int maxp = priority[queue[1]];
    for (int i = 2; i <= nq; ++i) {
      if (priority[queue[i]] > maxp) {
        addr = i;
        maxp = priority[queue[i]];
      }
    }
    int v = queue[addr];
    queue[addr] = queue[nq];
    --nq;
    if (status[v] == kPreactive) raiseNeighbours(v);
    status[v] = ++last;
    for (int64_t j = xadj[v]; j < xadj[v + 1]; ++j) {
      int u = adj[j];
      if (status[u] != kPreactive) continue;
      priority[u] += kDegreeWeight;
      status[u] = kActive;
      raiseNeighbours(u);
    }
  }
  *lastnumber = last;
}

void vsy_RenumberProfile(int n, const int* nnn, const int* adj, const int64_t* xadj,
                         int* oldprofile, int* newprofile)
{
  int64_t oldp = 0, newp = 0;
  for (int i = 1; i <= n; ++i) {
    int oldmin = i;
    int newmin = nnn[i];
    for (int64_t j = xadj[i]; j < xadj[i + 1]; ++j) {
      int nbr = adj[j];
      if (nbr < oldmin) oldmin = nbr;
      if (nnn[nbr] < newmin) newmin = nnn[nbr];
    }
    oldp += i - oldmin;
    newp += nnn[i] - newmin;
  }
  if (n > 0) {
    oldp += n;
    newp += n;
  }
  *oldprofile = static_cast<int>(oldp);
  *newprofile = static_cast<int>(newp);
}

void vsy_Renumber(int n, const int* adj, const int64_t* xadj, int* nnn, int* work, int* oldprofile,
                  int* newprofile)
{
  for (int i = 1; i <= n; ++i) nnn[i] = 0;
  // work: level list / queue [1..n], level index [1..n+1] (doubling as the
  // priorities), candidate list [1..n].
  int* levellist = work;
  int* levelindex = work + (n + 1);
  int* candidates = work + (2 * n + 2);
  int last = 0;
  while (last < n) {
    int s, nc;
    vsy_RenumberDiameter(n, adj, xadj, nnn, levellist, levelindex, candidates, &s, &nc);
    vsy_RenumberNumber(nc, s, &last, adj, xadj, nnn, levellist, levelindex);
  }
  vsy_RenumberProfile(n, nnn, adj, xadj, oldprofile, newprofile);
  if (*oldprofile < *newprofile) {
    for (int i = 1; i <= n; ++i) nnn[i] = i;
    *newprofile = *oldprofile;
  }
}

}  // extern "C"
