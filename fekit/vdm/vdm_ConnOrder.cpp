/*
 * Reorders the per-node values of one finite element between the order a file library uses and the
 * kit's own order, by looking up an index table for the element's shape and variant.
 * vdm_ConnOrderBegin makes an object whose tables are all the identity, and
 * vdm_ConnOrderSetLibType then lays the rows of the matching library group over them, so it has to
 * run before conversions that are to follow that library's order. The converting calls pass their
 * arguments through Check first, then use the chosen table either to gather file positions into
 * kit order or to scatter kit values back. The tables are static and shared by pointer, so an
 * object owns nothing beyond its own block.
 */
#include "vdm/vdm_ConnOrder.h"

#include "vis/vis_Shape.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"

namespace {

// kShapes and kVariants size the arrays in vdm_ConnOrder and bound the tests in Check, so a row
// with a higher shape or variant needs them raised first. kMaxValues is both the largest n that
// Check lets through and the size of the scratch list in vdm_ConnOrderPermute; the longest tables,
// such as kG_7_4, have 64 entries. kMaxPartial does the same job for the work arrays of
// vdm_ConnOrderConvertPartial.
constexpr int kShapes = 8, kVariants = 7, kMaxValues = 64, kMaxPartial = 20;

// One table with the slot it belongs in. The length travels with the pointer because sizeof gives
// the element count only on the named array, not on entries.
struct Row {
  // Used unchecked as array indices by vdm_ConnOrderSetLibType, so shape must stay in 0 to 7 and
  // variant in 0 to 6.
  int shape, variant;
  const int* entries;
  // Becomes the upper limit on n for the slot, so a table must not claim more entries than it has.
  int length;
};

// Ties up to four library types to one shared set of rows, so that libraries with the same node
// order need the tables only once.
struct Group {
  // Unused places hold -1.
  int types[4];
  const Row* rows;
  int count;
};

// Identity map built at compile time. It has 256 entries while Check stops n at 64, so no index
// that passes Check runs off its end.
struct Identity {
  int v[256];
  // The v() initializer is needed because, before C++20, a constexpr constructor must initialize
  // each member before its body runs.
  constexpr Identity() : v()
  {
    for (int i = 0; i < 256; ++i) v[i] = i;
  }
};
// Its address also serves as a marker: vdm_ConnOrderPermute compares a table pointer with
// kIdentity.v to see that there is nothing to do.
constexpr Identity kIdentity;

// Generated from the node-order tables; entry i is the file position of kit node i.
const int kA_0_0[] = {0, 1, 2, 3};
const int kA_0_1[] = {0, 1, 2, 3, 4, 5};
const int kA_1_0[] = {0, 1, 2};
// Read as dst[j] = src[entry j]: kit nodes 0, 1, 2 take file values 0, 2, 1, so {a, b, c} becomes
// {a, c, b}. This table is its own inverse; others, such as kK_5_1, are not, which is why the two
// directions need separate code.
const int kA_1_1[] = {0, 2, 1};
const int kA_2_0[] = {0, 1, 2, 3};
const int kA_2_1[] = {0, 1, 2, 3, 4, 5};
const int kA_3_0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
const int kA_3_1[] = {0, 1, 2, 3, 4, 5, 6, 7};
const int kA_3_2[] = {0, 4, 1, 7, 8, 5, 3, 6, 2};
const int kA_3_3[] = {0, 1, 5, 4, 3, 2};
const int kA_3_4[] = {0, 4, 1, 7, 8, 5, 3, 6, 2};
const int kA_3_5[] = {0, 1, 4, 5, 3, 2};
const int kA_4_0[] = {0, 1, 2, 3};
const int kA_4_1[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
const int kA_6_0[] = {0, 1, 2, 3, 4, 5};
const int kA_6_1[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
const int kA_6_2[] = {0, 1, 2, 6, 7, 8, 3, 4, 5};
const int kA_6_3[] = {0, 1, 2, 9, 10, 11, 6, 7, 8, 15, 16, 17, 3, 4, 5, 12, 13, 14};
const int kA_6_4[] = {0, 6, 1, 8, 7, 2, 12, 15, 13, 17, 16, 14, 3, 9, 4, 11, 10, 5};
const int kA_6_5[] = {0, 1, 2, 6, 7, 8, 3, 4, 5};
const int kA_7_0[] = {0, 1, 2, 3, 4, 5, 6, 7};
const int kA_7_1[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
const int kA_7_2[] = {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7};
const int kA_7_3[] = {0,  1,  2,  3,  12, 13, 14, 15, 8,  9,  10, 11,
                      20, 21, 22, 23, 4,  5,  6,  7,  16, 17, 18, 19};
const int kA_7_4[] = {0, 4, 1, 7, 16, 5, 3, 6, 2, 8, 12, 9, 15, 17, 13, 11, 14, 10};
const int kA_7_5[] = {0,  8,  1,  16, 23, 17, 4, 12, 5,  11, 21, 9,  26, 20,
                      24, 15, 22, 13, 3,  10, 2, 19, 25, 18, 7,  14, 6};
const int kA_7_6[] = {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7};
const int kB_2_0[] = {0, 1, 2, 3, 4, 5};
const int kB_2_1[] = {0, 1, 2, 3, 4, 5};
const int kB_2_2[] = {0, 2, 4, 1, 3, 5};
const int kB_3_0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
const int kB_3_1[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
const int kB_3_2[] = {0, 4, 1, 7, 8, 5, 3, 6, 2};
const int kB_6_0[] = {0, 1, 2, 3, 4, 5};
const int kB_6_1[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 9, 10, 11};
const int kB_7_0[] = {0, 1, 2, 3, 4, 5, 6, 7};
// The last two runs of four trade places: kit nodes 12 to 15 take file positions 16 to 19, and kit
// nodes 16 to 19 take 12 to 15.
const int kB_7_1[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 12, 13, 14, 15};
const int kC_1_0[] = {0, 1, 2, 3};
const int kC_1_1[] = {0, 1, 2, 3};
const int kC_1_2[] = {0, 1, 2, 3};
const int kC_2_0[] = {0, 1, 2, 3};
const int kC_2_1[] = {0, 2, 4, 1, 3, 5};
const int kC_2_2[] = {0, 3, 6, 1, 2, 4, 5, 7, 8};
const int kC_3_0[] = {0, 1, 2, 3};
const int kC_3_1[] = {0, 2, 4, 6, 1, 3, 5, 7};
const int kC_3_2[] = {0, 3, 6, 9, 1, 2, 4, 5, 7, 8, 10, 11};
const int kC_4_0[] = {0, 1, 2, 3};
const int kC_4_1[] = {0, 2, 4, 9, 1, 3, 5, 6, 7, 8};
const int kC_4_2[] = {0, 2, 4, 9, 1, 3, 5, 6, 7, 8};
const int kC_4_3[] = {0, 1, 2, 3};
const int kC_4_4[] = {0, 2, 9, 4, 1, 7, 6, 5, 3, 8};
const int kC_4_5[] = {0, 3, 6, 15, 1, 2, 4, 5, 7, 8, 9, 12, 10, 13, 11, 14};
const int kC_5_0[] = {0, 1, 2, 3, 4};
const int kC_5_1[] = {0, 2, 4, 6, 12, 1, 3, 5, 7, 8, 9, 10, 11};
const int kC_5_2[] = {0, 3, 6, 9, 20, 1, 2, 4, 5, 7, 8, 10, 11, 12, 16, 13, 17, 14, 18, 15, 19};
const int kC_6_0[] = {0, 1, 2, 3, 4, 5};
const int kC_6_1[] = {0, 2, 4, 9, 11, 13, 1, 3, 5, 10, 12, 14, 6, 7, 8};
// A short n uses the first n entries, not the first n file positions. With n = 6 this table reads
// positions 15, 18, 21, 0, 3 and 6, so the source still has to reach position 21.
const int kC_6_2[] = {15, 18, 21, 0, 3, 6, 16, 17, 19, 20, 22, 23,
                      1,  2,  4,  5, 7, 8, 12, 9,  13, 10, 14, 11};
const int kC_6_3[] = {0, 2, 4, 1, 3, 5, 6, 8, 10, 7, 9, 11};
const int kC_6_4[] = {0, 3, 6, 1, 2, 4, 5, 7, 8, 9, 12, 15, 10, 11, 13, 14, 16, 17};
const int kC_6_5[] = {0, 2, 4, 9, 11, 13, 1, 3, 5, 10, 12, 14, 6, 7, 8};
const int kC_6_6[] = {0, 1, 2, 3, 4, 5};
const int kC_7_0[] = {0, 1, 2, 3, 4, 5, 6, 7};
// Corner and other nodes alternate in the file here: kit nodes 0 to 3 take positions 0, 2, 4, 6,
// while kit nodes 8 to 11 take 1, 3, 5, 7.
const int kC_7_1[] = {0, 2, 4, 6, 12, 14, 16, 18, 1, 3, 5, 7, 13, 15, 17, 19, 8, 9, 10, 11};
const int kC_7_2[] = {20, 23, 26, 29, 0, 3, 6,  9,  21, 22, 24, 25, 27, 28, 30, 31,
                      1,  2,  4,  5,  7, 8, 10, 11, 16, 12, 17, 13, 18, 14, 19, 15};
const int kC_7_3[] = {0, 2, 4, 6, 1, 3, 5, 7, 8, 10, 12, 14, 9, 11, 13, 15};
const int kC_7_4[] = {0,  3,  6,  9,  1,  2,  4,  5,  7,  8,  10, 11,
                      12, 15, 18, 21, 13, 14, 16, 17, 19, 20, 22, 23};
const int kC_7_5[] = {0, 2, 4, 6, 12, 14, 16, 18, 1, 3, 5, 7, 13, 15, 17, 19, 8, 9, 10, 11};
const int kC_7_6[] = {0, 1, 2, 3, 4, 5, 6, 7};
const int kD_1_1[] = {0, 2, 1};
const int kD_7_1[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 12, 13, 14, 15};
const int kE_0_0[] = {0, 1, 2, 3};
const int kE_0_1[] = {0, 1, 2, 3, 4, 5};
const int kE_0_2[] = {0, 1, 2};
// Seen through vdm_ConnOrderGetMap, but not applied by vdm_ConnOrderConvert, vdm_ConnOrderPermute
// or ConvertBlocks, which treat shape 0 as already in order.
const int kE_0_3[] = {0, 1, 2, 4, 5, 7};
const int kE_1_0[] = {0, 1};
const int kE_1_1[] = {0, 2, 1};
const int kE_2_0[] = {0, 1, 2, 3};
const int kE_2_1[] = {0, 1, 2, 3, 4, 5};
const int kE_2_2[] = {0, 1, 2};
const int kE_2_3[] = {0, 1, 2, 4, 5, 7};
const int kE_3_0[] = {0, 1, 2, 3};
const int kE_3_1[] = {0, 1, 2, 3, 4, 5, 6, 7};
const int kE_3_2[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const int kE_3_3[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const int kE_3_4[] = {0, 4, 1, 3, 5, 2};
const int kE_4_0[] = {0, 1, 2, 3};
const int kE_4_1[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
// Entries may skip file positions: kit node 3 takes position 4 and position 3 is not read.
// Converting n = 4 values therefore needs a source of at least 5, and converting back leaves
// destination slot 3 as it was.
const int kE_4_2[] = {0, 1, 2, 4};
const int kE_4_3[] = {0, 1, 2, 4, 8, 9, 11, 16, 17, 18};
const int kE_5_0[] = {0, 1, 2, 3, 4};
const int kE_5_1[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const int kE_5_2[] = {0, 1, 2, 3, 4};
const int kE_5_3[] = {0, 1, 2, 3, 4, 8, 9, 10, 11, 16, 17, 18, 19};
const int kE_6_0[] = {0, 1, 2, 3, 4, 5};
const int kE_6_1[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
const int kE_6_2[] = {0, 1, 2, 4, 5, 6};
const int kE_6_3[] = {0, 1, 2, 4, 5, 6, 8, 9, 11, 12, 13, 15, 16, 17, 18};
const int kE_7_0[] = {0, 1, 2, 3, 4, 5, 6, 7};
const int kE_7_1[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
const int kE_7_2[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const int kE_7_3[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const int kE_7_4[] = {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15};
const int kF_0_0[] = {0, 1, 2, 3, 4, 5};
const int kF_0_1[] = {0, 1, 2, 3, 4, 5};
const int kF_1_0[] = {0, 1, 2, 3, 4, 5};
const int kF_1_1[] = {0, 1, 2, 3, 4, 5};
const int kF_2_0[] = {0, 1, 2, 3, 4, 5};
const int kF_2_1[] = {0, 2, 4, 1, 3, 5};
const int kF_3_0[] = {0, 1, 2, 3};
const int kF_3_1[] = {0, 2, 4, 6, 1, 3, 5, 7};
const int kF_3_2[] = {0, 1, 2, 7, 8, 3, 6, 5, 4};
const int kF_4_0[] = {0, 1, 2, 3};
const int kF_4_1[] = {0, 2, 5, 9, 1, 4, 3, 6, 7, 8};
const int kF_6_0[] = {0, 1, 2, 3, 4, 5};
const int kF_6_1[] = {0, 2, 5, 9, 11, 14, 1, 4, 3, 10, 13, 12, 6, 7, 8};
const int kF_6_2[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
const int kF_7_0[] = {0, 1, 3, 2, 4, 5, 7, 6};
const int kF_7_1[] = {0, 2, 7, 5, 12, 14, 19, 17, 1, 4, 6, 3, 13, 16, 18, 15, 8, 9, 11, 10};
const int kF_7_2[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                      14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
const int kG_1_0[] = {0, 1};
const int kG_1_1[] = {0, 2, 1};
const int kG_1_2[] = {0, 2, 3, 1};
const int kG_2_0[] = {0, 1, 2};
const int kG_2_1[] = {0, 1, 2, 3, 4, 5};
const int kG_2_2[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
const int kG_3_0[] = {0, 1, 2, 3};
const int kG_3_1[] = {0, 1, 2, 3, 4, 5, 6, 7};
const int kG_3_2[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const int kG_3_3[] = {0, 4, 1, 7, 8, 5, 3, 6, 2};
const int kG_3_4[] = {0, 4, 5, 1, 11, 12, 13, 6, 10, 15, 14, 7, 3, 9, 8, 2};
const int kG_4_0[] = {0, 1, 2, 3};
const int kG_4_1[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
const int kG_4_2[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 11, 14, 12, 15};
const int kG_6_0[] = {0, 1, 2, 3, 4, 5};
const int kG_6_1[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 9, 10, 11};
const int kG_6_2[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                      18, 19, 20, 21, 22, 23, 12, 15, 13, 16, 14, 17};
const int kG_7_0[] = {0, 1, 2, 3, 4, 5, 6, 7};
const int kG_7_1[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 12, 13, 14, 15};
const int kG_7_2[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                      24, 25, 26, 27, 28, 29, 30, 31, 16, 20, 17, 21, 18, 22, 19, 23};
const int kG_7_3[] = {0,  8,  1,  11, 21, 9,  3, 10, 2,  12, 25, 13, 23, 20,
                      24, 15, 26, 14, 4,  16, 5, 19, 22, 17, 7,  18, 6};
const int kG_7_4[] = {0,  8,  9,  1,  15, 32, 33, 10, 14, 35, 34, 11, 3,  13, 12, 2,
                      16, 36, 37, 17, 43, 44, 45, 38, 42, 47, 46, 39, 19, 41, 40, 18,
                      20, 48, 49, 21, 55, 56, 57, 50, 54, 59, 58, 51, 23, 53, 52, 22,
                      4,  24, 25, 5,  31, 60, 61, 26, 30, 63, 62, 27, 7,  29, 28, 6};
const int kH_1_1[] = {0, 2, 1};
const int kH_5_1[] = {0, 5, 1, 8, 13, 6, 3, 7, 2, 9, 10, 12, 11, 4};
// CGNS lists the connecting edges of HEXA_20 and PENTA_15 before the far face's edges, and
// QUAD_9, PENTA_18 and HEXA_27 corners first; the kit's quadratic shapes are serendipity
// (near face, far face, connecting edges) and full lattices.
const int kH_3_2[] = {0, 4, 1, 7, 8, 5, 3, 6, 2};
const int kH_6_1[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 9, 10, 11};
const int kH_6_2[] = {0, 6, 1, 8, 7, 2, 9, 15, 10, 17, 16, 11, 3, 12, 4, 14, 13, 5};
const int kH_7_1[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 12, 13, 14, 15};
const int kH_7_2[] = {0,  8,  1,  11, 20, 9,  3, 10, 2,  12, 21, 13, 24, 26,
                      22, 15, 23, 14, 4,  16, 5, 19, 25, 17, 7,  18, 6};
const int kI_3_2[] = {0, 4, 1, 7, 8, 5, 3, 6, 2};
const int kI_3_3[] = {0, 1, 5, 4, 3, 2};
const int kI_7_1[] = {0, 1, 4, 5, 9, 8, 11, 10, 3, 2, 7, 6};
const int kI_7_2[] = {0,  8,  1,  16, 24, 17, 4, 12, 5,  11, 20, 9,  23, 25,
                      21, 15, 22, 13, 3,  10, 2, 19, 26, 18, 7,  14, 6};
const int kJ_1_1[] = {0, 2, 1};
const int kJ_6_1[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 9, 10, 11};
const int kJ_7_1[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 12, 13, 14, 15};
const int kK_4_1[] = {0, 2, 1, 3};
// Not its own inverse: a forward conversion turns {a, b, c, d, e} into {b, c, d, e, a}. Converting
// back writes b to slot 1, c to 2, d to 3, e to 4 and a to 0, restoring the list, whereas a second
// forward pass would give {c, d, e, a, b}.
const int kK_5_1[] = {1, 2, 3, 4, 0};
const int kK_6_1[] = {3, 4, 5, 0, 1, 2};
const int kK_7_1[] = {4, 5, 6, 7, 0, 1, 2, 3};
const int kL_2_1[] = {0, 2, 4, 1, 3, 5};
const int kL_3_1[] = {0, 2, 4, 6, 1, 3, 5, 7};
const int kL_4_1[] = {0, 2, 4, 9, 1, 3, 5, 6, 7, 8};
const int kL_6_1[] = {0, 2, 4, 9, 11, 13, 1, 3, 5, 10, 12, 14, 6, 7, 8};
const int kL_6_2[] = {0, 1, 2, 5, 3, 4, 6, 7, 8, 11, 9, 10, 12, 13, 14, 17, 15, 16};
const int kL_7_1[] = {0, 2, 4, 6, 12, 14, 16, 18, 1, 3, 5, 7, 13, 15, 17, 19, 8, 9, 10, 11};
const int kM_1_1[] = {0, 2, 1};
const int kM_1_2[] = {0, 2, 3, 1};
const int kM_3_1[] = {0, 1, 3, 2};
const int kM_3_2[] = {0, 4, 1, 7, 8, 5, 3, 6, 2};
const int kM_3_3[] = {0, 4, 1, 3, 5, 2};
const int kM_6_1[] = {0, 2, 1, 3, 5, 4};
const int kM_6_2[] = {0, 2, 1, 3, 5, 4, 8, 7, 6, 11, 10, 9, 12, 14, 13};
const int kM_6_3[] = {0, 2, 1, 3, 5, 4, 8, 7, 6, 11, 10, 9};
const int kM_7_1[] = {0, 1, 3, 2, 4, 5, 7, 6};
const int kM_7_2[] = {0,  8,  1,  11, 24, 9,  3, 10, 2,  16, 22, 17, 20, 26,
                      21, 19, 23, 18, 4,  12, 5, 15, 25, 13, 7,  14, 6};
// Rows that hold a plain 0, 1, 2, ... table still matter, because they tighten the limit on n.
// With kA_0_0 in place, shape 0 variant 0 accepts at most 4 values, where the default identity
// would let 64 through.
const Row kARows[] = {
    {0, 0, kA_0_0, int(sizeof(kA_0_0) / sizeof(int))},
    {0, 1, kA_0_1, int(sizeof(kA_0_1) / sizeof(int))},
    {1, 0, kA_1_0, int(sizeof(kA_1_0) / sizeof(int))},
    {1, 1, kA_1_1, int(sizeof(kA_1_1) / sizeof(int))},
    {2, 0, kA_2_0, int(sizeof(kA_2_0) / sizeof(int))},
    {2, 1, kA_2_1, int(sizeof(kA_2_1) / sizeof(int))},
    {3, 0, kA_3_0, int(sizeof(kA_3_0) / sizeof(int))},
    {3, 1, kA_3_1, int(sizeof(kA_3_1) / sizeof(int))},
    {3, 2, kA_3_2, int(sizeof(kA_3_2) / sizeof(int))},
    {3, 3, kA_3_3, int(sizeof(kA_3_3) / sizeof(int))},
    {3, 4, kA_3_4, int(sizeof(kA_3_4) / sizeof(int))},
    {3, 5, kA_3_5, int(sizeof(kA_3_5) / sizeof(int))},
    {4, 0, kA_4_0, int(sizeof(kA_4_0) / sizeof(int))},
    {4, 1, kA_4_1, int(sizeof(kA_4_1) / sizeof(int))},
    {6, 0, kA_6_0, int(sizeof(kA_6_0) / sizeof(int))},
    {6, 1, kA_6_1, int(sizeof(kA_6_1) / sizeof(int))},
    {6, 2, kA_6_2, int(sizeof(kA_6_2) / sizeof(int))},
    {6, 3, kA_6_3, int(sizeof(kA_6_3) / sizeof(int))},
    {6, 4, kA_6_4, int(sizeof(kA_6_4) / sizeof(int))},
    {6, 5, kA_6_5, int(sizeof(kA_6_5) / sizeof(int))},
    {7, 0, kA_7_0, int(sizeof(kA_7_0) / sizeof(int))},
    {7, 1, kA_7_1, int(sizeof(kA_7_1) / sizeof(int))},
    {7, 2, kA_7_2, int(sizeof(kA_7_2) / sizeof(int))},
    {7, 3, kA_7_3, int(sizeof(kA_7_3) / sizeof(int))},
    {7, 4, kA_7_4, int(sizeof(kA_7_4) / sizeof(int))},
    {7, 5, kA_7_5, int(sizeof(kA_7_5) / sizeof(int))},
    {7, 6, kA_7_6, int(sizeof(kA_7_6) / sizeof(int))},
};
const Row kBRows[] = {
    {2, 0, kB_2_0, int(sizeof(kB_2_0) / sizeof(int))},
    {2, 1, kB_2_1, int(sizeof(kB_2_1) / sizeof(int))},
    {2, 2, kB_2_2, int(sizeof(kB_2_2) / sizeof(int))},
    {3, 0, kB_3_0, int(sizeof(kB_3_0) / sizeof(int))},
    {3, 1, kB_3_1, int(sizeof(kB_3_1) / sizeof(int))},
    {3, 2, kB_3_2, int(sizeof(kB_3_2) / sizeof(int))},
    {6, 0, kB_6_0, int(sizeof(kB_6_0) / sizeof(int))},
    {6, 1, kB_6_1, int(sizeof(kB_6_1) / sizeof(int))},
    {7, 0, kB_7_0, int(sizeof(kB_7_0) / sizeof(int))},
    {7, 1, kB_7_1, int(sizeof(kB_7_1) / sizeof(int))},
};
const Row kCRows[] = {
    {1, 0, kC_1_0, int(sizeof(kC_1_0) / sizeof(int))},
    {1, 1, kC_1_1, int(sizeof(kC_1_1) / sizeof(int))},
    {1, 2, kC_1_2, int(sizeof(kC_1_2) / sizeof(int))},
    {2, 0, kC_2_0, int(sizeof(kC_2_0) / sizeof(int))},
    {2, 1, kC_2_1, int(sizeof(kC_2_1) / sizeof(int))},
    {2, 2, kC_2_2, int(sizeof(kC_2_2) / sizeof(int))},
    {3, 0, kC_3_0, int(sizeof(kC_3_0) / sizeof(int))},
    {3, 1, kC_3_1, int(sizeof(kC_3_1) / sizeof(int))},
    {3, 2, kC_3_2, int(sizeof(kC_3_2) / sizeof(int))},
    {4, 0, kC_4_0, int(sizeof(kC_4_0) / sizeof(int))},
    {4, 1, kC_4_1, int(sizeof(kC_4_1) / sizeof(int))},
    {4, 2, kC_4_2, int(sizeof(kC_4_2) / sizeof(int))},
    {4, 3, kC_4_3, int(sizeof(kC_4_3) / sizeof(int))},
    {4, 4, kC_4_4, int(sizeof(kC_4_4) / sizeof(int))},
    {4, 5, kC_4_5, int(sizeof(kC_4_5) / sizeof(int))},
    {5, 0, kC_5_0, int(sizeof(kC_5_0) / sizeof(int))},
    {5, 1, kC_5_1, int(sizeof(kC_5_1) / sizeof(int))},
    {5, 2, kC_5_2, int(sizeof(kC_5_2) / sizeof(int))},
    {6, 0, kC_6_0, int(sizeof(kC_6_0) / sizeof(int))},
    {6, 1, kC_6_1, int(sizeof(kC_6_1) / sizeof(int))},
    {6, 2, kC_6_2, int(sizeof(kC_6_2) / sizeof(int))},
    {6, 3, kC_6_3, int(sizeof(kC_6_3) / sizeof(int))},
    {6, 4, kC_6_4, int(sizeof(kC_6_4) / sizeof(int))},
    {6, 5, kC_6_5, int(sizeof(kC_6_5) / sizeof(int))},
    {6, 6, kC_6_6, int(sizeof(kC_6_6) / sizeof(int))},
    {7, 0, kC_7_0, int(sizeof(kC_7_0) / sizeof(int))},
    {7, 1, kC_7_1, int(sizeof(kC_7_1) / sizeof(int))},
    {7, 2, kC_7_2, int(sizeof(kC_7_2) / sizeof(int))},
    {7, 3, kC_7_3, int(sizeof(kC_7_3) / sizeof(int))},
    {7, 4, kC_7_4, int(sizeof(kC_7_4) / sizeof(int))},
    {7, 5, kC_7_5, int(sizeof(kC_7_5) / sizeof(int))},
    {7, 6, kC_7_6, int(sizeof(kC_7_6) / sizeof(int))},
};
// Slots without a row here stay as vdm_ConnOrderBegin set them, so on a fresh object these library
// types use the identity everywhere except in the two slots listed.
const Row kDRows[] = {
    {1, 1, kD_1_1, int(sizeof(kD_1_1) / sizeof(int))},
    {7, 1, kD_7_1, int(sizeof(kD_7_1) / sizeof(int))},
};
const Row kERows[] = {
    {0, 0, kE_0_0, int(sizeof(kE_0_0) / sizeof(int))},
    {0, 1, kE_0_1, int(sizeof(kE_0_1) / sizeof(int))},
    {0, 2, kE_0_2, int(sizeof(kE_0_2) / sizeof(int))},
    {0, 3, kE_0_3, int(sizeof(kE_0_3) / sizeof(int))},
    {1, 0, kE_1_0, int(sizeof(kE_1_0) / sizeof(int))},
    {1, 1, kE_1_1, int(sizeof(kE_1_1) / sizeof(int))},
    {2, 0, kE_2_0, int(sizeof(kE_2_0) / sizeof(int))},
    {2, 1, kE_2_1, int(sizeof(kE_2_1) / sizeof(int))},
    {2, 2, kE_2_2, int(sizeof(kE_2_2) / sizeof(int))},
    {2, 3, kE_2_3, int(sizeof(kE_2_3) / sizeof(int))},
    {3, 0, kE_3_0, int(sizeof(kE_3_0) / sizeof(int))},
    {3, 1, kE_3_1, int(sizeof(kE_3_1) / sizeof(int))},
    {3, 2, kE_3_2, int(sizeof(kE_3_2) / sizeof(int))},
    {3, 3, kE_3_3, int(sizeof(kE_3_3) / sizeof(int))},
    {3, 4, kE_3_4, int(sizeof(kE_3_4) / sizeof(int))},
    {4, 0, kE_4_0, int(sizeof(kE_4_0) / sizeof(int))},
    {4, 1, kE_4_1, int(sizeof(kE_4_1) / sizeof(int))},
    {4, 2, kE_4_2, int(sizeof(kE_4_2) / sizeof(int))},
    {4, 3, kE_4_3, int(sizeof(kE_4_3) / sizeof(int))},
    {5, 0, kE_5_0, int(sizeof(kE_5_0) / sizeof(int))},
    {5, 1, kE_5_1, int(sizeof(kE_5_1) / sizeof(int))},
    {5, 2, kE_5_2, int(sizeof(kE_5_2) / sizeof(int))},
    {5, 3, kE_5_3, int(sizeof(kE_5_3) / sizeof(int))},
    {6, 0, kE_6_0, int(sizeof(kE_6_0) / sizeof(int))},
    {6, 1, kE_6_1, int(sizeof(kE_6_1) / sizeof(int))},
    {6, 2, kE_6_2, int(sizeof(kE_6_2) / sizeof(int))},
    {6, 3, kE_6_3, int(sizeof(kE_6_3) / sizeof(int))},
    {7, 0, kE_7_0, int(sizeof(kE_7_0) / sizeof(int))},
    {7, 1, kE_7_1, int(sizeof(kE_7_1) / sizeof(int))},
    {7, 2, kE_7_2, int(sizeof(kE_7_2) / sizeof(int))},
    {7, 3, kE_7_3, int(sizeof(kE_7_3) / sizeof(int))},
    {7, 4, kE_7_4, int(sizeof(kE_7_4) / sizeof(int))},
};
const Row kFRows[] = {
    {0, 0, kF_0_0, int(sizeof(kF_0_0) / sizeof(int))},
    {0, 1, kF_0_1, int(sizeof(kF_0_1) / sizeof(int))},
    {1, 0, kF_1_0, int(sizeof(kF_1_0) / sizeof(int))},
    {1, 1, kF_1_1, int(sizeof(kF_1_1) / sizeof(int))},
    {2, 0, kF_2_0, int(sizeof(kF_2_0) / sizeof(int))},
    {2, 1, kF_2_1, int(sizeof(kF_2_1) / sizeof(int))},
    {3, 0, kF_3_0, int(sizeof(kF_3_0) / sizeof(int))},
    {3, 1, kF_3_1, int(sizeof(kF_3_1) / sizeof(int))},
    {3, 2, kF_3_2, int(sizeof(kF_3_2) / sizeof(int))},
    {4, 0, kF_4_0, int(sizeof(kF_4_0) / sizeof(int))},
    {4, 1, kF_4_1, int(sizeof(kF_4_1) / sizeof(int))},
    {6, 0, kF_6_0, int(sizeof(kF_6_0) / sizeof(int))},
    {6, 1, kF_6_1, int(sizeof(kF_6_1) / sizeof(int))},
    {6, 2, kF_6_2, int(sizeof(kF_6_2) / sizeof(int))},
    {7, 0, kF_7_0, int(sizeof(kF_7_0) / sizeof(int))},
    {7, 1, kF_7_1, int(sizeof(kF_7_1) / sizeof(int))},
    {7, 2, kF_7_2, int(sizeof(kF_7_2) / sizeof(int))},
};
const Row kGRows[] = {
    {1, 0, kG_1_0, int(sizeof(kG_1_0) / sizeof(int))},
    {1, 1, kG_1_1, int(sizeof(kG_1_1) / sizeof(int))},
    {1, 2, kG_1_2, int(sizeof(kG_1_2) / sizeof(int))},
    {2, 0, kG_2_0, int(sizeof(kG_2_0) / sizeof(int))},
    {2, 1, kG_2_1, int(sizeof(kG_2_1) / sizeof(int))},
    {2, 2, kG_2_2, int(sizeof(kG_2_2) / sizeof(int))},
    {3, 0, kG_3_0, int(sizeof(kG_3_0) / sizeof(int))},
    {3, 1, kG_3_1, int(sizeof(kG_3_1) / sizeof(int))},
    {3, 2, kG_3_2, int(sizeof(kG_3_2) / sizeof(int))},
    {3, 3, kG_3_3, int(sizeof(kG_3_3) / sizeof(int))},
    {3, 4, kG_3_4, int(sizeof(kG_3_4) / sizeof(int))},
    {4, 0, kG_4_0, int(sizeof(kG_4_0) / sizeof(int))},
    {4, 1, kG_4_1, int(sizeof(kG_4_1) / sizeof(int))},
    {4, 2, kG_4_2, int(sizeof(kG_4_2) / sizeof(int))},
    {6, 0, kG_6_0, int(sizeof(kG_6_0) / sizeof(int))},
    {6, 1, kG_6_1, int(sizeof(kG_6_1) / sizeof(int))},
    {6, 2, kG_6_2, int(sizeof(kG_6_2) / sizeof(int))},
    {7, 0, kG_7_0, int(sizeof(kG_7_0) / sizeof(int))},
    {7, 1, kG_7_1, int(sizeof(kG_7_1) / sizeof(int))},
    {7, 2, kG_7_2, int(sizeof(kG_7_2) / sizeof(int))},
    {7, 3, kG_7_3, int(sizeof(kG_7_3) / sizeof(int))},
    {7, 4, kG_7_4, int(sizeof(kG_7_4) / sizeof(int))},
};
// Lists only slots whose order differs from the identity, so the remaining slots of a fresh object
// keep the wide default limit on n.
const Row kHRows[] = {
    {1, 1, kH_1_1, int(sizeof(kH_1_1) / sizeof(int))},
    {3, 2, kH_3_2, int(sizeof(kH_3_2) / sizeof(int))},
    {5, 1, kH_5_1, int(sizeof(kH_5_1) / sizeof(int))},
    {6, 1, kH_6_1, int(sizeof(kH_6_1) / sizeof(int))},
    {6, 2, kH_6_2, int(sizeof(kH_6_2) / sizeof(int))},
    {7, 1, kH_7_1, int(sizeof(kH_7_1) / sizeof(int))},
    {7, 2, kH_7_2, int(sizeof(kH_7_2) / sizeof(int))},
};
const Row kIRows[] = {
    {3, 2, kI_3_2, int(sizeof(kI_3_2) / sizeof(int))},
    {3, 3, kI_3_3, int(sizeof(kI_3_3) / sizeof(int))},
    {7, 1, kI_7_1, int(sizeof(kI_7_1) / sizeof(int))},
    {7, 2, kI_7_2, int(sizeof(kI_7_2) / sizeof(int))},
};
const Row kJRows[] = {
    {1, 1, kJ_1_1, int(sizeof(kJ_1_1) / sizeof(int))},
    {6, 1, kJ_6_1, int(sizeof(kJ_6_1) / sizeof(int))},
    {7, 1, kJ_7_1, int(sizeof(kJ_7_1) / sizeof(int))},
};
const Row kKRows[] = {
    {4, 1, kK_4_1, int(sizeof(kK_4_1) / sizeof(int))},
    {5, 1, kK_5_1, int(sizeof(kK_5_1) / sizeof(int))},
    {6, 1, kK_6_1, int(sizeof(kK_6_1) / sizeof(int))},
    {7, 1, kK_7_1, int(sizeof(kK_7_1) / sizeof(int))},
};
const Row kLRows[] = {
    {2, 1, kL_2_1, int(sizeof(kL_2_1) / sizeof(int))},
    {3, 1, kL_3_1, int(sizeof(kL_3_1) / sizeof(int))},
    {4, 1, kL_4_1, int(sizeof(kL_4_1) / sizeof(int))},
    {6, 1, kL_6_1, int(sizeof(kL_6_1) / sizeof(int))},
    {6, 2, kL_6_2, int(sizeof(kL_6_2) / sizeof(int))},
    {7, 1, kL_7_1, int(sizeof(kL_7_1) / sizeof(int))},
};
const Row kMRows[] = {
    {1, 1, kM_1_1, int(sizeof(kM_1_1) / sizeof(int))},
    {1, 2, kM_1_2, int(sizeof(kM_1_2) / sizeof(int))},
    {3, 1, kM_3_1, int(sizeof(kM_3_1) / sizeof(int))},
    {3, 2, kM_3_2, int(sizeof(kM_3_2) / sizeof(int))},
    {3, 3, kM_3_3, int(sizeof(kM_3_3) / sizeof(int))},
    {6, 1, kM_6_1, int(sizeof(kM_6_1) / sizeof(int))},
    {6, 2, kM_6_2, int(sizeof(kM_6_2) / sizeof(int))},
    {6, 3, kM_6_3, int(sizeof(kM_6_3) / sizeof(int))},
    {7, 1, kM_7_1, int(sizeof(kM_7_1) / sizeof(int))},
    {7, 2, kM_7_2, int(sizeof(kM_7_2) / sizeof(int))},
};
// Each library type appears in one group. vdm_ConnOrderSetLibType scans the whole list without
// stopping at a match, so if a type were put in two groups, the later one would win in the slots
// they share.
const Group kGroups[] = {
    {{8, 9, 13, -1}, kARows, int(sizeof(kARows) / sizeof(Row))},
    {{10, 18, 33, 34}, kBRows, int(sizeof(kBRows) / sizeof(Row))},
    {{14, -1, -1, -1}, kCRows, int(sizeof(kCRows) / sizeof(Row))},
    {{15, 39, -1, -1}, kDRows, int(sizeof(kDRows) / sizeof(Row))},
    {{16, 22, -1, -1}, kERows, int(sizeof(kERows) / sizeof(Row))},
    {{19, -1, -1, -1}, kFRows, int(sizeof(kFRows) / sizeof(Row))},
    {{20, -1, -1, -1}, kGRows, int(sizeof(kGRows) / sizeof(Row))},
    {{26, -1, -1, -1}, kHRows, int(sizeof(kHRows) / sizeof(Row))},
    {{27, 58, -1, -1}, kIRows, int(sizeof(kIRows) / sizeof(Row))},
    {{37, -1, -1, -1}, kJRows, int(sizeof(kJRows) / sizeof(Row))},
    {{48, -1, -1, -1}, kKRows, int(sizeof(kKRows) / sizeof(Row))},
    {{49, -1, -1, -1}, kLRows, int(sizeof(kLRows) / sizeof(Row))},
    {{50, -1, -1, -1}, kMRows, int(sizeof(kMRows) / sizeof(Row))},
};

}  // namespace

// The state behind the handle. Only vdm_ConnOrderSetLibType changes the tables after creation; the
// conversions just read them.
struct vdm_ConnOrder {
  // Read and cleared by vdm_ConnOrderError. The conversions report through their return values and
  // do not store a status here.
  int ierr;
  int libtype;
  // Points into static tables or at kIdentity.v, never at memory the object owns, and is never
  // null once vdm_ConnOrderBegin has returned.
  const int* table[kShapes][kVariants];
  // Number of entries that may be read through the pointer in the same slot. Both must be changed
  // together, or Check would admit an n the table cannot serve.
  int length[kShapes][kVariants];
};

namespace {

// Checks what a file-derived element record may ask of the tables.
int Check(const vdm_ConnOrder* co, int n, int shape, int variant, int ncomp)
{
  // The indices are tested before length[shape][variant] is read below, since that read is valid
  // only for a slot in range. A null object gives the same code as a bad shape or variant.
  if (!co || shape < 0 || shape >= kShapes || variant < 0 || variant >= kVariants)
    return SYS_ERROR_ENUM;
  // Both limits on n are needed: the table length guards reads of the table, and kMaxValues guards
  // fixed-size buffers and caps identity slots, whose length is 256. Zero is accepted for n and
  // ncomp and simply moves no data.
  if (n < 0 || n > kMaxValues || n > co->length[shape][variant] || ncomp < 0)
    return SYS_ERROR_VALUE;
  return SYS_ERROR_NONE;
}

// Shared loop for values of ncomp components per node. Forward, block t[j] of src goes to block j
// of dst; with back set, block j of src goes to block t[j] of dst. The two buffers must not
// overlap, because blocks are written while others are still to be read. It sits outside the
// extern "C" block since a template cannot have C linkage.
template <typename T>
int ConvertBlocks(const vdm_ConnOrder* co, int n, int shape, int variant, int ncomp, const T* src,
                  T* dst, bool back)
{
  const int st = Check(co, n, shape, variant, ncomp);
  if (st != SYS_ERROR_NONE) return st;
  const int* t = co->table[shape][variant];
  for (int j = 0; j < n; ++j) {
    // Being long, this makes the offset products below long as well, so file * ncomp is not
    // computed in int.
    const long file = shape == 0 ? j : t[j];
    // With the table {0, 2, 1}, ncomp = 3 and j = 1, the forward pass copies src[6..8] to
    // dst[3..5], and the backward pass copies src[3..5] to dst[6..8].
    const T* from = back ? src + long(j) * ncomp : src + file * ncomp;
    T* to = back ? dst + file * ncomp : dst + long(j) * ncomp;
    for (int c = 0; c < ncomp; ++c) to[c] = from[c];
  }
  return SYS_ERROR_NONE;
}

}  // namespace

extern "C" {

// Returns an object ready for use, or null when the allocation fails. Until a library type is set,
// each conversion through it keeps the order. The caller releases it with vdm_ConnOrderEnd.
vdm_ConnOrder* vdm_ConnOrderBegin(void)
{
  // The block comes raw, with no constructor run, so each field has to be given its value below. A
  // new field needs a line here too.
  auto* co = static_cast<vdm_ConnOrder*>(vsy_Malloc(sizeof(vdm_ConnOrder)));
  if (!co) return nullptr;
  co->ierr = 0;
  co->libtype = 0;
  // The comma joins both assignments into the single loop body, so pointer and length are set for
  // each slot.
  for (int s = 0; s < kShapes; ++s)
    for (int v = 0; v < kVariants; ++v) co->table[s][v] = kIdentity.v, co->length[s][v] = 256;
  return co;
}

// One release is enough, because the table pointers refer to static data.
void vdm_ConnOrderEnd(vdm_ConnOrder* co)
{
  vsy_Free(co);
}

// Reading resets the status, so a second call in a row gives 0. A null object also gives 0.
int vdm_ConnOrderError(vdm_ConnOrder* co)
{
  if (!co) return 0;
  const int e = co->ierr;
  co->ierr = 0;
  return e;
}

// Copies the rows of the group that lists libtype into the object. A type found in no group
// changes no table and raises no error. Slots the group does not mention keep what they held,
// which is the identity when the object is fresh.
void vdm_ConnOrderSetLibType(vdm_ConnOrder* co, int libtype)
{
  if (!co) return;
  co->libtype = libtype;
  for (const Group& g : kGroups) {
    bool member = false;
    for (int t : g.types) member = member || t == libtype;
    if (!member) continue;
    for (int r = 0; r < g.count; ++r) {
      const Row& row = g.rows[r];
      // Stores the pointer without copying the entries, which works because the tables live as
      // long as the program.
      co->table[row.shape][row.variant] = row.entries;
      co->length[row.shape][row.variant] = row.length;
    }
  }
}

// Hands out the first n table entries, so a caller can reorder by itself with dst[j] =
// src[map[j]]. Shape 0 tables are reported as they stand, although the conversions skip them. On
// error map is left untouched.
int vdm_ConnOrderGetMap(vdm_ConnOrder* co, int n, int shape, int variant, int* map)
{
  // No node data is involved, so 0 is passed as a component count that passes the test.
  const int st = Check(co, n, shape, variant, 0);
  if (st != SYS_ERROR_NONE) return st;
  for (int i = 0; i < n; ++i) map[i] = co->table[shape][variant][i];
  return SYS_ERROR_NONE;
}

// File order to kit order for one integer per node. src and dst must be separate buffers, and src
// must reach the largest of the first n entries, which can lie beyond n - 1.
int vdm_ConnOrderConvert(vdm_ConnOrder* co, int n, int shape, int variant, const int* src, int* dst)
{
  // once per element of every model read: the single-value loop without blocks
  const int st = Check(co, n, shape, variant, 1);
  if (st != SYS_ERROR_NONE) return st;
  // Shape 0 is switched to the identity, matching the rule in ConvertBlocks, yet n has still been
  // checked against the length of the slot's own table.
  const int* t = shape == 0 ? kIdentity.v : co->table[shape][variant];
  for (int j = 0; j < n; ++j) dst[j] = src[t[j]];
  return SYS_ERROR_NONE;
}

// Inverse of vdm_ConnOrderConvert when the first n entries are a permutation of 0 to n - 1. dst
// must reach the largest entry used, and positions no entry names are not written.
int vdm_ConnOrderConvertBack(vdm_ConnOrder* co, int n, int shape, int variant, const int* src,
                             int* dst)
{
  return ConvertBlocks(co, n, shape, variant, 1, src, dst, true);
}

// Same direction as vdm_ConnOrderConvert, but in place: with the table {0, 2, 1}, the values {10,
// 11, 12} become {10, 12, 11}. On any error the list is unchanged.
int vdm_ConnOrderPermute(vdm_ConnOrder* co, int n, int shape, int variant, int* values)
{
  const int st = Check(co, n, shape, variant, 0);
  if (st != SYS_ERROR_NONE) return st;
  const int* t = co->table[shape][variant];
  // Tests the pointer rather than the contents, so a library table that happens to read 0, 1, 2,
  // ... still goes through the loops below, with the same result.
  if (shape == 0 || t == kIdentity.v) return SYS_ERROR_NONE;
  // Stricter than vdm_ConnOrderConvert, because here the list holds n values and no more: n = 2
  // with the table {0, 2, 1} fails, since entry 1 is 2. The whole scan comes before the first
  // write, so a failure leaves no half-moved list.
  for (int i = 0; i < n; ++i)
    if (t[i] >= n) return SYS_ERROR_VALUE;  // would read beyond the list
  // Gathering straight into values would overwrite entries that later nodes still need. Check has
  // held n to kMaxValues, so the buffer is large enough.
  int scratch[kMaxValues];
  for (int i = 0; i < n; ++i) scratch[i] = values[t[i]];
  for (int i = 0; i < n; ++i) values[i] = scratch[i];
  return SYS_ERROR_NONE;
}

// Forward conversion of float data. src and dst hold ncomp consecutive values per node, and node 0
// comes first.
int vdm_ConnOrderConvertData(vdm_ConnOrder* co, int n, int shape, int variant, int ncomp,
                             const float* src, float* dst)
{
  return ConvertBlocks(co, n, shape, variant, ncomp, src, dst, false);
}

int vdm_ConnOrderConvertDatadv(vdm_ConnOrder* co, int n, int shape, int variant, int ncomp,
                               const double* src, double* dst)
{
  return ConvertBlocks(co, n, shape, variant, ncomp, src, dst, false);
}

// Writes kit-ordered data out in file order. ncomp counts the values per node, so block j of src
// lands at dst + t[j] * ncomp.
int vdm_ConnOrderConvertBackDatadv(vdm_ConnOrder* co, int n, int shape, int variant, int ncomp,
                                   const double* src, double* dst)
{
  return ConvertBlocks(co, n, shape, variant, ncomp, src, dst, true);
}

// Reorders data for an element in which some non-corner nodes are absent. src holds only the nodes
// present, packed in file order; dst receives the same nodes packed in kit order, so a kit node's
// slot in dst shifts down by the number of absent nodes before it. Bits 16 and up of maxj mark the
// absent nodes. Unlike ConvertBlocks, this uses the table for shape 0 as well.
int vdm_ConnOrderConvertPartial(vdm_ConnOrder* co, int n, int shape, int maxj, int variant,
                                int ncomp, const float* src, float* dst)
{
  (void)n;
  // Number of leading kit nodes, by shape, that cannot be marked absent. The first mask bit
  // belongs to the node right after them.
  static const int corners[kShapes] = {1, 2, 3, 4, 4, 5, 6, 8};
  // Passing 0 for n checks only the slot and ncomp here; the real count is known further down and
  // is checked there.
  int st = Check(co, 0, shape, variant, ncomp);
  if (st != SYS_ERROR_NONE) return st;
  int full = 0;
  // Only the low half of maxj goes in, so the absence bits do not disturb the node count. If full
  // is left at its starting 0, the next test rejects the element.
  vis_ShapeNumNode(shape, 3, maxj & 0xffff, 0, &full);
  // Keeps i inside the table and, through kMaxPartial, inside the work arrays below.
  if (full < 1 || full > kMaxPartial || full > co->length[shape][variant]) return SYS_ERROR_VALUE;
  const int* t = co->table[shape][variant];
  const int c = corners[shape];
  // Both arrays are indexed by file position, not by kit node, because that is the order in which
  // src is packed.
  int present[kMaxPartial] = {}, closed[kMaxPartial];
  for (int i = 0; i < full; ++i) {
    const int k = t[i];
    // The entry is about to index present, so each one has to name a position within this element.
    // A table that skips positions, such as kE_4_2 with 4 nodes, is refused here.
    if (k < 0 || k >= full) return SYS_ERROR_VALUE;
    // For a shape with 8 corners, kit node 8 uses bit 16 and kit node 19 uses bit 27.
    const int bit = 16 + i - c;
    // The order of the tests matters: corners drop out before their bit number, which lies below
    // 16, could hit the low half of maxj, and bits past 31 drop out because shifting a 32-bit
    // value that far is undefined. The cast to unsigned keeps bit 31 an ordinary bit.
    present[k] = i < c || bit > 31 || !((unsigned(maxj) >> bit) & 1u);
  }
  // closed[k] becomes the number of absent file positions up to and including k, a running count
  // that gives each position's shift in the packed source.
  for (int k = 0, absent = 0; k < full; ++k) closed[k] = absent += !present[k];
  // Counts single floats rather than nodes, and moves on only for nodes that are present, which is
  // what packs dst.
  long w = 0;
  for (int i = 0; i < full; ++i) {
    const int k = t[i];
    if (!present[k]) continue;
    // For the table {0, 2, 1} with kit node 2 absent, file position 1 is missing and closed is {0,
    // 1, 1}. Kit node 1 sits at file position 2 and is read from packed block 2 - 1 = 1.
    const float* from = src + long(k - closed[k]) * ncomp;
    for (int d = 0; d < ncomp; ++d) dst[w++] = from[d];
  }
  return SYS_ERROR_NONE;
}

}  // extern "C"
