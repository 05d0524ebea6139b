/*
 * Ties the life of an unfinished raw file to the transaction whose rows name it, with a commit
 * callback for success and a row check for doubt.
 */
#include "db/record/rawfile/RawFileStore.h"

#include "db/record/keys/DatabaseMark.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBTransaction.h"

void PublishUntilCommit(const std::shared_ptr<TUnfinishedRawFile>& file, TIBTransaction& tr)
{
    ReportRawFileStep(TRawFileStep::RowsInserted);
    TIBDatabase* db = tr.DefaultDatabase();
    if (!db)
        throw EIBClientError("Die Transaktion der Rohdatendatei hat keine Datenbank.");
    file->Publish(RawFileDatabaseMark(*db));
    // The callback holds only a weak pointer, so the transaction does not keep the file object
    // alive; once that object is gone, the callback does nothing.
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
    // Finish changes its state only after the file operation worked, so a swallowed error leaves
    // room for another try.
    try {
        file.Finish();
    } catch (const std::exception&) {
    }
}

std::optional<bool> SettleFailedStore(TUnfinishedRawFile& file,
                                      const TRawFileRowCheck& rowNamesFile)
{
    if (!file.Pending()) {
        file.Discard();
        return false;
    }
    return file.Settle(rowNamesFile);
}
