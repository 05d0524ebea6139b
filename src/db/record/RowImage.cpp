#include "db/record/RowImage.h"

#include <algorithm>

#include "db/record/ColumnContent.h"
#include "db/record/edcDBObject.h"
#include "db/record/RecordTransaction.h"
#include "platform/ib/IBTransaction.h"

namespace {

using TColumn = TRowImage::TColumn;

std::vector<TColumn> ValuesOf(const TDBObject& record)
{
    std::vector<TColumn> columns;
    for (TEigenschaft* e : UpdatedProperties(record))
        columns.push_back(HeldByRecord(*e));
    return columns;
}

// What the row held before the update that wrote columns, for the columns it
// changed, while no commit confirmed an earlier update: from before that one.
std::shared_ptr<TRowImage::TUncommitted> Before(const TDBObject& record,
                                                const std::string& database,
                                                const std::vector<TColumn>& columns,
                                                const std::vector<TColumn>* held)
{
    auto before = std::make_shared<TRowImage::TUncommitted>();
    const TRowImage* earlier = RowImageFor(record, database);
    const bool earlierOpen = earlier && earlier->uncommitted && !earlier->uncommitted->committed;
    before->beforeKnown = held && (!earlierOpen || earlier->uncommitted->beforeKnown);
    if (!before->beforeKnown)
        return before;
    if (earlierOpen)
        before->before = earlier->uncommitted->before;
    for (const TColumn& c : columns) {
        const TColumn* h = ImageColumn(*held, *c.e);
        if (h && !SameColumn(*h, c) && !ImageColumn(before->before, *c.e))
            before->before.push_back(*h);
    }
    return before;
}

}  // namespace

TColumn HeldByRecord(TEigenschaft& e)
{
    if (e.bBlob)
        return {&e, Variant(), BlobDigest(e)};
    return {&e, e.vWert, {}};
}

bool SameColumn(const TColumn& a, const TColumn& b)
{
    return a.e->bBlob ? a.digest == b.digest : SameColumnValue(a.value, b.value);
}

std::vector<TEigenschaft*> UpdatedProperties(const TDBObject& record)
{
    std::vector<TEigenschaft*> props;
    for (int i = 0; i < record.elEigenschaften->Count(); ++i)
        if (TEigenschaft* e = record.elEigenschaften->EigenschaftAt(i); !e->bNoUpdate)
            props.push_back(e);
    return props;
}

void TakeRowImage(TDBObject& record, const std::string& database)
{
    record.rowImage = TRowImage{VarToStr(record.ePK->vWert), database, ValuesOf(record), {}};
    record.toldRowValues.clear();
}

void TakeStoredRowImage(TDBObject& record, const std::string& database, const TRecordTransaction& t,
                        const std::vector<TColumn>* held)
{
    if (t.Private()) {
        TakeRowImage(record, database);
        return;
    }
    std::vector<TColumn> columns = ValuesOf(record);
    std::shared_ptr<TRowImage::TUncommitted> before = Before(record, database, columns, held);
    t.Get()->AfterCommit([confirmed = std::weak_ptr<TRowImage::TUncommitted>(before)] {
        if (const auto u = confirmed.lock())
            u->committed = true;
    });
    record.rowImage =
        TRowImage{VarToStr(record.ePK->vWert), database, std::move(columns), std::move(before)};
    record.toldRowValues.clear();
}

const TRowImage* RowImageFor(const TDBObject& record, const std::string& database)
{
    if (!HasRowImage(record) || record.rowImage->database != database)
        return nullptr;
    const auto& u = record.rowImage->uncommitted;
    return !u || u->committed || u->beforeKnown ? &*record.rowImage : nullptr;
}

bool HasRowImage(const TDBObject& record)
{
    return record.rowImage && !record.rowImage->database.empty() &&
           record.rowImage->key == VarToStr(record.ePK->vWert);
}

bool HasCommittedRowImage(const TDBObject& record)
{
    return HasRowImage(record) &&
           (!record.rowImage->uncommitted || record.rowImage->uncommitted->committed);
}

const TColumn* ImageColumn(const std::vector<TColumn>& columns, const TEigenschaft& e)
{
    const auto c =
        std::find_if(columns.begin(), columns.end(), [&](const TColumn& c) { return c.e == &e; });
    return c == columns.end() ? nullptr : &*c;
}

const TColumn* UncommittedBefore(const TRowImage& image, const TEigenschaft& e)
{
    const auto& u = image.uncommitted;
    return u && !u->committed ? ImageColumn(u->before, e) : nullptr;
}
