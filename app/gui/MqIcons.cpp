/*
 * Defines the ten icon strips and the flat table of handles that MqIcons.h declares. Each strip
 * ties one XPM text to a tile size and a few further numbers, and each table row points back at a
 * strip and picks one tile of it by index. It is constant data without functions: other code
 * reaches a picture through the handle constants of the header or by walking the table. The header
 * must be included here, because its extern declarations give these const objects external
 * linkage; without them each would stay local to this source and the linker would not find it.
 */
#include "MqIcons.h"

// The strips are generated artwork (tools/gen_icon_strips.py), kept as XPM text.
#include "icons/MqIconStrip01.xpm"
#include "icons/MqIconStrip02.xpm"
#include "icons/MqIconStrip03.xpm"
#include "icons/MqIconStrip04.xpm"
#include "icons/MqIconStrip05.xpm"
#include "icons/MqIconStrip06.xpm"
#include "icons/MqIconStrip07.xpm"
#include "icons/MqIconStrip08.xpm"
#include "icons/MqIconStrip09.xpm"
#include "icons/MqIconStrip10.xpm"

// The two numbers after the XPM name are the width and height of one tile. Tiles count from 0, so
// the 39 tiles of this strip have the indexes 0 to 38.
const KxQIconStrip kMqIconStrip1 = {kMqIconStripXpm1, 16, 16, 0, 192, 192, 192};
const KxQIconStrip kMqIconStrip2 = {kMqIconStripXpm2, 16, 16, 0, 192, 192, 192};
const KxQIconStrip kMqIconStrip3 = {kMqIconStripXpm3, 16, 16, 0, 192, 192, 192};
const KxQIconStrip kMqIconStrip4 = {kMqIconStripXpm4, 16, 16, 0, 192, 192, 192};
const KxQIconStrip kMqIconStrip5 = {kMqIconStripXpm5, 16, 16, 0, 192, 192, 192};
const KxQIconStrip kMqIconStrip6 = {kMqIconStripXpm6, 16, 16, 0, 192, 192, 192};
const KxQIconStrip kMqIconStrip7 = {kMqIconStripXpm7, 16, 16, 0, 192, 192, 192};
// The last three numbers are 255 here and in strip 10, where the other strips have 192. One tile
// size serves all 16 drawings, although the last of them is 78 wide.
const KxQIconStrip kMqIconStrip8 = {kMqIconStripXpm8, 79, 71, 0, 255, 255, 255};
// All eleven tiles of this strip are listed in the table below as cursors, kind 'c'.
const KxQIconStrip kMqIconStrip9 = {kMqIconStripXpm9, 32, 32, 0, 192, 192, 192};
const KxQIconStrip kMqIconStrip10 = {kMqIconStripXpm10, 100, 100, 0, 255, 255, 255};

// Rows stand in the order of the constants in MqIcons.h: icon sets at 0 to 103, pixmaps of strip 1
// at 104 to 113, of strip 8 at 114 to 129, cursors at 130 to 140, pixmaps of strip 10 at 141 to
// 146. A row too many does not compile, but a row too few does: the tail is then filled with kind
// 0 and a null strip. Strip and tile alone do not identify a row, since tile 0 of strip 1 is
// listed both as 's' and as 'p'.
const MqIconHandle kMqIconHandles[kMqNumIconHandles] = {
    {'s', &kMqIconStrip1, 0},  {'s', &kMqIconStrip1, 1},  {'s', &kMqIconStrip1, 2},
    {'s', &kMqIconStrip1, 3},  {'s', &kMqIconStrip1, 4},  {'s', &kMqIconStrip1, 5},
    {'s', &kMqIconStrip1, 6},  {'s', &kMqIconStrip1, 10}, {'s', &kMqIconStrip1, 11},
    {'s', &kMqIconStrip1, 12}, {'s', &kMqIconStrip1, 13}, {'s', &kMqIconStrip1, 15},
    {'s', &kMqIconStrip1, 16}, {'s', &kMqIconStrip1, 17}, {'s', &kMqIconStrip1, 18},
    {'s', &kMqIconStrip1, 19}, {'s', &kMqIconStrip1, 25}, {'s', &kMqIconStrip1, 26},
    {'s', &kMqIconStrip1, 27}, {'s', &kMqIconStrip1, 28}, {'s', &kMqIconStrip1, 29},
    {'s', &kMqIconStrip1, 30}, {'s', &kMqIconStrip1, 31}, {'s', &kMqIconStrip1, 32},
    {'s', &kMqIconStrip1, 33}, {'s', &kMqIconStrip1, 34}, {'s', &kMqIconStrip1, 35},
    {'s', &kMqIconStrip1, 36}, {'s', &kMqIconStrip1, 37}, {'s', &kMqIconStrip1, 38},
    {'s', &kMqIconStrip2, 0},  {'s', &kMqIconStrip2, 1},  {'s', &kMqIconStrip2, 2},
    {'s', &kMqIconStrip2, 3},  {'s', &kMqIconStrip2, 4},  {'s', &kMqIconStrip2, 5},
    {'s', &kMqIconStrip2, 6},  {'s', &kMqIconStrip2, 7},  {'s', &kMqIconStrip2, 8},
    {'s', &kMqIconStrip3, 0},  {'s', &kMqIconStrip3, 1},  {'s', &kMqIconStrip3, 2},
    {'s', &kMqIconStrip3, 3},  {'s', &kMqIconStrip3, 4},  {'s', &kMqIconStrip3, 5},
    {'s', &kMqIconStrip3, 6},  {'s', &kMqIconStrip3, 7},  {'s', &kMqIconStrip3, 8},
    {'s', &kMqIconStrip3, 9},  {'s', &kMqIconStrip3, 11}, {'s', &kMqIconStrip3, 12},
    {'s', &kMqIconStrip3, 13}, {'s', &kMqIconStrip3, 14}, {'s', &kMqIconStrip3, 15},
    {'s', &kMqIconStrip3, 16}, {'s', &kMqIconStrip3, 17}, {'s', &kMqIconStrip3, 18},
    {'s', &kMqIconStrip3, 19}, {'s', &kMqIconStrip3, 20}, {'s', &kMqIconStrip3, 21},
    {'s', &kMqIconStrip3, 22}, {'s', &kMqIconStrip3, 25}, {'s', &kMqIconStrip3, 26},
    {'s', &kMqIconStrip3, 27}, {'s', &kMqIconStrip3, 28}, {'s', &kMqIconStrip4, 0},
    {'s', &kMqIconStrip4, 1},  {'s', &kMqIconStrip4, 2},  {'s', &kMqIconStrip4, 3},
    {'s', &kMqIconStrip4, 4},  {'s', &kMqIconStrip4, 5},  {'s', &kMqIconStrip4, 6},
    {'s', &kMqIconStrip4, 7},  {'s', &kMqIconStrip4, 8},  {'s', &kMqIconStrip4, 9},
    {'s', &kMqIconStrip4, 10}, {'s', &kMqIconStrip4, 11}, {'s', &kMqIconStrip4, 12},
    {'s', &kMqIconStrip5, 0},  {'s', &kMqIconStrip5, 1},  {'s', &kMqIconStrip5, 2},
    {'s', &kMqIconStrip5, 3},  {'s', &kMqIconStrip6, 0},  {'s', &kMqIconStrip6, 1},
    {'s', &kMqIconStrip6, 2},  {'s', &kMqIconStrip6, 3},  {'s', &kMqIconStrip6, 4},
    {'s', &kMqIconStrip6, 5},  {'s', &kMqIconStrip6, 6},  {'s', &kMqIconStrip6, 7},
    {'s', &kMqIconStrip7, 0},  {'s', &kMqIconStrip7, 1},  {'s', &kMqIconStrip7, 2},
    {'s', &kMqIconStrip7, 3},  {'s', &kMqIconStrip7, 4},  {'s', &kMqIconStrip7, 5},
    {'s', &kMqIconStrip7, 6},  {'s', &kMqIconStrip7, 7},  {'s', &kMqIconStrip7, 8},
    {'s', &kMqIconStrip7, 9},  {'s', &kMqIconStrip7, 10}, {'s', &kMqIconStrip7, 11},
    {'s', &kMqIconStrip7, 12}, {'s', &kMqIconStrip7, 14}, {'p', &kMqIconStrip1, 0},
    {'p', &kMqIconStrip1, 15}, {'p', &kMqIconStrip1, 16}, {'p', &kMqIconStrip1, 17},
    {'p', &kMqIconStrip1, 18}, {'p', &kMqIconStrip1, 19}, {'p', &kMqIconStrip1, 21},
    {'p', &kMqIconStrip1, 22}, {'p', &kMqIconStrip1, 23}, {'p', &kMqIconStrip1, 24},
    {'p', &kMqIconStrip8, 0},  {'p', &kMqIconStrip8, 1},  {'p', &kMqIconStrip8, 2},
    {'p', &kMqIconStrip8, 3},  {'p', &kMqIconStrip8, 4},  {'p', &kMqIconStrip8, 5},
    {'p', &kMqIconStrip8, 6},  {'p', &kMqIconStrip8, 7},  {'p', &kMqIconStrip8, 8},
    {'p', &kMqIconStrip8, 9},  {'p', &kMqIconStrip8, 10}, {'p', &kMqIconStrip8, 11},
    {'p', &kMqIconStrip8, 12}, {'p', &kMqIconStrip8, 13}, {'p', &kMqIconStrip8, 14},
    {'p', &kMqIconStrip8, 15}, {'c', &kMqIconStrip9, 0},  {'c', &kMqIconStrip9, 1},
    {'c', &kMqIconStrip9, 2},  {'c', &kMqIconStrip9, 3},  {'c', &kMqIconStrip9, 4},
    {'c', &kMqIconStrip9, 5},  {'c', &kMqIconStrip9, 6},  {'c', &kMqIconStrip9, 7},
    {'c', &kMqIconStrip9, 8},  {'c', &kMqIconStrip9, 9},  {'c', &kMqIconStrip9, 10},
    {'p', &kMqIconStrip10, 0}, {'p', &kMqIconStrip10, 1}, {'p', &kMqIconStrip10, 2},
    {'p', &kMqIconStrip10, 3}, {'p', &kMqIconStrip10, 4}, {'p', &kMqIconStrip10, 5}};
