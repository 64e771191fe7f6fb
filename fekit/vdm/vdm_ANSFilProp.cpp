// Element properties of ANSYS input: one kit property per combination of
// material, real constant set, section and element type, filled by the
// element routine from the real constants or the section.
#include "vdm/vdm_ANSFil.h"
#include "vdm/vdm_ANSFil_p.h"

#include "vdm/vdm_LibFrame_p.h"
#include "vis/vis_EProp.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"
#include "writers/vis_ANSElem.h"
#include "vsy/vsy_HashTable_p.h"

#include <cstring>

namespace {

// Turns each row of the property table into one kit property and enters it under the row's id.
// vdm_ANSFilBuildProperties looks up the element type, real constants and section of a row, then
// picks a routine by element number. Those routines write from the real constants when there are
// some and otherwise copy the section through the small helper here. Sections are shared between
// rows and may have their layer materials filled in place before the copy. Material, name and id
// are written after the routine has run, so they stand over what a copy brought.
void AnsPropCopySection(vis_EProp* section, vis_EProp* prop)
{
  if (section) vis_EPropCopy(prop, section);
}

struct AnsShellRow {
  int routine, layered, count, first, nsm;
};

// The routine number picks the row; first is the constant holding the first thickness, and nsm the
// constant written to property 11, with 0 for none. In a layered row count sets only the stride,
// count + 2 constants per layer.
constexpr AnsShellRow kShellRows[] = {
    {28, 0, 1, 1, 3}, {41, 0, 4, 1, 7},  {43, 0, 4, 1, 8},  {143, 0, 4, 1, 8}, {51, 0, 2, 1, 3},
    {61, 0, 2, 1, 3}, {57, 0, 4, 1, 0},  {63, 0, 4, 1, 19}, {91, 1, 4, 0, 6},  {99, 1, 1, 0, 6},
    {93, 0, 4, 1, 6}, {150, 0, 4, 1, 6}, {181, 0, 4, 1, 6}, {281, 0, 4, 1, 6}, {163, 0, 4, 3, 0},
};

// Every layer material 0 of a layered shell section becomes material.
void AnsPropLayerMaterials(vis_EProp* s, int material)
{
  int wall = 0, flag = 0, n = 0;
  vis_EPropValueFlag(s, 89, &flag);
  if (!flag) return;
  vis_EPropValueInteger(s, 89, &wall);
  flag = 0;
  vis_EPropValueFlag(s, 99, &flag);
  // Only a section with wall 2 and a material list is touched, the form vdm_ANSFilSetLayers
  // writes.
  if (wall != 2 || !flag) return;
  vis_EPropValueInteger(s, 96, &n);
  // The count sizes the buffer that the next read fills, so it is bounded first.
  if (n <= 0 || n > VDM_ANSFIL_MAXLAYER) return;
  int* mats = static_cast<int*>(vsy_Malloc(size_t(n) * sizeof(int)));
  if (!mats) return;
  vis_EPropValueInteger(s, 99, mats);
  bool changed = false;
  // With material 7 the list 3, 0, 2 becomes 3, 7, 2; layers that name a material keep it.
  for (int i = 0; i < n; ++i)
    if (mats[i] == 0) {
      mats[i] = material;
      changed = true;
    }
  if (changed) vis_EPropSetValueiv(s, 99, mats);
  vsy_Free(mats);
}

}  // namespace

// Writes a layered wall from arrays of n entries each; points may be null and is then left unset.
// The layer count goes in ahead of the lists it sizes.
void vdm_ANSFilSetLayers(vis_EProp* prop, int n, const double* thick, const int* mats,
                         const double* angles, const int* points)
{
  double total = 0;
  for (int i = 0; i < n; ++i) total += thick[i];
  vis_EPropSetValuei(prop, 89, 2);
  vis_EPropSetValuei(prop, 96, n);
  if (n > 0) {
    vis_EPropSetValuedv(prop, 97, thick);
    vis_EPropSetValueiv(prop, 99, mats);
    vis_EPropSetValuedv(prop, 98, angles);
    if (points) vis_EPropSetValueiv(prop, 100, points);
  }
  // The whole thickness is the sum of the layers: 0.1, 0.2 and 0.1 give 0.4.
  vis_EPropSetValued(prop, 7, total);
}

extern "C" {

void vdm_ANSFilShellProperty(vdm_ANSFil* lib, vsy_DblVec* r, vis_EProp* s, vis_EProp* prop,
                             int layered, int count, int first, int nsm)
{
  if (!r) return AnsPropCopySection(s, prop);
  if (layered) {
    const double nr = vdm_ANSFilVecAt(r, 1), symr = vdm_ANSFilVecAt(r, 2);
    // The range is tested on the double, because converting an out-of-range value to int is
    // undefined; such a count becomes 0 and no layers are read.
    const int n = nr >= 1 && nr <= VDM_ANSFIL_MAXLAYER ? int(nr) : 0;
    const bool sym = symr != 0;
    // A symmetric set stores only the first half, with the middle layer when n is odd: n = 5 reads
    // 3. With count 4 and k = 2 the last constant needed is 12 + 6 + 3 = 21.
    const int k = sym ? (n + 1) / 2 : n;
    // The layers are read only when the set holds them all.
    if (n > 0 && 12 + (k - 1) * (count + 2) + 3 <= vdm_ANSFilVecLast(r)) {
      double* d = static_cast<double*>(vsy_Malloc(size_t(n) * 2 * sizeof(double)));
      int* mats = static_cast<int*>(vsy_Malloc(size_t(n) * sizeof(int)));
      if (!d || !mats) {
        vsy_Free(d);
        vsy_Free(mats);
        return vdm_ANSFilNoMemory(lib);
      }
      double* thick = d;
      // Both halves share one block, so freeing d releases the angles too.
      double* angle = d + n;
      for (int i = 0; i < k; ++i) {
        const int p = 12 + i * (count + 2);
        mats[i] = int(vdm_ANSFilVecAt(r, p + 1));
        angle[i] = vdm_ANSFilVecAt(r, p + 2);
        thick[i] = vdm_ANSFilVecAt(r, p + 3);
        // The mirror of layer i: for n = 5, layer 0 also fills 4 and layer 1 fills 3, while layer
        // 2 is its own mirror.
        const int j = n - 1 - i;
        if (sym && j != i) {
          mats[j] = mats[i];
          angle[j] = angle[i];
          thick[j] = thick[i];
        }
      }
      vdm_ANSFilSetLayers(prop, n, thick, mats, angle, nullptr);
      vsy_Free(d);
      vsy_Free(mats);
    }
  } else if (count == 1) {
    vis_EPropSetValued(prop, 7, vdm_ANSFilVecAt(r, first));
  } else {
    double t[4] = {};
    for (int i = 0; i < count && i < 4; ++i) t[i] = vdm_ANSFilVecAt(r, first + i);
    // A corner that is zero or beyond count takes the first thickness, so 0.5, 0, 0, 0 gives 0.5
    // at all four.
    for (int i = 1; i < 4; ++i)
      if (i >= count || t[i] == 0) t[i] = t[0];
    vis_EPropSetValuedv(prop, 7, t);
  }
  if (nsm != 0 && vdm_ANSFilVecAt(r, nsm) != 0)
    vis_EPropSetValued(prop, 11, vdm_ANSFilVecAt(r, nsm));
}

void vdm_ANSFilBeamProperty(vsy_DblVec* r, vis_EProp* s, vis_EProp* prop)
{
  if (!r) return AnsPropCopySection(s, prop);
  // Each pair is the property number, then the real constant that fills it.
  const int map[][2] = {{14, 1}, {16, 2}, {15, 3}, {18, 8}, {22, 9}, {21, 10}, {11, 12}};
  for (const auto& m : map) vis_EPropSetValued(prop, m[0], vdm_ANSFilVecAt(r, m[1]));
}

void vdm_ANSFilSpringProperty(vsy_DblVec* r, vis_EProp* s, const int* typerec, vis_EProp* prop)
{
  if (!r) return AnsPropCopySection(s, prop);
  vis_EPropSetValued(prop, 47, vdm_ANSFilVecAt(r, 1));
  vis_EPropSetValued(prop, 48, vdm_ANSFilVecAt(r, 2));
  const int k = typerec ? typerec[2] : 0;
  // Options 1 to 6 pass through, 7 becomes 10 and 8 becomes 7; anything else leaves properties 49
  // and 50 unset.
  const int dof = k >= 1 && k <= 6 ? k : k == 7 ? 10 : k == 8 ? 7 : 0;
  if (dof) {
    vis_EPropSetValuei(prop, 49, dof);
    vis_EPropSetValuei(prop, 50, dof);
  }
}

void vdm_ANSFilMassProperty(vsy_DblVec* r, vis_EProp* s, const int* typerec, vis_EProp* prop)
{
  if (!r) return AnsPropCopySection(s, prop);
  const int k = typerec ? typerec[3] : 0;
  const double r1 = vdm_ANSFilVecAt(r, 1);
  // Option 0 takes three masses and three inertias from six constants. Options 2, 3 and 4 repeat
  // one mass in three directions, and 3 adds constant 2 as the third inertia.
  if (k == 0) {
    const double m[3] = {r1, vdm_ANSFilVecAt(r, 2), vdm_ANSFilVecAt(r, 3)};
    const double i[6] = {
        vdm_ANSFilVecAt(r, 4), vdm_ANSFilVecAt(r, 5), vdm_ANSFilVecAt(r, 6), 0, 0, 0};
    vis_EPropSetValuedv(prop, 51, m);
    vis_EPropSetValuedv(prop, 53, i);
  } else if (k == 2 || k == 3 || k == 4) {
    const double m[3] = {r1, r1, r1};
    vis_EPropSetValuedv(prop, 51, m);
    if (k == 3) {
      const double i[6] = {0, 0, vdm_ANSFilVecAt(r, 2), 0, 0, 0};
      vis_EPropSetValuedv(prop, 53, i);
    }
  }
}

void vdm_ANSFilBuildProperties(vdm_ANSFil* lib)
{
  for (int c = 0; c < lib->propertyCount; ++c) {
    const int* row = &lib->propertyTable[5 * c];
    const int material = row[0], real = row[1], section = row[2], type = row[3], id = row[4];
    // Rigid links use type -1 and hold a freedom mask where the material would be;
    // vdm_ANSFilRigidLink makes their properties itself.
    if (type == -1) continue;
    void* data = nullptr;
    vsy_HashTableLookup(lib->elementTypes, type, &data);
    const int* rec = static_cast<const int*>(data);
    if (!rec) continue;
    // The record holds the routine number less one: 180 stands for 181.
    const int r = rec[0] + 1;
    int t = 0;
    vis_ANSElemTypeFeature(r, rec, &t);
    if (t == 0) continue;
    data = nullptr;
    vsy_HashTableLookup(lib->elemProperties, id, &data);
    // An id that already has a property is left as it is, so a repeated run adds only the new
    // ones.
    if (data) continue;
    vis_EProp* prop = vis_EPropBegin();
    if (!prop) return vdm_ANSFilNoMemory(lib);
    // Until it is entered the property belongs to this loop and must be ended here on failure;
    // afterwards the table holds it.
    if (!vsy_hashtable::Enter(lib->elemProperties, id, prop)) {
      vis_EPropEnd(prop);
      return vdm_ANSFilNoMemory(lib);
    }
    vis_EPropDef(prop, t);
    data = nullptr;
    vsy_HashTableLookup(lib->realSets, real, &data);
    auto* R = static_cast<vsy_DblVec*>(data);
    data = nullptr;
    vsy_HashTableLookup(lib->sections, section, &data);
    auto* S = static_cast<vis_EProp*>(data);
    if (R || S) {
      int cls = 0;
      if (S) vis_EPropInq(S, &cls);
      // The section is shared: the first combination fixes its layers.
      if (S && cls == 2) AnsPropLayerMaterials(S, material);
      const AnsShellRow* shell = nullptr;
      for (const AnsShellRow& s : kShellRows)
        if (s.routine == r) shell = &s;
      if (r == 4) {
        vdm_ANSFilBeamProperty(R, S, prop);
      } else if (r == 44 || r == 188 || r == 189) {
        // Passing no constants makes these beams take their section even when a real set exists.
        vdm_ANSFilBeamProperty(nullptr, S, prop);
      } else if (shell) {
        vdm_ANSFilShellProperty(lib, R, S, prop, shell->layered, shell->count, shell->first,
                                shell->nsm);
      } else if (r == 14) {
        vdm_ANSFilSpringProperty(R, S, rec, prop);
      } else if (r == 21) {
        vdm_ANSFilMassProperty(R, S, rec, prop);
      } else if (R && (r == 42 || r == 82 || r == 182 || r == 183) && rec[3] == 3) {
        // Plane stress with thickness (KEYOPT(3) = 3): the set's first constant.
        if (vdm_ANSFilVecAt(R, 1) > 0) vis_EPropSetValued(prop, 7, vdm_ANSFilVecAt(R, 1));
      }
      // Routines 91 and 99 carry their materials layer by layer, so no single one is written.
      if (r != 91 && r != 99) vis_EPropSetValuei(prop, 0, material);
      if (S) {
        char name[VDM_ANSCARD_FIELDTEXT + 32] = "";
        vis_EPropGetName(S, name);
        vis_EPropSetName(prop, name);
      }
    } else {
      vis_EPropSetValuei(prop, 0, material);
    }
    vis_EPropSetId(prop, id);
    // A value the class does not take is left out; memory is what fails.
    if (vis_EPropError(prop) == SYS_ERROR_MEMORY) return vdm_ANSFilNoMemory(lib);
  }
}

}  // extern "C"
