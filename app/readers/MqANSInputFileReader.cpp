#include "MqANSInputFileReader.h"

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
constexpr int kMqANSInputFileReaderLibraryType = 22;

// A listing the solver prints (the output of its list commands, each echoed before what it
// prints) is no deck: its list commands ("ELIST,1", "SLIST,3") stand before their titles,
// which begin with one blank (" LIST ALL SELECTED ELEMENTS", " LIST SECTION ID SETS").
struct MqANSListing {
  bool command = false, title = false;

  // Takes the line; true once both are seen.
  bool Take(const KxString& line)
  {
    if (line.StartsWith(KxString(u" LIST "))) title = command;
    const int comma = line.Find(u',');
    if (comma >= 4) {
      KxString name = line.Left(comma);
      name.MakeUpper();
      bool letters = true;
      for (int i = 0; i < name.GetLength() && letters; ++i)
        letters = name[i] >= u'A' && name[i] <= u'Z';
      if (letters && name.Mid(comma - 4) == KxString(u"LIST")) command = true;
    }
    return command && title;
  }
};
}  // namespace

MqANSInputFileReader::MqANSInputFileReader() {}

MqANSInputFileReader::~MqANSInputFileReader()
{
  MqThinReaderRelease(*this, &m_pLibrary, kMqANSInputFileReaderLibraryType);
}

KxFEMReader* MqANSInputFileReader::CreateInstance()
{
  return new (std::nothrow) MqANSInputFileReader;
}

bool MqANSInputFileReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  return fileNames.GetCount() > 0 && IsInterfaceFile(fileNames[0]);
}

bool MqANSInputFileReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  return MqThinReaderInfo(*this, info, u"ANSYS CDB File", u"CDB", u"ANSYS CDB File", u"*.cdb");
}

bool MqANSInputFileReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  if (fileNames.GetCount() > 0 && IsListing(fileNames[0]))
    return SetError(KxMakeLocation("MqANSInputFileReader", "MqANSInputFileReader::Init", __LINE__),
                    KX_ERR_FILE_OPEN,
                    u"An ANSYS listing (the printed output of list commands), which holds no "
                    u"model to show");
  return MqThinReaderInit(*this, &m_pLibrary, kMqANSInputFileReaderLibraryType, fileNames, progress,
                          "MqANSInputFileReader", "MqANSInputFileReader::Init", KX_ERR_FILE_OPEN);
}

bool MqANSInputFileReader::IsInterfaceFile(KxString fileName)
{
  FILE* f = MqThinReaderOpenText(*this, fileName, "MqANSInputFileReader",
                                 "MqANSInputFileReader::IsInterfaceFile()", __LINE__);
  if (!f) return false;
  // The release comment of files the solver writes; archives written by other programs
  // start with the preprocessor, a block or an element type command instead, and command
  // input with a comment of the solver's name. The command language is read in any letter
  // case, and a front end writes its decks (.dat) in lower case: so are the markers found.
  static const char16_t* const kMarkers[] = {
      u"/COM,ANSYS RELEASE", u"/COM,ANSYS", u"/PREP7", u"NBLOCK,", u"EBLOCK,", u"ET,",
      u"*IF,_CDRDOFF"};
  MqANSListing listing;
  return MqSearchWideLines(f, 40, true, [&listing](const KxString& line) {
    for (const char16_t* marker : kMarkers)
      if (line.StartsWithNoCase(KxString(marker))) return true;
    return listing.Take(line);
  });
}

bool MqANSInputFileReader::IsListing(KxString fileName)
{
  FILE* f = MqThinReaderOpenText(*this, fileName, "MqANSInputFileReader",
                                 "MqANSInputFileReader::IsListing()", __LINE__);
  if (!f) return false;
  // A deck's own commands come first where a listing's list titles do.
  MqANSListing listing;
  bool found = false;
  MqSearchWideLines(f, 40, true, [&listing, &found](const KxString& line) {
    static const char16_t* const kDeck[] = {u"/PREP7", u"NBLOCK,", u"EBLOCK,", u"ET,",
                                            u"N,",     u"E,",      u"EN,",     u"/COM,ANSYS"};
    for (const char16_t* marker : kDeck)
      if (line.StartsWithNoCase(KxString(marker))) return true;
    found = listing.Take(line);
    return found;
  });
  return found;
}
