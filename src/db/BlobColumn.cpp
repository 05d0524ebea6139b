/*
 * Fills a property's stream from a blob column and picks the stream to write back, with the raw
 * file name or compression undone on loading.
 */
#include "db/BlobColumn.h"

#include "db/edcEigenschaft.h"

void LoadBlobColumn(TEigenschaft& e, TStream& column, int64_t size)
{
    e.ResetStream();
    if (size > e.nMaxMemoryStreamSize || e.bForceFileStream)
        e.CreateFileA();
    if (size > 0)
        e.stmAktuell->CopyFrom(column, size);
    // Unzips only where no raw file name was unpacked, as BlobColumnSource packs a name or zips,
    // never both.
    if (!e.UnpackRawFileName())
        e.Unzip();
    e.stmAktuell->SetPosition(0);
}

TStream* BlobColumnSource(TEigenschaft& e)
{
    e.stmAktuell->SetPosition(0);
    if (e.bRawFile) {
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
