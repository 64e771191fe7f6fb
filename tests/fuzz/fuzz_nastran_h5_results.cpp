// NASTRAN HDF5 result files through the result library: a valid file of a small
// model whose result domains, index rows (domains, first rows, counts) and
// result rows (element and grid ids, ply ids, values) come from the input,
// written with the HDF5 library, opened through the library's HDF5 open with
// its result index, then every dataset read through the operation table.
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASh5Result_p.h"
#include "vdm/vdm_NASh5_p.h"

#include "../fekit/NasH5Open.h"
#include "../fekit/NasH5ResultFixture.h"
#include "FuzzFile.h"
#include "FuzzLibrary.h"
#include "FuzzSupport.h"

#include <string>
#include <vector>

namespace {

// An id mostly among the model's (0 .. 12), now and then any.
int H5fId(fuzz::Input& in)
{
  const int pick = in.Pick(16);
  return pick < 14 ? pick : in.Int32();
}

// Index rows: a domain (1 .. 4 mostly), a first row and a count that mostly
// lie in the table of `rows` rows.
std::vector<nash5::Row> H5fIndex(fuzz::Input& in, int rows)
{
  std::vector<nash5::Row> index;
  const int n = 1 + in.Pick(3);
  for (int k = 0; k < n; ++k) {
    const int domain = in.Pick(8) < 7 ? 1 + in.Pick(4) : in.Int32();
    const bool wild = in.Pick(8) == 0;
    const long first = wild ? long(in.Int32()) : long(in.Pick(rows + 1));
    const long count = wild ? long(in.Int32()) : long(in.Pick(rows + 1));
    index.push_back({domain, first, count});
  }
  return index;
}

void H5fWrite(fuzz::Input& in, const std::string& path)
{
  static const int kSchemas[] = {0, 20165, 20170, 20180};
  nash5::NasH5File f(path, kSchemas[in.Pick(4)]);
  const std::string res = "NASTRAN/RESULT/";
  nash5::WriteResultModel(f);
  std::vector<nash5::Row> domains;
  for (int d = 1; d <= 4; ++d) {
    // One value at a time: the order of a call's arguments is not fixed.
    const int subcase = in.Pick(3), step = in.Pick(3), analysis = in.Pick(6);
    const double value = double(in.Pick(4));
    domains.push_back(nash5::Domain(d, subcase, step, analysis, value, in.Pick(5)));
  }
  f.Table(res + "DOMAINS", nash5::DomainCols(), domains);
  // Nodal tables of one value or six.
  const int nodal = in.Pick(6);
  std::vector<nash5::Row> disp, temp;
  for (int k = 0; k < nodal; ++k) {
    const double v = double(in.Pick(200)) - 100.0;
    disp.push_back({H5fId(in), v, v, v, v, v, v, std::vector<double>(6, v)});
    temp.push_back({H5fId(in), v});
  }
  // Both layouts of six values in one table: the named members and "VALUE".
  std::vector<nash5::Col> sixcols = nash5::DisplacementCols();
  sixcols.push_back({"VALUE", 'd', 6});
  f.Table(res + "NODAL/DISPLACEMENT", sixcols, disp);
  f.Table("INDEX/" + res + "NODAL/DISPLACEMENT", nash5::ResultIndexCols(), H5fIndex(in, nodal));
  f.Table(res + "NODAL/TEMPERATURE", {{"ID", 'i'}, {"VALUE", 'd'}}, temp);
  f.Table("INDEX/" + res + "NODAL/TEMPERATURE", nash5::ResultIndexCols(), H5fIndex(in, nodal));
  // Element tables: shells, plies (ids 0 continue the row before), solids,
  // bars, grid forces and energies.
  const int elems = in.Pick(8);
  std::vector<nash5::Row> quad, comp, hexa, bar, gpf, energy;
  for (int k = 0; k < elems; ++k) {
    const double v = double(in.Pick(50));
    quad.push_back({H5fId(in), v, v, v, v, v, v});
    comp.push_back({H5fId(in), in.Pick(8) == 0 ? in.Int32() : in.Pick(5), v, v, v});
    hexa.push_back({H5fId(in), std::vector<double>(9, v), std::vector<double>(9, v),
                    std::vector<double>(9, v), std::vector<double>(9, v), std::vector<double>(9, v),
                    std::vector<double>(9, v)});
    bar.push_back({H5fId(in), v, v, v, v, v, v, v, v, v, in.Pick(3) * 0.5});
    gpf.push_back({H5fId(in), H5fId(in), v, v, v, v, v, v});
    energy.push_back({in.Pick(6) == 0 ? 10000000 : H5fId(in), v, v, v});
  }
  const std::string el = res + "ELEMENTAL/", ix = "INDEX/" + res + "ELEMENTAL/";
  const std::vector<nash5::Col> index = nash5::ResultIndexCols();
  f.Table(el + "STRESS/QUAD4", nash5::ShellStressCols(), quad);
  f.Table(ix + "STRESS/QUAD4", index, H5fIndex(in, elems));
  f.Table(el + "STRESS/QUAD4_COMP", nash5::PlyStressCols(), comp);
  f.Table(ix + "STRESS/QUAD4_COMP", index, H5fIndex(in, elems));
  f.Table(el + "STRESS/HEXA", nash5::SolidStressCols(), hexa);
  f.Table(ix + "STRESS/HEXA", index, H5fIndex(in, elems));
  f.Table(el + "STRESS/BAR", nash5::BarStressCols(), bar);
  f.Table(ix + "STRESS/BAR", index, H5fIndex(in, elems));
  f.Table(res + "NODAL/GRID_FORCE", nash5::GridForceCols(), gpf);
  f.Table("INDEX/" + res + "NODAL/GRID_FORCE", index, H5fIndex(in, elems));
  f.Table(el + "ENERGY/STRAIN_ELEM", nash5::EnergyCols(), energy);
  f.Table(ix + "ENERGY/STRAIN_ELEM", index, H5fIndex(in, elems));
  // The nodal rows again as mode shapes, with index rows of their own.
  f.Table(res + "NODAL/EIGENVECTOR", sixcols, disp);
  f.Table("INDEX/" + res + "NODAL/EIGENVECTOR", index, H5fIndex(in, nodal));
  f.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Input in(data, size);
  const bool pairs = in.Pick(2) == 1;
  const std::string& path = fuzz::ScratchFile("nash5res");
  H5fWrite(in, path);
  vdm_NASLib* lib = vdm_NASLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  if (lib && df) {
    if (pairs) vdm_NASLibSetFlags(lib, 0x100000);
    vdm_NASLibDataFun(lib, df);
    // Open refuses the type: the branch is opened as Open would.
    if (nash5::OpenBranch(lib, path.c_str()) == 0) {
      fuzz::ReadAllDatasets(df, size_t(1) << 20);
      vdm_NASLibClose(lib);
    }
    vdm_NASLibError(lib);
  }
  vdm_DataFunEnd(df);
  vdm_NASLibEnd(lib);
  return 0;
}
