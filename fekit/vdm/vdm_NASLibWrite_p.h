#pragma once
/* What the OUTPUT2 model and result writers of vdm_NASLib share: the run of
 * one logical record per record key, the data block frame of the model
 * blocks and the element type codes of the element result tables. */

#include "vdm/vdm_NASLib.h"

#include <cstring>
#include <map>
#include <vector>

#include "writers/vis_NASFwt_p.h"

typedef struct vis_Model vis_Model;
typedef struct vis_Connect vis_Connect;
typedef struct vsy_HashTable vsy_HashTable;

namespace naswrite {

// Entries of one kind go into one logical record that starts with the
// three-word key of the kind; a new record starts whenever the key changes.
// A record is opened only when its first entry comes, so no record is ever
// written empty.
class RecordRun {
 public:
  explicit RecordRun(vdm_NASop2io* io) : m_io(io) {}
  ~RecordRun() { Close(); }
  RecordRun(const RecordRun&) = delete;
  RecordRun& operator=(const RecordRun&) = delete;

  void Entry(const int key[3], int n, const void* words);
  void Close();

 private:
  vdm_NASop2io* m_io;
  int m_key[3] = {0, 0, 0};
  bool m_open = false;
};

// The head of a model data block (trailer 101, 0, 2048, 8, 0, 0, 0, no
// header values) and its end: the 65535 record and the block tail.
void ModelBlockHead(vdm_NASop2io* io, const char* name, const char* hname);
void ModelBlockEnd(vdm_NASop2io* io);

// Single-precision words of doubles, and a real in an integer word.
inline int RealWord(double v)
{
  const float f = float(v);
  int w;
  std::memcpy(&w, &f, 4);
  return w;
}
// Four characters as one word, as they stand in memory.
inline int TextWord(const char* four)
{
  int w;
  std::memcpy(&w, four, 4);
  return w;
}

// Whether system cid of the table is written with the model (id 0 and
// ids the table does not hold count as written); a grid naming one that is
// not gets displacement system 0.
bool CoordSysWritten(vsy_HashTable* systems, int cid);

// The model's parts the block writers read.
vis_Connect* ModelConnect(vis_Model* model);

// Whether element e is a rod (a line of kind 4 with special type 1, or a truss) and, when it
// is, whether it was read from a CTUBE card (tube): its property is a PROD or PTUBE entry.
bool RodElement(vis_Connect* c, int e, bool* tube);

// Whether element e is a plane continuum element (plane stress or strain) that goes as a
// shell entry (CQUAD4, CTRIA3 and their quadratic forms).
bool PlaneElement(vis_Connect* c, int e);

// The thickness of the shell entry of plane elements of property pid: the property's, or
// 1.0 when it gives none (madeUp, when not NULL, then set).
double PlaneThickness(vis_Model* model, int pid, bool* madeUp);

// The properties and materials the export adds so that it names none it does not hold, as
// the bulk-data deck writer adds them: a neutral property for the elements the model gives
// none (pids: the property id each element's entry names, by index - 1), a neutral
// material for property entries that name none, or one the file holds no entry of (named:
// each material id the property entries name, with the kinds of entry naming it).
struct Supplied {
  vis_nasfwt::Supply supply;
  std::vector<int> pids;
  int maxpropid = 0;
  int maxmatid = 0;
  int neutralMid = 0;
  std::map<int, int> named;
  // The material a structural property entry names: its own, or the neutral one.
  int Material(int mid);
};
// The properties of the elements whose entries the export writes, and the ids they name.
void SupplyProperties(vdm_NASLib* lib, vis_Model* model, Supplied* s);

// GEOM3S and GEOM4S, EPTS and MPT.
void WriteGEOM3S(vdm_NASLib* lib, vis_Model* model);
void WriteGEOM4S(vdm_NASLib* lib, vis_Model* model);
void WriteEPTS(vdm_NASLib* lib, vis_Model* model, Supplied* s);
void WriteMPT(vdm_NASLib* lib, vis_Model* model, const Supplied& s);

// The result tables. The approach code of a solution code (1 statics, 2
// modes, 5 frequency, 6 transient, 8 buckling, 9 complex modes); the
// 146-word identification record of a dataset (title, subtitle and label
// from the request's texts 12, 13 and 18) and its logical record.
int ApproachCode(int solution);
void IdentRecord(vis_RProp* rprop, int approach, int tablecode, int elemcode, int format,
                 int perentry, int words[146]);
void WriteIdent(vdm_NASop2io* io, const int words[146]);
// A staged dataset into state (false after reporting under Close).
bool LoadStaged(vdm_NASLib* lib, vis_State* state, vis_RProp* rprop, const char* name, int enttype,
                int subtype);
// Ends the staging library, its table and manager and removes its file.
void NASStageEnd(vdm_NASLib* lib);
}  // namespace naswrite
