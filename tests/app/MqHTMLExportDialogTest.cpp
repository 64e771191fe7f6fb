// The HTML export's page: typed items escaped, blank ones left out, the plug-in's settings.
#include <gtest/gtest.h>

#include <string>

#include "MqHTMLExportDialog.h"

namespace {

// Calls MqMakeHTMLPage on hand-filled MqHTMLPageContent values and searches the returned text,
// with no dialog opened and no page written to disk. One page carries markup characters in its
// typed items, the other starts with a model file alone and gains a model title later. A failed
// search prints the part looked for and, in most checks, the page.
bool PageHas(const std::string& page, const std::string& part)
{
  return page.find(part) != std::string::npos;
}

}  // namespace

TEST(MqHTMLPage, TypedItemsAreEscapedAndBlankOnesLeftOut)
{
  MqHTMLPageContent content;
  content.heading = QStringLiteral("Plate <b>&</b> \"strip\"");
  content.description = QStringLiteral("First line\n<script>x</script>");
  content.simulator = QStringLiteral("Solver 7");
  content.modelFile = QStringLiteral("plate & co.kxf");
  content.softwareRendering = true;
  const std::string page = MqMakeHTMLPage(content).toStdString();
  // A search backwards from position 0 can match only at position 0, so the result 0 means the
  // page begins with the doctype; found further in or missing, it gives npos.
  EXPECT_EQ(0u, page.rfind("<!DOCTYPE html>\n", 0)) << page;
  for (const char* part :
       {"<title>Plate &lt;b&gt;&amp;&lt;/b&gt; &quot;strip&quot;</title>",
        "<h1>Plate &lt;b&gt;&amp;&lt;/b&gt; &quot;strip&quot;</h1>",
        "<p>First line<br>\n&lt;script&gt;x&lt;/script&gt;</p>",
        "<tr><th align=\"left\">Simulator:</th><td>Solver 7</td></tr>",
        "data=\"plate &amp; co.kxf\"", "<param name=\"autoload\" value=\"true\">",
        "<param name=\"softwarerendering\" value=\"true\">",
        "<param name=\"showtoolbar\" value=\"true\">"})
    EXPECT_TRUE(PageHas(page, part)) << part << "\n" << page;
  // The description contains a script tag, so a bare "<script>" here would mean it was copied
  // unescaped. The three labels belong to items this content leaves blank.
  for (const char* absent : {"<script>", "Model title:", "Organization:", "Date:"})
    EXPECT_FALSE(PageHas(page, absent)) << absent << "\n" << page;

  // Without heading the title is the model title, then the model file; nothing typed
  // gives no heading, paragraph or table.
  MqHTMLPageContent bare;
  bare.modelFile = QStringLiteral("m.kxf");
  const std::string plain = MqMakeHTMLPage(bare).toStdString();
  EXPECT_TRUE(PageHas(plain, "<title>m.kxf</title>")) << plain;
  for (const char* absent : {"<h1>", "<p>", "<table>"}) EXPECT_FALSE(PageHas(plain, absent));
  // The model file is still "m.kxf", so this shows that the model title wins when both are there.
  bare.modelTitle = QStringLiteral("Bracket");
  EXPECT_TRUE(PageHas(MqMakeHTMLPage(bare).toStdString(), "<title>Bracket</title>"));
}
