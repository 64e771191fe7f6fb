// Shading-language programs of one render context, kept by the draw context and found
// by an integer identifier. A program is assembled for one context (its GL objects exist
// only then) and must be disbanded, with that context current, before the context goes
// away; deleting a program does not delete its GL objects. Failures are reported as
// texts on the trace output and kept as the program's last message.
#ifndef KXSHADERPROGRAM_H
#define KXSHADERPROGRAM_H

#include "KxOTemplateArray.h"
#include "KxObject.h"
#include "KxString.h"

class KxDrawContext;
class KxOGLExtensions;
class KxRenderContext;

// Formats the message, writes it to the trace output and keeps it in `out` when given.
void KxShaderMessage(KxString* out, const char16_t* format, ...);
// The context's extension table when the context is there, current and offers OpenGL
// 2.0; else null with the reason in `message`.
KxOGLExtensions* KxGetGLSLExtensions(KxRenderContext* rc, KxString* message);
bool KxIsGLSLSupported(KxRenderContext* rc);
bool KxIsGLSLSupported(KxDrawContext* dc);
KxString KxGetShaderInfoLog(KxRenderContext* rc, unsigned int shader);
KxString KxGetProgramInfoLog(KxRenderContext* rc, unsigned int program);

enum KxShaderType : int {
  KX_VERTEX_SHADER = 0,
  KX_FRAGMENT_SHADER = 1,
};

// The text of one vertex or fragment shader with optional definitions; shared by
// reference count.
class KxShaderSource : public KxRefCountClass {
 public:
  KxShaderSource(int type, const KxString& name);
  KxShaderSource(int type, const KxString& name, const KxString& source);
  // Public so that a source can be built on the stack and given by value; a shared
  // source is released, never deleted.
  ~KxShaderSource() override;
  // Copies type, name and text, not the definitions.
  KxShaderSource& operator=(const KxShaderSource& other);
  KxShaderSource(const KxShaderSource&) = delete;

  int GetType() const { return m_type; }
  void SetName(const KxString& name) { m_name = name; }
  const KxString& GetName() const { return m_name; }
  void SetSource(const KxString& source) { m_source = source; }
  const KxString& GetSource() const { return m_source; }
  void PrependLine(const KxString& line);

  // "#define NAME" lines passed ahead of the text (after a leading "#version" line).
  void AddDefine(const KxString& name);
  bool HasDefine(const KxString& name) const;
  void ClearDefines() { m_defines.Free(); }
  const KxStringArray& GetDefines() const { return m_defines; }

  // The whole file becomes the text; a blank name becomes the file's name without its
  // folder and extension. False for a file that cannot be read or is blank.
  bool LoadFromFile(const KxString& fileName);
  // A shader object, or 0 with the reason in `message`.
  unsigned int Compile(KxRenderContext* rc, KxString* message) const;

 private:
  int m_type;
  KxString m_name;
  KxString m_source;
  KxStringArray m_defines;
};

class KxShaderProgram {
 public:
  KxShaderProgram(int id, const KxString& name);
  // Releases the sources; the GL objects must have been disbanded.
  virtual ~KxShaderProgram();
  virtual int GetKind() const { return 1; }
  KxShaderProgram(const KxShaderProgram&) = delete;
  KxShaderProgram& operator=(const KxShaderProgram&) = delete;

  int GetID() const { return m_id; }
  bool HasID(int id) const { return m_id == id; }
  const KxString& GetName() const { return m_name; }
  unsigned int GetProgramObject() const { return m_program; }
  const KxString& GetLastMessage() const { return m_lastMessage; }
  KxRenderContext* GetRenderContext() const { return m_assembledContext; }

  // By pointer the source is shared (null clears); by value it is copied without its
  // definitions. A source of the other type is refused.
  bool SetVertexShaderSource(KxShaderSource* source);
  bool SetVertexShaderSource(const KxShaderSource& source);
  bool SetFragmentShaderSource(KxShaderSource* source);
  bool SetFragmentShaderSource(const KxShaderSource& source);
  KxShaderSource* GetVertexShaderSource() const { return m_vertexSource; }
  KxShaderSource* GetFragmentShaderSource() const { return m_fragmentSource; }

  bool IsAssembled() const { return m_assembledContext && m_program != 0; }
  bool IsInUse(const KxRenderContext* rc) const { return rc && rc == m_inUseContext; }
  bool Assemble(KxRenderContext* rc);
  bool Disband(KxRenderContext* rc);
  bool BeginUse(KxRenderContext* rc);
  bool EndUse(KxRenderContext* rc);

  // Between BeginUse and EndUse; the uniform is looked up by name at every call.
  bool SetUniform(const KxString& name, float v0);
  bool SetUniform(const KxString& name, float v0, float v1);
  bool SetUniform(const KxString& name, float v0, float v1, float v2);
  bool SetUniform(const KxString& name, float v0, float v1, float v2, float v3);
  bool SetUniform(const KxString& name, int v0);
  int GetUniformLocation(const KxString& name);

  void DumpInfoLogs(KxRenderContext* rc);
  // Developer aids: the implementation's shading limits on the trace output, and a
  // shader file as source text declaring one string constant.
  static void DumpImplementationLimits(KxRenderContext* rc);
  static bool ConvertFileToSourceText(const KxString& fileName, const KxString& constantName,
                                      KxString* text);

 private:
  friend class KxShaderProgramINPArray;
  // Reads every pending GL error; false (with the message) when there was one.
  bool CheckGLErrors();
  bool SetSource(KxShaderSource** slot, KxShaderSource* source, int type);
  // Deletes the GL objects; the caller has checked use and context.
  bool DeleteObjects(KxRenderContext* rc);
  template <class Set>
  bool SetUniformWith(const KxString& name, Set set);

  int m_id;
  KxString m_name;
  KxShaderSource* m_vertexSource = nullptr;
  KxShaderSource* m_fragmentSource = nullptr;
  unsigned int m_vertexShader = 0;
  unsigned int m_fragmentShader = 0;
  unsigned int m_program = 0;
  KxRenderContext* m_assembledContext = nullptr;
  KxRenderContext* m_inUseContext = nullptr;
  KxString m_lastMessage;
};

// Owning; refuses null entries.
class KxShaderProgramINPArray : public KxTemplateINPArray_NRP<KxShaderProgram*> {
 public:
  KxShaderProgram* FindByID(int id) const;
  bool Add(KxShaderProgram* program);
  // Deletes the first program with the identifier; false when there is none.
  bool RemoveByID(int id);
  // Deletes the GL objects of every program; true when each one could be disbanded (one
  // that is not assembled counts as done; one in use or of another context does not).
  bool DisbandAll(KxRenderContext* rc);
};

#endif
