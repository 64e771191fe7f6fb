// Histories: the full listing by entity or by step, the debugging print and
// the copy of one history into another.
#include "vdm/vdm_DatasetName.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"
#include "vis/vis_History.h"
#include "vis/vis_History_p.h"
#include "vsy/vsy_Replace_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using vsy_record::report;
using vsy_record::reportInt;

// Labels of the layer codes 0 to 8 in history listings.
const char* const kHistLayerLabels[9] = {"Sec", "Mid", "BT",  "BMT", "Ipt",
                                         "BM",  "MT",  "Bot", "Top"};

// A code outside 0 to 8 falls back to "Sec", the label of code 0, so the table is not read out of
// bounds.
const char* histList_LayerLabel(int code)
{
  return code >= 0 && code < 9 ? kHistLayerLabels[code] : "Sec";
}

// Bounds the step loops by the smaller of the defined and the registered step count. With numstp
// 10 and stepcount 3 the positions 1 to 3 are visited; with stepcount 0 the loops do not run.
int histList_LastPosition(const vis_History* p)
{
  return p->numstp < p->stepcount ? p->numstp : p->stepcount;
}

// The user id of an entity from the grid function's association slot, or
// the entity index itself.
int histList_UserId(const vis_History* p, int index)
{
  // The slot is fetched just to learn whether an association function is set; the id itself comes
  // from the NodeAssoc or ElemAssoc call below.
  const int slotCode = p->enttype == 1 ? 6 : 7;
  vis_GridFunSlot fn = nullptr;
  if (p->gridfun) vis_GridFunGet(p->gridfun, slotCode, &fn);
  if (!fn) return index;
  // Starts as the index, so that stays the result if the call leaves uid unwritten.
  int uid = index;
  if (p->enttype == 1)
    vis_GridFunNodeAssoc(p->gridfun, 10, 1, &index, &uid);
  else
    vis_GridFunElemAssoc(p->gridfun, 10, 1, &index, &uid);
  return uid;
}

bool histList_InGroup(const vis_History* p, vis_Group* group, int index)
{
  // A null group means no filter: all entities pass.
  if (!group) return true;
  // The group's fast tests read past their store for an index beyond it.
  int n = 0, parent = 0, child = 0;
  vis_GroupInq(group, &n, &parent, &child);
  if (index < 1 || index > n) return false;
  return p->enttype == 1 ? vis_GroupTestIndexBit(group, index) != 0
                         : vis_GroupTestIndex(group, index) != 0;
}

// Writes one listing to an open stream. It borrows the history and the stream and owns neither.
// The heading and the value buffer are prepared once in the constructor for the selection then in
// force, so derive, section and complex mode must stay unchanged until Run returns.
class HistListWriter {
 public:
  HistListWriter(vis_History* p, FILE* f) : m_p(p), m_f(f), m_w(p->listwidth)
  {
    for (int k = 1; k <= p->nderive; ++k) {
      char text[256];
      vdm_DatasetCompLabel(p->datatype, k, text);
      // Components without a name are headed by their number: "s1", "s2" and so on.
      if (!text[0]) vsy_CFormatString(text, sizeof text, "s%d", k);
      m_labels += Label(text);
    }
    // deliver is given no buffer length, so the buffer must hold the largest delivery of any slot
    // from the start.
    m_values.resize(vis_hist::maxDelivery(p));
  }

  void Run(vis_Group* group)
  {
    const vis_History* p = m_p;
    if (p->subtype == 1)
      Print("Elem Node History Listing\n");
    else
      Print(p->enttype == 1 ? "Node History Listing\n" : "Elem History Listing\n");
    // Holds slot numbers, not entity indices, so the loops can index slotidx, npts and nsecs
    // directly. Filtering once here also saves testing the group again at each step.
    std::vector<int> slots;
    for (int s = 1; s <= p->entcount; ++s)
      if (histList_InGroup(p, group, p->slotidx[s])) slots.push_back(s);
    if (p->listbystep)
      ByStep(slots);
    else
      ByEntity(slots);
  }

 private:
  // Right-justifies a heading in the width that Value uses, which keeps headings above their
  // numbers.
  std::string Label(const char* text) const
  {
    char cell[300];
    vsy_CFormatString(cell, sizeof cell, "%*s", m_w, text);
    return cell;
  }

  // Sign, leading digit, point and a two-digit exponent take seven characters, so m_w - 8 decimals
  // leave one blank between columns. Width 13 gives 5 decimals, as in "-1.23457e+00", which is 12
  // characters.
  void Value(double v) { vsy_CFormatPrint(m_f, "%*.*e", m_w, m_w - 8, v); }

  // The text goes through "%s", so a percent sign in it is printed and not read as a format.
  void Print(const char* text) { vsy_CFormatPrint(m_f, "%s", text); }

  // The values of one point: nderive values from offset at.
  void Columns(size_t at)
  {
    for (int k = 0; k < m_p->nderive; ++k) Value(double(m_values[at + size_t(k)]));
  }

  // Delivers slot s at position t into the value buffer.
  void Fetch(int s, int t) { vis_hist::deliver(m_p, s, t, m_values.data()); }

  // Rounding to float first gives the independent value the same precision as the float values
  // beside it.
  double Time(int t) const { return double(vis_hist::toFloat(vis_hist::indepAt(m_p, t))); }

  // Sections shown for an element-node slot and their layer codes.
  int Sections(int s, std::vector<int>& codes, std::vector<int>& numbers)
  {
    // Section 0 selects all sections of the slot; another selection delivers a single one.
    const int n = m_p->section == 0 ? m_p->nsecs[s] : 1;
    // Both arrays cover all sections of the slot even when one is shown, and assign clears what
    // the previous slot left in them.
    codes.assign(size_t(m_p->nsecs[s]), 0);
    numbers.assign(size_t(m_p->nsecs[s]), 0);
    vis_HistoryDataLayers(m_p, m_p->slotidx[s], codes.data(), numbers.data());
    return n;
  }

  // The nodes of section q (1-based) of an element-node slot; lead is the
  // indentation of every node line but the first.
  void Nodes(int s, int q, const std::string& lead)
  {
    // Values lie section by section and, within a section, node by node. With nderive 3 and m 4,
    // node 2 of section 2 (j 1, q 2) starts at 3 * (1 + 4) = 15.
    const int m = m_p->npts[s];
    for (int j = 0; j < m; ++j) {
      // The first node continues the line the caller has begun; later nodes need the lead to reach
      // the same column.
      if (j > 0) Print(lead.c_str());
      vsy_CFormatPrint(m_f, "%4d", j + 1);
      Columns(size_t(m_p->nderive) * size_t(j + (q - 1) * m));
      Print("\n");
    }
  }

  void ByEntity(const std::vector<int>& slots)
  {
    const vis_History* p = m_p;
    const int last = histList_LastPosition(p);
    const bool nodes = p->subtype == 1;
    std::vector<int> codes, numbers;
    for (int s : slots) {
      const int index = p->slotidx[s];
      if (nodes)
        vsy_CFormatPrint(m_f, " Elem Id %8d, Index= %8d\n", histList_UserId(p, index), index);
      else
        vsy_CFormatPrint(
            m_f, p->enttype == 1 ? " Node Id %8d, Index %8d\n" : " Elem Id %8d, Index %8d\n",
            histList_UserId(p, index), index);
      vsy_CFormatPrint(m_f, "%8s%s", "Step", Label("Time").c_str());
      if (nodes) vsy_CFormatPrint(m_f, "%4s", "  No");
      vsy_CFormatPrint(m_f, "%s\n", m_labels.c_str());
      for (int t = 1; t <= last; ++t) {
        vsy_CFormatPrint(m_f, "%8d", vis_hist::stepAt(m_p, t));
        Value(Time(t));
        // Overwrites the buffer, so it must come before the Columns or Nodes call that prints this
        // slot and step.
        Fetch(s, t);
        if (!nodes) {
          Columns(0);
          Print("\n");
          continue;
        }
        // Eight blanks for the step number plus one column for the time, so later nodes line up
        // under the first.
        const std::string lead = "        " + Label(" ");
        const int n = Sections(s, codes, numbers);
        if (n <= 1) {
          Nodes(s, 1, lead);
          continue;
        }
        // With several sections the step and time stand on a line of their own, and each section
        // opens its own line with layer label and number.
        Print("\n");
        for (int q = 1; q <= n; ++q) {
          vsy_CFormatPrint(m_f, "             %s%5d", histList_LayerLabel(codes[size_t(q - 1)]),
                           numbers[size_t(q - 1)]);
          Nodes(s, q, lead);
        }
      }
    }
  }

  void ByStep(const std::vector<int>& slots)
  {
    const vis_History* p = m_p;
    const int last = histList_LastPosition(p);
    const bool nodes = p->subtype == 1;
    // Decided once for the whole listing: a slot with a single section still gets its section line
    // when another slot has more. ByEntity decides this per slot instead.
    const bool allsec = p->maxsects >= 2 && p->section == 0;
    std::vector<int> codes, numbers;
    for (int t = 1; t <= last; ++t) {
      vsy_CFormatPrint(m_f, "step: %8d, time:", vis_hist::stepAt(m_p, t));
      Value(Time(t));
      Print("\n");
      if (nodes)
        vsy_CFormatPrint(m_f, " Elem Id  No%s\n", m_labels.c_str());
      else
        vsy_CFormatPrint(m_f, "%s%s\n", p->enttype == 1 ? " Node Id" : " Elem Id",
                         m_labels.c_str());
      for (int s : slots) {
        vsy_CFormatPrint(m_f, "%8d", histList_UserId(p, p->slotidx[s]));
        Fetch(s, t);
        if (!nodes) {
          Columns(0);
          Print("\n");
          continue;
        }
        if (!allsec) {
          // The eight blanks match the width of the entity id printed above.
          Nodes(s, 1, "        ");
          continue;
        }
        const int n = Sections(s, codes, numbers);
        Print("\n");
        for (int q = 1; q <= n; ++q) {
          // Two blanks, a three-letter label and three digits fill the same eight columns as the
          // lead of the following nodes.
          vsy_CFormatPrint(m_f, "  %s%3d", histList_LayerLabel(codes[size_t(q - 1)]),
                           numbers[size_t(q - 1)]);
          Nodes(s, q, "        ");
        }
      }
    }
  }

  vis_History* m_p;
  FILE* m_f;
  int m_w;
  std::string m_labels;
  // Being float, this buffer selects the float overload of deliver. Each Fetch reuses it.
  std::vector<float> m_values;
};

}  // namespace

extern "C" {

void vis_HistoryList(vis_History* p, int type, vis_Group* group, const char* pathname)
{
  const char* fn = "vis_HistoryList";
  // Type -5 returns with neither output nor error; of the other types only -6 is accepted.
  if (type == -5) return;
  if (type != -6) return reportInt(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  FILE* f = stdout;
  // A report added to a file: a failed write takes back what it added, naming the cause.
  vsy_replace::Append out;
  // Captures by reference, so the cause is read when the failure occurs. The limits of 256 and 300
  // characters plus 12 fixed ones keep the message within its 600 bytes.
  const auto fail = [&] {
    char msg[600];
    vsy_CFormatString(msg, sizeof msg, "pathname= %.256s: %.300s", pathname, out.Cause().c_str());
    report(p, fn, SYS_ERROR_FILE, msg);
  };
  if (pathname && !(f = out.Open(pathname))) return fail();
  // Without a slotmap the history is undefined and nothing is listed, though a named file is still
  // opened and finished.
  if (p->slotmap) HistListWriter(p, f).Run(group);
  if (pathname && !out.Finish()) fail();
}

void vis_HistoryPrint(vis_History* p)
{
  FILE* f = vsy_GetPrintFile();
  vsy_CFormatPrint(f, "\n History Object:\n");
  vsy_CFormatPrint(f, " ipre     = %d\n", p->ipre);
  vsy_CFormatPrint(f, " numstp   = %d\n", p->numstp);
  vsy_CFormatPrint(f, " nument   = %d\n", p->nument);
  vsy_CFormatPrint(f, " enttype  = %d\n", p->enttype);
  vsy_CFormatPrint(f, " subtype  = %d\n", p->subtype);
  vsy_CFormatPrint(f, " datatype = %d\n", p->datatype);
  vsy_CFormatPrint(f, " nrows    = %d\n", p->nrows);
  vsy_CFormatPrint(f, " derive   = %d\n", p->derive);
  if (p->indepname) vsy_CFormatPrint(f, " indepname= %s\n", p->indepname);
  vsy_CFormatPrint(f, "history data\n");
  if (!p->slotmap) {
    vsy_CFormatPrint(f, " no data\n");
    return;
  }
  std::vector<float> v(vis_hist::maxDelivery(p));
  const int last = histList_LastPosition(p);
  const int nd = p->nderive;
  for (int t = 1; t <= last; ++t) {
    // vis_HistoryGetRank leaves its output untouched when it reports an unknown step, so the rank
    // needs a value beforehand.
    int rank = 0;
    const int s = vis_hist::stepAt(p, t);
    vis_HistoryGetRank(p, s, &rank);
    vsy_CFormatPrint(f, "step: %d, indep= %e, rank= %d\n", s,
                     double(vis_hist::toFloat(vis_hist::indepAt(p, t))), rank);
    for (int slot = 1; slot <= p->entcount; ++slot) {
      vsy_CFormatPrint(f, "%d", p->slotidx[slot]);
      vis_hist::deliver(p, slot, t, v.data());
      const int points = p->subtype == 1 ? p->npts[slot] : 1;
      for (int c = 0; c < points; ++c)
        for (int k = 0; k < nd; ++k) {
          // Number of the value within the delivery. In complex mode 5 each value takes two
          // entries: with nd 3, c 1 and k 2, i is 5 and the pair sits at 10 and 11.
          const size_t i = size_t(c) * size_t(nd) + size_t(k);
          if (p->complexmode == 5)
            vsy_CFormatPrint(f, " %e %e(i)", double(v[2 * i]), double(v[2 * i + 1]));
          else
            vsy_CFormatPrint(f, " %e", double(v[i]));
        }
      vsy_CFormatPrint(f, "\n");
    }
  }
  if (p->stepcount > 0) {
    vsy_CFormatPrint(f, "steps\n");
    vsy_IntVecPrint(p->stepnums);
  }
}

// Redefines p like the source, then moves each slot and step through deliver and a store. The
// selection and complex mode of the source are changed for the transfer and put back at the end,
// so a new early return after that change would have to restore them too.
void vis_HistoryCopy(vis_History* p, vis_History* from)
{
  // Copying onto itself would redefine the very record that is to be read.
  if (p == from) return;
  vis_HistoryDef(p, from->numstp, from->nument, from->enttype, from->subtype, from->datatype);
  // Stops when the definition did not take effect or the source has no values to move.
  if (!p->slotmap || p->nument != from->nument || from->maxvals == 0) return;
  // Both sides move the values in one shape: pairs for a complex source,
  // real parts otherwise.
  const int fromMode = from->complexmode, ownMode = p->complexmode;
  const bool cplx = from->complex != 0;
  vis_HistorySetComplexMode(from, cplx ? 5 : 1);
  vis_HistorySetComplexMode(p, cplx ? 5 : 1);
  const int derive = from->derive, nderive = from->nderive, section = from->section;
  // Selecting the stored data type and its row count makes deliver return the stored components,
  // not derived ones, which is the shape the store expects.
  from->derive = from->datatype;
  from->nderive = from->nrows;
  const bool elems = from->enttype == 4;
  if (elems) {
    // Section 0 delivers all sections. The section count and layer position of each slot are set
    // on p before the first store, because they shape its layout.
    from->section = 0;
    for (int s = 1; s <= from->entcount; ++s) {
      const int index = from->slotidx[s];
      vis_HistorySetDataSect(p, index, from->nsecs[s]);
      vis_HistorySetDataLayPos(p, index, from->laypos[s]);
    }
  }
  if (from->indepname) vis_HistorySetIndepName(p, from->indepname);
  std::vector<double> w(vis_hist::maxDelivery(from));
  // Values stored under step number 0 alone sit at the first position,
  // which no step number names.
  const int last = from->stepcount > 0 ? histList_LastPosition(from) : 1;
  // With no registered step the single pass reads position 1, for which stepAt gives 0, so the
  // values are stored under step 0 again and the independent value is skipped.
  for (int t = 1; t <= last; ++t) {
    const int s = vis_hist::stepAt(from, t);
    if (from->stepcount > 0) vis_HistorySetIndepdv(p, s, vis_hist::indepAt(from, t));
    for (int slot = 1; slot <= from->entcount; ++slot) {
      vis_hist::deliver(from, slot, t, w.data());
      vis_HistorySetDatadv(p, s, from->slotidx[slot], w.data());
    }
  }
  if (elems) {
    from->section = section;
    p->section = section;
  }
  vis_HistorySetComplexMode(from, fromMode);
  // After a complex copy p takes over the mode of the source; after a real one it returns to its
  // own.
  vis_HistorySetComplexMode(p, cplx ? fromMode : ownMode);
  from->derive = derive;
  from->nderive = nderive;
  vis_HistorySetDerive(p, derive);
}

}  // extern "C"
