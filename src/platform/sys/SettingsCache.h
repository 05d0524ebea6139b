#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sys/SettingsBatch.h"
#include "platform/sys/SettingsFile.h"

// Parsed settings files kept in memory, one per path. Each read looks at the
// file's version on disk (one stat) and parses the file again only when it
// changed, or when this host's change count for the file moved; so a write by
// any process, on this host or another workstation, is seen at the next read.
// A write that changes nothing, or leaves the file's text as it is, touches no
// file; inside a TSettingsBatch the writes to a file are held and replace it
// once. Parsed files are shared read-only, so threads may share the cache.
template <class Doc>
class TSettingsCache {
public:
    using Parse = std::function<Doc(std::string_view text, const std::string& path)>;
    using Serialize = std::function<std::string(const Doc&)>;
    // Edits the contents; true when it changed them. May run more than once,
    // also after Update returned (in a batch): it must own what it uses.
    using Change = std::function<bool(Doc&)>;

    TSettingsCache(Parse parse, Serialize serialize)
        : parse_(std::move(parse)), serialize_(std::move(serialize))
    {
    }

    // The file as it is now, with what this thread's batch holds for it. A
    // damaged file raises the parser's error at every read, as long as it
    // stays damaged.
    std::shared_ptr<const Doc> Read(const std::string& path)
    {
        std::shared_ptr<const Doc> doc = ReadFile(path);
        if (TPending* held = Held(path))
            return held->View(doc);
        return doc;
    }

    // change runs on the file as a read sees it; when it alters it, the file
    // is written: inside a batch when the batch ends, otherwise now. To
    // write, beforeWrite runs (it may create the file's folder), and the file
    // is read again under its lock, changed, and replaced when its text
    // changed. An exception from change writes nothing. True when change
    // altered the file.
    bool Update(const std::string& path, Change change, std::function<void()> beforeWrite = {})
    {
        if (SettingsInMemoryOnly())
            return UpdateInMemory(path, change);
        if (TSettingsBatch::Active())
            return Hold(path, std::move(beforeWrite)).Apply(std::move(change));
        Doc probe = *Read(path);
        if (!change(probe))
            return false;
        return Write(path, {std::move(change)}, beforeWrite);
    }

private:
    struct Entry {
        std::shared_ptr<const Doc> doc;  // none until read
        TSettingsFileVersion version;
        uint64_t generation = 0;
        TSettingsChangeCount count;
        uint64_t seenCount = 0;  // the count when the file was read
    };

    // The changes a batch holds for one file, and the file as this thread
    // sees it with them: rebuilt when the file changed on disk.
    class TPending final : public TSettingsBatch::TPendingFile {
    public:
        TPending(TSettingsCache& cache, std::string path, std::function<void()> beforeWrite)
            : cache_(cache), path_(std::move(path)), beforeWrite_(std::move(beforeWrite))
        {
        }

        std::shared_ptr<const Doc> View(const std::shared_ptr<const Doc>& file)
        {
            if (file != file_ || !view_) {
                auto view = std::make_shared<Doc>(*file);
                for (const Change& change : changes_)
                    change(*view);
                file_ = file;
                view_ = std::move(view);
            }
            return view_;
        }

        bool Apply(Change change)
        {
            View(cache_.ReadFile(path_));
            if (view_.use_count() > 1)  // a reader holds it
                view_ = std::make_shared<Doc>(*view_);
            bool changed = false;
            try {
                changed = change(*view_);
            } catch (...) {
                view_.reset();  // rebuilt without it
                throw;
            }
            if (changed)
                changes_.push_back(std::move(change));
            return changed;
        }

        void Write() override
        {
            if (!changes_.empty())
                cache_.Write(path_, changes_, beforeWrite_);
        }

    private:
        TSettingsCache& cache_;
        const std::string path_;
        const std::function<void()> beforeWrite_;
        std::vector<Change> changes_;
        std::shared_ptr<const Doc> file_;  // what view_ was built on
        std::shared_ptr<Doc> view_;
    };

    TPending* Held(const std::string& path)
    {
        return static_cast<TPending*>(TSettingsBatch::Pending(this, path));
    }

    TPending& Hold(const std::string& path, std::function<void()> beforeWrite)
    {
        if (TPending* held = Held(path))
            return *held;
        auto pending = std::make_unique<TPending>(*this, path, std::move(beforeWrite));
        TPending& held = *pending;
        TSettingsBatch::Hold(this, path, std::move(pending));
        return held;
    }

    std::shared_ptr<const Doc> ReadFile(const std::string& path)
    {
        std::lock_guard guard(mutex_);
        return ReadLocked(path);
    }

    // Runs the changes on the file under its lock and replaces it when its
    // text changed; true when the last change altered the contents.
    bool Write(const std::string& path, const std::vector<Change>& changes,
               const std::function<void()>& beforeWrite)
    {
        if (beforeWrite)
            beforeWrite();
        TSettingsFileVersion version;
        std::optional<Doc> doc;
        bool changed = false, any = false;
        TSettingsChangeCount count;
        uint64_t seen = 0;
        {
            // Let go before the cache is taken: a reader holding the cache
            // may wait for this lock where it is on the file itself.
            TSettingsFileLock lock(path);
            const std::string text = lock.Read(version, Taking(doc, path));
            for (const Change& change : changes)
                any = (changed = change(*doc)) || any;
            if (any)
                if (std::string written = serialize_(*doc); written != text)
                    version = lock.Replace(written, version);
            count = std::move(lock.ChangeCount());  // the lock file as it is now
            seen = count.Value();
        }
        std::lock_guard guard(mutex_);
        Entry& e = entries_[path];
        if (count.Valid())
            e.count = std::move(count);
        else
            seen = e.count.Value();
        Keep(e, version, std::make_shared<const Doc>(std::move(*doc)), seen);
        return changed;
    }

    Doc ParseCounted(std::string_view text, const std::string& path)
    {
        CountSettingsParse();
        return parse_(text, path);
    }

    // What a read does with the text it takes: parses it into doc.
    TContentTaken Taking(std::optional<Doc>& doc, const std::string& path)
    {
        return
            [this, &doc, &path](std::string_view text) { doc.emplace(ParseCounted(text, path)); };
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
        std::optional<Doc> parsed;
        ReadSettingsFile(path, version, Taking(parsed, path));
        auto doc = std::make_shared<const Doc>(std::move(*parsed));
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

    bool UpdateInMemory(const std::string& path, const Change& change)
    {
        std::lock_guard guard(mutex_);
        Doc doc = *ReadLocked(path);
        if (!change(doc))
            return false;
        entries_[path].doc = std::make_shared<const Doc>(std::move(doc));
        return true;
    }

    const Parse parse_;
    const Serialize serialize_;
    std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> entries_;
};
