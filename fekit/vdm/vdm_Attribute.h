#pragma once
/* vdm_Attribute: a named, typed value hanging on a dataset header (titles,
 * links, data types, check sums). Value types and their largest lengths:
 *    1 integer (32-bit)  64      2 float (32-bit)   64
 *    3 string (8-bit)   256      4 double (64-bit)  32
 *   13 wide string (16-bit units, char16_t) 128
 * Every largest length is 256 bytes of value; a longer length is cut to it.
 * For a string the length counts the terminating zero.
 *
 * Failures store their code (vdm_AttributeError reads and clears it) and are
 * reported under the function's name; the attribute stays usable:
 *   Construct   NULL record: 4 "Creation Failure" under "Attribute"
 *   Def         type not 1, 2, 3, 4, 13: 2 "type= %d"; length < 1: 1
 *               "length= %d"; nothing changes
 *   typed value calls on another type: 8 "Attribute not integer" (also
 *               "float", "double", "char" for SetValuec, "string" for
 *               String); the value is not touched
 *   StreamLoad  a record whose name does not fit 255 characters with its
 *               terminator, whose value is above 256 bytes or disagrees with
 *               its type and length: 12 "namelen= %d" or "nbytes= %d";
 *               nothing changes
 * Value calls on an attribute without value storage (never defined, or
 * defined with a NULL name) do nothing. vdm_AttributeEnd(NULL) does nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vdm_Attribute vdm_Attribute;

#define VDM_ATTRIBUTE_STREAM_MAX 532 /* the longest stream record, in bytes */

/* NULL after reporting "Creation Failure" when memory runs out. */
vdm_Attribute* vdm_AttributeBegin(void);
void vdm_AttributeEnd(vdm_Attribute* p);
void vdm_AttributeConstruct(vdm_Attribute* p);
void vdm_AttributeDestruct(vdm_Attribute* p);
int vdm_AttributeError(vdm_Attribute* p);

void vdm_AttributeDef(vdm_Attribute* p, const char* name, int length, int type);
/* name: the caller's buffer of 256 bytes ("" when there is none). */
void vdm_AttributeInq(vdm_Attribute* p, char* name, int* length, int* type);
/* Defines p like from and sets the same value; onto itself nothing. */
void vdm_AttributeCopy(vdm_Attribute* p, vdm_Attribute* from);

void vdm_AttributeSetValueiv(vdm_Attribute* p, const int* values);
void vdm_AttributeSetValuefv(vdm_Attribute* p, const float* values);
void vdm_AttributeSetValuedv(vdm_Attribute* p, const double* values);
/* Copies the text up to its terminator, at most length characters, and ends
 * the value with a zero. */
void vdm_AttributeSetValuec(vdm_Attribute* p, const char* text);
void vdm_AttributeInteger(vdm_Attribute* p, int* values);
void vdm_AttributeFloat(vdm_Attribute* p, float* values);
void vdm_AttributeDouble(vdm_Attribute* p, double* values);
/* text holds length + 1 characters. */
void vdm_AttributeString(vdm_Attribute* p, char* text);

/* By the attribute's own type: length values (a string gets a zero after its
 * length characters; a wide string's last unit becomes zero). */
void vdm_AttributeSetValue(vdm_Attribute* p, const void* source);
/* length values; a string gets a zero after them (length + 1 bytes). */
void vdm_AttributeValue(vdm_Attribute* p, void* destination);

/* The stream record: int32 tag 444, int32 k = name length + 1, the name with
 * its zero, int32 type, int32 length, int32 nbytes, the value bytes; machine
 * byte order, no padding. */
void vdm_AttributeStreamNum(vdm_Attribute* p, int* size);
void vdm_AttributeStreamSave(vdm_Attribute* p, void* block);
/* Reads at most VDM_ATTRIBUTE_STREAM_MAX bytes of block. */
void vdm_AttributeStreamLoad(vdm_Attribute* p, const void* block);

/* To the kit print stream. */
void vdm_AttributePrint(vdm_Attribute* p);

#ifdef __cplusplus
}
#endif
