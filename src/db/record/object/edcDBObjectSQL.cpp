// The six statements of a record, generated from its declarations.

#include "db/record/conflict/RowImage.h"
#include "db/record/object/edcDBObject.h"

namespace {

// "F = :P," lines; the last one without the comma.
void AddAssignments(TStringList& sl, const std::vector<TEigenschaft*>& props)
{
    // Properties A and B, whose parameters carry the same names, give "A = :A," and "B = :B".
    for (std::size_t i = 0; i < props.size(); ++i) {
        std::string line = props[i]->asFeldname + " = :" + props[i]->asParametername;
        if (i + 1 < props.size())
            line += ",";
        sl.Add(line);
    }
}

// Keeps the order of the list. The pointers still belong to the list, so the result must not
// outlive its properties.
template <class Pred>
std::vector<TEigenschaft*> Select(const TEigenschaftsListe& list, Pred pred)
{
    std::vector<TEigenschaft*> out;
    for (int i = 0; i < list.Count(); ++i) {
        TEigenschaft* e = list.EigenschaftAt(i);
        if (pred(*e))
            out.push_back(e);
    }
    return out;
}

void Fill(TStringList& sl, const std::string& head, const std::string& where)
{
    // Emptied first, so that building again replaces a statement instead of appending to it.
    sl.Clear();
    sl.Add(head);
    sl.Add(where);
    sl.Add(";");
}

}  // namespace

void TDBObject::BuildQuerySQL()
{
    const std::string& T = asTabellenname;
    // The insert names the same key parameter among its values, so BindWriteParams can bind ePK
    // without asking which statement it serves.
    const std::string W = "where " + ePK->asFeldname + " = :" + ePK->asParametername;

    Fill(*slPKSQL, "select " + ePK->asFeldname + " from " + T, W);
    Fill(*slReadSQL, "select " + T + ".*, " + RowVersionColumn() + " from " + T, W);
    Fill(*slDeleteSQL, "delete from " + T, W);

    slUpdateSQL->Clear();
    slUpdateSQL->Add("update " + T);
    slUpdateSQL->Add("set");
    // The filter has to match BindWriteParams, which skips bNoUpdate properties on an update.
    // Foreign keys are missing here because they are bound for inserts only.
    AddAssignments(*slUpdateSQL,
                   Select(*elEigenschaften, [](const TEigenschaft& e) { return !e.bNoUpdate; }));
    slUpdateSQL->Add(W);
    slUpdateSQL->Add(";");

    slVFUpdateSQL->Clear();
    slVFUpdateSQL->Add("update " + T);
    slVFUpdateSQL->Add("set");
    // ChangeCreateUserDate binds by the same bMussfeld test; the two must change together.
    AddAssignments(*slVFUpdateSQL,
                   Select(*elVerwaltungsfelder, [](const TEigenschaft& e) { return e.bMussfeld; }));
    slVFUpdateSQL->Add(W);

    // Names and values are both written from this one vector, so their positions agree. Properties
    // marked bNoUpdate are included, since the insert is where they get their value.
    std::vector<TEigenschaft*> columns{ePK.get()};
    for (const TEigenschaftsListe* list : {elForeignKeys.get(), elEigenschaften.get()}) {
        const auto all = Select(*list, [](const TEigenschaft&) { return true; });
        columns.insert(columns.end(), all.begin(), all.end());
    }
    slInsertSQL->Clear();
    slInsertSQL->Add("insert into " + T);
    slInsertSQL->Add("(");
    // The key is in the vector from the start, so there is a last column to carry the closing
    // parenthesis: ID and F give "ID, " and "F)".
    for (std::size_t i = 0; i < columns.size(); ++i)
        slInsertSQL->Add(columns[i]->asFeldname + (i + 1 < columns.size() ? ", " : ")"));
    slInsertSQL->Add("values (");
    for (std::size_t i = 0; i < columns.size(); ++i)
        slInsertSQL->Add(":" + columns[i]->asParametername +
                         (i + 1 < columns.size() ? ", " : " )"));
    slInsertSQL->Add(";");
}
