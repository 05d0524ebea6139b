/*
 * Keeps a list of held files and a nesting depth for each thread. Hold adds to the list, Pending
 * searches it, and the batch that found depth 0 empties it through WriteHeld, in Finish or its
 * destructor.
 */
#include "platform/sys/SettingsBatch.h"

#include <exception>
#include <utility>
#include <vector>

namespace {

struct THeldFile {
    const void* store;
    std::string path;
    std::unique_ptr<TSettingsBatch::TPendingFile> pending;
};

struct TBatchState {
    int depth = 0;
    std::vector<THeldFile> files;  // in the order of their first write
};

thread_local TBatchState state;

// Writes every held file; the first error, after trying them all.
std::exception_ptr WriteHeld()
{
    // Emptied before writing, so a file whose write failed in Finish is not tried again by the
    // destructor.
    std::vector<THeldFile> files = std::exchange(state.files, {});
    std::exception_ptr first;
    for (THeldFile& f : files) {
        try {
            f.pending->Write();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    return first;
}

}  // namespace

TSettingsBatch::TSettingsBatch() : outermost_(state.depth == 0)
{
    ++state.depth;
}

TSettingsBatch::~TSettingsBatch()
{
    if (outermost_)
        WriteHeld();
    // Lowered only after the writes, so Active still holds while they run.
    --state.depth;
}

void TSettingsBatch::Finish()
{
    if (!outermost_)
        return;
    if (std::exception_ptr error = WriteHeld())
        std::rethrow_exception(error);
}

TSettingsBatch::TPendingFile* TSettingsBatch::Pending(const void* store, std::string_view path)
{
    for (THeldFile& f : state.files)
        if (f.store == store && f.path == path)
            return f.pending.get();
    return nullptr;
}

void TSettingsBatch::Hold(const void* store, std::string path,
                          std::unique_ptr<TPendingFile> pending)
{
    // Doesn't look for an existing entry: Pending would find only the first of two for the same
    // store and path, so callers ask Pending first.
    state.files.push_back({store, std::move(path), std::move(pending)});
}

bool TSettingsBatch::Active()
{
    return state.depth > 0;
}
