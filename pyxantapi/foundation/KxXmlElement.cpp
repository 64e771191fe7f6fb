/*
 * Gives typed access to a TinyXML tree: attributes, element text, lists, matrices, lookup and the
 * making of elements. The static forms take a plain TinyXML element or node and do the work, and
 * the member forms pass `this` to them. Each typed attribute writer turns its value into a
 * KxString and ends in the string form of SetAttribute, which converts to UTF-8; most readers
 * start from PresentText, while the int and ID readers parse the raw bytes with LeadingInt. New
 * nodes are allocated without throwing and, once linked, belong to their parent, so callers must
 * not delete the pointers returned.
 */
#include "KxXmlElement.h"

#include "KxArray.h"
#include "KxColor.h"
#include "KxMath.h"
#include "KxMatrix4.h"
#include "KxOUtils.h"
#include "KxUtf8_p.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>

namespace {

KxString FromUtf8(const char* text)
{
  // TinyXML answers null for a missing attribute or text, and strlen must not see that, so null
  // becomes the empty string.
  if (!text) return KxString();
  return KxStringFromUTF8(text, static_cast<int>(std::strlen(text)));
}

// The raw attribute text, or null when the attribute is missing.
const char* RawAttribute(const TiXmlElement* e, const KxString& name)
{
  return e ? e->Attribute(KxUtf8(name).c_str()) : nullptr;
}

// Attribute text for the readers that treat a blank text as missing.
bool PresentText(const TiXmlElement* e, const KxString& name, KxString& text, bool* found)
{
  // Cleared before the first return, so a missing or blank attribute leaves `found` false on every
  // path out.
  if (found) *found = false;
  const char* raw = RawAttribute(e, name);
  if (!raw) return false;
  text = FromUtf8(raw);
  if (text.IsBlank()) return false;
  if (found) *found = true;
  return true;
}

// A decimal integer at the start of the text, after white space. False when there is
// none. Values beyond the int range are clamped.
bool LeadingInt(const char* s, int& value)
{
  // A null pointer counts as no number, so callers can pass the result of an attribute or text
  // lookup straight in.
  if (!s) return false;
  while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n') ++s;
  const char* p = s;
  bool negative = false;
  // The comparison reads the sign and the increment then steps past it, so '+' is skipped too but
  // leaves `negative` false.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  long long v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Accumulation stops once v exceeds 2147483648, so a long run of digits cannot overflow the
    // 64-bit value; the loop still walks over the rest. For "99999999999" v stops at 9999999999
    // and is clamped to INT_MAX below. The extra 1 in the bound is the magnitude of INT_MIN.
    if (v <= static_cast<long long>(INT_MAX) + 1) v = v * 10 + (*p - '0');
  }
  if (negative) v = -v;
  value = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
  // Whatever follows the digits is ignored: "12px" gives 12, while "px" or a lone "-" has already
  // returned false.
  return true;
}

// TinyXML's element text: the value of the first child when that child is text.
const char* ElementText(const TiXmlNode* child)
{
  // Looks at the first child alone, so an XML comment before the text makes this null. GetText
  // differs: it goes on to the first text node among all the children.
  const TiXmlNode* first = child ? child->FirstChild() : nullptr;
  return first && first->ToText() ? first->Value() : nullptr;
}

TiXmlText* NewText(const KxString& text)
{
  // Null when the node cannot be allocated, which callers must test. The node has no owner until
  // it is linked into an element.
  return new (std::nothrow) TiXmlText(KxUtf8(text));
}

}  // namespace

KxXmlElement::KxXmlElement(const KxString& name) : TiXmlElement(KxUtf8(name)) {}

KxXmlElement::~KxXmlElement() = default;

// ---- attribute writers ----------------------------------------------------------------

void KxXmlElement::SetAttribute(TiXmlElement* e, const KxString& name, const KxString& value)
{
  // All the other overloads end here. An attribute that already has this name gets the new value,
  // so no duplicate arises, and a null element is ignored.
  if (e) e->TiXmlElement::SetAttribute(KxUtf8(name), KxUtf8(value));
}

// This overload and the one for char keep string literals out of the bool overload: C++ prefers
// the built-in conversion from pointer to bool over the conversion to KxString, so without them
// "abc" would be stored as "true".
void KxXmlElement::SetAttribute(TiXmlElement* e, const KxString& name, const char16_t* value)
{
  SetAttribute(e, name, KxString(value));
}

void KxXmlElement::SetAttribute(TiXmlElement* e, const KxString& name, const char* value)
{
  SetAttribute(e, name, KxString(value));
}

void KxXmlElement::SetAttribute(TiXmlElement* e, const KxString& name, int value)
{
  SetAttribute(e, name, KxString::Formatted("%d", value));
}

void KxXmlElement::SetAttribute(TiXmlElement* e, const KxString& name, long long value)
{
  // The 64-bit length is spelled I64 here, not ll, so this relies on KxString::Formatted accepting
  // that form.
  SetAttribute(e, name, KxString::Formatted("%I64d", value));
}

void KxXmlElement::SetAttribute(TiXmlElement* e, const KxString& name, bool value)
{
  SetAttribute(e, name, KxString(value ? "true" : "false"));
}

void KxXmlElement::SetAttribute(TiXmlElement* e, const KxString& name, float value)
{
  // Values above the limit stand for "not set" and are written as a word, which the float reader
  // turns back into KX_FLOAT_UNDEFINED. Other values get six decimals: 0.1234567 is stored as
  // 0.123457.
  if (value > KX_FLOAT_UNDEFINED_LIMIT)
    SetAttribute(e, name, KxString("Undefined"));
  else
    SetAttribute(e, name, KxString::Formatted("%f", static_cast<double>(value)));
}

void KxXmlElement::SetAttribute(TiXmlElement* e, const KxString& name, double value)
{
  if (value > KX_DOUBLE_UNDEFINED_LIMIT)
    SetAttribute(e, name, KxString("Undefined"));
  else
    SetAttribute(e, name, KxString::Formatted("%f", value));
}

void KxXmlElement::SetAttribute(TiXmlElement* e, const KxString& name, const KxColor3ub& value)
{
  // Three decimal numbers with one space between them, such as "255 128 0", the layout that the
  // colour reader splits.
  SetAttribute(e, name, KxString::Formatted("%d %d %d", value.r, value.g, value.b));
}

void KxXmlElement::SetID(TiXmlElement* e, int id)
{
  SetAttribute(e, KxString("ID"), id);
}

// The member writers forward to the static form of the same value type, so a change to a format
// belongs in the static one.
void KxXmlElement::SetAttribute(const KxString& name, const KxString& value)
{
  SetAttribute(this, name, value);
}
void KxXmlElement::SetAttribute(const KxString& name, const char16_t* value)
{
  SetAttribute(this, name, value);
}
void KxXmlElement::SetAttribute(const KxString& name, const char* value)
{
  SetAttribute(this, name, value);
}
void KxXmlElement::SetAttribute(const KxString& name, int value)
{
  SetAttribute(this, name, value);
}
void KxXmlElement::SetAttribute(const KxString& name, long long value)
{
  SetAttribute(this, name, value);
}
void KxXmlElement::SetAttribute(const KxString& name, bool value)
{
  SetAttribute(this, name, value);
}
void KxXmlElement::SetAttribute(const KxString& name, float value)
{
  SetAttribute(this, name, value);
}
void KxXmlElement::SetAttribute(const KxString& name, double value)
{
  SetAttribute(this, name, value);
}
void KxXmlElement::SetAttribute(const KxString& name, const KxColor3ub& value)
{
  SetAttribute(this, name, value);
}
void KxXmlElement::SetID(int id)
{
  SetID(this, id);
}

// ---- attribute readers ----------------------------------------------------------------

KxString KxXmlElement::GetAttribute(const TiXmlElement* e, const KxString& name,
                                    const KxString& defaultValue, bool* found)
{
  KxString text;
  // A blank attribute gives the default, not the blank text; pass `found` to tell a stored value
  // from a default.
  return PresentText(e, name, text, found) ? text : defaultValue;
}

// As with the writers, the overloads for literal defaults are needed: otherwise a literal would
// select the bool reader and the call would return a bool.
KxString KxXmlElement::GetAttribute(const TiXmlElement* e, const KxString& name,
                                    const char16_t* defaultValue, bool* found)
{
  return GetAttribute(e, name, KxString(defaultValue), found);
}

KxString KxXmlElement::GetAttribute(const TiXmlElement* e, const KxString& name,
                                    const char* defaultValue, bool* found)
{
  return GetAttribute(e, name, KxString(defaultValue), found);
}

int KxXmlElement::GetAttribute(const TiXmlElement* e, const KxString& name, int defaultValue,
                               bool* found)
{
  if (found) *found = false;
  int value = 0;
  // Here `found` means that a number was read, not merely that text is present: "abc" gives the
  // default with `found` false. The readers built on PresentText set it for any text that is not
  // blank.
  if (!LeadingInt(RawAttribute(e, name), value)) return defaultValue;
  if (found) *found = true;
  return value;
}

long long KxXmlElement::GetAttribute(const TiXmlElement* e, const KxString& name,
                                     long long defaultValue, bool* found)
{
  KxString text;
  // The default serves twice: as the answer for a missing or blank attribute and as the fallback
  // handed to the conversion.
  return PresentText(e, name, text, found) ? text.ToInt64(defaultValue) : defaultValue;
}

bool KxXmlElement::GetAttribute(const TiXmlElement* e, const KxString& name, bool defaultValue,
                                bool* found)
{
  KxString text;
  if (!PresentText(e, name, text, found)) return defaultValue;
  // PresentText has ruled out empty text, so a first character exists. It alone decides here: "1"
  // and "10" are both true.
  if (text[0] == u'1') return true;
  if (text[0] == u'0') return false;
  text.MakeLower();
  text.Trim();
  if (text == "yes" || text == "on" || text == "true") return true;
  if (text == "no" || text == "off" || text == "false") return false;
  // Text that is none of the known words, such as "maybe", gives the default although `found` is
  // already true.
  return defaultValue;
}

float KxXmlElement::GetAttribute(const TiXmlElement* e, const KxString& name, float defaultValue,
                                 bool* found)
{
  KxString text;
  if (!PresentText(e, name, text, found)) return defaultValue;
  // The exact word the writer uses, capital included; it has to be tested before the numeric
  // conversion, which would not know it.
  if (text == "Undefined") return KX_FLOAT_UNDEFINED;
  return text.ToFloat(defaultValue);
}

double KxXmlElement::GetAttribute(const TiXmlElement* e, const KxString& name, double defaultValue,
                                  bool* found)
{
  KxString text;
  if (!PresentText(e, name, text, found)) return defaultValue;
  if (text == "Undefined") return KX_DOUBLE_UNDEFINED;
  return text.ToDouble(defaultValue);
}

KxColor3ub KxXmlElement::GetAttribute(const TiXmlElement* e, const KxString& name,
                                      const KxColor3ub& defaultValue, bool* found)
{
  KxString text;
  if (!PresentText(e, name, text, found)) return defaultValue;
  unsigned char c[3] = {0, 0, 0};
  int start = 0;
  // Cuts the text at single spaces. "255 128 0" gives tokens starting at 0, 4 and 8; after the
  // last one `start` becomes -1 and ends the loop. With fewer than three numbers the remaining
  // components stay 0.
  for (int i = 0; i < 3 && start >= 0; ++i) {
    const int space = text.Find(u' ', start);
    const KxString token = space < 0 ? text.Mid(start) : text.Mid(start, space - start);
    // Keeps the low eight bits and does not clamp, so 300 becomes 44.
    c[i] = static_cast<unsigned char>(token.ToInt(0) & 0xFF);
    start = space < 0 ? -1 : space + 1;
  }
  return KxColor3ub(c[0], c[1], c[2]);
}

// Returns -1 for a null node, a node that is no element, or an ID that is missing or does not
// start with a number. AddElement writes no negative ID, so -1 stays free to mean "none" for
// elements made there.
int KxXmlElement::GetID(const TiXmlNode* node)
{
  const TiXmlElement* e = node ? node->ToElement() : nullptr;
  int id = -1;
  if (!e || !LeadingInt(e->Attribute("ID"), id)) return -1;
  return id;
}

// The member readers forward to the static forms, so defaults, blank text and `found` behave the
// same in both.
KxString KxXmlElement::GetAttribute(const KxString& name, const KxString& defaultValue,
                                    bool* found) const
{
  return GetAttribute(this, name, defaultValue, found);
}
KxString KxXmlElement::GetAttribute(const KxString& name, const char16_t* defaultValue,
                                    bool* found) const
{
  return GetAttribute(this, name, defaultValue, found);
}
KxString KxXmlElement::GetAttribute(const KxString& name, const char* defaultValue,
                                    bool* found) const
{
  return GetAttribute(this, name, defaultValue, found);
}
int KxXmlElement::GetAttribute(const KxString& name, int defaultValue, bool* found) const
{
  return GetAttribute(this, name, defaultValue, found);
}
long long KxXmlElement::GetAttribute(const KxString& name, long long defaultValue,
                                     bool* found) const
{
  return GetAttribute(this, name, defaultValue, found);
}
bool KxXmlElement::GetAttribute(const KxString& name, bool defaultValue, bool* found) const
{
  return GetAttribute(this, name, defaultValue, found);
}
float KxXmlElement::GetAttribute(const KxString& name, float defaultValue, bool* found) const
{
  return GetAttribute(this, name, defaultValue, found);
}
double KxXmlElement::GetAttribute(const KxString& name, double defaultValue, bool* found) const
{
  return GetAttribute(this, name, defaultValue, found);
}
KxColor3ub KxXmlElement::GetAttribute(const KxString& name, const KxColor3ub& defaultValue,
                                      bool* found) const
{
  return GetAttribute(this, name, defaultValue, found);
}

// ---- text -----------------------------------------------------------------------------

KxString KxXmlElement::GetText(const TiXmlElement* e)
{
  // Returns the first text node among the direct children, even behind child elements or comments;
  // text further down or in later text nodes is not joined on.
  for (const TiXmlNode* child = e ? e->FirstChild() : nullptr; child; child = child->NextSibling())
    if (child->ToText()) return FromUtf8(child->Value());
  return KxString(u"");
}

bool KxXmlElement::SetText(TiXmlElement* e, const KxString& text)
{
  if (!e) return false;
  // Overwrites the first text node in place, the same one GetText reads, and leaves other children
  // alone. Only when there is none is a new node added, after the existing children.
  for (TiXmlNode* child = e->FirstChild(); child; child = child->NextSibling()) {
    if (child->ToText()) {
      child->SetValue(KxUtf8(text));
      return true;
    }
  }
  TiXmlText* node = NewText(text);
  if (!node) return false;
  e->LinkEndChild(node);
  return true;
}

KxString KxXmlElement::GetText() const
{
  return GetText(this);
}
bool KxXmlElement::SetText(const KxString& text)
{
  return SetText(this, text);
}

// ---- navigation -----------------------------------------------------------------------

TiXmlElement* KxXmlElement::FirstChildElement(TiXmlNode* node)
{
  return node ? node->FirstChildElement() : nullptr;
}

TiXmlElement* KxXmlElement::FirstChildElement(TiXmlNode* node, const KxString& name)
{
  return node ? node->FirstChildElement(KxUtf8(name)) : nullptr;
}

TiXmlElement* KxXmlElement::NextSiblingElement(TiXmlNode* node)
{
  return node->NextSiblingElement();
}

TiXmlElement* KxXmlElement::FirstChildElement()
{
  return FirstChildElement(this);
}
TiXmlElement* KxXmlElement::FirstChildElement(const KxString& name)
{
  return FirstChildElement(this, name);
}
TiXmlElement* KxXmlElement::NextSiblingElement()
{
  // The qualified name matters: a plain NextSiblingElement() would call this method again without
  // end.
  return TiXmlNode::NextSiblingElement();
}

TiXmlElement* KxXmlElement::NextSiblingElement(const KxString& name)
{
  return TiXmlNode::NextSiblingElement(KxUtf8(name));
}

// Tests the first child element and does not search on: with children A and B, asking for "B"
// gives null. A blank name accepts whatever element comes first.
TiXmlElement* KxXmlElement::FirstChildElementNamed(const KxString& name)
{
  TiXmlElement* first = FirstChildElement(this);
  if (!first || name.IsBlank()) return first;
  return first->ValueStr() == KxUtf8(name) ? first : nullptr;
}

// The index counts from 0 over child elements, skipping text and comments; an index past the last
// one gives null.
TiXmlElement* KxXmlElement::GetChildElement(TiXmlNode* node, int index)
{
  if (!node || index < 0) return nullptr;
  TiXmlElement* e = node->FirstChildElement();
  for (int i = 0; e && i < index; ++i) e = e->NextSiblingElement();
  return e;
}

TiXmlElement* KxXmlElement::GetChildElement(int index)
{
  return GetChildElement(this, index);
}

// Follows names separated by '/' downwards, taking the first child of each name without trying
// later ones of the same name. For "A/B" the names are cut at 0 and 2, and `start` becomes 4, past
// the length 3, which ends the loop.
TiXmlElement* KxXmlElement::FindElementByPath(TiXmlNode* node, const KxString& path)
{
  if (!node) return nullptr;
  const int n = path.GetLength();
  int start = 0;
  while (node && start <= n) {
    int slash = path.Find(u'/', start);
    if (slash < 0) slash = n;
    const KxString name = path.Mid(start, slash - start);
    // An empty step ends the walk at the node reached so far: "A/" gives A, and an empty path
    // gives the starting node itself, if it is an element.
    if (name.IsBlank()) break;
    node = node->FirstChildElement(KxUtf8(name));
    start = slash + 1;
  }
  return node ? node->ToElement() : nullptr;
}

TiXmlElement* KxXmlElement::FindElementByPath(const KxString& path)
{
  return FindElementByPath(this, path);
}

TiXmlElement* KxXmlElement::FindElement(TiXmlNode* node, const TiXmlNode* excluded,
                                        const KxString& name)
{
  const std::string wanted = KxUtf8(name);
  // Siblings are walked in a loop and only children by recursion, so the depth of the
  // recursion is the nesting depth of the document, not the number of elements.
  while (node) {
    // Direct children are tested before anything deeper: if the start holds A, which contains an
    // X, followed by an X of its own, the latter is found. The starting node itself is not
    // compared with the name.
    TiXmlElement* hit = node->FirstChildElement(wanted);
    if (hit) return hit == excluded ? nullptr : hit;
    TiXmlElement* deeper = FindElement(node->FirstChildElement(), excluded, name);
    if (deeper) return deeper;
    // This applies to the node passed in as well, so the search goes on into the siblings after
    // it, not just its own subtree.
    node = node->NextSiblingElement();
  }
  return nullptr;
}

// ---- creating elements ----------------------------------------------------------------

KxXmlElement* KxXmlElement::AddElement(TiXmlNode* parent, const KxString& name, int id,
                                       const KxString& nameSpace)
{
  if (!parent) return nullptr;
  KxXmlElement* e = new (std::nothrow) KxXmlElement(name);
  if (!e) return nullptr;
  // Linked before the attributes are set, so the parent owns it from here on. The namespace goes
  // in before the ID and therefore comes first in the output.
  parent->LinkEndChild(e);
  if (!nameSpace.IsBlank()) e->SetAttribute(KxString("xmlns"), nameSpace);
  if (id >= 0) e->SetID(id);
  return e;
}

KxXmlElement* KxXmlElement::AddTextElement(TiXmlNode* parent, const KxString& name,
                                           const KxString& text)
{
  if (!parent) return nullptr;
  KxXmlElement* e = new (std::nothrow) KxXmlElement(name);
  if (!e) return nullptr;
  // Empty text adds no text node, so the element has no children at all; NamedList relies on this
  // to make an empty container.
  if (!text.IsEmpty()) {
    TiXmlText* t = NewText(text);
    if (!t) {
      // The element is not linked yet, so it has to be deleted here; linking it last also leaves
      // the parent unchanged on failure.
      delete e;
      return nullptr;
    }
    e->LinkEndChild(t);
  }
  parent->LinkEndChild(e);
  return e;
}

TiXmlElement* KxXmlElement::InsertTextElementBefore(TiXmlNode* parent, TiXmlNode* child,
                                                    const KxString& name, const KxString& text)
{
  if (!parent || !child || child->Parent() != parent) return nullptr;
  // InsertBeforeChild puts a copy into the tree, so a local element is enough: it frees itself and
  // its text on every return. The pointer returned is to the copy.
  KxXmlElement temp(name);
  if (!text.IsEmpty()) {
    TiXmlText* t = NewText(text);
    if (!t) return nullptr;
    temp.LinkEndChild(t);
  }
  TiXmlNode* inserted = parent->InsertBeforeChild(child, temp);
  return inserted ? inserted->ToElement() : nullptr;
}

KxXmlElement* KxXmlElement::AddElementFromTag(TiXmlNode* parent, const KxString& tag,
                                              const KxString& text)
{
  if (!parent) return nullptr;
  KxString t(tag);
  t.Replace(u'\t', u' ');
  t.Trim();
  // One pass over four spaces can leave two, so the replacement repeats until nothing is left to
  // replace.
  while (t.Replace(KxString("  "), KxString(" ")) > 0) {}
  if (t.Find(u'<') < 0 || t.Find(u'>') < 0) return nullptr;
  const int n = t.GetLength();
  // Drops the first and last characters, taken to be the angle brackets. From <Item ID="3"/> this
  // and the next step leave Item ID="3", which splits into the element name and one token per
  // attribute.
  t = n > 2 ? t.Mid(1, n - 2) : KxString(u"");
  t.Remove(u'/');
  KxStringArray tokens;
  if (!tokens.Split(t, KxString(" "), true, false) || tokens.GetCount() == 0) return nullptr;
  KxXmlElement* e = new (std::nothrow) KxXmlElement(tokens[0]);
  if (!e) return nullptr;
  for (int i = 1; i < tokens.GetCount(); ++i) {
    KxStringArray parts;
    // Each token must split into name and value pairs. A value containing a space is cut in two by
    // the split above, and the half without '=' makes the whole call return null.
    if (!parts.Split(tokens[i], KxString("="), true, false) || parts.GetCount() == 0 ||
        parts.GetCount() % 2 != 0) {
      delete e;
      return nullptr;
    }
    for (int k = 0; k + 1 < parts.GetCount(); k += 2) {
      KxString value(parts[k + 1]);
      value.Remove(u'"');
      e->SetAttribute(parts[k], value);
    }
  }
  if (!text.IsEmpty()) {
    TiXmlText* node = NewText(text);
    if (!node) {
      delete e;
      return nullptr;
    }
    e->LinkEndChild(node);
  }
  // Linked only after every attribute and the text are in place, so a tag that is refused leaves
  // the parent untouched.
  parent->LinkEndChild(e);
  return e;
}

// ---- value lists ----------------------------------------------------------------------

namespace {

// Names count from 0: Value0, Value1 and so on. The list readers go by the order of the elements
// and do not look at these names.
KxString ValueName(int index)
{
  return KxString::Formatted("Value%d", index);
}

// Appends a new container even if one of that name exists. The named readers take the first match,
// so a second list under the same name would not be read.
TiXmlNode* NamedList(TiXmlNode* node, const KxString& name)
{
  return KxXmlElement::AddTextElement(node, name, KxString(u""));
}

}  // namespace

// Appends to what the node already holds. When an element cannot be made, those added before it
// stay in the tree.
bool KxXmlElement::WriteIntList(TiXmlNode* node, const KxIntArray& values)
{
  for (int i = 0; i < values.GetCount(); ++i)
    if (!AddTextElement(node, ValueName(i), KxString::Formatted("%d", values[i]))) return false;
  return true;
}

bool KxXmlElement::WriteFloatList(TiXmlNode* node, const KxFloatArray& values)
{
  // Uses %g, six significant digits, unlike the six decimals of the float attributes: 1234567 is
  // written as 1.23457e+06.
  for (int i = 0; i < values.GetCount(); ++i)
    if (!AddTextElement(node, ValueName(i),
                        KxString::Formatted("%g", static_cast<double>(values[i]))))
      return false;
  return true;
}

bool KxXmlElement::WriteStringList(TiXmlNode* node, const KxStringArray& values)
{
  for (int i = 0; i < values.GetCount(); ++i)
    if (!AddTextElement(node, ValueName(i), values[i])) return false;
  return true;
}

bool KxXmlElement::WriteIntList(TiXmlNode* node, const KxString& name, const KxIntArray& values)
{
  TiXmlNode* list = NamedList(node, name);
  return list && WriteIntList(list, values);
}

bool KxXmlElement::WriteFloatList(TiXmlNode* node, const KxString& name, const KxFloatArray& values)
{
  TiXmlNode* list = NamedList(node, name);
  return list && WriteFloatList(list, values);
}

bool KxXmlElement::WriteStringList(TiXmlNode* node, const KxString& name,
                                   const KxStringArray& values)
{
  TiXmlNode* list = NamedList(node, name);
  return list && WriteStringList(list, values);
}

// Appends to the array without emptying it, whereas the form with a list name empties it first. A
// node without child elements, or a null node, adds nothing and still returns true.
bool KxXmlElement::ReadIntList(TiXmlNode* node, KxIntArray* values)
{
  if (!values) return false;
  for (TiXmlElement* e = FirstChildElement(node); e; e = e->NextSiblingElement()) {
    int v = 0;
    // An element without a number still adds a 0, so later values keep their positions.
    if (!LeadingInt(ElementText(e), v)) v = 0;
    if (!values->Add(v)) return false;
  }
  return true;
}

bool KxXmlElement::ReadFloatList(TiXmlNode* node, KxFloatArray* values)
{
  if (!values) return false;
  for (TiXmlElement* e = FirstChildElement(node); e; e = e->NextSiblingElement())
    values->Add(FromUtf8(ElementText(e)).ToFloat(0.0f));
  return true;
}

bool KxXmlElement::ReadStringList(TiXmlNode* node, KxStringArray* values)
{
  if (!values) return false;
  for (TiXmlElement* e = FirstChildElement(node); e; e = e->NextSiblingElement())
    values->Add(GetText(e));
  return true;
}

bool KxXmlElement::ReadIntList(TiXmlNode* node, const KxString& name, KxIntArray* values)
{
  if (!values) return false;
  // Emptied before the lookup, so a missing list returns false with an empty array and no old
  // values left in it.
  values->Free();
  TiXmlElement* list = FirstChildElement(node, name);
  return list && ReadIntList(list, values);
}

bool KxXmlElement::ReadFloatList(TiXmlNode* node, const KxString& name, KxFloatArray* values)
{
  if (!values) return false;
  values->Free();
  TiXmlElement* list = FirstChildElement(node, name);
  return list && ReadFloatList(list, values);
}

bool KxXmlElement::ReadStringList(TiXmlNode* node, const KxString& name, KxStringArray* values)
{
  if (!values) return false;
  values->Free();
  TiXmlElement* list = FirstChildElement(node, name);
  return list && ReadStringList(list, values);
}

// ---- matrices -------------------------------------------------------------------------

bool KxXmlElement::WriteMatrix(TiXmlNode* node, const KxMatrix4& matrix)
{
  // The array holds the matrix column by column, while each element holds one row: Row1 takes
  // m[0], m[4], m[8] and m[12], and Row2 takes m[1], m[5], m[9] and m[13].
  for (int k = 1; k <= 4; ++k) {
    const KxString row = KxString::Formatted(
        "%f %f %f %f", static_cast<double>(matrix.m[k - 1]), static_cast<double>(matrix.m[k + 3]),
        static_cast<double>(matrix.m[k + 7]), static_cast<double>(matrix.m[k + 11]));
    if (!AddTextElement(node, KxString::Formatted("Row%d", k), row)) return false;
  }
  return true;
}

bool KxXmlElement::ReadMatrix(TiXmlNode* node, KxMatrix4& matrix)
{
  for (int k = 1; k <= 4; ++k) {
    TiXmlElement* row = FirstChildElement(node, KxString::Formatted("Row%d", k));
    // A missing row is not a failure: its four entries keep what the caller had there, so the
    // matrix should be filled, for instance with the identity, before the call.
    if (!row) continue;
    KxString text = GetText(row);
    // GetFirstWord starts the walk that GetNextWord continues on the same string, so both must be
    // called on `text`, in this order.
    KxString word = text.GetFirstWord();
    for (int c = 0; c < 4; ++c) {
      // The inverse of the writer's indexing: for Row2 and c = 3 the index is 4 * 3 + 2 - 1 = 13.
      // The fallback for a word that is no number is KX_FLOAT_UNDEFINED, so it does not pass for a
      // real 0.
      matrix.m[4 * c + k - 1] = word.ToFloat(KX_FLOAT_UNDEFINED);
      word = text.GetNextWord();
    }
  }
  return true;
}
