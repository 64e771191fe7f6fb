#pragma once
// Macro variables of command parameters: "$(Name)" tokens standing for values of what is
// on screen (the shown database's file, the current state, the picked node, the selected
// part, the temporary folder).
#include "KxString.h"

// The token ("$(DatabaseFileName)" ...) and the display name of variable 0..7; empty for
// any other index.
KxString MqGetMacroVariableToken(int index);
KxString MqGetMacroVariableName(int index);

// The text with every token replaced by its value, scanning once from left to right, so
// a value is never searched for tokens again. Empty when the text holds no token (the
// caller keeps its text). Each value is computed once per call.
KxString MqExpandMacroVariables(const KxString& text);
