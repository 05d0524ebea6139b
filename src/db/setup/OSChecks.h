#pragma once
// Questions the facade asks before it reads and writes its settings: where
// per-user copies of the machine settings would apply. This system keeps
// one place for settings, so none of the conditions holds here.

// Whether the system is of the NT family with major version 6 or later.
bool IsVistaOrLater();
// 1 when the process's settings writes are virtualised, 0 when not, -1 when
// the state cannot be read.
int GetVirtualizationState();
// GetVirtualizationState() is not 1.
bool IsNotVirtualized();
// Whether a 32-bit process runs under a 64-bit system's emulation layer
// (with its own branch of the settings).
bool IsWow64();
