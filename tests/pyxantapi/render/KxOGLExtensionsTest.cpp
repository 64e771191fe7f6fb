/*
 * Checks how GL version strings and extension lists are read, and how the table of GL and WGL
 * entry points switches whole groups of functions on or off. The text and empty-table tests need
 * no GL context. The fixture tests run on an 8 by 8 off-screen context and check its own table, or
 * local tables loaded through lookup functions that hide one name. One missing name must empty its
 * whole group and leave the others usable, and a forwarder in an empty group returns a fixed
 * "missing" result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "pyxantapi/GLTestSupport.h"
#include "KxOGLExtensions.h"
#include "platform/GLContext.h"

namespace {

TEST(KxOGLExtensionsText, VersionParse)
{
  // The first dot decides: the Mesa string gives 4.5, not the 22.3 further on. A dot needs a
  // character on both sides, so ".5" and "3." fail.
  struct Case {
    const char* text;
    bool ok;
    int major, minor;
  } cases[] = {
      {"2.1.2 NVIDIA 1.0", true, 2, 1},
      {"4.6.0", true, 4, 6},
      {"4.5 (Compatibility Profile) Mesa 22.3.6", true, 4, 5},
      {"  \t1.4\r\n", true, 1, 4},
      {"x.y", true, 1, 0},   // characters that are no digits take the defaults
      {"12.3", true, 2, 3},  // only the single character before the dot counts
      {"no version", false, 0, 0},
      {".5", false, 0, 0},
      {"3.", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    // Both start at 0 and the failing rows expect 0, so a failed parse may not leave a half-read
    // number behind, such as the 3 of "3.".
    int major = 0, minor = 0;
    EXPECT_EQ(KxParseGLVersion(KxString(c.text), &major, &minor), c.ok) << c.text;
    EXPECT_EQ(major, c.major) << c.text;
    EXPECT_EQ(minor, c.minor) << c.text;
  }
}

TEST(KxOGLExtensionsText, WholeWordCaseInsensitiveMatching)
{
  // Space, comma and tab all separate words. The two rows with a longer word contain the full
  // name, so a plain substring search would wrongly find it there.
  struct Case {
    const char* list;
    const char* name;
    bool found;
  } cases[] = {
      {"GL_ARB_multitexture GL_EXT_framebuffer_object", "GL_EXT_framebuffer_object", true},
      {"gl_ext_FRAMEBUFFER_object", "GL_EXT_framebuffer_object", true},
      {"GL_A,GL_EXT_texture_cube_map\tGL_B", "GL_EXT_texture_cube_map", true},
      {"GL_EXT_framebuffer_object_extra", "GL_EXT_framebuffer_object", false},
      {"XGL_EXT_framebuffer_object", "GL_EXT_framebuffer_object", false},
      {"", "GL_EXT_framebuffer_object", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KxHasExtensionWord(KxString(c.list), c.name), c.found) << c.list;
}

TEST(KxOGLExtensionsTable, EmptyTableAndNullPointerAnswerMissing)
{
  // The support queries are static and take the table as a pointer, so callers can ask without
  // first checking that a table exists.
  const KxOGLExtensions* none = nullptr;
  EXPECT_FALSE(KxOGLExtensions::IsGL12Supported(none));
  EXPECT_FALSE(KxOGLExtensions::IsGL20Supported(none));
  EXPECT_FALSE(KxOGLExtensions::IsVBOSupported(none));
  EXPECT_FALSE(KxOGLExtensions::IsFBOSupported(none));
  EXPECT_FALSE(KxOGLExtensions::IsPBufferSupported(none));
  EXPECT_FALSE(KxOGLExtensions::IsPixelFormatSupported(none));
  EXPECT_FALSE(KxOGLExtensions::IsCubeMapSupported(none));

  // Forwarders through a table that was never loaded give the missing results and call
  // nothing (a call through null would crash).
  KxOGLExtensions table;
  EXPECT_FALSE(table.IsLoaded());
  // This status differs from GL_FRAMEBUFFER_COMPLETE_EXT, so a caller that tests for completeness
  // takes its failure path.
  EXPECT_EQ(table.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), 0x8CDDu);
  // Locations use -1 because 0 is a valid location in GL; for programs and shaders 0 is the name
  // that is never handed out.
  EXPECT_EQ(table.glGetUniformLocation(1, "u"), -1);
  EXPECT_EQ(table.glGetAttribLocation(1, "a"), -1);
  EXPECT_EQ(table.glCreateProgram(), 0u);
  EXPECT_EQ(table.glCreateShader(GL_VERTEX_SHADER), 0u);
  EXPECT_EQ(table.glIsBuffer(1), GL_FALSE);
  EXPECT_EQ(table.glIsFramebufferEXT(1), GL_FALSE);
  EXPECT_EQ(table.glUnmapBufferARB(GL_ARRAY_BUFFER), GL_FALSE);
  EXPECT_EQ(table.glMapBuffer(GL_ARRAY_BUFFER, GL_READ_ONLY), nullptr);
  EXPECT_EQ(table.wglCreatePbufferARB(nullptr, 1, 4, 4, nullptr), nullptr);
  EXPECT_EQ(table.wglGetPbufferDCARB(nullptr), nullptr);
  EXPECT_EQ(table.wglDestroyPbufferARB(nullptr), 0);
  int formats[1] = {0};
  unsigned count = 7;
  EXPECT_EQ(table.wglChoosePixelFormatARB(nullptr, nullptr, nullptr, 1, formats, &count), 0);
  GLuint buffer = 0;
  table.glGenBuffers(1, &buffer);
  EXPECT_EQ(buffer, 0u);
}

TEST(KxOGLExtensionsTable, ListHasTheGroupSizes)
{
  int perGroup[KX_OGL_GROUP_COUNT] = {};
  for (int i = 0; i < KX_EP_COUNT; i++)
    perGroup[KxOGLExtensions::GetEntryGroup(static_cast<KxOGLEntry>(i))]++;
  // Indexed by group value, so the order follows the group enumeration. The sizes add up to 252,
  // the total checked below: a new entry changes both its group's size and the total.
  const int expected[KX_OGL_GROUP_COUNT] = {4, 46, 45, 19, 93, 1, 8, 11, 17, 5, 3};
  for (int g = 0; g < KX_OGL_GROUP_COUNT; g++) EXPECT_EQ(perGroup[g], expected[g]) << g;
  EXPECT_EQ(KX_EP_COUNT, 252);
  EXPECT_STREQ(KxOGLExtensions::GetEntryName(KX_EP_glVertexAttribPointer), "glVertexAttribPointer");
}

// Loaders that drop names, standing in for a driver that lacks them.
void* DropOneGL20Entry(const char* name)
{
  if (std::strcmp(name, "glUniform3iv") == 0) return nullptr;
  return KxDefaultGetProcAddress(name);
}

void* DropFramebufferEntry(const char* name)
{
  if (std::strcmp(name, "glGenerateMipmapEXT") == 0) return nullptr;
  return KxDefaultGetProcAddress(name);
}

class KxOGLExtensionsGL : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_gl.Create(8, 8)); }
  void TearDown() override { m_gl.Context().ReleaseCurrent(); }
  // The version the driver reports, as the loader parses it.
  void Version(int* major, int* minor)
  {
    // ASSERT_TRUE returns without a value, so this helper has to be void and hands its results
    // back through the pointers.
    ASSERT_TRUE(KxParseGLVersion(m_gl.Context().GetGLVersionString(), major, minor));
  }
  pxtest::GLTestContext m_gl;
};

TEST_F(KxOGLExtensionsGL, ContextTableMatchesDriverVersion)
{
  int major = 0, minor = 0;
  Version(&major, &minor);
  // MESA_GL_VERSION_OVERRIDE runs of this test (see CTest) state the version they forced.
  if (const char* expected = std::getenv("PX_EXPECT_GL_VERSION")) {
    EXPECT_EQ(std::to_string(major) + "." + std::to_string(minor), expected);
  }
  const KxOGLExtensions* table = m_gl.Context().GetExtensions();
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->IsLoaded());
  // A major version of 2 or more includes all the 1.x groups whatever its minor number: 3.0 has
  // minor 0 and still has 1.2 to 1.5. With 1.4, the groups 1.2 to 1.4 are on, 1.5 and 2.0 off.
  const bool two = major >= 2;
  EXPECT_EQ(KxOGLExtensions::IsGL12Supported(table), two || minor >= 2);
  EXPECT_EQ(KxOGLExtensions::IsGL13Supported(table), two || minor >= 3);
  EXPECT_EQ(KxOGLExtensions::IsGL14Supported(table), two || minor >= 4);
  EXPECT_EQ(KxOGLExtensions::IsGL15Supported(table), two || minor >= 5);
  EXPECT_EQ(KxOGLExtensions::IsGL20Supported(table), two);
  // A group that is off has all its entries null.
  for (int i = 0; i < KX_EP_COUNT; i++) {
    const KxOGLEntry e = static_cast<KxOGLEntry>(i);
    if (KxOGLExtensions::GetEntryGroup(e) == KX_OGL_GROUP_GL20 && !two) {
      EXPECT_EQ(table->GetEntry(e), nullptr) << KxOGLExtensions::GetEntryName(e);
    }
  }
  EXPECT_EQ(m_gl.Context().IsVersionAtLeast(2, 0), two);
  EXPECT_TRUE(KxOGLExtensions::IsPBufferSupported(table));
  EXPECT_TRUE(KxOGLExtensions::IsPixelFormatSupported(table));

  // Only the variable's presence counts: even a value of 0 makes the test expect both groups to be
  // off.
  const bool withoutObjects = std::getenv("PX_EXPECT_NO_FBO_VBO") != nullptr;
  EXPECT_EQ(KxOGLExtensions::IsFBOSupported(table), !withoutObjects);
  EXPECT_EQ(KxOGLExtensions::IsVBOSupported(table), !withoutObjects);
}

TEST_F(KxOGLExtensionsGL, MissingEntryTurnsOnlyItsGroupOff)
{
  int major = 0, minor = 0;
  Version(&major, &minor);
  if (major < 2) GTEST_SKIP() << "needs a 2.x driver";
  // A local table, so the context's own table keeps all its entries.
  KxOGLExtensions table;
  table.Load(DropOneGL20Entry);
  EXPECT_FALSE(KxOGLExtensions::IsGL20Supported(&table));
  for (int i = 0; i < KX_EP_COUNT; i++) {
    const KxOGLEntry e = static_cast<KxOGLEntry>(i);
    if (KxOGLExtensions::GetEntryGroup(e) == KX_OGL_GROUP_GL20) {
      EXPECT_EQ(table.GetEntry(e), nullptr) << KxOGLExtensions::GetEntryName(e);
    }
  }
  EXPECT_TRUE(KxOGLExtensions::IsGL15Supported(&table));
  EXPECT_NE(table.GetEntry(KX_EP_glGenBuffers), nullptr);
  // The forwarder of a dropped group gives the missing result instead of calling.
  EXPECT_EQ(table.glCreateProgram(), 0u);

  // Loading the same table again must rebuild it: the 2.0 group emptied above comes back, and now
  // the framebuffer group goes.
  table.Load(DropFramebufferEntry);
  EXPECT_TRUE(KxOGLExtensions::IsGL20Supported(&table));
  EXPECT_FALSE(KxOGLExtensions::IsFBOSupported(&table));
  // The hidden name was glGenerateMipmapEXT; this other member of the group must be cleared with
  // it.
  EXPECT_EQ(table.GetEntry(KX_EP_glBindFramebufferEXT), nullptr);
}

void* DropPbufferQuery(const char* name)
{
  if (std::strcmp(name, "wglQueryPbufferARB") == 0) return nullptr;
  return KxDefaultGetProcAddress(name);
}

TEST_F(KxOGLExtensionsGL, WindowSystemGroupsComeFromTheDisplay)
{
  KxOGLExtensions table;
  table.Load(DropPbufferQuery);
  EXPECT_TRUE(table.IsLoaded());
  EXPECT_FALSE(KxOGLExtensions::IsPBufferSupported(&table));
  EXPECT_EQ(table.GetEntry(KX_EP_wglCreatePbufferARB), nullptr);
  EXPECT_TRUE(KxOGLExtensions::IsPixelFormatSupported(&table));

  // Without a display: neither group, and the table does not count as loaded, while the
  // GL groups of the current context are still there.
  platform::GLForceDisplayFailureForTest(true);
  // The pixel format group was on after the first load, so this one must also clear what it no
  // longer finds. The forced failure is lifted right afterwards, before it can affect any other
  // use of the display.
  table.Load();
  platform::GLForceDisplayFailureForTest(false);
  EXPECT_FALSE(table.IsLoaded());
  EXPECT_FALSE(KxOGLExtensions::IsPBufferSupported(&table));
  EXPECT_FALSE(KxOGLExtensions::IsPixelFormatSupported(&table));
  EXPECT_EQ(table.GetEntry(KX_EP_wglChoosePixelFormatARB), nullptr);
  EXPECT_EQ(KxOGLExtensions::IsGL12Supported(&table),
            KxOGLExtensions::IsGL12Supported(m_gl.Context().GetExtensions()));
}

TEST_F(KxOGLExtensionsGL, ForwardersReachTheDriver)
{
  const KxOGLExtensions* table = m_gl.Context().GetExtensions();
  if (!KxOGLExtensions::IsVBOSupported(table)) GTEST_SKIP() << "no buffer objects";
  KxOGLExtensions& t = *m_gl.Context().GetExtensions();
  GLuint buffer = 0;
  t.glGenBuffersARB(1, &buffer);
  ASSERT_NE(buffer, 0u);
  // A generated name becomes a buffer object only when first bound; without this call
  // glIsBufferARB would answer false.
  t.glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
  EXPECT_EQ(t.glIsBufferARB(buffer), GL_TRUE);
  t.glDeleteBuffersARB(1, &buffer);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(KxOGLExtensionsLoad, WithoutCurrentContextNoVersionGroup)
{
  // A context left current on this thread would still report a version and turn groups on.
  KxReleaseCurrentRenderContext();
  KxOGLExtensions table;
  table.Load();
  EXPECT_FALSE(KxOGLExtensions::IsGL12Supported(&table));
  EXPECT_FALSE(KxOGLExtensions::IsVBOSupported(&table));
  EXPECT_EQ(table.GetEntry(KX_EP_glCopyTexSubImage3D), nullptr);
}

}  // namespace
