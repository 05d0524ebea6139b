/*
 * Sets up a property and gives up its file and archive at the end, with the value rounding and
 * naming helpers between. A property starts with its content in memory; stmAktuell points at
 * whichever stream holds the content and owns nothing. The list it belongs to leads it to its
 * record and that record's edbAkt.
 */
#include "db/record/property/edcEigenschaft.h"

#include <QWidget>

#include <cmath>

#include "db/record/object/ZuzOVRegistry.h"
#include "db/record/object/edcDBObject.h"
#include "db/record/property/edcEigenschaftsListe.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Resources.h"
#include "platform/sys/Files.h"
#include "platform/sys/TempFiles.h"

TEigenschaft::TEigenschaft()
    : stmMemory(std::make_unique<TMemoryStream>()),
      stmRawFileRef(std::make_unique<TMemoryStream>()),
      stmAktuell(stmMemory.get())
{
}

TEigenschaft::TEigenschaft(const AnsiString& Name, const AnsiString& Feldname,
                           const AnsiString& Parametername, bool Mussfeld, bool Blob, int ResID,
                           int Nachkommastellen, QWidget* control, QWidget* captionControl,
                           bool bForceFileStream)
    : TEigenschaft()
{
    asName = Name;
    asFeldname = Feldname;
    // Without a parameter name of its own the property uses the field name in the statements.
    asParametername = Parametername.empty() ? Feldname : Parametername;
    ctrlEdit = control;
    ctrlBezeichner = captionControl;
    nNummer = -1;
    // Must follow asName, which SetnResID takes as the caption when it has no other text.
    SetnResID(ResID);
    bMussfeld = Mussfeld;
    bBlob = Blob;
    nNachkommastellen = Nachkommastellen;
    // Set directly: SetbForceFileStream would move the still empty blob into a file at once.
    this->bForceFileStream = bForceFileStream;
    if (bBlob) {
        // The values come back in the order asked for. Other properties keep 0 for both.
        const std::vector<int> v =
            ReadZuzOVIntegers({{"nCompLevel", 3}, {"nMaxMemoryStreamSize", 524288}});
        nCompLevel = v[0];
        nMaxMemoryStreamSize = v[1];
    }
}

TEigenschaft::~TEigenschaft()
{
    // Flushing a file that is kept can throw, and an exception leaving a destructor would end the
    // program.
    try {
        ReleaseFile();
    } catch (const std::exception&) {
        // The file keeps what reached it; the stream goes with the property.
    }
    // Not virtual here: the archive belongs to this object alone.
    TEigenschaft::DeleteZipFile();
}

void TEigenschaft::SetnResID(int id)
{
    nResID = id;
    if (id != -1)
        asBezeichner = LoadStr(id);
    if (asBezeichner.empty())
        asBezeichner = asName;
}

double TEigenschaft::Runden()
{
    switch (vWert.VarType()) {
    case varEmpty:
    case varNull: vWert = Variant(0.0f); break;
    case varInteger:
    case varSmallint: vWert = Variant(double(vWert.AsInteger())); break;
    default: break;
    }
    const double p = std::pow(10.0, nNachkommastellen);
    const double x = vWert.AsDouble() * p;
    // Halves go up, also below zero: with two places 1.125 becomes 1.13 and -1.125 becomes -1.12.
    // The rounded value replaces vWert as a double.
    const double r = std::floor(x + 0.5) / p;
    vWert = Variant(r);
    return r;
}

IZuzOV* TEigenschaft::GetedbAkt()
{
    // A property outside a list, or in a list without a record, has none.
    if (!elListe || !elListe->dbObjekt)
        return nullptr;
    return elListe->dbObjekt->edbAkt;
}

AnsiString TEigenschaft::Zeitstempel()
{
    return TimeStampDigits(Now());
}

AnsiString TEigenschaft::NewTempFileName(AnsiString prefix)
{
    return MakeTempFileName(prefix, ".TMP", Zeitstempel());
}
