#include "platform/ui/DataSource.h"

#include "platform/rtl/Exception.h"
#include "platform/ui/MemoryTableSource.h"

TDataSource::~TDataSource() {
  if (source_) source_->RemoveListener(listener_);
}

void TDataSource::SetDataSet(TMemoryTable& table) { SetSource(std::make_unique<TMemoryTableSource>(table)); }

void TDataSource::SetSource(std::unique_ptr<TGridSource> source) {
  if (source_) source_->RemoveListener(listener_);
  source_ = std::move(source);
  if (source_) listener_ = source_->AddListener([this](const TGridChange& change) { Changed(change); });
  Changed({TGridChange::Reset, -1});
}

void TDataSource::SetValue(int row, int field, const Variant& value) {
  if (!source_) throw Exception("Keine Datenmenge verbunden");
  source_->SetValue(row, field, value);
}

void TDataSource::Navigate(TNavigateBtn button) {
  if (!source_) throw Exception("Keine Datenmenge verbunden");
  source_->Navigate(button);
}
