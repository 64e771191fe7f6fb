#pragma once
/* vdm_NASFilTables: two NASTRAN name tables the readers share, the library
 * cross-sections of PBARL and PBEAML cards and the unit systems of the
 * UNITSYS parameter. Stateless; nothing is reported. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_Units vis_Units;

/* The kit description of library cross-section `name` (compared exactly,
 * upper case): DIMk is dims[offset + k - 1] (k from 1) and the
 * non-structural mass the value after the last DIM. Out: the kit section
 * type (-1 for a name not in the table), 20 kit dimensions (0 where the type
 * sets none), the mass, the orientation angle in degrees (0, 90 or 270), two
 * integers always 0, the number of values read (DIM count + 1) and the
 * recovery points C, D, E, F as (y, z) pairs. Everything is cleared first,
 * so an unknown name leaves zeros and type -1. */
void vdm_NASFil_BeamSection(const double* dims, const char* name, int offset, int* type,
                            double sizes[20], double* nsm, double* angle, int ints[2], int* count,
                            double points[8]);

/* Base length, mass and temperature units of the kit unit system from a
 * NASTRAN unit-system name such as "N-MM-K": the first of "N-MM", "N-M",
 * "MN-MM", "CN-CM", "KGF-MM", "KGF-M", "LBF-FT", "LBF-IN", "PDL-FT" the name
 * starts with; the letter after the separator that follows (C, F, K, R)
 * replaces the table's temperature. A name that matches none changes
 * nothing. */
void vdm_NASFil_UnitSystem(const char* name, vis_Units* units);

#ifdef __cplusplus
}
#endif
