// Files the program recognises without showing them: formats the FE kit reads but no
// reader of the program takes, and formats nothing here reads. Their refusal names the
// format instead of calling the file unknown.
#pragma once

#include "KxString.h"

class KxStringArray;

// What the file is and why it does not open ("a PLOT3D grid: read by the FE kit, not shown
// by this program"); empty for a file of no format named here.
KxString MqDescribeUnshownFile(const KxString& fileName);
// The same for the first file of a list, in the form the data manager asks for.
KxString MqDescribeUnshownFiles(const KxStringArray& fileNames);

// Whether a keyword line (upper case, its blanks removed) is one only an LS-DYNA keyword
// deck holds: "*KEYWORD", or a keyword whose words are joined by underscores
// ("*ELEMENT_SHELL", "*SECTION_SOLID"), which no other deck of keyword cards writes.
bool MqIsDynaKeywordLine(const char* line);
