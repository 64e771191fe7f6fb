/*
 * Supplies the neutral behaviour a direct reader inherits: no menu, an error for an activated
 * item, and frame and model hooks that succeed without doing anything. It also translates reader
 * texts through Qt and finds the direct reader behind a database.
 */
#include "MqFEMReader.h"

#include <QCoreApplication>  // translate
#include <memory>

#include "KxDataFEMInterface.h"
#include "KxDatabase.h"
#include "KxError.h"

MqFEMReader::MqFEMReader() {}

MqFEMReader::~MqFEMReader() {}

int MqFEMReader::GetReaderKind()
{
  // FromDatabase compares with this same value, so the two must change together.
  return 10;
}

bool MqFEMReader::HasMenu()
{
  return false;
}

bool MqFEMReader::GetMenu(KxString*, KxIntStringArray*)
{
  return false;
}

bool MqFEMReader::GetMenuItemState(int, unsigned char*, MqReaderCallContext*)
{
  return false;
}

bool MqFEMReader::MenuItemActivated(int, MqReaderCallContext*, MqReaderCommandResult*)
{
  // The location stays that of the released program, where error reports are compared.
  return SetError(KxMakeLocation("MqFEMReader", "MqFEMReader::MenuItemActivated(", 182),
                  KX_ERR_NOT_IMPLEMENTED, "");
}

bool MqFEMReader::PreDrawFrame(KxDrawContext*, MqReaderCallContext*, KxView*, int, bool)
{
  return true;
}

bool MqFEMReader::PostDrawFrame(KxDrawContext*, MqReaderCallContext*, KxView*, int, bool)
{
  return true;
}

bool MqFEMReader::OnModelChanged()
{
  return true;
}

KxString MqFEMReader::tr(const KxString& text, const KxString& comment) const
{
  int bytes = 0;
  // The unique_ptrs own the converted texts, which must outlive the translate call below. The byte
  // counts are not used.
  std::unique_ptr<char[]> context(m_sClassName.ToUTF8(&bytes));
  std::unique_ptr<char[]> source(text.ToUTF8(&bytes));
  // Qt takes a null disambiguation as none given, so an empty comment is passed as null.
  std::unique_ptr<char[]> disambiguation(comment.IsEmpty() ? nullptr : comment.ToUTF8(&bytes));
  if (!context || !source) return text;
  // Without an application object Qt answers the source text itself.
  const QString translated =
      QCoreApplication::translate(context.get(), source.get(), disambiguation.get());
  KxString result;
  result.Set(reinterpret_cast<const char16_t*>(translated.utf16()), translated.size());
  return result;
}

MqFEMReader* MqFEMReader::FromDatabase(KxDatabase* database)
{
  // Each step guards the next, so a null database or interface ends in null. The type and kind
  // numbers narrow the choice and the casts confirm the class; an interface of type 999 is refused
  // before any cast.
  KxDataInterface* data = database ? database->GetInterface() : nullptr;
  if (!data || data->GetInterfaceType() < 1000) return nullptr;
  auto* fem = dynamic_cast<KxDataFEMInterface*>(data);
  KxFEMReader* reader = fem ? fem->GetFEMReader() : nullptr;
  if (!reader || reader->GetReaderKind() != 10) return nullptr;
  return dynamic_cast<MqFEMReader*>(reader);
}
