/*
 * Keeps the results of an interpretation library as a database record and exchanges its blobs with
 * the library as files in a private temporary folder. File names are built from the stored
 * FileName value plus an extension, so that value must be set before files are exchanged.
 * EntkoppeleFiles moves the blobs' files to the names the library expects, and KoppeleFiles
 * attaches the library's files to the blobs again. The pacemaker file is written from spike
 * positions and attached in one step. Errors in exchanging single files are shown and reported as
 * false, while those of the pacemaker file reach the caller.
 */
#include "holter/edcLZEKGHES.h"

#include <cmath>
#include <string>

#include "db/record/messages/ErrorBox.h"
#include "db/record/rawfile/RawFileRef.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"
#include "platform/sys/Files.h"
#include "platform/sys/TempFiles.h"
#include "records/ChildColumns.h"

namespace {

// Each name is both the property name and the core of the column name: "RHeader" is stored in
// "blRHeader_". Renaming an entry therefore changes the column that is accessed.
const char* const kBlobs[] = {
    "RHeader",       "Frei1",      "Frei2", "Frei3",   "Frei4",       "PatEvents",    "PaceMaker",
    "BeatTable",     "EventTable", "QTInt", "ST",      "UpdateBeats", "UpdateEvents", "SigEvents",
    "EventsPerHour", "NN",         "HRV",   "Summary", "FFT",         "LOMB",         "ARM"};

// Column of a blob property: "bl" + its name + "_".
AnsiString BlobSpalte(const AnsiString& name)
{
    return "bl" + name + "_";
}

// First line of the pacemaker file: the id, 40 characters, then CR LF.
std::string PacerKopf(const AnsiString& extId)
{
    // A label of the copy only (the id stays stored as it is): a character
    // without a CP1252 code becomes "?" here rather than stop the analysis.
    std::string kopf = Cp1252FromUtf8(extId).substr(0, 40);
    // Short ids are filled with blanks so that the first line has a fixed length. The cut to 40
    // comes after the conversion to a single-byte code, so it cannot split a character.
    kopf.resize(40, ' ');
    return kopf + "\r\n";
}

}  // namespace

TLZEKGHES::TLZEKGHES() : TDBObject(nullptr)
{
    asTabellenname = "tbLZEKGHES_";
    DeclareChildKeys(*this);
    AddEigenschaft(NeueSpalte("Ereignis", "vcEreignis_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWName", "vcSoftwareName_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWVersion", "vcSoftwareVersion_", true, Variant("")));
    AddEigenschaft(NeueSpalte("FileName", "vcFileName_", true, Variant("")));
    for (const char* name : kBlobs)
        AddEigenschaft(NeueBlobSpalte(name, BlobSpalte(name)));
    BuildQuerySQL();
}

TLZEKGHES::~TLZEKGHES()
{
    FilesFreigeben();
}

void TLZEKGHES::FilesFreigeben()
{
    if (!folder_)
        return;
    for (const char* name : kBlobs) {
        TEigenschaft* e = EsName(name);
        // A prefix test: blobs whose file lies outside the working folder keep their streams.
        if (e->asFileName.rfind(folder_->Path(), 0) != 0)
            continue;
        try {
            e->ResetStream();
        } catch (const std::exception&) {
            // The folder goes with this object, and all it holds.
        }
    }
}

AnsiString TLZEKGHES::GetasWorkingDir()
{
    // Created on first use and kept, so later calls return the same path.
    if (!folder_)
        folder_ = std::make_unique<TPrivateTempFolder>("LZEKGHES");
    return folder_->Path();
}

AnsiString TLZEKGHES::DateiName(const AnsiString& extension)
{
    const AnsiString name = VarToStr(EsName("FileName")->vWert);
    // The name is appended directly to the folder path, so one with directory parts would lead out
    // of the working folder.
    if (!IsBareFileName(name))
        throw EFCreateError(
            Format("Der Dateiname \"%s\" der Interpretationsergebnisse ist ungültig.", name));
    return GetasWorkingDir() + name + extension;
}

bool TLZEKGHES::EntkoppeleSingleFile(const AnsiString& property, const AnsiString& extension)
{
    try {
        const AnsiString ziel = DateiName(extension);
        TEigenschaft* e = EsName(property);
        // A blob held in memory is first written to a file, because the steps below need one to
        // move.
        if (e->nSpeicherort == 0)
            e->MemToFileStream();
        const AnsiString datei = e->asFileName;
        if (!e->stmFile || datei.empty())
            throw EFCreateError(
                Format("\"%s\" kann nicht in eine Datei geschrieben werden.", property));
        // The file is left to the library; the blob gets an empty file of its own.
        const bool eigen = e->bTempFile;
        // The flag must be cleared before the blob gets its new file, or the old one would be
        // treated as temporary and could be deleted instead of moved. If the file name does not
        // change, the flag is restored before the error is raised.
        e->bTempFile = false;
        e->CreateFileA();
        if (e->asFileName == datei) {
            e->bTempFile = eigen;
            throw EFCreateError(Format("\"%s\" bekommt keine temporäre Datei.", property));
        }
        if (!FileExists(datei) || datei == ziel)
            return true;
        // An existing target is not overwritten but counts as an error.
        if (!MoveFileNoReplace(datei, ziel))
            throw EFCreateError(
                Format("Die Datei %s kann nicht nach %s verschoben werden.", datei, ziel));
        return true;
    } catch (const std::exception& x) {
        ShowErrorBox(x);
        return false;
    }
}

bool TLZEKGHES::KoppeleSingleFile(const AnsiString& property, const AnsiString& extension)
{
    try {
        const AnsiString datei = DateiName(extension);
        TEigenschaft* e = EsName(property);
        if (e->asFileName != datei) {
            e->bTempFile = true;  // the blob's own temporary file goes
            e->SetasFileName(datei);
            // Attaching worked only if the file's stream has become the current one. This failure
            // returns false without a second message.
            if (e->stmAktuell != e->stmFile.get())
                return false;  // shown by the property
        }
        e->bTempFile = true;  // the library's file goes when the blob lets it go
        return true;
    } catch (const std::exception& x) {
        ShowErrorBox(x);
        return false;
    }
}

bool TLZEKGHES::EntkoppeleFiles()
{
    bool ok = true;
    // The call stands before "&& ok", so one failing file does not keep the remaining ones from
    // being processed.
    for (const TLZEKGHESDatei& d : kLZEKGHESDateien)
        ok = EntkoppeleSingleFile(d.property, d.extension) && ok;
    return ok;
}

bool TLZEKGHES::KoppeleFiles()
{
    bool ok = true;
    for (const TLZEKGHESDatei& d : kLZEKGHESDateien)
        ok = KoppeleSingleFile(d.property, d.extension) && ok;
    return ok;
}

AnsiString TLZEKGHES::ErzeugePacerSpikesFile(const int* spikes, int count, int samplingRate,
                                             const AnsiString& extId)
{
    if (samplingRate <= 0)
        throw EConvertError(
            Format("Ungültige Abtastrate %d für die Schrittmacherdatei.", samplingRate));
    if (count > 0 && !spikes)
        throw EConvertError("Die Schrittmacherdatei hat keine Positionen.");
    const AnsiString datei = DateiName(".pmf");
    std::string inhalt = PacerKopf(extId);
    // Converts sample positions to whole milliseconds, one per line: position 1000 at 256 Hz is
    // 3906.25 and is written as 3906.
    for (int i = 0; i < count; ++i)
        inhalt += std::to_string(int64_t(std::trunc(spikes[i] * 1000.0 / samplingRate))) + "\r\n";
    TEigenschaft* e = EsName("PaceMaker");
    if (e->asFileName == datei) {
        // The blob lets go of the previous file before it is written anew.
        e->bTempFile = false;
        e->ResetStream();
    }
    ReplaceFile(datei, inhalt);
    e->SetasFileName(datei);
    return datei;
}

THESInterpretation* TLZEKGHES::GethlsAnalyse()
{
    // The cast yields null if there is no examination or it is of another type, and the caller
    // then gets null.
    auto* lzekg = dynamic_cast<TLangzeitEKG*>(usUntersuchung);
    return lzekg ? lzekg->GethlsAnalyse() : nullptr;
}
