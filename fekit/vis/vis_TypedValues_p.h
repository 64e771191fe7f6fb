#pragma once
// Kit-internal: the typed value table that result requests and the global
// and solution properties keep their described values in.
//
// Each owner has a fixed list of value types (name, data type, length). A
// value lives in a slot made on demand: state 0 unset, 1 data, 2 an id in
// place of data (real types only), and an owned buffer of length elements
// (ints, doubles or bytes). A length may follow another value type, the
// count type: once that type holds data n, the length is the row's length
// times n (kProduct) or n itself (kCount); until then it is undefined (-1).
//
// The table also writes and reads the owner's four packed streams: 0 the
// slot index, 1 integers, 2 doubles, 3 characters padded to 4-byte words.
// Reading checks every step against the stream's count and stops with
// SYS_ERROR_FORMAT at the first violation; what was stored before stays.
#include <cstdint>
#include <cstdio>

struct vis_UProp;

namespace vis_values {

struct TypeRow {
  const char* name;
  int datatype;   // 1 integer, 3 character, otherwise the schema's real code
  int length;     // elements; for a counted type the factor (kProduct) or 0
  int counttype;  // -1 none
};

enum LengthRule { kProduct, kCount };

struct Schema {
  const TypeRow* rows;
  int ntypes;
  int realcode;  // the data type code that holds doubles: 2 or 4
  LengthRule rule;
  // no row's length follows a count type: a slot's stream size is then its
  // own, and the table keeps its sums current as values change
  bool selfsized;
};

constexpr bool SelfSized(const TypeRow* rows, int ntypes)
{
  for (int k = 0; k < ntypes; ++k)
    if (rows[k].counttype >= 0) return false;
  return true;
}

// A value of at most 8 bytes (one double, two ints, a short text) lives in
// the slot itself: a model's properties hold hundreds of thousands of them,
// and each would otherwise be an allocation of its own. data points at the
// inline member then; the slot's datatype and length tell which case holds.
struct Slot {
  int state;
  int id;
  int length;
  int type;  // the value type whose slot it is
  void* data;
  union {
    double d;
    int i[2];
    char c[8];
  } inline_;
};

// A table has at most this many value types: a slot number fits in a byte.
constexpr int kMaxTypes = 255;

struct Table {
  const Schema* schema;
  uint8_t* index;  // per value type its slot number, 1-based; 0 without a slot
  int nvecs;
  int mvecs;
  Slot* slots;
  bool ownindex;  // false when index is its owner's storage
  // the own values' sizes in streams 1 to 3: kept current by every change
  // of a self-sized table, else counted again after a change when asked
  mutable bool counted;
  mutable int64_t streamsizes[3];
};

// Element kinds of the callers' arrays.
enum Form { kInt = 1, kFloat = 2, kChar = 3, kDouble = 4 };

// Errors go to the owner's error code and to the kit's error reporting under
// the calling function's name.
struct Sink {
  int* ierr;
  const char* fn;
};

// false when out of memory (or too many types); index, when given, is the
// owner's storage for the schema's ntypes slot numbers (one allocation less
// for owners made by the hundred thousand)
bool Init(Table& t, const Schema* schema, uint8_t* index = nullptr);
void Clear(Table& t);  // drops every slot
void Free(Table& t);

const Slot* Find(const Table& t, int type);
int DataTypeOf(const Table& t, int type);
int StateOf(const Table& t, int type);

// Stores n elements of form (scalar: one element repeated over the length).
void Store(Table& t, int type, Form form, const void* src, bool scalar, Sink s);
// Owners that size their values themselves: Define makes the slot with the
// row's length; Resize makes it if need be, drops its value (state 0) and
// gives it length (-1 undefined: a store then fails).
bool Define(Table& t, int type, Sink s);
bool Resize(Table& t, int type, int length, Sink s);
void StoreId(Table& t, int type, int id, Sink s);
void Unset(Table& t, int type, Sink s);
// Copies a value in state 1 into dst; other states leave dst alone.
void Read(const Table& t, int type, Form form, void* dst, Sink s);
void ReadId(const Table& t, int type, int* id, Sink s);
void Params(const Table& t, int type, int* length, int* datatype);
int NumSet(const Table& t);
void TypesSet(const Table& t, int* num, int* types);

// Packed streams; user values (may be null) follow the own values.
int64_t StreamNum(const Table& t, vis_UProp* up, int stream);
void StreamSave(const Table& t, vis_UProp* up, int stream, void* words);
// stored, when given, runs after each value the loading stores, before the
// next type is read (so a count can size what follows); false stops the
// loading with SYS_ERROR_FORMAT.
struct LoadHook {
  bool (*stored)(void* ctx, int type);
  void* ctx;
};
void StreamLoad(Table& t, vis_UProp* up, int stream, int num, const void* words, bool legacy,
                Sink s, LoadHook hook = LoadHook{nullptr, nullptr});

// Copies an owner through its streams 0..nstreams-1, each measured on src,
// saved into a buffer and loaded into dst (stream 2 holds doubles, the
// others 4-byte words). false after reporting a failure under s.fn.
struct StreamPass {
  int64_t (*num)(const void* src, int stream);
  void (*save)(const void* src, int stream, void* words);
  void (*load)(void* dst, int stream, int num, const void* words);
};
bool PassStreams(const void* src, void* dst, int nstreams, StreamPass pass, Sink s);

// Owners with user values: types -5000000..-1 address the parts of the
// user values (Form as the caller's element kind), 0.. the own ones;
// numtype is the own integer type that holds the number of user values.
struct Owner {
  Table* table;
  vis_UProp* user;
  int numtype;
};
bool OwnerTypeOk(const Owner& o, int type, Sink s);  // "type= %d" with code 2
void OwnerStore(const Owner& o, int type, Form form, const void* src, bool scalar, Sink s);
void OwnerRead(const Owner& o, int type, Form form, void* dst, Sink s);
void OwnerUnset(const Owner& o, int type, Sink s);
void OwnerFlag(const Owner& o, int type, int* flag, Sink s);
void OwnerParams(const Owner& o, int type, int* length, int* datatype, Sink s);
void OwnerName(const Owner& o, int type, char* name, Sink s);
void OwnerNum(const Owner& o, int* num);
void OwnerTypes(const Owner& o, int* num, int* types);
void OwnerAddUser(const Owner& o, int ndims, const char* name, const int* dims, int datatype,
                  const void* data, Sink s);

// The free name of an owner: at most 80 characters kept, in a buffer sized
// for the longest name it held (names of a model's properties are short and
// many); "Malloc name" with code 4 when that fails, the old name kept.
void SetName(char** name, const char* text, Sink s);

// " %s:" and the value per slotted type (every type with all), " undefined"
// for unset ones; reals with " %e".
void PrintValues(FILE* f, const Table& t, bool all);

}  // namespace vis_values
