#pragma once
// One column or property of a record: a value, or a blob held in memory, in a
// file, compressed or as a raw file outside the database.

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/Object.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variant.h"

class QWidget;
class TEigenschaftsListe;
class IZuzOV;

class TEigenschaft : public TObject {
public:
    TEigenschaft();
    TEigenschaft(const AnsiString& Name, const AnsiString& Feldname,
                 const AnsiString& Parametername, bool Mussfeld, bool Blob, int ResID,
                 int Nachkommastellen, QWidget* control, QWidget* captionControl,
                 bool bForceFileStream);
    ~TEigenschaft() override;
    TEigenschaft(const TEigenschaft&) = delete;
    TEigenschaft& operator=(const TEigenschaft&) = delete;

    std::unique_ptr<TMemoryStream> stmMemory;      // blob content in memory
    std::unique_ptr<TMemoryStream> stmRawFileRef;  // raw-file reference record to be written
    std::unique_ptr<TFileStream> stmFile;          // stream on asFileName, or null
    std::unique_ptr<TFileStream> stmZip;           // stream on asZipFileName, or null
    int nMaxMemoryStreamSize = 0;                  // largest blob a read keeps in memory
    int nCompLevel = 0;                            // compression level of a compressed blob
    TStream* stmAktuell = nullptr;                 // stmMemory or stmFile
    uint8_t nSpeicherort = 0;                      // 0 memory, 1 file, 2 raw file
    bool bKomprimiert = false;
    bool bRawFile = false;
    bool bReadOnly = false;
    bool bRawFileReadOnly = false;
    AnsiString asRawFileName;  // bare file name of the raw file
    bool bTempFile = false;    // the property owns asFileName
    bool bNoUpdate = false;    // written by inserts only
    AnsiString asFileName;
    AnsiString asZipFileName;
    bool bBlob = false;
    Variant vWert;
    AnsiString asName;
    int nResID = -1;
    AnsiString asBezeichner;
    int nNummer = 0;
    int nNachkommastellen = 0;
    AnsiString asFeldname;
    AnsiString asParametername;
    bool bMussfeld = false;
    TEigenschaftsListe* elListe = nullptr;
    // Linked edit and caption controls; a deleted control reads as null.
    QPointer<QWidget> ctrlEdit;
    QPointer<QWidget> ctrlBezeichner;
    // The name the last record dialog that edited it showed it under.
    AnsiString asDialogLabel;
    AnsiString asFormat;  // "dd/mm/yyyy", "dd/mm/yyyy hh:nn", ...
    // The words its dialog shows for a stored code (a choice's entry); ""
    // for a value it shows as it is (SetCodeWords, ValueText.h).
    std::function<std::string(const Variant&)> codeWords;
    bool bForceFileStream = false;

    // Storage place
    virtual void CreateFileA();
    virtual void Clear();
    virtual void ClearFile();
    virtual void MemToFileStream();
    virtual void ResetStream();
    virtual void SetasFileName(AnsiString name);
    // Compression
    virtual void GetZipFileName();
    virtual void SetasZipFileName(AnsiString name);
    virtual void DeleteZipFile();
    virtual void Zip();
    virtual void Unzip();
    // Raw files
    virtual bool UnpackRawFileName();
    virtual void PackRawFileName();
    virtual AnsiString GetasRawFilePath();
    // Flags with side effects
    virtual void SetbKomprimiert(bool b);
    virtual void SetbRawFile(bool b);
    virtual void SetbReadOnly(bool b);
    virtual void SetbForceFileStream(bool b);

    virtual void SetnResID(int id);
    virtual double Runden();
    virtual IZuzOV* GetedbAkt();

    // Stream form
    virtual bool VariantFromStream(Variant& value, TStream* stream);
    virtual bool VariantToStream(Variant& value, TStream* stream);
    virtual bool StreamToStream(TStream* source, TStream* target);
    virtual bool StreamFromStream(TStream* target, TStream* source);
    virtual bool WriteToStream(TStream* stream, bool bMitName);
    virtual bool LoadFromStream(TStream* stream, bool bMitName, bool bNameCheck);
    virtual bool StringToStream(const AnsiString& text, TStream* stream);
    virtual bool StringFromStream(AnsiString& text, TStream* stream);

    // Current local date and time as 17 digits (yyyymmddhhnnsszzz).
    AnsiString Zeitstempel();
    // Temporary folder + prefix + 14 time digits + 8 GUID digits + ".TMP".
    AnsiString NewTempFileName(AnsiString prefix);
    // Raw-data folder + a temporary name with the extension replaced.
    AnsiString NewRawFileName(AnsiString prefix, AnsiString extension);

private:
    // Closes stmFile after it wrote all it holds into the file (EWriteError
    // otherwise, the stream kept): the file is handed on.
    void CloseFile();
    // Closes stmFile and deletes the file when the property owns it; a file
    // that stays gets all that was written first (as CloseFile).
    void ReleaseFile();
    // Moves a memory blob into a temporary file; false when none can be had
    // (EnsureInFile shows the error box then).
    bool InFile();
    bool EnsureInFile(const char* failureText);
    // Opens the archive stream on name (EFOpenError / EFCreateError).
    void OpenZipStream(const AnsiString& name);
    void OpenFileStream();
    void FallBackToMemory();
    void MoveArchiveBack(bool wasCompressed);
};
