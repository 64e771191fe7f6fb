// The data carriers of the report-builder link: a table of texts (row 0 the column
// titles by the callers' convention) and a table of macros, name/value pairs that also
// expand "$(name)" references in HTML descriptions.
#pragma once
#include "KxArray.h"  // the rows and the pair lists are held by value
#include "KxOTemplateArray.h"
#include "KxString.h"

class KxReporterTableData {
 public:
  KxReporterTableData();
  KxReporterTableData(const KxReporterTableData& other);
  KxReporterTableData& operator=(const KxReporterTableData& other);
  virtual ~KxReporterTableData();

  // Appends a copy of the row.
  bool AddRow(const KxStringArray& row);
  void Clear();
  // Clears, then `rows` rows of `columns` empty texts.
  bool Init(int columns, int rows);
  // False outside 0..rows-1 or 0..(length of row 0)-1.
  bool SetCell(int column, int row, const KxString& text);
  // Null outside the table.
  const KxStringArray* GetRow(int index) const;
  int GetRowCount() const { return m_rows.GetSize(); }
  // The length of row 0; 0 without rows.
  int GetColumnCount() const;

  // A table block without its leading byte size: rows R, columns C, then R·C texts
  // (int32 count of UTF-16 units and the units). False for fewer than 8 bytes, negative
  // or overflowing R·C, or a text running past the data; the table is left empty then.
  bool Deserialize(const KxUbyteArray& data);
  static bool SelfTest();

 private:
  KxAEX<KxStringArray*, KxANRC<KxStringArray*>, KxADP*, KxANP<KxStringArray*, KxADP*>> m_rows;
};

class KxReporterMacroTable {
 public:
  KxReporterMacroTable();
  KxReporterMacroTable(const KxReporterMacroTable& other) = default;
  KxReporterMacroTable& operator=(const KxReporterMacroTable& other) = default;
  virtual ~KxReporterMacroTable();

  void Clear();
  bool Add(const KxString& name, const KxString& value);
  bool Add(const KxString& name, int value);                  // "%d"
  bool Add(const KxString& name, float value);                // "%g"
  bool Add(const KxString& name, float x, float y, float z);  // "%f %f %f"
  // The value of the first pair of that name replaced, or a new pair.
  bool SetValue(const KxString& name, const KxString& value);
  // False without change when the two lists differ in length.
  bool AddAll(const KxStringArray& names, const KxStringArray& values);
  int GetCount() const { return m_names.GetCount(); }
  const KxStringArray& GetNames() const { return m_names; }
  const KxStringArray& GetValues() const { return m_values; }
  // The value of the first pair of that exact name; empty when none.
  KxString GetValue(const KxString& name) const;
  int IndexOf(const KxString& name) const;

  // A macro block without its leading byte size: count N, then N (name, value) texts.
  // False for 3 bytes or fewer, a negative or too large count, or a text running past the
  // data; the table is left empty then.
  bool Deserialize(const KxUbyteArray& data);
  // Replaces every "$(name)" of a pair by its value escaped for HTML, then every other
  // reference with a non-blank name by "N/A". A "$(" without ")" after it leaves the
  // rest of the text as it is.
  void ExpandMacros(KxString& text) const;
  static bool SelfTest();

 private:
  KxStringArray m_names;
  KxStringArray m_values;
};
