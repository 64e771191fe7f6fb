// Shading-language programs of one render context, kept by the draw context and found
// by an integer identifier. A program is assembled for one context and must be
// disbanded, with that context current, before the context goes away.
#ifndef KXSHADERPROGRAM_H
#define KXSHADERPROGRAM_H

#include "KxOTemplateArray.h"
#include "KxString.h"

class KxRenderContext;

class KxShaderProgram {
 public:
  KxShaderProgram(int id, const KxString& name);
  virtual ~KxShaderProgram();
  KxShaderProgram(const KxShaderProgram&) = delete;
  KxShaderProgram& operator=(const KxShaderProgram&) = delete;

  int GetID() const { return m_id; }
  const KxString& GetName() const { return m_name; }
  // Assembled: a program object exists, made for GetRenderContext().
  bool IsAssembled() const { return m_program != 0; }
  KxRenderContext* GetRenderContext() const { return m_context; }

 private:
  int m_id;
  KxString m_name;
  unsigned int m_program = 0;
  KxRenderContext* m_context = nullptr;
};

// Owning; refuses null entries.
class KxShaderProgramINPArray : public KxTemplateINPArray_NRP<KxShaderProgram*> {
 public:
  KxShaderProgram* FindByID(int id) const { return GetByID(id); }
  bool Add(KxShaderProgram* program);
  // Deletes the GL objects of every program assembled for the context; true when every
  // program could be disbanded (one that is not assembled counts as done).
  bool DisbandAll(KxRenderContext* rc);
};

#endif
