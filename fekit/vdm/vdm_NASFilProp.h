#pragma once
/* vdm_NASFilProp: the property dictionary every NASTRAN reader fills while a
 * model is read, and one helper per property card that turns the card's
 * decoded fields into a kit element property (vis_EProp) filed under the
 * key "%s %d %d": the card name as stored (trailing blanks kept), a
 * generated number (0 for property cards) and the property id. The
 * dictionary holds the properties until the model's property table takes
 * them; it never frees them itself.
 *
 * The helpers convert no units, validate no ids and report nothing. Each
 * returns 0, or SYS_ERROR_MEMORY when no property or key could be made (the
 * dictionary is then as before, but for values already set on a property
 * found there). Per-end beam values are pairs (end A, end B), stress
 * recovery points (y, z at end A, then at end B), section dimensions 40
 * numbers (20 per end). */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_Dictionary vsy_Dictionary;
typedef struct vsy_HashTable vsy_HashTable;
typedef struct vis_EProp vis_EProp;

/* A property already under the key is replaced and ended. */
int vdm_NASFil_PropAdd(vsy_Dictionary* dict, const char* cardName, int number, int pid,
                       vis_EProp* prop);
/* *prop NULL when the key is absent. */
void vdm_NASFil_PropFind(vsy_Dictionary* dict, const char* cardName, int number, int pid,
                         vis_EProp** prop);

/* PSOLID, PSOLCZ, PLSOLID, PLPLANE and other solid-like cards, under
 * cardName as passed. */
int vdm_NASFil_PropSolid(vsy_Dictionary* dict, const char* cardName, int pid, int mid, int hasCordm,
                         int cordm, double t, double nsm);
/* Finds or creates the shell under "PSHELL  "; a card whose MID1 and MID2
 * are pid + 100000000 and pid + 200000000 changes nothing. */
int vdm_NASFil_PropPSHELL(vsy_Dictionary* dict, int pid, int mid1, int mid2, int mid3, int mid4,
                          double t, double nsm, double bendRatio, double shearRatio, int hasZ1,
                          int hasZ2, double z1, double z2);
/* kitType 2 shells (variant 0 "PCOMP   ", 1 "PCOMPG  ", 2 "PCOMPG1 ") or 1
 * the solid "PCOMPS  " (with the user value "PSDIR" when psdir is
 * non-zero); nLayers entries in plyIds (not read for variant 0), mids,
 * thicknesses and angles (degrees). */
int vdm_NASFil_PropPCOMP(vsy_Dictionary* dict, int kitType, int pid, int variant, double tTotal,
                         double eccentricity, double nsm, int nLayers, const int* plyIds,
                         const int* mids, const double* thicknesses, const double* angles,
                         int cordm, int psdir);
int vdm_NASFil_PropPSHEAR(vsy_Dictionary* dict, int pid, int mid, double t, double nsm, double f1,
                          double f2);
/* Pairs per end for A .. NSM, four numbers each for C, D, E, F. */
int vdm_NASFil_PropPBEAM(vsy_Dictionary* dict, int pid, int mid, const double A[2],
                         const double I1[2], const double I2[2], const double I12[2],
                         const double J[2], const double K1[2], const double K2[2],
                         const double CW[2], const double offY[2], const double offZ[2],
                         const double scY[2], const double scZ[2], const double NSM[2],
                         const double C[4], const double D[4], const double E[4],
                         const double F[4]);
int vdm_NASFil_PropPBAR(vsy_Dictionary* dict, int pid, int mid, double A, double I1, double I2,
                        double I12, double J, double K1, double K2, double NSM, const double C[4],
                        const double D[4], const double E[4], const double F[4]);
/* PBARL and PBEAML: the section joins the "PBAR    " or "PBEAM   " property
 * of the same id; dims NULL sets the material only. */
int vdm_NASFil_PropSection(vsy_Dictionary* dict, int isBeam, int pid, int mid, int sectionType,
                           const double* dims, const double nsm[2], double angle, int reflectY,
                           int reflectZ);
/* OD2 not positive takes OD; T not positive makes the tube solid (OD / 2). */
int vdm_NASFil_PropPTUBE(vsy_Dictionary* dict, int pid, int mid, double OD, double T, double OD2,
                         double nsm);
/* A beam with J non-zero, otherwise a truss. */
int vdm_NASFil_PropPROD(vsy_Dictionary* dict, int pid, int mid, double A, double J, double C,
                        double nsm);
int vdm_NASFil_PropPDAMP(vsy_Dictionary* dict, int pid, double B);
int vdm_NASFil_PropPELAS(vsy_Dictionary* dict, int pid, double K, double GE, double S);
int vdm_NASFil_PropPMASS(vsy_Dictionary* dict, int pid, double M);
/* Three numbers each for Kt .. GEr. */
int vdm_NASFil_PropPBUSH(vsy_Dictionary* dict, int pid, const double Kt[3], const double Kr[3],
                         const double Bt[3], const double Br[3], const double GEt[3],
                         const double GEr[3], double stressT, double stressR, double strainT,
                         double strainR);
int vdm_NASFil_PropPWELD(vsy_Dictionary* dict, int pid, int mid, double D);
/* D, MCID and MFLAG are taken and not stored. */
int vdm_NASFil_PropPFAST(vsy_Dictionary* dict, int pid, double D, int MCID, int MFLAG,
                         const double Kt[3], const double Kr[3], double mass, double GE);
/* Friction and penetration by TMAX. TMAX >= 0: static friction (MU1, MU1),
 * kinetic (MU2, MU2), penetration TMAX, maximum stiffness KA * MAR.
 * TMAX < -0.99999: static and kinetic (MU1, MU2) each for y and z,
 * penetration and maximum stiffness 0. In between (-0.99999 <= TMAX < 0,
 * no penetration limit given): the friction of TMAX >= 0, penetration 0 and
 * maximum stiffness KA * MAR. TRMIN is taken and not stored. */
int vdm_NASFil_PropPGAP(vsy_Dictionary* dict, int pid, double U0, double F0, double KA, double KB,
                        double KT, double MU1, double MU2, double TMAX, double MAR, double TRMIN);
int vdm_NASFil_PropPVISC(vsy_Dictionary* dict, int pid, double CE, double CR);
int vdm_NASFil_PropPHBDY(vsy_Dictionary* dict, int pid, double AF);
/* A convection property ("Material Id", "Convection exchange type" and
 * "Convection exponent") under "PCONV   " and pid, from the card's FORM and
 * EXPF: a FORM other than 0 is exchange type 2 of exponent EXPF, else an EXPF
 * other than 0 type 3 of exponent EXPF + 1, else type 1. */
int vdm_NASFil_PropPCONV(vsy_Dictionary* dict, int pid, int mid, int form, double expf);
/* Every convection property of the model's property table (by id) takes the film
 * coefficient of its material (of the material table by id), as a number or as
 * the id of its table. */
void vdm_NASFil_PropFilms(vsy_HashTable* eprops, vsy_HashTable* mprops);

#ifdef __cplusplus
}
#endif
