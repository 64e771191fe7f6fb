#pragma once
/* Name resolution of the card reader, open to its tests. */

#ifdef __cplusplus
extern "C" {
#endif

/* The name an *INCLUDE value opens: a relative value (drive-letter names
 * count as absolute) follows the main deck's folder, and every backslash of
 * the result becomes a slash. Result 0 resolved; 1 the name would pass 1023
 * characters (out is left empty, never a cut name); 2 a drive-letter name,
 * which cannot be opened here (out holds the resolved name). */
int vdm_ABACardReaderResolveName(const char* mainDeck, const char* value, int againstMain,
                                 char out[1024]);

#ifdef __cplusplus
}
#endif
