#pragma once

// Network protocol of a database connection; stored as an integer.
enum TProtocol { TCP = 0, SPX = 1, NamedPipe = 2, Local = 3 };
