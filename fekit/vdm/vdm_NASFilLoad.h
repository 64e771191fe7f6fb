#pragma once
/* vdm_NASFilLoad: the load records the static and thermal load cards of an
 * input deck leave per load set while the deck is read, the load case
 * assembly that turns each set's records into a kit load case once the
 * model is complete, and the face or edge of an element that two of its
 * nodes designate (the OUTPUT2 load reader asks it too).
 *
 * A record is 80 bytes of 4-byte words, integers and single-precision
 * reals; what each word holds depends on the kind (the card it came from):
 *   kind  card     id   cid        vec           eid  val            aux    grids
 *   0     FORCE    G    CID        F*N
 *   1, 2  FORCE1/2 G               F                                        G1-G4
 *   3     MOMENT   G    CID        M*N
 *   4, 5  MOMENT1/2 G              M                                        G1-G4
 *   6     GRAV          CID        A*N
 *   7     RFORCE   G    CID        R1-R3              A, RACC        METHOD
 *   8     PLOAD                                       P                     G1-G4
 *   9     PLOAD1   scale direction               EID  X1, P1, X2, P2
 *   10    PLOAD2                                 EID  -P
 *   11    PLOAD4   G1   CID        N1-N3         EID  P1-P4          G3/G4
 *   12    PLOADX1  GA                            EID  PA, PB         GB
 *   13    TEMPD                                       T
 *   14    TEMP     G                                  T
 *   15    QBDY1                                  EID  Q0
 *   16    QBDY2                                  EID  Q01-Q08
 *   17    QBDY3    CNTRLND                       EID  Q0
 *   18    QVOL     CNTRLND                       EID  QVOL
 *   19    SLOAD    S               F
 * PLOAD1 directions: FX, FY, FZ 1-3, MX, MY, MZ 4-6 (11-16 with E); scales
 * LE 1, FR 2, LEPR 3, FRPR 4. Unused words are 0. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_NASFil vdm_NASFil;

typedef struct vdm_NASFilLoad {
  int32_t kind;
  int32_t id;       /* byte 4 */
  int32_t cid;      /* byte 8 */
  float vec[3];     /* bytes 12, 16, 20 */
  int32_t eid;      /* byte 24 */
  float val[8];     /* bytes 28 ... 56 */
  int32_t aux;      /* byte 60 */
  int32_t grids[4]; /* bytes 64 ... 76 */
} vdm_NASFilLoad;

/* Appends a record to the list of load set sid (made on its first record).
 * 0, or SYS_ERROR_MEMORY with nothing stored. */
int vdm_NASFil_AddLoad(vdm_NASFil* p, int sid, const vdm_NASFilLoad* load);

/* Every load set of the library becomes a kit load case under its set id
 * (the grid function attached): forces and moments in the basic system,
 * equivalent nodal forces of pressures, edge and face loads, accelerations,
 * temperatures and heat loads. Loads on a node or element the model lacks
 * are refused by the load case, the rest of the set is still converted.
 * Then the captured LOAD cards combine the cases: each card's case (made
 * when absent) adds S * Si times each listed case Li (once less for
 * itself); factors written as integers count as reals, an Si that is no
 * number or an Li that is not an integer ends the card, an overall S that
 * is no number scales by 0. Returns 0, or SYS_ERROR_MEMORY (the sets not
 * yet converted are dropped). */
int vdm_NASFil_LoadCases(vdm_NASFil* p);

/* The 1-based face (entity kind other than 2) or edge (2) of an element of
 * shape and orders, with node indices nodes, that node indices a and b
 * designate: an edge whose ends are a and b; the face of a tetrahedron
 * without b; another shape's first face holding a and, unless b is 0 and
 * the face a triangle, b (diagonally opposite a on a quadrilateral face).
 * *no keeps its last assigned value when nothing matches. */
void vdm_NASFil_FaceFromNodes(int a, int b, int enttype, int shape, int maxi, int maxj, int maxk,
                              const int* nodes, int* no);

#ifdef __cplusplus
}
#endif
