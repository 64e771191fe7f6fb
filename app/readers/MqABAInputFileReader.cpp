/*
 * Recognises ABAQUS input decks from their first 40 lines and leaves describing, opening and
 * releasing to the shared thin-reader helpers. The constructor opens nothing; Init passes
 * m_pLibrary to be filled, and the destructor hands the same pointer back under the same library
 * type.
 */
#include "MqABAInputFileReader.h"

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
#include "MqUnshownFormats.h"
#include "MqVdmThinReader.h"

namespace {
constexpr int kMqABAInputFileReaderLibraryType = 13;
}  // namespace

MqABAInputFileReader::MqABAInputFileReader() {}

MqABAInputFileReader::~MqABAInputFileReader()
{
  MqThinReaderRelease(*this, &m_pLibrary, kMqABAInputFileReaderLibraryType);
}

KxFEMReader* MqABAInputFileReader::CreateInstance()
{
  return new (std::nothrow) MqABAInputFileReader;
}

bool MqABAInputFileReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  return fileNames.GetCount() > 0 && IsInterfaceFile(fileNames[0]);
}

bool MqABAInputFileReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  return MqThinReaderInfo(*this, info, u"ABAQUS Input File", u"ABAINP", u"ABAQUS Input File",
                          u"*.inp");
}

bool MqABAInputFileReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  return MqThinReaderInit(*this, &m_pLibrary, kMqABAInputFileReaderLibraryType, fileNames, progress,
                          "MqABAInputFileReader", "MqABAInputFileReader::Init", KX_ERR_FILE_OPEN);
}

bool MqABAInputFileReader::IsInterfaceFile(KxString fileName)
{
  KxASCIIFile file;
  if (!MqOpenTextFile(file, fileName)) return false;
  KxString line;
  for (int i = 0; i < 40 && MqReadTextLine(file, line); ++i) {
    // Tested on the raw line: the steps below strip blanks and change the case, after which this
    // mixed-case marker could no longer match.
    if (line.Find(KxString(u"*KxF-")) >= 0) return false;
    line.Remove(u' ');
    line.Remove(u'\t');
    line.MakeUpper();
    int bytes = 0;
    const std::unique_ptr<char[]> narrow(line.ToUTF8(&bytes));
    // An LS-DYNA keyword deck holds *NODE too: it is named as what it is, not read.
    if (narrow && MqIsDynaKeywordLine(narrow.get())) return false;
    // Upper case served the keyword check above; the prefixes below are lower case. "*Restart,
    // READ" has by now become "*restart,read".
    line.MakeLower();
    // Prefixes, not whole words: "*Node Output" arrives as "*nodeoutput" and is accepted too.
    if (line.StartsWith(KxString(u"*heading")) || line.StartsWith(KxString(u"*node"))) return true;
    // A restart deck reads its model from an earlier run: taken, so that its refusal says so.
    if (line.StartsWith(KxString(u"*restart,read"))) return true;
  }
  // Reached when the file ends or 40 lines pass without a decision, so a deck with a longer
  // preamble is not recognised.
  return false;
}
