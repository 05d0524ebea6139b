// The German findings text of a Holter analysis, its storing into the
// evaluation record, and medication, diagnosis and physician of the record.

#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "holter/edcEreignisListList.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "holter/edclzekgParAusw.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/rtf/Rtf.h"
#include "records/edcPatient.h"

namespace {

// Satz fills the %s placeholders strictly from left to right, so the number and order of
// placeholders in a text must match the arguments at its call. Text 15360 serves three families:
// general, ventricular and supraventricular tachycardias. A change to its wording shows in all
// three.
const StringTable kTexte{
    {15304,
     "Das EKG von %s wurde über %s Stunden aufgezeichnet. Die Aufzeichnung begann am %s um "
     "%s Uhr. Die Gesamtanzahl der Schläge betrug %s, davon %s (%s %%) ventrikuläre "
     "Extrasystolen und %s (%s %%) supraventrikuläre Extrasystolen). Die durchschn. "
     "Herzfrequenz betrug %s BPM."},
    {15305, "keine Pausen"},
    {15306, "Pausen über"},
    {15308, "keine Angabe"},
    {15311, "Die maximale Herzfrequenz betrug %s BPM am %s um %s Uhr."},
    {15312, "Die minimale Herzfrequenz betrug %s BPM am %s um %s Uhr."},
    {15313, "Pausen wurden nicht ausgewertet."},
    {15314, "Es wurden %s entdeckt."},
    {15343, "Vorhofflimmern /-flattern wurde nicht ausgewertet."},
    {15344,
     "Es wurden %s Episoden mit 'Verdacht auf Vorhofflimmern /-flattern' von insgesamt %s s "
     "Dauer entdeckt. "},
    {15345,
     "Es wurden %s Episoden mit 'Vorhofflimmern /-flattern' von insgesamt %s s Dauer "
     "entdeckt "},
    {15346,
     "Es wurde 1 Episode mit 'Verdacht auf Vorhofflimmern /-flattern' entdeckt(Dauer %s s, "
     "Uhrzeit: %s)."},
    {15347,
     "Es wurde 1 Episode mit 'Vorhofflimmern /-flattern' entdeckt (Dauer %s s, Uhrzeit: "
     "%s)."},
    {15348, "(Längste: %s s Dauer am %s um %s Uhr, kürzeste %s s Dauer am %s um %s Uhr)."},
    {15349, "Es wurden keine Episoden von Vorhofflimmern /-flattern entdeckt."},
    {15350, "Tachykardien wurden nicht ausgewertet"},
    {15351, "Bradykardien wurden nicht ausgewertet"},
    {15352, "Ventr. Tachykardien wurden nicht ausgewertet"},
    {15353, "Supraventr. Tachykardien wurden nicht ausgewertet"},
    {15354, "Es wurden keine Tachykardien entdeckt."},
    {15355, "Es wurden keine ventrikulären Tachykardien entdeckt."},
    {15356, "Es wurden keine supraventrikulären Tachykardien entdeckt."},
    {15357, "Es wurden keine Bradykardien entdeckt."},
    {15358, "Es wurde eine Tachykardie entdeckt (HF: %s bpm, Dauer: %s s, Uhrzeit: %s)."},
    {15359, "Es wurden %s Tachykardien von insgesamt %s s Gesamtdauer entdeckt"},
    {15360,
     " (Längste: HF: %s bpm, Dauer: %s s, Uhrzeit: %s; schnellste: HF: %s bpm, Dauer: %s "
     "s, Uhrzeit: %s)."},
    {15361,
     "Es wurde eine ventrikuläre Tachykardie entdeckt (HF: %s bpm, Dauer: %s s, Uhrzeit: "
     "%s)."},
    {15362, "Es wurden %s ventrikuläre Tachykardien von insgesamt %s s Gesamtdauer entdeckt."},
    {15363,
     "Es wurde eine supraventrikuläre Tachykardie entdeckt (HF: %s bpm, Dauer: %s s, "
     "Uhrzeit: %s)."},
    {15364, "Es wurden %s supraventrikuläre Tachykardien von insgesamt %s s Gesamtdauer entdeckt."},
    {15365, "Es wurde eine Bradykardie entdeckt (HF: %s bpm, Dauer: %s s, Uhrzeit: %s)."},
    {15366, "Es wurden %s Bradykardien von insgesamt %s s Gesamtdauer entdeckt."},
    {15367,
     "(Längste: HF: %s bpm, Dauer: %s s, Uhrzeit: %s; langsamste: HF: %s bpm, Dauer: %s s, "
     "Uhrzeit: %s)."},
    {15371, "Supraventrikuläre Paare wurden nicht ausgewertet"},
    {15372, "Couplets wurden nicht ausgewertet"},
    {15373, "Es wurden keine supraventrikulären Paare entdeckt."},
    {15374, "Es wurden keine Couplets entdeckt."},
    {15375, "Es wurde ein supraventikuläres Paar entdeckt."},
    {15376, "Es wurde ein Couplet entdeckt."},
    {15377, "Es wurden %s supraventikuläre Paare entdeckt."},
    {15378, "Es wurden %s Couplets entdeckt."},
    {15379, "Supraventrikuläre Salven wurden nicht ausgewertet."},
    {15380, "Ventrikuläre Salven wurden nicht ausgewertet."},
    {15381, "Es wurden keine supraventrikulären Salven entdeckt."},
    {15382, "Es wurden keine Salven entdeckt."},
    {15383, "Es wurde eine supraventikuläres Salve entdeckt."},
    {15384, "Es wurde eine ventrikuläre Salve entdeckt."},
    {15385, "Es wurden %s supraventikuläre Salven entdeckt."},
    {15386, "Es wurden %s ventrikuläre Salven entdeckt."},
    {15387, "Davon: eine ventrikuläre Tachykardie (HF: %s bpm, Dauer: %s s, Uhrzeit: %s)."},
    {15388, "Davon: %s ventrikuläre Tachykardien von insgesamt %s s Gesamtdauer."},
    {15389, "Davon: eine supraventrikuläre Tachykardie (HF: %s bpm, Dauer: %s s, Uhrzeit: %s)."},
    {15390, "Davon: %s supraventrikuläre Tachykardien von insgesamt %s s Gesamtdauer."},
};

// TDateTime counts in days, so Zeit divides seconds by this value.
constexpr double kSekundenProTag = 86400.0;
constexpr const char* kNichtVerfuegbar = "--";

std::string Text(int id)
{
    return LoadStr(id);
}

// The placeholders are %s throughout, so numbers go through Ganz or Zahl41 before they are passed
// here.
template <class... A>
std::string Satz(int id, const A&... args)
{
    return Format(LoadStr(id).c_str(), args...);
}

// "%4.1f", always with a decimal point.
std::string Zahl41(double x)
{
    // The width of 4 pads short numbers on the left: 2.5 becomes " 2.5" and 12.5 stays "12.5". The
    // decimal sign may come out as a comma, which the loop turns into a point.
    std::string s = FormatPrintf("%4.1f", x);
    for (char& c : s)
        if (c == ',')
            c = '.';
    return s;
}

std::string Ganz(int64_t n)
{
    return std::to_string(n);
}

// The texts of an episode family.
struct TFamilie {
    // Erzeugen fills this struct by position, so a new or moved field shifts the text ids in its
    // braces.
    _TEKGEreignisArt art;  // the list of the episodes
    bool ausgewertet;
    // Episoden picks one of these ids: nicht for a kind not selected and without episodes, keine
    // for none, eine with rate, seconds and time. For several episodes, anzahl takes count and
    // total seconds, then details takes rate, seconds and time of the longest episode followed by
    // those of the fastest or slowest.
    int nicht, keine, eine, anzahl, details;
    bool langsamste;  // the slowest episode instead of the fastest
};

// One build of the findings text.
class TBefundText {
public:
    // The builder keeps a reference to the examination and must not outlive it. The sampling rate
    // is read once, so the whole text uses the same value.
    explicit TBefundText(TLangzeitEKG& l) : l_(l), rate_(l.GetnAbtastRate()) {}

    // Builds the text sentence by sentence in a fixed order, with a space before each addition.
    // bTotal affects just the first sentence, where it selects other statistic slots.
    std::string Erzeugen(bool bTotal)
    {
        const TEKGEreignisArten& arten = l_.lzahHeader.eaEreignisArten;
        std::string text = ErsterSatz(bTotal);
        if (auto s = Extrem(eaMaxHF, 15311))
            text += " " + *s;
        if (auto s = Extrem(eaMinHF, 15312))
            text += " " + *s;
        text += " " + Pausen();

        // True as soon as one of the given kinds is in the header's set of event kinds. The
        // tachycardias of both origins pass two kinds, so selecting either the fastest or the
        // longest counts as evaluated.
        const auto gewaehlt = [&](std::initializer_list<_TEKGEreignisArt> a) {
            for (auto x : a)
                if (arten.Contains(x))
                    return true;
            return false;
        };
        // With salvos present, the matching tachycardia sentence starts with "Davon:" and refers
        // back to the salvo sentence. The salvo sentence must therefore stay directly in front of
        // it.
        const bool vSalven = Anzahl(eaVESSalve) >= 1;
        const bool sSalven = Anzahl(eaSVESSalve) >= 1;
        text += " " + Episoden({eaTachykardie, gewaehlt({eaTachykardie}), 15350, 15354, 15358,
                                15359, 15360, false});
        text += " " + Episoden({eaBradykardie, gewaehlt({eaBradykardie}), 15351, 15357, 15365,
                                15366, 15367, true});
        Anhaengen(text, PaarSatz(eaVESPaar, gewaehlt({eaVESPaar}), 15372, 15374, 15376, 15378));
        Anhaengen(text, PaarSatz(eaVESSalve, gewaehlt({eaVESSalve}), 15380, 15382, 15384, 15386));
        // Count, total and both detail episodes come from the list of kind eaVESTachLaengste.
        // Episoden looks for the fastest episode in that same list and does not read the
        // eaVESTachSchnellste list.
        text += " " + Episoden({eaVESTachLaengste,
                                gewaehlt({eaVESTachSchnellste, eaVESTachLaengste}), 15352, 15355,
                                vSalven ? 15387 : 15361, vSalven ? 15388 : 15362, 15360, false});
        Anhaengen(text, PaarSatz(eaSVESPaar, gewaehlt({eaSVESPaar}), 15371, 15373, 15375, 15377));
        Anhaengen(text, PaarSatz(eaSVESSalve, gewaehlt({eaSVESSalve}), 15379, 15381, 15383, 15385));
        text += " " + Episoden({eaSVESTachLaengste,
                                gewaehlt({eaSVESTachSchnellste, eaSVESTachLaengste}), 15353, 15356,
                                sSalven ? 15389 : 15363, sSalven ? 15390 : 15364, 15360, false});
        if (l_.GetbHES())
            text += " " + Vorhofflimmern(gewaehlt({eaVerdachtVorhofflimmern, eaVorhofflimmern}));
        return text;
    }

private:
    static void Anhaengen(std::string& text, const std::string& satz)
    {
        if (!satz.empty())
            text += " " + satz;
    }

    // The kind is an int so that Pausen can compute it as eaPause1 + k. The pointer still belongs
    // to the collection, and null means that there is no collection or no list of this kind.
    TEKGEreignisList* Liste(int art) const
    {
        return l_.ekgellEreignisse ? l_.ekgellEreignisse->GetEKGEreignisListenByType(art) : nullptr;
    }
    // A missing list counts as 0, just like an empty one. Pausen needs the difference and
    // therefore also asks Liste.
    int Anzahl(int art) const
    {
        const TEKGEreignisList* liste = Liste(art);
        return liste ? liste->Count() : 0;
    }
    // Seconds of a duration in samples, one decimal.
    double Sekunden(int64_t samples) const
    {
        // The division cuts to whole milliseconds before rounding: 1000 samples at 256 Hz give
        // 3906 ms, so 3.9 s. The 64-bit product matters, since 32 bits would overflow beyond
        // 2147483 samples, about 2.3 hours at 256 Hz.
        const int64_t ms = rate_ > 0 ? samples * 1000 / rate_ : 0;
        return TLangzeitEKG::Runde(double(ms) * 0.001, 1);
    }
    // For durations that are already in milliseconds, as Flimmern has them; Sekunden is for those
    // counted in samples.
    static double MsSekunden(int64_t ms) { return TLangzeitEKG::Runde(double(ms) * 0.001, 1); }
    // Time of a sample of the recording.
    TDateTime Zeit(int64_t sample)
    {
        // Sample 921600 at 256 Hz is 3600 s, so the result is the start plus 1/24 day, one hour
        // later. Without a valid rate the start of the recording is returned.
        const TDateTime beginn = l_.GetdtUntersuchungsBeginn();
        return rate_ > 0 ? TDateTime(beginn + double(sample) / rate_ / kSekundenProTag) : beginn;
    }
    // nBeginn serves as an index into the beats here, and the sample position then comes from the
    // beat's nRPos. Flimmern in contrast hands nBeginn straight to Zeit as a sample number, so the
    // two uses must not be mixed.
    const TEKGKomplex* ErsterSchlag(const TEKGEreignis* e) const
    {
        return e ? l_.ekgklKomplexe->GetEKGKomplexe(e->nBeginn) : nullptr;
    }

    std::string ErsterSatz(bool bTotal)
    {
        // The current patient takes precedence over the one that was read; with neither, the name
        // stays empty.
        TPatient* patient = l_.patLZEKGAkt ? l_.patLZEKGAkt : l_.patGelesen.get();
        const std::string name = patient ? patient->GetasAnzeigeName() : "";
        int n = 0, m = 0, v = 0, s = 0;
        // Without edited statistics the four numbers stay 0. The total and the mean heart rate are
        // then printed as "--", while the extrasystole counts are printed as 0.
        if (l_.nStatistikEditAnzahl > 0 && !l_.lzsStatistikEdit.empty()) {
            const _TLZEKGStatistik& g = l_.lzsStatistikEdit[0];
            n = g.Slot(12);
            m = g.Slot(8);
            v = g.Slot(bTotal ? 83 : 16);
            s = g.Slot(bTotal ? 82 : 31);
        }
        // The percentages refer to the total number of beats: 300 of 100000 give 0.3. The check on
        // n avoids a division by zero, and the factor 100.0 makes the product a double before it
        // could overflow an int.
        const double pv = n >= 1 ? v * 100.0 / n : 0.0;
        const double ps = n >= 1 ? s * 100.0 / n : 0.0;
        return Satz(15304, name, l_.GetasAufzeichnungsDauer(), l_.GetasAufzeichnungsDatum(),
                    l_.GetasAufzeichnungsUhrzeit(), n > 0 ? Ganz(n) : kNichtVerfuegbar, Ganz(v),
                    Zahl41(pv), Ganz(s), Zahl41(ps), m > 0 ? Ganz(m) : kNichtVerfuegbar);
    }

    // The sentence of the first strip-marked event of the list, when there is one.
    std::optional<std::string> Extrem(int art, int id)
    {
        // The loop stops at the first match, so the sort order of the list decides which event is
        // named. Null entries are passed over, and without a match the caller leaves the sentence
        // out.
        const TEKGEreignisList* liste = Liste(art);
        const TEKGEreignis* e = nullptr;
        for (int i = 0; liste && i < liste->Count() && !e; ++i)
            if (const TEKGEreignis* x = liste->GetEKGEreignisse(i); x && x->bStreifen)
                e = x;
        if (!e)
            return std::nullopt;
        std::string datum = kNichtVerfuegbar, uhrzeit = kNichtVerfuegbar;
        const TEKGKomplex* k = ErsterSchlag(e);
        // Date and time need a positive heart rate and a beat at the event's index. If the
        // computed time lies before the start of the recording, both stay "--".
        if (e->nHF > 0 && k) {
            const TDateTime t = Zeit(k->nRPos);
            if (t >= l_.GetdtUntersuchungsBeginn()) {
                datum = DateToStr(t);
                uhrzeit = TimeToStr(t);
            }
        }
        return Satz(id, e->nHF > 0 ? Ganz(e->nHF) : kNichtVerfuegbar, datum, uhrzeit);
    }

    std::string Pausen()
    {
        const double dauer[3] = {l_.lzahHeader.dPause1, l_.lzahHeader.dPause2,
                                 l_.lzahHeader.dPause3};
        std::string phrasen;
        bool listen = false;
        for (int k = 0; k < 3; ++k) {
            // Relies on eaPause1 to eaPause3 being consecutive values. One existing list, even an
            // empty one, is enough to report "keine Pausen" instead of "not evaluated".
            listen = listen || Liste(eaPause1 + k);
            const int n = Anzahl(eaPause1 + k);
            // Two pauses at threshold 2.5 and one at 3.5 give "2 Pausen über  2.5 s, 1 Pausen über
            // 3.5 s", the double space coming from the padding in Zahl41. A threshold of 0 drops
            // its phrase even if the list has events.
            if (n > 0 && dauer[k] > 0)
                phrasen += (phrasen.empty() ? "" : ", ") + Ganz(n) + " " + Text(15306) + " " +
                           Zahl41(dauer[k]) + " s";
        }
        if (!listen)
            return Text(15313);
        return Satz(15314, phrasen.empty() ? Text(15305) : phrasen);
    }

    // Heart rate, seconds and time of an episode, or nothing without its beat.
    bool Werte(const TEKGEreignis* e, std::string& hf, std::string& sek, std::string& zeit)
    {
        // On false the three output strings are left unchanged, so callers use them just after a
        // true result.
        const TEKGKomplex* k = ErsterSchlag(e);
        if (!k)
            return false;
        hf = Ganz(e->nHF);
        sek = Zahl41(Sekunden(e->nDauer));
        zeit = DateTimeToStr(Zeit(k->nRPos));
        return true;
    }

    std::string Episoden(const TFamilie& f)
    {
        const TEKGEreignisList* liste = Liste(f.art);
        const int n = liste ? liste->Count() : 0;
        // "Not evaluated" is reported only if the list is empty as well. Episodes that were found
        // are described even when their kind is not selected.
        if (!f.ausgewertet && n < 1)
            return Text(f.nicht);
        if (n == 0)
            return Text(f.keine);
        std::string hf, sek, zeit;
        if (n == 1)
            return Werte(liste->GetEKGEreignisse(0), hf, sek, zeit) ? Satz(f.eine, hf, sek, zeit)
                                                                    : std::string();
        int64_t summe = 0;
        const TEKGEreignis *rate = nullptr, *laengste = nullptr;
        // The start values lie beyond real rates, so the first usable episode replaces them.
        // Comparisons are strict, so the first of equals wins: among rates 130, 150 and 150 the
        // second episode is named as the fastest.
        int rateWert = f.langsamste ? INT_MAX : -1;
        int laengsteWert = -1;
        for (int i = 0; i < n; ++i) {
            const TEKGEreignis* e = liste->GetEKGEreignisse(i);
            if (!e)
                continue;
            summe += e->nDauer;
            if (f.langsamste ? e->nHF < rateWert : e->nHF > rateWert) {
                rateWert = e->nHF;
                rate = e;
            }
            if (e->nDauer > laengsteWert) {
                laengsteWert = e->nDauer;
                laengste = e;
            }
        }
        std::string text = Satz(f.anzahl, Ganz(n), Zahl41(Sekunden(summe)));
        std::string hf2, sek2, zeit2;
        // The longest episode fills the first three placeholders and the fastest or slowest the
        // last three. If the beat of either is not found, the details are left out altogether.
        if (Werte(laengste, hf, sek, zeit) && Werte(rate, hf2, sek2, zeit2))
            return text + Satz(f.details, hf, sek, zeit, hf2, sek2, zeit2);
        return text + ".";
    }

    // Follows the same rule as Episoden: events that were found are reported even if the kind is
    // not selected. Pairs and salvos are merely counted, so no beat has to be looked up.
    std::string PaarSatz(int art, bool ausgewertet, int nicht, int keine, int eine, int viele)
    {
        const int n = Anzahl(art);
        if (!ausgewertet && n < 1)
            return Text(nicht);
        if (n == 0)
            return Text(keine);
        return n == 1 ? Text(eine) : Satz(viele, Ganz(n));
    }

    // Suspected (kind 23) or confirmed (kind 24) atrial fibrillation; empty
    // without episodes.
    std::string Flimmern(int art, int eine, int mehrere)
    {
        const TEKGEreignisList* liste = Liste(art);
        const int n = liste ? liste->Count() : 0;
        if (n == 0)
            return "";
        int64_t summe = 0;
        int kuerzeste = INT_MAX, laengste = 0;
        int64_t kuerzesteBeginn = 0, laengsteBeginn = 0;
        for (int i = 0; i < n; ++i) {
            const TEKGEreignis* e = liste->GetEKGEreignisse(i);
            if (!e)
                continue;
            // The code takes the magnitude of nAnzahl as the length of the episode in
            // milliseconds, not in samples. The sign is dropped here, and likewise that of nBeginn
            // below.
            const int d = std::abs(e->nAnzahl);
            summe += d;
            if (d < kuerzeste) {
                kuerzeste = d;
                kuerzesteBeginn = std::abs(int64_t(e->nBeginn));
            }
            if (d > laengste) {
                laengste = d;
                laengsteBeginn = std::abs(int64_t(e->nBeginn));
            }
        }
        // Still INT_MAX if the list held just null entries; without this the text would show more
        // than two million seconds.
        if (kuerzeste == INT_MAX)
            kuerzeste = 0;
        const TDateTime tLang = Zeit(laengsteBeginn), tKurz = Zeit(kuerzesteBeginn);
        // With one episode the sum is its own duration, and its start is that of the longest.
        if (n == 1)
            return Satz(eine, Zahl41(MsSekunden(summe)), DateTimeToStr(tLang));
        return Satz(mehrere, Ganz(n), Zahl41(MsSekunden(summe))) +
               Satz(15348, Zahl41(MsSekunden(laengste)), DateToStr(tLang), TimeToStr(tLang),
                    Zahl41(MsSekunden(kuerzeste)), DateToStr(tKurz), TimeToStr(tKurz));
    }

    std::string Vorhofflimmern(bool ausgewertet)
    {
        // Unlike Episoden, this does not look into the lists when neither kind is selected.
        if (!ausgewertet)
            return Text(15343);
        const std::string verdacht = Flimmern(eaVerdachtVorhofflimmern, 15346, 15344);
        const std::string sicher = Flimmern(eaVorhofflimmern, 15347, 15345);
        if (verdacht.empty() && sicher.empty())
            return Text(15349);
        // At least one part is empty here, so joining them yields the other alone, without a stray
        // space.
        if (verdacht.empty() || sicher.empty())
            return verdacht + sicher;
        return verdacht + " " + sicher;
    }

    TLangzeitEKG& l_;
    const int rate_;
};

// The stream of a blob property, or null when the property is missing.
TStream* Strom(TDBObject& r, const char* name)
{
    try {
        return r.EsName(name)->stmAktuell;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Replaces the findings text of a blob stream.
void TextSchreiben(TStream& s, const std::string& utf8)
{
    // The bytes are prepared before the stream is emptied, so a failing conversion leaves the old
    // text in place. Setting the size to 0 keeps the tail of a longer old text from surviving, and
    // the final rewind lets the next reader start at the beginning.
    const std::string bytes = FindingsTextBytes(utf8);
    s.SetSize(0);
    s.SetPosition(0);
    s.WriteBuffer(bytes.data(), bytes.size());
    s.SetPosition(0);
}

}  // namespace

AnsiString TLangzeitEKG::ErzeugeBefundText(bool bTotal)
{
    return TBefundText(*this).Erzeugen(bTotal);
}

void TLangzeitEKG::CreateLZEKGBefund(bool bE)
{
    // The text is fetched outside the try block, so an error while fetching it reaches the caller,
    // whereas errors in writing are swallowed.
    const std::string text = bE ? GetasBefundTextE() : GetasBefundText();
    try {
        // A record already marked as reported keeps both its text and its date.
        if (lzekgParAusw->EsName("Befundet")->vWert.AsBool())
            return;
        if (TStream* s = lzekgParAusw->EsName("Befund")->stmAktuell)
            TextSchreiben(*s, text);
        // Set after the text, so a failed write leaves the old date. A property without a stream
        // does not prevent the new date.
        lzekgParAusw->EsName("BefundetAm")->vWert = Variant(Now());
    } catch (const std::exception&) {
        // The record keeps what was written.
    }
}

void TLangzeitEKG::SetzeMedIndArzt(const AnsiString& asMedikation, const AnsiString& asDiagnose,
                                   const AnsiString& asBefundetDurch)
{
    // Stands in for an empty medication or diagnosis. The physician's name is stored as given,
    // even when empty.
    const std::string keine = LoadStr(15308);
    if (TStream* s = Strom(*lzekgParAusw, "Medikation"))
        TextSchreiben(*s, asMedikation.empty() ? keine : asMedikation);
    if (TStream* s = Strom(*lzekgParAusw, "Diagnose"))
        TextSchreiben(*s, asDiagnose.empty() ? keine : asDiagnose);
    try {
        lzekgParAusw->EsName("BefundetDurch")->vWert = Variant(asBefundetDurch);
    } catch (const std::exception&) {
        // No such property: skipped.
    }
}
