#include "db/record/RawFileStore.h"

#include "platform/ib/IBTransaction.h"

void PublishUntilCommit(const std::shared_ptr<TUnfinishedRawFile>& file, TIBTransaction& tr)
{
    file->Publish();
    tr.AfterCommit([weak = std::weak_ptr<TUnfinishedRawFile>(file)] {
        if (const auto f = weak.lock()) {
            ReportRawFileStep(TRawFileStep::Committed);
            FinishStoredRawFile(*f);
        }
    });
    ReportRawFileStep(TRawFileStep::Named);
}

void FinishStoredRawFile(TUnfinishedRawFile& file) noexcept
{
    try {
        file.Finish();
    } catch (const std::exception&) {
    }
}

std::optional<bool> SettleFailedStore(TUnfinishedRawFile& file, const TRawFileRowCheck& rowNamesFile)
{
    if (!file.Pending()) {
        file.Discard();
        return false;
    }
    return file.Settle(rowNamesFile);
}
