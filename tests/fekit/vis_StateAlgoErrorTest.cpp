// Every refusal of the state mapping, operation, grouping, demonstration and
// transform functions: the name it reports under, its code and message, the
// code stored in the destination, and nothing written to it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "KitModelFixture.h"
#include "KitTestSupport.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_State.h"
#include "vsy/vsy_HashTable.h"

namespace {

using kittest::ErrorRecorder;
using kittest::KitModel;
using kittest::Report;

// Runs one table of deliberately wrong calls on vis_State functions and checks how each is turned
// down. The fixture builds states and groups on a shared kit model, remembers them for Done, and
// keeps in dst the one state whose error code and data count are examined. For each row the loop
// sets up a recorder, makes the call, compares the last report, examines dst and then ends what
// the row created. The model outlives the rows, so a row that alters it must put it back before
// returning. NoAdjacency stands in for a mesh query and answers 0, which one row needs to get its
// refusal.
void NoAdjacency(void*, int* n)
{
  *n = 0;
}

// The vectors hold raw pointers, and Done is what ends them. A state or group made by calling
// vis_StateBegin or vis_GroupBegin directly in a row would not be ended with the others.
class StateAlgoErrors : public testing::Test {
 protected:
  // A fresh state of the kit model (18 nodes, 4 elements) per call, ended
  // with the case.
  vis_State* S(int nument, int parent, int child, int datatype, bool mesh = true)
  {
    vis_State* s = vis_StateBegin();
    vis_StateDef(s, nument, parent, child, datatype);
    // With mesh false the state has no object under 2070, which is what the rows expecting code 5
    // and "GridFun object" depend on.
    if (mesh) vis_StateSetObject(s, 2070, model.gridfun);
    states.push_back(s);
    return s;
  }
  // Clears the state so that it counts as holding data and the call can get past a check for an
  // empty source. The transform rows pass their destination through here too, so the final count
  // of 0 has to hold for a cleared state as well.
  vis_State* Stored(vis_State* s)
  {
    vis_StateClear(s);
    return s;
  }
  // The destination of a case.
  vis_State* D(int nument, int parent, int child, int datatype, bool mesh = true)
  {
    // Only D sets dst, and each row calls it once. C++ leaves the order in which arguments are
    // evaluated open, so D and S in the same call may run either way round without changing which
    // state is checked.
    dst = S(nument, parent, child, datatype, mesh);
    return dst;
  }
  // The group gets a size and an entity type but no entries. Rows provoke a refusal by mismatching
  // these with the state, such as G(4, 4) against a state of 18 nodes.
  vis_Group* G(int nument, int parent)
  {
    vis_Group* g = vis_GroupBegin();
    vis_GroupDef(g, nument, parent, 0);
    groups.push_back(g);
    return g;
  }
  // Must run after the checks of a row, because they read dst, which is also an entry of states.
  void Done()
  {
    for (vis_State* s : states) vis_StateEnd(s);
    for (vis_Group* g : groups) vis_GroupEnd(g);
    states.clear();
    groups.clear();
    // Without this reset, a later row that forgot to call D would be checked against a state
    // already ended; a null dst stops the test at the assertion instead.
    dst = nullptr;
  }
  // One model serves the whole table, so a change made by one row is seen by the rows after it.
  KitModel model;
  std::vector<vis_State*> states;
  std::vector<vis_Group*> groups;
  vis_State* dst = nullptr;
};

TEST_F(StateAlgoErrors, EveryRefusalIsReportedAndStored)
{
  vis_GridFun* flat = vis_GridFunBegin();
  vis_GridFunCopy(flat, model.gridfun);
  // The slot is replaced on the copy, so model.gridfun keeps its own adjacency for the other rows.
  // The cast drops the signature, so NoAdjacency must have exactly the parameters with which the
  // slot is called.
  vis_GridFunSetMaxNodeElem(flat, reinterpret_cast<vis_GridFunSlot>(&NoAdjacency));
  // Stands for a table that is present but lacks the wanted entry, as opposed to no table at all.
  // Two rows use it, one under 2100 and one under 2540.
  vsy_HashTable* empty = vsy_HashTableBegin();
  const float range[2] = {0, 1};
  // The lambdas capture by reference and run only in the loop below, so flat, empty and range must
  // stay alive until the loop has finished. No state exists while the table is being built.
  const struct {
    const char* what;
    std::function<void()> call;
    Report want;
  } cases[] = {
      // Mapping.
      {"particles",
       [&] { vis_StateMap(D(18, 13, 0, 0), S(4, 4, 0, 0), nullptr); },
       {"vis_StateMap", 8, "Not node or element state"}},
      {"node group",
       [&] { vis_StateMap(D(18, 1, 0, 0), S(4, 4, 0, 0), G(18, 1)); },
       {"vis_StateMap", 1, ""}},
      {"no mesh",
       [&] { vis_StateMap(D(18, 1, 0, 0), S(4, 4, 0, 0, false), nullptr); },
       {"vis_StateMap", 5, "GridFun object"}},
      {"imaginary",
       [&] {
         vis_State* d = D(18, 1, 0, 0);
         // The source stays real; only the destination is given mode 3, so the refusal comes from
         // the mode and not from entity types or sizes.
         vis_StateSetComplexMode(d, 3);
         vis_StateMap(d, S(4, 4, 0, 0), nullptr);
       },
       {"vis_StateMap", 8, "Map requires real/imaginary data"}},
      {"derived complex",
       [&] {
         vis_State* d = D(18, 1, 0, 1);
         vis_StateSetComplexMode(d, 5);
         // 329 is the length of a vector, for example 5 for (3, 4, 0), so the destination has a
         // derived quantity selected on top of its complex mode.
         vis_StateSetDerive(d, 329);
         vis_StateMap(d, S(4, 4, 0, 1), nullptr);
       },
       {"vis_StateMap", 8, "Map requires no derived quantity"}},
      {"same kinds",
       [&] { vis_StateMap(D(4, 4, 1, 0), S(4, 4, 1, 0), nullptr); },
       {"vis_StateMap", 8, "Non matching entity types"}},
      {"sections",
       [&] {
         vis_State* d = D(4, 4, 0, 0);
         // Gives element 1 two sections before the call. The source is stored, so that missing
         // data is not the reason for the refusal.
         vis_StateSetDataSect(d, 1, 2);
         vis_StateMap(d, Stored(S(18, 1, 0, 0)), nullptr);
       },
       {"vis_StateMap", 8, "Sections defined"}},
      {"derived size",
       [&] { vis_StateMap(D(18, 1, 0, 1), Stored(S(4, 4, 0, 0)), nullptr); },
       {"vis_StateMap", 8, "Non matching derived type"}},
      {"pairs into reals",
       [&] {
         vis_State* src = S(4, 4, 0, 0);
         // In mode 5 each source value is a pair, so a scalar takes two numbers where the real
         // destination has room for one.
         vis_StateSetComplexMode(src, 5);
         vis_StateMap(D(18, 1, 0, 0), Stored(src), nullptr);
       },
       {"vis_StateMap", 8, "Non matching derived type"}},
      {"elemnode source",
       [&] { vis_StateMapElemNode(D(4, 4, 1, 0), S(18, 1, 0, 0), nullptr, nullptr); },
       {"vis_StateMapElemNode", 8, "Source state type not SYS_ELEM"}},
      {"elemnode destination",
       [&] { vis_StateMapElemNode(D(18, 1, 0, 0), S(4, 4, 0, 0), nullptr, nullptr); },
       {"vis_StateMapElemNode", 8, "Destination state type not SYS_ELEM"}},
      {"elemnode child",
       [&] { vis_StateMapElemNode(D(4, 4, 0, 0), S(4, 4, 0, 0), nullptr, nullptr); },
       {"vis_StateMapElemNode", 8, "Destination state subtype not SYS_NODE"}},
      {"elemnode count",
       [&] { vis_StateMapElemNode(D(4, 4, 1, 0), S(3, 4, 0, 0), nullptr, nullptr); },
       {"vis_StateMapElemNode", 8, "Source and destination nument are different"}},
      {"elemnode type",
       [&] { vis_StateMapElemNode(D(4, 4, 1, 0), S(4, 4, 0, 1), nullptr, nullptr); },
       {"vis_StateMapElemNode", 8, "Source and destination datatype are different"}},
      {"elemnode mesh",
       [&] { vis_StateMapElemNode(D(4, 4, 1, 0, false), S(4, 4, 0, 0), nullptr, nullptr); },
       {"vis_StateMapElemNode", 5, "GridFun object"}},
      {"midside mesh",
       [&] { vis_StateMidside(D(18, 1, 0, 0, false), nullptr); },
       {"vis_StateMidside", 5, "GridFun object"}},
      {"midside group",
       [&] { vis_StateMidside(D(18, 1, 0, 0), G(4, 1)); },
       {"vis_StateMidside", 1, ""}},
      {"midside sections",
       [&] {
         vis_State* d = D(4, 4, 1, 0);
         vis_StateSetDataSect(d, 2, 3);
         vis_StateMidside(d, nullptr);
       },
       {"vis_StateMidside", 8, "Sections defined"}},
      // Operations.
      {"oper",
       [&] { vis_StateOperateUnary(D(18, 1, 0, 0), 5, 1.0f, 0, S(18, 1, 0, 0), nullptr); },
       {"vis_StateOperateUnary", 2, "oper= 5"}},
      {"unary func",
       [&] { vis_StateOperateUnarydv(D(18, 1, 0, 0), 0, 1.0, 13, S(18, 1, 0, 0), nullptr); },
       {"vis_StateOperateUnarydv", 2, "func= 13"}},
      {"binary func",
       [&] {
         // Function 0 is refused here, while the unary rows pass 0 and reach other refusals: the
         // two families accept different function codes.
         vis_StateOperateBinary(D(18, 1, 0, 0), 0, 1.0f, 0, S(18, 1, 0, 0), S(18, 1, 0, 0),
                                nullptr);
       },
       {"vis_StateOperateBinary", 2, "func= 0"}},
      {"unary group",
       [&] { vis_StateOperateUnary(D(18, 1, 0, 0), 1, 1.0f, 0, S(18, 1, 0, 0), G(4, 4)); },
       {"vis_StateOperateUnary", 1, "Illegal Group"}},
      {"operate mesh",
       [&] { vis_StateOperateUnary(D(4, 4, 1, 0, false), 1, 1.0f, 0, S(4, 4, 1, 0), nullptr); },
       {"vis_StateOperateUnary", 5, "GridFun object"}},
      {"unary kinds",
       [&] { vis_StateOperateUnary(D(4, 4, 0, 0), 1, 1.0f, 0, S(18, 1, 0, 0), nullptr); },
       {"vis_StateOperateUnary", 8, "Entity type mismatch"}},
      {"unary sizes",
       [&] { vis_StateOperateUnary(D(18, 1, 0, 1), 1, 1.0f, 0, S(18, 1, 0, 0), nullptr); },
       {"vis_StateOperateUnary", 8, "Data type mismatch"}},
      {"binary kinds",
       [&] {
         // Only the second source is on elements; the first matches the destination. The row
         // therefore shows that the second operand is checked as well.
         vis_StateOperateBinarydv(D(18, 1, 0, 0), 0, 1.0, 1, S(18, 1, 0, 0), S(4, 4, 0, 0),
                                  nullptr);
       },
       {"vis_StateOperateBinarydv", 8, "Entity type mismatch"}},
      {"cross",
       [&] {
         // The cross product of two vectors has three components, but the destination is a scalar
         // state.
         vis_StateOperateBinary(D(18, 1, 0, 0), 0, 1.0f, 4, S(18, 1, 0, 1), S(18, 1, 0, 1),
                                nullptr);
       },
       {"vis_StateOperateBinary", 8, "Data type mismatch for STATE_CROSS"}},
      {"dot",
       [&] {
         // The reverse of the cross case: a dot product gives one number, but the destination
         // holds vectors.
         vis_StateOperateBinary(D(18, 1, 0, 1), 0, 1.0f, 5, S(18, 1, 0, 1), S(18, 1, 0, 1),
                                nullptr);
       },
       {"vis_StateOperateBinary", 8, "Data type mismatch for STATE_DOT"}},
      {"binary sizes",
       [&] {
         // The destination and first source are both scalar, so the vector in second place is the
         // only mismatch.
         vis_StateOperateBinary(D(18, 1, 0, 0), 0, 1.0f, 3, S(18, 1, 0, 0), S(18, 1, 0, 1),
                                nullptr);
       },
       {"vis_StateOperateBinary", 8, "Data type mismatch"}},
      {"selections",
       [&] {
         vis_State* a = S(4, 4, 0, 0);
         // The other source and the destination keep their initial selection, so the operands no
         // longer refer to the same section.
         vis_StateSetSection(a, 2);
         vis_StateOperateBinary(D(4, 4, 0, 0), 0, 1.0f, 1, a, S(4, 4, 0, 0), nullptr);
       },
       {"vis_StateOperateBinary", 8, "Section mismatch"}},
      {"parts",
       [&] {
         vis_State* a = S(18, 1, 0, 0);
         vis_StateSetComplexMode(a, 5);
         vis_StateOperateUnary(D(18, 1, 0, 0), 0, 1.0f, 0, a, nullptr);
       },
       {"vis_StateOperateUnary", 8, "Complex components mismatch"}},
      {"single section",
       [&] {
         vis_State* d = D(4, 4, 0, 1);
         vis_StateSetDataSect(d, 1, 2);
         // Section 0 selects all sections at once, and element 1 has two. The destination is a
         // vector state, as the derivative of a scalar field needs, so its size is not what gets
         // refused.
         vis_StateSetSection(d, 0);
         vis_StateDerivative(d, 0, 1.0f, 0, S(18, 1, 0, 0), nullptr);
       },
       {"vis_StateDerivative", 8, "Single section required"}},
      {"derivative func",
       [&] { vis_StateDerivative(D(4, 4, 0, 1), 0, 1.0f, 5, S(18, 1, 0, 0), nullptr); },
       {"vis_StateDerivative", 2, "func= 5"}},
      {"derivative sizes",
       [&] { vis_StateDerivative(D(4, 4, 0, 0), 0, 1.0f, 0, S(18, 1, 0, 0), nullptr); },
       {"vis_StateDerivative", 8, ""}},
      {"derivative group",
       [&] { vis_StateDerivative(D(4, 4, 0, 1), 0, 1.0f, 0, S(18, 1, 0, 0), G(18, 1)); },
       {"vis_StateDerivative", 1, ""}},
      {"derivative source",
       [&] { vis_StateDerivative(D(4, 4, 0, 1), 0, 1.0f, 0, S(4, 3, 0, 0), nullptr); },
       {"vis_StateDerivative", 8, "Improper entity type"}},
      {"derivative element source",
       [&] { vis_StateDerivative(D(4, 4, 0, 1), 0, 1.0f, 0, S(4, 4, 0, 0), nullptr); },
       {"vis_StateDerivative", 8, "Improper element entity type"}},
      {"derivative destination",
       [&] { vis_StateDerivative(D(18, 1, 0, 1), 0, 1.0f, 0, S(18, 1, 0, 0), nullptr); },
       {"vis_StateDerivative", 8, ""}},
      {"integration points",
       [&] { vis_StateDerivative(D(4, 4, 12, 1), 0, 1.0f, 0, S(18, 1, 0, 0), nullptr); },
       {"vis_StateDerivative", 8, ""}},
      {"group parameter",
       [&] { vis_StateSetGroupParamfv(D(18, 1, 0, 0), 6, range); },
       {"vis_StateSetGroupParamfv", 2, "type= 6"}},
      // Sorting and groups.
      {"sort vector",
       [&] { vis_StateSortIdTran(D(18, 1, 0, 1), nullptr, nullptr); },
       {"vis_StateSortIdTran", 8, "Scalar derived quantity required"}},
      {"sort sections",
       [&] {
         vis_State* d = D(4, 4, 0, 0);
         vis_StateSetDataSect(d, 1, 2);
         // The state is scalar, so it passes the check of the row above, and selecting all
         // sections is what remains to be refused.
         vis_StateSetSection(d, 0);
         vis_StateSortIdTran(d, nullptr, nullptr);
       },
       {"vis_StateSortIdTran", 8, "Single section required"}},
      {"sort group",
       [&] { vis_StateSortIdTran(D(18, 1, 0, 0), G(4, 4), nullptr); },
       {"vis_StateSortIdTran", 1, ""}},
      {"elem group state",
       [&] { vis_StateElemGroup(D(18, 1, 0, 0), 8, nullptr, G(4, 4)); },
       {"vis_StateElemGroup", 8, "not element state"}},
      {"elem group oper",
       [&] { vis_StateElemGroup(D(4, 4, 0, 0), 6, nullptr, G(4, 4)); },
       {"vis_StateElemGroup", 2, "oper= 6"}},
      {"elem group source",
       [&] { vis_StateElemGroup(D(4, 4, 0, 0), 8, G(18, 1), G(4, 4)); },
       {"vis_StateElemGroup", 1, ""}},
      {"elem extrema vector",
       [&] { vis_StateElemGroup(D(4, 4, 0, 1), 11, nullptr, G(4, 4)); },
       {"vis_StateElemGroup", 8, "non-scalar derived quantity"}},
      {"node group state",
       [&] { vis_StateNodeGroup(D(4, 4, 0, 0), 8, nullptr, G(18, 1)); },
       {"vis_StateNodeGroup", 8, "not node state"}},
      {"node group oper",
       [&] { vis_StateNodeGroup(D(18, 1, 0, 0), 14, nullptr, G(18, 1)); },
       {"vis_StateNodeGroup", 2, "oper= 14"}},
      {"node adjacency",
       [&] {
         vis_State* d = D(18, 1, 0, 0);
         // Replaces the mesh that D attached with the copy whose adjacency slot answers 0.
         vis_StateSetObject(d, 2070, flat);
         vis_StateNodeGroup(d, 12, nullptr, G(18, 1));
       },
       {"vis_StateNodeGroup", 8, "no node element adjacency"}},
      // Demonstration and deformed fields.
      {"demo type",
       [&] { vis_StateDemo(D(18, 1, 0, 1), 7, 1.0f, nullptr); },
       {"vis_StateDemo", 2, "type= 7"}},
      {"demo group",
       [&] { vis_StateDemo(D(18, 1, 0, 1), 1, 1.0f, G(4, 4)); },
       {"vis_StateDemo", 1, ""}},
      {"demo elements",
       [&] { vis_StateDemo(D(4, 4, 0, 1), 1, 1.0f, nullptr); },
       {"vis_StateDemo", 8, ""}},
      {"demo mesh",
       [&] { vis_StateDemo(D(18, 1, 0, 1, false), 1, 1.0f, nullptr); },
       {"vis_StateDemo", 5, "GridFun object"}},
      {"deform target",
       [&] { vis_StateDeform(D(18, 1, 0, 0), 1.0f, S(18, 1, 0, 1), nullptr); },
       {"vis_StateDeform", 8, ""}},
      {"deform displacement",
       [&] { vis_StateDeform(D(18, 1, 0, 1), 1.0f, S(18, 1, 0, 2), nullptr); },
       {"vis_StateDeform", 8, ""}},
      {"deform mesh",
       [&] { vis_StateDeform(D(18, 1, 0, 1, false), 1.0f, S(18, 1, 0, 1), nullptr); },
       {"vis_StateDeform", 5, ""}},
      // Transforms.
      {"resultants",
       [&] { vis_StateTransform(Stored(D(4, 4, 0, 5)), 1, nullptr); },
       {"vis_StateTransform", 8, "Can not transform element resultants"}},
      {"transform group",
       [&] { vis_StateTransform(Stored(D(18, 1, 0, 1)), 1, G(4, 4)); },
       {"vis_StateTransform", 1, ""}},
      {"rotation angles missing",
       [&] { vis_StateTransform(Stored(D(18, 1, 0, 1)), 2, nullptr); },
       {"vis_StateTransform", 5, "State RotAng object"}},
      {"element system on nodes",
       [&] {
         vis_State* d = D(18, 1, 0, 1);
         vis_StateSetSystem(d, 1);
         vis_StateSetObject(d, 2110, model.nodeids);
         // A negative id on a node is what this row needs; a positive one, like the 102 of node 2
         // in the rows below, is looked up as a coordinate system.
         vis_IdTranSetId(model.nodeids, 3, -5);
         float tm[9];
         const int id = 3;
         vis_StateDirCos(d, 1, &id, tm);
         // Puts back the id of node 3. Done ends states and groups but does not restore the model.
         vis_IdTranSetId(model.nodeids, 3, 103);
       },
       {"vis_StateDirCos", 8, "Element system applied to node"}},
      {"no systems",
       [&] {
         vis_State* d = D(18, 1, 0, 1);
         vis_StateSetSystem(d, 1);
         vis_StateSetObject(d, 2110, model.nodeids);
         float tm[9];
         // Node 2 has a positive id, so the call gets as far as needing the table of systems,
         // which this row leaves unset.
         const int id = 2;
         vis_StateDirCos(d, 1, &id, tm);
       },
       {"vis_StateDirCos", 5, "HashTable of CoordSys object"}},
      {"missing system",
       [&] {
         vis_State* d = D(18, 1, 0, 1);
         vis_StateSetSystem(d, 1);
         vis_StateSetObject(d, 2110, model.nodeids);
         // The table is now there but empty, so the refusal moves from the table to the single
         // system, and the message names both the node index and the id sought.
         vis_StateSetHashTable(d, 2100, empty);
         float tm[9];
         const int id = 2;
         vis_StateDirCos(d, 1, &id, tm);
       },
       {"vis_StateDirCos", 5, "CoordSys object, index= 2, csysid= 102"}},
      {"angle sections",
       [&] {
         vis_State* d = D(4, 4, 0, 1);
         // The three sections go to element 2, while the angle state below gives two to element 1.
         // The call asks for element 1, which is the element named in the message.
         vis_StateSetDataSect(d, 2, 3);
         vis_StateSetSection(d, 0);
         vis_StateSetSystem(d, 2);
         vis_State* ra = S(4, 4, 0, 1);
         vis_StateSetDataSect(ra, 1, 2);
         vis_StateClear(ra);
         vis_StateSetObject(d, 2091, ra);
         // Room for two matrices of nine entries, one for each section of the angle state.
         float tm[18];
         const int id = 1;
         vis_StateDirCos(d, 1, &id, tm);
       },
       {"vis_StateDirCos", 8, "Invalid number of sections in element 1"}},
      {"direction cosines per node",
       [&] {
         vis_State* d = D(4, 4, 0, 1);
         vis_StateSetSystem(d, 1);
         // Child type 1 makes this a state with values per element node, which is the improper
         // part; its data type has the nine components of a general tensor.
         vis_StateSetObject(d, 2090, S(4, 4, 1, 3));
         vis_ConnectSetElemAssoc(model.connect, 4, 2, -6);
         float tm[9];
         const int id = 2;
         vis_StateDirCos(d, 1, &id, tm);
         // Set back to 0 so that the next row, which uses the same element and association, starts
         // from a plain value.
         vis_ConnectSetElemAssoc(model.connect, 4, 2, 0);
       },
       {"vis_StateDirCos", 8, "Improper State of direction cosines"}},
      {"element data missing",
       [&] {
         vis_State* d = D(4, 4, 0, 1);
         vis_StateSetSystem(d, 1);
         vis_StateSetHashTable(d, 2540, empty);
         // With -4 the call looks for element data, where the -6 of the row above led it to the
         // state of direction cosines.
         vis_ConnectSetElemAssoc(model.connect, 4, 2, -4);
         float tm[9];
         const int id = 2;
         vis_StateDirCos(d, 1, &id, tm);
         vis_ConnectSetElemAssoc(model.connect, 4, 2, 0);
       },
       {"vis_StateDirCos", 5, "ElemDat object"}},
  };
  for (const auto& c : cases) {
    // A new recorder for each row, in place before the call, so that a row reporting nothing
    // cannot pass on the report of the row before it.
    ErrorRecorder errors;
    c.call();
    EXPECT_EQ(errors.Last(), c.want) << c.what;
    // An assertion rather than an expectation, because the lines after it pass dst on.
    ASSERT_NE(dst, nullptr) << c.what;
    EXPECT_EQ(vis_StateError(dst), c.want.code) << c.what;
    // Starts at -1 so that a count that is never delivered fails the comparison with 0.
    int n = -1;
    vis_StateNumDataStat(dst, &n);
    EXPECT_EQ(n, 0) << c.what;
    Done();
  }
  // Ended only after the loop, since rows attach both objects to their states. The copied mesh is
  // separate from model.gridfun and needs its own end.
  vsy_HashTableEnd(empty);
  vis_GridFunEnd(flat);
}

}  // namespace
