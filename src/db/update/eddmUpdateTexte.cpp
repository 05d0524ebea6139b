// The text step, the default load profiles and the single text rows of the
// schema update module.

#include <memory>

#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/update/UpdateTexts.h"
#include "db/update/UpdateTransaction.h"
#include "db/update/eddmUpdate.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Strings.h"
#include "update/QuillstoreUpdateSteps.h"

namespace {

// Values are trimmed before the test, so a text of spaces alone counts as blank. The callers use
// this to refuse a write before any transaction is started.
bool AnyBlank(std::initializer_list<const std::string*> values)
{
    for (const std::string* v : values)
        if (Trim(*v).empty())
            return true;
    return false;
}

// The insert and the update statement share these four parameter names, so renaming one in either
// SQL text means changing it here and in the other statement too. The update additionally binds
// the row's key itself.
void SetTextParams(TIBSQL& st, const std::string& kuerzel, const std::string& sprache,
                   const std::string& textLang, const std::string& textKurz)
{
    st.ParamByName("VCKUERZEL_")->SetAsString(kuerzel);
    st.ParamByName("VCSPRACHE_")->SetAsString(sprache);
    st.ParamByName("VCTEXTKURZ_")->SetAsString(textKurz);
    st.ParamByName("VCTEXTLANG_")->SetAsString(textLang);
}

// Runs a write in its transaction; errors are rolled back and shown.
template <class Fill>
bool ExecuteTextWrite(TIBSQL& st, TIBTransaction& tr, Fill fill)
{
    // The lambda has no failure result of its own: it returns true once the statement has
    // executed, and a failure leaves it as an exception for RunUpdateTransaction to handle.
    // Filling the parameters happens inside it, so an error there takes the same path.
    return RunUpdateTransaction(tr, [&] {
        if (!tr.InTransaction())
            tr.StartTransaction();
        fill(st);
        st.ExecQuery();
        return true;
    });
}

}  // namespace

// This step relies on a connection that the caller has already opened and returns false without
// one. It neither connects nor disconnects, unlike the switch scripts for the change log.
bool TdmUpdate::TexteAktualisieren()
{
    if (!ibdbMDUpdate->Connected())
        return false;
    auto tr = MakeComponent<TIBTransaction>();
    tr->SetDefaultDatabase(ibdbMDUpdate);
    return RunUpdateTransaction(*tr, [&] { return RunScript("ibsStringsVers19NK", *tr, false); });
}

bool TdmUpdate::LastprofileErgaenzen()
{
    if (!ibdbMDUpdate->Connected())
        return false;
    auto tr = MakeComponent<TIBTransaction>();
    tr->SetDefaultDatabase(ibdbMDUpdate);
    return RunUpdateTransaction(*tr, [&] {
        // The count is read once, before the first insert, and only the gap up to
        // kDefaultLoadProfiles is filled. With 2 profiles present the first one added is number 3,
        // and its two texts end in " 3". When enough exist the loop does not run and the step
        // still succeeds. The inserts share one transaction.
        for (int i = LoadProfileCount(*ibdbMDUpdate, *tr) + 1; i <= kDefaultLoadProfiles; ++i) {
            const std::string number = " " + std::to_string(i);
            InsertDefaultLoadProfile(*ibdbMDUpdate, *tr, i, UpdateText(15421) + number,
                                     UpdateText(15422) + number);
        }
        return true;
    });
}

// The flag is reset before anything else, so a caller never sees a stale value, even when a blank
// code or language ends the search at once. Only the first row found is read.
std::string TdmUpdate::TextSuchen(const std::string& kuerzel, const std::string& sprache,
                                  bool& bUnvollstaendig)
{
    bUnvollstaendig = false;
    if (AnyBlank({&kuerzel, &sprache}))
        return "";
    if (!ibtaCheckText->InTransaction())
        ibtaCheckText->StartTransaction();
    std::string key, kurz, lang;
    try {
        ibquCheckText->ParamByName("VCSPRACHE_")->SetAsString(sprache);
        ibquCheckText->ParamByName("VCKUERZEL_")->SetAsString(kuerzel);
        ibquCheckText->ExecQuery();
        if (!ibquCheckText->Eof()) {
            key = ibquCheckText->FieldByName("VCSURROGAT_")->AsString();
            kurz = ibquCheckText->FieldByName("VCTEXTKURZ_")->AsString();
            lang = ibquCheckText->FieldByName("VCTEXTLANG_")->AsString();
        }
        // The values were copied into local strings above, so the query can be closed and its
        // transaction ended before they are judged.
        ibquCheckText->Close();
    } catch (...) {
        // The transaction has only read, so it is ended with a commit here too. The error then
        // goes on to the caller; it is not shown here.
        if (ibtaCheckText->InTransaction())
            ibtaCheckText->Commit();
        throw;
    }
    if (ibtaCheckText->InTransaction())
        ibtaCheckText->Commit();
    // Incomplete means that a row exists but lacks a text: a key with a long text and an empty
    // short text sets the flag. Without a row it stays false, and the empty key tells the caller
    // to insert.
    bUnvollstaendig = !Trim(key).empty() && (kurz.empty() || lang.empty());
    return key;
}

bool TdmUpdate::TextEinfuegen(const std::string& kuerzel, const std::string& sprache,
                              const std::string& textLang, const std::string& textKurz)
{
    if (AnyBlank({&kuerzel, &sprache, &textLang, &textKurz}))
        return false;
    return ExecuteTextWrite(*ibsqlInsertText, *ibtaInsertText, [&](TIBSQL& st) {
        SetTextParams(st, kuerzel, sprache, textLang, textKurz);
    });
}

bool TdmUpdate::TextAendern(const std::string& kuerzel, const std::string& sprache,
                            const std::string& textLang, const std::string& textKurz,
                            const std::string& surrogat)
{
    // The key is checked along with the texts, so an update never runs with a blank key.
    if (AnyBlank({&kuerzel, &sprache, &textLang, &textKurz, &surrogat}))
        return false;
    return ExecuteTextWrite(*ibsqlUpdateText, *ibtaUpdateText, [&](TIBSQL& st) {
        SetTextParams(st, kuerzel, sprache, textLang, textKurz);
        st.ParamByName("SURROGAT")->SetAsString(surrogat);
    });
}

// True means that a row was written. False covers blank input and a failed write, but also a
// complete row that was left alone because bErzwingen was not set, so it must not be read as an
// error by itself.
bool TdmUpdate::TextSicherstellen(const std::string& kuerzel, const std::string& sprache,
                                  const std::string& textLang, const std::string& textKurz,
                                  bool bErzwingen)
{
    if (AnyBlank({&kuerzel, &sprache, &textLang, &textKurz}))
        return false;
    bool incomplete = false;
    const std::string key = TextSuchen(kuerzel, sprache, incomplete);
    if (key.empty())
        return TextEinfuegen(kuerzel, sprache, textLang, textKurz);
    if (incomplete || bErzwingen)
        return TextAendern(kuerzel, sprache, textLang, textKurz, key);
    return false;
}
