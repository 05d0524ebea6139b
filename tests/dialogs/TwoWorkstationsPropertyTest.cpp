// Three workstations play on one patient and one findings record, seeded:
// in each round one of them opens a record, types into fields, saves (in a
// transaction of the save's own or the caller's, in the patient dialog with
// or without reading first, undone to a savepoint, or with the connection
// lost), answers a box as a user would (OK or Cancel), or closes. After
// every step the rows hold each value a workstation was told stored unless
// a later told save replaced it; a save is refused exactly where a field it
// changed was changed elsewhere since, and its box names just those fields;
// an open record holds what its user typed and otherwise what it last knew
// of the row. The dialog shown again after a box holds what its OK stores;
// a new patient whose commit answer is lost is stored once (where its row
// is missing when saved again, after a box that tells so).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "db/LostInsertCases.h"
#include "db/RecordProbes.h"
#include "db/record/messages/FieldLabel.h"
#include "db/record/statement/RecordTransaction.h"
#include "db/record/saves/Savepoint.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/edfPatient.h"
#include "facade/VerlorenerCommit.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "records/PatientFixture.h"
#include "records/edcRuheEKG.h"
#include "records/edcUParAusw.h"

namespace {

enum class TSatz { Patient, Befund };
enum class TArt { Text, Memo, Zahl, Flag, Blob };

struct TFeld {
    TSatz satz;
    const char* name;
    TArt art;
    // The patient dialog's control, or none.
    const char* control = "";
};

const TFeld kFelder[] = {
    {TSatz::Patient, "Telefon", TArt::Text, "edTelefon"},
    {TSatz::Patient, "Kasse", TArt::Text, "edKasse"},
    {TSatz::Patient, "Bemerkung", TArt::Memo, "memBemerkung"},
    {TSatz::Patient, "AktGewicht", TArt::Zahl, "edAktGewicht"},
    {TSatz::Patient, "Medikation", TArt::Blob},
    {TSatz::Befund, "BefundetDurch", TArt::Text},
    {TSatz::Befund, "Pathologisch", TArt::Flag},
    {TSatz::Befund, "Befund", TArt::Blob},
};
constexpr int kFeldAnzahl = int(std::size(kFelder));

// A large text: a change far behind its start is a change all the same.
constexpr std::size_t kBlobGroesse = 100000;
std::string BlobWert(int n)
{
    std::string s(kBlobGroesse, '.');
    for (std::size_t i = 0; i < s.size(); i += 64)
        s[i] = '\n';
    const std::string marke = "<" + std::to_string(n) + ">";
    s.replace(70000 + std::size_t(n) * 97 % 25000, marke.size(), marke);
    return s;
}

// A record's value of a field in one form for all kinds.
std::string Wert(TDBObject& r, const TFeld& f)
{
    TEigenschaft& e = *r.EsName(f.name);
    switch (f.art) {
    case TArt::Blob: return Content(e);
    case TArt::Zahl: return e.vWert.IsEmptyOrNull() ? "" : Format("%.1f", e.vWert.AsDouble());
    case TArt::Flag:
        return !e.vWert.IsEmptyOrNull() &&
                       (e.vWert.VarType() == varBoolean ? e.vWert.AsBool() : e.vWert.AsDouble())
                   ? "1"
                   : "0";
    default: return VarToStr(e.vWert);
    }
}

void Setze(TDBObject& r, const TFeld& f, const std::string& wert)
{
    TEigenschaft& e = *r.EsName(f.name);
    switch (f.art) {
    case TArt::Blob: Fill(e, wert); return;
    case TArt::Zahl: e.vWert = Variant(std::stod(wert)); return;
    case TArt::Flag: e.vWert = Variant(wert == "1"); return;
    default: e.vWert = Variant(wert);
    }
}

// What a dialog control shows for a value typed into it.
std::string Gezeigt(const TFeld& f, const std::string& wert)
{
    std::string text = wert;
    if (f.art == TArt::Zahl)
        text[text.find('.')] = ',';
    return text;
}

struct TArbeitsplatz {
    TIBDatabase* db = nullptr;
    std::unique_ptr<TPatient> patient;
    std::unique_ptr<TUParAusw> befund;
    // Per field: typed and not yet stored; what it takes the row to hold;
    // what a box told it the row holds.
    std::map<int, std::string> getippt, bild, gesagt;

    TDBObject* Satz(TSatz s) const
    {
        return s == TSatz::Patient ? static_cast<TDBObject*>(patient.get()) : befund.get();
    }
};

class TwoWorkstationsProperty : public PatientDBTest {
protected:
    TwoWorkstationsProperty() { RegisterRecordDialogs(); }

    void SetUp() override
    {
        const char* seed = std::getenv("ORVANO_PROPERTY_SEED");
        rng_.seed(seed ? std::strtoul(seed, nullptr, 10) : 20261215u);
        plaetze_.resize(3);
        plaetze_[0].db = &Db();
        plaetze_[1].db = &OtherConnection();
        plaetze_[2].db = &OtherConnection();
        // The first workstation enters the patient and keeps its record.
        TArbeitsplatz& a = plaetze_[0];
        a.patient = NewPatient();
        for (int i = 0; i < kFeldAnzahl; ++i)
            if (kFelder[i].satz == TSatz::Patient)
                Setze(*a.patient, kFelder[i], Neu(i));
        patientKey_ = a.patient->InsertIntoDBSur(&Db(), nullptr, nullptr);
        ASSERT_FALSE(patientKey_.empty()) << Text();
        TRuheEKG ekg(patientKey_, &Dm());
        Fill(*ekg.bdSignal->EsName("Inhalt"), std::string(2000, '\x55'));
        for (TDBObject* child : ekg.lDBObjects) {
            child->EsName("SWName")->vWert = Variant("Test");
            child->EsName("SWVersion")->vWert = Variant("1.00.000");
        }
        for (int i = 0; i < kFeldAnzahl; ++i)
            if (kFelder[i].satz == TSatz::Befund)
                Setze(*ekg.uparAusw, kFelder[i], Neu(i));
        ASSERT_FALSE(ekg.InsertIntoDBSur(&Db(), nullptr, nullptr).empty()) << Text();
        befundKey_ = VarToStr(ekg.uparAusw->ePK->vWert);
        for (int i = 0; i < kFeldAnzahl; ++i) {
            erwartet_[i] =
                Wert(*(kFelder[i].satz == TSatz::Patient ? static_cast<TDBObject*>(a.patient.get())
                                                         : ekg.uparAusw.get()),
                     kFelder[i]);
            if (kFelder[i].satz == TSatz::Patient)
                a.bild[i] = erwartet_[i];
        }
    }

    // A new value of field i, never given before.
    std::string Neu(int i)
    {
        const int n = ++zaehler_;
        switch (kFelder[i].art) {
        case TArt::Blob: return BlobWert(n);
        case TArt::Zahl: return std::to_string(40 + n % 90) + ".5";
        case TArt::Flag: return n % 2 ? "1" : "0";
        case TArt::Memo: return "Zeile " + std::to_string(n) + "\nnoch eine";
        default: return "W" + std::to_string(n);
        }
    }
    int Zufall(int n) { return int(rng_() % unsigned(n)); }
    std::string Text() const { return boxes_.Count() ? boxes_.Last().Text : ""; }
    static bool Von(int i, TSatz s) { return kFelder[i].satz == s; }

    void Oeffnen(TArbeitsplatz& w, TSatz s)
    {
        std::unique_ptr<TDBObject> r;
        if (s == TSatz::Patient) {
            w.patient = std::make_unique<TPatient>(awEKG, &Dm(), false);
            w.patient->ePK->vWert = Variant(patientKey_);
        } else {
            w.befund = std::make_unique<TUParAusw>();
            w.befund->ePK->vWert = Variant(befundKey_);
        }
        ASSERT_TRUE(w.Satz(s)->ReadFromDB(w.db, nullptr)) << Text();
        Gelesen(w, s);
    }
    // The record read its row again.
    void Gelesen(TArbeitsplatz& w, TSatz s)
    {
        for (int i = 0; i < kFeldAnzahl; ++i)
            if (Von(i, s)) {
                w.getippt.erase(i);
                w.gesagt.erase(i);
                w.bild[i] = erwartet_[i];
            }
    }
    void Tippen(TArbeitsplatz& w, TSatz s)
    {
        for (int n = 1 + Zufall(2); n > 0; --n) {
            int i;
            do
                i = Zufall(kFeldAnzahl);
            while (!Von(i, s));
            const std::string wert = Neu(i);
            Setze(*w.Satz(s), kFelder[i], wert);
            Getippt(w, i, wert);
        }
    }

    // A value typed: the value the record knew is no change.
    static void Getippt(TArbeitsplatz& w, int i, const std::string& wert)
    {
        if (wert == w.bild.at(i))
            w.getippt.erase(i);
        else
            w.getippt[i] = wert;
    }

    // The fields a save of s at w must be refused for.
    std::set<int> Konflikte(const TArbeitsplatz& w, TSatz s) const
    {
        std::set<int> k;
        for (const auto& [i, wert] : w.getippt) {
            if (!Von(i, s))
                continue;
            const std::string& dort = erwartet_.at(i);
            const auto gesagt = w.gesagt.find(i);
            if (dort != w.bild.at(i) && dort != wert &&
                (gesagt == w.gesagt.end() || gesagt->second != dort))
                k.insert(i);
        }
        return k;
    }
    // A save of s at w that did or did not store.
    void Gespeichert(TArbeitsplatz& w, TSatz s)
    {
        for (int i = 0; i < kFeldAnzahl; ++i)
            if (Von(i, s)) {
                if (const auto t = w.getippt.find(i); t != w.getippt.end())
                    erwartet_[i] = t->second;
                w.getippt.erase(i);
                w.gesagt.erase(i);
                w.bild[i] = erwartet_[i];
            }
    }
    // The record took what the row holds in each field its user left.
    void Genommen(TArbeitsplatz& w, TSatz s)
    {
        for (int i = 0; i < kFeldAnzahl; ++i)
            if (Von(i, s) && !w.getippt.count(i))
                w.bild[i] = erwartet_[i];
    }
    // The one box of a refused save names just the fields k.
    void Abgelehnt(TArbeitsplatz& w, TSatz s, const std::set<int>& k, std::size_t boxenVorher)
    {
        ASSERT_EQ(boxes_.Count(), boxenVorher + 1) << Text();
        std::set<std::string> genannt, erwartet;
        std::size_t anfang = 0;
        for (const std::string text = Text(); anfang < text.size();) {
            const std::size_t ende = std::min(text.find('\n', anfang), text.size());
            const std::string zeile = text.substr(anfang, ende - anfang);
            // "Befund, Absatz 3: dort …" names the field Befund.
            if (const std::size_t dort = zeile.find(": dort"); dort != std::string::npos)
                genannt.insert(zeile.substr(0, std::min(dort, zeile.find(", Absatz "))));
            anfang = ende + 1;
        }
        for (int i : k) {
            erwartet.insert(FieldLabel(*w.Satz(s)->EsName(kFelder[i].name)));
            w.gesagt[i] = erwartet_[i];
        }
        EXPECT_EQ(genannt, erwartet) << Text();
    }

    // Saves s at w in one of the ways a user's save goes.
    void Speichern(TArbeitsplatz& w, TSatz s)
    {
        const int weg = Zufall(s == TSatz::Patient ? 6 : 4);
        schritt_ = "gespeichert auf Weg " + std::to_string(weg);
        Speichern(w, s, weg);
    }
    void Speichern(TArbeitsplatz& w, TSatz s, int weg)
    {
        TDBObject& r = *w.Satz(s);
        const std::set<int> k = Konflikte(w, s);
        const std::size_t vorher = boxes_.Count();
        if (weg == 0 || weg == 1) {
            // Its own transaction, or the caller's committed.
            bool ok;
            if (weg == 0) {
                ok = r.UpdateInDB(w.db, nullptr, nullptr);
            } else {
                std::unique_ptr<TIBTransaction> tr = NewRecordTransaction(*w.db);
                tr->StartTransaction();
                ok = r.UpdateInDB(w.db, nullptr, tr.get());
                ok ? tr->Commit() : tr->Rollback();
            }
            ASSERT_EQ(ok, k.empty()) << Text();
            if (ok) {
                EXPECT_EQ(boxes_.Count(), vorher) << Text();
                Genommen(w, s);
                Gespeichert(w, s);
                return;
            }
            Abgelehnt(w, s, k, vorher);
            Entscheiden(w, s);
            return;
        }
        if (weg == 2) {
            // Undone to a savepoint of a transaction that then commits.
            std::unique_ptr<TIBTransaction> tr = NewRecordTransaction(*w.db);
            tr->StartTransaction();
            bool ok;
            {
                TSavepoint versuch(tr.get());
                ok = r.UpdateInDB(w.db, nullptr, tr.get());
            }
            tr->Commit();
            ASSERT_EQ(ok, k.empty()) << Text();
            if (ok) {
                // Its stored image, now undone, forgot what it was told.
                Genommen(w, s);
                for (int i = 0; i < kFeldAnzahl; ++i)
                    if (Von(i, s))
                        w.gesagt.erase(i);
            } else {
                Abgelehnt(w, s, k, vorher);
            }
            return;
        }
        if (weg == 3) {
            // The connection lost as the update goes out: where the record
            // knew its row unchanged, that update went out first; otherwise
            // the row was read and settled before.
            {
                TVerbindungBricht bricht("update " + r.asTabellenname);
                EXPECT_FALSE(r.UpdateInDB(w.db, nullptr, nullptr));
            }
            ASSERT_EQ(boxes_.Count(), vorher + 1) << Text();
            if (!k.empty() && Text().find(": dort") != std::string::npos) {
                Abgelehnt(w, s, k, vorher);
                return;
            }
            for (int i = 0; i < kFeldAnzahl; ++i)
                if (Von(i, s) && !w.getippt.count(i) && Wert(r, kFelder[i]) == erwartet_[i])
                    w.bild[i] = erwartet_[i];
            return;
        }
        Dialog(w, weg == 5, vorher);
    }

    // The user, told, saves again (OK) or reads the record again (Cancel).
    void Entscheiden(TArbeitsplatz& w, TSatz s)
    {
        TDBObject& r = *w.Satz(s);
        if (Zufall(2)) {
            ASSERT_TRUE(r.UpdateInDB(w.db, nullptr, nullptr)) << Text();
            Genommen(w, s);
            Gespeichert(w, s);
        } else {
            ASSERT_TRUE(r.ReadFromDB(w.db, nullptr)) << Text();
            Gelesen(w, s);
        }
    }

    // The patient dialog: with reading first what was typed before is
    // gone, and the user types into the dialog; a refused OK shows the
    // dialog again, which the user confirms or cancels.
    void Dialog(TArbeitsplatz& w, bool zuerstLesen, std::size_t vorher)
    {
        // While the dialog is open, another workstation saves the patient.
        const auto Dazwischen = [&](TArbeitsplatz& hier) {
            TArbeitsplatz& dort =
                plaetze_[(std::size_t(&hier - plaetze_.data()) + 1 + std::size_t(Zufall(2))) %
                         plaetze_.size()];
            if (!dort.patient)
                Oeffnen(dort, TSatz::Patient);
            Tippen(dort, TSatz::Patient);
            Speichern(dort, TSatz::Patient, Zufall(2));
        };
        std::map<int, std::string> imDialog;
        if (zuerstLesen) {
            Gelesen(w, TSatz::Patient);
            for (int n = 1 + Zufall(2); n > 0; --n) {
                int i;
                do
                    i = Zufall(kFeldAnzahl);
                while (!*kFelder[i].control);
                imDialog[i] = Neu(i);
            }
        }
        bool abgelehnt = false, abgebrochen = false;
        const bool nochmal = Zufall(2);
        std::function<void(TfmPatient&)> wieder = [&](TfmPatient& f) {
            abgelehnt = true;
            Abgelehnt(w, TSatz::Patient, Konflikte(w, TSatz::Patient), vorher);
            WiederGezeigt(w, f, [&] { Dazwischen(w); });
            vorher = boxes_.Count();
            abgelehnt = false;
            if (nochmal) {
                // Refused once more, the dialog comes again.
                if (!Konflikte(w, TSatz::Patient).empty())
                    dialogs_.On<TfmPatient>(wieder);
                f.bbtnOK->click();
            } else {
                abgebrochen = true;
                f.bbtnCancel->click();
            }
        };
        dialogs_.On<TfmPatient>([&](TfmPatient& f) {
            for (const auto& [i, wert] : imDialog) {
                QWidget* c = f.findChild<QWidget*>(kFelder[i].control);
                if (auto* edit = dynamic_cast<TEdit*>(c)) {
                    edit->SetText(Gezeigt(kFelder[i], wert));
                    Getippt(w, i, wert);
                } else if (auto* memo = dynamic_cast<TMemo*>(c)) {
                    memo->SetText(wert);
                    // A line break typed into a memo is stored as CR LF.
                    std::string gespeichert = wert;
                    gespeichert.replace(gespeichert.find('\n'), 1, "\r\n");
                    Getippt(w, i, gespeichert);
                }
            }
            // Meanwhile another workstation types into the patient and saves.
            if (Zufall(2))
                Dazwischen(w);
            vorher = boxes_.Count();
            // Refused, the dialog comes back.
            if (!Konflikte(w, TSatz::Patient).empty())
                dialogs_.On<TfmPatient>(wieder);
            f.bbtnOK->click();
        });
        const bool gespeichert = w.patient->EditAndSaveToDB(w.db, nullptr, nullptr, zuerstLesen);
        EXPECT_EQ(dialogs_.Pending(), 0u);
        EXPECT_EQ(gespeichert, !abgebrochen) << Text();
        EXPECT_EQ(boxes_.Count(), vorher + (abgelehnt ? 1 : 0)) << Text();
        if (abgebrochen) {
            Gelesen(w, TSatz::Patient);
            return;
        }
        Genommen(w, TSatz::Patient);
        Gespeichert(w, TSatz::Patient);
    }

    // The patient dialog shown again after the box holds what its OK
    // stores: in each field typed here what was typed, in each other what
    // the row holds now; so does the record, in every field. Then the user
    // may type into a field (a new value, or the one first read back where
    // the other changed it), and another workstation may save the patient
    // once more.
    void WiederGezeigt(TArbeitsplatz& w, TfmPatient& f, const std::function<void()>& dazwischen)
    {
        const std::map<int, std::string> zuerst = w.bild;
        Genommen(w, TSatz::Patient);
        // The number in either decimal mark, a memo's lines without CR.
        const auto gleich = [](std::string text) {
            std::replace(text.begin(), text.end(), ',', '.');
            text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
            return text;
        };
        for (int i = 0; i < kFeldAnzahl; ++i) {
            if (!Von(i, TSatz::Patient))
                continue;
            SCOPED_TRACE(std::string("wieder gezeigt: ") + kFelder[i].name);
            const auto t = w.getippt.find(i);
            const std::string wert = t != w.getippt.end() ? t->second : erwartet_.at(i);
            EXPECT_TRUE(Wert(*w.patient, kFelder[i]) == wert);
            QWidget* c = *kFelder[i].control ? f.findChild<QWidget*>(kFelder[i].control) : nullptr;
            if (auto* edit = dynamic_cast<TEdit*>(c)) {
                EXPECT_EQ(gleich(edit->Text()), gleich(wert));
            } else if (auto* memo = dynamic_cast<TMemo*>(c)) {
                EXPECT_EQ(gleich(memo->Text()), gleich(wert));
            }
        }
        if (Zufall(2)) {
            int i;
            do
                i = Zufall(kFeldAnzahl);
            while (!*kFelder[i].control ||
                   !dynamic_cast<TEdit*>(f.findChild<QWidget*>(kFelder[i].control)));
            const bool zurueck = !w.getippt.count(i) && zuerst.at(i) != w.bild.at(i) && Zufall(2);
            const std::string wert = zurueck ? zuerst.at(i) : Neu(i);
            f.findChild<TEdit*>(kFelder[i].control)->SetText(Gezeigt(kFelder[i], wert));
            Getippt(w, i, wert);
        }
        if (Zufall(2))
            dazwischen();
    }

    // A new patient entered in its own dialog at w, the commit answer of its
    // insert lost: one box tells whether it was stored and the dialog comes
    // again, whose OK stores it once with the telephone typed then; or it
    // was stored at once, without a box.
    void NeuAufgenommen(TArbeitsplatz& w)
    {
        const TLostInsertCase& c = kLostInsertCases[std::size_t(Zufall(4))];
        schritt_ = std::string("neu aufgenommen, ") + c.was;
        const std::string name = "Neu" + std::to_string(++zaehler_);
        const std::string telefon = "T" + name;
        TPatient p(awEKG, &Dm(), false);
        std::optional<TVerlorenerCommit> verloren;
        const std::size_t vorher = boxes_.Count();
        dialogs_.On<TfmPatient>([&](TfmPatient& f) {
            f.edName->SetText(name);
            f.edVorname->SetText("Eva");
            f.cbxGeschlecht->SetItemIndex(2);
            f.jvdedGebDatum->SetText("01.02.1999");
            verloren.emplace(TVerlorenerCommit::EigeneTransaktion(), c.fehler,
                             c.weg ? TDatenbank::KommtSpaeter : TDatenbank::Da, w.db->Params());
            if (c.box)
                dialogs_.On<TfmPatient>([&](TfmPatient& wieder) {
                    ASSERT_EQ(boxes_.Count(), vorher + 1);
                    EXPECT_EQ(boxes_.Last().Text,
                              LostInsertBox(c, w.db->DatabaseName(), "Der Patient", "ihn"));
                    EXPECT_EQ(wieder.edName->Text(), name);
                    wieder.edTelefon->SetText(telefon);
                    wieder.bbtnOK->click();
                });
            // Its row missing, which is told; OK once more stores it.
            if (c.fehlt)
                dialogs_.On<TfmPatient>([&](TfmPatient& wieder) {
                    ASSERT_EQ(boxes_.Count(), vorher + 2);
                    EXPECT_EQ(boxes_.Last().Text, MissingRowBox("Der Patient", "er", "ihn"));
                    wieder.bbtnOK->click();
                });
            f.bbtnOK->click();
        });
        EXPECT_TRUE(p.EditAndSaveToDB(w.db, nullptr, nullptr, false)) << Text();
        verloren.reset();
        EXPECT_EQ(dialogs_.Pending(), 0u);
        EXPECT_EQ(boxes_.Count(), vorher + (c.box ? 1 : 0) + (c.fehlt ? 1 : 0)) << Text();
        EXPECT_EQ(Seen("select count(*) || '|' || coalesce(max(vcTelefon_), '') from tbPatient_ "
                       "where vcName_ = '" +
                       name + "'"),
                  "1|" + (c.box ? telefon : std::string()));
    }

    // The rows hold what was told stored; each open record what its user
    // typed and otherwise what it knows of the row.
    void Pruefen()
    {
        TPatient p(awEKG, &Dm(), false);
        p.ePK->vWert = Variant(patientKey_);
        ASSERT_TRUE(p.ReadFromDB(&Observer(), nullptr));
        TUParAusw b;
        b.ePK->vWert = Variant(befundKey_);
        ASSERT_TRUE(b.ReadFromDB(&Observer(), nullptr));
        for (int i = 0; i < kFeldAnzahl; ++i) {
            SCOPED_TRACE(kFelder[i].name);
            TDBObject& zeile = Von(i, TSatz::Patient) ? static_cast<TDBObject&>(p) : b;
            EXPECT_EQ(Wert(zeile, kFelder[i]).substr(0, 80), erwartet_[i].substr(0, 80));
            EXPECT_TRUE(Wert(zeile, kFelder[i]) == erwartet_[i]);
            for (std::size_t n = 0; n < plaetze_.size(); ++n) {
                TArbeitsplatz& w = plaetze_[n];
                TDBObject* r = w.Satz(kFelder[i].satz);
                if (!r)
                    continue;
                const auto t = w.getippt.find(i);
                EXPECT_TRUE(Wert(*r, kFelder[i]) == (t != w.getippt.end() ? t->second : w.bild[i]))
                    << "Arbeitsplatz " << n << ": " << Wert(*r, kFelder[i]).substr(0, 60);
            }
        }
    }

    // A host's transaction of its own writes the patient more than once
    // before its commit: w's record stores what its user typed, then a
    // second record object of the row stores a value of its own, and a
    // resting ECG's trigger sets the last examination. What those wrote
    // stays at w's next save.
    void HostTransaktion(TArbeitsplatz& w)
    {
        schritt_ = "in einer Transaktion des Hosts zweimal geschrieben";
        std::unique_ptr<TIBTransaction> tr = NewRecordTransaction(*w.db);
        tr->StartTransaction();
        const std::set<int> k = Konflikte(w, TSatz::Patient);
        const std::size_t vorher = boxes_.Count();
        const bool ok = w.patient->SaveToDB(w.db, nullptr, tr.get());
        ASSERT_EQ(ok, k.empty()) << Text();
        if (!ok) {
            tr->Rollback();
            Abgelehnt(w, TSatz::Patient, k, vorher);
            return;
        }
        Genommen(w, TSatz::Patient);
        Gespeichert(w, TSatz::Patient);
        TPatient zweiter(awEKG, &Dm(), false);
        zweiter.ePK->vWert = Variant(patientKey_);
        ASSERT_TRUE(zweiter.ReadFromDB(w.db, tr.get())) << Text();
        int i;
        do
            i = Zufall(kFeldAnzahl);
        while (!Von(i, TSatz::Patient));
        const std::string wert = Neu(i);
        Setze(zweiter, kFelder[i], wert);
        ASSERT_TRUE(zweiter.SaveToDB(w.db, nullptr, tr.get())) << Text();
        TRuheEKG ekg(patientKey_, &Dm());
        Fill(*ekg.bdSignal->EsName("Inhalt"), std::string(2000, '\x55'));
        for (TDBObject* child : ekg.lDBObjects) {
            child->EsName("SWName")->vWert = Variant("Test");
            child->EsName("SWVersion")->vWert = Variant("1.00.000");
        }
        const TDateTime beginn = EncodeDate(2020, 1, 1) + double(++zaehler_);
        ekg.uparAufn->EsName("UBeginn")->vWert = Variant(beginn);
        ASSERT_FALSE(ekg.InsertIntoDBSur(w.db, nullptr, tr.get()).empty()) << Text();
        tr->Commit();
        erwartet_[i] = wert;
        letzteUntersuchung_ = FormatDateTime("yyyy-mm-dd", beginn);
    }
    // The last examination the hosts' ECGs set stays.
    void PruefenLetzteUntersuchung()
    {
        if (letzteUntersuchung_.empty())
            return;
        const std::string datum = "cast(cast(dtLetzteUntersuchung_ as date) as varchar(10))";
        EXPECT_EQ(
            FirstValue(Observer(), "select " + datum + " from tbPatient_ where vcSurrogat_ = '" +
                                       patientKey_ + "'"),
            letzteUntersuchung_);
    }
    std::string letzteUntersuchung_;

    std::string schritt_;  // what the round did
    std::mt19937 rng_;
    int zaehler_ = 0;
    std::vector<TArbeitsplatz> plaetze_;
    std::map<int, std::string> erwartet_;
    std::string patientKey_, befundKey_;
    TModalRunner dialogs_;
};

TEST_F(TwoWorkstationsProperty, SavesOfThreeWorkstationsKeepWhatEachWasToldStored)
{
    for (int runde = 1; runde <= 300 && !HasFatalFailure() && !HasFailure(); ++runde) {
        TArbeitsplatz& w = plaetze_[std::size_t(Zufall(3))];
        const TSatz s = Zufall(3) ? TSatz::Patient : TSatz::Befund;
        schritt_ = "geöffnet";
        if (!w.Satz(s)) {
            Oeffnen(w, s);
        } else if (s == TSatz::Patient && Zufall(12) == 0) {
            HostTransaktion(w);
        } else {
            switch (Zufall(10)) {
            case 0:
            case 1:
            case 2:
            case 3:
                Tippen(w, s);
                schritt_ = "getippt";
                break;
            case 9:
                // Closed without saving.
                schritt_ = "geschlossen";
                (s == TSatz::Patient ? static_cast<void>(w.patient.reset())
                                     : static_cast<void>(w.befund.reset()));
                for (int i = 0; i < kFeldAnzahl; ++i)
                    if (Von(i, s)) {
                        w.getippt.erase(i);
                        w.gesagt.erase(i);
                        w.bild.erase(i);
                    }
                break;
            default: Speichern(w, s);
            }
        }
        if (runde % 20 == 0)
            NeuAufgenommen(w);
        SCOPED_TRACE("Runde " + std::to_string(runde) + ", Arbeitsplatz " +
                     std::to_string(&w - plaetze_.data()) +
                     (s == TSatz::Patient ? ", Patient " : ", Befund ") + schritt_);
        Pruefen();
        PruefenLetzteUntersuchung();
    }
}

}  // namespace
