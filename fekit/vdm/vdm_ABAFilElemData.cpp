// Element-level data of the input-deck library: linear user elements with
// their degree-of-freedom masks and matrices (first walk, so that *ELEMENT
// knows their type names), thickness at the nodes, beam normals and beam
// end releases (third walk).
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vdm/vdm_ABALibElemType.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_State.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_IntDict.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_HashTable_p.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kAbaDatText = 3;  // the card reader's type of a text item

// A failure is only recorded on the frame here and nothing is thrown, so callers have to return
// right after it. The error states of the vis objects are also sent through this one message.
void AbaDatFail(vdm_ABAFil* p)
{
  vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_MEMORY, "Allocation");
}

// The value text of parameter i.
void AbaDatParamText(vdm_ABAFil* p, int i, char* name, char* value)
{
  vdm_ABAFil_GetParam(p, i, name, value);
}

// The elements item 1 of the current card names: one element (an id
// without an element gives none) or the elements of a set. False when a
// name is no set (reported as unresolved; the keyword stops).
bool AbaDatElements(vdm_ABAFil* p, std::vector<int>* elements)
{
  // Callers pass the same vector for each data line, so the elements of the previous line must go
  // first. An id without an element then leaves the list empty and the caller's loop does nothing.
  elements->clear();
  // The vdm_ABAFilItem calls count items from 1 while the card reader counts from 0, so item 1
  // here and string 0 below are the same item.
  if (vdm_ABAFilItemType(p, 1) != kAbaDatText) {
    const int index = vdm_ABAFilIdIndex(p->elemmap, vdm_ABAFilItemInt(p, 1));
    if (index >= 1 && index <= p->numel) elements->push_back(index);
    return true;
  }
  char name[VDM_ABAFIL_NAME];
  vdm_ABACardReaderDataString(p->reader, 0, name);
  void* found = nullptr;
  vdm_ABAFilLookupScoped(p, p->elset_names, name, &found);
  if (!found) {
    vdm_ABAFilReportError(p, 4, name);
    return false;
  }
  auto* set = static_cast<vis_IdTran*>(found);
  int n = 0;
  vis_IdTranInq(set, &n);
  for (int i = 1; i <= n; ++i) {
    int e = 0;
    vis_IdTranGetId(set, i, &e);
    // Set entries are element indices. One outside 1 .. numel is passed over, because callers hand
    // the result straight to vis_Connect.
    if (e >= 1 && e <= p->numel) elements->push_back(e);
  }
  return true;
}

// A type row of a user element: shape 0 (its nodes listed), NODES nodes,
// feature type 15. Row and name are one block the row table frees.
vdm_ABAElemType* AbaDatUserRow(const char* name, int nodes)
{
  const size_t len = std::strlen(name);
  // The name sits directly behind the row in the same allocation: a name "U1" takes the size of
  // the row plus 3 bytes. Freeing the row also frees its name, so row->name must not be freed by
  // itself.
  auto* row = static_cast<vdm_ABAElemType*>(vsy_Malloc(sizeof(vdm_ABAElemType) + len + 1));
  if (!row) return nullptr;
  // Fields not set below rely on this zero: shape, maxj, maxk and plane among them.
  std::memset(row, 0, sizeof *row);
  char* text = reinterpret_cast<char*>(row + 1);
  std::memcpy(text, name, len + 1);
  row->name = text;
  row->maxi = nodes;
  row->elemclass = 15;
  return row;
}

// The user element type name under the next index with its row; false
// (reported) when memory ran out.
bool AbaDatRegisterType(vdm_ABAFil* p, const char* name, int nodes)
{
  // The first user type gets VDM_ABA_NUMELEMTYPE + 1. vdm_ABAFilElemTypeRow looks into the user
  // table only for an index above VDM_ABA_NUMELEMTYPE, so the numbering must start past that
  // value.
  const int index = VDM_ABA_NUMELEMTYPE + p->numusertype + 1;
  vdm_ABAElemType* row = AbaDatUserRow(name, nodes);
  if (!row || !vsy_hashtable::Enter(p->usertype_rows, index, row)) {
    vsy_Free(row);
    AbaDatFail(p);
    return false;
  }
  // From here the table owns the row, which is why the failure of the name dictionary below does
  // not free it. The count goes up only after the row is entered, so a failed entry uses up no
  // index.
  p->numusertype += 1;
  vsy_IntDictInsert(p->usertype_names, name, index);
  if (vsy_IntDictError(p->usertype_names) == 0) return true;
  AbaDatFail(p);
  return false;
}

// Bits 3, 4 and 5 of an end: the moments about local axes 1 and 2 and the
// torque.
int AbaDatReleaseBits(const char* code)
{
  constexpr int m1 = 1 << 3, m2 = 1 << 4, t = 1 << 5;
  // The combined codes must be compared before the two-character prefixes: "M1-M2" gives 8 + 16 =
  // 24, but the prefix test for "M1" would also match it and give only 8. An unknown code gives 0
  // and releases nothing.
  if (std::strcmp(code, "M1-M2") == 0) return m1 | m2;
  if (std::strcmp(code, "M1-T") == 0) return m1 | t;
  if (std::strcmp(code, "M2-T") == 0) return m2 | t;
  if (std::strcmp(code, "ALLM") == 0) return m1 | m2 | t;
  if (std::strncmp(code, "M1", 2) == 0) return m1;
  if (std::strncmp(code, "M2", 2) == 0) return m2;
  if (code[0] == 'T') return t;
  return 0;
}

}  // namespace

extern "C" {

// Moves to the next card that holds items and returns 1, or 0 when the data of the keyword ends.
// Cards of status 3 are logged and skipped, and empty ones are skipped silently, so a caller's
// loop can count on at least one item.
int vdm_ABAFilNextDataLine(vdm_ABAFil* p)
{
  for (;;) {
    const int status = vdm_ABAFilReadCard(p);
    if (status == 3) {
      vdm_ABAFil_LogDataLine(p);
      continue;
    }
    if (status != 2) return 0;
    if (vdm_ABAFilNumItems(p) > 0) return 1;
  }
}

int vdm_ABAFilOpenInput(vdm_ABAFil* p, const char* name)
{
  int status = 0;
  vdm_ABACardReaderOpenInput(p->reader, name, &status);
  if (status == 0) return 1;
  vdm_ABAFilReportError(p, 6, name);
  return 0;
}

// Collects one degree-of-freedom mask per node, stores the masks in a new property of class 15,
// and registers the type name last. Only the linear form is taken; without that parameter the
// method returns before it creates anything.
void vdm_ABAFil_UserElement(vdm_ABAFil* p)
{
  char type[VDM_ABAFIL_NAME] = "";
  int nodes = 0, nodesparam = -1;
  bool linear = false, unsymmetric = false;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    AbaDatParamText(p, i, name, value);
    if (std::strncmp(name, "TYPE", 4) == 0) {
      std::memcpy(type, value, sizeof type);
    } else if (std::strncmp(name, "NODE", 4) == 0) {
      vdm_ABACardReaderParamInt(p->reader, i, &nodes);
      // The parameter's position is kept so that a count out of range can be logged against it
      // later; -1 means that it was not given.
      nodesparam = i;
    } else if (std::strncmp(name, "LINE", 4) == 0) {
      linear = true;
    } else if (std::strncmp(name, "UNSY", 4) == 0) {
      unsymmetric = true;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  if (!linear) return;
  if (!type[0]) return vdm_ABAFilReportError(p, 2, "TYPE");
  if (nodesparam < 0) return vdm_ABAFilReportError(p, 2, "NODES");
  // An element holds at most as many nodes as *ELEMENT collects.
  if (nodes < 1 || nodes > VDM_ABAFIL_MAXELEMNODE) return vdm_ABAFil_LogParamValue(p, nodesparam);
  std::vector<int> masks(size_t(nodes), 0);
  int last = 0;  // the last node position given
  // The first data line belongs to node position 1 and holds only degrees of freedom. Each later
  // line starts with the position from which its list applies.
  for (bool first = true; vdm_ABAFilNextDataLine(p); first = false) {
    const int n = vdm_ABAFilNumItems(p);
    int position = 1, from = 1;
    if (!first) {
      position = vdm_ABAFilItemInt(p, 1);
      from = 2;
      // A position outside the element names no node of it.
      if (position < 1 || position > nodes) {
        vdm_ABAFil_LogDataLine(p);
        continue;
      }
    }
    // Degree of freedom d sets bit d - 1, so 1, 2 and 6 give 1 + 2 + 32 = 35. The mask is unsigned
    // because 32 reaches the top bit. A number outside 1 .. 32 is left out, while the rest of its
    // line still counts.
    uint32_t mask = 0;
    bool outside = false;
    for (int k = from; k <= n; ++k) {
      const int dof = vdm_ABAFilItemInt(p, k);
      if (dof < 1 || dof > 32) {
        outside = true;
        continue;
      }
      mask |= uint32_t(1) << (dof - 1);
    }
    if (outside) vdm_ABAFil_LogDataLine(p);
    // Positions skipped between two lines repeat the mask before them. With 4 nodes, a first line
    // "1, 2" and then "3, 6", node 2 gets mask 3 like node 1, node 3 gets 32, and the fill after
    // the loop gives node 4 also 32.
    for (int k = last + 1; k < position; ++k)
      masks[size_t(k - 1)] = k > 1 ? masks[size_t(k - 2)] : 0;
    masks[size_t(position - 1)] = int(mask);
    if (position > last) last = position;
  }
  for (int k = last + 1; k <= nodes; ++k) masks[size_t(k - 1)] = k > 1 ? masks[size_t(k - 2)] : 0;

  vis_EProp* prop = vis_EPropBegin();
  if (!prop) return AbaDatFail(p);
  vis_EPropDef(prop, 15);
  const int id = p->numeprop + 1;
  if (!vsy_hashtable::Enter(p->eprops, id, prop)) {
    // The property still belongs to this method when the table refuses it, so it is ended here.
    // Once entered it is the table's, and the later failure returns leave it alone.
    vis_EPropEnd(prop);
    return AbaDatFail(p);
  }
  p->numeprop = id;
  vis_EPropSetId(prop, id);
  vis_EPropSetValuei(prop, 83, nodes);
  vis_EPropSetValueiv(prop, 85, masks.data());
  // vdm_ABAFil_Matrix reads this value back to size its input: 7 means one triangle of the matrix,
  // 8 the full square.
  const int storage = unsymmetric ? 8 : 7;
  vis_EPropSetValuei(prop, 123, storage);
  vis_EPropSetValuei(prop, 122, storage);
  if (vis_EPropError(prop)) return AbaDatFail(p);
  p->curprop = prop;
  AbaDatRegisterType(p, type, nodes);
}

void vdm_ABAFil_Matrix(vdm_ABAFil* p, vis_EProp* prop)
{
  int cls = 0;
  if (prop) vis_EPropInq(prop, &cls);
  if (cls != 15) return vdm_ABAFil_LogKeyword(p);
  bool stiffness = false;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    AbaDatParamText(p, i, name, value);
    if (std::strncmp(name, "TYPE", 4) == 0)
      stiffness = std::strncmp(value, "STIF", 4) == 0;
    else
      vdm_ABAFil_LogParam(p, i);
  }
  // The value key and the storage key go in pairs: 125 with 123 for stiffness, 124 with 122
  // otherwise.
  const int type = stiffness ? 125 : 124;
  int storage = 0;
  vis_EPropValueInteger(prop, stiffness ? 123 : 122, &storage);
  int n = 0;
  vis_EPropNumIndepDof(prop, &n);
  // For 6 degrees of freedom a triangle holds 21 values and a full matrix 36. The product is
  // formed in 64 bits, since n * n can leave the int range.
  const int64_t size = storage == 7 ? int64_t(n) * (n + 1) / 2 : int64_t(n) * n;
  // Starting from zeros means that a matrix with too few values given is stored with a zero tail.
  std::vector<double> values(size_t(size > 0 ? size : 1), 0.0);
  int64_t filled = 0;
  while (vdm_ABAFilNextDataLine(p)) {
    const int items = vdm_ABAFilNumItems(p);
    // Values beyond what the storage holds are logged with their line.
    if (filled + items > size) vdm_ABAFil_LogDataLine(p);
    // Values run on from line to line, wherever the lines break. With 20 of 21 filled, a line of 4
    // items is logged, its first value is stored and the other three are dropped.
    for (int k = 1; k <= items && filled < size; ++k)
      values[size_t(filled++)] = vdm_ABAFilItemDouble(p, k);
  }
  if (size > 0) vis_EPropSetValuedv(prop, type, values.data());
  if (vis_EPropError(prop)) AbaDatFail(p);
}

void vdm_ABAFil_NodalThickness(vdm_ABAFil* p)
{
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    AbaDatParamText(p, i, name, value);
    if (std::strncmp(name, "INPU", 4) == 0) {
      if (!vdm_ABAFilOpenInput(p, value)) return;
    } else if (std::strncmp(name, "GENE", 4) == 0) {
      return;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  if (!p->thickness) {
    p->thickness = vis_StateBegin();
    if (!p->thickness) return AbaDatFail(p);
  }
  vis_State* state = p->thickness;
  vis_StatePre(state, 4);
  vis_StateDef(state, p->numnp > 0 ? p->numnp : 1, SYS_NODE, 0, 0);
  vis_StateClear(state);
  if (vis_StateError(state)) return AbaDatFail(p);
  while (vdm_ABAFilNextDataLine(p)) {
    const double t = vdm_ABAFilItemDouble(p, 2);
    // An unknown node id costs only its own line, which is logged; an unknown set name ends the
    // keyword with an error.
    if (vdm_ABAFilItemType(p, 1) != kAbaDatText) {
      const int index = vdm_ABAFilIdIndex(p->nodemap, vdm_ABAFilItemInt(p, 1));
      if (index < 1 || index > p->numnp) {
        vdm_ABAFil_LogDataLine(p);
        continue;
      }
      vis_StateSetDatadv(state, index, &t);
      continue;
    }
    char name[VDM_ABAFIL_NAME];
    vdm_ABACardReaderDataString(p->reader, 0, name);
    void* found = nullptr;
    vdm_ABAFilLookupScoped(p, p->nset_names, name, &found);
    if (!found) return vdm_ABAFilReportError(p, 4, name);
    auto* set = static_cast<vis_IdTran*>(found);
    int n = 0;
    vis_IdTranInq(set, &n);
    for (int i = 1; i <= n; ++i) {
      int node = 0;
      vis_IdTranGetId(set, i, &node);
      if (node >= 1 && node <= p->numnp) vis_StateSetDatadv(state, node, &t);
    }
  }
  if (vis_StateError(state)) return AbaDatFail(p);
  // Raised last, so a read that stops on an error does not set the flag.
  p->has_thickness = 1;
}

// For each beam named, stores the unit vector of the given normal crossed with the beam axis, not
// the normal itself.
void vdm_ABAFil_Normal(vdm_ABAFil* p)
{
  bool element = false;
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    AbaDatParamText(p, i, name, value);
    if (std::strncmp(name, "TYPE", 4) != 0) {
      vdm_ABAFil_LogParam(p, i);
      continue;
    }
    element = std::strncmp(value, "ELEM", 4) == 0;
    if (!element) return vdm_ABAFil_LogParamValue(p, i);
  }
  // Normals at nodes are not read: the keyword is listed as left out.
  if (!element) return vdm_ABAFil_LogKeyword(p);
  vis_ElemDat* directions = vdm_ABAFilElemDirections(p, 28);
  if (!directions) return AbaDatFail(p);
  std::vector<int> elements;
  while (vdm_ABAFilNextDataLine(p)) {
    if (!AbaDatElements(p, &elements)) return;
    const double n[3] = {vdm_ABAFilItemDouble(p, 3), vdm_ABAFilItemDouble(p, 4),
                         vdm_ABAFilItemDouble(p, 5)};
    for (int e : elements) {
      int feature = 0;
      vis_ConnectElemAssoc(p->connect, 0, 1, &e, &feature);
      // Association 0 is the element class that vdm_ABAFilSetElement took from the type row;
      // elements other than beams (4) in a set are passed over.
      if (feature != 4) continue;
      int nodes[VDM_ABAFIL_MAXELEMNODE * 2], num = 0;
      vis_ConnectElemNum(p->connect, SYS_NODE, e, &num);
      // Two nodes are needed for the axis, and the upper bound keeps the node read below inside
      // the array.
      if (num < 2 || num > VDM_ABAFIL_MAXELEMNODE * 2) continue;
      vis_ConnectElemNode(p->connect, e, &num, nodes);
      double x1[3], x2[3];
      vis_ConnectCoordsdv(p->connect, 1, &nodes[0], x1);
      vis_ConnectCoordsdv(p->connect, 1, &nodes[1], x2);
      const double a[3] = {x2[0] - x1[0], x2[1] - x1[1], x2[2] - x1[2]};
      // A beam with axis (2, 0, 0) and normal (0, 1, 0) gives (0, 0, -2), which is scaled to (0,
      // 0, -1). Swapping the operands would turn the direction round.
      double v[3] = {n[1] * a[2] - n[2] * a[1], n[2] * a[0] - n[0] * a[2],
                     n[0] * a[1] - n[1] * a[0]};
      const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      // Coinciding first nodes or a normal along the beam leave a zero
      // vector, never a division by zero.
      if (len > 0.0 && std::isfinite(len))
        for (double& c : v) c /= len;
      vis_ElemDatSetDatadv(directions, e, 0, v);
      // This replaces the system value that vdm_ABAFilSetElement wrote from the type row, so the
      // element has to be defined before its normal is read.
      vis_ConnectSetElemAssoc(p->connect, 4, e, -4);
    }
  }
  if (vis_ElemDatError(directions)) AbaDatFail(p);
}

void vdm_ABAFil_Release(vdm_ABAFil* p)
{
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    AbaDatParamText(p, i, name, value);
    if (std::strncmp(name, "IN", 2) == 0) {
      if (!vdm_ABAFilOpenInput(p, value)) return;
    } else {
      vdm_ABAFil_LogParam(p, i);
    }
  }
  p->has_release = 1;
  std::vector<int> elements;
  while (vdm_ABAFilNextDataLine(p)) {
    if (!AbaDatElements(p, &elements)) return;
    char end[VDM_ABAFIL_NAME], code[VDM_ABAFIL_NAME];
    vdm_ABACardReaderDataString(p->reader, 1, end);
    vdm_ABACardReaderDataString(p->reader, 2, code);
    // The first end uses bits 3 to 5 and the second bits 9 to 11; an end that does not start with
    // "S1" counts as the second. "M1-T" at the second end gives 40 << 6 = 2560.
    const int shift = std::strncmp(end, "S1", 2) == 0 ? 0 : 6;
    const int bits = AbaDatReleaseBits(code) << shift;
    for (int e : elements) {
      int flags = 0;
      // The old flags are read and merged, so releases from several lines add up: "M1" at the
      // first end (8) and then "T" at the second (2048) leave 2056.
      vis_ConnectElemAssoc(p->connect, 41, 1, &e, &flags);
      vis_ConnectSetElemAssoc(p->connect, 41, e, flags | bits);
    }
  }
}

}  // extern "C"
