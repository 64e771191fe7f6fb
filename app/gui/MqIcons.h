/*
 * Gives each picture of the program a compile-time name. A handle is a small constant that holds
 * the address of a strip and a tile index, so naming a picture decodes nothing by itself. Three
 * handle types share the strips: icon sets, plain pixmaps and cursors, and one tile may have
 * handles of more than one type. The table at the end repeats the handles as uniform rows for code
 * that walks them, so the constants, the rows in MqIcons.cpp and the row count have to change
 * together.
 */
#pragma once
// The icon strips compiled into the program and the handles that name one icon of a
// strip. Windows, menus and toolbars name their pictures by these handles; which handle
// an action shows is the action's own choice (actions that share a picture share a handle).
#include "KxQIconStrip.h"

// The strips are only declared here and defined once in MqIcons.cpp, so the XPM texts are not
// compiled into every source that includes this header. The tile counts in these comments bound
// the indexes below: 39 tiles allow 0 to 38.
extern const KxQIconStrip kMqIconStrip1;   // 39 tiles of 16 x 16
extern const KxQIconStrip kMqIconStrip2;   // 9 tiles of 16 x 16
// Not every tile has a handle: of these 29 tiles, 26 are named below.
extern const KxQIconStrip kMqIconStrip3;   // 29 tiles of 16 x 16
extern const KxQIconStrip kMqIconStrip4;   // 13 tiles of 16 x 16
extern const KxQIconStrip kMqIconStrip5;   // 4 tiles of 16 x 16
extern const KxQIconStrip kMqIconStrip6;   // 8 tiles of 16 x 16
extern const KxQIconStrip kMqIconStrip7;   // 15 tiles of 16 x 16
// These 16 tiles match the 16 entries of kMqElementTypePixmaps, one drawing for each element type.
extern const KxQIconStrip kMqIconStrip8;   // 16 element-type drawings of 79 x 71 (the last 78 wide)
extern const KxQIconStrip kMqIconStrip9;   // 11 cursors of 32 x 32
extern const KxQIconStrip kMqIconStrip10;  // 6 pictures of 100 x 100

// Handle names: kind, strip, tile (kMqIconSet3_12 is the icon set of strip 3, tile 12).
inline constexpr KxQIconSetRef kMqIconSet1_0{&kMqIconStrip1, 0, -1};
// A constexpr handle may hold the address of a strip defined elsewhere, because the address of a
// static object is a constant expression even when its contents are not known here.
inline constexpr KxQIconSetRef kMqIconSet1_1{&kMqIconStrip1, 1, -1};
inline constexpr KxQIconSetRef kMqIconSet1_2{&kMqIconStrip1, 2, -1};
inline constexpr KxQIconSetRef kMqIconSet1_3{&kMqIconStrip1, 3, -1};
inline constexpr KxQIconSetRef kMqIconSet1_4{&kMqIconStrip1, 4, -1};
inline constexpr KxQIconSetRef kMqIconSet1_5{&kMqIconStrip1, 5, -1};
inline constexpr KxQIconSetRef kMqIconSet1_6{&kMqIconStrip1, 6, -1};
// The number in a name is the tile index, not a running count. Tiles 7 to 9 have no handle, so
// this eighth handle is called 1_10 and stands at index 7 of kMqIconHandles.
inline constexpr KxQIconSetRef kMqIconSet1_10{&kMqIconStrip1, 10, -1};
inline constexpr KxQIconSetRef kMqIconSet1_11{&kMqIconStrip1, 11, -1};
inline constexpr KxQIconSetRef kMqIconSet1_12{&kMqIconStrip1, 12, -1};
inline constexpr KxQIconSetRef kMqIconSet1_13{&kMqIconStrip1, 13, -1};
// Tile 14 has no handle, so the names go on with 1_15.
inline constexpr KxQIconSetRef kMqIconSet1_15{&kMqIconStrip1, 15, -1};
inline constexpr KxQIconSetRef kMqIconSet1_16{&kMqIconStrip1, 16, -1};
inline constexpr KxQIconSetRef kMqIconSet1_17{&kMqIconStrip1, 17, -1};
inline constexpr KxQIconSetRef kMqIconSet1_18{&kMqIconStrip1, 18, -1};
inline constexpr KxQIconSetRef kMqIconSet1_19{&kMqIconStrip1, 19, -1};
// Tiles 20 to 24 have no icon set. Tiles 21 to 24 are named further down as pixmaps, and tile 20
// has no handle of either kind.
inline constexpr KxQIconSetRef kMqIconSet1_25{&kMqIconStrip1, 25, -1};
inline constexpr KxQIconSetRef kMqIconSet1_26{&kMqIconStrip1, 26, -1};
inline constexpr KxQIconSetRef kMqIconSet1_27{&kMqIconStrip1, 27, -1};
inline constexpr KxQIconSetRef kMqIconSet1_28{&kMqIconStrip1, 28, -1};
inline constexpr KxQIconSetRef kMqIconSet1_29{&kMqIconStrip1, 29, -1};
inline constexpr KxQIconSetRef kMqIconSet1_30{&kMqIconStrip1, 30, -1};
inline constexpr KxQIconSetRef kMqIconSet1_31{&kMqIconStrip1, 31, -1};
inline constexpr KxQIconSetRef kMqIconSet1_32{&kMqIconStrip1, 32, -1};
inline constexpr KxQIconSetRef kMqIconSet1_33{&kMqIconStrip1, 33, -1};
inline constexpr KxQIconSetRef kMqIconSet1_34{&kMqIconStrip1, 34, -1};
inline constexpr KxQIconSetRef kMqIconSet1_35{&kMqIconStrip1, 35, -1};
inline constexpr KxQIconSetRef kMqIconSet1_36{&kMqIconStrip1, 36, -1};
inline constexpr KxQIconSetRef kMqIconSet1_37{&kMqIconStrip1, 37, -1};
inline constexpr KxQIconSetRef kMqIconSet1_38{&kMqIconStrip1, 38, -1};
// All nine tiles of strip 2 have an icon set. They follow the 30 sets of strip 1, so this one is
// row 30 of the table.
inline constexpr KxQIconSetRef kMqIconSet2_0{&kMqIconStrip2, 0, -1};
inline constexpr KxQIconSetRef kMqIconSet2_1{&kMqIconStrip2, 1, -1};
inline constexpr KxQIconSetRef kMqIconSet2_2{&kMqIconStrip2, 2, -1};
inline constexpr KxQIconSetRef kMqIconSet2_3{&kMqIconStrip2, 3, -1};
inline constexpr KxQIconSetRef kMqIconSet2_4{&kMqIconStrip2, 4, -1};
inline constexpr KxQIconSetRef kMqIconSet2_5{&kMqIconStrip2, 5, -1};
inline constexpr KxQIconSetRef kMqIconSet2_6{&kMqIconStrip2, 6, -1};
inline constexpr KxQIconSetRef kMqIconSet2_7{&kMqIconStrip2, 7, -1};
inline constexpr KxQIconSetRef kMqIconSet2_8{&kMqIconStrip2, 8, -1};
inline constexpr KxQIconSetRef kMqIconSet3_0{&kMqIconStrip3, 0, -1};
inline constexpr KxQIconSetRef kMqIconSet3_1{&kMqIconStrip3, 1, -1};
inline constexpr KxQIconSetRef kMqIconSet3_2{&kMqIconStrip3, 2, -1};
inline constexpr KxQIconSetRef kMqIconSet3_3{&kMqIconStrip3, 3, -1};
inline constexpr KxQIconSetRef kMqIconSet3_4{&kMqIconStrip3, 4, -1};
inline constexpr KxQIconSetRef kMqIconSet3_5{&kMqIconStrip3, 5, -1};
inline constexpr KxQIconSetRef kMqIconSet3_6{&kMqIconStrip3, 6, -1};
inline constexpr KxQIconSetRef kMqIconSet3_7{&kMqIconStrip3, 7, -1};
inline constexpr KxQIconSetRef kMqIconSet3_8{&kMqIconStrip3, 8, -1};
inline constexpr KxQIconSetRef kMqIconSet3_9{&kMqIconStrip3, 9, -1};
// Tile 10 is left out, so from here on the position within the strip's handles is one less than
// the tile index.
inline constexpr KxQIconSetRef kMqIconSet3_11{&kMqIconStrip3, 11, -1};
inline constexpr KxQIconSetRef kMqIconSet3_12{&kMqIconStrip3, 12, -1};
inline constexpr KxQIconSetRef kMqIconSet3_13{&kMqIconStrip3, 13, -1};
inline constexpr KxQIconSetRef kMqIconSet3_14{&kMqIconStrip3, 14, -1};
inline constexpr KxQIconSetRef kMqIconSet3_15{&kMqIconStrip3, 15, -1};
inline constexpr KxQIconSetRef kMqIconSet3_16{&kMqIconStrip3, 16, -1};
inline constexpr KxQIconSetRef kMqIconSet3_17{&kMqIconStrip3, 17, -1};
inline constexpr KxQIconSetRef kMqIconSet3_18{&kMqIconStrip3, 18, -1};
inline constexpr KxQIconSetRef kMqIconSet3_19{&kMqIconStrip3, 19, -1};
inline constexpr KxQIconSetRef kMqIconSet3_20{&kMqIconStrip3, 20, -1};
inline constexpr KxQIconSetRef kMqIconSet3_21{&kMqIconStrip3, 21, -1};
inline constexpr KxQIconSetRef kMqIconSet3_22{&kMqIconStrip3, 22, -1};
// Tiles 23 and 24 have no handle. With tile 10 that makes three gaps, so tile 25 is the 23rd
// handle of this strip.
inline constexpr KxQIconSetRef kMqIconSet3_25{&kMqIconStrip3, 25, -1};
inline constexpr KxQIconSetRef kMqIconSet3_26{&kMqIconStrip3, 26, -1};
inline constexpr KxQIconSetRef kMqIconSet3_27{&kMqIconStrip3, 27, -1};
inline constexpr KxQIconSetRef kMqIconSet3_28{&kMqIconStrip3, 28, -1};
// Strips 4, 5 and 6 are named without gaps: 13, 4 and 8 handles, one for each tile.
inline constexpr KxQIconSetRef kMqIconSet4_0{&kMqIconStrip4, 0, -1};
inline constexpr KxQIconSetRef kMqIconSet4_1{&kMqIconStrip4, 1, -1};
inline constexpr KxQIconSetRef kMqIconSet4_2{&kMqIconStrip4, 2, -1};
inline constexpr KxQIconSetRef kMqIconSet4_3{&kMqIconStrip4, 3, -1};
inline constexpr KxQIconSetRef kMqIconSet4_4{&kMqIconStrip4, 4, -1};
inline constexpr KxQIconSetRef kMqIconSet4_5{&kMqIconStrip4, 5, -1};
inline constexpr KxQIconSetRef kMqIconSet4_6{&kMqIconStrip4, 6, -1};
inline constexpr KxQIconSetRef kMqIconSet4_7{&kMqIconStrip4, 7, -1};
inline constexpr KxQIconSetRef kMqIconSet4_8{&kMqIconStrip4, 8, -1};
inline constexpr KxQIconSetRef kMqIconSet4_9{&kMqIconStrip4, 9, -1};
inline constexpr KxQIconSetRef kMqIconSet4_10{&kMqIconStrip4, 10, -1};
inline constexpr KxQIconSetRef kMqIconSet4_11{&kMqIconStrip4, 11, -1};
inline constexpr KxQIconSetRef kMqIconSet4_12{&kMqIconStrip4, 12, -1};
inline constexpr KxQIconSetRef kMqIconSet5_0{&kMqIconStrip5, 0, -1};
inline constexpr KxQIconSetRef kMqIconSet5_1{&kMqIconStrip5, 1, -1};
inline constexpr KxQIconSetRef kMqIconSet5_2{&kMqIconStrip5, 2, -1};
inline constexpr KxQIconSetRef kMqIconSet5_3{&kMqIconStrip5, 3, -1};
inline constexpr KxQIconSetRef kMqIconSet6_0{&kMqIconStrip6, 0, -1};
inline constexpr KxQIconSetRef kMqIconSet6_1{&kMqIconStrip6, 1, -1};
inline constexpr KxQIconSetRef kMqIconSet6_2{&kMqIconStrip6, 2, -1};
inline constexpr KxQIconSetRef kMqIconSet6_3{&kMqIconStrip6, 3, -1};
inline constexpr KxQIconSetRef kMqIconSet6_4{&kMqIconStrip6, 4, -1};
inline constexpr KxQIconSetRef kMqIconSet6_5{&kMqIconStrip6, 5, -1};
inline constexpr KxQIconSetRef kMqIconSet6_6{&kMqIconStrip6, 6, -1};
inline constexpr KxQIconSetRef kMqIconSet6_7{&kMqIconStrip6, 7, -1};
inline constexpr KxQIconSetRef kMqIconSet7_0{&kMqIconStrip7, 0, -1};
inline constexpr KxQIconSetRef kMqIconSet7_1{&kMqIconStrip7, 1, -1};
inline constexpr KxQIconSetRef kMqIconSet7_2{&kMqIconStrip7, 2, -1};
inline constexpr KxQIconSetRef kMqIconSet7_3{&kMqIconStrip7, 3, -1};
inline constexpr KxQIconSetRef kMqIconSet7_4{&kMqIconStrip7, 4, -1};
inline constexpr KxQIconSetRef kMqIconSet7_5{&kMqIconStrip7, 5, -1};
inline constexpr KxQIconSetRef kMqIconSet7_6{&kMqIconStrip7, 6, -1};
inline constexpr KxQIconSetRef kMqIconSet7_7{&kMqIconStrip7, 7, -1};
inline constexpr KxQIconSetRef kMqIconSet7_8{&kMqIconStrip7, 8, -1};
inline constexpr KxQIconSetRef kMqIconSet7_9{&kMqIconStrip7, 9, -1};
inline constexpr KxQIconSetRef kMqIconSet7_10{&kMqIconStrip7, 10, -1};
inline constexpr KxQIconSetRef kMqIconSet7_11{&kMqIconStrip7, 11, -1};
inline constexpr KxQIconSetRef kMqIconSet7_12{&kMqIconStrip7, 12, -1};
// Tile 13 has no handle. This is the last icon set, the 104th, at row 103 of the table.
inline constexpr KxQIconSetRef kMqIconSet7_14{&kMqIconStrip7, 14, -1};
// Plain pixmap handles carry just a strip and a tile. Tiles 0 and 15 to 19 of strip 1 have an icon
// set as well, so a change to one of these drawings shows in both uses.
inline constexpr KxQIconRef kMqPixmap1_0{&kMqIconStrip1, 0};
inline constexpr KxQIconRef kMqPixmap1_15{&kMqIconStrip1, 15};
inline constexpr KxQIconRef kMqPixmap1_16{&kMqIconStrip1, 16};
inline constexpr KxQIconRef kMqPixmap1_17{&kMqIconStrip1, 17};
inline constexpr KxQIconRef kMqPixmap1_18{&kMqIconStrip1, 18};
inline constexpr KxQIconRef kMqPixmap1_19{&kMqIconStrip1, 19};
// Tiles 21 to 24 have a pixmap handle but no icon set.
inline constexpr KxQIconRef kMqPixmap1_21{&kMqIconStrip1, 21};
inline constexpr KxQIconRef kMqPixmap1_22{&kMqIconStrip1, 22};
inline constexpr KxQIconRef kMqPixmap1_23{&kMqIconStrip1, 23};
inline constexpr KxQIconRef kMqPixmap1_24{&kMqIconStrip1, 24};
// The array of element-type pictures below keeps the addresses of these 16 handles. They are
// inline, so each is one object for the whole program and its address is the same in every source;
// a plain constexpr would give each source its own copy.
inline constexpr KxQIconRef kMqPixmap8_0{&kMqIconStrip8, 0};
inline constexpr KxQIconRef kMqPixmap8_1{&kMqIconStrip8, 1};
inline constexpr KxQIconRef kMqPixmap8_2{&kMqIconStrip8, 2};
inline constexpr KxQIconRef kMqPixmap8_3{&kMqIconStrip8, 3};
inline constexpr KxQIconRef kMqPixmap8_4{&kMqIconStrip8, 4};
inline constexpr KxQIconRef kMqPixmap8_5{&kMqIconStrip8, 5};
inline constexpr KxQIconRef kMqPixmap8_6{&kMqIconStrip8, 6};
inline constexpr KxQIconRef kMqPixmap8_7{&kMqIconStrip8, 7};
inline constexpr KxQIconRef kMqPixmap8_8{&kMqIconStrip8, 8};
inline constexpr KxQIconRef kMqPixmap8_9{&kMqIconStrip8, 9};
inline constexpr KxQIconRef kMqPixmap8_10{&kMqIconStrip8, 10};
inline constexpr KxQIconRef kMqPixmap8_11{&kMqIconStrip8, 11};
inline constexpr KxQIconRef kMqPixmap8_12{&kMqIconStrip8, 12};
inline constexpr KxQIconRef kMqPixmap8_13{&kMqIconStrip8, 13};
inline constexpr KxQIconRef kMqPixmap8_14{&kMqIconStrip8, 14};
inline constexpr KxQIconRef kMqPixmap8_15{&kMqIconStrip8, 15};
// Cursor handles carry two more numbers after the tile. Tiles 0 to 2 have 9, 9; the pair belongs
// to the drawing and has to move with it if tiles are reordered.
inline constexpr KxQCursorRef kMqCursor9_0{&kMqIconStrip9, 0, 9, 9};
inline constexpr KxQCursorRef kMqCursor9_1{&kMqIconStrip9, 1, 9, 9};
inline constexpr KxQCursorRef kMqCursor9_2{&kMqIconStrip9, 2, 9, 9};
// Tiles 3 to 6 have -1 for both numbers instead of a position of their own.
inline constexpr KxQCursorRef kMqCursor9_3{&kMqIconStrip9, 3, -1, -1};
inline constexpr KxQCursorRef kMqCursor9_4{&kMqIconStrip9, 4, -1, -1};
inline constexpr KxQCursorRef kMqCursor9_5{&kMqIconStrip9, 5, -1, -1};
inline constexpr KxQCursorRef kMqCursor9_6{&kMqIconStrip9, 6, -1, -1};
// Tiles 7 to 10 have 10, 10. The rows of kMqIconHandles do not hold these pairs, so code that
// needs them must use the constants.
inline constexpr KxQCursorRef kMqCursor9_7{&kMqIconStrip9, 7, 10, 10};
inline constexpr KxQCursorRef kMqCursor9_8{&kMqIconStrip9, 8, 10, 10};
inline constexpr KxQCursorRef kMqCursor9_9{&kMqIconStrip9, 9, 10, 10};
inline constexpr KxQCursorRef kMqCursor9_10{&kMqIconStrip9, 10, 10, 10};
// The six pictures of strip 10 close the list. They come after the cursors, not with the other
// pixmaps, and the table keeps that order.
inline constexpr KxQIconRef kMqPixmap10_0{&kMqIconStrip10, 0};
inline constexpr KxQIconRef kMqPixmap10_1{&kMqIconStrip10, 1};
inline constexpr KxQIconRef kMqPixmap10_2{&kMqIconStrip10, 2};
inline constexpr KxQIconRef kMqPixmap10_3{&kMqIconStrip10, 3};
inline constexpr KxQIconRef kMqPixmap10_4{&kMqIconStrip10, 4};
inline constexpr KxQIconRef kMqPixmap10_5{&kMqIconStrip10, 5};

// The element-type pictures of strip 8 in the order of kElementTypeNames.
inline constexpr const KxQIconRef* kMqElementTypePixmaps[16] = {
    &kMqPixmap8_0,  &kMqPixmap8_1,  &kMqPixmap8_2,  &kMqPixmap8_3, &kMqPixmap8_4,  &kMqPixmap8_5,
    &kMqPixmap8_6,  &kMqPixmap8_7,  &kMqPixmap8_8,  &kMqPixmap8_9, &kMqPixmap8_10, &kMqPixmap8_11,
    &kMqPixmap8_12, &kMqPixmap8_13, &kMqPixmap8_14, &kMqPixmap8_15};

// Every handle in its fixed order, for code that walks them all.
struct MqIconHandle {
  // Tells which handle type the row stands for. It is needed beside strip and tile, because the
  // same tile can be listed as an icon set and as a pixmap.
  char kind;  // 's' icon set, 'p' pixmap, 'c' cursor
  // Points at one of the ten global strips; the row does not own it, and it must not be deleted.
  const KxQIconStrip* strip;
  // Index in the strip, counted from 0. It is not the row number: row 7 names tile 10 of strip 1.
  int tile;
};
// 104 icon sets, 32 pixmaps (10 of strip 1, 16 of strip 8, 6 of strip 10) and 11 cursors make 147.
// A new handle needs its constant above, its row in MqIcons.cpp and one more here.
inline constexpr int kMqNumIconHandles = 147;
// Loops over the table can run to kMqNumIconHandles without a check for an end mark, as long as
// each row is filled in.
extern const MqIconHandle kMqIconHandles[kMqNumIconHandles];
