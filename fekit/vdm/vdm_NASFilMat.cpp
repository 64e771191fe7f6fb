#include "vdm/vdm_NASFilMat.h"

#include "vis/vis_MProp.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_HashTable_p.h"

namespace {

// The material under mid, made of the type when absent; NULL when it could
// not be made or filed.
vis_MProp* MatFindOrCreate(vsy_HashTable* mats, int mid, int type)
{
  void* found = nullptr;
  vsy_HashTableLookup(mats, mid, &found);
  if (found) return static_cast<vis_MProp*>(found);
  vis_MProp* m = vis_MPropBegin();
  if (!m) return nullptr;
  vis_MPropDef(m, type);
  if (!vsy_hashtable::Enter(mats, mid, m)) {
    vis_MPropEnd(m);
    return nullptr;
  }
  vis_MPropSetId(m, mid);
  return m;
}

void MatIfNonZero(vis_MProp* m, int type, double v)
{
  if (v != 0.0) vis_MPropSetValued(m, type, v);
}

// A thermal card shares its id with the structural card of the same material: its density
// (or the default it takes when blank) serves only a material that has none yet, so that
// the structural mass stays the structural card's whichever card comes first (a structural
// card read later sets its own).
void MatThermalDensity(vis_MProp* m, double rho)
{
  int flag = 0;
  vis_MPropValueFlag(m, 0, &flag);
  if (flag == 0) MatIfNonZero(m, 0, rho);
}

// Damping and the allowables the isotropic and anisotropic cards share.
void MatAllowables(vis_MProp* m, double ge, double st, double sc, double ss)
{
  MatIfNonZero(m, 5, ge);
  if (st != 0.0) {
    vis_MPropSetValued(m, 13, st);
    vis_MPropSetValued(m, 15, st);
  }
  if (sc != 0.0) {
    vis_MPropSetValued(m, 14, sc);
    vis_MPropSetValued(m, 16, sc);
  }
  MatIfNonZero(m, 17, ss);
}

}  // namespace

vis_MProp* vdm_NASFil_MatFindOrCreate(vsy_HashTable* mats, int mid, int type)
{
  return MatFindOrCreate(mats, mid, type);
}

int vdm_NASFil_MatIsotropic(vsy_HashTable* mats, int mid, const double Enu[2], double rho,
                            double alpha, double tref, double ge, double st, double sc, double ss)
{
  vis_MProp* m = MatFindOrCreate(mats, mid, 0);
  if (!m) return SYS_ERROR_MEMORY;
  vis_MPropSetValued(m, 1, Enu[0]);
  vis_MPropSetValued(m, 2, Enu[1]);
  MatIfNonZero(m, 0, rho);
  if (alpha != 0.0) {
    vis_MPropSetValued(m, 4, alpha);
    vis_MPropSetValued(m, 6, tref);
  }
  MatAllowables(m, ge, st, sc, ss);
  return 0;
}

int vdm_NASFil_MatAnisotropic(vsy_HashTable* mats, int mid, const double D[21], double rho,
                              const double A[6], double tref, double ge, double st, double sc,
                              double ss)
{
  vis_MProp* m = MatFindOrCreate(mats, mid, 3);
  if (!m) return SYS_ERROR_MEMORY;
  vis_MPropSetValuedv(m, 11, D);
  MatIfNonZero(m, 0, rho);
  for (int i = 0; i < 6; ++i) {
    if (A[i] == 0.0) continue;
    vis_MPropSetValuedv(m, 12, A);
    vis_MPropSetValued(m, 6, tref);
    break;
  }
  MatAllowables(m, ge, st, sc, ss);
  return 0;
}

int vdm_NASFil_MatOrthotropic(vsy_HashTable* mats, int mid, const double E[3], const double nu[3],
                              const double G[3], const double alpha[3], double rho, double tref,
                              double ge)
{
  vis_MProp* m = MatFindOrCreate(mats, mid, 2);
  if (!m) return SYS_ERROR_MEMORY;
  vis_MPropSetValuedv(m, 7, E);
  vis_MPropSetValuedv(m, 8, nu);
  vis_MPropSetValuedv(m, 9, G);
  if (alpha[0] != 0.0 || alpha[1] != 0.0 || alpha[2] != 0.0) {
    vis_MPropSetValuedv(m, 10, alpha);
    vis_MPropSetValued(m, 6, tref);
  }
  MatIfNonZero(m, 0, rho);
  MatIfNonZero(m, 5, ge);
  return 0;
}

int vdm_NASFil_MatThermal(vsy_HashTable* mats, int mid, double K, double cp, double rho, double H)
{
  vis_MProp* m = MatFindOrCreate(mats, mid, 0);
  if (!m) return SYS_ERROR_MEMORY;
  vis_MPropSetValued(m, 19, K);
  MatIfNonZero(m, 20, cp);
  MatThermalDensity(m, rho);
  MatIfNonZero(m, 21, H);
  return 0;
}

int vdm_NASFil_MatThermalAniso(vsy_HashTable* mats, int mid, const double K[6], double cp,
                               double rho)
{
  vis_MProp* m = MatFindOrCreate(mats, mid, 3);
  if (!m) return SYS_ERROR_MEMORY;
  vis_MPropReDef(m, 3);
  vis_MPropSetValuedv(m, 26, K);
  vis_MPropSetValued(m, 20, cp);
  MatThermalDensity(m, rho);
  return 0;
}

int vdm_NASFil_MatFluid(vsy_HashTable* mats, int mid, double bulk, double rho, double c)
{
  vis_MProp* m = MatFindOrCreate(mats, mid, 0);
  if (!m) return SYS_ERROR_MEMORY;
  vis_MPropSetValued(m, 27, bulk);
  vis_MPropSetValued(m, 28, c);
  MatIfNonZero(m, 0, rho);
  return 0;
}
