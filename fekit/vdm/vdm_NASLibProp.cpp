// The property and material blocks of an OUTPUT2 file. Each record's
// values go, in double precision, to the builder the deck reader uses for
// the same card, so an OUTPUT2 file and its deck make the same property and
// material objects. Every ply, station and value list is bounded by the
// record it came in.
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASFilDeferred.h"
#include "vdm/vdm_NASFilMat.h"
#include "vdm/vdm_NASFilProp.h"
#include "vdm/vdm_NASFilTables.h"
#include "vdm/vdm_NASLibModel_p.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// An offset written as this value means "not given".
constexpr double kPropNoOffset = 1.7368e-18;
// Absolute slack for two tests: whether a PSHELL offset is the "not given" value, and whether a
// PBEAML station ratio is 1.
constexpr double kPropTolerance = 2e-7;
// Caps the plies read from the record; the mirrored half of a symmetric laminate is added
// afterwards, so the finished list can hold twice as many.
constexpr int kPropMaxPlies = 100000;

int PropLength(const vdm_NASLibRecord& rec, int words)
{
  // A length carried by the record itself wins over the caller's word count, which is only the
  // fallback.
  return rec.length > 0 ? rec.length : words;
}

// Calls each(p) for every fixed-length entry of the record.
template <typename Each>
int PropEntries(const vdm_NASLibRecord& rec, int words, Each each)
{
  const int len = PropLength(rec, words);
  int code = 0;
  // An incomplete entry at the end is dropped: 20 words in entries of 7 give p = 0 and 7, and 14 +
  // 7 > 20 ends the loop. The first nonzero code also ends it and is returned.
  for (int p = 0; code == 0 && p + len <= rec.Size(); p += len) code = each(p);
  return code;
}

// PCOMP (kind 0), PCOMPG (1), the NX 8-word-ply shells (2) and PCOMPS (3),
// from word p; the word after the record's entry in *next.
int PropComposite(vdm_NASLib* lib, const vdm_NASLibRecord& rec, int variant, int p, int* next)
{
  const int n = rec.Size();
  // Less than an 8-word header remains, so *next goes to the end of the record; the caller's loop
  // stops there, with no error.
  if (p + 8 > n) {
    *next = n;
    return 0;
  }
  const int pid = rec.I(p);
  // Only PCOMP carries a ply count. A negative one marks a symmetric laminate of which half is
  // listed: -3 reads 3 plies and builds 6.
  const int count = variant == 0 ? rec.I(p + 1) : 0;
  const bool symmetric = variant == 0 && count < 0;
  const double z0 = rec.R(p + 2), nsm = rec.R(p + 3);
  const int cordm = variant == 3 ? rec.I(p + 1) : 0;
  int psdir = variant == 3 ? rec.I(p + 2) : 0;
  if (psdir == -1) psdir = 13;
  // Words per ply: material, thickness, angle and one more word for PCOMP, the same led by a ply
  // id for PCOMPG. The 8-word plies also start with id, material, thickness and angle, and the
  // rest of their words are stepped over.
  const int width = variant == 0 ? 4 : variant == 1 ? 5 : 8;
  const int first = variant == 0 ? 0 : 1;  // the ply id comes first in the others
  // The most negative count has no positive twin; no record holds that many plies anyway.
  const int want = count == INT_MIN ? INT_MAX : count < 0 ? -count : count;
  std::vector<int> ids, mids;
  std::vector<double> thick, angles;
  int q = p + 8;
  // A ply that does not fit whole in the record is not read.
  while (q + width <= n && int(mids.size()) < kPropMaxPlies) {
    // Tested ahead of the ply count so that a -1 following the last counted ply is consumed too.
    // Otherwise the next property would be read starting at the terminator.
    if (rec.I(q) == -1) {
      q += 1;
      break;
    }
    if (variant == 0 && int(mids.size()) >= want) break;
    // PCOMP plies have no id of their own and are numbered from 1 in stacking order.
    ids.push_back(first ? rec.I(q) : int(mids.size()) + 1);
    mids.push_back(rec.I(q + first));
    thick.push_back(rec.R(q + first + 1));
    angles.push_back(rec.R(q + first + 2));
    q += width;
  }
  *next = q;
  double total = 0.0;
  for (double t : thick) total += t;
  if (symmetric) {
    // The size is taken before the loop because the vectors grow inside it. Walking backwards
    // turns plies a, b, c into a, b, c, c, b, a, with the new ones numbered 4 to 6.
    const size_t m = mids.size();
    for (size_t k = m; k-- > 0;) {
      ids.push_back(int(ids.size()) + 1);
      mids.push_back(mids[k]);
      thick.push_back(thick[k]);
      angles.push_back(angles[k]);
    }
    // The sum above covered the listed half only.
    total *= 2.0;
  }
  // z is the bottom face, and a z0 of zero means a laminate centred on the reference plane. The
  // builder gets the middle of the laminate, z + total / 2: for a total of 4, z0 = 0 gives 0 and
  // z0 = -1 gives 1.
  const double z = z0 == 0.0 ? -0.5 * total : z0;
  const int kind = variant == 3 ? 1 : 2;
  const int form = variant == 3 ? 1 : variant;
  return vdm_NASFil_PropPCOMP(lib->propdict, kind, pid, form, total, z + 0.5 * total, nsm,
                              int(mids.size()), ids.data(), mids.data(), thick.data(),
                              angles.data(), cordm, psdir);
}

// PBEAM: the stations at the two ends, the values common to both and
// those given per end.
int PropPBEAM(vdm_NASLib* lib, const vdm_NASLibRecord& rec, int p)
{
  // Zeroed because an end without a station in the record is passed on as it stands here.
  double A[2] = {}, I1[2] = {}, I2[2] = {}, I12[2] = {}, J[2] = {}, NSM[2] = {};
  double C[4] = {}, D[4] = {}, E[4] = {}, F[4] = {};
  // Eleven slots of 16 words. The last one starts at p + 160 and its final value is word p + 180,
  // so the values common to the beam start at p + 181.
  for (int s = 0; s < 11; ++s) {
    const int b = p + 16 * s;
    const double ratio = rec.R(b + 6);
    // An unused slot may hold ratio 0 and would then overwrite end A, so the flag is tested before
    // anything is stored.
    if (rec.I(b + 5) == 0) continue;
    // The comparison is exact. Intermediate stations are left out, as the property keeps the two
    // ends only.
    const int end = ratio == 0.0 ? 0 : ratio == 1.0 ? 1 : -1;
    if (end < 0) continue;
    A[end] = rec.R(b + 7);
    I1[end] = rec.R(b + 8);
    I2[end] = rec.R(b + 9);
    I12[end] = rec.R(b + 10);
    J[end] = rec.R(b + 11);
    NSM[end] = rec.R(b + 12);
    double* pts[4] = {C, D, E, F};
    for (int k = 0; k < 4; ++k) {
      // Each point array holds a coordinate pair for end A, then one for end B: end 1 fills
      // elements 2 and 3.
      pts[k][2 * end] = rec.R(b + 13 + 2 * k);
      pts[k][2 * end + 1] = rec.R(b + 14 + 2 * k);
    }
  }
  // The record has one K1 and one K2 for the whole beam, so each is repeated for both ends.
  const double K1[2] = {rec.R(p + 181), rec.R(p + 181)};
  const double K2[2] = {rec.R(p + 182), rec.R(p + 182)};
  const double CW[2] = {rec.R(p + 187), rec.R(p + 188)};
  const double offY[2] = {rec.R(p + 193), rec.R(p + 194)};
  const double offZ[2] = {rec.R(p + 195), rec.R(p + 196)};
  const double scY[2] = {-offY[0], -offY[1]};
  const double scZ[2] = {-offZ[0], -offZ[1]};
  return vdm_NASFil_PropPBEAM(lib->propdict, rec.I(p), rec.I(p + 1), A, I1, I2, I12, J, K1, K2, CW,
                              offY, offZ, scY, scZ, NSM, C, D, E, F);
}

// PBARL and PBEAML: the section name and its values up to -1; the
// section table turns them into the kit section.
int PropSectionRecord(vdm_NASLib* lib, const vdm_NASLibRecord& rec, bool beam, int p, int* next)
{
  const int n = rec.Size();
  // Two ids and an 8-character name take 4 + 2 words; with fewer left, the record is finished.
  if (p + 6 > n) {
    *next = n;
    return 0;
  }
  char name[9];
  rec.Text8(lib, p + 4, name);
  // Cuts the blank padding from the right and stops at the first other character, so blanks within
  // a name stay.
  for (int k = 7; k >= 0 && name[k] == ' '; --k) name[k] = 0;
  std::vector<double> values;
  int q = p + 6;
  // The terminator is recognised by the word read as an integer, before it is taken as a real.
  // Without one, q reaches n and *next lies past the end, which also stops the caller.
  for (; q < n && rec.I(q) != -1; ++q) values.push_back(rec.R(q));
  *next = q + 1;
  values.resize(values.size() + 24, 0.0);  // the section table reads no further than this
  // Type starts at -1, which the final call takes as "no section" and answers by passing null
  // dimensions.
  int type = -1, ints[2], count = 0;
  double sizes[20], nsm = 0.0, angle = 0.0, points[8];
  double dims[40] = {}, nsm2[2] = {};
  if (!beam) {
    vdm_NASFil_BeamSection(values.data(), name, 0, &type, sizes, &nsm, &angle, ints, &count,
                           points);
    // A bar has one section along its length: elements 0 to 19 are end A, 20 to 39 end B.
    for (int k = 0; k < 20; ++k) dims[k] = dims[20 + k] = sizes[k];
    nsm2[0] = nsm2[1] = nsm;
  } else {
    // Stations of (output flag, ratio, dimensions, mass): end A the first,
    // end B the one at ratio 1.
    vdm_NASFil_BeamSection(values.data(), name, 2, &type, sizes, &nsm, &angle, ints, &count,
                           points);
    // End B starts as a copy of end A, so a beam with no station at ratio 1 comes out with a
    // constant section.
    for (int k = 0; k < 20; ++k) dims[k] = dims[20 + k] = sizes[k];
    nsm2[0] = nsm2[1] = nsm;
    // A station is its flag and ratio plus the count returned for end A. With a count of 5, the
    // second station starts at value 7, has its ratio at 8 and its dimensions from 9.
    const int group = count + 2;
    // Takes off the 24 padding zeros so that the station loop stays within values the record gave.
    const int real = int(values.size()) - 24;
    for (int s = group; count > 0 && s + group <= real; s += group) {
      if (std::fabs(values[size_t(s + 1)] - 1.0) > kPropTolerance) continue;
      int t2 = -1, c2 = 0;
      double sz2[20], m2 = 0.0, a2 = 0.0, pt2[8];
      // Only the dimensions and mass are taken from this station; section type and angle remain
      // those of end A.
      vdm_NASFil_BeamSection(values.data(), name, s + 2, &t2, sz2, &m2, &a2, ints, &c2, pt2);
      for (int k = 0; k < 20; ++k) dims[20 + k] = sz2[k];
      nsm2[1] = m2;
    }
  }
  return vdm_NASFil_PropSection(lib->propdict, beam ? 1 : 0, rec.I(p), rec.I(p + 1), type,
                                type >= 0 ? dims : nullptr, nsm2, angle, 0, 0);
}

// Material systems: (system, form) then the elements of the form. The
// last system named for an element wins; each element with one is then
// given to the material orientation store once, so no range or list makes
// more entries than the model has elements.
int PropMaterialSystems(vdm_NASLib* lib, const vdm_NASLibRecord& rec)
{
  lib->matsys = 1;
  const int n = rec.Size(), numelem = lib->frame.numelem;
  constexpr int kNone = INT_MIN;
  // Indexed by the model's element index, which counts from 1, so slot 0 is unused. INT_MIN stands
  // for "none named", since 0 and -1 can be real system values.
  std::vector<int> systems(size_t(numelem) + 1, kNone);
  auto byid = [&](int cid, int64_t eid) {
    int index = 0;
    // The range is checked in 64 bits before the id is narrowed to int; ids outside it, or without
    // an element in the model, are ignored.
    if (eid > 0 && eid <= INT_MAX) vis_IdTranIndex(lib->elemidtran, int(eid), &index);
    if (index > 0 && index <= numelem) systems[size_t(index)] = cid;
  };
  for (int p = 0; p + 2 <= n;) {
    const int cid = rec.I(p), form = rec.I(p + 1);
    p += 2;
    if (form == 1) {
      for (; p < n && rec.I(p) != -1; ++p) byid(cid, rec.I(p));
      ++p;
    } else if (form == 2) {
      // With no elements to assign, a system for the whole model is kept as the default on lib
      // instead.
      if (numelem == 0) {
        lib->defaultmatsys = cid;
        lib->defaultmatset = 1;
      }
      for (int e = 1; e <= numelem; ++e) systems[size_t(e)] = cid;
    } else if (form == 3 || form == 4) {
      const int width = form == 3 ? 4 : 7;
      for (; p + width <= n && rec.I(p) != -1; p += width) {
        // Held in 64 bits because last - first, and the final id += step, could overflow an int
        // for ids near its limits.
        const int64_t first = rec.I(p), last = rec.I(p + 3);
        // A step that is zero or negative becomes 1, which keeps the division below defined and
        // the walk ending.
        const int64_t step = form == 4 && rec.I(p + 6) > 0 ? rec.I(p + 6) : 1;
        if (last < first) continue;
        // The range holds one id more than this quotient, so the walk takes at most numelem steps.
        // Ids 1 to 100 by 10 give 9, that is 10 ids: walked with 10 elements, tested the other way
        // with 9.
        if ((last - first) / step < numelem) {
          for (int64_t id = first; id <= last; id += step) byid(cid, id);
        } else {
          // A range wider than the model: its elements are tested instead.
          for (int e = 1; e <= numelem; ++e) {
            // Accepts the same ids the walk would visit, so both branches assign the same
            // elements.
            const int64_t id = vdm_NASLibModelId(lib, 2, e);
            if (id >= first && id <= last && (id - first) % step == 0) systems[size_t(e)] = cid;
          }
        }
      }
      ++p;
    } else {
      // The layout of an unknown form gives no way to find the next group, so reading ends here;
      // systems gathered so far are still filed below.
      break;
    }
  }
  for (int e = 1; e <= numelem; ++e)
    if (systems[size_t(e)] != kNone)
      if (const int code = vdm_NASFil_AddMatOrient(&lib->matorient, lib->frame.connect, e,
                                                   systems[size_t(e)], 0.0))
        return code;
  return 0;
}

int PropEPTRecord(vdm_NASLib* lib, const vdm_NASLibRecord& rec)
{
  vsy_Dictionary* d = lib->propdict;
  const bool nx = lib->flavour == 7;
  // Flavour 7 alone reads types 604, 903, 905, 953 and 979. For other flavours, and for types not
  // listed, the record is passed over with 0, which the caller takes as success.
  switch (rec.type) {
    case 281:
    case 905:
      if (rec.type == 905 && !nx) return 0;
      return PropEntries(rec, rec.type == 281 ? 7 : 8, [&](int p) {
        // CORDM -1, the element's own system, is filed as the deck library
        // files it (-10); 0 is the basic system and sets none.
        int cordm = rec.I(p + 2);
        if (cordm > 0) lib->matsys = 1;
        if (cordm == -1) cordm = -10;
        return vdm_NASFil_PropSolid(d, rec.type == 281 ? "PSOLID  " : "PSOLCZ  ", rec.I(p),
                                    rec.I(p + 1), cordm > 0 || cordm == -10, cordm,
                                    rec.type == 905 ? rec.R(p + 3) : 0.0, 0.0);
      });
    case 375:
    case 376:
      return PropEntries(rec, rec.type == 375 ? 11 : 7, [&](int p) {
        return vdm_NASFil_PropSolid(d, rec.type == 375 ? "PLPLANE " : "PLSOLID ", rec.I(p),
                                    rec.I(p + 1), 0, 0, 0.0, 0.0);
      });
    case 979:
      if (!nx) return 0;
      return PropEntries(rec, 8, [&](int p) {
        return vdm_NASFil_PropSolid(d, "PPLANE  ", rec.I(p), rec.I(p + 1), 0, 0, rec.R(p + 2),
                                    rec.R(p + 3));
      });
    case 283:
      return PropEntries(rec, 11, [&](int p) {
        const double z1 = rec.R(p + 8), z2 = rec.R(p + 9);
        // Both offsets are passed with a flag saying whether they were given. The tolerance is far
        // larger than the marker value, so an offset of exactly 0 also counts as not given.
        return vdm_NASFil_PropPSHELL(d, rec.I(p), rec.I(p + 1), rec.I(p + 3), rec.I(p + 5),
                                     rec.I(p + 10), rec.R(p + 2), rec.R(p + 7), rec.R(p + 4),
                                     rec.R(p + 6), std::fabs(z1 - kPropNoOffset) >= kPropTolerance,
                                     std::fabs(z2 - kPropNoOffset) >= kPropTolerance, z1, z2);
      });
    case 287:
    case 604:
    case 953:
    case 903: {
      if (rec.type != 287 && !nx) return 0;
      const int variant = rec.type == 287 ? 0 : rec.type == 604 ? 1 : rec.type == 953 ? 2 : 3;
      int code = 0;
      // Each call moves next beyond p, either past a header or to the end of the record, so the
      // loop ends even on a damaged ply list.
      for (int p = 0, next = 0; code == 0 && p < rec.Size(); p = next)
        code = PropComposite(lib, rec, variant, p, &next);
      return code;
    }
    case 42:
      return PropEntries(rec, 6, [&](int p) {
        return vdm_NASFil_PropPSHEAR(d, rec.I(p), rec.I(p + 1), rec.R(p + 2), rec.R(p + 3),
                                     rec.R(p + 4), rec.R(p + 5));
      });
    case 262:
      return PropEntries(rec, 197, [&](int p) { return PropPBEAM(lib, rec, p); });
    case 181:
      return PropEntries(rec, 19, [&](int p) {
        // The bar's point coordinates are written twice to match the layout PropPBEAM uses: the
        // pair at end A, then the same pair at end B.
        const double C[4] = {rec.R(p + 8), rec.R(p + 9), rec.R(p + 8), rec.R(p + 9)};
        const double D[4] = {rec.R(p + 10), rec.R(p + 11), rec.R(p + 10), rec.R(p + 11)};
        const double E[4] = {rec.R(p + 12), rec.R(p + 13), rec.R(p + 12), rec.R(p + 13)};
        const double F[4] = {rec.R(p + 14), rec.R(p + 15), rec.R(p + 14), rec.R(p + 15)};
        return vdm_NASFil_PropPBAR(d, rec.I(p), rec.I(p + 1), rec.R(p + 2), rec.R(p + 3),
                                   rec.R(p + 4), rec.R(p + 18), rec.R(p + 5), rec.R(p + 16),
                                   rec.R(p + 17), rec.R(p + 6), C, D, E, F);
      });
    case 52:
    case 53: {
      int code = 0;
      for (int p = 0, next = 0; code == 0 && p < rec.Size(); p = next)
        code = PropSectionRecord(lib, rec, rec.type == 53, p, &next);
      return code;
    }
    case 29:
      return PropEntries(rec, 6, [&](int p) {
        return vdm_NASFil_PropPROD(d, rec.I(p), rec.I(p + 1), rec.R(p + 2), rec.R(p + 3),
                                   rec.R(p + 4), rec.R(p + 5));
      });
    case 30:
      return PropEntries(rec, 5, [&](int p) {
        return vdm_NASFil_PropPTUBE(d, rec.I(p), rec.I(p + 1), rec.R(p + 2), rec.R(p + 3), 0.0,
                                    rec.R(p + 4));
      });
    case 31:
      return PropEntries(rec, 3, [&](int p) {
        return vdm_NASFil_PropPVISC(d, rec.I(p), rec.R(p + 1), rec.R(p + 2));
      });
    case 121:
      return PropEntries(rec, 11, [&](int p) {
        return vdm_NASFil_PropPGAP(d, rec.I(p), rec.R(p + 1), rec.R(p + 2), rec.R(p + 3),
                                   rec.R(p + 4), rec.R(p + 5), rec.R(p + 6), rec.R(p + 7),
                                   rec.R(p + 8), rec.R(p + 9), rec.R(p + 10));
      });
    case 44:
      return PropEntries(rec, 2,
                         [&](int p) { return vdm_NASFil_PropPMASS(d, rec.I(p), rec.R(p + 1)); });
    case 45:
      return PropEntries(rec, 2,
                         [&](int p) { return vdm_NASFil_PropPDAMP(d, rec.I(p), rec.R(p + 1)); });
    case 46:
      return PropEntries(rec, 4, [&](int p) {
        return vdm_NASFil_PropPELAS(d, rec.I(p), rec.R(p + 1), rec.R(p + 2), rec.R(p + 3));
      });
    case 37:
      return PropEntries(rec, 24, [&](int p) {
        double v[6][3];
        // Six groups of three values fill words 1 to 18; group 5, for instance, starts at word 16.
        // The four single values follow from word 19.
        for (int g = 0; g < 6; ++g)
          for (int k = 0; k < 3; ++k) v[g][k] = rec.R(p + 1 + 3 * g + k);
        return vdm_NASFil_PropPBUSH(d, rec.I(p), v[0], v[1], v[2], v[3], v[4], v[5], rec.R(p + 19),
                                    rec.R(p + 20), rec.R(p + 21), rec.R(p + 22));
      });
    case 510:
      return PropEntries(rec, 25, [&](int p) {
        const double kt[3] = {rec.R(p + 19), rec.R(p + 20), rec.R(p + 21)};
        const double kr[3] = {rec.R(p + 22), rec.R(p + 23), rec.R(p + 24)};
        return vdm_NASFil_PropPFAST(d, rec.I(p), rec.R(p + 2), rec.I(p + 17), rec.I(p + 18), kt, kr,
                                    rec.R(p + 12), rec.R(p + 13));
      });
    case 560:
      return PropEntries(rec, 14, [&](int p) {
        return vdm_NASFil_PropPWELD(d, rec.I(p), rec.I(p + 1), rec.R(p + 2));
      });
    case 411:
      // convection: PCONID, MID, FORM, EXPF
      return PropEntries(rec, 4, [&](int p) {
        return vdm_NASFil_PropPCONV(d, rec.I(p), rec.I(p + 1), rec.I(p + 2), rec.R(p + 3));
      });
    case 236:
      return PropEntries(rec, 4,
                         [&](int p) { return vdm_NASFil_PropPHBDY(d, rec.I(p), rec.R(p + 1)); });
    case 901:
      return PropMaterialSystems(lib, rec);
    default:
      return 0;
  }
}

int PropMPTRecord(vdm_NASLib* lib, const vdm_NASLibRecord& rec)
{
  // Pairs of record type and entry length in words. A type missing here leaves words at 0, and its
  // record is skipped without error.
  static const int kWords[][2] = {{77, 12},  {78, 17},  {122, 16}, {234, 11},
                                  {235, 10}, {288, 19}, {300, 35}, {371, 32}};
  int words = 0;
  for (const auto& w : kWords)
    if (w[0] == rec.type) words = w[1];
  if (!words || (rec.type == 371 && lib->flavour != 7)) return 0;
  if (rec.type == 234) lib->thermalmat = 1;
  return PropEntries(rec, words, [&](int p) {
    return vdm_NASLibMaterialEntry(lib->mprops, rec.type, rec.I(p), rec.r.data() + p);
  });
}

}  // namespace

extern "C" {

void vdm_NASLib_ReadEPT(vdm_NASLib* lib, int* error)
{
  *error = 0;
  // Taken once before the loop: when the block was filed earlier, its records are still read
  // through to the end, but nothing is filed twice.
  const bool done = lib->eptdone != 0;
  vdm_NASLibRecord rec;
  for (;;) {
    const int got = vdm_NASLibReadRecord(lib, &rec, 1);
    if (got < 0) {
      *error = 1;
      return;
    }
    if (got == 0) break;
    if (!done) {
      // The dictionaries must exist before a record is filed, so a failure to create them ends in
      // the same error as a builder's failure.
      if (!vdm_NASLibPropTables(lib) || PropEPTRecord(lib, rec)) {
        std::snprintf(lib->errmsg, sizeof lib->errmsg, "%s", "Element properties");
        if (!rec.last) vdm_NASLibSkipRest(lib);
        *error = 1;
        return;
      }
    }
    if (rec.last) break;
  }
  // Reached only when the whole block went through; an error returns earlier and leaves the flag
  // unset.
  lib->eptdone = 1;
}

void vdm_NASLib_ReadMPT(vdm_NASLib* lib, int* error)
{
  *error = 0;
  const bool done = lib->mptdone != 0;
  vdm_NASLibRecord rec;
  for (;;) {
    const int got = vdm_NASLibReadRecord(lib, &rec, 1);
    if (got < 0) {
      *error = 1;
      return;
    }
    if (got == 0) break;
    if (!done) {
      // Made at the first record to be filed, so a block without records leaves mprops as it was.
      if (!lib->mprops) lib->mprops = vsy_HashTableBegin();
      if (!lib->mprops || PropMPTRecord(lib, rec)) {
        std::snprintf(lib->errmsg, sizeof lib->errmsg, "%s", "Material properties");
        if (!rec.last) vdm_NASLibSkipRest(lib);
        *error = 1;
        return;
      }
    }
    if (rec.last) break;
  }
  lib->mptdone = 1;
}

}  // extern "C"

bool vdm_NASLibPropTables(vdm_NASLib* lib)
{
  // Creates only what is missing, so it can be called for every record. If one of the two fails,
  // the other stays on lib and is reused by the next call.
  if (!lib->propdict) lib->propdict = vsy_DictionaryBegin();
  if (!lib->propvalues) lib->propvalues = vsy_DictionaryBegin();
  return lib->propdict && lib->propvalues;
}

int vdm_NASLibMaterialEntry(vsy_HashTable* m, int type, int mid, const double* w)
{
  // Word 0 is the material id, which comes in separately as mid; the values start at word 1.
  auto R = [w](int k) { return w[k]; };
  switch (type) {
    case 77:  // MAT1
    {
      // Word 2, the shear modulus, is not handed on: the isotropic builder gets E and Poisson's
      // ratio.
      const double Enu[2] = {R(1), R(3)};
      return vdm_NASFil_MatIsotropic(m, mid, Enu, R(4), R(5), R(6), R(7), R(8), R(9), R(10));
    }
    case 78:  // MAT2
    {
      // The 6 x 6 symmetric matrix is packed by columns: term (i, j) with i <= j sits at j(j-1)/2
      // + i-1. The membrane shear row of MAT2 is row 4 here, so its term 23 becomes 24 and goes to
      // 6 + 1 = 7.
      double D[21] = {};
      D[0] = R(1);
      D[1] = R(2);
      D[6] = R(3);
      D[2] = R(4);
      D[7] = R(5);
      D[9] = R(6);
      // MAT2 says nothing about rows 3, 5 and 6. These three diagonal terms fill them, as the rows
      // would otherwise be all zero and the matrix singular.
      D[5] = 1.0;
      D[14] = 0.25 * (R(4) + 1.0);
      D[20] = 0.25 * (R(1) + 1.0);
      const double A[6] = {R(8), R(9), 0.0, R(10), 0.0, 0.0};
      return vdm_NASFil_MatAnisotropic(m, mid, D, R(7), A, R(11), R(12), R(13), R(14), R(15));
    }
    case 122:  // MAT3
    {
      const double E[3] = {R(1), R(2), R(3)};
      const double ez = R(3);
      // The record gives the zx ratio and the builder takes xz, so it is scaled by Ex / Ez: 0.1
      // with Ex = 200 and Ez = 100 becomes 0.2. A zero Ez gives 0 instead of a division by zero.
      const double nu[3] = {R(4), R(5), ez != 0.0 ? R(6) * R(1) / ez : 0.0};
      const double G[3] = {0.0, 0.0, R(9)};
      const double alpha[3] = {R(10), R(11), R(12)};
      return vdm_NASFil_MatOrthotropic(m, mid, E, nu, G, alpha, R(7), R(13), R(14));
    }
    case 234:  // MAT4
      return vdm_NASFil_MatThermal(m, mid, R(1), R(2), R(3), R(4));
    case 235:  // MAT5
    {
      // Words 3 and 4 change places: the record runs 11, 12, 13, 22, while the packing by columns
      // wants 11, 12, 22, 13.
      const double K[6] = {R(1), R(2), R(4), R(3), R(5), R(6)};
      return vdm_NASFil_MatThermalAniso(m, mid, K, R(7), R(8));
    }
    case 288:  // MAT8
    {
      const double g12 = R(4);
      // MAT8 is a plane material without a third modulus; 1.0 stands in for it.
      const double E[3] = {R(1), R(2), 1.0};
      const double nu[3] = {R(3), 0.0, 0.0};
      // The order is 12, 2z, 1z, hence word 6 before word 5. A transverse modulus of zero takes
      // the in-plane one: G12 = 5, G1z = 0, G2z = 3 give 5, 3, 5.
      const double G[3] = {g12, R(6) != 0.0 ? R(6) : g12, R(5) != 0.0 ? R(5) : g12};
      const double alpha[3] = {R(8), R(9), 0.0};
      return vdm_NASFil_MatOrthotropic(m, mid, E, nu, G, alpha, R(7), R(10), R(16));
    }
    case 300:  // MAT9
    {
      // Row order 11, 12, ..., 16, 22, ..., 66 to the kit's term numbers.
      static const int kTerm[21] = {0, 1, 3,  6,  10, 15, 2,  4,  7,  11, 16,
                                    5, 8, 12, 17, 9,  13, 18, 14, 19, 20};
      double D[21], A[6];
      // Term 22 is the seventh in row order, so k = 6 and it goes to D[2]. The table names each of
      // the 21 places once, which is why D needs no initial values.
      for (int k = 0; k < 21; ++k) D[kTerm[k]] = R(1 + k);
      for (int k = 0; k < 6; ++k) A[k] = R(23 + k);
      return vdm_NASFil_MatAnisotropic(m, mid, D, R(22), A, R(29), R(30), 0.0, 0.0, 0.0);
    }
    case 371:  // MAT11
    {
      const double E[3] = {R(1), R(2), R(3)};
      const double nu[3] = {R(4), R(5), R(6)};
      const double G[3] = {R(7), R(8), R(9)};
      const double alpha[3] = {R(11), R(12), R(13)};
      return vdm_NASFil_MatOrthotropic(m, mid, E, nu, G, alpha, R(10), R(14), R(15));
    }
    default:
      // An unknown type adds nothing and counts as success, so it does not stop the rest of the
      // block.
      return 0;
  }
}
