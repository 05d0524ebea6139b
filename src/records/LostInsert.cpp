#include "records/LostInsert.h"

#include <optional>
#include <string>

#include "db/record/StoredRows.h"
#include "db/record/edcDBObject.h"
#include "platform/ib/IBError.h"
#include "records/edcPatient.h"

void SettleLostInsert(TIBDatabase& db, TDBObject& record, const Variant& keyBefore,
                      const EIBCommitUnknown& lost)
{
    const std::string key = VarToStr(record.ePK->vWert);
    const char* was = dynamic_cast<const TPatient*>(&record) ? "Patient" : "Datensatz";
    // A key the insert trigger replaces names no row to look for.
    const std::optional<bool> gespeichert =
        key.empty() || key == "NEWSUR"
            ? std::nullopt
            : AnswerIfKnown([&] { return RecordRowStored(db, record.asTabellenname, key); });
    if (gespeichert && *gespeichert)
        return;
    record.ePK->vWert = keyBefore;
    record.bNeu = true;
    if (!gespeichert)
        throw EInsertUnsettled(lost.Message() + "\nOb der " + was +
                               " gespeichert wurde, lässt sich nicht feststellen, solange die "
                               "Datenbank nicht erreichbar ist.");
    throw EInsertUnsettled(lost.Message() + "\nDer " + was + " wurde nicht gespeichert.");
}
