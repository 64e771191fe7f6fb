// The typed value table shared by result requests and the global and
// solution properties: slots on demand, counted lengths, packed streams.
#include "vis/vis_TypedValues_p.h"

#include "vis/vis_UProp.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace vis_values {

namespace {

void Fail(Sink s, int code, const char* fmt, int value)
{
  char msg[96];
  vsy_CFormatString(msg, sizeof msg, fmt, value);
  *s.ierr = code;
  vsy_ErrorReport(s.fn, code, msg);
}

void FailText(Sink s, int code, const char* msg)
{
  *s.ierr = code;
  vsy_ErrorReport(s.fn, code, msg);
}

size_t ElementSize(const Table& t, int datatype)
{
  if (datatype == 1) return sizeof(int);
  if (datatype == 3) return 1;
  (void)t;
  return sizeof(double);
}

bool IsReal(const Table& t, int datatype)
{
  return datatype == t.schema->realcode;
}

float Narrow(double v)
{
  if (v > double(FLT_MAX)) return HUGE_VALF;
  if (v < -double(FLT_MAX)) return -HUGE_VALF;
  return float(v);
}

Slot* FindSlot(Table& t, int type)
{
  const int k = t.index[type];
  return k > 0 ? &t.slots[k - 1] : nullptr;
}

// Where a value of the slot's type and length lives: inside the slot when
// it fits there, else nullptr (an allocation of its own).
void* InlineData(const Table& t, Slot& s)
{
  const int dt = t.schema->rows[s.type].datatype;
  if (s.length < 1 || ElementSize(t, dt) * size_t(s.length) > sizeof s.inline_) return nullptr;
  if (dt == 1) return s.inline_.i;
  if (dt == 3) return s.inline_.c;
  return &s.inline_.d;
}

// A slot's data is its own allocation unless its length fits inline; the
// length never changes while data is held.
void FreeData(const Table& t, Slot& s)
{
  if (s.data && !InlineData(t, s)) vsy_Free(s.data);
  s.data = nullptr;
}

void DropData(const Table& t, Slot& s)
{
  FreeData(t, s);
  s.state = 0;
}

// The length a store into type would give it now: for a counted type the
// count type's first int (times the row's factor), -1 while the count type
// holds no data; a type whose count type has no slot keeps its own length.
int PendingLength(const Table& t, int type)
{
  const TypeRow& row = t.schema->rows[type];
  const Slot* own = Find(t, type);
  const int current = own ? own->length : (row.counttype >= 0 ? -1 : row.length);
  if (row.counttype < 0) return current;
  const Slot* c = Find(t, row.counttype);
  if (!c) return current;
  if (c->state != 1 || !c->data) return -1;
  const int n = static_cast<const int*>(c->data)[0];
  const int64_t len = t.schema->rule == kProduct ? int64_t(row.length) * n : int64_t(n);
  return n < 0 || len > INT_MAX ? -1 : static_cast<int>(len);
}

// Where values of a data type go among streams 1 to 3 (0 to 2 here), -1
// for none.
int StreamOf(const Table& t, int datatype)
{
  if (datatype == 1) return 0;
  if (datatype == t.schema->realcode) return 1;
  return datatype == 3 ? 2 : -1;
}

// What a slot adds to its stream: its state (and id) words, and its values
// while it holds data of a known length.
int64_t SlotStreamSize(const Table& t, const Slot& slot, int at)
{
  int64_t n = at == 2 ? 1 : 2;
  if (slot.state != 1 || !slot.data) return n;
  const int len =
      t.schema->rows[slot.type].counttype < 0 ? slot.length : PendingLength(t, slot.type);
  return len > 0 ? n + len : n;
}

// The same for a slot of a self-sized table, whose length is its own.
inline int64_t OwnSlotStreamSize(const Slot& slot, int at)
{
  const int64_t n = at == 2 ? 1 : 2;
  return slot.state == 1 && slot.data && slot.length > 0 ? n + slot.length : n;
}

// Brackets every change of one type's slot: a self-sized table's stream
// sums take the slot's new size in place of its old one, so that they never
// need a walk over the values (a model's properties are asked for them by
// the hundred thousand, long after they were made); any other table counts
// again when next asked.
class SlotChange {
 public:
  SlotChange(Table& t, int type) : t_(t), type_(type)
  {
    if (!t.schema->selfsized || !t.counted) {
      t.counted = false;
      return;
    }
    at_ = StreamOf(t, t.schema->rows[type].datatype);
    const Slot* slot = Find(t, type);
    before_ = at_ >= 0 && slot ? OwnSlotStreamSize(*slot, at_) : 0;
  }
  ~SlotChange()
  {
    if (at_ < 0) return;
    const Slot* slot = Find(t_, type_);
    t_.streamsizes[at_] += (slot ? OwnSlotStreamSize(*slot, at_) : 0) - before_;
  }
  SlotChange(const SlotChange&) = delete;
  SlotChange& operator=(const SlotChange&) = delete;

 private:
  Table& t_;
  int type_;
  int at_ = -1;
  int64_t before_ = 0;
};

Slot* Obtain(Table& t, int type, Sink s)
{
  if (Slot* found = FindSlot(t, type)) return found;
  if (t.nvecs == t.mvecs) {
    const int grown = t.mvecs < 5 ? 5 : 2 * t.mvecs;
    auto* slots = static_cast<Slot*>(vsy_Realloc(t.slots, sizeof(Slot) * size_t(grown)));
    if (!slots) {
      FailText(s, SYS_ERROR_MEMORY, "Realloc vect");
      return nullptr;
    }
    std::memset(slots + t.mvecs, 0, sizeof(Slot) * size_t(grown - t.mvecs));
    // the inline values moved with their slots
    for (int k = 0; k < t.nvecs; ++k)
      if (slots[k].data) {
        if (void* here = InlineData(t, slots[k])) slots[k].data = here;
      }
    t.slots = slots;
    t.mvecs = grown;
  }
  Slot& slot = t.slots[t.nvecs];
  const TypeRow& row = t.schema->rows[type];
  slot.state = 0;
  slot.id = 0;
  slot.type = type;
  slot.data = nullptr;
  slot.length = row.counttype >= 0 ? -1 : row.length;
  t.index[type] = static_cast<uint8_t>(++t.nvecs);
  return &slot;
}

// Store steps shared by data and ids: the slot, made ready for a new value.
Slot* Prepare(Table& t, int type, int required, Sink s)
{
  const TypeRow& row = t.schema->rows[type];
  if (row.datatype != required) {
    Fail(s, SYS_ERROR_OPERATION, "Improper data type, type= %d", type);
    return nullptr;
  }
  Slot* slot = Obtain(t, type, s);
  if (!slot) return nullptr;
  if (row.counttype >= 0 && Find(t, row.counttype)) {
    // A counted value is always replaced whole under the current count.
    const int len = PendingLength(t, type);
    DropData(t, *slot);
    slot->length = len;
  }
  return slot;
}

int RequiredType(const Table& t, Form form)
{
  return form == kInt ? 1 : form == kChar ? 3 : t.schema->realcode;
}

bool ReadChecked(const Table& t, int type, Form form, Sink s, const Slot** slot)
{
  if (t.schema->rows[type].datatype != RequiredType(t, form)) {
    Fail(s, SYS_ERROR_OPERATION, "Improper data type, type= %d", type);
    return false;
  }
  *slot = Find(t, type);
  return *slot && (*slot)->state == 1 && (*slot)->data;
}

}  // namespace

bool Init(Table& t, const Schema* schema, uint8_t* index)
{
  t.schema = schema;
  t.nvecs = t.mvecs = 0;
  t.slots = nullptr;
  t.index = nullptr;
  t.ownindex = !index;
  // an empty table's sums are zero
  t.counted = schema->selfsized;
  for (int64_t& n : t.streamsizes) n = 0;
  if (schema->ntypes > kMaxTypes) return false;
  t.index = index ? index : static_cast<uint8_t*>(vsy_Malloc(size_t(schema->ntypes)));
  if (!t.index) return false;
  std::memset(t.index, 0, size_t(schema->ntypes));
  return true;
}

void Clear(Table& t)
{
  for (int k = 0; k < t.nvecs; ++k) FreeData(t, t.slots[k]);
  vsy_Free(t.slots);
  t.slots = nullptr;
  t.nvecs = t.mvecs = 0;
  t.counted = t.schema && t.schema->selfsized;  // a record set up in part has no schema
  for (int64_t& n : t.streamsizes) n = 0;
  if (t.index) std::memset(t.index, 0, size_t(t.schema->ntypes));
}

void Free(Table& t)
{
  Clear(t);
  if (t.ownindex) vsy_Free(t.index);
  t.index = nullptr;
}

const Slot* Find(const Table& t, int type)
{
  const int k = t.index[type];
  return k > 0 ? &t.slots[k - 1] : nullptr;
}

int DataTypeOf(const Table& t, int type)
{
  return t.schema->rows[type].datatype;
}

int StateOf(const Table& t, int type)
{
  const Slot* slot = Find(t, type);
  return slot ? slot->state : 0;
}

void Store(Table& t, int type, Form form, const void* src, bool scalar, Sink s)
{
  const SlotChange change(t, type);
  Slot* slot = Prepare(t, type, RequiredType(t, form), s);
  if (!slot) return;
  if (!slot->data) {
    if (slot->length == 0) return;
    if (slot->length < 0) return Fail(s, SYS_ERROR_OPERATION, "Undefined length, type= %d", type);
    const int dt = t.schema->rows[type].datatype;
    slot->data = InlineData(t, *slot);
    if (!slot->data) slot->data = vsy_Malloc(ElementSize(t, dt) * size_t(slot->length));
    if (!slot->data) return FailText(s, SYS_ERROR_MEMORY, "Malloc vect");
  }
  const int n = slot->length;
  if (form == kChar) {
    char* out = static_cast<char*>(slot->data);
    std::memset(out, 0, size_t(n));
    const char* in = static_cast<const char*>(src);
    for (int k = 0; k < n - 1 && in[k]; ++k) out[k] = in[k];
  } else if (form == kInt) {
    int* out = static_cast<int*>(slot->data);
    const int* in = static_cast<const int*>(src);
    for (int k = 0; k < n; ++k) out[k] = in[scalar ? 0 : k];
  } else {
    double* out = static_cast<double*>(slot->data);
    for (int k = 0; k < n; ++k) {
      const int at = scalar ? 0 : k;
      out[k] = form == kFloat ? double(static_cast<const float*>(src)[at])
                              : static_cast<const double*>(src)[at];
    }
  }
  slot->state = 1;
}

bool Define(Table& t, int type, Sink s)
{
  const SlotChange change(t, type);
  return Obtain(t, type, s) != nullptr;
}

bool Resize(Table& t, int type, int length, Sink s)
{
  const SlotChange change(t, type);
  Slot* slot = Obtain(t, type, s);
  if (!slot) return false;
  DropData(t, *slot);
  slot->length = length;
  return true;
}

void StoreId(Table& t, int type, int id, Sink s)
{
  const SlotChange change(t, type);
  Slot* slot = Prepare(t, type, t.schema->realcode, s);
  if (!slot || id == 0) return;
  slot->id = id;
  slot->state = 2;
}

void Unset(Table& t, int type, Sink s)
{
  const SlotChange change(t, type);
  if (Slot* slot = Obtain(t, type, s)) DropData(t, *slot);
}

void Read(const Table& t, int type, Form form, void* dst, Sink s)
{
  const Slot* slot = nullptr;
  if (!ReadChecked(t, type, form, s, &slot)) return;
  const int n = slot->length;
  if (form == kChar) {
    const char* in = static_cast<const char*>(slot->data);
    char* out = static_cast<char*>(dst);
    int k = 0;
    for (; k < n - 1 && in[k]; ++k) out[k] = in[k];
    out[k] = '\0';
  } else if (form == kInt) {
    std::memcpy(dst, slot->data, sizeof(int) * size_t(n));
  } else if (form == kDouble) {
    std::memcpy(dst, slot->data, sizeof(double) * size_t(n));
  } else {
    const double* in = static_cast<const double*>(slot->data);
    for (int k = 0; k < n; ++k) static_cast<float*>(dst)[k] = Narrow(in[k]);
  }
}

void ReadId(const Table& t, int type, int* id, Sink s)
{
  if (!IsReal(t, t.schema->rows[type].datatype))
    return Fail(s, SYS_ERROR_OPERATION, "Improper data type, type= %d", type);
  const Slot* slot = Find(t, type);
  if (slot && slot->state == 2) *id = slot->id;
}

void Params(const Table& t, int type, int* length, int* datatype)
{
  const Slot* slot = Find(t, type);
  *length = slot ? slot->length : t.schema->rows[type].length;
  *datatype = t.schema->rows[type].datatype;
}

int NumSet(const Table& t)
{
  int n = 0;
  for (int type = 0; type < t.schema->ntypes; ++type) n += StateOf(t, type) != 0;
  return n;
}

void TypesSet(const Table& t, int* num, int* types)
{
  *num = 0;
  for (int type = 0; type < t.schema->ntypes; ++type)
    if (StateOf(t, type) != 0) types[(*num)++] = type;
}

// Streams. A value in state 1 is written with the length that a load of
// the same streams will give it, so that a count changed after the store
// cannot shift the values behind it; one whose count is gone or 0 is written
// unset.
namespace {

int SavedState(const Table& t, int type, int* length)
{
  const Slot* slot = Find(t, type);
  *length = 0;
  if (!slot) return 0;
  if (slot->state != 1) return slot->state;
  *length = PendingLength(t, type);
  if (*length <= 0 || !slot->data) return *length = 0, 0;
  return 1;
}

template <typename Visit>
void EachOfType(const Table& t, int datatype, Visit visit)
{
  for (int type = 0; type < t.schema->ntypes; ++type)
    if (Find(t, type) && t.schema->rows[type].datatype == datatype) visit(type);
}

int StreamDataType(const Table& t, int stream)
{
  return stream == 1 ? 1 : stream == 2 ? t.schema->realcode : 3;
}

// Element k of a saved value, zero beyond what the slot holds.
int IntAt(const Slot& s, int k)
{
  return k < s.length ? static_cast<const int*>(s.data)[k] : 0;
}

double DoubleAt(const Slot& s, int k)
{
  return k < s.length ? static_cast<const double*>(s.data)[k] : 0.0;
}

char CharAt(const Slot& s, int k)
{
  return k < s.length ? static_cast<const char*>(s.data)[k] : '\0';
}

}  // namespace

namespace {

// The own values' sizes in streams 1 to 3 in one walk over the slots, as
// SavedState counts each: a type without a count type keeps its own length.
void CountStreams(const Table& t)
{
  int64_t n[3] = {0, 0, 0};
  for (int k = 0; k < t.nvecs; ++k) {
    const Slot& slot = t.slots[k];
    const int at = StreamOf(t, t.schema->rows[slot.type].datatype);
    if (at >= 0) n[at] += SlotStreamSize(t, slot, at);
  }
  for (int k = 0; k < 3; ++k) t.streamsizes[k] = n[k];
  t.counted = true;
}

}  // namespace

int64_t StreamNum(const Table& t, vis_UProp* up, int stream)
{
  if (stream == 0) return t.schema->ntypes + 2;
  // a sum over the values held, kept until they change: declaring a
  // model's properties asks it of each property and stream
  if (!t.counted) CountStreams(t);
  int64_t n = t.streamsizes[stream - 1];
  int user = 0;
  if (up) vis_UPropStreamNum(up, stream, &user);
  n += user;
  return stream == 3 ? (n + 3) / 4 : n;
}

void StreamSave(const Table& t, vis_UProp* up, int stream, void* words)
{
  if (stream == 0) {
    int* w = static_cast<int*>(words);
    for (int type = 0; type < t.schema->ntypes; ++type) w[type] = t.index[type];
    w[t.schema->ntypes] = -1;
    w[t.schema->ntypes + 1] = 0;
    if (up) vis_UPropStreamSave(up, 0, 0, w + t.schema->ntypes);
    return;
  }
  int pos = 0;
  EachOfType(t, StreamDataType(t, stream), [&](int type) {
    const Slot& slot = *Find(t, type);
    int len = 0;
    const int state = SavedState(t, type, &len);
    if (stream == 1) {
      int* w = static_cast<int*>(words);
      w[pos++] = state;
      w[pos++] = slot.id;
      for (int k = 0; state == 1 && k < len; ++k) w[pos++] = IntAt(slot, k);
    } else if (stream == 2) {
      double* w = static_cast<double*>(words);
      w[pos++] = state;
      w[pos++] = slot.id;
      for (int k = 0; state == 1 && k < len; ++k) w[pos++] = DoubleAt(slot, k);
    } else {
      char* w = static_cast<char*>(words);
      w[pos++] = char(state);
      for (int k = 0; state == 1 && k < len; ++k) w[pos++] = CharAt(slot, k);
    }
  });
  if (up) vis_UPropStreamSave(up, stream, pos, words);
  if (stream == 3) {
    int user = 0;
    if (up) vis_UPropStreamNum(up, 3, &user);
    const int64_t bytes = int64_t(pos) + user;
    char* w = static_cast<char*>(words);
    for (int64_t k = bytes; k % 4 != 0; ++k) w[k] = '\0';
  }
}

namespace {

bool FormatFail(Sink s, int stream)
{
  Fail(s, SYS_ERROR_FORMAT, "stream= %d", stream);
  return false;
}

// A state or id read from the real stream: an integral value in int range.
bool WholeNumber(double v, int* out)
{
  if (!(v >= double(INT_MIN) && v <= double(INT_MAX)) || v != std::floor(v)) return false;
  *out = static_cast<int>(v);
  return true;
}

// Stores len elements of type from the stream at w; char data is passed as
// a terminated copy since a stream value need not end with a NUL.
bool StoreFrom(Table& t, int type, int stream, const void* at, int len, Sink s)
{
  const int before = *s.ierr;
  *s.ierr = 0;
  if (stream == 1) {
    Store(t, type, kInt, at, false, s);
  } else if (stream == 2) {
    Store(t, type, kDouble, at, false, s);
  } else {
    char* text = static_cast<char*>(vsy_Malloc(size_t(len) + 1));
    if (!text) {
      FailText(s, SYS_ERROR_MEMORY, "Malloc vect");
      return false;
    }
    std::memcpy(text, at, size_t(len));
    text[len] = '\0';
    Store(t, type, kChar, text, false, s);
    vsy_Free(text);
  }
  const bool ok = *s.ierr == 0;
  if (ok) *s.ierr = before;
  return ok;
}

const void* Element(const void* words, int stream, int64_t pos)
{
  if (stream == 1) return static_cast<const int*>(words) + pos;
  if (stream == 2) return static_cast<const double*>(words) + pos;
  return static_cast<const char*>(words) + pos;
}

bool LoadIndex(Table& t, vis_UProp* up, int num, const int* w, bool legacy, Sink s)
{
  for (int k = 0; k < num; ++k) {
    if (w[k] == 0) continue;
    if (!legacy && w[k] == -1) {
      if (up) vis_UPropStreamLoad(up, 0, num, 0, w);
      return true;
    }
    // A legacy row may be wider than the table: the rest carries nothing.
    if (k >= t.schema->ntypes) return legacy ? true : FormatFail(s, 0);
    const SlotChange change(t, k);
    if (!Obtain(t, k, s)) return false;
  }
  return true;
}

}  // namespace

void StreamLoad(Table& t, vis_UProp* up, int stream, int num, const void* words, bool legacy,
                Sink s, LoadHook hook)
{
  if (stream < 0 || stream > 3) return Fail(s, SYS_ERROR_ENUM, "stream= %d", stream);
  if (num < 0 || (num > 0 && !words)) return (void)FormatFail(s, stream);
  if (stream == 0) return (void)LoadIndex(t, up, num, static_cast<const int*>(words), legacy, s);

  int64_t count = num;
  if (stream == 3) count *= 4;  // words of four bytes
  if (count > INT_MAX) return (void)FormatFail(s, stream);
  int64_t pos = 0;
  const int datatype = StreamDataType(t, stream);
  for (int type = 0; type < t.schema->ntypes; ++type) {
    if (!Find(t, type) || t.schema->rows[type].datatype != datatype) continue;
    int state = 1;
    if (!legacy) {
      const int head = stream == 3 ? 1 : 2;
      if (pos + head > count) return (void)FormatFail(s, stream);
      int id = 0;
      if (stream == 1) {
        state = static_cast<const int*>(words)[pos];
      } else if (stream == 2) {
        const double* w = static_cast<const double*>(words) + pos;
        if (!WholeNumber(w[0], &state) || !WholeNumber(w[1], &id))
          return (void)FormatFail(s, stream);
      } else {
        state = static_cast<const unsigned char*>(words)[pos];
      }
      pos += head;
      if (state == 0) continue;
      if (state == 2 && stream == 2) {
        const int before = *s.ierr;
        *s.ierr = 0;
        StoreId(t, type, id, s);
        if (*s.ierr != 0) return;
        *s.ierr = before;
        continue;
      }
      if (state != 1) return (void)FormatFail(s, stream);
    }
    const int len = PendingLength(t, type);
    if (len < 0 || pos + len > count) return (void)FormatFail(s, stream);
    if (!StoreFrom(t, type, stream, Element(words, stream, pos), len, s)) return;
    if (hook.stored && !hook.stored(hook.ctx, type)) return (void)FormatFail(s, stream);
    pos += len;
  }
  if (up && !legacy) vis_UPropStreamLoad(up, stream, int(count), int(pos), words);
}

bool PassStreams(const void* src, void* dst, int nstreams, StreamPass pass, Sink s)
{
  for (int stream = 0; stream < nstreams; ++stream) {
    const int64_t n = pass.num(src, stream);
    if (n > INT_MAX) {
      Fail(s, SYS_ERROR_OVERFLOW, "stream= %d", stream);
      return false;
    }
    const size_t width = stream == 2 ? sizeof(double) : sizeof(int);
    void* buf = vsy_Malloc(width * size_t(n > 0 ? n : 1));
    if (!buf) {
      FailText(s, SYS_ERROR_MEMORY, "Malloc stream");
      return false;
    }
    pass.save(src, stream, buf);
    pass.load(dst, stream, static_cast<int>(n), buf);
    vsy_Free(buf);
  }
  return true;
}

bool OwnerTypeOk(const Owner& o, int type, Sink s)
{
  if (type >= -5000000 && type < o.table->schema->ntypes) return true;
  Fail(s, SYS_ERROR_ENUM, "type= %d", type);
  return false;
}

namespace {

int UserForm(Form form)
{
  return int(form);  // the user values take the same element kinds
}

// A scalar given for a user-value part is repeated over the part's length.
void UserStore(const Owner& o, int type, Form form, const void* src, bool scalar, Sink s)
{
  if (!scalar) return vis_UPropSetItem(o.user, type, UserForm(form), src, s.fn);
  const int index = (type % 1000000 + 1000000) % 1000000;
  int num = 0, length = 0, datatype = 0;
  vis_UPropGetNum(o.user, &num);
  if (index < num) vis_UPropValueParams(o.user, type, &length, &datatype);
  if (length < 1) length = 1;
  const size_t width = form == kInt ? sizeof(int) : form == kFloat ? sizeof(float) : sizeof(double);
  char* buf = static_cast<char*>(vsy_Malloc(width * size_t(length)));
  if (!buf) return FailText(s, SYS_ERROR_MEMORY, "Malloc vect");
  for (int k = 0; k < length; ++k) std::memcpy(buf + width * size_t(k), src, width);
  vis_UPropSetItem(o.user, type, UserForm(form), buf, s.fn);
  vsy_Free(buf);
}

}  // namespace

void OwnerStore(const Owner& o, int type, Form form, const void* src, bool scalar, Sink s)
{
  if (!OwnerTypeOk(o, type, s)) return;
  if (type < 0) return UserStore(o, type, form, src, scalar, s);
  Store(*o.table, type, form, src, scalar, s);
  if (type == o.numtype && form == kInt && scalar && StateOf(*o.table, type) == 1)
    vis_UPropSetNum(o.user, *static_cast<const int*>(src), s.fn);
}

void OwnerRead(const Owner& o, int type, Form form, void* dst, Sink s)
{
  if (!OwnerTypeOk(o, type, s)) return;
  if (type < 0) return vis_UPropGetItem(o.user, type, UserForm(form), dst, s.fn);
  Read(*o.table, type, form, dst, s);
}

void OwnerUnset(const Owner& o, int type, Sink s)
{
  if (!OwnerTypeOk(o, type, s)) return;
  if (type < 0) return vis_UPropUnSetValue(o.user, type);
  Unset(*o.table, type, s);
}

void OwnerFlag(const Owner& o, int type, int* flag, Sink s)
{
  if (!OwnerTypeOk(o, type, s)) return;
  if (type < 0) return vis_UPropValueFlag(o.user, type, flag);
  *flag = StateOf(*o.table, type);
}

void OwnerParams(const Owner& o, int type, int* length, int* datatype, Sink s)
{
  if (!OwnerTypeOk(o, type, s)) return;
  if (type < 0) return vis_UPropValueParams(o.user, type, length, datatype);
  Params(*o.table, type, length, datatype);
}

void OwnerName(const Owner& o, int type, char* name, Sink s)
{
  if (!OwnerTypeOk(o, type, s)) return;
  if (type < 0) return vis_UPropValueName(o.user, type, name);
  std::strcpy(name, o.table->schema->rows[type].name);
}

void OwnerNum(const Owner& o, int* num)
{
  *num = NumSet(*o.table);
  vis_UPropNumValues(o.user, num);
}

void OwnerTypes(const Owner& o, int* num, int* types)
{
  TypesSet(*o.table, num, types);
  vis_UPropValueTypes(o.user, num, types);
}

void OwnerAddUser(const Owner& o, int ndims, const char* name, const int* dims, int datatype,
                  const void* data, Sink s)
{
  int n = 0;
  vis_UPropGetNum(o.user, &n);
  const int count = n + 1;
  OwnerStore(o, o.numtype, kInt, &count, true, s);
  vis_UPropSetItem(o.user, n - 1000000, 1, &ndims, s.fn);
  vis_UPropSetItem(o.user, n - 3000000, 3, name, s.fn);
  if (ndims != 0) vis_UPropSetItem(o.user, n - 2000000, 1, dims, s.fn);
  const int stored = datatype == 4 ? 2 : datatype;
  vis_UPropSetItem(o.user, n - 4000000, 1, &stored, s.fn);
  vis_UPropSetItem(o.user, n - 5000000, datatype, data, s.fn);
}

void SetName(char** name, const char* text, Sink s)
{
  constexpr size_t kMax = 80;
  size_t n = 0;
  while (n < kMax && text[n]) ++n;
  // the buffer holds at least its current name and terminator
  if (!*name || std::strlen(*name) < n) {
    char* grown = static_cast<char*>(vsy_Realloc(*name, n + 1));
    if (!grown) return FailText(s, SYS_ERROR_MEMORY, "Malloc name");
    *name = grown;
  }
  std::memcpy(*name, text, n);
  (*name)[n] = '\0';
}

void PrintValues(FILE* f, const Table& t, bool all)
{
  for (int type = 0; type < t.schema->ntypes; ++type) {
    const Slot* slot = Find(t, type);
    if (!slot && !all) continue;
    vsy_CFormatPrint(f, " %s:", t.schema->rows[type].name);
    if (!slot || slot->state == 0 || (slot->state == 1 && !slot->data)) {
      vsy_CFormatPrint(f, " undefined\n");
      continue;
    }
    if (slot->state == 2) {
      vsy_CFormatPrint(f, " id= %d\n", slot->id);
      continue;
    }
    const int dt = t.schema->rows[type].datatype;
    if (dt == 1) {
      for (int k = 0; k < slot->length; ++k)
        vsy_CFormatPrint(f, " %d", static_cast<const int*>(slot->data)[k]);
    } else if (dt == 3) {
      vsy_CFormatPrint(f, " %.*s", slot->length, static_cast<const char*>(slot->data));
    } else {
      for (int k = 0; k < slot->length; ++k)
        vsy_CFormatPrint(f, " %e", static_cast<const double*>(slot->data)[k]);
    }
    vsy_CFormatPrint(f, "\n");
  }
}

}  // namespace vis_values
