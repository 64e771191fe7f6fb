#pragma once
// Kit-internal: the library manager's record, shared by the files of its
// operations (state loading and saving, the exchange file).
#include "vdm/vdm_Classes.h"
#include "vdm/vdm_LMan.h"

#include <cstdint>
#include <string>  // for the attribute and value texts
#include <vector>  // for the link datasets read whole

typedef struct vsy_Dictionary vsy_Dictionary;
typedef struct vdm_Library vdm_Library;
typedef struct vdm_Dataset vdm_Dataset;

namespace vdm_lman {

// The one dataset of that exact name, -1 when none.
int FindDataset(vdm_Library* lib, const char* name);
int FindAttribute(vdm_Dataset* ds, const char* name);
// A string attribute's text, "" when missing or of another type.
std::string AttributeText(vdm_Dataset* ds, const char* name);
// The request takes every value whose name is an attribute of the dataset,
// converted to the value's own type.
void CopyValues(vdm_Dataset* ds, vis_RProp* request);
// Every value the request holds as an attribute of dataset idst.
void WriteValues(vdm_DataFun* df, int idst, vis_RProp* request);
bool HasValue(vis_RProp* request, const char* name);
// The attributes every saved result carries: the request's values, then
// "Contents" and "Category" (of the result type, with the request's mode
// when withmode) and "DataType" (dtname) where the request holds none.
void WriteStandard(vdm_DataFun* df, int idst, vis_RProp* request, int rtype, bool withmode,
                   const char* dtname);
// The request's string value of that name, "" when not set.
std::string ValueText(vis_RProp* request, const char* name);
bool LibraryHas(vdm_Library* lib, const std::string& name);
// A one-row integer dataset of the values.
void WriteInts(vdm_DataFun* df, const std::string& name, const std::vector<int>& values);
// The integer dataset of that name read whole, with its rows and columns;
// false after reporting (1 "Dataset not found= %s", 12 for a dataset that
// does not hold rows by columns integers) or when the library failed.
bool ReadInts(vdm_LMan* p, const char* fn, vdm_Library* lib, const std::string& name,
              std::vector<int>& values, int* nrow, int* ncol);
// The columns ids (1-based) of that integer dataset through the library's
// column read: values sized for the whole dataset, offsets (nids + 1) where
// each listed column starts, -1 where the library holds none, or offsets[0]
// -2 when the library delivered the whole dataset instead. False after
// reporting as ReadInts or when the library failed.
bool ReadIntCols(vdm_LMan* p, const char* fn, vdm_Library* lib, const std::string& name, int nids,
                 const int* ids, std::vector<int>& values, std::vector<int64_t>& offsets);

}  // namespace vdm_lman
