#pragma once
// NASTRAN HDF5 result files for the result tests and the fuzz target: a small
// model (two shells, a solid and a bar on ten grids, subcase 1 structural and
// subcase 2 heat transfer) and the column lists of the result tables the
// library's descriptors read. Header-only, written with NasH5File.
#include "NasH5Fixture.h"

#include <string>
#include <vector>

namespace nash5 {

// Grids 1-10; shells 1 (1 2 3 4) and 2 (2 9 10 3), a solid 3 on grids 1-8,
// a bar 4 from 9 to 10. Without case control no subcase has a class.
inline void WriteResultModel(NasH5File& f, bool casecontrol = true)
{
  const std::string in = "NASTRAN/INPUT/";
  const double xyz[10][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1},
                             {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {2, 0, 0}, {2, 1, 0}};
  std::vector<Row> grids;
  for (int g = 0; g < 10; ++g)
    grids.push_back({g + 1, 0, {xyz[g][0], xyz[g][1], xyz[g][2]}, 0, 0, 0});
  f.Table(in + "NODE/GRID", GridCols(), grids);
  f.Table(in + "ELEMENT/CQUAD4", ShellCols(4),
          {{1, 7, {1, 2, 3, 4}, 0.0, 0.0, 0, {}, -1}, {2, 7, {2, 9, 10, 3}, 0.0, 0.0, 0, {}, -1}});
  f.Table(in + "ELEMENT/CHEXA", ElemCols(20), {{3, 8, {1, 2, 3, 4, 5, 6, 7, 8}}});
  f.Table(in + "ELEMENT/CBAR",
          {{"EID", 'i'},
           {"PID", 'i'},
           {"GA", 'i'},
           {"GB", 'i'},
           {"FLAG", 'i'},
           {"X1", 'd'},
           {"X2", 'd'},
           {"X3", 'd'}},
          {{4, 1, 9, 10, 0, 0.0, 0.0, 1.0}});
  f.Table(in + "MATERIAL/MAT1", IndexCols({'i', 'd', 'd', 'd', 'd'}),
          {{3, 2.0e5, 0.0, 0.3, 7.8e-9}});
  f.Table(in + "PROPERTY/PSHELL",
          IndexCols({'i', 'i', 'd', 'i', 'd', 'i', 'd', 'd', 'd', 'd', 'i'}),
          {{7, 3, 0.5, 3, 1.0, 3, 0.833, 0.0, -0.25, 0.25, 0}});
  f.Table(in + "PROPERTY/PSOLID", IndexCols({'i', 'i', 'i', 'i', 'i', 'i', 'i'}),
          {{8, 3, 0, 0, 0, 0, 0}});
  f.Table(in + "PROPERTY/PBAR", IndexCols(std::vector<char>(19, 'd')), {{1, 3, 1.0, 1.0, 1.0}});
  if (casecontrol)
    f.Table(in + "PARAMETER/CASECC/SUBCASE",
            {{"SID", 'i'}, {"ANALYSIS", 's', 8}, {"TITLE", 's', 128}},
            {{1, "STATICS", "LOADED"}, {2, "HEAT", ""}});
}

// The domains: id, subcase, step, analysis, value, second value, mode,
// design cycle, random code, five more.
inline std::vector<Col> DomainCols()
{
  return IndexCols({'i', 'i', 'i', 'i', 'd', 'd', 'i', 'i', 'i', 'i', 'i', 'i', 'i', 'i'});
}
inline Row Domain(int id, int subcase, int step = 1, int analysis = 1, double value = 0.0,
                  int random = 0)
{
  return {id, subcase, step, analysis, value, 0.0, 0, 0, random, 0, 0, 0, 0, 0};
}
// An index row: domain, first row, row count.
inline std::vector<Col> ResultIndexCols()
{
  return {{"DOMAIN_ID", 'i'}, {"POSITION", 'l'}, {"LENGTH", 'l'}};
}

inline std::vector<Col> DisplacementCols()
{
  return {{"ID", 'i'}, {"X", 'd'}, {"Y", 'd'}, {"Z", 'd'}, {"RX", 'd'}, {"RY", 'd'}, {"RZ", 'd'}};
}
inline std::vector<Col> ShellStressCols()
{
  return {{"EID", 'i'}, {"X1", 'd'}, {"Y1", 'd'}, {"XY1", 'd'},
          {"X2", 'd'},  {"Y2", 'd'}, {"XY2", 'd'}};
}
inline std::vector<Col> PlyStressCols()
{
  return {{"EID", 'i'}, {"PLY", 'i'}, {"X1", 'd'}, {"Y1", 'd'}, {"T1", 'd'}};
}
// Arrays of nine: the centre, then the eight corners.
inline std::vector<Col> SolidStressCols()
{
  return {{"EID", 'i'},    {"X", 'd', 9},   {"Y", 'd', 9},  {"Z", 'd', 9},
          {"TXY", 'd', 9}, {"TYZ", 'd', 9}, {"TZX", 'd', 9}};
}
inline std::vector<Col> BarStressCols()
{
  return {{"EID", 'i'}, {"X1A", 'd'}, {"X2A", 'd'}, {"X3A", 'd'}, {"X4A", 'd'}, {"AX", 'd'},
          {"X1B", 'd'}, {"X2B", 'd'}, {"X3B", 'd'}, {"X4B", 'd'}, {"MST", 'd'}};
}
inline std::vector<Col> GridForceCols()
{
  return {{"ID", 'i'}, {"EID", 'i'}, {"F1", 'd'}, {"F2", 'd'},
          {"F3", 'd'}, {"M1", 'd'},  {"M2", 'd'}, {"M3", 'd'}};
}
inline std::vector<Col> EnergyCols()
{
  return {{"ID", 'i'}, {"ENERGY", 'd'}, {"PCT", 'd'}, {"DEN", 'd'}};
}

// A file of the result model, its domains and one result table at
// "NASTRAN/RESULT/" + table with its index rows at "INDEX/NASTRAN/RESULT/" +
// table; false when a write failed.
inline bool WriteOneResult(const std::string& path, const std::vector<Row>& domains,
                           const std::string& table, const std::vector<Col>& cols,
                           const std::vector<Row>& rows, const std::vector<Row>& index)
{
  NasH5File f(path, 20180);
  WriteResultModel(f);
  f.Table("NASTRAN/RESULT/DOMAINS", DomainCols(), domains);
  f.Table("NASTRAN/RESULT/" + table, cols, rows);
  f.Table("INDEX/NASTRAN/RESULT/" + table, ResultIndexCols(), index);
  return f.Close();
}

}  // namespace nash5
