/*
 * Turns decoded property-card fields into vis_EProp objects and files them in a dictionary under a
 * text key of card name, number and property id. Cards take one of two routes. Most build a fresh
 * property, fill it and pass it to PropAddNew, which replaces an earlier one under the same key.
 * The shell, bar, beam and section helpers find or create the property first and set values on it
 * in place, so several cards can build up one object. Insertion hands the property to the
 * dictionary; one that cannot be inserted is ended here. The film pass at the end works on the
 * id-keyed hash tables instead and needs both filled beforehand.
 */
#include "vdm/vdm_NASFilProp.h"

#include "vis/vis_EProp.h"
#include "vis/vis_MProp.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

#include <cstring>
#include <string>

namespace {

// Decimal digits of v at p; returns the end. Locale-free by construction.
char* PropKeyInt(char* p, int v)
{
  // A 32-bit magnitude has at most ten digits, so they fit; the sign goes straight to p and takes
  // no room here.
  char tmp[12];
  int n = 0;
  // Negating in unsigned arithmetic keeps the most negative int defined: -2147483648 becomes
  // 2147483648u, which int could not hold.
  unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  // The loop body runs before the test so that 0 still yields one digit. Digits come out lowest
  // first: -305 stores 5, 0, 3, and the copy below reads them backwards after the sign.
  do {
    tmp[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  if (v < 0) *p++ = '-';
  while (n) *p++ = tmp[--n];
  return p;
}

// The key "%s %d %d" in a stack buffer when it fits, else on the heap: a
// card name of any length keys without truncation.
class PropKeyText {
 public:
  // Card "PSHELL  " with number 0 and pid 12 gives "PSHELL   0 12": the card's two trailing blanks
  // stay, followed by the separator. Every insert and lookup must build its key here, or the same
  // property would not be found again.
  PropKeyText(const char* card, int number, int pid)
  {
    const size_t len = std::strlen(card);
    char* p = buf_;
    // Allows 12 characters per number, two blanks and the terminator, 27 bytes in all, so a card
    // name of up to 37 characters stays in the stack buffer.
    if (len + 2 * 12 + 3 > sizeof buf_) {
      heap_.resize(len + 2 * 12 + 3);
      p = &heap_[0];
    }
    char* const start = p;
    std::memcpy(p, card, len);
    p += len;
    *p++ = ' ';
    p = PropKeyInt(p, number);
    *p++ = ' ';
    p = PropKeyInt(p, pid);
    *p = '\0';
    text_ = start;
  }
  // The pointer leads into this object's own buffer or string, so it is valid only while the key
  // object lives.
  const char* c_str() const { return text_; }

 private:
  char buf_[64];
  std::string heap_;
  const char* text_ = nullptr;
};

// Null from the begin call is passed on, so callers test the result before setting any value.
vis_EProp* PropNew(int type)
{
  vis_EProp* p = vis_EPropBegin();
  if (p) vis_EPropDef(p, type);
  return p;
}

// Files prop under key; a card repeating a property id replaces the earlier
// property (old), which nothing else holds.
int PropInsert(vsy_Dictionary* dict, const char* key, vis_EProp* prop, void* old)
{
  // The insert comes first and the earlier property is ended only once it has succeeded; on an
  // error the earlier one is still alive.
  vsy_DictionaryInsert(dict, key, prop);
  if (vsy_DictionaryError(dict)) return SYS_ERROR_MEMORY;
  // Adding the same object again under its own key must not end it, hence the comparison with
  // prop.
  if (old && old != prop) vis_EPropEnd(static_cast<vis_EProp*>(old));
  return 0;
}

// Adds a new property; on failure it is ended, so the caller only returns.
// A card repeating a card's id replaces it (vdm_NASFil_PropAdd ends the one
// it replaces).
int PropAddNew(vsy_Dictionary* dict, const char* card, int pid, vis_EProp* p)
{
  if (!p) return SYS_ERROR_MEMORY;
  // Ownership passes to this function with the call: after a failure p has been ended and the
  // caller must not touch it.
  const int status = vdm_NASFil_PropAdd(dict, card, 0, pid, p);
  if (status) vis_EPropEnd(p);
  return status;
}

// The property under (card, 0, pid), made of the type and added when absent:
// the key is made and looked up once.
vis_EProp* PropFindOrCreate(vsy_Dictionary* dict, const char* card, int pid, int type)
{
  const PropKeyText key(card, 0, pid);
  void* data = nullptr;
  vsy_DictionaryLookup(dict, key.c_str(), &data);
  // A property already there is returned as it stands, with its earlier values, and type is
  // ignored.
  if (data) return static_cast<vis_EProp*>(data);
  vis_EProp* p = PropNew(type);
  if (!p) return nullptr;
  // The lookup found nothing, so there is no earlier property to hand over for ending.
  if (!PropInsert(dict, key.c_str(), p, nullptr)) return p;
  vis_EPropEnd(p);
  return nullptr;
}

bool PropAnyNonZero(const double* v, int n)
{
  for (int i = 0; i < n; ++i)
    if (v[i] != 0.0) return true;
  return false;
}

// Zero means not given. On a property that was found rather than created, a zero therefore leaves
// the earlier value in place instead of clearing it.
void PropSetIfNonZero(vis_EProp* p, int type, double v)
{
  if (v != 0.0) vis_EPropSetValued(p, type, v);
}

// Stress recovery points C, D, E, F (values 30-33), only when one is given.
void PropSetRecoveryPoints(vis_EProp* p, const double* C, const double* D, const double* E,
                           const double* F)
{
  // One non-zero coordinate is enough to write all four points, so a point at the origin is stored
  // as explicit zeros beside the others.
  if (!PropAnyNonZero(C, 4) && !PropAnyNonZero(D, 4) && !PropAnyNonZero(E, 4) &&
      !PropAnyNonZero(F, 4))
    return;
  vis_EPropSetValuedv(p, 30, C);
  vis_EPropSetValuedv(p, 31, D);
  vis_EPropSetValuedv(p, 32, E);
  vis_EPropSetValuedv(p, 33, F);
}

}  // namespace

// On failure prop is not ended here and stays with the caller, which is why PropAddNew ends it
// itself.
int vdm_NASFil_PropAdd(vsy_Dictionary* dict, const char* cardName, int number, int pid,
                       vis_EProp* prop)
{
  const PropKeyText key(cardName, number, pid);
  void* old = nullptr;
  vsy_DictionaryLookup(dict, key.c_str(), &old);
  return PropInsert(dict, key.c_str(), prop, old);
}

// The result is borrowed: the dictionary still holds the property, and the caller must not end it.
void vdm_NASFil_PropFind(vsy_Dictionary* dict, const char* cardName, int number, int pid,
                         vis_EProp** prop)
{
  const PropKeyText key(cardName, number, pid);
  void* data = nullptr;
  vsy_DictionaryLookup(dict, key.c_str(), &data);
  *prop = static_cast<vis_EProp*>(data);
}

int vdm_NASFil_PropSolid(vsy_Dictionary* dict, const char* cardName, int pid, int mid, int hasCordm,
                         int cordm, double t, double nsm)
{
  vis_EProp* p = PropNew(1);
  if (!p) return SYS_ERROR_MEMORY;
  vis_EPropSetValuei(p, 0, mid);
  // A flag rather than a test for zero decides, so that coordinate system 0 can be stored
  // explicitly.
  if (hasCordm) vis_EPropSetValuei(p, 5, cordm);
  PropSetIfNonZero(p, 7, t);
  PropSetIfNonZero(p, 11, nsm);
  return PropAddNew(dict, cardName, pid, p);
}

// The sums are formed in long long so a large pid cannot overflow. With pid 7, mid1 100000007 and
// mid2 200000007 the call returns 0 before any property is looked up or made.
int vdm_NASFil_PropPSHELL(vsy_Dictionary* dict, int pid, int mid1, int mid2, int mid3, int mid4,
                          double t, double nsm, double bendRatio, double shearRatio, int hasZ1,
                          int hasZ2, double z1, double z2)
{
  // the pair of offset material ids marks a card that only carries the
  // materials of another model's composite; it defines no shell of its own
  if (static_cast<long long>(mid1) == pid + 100000000LL &&
      static_cast<long long>(mid2) == pid + 200000000LL)
    return 0;
  vis_EProp* p = PropFindOrCreate(dict, "PSHELL  ", pid, 2);
  if (!p) return SYS_ERROR_MEMORY;
  // The value is 0 only when one material serves all three roles and there is no fourth: ids 5, 5,
  // 5, 0 give 0, while 5, 5, 0, 0 give 4.
  vis_EPropSetValuei(p, 89, mid1 == mid2 && mid1 == mid3 && mid4 == 0 ? 0 : 4);
  vis_EPropSetValuei(p, 0, mid1);
  PropSetIfNonZero(p, 7, t);
  // A ratio of zero counts as blank and takes the default, 1 for bending and 5/6 for transverse
  // shear, so both values are written on every call.
  vis_EPropSetValued(p, 10, bendRatio != 0.0 ? bendRatio : 1.0);
  vis_EPropSetValued(p, 9, shearRatio != 0.0 ? shearRatio : 5.0 / 6.0);
  PropSetIfNonZero(p, 11, nsm);
  // An offset of 0 is a real value, so the flags tell a given zero from a blank field.
  if (hasZ1) vis_EPropSetValued(p, 12, z1);
  if (hasZ2) vis_EPropSetValued(p, 13, z2);
  vis_EPropSetValuei(p, 1, mid2);
  vis_EPropSetValuei(p, 2, mid3);
  vis_EPropSetValuei(p, 3, mid4);
  return 0;
}

int vdm_NASFil_PropPCOMP(vsy_Dictionary* dict, int kitType, int pid, int variant, double tTotal,
                         double eccentricity, double nsm, int nLayers, const int* plyIds,
                         const int* mids, const double* thicknesses, const double* angles,
                         int cordm, int psdir)
{
  vis_EProp* p = PropNew(kitType);
  if (!p) return SYS_ERROR_MEMORY;
  vis_EPropSetValuei(p, 89, 2);
  vis_EPropSetValued(p, 7, tTotal);
  if (kitType == 1) {
    vis_EPropSetValuei(p, 5, cordm);
  } else {
    vis_EPropSetValued(p, 101, eccentricity);
    vis_EPropSetValued(p, 11, nsm);
  }
  // The array setters below are passed no length; this count is the one size the property is told,
  // so it goes in ahead of them and each array must hold that many entries.
  vis_EPropSetValuei(p, 96, nLayers);
  if (nLayers > 0) {
    vis_EPropSetValueiv(p, 99, mids);
    vis_EPropSetValuedv(p, 97, thicknesses);
    vis_EPropSetValuedv(p, 98, angles);
  }
  const char* card = "PCOMP   ";
  // The solid lay-up gets its own card name only inside this branch, so a kitType 1 caller must
  // pass a non-zero variant, as vdm_NASFil_ssPCOMPS does with 1.
  if (variant != 0) {
    if (nLayers > 0) vis_EPropSetValueiv(p, 130, plyIds);
    if (kitType == 1) {
      card = "PCOMPS  ";
      if (psdir != 0) vis_EPropAddUserValue(p, 0, "PSDIR", nullptr, 1, &psdir);
    } else {
      card = variant == 1 ? "PCOMPG  " : "PCOMPG1 ";
    }
  }
  // Checked before filing, so a lay-up that reports an error is ended without displacing an
  // earlier property under the key.
  if (vis_EPropError(p)) {
    vis_EPropEnd(p);
    return SYS_ERROR_MEMORY;
  }
  return PropAddNew(dict, card, pid, p);
}

int vdm_NASFil_PropPSHEAR(vsy_Dictionary* dict, int pid, int mid, double t, double nsm, double f1,
                          double f2)
{
  vis_EProp* p = PropNew(3);
  if (!p) return SYS_ERROR_MEMORY;
  vis_EPropSetValuei(p, 0, mid);
  vis_EPropSetValued(p, 7, t);
  vis_EPropSetValued(p, 11, nsm);
  vis_EPropSetValued(p, 87, f1);
  vis_EPropSetValued(p, 88, f2);
  return PropAddNew(dict, "PSHEAR  ", pid, p);
}

int vdm_NASFil_PropPBEAM(vsy_Dictionary* dict, int pid, int mid, const double A[2],
                         const double I1[2], const double I2[2], const double I12[2],
                         const double J[2], const double K1[2], const double K2[2],
                         const double CW[2], const double offY[2], const double offZ[2],
                         const double scY[2], const double scZ[2], const double NSM[2],
                         const double C[4], const double D[4], const double E[4], const double F[4])
{
  vis_EProp* p = PropFindOrCreate(dict, "PBEAM   ", pid, 4);
  if (!p) return SYS_ERROR_MEMORY;
  // Value 81 is the section type that vdm_NASFil_PropSection also writes on the same property; of
  // two cards sharing an id, the later one decides it.
  vis_EPropSetValuei(p, 81, 0);
  vis_EPropSetValuei(p, 0, mid);
  vis_EPropSetValuedv(p, 14, A);
  // The numbering crosses here and in the PBAR helper: I1 goes to 16 and I2 to 15. Keep both
  // alike, or the two bending directions would be exchanged.
  vis_EPropSetValuedv(p, 16, I1);
  vis_EPropSetValuedv(p, 15, I2);
  vis_EPropSetValuedv(p, 17, I12);
  vis_EPropSetValuedv(p, 18, J);
  // The two factors go in as a set: if either is non-zero at either end, both pairs are written,
  // zeros included. The offset pairs below follow the same rule.
  if (PropAnyNonZero(K1, 2) || PropAnyNonZero(K2, 2)) {
    vis_EPropSetValuedv(p, 19, K1);
    vis_EPropSetValuedv(p, 20, K2);
  }
  if (PropAnyNonZero(CW, 2)) vis_EPropSetValuedv(p, 25, CW);
  if (PropAnyNonZero(offY, 2) || PropAnyNonZero(offZ, 2)) {
    vis_EPropSetValuedv(p, 23, offY);
    vis_EPropSetValuedv(p, 24, offZ);
  }
  if (PropAnyNonZero(scY, 2) || PropAnyNonZero(scZ, 2)) {
    vis_EPropSetValuedv(p, 21, scY);
    vis_EPropSetValuedv(p, 22, scZ);
  }
  if (PropAnyNonZero(NSM, 2)) {
    // the mass value has a slot per shell corner; a line reads the first
    // two, and end B fills the rest so that equal ends read as uniform
    const double nsm4[4] = {NSM[0], NSM[1], NSM[1], NSM[1]};
    vis_EPropSetValuedv(p, 11, nsm4);
  }
  PropSetRecoveryPoints(p, C, D, E, F);
  return 0;
}

int vdm_NASFil_PropPBAR(vsy_Dictionary* dict, int pid, int mid, double A, double I1, double I2,
                        double I12, double J, double K1, double K2, double NSM, const double C[4],
                        const double D[4], const double E[4], const double F[4])
{
  vis_EProp* p = PropFindOrCreate(dict, "PBAR    ", pid, 4);
  if (!p) return SYS_ERROR_MEMORY;
  vis_EPropSetValuei(p, 81, 0);
  vis_EPropSetValuei(p, 0, mid);
  vis_EPropSetValued(p, 14, A);
  vis_EPropSetValued(p, 16, I1);
  vis_EPropSetValued(p, 15, I2);
  vis_EPropSetValued(p, 17, I12);
  vis_EPropSetValued(p, 18, J);
  // Unlike the PBEAM helper, the shear factors are written even when both are zero.
  vis_EPropSetValued(p, 19, K1);
  vis_EPropSetValued(p, 20, K2);
  PropSetIfNonZero(p, 11, NSM);
  PropSetRecoveryPoints(p, C, D, E, F);
  return 0;
}

int vdm_NASFil_PropSection(vsy_Dictionary* dict, int isBeam, int pid, int mid, int sectionType,
                           const double* dims, const double nsm[2], double angle, int reflectY,
                           int reflectZ)
{
  // Uses the same key and type as the PBAR and PBEAM helpers, so whichever card comes first
  // creates the property and the other adds to it.
  vis_EProp* p = PropFindOrCreate(dict, isBeam ? "PBEAM   " : "PBAR    ", pid, 4);
  if (!p) return SYS_ERROR_MEMORY;
  vis_EPropSetValuei(p, 0, mid);
  // Without dimensions the section type, sizes and mass already on the property stay as they are.
  if (!dims) return 0;
  vis_EPropSetValuei(p, 81, sectionType);
  vis_EPropSetValuedv(p, 82, dims);
  if (PropAnyNonZero(nsm, 2)) {
    const double nsm4[4] = {nsm[0], nsm[1], nsm[1], nsm[1]};
    // Ends of 2 and 3 are stored as 2, 3, 3, 3, the same layout as in the PBEAM helper.
    vis_EPropSetValuedv(p, 11, nsm4);
  }
  PropSetIfNonZero(p, 104, angle);
  if (reflectY != 0) vis_EPropSetValuei(p, 102, reflectY);
  if (reflectZ != 0) vis_EPropSetValuei(p, 103, reflectZ);
  return 0;
}

int vdm_NASFil_PropPTUBE(vsy_Dictionary* dict, int pid, int mid, double OD, double T, double OD2,
                         double nsm)
{
  vis_EProp* p = PropNew(4);
  if (!p) return SYS_ERROR_MEMORY;
  // A tube without a second diameter keeps the first along its length; one
  // without a wall thickness is solid.
  if (OD2 <= 0.0) OD2 = OD;
  // Must follow the OD2 default and precede the array. OD 10 with T and OD2 both 0 gives radius 5
  // and wall 5 at both ends; OD 10, T 1, OD2 8 gives 5 and 1 at end A, 4 and 1 at end B.
  if (T <= 0.0) T = 0.5 * OD;
  // Sizes for end B start at index 20; entries not set below stay zero.
  double dims[40] = {};
  dims[0] = 0.5 * OD, dims[1] = T;
  dims[20] = 0.5 * OD2, dims[21] = T;
  vis_EPropSetValuei(p, 0, mid);
  vis_EPropSetValuei(p, 81, 5);
  vis_EPropSetValuedv(p, 82, dims);
  vis_EPropSetValued(p, 11, nsm);
  return PropAddNew(dict, "PTUBE   ", pid, p);
}

int vdm_NASFil_PropPROD(vsy_Dictionary* dict, int pid, int mid, double A, double J, double C,
                        double nsm)
{
  // J picks the element type here and the set of values below, so both tests must stay the same.
  vis_EProp* p = PropNew(J != 0.0 ? 4 : 5);
  if (!p) return SYS_ERROR_MEMORY;
  if (J != 0.0) {
    vis_EPropSetValuei(p, 81, 0);
    vis_EPropSetValuei(p, 0, mid);
    vis_EPropSetValued(p, 14, A);
    vis_EPropSetValued(p, 18, J);
    // The bending inertias are set to explicit zeros: this beam carries axial load and torsion but
    // no bending.
    vis_EPropSetValued(p, 15, 0.0);
    vis_EPropSetValued(p, 16, 0.0);
    vis_EPropSetValued(p, 17, 0.0);
  } else {
    vis_EPropSetValuei(p, 0, mid);
    vis_EPropSetValued(p, 14, A);
  }
  PropSetIfNonZero(p, 29, C);
  PropSetIfNonZero(p, 11, nsm);
  return PropAddNew(dict, "PROD    ", pid, p);
}

int vdm_NASFil_PropPDAMP(vsy_Dictionary* dict, int pid, double B)
{
  // Dampers, springs, bushings and fasteners share type 9 and differ in the values they set. The
  // card name in the key keeps PELAS 5 and PDAMP 5 apart.
  vis_EProp* p = PropNew(9);
  if (!p) return SYS_ERROR_MEMORY;
  vis_EPropSetValued(p, 48, B);
  return PropAddNew(dict, "PDAMP   ", pid, p);
}

int vdm_NASFil_PropPELAS(vsy_Dictionary* dict, int pid, double K, double GE, double S)
{
  vis_EProp* p = PropNew(9);
  if (!p) return SYS_ERROR_MEMORY;
  vis_EPropSetValued(p, 47, K);
  PropSetIfNonZero(p, 137, GE);
  PropSetIfNonZero(p, 65, S);
  return PropAddNew(dict, "PELAS   ", pid, p);
}

int vdm_NASFil_PropPMASS(vsy_Dictionary* dict, int pid, double M)
{
  vis_EProp* p = PropNew(13);
  if (!p) return SYS_ERROR_MEMORY;
  vis_EPropSetValued(p, 51, M);
  return PropAddNew(dict, "PMASS   ", pid, p);
}

int vdm_NASFil_PropPBUSH(vsy_Dictionary* dict, int pid, const double Kt[3], const double Kr[3],
                         const double Bt[3], const double Br[3], const double GEt[3],
                         const double GEr[3], double stressT, double stressR, double strainT,
                         double strainR)
{
  vis_EProp* p = PropNew(9);
  if (!p) return SYS_ERROR_MEMORY;
  const struct {
    int type;
    const double* v;
  } triples[] = {{74, Kt}, {75, Kr}, {76, Bt}, {77, Br}, {138, GEt}, {139, GEr}};
  // A triple that is zero throughout is left unset; one non-zero component writes all three.
  for (const auto& t : triples)
    if (PropAnyNonZero(t.v, 3)) vis_EPropSetValuedv(p, t.type, t.v);
  // The four recovery factors are stored even when zero; the card reader supplies 1 for each when
  // the card has no RCV line.
  vis_EPropSetValued(p, 78, stressT);
  vis_EPropSetValued(p, 29, stressR);
  vis_EPropSetValued(p, 79, strainT);
  vis_EPropSetValued(p, 80, strainR);
  return PropAddNew(dict, "PBUSH   ", pid, p);
}

int vdm_NASFil_PropPWELD(vsy_Dictionary* dict, int pid, int mid, double D)
{
  vis_EProp* p = PropNew(4);
  if (!p) return SYS_ERROR_MEMORY;
  vis_EPropSetValuei(p, 0, mid);
  vis_EPropSetValued(p, 26, 0.0);
  vis_EPropSetValued(p, 27, D);
  return PropAddNew(dict, "PWELD   ", pid, p);
}

int vdm_NASFil_PropPFAST(vsy_Dictionary* dict, int pid, double D, int MCID, int MFLAG,
                         const double Kt[3], const double Kr[3], double mass, double GE)
{
  (void)D, (void)MCID, (void)MFLAG;
  vis_EProp* p = PropNew(9);
  if (!p) return SYS_ERROR_MEMORY;
  // Both stiffness triples are written even when all zero, unlike those of PBUSH.
  vis_EPropSetValuedv(p, 74, Kt);
  vis_EPropSetValuedv(p, 75, Kr);
  PropSetIfNonZero(p, 51, mass);
  PropSetIfNonZero(p, 137, GE);
  return PropAddNew(dict, "PFAST   ", pid, p);
}

int vdm_NASFil_PropPGAP(vsy_Dictionary* dict, int pid, double U0, double F0, double KA, double KB,
                        double KT, double MU1, double MU2, double TMAX, double MAR, double TRMIN)
{
  (void)TRMIN;
  vis_EProp* p = PropNew(7);
  if (!p) return SYS_ERROR_MEMORY;
  vis_EPropSetValued(p, 34, U0);
  vis_EPropSetValued(p, 35, F0);
  vis_EPropSetValued(p, 36, KA);
  vis_EPropSetValued(p, 37, KB);
  vis_EPropSetValued(p, 38, KT);
  // The limit lies just above -1, so a TMAX of -1 that carries rounding still counts.
  const bool pairs = TMAX < -0.99999;  // friction given per direction
  vis_EPropSetValued(p, 39, MU1);
  vis_EPropSetValued(p, 40, pairs ? MU2 : MU1);
  // With MU1 0.3 and MU2 0.2, values 39 to 42 become 0.3, 0.3, 0.2, 0.2 in the usual case and 0.3,
  // 0.2, 0.3, 0.2 when given per direction.
  vis_EPropSetValued(p, 41, pairs ? MU1 : MU2);
  vis_EPropSetValued(p, 42, MU2);
  vis_EPropSetValued(p, 43, TMAX >= 0.0 ? TMAX : 0.0);
  // KA 1e6 with MAR 100 stores 1e8.
  vis_EPropSetValued(p, 44, pairs ? 0.0 : KA * MAR);
  return PropAddNew(dict, "PGAP    ", pid, p);
}

int vdm_NASFil_PropPVISC(vsy_Dictionary* dict, int pid, double CE, double CR)
{
  vis_EProp* p = PropNew(9);
  if (!p) return SYS_ERROR_MEMORY;
  // The card has one coefficient for extension and one for rotation; each is repeated over three
  // components because 76 and 77 are the triples PBUSH also fills.
  const double ce[3] = {CE, CE, CE}, cr[3] = {CR, CR, CR};
  vis_EPropSetValuedv(p, 76, ce);
  vis_EPropSetValuedv(p, 77, cr);
  return PropAddNew(dict, "PVISC   ", pid, p);
}

int vdm_NASFil_PropPHBDY(vsy_Dictionary* dict, int pid, double AF)
{
  // Shares type 14 with PCONV but sets no material, the value vdm_NASFil_PropFilms requires before
  // it copies a coefficient.
  vis_EProp* p = PropNew(14);
  if (!p) return SYS_ERROR_MEMORY;
  vis_EPropSetValued(p, 14, AF);
  vis_EPropSetValued(p, 64, 1.0);
  return PropAddNew(dict, "PHBDY   ", pid, p);
}

int vdm_NASFil_PropPCONV(vsy_Dictionary* dict, int pid, int mid, int form, double expf)
{
  // This choice and the exponent's below must test the same conditions in the same order. FORM 0
  // with EXPF 0.25 gives type 3 and exponent 1.25; FORM 1 with 0.25 gives type 2 and 0.25; both
  // zero give type 1 and 0.
  const int type = form != 0 ? 2 : expf != 0.0 ? 3 : 1;
  const double exponent = form != 0 ? expf : expf != 0.0 ? expf + 1.0 : 0.0;
  vis_EProp* p = PropNew(14);
  if (!p) return SYS_ERROR_MEMORY;
  vis_EPropSetValuei(p, 0, mid);
  vis_EPropSetValuei(p, 62, type);
  vis_EPropSetValued(p, 63, exponent);
  return PropAddNew(dict, "PCONV   ", pid, p);
}

void vdm_NASFil_PropFilms(vsy_HashTable* eprops, vsy_HashTable* mprops)
{
  constexpr int kFilm = 61;     // "Film coefficient"
  constexpr int kMatFilm = 21;  // the material's "Film Coefficient"
  if (!eprops || !mprops) return;
  int key = 0;
  void* data = nullptr;
  // The table keeps the iteration position itself, so the loop body must not start another pass
  // over eprops. Null data marks the end.
  vsy_HashTableInitIter(eprops);
  for (vsy_HashTableNextIter(eprops, &key, &data); data;
       vsy_HashTableNextIter(eprops, &key, &data)) {
    vis_EProp* prop = static_cast<vis_EProp*>(data);
    // Reset for each property, so that a flag or id from the one before cannot carry over.
    int eclass = 0, has = 0, mid = 0, film = 0;
    vis_EPropInq(prop, &eclass);
    if (eclass != 14) continue;
    vis_EPropValueFlag(prop, 0, &has);
    if (has != 1) continue;
    vis_EPropValueInteger(prop, 0, &mid);
    void* found = nullptr;
    // A zero or unknown material id leaves found null and film 0, so neither branch below runs and
    // the property keeps what it had.
    if (mid) vsy_HashTableLookup(mprops, mid, &found);
    vis_MProp* mat = static_cast<vis_MProp*>(found);
    if (mat) vis_MPropValueFlag(mat, kMatFilm, &film);
    // Flag 1 means a plain number and 2 a table id; each is copied in its own form, and a material
    // with neither changes nothing.
    if (film == 1) {
      double h = 0.0;
      vis_MPropValueDouble(mat, kMatFilm, &h);
      vis_EPropSetValued(prop, kFilm, h);
    } else if (film == 2) {
      int table = 0;
      vis_MPropValueId(mat, kMatFilm, &table);
      vis_EPropSetValueId(prop, kFilm, table);
    }
  }
}
