// Models of arbitrary exchange-file bytes, loaded through the tests' own library, written by
// every model writer of the kit: NASTRAN, Abaqus and ANSYS decks, LS-DYNA keyword decks,
// Patran neutral files, universal files and Fluent cases through the model's write, STL
// (both forms) and OBJ from its connectivity, and OUTPUT2 through the NASTRAN result library. Whatever the model holds, a writer stays
// within its buffers and either writes its file or reports a code.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../fekit/KitTestLibrary.h"
#include "FuzzFile.h"
#include "FuzzKit.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_NASLib.h"
#include "vis/vis_Model.h"
#include "writers/vis_FLUENTLwt.h"
#include "writers/vis_STLFwt.h"

namespace {

bool WrittenOrRefused(int code, const std::string& path)
{
  if (code != 0) return true;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// Init of the Fluent case writer, every zone read back through the accessors into arrays of
// exactly the sizes the zone parameters give (so a count that disagrees with its list runs
// out of its array), the case written, and the zone model released twice.
void FluentSteps(vis_Model* model)
{
  vis_FLUENTLwt* w = vis_FLUENTLwtBegin();
  if (!w) return;
  vis_FLUENTLwtInit(w, model);
  vis_FLUENTLwtError(w);
  int nc = 0, nf = 0, nn = 0, dim = 0, zc = 0, zf = 0;
  vis_FLUENTLwtNumEntities(w, &nc, &nf, &nn);
  vis_FLUENTLwtDimension(w, &dim);
  vis_FLUENTLwtNumCellZone(w, &zc);
  vis_FLUENTLwtNumFaceZone(w, &zf);
  fuzz::Require(dim == 2 || dim == 3);
  int cells = 0;
  for (int z = 1; z <= zc; ++z) {
    int first = 0, last = -1, type = 0, elemtype = 0, id = 0;
    vis_FLUENTLwtCellZoneParam(w, z, &first, &last, &type, &elemtype);
    fuzz::Require(first == cells + 1 && last >= first);
    const size_t count = size_t(last - first + 1);
    std::vector<int> types(count), elems(count), modelelems(count);
    vis_FLUENTLwtCellZoneType(w, z, types.data());
    vis_FLUENTLwtCellZoneElem(w, z, elems.data());
    vis_FLUENTLwtCellZoneModelElem(w, z, modelelems.data());
    char name[256];
    vis_FLUENTLwtCellZoneName(w, z, name);
    fuzz::Require(std::strlen(name) < 256 && !std::strchr(name, '(') && !std::strchr(name, ')'));
    vis_FLUENTLwtCellZoneId(w, z, &id);
    cells = last;
  }
  fuzz::Require(cells == nc);
  int faces = 0;
  for (int z = 1; z <= zf; ++z) {
    int first = 0, last = -1, bctype = 0, facetype = 0, id = 0;
    vis_FLUENTLwtFaceZoneParam(w, z, &first, &last, &bctype, &facetype);
    fuzz::Require(first == faces + 1 && last >= first);
    const size_t count = size_t(last - first + 1);
    std::vector<int> counts(count), cell0(count), cell1(count);
    vis_FLUENTLwtFaceZoneType(w, z, counts.data());
    size_t total = 0;
    for (int n : counts) total += size_t(n);
    std::vector<int> nodes(total);
    vis_FLUENTLwtFaceZone(w, z, nodes.data(), cell0.data(), cell1.data());
    for (int n : nodes) fuzz::Require(n >= 1 && n <= nn);
    for (size_t k = 0; k < count; ++k)
      fuzz::Require(cell0[k] >= 1 && cell0[k] <= nc && cell1[k] >= 0 && cell1[k] <= nc);
    char name[256];
    vis_FLUENTLwtFaceZoneName(w, z, name);
    fuzz::Require(std::strlen(name) < 256 && !std::strchr(name, '(') && !std::strchr(name, ')'));
    vis_FLUENTLwtFaceZoneId(w, z, &id);
    faces = last;
  }
  fuzz::Require(zf == 0 || faces == nf);
  std::vector<double> xyz(size_t(nn) * size_t(dim));
  vis_FLUENTLwtCoordsdv(w, xyz.data());
  const std::string out = fuzz::ScratchFile("writers-out-fluent");
  std::remove(out.c_str());
  vis_FLUENTLwtWriteModel(w, model, out.c_str());
  fuzz::Require(WrittenOrRefused(vis_FLUENTLwtError(w), out));
  vis_FLUENTLwtTerm(w);
  vis_FLUENTLwtTerm(w);
  vis_FLUENTLwtEnd(w);
}

// The model exported as OUTPUT2 through the NASTRAN result library: written, or refused
// with a code (ids that repeat, a file that cannot be made).
void Output2Steps(vis_Model* model)
{
  vdm_NASLib* lib = vdm_NASLibBegin();
  if (!lib) return;
  const std::string out = fuzz::ScratchFile("writers-out-op2");
  std::remove(out.c_str());
  vdm_NASLibSetStatus(lib, 2);
  vdm_NASLibOpen(lib, 0, out.c_str(), 10);
  if (vdm_NASLibError(lib) == 0) {
    vdm_NASLibWriteModel(lib, model);
    const int code = vdm_NASLibError(lib);
    vdm_NASLibClose(lib);
    fuzz::Require(WrittenOrRefused(code ? code : vdm_NASLibError(lib), out));
  }
  vdm_NASLibEnd(lib);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  if (size > 65536) return 0;
  const std::string& path = fuzz::ScratchFile("writers-model");
  if (!fuzz::WriteScratch(path, data, size)) return 0;
  kittest::KitTestLibrary* lib = kittest::KitTestLibraryBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  kittest::KitTestLibraryDataFun(lib, df);
  vdm_DataFunOpen(df, 0, "fuzz.lib", 55);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vdm_LManImport(lman, path.c_str());
  vdm_LManError(lman);
  // The library answers the counts of what was imported: without them no model loads.
  kittest::KitTestLibraryCountEntities(lib);
  vis_Model* model = vis_ModelBegin();
  vdm_LManLoadModel(lman, model);
  if (vdm_LManError(lman) == 0) {
    for (int type : {13, 14, 18, 20, 21, 22, 25}) {
      const std::string out = fuzz::ScratchFile("writers-out-") + std::to_string(type);
      std::remove(out.c_str());
      vis_ModelWrite(model, type, out.c_str());
      fuzz::Require(WrittenOrRefused(vis_ModelError(model), out));
    }
    FluentSteps(model);
    Output2Steps(model);
    void* connect = nullptr;
    vis_ModelGetObject(model, 2080, &connect);
    if (connect) {
      for (int form : {11, 12}) {
        const std::string out = fuzz::ScratchFile("writers-out-stl") + std::to_string(form);
        vis_STLFwt* w = vis_STLFwtBegin();
        if (!w) continue;
        vis_STLFwtSetParami(w, form);
        vis_STLFwtWriteModel(w, model, out.c_str());
        fuzz::Require(WrittenOrRefused(vis_STLFwtError(w), out));
        vis_STLFwtEnd(w);
      }
      const std::string out = fuzz::ScratchFile("writers-out-obj");
      vis_OBJFwt* w = vis_OBJFwtBegin();
      if (w) {
        vis_OBJFwtWriteModel(w, model, out.c_str());
        fuzz::Require(WrittenOrRefused(vis_OBJFwtError(w), out));
        vis_OBJFwtEnd(w);
      }
    }
  }
  vis_ModelDelete(model);
  vis_ModelEnd(model);
  vdm_LManEnd(lman);
  vdm_DataFunEnd(df);
  kittest::KitTestLibraryEnd(lib);
  return 0;
}
