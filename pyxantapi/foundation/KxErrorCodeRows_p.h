#pragma once
// The texts of the error-code table, generated into KxErrorCodeRows.cpp by
// tools/gen_error_codes.py. KxError::GetErrorCodeText looks codes up here; the names of the
// codes are in KxErrorCodes.h.

struct KxErrorCodeText {
  int code;
  const char16_t* text;
};

// Ascending by code.
extern const KxErrorCodeText kxErrorCodeTexts[];
extern const int kxNumErrorCodeTexts;
