// The program that draws fringes through a partly transparent legend texture over a lit
// part: the part colour shows where the texel is transparent, and the result is darkened
// as much as lighting darkened the plain part colour.
#include "KxDrawContext.h"
#include "KxFrameSetPartAttributes.h"
#include "KxPart.h"
#include "KxRenderContext.h"
#include "KxShaderProgram.h"

namespace {

const int kKxpshProgramID = 10001;

const char16_t* const kKxpshFragment =
    u"#version 110\n"
    u"uniform vec3 g_partColor;\n"
    u"uniform sampler2D u_s2DFringeTexture;\n"
    u"void main()\n"
    u"{\n"
    u"  vec3 d = g_partColor - gl_Color.rgb;\n"
    u"  float diff = max(d.r, max(d.g, d.b));\n"
    u"  vec4 t = texture2D(u_s2DFringeTexture, gl_TexCoord[0].st);\n"
    u"  vec3 c = mix(g_partColor, t.rgb, t.a);\n"
    u"  gl_FragColor = vec4(c * (1.0 - diff), gl_Color.a);\n"
    u"}\n";

// Some drivers feed the fragment stage nothing usable from the fixed vertex stage; for
// them the lighting is done here with one head light.
const char16_t* const kKxpshVertex =
    u"#version 110\n"
    u"void main()\n"
    u"{\n"
    u"  vec3 n = normalize(gl_NormalMatrix * gl_Normal);\n"
    u"  vec3 l = vec3(0.0, 0.0, 1.0);\n"
    u"  float f = max(dot(n, l), 0.0) + max(-dot(n, l), 0.0);\n"
    u"  vec4 globalAmbient = vec4(0.3, 0.3, 0.3, 1.0);\n"
    u"  gl_FrontColor = f * gl_FrontMaterial.diffuse + globalAmbient * gl_FrontMaterial.ambient;\n"
    u"  gl_Position = ftransform();\n"
    u"  gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    u"}\n";

}  // namespace

bool KxPart::BeginTransparentLegendShader(KxDrawContext& dc,
                                          const KxFrameSetPartAttributes* attributes)
{
  KxShaderProgramINPArray* programs = dc.GetShaderPrograms();
  KxRenderContext* rc = dc.GetRenderContext();
  if (!programs || !rc || !attributes) return false;
  KxShaderProgram* program = programs->FindByID(kKxpshProgramID);
  if (!program) {
    if (!rc->IsVersionAtLeast(2, 0)) return false;
    program =
        new (std::nothrow) KxShaderProgram(kKxpshProgramID, u"TransparentLegendShaderProgram");
    if (!program) return false;
    if (!programs->Add(program)) {
      delete program;
      return false;
    }
    program->SetFragmentShaderSource(
        KxShaderSource(KX_FRAGMENT_SHADER, u"TransparentLegendFragmentShader", kKxpshFragment));
    if (rc->GetGLVendor().Contains(u"ATI"))
      program->SetVertexShaderSource(
          KxShaderSource(KX_VERTEX_SHADER, u"TransparentLegendVertexShader", kKxpshVertex));
  }
  if (!rc->IsVersionAtLeast(2, 0)) return false;
  if (!program->IsAssembled() && !program->Assemble(rc)) {
    program->DumpInfoLogs(rc);
    return false;
  }
  if (!program->BeginUse(rc)) return false;
  const float* diffuse = attributes->Material().diffuse[0];
  program->SetUniform(u"g_partColor", diffuse[0], diffuse[1], diffuse[2]);
  program->SetUniform(u"u_s2DFringeTexture", 0);
  return true;
}

bool KxPart::EndTransparentLegendShader(KxDrawContext& dc)
{
  KxShaderProgramINPArray* programs = dc.GetShaderPrograms();
  KxShaderProgram* program = programs ? programs->FindByID(kKxpshProgramID) : nullptr;
  KxRenderContext* rc = dc.GetRenderContext();
  if (!program || !program->IsInUse(rc)) return false;
  return program->EndUse(rc);
}
