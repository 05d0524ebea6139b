/*
 * Stands between the controls and a grid source that can be swapped at run time. Changes reported
 * by the inner source arrive through link_ and are passed on with Changed, and swapping the source
 * itself is announced as a Reset with row -1. Reads cope with having no source, while SetValue and
 * Navigate throw.
 */
#include "platform/ui/DataSource.h"

#include "platform/rtl/Exception.h"
#include "platform/ui/MemoryTableSource.h"

TDataSource::TDataSource() : link_([this](const TGridChange& change) { Changed(change); }) {}

TDataSource::TDataSource(TMemoryTable& table) : TDataSource()
{
    SetDataSet(table);
}

void TDataSource::SetDataSet(TMemoryTable& table)
{
    SetSource(std::make_unique<TMemoryTableSource>(table));
}

void TDataSource::SetSource(std::unique_ptr<TGridSource> source)
{
    // Unlink first: the assignment below destroys the old source, and link_ must not still refer
    // to it then.
    link_.SetSource(nullptr);
    source_ = std::move(source);
    link_.SetSource(source_.get());
    Changed({TGridChange::Reset, -1});
}

std::unique_ptr<TGridSource> TDataSource::TakeSource()
{
    link_.SetSource(nullptr);
    std::unique_ptr<TGridSource> taken = std::move(source_);
    Changed({TGridChange::Reset, -1});
    return taken;
}

void TDataSource::SetValue(int row, int field, const Variant& value)
{
    if (!source_)
        throw Exception("Keine Datenmenge verbunden");
    source_->SetValue(row, field, value);
}

void TDataSource::Navigate(TNavigateBtn button)
{
    if (!source_)
        throw Exception("Keine Datenmenge verbunden");
    source_->Navigate(button);
}

TDataSourceRedirect::TDataSourceRedirect(TDataSource& dataSource,
                                         std::unique_ptr<TGridSource> other)
    : dataSource_(dataSource), saved_(dataSource.TakeSource())
{
    dataSource_.SetSource(std::move(other));
}

TDataSourceRedirect::~TDataSourceRedirect()
{
    dataSource_.SetSource(std::move(saved_));
}
