#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/sys/SettingsFile.h"

// Parsed settings files kept in memory, one per path. Each read looks at the
// file's version on disk (one stat) and parses the file again only when it
// changed, or when this host's change count for the file moved; so a write by
// any process, on this host or another workstation, is seen at the next read.
// A write that changes nothing touches no file. Parsed files are shared
// read-only, so threads may share the cache.
template <class Doc>
class TSettingsCache {
public:
    using Parse = std::function<Doc(std::string_view text, const std::string& path)>;
    using Serialize = std::function<std::string(const Doc&)>;
    // Edits the contents; true when it changed them. May run more than once.
    using Change = std::function<bool(Doc&)>;

    TSettingsCache(Parse parse, Serialize serialize)
        : parse_(std::move(parse)), serialize_(std::move(serialize))
    {
    }

    // The file as it is now. A damaged file raises the parser's error at
    // every read, as long as it stays damaged.
    std::shared_ptr<const Doc> Read(const std::string& path)
    {
        std::lock_guard guard(mutex_);
        return ReadLocked(path);
    }

    // change runs on the file as a read sees it; when it alters it,
    // beforeWrite runs (it may create the file's folder), and the file is
    // read again under its lock, changed and replaced. An exception from
    // change writes nothing.
    void Update(const std::string& path, const Change& change,
                const std::function<void()>& beforeWrite = {})
    {
        if (SettingsInMemoryOnly())
            return UpdateInMemory(path, change);
        Doc probe = *Read(path);
        if (!change(probe))
            return;
        if (beforeWrite)
            beforeWrite();
        TSettingsFileLock lock(path);
        TSettingsFileVersion version;
        Doc doc = ParseCounted(ReadSettingsFile(path, version), path);
        if (change(doc))
            version = lock.Replace(serialize_(doc), version);
        std::lock_guard guard(mutex_);
        Entry& e = entries_[path];
        if (lock.ChangeCount().Valid())  // the lock file as it is now
            e.count = std::move(lock.ChangeCount());
        Keep(e, version, std::make_shared<const Doc>(std::move(doc)), e.count.Value());
    }

private:
    struct Entry {
        std::shared_ptr<const Doc> doc;  // none until read
        TSettingsFileVersion version;
        uint64_t generation = 0;
        TSettingsChangeCount count;
        uint64_t seenCount = 0;  // the count when the file was read
    };

    Doc ParseCounted(std::string_view text, const std::string& path)
    {
        CountSettingsParse();
        return parse_(text, path);
    }

    // Under mutex_.
    std::shared_ptr<const Doc> ReadLocked(const std::string& path)
    {
        Entry& e = entries_[path];
        const bool kept = e.doc && e.generation == SettingsCacheGeneration();
        if (kept && SettingsInMemoryOnly())
            return e.doc;
        // The count before the look at the disk: a write after it is seen
        // at the next read.
        uint64_t seen = e.count.Value();
        TSettingsFileVersion version = SettingsFileVersion(path);
        if (kept && seen == e.seenCount && version == e.version)
            return e.doc;
        if (!e.count.Valid()) {
            e.count = TSettingsChangeCount::ForFile(path);
            seen = e.count.Value();
        }
        auto doc = std::make_shared<const Doc>(ParseCounted(ReadSettingsFile(path, version), path));
        Keep(e, version, doc, seen);
        return doc;
    }

    static void Keep(Entry& e, const TSettingsFileVersion& version, std::shared_ptr<const Doc> doc,
                     uint64_t seenCount)
    {
        e.doc = std::move(doc);
        e.version = version;
        e.generation = SettingsCacheGeneration();
        e.seenCount = seenCount;
    }

    void UpdateInMemory(const std::string& path, const Change& change)
    {
        std::lock_guard guard(mutex_);
        Doc doc = *ReadLocked(path);
        if (change(doc))
            entries_[path].doc = std::make_shared<const Doc>(std::move(doc));
    }

    const Parse parse_;
    const Serialize serialize_;
    std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> entries_;
};
