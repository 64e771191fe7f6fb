// Writers of vis_Connect: the native mesh file (text and binary), points and
// faces files, and the summary and listing reports.
#include "vis/vis_Connect.h"

#include "vis/vis_ConnectFile_p.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_Model.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Replace_p.h"
#include "writers/vis_ABAFwt.h"
#include "writers/vis_ANSFwt.h"
#include "writers/vis_D3DFwt.h"
#include "writers/vis_FwtContract.h"
#include "writers/vis_NASFwt.h"
#include "writers/vis_PatLwt.h"
#include "writers/vis_SDRCLwt.h"
#include "writers/vis_STLFwt.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

using vis_connectfile::Buf;
using vis_connectfile::JoinName;

namespace {

// Buffered output. Numbers are formatted with to_chars, which ignores the
// process locale and gives what "%d" and "%e" give in the C locale.
class MeshOut {
 public:
  explicit MeshOut(FILE* f) : m_file(f) {}
  MeshOut(const MeshOut&) = delete;
  MeshOut& operator=(const MeshOut&) = delete;
  ~MeshOut() { Flush(); }

  void Int(int v, char sep)
  {
    Room(16);
    m_n = size_t(std::to_chars(m_buf + m_n, m_buf + kSize, v).ptr - m_buf);
    // Room() left space for the number and its separator.
    if (m_n < kSize) m_buf[m_n++] = sep;
  }
  void Exp(double v, char sep)
  {
    Room(40);
    m_n = size_t(
        std::to_chars(m_buf + m_n, m_buf + kSize, v, std::chars_format::scientific, 6).ptr - m_buf);
    if (m_n < kSize) m_buf[m_n++] = sep;
  }
  template <typename T>
  void Bin(T v)
  {
    Room(sizeof v);
    std::memcpy(m_buf + m_n, &v, sizeof v);
    m_n += sizeof v;
  }
  void Bytes(const char* s, size_t n)
  {
    Flush();
    if (n && std::fwrite(s, 1, n, m_file) != n) m_ok = false;
  }
  void Flush()
  {
    if (m_n && std::fwrite(m_buf, 1, m_n, m_file) != m_n) m_ok = false;
    m_n = 0;
  }
  bool Ok() const { return m_ok; }

 private:
  static constexpr size_t kSize = 1 << 16;
  void Room(size_t n)
  {
    if (m_n + n > kSize) Flush();
  }
  FILE* m_file;
  char m_buf[kSize];
  size_t m_n = 0;
  bool m_ok = true;
};

// One record of integers: text separates by blanks and ends the line.
class NativeWriter {
 public:
  NativeWriter(MeshOut* out, bool text) : m_out(out), m_text(text) {}

  void Ints(std::initializer_list<int> v)
  {
    size_t i = 0;
    for (int x : v) Int(x, ++i == v.size() ? '\n' : ' ');
  }
  void Int(int v, char sep)
  {
    if (m_text)
      m_out->Int(v, sep);
    else
      m_out->Bin<int32_t>(v);
  }
  // A list of n integers: text "%d " with a line end after every eighth and
  // after the last; nothing for an empty list.
  void List(int n, const int* v)
  {
    for (int i = 0; i < n; ++i) {
      if (!m_text) {
        m_out->Bin<int32_t>(v[i]);
        continue;
      }
      m_out->Int(v[i], ' ');
      if ((i + 1) % 8 == 0 || i == n - 1) m_out->Bin<char>('\n');
    }
  }
  // Floats of the parameter record: always 4 bytes in binary.
  void Floats(int n, const float* v)
  {
    for (int i = 0; i < n; ++i)
      if (m_text)
        m_out->Exp(v[i], i == n - 1 ? '\n' : ' ');
      else
        m_out->Bin<float>(v[i]);
  }
  // Three coordinates of the value width (doubles for precision 4).
  void Vec(const double* v, bool wide, bool endline)
  {
    for (int i = 0; i < 3; ++i)
      if (m_text)
        m_out->Exp(v[i], i < 2 ? ' ' : (endline ? '\n' : ' '));
      else if (wide)
        m_out->Bin<double>(v[i]);
      else
        m_out->Bin<float>(float(v[i]));
  }
  bool Text() const { return m_text; }
  MeshOut* Out() { return m_out; }

 private:
  MeshOut* m_out;
  bool m_text;
};

// Node, element, edge and face association blocks of every type that has a
// store, then the end of the section.
void meshwrite_Assocs(vis_Connect* p, NativeWriter* w, int numnode, int numelem)
{
  Buf<int> vals;
  for (int group = 0; group < 4; ++group) {
    const int ent = group == 0 ? SYS_NODE : SYS_ELEM;
    const int sub = group < 2 ? 0 : group;  // 2 edges, 3 faces
    for (int type = 0; type < VIS_NUMASSOC; ++type) {
      const bool has = group == 0   ? p->nodeassoc[type] != nullptr
                       : group == 1 ? p->elemassoc[type] != nullptr
                       : group == 2 ? p->elemedgeassoc[type] != nullptr
                                    : p->elemfaceassoc[type] != nullptr;
      if (!has) continue;
      w->Ints({ent, sub, type});
      const int count = group == 0 ? numnode : numelem;
      for (int i = 1; i <= count; ++i) {
        int nos = 1;
        if (sub != 0) vis_ConnectElemNum(p, sub, i, &nos);
        for (int no = (sub ? 1 : 0); no <= (sub ? nos : 0); ++no) {
          int k = 0;
          if (group == 0)
            vis_ConnectNumNodeAssoc(p, type, i, &k);
          else if (group == 1)
            vis_ConnectNumElemAssoc(p, type, i, &k);
          else
            vis_ConnectNumElemEntAssoc(p, type, sub, i, no, &k);
          if (k < 1 || !vals.Resize(size_t(k))) continue;
          if (group == 0)
            vis_ConnectAllNodeAssoc(p, type, i, &k, vals.Data());
          else if (group == 1)
            vis_ConnectAllElemAssoc(p, type, i, &k, vals.Data());
          else
            vis_ConnectAllElemEntAssoc(p, type, sub, i, no, &k, vals.Data());
          if (k == 1 && vals[0] == 0) continue;  // the unset state
          w->Ints({i, no, k});
          w->List(k, vals.Data());
        }
      }
      w->Ints({0, 0, 0});
    }
  }
  w->Ints({0, 0, 0});
}

void meshwrite_Parts(vis_Connect* p, NativeWriter* w)
{
  int num = 0;
  vis_ConnectNumPartName(p, &num);
  char name[81];
  for (int n = 1; n <= num; ++n) {
    int partid = 0;
    vis_ConnectGetPartName(p, n, &partid, name);
    if (partid == 0) continue;
    const int len = int(std::strlen(name));
    w->Ints({partid, len});
    w->Out()->Bytes(name, size_t(len));
    if (w->Text()) w->Out()->Bytes("\n", 1);
  }
  w->Ints({0, 0});
  vis_ConnectNumPartIJK(p, &num);
  for (int n = 1; n <= num; ++n) {
    int partid = 0, ijk[3] = {0, 0, 0};
    vis_ConnectGetPartIJK(p, n, &partid, ijk);
    if (partid == 0) continue;
    w->Ints({partid, ijk[0], ijk[1], ijk[2]});
  }
  w->Ints({0, 0, 0, 0});
}

// Stored edge tangents (sub 2) or face normals (sub 3): per element edge or
// face that has them, its numbers and one vector per node of the edge or
// face; then the end record.
void meshwrite_Vectors(vis_Connect* p, NativeWriter* w, int numelem, int sub, bool wide)
{
  int any = 0, max = 0;
  if (sub == SYS_EDGE)
    vis_ConnectHasElemTang(p, 0, 0, &any);
  else
    vis_ConnectHasElemNorm(p, 0, 0, &any);
  vis_ConnectMaxElemNode(p, &max);
  Buf<double> vals;
  Buf<int> pos;
  if (any && vals.Resize(3 * (size_t(max) + 1)) && pos.Resize(size_t(max) + 1))
    for (int e = 1; e <= numelem; ++e) {
      int count = 0, shape, maxi, maxj, maxk;
      vis_ConnectElemNum(p, sub, e, &count);
      vis_ConnectTopology(p, e, &shape, &maxi, &maxj, &maxk);
      for (int no = 1; no <= count; ++no) {
        int has = 0, n = 0;
        if (sub == SYS_EDGE)
          vis_ConnectHasElemTang(p, e, no, &has);
        else
          vis_ConnectHasElemNorm(p, e, no, &has);
        if (!has) continue;
        if (sub == SYS_EDGE)
          vis_ShapeEdgeNodes(shape, maxi, maxj, maxk, no - 1, &n, pos.Data());
        else
          vis_ShapeFaceNodes(shape, maxi, maxj, maxk, no - 1, &n, pos.Data());
        if (n < 1 || n > max) continue;
        if (sub == SYS_EDGE)
          vis_ConnectElemTangdv(p, e, no, vals.Data());
        else
          vis_ConnectElemNormdv(p, e, no, vals.Data());
        w->Ints({e, no});
        for (int k = 0; k < n; ++k) w->Vec(&vals[size_t(k) * 3], wide, true);
      }
    }
  w->Ints({0, 0});
}

// The end of a file written by the connectivity: it takes the place of the file at its
// name when the write went well (ok) and the disk took it whole; else the new file goes
// and what stood there stays. State 1 then, with the cause.
int meshwrite_Finish(vsy_replace::File* file, bool ok, std::string* cause)
{
  if (ok && file->Commit()) return 0;
  if (ok) *cause = file->Cause();
  file->Abandon();
  return 1;
}

// State 1 with the cause when the file cannot be created or written.
int meshwrite_Native(vis_Connect* p, const char* path, bool text, std::string* cause)
{
  vsy_replace::File file;
  FILE* f = file.Open(path, "wb");
  if (!f) {
    *cause = file.Cause();
    return 1;
  }
  bool ok;
  {
    MeshOut out(f);
    NativeWriter w(&out, text);
    int numnode = 0, numelem = 0, ipre = 2;
    vis_ConnectNumber(p, SYS_NODE, &numnode);
    vis_ConnectNumber(p, SYS_ELEM, &numelem);
    vis_ConnectGetPre(p, &ipre);
    const bool wide = ipre == 4;
    w.Ints({1, numnode, numelem, ipre, 444, 0, 0});
    w.Ints({p->resizeflag, p->facematch, 0, 0, 0, 0, 0, 0});
    const float fpar[8] = {p->tolerance, p->param31, 0, 0, 0, 0, 0, 0};
    w.Floats(8, fpar);

    for (int i = 1; i <= numnode; ++i) {
      double x[3] = {0, 0, 0};
      if (text || wide) {
        vis_ConnectCoordsdv(p, 1, &i, x);
      } else {
        float xf[3] = {0, 0, 0};
        vis_ConnectCoords(p, 1, &i, xf);
        for (int k = 0; k < 3; ++k) x[k] = xf[k];
      }
      w.Int(i, ' ');
      w.Vec(x, wide, true);
    }

    void* buffer = nullptr;
    vis_ConnectMallocElemNode(p, 1, int(sizeof(int)), &buffer);
    int* nodes = static_cast<int*>(buffer);
    for (int e = 1; e <= numelem && nodes; ++e) {
      int shape = -1, maxi = 0, maxj = 0, maxk = 0, n = 0;
      vis_ConnectTopology(p, e, &shape, &maxi, &maxj, &maxk);
      vis_ConnectElemNode(p, e, &n, nodes);
      w.Ints({e, shape, maxi, maxj, maxk, n});
      w.List(n, nodes);
    }
    vis_ConnectFreeElemNode(p, buffer);

    meshwrite_Assocs(p, &w, numnode, numelem);
    meshwrite_Vectors(p, &w, numelem, SYS_EDGE, wide);
    meshwrite_Vectors(p, &w, numelem, SYS_FACE, wide);
    meshwrite_Parts(p, &w);
    out.Flush();
    ok = out.Ok() && numelem >= 0 && (numelem == 0 || nodes);
    if (!ok && !out.Ok()) *cause = vsy_replace::WriteCause(fileno(f));
  }
  return meshwrite_Finish(&file, ok, cause);
}

// The corners of a triangle or quadrilateral of any order, or false for a
// shape the faces file cannot hold.
bool meshwrite_FaceCorners(vis_Connect* p, int e, int* nc, int* corners, Buf<int>* work)
{
  int shape = -1, maxi = 0, maxj = 0, maxk = 0, n = 0, max = 0;
  vis_ConnectTopology(p, e, &shape, &maxi, &maxj, &maxk);
  if (shape != 2 && shape != 3) return false;
  vis_ConnectMaxElemNode(p, &max);
  if (!work->Resize(size_t(max) + 1)) return false;
  vis_ConnectElemNode(p, e, &n, work->Data());
  int pos[4] = {0, 0, 0, 0};
  vis_ShapeCornerNodes(shape, maxi, maxj, maxk, pos);
  *nc = shape == 2 ? 3 : 4;
  for (int k = 0; k < *nc; ++k) {
    if (pos[k] < 0 || pos[k] >= n) return false;
    corners[k] = work->Data()[pos[k]];
  }
  return true;
}

// Points and faces files. A shape the faces file cannot hold (anything but
// triangles and quadrilaterals) refuses the whole write before a file is
// made, rather than writing a face that silently loses or invents nodes.
int meshwrite_PointsFaces(vis_Connect* p, const char* path, std::string* cause)
{
  int numnode = 0, numelem = 0, nc = 0, corners[4];
  vis_ConnectNumber(p, SYS_NODE, &numnode);
  vis_ConnectNumber(p, SYS_ELEM, &numelem);
  Buf<int> work;
  for (int e = 1; e <= numelem; ++e)
    if (!meshwrite_FaceCorners(p, e, &nc, corners, &work)) {
      vis_connect::Fail(p, "vis_ConnectWrite", SYS_ERROR_OPERATION, "id= %d", e);
      return 0;
    }
  Buf<char> name;
  if (!JoinName(path, ".points", &name)) return 1;
  // Both files are whole before either takes the place of one of its name.
  vsy_replace::File points, faces;
  FILE* f = points.Open(name.Data(), "wb");
  if (!f) {
    *cause = points.Cause();
    return 1;
  }
  bool ok;
  {
    MeshOut out(f);
    out.Int(numnode, '\n');
    for (int i = 1; i <= numnode; ++i) {
      float x[3] = {0, 0, 0};
      vis_ConnectCoords(p, 1, &i, x);
      out.Bytes(" ", 1);
      for (int k = 0; k < 3; ++k) out.Exp(x[k], ' ');
      out.Bytes("0\n", 2);
    }
    out.Flush();
    ok = out.Ok();
    if (!ok) *cause = vsy_replace::WriteCause(fileno(f));
  }
  if (!ok || !JoinName(path, ".faces", &name)) return 1;
  f = faces.Open(name.Data(), "wb");
  if (!f) {
    *cause = faces.Cause();
    return 1;
  }
  {
    MeshOut out(f);
    out.Int(numelem, '\n');
    for (int e = 1; e <= numelem; ++e) {
      meshwrite_FaceCorners(p, e, &nc, corners, &work);
      out.Bytes(" ", 1);
      out.Int(nc, ' ');
      for (int k = 0; k < nc; ++k) out.Int(corners[k], ' ');
      out.Bytes(nc == 3 ? "0 0 0 0\n" : "0 0 0\n", nc == 3 ? 8 : 6);
    }
    out.Flush();
    ok = out.Ok();
    if (!ok) *cause = vsy_replace::WriteCause(fileno(f));
  }
  if (meshwrite_Finish(&faces, ok, cause) != 0) return 1;
  return meshwrite_Finish(&points, true, cause);
}

int meshwrite_NodeAssoc(vis_Connect* p, int type, int i)
{
  int v = 0;
  vis_ConnectNodeAssoc(p, type, 1, &i, &v);
  return v;
}

int meshwrite_ElemAssoc(vis_Connect* p, int type, int i)
{
  int v = 0;
  vis_ConnectElemAssoc(p, type, 1, &i, &v);
  return v;
}

// State 0 when the whole report went into the file, else 1 with the cause (the file put
// back as it was).
int meshwrite_FinishAppend(vsy_replace::Append* out, std::string* cause)
{
  if (out->Finish()) return 0;
  *cause = out->Cause();
  return 1;
}

int meshwrite_Summary(vis_Connect* p, const char* path, std::string* cause)
{
  vsy_replace::Append out;
  FILE* f = out.Open(path);
  if (!f) return meshwrite_FinishAppend(&out, cause);
  int numnode = 0, numelem = 0;
  vis_ConnectNumber(p, SYS_NODE, &numnode);
  vis_ConnectNumber(p, SYS_ELEM, &numelem);
  // Without nodes the extent lines show zeros and node id 0.
  float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  int loid[3] = {0, 0, 0}, hiid[3] = {0, 0, 0};
  for (int i = 1; i <= numnode; ++i) {
    float x[3] = {0, 0, 0};
    vis_ConnectCoords(p, 1, &i, x);
    const int id = meshwrite_NodeAssoc(p, VIS_USERID, i);
    for (int k = 0; k < 3; ++k) {
      // Strict comparisons: among equal values the lowest index is shown.
      if (i == 1 || x[k] < lo[k]) lo[k] = x[k], loid[k] = id;
      if (i == 1 || x[k] > hi[k]) hi[k] = x[k], hiid[k] = id;
    }
  }
  vsy_CFormatPrint(f, "Node Summary\nNumber of nodes= %d\nCoordinate Extent\n", numnode);
  vsy_CFormatPrint(f, "          Minimum  Node Id       Maximum  Node Id\n");
  for (int k = 0; k < 3; ++k)
    vsy_CFormatPrint(f, "   %c%13.5e %8d %13.5e %8d\n", "xyz"[k], double(lo[k]), loid[k],
                     double(hi[k]), hiid[k]);
  vsy_CFormatPrint(f, "\nElem Summary\nNumber of elems= %d\n\n", numelem);
  return meshwrite_FinishAppend(&out, cause);
}

int meshwrite_List(vis_Connect* p, const char* path, std::string* cause)
{
  vsy_replace::Append out;
  FILE* f = out.Open(path);
  if (!f) return meshwrite_FinishAppend(&out, cause);
  int numnode = 0, numelem = 0, max = 0;
  vis_ConnectNumber(p, SYS_NODE, &numnode);
  vis_ConnectNumber(p, SYS_ELEM, &numelem);
  vis_ConnectMaxElemNode(p, &max);
  Buf<int> nodes;
  if (!nodes.Resize(size_t(max) + 1)) {
    out.Fail(std::strerror(ENOMEM));
    return meshwrite_FinishAppend(&out, cause);
  }
  vsy_CFormatPrint(f, "Node Listing\n Node Id     CId            x           y           z\n");
  for (int i = 1; i <= numnode; ++i) {
    float x[3] = {0, 0, 0};
    vis_ConnectCoords(p, 1, &i, x);
    vsy_CFormatPrint(f, "%8d%8d%13.5e%13.5e%13.5e\n", meshwrite_NodeAssoc(p, VIS_USERID, i),
                     meshwrite_NodeAssoc(p, 4, i), double(x[0]), double(x[1]), double(x[2]));
  }
  vsy_CFormatPrint(f, "\nElem Listing\n Elem Id     PId  Connectivity\n");
  for (int e = 1; e <= numelem; ++e) {
    int n = 0;
    vis_ConnectElemNode(p, e, &n, nodes.Data());
    int pid = meshwrite_ElemAssoc(p, VIS_PROPID, e);
    if (pid == 0) pid = meshwrite_ElemAssoc(p, VIS_MATLID, e);
    vsy_CFormatPrint(f, "%8d%8d", meshwrite_ElemAssoc(p, VIS_USERID, e), pid);
    for (int k = 0; k < n; ++k) {
      vsy_CFormatPrint(f, "%8d", nodes[size_t(k)]);
      if ((k + 1) % 8 == 0 || k == n - 1) std::fputc('\n', f);
    }
    if (n == 0) std::fputc('\n', f);
  }
  std::fputc('\n', f);
  return meshwrite_FinishAppend(&out, cause);
}

}  // namespace

void vis_ConnectSummary(vis_Connect* p, const char* path, int* state)
{
  std::string cause;
  *state = meshwrite_Summary(p, path, &cause);
}

void vis_ConnectList(vis_Connect* p, const char* path, int* state)
{
  std::string cause;
  *state = meshwrite_List(p, path, &cause);
}

namespace {

// The kit's model writers read a model: a temporary one holds the connectivity, from
// which it builds its grid function, and holds nothing else. A writer's failure is
// the connectivity's too (the writer has reported it), so that no caller takes the
// file for written.
template <typename W>
void WriteThroughModel(vis_Connect* p, const char* path, W* (*begin)(),
                       void (*write)(W*, vis_Model*, const char*), int (*error)(W*),
                       void (*end)(W*))
{
  vis_Model* model = vis_ModelBegin();
  if (!model) return vis_connect::Fail(p, "vis_ConnectWrite", SYS_ERROR_MEMORY, "Creation Failure");
  vis_ModelSetObject(model, 2080, p);
  int code = 0;
  const bool made = vis_fwt::WriteWith(begin, write, error, end, model, path, &code);
  vis_ModelEnd(model);
  if (!made) code = SYS_ERROR_MEMORY;
  if (code != 0) p->ierr = code;
}

// The STL writer set to its binary form.
vis_STLFwt* BeginBinaryStl()
{
  vis_STLFwt* w = vis_STLFwtBegin();
  if (w) vis_STLFwtSetParami(w, 12);
  return w;
}

}  // namespace

void vis_ConnectWrite(vis_Connect* p, int type, const char* path)
{
  const char* fn = "vis_ConnectWrite";
  int state = 0;
  std::string cause;
  switch (type) {
    case -1:
    case -2:
      state = meshwrite_Native(p, path, type == -1, &cause);
      break;
    case -10:
      state = meshwrite_PointsFaces(p, path, &cause);
      break;
    case -16:
      state = meshwrite_Summary(p, path, &cause);
      break;
    case -17:
      state = meshwrite_List(p, path, &cause);
      break;
    case 11:
      return WriteThroughModel(p, path, vis_STLFwtBegin, vis_STLFwtWriteModel, vis_STLFwtError,
                               vis_STLFwtEnd);
    case 12:
      return WriteThroughModel(p, path, BeginBinaryStl, vis_STLFwtWriteModel, vis_STLFwtError,
                               vis_STLFwtEnd);
    case 13:
      return WriteThroughModel(p, path, vis_ABAFwtBegin, vis_ABAFwtWriteModel, vis_ABAFwtError,
                               vis_ABAFwtEnd);
    case 14:
      return WriteThroughModel(p, path, vis_SDRCLwtBegin, vis_SDRCLwtWriteModel, vis_SDRCLwtError,
                               vis_SDRCLwtEnd);
    case 18:
      return WriteThroughModel(p, path, vis_NASFwtBegin, vis_NASFwtWriteModel, vis_NASFwtError,
                               vis_NASFwtEnd);
    case 20:
      return WriteThroughModel(p, path, vis_PatLwtBegin, vis_PatLwtWriteModel, vis_PatLwtError,
                               vis_PatLwtEnd);
    case 22:
      return WriteThroughModel(p, path, vis_ANSFwtBegin, vis_ANSFwtWriteModel, vis_ANSFwtError,
                               vis_ANSFwtEnd);
    case 25:
      return WriteThroughModel(p, path, vis_D3DFwtBegin, vis_D3DFwtWriteModel, vis_D3DFwtError,
                               vis_D3DFwtEnd);
    case 41:
      return WriteThroughModel(p, path, vis_OBJFwtBegin, vis_OBJFwtWriteModel, vis_OBJFwtError,
                               vis_OBJFwtEnd);
    default:
      // Fluent cases are written from a model only: their zones need the model's
      // cases and names.
      return vis_connect::Fail(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  }
  if (state == 1 && !cause.empty())
    vis_connect::Fail(p, fn, SYS_ERROR_FILE, "pathname= %s: %s", path, cause.c_str());
  else if (state == 1)
    vis_connect::Fail(p, fn, SYS_ERROR_FILE, "pathname= %s", path);
}
