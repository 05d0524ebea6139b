// A Holter examination's new raw file: marked unfinished while it is
// imported, analysed and stored, given its final name as a second name
// between the insert of the rows and their commit, and settled by the
// commit or after the store.

#include "db/record/UnfinishedRawFile.h"
#include "db/record/edcEigenschaft.h"
#include "holter/edcLZEKG.h"
#include "platform/ib/IBTransaction.h"
#include "records/edcblob.h"

namespace {

// The rows are committed: the final name becomes the file's only name.
// Where that fails the file stays pending for the sweep.
void NachCommit(TUnfinishedRawFile& datei) noexcept
{
    try {
        datei.Finish();
    } catch (const std::exception&) {
    }
}

}  // namespace

AnsiString TLangzeitEKG::NeueRohdatei(const AnsiString& finalPath)
{
    rohdateiNeu_.reset();
    rohdateiNeu_ = std::make_shared<TUnfinishedRawFile>(finalPath);
    return rohdateiNeu_->Path();
}

void TLangzeitEKG::RohdateiBenennen(TIBTransaction& tr)
{
    if (!rohdateiNeu_)
        return;
    ReportRawFileStep(TRawFileStep::RowsInserted);
    rohdateiNeu_->Publish();
    // The open stream keeps the file under either name.
    bdSignal->EsName("Inhalt")->asFileName = rohdateiNeu_->FinalPath();
    tr.AfterCommit([datei = std::weak_ptr<TUnfinishedRawFile>(rohdateiNeu_)] {
        if (const auto d = datei.lock()) {
            ReportRawFileStep(TRawFileStep::Committed);
            NachCommit(*d);
        }
    });
    ReportRawFileStep(TRawFileStep::Named);
}

void TLangzeitEKG::RohdateiGespeichert()
{
    if (!rohdateiNeu_)
        return;
    NachCommit(*rohdateiNeu_);
    rohdateiNeu_.reset();
}

std::optional<bool> TLangzeitEKG::RohdateiKlaeren(
    const std::function<bool(const std::string&)>& rowNamesFile)
{
    if (!rohdateiNeu_)
        return false;
    if (!rohdateiNeu_->Pending()) {
        // Its rows never went to a commit.
        rohdateiNeu_->Discard();
        rohdateiNeu_.reset();
        return false;
    }
    const std::optional<bool> stored = rohdateiNeu_->Settle(rowNamesFile);
    if (stored)
        rohdateiNeu_.reset();
    return stored;
}
