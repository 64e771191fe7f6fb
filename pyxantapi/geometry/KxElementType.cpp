/*
 * Holds the constant shape tables of the element types and answers lookups in them. Table rows
 * point to shared arrays of display polygons, full surfaces, corner surfaces and edges, in local
 * node numbers. Linear and quadratic variants of a shape share corner surfaces and edges, because
 * the corners come first in the connectivity; Beam_3 is the exception. Type codes index the table
 * directly, so row order and type field must agree, and the counts in a row must match its arrays.
 */
#include "KxElementType.h"

#include "KxArray.h"
#include "KxError.h"
#include "KxString.h"

namespace {

// No type has more than six surfaces, so 255 cannot be mistaken for a real surface index.
const unsigned char N = KX_ELEMENT_NO_SURFACE;

// ---- lines and points ----
const KxElementTypePolygon kBeamPolygons[] = {{N, 2, {0, 1}}};
const KxElementTypeEdge kBeamEdges[] = {{0, 1}};
// Node 1 is the middle node, so the beam is drawn in two pieces that can follow a bend. Its single
// edge below runs from end to end, 0-2, and therefore cannot be shared with the two-node beam.
const KxElementTypePolygon kBeam3Polygons[] = {{N, 2, {0, 1}}, {N, 2, {1, 2}}};
const KxElementTypeEdge kBeam3Edges[] = {{0, 2}};
const KxElementTypePolygon kPointPolygons[] = {{N, 1, {0}}};

// ---- triangles ----
const KxElementTypePolygon kTriPolygons[] = {{0, 3, {0, 1, 2}}};
const KxElementTypeSurface kTriSurfaces[] = {{3, {0, 1, 2}}};
// Edges join corners only, so Triangle_6 uses this list unchanged and its mid nodes appear in no
// edge.
const KxElementTypeEdge kTriEdges[] = {{0, 1}, {1, 2}, {2, 0}};
// Mid nodes 3, 4 and 5 lie on edges 0-1, 1-2 and 2-0. Three triangles cut off the corners and {3,
// 4, 5} fills the middle, all wound like 0, 1, 2 so that their normals agree.
const KxElementTypePolygon kTri6Polygons[] = {
    {0, 3, {0, 3, 5}}, {0, 3, {3, 1, 4}}, {0, 3, {4, 2, 5}}, {0, 3, {3, 4, 5}}};
// The outline in order, corner and mid node alternating. KxComputePolygonNormal counts on such an
// order when it takes every second node of a 6- or 8-node polygon.
const KxElementTypeSurface kTri6Surfaces[] = {{6, {0, 3, 1, 4, 2, 5}}};

// ---- quadrilaterals ----
const KxElementTypePolygon kQuadPolygons[] = {{0, 4, {0, 1, 2, 3}}};
const KxElementTypeSurface kQuadSurfaces[] = {{4, {0, 1, 2, 3}}};
const KxElementTypeEdge kQuadEdges[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
// Four triangles cut off the corners, and the inner square 4, 5, 6, 7 is split along 5-7. That
// makes 6 triangles and the 18 polygon nodes in the Quad_8 row.
const KxElementTypePolygon kQuad8Polygons[] = {{0, 3, {0, 4, 7}}, {0, 3, {4, 1, 5}},
                                               {0, 3, {5, 2, 6}}, {0, 3, {6, 3, 7}},
                                               {0, 3, {4, 5, 7}}, {0, 3, {5, 6, 7}}};
const KxElementTypeSurface kQuad8Surfaces[] = {{8, {0, 4, 1, 5, 2, 6, 3, 7}}};
// Centre node 8 splits the inner square into four triangles instead of two, giving 8 * 3 = 24
// polygon nodes. The Quad_9 row pairs this with kQuad8Surfaces, so the centre node is drawn but is
// in no surface outline.
const KxElementTypePolygon kQuad9Polygons[] = {
    {0, 3, {0, 4, 7}}, {0, 3, {4, 1, 5}}, {0, 3, {5, 2, 6}}, {0, 3, {6, 3, 7}},
    {0, 3, {4, 8, 7}}, {0, 3, {4, 5, 8}}, {0, 3, {5, 6, 8}}, {0, 3, {6, 7, 8}}};

// ---- tetrahedra ----
const KxElementTypeSurface kTetSurfaces[] = {
    {3, {0, 2, 1}}, {3, {0, 1, 3}}, {3, {1, 2, 3}}, {3, {0, 3, 2}}};
// The first number is the position in kTetSurfaces. Two faces sharing an edge run along it in
// opposite directions, for example 2 to 1 in face 0 and 1 to 2 in face 2; a face wound the other
// way would flip its normal against the rest.
const KxElementTypePolygon kTetPolygons[] = {
    {0, 3, {0, 2, 1}}, {1, 3, {0, 1, 3}}, {2, 3, {1, 2, 3}}, {3, 3, {0, 3, 2}}};
const KxElementTypeEdge kTetEdges[] = {{0, 3}, {0, 1}, {1, 3}, {1, 2}, {0, 2}, {2, 3}};
// Nodes 4 to 9 are the middles of 0-1, 1-2, 0-2, 0-3, 1-3 and 2-3. The faces come in the order of
// kTetSurfaces, so a surface index means the same face in both arrays.
const KxElementTypeSurface kTet10Surfaces[] = {{6, {0, 6, 2, 5, 1, 4}},
                                               {6, {0, 4, 1, 8, 3, 7}},
                                               {6, {1, 5, 2, 9, 3, 8}},
                                               {6, {0, 7, 3, 9, 2, 6}}};
// Four triangles per face hold 16 * 3 = 48 nodes, while the table row stores 24, the total of the
// four 6-node surfaces.
const KxElementTypePolygon kTet10Polygons[] = {
    {0, 3, {0, 6, 4}}, {0, 3, {6, 5, 4}}, {0, 3, {6, 2, 5}}, {0, 3, {4, 5, 1}},
    {1, 3, {0, 4, 7}}, {1, 3, {4, 8, 7}}, {1, 3, {4, 1, 8}}, {1, 3, {7, 8, 3}},
    {2, 3, {1, 5, 8}}, {2, 3, {5, 9, 8}}, {2, 3, {5, 2, 9}}, {2, 3, {8, 9, 3}},
    {3, 3, {2, 6, 9}}, {3, 3, {6, 7, 9}}, {3, 3, {6, 0, 7}}, {3, 3, {9, 7, 3}}};

// ---- hexahedra (also bricks and thick shells) ----
const KxElementTypeSurface kHexSurfaces[] = {{4, {0, 3, 2, 1}}, {4, {4, 5, 6, 7}},
                                             {4, {0, 1, 5, 4}}, {4, {1, 2, 6, 5}},
                                             {4, {2, 3, 7, 6}}, {4, {0, 4, 7, 3}}};
const KxElementTypePolygon kHexPolygons[] = {{0, 4, {0, 3, 2, 1}}, {1, 4, {4, 5, 6, 7}},
                                             {2, 4, {0, 1, 5, 4}}, {3, 4, {1, 2, 6, 5}},
                                             {4, 4, {2, 3, 7, 6}}, {5, 4, {0, 4, 7, 3}}};
const KxElementTypeEdge kHexEdges[] = {{1, 5}, {0, 1}, {0, 4}, {0, 3}, {1, 2}, {2, 6},
                                       {5, 6}, {4, 5}, {4, 7}, {3, 7}, {6, 7}, {2, 3}};
// Nodes 8 to 11 are the middles of the edges around face 0 and 12 to 15 those around face 1; the
// four edges between these faces have none. The side faces therefore have 6 nodes, and in {0, 8,
// 1, 5, 12, 4} the corners 1 and 5 are neighbours. The total is 2 * 8 + 4 * 6 = 40.
const KxElementTypeSurface kHex16Surfaces[] = {
    {8, {0, 11, 3, 10, 2, 9, 1, 8}}, {8, {4, 12, 5, 13, 6, 14, 7, 15}}, {6, {0, 8, 1, 5, 12, 4}},
    {6, {1, 9, 2, 6, 13, 5}},        {6, {2, 10, 3, 7, 14, 6}},         {6, {0, 4, 15, 7, 3, 11}}};
// Faces 0 and 1 are cut into 6 triangles each, and a side into two quadrilaterals along the line
// between its two mid nodes. That is 12 + 8 = 20 polygons with 68 nodes, against the 40 surface
// nodes in the table row.
const KxElementTypePolygon kHex16Polygons[] = {
    {0, 3, {3, 10, 11}},    {0, 3, {10, 9, 11}},    {0, 3, {10, 2, 9}},     {0, 3, {11, 8, 0}},
    {0, 3, {11, 9, 8}},     {0, 3, {8, 9, 1}},      {1, 3, {4, 12, 15}},    {1, 3, {12, 13, 15}},
    {1, 3, {12, 5, 13}},    {1, 3, {15, 14, 7}},    {1, 3, {15, 13, 14}},   {1, 3, {14, 13, 6}},
    {2, 4, {0, 8, 12, 4}},  {2, 4, {8, 1, 5, 12}},  {3, 4, {1, 9, 13, 5}},  {3, 4, {9, 2, 6, 13}},
    {4, 4, {2, 10, 14, 6}}, {4, 4, {10, 3, 7, 14}}, {5, 4, {3, 11, 15, 7}}, {5, 4, {11, 0, 4, 15}}};
// Nodes 8 to 15 lie as in Hexahedron_16; 16 to 19 are the middles of 0-4, 1-5, 2-6 and 3-7, so all
// six outlines alternate corner and mid node.
const KxElementTypeSurface kHex20Surfaces[] = {
    {8, {0, 11, 3, 10, 2, 9, 1, 8}},   {8, {4, 12, 5, 13, 6, 14, 7, 15}},
    {8, {0, 8, 1, 17, 5, 12, 4, 16}},  {8, {1, 9, 2, 18, 6, 13, 5, 17}},
    {8, {2, 10, 3, 19, 7, 14, 6, 18}}, {8, {0, 16, 4, 15, 7, 19, 3, 11}}};
const KxElementTypePolygon kHex20Polygons[] = {
    {0, 3, {3, 10, 11}},  {0, 3, {10, 9, 11}},  {0, 3, {10, 2, 9}},   {0, 3, {11, 8, 0}},
    {0, 3, {11, 9, 8}},   {0, 3, {8, 9, 1}},    {1, 3, {4, 12, 15}},  {1, 3, {12, 13, 15}},
    {1, 3, {12, 5, 13}},  {1, 3, {15, 14, 7}},  {1, 3, {15, 13, 14}}, {1, 3, {14, 13, 6}},
    {2, 3, {0, 8, 16}},   {2, 3, {8, 17, 16}},  {2, 3, {8, 1, 17}},   {2, 3, {16, 12, 4}},
    {2, 3, {16, 17, 12}}, {2, 3, {12, 17, 5}},  {3, 3, {1, 9, 17}},   {3, 3, {9, 18, 17}},
    {3, 3, {9, 2, 18}},   {3, 3, {17, 13, 5}},  {3, 3, {17, 18, 13}}, {3, 3, {13, 18, 6}},
    {4, 3, {2, 10, 18}},  {4, 3, {10, 19, 18}}, {4, 3, {10, 3, 19}},  {4, 3, {18, 14, 6}},
    {4, 3, {18, 19, 14}}, {4, 3, {14, 19, 7}},  {5, 3, {3, 11, 19}},  {5, 3, {11, 16, 19}},
    {5, 3, {11, 0, 16}},  {5, 3, {19, 15, 7}},  {5, 3, {19, 16, 15}}, {5, 3, {15, 16, 4}}};

// ---- pentahedra ----
const KxElementTypeSurface kPentaSurfaces[] = {
    {3, {0, 2, 1}}, {3, {3, 4, 5}}, {4, {0, 1, 4, 3}}, {4, {1, 2, 5, 4}}, {4, {0, 3, 5, 2}}};
// Triangles leave the tail of nodes zero-filled, and zero is a valid node number, so loops must
// stop at numNodes.
const KxElementTypePolygon kPentaPolygons[] = {{0, 3, {0, 2, 1}},
                                               {1, 3, {3, 4, 5}},
                                               {2, 4, {0, 1, 4, 3}},
                                               {3, 4, {1, 2, 5, 4}},
                                               {4, 4, {0, 3, 5, 2}}};
const KxElementTypeEdge kPentaEdges[] = {{1, 4}, {0, 1}, {0, 3}, {0, 2}, {1, 2},
                                         {2, 5}, {4, 5}, {3, 4}, {3, 5}};
// Nodes 6 to 8 are the middles of 0-1, 1-2 and 2-0, 9 to 11 those of 3-4, 4-5 and 5-3, and 12 to
// 14 those of 0-3, 1-4 and 2-5.
const KxElementTypeSurface kPenta15Surfaces[] = {{6, {0, 8, 2, 7, 1, 6}},
                                                 {6, {3, 9, 4, 10, 5, 11}},
                                                 {8, {0, 6, 1, 13, 4, 9, 3, 12}},
                                                 {8, {1, 7, 2, 14, 5, 10, 4, 13}},
                                                 {8, {0, 12, 3, 11, 5, 14, 2, 8}}};
const KxElementTypePolygon kPenta15Polygons[] = {
    {0, 3, {0, 8, 6}},   {0, 3, {8, 7, 6}},   {0, 3, {8, 2, 7}},   {0, 3, {6, 7, 1}},
    {1, 3, {5, 11, 10}}, {1, 3, {11, 9, 10}}, {1, 3, {11, 3, 9}},  {1, 3, {10, 9, 4}},
    {2, 3, {0, 6, 12}},  {2, 3, {6, 1, 13}},  {2, 3, {12, 6, 9}},  {2, 3, {6, 13, 9}},
    {2, 3, {12, 9, 3}},  {2, 3, {9, 13, 4}},  {3, 3, {1, 7, 13}},  {3, 3, {7, 2, 14}},
    {3, 3, {13, 7, 10}}, {3, 3, {7, 14, 10}}, {3, 3, {13, 10, 4}}, {3, 3, {10, 14, 5}},
    {4, 3, {2, 8, 14}},  {4, 3, {8, 0, 12}},  {4, 3, {14, 8, 11}}, {4, 3, {8, 12, 11}},
    {4, 3, {14, 11, 5}}, {4, 3, {11, 12, 3}}};

// ---- pyramids ----
const KxElementTypeSurface kPyramidSurfaces[] = {
    {4, {0, 3, 2, 1}}, {3, {0, 1, 4}}, {3, {1, 2, 4}}, {3, {2, 3, 4}}, {3, {0, 4, 3}}};
const KxElementTypePolygon kPyramidPolygons[] = {{0, 4, {0, 3, 2, 1}},
                                                 {1, 3, {0, 1, 4}},
                                                 {2, 3, {1, 2, 4}},
                                                 {3, 3, {2, 3, 4}},
                                                 {4, 3, {0, 4, 3}}};
const KxElementTypeEdge kPyramidEdges[] = {{0, 1}, {1, 2}, {2, 3}, {0, 3},
                                           {0, 4}, {1, 4}, {2, 4}, {3, 4}};
const KxElementTypeSurface kPyramid13Surfaces[] = {{8, {0, 8, 3, 7, 2, 6, 1, 5}},
                                                   {6, {0, 5, 1, 10, 4, 9}},
                                                   {6, {1, 6, 2, 11, 4, 10}},
                                                   {6, {2, 7, 3, 12, 4, 11}},
                                                   {6, {0, 9, 4, 12, 3, 8}}};
// The base gives 6 triangles, its inner square being cut along 6-8, and the four sides give 4
// each, so 22 in all.
const KxElementTypePolygon kPyramid13Polygons[] = {
    {0, 3, {1, 5, 6}},  {0, 3, {5, 8, 6}},   {0, 3, {5, 0, 8}},  {0, 3, {6, 7, 2}},
    {0, 3, {6, 8, 7}},  {0, 3, {7, 8, 3}},   {1, 3, {0, 5, 9}},  {1, 3, {5, 10, 9}},
    {1, 3, {5, 1, 10}}, {1, 3, {9, 10, 4}},  {2, 3, {1, 6, 10}}, {2, 3, {6, 11, 10}},
    {2, 3, {6, 2, 11}}, {2, 3, {10, 11, 4}}, {3, 3, {2, 7, 11}}, {3, 3, {7, 12, 11}},
    {3, 3, {7, 3, 12}}, {3, 3, {11, 12, 4}}, {4, 3, {3, 8, 12}}, {4, 3, {8, 9, 12}},
    {4, 3, {8, 0, 9}},  {4, 3, {12, 9, 4}}};

}  // namespace

// clang-format off
const KxElementTypeInfo KxElementTypeTable[KX_ELEMENT_TYPE_COUNT] = {
  { 0,  2, 2,  1,  2, 0,  1, 0, u"Beam",           "%BEAMS",           kBeamPolygons,      nullptr,            nullptr,          kBeamEdges, 1},
  { 1,  3, 2,  2,  4, 0,  1, 0, u"Beam_3",         "%BEAMS_3",         kBeam3Polygons,     nullptr,            nullptr,          kBeam3Edges, 2},
  { 2,  3, 3,  1,  3, 1,  3, 0, u"Triangle",       "%TRIANGLES",       kTriPolygons,       kTriSurfaces,       kTriSurfaces,     kTriEdges, 3},
  { 3,  6, 3,  4, 12, 1,  3, 0, u"Triangle_6",     "%TRIANGLES_6",     kTri6Polygons,      kTri6Surfaces,      kTriSurfaces,     kTriEdges, 4},
  { 4,  4, 4,  1,  4, 1,  4, 0, u"Quad",           "%QUADS",           kQuadPolygons,      kQuadSurfaces,      kQuadSurfaces,    kQuadEdges, 5},
  { 5,  8, 4,  6, 18, 1,  4, 0, u"Quad_8",         "%QUADS_8",         kQuad8Polygons,     kQuad8Surfaces,     kQuadSurfaces,    kQuadEdges, 6},
  { 6,  9, 4,  8, 24, 1,  4, 0, u"Quad_9",         "%QUADS_9",         kQuad9Polygons,     kQuad8Surfaces,     kQuadSurfaces,    kQuadEdges, 19},
  { 7,  4, 4,  4, 12, 4,  6, 1, u"Tetrahedron",    "%TETRAHEDRONS",    kTetPolygons,       kTetSurfaces,       kTetSurfaces,     kTetEdges, 7},
  { 8, 10, 4, 16, 24, 4,  6, 1, u"Tetrahedron_10", "%TETRAHEDRONS_10", kTet10Polygons,     kTet10Surfaces,     kTetSurfaces,     kTetEdges, 8},
  { 9,  8, 8,  6, 24, 6, 12, 1, u"Hexahedron",     "%HEXAHEDRONS",     kHexPolygons,       kHexSurfaces,       kHexSurfaces,     kHexEdges, 9},
  {10, 16, 8, 20, 40, 6, 12, 1, u"Hexahedron_16",  "%HEXAHEDRONS_16",  kHex16Polygons,     kHex16Surfaces,     kHexSurfaces,     kHexEdges, 22},
  {11, 20, 8, 36, 48, 6, 12, 1, u"Hexahedron_20",  "%HEXAHEDRONS_20",  kHex20Polygons,     kHex20Surfaces,     kHexSurfaces,     kHexEdges, 10},
  {12,  6, 6,  5, 18, 5,  9, 1, u"Pentahedron",    "%PENTAHEDRONS",    kPentaPolygons,     kPentaSurfaces,     kPentaSurfaces,   kPentaEdges, 11},
  {13, 15, 6, 26, 36, 5,  9, 1, u"Pentahedron_15", "%PENTAHEDRONS_15", kPenta15Polygons,   kPenta15Surfaces,   kPentaSurfaces,   kPentaEdges, 12},
  {14,  8, 8,  6, 24, 6, 12, 1, u"Brick",          "%BRICK",           kHexPolygons,       kHexSurfaces,       kHexSurfaces,     kHexEdges, 13},
  {15,  8, 8,  6, 24, 6, 12, 1, u"Thick shell",    "%THICKSHELL",      kHexPolygons,       kHexSurfaces,       kHexSurfaces,     kHexEdges, 14},
  {16,  4, 4,  1,  4, 1,  4, 0, u"Shell",          "%SHELL",           kQuadPolygons,      kQuadSurfaces,      kQuadSurfaces,    kQuadEdges, 15},
  {17,  4, 4,  1,  4, 1,  4, 0, u"Rigid Shell",    "%RIGIDSHELL",      kQuadPolygons,      kQuadSurfaces,      kQuadSurfaces,    kQuadEdges, 16},
  {18,  1, 1,  1,  1, 0,  0, 0, u"Point",          "%POINTS",          kPointPolygons,     nullptr,            nullptr,          nullptr, 18},
  {19,  5, 5,  5, 16, 5,  8, 1, u"Pyramid",        "%PYRAMIDS",        kPyramidPolygons,   kPyramidSurfaces,   kPyramidSurfaces, kPyramidEdges, 20},
  {20, 13, 5, 22, 32, 5,  8, 1, u"Pyramid_13",     "%PYRAMIDS_13",     kPyramid13Polygons, kPyramid13Surfaces, kPyramidSurfaces, kPyramidEdges, 21},
  {21,  0, 0,  0,  0, 0,  0, 0, u"Unknown",        "%UNKNOWN",         nullptr,            nullptr,            nullptr,          nullptr, 999},
  {22,  0, 0,  0,  0, 0,  0, 0, u"NULL",           "NULL",             nullptr,            nullptr,            nullptr,          nullptr, 999},
};
// clang-format on

KxString KxElementTypeGetName(int type)
{
  return KxString(KxElementTypeTable[type].name);
}

// "NULL" is a row of its own and gives 22, while text that matches no row gives 21, the same
// result as "Unknown".
int KxElementTypeFromName(const KxString& name)
{
  for (const KxElementTypeInfo& info : KxElementTypeTable)
    if (name == info.name) return info.type;
  return KX_ELEMENT_TYPE_UNKNOWN;
}

KxString KxElementTypeGetKeyword(int type)
{
  return KxString(KxElementTypeTable[type].keyword);
}

// The fallback differs from the one for names: "%UNKNOWN" has a row and gives 21, unmatched text
// gives 22, so the two cases stay distinguishable.
int KxElementTypeFromKeyword(const KxString& keyword)
{
  for (const KxElementTypeInfo& info : KxElementTypeTable)
    if (keyword == info.keyword) return info.type;
  return KX_ELEMENT_TYPE_NULL;
}

// A node counts once for each surface it lies on: Pyramid_13 gives 8 + 4 * 6 = 32 for its 13
// nodes. Types without surfaces skip the loop, so their null pointer is not read.
int KxElementTypeGetNumSurfaceNodes(int type)
{
  const KxElementTypeInfo& info = KxElementTypeTable[type];
  int total = 0;
  for (int s = 0; s < info.numSurfaces; s++) total += info.surfaces[s].numNodes;
  return total;
}

// The type must have surfaces, since the pointer is null for beams and points. The cast keeps the
// low eight bits of the index and is no range check.
int KxElementTypeGetNumNodesOfSurface(int type, int surface)
{
  return KxElementTypeTable[type].surfaces[static_cast<unsigned char>(surface)].numNodes;
}

bool KxElementTypeGetSurfaceNodeStarts(int type, KxIntArray& starts)
{
  const KxElementTypeInfo& info = KxElementTypeTable[type];
  if (info.numSurfaces == 0) return false;
  if (!starts.Alloc(info.numSurfaces, -1, true)) {
    KxError::SetAllocErrorFlag(1);
    return false;
  }
  int sum = 0;
  // For "Pyramid" the surfaces have 4, 3, 3, 3 and 3 nodes, so the starts are 0, 4, 7, 10 and 13.
  // The total of 16 is not stored; KxElementTypeGetNumSurfaceNodes returns it.
  for (int s = 0; s < info.numSurfaces; s++) {
    starts[s] = sum;
    sum += info.surfaces[s].numNodes;
  }
  return true;
}
