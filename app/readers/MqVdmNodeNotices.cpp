// What an open says of the nodes whose values the picture would otherwise lose or misturn:
// nodes no element uses that results are given for, and nodes whose output system the file
// lacks or leaves without directions (on the axis of a cylindrical or spherical system).
#include "MqVdmAccessLayer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "MqVdmReader.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_State.h"
#include "vsy/vsy_HashTable.h"

namespace {

// A result on the nodes: a node dataset named with the state it belongs to, of no model
// quantity (restraint and load sets carry an id too).
bool IsNodeResult(vdm_Dataset* dataset, std::string* base)
{
  char name[256] = "";
  vdm_DatasetGetName(dataset, name);
  int entityType = 0, subtype = 0;
  vdm_DatasetGetEntType(dataset, &entityType, &subtype);
  if (entityType != 1 || subtype != 0) return false;
  const char* colon = std::strchr(name, ':');
  if (!colon || MqVdmReader::IsModelDataset(KxString(name))) return false;
  if (base) base->assign(name, size_t(colon - name));
  return true;
}

void Cross(const double a[3], const double b[3], double out[3])
{
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

bool PlainAxes(const double axes[9])
{
  for (int k = 0; k < 9; k++)
    if (axes[k] != 0.0 && std::fabs(axes[k]) != 1.0) return false;
  return true;
}

// The directions (rows, in basic) of a node on the axis of a system of kind `type`, at the
// angle about the axis the local position l gives, as the kit orders them for that kind:
// cylindrical (r, theta, z); spherical 3 (r, phi, r x phi) and 4 (r, theta, phi).
bool AxisFrame(int type, const double l[3], const double axes[9], double frame[9])
{
  const double phi = std::atan2(l[1], l[0]);
  const double c = std::cos(phi), s = std::sin(phi);
  double e[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (type == 2) {
    const double f[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
    std::memcpy(e, f, sizeof f);
  } else if (type == 3 || type == 4) {
    const double theta = std::atan2(std::hypot(l[0], l[1]), l[2]);
    const double r[3] = {std::sin(theta) * c, std::sin(theta) * s, std::cos(theta)};
    const double around[3] = {-s, c, 0};
    double* e1 = e;
    double* e2 = e + 3;
    double* e3 = e + 6;
    std::memcpy(e1, r, sizeof r);
    if (type == 3) {
      std::memcpy(e2, around, sizeof around);
      Cross(e1, e2, e3);
    } else {
      std::memcpy(e3, around, sizeof around);
      Cross(e3, e1, e2);
    }
  } else {
    return false;
  }
  for (int r = 0; r < 3; r++)
    for (int k = 0; k < 3; k++)
      frame[3 * r + k] =
          e[3 * r] * axes[k] + e[3 * r + 1] * axes[3 + k] + e[3 * r + 2] * axes[6 + k];
  return true;
}

const char16_t* SystemKind(int type)
{
  return type == 2 ? u"cylindrical" : u"spherical";
}

}  // namespace

bool MqVdmAccessLayer::HasNodeResults()
{
  vdm_Library* library = GetLibrary();
  int count = 0;
  if (library) vdm_LibraryGetNumDatasets(library, &count);
  for (int i = 0; i < count; i++) {
    vdm_Dataset* dataset = nullptr;
    vdm_LibraryGetDataset(library, i, &dataset);
    if (dataset && IsNodeResult(dataset, nullptr)) return true;
  }
  return false;
}

KxString MqVdmAccessLayer::UnusedNodeNotice(vis_Connect* connect, int numNodes)
{
  // Only a node result can make the notice: a model alone (a deck) pays nothing here.
  if (!connect || numNodes < 1 || !HasNodeResults()) return KxString();
  // One pass over the lists where the connectivity holds them; a model whose elements use
  // every node (the usual one) is done then.
  std::vector<char> used(size_t(numNodes) + 2, 0);
  vis_ConnectNodeUsed(connect, used.data());
  if (std::find(used.begin() + 1, used.end() - 1, 0) == used.end() - 1) return KxString();
  std::vector<int> unused;
  for (int n = 1; n <= numNodes; n++)
    if (!used[size_t(n)]) unused.push_back(n);
  if (unused.empty()) return KxString();
  // Which of them a result gives values for: the first state of each node result is asked,
  // as a file gives a result the same nodes in each state.
  vdm_Library* library = GetLibrary();
  int datasets = 0;
  if (library) vdm_LibraryGetNumDatasets(library, &datasets);
  std::vector<std::string> asked;
  std::vector<char> carries(unused.size(), 0);
  std::vector<int> stat(unused.size(), 0);
  size_t found = 0;
  for (int i = 0; i < datasets && found < unused.size(); i++) {
    vdm_Dataset* dataset = nullptr;
    vdm_LibraryGetDataset(library, i, &dataset);
    std::string base;
    if (!dataset || !IsNodeResult(dataset, &base)) continue;
    if (std::find(asked.begin(), asked.end(), base) != asked.end()) continue;
    asked.push_back(base);
    char name[256] = "";
    vdm_DatasetGetName(dataset, name);
    if (!LoadState(KxString(name))) continue;
    int entities = 0, parent = 0, child = 0, dataType = 0;
    vis_StateGetDef(m_pState, &entities, &parent, &child, &dataType);
    if (parent == 1 && entities >= unused.back()) {
      vis_StateDataStat(m_pState, int(unused.size()), unused.data(), stat.data());
      for (size_t k = 0; k < unused.size(); k++)
        if (stat[k] && !carries[k]) carries[k] = 1, found++;
    }
  }
  if (!asked.empty()) {
    FreeResultState();
    // A result that could not be read here is refused, with its reason, where it is asked
    // for.
    ClearError();
  }
  std::vector<int> ids;
  for (size_t k = 0; k < unused.size(); k++) {
    if (!carries[k]) continue;
    int index = unused[k], id = index;
    vis_ConnectNodeAssoc(connect, VIS_USERID, 1, &index, &id);
    ids.push_back(id);
  }
  return UnusedNodeText(ids);
}

void MqVdmAccessLayer::EndOwnNodeSystems()
{
  if (m_pNodeCoordSystems == m_pOwnNodeSystems) m_pNodeCoordSystems = m_pElemCoordSystems;
  if (m_pOwnNodeSystems) vsy_HashTableEnd(m_pOwnNodeSystems);
  m_pOwnNodeSystems = nullptr;
  for (vis_CoordSys* system : m_ownNodeSystems) vis_CoordSysEnd(system);
  m_ownNodeSystems.clear();
}

void MqVdmAccessLayer::SettleNodeSystems(vis_Connect* connect, int numNodes)
{
  if (!connect || !m_pNodeSystemIds || numNodes < 1) return;
  const bool grids = m_iLibraryType == 10 || m_iLibraryType == 18 || m_iLibraryType == 33;
  const char16_t* plural = grids ? u"grid" : u"node";
  // Each kind of node said: its nodes, the first one's system and kind.
  struct Said {
    std::vector<int> nodes;
    int system = 0, type = 0;
    double degrees = 0;
    void Add(int n, int cid, int kind)
    {
      if (nodes.empty()) system = cid, type = kind;
      nodes.push_back(n);
    }
  } missing, turned, kept;
  // Nodes that get a system of their own, with its directions.
  std::vector<std::pair<int, std::vector<double>>> own;
  for (int n = 1; n <= numNodes; n++) {
    int cid = 0;
    vis_IdTranGetId(m_pNodeSystemIds, n, &cid);
    // Negative ids name element-system kinds, which are no systems of the table.
    if (cid <= 0) continue;
    void* data = nullptr;
    if (m_pElemCoordSystems) vsy_HashTableLookup(m_pElemCoordSystems, cid, &data);
    auto* system = static_cast<vis_CoordSys*>(data);
    int resolved = 0;
    if (system) vis_CoordSysResolve(system, &resolved);
    // Without a system the node's values stay as the file gives them, and that is said.
    if (!resolved) {
      missing.Add(n, cid, 0);
      vis_IdTranSetId(m_pNodeSystemIds, n, 0);
      continue;
    }
    int type = 0;
    vis_CoordSysInq(system, &type);
    if (type < 2 || type > 4) continue;
    double origin[3], axes[9], x[3], l[3] = {0, 0, 0};
    vis_CoordSysGetOriginTriaddv(system, origin, axes);
    vis_ConnectCoordsdv(connect, 1, &n, x);
    double span = 0, d[3];
    for (int k = 0; k < 3; k++) {
      d[k] = x[k] - origin[k];
      span = std::max({span, std::fabs(d[k]), std::fabs(origin[k])});
    }
    for (int r = 0; r < 3; r++)
      l[r] = axes[3 * r] * d[0] + axes[3 * r + 1] * d[1] + axes[3 * r + 2] * d[2];
    // On the axis within the round-off of the position: the directions there are the
    // solver's choice, not geometry.
    if (std::hypot(l[0], l[1]) > 1e-9 * span) continue;
    // The solver takes the angle there from the round-off of the node's place in the
    // system's axes as it forms them from the system's definition, which the model no
    // longer holds: the angle is known only where no round-off is left, for axes of zeros
    // and ones (where it is the angle of the place itself, 0 on the axis).
    const bool known = PlainAxes(axes);
    double frame[9];
    if (!known || !AxisFrame(type, l, axes, frame)) {
      kept.Add(n, cid, type);
      vis_IdTranSetId(m_pNodeSystemIds, n, 0);
      continue;
    }
    if (turned.nodes.empty()) turned.degrees = std::atan2(l[1], l[0]) * 180.0 / 3.141592653589793;
    turned.Add(n, cid, type);
    own.emplace_back(n, std::vector<double>(frame, frame + 9));
  }
  if (!own.empty() && m_pElemCoordSystems) {
    // The layer's table: the model's systems (not owned) and one rectangular system per node
    // on an axis, with the node's directions for axes, past the model's largest id.
    int maxKey = 0, count = 0;
    vsy_HashTableMaxKey(m_pElemCoordSystems, &maxKey);
    vsy_HashTableCount(m_pElemCoordSystems, &count);
    m_pOwnNodeSystems = vsy_HashTableBegin();
    if (m_pOwnNodeSystems && maxKey < INT_MAX - int(own.size())) {
      vsy_HashTableDef(m_pOwnNodeSystems, count + int(own.size()));
      std::vector<int> keys(size_t(std::max(count, 1)), 0);
      vsy_HashTableAllKeys(m_pElemCoordSystems, keys.data());
      for (int k = 0; k < count; k++) {
        void* data = nullptr;
        vsy_HashTableLookup(m_pElemCoordSystems, keys[size_t(k)], &data);
        vsy_HashTableInsert(m_pOwnNodeSystems, keys[size_t(k)], data);
      }
      const double zero[3] = {0, 0, 0};
      for (const auto& [node, frame] : own) {
        vis_CoordSys* system = vis_CoordSysBegin();
        if (!system) break;
        m_ownNodeSystems.push_back(system);
        vis_CoordSysDef(system, 1);
        vis_CoordSysSetOriginTriaddv(system, zero, frame.data());
        const int key = maxKey + int(m_ownNodeSystems.size());
        vis_CoordSysSetId(system, key);
        vsy_HashTableInsert(m_pOwnNodeSystems, key, system);
        vis_IdTranSetId(m_pNodeSystemIds, node, key);
      }
      m_pNodeCoordSystems = m_pOwnNodeSystems;
    }
  }
  // Said only where vectors of the nodes are read.
  if (missing.nodes.empty() && turned.nodes.empty() && kept.nodes.empty()) return;
  if (!HasNodeResults()) return;
  const char16_t* word = grids ? u"Grid" : u"Node";
  auto userId = [connect](int n) {
    int id = n;
    vis_ConnectNodeAssoc(connect, VIS_USERID, 1, &n, &id);
    return id;
  };
  // "Grid 6 <where>: 4 grid(s) so have their vectors <how> (grids 3, 4, 5, 6)".
  auto say = [&](const Said& said, const KxString& where, const KxString& how) {
    if (said.nodes.empty()) return;
    m_openWarnings.push_back(KxString::Formatted(
        u"%s %d %s: %d %s(s) so have their vectors %s (%ss %s)", word, userId(said.nodes[0]),
        ~where, int(said.nodes.size()), plural, ~how, plural, ~IdListText(connect, said.nodes, 1)));
  };
  auto onAxis = [](const Said& said) {
    return KxString::Formatted(
        u"lies on the axis of its %s output system %d, where the system's "
        u"directions are not defined",
        SystemKind(said.type), said.system);
  };
  const KxString asGiven(u"shown in the file's components, not turned to basic");
  say(missing,
      KxString::Formatted(u"gives its results in coordinate system %d, which the file does not "
                          u"define or which does not resolve",
                          missing.system),
      asGiven);
  say(turned, onAxis(turned),
      KxString::Formatted(u"turned at the angle the solver takes there, %g degrees for the first",
                          turned.degrees));
  say(kept, onAxis(kept), asGiven);
}
