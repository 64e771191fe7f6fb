#include "vis_FwtContract.h"

#include "vis_FwtKinds.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_GridFunIds.h"
#include "vis/vis_Model.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_Replace_p.h"

namespace vis_fwt {

namespace {

// The writes under way, by their stream: the writers hold only the stream between their
// opening and their close. Never destroyed: a stream still open when the process ends is
// not the exit's to close.
std::mutex g_writingMutex;
using Writing = std::map<FILE*, std::unique_ptr<vsy_replace::File>>;
Writing& WritesUnderWay()
{
  static Writing* writing = new Writing;
  return *writing;
}

std::unique_ptr<vsy_replace::File> TakeReplacement(FILE* file)
{
  std::lock_guard<std::mutex> lock(g_writingMutex);
  Writing& writing = WritesUnderWay();
  const auto at = writing.find(file);
  if (at == writing.end()) return nullptr;
  std::unique_ptr<vsy_replace::File> out = std::move(at->second);
  writing.erase(at);
  return out;
}

}  // namespace

void ReportPath(const char* path, const char* entry, Status* status, const char* cause)
{
  std::string message = "path= ";
  message += path ? path : "";
  if (cause && *cause) {
    message += ": ";
    message += cause;
  }
  vsy_record::report(status, entry, SYS_ERROR_FILE, message.c_str());
}

FILE* OpenOutput(const char* path, const char* mode, const char* entry, Status* status)
{
  std::unique_ptr<vsy_replace::File> replacement(new (std::nothrow) vsy_replace::File);
  if (!replacement) {
    ReportPath(path, entry, status, std::strerror(ENOMEM));
    return nullptr;
  }
  FILE* file = replacement->Open(path, mode);
  if (!file) {
    ReportPath(path, entry, status, replacement->Cause().c_str());
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_writingMutex);
  WritesUnderWay()[file] = std::move(replacement);
  return file;
}

bool Close(FILE* file, const char* path, const char* entry, Status* status, long keep,
           const char* tail)
{
  if (!file) return true;
  std::string cause;
  bool beside = false;
  if (std::unique_ptr<vsy_replace::File> replacement = TakeReplacement(file)) {
    beside = replacement->Beside();
    if (replacement->Commit()) return true;
    cause = replacement->Cause();
  } else {
    const int failure = std::fflush(file) != 0 ? errno : 0;
    if (failure != 0) cause = std::strerror(failure);
    if (std::ferror(file) != 0 && cause.empty()) cause = vsy_replace::WriteCause(fileno(file));
    if (std::fclose(file) != 0 && cause.empty()) cause = std::strerror(errno);
    if (cause.empty()) return true;
  }
  ReportPath(path, entry, status, cause.c_str());
  // A new file beside the target is gone with the failure; one written in place is put
  // back as it was.
  if (!beside) Discard(path, keep, tail);
  return false;
}

void Abandon(FILE* file)
{
  if (!file) return;
  if (std::unique_ptr<vsy_replace::File> replacement = TakeReplacement(file))
    replacement->Abandon();
  else
    std::fclose(file);
}

void Discard(const char* path, long keep, const char* tail)
{
  Discard(path, keep, tail, tail ? std::strlen(tail) : 0);
}

void Discard(const char* path, long keep, const void* tail, size_t size)
{
  if (!path || !*path) return;
  struct stat st {};
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return;
  struct stat link {};
  const bool named = lstat(path, &link) == 0 && S_ISLNK(link.st_mode);
  // A link stays: the file it names is emptied instead of the link removed.
  if (keep < 0 && !named) {
    unlink(path);
    return;
  }
  if (truncate(path, static_cast<off_t>(keep < 0 ? 0 : keep)) != 0 || !tail || size == 0) return;
  if (FILE* f = std::fopen(path, "ab")) {
    std::fwrite(tail, 1, size, f);
    std::fclose(f);
  }
}

long SizeOf(FILE* file)
{
  struct stat st {};
  if (!file || fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long>(st.st_size);
}

int NodeAssoc(vis_Connect* connect, int type, int index)
{
  int value = 0;
  vis_ConnectNodeAssoc(connect, type, 1, &index, &value);
  return value;
}

int ElemAssoc(vis_Connect* connect, int type, int index)
{
  int value = 0;
  vis_ConnectElemAssoc(connect, type, 1, &index, &value);
  return value;
}

bool CornersOnly(int shape, int* maxi, int* maxj, int* maxk, int* n, int* nodes)
{
  if (shape < 1 || shape > 7) return false;
  int corners = 0;
  vis_ShapeNumCorner(shape, 0, &corners);
  std::vector<int> pos(size_t(std::max(*n, corners)) + 64, -1);
  vis_ShapeCornerNodes(shape, *maxi, *maxj, *maxk, pos.data());
  std::vector<int> kept(size_t(corners), 0);
  for (int k = 0; k < corners; ++k) {
    const int at = pos[size_t(k)];
    if (at < 0 || at >= *n || nodes[at] <= 0) return false;
    kept[size_t(k)] = nodes[at];
  }
  std::copy(kept.begin(), kept.end(), nodes);
  *n = corners;
  *maxi = 2;
  *maxj = 0;
  *maxk = 0;
  return true;
}

bool Tapered(vis_EProp* prop)
{
  if (!prop) return false;
  const auto values = [prop](int type) {
    int flag = 0, columns = 0, locations = 0, datatype = 0;
    vis_EPropValueFlag(prop, type, &flag);
    if (flag != 1) return std::vector<double>{};
    vis_EPropValueParams(prop, type, &columns, &locations, &datatype);
    std::vector<double> v(size_t(std::max(columns, 1)) * size_t(std::max(locations, 1)) + 64, 0.0);
    vis_EPropValueDouble(prop, type, v.data());
    v.resize(size_t(std::max(columns, 1)) * size_t(std::max(locations, 1)));
    return v;
  };
  // (An end B of zeros is one the property does not give.)
  if (const std::vector<double> d = values(82); d.size() >= 40)
    return !std::equal(d.begin(), d.begin() + 20, d.begin() + 20) &&
           std::any_of(d.begin() + 20, d.begin() + 40, [](double x) { return x != 0.0; });
  for (int type : {14, 15, 16, 18}) {
    const std::vector<double> v = values(type);
    if (v.size() >= 2 && v[0] != v[1] && v[1] != 0.0) return true;
  }
  return false;
}

namespace {

// The letters after the node count of a continuum element's type name, as the readers keep
// it in associations 31 and 32, where the name is one of the continuum families' ("R" of
// "CPS4R", "RH" of "C3D8RH"): they name the variants (R reduced integration, I incompatible
// modes, M modified, H hybrid, T coupled temperature). "" for a name of no such family; the
// plane-stress family where planeStress.
std::string ContinuumVariants(vis_Connect* connect, int index, bool planeStress)
{
  const int word[2] = {ElemAssoc(connect, 31, index), ElemAssoc(connect, 32, index)};
  char name[9] = {};
  std::memcpy(name, word, 8);
  for (const char* stem : {"C3D", "CPE", "CPS", "CAX", "CGAX", "CPEG"}) {
    const size_t n = std::strlen(stem);
    if (!planeStress && stem[2] == 'S') continue;
    if (std::strncmp(name, stem, n) != 0 || name[n] < '0' || name[n] > '9') continue;
    size_t k = n;
    while (k < 8 && name[k] >= '0' && name[k] <= '9') ++k;
    std::string letters;
    for (; k < 8 && name[k] >= 'A' && name[k] <= 'Z'; ++k) letters.push_back(name[k]);
    return letters;
  }
  return "";
}

}  // namespace

bool Hybrid(vis_Connect* connect, int index)
{
  if (!connect) return false;
  const int feature = ElemAssoc(connect, 0, index);
  // A hybrid beam (its axial and shear forces interpolated apart): "B31H", "PIPE21H".
  if (feature == 4) {
    const int word[2] = {ElemAssoc(connect, 31, index), ElemAssoc(connect, 32, index)};
    char name[9] = {};
    std::memcpy(name, word, 8);
    for (const char* stem : {"B2", "B3", "PIPE2", "PIPE3"}) {
      const size_t n = std::strlen(stem);
      if (std::strncmp(name, stem, n) != 0 || name[n] < '1' || name[n] > '3') continue;
      size_t k = n + 1;
      for (; k < 8 && name[k] >= 'A' && name[k] <= 'Z'; ++k)
        if (name[k] == 'H') return true;
      return false;
    }
    return false;
  }
  if (feature != 1) return false;
  // A reader whose format names the form apart from the type (the ANSYS mixed form) marks it
  // as the element's technology 8.
  if (ElemAssoc(connect, 11, index) == 8) return true;
  // (Plane stress has no hybrid members.)
  return ContinuumVariants(connect, index, false).find('H') != std::string::npos;
}

int Formulation(vis_Connect* connect, int index)
{
  if (!connect || ElemAssoc(connect, 0, index) != 1) return 0;
  const std::string letters = ContinuumVariants(connect, index, true);
  int form = 0;
  if (letters.find('R') != std::string::npos || ElemAssoc(connect, 11, index) == 2) form |= 1;
  if (letters.find('I') != std::string::npos) form |= 2;
  return form;
}

void* Lookup(vsy_HashTable* table, int key)
{
  void* object = nullptr;
  if (table) vsy_HashTableLookup(table, key, &object);
  return object;
}

int Count(vsy_HashTable* table)
{
  int n = 0;
  if (table) vsy_HashTableCount(table, &n);
  return n;
}

std::vector<int> SortedKeys(vsy_IntHash* table)
{
  int count = 0;
  if (table) vsy_IntHashCount(table, &count);
  std::vector<int> keys(size_t(std::max(count, 0)), 0);
  if (count > 0) vsy_IntHashAllKeys(table, keys.data());
  std::sort(keys.begin(), keys.end());
  return keys;
}

bool Open(vis_Model* model, const char* path, const char* mode, const char* entry, Status* status,
          Opening* o)
{
  *o = Opening();
  o->file = OpenOutput(path, mode, entry, status);
  if (!o->file) return false;
  void* gridfun = nullptr;
  void* connect = nullptr;
  vis_ModelGetObject(model, 2070, &gridfun);
  vis_ModelGetObject(model, 2080, &connect);
  if (!gridfun) {
    Abandon(o->file);
    o->file = nullptr;
    vsy_record::report(status, entry, SYS_ERROR_NULLOBJECT, "GridFun");
    return false;
  }
  o->gridfun = static_cast<vis_GridFun*>(gridfun);
  o->connect = static_cast<vis_Connect*>(connect);
  vis_GridFunNumber(o->gridfun, 1, &o->numnodes);
  vis_GridFunNumber(o->gridfun, 4, &o->numelems);
  return true;
}

bool Start(vis_Model* model, const char* path, const char* mode, const char* entry, Writer* w)
{
  Opening o;
  if (!Open(model, path, mode, entry, &w->status, &o)) return false;
  w->file = o.file;
  w->gridfun = o.gridfun;
  w->connect = o.connect;
  w->numnodes = o.numnodes;
  w->numelems = o.numelems;
  vis_GridFunIdDups(w->gridfun, &w->nodeflag, &w->elemflag);
  delete w->elemnums;
  w->elemnums = new ElemNumbers();
  w->elemnums->Build(w->gridfun, w->elemflag);
  w->elemnums->Report(entry);
  return true;
}

bool SurfaceElement(vis_Connect* connect, int index, int* shape, int* maxi, int* nnodes, int* nodes,
                    int* flags)
{
  int feature = 0;
  vis_ConnectElemAssoc(connect, 0, 1, &index, &feature);
  if (feature == 0) return false;
  int maxj = 0, maxk = 0;
  vis_ConnectTopology(connect, index, shape, maxi, &maxj, &maxk);
  if (*shape != 2 && *shape != 3 && *shape != 8) return false;
  // A facet of a surface mesh may give its orders in full (2, 2, 2).
  if (*shape != 8) PlainOrders(*shape, maxi, &maxj, &maxk);
  // Absent midside nodes (maxj's high bits) are left out of the node list: the face is still
  // whole, its corners all there.
  if (*maxi > 3 || (maxj & 0xffff) != 0) return false;
  if (flags) *flags = maxj;
  vis_ConnectElemNode(connect, index, nnodes, nodes);
  // A polygon's node count is its maxi: only triangles pass that way.
  return *shape != 8 || *nnodes <= 3;
}

}  // namespace vis_fwt

namespace {

// A continuum solid of the facet writers: a tetrahedron to a hexahedron of at most parabolic
// edges, midside nodes absent or not. (A boundary element may be stored in a solid's shape,
// a face joined to an ambient point: its feature kind is not a continuum's.)
bool FacetSolid(vis_Connect* connect, int e, int topology[4])
{
  int feature = 0;
  vis_ConnectTopology(connect, e, &topology[0], &topology[1], &topology[2], &topology[3]);
  vis_ConnectElemAssoc(connect, 0, 1, &e, &feature);
  return feature == 1 && topology[0] >= 4 && topology[0] <= 7 && topology[1] <= 3;
}

// A face's corners as a set of distinct nodes, the smallest apart: what two faces share. The
// other corners are sorted and padded with 0 (no node).
struct FacetKey {
  int least = 0;
  std::array<int, 3> rest = {0, 0, 0};
  int size = 0;  // distinct corners
};

FacetKey FacetKeyOf(int shape, const int* nodes)
{
  int k[4] = {0, 0, 0, 0};
  const int corners = shape == 3 ? 4 : 3;
  std::copy(nodes, nodes + corners, k);
  std::sort(k, k + corners);
  FacetKey key;
  for (int i = 0; i < corners; ++i)
    if (i == 0 || k[i] != k[i - 1]) (key.size++ == 0 ? key.least : key.rest[key.size - 2]) = k[i];
  return key;
}

// Face no of solid e as the facet writers write it, in the solid's own face order (which
// points out of it): false for a face collapsed onto a line or a point, or of a shape or a
// node count no facet file holds. A linear quadrilateral face with two neighbouring corners
// on one node is the triangle of the other three, in their order.
bool FacetSolidFace(vis_Connect* connect, int e, int no, std::vector<int>& nodes,
                    vis_fwt::Surface* f, FacetKey* key)
{
  int fmaxj = 0;
  vis_ConnectElemTopo(connect, SYS_FACE, e, no, &f->shape, &f->maxi, &fmaxj);
  f->maxj = fmaxj & ~0xffff;
  if (f->shape != 2 && f->shape != 3) return false;
  vis_ConnectElemCon(connect, SYS_FACE, e, no, &f->n, nodes.data());
  if (f->n < 3 || f->n > 9) return false;
  std::copy(nodes.begin(), nodes.begin() + f->n, f->nodes);
  *key = FacetKeyOf(f->shape, f->nodes);
  if (key->size < 3) return false;
  if (f->shape == 3 && f->n == 4 && key->size == 3) {
    // (Two opposite corners on one node fold the face over: it is left as it is.)
    int tri[4], m = 0;
    for (int k = 0; k < 4; ++k)
      if (f->nodes[k] != f->nodes[(k + 1) % 4]) tri[m++] = f->nodes[k];
    if (m == 3) {
      std::copy(tri, tri + 3, f->nodes);
      f->nodes[3] = 0;
      f->shape = 2;
      f->n = 3;
      f->maxj = 0;
    }
  }
  f->elem = e;
  f->solid = true;
  return true;
}

// Calls visit(e, no, key) for every face of every solid of the connectivity's first numelems
// elements that has three distinct corners at least, in element and face order: the key
// from the solid's node list and its shape's corners of the face (midside nodes, absent or
// not, do not count), without the face's own node list.
template <typename Visit>
void EachFacetSolidKey(vis_Connect* connect, int numelems, std::vector<int>& nodes, Visit visit)
{
  for (int e = 1; e <= numelems; ++e) {
    int t[4] = {0, 0, 0, 0}, n = 0, faces = 0;
    if (!FacetSolid(connect, e, t)) continue;
    vis_ConnectElemNode(connect, e, &n, nodes.data());
    vis_ShapeNumFace(t[0], 0, &faces);
    for (int no = 1; no <= faces; ++no) {
      int c = 0, pos[8], corners[4] = {0, 0, 0, 0};
      vis_ShapeFaceCorners(t[0], t[1], t[2], t[3], no - 1, &c, pos);
      if (c != 3 && c != 4) continue;
      for (int k = 0; k < c; ++k)
        corners[k] = pos[k] >= 0 && pos[k] < n ? nodes[size_t(pos[k])] : 0;
      const FacetKey key = FacetKeyOf(c == 4 ? 3 : 2, corners);
      if (key.size >= 3) visit(e, no, key);
    }
  }
}

}  // namespace

namespace vis_fwt {

std::vector<Surface> Surfaces(vis_Connect* connect, int numelems)
{
  std::vector<Surface> out;
  if (!connect) return out;
  int maxnode = 0, numnodes = 0;
  vis_ConnectMaxElemNode(connect, &maxnode);
  vis_ConnectNumber(connect, SYS_NODE, &numnodes);
  std::vector<int> nodes(size_t(std::max(maxnode, 32)) + 32, 0);
  // The surface elements at most: a surface mesh of a million faces holds them once.
  bool solids = false;
  size_t candidates = 0;
  for (int e = 1; e <= numelems; ++e) {
    int t[4] = {0, 0, 0, 0}, feature = 0;
    solids = FacetSolid(connect, e, t) || solids;
    vis_ConnectElemAssoc(connect, 0, 1, &e, &feature);
    candidates += feature != 0 && (t[0] == 2 || t[0] == 3 || t[0] == 8);
  }
  out.reserve(candidates);
  for (int e = 1; e <= numelems; ++e) {
    Surface f;
    int maxj = 0;
    if (!SurfaceElement(connect, e, &f.shape, &f.maxi, &f.n, nodes.data(), &maxj)) continue;
    f.maxj = maxj & ~0xffff;
    f.elem = e;
    // A polygon gives no facet to the facet writers that split it; its nodes stay whole
    // for those that write it as one face.
    std::copy(nodes.begin(), nodes.begin() + std::min(f.n, 9), f.nodes);
    out.push_back(f);
  }
  if (!solids) return out;
  // The faces of the solids and the surface elements, by their corners, in one table of
  // buckets, one for each smallest corner (a node index): a face of a solid is on the
  // boundary when no other face of the table has its corners. A surface element goes in
  // twice, covering the solid face it lies on. The table holds three corners a face: a map
  // of whole faces would cost several times the model's own memory on a mesh of a million
  // solids.
  const size_t surfaceCount = out.size();
  const auto valid = [numnodes](const FacetKey& key) {
    return key.least >= 1 && key.least <= numnodes;
  };
  const auto eachKey = [&](auto visit) {
    for (size_t i = 0; i < surfaceCount; ++i) {
      const Surface& s = out[i];
      if (s.shape != 2 && s.shape != 3) continue;
      const FacetKey key = FacetKeyOf(s.shape, s.nodes);
      if (key.size >= 3 && valid(key)) visit(key), visit(key);
    }
    EachFacetSolidKey(connect, numelems, nodes, [&](int, int, const FacetKey& key) {
      if (valid(key)) visit(key);
    });
  };
  std::vector<uint32_t> start(size_t(numnodes) + 2, 0);
  eachKey([&](const FacetKey& key) { ++start[size_t(key.least) + 1]; });
  for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<std::array<int, 3>> table(start.back());
  {
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    eachKey([&](const FacetKey& key) { table[fill[size_t(key.least)]++] = key.rest; });
  }
  for (size_t i = 1; i + 1 < start.size(); ++i)
    std::sort(table.begin() + start[i], table.begin() + start[i + 1]);
  std::vector<int> faceNodes(nodes.size(), 0);
  EachFacetSolidKey(connect, numelems, nodes, [&](int e, int no, const FacetKey& key) {
    if (!valid(key)) return;
    const auto first = table.begin() + start[size_t(key.least)];
    const auto last = table.begin() + start[size_t(key.least) + 1];
    const auto [lo, hi] = std::equal_range(first, last, key.rest);
    if (hi - lo != 1) return;
    Surface f;
    FacetKey own;
    if (FacetSolidFace(connect, e, no, faceNodes, &f, &own)) out.push_back(f);
  });
  return out;
}

}  // namespace vis_fwt

namespace vis_fwt {
namespace {

// One conversion of a printf format, with its width and precision resolved. Held in
// fixed arrays: the writers format millions of numbers, and none of them may cost an
// allocation.
struct Spec {
  char flags[8] = {};
  int nflags = 0;
  int width = -1;
  int precision = -1;
  char length[4] = {};
  int nlength = 0;
  char conversion = 0;
  bool Has(char c) const { return std::memchr(flags, c, size_t(nflags)) != nullptr; }
  bool Length(const char* l) const { return std::strcmp(length, l) == 0; }
};

// The conversion as a format of its own ("%-12.5le"), with or without its width.
struct SubFormat {
  char text[48];
  SubFormat(const Spec& s, bool withWidth)
  {
    int n = 0;
    text[n++] = '%';
    for (int k = 0; k < s.nflags; ++k)
      if (withWidth || (s.flags[k] != '-' && s.flags[k] != '0')) text[n++] = s.flags[k];
    if (withWidth && s.width >= 0) n += std::snprintf(text + n, 12, "%d", s.width);
    if (s.precision >= 0) n += std::snprintf(text + n, 13, ".%d", s.precision);
    for (int k = 0; k < s.nlength; ++k) text[n++] = s.length[k];
    text[n++] = s.conversion;
    text[n] = '\0';
  }
};

template <typename T>
void Append(std::string* out, const char* sub, T value)
{
  char small[128];
  int n = vsy_CFormatString(small, sizeof small, sub, value);
  if (n < 0) return;
  if (static_cast<size_t>(n) < sizeof small) {
    out->append(small, static_cast<size_t>(n));
    return;
  }
  std::string big(static_cast<size_t>(n) + 1, '\0');
  vsy_CFormatString(&big[0], big.size(), sub, value);
  out->append(big.data(), static_cast<size_t>(n));
}

// A floating conversion with an exponent: the number without its width, a
// two-digit exponent widened to three, then the width.
void AppendExponent(std::string* out, const Spec& s, double value)
{
  // Kept between calls, as Print's text is.
  thread_local std::string text;
  text.clear();
  Append(&text, SubFormat(s, false).text, value);
  const size_t e = text.find_first_of("eE");
  if (e != std::string::npos && e + 1 < text.size() && (text[e + 1] == '+' || text[e + 1] == '-') &&
      text.size() - (e + 2) == 2)
    text.insert(e + 2, 1, '0');
  const int width = s.width;
  if (width > 0 && text.size() < static_cast<size_t>(width)) {
    const size_t pad = static_cast<size_t>(width) - text.size();
    const bool finite = text.find_first_of("0123456789") != std::string::npos &&
                        text.find_first_of("nN") == std::string::npos;
    if (s.Has('-'))
      text.append(pad, ' ');
    else if (s.Has('0') && finite) {
      const size_t at =
          (!text.empty() && (text[0] == '+' || text[0] == '-' || text[0] == ' ')) ? 1 : 0;
      text.insert(at, pad, '0');
    } else
      text.insert(0, pad, ' ');
  }
  out->append(text);
}

// text within the conversion's width: right-justified, or left with the flag '-'.
void Pad(std::string* out, const Spec& s, const char* text, size_t n)
{
  const size_t pad = s.width > 0 && n < size_t(s.width) ? size_t(s.width) - n : 0;
  const bool left = s.Has('-');
  if (pad && !left) out->append(pad, ' ');
  out->append(text, n);
  if (pad && left) out->append(pad, ' ');
}

void Pad(std::string* out, const Spec& s, const char* text)
{
  Pad(out, s, text, std::strlen(text));
}

// "%d" of an int with no flag but '-' and no precision: the digits as printf gives them.
bool AppendInt(std::string* out, const Spec& s, int value)
{
  if (s.precision >= 0) return false;
  for (int k = 0; k < s.nflags; ++k)
    if (s.flags[k] != '-') return false;
  char text[16];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
  Pad(out, s, text, size_t(r.ptr - text));
  return true;
}

// The fixed and exponent conversions of a finite number with no flag but '-': the text
// printf gives (three exponent digits as above), made by the standard library's exact
// conversion, which needs no locale and is several times faster than printf. Anything
// else is left to the general road: false.
bool AppendReal(std::string* out, const Spec& s, double value)
{
  const char c = s.conversion;
  const bool exponent = c == 'e' || c == 'E';
  if ((!exponent && c != 'f' && c != 'F') || !std::isfinite(value)) return false;
  if (s.nlength != 0 && !s.Length("l")) return false;
  for (int k = 0; k < s.nflags; ++k)
    if (s.flags[k] != '-') return false;
  const int precision = s.precision < 0 ? 6 : s.precision;
  if (precision > 64) return false;
  char text[160];
  const std::to_chars_result r =
      std::to_chars(text, text + sizeof text - 1, value,
                    exponent ? std::chars_format::scientific : std::chars_format::fixed, precision);
  if (r.ec != std::errc()) return false;
  size_t n = size_t(r.ptr - text);
  if (exponent) {
    char* e = static_cast<char*>(std::memchr(text, 'e', n));
    if (!e) return false;
    if (c == 'E') *e = 'E';
    if (size_t(text + n - (e + 2)) == 2) {
      std::memmove(e + 3, e + 2, 2);
      e[2] = '0';
      ++n;
    }
  }
  Pad(out, s, text, n);
  return true;
}

}  // namespace

void FormatList(std::string* out, const char* format, va_list args)
{
  for (const char* p = format; *p;) {
    if (*p != '%') {
      const char* q = p;
      while (*q && *q != '%') ++q;
      out->append(p, static_cast<size_t>(q - p));
      p = q;
      continue;
    }
    ++p;
    if (*p == '%') {
      out->push_back('%');
      ++p;
      continue;
    }
    Spec s;
    while (*p && std::strchr("-+ #0", *p)) {
      if (s.nflags < int(sizeof s.flags) - 1) s.flags[s.nflags++] = *p;
      ++p;
    }
    if (*p == '*') {
      s.width = va_arg(args, int);
      if (s.width < 0) {
        if (s.nflags < int(sizeof s.flags) - 1) s.flags[s.nflags++] = '-';
        s.width = -s.width;
      }
      ++p;
    } else if (*p >= '0' && *p <= '9') {
      s.width = 0;
      while (*p >= '0' && *p <= '9') s.width = s.width * 10 + (*p++ - '0');
    }
    if (*p == '.') {
      ++p;
      s.precision = 0;
      if (*p == '*') {
        s.precision = va_arg(args, int);
        if (s.precision < 0) s.precision = -1;
        ++p;
      } else
        while (*p >= '0' && *p <= '9') s.precision = s.precision * 10 + (*p++ - '0');
    }
    while (*p && std::strchr("hlLzjt", *p)) {
      if (s.nlength < int(sizeof s.length) - 1) s.length[s.nlength++] = *p;
      ++p;
    }
    s.conversion = *p;
    if (!*p) break;
    ++p;
    // The conversion as a format of its own, for the general road alone: made for every
    // conversion, its width and precision printed each time, it took as long as the rest of
    // a line of numbers, most of which the fast roads write.
    const auto sub = [&s] { return SubFormat(s, true); };
    switch (s.conversion) {
      case 'd':
      case 'i':
        if (s.Length("l"))
          Append(out, sub().text, va_arg(args, long));
        else if (s.Length("ll"))
          Append(out, sub().text, va_arg(args, long long));
        else if (s.Length("z"))
          Append(out, sub().text, va_arg(args, size_t));
        else {
          const int value = va_arg(args, int);
          if (!AppendInt(out, s, value)) Append(out, sub().text, value);
        }
        break;
      case 'u':
      case 'o':
      case 'x':
      case 'X':
        if (s.Length("l"))
          Append(out, sub().text, va_arg(args, unsigned long));
        else if (s.Length("ll"))
          Append(out, sub().text, va_arg(args, unsigned long long));
        else if (s.Length("z"))
          Append(out, sub().text, va_arg(args, size_t));
        else
          Append(out, sub().text, va_arg(args, unsigned));
        break;
      case 'c':
        Append(out, sub().text, va_arg(args, int));
        break;
      case 's': {
        const char* text = va_arg(args, const char*);
        if (s.nflags == 0 && s.precision < 0 && s.nlength == 0)
          Pad(out, s, text ? text : "(null)");
        else
          Append(out, sub().text, text ? text : "(null)");
        break;
      }
      case 'p':
        Append(out, sub().text, va_arg(args, void*));
        break;
      case 'e':
      case 'E':
      case 'g':
      case 'G': {
        const double value = va_arg(args, double);
        if (!AppendReal(out, s, value)) AppendExponent(out, s, value);
        break;
      }
      case 'f':
      case 'F':
      case 'a':
      case 'A': {
        const double value = va_arg(args, double);
        if (!AppendReal(out, s, value)) Append(out, sub().text, value);
        break;
      }
      default:  // an unknown conversion is written as it stands
        out->append(sub().text);
        break;
    }
  }
}

void Format(std::string* out, const char* format, ...)
{
  va_list args;
  va_start(args, format);
  FormatList(out, format, args);
  va_end(args);
}

int Print(FILE* file, const char* format, ...)
{
  // One text a thread, kept between calls: a line costs no allocation.
  thread_local std::string text;
  text.clear();
  va_list args;
  va_start(args, format);
  FormatList(&text, format, args);
  va_end(args);
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) return -1;
  return static_cast<int>(text.size());
}

std::string LineText(const char* text, int width, const char* lead)
{
  std::string s;
  if (!text) return s;
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    s.push_back(c < 0x20 || c == 0x7f ? ' ' : static_cast<char>(c));
  }
  if (lead) {
    const size_t first = s.find_first_not_of(' ');
    while (first != std::string::npos && first < s.size() && std::strchr(lead, s[first]))
      s.erase(first, 1);
  }
  if (width > 0 && s.size() > static_cast<size_t>(width)) s.resize(static_cast<size_t>(width));
  return s;
}

std::string NameText(const char* text, int width)
{
  std::string s;
  if (!text) return s;
  for (const char* p = text; *p; ++p) {
    const char c = *p;
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '.' || c == '-';
    s.push_back(keep ? c : '_');
  }
  if (width > 0 && s.size() > static_cast<size_t>(width)) s.resize(static_cast<size_t>(width));
  return s;
}

void LeftOut::Report(const char* entry) const
{
  if (count == 0) return;
  char message[512];
  std::snprintf(message, sizeof message, "%d element(s) left out, %s: first id= %d", count, reason,
                first);
  vsy_ErrorReport(entry, SYS_ERROR_NONE, message);
}

void Said::Report(const char* entry) const
{
  if (count == 0) return;
  char message[512];
  std::snprintf(message, sizeof message, "%d %s: first id= %d", count, what, first);
  vsy_ErrorReport(entry, SYS_ERROR_NONE, message);
}

void AbsentMidsides::Report(const char* entry) const
{
  if (count == 0) return;
  char message[192];
  std::snprintf(message, sizeof message,
                "%d element(s) with absent midside nodes written by their corners as linear "
                "elements: first id= %d",
                count, first);
  vsy_ErrorReport(entry, SYS_ERROR_NONE, message);
}

void ReportNoMaterials(vis_Model* model, const char* entry, const char* why)
{
  for (const auto& [type, what] :
       {std::make_pair(2310, "material(s)"), std::make_pair(2300, "element property(ies)")}) {
    vsy_HashTable* table = nullptr;
    vis_ModelGetHashTable(model, type, &table);
    Tally ids;
    int smallest = 0;
    EachEntry<void>(table, [&](int key, void*) {
      if (ids.count == 0 || key < smallest) smallest = key;
      ids.Add(key);
    });
    if (ids.count == 0) continue;
    char message[512];
    std::snprintf(message, sizeof message, "%d %s not written, %s: first id= %d", ids.count, what,
                  why, smallest);
    vsy_ErrorReport(entry, SYS_ERROR_NONE, message);
  }
}

void ByCorners::Report(const char* entry) const
{
  if (count == 0) return;
  char message[512];
  std::snprintf(message, sizeof message, "%d element(s) written by their corners, %s: first id= %d",
                count, reason, first);
  vsy_ErrorReport(entry, SYS_ERROR_NONE, message);
}

void Neutral::Report(const char* entry) const
{
  if (count == 0) return;
  char message[512];
  std::snprintf(message, sizeof message, "%d %s made up with neutral values, %s: first id= %d",
                count, cards, reason, first);
  vsy_ErrorReport(entry, SYS_ERROR_NONE, message);
}

void LeftOutSets::Report(const char* entry) const
{
  if (count == 0) return;
  char message[512];
  std::snprintf(message, sizeof message,
                "%d set(s) left out, naming no %s the file holds: first name= %.256s", count, what,
                first.c_str());
  vsy_ErrorReport(entry, SYS_ERROR_NONE, message);
}

}  // namespace vis_fwt
