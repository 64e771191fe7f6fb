/*
 * Keeps one named, typed value per record and turns it into a flat byte record and back.
 * vdm_AttributeDef puts the name, its zero, the value and one spare byte into a single block,
 * while vdm_attr::MakeIn lays the same sequence directly behind the record itself. The joined bits
 * tell the two apart: bit 1 means name and value lie in the record's own block, bit 2 that the
 * record's memory belongs to a larger block. Typed setters and getters go through one type check
 * and then copy nbytes bytes, so a definition has to come before any value.
 */
#include "vdm/vdm_Attribute.h"

#include "vdm/vdm_Classes.h"

#include "vdm/vdm_Attribute_p.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_PrintFile.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int kAttributeTag = 444;
// Lengths are cut to this many bytes of value: 300 doubles become 256 / 8 = 32, 300 integers
// become 64.
constexpr int kAttributeMaxBytes = 256;
constexpr int kAttributeMaxName = 255;

// Bytes of one value, 0 for a code that is no value type.
int AttributeValueSize(int type)
{
  switch (type) {
    case 1:
    case 2:
      return 4;
    case 3:
      return 1;
    case 4:
      return 8;
    case 13:
      return 2;
    default:
      return 0;
  }
}

// The name and the value share one block that starts with the name.
// (or, for an attribute made whole by vdm_attr::Make or MakeIn, the record's block behind it).
void AttributeFree(vdm_Attribute* p)
{
  // With bit 1 set the name points inside the record's block, so handing it to vsy_Free would free
  // an address that was never allocated.
  if (!(p->joined & 1)) vsy_Free(p->name);
  // Clearing bit 1 lets a later separate block be freed normally. Bit 2 stays, because it tells
  // who owns the record, which a new definition does not change.
  p->joined &= ~1;
  p->name = nullptr;
  p->value = nullptr;
}

// A typed call: the value when the type is the caller's, else the stored
// failure; nullptr also when there is no value storage.
unsigned char* AttributeTyped(vdm_Attribute* p, int type, const char* fn, const char* what)
{
  if (p->type != type) {
    char msg[40];
    vsy_CFormatString(msg, sizeof msg, "Attribute not %s", what);
    vsy_record::report(p, fn, SYS_ERROR_OPERATION, msg);
    return nullptr;
  }
  // The type can match while no storage exists, as after a definition with a null name, so callers
  // still test the result.
  return p->value;
}

// Writes one integer in machine byte order and moves the cursor on. The copy goes through memcpy
// because a name of any length precedes the later integers, which may therefore be unaligned.
void PutInt(unsigned char*& q, int v)
{
  std::memcpy(q, &v, 4);
  q += 4;
}

int GetInt(const unsigned char*& q)
{
  int v;
  std::memcpy(&v, q, 4);
  q += 4;
  return v;
}

}  // namespace

namespace vdm_attr {

int ValueSize(int type)
{
  return AttributeValueSize(type);
}

// Decodes UTF-16 one code point at a time. The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
// = 0x1F600, written as the bytes F0 9F 98 80.
std::string WideToUtf8(const char16_t* units, int n)
{
  std::string out;
  for (int i = 0; i < n && units[i]; ++i) {
    uint32_t c = units[i];
    // The i + 1 < n test keeps a high surrogate in the last unit from reading past the text. A
    // complete pair uses up two units, hence the extra step of i inside the sum.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    else if (c >= 0xD800 && c <= 0xDFFF)
      c = '?';
    if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x800) {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // Three bytes carry 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
      out.push_back(char(0xE0 | (c >> 12)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (c >> 18)));
      out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Adds up the record, the name with its zero, the kept value and the spare byte, then rounds up to
// 8 so that records can be laid one after another: 67 bytes take 72.
size_t JoinedSize(const char* name, int length, int type)
{
  const int size = AttributeValueSize(type);
  if (size == 0 || length < 1 || !name) return 0;
  const int kept = length < kAttributeMaxBytes / size ? length : kAttributeMaxBytes / size;
  const size_t bytes = sizeof(vdm_Attribute) + std::strlen(name) + 1 + size_t(kept) * size + 1;
  return (bytes + 7) & ~size_t(7);
}

// Needs arguments for which JoinedSize is not 0: an unknown type would divide by zero below, and a
// null name cannot be measured.
vdm_Attribute* MakeIn(void* mem, const char* name, int length, int type, bool owned)
{
  const int size = AttributeValueSize(type);
  const size_t n = std::strlen(name);
  const int kept = length < kAttributeMaxBytes / size ? length : kAttributeMaxBytes / size;
  const size_t nbytes = size_t(kept) * size_t(size);
  auto* p = new (mem) vdm_Attribute;
  p->type = type;
  p->length = kept;
  p->nbytes = int(nbytes);
  p->name = static_cast<char*>(mem) + sizeof(vdm_Attribute);
  // 1 marks a record that owns its block, 3 adds the bit that stops vdm_AttributeEnd from freeing
  // it.
  p->joined = owned ? 1 : 3;
  std::memcpy(p->name, name, n + 1);
  // The value follows the name without padding, so it may be unaligned for its type. Reach it by
  // memcpy, not through a typed pointer.
  p->value = reinterpret_cast<unsigned char*>(p->name + n + 1);
  // The spare byte behind the value is zeroed too; it ends a string that fills its whole length.
  std::memset(p->value, 0, nbytes + 1);
  return p;
}

vdm_Attribute* Make(const char* name, int length, int type)
{
  const size_t bytes = JoinedSize(name, length, type);
  if (bytes == 0) {
    // A definition that cannot be joined takes the ordinary route, so vdm_AttributeDef reports the
    // refusal and the caller still gets a record to read the error from.
    vdm_Attribute* p = vdm_AttributeBegin();
    if (p) vdm_AttributeDef(p, name, length, type);
    return p;
  }
  void* mem = vsy_Malloc(bytes);
  if (!mem) {
    // A null record makes vdm_AttributeConstruct report the failed allocation.
    vdm_AttributeConstruct(nullptr);
    return nullptr;
  }
  return MakeIn(mem, name, length, type, true);
}

}  // namespace vdm_attr

extern "C" {

vdm_Attribute* vdm_AttributeBegin(void)
{
  void* mem = vsy_Malloc(sizeof(vdm_Attribute));
  if (!mem) {
    vdm_AttributeConstruct(nullptr);
    return nullptr;
  }
  auto* p = new (mem) vdm_Attribute;
  return p;
}

void vdm_AttributeEnd(vdm_Attribute* p)
{
  if (!p) return;
  // A record in its dataset's block goes with that block.
  const bool pooled = (p->joined & 2) != 0;
  // The flag was read beforehand because the record's members may not be used once its destructor
  // has run.
  p->~vdm_Attribute();
  if (!pooled) vsy_Free(p);
}

void vdm_AttributeConstruct(vdm_Attribute* p)
{
  if (!p) return vsy_ErrorReport("Attribute", SYS_ERROR_MEMORY, "Creation Failure");
  p->ierr = 0;
  p->name = nullptr;
  p->length = 0;
  p->type = 0;
  p->nbytes = 0;
  p->value = nullptr;
  p->joined = 0;
}

void vdm_AttributeDestruct(vdm_Attribute* p)
{
  p->ierr = 0;
  AttributeFree(p);
}

int vdm_AttributeError(vdm_Attribute* p)
{
  return vsy_record::takeError(p);
}

// Checks type and length before touching anything. A null name is accepted but drops the old name
// and value, leaving the type with length 0 and no storage.
void vdm_AttributeDef(vdm_Attribute* p, const char* name, int length, int type)
{
  const int size = AttributeValueSize(type);
  if (size == 0)
    return vsy_record::reportInt(p, "vdm_AttributeDef", SYS_ERROR_ENUM, "type= %d", type);
  if (length < 1)
    return vsy_record::reportInt(p, "vdm_AttributeDef", SYS_ERROR_VALUE, "length= %d", length);
  if (!name) {
    AttributeFree(p);
    p->type = type;
    p->length = 0;
    p->nbytes = 0;
    return;
  }
  const size_t n = std::strlen(name);
  const int kept = length < kAttributeMaxBytes / size ? length : kAttributeMaxBytes / size;
  // One block for both: datasets carry many small attributes, each made and freed once.
  // The new block comes first: an attribute whose redefinition fails keeps what it held.
  auto* block = static_cast<char*>(vsy_Malloc(n + 1 + size_t(kept) * size_t(size) + 1));
  if (!block) return vsy_record::report(p, "vdm_AttributeDef", SYS_ERROR_MEMORY, "");
  std::memcpy(block, name, n + 1);  // before the old block goes: name may be the old name
  AttributeFree(p);
  p->type = type;
  p->length = kept;
  p->nbytes = kept * size;
  p->name = block;
  p->value = reinterpret_cast<unsigned char*>(p->name + n + 1);
  std::memset(p->value, 0, size_t(p->nbytes) + 1);
}

void vdm_AttributeInq(vdm_Attribute* p, char* name, int* length, int* type)
{
  if (p->name) {
    const size_t n = std::strlen(p->name);
    std::memcpy(name, p->name, n + 1);
  } else {
    name[0] = 0;
  }
  *length = p->length;
  *type = p->type;
}

void vdm_AttributeCopy(vdm_Attribute* p, vdm_Attribute* from)
{
  if (p == from) return;
  if (from->type == 0) return;
  // A source defined without a name has length 0, which vdm_AttributeDef would refuse. Passing 1
  // gets past that check to its null-name branch, so p ends up nameless as well.
  vdm_AttributeDef(p, from->name, from->length ? from->length : 1, from->type);
  if (from->value && p->value) std::memcpy(p->value, from->value, size_t(from->nbytes) + 1);
}

// Reads nbytes bytes, so values must hold as many integers as the kept length: 64 when 100 were
// asked for. The float and double setters follow the same rule.
void vdm_AttributeSetValueiv(vdm_Attribute* p, const int* values)
{
  if (unsigned char* v = AttributeTyped(p, 1, "vdm_AttributeSetValueiv", "integer"))
    std::memcpy(v, values, size_t(p->nbytes));
}

void vdm_AttributeSetValuefv(vdm_Attribute* p, const float* values)
{
  if (unsigned char* v = AttributeTyped(p, 2, "vdm_AttributeSetValuefv", "float"))
    std::memcpy(v, values, size_t(p->nbytes));
}

void vdm_AttributeSetValuedv(vdm_Attribute* p, const double* values)
{
  if (unsigned char* v = AttributeTyped(p, 4, "vdm_AttributeSetValuedv", "double"))
    std::memcpy(v, values, size_t(p->nbytes));
}

void vdm_AttributeSetValuec(vdm_Attribute* p, const char* text)
{
  unsigned char* v = AttributeTyped(p, 3, "vdm_AttributeSetValuec", "char");
  if (!v) return;
  // A text shorter than the defined length ends at its terminator: the rest of
  // the value is zero rather than whatever follows the caller's text.
  int n = 0;
  while (n < p->length && text[n]) ++n;
  std::memcpy(v, text, size_t(n));
  // Clears the rest and the spare byte: "ab" in a length of 8 copies 2 bytes and zeroes 7.
  std::memset(v + n, 0, size_t(p->nbytes - n) + 1);
}

void vdm_AttributeInteger(vdm_Attribute* p, int* values)
{
  if (unsigned char* v = AttributeTyped(p, 1, "vdm_AttributeInteger", "integer"))
    std::memcpy(values, v, size_t(p->nbytes));
}

void vdm_AttributeFloat(vdm_Attribute* p, float* values)
{
  if (unsigned char* v = AttributeTyped(p, 2, "vdm_AttributeFloat", "float"))
    std::memcpy(values, v, size_t(p->nbytes));
}

void vdm_AttributeDouble(vdm_Attribute* p, double* values)
{
  if (unsigned char* v = AttributeTyped(p, 4, "vdm_AttributeDouble", "double"))
    std::memcpy(values, v, size_t(p->nbytes));
}

void vdm_AttributeString(vdm_Attribute* p, char* text)
{
  if (unsigned char* v = AttributeTyped(p, 3, "vdm_AttributeString", "string")) {
    std::memcpy(text, v, size_t(p->nbytes));
    text[p->nbytes] = 0;
  }
}

// Does no type check: source must hold nbytes bytes laid out as the attribute's own type.
void vdm_AttributeSetValue(vdm_Attribute* p, const void* source)
{
  if (!p->value) return;
  std::memcpy(p->value, source, size_t(p->nbytes));
  if (p->type == 3) {
    p->value[p->nbytes] = 0;
  } else if (p->type == 13) {
    const char16_t zero = 0;
    // A wide string has no spare unit, so its last one is given up for the zero. With 10 units
    // nbytes is 20 and bytes 18 and 19 are cleared.
    std::memcpy(p->value + p->nbytes - 2, &zero, 2);
  }
}

void vdm_AttributeValue(vdm_Attribute* p, void* destination)
{
  if (!p->value) return;
  std::memcpy(destination, p->value, size_t(p->nbytes));
  if (p->type == 3) static_cast<char*>(destination)[p->nbytes] = 0;
}

// The 20 are the five integers of the record. A name of 5 characters with 3 integers takes 6 + 12
// + 20 = 38 bytes.
void vdm_AttributeStreamNum(vdm_Attribute* p, int* size)
{
  *size = int(p->name ? std::strlen(p->name) + 1 : 1) + p->nbytes + 20;
}

void vdm_AttributeStreamSave(vdm_Attribute* p, void* block)
{
  // An attribute without a name writes nothing, leaving the block as the caller had it.
  if (!p->name) return;
  auto* q = static_cast<unsigned char*>(block);
  const int k = int(std::strlen(p->name)) + 1;
  PutInt(q, kAttributeTag);
  PutInt(q, k);
  std::memcpy(q, p->name, size_t(k));
  q += k;
  PutInt(q, p->type);
  PutInt(q, p->length);
  PutInt(q, p->nbytes);
  std::memcpy(q, p->value, size_t(p->nbytes));
}

void vdm_AttributeStreamLoad(vdm_Attribute* p, const void* block)
{
  static const char* const fn = "vdm_AttributeStreamLoad";
  const auto* q = static_cast<const unsigned char*>(block);
  GetInt(q);  // the tag
  const int k = GetInt(q);
  // The record must be one that StreamSave can write: a terminated name of at
  // most 255 characters and a value of the size its type and length give.
  if (k < 1 || k > kAttributeMaxName + 1 || q[k - 1] != 0 ||
      std::memchr(q, 0, size_t(k)) != q + k - 1)
    return vsy_record::reportInt(p, fn, SYS_ERROR_FORMAT, "namelen= %d", k);
  const char* name = reinterpret_cast<const char*>(q);
  q += k;
  const int type = GetInt(q);
  const int length = GetInt(q);
  const int nbytes = GetInt(q);
  const int size = AttributeValueSize(type);
  if (size == 0) return vsy_record::reportInt(p, fn, SYS_ERROR_FORMAT, "type= %d", type);
  // The product is formed in 64 bits because a large length from the record could overflow an int
  // and match nbytes by chance.
  if (nbytes < size || nbytes > kAttributeMaxBytes || length < 1 ||
      int64_t(length) * size != nbytes)
    return vsy_record::reportInt(p, fn, SYS_ERROR_FORMAT, "nbytes= %d", nbytes);
  // The value is at most 256 bytes here, so the length is not cut again and nbytes comes out as
  // the record states.
  vdm_AttributeDef(p, name, length, type);
  if (p->ierr) return;
  vdm_AttributeSetValue(p, q);
}

void vdm_AttributePrint(vdm_Attribute* p)
{
  FILE* f = vsy_GetPrintFile();
  vsy_CFormatPrint(f, "Attribute print\n");
  if (p->name) vsy_CFormatPrint(f, " name  = %s\n", p->name);
  vsy_CFormatPrint(f, " length= %d\n", p->length);
  vsy_CFormatPrint(f, " type  = %d\n", p->type);
  vsy_CFormatPrint(f, " value =");
  if (p->value) {
    // Only the numeric types print inside the loop; strings are printed whole after it.
    for (int i = 0; i < p->length; ++i) {
      const unsigned char* v = p->value;
      if (p->type == 1) {
        int x;
        std::memcpy(&x, v + 4 * i, 4);
        vsy_CFormatPrint(f, " %d", x);
      } else if (p->type == 2) {
        float x;
        std::memcpy(&x, v + 4 * i, 4);
        vsy_CFormatPrint(f, " %f", double(x));
      } else if (p->type == 4) {
        double x;
        std::memcpy(&x, v + 8 * i, 8);
        vsy_CFormatPrint(f, " %f", x);
      }
    }
    if (p->type == 3) vsy_CFormatPrint(f, " %s", reinterpret_cast<const char*>(p->value));
    if (p->type == 13) {
      // Copying into a string of char16_t gives aligned units, which the bytes behind the name
      // need not be.
      std::u16string w(size_t(p->length), u'\0');
      std::memcpy(&w[0], p->value, size_t(p->nbytes));
      vsy_CFormatPrint(f, " %s", vdm_attr::WideToUtf8(w.data(), p->length).c_str());
    }
  }
  vsy_CFormatPrint(f, "\n");
}

}  // extern "C"
