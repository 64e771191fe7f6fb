#pragma once
// Kit-internal: a state's storage handed to a file library that reads or
// writes every entity at once, so values go between the library and the
// state without a buffer between.

typedef struct vis_State vis_State;

namespace vis_state {

// For a state just defined whose values are one block of its component
// count per entity, real and in single precision, without sections or
// faces: its storage sized, the values of entities 1..nument one after the
// other. NULL when the state is of another kind (use vis_StateSetData and
// its kin then), or after reporting under fn when the storage cannot be
// made.
float* FillValues(vis_State* p, const char* fn);
// After the fill: an entity whose first value has all 32 bits set holds no
// data and reads 0, every other entity holds the values filled in, as
// vis_StateSetDataArray would have stored them.
void FinishFill(vis_State* p);

// The stored values of entities 1..nument one after the other, when they lie
// so in storage in precision pre (2 float, 4 double): a sized real state of
// one block per entity without sections or faces, read as stored (derived
// quantity the data type itself). NULL otherwise.
const void* StoredValues(vis_State* p, int pre);

}  // namespace vis_state
