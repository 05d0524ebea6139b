#pragma once
// An unfinished raw file (UnfinishedRawFile.h) stored with the rows of a
// transaction that name it: published before their commit, finished by the
// commit, and settled by whether a row names it where the store failed.

#include <memory>
#include <optional>

#include "db/record/rawfile/UnfinishedRawFile.h"

class TIBTransaction;

// After the rows naming file are in, before tr commits them: reports
// TRawFileStep::RowsInserted, publishes the file for tr's database and
// reports TRawFileStep::Named; tr's next
// confirmed commit reports TRawFileStep::Committed and finishes the file.
// Raises as Publish does, and EIBError when the database cannot be asked.
void PublishUntilCommit(const std::shared_ptr<TUnfinishedRawFile>& file, TIBTransaction& tr);

// The store succeeded: the final name becomes the file's only name where
// the commit has not done so. Where that fails the file stays pending; a
// sweep finishes it once this process has ended.
void FinishStoredRawFile(TUnfinishedRawFile& file) noexcept;

// The store reported failure. A file whose rows never went to a commit goes;
// a published one is settled by rowNamesFile. True: it is stored and
// finished; false: it is gone; nothing: the database could not be asked and
// the file stays as it is.
std::optional<bool> SettleFailedStore(TUnfinishedRawFile& file,
                                      const TRawFileRowCheck& rowNamesFile);
