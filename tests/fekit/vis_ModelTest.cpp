// The model container: attached objects and tables, its own grid function,
// shell thickness from element data or the shell property, and the writer
// dispatch.
#include "vis/vis_Model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitModelFixture.h"
#include "KitTestSupport.h"
#include "vis/vis_ASurf.h"
#include "vis/vis_CPair.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_GProp.h"
#include "vis/vis_ICase.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_RCase.h"
#include "vis/vis_SProp.h"
#include "vis/vis_TCurve.h"
#include "vis/vis_UProp.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"

namespace vis_model_test {

using kittest::ErrorRecorder;
using kittest::Report;

// Owns a model but not what is attached to it: vis_ModelEnd leaves attached objects alone, so each
// test ends them itself or calls vis_ModelDelete first.
struct M {
  vis_Model* p = vis_ModelBegin();
  M() = default;
  M(const M&) = delete;
  M& operator=(const M&) = delete;
  ~M() { vis_ModelEnd(p); }
  operator vis_Model*() const { return p; }
};

// The order matters in the first test, where tables[k] belongs to kTables[k]; tables[1] is
// therefore the one for 2300.
const int kTables[14] = {2100, 2300, 2310, 2320, 2330, 2340, 2540,
                         2550, 2560, 2600, 2660, 2113, 2114, 2116};

TEST(vis_Model, ObjectsTablesAndRefusals)
{
  ErrorRecorder rec;
  M m;
  for (int code : {2080, 2070, 2640, 2674}) {
    // The pointer starts out non-null, so the check proves that the call writes a null for an
    // empty place instead of leaving the argument alone.
    void* obj = &m;
    vis_ModelGetObject(m, code, &obj);
    EXPECT_EQ(obj, nullptr) << code;
  }
  // Each table code holds its own table.
  std::vector<vsy_HashTable*> tables;
  for (int code : kTables) {
    vsy_HashTable* t = reinterpret_cast<vsy_HashTable*>(&tables);  // never read through
    vis_ModelGetHashTable(m, code, &t);
    EXPECT_EQ(t, nullptr) << code;
    tables.push_back(vsy_HashTableBegin());
    vis_ModelSetHashTable(m, code, tables.back());
  }
  // Reading back waits until all 14 tables are set. If two codes shared a place, the later table
  // would have overwritten the earlier one and show up here.
  for (size_t k = 0; k < 14; ++k) {
    vsy_HashTable* t = nullptr;
    vis_ModelGetHashTable(m, kTables[k], &t);
    EXPECT_EQ(t, tables[k]) << kTables[k];
  }
  vsy_List* list = vsy_ListBegin();
  vis_ModelSetList(m, 2280, list);
  vsy_List* got = nullptr;
  vis_ModelGetList(m, 2280, &got);
  EXPECT_EQ(got, list);
  vis_ModelSetIntParam(m, 77);
  int param = 0;
  vis_ModelGetIntParam(m, &param);
  EXPECT_EQ(param, 77);
  EXPECT_EQ(rec.Count(), 0u);

  struct Case {
    void (*call)(vis_Model*);
    Report report;
  };
  // Code 3 answers a type code that belongs to another family: 2280 is the list, 2080 an object,
  // 2300 a table. Code 2 answers an unknown parameter or file type, 6 a file that cannot be
  // written and 5 a missing mesh.
  const Case cases[] = {
      {[](vis_Model* p) {
         vsy_HashTable* t = nullptr;
         vis_ModelGetHashTable(p, 2280, &t);
       },
       {"vis_ModelGetHashTable", 3, "type= 2280"}},
      {[](vis_Model* p) { vis_ModelSetHashTable(p, 2080, nullptr); },
       {"vis_ModelSetHashTable", 3, "type= 2080"}},
      {[](vis_Model* p) { vis_ModelSetList(p, 2300, nullptr); },
       {"vis_ModelSetList", 3, "type= 2300"}},
      {[](vis_Model* p) {
         vsy_List* l = nullptr;
         vis_ModelGetList(p, 2100, &l);
       },
       {"vis_ModelGetList", 3, "type= 2100"}},
      {[](vis_Model* p) { vis_ModelSetObject(p, 2300, nullptr); },
       {"vis_ModelSetObject", 3, "objecttype= 2300"}},
      {[](vis_Model* p) {
         void* o = nullptr;
         vis_ModelGetObject(p, 1, &o);
       },
       {"vis_ModelGetObject", 3, "objecttype= 1"}},
      {[](vis_Model* p) { vis_ModelSetParami(p, 2, 1); }, {"vis_ModelSetParami", 2, "type= 2"}},
      {[](vis_Model* p) { vis_ModelWrite(p, 15, "/tmp/none"); }, {"vis_ModelWrite", 2, "type= 15"}},
      // Facet files are written from a connectivity only.
      {[](vis_Model* p) { vis_ModelWrite(p, 41, "/tmp/none"); }, {"vis_ModelWrite", 2, "type= 41"}},
      // The writer's failure is the model's, reported once more with the path.
      {[](vis_Model* p) { vis_ModelWrite(p, 13, "/nonexistent-folder/deck.inp"); },
       {"vis_ModelWrite", 6, "path= /nonexistent-folder/deck.inp"}},
      {[](vis_Model* p) {
         double t[4];
         vis_ModelElemThickness(p, 1, t);
       },
       {"vis_ModelElemThickness", 5, "Connect object"}},
  };
  for (const Case& c : cases) {
    c.call(m);
    EXPECT_EQ(rec.Last(), c.report);
    EXPECT_EQ(vis_ModelError(m), c.report.code);
  }
  vsy_HashTable* t = nullptr;
  vis_ModelGetHashTable(m, 2300, &t);
  EXPECT_EQ(t, tables[1]);  // refusals change nothing

  // The list and tables end here while the model still points to them. That works because
  // vis_ModelEnd, run when m leaves scope, does not end them.
  vsy_ListEnd(list);
  for (vsy_HashTable* h : tables) vsy_HashTableEnd(h);
}

TEST(vis_Model, OwnGridFunctionFollowsTheMesh)
{
  kittest::KitModel mesh, other;
  vis_GridFun* own = nullptr;
  {
    M m;
    // Attaching a connectivity makes the model build a grid function of its own, which then
    // answers under 2070 without having been set.
    vis_ModelSetObject(m, 2080, mesh.connect);
    void* gf = nullptr;
    vis_ModelGetObject(m, 2070, &gf);
    ASSERT_NE(gf, nullptr);
    own = static_cast<vis_GridFun*>(gf);
    int n = 0;
    vis_GridFunNumber(own, SYS_ELEM, &n);
    EXPECT_EQ(n, 4);
    vis_ModelSetObject(m, 2080, other.connect);
    vis_ModelGetObject(m, 2070, &gf);
    EXPECT_EQ(gf, own);  // one own grid function, refilled
    void* object = nullptr;
    // The pointer is unchanged, so the object behind it is what proves the refill: the grid
    // function must now refer to the second mesh.
    vis_GridFunGetObj(own, &object);
    EXPECT_EQ(object, other.connect);

    // A caller's grid function replaces it for good and outlives the model.
    vis_ModelSetObject(m, 2070, mesh.gridfun);
    // Setting the mesh again would refill the model's own grid function; with the caller's in
    // place it must neither replace nor recreate one.
    vis_ModelSetObject(m, 2080, mesh.connect);
    vis_ModelGetObject(m, 2070, &gf);
    EXPECT_EQ(gf, mesh.gridfun);
  }
  // The model is gone by now, and the caller's grid function must still answer.
  int n = 0;
  vis_GridFunNumber(mesh.gridfun, SYS_ELEM, &n);
  EXPECT_EQ(n, 4);
}

TEST(vis_Model, ShellThickness)
{
  kittest::KitModel mesh;
  // Association 2 holds the element's property id: element 3 gets property 21, element 4 gets 22.
  vis_ConnectSetElemAssoc(mesh.connect, 2, 3, 21);
  vis_ConnectSetElemAssoc(mesh.connect, 2, 4, 22);
  M m;
  vis_ModelSetObject(m, 2080, mesh.connect);
  // No property table is attached yet, so the thickness comes out as 0 at all corners; the -1
  // values show that the call really wrote them.
  double t[4] = {-1, -1, -1, -1};
  vis_ModelElemThickness(m, 3, t);
  EXPECT_EQ(std::vector<double>(t, t + 4), std::vector<double>(4, 0.0));

  vis_EProp* shell = vis_EPropBegin();
  vis_EPropDef(shell, 2);
  const double corners[4] = {0.1, 0.2, 0.3, 0.4};
  vis_EPropSetValuedv(shell, 7, corners);
  // The beam property stores the same numbers under the same value type, so just its class, 4
  // instead of 2, can keep them from being taken as a thickness.
  vis_EProp* beam = vis_EPropBegin();
  vis_EPropDef(beam, 4);
  vis_EPropSetValuedv(beam, 7, corners);
  vsy_HashTable* eprops = vsy_HashTableBegin();
  vsy_HashTableInsert(eprops, 21, shell);
  vsy_HashTableInsert(eprops, 22, beam);
  vis_ModelSetHashTable(m, 2300, eprops);
  vis_ModelElemThickness(m, 3, t);
  EXPECT_EQ(std::vector<double>(t, t + 4), std::vector<double>(corners, corners + 4));
  vis_ModelElemThickness(m, 4, t);  // not a shell property
  EXPECT_EQ(std::vector<double>(t, t + 4), std::vector<double>(4, 0.0));

  // Element data win unless their first value is 0.
  vis_ElemDat* data = vis_ElemDatBegin();
  vis_ElemDatSetObject(data, 2070, mesh.gridfun);
  vis_ElemDatPre(data, 4);
  vis_ElemDatDef(data, 4, 4, 1, 0);
  // Element 3 starts with 0, so its 9s are ignored and the shell property's 0.1 to 0.4 apply.
  // Element 4 starts with 2.0 and uses its own data, although its beam property gave 0 before.
  const double e3[4] = {0.0, 9.0, 9.0, 9.0}, e4[4] = {2.0, 2.5, 3.0, 3.5};
  vis_ElemDatSetDatadv(data, 3, 0, e3);
  vis_ElemDatSetDatadv(data, 4, 0, e4);
  vsy_HashTable* elemdat = vsy_HashTableBegin();
  // The thickness data are looked up under key 2 of the 2540 table.
  vsy_HashTableInsert(elemdat, 2, data);
  vis_ModelSetHashTable(m, 2540, elemdat);
  vis_ModelElemThickness(m, 4, t);
  EXPECT_EQ(std::vector<double>(t, t + 4), std::vector<double>(e4, e4 + 4));
  vis_ModelElemThickness(m, 3, t);
  EXPECT_EQ(std::vector<double>(t, t + 4), std::vector<double>(corners, corners + 4));
  EXPECT_EQ(vis_ModelError(m), 0);

  vsy_HashTableEnd(elemdat);
  vis_ElemDatEnd(data);
  vsy_HashTableEnd(eprops);
  vis_EPropEnd(beam);
  vis_EPropEnd(shell);
}

// Returns a new table with a single entry. The caller takes over both the table and the object,
// here by passing them on to a model that is later deleted.
vsy_HashTable* TableOf(int key, void* object)
{
  vsy_HashTable* t = vsy_HashTableBegin();
  vsy_HashTableInsert(t, key, object);
  return t;
}

// A model holding one object of every kind, all created here and handed to
// the model, so that deleting the model is the only release.
void FillEveryKind(vis_Model* m)
{
  vis_Connect* connect = vis_ConnectBegin();
  vis_ConnectDef(connect, 4, 1);
  const double xyz[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (int i = 0; i < 4; ++i) vis_ConnectSetCoordsdv(connect, i + 1, xyz[i]);
  const int quad[4] = {1, 2, 3, 4};
  vis_ConnectSetTopology(connect, 1, 3, 0, 0, 0);
  vis_ConnectSetElemNode(connect, 1, quad);
  vis_ModelSetObject(m, 2080, connect);
  vis_ModelSetObject(m, 2640, vis_UnitsBegin());
  vis_ModelSetObject(m, 2674, vis_GPropBegin());
  vis_ModelSetHashTable(m, 2100, TableOf(3, vis_CoordSysBegin()));
  vis_EProp* shell = vis_EPropBegin();
  vis_EPropDef(shell, 2);
  vis_EPropSetValued(shell, 7, 0.5);
  // The user value here, like the user properties attached to the sets below, hangs one level
  // beneath an attached object, so the deletion has to reach that far down.
  vis_EPropAddUserValue(shell, 0, "note", nullptr, 1, quad);
  vis_ModelSetHashTable(m, 2300, TableOf(21, shell));
  vis_MProp* steel = vis_MPropBegin();
  vis_MPropSetValued(steel, 0, 7.85);
  vis_ModelSetHashTable(m, 2310, TableOf(1, steel));
  vis_ModelSetHashTable(m, 2320, TableOf(5, vis_LCaseBegin()));
  vis_ModelSetHashTable(m, 2330, TableOf(6, vis_RCaseBegin()));
  vis_ModelSetHashTable(m, 2340, TableOf(7, vis_ICaseBegin()));
  vis_ModelSetHashTable(m, 2550, TableOf(8, vis_MCaseBegin()));
  vis_ModelSetHashTable(m, 2560, TableOf(9, vis_TCurveBegin()));
  vis_ModelSetHashTable(m, 2600, TableOf(10, vis_CPairBegin()));
  vis_ModelSetHashTable(m, 2660, TableOf(11, vis_ASurfBegin()));
  vis_ModelSetHashTable(m, 2540, TableOf(2, vis_ElemDatBegin()));
  // Each of the three set tables gets its own set and user property; a shared one would be ended
  // three times by the deletion.
  for (int code : {2113, 2114, 2116}) {
    vis_IdTran* set = vis_IdTranBegin();
    vis_IdTranSetId(set, 1, 1);
    vis_UProp* user = vis_UPropBegin();
    vis_UPropSetType(user, 1, "tag", 1, 1);
    vis_IdTranSetUProp(set, user);
    vis_ModelSetHashTable(m, code, TableOf(1, set));
  }
  vsy_List* sprops = vsy_ListBegin();
  vsy_ListAppend(sprops, vis_SPropBegin());
  vis_ModelSetList(m, 2280, sprops);
}

TEST(vis_Model, DeleteEndsEverythingOnce)
{
  M m;
  FillEveryKind(m);
  const std::string listing =
      kittest::printed([](void* q) { vis_ModelPrint(static_cast<vis_Model*>(q)); }, m.p);
  // Every kind is listed, in the listing's order, each with its count.
  const char* lines[] = {
      "\n Model Object:\n",          "\n GProp Object:",
      "\nNumber of CoordSys= 1\n",   "\ncoordsys id= 3\n",
      "\nNumber of MProp= 1\n",      "\nmaterial property id= 1\n",
      " Density: 7.850000e+00\n",    "\nNumber of EProp= 1\n",
      "\nelement property id= 21\n", "\nNumber of TCurve= 1\n",
      "\nNumber of ElemDat= 1\n",    "\nNumber of ASurf= 1\n",
      "\nNumber of CPair= 1\n",      "\nNumber of SProp= 1\n",
      "\n SProp Object:\n",          "\nNode Sets, number= 1\n",
      "\nElement Sets, number= 1\n", "\nElement Entity Sets, number= 1\n",
      "\nNumber of RCase= 1\n",      "\nNumber of MCase= 1\n",
      "\nNumber of LCase= 1\n",      "\nload case id= 5\n",
      "\nNumber of ICase= 1\n",
  };
  // The search resumes at the start of the previous match, not behind it, because neighbouring
  // lines may share a newline: one ends with it and the next begins with it. As the strings all
  // differ, none can match itself again.
  size_t at = 0;
  for (const char* line : lines) {
    const size_t found = listing.find(line, at);
    // Stops the test at the first miss, since npos as the next starting point would make the
    // remaining lines fail as well.
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line;
    at = found;
  }

  // Ends the contents but not the model, which stays usable and empty; the wrapper ends the model
  // itself later.
  vis_ModelDelete(m);  // the sanitizer build reports anything left
  for (int code : kTables) {
    vsy_HashTable* t = reinterpret_cast<vsy_HashTable*>(&at);  // never read through
    vis_ModelGetHashTable(m, code, &t);
    EXPECT_EQ(t, nullptr) << code;
  }
  for (int code : {2080, 2070, 2640, 2674}) {
    void* o = &at;
    vis_ModelGetObject(m, code, &o);
    EXPECT_EQ(o, nullptr) << code;
  }
  vsy_List* l = reinterpret_cast<vsy_List*>(&at);
  vis_ModelGetList(m, 2280, &l);
  EXPECT_EQ(l, nullptr);
  vis_ModelDelete(m);  // ends nothing twice
  EXPECT_EQ(kittest::printed([](void* q) { vis_ModelPrint(static_cast<vis_Model*>(q)); }, m.p),
            "\n Model Object:\n");
}

TEST(vis_Model, DeleteEndsTheCallersGridFunctionAndStartsOver)
{
  kittest::KitModel mesh;
  M m;
  // No local pointer is kept, because the deletion ends this grid function and using it afterwards
  // would touch freed memory.
  vis_ModelSetObject(m, 2070, vis_GridFunBegin());
  vis_ModelDelete(m);  // ends the caller's grid function too
  // A caller's grid function normally keeps the model from making its own. The deletion must lift
  // that too, or 2070 would stay null here. The mesh belongs to the fixture, so no second deletion
  // follows.
  vis_ModelSetObject(m, 2080, mesh.connect);
  void* gf = nullptr;
  vis_ModelGetObject(m, 2070, &gf);
  ASSERT_NE(gf, nullptr);  // the model's own again
  int n = 0;
  vis_GridFunNumber(static_cast<vis_GridFun*>(gf), SYS_ELEM, &n);
  EXPECT_EQ(n, 4);
}

}  // namespace vis_model_test

namespace vis_model_check_test {

using kittest::ErrorRecorder;
using kittest::Report;

// The outcome of one check. A flag of -1 means the check did not write it; 0 means no broken
// reference was found, which does not rule out an error code.
struct Checked {
  int flag = -1;
  int count = 0;
  std::vector<std::string> messages;
};

// Runs the check and then collects what the model remembers of it. Type -1 gives the number of
// messages, and the five text places 0 to 4 are read in order, skipping empty ones. None of these
// reads reports an error, so the recorder's last report is still the check's own.
Checked Check(vis_Model* m)
{
  Checked r;
  vis_ModelCheck(m, &r.flag);
  vis_ModelGetInteger(m, -1, &r.count);
  for (int k = 0; k < 5; ++k) {
    char text[256] = "x";
    vis_ModelGetString(m, k, text);
    if (text[0]) r.messages.push_back(text);
  }
  return r;
}

// Tells where the latest check failed, so it belongs after Check. Type 1 gives the node index, 4
// the element index, and a table code such as 2310 the id that could not be resolved.
int Failing(vis_Model* m, int type)
{
  int v = -1;
  vis_ModelGetInteger(m, type, &v);
  return v;
}

// The shared mesh with solids (class 1) and shells (class 2) marked as such.
struct CheckModel {
  kittest::KitModel mesh;
  vis_Model* m = vis_ModelBegin();
  std::vector<vsy_HashTable*> tables;
  std::vector<vis_EProp*> eprops;
  std::vector<vis_MProp*> mprops;
  CheckModel()
  {
    // Association 0 of an element is its class, which the check compares with the class of its
    // property.
    for (int e = 1; e <= 4; ++e) vis_ConnectSetElemAssoc(mesh.connect, 0, e, e <= 2 ? 1 : 2);
    vis_ModelSetObject(m, 2080, mesh.connect);
  }
  ~CheckModel()
  {
    // The model goes first, then the tables and last the properties they point to, so nothing is
    // ended while something still in use refers to it. vis_ModelDelete would be wrong here: it
    // would end the same tables and properties a second time.
    vis_ModelEnd(m);
    for (vsy_HashTable* t : tables) vsy_HashTableEnd(t);
    for (vis_EProp* e : eprops) vis_EPropEnd(e);
    for (vis_MProp* p : mprops) vis_MPropEnd(p);
  }
  CheckModel(const CheckModel&) = delete;
  CheckModel& operator=(const CheckModel&) = delete;
  // Fetches the table for a code, creating and attaching it on first use. Calling it for its
  // effect alone leaves an empty table, which changes the failure from a missing table to a
  // missing identifier.
  vsy_HashTable* Table(int code)
  {
    vsy_HashTable* t = nullptr;
    vis_ModelGetHashTable(m, code, &t);
    if (!t) {
      t = vsy_HashTableBegin();
      tables.push_back(t);
      vis_ModelSetHashTable(m, code, t);
    }
    return t;
  }
  vis_EProp* EProp(int pid, int eclass)
  {
    vis_EProp* e = vis_EPropBegin();
    vis_EPropDef(e, eclass);
    eprops.push_back(e);
    vsy_HashTableInsert(Table(2300), pid, e);
    return e;
  }
  vis_MProp* MProp(int mid)
  {
    vis_MProp* p = vis_MPropBegin();
    mprops.push_back(p);
    vsy_HashTableInsert(Table(2310), mid, p);
    return p;
  }
};

TEST(vis_ModelCheck, MeshPresence)
{
  ErrorRecorder rec;
  vis_Model* m = vis_ModelBegin();
  EXPECT_EQ(Check(m).flag, 0);
  EXPECT_EQ(rec.Last(), (Report{"vis_ModelCheck", 5, "Connect"}));
  vis_Connect* c = vis_ConnectBegin();
  // Declares room for three nodes without giving coordinates, and the check counts that as no
  // nodes. Once coordinates are set, the element count of 0 is the next thing to fail.
  vis_ConnectDef(c, 3, 0);
  vis_ModelSetObject(m, 2080, c);
  EXPECT_EQ(Check(m).flag, 0);
  EXPECT_EQ(rec.Last(), (Report{"vis_ModelCheck", 8, "No nodes defined"}));
  const double xyz[3] = {0, 0, 0};
  // All three nodes may share one point, because presence is tested here and not geometry.
  for (int i = 1; i <= 3; ++i) vis_ConnectSetCoordsdv(c, i, xyz);
  EXPECT_EQ(Check(m).flag, 0);
  EXPECT_EQ(rec.Last(), (Report{"vis_ModelCheck", 8, "No elements defined"}));
  EXPECT_EQ(vis_ModelError(m), 8);
  // Ends the connectivity, which this test created and attached; the model itself still needs its
  // own end call.
  vis_ModelDelete(m);
  vis_ModelEnd(m);
}

TEST(vis_ModelCheck, LookupsNameWhatIsMissing)
{
  ErrorRecorder rec;
  {
    CheckModel cm;
    EXPECT_EQ(Check(cm.m).flag, 0);  // nothing referred to

    // A skipped node may name anything; a checked one may not.
    vis_ConnectSetNodeAssoc(cm.mesh.connect, 0, 3, 2);
    // Association 4 names coordinate system 5, but no such table exists. Association 0 decides
    // whether that matters: 2 skips the node, 1 has it checked.
    vis_ConnectSetNodeAssoc(cm.mesh.connect, 4, 3, 5);
    EXPECT_EQ(Check(cm.m).flag, 0);
    vis_ConnectSetNodeAssoc(cm.mesh.connect, 0, 3, 1);
    const Checked r = Check(cm.m);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.messages, std::vector<std::string>{"HashTable of vis_CoordSys objects not found"});
    EXPECT_EQ(Failing(cm.m, 1), 3);
    EXPECT_EQ(Failing(cm.m, 2100), 5);
  }
  {
    CheckModel cm;
    // For an element, too, association 4 names a coordinate system. The failure then carries the
    // element index 2 under type 4 and the system id 7 under 2100.
    vis_ConnectSetElemAssoc(cm.mesh.connect, 4, 2, 7);
    const Checked r = Check(cm.m);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.messages, std::vector<std::string>{"HashTable of vis_CoordSys objects not found"});
    EXPECT_EQ(Failing(cm.m, 2100), 7);
    EXPECT_EQ(Failing(cm.m, 4), 2);
    char text[256] = "x";
    // One message was stored, so place 3 is valid but empty, while 5 lies past the last place and
    // is refused.
    vis_ModelGetString(cm.m, 3, text);
    EXPECT_STREQ(text, "");
    vis_ModelGetString(cm.m, 5, text);
    EXPECT_EQ(rec.Last(), (Report{"vis_ModelGetString", 2, "type= 5"}));
    int v = 0;
    vis_ModelGetInteger(cm.m, 2080, &v);
    EXPECT_EQ(rec.Last(), (Report{"vis_ModelGetInteger", 2, "type= 2080"}));
  }
  {
    // A missing bending material: the lookup's message, then the property's.
    CheckModel cm;
    vis_EPropSetValuei(cm.EProp(21, 1), 1, 99);
    // The empty material table is needed: without it the first message would say that the table is
    // missing instead of naming identifier 99.
    cm.Table(2310);
    vis_ConnectSetElemAssoc(cm.mesh.connect, 2, 1, 21);
    const Checked r = Check(cm.m);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.messages,
              (std::vector<std::string>{"MProp object for identifier= 99 not found",
                                        "Error in EPROP_MID_BEND, mid= 99, for EProp id= 21"}));
    EXPECT_EQ(Failing(cm.m, 2300), 21);
    EXPECT_EQ(Failing(cm.m, 2310), 99);
  }
  {
    // A material constant given by a missing curve: three messages.
    CheckModel cm;
    // The chain runs from element 2 to property 21, material 1 and curve 8, where it breaks. The
    // messages are stored from the inside out, so the first names the cause and the later ones
    // what depends on it.
    vis_EPropSetValuei(cm.EProp(21, 1), 0, 1);
    vis_MPropSetValueId(cm.MProp(1), 4, 8);
    cm.Table(2560);
    vis_ConnectSetElemAssoc(cm.mesh.connect, 2, 2, 21);
    const Checked r = Check(cm.m);
    EXPECT_EQ(r.messages,
              (std::vector<std::string>{"TCurve object for identifier= 8 not found",
                                        "Error in TCurve id= 8 for MProp id= 1, property= 4",
                                        "Error in EPROP_MID, mid= 1, for EProp id= 21"}));
    EXPECT_EQ(Failing(cm.m, 2560), 8);
    EXPECT_EQ(Failing(cm.m, 4), 2);
  }
  {
    // The element's class against its property's.
    CheckModel cm;
    cm.EProp(21, 2);
    cm.EProp(22, 4);
    vis_ConnectSetElemAssoc(cm.mesh.connect, 2, 3, 21);
    // Property 22 has the wrong class for a shell, but no element uses it yet, so the check
    // passes. It fails once element 4, of class 2, refers to it.
    EXPECT_EQ(Check(cm.m).flag, 0);
    vis_ConnectSetElemAssoc(cm.mesh.connect, 2, 4, 22);
    const Checked r = Check(cm.m);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.messages, std::vector<std::string>{
                              "Element type does not match property type for element index= 4"});
    EXPECT_EQ(Failing(cm.m, 4), 4);
  }
}

TEST(vis_ModelCheck, JacobianSwitchOnAnInvertedQuadraticTetrahedron)
{
  ErrorRecorder rec;
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectDef(c, 10, 1);
  // Corners 1 and 2 swapped: the element is inside out.
  const double xyz[10][3] = {{1, 0, 0},   {0, 0, 0},     {0, 1, 0},     {0, 0, 1},   {0.5, 0, 0},
                             {0, 0.5, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0, 0.5}, {0, 0.5, 0.5}};
  // The mid-edge nodes follow the swap, so the edges stay straight and just the orientation is
  // wrong: the edge vectors from corner 1, (-1,0,0), (-1,1,0) and (-1,0,1), have determinant -1.
  for (int i = 0; i < 10; ++i) vis_ConnectSetCoordsdv(c, i + 1, xyz[i]);
  const int nodes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  vis_ConnectSetTopology(c, 1, 4, 3, 0, 0);
  vis_ConnectSetElemNode(c, 1, nodes);
  vis_ConnectSetElemAssoc(c, 0, 1, 1);
  // Association 10 is the element's outside id, which the second report prints beside the index.
  vis_ConnectSetElemAssoc(c, 10, 1, 501);
  vis_Model* m = vis_ModelBegin();
  vis_ModelSetObject(m, 2080, c);
  EXPECT_EQ(Check(m).flag, 0);
  EXPECT_EQ(rec.Count(), 0u);
  // The Jacobian test is off until parameter 1 is set, which is why the same element passed
  // silently above.
  vis_ModelSetParami(m, 1, 1);
  // The flag stays 0 because it stands for broken references. A bad Jacobian shows in the error
  // code and the reports, so a caller has to look at both.
  EXPECT_EQ(Check(m).flag, 0);
  // Guards the subtraction below: the count is unsigned, and with fewer than two reports Count() -
  // 2 would wrap around to a huge index.
  ASSERT_GE(rec.Count(), 2u);
  EXPECT_EQ(rec.All()[rec.Count() - 2],
            (Report{"vis_ModelCheck", 1, "Element negative or zero Jacobian"}));
  EXPECT_EQ(rec.Last(), (Report{"", 0, "Element index= 1, id= 501"}));
  // The closing report has code 0 and merely adds the element; it must not overwrite the model's
  // error 1.
  EXPECT_EQ(vis_ModelError(m), 1);
  EXPECT_EQ(Failing(m, 4), 1);
  vis_ModelDelete(m);
  vis_ModelEnd(m);
}

TEST(vis_ModelCheck, SolutionPropertyOfManyLoadCases)
{
  CheckModel cm;
  const int n = 300;
  vis_SProp* sp = vis_SPropBegin();
  // The count goes in before the arrays of values 3 and 23, whose calls pass no length of their
  // own.
  vis_SPropSetValuei(sp, 2, n);
  std::vector<int> ids(n), curves(n, 0);
  for (int k = 0; k < n; ++k) ids[size_t(k)] = k + 1;
  vis_SPropSetValueiv(sp, 3, ids.data());
  // Load case 11 refers to curve 4. The other 299 entries are 0, which means no curve and must not
  // be looked up.
  curves[10] = 4;
  vis_SPropSetValueiv(sp, 23, curves.data());
  vsy_HashTable* lcases = cm.Table(2320);
  std::vector<vis_LCase*> made;
  // Leaves a gap at 280, so the check has to get past 279 valid cases before it meets the missing
  // one.
  for (int k = 1; k <= n; ++k)
    if (k != 280) {
      made.push_back(vis_LCaseBegin());
      vsy_HashTableInsert(lcases, k, made.back());
    }
  vis_TCurve* curve = vis_TCurveBegin();
  vsy_HashTableInsert(cm.Table(2560), 4, curve);
  int flag = -1;
  vis_ModelCheckSProp(cm.m, sp, &flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(Failing(cm.m, 2320), 280);
  char text[256];
  vis_ModelGetString(cm.m, 0, text);
  EXPECT_STREQ(text, "LCase object for identifier= 280 not found");
  // Fills the gap with an object already stored under key 1. It appears once in made, so the final
  // loop still ends it once.
  vsy_HashTableInsert(lcases, 280, made.front());
  vis_ModelCheckSProp(cm.m, sp, &flag);
  EXPECT_EQ(flag, 0);
  vis_SPropSetValuei(sp, 8, 3);  // a restraint case with no table
  vis_ModelCheckSProp(cm.m, sp, &flag);
  EXPECT_EQ(flag, 1);
  // Place 0 holds the new message and not the one about case 280, so each check starts with its
  // messages cleared.
  vis_ModelGetString(cm.m, 0, text);
  EXPECT_STREQ(text, "HashTable of vis_RCase objects not found");
  vis_TCurveEnd(curve);
  for (vis_LCase* l : made) vis_LCaseEnd(l);
  vis_SPropEnd(sp);
}

}  // namespace vis_model_check_test
