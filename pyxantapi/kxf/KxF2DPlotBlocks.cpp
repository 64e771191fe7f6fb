// The 2D plot series and plot data blocks.
#include "KxF2DPlotBlocks.h"

#include <cfloat>
#include <climits>
#include <new>
#include <string_view>

#include "KxFBlockLines_p.h"
#include "KxFViewpointBlock.h"
#include "KxOKxFParser.h"

namespace kxfplot {

// The factory switches on these numbers, and the series and data constructors store them in
// `m_iBlockType`, so a block built for a type also reports that type.
const int kSeriesType = 15, kDataType = 33, kViewpointType = 13;
// Text lines the writer produces stay below this many characters.
const int kMaxLineLength = 8191;

template <class T>
KxFBlock* Make(KxFParser* parser, int id)
{
  // The nothrow form makes a failed allocation of the block come back as null instead of an
  // exception.
  return new (std::nothrow) T(parser, id);
}

// A directive's quoted text.
KxString QuotedText(std::string_view line)
{
  return KxFBlock::GetQuotedText(kxf::LineText(line));
}

// The line without its line end.
KxString LineWithoutEnd(std::string_view line)
{
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return kxf::LineText(line);
}

bool IsTrimmed(char16_t c)
{
  return c <= u' ';
}

// The fields of a table line: split at the separator except inside double quotes; each
// field without white space and control characters at its ends and without its quotes.
// The line ends at its first blank field.
void SplitFields(const KxString& line, char16_t separator, KxStringArray& fields)
{
  // The caller's array is emptied first, so it can be reused from line to line. With a comma as
  // separator, `1, "a,b" ,,4` gives the two fields `1` and `a,b`; the empty third field ends the
  // line and the 4 is not taken.
  fields.Free();
  const int n = line.GetLength();
  int start = 0;
  // `start` may equal the length: after a trailing separator this yields one more, empty field,
  // which ends the loop through the blank test.
  while (start <= n) {
    bool quoted = false;
    int end = start;
    // Every double quote flips the state, so a quote that is never closed takes in the rest of the
    // line, separators included.
    while (end < n && (quoted || line[end] != separator)) {
      if (line[end] == u'"') quoted = !quoted;
      end++;
    }
    int a = start, b = end;
    while (a < b && IsTrimmed(line[a])) a++;
    while (b > a && IsTrimmed(line[b - 1])) b--;
    KxString field = line.Mid(a, b - a);
    field.Remove(u'"');
    // Removing the quotes can expose blanks that stood inside them, as in `" x "`, hence a second
    // trim. A field of nothing but quotes and blanks is empty by now and ends the line too.
    field.Trim(true);
    if (field.IsEmpty()) return;
    fields.Add(field);
    start = end + 1;
  }
}

// Names-line fields: a run of separators counts once, a separator at the end opens no
// field, separators inside double quotes do not count.
int CountNameFields(const KxString& line, char16_t separator)
{
  // ParseBlock sizes the table by this count. `"a,b",c,` with a comma gives 2: the first comma is
  // quoted, the second closes a field, and the last one has nothing after it to open another.
  int count = 0;
  bool inField = false;
  bool quoted = false;
  for (int i = 0; i < line.GetLength(); i++) {
    const char16_t c = line[i];
    if (c == u'"') quoted = !quoted;
    if (!quoted && c == separator) {
      inField = false;
    } else if (!inField) {
      inField = true;
      count++;
    }
  }
  return count;
}

// "TAB", "SPACE" or one character, bare or enclosed in double quotes; 0 for anything
// else.
char16_t SeparatorFromText(KxString text)
{
  // Trimming comes before the quotes are taken off, so a blank inside quotes survives as a
  // one-character separator. An empty text, or a longer one that is neither keyword, ends at 0,
  // which ParseBlock reports as an illegal separator.
  text.Trim(false);
  if (text.GetLength() >= 2 && text[0] == u'"' && text[text.GetLength() - 1] == u'"')
    text = text.Mid(1, text.GetLength() - 2);
  if (text == u"TAB") return u'\t';
  if (text == u"SPACE") return u' ';
  if (text.GetLength() == 1) return text[0];
  return 0;
}

// Inverse of SeparatorFromText: tab and space go out as words because they could not be told apart
// from padding in the directive line. A keyword changed here must change there as well.
KxString SeparatorText(char16_t c)
{
  if (c == u'\t') return KxString(u"TAB");
  if (c == u' ') return KxString(u"SPACE");
  const char16_t one[2] = {c, 0};
  return KxString(one);
}

// Collects fields into lines joined by the separator; a field that would take a line
// past the length limit starts a new line.
class LineJoiner {
 public:
  // Keeps a reference to the parser, which must outlive the joiner. Nothing is written on
  // destruction, so the last line needs a call to Flush.
  LineJoiner(KxFParser& parser, char16_t separator) : m_parser(parser), m_separator(separator) {}
  void Add(const KxString& field)
  {
    // The extra 1 is the separator. A line of 8185 characters still takes a field of 5 (8185 + 1 +
    // 5 = 8191), while a field of 6 opens a new line. A single field longer than the limit is not
    // split but goes out on a line of its own.
    if (m_bStarted && m_line.GetLength() + 1 + field.GetLength() > kMaxLineLength) Flush();
    if (m_bStarted) {
      const char16_t sep[2] = {m_separator, 0};
      m_line += KxString(sep);
    }
    m_line += field;
    // Tracked apart from the text because an empty field also starts a line: the field after it
    // must still get its separator.
    m_bStarted = true;
  }
  void Flush()
  {
    if (m_bStarted) m_parser.WriteLine(m_line);
    m_line = KxString(u"");
    m_bStarted = false;
  }

 private:
  KxFParser& m_parser;
  char16_t m_separator;
  KxString m_line{u""};
  bool m_bStarted = false;
};

}  // namespace kxfplot

// Picks the creating function for a block type; null tells the caller that the type is not one of
// these three.
KxFBlockFactory KxFPlotAndViewpointBlockFactory(int type)
{
  switch (type) {
    case kxfplot::kSeriesType:
      return kxfplot::Make<KxF2DPlotSeriesBlock>;
    case kxfplot::kDataType:
      return kxfplot::Make<KxF2DPlotDataBlock>;
    case kxfplot::kViewpointType:
      return kxfplot::Make<KxFViewpointBlock>;
    default:
      return nullptr;
  }
}

// ================================================================== series

KxF2DPlotSeriesBlock::KxF2DPlotSeriesBlock(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxF2DPlotSeriesBlock");
  m_iBlockType = kxfplot::kSeriesType;
}

KxF2DPlotSeriesBlock::~KxF2DPlotSeriesBlock()
{
  DropSeries();
}

// The X, Y and colour arrays are allocated and released together, so other methods can test one
// pointer for all three. Setting them to null lets this run repeatedly, as it does from a failed
// read, FreeBlock and the destructor.
void KxF2DPlotSeriesBlock::DropSeries()
{
  delete[] m_paXValues;
  delete[] m_paYValues;
  delete[] m_pafSeriesColors;
  m_paXValues = nullptr;
  m_paYValues = nullptr;
  m_pafSeriesColors = nullptr;
}

// Releases the points but keeps the series count and axis data from the parse. Clearing
// `m_bDataRead` is what makes the next ReadBlock load the points again instead of returning at
// once.
void KxF2DPlotSeriesBlock::FreeBlock()
{
  DropSeries();
  m_bDataRead = false;
}

// Replaces the arrays, so earlier points and colours are lost even when the new allocation fails.
// On a partial failure everything is dropped, which keeps the rule that the three pointers are all
// set or all null.
bool KxF2DPlotSeriesBlock::AllocSeries(int n)
{
  DropSeries();
  if (n < 1) return false;
  m_paXValues = new (std::nothrow) KxFloatArray[n];
  m_paYValues = new (std::nothrow) KxFloatArray[n];
  m_pafSeriesColors = new (std::nothrow) float[3 * static_cast<size_t>(n)];
  if (!m_paXValues || !m_paYValues || !m_pafSeriesColors) {
    DropSeries();
    return false;
  }
  // A series starts with the colour -1, -1, -1, the same values the binary writer uses for a block
  // without a colour array.
  for (int i = 0; i < 3 * n; i++) m_pafSeriesColors[i] = -1.0f;
  return true;
}

// Sizes the block for being filled by code instead of from a file: call it before AddPoint,
// SetSeriesValues or SetSeriesColor. Points already present are discarded, and a count of zero or
// less just empties the arrays.
bool KxF2DPlotSeriesBlock::SetNumSeries(int n)
{
  m_iNumSeries = n;
  if (n <= 0) {
    DropSeries();
    return true;
  }
  if (!AllocSeries(n) || !m_asSeriesNames.Alloc(n, -1, true) || !m_asSeriesUnits.Alloc(n, -1, true))
    return SetAllocError(KX_LOC("KxF2DPlotSeriesBlock::SetNumSeries()"));
  return true;
}

// `series` must lie in 0 to `m_iNumSeries` - 1. Without arrays the result is false; testing the X
// pointer is enough because the Y array exists whenever the X array does.
bool KxF2DPlotSeriesBlock::AddPoint(int series, float x, float y)
{
  return m_paXValues && m_paXValues[series].Add(x) && m_paYValues[series].Add(y);
}

// The two arrays may differ in length. WriteBlock takes the number of points from X, writes
// FLT_MAX where Y is shorter and leaves surplus Y values out.
bool KxF2DPlotSeriesBlock::SetSeriesValues(int series, KxFloatArray x, KxFloatArray y)
{
  if (!m_paXValues) return true;
  m_paXValues[series] = x;
  m_paYValues[series] = y;
  return true;
}

int KxF2DPlotSeriesBlock::GetNumPoints(int series) const
{
  return m_paXValues ? m_paXValues[series].GetCount() : 0;
}

bool KxF2DPlotSeriesBlock::GetSeriesValues(int series, KxFloatArray* x, KxFloatArray* y) const
{
  if (!m_paXValues || !m_paYValues || !x || !y) return false;
  *x = m_paXValues[series];
  *y = m_paYValues[series];
  return true;
}

// White is the answer for an index out of range or a block without colours. A series whose colour
// was never set returns its stored -1 values, so the two cases can be told apart.
KxVector KxF2DPlotSeriesBlock::GetSeriesColor(int series) const
{
  if (series < 0 || series >= m_iNumSeries || !m_pafSeriesColors) return KxVector(1.0f, 1.0f, 1.0f);
  const float* c = m_pafSeriesColors + 3 * series;
  return KxVector(c[0], c[1], c[2]);
}

void KxF2DPlotSeriesBlock::SetSeriesColor(int series, const KxVector& rgb)
{
  if (!m_pafSeriesColors) return;
  float* c = m_pafSeriesColors + 3 * series;
  c[0] = rgb.x, c[1] = rgb.y, c[2] = rgb.z;
}

// First of two passes: remembers the file position, takes names, axes and the number of series,
// and leaves the points in the file. ReadBlock later returns to that position and relies on the
// count found here.
bool KxF2DPlotSeriesBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  if (!p.IsASCII()) {
    int sizes[2] = {0, 0};
    if (!p.ReadInts(sizes, 2)) return FileError(KxString(u"Error reading block header"));
    // 276 bytes are the known header fields: two size integers (8), three names of 80 (240), six
    // axis floats (24) and the series count (4). A longer header is accepted up to 1024 bytes; its
    // surplus is skipped below, for example 24 bytes for a size of 300.
    if (sizes[0] < 276 || sizes[0] > 1024)
      return FileError(KxString(u"Illegal header size found."));
    KxString names[3];
    for (KxString& name : names) name = p.ReadC80AsString();
    float axis[6] = {0, 0, 0, 0, 0, 0};
    int numSeries = 0;
    if (!p.ReadFloats(axis, 6) || !p.ReadInts(&numSeries, 1) || !p.SkipBytes(sizes[0] - 276LL))
      return FileError(KxString(u"Error reading block header"));
    m_sName = names[0].Trimmed();
    m_sXAxisName = names[1].Trimmed();
    m_sYAxisName = names[2].Trimmed();
    m_fXAxisMin = axis[0], m_fXAxisMax = axis[1], m_fXAxisUnit = axis[2];
    m_fYAxisMin = axis[3], m_fYAxisMax = axis[4], m_fYAxisUnit = axis[5];
    m_iNumSeries = numSeries;
    if (!CheckEndOfBlock(sizes[1])) return false;
    m_bParsed = true;
    return true;
  }
  // Text points need no %SERIES line before them, so a block counts as one series from the start.
  m_iNumSeries = 1;
  bool pointSeen = false;
  struct AxisDirective {
    const char* word;
    float* value;
    bool* unset;
  };
  // Ties each axis directive to its value and its flag. The flag is cleared only when the
  // directive is read, and the text writer leaves out values whose flag is still set, so an axis
  // limit the file did not give is not invented on writing.
  const AxisDirective axes[] = {{"%XAXIS_MIN", &m_fXAxisMin, &m_bXAxisMinUnset},
                                {"%XAXIS_MAX", &m_fXAxisMax, &m_bXAxisMaxUnset},
                                {"%XAXIS_UNIT", &m_fXAxisUnit, &m_bXAxisUnitUnset},
                                {"%YAXIS_MIN", &m_fYAxisMin, &m_bYAxisMinUnset},
                                {"%YAXIS_MAX", &m_fYAxisMax, &m_bYAxisMaxUnset},
                                {"%YAXIS_UNIT", &m_fYAxisUnit, &m_bYAxisUnitUnset}};
  for (std::string_view line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
    // A line starting with an asterisk belongs to what follows this block. It is pushed back so
    // that the next reader gets it again.
    if (line[0] == '*') {
      p.PushBackLine();
      break;
    }
    const std::string_view word = kxf::FirstWord(line);
    if (word == "%NAME") {
      m_sName = kxfplot::QuotedText(line);
    } else if (word == "%XAXIS_NAME") {
      m_sXAxisName = kxfplot::QuotedText(line);
    } else if (word == "%YAXIS_NAME") {
      m_sYAxisName = kxfplot::QuotedText(line);
    } else if (word == "%SERIES") {
      // Only a %SERIES after the first point opens another series. %SERIES, two points, %SERIES,
      // one point gives 1 + 1 = 2; the first directive merely introduces the series already
      // counted. ReadText must apply the same rule.
      if (pointSeen) {
        if (m_iNumSeries == INT_MAX) return FileError(KxString(u"Too many series in block."));
        m_iNumSeries++;
      }
    } else if (word == "%SERIES_NAME" || word == "%SERIES_UNIT" || word == "%SERIES_COLOR") {
    } else if (line[0] == '%') {
      // The series name, unit and colour lines passed over above are left to ReadText, because
      // their arrays do not exist until the count is final. Any directive that is not in the axis
      // table either fails the parse.
      bool known = false;
      for (const AxisDirective& a : axes)
        if (word == a.word) {
          if (!kxf::ReadSecondWord(*this, line, a.value)) return false;
          *a.unset = false;
          known = true;
        }
      if (!known) return FileError(KxString(u"Illegal directive found."));
    } else {
      // Points are only checked for having two words here; their numbers are converted in the
      // second pass.
      if (kxf::CountWords(line) != 2)
        return FileError(KxString(u"2 values (x y) must be specified on each line."));
      pointSeen = true;
    }
  }
  m_bParsed = true;
  return true;
}

// Loads the points on demand after ParseBlock; a repeated call returns at once until FreeBlock
// clears the flag. A failed read drops the arrays, so no half-filled series remain.
bool KxF2DPlotSeriesBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  if (!RestoreFilePos()) return false;
  const bool ok = m_pParser->IsASCII() ? ReadText() : ReadBinary();
  if (!ok) {
    DropSeries();
    return false;
  }
  m_bDataRead = true;
  return true;
}

// Second pass over the text: allocates by the parsed count, then walks the same lines to fill
// names, units, colours and points. `series` is the index that the directives and points currently
// apply to.
bool KxF2DPlotSeriesBlock::ReadText()
{
  KxFParser& p = *m_pParser;
  if (!AllocSeries(m_iNumSeries) || !m_asSeriesNames.Alloc(m_iNumSeries, -1, true) ||
      !m_asSeriesUnits.Alloc(m_iNumSeries, -1, true))
    return Error(KxString(u"Error allocating memory"));
  int series = 0;
  bool pointRead = false;
  for (std::string_view line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
    if (line[0] == '*') {
      p.PushBackLine();
      break;
    }
    const std::string_view word = kxf::FirstWord(line);
    if (word == "%SERIES") {
      // Mirrors the count in ParseBlock: directives before the first point stay with series 0. If
      // the rules differed, the index would run past the arrays or leave series empty.
      if (pointRead) series++;
      // The file must still be the one the first pass counted.
      if (series >= m_iNumSeries)
        return Error(KxString(u"Internal error. Wrong number of series."));
    } else if (word == "%SERIES_NAME") {
      m_asSeriesNames[series] = kxfplot::QuotedText(line);
    } else if (word == "%SERIES_UNIT") {
      m_asSeriesUnits[series] = kxfplot::QuotedText(line);
    } else if (word == "%SERIES_COLOR") {
      // `rest` is a cursor into the line. NextWord moves it past the directive, and each
      // ReadLineField call then takes the next field.
      std::string_view rest = line;
      kxf::NextWord(rest);
      for (int k = 0; k < 3; k++) {
        // Replaces the initial -1, so components the line leaves out become 0: "%SERIES_COLOR 1
        // 0.5" gives 1, 0.5, 0.
        m_pafSeriesColors[3 * series + k] = 0.0f;
        if (!ReadLineField(line, rest, &m_pafSeriesColors[3 * series + k])) return false;
      }
    } else if (line[0] != '%') {
      // "%f %f": a value the line does not give stays undefined.
      float x = FLT_MAX, y = FLT_MAX;
      // Y is looked for only when X was present. Both are added in either case, so the two arrays
      // of a series stay equally long.
      std::string_view rest = line;
      bool present = false;
      if (!ReadLineField(line, rest, &x, &present) || (present && !ReadLineField(line, rest, &y)))
        return false;
      if (!m_paXValues[series].Add(x) || !m_paYValues[series].Add(y))
        return Error(KxString(u"Error allocating memory"));
      pointRead = true;
    }
  }
  return true;
}

// Reads one record per series: name, three colour floats, point count, then the X Y pairs. The
// counts come from the file, so each is held against the bytes left in the section before memory
// is allocated for it.
bool KxF2DPlotSeriesBlock::ReadBinary()
{
  KxFParser& p = *m_pParser;
  if (!SkipHeader()) return FileError(KxString(u"Error skipping header"));
  kxf::DataSectionScope section(p);
  if (!section.Start(m_iDataSize))
    return SetErrorFrom(KX_LOC("KxF2DPlotSeriesBlock::ReadBlock()"), p, KX_ERR_ALLOC, u"");
  // Every series record takes at least 96 bytes: a count the section cannot hold is a
  // damaged header, not a size to allocate.
  if (m_iNumSeries < 1 || m_iNumSeries > section.Remaining() / 96)
    return Error(KxString(u"Error allocating memory"));
  if (!AllocSeries(m_iNumSeries) || !m_asSeriesNames.Alloc(m_iNumSeries, -1, true) ||
      !m_asSeriesUnits.Alloc(m_iNumSeries, -1, true))
    return Error(KxString(u"Error allocating memory"));
  for (int s = 0; s < m_iNumSeries; s++) {
    m_asSeriesNames[s] = p.ReadC80AsString();
    float color[3] = {0, 0, 0};
    int numPoints = 0;
    if (!p.ReadFloats(color, 3) || !p.ReadInts(&numPoints, 1))
      return TakeParserError("KxF2DPlotSeriesBlock::ReadBlock()");
    for (int k = 0; k < 3; k++) m_pafSeriesColors[3 * s + k] = color[k];
    // A point takes two floats, 8 bytes. Dividing the remaining bytes, instead of multiplying the
    // count, cannot overflow: with 80 bytes left, 10 points pass and 11 fail.
    if (numPoints < 0 || numPoints > section.Remaining() / 8)
      return Error(KxString(u"Error reading data section of a block into memory"));
    // The arrays get their full length here, because the loop below stores by index instead of
    // appending. A series without points is valid and keeps its empty arrays.
    if (numPoints > 0 &&
        (!m_paXValues[s].Alloc(numPoints, -1, true) || !m_paYValues[s].Alloc(numPoints, -1, true)))
      return Error(KxString(u"Error allocating memory"));
    for (int i = 0; i < numPoints; i++) {
      float xy[2] = {0, 0};
      if (!p.ReadFloats(xy, 2)) return TakeParserError("KxF2DPlotSeriesBlock::ReadBlock()");
      m_paXValues[s][i] = xy[0];
      m_paYValues[s][i] = xy[1];
    }
  }
  return true;
}

// Writes what ParseBlock and ReadBlock take in, as text or binary. The points come from memory, so
// a block that was only parsed must be loaded with ReadBlock first to be written with its points.
bool KxF2DPlotSeriesBlock::WriteBlock()
{
  if (m_iNumSeries < 1) return Error(KxString(u"No series in block"));
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  KxFParser& p = *m_pParser;
  // Without arrays the text form still gets its names, axes and one %SERIES line per series, just
  // no points.
  const bool withPoints = m_paXValues && m_paYValues;
  if (p.IsASCII()) {
    const struct {
      const char16_t* word;
      const KxString& text;
    } names[] = {
        {u"%NAME", m_sName}, {u"%XAXIS_NAME", m_sXAxisName}, {u"%YAXIS_NAME", m_sYAxisName}};
    for (const auto& n : names)
      if (!n.text.IsBlank()) p.WriteLine(KxString(n.word) + u" " + QuotedForText(n.text));
    const struct {
      const char16_t* format;
      float value;
      bool unset;
    } axes[] = {{u"%%XAXIS_MIN %f", m_fXAxisMin, m_bXAxisMinUnset},
                {u"%%XAXIS_MAX %f", m_fXAxisMax, m_bXAxisMaxUnset},
                {u"%%XAXIS_UNIT %f", m_fXAxisUnit, m_bXAxisUnitUnset},
                {u"%%YAXIS_MIN %f", m_fYAxisMin, m_bYAxisMinUnset},
                {u"%%YAXIS_MAX %f", m_fYAxisMax, m_bYAxisMaxUnset},
                {u"%%YAXIS_UNIT %f", m_fYAxisUnit, m_bYAxisUnitUnset}};
    for (const auto& a : axes)
      if (!a.unset) p.WriteLineFormatted(a.format, static_cast<double>(a.value));
    for (int s = 0; s < m_iNumSeries; s++) {
      // The number is for people reading the file: both text passes count the directives and
      // ignore it.
      p.WriteLineFormatted(u"%%SERIES %d", s + 1);
      if (s < m_asSeriesNames.GetCount() && !m_asSeriesNames[s].IsBlank())
        p.WriteLine(u"%SERIES_NAME " + QuotedForText(m_asSeriesNames[s]));
      if (s < m_asSeriesUnits.GetCount() && !m_asSeriesUnits[s].IsBlank())
        p.WriteLine(u"%SERIES_UNIT " + QuotedForText(m_asSeriesUnits[s]));
      if (m_pafSeriesColors) {
        const float* c = m_pafSeriesColors + 3 * s;
        p.WriteLineFormatted(u"%%SERIES_COLOR %f %f %f", static_cast<double>(c[0]),
                             static_cast<double>(c[1]), static_cast<double>(c[2]));
      }
      // `withPoints` stands in the loop condition so that the null array is never indexed.
      for (int i = 0; withPoints && i < m_paXValues[s].GetCount(); i++)
        p.WriteLineFormatted(u"%f %f", static_cast<double>(m_paXValues[s][i]),
                             i < m_paYValues[s].GetCount() ? static_cast<double>(m_paYValues[s][i])
                                                           : static_cast<double>(FLT_MAX));
    }
    return WriteEndOfBlock();
  }
  // Adds up in 64 bits, since the data block takes its size as an int. Two series with 10 and 0
  // points need 96 + 80 + 96 = 272 bytes.
  long long bytes = 0;
  for (int s = 0; s < m_iNumSeries; s++) bytes += 96 + 8LL * GetNumPoints(s);
  if (bytes > INT_MAX) return Error(KxString(u"Too many points in block"));
  if (!p.StartWriteDataBlock(static_cast<int>(bytes)))
    return SetAllocError(KX_LOC("KxF2DPlotSeriesBlock::WriteBlock()"));
  // The series records are collected first because the header that precedes them in the file holds
  // their size, which is known only after FinishWriteDataBlock.
  for (int s = 0; s < m_iNumSeries; s++) {
    p.WriteC80(s < m_asSeriesNames.GetCount() ? m_asSeriesNames[s] : KxString(u""));
    // GetSeriesColor would answer white for a missing colour array, so that case is handled here
    // and written as -1.
    const KxVector c = m_pafSeriesColors ? GetSeriesColor(s) : KxVector(-1.0f, -1.0f, -1.0f);
    p.Write(c.x), p.Write(c.y), p.Write(c.z);
    // X sets the number of points, as in the size computed above. A missing Y is filled in so that
    // each point still takes 8 bytes and the record matches its count.
    const int n = GetNumPoints(s);
    p.Write(n);
    for (int i = 0; i < n; i++) {
      p.Write(m_paXValues[s][i]);
      p.Write(i < m_paYValues[s].GetCount() ? m_paYValues[s][i] : FLT_MAX);
    }
  }
  int dataSize = 0;
  bool ok = !p.HasError() && p.FinishWriteDataBlock(&dataSize);
  // The header must follow the field order ParseBlock reads: sizes, three names, six axis values,
  // series count. A field added here changes 276 in both places.
  ok = ok && p.Write(276) && p.Write(dataSize) && p.WriteC80(m_sName) && p.WriteC80(m_sXAxisName) &&
       p.WriteC80(m_sYAxisName);
  for (float v : {m_fXAxisMin, m_fXAxisMax, m_fXAxisUnit, m_fYAxisMin, m_fYAxisMax, m_fYAxisUnit})
    ok = ok && p.Write(v);
  ok = ok && p.Write(m_iNumSeries) && p.WriteDataBlock();
  if (!ok) return FileError(KxString(u"Error writing data block to file"));
  return WriteEndOfBlock();
}

// ================================================================== data table

KxF2DPlotDataBlock::KxF2DPlotDataBlock(KxFParser* parser, int id) : KxFBlock(parser, id)
{
  SetClassName("KxF2DPlotDataBlock");
  m_iBlockType = kxfplot::kDataType;
}

KxF2DPlotDataBlock::~KxF2DPlotDataBlock()
{
  delete[] m_paValues;
}

// Drops the values only. Names, types and the counts from the parse stay, so ReadBlock can load
// the table again.
void KxF2DPlotDataBlock::FreeBlock()
{
  delete[] m_paValues;
  m_paValues = nullptr;
  m_bDataRead = false;
}

// One float array per variable, so the table is stored by column. The old values go first, and the
// result is false for a count below 1 as well as for a failed allocation; callers rule out the
// former beforehand.
bool KxF2DPlotDataBlock::AllocValues(int n)
{
  delete[] m_paValues;
  m_paValues = n > 0 ? new (std::nothrow) KxFloatArray[n] : nullptr;
  return m_paValues != nullptr;
}

// Starts a new table with empty columns, dropping the old values. Names, units, types and rows are
// set afterwards, with variable indexes from 0 to n - 1. Zero or less clears the lists too.
bool KxF2DPlotDataBlock::SetNumVariables(int n)
{
  m_iNumVariables = n;
  if (n <= 0) {
    FreeBlock();
    m_asVariableNames.Free();
    m_asVariableUnits.Free();
    m_aiVariableTypes.Free();
    return true;
  }
  if (!AllocValues(n) || !m_asVariableNames.Alloc(n, -1, true) ||
      !m_asVariableUnits.Alloc(n, -1, true) || !m_aiVariableTypes.Alloc(n, -1, true))
    return SetAllocError(KX_LOC("KxF2DPlotDataBlock::SetNumVariables"));
  m_aiVariableTypes.SetAll(0);
  return true;
}

bool KxF2DPlotDataBlock::SetVariableName(int variable, const KxString& name)
{
  m_asVariableNames[variable] = name;
  return true;
}

bool KxF2DPlotDataBlock::SetVariableUnit(int variable, const KxString& unit)
{
  m_asVariableUnits[variable] = unit;
  return true;
}

// 1 stands for TIME and 2 for STEP in the text form; other numbers are written there as NONE.
bool KxF2DPlotDataBlock::SetVariableType(int variable, int type)
{
  m_aiVariableTypes[variable] = type;
  return true;
}

// Lengthens every column by one undefined value, which keeps them equally long. SetLastRowValue
// then fills the row one variable at a time, and variables it is not called for stay FLT_MAX.
bool KxF2DPlotDataBlock::AddRow()
{
  for (int v = 0; m_paValues && v < m_iNumVariables; v++)
    if (!m_paValues[v].Add(FLT_MAX)) return SetAllocError(KX_LOC("KxF2DPlotDataBlock::AddRow()"));
  return true;
}

// Needs an AddRow or SetNumRows before it: with an empty column there is no last row, and the call
// is an error.
bool KxF2DPlotDataBlock::SetLastRowValue(int variable, float value)
{
  if (!m_paValues || m_paValues[variable].GetCount() == 0)
    return SetError(KX_LOC("KxF2DPlotDataBlock::AddRow()"), KX_ERR_INCONSISTENT_DATA, u"");
  KxFloatArray& values = m_paValues[variable];
  values[values.GetCount() - 1] = value;
  return true;
}

// Gives every column the same length. Below 1 the columns are emptied but remain, so rows can
// still be added.
bool KxF2DPlotDataBlock::SetNumRows(int n)
{
  for (int v = 0; m_paValues && v < m_iNumVariables; v++) {
    if (n < 1)
      m_paValues[v].Free();
    else if (!m_paValues[v].Alloc(n, -1, true))
      return SetAllocError(KX_LOC("KxF2DPlotDataBlock::SetNumRows()"));
  }
  return true;
}

// The new column must be as long as the one it replaces, otherwise the variables would disagree on
// the number of rows. Set the length with SetNumRows first.
bool KxF2DPlotDataBlock::SetAllVariableValues(int variable, KxFloatArray values)
{
  if (!m_paValues || values.GetCount() != m_paValues[variable].GetCount())
    return SetError(KX_LOC("KxF2DPlotDataBlock::SetAllVariableValues()"), KX_ERR_INCONSISTENT_DATA,
                    u"");
  m_paValues[variable] = values;
  return true;
}

// Counts the rows in memory by the first variable. It is 0 between ParseBlock and ReadBlock, even
// though `m_iNumRows` already holds the count from the file.
int KxF2DPlotDataBlock::GetNumRows() const
{
  return m_paValues && m_iNumVariables > 0 ? m_paValues[0].GetCount() : 0;
}

// Leaves `values` as the caller passed it when no table is loaded.
void KxF2DPlotDataBlock::GetVariableValues(int variable, KxFloatArray& values) const
{
  if (m_paValues) values = m_paValues[variable];
}

// First pass: finds the numbers of variables and rows, which ReadBlock uses to size the table.
// Binary files state both in the header; for text they are worked out from the names and data
// lines.
bool KxF2DPlotDataBlock::ParseBlock()
{
  if (!SaveFilePos()) return false;
  KxFParser& p = *m_pParser;
  m_iNumVariables = 0;
  if (!p.IsASCII()) {
    int sizes[2] = {0, 0};
    if (!p.ReadInts(sizes, 2)) return FileError(KxString(u"Error reading block header"));
    // The 96 bytes are two size integers (8), the name (80) and the two counts (8). As with the
    // series header, surplus bytes of a longer one are skipped.
    if (sizes[0] < 96 || sizes[0] > 1024) return FileError(KxString(u"Illegal header size found."));
    m_sName = p.ReadC80AsString();
    int counts[2] = {0, 0};
    if (!p.ReadInts(counts, 2) || !p.SkipBytes(sizes[0] - 96LL))
      return FileError(KxString(u"Error reading block header"));
    m_iNumVariables = counts[0];
    m_iNumRows = counts[1];
    if (!CheckEndOfBlock(sizes[1])) return false;
    m_bParsed = true;
    return true;
  }
  // Lines without a percent sign belong to the section opened last. Only names and data matter for
  // the counts; types, units and lines before the first section are passed over.
  enum { kNone, kNames, kTypes, kUnits, kData } section = kNone;
  long long values = 0;
  long long variables = 0;
  for (std::string_view line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
    if (line[0] == '*') {
      p.PushBackLine();
      break;
    }
    const std::string_view word = kxf::FirstWord(line);
    if (word == "%NAME") {
      m_sName = kxfplot::QuotedText(line);
    } else if (word == "%SEPARATOR") {
      std::string_view rest = line.substr(word.size());
      const char16_t c = kxfplot::SeparatorFromText(kxfplot::LineWithoutEnd(rest));
      if (!c) return FileError(KxString(u"Illegal separator specified"));
      // Takes effect from the next line on, so the directive has to stand before the names and
      // data it is meant for.
      m_cSeparator = c;
    } else if (word == "%VARIABLE_NAMES") {
      section = kNames;
    } else if (word == "%VARIABLE_TYPES") {
      section = kTypes;
    } else if (word == "%VARIABLE_UNITS") {
      section = kUnits;
    } else if (word == "%DATA") {
      section = kData;
    } else if (line[0] == '%') {
      // An unknown directive only raises a warning here and leaves the current section open,
      // whereas the series block rejects it.
      p.ShowWarning(KxString(u"Unknown directive found."), KxString(u"Warning!"));
    } else if (section == kNames) {
      variables += kxfplot::CountNameFields(kxfplot::LineWithoutEnd(line), m_cSeparator);
      if (variables > INT_MAX) return FileError(KxString(u"Too many variables in block."));
    } else if (section == kData) {
      const KxString text = kxfplot::LineWithoutEnd(line);
      // Counts separators plus one, including those in quotes or at the line end, so the result is
      // never below the number of fields SplitFields finds. For `1,2,` it is 3 where two values
      // are stored.
      long long n = 1;
      for (int i = 0; i < text.GetLength(); i++)
        if (text[i] == m_cSeparator) n++;
      values += n;
    }
  }
  m_iNumVariables = static_cast<int>(variables);
  // Whole rows only: 3 counted values for 2 variables give 1 row. Without names the count is 0,
  // which also avoids dividing by zero.
  const long long rows = m_iNumVariables > 0 ? values / m_iNumVariables : 0;
  if (rows > INT_MAX) return FileError(KxString(u"Too many rows in block."));
  m_iNumRows = static_cast<int>(rows);
  m_bParsed = true;
  return true;
}

// Needs the counts of ParseBlock and fails when it found no variables. After a failed read
// FreeBlock removes the partly filled columns and leaves the block unloaded.
bool KxF2DPlotDataBlock::ReadBlock()
{
  if (m_bDataRead) return true;
  const KxString location = KX_LOC("KxF2DPlotDataBlock::ReadBlock()");
  if (!RestoreFilePos()) return SetError(location, KX_ERR_FILE_READ, u"");
  if (m_iNumVariables < 1) return SetError(location, KX_ERR_NO_DATA, u"");
  const bool ok = m_pParser->IsASCII() ? ReadText() : ReadBinary();
  if (!ok) {
    FreeBlock();
    return false;
  }
  m_bDataRead = true;
  return true;
}

bool KxF2DPlotDataBlock::ReadText()
{
  const KxString location = KX_LOC("KxF2DPlotDataBlock::ReadBlock()");
  KxFParser& p = *m_pParser;
  const int n = m_iNumVariables;
  if (!AllocValues(n) || !m_aiVariableTypes.Alloc(n, -1, true)) return SetAllocError(location);
  // The file may list fewer types than variables or none; those not listed keep 0.
  m_aiVariableTypes.SetAll(0);
  m_asVariableNames.Free();
  m_asVariableUnits.Free();
  // Makes room without adding entries: the loop below appends and compares each column's count
  // with `m_iNumRows`, so the count has to start at zero. ReadBinary stores by index and uses
  // Alloc instead.
  for (int v = 0; v < n; v++)
    if (m_iNumRows > 0 && !m_paValues[v].Resize(m_iNumRows)) return SetAllocError(location);
  enum { kNone, kNames, kTypes, kUnits, kData } section = kNone;
  // The column for the next value. It carries over from line to line, which is how one row can
  // span several lines; 0 means that the last row is complete.
  int variable = 0;
  int types = 0;
  KxString lastDataLine(u"");
  KxStringArray fields;
  auto badLine = [&](const KxString& text) {
    return SetError(location, KX_ERR_INVALID_FILE_STRUCTURE, u"Illegal 2D plot line:\n%s", ~text);
  };
  for (std::string_view line = p.ReadLineBytes(); !line.empty(); line = p.ReadLineBytes()) {
    if (line[0] == '*') {
      p.PushBackLine();
      break;
    }
    if (line[0] == '%') {
      const std::string_view word = kxf::FirstWord(line);
      const bool starts = word == "%VARIABLE_NAMES" || word == "%VARIABLE_TYPES" ||
                          word == "%VARIABLE_UNITS" || word == "%DATA";
      // Other directives, such as %NAME and %SEPARATOR, were handled by the parse. They do not end
      // the current section.
      if (!starts) continue;
      // A row may run over several lines, but not into the next section.
      if (section == kData && variable != 0) return badLine(lastDataLine);
      section = word == "%VARIABLE_NAMES"   ? kNames
                : word == "%VARIABLE_TYPES" ? kTypes
                : word == "%VARIABLE_UNITS" ? kUnits
                                            : kData;
      continue;
    }
    const KxString text = kxfplot::LineWithoutEnd(line);
    kxfplot::SplitFields(text, m_cSeparator, fields);
    for (int k = 0; k < fields.GetCount(); k++) {
      KxString& field = fields[k];
      switch (section) {
        case kNames:
          // The parse counted the names; extra entries have no variable.
          if (m_asVariableNames.GetCount() < n && !m_asVariableNames.Add(field))
            return SetAllocError(location);
          break;
        case kTypes:
          if (types < n) {
            // Upper case makes the comparison accept "time" and "Time". A word other than TIME and
            // STEP becomes 0.
            field.MakeUpper();
            m_aiVariableTypes[types++] = field == u"TIME" ? 1 : (field == u"STEP" ? 2 : 0);
          }
          break;
        case kUnits:
          if (m_asVariableUnits.GetCount() < n && !m_asVariableUnits.Add(field))
            return SetAllocError(location);
          break;
        case kData:
          // The arrays have room for the rows the parse counted and no more.
          if (m_paValues[variable].GetCount() >= m_iNumRows) return badLine(text);
          m_paValues[variable].Add(field.ToFloat(0.0f));
          // Wraps to the first variable after the last: with 3 variables, six values go to columns
          // 0, 1, 2, 0, 1, 2 and make two rows.
          variable = (variable + 1) % n;
          break;
        default:
          break;
      }
    }
    // Kept for the error message: an incomplete row shows only when the next section or the
    // block's end is reached, after its line has gone by.
    if (section == kData) lastDataLine = text;
  }
  // The end of the block is held to the same rule as a new section: the last row must be complete.
  if (section == kData && variable != 0) return badLine(lastDataLine);
  // Lists the file left short read as empty entries, so that every variable has one.
  while (m_asVariableNames.GetCount() < n)
    if (!m_asVariableNames.Add(KxString(u""))) return SetAllocError(location);
  while (m_asVariableUnits.GetCount() < n)
    if (!m_asVariableUnits.Add(KxString(u""))) return SetAllocError(location);
  return true;
}

bool KxF2DPlotDataBlock::ReadBinary()
{
  const KxString location = KX_LOC("KxF2DPlotDataBlock::ReadBlock()");
  KxFParser& p = *m_pParser;
  const int n = m_iNumVariables;
  if (!SkipHeader()) return FileError(KxString(u"Error skipping header"));
  kxf::DataSectionScope section(p);
  if (!section.Start(m_iDataSize)) return SetErrorFrom(location, p, KX_ERR_ALLOC, u"");
  // The header's counts must fit the section before anything is sized by them.
  // Rows times variables is compared by division: the product of two header counts need
  // not fit in 64 bits.
  const long long remaining = section.Remaining();
  // Each variable takes a name of 80 bytes and a type of 4, each value 4 bytes. With 2 variables
  // and 208 bytes, 168 go to names and types and 40 / 8 = 5 rows fit. The 84 * n test comes first,
  // so the subtraction cannot go negative.
  if (n < 0 || m_iNumRows < 0 || 84LL * n > remaining ||
      (n > 0 && m_iNumRows > (remaining - 84LL * n) / (4LL * n)))
    return SetError(location, KX_ERR_FILE_READ,
                    u"Error reading data section of a block into memory");
  // The section holds no units, so that list is only given its length, one entry per variable.
  if (!AllocValues(n) || !m_aiVariableTypes.Alloc(n, -1, true) ||
      !m_asVariableNames.Alloc(n, -1, true) || !m_asVariableUnits.Alloc(n, -1, true))
    return SetAllocError(location);
  for (int v = 0; v < n; v++) m_asVariableNames[v] = p.ReadC80AsString();
  if (!p.ReadInts(m_aiVariableTypes.GetData(), n))
    return TakeParserError("KxF2DPlotDataBlock::ReadBlock()");
  for (int v = 0; v < n; v++)
    if (m_iNumRows > 0 && !m_paValues[v].Alloc(m_iNumRows, -1, true))
      return SetAllocError(location);
  // The file runs row by row while memory is arranged by variable, so values are read singly and
  // spread over the columns.
  for (int r = 0; r < m_iNumRows; r++)
    for (int v = 0; v < n; v++)
      if (!p.ReadFloats(&m_paValues[v][r], 1))
        return TakeParserError("KxF2DPlotDataBlock::ReadBlock()");
  return true;
}

// Writes the rows held in memory, so a parsed block needs ReadBlock first. The three helpers below
// supply defaults for short or missing lists, which keeps the number of entries equal to the
// variable count in both formats.
bool KxF2DPlotDataBlock::WriteBlock()
{
  if (m_iNumVariables < 1) return Error(KxString(u"No series in block"));
  if (!WriteBlockHeader()) return Error(KxString(u"Error writing the header"));
  KxFParser& p = *m_pParser;
  const int n = m_iNumVariables;
  const int rows = GetNumRows();
  // A variable shorter than the first writes undefined values for its missing rows.
  auto value = [&](int v, int r) {
    return m_paValues && r < m_paValues[v].GetCount() ? m_paValues[v][r] : FLT_MAX;
  };
  auto listed = [](const KxStringArray& list, int v) {
    return v < list.GetCount() ? list[v] : KxString(u"");
  };
  auto typeOf = [&](int v) { return v < m_aiVariableTypes.GetCount() ? m_aiVariableTypes[v] : 0; };
  if (p.IsASCII()) {
    if (!m_sName.IsBlank()) p.WriteLine(u"%NAME " + QuotedForText(m_sName));
    // Must come ahead of the names and data, since ParseBlock splits lines by the separator known
    // at that point.
    p.WriteLine(KxString(u"%SEPARATOR \"") + kxfplot::SeparatorText(m_cSeparator) + u"\"");
    p.WriteLine(KxString(u"%VARIABLE_NAMES"));
    kxfplot::LineJoiner names(p, m_cSeparator);
    for (int v = 0; v < n; v++) {
      // A name holding the separator is quoted so that it reads back as one name.
      const KxString name = listed(m_asVariableNames, v);
      // An unquoted comma in the name `Force, X` would be counted as two variables and change the
      // number of rows with it.
      names.Add(name.Find(m_cSeparator) >= 0 ? KxString(u"\"") + name + u"\"" : name);
    }
    names.Flush();
    p.WriteLine(KxString(u"%VARIABLE_TYPES"));
    KxString types(u"");
    for (int v = 0; v < n; v++) {
      if (v > 0) {
        const char16_t sep[2] = {m_cSeparator, 0};
        types += KxString(sep);
      }
      const int t = typeOf(v);
      types += KxString(t == 1 ? u"TIME" : (t == 2 ? u"STEP" : u"NONE"));
    }
    p.WriteLine(types);
    p.WriteLine(KxString(u"%DATA"));
    kxfplot::LineJoiner data(p, m_cSeparator);
    for (int r = 0; r < rows; r++) {
      for (int v = 0; v < n; v++)
        data.Add(KxString::Formatted(u"%f", static_cast<double>(value(v, r))));
      // Starts each row on a new line. A row too long for one line has already been broken by the
      // joiner, and ReadText puts it together again because its column index runs on.
      data.Flush();
    }
    p.WriteLine(KxString(u""));
    // A write that failed is reported rather than taken for a written block.
    return !p.HasError();
  }
  // 2 variables and 5 rows need 168 + 40 = 208 bytes, the figure ReadBinary checks against. The
  // 64-bit factors keep the product from overflowing before it is compared with the int limit.
  const long long bytes = 84LL * n + 4LL * rows * static_cast<long long>(n);
  if (bytes > INT_MAX) return Error(KxString(u"Too many values in block"));
  if (!p.StartWriteDataBlock(static_cast<int>(bytes)))
    return SetAllocError(KX_LOC("KxF2DPlotDataBlock::WriteBlock()"));
  // Names, then types, then values by row: ReadBinary has no markers to go by and depends on this
  // order.
  for (int v = 0; v < n; v++) p.WriteC80(listed(m_asVariableNames, v));
  for (int v = 0; v < n; v++) p.Write(typeOf(v));
  for (int r = 0; r < rows; r++)
    for (int v = 0; v < n; v++) p.Write(value(v, r));
  int dataSize = 0;
  if (p.HasError() || !p.FinishWriteDataBlock(&dataSize))
    return FileError(KxString(u"Error writing data block to file"));
  // The header can be written only now that `dataSize` is known; the collected data follows it. 96
  // must match the header layout in ParseBlock.
  bool ok = p.Write(96) && p.Write(dataSize) && p.WriteC80(m_sName) && p.Write(n) && p.Write(rows);
  if (!ok || !p.WriteDataBlock()) return FileError(KxString(u"Error writing data block to file"));
  return WriteEndOfBlock();
}
