#pragma once
// The library-wide counter behind change stamps, draw generations and unique IDs. Views
// and frame sets store a fresh value whenever what they display changes; caches remember
// the value they were built for.

// The next value (the first is 1). Safe to call from any thread.
unsigned int KxGenerateUniqueID();
