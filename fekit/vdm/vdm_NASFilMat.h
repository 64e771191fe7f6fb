#pragma once
/* vdm_NASFilMat: how every NASTRAN reader turns a material card into a kit
 * material (vis_MProp) of the open library's material table (material id ->
 * vis_MProp). Materials are keyed by id alone, so cards sharing an id (a
 * structural and a thermal one) end in one material: the first card makes
 * it with its type, later ones only add or overwrite the values they set
 * (MAT5 re-types to anisotropic, keeping the values). The caller passes the
 * card's values arranged as each helper takes them; nothing is converted or
 * reported. Each returns 0, or SYS_ERROR_MEMORY when no material could be
 * made (the table is then unchanged). */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_HashTable vsy_HashTable;
typedef struct vis_MProp vis_MProp;

/* The material under mid, made of the kit material type when absent (the
 * cards that set values of their own: RADM, MATHP); NULL when it could
 * not be made. */
vis_MProp* vdm_NASFil_MatFindOrCreate(vsy_HashTable* mats, int mid, int type);

/* Type 0: E and nu (Enu), density, expansion with its reference
 * temperature, damping, and the allowables (ST for X and Y tension, SC for X
 * and Y compression, SS shear), each only when non-zero. */
int vdm_NASFil_MatIsotropic(vsy_HashTable* mats, int mid, const double Enu[2], double rho,
                            double alpha, double tref, double ge, double st, double sc, double ss);
/* Type 3: the 6x6 lower triangle D (21 numbers), expansion A (6 numbers,
 * with tref, when one is non-zero), the rest as for the isotropic one. */
int vdm_NASFil_MatAnisotropic(vsy_HashTable* mats, int mid, const double D[21], double rho,
                              const double A[6], double tref, double ge, double st, double sc,
                              double ss);
/* Type 2: E, nu, G (3 each) always; alpha (3, with tref) when one is
 * non-zero. */
int vdm_NASFil_MatOrthotropic(vsy_HashTable* mats, int mid, const double E[3], const double nu[3],
                              const double G[3], const double alpha[3], double rho, double tref,
                              double ge);
/* Type 0: conductivity always; specific heat, density and film coefficient
 * when non-zero. */
int vdm_NASFil_MatThermal(vsy_HashTable* mats, int mid, double K, double cp, double rho, double H);
/* Type 3: the 3x3 lower-triangle conductivity (6 numbers) and specific heat
 * always, density when non-zero. */
int vdm_NASFil_MatThermalAniso(vsy_HashTable* mats, int mid, const double K[6], double cp,
                               double rho);
/* Type 0: bulk modulus and speed of sound always, density when non-zero. */
int vdm_NASFil_MatFluid(vsy_HashTable* mats, int mid, double bulk, double rho, double c);

#ifdef __cplusplus
}
#endif
