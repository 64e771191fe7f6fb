/*
 * Holds report data on its way to and from a byte block: a table stored as a list of text rows,
 * and macros stored as two parallel lists of names and values. Both can be filled by calls or read
 * by Deserialize through the little-endian reader, which empties the old content before it takes
 * in the new. ExpandMacros then uses the pairs, in the order they were added, to rewrite an HTML
 * text in place. Row 0 alone sets the column count, though rows may differ in length.
 */
#include "KxReporterTableData.h"

#include <new>

#include "KxLittleEndianReader_p.h"

namespace {

// An empty name counts as blank too, because the loop then has nothing to reject.
bool ReporterIsBlank(const KxString& name)
{
  for (int i = 0; i < name.GetLength(); i++) {
    const char16_t c = name[i];
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
  }
  return true;
}

KxString ReporterEscapeHtml(const KxString& value)
{
  // A null value becomes an empty text, so a reference to it simply disappears from the page.
  KxString escaped(value.IsNull() ? KxString(u"") : value);
  // The ampersand has to go first, or those brought in by the later entities would be escaped
  // again, "<" ending as "&amp;lt;". Line breaks go last for the same reason, since the brackets
  // of "<br>" must survive.
  escaped.Replace(KxString(u"&"), KxString(u"&amp;"));
  escaped.Replace(KxString(u"<"), KxString(u"&lt;"));
  escaped.Replace(KxString(u">"), KxString(u"&gt;"));
  escaped.Replace(KxString(u"\""), KxString(u"&quot;"));
  escaped.Replace(KxString(u"\n"), KxString(u"<br>"));
  return escaped;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// KxReporterTableData

KxReporterTableData::KxReporterTableData() = default;

KxReporterTableData::KxReporterTableData(const KxReporterTableData& other)
{
  *this = other;
}

KxReporterTableData& KxReporterTableData::operator=(const KxReporterTableData& other)
{
  // Without this test Clear would drop the very rows that are about to be copied.
  if (this == &other) return *this;
  Clear();
  for (int i = 0; i < other.GetRowCount(); i++) AddRow(*other.m_rows[i]);
  return *this;
}

KxReporterTableData::~KxReporterTableData() = default;

bool KxReporterTableData::AddRow(const KxStringArray& row)
{
  KxStringArray* copy = new (std::nothrow) KxStringArray(row);
  if (!copy) return false;
  // A copy that did not get into the list has no other holder, so it is freed here.
  if (m_rows.Add(copy) < 0) {
    delete copy;
    return false;
  }
  return true;
}

void KxReporterTableData::Clear()
{
  m_rows.RemoveAll();
}

bool KxReporterTableData::Init(int columns, int rows)
{
  Clear();
  if (columns < 0 || rows < 0) return false;
  // One template row is enough because AddRow stores its own copy each time. With 0 columns and 5
  // rows the table has five empty rows and a column count of 0, so SetCell refuses each position.
  KxStringArray row;
  for (int c = 0; c < columns; c++)
    if (!row.Add(KxString(u""))) return false;
  for (int r = 0; r < rows; r++)
    if (!AddRow(row)) return false;
  return true;
}

bool KxReporterTableData::SetCell(int column, int row, const KxString& text)
{
  // The column limit comes from row 0 even when the addressed row is longer. If row 0 has 3 cells
  // and this row has 1, column 2 is accepted and the row grows to 3.
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) return false;
  KxStringArray* cells = m_rows[row];
  // A row shorter than row 0 grows to hold the cell.
  while (cells->GetCount() <= column)
    if (!cells->Add(KxString(u""))) return false;
  (*cells)[column] = text;
  return true;
}

// Hands out the table's own row, not a copy, so a later SetCell on that row shows through the
// pointer.
const KxStringArray* KxReporterTableData::GetRow(int index) const
{
  if (index < 0 || index >= GetRowCount()) return nullptr;
  return m_rows[index];
}

int KxReporterTableData::GetColumnCount() const
{
  return GetRowCount() > 0 ? m_rows[0]->GetCount() : 0;
}

bool KxReporterTableData::Deserialize(const KxUbyteArray& data)
{
  // Eight bytes cover the row and column counts, which is why the results of the two reads below
  // are not tested.
  if (data.GetCount() < 8) return false;
  Clear();
  KxLittleEndianReader reader(data.GetData(), static_cast<size_t>(data.GetCount()));
  int rows = 0, columns = 0;
  reader.Int(rows);
  reader.Int(columns);
  if (rows < 0 || columns < 0) return false;
  if (rows == 0 || columns == 0) return true;
  // The product is taken in 64 bits: 65536 rows of 65536 columns would wrap to 0 in 32 bits and
  // slip past the size test.
  const long long cells = static_cast<long long>(rows) * columns;
  // Every text takes at least its 4-byte count: more cells than that cannot be real.
  if (cells > static_cast<long long>(reader.Left() / 4)) return false;
  for (int r = 0; r < rows; r++) {
    KxStringArray row;
    for (int c = 0; c < columns; c++) {
      KxString text;
      if (!reader.Text(text) || !row.Add(text)) {
        Clear();
        return false;
      }
    }
    if (!AddRow(row)) {
      Clear();
      return false;
    }
  }
  return true;
}

// The result tells only whether three rows could be appended; the stored texts are not compared.
bool KxReporterTableData::SelfTest()
{
  KxReporterTableData table;
  const char16_t* cells[3][3] = {
      {u"11", u"21", u"31"}, {u"12", u"22", u"32"}, {u"13", u"23", u"33"}};
  for (const auto& cellRow : cells) {
    KxStringArray row;
    for (const char16_t* cell : cellRow) row.Add(KxString(cell));
    if (!table.AddRow(row)) return false;
  }
  table.Clear();
  return true;
}

// ---------------------------------------------------------------------------------------
// KxReporterMacroTable

KxReporterMacroTable::KxReporterMacroTable() = default;
KxReporterMacroTable::~KxReporterMacroTable() = default;

void KxReporterMacroTable::Clear()
{
  m_names.Free();
  m_values.Free();
}

// A new name goes to the end of the lists, while a known one keeps its place and so its turn in
// ExpandMacros.
bool KxReporterMacroTable::SetValue(const KxString& name, const KxString& value)
{
  const int index = IndexOf(name);
  if (index < 0) return Add(name, value);
  m_values[index] = value;
  return true;
}

// Does not look for an existing pair, so a name can occur twice; IndexOf then finds the earlier
// one.
bool KxReporterMacroTable::Add(const KxString& name, const KxString& value)
{
  if (!m_names.Add(name)) return false;
  if (!m_values.Add(value)) {
    // Takes the name back out so that both lists keep the same length and index i still means one
    // pair in each.
    m_names.Remove(m_names.GetCount() - 1, 1);
    return false;
  }
  return true;
}

bool KxReporterMacroTable::Add(const KxString& name, int value)
{
  return Add(name, KxString::Formatted(u"%d", value));
}

// "%g" keeps six significant digits, so 1234567 is stored as "1.23457e+06".
bool KxReporterMacroTable::Add(const KxString& name, float value)
{
  return Add(name, KxString::Formatted(u"%g", static_cast<double>(value)));
}

bool KxReporterMacroTable::Add(const KxString& name, float x, float y, float z)
{
  return Add(name, KxString::Formatted(u"%f %f %f", static_cast<double>(x), static_cast<double>(y),
                                       static_cast<double>(z)));
}

bool KxReporterMacroTable::AddAll(const KxStringArray& names, const KxStringArray& values)
{
  if (names.GetCount() != values.GetCount()) return false;
  for (int i = 0; i < names.GetCount(); i++)
    if (!Add(names.Get(i), values.Get(i))) return false;
  return true;
}

// An absent name and a pair with an empty value look alike here; IndexOf tells them apart.
KxString KxReporterMacroTable::GetValue(const KxString& name) const
{
  const int index = IndexOf(name);
  return index < 0 ? KxString(u"") : m_values.Get(index);
}

int KxReporterMacroTable::IndexOf(const KxString& name) const
{
  for (int i = 0; i < m_names.GetCount(); i++)
    if (m_names.Get(i) == name) return i;
  return -1;
}

bool KxReporterMacroTable::Deserialize(const KxUbyteArray& data)
{
  if (data.GetCount() <= 3) return false;
  Clear();
  KxLittleEndianReader reader(data.GetData(), static_cast<size_t>(data.GetCount()));
  int count = 0;
  reader.Int(count);
  if (count <= 0) return true;
  // Each pair takes at least its two 4-byte counts.
  if (static_cast<size_t>(count) > reader.Left() / 8) return false;
  for (int i = 0; i < count; i++) {
    KxString name, value;
    // The name must be read before its value, as they follow each other in the data. A failure at
    // any pair also drops the pairs already read.
    if (!reader.Text(name) || !reader.Text(value) || !Add(name, value)) {
      Clear();
      return false;
    }
  }
  return true;
}

void KxReporterMacroTable::ExpandMacros(KxString& text) const
{
  // Pairs are applied one after another to the whole text, so a value holding "$(B)" is itself
  // expanded when pair B comes later in the list. Escaping leaves "$", "(" and ")" alone.
  for (int i = 0; i < m_names.GetCount(); i++) {
    const KxString reference = KxString(u"$(") + m_names.Get(i) + u")";
    text.Replace(reference, ReporterEscapeHtml(m_values.Get(i)));
  }
  // Every replacement removes at least the reference it was made for, so this ends.
  for (;;) {
    // In "a $(x) b" the reference opens at 2 and closes at 5, so the name is the 5 - 2 - 2 = 1
    // character from index 4.
    const int open = text.Find(KxString(u"$("));
    if (open < 0) return;
    const int close = text.Find(u')', open + 2);
    if (close < 0) return;
    const KxString name = text.Mid(open + 2, close - open - 2);
    if (ReporterIsBlank(name)) return;
    text.Replace(KxString(u"$(") + name + u")", KxString(u"N/A"));
  }
}

bool KxReporterMacroTable::SelfTest()
{
  KxReporterMacroTable table;
  // The empty name is added twice on purpose of the check: Add must accept both an empty name and
  // a repeated one.
  bool ok = table.Add(KxString(u"Macro1"), KxString(u"Value1")) &&
            table.Add(KxString(u"Macro number 2"), KxString(u"")) &&
            table.Add(KxString(u""), KxString(u"Value")) &&
            table.Add(KxString(u"Mac 3"),
                      KxString(u"This is a long value that fills the macro table with a sentence "
                               u"of some length, to see that long texts travel as well.")) &&
            table.Add(KxString(u""), KxString(u""));
  table.Clear();
  return ok;
}
