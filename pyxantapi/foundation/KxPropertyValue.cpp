/*
 * Keeps a property's value as plain bytes next to a type code and converts between those bytes,
 * typed C++ values and text. Most setters copy their argument into a fixed layout and pass it to
 * Store, which drops a held object, writes the bytes and then sets the type. The getters copy the
 * leading bytes back out after checking the byte count. ToString and FromString are built on these
 * typed calls, so the layouts stay in one place. An object value owns one reference, which makes
 * the order of reading, adding, releasing and retyping important in ReleaseObject, operator= and
 * SetObject.
 */
#include "KxPropertyValue.h"

#include "KxColor.h"
#include "KxMatrix4.h"
#include "KxObject.h"
#include "KxIntPair.h"
#include "KxTrace.h"
#include "KxVector.h"

#include <cstdint>
#include <cstring>

namespace {

// Byte sizes of the in-memory layouts that files and the Qt layer exchange.
const int kIntBytes = 4;
const int kFloatBytes = 4;
const int kVectorBytes = 12;
const int kMatrixBytes = 64;
const int kColorBytes = 3;
const int kCoordBytes = 8;
// The stored bytes are the pointer itself, so this count assumes 64-bit pointers.
const int kObjectBytes = 8;
const int kColorABytes = 16;
const int kPartItemBytes = 24;  // key a, b, c, d, item, sub-item byte, 3 padding bytes

// Pieces of the text between single spaces: two adjacent spaces give an empty field,
// and a missing field is null; both read as the parser's default.
KxString Field(const KxString& text, int index)
{
  // Skips one space per index without merging neighbours. For "1  2" index 0 gives "1", index 1 an
  // empty text and index 2 gives "2".
  int start = 0;
  for (int i = 0; i < index; ++i) {
    const int space = text.Find(u' ', start);
    if (space < 0) return KxString();
    start = space + 1;
  }
  const int end = text.Find(u' ', start);
  return end < 0 ? text.Mid(start) : text.Mid(start, end - start);
}

// Numbers separated by one or more spaces.
KxString Word(const KxString& text, int index)
{
  const int n = text.GetLength();
  int i = 0;
  // Counts words, not spaces: for "1  2" index 1 already gives "2". Leading and trailing spaces
  // add no words, and running out of text gives a null string.
  for (int w = 0;; ++w) {
    while (i < n && text[i] == u' ') ++i;
    if (i >= n) return KxString();
    const int start = i;
    while (i < n && text[i] != u' ') ++i;
    if (w == index) return text.Mid(start, i - start);
  }
}

}  // namespace

KxPropertyValue::KxPropertyValue(int id) : m_id(id) {}

// The type starts as undefined through its member initializer, so the assignment finds no object
// to release in the new value.
KxPropertyValue::KxPropertyValue(const KxPropertyValue& other) : m_id(other.m_id)
{
  *this = other;
}

KxPropertyValue::~KxPropertyValue()
{
  ReleaseObject();
}

void KxPropertyValue::ReleaseObject()
{
  if (m_type != KX_PT_OBJECT) return;
  // Must be read while the type is still KX_PT_OBJECT, because GetObject gives null for other
  // types.
  KxRefCountClass* object = GetObject();
  // Cleared first: a release that deletes the object must not find it here again.
  m_type = KX_PT_UNDEFINED;
  KxRefCountClass::Release(object);
}

KxPropertyValue& KxPropertyValue::operator=(const KxPropertyValue& other)
{
  // Self-assignment leaves the bytes and the reference count as they are.
  if (this == &other) return *this;
  KxRefCountClass* held = other.m_type == KX_PT_OBJECT ? other.GetObject() : nullptr;
  KxRefCountClass::AddRef(held);  // before the release: the two may be one object
  ReleaseObject();
  m_id = other.m_id;
  m_bytes = other.m_bytes;
  m_type = other.m_type;
  // The assignment of the bytes reports no result here, so a differing count is what reveals a
  // failed copy. Without this test the type would claim an object whose pointer was not stored.
  if (m_type == KX_PT_OBJECT && m_bytes.GetCount() != other.m_bytes.GetCount()) {
    // The copy of the bytes failed: this value cannot hold the reference.
    KxRefCountClass::Release(held);
    m_type = KX_PT_UNDEFINED;
  } else if (m_type != KX_PT_OBJECT) {
    // Here held is normally null. It can be set only if releasing the former object changed the
    // type of other in the meantime, and then the reference taken above has to be given back.
    KxRefCountClass::Release(held);
  }
  return *this;
}

bool KxPropertyValue::operator==(const KxPropertyValue& other) const
{
  const int n = GetNumBytes();
  // Equal counts are required before the comparison below, which reads n bytes from both buffers.
  if (m_id != other.m_id || m_type != other.m_type || n != other.GetNumBytes()) return false;
  // The comparison is bitwise: 0.0f and -0.0f differ, while two NaNs with the same bits are equal.
  // A value that held a vector and then an int still counts 12 bytes, so it differs from a fresh
  // int of 4 bytes even when both read the same number.
  return n == 0 || std::memcmp(GetRaw(nullptr), other.GetRaw(nullptr), n) == 0;
}

int KxPropertyValue::GetNumBytes() const
{
  return m_bytes.GetCount();
}

// Common path of the plain setters. The held object goes first, since its pointer is about to be
// overwritten and could not be released afterwards. The type is set last, so a failed write leaves
// the value undefined instead of labelling old bytes with a new type.
bool KxPropertyValue::Store(const void* data, int numBytes, int type)
{
  ReleaseObject();
  if (!m_bytes.Set(static_cast<const unsigned char*>(data), numBytes, 0)) {
    m_type = KX_PT_UNDEFINED;
    return false;
  }
  m_type = type;
  return true;
}

bool KxPropertyValue::SetInt(int value)
{
  return Store(&value, kIntBytes, KX_PT_INT);
}

bool KxPropertyValue::SetFloat(float value)
{
  return Store(&value, kFloatBytes, KX_PT_FLOAT);
}

bool KxPropertyValue::SetBool(bool value)
{
  const unsigned char b = value ? 1 : 0;
  // One byte is written. If an int stood here before, the count stays 4 and GetBool still reads
  // the right byte, the first.
  return Store(&b, 1, KX_PT_BOOL);
}

bool KxPropertyValue::SetVector(const KxVector& value)
{
  // Packing into a local array fixes the stored layout as x, y, z without gaps, independent of how
  // the class arranges its members.
  const float v[3] = {value.x, value.y, value.z};
  return Store(v, kVectorBytes, KX_PT_VECTOR);
}

bool KxPropertyValue::SetMatrix(const KxMatrix4& value)
{
  float m[16];
  for (int i = 0; i < 16; ++i) m[i] = value.m[i];
  return Store(m, kMatrixBytes, KX_PT_MATRIX);
}

bool KxPropertyValue::SetString(const KxString& value)
{
  const int n = value.GetLength();
  if (n == 0) {
    ReleaseObject();
    // An empty text sets the count exactly: two zero bytes, whatever stood there.
    const unsigned char zero[2] = {0, 0};
    // Store would keep the longer count of an earlier text. With exactly two bytes, empty strings
    // under the same ID compare equal whatever they held before.
    if (!m_bytes.Resize(2, -1, true) || !m_bytes.Set(zero, 2, 0)) {
      m_type = KX_PT_UNDEFINED;
      return false;
    }
    m_type = KX_PT_STRING;
    return true;
  }
  // The count includes the terminator: "ab" takes (2 + 1) * 2 = 6 bytes. Written over a longer
  // text, that zero is what stops GetString before the leftover units.
  return Store(~value, (n + 1) * 2, KX_PT_STRING);
}

bool KxPropertyValue::SetColor3ub(const KxColor3ub& value)
{
  const unsigned char c[3] = {value.r, value.g, value.b};
  return Store(c, kColorBytes, KX_PT_COLOR);
}

bool KxPropertyValue::SetIntCoord2D(const KxIntCoord2D& value)
{
  const int32_t c[2] = {value.first, value.second};
  return Store(c, kCoordBytes, KX_PT_RESULT_ID);
}

bool KxPropertyValue::SetObject(KxRefCountClass* object)
{
  // Returning early avoids releasing the object and then taking it again, which could delete it in
  // between if this was the last reference.
  if (m_type == KX_PT_OBJECT && GetNumBytes() == kObjectBytes && GetObject() == object) return true;
  ReleaseObject();
  // Emptying the buffer makes the count exactly 8, so leftovers of a longer value cannot make two
  // references to the same object compare unequal.
  m_bytes.Free();
  if (!m_bytes.Set(reinterpret_cast<const unsigned char*>(&object), kObjectBytes, 0)) {
    m_type = KX_PT_UNDEFINED;
    return false;
  }
  // The reference is taken only once the pointer is stored, so the failure path has nothing to
  // give back.
  KxRefCountClass::AddRef(object);
  m_type = KX_PT_OBJECT;
  return true;
}

bool KxPropertyValue::SetColorA(const KxColorA& value)
{
  const float c[4] = {value.r, value.g, value.b, value.a};
  return Store(c, kColorABytes, KX_PT_COLOR_ALPHA);
}

bool KxPropertyValue::SetPartItem(const KxPartItem& value)
{
  // Written field by field so that the padding bytes are zero and equality is stable.
  unsigned char bytes[kPartItemBytes] = {};
  const int32_t fields[5] = {value.key.a, value.key.b, value.key.c, value.key.d, value.item};
  // The five 32-bit fields fill bytes 0 to 19, the sub-item follows at 20, and bytes 21 to 23 keep
  // their zero.
  std::memcpy(bytes, fields, sizeof fields);
  bytes[20] = value.subItem;
  return Store(bytes, kPartItemBytes, KX_PT_PART_ITEM);
}

bool KxPropertyValue::SetRaw(const void* data, int numBytes, int type)
{
  // A rejected call leaves the value as it was, unlike a failed write, which makes it undefined.
  if (numBytes < 0 || (numBytes > 0 && !data)) return false;
  if (!m_bytes.Set(static_cast<const unsigned char*>(data), numBytes, 0)) {
    m_type = KX_PT_UNDEFINED;
    return false;
  }
  m_type = type;
  return true;
}

// The count covers leftover bytes too, so it can exceed the size of the current type. The pointer
// leads into this value's own buffer and must not be kept across a later store.
const unsigned char* KxPropertyValue::GetRaw(int* numBytes) const
{
  if (numBytes) *numBytes = GetNumBytes();
  return GetNumBytes() > 0 ? m_bytes.GetData() : nullptr;
}

int KxPropertyValue::GetInt() const
{
  // The bits are copied, not converted: GetInt on a stored 1.0f gives 1065353216. Copying also
  // avoids reading an int from a byte address that may not be aligned for it.
  int v = 0;
  if (GetNumBytes() >= kIntBytes) std::memcpy(&v, GetRaw(nullptr), kIntBytes);
  return v;
}

float KxPropertyValue::GetFloat() const
{
  float v = 0.0f;
  if (GetNumBytes() >= kFloatBytes) std::memcpy(&v, GetRaw(nullptr), kFloatBytes);
  return v;
}

unsigned char KxPropertyValue::GetBool() const
{
  return GetNumBytes() >= 1 ? GetRaw(nullptr)[0] : 0;
}

KxVector KxPropertyValue::GetVector() const
{
  float v[3] = {0.0f, 0.0f, 0.0f};
  if (GetNumBytes() >= kVectorBytes) std::memcpy(v, GetRaw(nullptr), kVectorBytes);
  return KxVector(v[0], v[1], v[2]);
}

KxMatrix4 KxPropertyValue::GetMatrix() const
{
  KxMatrix4 m;
  if (GetNumBytes() >= kMatrixBytes) std::memcpy(m.m, GetRaw(nullptr), kMatrixBytes);
  return m;
}

KxString KxPropertyValue::GetString() const
{
  // Whole units only: 7 bytes give 3 units, and the odd byte is ignored.
  const int units = GetNumBytes() / 2;
  if (units == 0) return KxString(u"");
  const unsigned char* bytes = GetRaw(nullptr);
  // Never beyond the stored bytes, even when the terminating zero is missing.
  int n = 0;
  char16_t c = 0;
  for (; n < units; ++n) {
    std::memcpy(&c, bytes + 2 * n, 2);
    if (c == 0) break;
  }
  KxString text(u"");
  if (n == 0) return text;
  // The stored bytes may lack a terminator, so the text is built from a copy that has one.
  char16_t* copy = new char16_t[n + 1];
  std::memcpy(copy, bytes, 2 * n);
  copy[n] = 0;
  text = copy;
  delete[] copy;
  return text;
}

KxColor3ub KxPropertyValue::GetColor3ub() const
{
  KxColor3ub c(0, 0, 0);
  if (GetNumBytes() >= kColorBytes) {
    const unsigned char* b = GetRaw(nullptr);
    c.r = b[0];
    c.g = b[1];
    c.b = b[2];
  }
  return c;
}

KxIntCoord2D KxPropertyValue::GetIntCoord2D() const
{
  KxIntCoord2D c;
  if (GetNumBytes() >= kCoordBytes) {
    int32_t v[2];
    std::memcpy(v, GetRaw(nullptr), kCoordBytes);
    c.first = v[0];
    c.second = v[1];
  }
  return c;
}

KxColorA KxPropertyValue::GetColorA() const
{
  float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  if (GetNumBytes() >= kColorABytes) std::memcpy(v, GetRaw(nullptr), kColorABytes);
  return KxColorA(v[0], v[1], v[2], v[3]);
}

KxRefCountClass* KxPropertyValue::GetObject() const
{
  // Only an object reference holds a pointer: the bytes of any other value (a number,
  // text read from a file) would make an address out of data.
  KxRefCountClass* object = nullptr;
  if (m_type == KX_PT_OBJECT && GetNumBytes() >= kObjectBytes)
    std::memcpy(&object, GetRaw(nullptr), kObjectBytes);
  return object;
}

KxPartItem KxPropertyValue::GetPartItem() const
{
  KxPartItem p;
  if (GetNumBytes() >= kPartItemBytes) {
    const unsigned char* b = GetRaw(nullptr);
    int32_t f[5];
    std::memcpy(f, b, sizeof f);
    p.key.a = f[0];
    p.key.b = f[1];
    p.key.c = f[2];
    p.key.d = f[3];
    p.item = f[4];
    p.subItem = b[20];
  }
  return p;
}

KxString KxPropertyValue::ToString() const
{
  KxString s;
  switch (m_type) {
    case KX_PT_UNDEFINED:
      return KxString("Undefined");
    case KX_PT_INT:
      return s.Format("%d", GetInt());
    case KX_PT_FLOAT:
      // Six significant digits are kept, so 1234567 is written as 1.23457e+06 and the text does
      // not restore the exact float.
      return s.Format("%g", static_cast<double>(GetFloat()));
    case KX_PT_BOOL:
      return KxString(GetBool() != 0 ? "TRUE" : "FALSE");
    case KX_PT_VECTOR: {
      const KxVector v = GetVector();
      return s.Format("%e %e %e", static_cast<double>(v.x), static_cast<double>(v.y),
                      static_cast<double>(v.z));
    }
    case KX_PT_MATRIX: {
      const KxMatrix4 m = GetMatrix();
      s = u"";
      KxString number;
      // The sixteenth number is followed by a space as well. FromString copes, because Field stops
      // at that space.
      for (int i = 0; i < 16; ++i) s += number.Format("%e ", static_cast<double>(m.m[i]));
      return s;
    }
    case KX_PT_STRING:
      return GetString();
    case KX_PT_COLOR: {
      const KxColor3ub c = GetColor3ub();
      return s.Format("%d %d %d", c.r, c.g, c.b);
    }
    case KX_PT_RESULT_ID: {
      const KxIntCoord2D c = GetIntCoord2D();
      return s.Format("%d %d", c.first, c.second);
    }
    case KX_PT_OBJECT:
      return KxString("Object");
    case KX_PT_RAW:
      return s.Format("Raw: %d bytes", GetNumBytes());
    case KX_PT_COLOR_ALPHA: {
      const KxColorA c = GetColorA();
      // Two spaces stand between the second and third number. That is why FromString reads this
      // type with Word: Field would find an empty third field and shift the rest.
      return s.Format("%f %f  %f %f", static_cast<double>(c.r), static_cast<double>(c.g),
                      static_cast<double>(c.b), static_cast<double>(c.a));
    }
    case KX_PT_PART_ITEM: {
      const KxPartItem p = GetPartItem();
      // The text puts key.b before key.a, while the bytes hold a first. A key of a=1, b=2, c=3,
      // d=4 with item 5 and sub-item 6 gives "2 1 3 4 5 6", and FromString swaps the two back.
      return s.Format("%d %d %d %d %d %d", p.key.b, p.key.a, p.key.c, p.key.d, p.item,
                      static_cast<int>(p.subItem));
    }
    default:
      return KxString("Unknown datatype");
  }
}

bool KxPropertyValue::FromString(KxString text, int type)
{
  switch (type) {
    case KX_PT_UNDEFINED:
      return true;
    case KX_PT_INT:
      SetInt(text.ToInt(0));
      return true;
    case KX_PT_FLOAT:
      SetFloat(text.ToFloat(0.0f));
      return true;
    case KX_PT_BOOL: {
      // 255 marks a blank text; it still reads as true.
      unsigned char b = 255;
      if (!text.IsBlank()) {
        const char16_t c = text[0];
        // Only the first character decides: "true" and "Yes" give 1, "on" gives 0.
        b = (c == u'1' || c == u'T' || c == u'Y' || c == u't' || c == u'y') ? 1 : 0;
      }
      Store(&b, 1, KX_PT_BOOL);
      return true;
    }
    case KX_PT_VECTOR:
      SetVector(KxVector(Field(text, 0).ToFloat(0.0f), Field(text, 1).ToFloat(0.0f),
                         Field(text, 2).ToFloat(0.0f)));
      return true;
    case KX_PT_MATRIX: {
      KxMatrix4 m;
      for (int i = 0; i < 16; ++i) m.m[i] = Field(text, i).ToFloat(0.0f);
      SetMatrix(m);
      return true;
    }
    case KX_PT_STRING:
      SetString(text);
      return true;
    case KX_PT_COLOR: {
      // The mask keeps the low eight bits instead of limiting the range: 300 becomes 44 and -1
      // becomes 255.
      KxColor3ub c(static_cast<unsigned char>(Field(text, 0).ToInt(0) & 0xFF),
                   static_cast<unsigned char>(Field(text, 1).ToInt(0) & 0xFF),
                   static_cast<unsigned char>(Field(text, 2).ToInt(0) & 0xFF));
      SetColor3ub(c);
      return true;
    }
    case KX_PT_RESULT_ID: {
      const int space = text.Find(u' ');
      KxIntCoord2D c;
      c.first = Field(text, 0).ToInt(0);
      // A missing second number becomes -1, not 0: "7" gives (7, -1) and "7 9" gives (7, 9).
      c.second = space < 0 ? -1 : text.Mid(space + 1).ToInt(-1);
      SetIntCoord2D(c);
      return true;
    }
    case KX_PT_OBJECT:
      // Objects never come back from text.
      if (text.IsNumeric(false))
        SetInt(text.ToInt(0));
      else
        SetString(text);
      return true;
    case KX_PT_RAW:
      KxTraceMessage("Property KX_PT_RAW not supported in Xml.");
      return true;
    case KX_PT_COLOR_ALPHA:
      SetColorA(KxColorA(Word(text, 0).ToFloat(0.0f), Word(text, 1).ToFloat(0.0f),
                         Word(text, 2).ToFloat(0.0f), Word(text, 3).ToFloat(0.0f)));
      return true;
    case KX_PT_PART_ITEM: {
      KxPartItem p;
      p.key.b = Field(text, 0).ToInt(0);
      p.key.a = Field(text, 1).ToInt(0);
      p.key.c = Field(text, 2).ToInt(0);
      p.key.d = Field(text, 3).ToInt(0);
      p.item = Field(text, 4).ToInt(0);
      p.subItem = static_cast<unsigned char>(Field(text, 5).ToInt(0) & 0xFF);
      SetPartItem(p);
      return true;
    }
    default:
      KxTraceMessage("Unknown property type");
      return false;
  }
}
