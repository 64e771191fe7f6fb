#pragma once
/* vdm_NASElemTable: the one table of NASTRAN element kinds that every NASTRAN
 * reader of the kit shares. A row's number is the element kind the readers
 * pass around. Each row gives the card name as stored (normally 8 characters
 * blank padded; a few are 6, 7 or 9 long), the XDB entity name (null when the
 * row has none; eight blanks for rows found by card name only), up to four
 * property card names tried in order, the kit shape and orders, the kit
 * element type, special type and 2D type, the node-order table of the OUTPUT2
 * geometry records, the element system code, the OUTPUT2 record code and word
 * count, the dialect (0 every file, else the file dialect the row is used
 * with), and the XDB columns: element type (the low two digits of an EQEXINE
 * code, -1 none) and the 0-based row columns of the element id, property id,
 * a third value and the first node (-1 none). Read-only data. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_NASElemRow {
  const char* card;
  const char* xdbname;
  const char* props[4];
  int shape, maxi, maxj, maxk;
  int kittype;
  int special;
  int twod;
  int order;
  int system;
  int code;
  int words;
  int dialect;
  int xdbtype;
  int xdbcols[4];  // element id, property id, third value, first node
} vdm_NASElemRow;

#define VDM_NASELEMTABLE_ROWS 137

extern const vdm_NASElemRow vdm_NASElemTable[VDM_NASELEMTABLE_ROWS];

/* The row of a kind, null outside 0 .. 136. */
const vdm_NASElemRow* vdm_NASElemTableRow(int row);
/* The first row whose card name equals card (trailing blanks of either side
 * ignored) and whose dialect is 0 or the given one; -1 when none. */
int vdm_NASElemTableFind(const char* card, int dialect);
/* The first row with this OUTPUT2 record code for the dialect; -1 when none. */
int vdm_NASElemTableFindCode(int code, int dialect);
/* The first 8 characters of the row's card name, blank padded, as two
 * little-endian 32-bit words (element associations 31 and 32); zeros for a
 * row outside the table. */
void vdm_NASElemTableCardWords(int row, int words[2]);

#ifdef __cplusplus
}
#endif
