// Compiles the precompiled header that the library targets reuse.
