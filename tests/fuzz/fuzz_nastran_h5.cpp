// NASTRAN HDF5 files whose row values the input chooses: a fixed skeleton of the
// model groups (grids, systems, shells, solids, bars, rods, springs, rigid elements,
// materials, properties with a lay-up, restraints, loads, case control) is written
// with the HDF5 library, its ids, node ids, counts, first rows and ply counts taken
// from the input, then opened through the result library's HDF5 branch and every
// declared dataset read. Result groups join the skeleton in NasH5FuzzTables.
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_NASLib.h"

#include "../fekit/NasH5Fixture.h"
#include "../fekit/NasH5Open.h"
#include "FuzzFile.h"
#include "FuzzLibrary.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct NasH5FuzzBytes {
  const uint8_t* data;
  size_t size, pos = 0;
  int Next() { return pos < size ? data[pos++] : 0; }
  // A small id: mostly one of the grids 1 … 12, sometimes 0, negative or far off.
  int Id()
  {
    const int b = Next();
    if (b < 200) return 1 + b % 12;
    if (b < 220) return 0;
    if (b < 240) return -(b - 219);
    return 100000 + b;
  }
  // A count or first row: mostly small, sometimes negative or huge.
  int Count()
  {
    const int b = Next();
    if (b < 230) return b % 16;
    if (b < 245) return -(b - 229);
    return 1 << (b - 225);
  }
  double Real() { return double(int8_t(Next())) / 8.0; }
  int Rows(int most) { return Next() % (most + 1); }
};

using NasH5FuzzTableSet =
    std::map<std::string, std::pair<std::vector<nash5::Col>, std::vector<nash5::Row>>>;

// The skeleton's tables with the input's values, under NASTRAN/INPUT.
NasH5FuzzTableSet NasH5FuzzTables(NasH5FuzzBytes& in)
{
  using nash5::Row;
  NasH5FuzzTableSet t;
  std::vector<Row> grid;
  for (int i = 0, n = in.Rows(12); i < n; ++i)
    grid.push_back({in.Id(),
                    in.Next() % 3 == 0 ? 5 : 0,
                    {in.Real(), in.Real(), in.Real()},
                    in.Next() % 4 == 0 ? 5 : 0,
                    0,
                    0});
  t["NODE/GRID"] = {nash5::GridCols(), grid};
  if (in.Next() % 4 == 0) t["NODE/SPOINT"] = {{{"ID", 'i'}}, {{in.Id()}}};
  t["COORDINATE_SYSTEM/CORD2R"] = {
      nash5::IndexCols(std::vector<char>{'i', 'i', 'd', 'd', 'd', 'd', 'd', 'd', 'd', 'd', 'd'}),
      {{5, in.Next() % 2 ? 5 : 0, in.Real(), in.Real(), in.Real(), in.Real(), in.Real(), in.Real(),
        in.Real(), in.Real(), in.Real()}}};
  // Element node members of the lengths the input picks, some beyond the limits.
  const int quad = 4 + in.Next() % 8, hexa = 8 + in.Next() % 16;
  std::vector<Row> quads, hexas, bars, rods, springs;
  for (int i = 0, n = in.Rows(3); i < n; ++i) {
    std::vector<double> g(static_cast<size_t>(quad));
    for (double& v : g) v = in.Id();
    quads.push_back({in.Id() + 100, in.Next() % 3, g, in.Real(), in.Real(), in.Next() % 2,
                     std::vector<double>(size_t(quad), 0.1), in.Next() % 2 ? -1 : 5});
  }
  for (int i = 0, n = in.Rows(2); i < n; ++i) {
    std::vector<double> g(static_cast<size_t>(hexa));
    for (double& v : g) v = in.Id();
    hexas.push_back({in.Id() + 200, 10, g});
  }
  for (int i = 0, n = in.Rows(2); i < n; ++i)
    bars.push_back({in.Id() + 300, 3, in.Id(), in.Id(), 0, in.Real(), in.Real(), in.Real(),
                    in.Next() % 3 == 0 ? in.Id() : 0, in.Next() % 2 ? 123 : 0, 0, in.Real()});
  for (int i = 0, n = in.Rows(2); i < n; ++i)
    rods.push_back({in.Id() + 400, 4, {double(in.Id()), double(in.Id())}});
  for (int i = 0, n = in.Rows(2); i < n; ++i)
    springs.push_back({in.Id() + 500, in.Real(), in.Id(), in.Id(), 1, 1, 0.0, 0.0});
  t["ELEMENT/CQUAD4"] = {nash5::ShellCols(quad, in.Next() % 2 == 0), quads};
  t["ELEMENT/CHEXA"] = {nash5::ElemCols(hexa), hexas};
  t["ELEMENT/CBAR"] = {
      nash5::IndexCols(std::vector<char>{'i', 'i', 'i', 'i', 'i', 'd', 'd', 'd', 'i', 'i', 'i', 'd',
                                         'd', 'd', 'd', 'd', 'd'}),
      bars};
  t["ELEMENT/CROD"] = {nash5::ElemCols(2), rods};
  t["ELEMENT/CELAS2"] = {nash5::IndexCols({'i', 'd', 'i', 'i', 'i', 'i', 'd', 'd'}), springs};
  // Rigid elements whose ranges of node-id rows come from the input.
  std::vector<Row> gm, rb, wtcg, rbe3;
  for (int i = 0, n = in.Rows(6); i < n; ++i) gm.push_back({in.Id()});
  for (int i = 0, n = in.Rows(2); i < n; ++i)
    rb.push_back({in.Id() + 600, in.Id(), 123456, in.Count(), in.Count()});
  t["ELEMENT/RBE2/GM"] = {{{"ID", 'i'}}, gm};
  t["ELEMENT/RBE2/RB"] = {nash5::IndexCols({'i', 'i', 'i', 'i', 'i'}), rb};
  for (int i = 0, n = in.Rows(2); i < n; ++i)
    wtcg.push_back({in.Real(), 123, in.Count(), in.Count()});
  for (int i = 0, n = in.Rows(2); i < n; ++i)
    rbe3.push_back({in.Id() + 700, in.Id(), 123, in.Count(), in.Count()});
  t["ELEMENT/RBE3/G"] = {{{"ID", 'i'}}, gm};
  t["ELEMENT/RBE3/WTCG"] = {{{"WT", 'd'}, {"C", 'i'}, {"POS", 'i'}, {"LEN", 'i'}}, wtcg};
  t["ELEMENT/RBE3/IDENTITY"] = {nash5::IndexCols({'i', 'i', 'i', 'i', 'i'}), rbe3};
  t["MATERIAL/MAT1"] = {nash5::IndexCols({'i', 'd', 'd', 'd', 'd'}),
                        {{100, 1000.0 * (1 + in.Next()), 0.0, in.Real(), in.Real()}}};
  t["PROPERTY/PSHELL"] = {nash5::IndexCols({'i', 'i', 'd', 'i', 'd', 'i', 'd', 'd', 'd', 'd', 'i'}),
                          {{1, 100, in.Real(), 100, 1.0, 0, 0.833, 0.0, 0.0, 0.0, 0}}};
  t["PROPERTY/PSOLID"] = {nash5::IndexCols({'i', 'i', 'i', 'i'}),
                          {{10, 100, 0, in.Next() % 2 ? 5 : 0}}};
  t["PROPERTY/PBAR"] = {nash5::IndexCols(std::vector<char>(19, 'd')),
                        {{3, 100, in.Real(), 1e-6, 1e-6}}};
  t["PROPERTY/PROD"] = {nash5::IndexCols({'i', 'i', 'd', 'd', 'd', 'd'}),
                        {{4, 100, in.Real(), in.Real()}}};
  std::vector<Row> ply, lay;
  for (int i = 0, n = in.Rows(4); i < n; ++i) ply.push_back({100, in.Real(), in.Real()});
  for (int i = 0, n = in.Rows(2); i < n; ++i) {
    const int plies = in.Next() % 2 ? -in.Count() : in.Count();
    lay.push_back({2, plies, in.Real(), 0.0, 0.0, 0.0, 0, 0, in.Count(), in.Count()});
  }
  t["PROPERTY/PCOMP/PLY"] = {nash5::IndexCols({'i', 'd', 'd'}), ply};
  t["PROPERTY/PCOMP/IDENTITY"] = {
      nash5::IndexCols({'i', 'i', 'd', 'd', 'd', 'd', 'i', 'i', 'i', 'i'}), lay};
  std::vector<Row> spcg, spc1, spc, force;
  for (int i = 0, n = in.Rows(4); i < n; ++i) spcg.push_back({in.Id()});
  for (int i = 0, n = in.Rows(2); i < n; ++i) spc1.push_back({1, 123, in.Count(), in.Count()});
  for (int i = 0, n = in.Rows(2); i < n; ++i) spc.push_back({1, in.Id(), in.Next(), in.Real()});
  for (int i = 0, n = in.Rows(2); i < n; ++i)
    force.push_back({2,
                     in.Id(),
                     in.Next() % 3 == 0 ? 5 : in.Next() % 2 * 7,
                     in.Real(),
                     {in.Real(), in.Real(), in.Real()}});
  t["CONSTRAINT/SPC1/SPC1_G/G"] = {{{"ID", 'i'}}, spcg};
  t["CONSTRAINT/SPC1/SPC1_G/IDENTITY"] = {nash5::IndexCols({'i', 'i', 'i', 'i'}), spc1};
  t["CONSTRAINT/SPC"] = {nash5::IndexCols({'i', 'i', 'i', 'd'}), spc};
  t["LOAD/FORCE"] = {{{"SID", 'i'}, {"G", 'i'}, {"CID", 'i'}, {"F", 'd'}, {"N", 'd', 3}}, force};
  std::string title;
  for (int i = 0, n = in.Rows(40); i < n; ++i) title += char(32 + in.Next() % 95);
  t["PARAMETER/CASECC/SUBCASE"] = {
      {{"SID", 'i'}, {"ANALYSIS", 's', 8}, {"TITLE", 's', 128}, {"RANDOM", 'i'}},
      {{in.Id(), in.Next() % 2 ? "HEAT" : "STATICS", title, in.Id()}}};
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 4096) return 0;
  NasH5FuzzBytes in{data, size};
  const std::string path = fuzz::ScratchFile("nash5") + ".h5";
  {
    nash5::NasH5File file(path, in.Next() % 2 ? 20180 : 0);
    for (const auto& [where, table] : NasH5FuzzTables(in))
      file.Table("NASTRAN/INPUT/" + where, table.first, table.second);
    if (!file.Close()) return 0;
  }
  vdm_NASLib* lib = vdm_NASLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  if (lib && df) {
    vdm_NASLibDataFun(lib, df);
    if (nash5::OpenBranch(lib, path.c_str()) == 0) {
      // The model's datasets are a few values per node and element of the
      // skeleton's at most few dozen rows.
      fuzz::ReadAllDatasets(df, 1 << 16);
      vdm_NASLibClose(lib);
    }
    vdm_NASLibError(lib);
  }
  vdm_DataFunEnd(df);
  vdm_NASLibEnd(lib);
  std::remove(path.c_str());
  return 0;
}
