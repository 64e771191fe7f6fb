#pragma once
/* vis_ANSFwt: a kit model (vis_Model) as an ANSYS command input file. The
 * file rebuilds the mesh in the preprocessor (local systems, nodes, element
 * types with their KEYOPTs, real-constant sets, elements, rigid links),
 * its sections, materials and node and element components, and then runs one
 * solution per solution property of the model's list 2280 with that step's
 * initial conditions, restraints, constraint equations, loads and output
 * requests.
 *
 * Parameter type 1 (vis_ANSFwtSetParami; 1 after Construct) is the
 * processor-commands flag: non-zero makes the file a complete run with
 * "/PREP7", "/NOPR", "/SOLUTION", "SOLVE" and "FINISH"; 0 leaves those five
 * commands out. Any other type: code 2 "type= %d", nothing changed.
 *
 * WriteModel writes the file at path (text mode); its outcome is read with
 * Error (which also clears it): 6 "path= %s" when the file cannot be made,
 * 5 "GridFun" when the model has no grid function (the file stays empty).
 * Missing tables or lists leave their sections out. Titles go into the file
 * on one line with no leading '/' or '!', and component names are cut to
 * the characters a component name may hold, so model text can never become a
 * command of its own.
 *
 * Begin returns NULL after reporting "Creation Failure" (code 4) under
 * "ANSFwt"; End(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

struct vis_Model;
typedef struct vis_ANSFwt vis_ANSFwt;

vis_ANSFwt* vis_ANSFwtBegin(void);
void vis_ANSFwtConstruct(vis_ANSFwt* p);
void vis_ANSFwtDestruct(vis_ANSFwt* p);
void vis_ANSFwtEnd(vis_ANSFwt* p);
int vis_ANSFwtError(vis_ANSFwt* p);
void vis_ANSFwtSetParami(vis_ANSFwt* p, int type, int value);
void vis_ANSFwtWriteModel(vis_ANSFwt* p, struct vis_Model* model, const char* path);

#ifdef __cplusplus
}
#endif
