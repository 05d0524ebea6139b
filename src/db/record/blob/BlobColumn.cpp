#include "db/record/blob/BlobColumn.h"

#include "db/record/property/edcEigenschaft.h"

void LoadBlobBytes(TEigenschaft& e, int64_t size, const std::function<void(TStream&)>& fill)
{
    e.ResetStream();
    if (size > e.nMaxMemoryStreamSize || e.bForceFileStream)
        e.CreateFileA();
    e.stmAktuell->SetPosition(0);
    fill(*e.stmAktuell);
    e.stmAktuell->Flush();
    e.stmAktuell->SetPosition(0);
}

void LoadBlobColumn(TEigenschaft& e, int64_t size, const std::function<void(TStream&)>& fill)
{
    LoadBlobBytes(e, size, fill);
    if (!e.UnpackRawFileName()) {
        // The column holds the content itself: a raw-file reference from an
        // earlier read no longer applies and must not be written back.
        e.bRawFile = false;
        e.Unzip();
    }
    e.stmAktuell->SetPosition(0);
}

void LoadBlobColumn(TEigenschaft& e, TStream& column, int64_t size)
{
    LoadBlobColumn(e, size, [&](TStream& target) {
        if (size > 0)
            target.CopyFrom(column, size);
    });
}

TStream* BlobColumnSource(TEigenschaft& e)
{
    e.stmAktuell->SetPosition(0);
    if (e.bRawFile) {
        // The row names the file: it must hold all that was written.
        if (e.stmFile)
            e.stmFile->Flush();
        e.PackRawFileName();
        return e.stmRawFileRef.get();
    }
    if (e.bKomprimiert) {
        e.Zip();
        if (e.stmZip) {
            e.stmZip->SetPosition(0);
            return e.stmZip.get();
        }
    }
    e.stmAktuell->SetPosition(0);
    return e.stmAktuell;
}
