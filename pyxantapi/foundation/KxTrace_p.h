#pragma once
// Internal to the trace output; for the library's own tests.

// Makes the next trace line start a new trace file with its header, as at process start.
void KxTraceResetFirstLine();
