// Command-line tool: creates a new Quillstore database, the base schema
// brought current by the schema update (--base-only: the base schema alone).
//   orvano-create-db [--user NAME] [--base-only] DATABASE
// The password comes from ISC_PASSWORD (never from the command line); the
// embedded engine needs none. FIREBIRD must name a root that allows our
// server-side function library when the database is to use it.
#include <cstring>
#include <iostream>
#include <string>

#include "schema/CreateQuillstoreDatabase.h"

namespace {

int Usage() {
    std::cerr << "usage: orvano-create-db [--user NAME] [--base-only] DATABASE\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QuillstoreCreateOptions options;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--user") == 0 && i + 1 < argc) {
            options.userName = argv[++i];
        } else if (std::strcmp(argv[i], "--base-only") == 0) {
            options.withUpdate = false;
        } else if (argv[i][0] == '-' || !path.empty()) {
            return Usage();
        } else {
            path = argv[i];
        }
    }
    if (path.empty()) return Usage();
    try {
        CreateQuillstoreDatabase(path, options);
    } catch (const std::exception& e) {
        std::cerr << "orvano-create-db: " << e.what() << '\n';
        return 1;
    }
    std::cout << "created " << path << '\n';
    return 0;
}
