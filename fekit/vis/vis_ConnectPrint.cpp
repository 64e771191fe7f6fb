// The whole content of a vis_Connect as text on the kit print stream.
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_Enum.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

using namespace vis_connect;

namespace vis_connectprint_file {

// The stream is asked again before every write: a caller may redirect it.
void Out(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The printf format check sits on the separate declaration because GCC does not take such an
// attribute after the declarator of a definition.
void Out(const char* fmt, ...)
{
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(vsy_GetPrintFile(), fmt, ap);
  va_end(ap);
}

// An association type's name; a type without one prints as "Unknown" rather
// than handing NULL to the format.
const char* connectPrint_AssocName(int type)
{
  const char* name = vis_EnumName(VIS_ENUM_ASSOCTYPE, type);
  return name ? name : "Unknown";
}

// Association values of one entity, grown to the longest list met.
struct PrintValues {
  int* a = nullptr;
  int cap = 0;
  ~PrintValues() { vsy_Free(a); }
  // The n == 0 case still allocates on first use, since a is null then, so a successful call
  // always leaves a usable pointer. Fit(5) takes room for 16, Fit(20) then grows to exactly 20,
  // and a later Fit(7) returns at once. On failure a and cap keep their old values, and the
  // destructor still frees the block. The struct owns a, so pass it by reference: a copy would
  // free it twice.
  bool Fit(int n)
  {
    if (n <= cap && a) return true;
    int* b = static_cast<int*>(vsy_Realloc(a, sizeof(int) * size_t(n < 16 ? 16 : n)));
    if (!b) return false;
    a = b;
    cap = n < 16 ? 16 : n;
    return true;
  }
};

// Four bytes of a value as characters, in little-endian memory order.
void NamePart(int v, char* out)
{
  // Unsigned, so that the shifts bring in no sign bits. The lowest byte comes first: 0x64636261
  // gives "abcd". Exactly four characters are written and no terminator; the caller provides that.
  const unsigned u = unsigned(v);
  for (int k = 0; k < 4; ++k) out[k] = char((u >> (8 * k)) & 0xff);
}

// Walks every association type and prints the nonzero values one per line, except types 31 and 32,
// whose values are the two halves of a name and are held back for one joint line at the end.
void PrintElemAssoc(vis_Connect* p, int id, PrintValues& vals)
{
  // Two halves of four characters and a terminator; the zero fill ends the text when a half is
  // missing.
  char name[9];
  std::memset(name, 0, sizeof name);
  bool external = false;
  for (int t = 0; t < VIS_NUMASSOC; ++t) {
    int any = 0, num = 0;
    vis_ConnectAnyElemAssoc(p, t, &any);
    // An unset user id reads as the index: only stored ones are content.
    if (t == VIS_USERID && !any) continue;
    vis_ConnectNumElemAssoc(p, t, id, &num);
    // Without memory the rest of this element's associations is dropped, a name collected so far
    // included.
    if (!vals.Fit(num)) return;
    vis_ConnectAllElemAssoc(p, t, id, &num, vals.a);
    for (int k = 0; k < num; ++k) {
      const int v = vals.a[k];
      if (v == 0) continue;
      if (t == 31 || t == 32) {
        NamePart(v, name + (t == 31 ? 0 : 4));
        external = true;
        continue;
      }
      Out("        %s= %d\n", connectPrint_AssocName(t), v);
    }
  }
  // With only type 32 present the first four bytes are still zero, so the text is taken from the
  // second half.
  if (external)
    Out("        %s,%s= %s\n", connectPrint_AssocName(31), connectPrint_AssocName(32),
        name[0] ? name : name + 4);
}

// Sub-entities are numbered from 1, and enttype decides whether the count is of edges or faces.
// The argument what is only the printed label and has to agree with enttype.
void PrintEntAssoc(vis_Connect* p, int id, int enttype, int type, const char* what,
                   PrintValues& vals)
{
  int count = 0;
  vis_ConnectElemNum(p, enttype, id, &count);
  for (int no = 1; no <= count; ++no) {
    int num = 0;
    vis_ConnectNumElemEntAssoc(p, type, enttype, id, no, &num);
    if (!vals.Fit(num)) return;
    vis_ConnectAllElemEntAssoc(p, type, enttype, id, no, &num, vals.a);
    for (int k = 0; k < num; ++k)
      if (vals.a[k] != 0)
        Out("     %s= %d, %s= %d\n", what, no, connectPrint_AssocName(type), vals.a[k]);
  }
}

// Stored node normals of the faces (tangents of the edges) of an element.
void PrintVectors(vis_Connect* p, int id, int enttype, PrintValues& vals)
{
  int count = 0;
  vis_ConnectElemNum(p, enttype, id, &count);
  for (int no = 1; no <= count; ++no) {
    int has = 0;
    if (enttype == SYS_FACE)
      vis_ConnectHasElemNorm(p, id, no, &has);
    else
      vis_ConnectHasElemTang(p, id, no, &has);
    if (!has) continue;
    int n = 0, m = 0;
    vis_ConnectMaxElemNode(p, &m);
    // Sized by the largest node count of an element, which bounds the node list of one of its
    // edges or faces.
    if (!vals.Fit(m + 1)) return;
    vis_ConnectElemCon(p, enttype, id, no, &n, vals.a);
    // Three components per node; at least one triple is requested, so the size is never zero.
    float* v = static_cast<float*>(vsy_Malloc(sizeof(float) * 3 * size_t(n > 0 ? n : 1)));
    if (!v) return;
    if (enttype == SYS_FACE) {
      vis_ConnectElemNorm(p, id, no, v);
      Out("         face= %d node normals\n", no);
    } else {
      vis_ConnectElemTang(p, id, no, v);
      Out("         edge= %d node tangents\n", no);
    }
    for (int k = 0; k < n; ++k)
      Out("               %f %f %f\n", double(v[3 * k]), double(v[3 * k + 1]),
          double(v[3 * k + 2]));
    vsy_Free(v);
  }
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

// Sections with a count, such as part names, are left out when empty. Deleted elements and nodes
// keep a line of their own, so the numbering stays complete.
void vis_ConnectPrint(vis_Connect* p)
{
  Out("\n Connect Object:\n");
  Out(" ipre    = %d\n", p->ipre);
  Out(" numnode = %d\n", p->numnode);
  Out(" numedge = %d\n", p->numedge);
  Out(" numface = %d\n", p->numface);
  Out(" numelem = %d\n", p->numelem);
  Out(" ndim    = %d\n", p->ndim);
  char pname[81];
  if (p->numpartname > 0) {
    Out("part names\n");
    for (int n = 1; n <= p->numpartname; ++n) {
      int partid = 0;
      vis_ConnectGetPartName(p, n, &partid, pname);
      Out(" partid = %d, name= %s\n", partid, pname);
    }
  }
  if (p->numpartijk > 0) {
    Out("part ijk\n");
    for (int n = 1; n <= p->numpartijk; ++n) {
      int partid = 0, ijk[3] = {0, 0, 0};
      vis_ConnectGetPartIJK(p, n, &partid, ijk);
      Out(" partid = %d, ijk= %d %d %d\n", partid, ijk[0], ijk[1], ijk[2]);
    }
  }
  Out("element connectivity\n");
  int maxnode = 0;
  vis_ConnectMaxElemNode(p, &maxnode);
  int* nodes = maxnode > 0 ? static_cast<int*>(vsy_Malloc(sizeof(int) * size_t(maxnode))) : nullptr;
  // One scratch list serves the element and node loops; its destructor frees it on the early
  // return near the end too.
  PrintValues vals;
  for (int id = 1; id <= p->numelem; ++id) {
    int exists = 0;
    vis_ConnectElemExists(p, id, &exists);
    if (!exists) {
      Out("%8d deleted\n", id);
      continue;
    }
    int shape, maxi, maxj, maxk;
    vis_ConnectTopology(p, id, &shape, &maxi, &maxj, &maxk);
    // When the upper 16 bits of maxj are in use, it is printed in hex as well, so both halves can
    // be read: 196610 also shows as 30002. The unsigned cast sends negative values there too.
    if ((unsigned(maxj) >> 16) == 0)
      Out("%8d shape= %2d, maxi,maxj,maxk= %3d %3d %3d\n", id, shape, maxi, maxj, maxk);
    else
      Out("%8d shape= %2d, maxi,maxj,maxk= %3d %3d %3d, maxj= %x\n", id, shape, maxi, maxj, maxk,
          unsigned(maxj));
    PrintElemAssoc(p, id, vals);
    PrintEntAssoc(p, id, SYS_EDGE, 34, "edge", vals);
    PrintEntAssoc(p, id, SYS_FACE, 35, "face", vals);
    PrintVectors(p, id, SYS_FACE, vals);
    PrintVectors(p, id, SYS_EDGE, vals);
    // No node list, because no element has nodes or memory ran out: the associations and vectors
    // above are still printed.
    if (!nodes) continue;
    int n = 0;
    vis_ConnectElemNode(p, id, &n, nodes);
    Out("        ");
    for (int k = 0; k < n; ++k) Out(" %d", nodes[k]);
    Out("\n");
    if (p->numnode > 0) {
      // Unset entries (0) of a list still being filled stay as they are.
      Out("        ");
      for (int k = 0; k < n; ++k) {
        // Hides the element's id inside this loop. It starts as the node number, which is what
        // gets printed when the lookup is skipped.
        int id = nodes[k];
        if (id >= 1 && id <= p->numnode) vis_ConnectNodeAssoc(p, VIS_USERID, 1, &nodes[k], &id);
        Out(" %d", id);
      }
      Out("\n");
    }
  }
  vsy_Free(nodes);
  Out("node coordinates\n");
  for (int id = 1; id <= p->numnode; ++id) {
    int exists = 0;
    vis_ConnectNodeExists(p, id, &exists);
    if (!exists) {
      Out("%8d deleted\n", id);
      continue;
    }
    double x[3];
    vis_ConnectCoordsdv(p, 1, &id, x);
    Out("%8d %16e %16e %16e\n", id, x[0], x[1], x[2]);
    for (int t = 0; t < VIS_NUMASSOC; ++t) {
      int any = 0, num = 0;
      vis_ConnectAnyNodeAssoc(p, t, &any);
      if (t == VIS_USERID && !any) continue;
      vis_ConnectNumNodeAssoc(p, t, id, &num);
      // Ends only this node's associations; the next node is still printed and tries again.
      if (!vals.Fit(num)) break;
      vis_ConnectAllNodeAssoc(p, t, id, &num, vals.a);
      for (int k = 0; k < num; ++k)
        if (vals.a[k] != 0) Out("        %s= %d\n", connectPrint_AssocName(t), vals.a[k]);
    }
  }
  // Printed only when the object holds this table; each node gets a row, deleted ones included, as
  // existence is not tested here.
  if (p->nodeelempntr) {
    int maxelem = 0;
    vis_ConnectMaxNodeElem(p, &maxelem);
    // The extra entry keeps the size above zero when maxelem is 0.
    int* elems = static_cast<int*>(vsy_Malloc(sizeof(int) * (size_t(maxelem) + 1)));
    if (!elems) return;
    Out("node kernel\n");
    for (int id = 1; id <= p->numnode; ++id) {
      int n = 0;
      vis_ConnectNodeElem(p, id, &n, elems);
      Out("%8d", id);
      for (int k = 0; k < n; ++k) Out(" %d", elems[k]);
      Out("\n");
    }
    vsy_Free(elems);
  }
}

}  // extern "C"

}  // namespace vis_connectprint_file
