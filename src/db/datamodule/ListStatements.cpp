/*
 * Builds the SQL of the patient, examination, training and training group lists, line by line.
 * Each list function joins fixed select lines with an ORDER BY line that OrderByLine makes from
 * pieces chosen by sort key. The patient list can also filter by a search text, which
 * UmlautVariants turns into upper case and spreads over the cases of its umlauts. Search texts
 * travel as parameters beside the lines, so the SQL itself holds only their names.
 */
#include "db/datamodule/ListStatements.h"

#include <array>

#include <locale.h>
#include <wctype.h>

#include <QChar>

#include "platform/rtl/Utf8.h"

namespace {

// Column pieces by sort key; "" is none.
constexpr std::array<const char*, 11> kPatPieces{
    "",
    "vcName_, ",
    "vcVorname_, ",
    "dtGebDatum_, ",
    "vcGeschlecht_, ",
    "vcIntID_, ",
    "vcExtID_, ",
    "dtLetzteUntersuchung_ DESCENDING, ",
    "vcName_, vcVorname_, ",
    "vcGebName_, ",
    "vcGeburtsOrt_, ",
};
constexpr std::array<const char*, 6> kUProcPieces{
    "", "dtCreateDatum_, ", "vcTextKurz_, ", "bBefundet_, ", "bPathologisch_, ", "bxDTExp_, ",
};
// Sort keys index these tables, so an entry's place is its meaning; this one and kUProcPieces must
// keep the same order.
constexpr std::array<const char*, 6> kUJoinPieces{
    "", "e.dtCreateDatum_, ", "vcTextKurz_, ", "bBefundet_, ", "bPathologisch_, ", "bxDTExp_, ",
};
constexpr std::array<const char*, 3> kTrPieces{"", "e.dtCreateDatum_, ", "s.vcTextKurz_, "};
constexpr std::array<const char*, 4> kTrGrPieces{"", "vcKuerzel_, ", "vcName_, ",
                                                 "nWochentag_, tStartZeit_, "};

template <std::size_t N>
const char* Piece(const std::array<const char*, N>& pieces, uint8_t key)
{
    // A key past the table's end sorts by nothing, as key 0 does.
    return key < N ? pieces[key] : "";
}

const char* Piece(TSortedList list, uint8_t key)
{
    switch (list) {
    case TSortedList::Patient: return Piece(kPatPieces, key);
    case TSortedList::Examination: return Piece(kUProcPieces, key);
    case TSortedList::ExaminationJoin: return Piece(kUJoinPieces, key);
    case TSortedList::Training: return Piece(kTrPieces, key);
    case TSortedList::TrainingGroup: return Piece(kTrGrPieces, key);
    }
    return "";
}

const char* SearchColumn(uint8_t column)
{
    switch (column) {
    case scName: return "vcName_ ";
    case scIntID: return "vcIntID_ ";
    case scExtID: return "vcExtID_ ";
    // Null makes PatListStatement leave the filter out.
    default: return nullptr;
    }
}

std::string SearchParam(std::size_t i)
{
    return "vcSuche" + std::to_string(i) + "_";
}

// The widest text a search parameter holds (UTF-8 characters).
constexpr std::size_t kSearchChars = 8191;

// The parameter as a wide text: a search longer than the column then finds
// nothing instead of failing on the column's width.
std::string SearchValue(std::size_t i)
{
    return "cast(:" + SearchParam(i) + " as varchar(" + std::to_string(kSearchChars) + "))";
}

// A search text cut to what the parameter holds: longer than any searched
// column all the same, it still finds nothing.
std::string SearchText(const std::string& text)
{
    std::size_t chars = 0;
    // Counts only bytes that start a character, so the cut falls before the first byte of
    // character 8192 and never inside one.
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++chars > kSearchChars)
            return text.substr(0, i);
    return text;
}

bool IsUmlaut(char32_t c)
{
    switch (c) {
    case U'Ä':
    case U'Ö':
    case U'Ü':
    case U'ä':
    case U'ö':
    case U'ü': return true;
    default: return false;
    }
}

// In UTF-8 the two cases of these umlauts differ in bit 5 of the second byte.
void SetUmlautCase(std::string& s, std::size_t at, bool lower)
{
    // `at` is the umlaut's first byte: Ä is C3 84, and 84 with bit 5 set is A4, the second byte of
    // ä.
    unsigned char& c = reinterpret_cast<unsigned char&>(s[at + 1]);
    c = lower ? (c | 0x20) : (c & ~0x20);
}

// The C library's character tables of Unicode (case mappings), or none.
class TUtf8Locale {
public:
    TUtf8Locale() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr))) {}
    ~TUtf8Locale()
    {
        if (locale_)
            freelocale(locale_);
    }
    TUtf8Locale(const TUtf8Locale&) = delete;
    TUtf8Locale& operator=(const TUtf8Locale&) = delete;
    locale_t Get() const { return locale_; }

private:
    locale_t locale_;
};

// A character's simple upper case, as the database's upper() has it for
// UTF8: the mapping of the C library's Unicode tables matches it on every
// letter; Qt's, where those tables are missing, keeps the Greek letters with
// iota subscript (U+1F80 and others) as they are.
char32_t DatabaseUpper(char32_t c)
{
    // Made on the first call and kept for the later ones; newlocale gives null where the locale is
    // missing, and then Qt's mapping serves.
    static const TUtf8Locale utf8;
    return utf8.Get() ? char32_t(towupper_l(wint_t(c), utf8.Get())) : QChar::toUpper(c);
}

// The search text in upper case as the database's upper() has it for UTF8
// (ß stays ß), the umlauts left as typed for their variants. Byte offsets of
// the umlauts go to at.
std::string SearchUpperCase(const std::string& text, std::vector<std::size_t>& at)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        // Moves i past what it read, so the bytes from start to i are the character as typed.
        const char32_t c = orvano_utf8::DecodeUtf8(text, i);
        if (IsUmlaut(c)) {
            // The offset is one in `out`, not in `text`: upper case can change a character's
            // length, as ı (two bytes) becomes I (one).
            at.push_back(out.size());
            out.append(text, start, i - start);
        } else if (c == orvano_utf8::kInvalidUtf8) {
            // Bytes that are no valid UTF-8 are kept as they came.
            out.append(text, start, i - start);
        } else {
            orvano_utf8::AppendUtf8(out, DatabaseUpper(c));
        }
    }
    return out;
}

}  // namespace

std::string OrderByLine(TSortedList list, const uint8_t* keys, int last)
{
    std::string text;
    // `last` is the last key's index, itself included; without keys, or with `last` below 0, there
    // is no ORDER BY.
    for (int i = 0; keys && i <= last; ++i) {
        const std::string piece = Piece(list, keys[i]);
        // A column already named, even within a longer piece, is not added again: patient keys 8,
        // 2, 3 give vcName_, vcVorname_, dtGebDatum_.
        if (!piece.empty() && text.find(piece) == std::string::npos)
            text += piece;
    }
    if (text.empty())
        return "";
    // Every piece ends in a comma and a space, and the last such pair is cut off here.
    return "ORDER BY " + text.substr(0, text.size() - 2);
}

TListStatement PatListStatement(const TPatListSort* keys, int last, bool bFilter,
                                uint8_t searchColumn, const std::string& searchText,
                                const std::string& language)
{
    TListStatement st;
    std::string where;
    const char* column = SearchColumn(searchColumn);
    if (bFilter && column && !searchText.empty()) {
        // German, or no language given, compares upper(column) with each variant of the text;
        // other languages compare the column with the text as typed, so case counts there.
        if (language.empty() || language == "D") {
            const std::vector<std::string> variants = UmlautVariants(searchText);
            // "Mü" gives two conditions joined by "or", one with MÜ in vcSuche0_ and one with Mü
            // in vcSuche1_. Parameter names and values are numbered alike.
            for (std::size_t i = 0; i < variants.size(); ++i) {
                where += (i == 0 ? "where upper(" : " or upper(") + std::string(column) +
                         ") starting with " + SearchValue(i);
                st.params.emplace_back(SearchParam(i), SearchText(variants[i]));
            }
        } else {
            where = "where " + std::string(column) + " starting with " + SearchValue(0);
            st.params.emplace_back(SearchParam(0), SearchText(searchText));
        }
    }
    // The filter and order lines keep their places even when empty.
    st.lines = {
        "SELECT vcSurrogat_, vcName_, vcVorname_, vcName_ ||', ' || vcVorname_ as vcHalterName_, "
        "vcGebName_ as vcTierName_,       vcGeburtsOrt_ as vcTierArt_, dtGebDatum_, nAktAlter_,  VCEXTID_, "
        "VCINTID_, VCGESCHLECHT_, dtLetzteUntersuchung_ ",
        "FROM tbPatient_", where, OrderByLine(TSortedList::Patient, keys, last)};
    return st;
}

std::vector<std::string> UListLines(const TUListSort* keys, int last, bool withProcedure,
                                    bool withLanguage)
{
    // `withLanguage` matters only to the procedure; the join below always names :vcSprache_. Both
    // forms have five lines, the procedure's two blank ones standing for the join's conditions.
    if (withProcedure)
        return {
            "SELECT VCSURROGAT_, VCPATSUR_, VCEREIGNIS_, VCSTATUS_, DTCREATEDATUM_, BBEFUNDET_, BXDTEXP_, "
            "BPATHOLOGISCH_,  BLBEFUND_, BLDIAGNOSE_, BLMEDIKATION_, BLKOMMENTAR_, VCTEXTKURZ_, VCTEXTLANG_ ",
            withLanguage ? "FROM spgetutrlist_(:vcSelPatSur_, :vcSprache_)"
                         : "FROM spgetutrlist_(:vcSelPatSur_)",
            "", "", OrderByLine(TSortedList::Examination, keys, last)};
    // The left join keeps examinations that have no row in TBUPARAUSW_, with its columns null,
    // while one without a text in the chosen language drops out.
    return {
        "SELECT e.VCSURROGAT_, e.VCPATSUR_, e.VCEREIGNIS_, e.VCSTATUS_, e.DTCREATEDATUM_, a.BBEFUNDET_, "
        "a.BXDTEXP_, a.BPATHOLOGISCH_,  a.BLBEFUND_, a.BLDIAGNOSE_, a.BLMEDIKATION_, a.BLKOMMENTAR_, "
        "s.VCTEXTKURZ_, s.VCTEXTLANG_ ",
        "FROM TBSTRINGSINT_ S,  TBPATEREIGNIS_ E LEFT JOIN  TBUPARAUSW_  A ON a.vcPatEreignisSur_ = e.vcSurrogat_ ",
        "WHERE e.vcEreignis_ = S.vcKuerzel_ and e.vcereignis_ starting with 'U' ",
        "AND e.vcPatSur_ = :vcSelPatSur_ and s.vcSprache_=:vcSprache_",
        OrderByLine(TSortedList::ExaminationJoin, keys, last)};
}

std::vector<std::string> TrListLines(const TTrListSort* keys, int last)
{
    // The text comes from the training kind in TBUTRKDAT_, not from the event's own code, so a
    // training without a row there is not listed.
    return {
        "SELECT e.VCSURROGAT_, e.VCPATSUR_, e.VCEREIGNIS_, e.VCSTATUS_, e.DTCREATEDATUM_, s.VCTEXTKURZ_, "
        "s.VCTEXTLANG_ ",
        "FROM  TBPATEREIGNIS_ E, TBSTRINGSINT_ S, TBUTRKDAT_ K ",
        "WHERE e.vcereignis_ starting with 'URTRAIN' ",
        "AND e.vcPatSur_ = :vcSelPatSur_ ",
        "AND s.vcKuerzel_ = K.vcTrainingsArt_  and s.vcSprache_ = :vcSprache_ ",
        "AND K.vcPatEreignisSur_ = e.vcSurrogat_ ",
        OrderByLine(TSortedList::Training, keys, last)};
}

std::vector<std::string> TrGrListLines(const TTrGrListSort* keys, int last)
{
    return {
        "select VCSURROGAT_, VCKUERZEL_, VCNAME_, NWOCHENTAG_ ,     TSTARTZEIT_, TENDEZEIT_, FGRUPPENLAUFZEIT_, "
        "BLPATIENTENKEYS_, BLPATIENTENNAMEN_ ",
        "from TBRTRAINGRUPPE_", OrderByLine(TSortedList::TrainingGroup, keys, last)};
}

std::vector<std::string> UmlautVariants(const std::string& text)
{
    std::vector<std::size_t> at;
    const std::string upper = SearchUpperCase(text, at);
    // Without umlauts the upper-case text alone is enough.
    if (at.empty())
        return {upper};
    // Each umlaut doubles the variants, so eight give 256. From nine on only the first umlaut is
    // varied and the others stay as typed.
    if (at.size() >= 9) {
        std::string first = upper;
        SetUmlautCase(first, at[0], true);
        std::string second = upper;
        SetUmlautCase(second, at[0], false);
        return {first, second};
    }
    std::vector<std::string> variants;
    // Bit i of k sets the case of umlaut i: for two umlauts, k = 0 has both upper, 1 the first
    // lower, 2 the second lower and 3 both. The offsets hold for every variant, as changing case
    // keeps the length.
    for (unsigned k = 0; k < (1u << at.size()); ++k) {
        std::string v = upper;
        for (std::size_t i = 0; i < at.size(); ++i)
            SetUmlautCase(v, at[i], (k >> i) & 1u);
        variants.push_back(std::move(v));
    }
    return variants;
}
