// The HDF5 library is loaded on the first HDF5 call, not at program start: it brings some
// twenty libraries below it (network, TLS, directory clients), whose loading and relocation
// every start would pay, also for runs that never read an HDF5 file. Every HDF5 function
// the kit's access layer calls (and the two its header macros call) is defined here under
// its own name and passes the call on to the library's function; without the library each
// returns the library's own error value.
#include <string>
#include <type_traits>

#include "vsy/vsy_HDF5Loader_p.h"
#include "vsy/vsy_LazyLibrary_p.h"

#ifndef VSY_HDF5_LIBRARY_NAME
#define VSY_HDF5_LIBRARY_NAME "libhdf5.so"
#endif

namespace {

// The function-local static is built on the first call, with the language guarding against two
// threads doing so at once. The load, the symbol lookup and every wrapper below go through this
// one object, so they see the same library.
vsy_LazyLibrary& H5Library()
{
  static vsy_LazyLibrary library(VSY_HDF5_LIBRARY_NAME, "HDF5");
  return library;
}

}  // namespace

// The lookup has to reach into the loaded library. Resolved within the program, the name would
// give the wrapper of the same name, which would then call itself without end.
#define VSY_H5_ENTRY(name) VSY_LAZY_ENTRY(H5Library(), name)

namespace {

// The library's answer, or its error value when it or the function is missing.
template <typename Entry, typename... Args>
std::invoke_result_t<Entry, Args...> H5Call(Entry entry,
                                            std::invoke_result_t<Entry, Args...> failure,
                                            Args... args)
{
  // A null entry leaves the arguments untouched, so output buffers keep what the caller put there
  // and only the return value tells of the failure. The type of failure follows from the entry and
  // is not deduced from the argument, which lets a plain -1 serve for herr_t, htri_t and ssize_t
  // alike.
  return entry ? entry(args...) : failure;
}

}  // namespace

// The wrappers can return only an error value; this is the way to get the reason as text.
bool vsy_HDF5Loader_Load(std::string* why)
{
  return H5Library().Load(why);
}

// The header's H5T_NATIVE_INT reads a variable inside the library, which would tie the program to
// it at link time; here the variable is found by name instead. The outcome of the first call is
// kept for the whole run, an invalid identifier included.
hid_t vsy_HDF5Loader_NativeInt()
{
  // The library sets its type identifiers when it opens; until then the variable is
  // not a type.
  static const hid_t type = [] {
    // H5open is the wrapper below, so this also loads the library, and without one it gives -1 and
    // the lookup is not reached. The cast makes both returns hid_t, as the lambda's deduced return
    // type requires.
    if (H5open() < 0) return hid_t(H5I_INVALID_HID);
    // The symbol is the address of the variable, not the identifier itself, hence the pointer and
    // the dereference after the null test.
    const auto* native = static_cast<const hid_t*>(H5Library().Symbol("H5T_NATIVE_INT_g"));
    return native ? *native : hid_t(H5I_INVALID_HID);
  }();
  return type;
}

extern "C" {

// A further HDF5 function used in the kit needs its own definition here, with exactly the
// signature the HDF5 header declares.
herr_t H5Aclose(hid_t attr_id)
{
  return H5Call(VSY_H5_ENTRY(H5Aclose), -1, attr_id);
}

// Three-valued: positive for yes, 0 for no, negative for failure. Callers must test for > 0,
// because -1 would pass as true.
htri_t H5Aexists(hid_t obj_id, const char* attr_name)
{
  return H5Call(VSY_H5_ENTRY(H5Aexists), -1, obj_id, attr_name);
}

hid_t H5Aget_space(hid_t attr_id)
{
  return H5Call(VSY_H5_ENTRY(H5Aget_space), H5I_INVALID_HID, attr_id);
}

hid_t H5Aget_type(hid_t attr_id)
{
  return H5Call(VSY_H5_ENTRY(H5Aget_type), H5I_INVALID_HID, attr_id);
}

hid_t H5Aopen(hid_t obj_id, const char* attr_name, hid_t aapl_id)
{
  return H5Call(VSY_H5_ENTRY(H5Aopen), H5I_INVALID_HID, obj_id, attr_name, aapl_id);
}

herr_t H5Aread(hid_t attr_id, hid_t type_id, void* buf)
{
  return H5Call(VSY_H5_ENTRY(H5Aread), -1, attr_id, type_id, buf);
}

herr_t H5Dclose(hid_t dset_id)
{
  return H5Call(VSY_H5_ENTRY(H5Dclose), -1, dset_id);
}

herr_t H5Dget_chunk_info(hid_t dset_id, hid_t fspace_id, hsize_t chk_idx, hsize_t* offset,
                         unsigned* filter_mask, haddr_t* addr, hsize_t* size)
{
  return H5Call(VSY_H5_ENTRY(H5Dget_chunk_info), -1, dset_id, fspace_id, chk_idx, offset,
                filter_mask, addr, size);
}

hid_t H5Dget_create_plist(hid_t dset_id)
{
  return H5Call(VSY_H5_ENTRY(H5Dget_create_plist), H5I_INVALID_HID, dset_id);
}

herr_t H5Dget_num_chunks(hid_t dset_id, hid_t fspace_id, hsize_t* nchunks)
{
  return H5Call(VSY_H5_ENTRY(H5Dget_num_chunks), -1, dset_id, fspace_id, nchunks);
}

// Addresses are unsigned and 0 is a possible one, so failure is HADDR_UNDEF. The library also
// gives it for a dataset without one contiguous block in the file, such as a chunked one.
haddr_t H5Dget_offset(hid_t dset_id)
{
  return H5Call(VSY_H5_ENTRY(H5Dget_offset), HADDR_UNDEF, dset_id);
}

hid_t H5Dget_space(hid_t dset_id)
{
  return H5Call(VSY_H5_ENTRY(H5Dget_space), H5I_INVALID_HID, dset_id);
}

hid_t H5Dget_type(hid_t dset_id)
{
  return H5Call(VSY_H5_ENTRY(H5Dget_type), H5I_INVALID_HID, dset_id);
}

hid_t H5Dopen2(hid_t loc_id, const char* name, hid_t dapl_id)
{
  return H5Call(VSY_H5_ENTRY(H5Dopen2), H5I_INVALID_HID, loc_id, name, dapl_id);
}

herr_t H5Dread(hid_t dset_id, hid_t mem_type_id, hid_t mem_space_id, hid_t file_space_id,
               hid_t dxpl_id, void* buf)
{
  return H5Call(VSY_H5_ENTRY(H5Dread), -1, dset_id, mem_type_id, mem_space_id, file_space_id,
                dxpl_id, buf);
}

// Frees the variable-length data that H5Dread allocated for the elements in buf; type and space
// must describe the buffer as it was read.
herr_t H5Dvlen_reclaim(hid_t type_id, hid_t space_id, hid_t dxpl_id, void* buf)
{
  return H5Call(VSY_H5_ENTRY(H5Dvlen_reclaim), -1, type_id, space_id, dxpl_id, buf);
}

// On failure func and client_data are not written, so a caller that saves the handler here and
// restores it through H5Eset_auto2 should initialise both first.
herr_t H5Eget_auto2(hid_t estack_id, H5E_auto2_t* func, void** client_data)
{
  return H5Call(VSY_H5_ENTRY(H5Eget_auto2), -1, estack_id, func, client_data);
}

herr_t H5Eset_auto2(hid_t estack_id, H5E_auto2_t func, void* client_data)
{
  return H5Call(VSY_H5_ENTRY(H5Eset_auto2), -1, estack_id, func, client_data);
}

herr_t H5Fclose(hid_t file_id)
{
  return H5Call(VSY_H5_ENTRY(H5Fclose), -1, file_id);
}

herr_t H5Fget_filesize(hid_t file_id, hsize_t* size)
{
  return H5Call(VSY_H5_ENTRY(H5Fget_filesize), -1, file_id, size);
}

herr_t H5Fflush(hid_t object_id, H5F_scope_t scope)
{
  return H5Call(VSY_H5_ENTRY(H5Fflush), -1, object_id, scope);
}

herr_t H5Fget_vfd_handle(hid_t file_id, hid_t fapl, void** file_handle)
{
  return H5Call(VSY_H5_ENTRY(H5Fget_vfd_handle), -1, file_id, fapl, file_handle);
}

htri_t H5Fis_hdf5(const char* filename)
{
  return H5Call(VSY_H5_ENTRY(H5Fis_hdf5), -1, filename);
}

hid_t H5Fopen(const char* filename, unsigned flags, hid_t fapl_id)
{
  return H5Call(VSY_H5_ENTRY(H5Fopen), H5I_INVALID_HID, filename, flags, fapl_id);
}

herr_t H5Gclose(hid_t group_id)
{
  return H5Call(VSY_H5_ENTRY(H5Gclose), -1, group_id);
}

// The identifier returned is a reference of its own, which the caller releases with H5Fclose.
hid_t H5Iget_file_id(hid_t id)
{
  return H5Call(VSY_H5_ENTRY(H5Iget_file_id), H5I_INVALID_HID, id);
}

H5I_type_t H5Iget_type(hid_t id)
{
  return H5Call(VSY_H5_ENTRY(H5Iget_type), H5I_BADID, id);
}

hid_t H5Gopen2(hid_t loc_id, const char* name, hid_t gapl_id)
{
  return H5Call(VSY_H5_ENTRY(H5Gopen2), H5I_INVALID_HID, loc_id, name, gapl_id);
}

// Returns the full length of the name without its terminator, even when the copy is cut: a name of
// 100 characters with size 80 stores 79 and returns 100.
ssize_t H5Lget_name_by_idx(hid_t loc_id, const char* group_name, H5_index_t idx_type,
                           H5_iter_order_t order, hsize_t n, char* name, size_t size, hid_t lapl_id)
{
  return H5Call(VSY_H5_ENTRY(H5Lget_name_by_idx), -1, loc_id, group_name, idx_type, order, n, name,
                size, lapl_id);
}

herr_t H5Oget_info_by_idx2(hid_t loc_id, const char* group_name, H5_index_t idx_type,
                           H5_iter_order_t order, hsize_t n, H5O_info_t* oinfo, unsigned fields,
                           hid_t lapl_id)
{
  return H5Call(VSY_H5_ENTRY(H5Oget_info_by_idx2), -1, loc_id, group_name, idx_type, order, n,
                oinfo, fields, lapl_id);
}

herr_t H5Pclose(hid_t plist_id)
{
  return H5Call(VSY_H5_ENTRY(H5Pclose), -1, plist_id);
}

int H5Pget_chunk(hid_t plist_id, int max_ndims, hsize_t dim[])
{
  return H5Call(VSY_H5_ENTRY(H5Pget_chunk), -1, plist_id, max_ndims, dim);
}

H5D_layout_t H5Pget_layout(hid_t plist_id)
{
  return H5Call(VSY_H5_ENTRY(H5Pget_layout), H5D_LAYOUT_ERROR, plist_id);
}

// 0 is a valid answer, a dataset without filters; only a negative value means failure.
int H5Pget_nfilters(hid_t plist_id)
{
  return H5Call(VSY_H5_ENTRY(H5Pget_nfilters), -1, plist_id);
}

herr_t H5Sclose(hid_t space_id)
{
  return H5Call(VSY_H5_ENTRY(H5Sclose), -1, space_id);
}

hid_t H5Screate_simple(int rank, const hsize_t dims[], const hsize_t maxdims[])
{
  return H5Call(VSY_H5_ENTRY(H5Screate_simple), H5I_INVALID_HID, rank, dims, maxdims);
}

int H5Sget_simple_extent_dims(hid_t space_id, hsize_t dims[], hsize_t maxdims[])
{
  return H5Call(VSY_H5_ENTRY(H5Sget_simple_extent_dims), -1, space_id, dims, maxdims);
}

int H5Sget_simple_extent_ndims(hid_t space_id)
{
  return H5Call(VSY_H5_ENTRY(H5Sget_simple_extent_ndims), -1, space_id);
}

hssize_t H5Sget_simple_extent_npoints(hid_t space_id)
{
  return H5Call(VSY_H5_ENTRY(H5Sget_simple_extent_npoints), -1, space_id);
}

// A null stride or block counts as 1 in each dimension: start 100 and count 50 select elements 100
// to 149.
herr_t H5Sselect_hyperslab(hid_t space_id, H5S_seloper_t op, const hsize_t start[],
                           const hsize_t stride[], const hsize_t count[], const hsize_t block[])
{
  return H5Call(VSY_H5_ENTRY(H5Sselect_hyperslab), -1, space_id, op, start, stride, count, block);
}

herr_t H5Tclose(hid_t type_id)
{
  return H5Call(VSY_H5_ENTRY(H5Tclose), -1, type_id);
}

htri_t H5Tdetect_class(hid_t type_id, H5T_class_t cls)
{
  return H5Call(VSY_H5_ENTRY(H5Tdetect_class), -1, type_id, cls);
}

int H5Tget_array_dims2(hid_t type_id, hsize_t dims[])
{
  return H5Call(VSY_H5_ENTRY(H5Tget_array_dims2), -1, type_id, dims);
}

int H5Tget_array_ndims(hid_t type_id)
{
  return H5Call(VSY_H5_ENTRY(H5Tget_array_ndims), -1, type_id);
}

H5T_class_t H5Tget_class(hid_t type_id)
{
  return H5Call(VSY_H5_ENTRY(H5Tget_class), H5T_NO_CLASS, type_id);
}

// The string is allocated by the library; the caller owns it and gives it back through
// H5free_memory.
char* H5Tget_member_name(hid_t type_id, unsigned membno)
{
  return H5Call(VSY_H5_ENTRY(H5Tget_member_name), nullptr, type_id, membno);
}

// 0 is also the offset of a first member, so the result alone does not show a failure; the index
// has to be checked against H5Tget_nmembers beforehand.
size_t H5Tget_member_offset(hid_t type_id, unsigned membno)
{
  return H5Call(VSY_H5_ENTRY(H5Tget_member_offset), 0, type_id, membno);
}

hid_t H5Tget_member_type(hid_t type_id, unsigned membno)
{
  return H5Call(VSY_H5_ENTRY(H5Tget_member_type), H5I_INVALID_HID, type_id, membno);
}

hid_t H5Tget_native_type(hid_t type_id, H5T_direction_t direction)
{
  return H5Call(VSY_H5_ENTRY(H5Tget_native_type), H5I_INVALID_HID, type_id, direction);
}

int H5Tget_nmembers(hid_t type_id)
{
  return H5Call(VSY_H5_ENTRY(H5Tget_nmembers), -1, type_id);
}

H5T_sign_t H5Tget_sign(hid_t type_id)
{
  return H5Call(VSY_H5_ENTRY(H5Tget_sign), H5T_SGN_ERROR, type_id);
}

// Here 0 is unambiguous, since a valid type takes at least one byte.
size_t H5Tget_size(hid_t type_id)
{
  return H5Call(VSY_H5_ENTRY(H5Tget_size), 0, type_id);
}

hid_t H5Tget_super(hid_t type)
{
  return H5Call(VSY_H5_ENTRY(H5Tget_super), H5I_INVALID_HID, type);
}

htri_t H5Tis_variable_str(hid_t type_id)
{
  return H5Call(VSY_H5_ENTRY(H5Tis_variable_str), -1, type_id);
}

// Memory the library allocated must return to the library's own allocator, which need not be the
// one behind the program's free.
herr_t H5free_memory(void* mem)
{
  return H5Call(VSY_H5_ENTRY(H5free_memory), -1, mem);
}

herr_t H5open(void)
{
  return H5Call(VSY_H5_ENTRY(H5open), -1);
}

// The numbers are those of the headers the caller was compiled with; the library compares them
// with its own version and by default aborts the program on a mismatch.
herr_t H5check_version(unsigned majnum, unsigned minnum, unsigned relnum)
{
  return H5Call(VSY_H5_ENTRY(H5check_version), -1, majnum, minnum, relnum);
}
}  // extern "C"
