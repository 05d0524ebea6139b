// A Holter examination's new raw file: marked unfinished while it is
// imported, analysed and stored, given its final name as a second name
// between the insert of the rows and their commit, and settled after the
// store.

#include "db/record/UnfinishedRawFile.h"
#include "db/record/edcEigenschaft.h"
#include "holter/edcLZEKG.h"
#include "records/edcblob.h"

AnsiString TLangzeitEKG::NeueRohdatei(const AnsiString& finalPath)
{
    rohdateiNeu_.reset();
    rohdateiNeu_ = std::make_unique<TUnfinishedRawFile>(finalPath);
    return rohdateiNeu_->Path();
}

void TLangzeitEKG::RohdateiBenennen()
{
    if (!rohdateiNeu_)
        return;
    ReportRawFileStep(TRawFileStep::RowsInserted);
    rohdateiNeu_->Publish();
    // The open stream keeps the file under either name.
    bdSignal->EsName("Inhalt")->asFileName = rohdateiNeu_->Path();
    ReportRawFileStep(TRawFileStep::Named);
}

void TLangzeitEKG::RohdateiGespeichert()
{
    if (!rohdateiNeu_)
        return;
    try {
        rohdateiNeu_->Finish();
    } catch (const std::exception&) {
        // The examination is stored: its file stays pending for the sweep.
    }
    bdSignal->EsName("Inhalt")->asFileName = rohdateiNeu_->Path();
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
    if (stored) {
        bdSignal->EsName("Inhalt")->asFileName = rohdateiNeu_->Path();
        rohdateiNeu_.reset();
    }
    return stored;
}
