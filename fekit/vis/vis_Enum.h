#ifndef VIS_ENUM_H
#define VIS_ENUM_H
/* vis_Enum: the printable names of the kit's 26 enumerations (colours,
   positions, entity types, shapes, feature types, association types and so
   on), numbered by an enumeration code 0..25. Constant tables: safe on any
   thread; nothing is reported. */

#ifdef __cplusplus
extern "C" {
#endif

#define VIS_ENUM_ENTITYTYPE 5
#define VIS_ENUM_SHAPETYPE 13
#define VIS_ENUM_FEATURETYPE 18
#define VIS_ENUM_ASSOCTYPE 24
/* The answer of vis_EnumValue when no member matches. */
#define VIS_ENUM_NOVALUE 900000000

/* Member count; 0 for a code outside 0..25. */
void vis_EnumNum(int code, int* num);
/* The member's name (kit-owned text); NULL for a code outside 0..25 and for
   a member outside 0..num - 1 (1..15 for the degree-of-freedom names, code
   19). The version name (code 20) is the same for every member. */
const char* vis_EnumName(int code, int member);
/* Member whose name starts with text, ignoring case; else the number that
   text starts with; else VIS_ENUM_NOVALUE. Only the switch (2) and
   association (24) names are searched. */
void vis_EnumValue(int code, const char* text, int* value);

#ifdef __cplusplus
}
#endif

#endif
