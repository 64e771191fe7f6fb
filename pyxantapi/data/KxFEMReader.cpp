/*
 * Gives each reader operation a fallback for concrete readers that don't override it. Most
 * fallbacks go through one helper that records a not-implemented error on the reader itself and
 * hands back its result, leaving the output arguments untouched. Two optional operations answer
 * false without recording anything, and informational texts are passed on to the library's
 * handler.
 */
#include "KxFEMReader.h"

#include "KxAPISwitches.h"
#include "KxErrorCodes.h"
#include "KxInfoHandler.h"

KxFEMReader::KxFEMReader() {}

KxFEMReader::~KxFEMReader() {}

// Callers pass __LINE__ themselves because the macro expands where it is written; used in here it
// would give the same line for every operation.
bool KxFEMReader::NotImplemented(const char* function, int line)
{
  return SetError(KxMakeLocation("KxOFEMReader", function, line), KX_ERR_NOT_IMPLEMENTED, "");
}

// Even this probe records an error in the base, so a reader that leaves it out reports a failure
// and not a plain no.
bool KxFEMReader::IsKnownDatabaseType(const KxStringArray&)
{
  return NotImplemented("KxFEMReader::IsKnownDatabaseType()", __LINE__);
}

bool KxFEMReader::GetReaderInfo(KxFEMReaderInfo&)
{
  return NotImplemented("KxFEMReader::GetReaderInfo()", __LINE__);
}

bool KxFEMReader::Init(const KxStringArray&, KxProgress*)
{
  return NotImplemented("KxFEMReader::Init()", __LINE__);
}

bool KxFEMReader::InitMultiFile(const KxStringArray&, int, KxProgress*)
{
  return false;
}

// A concrete reader has to override this: the base answer is a failure, while the data interface
// needs Close to succeed even before the first Init.
bool KxFEMReader::Close()
{
  return NotImplemented("KxFEMReader::Close()", __LINE__);
}

bool KxFEMReader::GetMetaData(KxFRMetaData&, KxProgress*)
{
  return NotImplemented("KxFEMReader::GetMetaData()", __LINE__);
}

bool KxFEMReader::GetGeometry(const KxFRGeometrySpec&, KxFRGeometryData&, KxProgress*)
{
  return NotImplemented("KxFEMReader::GetGeometry()", __LINE__);
}

bool KxFEMReader::GetResults(const KxFRResultSpec&, KxFRResultData&, KxProgress*)
{
  return NotImplemented("KxFEMReader::GetResults()", __LINE__);
}

bool KxFEMReader::GetDisplacements(const KxFRResultSpec&, KxFRDisplacementData&, KxProgress*)
{
  return NotImplemented("KxFEMReader::GetDisplacements()", __LINE__);
}

bool KxFEMReader::GetVisibility(const KxFRResultSpec&, KxFRVisibilityData&, KxProgress*)
{
  return NotImplemented("KxFEMReader::GetVisibility()", __LINE__);
}

bool KxFEMReader::GetTransformations(const KxFRResultSpec&, KxMatrix4Array&, KxProgress*)
{
  return NotImplemented("KxFEMReader::GetTransformations()", __LINE__);
}

bool KxFEMReader::GetSet(int, KxFRSet&, KxProgress*)
{
  return NotImplemented("KxFEMReader::GetSet()", __LINE__);
}

bool KxFEMReader::QueryResult(const KxFRQuerySpec&, KxFRDataValueCollection&, KxProgress*)
{
  return NotImplemented("KxFEMReader::QueryResult()", __LINE__);
}

bool KxFEMReader::GetProperties(KxPropertyGroupAPI*)
{
  // No error is recorded, so a caller must not look for one on the reader after this false.
  return false;
}

void KxFEMReader::ReportInfo(const KxString& text)
{
  // The handler is the library instance's; the data interface only says that the reader
  // belongs to an open database by now.
  if (!m_pDataInterface) return;
  KxInfoMessage(KxAPIGetInfoHandler(), KxInfoHandler::kInfo, text);
}

void KxFEMReader::ReportVerboseInfo(const KxString& text)
{
  // Goes through the virtual ReportInfo, so a reader that overrides that method receives the
  // verbose texts too.
  if (m_bVerbose) ReportInfo(text);
}

int KxFEMReader::GetReaderKind()
{
  return 1;
}
