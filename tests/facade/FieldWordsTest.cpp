// Every field of a record a user edits is named in messages by the words
// the user knows it by, also where the record is saved without a dialog:
// never by its code name.
#include <gtest/gtest.h>

#include <QGroupBox>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "abpm_fitness/edcIPNParAufn.h"
#include "abpm_fitness/edcIPNParAusw.h"
#include "abpm_fitness/edclbdmParAufn.h"
#include "abpm_fitness/edclbdmParAusw.h"
#include "db/record/messages/FieldLabel.h"
#include "db/record/conflict/RowImage.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/edfPatient.h"
#include "dialogs/edfmParAusw.h"
#include "holter/edclzEKGParAufn.h"
#include "holter/edclzekgParAusw.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcArchivParAufn.h"
#include "records/edcArchivParAusw.h"
#include "records/edcPatADat.h"
#include "records/edcPatient.h"
#include "records/edcUParAusw.h"
#include "records/edcUTrDat.h"
#include "records/edcUlastprofil.h"
#include "records/edcuParAufn.h"
#include "rehab/edcTrGruppe.h"
#include "support/SettingsFixture.h"
#include "training/edcLastprofil.h"
#include "training/edcRTAuswBef.h"
#include "training/edcUTrEDat.h"
#include "training/edcUTrKDat.h"
#include "training/edcUTrTrDat.h"
#include "training/edcpattrkdat.h"

namespace {

// Code names that are the words their dialogs show.
const std::set<std::string> kWoerter = {
    "Abtastrate",
    "Aktiv",
    "Analysekanal",
    "Anfangslast",
    "Auftragsnummer",
    "Ausgelesen",
    "Bemerkung",
    "Befund",
    "Befundet",
    "Beschreibung",
    "Beurteilung",
    "Darstellungsparameter",
    "Diagnose",
    "Diagnosen",
    "Diastolenkurve",
    "Drehzahlkurve",
    "Elektrodenabstand",
    "Energieverbrauch",
    "Ergometertyp",
    "Ergometrie",
    "Ethnik",
    "Fax",
    "Gerätekennung",
    "Gerätetyp",
    "Geburtsort",
    "Geschlecht",
    "Hämatokrit",
    "Intensität",
    "Kanalbezeichner",
    "Kasse",
    "Kommentar",
    "Lastkurve",
    "Medikamente",
    "Medikation",
    "Muttersprache",
    "Name",
    "Nummer",
    "Pathologisch",
    "PLZ",
    "Pulskurve",
    "Referenzkanal",
    "Score",
    "Strasse",
    "Systolenkurve",
    "Telefon",
    "Trainingsart",
    "Trainingsbeginn",
    "Trainingsdauer",
    "Trainingsende",
    "Typ",
    "Vorname",
    "Vorschub",
    "Wochentag",
    "Wohnort",
    "Zustand",
    "Zuweiser",
};

using FieldWords = SettingsFixture;

TEST_F(FieldWords, NoCodeNameReachesAUser)
{
    const std::pair<const char*, std::function<std::unique_ptr<TDBObject>()>> kinds[] = {
        {"Patient", [] { return std::make_unique<TPatient>(awEKG, nullptr, false); }},
        {"Anamnese", [&] { return std::make_unique<TPatADat>(nullptr); }},
        {"Trainingsdaten", [] { return std::make_unique<TPatTrKDat>(nullptr); }},
        {"UTrKDat", [] { return std::make_unique<TUTrKDat>(); }},
        {"UTrEDat", [] { return std::make_unique<TUTrEDat>(); }},
        {"UTrTrDat", [] { return std::make_unique<TUTrTrDat>(); }},
        {"UTrDat", [] { return std::make_unique<TUTrDat>(); }},
        {"TrGruppe", [] { return std::make_unique<TTrGruppe>(nullptr, nullptr, awEKG); }},
        {"LastProfil", [] { return std::make_unique<TLastProfil>(); }},
        {"ULastProfil", [] { return std::make_unique<TULastProfil>(); }},
        {"UParAusw", [] { return std::make_unique<TUParAusw>(); }},
        {"UParAufn", [] { return std::make_unique<TUParAufn>(); }},
        {"ArchivParAusw", [] { return std::make_unique<TArchivParAusw>(); }},
        {"ArchivParAufn", [] { return std::make_unique<TArchivParAufn>(); }},
        {"LZEKGParAusw", [] { return std::make_unique<TLZEKGParAusw>(); }},
        {"LZEKGParAufn", [] { return std::make_unique<TLZEKGParAufn>(); }},
        {"IPNParAusw", [] { return std::make_unique<TIPNParAusw>(); }},
        {"IPNParAufn", [] { return std::make_unique<TIPNParAufn>(); }},
        {"LBDMParAusw", [] { return std::make_unique<TLBDMParAusw>(); }},
        {"LBDMParAufn", [] { return std::make_unique<TLBDMParAufn>(); }},
        {"RTAuswBef", [] { return std::make_unique<TRTAuswBef>(); }},
    };
    for (const auto& [kind, make] : kinds) {
        const std::unique_ptr<TDBObject> record = make();
        for (TEigenschaft* e : UpdatedProperties(*record))
            if (FieldLabel(*e) == e->asName && !kWoerter.count(e->asName))
                ADD_FAILURE() << kind << ": " << e->asName;
    }
}

// A record saved without its dialog names each field the dialog binds as
// the dialog does: the labels beside the edits, the findings dialog's
// "Befundet ... durch", the holter findings' diagnosis shown as indication.
TEST_F(FieldWords, EachFieldAsItsDialogShowsIt)
{
    RegisterRecordDialogs();
    int verglichen = 0;
    // The records' properties in list order, shown and never shown.
    const auto gleich = [&](TDBObject& gezeigt, TDBObject& nie) {
        const std::vector<TEigenschaft*> a = UpdatedProperties(gezeigt);
        const std::vector<TEigenschaft*> b = UpdatedProperties(nie);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i]->ctrlEdit) {
                EXPECT_EQ(FieldLabel(*a[i]), FieldLabel(*b[i])) << a[i]->asName;
                ++verglichen;
            }
    };
    TModalRunner dialogs;
    for (const TAnwendung art : {awEKG, awVetEKG}) {
        SCOPED_TRACE(art);
        TPatient p(art, nullptr, false);
        const TPatient nie(art, nullptr, false);
        dialogs.On<TfmPatient>([&](TfmPatient& f) {
            gleich(p, const_cast<TPatient&>(nie));
            f.bbtnCancel->click();
        });
        p.Edit();
    }
    const auto befund = [&](auto gezeigt, auto nie, const char* diagnose) {
        dialogs.On<TfmParAusw>([&](TfmParAusw& f) {
            gleich(*gezeigt, *nie);
            EXPECT_EQ(FieldLabel(*gezeigt->EsName("BefundetDurch")), "Befundet durch");
            EXPECT_EQ(f.gbDiagnose->title().toStdString(), diagnose);
            EXPECT_EQ(FieldLabel(*gezeigt->EsName("Diagnose")), diagnose);
            f.bbtnCancel->click();
        });
        gezeigt->Edit();
        EXPECT_EQ(FieldLabel(*nie->EsName("BefundetAm")), "Befundet am");
    };
    befund(std::make_unique<TUParAusw>(), std::make_unique<TUParAusw>(), "Diagnose");
    befund(std::make_unique<TLZEKGParAusw>(), std::make_unique<TLZEKGParAusw>(), "Indikation");
    EXPECT_GT(verglichen, 40);
}

}  // namespace
