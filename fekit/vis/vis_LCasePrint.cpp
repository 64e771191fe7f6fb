// Load case: the listing.
#include "vis/vis_LCase.h"

#include "vis/vis_Case_p.h"
#include "vis/vis_LCase_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_PrintFile.h"

#include <cstdio>
#include <vector>

namespace vis_lcaseprint_file {

using namespace vis_lcase;

// The label of each value line and whether it has a form with imaginary
// parts; the other lines show the real parts only.
struct Line {
  // Null suppresses the value lines of a type; its index line and TIds are still printed.
  const char* label;
  bool complexform;
};

// Each table is indexed by type - 1, in step with the component counts in kConcComps, kDistComps
// and kElemComps. A new type needs an entry in both.
constexpr Line kConcLines[6] = {{" force ", true}, {" moment ", true}, {" heat  ", true},
                                {" temp  ", true}, {" scalar", true},  {" vector", true}};
constexpr Line kFaceLines[10] = {{" traction", true},
                                 {" pressure", true},
                                 {nullptr, false},
                                 {nullptr, false},
                                 {" heat flux", false},
                                 {" heat convection", false},
                                 {" distributed moment", true},
                                 {" scalar", false},
                                 {" vector", false},
                                 {" heat radiation", false}};
constexpr Line kEdgeLines[10] = {{" traction", false},           {" pressure", false},
                                 {" tangent force", false},      {" tangent moment", true},
                                 {" heat flux", false},          {" heat convection", false},
                                 {" distributed moment", false}, {" distributed scalar", false},
                                 {" distributed vector", false}, {" heat radiation", false}};
constexpr Line kElemLines[2] = {{" acclelem", true}, {" heatelem", true}};

// One line of ncomp values (laid out with the case's stride), each as
// " %f", or as " %f %f(i)" in a complex listing of a line with that form.
void Values(const vis_LCase* p, const Line& line, int ncomp, const double* v)
{
  FILE* f = vsy_GetPrintFile();
  vsy_CFormatPrint(f, "%s", line.label);
  for (int c = 0; c < ncomp; ++c) {
    // Complex values lie in pairs, so component 1 is v[2] and v[3]. A line without the complex
    // form steps by the stride instead, which picks v[0], v[2], v[4] and passes over the imaginary
    // parts.
    if (p->flag && line.complexform)
      vsy_CFormatPrint(f, " %f %f(i)", v[2 * c], v[2 * c + 1]);
    else
      vsy_CFormatPrint(f, " %f", v[c * p->stride]);
  }
  vsy_CFormatPrint(f, "\n");
}

// Here the complex form depends on the case alone, not on the line: a type listed with real values
// only still shows both TIds.
void TIds(const vis_LCase* p, int n, const int* tids)
{
  FILE* f = vsy_GetPrintFile();
  vsy_CFormatPrint(f, " tid ");
  for (int c = 0; c < n; ++c) {
    if (p->flag)
      vsy_CFormatPrint(f, " %d %d(i)", tids[2 * c], tids[2 * c + 1]);
    else
      vsy_CFormatPrint(f, " %d", tids[c]);
  }
  vsy_CFormatPrint(f, "\n");
}

// The nodes of one loaded face, edge or element, then its TIds.
void Nodes(vis_LCase* p, const Line& line, int ncomp, const ValueRec* r, bool withtid)
{
  // Numbers per node: 3 components in a complex listing make 6, so the third node starts at v[12].
  const int per = p->stride * ncomp;
  std::vector<double> v(size_t(per * (r->nnode > 0 ? r->nnode : 1)), 0.0);
  // If the record has fewer components than ncomp, the rest stay zero.
  ReadValues(r, p->mode, ncomp, r->nnode, v.data());
  for (int k = 0; line.label && k < r->nnode; ++k) Values(p, line, ncomp, &v[size_t(k * per)]);
  if (!withtid) return;
  // GetTIds writes only the slots that mode selects, so both start at 0.
  int tids[2] = {0, 0};
  GetTIds(r, p->mode, tids);
  TIds(p, 1, tids);
}

// Walks the tables type by type, then by element, then by face or edge number. The entity type
// picks the tables, the labels and the heading; the component counts are common to both.
void Dist(vis_LCase* p, int enttype)
{
  for (int type = 1; type <= 10; ++type) {
    vsy_HashTable* t = DistTables(p, enttype)[type - 1];
    for (int key : vis_case::Keys(t)) {
      const auto* e = vis_case::Find<ElemRec>(t, key);
      for (int no = 1; no <= e->count; ++no) {
        const ValueRec* r = e->refs[no - 1];
        // The slot of a face or edge that carries no load of this type is null.
        if (!r) continue;
        vsy_CFormatPrint(vsy_GetPrintFile(),
                         enttype == 3 ? "index,face,type %d %d %d\n" : "index,edge,type %d %d %d\n",
                         key, no, type);
        // The TId count is kept by type alone, so faces and edges of one type share this switch.
        // Once it is nonzero, records whose TIds were never set print 0.
        Nodes(p, (enttype == 3 ? kFaceLines : kEdgeLines)[type - 1], kDistComps[type - 1], r,
              p->disttid[type - 1] != 0);
      }
    }
  }
}

extern "C" {

// Changes the mode of the case while it runs and puts it back at the end, so an early return added
// in between would leave the caller in the wrong mode.
void vis_LCasePrint(vis_LCase* p)
{
  FILE* f = vsy_GetPrintFile();
  vsy_CFormatPrint(f, "\n LCase Object:\n");
  vsy_CFormatPrint(f, " ierr       = %d\n", p->ierr);
  vsy_CFormatPrint(f, " lid        = %d\n", p->lid);
  // Passing a null pointer to %s is undefined, hence the separate branch.
  if (p->name)
    vsy_CFormatPrint(f, " name     = %s\n", p->name);
  else
    vsy_CFormatPrint(f, " name     = NULL\n");
  const int mode = p->mode;
  // Mode 5 makes the reads below return both parts, whichever part the caller had selected; Values
  // and TIds rely on that pair layout when flag is set.
  if (p->flag) vis_LCaseSetCplx(p, 5);
  vsy_CFormatPrint(f, " Concentrated Loads:\n");
  for (int type = 1; type <= 6; ++type) {
    for (int key : vis_case::Keys(p->conc[type - 1])) {
      // Room for the largest case, 3 components with 2 parts each.
      double v[6];
      vis_LCaseConcdv(p, key, type, v);
      vsy_CFormatPrint(f, "index,type %d %d\n", key, type);
      Values(p, kConcLines[type - 1], kConcComps[type - 1], v);
      // Without any TId set for this type the line is left out.
      if (p->conctid[type - 1] == 0) continue;
      int tids[6];
      vis_LCaseConcTId(p, key, type, tids);
      // Concentrated loads carry one TId per component, while face, edge and element records carry
      // one per part.
      TIds(p, kConcComps[type - 1], tids);
    }
  }
  vsy_CFormatPrint(f, " Face Loads:\n");
  Dist(p, 3);
  vsy_CFormatPrint(f, " Edge Loads:\n");
  Dist(p, 2);
  vsy_CFormatPrint(f, " Element Loads:\n");
  for (int type = 1; type <= 2; ++type) {
    for (int key : vis_case::Keys(p->elem[type - 1])) {
      vsy_CFormatPrint(f, "index,type %d %d\n", key, type);
      // The key comes from the same table, so ElemValue finds a record and Nodes can use it
      // without a null test.
      Nodes(p, kElemLines[type - 1], kElemComps[type - 1], ElemValue(p, type, key),
            p->elemtid[type - 1] != 0);
    }
  }
  if (p->accelflag == 1) {
    vsy_CFormatPrint(f, " grav %f %f %f\n", p->grav[0], p->grav[1], p->grav[2]);
    vsy_CFormatPrint(f, " cent %f %f %f\n", p->cent[0], p->cent[1], p->cent[2]);
    vsy_CFormatPrint(f, " w    %f %f %f\n", p->w[0], p->w[1], p->w[2]);
    vsy_CFormatPrint(f, " wdot %f %f %f\n", p->wdot[0], p->wdot[1], p->wdot[2]);
  }
  std::fflush(f);
  // Also runs for a real case, where it sets the mode that is already in force.
  vis_LCaseSetCplx(p, mode);
}

}  // extern "C"

}  // namespace vis_lcaseprint_file
