#pragma once
// The p-buffer and pixel-format entry points of the extension table, implemented over
// the EGL layer: a pixel-format number is a config index + 1, a p-buffer is an EGL
// p-buffer surface and also its own device context.

// The implementation of a "wgl..." entry point by its exact name, or null.
void* KxLookupWglOverEGL(const char* name);
