#pragma once
/* vis_SDRCLwtResultTypes: the universal file's result type codes 0..409
 * (the specific data type of a result dataset) and the kit result each
 * stands for: kit result type (-1 none), up to two integer qualifiers (-1
 * none), a name text (empty in most rows), the component count and the
 * strain-type code. The universal-file library reads results through it and
 * a writer of universal files finds the code of a kit result with it.
 *
 *   vis_SDRCLwtResultTypeGet   code 0..409: kit type, component count and
 *                              strain type; any other code: type -1, count
 *                              0, the strain type left as it is.
 *   vis_SDRCLwtResultQualGet   the qualifiers (nqual 0, 1 or 2) and the
 *                              name; name holds at least 32 bytes.
 *   vis_SDRCLwtResultTypeFind  the first row of the kit type with an empty
 *                              name whose qualifiers match (0 given: the row
 *                              has none; 1 or 2: equal in order; more:
 *                              any), else the first row of the kit type;
 *                              code -1 and count 0 when there is none.
 *                              The text qualifier is not used. */

#ifdef __cplusplus
extern "C" {
#endif

#define VIS_SDRCLWT_NUMRESULTTYPE 410

void vis_SDRCLwtResultTypeGet(int code, int* type, int* ncomp, int* strain);
void vis_SDRCLwtResultQualGet(int code, int* nqual, int qual[2], char* name);
void vis_SDRCLwtResultTypeFind(int type, int nqual, const int* qual, const char* squal, int* code,
                               int* ncomp);

#ifdef __cplusplus
}
#endif
