// A small text language that builds a kit mesh (vis_Connect) line by line and
// prints what the mesh answers: counts, node lists, faces, edges and adjacency.
// Shared by the kitmesh tool and its fuzz target.
//
// One command per line; '#' starts a comment; words are separated by blanks.
//   pre 2|4                      coordinate precision
//   dim N                        spatial dimension 0..3
//   mode 0|1                     static or dynamic storage
//   param 22|27|34 VALUE         resize flag, face match, region type
//   def NUMNODE NUMELEM          empties the mesh and declares its sizes
//   node ID X Y Z                node coordinates
//   elem ID SHAPE MAXI MAXJ MAXK [NODES...]
//                                topology, then exactly its node count of nodes
//   nassoc|eassoc TYPE ID VALUE  node or element association (TYPE a name such
//                                as matlid, or its number)
//   faceassoc|edgeassoc TYPE ID NO VALUE
//   part ID NAME                 part name (the rest of the line)
//   kernel                       builds the adjacency kernel
//   delnode ID | delelem ID      dynamic mode deletions
//   print counts|all | print elem|faces|adj|node ID
// Without any print command the script ends with "print all".
#pragma once

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vis/vis_Connect.h"
#include "vis/vis_Enum.h"
#include "vsy/vsy_Error.h"

namespace kitmesh {

// Ids and list lengths a script may use: the tool is for small meshes, and a
// stray large id must not turn into gigabytes of storage.
constexpr int kMaxId = 20000;
constexpr int kMaxList = 4096;

class Script {
 public:
  Script() : m_c(vis_ConnectBegin()) {}
  ~Script() { vis_ConnectEnd(m_c); }
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  // Runs the script; output and the kit's reports go to out. Returns 0, or
  // the number of the first line refused (the reason is in out).
  int Run(const std::string& text, std::string* out)
  {
    m_out = out;
    if (!m_c) {
      Put("error: no connectivity object\n");
      return 1;
    }
    vsy_ErrorFunc saved = nullptr;
    vsy_ErrorGetFunc(&saved);
    Current() = this;
    vsy_ErrorSetFunc(&Report);
    int bad = 0, line = 0;
    bool printed = false;
    size_t at = 0;
    while (at <= text.size() && bad == 0) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      ++line;
      if (!Line(text.substr(at, end - at), &printed)) bad = line;
      at = end + 1;
    }
    if (bad == 0 && !printed) PrintAll();
    vsy_ErrorSetFunc(saved);
    Current() = nullptr;
    return bad;
  }

 private:
  static Script*& Current()
  {
    static Script* current = nullptr;
    return current;
  }

  static void Report(const char* name, int code, const char* message)
  {
    if (Current())
      Current()->Put("kit: %s code %d \"%s\"\n", name ? name : "", code, message ? message : "");
  }

  void Put(const char* fmt, ...) __attribute__((format(printf, 2, 3)))
  {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    m_out->append(buf);
  }

  bool Refuse(const char* why)
  {
    Put("error: %s\n", why);
    return false;
  }

  static bool Int(const std::string& word, int* value)
  {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(word.c_str(), &end, 10);
    // The whole word: a NUL byte inside it ends the number early.
    if (errno != 0 || end != word.c_str() + word.size() || v < -2147483647L - 1 || v > 2147483647L)
      return false;
    *value = int(v);
    return true;
  }

  static bool Real(const std::string& word, double* value)
  {
    if (word.empty()) return false;
    char* end = nullptr;
    *value = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size();
  }

  bool Id(const std::string& word, int* id) { return Int(word, id) && *id >= 1 && *id <= kMaxId; }

  static bool AssocType(const std::string& word, int* type)
  {
    vis_EnumValue(VIS_ENUM_ASSOCTYPE, word.c_str(), type);
    return *type >= 0 && *type < VIS_NUMASSOC;
  }

  static std::vector<std::string> Words(const std::string& line)
  {
    std::vector<std::string> w;
    size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
      size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
      if (j > i) w.push_back(line.substr(i, j - i));
      i = j;
    }
    return w;
  }

  bool Line(std::string line, bool* printed)
  {
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    const std::vector<std::string> w = Words(line);
    if (w.empty()) return true;
    const std::string& cmd = w[0];
    if (cmd != "print") m_kernelTried = false;
    const size_t n = w.size();
    int a = 0, b = 0;
    if (cmd == "pre" || cmd == "dim" || cmd == "mode") {
      if (n != 2 || !Int(w[1], &a)) return Refuse("expected one number");
      if (cmd == "pre") vis_ConnectPre(m_c, a);
      if (cmd == "dim") vis_ConnectSetDimension(m_c, a);
      if (cmd == "mode") vis_ConnectMode(m_c, a);
    } else if (cmd == "param") {
      if (n != 3 || !Int(w[1], &a) || !Int(w[2], &b)) return Refuse("expected type and value");
      vis_ConnectSetParami(m_c, a, b);
    } else if (cmd == "def") {
      if (n != 3 || !Int(w[1], &a) || !Int(w[2], &b) || a > kMaxId || b > kMaxId)
        return Refuse("expected two counts");
      vis_ConnectDef(m_c, a, b);
    } else if (cmd == "node") {
      double xyz[3];
      if (n != 5 || !Id(w[1], &a) || !Real(w[2], &xyz[0]) || !Real(w[3], &xyz[1]) ||
          !Real(w[4], &xyz[2]))
        return Refuse("expected node id and three coordinates");
      vis_ConnectSetCoordsdv(m_c, a, xyz);
    } else if (cmd == "elem") {
      return Elem(w);
    } else if (cmd == "nassoc" || cmd == "eassoc") {
      int type = 0;
      if (n != 4 || !AssocType(w[1], &type) || !Id(w[2], &a) || !Int(w[3], &b))
        return Refuse("expected association type, id and value");
      if (cmd == "nassoc")
        vis_ConnectSetNodeAssoc(m_c, type, a, b);
      else
        vis_ConnectSetElemAssoc(m_c, type, a, b);
    } else if (cmd == "faceassoc" || cmd == "edgeassoc") {
      int type = 0, no = 0;
      if (n != 5 || !AssocType(w[1], &type) || !Id(w[2], &a) || !Int(w[3], &no) || !Int(w[4], &b))
        return Refuse("expected association type, id, number and value");
      vis_ConnectSetElemEntAssoc(m_c, type, cmd == "faceassoc" ? SYS_FACE : SYS_EDGE, a, no, b);
    } else if (cmd == "part") {
      if (n < 3 || !Int(w[1], &a)) return Refuse("expected part id and name");
      // The name is the rest of the line after the id, inner blanks kept.
      size_t at = line.find(w[0]) + w[0].size();
      at = line.find(w[1], at) + w[1].size();
      at = line.find(w[2], at);
      std::string name = line.substr(at);
      while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r'))
        name.pop_back();
      vis_ConnectSetPartName(m_c, a, name.c_str());
    } else if (cmd == "kernel") {
      if (n != 1) return Refuse("kernel takes no arguments");
      vis_ConnectKernel(m_c, 0);
    } else if (cmd == "delnode" || cmd == "delelem") {
      if (n != 2 || !Id(w[1], &a)) return Refuse("expected an id");
      if (cmd == "delnode")
        vis_ConnectDelNode(m_c, a);
      else
        vis_ConnectDelElem(m_c, a);
    } else if (cmd == "print") {
      *printed = true;
      return Print(w);
    } else {
      return Refuse("unknown command");
    }
    vis_ConnectError(m_c);
    return true;
  }

  bool Elem(const std::vector<std::string>& w)
  {
    int id = 0, t[4];
    if (w.size() < 6 || !Id(w[1], &id)) return Refuse("expected element id, shape and orders");
    for (int i = 0; i < 4; ++i)
      if (!Int(w[size_t(i) + 2], &t[i])) return Refuse("expected element id, shape and orders");
    if ((t[0] == 8 || t[0] == 9 || t[0] == 0) && t[1] > kMaxList)
      return Refuse("node list too long");
    std::vector<int> nodes;
    for (size_t i = 6; i < w.size(); ++i) {
      int v = 0;
      if (!Int(w[i], &v) || v < 0 || v > kMaxId) return Refuse("bad node id");
      nodes.push_back(v);
    }
    int before = 0;
    vis_ConnectNumber(m_c, SYS_ELEM, &before);
    vis_ConnectSetTopology(m_c, id, t[0], t[1], t[2], t[3]);
    if (vis_ConnectError(m_c) != 0 || nodes.empty()) return true;
    int count = 0;
    vis_ConnectElemNodeSize(m_c, id, &count);
    if (size_t(count) != nodes.size()) return Refuse("node count differs from the topology");
    vis_ConnectSetElemNode(m_c, id, nodes.data());
    vis_ConnectError(m_c);
    return true;
  }

  bool Print(const std::vector<std::string>& w)
  {
    if (w.size() == 2 && w[1] == "counts") return PrintCounts(), true;
    if (w.size() == 2 && w[1] == "all") return PrintAll(), true;
    int id = 0;
    if (w.size() != 3 || !Id(w[2], &id))
      return Refuse("expected print counts|all|elem|faces|adj|node");
    if (w[1] == "elem") return PrintElem(id), true;
    if (w[1] == "faces") return PrintFaces(id), true;
    if (w[1] == "adj") return PrintAdj(id), true;
    if (w[1] == "node") return PrintNode(id), true;
    return Refuse("expected print counts|all|elem|faces|adj|node");
  }

  int Count(int type)
  {
    int n = 0;
    vis_ConnectNumber(m_c, type, &n);
    return n;
  }

  std::vector<int> Buffer()
  {
    int max = 0;
    vis_ConnectMaxElemNode(m_c, &max);
    return std::vector<int>(size_t(max) + 16);
  }

  void PutList(const char* label, int n, const int* v)
  {
    Put("%s (%d):", label, n);
    for (int i = 0; i < n; ++i) Put(" %d", v[i]);
    Put("\n");
  }

  void PrintCounts()
  {
    int max = 0, dim = 0, kernel = 0;
    int64_t lng = 0;
    vis_ConnectMaxElemNode(m_c, &max);
    vis_ConnectLngElemNode(m_c, &lng);
    vis_ConnectDimension(m_c, &dim);
    vis_ConnectGetInteger(m_c, 1, &kernel);
    Put("nodes %d elements %d maxelemnode %d lngelemnode %lld dimension %d kernel %d\n",
        Count(SYS_NODE), Count(SYS_ELEM), max, static_cast<long long>(lng), dim, kernel);
  }

  void PrintElem(int id)
  {
    if (id > Count(SYS_ELEM)) return void(Put("element %d: not defined\n", id));
    int shape = -1, i = 0, j = 0, k = 0, n = 0, exists = 0;
    vis_ConnectTopology(m_c, id, &shape, &i, &j, &k);
    vis_ConnectElemExists(m_c, id, &exists);
    std::vector<int> buf = Buffer();
    vis_ConnectElemNode(m_c, id, &n, buf.data());
    Put("element %d shape %d orders %d %d %d%s\n", id, shape, i, j, k, exists ? "" : " deleted");
    PutList("  nodes", n, buf.data());
    for (int type = 0; type < VIS_NUMASSOC; ++type) {
      int any = 0, v = 0;
      vis_ConnectAnyElemAssoc(m_c, type, &any);
      if (!any && type != VIS_USERID) continue;
      vis_ConnectElemAssoc(m_c, type, 1, &id, &v);
      Put("  %s %d\n", vis_EnumName(VIS_ENUM_ASSOCTYPE, type), v);
    }
  }

  void PrintFaces(int id)
  {
    if (id > Count(SYS_ELEM)) return void(Put("element %d: not defined\n", id));
    std::vector<int> buf = Buffer();
    for (int enttype : {SYS_FACE, SYS_EDGE}) {
      int num = 0;
      vis_ConnectElemNum(m_c, enttype, id, &num);
      for (int no = 1; no <= num; ++no) {
        int n = 0, shape = -1, i = 0, j = 0;
        vis_ConnectElemCon(m_c, enttype, id, no, &n, buf.data());
        vis_ConnectElemTopo(m_c, enttype, id, no, &shape, &i, &j);
        char label[64];
        std::snprintf(label, sizeof label, "  %s %d shape %d",
                      enttype == SYS_FACE ? "face" : "edge", no, shape);
        PutList(label, n, buf.data());
      }
    }
  }

  // Builds the kernel once per state of the mesh: a mesh that cannot have one
  // (no nodes, a bad node id) would otherwise be scanned again for every
  // element printed.
  void EnsureKernel()
  {
    if (m_kernelTried) return;
    m_kernelTried = true;
    int built = 0;
    vis_ConnectGetInteger(m_c, 1, &built);
    if (!built) vis_ConnectKernel(m_c, 0);
    vis_ConnectError(m_c);
  }

  void PrintAdj(int id)
  {
    if (id > Count(SYS_ELEM)) return void(Put("element %d: not defined\n", id));
    EnsureKernel();
    int maxne = 0;
    vis_ConnectMaxNodeElem(m_c, &maxne);
    vis_ConnectError(m_c);
    std::vector<int> elems(size_t(maxne) + 1), nos(size_t(maxne) + 1);
    for (int enttype : {SYS_FACE, SYS_EDGE}) {
      int num = 0;
      vis_ConnectElemNum(m_c, enttype, id, &num);
      for (int no = 1; no <= num; ++no) {
        int n = 0;
        vis_ConnectElemAdjNo(m_c, enttype, id, no, &n, elems.data(), nos.data());
        Put("  %s %d neighbours (%d):", enttype == SYS_FACE ? "face" : "edge", no, n);
        for (int k = 0; k < n; ++k) Put(" %d/%d", elems[size_t(k)], nos[size_t(k)]);
        Put("\n");
      }
    }
  }

  void PrintNode(int id)
  {
    if (id > Count(SYS_NODE)) return void(Put("node %d: not defined\n", id));
    double xyz[3] = {0, 0, 0};
    vis_ConnectCoordsdv(m_c, 1, &id, xyz);
    Put("node %d at %g %g %g\n", id, xyz[0], xyz[1], xyz[2]);
    EnsureKernel();
    int maxne = 0, n = 0;
    vis_ConnectMaxNodeElem(m_c, &maxne);
    vis_ConnectError(m_c);
    std::vector<int> elems(size_t(maxne) + 1);
    vis_ConnectNodeElem(m_c, id, &n, elems.data());
    PutList("  elements", n, elems.data());
    // Every element at the node contributes at most its whole list.
    std::vector<int> nodes(size_t(maxne) * Buffer().size() + 1);
    vis_ConnectNodeNode(m_c, id, &n, nodes.data());
    PutList("  neighbours", n, nodes.data());
  }

  void PrintAll()
  {
    PrintCounts();
    const int ne = Count(SYS_ELEM), nn = Count(SYS_NODE);
    for (int id = 1; id <= ne; ++id) {
      PrintElem(id);
      PrintFaces(id);
      PrintAdj(id);
    }
    for (int id = 1; id <= nn; ++id) PrintNode(id);
  }

  vis_Connect* m_c;
  std::string* m_out = nullptr;
  bool m_kernelTried = false;
};

}  // namespace kitmesh
