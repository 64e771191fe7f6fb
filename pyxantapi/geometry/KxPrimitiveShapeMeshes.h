// Simple shapes built as an indexed face set over a node set: line, circle, grid, box,
// sphere, half ellipsoid, disc, tube or frustum, cone, surface of revolution and torus,
// and the tube and cone placed between two points. Each function writes
// the node coordinates into a new coordinate array that the node set takes over, and
// adds its polygons to the face set with node indices starting at 0 (no element).
//
// A point at angle t on a circle of radius r is (-r sin t, r cos t, 0): point 0 lies on
// +Y and the points run counter-clockwise seen from +Z. Polygons follow the right-hand
// rule; "outward" means their normals point away from the solid.
//
// Node sets passed in must be empty. Every function returns false when an array cannot
// be allocated or a piece it builds on fails; the node and face set may then hold part
// of the shape.
#ifndef KXPRIMITIVESHAPEMESHES_H
#define KXPRIMITIVESHAPEMESHES_H

class KxFloatArray;
class KxIFS;
class KxMatrix4;
class KxNodes;
class KxVector;

// The segment p0-p1 (constant size 2).
bool KxCreateLine(const KxVector& p0, const KxVector& p1, KxIFS& ifs, KxNodes& nodes);
// nx x ny quadrilaterals over the rectangle (x0, y0)-(x1, y1) at height z, nodes row by
// row from y0.
bool KxCreateGrid(float z, float x0, float y0, float x1, float y1, int nx, int ny, KxIFS& ifs,
                  KxNodes& nodes);
// Eight nodes and six outward quadrilaterals (constant size 4).
bool KxCreateBox(const KxVector& centre, const KxVector& size, KxIFS& ifs, KxNodes& nodes);
// Poles on the z axis and stacks - 1 rings of `slices` nodes: 2 + slices (stacks - 1)
// nodes, slices x stacks polygons; without the outward flag mirrored in z, facing in.
bool KxCreateSphere(const KxVector& centre, float radius, int slices, int stacks, bool outward,
                    KxIFS& ifs, KxNodes& nodes);
// Half ellipsoid of radius a in x and y and height b, open at z = 0.
bool KxCreateDome(float a, float b, int slices, int stacks, bool outward, KxIFS& ifs,
                  KxNodes& nodes);
// A closed profile of (x, z) pairs turned about z at distance `offset`: a full turn of n
// steps when the sweep angle is below 0, else n steps from startAngle over the sweep.
bool KxCreateRevolution(const KxFloatArray& profile, float offset, float startAngle,
                        float sweepAngle, int n, KxIFS& ifs, KxNodes& nodes);
// A circle of m points and radius minorRadius revolved at majorRadius.
bool KxCreateTorusSection(float majorRadius, float minorRadius, float startAngle, float sweepAngle,
                          int n, int m, KxIFS& ifs, KxNodes& nodes);
bool KxCreateTorus(float majorRadius, float minorRadius, int n, int m, KxIFS& ifs, KxNodes& nodes);
// n (x, y) pairs on a circle from angle 0, counter-clockwise or clockwise.
bool KxCreateCircle2D(float radius, bool counterClockwise, int n, KxFloatArray& out);
// n nodes around centre; with a face set, the n closing segments (constant size 2).
bool KxCreateCircle(const KxVector& centre, float radius, int n, KxIFS* ifs, KxNodes& nodes);
// The centre (0, 0, 0) and n rim nodes; with a face set, n triangles fanning from the
// centre (constant size 3) facing +Z, or -Z with facingDown.
bool KxCreateDisc(float radius, int n, bool facingDown, KxIFS* ifs, KxNodes& nodes);
// A tube (a frustum when r0 != r1) along +Z from radius r0 at z = 0 to r1 at z = length,
// its far end moved sideways by (endX, endY), in `rings` segments of n quadrilaterals,
// with optional flat caps at either end.
bool KxCreateTube(float r0, float r1, float length, float endX, float endY, int n, bool outward,
                  bool startCap, bool endCap, KxIFS& ifs, KxNodes& nodes, int rings);
bool KxCreateTubeAlongZ(float r0, float r1, float length, int n, bool outward, bool startCap,
                        bool endCap, KxIFS& ifs, KxNodes& nodes, int rings);
// A cone with base radius r at z = 0 and its apex at z = height: n side triangles (one
// shared apex node with singleApex, else one apex node per side), optional base cap.
bool KxCreateCone(float radius, float height, int n, bool outward, bool baseCap, bool singleApex,
                  KxIFS& ifs, KxNodes& nodes);
// The same shapes built along +Z with length |p1 - p0|, then turned onto p1 - p0 and
// moved to p0. Nothing is placed when the shape fails.
bool KxCreateTubeBetween(const KxVector& p0, const KxVector& p1, float r0, float r1, int n,
                         bool outward, bool startCap, bool endCap, KxIFS& ifs, KxNodes& nodes,
                         int rings);
bool KxCreateConeBetween(const KxVector& p0, const KxVector& p1, float radius, int n, bool outward,
                         bool baseCap, bool singleApex, KxIFS& ifs, KxNodes& nodes);
// A rotation that turns +Z onto the direction (the identity for a zero direction or
// +Z itself, a half turn about +X for -Z).
void KxRotationFromZ(const KxVector& direction, KxMatrix4& out);

#endif
