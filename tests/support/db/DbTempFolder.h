#pragma once

#include <string>

namespace testdb {

// A fresh folder under the system's temp directory, removed with its content.
class DbTempFolder {
public:
    explicit DbTempFolder(const std::string& prefix = "orvano-db");
    ~DbTempFolder();
    DbTempFolder(const DbTempFolder&) = delete;
    DbTempFolder& operator=(const DbTempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace testdb
