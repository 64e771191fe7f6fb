/*
 * Reads groups and tables of an HDF5 file through one handle and converts table rows to integers,
 * doubles or text. Open loads the HDF5 library, drops what the handle held and opens the new file;
 * groups then form a stack, and table names are looked up in the innermost one. H5Table checks a
 * dataset and buffers its rows, both for the row walk (OpenTable, NextRow, then the Get calls) and
 * for the block reads, which use a table of their own and start from the file's root. Failures are
 * kept in ierr until vsy_HDF5FileError fetches them.
 */
#include "vsy/vsy_HDF5File.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_HDF5Loader_p.h"
#include "vsy/vsy_Mem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// A table's rows may need more bytes than its file holds only through a filter:
// deflate cannot expand beyond about 1032 to 1, so a filtered table whose rows need
// more than this many times the file's size, or an unfiltered one whose rows need
// more than the file's size, is damaged, and walking it would cost time and memory
// out of all proportion to the file.
constexpr double kMaxExpansion = 1100.0;
// Rows are read in blocks of about this many bytes.
constexpr size_t kBlockBytes = 64 * 1024;
// A row larger than this is refused: no table of this layer's users comes near it.
constexpr size_t kMaxRowBytes = 1 << 20;
// An array member of more values than this is refused.
constexpr hsize_t kMaxMemberValues = 1 << 16;

// The HDF5 library prints its error stack by default: a missing group is an
// ordinary answer here, so printing is off while an operation runs.
class H5Quiet {
 public:
  // The handler in force is saved before it is switched off, so a caller's own HDF5 error printing
  // comes back when the operation ends.
  H5Quiet()
  {
    H5Eget_auto2(H5E_DEFAULT, &func_, &data_);
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  }
  ~H5Quiet() { H5Eset_auto2(H5E_DEFAULT, func_, data_); }
  H5Quiet(const H5Quiet&) = delete;
  H5Quiet& operator=(const H5Quiet&) = delete;

 private:
  H5E_auto2_t func_ = nullptr;
  void* data_ = nullptr;
};

// One member of a row in memory: its place and what its values are.
struct H5Member {
  std::string name;
  size_t offset = 0;
  H5T_class_t cls = H5T_NO_CLASS;  // of the values (an array's base class)
  size_t size = 0;                 // bytes of one value
  bool sign = true;
  bool vlen = false;  // variable-length string: the row holds a pointer
  int count = 0;      // values; 0 when the layer cannot read the member
};

// Describes the values of a memory type in m. On false, count and cls are not set, though size and
// sign may be, so callers must treat the member as unreadable by its count of 0.
bool DescribeValue(hid_t type, H5Member& m)
{
  H5T_class_t cls = H5Tget_class(type);
  hid_t base = -1;
  hsize_t count = 1;
  if (cls == H5T_ARRAY) {
    const int ndims = H5Tget_array_ndims(type);
    if (ndims < 1 || ndims > H5S_MAX_RANK) return false;
    hsize_t dims[H5S_MAX_RANK];
    if (H5Tget_array_dims2(type, dims) < 0) return false;
    for (int i = 0; i < ndims; ++i) {
      // Dividing first keeps the product from overflowing. For dimensions 300 by 300, count is 300
      // after the first and 65536 / 300 = 218 at the second, so the array is refused; 3 by 3 gives
      // 9 values.
      if (dims[i] == 0 || count > kMaxMemberValues / dims[i]) return false;
      count *= dims[i];
    }
    // H5Tget_super returns a new type that must be closed here, while the array type stays the
    // caller's. From now on type stands for the base type.
    base = H5Tget_super(type);
    if (base < 0) return false;
    cls = H5Tget_class(base);
    type = base;
  }
  bool ok = false;
  if (cls == H5T_INTEGER || cls == H5T_FLOAT) {
    m.size = H5Tget_size(type);
    m.sign = cls == H5T_FLOAT || H5Tget_sign(type) == H5T_SGN_2;
    // The sizes let through are the ones ValueAsDouble and ValueAsInt64 can decode; they do not
    // check the size again.
    ok = cls == H5T_INTEGER ? (m.size == 1 || m.size == 2 || m.size == 4 || m.size == 8)
                            : (m.size == sizeof(float) || m.size == sizeof(double));
  } else if (cls == H5T_STRING && count == 1) {
    // For a variable-length string the size is that of the pointer in the row, not of the text.
    m.vlen = H5Tis_variable_str(type) > 0;
    m.size = H5Tget_size(type);
    ok = m.size > 0;
  }
  if (base >= 0) H5Tclose(base);
  if (!ok) return false;
  m.cls = cls;
  m.count = int(count);
  return true;
}

// An open table: its members in the native layout and a block of rows read into
// memory.
class H5Table {
 public:
  H5Table() = default;
  H5Table(const H5Table&) = delete;
  H5Table& operator=(const H5Table&) = delete;
  ~H5Table() { Close(); }

  // The layer's error code, 0 when the table is ready.
  int Open(hid_t loc, const char* name, double fileBytes)
  {
    // A table object may be opened again, so the earlier dataset and its row block are released
    // first.
    Close();
    // loc is negative while the handle has no file open.
    if (loc < 0 || !name) return SYS_ERROR_FILE;
    dset_ = H5Dopen2(loc, name, H5P_DEFAULT);
    if (dset_ < 0) return SYS_ERROR_FILE;
    hid_t space = H5Dget_space(dset_);
    const int rank = space >= 0 ? H5Sget_simple_extent_ndims(space) : -1;
    // A scalar dataset has rank 0 and keeps this value, so it counts as a table of one row.
    hsize_t dims[1] = {1};
    if (rank == 1) H5Sget_simple_extent_dims(space, dims, nullptr);
    if (space >= 0) H5Sclose(space);
    // Rank -1, from a dataspace that could not be queried, is refused here along with tables of
    // two or more dimensions.
    if (rank != 0 && rank != 1) return Fail();
    rank_ = rank;
    hid_t ftype = H5Dget_type(dset_);
    if (ftype < 0) return Fail();
    const size_t frow = H5Tget_size(ftype);
    // The native type has the machine's own byte order and alignment, so row values can be copied
    // straight into C variables. Its row size may differ from frow, the size in the file.
    mem_ = H5Tget_native_type(ftype, H5T_DIR_ASCEND);
    H5Tclose(ftype);
    if (mem_ < 0) return Fail();
    row_ = H5Tget_size(mem_);
    // Row divides by row_, so a size of 0 must not get through.
    if (row_ == 0 || row_ > kMaxRowBytes) return Fail();
    int filters = 0;
    if (hid_t dcpl = H5Dget_create_plist(dset_); dcpl >= 0) {
      filters = H5Pget_nfilters(dcpl);
      H5Pclose(dcpl);
    }
    const double room = filters != 0 ? kMaxExpansion * fileBytes : fileBytes;
    // Computed in double so that a huge row count cannot wrap around. In a file of 10000 bytes,
    // 208 unfiltered rows of 48 bytes (9984) pass and 209 (10032) do not; with a filter the limit
    // is 11000000 bytes.
    if (double(dims[0]) * double(frow) > room) return Fail();
    rows_ = dims[0];
    if (H5Tget_class(mem_) == H5T_COMPOUND) {
      const int n = H5Tget_nmembers(mem_);
      if (n < 0) return Fail();
      members_.resize(size_t(n));
      for (int i = 0; i < n; ++i) {
        H5Member& m = members_[size_t(i)];
        if (char* s = H5Tget_member_name(mem_, unsigned(i))) {
          m.name = s;
          // The name was allocated by the HDF5 library and has to go back to it rather than to
          // free.
          H5free_memory(s);
        }
        m.offset = H5Tget_member_offset(mem_, unsigned(i));
        hid_t mt = H5Tget_member_type(mem_, unsigned(i));
        // The member stays in the list with count 0, so member numbers still match the table's own
        // order.
        if (mt < 0) continue;
        if (!DescribeValue(mt, m)) m.count = 0;
        H5Tclose(mt);
        // Values reaching past the row's end make the member unreadable here, which lets the Get
        // calls use offset and count without a bounds check.
        if (m.count > 0 && m.offset + m.size * size_t(m.count) > row_) m.count = 0;
      }
    } else {
      // A dataset that is not compound is shown as one member with an empty name at offset 0.
      members_.resize(1);
      if (!DescribeValue(mem_, members_[0]) || members_[0].size * size_t(members_[0].count) > row_)
        members_[0].count = 0;
    }
    // Variable-length strings have the string class in HDF5, not H5T_VLEN, so they are looked for
    // separately.
    vlen_ = H5Tdetect_class(mem_, H5T_VLEN) > 0 || HasVlenString();
    return 0;
  }

  void Close()
  {
    // The block goes first because freeing its variable-length values still needs mem_ and space_.
    Release();
    if (mem_ >= 0) H5Tclose(mem_);
    if (dset_ >= 0) H5Dclose(dset_);
    dset_ = mem_ = -1;
    members_.clear();
    rows_ = 0;
    row_ = 0;
  }

  bool IsOpen() const { return dset_ >= 0; }
  hsize_t Rows() const { return rows_; }
  int Members() const { return int(members_.size()); }
  const H5Member* Member(int i) const
  {
    return i >= 0 && i < int(members_.size()) ? &members_[size_t(i)] : nullptr;
  }
  // The -1 for an unknown name can be passed straight to Member, which answers null for it.
  int MemberIndex(const char* name) const
  {
    for (size_t i = 0; i < members_.size(); ++i)
      if (members_[i].name == name) return int(i);
    return -1;
  }

  // The bytes of row r, reading its block when needed; NULL when it cannot be read.
  const unsigned char* Row(hsize_t r)
  {
    // The pointer handed out leads into buf_ and holds until another block is read or the table is
    // closed.
    if (r >= rows_) return nullptr;
    if (r < first_ || r >= first_ + count_) {
      Release();
      // Rows of 48 bytes come 1365 at a time; a row of 100000 bytes would give 0 and is raised to
      // 1. The block starts at r itself, so a forward walk reads each block once, while stepping
      // back reads a new one.
      const hsize_t per = std::max<hsize_t>(1, kBlockBytes / row_);
      const hsize_t n = std::min<hsize_t>(per, rows_ - r);
      buf_.resize(size_t(n) * row_);
      // resize keeps old bytes, among them string pointers that Release has already given back;
      // zeroing leaves none of them behind.
      std::fill(buf_.begin(), buf_.end(), 0);
      hid_t fspace = H5Dget_space(dset_);
      hid_t mspace = H5Screate_simple(1, &n, nullptr);
      bool ok = fspace >= 0 && mspace >= 0;
      // A scalar dataset has no rows to select and is read whole through H5S_ALL.
      if (ok && rank_ == 1) {
        const hsize_t start = r;
        ok = H5Sselect_hyperslab(fspace, H5S_SELECT_SET, &start, nullptr, &n, nullptr) >= 0;
      }
      if (ok)
        ok = H5Dread(dset_, mem_, rank_ == 1 ? mspace : H5S_ALL, rank_ == 1 ? fspace : H5S_ALL,
                     H5P_DEFAULT, buf_.data()) >= 0;
      // The window is set only after a good read, so a failed block is not taken for loaded.
      // space_ takes over mspace for the later reclaim, and the -1 keeps it from being closed
      // below.
      if (ok) {
        first_ = r;
        count_ = n;
        space_ = mspace;
        mspace = -1;
      }
      if (mspace >= 0) H5Sclose(mspace);
      if (fspace >= 0) H5Sclose(fspace);
      if (!ok) return nullptr;
    }
    return buf_.data() + size_t(r - first_) * row_;
  }

 private:
  // Gives up whatever Open had acquired so far, so a refused table is left closed.
  int Fail()
  {
    Close();
    return SYS_ERROR_FORMAT;
  }
  bool HasVlenString() const
  {
    for (const H5Member& m : members_)
      if (m.vlen) return true;
    return false;
  }
  // Frees what the library allocated for variable-length values of the block.
  void Release()
  {
    if (space_ >= 0) {
      // This frees the strings that the pointers in buf_ lead to, so it has to run before the
      // buffer is refilled or mem_ is closed.
      if (vlen_ && count_ > 0) H5Dvlen_reclaim(mem_, space_, H5P_DEFAULT, buf_.data());
      H5Sclose(space_);
    }
    space_ = -1;
    first_ = count_ = 0;
  }

  hid_t dset_ = -1, mem_ = -1, space_ = -1;
  int rank_ = 1;
  std::vector<H5Member> members_;
  // first_ and count_ give the rows now held in buf_; a count_ of 0 means that none are.
  hsize_t rows_ = 0, first_ = 0, count_ = 0;
  size_t row_ = 0;
  bool vlen_ = false;
  std::vector<unsigned char> buf_;
};

// Values are copied out with memcpy because their place in the byte buffer need not be aligned for
// their type. A one-byte 0xFF gives -1 when signed and 255 when not; 8-byte integers beyond 2^53
// may be rounded.
double ValueAsDouble(const unsigned char* p, const H5Member& m)
{
  if (m.cls == H5T_FLOAT) {
    if (m.size == sizeof(float)) {
      float f;
      std::memcpy(&f, p, sizeof f);
      return f;
    }
    double d;
    std::memcpy(&d, p, sizeof d);
    return d;
  }
  switch (m.size) {
    case 1:
      return m.sign ? double(int8_t(p[0])) : double(p[0]);
    case 2: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return m.sign ? double(int16_t(v)) : double(v);
    }
    case 4: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return m.sign ? double(int32_t(v)) : double(v);
    }
    // DescribeValue lets no integer size but 1, 2, 4 and 8 through, so this is the 8-byte case.
    default: {
      uint64_t v;
      std::memcpy(&v, p, 8);
      return m.sign ? double(int64_t(v)) : double(v);
    }
  }
}

int64_t ValueAsInt64(const unsigned char* p, const H5Member& m)
{
  if (m.cls == H5T_FLOAT) {
    const double d = ValueAsDouble(p, m);
    // Casting a NaN or an out-of-range double to an integer is undefined, so NaN becomes 0 and
    // values from 9.2e18 up, just inside the 64-bit limit, saturate. Others lose their fraction:
    // -2.9 gives -2.
    if (std::isnan(d)) return 0;
    if (d >= 9.2e18) return INT64_MAX;
    if (d <= -9.2e18) return INT64_MIN;
    return int64_t(d);
  }
  // Eight-byte integers skip the double, which would turn 9007199254740993 into 9007199254740992.
  // Unsigned values above INT64_MAX are held to it.
  if (m.size == 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    if (m.sign) return int64_t(v);
    return v > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(v);
  }
  // Integers of up to 4 bytes fit a double exactly, so nothing is lost on this way.
  return int64_t(ValueAsDouble(p, m));
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int ClampInt(int64_t v)
{
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}

// room counts the terminator and must be at least 1. A longer name is cut without notice: with
// room 10, nine bytes are kept.
void CopyName(const std::string& s, char* out, size_t room)
{
  const size_t n = std::min(s.size(), room - 1);
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
}

struct H5Iter {
  uintptr_t id = 0;
  size_t depth = 0;  // the group stack's size when it began
  hid_t group = -1;  // not owned
  hsize_t next = 0;
};

}  // namespace

struct vsy_HDF5File {
  int ierr = 0;
  hid_t file = -1;
  double bytes = 0;
  std::vector<hid_t> groups;
  std::vector<H5Iter> iters;
  uintptr_t lastIter = 0;
  H5Table table;
  hsize_t next = 0;
  int64_t row = -1;
  // Points into the table's row block, so it has to be reset whenever the table is closed,
  // reopened or moved on.
  const unsigned char* rowBytes = nullptr;

  // With no file open this is -1, which H5Table::Open refuses.
  hid_t Current() const { return groups.empty() ? file : groups.back(); }
  void CloseFile()
  {
    // Everything inside the file is closed before the file, groups from the innermost outwards,
    // because HDF5 by default keeps a file open while objects in it are.
    table.Close();
    rowBytes = nullptr;
    row = -1;
    iters.clear();
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) H5Gclose(*it);
    groups.clear();
    if (file >= 0) H5Fclose(file);
    file = -1;
    bytes = 0;
  }
};

namespace {

// Reads the named members of rows first to first + count - 1 into one array, side by side in the
// order of names. Row r sits at r * stride, counted from the table's row 0. With first 2, count 3
// and stride 4 the array has 20 values, the first 8 of them zero. The array comes from vsy_Malloc
// and passes to the caller.
template <typename T>
void ReadBlock(vsy_HDF5File* h, const char* path, int nnames, const char* const* names,
               int64_t first, int64_t count, T** array, int* stride)
{
  if (!h) return;
  if (array) *array = nullptr;
  if (stride) *stride = 0;
  if (!array || !stride || !path || nnames < 1 || !names) {
    h->ierr = SYS_ERROR_VALUE;
    return;
  }
  // Declared before the table, so it is destroyed after it and the table's closing calls are still
  // quiet.
  H5Quiet quiet;
  H5Table t;
  int err = t.Open(h->file, path, h->bytes);
  if (err) {
    h->ierr = err;
    return;
  }
  std::vector<const H5Member*> ms;
  size_t per = 0;
  for (int k = 0; k < nnames; ++k) {
    const H5Member* m = names[k] ? t.Member(t.MemberIndex(names[k])) : nullptr;
    // One unknown, unreadable or string member refuses the whole read.
    if (!m || m->count == 0 || m->cls == H5T_STRING) {
      h->ierr = SYS_ERROR_FORMAT;
      return;
    }
    ms.push_back(m);
    per += size_t(m->count);
  }
  // The count is compared with the rows left after first, since first + count could overflow. Of
  // 10 rows, first 8 with count 3 is refused because 2 are left; first 10 with count 0 passes.
  if (first < 0 || count < 0 || uint64_t(first) > t.Rows() ||
      uint64_t(count) > t.Rows() - uint64_t(first)) {
    h->ierr = SYS_ERROR_VALUE;
    return;
  }
  const size_t rows = size_t(first + count);
  // The stride is handed out as an int, and the division tests the byte count without overflowing.
  if (per > INT_MAX || (rows > 0 && per > SIZE_MAX / sizeof(T) / rows)) {
    h->ierr = SYS_ERROR_MEMORY;
    return;
  }
  // Room for at least one value is requested, so reading zero rows from row 0 does not ask for an
  // empty allocation.
  T* a = static_cast<T*>(vsy_Malloc(std::max<size_t>(1, rows * per) * sizeof(T)));
  if (!a) {
    h->ierr = SYS_ERROR_MEMORY;
    return;
  }
  std::fill(a, a + size_t(first) * per, T(0));
  for (size_t r = size_t(first); r < rows; ++r) {
    const unsigned char* p = t.Row(r);
    if (!p) {
      // The outputs are set after the last row, so a failure here leaves the caller with the null
      // and 0 stored at the start.
      vsy_Free(a);
      h->ierr = SYS_ERROR_FILE;
      return;
    }
    T* out = a + r * per;
    for (const H5Member* m : ms)
      for (int i = 0; i < m->count; ++i) {
        const unsigned char* v = p + m->offset + size_t(i) * m->size;
        // The integer branch avoids the double for 8-byte integers, so large identifiers keep all
        // their digits.
        if constexpr (std::is_floating_point<T>::value)
          *out++ = ValueAsDouble(v, *m);
        else
          *out++ = ValueAsInt64(v, *m);
      }
  }
  *array = a;
  *stride = int(per);
}

// The current row's member, or NULL when there is none to read.
const H5Member* RowMember(vsy_HDF5File* h, int member)
{
  // There is no current row before the first NextRow, after the last one or after a failed read;
  // the Get calls then leave the caller's values untouched.
  if (!h || !h->rowBytes) return nullptr;
  const H5Member* m = h->table.Member(member);
  return m && m->count > 0 ? m : nullptr;
}

}  // namespace

extern "C" {

vsy_HDF5File* vsy_HDF5FileBegin(void)
{
  void* mem = vsy_Malloc(sizeof(vsy_HDF5File));
  if (!mem) {
    vsy_ErrorReport("HDF5File", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  // Placement new runs the constructors of the vectors and the table, which raw memory from
  // vsy_Malloc lacks.
  return new (mem) vsy_HDF5File();
}

void vsy_HDF5FileEnd(vsy_HDF5File* h)
{
  if (!h) return;
  // A handle that never opened a file has nothing for the library to close.
  if (h->file >= 0) {
    H5Quiet quiet;
    h->CloseFile();
  }
  // Matches the placement new in Begin. The HDF5 handles are all -1 by now, so the table's
  // destructor makes no library call.
  h->~vsy_HDF5File();
  vsy_Free(h);
}

int vsy_HDF5FileError(vsy_HDF5File* h)
{
  if (!h) return 0;
  const int e = h->ierr;
  h->ierr = 0;
  return e;
}

void vsy_HDF5FileOpen(vsy_HDF5File* h, const char* path, int* version)
{
  if (!h) return;
  if (version) *version = 0;
  std::string missing;
  // The library is loaded at run time, so this has to succeed before the first HDF5 call,
  // including those made by H5Quiet.
  if (!vsy_HDF5Loader_Load(&missing)) {
    vsy_ErrorReport("HDF5File", SYS_ERROR_FILE, missing.c_str());
    h->ierr = SYS_ERROR_FILE;
    return;
  }
  H5Quiet quiet;
  // The earlier file is closed even if the new one then fails to open, which leaves the handle
  // without a file.
  h->CloseFile();
  if (!path || H5Fis_hdf5(path) <= 0) {
    h->ierr = SYS_ERROR_FILE;
    return;
  }
  h->file = H5Fopen(path, H5F_ACC_RDONLY, H5P_DEFAULT);
  if (h->file < 0) {
    h->ierr = SYS_ERROR_FILE;
    return;
  }
  hsize_t size = 0;
  H5Fget_filesize(h->file, &size);
  // Kept for H5Table::Open, which weighs a table's claimed rows against the file's size.
  h->bytes = double(size);
  // The version stays 0 when the attribute is absent, is not an integer or holds more than one
  // value; none of these sets ierr.
  if (version && H5Aexists(h->file, "SCHEMA") > 0) {
    hid_t a = H5Aopen(h->file, "SCHEMA", H5P_DEFAULT);
    hid_t t = a >= 0 ? H5Aget_type(a) : -1;
    hid_t s = a >= 0 ? H5Aget_space(a) : -1;
    int v = 0;
    if (t >= 0 && s >= 0 && H5Tget_class(t) == H5T_INTEGER &&
        H5Sget_simple_extent_npoints(s) == 1 && H5Aread(a, vsy_HDF5Loader_NativeInt(), &v) >= 0)
      *version = v;
    if (s >= 0) H5Sclose(s);
    if (t >= 0) H5Tclose(t);
    if (a >= 0) H5Aclose(a);
  }
}

void vsy_HDF5FileOpenGroup(vsy_HDF5File* h, const char* path, int* found)
{
  if (!h) return;
  if (found) *found = 0;
  if (h->file < 0 || !path) return;
  H5Quiet quiet;
  // The path is taken relative to the innermost open group. A missing group is answered by found =
  // 0 without an error code.
  const hid_t g = H5Gopen2(h->Current(), path, H5P_DEFAULT);
  if (g < 0) return;
  h->groups.push_back(g);
  if (found) *found = 1;
}

void vsy_HDF5FileCloseGroup(vsy_HDF5File* h)
{
  if (!h || h->groups.empty()) return;
  H5Quiet quiet;
  const size_t depth = h->groups.size();
  // Iterations begun inside this group borrow its handle and must end before it closes. With two
  // groups open, those begun at depth 2 go and those begun at depth 0 or 1 go on.
  h->iters.erase(std::remove_if(h->iters.begin(), h->iters.end(),
                                [depth](const H5Iter& it) { return it.depth >= depth; }),
                 h->iters.end());
  H5Gclose(h->groups.back());
  h->groups.pop_back();
}

void vsy_HDF5FileInitIter(vsy_HDF5File* h, void** iter)
{
  if (!h || !iter) return;
  *iter = nullptr;
  if (h->file < 0) return;
  H5Iter it;
  // Numbers start at 1, so a null token matches no iteration.
  it.id = ++h->lastIter;
  it.depth = h->groups.size();
  it.group = h->Current();
  h->iters.push_back(it);
  // A token, not an address: an iteration that closing its group ended is then
  // simply not found again.
  *iter = reinterpret_cast<void*>(it.id);
}

void vsy_HDF5FileNextIter(vsy_HDF5File* h, void* iter, int* kind, char* name)
{
  if (!h) return;
  if (kind) *kind = 0;
  const uintptr_t id = reinterpret_cast<uintptr_t>(iter);
  auto it =
      std::find_if(h->iters.begin(), h->iters.end(), [id](const H5Iter& i) { return i.id == id; });
  if (it == h->iters.end() || !kind || !name) return;
  H5Quiet quiet;
  for (;;) {
    // The index moves on before the link is examined, so a link that is skipped or fails is not
    // met again.
    const hsize_t idx = it->next++;
    // The first call asks just for the length, the second fills a buffer with one byte more for
    // the terminator. A negative length marks the end of the links, and kind stays 0.
    const ssize_t len = H5Lget_name_by_idx(it->group, ".", H5_INDEX_NAME, H5_ITER_INC, idx, nullptr,
                                           0, H5P_DEFAULT);
    if (len < 0) return;
    std::string s(size_t(len) + 1, '\0');
    if (H5Lget_name_by_idx(it->group, ".", H5_INDEX_NAME, H5_ITER_INC, idx, &s[0], s.size(),
                           H5P_DEFAULT) < 0)
      return;
    s.resize(size_t(len));
    H5O_info_t info;
    // A link whose target cannot be found, such as a dangling soft link, is passed over rather
    // than ending the iteration.
    if (H5Oget_info_by_idx2(it->group, ".", H5_INDEX_NAME, H5_ITER_INC, idx, &info, H5O_INFO_BASIC,
                            H5P_DEFAULT) < 0)
      continue;
    // Other objects, such as named datatypes, are skipped.
    if (info.type != H5O_TYPE_GROUP && info.type != H5O_TYPE_DATASET) continue;
    *kind = info.type == H5O_TYPE_GROUP ? 1 : 2;
    CopyName(s, name, VSY_HDF5_NAMELEN);
    return;
  }
}

void vsy_HDF5FileEndIter(vsy_HDF5File* h, void* iter)
{
  if (!h) return;
  const uintptr_t id = reinterpret_cast<uintptr_t>(iter);
  h->iters.erase(std::remove_if(h->iters.begin(), h->iters.end(),
                                [id](const H5Iter& i) { return i.id == id; }),
                 h->iters.end());
}

void vsy_HDF5FileTableInq(vsy_HDF5File* h, const char* name, int* nmembers, int64_t* nrows)
{
  if (!h) return;
  if (nmembers) *nmembers = 0;
  if (nrows) *nrows = 0;
  H5Quiet quiet;
  // A separate table object leaves the row walk of h->table where it is.
  H5Table t;
  if (const int err = t.Open(h->Current(), name, h->bytes)) {
    h->ierr = err;
    return;
  }
  if (nmembers) *nmembers = t.Members();
  if (nrows) *nrows = int64_t(t.Rows());
}

void vsy_HDF5FileMemberName(vsy_HDF5File* h, const char* name, int member, char* membername)
{
  if (!h || !membername) return;
  H5Quiet quiet;
  H5Table t;
  if (const int err = t.Open(h->Current(), name, h->bytes)) {
    h->ierr = err;
    return;
  }
  // A member number out of range leaves membername as it was and sets no error.
  if (const H5Member* m = t.Member(member)) CopyName(m->name, membername, VSY_HDF5_NAMELEN);
}

void vsy_HDF5FileOpenTable(vsy_HDF5File* h, const char* name, int)
{
  if (!h) return;
  H5Quiet quiet;
  // The row pointer is dropped first because Open releases the block it leads into. The last
  // parameter is not used.
  h->rowBytes = nullptr;
  h->row = -1;
  h->next = 0;
  if (const int err = h->table.Open(h->Current(), name, h->bytes)) h->ierr = err;
}

void vsy_HDF5FileNextRow(vsy_HDF5File* h, int64_t* row)
{
  if (!h) return;
  if (row) *row = -1;
  h->rowBytes = nullptr;
  h->row = -1;
  // The end of the table and a table that is not open look alike: row is -1 and ierr is unchanged.
  if (!h->table.IsOpen() || h->next >= h->table.Rows()) return;
  H5Quiet quiet;
  const hsize_t r = h->next++;
  h->rowBytes = h->table.Row(r);
  if (!h->rowBytes) {
    h->ierr = SYS_ERROR_FILE;
    // Moving to the end stops a caller's loop after a failed read instead of trying row after row.
    h->next = h->table.Rows();
    return;
  }
  h->row = int64_t(r);
  if (row) *row = h->row;
}

void vsy_HDF5FileMemberSize(vsy_HDF5File* h, int member, int* nvalues)
{
  if (!h || !nvalues) return;
  // This needs an open table but no current row, so callers can size their arrays before the first
  // NextRow.
  const H5Member* m = h->table.Member(member);
  *nvalues = m ? m->count : 0;
}

void vsy_HDF5FileGetInteger(vsy_HDF5File* h, int member, int* values)
{
  const H5Member* m = RowMember(h, member);
  // values must have room for the member's full count; numbers beyond the int range are clamped.
  if (!m || !values || m->cls == H5T_STRING) return;
  const unsigned char* p = h->rowBytes + m->offset;
  for (int i = 0; i < m->count; ++i)
    values[i] = ClampInt(ValueAsInt64(p + size_t(i) * m->size, *m));
}

void vsy_HDF5FileGetDouble(vsy_HDF5File* h, int member, double* values)
{
  const H5Member* m = RowMember(h, member);
  if (!m || !values || m->cls == H5T_STRING) return;
  const unsigned char* p = h->rowBytes + m->offset;
  for (int i = 0; i < m->count; ++i) values[i] = ValueAsDouble(p + size_t(i) * m->size, *m);
}

void vsy_HDF5FileGetString(vsy_HDF5File* h, int member, char* text)
{
  const H5Member* m = RowMember(h, member);
  if (!m || !text || m->cls != H5T_STRING) return;
  const unsigned char* p = h->rowBytes + m->offset;
  const char* s = nullptr;
  size_t room = 0;
  if (m->vlen) {
    // The row holds a pointer to text owned by the table's block; a null pointer gives an empty
    // string.
    std::memcpy(&s, p, sizeof s);
    room = s ? std::strlen(s) : 0;
  } else {
    s = reinterpret_cast<const char*>(p);
    // A fixed-length string may fill its field without a terminator, so the field size bounds the
    // scan.
    room = m->size;
  }
  // Copying stops at the first zero byte, the end of the text or VSY_HDF5_TEXTLEN - 1. An 8-byte
  // field with "GRID" and four zeros gives n = 4; padding blanks would be kept.
  size_t n = 0;
  while (n < room && n < VSY_HDF5_TEXTLEN - 1 && s[n]) ++n;
  if (n) std::memcpy(text, s, n);
  text[n] = '\0';
}

void vsy_HDF5FileReadInt64(vsy_HDF5File* h, const char* path, int nnames, const char* const* names,
                           int64_t first, int64_t count, int64_t** array, int* stride)
{
  // The type of array selects the int64_t form of ReadBlock, which truncates floating values.
  ReadBlock(h, path, nnames, names, first, count, array, stride);
}

void vsy_HDF5FileReadDouble(vsy_HDF5File* h, const char* path, int nnames, const char* const* names,
                            int64_t first, int64_t count, double** array, int* stride)
{
  ReadBlock(h, path, nnames, names, first, count, array, stride);
}

}  // extern "C"
