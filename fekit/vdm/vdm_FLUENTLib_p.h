#pragma once
// Kit-internal: what an open Fluent file holds, shared by the library's source files (the
// device, the reading passes, the data sections and their reads).
#include "vdm/vdm_FLUENTLib.h"
#include "vdm/vdm_FLUENTLibio.h"
#include "vdm/vdm_FLUENTLibio_p.h"
#include "vdm/vdm_LibFrame.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem_p.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

typedef struct vis_GProp vis_GProp;
typedef struct vis_IdTran vis_IdTran;
typedef struct vis_Units vis_Units;
typedef struct vis_UProp vis_UProp;
typedef struct vsy_Dictionary vsy_Dictionary;
typedef struct vsy_HashTable vsy_HashTable;

// Face lists grow a read piece at a time, and every entry added is written at once.
using vdm_FLUENTLibInts = std::vector<int, vsy_mem::Uncleared<int>>;

// One face or cell zone as the file declares it.
struct vdm_FLUENTLibZone {
  int kind = 0;  // 3 face zone, 4 cell zone
  int id = 0;
  int first = 0;
  int last = 0;
  int type = 0;  // the zone type code
  std::string name;
  // Where the section that declares it starts (its line's first byte) and its header as
  // written, which a refusal of its cells or faces names.
  int64_t at = 0;
  std::string head;
};

// A run of consecutive data sections of one field giving component comp of dataset idst.
struct vdm_FLUENTLibRun {
  int idst;
  int comp;
  int64_t pos;
  int count;
};

struct vdm_FLUENTLibState {
  vdm_FLUENTLibio* io = nullptr;
  char filename[1024] = {};
  char prefix[1024] = {};
  int lent = 0;  // the mesh came from SetConnect (an appended file)
  int dimension = 3;
  int twod = 0;      // 2 in two-dimensional files
  int numcells = 0;  // the declared (nominal) cell count
  int numfaces = 0;  // the declared face count
  int facesread = 0;
  int fullid = 0;  // the section id being handled
  int binary = 0;  // 0 text, 3 single, 4 double
  int timestep = 1;
  float flowtime = 0.0f;
  char version[13] = {};
  std::string comment;  // the comment name (text before the first comma)
  // Per face index 1..facesread (entry 0 unused).
  vdm_FLUENTLibInts cell0, cell1;
  // The zone type and id of the faces from index from on, up to the next run, and the Fluent
  // face number of the first (the run's faces are numbered on from it): one run per face
  // section, in reading order. Its faces' nodes follow one another in facenodes from nodes
  // on, nn a face, or, for a run whose faces give their own node counts (nn -1), up to the
  // ends kept for them in faceends from ends on.
  struct FaceRun {
    int from, type, zone, number;
    int nn;
    int64_t nodes;
    int64_t ends;
    int64_t at;  // where its section starts (its line's first byte)
  };
  std::vector<FaceRun> faceruns;
  std::vector<int64_t> faceends;  // where each face of runs without one node count ends
  vdm_FLUENTLibInts facenodes;    // each face's nodes as read
  // The run of face index i (1 ... facesread): the last one starting at or before it.
  const FaceRun& RunOf(int i) const
  {
    const auto after = std::upper_bound(faceruns.begin(), faceruns.end(), i,
                                        [](int index, const FaceRun& r) { return index < r.from; });
    return after == faceruns.begin() ? faceruns.front() : *(after - 1);
  }
  // Where face index i of its run starts in facenodes; count receives its node count.
  int64_t FaceStart(const FaceRun& run, int i, int* count) const
  {
    const int64_t q = int64_t(i) - run.from;
    if (run.nn >= 0) {
      *count = run.nn;
      return run.nodes + q * run.nn;
    }
    const int64_t begin = q == 0 ? run.nodes : faceends[size_t(run.ends + q - 1)];
    *count = int(faceends[size_t(run.ends + q)] - begin);
    return begin;
  }
  // The nodes of face index i as read.
  void FaceNodes(int i, std::vector<int>* out) const
  {
    int n = 0;
    const int64_t at = FaceStart(RunOf(i), i, &n);
    out->assign(facenodes.begin() + at, facenodes.begin() + at + n);
  }
  std::vector<int> faceindex;  // Fluent face number -> face index (0 none)
  std::vector<int> parent;     // face tree: Fluent face number -> parent face number
  std::vector<int> partner;    // Fluent face number -> partner face number
  // Per cell number 1..numcells.
  std::vector<int> cellmap;  // cell number -> element (0 none)
  // The cell map as runs of cells first ... last given consecutive elements from elem on,
  // increasing, made once the map is complete: a field's rows are put in place many at a time.
  struct CellRun {
    int first, last, elem;
  };
  std::vector<CellRun> cellruns;
  std::vector<unsigned char> inactive;
  std::vector<int> cellfaces;    // faces met in pass 1
  std::vector<int64_t> slotsum;  // sum of (face nodes + 1) met in pass 1
  // Element index of a boundary-face element -> its Fluent face number.
  vis_IdTran* elemfaces = nullptr;
  std::vector<vdm_FLUENTLibZone> zones;
  vsy_HashTable* elemsets = nullptr;
  vsy_HashTable* facesets = nullptr;
  vis_GProp* gprop = nullptr;
  vis_Units* units = nullptr;
  // Data sections.
  int lastfield = 0;
  int lastkind = 0;
  int lastroot = -1;
  std::string prevname, curname;
  vdm_Dataset* facedataset = nullptr;  // the face dataset whose link is pending
  vdm_FLUENTLibPos* curloc = nullptr;  // the location of the current dataset (not owned)
  int curidst = -1;
  int curcomp = 0;
  int currun = -1;  // the run the next section of the same field extends (-1 none)
  int facedatasetidst = -1;
  std::vector<vdm_FLUENTLibRun> runs;
  // Links completed before the cells had their nodes: face datasets and their rows (element,
  // face index), given their local faces once the cells are assembled.
  struct PendingLink {
    vdm_Dataset* dataset;
    int subtype;
    std::vector<int> elements, faces;
  };
  std::vector<PendingLink> deferred;
  std::vector<int> linkfaces;  // the face index of every entry of the open link
  bool meshready = false;
  std::vector<int> elemdatasets;  // element datasets, sized again when faces become elements
  vis_IdTran* link = nullptr;
  int linkentries = 0;
  int linksubtype = 0;
  int linkcounter = 0;
  vsy_Dictionary* links = nullptr;  // index dataset name -> vis_IdTran
  std::vector<int> domains;         // domain id -> phase (0 none)
  // Case settings: materials and element properties by id (from 1), the material of each
  // zone name, the property of each cell zone, the boundary values of face zones.
  vsy_HashTable* mprops = nullptr;
  vsy_HashTable* eprops = nullptr;
  int nummaterials = 0;
  int numproperties = 0;
  int numspecies = 0;
  std::map<std::string, int> materialids;
  std::map<std::string, std::string> zonematerial;
  std::map<int, int> zoneproperty;
  std::map<int, vis_UProp*> zonevalues;
  std::map<int, int> zonevaluecount;
  int numdatasets = 0;
  int ownmesh = 0;  // the mesh was built here
};

// Stores the code and reports it under "vdm_FLUENTLib_Open".
void vdm_FLUENTLib_Fail(vdm_FLUENTLib* p, int code, const char* message);

// The section reader of both passes and of ReadDataset: it counts the lists it entered so
// that a section is always left at level 0 in text mode.
struct vdm_FLUENTLibReader {
  vdm_FLUENTLib* p;
  vdm_FLUENTLibState* s;
  vdm_FLUENTLibio* io;
  vis_Connect* c;
  int pass = 1;
  int depth = 0;  // lists entered in the section being read
  bool stop = false;
  int64_t budget = 0;
  int64_t facesscanned = 0;
  int64_t facenodesscanned = 0;  // node entries of the faces pass 1 read
  int64_t faceendsscanned = 0;   // faces pass 1 read that give their own node count
  // The lowest and highest node pass 2 met in faces (none: every node is in range).
  int lownode = INT_MAX, highnode = INT_MIN;
  // Pass 1 passes over binary face runs of one node count while no cell zone is sized from
  // its faces (countfaces) and the cell count is known; a count that comes after a run
  // passed over (rescan) sends pass 1 through the file again reading every face.
  bool countfaces = false;
  bool cellsdeclared = false;
  bool facesskipped = false;
  bool rescan = false;
  int64_t skippedbytes = 0;
  int maxnode = 0;

  // The section being read (-1 while its id is read).
  int section = -1;

  bool Failed() const { return stop || p->frame.ierr != 0; }
  // A read met the end of the file; the first value of the section's last header list (its
  // zone, in the sections that have one).
  bool ended = false;
  int headzone = 0;
  bool headread = false;
  // Where the file ends and in which section, once a read met the end; empty before.
  std::string EndCause() const;
  // A text field that did not read as its number is refused naming it, before what the
  // read that met it would say; a text line holding a zero byte comes first (the field it
  // cut short is its, not one written wrong).
  bool FailBadField()
  {
    vdm_BadField bad;
    const bool zero = vdm_FLUENTLibioTakeZeroByte(io, &bad) != 0;
    if (zero) {
      vdm_BadField passed;
      vdm_FLUENTLibioTakeBadField(io, &passed);
    } else if (!vdm_FLUENTLibioTakeBadField(io, &bad)) {
      return false;
    }
    char where[32];
    std::snprintf(where, sizeof where, section < 0 ? "SECTION" : "SECTION %d", section);
    if (zero)
      vdm_LibFrameFailField(&p->frame, "vdm_FLUENTLib_Open", SYS_ERROR_FORMAT,
                            "A zero byte in a text line", where, "", bad.line, bad.field,
                            s->filename);
    else
      vdm_LibFrameFailBadField(&p->frame, "vdm_FLUENTLib_Open", SYS_ERROR_FORMAT, where, &bad,
                               s->filename);
    stop = true;
    return true;
  }
  // A value that does not read is refused with where the file ends when that is why, else
  // with where the reading stands.
  void Fail(int code, const char* message)
  {
    if (FailBadField()) return;
    const bool unread = !*message || std::string(message) == "IO error";
    // A binary value the file does not hold, at its end, is one the file ends before.
    if (unread && !ended && !sectionhead.empty()) ended = AtBinaryEnd();
    const std::string end = ended && unread ? EndCause() : std::string();
    const std::string text = !end.empty() ? end
                             : code == SYS_ERROR_MEMORY
                                 ? std::string(message)
                                 : std::string(*message ? message : "IO error") + Place();
    vdm_FLUENTLib_Fail(p, code, text.c_str());
    stop = true;
  }
  // The section being read, from the opening of its line: its id and header as written
  // (empty between sections), and where its line starts.
  std::string sectionhead{};
  int64_t sectionat = 0;
  // The section the file ended inside, when a section was left at the end of the file.
  std::string endhead{};
  int64_t endat = 0;
  // Whether a binary body is read to the end of the file's data.
  bool AtBinaryEnd()
  {
    int64_t line = 0, byte = 0, size = 0;
    vdm_FLUENTLibioGetPlace(io, &line, &byte);
    if (line != 0) return false;
    vdm_FLUENTLibioLineAt(io, INT64_MAX, &size);
    return byte >= size;
  }
  // Where the reading stands, said after a refusal's start: ", line= N" in text (", byte=
  // N" in a binary body) and ", section" with the section's header; empty between sections.
  std::string Place();
  // The same for a line or byte of the section at at with that header; its line is named
  // too when it is not the one named.
  std::string PlaceAt(int64_t line, int64_t byte, int64_t at, const std::string& head);
  // The same for a section read before, at its opening.
  std::string SectionPlace(int64_t at, const std::string& head);
  // The face after skip faces of the section at at (faces of nn nodes, -1 when each gives
  // its count), read again from the section's opening up to the face: a refusal after a
  // run of faces was read at once names the face, not where the run ended.
  std::string FacePlace(int64_t at, const std::string& head, int nn, int skip);
  // Face index index of a run (in its section's zone).
  std::string RunFacePlace(const vdm_FLUENTLibState::FaceRun& run, int index)
  {
    for (const vdm_FLUENTLibZone& z : s->zones)
      if (z.kind == 3 && z.at == run.at) return FacePlace(z.at, z.head, run.nn, index - run.from);
    return "";
  }
  // Where the file ends, for a refusal of what it lacks: "; the file ends at line N (byte
  // B)", and the section it ends inside when one was left there.
  std::string EndPlace();
  // A face or cell that does not hold together because the file ends inside its section
  // is refused with where the file ends.
  bool FailAtEnd()
  {
    if (!ended) return false;
    vdm_FLUENTLib_Fail(p, SYS_ERROR_FORMAT, EndCause().c_str());
    stop = true;
    return true;
  }
  // A declared count of nodes, cells or faces more than the file's bytes can hold: the file
  // ends before them (a cut copy), which the refusal says. kind names them.
  void FailCount(int section, int count, const char* kind);
  void FailFace(int face) { FailFaceAt(face, Place(), ""); }
  // place says where the face stands and why why it is refused (either may be empty).
  void FailFaceAt(int face, const std::string& place, const std::string& why)
  {
    if (FailBadField() || FailAtEnd()) return;
    const std::string text = "Bad grid or cell for face= " + std::to_string(face) + place + why;
    vdm_FLUENTLib_Fail(p, SYS_ERROR_FORMAT, text.c_str());
    stop = true;
  }

  // A face of a zone whose nodes are not those of element, a cell it names.
  void FailFaceOfCell(int face, int zone, int element)
  {
    int cell = 0;
    if (FailBadField() || FailAtEnd()) return;
    vis_ConnectElemAssoc(c, VIS_USERID, 1, &element, &cell);
    char text[128];
    std::snprintf(text, sizeof text,
                  "Bad grid or cell for face= %d: the face section of zone %d gives it to cell= "
                  "%d, whose nodes it does not join",
                  face, zone, cell);
    vdm_FLUENTLib_Fail(p, SYS_ERROR_FORMAT, text);
    stop = true;
  }

  // A cell its faces do not close.
  void FailCell(int element)
  {
    int cell = 0;
    if (FailBadField() || FailAtEnd()) return;
    vis_ConnectElemAssoc(c, VIS_USERID, 1, &element, &cell);
    // The cell is named with the section of its zone.
    std::string place;
    for (const vdm_FLUENTLibZone& z : s->zones)
      if (z.kind == 4 && cell >= z.first && cell <= z.last)
        place = SectionPlace(z.at, z.head) + ": the faces read do not close it";
    const std::string text = "Incomplete cell= " + std::to_string(cell) + place;
    vdm_FLUENTLib_Fail(p, SYS_ERROR_FORMAT, text.c_str());
    stop = true;
  }

  bool Enter()
  {
    int st = 0;
    vdm_FLUENTLibioEnterList(io, &st);
    Track(st);
    if (st != 1) return false;
    if (textmode) ++depth;
    return true;
  }
  bool textmode = true;
  // A list opened or closed where a value was expected moves the level the reader is at.
  void Track(int st)
  {
    if (st == 2) ended = true;
    if (st == 4) ++depth;
    if (st == 5) --depth;
  }
  void Mode(int m)
  {
    vdm_FLUENTLibioSetMode(io, m);
    textmode = m <= 2;
  }
  // A header list of integers; false when it does not read as one.
  bool Header(bool hex, int* v, int max, int* n)
  {
    *n = 0;
    Mode(hex ? 2 : 1);
    if (!Enter()) return false;
    for (;;) {
      int x = 0, st = 1;
      vdm_FLUENTLibioReadInt(io, &x, &st);
      Track(st);
      if (st == 5) return true;
      if (st != 1) return false;
      if (*n == 0) headzone = x, headread = true;
      if (*n < max) v[*n] = x;
      ++*n;
    }
  }
  // Binary reads report failures only: the status starts at 1.
  bool Int(int* v)
  {
    int st = 1;
    vdm_FLUENTLibioReadInt(io, v, &st);
    Track(st);
    return st == 1;
  }
  // n integers at once (a face's nodes and cells); false as Int when one fails.
  bool Ints(int* v, int n)
  {
    int st = 1;
    const int got = vdm_FLUENTLibioReadInts(io, v, n, &st);
    Track(st);
    return got == n;
  }
  bool Real(double* v)
  {
    int st = 1;
    vdm_FLUENTLibioReadReal(io, v, &st);
    Track(st);
    return st == 1;
  }
  // The body list in the section's encoding (hexadecimal integers in text).
  bool Body(bool hex)
  {
    Mode(s->binary ? s->binary : (hex ? 2 : 1));
    return Enter();
  }
  // To the end of the section; the reader is back at level 0 in text mode. A binary section
  // is passed over to its end line unless it has no body (a declaration).
  bool nobody = false;
  void End()
  {
    if (!stop) FailBadField();
    int st = 1;
    if (s->binary && !nobody) {
      Mode(s->binary);
      vdm_FLUENTLibioSkip(io, &st);
      depth = 0;
    }
    if (!textmode) Mode(1);
    while (depth > 0 && st != 2) {
      vdm_FLUENTLibioSkip(io, &st);
      --depth;
    }
    if (st == 2) ended = true;
    depth = 0;
    nobody = false;
    Mode(1);
  }

  void AddZone(int kind, int zone, int first, int last, int type);
  // The handlers of the reading passes.
  void Comment();
  void Dimension();
  void Machine();
  void Nodes();
  void Cells();
  void Faces();
  // Passes over a face run's body in pass 1 when pass 2 alone can check it; false to read it.
  bool SkipFaceBody(int first, int last, int nn);
  // Sizes pass 1's faces and node slots per cell for the cells declared.
  void CountFacesPerCell();
  void GridSize();
  void FaceTree();
  void Partners();
  void ZoneName();
  void CaseVariables();
  void ZoneConditions();
  void Data(int64_t pos, int sid);
  void Run();
};

// The zone kind of a zone id: 3 face, 4 cell, 0 unknown.
int vdm_FLUENTLib_ZoneKind(const vdm_FLUENTLibState* s, int zoneid);
// Element and local face whose nodes are the face's (0, 0 when none): enttype 2 edges, 3 faces.
void vdm_FLUENTLib_MatchFace(vis_Connect* c, int element, int enttype, const int* face, int nf,
                             int* local);
// Ends the materials, element properties and boundary values of the case settings.
void vdm_FLUENTLib_EndSettings(vdm_FLUENTLibState* s);
// The reading passes of Open (type 21).
void vdm_FLUENTLib_Open(vdm_FLUENTLib* p);
/* Refuses a file that does not read as sections: one of a form this reader does not take
 * says which, any other gives only its name (code, "filename= %s"). */
void vdm_FLUENTLib_RefuseFile(vdm_FLUENTLib* p, int code, const char* filename);
// Pass 2's data sections (300 and 314) and the node section of an appended file.
// header: field, zone, size, time levels, phase domain, first, last.
void vdm_FLUENTLib_DataSection(vdm_FLUENTLib* p, int64_t pos, int sectionid, const int* header);
// Defines the node position dataset of a node section at pos; true when defined.
bool vdm_FLUENTLib_NodePositions(vdm_FLUENTLib* p, int64_t pos);
// The pending face link, completed when a new dataset starts and at the end of pass 2.
void vdm_FLUENTLib_CompleteLink(vdm_FLUENTLib* p);
// Makes the state's cell runs from its complete cell map.
void vdm_FLUENTLib_CellRuns(vdm_FLUENTLibState* s);
// The links completed before the cells were assembled, given their local faces.
void vdm_FLUENTLib_ResolveLinks(vdm_FLUENTLib* p);
void vdm_FLUENTLib_ReadOwnDataset(vdm_FLUENTLib* p, int idst, void* data);
