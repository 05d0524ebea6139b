#include "platform/ui/FieldDataLink.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

TFieldDataLink::TFieldDataLink(std::function<void()> onDataChange) : onDataChange_(std::move(onDataChange)) {}

TFieldDataLink::~TFieldDataLink() { Detach(); }

void TFieldDataLink::Attach(TGridSource* source) {
  source_ = source;
  if (source_ == nullptr) return;
  listener_ = source_->AddListener([this](const TGridChange& change) {
    if (change.What == TGridChange::Destroyed) source_ = nullptr;
    if (!writing_ && onDataChange_) onDataChange_();
  });
}

void TFieldDataLink::Detach() {
  if (source_ != nullptr) source_->RemoveListener(listener_);
  source_ = nullptr;
}

void TFieldDataLink::SetDataSource(TGridSource* source) {
  Detach();
  Attach(source);
  if (onDataChange_) onDataChange_();
}

void TFieldDataLink::SetDataField(std::string fieldName) {
  fieldName_ = std::move(fieldName);
  if (onDataChange_) onDataChange_();
}

int TFieldDataLink::Field() const { return source_ != nullptr ? source_->FieldIndex(fieldName_) : -1; }

bool TFieldDataLink::OnRow() const { return Field() >= 0 && source_->Active() && source_->CurrentRow() >= 0; }

Variant TFieldDataLink::Value() const {
  return OnRow() ? source_->Value(source_->CurrentRow(), Field()) : Variant::Null();
}

std::string TFieldDataLink::DisplayText() const {
  return OnRow() ? source_->DisplayText(source_->CurrentRow(), Field()) : std::string();
}

bool TFieldDataLink::CanEdit() const { return Field() >= 0 && source_->CanEdit(Field()); }

void TFieldDataLink::Write(const Variant& value) {
  if (!CanEdit()) throw Exception(Format("Das Feld '%s' kann nicht bearbeitet werden", fieldName_));
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{writing_};
  writing_ = true;
  if (!source_->Editing()) source_->Navigate(source_->RowCount() == 0 ? TNavigateBtn::Insert : TNavigateBtn::Edit);
  source_->SetValue(source_->CurrentRow(), Field(), value);
}
