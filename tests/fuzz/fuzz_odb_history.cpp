// Output-database history output of arbitrary content opened by the kit's result library
// through the tests' in-memory database library: steps with regions at any position, of
// any instance name and label (known or not), integration and section point, outputs of
// table names, suffixed, unknown and long names, series of any length over shared or
// arbitrary times (infinities, NaN, values beyond single precision) and conjugate series
// of any length, with the interleave switch on or off. The catalogue and the history
// datasets are built, every dataset is read whole and by columns of any entity numbers,
// and no read may write past its record; every index list holds model entities only.
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdmodbHistory_p.h"
#include "vdm/vdmodbResults_p.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"

#include "FuzzSupport.h"

#include "FuzzOdbAdapter.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kOdbHistFuzzNames[] = {
    "U1",    "U2",   "UR3",  "RF1",          "NT11",  "TEMP",     "S11",  "S12",
    "MISES", "ELSE", "ELKE", "STATUS",       "ALLKE", "ALLSE",    "SM1",  "CSHEAR11 at",
    "E",     "PEEQ", "CF3",  "U2       x y", "EVOL1", "ESEDEN11", "SDV3", ""};
const char* const kOdbHistFuzzInstances[] = {"P1", "P2", "", "NOWHERE"};
const int kOdbHistFuzzPositions[] = {1, 3, 8, 11, 4, 0, 1, 11};
const double kOdbHistFuzzTimes[] = {0.0, 0.5, 1.0, 2.0, 0.25, 10.0, 1e-13, 0.5 + 1e-13};

double OdbHistFuzzValue(fuzz::Input& in)
{
  switch (in.Pick(8)) {
    case 0:
      return in.Double();
    case 1:
      return std::numeric_limits<double>::infinity();
    case 2:
      return std::numeric_limits<double>::quiet_NaN();
    case 3:
      return 1e300;
    default:
      return double(in.Pick(200)) * 0.25 - 10.0;
  }
}

std::vector<std::pair<double, double>> OdbHistFuzzRows(fuzz::Input& in, int shared)
{
  std::vector<std::pair<double, double>> rows;
  for (int k = 0, n = in.Pick(7); k < n; ++k) {
    const double t = shared ? kOdbHistFuzzTimes[(k + shared) % 8] : OdbHistFuzzValue(in);
    rows.emplace_back(t, OdbHistFuzzValue(in));
  }
  return rows;
}

std::string OdbHistFuzzName(fuzz::Input& in)
{
  const int pick = in.Pick(32);
  if (pick < 24) return kOdbHistFuzzNames[pick];
  if (pick < 28) return in.Bytes(std::size_t(in.Pick(12)));
  return std::string(std::size_t(in.Pick(250)) + 200, char('A' + pick % 4));
}

odbtest::OdbBuilder OdbHistFuzzDatabase(fuzz::Input& in)
{
  odbtest::OdbBuilder b;
  b.Instance("P1");
  for (int l = 1; l <= 4; ++l) b.Node(l, float(l), 0.0f, 0.0f);
  b.Element(1, "C3D4", {1, 2, 3, 4});
  b.Element(2, "C3D4", {1, 2, 3, 4});
  b.Instance("P2");
  for (int l = 1; l <= 4; ++l) b.Node(l, 0.0f, float(l), 0.0f);
  b.Element(5, "C3D4", {1, 2, 3, 4});
  for (int s = 0, steps = 1 + in.Pick(3); s < steps; ++s) {
    b.Step("Step-" + std::to_string(s + 1));
    for (int r = 0, regions = in.Pick(10); r < regions; ++r) {
      const int position = kOdbHistFuzzPositions[in.Pick(8)];
      const std::string instance = kOdbHistFuzzInstances[in.Pick(4)];
      const int label = in.Pick(8) - 1;
      b.HistoryRegion(position, instance, label, in.Pick(4) - 1,
                      in.Pick(2) ? std::optional<int>(in.Pick(6) - 2) : std::nullopt);
      for (int o = 0, outputs = in.Pick(5); o < outputs; ++o) {
        const std::string name = OdbHistFuzzName(in);
        const int shared = in.Pick(3);
        auto data = OdbHistFuzzRows(in, shared);
        auto conjugate = in.Pick(3) ? decltype(data)() : OdbHistFuzzRows(in, shared);
        b.HistoryOutput(name, std::move(data), std::move(conjugate));
      }
    }
    if (in.Pick(16) == 0) b.HistoryCountFault("no regions");
  }
  return b;
}

// Every id of the index lists names an entity of the model.
void OdbHistFuzzCheckIndex(vdm_ABALib* lib)
{
  if (!lib->odbf.indxdict) return;
  const char* name = nullptr;
  void* data = nullptr;
  vsy_DictionaryInitIter(lib->odbf.indxdict);
  for (vsy_DictionaryNextIter(lib->odbf.indxdict, &name, &data); name;
       vsy_DictionaryNextIter(lib->odbf.indxdict, &name, &data)) {
    auto* t = static_cast<vis_IdTran*>(data);
    const bool nodes = std::string(name).find("NODE") != std::string::npos;
    int n = 0;
    vis_IdTranInq(t, &n);
    for (int i = 1; i <= n; ++i) {
      int id = 0;
      vis_IdTranGetId(t, i, &id);
      if (id < 1 || id > (nodes ? lib->odbf.numnp : lib->odbf.numel)) std::abort();
    }
  }
}

// Reads dataset idst whole and by columns into a buffer with guard words behind its
// record; a write past the record aborts.
void OdbHistFuzzRead(vdm_ABALib* lib, int idst, fuzz::Input& in)
{
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(lib->library, idst, &ds);
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  char name[256];
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  if (lrec < 0 || lrec > (1 << 20)) return;
  const std::size_t words = std::size_t(type == 4 || type == 6 ? 2 * lrec : lrec);
  constexpr std::size_t kGuard = 16;
  constexpr uint32_t kMark = 0xa5a5a5a5u;
  std::vector<uint32_t> buffer(words + kGuard, kMark);
  vdm_ABALibReadDataset(lib, idst, buffer.data());
  for (std::size_t i = words; i < buffer.size(); ++i)
    if (buffer[i] != kMark) std::abort();
  std::vector<int> cols;
  for (int k = 0, n = 1 + in.Pick(6); k < n; ++k) cols.push_back(in.Pick(12) - 2);
  std::vector<int64_t> offsets(cols.size() + 1, 0);
  std::fill(buffer.begin(), buffer.end(), kMark);
  vdm_ABALibReadDatasetCols(lib, idst, int(cols.size()), cols.data(), buffer.data(),
                            offsets.data());
  for (std::size_t i = words; i < buffer.size(); ++i)
    if (buffer[i] != kMark) std::abort();
  if (offsets[0] != -2)
    for (std::size_t i = 0; i < cols.size(); ++i)
      if (offsets[i] < -1 || offsets[i] > int64_t(words)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Input in(data, size);
  odbtest::OdbTestAdapter& adapter = odbtest::OdbTestAdapter::Install();
  const int flags = in.Pick(2) ? 0x100000 : 0;
  const int mode = in.Pick(2);
  adapter.Add("fuzz.odb", OdbHistFuzzDatabase(in));
  vdm_ABALib* lib = vdm_ABALibBegin();
  if (!lib) {
    odbtest::OdbTestAdapter::Restore();
    return 0;
  }
  vdm_ABALibSetStatus(lib, 1);
  vdm_ABALibSetFlags(lib, flags);
  vdm_ABALibSetMode(lib, 1, mode);
  vdm_ABALibOpen(lib, 0, "fuzz.odb", 8);
  if (lib->frame.open && lib->odbf.odb) {
    // As the results scan does: each step's history, then the datasets and the hand-over.
    const std::vector<const odbapi::Step*> steps = lib->odbf.odb->steps();
    for (std::size_t s = 0; s < steps.size(); ++s) {
      const int iglv = in.Pick(3);
      vdm_odbStepHistory(lib, *steps[s], int(s) + 1, iglv == 2 ? 2 : 0, iglv);
    }
    vdm_odbDefineHistory(lib);
    vdm_odbFlushDatasets(lib);
    OdbHistFuzzCheckIndex(lib);
    int n = 0;
    vdm_ABALibGetNumDatasets(lib, &n);
    for (int i = 0; i < n; ++i) OdbHistFuzzRead(lib, i, in);
  }
  vdm_ABALibError(lib);
  if (lib->frame.open) vdm_ABALibClose(lib);
  vdm_ABALibEnd(lib);
  odbtest::OdbTestAdapter::Restore();
  return 0;
}
