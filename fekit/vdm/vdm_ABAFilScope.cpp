// Scoped names of the input-deck library: set names looked up in their
// scoped forms, instance domains, node and element references written as
// "instance.id", element-set associations and part names.
#include "vdm/vdm_ABAFil.h"

#include "vdm/vdm_ABACardReader.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_IntHash.h"
#include "vsy/vsy_Mem.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int kAbaScopedName = VDM_ABAFIL_NAME * 3;

void AbaScopedLookup(vsy_Dictionary* d, const char* name, void** result)
{
  *result = nullptr;
  if (d && name) vsy_DictionaryLookup(d, name, result);
}

// The nonzero integer written after the text's last period, or 0.
int AbaScopeIdAfterPeriod(const char* text, const char** period)
{
  *period = std::strrchr(text, '.');
  if (!*period) return 0;
  int id = 0;
  if (std::sscanf(*period + 1, "%d", &id) != 1) return 0;
  return id;
}

// The instance domain and id of a reference written "instance.id" in data
// item `item` (none outside the model's scope or for a text naming no
// id). A node reference names its instance by the text between the first
// period and the id when there are two ("Asm.Inst-1.12").
vdm_ABAFilDomain* AbaScopeRefDomain(vdm_ABAFil* p, int item, bool node, int* id)
{
  if (item < 0 || p->in_part) return nullptr;
  char text[VDM_ABAFIL_NAME];
  vdm_ABACardReaderDataString(p->reader, item, text);
  if (!text[0] || text[0] == '.') return nullptr;
  const char* period = nullptr;
  *id = AbaScopeIdAfterPeriod(text, &period);
  if (*id == 0) return nullptr;
  text[period - text] = 0;
  char* instance = text;
  if (node)
    if (char* first = std::strchr(text, '.')) instance = first + 1;
  vdm_ABAFilDomain* domain = nullptr;
  vdm_ABAFilFindDomain(p, instance, &domain);
  return domain;
}

// A node reference made a model index; create: an id no node has yet
// becomes a node at the origin, else the reference becomes 0.
void AbaScopeNodeRef(vdm_ABAFil* p, int* reference, int item, bool create)
{
  vdm_ABAFilIdMap* map = p->nodemap;
  int id = *reference;
  if (id == 0) {
    vdm_ABAFilDomain* domain = AbaScopeRefDomain(p, item, true, &id);
    if (!domain) return;
    map = domain->nodemap;
  }
  if (!map) {
    if (!create) *reference = 0;
    return;
  }
  int index = vdm_ABAFilIdIndex(map, id);
  if (index == 0 && !create) {
    *reference = 0;
    return;
  }
  if (index == 0) {
    index = ++p->numnp;
    const double origin[3] = {0.0, 0.0, 0.0};
    vis_ConnectSetCoordsdv(p->connect, index, origin);
    vis_ConnectSetNodeAssoc(p->connect, 10, index, id);
    vdm_ABAFilIdMade(map, id, index);
    vdm_ABAFilNodeMade(p, index);
  }
  *reference = index;
}

}  // namespace

// A node an element names may be defined by a card after it (the deck is read as a
// whole), so a reference makes it at the origin; what is still made when the mesh is read
// names a node no card defined. The first element that named each made node is kept.
struct vdm_ABAFilMadeNodes {
  struct Naming {
    int elem, node, line, file;
  };
  // by node index: 0 defined (or never made), -1 made, k > 0 made and named by naming k
  std::vector<int> state;
  std::vector<Naming> namings;
  std::vector<std::string> files;
};

namespace {

void AbaScopeRefuseNode(vdm_ABAFil* p, int elem, int node, int line, const char* file)
{
  char message[VDM_ABAFIL_PATH + 128];
  std::snprintf(message, sizeof message,
                "Undefined element connection, element= %d, node= %d, line= %d, filename= %s", elem,
                node, line, file);
  vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_OPERATION, message);
}

vdm_ABAFilMadeNodes* AbaScopeMadeNodes(vdm_ABAFil* p, int index)
{
  if (index < 1) return nullptr;
  if (!p->madenodes) p->madenodes = new (std::nothrow) vdm_ABAFilMadeNodes;
  vdm_ABAFilMadeNodes* m = p->madenodes;
  if (m && m->state.size() <= size_t(index)) m->state.resize(size_t(index) + 1, 0);
  return m;
}

}  // namespace

extern "C" {

void vdm_ABAFilLookupScoped(vdm_ABAFil* p, vsy_Dictionary* dictionary, const char* name,
                            void** result)
{
  AbaScopedLookup(dictionary, name, result);
  if (*result) return;
  char scoped[kAbaScopedName];
  if (p->in_instance) {
    std::snprintf(scoped, sizeof scoped, "%s.%s.%s", p->assembly_name, p->scope_name, name);
  } else if (p->in_assembly) {
    std::snprintf(scoped, sizeof scoped, "%s.%s", p->assembly_name, name);
  } else {
    if (!p->assembly_name[0] || std::strstr(name, p->assembly_name)) return;
    std::snprintf(scoped, sizeof scoped, "%s.%s", p->assembly_name, name);
  }
  AbaScopedLookup(dictionary, scoped, result);
}

void vdm_ABAFilScopedName(vdm_ABAFil* p, const char* name, char* scoped)
{
  if (p->in_instance)
    std::snprintf(scoped, kAbaScopedName, "%s.%s.%s", p->assembly_name, p->scope_name, name);
  else if (p->in_assembly)
    std::snprintf(scoped, kAbaScopedName, "%s.%s", p->assembly_name, name);
  else
    std::snprintf(scoped, kAbaScopedName, "%s", name);
}

void vdm_ABAFilFindDomain(vdm_ABAFil* p, char* name, vdm_ABAFilDomain** result)
{
  *result = nullptr;
  char* key = name;
  if (!p->create_domains) {
    char* first = std::strchr(name, '.');
    if (!p->assembly_name[0] || std::strstr(name, p->assembly_name)) {
      if (first) {
        key = first + 1;
        if (char* second = std::strchr(key, '.')) *second = 0;
      }
    } else if (first) {
      *first = 0;
    }
  }
  void* found = nullptr;
  if (p->domains) vsy_DictionaryLookup(p->domains, key, &found);
  if (found) {
    *result = static_cast<vdm_ABAFilDomain*>(found);
    return;
  }
  if (!p->create_domains) {
    char message[VDM_ABAFIL_NAME + 32];
    std::snprintf(message, sizeof message, "Instance %s not found", key);
    return vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_FORMAT, message);
  }
  // Names come from the card reader and fit the record; a longer one from
  // another caller is refused rather than cut, so two names never merge.
  if (!p->domains || std::strlen(key) >= sizeof(vdm_ABAFilDomain::name)) {
    char message[VDM_ABAFIL_NAME + 32];
    std::snprintf(message, sizeof message, "Instance %.200s not found", key);
    return vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_FORMAT, message);
  }
  auto* d = static_cast<vdm_ABAFilDomain*>(vsy_Malloc(sizeof(vdm_ABAFilDomain)));
  if (!d) return vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_MEMORY, "Allocation");
  std::memset(static_cast<void*>(d), 0, sizeof *d);
  d->nodemap = vdm_ABAFilIdMapBegin();
  d->elemmap = vdm_ABAFilIdMapBegin();
  if (d->nodemap && d->elemmap) {
    std::strcpy(d->name, key);
    for (int i = 0; i < 3; ++i) d->rotation[i][i] = 1.0;
    vsy_DictionaryInsert(p->domains, key, d);
    if (!vsy_DictionaryError(p->domains)) {
      *result = d;
      return;
    }
  }
  vdm_ABAFilIdMapEnd(d->nodemap);
  vdm_ABAFilIdMapEnd(d->elemmap);
  vsy_Free(d);
  vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_MEMORY, "Allocation");
}

vdm_ABAFilIdMap* vdm_ABAFilIdMapBegin(void)
{
  auto* map = static_cast<vdm_ABAFilIdMap*>(vsy_Malloc(sizeof(vdm_ABAFilIdMap)));
  if (!map) {
    vsy_ErrorReport("ABAFilIdMap", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  *map = vdm_ABAFilIdMap{};
  map->hash = vsy_IntHashBegin();
  if (!map->hash) {
    vsy_Free(map);
    return nullptr;
  }
  return map;
}

void vdm_ABAFilIdMapEnd(vdm_ABAFilIdMap* map)
{
  if (!map) return;
  vsy_Free(map->dense);
  vsy_IntHashEnd(map->hash);
  vsy_Free(map);
}

int vdm_ABAFilIdMapError(vdm_ABAFilIdMap* map)
{
  return map ? vsy_IntHashError(map->hash) : 0;
}

int vdm_ABAFilIdIndex(const vdm_ABAFilIdMap* map, int id)
{
  if (!map) return 0;
  const int64_t at = int64_t(id) - map->base;
  if (at >= 0 && at < map->capacity && map->dense[at]) return map->dense[at];
  int index = 0;
  vsy_IntHashLookup(map->hash, id, &index);
  return index;
}

void vdm_ABAFilIdMade(vdm_ABAFilIdMap* map, int id, int index)
{
  if (!map) return;
  // The first slots, and every growth, are at least this many: a small
  // deck's map costs one small array.
  constexpr int64_t kFirstSlots = 1024;
  if (!map->dense && !map->used) map->base = id;
  const int64_t at = int64_t(id) - map->base;
  // Index 0 cannot be held: the hash table refuses it with its own code.
  if (index != 0 && at >= 0) {
    if (at >= map->capacity) {
      // Doubled at least, so entering n ascending ids moves O(n) slots; and
      // only while a quarter of the grown array would be used, so a sparse
      // numbering costs no more memory than the hash table it would use.
      const int64_t want = std::max(at + 1, std::max(2 * map->capacity, kFirstSlots));
      if (want <= 4 * (map->used + 1) + kFirstSlots && want <= INT32_MAX) {
        auto* grown =
            static_cast<int*>(vsy_Realloc(map->dense, sizeof(int) * static_cast<size_t>(want)));
        if (grown) {
          std::memset(grown + map->capacity, 0,
                      sizeof(int) * static_cast<size_t>(want - map->capacity));
          map->dense = grown;
          map->capacity = want;
        }
      }
    }
    if (at < map->capacity) {
      map->dense[at] = index;
      ++map->used;
      return;
    }
  }
  vsy_IntHashInsert(map->hash, id, index);
}

void vdm_ABAFilNodeMade(vdm_ABAFil* p, int index)
{
  if (vdm_ABAFilMadeNodes* m = AbaScopeMadeNodes(p, index)) m->state[size_t(index)] = -1;
}

void vdm_ABAFilNodeDefined(vdm_ABAFil* p, int index)
{
  vdm_ABAFilMadeNodes* m = p->madenodes;
  if (m && index >= 1 && size_t(index) < m->state.size()) m->state[size_t(index)] = 0;
}

void vdm_ABAFilNodeNamedBy(vdm_ABAFil* p, int index, int elem, int node)
{
  vdm_ABAFilMadeNodes* m = p->madenodes;
  if (!m || index < 1 || size_t(index) >= m->state.size() || m->state[size_t(index)] != -1) return;
  int line = 0;
  vdm_ABACardReaderGetInteger(p->reader, 1, &line);
  char name[VDM_ABAFIL_PATH];
  vdm_ABACardReaderGetFileName(p->reader, name);
  if (m->files.empty() || m->files.back() != name) m->files.emplace_back(name);
  m->namings.push_back({elem, node, line, int(m->files.size()) - 1});
  m->state[size_t(index)] = int(m->namings.size());
}

int vdm_ABAFilMadeNodesRefused(vdm_ABAFil* p)
{
  const vdm_ABAFilMadeNodes* m = p->madenodes;
  if (!m || p->frame.ierr) return 0;
  // the naming of the smallest number among the nodes still made: the first element met
  // that names a node no card defined
  size_t first = 0;
  for (const int k : m->state)
    if (k > 0 && (first == 0 || size_t(k) < first)) first = size_t(k);
  if (first == 0) return 0;
  const vdm_ABAFilMadeNodes::Naming& n = m->namings[first - 1];
  AbaScopeRefuseNode(p, n.elem, n.node, n.line, m->files[size_t(n.file)].c_str());
  return 1;
}

void vdm_ABAFilNodeRefused(vdm_ABAFil* p, int elem, int node)
{
  int line = 0;
  vdm_ABACardReaderGetInteger(p->reader, 1, &line);
  char name[VDM_ABAFIL_PATH];
  vdm_ABACardReaderGetFileName(p->reader, name);
  AbaScopeRefuseNode(p, elem, node, line, name);
}

void vdm_ABAFilMadeNodesEnd(vdm_ABAFil* p)
{
  delete p->madenodes;
  p->madenodes = nullptr;
}

void vdm_ABAFilNodeRef(vdm_ABAFil* p, int* reference, int item)
{
  AbaScopeNodeRef(p, reference, item, true);
}

void vdm_ABAFilNodeFind(vdm_ABAFil* p, int* reference, int item)
{
  AbaScopeNodeRef(p, reference, item, false);
}

void vdm_ABAFilElemRef(vdm_ABAFil* p, int* reference, int item)
{
  vdm_ABAFilIdMap* map = p->elemmap;
  int id = *reference;
  if (id == 0) {
    vdm_ABAFilDomain* domain = AbaScopeRefDomain(p, item, false, &id);
    if (!domain) return;
    map = domain->elemmap;
  }
  const int index = vdm_ABAFilIdIndex(map, id);
  if (index) *reference = index;
}

void vdm_ABAFilElemSetAssoc(vdm_ABAFil* p, vis_IdTran* set, int type, int id)
{
  if (!set) return;
  if ((type == 2 || type == 3) && id != 0) {
    char name[kAbaScopedName] = "";
    vis_IdTranGetName(set, name);
    vdm_ABAFilSetPartName(p, p->keyword, name, p->in_instance ? p->scope_name : "", id);
    vdm_ABAFilPartOfSection(p, set, p->keyword, id);
  }
  int n = 0;
  vis_IdTranInq(set, &n);
  for (int i = 1; i <= n; ++i) {
    int e = 0;
    vis_IdTranGetId(set, i, &e);
    if (e == 0) continue;
    vis_ConnectSetElemAssoc(p->connect, type, e, id);
    vis_ConnectSetElemAssoc(p->connect, 3, e, id);
  }
}

void vdm_ABAFilPartNameText(vdm_ABAFil* p, const char* word, const char* setname, const char* scope,
                            char* out)
{
  const char* w = std::strcmp(word, "ELEMENT") == 0 ? "" : word;
  const char* s = std::strcmp(scope, "Assembly") == 0 ? "" : scope;
  // A set of the instance is named in its scoped form; the instance is
  // named once ("SOLIDSECTION Inst-1.EALL").
  if (s[0] && p->assembly_name[0]) {
    char prefix[kAbaScopedName];
    const int n = std::snprintf(prefix, sizeof prefix, "%s.%s.", p->assembly_name, s);
    if (n > 0 && size_t(n) < sizeof prefix && std::strncmp(setname, prefix, size_t(n)) == 0)
      setname += n;
  }
  char name[kAbaScopedName * 2];
  size_t n = size_t(std::snprintf(name, sizeof name, "%s", w));
  auto add = [&](const char* sep, const char* text) {
    if (n >= sizeof name) return;
    n += size_t(std::snprintf(name + n, sizeof name - n, "%s%s", n ? sep : "", text));
  };
  if (s[0]) {
    add(" ", s);
    if (setname[0]) add(".", setname);
  } else if (setname[0]) {
    add(" ", setname);
  }
  name[79] = 0;
  std::memcpy(out, name, std::strlen(name) + 1);
}

int vdm_ABAFilSetPartName(vdm_ABAFil* p, const char* word, const char* setname, const char* scope,
                          int id)
{
  if (id == 0) return 0;
  char old[96] = "";
  vis_ConnectPartName(p->connect, id, old);
  if (old[0]) return 1;
  char name[96];
  vdm_ABAFilPartNameText(p, word, setname, scope, name);
  vis_ConnectSetPartName(p->connect, id, name);
  // The mesh keeps part names in a store of its own, which reports
  // nothing when it cannot grow.
  char held[96] = "";
  vis_ConnectPartName(p->connect, id, held);
  if (name[0] && !held[0])
    vdm_LibFrameFail(&p->frame, "vdm_ABAFilOpen", SYS_ERROR_MEMORY, "Allocation");
  return held[0] != '\0';
}

void vdm_ABAFilDomainTransform(vdm_ABAFil*, const vdm_ABAFilDomain* domain, const double point[3],
                               double result[3])
{
  double r[3];
  for (int i = 0; i < 3; ++i)
    r[i] = domain->rotation[i][0] * point[0] + domain->rotation[i][1] * point[1] +
           domain->rotation[i][2] * point[2] + domain->offset[i];
  for (int i = 0; i < 3; ++i) result[i] = r[i];
}

}  // extern "C"
