#ifndef VIS_UNITS_H
#define VIS_UNITS_H
/* vis_Units: the unit system of a model. Per quantity (1 length, 2 mass,
   3 time, 4 temperature, 6 angle, 7 charge; 5 is the temperature offset of
   the factor functions) a base unit, in which the model's values are kept,
   a conversion unit, and the factor from the one to the other: a base value
   converts as factor * value, a temperature as factor * (value + offset).

   Unit codes with names and SI factors: length 1..11, mass 101..109, time
   201..204, temperature 301..305 (with SI offsets), angle 401..404, charge
   501..502. Base and conversion units accept length 1, 2, 3, 4, 8, 9, 11,
   mass 101..109, time 201, 203, 204, temperature 301..305, angle 401, 402,
   404 and charge 501, 502.

   Failures store SYS_ERROR_ENUM (vis_UnitsError reads and clears it) and
   report under the function's name: "type= %d" for a quantity, "value= %d"
   for a unit code; the failing call changes nothing. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vis_Units vis_Units;

/* NULL after reporting "Creation Failure" (code 4) under "Units". */
vis_Units* vis_UnitsBegin(void);
void vis_UnitsEnd(vis_Units* p);
void vis_UnitsConstruct(vis_Units* p);
void vis_UnitsDestruct(vis_Units* p);
int vis_UnitsError(vis_Units* p);

/* Sets base and conversion unit, factor 1 (and offset 0 for temperature). */
void vis_UnitsSetBase(vis_Units* p, int type, int code);
void vis_UnitsGetBase(vis_Units* p, int type, int* code);
/* Sets the conversion unit only; the factors stay as they are. */
void vis_UnitsSetConv(vis_Units* p, int type, int code);
void vis_UnitsGetConv(vis_Units* p, int type, int* code);
/* The unit's name; "" for a code outside the quantity's named range. */
void vis_UnitsGetConvName(vis_Units* p, int type, int code, char* name);
/* Quantity 1..7; 5 is the temperature offset. */
void vis_UnitsSetFactor(vis_Units* p, int type, double factor);
void vis_UnitsGetFactor(vis_Units* p, int type, double* factor);
void vis_UnitsGetBaseSIFactor(vis_Units* p, int type, double* factor);
/* SI factor of a unit code of the quantity (5: the SI offset of a
   temperature code); a code outside the quantity's table is refused with
   "value= %d". */
void vis_UnitsGetSIFactor(vis_Units* p, int type, int code, double* factor);
/* Derives every factor and the temperature offset from the units. */
void vis_UnitsComputeFactors(vis_Units* p);
void vis_UnitsCopy(vis_Units* p, vis_Units* from);
void vis_UnitsPrint(vis_Units* p);

#ifdef __cplusplus
}
#endif

#endif
