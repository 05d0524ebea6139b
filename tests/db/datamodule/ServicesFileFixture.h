#pragma once
// A services file of the test's own in a temporary folder, named by the
// setting every reader of the file uses.

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "db/record/object/ZuzOVRegistry.h"
#include "platform/sys/Registry.h"
#include "support/SettingsFixture.h"

class ServicesFileFixture : public SettingsFixture {
protected:
    ServicesFileFixture() { UseServicesFile(ServicesPath()); }

    static void UseServicesFile(const std::string& path)
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        reg.OpenKey(kZuzOVKey, true);
        reg.WriteString("ServicesFile", path);
    }
    std::string ServicesPath() const { return dir.File("services"); }
    void WriteServices(const std::string& text) const
    {
        std::ofstream(ServicesPath(), std::ios::binary) << text;
    }
    static std::string FileText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string ServicesText() const { return FileText(ServicesPath()); }
    // Changes when the file is written anew.
    ino_t ServicesInode() const
    {
        struct stat st {};
        stat(ServicesPath().c_str(), &st);
        return st.st_ino;
    }

    TempDir dir;
};
