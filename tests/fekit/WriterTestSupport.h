#pragma once
// Helpers of the model writers' tests: the lines of a written text, and a small model built
// piece by piece (a connectivity with user ids, tables and a first solution property) that
// the test owns and frees.
#include <functional>
#include <string>
#include <vector>

#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Model.h"
#include "vis/vis_SProp.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"

namespace kittest {

inline std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// Whether one of the lines is the whole line given.
inline bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

// A model the test owns piece by piece: the connectivity and every table it attaches.
struct WriterModel {
  vis_Connect* c = vis_ConnectBegin();
  vis_Model* model = vis_ModelBegin();
  std::vector<vsy_HashTable*> tables;
  std::vector<std::function<void()>> enders;
  vsy_List* steps = nullptr;

  explicit WriterModel(int nodes, int elems)
  {
    vis_ConnectPre(c, 4);
    vis_ConnectDef(c, nodes, elems);
  }
  ~WriterModel()
  {
    vis_ModelEnd(model);
    for (const auto& end : enders) end();
    for (vsy_HashTable* t : tables) vsy_HashTableEnd(t);
    if (steps) vsy_ListEnd(steps);
    vis_ConnectEnd(c);
  }
  void Node(int i, double x, double y, double z, int id)
  {
    const double xyz[3] = {x, y, z};
    vis_ConnectSetCoordsdv(c, i, xyz);
    vis_ConnectSetNodeAssoc(c, 10, i, id);
  }
  void Elem(int e, int shape, int maxi, std::vector<int> nodes, int feature, int pid, int id)
  {
    vis_ConnectSetTopology(c, e, shape, maxi, 0, 0);
    vis_ConnectSetElemNode(c, e, nodes.data());
    vis_ConnectSetElemAssoc(c, 0, e, feature);
    vis_ConnectSetElemAssoc(c, 2, e, pid);
    vis_ConnectSetElemAssoc(c, 10, e, id);
  }
  // Attaches the connectivity: the model builds its grid function from it.
  vis_GridFun* Attach()
  {
    vis_ModelSetObject(model, 2080, c);
    void* gf = nullptr;
    vis_ModelGetObject(model, 2070, &gf);
    return static_cast<vis_GridFun*>(gf);
  }
  template <typename T>
  void Put(int type, int key, T* object, void (*end)(T*))
  {
    vsy_HashTable* table = nullptr;
    vis_ModelGetHashTable(model, type, &table);
    if (!table) {
      table = vsy_HashTableBegin();
      tables.push_back(table);
      vis_ModelSetHashTable(model, type, table);
    }
    vsy_HashTableInsert(table, key, object);
    enders.push_back([object, end] { end(object); });
  }
  vis_SProp* Step()
  {
    vis_SProp* s = vis_SPropBegin();
    steps = vsy_ListBegin();
    vsy_ListInsert(steps, 1, s);
    vis_ModelSetList(model, 2280, steps);
    enders.push_back([s] { vis_SPropEnd(s); });
    return s;
  }
};

}  // namespace kittest
