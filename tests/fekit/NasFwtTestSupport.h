#pragma once
// What the bulk-data writer's tests share: a mesh with the model tables a
// test adds, written by the writer, and the written deck as its lines.
#include <cstdio>
#include <string>
#include <vector>

#include "TempDir.h"
#include "WriterTestSupport.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_MProp.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_HashTable.h"
#include "writers/vis_NASFwt.h"

namespace nasfwttest {

// n blanks.
inline std::string Spaces(int n)
{
  return std::string(static_cast<size_t>(n), ' ');
}

using kittest::Lines;

// The lines after the section comment `title` up to the next section
// comment ("$" and ten blanks) or ENDDATA.
inline std::vector<std::string> Block(const std::string& text, const std::string& title)
{
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& line : Lines(text)) {
    if (in && (line.compare(0, 11, "$          ") == 0 || line == "ENDDATA")) break;
    if (in) out.push_back(line);
    if (line == title) in = true;
  }
  return out;
}

inline std::string Fields(const std::vector<int>& values)
{
  std::string s;
  char field[16];
  for (int v : values) {
    std::snprintf(field, sizeof field, "%8d", v);
    s += field;
  }
  return s;
}

// Values of a real type, padded so that any size the type holds is given.
inline void SetReals(vis_EProp* p, int type, std::vector<double> v)
{
  v.resize(64, 0.0);
  vis_EPropSetValuedv(p, type, v.data());
}

inline void SetReals(vis_MProp* p, int type, std::vector<double> v)
{
  v.resize(64, 0.0);
  vis_MPropSetValuedv(p, type, v.data());
}

// A mesh built element by element, with the tables a test adds; written
// through a writer of its own.
struct Mesh {
  vis_Connect* c = vis_ConnectBegin();
  vis_Model* model = vis_ModelBegin();
  vsy_HashTable* eprops = nullptr;
  vsy_HashTable* elemdat = nullptr;
  vsy_HashTable* csys = nullptr;
  vsy_HashTable* mprops = nullptr;
  std::vector<vis_EProp*> props;
  std::vector<vis_MProp*> materials;
  std::vector<vis_ElemDat*> data;
  std::vector<vis_CoordSys*> systems;
  kittest::TempDir dir;
  int error = -1;

  Mesh(int numnode, int numelem)
  {
    vis_ConnectPre(c, 4);
    vis_ConnectDef(c, numnode, numelem);
    for (int n = 1; n <= numnode; ++n) {
      const double xyz[3] = {double(n), 0.5 * n, 0.0};
      vis_ConnectSetCoordsdv(c, n, xyz);
      vis_ConnectSetNodeAssoc(c, 0, n, 1);
      vis_ConnectSetNodeAssoc(c, 10, n, 100 + n);
    }
    vis_ModelSetObject(model, 2080, c);
  }
  ~Mesh()
  {
    vis_ModelEnd(model);
    for (vis_EProp* p : props) vis_EPropEnd(p);
    for (vis_ElemDat* d : data) vis_ElemDatEnd(d);
    for (vis_CoordSys* s : systems) vis_CoordSysEnd(s);
    for (vis_MProp* m : materials) vis_MPropEnd(m);
    for (vsy_HashTable* t : {eprops, elemdat, csys, mprops})
      if (t) vsy_HashTableEnd(t);
    vis_ConnectEnd(c);
  }
  // Element `e` of (shape, maxi, maxj) with the given node indices, feature
  // kind, property and user id.
  void Elem(int e, int shape, int maxi, int maxj, const std::vector<int>& nodes, int feature,
            int pid, int id)
  {
    vis_ConnectSetTopology(c, e, shape, maxi, maxj, 0);
    vis_ConnectSetElemNode(c, e, nodes.data());
    vis_ConnectSetElemAssoc(c, 0, e, feature);
    vis_ConnectSetElemAssoc(c, 2, e, pid);
    vis_ConnectSetElemAssoc(c, 10, e, id);
  }
  vis_EProp* Prop(int pid, int eclass)
  {
    if (!eprops) {
      eprops = vsy_HashTableBegin();
      vis_ModelSetHashTable(model, 2300, eprops);
    }
    vis_EProp* p = vis_EPropBegin();
    vis_EPropDef(p, eclass);
    vis_EPropSetId(p, pid);
    props.push_back(p);
    vsy_HashTableInsert(eprops, pid, p);
    return p;
  }
  vis_MProp* Material(int mid, int kind)
  {
    if (!mprops) {
      mprops = vsy_HashTableBegin();
      vis_ModelSetHashTable(model, 2310, mprops);
    }
    vis_MProp* m = vis_MPropBegin();
    vis_MPropDef(m, kind);
    vis_MPropSetId(m, mid);
    materials.push_back(m);
    vsy_HashTableInsert(mprops, mid, m);
    return m;
  }
  // Per-node values of element data code `code`.
  vis_ElemDat* Data(int code, int datatype, int child = 1)
  {
    if (!elemdat) {
      elemdat = vsy_HashTableBegin();
      vis_ModelSetHashTable(model, 2540, elemdat);
    }
    vis_ElemDat* d = vis_ElemDatBegin();
    void* gridfun = nullptr;
    vis_ModelGetObject(model, 2070, &gridfun);
    vis_ElemDatSetObject(d, 2070, gridfun);
    vis_ElemDatPre(d, 4);
    int numelem = 0;
    vis_ConnectNumber(c, 4, &numelem);
    vis_ElemDatDef(d, numelem, 4, child, datatype);
    data.push_back(d);
    vsy_HashTableInsert(elemdat, code, d);
    return d;
  }
  vis_CoordSys* System(int id, int type)
  {
    if (!csys) {
      csys = vsy_HashTableBegin();
      vis_ModelSetHashTable(model, 2100, csys);
    }
    vis_CoordSys* s = vis_CoordSysBegin();
    vis_CoordSysDef(s, type);
    vis_CoordSysSetId(s, id);
    systems.push_back(s);
    vsy_HashTableInsert(csys, id, s);
    return s;
  }
  std::string Write(const std::string& name = "mesh.bdf")
  {
    vis_NASFwt* w = vis_NASFwtBegin();
    vis_NASFwtWriteModel(w, model, dir.File(name).c_str());
    error = vis_NASFwtError(w);
    vis_NASFwtEnd(w);
    return kittest::TempDir::Read(dir.File(name));
  }
};

}  // namespace nasfwttest
