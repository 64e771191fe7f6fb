#include "MqNASFilReader.h"

#include <algorithm>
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
#include "vdm/vdm_NASElemTable.h"

namespace {
constexpr int kMqNASFilReaderLibraryType = 18;

// Whether a card name is one of a GRID, an element, a property or a material: the element
// table's cards and the property cards its rows name, the materials MATn and MATTn; or one
// of the aerodynamic model's panels, bodies and splines, which a deck's piece may hold
// alone (the reader then says what the piece holds).
bool IsBulkDataCardName(const std::string& name)
{
  if (name == "GRID" || name == "CPYRA") return true;
  for (const char* stem : {"CAERO", "PAERO", "SPLINE"})
    if (name.size() == std::strlen(stem) + 1 && name.compare(0, std::strlen(stem), stem) == 0 &&
        name.back() >= '1' && name.back() <= '7')
      return true;
  for (const char* stem : {"MAT", "MATT"})
    if (name.size() > std::strlen(stem) && name.compare(0, std::strlen(stem), stem) == 0 &&
        name.find_first_not_of("0123456789", std::strlen(stem)) == std::string::npos)
      return true;
  if (name == "MATHP") return true;
  // (the table's names are blank padded)
  auto same = [&name](const char* card) {
    const size_t length = card ? std::strcspn(card, " ") : 0;
    return length == name.size() && name.compare(0, length, card, length) == 0;
  };
  for (const vdm_NASElemRow& row : vdm_NASElemTable) {
    if (same(row.card)) return true;
    for (const char* property : row.props)
      if (same(property)) return true;
  }
  return false;
}

// Whether a field's text (blanks around it allowed) is a positive whole number.
bool IsBulkDataId(const char* from, const char* end)
{
  while (from < end && (*from == ' ' || *from == '\t')) ++from;
  while (end > from && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n'))
    --end;
  if (from == end || end - from > 10) return false;
  bool nonzero = false;
  for (const char* c = from; c < end; ++c) {
    if (*c < '0' || *c > '9') return false;
    nonzero = nonzero || *c != '0';
  }
  return nonzero;
}
}  // namespace

bool MqNASFilReader::StartsBulkDataCard(const char* line)
{
  size_t n = 0;
  while (n < 8 &&
         ((line[n] >= 'A' && line[n] <= 'Z') || (n > 0 && line[n] >= '0' && line[n] <= '9')))
    ++n;
  if (n < 4 || !IsBulkDataCardName(std::string(line, n))) return false;
  const char* rest = line + n;
  const bool large = *rest == '*';
  if (large) ++rest;
  // free field: the id up to the next comma
  if (*rest == ',') {
    const char* id = rest + 1;
    const char* end = std::strchr(id, ',');
    return IsBulkDataId(id, end ? end : id + std::strlen(id));
  }
  // a tab ends the name field: the id up to the next tab
  if (*rest == '\t') {
    const char* id = rest + 1;
    const char* end = std::strchr(id, '\t');
    return IsBulkDataId(id, end ? end : id + std::strlen(id));
  }
  // fixed field: the name's 8 columns blank after it, the id in the next 8 (16 large)
  const size_t length = std::strlen(line);
  if (length <= 8) return false;
  for (const char* c = rest; c < line + 8; ++c)
    if (*c != ' ') return false;
  const size_t width = large ? 16 : 8;
  const char* id = line + 8;
  return IsBulkDataId(id, id + std::min(width, length - 8));
}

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
  // title of the NASTRAN model it came from). Bulk data written alone (an included file,
  // or a model without executive and case control) is known by its cards.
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
    bool card = StartsBulkDataCard(line);
    for (const char* text : kCards) card = card || std::strstr(line, text) != nullptr;
    if (card) {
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
