#include "MqNASFilReader.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "KxArray.h"
#include "KxError.h"
#include "KxErrorCodes.h"
#include "KxASCIIFile.h"
#include "MqVdmAccessLayer.h"
#include "MqVdmThinReader.h"

namespace {
constexpr int kMqNASFilReaderLibraryType = 18;
}  // namespace

MqNASFilReader::MqNASFilReader() {}

MqNASFilReader::~MqNASFilReader()
{
  MqThinReaderRelease(*this, &m_pLibrary, kMqNASFilReaderLibraryType);
}

KxFEMReader* MqNASFilReader::CreateInstance()
{
  return new (std::nothrow) MqNASFilReader;
}

bool MqNASFilReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  return fileNames.GetCount() > 0 && IsInterfaceFile(fileNames[0]);
}

bool MqNASFilReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  return MqThinReaderInfo(*this, info, u"NASTRAN Bulk", u"dat", u"NASTRAN Bulk Data File",
                          u"*.dat;*.bdf");
}

bool MqNASFilReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  return MqThinReaderInit(*this, &m_pLibrary, kMqNASFilReaderLibraryType, fileNames, progress,
                          "MqNASFilReader", "MqNASFilReader::Init", KX_ERR_FILE_OPEN);
}

bool MqNASFilReader::IsInterfaceFile(KxString fileName)
{
  FILE* f = MqThinReaderOpenText(*this, fileName, "MqNASFilReader",
                                 "MqNASFilReader::IsInterfaceFile()", __LINE__);
  if (!f) return false;
  // Cards a deck holds, and the solver's name, which may stand in any title or comment:
  // a deck that names the solver is one only when no keyword of another solver's input
  // comes before its first card (a model written as Abaqus or ANSYS input keeps the
  // title of the NASTRAN model it came from).
  static const char* const kCards[] = {"BEGIN BULK", "PARAM, POST,", "PARAM,POST,"};
  static const char* const kNames[] = {"MSC/NASTRAN", "MSC.NASTRAN"};
  static const char* const kOtherKeywords[] = {"*HEADING", "*NODE", "/PREP7",     "NBLOCK,",
                                               "EBLOCK,",  "ET,",   "/COM,ANSYS", "*IF,_CDRDOFF"};
  bool named = false;
  bool other = false;
  char line[1023];
  for (int i = 0; i < 200 && !other; ++i) {
    if (!MqReadNarrowLine(f, line, sizeof(line))) break;
    for (char* c = line; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
    for (const char* card : kCards)
      if (std::strstr(line, card)) {
        std::fclose(f);
        return true;
      }
    for (const char* name : kNames) named = named || std::strstr(line, name) != nullptr;
    // A keyword starts its line; blanks within it do not count.
    std::string head;
    for (const char* c = line; *c && *c != '\n' && *c != '\r' && head.size() < 16; ++c)
      if (*c != ' ' && *c != '\t') head += *c;
    for (const char* keyword : kOtherKeywords) other = other || head.rfind(keyword, 0) == 0;
  }
  std::fclose(f);
  return named && !other;
}
