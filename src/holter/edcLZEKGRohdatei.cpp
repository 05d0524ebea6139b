// A Holter examination's new raw file: marked unfinished while it is
// imported, analysed and stored, named finally between the insert of the
// rows and their commit.

#include "db/record/RawFolderSweep.h"
#include "db/record/UnfinishedRawFile.h"
#include "db/record/edcEigenschaft.h"
#include "holter/edcLZEKG.h"
#include "platform/sys/Files.h"
#include "records/edcblob.h"

AnsiString TLangzeitEKG::NeueRohdatei(const AnsiString& finalPath)
{
    rohdateiNeu_.reset();
    SweepRawFolder(ExtractFilePath(finalPath));
    rohdateiNeu_ = std::make_unique<TUnfinishedRawFile>(finalPath);
    return rohdateiNeu_->Path();
}

void TLangzeitEKG::RohdateiFertigstellen()
{
    if (!rohdateiNeu_)
        return;
    ReportRawFileStep(TRawFileStep::RowsInserted);
    rohdateiNeu_->Finish();
    // The open stream follows the file to its new name.
    bdSignal->EsName("Inhalt")->asFileName = rohdateiNeu_->FinalPath();
    rohdateiNeu_.reset();
    ReportRawFileStep(TRawFileStep::Named);
}
