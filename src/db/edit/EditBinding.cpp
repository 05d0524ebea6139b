#include "db/edit/EditBinding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "controls/myspin.h"
#include "db/edit/EditDatabase.h"
#include "db/edit/NumberFields.h"
#include "db/edit/ShownState.h"
#include "db/record/object/DBExceptions.h"
#include "db/record/messages/FieldLabel.h"
#include "db/record/property/edcEigenschaft.h"
#include "db/record/property/edcEigenschaftsListe.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"

namespace {

// The control classes the binding knows, in the order they are tested.
enum class TKind {
    Edit,
    MaskEdit,
    FloatSpin,
    CSpin,
    Spin,
    JvSpin,
    Label,
    Memo,
    CheckBox,
    RichEdit,
    ComboBox,
    None
};

template <class C>
bool Is(QWidget& c)
{
    return dynamic_cast<C*>(&c) != nullptr;
}

TKind KindOf(QWidget& c)
{
    if (Is<TEdit>(c))
        return TKind::Edit;
    if (Is<TMaskEdit>(c))
        return TKind::MaskEdit;
    if (Is<TFloatSpinEdit>(c))
        return TKind::FloatSpin;
    if (Is<TCSpinEdit>(c))
        return TKind::CSpin;
    if (Is<TSpinEdit>(c))
        return TKind::Spin;
    if (Is<TJvSpinEdit>(c))
        return TKind::JvSpin;
    if (Is<TLabel>(c))
        return TKind::Label;
    if (Is<TMemo>(c))
        return TKind::Memo;
    if (Is<TCheckBox>(c))
        return TKind::CheckBox;
    if (Is<TRichEdit>(c))
        return TKind::RichEdit;
    if (Is<TComboBox>(c))
        return TKind::ComboBox;
    return TKind::None;
}

bool IsText(TKind k)
{
    return k == TKind::Edit || k == TKind::MaskEdit || k == TKind::Label || k == TKind::Memo;
}

bool IsSpin(TKind k)
{
    return k == TKind::FloatSpin || k == TKind::CSpin || k == TKind::Spin || k == TKind::JvSpin;
}

// 64-bit integers count as 32-bit ones.
bool IsInt(TVarType t)
{
    return t == varSmallint || t == varInteger || t == varInt64;
}

// The text of a text or spin control; a memo's lines joined by CR LF.
std::string TextOf(QWidget& c, TKind k)
{
    switch (k) {
    case TKind::Edit: return static_cast<TEdit&>(c).Text();
    case TKind::MaskEdit: return static_cast<TMaskEdit&>(c).Text();
    case TKind::Label: return static_cast<TLabel&>(c).Caption();
    case TKind::Memo: return CrLfLines(static_cast<TMemo&>(c).Text());
    default:
        if (IsSpin(k))
            return static_cast<QAbstractSpinBox&>(c).text().toStdString();
        return {};
    }
}

void SetTextOf(QWidget& c, TKind k, const std::string& text)
{
    switch (k) {
    case TKind::Edit: static_cast<TEdit&>(c).SetText(text); break;
    case TKind::MaskEdit: static_cast<TMaskEdit&>(c).SetText(text); break;
    case TKind::Label: static_cast<TLabel&>(c).SetCaption(text); break;
    case TKind::Memo: static_cast<TMemo&>(c).SetText(LfLines(text)); break;
    default: break;
    }
}

bool IsNumber(TVarType t)
{
    return IsInt(t) || t == varSingle || t == varDouble;
}

// The number a control reads for the property: of the kind of its value,
// or where it holds none (null) of the kind its column holds, if the edit's
// database tells one; within the range of the column and of the kind the
// value is kept as. None for a property that holds no number.
struct TValueNumber {
    TVarType kind;
    TNumberField field;
};

std::optional<TValueNumber> ValueNumber(const TEigenschaft& e)
{
    std::optional<TNumberColumn> column;
    if (e.elListe && e.elListe->dbObjekt)
        column = EditNumberColumn(*e.elListe->dbObjekt, e.asFeldname);
    TVarType kind = e.vWert.VarType();
    if (e.vWert.IsEmptyOrNull() && column)
        kind = column->Whole ? varInteger : varDouble;
    if (!IsNumber(kind))
        return std::nullopt;
    TNumberField field{IsInt(kind)};
    if (column) {
        field.Min = column->Min;
        field.Max = column->Max;
    }
    const auto within = [&field](double lo, double hi) {
        field.Min = std::max(field.Min, lo);
        field.Max = std::min(field.Max, hi);
    };
    if (IsInt(kind))
        within(WholeNumberField(32).Min, WholeNumberField(32).Max);
    else if (kind == varSingle)
        within(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    return TValueNumber{kind, field};
}

// What a spin takes for the property: its own field, within the range the
// property's column and kind hold.
TNumberField SpinField(const TEigenschaft& e, const TNumberInput& spin)
{
    TNumberField field = spin.NumberField();
    if (const std::optional<TValueNumber> number = ValueNumber(e)) {
        field.Min = std::max(field.Min, number->field.Min);
        field.Max = std::min(field.Max, number->field.Max);
    }
    return field;
}

std::string SpinProblem(const TEigenschaft& e, const TNumberInput& spin)
{
    return TypedNumberProblem(FieldLabel(e), spin.TypedText(), SpinField(e, spin), false);
}

// A typed text as a value of the kind the property held; a float keeps its
// precision. A text that is no number of the field raises; a blank one is
// 0, or stays empty where the property held nothing.
Variant TextValue(const TEigenschaft& e, const std::string& text)
{
    if (e.vWert.IsEmptyOrNull() && Trim(text).empty())
        return Variant(text);
    if (const std::optional<TValueNumber> number = ValueNumber(e)) {
        const TTypedNumber typed = ReadTypedNumber(text, number->field);
        if (typed.State != TTypedState::Number && typed.State != TTypedState::Blank)
            throw EConvertError(TypedNumberProblem(FieldLabel(e), text, number->field));
        if (IsInt(number->kind))
            return Variant(int32_t(typed.Value));
        if (number->kind == varSingle)
            return Variant(float(typed.Value));
        return Variant(typed.Value);
    }
    if (e.vWert.VarType() == varDate)
        return Variant(StrToDateTime(Trim(text)));
    return Variant(text);
}

// The limit the form gave a text control itself, noted when it is first
// filled, and the characters of the column it was last filled for.
constexpr const char* kEigeneGrenze = "eigeneMaxLength";
constexpr const char* kSpalte = "spaltenZeichen";

int EigeneGrenze(QWidget& c, int current)
{
    const QVariant noted = c.property(kEigeneGrenze);
    if (noted.isValid())
        return noted.toInt();
    c.setProperty(kEigeneGrenze, current);
    return current;
}

// The characters the control may take: the column's and the form's limit
// (0: none), the current one without a column; never less than shown.
int Grenze(int eigene, int spalte, int aktuell, int gezeigt)
{
    int grenze = aktuell;
    if (spalte > 0)
        grenze = eigene > 0 ? std::min(eigene, spalte) : spalte;
    return grenze > 0 ? std::max(grenze, gezeigt) : 0;
}

void SetTextLimited(QWidget& c, TKind k, const std::string& text, int spalte)
{
    const QString shown = QString::fromStdString(k == TKind::Memo ? LfLines(text) : text);
    if (spalte > 0)
        c.setProperty(kSpalte, spalte);
    if (k == TKind::Edit ||
        (k == TKind::MaskEdit && static_cast<QLineEdit&>(c).inputMask().isEmpty())) {
        auto& edit = static_cast<QLineEdit&>(c);
        const int eigene = EigeneGrenze(c, edit.maxLength());
        const int grenze = Grenze(eigene, spalte, edit.maxLength(), int(shown.size()));
        if (grenze != edit.maxLength())
            edit.setMaxLength(grenze);
    } else if (k == TKind::Memo) {
        auto& memo = static_cast<TMemo&>(c);
        const int eigene = EigeneGrenze(c, memo.MaxLength());
        memo.SetMaxLength(Grenze(eigene, spalte, memo.MaxLength(), StoredLength(shown)));
    }
    SetTextOf(c, k, text);
}

// A blob stream's bytes; the stream is left at its start.
std::string StreamBytes(TStream& s)
{
    s.SetPosition(0);
    std::string bytes = s.ReadBytes(s.Size());
    s.SetPosition(0);
    return bytes;
}

// Puts the bytes into the blob property.
void WriteBlob(TEigenschaft& e, const std::string& bytes)
{
    e.Clear();
    e.stmAktuell->SetPosition(0);
    e.stmAktuell->WriteBuffer(bytes.data(), bytes.size());
    e.stmAktuell->SetPosition(0);
}

[[noreturn]] void RaiseMussFeldLeer(const TEigenschaft& e)
{
    throw EMussFeldLeer(Format(LoadStr(15111).c_str(), e.asBezeichner));
}

// A spin shows 0 for a kind it cannot show; the property keeps its value.
void FillSpin(const TEigenschaft& e, QWidget& c, TKind k)
{
    const TVarType t = e.vWert.VarType();
    const bool zahl = IsInt(t) || t == varDouble;
    switch (k) {
    case TKind::FloatSpin:
        static_cast<TFloatSpinEdit&>(c).SetFloatValue(zahl ? e.vWert.AsDouble() : 0.0);
        break;
    case TKind::CSpin:
    case TKind::Spin:
        static_cast<TIntSpinEdit&>(c).SetValue(zahl || t == varBoolean ? e.vWert.AsInteger() : 0);
        break;
    default: {
        auto& spin = static_cast<TJvSpinEdit&>(c);
        if (!zahl)
            spin.SetValue(0);
        else if (spin.ValueType() == vtFloat)
            spin.SetValue(e.vWert.AsDouble());
        else if (spin.ValueType() == vtInteger)
            spin.SetValue(e.vWert.AsInteger());
        break;
    }
    }
}

// The number the spin's text reads as, of the kind it shows: a whole number
// but from a float spin or a float-valued TJvSpinEdit. A text that reads as
// no number of the spin raises.
void ReadSpin(TEigenschaft& e, QWidget& c, TKind k)
{
    const auto& spin = dynamic_cast<const TNumberInput&>(c);
    const TTypedNumber typed = ReadTypedNumber(spin.TypedText(), SpinField(e, spin));
    if (typed.State != TTypedState::Number)
        throw EConvertError(SpinProblem(e, spin));
    if (k == TKind::FloatSpin) {
        e.vWert = Variant(typed.Value);
        return;
    }
    if (k != TKind::JvSpin) {
        e.vWert = Variant(int32_t(typed.Value));
        return;
    }
    const TJvValueType type = static_cast<TJvSpinEdit&>(c).ValueType();
    if (type == vtInteger)
        e.vWert = Variant(int32_t(typed.Value));
    else if (type == vtFloat)
        e.vWert = Variant(typed.Value);
}

}  // namespace

void FillControl(TEigenschaft& e, QWidget& c, int columnCharacters)
{
    const TKind k = KindOf(c);
    if (IsText(k)) {
        SetTextLimited(c, k, ValueText(e, e.vWert), columnCharacters);
    } else if (IsSpin(k)) {
        FillSpin(e, c, k);
    } else if (k == TKind::CheckBox) {
        static_cast<TCheckBox&>(c).SetChecked(!e.vWert.IsEmptyOrNull() && e.vWert.AsBool());
    } else if (k == TKind::RichEdit && e.bBlob && e.stmAktuell) {
        const Variant gespeichert(StreamBytes(*e.stmAktuell));
        static_cast<TRichEdit&>(c).LoadFromStream(*e.stmAktuell);
        e.stmAktuell->SetPosition(0);
        NoteShown(c, gespeichert);
        return;
    } else if (k == TKind::ComboBox) {
        // A null shows no selection, as a check box shows it unchecked.
        static_cast<TComboBox&>(c).SetItemIndex(e.vWert.IsEmptyOrNull() ? -1 : e.vWert.AsInteger());
    } else {
        return;
    }
    NoteShown(c, e.vWert);
}

void ReadControl(TEigenschaft& e, QWidget& c)
{
    const TKind k = KindOf(c);
    if ((IsText(k) || IsSpin(k)) && e.bMussfeld && TextOf(c, k).empty())
        RaiseMussFeldLeer(e);
    // Left as it was shown, the value keeps its stored form.
    if (const std::optional<Variant> gefuellt = LeftAsShown(c)) {
        if (k != TKind::RichEdit)
            e.vWert = *gefuellt;
        else if (e.bBlob && e.stmAktuell && StreamBytes(*e.stmAktuell) != gefuellt->AsString())
            WriteBlob(e, gefuellt->AsString());
        return;
    }
    if (IsText(k)) {
        e.vWert = TextValue(e, TextOf(c, k));
    } else if (IsSpin(k)) {
        ReadSpin(e, c, k);
    } else if (k == TKind::CheckBox) {
        e.vWert = Variant(static_cast<TCheckBox&>(c).Checked());
    } else if (k == TKind::RichEdit && e.bBlob) {
        WriteBlob(e, static_cast<TRichEdit&>(c).Rtf());
    } else if (k == TKind::ComboBox) {
        e.vWert = Variant(int32_t(static_cast<TComboBox&>(c).ItemIndex()));
    }
}

std::string ControlTextTooLong(const TEigenschaft& e, QWidget& c)
{
    const TKind k = KindOf(c);
    const int spalte = c.property(kSpalte).toInt();
    if ((k != TKind::Edit && k != TKind::MaskEdit && k != TKind::Memo) || spalte <= 0)
        return {};
    // Left as shown, the value is stored as it is (a memo's LF not as CR LF).
    const std::optional<Variant> gefuellt = LeftAsShown(c);
    const std::string text = gefuellt ? ValueText(e, *gefuellt) : TextOf(c, k);
    return Utf8Length(text) > std::size_t(spalte) ? TextTooLong(e, spalte) : std::string();
}

std::string ControlNumberProblem(const TEigenschaft& e, QWidget& c)
{
    // Left as it was shown, the value keeps its stored form.
    if (LeftAsShown(c))
        return {};
    const TKind k = KindOf(c);
    if (IsSpin(k))
        return SpinProblem(e, dynamic_cast<const TNumberInput&>(c));
    const std::optional<TValueNumber> number = IsText(k) ? ValueNumber(e) : std::nullopt;
    return number ? TypedNumberProblem(FieldLabel(e), TextOf(c, k), number->field) : std::string();
}

void CheckRequiredText(const TEigenschaft& e, QWidget& c)
{
    const TKind k = KindOf(c);
    const bool checked = k == TKind::Edit || k == TKind::Label || k == TKind::Memo;
    if (checked && e.bMussfeld && TextOf(c, k).empty())
        RaiseMussFeldLeer(e);
}

void EditFelderLeeren(QWidget& form)
{
    for (QWidget* c : form.findChildren<QWidget*>()) {
        if (auto* edit = dynamic_cast<TEdit*>(c))
            edit->clear();
        else if (auto* spin = dynamic_cast<TCSpinEdit*>(c))
            spin->Clear();
        else if (auto* memo = dynamic_cast<TMemo*>(c))
            memo->clear();
        else if (auto* combo = dynamic_cast<TComboBox*>(c))
            combo->SetItemIndex(-1);
    }
}
