#pragma once
// A model file opened through the kit library of its format and loaded into a vis_Model,
// for tests that write models with the kit writers and read the written files back.
#include <algorithm>
#include <string>
#include <vector>

#include "vdm/vdm_ABAFil.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ANSFil.h"
#include "vdm/vdm_ANSLib.h"
#include "vdm/vdm_CGNSVLib.h"
#include "vdm/vdm_D3DLib.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_FEMAPLib.h"
#include "vdm/vdm_FLUENTLib.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_PatLib.h"
#include "vdm/vdm_SDRCLib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"

namespace kittest {

// The file types the kit opens a model of and, for a writer's file type, the same.
enum class ModelFormat {
  kNastran,
  kAbaqus,
  kAnsys,
  kCgns,
  kFemap,
  kFluent,
  kPatran,
  kUniversal,
  kOutput2,
  kAnsysResult,
  kD3plot,
  kAbaqusResult
};

// A model file read through its library: code the first failure (0 when the model loaded).
struct ModelFile {
  ModelFormat format;
  void* lib = nullptr;
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_LMan* lman = vdm_LManBegin();
  vis_Model* model = vis_ModelBegin();
  int code = 0;

  ModelFile(ModelFormat f, const std::string& path) : format(f)
  {
    int type = 0;
    switch (f) {
      case ModelFormat::kNastran:
        lib = vdm_NASFilBegin(), type = 18;
        vdm_NASFilDataFun(static_cast<vdm_NASFil*>(lib), df);
        break;
      case ModelFormat::kAbaqus:
        lib = vdm_ABAFilBegin(), type = 13;
        vdm_ABAFilDataFun(static_cast<vdm_ABAFil*>(lib), df);
        break;
      case ModelFormat::kAnsys:
        lib = vdm_ANSFilBegin(), type = VDM_ANSFIL_FILETYPE;
        vdm_ANSFilDataFun(static_cast<vdm_ANSFil*>(lib), df);
        break;
      case ModelFormat::kCgns:
        lib = vdm_CGNSVLibBegin(), type = 26;
        vdm_CGNSVLibDataFun(static_cast<vdm_CGNSVLib*>(lib), df);
        break;
      case ModelFormat::kFemap:
        lib = vdm_FEMAPLibBegin(), type = 37;
        vdm_FEMAPLibDataFun(static_cast<vdm_FEMAPLib*>(lib), df);
        break;
      case ModelFormat::kFluent:
        lib = vdm_FLUENTLibBegin(), type = 21;
        vdm_FLUENTLibDataFun(static_cast<vdm_FLUENTLib*>(lib), df);
        break;
      case ModelFormat::kPatran:
        lib = vdm_PatLibBegin(), type = 20;
        vdm_PatLibDataFun(static_cast<vdm_PatLib*>(lib), df);
        break;
      case ModelFormat::kUniversal:
        lib = vdm_SDRCLibBegin(), type = 14;
        vdm_SDRCLibDataFun(static_cast<vdm_SDRCLib*>(lib), df);
        break;
      case ModelFormat::kOutput2:
        lib = vdm_NASLibBegin(), type = 10;
        vdm_NASLibDataFun(static_cast<vdm_NASLib*>(lib), df);
        break;
      case ModelFormat::kAnsysResult:
        lib = vdm_ANSLibBegin(), type = VDM_ANSLIB_FILETYPE;
        vdm_ANSLibDataFun(static_cast<vdm_ANSLib*>(lib), df);
        break;
      case ModelFormat::kD3plot:
        lib = vdm_D3DLibBegin(), type = 7;
        vdm_D3DLibDataFun(static_cast<vdm_D3DLib*>(lib), df);
        break;
      case ModelFormat::kAbaqusResult:
        lib = vdm_ABALibBegin(), type = 9;
        vdm_ABALibDataFun(static_cast<vdm_ABALib*>(lib), df);
        break;
    }
    vdm_DataFunOpen(df, 0, path.c_str(), type);
    code = vdm_DataFunError(df);
    if (code != 0) return;
    vdm_LManSetObject(lman, 6003, df);
    vdm_LManLoadModel(lman, model);
    code = vdm_LManError(lman);
  }
  ~ModelFile()
  {
    vis_ModelDelete(model);
    vis_ModelEnd(model);
    vdm_LManEnd(lman);
    if (code == 0 || lib) vdm_DataFunClose(df);
    vdm_DataFunEnd(df);
    switch (format) {
      case ModelFormat::kNastran:
        vdm_NASFilEnd(static_cast<vdm_NASFil*>(lib));
        break;
      case ModelFormat::kAbaqus:
        vdm_ABAFilEnd(static_cast<vdm_ABAFil*>(lib));
        break;
      case ModelFormat::kAnsys:
        vdm_ANSFilEnd(static_cast<vdm_ANSFil*>(lib));
        break;
      case ModelFormat::kCgns:
        vdm_CGNSVLibEnd(static_cast<vdm_CGNSVLib*>(lib));
        break;
      case ModelFormat::kFemap:
        vdm_FEMAPLibEnd(static_cast<vdm_FEMAPLib*>(lib));
        break;
      case ModelFormat::kFluent:
        vdm_FLUENTLibEnd(static_cast<vdm_FLUENTLib*>(lib));
        break;
      case ModelFormat::kPatran:
        vdm_PatLibEnd(static_cast<vdm_PatLib*>(lib));
        break;
      case ModelFormat::kUniversal:
        vdm_SDRCLibEnd(static_cast<vdm_SDRCLib*>(lib));
        break;
      case ModelFormat::kOutput2:
        vdm_NASLibEnd(static_cast<vdm_NASLib*>(lib));
        break;
      case ModelFormat::kAnsysResult:
        vdm_ANSLibEnd(static_cast<vdm_ANSLib*>(lib));
        break;
      case ModelFormat::kD3plot:
        vdm_D3DLibEnd(static_cast<vdm_D3DLib*>(lib));
        break;
      case ModelFormat::kAbaqusResult:
        vdm_ABALibEnd(static_cast<vdm_ABALib*>(lib));
        break;
    }
  }
  ModelFile(const ModelFile&) = delete;
  ModelFile& operator=(const ModelFile&) = delete;

  vis_Connect* Connect() const
  {
    void* c = nullptr;
    vis_ModelGetObject(model, 2080, &c);
    return static_cast<vis_Connect*>(c);
  }
};

// The model written as an OUTPUT2 file at path through the NASTRAN result library, as an
// export does it: the library opened for a new file, the model written, the library
// closed. The first code of the three steps.
inline int WriteOutput2(vis_Model* model, const std::string& path)
{
  vdm_NASLib* lib = vdm_NASLibBegin();
  vdm_NASLibSetStatus(lib, 2);
  vdm_NASLibOpen(lib, 0, path.c_str(), 10);
  int code = vdm_NASLibError(lib);
  if (code == 0) {
    vdm_NASLibWriteModel(lib, model);
    code = vdm_NASLibError(lib);
    vdm_NASLibClose(lib);
    const int closed = vdm_NASLibError(lib);
    if (code == 0) code = closed;
  }
  vdm_NASLibEnd(lib);
  return code;
}

// The model written as an ANSYS result file at path through the ANSYS result library (the
// library opened for a new file, the model written, the library closed). The first code.
inline int WriteAnsysResult(vis_Model* model, const std::string& path)
{
  vdm_ANSLib* lib = vdm_ANSLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_ANSLibDataFun(lib, df);
  vdm_DataFunSetStatus(df, 2);
  vdm_DataFunOpen(df, 0, path.c_str(), VDM_ANSLIB_FILETYPE);
  int code = vdm_DataFunError(df);
  if (code == 0) {
    vdm_DataFunWriteModel(df, model);
    code = vdm_DataFunError(df);
    vdm_DataFunClose(df);
    const int closed = vdm_DataFunError(df);
    if (code == 0) code = closed;
  }
  vdm_DataFunEnd(df);
  vdm_ANSLibEnd(lib);
  return code;
}

// The positions of a mesh's nodes, sorted: what a file read back holds whatever its order.
inline std::vector<std::vector<double>> SortedPositions(vis_Connect* c)
{
  int n = 0;
  vis_ConnectNumber(c, 1, &n);
  std::vector<std::vector<double>> nodes;
  for (int i = 1; i <= n; ++i) {
    double x[3] = {0, 0, 0};
    vis_ConnectCoordsdv(c, 1, &i, x);
    nodes.push_back({x[0], x[1], x[2]});
  }
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

}  // namespace kittest
