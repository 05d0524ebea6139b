// Command-line tool: creates a new Quillstore database, the base schema
// brought current by the schema update (--base-only: the base schema alone).
//   orvano-create-db [--user NAME] [--base-only] DATABASE
// The password comes from ISC_PASSWORD (never from the command line); the
// embedded engine needs none. FIREBIRD names the Firebird root that allows
// our server-side function library; without it the tool takes the root
// installed beside it (or the build's).
#include <cstring>
#include <iostream>
#include <string>

#include "platform/ib/IBError.h"
#include "schema/CreateQuillstoreDatabase.h"
#include "schema/ToolFirebirdRoot.h"

namespace {

int Usage()
{
    std::cerr << "usage: orvano-create-db [--user NAME] [--base-only] DATABASE\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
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
    if (path.empty())
        return Usage();
    std::string root;
    try {
        root = ChooseFirebirdRoot({ORVANO_INSTALLED_ROOT, ORVANO_BUILD_ROOT});
        CreateQuillstoreDatabase(path, options);
    } catch (const EIBError& e) {
        std::cerr << "orvano-create-db: " << WithRootHint(EngineWords(e), root, path) << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "orvano-create-db: " << WithRootHint(e.what(), root, path) << '\n';
        return 1;
    }
    std::cout << "created " << path << '\n';
    return 0;
}
