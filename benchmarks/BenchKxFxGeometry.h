// What the benchmarks' archives share: the main document, and the geometry block of the
// one-part archives.
#pragma once

#include <memory>
#include <utility>

#include "KxOKxFxAccess.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxString.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"

namespace benchkxfx {

// The file information with empty signatures (the archive stores its signatures there
// when it closes, and a close without them fails), no cases, no databases yet.
inline void MainDocument(KxXmlDocument& document)
{
  TiXmlElement* root =
      KxXmlElement::AddElement(&document, KxString("KxF"), -1, KxString(KX_KXFX_NAMESPACE));
  TiXmlElement* info = KxXmlElement::AddTextElement(root, KxString("FileInfo"), KxString(u""));
  KxXmlElement::AddTextElement(info, KxString("ExportApplication"), KxString("PyxQuarn"));
  KxXmlElement::AddTextElement(info, KxString("ExpressSignature"), KxString(u""));
  KxXmlElement::AddTextElement(info, KxString("DigitalSignature"), KxString(u""));
  KxXmlElement::AddTextElement(root, KxString("Cases"), KxString(u""));
  KxXmlElement::AddTextElement(root, KxString("Databases"), KxString(u""));
}

// One state that shows part 1 over the element block with id 2.
inline bool WriteOnePartGeometry(KxFxDatabase& db)
{
  KxRefPtr<KxFxGeometryBlock> geometry(new KxFxGeometryBlock(&db, 1));
  if (!geometry->SetNumStates(1)) return false;
  geometry->GetState(0)->m_iStateID = -1;
  geometry->GetState(0)->m_iGeometryID = 1;
  std::unique_ptr<KxFxGeometryPart> part(new KxFxGeometryPart);
  part->m_iPartID = 1;
  part->m_iBlockID = 2;
  geometry->GetState(0)->m_apParts.push_back(std::move(part));
  return geometry->WriteBlock();
}

}  // namespace benchkxfx
