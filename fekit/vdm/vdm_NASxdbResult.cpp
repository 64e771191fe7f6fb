// The XDB result entities: a table says which datasets an entity feeds and
// where each value lies in its rows; the open declares those datasets with
// the names the OUTPUT2 tables give the same results, and a read walks
// every entity a dataset gathers, placing each row by its node or element.
#include "vdm/vdm_NASxdb_p.h"

#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vdm/vdm_NASDataLoc.h"
#include "vdm/vdm_NASElemTable.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibElem.h"
#include "vdm/vdm_NASLibModel_p.h"
#include "vdm/vdm_NASxdbio.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Pack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kRootD = 1, kRootXF = 2, kRootR = 3, kRootV = 4, kRootA = 5, kRootTEMP = 15,
              kRootPRES = 19, kRootE = 30, kRootS = 35, kRootSFM = 94;
constexpr int kRootENFORC = 145, kRootHEATFLUX = 6, kRootTEMPGRAD = 70;
constexpr int kQualMPC = 139, kQualGPF = 98, kQualPLY = 58, kQualINTERLAMINAR = 57,
              kQualTORSION = 48;
constexpr int kRootSE = 98, kRootSEPERCENT = 125, kRootSEDENSITY = 51, kRootKE = 97,
              kRootKEPERCENT = 126, kRootKEDENSITY = 60;

int& Pos(int* positions, int layer, int point, int value)
{
  return positions[64 * layer + 8 * point + value];
}

int At(const int* positions, int layer, int point, int value)
{
  return positions[64 * layer + 8 * point + value];
}

vdm_NASxdbResultRow Row(const char* name, const char* card, int form, int entclass, int nval,
                        int root, int kind)
{
  vdm_NASxdbResultRow r{};
  std::snprintf(r.name, sizeof r.name, "%s", name);
  r.card = card;
  r.form = form;
  r.entclass = entclass;
  r.nval = nval;
  r.root = root;
  r.kind = kind;
  r.qual[0] = r.qual[1] = r.qual[2] = r.qual[3] = -1;
  return r;
}

// The entity name of a stem and number form suffix, blank padded.
std::string XdbName(const char* stem, int form)
{
  std::string n = std::string(stem) + (form == 0 ? "R" : form == 5 ? "RI" : "MP");
  n.resize(8, ' ');
  return n;
}

// The node results of six values: real rows, then the two parts of the
// real/imaginary and magnitude/phase rows.
void NodeFamily(std::vector<vdm_NASxdbResultRow>& t, const char* stem, int root, int qual)
{
  static const int forms[3] = {0, 5, 6};
  for (int f = 0; f < 3; ++f) {
    const std::string name = XdbName(stem, forms[f]);
    vdm_NASxdbResultRow r = Row(name.c_str(), nullptr, forms[f], 1, 6, root, 9);
    if (qual >= 0) {
      r.nqual = 1;
      r.qual[0] = qual;
    }
    for (int g = 0; g < 6; ++g) {
      Pos(r.first, 0, 0, g) = g + 1;
      if (f) Pos(r.second, 0, 0, g) = g + 7;
    }
    t.push_back(r);
    if (root == kRootD && f == 0) {
      // The fluid points of the same entity carry pressures.
      vdm_NASxdbResultRow p = Row(name.c_str(), nullptr, 0, 1, 1, kRootPRES, 10);
      Pos(p.first, 0, 0, 0) = 1;
      t.push_back(p);
    }
  }
}

// An element family in its three number forms: place(row, second) sets the
// word positions of the real row (second false) and of the two parts of the
// complex rows.
template <typename Place>
void ElemFamily(std::vector<vdm_NASxdbResultRow>& t, const char* stem, const char* card, int nval,
                int root, int kind, const vdm_NASxdbResultRow& shape, Place place)
{
  for (int form : {0, 5, 6}) {
    vdm_NASxdbResultRow r = Row(XdbName(stem, form).c_str(), card, form, 4, nval, root, kind);
    r.elemnode = shape.elemnode;
    r.layers = shape.layers;
    r.secttype = shape.secttype;
    r.centre = shape.centre;
    r.transform = shape.transform;
    r.negate = shape.negate;
    place(r, form != 0);
    t.push_back(r);
  }
}

vdm_NASxdbResultRow Shape(int elemnode, int layers, int secttype, int centre)
{
  vdm_NASxdbResultRow r{};
  r.elemnode = elemnode;
  r.layers = layers;
  r.secttype = secttype;
  r.centre = centre;
  return r;
}

// Bar stresses or strains at the recovery points C, D, E, F of both ends,
// the axial value added.
void BarStress(std::vector<vdm_NASxdbResultRow>& t, const char* stem, int root)
{
  ElemFamily(t, stem, "CBAR    ", 6, root, 11, Shape(1, 4, 4, 0),
             [](vdm_NASxdbResultRow& r, bool complex) {
               for (int u = 0; u < 4; ++u) {
                 Pos(r.first, u, 0, 0) = 1 + u;
                 Pos(r.first, u, 1, 0) = (complex ? 11 : 10) + u;
                 Pos(r.first, u, 0, 7) = 5;
                 Pos(r.first, u, 1, 7) = complex ? 5 : 14;
                 if (!complex) continue;
                 Pos(r.second, u, 0, 0) = 6 + u;
                 Pos(r.second, u, 1, 0) = 15 + u;
                 Pos(r.second, u, 0, 7) = Pos(r.second, u, 1, 7) = 10;
               }
             });
}

// Rods, conrods and tubes: the axial stress or strain as the xx value of
// a tensor and the torsion apart (real rows: axial, its margin, torsion,
// its margin; complex rows the two parts of each side by side); the forces
// as an axial force and a torque (complex rows: both first parts, then
// both second parts).
void RodRows(std::vector<vdm_NASxdbResultRow>& t)
{
  static const struct {
    const char* stem;
    const char* card;
  } kRods[] = {{"ROD", "CROD    "}, {"CON", "CONROD  "}, {"TUB", "CTUBE   "}};
  for (const auto& rod : kRods) {
    for (const auto& [letter, root] : {std::make_pair('S', kRootS), std::make_pair('E', kRootE)}) {
      const std::string stem = letter + std::string(rod.stem);
      ElemFamily(t, stem.c_str(), rod.card, 6, root, 2, Shape(0, 0, 0, 0),
                 [](vdm_NASxdbResultRow& r, bool complex) {
                   Pos(r.first, 0, 0, 0) = 1;
                   if (complex) Pos(r.second, 0, 0, 0) = 2;
                 });
      vdm_NASxdbResultRow torsion = Shape(0, 0, 0, 0);
      ElemFamily(t, stem.c_str(), rod.card, 1, root, 2, torsion,
                 [](vdm_NASxdbResultRow& r, bool complex) {
                   r.nqual = 1;
                   r.qual[0] = kQualTORSION;
                   Pos(r.first, 0, 0, 0) = 3;
                   if (complex) Pos(r.second, 0, 0, 0) = 4;
                 });
    }
    const std::string stem = "F" + std::string(rod.stem);
    ElemFamily(t, stem.c_str(), rod.card, 8, kRootSFM, 2, Shape(0, 0, 0, 0),
               [](vdm_NASxdbResultRow& r, bool complex) {
                 Pos(r.first, 0, 0, 0) = 1;
                 Pos(r.first, 0, 0, 3) = 2;
                 if (!complex) return;
                 Pos(r.second, 0, 0, 0) = 3;
                 Pos(r.second, 0, 0, 3) = 4;
               });
  }
}

// Strain and kinetic energies of an element: the energy, its percentage of
// the whole and its density, one dataset each. The springs' rows serve
// their four forms and the masses' theirs.
void EnergyRows(std::vector<vdm_NASxdbResultRow>& t)
{
  static const struct {
    const char* stem;
    const char* card;
    int kind;
  } kEnergies[] = {{"UFST", "CFAST   ", 12}, {"UBAR", "CBAR    ", 12}, {"UBEM", "CBEAM   ", 12},
                   {"UBS1", "CBUSH1D ", 12}, {"UBEN", "CBEND   ", 12}, {"UBSH", "CBUSH   ", 12},
                   {"UCON", "CONROD  ", 12}, {"UGAP", "CGAP    ", 12}, {"UHEX", "CHEXA   ", 12},
                   {"UPEN", "CPENTA  ", 12}, {"UQD4", "CQUAD4  ", 12}, {"UQD8", "CQUAD8  ", 12},
                   {"UQDR", "CQUADR  ", 12}, {"UROD", "CROD    ", 12}, {"USHR", "CSHEAR  ", 12},
                   {"UTET", "CTETRA  ", 12}, {"UTR3", "CTRIA3  ", 12}, {"UTRR", "CTRIAR  ", 12},
                   {"UTR6", "CTRIA6  ", 12}, {"UTX6", "CTRIAX6 ", 12}, {"UTUB", "CTUBE   ", 12},
                   {"UWLD", "CWELD   ", 12}, {"UELS", "CELAS1  ", 36}, {"KFST", "CFAST   ", 12},
                   {"KBAR", "CBAR    ", 12}, {"KBEM", "CBEAM   ", 12}, {"KBEN", "CBEND   ", 12},
                   {"KCON", "CONROD  ", 12}, {"KHEX", "CHEXA   ", 12}, {"KPEN", "CPENTA  ", 12},
                   {"KQD4", "CQUAD4  ", 12}, {"KQD8", "CQUAD8  ", 12}, {"KQDR", "CQUADR  ", 12},
                   {"KROD", "CROD    ", 12}, {"KSHR", "CSHEAR  ", 12}, {"KTET", "CTETRA  ", 12},
                   {"KTR3", "CTRIA3  ", 12}, {"KTRR", "CTRIAR  ", 12}, {"KTR6", "CTRIA6  ", 12},
                   {"KTX6", "CTRIAX6 ", 12}, {"KTUB", "CTUBE   ", 12}, {"KWLD", "CWELD   ", 12},
                   {"KMAS", "CMASS1  ", 1},  {"KNM2", "CONM2   ", 12}};
  for (const auto& en : kEnergies) {
    const bool kinetic = en.stem[0] == 'K';
    const int roots[3] = {kinetic ? kRootKE : kRootSE, kinetic ? kRootKEPERCENT : kRootSEPERCENT,
                          kinetic ? kRootKEDENSITY : kRootSEDENSITY};
    const std::string name = XdbName(en.stem, 0);
    for (int k = 0; k < 3; ++k) {
      vdm_NASxdbResultRow r = Row(name.c_str(), en.card, 0, 4, 1, roots[k], en.kind);
      Pos(r.first, 0, 0, 0) = k + 1;
      t.push_back(r);
    }
  }
}

// Beams of three nodes (CBEAM3): the stresses at the four recovery points
// and the forces at the three stations, which the rows give in the order
// end A, end B, middle. Real stress rows hold four
// words a station, complex ones the four first parts and then the four
// second parts; force rows hold per station the axial force, the shears
// of planes 1 and 2, the torque and the moments of planes 1 and 2 (then
// two words the dataset does not keep), complex rows the second parts
// eight words on. The moments take the kit's sign as a bar's do.
void Beam3Rows(std::vector<vdm_NASxdbResultRow>& t)
{
  ElemFamily(t, "SBM3", "CBEAM3  ", 6, kRootS, 8, Shape(1, 4, 4, 0),
             [](vdm_NASxdbResultRow& r, bool complex) {
               for (int p = 0; p < 3; ++p)
                 for (int u = 0; u < 4; ++u) {
                   Pos(r.first, u, p, 0) = complex ? 1 + 8 * p + u : 1 + 4 * p + u;
                   if (complex) Pos(r.second, u, p, 0) = 5 + 8 * p + u;
                 }
             });
  vdm_NASxdbResultRow force = Shape(1, 1, 0, 0);
  force.negate = 1;
  ElemFamily(t, "FBM3", "CBEAM3  ", 8, kRootSFM, 8, force,
             [](vdm_NASxdbResultRow& r, bool complex) {
               // axial, plane 2 moment, plane 1 moment, torque, shears 1, 2
               static const int at[6] = {0, 5, 4, 3, 1, 2};
               for (int p = 0; p < 3; ++p)
                 for (int g = 0; g < 6; ++g) {
                   const int base = 1 + (complex ? 16 : 8) * p;
                   Pos(r.first, 0, p, g) = base + at[g];
                   if (complex) Pos(r.second, 0, p, g) = base + 8 + at[g];
                 }
             });
}

// Solid stresses or strains at the element centre, turned to the model's
// axes by the element type's result system.
void SolidCentre(std::vector<vdm_NASxdbResultRow>& t, const char* stem, const char* card, int root,
                 int transform)
{
  vdm_NASxdbResultRow shape = Shape(0, 1, 0, 0);
  shape.transform = transform;
  ElemFamily(t, stem, card, 6, root, 0, shape, [](vdm_NASxdbResultRow& r, bool complex) {
    static const int at[6] = {5, 13, 19, 6, 14, 20};
    for (int g = 0; g < 6; ++g) {
      Pos(r.first, 0, 0, g) = complex ? 5 + g : at[g];
      if (complex) Pos(r.second, 0, 0, g) = 11 + g;
    }
  });
}

// Solid stresses or strains at the element's corners (npoints of them),
// turned to the model's axes as the centre's are.
void SolidCorners(std::vector<vdm_NASxdbResultRow>& t, const char* stem, const char* card, int root,
                  int transform, int npoints)
{
  vdm_NASxdbResultRow shape = Shape(1, 1, 0, 0);
  shape.transform = transform;
  ElemFamily(t, stem, card, 6, root, 0, shape, [=](vdm_NASxdbResultRow& r, bool complex) {
    static const int at[6] = {0, 8, 14, 1, 9, 15};
    for (int p = 0; p < npoints; ++p)
      for (int g = 0; g < 6; ++g) {
        Pos(r.first, 0, p, g) = complex ? 18 + 13 * p + g : 26 + 21 * p + at[g];
        if (complex) Pos(r.second, 0, p, g) = 24 + 13 * p + g;
      }
  });
}

// Shells: both fibres (xx, yy, -, xy) of the centre at every node, from
// the first word of fibre 1 and the distance to fibre 2 (real rows) or the
// words of the first part (complex rows, the second part one word on).
void Shell(std::vector<vdm_NASxdbResultRow>& t, const char* stem, const char* card, int root,
           int real1, int real2, int complex1, int complex2, bool elemnode = true)
{
  ElemFamily(t, stem, card, 6, root, 0, Shape(elemnode ? 1 : 0, 2, 2, elemnode ? 1 : 0),
             [=](vdm_NASxdbResultRow& r, bool complex) {
               for (int u = 0; u < 2; ++u) {
                 const int a = complex ? (u ? complex2 : complex1) : (u ? real2 : real1);
                 const int step = complex ? 2 : 1;
                 const int g3[3] = {0, 1, 3};
                 for (int k = 0; k < 3; ++k) {
                   Pos(r.first, u, 0, g3[k]) = a + step * k;
                   if (complex) Pos(r.second, u, 0, g3[k]) = a + 1 + step * k;
                 }
               }
             });
}

// Quadratic shells at their corners (npoints of them), both fibres; the
// mid-side nodes are filled from the corners when read.
void ShellCorners(std::vector<vdm_NASxdbResultRow>& t, const char* stem, const char* card, int root,
                  int npoints)
{
  ElemFamily(t, stem, card, 6, root, 0, Shape(1, 2, 2, 0),
             [=](vdm_NASxdbResultRow& r, bool complex) {
               static const int g3[3] = {0, 1, 3};
               for (int u = 0; u < 2; ++u)
                 for (int p = 0; p < npoints; ++p)
                   for (int k = 0; k < 3; ++k) {
                     if (!complex) {
                       Pos(r.first, u, p, g3[k]) = (u ? 29 : 21) + 17 * p + k;
                       continue;
                     }
                     Pos(r.first, u, p, g3[k]) = (u ? 26 : 19) + 15 * p + 2 * k;
                     Pos(r.second, u, p, g3[k]) = (u ? 27 : 20) + 15 * p + 2 * k;
                   }
             });
}

std::vector<vdm_NASxdbResultRow> BuildTable()
{
  std::vector<vdm_NASxdbResultRow> t;
  NodeFamily(t, "DISP", kRootD, -1);
  NodeFamily(t, "VELO", kRootV, -1);
  NodeFamily(t, "ACCE", kRootA, -1);
  NodeFamily(t, "LOAD", kRootXF, -1);
  NodeFamily(t, "SPCF", kRootR, -1);
  NodeFamily(t, "MPCF", kRootR, kQualMPC);
  vdm_NASxdbResultRow temp = Row("THERR   ", nullptr, 0, 1, 1, kRootTEMP, 0);
  Pos(temp.first, 0, 0, 0) = 1;
  t.push_back(temp);
  // Bar forces at both ends: axial force, the moments of planes 2 and 1,
  // torque, the shears of planes 1 and 2; complex rows hold the second part
  // eight words on.
  vdm_NASxdbResultRow force = Shape(1, 1, 0, 0);
  force.negate = 1;
  ElemFamily(t, "FBAR", "CBAR    ", 8, kRootSFM, 0, force,
             [](vdm_NASxdbResultRow& r, bool complex) {
               static const int enda[6] = {7, 2, 1, 8, 5, 6}, endb[6] = {7, 4, 3, 8, 5, 6};
               for (int g = 0; g < 6; ++g) {
                 Pos(r.first, 0, 0, g) = enda[g];
                 Pos(r.first, 0, 1, g) = endb[g];
                 if (!complex) continue;
                 Pos(r.second, 0, 0, g) = enda[g] + 8;
                 Pos(r.second, 0, 1, g) = endb[g] + 8;
               }
             });
  // Spring forces, one a spring.
  vdm_NASxdbResultRow springs = Row("FELSR   ", "CELAS1  ", 0, 4, 8, kRootSFM, 3);
  springs.layers = 1;
  Pos(springs.first, 0, 0, 0) = 1;
  t.push_back(springs);
  // Shell heat transfer: the temperature gradient and the heat flux of an
  // element, three components each; a component not computed is -1.
  for (const auto& [root, at] :
       {std::make_pair(kRootTEMPGRAD, 1), std::make_pair(kRootHEATFLUX, 4)}) {
    vdm_NASxdbResultRow q = Row("QQD4R   ", "CQUAD4  ", 0, 4, 3, root, 69);
    for (int g = 0; g < 3; ++g) Pos(q.first, 0, 0, g) = at + g;
    t.push_back(q);
  }
  // Composite ply stresses of quadrilaterals, one row per ply: the ply's
  // in-plane values, its interlaminar shears, or both in one dataset when
  // the library is asked for that (flag 1).
  // The same for the strains of every composite shell (G) and the
  // stresses of the others (T).
  static const struct {
    int kind, qual;
    int at[6];
  } kPlies[] = {{5, kQualPLY, {1, 2, 0, 3, 0, 0}},
                {41, kQualINTERLAMINAR, {0, 0, 0, 0, 5, 4}},
                {42, kQualPLY, {1, 2, 0, 3, 5, 4}}};
  static const struct {
    const char* stem;
    const char* card;
  } kPlyShells[] = {{"QD4", "CQUAD4  "}, {"QD8", "CQUAD8  "}, {"TR3", "CTRIA3  "},
                    {"TR6", "CTRIA6  "}, {"TRR", "CTRIAR  "}, {"QDR", "CQUADR  "}};
  for (const auto& sh : kPlyShells)
    for (const auto& [letter, root] : {std::make_pair('T', kRootS), std::make_pair('G', kRootE)})
      for (const auto& ply : kPlies) {
        const std::string name = XdbName((letter + std::string(sh.stem)).c_str(), 0);
        vdm_NASxdbResultRow q = Row(name.c_str(), sh.card, 0, 4, 6, root, ply.kind);
        q.layers = 1;
        q.secttype = 4;
        q.nqual = 1;
        q.qual[0] = ply.qual;
        for (int g = 0; g < 6; ++g) Pos(q.first, 0, 0, g) = ply.at[g];
        t.push_back(q);
      }
  // Grid point forces: applied, single-point and multipoint constraint
  // forces at the grid points, element forces at the element nodes.
  // Complex rows give the six values of the first part, then those of the
  // second.
  static const int kGpfRoots[4] = {kRootXF, kRootR, kRootR, kRootENFORC};
  static const struct {
    const char* name;
    int form;
  } kGpfForms[] = {{"GPFV    ", 0}, {"GPFVRI  ", 5}, {"GPFVMP  ", 6}};
  for (const auto& f : kGpfForms)
    for (int k = 0; k < 4; ++k) {
      vdm_NASxdbResultRow g = Row(f.name, nullptr, f.form, k == 3 ? 4 : 1, 6, kGpfRoots[k], 13 + k);
      g.elemnode = k == 3;
      if (k < 3) {
        g.nqual = k == 2 ? 2 : 1;
        g.qual[0] = k == 2 ? kQualMPC : kQualGPF;
        if (k == 2) g.qual[1] = kQualGPF;
      }
      for (int v = 0; v < 6; ++v) {
        Pos(g.first, 0, 0, v) = v + 1;
        if (f.form) Pos(g.second, 0, 0, v) = v + 7;
      }
      t.push_back(g);
    }
  BarStress(t, "SBAR", kRootS);
  BarStress(t, "EBAR", kRootE);
  // Bars at their stations (CBARAO): the distance along the bar, then the
  // moments of planes 1 and 2, the shears of planes 1 and 2, the axial
  // force and the torque; the stresses at the recovery points C, D, E, F.
  vdm_NASxdbResultRow stations = Row("FBRXR   ", "CBAR    ", 0, 4, 8, kRootSFM, 6);
  stations.elemnode = stations.layers = 1;
  stations.negate = 1;
  static const int kStationForce[6] = {5, 2, 1, 6, 3, 4};
  for (int g = 0; g < 6; ++g) Pos(stations.first, 0, 0, g) = kStationForce[g];
  t.push_back(stations);
  stations = Row("SBRXR   ", "CBAR    ", 0, 4, 6, kRootS, 6);
  stations.elemnode = 1;
  stations.layers = stations.secttype = 4;
  for (int u = 0; u < 4; ++u) Pos(stations.first, u, 0, 0) = 1 + u;
  t.push_back(stations);
  RodRows(t);
  EnergyRows(t);
  Beam3Rows(t);
  SolidCentre(t, "STET", "CTETRA  ", kRootS, 39);
  SolidCentre(t, "ETET", "CTETRA  ", kRootE, -39);
  SolidCentre(t, "SPEN", "CPENTA  ", kRootS, 68);
  SolidCentre(t, "EPEN", "CPENTA  ", kRootE, -68);
  SolidCentre(t, "SHEX", "CHEXA   ", kRootS, 67);
  SolidCentre(t, "EHEX", "CHEXA   ", kRootE, -67);
  SolidCorners(t, "STET", "CTETRA  ", kRootS, 39, 4);
  SolidCorners(t, "ETET", "CTETRA  ", kRootE, -39, 4);
  SolidCorners(t, "SPEN", "CPENTA  ", kRootS, 68, 6);
  SolidCorners(t, "EPEN", "CPENTA  ", kRootE, -68, 6);
  SolidCorners(t, "SHEX", "CHEXA   ", kRootS, 67, 8);
  SolidCorners(t, "EHEX", "CHEXA   ", kRootE, -67, 8);
  // Linear shells (their centre at every node) and quadratic ones (their
  // centre as the element's value, their corners at the nodes).
  static const struct {
    const char* stem;
    const char* card;
    int corners;
  } kShells[] = {{"QD4", "CQUAD4  ", 0},  {"TR3", "CTRIA3  ", 0}, {"QDRC", "CQUADR  ", 0},
                 {"TRRC", "CTRIAR  ", 0}, {"QD8", "CQUAD8  ", 4}, {"QDR", "CQUADR  ", 4},
                 {"TR6", "CTRIA6  ", 3},  {"TRR", "CTRIAR  ", 3}};
  for (const auto& sh : kShells)
    for (const auto& [letter, root] : {std::make_pair('S', kRootS), std::make_pair('E', kRootE)}) {
      const std::string stem = letter + std::string(sh.stem);
      if (!sh.corners) {
        Shell(t, stem.c_str(), sh.card, root, 2, 10, 2, 9);
        continue;
      }
      Shell(t, stem.c_str(), sh.card, root, 4, 12, 4, 11, false);
      ShellCorners(t, stem.c_str(), sh.card, root, sh.corners);
    }
  return t;
}

// The XDB element type of a row's element card.
int XdbCardType(const char* card)
{
  const int row = card ? vdm_NASElemTableFind(card, 0) : -1;
  const vdm_NASElemRow* r = vdm_NASElemTableRow(row);
  return r ? r->xdbtype : -1;
}

int XdbElemIndex(const vdm_NASxdbState* st, int id, int type)
{
  return st->elemkeys.Find(id, type);
}

// The element of a row: the rows of one scalar table serve the four forms
// of the element (springs 16-19, dampers 20-23, masses 24-27), those of the
// heat boundaries its three kinds (44-46); other rows their card's type.
int XdbRowElement(const vdm_NASxdbState* st, int id, int type, int kind)
{
  int first = 0, count = 0;
  if (kind == 3 || kind == 36) first = 16, count = 4;
  if (kind == 4) first = 20, count = 4;
  if (kind == 1) first = 24, count = 4;
  if (kind == 7) first = 44, count = 3;
  if (!count) return XdbElemIndex(st, id, type);
  for (int t = first; t < first + count; ++t)
    if (const int e = XdbElemIndex(st, id, t)) return e;
  return 0;
}

bool XdbPlyKind(int kind)
{
  return kind == 5 || kind == 41 || kind == 42;
}

// A record of a ply or station chain: its ply number or station end, the
// record after it and its value words.
struct XdbPlyRecord {
  int ply = 0, next = 0;
  std::vector<float> words;
};

// The end a bar station lies at, from its distance along the bar (a real,
// or an integer 0 or 1): 0 end A, 1 end B, -1 a station between them.
int XdbStationEnd(vdm_NASxdbState* st, int column)
{
  int i = 0;
  float d = 0.0f;
  vdm_NASxdbioGetInts(st->io, column, 1, &i);
  vdm_NASxdbioGetFloats(st->io, column, 1, &d);
  // A wide word read as an integer keeps its low half only: a real's
  // bits may read as 0.
  if (d == 1.0f || i == 1) return 1;
  if (d == 0.0f && i == 0) return 0;
  return -1;
}

// Walks the ply rows (or, with station set, the bar station rows) of the
// current entity, opened with `keys` key columns: each(element id, state,
// ply or station end, value words from position 1). With one key column
// an element's row names its first ply or station and links to records of
// negative id met before, each naming a further one; a link to a record
// not met ends the element's chain. Ply rows of two key columns are keyed
// by element and ply, of three by state, element and ply; station rows
// give their distance along the bar in the column after their keys.
// False when a chain comes back to a record it has visited: the file is
// damaged, and its plies or stations cannot be told.
template <typename Each>
bool XdbEachPly(vdm_NASxdbState* st, int keys, bool station, Each each)
{
  std::unordered_map<int, XdbPlyRecord> records;
  std::unordered_set<int> visited;
  if (keys == 1) vdm_NASxdbioSetNegKeys(st->io, 1);
  const int first = keys == 1 ? 4 : station ? keys + 2 : keys + 1;
  for (;;) {
    int key[3] = {};
    if (vdm_NASxdbioNextKey(st->io, key) != 1) break;
    int reclen = 0;
    vdm_NASxdbioGetRecLen(st->io, &reclen);
    const int nwords = std::clamp(reclen - first + 1, 0, 64);
    std::vector<float> words(size_t(nwords), 0.0f);
    if (nwords) vdm_NASxdbioGetFloats(st->io, first, nwords, words.data());
    int cols[3] = {};
    vdm_NASxdbioGetInts(st->io, 1, 3, cols);
    if (station) cols[2] = XdbStationEnd(st, keys == 1 ? 3 : keys + 1);
    if (keys == 2) {
      each(cols[0], 1, station ? cols[2] : cols[1], words);
      continue;
    }
    if (keys == 3) {
      each(cols[1], cols[0], cols[2], words);
      continue;
    }
    if (cols[0] == -1) continue;
    if (cols[0] < 0) {
      records[cols[0]] = XdbPlyRecord{cols[2], cols[1], std::move(words)};
      continue;
    }
    each(key[0], key[1], cols[2], words);
    // A chain visits each record once: no more steps than records held.
    visited.clear();
    int link = cols[1];
    for (size_t step = 0; link != 0 && step <= records.size(); ++step) {
      const auto found = records.find(link);
      if (found == records.end()) break;
      if (!visited.insert(link).second) return false;
      each(key[0], key[1], found->second.ply, found->second.words);
      link = found->second.next;
    }
  }
  return true;
}

// The section table of a ply dataset: its name, and per element the number
// of plies (in its ply list, when the lists differ).
struct XdbPlySect {
  char sectname[64] = "", laysname[64] = "";
  int number = 0;
  int64_t total = 0;
};

// Time, eigenvalue, frequency or load factor of a state, by the solution.
void XdbStateAtts(const vdm_NASxdbState* st, int state, vdm_Dataset* ds)
{
  auto value = [](const std::map<int, float>& m, int k, float* v) {
    const auto f = m.find(k);
    if (f == m.end()) return false;
    *v = f->second;
    return true;
  };
  float v[2];
  if (st->soltype == 4) {
    if (state >= 1 && size_t(state) <= st->times.size())
      vdm_DatasetAddAttFloat(ds, "Time", 1, &st->times[size_t(state - 1)]);
  } else if (st->soltype == 2 || st->soltype == 6 || st->soltype == 7) {
    if (st->complexeig) {
      if (value(st->eigenvalues, 2 * state - 1, &v[0]) && value(st->eigenvalues, 2 * state, &v[1]))
        vdm_DatasetAddAttFloat(ds, "Eigenvalue", 2, v);
    } else if (value(st->eigenvalues, state, v)) {
      vdm_DatasetAddAttFloat(ds, "Eigenvalue", 1, v);
    }
    if (value(st->frequencies, state, v)) vdm_DatasetAddAttFloat(ds, "Frequency", 1, v);
  } else if (st->soltype == 3 && value(st->eigenvalues, state, v)) {
    vdm_DatasetAddAttFloat(ds, "LoadFactor", 1, v);
  }
}

// Sets a text attribute, replacing one of that name.
void XdbSetAttText(vdm_Dataset* ds, const char* name, const char* text)
{
  int idx = 0, num = 0;
  vdm_DatasetSearchAttribute(ds, name, 1, &idx, &num);
  vdm_Attribute* a = nullptr;
  if (num == 1) vdm_DatasetGetAttribute(ds, idx, &a);
  if (!a) {
    vdm_DatasetAddAttString(ds, name, text);
    return;
  }
  vdm_AttributeDef(a, name, int(std::strlen(text)) + 1, 3);
  vdm_AttributeSetValuec(a, text);
}

// Registers a new dataset of the current entity, or adds the entity to
// the dataset of the same name declared from another entity.
int XdbAddDataset(vdm_NASLib* lib, vdm_Dataset* ds, int caseid, int state, int row, int cplx,
                  int sectioned, const XdbPlySect* plies)
{
  vdm_NASxdbState* st = lib->xdb;
  const vdm_NASxdbResultRow& r = vdm_NASLib_XDBResultTable()[size_t(row)];
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
  int pos = 0, page = 0;
  vdm_NASxdbioGetPos(st->io, &pos, &page);
  const auto found = st->datasets.find(name);
  if (found != st->datasets.end()) {
    vdm_DatasetEnd(ds);
    vdm_Dataset* held = nullptr;
    vdm_LibraryGetDataset(lib->library, found->second, &held);
    void* user = nullptr;
    if (held) vdm_DatasetGetPtr(held, &user);
    if (!user) return 0;
    auto* loc = static_cast<vdm_NASDataLoc*>(user);
    // A place already held is not read twice.
    vdm_NASDataLocInitItems(loc);
    for (;;) {
      char item[256];
      void* object = nullptr;
      int p = 0, g = 0, k = 0;
      vdm_NASDataLocNextItem(loc, item, &object, &p, &g, &k);
      if (!item[0]) break;
      if (p == pos && g == page && k == row) return 0;
    }
    vdm_NASDataLocAddItem(loc, st->entity, nullptr, pos, page, row);
    if (plies) {
      // The plies of this entity's elements join the dataset's sections.
      vdm_NASDataLocSetOpt2(loc, plies->number);
      vdm_DatasetSetLRec(held, int64_t(r.nval) * plies->total);
      XdbSetAttText(held, "Link.Section", plies->sectname);
      if (plies->laysname[0]) XdbSetAttText(held, "Link.Layers", plies->laysname);
    }
    return 0;
  }
  vdm_NASDataLoc* loc = nullptr;
  if (!vdm_NASLibNewLocated(lib, ds, "vdm_NASLibOpen", &loc, nullptr)) return SYS_ERROR_MEMORY;
  vdm_NASDataLocSet(loc, (uint64_t(uint32_t(page)) << 32) | uint32_t(pos), -1, r.form, r.nval, cplx,
                    state, caseid);
  vdm_NASDataLocSetTypeIndex(loc, row);
  vdm_NASDataLocSetOpt1(loc, sectioned);
  vdm_NASDataLocAddItem(loc, st->entity, nullptr, pos, page, row);
  if (plies) {
    vdm_NASDataLocSetOpt2(loc, plies->number);
    vdm_DatasetAddAttString(ds, "Link.Section", plies->sectname);
    if (plies->laysname[0]) vdm_DatasetAddAttString(ds, "Link.Layers", plies->laysname);
  } else if (sectioned) {
    vdm_DatasetAddAttString(ds, "Link.Section", "ELEM.SECT.E");
  }
  if ((r.nval == 3 || r.nval == 6) && r.entclass == 1 && lib->nodesys)
    vdm_DatasetAddAttString(ds, "Link.Cid", "DOF.CID.N");
  XdbStateAtts(st, state, ds);
  const auto sub = st->subcases.find(caseid);
  const bool titled = sub != st->subcases.end();
  vdm_NASLibSetDatasetAtts(ds, titled ? sub->second.title : "", titled ? sub->second.subtitle : "",
                           titled ? sub->second.label : "", cplx, cplx == 1 || cplx == 2 ? 1 : 0,
                           r.root == kRootE && r.nval == 6 ? 2 : 0, st->entity);
  const int index = vdm_NASLibAddDataset(lib, loc, ds) - 1;
  st->datasets[name] = index;
  return 0;
}

// The datasets of one (case, state) of a row: one, or two for the parts of
// a complex result kept apart.
int XdbDeclare(vdm_NASLib* lib, int caseid, int state, int row, const XdbPlySect* plies = nullptr)
{
  const vdm_NASxdbResultRow& r = vdm_NASLib_XDBResultTable()[size_t(row)];
  const bool joined = r.form != 0 && lib->flag100000;
  const int parts = r.form != 0 && !joined ? 2 : 1;
  const int sectioned = r.layers >= 2 || plies ? 1 : 0;
  int64_t sections = 0, sectnodes = 0;
  if (plies)
    sections = plies->total;
  else if (sectioned && !vdm_NASLibElemSections(lib, &sections, &sectnodes))
    return SYS_ERROR_MEMORY;
  int64_t lng = 0;
  if (r.elemnode) vis_ConnectLngElemNode(lib->frame.connect, &lng);
  for (int part = 0; part < parts; ++part) {
    const int cplx = r.form == 0 ? 0 : joined ? r.form : (r.form == 5 ? 1 : 2) + 2 * part;
    vdm_Dataset* ds = nullptr;
    const int comps[4] = {r.qual[0], r.qual[1], r.qual[2], r.qual[3]};
    if (r.entclass == 1)
      vdm_DatasetDefNodeResult(0, r.root, r.nqual, comps, nullptr, 0, cplx, 0, 0, r.nval,
                               lib->frame.numnode, caseid, state, 0, &ds);
    else if (r.elemnode)
      vdm_DatasetDefElemNodeResult(0, r.root, r.nqual, comps, nullptr, 0, cplx, 0, 0, 0,
                                   int64_t(r.nval) * lng, r.nval, lib->frame.numelem, caseid, state,
                                   0, &ds);
    else
      vdm_DatasetDefElemResult(0, r.root, r.nqual, comps, nullptr, 0, cplx, 0, 0,
                               sectioned ? -4 : 0, r.nval, lib->frame.numelem, caseid, state, 0,
                               &ds);
    if (!ds) return SYS_ERROR_MEMORY;
    if (sectioned) vdm_DatasetSetLRec(ds, int64_t(r.nval) * (r.elemnode ? sectnodes : sections));
    if (const int code = XdbAddDataset(lib, ds, caseid, state, row, cplx, sectioned, plies))
      return code;
  }
  return 0;
}

// The packed element-node layout: per element index (from 1) where its
// values start, in values of one point, sections included when asked.
// The node counts of the elements the connectivity holds go to *sizes (element index
// e at e - 1) when asked.
std::vector<int64_t> XdbElemStarts(vdm_NASLib* lib, bool elemnode, bool sectioned,
                                   std::vector<int>* nodesizes = nullptr)
{
  const int numel = lib->frame.numelem;
  std::vector<int64_t> starts(size_t(numel) + 2, 0);
  // The node counts of all elements in one fetch; an element past those
  // the connectivity holds has none.
  int count = 0;
  if (elemnode) vis_ConnectNumber(lib->frame.connect, SYS_ELEM, &count);
  std::vector<int> own;
  std::vector<int>& sizes = nodesizes ? *nodesizes : own;
  sizes.assign(size_t(count > 0 ? count : 0), 0);
  if (!sizes.empty()) vis_ConnectAllElemNodeSize(lib->frame.connect, sizes.data());
  // One pass a read over every element: the common layouts take no call an element.
  const int withsizes = std::min(numel, int(sizes.size()));
  const int withsections = sectioned ? std::min<int64_t>(numel, int64_t(lib->sections.size())) : 0;
  int64_t* at = starts.data();
  for (int e = 1; e <= numel; ++e) {
    int64_t points = !elemnode ? 1 : e <= withsizes ? sizes[size_t(e - 1)] : 0;
    // A section code holds its count in its low 24 bits.
    if (e <= withsections) points *= int64_t(uint32_t(lib->sections[size_t(e - 1)]) & 0xffffffu);
    at[e + 1] = at[e] + points;
  }
  return starts;
}

// A phase in degrees turned by half a circle.
float XdbTurnPhase(float phase)
{
  return float(std::fmod(double(phase) + 180.0, 360.0));
}

// The bending moments of a bar's point with the kit's sign: reversed, a
// magnitude staying and a phase turning by 180 degrees.
void XdbNegateMoments(int cplx, float* out)
{
  const bool joined = cplx == 5 || cplx == 6;
  for (int g : {1, 2}) {
    if (joined) {
      if (cplx == 6)
        out[2 * g + 1] = XdbTurnPhase(out[2 * g + 1]);
      else
        out[2 * g] = -out[2 * g], out[2 * g + 1] = -out[2 * g + 1];
    } else if (cplx == 4) {
      out[g] = XdbTurnPhase(out[g]);
    } else if (cplx != 2) {
      out[g] = -out[g];
    }
  }
}

// The axial stress added to the first value of a bar's recovery point:
// real and imaginary parts each to their own, magnitude and phase in
// rectangular form (angles in degrees).
template <typename Value>
void XdbAddAxial(const vdm_NASxdbResultRow& r, int u, int point, int cplx, Value value, float* out)
{
  const int a1 = At(r.first, u, point, 7), a2 = At(r.second, u, point, 7);
  if (!a1) return;
  if (r.form != 6) {
    if (cplx == 5)
      out[0] += value(a1), out[1] += a2 ? value(a2) : 0.0f;
    else
      out[0] += cplx == 3 ? (a2 ? value(a2) : 0.0f) : value(a1);
    return;
  }
  const double rad = 3.14159265358979323846 / 180.0;
  const int v1 = At(r.first, u, point, 0), v2 = At(r.second, u, point, 0);
  const double m = value(v1), ph = value(v2) * rad, am = value(a1), ap = a2 ? value(a2) * rad : 0.0;
  const double re = m * std::cos(ph) + am * std::cos(ap), im = m * std::sin(ph) + am * std::sin(ap);
  double phase = std::atan2(im, re) / rad;
  if (phase < 0.0) phase += 360.0;
  const float mag = float(std::hypot(re, im));
  if (cplx == 6)
    out[0] = mag, out[1] = float(phase);
  else
    out[0] = cplx == 4 ? float(phase) : mag;
}

// The row of the grid point force table of number form `form` a code
// names: -1, -2 and -3 the forces at the grid points, an element id the
// element's; -1 for none.
int XdbGpfRow(int code, int form)
{
  const std::vector<vdm_NASxdbResultRow>& t = vdm_NASLib_XDBResultTable();
  const int kind = code == -1 ? 13 : code == -2 ? 14 : code == -3 ? 15 : code > 0 ? 16 : 0;
  for (size_t r = 0; kind && r < t.size(); ++r)
    if (t[r].kind == kind && t[r].form == form) return int(r);
  return -1;
}

// The forces of a grid point force entity into a dataset of kind `kind`:
// false when its rows could not be read.
bool XdbReadGridForces(vdm_NASLib* lib, const vdm_NASxdbResultRow& r, int dsstate, int cplx,
                       int64_t lrec, float* data)
{
  vdm_NASxdbState* st = lib->xdb;
  int caseid = 0;
  vdm_NASxdbioEntryWord5(st->io, &caseid);
  if (caseid == 0) caseid = 1;
  const auto map = st->gridpoints.find(caseid);
  const bool joined = cplx == 5 || cplx == 6, second = cplx == 3 || cplx == 4;
  const int s = joined ? 12 : 6;
  std::vector<int64_t> starts;
  if (r.kind == 16) starts = XdbElemStarts(lib, true, false);
  int keys = 0;
  if (vdm_NASxdbioOpenEntry(st->io, &keys) != 0) {
    vdm_NASxdbioError(st->io);
    return false;
  }
  int expect = 0, node = 0;
  std::unordered_set<int> chain;  // the rows met in the current point's chain
  for (;;) {
    int key[3] = {};
    if (keys == 1) {
      if (vdm_NASxdbioNextKey(st->io, key) != 1) break;
      vdm_NASxdbRowsTake(lib);
    } else {
      int status = 0;
      vdm_NASxdbioNextRecord(st->io, &status);
      if (status != 1) break;
    }
    int cols[3] = {};
    vdm_NASxdbioGetInts(st->io, 1, 3, cols);
    int code = 0, first = 0;
    if (keys == 1) {
      // The rows of one grid point form a chain of links in column 2, each
      // row met once. A link back to a row the chain has met would pass
      // over every row after it: it ends the point.
      if (expect != 0 && chain.count(expect)) expect = 0;
      if (expect != 0 && cols[0] != expect) continue;
      if (expect == 0) {
        chain.clear();
        node = 0;
        if (map != st->gridpoints.end()) {
          const auto found = map->second.find(key[0]);
          if (found != map->second.end()) node = found->second;
        }
      }
      chain.insert(cols[0]);
      expect = cols[1];
      if (key[1] != dsstate) continue;
      code = cols[2];
      first = 4;
    } else {
      if (keys == 3 && cols[2] != dsstate) continue;
      node = 0;
      if (cols[0] > 0) vis_IdTranIndex(lib->nodeidtran, cols[0], &node);
      code = cols[1];
      first = keys + 1;
    }
    if (node < 1 || XdbGpfRow(code, r.form) < 0 ||
        vdm_NASLib_XDBResultTable()[size_t(XdbGpfRow(code, r.form))].kind != r.kind)
      continue;
    int64_t slot = 0;
    if (r.kind != 16) slot = vdm_NASLibSelectPlace(lib, node, int64_t(node - 1) * s, s);
    if (r.kind == 16) {
      // The node's place in the element's node list.
      int e = 0, n = 0;
      vis_IdTranIndex(lib->elemidtran, code, &e);
      if (e < 1 || e > lib->frame.numelem) continue;
      std::vector<int> nodes(64);
      vis_ConnectElemNodeSize(lib->frame.connect, e, &n);
      if (n < 1 || n > 64) continue;
      vis_ConnectElemNode(lib->frame.connect, e, &n, nodes.data());
      const auto at = std::find(nodes.begin(), nodes.begin() + n, node);
      if (at == nodes.begin() + n) continue;
      slot = vdm_NASLibSelectPlace(lib, e, starts[size_t(e)] * s, int64_t(n) * s);
      if (slot >= 0) slot += (at - nodes.begin()) * s;
    }
    if (slot < 0 || slot + s > lrec) continue;
    float v[12] = {};
    vdm_NASxdbioGetFloats(st->io, first, 12, v);
    for (int g = 0; g < 6; ++g) {
      if (joined) {
        data[slot + 2 * g] = v[g];
        data[slot + 2 * g + 1] = v[g + 6];
      } else {
        data[slot + g] = v[second ? g + 6 : g];
      }
    }
  }
  return vdm_NASxdbioError(st->io) == 0;
}

// The ply datasets of the current entity (opened, keys key columns), one
// per state, each with the section table of the plies its elements have.
int XdbIndexPlies(vdm_NASLib* lib, int caseid, int row, int keys)
{
  vdm_NASxdbState* st = lib->xdb;
  const vdm_NASxdbResultRow& r = vdm_NASLib_XDBResultTable()[size_t(row)];
  const int type = XdbCardType(r.card), numel = lib->frame.numelem;
  std::map<int, std::map<int, std::vector<int>>> plies;  // state: element index: plies
  const bool whole =
      XdbEachPly(st, keys, false, [&](int eid, int state, int ply, const std::vector<float>&) {
        if (state == 0 && caseid != 0) state = 1;
        const int e = XdbElemIndex(st, eid, type);
        if (e >= 1 && e <= numel) plies[state][e].push_back(ply);
      });
  if (vdm_NASxdbioError(st->io) || !whole) return vdm_NASxdbInvalid(lib);
  for (const auto& [state, found] : plies) {
    // The section table covers the elements of the entities met before
    // that feed the same dataset.
    char key[64];
    std::snprintf(key, sizeof key, "%d %d %d %d", caseid, state, r.kind, r.root);
    std::map<int, std::vector<int>>& elems = st->plylists[key];
    for (const auto& [e, list] : found) elems[e] = list;
    vsy_CVect* codes = vsy_CVectBegin();
    if (!codes) return vdm_NASxdbMemory(lib);
    vsy_CVectDef(codes, numel);
    XdbPlySect sect;
    for (const auto& [e, list] : elems) {
      for (int ply : list) vdm_SectionPointsAdd(codes, e, 1, ply);
      sect.total += int64_t(list.size());
    }
    int64_t sectnodes = 0;
    const int ok = vdm_NASLibDefPlySections(lib, codes, numel, nullptr, sect.sectname,
                                            sect.laysname, &sect.number, &sectnodes);
    vsy_CVectEnd(codes);
    if (!ok || XdbDeclare(lib, caseid, state, row, &sect)) return vdm_NASxdbMemory(lib);
  }
  return 0;
}

// The values of a ply entity into a dataset of sections: each ply of an
// element in the next of the element's sections. False on a damaged chain.
bool XdbReadPlies(vdm_NASLib* lib, const vdm_NASxdbResultRow& r, int keys, int plytable,
                  int dsstate, int caseid, int cplx, int64_t lrec, float* data)
{
  vdm_NASxdbState* st = lib->xdb;
  char name[64];
  std::snprintf(name, sizeof name, "ELEM.SECT.E:%d", plytable);
  const auto table = lib->plysections.find(name);
  const int numel = lib->frame.numelem;
  if (table == lib->plysections.end() || int(table->second.size()) != numel) return true;
  const bool joined = cplx == 5 || cplx == 6, second = cplx == 3 || cplx == 4;
  const int s = joined ? 2 * r.nval : r.nval;
  std::vector<int64_t> starts(size_t(numel) + 2, 0);
  std::vector<int> count(size_t(numel) + 1, 0), placed(size_t(numel) + 1, 0);
  for (int e = 1; e <= numel; ++e) {
    int t = 0;
    vsy_UnpackTypeNum(table->second[size_t(e - 1)], &t, &count[size_t(e)]);
    starts[size_t(e + 1)] = starts[size_t(e)] + count[size_t(e)];
  }
  const int type = XdbCardType(r.card);
  return XdbEachPly(st, keys, false, [&](int eid, int state, int, const std::vector<float>& words) {
    if (state == 0 && caseid != 0) state = 1;
    if (state != 0 && state != dsstate) return;
    const int e = XdbElemIndex(st, eid, type);
    if (e < 1 || e > numel || placed[size_t(e)] >= count[size_t(e)]) return;
    const int64_t base =
        vdm_NASLibSelectPlace(lib, e, starts[size_t(e)] * s, int64_t(count[size_t(e)]) * s);
    const int64_t slot = base + int64_t(placed[size_t(e)]++) * s;
    if (base < 0 || slot + s > lrec) return;
    auto word = [&](int p) {
      return p >= 1 && size_t(p) <= words.size() ? words[size_t(p - 1)] : 0.0f;
    };
    for (int g = 0; g < r.nval; ++g) {
      const int p1 = At(r.first, 0, 0, g), p2 = At(r.second, 0, 0, g);
      if (joined) {
        data[slot + 2 * g] = word(p1);
        data[slot + 2 * g + 1] = word(p2);
      } else {
        data[slot + g] = word(second ? p2 : p1);
      }
    }
  });
}

// The values of a bar station entity into an element-node dataset: the
// stations at the bar's ends give the values of its two nodes, those
// between them have no place. A bar that an earlier entity of the dataset
// filled keeps its values. False on a damaged chain.
bool XdbReadStations(vdm_NASLib* lib, const vdm_NASxdbResultRow& r, int keys, int dsstate,
                     int caseid, int cplx, const std::vector<int64_t>& starts,
                     std::vector<unsigned char>& filled, int64_t lrec, float* data)
{
  vdm_NASxdbState* st = lib->xdb;
  const int numel = lib->frame.numelem, type = XdbCardType(r.card);
  const int layers = r.layers > 1 ? r.layers : 1;
  const bool joined = cplx == 5 || cplx == 6, second = cplx == 3 || cplx == 4;
  const int s = joined ? 2 * r.nval : r.nval;
  std::vector<unsigned char> mine(size_t(numel) + 1, 0);
  return XdbEachPly(
      st, keys, true, [&](int eid, int state, int end, const std::vector<float>& words) {
        if (state == 0 && caseid != 0) state = 1;
        if ((state != 0 && state != dsstate) || end < 0) return;
        const int e = XdbElemIndex(st, eid, type);
        if (e < 1 || e > numel || (filled[size_t(e)] && !mine[size_t(e)])) return;
        int nodes = 0;
        vis_ConnectElemNodeSize(lib->frame.connect, e, &nodes);
        const int64_t base =
            vdm_NASLibSelectPlace(lib, e, starts[size_t(e)] * s, int64_t(layers) * nodes * s);
        if (base < 0 || end >= nodes || base + int64_t(layers) * nodes * s > lrec) return;
        if (!filled[size_t(e)])
          std::fill(data + base, data + base + int64_t(layers) * nodes * s, 0.0f);
        filled[size_t(e)] = mine[size_t(e)] = 1;
        auto word = [&](int p) {
          return p >= 1 && size_t(p) <= words.size() ? words[size_t(p - 1)] : 0.0f;
        };
        for (int u = 0; u < layers; ++u) {
          float* out = data + base + (int64_t(u) * nodes + end) * s;
          for (int g = 0; g < r.nval; ++g) {
            const int p1 = At(r.first, u, 0, g), p2 = At(r.second, u, 0, g);
            if (joined) {
              if (p1) out[2 * g] = word(p1);
              if (p2) out[2 * g + 1] = word(p2);
            } else if (const int p = second ? p2 : p1) {
              out[g] = word(p);
            }
          }
          if (r.negate) XdbNegateMoments(cplx, out);
        }
      });
}

// The most values of an element's slot that a read places through a plan of the slot.
constexpr int64_t kXdbSlotFloats = 1024;

// The part of a result buffer the read has prepared: every float below `ready` holds its
// value or the buffer's start value. The read mostly passes the buffer in rising places,
// so the stretch before a slot and the slot's own floats are given the start value as the
// slot is reached, and what no row reaches at the end: each float is written once or
// twice while it is in the cache, instead of a clearing pass over the whole buffer first.
struct XdbPrepared {
  float* data;
  int64_t lrec, ready;
  int fill;
  XdbPrepared(float* d, int64_t n, bool prepared, int byte)
      : data(d), lrec(n), ready(prepared ? n : 0), fill(byte)
  {}
  XdbPrepared(const XdbPrepared&) = delete;
  XdbPrepared& operator=(const XdbPrepared&) = delete;
  ~XdbPrepared() { Upto(lrec); }
  // Prepares the floats before `end` (at most lrec).
  void Upto(int64_t end)
  {
    if (end > lrec) end = lrec;
    if (end <= ready) return;
    std::memset(data + ready, fill, size_t(end - ready) * sizeof(float));
    ready = end;
  }
};

// The corner positions of an element's points (from 1), found again only when an
// element's shape differs from the one before it: the rows of a large model come in runs
// of one shape.
struct XdbCorners {
  int shape = -2, maxi = 0, maxj = 0, maxk = 0, count = 0;
  int pos[64] = {};
  // The corners of element e of the given topology: their count.
  int Of(vis_Connect* c, int e, int eshape, int emaxi, int emaxj, int emaxk)
  {
    if (eshape == shape && emaxi == maxi && emaxj == maxj && emaxk == maxk) return count;
    // A polygon or polyhedron lists its nodes as its corners: more than the
    // places here are no element of a result.
    if ((eshape == 8 || eshape == 9) && (emaxi < 0 || emaxi > 64)) {
      shape = -2;
      return 0;
    }
    std::fill(pos, pos + 64, 0);
    int n = 0;
    vis_ConnectElemCorn(c, SYS_ELEM, e, 0, &n, pos);
    shape = eshape, maxi = emaxi, maxj = emaxj, maxk = emaxk, count = n;
    return n;
  }
};

// Where every value of an element's slot comes from in a row (its column, 0 for a zero),
// for the elements of one shape and node count in turn: made again only when an
// element's shape differs from the one before it. The slot is stored as blocks of one
// point's values: each block a copy of one of the few distinct points the slot repeats
// (the centre's at every node, or each corner's), whose values the row's words fill in
// place while their zeros stay.
struct XdbSlotPlans {
  struct Plan {
    int s = 0;
    std::vector<int> from;
    std::vector<int> blockpoint;                // per block of s values: its point
    std::vector<uint32_t> points;               // the points' values, s each
    std::vector<std::pair<size_t, int>> fills;  // a place in points and its column
  };
  int shape = -2, maxi = 0, maxj = 0, maxk = 0, nodes = 0, len = 0;
  Plan plan;
  template <typename Make>
  Plan& For(int eshape, int emaxi, int emaxj, int emaxk, int enodes, int elen, int es, Make make)
  {
    if (eshape != shape || emaxi != maxi || emaxj != maxj || emaxk != maxk || enodes != nodes ||
        elen != len || es != plan.s) {
      plan.s = es;
      plan.from.assign(size_t(elen), 0);
      make(plan.from.data());
      plan.blockpoint.assign(size_t(elen / es), 0);
      plan.points.clear();
      plan.fills.clear();
      std::map<std::vector<int>, int> distinct;
      for (size_t b = 0; b < plan.blockpoint.size(); ++b) {
        const auto first = plan.from.begin() + int64_t(b) * es;
        const auto found =
            distinct.emplace(std::vector<int>(first, first + es), int(distinct.size()));
        plan.blockpoint[b] = found.first->second;
        if (!found.second) continue;
        for (int j = 0; j < es; ++j)
          if (first[j]) plan.fills.emplace_back(plan.points.size() + size_t(j), first[j]);
        plan.points.resize(plan.points.size() + size_t(es), 0);
      }
      shape = eshape, maxi = emaxi, maxj = emaxj, maxk = emaxk, nodes = enodes, len = elen;
    }
    return plan;
  }
  // The slot of a narrow row (its words from column 1, every column the plan names
  // among them) into out.
  static void Store(Plan& p, const unsigned char* row, float* out)
  {
    for (const auto& [at, column] : p.fills)
      std::memcpy(&p.points[at], row + int64_t(column - 1) * 4, 4);
    switch (p.s) {
      case 1:
        return Blocks<1>(p, out);
      case 2:
        return Blocks<2>(p, out);
      case 3:
        return Blocks<3>(p, out);
      case 6:
        return Blocks<6>(p, out);
      case 8:
        return Blocks<8>(p, out);
      case 12:
        return Blocks<12>(p, out);
      case 16:
        return Blocks<16>(p, out);
      default:
        for (size_t b = 0; b < p.blockpoint.size(); ++b)
          std::memcpy(out + int64_t(b) * p.s, &p.points[size_t(p.blockpoint[b] * p.s)],
                      size_t(p.s) * 4);
    }
  }
  // Blocks of S values, each copied in a few moves.
  template <int S>
  static void Blocks(const Plan& p, float* out)
  {
    const uint32_t* points = p.points.data();
    const int* blockpoint = p.blockpoint.data();
    const size_t n = p.blockpoint.size();
    for (size_t b = 0; b < n; ++b)
      std::memcpy(out + b * S, points + size_t(blockpoint[b]) * S, S * 4);
  }
};

// The columns (entity indices) a selection of a read takes, so that the rows of the
// others are passed over with one look; a read without a selection takes all.
struct XdbChosen {
  bool all = true;
  std::vector<unsigned char> mask;
  explicit XdbChosen(vdm_NASLib* lib)
  {
    if (!lib->selectoffs || !lib->selecttable) return;
    all = false;
    for (int k = 1; k <= lib->selectcount; ++k) {
      int column = 0;
      vis_IdTranGetId(lib->selecttable, k, &column);
      if (column < 1) continue;
      if (size_t(column) >= mask.size()) mask.resize(size_t(column) + 1, 0);
      mask[size_t(column)] = 1;
    }
  }
  bool Has(int column) const
  {
    return all || (column >= 0 && size_t(column) < mask.size() && mask[size_t(column)]);
  }
};

}  // namespace

const std::vector<vdm_NASxdbResultRow>& vdm_NASLib_XDBResultTable()
{
  static const std::vector<vdm_NASxdbResultRow> table = BuildTable();
  return table;
}

int vdm_NASLib_XDBIndexResult(vdm_NASLib* lib, int caseid, int row)
{
  vdm_NASxdbState* st = lib->xdb;
  const vdm_NASxdbResultRow& r = vdm_NASLib_XDBResultTable()[size_t(row)];
  if (r.entclass == 1) {
    if (r.kind == 9 && lib->numstructelem == 0) return 0;
    if (r.kind == 10 && lib->numfluidelem == 0) return 0;
  }
  // The ply rows of one layer are read when the library asks for it (flag
  // 1), the in-plane and interlaminar ones apart otherwise.
  if (XdbPlyKind(r.kind) && (r.kind == 42) != (lib->flag01 != 0)) return 0;
  if (r.root == kRootTEMP || r.root == kRootTEMPGRAD || r.root == kRootHEATFLUX) {
    // A heat transfer solution, as the model header tells it.
    lib->analysis = 2;
    lib->param8 = 2;
  }
  int keys = 0;
  // Rows that cannot be reached are a damaged file, not a result left out.
  if (vdm_NASxdbioOpenEntry(st->io, &keys) != 0) {
    vdm_NASxdbioError(st->io);
    return vdm_NASxdbInvalid(lib);
  }
  if (XdbPlyKind(r.kind)) return XdbIndexPlies(lib, caseid, row, keys);
  std::set<int> states;
  if (r.kind == 6) {
    // The states of bar stations are those of their bars' rows, chain
    // records aside.
    const bool whole =
        XdbEachPly(st, keys, true, [&](int, int state, int, const std::vector<float>&) {
          states.insert(state == 0 && caseid != 0 ? 1 : state);
        });
    if (vdm_NASxdbioError(st->io) || !whole) return vdm_NASxdbInvalid(lib);
    for (const int state : states)
      if (XdbDeclare(lib, caseid, state, row)) return vdm_NASxdbMemory(lib);
    return 0;
  }
  for (;;) {
    int key[3] = {};
    if (vdm_NASxdbioNextKey(st->io, key) != 1) break;
    int state = key[1];
    if (state == 0 && caseid != 0) state = 1;
    if (states.count(state)) {
      // The states of a node entity are those of its first node.
      if (r.entclass == 1) break;
      continue;
    }
    states.insert(state);
    if (const int code = XdbDeclare(lib, caseid, state, row)) return vdm_NASxdbMemory(lib);
  }
  return vdm_NASxdbioError(st->io) ? vdm_NASxdbInvalid(lib) : 0;
}

int vdm_NASLib_XDBEntityType(vdm_NASLib* lib, int idst)
{
  vdm_NASDataLoc* loc = vdm_NASLibDatasetLoc(lib, idst);
  if (!loc) return 0;
  const std::vector<vdm_NASxdbResultRow>& table = vdm_NASLib_XDBResultTable();
  // Every entity of a dataset holds the same kind of entity.
  vdm_NASDataLocInitItems(loc);
  char item[256];
  void* object = nullptr;
  int pos = 0, page = 0, row = 0;
  vdm_NASDataLocNextItem(loc, item, &object, &pos, &page, &row);
  if (!item[0] || row < 0 || size_t(row) >= table.size()) return 0;
  const int entclass = table[size_t(row)].entclass;
  return entclass == 1 || entclass == 4 ? entclass : 0;
}

void vdm_NASLib_XDBReadResult(vdm_NASLib* lib, int idst, int64_t lrec, float* data, int prepared,
                              int fill)
{
  XdbPrepared ready(data, lrec, prepared != 0, fill);
  vdm_NASxdbState* st = lib->xdb;
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(lib->library, idst, &ds);
  void* user = nullptr;
  if (ds) vdm_DatasetGetPtr(ds, &user);
  if (!user || !st) return;
  auto* loc = static_cast<vdm_NASDataLoc*>(user);
  uint64_t position = 0;
  int kind = 0, form = 0, nval = 0, cplx = 0, dsstate = 0, caseid = 0, sectioned = 0;
  vdm_NASDataLocGet(loc, &position, &kind, &form, &nval, &cplx, &dsstate, &caseid);
  vdm_NASDataLocGetOpt1(loc, &sectioned);
  const bool joined = cplx == 5 || cplx == 6;
  const bool second = cplx == 3 || cplx == 4;
  const int s = joined ? 2 * nval : nval;
  const std::vector<vdm_NASxdbResultRow>& table = vdm_NASLib_XDBResultTable();
  vis_Connect* c = lib->frame.connect;
  std::vector<int64_t> starts;
  std::vector<int> nodesizes;
  std::vector<unsigned char> filled;
  XdbCorners corners;
  bool failed = false;
  int wordsize = 4;
  {
    const unsigned char* none = nullptr;
    int64_t count = 0;
    vdm_NASxdbioRecordWords(st->io, &none, &count, &wordsize);
  }
  // The columns a selection takes, so that the rows of the others are passed over with
  // one look.
  const XdbChosen chosen(lib);
  vdm_NASDataLocInitItems(loc);
  for (;;) {
    char item[256];
    void* object = nullptr;
    int pos = 0, page = 0, row = 0;
    vdm_NASDataLocNextItem(loc, item, &object, &pos, &page, &row);
    if (!item[0]) break;
    if (row < 0 || size_t(row) >= table.size()) continue;
    const vdm_NASxdbResultRow& r = table[size_t(row)];
    char name[9];
    vdm_NASxdbioSeekEntry(st->io, pos, page, name);
    int keys = 0;
    if (std::strcmp(name, r.name) != 0 || vdm_NASxdbioOpenEntry(st->io, &keys) != 0) {
      vdm_NASxdbioError(st->io);
      failed = true;
      continue;
    }
    // Grid point forces, plies and stations place their values as they come.
    if ((r.kind >= 13 && r.kind <= 16) || XdbPlyKind(r.kind) || r.kind == 6) ready.Upto(lrec);
    if (r.kind >= 13 && r.kind <= 16) {
      if (!XdbReadGridForces(lib, r, dsstate, cplx, lrec, data)) failed = true;
      continue;
    }
    if (XdbPlyKind(r.kind)) {
      int plytable = 0;
      vdm_NASDataLocGetOpt2(loc, &plytable);
      if (!XdbReadPlies(lib, r, keys, plytable, dsstate, caseid, cplx, lrec, data)) failed = true;
      if (vdm_NASxdbioError(st->io)) failed = true;
      continue;
    }
    const int type = XdbCardType(r.card);
    if (r.entclass == 4 && starts.empty()) {
      starts = XdbElemStarts(lib, r.elemnode != 0, sectioned != 0, &nodesizes);
      filled.assign(size_t(lib->frame.numelem) + 1, 0);
    }
    if (r.kind == 6) {
      if (!XdbReadStations(lib, r, keys, dsstate, caseid, cplx, starts, filled, lrec, data))
        failed = true;
      if (vdm_NASxdbioError(st->io)) failed = true;
      continue;
    }
    const int layers = r.layers > 1 ? r.layers : 1;
    // The words every point of a row gives, found once for the entity: per
    // layer and point the places in the slot and the word positions, those
    // of scalar and heat flux rows marked where -1 means not computed.
    struct Pick {
      int off, p;
      bool unmark;
    };
    std::vector<Pick> picks;
    int pickfrom[33] = {};
    const bool unmarking = !joined && (r.kind == 3 || r.kind == 36 || r.kind == 69);
    for (int k = 0; k < 32; ++k) {
      pickfrom[k] = int(picks.size());
      for (int g = 0; g < nval; ++g) {
        const int p1 = At(r.first, k / 8, k % 8, g), p2 = At(r.second, k / 8, k % 8, g);
        if (joined) {
          if (p1) picks.push_back({2 * g, p1, false});
          if (p2) picks.push_back({2 * g + 1, p2, false});
        } else if (const int p = second ? p2 : p1) {
          picks.push_back({g, p, unmarking});
        }
      }
    }
    pickfrom[32] = int(picks.size());
    // Rows whose words need no look at their marks are copied word for word where a
    // narrow row holds every word the points take (straight, below).
    int lastword = 0;
    for (const Pick& q : picks) lastword = std::max(lastword, q.p + keys);
    const bool plain = !unmarking && r.kind != 8;
    // What a point's values go through after they are placed.
    const bool turned = r.transform && nval == 6 && cplx != 2 && cplx != 4;
    const bool bare = plain && !turned && !r.negate && r.kind != 11;
    XdbSlotPlans plans;
    // Where every value of a slot of the element-node layout comes from: the centre's
    // words at every node or each corner's at its own.
    auto makeplan = [&](int* from, int nodes, int ncorn, const int* corner) {
      for (int u = 0; u < layers && u < 4; ++u)
        for (int t = 0; t < (r.centre ? nodes : std::min(ncorn, 8)); ++t) {
          const int place = r.centre ? t : corner[t] - 1, k = 8 * u + (r.centre ? 0 : t);
          if (place < 0 || place >= nodes) continue;
          int* at = from + (int64_t(u) * nodes + place) * s;
          for (int i = pickfrom[k]; i < pickfrom[k + 1]; ++i)
            at[picks[size_t(i)].off] = picks[size_t(i)].p + keys;
        }
    };
    // One row of the entity, whichever its layout.
    auto one = [&](const int* key, const unsigned char* words, int64_t nwords) {
      int state = key[1];
      if (state == 0 && caseid != 0) state = 1;
      if (state != 0 && state != dsstate) return;
      // The value of position p of the row, in the part the dataset holds:
      // taken from the row's words where they lie, as every point of a row
      // reads several of them.
      st->row = words;
      st->rowwords = nwords;
      st->rowws = wordsize;
      auto value = [&](int p) { return vdm_NASxdbStateFloat(st, p + keys); };
      auto marked = [&](int p) { return vdm_NASxdbStateInt(st, p + keys) == -1; };
      // Beam rows write -1 for a value the station lacks: it stores 0.
      auto beamvalue = [&](int p) { return r.kind == 8 && marked(p) ? 0.0f : value(p); };
      const bool straight = plain && st->rowws == 4 && st->rowwords >= lastword;
      auto put = [&](int64_t slot, int u, int t, float* out) {
        const int k = 8 * u + t;
        if (k < 0 || k >= 32) return;
        if (straight) {
          const unsigned char* words = st->row + int64_t(keys - 1) * 4;
          for (int i = pickfrom[k]; i < pickfrom[k + 1]; ++i) {
            const Pick& q = picks[size_t(i)];
            if (slot + q.off < lrec) std::memcpy(out + q.off, words + int64_t(q.p) * 4, 4);
          }
          return;
        }
        for (int i = pickfrom[k]; i < pickfrom[k + 1]; ++i) {
          const Pick& q = picks[size_t(i)];
          // Scalar and heat flux rows mark a value not computed with -1.
          if (slot + q.off < lrec && !(q.unmark && marked(q.p))) out[q.off] = beamvalue(q.p);
        }
      };
      if (r.entclass == 1) {
        int index = 0;
        if (key[0] > 0) vis_IdTranIndex(lib->nodeidtran, key[0], &index);
        if (index < 1 || !chosen.Has(index)) return;
        if (r.kind == 9 || r.kind == 10) {
          // The rows of one entity serve the structure's datasets and the
          // fluid's, each taking the nodes of its own elements.
          int fluid = 0;
          vis_ConnectNodeAssoc(c, kXdbFluidNode, 1, &index, &fluid);
          if ((fluid == 1) != (r.kind == 10)) return;
        }
        const int64_t slot = vdm_NASLibSelectPlace(lib, index, int64_t(index - 1) * s, s);
        if (slot < 0 || slot + s > lrec) return;
        ready.Upto(slot + s);
        // An entity with a row has every value defined, those the row
        // lacks 0.
        std::fill(data + slot, data + slot + s, 0.0f);
        put(slot, 0, 0, data + slot);
        return;
      }
      const int e = XdbRowElement(st, key[0], type, r.kind);
      if (e < 1 || e > lib->frame.numelem || !chosen.Has(e)) return;
      if (!r.elemnode) {
        const int64_t base =
            vdm_NASLibSelectPlace(lib, e, starts[size_t(e)] * s, int64_t(layers) * s);
        if (base < 0 || base + int64_t(layers) * s > lrec) return;
        ready.Upto(base + int64_t(layers) * s);
        std::fill(data + base, data + base + int64_t(layers) * s, 0.0f);
        for (int u = 0; u < layers; ++u) {
          float* out = data + base + int64_t(u) * s;
          put(base + int64_t(u) * s, u, 0, out);
          // Solid stresses and strains to the model's axes.
          // A magnitude or a phase alone does not turn with the axes.
          if (r.transform && nval == 6 && cplx != 2 && cplx != 4)
            vdm_NASLib_TransformResult(lib, e, std::abs(r.transform), 0, 0, 0, 0, 6,
                                       r.transform < 0, joined ? cplx : 0, out);
        }
        return;
      }
      if (filled[size_t(e)] && !r.centre) return;
      // The node counts were fetched with the layout; one past them is asked.
      int nodes = 0;
      if (size_t(e) <= nodesizes.size())
        nodes = nodesizes[size_t(e - 1)];
      else
        vis_ConnectElemNodeSize(c, e, &nodes);
      if (nodes < 1 || nodes > 64) return;
      const int64_t len = int64_t(layers) * nodes * s;
      const int64_t natural = starts[size_t(e)] * s;
      const int64_t base = lib->selectoffs ? vdm_NASLibSelectPlace(lib, e, natural, len) : natural;
      if (base < 0 || base + len > lrec) return;
      // One point at every node takes nothing of the element's shape.
      int shape = -1, maxi = 0, maxj = 0, maxk = 0;
      if (!r.centre) vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
      // The points of a row are the element's corners in its own order, or
      // its one point at every node; a three-node beam gives its ends and
      // then its middle node.
      static const int kBeamPoints[3] = {1, 3, 2};
      int ncorn = 0;
      const int* corner = kBeamPoints;
      if (r.kind == 8) {
        ncorn = std::min(nodes, 3);
      } else if (!r.centre) {
        ncorn = corners.Of(c, e, shape, maxi, maxj, maxk);
        corner = corners.pos;
      }
      const bool fresh = !filled[size_t(e)];
      filled[size_t(e)] = 1;
      // A slot met first starts from zeros: one past the part prepared
      // before, or cleared below.
      const bool unseen = base >= ready.ready;
      if (straight && bare && fresh && len <= kXdbSlotFloats &&
          (unseen || lib->selectoffs || lib->frame.mode1)) {
        // A slot of zeros takes every value from the plan of its element's
        // shape: the centre's words at every node or each corner's at its
        // own, zeros elsewhere, stored in one pass.
        XdbSlotPlans::Plan& plan =
            plans.For(shape, maxi, maxj, maxk, nodes, int(len), s,
                      [&](int* from) { makeplan(from, nodes, ncorn, corner); });
        ready.Upto(unseen ? base : base + len);
        float* out = data + base;
        plans.Store(plan, st->row, out);
        if (!r.centre && maxi == 3 && r.kind != 8 && ncorn < nodes)
          for (int u = 0; u < layers; ++u)
            vdm_FillMidsideValues(shape, maxi, maxj, s, out + int64_t(u) * nodes * s);
        if (unseen) ready.ready = base + len;
        return;
      }
      ready.Upto(base + len);
      // A whole read in the library's plain mode prepares its slots with zeros.
      if (fresh && (lib->selectoffs || lib->frame.mode1))
        std::fill(data + base, data + base + len, 0.0f);
      for (int u = 0; u < layers; ++u) {
        // One point at every node of an element met first: every node
        // starts from the same zeros and takes the same values, so the
        // first node's are copied to the others.
        const bool copied = r.centre && fresh;
        for (int t = 0; t < (r.centre ? nodes : ncorn); ++t) {
          if (copied && t > 0) {
            const float* from = data + base + int64_t(u) * nodes * s;
            std::copy(from, from + s, data + base + (int64_t(u) * nodes + t) * s);
            continue;
          }
          const int place = r.centre ? t : corner[t] - 1, point = r.centre ? 0 : t;
          if (place < 0 || place >= nodes || point >= 8) continue;
          float* out = data + base + (int64_t(u) * nodes + place) * s;
          put(base + (int64_t(u) * nodes + place) * s, u, point, out);
          if (turned)
            vdm_NASLib_TransformResult(lib, e, std::abs(r.transform), 0, 0, 0, 0, 6,
                                       r.transform < 0, joined ? cplx : 0, out);
          if (r.negate) XdbNegateMoments(cplx, out);
          if (r.kind == 11) XdbAddAxial(r, u, point, cplx, value, out);
        }
        // The mid-side nodes of a quadratic element take the means of the
        // corners of their edges.
        if (!r.centre && maxi == 3 && r.kind != 8 && ncorn < nodes)
          vdm_FillMidsideValues(shape, maxi, maxj, s, data + base + int64_t(u) * nodes * s);
      }
    };
    // A whole read of an element-node entity of one point at every node: the rows of
    // elements met first, whose narrow words hold every value, store their slots from
    // the plan in a loop of their own (most rows of a large result); the others, and
    // every row of other entities, go the general way.
    const bool centrerun = r.entclass == 4 && r.elemnode && r.centre && bare && wordsize == 4 &&
                           !lib->selectoffs && r.kind != 8;
    for (;;) {
      int key[3] = {};
      const unsigned char* words = nullptr;
      int64_t nwords = 0;
      if (vdm_NASxdbioNextKeyWords(st->io, key, &words, &nwords) != 1) break;
      if (centrerun && nwords >= lastword) {
        int state = key[1];
        if (state == 0 && caseid != 0) state = 1;
        if (state != 0 && state != dsstate) continue;
        const int e = XdbRowElement(st, key[0], type, r.kind);
        if (e < 1 || e > lib->frame.numelem) continue;
        const int nodes = size_t(e) <= nodesizes.size() ? nodesizes[size_t(e - 1)] : 0;
        const int64_t len = int64_t(layers) * nodes * s, base = starts[size_t(e)] * s;
        if (!filled[size_t(e)] && nodes >= 1 && nodes <= 64 && len <= kXdbSlotFloats &&
            base >= ready.ready && base + len <= lrec) {
          filled[size_t(e)] = 1;
          XdbSlotPlans::Plan& plan = plans.For(-1, 0, 0, 0, nodes, int(len), s, [&](int* from) {
            makeplan(from, nodes, 0, nullptr);
          });
          ready.Upto(base);
          plans.Store(plan, words, data + base);
          ready.ready = base + len;
          continue;
        }
      }
      one(key, words, nwords);
    }
    if (vdm_NASxdbioError(st->io)) failed = true;
  }
  // Rows of the dataset's entities that cannot be reached leave values
  // unread: the dataset is not whole, which the caller must learn.
  if (failed) vdm_NASxdbInvalidIn(lib, "vdm_NASLibReadDataset");
}

int vdm_NASLib_XDBGridPointMap(vdm_NASLib* lib, int caseid)
{
  vdm_NASxdbState* st = lib->xdb;
  std::unordered_map<int, int>& map = st->gridpoints[caseid];
  int divisor = 1;
  return vdm_NASxdbEachRow(lib, [&]() {
    const int id = vdm_NASxdbInt(lib, 1), point = vdm_NASxdbInt(lib, 2);
    if (id < 0) return 0;
    if (id == 0) {
      if (point > 0) divisor = point;
      return 0;
    }
    int index = 0;
    vis_IdTranIndex(lib->nodeidtran, id / divisor, &index);
    map[point] = index;
    return 0;
  });
}

int vdm_NASLib_XDBGridPointForces(vdm_NASLib* lib, int caseid, int form)
{
  vdm_NASxdbState* st = lib->xdb;
  int keys = 0;
  if (vdm_NASxdbRowsBegin(lib, &keys)) return 1;
  std::set<std::pair<int, int>> declared;  // (table row, state)
  for (;;) {
    int key[3] = {};
    if (keys == 1) {
      if (vdm_NASxdbioNextKey(st->io, key) != 1) break;
      vdm_NASxdbRowsTake(lib);
    } else {
      const int got = vdm_NASxdbRowsNext(lib);
      if (got < 0) return 1;
      if (got == 0) break;
    }
    const int state = keys == 1 ? key[1] : keys == 2 ? 1 : vdm_NASxdbInt(lib, 3);
    const int code = vdm_NASxdbInt(lib, keys == 1 ? 3 : 2);
    const int row = XdbGpfRow(code, form);
    if (row < 0 || !declared.insert({row, state}).second) continue;
    if (XdbDeclare(lib, caseid, state, row)) return vdm_NASxdbMemory(lib);
  }
  return vdm_NASxdbioError(st->io) ? vdm_NASxdbInvalid(lib) : 0;
}
