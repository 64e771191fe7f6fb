#pragma once
// Elements of the system's XML documents (workspace files, KxFx archive members, cache
// metadata, custom legends and tools) over TinyXML. The wrapper fixes the text forms in
// which numbers, booleans, colours, lists and matrices stand in those files, and the
// meaning of the found flag every typed read reports.
//
// Names are plain ASCII; attribute values and texts are UTF-8 in the file and UTF-16
// (KxString) in the program. Numbers are written and read with '.' whatever the locale.
//
// Elements that TinyXML's parser creates are plain TiXmlElement objects, not
// KxXmlElement: use the static forms, which take any TiXmlElement, on elements that come
// from a loaded document. The member forms are for elements this class created.
#include <tinyxml.h>  // base class

#include "KxString.h"  // names, values and texts

class KxColor3ub;
class KxFloatArray;
class KxIntArray;
class KxMatrix4;
class KxPropertyGroup;
class KxStringArray;

class KxXmlElement : public TiXmlElement {
 public:
  explicit KxXmlElement(const KxString& name);
  ~KxXmlElement() override;

  // ---- attribute writers: set or replace; a new attribute goes after the others ----
  void SetAttribute(const KxString& name, const KxString& value);  // UTF-8
  void SetAttribute(const KxString& name, const char16_t* value);
  void SetAttribute(const KxString& name, const char* value);        // Latin-1 text
  void SetAttribute(const KxString& name, int value);                // "%d"
  void SetAttribute(const KxString& name, long long value);          // "%I64d"
  void SetAttribute(const KxString& name, bool value);               // "true" / "false"
  void SetAttribute(const KxString& name, float value);              // "%f" or "Undefined"
  void SetAttribute(const KxString& name, double value);             // "%f" or "Undefined"
  void SetAttribute(const KxString& name, const KxColor3ub& value);  // "%d %d %d"
  void SetID(int id);                                                // attribute "ID"

  static void SetAttribute(TiXmlElement* e, const KxString& name, const KxString& value);
  static void SetAttribute(TiXmlElement* e, const KxString& name, const char16_t* value);
  static void SetAttribute(TiXmlElement* e, const KxString& name, const char* value);
  static void SetAttribute(TiXmlElement* e, const KxString& name, int value);
  static void SetAttribute(TiXmlElement* e, const KxString& name, long long value);
  static void SetAttribute(TiXmlElement* e, const KxString& name, bool value);
  static void SetAttribute(TiXmlElement* e, const KxString& name, float value);
  static void SetAttribute(TiXmlElement* e, const KxString& name, double value);
  static void SetAttribute(TiXmlElement* e, const KxString& name, const KxColor3ub& value);
  static void SetID(TiXmlElement* e, int id);

  // ---- attribute readers: the value or the default. `found`, when given, is first
  // set to false, then true when the attribute was there and not blank. The integer
  // reader also needs a number at the start ("12abc" gives 12); the others take the
  // text as found and fall back to the default when it does not parse. ----
  KxString GetAttribute(const KxString& name, const KxString& defaultValue,
                        bool* found = nullptr) const;
  KxString GetAttribute(const KxString& name, const char16_t* defaultValue,
                        bool* found = nullptr) const;
  KxString GetAttribute(const KxString& name, const char* defaultValue,
                        bool* found = nullptr) const;
  int GetAttribute(const KxString& name, int defaultValue, bool* found = nullptr) const;
  long long GetAttribute(const KxString& name, long long defaultValue, bool* found = nullptr) const;
  // "1…" true, "0…" false; else "yes", "on", "true" / "no", "off", "false", any case
  // and surrounding white space; anything else the default (found true).
  bool GetAttribute(const KxString& name, bool defaultValue, bool* found = nullptr) const;
  // Exactly "Undefined" gives the undefined value.
  float GetAttribute(const KxString& name, float defaultValue, bool* found = nullptr) const;
  double GetAttribute(const KxString& name, double defaultValue, bool* found = nullptr) const;
  // Three numbers between single spaces, each cut to its low 8 bits; a missing one is 0.
  KxColor3ub GetAttribute(const KxString& name, const KxColor3ub& defaultValue,
                          bool* found = nullptr) const;

  static KxString GetAttribute(const TiXmlElement* e, const KxString& name,
                               const KxString& defaultValue, bool* found = nullptr);
  static KxString GetAttribute(const TiXmlElement* e, const KxString& name,
                               const char16_t* defaultValue, bool* found = nullptr);
  static KxString GetAttribute(const TiXmlElement* e, const KxString& name,
                               const char* defaultValue, bool* found = nullptr);
  static int GetAttribute(const TiXmlElement* e, const KxString& name, int defaultValue,
                          bool* found = nullptr);
  static long long GetAttribute(const TiXmlElement* e, const KxString& name, long long defaultValue,
                                bool* found = nullptr);
  static bool GetAttribute(const TiXmlElement* e, const KxString& name, bool defaultValue,
                           bool* found = nullptr);
  static float GetAttribute(const TiXmlElement* e, const KxString& name, float defaultValue,
                            bool* found = nullptr);
  static double GetAttribute(const TiXmlElement* e, const KxString& name, double defaultValue,
                             bool* found = nullptr);
  static KxColor3ub GetAttribute(const TiXmlElement* e, const KxString& name,
                                 const KxColor3ub& defaultValue, bool* found = nullptr);
  // The integer attribute "ID", or -1 when it is missing or not a number (or the node
  // is no element).
  static int GetID(const TiXmlNode* node);

  // ---- text: the first child that is a text node, other children skipped ----
  KxString GetText() const;
  bool SetText(const KxString& text);
  static KxString GetText(const TiXmlElement* e);
  static bool SetText(TiXmlElement* e, const KxString& text);

  // ---- navigation; every result may be null ----
  TiXmlElement* FirstChildElement();
  static TiXmlElement* FirstChildElement(TiXmlNode* node);  // null-safe
  TiXmlElement* FirstChildElement(const KxString& name);
  static TiXmlElement* FirstChildElement(TiXmlNode* node, const KxString& name);  // null-safe
  TiXmlElement* NextSiblingElement();
  static TiXmlElement* NextSiblingElement(TiXmlNode* node);  // node must not be null
  TiXmlElement* NextSiblingElement(const KxString& name);
  // The first child element when the name is blank or is its name; null otherwise
  // (later children are not looked at).
  TiXmlElement* FirstChildElementNamed(const KxString& name);
  TiXmlElement* GetChildElement(int index);
  static TiXmlElement* GetChildElement(TiXmlNode* node, int index);  // null-safe
  // Element names separated by "/", walked from the node; the walk ends at the first
  // blank name, so a blank path gives the node itself.
  TiXmlElement* FindElementByPath(const KxString& path);
  static TiXmlElement* FindElementByPath(TiXmlNode* node, const KxString& path);  // null-safe
  // Depth-first search for an element with the name, never returning `excluded`.
  static TiXmlElement* FindElement(TiXmlNode* node, const TiXmlNode* excluded,
                                   const KxString& name);

  // ---- creating elements: appended as the last child of the parent; null when the
  // element cannot be made. The tree owns what is linked into it. ----
  // "xmlns" when the namespace is not blank, "ID" when the ID is 0 or more.
  static KxXmlElement* AddElement(TiXmlNode* parent, const KxString& name, int id,
                                  const KxString& nameSpace);
  // One text child unless the text is empty.
  static KxXmlElement* AddTextElement(TiXmlNode* parent, const KxString& name,
                                      const KxString& text);
  // A copy inserted before `child`; null when the child is null or not the parent's.
  static TiXmlElement* InsertTextElementBefore(TiXmlNode* parent, TiXmlNode* child,
                                               const KxString& name, const KxString& text);
  // From a one-line tag such as <Item a="1" b="2"/>; attribute values can hold no
  // spaces, "/" or "=". Null when the tag does not parse.
  static KxXmlElement* AddElementFromTag(TiXmlNode* parent, const KxString& tag,
                                         const KxString& text);

  // ---- value lists: one child per value, "Value0", "Value1", … holding the value as
  // text. Writers stop at the first element that cannot be made (false). ----
  static bool WriteIntList(TiXmlNode* node, const KxIntArray& values);      // "%d"
  static bool WriteFloatList(TiXmlNode* node, const KxFloatArray& values);  // "%g"
  static bool WriteStringList(TiXmlNode* node, const KxStringArray& values);
  static bool WriteIntList(TiXmlNode* node, const KxString& name, const KxIntArray& values);
  static bool WriteFloatList(TiXmlNode* node, const KxString& name, const KxFloatArray& values);
  static bool WriteStringList(TiXmlNode* node, const KxString& name, const KxStringArray& values);
  // Readers append one value per child element, whatever its name; a missing or
  // unparsable text reads as 0. The named forms empty the array first and read the
  // first child with that name (false when there is none).
  static bool ReadIntList(TiXmlNode* node, KxIntArray* values);
  static bool ReadFloatList(TiXmlNode* node, KxFloatArray* values);
  static bool ReadStringList(TiXmlNode* node, KxStringArray* values);
  static bool ReadIntList(TiXmlNode* node, const KxString& name, KxIntArray* values);
  static bool ReadFloatList(TiXmlNode* node, const KxString& name, KxFloatArray* values);
  static bool ReadStringList(TiXmlNode* node, const KxString& name, KxStringArray* values);

  // ---- matrices: children "Row1" … "Row4", each "%f %f %f %f" of one matrix row ----
  static bool WriteMatrix(TiXmlNode* node, const KxMatrix4& matrix);
  // Missing rows stay as they were; a missing or unparsable number reads as undefined.
  static bool ReadMatrix(TiXmlNode* node, KxMatrix4& matrix);

  // ---- property groups: one "Property" element per value, keyed by identifier ----
  // User IDs (15900..16000, from 50000) are written as numbers with "type:value".
  static bool WritePropertyGroup(TiXmlNode* node, const KxPropertyGroup* group);
  // Appends the values (the group is not emptied); unknown IDs are skipped.
  static bool ReadPropertyGroup(TiXmlNode* node, KxPropertyGroup* group);
};
