/*
 * Opens a CGNS file through vdm_CGNSVLib and answers questions about it in plain C++ values. The
 * constructor opens the file and fetches its mesh, the destructor closes and ends the library.
 * Mesh queries go through the vis_Connect taken at opening, dataset queries through the library. A
 * dataset is found by name, turned into a zero-based index, and read by that index.
 */
#pragma once
// A CGNS file opened with the CGNS library of the kit, with queries of its mesh and its
// datasets, for the tests that read files written here or real ones.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "vdm/vdm_CGNSVLib.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"

namespace cgnsfix {

// An opened library with its mesh.
struct CgOpened {
  vdm_CGNSVLib* lib = vdm_CGNSVLibBegin();
  vis_Connect* mesh = nullptr;
  int error = 0;
  CgOpened(const std::string& path, int flags = 0)
  {
    vdm_CGNSVLibSetFlags(lib, flags);
    vdm_CGNSVLibOpen(lib, 0, path.c_str(), 26);
    // Taken before the mesh is requested, so it holds the outcome of the opening itself.
    error = vdm_CGNSVLibError(lib);
    vdm_CGNSVLibGetConnect(lib, &mesh);
  }
  ~CgOpened()
  {
    vdm_CGNSVLibClose(lib);
    vdm_CGNSVLibError(lib);
    vdm_CGNSVLibEnd(lib);
  }
  int Count(int type)
  {
    // Starts at -1, so a count that was not filled in differs from a true zero.
    int n = -1;
    vdm_CGNSVLibGetNumEntities(lib, type, &n);
    return n;
  }
  std::vector<int> Nodes(int e)
  {
    int n = 0;
    // The count comes back together with the nodes, so the room is made first and cut to n
    // afterwards.
    std::vector<int> v(512);
    vis_ConnectElemNode(mesh, e, &n, v.data());
    v.resize(size_t(n));
    return v;
  }
  std::array<double, 3> Xyz(int node)
  {
    std::array<double, 3> x{};
    vis_ConnectCoordsdv(mesh, 1, &node, x.data());
    return x;
  }
  int Shape(int e)
  {
    int s = 0, a = 0, b = 0, c = 0;
    vis_ConnectTopology(mesh, e, &s, &a, &b, &c);
    return s;
  }
  int Assoc(int type, int e)
  {
    int v = 0;
    vis_ConnectElemAssoc(mesh, type, 1, &e, &v);
    return v;
  }
  std::string PartName(int part)
  {
    char name[256] = {0};
    vis_ConnectPartName(mesh, part, name);
    return name;
  }
  std::vector<std::string> DatasetNames()
  {
    vdm_Library* l = nullptr;
    vdm_CGNSVLibGetLibrary(lib, &l);
    int n = 0;
    vdm_LibraryGetNumDatasets(l, &n);
    std::vector<std::string> names;
    // The position of a name in the result is the index that Dataset and Read use.
    for (int i = 0; i < n; ++i) {
      char name[256] = {0};
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_CGNSVLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
      names.push_back(name);
    }
    return names;
  }
  int Index(const std::string& name)
  {
    const auto names = DatasetNames();
    const auto it = std::find(names.begin(), names.end(), name);
    // -1 when no dataset has the name; of equal names the first one counts.
    return it == names.end() ? -1 : int(it - names.begin());
  }
  vdm_Dataset* Dataset(int idst)
  {
    vdm_Library* l = nullptr;
    vdm_CGNSVLibGetLibrary(lib, &l);
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(l, idst, &ds);
    return ds;
  }
  // The values of a dataset as doubles, whatever its precision.
  std::vector<double> Read(const std::string& name)
  {
    const int idst = Index(name);
    EXPECT_GE(idst, 0) << name;
    // EXPECT_GE does not end the function, so a missing name returns an empty vector here.
    if (idst < 0) return {};
    char n[256] = {0};
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_CGNSVLibInqDataset(lib, idst, n, &lrec, &nrow, &ncol, &type);
    std::vector<double> out(static_cast<size_t>(lrec));
    // Type 4 is read straight into the doubles; other types are read as floats and widened one by
    // one.
    if (type == 4) {
      vdm_CGNSVLibReadDataset(lib, idst, out.data());
    } else {
      std::vector<float> f(static_cast<size_t>(lrec));
      vdm_CGNSVLibReadDataset(lib, idst, f.data());
      for (size_t i = 0; i < f.size(); ++i) out[i] = f[i];
    }
    return out;
  }
};

}  // namespace cgnsfix
