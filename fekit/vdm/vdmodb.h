#pragma once
/* The output-database bridge: the half of vdm_ABALib that opens output
 * databases (type 8) through the database interface (vdm/odbapi/odbapi.h)
 * and keeps what it reads in the library record (vdm_ABALib.odbf).
 *
 * Process-wide state, one copy for the program and unguarded (opens, closes
 * and upgrades come from one thread): the count of database uses, which only
 * grows, so that the interface is initialised once, before the first open or
 * upgrade, and never finalised while the program runs; and the path use
 * table, from a database path to 10 plus the number of libraries holding it
 * open, made at the first open and ended when no path is held.
 *
 * No exception leaves these functions: the interface's error becomes a kit
 * error carrying its text, anything else code 6 "internal error".
 *
 *   vdm_odbInitializeAPI  loads the adapter plugin libpyx_odb_vendor.so from
 *                         the program's folder unless a provider is already
 *                         installed (tests install theirs); without it every
 *                         open refuses with "ODB API not available: " and why
 *   vdm_odbOpenGuarded    the open: code 6 under "vdm_odbOpen" with the
 *                         interface's text. A failure while the database is
 *                         opened or its job data read closes it again, takes
 *                         back its path use, sets the upgrade flag when the
 *                         database asks for an upgrade (not when the text says
 *                         "Cannot open file") and leaves the library closed; a
 *                         later failure leaves it open with what was read.
 *                         Status 2 opens nothing and keeps the path for the
 *                         writer. Each part of the conversion begins with its
 *                         progress text and the interruption check: an
 *                         interruption ends the open there without a code,
 *                         the database open with what was built and the phase
 *                         telling how far it came (1 the model, 2 the model
 *                         complete, for good with status 3, 3 the results).
 *   vdm_odbUpgrade        code 8 under "vdm_odbUpgrade" with the text
 *   vdm_odbRelease        gives up the library's path use, closes the database
 *                         when no other library holds its path, and clears what
 *                         the bridge built; a second release frees nothing and
 *                         lowers no other library's use of the path.
 *   vdm_odbReadGuarded    a dataset read (ncols 0, no columns and no offsets for
 *                         a whole read): the interface's error gives code 6
 *                         under "vdm_ABALibReadDataset" (also for a column read)
 *                         with its text; the buffer is then not settled.
 *   vdm_odbWriteModel     writes the model into the database to be written
 *                         (status 2), under "vdm_ABALibWriteModel"; states
 *                         follow through vdm_ABALib_WriteStateODB, under
 *                         "vdm_ABALibWriteState" (vdm/vdmodbWrite_p.h). */

#ifdef __cplusplus
extern "C" {
#endif

#include <stdint.h>

typedef struct vdm_ABALib vdm_ABALib;
typedef struct vis_Model vis_Model;
typedef struct vis_RProp vis_RProp;
typedef struct vis_State vis_State;

void vdm_odbInitializeAPI(void);
/* Never called while the program runs; there for symmetry with the above. */
void vdm_odbFinalizeAPI(void);
void vdm_odbOpenGuarded(vdm_ABALib* p, const char* path, int status);
void vdm_odbUpgrade(vdm_ABALib* p, const char* oldpath, const char* newpath);
void vdm_odbRelease(vdm_ABALib* p);
void vdm_odbReadGuarded(vdm_ABALib* p, int idst, int ncols, const int* cols, void* data,
                        int64_t* offsets);
void vdm_odbWriteModel(vdm_ABALib* p, vis_Model* model);

/* The library's entries for an output database: Open type 8 (the path is
 * refused with 6 "filename= %s" under "vdm_ABALibOpen" when longer than the
 * record holds), the release of Close, the upgrade entry and WriteModel. */
void vdm_ABALib_OpenODB(vdm_ABALib* p, const char* path);
void vdm_ABALib_CloseODB(vdm_ABALib* p);
void vdm_ABALib_UpgradeODB(vdm_ABALib* p, const char* oldpath, const char* newpath);
void vdm_ABALib_WriteModelODB(vdm_ABALib* p, vis_Model* model);
void vdm_ABALib_WriteStateODB(vdm_ABALib* p, vis_RProp* rprop, vis_State* state);

/* The process-wide state, for tests: the use count, and a path's entry in the
 * path use table (0 when absent or when there is no table). */
int vdm_odbUseCount(void);
int vdm_odbPathUses(const char* path);

#ifdef __cplusplus
}
#endif
