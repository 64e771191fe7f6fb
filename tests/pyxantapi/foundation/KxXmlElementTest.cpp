// The XML wrappers: typed attributes in the system's text forms, texts, navigation,
// value lists, matrices and documents saved safely.
#include "KxXmlElement.h"

#include "KxArray.h"
#include "KxColor.h"
#include "KxMath.h"
#include "KxMatrix4.h"
#include "KxXmlDocument.h"
#include "pyxantapi/FilesTestSupport.h"
#include "pyxantapi/PropertyTestSupport.h"
#include "common/OwnDeviceNode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Parses a document from text; elements then are TinyXML's own, as after loading.
struct Parsed {
  explicit Parsed(const char* text)
  {
    doc.Parse(text);
    root = doc.FirstChildElement();
  }
  TiXmlDocument doc;
  TiXmlElement* root = nullptr;
};

}  // namespace

TEST(KxXmlElement, AttributeReaders)
{
  Parsed p(
      "<E i1=\"12abc\" i2=\"abc\" i3=\"  -7\" i4=\"\" "
      "b1=\"10\" b2=\"0.5\" b3=\" YES \" b4=\"y\" b5=\"Off\" b6=\"  \" "
      "f1=\"Undefined\" f2=\"undefined\" f3=\"2.5\" f4=\"abc\" "
      "c1=\"300 20\" c2=\"1 2 3\" c3=\"  \" "
      "l1=\"123456789012\" l2=\"abc\" "
      "s1=\" Caf\xc3\xa9 \" s2=\" \"/>");
  const TiXmlElement* e = p.root;
  ASSERT_NE(nullptr, e);
  bool found = true;
  struct IntCase {
    const char* name;
    int value;
    bool found;
  };
  for (const IntCase& c :
       {IntCase{"i1", 12, true}, IntCase{"i2", -1, false}, IntCase{"i3", -7, true},
        IntCase{"i4", -1, false}, IntCase{"missing", -1, false}}) {
    EXPECT_EQ(c.value, KxXmlElement::GetAttribute(e, KxString(c.name), -1, &found)) << c.name;
    EXPECT_EQ(c.found, found) << c.name;
  }
  struct BoolCase {
    const char* name;
    bool dflt;
    bool value;
    bool found;
  };
  for (const BoolCase& c : {BoolCase{"b1", false, true, true}, BoolCase{"b2", true, false, true},
                            BoolCase{"b3", false, true, true}, BoolCase{"b4", false, false, true},
                            BoolCase{"b4", true, true, true}, BoolCase{"b5", true, false, true},
                            BoolCase{"b6", true, true, false}}) {
    EXPECT_EQ(c.value, KxXmlElement::GetAttribute(e, KxString(c.name), c.dflt, &found)) << c.name;
    EXPECT_EQ(c.found, found) << c.name;
  }
  EXPECT_EQ(KX_FLOAT_UNDEFINED, KxXmlElement::GetAttribute(e, KxString("f1"), 1.0f, &found));
  EXPECT_EQ(KX_DOUBLE_UNDEFINED, KxXmlElement::GetAttribute(e, KxString("f1"), 1.0, &found));
  EXPECT_EQ(1.0f, KxXmlElement::GetAttribute(e, KxString("f2"), 1.0f, &found));  // case-sensitive
  EXPECT_EQ(2.5f, KxXmlElement::GetAttribute(e, KxString("f3"), 1.0f, &found));
  EXPECT_EQ(1.0f, KxXmlElement::GetAttribute(e, KxString("f4"), 1.0f, &found));
  EXPECT_TRUE(found);  // letters only: the default, but found
  EXPECT_EQ(3.0, KxXmlElement::GetAttribute(e, KxString("f4"), 3.0, &found));
  EXPECT_TRUE(found);
  EXPECT_EQ(123456789012LL, KxXmlElement::GetAttribute(e, KxString("l1"), 0LL, &found));
  EXPECT_EQ(5LL, KxXmlElement::GetAttribute(e, KxString("l2"), 5LL, &found));
  EXPECT_TRUE(found);

  const KxColor3ub c1 = KxXmlElement::GetAttribute(e, KxString("c1"), KxColor3ub(9, 9, 9), &found);
  EXPECT_EQ(KxColor3ub(44, 20, 0), c1);
  EXPECT_TRUE(found);
  EXPECT_EQ(KxColor3ub(1, 2, 3),
            KxXmlElement::GetAttribute(e, KxString("c2"), KxColor3ub(), &found));
  EXPECT_EQ(KxColor3ub(9, 9, 9),
            KxXmlElement::GetAttribute(e, KxString("c3"), KxColor3ub(9, 9, 9), &found));
  EXPECT_FALSE(found);

  const KxString text = KxXmlElement::GetAttribute(e, KxString("s1"), KxString("d"), &found);
  EXPECT_TRUE(text == KxString(u" Caf\u00e9 "));  // decoded, not trimmed
  EXPECT_TRUE(found);
  EXPECT_TRUE(KxXmlElement::GetAttribute(e, KxString("s2"), "d", &found) == "d");
  EXPECT_FALSE(found);
}

TEST(KxXmlElement, AttributeWritersUseTheLibraryTextForms)
{
  KxXmlElement e(KxString("E"));
  e.SetAttribute(KxString("i"), -12);
  e.SetAttribute(KxString("l"), 123456789012LL);
  e.SetAttribute(KxString("b"), true);
  e.SetAttribute(KxString("f"), 0.5f);
  e.SetAttribute(KxString("u"), KX_FLOAT_UNDEFINED);
  e.SetAttribute(KxString("g"), 2.99e38f);
  e.SetAttribute(KxString("d"), KX_DOUBLE_UNDEFINED);
  e.SetAttribute(KxString("c"), KxColor3ub(255, 0, 7));
  e.SetAttribute(KxString("s"), KxString(u"\u00e9\u4e2d"));
  e.SetAttribute(KxString("t"), "plain");  // text, not a bool
  e.SetID(4);
  e.SetAttribute(KxString("i"), 13);  // replaced in place
  EXPECT_STREQ("13", e.Attribute("i"));
  EXPECT_STREQ("123456789012", e.Attribute("l"));
  EXPECT_STREQ("true", e.Attribute("b"));
  EXPECT_STREQ("0.500000", e.Attribute("f"));
  EXPECT_STREQ("Undefined", e.Attribute("u"));
  EXPECT_STREQ("Undefined", e.Attribute("d"));
  EXPECT_STREQ("255 0 7", e.Attribute("c"));
  EXPECT_STREQ("\xc3\xa9\xe4\xb8\xad", e.Attribute("s"));
  EXPECT_STREQ("plain", e.Attribute("t"));
  EXPECT_EQ(4, KxXmlElement::GetID(&e));
  EXPECT_STREQ("i", e.FirstAttribute()->Name());  // a replaced attribute keeps its place
  // 2.99e38 itself is a number: every integer digit and six decimals.
  const std::string g = e.Attribute("g");
  EXPECT_EQ(std::string::npos, g.find('e'));
  EXPECT_EQ(".000000", g.substr(g.size() - 7));
  EXPECT_EQ(2.99e38f, e.GetAttribute(KxString("g"), 0.0f));
  EXPECT_EQ(KX_FLOAT_UNDEFINED, e.GetAttribute(KxString("u"), 0.0f));
  EXPECT_EQ(-1, KxXmlElement::GetID(nullptr));
}

TEST(KxXmlElement, TextAndNavigation)
{
  Parsed p(
      "<R><!-- note -->text<A ID=\"1\"/><B><C/><A ID=\"2\"/></B><A ID=\"3\"/><D><A "
      "ID=\"4\"/></D></R>");
  TiXmlElement* r = p.root;
  EXPECT_EQ("text", Narrow(KxXmlElement::GetText(r)));  // the comment before it is skipped
  EXPECT_EQ("", Narrow(KxXmlElement::GetText(KxXmlElement::FirstChildElement(r))));
  EXPECT_EQ(1, KxXmlElement::GetID(KxXmlElement::GetChildElement(r, 0)));
  EXPECT_EQ(3, KxXmlElement::GetID(KxXmlElement::GetChildElement(r, 2)));
  EXPECT_EQ(nullptr, KxXmlElement::GetChildElement(r, 4));
  EXPECT_EQ(nullptr, KxXmlElement::GetChildElement(r, -1));
  EXPECT_EQ(nullptr, KxXmlElement::GetChildElement(nullptr, 0));
  EXPECT_EQ(2, KxXmlElement::GetID(KxXmlElement::FindElementByPath(&p.doc, KxString("R/B/A"))));
  EXPECT_EQ(r, KxXmlElement::FindElementByPath(r, KxString("")));
  EXPECT_EQ("B", std::string(KxXmlElement::FindElementByPath(r, KxString("B//A"))->Value()));
  EXPECT_EQ(nullptr, KxXmlElement::FindElementByPath(r, KxString("B/X")));
  EXPECT_EQ(nullptr, KxXmlElement::FindElementByPath(nullptr, KxString("R")));

  // Depth first: R's own children are looked at before its grandchildren.
  EXPECT_EQ(1, KxXmlElement::GetID(KxXmlElement::FindElement(r, nullptr, KxString("A"))));
  EXPECT_EQ(2, KxXmlElement::GetID(
                   KxXmlElement::FindElement(r->FirstChildElement("B"), nullptr, KxString("A"))));
  // Meeting the excluded node ends that branch; the search goes on after the branch.
  Parsed t("<Top><R><B><A ID=\"2\"/></B><D><A ID=\"4\"/></D></R><S><A ID=\"5\"/></S></Top>");
  TiXmlElement* a2 = KxXmlElement::FindElementByPath(t.root, KxString("R/B/A"));
  EXPECT_EQ(2, KxXmlElement::GetID(KxXmlElement::FindElement(t.root, nullptr, KxString("A"))));
  EXPECT_EQ(5, KxXmlElement::GetID(KxXmlElement::FindElement(t.root, a2, KxString("A"))));
  EXPECT_EQ(nullptr, KxXmlElement::FindElement(nullptr, nullptr, KxString("A")));

  KxXmlDocument doc;
  KxXmlElement* root = KxXmlElement::AddElement(&doc, KxString("Root"), -1, KxString(" "));
  ASSERT_NE(nullptr, root);
  EXPECT_EQ(nullptr, root->FirstAttribute());  // no ID, no namespace
  KxXmlElement::AddTextElement(root, KxString("First"), KxString(""));
  KxXmlElement::AddTextElement(root, KxString("Second"), KxString("x"));
  EXPECT_EQ(nullptr, root->FirstChildElementNamed(KxString("Second")));
  EXPECT_NE(nullptr, root->FirstChildElementNamed(KxString("First")));
  EXPECT_NE(nullptr, root->FirstChildElementNamed(KxString("")));
  EXPECT_EQ(nullptr, root->FirstChildElement()->FirstChild());  // empty text: no child
  EXPECT_TRUE(root->SetText(KxString("a")));
  EXPECT_TRUE(root->SetText(KxString("b")));
  EXPECT_EQ("b", Narrow(root->GetText()));
  KxXmlElement* ns = KxXmlElement::AddElement(root, KxString("N"), 0, KxString("urn:x"));
  EXPECT_STREQ("urn:x", ns->Attribute("xmlns"));
  EXPECT_STREQ("0", ns->Attribute("ID"));

  TiXmlElement* inserted = KxXmlElement::InsertTextElementBefore(
      root, root->FirstChildElement("Second"), KxString("Mid"), KxString("m"));
  ASSERT_NE(nullptr, inserted);
  EXPECT_EQ(inserted, root->FirstChildElement()->NextSiblingElement());
  EXPECT_EQ(nullptr,
            KxXmlElement::InsertTextElementBefore(root, p.root, KxString("X"), KxString("")));
  EXPECT_EQ(nullptr,
            KxXmlElement::InsertTextElementBefore(root, nullptr, KxString("X"), KxString("")));
}

TEST(KxXmlElement, ElementsFromTags)
{
  KxXmlDocument doc;
  KxXmlElement* root = KxXmlElement::AddElement(&doc, KxString("Root"), -1, KxString(""));
  KxXmlElement* e = KxXmlElement::AddElementFromTag(
      root, KxString("  <Item\ta=\"1\"   b=\"two\" />  "), KxString("body"));
  ASSERT_NE(nullptr, e);
  EXPECT_STREQ("Item", e->Value());
  EXPECT_STREQ("1", e->Attribute("a"));
  EXPECT_STREQ("two", e->Attribute("b"));
  EXPECT_EQ("body", Narrow(e->GetText()));
  EXPECT_EQ(nullptr, KxXmlElement::AddElementFromTag(root, KxString("Item a=1"), KxString("")));
  EXPECT_EQ(nullptr, KxXmlElement::AddElementFromTag(root, KxString("<Item a>"), KxString("")));
  EXPECT_EQ(nullptr, KxXmlElement::AddElementFromTag(root, KxString("<>"), KxString("")));
  EXPECT_EQ(e, root->LastChild());  // nothing half-built was linked
}

TEST(KxXmlElement, ValueListsAndMatrices)
{
  KxXmlDocument doc;
  KxXmlElement* root = KxXmlElement::AddElement(&doc, KxString("Root"), -1, KxString(""));
  KxIntArray ints;
  ints.Add(3);
  ints.Add(-4);
  KxFloatArray floats;
  floats.Add(1.23456789f);
  floats.Add(KX_FLOAT_UNDEFINED);
  KxStringArray texts;
  texts.Add(KxString(u"\u00e9"));
  texts.Add(KxString(""));
  ASSERT_TRUE(KxXmlElement::WriteIntList(root, KxString("Ints"), ints));
  ASSERT_TRUE(KxXmlElement::WriteFloatList(root, KxString("Floats"), floats));
  ASSERT_TRUE(KxXmlElement::WriteStringList(root, KxString("Texts"), texts));
  EXPECT_STREQ("Value1",
               root->FirstChildElement("Ints")->FirstChildElement()->NextSiblingElement()->Value());
  EXPECT_STREQ("1.23457", root->FirstChildElement("Floats")->FirstChildElement()->GetText());

  KxIntArray intsBack;
  intsBack.Add(99);
  EXPECT_TRUE(KxXmlElement::ReadIntList(root, KxString("Ints"), &intsBack));
  EXPECT_EQ(ints, intsBack);
  KxFloatArray floatsBack;
  EXPECT_TRUE(KxXmlElement::ReadFloatList(root, KxString("Floats"), &floatsBack));
  ASSERT_EQ(2, floatsBack.GetCount());
  EXPECT_EQ(1.23457f, floatsBack[0]);
  KxStringArray textsBack;
  EXPECT_TRUE(KxXmlElement::ReadStringList(root, KxString("Texts"), &textsBack));
  EXPECT_EQ(texts, textsBack);
  EXPECT_FALSE(KxXmlElement::ReadIntList(root, KxString("Missing"), &intsBack));
  EXPECT_EQ(0, intsBack.GetCount());  // emptied first
  EXPECT_TRUE(KxXmlElement::ReadIntList(nullptr, &intsBack));

  // Any child counts, whatever its name; a child without text reads as 0.
  Parsed p("<L><A> 12x</A><B/><C><!--c-->5</C><D>-3</D></L>");
  KxIntArray mixed;
  EXPECT_TRUE(KxXmlElement::ReadIntList(p.root, &mixed));
  ASSERT_EQ(4, mixed.GetCount());
  EXPECT_EQ(12, mixed[0]);
  EXPECT_EQ(0, mixed[1]);
  EXPECT_EQ(0, mixed[2]);
  EXPECT_EQ(-3, mixed[3]);

  KxMatrix4 m;
  for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i) + 0.5f;
  KxXmlElement* mat = KxXmlElement::AddElement(root, KxString("M"), -1, KxString(""));
  ASSERT_TRUE(KxXmlElement::WriteMatrix(mat, m));
  EXPECT_STREQ("1.500000 5.500000 9.500000 13.500000", mat->FirstChildElement("Row2")->GetText());
  KxMatrix4 back(0.0f);
  EXPECT_TRUE(KxXmlElement::ReadMatrix(mat, back));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], back.m[i]) << i;

  Parsed short_("<M><Row1>1 2 3</Row1><Row3>a,b\t7 8</Row3></M>");
  KxMatrix4 partial;  // the identity
  EXPECT_TRUE(KxXmlElement::ReadMatrix(short_.root, partial));
  EXPECT_EQ(1.0f, partial.m[0]);
  EXPECT_EQ(3.0f, partial.m[8]);
  EXPECT_EQ(KX_FLOAT_UNDEFINED, partial.m[12]);  // a missing word is undefined
  EXPECT_EQ(1.0f, partial.m[5]);                 // a missing row stays
  EXPECT_EQ(KX_FLOAT_UNDEFINED, partial.m[2]);   // "a" is no number
  EXPECT_EQ(7.0f, partial.m[10]);
  EXPECT_EQ(8.0f, partial.m[14]);
}

TEST(KxXmlDocument, SavesDeclarationAndLoadsBack)
{
  const char* path = "KxXmlDocumentTest.xml";
  KxXmlDocument doc;
  KxXmlElement* root = KxXmlElement::AddElement(&doc, KxString("Root"), 7, KxString(""));
  root->SetAttribute(KxString("Name"), KxString(u"Gr\u00fc\u00dfe & <more>"));
  ASSERT_TRUE(doc.SaveFile(KxString(path)));
  const std::string text = ReadBytes(path);
  EXPECT_EQ(0u, text.find("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"));
  EXPECT_NE(std::string::npos, text.find("<Root ID=\"7\""));

  KxXmlDocument loaded(false);
  ASSERT_TRUE(loaded.LoadFile(KxString(path)));
  ASSERT_NE(nullptr, loaded.FirstChild()->ToDeclaration());
  const TiXmlElement* back = KxXmlElement::FirstChildElement(&loaded, KxString("Root"));
  EXPECT_TRUE(KxXmlElement::GetAttribute(back, KxString("Name"), KxString("")) ==
              KxString(u"Gr\u00fc\u00dfe & <more>"));

  KxXmlDocument bare(false);
  KxXmlElement::AddElement(&bare, KxString("Only"), -1, KxString(""));
  ASSERT_TRUE(bare.SaveFile(KxString(path)));
  EXPECT_EQ(0u, ReadBytes(path).find("<Only"));

  KxXmlDocument declared(false);
  KxXmlElement::AddElement(&declared, KxString("X"), -1, KxString(""));
  EXPECT_TRUE(declared.SetDeclaration(KxString("1.0"), KxString("ISO-8859-1"), KxString("")));
  EXPECT_TRUE(declared.SetDeclaration(KxString("1.0"), KxString("UTF-8"), KxString("no")));
  ASSERT_NE(nullptr, declared.FirstChild()->ToDeclaration());
  EXPECT_STREQ("UTF-8", declared.FirstChild()->ToDeclaration()->Encoding());
  EXPECT_EQ(nullptr, declared.FirstChild()->NextSibling()->ToDeclaration());
  std::remove(path);
}

TEST(KxXmlDocument, FailedLoadsAndSavesLeaveThingsAsTheyWere)
{
  KxXmlDocument doc;
  EXPECT_FALSE(doc.LoadFile(KxString("no-such-file.xml")));
  EXPECT_FALSE(doc.Error());  // the error state was not touched
  // A pipe is not opened (the read would wait for a writer for ever), nor a device.
  TempFolder dir;
  ASSERT_EQ(0, mkfifo(dir.File("pipe.xml").c_str(), 0600));
  EXPECT_FALSE(doc.LoadFile(dir.KxFile("pipe.xml")));
  EXPECT_FALSE(doc.LoadFile(KxString("/dev/zero")));
  EXPECT_FALSE(doc.Error());

  const char* broken = "KxXmlDocumentBroken.xml";
  {
    std::ofstream out(broken);
    out << "<A><B></A>";
  }
  EXPECT_FALSE(doc.LoadFile(KxString(broken)));
  EXPECT_TRUE(doc.Error());
  std::remove(broken);

  // A save that cannot complete leaves the old file intact. A file-size limit makes the
  // writes fail part way, whatever rights the test runs with.
  const std::string path = "KxXmlDocumentKeep.xml";
  KxXmlDocument first;
  KxXmlElement::AddElement(&first, KxString("Old"), -1, KxString(""));
  ASSERT_TRUE(first.SaveFile(KxString(path.c_str())));
  const std::string before = ReadBytes(path);
  KxXmlDocument second;
  KxXmlElement* big = KxXmlElement::AddElement(&second, KxString("New"), -1, KxString(""));
  for (int i = 0; i < 200; ++i)
    KxXmlElement::AddTextElement(big, KxString("Item"), KxString("some text"));
  rlimit saved;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 256;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  const bool savedBig = second.SaveFile(KxString(path.c_str()));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(savedBig);
  EXPECT_EQ(before, ReadBytes(path));
  // A path through a device, which is no folder.
  TempFolder nodes;
  const std::string device = devicetest::MakeFullDevice(nodes.File("full-device"));
  if (!device.empty()) EXPECT_FALSE(second.SaveFile(TempFolder::ToKx(device + "/x.xml")));
  std::remove(path.c_str());
}

namespace {

// Files that end inside a UTF-8 sequence (in text, an attribute value, a comment, after a
// byte-order mark) load or fail without the parser reading past the loaded text (the
// sanitizer build sees any such read); whole sequences still load, and line ends still
// arrive as LF.
TEST(KxXmlDocument, TextEndingInsideAUtf8SequenceIsReadSafely)
{
  TempFolder dir;
  const char* decl = "<?xml version=\"1.0\"?>";
  const std::string cut[] = {
      std::string(decl) + "<a>\xF0",
      std::string(decl) + "<a b=\"\xF0",
      std::string(decl) + "<a b=\"x\xE2\x82",
      std::string(decl) + "<a>x\xE2",
      std::string(decl) + "<!--\xF4",
      std::string(decl) + "<\xF0",
      "\xEF\xBB\xBF<a>\xF0",
      "\xEF\xBB\xBF<a c='\xE2",
  };
  for (const std::string& bytes : cut) {
    ASSERT_TRUE(WriteBytes(dir.File("cut.xml"), bytes));
    KxXmlDocument doc(false);
    const bool loaded = doc.LoadFile(dir.KxFile("cut.xml"));
    EXPECT_EQ(!loaded, doc.Error()) << bytes.size();
  }

  ASSERT_TRUE(WriteBytes(dir.File("whole.xml"),
                         std::string(decl) + "\r\n<a b=\"\xC3\xA9\">\xE2\x82\xAC</a>\r<c/>\r\n"));
  KxXmlDocument doc(false);
  ASSERT_TRUE(doc.LoadFile(dir.KxFile("whole.xml")));
  const TiXmlElement* a = doc.FirstChildElement("a");
  ASSERT_NE(nullptr, a);
  EXPECT_STREQ("\xC3\xA9", a->Attribute("b"));
  EXPECT_STREQ("\xE2\x82\xAC", a->GetText());
  EXPECT_NE(nullptr, doc.FirstChildElement("c"));

  ASSERT_TRUE(WriteBytes(dir.File("empty.xml"), ""));
  EXPECT_FALSE(doc.LoadFile(dir.KxFile("empty.xml")));
  EXPECT_EQ(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, doc.ErrorId());
}

// Depth the parser built: the chain of first child elements.
int XmlChainDepth(const TiXmlNode* node)
{
  int depth = 0;
  for (const TiXmlElement* e = node->FirstChildElement(); e; e = e->FirstChildElement()) depth++;
  return depth;
}

// The parser recurses once per level, so nesting is bounded before it starts. The count
// must be the parser's own: each form below hides its levels from a count that ignores
// quotes, comments, CDATA, the declaration's reading or UTF-8 sequences. At the bound a
// form parses to a tree that deep (the parser sees every level); one more is refused.
TEST(KxXmlDocument, NestingIsBoundedAsTheParserCountsIt)
{
  const int bound = KxXmlDocument::kMaxDepth;
  const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  struct Form {
    const char* name;
    std::string head, open, close;
  } forms[] = {
      {"plain", "", "<a>", "</a>"},
      {"end tags and '/>' in quotes", "", "<a x=\"</a>\" y='/>'>", "</a >"},
      {"end tags in comments", "", "<a><!-- </a> -->", "</a>"},
      {"end tags in CDATA", "", "<a><![CDATA[</a>]]>", "</a>"},
      {"a quote inside a UTF-8 sequence", utf8, "<a x=\"\xE0\"y\">", "</a>"},
      {"a declaration ends at its first '>'", "<?xml x=\"<b>", "<a>", "</a>"},
      {"after a byte-order mark", "\xEF\xBB\xBF", "<a x='\xE2'/'>", "</a>"},
  };
  for (const Form& f : forms) {
    for (int levels : {bound, bound + 1}) {
      std::string text = f.head;
      for (int i = 0; i < levels; i++) text += f.open;
      for (int i = 0; i < levels; i++) text += f.close;
      KxXmlDocument doc(false);
      const bool parsed = doc.ParseText(text);
      if (levels == bound) {
        EXPECT_TRUE(parsed) << f.name << ": " << doc.ErrorDesc();
        EXPECT_EQ(bound, XmlChainDepth(&doc)) << f.name;
      } else {
        EXPECT_FALSE(parsed) << f.name;
        EXPECT_STREQ("Elements nested more than 2000 levels deep", doc.ErrorDesc()) << f.name;
        EXPECT_EQ(nullptr, doc.FirstChild()) << f.name;
      }
    }
  }

  // The encoding the declaration chooses decides what a byte 0xE0 takes: a single
  // character in ISO-8859-1, a lead byte taking "</" with it in UTF-8, where every
  // sibling below becomes a level deeper.
  std::string siblings;
  for (int i = 0; i < 3 * bound; i++) siblings += "<a>\xE0</a>";
  KxXmlDocument latin(false);
  EXPECT_TRUE(
      latin.ParseText("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>" + siblings + "</r>"))
      << latin.ErrorDesc();
  KxXmlDocument wide(false);
  EXPECT_FALSE(wide.ParseText(utf8 + "<r>" + siblings + "</r>"));
  EXPECT_STREQ("Elements nested more than 2000 levels deep", wide.ErrorDesc());

  // 100,000 levels from a file, and a malformed file keeps the parser's own description.
  TempFolder dir;
  std::string deep;
  for (int i = 0; i < 100000; i++) deep += "<a>";
  ASSERT_TRUE(WriteBytes(dir.File("deep.xml"), utf8 + deep));
  KxXmlDocument doc(false);
  EXPECT_FALSE(doc.LoadFile(dir.KxFile("deep.xml")));
  EXPECT_STREQ("Elements nested more than 2000 levels deep", doc.ErrorDesc());
  EXPECT_FALSE(doc.ParseText("<a><b></a>"));
  EXPECT_STREQ(doc.TiXmlDocument::ErrorDesc(), doc.ErrorDesc());
}

}  // namespace

namespace {

// Where a parse fails, as a byte of the text: the parser's own place turned back into a
// byte past tabs, CR LF, a lone CR and UTF-8 sequences before it on its line, or, where
// the parser gives none (it ran out of text), where the text ends: its size or its first
// zero byte. A text refused before parsing, and a sound one, have no such byte.
TEST(KxXmlDocument, ErrorOffsetIsTheByteWhereTheParseFailed)
{
  const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const std::string latin = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
  struct Case {
    const char* name;
    std::string text;
    long long offset;
  } cases[] = {
      {"cut inside a value", "<a><b>text", 10},
      {"cut after a start tag", "<a>\n<b>\n", 8},
      {"a zero byte ends the text", std::string("<a><b>t\0</b></a>", 16), 7},
      {"an end tag of another name", "<a><b></c></a>", 6},
      {"tabs before it", "<a>\t\t<b></c></a>", 8},
      {"CR LF and a lone CR before it", "<a>\r\n<b>\r</c></a>", 9},
      {"UTF-8 sequences before it", utf8 + "<a>\xC3\xA4\xE2\x82\xAC<b></c></a>", 50},
      {"bytes of another encoding one column each", latin + "<a>\xC3\xA4<b></c></a>", 52},
      {"an attribute cut short", "<a x=\"1", 3},
      {"white space only", " \n\t", 3},
      {"text that is no markup", "  x<a/>", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KxXmlDocument doc(false);
    ASSERT_FALSE(doc.ParseText(c.text));
    EXPECT_EQ(c.offset, doc.ErrorOffset()) << doc.ErrorDesc();
  }
  KxXmlDocument doc(false);
  ASSERT_TRUE(doc.ParseText("<a/>"));
  EXPECT_EQ(-1, doc.ErrorOffset());
  std::string deep;
  for (int i = 0; i <= KxXmlDocument::kMaxDepth; i++) deep += "<a>";
  ASSERT_FALSE(doc.ParseText(deep));
  EXPECT_EQ(-1, doc.ErrorOffset());
}

// Every element's place as the parser gives it is the byte of its '<', whatever the
// lines and columns before it hold.
TEST(KxXmlDocument, OffsetTurnsANodesPlaceIntoItsByte)
{
  for (const std::string& head :
       {std::string("<?xml version=\"1.0\"?>\n"), std::string("\xEF\xBB\xBF"), std::string()}) {
    const std::string text = head +
                             "<r>\n\t<a x=\"\xC3\xA4\xE2\x82\xAC\"/>\t <b/>\r\n  <c>\xC3\xA4"
                             "</c><d/>\r<e/>\n\n\t\t<f/></r>";
    KxXmlDocument doc(false);
    ASSERT_TRUE(doc.ParseText(text)) << doc.ErrorDesc();
    const TiXmlElement* root = doc.RootElement();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(static_cast<long long>(text.find("<r>")),
              doc.Offset(text.data(), text.size(), root->Row(), root->Column()));
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
      const std::string tag = std::string("<") + e->Value();
      EXPECT_EQ(static_cast<long long>(text.find(tag)),
                doc.Offset(text.data(), text.size(), e->Row(), e->Column()))
          << head.size() << " " << tag;
    }
  }
}

// The parser searches an element's earlier attributes for each new one, and every value
// read is converted whole: an element of too many attributes or a value too long is
// refused before the parse, in each form a value takes (double or single quotes, none, in
// the declaration), while one at the bound parses to what the text holds.
TEST(KxXmlDocument, AttributesAreBoundedInNumberAndLength)
{
  const int most = KxXmlDocument::kMaxAttributes;
  const size_t longest = KxXmlDocument::kMaxAttributeBytes;
  const auto attributes = [](int n) {
    std::string text;
    for (int i = 0; i < n; i++) text += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
    const char* refusal;  // null: parses
  } cases[] = {
      {"attributes at the bound", "<r><e" + attributes(most) + "/></r>", nullptr},
      {"one more", "<r><e" + attributes(most + 1) + "/></r>",
       "An element with more than 2000 attributes"},
      {"one more on an element that opens", "<r" + attributes(most + 1) + "><e/></r>",
       "An element with more than 2000 attributes"},
      {"a value at the bound", "<r a=\"" + std::string(longest, 'x') + "\"/>", nullptr},
      {"double quotes", "<r a=\"" + std::string(longest + 1, 'x') + "\"/>",
       "An attribute value longer than 16777216 bytes"},
      {"single quotes", "<r b='1' a='" + std::string(longest + 1, 'x') + "'/>",
       "An attribute value longer than 16777216 bytes"},
      {"no quotes", "<r><e a=" + std::string(longest + 1, 'x') + "/></r>",
       "An attribute value longer than 16777216 bytes"},
      {"in the declaration", "<?xml version=\"" + std::string(longest + 1, '1') + "\"?><r/>",
       "An attribute value longer than 16777216 bytes"},
  };
  for (const Case& c : cases) {
    KxXmlDocument doc(false);
    const bool parsed = doc.ParseText(c.text);
    if (!c.refusal) {
      ASSERT_TRUE(parsed) << c.name << ": " << doc.ErrorDesc();
      const TiXmlElement* e = doc.RootElement();
      if (e->FirstChildElement()) e = e->FirstChildElement();
      int count = 0;
      for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) count++;
      if (e->Attribute("a")) {
        EXPECT_EQ(longest, std::strlen(e->Attribute("a"))) << c.name;
      } else {
        EXPECT_EQ(most, count) << c.name;
        EXPECT_STREQ("1999", e->Attribute("a1999")) << c.name;
      }
    } else {
      EXPECT_FALSE(parsed) << c.name;
      EXPECT_STREQ(c.refusal, doc.ErrorDesc()) << c.name;
      EXPECT_EQ(nullptr, doc.FirstChild()) << c.name;
    }
  }

  // A million attributes on one element, which the parser would search for half an hour,
  // are refused from a file at once.
  TempFolder dir;
  ASSERT_TRUE(WriteBytes(dir.File("many.xml"), "<r" + attributes(1000000) + "/>"));
  KxXmlDocument doc(false);
  EXPECT_FALSE(doc.LoadFile(dir.KxFile("many.xml")));
  EXPECT_STREQ("An element with more than 2000 attributes", doc.ErrorDesc());
}

}  // namespace
