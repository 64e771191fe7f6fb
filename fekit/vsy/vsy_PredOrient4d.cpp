// Adaptive exact orientation of five points lifted to 4D by their heights.
#include "vsy/vsy_Pred.h"

#include "vsy/vsy_Pred_p.h"

#include <cmath>

namespace vsy_pred_orient4d {

using namespace vsy_pred;

extern "C" {

// Same determinant as the in-sphere test with height differences in place of the lifts. If the
// heights are x*x + y*y + z*z of their points, the two agree in exact arithmetic. For (1,0,0),
// (0,1,0), (0,0,1), (-1,0,0) with height 1 and the origin with height 0, the result is 2.
double vsy_PredOrient4d(vsy_Pred* p, const double a[3], const double b[3], const double c[3],
                        const double d[3], const double e[3], double ha, double hb, double hc,
                        double hd, double he)
{
  return vsy_PredOrient4dFast(p, a, b, c, d, e, ha, hb, hc, hd, he);
}

// Plain evaluation with an error bound; doubtful cases go on to vsy_PredOrient4dAdapt. It does not
// consult p->inexact or p->staticfilter, so the bound below decides even when those are set.
double vsy_PredOrient4dFast(vsy_Pred* p, const double a[3], const double b[3], const double c[3],
                            const double d[3], const double e[3], double ha, double hb, double hc,
                            double hd, double he)
{
  const double aex = a[0] - e[0], bex = b[0] - e[0], cex = c[0] - e[0], dex = d[0] - e[0];
  const double aey = a[1] - e[1], bey = b[1] - e[1], cey = c[1] - e[1], dey = d[1] - e[1];
  const double aez = a[2] - e[2], bez = b[2] - e[2], cez = c[2] - e[2], dez = d[2] - e[2];
  // Heights are taken relative to e like the coordinates, so adding one constant to the five
  // heights changes nothing apart from rounding.
  const double aeh = ha - he, beh = hb - he, ceh = hc - he, deh = hd - he;

  const double aexbey = aex * bey, bexaey = bex * aey, ab = aexbey - bexaey;
  const double bexcey = bex * cey, cexbey = cex * bey, bc = bexcey - cexbey;
  const double cexdey = cex * dey, dexcey = dex * cey, cd = cexdey - dexcey;
  const double dexaey = dex * aey, aexdey = aex * dey, da = dexaey - aexdey;
  const double aexcey = aex * cey, cexaey = cex * aey, ac = aexcey - cexaey;
  const double bexdey = bex * dey, dexbey = dex * bey, bd = bexdey - dexbey;

  // These four are the x, y, z determinants of three points relative to e. ac and bd run against
  // the cyclic order, hence the minus signs in abc and bcd.
  const double abc = aez * bc - bez * ac + cez * ab;
  const double bcd = bez * cd - cez * bd + dez * bc;
  const double cda = cez * da + dez * ac + aez * cd;
  const double dab = dez * ab + aez * bd + bez * da;

  const double det = (deh * abc - ceh * dab) + (beh * cda - aeh * bcd);

  const double aezp = std::fabs(aez), bezp = std::fabs(bez), cezp = std::fabs(cez),
               dezp = std::fabs(dez);
  const double aexbeyp = std::fabs(aexbey), bexaeyp = std::fabs(bexaey);
  const double bexceyp = std::fabs(bexcey), cexbeyp = std::fabs(cexbey);
  const double cexdeyp = std::fabs(cexdey), dexceyp = std::fabs(dexcey);
  const double dexaeyp = std::fabs(dexaey), aexdeyp = std::fabs(aexdey);
  const double aexceyp = std::fabs(aexcey), cexaeyp = std::fabs(cexaey);
  const double bexdeyp = std::fabs(bexdey), dexbeyp = std::fabs(dexbey);
  // Magnitude of the terms of det, with no cancellation. Unlike the lifts of the in-sphere test, a
  // height difference can be negative, so it needs fabs here. Change this expression together with
  // det, or the bound no longer fits.
  const double permanent =
      ((cexdeyp + dexceyp) * bezp + (dexbeyp + bexdeyp) * cezp + (bexceyp + cexbeyp) * dezp) *
          std::fabs(aeh) +
      ((dexaeyp + aexdeyp) * cezp + (aexceyp + cexaeyp) * dezp + (cexdeyp + dexceyp) * aezp) *
          std::fabs(beh) +
      ((aexbeyp + bexaeyp) * dezp + (bexdeyp + dexbeyp) * aezp + (dexaeyp + aexdeyp) * bezp) *
          std::fabs(ceh) +
      ((bexceyp + cexbeyp) * aezp + (cexaeyp + aexceyp) * bezp + (aexbeyp + bexaeyp) * cezp) *
          std::fabs(deh);
  // The bounds are the isperrbound fields that the in-sphere test reads, so altering them affects
  // both predicates.
  const double errbound = p->isperrboundA * permanent;
  if (det > errbound || -det > errbound) return det;
  return vsy_PredOrient4dAdapt(p, a, b, c, d, e, ha, hb, hc, hd, he, permanent);
}

// Computes the determinant of the rounded differences exactly, then adds a first-order correction
// for their tails, and falls back on the exact stage if the sign is still open. permanent has to
// be the one vsy_PredOrient4dFast found for these arguments.
double vsy_PredOrient4dAdapt(vsy_Pred* p, const double a[3], const double b[3], const double c[3],
                             const double d[3], const double e[3], double ha, double hb, double hc,
                             double hd, double he, double permanent)
{
  const double aex = a[0] - e[0], bex = b[0] - e[0], cex = c[0] - e[0], dex = d[0] - e[0];
  const double aey = a[1] - e[1], bey = b[1] - e[1], cey = c[1] - e[1], dey = d[1] - e[1];
  const double aez = a[2] - e[2], bez = b[2] - e[2], cez = c[2] - e[2], dez = d[2] - e[2];
  const double aeh = ha - he, beh = hb - he, ceh = hc - he, deh = hd - he;

  double ab[4], bc[4], cd[4], da[4], ac[4], bd[4];
  ProductDiff(p, aex, bey, bex, aey, ab);
  ProductDiff(p, bex, cey, cex, bey, bc);
  ProductDiff(p, cex, dey, dex, cey, cd);
  ProductDiff(p, dex, aey, aex, dey, da);
  ProductDiff(p, aex, cey, cex, aey, ac);
  ProductDiff(p, bex, dey, dex, bey, bd);

  // A cofactor of 24 components scaled once by a height gives 48, two such terms 96 and four 192.
  // The in-sphere arrays are larger because a lift scales twice for each of three coordinates.
  double k[24], adet[48], bdet[48], cdet[48], ddet[48], abdet[96], cddet[96], fin[192];
  int klen = Cofactor(p, cd, 4, bez, bd, 4, -cez, bc, 4, dez, k);
  // The minus signs on aeh and ceh are the ones a and c have in the plain formula. k is
  // overwritten by the next Cofactor call, so the scaling has to come first.
  const int alen = vsy_PredScaleExpansion(p, klen, k, -aeh, adet);
  klen = Cofactor(p, da, 4, cez, ac, 4, dez, cd, 4, aez, k);
  const int blen = vsy_PredScaleExpansion(p, klen, k, beh, bdet);
  klen = Cofactor(p, ab, 4, dez, bd, 4, aez, da, 4, bez, k);
  const int clen = vsy_PredScaleExpansion(p, klen, k, -ceh, cdet);
  klen = Cofactor(p, bc, 4, aez, ac, 4, -bez, ab, 4, cez, k);
  const int dlen = vsy_PredScaleExpansion(p, klen, k, deh, ddet);
  const int ablen = vsy_PredExpansionSum(alen, adet, blen, bdet, abdet);
  const int cdlen = vsy_PredExpansionSum(clen, cdet, dlen, ddet, cddet);
  const int finlen = vsy_PredExpansionSum(ablen, abdet, cdlen, cddet, fin);

  double det = vsy_PredEstimate(finlen, fin);
  double errbound = p->isperrboundB * permanent;
  // fin is exact for the rounded differences, so this test mainly guards against the rounding of
  // the subtractions from e.
  if (det >= errbound || -det >= errbound) return det;

  const double aextail = TwoDiffTail(a[0], e[0], aex);
  const double aeytail = TwoDiffTail(a[1], e[1], aey);
  const double aeztail = TwoDiffTail(a[2], e[2], aez);
  // The height differences round like the coordinates and need tails of their own.
  const double aehtail = TwoDiffTail(ha, he, aeh);
  const double bextail = TwoDiffTail(b[0], e[0], bex);
  const double beytail = TwoDiffTail(b[1], e[1], bey);
  const double beztail = TwoDiffTail(b[2], e[2], bez);
  const double behtail = TwoDiffTail(hb, he, beh);
  const double cextail = TwoDiffTail(c[0], e[0], cex);
  const double ceytail = TwoDiffTail(c[1], e[1], cey);
  const double ceztail = TwoDiffTail(c[2], e[2], cez);
  const double cehtail = TwoDiffTail(hc, he, ceh);
  const double dextail = TwoDiffTail(d[0], e[0], dex);
  const double deytail = TwoDiffTail(d[1], e[1], dey);
  const double deztail = TwoDiffTail(d[2], e[2], dez);
  const double dehtail = TwoDiffTail(hd, he, deh);
  // Sixteen zero tails mean that the subtractions were exact. fin is then the true determinant,
  // and an exact zero is returned here without the last stage.
  if (aextail == 0.0 && aeytail == 0.0 && aeztail == 0.0 && aehtail == 0.0 && bextail == 0.0 &&
      beytail == 0.0 && beztail == 0.0 && behtail == 0.0 && cextail == 0.0 && ceytail == 0.0 &&
      ceztail == 0.0 && cehtail == 0.0 && dextail == 0.0 && deytail == 0.0 && deztail == 0.0 &&
      dehtail == 0.0)
    return det;

  // Allows for the products of two or more tails, which are dropped below, and for the rounding of
  // det.
  errbound = p->isperrboundC * permanent + p->resulterrbound * std::fabs(det);
  // Largest component of each pair minor, a close enough value for terms that already contain a
  // tail.
  const double ab3 = ab[3], bc3 = bc[3], cd3 = cd[3], da3 = da[3], ac3 = ac[3], bd3 = bd[3];
  // Change of ab to first order: each tail is multiplied by the difference it is paired with in
  // the product.
  const double abeps = (aex * beytail + bey * aextail) - (aey * bextail + bex * aeytail);
  const double bceps = (bex * ceytail + cey * bextail) - (bey * cextail + cex * beytail);
  const double cdeps = (cex * deytail + dey * cextail) - (cey * dextail + dex * ceytail);
  const double daeps = (dex * aeytail + aey * dextail) - (dey * aextail + aex * deytail);
  const double aceps = (aex * ceytail + cey * aextail) - (aey * cextail + cex * aeytail);
  const double bdeps = (bex * deytail + dey * bextail) - (bey * dextail + dex * beytail);
  // The first four groups combine the heights with the change of the cofactors, the last four the
  // height tails with the cofactors themselves. Heights enter linearly, so there is no factor 2 as
  // in the in-sphere correction. The signs are those of det: plus for b and d, minus for a and c.
  det += (((beh * ((cez * daeps + dez * aceps + aez * cdeps) +
                   (ceztail * da3 + deztail * ac3 + aeztail * cd3)) +
            deh * ((aez * bceps - bez * aceps + cez * abeps) +
                   (aeztail * bc3 - beztail * ac3 + ceztail * ab3))) -
           (aeh * ((bez * cdeps - cez * bdeps + dez * bceps) +
                   (beztail * cd3 - ceztail * bd3 + deztail * bc3)) +
            ceh * ((dez * abeps + aez * bdeps + bez * daeps) +
                   (deztail * ab3 + aeztail * bd3 + beztail * da3)))) +
          ((behtail * (cez * da3 + dez * ac3 + aez * cd3) +
            dehtail * (aez * bc3 - bez * ac3 + cez * ab3)) -
           (aehtail * (bez * cd3 - cez * bd3 + dez * bc3) +
            cehtail * (dez * ab3 + aez * bd3 + bez * da3))));
  if (det >= errbound || -det >= errbound) return det;
  return vsy_PredOrient4dExact(p, a, b, c, d, e, ha, hb, hc, hd, he);
}

// Evaluates the whole determinant from raw coordinates and heights, without differences. It runs
// when the corrected value is still within its error bound, and it settles the sign barring
// overflow or underflow.
double vsy_PredOrient4dExact(vsy_Pred* p, const double a[3], const double b[3], const double c[3],
                             const double d[3], const double e[3], double ha, double hb, double hc,
                             double hd, double he)
{
  const double* const pts[5] = {a, b, c, d, e};
  double q[5][96];
  int qlen[5];
  QuadMinors(p, pts, q, qlen);
  const double h[5] = {ha, hb, hc, hd, he};
  double t[5][192];
  int tlen[5];
  // The raw heights serve here because the five minors add up to zero, so a common offset cancels
  // exactly: with all heights 7 the sum is 7 * 0 = 0. The terms are added with a plus sign, as the
  // cyclic order in QuadMinors already accounts for the signs.
  for (int i = 0; i < 5; ++i) tlen[i] = vsy_PredScaleExpansion(p, qlen[i], q[i], h[i], t[i]);
  // Two scaled minors of 192 components need 384, three need 576, and the final sum of five needs
  // 960.
  double abdet[384], cddet[384], cdedet[576], deter[960];
  const int ablen = vsy_PredExpansionSum(tlen[0], t[0], tlen[1], t[1], abdet);
  const int cdlen = vsy_PredExpansionSum(tlen[2], t[2], tlen[3], t[3], cddet);
  const int cdelen = vsy_PredExpansionSum(cdlen, cddet, tlen[4], t[4], cdedet);
  const int deterlen = vsy_PredExpansionSum(ablen, abdet, cdelen, cdedet, deter);
  // The last component is the largest and gives the sign; its size approximates the determinant.
  return deter[deterlen - 1];
}

}  // extern "C"

}  // namespace vsy_pred_orient4d
