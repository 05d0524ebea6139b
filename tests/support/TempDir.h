#pragma once

#include <string>

#include "support/db/DbTempFolder.h"

// A fresh folder under the temporary folder, removed with its contents.
class TempDir : public testdb::DbTempFolder {
public:
    TempDir() : DbTempFolder("orvano-test") {}
};
