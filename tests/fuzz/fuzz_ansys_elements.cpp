// Element descriptions of arbitrary values, as ANSYS files hand them over:
// type, form, face and KEYOPT numbers and node lists taken from the input's
// bytes go through every catalogue, form, face and degenerate-form function.
// The node lists and value arrays are exactly as long as the kit's 32-node
// lists (or the node count given), so a write or read past them is caught.
#include "vdm/vdm_ANSCard.h"
#include "writers/vis_ANSElem.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void AnsElemFuzzCheck(bool ok)
{
  if (!ok) __builtin_trap();
}

struct AnsElemFuzzBytes {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  // A byte is a small signed value; 0xff introduces any 32-bit value.
  int Next()
  {
    if (at >= size) return 0;
    const uint8_t b = data[at++];
    if (b != 0xff || at + 4 > size) return int(int8_t(b));
    int32_t v;
    std::memcpy(&v, data + at, 4);
    at += 4;
    return v;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  AnsElemFuzzBytes in{data, size};
  constexpr int kMax = VIS_ANSELEM_MAXNODE;
  while (in.at < size) {
    const int type = in.Next(), form = in.Next(), face = in.Next(), code = in.Next();
    int keyopt[VIS_ANSELEM_KEYOPTS];
    for (int& k : keyopt) k = in.Next();

    char name[9];
    vis_ANSElemTypeName(type, name);
    AnsElemFuzzCheck(std::strlen(name) <= 8);
    int found = 0;
    vis_ANSElemTypeFind(name, &found);
    AnsElemFuzzCheck(found >= 0 && found <= VIS_ANSELEM_MAXTYPE);
    int shape, maxi, maxj, maxk, nodes, flag, v, a, b, c, d, e;
    vis_ANSElemTypeTopology(type, keyopt, code, &shape, &maxi, &maxj, &maxk, &nodes, &flag);
    AnsElemFuzzCheck(nodes >= 0 && nodes <= kMax);
    vis_ANSElemTypeFeature(type, keyopt, &v);
    vis_ANSElemTypeSubFeature(type, keyopt, &v);
    vis_ANSElemTypePlanar(type, keyopt, &v);
    AnsElemFuzzCheck(v >= 0 && v <= 4);
    vis_ANSElemTypeSystem(type, keyopt, &v);
    vis_ANSElemTypeDof(type, &a, &b, &c, &d, &e);
    vis_ANSElemTypeSkip(type, &v);

    std::vector<int> order(kMax);
    int n = 0;
    vis_ANSElemFormOrder(form, &n, order.data());
    AnsElemFuzzCheck(n >= 0 && n <= kMax);
    vis_ANSElemFormTopology(form, &shape, &maxi, &maxj, &maxk);
    vis_ANSElemFormTarget(form, &shape, &nodes);
    vis_ANSElemFormFind(in.Next(), in.Next(), in.Next(), in.Next(), type, &v);
    AnsElemFuzzCheck(v >= 0 && v <= VIS_ANSELEM_NUMFORM);

    // Reordering over exact 32-entry lists.
    std::vector<int> kit(kMax), ansys(kMax);
    for (int& k : kit) k = in.Next();
    n = in.Next();
    vis_ANSElemMapNodes(1, form, &n, ansys.data(), kit.data());
    AnsElemFuzzCheck(n >= 0 && n <= kMax);
    vis_ANSElemMapNodes(0, form, &n, ansys.data(), kit.data());
    const int m = 1 + (in.Next() & 3);
    std::vector<float> af(size_t(kMax * m)), kf(size_t(kMax * m));
    std::vector<double> ad(size_t(kMax * m)), kd(size_t(kMax * m));
    n = in.Next();
    vis_ANSElemMapFloats(1, form, &n, m, af.data(), kf.data());
    vis_ANSElemMapDoubles(0, form, &n, m, ad.data(), kd.data());
    vis_ANSElemGatherFloats(form, in.Next(), in.Next(), in.Next(), m, af.data(), kf.data());

    std::vector<int> list(kit);
    int count = in.Next();
    maxi = in.Next() & 3;
    vis_ANSElemNodeCheck(in.Next() & 7, count, list.data(), &maxi, &count);
    count = in.Next();
    maxi = 3;
    maxj = 0;
    vis_ANSElemMidsideMask(in.Next() & 7, &count, &maxi, &maxj, list.data());

    int kind = in.Next(), ansysface = face, kitface = face;
    vis_ANSElemFaceMap(0, type, form, &ansysface, &kind, &kitface);
    AnsElemFuzzCheck(kitface >= 0 && kitface <= 6);
    vis_ANSElemFaceMap(1, type, form, &ansysface, &kind, &kitface);
    AnsElemFuzzCheck(ansysface >= 0 && ansysface <= 6);
    std::vector<int> perm(kMax);
    kind = in.Next();
    vis_ANSElemFaceNodes(type, form, kind, face, &n, perm.data());
    AnsElemFuzzCheck(n >= 0 && n <= kMax);
    for (int i = 0; i < n; ++i) AnsElemFuzzCheck(perm[size_t(i)] >= 0 && perm[size_t(i)] < kMax);
    vis_ANSElemFaceDoubles(in.Next() & 1, type, form, kind, face, m, ad.data(), kd.data());

    char chosen[9];
    vis_ANSElemTypeChoose(in.Next(), in.Next(), in.Next(), in.Next(), in.Next(), in.Next(), nullptr,
                          chosen, &v, keyopt);
    AnsElemFuzzCheck(v >= 0 && v <= VIS_ANSELEM_MAXTYPE);

    // The collapsed form of a node list of the count given.
    const int nn = in.Next() & 31;
    std::vector<int> degenerate(size_t(nn) + (nn == 0));
    for (int i = 0; i < nn; ++i) degenerate[size_t(i)] = in.Next() & 7;
    vdm_ANSCardDegenerate(type, keyopt, in.Next(), &v, nn, degenerate.data());
    AnsElemFuzzCheck(v >= 0 && v <= VIS_ANSELEM_NUMFORM);
  }
  return 0;
}
