// Particle traces drawn as GPU impostors: a view-facing quad strip shaded as a lit tube
// (cylinders), view-facing quads shaded as lit spheres, and comets with a sphere head and
// a widening, fading tail. The programs are kept per draw context under fixed IDs, one
// per kind and variant, and assembled once; a program that failed to assemble is not
// tried again and the trace is drawn with fixed-function geometry instead.
//
// Vertex data: gl_Vertex the point, gl_Normal the trace tangent, gl_Color the trace
// colour, texture unit 0 the fringe coordinates, texture unit 1 the impostor data of the
// pass (profile side, scalar and arrow coordinate for cylinders; corner for spheres;
// corner, radius factor and alpha for comets).
#include <GL/gl.h>
#include <GL/glext.h>

#include <new>

#include "KxColorLegend.h"
#include "KxDisplayParticleTrace.h"
#include "KxDisplayParticleTraceGeometry.h"
#include "KxDrawContext.h"
#include "KxMath.h"
#include "KxOGLExtensions.h"
#include "KxParticleTraceAttributes.h"
#include "KxParticleTraceManager.h"
#include "KxParticleTraceTextureContext.h"
#include "KxRenderContext.h"
#include "KxShaderProgram.h"

namespace {

// Helpers shared by the vertex shaders: the window depth of an eye-space point, and
// whether the projection is parallel (the eye then looks along -z from infinitely far).
const char16_t* const kxptsh_Common =
    u"bool kxParallel() { return gl_ProjectionMatrix[2][3] == 0.0; }\n"
    u"vec3 kxTowardsEye(vec3 p) { return kxParallel() ? vec3(0.0, 0.0, 1.0) : normalize(-p); }\n"
    u"float kxWindowDepth(vec3 p)\n"
    u"{\n"
    u"  vec4 c = gl_ProjectionMatrix * vec4(p, 1.0);\n"
    u"  return 0.5 * (gl_DepthRange.diff * (c.z / c.w) + gl_DepthRange.near + gl_DepthRange.far);\n"
    u"}\n";

// Cylinders: each trace point gives two vertices on either side of the axis, pushed
// sideways (across the line of sight) by the radius. The fragment shader rebuilds the
// tube's normal from the interpolated profile value, lights it with a head light and
// moves the depth from the axis to the tube's surface.
const char16_t* const kxptsh_CylinderVertex =
    u"uniform float u_fCylinderRadius;\n"
    u"#ifdef HALO\n"
    u"uniform float u_fHaloSize;\n"
    u"#endif\n"
    u"#ifdef RADIUS_MAPPING\n"
    u"uniform vec3 u_f3ScalarMinMax;\n"
    u"#endif\n"
    u"varying vec3 v_sideX;\n"
    u"varying vec3 v_sideY;\n"
    u"varying float v_profile;\n"
    u"varying float v_tangentZ2;\n"
    u"varying vec3 v_position;\n"
    u"varying vec2 v_arrow;\n"
    u"varying float v_axisDepth;\n"
    u"varying float v_surfaceDepth;\n"
    u"void main()\n"
    u"{\n"
    u"  vec4 e = gl_ModelViewMatrix * gl_Vertex;\n"
    u"  vec3 p = e.xyz / e.w;\n"
    u"  vec3 t = normalize(gl_NormalMatrix * gl_Normal);\n"
    u"  vec3 ray = kxParallel() ? vec3(0.0, 0.0, -1.0) : p;\n"
    u"  vec3 y = cross(t, ray);\n"
    u"  if (dot(y, y) < 1.0e-20) y = cross(t, abs(t.x) < 0.9 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, "
    u"1.0, 0.0));\n"
    u"  y = normalize(y);\n"
    u"  vec3 x = normalize(cross(t, y));\n"
    u"  float radius = u_fCylinderRadius;\n"
    u"#ifdef RADIUS_MAPPING\n"
    u"  float f = (gl_MultiTexCoord1.t - u_f3ScalarMinMax.x) / max(u_f3ScalarMinMax.z, 1.0e-30);\n"
    u"  radius = (0.5 + 19.5 * clamp(f, 0.0, 1.0)) * radius / 20.0;\n"
    u"#endif\n"
    u"  float side = gl_MultiTexCoord1.s;\n"
    u"  float axis = length(p - dot(t, p) * t);\n"
    u"  float g = kxParallel() || axis <= radius ? 1.0 : sqrt(1.0 - (radius / axis) * (radius / "
    u"axis));\n"
    u"  v_profile = side * g;\n"
    u"#ifdef HALO\n"
    u"  v_profile *= 1.0 + u_fHaloSize;\n"
    u"#endif\n"
    u"  vec3 moved = p + side * radius * y;\n"
    u"  v_sideX = x;\n"
    u"  v_sideY = y;\n"
    u"  v_tangentZ2 = t.z * t.z;\n"
    u"  v_position = moved;\n"
    u"  v_arrow = vec2(0.5 * (side + 1.0), gl_MultiTexCoord1.p);\n"
    u"  v_axisDepth = kxWindowDepth(moved);\n"
    u"  v_surfaceDepth = kxWindowDepth(p + radius * kxTowardsEye(p));\n"
    u"  gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    u"  gl_FrontColor = gl_Color;\n"
    u"  gl_Position = gl_ProjectionMatrix * vec4(moved, 1.0);\n"
    u"}\n";

// The profile f runs from -1 to 1 across the tube. With f = 0.6, across is sqrt(1 - 0.36) = 0.8,
// so the normal is 0.8 of v_sideX plus 0.6 of v_sideY and the depth lies 80% of the way from axis
// to surface. The halo stretches v_profile beyond 1, so it is clamped before the square root,
// while the unclamped value decides where the rim blends to white. The helpers in kxptsh_Common go
// to vertex shaders only, so the projection is tested here again.
const char16_t* const kxptsh_CylinderFragment =
    u"uniform sampler2D u_s2ArrowTexture;\n"
    u"uniform float u_fArrowRepeat;\n"
    u"#ifdef FRINGESCALARS\n"
    u"uniform sampler2D u_s2DFringeTexture;\n"
    u"#endif\n"
    u"#ifdef HALO\n"
    u"uniform vec3 u_f3Smoothness;\n"
    u"#endif\n"
    u"varying vec3 v_sideX;\n"
    u"varying vec3 v_sideY;\n"
    u"varying float v_profile;\n"
    u"varying float v_tangentZ2;\n"
    u"varying vec3 v_position;\n"
    u"varying vec2 v_arrow;\n"
    u"varying float v_axisDepth;\n"
    u"varying float v_surfaceDepth;\n"
    u"void main()\n"
    u"{\n"
    u"  float f = clamp(v_profile, -1.0, 1.0);\n"
    u"  float across = sqrt(1.0 - f * f);\n"
    u"  vec3 normal = normalize(across * normalize(v_sideX) + f * normalize(v_sideY));\n"
    u"  vec3 view = gl_ProjectionMatrix[2][3] == 0.0 ? vec3(0.0, 0.0, 1.0) : "
    u"normalize(-v_position);\n"
    u"  float diffuse = max(dot(normal, view), 0.0);\n"
    u"  float specular = pow(diffuse, 35.0);\n"
    u"#ifdef FRINGESCALARS\n"
    u"  vec3 base = texture2D(u_s2DFringeTexture, gl_TexCoord[0].st).rgb;\n"
    u"#else\n"
    u"  vec3 base = gl_Color.rgb;\n"
    u"#endif\n"
    u"  vec3 colour = (0.3 * v_tangentZ2 + diffuse * diffuse) * base + 0.7 * specular;\n"
    u"  float t = v_arrow.t;\n"
    u"  float a = texture2D(u_s2ArrowTexture, vec2(v_arrow.s, t * (1.0 - step(1.0, mod(t, "
    u"u_fArrowRepeat))))).r;\n"
    u"#ifdef HALO\n"
    u"  float h = smoothstep(u_f3Smoothness.x, u_f3Smoothness.y, abs(v_profile));\n"
    u"  vec3 result = h + (1.0 - h) * (1.0 - 0.3 * a) * colour + 0.4 * a;\n"
    u"#else\n"
    u"  vec3 result = (1.0 - 0.3 * a) * colour + 0.4 * a;\n"
    u"#endif\n"
    u"  gl_FragColor = vec4(clamp(result, 0.0, 1.0), gl_Color.a);\n"
    u"  gl_FragDepth = mix(v_axisDepth, v_surfaceDepth, across);\n"
    u"}\n";

// Spheres: a view-aligned square around the centre; fragments outside the unit circle of
// the corner coordinates are discarded, the rest shaded as a lit sphere whose depth rises
// from the centre's towards the tip's. With a halo the corner coordinates are stretched,
// so the sphere fills the inner part of the square and its rim turns white.
const char16_t* const kxptsh_SphereVertex =
    u"uniform float u_fSphereRadius;\n"
    u"#ifdef HALO\n"
    u"uniform float u_fHaloSize;\n"
    u"#endif\n"
    u"varying vec2 v_corner;\n"
    u"varying float v_centreDepth;\n"
    u"varying float v_tipDepth;\n"
    u"void main()\n"
    u"{\n"
    u"  vec4 e = gl_ModelViewMatrix * gl_Vertex;\n"
    u"  vec3 c = e.xyz / e.w;\n"
    u"  vec2 corner = gl_MultiTexCoord1.st;\n"
    u"  vec3 moved = c + u_fSphereRadius * vec3(corner, 0.0);\n"
    u"  float radius = u_fSphereRadius;\n"
    u"#ifdef HALO\n"
    u"  corner *= 1.0 + u_fHaloSize;\n"
    u"  radius /= 1.0 + u_fHaloSize;\n"
    u"#endif\n"
    u"  v_corner = corner;\n"
    u"  v_centreDepth = kxWindowDepth(c);\n"
    u"  v_tipDepth = kxWindowDepth(c + radius * kxTowardsEye(c));\n"
    u"  gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    u"  gl_FrontColor = gl_Color;\n"
    u"  gl_Position = gl_ProjectionMatrix * vec4(moved, 1.0);\n"
    u"}\n";

// Here q is the squared distance from the centre. A corner coordinate of (0.6, 0) gives q = 0.36,
// a normal along (0.6, 0, 0.64) and a depth 64% of the way from the centre to the tip. Alpha
// starts to fall at q = 1 - s, s being the smooth factor, which shows only with blending on;
// DrawSpheres therefore switches transparency on.
const char16_t* const kxptsh_SphereFragment =
    u"uniform vec3 u_f3Smoothness;\n"
    u"#ifdef FRINGESCALARS\n"
    u"uniform sampler2D u_s2DFringeTexture;\n"
    u"#endif\n"
    u"varying vec2 v_corner;\n"
    u"varying float v_centreDepth;\n"
    u"varying float v_tipDepth;\n"
    u"void main()\n"
    u"{\n"
    u"  float q = dot(v_corner, v_corner);\n"
    u"  if (q >= 1.0) discard;\n"
    u"  q = clamp(q, 0.0, 1.0);\n"
    u"  vec3 normal = normalize(vec3(v_corner, 1.0 - q));\n"
    u"  float diffuse = max(normal.z, 0.0);\n"
    u"  float specular = pow(diffuse, 20.0);\n"
    u"#ifdef FRINGESCALARS\n"
    u"  vec3 base = texture2D(u_s2DFringeTexture, gl_TexCoord[0].st).rgb;\n"
    u"#else\n"
    u"  vec3 base = gl_Color.rgb;\n"
    u"#endif\n"
    u"  vec3 colour = (0.1 + 0.8 * diffuse) * base + 0.4 * specular;\n"
    u"#ifdef HALO\n"
    u"  colour = mix(colour, vec3(1.0), smoothstep(u_f3Smoothness.x, 1.0, q));\n"
    u"#endif\n"
    u"  float alpha = 1.0 - smoothstep(u_f3Smoothness.x, u_f3Smoothness.y, q);\n"
    u"  gl_FragColor = vec4(clamp(colour, 0.0, 1.0), alpha);\n"
    u"  gl_FragDepth = mix(v_centreDepth, v_tipDepth, 1.0 - q);\n"
    u"}\n";

// Comets: draw mode 1 is the head, a sphere billboard; draw mode 2 the tail, a strip
// pushed sideways across the line of sight, its width and alpha given per vertex.
const char16_t* const kxptsh_CometVertex =
    u"uniform float u_fRadius;\n"
    u"uniform int u_iDrawMode;\n"
    u"varying vec2 v_corner;\n"
    u"varying float v_alpha;\n"
    u"varying float v_centreDepth;\n"
    u"varying float v_tipDepth;\n"
    u"void main()\n"
    u"{\n"
    u"  vec4 e = gl_ModelViewMatrix * gl_Vertex;\n"
    u"  vec3 p = e.xyz / e.w;\n"
    u"  vec4 data = gl_MultiTexCoord1;\n"
    u"  float radius = u_fRadius * data.z;\n"
    u"  vec3 moved = p;\n"
    u"  if (u_iDrawMode == 1) {\n"
    u"    moved += radius * vec3(data.xy, 0.0);\n"
    u"  } else {\n"
    u"    vec3 t = normalize(gl_NormalMatrix * gl_Normal);\n"
    u"    vec3 side = cross(t, kxParallel() ? vec3(0.0, 0.0, -1.0) : p);\n"
    u"    if (dot(side, side) > 1.0e-20) moved += data.x * radius * normalize(side);\n"
    u"  }\n"
    u"  v_corner = data.xy;\n"
    u"  v_alpha = data.w;\n"
    u"  v_centreDepth = kxWindowDepth(p);\n"
    u"  v_tipDepth = kxWindowDepth(p + radius * kxTowardsEye(p));\n"
    u"  gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    u"  gl_FrontColor = gl_Color;\n"
    u"  gl_Position = gl_ProjectionMatrix * vec4(moved, 1.0);\n"
    u"}\n";

// One shader serves head and tail. The tail's vertices carry a corner y of 0, so q depends only on
// the position across the strip and the strip is shaded as if rounded. Alpha comes straight from
// the vertices: constant over a head, interpolated along a tail.
const char16_t* const kxptsh_CometFragment =
    u"#ifdef FRINGESCALARS\n"
    u"uniform sampler2D u_s2DFringeTexture;\n"
    u"#endif\n"
    u"varying vec2 v_corner;\n"
    u"varying float v_alpha;\n"
    u"varying float v_centreDepth;\n"
    u"varying float v_tipDepth;\n"
    u"void main()\n"
    u"{\n"
    u"  float q = dot(v_corner, v_corner);\n"
    u"  if (q >= 1.0) discard;\n"
    u"  vec3 normal = normalize(vec3(v_corner, 1.0 - q));\n"
    u"  float diffuse = max(normal.z, 0.0);\n"
    u"  float specular = pow(diffuse, 20.0);\n"
    u"#ifdef FRINGESCALARS\n"
    u"  vec3 base = texture2D(u_s2DFringeTexture, gl_TexCoord[0].st).rgb;\n"
    u"#else\n"
    u"  vec3 base = gl_Color.rgb;\n"
    u"#endif\n"
    u"  vec3 colour = (0.1 + 0.8 * diffuse) * base + 0.4 * specular;\n"
    u"  gl_FragColor = vec4(clamp(colour, 0.0, 1.0), v_alpha);\n"
    u"  gl_FragDepth = mix(v_centreDepth, v_tipDepth, 1.0 - q);\n"
    u"}\n";

// One row describes a family of programs that share their source text and differ only in defines.
// The program of a variant has the ID baseID + variant, and the three names are format strings
// that receive the variant number.
struct kxptsh_Kind {
  int baseID;
  // Must exceed the largest variant number the kind can get, because kxptsh_EndPrograms scans only
  // baseID to baseID + variants - 1. The ID ranges of the kinds must not overlap either.
  int variants;
  const char16_t* programName;
  const char16_t* vertexName;
  const char16_t* fragmentName;
  const char16_t* vertexText;
  const char16_t* fragmentText;
};

// Two variant bits, halo and fringes, give four programs, 10010 to 10013.
const kxptsh_Kind kxptsh_Sphere = {10010,
                                   4,
                                   u"SphereShaderProgram (mod %d)",
                                   u"SphereShaderProgramVertexSource (mod %d)",
                                   u"SphereShaderProgramFragmentSource (mod %d)",
                                   kxptsh_SphereVertex,
                                   kxptsh_SphereFragment};
// The third bit, radius mapping, doubles the count to eight. A cylinder with halo and radius
// mapping but no fringes is variant 1 + 4 = 5, so its program has ID 10025.
const kxptsh_Kind kxptsh_Cylinder = {10020,
                                     8,
                                     u"CylinderShaderProgram (mod %d)",
                                     u"CylinderShaderProgramVertexSource (mod %d)",
                                     u"CylinderShaderProgramFragmentSource (mod %d)",
                                     kxptsh_CylinderVertex,
                                     kxptsh_CylinderFragment};
// Neither comet shader tests HALO, so the halo bit selects a separate program ID here but leaves
// the shading as it is.
const kxptsh_Kind kxptsh_Comet = {10030,
                                  4,
                                  u"CometShaderProgram (mod %d)",
                                  u"CometsShaderProgramVertexSource (mod %d)",
                                  u"CometsShaderProgramFragmentSource (mod %d)",
                                  kxptsh_CometVertex,
                                  kxptsh_CometFragment};
// A new kind must be listed here too, since kxptsh_EndPrograms finds the programs in use through
// this table alone.
const kxptsh_Kind* const kxptsh_Kinds[] = {&kxptsh_Sphere, &kxptsh_Cylinder, &kxptsh_Comet};

// These values are bits: they are combined into the variant number, which is added to the base ID
// and also decides the defines. Changing one changes the program IDs.
const int kxptsh_Halo = 1;
const int kxptsh_FringeScalars = 2;
// Only for cylinders. On a sphere it would give IDs from 10014 on, past the four the sphere row
// covers.
const int kxptsh_RadiusMapping = 4;

// A null result means the style has no impostor; SetupShaderProgram then reports false.
const kxptsh_Kind* kxptsh_KindOfStyle(int style)
{
  switch (style) {
    case KX_TRACE_STYLE_LINES:
      return &kxptsh_Cylinder;
    case 2:
      return &kxptsh_Sphere;
    case 4:
      return &kxptsh_Comet;
    default:
      return nullptr;
  }
}

// Gives null without a draw context, a render context or OpenGL 1.3, which brought multitexturing.
// Callers test the result before they touch texture unit 1.
KxOGLExtensions* kxptsh_GL(KxDrawContext* dc)
{
  KxRenderContext* rc = dc ? dc->GetRenderContext() : nullptr;
  KxOGLExtensions* gl = rc ? rc->GetExtensions() : nullptr;
  return KxOGLExtensions::IsGL13Supported(gl) ? gl : nullptr;
}

// Leaves texture unit 1 without a texture and unit 0 active.
void kxptsh_UnbindUnit1(KxDrawContext* dc)
{
  KxOGLExtensions* gl = kxptsh_GL(dc);
  if (!gl) return;
  // glBindTexture acts on the active unit, so unit 1 has to be selected first. Unit 0 is selected
  // again afterwards because later texture calls, such as those for the legend, would otherwise
  // land on unit 1.
  gl->glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  gl->glActiveTexture(GL_TEXTURE0);
}

// Ends every trace program in use on the context but `keep`; after a cylinder or comet
// program the arrow texture is unbound.
void kxptsh_EndPrograms(KxDrawContext* dc, int keep)
{
  // Passing -1 as `keep` matches no program ID and so ends them all.
  KxShaderProgramINPArray* programs = dc->GetShaderPrograms();
  KxRenderContext* rc = dc->GetRenderContext();
  if (!programs || !rc) return;
  for (const kxptsh_Kind* kind : kxptsh_Kinds) {
    for (int v = 0; v < kind->variants; v++) {
      const int id = kind->baseID + v;
      // The program to keep is treated like one that was never created, so it stays in use without
      // a needless end and restart.
      KxShaderProgram* program = id == keep ? nullptr : programs->FindByID(id);
      if (!program || !program->IsInUse(rc)) continue;
      program->EndUse(rc);
      if (kind != &kxptsh_Sphere) kxptsh_UnbindUnit1(dc);
    }
  }
}

// Builds the program without assembling it. The caller owns the result until the context's program
// array accepts it; null means that an allocation or the handing over of a source failed.
KxShaderProgram* kxptsh_CreateProgram(const kxptsh_Kind& kind, int variant)
{
  auto* program = new (std::nothrow)
      KxShaderProgram(kind.baseID + variant, KxString::Formatted(kind.programName, variant));
  if (!program) return nullptr;
  // GLSL wants the version directive ahead of all other code, so it is joined on in front of the
  // helpers and the shader text.
  const KxString version(u"#version 120\n");
  KxShaderSource vertex(KX_VERTEX_SHADER, KxString::Formatted(kind.vertexName, variant),
                        version + kxptsh_Common + kind.vertexText);
  KxShaderSource fragment(KX_FRAGMENT_SHADER, KxString::Formatted(kind.fragmentName, variant),
                          version + kind.fragmentText);
  // The two sources above are only templates on the stack. The program shares reference-counted
  // sources, so heap copies are made, and the defines are added to the copies.
  KxShaderSource* shared[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; i++) {
    const KxShaderSource& from = i == 0 ? vertex : fragment;
    shared[i] = new (std::nothrow) KxShaderSource(from.GetType(), from.GetName(), from.GetSource());
    if (!shared[i]) continue;
    KxRefCountClass::AddRef(shared[i]);  // ours until the program holds it
    if (variant & kxptsh_Halo) shared[i]->AddDefine(u"HALO");
    if (variant & kxptsh_FringeScalars) shared[i]->AddDefine(u"FRINGESCALARS");
    // Only the cylinder's vertex shader reads RADIUS_MAPPING: the radius is fixed per vertex, and
    // the fragment shader sees just the resulting depths.
    if (i == 0 && (variant & kxptsh_RadiusMapping)) shared[i]->AddDefine(u"RADIUS_MAPPING");
  }
  // The chain stops at the first failure, so no null source is ever handed to the program.
  const bool complete = shared[0] && shared[1] && program->SetVertexShaderSource(shared[0]) &&
                        program->SetFragmentShaderSource(shared[1]);
  // The program holds its own references now.
  for (KxShaderSource* source : shared) KxRefCountClass::Release(source);
  if (!complete) {
    delete program;
    return nullptr;
  }
  return program;
}

// The colour of a point: its fringe's texture coordinate with the fringe program, else
// nothing (the trace colour stays set).
void kxptsh_FringeCoordinate(const KxColorLegend* legend, const unsigned short* codes, int i)
{
  // Without a legend no coordinate is issued and the current one stays in force.
  if (!legend) return;
  float s = 0.0f, t = 0.0f;
  // Without a code per point, every point takes the coordinate of code 0, so the trace gets one
  // uniform colour.
  legend->GetCodeTexCoord(codes ? codes[i] : 0, &s, &t);
  glTexCoord2f(s, t);
}

// Colours a pass: white over the legend's texture with fringes, else the trace colour.
// The fringe codes to take texture coordinates from; null without one per point.
const unsigned short* kxptsh_BeginColour(KxDrawContext* dc, const KxDisplayParticleTrace& trace,
                                         const KxParticleTraceAttributes& attributes,
                                         const KxColorLegend* legend)
{
  // Tests the same condition that selects the FRINGESCALARS variant in SetupShaderProgram. The two
  // must agree, or the shader would read a texture that was not bound, or ignore one that was.
  if (!attributes.fringes || !legend) {
    glColor3ub(attributes.color.r, attributes.color.g, attributes.color.b);
    return nullptr;
  }
  // With fringes the shaders take their base colour from the texture. glColor3ub also sets alpha
  // to 1, which the cylinder shader passes on.
  glColor3ub(255, 255, 255);
  dc->BindLegendTexture(true, legend->GetHandlerIndex());
  const KxUshortArray* codes = trace.GetFringeIndices();
  // An array whose length differs from the number of points is ignored, so callers may index the
  // result with any point number.
  return codes && codes->GetCount() == trace.GetNumPoints() ? codes->GetData() : nullptr;
}

// The start every impostor pass shares: its program set up (false when it cannot be had),
// then, when the trace has something to draw, the colour set.
struct kxptsh_Pass {
  int id = 0;
  KxOGLExtensions* gl = nullptr;  // null: nothing to draw
  bool fringes = false;
  // Null even with fringes on when there is no code per point; kxptsh_FringeCoordinate then uses
  // code 0.
  const unsigned short* codes = nullptr;

  // The return value and `gl` answer different questions. False means that no program could be set
  // up, so the caller has to draw in another way; true with a null `gl` means that the pass is
  // done because there is nothing to draw.
  bool Begin(KxDisplayParticleTrace& trace, KxDrawContext* dc,
             const KxParticleTraceAttributes& attributes, const KxParticleTraceDrawInfo& info)
  {
    // Comes before the check for something to draw, so a missing program is reported for an empty
    // or hidden trace as well.
    if (!trace.SetupShaderProgram(dc, attributes, info.legend, &id)) return false;
    KxOGLExtensions* extensions = kxptsh_GL(dc);
    // One point makes no segment and therefore has no tangent, so at least two are needed.
    if (trace.GetNumPoints() < 2 || !attributes.showTrace || !extensions) return true;
    gl = extensions;
    fringes = attributes.fringes && info.legend;
    codes = kxptsh_BeginColour(dc, trace, attributes, info.legend);
    return true;
  }
};

// Where the particle is at time `tau` on the segment i .. i + 1: the time interpolation,
// at point i for a segment of equal times.
KxVector kxptsh_At(const KxDisplayParticleTrace& trace, int i, float tau, float* factor)
{
  // The time array must exist and hold an entry for i + 1. The passes make sure of this by
  // comparing its length with the number of points before they call.
  const KxFloatArray& times = *trace.GetTimeArray();
  const float t0 = times[i], t1 = times[i + 1];
  // With times 2 and 4 and tau 3 the factor is 0.5, halfway along. Equal times give 0 instead of a
  // division by zero.
  float f = t1 > t0 ? (tau - t0) / (t1 - t0) : 0.0f;
  // A tau outside the segment is held at the nearer end, so the particle never leaves the segment.
  KxClamp(f, 0.0f, 1.0f);
  if (factor) *factor = f;
  return trace.GetPosition(i) + (trace.GetPosition(i + 1) - trace.GetPosition(i)) * f;
}

// The animation steps the sphere and comet passes emit particles at.
struct kxptsh_Emission {
  // Number of time samples spread evenly over the time range, both ends included.
  int steps = 100;
  float dt = 0.0f;
  // Zero switches the emission pattern off; otherwise a particle appears at every so many steps.
  int every = 0;
  // The step, modulo `every`, at which particles appear. Moving it by one from frame to frame
  // moves all particles along by one step.
  int phase = 0;
  // The time after which the passes stop emitting.
  float limit = 0.0f;
  // Index of the last point that may be used; kxptsh_Segment looks at no segment ending beyond it.
  int last = 0;

  kxptsh_Emission(const KxParticleTraceAttributes& attributes, const KxParticleTraceDrawInfo& info,
                  int points, int current)
  {
    // Never below 2, so the division by steps - 1 on the next line is always defined. A range of
    // length 9.9 with 100 steps gives dt = 0.1.
    steps = info.particleAnimation && info.numSteps > 1 ? info.numSteps : 100;
    dt = info.timeRange.GetLength() / float(steps - 1);
    every = attributes.emitFactor > 0 ? attributes.emitFactor : 0;
    const int start = info.particleAnimation ? info.currentStep : 0;
    last = points - 1;
    // In this case particles keep streaming along the whole trace. For an incremental trace that
    // takes at least one completed cycle and a spacing above 1; until then the other branch lets
    // the trace grow only up to the current time.
    if ((attributes.incremental && info.cycleCount != 0 && every > 1) ||
        (!attributes.incremental && every > 0)) {
      // Counts the steps since the first cycle, so the pattern carries on across a restart of the
      // animation when `every` does not divide `steps`. The product is formed in 64 bits to stay
      // clear of int overflow.
      const long long cycle = (long long)steps * info.cycleCount + start;
      // In C++ the remainder of a negative number is negative, so `every` is added and the
      // remainder taken again: -3 with every = 5 gives 2.
      phase = int(((cycle % every) + every) % every);
      // Falls just short of the end of the range. With 100 steps, dt = 0.1 and a minimum of 0 the
      // limit is 9.8901, so step 98 at 9.8 is still emitted and step 99 at 9.9 is not.
      limit = float(steps - 1) * 0.999f * dt + info.timeRange.min;
    } else {
      // The pattern is anchored at the current step, so one particle sits at the current time and
      // others follow at multiples of `every` before it.
      phase = start;
      limit = info.currentTime;
      if (attributes.incremental && current >= 0) last = current;
    }
  }
  bool Emits(int k) const
  {
    // The last step counts as emitting whatever the phase, though the limit on time can still
    // exclude it.
    if (every <= 0 || k == steps - 1) return true;
    // With phase 2 and every 5 the steps 2, 7 and 12 emit. Step 0 gives -2, which becomes 3, so it
    // does not.
    return ((k - phase) % every + every) % every == 0;
  }
  float Time(int k, const KxParticleTraceDrawInfo& info) const
  {
    return float(k) * dt + info.timeRange.min;
  }
};

// The segment (i, i + 1), i + 1 <= last, whose times enclose tau, searched onwards from
// `from`; -1 when tau lies past the usable points or in no segment.
int kxptsh_Segment(const KxFloatArray& times, int last, float tau, int from)
{
  // Callers pass in the segment found last, which spares a search from the start for each step.
  // This works only while tau does not decrease, as segments before `from` are not looked at
  // again.
  int j = from < 0 ? 0 : from;
  while (j + 1 < last && times[j + 1] < tau) j++;
  // Happens when only the first point is usable, so there is no segment at all. For times 0, 1, 3
  // with last = 2, tau = 2 moves j from 0 to 1 and yields segment 1.
  if (j + 1 > last) return -1;
  return tau >= times[j] && tau <= times[j + 1] ? j : -1;
}

// Must be called between glBegin(GL_QUADS) and glEnd. All four vertices share the centre's
// position, and the vertex shader pushes them apart using the corner. The comet shader reads z as
// radius factor and w as alpha; the sphere shader ignores both.
void kxptsh_Billboard(KxOGLExtensions* gl, const KxVector& p, float z, float w)
{
  static const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& c : corners) {
    // The texture data has to precede glVertex3f, which issues the vertex with the attributes
    // current at that moment.
    gl->glMultiTexCoord4f(GL_TEXTURE1, c[0], c[1], z, w);
    glVertex3f(p.x, p.y, p.z);
  }
}

}  // namespace

// ---- the arrow texture

KxParticleTraceTextureContext::KxParticleTraceTextureContext()
    : KxContextObject(kKind, u"Particle Trace Texture Object")
{}

// Deletes no texture itself; that is done in ReleaseGL.
KxParticleTraceTextureContext::~KxParticleTraceTextureContext() = default;

// One object per draw context, looked up under the kind and ID 0. With `create` false a missing
// object is simply reported as null.
KxParticleTraceTextureContext* KxParticleTraceTextureContext::Find(KxDrawContext* dc, bool create)
{
  if (!dc) return nullptr;
  if (KxContextObject* found = dc->GetContextObject(kKind, 0))
    return static_cast<KxParticleTraceTextureContext*>(found);
  if (!create) return nullptr;
  auto* made = new (std::nothrow) KxParticleTraceTextureContext;
  // The new object is deleted here only if the context refuses it; once added it is reached
  // through the context.
  if (made && !dc->AddContextObject(made)) {
    delete made;
    made = nullptr;
  }
  return made;
}

// Draws six nested arrowheads, the innermost brightest. Each starts as a single texel in its
// highest row and widens by one texel on either side every two rows downwards, so the tip points
// towards growing t, the way the arrow coordinate runs along the trace. The buffer must hold kSize
// * kSize bytes, and the highest row written is 57.
void KxParticleTraceTextureContext::ComputeArrowTexels(unsigned char* texels)
{
  static const unsigned char levels[6] = {255, 208, 160, 112, 64, 16};
  for (int i = 0; i < kSize * kSize; i++) texels[i] = 0;
  for (int level = 0; level < 6; level++) {
    const int first = 52 + level, last = 11 - level;
    const int left = 9 - level, right = 54 + level;
    for (int row = first, k = 0; row >= last; row--, k++) {
      for (int c = 31 - k / 2; c <= 31 + k / 2; c++) {
        if (c < left || c > right) continue;
        unsigned char& texel = texels[row * kSize + c];
        // The inner, brighter levels are drawn first and later ones fill only texels still at
        // zero, which leaves them visible as a darker border. This relies on the clearing above
        // and on no level having the value 0.
        if (texel == 0) texel = levels[level];
      }
    }
  }
}

// Leaves the arrow texture on unit 1 and unit 0 active. It needs a current GL context, because the
// texture is made on the first call.
bool KxParticleTraceTextureContext::Bind(KxDrawContext* dc)
{
  KxOGLExtensions* gl = kxptsh_GL(dc);
  if (!gl) return false;
  gl->glActiveTexture(GL_TEXTURE1);
  if (m_texture == 0) {
    unsigned char texels[kSize * kSize];
    ComputeArrowTexels(texels);
    GLuint name = 0;
    glGenTextures(1, &name);
    m_texture = name;
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Across the tube the image is clamped, so the two edges do not blend into each other; along
    // the trace it repeats, as the arrow coordinate grows well past 1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The rows are packed without padding, so the unpack alignment is set to 1 for the upload and
    // then put back to 4, the GL default.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A luminance texture returns its value in red, green and blue alike, which is why the shader
    // can read just the red channel.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE8, kSize, kSize, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                 texels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  } else {
    glBindTexture(GL_TEXTURE_2D, m_texture);
  }
  gl->glActiveTexture(GL_TEXTURE0);
  return true;
}

void KxParticleTraceTextureContext::ReleaseGL(KxRenderContext* /*context*/)
{
  if (m_texture == 0) return;
  GLuint name = m_texture;
  glDeleteTextures(1, &name);
  // Zero marks the texture as not made: a second release does nothing, and a later Bind creates it
  // afresh.
  m_texture = 0;
}

// ---- programs

void KxParticleTraceManager::ReleaseShaderPrograms(KxDrawContext* dc)
{
  if (!dc || !KxIsGLSLSupported(dc)) return;
  kxptsh_EndPrograms(dc, -1);
}

// Selects the program for the style and variant, creates and assembles it if needed, puts it in
// use, then sets its uniforms and texture unit 1. `programID` is written only on success.
bool KxDisplayParticleTrace::SetupShaderProgram(KxDrawContext* dc,
                                                const KxParticleTraceAttributes& attributes,
                                                const KxColorLegend* legend, int* programID)
{
  const kxptsh_Kind* kind =
      attributes.draw3DPrimitives ? kxptsh_KindOfStyle(attributes.drawStyle) : nullptr;
  KxShaderProgramINPArray* programs = dc ? dc->GetShaderPrograms() : nullptr;
  KxRenderContext* rc = dc ? dc->GetRenderContext() : nullptr;
  if (!kind || !programs || !rc) return false;
  int variant = 0;
  if (attributes.showHalo) variant |= kxptsh_Halo;
  // The legend supplies both the fringe texture and the scalar range, so without one these
  // variants are not chosen. The uniform code below can therefore use the legend unchecked under
  // the radius mapping bit.
  if (attributes.fringes && legend) variant |= kxptsh_FringeScalars;
  if (kind == &kxptsh_Cylinder && attributes.radiusMapping && legend)
    variant |= kxptsh_RadiusMapping;
  const int id = kind->baseID + variant;

  KxShaderProgram* program = programs->FindByID(id);
  if (program) {
    if (!program->IsAssembled()) {
      // A program that failed once keeps its message and is not tried again.
      if (!program->GetLastMessage().IsEmpty()) return false;
      if (program->IsInUse(rc)) program->EndUse(rc);
      if (!program->Assemble(rc)) return false;
    }
  } else {
    // The program is added before it is assembled. If assembling fails it stays in the array under
    // its ID, where the check above finds it on the next call.
    program = kxptsh_CreateProgram(*kind, variant);
    if (!program) return false;
    if (!programs->Add(program)) {
      // The array did not take the program, so it is still ours to delete. After a successful Add
      // it must not be deleted here.
      delete program;
      return false;
    }
    if (!program->Assemble(rc)) {
      program->DumpInfoLogs(rc);
      return false;
    }
  }

  // A program already in use is not restarted, which saves switches when many traces share a
  // variant. The uniforms below are still set on each call, since radius, halo and legend may
  // differ from trace to trace.
  if (!program->IsInUse(rc)) {
    kxptsh_EndPrograms(dc, id);
    if (!program->BeginUse(rc)) return false;
  }
  const float radius = attributes.GetFeatureRadius(dc->GetModelSize());
  const float s = attributes.smoothFactor;
  // Sampler uniforms hold texture unit numbers: the legend is on unit 0 and the arrow on unit 1.
  if (variant & kxptsh_FringeScalars) program->SetUniform(u"u_s2DFringeTexture", 0);
  if (kind == &kxptsh_Cylinder) {
    program->SetUniform(u"u_s2ArrowTexture", 1);
    program->SetUniform(u"u_fArrowRepeat", float(attributes.arrowRepeatFactor));
    program->SetUniform(u"u_fCylinderRadius", radius);
    if (variant & kxptsh_Halo) {
      program->SetUniform(u"u_fHaloSize", attributes.haloSize);
      // The edges of the soft transition lie on either side of the rim at 1: a smooth factor of
      // 0.1 gives 0.9 and 1.1.
      program->SetUniform(u"u_f3Smoothness", 1.0f - s, 1.0f + s, s);
    }
    if (variant & kxptsh_RadiusMapping) {
      const KxFloatRange range = legend->GetRange();
      program->SetUniform(u"u_f3ScalarMinMax", range.min, range.max, range.GetLength());
    }
  } else if (kind == &kxptsh_Sphere) {
    program->SetUniform(u"u_fSphereRadius", radius);
    if (variant & kxptsh_Halo) program->SetUniform(u"u_fHaloSize", attributes.haloSize);
    program->SetUniform(u"u_f3Smoothness", 1.0f - s, 1.0f + s, s);
  } else {
    program->SetUniform(u"u_fRadius", radius);
    // Starts in head mode; DrawComets switches between head and tail for each comet.
    program->SetUniform(u"u_iDrawMode", 1);
  }

  if (attributes.directionTexture) {
    KxParticleTraceTextureContext* texture = KxParticleTraceTextureContext::Find(dc, true);
    if (!texture || !texture->Bind(dc)) return false;
  } else {
    // Keeps an arrow bound for an earlier trace from showing up on this one.
    kxptsh_UnbindUnit1(dc);
  }
  if (programID) *programID = id;
  return true;
}

// ---- the impostor passes

bool KxDisplayParticleTrace::DrawCylinders(KxDrawContext* dc,
                                           const KxParticleTraceAttributes& attributes,
                                           const KxParticleTraceDrawInfo& info, int current)
{
  kxptsh_Pass pass;
  if (!pass.Begin(*this, dc, attributes, info)) return false;
  if (!pass.gl) return true;
  KxOGLExtensions* gl = pass.gl;
  const bool fringes = pass.fringes;
  const unsigned short* codes = pass.codes;
  const int points = GetNumPoints();
  float extent = dc->GetModelSize();
  // Written as a negated comparison so that a NaN model size also falls back to the extent in the
  // draw info.
  if (!(extent > 0.0f)) extent = info.modelExtent;
  // The arrow coordinate advances by one every 3% of the model size.
  const float perArrow = extent > 0.0f ? 1.0f / (0.03f * extent) : 0.0f;
  // Index of the last whole point to draw. A negative `current` means no position is known, and
  // the full trace is drawn.
  const int drawn = attributes.incremental && current >= 0 ? current : points - 1;
  const bool times = m_pTimes && m_pTimes->GetCount() == points;
  float length = 0.0f;
  KxVector previous = m_aPositions[0];
  // Must be called in order along the trace, since it adds up the length travelled for the arrow
  // coordinate. Both vertices get the same position and differ only in the side, -1 or 1, by which
  // the vertex shader separates them.
  const auto vertex = [&](const KxVector& p, const KxVector& tangent, float scalar, int code) {
    length += (p - previous).Length();
    previous = p;
    if (fringes) kxptsh_FringeCoordinate(info.legend, codes, code);
    glNormal3f(tangent.x, tangent.y, tangent.z);
    const float d = length * perArrow;
    gl->glMultiTexCoord3f(GL_TEXTURE1, -1.0f, scalar, d);
    glVertex3f(p.x, p.y, p.z);
    gl->glMultiTexCoord3f(GL_TEXTURE1, 1.0f, scalar, d);
    glVertex3f(p.x, p.y, p.z);
  };
  glBegin(GL_QUAD_STRIP);
  for (int i = 0; i <= drawn; i++) {
    const KxVector& p = m_aPositions[i];
    const KxVector& before = m_aPositions[i > 0 ? i - 1 : 0];
    // The last point has no next one: its tangent is that of the segment reaching it.
    const KxVector& after = m_aPositions[i + 1 < points ? i + 1 : i];
    // The sum equals after - before, so at an inner point the tangent averages its two segments,
    // the longer one weighing more. At the first point `before` is the point itself and the first
    // segment alone counts.
    KxVector tangent = (p - before) + (after - p);
    tangent.Normalize();
    vertex(p, tangent, m_pScalars ? GetMapScalar(i) : 0.0f, i);
  }
  // An incremental trace ends where the particle is now, inside its segment.
  if (drawn < points - 1 && times) {
    float f = 0.0f;
    const KxVector p = kxptsh_At(*this, drawn, info.currentTime, &f);
    // A factor of 0 would only repeat the point just drawn. Otherwise the strip gets one more pair
    // of vertices, with the scalar interpolated but the fringe colour of the segment's first
    // point.
    if (f > 0.0f) {
      float scalar = 0.0f;
      if (m_pScalars) {
        const float s0 = GetMapScalar(drawn), s1 = GetMapScalar(drawn + 1);
        scalar = s0 + (s1 - s0) * f;
      }
      KxVector tangent = m_aPositions[drawn + 1] - m_aPositions[drawn];
      tangent.Normalize();
      vertex(p, tangent, scalar, drawn);
    }
  }
  glEnd();
  return true;
}

bool KxDisplayParticleTrace::DrawSpheres(KxDrawContext* dc,
                                         const KxParticleTraceAttributes& attributes,
                                         const KxParticleTraceDrawInfo& info, int current)
{
  kxptsh_Pass pass;
  if (!pass.Begin(*this, dc, attributes, info)) return false;
  if (!pass.gl) return true;
  KxOGLExtensions* gl = pass.gl;
  const bool fringes = pass.fringes;
  const unsigned short* codes = pass.codes;
  const int points = GetNumPoints();
  const bool times = m_pTimes && m_pTimes->GetCount() == points;
  const kxptsh_Emission emission(attributes, info, points, current);
  const auto sphere = [&](const KxVector& p, int code) {
    if (fringes) kxptsh_FringeCoordinate(info.legend, codes, code);
    kxptsh_Billboard(gl, p, 0.0f, 1.0f);
  };
  // The soft rim needs blending. State changes like this are not allowed between glBegin and
  // glEnd, so it is set before the quads start.
  dc->SetTransparency(true);
  glBegin(GL_QUADS);
  // With an emission spacing the spheres are particles placed by time; without one a sphere marks
  // each point up to the last usable one.
  if (emission.every > 0) {
    if (times) {
      int j = 0;
      for (int k = 0; k < emission.steps; k++) {
        if (!emission.Emits(k)) continue;
        const float tau = emission.Time(k, info);
        // Times grow with k, so no later step can come back under the limit.
        if (tau > emission.limit) break;
        const int segment = kxptsh_Segment(*m_pTimes, emission.last, tau, j);
        // The step has no place on the usable part of the trace. The last segment found is kept as
        // the start of the next search.
        if (segment < 0) continue;
        j = segment;
        sphere(kxptsh_At(*this, segment, tau, nullptr), segment);
      }
    }
  } else {
    for (int i = 0; i <= emission.last; i++) sphere(m_aPositions[i], i);
    if (emission.last < points - 1 && times) {
      float f = 0.0f;
      const KxVector p = kxptsh_At(*this, emission.last, info.currentTime, &f);
      // Below 1% of the segment the moving sphere would practically coincide with the one already
      // drawn at its first point.
      if (f >= 0.01f) sphere(p, emission.last);
    }
  }
  glEnd();
  dc->SetTransparency(false);
  return true;
}

bool KxDisplayParticleTrace::DrawComets(KxDrawContext* dc,
                                        const KxParticleTraceAttributes& attributes,
                                        const KxParticleTraceDrawInfo& info, int current)
{
  kxptsh_Pass pass;
  if (!pass.Begin(*this, dc, attributes, info)) return false;
  const int points = GetNumPoints();
  // Needed to change the draw mode between head and tail; the ID is the one Begin reported.
  KxShaderProgram* program = dc->GetShaderPrograms()->FindByID(pass.id);
  // Comets are placed by time alone, so a trace without one time per point draws nothing, yet
  // counts as handled.
  if (!pass.gl || !program || !m_pTimes || m_pTimes->GetCount() != points) return true;
  KxOGLExtensions* gl = pass.gl;
  const bool fringes = pass.fringes;
  const unsigned short* codes = pass.codes;
  const kxptsh_Emission emission(attributes, info, points, current);
  KxVector offset;
  dc->ComputeDepthOffset(1.0f, &offset);
  // The tail's length is measured in time, as a share of the time range: a comet length of 0.2
  // over a range of 10 covers the last 2 time units.
  const float span = attributes.cometLength * info.timeRange.GetLength();
  // Both states are changed for every comet, so their values on entry are kept and put back at the
  // end.
  const bool transparency = dc->GetSwitchState(KX_DS_TRANSPARENCY) != 0;
  const bool depthMask = dc->GetSwitchState(KX_DS_DEPTH_MASK) != 0;
  const KxFloatArray& t = *m_pTimes;
  const auto strip = [&](const KxVector& p, const KxVector& tangent, float w, float alpha,
                         int code) {
    // With a solid colour no coordinate is issued here, so the one set for the head stays current
    // and colours the whole tail.
    if (fringes && !attributes.cometSolidColor) kxptsh_FringeCoordinate(info.legend, codes, code);
    glNormal3f(tangent.x, tangent.y, tangent.z);
    gl->glMultiTexCoord4f(GL_TEXTURE1, -1.0f, 0.0f, w, alpha);
    glVertex3f(p.x, p.y, p.z);
    gl->glMultiTexCoord4f(GL_TEXTURE1, 1.0f, 0.0f, w, alpha);
    glVertex3f(p.x, p.y, p.z);
  };
  int j = 0;
  for (int k = 0; k < emission.steps; k++) {
    if (!emission.Emits(k)) continue;
    const float tau = emission.Time(k, info);
    if (tau > emission.limit) break;
    const int i = kxptsh_Segment(t, emission.last, tau, j);
    if (i < 0) continue;
    j = i;
    // The head glides along its segment only with an emission spacing. Otherwise it sits on the
    // segment's first point, as it does for a segment of equal times.
    const KxVector head =
        t[i + 1] > t[i] && emission.every > 0 ? kxptsh_At(*this, i, tau, nullptr) : m_aPositions[i];
    KxVector tangent = m_aPositions[i + 1] - m_aPositions[i];
    tangent.Normalize();

    // Uniforms must not be changed between glBegin and glEnd, hence the separate begin and end for
    // each head and tail.
    program->SetUniform(u"u_iDrawMode", 1);
    const bool see = attributes.cometTransparency;
    dc->SetTransparency(see);
    // A transparent head writes no depth, so it does not hide what is drawn behind it later.
    dc->SetDepthMask(!see);
    const KxVector at = see ? head - offset : head + offset;
    if (fringes) kxptsh_FringeCoordinate(info.legend, codes, i);
    glNormal3f(tangent.x, tangent.y, tangent.z);
    glBegin(GL_QUADS);
    kxptsh_Billboard(gl, at, 1.0f, see ? 0.9f : 1.0f);
    glEnd();

    // A comet still on its first segment has no tail yet; a comet of no length never has
    // one (its width and fading would divide by zero).
    if (i == 0 || !(span > 0.0f)) continue;
    float start = tau - span;
    // Unless the option is set, the tail does not reach back before time 0. With tau = 1 and a
    // span of 2 it starts at 0 instead of -1 and is cut short.
    if (!attributes.cometTailFromStart && start < 0.0f) start = 0.0f;
    program->SetUniform(u"u_iDrawMode", 2);
    dc->SetTransparency(true);
    dc->SetDepthMask(false);
    glBegin(GL_QUAD_STRIP);
    // The strip begins at the exact head position, without the depth offset, so the tail joins the
    // head with no gap.
    strip(head, tangent, attributes.cometMinWidth, 0.9f, i);
    // Walks back from the head's segment. Point p + 1 always exists, because kxptsh_Segment
    // returned an i with i + 1 within the usable points.
    for (int p = i; p >= 0; p--) {
      KxVector along = m_aPositions[p + 1] - m_aPositions[p];
      along.Normalize();
      // This segment contains the start of the tail: the strip ends there, fully faded, and older
      // points are skipped. If the trace begins later than `start`, the loop ends at point 0
      // instead, without a fully faded end.
      if (t[p] <= start) {
        strip(kxptsh_At(*this, p, start, nullptr), along, attributes.cometMaxWidth, 0.0f, p);
        break;
      }
      // Zero at the head's time, rising towards 1 at the far end. With tau = 5, a span of 2 and a
      // point at time 4 the age is 0.5, which gives an alpha of 0.45. Points reaching this line
      // are younger than `start`, so the age stays below 1 and alpha above 0.
      const float age = (tau - t[p]) / span;
      strip(m_aPositions[p], along, attributes.cometMinWidth + attributes.cometMaxWidth * age,
            0.9f * (1.0f - age), p);
    }
    glEnd();
  }
  dc->SetTransparency(transparency);
  dc->SetDepthMask(depthMask);
  return true;
}
