/*
 * Writes an HTML page that documents the API properties, grouped by property class. The page
 * starts with an index of the classes, followed by one section per class in the same table order;
 * each section picks its rows from the shared property definitions by a token in their
 * identifiers. All text goes through a small writer that remembers a failed line, so the page is
 * built without checks in between and judged once at the end. Only then is the file closed or
 * discarded.
 */
#include "KxWritePropertyDocumentation.h"

#include "KxAPIProperties.h"
#include "KxASCIIFile.h"
#include "KxError.h"
#include "KxPropertyClassInfo.h"
#include "KxString.h"
#include "platform/Clock.h"

namespace {

// Each entry goes out as a line of its own, in this order, inside the page's HEAD.
const char* const kStyle[] = {
    "  <style type=\"text/css\">",
    "    body, table, div, p, dl {",
    "      color : black;",
    "      font-family: Lucida Grande, Verdana, Geneva, Arial, sans-serif;",
    "      font-size: 12px;",
    "    }",
    "    td.indexkey {",
    "      background-color: #e8eef2;",
    "      font-weight: bold;",
    "      border: 1px solid #CCCCCC;",
    "      margin: 2px 0px 2px 0;",
    "      padding: 2px 10px;",
    "    }",
    "    td.indexvalue {",
    "      background-color: #e8eef2;",
    "      border: 1px solid #CCCCCC;",
    "      padding: 2px 10px;",
    "      margin: 2px 0px;",
    "    }",
    "    a::link {",
    "      color: #153788;",
    "      font-weight: normal;",
    "      text-decoration: none;",
    "    }",
    "    a.el {",
    "      color: #153788;",
    "      text-decoration: none;",
    "      font-weight: bold;",
    "    }",
    "    a.elRef {",
    "    }",
    "  </style>",
    "  <br>",
};

// Writes lines and remembers whether every one of them reached the file. Texts go out
// as they stand: the "<br>" in descriptions and contexts is meant as markup.
class PageWriter {
 public:
  explicit PageWriter(KxASCIIFile& file) : m_file(file) {}
  // The write stands first in the condition so that it is still attempted after an earlier
  // failure; the other way round, the first lost line would silently skip the rest. Once false,
  // m_ok stays false.
  void Line(const KxString& text) { m_ok = m_file.WriteLine(text) && m_ok; }
  void Line(const char* text) { Line(KxString(text)); }
  bool Ok() const { return m_ok; }

 private:
  // Held by reference, so the file must outlive the writer.
  KxASCIIFile& m_file;
  bool m_ok = true;
};

// The class a row belongs to: the first class whose abbreviation is the third token of
// the identifier (not the ID range).
int ClassOfIdentifier(const KxString& identifier)
{
  const int first = identifier.Find(u'_');
  const int second = first < 0 ? -1 : identifier.Find(u'_', first + 1);
  if (second < 0) return -1;
  const int third = identifier.Find(u'_', second + 1);
  // In "A_B_XY_C" the underscores are at 1, 3 and 6, so two characters from position 4 give "XY".
  // "A_B_XY" has no third underscore and takes the rest, also "XY". With fewer than two
  // underscores there is no such token.
  const KxString abbreviation =
      third < 0 ? identifier.Mid(second + 1) : identifier.Mid(second + 1, third - second - 1);
  for (int i = 0; i < kxNumPropertyClasses; ++i)
    if (abbreviation == kxPropertyClassTable[i].abbreviation)
      return kxPropertyClassTable[i].classID;
  return -1;
}

void WriteClassIndex(PageWriter& out)
{
  out.Line("  <table>");
  out.Line("    <tr>");
  out.Line("      <td class=\"indexkey\"><b>Class constant</b></td>");
  out.Line("      <td class=\"indexvalue\"><b>Description</b></td>");
  out.Line("    </tr>");
  for (int i = 0; i < kxNumPropertyClasses; ++i) {
    const KxPropertyClassInfo& c = kxPropertyClassTable[i];
    const KxString constant(c.constantName);
    out.Line("    <tr>");
    // The link target must match the anchor name that WriteClassSection writes; both are built
    // from the constant name.
    out.Line("      <td class=\"indexkey\"><a class=\"el\" href=\"#" + constant + "\">" + constant +
             "</a></td>");
    out.Line("      <td class=\"indexvalue\">" + KxString(c.description) + "</td>");
    out.Line("    </tr>");
  }
  out.Line("  </table>");
}

void WriteClassSection(PageWriter& out, const KxPropertyClassInfo& c)
{
  const KxString constant(c.constantName);
  out.Line("  <br>");
  out.Line("  <h1><a name=\"" + constant + "\">Class: " + constant + "</h1>");
  out.Line("    <br>");
  out.Line("    " + KxString(c.description));
  out.Line("    <br>");
  out.Line("    <br>");
  out.Line("    <b>Context:</b>");
  out.Line("    <br>");
  out.Line("    " + KxString(c.context));
  out.Line("    <br>");
  out.Line("  <br><b>Properties:</b><br>");
  out.Line("  <table>");
  out.Line("    <tr>");
  out.Line("      <td class=\"indexkey\"><b>Constant</b></td>");
  out.Line("      <td class=\"indexkey\"><b>Type</b></td>");
  out.Line("      <td class=\"indexkey\"><b>Default value</b></td>");
  out.Line("      <td class=\"indexkey\"><b>Description</b></td>");
  out.Line("    </tr>");
  const KxPropertyDefinitionPtrArray& rows = KxAPIProperties::GetInstance()->GetDefinitions();
  // Each section walks the full list of definitions, so rows keep the list's order within their
  // class and the work grows with classes times rows.
  for (int i = 0; i < rows.GetSize(); ++i) {
    const KxPropertyDefinition* row = rows.GetAt(i);
    // The null test must come first, as the identifier is read through the pointer. A row whose
    // token matches no class gets -1 and so appears under none of the classes with another ID.
    if (!row || ClassOfIdentifier(row->GetIdentifier()) != c.classID) continue;
    out.Line("  <tr>");
    out.Line("    <td class=\"indexvalue\"><code>" + row->GetIdentifier() + "</code></td>");
    out.Line("    <td class=\"indexvalue\"><code>" +
             KxAPIProperties::GetValueTypeName(row->GetType()) + "</code></td>");
    out.Line("    <td class=\"indexvalue\"><code>" + row->GetDefaultText() + "</code></td>");
    out.Line("    <td class=\"indexvalue\">" + row->GetDescription() + "</td>");
    out.Line("  </tr>");
  }
  out.Line("  </table>");
}

}  // namespace

bool KxWritePropertyDocumentation(const KxString& fileName, KxString* cause)
{
  // Where no name is given the page lands in the current folder.
  const KxString name = fileName.IsBlank() ? KxString("PyxantAPIProperties.html") : fileName;
  KxASCIIFile file;
  // Returns false in every case, so callers can end with it directly. The cause is written only on
  // failure and may be null.
  const auto failed = [&]() {
    const KxError* error = file.GetErrorRecord();
    if (cause) *cause = error ? error->GetMessage() : KxString(u"");
    return false;
  };
  if (!file.OpenReplacing(name, KxFile::WRITE | KxFile::TEXT)) return failed();

  PageWriter out(file);
  out.Line("<HTML>");
  out.Line("<HEAD>");
  out.Line("<TITLE>Pyxant API Property Documentation</TITLE>");
  for (const char* line : kStyle) out.Line(line);
  out.Line("</HEAD>");
  out.Line("<BODY>\n");
  out.Line("<div class=\"contents\">");
  out.Line("<h1>Pyxant API Property Documentation</h1>");
  out.Line(
      "  <p>This file contains a detailed description of each property class and its properties. "
      "This documentation is a part of the KxF Express API documentation, and describes the "
      "properties "
      "to use in the KxFAPropertiesBlockSimple class.</p>");
  WriteClassIndex(out);
  out.Line("  <hr>");
  out.Line("</div>");
  // Same table and order as the index, so each index link finds its section.
  for (int i = 0; i < kxNumPropertyClasses; ++i) WriteClassSection(out, kxPropertyClassTable[i]);

  const platform::WallTime now = platform::LocalTime();
  out.Line(KxString::Formatted("<hr><p>File updated: %d-%02d-%02d %02d:%02d:%02d<br>", now.year,
                               now.month, now.day, now.hour, now.minute, now.second));
  out.Line(KxString::Formatted("Copyright (c) %d The PyxQuarn developers. All rights reserved.</p>",
                               now.year));
  out.Line("</BODY>");
  out.Line("</HTML>");
  // Buffered lines fail only when they reach the disk, at the latest when it closes; a
  // page that lost a line never takes the place of the file there.
  if (!out.Ok()) {
    // The cause is fetched before the file is discarded, while the record still tells of the lost
    // line; the return value is not needed here.
    failed();
    file.Discard();
    return false;
  }
  // A successful close skips the right side and leaves the cause alone; a failed one fills it in
  // and yields false.
  return file.Close() || failed();
}
