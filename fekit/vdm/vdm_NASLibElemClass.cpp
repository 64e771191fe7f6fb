// The element result kinds and the classification of an element table from
// its block name and first identification record.
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibElem.h"

#include <cstring>

extern "C" {

// Root and components as codes of the kit's dataset-name tables.
// clang-format off
const vdm_NASElemKind vdm_NASElemResultTable[VDM_NASELEM_NUMKINDS] = {
    {-1, 0, {-1, -1, -1}},  // 0 none
    {35, 0, {-1, -1, -1}},  // 1 S
    {35, 1, {10, -1, -1}},  // 2 S VONMISES
    {35, 1, {48, -1, -1}},  // 3 S TORSION
    {35, 1, {103, -1, -1}},  // 4 S PRINCIPAL
    {30, 0, {-1, -1, -1}},  // 5 E
    {30, 2, {33, 34, -1}},  // 6 E EQUIV PLAST
    {30, 2, {33, 35, -1}},  // 7 E EQUIV CREEP
    {94, 0, {-1, -1, -1}},  // 8 SFM
    {95, 0, {-1, -1, -1}},  // 9 SEK
    {145, 0, {-1, -1, -1}},  // 10 EN_FORC
    {98, 0, {-1, -1, -1}},  // 11 SE
    {125, 0, {-1, -1, -1}},  // 12 SE_PERCENT
    {51, 0, {-1, -1, -1}},  // 13 SE_DENSITY
    {177, 1, {58, -1, -1}},  // 14 STRENGTH_RATIO PLY
    {177, 1, {57, -1, -1}},  // 15 STRENGTH_RATIO INTERLAMINAR
    {67, 1, {58, -1, -1}},  // 16 FAIL_INDEX PLY
    {67, 1, {57, -1, -1}},  // 17 FAIL_INDEX INTERLAMINAR
    {97, 0, {-1, -1, -1}},  // 18 KE
    {126, 0, {-1, -1, -1}},  // 19 KE_PERCENT
    {60, 0, {-1, -1, -1}},  // 20 KE_DENSITY
    {39, 0, {-1, -1, -1}},  // 21 THICKNESS
    {19, 1, {62, -1, -1}},  // 22 PRES GASKET
    {105, 1, {62, -1, -1}},  // 23 CLOSURE GASKET
    {105, 2, {62, 34, -1}},  // 24 CLOSURE GASKET PLAST
    {35, 2, {62, 45, -1}},  // 25 S GASKET YIELD
    {108, 1, {62, -1, -1}},  // 26 STAT GASKET
    {67, 0, {-1, -1, -1}},  // 27 FAIL_INDEX
    {70, 0, {-1, -1, -1}},  // 28 TEMP_GRAD
    {6, 0, {-1, -1, -1}},  // 29 HEAT_FLUX
    {6, 1, {29, -1, -1}},  // 30 HEAT_FLUX TOT
    {146, 0, {-1, -1, -1}},  // 31 EN_FLUX
    {139, 1, {66, -1, -1}},  // 32 SAFE_FACT TENS
    {139, 1, {67, -1, -1}},  // 33 SAFE_FACT COMP
    {121, 0, {-1, -1, -1}},  // 34 SF
    {122, 0, {-1, -1, -1}},  // 35 SD
    {35, 1, {58, -1, -1}},  // 36 S PLY
    {30, 1, {58, -1, -1}},  // 37 E PLY
    {35, 1, {47, -1, -1}},  // 38 S NONLIN
    {30, 1, {47, -1, -1}},  // 39 E NONLIN
    {3, 1, {98, -1, -1}},  // 40 R GPF
    {3, 2, {139, 98, -1}},  // 41 R MPC GPF
    {2, 1, {98, -1, -1}},  // 42 XF GPF
    {18, 1, {98, -1, -1}},  // 43 TF GPF
    {94, 1, {47, -1, -1}},  // 44 SFM NONLIN
    {28, 0, {-1, -1, -1}},  // 45 UNKNOWN
    {35, 1, {94, -1, -1}},  // 46 S AXIAL
    {35, 1, {57, -1, -1}},  // 47 S INTERLAMINAR
    {30, 1, {57, -1, -1}},  // 48 E INTERLAMINAR
    {30, 1, {48, -1, -1}},  // 49 E TORSION
    {30, 1, {94, -1, -1}},  // 50 E AXIAL
    {177, 2, {58, 117, -1}},  // 51 STRENGTH_RATIO PLY SOLID
    {177, 2, {57, 117, -1}},  // 52 STRENGTH_RATIO INTERLAMINAR SOLID
    {67, 2, {58, 117, -1}},  // 53 FAIL_INDEX PLY SOLID
    {67, 2, {57, 117, -1}},  // 54 FAIL_INDEX INTERLAMINAR SOLID
    {163, 0, {-1, -1, -1}},  // 55 POWER
    {173, 0, {-1, -1, -1}},  // 56 POWER_DENSITY
    {98, 1, {129, -1, -1}},  // 57 SE ERROR
    {35, 2, {130, 129, -1}},  // 58 S NORM ERROR
    {35, 1, {130, -1, -1}},  // 59 S NORM
    {4, 1, {110, -1, -1}},  // 60 V ACOUSTIC
    {5, 1, {110, -1, -1}},  // 61 A ACOUSTIC
    {19, 1, {110, -1, -1}},  // 62 PRES ACOUSTIC
    {30, 1, {10, -1, -1}},  // 63 E VONMISES
    {35, 2, {58, 10, -1}},  // 64 S PLY VONMISES
    {30, 2, {58, 10, -1}},  // 65 E PLY VONMISES
    {19, 0, {-1, -1, -1}},  // 66 PRES
    {19, 0, {-1, -1, -1}},  // 67 PRES
    {61, 1, {144, -1, -1}},  // 68 DAMAGE COHESIVE
    {102, 2, {144, 51, -1}},  // 69 SEP COHESIVE NORMAL
    {1, 2, {144, 85, -1}},  // 70 D COHESIVE SLIP
    {19, 1, {144, -1, -1}},  // 71 PRES COHESIVE
    {165, 1, {144, -1, -1}},  // 72 TRAC COHESIVE
    {61, 1, {58, -1, -1}},  // 73 DAMAGE PLY
    {100, 1, {143, -1, -1}},  // 74 ENERGY DAMAGE
    {108, 1, {143, -1, -1}},  // 75 STAT DAMAGE
    {42, 1, {145, -1, -1}},  // 76 SCALARS BOLT
    {47, 0, {-1, -1, -1}},  // 77 SDV
    {144, 1, {146, -1, -1}},  // 78 GAP CHOCKING
    {62, 1, {110, -1, -1}},  // 79 DIST ACOUSTIC
    {35, 2, {10, 128, -1}},  // 80 S VONMISES SHELL
    {8, 1, {158, -1, -1}},  // 81 DENS NORMALIZED
    {157, 0, {-1, -1, -1}},  // 82 ROT_ANG
    {157, 0, {-1, -1, -1}},  // 83 ROT_ANG
    {78, 2, {58, 143, -1}},  // 84 CRACK_DENSITY PLY DAMAGE
    {34, 1, {182, -1, -1}},  // 85 TIME INACTIVE
    {165, 0, {-1, -1, -1}},  // 86 TRAC
    {35, 1, {80, -1, -1}},  // 87 S LOCAL (a bush's six values)
    {30, 1, {80, -1, -1}},  // 88 E LOCAL (a bush's six values)
};
// clang-format on

}  // extern "C"

namespace {

struct NASRowList {
  vdm_NASResultRow* rows;
  int n;
  void Add(int kind, int extract, int nval)
  {
    if (n < VDM_NASELEM_MAXROWS) rows[n++] = {kind, extract, nval};
  }
};

}  // namespace

extern "C" {

int vdm_NASLibElemRowTakesType(int kind, int nval, int type)
{
  const bool bushrow = kind == 87 || kind == 88;
  const bool tensorrow = (kind == 1 || kind == 5) && nval == 6;
  return !((bushrow && type != 102) || (tensorrow && type == 102));
}

int vdm_NASLibNameIn(const char* name8, const char* names)
{
  size_t len = 8;
  while (len > 0 && (name8[len - 1] == ' ' || name8[len - 1] == 0)) --len;
  for (const char* p = names; *p;) {
    const char* e = p;
    while (*e && *e != ' ') ++e;
    if (size_t(e - p) == len && std::memcmp(p, name8, len) == 0) return 1;
    p = *e ? e + 1 : e;
  }
  return 0;
}

int vdm_NASLibShellType(int type, int nx)
{
  switch (type) {
    case 33:
    case 74:
    case 64:
    case 82:
    case 75:
    case 70:
    case 144:
    case 237:
      return 1;
    default:
      return nx && (type == 227 || type == 228 || (type >= 341 && type <= 346));
  }
}

int vdm_NASLibElemComplexFormat(int sortcode, int format)
{
  if (sortcode == 0 || sortcode == 2)
    format = 0;
  else if ((sortcode == 1 || sortcode == 3) && format != 3)
    format = 2;
  return format == 2 ? 1 : format == 3 ? 2 : 0;
}

void vdm_NASLibClassifyElemTable(vdm_NASLib* lib, const char* name, const int* ident, int family,
                                 vdm_NASElemTableDesc* desc, vdm_NASResultRow* rows)
{
  std::memset(desc, 0, sizeof *desc);
  const bool nx = lib->flavour == 7;
  desc->approach = ident[0] / 10;
  const int tablecode = ident[1] % 100;
  const int sortcode = ident[1] / 1000;
  const int randomcode = (ident[1] / 100) % 10;
  const int elemtype = ident[2];
  const int format = ident[8];
  const int stresscode = vdm_NASLibNameIn(name, "RSOEN1") ? 15 : ident[10];
  const bool strains = (stresscode & 2) != 0;
  const bool fibre = (stresscode & 4) != 0;
  desc->randomkind = (sortcode >= 4 && sortcode <= 6) ? ident[7] : 0;
  if (vdm_NASLibNameIn(name, "OESXRMS1 OESXRM1C OESXNO1 OESXNO1C"))
    desc->vonmiseskind = 1;
  else if (vdm_NASLibNameIn(name,
                            "OESVM1 OESVM1C OESVM2 OESVM2C OSTRVM1 OSTRVM1C OSTRVM2 OSTRVM2C"))
    desc->vonmiseskind = 2;
  const bool shell = vdm_NASLibShellType(elemtype, nx);
  if (nx) {
    if (desc->vonmiseskind == 1)
      desc->nxvonmises = ident[17];
    else
      desc->stresskind = ident[17];
  }
  if (nx && vdm_NASLibNameIn(name,
                             "OES1G OCKGAP1G OSTR1G OSTR1ING OSTR1CRG OSTR1ELG OSTR1PLG "
                             "OSTR1THG"))
    desc->gridflag = 1;
  lib->energyown = vdm_NASLibNameIn(name, "RSOEE1") ? 1 : 0;
  desc->thermal = ident[22];
  if (family == 2) {
    if (vdm_NASLibNameIn(name, "HOEF1")) {
      desc->thermal = 1;
      lib->heatforce = 1;
    } else if (vdm_NASLibNameIn(name, "OEF1 OEF1X") && desc->thermal == 0 &&
               (lib->thermalmat || lib->heatforce)) {
      desc->thermal = 1;
    }
  }
  desc->sort = (sortcode == 0 || sortcode == 1 || sortcode == 4) ? 1 : 2;
  if (randomcode != 0 && (sortcode == 1 || sortcode == 3 || sortcode == 4 || sortcode == 6)) {
    switch (randomcode) {
      case 6:
        desc->randomkind = 1;
        break;
      case 7:
        desc->randomkind = 2;
        break;
      case 8:
        desc->randomkind = 3;
        break;
      case 9:
        desc->randomkind = 4;
        break;
      case 5:
        desc->randomkind = 5;
        break;
      default:
        break;
    }
  }
  desc->complexformat = vdm_NASLibElemComplexFormat(sortcode, format);

  NASRowList list{rows, 0};
  int& cls = desc->tableclass;
  if (vdm_NASLibNameIn(name, "OERPEL1")) {
    list.Add(55, 1, 1);
    list.Add(56, 2, 1);
    cls = -36;
  } else if (vdm_NASLibNameIn(name, "OERRES OERREP OERRSS OERRSP")) {
    desc->maxflag = ident[11];
    if (ident[10] != 0) {
      list.Add(58, 1, 1);
      list.Add(59, 2, 1);
    } else {
      list.Add(57, 1, 1);
      list.Add(11, 2, 1);
    }
    cls = -37;
  } else if (vdm_NASLibNameIn(name, "OESNLXR OESNLXD OESNL1X")) {
    cls = -28;
  } else if (vdm_NASLibNameIn(name, "LCROES1 RMSOES1 PKOES1 LCROEN1 RMSOEN1 PKOEN1")) {
    cls = -3;
    const int bits = ident[19] & 0xffff;
    const bool stress = vdm_NASLibNameIn(name, "LCROES1 RMSOES1 PKOES1");
    if (bits & 0x3f00) {
      if (stress)
        list.Add(1, 1, 6);
      else
        list.Add(5, 10, 6);
    }
    if (bits & 0x4000) list.Add(2, 4, 1);
  } else if (vdm_NASLibNameIn(name, "RMSOESS LCROESS PKOESS")) {
    list.Add(1, 1, 1);
    cls = -25;
  } else if (vdm_NASLibNameIn(name, "RMSOESN LCROESN")) {
    list.Add(5, 1, 1);
    cls = -25;
  } else if (vdm_NASLibNameIn(name, "RMSOES1C LCROES1C PKOES1C")) {
    list.Add(36, 1, 1);
    cls = -39;
  } else if (vdm_NASLibNameIn(name, "RMSOEN1C LCROEN1C")) {
    list.Add(37, 1, 1);
    cls = -39;
  } else if (vdm_NASLibNameIn(name, "RMSOEFS LCROEFS PKOEFS")) {
    list.Add(8, 1, 1);
    cls = -26;
  } else if (vdm_NASLibNameIn(name, "RMSOEGFS LCROEGFS PKOEGFS")) {
    list.Add(10, 1, 1);
    cls = -27;
  } else if (vdm_NASLibNameIn(name, "ELRSCALV")) {
    list.Add(45, 1, 1);
    cls = -29;
  } else if (desc->thermal != 0 && desc->thermal != 2 && desc->thermal != 3) {
    if (tablecode == 4) {
      list.Add(28, 1, 3);
      list.Add(29, 4, 3);
      cls = -6;
    }
  } else if (tablecode == 4) {
    list.Add(8, 1, 8);
    cls = -4;
  } else if (tablecode == 5) {
    cls = -3;
    if (!strains) {
      list.Add(1, 1, 6);
    } else if (fibre || !shell) {
      list.Add(5, 10, 6);
    } else {
      list.Add(9, 1, 8);
      desc->curvature = 1;
    }
    if (vdm_NASLibNameIn(name,
                         "OES1C OES2C OESCP OESCPR OESVM1C OESVM2C OESXRM1C OESXNO1C OESNO1C "
                         "RAPCONS RAPDATC RAPNATC RAPEATC")) {
      rows[0].kind = 36;
      rows[0].extract = 1;
      cls = -8;
    } else if (vdm_NASLibNameIn(name,
                                "OSTR1C OSTR2C OSTR1ELC OSTR1THC OSTR1PLC OSTR1CRC OESTRCP "
                                "OESTRCPR OSTRVM1C OSTRVM2C OSTRMS1C OSTNO1C RAQCONS RAQDATC "
                                "RAQNATC RAQEATC")) {
      rows[0].kind = 37;
      rows[0].extract = 1;
      cls = -8;
    }
    const bool cvm = vdm_NASLibNameIn(name, "OESVM1C OESVM2C");
    if (vdm_NASLibNameIn(name, "OESVM1 OESVM2") || cvm || desc->nxvonmises) {
      list.Add((desc->nxvonmises || cvm) ? 64 : 2, 11, 1);
    } else if (vdm_NASLibNameIn(name, "OSTRVM1 OSTRVM2 OSTRVM1C OSTRVM2C")) {
      list.Add(vdm_NASLibNameIn(name, "OSTRVM1C OSTRVM2C") ? 65 : 63, 11, 1);
    }
  } else if (tablecode == 18) {
    list.Add(11, 1, 1);
    list.Add(12, 2, 1);
    list.Add(13, 3, 1);
    cls = -2;
  } else if (tablecode == 36) {
    list.Add(18, 1, 1);
    list.Add(19, 2, 1);
    list.Add(20, 3, 1);
    cls = -2;
  } else if (tablecode == 25) {
    cls = -32;
    if (vdm_NASLibNameIn(name, "OEFIIS"))
      list.Add(54, 5, 1);
    else if (vdm_NASLibNameIn(name, "OEFIIP"))
      list.Add(53, 5, 6);
    else if (vdm_NASLibNameIn(name, "OESRIS"))
      list.Add(52, 5, 1);
    else if (vdm_NASLibNameIn(name, "OESRIP"))
      list.Add(51, 5, 6);
    else {
      const bool ratio = vdm_NASLibNameIn(name, "OESRT");
      list.Add(ratio ? 14 : 16, 4, 1);
      list.Add(ratio ? 15 : 17, 6, 1);
      cls = -19;
    }
  } else if (tablecode == 89) {
    if (nx && vdm_NASLibNameIn(name, "OESRIS")) {
      list.Add(52, 5, 1);
      cls = -32;
    } else if (nx && vdm_NASLibNameIn(name, "OESRIP")) {
      list.Add(51, 5, 6);
      cls = -32;
    } else if (nx && vdm_NASLibNameIn(name, "OESRT")) {
      list.Add(14, 4, 1);
      list.Add(15, 6, 1);
      cls = -19;
    }
  } else if (tablecode == 60) {
    list.Add(21, 1, 1);
    cls = -22;
  } else if (tablecode == 61) {
    for (int k = 0; k < 5; ++k) list.Add(22 + k, 1 + k, 1);
    cls = -23;
  } else if (tablecode == 65) {
    list.Add(27, 1, 1);
    cls = -20;
  } else if (tablecode == 66) {
    list.Add(10, 1, 6);
    cls = -21;
  } else if (tablecode == 85) {
    list.Add(73, 1, 6);
    cls = -46;
  } else if (tablecode == 88) {
    list.Add(84, 1, 1);
    cls = -46;
  } else if (tablecode == 81 && nx) {
    list.Add(78, 1, 1);
    cls = -50;
  }
  // A bush's stress or strain entry holds its three translational and three rotational
  // values in the bush's own system, no tensor: they go to rows of their own, which keep
  // them as given beside the tensors of the other elements of the table.
  if (elemtype == 102)
    for (int r = 0; r < list.n; ++r) {
      if (rows[r].kind == 1 && rows[r].nval == 6) rows[r].kind = 87;
      if (rows[r].kind == 5 && rows[r].nval == 6) rows[r].kind = 88;
    }
  // Energies are real in frequency subcases too: a complex table of them gives imaginary
  // parts only where its format code says so.
  if (cls == -2)
    desc->complexformat = sortcode == 0 || sortcode == 2 ? 0
                          : format == 2                  ? 1
                          : format == 3                  ? 2
                                                         : 0;
  desc->numrows = list.n;
}

}  // extern "C"
