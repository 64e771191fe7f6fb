// The CGNS mid-level library is loaded on the first CGNS call, not at program start: it
// brings the HDF5 library and some twenty libraries below that (network, TLS, directory
// clients), whose loading and relocation cost every start about 500 page faults and 6 ms,
// also for runs that never read CGNS. Every CGNS function the kit calls is defined here
// under its own name and passes the call on to the library's function; without the library
// each returns CG_ERROR and cg_get_error says why.
#include <cgns_io.h>
#include <cgnslib.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "vdm/vdm_CGNSVLib_p.h"
#include "vsy/vsy_LazyLibrary_p.h"

#ifndef VDM_CGNS_LIBRARY_NAME
// A definition made before this point, for example on the compiler's command line, takes
// precedence over this default.
#define VDM_CGNS_LIBRARY_NAME "libcgns.so"
#endif

namespace {

// The local static is built when control first gets here, and the language lets just one thread
// build it. All entries below share this one object. A call made during another file's static
// initialisation also finds it ready, which a namespace-scope object would not guarantee.
vsy_LazyLibrary& CgLibrary()
{
  static vsy_LazyLibrary library(VDM_CGNS_LIBRARY_NAME, "CGNS");
  return library;
}

}  // namespace

// The library's own error setter, exported but not in its public header: a read the kit
// refuses leaves its reason where cg_get_error finds it.
extern "C" void cgi_error(const char* format, ...);
// Its node of the position cg_goto reached, exported but not in its public header either.
extern "C" int cgi_posit_id(double* posit_id);

// The name must be spelled exactly as the library exports it. The result can be null, so each use
// below tests it before the call, through CgCall or by hand.
#define VDM_CG_ENTRY(name) VSY_LAZY_ENTRY(CgLibrary(), name)

namespace {

// The library's answer, or CG_ERROR when it or the function is missing.
template <typename Entry, typename... Args>
int CgCall(Entry entry, Args... args)
{
  // Arguments are passed by value, which suits C signatures made of numbers and pointers; an
  // output pointer still points at the caller's variable. When entry is null nothing is written
  // through those pointers, so a caller must look at the returned code before it reads any output.
  return entry ? entry(args...) : CG_ERROR;
}

}  // namespace

// Lets a caller find out whether CGNS can be used before it makes any CGNS call. The result and
// the reason come straight from the shared library object, the same one that cg_get_error asks.
bool vdm_CGNSVLib_LoadLibrary(std::string* why)
{
  return CgLibrary().Load(why);
}

// The node depends on the position the library holds, so a successful cg_goto has to come first. A
// missing library, a missing function and a failed lookup all give false, and node is then not to
// be used.
bool vdm_CGNSVLib_PositionNode(double* node)
{
  // The signature comes from the declaration above, not from a CGNS header. Nothing compares it
  // with the library's own when the symbol is found at run time, so the two must be kept equal by
  // hand.
  const auto call = VDM_CG_ENTRY(cgi_posit_id);
  return call && call(node) == CG_OK;
}

// Reads coordinates without the array check that cg_coord_read below makes, so it suits an array
// that has already passed that check. A coordinate read in ten ranges runs the check ten times
// through cg_coord_read and not at all through here.
int vdm_CGNSVLib_CoordReadSound(int fn, int B, int Z, const char* coordname,
                                CGNS_ENUMT(DataType_t) type, const cgsize_t* rmin,
                                const cgsize_t* rmax, void* coord)
{
  // The macro yields the library's function. A plain call of cg_coord_read at this point would run
  // the checked definition further down instead.
  return CgCall(VDM_CG_ENTRY(cg_coord_read), fn, B, Z, coordname, type, rmin, rmax, coord);
}

// The counterpart for a range of elements of one fixed-size section, without the section check of
// cg_elements_partial_read. The caller must have had the section checked before.
int vdm_CGNSVLib_ElementsPartialReadSound(int fn, int B, int Z, int S, cgsize_t start, cgsize_t end,
                                          cgsize_t* elements)
{
  // The null stands in the place of the parent data, which this form has no parameter for. A
  // caller that wants parent data has to use cg_elements_partial_read, which also hands that
  // pointer to its check.
  return CgCall(VDM_CG_ENTRY(cg_elements_partial_read), fn, B, Z, S, start, end, elements,
                static_cast<cgsize_t*>(nullptr));
}

// The form for sections whose elements vary in size and are found through offsets. There is one
// offset more than there are elements: the range 11 to 14 holds four elements and needs room for
// five offsets.
int vdm_CGNSVLib_PolyElementsPartialReadSound(int fn, int B, int Z, int S, cgsize_t start,
                                              cgsize_t end, cgsize_t* elements, cgsize_t* offsets)
{
  return CgCall(VDM_CG_ENTRY(cg_poly_elements_partial_read), fn, B, Z, S, start, end, elements,
                offsets, static_cast<cgsize_t*>(nullptr));
}

// Puts a text where the library keeps its own last error, so that callers learn of a refusal by
// the kit and of a library failure in the same way. Without the library the text is dropped, and
// cg_get_error reports the failed load instead.
void vdm_CGNSVLib_SetLibraryError(const std::string& text)
{
  const auto call = VDM_CG_ENTRY(cgi_error);
  // The text goes in as an argument and not as the format. A percent sign in it, as in a node
  // named "50%d", would otherwise be taken as a conversion with no argument behind it.
  if (call) call("%s", text.c_str());
}

extern "C" {

// Gives the library's text when its function is found, and otherwise a text made on this side. One
// of the possible results is a string literal, so callers must neither change nor free what they
// get.
const char* cg_get_error()
{
  const auto call = VDM_CG_ENTRY(cg_get_error);
  if (call) return call();
  // Reached only when the entry is null. A load that succeeds here means that just the function is
  // missing; a load that fails means there is no library, and its stored failure is the answer.
  return CgLibrary().Load(nullptr) ? "the CGNS library has no cg_get_error"
                                   : CgLibrary().Failure().c_str();
}

// The library's variadic walk takes (label, index) pairs up to "end" or an empty label;
// its list form is the same walk, so the pairs are gathered here and handed over as lists.
int cg_goto(int file_number, int B, ...)
{
  // A variadic function cannot pass its arguments on to another variadic one, so the lookup is for
  // cg_golist. Leaving before va_start also means that no va_end is owed on this path.
  const auto call = VDM_CG_ENTRY(cg_golist);
  if (!call) return CG_ERROR;
  // Only the pointers are stored, not the strings. The caller's labels have to live until the call
  // at the end returns, which arguments of a running call do.
  char* labels[CG_MAX_GOTO_DEPTH];
  int indices[CG_MAX_GOTO_DEPTH];
  // For cg_goto(fn, 1, "Zone_t", 2, "FlowSolution_t", 1, "end") the loop ends with depth 2, labels
  // Zone_t and FlowSolution_t, and indices 2 and 1. For cg_goto(fn, 1, "end") depth stays 0, which
  // means the base itself.
  int depth = 0;
  va_list pairs;
  va_start(pairs, B);
  // The bound is tested before a label is fetched, so neither array is written past its end. When
  // all slots are filled, the closing "end" stays unread, which va_end permits.
  while (depth < CG_MAX_GOTO_DEPTH) {
    char* label = va_arg(pairs, char*);
    // The label is tested before its index is fetched because no index follows the end mark, and
    // reading an argument that was not passed is undefined. The null test must come before the
    // look at the first character. Only these two spellings end the list: "End" would count as a
    // label, and an int would be read after it.
    if (!label || !label[0] || std::strcmp(label, "end") == 0 || std::strcmp(label, "END") == 0)
      break;
    labels[depth] = label;
    // va_arg reads exactly an int. A caller must not pass a cgsize_t index where that type has 64
    // bits.
    indices[depth] = va_arg(pairs, int);
    depth++;
  }
  // Both the break and the full arrays lead here, so each va_start is matched. The pairs are
  // already copied out, and the list is no longer needed for the call.
  va_end(pairs);
  return call(file_number, B, depth, labels, indices);
}

// Tells how many values the section's connectivity holds, which is the size a caller needs for
// elements before cg_elements_read.
int cg_ElementDataSize(int file_number, int B, int Z, int S, cgsize_t* ElementDataSize)
{
  return CgCall(VDM_CG_ENTRY(cg_ElementDataSize), file_number, B, Z, S, ElementDataSize);
}

int cg_1to1_periodic_read(int file_number, int B, int Z, int Ii, float* RotationCenter,
                          float* RotationAngle, float* Translation)
{
  return CgCall(VDM_CG_ENTRY(cg_1to1_periodic_read), file_number, B, Z, Ii, RotationCenter,
                RotationAngle, Translation);
}

// The sizes of the outputs follow from the zone's index dimension: in a 3D zone range and
// donor_range take six values each, two corners of three indices, and transform takes three.
int cg_1to1_read(int fn, int B, int Z, int Ii, char* connectname, char* donorname, cgsize_t* range,
                 cgsize_t* donor_range, int* transform)
{
  return CgCall(VDM_CG_ENTRY(cg_1to1_read), fn, B, Z, Ii, connectname, donorname, range,
                donor_range, transform);
}

int cg_array_info(int A, char* ArrayName, CGNS_ENUMT(DataType_t) * DataType, int* DataDimension,
                  cgsize_t* DimensionVector)
{
  return CgCall(VDM_CG_ENTRY(cg_array_info), A, ArrayName, DataType, DataDimension,
                DimensionVector);
}

// A counts the arrays under the node that cg_goto reached last, and both the check and the read
// rely on that position. The check must therefore leave the position as it found it, or the read
// would take an array of another node. On refusal Data is untouched.
int cg_array_read(int A, void* Data)
{
  if (!vdm_CGNSVLib_ArraySound(A)) return CG_ERROR;
  return CgCall(VDM_CG_ENTRY(cg_array_read), A, Data);
}

// The type is that of the values in memory, so Data must be sized for it and not for the type
// stored in the file. The check is not told this type and cannot judge the buffer.
int cg_array_read_as(int A, CGNS_ENUMT(DataType_t) type, void* Data)
{
  if (!vdm_CGNSVLib_ArraySound(A)) return CG_ERROR;
  return CgCall(VDM_CG_ENTRY(cg_array_read_as), A, type, Data);
}

// No write in this file is checked beforehand; the checks belong to reads, where the sizes come
// from a file. Data must hold as many values as the product of the DataDimension entries of
// DimensionVector, for example 12 for {3, 4}.
int cg_array_write(const char* ArrayName, CGNS_ENUMT(DataType_t) DataType, int DataDimension,
                   const cgsize_t* DimensionVector, const void* Data)
{
  return CgCall(VDM_CG_ENTRY(cg_array_write), ArrayName, DataType, DataDimension, DimensionVector,
                Data);
}

int cg_axisym_read(int file_number, int B, float* ref_point, float* axis)
{
  return CgCall(VDM_CG_ENTRY(cg_axisym_read), file_number, B, ref_point, axis);
}

int cg_axisym_write(int file_number, int B, float const* ref_point, float const* axis)
{
  return CgCall(VDM_CG_ENTRY(cg_axisym_write), file_number, B, ref_point, axis);
}

int cg_base_read(int file_number, int B, char* basename, int* cell_dim, int* phys_dim)
{
  return CgCall(VDM_CG_ENTRY(cg_base_read), file_number, B, basename, cell_dim, phys_dim);
}

int cg_base_write(int file_number, const char* basename, int cell_dim, int phys_dim, int* B)
{
  return CgCall(VDM_CG_ENTRY(cg_base_write), file_number, basename, cell_dim, phys_dim, B);
}

int cg_bcdata_write(int file_number, int B, int Z, int BC, int Dset,
                    CGNS_ENUMT(BCDataType_t) BCDataType)
{
  return CgCall(VDM_CG_ENTRY(cg_bcdata_write), file_number, B, Z, BC, Dset, BCDataType);
}

int cg_biter_read(int file_number, int B, char* bitername, int* nsteps)
{
  return CgCall(VDM_CG_ENTRY(cg_biter_read), file_number, B, bitername, nsteps);
}

int cg_biter_write(int file_number, int B, const char* bitername, int nsteps)
{
  return CgCall(VDM_CG_ENTRY(cg_biter_write), file_number, B, bitername, nsteps);
}

int cg_boco_gridlocation_write(int file_number, int B, int Z, int BC,
                               CGNS_ENUMT(GridLocation_t) location)
{
  return CgCall(VDM_CG_ENTRY(cg_boco_gridlocation_write), file_number, B, Z, BC, location);
}

// npnts and NormalListSize are what a caller needs to size the two buffers of cg_boco_read, so
// this call comes before that one.
int cg_boco_info(int fn, int B, int Z, int BC, char* boconame, CGNS_ENUMT(BCType_t) * bocotype,
                 CGNS_ENUMT(PointSetType_t) * ptset_type, cgsize_t* npnts, int* NormalIndex,
                 cgsize_t* NormalListSize, CGNS_ENUMT(DataType_t) * NormalDataType, int* ndataset)
{
  return CgCall(VDM_CG_ENTRY(cg_boco_info), fn, B, Z, BC, boconame, bocotype, ptset_type, npnts,
                NormalIndex, NormalListSize, NormalDataType, ndataset);
}

// A null NormalList means that the normals are not wanted. The check is told which case applies
// through its last argument, so it can be limited to what will really be read.
int cg_boco_read(int fn, int B, int Z, int BC, cgsize_t* pnts, void* NormalList)
{
  if (!vdm_CGNSVLib_BCPointsSound(fn, B, Z, BC, NormalList != nullptr)) return CG_ERROR;
  return CgCall(VDM_CG_ENTRY(cg_boco_read), fn, B, Z, BC, pnts, NormalList);
}

int cg_boco_write(int file_number, int B, int Z, const char* boconame,
                  CGNS_ENUMT(BCType_t) bocotype, CGNS_ENUMT(PointSetType_t) ptset_type,
                  cgsize_t npnts, const cgsize_t* pnts, int* BC)
{
  return CgCall(VDM_CG_ENTRY(cg_boco_write), file_number, B, Z, boconame, bocotype, ptset_type,
                npnts, pnts, BC);
}

int cg_close(int fn)
{
  return CgCall(VDM_CG_ENTRY(cg_close), fn);
}

// Depending on the option, value is a real pointer or a number cast to one. It is passed on
// untouched and must not be dereferenced here.
int cg_configure(int what, void* value)
{
  return CgCall(VDM_CG_ENTRY(cg_configure), what, value);
}

// npnts and ndata_donor give the sizes for the two buffers of cg_conn_read, and the donor's data
// type is its donor_datatype argument.
int cg_conn_info(int file_number, int B, int Z, int Ii, char* connectname,
                 CGNS_ENUMT(GridLocation_t) * location, CGNS_ENUMT(GridConnectivityType_t) * type,
                 CGNS_ENUMT(PointSetType_t) * ptset_type, cgsize_t* npnts, char* donorname,
                 CGNS_ENUMT(ZoneType_t) * donor_zonetype,
                 CGNS_ENUMT(PointSetType_t) * donor_ptset_type,
                 CGNS_ENUMT(DataType_t) * donor_datatype, cgsize_t* ndata_donor)
{
  return CgCall(VDM_CG_ENTRY(cg_conn_info), file_number, B, Z, Ii, connectname, location, type,
                ptset_type, npnts, donorname, donor_zonetype, donor_ptset_type, donor_datatype,
                ndata_donor);
}

int cg_conn_periodic_read(int file_number, int B, int Z, int Ii, float* RotationCenter,
                          float* RotationAngle, float* Translation)
{
  return CgCall(VDM_CG_ENTRY(cg_conn_periodic_read), file_number, B, Z, Ii, RotationCenter,
                RotationAngle, Translation);
}

// As with the normals of a boundary condition, the check learns from the null test whether donor
// data is to be read along with the points.
int cg_conn_read(int file_number, int B, int Z, int Ii, cgsize_t* pnts,
                 CGNS_ENUMT(DataType_t) donor_datatype, cgsize_t* donor_data)
{
  if (!vdm_CGNSVLib_ConnPointsSound(file_number, B, Z, Ii, donor_data != nullptr)) return CG_ERROR;
  return CgCall(VDM_CG_ENTRY(cg_conn_read), file_number, B, Z, Ii, pnts, donor_datatype,
                donor_data);
}

int cg_coord_info(int fn, int B, int Z, int C, CGNS_ENUMT(DataType_t) * type, char* coordname)
{
  return CgCall(VDM_CG_ENTRY(cg_coord_info), fn, B, Z, C, type, coordname);
}

// The check looks at the array as a whole and is not given the range: for "CoordinateX" it gets
// the path "GridCoordinates/CoordinateX". A null name must not reach the string concatenation, so
// it skips the check and goes on to the library as it is.
int cg_coord_read(int fn, int B, int Z, const char* coordname, CGNS_ENUMT(DataType_t) type,
                  const cgsize_t* rmin, const cgsize_t* rmax, void* coord)
{
  // The library reads a zone's coordinates from its grid of this name.
  if (coordname &&
      !vdm_CGNSVLib_ZoneArraySound(fn, B, Z, std::string("GridCoordinates/") + coordname))
    return CG_ERROR;
  return CgCall(VDM_CG_ENTRY(cg_coord_read), fn, B, Z, coordname, type, rmin, rmax, coord);
}

// Leads from a file opened with cg_open to the node-level cgio functions below. The number remains
// part of that open file and ends with cg_close; cgio_close_file is for numbers that came from
// cgio_open_file.
int cg_get_cgio(int fn, int* cgio_num)
{
  return CgCall(VDM_CG_ENTRY(cg_get_cgio), fn, cgio_num);
}

// The cgio functions return 0 for success and other codes for failure. CG_ERROR is not 0, so a
// missing library reads as a failure here too.
int cgio_open_file(const char* filename, int file_mode, int file_type, int* cgio_num)
{
  return CgCall(VDM_CG_ENTRY(cgio_open_file), filename, file_mode, file_type, cgio_num);
}

int cgio_close_file(int cgio_num)
{
  return CgCall(VDM_CG_ENTRY(cgio_close_file), cgio_num);
}

int cgio_get_file_type(int cgio_num, int* file_type)
{
  return CgCall(VDM_CG_ENTRY(cgio_get_file_type), cgio_num, file_type);
}

int cgio_get_node_id(int cgio_num, double pid, const char* name, double* id)
{
  return CgCall(VDM_CG_ENTRY(cgio_get_node_id), cgio_num, pid, name, id);
}

int cgio_number_children(int cgio_num, double id, int* num_children)
{
  return CgCall(VDM_CG_ENTRY(cgio_number_children), cgio_num, id, num_children);
}

// start counts from 1, and ids needs room for max_ret entries. With five children, start 4 and
// max_ret 10, two ids come back and num_ret is 2.
int cgio_children_ids(int cgio_num, double pid, int start, int max_ret, int* num_ret, double* ids)
{
  return CgCall(VDM_CG_ENTRY(cgio_children_ids), cgio_num, pid, start, max_ret, num_ret, ids);
}

// The caller's buffer must hold CGIO_MAX_NAME_LENGTH characters and the closing zero, as the one
// in cg_field_read does.
int cgio_get_name(int cgio_num, double id, char* name)
{
  return CgCall(VDM_CG_ENTRY(cgio_get_name), cgio_num, id, name);
}

int cgio_get_label(int cgio_num, double id, char* label)
{
  return CgCall(VDM_CG_ENTRY(cgio_get_label), cgio_num, id, label);
}

int cgio_get_root_id(int cgio_num, double* rootid)
{
  return CgCall(VDM_CG_ENTRY(cgio_get_root_id), cgio_num, rootid);
}

int cgio_get_data_type(int cgio_num, double id, char* data_type)
{
  return CgCall(VDM_CG_ENTRY(cgio_get_data_type), cgio_num, id, data_type);
}

int cgio_get_dimensions(int cgio_num, double id, int* num_dims, cgsize_t* dims)
{
  return CgCall(VDM_CG_ENTRY(cgio_get_dimensions), cgio_num, id, num_dims, dims);
}

// Reads the whole node, converted to m_data_type, so the buffer follows from cgio_get_dimensions
// and that type: 3 by 4 values as R8 take 96 bytes.
int cgio_read_all_data_type(int cgio_num, double id, const char* m_data_type, void* data)
{
  return CgCall(VDM_CG_ENTRY(cgio_read_all_data_type), cgio_num, id, m_data_type, data);
}

// In an HDF5 file an id keeps an object open, so a walk over many nodes should release each id
// once it is done with it.
int cgio_release_id(int cgio_num, double id)
{
  return CgCall(VDM_CG_ENTRY(cgio_release_id), cgio_num, id);
}

int cg_coord_write(int fn, int B, int Z, CGNS_ENUMT(DataType_t) type, const char* coordname,
                   const void* coord_ptr, int* C)
{
  return CgCall(VDM_CG_ENTRY(cg_coord_write), fn, B, Z, type, coordname, coord_ptr, C);
}

int cg_dataclass_write(CGNS_ENUMT(DataClass_t) dataclass)
{
  return CgCall(VDM_CG_ENTRY(cg_dataclass_write), dataclass);
}

int cg_dataset_read(int fn, int B, int Z, int BC, int DS, char* name, CGNS_ENUMT(BCType_t) * BCType,
                    int* DirichletFlag, int* NeumannFlag)
{
  return CgCall(VDM_CG_ENTRY(cg_dataset_read), fn, B, Z, BC, DS, name, BCType, DirichletFlag,
                NeumannFlag);
}

int cg_dataset_write(int file_number, int B, int Z, int BC, const char* name,
                     CGNS_ENUMT(BCType_t) BCType, int* Dset)
{
  return CgCall(VDM_CG_ENTRY(cg_dataset_write), file_number, B, Z, BC, name, BCType, Dset);
}

// The library allocates the text, and the caller gives it back through cg_free.
int cg_descriptor_read(int descr_no, char* descr_name, char** descr_text)
{
  return CgCall(VDM_CG_ENTRY(cg_descriptor_read), descr_no, descr_name, descr_text);
}

// The false tells the check that this is the form without offsets; the two poly reads below pass
// true. parent_data goes along so that the check knows whether parent data is wanted.
int cg_elements_read(int file_number, int B, int Z, int S, cgsize_t* elements,
                     cgsize_t* parent_data)
{
  if (!vdm_CGNSVLib_SectionArraysSound(file_number, B, Z, S, false, parent_data)) return CG_ERROR;
  return CgCall(VDM_CG_ENTRY(cg_elements_read), file_number, B, Z, S, elements, parent_data);
}

// The check gets the section but not the range, so each partial read repeats it for the same
// section. Code that reads many ranges can have the section checked once and then use
// vdm_CGNSVLib_ElementsPartialReadSound.
int cg_elements_partial_read(int file_number, int B, int Z, int S, cgsize_t start, cgsize_t end,
                             cgsize_t* elements, cgsize_t* parent_data)
{
  if (!vdm_CGNSVLib_SectionArraysSound(file_number, B, Z, S, false, parent_data)) return CG_ERROR;
  return CgCall(VDM_CG_ENTRY(cg_elements_partial_read), file_number, B, Z, S, start, end, elements,
                parent_data);
}

int cg_equationset_read(int* EquationDimension, int* GoverningEquationsFlag, int* GasModelFlag,
                        int* ViscosityModelFlag, int* ThermalConductivityModelFlag,
                        int* TurbulenceClosureFlag, int* TurbulenceModelFlag)
{
  return CgCall(VDM_CG_ENTRY(cg_equationset_read), EquationDimension, GoverningEquationsFlag,
                GasModelFlag, ViscosityModelFlag, ThermalConductivityModelFlag,
                TurbulenceClosureFlag, TurbulenceModelFlag);
}

int cg_equationset_write(int EquationDimension)
{
  return CgCall(VDM_CG_ENTRY(cg_equationset_write), EquationDimension);
}

int cg_exponents_info(CGNS_ENUMT(DataType_t) * DataType)
{
  return CgCall(VDM_CG_ENTRY(cg_exponents_info), DataType);
}

// The buffer has no type of its own, so cg_exponents_info must be asked first whether floats or
// doubles are stored. The five base exponents take 40 bytes as doubles.
int cg_exponents_read(void* exponents)
{
  return CgCall(VDM_CG_ENTRY(cg_exponents_read), exponents);
}

int cg_exponents_write(CGNS_ENUMT(DataType_t) DataType, const void* exponents)
{
  return CgCall(VDM_CG_ENTRY(cg_exponents_write), DataType, exponents);
}

int cg_fambc_read(int file_number, int B, int F, int BC, char* fambc_name,
                  CGNS_ENUMT(BCType_t) * bocotype)
{
  return CgCall(VDM_CG_ENTRY(cg_fambc_read), file_number, B, F, BC, fambc_name, bocotype);
}

int cg_family_read(int file_number, int B, int F, char* family_name, int* nboco, int* ngeos)
{
  return CgCall(VDM_CG_ENTRY(cg_family_read), file_number, B, F, family_name, nboco, ngeos);
}

int cg_famname_read(char* family_name)
{
  return CgCall(VDM_CG_ENTRY(cg_famname_read), family_name);
}

int cg_field_info(int fn, int B, int Z, int S, int F, CGNS_ENUMT(DataType_t) * type,
                  char* fieldname)
{
  return CgCall(VDM_CG_ENTRY(cg_field_info), fn, B, Z, S, F, type, fieldname);
}

// The check needs the path of the field, but the caller gives the solution only as a number, so
// its name is looked up first. For a solution named "FlowSolution" and the field "Pressure" the
// path is "FlowSolution/Pressure".
int cg_field_read(int fn, int B, int Z, int S, const char* fieldname, CGNS_ENUMT(DataType_t) type,
                  const cgsize_t* rmin, const cgsize_t* rmax, void* field_ptr)
{
  char solution[CGIO_MAX_NAME_LENGTH + 1] = {0};
  // cg_sol_info needs a place for the location; the value is not used here.
  CGNS_ENUMT(GridLocation_t) location;
  // The order matters: a null field name must not reach the concatenation, and solution has to be
  // filled before the path is built from it. When the lookup fails there is no path to check, and
  // the library's read is left to answer for the bad indices.
  if (fieldname && cg_sol_info(fn, B, Z, S, solution, &location) == CG_OK &&
      !vdm_CGNSVLib_ZoneArraySound(fn, B, Z, std::string(solution) + "/" + fieldname))
    return CG_ERROR;
  return CgCall(VDM_CG_ENTRY(cg_field_read), fn, B, Z, S, fieldname, type, rmin, rmax, field_ptr);
}

int cg_field_write(int fn, int B, int Z, int S, CGNS_ENUMT(DataType_t) type, const char* fieldname,
                   const void* field_ptr, int* F)
{
  return CgCall(VDM_CG_ENTRY(cg_field_write), fn, B, Z, S, type, fieldname, field_ptr, F);
}

int cg_field_partial_write(int fn, int B, int Z, int S, CGNS_ENUMT(DataType_t) type,
                           const char* fieldname, const cgsize_t* rmin, const cgsize_t* rmax,
                           const void* field_ptr, int* F)
{
  return CgCall(VDM_CG_ENTRY(cg_field_partial_write), fn, B, Z, S, type, fieldname, rmin, rmax,
                field_ptr, F);
}

// Memory that the library allocated has to go back through this call, so that the same library
// frees it; the program's own free need not belong to the same allocator.
int cg_free(void* data)
{
  return CgCall(VDM_CG_ENTRY(cg_free), data);
}

int cg_governing_read(CGNS_ENUMT(GoverningEquationsType_t) * EquationsType)
{
  return CgCall(VDM_CG_ENTRY(cg_governing_read), EquationsType);
}

int cg_governing_write(CGNS_ENUMT(GoverningEquationsType_t) Equationstype)
{
  return CgCall(VDM_CG_ENTRY(cg_governing_write), Equationstype);
}

int cg_grid_read(int file_number, int B, int Z, int G, char* gridname)
{
  return CgCall(VDM_CG_ENTRY(cg_grid_read), file_number, B, Z, G, gridname);
}

int cg_grid_write(int file_number, int B, int Z, const char* zcoorname, int* G)
{
  return CgCall(VDM_CG_ENTRY(cg_grid_write), file_number, B, Z, zcoorname, G);
}

int cg_gridlocation_read(CGNS_ENUMT(GridLocation_t) * GridLocation)
{
  return CgCall(VDM_CG_ENTRY(cg_gridlocation_read), GridLocation);
}

int cg_hole_info(int fn, int B, int Z, int Ii, char* holename,
                 CGNS_ENUMT(GridLocation_t) * location, CGNS_ENUMT(PointSetType_t) * ptset_type,
                 int* nptsets, cgsize_t* npnts)
{
  return CgCall(VDM_CG_ENTRY(cg_hole_info), fn, B, Z, Ii, holename, location, ptset_type, nptsets,
                npnts);
}

// npnts from cg_hole_info sizes pnts. A refused hole returns before the library is asked, and pnts
// stays as it was.
int cg_hole_read(int fn, int B, int Z, int Ii, cgsize_t* pnts)
{
  if (!vdm_CGNSVLib_HolePointsSound(fn, B, Z, Ii)) return CG_ERROR;
  return CgCall(VDM_CG_ENTRY(cg_hole_read), fn, B, Z, Ii, pnts);
}

int cg_index_dim(int fn, int B, int Z, int* index_dim)
{
  return CgCall(VDM_CG_ENTRY(cg_index_dim), fn, B, Z, index_dim);
}

int cg_model_read(const char* ModelLabel, CGNS_ENUMT(ModelType_t) * ModelType)
{
  return CgCall(VDM_CG_ENTRY(cg_model_read), ModelLabel, ModelType);
}

int cg_model_write(const char* ModelLabel, CGNS_ENUMT(ModelType_t) ModelType)
{
  return CgCall(VDM_CG_ENTRY(cg_model_write), ModelLabel, ModelType);
}

int cg_n1to1(int fn, int B, int Z, int* n1to1)
{
  return CgCall(VDM_CG_ENTRY(cg_n1to1), fn, B, Z, n1to1);
}

// There is no file or zone argument: the count is for the node that cg_goto reached last, and it
// bounds the A of cg_array_info and cg_array_read.
int cg_narrays(int* narrays)
{
  return CgCall(VDM_CG_ENTRY(cg_narrays), narrays);
}

int cg_nbases(int fn, int* nbases)
{
  return CgCall(VDM_CG_ENTRY(cg_nbases), fn, nbases);
}

int cg_nbocos(int fn, int B, int Z, int* nbocos)
{
  return CgCall(VDM_CG_ENTRY(cg_nbocos), fn, B, Z, nbocos);
}

int cg_nconns(int fn, int B, int Z, int* nconns)
{
  return CgCall(VDM_CG_ENTRY(cg_nconns), fn, B, Z, nconns);
}

int cg_ncoords(int fn, int B, int Z, int* ncoords)
{
  return CgCall(VDM_CG_ENTRY(cg_ncoords), fn, B, Z, ncoords);
}

int cg_ndescriptors(int* ndescriptors)
{
  return CgCall(VDM_CG_ENTRY(cg_ndescriptors), ndescriptors);
}

int cg_nexponents(int* numexp)
{
  return CgCall(VDM_CG_ENTRY(cg_nexponents), numexp);
}

int cg_nfamilies(int file_number, int B, int* nfamilies)
{
  return CgCall(VDM_CG_ENTRY(cg_nfamilies), file_number, B, nfamilies);
}

int cg_nfields(int fn, int B, int Z, int S, int* nfields)
{
  return CgCall(VDM_CG_ENTRY(cg_nfields), fn, B, Z, S, nfields);
}

int cg_ngrids(int file_number, int B, int Z, int* ngrids)
{
  return CgCall(VDM_CG_ENTRY(cg_ngrids), file_number, B, Z, ngrids);
}

int cg_nholes(int fn, int B, int Z, int* nholes)
{
  return CgCall(VDM_CG_ENTRY(cg_nholes), fn, B, Z, nholes);
}

int cg_nsections(int file_number, int B, int Z, int* nsections)
{
  return CgCall(VDM_CG_ENTRY(cg_nsections), file_number, B, Z, nsections);
}

int cg_nsols(int fn, int B, int Z, int* nsols)
{
  return CgCall(VDM_CG_ENTRY(cg_nsols), fn, B, Z, nsols);
}

int cg_nunits(int* nunits)
{
  return CgCall(VDM_CG_ENTRY(cg_nunits), nunits);
}

int cg_nuser_data(int* nuser_data)
{
  return CgCall(VDM_CG_ENTRY(cg_nuser_data), nuser_data);
}

int cg_nzones(int fn, int B, int* nzones)
{
  return CgCall(VDM_CG_ENTRY(cg_nzones), fn, B, nzones);
}

int cg_open(const char* filename, int mode, int* fn)
{
  return CgCall(VDM_CG_ENTRY(cg_open), filename, mode, fn);
}

// connect_offset needs one entry more than the section has elements, since the last offset marks
// the end of the last element.
int cg_poly_elements_read(int file_number, int B, int Z, int S, cgsize_t* elements,
                          cgsize_t* connect_offset, cgsize_t* parent_data)
{
  if (!vdm_CGNSVLib_SectionArraysSound(file_number, B, Z, S, true, parent_data)) return CG_ERROR;
  return CgCall(VDM_CG_ENTRY(cg_poly_elements_read), file_number, B, Z, S, elements, connect_offset,
                parent_data);
}

int cg_poly_elements_partial_read(int file_number, int B, int Z, int S, cgsize_t start,
                                  cgsize_t end, cgsize_t* elements, cgsize_t* connect_offset,
                                  cgsize_t* parent_data)
{
  if (!vdm_CGNSVLib_SectionArraysSound(file_number, B, Z, S, true, parent_data)) return CG_ERROR;
  return CgCall(VDM_CG_ENTRY(cg_poly_elements_partial_read), file_number, B, Z, S, start, end,
                elements, connect_offset, parent_data);
}

// For NGON_n, a triangle followed by a quadrangle has seven entries in elements and the offsets 0,
// 3 and 7. Element i lies between offset i and the next one, so the offsets must start at 0 and
// not decrease.
int cg_poly_section_write(int file_number, int B, int Z, const char* SectionName,
                          CGNS_ENUMT(ElementType_t) type, cgsize_t start, cgsize_t end, int nbndry,
                          const cgsize_t* elements, const cgsize_t* connect_offset, int* S)
{
  return CgCall(VDM_CG_ENTRY(cg_poly_section_write), file_number, B, Z, SectionName, type, start,
                end, nbndry, elements, connect_offset, S);
}

int cg_section_read(int file_number, int B, int Z, int S, char* SectionName,
                    CGNS_ENUMT(ElementType_t) * type, cgsize_t* start, cgsize_t* end, int* nbndry,
                    int* parent_flag)
{
  return CgCall(VDM_CG_ENTRY(cg_section_read), file_number, B, Z, S, SectionName, type, start, end,
                nbndry, parent_flag);
}

// The setting belongs to the library as a whole and not to one file, so it must be made before the
// cg_open that creates the file.
int cg_set_file_type(int file_type)
{
  return CgCall(VDM_CG_ENTRY(cg_set_file_type), file_type);
}

int cg_simulation_type_read(int file_number, int B, CGNS_ENUMT(SimulationType_t) * type)
{
  return CgCall(VDM_CG_ENTRY(cg_simulation_type_read), file_number, B, type);
}

int cg_simulation_type_write(int file_number, int B, CGNS_ENUMT(SimulationType_t) type)
{
  return CgCall(VDM_CG_ENTRY(cg_simulation_type_write), file_number, B, type);
}

int cg_sol_info(int fn, int B, int Z, int S, char* solname, CGNS_ENUMT(GridLocation_t) * location)
{
  return CgCall(VDM_CG_ENTRY(cg_sol_info), fn, B, Z, S, solname, location);
}

int cg_sol_write(int fn, int B, int Z, const char* solname, CGNS_ENUMT(GridLocation_t) location,
                 int* S)
{
  return CgCall(VDM_CG_ENTRY(cg_sol_write), fn, B, Z, solname, location, S);
}

// As with descriptors, the library allocates the text and cg_free releases it.
int cg_state_read(char** StateDescription)
{
  return CgCall(VDM_CG_ENTRY(cg_state_read), StateDescription);
}

int cg_state_write(const char* StateDescription)
{
  return CgCall(VDM_CG_ENTRY(cg_state_write), StateDescription);
}

int cg_units_read(CGNS_ENUMT(MassUnits_t) * mass, CGNS_ENUMT(LengthUnits_t) * length,
                  CGNS_ENUMT(TimeUnits_t) * time, CGNS_ENUMT(TemperatureUnits_t) * temperature,
                  CGNS_ENUMT(AngleUnits_t) * angle)
{
  return CgCall(VDM_CG_ENTRY(cg_units_read), mass, length, time, temperature, angle);
}

int cg_units_write(CGNS_ENUMT(MassUnits_t) mass, CGNS_ENUMT(LengthUnits_t) length,
                   CGNS_ENUMT(TimeUnits_t) time, CGNS_ENUMT(TemperatureUnits_t) temperature,
                   CGNS_ENUMT(AngleUnits_t) angle)
{
  return CgCall(VDM_CG_ENTRY(cg_units_write), mass, length, time, temperature, angle);
}

int cg_user_data_read(int Index, char* user_data_name)
{
  return CgCall(VDM_CG_ENTRY(cg_user_data_read), Index, user_data_name);
}

int cg_user_data_write(const char* user_data_name)
{
  return CgCall(VDM_CG_ENTRY(cg_user_data_write), user_data_name);
}

int cg_version(int fn, float* FileVersion)
{
  return CgCall(VDM_CG_ENTRY(cg_version), fn, FileVersion);
}

int cg_ziter_write(int file_number, int B, int Z, const char* zitername)
{
  return CgCall(VDM_CG_ENTRY(cg_ziter_write), file_number, B, Z, zitername);
}

// Reports the position that cg_goto set, as the same pairs of label and index. The caller supplies
// a character buffer for each label, not just the array of pointers.
int cg_where(int* file_number, int* B, int* depth, char** label, int* num)
{
  return CgCall(VDM_CG_ENTRY(cg_where), file_number, B, depth, label, num);
}

// The number of values written to size depends on the zone: three for each index dimension, so
// nine for a 3D structured zone and three for an unstructured one. A caller that does not yet know
// the type needs room for nine.
int cg_zone_read(int fn, int B, int Z, char* zonename, cgsize_t* size)
{
  return CgCall(VDM_CG_ENTRY(cg_zone_read), fn, B, Z, zonename, size);
}

int cg_zone_type(int file_number, int B, int Z, CGNS_ENUMT(ZoneType_t) * type)
{
  return CgCall(VDM_CG_ENTRY(cg_zone_type), file_number, B, Z, type);
}

// size holds the vertex counts, then the cell counts, then the boundary vertex counts. A
// structured zone of 5 by 4 by 3 vertices is {5, 4, 3, 4, 3, 2, 0, 0, 0}.
int cg_zone_write(int fn, int B, const char* zonename, const cgsize_t* size,
                  CGNS_ENUMT(ZoneType_t) type, int* Z)
{
  return CgCall(VDM_CG_ENTRY(cg_zone_write), fn, B, zonename, size, type, Z);
}

}  // extern "C"
