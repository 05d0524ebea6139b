#pragma once

// Settings key of the Holter analysis tunables (root HKEY_LOCAL_MACHINE).
inline constexpr const char* kLZEKGBasisKey = "\\SOFTWARE\\Kestrel\\Marovin24\\Einstellungen\\Basis";
