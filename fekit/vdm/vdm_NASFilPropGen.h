#pragma once
/* vdm_NASFilPropGen: properties that NASTRAN element cards carry themselves
 * (CONROD, CONM1, CONM2, CMASS*, CELAS*, CDAMP*, the rigid elements and the
 * superelement records), and the resolution that turns the property
 * dictionary into the model's property table once a model is read.
 *
 * The element helpers are called right after the element they describe was
 * defined (the connectivity's last element). Each prints the card kind and
 * its values into a value text (reals with "%e" in the C locale, so values
 * that agree to seven significant digits share); elements whose texts are
 * equal share one property, filed once in the value dictionary, whose entry
 * count after the insertion numbers it (its id until resolution). The
 * property is added to the property dictionary under the row's card name,
 * that number and the element's property id, and the element's association
 * 15 takes the number. Each returns 0 or SYS_ERROR_MEMORY.
 *
 * Ownership: the property dictionary owns every property until
 * vdm_NASFil_PropResolve, which files each in the property table; from then
 * on the table owns them and ends them, once each. The value dictionary
 * never owns what it holds: it only finds a property again. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vsy_Dictionary vsy_Dictionary;
typedef struct vsy_HashTable vsy_HashTable;
typedef struct vis_Connect vis_Connect;

/* A superelement: also user id seid and the card name "SUPER " on the
 * element. */
int vdm_NASFil_PropSUPER(vsy_Dictionary* dict, vsy_Dictionary* valueDict, vis_Connect* connect,
                         int seid);
/* A beam with J non-zero, otherwise a truss. */
int vdm_NASFil_PropCONROD(vsy_Dictionary* dict, vsy_Dictionary* valueDict, vis_Connect* connect,
                          int mid, double A, double J, double C, double nsm);
/* The 21 numbers of the mass matrix's lower triangle. */
int vdm_NASFil_PropCONM1(vsy_Dictionary* dict, vsy_Dictionary* valueDict, vis_Connect* connect,
                         const double m[21]);
/* Mass, offset (3) and inertias (6: xx, yy, zz, xy, yz, zx). */
int vdm_NASFil_PropCONM2(vsy_Dictionary* dict, vsy_Dictionary* valueDict, vis_Connect* connect,
                         double M, const double X[3], const double I[6]);
/* Rows 12, 13, 15 (CMASS1, 2, 4); CMASS1 takes its mass from its PMASS at
 * resolution. */
int vdm_NASFil_PropCMASS(vsy_Dictionary* dict, vsy_Dictionary* valueDict, vis_Connect* connect,
                         int row, int pid, double M, int C1, int C2);
/* Rows 8, 9, 11 (CELAS1, 2, 4). */
int vdm_NASFil_PropCELAS(vsy_Dictionary* dict, vsy_Dictionary* valueDict, vis_Connect* connect,
                         int row, int pid, double K, double GE, double S, int C1, int C2);
/* Rows 16, 17, 19 (CDAMP1, 2, 4). */
int vdm_NASFil_PropCDAMP(vsy_Dictionary* dict, vsy_Dictionary* valueDict, vis_Connect* connect,
                         int row, int pid, double B, int C1, int C2);
/* A rigid element of the row with n dof-flag entries (and n weights for
 * RBE3, row 42). The value text holds every entry, so rigid elements share a
 * property only when all their flags (and weights) agree. */
int vdm_NASFil_PropRigid(vsy_Dictionary* dict, vsy_Dictionary* valueDict, vis_Connect* connect,
                         int row, int n, const int* indep, const int* dep, const double* weights);
/* The radiation property of a RADBC on boundary element elem: "Area" 1,
 * "Area factor" famb, exchange type 4, shared by every RADBC of the same
 * famb, filed under the element's card name and marked on elem. */
int vdm_NASFil_PropRADBC(vsy_Dictionary* dict, vsy_Dictionary* valueDict, vis_Connect* connect,
                         int elem, double famb);

/* Files every dictionary entry in the property table (id -> vis_EProp) with
 * its final id and its name "<card> PID_<n>", points every element at its
 * property (associations 2 and 3) and names the parts still without a name;
 * solids whose card's property has a material system get associations 13
 * and 14. Property cards keep their id unless the table holds it already;
 * generated properties and displaced cards get ids above the largest card
 * id. CELAS1, CDAMP1 and CMASS1 properties take their values from the
 * PELAS, PDAMP or PMASS of their id. valueDict is not used. Returns 0 or
 * SYS_ERROR_MEMORY (the table may then hold part of the properties). */
int vdm_NASFil_PropResolve(vsy_Dictionary* dict, vsy_Dictionary* valueDict,
                           vsy_HashTable* propTable, vis_Connect* connect);
/* Ends every property the table (id -> vis_EProp) and the dictionary
 * hold, each once whichever holds it, and empties both (either may be
 * NULL). */
void vdm_NASFil_ClearProps(vsy_Dictionary* dict, vsy_HashTable* propTable);
/* Rods (kit type 4, special 1) of elements 1..numElem whose property is a
 * truss (type 5) become truss elements (type 5, special 0). */
void vdm_NASFil_RodToTruss(vsy_HashTable* propTable, vis_Connect* connect, int numElem);

#ifdef __cplusplus
}
#endif
