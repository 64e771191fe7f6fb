#include "vdm/vdm_NASxdbio.h"

#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_FileBuffer_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_MemUtil.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

struct vdm_NASxdbio {
  int ierr;
  FILE* fp;
  char* iobuf;  // the stream's buffer while a file is open
  int wide;
  int swap;
  int ws;  // bytes per word
  int pagesize;
  int64_t npages;
  int64_t filewords;
  unsigned char* page;           // the current directory page, words in machine order
  unsigned char* rec;            // a record spanning pages, gathered
  unsigned char* blk;            // the current data page, words in machine order
  const unsigned char* recdata;  // the current record's words: in blk, or rec when it spans pages
  int64_t reccap;
  int64_t header[24];
  int64_t entry[24];
  char entryname[9];
  int64_t curpage;
  int64_t dirpage;  // the directory page in `page` (data pages do not change it)
  int64_t nent, nread, position;
  int64_t entpos, entpage;
  int64_t handedout;
  int alt;
  int stype, keywidth, divisor, negkeys;
  int hdrwords;
  int64_t reclen;
  int64_t nextblock;
  int64_t recsinblock, recsread;
  int64_t pageused;
  int64_t filepos;  // byte offset of the next data word
  int64_t recwords;
  int64_t pagesvisited;  // data pages entered since the entry was opened
  int64_t filecur;       // byte position of the stream, -1 when not known
  int64_t filebytes;     // the file's size
  int64_t pastpage;      // the first page asked for that the file does not hold, 0 none
  char pastname[9];      // the entry being read then, empty before the first
  int64_t badpage;       // the first page found damaged, 0 none
  char badname[9];       // the entry whose page it is, empty for a directory page
  int badheaderword;     // the header word found naming no page, 0 none
};

namespace {

using Xdb = vdm_NASxdbio;

bool Format(Xdb* p)
{
  p->ierr = SYS_ERROR_FORMAT;
  return false;
}

// A page whose words contradict each other: the first is kept, with the entry being read
// (none on a directory page), so that the refusal can say where the file is damaged.
bool Damaged(Xdb* p, int64_t page, bool directory = false)
{
  if (p->badpage == 0 && page > 0) {
    p->badpage = page;
    if (directory)
      p->badname[0] = 0;
    else
      std::memcpy(p->badname, p->entryname, sizeof p->badname);
  }
  return Format(p);
}

int64_t WordAt(const Xdb* p, const unsigned char* buf, int64_t i)
{
  if (p->wide) {
    int64_t v;
    std::memcpy(&v, buf + i * 8, 8);
    return v;
  }
  int32_t v;
  std::memcpy(&v, buf + i * 4, 4);
  return v;
}

int Low32(int64_t v)
{
  return int(uint32_t(uint64_t(v)));
}

bool ReadWords(Xdb* p, int64_t offset, int64_t nwords, unsigned char* dst)
{
  if (!p->fp || nwords < 0) return false;
  if (nwords == 0) return true;
  const size_t bytes = size_t(nwords) * size_t(p->ws);
  // Records are read in order: a seek to where the stream already is would
  // only throw its buffer away.
  if (offset != p->filecur && vsy_FileSeek64(p->fp, offset, SEEK_SET) != 0) return false;
  p->filecur = -1;
  if (std::fread(dst, 1, bytes, p->fp) != bytes) return false;
  p->filecur = offset + int64_t(bytes);
  if (p->swap) p->wide ? vsy_Swap8(dst, int64_t(bytes)) : vsy_Swap4(dst, int64_t(bytes));
  return true;
}

int64_t PageOffset(const Xdb* p, int64_t page)
{
  return (page - 1) * p->pagesize * p->ws;
}

bool ValidPage(Xdb* p, int64_t page)
{
  if (page >= 1 && page <= p->npages) return true;
  // A page past the last whole one: the file ends before it (a cut copy, or a page number
  // the file cannot hold).
  if (page > p->npages && p->pastpage == 0) {
    p->pastpage = page;
    std::memcpy(p->pastname, p->entryname, sizeof p->pastname);
  }
  return Format(p);
}

bool ReadPage(Xdb* p, int64_t page)
{
  if (!ValidPage(p, page)) return false;
  if (!ReadWords(p, PageOffset(p, page), p->pagesize, p->page)) return false;
  p->curpage = page;
  p->dirpage = page;
  return true;
}

// The name is the 8 bytes of words 0-1 as the file holds them (narrow), or the
// first 4 bytes in memory of each of the two words (wide).
void EntryName(Xdb* p, const unsigned char* words)
{
  if (p->wide) {
    std::memcpy(p->entryname, words, 4);
    std::memcpy(p->entryname + 4, words + 8, 4);
  } else {
    std::memcpy(p->entryname, words, 8);
    if (p->swap) vsy_Swap4(p->entryname, 8);
  }
  p->entryname[8] = 0;
}

void FinishEntry(Xdb* p, const unsigned char* words)
{
  for (int i = 0; i < 24; ++i) p->entry[i] = WordAt(p, words, i);
  EntryName(p, words);
  p->alt = p->entry[15] == 0 ? 1 : 0;
  if (p->alt) p->entry[15] = p->entry[14];
}

bool GrowRecord(Xdb* p, int64_t words)
{
  if (words <= p->reccap) return true;
  auto* r = static_cast<unsigned char*>(vsy_Realloc(p->rec, size_t(words) * size_t(p->ws)));
  if (!r) {
    p->ierr = SYS_ERROR_MEMORY;
    return false;
  }
  p->rec = r;
  p->reccap = words;
  return true;
}

// Reads the block header at the start of a data page and takes the data
// position to the word behind it.
// The whole page is read at once (every valid page lies inside the file): records are then
// served from memory, which keeps the reader close to the rate of a plain read of the bytes.
bool ReadBlockHeader(Xdb* p, int64_t page, int64_t* hdr, bool keepRecord)
{
  if (!ValidPage(p, page)) return false;
  // Between records, the record handed out last stays readable while the next is sought.
  if (keepRecord && p->recdata && p->recdata != p->rec && p->recwords > 0) {
    std::memcpy(p->rec, p->recdata, size_t(p->recwords) * size_t(p->ws));
    p->recdata = p->rec;
  }
  if (!ReadWords(p, PageOffset(p, page), p->pagesize, p->blk)) return false;
  for (int i = 0; i < p->hdrwords; ++i) hdr[i] = WordAt(p, p->blk, i);
  // Each data page of a table is entered once; more entries mean the block
  // chain runs in a circle.
  if (++p->pagesvisited > p->npages) return Damaged(p, page);
  p->curpage = page;
  p->nextblock = hdr[1];
  p->pageused = 0;
  p->filepos = PageOffset(p, page) + int64_t(p->hdrwords) * p->ws;
  return true;
}

bool ComputeBlock(Xdb* p, const int64_t* hdr)
{
  int64_t reclen, recs;
  if (p->stype == 2) {
    reclen = hdr[3];
    recs = 1;
  } else if (p->alt || p->hdrwords == 5) {
    if (hdr[4] <= 0 || hdr[3] < 0) return Damaged(p, p->curpage);
    reclen = p->alt ? hdr[4] : p->entry[16];
    recs = (hdr[3] - (p->alt ? 7 : 5)) / hdr[4];
  } else {
    reclen = p->entry[16];
    recs = hdr[3];
  }
  // Lengths and counts come from the file: a record no longer than the
  // file, and no more records than the file has words.
  if (reclen <= 0 || reclen > p->filewords || recs < 0 || recs > p->filewords)
    return Damaged(p, p->curpage);
  if (!GrowRecord(p, reclen)) return false;
  p->reclen = reclen;
  p->recsinblock = recs;
  p->recsread = 0;
  return true;
}

// The next record when it does not lie whole in the current page: the blocks after it
// are entered, or its pieces gathered from the pages it spans.
int NextRecordFar(Xdb* p)
{
  int64_t hdr[7];
  for (int64_t steps = 0; p->recsread >= p->recsinblock; ++steps) {
    if (p->nextblock == 0) return 0;
    if (steps > p->npages) return Damaged(p, p->curpage) ? 0 : -1;
    if (!ReadBlockHeader(p, p->nextblock, hdr, true) || !ComputeBlock(p, hdr)) return -1;
  }
  int64_t fill = 0;
  const int64_t room = p->pagesize - p->hdrwords;
  for (int64_t steps = 0; fill < p->reclen;) {
    const int64_t avail = room - p->pageused;
    if (avail <= 0) {
      // The record goes on at the start of the next block page.
      if (p->nextblock == 0 || ++steps > p->npages) return Damaged(p, p->curpage) ? 0 : -1;
      if (!ReadBlockHeader(p, p->nextblock, hdr, false)) return -1;
      continue;
    }
    const int64_t take = avail < p->reclen - fill ? avail : p->reclen - fill;
    const unsigned char* src = p->blk + (p->hdrwords + p->pageused) * p->ws;
    if (fill == 0 && take == p->reclen) {
      p->recdata = src;  // the record lies in this page: no copy
    } else {
      std::memcpy(p->rec + fill * p->ws, src, size_t(take) * size_t(p->ws));
      p->recdata = p->rec;
    }
    p->filepos += take * p->ws;
    p->pageused += take;
    fill += take;
  }
  p->recwords = p->reclen;
  p->recsread += 1;
  return 1;
}

// Most records lie whole in the page at hand: those are handed out where they lie, in a
// few steps, which a walk over millions of rows takes once a row.
inline int NextRecord(Xdb* p)
{
  if (!p->fp || !p->rec || p->hdrwords == 0) return -1;
  if (p->recsread < p->recsinblock && p->pageused + p->reclen <= p->pagesize - p->hdrwords) {
    p->recdata = p->blk + (p->hdrwords + p->pageused) * p->ws;
    p->filepos += p->reclen * p->ws;
    p->pageused += p->reclen;
    p->recwords = p->reclen;
    p->recsread += 1;
    return 1;
  }
  return NextRecordFar(p);
}

template <typename T, typename Conv>
void Get(Xdb* p, int first, int n, T* values, Conv conv)
{
  // Words outside the record read as zero; the rest convert in one run.
  const int64_t lo = int64_t(first) - 1;
  for (int i = 0; i < n; ++i) {
    const int64_t idx = lo + i;
    values[i] = idx < 0 || idx >= p->recwords ? T() : conv(p->recdata + idx * p->ws);
  }
}

}  // namespace

extern "C" {

int vdm_NASxdbioDetect(const unsigned char first[8], int64_t fsize, int* wordsize, int* swapped,
                       int* pagesize)
{
  *wordsize = 4;
  *swapped = 0;
  *pagesize = 0;
  int32_t w0, w1;
  std::memcpy(&w0, first, 4);
  std::memcpy(&w1, first + 4, 4);
  int64_t ps;
  if (w0 == 0) {
    *wordsize = 8;
    *swapped = 1;
    unsigned char b[8];
    std::memcpy(b, first, 8);
    vsy_Swap8(b, 8);
    std::memcpy(&ps, b, 8);
  } else if (w1 == 0) {
    *wordsize = 8;
    ps = w0;
  } else {
    ps = w0;
    int32_t s = w0;
    vsy_Swap4(&s, 4);
    // A page size whose reversed bytes read negative (a size of 128 or
    // 384 words) is no native page size either: it is the reversed one.
    if (s > 0 && (w0 < 0 || s < w0)) {
      *swapped = 1;
      ps = s;
    }
  }
  // A page must hold the header and one directory entry behind its four
  // leading words, and the file must hold page 1.
  if (ps < 28 || ps > INT_MAX / 8 || ps * *wordsize > fsize) return 0;
  *pagesize = int(ps);
  return 1;
}

int vdm_NASxdbioPastEnd(vdm_NASxdbio* p, int64_t* filebytes, int64_t* page, int64_t* at, char* name)
{
  if (!p || p->pastpage == 0) return 0;
  *filebytes = p->filebytes;
  *page = p->pastpage;
  *at = p->pastpage <= INT64_MAX / (int64_t(p->pagesize) * p->ws) ? PageOffset(p, p->pastpage) : -1;
  std::memcpy(name, p->pastname, sizeof p->pastname);
  return 1;
}

int vdm_NASxdbioPartPage(vdm_NASxdbio* p, int64_t* filebytes, int64_t* page, int64_t* at)
{
  if (!p || !p->fp) return 0;
  const int64_t bytes = int64_t(p->pagesize) * p->ws;
  if (p->filebytes % bytes == 0) return 0;
  *filebytes = p->filebytes;
  *page = p->npages + 1;
  *at = p->npages * bytes;
  return 1;
}

int vdm_NASxdbioDamagedAt(vdm_NASxdbio* p, int64_t* page, int64_t* at, char* name)
{
  if (!p || p->badpage == 0) return 0;
  *page = p->badpage;
  *at = PageOffset(p, p->badpage);
  std::memcpy(name, p->badname, sizeof p->badname);
  return 1;
}

int vdm_NASxdbioBadHeaderWord(vdm_NASxdbio* p, int* word, int64_t* value, int64_t* at)
{
  if (!p || p->badheaderword == 0) return 0;
  *word = p->badheaderword;
  *value = p->header[p->badheaderword];
  *at = int64_t(p->badheaderword) * p->ws;
  return 1;
}

vdm_NASxdbio* vdm_NASxdbioBegin(void)
{
  auto* p = static_cast<Xdb*>(vsy_Malloc(sizeof(Xdb)));
  if (!p) return nullptr;
  std::memset(p, 0, sizeof(Xdb));
  p->ws = 4;
  p->divisor = 1;
  return p;
}

void vdm_NASxdbioEnd(vdm_NASxdbio* p)
{
  if (!p) return;
  vdm_NASxdbioDestruct(p);
  vsy_Free(p);
}

void vdm_NASxdbioDestruct(vdm_NASxdbio* p)
{
  if (p->fp) std::fclose(p->fp);
  vsy_Free(p->iobuf);
  p->iobuf = nullptr;
  vsy_Free(p->page);
  vsy_Free(p->rec);
  vsy_Free(p->blk);
  p->fp = nullptr;
  p->blk = nullptr;
  p->recdata = nullptr;
  p->page = nullptr;
  p->rec = nullptr;
  p->reccap = 0;
  p->recwords = 0;
  p->hdrwords = 0;
}

int vdm_NASxdbioError(vdm_NASxdbio* p)
{
  return vsy_record::takeError(p);
}

void vdm_NASxdbioOpen(vdm_NASxdbio* p, const char* path, char* text, int* status)
{
  *status = 1;
  text[0] = 0;
  vdm_NASxdbioDestruct(p);
  p->fp = std::fopen(path, "rb");
  p->filecur = -1;
  if (!p->fp) return;
  // Pages of a few kilobytes are read in file order. A result read stores several times
  // the bytes it reads between two refills: a buffer of 64 KiB stays in the core's cache
  // meanwhile, where a larger one is evicted and makes every refill copy into memory.
  p->iobuf = vsy_FileGiveBuffer(p->fp, size_t(1) << 16);
  unsigned char first[8];
  int64_t fsize = -1;
  if (vsy_FileSeek64(p->fp, 0, SEEK_END) == 0) fsize = vsy_FileTell64(p->fp);
  if (fsize < 8 || vsy_FileSeek64(p->fp, 0, SEEK_SET) != 0 || std::fread(first, 1, 8, p->fp) != 8) {
    vdm_NASxdbioDestruct(p);
    return;
  }
  int ws = 0, swapped = 0, ps = 0;
  if (!vdm_NASxdbioDetect(first, fsize, &ws, &swapped, &ps)) {
    Format(p);
    vdm_NASxdbioDestruct(p);
    return;
  }
  p->wide = ws == 8;
  p->swap = swapped;
  p->ws = ws;
  p->pagesize = ps;
  p->filewords = fsize / p->ws;
  p->npages = fsize / (int64_t(ps) * p->ws);
  p->filebytes = fsize;
  p->pastpage = 0;
  p->pastname[0] = 0;
  p->badpage = 0;
  p->badname[0] = 0;
  p->badheaderword = 0;
  p->page = static_cast<unsigned char*>(vsy_Malloc(size_t(ps) * size_t(p->ws)));
  p->rec = static_cast<unsigned char*>(vsy_Malloc(size_t(ps) * size_t(p->ws)));
  p->blk = static_cast<unsigned char*>(vsy_Malloc(size_t(ps) * size_t(p->ws)));
  p->reccap = ps;
  if (!p->page || !p->rec || !p->blk || !ReadPage(p, 1)) {
    vdm_NASxdbioDestruct(p);
    return;
  }
  for (int i = 0; i < 24; ++i) p->header[i] = WordAt(p, p->page, i);
  vsy_CFormatString(text, 24, "%d", Low32(p->header[13]));
  *status = 0;
}

int vdm_NASxdbioFirst(vdm_NASxdbio* p)
{
  // Header word 8 names the directory's first page: below page 1 it names none.
  if (p->fp && p->header[8] < 1 && p->badheaderword == 0) p->badheaderword = 8;
  if (!p->fp || !ReadPage(p, p->header[8])) return 1;
  p->nent = WordAt(p, p->page, 3);
  if (p->nent < 0) return Damaged(p, p->dirpage, true) ? 0 : 1;
  p->nread = 0;
  p->position = 4;
  p->entpage = p->dirpage;
  p->handedout = 0;
  return 0;
}

void vdm_NASxdbioNextEntry(vdm_NASxdbio* p, char* name, int* status)
{
  name[0] = 0;
  *status = -1;
  if (!p->fp || !p->page) return;
  // Every entry takes 24 words of the file: more entries than that can only
  // come from a directory chain that runs in a circle.
  if (p->handedout > p->filewords / 24) {
    Format(p);
    return;
  }
  for (int64_t steps = 0; p->nread >= p->nent; ++steps) {
    const int64_t next = WordAt(p, p->page, 1);
    if (next == 0) {
      *status = 0;
      return;
    }
    if (steps > p->npages) {
      Format(p);
      return;
    }
    if (!ReadPage(p, next)) return;
    p->nent = WordAt(p, p->page, 3);
    if (p->nent < 0) {
      Damaged(p, p->dirpage, true);
      return;
    }
    p->nread = 0;
    p->position = 4;
    p->entpage = p->dirpage;
  }
  unsigned char words[24 * 8];
  p->entpos = p->position;
  p->entpage = p->dirpage;
  int64_t have = p->pagesize - p->position;
  if (have > 24) have = 24;
  std::memcpy(words, p->page + p->position * p->ws, size_t(have) * size_t(p->ws));
  if (have < 24) {
    if (!ReadPage(p, WordAt(p, p->page, 1))) return;
    std::memcpy(words + have * p->ws, p->page + 4 * p->ws, size_t(24 - have) * size_t(p->ws));
    p->position = 4 + (24 - have);
  } else {
    p->position += 24;
  }
  FinishEntry(p, words);
  std::memcpy(name, p->entryname, 9);
  p->nread += 1;
  p->handedout += 1;
  *status = 1;
}

void vdm_NASxdbioEntryWord3(vdm_NASxdbio* p, int* value)
{
  *value = Low32(p->entry[3]);
}
void vdm_NASxdbioEntryWord5(vdm_NASxdbio* p, int* value)
{
  *value = Low32(p->entry[5]);
}
void vdm_NASxdbioEntryWord6(vdm_NASxdbio* p, int* value)
{
  *value = Low32(p->entry[6]);
}
void vdm_NASxdbioEntryWord7(vdm_NASxdbio* p, int* value)
{
  *value = Low32(p->entry[7]);
}
void vdm_NASxdbioEntryWord16(vdm_NASxdbio* p, int* value)
{
  *value = Low32(p->entry[16]);
}

void vdm_NASxdbioGetPos(vdm_NASxdbio* p, int* position, int* page)
{
  *position = int(p->entpos);
  *page = int(p->entpage);
}

void vdm_NASxdbioSeekEntry(vdm_NASxdbio* p, int position, int page, char* name)
{
  name[0] = 0;
  if (!p->fp || !ValidPage(p, page) || position < 0 || position > p->pagesize) return;
  unsigned char words[24 * 8];
  if (!ReadWords(p, PageOffset(p, page) + int64_t(position) * p->ws, 24, words)) return;
  p->entpos = position;
  p->entpage = page;
  FinishEntry(p, words);
  std::memcpy(name, p->entryname, 9);
}

int vdm_NASxdbioOpenEntry(vdm_NASxdbio* p, int* keywidth)
{
  *keywidth = 0;
  if (!p->fp) return 1;
  const int64_t stype = p->entry[13];
  if (stype == 3) {
    // A key width of the file's word: any size, INT64_MIN too, is at most 3.
    const int64_t w = p->entry[17];
    const int64_t k = w < -3 ? 3 : w < 0 ? -w : w;
    p->keywidth = k > 3 ? 3 : int(k);
  } else if (stype == 2) {
    p->keywidth = 0;
  } else if (stype == 1) {
    p->keywidth = 1;
  } else {
    return Format(p) ? 0 : 1;
  }
  p->stype = int(stype);
  p->hdrwords = p->alt ? 7 : stype == 3 ? 5 : 4;
  p->pagesvisited = 0;
  int64_t hdr[7];
  if (!ReadBlockHeader(p, p->entry[15], hdr, false) || !ComputeBlock(p, hdr)) {
    p->hdrwords = 0;
    return 1;
  }
  // The first page of a table always names its kind: a header of zeros is a page wiped out,
  // which would read as a table without rows.
  if (std::all_of(hdr, hdr + p->hdrwords, [](int64_t w) { return w == 0; })) {
    Damaged(p, p->curpage);
    p->hdrwords = 0;
    return 1;
  }
  p->recwords = 0;
  p->divisor = 1;
  p->negkeys = 0;
  *keywidth = p->keywidth;
  return 0;
}

void vdm_NASxdbioNextRecord(vdm_NASxdbio* p, int* status)
{
  *status = NextRecord(p);
}

void vdm_NASxdbioSkipRecords(vdm_NASxdbio* p, int n, int* status)
{
  // Records may span pages, so passing over them follows the same walk.
  for (int i = 0; i < n; ++i) {
    *status = NextRecord(p);
    if (*status != 1) return;
  }
  *status = NextRecord(p);
}

void vdm_NASxdbioGetInts(vdm_NASxdbio* p, int first, int n, int* values)
{
  if (!p->wide && n > 0 && first >= 1 && int64_t(first) - 1 + n <= p->recwords) {
    // Narrow words are the integers themselves.
    std::memcpy(values, p->recdata + (int64_t(first) - 1) * 4, size_t(n) * 4);
    return;
  }
  Get(p, first, n, values, [p](const unsigned char* w) { return Low32(WordAt(p, w, 0)); });
}

void vdm_NASxdbioGetFloats(vdm_NASxdbio* p, int first, int n, float* values)
{
  Get(p, first, n, values, [p](const unsigned char* w) {
    if (p->wide) {
      double d;
      std::memcpy(&d, w, 8);
      // Values beyond float range in a damaged file saturate rather than
      // converting with undefined results.
      if (d > 3.4e38) return 3.4e38f;
      if (d < -3.4e38) return -3.4e38f;
      return float(d);
    }
    float f;
    std::memcpy(&f, w, 4);
    return f;
  });
}

void vdm_NASxdbioGetLongs(vdm_NASxdbio* p, int first, int n, int64_t* values)
{
  Get(p, first, n, values, [p](const unsigned char* w) { return WordAt(p, w, 0); });
}

void vdm_NASxdbioGetDoubles(vdm_NASxdbio* p, int first, int n, double* values)
{
  Get(p, first, n, values, [p](const unsigned char* w) {
    if (p->wide) {
      double d;
      std::memcpy(&d, w, 8);
      return d;
    }
    float f;
    std::memcpy(&f, w, 4);
    return double(f);
  });
}

void vdm_NASxdbioGetBytes(vdm_NASxdbio* p, int first, int n, char* values)
{
  if (n > 0) std::memset(values, 0, size_t(n) * 4);
  for (int i = 0; i < n; ++i) {
    const int64_t idx = int64_t(first) - 1 + i;
    if (idx >= 0 && idx < p->recwords) std::memcpy(values + 4 * i, p->recdata + idx * p->ws, 4);
  }
}

int vdm_NASxdbioNextKey(vdm_NASxdbio* p, int* key)
{
  const unsigned char* words = nullptr;
  int64_t count = 0;
  return vdm_NASxdbioNextKeyWords(p, key, &words, &count);
}

int vdm_NASxdbioNextKeyWords(vdm_NASxdbio* p, int* key, const unsigned char** words, int64_t* count)
{
  key[0] = key[1] = key[2] = 0;
  *words = nullptr;
  *count = 0;
  const int k = p->keywidth;
  if (k == 0) return 0;
  for (;;) {
    if (NextRecord(p) != 1) return 0;
    int w[3];
    // The key words of a narrow record of three words or more are read where they lie:
    // a result read takes this step once a row.
    if (!p->wide && p->recwords >= 3)
      std::memcpy(w, p->recdata, sizeof w);
    else
      vdm_NASxdbioGetInts(p, 1, 3, w);
    if (k == 1) {
      const int a = w[0];
      if (a < 0 && !p->negkeys) continue;
      if (a == 0) {
        if (w[1] > 0) p->divisor = w[1];
        continue;
      }
      if (p->divisor == 1) {
        key[0] = a;
        key[1] = 1;
      } else {
        key[0] = a / p->divisor;
        key[1] = a - key[0] * p->divisor;
      }
    } else {
      for (int i = 0; i < k && i < 3; ++i) key[i] = w[i];
      if (key[0] <= 0) {
        key[0] = key[1] = key[2] = 0;
        continue;
      }
    }
    *words = p->recdata;
    *count = p->recwords;
    return 1;
  }
}

void vdm_NASxdbioSetNegKeys(vdm_NASxdbio* p, int flag)
{
  p->negkeys = flag;
}
void vdm_NASxdbioGetRecLen(vdm_NASxdbio* p, int* reclen)
{
  *reclen = int(p->reclen);
}

void vdm_NASxdbioRecordWords(vdm_NASxdbio* p, const unsigned char** words, int64_t* count,
                             int* wordsize)
{
  const bool have = p->recdata && p->recwords > 0;
  *words = have ? p->recdata : nullptr;
  *count = have ? p->recwords : 0;
  *wordsize = p->ws;
}

}  // extern "C"
