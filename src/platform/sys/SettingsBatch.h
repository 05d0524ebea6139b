#pragma once

#include <memory>
#include <string>
#include <string_view>

// Holds the settings writes of one operation on this thread and writes each
// settings file they change once, when the outermost batch ends: under the
// file's lock, on the file as it is then, so that what other processes wrote
// meanwhile is kept. Reads on this thread see the held values; other
// threads and processes see them once written. Batches nest; only the
// outermost writes.
class TSettingsBatch {
public:
    TSettingsBatch();
    // Writes what is still held, as when an exception leaves the operation
    // before Finish: the values set before it are kept. A failure to write
    // is not raised here.
    ~TSettingsBatch();
    TSettingsBatch(const TSettingsBatch&) = delete;
    TSettingsBatch& operator=(const TSettingsBatch&) = delete;

    // Writes what is held and raises the first write's error after trying
    // every file. In a nested batch it writes nothing: the outermost does.
    void Finish();

    // The writes a store holds for one file in this thread's batch.
    class TPendingFile {
    public:
        virtual ~TPendingFile() = default;
        virtual void Write() = 0;
    };
    // This thread is inside a batch.
    static bool Active();
    // The writes store holds for path in this thread's batch; none before
    // the first.
    static TPendingFile* Pending(const void* store, std::string_view path);
    // Keeps pending as store's writes for path; inside a batch only.
    static void Hold(const void* store, std::string path, std::unique_ptr<TPendingFile> pending);

private:
    bool outermost_;
};
