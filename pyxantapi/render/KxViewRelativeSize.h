// Sizes that keep a constant share of the view, and spheres drawn at such sizes: the
// markers of labels, annotations and axis arrows stay the same on the screen however
// far the camera is from them.
#ifndef KXVIEWRELATIVESIZE_H
#define KXVIEWRELATIVESIZE_H

class KxDrawContext;
class KxVector;

// A GLU sphere facing outwards, with smooth or flat normals; moved to the centre, when
// one is given, inside a matrix push.
void KxDrawSphere(float radius, int slices, int stacks, bool smooth,
                  const KxVector* centre = nullptr);

// The world length that the fraction of the view covers at the point: in a parallel
// projection the fraction of the larger side of the projection window, in a perspective
// one the point's depth along the viewing direction times the fraction over the zoom.
float KxGetWorldSizeOfViewFraction(const KxDrawContext* dc, const KxVector& point, float fraction);

// (depth of the point from the reference along the direction, or its plain distance
// from the reference without a direction) x factor / reference value.
float KxGetSizeAtDistance(const KxVector& reference, const KxVector* direction,
                          float referenceValue, const KxVector& point, float factor);

// Draws a sphere of the view fraction's size at the point (at most half the model size)
// and returns its radius. The scene transformation moves the centre but does not
// stretch the sphere.
float KxDrawMarkerSphere(const KxDrawContext* dc, const KxVector& position, float fraction,
                         int slices, bool smooth);

#endif
