#include "platform/ui/DBMemo.h"

#include "platform/rtl/Strings.h"

namespace {

std::string Shown(const Variant& stored)
{
  return stored.IsEmptyOrNull() ? std::string() : LfLines(Utf8FromCp1252(stored.AsString()));
}

}  // namespace

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent), link_([this] { ShowField(); }) {
  connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::Edited);
  ShowField();
}

std::string TDBMemo::RowText(int row) const {
  if (link_.Field() < 0 || !link_.DataSource()->Active()) return {};
  return Shown(link_.DataSource()->Value(row, link_.Field()));
}

void TDBMemo::ShowField() {
  const QString text = QString::fromStdString(Shown(link_.Value()));
  setReadOnly(!link_.CanEdit());
  if (text == toPlainText()) return;
  showing_ = true;
  setPlainText(text);
  showing_ = false;
}

void TDBMemo::Edited() {
  if (showing_) return;
  RunShowingErrors([this] { link_.Write(Variant(Cp1252FromUtf8(CrLfLines(Text())))); });
}
