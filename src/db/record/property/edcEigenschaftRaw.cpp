// Blobs whose content lives in a raw file outside the database.

#include "db/record/messages/ErrorBox.h"
#include "db/record/rawfile/RawFileRef.h"
#include "db/record/object/ZuzOVIntf.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "db/record/property/edcEigenschaft.h"
#include "platform/rtl/Resources.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"

AnsiString TEigenschaft::GetasRawFilePath()
{
    AnsiString regPath;
    TRegistry reg(HKEY_LOCAL_MACHINE);
    bool keyOpen = false;
    try {
        keyOpen = reg.OpenKey(kZuzOVKey, true);
        if (keyOpen && reg.ValueExists("asRawFilePath")) {
            regPath = reg.ReadString("asRawFilePath");
            if (!regPath.empty()) {
                regPath = IncludeTrailingPathDelimiter(regPath);
                reg.WriteString("asRawFilePath", regPath);
            }
        }
    } catch (const std::exception&) {
    }
    AnsiString path;
    if (IZuzOV* facade = GetedbAkt())
        path = facade->GetbUseAltDB() ? facade->GetasAltRawFilePath() : facade->GetasRawFilePath();
    if (path.empty())
        path = regPath;
    if (path.empty()) {
        try {
            const AnsiString unc =
                keyOpen && reg.ValueExists("UNCDBFile") ? reg.ReadString("UNCDBFile") : "";
            path = ExtractFilePath(unc) + "RAW/";
            if (keyOpen)
                reg.WriteString("asRawFilePath", path);
            ForceDirectories(path);
        } catch (const std::exception&) {
            if (path.empty())
                path = "RAW/";
        }
    }
    return IncludeTrailingPathDelimiter(path);
}

AnsiString TEigenschaft::NewRawFileName(AnsiString prefix, AnsiString extension)
{
    AnsiString name = ExtractFileName(NewTempFileName(prefix));
    if (!extension.empty()) {
        if (extension[0] != '.')
            extension = ("." + extension).substr(0, 4);
        name = ChangeFileExt(name, extension);
    }
    return GetasRawFilePath() + name;
}

void TEigenschaft::PackRawFileName()
{
    if (!bRawFile)
        return;
    stmRawFileRef->SetPosition(0);
    WriteRawFileRef(*stmRawFileRef, asRawFileName);
    stmRawFileRef->SetSize(stmRawFileRef->Position());
    stmRawFileRef->SetPosition(0);
}

bool TEigenschaft::UnpackRawFileName()
{
    std::optional<RawFileRef> ref = ReadRawFileRef(*stmAktuell);
    if (!ref)
        return false;

    AnsiString full;
    AnsiString shownName;
    bool present = false;
    if (ref->damaged || ref->name.empty()) {
        full = GetasRawFilePath() + ExtractFileName(NewTempFileName("RAW"));
        shownName = ExtractFileName(full);
        ShowErrorBox(ref->damaged ? "Der Rohdatenverweis im Blob ist beschädigt." : LoadStr(15316));
    } else if (!IsBareFileName(ref->name)) {
        // Only a bare name may be joined to the raw-data folder.
        shownName = ref->name;
        ShowErrorBox("Ungültiger Rohdatendateiname: \"" + ref->name +
                     "\" (nur ein Dateiname ohne Verzeichnis ist erlaubt)");
    } else {
        full = GetasRawFilePath() + ref->name;
        shownName = ref->name;
        // A fifo or a device is no raw file (and opening a fifo would wait).
        present = RegularFileExists(full);
        if (!present)
            ShowErrorBox(Format(LoadStr(15315).c_str(), full));
    }

    // The content read from the column is no longer needed.
    ReleaseFile();
    stmMemory->Clear();
    asRawFileName = shownName;
    bKomprimiert = false;
    bRawFile = true;
    bTempFile = false;
    bRawFileReadOnly = true;
    if (present)
        SetasFileName(full);
    // A raw file that is missing or cannot be opened (shown) is never
    // created: the blob stays empty and keeps the file's name.
    if (stmAktuell != stmFile.get())
        asFileName = full;
    nSpeicherort = 2;
    return true;
}
