#pragma once
// Kit-internal helpers the input-deck library's keyword files share.
#include "vdm/vdm_ABAFil.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_PropSet.h"

#include <vector>

namespace vdm_abafil {

// Appends the entries of a set, in its order.
inline void AppendSetEntries(vis_IdTran* set, std::vector<int>* entries)
{
  int n = 0;
  vis_IdTranInq(set, &n);
  for (int i = 1; i <= n; ++i) {
    int entry = 0;
    vis_IdTranGetId(set, i, &entry);
    entries->push_back(entry);
  }
}

// The kit tag of a deck degree of freedom 1..11 (0: none, as for 10).
int DofTag(int dof);

// How item 0 of a data line named its nodes.
enum class ItemRef { kNodes, kLogged, kUnresolved };

// The nodes item 0 names: a node id of the current scope, a node set (in
// its order) or, when qualified is set, an instance-qualified node. An id
// no node has logs the line; a name nothing answers is unresolved, and
// its text (VDM_ABAFIL_NAME bytes) is left in name.
ItemRef NodesOfItem(vdm_ABAFil* p, bool qualified, std::vector<int>* nodes, char* name);

// OP: any parameter beginning with O (or, with both, with "OP"); NEW when
// its value begins with N.
bool IsOpParam(const char* name, bool both);

struct LoadParams {
  int opnew = 0;
  int part = 1;       // complex part: 1 real, 3 imaginary
  int amplitude = 0;  // time-curve id
};

// OP and, with parts, REAL, IMAGINARY and AMPLITUDE of a load keyword;
// others logged.
void ReadLoadParams(vdm_ABAFil* p, LoadParams* s, bool parts);

// The set a name gives in a name dictionary by the scoped lookup; NULL
// when none.
inline vis_IdTran* ScopedSet(vdm_ABAFil* p, vsy_Dictionary* names, const char* name)
{
  void* set = nullptr;
  vdm_ABAFilLookupScoped(p, names, name, &set);
  return static_cast<vis_IdTran*>(set);
}

// A new element property of class cls under the next id, entered in
// eprops; NULL (reported) when memory runs out.
vis_EProp* NewProperty(vdm_ABAFil* p, int cls);

// The interaction property of a name (class 14), made under the next id
// when new; NULL (reported) when memory runs out.
vis_EProp* Interaction(vdm_ABAFil* p, const char* name);

// A new surface-pair description, and its entry under the next key of
// propsets; false (the set ended, reported) when memory runs out.
vsy_PropSet* NewPairSet(vdm_ABAFil* p);
bool StorePairSet(vdm_ABAFil* p, vsy_PropSet* ps);

}  // namespace vdm_abafil
