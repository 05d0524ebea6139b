// Where a blob lives (memory, file) and its compression into a one-member ZIP archive.

#include "db/record/blob/BlobZip.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/property/edcEigenschaft.h"
#include "platform/rtl/Resources.h"
#include "platform/sys/DebugTrace.h"
#include "platform/sys/Files.h"

namespace {

// The stream closes on return, so the file can then be opened exclusively.
void CreateEmptyFile(const std::string& name)
{
    TFileStream created(name, fmCreate);
}

}  // namespace

void TEigenschaft::CloseFile()
{
    // Flushed before anything changes: if it throws, the stream and stmAktuell are still in place.
    if (stmFile)
        stmFile->Flush();
    // Redirected before the stream goes, so that stmAktuell does not dangle.
    stmAktuell = stmMemory.get();
    stmFile.reset();
}

void TEigenschaft::ReleaseFile()
{
    // Only a file that stays needs its last bytes. An owned file is deleted below, so it is closed
    // without a flush.
    if (!bTempFile || asFileName.empty()) {
        CloseFile();
        return;
    }
    stmAktuell = stmMemory.get();
    stmFile.reset();
    DeleteFile(asFileName);
}

bool TEigenschaft::InFile()
{
    // MemToFileStream reports no failure; the comparison below shows whether the content reached a
    // file.
    if (nSpeicherort == 0)
        MemToFileStream();
    return stmAktuell == stmFile.get();
}

bool TEigenschaft::EnsureInFile(const char* failureText)
{
    if (InFile())
        return true;
    ShowErrorBox(failureText);
    return false;
}

// Forgets the file without deleting it and leaves stmMemory as it is. Callers that must remove the
// file or restore the content do so themselves.
void TEigenschaft::FallBackToMemory()
{
    stmAktuell = stmMemory.get();
    stmFile.reset();
    nSpeicherort = 0;
    bTempFile = false;
    asFileName.clear();
}

void TEigenschaft::OpenFileStream()
{
    // An ordinary file is held exclusively; raw and read-only files let others read. For a raw
    // file bRawFileReadOnly decides and bReadOnly is not asked.
    unsigned mode = fmOpenReadWrite | fmShareExclusive;
    if (bRawFile)
        mode = bRawFileReadOnly ? (fmOpenRead | fmShareDenyWrite)
                                : (fmOpenReadWrite | fmShareDenyWrite);
    else if (bReadOnly)
        mode = fmOpenRead | fmShareDenyWrite;
    stmFile = std::make_unique<TFileStream>(asFileName, mode);
    stmFile->SetPosition(0);
    stmAktuell = stmFile.get();
}

// Makes name the blob's content and drops the one in memory. The file counts as not owned
// afterwards, so callers that own it set bTempFile again, after checking that stmAktuell is the
// file stream. A failure is shown and leaves the blob in memory, without a file.
void TEigenschaft::SetasFileName(AnsiString name)
{
    try {
        // With a stream open, an owned old file is deleted here, even if name is the same file.
        // Callers that want to keep it call CloseFile first or take bTempFile back.
        if (stmFile)
            ReleaseFile();
        stmMemory->Clear();
        asFileName = name;
        nSpeicherort = 1;
        bTempFile = false;
        // A raw file named by the database is never made up, and only a
        // regular file is one.
        if (bRawFile && bRawFileReadOnly && !RegularFileExists(name))
            throw EFOpenError(Format(LoadStr(15315).c_str(), name));
        if (!FileExists(name))
            CreateEmptyFile(name);
        OpenFileStream();
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        FallBackToMemory();
    }
}

void TEigenschaft::CreateFileA()
{
    const AnsiString name = NewTempFileName("EDB");
    try {
        CreateEmptyFile(name);
    } catch (const std::exception&) {
        return;
    }
    SetasFileName(name);
    // After a failed open asFileName is already cleared, so the new file is removed by its local
    // name.
    if (stmAktuell == stmFile.get())
        bTempFile = true;
    else
        DeleteFile(name);
}

void TEigenschaft::MemToFileStream()
{
    // Needed because SetasFileName, reached through CreateFileA, empties stmMemory.
    TMemoryStream copy;
    copy.CopyFrom(*stmMemory, 0);
    // No file to be had, or none that takes the content (a full temporary
    // folder): the content stays in memory.
    const auto inMemory = [&] {
        stmMemory->Clear();
        stmMemory->CopyFrom(copy, 0);
        stmMemory->SetPosition(0);
    };
    CreateFileA();
    if (stmAktuell != stmFile.get()) {
        inMemory();
        return;
    }
    try {
        stmFile->SetPosition(0);
        stmFile->CopyFrom(copy, 0);
        // Brings a write error out here, while the copy can still be put back.
        stmFile->Flush();
    } catch (const EStreamError&) {
        // Must come before FallBackToMemory, which clears the name and the ownership flag that
        // ReleaseFile needs to delete the file.
        ReleaseFile();
        FallBackToMemory();
        inMemory();
        return;
    }
    stmFile->SetPosition(0);
    nSpeicherort = 1;
    bTempFile = true;
}

void TEigenschaft::SetbKomprimiert(bool b)
{
    bKomprimiert = b;
    if (nSpeicherort == 0)
        MemToFileStream();
}

void TEigenschaft::SetbForceFileStream(bool b)
{
    bForceFileStream = b;
    if (b && nSpeicherort == 0)
        MemToFileStream();
}

void TEigenschaft::SetbRawFile(bool b)
{
    bRawFile = b;
    nSpeicherort = 2;
}

void TEigenschaft::SetbReadOnly(bool b)
{
    bReadOnly = b;
    if (nSpeicherort == 1 && stmFile && !asFileName.empty()) {
        const bool owned = bTempFile;
        // The mode changes only by reopening. Without this, SetasFileName would delete the owned
        // file; now it is flushed and kept, and ownership returns once it is open again.
        bTempFile = false;
        SetasFileName(asFileName);
        if (stmAktuell == stmFile.get())
            bTempFile = owned;
    }
}

void TEigenschaft::Clear()
{
    if (!bBlob)
        return;
    if (nSpeicherort == 0) {
        stmMemory->Clear();
        stmMemory->SetPosition(0);
    } else if (nSpeicherort == 1) {
        ClearFile();
        // ClearFile may have fallen back to memory, leaving no file stream.
        if (stmFile)
            stmFile->SetPosition(0);
    }
}

void TEigenschaft::ClearFile()
{
    if (asFileName.empty())
        return;
    if (!bTempFile) {
        // A file the property does not own is left alone; the blob becomes empty.
        FallBackToMemory();
        stmMemory->Clear();
        return;
    }
    SetasFileName(asFileName);  // closes, deletes and recreates the owned file
    if (stmAktuell == stmFile.get())
        bTempFile = true;
}

void TEigenschaft::ResetStream()
{
    // Files go first, while their names and bTempFile are still known. nSpeicherort is then 0, so
    // Clear empties the memory stream.
    ReleaseFile();
    DeleteZipFile();
    asFileName.clear();
    asZipFileName.clear();
    nSpeicherort = 0;
    bTempFile = false;
    Clear();
}

void TEigenschaft::GetZipFileName()
{
    asZipFileName = ChangeFileExt(NewTempFileName("EDZ"), ".ZIP");
}

// Shows its failure, while Zip calls OpenZipStream directly and only traces one.
void TEigenschaft::SetasZipFileName(AnsiString name)
{
    try {
        OpenZipStream(name);
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        stmZip.reset();
        asZipFileName.clear();
    }
}

void TEigenschaft::OpenZipStream(const AnsiString& name)
{
    // Removes the archive of the stream still open. A file already under the new name is kept and
    // opened, which Zip relies on: it fills the archive before opening it.
    if (stmZip) {
        stmZip.reset();
        if (!asZipFileName.empty())
            DeleteFile(asZipFileName);
    }
    asZipFileName = name;
    if (!FileExists(name))
        CreateEmptyFile(name);
    stmZip = std::make_unique<TFileStream>(name, fmOpenReadWrite | fmShareExclusive);
    stmZip->SetPosition(0);
}

void TEigenschaft::DeleteZipFile()
{
    // Closed first, because the stream holds the archive exclusively.
    stmZip.reset();
    if (!asZipFileName.empty() && FileExists(asZipFileName))
        DeleteFile(asZipFileName);
    asZipFileName.clear();
}

// Packs the content into an archive on stmZip; the unpacked file stays the current content. A
// failure to pack leaves no archive behind.
void TEigenschaft::Zip()
{
    if (!bKomprimiert)
        return;
    // Without an archive (a full temporary folder, say) the content is
    // stored as it is: nothing the user must hear of.
    if (!InFile()) {
        DebugTrace("Blob %s unkomprimiert: keine temporäre Datei", asName.c_str());
        return;
    }
    DeleteZipFile();
    // SetasFileName clears the flag, so it is remembered for the reopening below.
    const bool owned = bTempFile;
    // Writes out what is buffered and ends the exclusive hold, so that ZipFile can read the
    // complete file. With stmFile gone, the later SetasFileName has nothing to delete.
    CloseFile();
    try {
        GetZipFileName();
        blobzip::ZipFile(asZipFileName, asFileName, nCompLevel);
        OpenZipStream(asZipFileName);
    } catch (const std::exception& e) {
        DebugTrace("Blob %s unkomprimiert: %s", asName.c_str(), e.what());
        DeleteZipFile();
    }
    nSpeicherort = 1;
    SetasFileName(asFileName);
    if (stmAktuell == stmFile.get())
        bTempFile = owned;
}

void TEigenschaft::MoveArchiveBack(bool owned)
{
    // The stored bytes stay the content, unchanged.
    if (!asZipFileName.empty() && FileExists(asZipFileName)) {
        // An owned file was renamed to the archive and gets its name back. Otherwise the archive
        // is only a copy beside the untouched original.
        if (owned)
            RenameFile(asZipFileName, asFileName);
        else
            DeleteFile(asZipFileName);
    }
    asZipFileName.clear();
    SetasFileName(asFileName);
    if (stmAktuell == stmFile.get())
        bTempFile = owned;
}

// Replaces an archived content by its first member, in a temporary file the property owns. Content
// that does not look like an archive is left alone, rewound to its start.
void TEigenschaft::Unzip()
{
    unsigned char head[6] = {};
    stmAktuell->SetPosition(0);
    // A short blob yields fewer bytes, so the count goes along to the test.
    const std::size_t got = stmAktuell->Read(head, sizeof head);
    stmAktuell->SetPosition(0);
    if (!blobzip::LooksLikeArchive(head, got))
        return;
    if (!EnsureInFile("Der Blob kann nicht entpackt werden: keine temporäre Datei"))
        return;
    const bool owned = bTempFile;
    CloseFile();
    // Swaps the last three characters: a name ending in ".TMP" then ends in ".ZIP".
    asZipFileName =
        asFileName.substr(0, asFileName.size() >= 3 ? asFileName.size() - 3 : 0) + "ZIP";
    if (FileExists(asZipFileName))
        DeleteFile(asZipFileName);
    // A file the property does not own stays where it is and is copied. The result is tested
    // inside the try, so that a failed move also ends in MoveArchiveBack.
    const bool moved =
        owned ? RenameFile(asFileName, asZipFileName) : CopyFile(asFileName, asZipFileName, false);
    try {
        if (!moved)
            throw EFCreateError("Datei kann nicht angelegt werden: " + asZipFileName);
        const AnsiString member = NewTempFileName("UZP");
        if (FileExists(member))
            DeleteFile(member);
        if (!blobzip::UnzipFirstMember(asZipFileName, member))
            throw Exception("Das ZIP-Archiv im Blob enthält keine Datei");
        // Also clears asZipFileName, so the call at the end finds nothing more to delete.
        DeleteZipFile();
        SetasFileName(member);
        if (stmAktuell == stmFile.get())
            bTempFile = true;
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        MoveArchiveBack(owned);
    }
    DeleteZipFile();
    stmAktuell->SetPosition(0);
}
