#pragma once
// The HDF5 library is loaded on the first HDF5 call (vsy_HDF5Loader.cpp), so that
// programs do not load it, and the libraries below it, at start.

#include <hdf5.h>

#include <string>

// Loads the library once; false, and why when asked, when it cannot be loaded.
bool vsy_HDF5Loader_Load(std::string* why);

// The library's native int type (what H5T_NATIVE_INT names), -1 without the library.
hid_t vsy_HDF5Loader_NativeInt();
