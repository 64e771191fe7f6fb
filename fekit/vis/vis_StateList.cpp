// Result states: the summary and full listings, and the debugging print.
#include "vdm/vdm_DatasetName.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_Enum.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_State.h"
#include "vis/vis_State_p.h"
#include "vsy/vsy_Replace_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using vsy_record::report;
using vsy_record::reportInt;

// Labels of layer codes 0 to 11.
const char* const kStateLayerLabels[12] = {"Sec", "Mid", "BT ", "BMT", "Ipt", "BM ",
                                           "MT ", "Bot", "Top", "B1M", "M1T", "B5T"};

const char* stateList_LayerLabel(int code)
{
  // Codes outside 0 to 11 fall back to the general section label, so the table is never indexed
  // out of range.
  return code >= 0 && code < 12 ? kStateLayerLabels[code] : "Sec";
}

// The column labels: one per component, or two in complex mode 5.
std::vector<std::string> stateList_Columns(const vis_State* p)
{
  const int n = vis_state::perPoint(p);
  // The labels follow the derived quantity when its count matches the values per point, and
  // otherwise the stored data type.
  const int type = n == p->nderive ? p->derivetype : p->datatype;
  std::vector<std::string> cols;
  for (int c = 1; c <= n; ++c) {
    char text[256];
    vdm_DatasetCompLabel(type, c, text);
    // A component without a label of its own is numbered, for example "s3" for the third.
    if (!text[0]) vsy_CFormatString(text, sizeof text, "s%d", c);
    // Mode 1 gives the plain label, mode 3 the one marked (i), and mode 5 both, one after the
    // other. That order matches the interleaved values, and callers take the number of labels as
    // the row length.
    if (p->complexmode == 1 || p->complexmode == 5) cols.emplace_back(text);
    if (p->complexmode == 3 || p->complexmode == 5) cols.emplace_back(std::string(text) + "(i)");
  }
  return cols;
}

// The id shown for entity index id: user ids of nodes and elements when the
// mesh is attached.
int stateList_UserId(const vis_State* p, int id)
{
  // Id 0 marks an extreme that was never found and passes through unchanged, as do all ids when no
  // mesh is attached.
  if (!p->gridfun || id < 1) return id;
  // Starts as the index itself, which is what parent types 13 and 14 show because neither lookup
  // applies to them.
  int uid = id;
  if (p->parenttype == 1)
    vis_GridFunNodeAssoc(p->gridfun, 10, 1, &id, &uid);
  else if (p->parenttype != 13 && p->parenttype != 14)
    vis_GridFunElemAssoc(p->gridfun, 10, 1, &id, &uid);
  return uid;
}

// An entity type's name from the full (5) or abbreviated (25) table; a type
// without one prints as "Unknown" rather than handing NULL to the format.
const char* stateList_EntityName(int table, int type)
{
  const char* name = vis_EnumName(table, type);
  return name ? name : "Unknown";
}

bool stateList_PointKind(const vis_State* p)
{
  // These kinds have one row per entity and no point, face or section columns. They are also the
  // kinds that can be listed without a mesh.
  return p->parenttype == 1 || p->parenttype == 13 || p->parenttype == 14;
}

void stateList_Summary(vis_State* p, vis_Group* group, FILE* f)
{
  const std::vector<std::string> cols = stateList_Columns(p);
  const size_t n = cols.size();
  // Minima and maxima lie one after the other, so column i has its minimum at i and its maximum at
  // n + i in all four arrays. They start at zero and therefore print as zeros if
  // vis_StateExtentLoc returns early.
  std::vector<float> ext(2 * n);
  std::vector<int> ids(2 * n), locs(2 * n), secs(2 * n);
  vis_StateExtentLoc(p, group, ext.data(), ids.data(), locs.data(), secs.data());
  if (stateList_PointKind(p)) {
    vsy_CFormatPrint(f, "%s Summary\n", stateList_EntityName(VIS_ENUM_ENTITYTYPE, p->parenttype));
    vsy_CFormatPrint(f, "              Minimum  Node Id       Maximum  Node Id\n");
    for (size_t i = 0; i < n; ++i)
      vsy_CFormatPrint(f, "%8s%13.5e %8d %13.5e %8d\n", cols[i].c_str(), double(ext[i]),
                       stateList_UserId(p, ids[i]), double(ext[n + i]),
                       stateList_UserId(p, ids[n + i]));
  } else if (p->parenttype == 4) {
    // The section column appears only when all sections are in view; with a single section
    // selected it would repeat one number.
    const bool allsec = p->section == 0 && p->nsects;
    const bool child = p->childtype != 0;
    if (!child)
      vsy_CFormatPrint(f, "Element Summary\n");
    else
      vsy_CFormatPrint(
          f, p->childtype == 1 ? "Element Node Summary\n" : "Element Integration Point Summary\n");
    // The heading pieces for point number and section are added under the same conditions as the
    // matching number fields in the rows below, so both must be changed together.
    const char* no = child ? "  No" : "";
    vsy_CFormatPrint(f, "                 Minimum  Elem Id%s%s", no, allsec ? " Sect" : "");
    vsy_CFormatPrint(f, "       Maximum  Elem Id%s%s\n", no, allsec ? " Sect" : "");
    for (size_t i = 0; i < n; ++i) {
      const char* label = cols[i].c_str();
      const double lo = ext[i], hi = ext[n + i];
      const int a = stateList_UserId(p, ids[i]), b = stateList_UserId(p, ids[n + i]);
      if (child && allsec)
        vsy_CFormatPrint(f, "%11s%13.5e %8d%4d%5d %13.5e %8d%4d%5d\n", label, lo, a, locs[i],
                         secs[i], hi, b, locs[n + i], secs[n + i]);
      else if (child)
        vsy_CFormatPrint(f, "%11s%13.5e %8d%4d %13.5e %8d%4d\n", label, lo, a, locs[i], hi, b,
                         locs[n + i]);
      else if (allsec)
        vsy_CFormatPrint(f, "%11s%13.5e %8d%5d %13.5e %8d%5d\n", label, lo, a, secs[i], hi, b,
                         secs[n + i]);
      else
        vsy_CFormatPrint(f, "%11s%13.5e %8d %13.5e %8d\n", label, lo, a, hi, b);
    }
  }
  vsy_CFormatPrint(f, "\n");
}

void stateList_Values(FILE* f, int w, const float* v, size_t n)
{
  // The precision follows the width: a width of 13 prints as 13.5e. The 8 characters set aside
  // hold the sign, leading digit, point and exponent, with one left as a gap.
  for (size_t i = 0; i < n; ++i) vsy_CFormatPrint(f, "%*.*e", w, w - 8, double(v[i]));
}

// Each entity prints its id once, then one row per point, face or section. Continuation rows are
// padded with blanks of the same width as the number fields they leave out.
void stateList_Full(vis_State* p, vis_Group* group, FILE* f)
{
  const std::vector<std::string> cols = stateList_Columns(p);
  const size_t row = cols.size();
  const int w = p->listwidth;
  std::string labels;
  for (const std::string& c : cols) {
    char cell[64];
    // Labels are right-aligned to the width used for the values, so each heading ends above its
    // column.
    vsy_CFormatString(cell, sizeof cell, "%*s", w, c.c_str());
    labels += cell;
  }
  const char* L = labels.c_str();
  const bool face = vis_state::isFaceState(p);
  const bool allsec = p->parenttype == 4 && p->section == 0 && p->nsects;
  if (stateList_PointKind(p)) {
    vsy_CFormatPrint(f, "%s Listing\n", stateList_EntityName(VIS_ENUM_ENTITYTYPE, p->parenttype));
    vsy_CFormatPrint(f, " %s Id%s\n", stateList_EntityName(25, p->parenttype), L);
  } else if (p->parenttype == 4 && p->childtype == 0) {
    vsy_CFormatPrint(f, "Element Listing\n");
    vsy_CFormatPrint(f, " %s Id%s\n", "Elem", L);
  } else if (p->parenttype == 4) {
    vsy_CFormatPrint(
        f, p->childtype == 1 ? "Element Node Listing\n" : "Element Integration Point Listing\n");
    vsy_CFormatPrint(f, " Elem Id  No%s\n", L);
  } else {
    const char* what = p->parenttype == 3 ? "Face" : "Edge";
    if (p->childtype == 0) {
      vsy_CFormatPrint(f, "Element %s Listing\n", what);
      vsy_CFormatPrint(f, " Elem Id  En%s\n", L);
    } else {
      vsy_CFormatPrint(f, "Element %s Node Listing\n", what);
      vsy_CFormatPrint(f, " Elem Id  En  No%s\n", L);
    }
  }
  int maxdat = 0, maxpts = 0, maxsects = 0;
  vis_StateDataDims(p, &maxdat, &maxpts, &maxsects);
  std::vector<float> v(size_t(maxdat > 0 ? maxdat : 1));
  // vis_StateDataLayers fills a code and a number for each section, so the two arrays are kept at
  // equal length, here and when they grow.
  std::vector<int> codes(size_t(maxsects > 0 ? maxsects : 1)), numbers(codes.size());
  for (int id = 1; id <= p->nument; ++id) {
    if (!p->stat[id] || !vis_state::inGroup(group, id)) continue;
    int ndat = 0, npts = 0, nsec = 0;
    vis_StateDataNum(p, id, &ndat, &npts, &nsec);
    // With one section in view an entity without sections is left out. With all sections in view
    // it still shows its id, but no rows.
    if (nsec == 0 && !allsec) continue;
    if (size_t(ndat) > v.size()) v.resize(size_t(ndat));
    if (ndat > 0) vis_StateData(p, 1, &id, v.data());
    vsy_CFormatPrint(f, "%8d", stateList_UserId(p, id));
    if (stateList_PointKind(p)) {
      stateList_Values(f, w, v.data(), row);
      vsy_CFormatPrint(f, "\n");
      continue;
    }
    if (face) {
      // One entry more than the face count keeps the array non-empty, so data() can be handed on
      // even for an element without faces.
      std::vector<int> nos(size_t(vis_state::faceCount(p, id)) + 1);
      int nf = 0;
      vis_StateDataEnt(p, id, &nf, nos.data());
      // Runs on through the values across faces and points without a reset. If the first face has
      // 4 points and a row has 6 values, the second face starts at 24.
      size_t at = 0;
      for (int k = 0; k < nf; ++k) {
        // Eight blanks stand in for the id, which is printed on the first face's row only.
        if (k > 0) vsy_CFormatPrint(f, "        ");
        vsy_CFormatPrint(f, "%4d", nos[size_t(k)]);
        // The number of points can differ from face to face, so it is asked for each one. Without
        // child points a face has a single row.
        const int pts = p->childtype == 1 ? vis_state::facePoints(p, id, nos[size_t(k)]) : 1;
        for (int j = 1; j <= pts; ++j) {
          if (p->childtype == 1) {
            // Twelve blanks cover the id (8) and the face number (4).
            if (j > 1) vsy_CFormatPrint(f, "            ");
            vsy_CFormatPrint(f, "%4d", j);
          }
          stateList_Values(f, w, v.data() + at, row);
          at += row;
          vsy_CFormatPrint(f, "\n");
        }
      }
      continue;
    }
    const int locs = p->childtype == 0 ? 1 : npts;
    const int ns = allsec ? nsec : 1;
    if (allsec) {
      // The id stands on a line of its own here, because each section begins its line with its
      // layer label.
      vsy_CFormatPrint(f, "\n");
      if (size_t(ns) > codes.size()) codes.resize(size_t(ns)), numbers.resize(size_t(ns));
      vis_StateDataLayers(p, id, codes.data(), numbers.data());
    }
    // Values are ordered by section, then point, then component. With 4 points and rows of 6, the
    // second section starts at 24.
    size_t at = 0;
    for (int s = 0; s < ns; ++s) {
      if (allsec)
        vsy_CFormatPrint(f, " %s%4d", stateList_LayerLabel(codes[size_t(s)]), numbers[size_t(s)]);
      for (int k = 1; k <= locs; ++k) {
        if (p->childtype != 0) {
          // Eight blanks match the width of the id and also that of the section label, which is a
          // blank, three letters and a four-digit number.
          if (k > 1) vsy_CFormatPrint(f, "        ");
          vsy_CFormatPrint(f, "%4d", k);
        }
        stateList_Values(f, w, v.data() + at, row);
        at += row;
        vsy_CFormatPrint(f, "\n");
      }
    }
  }
  vsy_CFormatPrint(f, "\n");
}

void stateList_PrintValues(FILE* f, const vis_State* p, const double* v, int n)
{
  if (p->complexmode == 5) {
    // Mode 5 values come in real and imaginary pairs, so the loop moves by two and stops before a
    // pair that would reach past n.
    for (int i = 0; i + 1 < n; i += 2) vsy_CFormatPrint(f, " %e %e(i)", v[i], v[i + 1]);
  } else {
    for (int i = 0; i < n; ++i) vsy_CFormatPrint(f, " %e", v[i]);
  }
}

}  // namespace

extern "C" {

void vis_StateList(vis_State* p, int type, vis_Group* group, const char* path)
{
  const char* fn = "vis_StateList";
  // Checked before anything is opened, so a wrong type leaves the file at path untouched.
  if (type != -5 && type != -6) return reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  if (!p->sized) return;
  // Element, face and edge states need the attached mesh; without it the call returns with no
  // output and no error.
  if (!stateList_PointKind(p) && !p->gridfun) return;
  FILE* f = stdout;
  // A report added to a file: a failed write takes back what it added, naming the cause.
  vsy_replace::Append out;
  // Only used when a path was given, so path is not NULL here. The text is at most 10 + 256 + 2 +
  // 300 = 568 characters and fits the buffer.
  const auto fail = [&] {
    char msg[600];
    vsy_CFormatString(msg, sizeof msg, "pathname= %.256s: %.300s", path, out.Cause().c_str());
    report(p, fn, SYS_ERROR_FILE, msg);
  };
  // Without a path the assignment is skipped and f remains stdout.
  if (path && !(f = out.Open(path))) return fail();
  if (type == -5)
    stateList_Summary(p, group, f);
  else
    stateList_Full(p, group, f);
  // Only an opened file is finished; stdout is left open for the program.
  if (path && !out.Finish()) fail();
}

void vis_StatePrint(vis_State* p)
{
  FILE* f = vsy_GetPrintFile();
  vsy_CFormatPrint(f, "\n State Object:\n");
  vsy_CFormatPrint(f, " ipre     = %d\n", p->pre);
  vsy_CFormatPrint(f, " nument   = %d\n", p->nument);
  vsy_CFormatPrint(f, " enttype  = %d\n", p->parenttype);
  vsy_CFormatPrint(f, " subtype  = %d\n", p->childtype);
  vsy_CFormatPrint(f, " datatype = %d\n", p->datatype);
  vsy_CFormatPrint(f, " nrows    = %d\n", p->ncomp);
  vsy_CFormatPrint(f, " engstr   = %d\n", p->engstrain);
  vsy_CFormatPrint(f, " magphs   = %d\n", p->magphase);
  vsy_CFormatPrint(f, " derive   = %d\n", p->derive);
  vsy_CFormatPrint(f, " sectype  = %d\n", p->sectflag);
  vsy_CFormatPrint(f, " section  = %d\n", p->section);
  vsy_CFormatPrint(f, " system   = %d\n", p->system);
  vsy_CFormatPrint(f, " systemtype = %d\n", p->systemtype);
  vsy_CFormatPrint(f, "state data\n");
  if (!p->sized) {
    vsy_CFormatPrint(f, " no data\n");
  } else if (vis_state::isFaceState(p)) {
    // Element data prints itself. The return also passes over the rotation angle state at the end
    // of the function.
    vis_ElemDatPrint(p->elemdat);
    return;
  } else {
    int maxdat = 0, maxpts = 0, maxsects = 0;
    vis_StateDataDims(p, &maxdat, &maxpts, &maxsects);
    std::vector<double> v(size_t(maxdat > 0 ? maxdat : 1));
    // Values printed per row: those of one point, doubled when real and imaginary parts are
    // interleaved.
    const int per = p->cplxstride * vis_state::perPoint(p);
    const bool rows = p->useoffsets != 0;
    // The loop below changes p->section to step through the sections, so the caller's selection is
    // kept here and put back after each entity.
    const int section = p->section;
    for (int id = 1; id <= p->nument; ++id) {
      if (!p->stat[id]) continue;
      if (!rows) {
        vis_StateDatadv(p, 1, &id, v.data());
        vsy_CFormatPrint(f, "%d", id);
        stateList_PrintValues(f, p, v.data(), per);
        vsy_CFormatPrint(f, "\n");
        continue;
      }
      const int ns = p->nsects ? p->nsects[id] : 1;
      // Leaves before p->section is changed, so there is nothing to restore on this path.
      if (p->nsects && ns == 0) continue;
      vsy_CFormatPrint(f, "%d\n", id);
      for (int s = 1; s <= ns; ++s) {
        // dataNum and vis_StateDatadv work on the selected section, so it must be set before
        // either is called. States without sections make one pass with s = 1.
        p->section = s;
        int ndat = 0, npts = 0, nsec = 0;
        vis_state::dataNum(p, "vis_StatePrint", id, &ndat, &npts, &nsec);
        // The buffer was sized for the caller's selection, and a single section may ask for
        // another amount.
        if (size_t(ndat) > v.size()) v.resize(size_t(ndat));
        if (ndat > 0) vis_StateDatadv(p, 1, &id, v.data());
        if (p->nsects)
          vsy_CFormatPrint(f, "section= %d, laypos= %d\n", s, p->laypos ? p->laypos[id] : 0);
        for (int j = 0; j < npts; ++j) {
          vsy_CFormatPrint(f, "%d", j + 1);
          stateList_PrintValues(f, p, v.data() + size_t(j) * size_t(per), per);
          vsy_CFormatPrint(f, "\n");
        }
      }
      p->section = section;
      vsy_CFormatPrint(f, "\n");
    }
  }
  // The attached state is printed after this one in the same way; the comparison stops a state
  // that refers to itself from printing without end.
  if (p->rotangstate && p->rotangstate != p) vis_StatePrint(p->rotangstate);
}

}  // extern "C"
