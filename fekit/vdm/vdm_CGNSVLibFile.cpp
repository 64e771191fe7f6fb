// The CGNS file opened for reading, guarded against two faults of the installed CGNS
// library and the HDF5 library below it:
// - the CGNS library formats the path it was given into a fixed 200-byte message buffer
//   (a refused newer file, a missing one): a long path overran it and took the process
//   down. It is handed a name of a few characters instead, "/proc/self/fd/N" of a
//   descriptor held on the file, and the name in its texts is put back to the real path;
// - a damaged HDF5 file can make the HDF5 library free a wild pointer inside cg_open.
//   Each file is therefore opened once in a short-lived child process first; a child that
//   dies (or never answers) becomes a refusal of the file, and the caller's process only
//   opens files that the library opened and closed cleanly there;
// - a damaged storage description of an HDF5 array (a chunk recorded smaller than a chunk
//   is, storage past the end of the file) makes the HDF5 library copy past its own buffer
//   when the array is read. Such an array is refused before the read, as a damaged file.
#include <cgns_io.h>
#include <cgnslib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "vdm/vdm_CGNSVLib_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HDF5Loader_p.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define VDM_CGNS_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VDM_CGNS_SANITIZED 1
#endif
#ifdef VDM_CGNS_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// What a child that opened the file sends back: 'O' opened and closed, 'E' and the CGNS
// library's text refused.
constexpr char kCgChildOpened = 'O';
constexpr char kCgChildRefused = 'E';
constexpr char kCgChildNewer = 'N';
// The newest version whose files the installed CGNS library reads.
const char* const kCgReadVersion = "3.4";
// A child that has not answered by then is taken to hang inside the library.
constexpr int kCgChildSeconds = 120;
// The status of a child that a sanitizer stopped (its report goes nowhere).
constexpr int kCgChildDied = 70;

std::string CgErrnoText(int error)
{
  char buf[256] = {0};
  // The GNU strerror_r returns its text, the XSI one fills the buffer.
  auto r = strerror_r(error, buf, sizeof buf);
  if constexpr (std::is_same_v<decltype(r), char*>)
    return r;
  else
    return buf;
}

// Puts the path back where the library's text names the short name.
std::string CgRenamed(std::string text, const std::string& shortName, const std::string& path)
{
  for (size_t at = text.find(shortName); at != std::string::npos;
       at = text.find(shortName, at + path.size())) {
    // "/proc/self/fd/1" must not match the start of "/proc/self/fd/12".
    const size_t end = at + shortName.size();
    if (end < text.size() && text[end] >= '0' && text[end] <= '9') {
      at = end - path.size();
      continue;
    }
    text.replace(at, shortName.size(), path);
  }
  return text;
}

#ifdef VDM_CGNS_SANITIZED
void CgChildDeath()
{
  _exit(kCgChildDied);
}
#endif

// The child's part: open and close the file, answer, and leave without running anything
// of the parent's (no exit handlers, no buffered output flushed twice).
// The version of the CGNS library that wrote the file, from its root's version node, read
// below the CGNS library's own check (which refuses files of newer versions); 0 when the
// node cannot be read.
float CgFileVersion(const std::string& shortName)
{
  int cgio = 0;
  if (cgio_open_file(shortName.c_str(), CGIO_MODE_READ, CGIO_FILE_NONE, &cgio) != 0) return 0.0f;
  double root = 0, node = 0;
  float version = 0.0f;
  int ndims = 0;
  cgsize_t dims[CGIO_MAX_DIMENSIONS] = {0};
  char type[CGIO_MAX_DATATYPE_LENGTH + 1] = {0};
  if (cgio_get_root_id(cgio, &root) == 0 &&
      cgio_get_node_id(cgio, root, "CGNSLibraryVersion", &node) == 0 &&
      cgio_get_data_type(cgio, node, type) == 0 && std::strcmp(type, "R4") == 0 &&
      cgio_get_dimensions(cgio, node, &ndims, dims) == 0 && ndims == 1 && dims[0] == 1 &&
      cgio_read_all_data_type(cgio, node, "R4", &version) != 0)
    version = 0.0f;
  cgio_close_file(cgio);
  return version > 0.0f && version < 100.0f ? version : 0.0f;
}

[[noreturn]] void CgChild(int answer, const std::string& shortName)
{
  for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE}) signal(sig, SIG_DFL);
#ifdef VDM_CGNS_SANITIZED
  __sanitizer_set_death_callback(CgChildDeath);
#endif
  const int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (devnull >= 0) {
    dup2(devnull, STDOUT_FILENO);
    dup2(devnull, STDERR_FILENO);
  }
  int fn = 0;
  std::string reply(1, kCgChildOpened);
  if (cg_open(shortName.c_str(), CG_MODE_READ, &fn) != CG_OK) {
    const std::string refused = cg_get_error();
    const float newer =
        std::strstr(refused.c_str(), "more recent version") ? CgFileVersion(shortName) : 0.0f;
    if (newer > 0.0f) {
      reply.assign(1, kCgChildNewer);
      char version[32];
      std::snprintf(version, sizeof version, "%.2f", double(newer));
      std::string shown = version;
      while (shown.size() > 3 && shown.back() == '0') shown.pop_back();
      reply += shown;
    } else {
      reply.assign(1, kCgChildRefused);
      reply += refused;
    }
  } else if (cg_close(fn) != CG_OK) {
    reply.assign(1, kCgChildRefused);
    reply += cg_get_error();
  }
  for (size_t sent = 0; sent < reply.size();) {
    const ssize_t n = write(answer, reply.data() + sent, reply.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += size_t(n);
  }
  _exit(0);
}

enum class CgTrial { kOpened, kRefused, kNewer, kFailed, kNotTried };

// Opens the file in a child: kOpened, kRefused with the library's text, kNewer with the
// version that wrote a file of a newer library, kFailed when the child died or hung,
// kNotTried when no child could be made.
CgTrial CgTryInChild(const std::string& shortName, std::string* text)
{
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return CgTrial::kNotTried;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return CgTrial::kNotTried;
  }
  if (pid == 0) {
    close(fds[0]);
    CgChild(fds[1], shortName);
  }
  close(fds[1]);
  std::string reply;
  bool hung = false;
  for (;;) {
    pollfd pfd{fds[0], POLLIN, 0};
    const int ready = poll(&pfd, 1, kCgChildSeconds * 1000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      hung = true;
      break;
    }
    char buf[512];
    const ssize_t n = ready > 0 ? read(fds[0], buf, sizeof buf) : -1;
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reply.append(buf, size_t(n));
  }
  close(fds[0]);
  if (hung) kill(pid, SIGKILL);
  int status = 0;
  pid_t waited;
  do waited = waitpid(pid, &status, 0);
  while (waited < 0 && errno == EINTR);
  // Without its status (children reaped elsewhere) the answer alone decides.
  const bool clean = waited != pid || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
  if (hung || !clean || reply.empty()) return CgTrial::kFailed;
  if (reply[0] == kCgChildOpened) return CgTrial::kOpened;
  if (reply[0] != kCgChildRefused && reply[0] != kCgChildNewer) return CgTrial::kFailed;
  *text = reply.substr(1);
  return reply[0] == kCgChildNewer ? CgTrial::kNewer : CgTrial::kRefused;
}

// An HDF5 identifier closed at the end of its scope.
class CgH5Held {
 public:
  CgH5Held(hid_t id, herr_t (*close)(hid_t)) : id_(id), close_(close) {}
  CgH5Held(const CgH5Held&) = delete;
  CgH5Held& operator=(const CgH5Held&) = delete;
  ~CgH5Held()
  {
    if (id_ >= 0) close_(id_);
  }
  hid_t Id() const { return id_; }

 private:
  hid_t id_;
  herr_t (*close_)(hid_t);
};

// a * b, false when it does not fit in 64 bits.
bool CgTimes(uint64_t a, uint64_t b, uint64_t* product)
{
  return !__builtin_mul_overflow(a, b, product);
}

// Why the stored form of the data of the node group cannot be read safely; empty when it
// can (or when it is not there: the CGNS library reports that itself). Checked are what
// the HDF5 library trusts when it copies: contiguous storage inside the file; for chunked
// storage a chunk count the extent allows, each chunk inside the file, and unfiltered
// chunks exactly a chunk's bytes (the library reads the recorded size into a buffer of
// that size and copies a whole chunk out of it).
std::string CgStorageFault(hid_t group)
{
  const CgH5Held data(H5Dopen2(group, " data", H5P_DEFAULT), H5Dclose);
  if (data.Id() < 0) return "";
  const CgH5Held space(H5Dget_space(data.Id()), H5Sclose);
  const CgH5Held type(H5Dget_type(data.Id()), H5Tclose);
  const CgH5Held plist(H5Dget_create_plist(data.Id()), H5Pclose);
  const CgH5Held file(H5Iget_file_id(data.Id()), H5Fclose);
  hsize_t fileSize = 0;
  if (space.Id() < 0 || type.Id() < 0 || plist.Id() < 0 || file.Id() < 0 ||
      H5Fget_filesize(file.Id(), &fileSize) < 0)
    return "";
  const int rank = H5Sget_simple_extent_ndims(space.Id());
  hsize_t dims[H5S_MAX_RANK] = {0};
  if (rank < 0 || rank > H5S_MAX_RANK || H5Sget_simple_extent_dims(space.Id(), dims, nullptr) < 0)
    return "its extent cannot be read";
  const size_t typeSize = H5Tget_size(type.Id());
  if (typeSize == 0) return "its value type has no size";
  uint64_t bytes = typeSize;
  for (int k = 0; k < rank; ++k)
    if (!CgTimes(bytes, dims[k], &bytes)) return "its extent overflows";
  // Past the file's end or overlapping its end, as the addresses compare.
  auto outside = [&](haddr_t at, uint64_t n) { return at > fileSize || n > fileSize - at; };
  const H5D_layout_t layout = H5Pget_layout(plist.Id());
  if (layout == H5D_CONTIGUOUS) {
    const haddr_t at = H5Dget_offset(data.Id());
    if (at != HADDR_UNDEF && outside(at, bytes))
      return "its " + std::to_string(bytes) + " bytes at byte " + std::to_string(at) +
             " run past the end of the file (" + std::to_string(fileSize) + " bytes)";
    return "";
  }
  if (layout != H5D_CHUNKED) return "";
  hsize_t chunk[H5S_MAX_RANK] = {0};
  if (H5Pget_chunk(plist.Id(), H5S_MAX_RANK, chunk) != rank) return "its chunk shape is damaged";
  uint64_t chunkBytes = typeSize, chunks = 1;
  for (int k = 0; k < rank; ++k) {
    if (chunk[k] == 0) return "its chunk shape is damaged";
    if (!CgTimes(chunkBytes, chunk[k], &chunkBytes) ||
        !CgTimes(chunks, dims[k] / chunk[k] + (dims[k] % chunk[k] != 0), &chunks))
      return "its chunk shape overflows";
  }
  const bool filtered = H5Pget_nfilters(plist.Id()) != 0;
  hsize_t stored = 0;
  if (H5Dget_num_chunks(data.Id(), space.Id(), &stored) < 0) return "its chunk index is damaged";
  if (stored > chunks)
    return "it records " + std::to_string(stored) + " chunks where its extent holds " +
           std::to_string(chunks);
  for (hsize_t c = 0; c < stored; ++c) {
    hsize_t offset[H5S_MAX_RANK] = {0}, size = 0;
    unsigned mask = 0;
    haddr_t at = HADDR_UNDEF;
    if (H5Dget_chunk_info(data.Id(), space.Id(), c, offset, &mask, &at, &size) < 0)
      return "its chunk index is damaged";
    if (at == HADDR_UNDEF || outside(at, size))
      return "its chunk " + std::to_string(c + 1) + " of " + std::to_string(size) +
             " bytes lies outside the file (" + std::to_string(fileSize) + " bytes)";
    if (!filtered && size != chunkBytes)
      return "its chunk " + std::to_string(c + 1) + " is recorded as " + std::to_string(size) +
             " bytes where a chunk is " + std::to_string(chunkBytes);
  }
  return "";
}

// The open file's low-level handle and whether it is an HDF5 file; false when neither can
// be read (the CGNS library then reports on its own read).
bool CgFileOf(int fileIndex, int* cgio, bool* hdf5)
{
  int fileType = 0;
  if (cg_get_cgio(fileIndex, cgio) != CG_OK || cgio_get_file_type(*cgio, &fileType) != 0)
    return false;
  *hdf5 = fileType == CGIO_FILE_HDF5;
  return true;
}

// A node identifier of the low-level library, released at the end of its scope.
class CgNodeHeld {
 public:
  CgNodeHeld(int cgio, double id) : cgio_(cgio), id_(id) {}
  CgNodeHeld(CgNodeHeld&& o) noexcept : cgio_(o.cgio_), id_(o.id_) { o.id_ = 0; }
  CgNodeHeld(const CgNodeHeld&) = delete;
  CgNodeHeld& operator=(const CgNodeHeld&) = delete;
  ~CgNodeHeld()
  {
    if (id_ != 0) cgio_release_id(cgio_, id_);
  }
  double Id() const { return id_; }

 private:
  int cgio_;
  double id_;
};

// The HDF5 group of a node of an HDF5 file: its identifier's bits carried in the double.
hid_t CgGroupOf(double node)
{
  hid_t group = H5I_INVALID_HID;
  static_assert(sizeof group == sizeof node, "a node identifier carries an HDF5 identifier");
  std::memcpy(&group, &node, sizeof group);
  return H5Iget_type(group) == H5I_GROUP ? group : H5I_INVALID_HID;
}

// The values a node's data holds; -1 when its dimensions cannot be read or overflow. An
// HDF5 array is counted from its own extent, which the HDF5 library reads whole, not from
// the CGNS library's counts, which a larger extent would overflow.
int64_t CgNodeValues(int cgio, bool hdf5, double node)
{
  uint64_t values = 1;
  if (hdf5) {
    const hid_t group = CgGroupOf(node);
    if (group < 0) return -1;
    const CgH5Held data(H5Dopen2(group, " data", H5P_DEFAULT), H5Dclose);
    if (data.Id() < 0) return 0;
    const CgH5Held space(H5Dget_space(data.Id()), H5Sclose);
    hsize_t dims[H5S_MAX_RANK] = {0};
    const int rank = space.Id() < 0 ? -1 : H5Sget_simple_extent_ndims(space.Id());
    if (rank < 0 || rank > H5S_MAX_RANK || H5Sget_simple_extent_dims(space.Id(), dims, nullptr) < 0)
      return -1;
    for (int k = 0; k < rank; ++k)
      if (!CgTimes(values, dims[k], &values)) return -1;
  } else {
    int ndims = 0;
    cgsize_t dims[CGIO_MAX_DIMENSIONS] = {0};
    if (cgio_get_dimensions(cgio, node, &ndims, dims) != 0 || ndims < 0 ||
        ndims > CGIO_MAX_DIMENSIONS)
      return -1;
    for (int k = 0; k < ndims; ++k)
      if (dims[k] < 0 || !CgTimes(values, uint64_t(dims[k]), &values)) return -1;
  }
  return values > uint64_t(INT64_MAX) ? -1 : int64_t(values);
}

// Why the stored form of a node's data cannot be read safely (CgStorageFault); empty for
// ADF files, whose reads the dimensions bound.
std::string CgNodeStorageFault(bool hdf5, double node)
{
  if (!hdf5) return "";
  const hid_t group = CgGroupOf(node);
  return group < 0 ? "" : CgStorageFault(group);
}

// The children of a node with their names and labels, each held.
struct CgNodeChild {
  CgNodeHeld node;
  std::string name, label;
};
std::vector<CgNodeChild> CgChildren(int cgio, double parent)
{
  std::vector<CgNodeChild> children;
  int n = 0;
  if (cgio_number_children(cgio, parent, &n) != 0 || n <= 0) return children;
  std::vector<double> ids(static_cast<size_t>(n), 0.0);
  int got = 0;
  if (cgio_children_ids(cgio, parent, 1, n, &got, ids.data()) != 0) got = 0;
  for (int k = 0; k < got && k < n; ++k) {
    char name[CGIO_MAX_NAME_LENGTH + 1] = {0}, label[CGIO_MAX_LABEL_LENGTH + 1] = {0};
    CgNodeHeld held(cgio, ids[size_t(k)]);
    if (cgio_get_name(cgio, held.Id(), name) != 0 || cgio_get_label(cgio, held.Id(), label) != 0)
      continue;
    children.push_back({std::move(held), name, label});
  }
  return children;
}

// A point set (or array) of `values` values (CgNodeValues) the CGNS library reads whole
// into a buffer its caller sized for `expected` values (-1: sized for what it holds): why
// its data is not that many values or not safely stored; empty when it is sound.
std::string CgWholeReadFault(bool hdf5, double node, int64_t values, int64_t expected)
{
  if (values < 0) return "its dimensions cannot be read";
  if (expected >= 0 && values != expected)
    return "it holds " + std::to_string(values) + " values where the file counts " +
           std::to_string(expected);
  return CgNodeStorageFault(hdf5, node);
}

// The node of zone Z of base B in the open file, held; 0 when it cannot be found.
CgNodeHeld CgZoneNode(int fileIndex, int cgio, int B, int Z, std::string* path)
{
  *path = vdm_CGNSVLib_ZoneNodePath(fileIndex, B, Z, "");
  if (!path->empty()) path->pop_back();
  double root = 0, node = 0;
  if (path->empty() || cgio_get_root_id(cgio, &root) != 0 ||
      cgio_get_node_id(cgio, root, path->c_str(), &node) != 0)
    node = 0;
  return CgNodeHeld(cgio, node);
}

// The index dimension of the zone of this name in base B; 0 when the base has none.
int CgZoneIndexDim(int fileIndex, int B, const char* name)
{
  int nzones = 0;
  if (cg_nzones(fileIndex, B, &nzones) != CG_OK) return 0;
  for (int z = 1; z <= nzones; ++z) {
    char zname[CGIO_MAX_NAME_LENGTH + 1] = {0};
    cgsize_t sizes[9] = {0};
    int idim = 0;
    if (cg_zone_read(fileIndex, B, z, zname, sizes) == CG_OK && std::strcmp(zname, name) == 0)
      return cg_index_dim(fileIndex, B, z, &idim) == CG_OK ? idim : 0;
  }
  return 0;
}

// Checks the point sets of the node `owner` below the group node (a BC below ZoneBC_t, a
// hole or connection below ZoneGridConnectivity_t; at is the group's path):
// expected(child name, label) gives the values a point set of that name must hold, -1 for
// children the read does not take; `total` (-1: none) is what all the sets taken must hold
// together, each then checked for its storage alone. 1 sound, 0 refused (the library's
// last error naming the array), -1 when the group holds no such owner.
template <typename Expected>
int CgOwnerSound(int cgio, bool hdf5, double group, const std::string& at, const char* owner,
                 Expected expected, int64_t total)
{
  double id = 0;
  if (cgio_get_node_id(cgio, group, owner, &id) != 0) return -1;
  const CgNodeHeld held(cgio, id);
  const std::string under = at + "/" + owner;
  int64_t sum = 0;
  for (const CgNodeChild& c : CgChildren(cgio, held.Id())) {
    const int64_t want = expected(c.name, c.label);
    if (want < 0) continue;
    const int64_t values = CgNodeValues(cgio, hdf5, c.node.Id());
    const std::string fault = CgWholeReadFault(hdf5, c.node.Id(), values, total < 0 ? want : -1);
    if (!fault.empty()) {
      vdm_CGNSVLib_SetLibraryError("Damaged array " + under + "/" + c.name + ": " + fault);
      return 0;
    }
    sum += values;
  }
  if (total >= 0 && sum != total) {
    vdm_CGNSVLib_SetLibraryError("Damaged point sets " + under + ": they hold " +
                                 std::to_string(sum) + " values where the file counts " +
                                 std::to_string(total));
    return 0;
  }
  return 1;
}

// CgOwnerSound for the first group of zone Z of label `group` that holds the owner, as the
// CGNS library takes it; true when none does (the library then reports on its own). The
// group of the name the CGNS library gives it is tried before the zone's children are
// listed, which for a zone of many sections would be asked again for each point set.
template <typename Expected>
bool CgPointSetsSound(int fileIndex, int B, int Z, const char* group, const char* owner,
                      Expected expected, int64_t total)
{
  int cgio = 0;
  bool hdf5 = false;
  if (!CgFileOf(fileIndex, &cgio, &hdf5)) return true;
  std::string path;
  const CgNodeHeld zone = CgZoneNode(fileIndex, cgio, B, Z, &path);
  if (zone.Id() == 0) return true;
  const std::string usual(group, std::strlen(group) - 2);  // "ZoneBC" of "ZoneBC_t"
  double id = 0;
  if (cgio_get_node_id(cgio, zone.Id(), usual.c_str(), &id) == 0) {
    const CgNodeHeld held(cgio, id);
    char label[CGIO_MAX_LABEL_LENGTH + 1] = {0};
    if (cgio_get_label(cgio, held.Id(), label) == 0 && std::strcmp(label, group) == 0) {
      const int sound =
          CgOwnerSound(cgio, hdf5, held.Id(), path + "/" + usual, owner, expected, total);
      if (sound >= 0) return sound == 1;
    }
  }
  for (const CgNodeChild& g : CgChildren(cgio, zone.Id())) {
    if (g.label != group) continue;
    const int sound =
        CgOwnerSound(cgio, hdf5, g.node.Id(), path + "/" + g.name, owner, expected, total);
    if (sound >= 0) return sound == 1;
  }
  return true;
}

}  // namespace

std::string vdm_CGNSVLib_ZoneNodePath(int fileIndex, int B, int Z, const std::string& underZone)
{
  char base[CGIO_MAX_NAME_LENGTH + 1] = {0}, zone[CGIO_MAX_NAME_LENGTH + 1] = {0};
  int cellDim = 0, physDim = 0;
  cgsize_t sizes[9] = {0};
  if (cg_base_read(fileIndex, B, base, &cellDim, &physDim) != CG_OK ||
      cg_zone_read(fileIndex, B, Z, zone, sizes) != CG_OK)
    return "";
  return std::string("/") + base + "/" + zone + "/" + underZone;
}

bool vdm_CGNSVLib_ZoneArraySound(int fileIndex, int B, int Z, const std::string& underZone)
{
  int cgio = 0;
  bool hdf5 = false;
  if (!CgFileOf(fileIndex, &cgio, &hdf5) || !hdf5) return true;
  const std::string path = vdm_CGNSVLib_ZoneNodePath(fileIndex, B, Z, underZone);
  double root = 0, node = 0;
  if (path.empty() || cgio_get_root_id(cgio, &root) != 0 ||
      cgio_get_node_id(cgio, root, path.c_str(), &node) != 0)
    return true;
  const std::string fault = CgNodeStorageFault(hdf5, CgNodeHeld(cgio, node).Id());
  if (fault.empty()) return true;
  vdm_CGNSVLib_SetLibraryError("Damaged array " + path + ": " + fault);
  return false;
}

bool vdm_CGNSVLib_BCPointsSound(int fileIndex, int B, int Z, int BC, bool normals)
{
  char name[CGIO_MAX_NAME_LENGTH + 1] = {0};
  CGNS_ENUMT(BCType_t) type;
  CGNS_ENUMT(PointSetType_t) ptype;
  cgsize_t npnts = 0, normalSize = 0;
  int normalIndex[3] = {0, 0, 0}, ndatasets = 0, idim = 0;
  CGNS_ENUMT(DataType_t) normalType;
  if (cg_boco_info(fileIndex, B, Z, BC, name, &type, &ptype, &npnts, normalIndex, &normalSize,
                   &normalType, &ndatasets) != CG_OK ||
      cg_index_dim(fileIndex, B, Z, &idim) != CG_OK)
    return true;
  auto expected = [&](const std::string& child, const std::string&) -> int64_t {
    if (child == "PointList" || child == "PointRange" || child == "ElementList" ||
        child == "ElementRange")
      return int64_t(idim) * npnts;
    if (child == "InwardNormalList" && normals) return normalSize;
    return -1;
  };
  return CgPointSetsSound(fileIndex, B, Z, "ZoneBC_t", name, expected, -1);
}

bool vdm_CGNSVLib_HolePointsSound(int fileIndex, int B, int Z, int I)
{
  char name[CGIO_MAX_NAME_LENGTH + 1] = {0};
  CGNS_ENUMT(GridLocation_t) location;
  CGNS_ENUMT(PointSetType_t) ptype;
  int nsets = 0, idim = 0;
  cgsize_t npnts = 0;
  if (cg_hole_info(fileIndex, B, Z, I, name, &location, &ptype, &nsets, &npnts) != CG_OK ||
      cg_index_dim(fileIndex, B, Z, &idim) != CG_OK)
    return true;
  // A hole's points are one list or any number of ranges, read one after the other.
  auto expected = [](const std::string&, const std::string& label) -> int64_t {
    return label == "IndexArray_t" || label == "IndexRange_t" ? 0 : -1;
  };
  return CgPointSetsSound(fileIndex, B, Z, "ZoneGridConnectivity_t", name, expected,
                          int64_t(idim) * npnts);
}

bool vdm_CGNSVLib_ConnInfo(int fileIndex, int B, int Z, int I, vdm_CGNSVLibConnInfo* info)
{
  return cg_conn_info(fileIndex, B, Z, I, info->name, &info->location, &info->type, &info->ptype,
                      &info->npts, info->donorName, &info->donorZoneType, &info->dptype,
                      &info->donorDataType, &info->ndonor) == CG_OK;
}

bool vdm_CGNSVLib_ConnPointsSound(int fileIndex, int B, int Z, int I, bool donor)
{
  vdm_CGNSVLibConnInfo info;
  int idim = 0;
  if (!vdm_CGNSVLib_ConnInfo(fileIndex, B, Z, I, &info) ||
      cg_index_dim(fileIndex, B, Z, &idim) != CG_OK)
    return true;
  // Donor points index the donor zone; a donor outside the base is taken to index as
  // this zone does.
  const int didim = CgZoneIndexDim(fileIndex, B, info.donorName);
  auto expected = [&](const std::string& child, const std::string&) -> int64_t {
    if (child == "PointList" || child == "PointRange") return int64_t(idim) * info.npts;
    if (donor && (child == "PointListDonor" || child == "CellListDonor"))
      return int64_t(didim > 0 ? didim : idim) * info.ndonor;
    return -1;
  };
  return CgPointSetsSound(fileIndex, B, Z, "ZoneGridConnectivity_t", info.name, expected, -1);
}

int64_t vdm_CGNSVLib_ArrayValues(int ndims, const cgsize_t* dims)
{
  uint64_t values = 1;
  for (int k = 0; k < ndims; ++k)
    if (!CgTimes(values, uint64_t(std::max<cgsize_t>(dims[k], 0)), &values)) return -1;
  return values > uint64_t(INT64_MAX) ? -1 : int64_t(values);
}

bool vdm_CGNSVLib_ArraySound(int A)
{
  int fileIndex = 0, B = 0, depth = 0;
  char labelText[CG_MAX_GOTO_DEPTH][CGIO_MAX_LABEL_LENGTH + 1] = {};
  char* labels[CG_MAX_GOTO_DEPTH];
  for (int k = 0; k < CG_MAX_GOTO_DEPTH; ++k) labels[k] = labelText[k];
  int indices[CG_MAX_GOTO_DEPTH] = {0};
  char name[CGIO_MAX_NAME_LENGTH + 1] = {0};
  CGNS_ENUMT(DataType_t) type;
  int ndims = 0;
  cgsize_t dims[CGIO_MAX_DIMENSIONS] = {0};
  double parent = 0, node = 0;
  int cgio = 0;
  bool hdf5 = false;
  // An ADF array's dimensions are the ones the CGNS library read from its node at the open,
  // and its data is read as a whole, as recorded: nothing to check there. Its node is not
  // looked up by name either: the lookup reads the parent's table of children again, and
  // the CGNS library writes past its own buffer on a damaged one.
  if (cg_where(&fileIndex, &B, &depth, labels, indices) != CG_OK ||
      cg_array_info(A, name, &type, &ndims, dims) != CG_OK || ndims < 0 ||
      ndims > CGIO_MAX_DIMENSIONS || !CgFileOf(fileIndex, &cgio, &hdf5) || !hdf5 ||
      !vdm_CGNSVLib_PositionNode(&parent) || cgio_get_node_id(cgio, parent, name, &node) != 0)
    return true;
  const CgNodeHeld held(cgio, node);
  const int64_t expected = vdm_CGNSVLib_ArrayValues(ndims, dims);
  const std::string fault =
      expected < 0
          ? std::string("its dimensions cannot be read")
          : CgWholeReadFault(hdf5, held.Id(), CgNodeValues(cgio, hdf5, held.Id()), expected);
  if (fault.empty()) return true;
  char parentName[CGIO_MAX_NAME_LENGTH + 1] = {0};
  cgio_get_name(cgio, parent, parentName);
  vdm_CGNSVLib_SetLibraryError(std::string("Damaged array ") + parentName + "/" + name + ": " +
                               fault);
  return false;
}

bool vdm_CGNSVLib_SectionArraysSound(int fileIndex, int B, int Z, int S, bool offsets, bool parents)
{
  char section[CGIO_MAX_NAME_LENGTH + 1] = {0};
  CGNS_ENUMT(ElementType_t) type;
  cgsize_t start = 0, end = 0;
  int nbndry = 0, parentFlag = 0;
  if (cg_section_read(fileIndex, B, Z, S, section, &type, &start, &end, &nbndry, &parentFlag) !=
      CG_OK)
    return true;
  const std::string at = std::string(section) + "/";
  // Files of either generation name the parent array their own way.
  return vdm_CGNSVLib_ZoneArraySound(fileIndex, B, Z, at + "ElementConnectivity") &&
         (!offsets || vdm_CGNSVLib_ZoneArraySound(fileIndex, B, Z, at + "ElementStartOffset")) &&
         (!parents || (vdm_CGNSVLib_ZoneArraySound(fileIndex, B, Z, at + "ParentElements") &&
                       vdm_CGNSVLib_ZoneArraySound(fileIndex, B, Z, at + "ParentData")));
}

namespace {

// The little-endian unsigned number of `size` bytes at `at`.
uint64_t CgLittle(const unsigned char* at, int size)
{
  uint64_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}

// Reads up to n bytes at the position; the bytes read (fewer at the end of the file).
ssize_t CgReadAt(int fd, void* buf, size_t n, uint64_t position)
{
  size_t got = 0;
  while (got < n) {
    const ssize_t r = pread(fd, static_cast<char*>(buf) + got, n - got, off_t(position + got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += size_t(r);
  }
  return ssize_t(got);
}

// The ADF header: its tags AdF4 and AdF5 round the root node, end-of-file, free-chunk and
// extra pointers, each 8 hexadecimal digits of block and 4 of offset in the block.
constexpr int kAdfPointers = 130, kAdfBlockSize = 4096;

// Whether the `got` bytes of the file's head are an ADF header.
bool CgAdfHead(const unsigned char* head, ssize_t got)
{
  return got >= kAdfPointers + 56 && std::memcmp(head + 4, "ADF Database Version", 20) == 0 &&
         std::memcmp(head + kAdfPointers, "AdF4", 4) == 0 &&
         std::memcmp(head + kAdfPointers + 52, "AdF5", 4) == 0;
}

// The value of a hexadecimal digit character; -1 when it is none.
int CgHexDigit(int c)
{
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                : -1;
}

// The number written in `digits` hexadecimal characters at `at`; false when one is not a
// hexadecimal digit.
bool CgAdfHex(const unsigned char* at, int digits, uint64_t* value)
{
  *value = 0;
  for (int i = 0; i < digits; ++i) {
    const int digit = CgHexDigit(at[i]);
    if (digit < 0) return false;
    *value = *value * 16 + uint64_t(digit);
  }
  return true;
}

// The bytes the file's own header says it holds, read from its head when the CGNS
// library refused it: a cut file's failing read says nothing of where the file ends.
// An HDF5 file's superblock records its end-of-file address (relative to its base
// address); an ADF file's header records the block and offset of the last byte it uses.
// 0 when the head is not one of these or its fields are not sound.
int64_t CgRecordedSize(int fd, bool* adf)
{
  unsigned char head[192] = {0};
  const ssize_t got = CgReadAt(fd, head, sizeof head, 0);
  if (got >= 16 && std::memcmp(head, "\x89HDF\r\n\x1a\n", 8) == 0) {
    // Version 0 and 1 superblocks hold four version bytes, the sizes of offsets and
    // lengths at 13 and 14, then the node and flag words (4 more bytes in version 1)
    // before the base, free-space, end-of-file and driver addresses; version 2 and 3
    // superblocks hold the sizes at 9 and 10 and the flags at 11, then the base,
    // extension and end-of-file addresses from byte 12.
    const int version = head[8];
    int sizeOfOffsets = 0, addresses = 0;
    if (version == 0 || version == 1) {
      sizeOfOffsets = head[13];
      addresses = version == 0 ? 24 : 28;
    } else if (version == 2 || version == 3) {
      sizeOfOffsets = head[9];
      addresses = 12;
    } else {
      return 0;
    }
    if (sizeOfOffsets != 2 && sizeOfOffsets != 4 && sizeOfOffsets != 8) return 0;
    const int eofAt = addresses + 2 * sizeOfOffsets;
    if (got < eofAt + sizeOfOffsets) return 0;
    const uint64_t undefined =
        sizeOfOffsets == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * sizeOfOffsets)) - 1;
    const uint64_t base = CgLittle(head + addresses, sizeOfOffsets);
    const uint64_t eof = CgLittle(head + eofAt, sizeOfOffsets);
    if (base == undefined || eof == undefined || base > (uint64_t(1) << 62) ||
        eof > (uint64_t(1) << 62))
      return 0;
    return int64_t(base + eof);
  }
  if (!CgAdfHead(head, got)) return 0;
  uint64_t block = 0, offset = 0;
  if (!CgAdfHex(head + kAdfPointers + 4 + 12, 8, &block) ||
      !CgAdfHex(head + kAdfPointers + 4 + 20, 4, &offset) || offset >= uint64_t(kAdfBlockSize))
    return 0;
  *adf = true;
  return int64_t(block * kAdfBlockSize + offset + 1);
}

// A node of an ADF file: its tags NoDe and TaiL round its name and label (32 characters
// each), its counts of children and of entries in its table of children (8 hexadecimal
// digits each), the pointer to that table, its data type, dimensions and data pointers.
constexpr int kAdfNodeSize = 246, kAdfNodeCounts = 68, kAdfNodeTable = 84;
// After the data type (32 characters at 96): the count of dimensions (2 hexadecimal
// digits), twelve dimensions (8 each), the count of data chunks (4) and the data pointer.
constexpr int kAdfNodeDims = 128, kAdfNodeData = 226;
// A table of children: its tags SNTb and snTE round the pointer to its end tag and the
// entries, each a child's name (32 characters) and the pointer to its node.
constexpr int kAdfTableHead = 16, kAdfEntry = 44, kAdfName = 32;

// The name of an unused entry of a table of children.
const char* const kAdfUnused = "unused entry in sub-node-table";

// The length of the name of 32 characters at `at` without its trailing blanks.
size_t CgAdfNameLength(const unsigned char* at)
{
  size_t n = kAdfName;
  while (n > 0 && (at[n - 1] == ' ' || at[n - 1] == 0)) --n;
  return n;
}

// A name of 32 characters at `at`, its trailing blanks cut.
std::string CgAdfName(const unsigned char* at)
{
  return std::string(reinterpret_cast<const char*>(at), CgAdfNameLength(at));
}

// Whether the name of 32 characters at `at` is `name` (trailing blanks cut).
bool CgAdfNameIs(const unsigned char* at, const char* name, size_t length)
{
  return CgAdfNameLength(at) == length && std::memcmp(at, name, length) == 0;
}

// The file position a pointer of 8 hexadecimal digits of block and 4 of offset names;
// false when a digit is not one.
bool CgAdfPosition(const unsigned char* at, uint64_t* position)
{
  uint64_t block = 0, offset = 0;
  if (!CgAdfHex(at, 8, &block) || !CgAdfHex(at + 8, 4, &offset)) return false;
  *position = block * kAdfBlockSize + offset;
  return true;
}

// Why the node tree of an ADF file cannot be handed to the CGNS library; empty when it is
// sound or the file is no ADF file. The library sizes the buffer for a table of children by
// the node's count of entries but reads the table as far as the table's own end pointer
// says, so a table whose end disagrees with its count makes it write past that buffer when
// a node is looked up by name. Every node the tree reaches is therefore checked: its tags,
// its counts, and its table's tags, end and entries.
std::string CgAdfTreeFault(int fd, int64_t fileSize)
{
  unsigned char head[192] = {0};
  const ssize_t got = CgReadAt(fd, head, sizeof head, 0);
  uint64_t root = 0;
  if (!CgAdfHead(head, got) || !CgAdfPosition(head + kAdfPointers + 4, &root)) return "";
  const uint64_t size = uint64_t(std::max<int64_t>(fileSize, 0));
  auto at = [](uint64_t position) { return "byte " + std::to_string(position); };
  // Every node reached, with the name its parent's table gives it (none for the root) and
  // its parent's index: a node's path is made only for a message, from the chain.
  struct Reached {
    uint64_t position;
    size_t parent;
    std::string name;
  };
  constexpr size_t kNoParent = ~size_t(0);
  std::vector<Reached> reached = {{root, kNoParent, ""}};
  std::vector<size_t> pending = {0};
  auto pathOf = [&](size_t k) {
    std::string path;
    for (; reached[k].parent != kNoParent; k = reached[k].parent)
      path.insert(0, "/" + reached[k].name);
    return path.empty() ? std::string("/") : path;
  };
  std::set<uint64_t> seen;
  std::vector<unsigned char> table;
  const size_t unusedLength = std::strlen(kAdfUnused);
  while (!pending.empty()) {
    const size_t index = pending.back();
    pending.pop_back();
    const uint64_t position = reached[index].position;
    auto nodeFault = [&](const std::string& what) {
      return "the node " + pathOf(index) + " at " + at(position) + " " + what;
    };
    if (!seen.insert(position).second) return nodeFault("is reached twice");
    unsigned char n[kAdfNodeSize];
    if (position > size || size - position < uint64_t(kAdfNodeSize))
      return nodeFault("lies past the end of the file");
    uint64_t children = 0, entries = 0, tableAt = 0;
    if (CgReadAt(fd, n, sizeof n, position) != ssize_t(sizeof n) ||
        std::memcmp(n, "NoDe", 4) != 0 || std::memcmp(n + kAdfNodeSize - 4, "TaiL", 4) != 0 ||
        !CgAdfHex(n + kAdfNodeCounts, 8, &children) ||
        !CgAdfHex(n + kAdfNodeCounts + 8, 8, &entries))
      return nodeFault("is damaged");
    // The count of dimensions, the dimensions and the data's chunk count and pointer are
    // hexadecimal digits the library reads whenever it looks at the node.
    for (int k = kAdfNodeDims; k < kAdfNodeSize - 4; ++k)
      if (CgHexDigit(n[k]) < 0)
        return nodeFault("is damaged at " + at(position + uint64_t(k)) + ", in its " +
                         (k < kAdfNodeDims + 2 ? "count of dimensions"
                          : k < kAdfNodeData   ? "dimensions"
                                               : "data pointer"));
    const std::string& given = reached[index].name;
    if (index != 0 && !CgAdfNameIs(n + 4, given.data(), given.size()))
      return nodeFault("is named \"" + CgAdfName(n + 4) + "\"");
    if (children > entries)
      return nodeFault("counts " + std::to_string(children) + " children in a table of " +
                       std::to_string(entries) + " entries");
    if (entries == 0) continue;
    const uint64_t tableBytes = kAdfTableHead + entries * kAdfEntry + 4;
    auto tableFault = [&](uint64_t where, const std::string& what) {
      return "the table of children of node " + pathOf(index) + " at " + at(where) + " " + what;
    };
    if (!CgAdfPosition(n + kAdfNodeTable, &tableAt) || tableAt > size ||
        tableBytes > size - tableAt)
      return tableFault(position, "lies outside the file");
    table.resize(size_t(tableBytes));
    uint64_t end = 0;
    if (CgReadAt(fd, table.data(), table.size(), tableAt) != ssize_t(table.size()) ||
        std::memcmp(table.data(), "SNTb", 4) != 0 ||
        std::memcmp(table.data() + tableBytes - 4, "snTE", 4) != 0 ||
        !CgAdfPosition(table.data() + 4, &end))
      return tableFault(tableAt, "is damaged");
    if (end != tableAt + tableBytes - 4)
      return tableFault(tableAt, "ends at " + at(end) + " where its " + std::to_string(entries) +
                                     " entries end at " + at(tableAt + tableBytes - 4));
    // The children fill the first entries; the rest carry the name of an unused entry, so
    // a changed count of children shows as a child or an unused entry on the wrong side.
    for (uint64_t k = 0; k < entries; ++k) {
      const unsigned char* entry = table.data() + kAdfTableHead + k * kAdfEntry;
      uint64_t child = 0;
      if (CgAdfNameIs(entry, kAdfUnused, unusedLength) != (k >= children) ||
          (k < children && !CgAdfPosition(entry + kAdfName, &child)))
        return tableFault(tableAt, "is damaged in its entry " + std::to_string(k + 1) + " of " +
                                       std::to_string(children) + " children");
      if (k < children) {
        reached.push_back({child, index, CgAdfName(entry)});
        pending.push_back(reached.size() - 1);
      }
    }
  }
  return "";
}

// The checksum of HDF5's version 2 structures (the superblock of versions 2 and 3, object
// headers): the hash of 32-bit words that rotates and mixes three of them at a time.
uint32_t CgHdfChecksum(const unsigned char* k, size_t length)
{
  auto rot = [](uint32_t x, int r) { return (x << r) | (x >> (32 - r)); };
  auto word = [](const unsigned char* w) {
    return uint32_t(w[0]) | uint32_t(w[1]) << 8 | uint32_t(w[2]) << 16 | uint32_t(w[3]) << 24;
  };
  uint32_t a = 0xdeadbeefu + uint32_t(length), b = a, c = a;
  for (; length > 12; length -= 12, k += 12) {
    a += word(k);
    b += word(k + 4);
    c += word(k + 8);
    a -= c, a ^= rot(c, 4), c += b;
    b -= a, b ^= rot(a, 6), a += c;
    c -= b, c ^= rot(b, 8), b += a;
    a -= c, a ^= rot(c, 16), c += b;
    b -= a, b ^= rot(a, 19), a += c;
    c -= b, c ^= rot(b, 4), b += a;
  }
  if (length == 0) return c;
  unsigned char last[12] = {0};
  std::memcpy(last, k, length);
  a += word(last);
  b += word(last + 4);
  c += word(last + 8);
  c ^= b, c -= rot(b, 14);
  a ^= c, a -= rot(c, 11);
  b ^= a, b -= rot(a, 25);
  c ^= b, c -= rot(b, 16);
  a ^= c, a -= rot(c, 4);
  b ^= a, b -= rot(a, 14);
  c ^= b, c -= rot(b, 24);
  return c;
}

// Where the head of an HDF5 file the CGNS library refused is damaged: its superblock (a
// version this reader knows, sizes of 2, 4 or 8 bytes, the checksum of versions 2 and 3),
// then the first object header of version 2 whose checksum does not match its bytes.
// Empty when the file is no HDF5 file or nothing of these is wrong.
std::string CgHdfFault(int fd, int64_t fileSize)
{
  unsigned char head[64] = {0};
  const ssize_t got = CgReadAt(fd, head, sizeof head, 0);
  if (got < 16 || std::memcmp(head, "\x89HDF\r\n\x1a\n", 8) != 0) return "";
  const int version = head[8];
  if (version > 3)
    return "its superblock version (byte 8)= " + std::to_string(version) +
           ", where 0 to 3 are read";
  const int sizeAt = version <= 1 ? 13 : 9;
  for (int k = 0; k < 2; ++k)
    if (const int size = head[sizeAt + k]; size != 2 && size != 4 && size != 8)
      return std::string("its superblock's size of ") + (k == 0 ? "offsets" : "lengths") +
             " (byte " + std::to_string(sizeAt + k) + ")= " + std::to_string(size) +
             ", where 2, 4 or 8 are read";
  if (version >= 2) {
    const size_t checked = 12 + 4 * size_t(head[9]);
    if (got < ssize_t(checked + 4)) return "";
    if (CgHdfChecksum(head, checked) != uint32_t(CgLittle(head + checked, 4)))
      return "its superblock (version " + std::to_string(version) +
             ") does not match its checksum at byte " + std::to_string(checked);
  }
  // Object headers of version 2: the signature, the version, the flags, the times and
  // attribute bounds the flags announce, the size of the first chunk (1 to 8 bytes), the
  // chunk and its checksum. The file is searched a window at a time; a chunk beyond any
  // object header's size is passed over unjudged.
  const uint64_t size = uint64_t(std::max<int64_t>(fileSize, 0));
  constexpr size_t kWindow = size_t(1) << 20, kLongestPrefix = 6 + 16 + 4 + 8;
  constexpr uint64_t kLongestChunk = uint64_t(1) << 26;
  std::vector<unsigned char> window(kWindow + kLongestPrefix), header;
  for (uint64_t from = 0; from < size; from += kWindow) {
    const ssize_t n = CgReadAt(fd, window.data(), window.size(), from);
    if (n < 4) break;
    for (size_t k = 0; k + 4 <= size_t(n) && k < kWindow; ++k) {
      const unsigned char* h = window.data() + k;
      if (std::memcmp(h, "OHDR", 4) != 0) continue;
      const uint64_t p = from + k;
      if (size_t(n) - k < 6 || h[4] != 2) continue;
      const int flags = h[5];
      const size_t prefix = 6 + (flags & 0x20 ? 16 : 0) + (flags & 0x10 ? 4 : 0);
      const int width = 1 << (flags & 3);
      if (size_t(n) - k < prefix + size_t(width)) continue;
      const uint64_t chunk = CgLittle(h + prefix, width);
      const uint64_t before = prefix + uint64_t(width);
      const std::string fault =
          "the object header at byte " + std::to_string(p) + " does not match its checksum";
      if (chunk > size - p || size - p - chunk < before + 4) return fault;
      if (chunk > kLongestChunk) continue;
      header.resize(size_t(before + chunk + 4));
      if (CgReadAt(fd, header.data(), header.size(), p) != ssize_t(header.size())) return "";
      if (CgHdfChecksum(header.data(), size_t(before + chunk)) !=
          uint32_t(CgLittle(header.data() + before + chunk, 4)))
        return fault;
    }
  }
  return "";
}

// Where a file the CGNS library refused ends before the size its header records; empty
// when it is not cut short.
std::string CgCutCause(int fd, int64_t fileSize)
{
  bool adf = false;
  const int64_t recorded = CgRecordedSize(fd, &adf);
  if (recorded <= fileSize) return "";
  // An ADF file ends in a whole block: its header names the last byte of its data.
  return "File ends early at byte " + std::to_string(fileSize) + ", where the file's own header " +
         (adf ? "says its data ends at byte " + std::to_string(recorded)
              : "says it holds " + std::to_string(recorded) + " bytes");
}

}  // namespace

bool vdm_CGNSVLib_OpenRead(vdm_CGNSVLib* p, const char* fn)
{
  const std::string& path = p->path;
  auto fail = [&](const std::string& cause) {
    vdm_CGNSVLib_Fail(p, fn, SYS_ERROR_FILE, ("filename= " + path + "\n" + cause).c_str());
    return false;
  };
  // The library is loaded here, before the trial child is forked: loading it in a child
  // of a process with threads could wait forever on a lock another thread held.
  std::string missing;
  if (!vdm_CGNSVLib_LoadLibrary(&missing)) return fail("CGNS Error: " + missing);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail("CGNS Error: Error opening file: " + CgErrnoText(errno));
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return fail("CGNS Error: Error opening file: not a regular file");
  }
  p->fileSize = int64_t(st.st_size);
  const std::string shortName = "/proc/self/fd/" + std::to_string(fd);
  // What the library cannot check itself, an ADF file's tables of children, is checked
  // before the library sees the file; a file cut short goes to the library first, whose
  // refusal then says where the file ends.
  const std::string tree = CgAdfTreeFault(fd, p->fileSize);
  const std::string treeLine = tree.empty() ? "" : "Damaged ADF file: " + tree;
  const std::string shortCut = tree.empty() ? "" : CgCutCause(fd, p->fileSize);
  if (!tree.empty() && shortCut.empty()) {
    close(fd);
    return fail(treeLine);
  }
  std::string text;
  const CgTrial trial = CgTryInChild(shortName, &text);
  // A cut file makes the library fail somewhere inside; where the file ends is the cause.
  const std::string cut =
      trial == CgTrial::kRefused || trial == CgTrial::kFailed ? CgCutCause(fd, p->fileSize) : "";
  // A whole file the library refused: where its HDF5 head is damaged, when it is.
  const std::string damage =
      (trial == CgTrial::kRefused || trial == CgTrial::kFailed) && cut.empty()
          ? CgHdfFault(fd, p->fileSize)
          : "";
  const std::string cutLine = !cut.empty()      ? cut + "\n"
                              : !damage.empty() ? "Damaged HDF5 file: " + damage + "\n"
                                                : "";
  if (trial == CgTrial::kFailed) {
    close(fd);
    return fail(cutLine + "The CGNS library failed on this file");
  }
  if (trial == CgTrial::kRefused) {
    close(fd);
    return fail(cutLine + "CGNS Error: " + CgRenamed(text, shortName, path));
  }
  if (trial == CgTrial::kNewer) {
    close(fd);
    // The installed library refuses what newer ones wrote; its advice to update it is no
    // step a user of this program can take.
    return fail("the file was written by CGNS " + text + "; this program reads files of CGNS " +
                kCgReadVersion + " and older");
  }
  if (!tree.empty()) {
    close(fd);
    return fail(shortCut + "\n" + treeLine);
  }
  // Opened cleanly in the child (or no child could be made): the same open here. The
  // library keeps descriptors of its own, so the one held for the name can go.
  const int r = cg_open(shortName.c_str(), CG_MODE_READ, &p->fileIndex);
  text = r == CG_OK ? "" : CgRenamed(cg_get_error(), shortName, path);
  const std::string lateCut = r == CG_OK ? "" : CgCutCause(fd, p->fileSize);
  close(fd);
  if (r != CG_OK) {
    p->fileIndex = 0;
    return fail((lateCut.empty() ? "" : lateCut + "\n") + "CGNS Error: " + text);
  }
  return true;
}

bool vdm_CGNSVLib_CloseWrittenFile(vdm_CGNSVLib* p, bool failed)
{
  const int fileIndex = p->fileIndex;
  p->fileIndex = 0;
  p->ownsFile = 0;
  int cgio = 0, type = 0;
  double root = 0;
  hid_t file = H5I_INVALID_HID;
  if (cg_get_cgio(fileIndex, &cgio) == CG_OK && cgio_get_file_type(cgio, &type) == CG_OK &&
      type == CG_FILE_HDF5 && cgio_get_root_id(cgio, &root) == CG_OK) {
    hid_t node = H5I_INVALID_HID;
    std::memcpy(&node, &root, sizeof node);
    file = H5Iget_file_id(node);
  }
  bool flushed = !failed;
  rlimit size{}, before{};
  bool raised = false;
  if (file >= 0) {
    // Its error stack stays quiet: a flush that fails here is the close's to report.
    H5E_auto2_t report = nullptr;
    void* data = nullptr;
    H5Eget_auto2(H5E_DEFAULT, &report, &data);
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    flushed = flushed && H5Fflush(file, H5F_SCOPE_LOCAL) >= 0;
    if (!flushed) {
      // What the cache still holds cannot reach the file (the disk is full, or the file at
      // its size limit), and a close that fails its flush leaves the HDF5 library holding a
      // file it half ended: it refuses files from then on and crashes at the process's
      // end. The file is given up (it is removed after): its descriptor is made one of
      // memory, which takes the close's last writes and the setting of its size, with the
      // process's size limit raised as far as it may be for the close.
      void* handle = nullptr;
      const int memory = memfd_create("cgns-given-up", MFD_CLOEXEC);
      if (memory >= 0 && H5Fget_vfd_handle(file, H5P_DEFAULT, &handle) >= 0 && handle) {
        const int fd = *static_cast<int*>(handle);
        if (fd >= 0) dup3(memory, fd, O_CLOEXEC);
      }
      if (memory >= 0) close(memory);
      if (getrlimit(RLIMIT_FSIZE, &before) == 0 && before.rlim_cur != before.rlim_max) {
        size = before;
        size.rlim_cur = size.rlim_max;
        raised = setrlimit(RLIMIT_FSIZE, &size) == 0;
      }
    }
    H5Fclose(file);
    H5Eset_auto2(H5E_DEFAULT, report, data);
  }
  const bool closed = cg_close(fileIndex) == CG_OK;
  if (raised) setrlimit(RLIMIT_FSIZE, &before);
  return flushed && closed;
}
