// Constraints of the input-deck library: *MPC connections and *EQUATION
// linear equations, all in one constraint case of the library.
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vdm/vdm_ABAFil_p.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MCase.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

constexpr int kAbaConText = 3;  // the card reader's type of a text item

void AbaConFail(vdm_ABAFil* p)
{
  vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_MEMORY, "Allocation");
}

// The library's constraint case, made under key 1 by the first constraint
// stored (so a deck without one declares none); NULL
// (reported) when memory runs out.
vis_MCase* AbaConCase(vdm_ABAFil* p)
{
  void* found = nullptr;
  if (p->curmcase > 0) vsy_HashTableLookup(p->mcases, p->curmcase, &found);
  if (found) return static_cast<vis_MCase*>(found);
  vis_MCase* mc = vis_MCaseBegin();
  if (!mc || !vsy_hashtable::Enter(p->mcases, 1, mc)) {
    vis_MCaseEnd(mc);
    AbaConFail(p);
    return nullptr;
  }
  vis_MCaseSetId(mc, 1);
  p->curmcase = 1;
  return mc;
}

// The parameters of both keywords: INPUT (two letters) names the file of
// the data lines; others are logged. False when the file cannot be had.
bool AbaConParams(vdm_ABAFil* p)
{
  const int np = vdm_ABAFilNumParams(p);
  for (int i = 0; i < np; ++i) {
    char name[VDM_ABAFIL_NAME], value[VDM_ABAFIL_NAME];
    vdm_ABAFil_GetParam(p, i, name, value);
    if (std::strncmp(name, "IN", 2) != 0) {
      vdm_ABAFil_LogParam(p, i);
      continue;
    }
    if (!vdm_ABAFilOpenInput(p, value)) return false;
  }
  return true;
}

// The nodes of item k (from 1): a node number's index (0 when no node has
// it, and then found is false) or the nodes of a node set in its order (a
// name that is no set gives none).
void AbaConNodes(vdm_ABAFil* p, int k, std::vector<int>* nodes, bool* found)
{
  *found = true;
  if (vdm_ABAFilItemType(p, k) != kAbaConText) {
    int index = vdm_ABAFilIdIndex(p->nodemap, vdm_ABAFilItemInt(p, k));
    *found = index > 0;
    nodes->push_back(index);
    return;
  }
  char name[VDM_ABAFIL_NAME];
  vdm_ABACardReaderDataString(p->reader, k - 1, name);
  void* set = nullptr;
  vdm_ABAFilLookupScoped(p, p->nset_names, name, &set);
  if (set) vdm_abafil::AppendSetEntries(static_cast<vis_IdTran*>(set), nodes);
}

// The connection type of an *MPC word (case ignored), 0 for another word.
int AbaConType(const char* word)
{
  static const char* const kWords[] = {"TIE", "PIN", "LINK", "BEAM"};
  char upper[VDM_ABAFIL_NAME];
  size_t n = 0;
  for (; word[n] && n + 1 < sizeof upper; ++n)
    upper[n] = char(std::toupper(static_cast<unsigned char>(word[n])));
  upper[n] = 0;
  for (int k = 0; k < 4; ++k)
    if (std::strcmp(upper, kWords[k]) == 0) return k + 2;
  return 0;
}

bool AbaConKept(vdm_ABAFil* p, vis_MCase* mc)
{
  if (vis_MCaseError(mc) == 0) return true;
  AbaConFail(p);
  return false;
}

}  // namespace

extern "C" {

void vdm_ABAFil_Mpc(vdm_ABAFil* p)
{
  if (!AbaConParams(p)) return;
  std::vector<int> nodes;
  while (vdm_ABAFilNextDataLine(p)) {
    char word[VDM_ABAFIL_NAME];
    vdm_ABACardReaderDataString(p->reader, 0, word);
    const int type = vdm_ABAFilItemType(p, 1) == kAbaConText ? AbaConType(word) : 0;
    nodes.clear();
    const int n = vdm_ABAFilNumItems(p);
    bool all = true;
    for (int k = 2; k <= n; ++k) {
      bool found = true;
      AbaConNodes(p, k, &nodes, &found);
      all = all && found;
    }
    // A connection joins two nodes of the model; a line naming fewer, or
    // a number no node has, joins nothing.
    if (type == 0 || !all || nodes.size() < 2) {
      vdm_ABAFil_LogDataLine(p);
      continue;
    }
    vis_MCase* mc = AbaConCase(p);
    if (!mc) return;
    vis_MCaseSetCon(mc, p->nummpc + 1, type, nodes.data());
    if (!AbaConKept(p, mc)) return;
    p->nummpc += 1;
  }
}

void vdm_ABAFil_Equation(vdm_ABAFil* p)
{
  if (!AbaConParams(p)) return;
  std::vector<int> nodes, tags, entry;
  std::vector<double> coefs;
  while (vdm_ABAFilNextDataLine(p)) {
    const int terms = vdm_ABAFilItemInt(p, 1);
    if (terms < 1) {
      vdm_ABAFil_LogDataLine(p);
      continue;
    }
    nodes.clear();
    tags.clear();
    coefs.clear();
    int counted = 0;
    bool complete = true;
    while (counted < terms) {
      // Term lines that end before the count do not make the equation.
      if (!vdm_ABAFilNextDataLine(p)) {
        complete = false;
        break;
      }
      const int n = vdm_ABAFilNumItems(p);
      bool logged = false;
      for (int k = 1; k <= n && counted < terms; k += 3, ++counted) {
        const int dof = vdm_ABAFilItemInt(p, k + 1);
        const double coef = vdm_ABAFilItemDouble(p, k + 2);
        entry.clear();
        bool found = true;
        AbaConNodes(p, k, &entry, &found);
        // A node no node answers, or a degree of freedom the case cannot
        // hold, adds no entry.
        if (!found || dof < 1 || dof > 31) {
          if (!logged) vdm_ABAFil_LogDataLine(p);
          logged = true;
          continue;
        }
        for (int node : entry) {
          nodes.push_back(node);
          tags.push_back(dof);
          coefs.push_back(coef);
        }
      }
    }
    if (!complete) return vdm_ABAFil_LogDataLine(p);
    if (nodes.empty()) continue;
    vis_MCase* mc = AbaConCase(p);
    if (!mc) return;
    vis_MCaseSetMPCdv(mc, p->nummpc + 1, int(nodes.size()), nodes.data(), tags.data(), coefs.data(),
                      0.0);
    if (!AbaConKept(p, mc)) return;
    p->nummpc += 1;
  }
}

}  // extern "C"
