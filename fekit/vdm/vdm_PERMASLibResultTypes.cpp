// The result-type table of the PERMAS library, kept as data: for every result name of a
// $DATA block, the datasets it declares and the columns of its data lines that fill them.
#include "vdm/vdm_PERMASLib_p.h"

namespace {

// An array cannot be passed by value, so the five component qualifiers travel in this struct.
// Slots left out of the braces become null: {{"FRICTION", "MAG"}} gives two names and three nulls.
// The list is read up to its first null, so at most four names fit if it is to stay ended.
struct PtComps {
  const char* c[5];
};
// Carries either the columns of an entry or the component positions they fill. Unused slots are 0,
// and for columns the first 0 ends the list, so the tenth slot has to remain 0.
struct PtCols {
  int v[10];
};

// Builds the list of consecutive 1-based columns first to last, both included. PtRun(2, 3) gives
// 2, 3 and then eight zeros; a first greater than last gives an empty list.
constexpr PtCols PtRun(int first, int last)
{
  // The zero fill supplies the ending 0 behind whatever the loop writes.
  PtCols r{};
  // Stopping at k < 9 leaves v[9] at 0. A run of more than nine columns is cut there without any
  // message, so a longer vector would need larger arrays here and in the entry record.
  for (int c = first, k = 0; c <= last && k < 9; ++c, ++k) r.v[k] = c;
  return r;
}

// The helpers below all end here, which keeps the field order of the record in one place. Being
// constexpr with literal arguments, the calls let the tables be initialised at compile time, so
// they are filled before any dynamic initialisation runs. The strings are kept as pointers, so
// they must live as long as the tables; literals do.
constexpr vdm_PERMASResultEntry PtEntry(const char* root, const char* eltype, int entity, int kind,
                                        int flags, int ncomp, PtComps comps, const char* qualifier,
                                        PtCols cols, PtCols pos)
{
  // Value initialisation sets every field first, as a constexpr function needs and so that no slot
  // is left undefined.
  vdm_PERMASResultEntry e{};
  e.root = root;
  e.eltype = eltype;
  e.entity = entity;
  e.kind = kind;
  e.flags = flags;
  e.ncomp = ncomp;
  for (int i = 0; i < 5; ++i) e.comps[i] = comps.c[i];
  e.qualifier = qualifier;
  for (int i = 0; i < 10; ++i) e.cols[i] = cols.v[i];
  // The record has nine positions while PtCols has ten slots, so the last slot of pos is dropped.
  // Nothing is lost, because no more than nine columns can be listed before the ending 0.
  for (int i = 0; i < 9; ++i) e.pos[i] = pos.v[i];
  return e;
}

// A nodal entry.
constexpr vdm_PERMASResultEntry PtN(const char* root, PtComps comps, const char* qualifier,
                                    int ncomp, PtCols cols)
{
  return PtEntry(root, nullptr, 1, 0, 0, ncomp, comps, qualifier, cols, {});
}

// A nodal entry of one component from one column.
constexpr vdm_PERMASResultEntry PtN1(const char* root, PtComps comps, const char* qualifier,
                                     int col)
{
  return PtN(root, comps, qualifier, 1, PtRun(col, col));
}

// An element entry (one value set per element).
constexpr vdm_PERMASResultEntry PtE(const char* root, PtComps comps, const char* qualifier,
                                    int ncomp, PtCols cols)
{
  return PtEntry(root, nullptr, 4, 0, 0, ncomp, comps, qualifier, cols, {});
}

// An entry restricted to one element type (or "!"): element (kind 0) or element-node (1).
constexpr vdm_PERMASResultEntry PtT(const char* eltype, const char* root, PtComps comps,
                                    const char* qualifier, int kind, int flags, int ncomp,
                                    PtCols cols, PtCols pos = {})
{
  return PtEntry(root, eltype, 4, kind, flags, ncomp, comps, qualifier, cols, pos);
}

// Bits for the flags field, with the meanings given at vdm_PERMASResultEntry; the values must stay
// equal to the ones documented there.
constexpr int kPtCorner = 1, kPtItems = 2;

// Component qualifiers as one macro argument.
#define PT_Q(...) \
  PtComps         \
  {               \
    {             \
      __VA_ARGS__ \
    }             \
  }

// The entry count is taken from the array itself, so adding an entry needs no second edit: kPtDisp
// with its five entries gives 5. The argument has to be the array's own name, since sizeof on a
// pointer would give a wrong count.
#define PT_ROW(name, colselects, entries)                              \
  {                                                                    \
    name, colselects, int(sizeof entries / sizeof entries[0]), entries \
  }

// Motion rows: the six components, then the twist, fluid and scalar dofs and the thickness.
const vdm_PERMASResultEntry kPtDisp[] = {
    PtN("D", {}, "", 6, PtRun(1, 6)), PtN1("UNKNOWN", {}, "TWIST", 7),
    PtN1("D", {{"FLUID"}}, "", 8), PtN1("D", {{"SCALAR"}}, "", 9), PtN1("THICKNESS", {}, "", 10)};
// Each entry declares a dataset of its own, so one data line feeds several: columns 1-6 go to V,
// column 7 to the twist rate and column 8 to the fluid value. Entries under the root UNKNOWN are
// told apart by their qualifier.
const vdm_PERMASResultEntry kPtVelo[] = {PtN("V", {}, "", 6, PtRun(1, 6)),
                                         PtN1("UNKNOWN", {}, "RATE_TWIST", 7),
                                         PtN1("V", {{"FLUID"}}, "", 8)};
const vdm_PERMASResultEntry kPtAcce[] = {PtN("A", {}, "", 6, PtRun(1, 6)),
                                         PtN1("UNKNOWN", {}, "RATE_TWIST_ACCEL", 7),
                                         PtN1("A", {{"FLUID"}}, "", 8)};
// The fluid column 8 goes to the root PRES, while the scalar column 9 stays under R. The two R
// entries differ by the SCALAR component.
const vdm_PERMASResultEntry kPtReak[] = {
    PtN("R", {}, "", 6, PtRun(1, 6)), PtN1("UNKNOWN", {}, "BIMOMENT", 7),
    PtN1("PRES", {{"FLUID"}}, "", 8), PtN1("R", {{"SCALAR"}}, "", 9),
    PtN1("UNKNOWN", {}, "THICK_CHANGE_FORCE", 10)};
// Same columns as kPtReak, with CUTTING in every qualifier so that the datasets stay distinct from
// the reactions.
const vdm_PERMASResultEntry kPtCuttingForce[] = {
    PtN("FORCE", {}, "CUTTING", 6, PtRun(1, 6)), PtN1("UNKNOWN", {}, "CUTTING_BIMOMENT", 7),
    PtN1("PRES", {{"FLUID"}}, "CUTTING", 8), PtN1("FORCE", {{"SCALAR"}}, "CUTTING", 9),
    PtN1("UNKNOWN", {}, "CUTTING_THICK_CHANGE_FORCE", 10)};
// Only eight columns are mapped here; the scalar and thickness columns of kPtReak have no entry.
const vdm_PERMASResultEntry kPtReakd[] = {PtN("R", {}, "DYNAMIC", 6, PtRun(1, 6)),
                                          PtN1("UNKNOWN", {}, "BIMOMENT,DYNAMIC", 7),
                                          PtN1("PRES", {{"FLUID"}}, "DYNAMIC", 8)};
// Potentials: the electric and the magnetic potential dof.
const vdm_PERMASResultEntry kPtPote[] = {PtN1("ELEC_POT", {}, "", 1), PtN1("MAG_POT", {}, "", 2)};
// Same roots and columns as kPtPote; only the qualifier RATE, or ACCEL in the next array,
// separates the derivatives from the potentials.
const vdm_PERMASResultEntry kPtVelPote[] = {PtN1("ELEC_POT", {}, "RATE", 1),
                                            PtN1("MAG_POT", {}, "RATE", 2)};
const vdm_PERMASResultEntry kPtAccPote[] = {PtN1("ELEC_POT", {}, "ACCEL", 1),
                                            PtN1("MAG_POT", {}, "ACCEL", 2)};
const vdm_PERMASResultEntry kPtTemp[] = {PtN1("TEMP", {}, "", 1), PtN1("TEMP", {{"INC"}}, "", 2)};

// Contact rows: a normal value in column 1 and two tangential ones after it, or a vector of
// three with its magnitude in column 4.
#define PT_NORMAL_TANG(root, qualifier)              \
  PtN1(root, {{"CONTACT", "NORMAL"}}, qualifier, 1), \
      PtN(root, {{"CONTACT", "TANG"}}, qualifier, 2, PtRun(2, 3))
// comp is placed inside the braces both alone and before "MAG", so it must be a single string
// literal. With "CONTACT" the vector has the component CONTACT and the magnitude has CONTACT, MAG.
#define PT_VECTOR_MAG(root, comp) \
  PtN(root, {{comp}}, "", 3, PtRun(1, 3)), PtN1(root, {{comp, "MAG"}}, "", 4)
const vdm_PERMASResultEntry kPtCaDisp[] = {PT_NORMAL_TANG("DISP_CONTACT", "")};
const vdm_PERMASResultEntry kPtCaRel[] = {PT_NORMAL_TANG("DISP_CONTACT", "RELATIVE")};
const vdm_PERMASResultEntry kPtCaVelo[] = {PT_NORMAL_TANG("V", "")};
const vdm_PERMASResultEntry kPtCaReak[] = {PT_NORMAL_TANG("R", "")};
const vdm_PERMASResultEntry kPtCaResi[] = {PT_NORMAL_TANG("R", "RESIDUAL")};
// The column layout matches PT_NORMAL_TANG, but the normal value goes to PRES and the tangential
// pair to TRAC, so that macro, which takes one root, does not serve here.
const vdm_PERMASResultEntry kPtCaPres[] = {PtN1("PRES", {{"CONTACT"}}, "", 1),
                                           PtN("TRAC", {{"FRICTION"}}, "", 2, PtRun(2, 3))};
const vdm_PERMASResultEntry kPtCaPresV[] = {PT_VECTOR_MAG("TRAC", "CONTACT")};
const vdm_PERMASResultEntry kPtCaGapV[] = {PT_VECTOR_MAG("GAP", "CONTACT")};
const vdm_PERMASResultEntry kPtIniCaGapV[] = {PT_VECTOR_MAG("GAP", "INITIAL")};
// Two entries share the root UNKNOWN and the qualifier RATIO; the MAG component alone keeps column
// 4 apart from column 1.
const vdm_PERMASResultEntry kPtCaFRatio[] = {PtN1("UNKNOWN", {{"FRICTION"}}, "RATIO", 1),
                                             PtN1("UNKNOWN", {{"FRICTION"}}, "RATIO_T1", 2),
                                             PtN1("UNKNOWN", {{"FRICTION"}}, "RATIO_T2", 3),
                                             PtN1("UNKNOWN", {{"FRICTION", "MAG"}}, "RATIO", 4)};
const vdm_PERMASResultEntry kPtCaFWork[] = {PtN1("ENERGY", {{"FRICTION"}}, "", 1)};
const vdm_PERMASResultEntry kPtCaFWorkDens[] = {PtN1("ENERGY_DENSITY", {{"FRICTION"}}, "", 1)};
const vdm_PERMASResultEntry kPtCaGapS[] = {PtN1("GAP", {{"CONTACT"}}, "", 1)};
const vdm_PERMASResultEntry kPtIniCaGapS[] = {PtN1("GAP", {{"CONTACT", "INITIAL"}}, "", 1)};
const vdm_PERMASResultEntry kPtCaGGeo[] = {PtN1("GAP", {{"CONTACT"}}, "GEOMETRIC", 1)};
const vdm_PERMASResultEntry kPtIniCaGeo[] = {PtN1("GAP", {{"CONTACT", "INITIAL"}}, "GEOMETRIC", 1)};
const vdm_PERMASResultEntry kPtCaState[] = {PtN1("STAT", {{"CONTACT"}}, "", 1)};
const vdm_PERMASResultEntry kPtIniCaState[] = {PtN1("STAT", {{"CONTACT", "INITIAL"}}, "", 1)};
const vdm_PERMASResultEntry kPtCaGeoUpResi[] = {
    PtN1("UNKNOWN", {{"CONTACT"}}, "GEO_UPDATE_RESIDUAL", 1)};

// COLUMN-selects rows: the block's COLUMN names the one entry, its values in column 1 (or
// the three of a direction in columns 1-3).
#define PT_COUNTERS(comp)                                                                       \
  PtN1("UNKNOWN", {comp}, "DEF_COUNTER", 1), PtN1("UNKNOWN", {comp}, "DEF_TYPE", 1),            \
      PtN1("UNKNOWN", {comp}, "DOF_FAM_TYPE", 1), PtN1("UNKNOWN", {comp}, "ISOLATION_TYPE", 1), \
      PtN1("UNKNOWN", {comp}, "KINK_ANGLE", 1), PtN1("UNKNOWN", {comp}, "DOUBLET_TYPE", 1)
// The argument is the inner brace pair of PtComps and the macro adds the outer one: {} becomes
// {{}}, no qualifier at all, and {"INITIAL"} becomes {{"INITIAL"}}. All six entries read column 1,
// so the row must be a COLUMN-selects one, or the same values would fill six datasets.
const vdm_PERMASResultEntry kPtCaDef[] = {PT_COUNTERS({})};
const vdm_PERMASResultEntry kPtIniCaDef[] = {PT_COUNTERS({"INITIAL"})};
#define PT_AXES(comps, a, b, c)                                                       \
  PtN("DIR_COS", comps, a, 3, PtRun(1, 3)), PtN("DIR_COS", comps, b, 3, PtRun(1, 3)), \
      PtN("DIR_COS", comps, c, 3, PtRun(1, 3))
// All three axes read columns 1-3 and differ only in the qualifier, which is why the row sets
// colselects.
const vdm_PERMASResultEntry kPtCaSys[] = {PT_AXES({{"CONTACT"}}, "NORMAL", "TANG1", "TANG2")};
// Braces do not protect a comma from the preprocessor, so two qualifiers written as {{"CONTACT",
// "INITIAL"}} would be split into two macro arguments. PT_Q keeps them together; a single
// qualifier can be written in plain braces.
const vdm_PERMASResultEntry kPtIniCaSys[] = {
    PT_AXES(PT_Q("CONTACT", "INITIAL"), "NORMAL", "TANG1", "TANG2")};
const vdm_PERMASResultEntry kPtIniPtSys[] = {
    PT_AXES({{"INITIAL"}}, "PRETENSION_AXIS1", "PRETENSION_AXIS2", "PRETENSION_AXIS3")};
const vdm_PERMASResultEntry kPtIniThreadSys[] = {
    PT_AXES({{"INITIAL"}}, "THREAD_AXIS1", "THREAD_AXIS2", "THREAD_AXIS3")};
const vdm_PERMASResultEntry kPtIniPtDef[] = {
    PtN1("UNKNOWN", {{"INITIAL"}}, "PRETENSION_COUNTER", 1),
    PtN1("UNKNOWN", {{"INITIAL"}}, "PRETENSION_TYPE", 1),
    PtN1("UNKNOWN", {{"INITIAL"}}, "PRETENSION_FAMILY", 1)};

// Other nodal rows.
const vdm_PERMASResultEntry kPtCoorChange[] = {PtN("X", {{"INC"}}, "", 3, PtRun(1, 3))};
// The modified coordinates are marked by the qualifier, whereas kPtCoorChange marks its increments
// by the component INC; both use the root X.
const vdm_PERMASResultEntry kPtCoorMod[] = {PtN("X", {}, "MODIFIED", 3, PtRun(1, 3))};
const vdm_PERMASResultEntry kPtCuttingFlux[] = {PtN("HEAT_FLUX", {}, "CUTTING", 3, PtRun(1, 3)),
                                                PtN1("HEAT_FLUX", {{"MAG"}}, "CUTTING", 4)};
const vdm_PERMASResultEntry kPtDiva[] = {PtN1("UNKNOWN", {}, "DIVA", 1)};
const vdm_PERMASResultEntry kPtFluidNormal[] = {
    PtN("UNKNOWN", {{"FLUID", "NORMAL"}}, "", 3, PtRun(1, 3))};
const vdm_PERMASResultEntry kPtNpStrain[] = {PtN("E", {}, "", 6, PtRun(1, 6))};
const vdm_PERMASResultEntry kPtNpStress[] = {PtN("S", {}, "", 6, PtRun(1, 6))};
const vdm_PERMASResultEntry kPtPres[] = {PtN1("PRES", {}, "", 1)};
const vdm_PERMASResultEntry kPtYieldLimit[] = {PtN1("S", {{"YIELD"}}, "", 1)};
// Differs from kPtYieldLimit only in the qualifier RATIO; without it the ratio and the limit
// itself would have the same description.
const vdm_PERMASResultEntry kPtNfRatio[] = {PtN1("S", {{"YIELD"}}, "RATIO", 1)};
const vdm_PERMASResultEntry kPtPtForce[] = {PtN1("FORCE", {}, "PRETENSION", 1)};
const vdm_PERMASResultEntry kPtSfSmoothing[] = {PtN1("UNKNOWN", {}, "SF_SMOOTHING", 1)};
// Nine columns are the most one entry can hold: PtRun(1, 9) fills slots 0 to 8 and leaves the last
// slot as the end mark.
const vdm_PERMASResultEntry kPtSfSystem[] = {PtN("DIR_COS", {}, "SURFACE", 9, PtRun(1, 9))};
const vdm_PERMASResultEntry kPtSndPartVel[] = {PtN("V", {{"SOUND"}}, "PARTICLE", 3, PtRun(1, 3))};
// This block carries the magnitude alone, so it is read from column 1 and not from column 4 as in
// the rows that hold a vector and its magnitude.
const vdm_PERMASResultEntry kPtSndPartVMag[] = {PtN1("V", {{"SOUND", "MAG"}}, "PARTICLE", 1)};
const vdm_PERMASResultEntry kPtNpGradTemp[] = {PtN("TEMP_GRAD", {}, "", 3, PtRun(1, 3))};
const vdm_PERMASResultEntry kPtNpHeatFlow[] = {PtN("HEAT_FLOW", {}, "", 3, PtRun(1, 3))};
// Two datasets from one line of twelve columns: the principal values from 1-3, their directions
// from 4-12. PtRun(4, 12) gives exactly nine columns, the most it can, with column 4 filling
// component 1 and column 12 component 9.
const vdm_PERMASResultEntry kPtPrinStress[] = {
    PtN("S", {{"PRINCIPAL"}}, "", 3, PtRun(1, 3)),
    PtN("DIR_COS", {{"PRINCIPAL"}}, "STRESS", 9, PtRun(4, 12))};
// Laid out as kPtPrinStress; the qualifier STRAIN separates these direction cosines from the
// STRESS ones.
const vdm_PERMASResultEntry kPtPrinStrain[] = {
    PtN("E", {{"PRINCIPAL"}}, "", 3, PtRun(1, 3)),
    PtN("DIR_COS", {{"PRINCIPAL"}}, "STRAIN", 9, PtRun(4, 12))};

// Element rows: one value set per element.
#define PT_E1(array, root, comps, qualifier) \
  const vdm_PERMASResultEntry array[] = {PtE(root, comps, qualifier, 1, PtRun(1, 1))}
// Defines a whole array for three columns; the semicolon comes from the line that uses it. The
// array name must then be listed in kPtRows, as nothing else refers to it.
#define PT_E3(array, root, comps, qualifier) \
  const vdm_PERMASResultEntry array[] = {PtE(root, comps, qualifier, 3, PtRun(1, 3))}
PT_E1(kPtEffCreepStrn, "E", PT_Q("EFF", "CREEP"), "");
PT_E1(kPtEffCreepStrs, "S", PT_Q("EFF", "CREEP"), "");
PT_E1(kPtEffElasStrn, "E", PT_Q("EFF", "ELAST"), "");
PT_E1(kPtEffElasStrs, "S", PT_Q("EFF", "ELAST"), "");
PT_E1(kPtEffPlastStrn, "E", PT_Q("EFF", "PLAST"), "");
// Root, component and qualifier equal those of kPtNfRatio; the entity, 4 here and 1 there, is what
// separates the element ratio from the nodal one.
PT_E1(kPtEfRatio, "S", {{"YIELD"}}, "RATIO");
PT_E1(kPtEsRad, "POWER", {{"SOUND"}}, "RADIATED");
PT_E1(kPtESoundRadD, "POWER_DENSITY", {{"SOUND"}}, "RADIATED");
PT_E1(kPtETemp, "TEMP", {}, "");
PT_E1(kPtGkClosure, "GAP", {}, "GASKET_CLOSURE");
PT_E1(kPtGkPressure, "PRES", {}, "GASKET");
PT_E1(kPtElCharge, "Q", {}, "");
PT_E1(kPtElCurr, "J", {}, "");
PT_E3(kPtElFieldSt, "ELEC_FIELD", {}, "");
PT_E3(kPtElFluxD, "ELEC_FLUX", {}, "");
PT_E3(kPtMaFieldSt, "MAG_FIELD", {}, "");
PT_E3(kPtMaForce, "FORCE", {}, "MAGNETIC");
PT_E3(kPtMaFluxD, "MAG_FLUX", {}, "");
PT_E3(kPtElForce, "FORCE", {}, "ELECTRIC");
PT_E1(kPtEKin, "KE", {}, "");
// The densities per volume and per mass share one root, so the qualifier has to name the basis.
// The SE_DENSITY pair below works the same way.
PT_E1(kPtEKinVol, "KE_DENSITY", {}, "VOLUME");
PT_E1(kPtEKinMass, "KE_DENSITY", {}, "MASS");
PT_E1(kPtElse, "SE", {}, "");
PT_E1(kPtElseVol, "SE_DENSITY", {}, "VOLUME");
PT_E1(kPtElseMass, "SE_DENSITY", {}, "MASS");
PT_E3(kPtElementCog, "X", {}, "COG");
// Mind the names: the block HEATFLUX goes to the root HEAT_FLOW with one value, and the block
// HEATFLUXDENS in the next line goes to HEAT_FLUX with three.
PT_E1(kPtHeatFlux, "HEAT_FLOW", {}, "");
PT_E3(kPtHeatFluxDens, "HEAT_FLUX", {}, "");
// Written out because PT_E1 reads column 1 only, while the mean, minimum and maximum stand in
// columns 1, 2 and 3.
const vdm_PERMASResultEntry kPtEMis[] = {PtE("S", {{"VONMISES", "MEAN"}}, "", 1, PtRun(1, 1)),
                                         PtE("S", {{"VONMISES", "MINIMUM"}}, "", 1, PtRun(2, 2)),
                                         PtE("S", {{"VONMISES", "MAXIMUM"}}, "", 1, PtRun(3, 3))};

// Section forces and moments per element type.
#define PT_BEAM(type) \
  PtT(type, "SFM", {}, "", 1, kPtCorner, 8, {{1, 4, 5, 6, 2, 3}}, {{1, 2, 3, 4, 5, 6}})
// The order of the column list does the reordering, as no positions are given: column 6 is fourth
// in the list and fills component 4, column 5 fills component 7 and column 4 component 8. Plates
// have one value set per element, hence kind 0 and no corner flag.
#define PT_PLATE(type) PtT(type, "SFM", {}, "", 0, 0, 8, {{1, 2, 3, 6, 7, 8, 5, 4}})
// The n columns keep their order and n is also the component count, so a type with 3 declares a
// shorter dataset than one with 6.
#define PT_SPRING(type, n) PtT(type, "SFM", {}, "", 1, kPtCorner, n, PtRun(1, n))
// A type may have two entries: BECOP and the two pipe types take a seventh column into a dataset
// of its own, so a search must not end at the first match. PT_BEAM moves columns 4, 5, 6 to
// components 2, 3, 4 and columns 2, 3 to components 5, 6; components 7 and 8 get no column. There
// is no "!" entry, so an element type not listed here has no mapping.
const vdm_PERMASResultEntry kPtStressRes[] = {
    PtT("FLA2", "SFM", {{"NORMAL"}}, "", 1, kPtCorner, 1, PtRun(1, 1)),
    PtT("FLA3", "SFM", {{"NORMAL"}}, "", 1, kPtCorner, 1, PtRun(1, 1)),
    PT_BEAM("BECOS"),
    PT_BEAM("BECOC"),
    PT_BEAM("BETAC"),
    PT_BEAM("BECOP"),
    PtT("BECOP", "UNKNOWN", {}, "BIMOMENT", 1, kPtCorner, 1, PtRun(7, 7)),
    PT_BEAM("FSCPIPE2"),
    PtT("FSCPIPE2", "PRES", {{"FLUID"}}, "", 1, kPtCorner, 1, PtRun(7, 7)),
    PT_BEAM("FDPIPE2"),
    PtT("FDPIPE2", "PRES", {{"FLUID"}}, "", 1, kPtCorner, 1, PtRun(7, 7)),
    PT_PLATE("QUAD4"),
    PT_PLATE("QUAD4S"),
    PT_PLATE("SHELL3"),
    PT_PLATE("SHELL4"),
    PT_PLATE("TRIA3"),
    PT_PLATE("TRIA3K"),
    PT_PLATE("TRIA3S"),
    PT_SPRING("SPRING1", 3),
    PT_SPRING("SPRING3", 3),
    PT_SPRING("SPRING6", 6),
    PT_SPRING("X2STIFF3", 3),
    PT_SPRING("X2STIFF6", 6),
    PT_SPRING("NLSTIFF", 3),
    PT_SPRING("NLSTIFFR", 3),
    PT_SPRING("DAMP3", 3),
    PT_SPRING("X2DAMP3", 3),
    PT_SPRING("X2DAMP6", 6),
    PT_SPRING("NLDAMP", 3),
    PT_SPRING("NLDAMPR", 3)};

// Tensors per layer: shells give five columns per element (no normal stress), every other
// element six per node.
#define PT_TENSOR(array, root, comps, qualifier)                                             \
  const vdm_PERMASResultEntry array[] = {                                                    \
      PtT("SHELL3", root, comps, qualifier, 0, kPtItems, 6, PtRun(1, 5), {{1, 2, 4, 5, 6}}), \
      PtT("SHELL4", root, comps, qualifier, 0, kPtItems, 6, PtRun(1, 5), {{1, 2, 4, 5, 6}}), \
      PtT("!", root, comps, qualifier, 1, kPtItems, 6, PtRun(1, 6))}
// For the shells the positions 1, 2, 4, 5, 6 leave a gap: column 3 fills component 4, column 5
// fills component 6, and no column fills component 3. The dataset still has six components, so
// shells and other elements share one layout.
PT_TENSOR(kPtXElStress, "S", {}, "");
// Shares the root S with X_ELSTRESS; the qualifier BACK keeps the two apart.
PT_TENSOR(kPtXBackStress, "S", {}, "BACK");
PT_TENSOR(kPtXElStrain, "E", {}, "");
// The strain tensors from here to kPtXIniStrn share the root E and are told apart by this
// component; kPtXElStrain, with none, is the plain strain.
PT_TENSOR(kPtXCreepStrn, "E", {{"CREEP"}}, "");
PT_TENSOR(kPtXElasStrn, "E", {{"ELAST"}}, "");
PT_TENSOR(kPtXPlastStrn, "E", {{"PLAST"}}, "");
PT_TENSOR(kPtXTotalStrn, "E", {{"TOT"}}, "");
PT_TENSOR(kPtXIniStrn, "E", {{"INITIAL"}}, "");
// With only the default entry, SHELL3 and SHELL4 are not treated apart as they are in PT_TENSOR.
// Three principal values are mapped and no directions.
const vdm_PERMASResultEntry kPtXElPrinCmp[] = {
    PtT("!", "S", {{"PRINCIPAL"}}, "", 1, kPtItems, 3, PtRun(1, 3))};
const vdm_PERMASResultEntry kPtXElve[] = {
    PtT("!", "UNKNOWN", {}, "ELVE", 1, kPtItems, 1, PtRun(1, 1))};

// Ties each block name to its entry array; an array without a row here is never reached. The
// second value is 1 just for the rows whose entries read the same columns under different
// qualifiers, such as CADEF and CASYS. A new row of that sort needs the 1, and a row whose entries
// split one line between them needs 0.
const vdm_PERMASResultType kPtRows[] = {
    PT_ROW("ACCE", 0, kPtAcce),
    PT_ROW("ACCPOTE", 0, kPtAccPote),
    PT_ROW("CADEF", 1, kPtCaDef),
    PT_ROW("INICADEF", 1, kPtIniCaDef),
    PT_ROW("CADISP", 0, kPtCaDisp),
    PT_ROW("CAFRATIO", 0, kPtCaFRatio),
    PT_ROW("CAFWORK", 0, kPtCaFWork),
    PT_ROW("CAFWORKDENS", 0, kPtCaFWorkDens),
    PT_ROW("CAGAPS", 0, kPtCaGapS),
    PT_ROW("CAGAPV", 0, kPtCaGapV),
    PT_ROW("CAGGEO", 0, kPtCaGGeo),
    PT_ROW("INICAGEO", 0, kPtIniCaGeo),
    PT_ROW("CAPRES", 0, kPtCaPres),
    PT_ROW("CAPRESV", 0, kPtCaPresV),
    PT_ROW("CAREAK", 0, kPtCaReak),
    PT_ROW("CAREL", 0, kPtCaRel),
    PT_ROW("CAVELO", 0, kPtCaVelo),
    PT_ROW("COORCHANGE", 0, kPtCoorChange),
    PT_ROW("COORMOD", 0, kPtCoorMod),
    PT_ROW("CUTTINGFLUX", 0, kPtCuttingFlux),
    PT_ROW("CARESI", 0, kPtCaResi),
    PT_ROW("CASTATE", 0, kPtCaState),
    PT_ROW("CASYS", 1, kPtCaSys),
    PT_ROW("INICASYS", 1, kPtIniCaSys),
    PT_ROW("INIPTSYS", 1, kPtIniPtSys),
    PT_ROW("INITHREADSYS", 1, kPtIniThreadSys),
    PT_ROW("INIPTDEF", 1, kPtIniPtDef),
    PT_ROW("CAGEOUPRESI", 0, kPtCaGeoUpResi),
    PT_ROW("DISP", 0, kPtDisp),
    PT_ROW("DIVA", 0, kPtDiva),
    PT_ROW("EFFCREEPSTRN", 0, kPtEffCreepStrn),
    PT_ROW("EFFCREEPSTRS", 0, kPtEffCreepStrs),
    PT_ROW("EFFELASSTRN", 0, kPtEffElasStrn),
    PT_ROW("EFFELASSTRS", 0, kPtEffElasStrs),
    PT_ROW("EFFPLASTSTRN", 0, kPtEffPlastStrn),
    PT_ROW("EFRATIO", 0, kPtEfRatio),
    PT_ROW("ESRAD", 0, kPtEsRad),
    PT_ROW("ESOUNDRADD", 0, kPtESoundRadD),
    PT_ROW("ETEMP", 0, kPtETemp),
    PT_ROW("GKCLOSURE", 0, kPtGkClosure),
    PT_ROW("GKPRESSURE", 0, kPtGkPressure),
    PT_ROW("EMIS", 0, kPtEMis),
    PT_ROW("ELCHARGE", 0, kPtElCharge),
    PT_ROW("ELCURR", 0, kPtElCurr),
    PT_ROW("ELFIELDST", 0, kPtElFieldSt),
    PT_ROW("ELFLUXD", 0, kPtElFluxD),
    PT_ROW("MAFIELDST", 0, kPtMaFieldSt),
    PT_ROW("MAFORCE", 0, kPtMaForce),
    PT_ROW("MAFLUXD", 0, kPtMaFluxD),
    PT_ROW("ELFORCE", 0, kPtElForce),
    PT_ROW("EKIN", 0, kPtEKin),
    PT_ROW("EKINVOL", 0, kPtEKinVol),
    PT_ROW("EKINMASS", 0, kPtEKinMass),
    PT_ROW("ELSE", 0, kPtElse),
    PT_ROW("ELSEVOL", 0, kPtElseVol),
    PT_ROW("ELSEMASS", 0, kPtElseMass),
    PT_ROW("ELEMENTCOG", 0, kPtElementCog),
    PT_ROW("HEATFLUX", 0, kPtHeatFlux),
    PT_ROW("HEATFLUXDENS", 0, kPtHeatFluxDens),
    PT_ROW("INICAGAPS", 0, kPtIniCaGapS),
    PT_ROW("FLUIDNORMAL", 0, kPtFluidNormal),
    PT_ROW("INICAGAPV", 0, kPtIniCaGapV),
    PT_ROW("INICASTATE", 0, kPtIniCaState),
    PT_ROW("NPSTRAIN", 0, kPtNpStrain),
    PT_ROW("NPSTRESS", 0, kPtNpStress),
    PT_ROW("POTE", 0, kPtPote),
    PT_ROW("PRES", 0, kPtPres),
    PT_ROW("YIELDLIMIT", 0, kPtYieldLimit),
    PT_ROW("PTFORCE", 0, kPtPtForce),
    PT_ROW("SFSMOOTHING", 0, kPtSfSmoothing),
    PT_ROW("SFSYSTEM", 0, kPtSfSystem),
    PT_ROW("SNDPARTVEL", 0, kPtSndPartVel),
    PT_ROW("SNDPARTVMAG", 0, kPtSndPartVMag),
    PT_ROW("PRINSTRAIN", 0, kPtPrinStrain),
    PT_ROW("PRINSTRESS", 0, kPtPrinStress),
    PT_ROW("REAK", 0, kPtReak),
    PT_ROW("CUTTINGFORCE", 0, kPtCuttingForce),
    PT_ROW("REAKD", 0, kPtReakd),
    PT_ROW("STRESSRES", 0, kPtStressRes),
    PT_ROW("TEMP", 0, kPtTemp),
    PT_ROW("NFRATIO", 0, kPtNfRatio),
    PT_ROW("NPGRADTEMP", 0, kPtNpGradTemp),
    PT_ROW("NPHEATFLOW", 0, kPtNpHeatFlow),
    PT_ROW("VELO", 0, kPtVelo),
    PT_ROW("VELPOTE", 0, kPtVelPote),
    PT_ROW("X_ELPRINCMP", 0, kPtXElPrinCmp),
    PT_ROW("X_ELSTRAIN", 0, kPtXElStrain),
    PT_ROW("X_ELSTRESS", 0, kPtXElStress),
    PT_ROW("X_BACKSTRESS", 0, kPtXBackStress),
    PT_ROW("X_CREEPSTRN", 0, kPtXCreepStrn),
    PT_ROW("X_ELASSTRN", 0, kPtXElasStrn),
    PT_ROW("X_PLASTSTRN", 0, kPtXPlastStrn),
    PT_ROW("X_TOTALSTRN", 0, kPtXTotalStrn),
    PT_ROW("X_INISTRN", 0, kPtXIniStrn),
    PT_ROW("X_ELVE", 0, kPtXElve),
};

}  // namespace

// Gives access to the table, which is otherwise private to this source file. The count is written
// without a check, so count must not be null.
const vdm_PERMASResultType* vdm_PERMASLib_ResultTypes(int* count)
{
  *count = int(sizeof kPtRows / sizeof kPtRows[0]);
  // The rows are static constants: the pointer stays valid for the whole run, and the caller must
  // not free it or write through it.
  return kPtRows;
}
