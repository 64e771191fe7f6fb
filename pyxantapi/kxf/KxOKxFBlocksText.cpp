// Colour, material and texture blocks; description, user, internal string and command
// blocks.
#include "KxOKxFBlocksText.h"

#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "KxFBlockLines_p.h"
#include "KxOKxFParser.h"
#include "KxUtf8_p.h"

namespace kxftext {

// Commands blocks are refused beyond this many steps.
const int kMaxCommandSteps = 10000;

// Values inside the range pass through unchanged; 1.2 becomes 1 and -0.5 becomes 0.
float Clamp01(float v)
{
  return v > 1.0f ? 1.0f : (v < 0.0f ? 0.0f : v);
}

}  // namespace kxftext

// ================================================================== colours

KxFColorBlock::KxFColorBlock(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxFColorBlock");
  m_iBlockType = 2;
}

KxFColorBlock::~KxFColorBlock() = default;

// Drops the loaded arrays but keeps the colour count and the format flags from ParseBlock, so a
// later ReadBlock can load the same block again without a new parse.
void KxFColorBlock::FreeBlock()
{
  m_aColors.Free();
  m_aIDs.Free();
  m_bDataRead = false;
}

// First pass: applies the format directives and counts the colour lines without storing them.
// ReadBlock sizes its arrays from this count and then goes back to the saved position to scan the
// values.
bool KxFColorBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  if (!p.IsASCII()) return Error(KxString(u"Binary version of Colors Block is not implemented."));
  m_iNumColors = 0;
  for (std::string_view line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
    if (line[0] == '*') {
      // The keyword line belongs to the next block, so it is handed back for whoever reads on from
      // here.
      p.PushBackLine();
      break;
    }
    const std::string_view word = kxf::FirstWord(line);
    if (word == "%NO_ID") {
      m_bWithID = false;
    } else if (word == "%WITH_ID") {
      m_bWithID = true;
    } else if (word == "%BYTE_COLORS") {
      m_bByteColors = true;
    } else if (word == "%FLOAT_COLORS") {
      m_bByteColors = false;
    } else if (line[0] == '%') {
      return FileError(KxString(u"Unknown Identifier found in block."));
    } else {
      // The count depends on the directives met so far: under %WITH_ID a line such as "7 255 0 0"
      // has four words, the ID and three components. A %WITH_ID line therefore has to come before
      // the lines it applies to.
      if (!p.GetSkipChecks() && kxf::CountWords(line) != (m_bWithID ? 4 : 3))
        return FileError(KxString(
            m_bWithID
                ? u"Error in color values. Each line must contain 4 values when using %WITH_ID"
                : u"Error in color values. Each line must contain 3 values"));
      // The check comes before the increment, which would overflow a signed int at this value.
      if (m_iNumColors == INT_MAX) return FileError(KxString(u"Too many colors in block."));
      m_iNumColors++;
    }
  }
  m_bParsed = true;
  return true;
}

// Second pass: loads the values counted by ParseBlock and brings them to the range 0..1, whatever
// form the file uses. A second call returns at once until FreeBlock is called.
bool KxFColorBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  m_aColors.Free();
  m_aIDs.Free();
  if (m_iNumColors > 0 && (!m_aColors.Alloc(m_iNumColors, -1, true) ||
                           (m_bWithID && !m_aIDs.Alloc(m_iNumColors, -1, true))))
    return Error(KxString(u"Error allocating memory for colors"));
  // A line that does not scan leaves black and no ID rather than stale memory.
  if (m_iNumColors > 0) {
    m_aColors.SetAllZero();
    if (m_bWithID) m_aIDs.SetAll(-1);
  }
  if (!SkipHeader()) {
    FreeBlock();
    return FileError(KxString(u"Error skipping directives"));
  }
  // A null ID pointer stands for lines that carry no ID; the ID array is not allocated in that
  // case.
  if (!Read3DData(m_bWithID ? m_aIDs.GetData() : nullptr, m_aColors.GetData(), nullptr,
                  m_iNumColors)) {
    FreeBlock();
    return FileError(KxString(u"Error reading color values"));
  }
  for (int i = 0; i < m_iNumColors; i++) {
    KxVector& c = m_aColors[i];
    // Scaling has to come before clamping: a byte value of 128 becomes about 0.502 here, while
    // clamping it first would turn it into 1.
    if (m_bByteColors) c.Set(c.x / 255.0f, c.y / 255.0f, c.z / 255.0f);
    c.Set(kxftext::Clamp01(c.x), kxftext::Clamp01(c.y), kxftext::Clamp01(c.z));
  }
  // Set only after everything has succeeded, so that a failed read is tried again on the next call
  // instead of passing for loaded data.
  m_bDataRead = true;
  return true;
}

// Writes from the loaded arrays, so both ParseBlock and ReadBlock must have run: a block that was
// parsed but not read holds no colours yet and is refused. The refusals come before the header, so
// they leave nothing in the output.
bool KxFColorBlock::WriteBlock()
{
  if (!m_bParsed) return Error(KxString(u"Block not parsed"));
  if (m_aColors.GetCount() == 0) return Error(KxString(u"No colors in block"));
  KxFParser& p = *m_pParser;
  if (!p.IsASCII()) return Error(KxString(u"Cannot write binary color values"));
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  if (m_bWithID) p.WriteLine(KxString(u"%WITH_ID"));
  // Byte colours are the default of readers: float colours must say so to read back.
  p.WriteLine(KxString(m_bByteColors ? u"%BYTE_COLORS" : u"%FLOAT_COLORS"));
  // Stored colours are 0..1; byte colours go back to 0..255 so that they read back alike.
  const double scale = m_bByteColors ? 255.0 : 1.0;
  // Runs over the array's own count, not the parsed one. An ID array shorter than the colours
  // gives -1 for the missing IDs, the same value ReadBlock presets.
  for (int i = 0; i < m_aColors.GetCount(); i++) {
    const KxVector& c = m_aColors[i];
    if (m_bWithID)
      p.WriteLineFormatted(u"%d %g %g %g", i < m_aIDs.GetCount() ? m_aIDs[i] : -1, c.x * scale,
                           c.y * scale, c.z * scale);
    else
      p.WriteLineFormatted(u"%g %g %g", c.x * scale, c.y * scale, c.z * scale);
  }
  return WriteEndOfBlock();
}

// ================================================================== materials

KxFMaterialBlock::KxFMaterialBlock(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxFMaterialBlock");
  m_iBlockType = 3;
}

KxFMaterialBlock::~KxFMaterialBlock() = default;

// Reads the values themselves, not just their number: a material is a handful of directives, so
// they go straight into the members and ReadBlock has nothing left to load.
bool KxFMaterialBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  if (!p.IsASCII())
    return Error(KxString(u"Binary version of Materials Block is not implemented."));
  struct ColorDirective {
    const char* word;
    float* rgb;
  };
  // The table points at the member arrays, so storing through rgb changes the block directly. A
  // directive refused half-way leaves the components read before it in place.
  const ColorDirective colors[] = {{"%AMBIENT", m_afAmbient},
                                   {"%DIFFUSE", m_afDiffuse},
                                   {"%SPECULAR", m_afSpecular},
                                   {"%EMISSIVE", m_afEmissive}};
  for (std::string_view line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
    if (line[0] == '*') {
      p.PushBackLine();
      break;
    }
    const std::string_view word = kxf::FirstWord(line);
    // The directive itself is counted, so "%AMBIENT 0.1 0.2 0.3" gives 4 and "%ALPHA 0.5" gives 2.
    const int words = kxf::CountWords(line);
    bool known = false;
    for (const ColorDirective& d : colors) {
      if (word != d.word) continue;
      known = true;
      if (words != 4)
        return FileError(KxString(u"Not 3 parameters to ") + kxf::LineText(word) +
                         KxString(u" section"));
      // The directive word is taken off first, so that the three reads below start at the first
      // number and move along the line through the shared view.
      std::string_view rest = line;
      kxf::NextWord(rest);
      for (int k = 0; k < 3; k++) {
        d.rgb[k] = 0.0f;
        if (!ReadLineField(line, rest, &d.rgb[k])) return false;
      }
    }
    // The colour was handled in the inner loop, whose own continue moves to the next table entry
    // and not to the next line.
    if (known) continue;
    if (word == "%SHININESS" || word == "%ALPHA") {
      if (words != 2)
        return FileError(KxString(u"Not 1 parameter to ") + kxf::LineText(word) +
                         KxString(u" section"));
      if (!kxf::ReadSecondWord(*this, line, word == "%ALPHA" ? &m_fAlpha : &m_fShininess))
        return false;
      continue;
    }
    // There is no branch for plain value lines, so a line that starts with anything but the six
    // known directives ends the parse here.
    return FileError(KxString(u"Unknown Identifier found in block."));
  }
  m_bParsed = true;
  return true;
}

// Moves the parser past the block's body and marks the block as read; the values have been in the
// members since ParseBlock.
bool KxFMaterialBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  SkipHeader();  // the whole body is directives: nothing follows them
  m_bDataRead = true;
  return true;
}

// Needs ParseBlock but not ReadBlock, since the parse already filled in the values written here.
bool KxFMaterialBlock::WriteBlock()
{
  if (!m_bParsed) return Error(KxString(u"Block not parsed"));
  KxFParser& p = *m_pParser;
  if (!p.IsASCII()) return Error(KxString(u"Cannot write binary material values"));
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  // These are format strings, so the doubled percent sign prints a single one: the line comes out
  // as "%AMBIENT 0.1 0.2 0.3", which ParseBlock accepts.
  const struct {
    const char16_t* format;
    const float* rgb;
  } colors[] = {{u"%%AMBIENT %g %g %g", m_afAmbient},
                {u"%%DIFFUSE %g %g %g", m_afDiffuse},
                {u"%%SPECULAR %g %g %g", m_afSpecular},
                {u"%%EMISSIVE %g %g %g", m_afEmissive}};
  for (const auto& c : colors)
    p.WriteLineFormatted(c.format, static_cast<double>(c.rgb[0]), static_cast<double>(c.rgb[1]),
                         static_cast<double>(c.rgb[2]));
  p.WriteLineFormatted(u"%%SHININESS %g", static_cast<double>(m_fShininess));
  p.WriteLineFormatted(u"%%ALPHA %g", static_cast<double>(m_fAlpha));
  return WriteEndOfBlock();
}

// ================================================================== textures

KxFTextureBlock::KxFTextureBlock(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxFTextureBlock");
  m_iBlockType = 19;
}

KxFTextureBlock::~KxFTextureBlock()
{
  // The block owns its pixel buffer, which has to come from new[], whether ReadBlock made it or
  // SetTextureData handed it over.
  delete[] m_pTextureData;
}

// Three bytes per pixel: 640 x 480 gives 921600. A negative width or height gives -1, which
// ReadBlock and WriteBlock refuse; a product too large for 64 bits is capped at LLONG_MAX, which
// they refuse as too big.
long long KxFTextureBlock::GetByteCount() const
{
  if (m_iWidth < 0 || m_iHeight < 0) return -1;
  // Two ints multiply within 64 bits; the factor 3 may not: such sizes fit no file.
  const long long pixels = static_cast<long long>(m_iWidth) * m_iHeight;
  return pixels > LLONG_MAX / 3 ? LLONG_MAX : pixels * 3;
}

KxString KxFTextureBlock::GetInfoText()
{
  return KxFBlock::GetInfoText() + KxString::Formatted(u"\nName: %s", ~m_sName) +
         KxString::Formatted(u"\nSize: %d x %d", m_iWidth, m_iHeight) +
         KxString::Formatted(u"\nCategory: %s (%d)", m_iCategory == 1 ? u"Snapshot" : u"Texture",
                             m_iCategory);
}

// Counts pixels. For a negative size the byte count is -1, and integer division by 3 turns that
// into 0; counts above INT_MAX are capped.
int KxFTextureBlock::GetNumItems()
{
  const long long n = GetByteCount() / 3;
  return n > INT_MAX ? INT_MAX : static_cast<int>(n < 0 ? 0 : n);
}

// The pointer is cleared after the delete because the destructor, SetTextureData and ReadBlock
// delete it again. Name, size and category stay, so the pixels can be reloaded.
void KxFTextureBlock::FreeBlock()
{
  delete[] m_pTextureData;
  m_pTextureData = nullptr;
  m_bDataRead = false;
}

// Takes ownership of the buffer and releases the old one, unless the same pointer is handed in
// again. Width and height are not touched: they must already match the buffer, because WriteBlock
// writes GetByteCount() bytes from it.
void KxFTextureBlock::SetTextureData(unsigned char* data)
{
  if (data != m_pTextureData) delete[] m_pTextureData;
  m_pTextureData = data;
}

// Reads the header and leaves the pixels in the file. The header holds its own size, the data
// size, an 80-byte name, width and height, 96 bytes in all, and from 100 bytes on the category as
// well.
bool KxFTextureBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  if (p.IsASCII())
    return Error(KxString(u"ASCII version of Textures Block is not implemented yet."));
  int header[2] = {0, 0};
  if (!p.ReadInts(header, 2)) return FileError(KxString(u"Error reading block header"));
  if (!CheckHeaderSize(header[0], 96)) return false;
  const KxString name = p.ReadC80AsString();
  int size[2] = {0, 0};
  int category = 0;
  bool ok = !p.HasError() && p.ReadInts(size, 2);
  // The category is a whole field: header sizes of 97 to 99 carry none.
  if (ok && header[0] >= 100) ok = p.ReadInts(&category, 1);
  // Skips what the header holds beyond the fields read: 4 bytes for a size of 104, where the
  // category was read, and 2 bytes for a size of 98, where it was not.
  if (ok) ok = p.SkipBytes(header[0] - (header[0] >= 100 ? 100LL : 96LL));
  if (!ok) return FileError(KxString(u"Error reading block header"));
  // The members change only once the whole header has been read, so a truncated header leaves the
  // earlier values alone.
  m_sName = name;
  m_iWidth = size[0];
  m_iHeight = size[1];
  m_iCategory = category;
  if (!CheckEndOfBlock(header[1])) return false;
  m_bParsed = true;
  return true;
}

bool KxFTextureBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  if (!SkipHeader()) return FileError(KxString(u"Error skipping header"));
  KxFParser& p = *m_pParser;
  kxf::DataSectionScope section(p);
  if (!section.Start(m_iDataSize)) return TakeParserError("KxFTextureBlock::ReadBlock()");
  // The pixel count comes from the header: it must fit the loaded section before the
  // buffer is made.
  const long long bytes = GetByteCount();
  if (bytes < 0 || bytes > section.Remaining())
    return FileError(KxString(u"Error reading texture values"));
  delete[] m_pTextureData;
  // At least one byte is allocated, so that an empty texture still has a non-null buffer;
  // WriteBlock takes a null pointer to mean that no data was loaded.
  m_pTextureData = new (std::nothrow) unsigned char[bytes > 0 ? static_cast<size_t>(bytes) : 1];
  if (!m_pTextureData) return Error(KxString(u"Error allocating memory texture"));
  if (bytes > 0 && !p.ReadBytes(m_pTextureData, static_cast<int>(bytes))) {
    // Releases the partly filled buffer, so that WriteBlock cannot write it out later.
    FreeBlock();
    return FileError(KxString(u"Error reading texture values"));
  }
  m_bDataRead = true;
  return true;
}

// Asks for pixel data rather than for a parsed block, so a texture filled through SetTextureData
// can be written too.
bool KxFTextureBlock::WriteBlock()
{
  KxFParser& p = *m_pParser;
  if (p.IsASCII()) return Error(KxString(u"Cannot write ascii texture values"));
  // Refusals come before the header, so that a failed write leaves no half block.
  if (!m_pTextureData) return Error(KxString(u"No texture data available"));
  const long long bytes = GetByteCount();
  // The size is passed on as an int below, so it has to fit one before the casts.
  if (bytes < 0 || bytes > INT_MAX) return Error(KxString(u"Illegal texture size"));
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  // The pixels go into the data section first because the block header states the stored size,
  // which is known only once the section is finished. The section itself is sent last, after the
  // header fields.
  if (!p.StartWriteDataBlock(static_cast<int>(bytes)))
    return SetAllocError(KX_LOC("KxFTextureBlock::WriteBlock()"));
  p.Write(m_pTextureData, static_cast<int>(bytes));
  int dataSize = 0;
  bool ok = !p.HasError() && p.FinishWriteDataBlock(&dataSize);
  // 100 is the header size: two ints, the 80-byte name and three more ints. The order must match
  // the reads in ParseBlock, which looks for the category because the size reaches 100.
  ok = ok && p.Write(100) && p.Write(dataSize) && p.WriteC80(m_sName) && p.Write(m_iWidth) &&
       p.Write(m_iHeight) && p.Write(m_iCategory) && p.WriteDataBlock();
  if (!ok) return FileError(KxString(u"Error writing data block to file"));
  return WriteEndOfBlock();
}

// ================================================================== descriptions

KxFDescriptionBlock::KxFDescriptionBlock(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxFDescriptionBlock");
  m_iBlockType = 4;
}

KxFDescriptionBlock::~KxFDescriptionBlock() = default;

// Collects the whole text between %BEGIN and %END in one pass, so ReadBlock has nothing to load.
// %BEGIN has to be the first line read.
bool KxFDescriptionBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  if (!p.IsASCII())
    return Error(KxString(u"Binary version of Description Block is not implemented."));
  std::string_view line = p.ReadLineBytes();
  if (kxf::FirstWord(line) != "%BEGIN")
    return FileError(KxString(u"%BEGIN not found in *DESCRIPTION block"));
  std::string text;
  for (line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
    // A line starting with '*' before %END means the end line is absent, so the block is refused.
    // For the same reason the text itself cannot contain a line that begins with '*'.
    if (line[0] == '*') break;
    if (kxf::FirstWord(line) == "%END") {
      m_sDescription = kxf::LineText(text);
      m_bParsed = true;
      return true;
    }
    // Lines are joined as they were read, with no separator added; conversion to a string waits
    // until the text is complete.
    text.append(line.data(), line.size());
  }
  return FileError(KxString(u"No end of description block found. Missing %END"));
}

// Only moves the parser past the body, up to and including %END; the text was stored by
// ParseBlock.
bool KxFDescriptionBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  KxFParser& p = *m_pParser;
  for (std::string_view line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
    if (line[0] == '*') {
      p.PushBackLine();
      break;
    }
    if (kxf::FirstWord(line) == "%END") break;
  }
  m_bDataRead = true;
  return true;
}

bool KxFDescriptionBlock::WriteBlock()
{
  if (!m_bParsed) return Error(KxString(u"Block not parsed"));
  KxFParser& p = *m_pParser;
  if (!p.IsASCII()) return Error(KxString(u"Cannot write a description block to a binary file"));
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  p.WriteLine(KxString(u"%BEGIN"));
  p.WriteText(m_sDescription);
  const int n = m_sDescription.GetLength();
  // %END is recognised as the first word of a line, so a text without a final line end gets one
  // here. A text that already has one is left alone, which keeps it from growing with each copy.
  if (n > 0 && m_sDescription[n - 1] != u'\n') p.WriteLine(KxString(u""));
  p.WriteLine(KxString(u"%END"));
  return !p.HasError();
}

// ================================================================== user blocks

KxFUserBlock::KxFUserBlock(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxFUserBlock");
  m_iBlockType = 20;
}

KxFUserBlock::~KxFUserBlock() = default;

// The content is not interpreted, neither here nor in ReadBlock: both passes just step over it.
bool KxFUserBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  if (p.IsASCII()) {
    kxf::SkipTextBody(p);
  } else {
    int header[2] = {0, 0};
    // The header size includes the two ints just read, so 8 is taken off: a header of 20 bytes
    // leaves 12 to skip.
    if (!p.ReadInts(header, 2) || !p.SkipBytes(header[0] - 8LL))
      return FileError(KxString(u"Error reading block header"));
    if (!CheckEndOfBlock(header[1])) return false;
  }
  m_bParsed = true;
  return true;
}

bool KxFUserBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  KxFParser& p = *m_pParser;
  if (p.IsASCII()) {
    kxf::SkipTextBody(p);
  } else {
    if (!SkipHeader()) return FileError(KxString(u"Error skipping header"));
    // Skips the bytes as stored, without opening a data section, since nothing looks at them.
    if (!p.SkipBytes(m_iDataSize)) return FileError(KxString(u"Error skipping data"));
  }
  m_bDataRead = true;
  return true;
}

// ================================================================== internal strings

KxFInternalStringBlock::KxFInternalStringBlock(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxFInternalStringBlock");
  m_iBlockType = 21;
}

KxFInternalStringBlock::~KxFInternalStringBlock() = default;

// The text is filled in by ReadBlock, so after a parse alone this shows just the general part.
KxString KxFInternalStringBlock::GetInfoText()
{
  return KxFBlock::GetInfoText() + KxString(u"\n") + m_sString;
}

// Checks the block's frame and steps over the text, which is loaded by ReadBlock.
bool KxFInternalStringBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  if (p.IsASCII()) {
    kxf::SkipTextBody(p);
  } else {
    int header[2] = {0, 0};
    if (!p.ReadInts(header, 2)) return FileError(KxString(u"Error reading block header"));
    if (!CheckHeaderSize(header[0], 8)) return false;
    if (!p.SkipBytes(header[0] - 8LL)) return FileError(KxString(u"Error reading block header"));
    if (!CheckEndOfBlock(header[1])) return false;
  }
  m_bParsed = true;
  return true;
}

bool KxFInternalStringBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  KxFParser& p = *m_pParser;
  if (p.IsASCII()) {
    // Leading directive lines are not part of the text; after "%STRING" every line is,
    // so that a text that itself begins with '%' lines (the definitions of precomputed
    // items do) survives a text file.
    std::string text;
    std::string_view line = p.ReadLineBytes();
    while (!line.empty() && line[0] == '%') {
      // Tested before the next line is read, because that read replaces the line. With "%STRING"
      // followed by "%A", the loop steps to "%A" and stops, so "%A" becomes the first line of the
      // text.
      const bool textFollows = kxf::FirstWord(line) == "%STRING";
      line = p.ReadLineBytes();
      if (textFollows) break;
    }
    for (; !line.empty(); line = p.ReadLineBytes()) {
      // Even after %STRING a line that starts with '*' ends the text.
      if (line[0] == '*') {
        p.PushBackLine();
        break;
      }
      text.append(line.data(), line.size());
    }
    m_sString = kxf::LineText(text);
  } else {
    if (!SkipHeader()) return FileError(KxString(u"Error skipping header"));
    kxf::DataSectionScope section(p);
    int size = 0;
    if (!section.Start(m_iDataSize, &size))
      return TakeParserError("KxFInternalStringBlock::ReadBlock()");
    // The text is taken from the loaded section, whose size is what the file really
    // holds; it ends at a zero byte when there is one.
    const char* bytes = size > 0 ? reinterpret_cast<const char*>(p.TakeDataBlockBytes(size)) : "";
    if (!bytes) return SetAllocError(KX_LOC("KxFInternalStringBlock::ReadBlock()"));
    // For the 7 bytes "abc", zero, "xyz" the length becomes 3; without a zero byte all loaded
    // bytes are used. An empty section skips the search and gives an empty string.
    const void* zero = size > 0 ? std::memchr(bytes, 0, static_cast<size_t>(size)) : nullptr;
    const size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - bytes)
                          : static_cast<size_t>(size);
    m_sString = KxFBytesToString(bytes, n);
  }
  m_bDataRead = true;
  return true;
}

bool KxFInternalStringBlock::WriteBlock()
{
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  KxFParser& p = *m_pParser;
  if (p.IsASCII()) {
    const int length = m_sString.GetLength();
    // The marker is needed only for a text that begins with '%': without it ReadBlock would drop
    // the leading lines as directives.
    if (length > 0 && m_sString[0] == u'%') p.WriteLine(KxString(u"%STRING"));
    // The text's lines come back with their line ends: one that ends in a line end is
    // written as it is, so that a copy of a copy is the same.
    if (length > 0 && m_sString[length - 1] == u'\n')
      p.WriteText(m_sString);
    else
      p.WriteLine(m_sString);
    return WriteEndOfBlock();
  }
  // The binary form stores UTF-8, so the size is counted in bytes and can exceed the number of
  // characters.
  const std::string bytes = KxUtf8(m_sString);
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return Error(KxString(u"String too long"));
  const int n = static_cast<int>(bytes.size());
  if (!p.StartWriteDataBlock(n))
    return SetAllocError(KX_LOC("KxFInternalStringBlock::WriteBlock()"));
  p.Write(bytes.data(), n);
  int dataSize = 0;
  bool ok = !p.HasError() && p.FinishWriteDataBlock(&dataSize);
  // The header here is just two ints, hence the size 8. As with textures, the data section is
  // finished first to learn its stored size and sent after the header.
  ok = ok && p.Write(8) && p.Write(dataSize) && p.WriteDataBlock();
  if (!ok) return FileError(KxString(u"Error writing data block to file"));
  return WriteEndOfBlock();
}

// ================================================================== commands

KxFPyxantCommandBlock::KxFPyxantCommandBlock(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxFPyxantCommandBlock");
  m_iBlockType = 14;
}

KxFPyxantCommandBlock::~KxFPyxantCommandBlock() = default;

// Leaves the step count and the commands per step alone: they come from ParseBlock, and ReadBlock
// needs them to load the block again.
void KxFPyxantCommandBlock::DropSteps()
{
  m_aCommands.Free();
  m_aFirstCommand.Free();
  m_aStepNames.Free();
  m_aStepTimes.Free();
  m_aStepNumbers.Free();
}

void KxFPyxantCommandBlock::FreeBlock()
{
  DropSteps();
  m_bDataRead = false;
}

// First pass: counts the steps and the commands in each, and takes the startup flag and the name.
// ReadBlock repeats the same step rule, so a change to one must be made in the other.
bool KxFPyxantCommandBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  if (!p.IsASCII()) return Error(KxString(u"Binary version of Commands Block is not implemented."));
  m_aNumCommands.Free();
  // There is a first step from the start, so commands that come before any %STEP line have a place
  // to be counted.
  if (!m_aNumCommands.Add(0)) return Error(KxString(u"Error Allocation memory"));
  m_iNumSteps = 1;
  bool commandSeen = false;
  for (std::string_view line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
    if (line[0] == '*') {
      p.PushBackLine();
      break;
    }
    const std::string_view word = kxf::FirstWord(line);
    if (word == "%STARTUP") {
      m_bStartup = true;
    } else if (word == "%NAME") {
      m_sName = GetQuotedText(kxf::LineText(line));
    } else if (word == "%STEP") {
      // Before the first command, %STEP lines all refer to the step that already exists. After it,
      // each one opens a new step: "%STEP 1", "a", "b", "%STEP 2", "c" gives two steps with 2 and
      // 1 commands.
      if (!commandSeen) continue;
      if (m_iNumSteps >= kxftext::kMaxCommandSteps)
        return FileError(KxString::Formatted(u"Too many steps in block (more than %d).",
                                             kxftext::kMaxCommandSteps));
      if (!m_aNumCommands.Add(0)) return Error(KxString(u"Error Allocation memory"));
      m_iNumSteps++;
    } else if (word == "%STEPNAME" || word == "%STEPTIME") {
    } else if (line[0] == '%') {
      return FileError(KxString(u"Illegal directive found."));
    } else {
      int& count = m_aNumCommands[m_iNumSteps - 1];
      if (count == INT_MAX) return FileError(KxString(u"Too many commands in block."));
      count++;
      commandSeen = true;
    }
  }
  m_bParsed = true;
  return true;
}

// Second pass: stores the commands of all steps in one flat array, with an offset per step, using
// the counts from ParseBlock.
bool KxFPyxantCommandBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  KxFParser& p = *m_pParser;
  DropSteps();
  long long total = 0;
  // Summed in 64 bits because each count alone may reach INT_MAX.
  for (int s = 0; s < m_iNumSteps; s++) total += m_aNumCommands[s];
  if (total > INT_MAX) return Error(KxString(u"Error allocating memory"));
  if (m_iNumSteps < 1 || !m_aFirstCommand.Alloc(m_iNumSteps, -1, true) ||
      !m_aStepNames.Alloc(m_iNumSteps, -1, true) || !m_aStepTimes.Alloc(m_iNumSteps, -1, true) ||
      !m_aStepNumbers.Alloc(m_iNumSteps, -1, true) ||
      (total > 0 && !m_aCommands.Alloc(static_cast<int>(total), -1, true))) {
    DropSteps();
    return Error(KxString(u"Error allocating memory"));
  }
  int first = 0;
  for (int s = 0; s < m_iNumSteps; s++) {
    // Running sum of the counts: 2, 1 and 3 commands give the offsets 0, 2 and 3. A step without
    // commands shares its offset with the next one.
    m_aFirstCommand[s] = first;
    first += m_aNumCommands[s];
    // Defaults for a first step that has no %STEP line: empty name, time 0 and number 1.
    m_aStepNames[s] = KxString(u"");
    m_aStepTimes[s] = 0.0f;
    m_aStepNumbers[s] = 1;
  }
  int step = 0;
  int stored = 0;  // commands of the current step
  bool commandSeen = false;
  for (std::string_view line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
    if (line[0] == '*') {
      p.PushBackLine();
      break;
    }
    const std::string_view word = kxf::FirstWord(line);
    if (word == "%STEP") {
      // commandSeen is never reset, so steps without commands after the first command still get
      // their own index, as they did in the count.
      if (commandSeen) step++;
      // The file must still be the one the first pass counted.
      if (step >= m_iNumSteps) {
        DropSteps();
        return FileError(KxString(u"Internal error. Wrong number of steps."));
      }
      if (!kxf::ReadSecondWord(*this, line, &m_aStepNumbers[step])) {
        DropSteps();
        return false;
      }
      // Repeated %STEP lines before the first command describe the same step again, so name and
      // time from an earlier one are cleared.
      m_aStepNames[step] = KxString(u"");
      // FLT_MAX stays as the time of a step that has a %STEP line but no %STEPTIME after it.
      m_aStepTimes[step] = FLT_MAX;
      stored = 0;
    } else if (word == "%STEPNAME") {
      m_aStepNames[step] = GetQuotedText(kxf::LineText(line));
    } else if (word == "%STEPTIME") {
      if (!kxf::ReadSecondWord(*this, line, &m_aStepTimes[step])) {
        DropSteps();
        return false;
      }
    } else if (line[0] != '%') {
      // Checked before storing: one command too many would land in the next step's range or past
      // the end of the array.
      if (stored >= m_aNumCommands[step]) {
        DropSteps();
        return FileError(KxString(u"Internal error. Wrong number of commands."));
      }
      // With offsets 0 and 2, the first command of the second step goes to index 2.
      m_aCommands[m_aFirstCommand[step] + stored++] = kxf::LineText(line);
      commandSeen = true;
    }
  }
  m_bDataRead = true;
  return true;
}

bool KxFPyxantCommandBlock::WriteBlock()
{
  return Error(KxString(u"KxFPyxantCommandBlock::WriteBlock, not implemented yet"));
}
