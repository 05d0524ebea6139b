/*
 * Supplies the default behaviour of a dataset shown in grids, and the listener mechanism between
 * datasets and controls. A source reports through Changed, which runs the registered callbacks. A
 * link registers one such callback, drops its pointer when Destroyed arrives, and passes the
 * change on to its control. Sources that do not override SetValue and Navigate refuse both by
 * throwing.
 */
#include "platform/ui/GridSource.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

namespace {

class TEmptySource : public TGridSource {
public:
    bool Active() const override { return false; }
    int RowCount() const override { return 0; }
    int FieldCount() const override { return 0; }
    std::string FieldName(int) const override { return {}; }
    Variant Value(int, int) const override { return Variant::Null(); }
};

}  // namespace

TGridSource& EmptyGridSource()
{
    static TEmptySource empty;
    return empty;
}

TGridSource::~TGridSource()
{
    // The derived part is already gone here, so a listener that asked for rows or values would
    // reach a pure virtual function.
    Changed({TGridChange::Destroyed, -1});
}

int TGridSource::FieldIndex(std::string_view name) const
{
    for (int field = 0; field < FieldCount(); ++field)
        if (SameText(FieldName(field), name))
            return field;
    return -1;
}

void TGridSource::SetValue(int /*row*/, int /*field*/, const Variant& /*value*/)
{
    throw Exception("Diese Datenmenge kann nicht bearbeitet werden");
}

void TGridSource::Navigate(TNavigateBtn /*button*/)
{
    throw Exception("Diese Datenmenge kann nicht bearbeitet werden");
}

int TGridSource::AddListener(std::function<void(const TGridChange&)> listener)
{
    listeners_.emplace_back(nextListener_, std::move(listener));
    // Ids count up from 1 and are not reused, so removing a stale id hits no later listener.
    return nextListener_++;
}

void TGridSource::RemoveListener(int id)
{
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void TGridSource::Changed(const TGridChange& change) const
{
    // Iterating over a copy lets a callback add or remove listeners. One removed during the round
    // is still called in it.
    const auto listeners = listeners_;
    for (const auto& entry : listeners)
        entry.second(change);
}

void TGridSourceLink::SetSource(TGridSource* source)
{
    if (source_ != nullptr)
        source_->RemoveListener(listener_);
    source_ = source;
    if (source_ == nullptr)
        return;
    listener_ = source_->AddListener([this](const TGridChange& change) {
        // Cleared before onChange_ runs, so the control already sees no source, and a later
        // SetSource does not unregister from a destroyed object.
        if (change.What == TGridChange::Destroyed)
            source_ = nullptr;
        if (onChange_)
            onChange_(change);
    });
}

Variant TypedFieldValue(const std::string& label, const std::string& text,
                        const TNumberField& field)
{
    const TTypedNumber typed = ReadTypedNumber(text, field);
    if (typed.State != TTypedState::Number)
        throw EConvertError(TypedNumberProblem(label, text, field, false));
    if (field.Whole)
        return Variant(static_cast<long long>(typed.Value));
    return Variant(typed.Value);
}
