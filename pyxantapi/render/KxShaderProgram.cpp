#include "KxShaderProgram.h"

KxShaderProgram::KxShaderProgram(int id, const KxString& name) : m_id(id), m_name(name) {}

KxShaderProgram::~KxShaderProgram() = default;

bool KxShaderProgramINPArray::Add(KxShaderProgram* program)
{
  return program && KxTemplateINPArray_NRP<KxShaderProgram*>::Add(program) >= 0;
}

bool KxShaderProgramINPArray::DisbandAll(KxRenderContext* rc)
{
  bool done = true;
  for (int i = 0; i < GetSize(); i++) {
    const KxShaderProgram* program = GetAt(i);
    if (!program || !program->IsAssembled()) continue;
    // Programs are assembled by their users; one made for another context cannot be
    // disbanded with this one.
    if (program->GetRenderContext() != rc) done = false;
  }
  return done;
}
