// A Holter examination's new raw file: marked unfinished while it is
// imported, analysed and stored, given its final name as a second name
// between the insert of the rows and their commit, and settled by the
// commit or after the store (RawFileStore.h).

#include "db/record/rawfile/RawFileStore.h"
#include "db/record/property/edcEigenschaft.h"
#include "holter/edcLZEKG.h"
#include "records/edcblob.h"

AnsiString TLangzeitEKG::NeueRohdatei(const AnsiString& finalPath)
{
    rohdateiNeu_.reset();
    rohdateiNeu_ = std::make_shared<TUnfinishedRawFile>(finalPath, rohdateiDatenbank_);
    return rohdateiNeu_->Path();
}

void TLangzeitEKG::RohdateiBenennen(TIBTransaction& tr)
{
    if (!rohdateiNeu_)
        return;
    PublishUntilCommit(rohdateiNeu_, tr);
    // The open stream keeps the file under either name.
    bdSignal->EsName("Inhalt")->asFileName = rohdateiNeu_->FinalPath();
}

void TLangzeitEKG::RohdateiGespeichert()
{
    if (!rohdateiNeu_)
        return;
    FinishStoredRawFile(*rohdateiNeu_);
    rohdateiNeu_.reset();
}

std::optional<bool> TLangzeitEKG::RohdateiKlaeren(
    const std::function<bool(const std::string&)>& rowNamesFile)
{
    if (!rohdateiNeu_)
        return false;
    const std::optional<bool> stored = SettleFailedStore(*rohdateiNeu_, rowNamesFile);
    if (stored)
        rohdateiNeu_.reset();
    return stored;
}
