// History output of output databases: the step catalogues of series at nodes, elements,
// integration points and the whole model, their time axes, step-index sets and complex
// parts, the history datasets defined from them, and the reads that give the series back
// whole and by columns.
#include "OdbLibraryFixture.h"
#include "OdbTestAdapter.h"
#include "fekit/DatasetAttrSupport.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ABALocator.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdmodbHistory_p.h"
#include "vdm/vdmodbResults_p.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"
#include "vsy/vsy_PropSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using odbtest::OdbBuilder;
using HistRows = std::vector<std::pair<double, double>>;

// Passed in the open flags, this bit turns a complex series into one dataset of type 6 instead of
// a pair of type 2 datasets, a real one and an imaginary one.
constexpr int kHistInterleave = 0x100000;

// The library's datasets by name, with their indices.
std::map<std::string, int> HistDatasets(vdm_ABALib* p)
{
  // Keyed by name, so two datasets of the same name would show as one entry with the later index.
  // The map is also sorted, which gives the name lists built from it a fixed order.
  std::map<std::string, int> out;
  int n = 0;
  vdm_ABALibGetNumDatasets(p, &n);
  vdm_Library* lib = nullptr;
  vdm_ABALibGetLibrary(p, &lib);
  for (int i = 0; i < n; ++i) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(lib, i, &ds);
    char name[256];
    vdm_DatasetGetName(ds, name);
    out[name] = i;
  }
  return out;
}

// The index comes from HistDatasets of the same library. The pointer returned is the library's own
// entry, so callers read or alter it in place and do not end it.
vdm_Dataset* HistDataset(vdm_ABALib* p, int idst)
{
  vdm_Library* lib = nullptr;
  vdm_ABALibGetLibrary(p, &lib);
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(lib, idst, &ds);
  return ds;
}

// A missing attribute comes back as the text "(none)", so a test can compare absence like any
// other value. With repeated names the first one counts.
std::string HistAttr(vdm_Dataset* ds, const std::string& name)
{
  for (const auto& a : kittest::AttributeList(ds))
    if (a.first == name) return a.second;
  return "(none)";
}

// "lrec/nrow/ncol/type".
std::string HistSize(vdm_Dataset* ds)
{
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  char name[256];
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  // For the displacements of two nodes over three points with six components this gives
  // "36/6/2/2": 3 * 6 * 2 words, six rows, two columns, type 2.
  return std::to_string(lrec) + "/" + std::to_string(nrow) + "/" + std::to_string(ncol) + "/" +
         std::to_string(type);
}

// A whole read as floats (twice the record length for complex data), from a buffer
// prefilled with a marker so that words past the record show.
std::vector<float> HistRead(vdm_ABALib* p, int idst, std::size_t extra = 8)
{
  vdm_Dataset* ds = HistDataset(p, idst);
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  char name[256];
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  // For type 6 the record length counts complex values, each two floats: a length of 12 needs 24
  // floats. Sizing by lrec alone would let the read run past the buffer.
  const std::size_t n = std::size_t(type == 6 ? 2 * lrec : lrec);
  std::vector<float> buffer(n + extra, -777.0f);
  vdm_ABALibReadDataset(p, idst, buffer.data());
  // The extra words must still hold the marker after the read. With extra 0 there is nothing to
  // check, and only the record itself is allocated.
  for (std::size_t i = n; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], -777.0f) << "word " << i;
  buffer.resize(n);
  return buffer;
}

// The values of rows as floats, interleaved with the conjugate rows when given.
std::vector<float> HistValues(const HistRows& rows, const HistRows& conj = {})
{
  // The conjugate rows must be empty or at least as many as the data rows, since they are indexed
  // by the same k. kHistFreq with kHistFreqIm gives 0.5, -0.25, 0.75, 0.125.
  std::vector<float> out;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    out.push_back(float(rows[k].second));
    if (!conj.empty()) out.push_back(float(conj[k].second));
  }
  return out;
}

// The first member of each row is its time or frequency. It is narrowed to float here because the
// axis datasets are read back in single precision.
std::vector<float> HistTimes(const HistRows& rows)
{
  std::vector<float> out;
  for (const auto& r : rows) out.push_back(float(r.first));
  return out;
}

// Component c of ncmp of every point of rows, the other components undefined.
std::vector<float> HistComponent(const HistRows& rows, int ncmp, int c, float other)
{
  // Components count from 1 and vary fastest, so point k starts at word k * ncmp. For kHistU2 with
  // ncmp 6 and c 2, the words 1, 7 and 13 take -1.5, -2.5 and -3.5, and the other fifteen take the
  // filler.
  std::vector<float> out(rows.size() * std::size_t(ncmp), other);
  for (std::size_t k = 0; k < rows.size(); ++k)
    out[k * std::size_t(ncmp) + std::size_t(c - 1)] = float(rows[k].second);
  return out;
}

// Two instances of four nodes: P1 nodes 11-14 (global 1-4) and elements 1, 2 (global 1,
// 2); P2 nodes 21-24 (global 5-8) and element 7 (global 3).
OdbBuilder HistModel()
{
  // The order of the calls fixes the global numbers the tests expect: moving P2 before P1, or
  // adding a node to P1, would shift them. Node labels differ from their global numbers
  // throughout, so a dataset indexed by label would not pass for one indexed by number.
  OdbBuilder b;
  b.Instance("P1");
  for (int l = 11; l <= 14; ++l) b.Node(l, float(l), 0.0f, 0.0f);
  b.Element(1, "C3D4", {11, 12, 13, 14});
  b.Element(2, "C3D4", {11, 12, 13, 14});
  b.Instance("P2");
  for (int l = 21; l <= 24; ++l) b.Node(l, 0.0f, float(l), 0.0f);
  b.Element(7, "C3D4", {21, 22, 23, 24});
  return b;
}

// The first three series have equal times and so share one axis. kHistOther contains all of those
// times plus 0.25, and still needs an axis of its own, because axes are shared only when they
// agree point for point. The last two are the real and imaginary parts of one series over the same
// frequencies.
const HistRows kHistAxisA = {{0.0, 1.0}, {0.5, 2.0}, {1.0, 3.0}};
const HistRows kHistU1 = {{0.0, 0.1}, {0.5, 0.2}, {1.0, 0.3}};
const HistRows kHistU2 = {{0.0, -1.5}, {0.5, -2.5}, {1.0, -3.5}};
const HistRows kHistOther = {{0.0, 4.0}, {0.25, 5.0}, {0.5, 6.0}, {1.0, 7.0}};
const HistRows kHistFreq = {{10.0, 0.5}, {20.0, 0.75}};
const HistRows kHistFreqIm = {{10.0, -0.25}, {20.0, 0.125}};

// The database of the evidence: a static step with histories at nodes of both instances
// (two sharing an axis, one on an axis of its own), nodes and an instance that name
// nothing, an element, an integration point and the whole model; a frequency step with a
// complex nodal series and a real whole-model series.
OdbBuilder HistFixture(std::size_t keep = std::size_t(-1))
{
  // Every series cut to its first keep points.
  const auto c = [keep](const HistRows& rows) {
    // The default keep is the largest size_t, so the minimum picks the full length; keep 0 gives
    // an empty series. Taking the minimum before the cast keeps the offset within the rows.
    return HistRows(rows.begin(), rows.begin() + std::ptrdiff_t(std::min(keep, rows.size())));
  };
  OdbBuilder b = HistModel();
  b.Step("Static");
  // Node 12 of P1 is global node 2. U1 and U2 are two outputs of one quantity, so they fill
  // components 1 and 2 of the same column.
  b.HistoryRegion(1, "P1", 12).HistoryOutput("U1", c(kHistU1)).HistoryOutput("U2", c(kHistU2));
  // Node 22 of P2 is global node 6. Its U2 joins node 2 in HIST.D.N:1 as a second column, while
  // RF1 is another quantity and gets HIST.R.N:1 on the same axis.
  b.HistoryRegion(1, "P2", 22).HistoryOutput("U2", c(kHistU2)).HistoryOutput("RF1", c(kHistAxisA));
  // Global node 3 has the same quantity as nodes 2 and 6 but four points, so it cannot be a column
  // of their dataset and goes to HIST.D.N:1:1 with the step's second axis.
  b.HistoryRegion(1, "P1", 13).HistoryOutput("U2", c(kHistOther));
  // P2 has no node 99, and no instance is called NOWHERE in the next region; neither may leave a
  // dataset, which the dataset count in the whole-read test confirms.
  b.HistoryRegion(1, "P2", 99).HistoryOutput("U1", c(kHistU1));
  b.HistoryRegion(1, "NOWHERE", 12).HistoryOutput("U1", c(kHistU1));
  // Element 1 carries one output that maps to a known quantity, ELSE to HIST.SE.E, and two that do
  // not. The unknown ones keep their text in the dataset name with blanks turned to underscores,
  // as in [MY_OUT_A].
  b.HistoryRegion(8, "P1", 1)
      .HistoryOutput("ELSE", c(kHistAxisA))
      .HistoryOutput("MY OUT A", c(kHistU1))
      .HistoryOutput("MY OUT B", c(kHistU2));
  // Element 7 of P2 is global element 3. The integration point 2 and section point 3 end up in the
  // qualifier [IntPnt=2,Section=3], and S12 fills component 4 of six.
  b.HistoryRegion(3, "P2", 7, 2, 3).HistoryOutput("S12", c(kHistU1));
  // A whole-model region names no instance. ETOTAL has the four-point axis and EMPTY has no points
  // at all, so EMPTY must not produce a dataset.
  b.HistoryRegion(11, "", 0)
      .HistoryOutput("ALLKE", c(kHistU1))
      .HistoryOutput("ALLSE", c(kHistU2))
      .HistoryOutput("ETOTAL", c(kHistOther))
      .HistoryOutput("EMPTY", {});
  // The second step has a frequency axis, so its datasets are linked to HIST.FREQUENCY.T:2 and not
  // to a time axis. Its regions again include a node and the whole model, which shows that names
  // are told apart by the step number.
  b.Step("Modes", "*FREQUENCY", 1);
  b.HistoryRegion(1, "P1", 11).HistoryOutput("U3", c(kHistFreq), c(kHistFreqIm));
  b.HistoryRegion(11, "", 0).HistoryOutput("ALLKE", c(kHistFreq));
  return b;
}

// Adds an open that is expected to succeed to the shared library fixture. The path takes the
// number of libraries held so far, which keeps the databases of one test apart.
class OdbHistory : public odbtest::OdbLibraries {
 protected:
  vdm_ABALib* OpenHistory(const OdbBuilder& b, int flags = 0)
  {
    vdm_ABALib* p = OpenDatabase(b, "/hist/" + std::to_string(libs.size()) + ".odb", 1, flags);
    // An EXPECT, since the ASSERT macros return without a value and cannot be used in a function
    // that returns one. A failed open is therefore reported, but the caller still gets the
    // library.
    EXPECT_EQ(vdm_ABALibError(p), 0);
    return p;
  }
};

// The entity numbers of an index list kept for the read ("HIST.NODE.T:%d").
std::vector<int> HistIndexIds(vdm_ABALib* p, const std::string& name)
{
  // Stays null when there is no dictionary or no such name, which is reported as {-1}. An empty
  // result thus means a list that exists but has no entries. The name given is the dataset's
  // Link.Index attribute.
  void* data = nullptr;
  if (p->odbf.indxdict) vsy_DictionaryLookup(p->odbf.indxdict, name.c_str(), &data);
  std::vector<int> out;
  if (!data) return {-1};
  int n = 0;
  vis_IdTranInq(static_cast<vis_IdTran*>(data), &n);
  // Positions in the list count from 1. The order is kept, since it is the order of the columns in
  // the datasets linked to the list.
  for (int i = 1; i <= n; ++i) {
    int id = 0;
    vis_IdTranGetId(static_cast<vis_IdTran*>(data), i, &id);
    out.push_back(id);
  }
  return out;
}

// Comparing bit patterns lets undefined values be tested: they are NaNs, which never compare equal
// as floats. It also tells 0 from -0, which a float comparison does not.
std::vector<uint32_t> HistBits(const std::vector<float>& v)
{
  std::vector<uint32_t> out(v.size());
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!v.empty()) std::memcpy(out.data(), v.data(), v.size() * sizeof(float));
  return out;
}

// Appends the blocks in the order given, which is how a column read packs its entities.
std::vector<float> HistJoin(std::vector<std::vector<float>> parts)
{
  std::vector<float> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// All bits set is a NaN, so a result must be compared through HistBits and not with ==. The copy
// by memcpy sets the exact pattern without converting the integer to a float value.
float HistUndefined()
{
  float f;
  const uint32_t bits = 0xffffffffu;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Every history dataset of the fixture: its size, axis, index list, step-index set and
// values read whole, against the fixture's series (entities in the order of their index
// list; components without a series 0, with the undefined-value mode too: the curves hold
// every point).
TEST_F(OdbHistory, EveryHistoryDatasetReadsBackItsSeriesWhole)
{
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    vdm_ABALib* p = Lib();
    adapter->Add("/hist/whole.odb", HistFixture());
    // The mode is set before the open and stays for all reads below. Both modes must give the same
    // values, because each curve has every point and there is nothing to mark undefined.
    vdm_ABALibSetMode(p, 1, mode);
    vdm_ABALibOpen(p, 0, "/hist/whole.odb", 8);
    ASSERT_EQ(vdm_ABALibError(p), 0);
    // Per entity the values of a dataset, and the entities its index list must hold.
    struct Case {
      // The size is in the form of HistSize and the axis is "attribute=dataset". The index holds
      // the expected global numbers sorted and separated by blanks, or is empty for the whole
      // model, whose values are then filed under entity 0.
      std::string name, size, axis, index;
      std::map<int, std::vector<float>> values;
      std::string step;
    };
    // Lays several series out as one column of six components, with 0 where no series is given.
    // The list must not be empty and its series must be of equal length, as the first one sizes
    // the result. For node 2 the first point is 0.1, -1.5, 0, 0, 0, 0.
    const auto d6 = [&](std::vector<std::pair<int, const HistRows*>> comps) {
      std::vector<float> out(comps.front().second->size() * 6, 0.0f);
      for (const auto& c : comps)
        for (std::size_t k = 0; k < c.second->size(); ++k)
          out[k * 6 + std::size_t(c.first - 1)] = float((*c.second)[k].second);
      return out;
    };
    // In the names the first number is the step and a second one marks a further axis within it.
    // The step-index sets are numbered across the database instead, one for each point count: 1
    // for three points, 2 for four, 3 for the two points of the frequency step.
    const std::vector<Case> cases = {
        {"HIST.D.N:1",
         "36/6/2/2",
         "Link.Time=HIST.TIME.T:1",
         "2 6",
         {{2, d6({{1, &kHistU1}, {2, &kHistU2}})}, {6, d6({{2, &kHistU2}})}},
         "HIST.STEP.T:1"},
        {"HIST.D.N:1:1",
         "24/6/1/2",
         "Link.Time=HIST.TIME.T:1:1",
         "3",
         {{3, d6({{2, &kHistOther}})}},
         "HIST.STEP.T:2"},
        {"HIST.R.N:1",
         "18/6/1/2",
         "Link.Time=HIST.TIME.T:1",
         "6",
         {{6, d6({{1, &kHistAxisA}})}},
         "HIST.STEP.T:1"},
        {"HIST.SE.E:1",
         "3/1/1/2",
         "Link.Time=HIST.TIME.T:1",
         "1",
         {{1, HistValues(kHistAxisA)}},
         "HIST.STEP.T:1"},
        {"HIST.UNKNOWN.[MY_OUT_A].E:1",
         "3/1/1/2",
         "Link.Time=HIST.TIME.T:1",
         "1",
         {{1, HistValues(kHistU1)}},
         "HIST.STEP.T:1"},
        {"HIST.UNKNOWN.[MY_OUT_B].E:1",
         "3/1/1/2",
         "Link.Time=HIST.TIME.T:1",
         "1",
         {{1, HistValues(kHistU2)}},
         "HIST.STEP.T:1"},
        {"HIST.S.[IntPnt=2,Section=3].E:1",
         "18/6/1/2",
         "Link.Time=HIST.TIME.T:1",
         "3",
         {{3, d6({{4, &kHistU1}})}},
         "HIST.STEP.T:1"},
        {"HIST.KE.MOD:1",
         "3/1/1/2",
         "Link.Time=HIST.TIME.T:1",
         "",
         {{0, HistValues(kHistU1)}},
         "HIST.STEP.T:1"},
        {"HIST.SE.MOD:1",
         "3/1/1/2",
         "Link.Time=HIST.TIME.T:1",
         "",
         {{0, HistValues(kHistU2)}},
         "HIST.STEP.T:1"},
        {"HIST.UNKNOWN.[ETOTAL].MOD:1:1",
         "4/1/1/2",
         "Link.Time=HIST.TIME.T:1:1",
         "",
         {{0, HistValues(kHistOther)}},
         "HIST.STEP.T:2"},
        {"HIST.D.N:2",
         "12/6/1/2",
         "Link.Frequency=HIST.FREQUENCY.T:2",
         "1",
         {{1, d6({{3, &kHistFreq}})}},
         "HIST.STEP.T:3"},
        {"HIST.D.I.N:2",
         "12/6/1/2",
         "Link.Frequency=HIST.FREQUENCY.T:2",
         "1",
         {{1, d6({{3, &kHistFreqIm}})}},
         "HIST.STEP.T:3"},
        {"HIST.KE.MOD:2",
         "2/1/1/2",
         "Link.Frequency=HIST.FREQUENCY.T:2",
         "",
         {{0, HistValues(kHistFreq)}},
         "HIST.STEP.T:3"},
    };
    const std::map<std::string, int> all = HistDatasets(p);
    // Names with ".T:" are axes, index lists and step-index sets, so they are left out. The count
    // must match the table exactly; otherwise a dataset made from a region that names nothing
    // would go unnoticed, since the loop below looks up expected names only.
    int histories = 0;
    for (const auto& d : all)
      if (d.first.rfind("HIST.", 0) == 0 && d.first.find(".T:") == std::string::npos) ++histories;
    EXPECT_EQ(histories, int(cases.size()));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const auto at = all.find(c.name);
      ASSERT_NE(at, all.end());
      vdm_Dataset* ds = HistDataset(p, at->second);
      EXPECT_EQ(HistSize(ds), c.size);
      const std::string link = c.axis.substr(0, c.axis.find('='));
      EXPECT_EQ(link + "=" + HistAttr(ds, link), c.axis);
      // A dataset is linked to one kind of axis, so the other attribute must be absent, not just
      // different.
      EXPECT_EQ(HistAttr(ds, link == "Link.Time" ? "Link.Frequency" : "Link.Time"), "(none)");
      EXPECT_EQ(HistAttr(ds, "Link.Step"), c.step);
      std::vector<int> order;
      if (c.index.empty()) {
        EXPECT_EQ(HistAttr(ds, "Link.Index"), "(none)");
        // The whole model has a single column and no index list; entity 0 is the key under which
        // the table holds its values.
        order = {0};
      } else {
        // The list's order is the curves' table order; the values follow it.
        order = HistIndexIds(p, HistAttr(ds, "Link.Index"));
        // Membership is checked on a sorted copy. The original order must survive, because the
        // expected values are put together from it.
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        std::string ids;
        for (int id : sorted) ids += (ids.empty() ? "" : " ") + std::to_string(id);
        EXPECT_EQ(ids, c.index);
      }
      std::vector<float> expected;
      for (int entity : order) {
        const auto v = c.values.find(entity);
        // Stops before the iterator is used if the list holds an entity the table does not know,
        // such as the -1 that HistIndexIds returns for a missing list.
        ASSERT_NE(v, c.values.end()) << entity;
        expected.insert(expected.end(), v->second.begin(), v->second.end());
      }
      EXPECT_EQ(HistBits(HistRead(p, at->second)), HistBits(expected));
      // By columns: each entity alone, then all of them in reverse order.
      if (c.index.empty()) continue;
      // Large enough for all entities at once. The offsets need one entry more than the entities,
      // for the end of the packed words, and start at 7 so that an entry left unwritten shows.
      std::vector<float> got(expected.size(), -9.0f);
      std::vector<int64_t> offsets(order.size() + 1, 7);
      std::vector<float> reversed;
      for (int entity : order) {
        // With one entity asked for, its values start at word 0 and the end offset is their count,
        // 18 for a node with three points of six components.
        vdm_ABALibReadDatasetCols(p, at->second, 1, &entity, got.data(), offsets.data());
        const std::vector<float>& want = c.values.at(entity);
        EXPECT_EQ(offsets[0], 0);
        EXPECT_EQ(offsets[1], int64_t(want.size()));
        EXPECT_EQ(std::vector<float>(got.begin(), got.begin() + std::ptrdiff_t(want.size())), want);
        // Inserting at the front builds the blocks in reverse entity order while each block keeps
        // its own order: for the list 2, 6 the result is node 6 followed by node 2, as the next
        // read asks for them.
        reversed.insert(reversed.begin(), want.begin(), want.end());
      }
      const std::vector<int> backwards(order.rbegin(), order.rend());
      vdm_ABALibReadDatasetCols(p, at->second, int(backwards.size()), backwards.data(), got.data(),
                                offsets.data());
      EXPECT_EQ(got, reversed);
      EXPECT_EQ(offsets.back(), int64_t(expected.size()));
    }
    // The axes and the step-index sets read back as the fixture's times and 1..n.
    EXPECT_EQ(HistRead(p, all.at("HIST.TIME.T:1")), HistTimes(kHistAxisA));
    EXPECT_EQ(HistRead(p, all.at("HIST.TIME.T:1:1")), HistTimes(kHistOther));
    EXPECT_EQ(HistRead(p, all.at("HIST.FREQUENCY.T:2")), HistTimes(kHistFreq));
    for (const auto& s :
         std::vector<std::pair<std::string, std::vector<int>>>{{"HIST.STEP.T:1", {1, 2, 3}},
                                                               {"HIST.STEP.T:2", {1, 2, 3, 4}},
                                                               {"HIST.STEP.T:3", {1, 2}}}) {
      // The step indices are integers, so they are read into an int buffer and not through
      // HistRead. The two words at the end keep their -5 if the read stays within the record.
      std::vector<int> words(s.second.size() + 2, -5);
      vdm_ABALibReadDataset(p, all.at(s.first), words.data());
      std::vector<int> want = s.second;
      want.insert(want.end(), {-5, -5});
      EXPECT_EQ(words, want) << s.first;
    }
    EXPECT_EQ(vdm_ABALibError(p), 0);
  }
}

// Column reads of node and element histories pack the requested entities in request
// order; unknown entities get -1 and no words, an entity asked twice shares its words.
// Axes and whole-model histories come back whole with offsets[0] at -2.
TEST_F(OdbHistory, ColumnReadsPackTheRequestedEntities)
{
  vdm_ABALib* p = OpenHistory(HistFixture());
  const std::map<std::string, int> all = HistDatasets(p);
  std::vector<float> buffer(36, -9.0f);
  // Two known nodes, an unknown one between them and a repeat. The two distinct nodes have 18
  // words each, which fill the 36 words of the buffer exactly.
  const int cols[] = {6, 99, 2, 6};
  int64_t offsets[5] = {7, 7, 7, 7, 7};
  vdm_ABALibReadDatasetCols(p, all.at("HIST.D.N:1"), 4, cols, buffer.data(), offsets);
  // Node 6 comes first at 0, node 99 has no curve and gets -1, node 2 follows at 18, and the
  // second request for node 6 points back to 0. The last entry is the end of the packed words, 36
  // and not 54, since the repeat adds none.
  EXPECT_EQ(std::vector<int64_t>(offsets, offsets + 5), (std::vector<int64_t>{0, -1, 18, 0, 36}));
  const auto node6 = HistComponent(kHistU2, 6, 2, 0.0f);
  std::vector<float> node2 = HistComponent(kHistU1, 6, 1, 0.0f);
  // Node 2 has both U1 and U2, so component 2 of each point, word k * 6 + 1, is filled in beside
  // the component 1 laid out above.
  for (std::size_t k = 0; k < 3; ++k) node2[k * 6 + 1] = float(kHistU2[k].second);
  EXPECT_EQ(buffer, HistJoin({node6, node2}));

  // Only one entity asked for: its values alone, the rest of the buffer as it was zeroed.
  std::fill(buffer.begin(), buffer.end(), -9.0f);
  const int one[] = {2};
  vdm_ABALibReadDatasetCols(p, all.at("HIST.D.N:1"), 1, one, buffer.data(), offsets);
  EXPECT_EQ(std::vector<int64_t>(offsets, offsets + 2), (std::vector<int64_t>{0, 18}));
  EXPECT_EQ(std::vector<float>(buffer.begin(), buffer.begin() + 18), node2);

  // No requested entity has a curve: nothing written.
  const int none[] = {4, 5};
  vdm_ABALibReadDatasetCols(p, all.at("HIST.SE.E:1"), 2, none, buffer.data(), offsets);
  // Both entities are marked missing and the end offset is 0, so a caller can size the result from
  // the last entry even when nothing was found.
  EXPECT_EQ(std::vector<int64_t>(offsets, offsets + 3), (std::vector<int64_t>{-1, -1, 0}));

  // All three have three words, so one buffer size serves. The step-index set holds integers, and
  // comparing bits checks its words without reading them as float values.
  for (const std::string name : {"HIST.KE.MOD:1", "HIST.TIME.T:1", "HIST.STEP.T:1"}) {
    SCOPED_TRACE(name);
    std::vector<float> got(3, -9.0f);
    const int any[] = {1};
    int64_t off[2] = {7, 7};
    vdm_ABALibReadDatasetCols(p, all.at(name), 1, any, got.data(), off);
    EXPECT_EQ(off[0], -2);
    // Read with no guard words, so that the result has the three words of the column read and the
    // two can be compared directly.
    std::vector<float> whole = HistRead(p, all.at(name), 0);
    EXPECT_EQ(HistBits(got), HistBits(whole));
  }
  EXPECT_EQ(vdm_ABALibError(p), 0);
}

// A complex series with the interleave switch makes one dataset of real and imaginary
// values in turn; without it a real part linked to an imaginary part.
TEST_F(OdbHistory, ComplexSeriesWithAndWithoutInterleave)
{
  OdbBuilder b = HistModel();
  b.Step("Steady", "*STEADY STATE DYNAMICS", 1);
  // Two regions at the same node, one with a complex output and one with a real one. Both are
  // components of the same quantity and must meet in one dataset, where the real U2 has imaginary
  // part 0.
  b.HistoryRegion(1, "P2", 23).HistoryOutput("U1", kHistFreq, kHistFreqIm);
  b.HistoryRegion(1, "P2", 23).HistoryOutput("U2", kHistFreq);
  b.HistoryRegion(11, "", 0).HistoryOutput("ALLSE", kHistFreq, kHistFreqIm);
  for (int flags : {0, kHistInterleave}) {
    SCOPED_TRACE(flags);
    vdm_ABALib* p = OpenDatabase(b, "/hist/complex" + std::to_string(flags) + ".odb", 1, flags);
    const std::map<std::string, int> all = HistDatasets(p);
    // The real part and the interleaved dataset have the same name, so these lookups hold for both
    // flags; only the type and the presence of an imaginary partner differ.
    vdm_Dataset* node = HistDataset(p, all.at("HIST.D.N:1"));
    vdm_Dataset* model = HistDataset(p, all.at("HIST.SE.MOD:1"));
    // Two points of six components. Components 1 and 2 both take the real series, but only
    // component 1 gets an imaginary one.
    std::vector<float> nodeRe(12, 0.0f), nodeIm(12, 0.0f);
    for (std::size_t k = 0; k < 2; ++k) {
      nodeRe[k * 6] = float(kHistFreq[k].second);
      nodeRe[k * 6 + 1] = float(kHistFreq[k].second);
      nodeIm[k * 6] = float(kHistFreqIm[k].second);
    }
    if (flags) {
      EXPECT_EQ(all.count("HIST.D.I.N:1") + all.count("HIST.SE.I.MOD:1"), 0u);
      // The record length stays 12 as without the switch, because it counts complex values; the
      // type 6 is what tells a reader to provide 24 floats.
      EXPECT_EQ(HistSize(node), "12/6/1/6");
      EXPECT_EQ(HistSize(model), "2/1/1/6");
      for (vdm_Dataset* ds : {node, model}) {
        EXPECT_EQ(HistAttr(ds, "Complex"), "RealImaginary");
        EXPECT_EQ(HistAttr(ds, "Link.Complex"), "(none)");
      }
      std::vector<float> pairs;
      // The two parts alternate value by value, not point by point: the first point starts 0.5,
      // -0.25, 0.5, 0, and its other components are 0.
      for (std::size_t i = 0; i < 12; ++i) pairs.insert(pairs.end(), {nodeRe[i], nodeIm[i]});
      EXPECT_EQ(HistRead(p, all.at("HIST.D.N:1")), pairs);
      EXPECT_EQ(HistRead(p, all.at("HIST.SE.MOD:1")), HistValues(kHistFreq, kHistFreqIm));
    } else {
      EXPECT_EQ(HistSize(node), "12/6/1/2");
      for (const auto& pair : std::vector<std::pair<std::string, std::string>>{
               {"HIST.D.N:1", "HIST.D.I.N:1"}, {"HIST.SE.MOD:1", "HIST.SE.I.MOD:1"}}) {
        vdm_Dataset* re = HistDataset(p, all.at(pair.first));
        vdm_Dataset* im = HistDataset(p, all.at(pair.second));
        char imag[256];
        // The imaginary name derived from the real dataset must be the name the library gave the
        // partner, and Link.Complex must lead to it too. The link goes one way: the imaginary part
        // has none back.
        vdm_DatasetImagName(re, imag);
        EXPECT_EQ(pair.second, imag);
        EXPECT_EQ(HistAttr(re, "Complex"), "Real");
        EXPECT_EQ(HistAttr(re, "Link.Complex"), pair.second);
        EXPECT_EQ(HistAttr(im, "Complex"), "Imaginary");
        EXPECT_EQ(HistAttr(im, "Link.Complex"), "(none)");
        // Both parts hold the same nodes in the same column order, so one index list serves for
        // the two.
        EXPECT_EQ(HistAttr(im, "Link.Index"), HistAttr(re, "Link.Index"));
      }
      EXPECT_EQ(HistRead(p, all.at("HIST.D.N:1")), nodeRe);
      EXPECT_EQ(HistRead(p, all.at("HIST.D.I.N:1")), nodeIm);
      EXPECT_EQ(HistRead(p, all.at("HIST.SE.I.MOD:1")), HistValues(kHistFreqIm));
    }
    // Node 23 of the second instance is the model's node 7.
    EXPECT_EQ(HistIndexIds(p, HistAttr(node, "Link.Index")), std::vector<int>{7});
  }
}

// The catalogue's edge cases, each a small database and what its datasets, entries or
// reads must show.
TEST_F(OdbHistory, EdgeCases)
{
  struct Case {
    std::string what;
    std::function<void(OdbBuilder&)> build;
    // A positive value is passed to the open as it is. The value -2 is a mark of this table: it
    // makes the case's first step a frequency step and opens with flags 0.
    int flags;
    std::function<void(vdm_ABALib*, const std::map<std::string, int>&)> check;
  };
  // Captures by value, since the function returned runs later in the loop, when the parameters of
  // this call are gone.
  const auto node = [](const char* name, const HistRows& rows) {
    return [=](OdbBuilder& b) { b.HistoryRegion(1, "P1", 11).HistoryOutput(name, rows); };
  };
  // Joins the matching names with blanks in the map's sorted order. Comparing the whole text shows
  // a surplus dataset as well as a missing one.
  const auto names = [](const std::map<std::string, int>& all, const std::string& prefix) {
    std::string out;
    for (const auto& d : all)
      if (d.first.rfind(prefix, 0) == 0) out += (out.empty() ? "" : " ") + d.first;
    return out;
  };
  const std::vector<Case> cases = {
      {"two series on equal times share the step's axis, a third gets axis 1",
       [](OdbBuilder& b) {
         b.HistoryRegion(1, "P1", 11).HistoryOutput("U1", kHistU1).HistoryOutput("V1", kHistU2);
         b.HistoryRegion(1, "P1", 12).HistoryOutput("A1", kHistOther);
       },
       0,
       [&](vdm_ABALib* p, const std::map<std::string, int>& all) {
         EXPECT_EQ(names(all, "HIST.TIME"), "HIST.TIME.T:1 HIST.TIME.T:1:1");
         EXPECT_EQ(HistAttr(HistDataset(p, all.at("HIST.V.N:1")), "Link.Time"), "HIST.TIME.T:1");
         EXPECT_EQ(HistAttr(HistDataset(p, all.at("HIST.A.N:1:1")), "Link.Time"),
                   "HIST.TIME.T:1:1");
       }},
      {"a frequency step names its axes HIST.FREQUENCY.T and links them as frequencies",
       node("U1", kHistFreq), -2,
       [&](vdm_ABALib* p, const std::map<std::string, int>& all) {
         EXPECT_EQ(names(all, "HIST.FREQ"), "HIST.FREQUENCY.T:1");
         vdm_Dataset* ds = HistDataset(p, all.at("HIST.D.N:1"));
         EXPECT_EQ(HistAttr(ds, "Link.Frequency"), "HIST.FREQUENCY.T:1");
         EXPECT_EQ(HistAttr(ds, "Link.Time"), "(none)");
         EXPECT_EQ(HistAttr(ds, "Category"), "Vibration");
       }},
      {"U2 at a node of the second instance: its global number, component 2 of quantity 1",
       [](OdbBuilder& b) { b.HistoryRegion(1, "P2", 24).HistoryOutput("U2", kHistU2); }, 0,
       [&](vdm_ABALib* p, const std::map<std::string, int>& all) {
         // Node 24 is the fourth node of P2 and follows the four of P1, which makes it global node
         // 8.
         vdm_Dataset* ds = HistDataset(p, all.at("HIST.D.N:1"));
         EXPECT_EQ(HistIndexIds(p, HistAttr(ds, "Link.Index")), std::vector<int>{8});
         EXPECT_EQ(HistRead(p, all.at("HIST.D.N:1")), HistComponent(kHistU2, 6, 2, 0.0f));
       }},
      {"element outputs no table knows keep their names as text: two entries",
       [](OdbBuilder& b) {
         b.HistoryRegion(8, "P1", 2).HistoryOutput("XA", kHistU1).HistoryOutput("XB", kHistU2);
       },
       0,
       [&](vdm_ABALib*, const std::map<std::string, int>& all) {
         EXPECT_EQ(names(all, "HIST.UNKNOWN"), "HIST.UNKNOWN.[XA].E:1 HIST.UNKNOWN.[XB].E:1");
       }},
      {"a name of more than eight characters is looked up by its first eight",
       [](OdbBuilder& b) {
         // CSHEAR11 fills the eight characters exactly and "U2" is padded beyond them; what
         // follows becomes a qualifier with its blanks as underscores. The last name is known to
         // no table and far longer than a dataset name can be.
         b.HistoryRegion(1, "P1", 11)
             .HistoryOutput("CSHEAR11 at the tip", kHistU1)
             .HistoryOutput("U2       extra words", kHistU2)
             .HistoryOutput("UNKNOWN NAME OF ANY LENGTH " + std::string(300, 'L'), kHistU1);
       },
       0,
       [&](vdm_ABALib*, const std::map<std::string, int>& all) {
         EXPECT_EQ(all.count("HIST.D.[extra_words].N:1"), 1u);
         char built[256];
         // The expected name is built by the library from the quantity and the qualifier, so the
         // test does not depend on how that quantity is spelled.
         vdm_DatasetBuildName(1, 165, 0, nullptr, "at_the_tip", 0, 1, 0, 1, 0, 0, built);
         EXPECT_EQ(all.count(built), 1u) << built;
         const std::string unknown = names(all, "HIST.UNKNOWN.[UNKNOWN_NAME_OF_ANY_LENGTH_LLL");
         EXPECT_LE(unknown.size(), 255u);
         // The long text is what gets shortened: the closing bracket, the entity type and the step
         // number must survive, or the name could no longer be taken apart.
         EXPECT_EQ(unknown.substr(unknown.size() - 5), "].N:1") << unknown;
       }},
      {"two node entries over the same nodes share an index list, other nodes get the next",
       [](OdbBuilder& b) {
         // Displacements and temperatures are given at the same two nodes and so can use one index
         // list. The reaction force at node 13 alone needs a second one.
         for (int l : {11, 12}) b.HistoryRegion(1, "P1", l).HistoryOutput("U1", kHistU1);
         for (int l : {11, 12}) b.HistoryRegion(1, "P1", l).HistoryOutput("NT11", kHistU1);
         b.HistoryRegion(1, "P1", 13).HistoryOutput("RF1", kHistU1);
       },
       0,
       [&](vdm_ABALib* p, const std::map<std::string, int>& all) {
         const std::string u = HistAttr(HistDataset(p, all.at("HIST.D.N:1")), "Link.Index");
         const std::string t = HistAttr(HistDataset(p, all.at("HIST.TEMP.N:1")), "Link.Index");
         const std::string r = HistAttr(HistDataset(p, all.at("HIST.R.N:1")), "Link.Index");
         EXPECT_EQ(u, t);
         EXPECT_NE(u, r);
         EXPECT_EQ(names(all, "HIST.NODE.T"), "HIST.NODE.T:1 HIST.NODE.T:2");
         EXPECT_EQ(HistIndexIds(p, r), std::vector<int>{3});
       }},
      {"a whole-model entry has one column and no index list",
       [](OdbBuilder& b) { b.HistoryRegion(11, "", 0).HistoryOutput("ALLKE", kHistU1); }, 0,
       [&](vdm_ABALib* p, const std::map<std::string, int>& all) {
         vdm_Dataset* ds = HistDataset(p, all.at("HIST.KE.MOD:1"));
         EXPECT_EQ(HistSize(ds), "3/1/1/2");
         EXPECT_EQ(HistAttr(ds, "Link.Index"), "(none)");
       }},
      {"regions naming no instance, node or element, and positions without history, add "
       "nothing",
       [](OdbBuilder& b) {
         // In turn: an unknown instance, a node that belongs to P2, an element that belongs to P1,
         // an element no instance has, a whole-model region with an unknown instance, a position
         // that is not read as history, and an output without points.
         b.HistoryRegion(1, "P9", 11).HistoryOutput("U1", kHistU1);
         b.HistoryRegion(1, "P1", 21).HistoryOutput("U1", kHistU1);
         b.HistoryRegion(8, "P2", 1).HistoryOutput("ELSE", kHistU1);
         b.HistoryRegion(3, "P1", 99, 1).HistoryOutput("S11", kHistU1);
         b.HistoryRegion(11, "NOWHERE", 0).HistoryOutput("ALLKE", kHistU1);
         b.HistoryRegion(4, "P1", 1).HistoryOutput("S11", kHistU1);
         b.HistoryRegion(1, "P1", 11).HistoryOutput("U1", {});
       },
       0,
       [&](vdm_ABALib* p, const std::map<std::string, int>& all) {
         EXPECT_EQ(names(all, "HIST."), "");
         // The catalogue is made even when nothing is filed in it, so a null pointer means a
         // library that is not open, not one without history.
         EXPECT_EQ(p->odbf.histcat != nullptr, true);
       }},
      {"a step whose regions cannot be counted has no history; the next step has",
       [](OdbBuilder& b) {
         b.HistoryRegion(1, "P1", 11).HistoryOutput("U1", kHistU1);
         b.HistoryCountFault("cannot count");
         b.Step("Next");
         b.HistoryRegion(1, "P1", 11).HistoryOutput("U1", kHistU1);
       },
       0,
       [&](vdm_ABALib* p, const std::map<std::string, int>& all) {
         // The dataset is numbered 2 although it is the first one made: the number follows the
         // step, and the step that failed still counts. The failure leaves no error code either.
         EXPECT_EQ(names(all, "HIST.D"), "HIST.D.N:2");
         EXPECT_EQ(vdm_ABALibError(p), 0);
       }},
      {"integration point 0 and a negative section point add no qualifier",
       [](OdbBuilder& b) {
         // Compare the fixture's region with points 2 and 3, whose values appear in brackets. Here
         // the known output has no brackets at all, and the unknown one has only its own text.
         b.HistoryRegion(3, "P1", 1, 0, -2).HistoryOutput("S11", kHistU1);
         b.HistoryRegion(3, "P1", 1, 0, -2).HistoryOutput("WHAT", kHistU1);
       },
       0,
       [&](vdm_ABALib*, const std::map<std::string, int>& all) {
         EXPECT_EQ(names(all, "HIST.S."), "HIST.S.E:1");
         EXPECT_EQ(names(all, "HIST.UNKNOWN"), "HIST.UNKNOWN.[WHAT].E:1");
       }},
      {"an output that does not fit the curve filed under its name is passed over",
       [](OdbBuilder& b) {
         // MISES and S11 at a node share a name but not their component counts.
         b.HistoryRegion(1, "P1", 11).HistoryOutput("MISES", kHistU1).HistoryOutput("S11", kHistU2);
         // A complex U2 where a real U1 laid out one column per component.
         b.HistoryRegion(1, "P1", 12)
             .HistoryOutput("U1", kHistU1)
             .HistoryOutput("U2", kHistU2, kHistU1);
       },
       kHistInterleave,
       [&](vdm_ABALib* p, const std::map<std::string, int>& all) {
         // The first output filed under the name decides the layout. MISES gave one component, so
         // S11, which needs six, is dropped and the values are those of MISES alone.
         EXPECT_EQ(HistSize(HistDataset(p, all.at("HIST.S.N:1"))), "3/1/1/2");
         EXPECT_EQ(HistRead(p, all.at("HIST.S.N:1")), HistValues(kHistU1));
         vdm_Dataset* u = HistDataset(p, all.at("HIST.D.N:1"));
         // The curve stays real, type 2, even though the interleave switch is on, and component 2
         // stays 0 because the complex U2 was not taken in.
         EXPECT_EQ(HistSize(u), "18/6/1/2");
         EXPECT_EQ(HistAttr(u, "Complex"), "(none)");
         EXPECT_EQ(HistRead(p, all.at("HIST.D.N:1")), HistComponent(kHistU1, 6, 1, 0.0f));
       }},
      {"conjugate rows fewer than the data rows leave the missing imaginary parts 0",
       [](OdbBuilder& b) {
         b.HistoryRegion(11, "", 0).HistoryOutput("ALLKE", kHistOther, {{0.0, 9.0}});
       },
       0,
       [&](vdm_ABALib* p, const std::map<std::string, int>& all) {
         // Four data rows with one conjugate row: the imaginary dataset still has four points, the
         // first 9 and the rest 0.
         EXPECT_EQ(HistRead(p, all.at("HIST.KE.I.MOD:1")), (std::vector<float>{9, 0, 0, 0}));
       }},
      {"values beyond single precision become infinities of their sign",
       [](OdbBuilder& b) {
         b.HistoryRegion(11, "", 0).HistoryOutput("ALLSE", {{0.0, 1e300}, {1e-300, -1e300}});
       },
       0,
       [&](vdm_ABALib* p, const std::map<std::string, int>& all) {
         const float inf = std::numeric_limits<float>::infinity();
         EXPECT_EQ(HistRead(p, all.at("HIST.SE.MOD:1")), (std::vector<float>{inf, -inf}));
         // The other end of the range: 1e-300 is too small for a float and becomes 0, so the two
         // times coincide but both points are kept.
         EXPECT_EQ(HistRead(p, all.at("HIST.TIME.T:1")), (std::vector<float>{0.0f, 0.0f}));
       }},
      {"a read of a step without a catalogue leaves the buffer undefined with mode 1",
       node("U1", kHistU1), 0,
       [&](vdm_ABALib* p, const std::map<std::string, int>& all) {
         vdm_Dataset* ds = HistDataset(p, all.at("HIST.D.N:1"));
         void* loc = nullptr;
         vdm_DatasetGetPtr(ds, &loc);
         // The dataset holds a pointer to its locator, so rewriting it in place redirects the read
         // to where no catalogue is, while the declared size of 18 words stays.
         vdm_ABALocatorDef(static_cast<vdm_ABALocator*>(loc), 5, 0, 0, 3100, 0, 0, 0, 6, 0);
         vdm_ABALibSetMode(p, 1, 1);
         EXPECT_EQ(HistBits(HistRead(p, all.at("HIST.D.N:1"))),
                   HistBits(std::vector<float>(18, HistUndefined())));
         vdm_ABALibSetMode(p, 1, 0);
         // The same dataset read again gives zeros, so the fill follows the mode at the time of
         // the read and not the one at the open.
         EXPECT_EQ(HistRead(p, all.at("HIST.D.N:1")), std::vector<float>(18, 0.0f));
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdbBuilder b = HistModel();
    b.Step("Step-1", c.flags == -2 ? "*FREQUENCY" : "", c.flags == -2 ? 1 : 0);
    c.build(b);
    // Each case gets a path of its own, so no case can meet a database added by an earlier one.
    // The mark -2 must not reach the open, hence the test for a positive value.
    vdm_ABALib* p =
        OpenDatabase(b, "/hist/edge" + std::to_string(++n) + ".odb", 1, c.flags > 0 ? c.flags : 0);
    ASSERT_EQ(vdm_ABALibError(p), 0);
    // The checks need the library open, as they use its datasets and index lists; the close comes
    // after them.
    c.check(p, HistDatasets(p));
    vdm_ABALibClose(p);
    // The release ends the catalogue, so that a second release finds nothing.
    EXPECT_EQ(p->odbf.histcat, nullptr);
    EXPECT_EQ(p->odbf.histsteps, nullptr);
  }
}

// Series cut short at every length: each history dataset holds as many points as its
// series kept, none without points, and every read stays within its record.
TEST_F(OdbHistory, SeriesCutShortAtEveryLength)
{
  // The longest series of the fixture has four points, so keep 4 is the uncut database. With keep
  // 1 the time series all have the single time 0, so even kHistOther no longer differs in its
  // axis; the loop therefore walks the names it finds instead of a fixed list.
  for (std::size_t keep = 0; keep <= 4; ++keep) {
    SCOPED_TRACE(keep);
    for (int flags : {0, kHistInterleave}) {
      vdm_ABALib* p = OpenDatabase(
          HistFixture(keep), "/hist/cut" + std::to_string(keep) + std::to_string(flags) + ".odb", 1,
          flags);
      int histories = 0;
      for (const auto& d : HistDatasets(p)) {
        if (d.first.rfind("HIST.", 0) != 0) continue;
        ++histories;
        // The read itself is a check, made for axes, index lists and step-index sets too: HistRead
        // reports any word written past the record.
        const std::vector<float> values = HistRead(p, d.second);
        if (d.first.find(".T:") != std::string::npos) continue;
        // A dataset's points are those of the longest series it was filed with.
        vdm_Dataset* ds = HistDataset(p, d.second);
        int64_t lrec = 0;
        int nrow = 0, ncol = 0, type = 0;
        char name[256];
        vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
        // The length is points times rows times columns: 36 / (6 * 2) gives 3. This holds for
        // interleaved data as well, where the length counts complex values.
        const std::size_t points = std::size_t(lrec / (int64_t(nrow) * ncol));
        EXPECT_GE(points, 1u) << d.first;
        EXPECT_LE(points, keep) << d.first;
      }
      // The count includes the axes and sets, so without points none of those may be left behind
      // either.
      if (keep == 0) EXPECT_EQ(histories, 0);
      EXPECT_EQ(vdm_ABALibError(p), 0);
      vdm_ABALibClose(p);
    }
  }
}

}  // namespace
