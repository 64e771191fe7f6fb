/*
 * Copies four UTF-16 texts into a reader's description record, and turns the opening of an unbuilt
 * reader into an error recorded on that reader, returning what SetError returns.
 */
#include "MqThinReaderInfo.h"

#include "KxError.h"
#include "KxErrorCodes.h"
#include "KxFEMReader.h"

void MqFillThinReaderInfo(KxFEMReaderInfo& info, const char16_t* name, const char16_t* key,
                          const char16_t* description, const char16_t* filter)
{
  info.m_sName = KxString(name);
  info.m_sKey = KxString(key);
  info.m_sDescription = KxString(description);
  info.m_sFileFilter = KxString(filter);
}

bool MqThinReaderNotBuilt(KxFEMReader* reader, const char* file, const char* function, int line)
{
  return reader->SetError(KxMakeLocation(file, function, line), KX_ERR_NOT_IMPLEMENTED, u"");
}
