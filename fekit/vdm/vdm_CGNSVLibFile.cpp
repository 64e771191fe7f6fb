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
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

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
    reply.assign(1, kCgChildRefused);
    reply += cg_get_error();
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

enum class CgTrial { kOpened, kRefused, kFailed, kNotTried };

// Opens the file in a child: kOpened, kRefused with the library's text, kFailed when the
// child died or hung, kNotTried when no child could be made.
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
  if (reply[0] != kCgChildRefused) return CgTrial::kFailed;
  *text = reply.substr(1);
  return CgTrial::kRefused;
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
  int cgio = 0, fileType = 0;
  if (cg_get_cgio(fileIndex, &cgio) != CG_OK || cgio_get_file_type(cgio, &fileType) != 0 ||
      fileType != CGIO_FILE_HDF5)
    return true;
  const std::string path = vdm_CGNSVLib_ZoneNodePath(fileIndex, B, Z, underZone);
  double root = 0, node = 0;
  if (path.empty() || cgio_get_root_id(cgio, &root) != 0 ||
      cgio_get_node_id(cgio, root, path.c_str(), &node) != 0)
    return true;
  // A node of an HDF5 file is its group, the identifier's bits carried in the double.
  hid_t group = H5I_INVALID_HID;
  static_assert(sizeof group == sizeof node, "a node identifier carries an HDF5 identifier");
  std::memcpy(&group, &node, sizeof group);
  const std::string fault = H5Iget_type(group) == H5I_GROUP ? CgStorageFault(group) : "";
  cgio_release_id(cgio, node);
  if (fault.empty()) return true;
  vdm_CGNSVLib_SetLibraryError("Damaged array " + path + ": " + fault);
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
  std::string text;
  const CgTrial trial = CgTryInChild(shortName, &text);
  if (trial == CgTrial::kFailed) {
    close(fd);
    return fail("The CGNS library failed on this file");
  }
  if (trial == CgTrial::kRefused) {
    close(fd);
    return fail("CGNS Error: " + CgRenamed(text, shortName, path));
  }
  // Opened cleanly in the child (or no child could be made): the same open here. The
  // library keeps descriptors of its own, so the one held for the name can go.
  const int r = cg_open(shortName.c_str(), CG_MODE_READ, &p->fileIndex);
  text = r == CG_OK ? "" : CgRenamed(cg_get_error(), shortName, path);
  close(fd);
  if (r != CG_OK) {
    p->fileIndex = 0;
    return fail("CGNS Error: " + text);
  }
  return true;
}
