/*
 * Compiles shader texts, links them into OpenGL programs and guards each program's life from
 * assembly through use to disbanding. KxShaderProgram::Assemble has each KxShaderSource compile
 * itself, links the results and remembers the context; BeginUse then makes the program current,
 * SetUniform works until EndUse, and Disband deletes the GL objects. The assembled and in-use
 * contexts are the state that these steps test before they touch GL. Context checks go through
 * KxGetGLSLExtensions, and failure texts through KxShaderMessage. The program array applies the
 * same disbanding rules to all its entries.
 */
#include "KxShaderProgram.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdarg>
#include <new>
#include <string>
#include <vector>

#include "KxASCIIFile.h"
#include "KxDrawContext.h"
#include "KxFile.h"
#include "KxOGLExtensions.h"
#include "KxRenderContext.h"
#include "KxTrace.h"
#include "KxUtf8_p.h"

#ifndef GL_VERTEX_SHADER
// A gl.h limited to OpenGL 1.1 lacks these tokens. The guard tests GL_VERTEX_SHADER alone, so a
// header is expected to define either all five or none.
#define GL_VERTEX_SHADER 0x8B31
#define GL_FRAGMENT_SHADER 0x8B30
#define GL_COMPILE_STATUS 0x8B81
#define GL_LINK_STATUS 0x8B82
#define GL_INFO_LOG_LENGTH 0x8B84
#endif

// The text is complete before `out` is assigned, so an argument may point into the string that
// `out` refers to. Strings must be passed as character pointers (`~text`), since the variable
// arguments are read by the format.
void KxShaderMessage(KxString* out, const char16_t* format, ...)
{
  va_list args;
  va_start(args, format);
  const KxString text = KxString::FormattedV(format, args);
  va_end(args);
  KxTraceText(text);
  if (out) *out = text;
}

// The checks run from cheapest to most dependent: the null test protects the IsCurrent call, and
// the extension table is fetched only for a current context. `message` is written only on failure,
// so an earlier text survives a successful call; with a null `message` the reason reaches the
// trace output alone.
KxOGLExtensions* KxGetGLSLExtensions(KxRenderContext* rc, KxString* message)
{
  if (!rc) {
    KxShaderMessage(message, u"RenderContext is NULL.");
    return nullptr;
  }
  if (!rc->IsCurrent()) {
    KxShaderMessage(message, u"RenderContext is not current.");
    return nullptr;
  }
  KxOGLExtensions* ext = rc->GetExtensions();
  if (!KxOGLExtensions::IsGL20Supported(ext)) {
    KxShaderMessage(message, u"GLSL not supported (requires OpenGL 2.0).");
    return nullptr;
  }
  return ext;
}

// A quiet query: unlike KxGetGLSLExtensions it neither asks for the context to be current nor
// writes a message, so a true result does not mean that GL calls can be made now.
bool KxIsGLSLSupported(KxRenderContext* rc)
{
  return rc && KxOGLExtensions::IsGL20Supported(rc->GetExtensions());
}

bool KxIsGLSLSupported(KxDrawContext* dc)
{
  return dc && KxIsGLSLSupported(dc->GetRenderContext());
}

namespace {

// The info log of a shader or program object, as the access checks and GL give it.
template <class IsObject, class GetLength, class GetLog>
KxString ShaderInfoLog(KxRenderContext* rc, unsigned int object, const char16_t* notObject,
                       IsObject isObject, GetLength getLength, GetLog getLog)
{
  // When the context is unusable or the handle is of the wrong kind, the reason is returned in
  // place of the log. Callers therefore cannot take a non-empty result as text from the driver.
  KxString message;
  KxOGLExtensions* ext = KxGetGLSLExtensions(rc, &message);
  if (!ext) return message;
  if (!isObject(ext)) return KxString::Formatted(notObject, int(object));
  GLint length = 0;
  getLength(ext, &length);
  if (length <= 0) return KxString(u"");
  // GL counts the terminating zero in the length, and one more byte is added as reserve. A log
  // "abc" gives length 4, a buffer of 5 and 3 characters written.
  std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
  GLsizei written = 0;
  getLog(ext, length, &written, log.data());
  // Clamped to 0..length so that the string built below stays inside the buffer whatever count
  // comes back.
  if (written < 0) written = 0;
  if (written > length) written = length;
  return KxString(std::string(log.data(), static_cast<size_t>(written)).c_str());
}

// The word is used in messages only; a type that is neither of the two gives an empty word, never
// null, so it can go straight to a %s.
const char16_t* ShaderTypeWord(int type)
{
  return type == KX_VERTEX_SHADER ? u"vertex" : (type == KX_FRAGMENT_SHADER ? u"fragment" : u"");
}

}  // namespace

// The three callables bind the shader variants of the GL calls; ShaderInfoLog supplies the checks
// and the buffer. KxGetProgramInfoLog does the same with the program variants, because GL keeps
// separate query functions for the two kinds of object.
KxString KxGetShaderInfoLog(KxRenderContext* rc, unsigned int shader)
{
  return ShaderInfoLog(
      rc, shader, u"The referenced shader object handle (%d) is not a shader!",
      [&](KxOGLExtensions* e) { return e->glIsShader(shader) == GL_TRUE; },
      [&](KxOGLExtensions* e, GLint* n) { e->glGetShaderiv(shader, GL_INFO_LOG_LENGTH, n); },
      [&](KxOGLExtensions* e, GLint n, GLsizei* w, char* s) {
        e->glGetShaderInfoLog(shader, n, w, s);
      });
}

KxString KxGetProgramInfoLog(KxRenderContext* rc, unsigned int program)
{
  return ShaderInfoLog(
      rc, program, u"The referenced shader program handle (%d) is not a program!",
      [&](KxOGLExtensions* e) { return e->glIsProgram(program) == GL_TRUE; },
      [&](KxOGLExtensions* e, GLint* n) { e->glGetProgramiv(program, GL_INFO_LOG_LENGTH, n); },
      [&](KxOGLExtensions* e, GLint n, GLsizei* w, char* s) {
        e->glGetProgramInfoLog(program, n, w, s);
      });
}

// ---------------------------------------------------------------------------------------
// KxShaderSource

KxShaderSource::KxShaderSource(int type, const KxString& name) : m_type(type), m_name(name)
{
  SetClassName("KxShaderSource");
}

KxShaderSource::KxShaderSource(int type, const KxString& name, const KxString& source)
    : m_type(type), m_name(name), m_source(source)
{
  SetClassName("KxShaderSource");
}

KxShaderSource::~KxShaderSource() = default;

KxShaderSource& KxShaderSource::operator=(const KxShaderSource& other)
{
  if (this != &other) {
    m_type = other.m_type;
    m_name = other.m_name;
    m_source = other.m_source;
  }
  return *this;
}

// The line goes in front of everything, including a "#version" line, which Compile would then no
// longer find at the start of the text. AddDefine is the way to add a definition to such a source.
void KxShaderSource::PrependLine(const KxString& line)
{
  m_source = line + u"\n" + m_source;
}

// The name is pasted in unchanged, so "LEVELS 4" gives "#define LEVELS 4". The newline is part of
// the stored entry, because Compile hands the entries to GL one after another with nothing between
// them.
void KxShaderSource::AddDefine(const KxString& name)
{
  m_defines.Add(KxString(u"#define ") + name + u"\n");
}

// Builds the entry exactly as AddDefine does, newline included; the two formats must change
// together or the search finds nothing.
bool KxShaderSource::HasDefine(const KxString& name) const
{
  return m_defines.Find(KxString(u"#define ") + name + u"\n", 0, true) >= 0;
}

bool KxShaderSource::LoadFromFile(const KxString& fileName)
{
  KxASCIIFile file;
  if (!file.Open(fileName, KxFile::READ)) return false;
  KxString text, line;
  while (file.ReadLine(line)) {
    text += line;
    const int n = line.GetLength();
    // Each line must end in a newline, or two lines would run together and a "//" comment would
    // swallow the next statement. It is added only where the line read does not already carry one.
    if (n == 0 || (~line)[n - 1] != u'\n') text += u"\n";
  }
  file.Close();
  // Tested before anything is assigned, so a failed load leaves the former text and name in place.
  if (text.IsBlank()) return false;
  m_source = text;
  if (m_name.IsBlank()) m_name = KxFile::GetFileName(fileName, false);
  return true;
}

// On success the caller owns the returned shader object and must delete it; on failure nothing is
// left behind in GL. The source itself is not changed, so it can be compiled again for another
// program or context.
unsigned int KxShaderSource::Compile(KxRenderContext* rc, KxString* message) const
{
  KxOGLExtensions* ext = KxGetGLSLExtensions(rc, message);
  if (!ext) return 0;
  const char16_t* word = ShaderTypeWord(m_type);
  // An unknown type maps to 0, which glCreateShader refuses by returning 0, so it ends in the
  // handle error below.
  const GLenum glType = m_type == KX_VERTEX_SHADER
                            ? GL_VERTEX_SHADER
                            : (m_type == KX_FRAGMENT_SHADER ? GL_FRAGMENT_SHADER : 0);
  // Checked before the shader object is created, so this exit has nothing to delete.
  if (m_source.IsBlank()) {
    KxShaderMessage(message, u"Cannot compile %s shader, no source code has been set.", word);
    return 0;
  }
  const GLuint shader = ext->glCreateShader(glType);
  if (shader == 0) {
    KxShaderMessage(message, u"Error creating %s shader object handle.", word);
    return 0;
  }
  // The definitions go ahead of the text, but after a leading "#version" line: the
  // compiler accepts that line first only.
  std::string source = KxUtf8(m_source);
  std::string version;
  // "#version" is 8 characters long. The text "#version 120\nvoid main() {}" with one definition A
  // is split so that GL receives "#version 120\n", "#define A\n" and "void main() {}" in that
  // order. A version line without a newline gets one, or the first definition would be joined to
  // it.
  if (source.compare(0, 8, "#version") == 0) {
    const size_t end = source.find('\n');
    version = end == std::string::npos ? source + "\n" : source.substr(0, end + 1);
    source = end == std::string::npos ? std::string() : source.substr(end + 1);
  }
  std::vector<std::string> parts;
  if (!version.empty()) parts.push_back(version);
  for (int i = 0; i < m_defines.GetCount(); i++) parts.push_back(KxUtf8(m_defines[i]));
  parts.push_back(source);
  // These pointers refer to the strings in `parts`, which must not be changed or resized until
  // glShaderSource has copied the text. The null length array below tells GL that each string ends
  // at its zero.
  std::vector<const GLchar*> strings;
  for (const std::string& part : parts) strings.push_back(part.c_str());
  ext->glShaderSource(shader, GLsizei(strings.size()), strings.data(), nullptr);
  ext->glCompileShader(shader);
  GLint status = 0;
  ext->glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  if (status != 0) return shader;
  KxString text = KxString::Formatted(u"Error compiling %s shader: '%s'", word, ~m_name);
  // The log belongs to the shader object, so it is fetched before the object is deleted.
  const KxString log = KxGetShaderInfoLog(rc, shader);
  if (!log.IsEmpty()) text += KxString(u"\n  ") + log;
  // The text is passed through "%s" because a driver log may contain percent signs, which would be
  // read as format codes if it were the format itself.
  KxShaderMessage(message, u"%s", ~text);
  ext->glDeleteShader(shader);
  return 0;
}

// ---------------------------------------------------------------------------------------
// KxShaderProgram

KxShaderProgram::KxShaderProgram(int id, const KxString& name) : m_id(id), m_name(name) {}

// Only the references to the sources are given back. The GL handles are dropped without a GL call,
// as the destructor has no context to check; Disband has to come first.
KxShaderProgram::~KxShaderProgram()
{
  KxRefCountClass::Release(m_vertexSource);
  KxRefCountClass::Release(m_fragmentSource);
}

// Shared by both stages; `slot` is the member to replace. A refused source leaves the slot as it
// was, and a program already assembled keeps its linked code until the next Assemble.
bool KxShaderProgram::SetSource(KxShaderSource** slot, KxShaderSource* source, int type)
{
  if (source && source->GetType() != type) {
    KxShaderMessage(&m_lastMessage,
                    type == KX_VERTEX_SHADER
                        ? u"Trying to set vertex shader source form fragment shader source object"
                        : u"Trying to set fragment shader source form vertex shader source object");
    return false;
  }
  // The new reference is taken before the old one is released. If the same source is set again
  // while the program holds its only reference, the count goes 1, 2, 1; the other order would
  // destroy it on the way.
  if (source) KxRefCountClass::AddRef(source);
  KxRefCountClass::Release(*slot);
  *slot = source;
  return true;
}

bool KxShaderProgram::SetVertexShaderSource(KxShaderSource* source)
{
  return SetSource(&m_vertexSource, source, KX_VERTEX_SHADER);
}

bool KxShaderProgram::SetFragmentShaderSource(KxShaderSource* source)
{
  return SetSource(&m_fragmentSource, source, KX_FRAGMENT_SHADER);
}

bool KxShaderProgram::SetVertexShaderSource(const KxShaderSource& source)
{
  if (source.GetType() != KX_VERTEX_SHADER)
    return SetVertexShaderSource(
        const_cast<KxShaderSource*>(&source));  // refused with its message, nothing taken
  // A caller's source may live on the stack, where its lifetime is not governed by the count, so
  // the program takes a heap copy that it can release.
  KxShaderSource* copy =
      new (std::nothrow) KxShaderSource(source.GetType(), source.GetName(), source.GetSource());
  if (!copy) return false;
  return SetVertexShaderSource(copy);  // the program's reference is the only one
}

bool KxShaderProgram::SetFragmentShaderSource(const KxShaderSource& source)
{
  if (source.GetType() != KX_FRAGMENT_SHADER)
    return SetFragmentShaderSource(const_cast<KxShaderSource*>(&source));
  // Copied for the same reason as the vertex source: the program must hold an object that
  // reference counting may destroy.
  KxShaderSource* copy =
      new (std::nothrow) KxShaderSource(source.GetType(), source.GetName(), source.GetSource());
  if (!copy) return false;
  return SetFragmentShaderSource(copy);
}

// Returns true when at least one error was pending, so callers negate it to report success. The
// error state belongs to the context, so an error raised by earlier GL code is also picked up by
// the next check.
bool KxShaderProgram::CheckGLErrors()
{
  KxString texts;
  int count = 0;
  // glGetError hands out one error per call, hence the loop. The limit of 64 ends it where an
  // error is reported without end, as can happen when no context is current.
  for (GLenum error = glGetError(); error != GL_NO_ERROR && count < 64; error = glGetError()) {
    if (count > 0) texts += u"\n";
    texts += KxString(reinterpret_cast<const char*>(gluErrorString(error)));
    count++;
  }
  if (count == 0) return false;
  if (count == 1)
    KxShaderMessage(&m_lastMessage, u"OpenGL error: %s", ~texts);
  else
    KxShaderMessage(&m_lastMessage, u"OpenGL errors (%d):\n%s", count, ~texts);
  return true;
}

// Callers have matched `rc` with the assembled context; whether it is current is tested here. If
// it is not, the handles are kept and a later call can still delete them.
bool KxShaderProgram::DeleteObjects(KxRenderContext* rc)
{
  KxOGLExtensions* ext = KxGetGLSLExtensions(rc, nullptr);
  if (!ext) return false;
  // A shader attached to a program is only marked by glDeleteShader and goes away with the
  // program, so this order leaves nothing behind.
  if (m_vertexShader) ext->glDeleteShader(m_vertexShader);
  if (m_fragmentShader) ext->glDeleteShader(m_fragmentShader);
  ext->glDeleteProgram(m_program);
  // Cleared before the error check: even when GL reports an error and the result is false, the
  // program no longer counts as assembled and its handles are not deleted twice.
  m_vertexShader = m_fragmentShader = m_program = 0;
  m_assembledContext = nullptr;
  return !CheckGLErrors();
}

// Works with local handles and stores them only after a successful link, so each failure exit must
// delete what has been created up to that point.
bool KxShaderProgram::Assemble(KxRenderContext* rc)
{
  KxOGLExtensions* ext = KxGetGLSLExtensions(rc, &m_lastMessage);
  if (!ext) return false;
  const char16_t* name = ~m_name;
  if (m_inUseContext) {
    KxShaderMessage(&m_lastMessage, u"Cannot assemble program '%s', program is currently in use",
                    name);
    return false;
  }
  if (IsAssembled()) {
    if (m_assembledContext != rc) {
      KxShaderMessage(
          &m_lastMessage,
          u"Cannot assemble program '%s', program is already assembled using another RenderContext",
          name);
      return false;
    }
    // The old objects go before the new ones are built. If the new sources fail to compile, the
    // program is left unassembled and does not fall back to its former code.
    if (!Disband(rc)) return false;
  }
  const GLuint program = ext->glCreateProgram();
  if (program == 0) {
    KxShaderMessage(&m_lastMessage, u"Error creating program object handle for program '%s'.",
                    name);
    return false;
  }
  GLuint vertex = 0, fragment = 0;
  KxString compileMessage;
  // A stage without a source is skipped and keeps handle 0, which the attach loop, DeleteObjects
  // and DumpInfoLogs pass over.
  if (m_vertexSource) {
    vertex = m_vertexSource->Compile(rc, &compileMessage);
    if (!vertex) {
      ext->glDeleteProgram(program);
      // The compiler's text is collected in a separate string and embedded here, so the last
      // message names both the program and the cause.
      KxShaderMessage(&m_lastMessage, u"Error compiling vertex shader for program '%s'\n%s", name,
                      ~compileMessage);
      return false;
    }
  }
  if (m_fragmentSource) {
    fragment = m_fragmentSource->Compile(rc, &compileMessage);
    if (!fragment) {
      // The vertex shader is not attached yet, so deleting the program would not take it along.
      if (vertex) ext->glDeleteShader(vertex);
      ext->glDeleteProgram(program);
      KxShaderMessage(&m_lastMessage, u"Error compiling fragment shader for program '%s'\n%s", name,
                      ~compileMessage);
      return false;
    }
  }
  for (GLuint shader : {vertex, fragment}) {
    if (!shader) continue;
    ext->glAttachShader(program, shader);
    // Errors here are reported but do not stop the assembly; the link status decides.
    CheckGLErrors();
  }
  ext->glLinkProgram(program);
  GLint linked = 0;
  ext->glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != 0) {
    // Stored before the error check, so that a false result still leaves the objects known to the
    // program and Disband can delete them.
    m_program = program;
    m_vertexShader = vertex;
    m_fragmentShader = fragment;
    m_assembledContext = rc;
    return !CheckGLErrors();
  }
  KxString text = KxString::Formatted(u"Error linking program '%s':", name);
  // Read while the program object still exists, since the log goes with it.
  const KxString log = KxGetProgramInfoLog(rc, program);
  if (!log.IsEmpty()) text += KxString(u"\n  ") + log;
  KxShaderMessage(&m_lastMessage, u"%s", ~text);
  for (GLuint shader : {vertex, fragment}) {
    if (!shader) continue;
    ext->glDetachShader(program, shader);
    ext->glDeleteShader(shader);
  }
  ext->glDeleteProgram(program);
  m_program = m_vertexShader = m_fragmentShader = 0;
  // Reads off what the cleanup may have raised, so that the next check does not blame it on other
  // calls.
  CheckGLErrors();
  return false;
}

// Disbanding a program that is not assembled succeeds without touching GL, so the call can be
// repeated. One assembled elsewhere is refused, because its handles have meaning only in its own
// context and the same numbers may name other objects in `rc`.
bool KxShaderProgram::Disband(KxRenderContext* rc)
{
  const char16_t* name = ~m_name;
  if (m_inUseContext) {
    KxShaderMessage(&m_lastMessage, u"Cannot disband program '%s', program is currently in use",
                    name);
    return false;
  }
  if (!IsAssembled()) return true;
  if (m_assembledContext != rc) {
    KxShaderMessage(&m_lastMessage,
                    u"Cannot disband program '%s', program was assembled using another "
                    u"RenderContext",
                    name);
    return false;
  }
  return DeleteObjects(rc);
}

// On success the in-use context equals the assembled one, and Assemble and Disband refuse to run
// until EndUse clears it. An unusable context is reported on the trace output only; the last
// message is not replaced.
bool KxShaderProgram::BeginUse(KxRenderContext* rc)
{
  KxOGLExtensions* ext = KxGetGLSLExtensions(rc, nullptr);
  if (!ext) return false;
  const char16_t* name = ~m_name;
  if (!IsAssembled()) {
    KxShaderMessage(&m_lastMessage, u"Program '%s' must be assembled before calling BeginUse",
                    name);
    return false;
  }
  if (m_assembledContext != rc) {
    KxShaderMessage(&m_lastMessage, u"Called BeginUse on program '%s' with wrong RenderContext",
                    name);
    return false;
  }
  if (m_inUseContext) {
    KxShaderMessage(&m_lastMessage, u"Trying to call BeginUse on program '%s' while it is in use.",
                    name);
    return false;
  }
  ext->glUseProgram(m_program);
  if (CheckGLErrors()) {
    ext->glUseProgram(0);  // never left in use after an error
    glGetError();
    return false;
  }
  // Set last, so a BeginUse that failed needs no EndUse.
  m_inUseContext = rc;
  return true;
}

// Repeats the checks of BeginUse and also requires the in-use mark, so an unmatched call cannot
// unbind a program that other code has made current.
bool KxShaderProgram::EndUse(KxRenderContext* rc)
{
  KxOGLExtensions* ext = KxGetGLSLExtensions(rc, nullptr);
  if (!ext) return false;
  const char16_t* name = ~m_name;
  if (!IsAssembled()) {
    KxShaderMessage(&m_lastMessage, u"Program '%s' must be assembled before calling EndUse", name);
    return false;
  }
  if (m_assembledContext != rc) {
    KxShaderMessage(&m_lastMessage, u"Called EndUse on program '%s' with wrong RenderContext",
                    name);
    return false;
  }
  if (!m_inUseContext) {
    KxShaderMessage(&m_lastMessage,
                    u"Trying to call EndUse, but the program '%s' is not currently in use.", name);
    return false;
  }
  ext->glUseProgram(0);
  if (CheckGLErrors()) return false;
  m_inUseContext = nullptr;
  return true;
}

template <class Set>
bool KxShaderProgram::SetUniformWith(const KxString& name, Set set)
{
  // Outside BeginUse and EndUse the in-use context is null, so this check also enforces the
  // calling order; the failure then reads "RenderContext is NULL."
  KxOGLExtensions* ext = KxGetGLSLExtensions(m_inUseContext, &m_lastMessage);
  if (!ext) return false;
  // GL also gives -1 for a uniform that is declared but has no effect on the result, since the
  // linker may remove it. Such a name ends here as a failure although it stands in the source.
  const GLint location = ext->glGetUniformLocation(m_program, KxUtf8(name).c_str());
  if (location < 0) {
    KxShaderMessage(&m_lastMessage, u"Could not get location for uniform '%s' in program '%s'",
                    ~name, ~m_name);
    return false;
  }
  set(ext, location);
  return !CheckGLErrors();
}

// The overloads differ only in the glUniform call they pass on; the number of values must fit the
// uniform's declared type, or GL raises an error and the result is false.
bool KxShaderProgram::SetUniform(const KxString& name, float v0)
{
  return SetUniformWith(name, [&](KxOGLExtensions* e, GLint l) { e->glUniform1f(l, v0); });
}

bool KxShaderProgram::SetUniform(const KxString& name, float v0, float v1)
{
  return SetUniformWith(name, [&](KxOGLExtensions* e, GLint l) { e->glUniform2f(l, v0, v1); });
}

bool KxShaderProgram::SetUniform(const KxString& name, float v0, float v1, float v2)
{
  return SetUniformWith(name, [&](KxOGLExtensions* e, GLint l) { e->glUniform3f(l, v0, v1, v2); });
}

bool KxShaderProgram::SetUniform(const KxString& name, float v0, float v1, float v2, float v3)
{
  return SetUniformWith(name,
                        [&](KxOGLExtensions* e, GLint l) { e->glUniform4f(l, v0, v1, v2, v3); });
}

// Chosen by the argument type: a literal 1 comes here and 1.0f goes to the float overload. GL
// accepts the integer form for samplers, where the value is the texture unit, but raises an error
// for a float uniform.
bool KxShaderProgram::SetUniform(const KxString& name, int v0)
{
  return SetUniformWith(name, [&](KxOGLExtensions* e, GLint l) { e->glUniform1i(l, v0); });
}

// Reuses the checks and lookup of SetUniformWith with a setter that only records the location. The
// result is -1 when the program is not in use or the name is not found, with the reason in the
// last message.
int KxShaderProgram::GetUniformLocation(const KxString& name)
{
  int location = -1;
  SetUniformWith(name, [&](KxOGLExtensions*, GLint l) { location = l; });
  return location;
}

void KxShaderProgram::DumpInfoLogs(KxRenderContext* rc)
{
  const KxString equals(std::string(72, '=').c_str());
  const KxString hyphens(std::string(39, '-').c_str());
  KxTraceText(KxString(u""));
  KxTraceText(KxString::Formatted(u"Info logs for shader program '%s'", ~m_name));
  KxTraceText(equals);
  struct Entry {
    unsigned int object;
    bool program;
    const char16_t* title;
    const char16_t* empty;
  } entries[] = {
      {m_vertexShader, false, u"Vertex shader:", u"Vertex shader:   <log empty>"},
      {m_fragmentShader, false, u"Fragment shader:", u"Fragment shader: <log empty>"},
      {m_program, true, u"Shader program:", u"Shader program:  <log empty>"},
  };
  for (const Entry& e : entries) {
    // A failed or disbanded program has no handles, so only the heading and the rules are printed.
    // The log of a failed build is found in the last message instead.
    if (e.object == 0) continue;
    const KxString log =
        e.program ? KxGetProgramInfoLog(rc, e.object) : KxGetShaderInfoLog(rc, e.object);
    if (log.IsEmpty()) {
      KxTraceText(KxString(e.empty));
      continue;
    }
    KxTraceText(KxString(u""));
    KxTraceText(KxString(e.title));
    KxTraceText(hyphens);
    KxTraceText(log);
    KxTraceText(KxString(u""));
  }
  KxTraceText(equals);
}

void KxShaderProgram::DumpImplementationLimits(KxRenderContext* rc)
{
  if (!KxGetGLSLExtensions(rc, nullptr)) return;
  static const struct {
    GLenum name;
    const char* text;
  } kLimits[] = {{0x8B4A, "GL_MAX_VERTEX_UNIFORM_COMPONENTS"},
                 {0x8B49, "GL_MAX_FRAGMENT_UNIFORM_COMPONENTS"},
                 {0x8869, "GL_MAX_VERTEX_ATTRIBS"},
                 {0x8B4B, "GL_MAX_VARYING_FLOATS"},
                 {0x8872, "GL_MAX_TEXTURE_IMAGE_UNITS"},
                 {0x8B4C, "GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS"},
                 {0x8B4D, "GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS"},
                 {0x8871, "GL_MAX_TEXTURE_COORDS"}};
  for (const auto& limit : kLimits) {
    // Set to 0 for each query because glGetIntegerv leaves the variable alone when it rejects a
    // name; the line then shows 0 and not the previous limit.
    GLint value = 0;
    glGetIntegerv(limit.name, &value);
    KxTraceMessage("%s: %d", limit.text, value);
  }
  // Takes off the error that a rejected name would leave for the next CheckGLErrors.
  glGetError();
}

bool KxShaderProgram::ConvertFileToSourceText(const KxString& fileName,
                                              const KxString& constantName, KxString* text)
{
  // Serves only as a file reader, so its type and name have no influence on the result. It is held
  // and released by reference count like any shared source.
  KxShaderSource* loaded = new (std::nothrow) KxShaderSource(KX_VERTEX_SHADER, KxString(u"x"));
  if (!loaded) return false;
  KxRefCountClass::AddRef(loaded);
  const bool read = text && loaded->LoadFromFile(fileName);
  // Copied before the release, which may destroy the object that owns the text.
  const KxString s = loaded->GetSource();
  KxRefCountClass::Release(loaded);
  if (!read) return false;
  // Each line of the file becomes its own quoted literal, and the C++ compiler joins neighbouring
  // literals into one string. The array is closed by the semicolon added at the end.
  KxString out = KxString::Formatted(u"static const char %s[] =\n", ~constantName);
  KxString line;
  for (int i = 0; i < s.GetLength(); i++) {
    const char16_t c = (~s)[i];
    if (c == u'\n') {
      // The real newline becomes the two characters \n inside the literal, so the line say "x" is
      // written as "say \"x\"\n" with an indent of two spaces. Carriage returns are dropped below,
      // so both kinds of line ending give the same output.
      out += KxString(u"  \"") + line + u"\\n\"\n";
      line = KxString(u"");
    } else if (c == u'"' || c == u'\\') {
      // Quotes and backslashes get a backslash in front, or they would end the literal or start an
      // escape sequence.
      line += KxString(u"\\") + KxString(std::u16string(1, c).c_str());
    } else if (c != u'\r') {
      line += KxString(std::u16string(1, c).c_str());
    }
  }
  if (!line.IsEmpty()) out += KxString(u"  \"") + line + u"\"\n";
  out += u";\n";
  *text = out;
  return true;
}

// ---------------------------------------------------------------------------------------
// KxShaderProgramINPArray

KxShaderProgram* KxShaderProgramINPArray::FindByID(int id) const
{
  return GetByID(id);
}

// The null test comes first, so the base array never receives a null entry; its index result is
// reduced to success or failure.
bool KxShaderProgramINPArray::Add(KxShaderProgram* program)
{
  return program && KxTemplateINPArray_NRP<KxShaderProgram*>::Add(program) >= 0;
}

// An assembled program should be disbanded first: its handles are lost with the object, and the GL
// objects then stay until the context is destroyed.
bool KxShaderProgramINPArray::RemoveByID(int id)
{
  return KxTemplateINPArray_NRP<KxShaderProgram*>::RemoveByID(id);
}

// Goes on after a failure, so one program in use does not keep the others from being disbanded.
// Each refusal is stored in the program concerned, where GetLastMessage can tell which one failed
// and why. The tests follow the order of Disband, with the in-use mark first.
bool KxShaderProgramINPArray::DisbandAll(KxRenderContext* rc)
{
  bool done = true;
  for (int i = 0; i < GetSize(); i++) {
    KxShaderProgram* program = GetAt(i);
    if (!program) continue;
    const char16_t* name = ~program->GetName();
    if (program->m_inUseContext) {
      KxShaderMessage(&program->m_lastMessage,
                      u"Cannot disband program '%s', program is currently in use", name);
      done = false;
    } else if (!program->IsAssembled()) {
      continue;
    } else if (program->m_assembledContext != rc) {
      KxShaderMessage(&program->m_lastMessage,
                      u"Cannot disband program '%s', program was assembled using another "
                      u"RenderContext",
                      name);
      done = false;
    } else if (!program->DeleteObjects(rc)) {
      done = false;
    }
  }
  return done;
}
