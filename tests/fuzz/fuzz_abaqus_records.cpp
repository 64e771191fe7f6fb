// Results files of arbitrary bytes: every record read in order, read again
// looking one record ahead after each, then the stream sent back to each
// position taken before a record, where the same record must come again.
#include "vdm/vdm_ABALibio.h"

#include "FuzzFile.h"

#include <cstring>
#include <vector>

namespace {

struct AbaFuzzRecord {
  int offset;
  int64_t position;
  int n, key;
  std::vector<unsigned char> words;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string& path = fuzz::ScratchFile("abaqus");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  vdm_ABALibio* p = vdm_ABALibioBegin();
  int ierr = 1;
  vdm_ABALibioOpen(p, path.c_str(), &ierr);
  if (ierr == 0) {
    int block = 0;
    vdm_ABALibioGetParami(p, 1, &block);
    std::vector<unsigned char> buf(static_cast<size_t>(block > 0 ? block : 8));
    std::vector<AbaFuzzRecord> recs;
    for (int r = 0; r < 4096; ++r) {
      AbaFuzzRecord rec{};
      vdm_ABALibioGetPos(p, &rec.offset, &rec.position);
      int st = -1;
      vdm_ABALibioRead(p, &rec.n, &rec.key, buf.data(), &st);
      if (st != 0) break;
      if (rec.n < 2 || size_t(rec.n - 2) * 8 > buf.size()) __builtin_trap();
      rec.words.assign(buf.begin(), buf.begin() + size_t(rec.n - 2) * 8);
      recs.push_back(std::move(rec));
    }
    // Again from the first record, looking one record ahead after each and
    // stepping back, as the scan does: the same records in the same order.
    if (!recs.empty()) vdm_ABALibioSetPos(p, recs[0].offset, recs[0].position);
    std::vector<unsigned char> ahead(buf.size());
    for (const AbaFuzzRecord& want : recs) {
      int n = 0, key = 0, st = -1;
      vdm_ABALibioRead(p, &n, &key, buf.data(), &st);
      if (st != 0 || n != want.n || key != want.key ||
          (!want.words.empty() &&
           std::memcmp(buf.data(), want.words.data(), want.words.size()) != 0))
        __builtin_trap();
      int offset = 0;
      int64_t position = 0;
      vdm_ABALibioGetPos(p, &offset, &position);
      vdm_ABALibioRead(p, &n, &key, ahead.data(), &st);
      vdm_ABALibioSetPos(p, offset, position);
    }
    for (size_t i = recs.size(); i-- > 0;) {
      const AbaFuzzRecord& want = recs[i];
      vdm_ABALibioSetPos(p, want.offset, want.position);
      int n = 0, key = 0, st = -1;
      vdm_ABALibioRead(p, &n, &key, buf.data(), &st);
      if (st != 0 || n != want.n || key != want.key ||
          (!want.words.empty() &&
           std::memcmp(buf.data(), want.words.data(), want.words.size()) != 0))
        __builtin_trap();
    }
    // Positions the file never gave.
    vdm_ABALibioSetPos(p, size > 0 ? int(data[0]) * 8 : 0, int64_t(size / 2));
    int n, key, st;
    vdm_ABALibioRead(p, &n, &key, buf.data(), &st);
    vdm_ABALibioSetPos(p, -8, -1);
    vdm_ABALibioRead(p, &n, &key, buf.data(), &st);
  }
  vdm_ABALibioClose(p);
  vdm_ABALibioEnd(p);
  return 0;
}
