// Shading-language programs on the off-screen context: assembling, use, uniforms, the
// refusal messages and disbanding.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "KxShaderProgram.h"
#include "KxString.h"
#include "platform/FileSystem.h"
#include "pyxantapi/GLTestSupport.h"
#include "pyxantapi/TextTestSupport.h"

namespace {

// The uniform takes part in the position. A linker may drop an unused uniform, and it would then
// have no location to set.
const char16_t* kShaderTestVertex =
    u"uniform float scale;\n"
    u"void main() { gl_Position = gl_ModelViewProjectionMatrix * (gl_Vertex * scale); }\n";
const char16_t* kShaderTestFragment =
    u"uniform vec4 tint;\n"
    u"void main() { gl_FragColor = tint; }\n";

class KxShaderProgramTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // Create leaves the context current. Programs need OpenGL 2.0, so an older driver skips the
    // tests instead of failing them.
    if (!m_gl.Create(32, 32)) GTEST_SKIP() << "no off-screen GL context";
    if (!KxIsGLSLSupported(&m_gl.Context())) GTEST_SKIP() << "no OpenGL 2.0";
  }
  KxRenderContext* RC() { return &m_gl.Context(); }
  // A program with the two sources above.
  static KxShaderProgram* MakeProgram(int id, const char16_t* name)
  {
    // The caller takes over the raw pointer: the tests put it into a unique_ptr or add it to a
    // program array.
    KxShaderProgram* p = new KxShaderProgram(id, KxString(name));
    // The sources are temporaries, so the program keeps its own copies. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(p->SetVertexShaderSource(
        KxShaderSource(KX_VERTEX_SHADER, KxString(u"v"), KxString(kShaderTestVertex))));
    EXPECT_TRUE(p->SetFragmentShaderSource(
        KxShaderSource(KX_FRAGMENT_SHADER, KxString(u"f"), KxString(kShaderTestFragment))));
    return p;
  }
  static std::string Last(const KxShaderProgram& p) { return Narrow(p.GetLastMessage()); }

  pxtest::GLTestContext m_gl;
};

TEST_F(KxShaderProgramTest, AssembleUseAndUniforms)
{
  std::unique_ptr<KxShaderProgram> p(MakeProgram(7, u"Tinted"));
  // Each refusal returns false and leaves its reason in the last message, which the tests compare
  // word for word.
  EXPECT_FALSE(p->Assemble(nullptr));
  EXPECT_EQ(Last(*p), "RenderContext is NULL.");
  EXPECT_FALSE(p->BeginUse(RC()));
  EXPECT_EQ(Last(*p), "Program 'Tinted' must be assembled before calling BeginUse");
  ASSERT_TRUE(p->Assemble(RC())) << Last(*p);
  EXPECT_TRUE(p->IsAssembled());
  EXPECT_NE(p->GetProgramObject(), 0u);
  // Outside BeginUse a uniform has no context to go to.
  EXPECT_FALSE(p->SetUniform(KxString(u"scale"), 1.0f));
  EXPECT_EQ(Last(*p), "RenderContext is NULL.");
  // BeginUse gives the program the context that SetUniform works with until EndUse, which is why
  // the uniform calls take no context.
  ASSERT_TRUE(p->BeginUse(RC()));
  EXPECT_TRUE(p->IsInUse(RC()));
  EXPECT_FALSE(p->BeginUse(RC()));
  EXPECT_EQ(Last(*p), "Trying to call BeginUse on program 'Tinted' while it is in use.");
  EXPECT_TRUE(p->SetUniform(KxString(u"scale"), 2.0f));
  EXPECT_TRUE(p->SetUniform(KxString(u"tint"), 1.0f, 0.5f, 0.25f, 1.0f));
  EXPECT_GE(p->GetUniformLocation(KxString(u"tint")), 0);
  // An unknown name fails only this call; the program stays in use.
  EXPECT_FALSE(p->SetUniform(KxString(u"missing"), 1));
  EXPECT_EQ(Last(*p), "Could not get location for uniform 'missing' in program 'Tinted'");
  EXPECT_EQ(p->GetUniformLocation(KxString(u"missing")), -1);
  // In use it can be neither rebuilt nor disbanded.
  EXPECT_FALSE(p->Assemble(RC()));
  EXPECT_EQ(Last(*p), "Cannot assemble program 'Tinted', program is currently in use");
  EXPECT_FALSE(p->Disband(RC()));
  EXPECT_EQ(Last(*p), "Cannot disband program 'Tinted', program is currently in use");
  ASSERT_TRUE(p->EndUse(RC()));
  EXPECT_FALSE(p->EndUse(RC()));
  EXPECT_EQ(Last(*p), "Trying to call EndUse, but the program 'Tinted' is not currently in use.");
  // A second Assemble with the same context disbands and builds again.
  ASSERT_TRUE(p->Assemble(RC()));
  EXPECT_TRUE(p->IsAssembled());
  // A GL error pending at BeginUse fails it, and the program is not left in use.
  glEnable(0x7FFF);
  EXPECT_FALSE(p->BeginUse(RC()));
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the driver's wording open.
  EXPECT_EQ(Last(*p).rfind("OpenGL error: ", 0), 0u) << Last(*p);
  EXPECT_FALSE(p->IsInUse(RC()));
  // Starting from -1 shows that the 0, no program bound, really comes from GL.
  GLint current = -1;
  glGetIntegerv(0x8B8D /* GL_CURRENT_PROGRAM */, &current);
  EXPECT_EQ(current, 0);
  EXPECT_TRUE(p->Disband(RC()));
  EXPECT_FALSE(p->IsAssembled());
  EXPECT_TRUE(p->Disband(RC()));  // not assembled: nothing to do
}

TEST_F(KxShaderProgramTest, ContextsMustMatch)
{
  pxtest::GLTestContext other;
  ASSERT_TRUE(other.Create(16, 16));  // now current instead of the fixture's context
  std::unique_ptr<KxShaderProgram> p(MakeProgram(1, u"P"));
  // The fixture's context is valid but not current here, and no program object may be created in
  // that state.
  EXPECT_FALSE(p->Assemble(RC()));
  EXPECT_EQ(Last(*p), "RenderContext is not current.");
  EXPECT_EQ(p->GetProgramObject(), 0u);
  ASSERT_TRUE(p->Assemble(&other.Context()));
  // From here the fixture's context is current, so the refusals below can come only from the
  // program belonging to the other one.
  ASSERT_TRUE(RC()->MakeCurrent());
  EXPECT_FALSE(p->Assemble(RC()));
  EXPECT_EQ(
      Last(*p),
      "Cannot assemble program 'P', program is already assembled using another RenderContext");
  EXPECT_FALSE(p->BeginUse(RC()));
  EXPECT_EQ(Last(*p), "Called BeginUse on program 'P' with wrong RenderContext");
  EXPECT_FALSE(p->Disband(RC()));
  EXPECT_EQ(Last(*p),
            "Cannot disband program 'P', program was assembled using another RenderContext");
  // The owning context must be current again before its program can be disbanded.
  ASSERT_TRUE(other.Context().MakeCurrent());
  EXPECT_TRUE(p->Disband(&other.Context()));
}

TEST_F(KxShaderProgramTest, SourcesAndDefinitions)
{
  KxShaderSource* fragment =
      new KxShaderSource(KX_FRAGMENT_SHADER, KxString(u"f"), KxString(kShaderTestFragment));
  KxShaderSource* vertex =
      new KxShaderSource(KX_VERTEX_SHADER, KxString(u"v"), KxString(kShaderTestVertex));
  // The test holds a reference of its own to each.
  KxRefCountClass::AddRef(fragment);
  KxRefCountClass::AddRef(vertex);
  KxShaderProgram p(2, KxString(u"Q"));
  ASSERT_TRUE(p.SetVertexShaderSource(vertex));
  EXPECT_FALSE(p.SetVertexShaderSource(fragment));
  EXPECT_EQ(Last(p), "Trying to set vertex shader source form fragment shader source object");
  EXPECT_EQ(p.GetVertexShaderSource(), vertex);  // kept
  EXPECT_FALSE(p.SetFragmentShaderSource(vertex));
  EXPECT_EQ(Last(p), "Trying to set fragment shader source form vertex shader source object");
  ASSERT_TRUE(p.SetFragmentShaderSource(fragment));
  // One reference is the test's and one is the program's. The earlier refusal to take this object
  // as a vertex shader added none.
  EXPECT_EQ(KxRefCountClass::GetRefCount(fragment), 2);
  // Definitions: exact lines, case-sensitive.
  fragment->AddDefine(KxString(u"HALO"));
  EXPECT_TRUE(fragment->HasDefine(KxString(u"HALO")));
  EXPECT_FALSE(fragment->HasDefine(KxString(u"halo")));
  EXPECT_EQ(Narrow(fragment->GetDefines()[0]), "#define HALO\n");
  // A source starting with "#version" gets the definitions after that line; one that
  // needs the definition compiles only with it.
  fragment->SetSource(KxString(u"#version 110\n#ifndef HALO\n#error no halo\n#endif\n") +
                      kShaderTestFragment);
  ASSERT_TRUE(p.Assemble(RC())) << Last(p);
  // The program was assembled until now. A rebuild that fails does not bring the old one back, so
  // it ends up not assembled.
  fragment->ClearDefines();
  EXPECT_FALSE(p.Assemble(RC()));
  EXPECT_EQ(Last(p).rfind("Error compiling fragment shader for program 'Q'\n"
                          "Error compiling fragment shader: 'f'",
                          0),
            0u)
      << Last(p);
  EXPECT_FALSE(p.IsAssembled());
  // A blank source does not compile; a program without sources links an empty program.
  fragment->SetSource(KxString(u"  "));
  EXPECT_FALSE(p.Assemble(RC()));
  EXPECT_NE(Last(p).find("Cannot compile fragment shader, no source code has been set."),
            std::string::npos);
  // The empty program needs an object of its own, since p still holds the source that does not
  // compile.
  KxShaderProgram empty(3, KxString(u"E"));
  EXPECT_TRUE(empty.Assemble(RC()));
  EXPECT_TRUE(empty.Disband(RC()));
  // A copy by value takes type, name and text but not the definitions.
  vertex->AddDefine(KxString(u"X"));
  // Passing the object by value makes the program create its own source and release the shared
  // one.
  ASSERT_TRUE(p.SetVertexShaderSource(*vertex));
  EXPECT_NE(p.GetVertexShaderSource(), vertex);
  EXPECT_EQ(p.GetVertexShaderSource()->GetDefines().GetCount(), 0);
  EXPECT_EQ(KxRefCountClass::GetRefCount(vertex), 1);  // only the test's now
  // This gives up the last reference, so the pointer must not be used afterwards.
  KxRefCountClass::Release(vertex);
  // Null takes the source out of the program and drops its reference, leaving the test to release
  // the last one.
  p.SetFragmentShaderSource(nullptr);
  EXPECT_EQ(KxRefCountClass::GetRefCount(fragment), 1);
  KxRefCountClass::Release(fragment);
}

TEST_F(KxShaderProgramTest, LoadFromFileAndInfoLogs)
{
  const std::string path = platform::MakeTempFile(platform::TempDir(), "shader");
  ASSERT_FALSE(path.empty());
  FILE* f = platform::OpenFile(path, "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("void main() { gl_FragColor = vec4(1.0); }\n", f);
  std::fclose(f);
  // The source starts without a name, so the one found after loading must come from the file.
  KxShaderSource* source = new KxShaderSource(KX_FRAGMENT_SHADER, KxString(u""));
  KxRefCountClass::AddRef(source);
  ASSERT_TRUE(source->LoadFromFile(KxString(path.c_str())));
  // Only the part after the last slash is expected. Without a slash, rfind gives npos, and adding
  // 1 wraps to 0, so the whole path is used.
  const std::string stem = path.substr(path.rfind('/') + 1);
  EXPECT_EQ(Narrow(source->GetName()), stem);
  EXPECT_FALSE(source->LoadFromFile(KxString((path + ".missing").c_str())));
  KxString message;
  // The failed load just before must not have destroyed the text, because it is still compiled
  // here. A result of 0 would mean failure, with the reason in the message.
  const unsigned int shader = source->Compile(RC(), &message);
  EXPECT_NE(shader, 0u) << Narrow(message);
  // The number is no handle that GL has given out; both log functions say so in words instead of
  // returning an empty log.
  EXPECT_EQ(Narrow(KxGetShaderInfoLog(RC(), 123456)),
            "The referenced shader object handle (123456) is not a shader!");
  EXPECT_EQ(Narrow(KxGetProgramInfoLog(RC(), 123456)),
            "The referenced shader program handle (123456) is not a program!");
  KxString text;
  // The file line becomes a C string literal with its newline written as an escape, ready to be
  // compiled in under the given name.
  EXPECT_TRUE(
      KxShaderProgram::ConvertFileToSourceText(KxString(path.c_str()), KxString(u"kFrag"), &text));
  EXPECT_EQ(Narrow(text),
            "static const char kFrag[] =\n  \"void main() { gl_FragColor = vec4(1.0); }\\n\"\n;\n");
  KxRefCountClass::Release(source);
  std::remove(path.c_str());
}

TEST_F(KxShaderProgramTest, ArrayFindsRemovesAndDisbandsAll)
{
  KxShaderProgramINPArray programs;
  // A null program is refused, so the array holds no empty entries from this call.
  EXPECT_FALSE(programs.Add(nullptr));
  KxShaderProgram* a = MakeProgram(10001, u"A");
  KxShaderProgram* b = MakeProgram(10002, u"B");
  ASSERT_TRUE(programs.Add(a));
  ASSERT_TRUE(programs.Add(b));
  EXPECT_EQ(programs.FindByID(10002), b);
  EXPECT_EQ(programs.FindByID(5), nullptr);
  ASSERT_TRUE(a->Assemble(RC()));
  ASSERT_TRUE(b->Assemble(RC()));
  // Programs can be in use one at a time per context; leaving a in use blocks its disbanding but
  // not that of b.
  ASSERT_TRUE(a->BeginUse(RC()));
  // One in use: false, and the other is disbanded all the same.
  EXPECT_FALSE(programs.DisbandAll(RC()));
  EXPECT_TRUE(a->IsAssembled());
  EXPECT_FALSE(b->IsAssembled());
  // Once a is released, the second DisbandAll succeeds, although b is already disbanded by then.
  ASSERT_TRUE(a->EndUse(RC()));
  EXPECT_TRUE(programs.DisbandAll(RC()));
  EXPECT_FALSE(a->IsAssembled());
  // The test does not touch a after this call. Removing the same ID again finds nothing and
  // returns false, and only b remains.
  EXPECT_TRUE(programs.RemoveByID(10001));
  EXPECT_FALSE(programs.RemoveByID(10001));
  EXPECT_EQ(programs.GetSize(), 1);
}

}  // namespace
