// Values between properties and their linked controls, by control class
// and value kind; offscreen widgets, no database.
#include <gtest/gtest.h>

#include <QTextCharFormat>
#include <QTextCursor>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "../RecordProbes.h"
#include "../TestRecords.h"
#include "platform/ui/DecimalSeparator.h"
#include "controls/DecimalSeparatorGuard.h"
#include "controls/EDTools.h"
#include "controls/myspin.h"
#include "db/edit/EditBinding.h"
#include "db/record/object/edcDBObject.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "support/SettingsFixture.h"

namespace {

// A record of plain properties whose kinds the tests set.
class TBindRecord : public TDBObject {
public:
    // Sets up a record without a database behind it: A, B and C are plain properties named like
    // their columns, while Text is built by hand because the rich text test needs a property that
    // holds a stream. BuildQuerySQL comes after the last AddEigenschaft, once all four properties
    // are in place.
    TBindRecord() : TDBObject(nullptr)
    {
        asTabellenname = "tbBind_";
        for (const char* name : {"A", "B", "C"})
            AddEigenschaft(Plain(name, name));
        AddEigenschaft(
            new TEigenschaft("Text", "blText_", "", false, true, -1, 0, nullptr, nullptr, false));
        BuildQuerySQL();
    }
    // Dereferences what EsName finds without a check, so the name has to be A, B, C or Text, as
    // added in the constructor.
    TEigenschaft& P(const char* name) { return *EsName(name); }
};

// Reduces a control to one comparable string, so that a single table can hold the expectations for
// all classes. The order of the casts matters: a TJvSpinEdit is a QAbstractSpinBox too and has to
// be caught before the general spin branch.
std::string TextOf(QWidget& w)
{
    if (auto* e = dynamic_cast<TEdit*>(&w))
        return e->Text();
    if (auto* e = dynamic_cast<TMaskEdit*>(&w))
        return e->Text();
    if (auto* l = dynamic_cast<TLabel*>(&w))
        return l->Caption();
    if (auto* m = dynamic_cast<TMemo*>(&w))
        return m->Text();
    // Formats the value instead of taking the spin's own text, so 2.25 compares as "2,25" however
    // many decimals the spin shows. The comma is fixed here and fits the separator that the fill
    // test sets.
    if (auto* s = dynamic_cast<TJvSpinEdit*>(&w))
        return FloatToText(s->Value(), ',');
    if (auto* s = dynamic_cast<QAbstractSpinBox*>(&w))
        return s->text().toStdString();
    if (auto* c = dynamic_cast<TCheckBox*>(&w))
        return c->Checked() ? "checked" : "unchecked";
    // A combo is compared by its index, not its item text: "-1" means that nothing is selected.
    if (auto* c = dynamic_cast<TComboBox*>(&w))
        return std::to_string(c->ItemIndex());
    // Matches no expected text in the table, so a control class without a branch above fails its
    // case instead of passing unnoticed.
    return "?";
}

std::string Kind(const Variant& v)
{
    return Variant::TypeName(v.VarType());
}

using Make = std::function<std::unique_ptr<QWidget>()>;

// Returns a factory rather than a control: the test tables are copied, which a unique_ptr does not
// allow, and the widget is then created in the test body, a new one per case.
template <class C>
Make Of()
{
    return [] { return std::make_unique<C>(); };
}

// The limits and the value type are captured by value, so the factory stays valid after this call
// has returned. Cases that give no limits get -1000 to 1000 with two decimals.
Make JvSpin(TJvValueType type, double min = -1000, double max = 1000, int decimals = 2)
{
    return [=] {
        auto s = std::make_unique<TJvSpinEdit>();
        s->SetLimits(min, max);
        s->SetValueType(type, decimals);
        return s;
    };
}

// Sets the upper limit alone. With CSpinTo(900) the typed spin test expects the refusal to name a
// range from 0 to 900.
Make CSpinTo(int max)
{
    return [max] {
        auto s = std::make_unique<TCSpinEdit>();
        s->SetMaxValue(max);
        return s;
    };
}

// The item texts match their positions: "null" is index 0, "eins" 1, "zwei" 2. A stored 7
// therefore lies beyond the items, and -1 stands for no selection.
Make Combo()
{
    return [] {
        auto c = std::make_unique<TComboBox>();
        c->addItems({"null", "eins", "zwei"});
        return c;
    };
}

// Carries a time of day on purpose: under "dd/mm/yyyy" it shows as 12.03.2016, so reading that
// text back would lose 14:05. The kept-value table and the date parsing case both rely on this.
TDateTime March12()
{
    return EncodeDate(2016, 3, 12) + EncodeTime(14, 5, 0, 0);
}

// One fill: the value and format go into property A, a control from the factory is filled from it,
// then the control's text and the property's kind are compared.
struct FillCase {
    const char* name;
    Make control;
    Variant value;
    const char* format;
    std::string shown;      // the control's text after filling
    std::string kindAfter;  // the property's kind afterwards: never changed
};

class FillTable : public SettingsFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTable, ShowsTheValueByControlClassAndKind)
{
    // The expected texts are written with a decimal comma, so the separator is set before anything
    // is formatted.
    DecimalSeparatorGuard comma(',');
    const FillCase& c = GetParam();
    TBindRecord record;
    std::unique_ptr<QWidget> control = c.control();
    // Value and format both have to be set before FillControl, which derives the shown text from
    // them.
    record.P("A").vWert = c.value;
    record.P("A").asFormat = c.format;
    FillControl(record.P("A"), *control);
    EXPECT_EQ(TextOf(*control), c.shown);
    EXPECT_EQ(Kind(record.P("A").vWert), c.kindAfter);
}

// Cases worth knowing before changing the conversion: 1.0 / 3 shows 15 digits, and double(82.1f)
// shows as 82,1 rather than its longer double form. A Boolean shows nothing in an edit but -1 in a
// TCSpinEdit. A Single in a TFloatSpinEdit and a String in the number spins leave 0. Null gives an
// empty text, 0, unchecked or index -1, depending on the control.
INSTANTIATE_TEST_SUITE_P(
    Binding, FillTable,
    ::testing::Values(
        FillCase{"EditInteger", Of<TEdit>(), Variant(int32_t(12)), "", "12", "Integer"},
        FillCase{"EditSmallint", Of<TEdit>(), Variant(int16_t(-7)), "", "-7", "Smallint"},
        FillCase{"EditInt64", Of<TEdit>(), Variant(int64_t(40)), "", "40", "Int64"},
        FillCase{"EditDouble", Of<TEdit>(), Variant(1.5), "", "1,5", "Double"},
        FillCase{"EditSingle", Of<TEdit>(), Variant(0.1f), "", "0,1", "Single"},
        // A float column's 82.1 comes back as the double 82.0999984741211.
        FillCase{"EditFloatColumnValue", Of<TEdit>(), Variant(double(82.1f)), "", "82,1", "Double"},
        FillCase{"EditDoubleDigits", Of<TEdit>(), Variant(1.0 / 3), "", "0,333333333333333",
                 "Double"},
        FillCase{"EditWholeNumberOfAFloat", Of<TEdit>(), Variant(123456792.0), "", "123456792",
                 "Double"},
        FillCase{"EditDate", Of<TEdit>(), Variant(March12()), "dd/mm/yyyy", "12.03.2016", "Date"},
        FillCase{"EditString", Of<TEdit>(), Variant("Größe"), "", "Größe", "String"},
        FillCase{"EditNull", Of<TEdit>(), Variant::Null(), "", "", "Null"},
        FillCase{"EditBoolean", Of<TEdit>(), Variant(true), "", "", "Boolean"},
        FillCase{"MaskEditString", Of<TMaskEdit>(), Variant("12.03."), "", "12.03.", "String"},
        FillCase{"LabelInteger", Of<TLabel>(), Variant(int32_t(7)), "", "7", "Integer"},
        FillCase{"MemoLines", Of<TMemo>(), Variant("eins\r\nzwei"), "", "eins\nzwei", "String"},
        FillCase{"MemoNull", Of<TMemo>(), Variant::Null(), "", "", "Null"},
        FillCase{"FloatSpinDouble", Of<TFloatSpinEdit>(), Variant(2.5), "", "2,5", "Double"},
        FillCase{"FloatSpinInteger", Of<TFloatSpinEdit>(), Variant(int32_t(3)), "", "3", "Integer"},
        FillCase{"FloatSpinSingle", Of<TFloatSpinEdit>(), Variant(2.5f), "", "0", "Single"},
        FillCase{"CSpinDouble", Of<TCSpinEdit>(), Variant(3.0), "", "3", "Double"},
        FillCase{"CSpinBoolean", Of<TCSpinEdit>(), Variant(true), "", "-1", "Boolean"},
        FillCase{"CSpinString", Of<TCSpinEdit>(), Variant("5"), "", "0", "String"},
        FillCase{"SpinNull", Of<TSpinEdit>(), Variant::Null(), "", "0", "Null"},
        FillCase{"JvSpinFloat", JvSpin(vtFloat), Variant(2.25), "", "2,25", "Double"},
        FillCase{"JvSpinInteger", JvSpin(vtInteger), Variant(int32_t(4)), "", "4", "Integer"},
        FillCase{"JvSpinString", JvSpin(vtFloat), Variant("x"), "", "0", "String"},
        FillCase{"CheckBoxNull", Of<TCheckBox>(), Variant::Null(), "", "unchecked", "Null"},
        FillCase{"CheckBoxEmpty", Of<TCheckBox>(), Variant(), "", "unchecked", "Empty"},
        FillCase{"CheckBoxTrue", Of<TCheckBox>(), Variant(true), "", "checked", "Boolean"},
        FillCase{"CheckBoxInteger", Of<TCheckBox>(), Variant(int32_t(1)), "", "checked", "Integer"},
        FillCase{"ComboIndex", Combo(), Variant(int32_t(2)), "", "2", "Integer"},
        FillCase{"ComboNull", Combo(), Variant::Null(), "", "-1", "Null"}),
    [](const auto& info) { return std::string(info.param.name); });

// One read: before decides the kind the property holds, input plays the user, and after gives both
// the value and the kind expected once ReadControl has run.
struct ReadCase {
    const char* name;
    Make control;
    Variant before;
    std::function<void(QWidget&)> input;
    Variant after;
};

// Keeps the bare pointer, so the text has to outlive the returned function; the callers pass
// string literals. A control that is none of these four classes is left untouched without an
// error, so a new class needs its own branch here.
std::function<void(QWidget&)> Typed(const char* text)
{
    return [text](QWidget& w) {
        if (auto* e = dynamic_cast<TEdit*>(&w))
            e->SetText(text);
        if (auto* m = dynamic_cast<TMemo*>(&w))
            m->SetText(text);
        if (auto* l = dynamic_cast<TLabel*>(&w))
            l->SetCaption(text);
        if (auto* s = dynamic_cast<TFloatSpinEdit*>(&w))
            s->SetText(text);
    };
}

// The cast to a reference throws std::bad_cast when a case pairs the function with the wrong
// control class, so such a mix-up fails the test instead of skipping the input.
template <class C, class F>
std::function<void(QWidget&)> Set(F f)
{
    return [f](QWidget& w) { f(dynamic_cast<C&>(w)); };
}

class ReadTable : public SettingsFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTable, ReadsByTheKindThePropertyHeld)
{
    DecimalSeparatorGuard comma(',');
    const ReadCase& c = GetParam();
    TBindRecord record;
    std::unique_ptr<QWidget> control = c.control();
    // No FillControl comes first, so there is no earlier shown state to compare with and the
    // control's content is really read. The case of a control left as filled is covered by
    // KeptTable.
    record.P("A").vWert = c.before;
    c.input(*control);
    ReadControl(record.P("A"), *control);
    // The kind is compared apart from the value, so the result does not hang on how Variant's
    // comparison treats two different kinds.
    EXPECT_EQ(Kind(record.P("A").vWert), Kind(c.after));
    EXPECT_TRUE(record.P("A").vWert == c.after) << VarToStr(record.P("A").vWert);
}

// In an edit the kind held before decides: "12,0" in an Integer gives 12, an Int64 comes back as
// Integer, a null becomes a String. In the spins the control decides instead: TFloatSpinEdit gives
// a Double even where an Integer or a String was held, TCSpinEdit and TSpinEdit give an Integer,
// and TJvSpinEdit follows its value type. Memo lines are joined with CR LF.
INSTANTIATE_TEST_SUITE_P(
    Binding, ReadTable,
    ::testing::Values(
        ReadCase{"IntegerOfNoFraction", Of<TEdit>(), Variant(int32_t(12)), Typed("12,0"),
                 Variant(int32_t(12))},
        ReadCase{"IntegerEmptyIsZero", Of<TEdit>(), Variant(int32_t(12)), Typed(""),
                 Variant(int32_t(0))},
        ReadCase{"Int64CountsAs32", Of<TEdit>(), Variant(int64_t(1)), Typed("5"),
                 Variant(int32_t(5))},
        ReadCase{"DoubleKeepsPrecision", Of<TEdit>(), Variant(0.0), Typed("0,1"), Variant(0.1)},
        ReadCase{"DoubleAcceptsPoint", Of<TEdit>(), Variant(0.0), Typed("1.5"), Variant(1.5)},
        ReadCase{"SingleStaysSingle", Of<TEdit>(), Variant(0.0f), Typed("0,1"), Variant(0.1f)},
        ReadCase{"NullBecomesText", Of<TEdit>(), Variant::Null(), Typed("neu"), Variant("neu")},
        ReadCase{"DateParsed", Of<TEdit>(), Variant(TDateTime(0.0)), Typed("12.03.2016 14:05"),
                 Variant(March12())},
        ReadCase{"MemoJoinsWithCrLf", Of<TMemo>(), Variant(""), Typed("eins\nzwei"),
                 Variant("eins\r\nzwei")},
        ReadCase{"LabelCaption", Of<TLabel>(), Variant(""), Typed("Titel"), Variant("Titel")},
        ReadCase{"FloatSpinDouble", Of<TFloatSpinEdit>(), Variant(int32_t(1)), Typed("2,5"),
                 Variant(2.5)},
        ReadCase{"FloatSpinGivesDouble", Of<TFloatSpinEdit>(), Variant("x"), Typed("2,5"),
                 Variant(2.5)},
        ReadCase{"CSpinInteger", Of<TCSpinEdit>(), Variant(3.5),
                 Set<TCSpinEdit>([](TCSpinEdit& s) { s.SetValue(9); }), Variant(int32_t(9))},
        ReadCase{"SpinGivesInteger", Of<TSpinEdit>(), Variant::Null(),
                 Set<TSpinEdit>([](TSpinEdit& s) { s.SetValue(9); }), Variant(int32_t(9))},
        ReadCase{"JvSpinInteger", JvSpin(vtInteger), Variant(0.5),
                 Set<TJvSpinEdit>([](TJvSpinEdit& s) { s.SetValue(7); }), Variant(int32_t(7))},
        ReadCase{"JvSpinFloat", JvSpin(vtFloat), Variant(int32_t(0)),
                 Set<TJvSpinEdit>([](TJvSpinEdit& s) { s.SetValue(7.25); }), Variant(7.25)},
        ReadCase{"CheckBox", Of<TCheckBox>(), Variant::Null(),
                 Set<TCheckBox>([](TCheckBox& c) { c.SetChecked(true); }), Variant(true)},
        ReadCase{"ComboWithoutSelection", Combo(), Variant(int32_t(1)),
                 Set<TComboBox>([](TComboBox& c) { c.SetItemIndex(-1); }), Variant(int32_t(-1))}),
    [](const auto& info) { return std::string(info.param.name); });

// A text that is no number, a fraction where the value is kept as a whole
// number, or past the range of the kind the value is kept as, raises naming
// the field and leaves the value; either decimal mark reads under either
// separator, a blank text is 0.
TEST(EditBindingNumbers, TextThatIsNoNumberIsNeverStored)
{
    // The kind comes from the value held before. The memo row holds a Double, so it shows that a
    // memo goes through the same number check as an edit.
    const struct {
        const char* kind;
        Make control;
        Variant before;
    } kinds[] = {{"Integer", Of<TEdit>(), Variant(int32_t(12))},
                 {"Double", Of<TEdit>(), Variant(12.0)},
                 {"Single", Of<TEdit>(), Variant(12.0f)},
                 {"Memo", Of<TMemo>(), Variant(12.0)}};
    // number is what the text reads as, and fraction matters for the Integer row alone. "80,0" has
    // no fraction in this sense, so it is accepted there as 80. "1.234,5" is refused because a
    // point is a decimal mark too, not a thousands mark.
    const struct {
        const char* text;
        std::optional<double> number;  // none: no number
        bool fraction;                 // no whole number
    } texts[] = {{"80,5", 80.5, true},
                 {"80.5", 80.5, true},
                 {"-0,5", -0.5, true},
                 {"80,0", 80, false},
                 {"  ", 0, false},
                 {"", 0, false},
                 {"-3", -3, false},
                 {"80 kg", std::nullopt, false},
                 {"1.234,5", std::nullopt, false},
                 {"0,5,", std::nullopt, false},
                 {"-", std::nullopt, false}};
    // Runs 4 kinds with 11 texts under 2 separators, 88 combinations, with the same expectation
    // under either separator.
    for (const char separator : {',', '.'}) {
        DecimalSeparatorGuard guard(separator);
        for (const auto& kind : kinds) {
            for (const auto& t : texts) {
                SCOPED_TRACE(std::string(kind.kind) + " \"" + t.text + "\" under '" + separator +
                             "'");
                // A new record and control per combination, so that a value stored by one text
                // cannot hide that the next one was wrongly kept or replaced.
                TBindRecord record;
                TEigenschaft& e = record.P("A");
                e.asBezeichner = "Akt. Gewicht";
                e.vWert = kind.before;
                std::unique_ptr<QWidget> control = kind.control();
                Typed(t.text)(*control);
                // ControlNumberProblem is the check without the read: it returns the message, or
                // an empty string if the text can be read. Below, ReadControl has to agree with it
                // in both directions.
                const std::string told = ControlNumberProblem(e, *control);
                const bool whole = kind.before.VarType() == varInteger;
                // "80,5" has a number but still takes the refusal branch for Integer, where it is
                // a fraction; for Double and Single it is read.
                if (t.number && !(whole && t.fraction)) {
                    EXPECT_EQ(told, "");
                    ReadControl(e, *control);
                    // A Single holds the number rounded to float, so the expectation is rounded
                    // the same way. The numbers in this table are exact in both; a text like "0,1"
                    // would differ without the cast.
                    EXPECT_EQ(e.vWert.AsDouble(), kind.before.VarType() == varSingle
                                                      ? double(float(*t.number))
                                                      : *t.number);
                } else {
                    // The wording depends on why the text was refused: "80,5" in an Integer is
                    // "keine ganze Zahl", "80 kg" is "keine Zahl" in each kind.
                    const std::string message =
                        std::string("Akt. Gewicht: „") + t.text +
                        (t.number ? "“ ist keine ganze Zahl." : "“ ist keine Zahl.");
                    EXPECT_EQ(told, message);
                    // Caught by hand instead of with EXPECT_THROW because the exception's text has
                    // to equal the message of the check.
                    try {
                        ReadControl(e, *control);
                        ADD_FAILURE() << "read as " << VarToStr(e.vWert);
                    } catch (const EConvertError& error) {
                        EXPECT_EQ(std::string(error.what()), message);
                    }
                    EXPECT_TRUE(e.vWert == kind.before) << VarToStr(e.vWert);
                }
            }
        }
    }
}

// A number past what the value's kind holds is refused by the field's
// label, with the range where its limits read without an exponent, never
// clamped or turned into infinity.
TEST(EditBindingNumbers, NumberPastTheKindsRangeIsRefused)
{
    DecimalSeparatorGuard comma(',');
    // 1E10 is past the Integer limit of 2147483647. 1E39 is past the largest Single, about 3.4E38,
    // but well within a Double, so the last row expects no message.
    const struct {
        Variant before;
        const char* text;
        const char* told;
    } faelle[] = {
        {Variant(int32_t(1)), "1E10",
         "Gewicht: „1E10“ liegt außerhalb des Bereichs von -2147483648 bis 2147483647."},
        {Variant(1.0f), "1E39", "Gewicht: „1E39“ ist zu groß."},
        {Variant(1.0), "1E39", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        TBindRecord record;
        TEigenschaft& e = record.P("A");
        e.asBezeichner = "Gewicht";
        e.vWert = f.before;
        TEdit edit;
        edit.SetText(f.text);
        EXPECT_EQ(ControlNumberProblem(e, edit), f.told);
        // An empty told means the number is accepted; the throw is expected only where there is a
        // message.
        if (*f.told) {
            EXPECT_THROW(ReadControl(e, edit), EConvertError);
        }
    }
}

// Spins typed into key by key, as a user does: typed text x spin x
// separator. What the text does not read as a number of the spin's field
// (no fraction in a whole number, its range) is told by the field's label, an
// emptied spin as a field left empty; never stored.
TEST(EditBindingNumbers, SpinsTypedIntoReadTheOneWayOrAreRefused)
{
    struct TSpinArt {
        const char* name;
        Make control;
        Variant before;
    };
    // The order is fixed: the expectations below are looked up by the same index, and index 0 is
    // taken to be the float spin when the shown text is checked.
    const TSpinArt arten[] = {
        {"FloatSpin", Of<TFloatSpinEdit>(), Variant(12.0)},
        {"CSpin", CSpinTo(900), Variant(int32_t(12))},
        {"JvSpinInteger", JvSpin(vtInteger, 0, 900), Variant(int32_t(12))},
        {"JvSpinFloat", JvSpin(vtFloat, 1, 10000, 1), Variant(12.0)},
    };
    // An emptied spin is refused as an empty field, unlike an edit, where an empty text reads as
    // 0.
    const std::string leer = "Das Feld [Last] darf nicht leer sein!";
    const auto nein = [](const char* text) {
        return std::string("Last: „") + text + "“ ist keine Zahl.";
    };
    const auto ganz = [](const char* text) {
        return std::string("Last: „") + text + "“ ist keine ganze Zahl.";
    };
    // The limits named are those of the spin, not of the value's kind: 0 to 900 for the whole
    // number spins, 1 to 10000 for the float one.
    const auto ausser = [](const char* text, const char* von, const char* bis) {
        return std::string("Last: „") + text + "“ liegt außerhalb des Bereichs von " + von +
               " bis " + bis + ".";
    };
    // Per text the number read, or the message, by spin in the order above.
    struct TFall {
        const char* text;
        std::vector<std::variant<double, std::string>> erwartet;
    };
    // A point is a decimal mark under both separators, so "1.000" reads as 1, not as a thousand.
    // "0,5" is refused three ways: as a fraction by the two whole number spins and as below 1 by
    // the JvSpinFloat. The float spin drops the letters and blanks, so "80 kg" becomes 80 and
    // "1,80 m" becomes 1.8, but "1,2,3" consists of accepted characters and is refused there as
    // well.
    const std::vector<TFall> faelle = {
        {"80,5", {80.5, ganz("80,5"), ganz("80,5"), 80.5}},
        {"80.5", {80.5, ganz("80.5"), ganz("80.5"), 80.5}},
        {"80,0", {80.0, 80.0, 80.0, 80.0}},
        {"1.000", {1.0, 1.0, 1.0, 1.0}},
        {"0,5", {0.5, ganz("0,5"), ganz("0,5"), ausser("0,5", "1", "10000")}},
        {"1000", {1000.0, ausser("1000", "0", "900"), ausser("1000", "0", "900"), 1000.0}},
        // The float spin takes only digits, signs and decimal marks: "139".
        {"1E39",
         {139.0, ausser("1E39", "0", "900"), ausser("1E39", "0", "900"),
          ausser("1E39", "1", "10000")}},
        {"80 kg", {80.0, nein("80 kg"), nein("80 kg"), nein("80 kg")}},
        {"1,80 m", {1.8, nein("1,80 m"), nein("1,80 m"), nein("1,80 m")}},
        {"1,2,3", {nein("1,2,3"), nein("1,2,3"), nein("1,2,3"), nein("1,2,3")}},
        {"-", {nein("-"), nein("-"), nein("-"), nein("-")}},
        {"", {leer, leer, leer, leer}},
    };
    for (const char separator : {',', '.'}) {
        DecimalSeparatorGuard guard(separator);
        for (const TFall& f : faelle)
            for (std::size_t i = 0; i < std::size(arten); ++i) {
                SCOPED_TRACE(std::string(arten[i].name) + " \"" + f.text + "\" under '" +
                             separator + "'");
                TBindRecord record;
                TEigenschaft& e = record.P("A");
                e.asBezeichner = "Last";
                e.vWert = arten[i].before;
                std::unique_ptr<QWidget> control = arten[i].control();
                // The spin is filled with 12 before the typing, as in a dialog. The typed text
                // then counts as a change, and a refusal has a stored value to leave alone.
                FillControl(e, *control);
                TypeOver(control.get(), QString::fromUtf8(f.text));
                const std::string told = ControlNumberProblem(e, *control);
                // get_if gives null when the entry holds a message, which leads to the refusal
                // branch.
                if (const auto* zahl = std::get_if<double>(&f.erwartet[i])) {
                    EXPECT_EQ(told, "");
                    ReadControl(e, *control);
                    EXPECT_EQ(e.vWert.AsDouble(), *zahl);
                    EXPECT_EQ(Kind(e.vWert), Kind(arten[i].before));
                } else {
                    EXPECT_EQ(told, std::get<std::string>(f.erwartet[i]));
                    EXPECT_THROW(ReadControl(e, *control), EConvertError);
                    EXPECT_TRUE(e.vWert == arten[i].before) << VarToStr(e.vWert);
                }
                // Shown as typed, as far as the spin takes the keys.
                std::string gezeigt = f.text;
                // Index 0 is the float spin. Its keys outside this set are removed from the
                // expectation, so "1E39" has to show as "139"; the other spins show the text
                // unchanged.
                if (i == 0)
                    std::erase_if(gezeigt,
                                  [](char c) { return !std::strchr("0123456789+-,.", c); });
                // Checked after the read for refused texts too: a refusal must leave what the user
                // typed standing in the spin.
                EXPECT_EQ(dynamic_cast<QAbstractSpinBox&>(*control).text().toStdString(), gezeigt);
            }
    }
}

// A text shown in place of a number that is no number kind is left alone.
TEST(EditBindingNumbers, OnlyNumberPropertiesAreChecked)
{
    TBindRecord record;
    TEdit edit;
    // This text would be refused for a number property. Here the property holds a String and then
    // a null, so the check has nothing to say.
    edit.SetText("80 kg");
    for (const Variant& before : {Variant("Text"), Variant::Null()}) {
        record.P("A").vWert = before;
        EXPECT_EQ(ControlNumberProblem(record.P("A"), edit), "");
    }
    // The reverse case: a number property whose spin nobody has typed into gives no message
    // either.
    TCSpinEdit spin;
    record.P("A").vWert = Variant(int32_t(1));
    EXPECT_EQ(ControlNumberProblem(record.P("A"), spin), "");
}

// A control the user left as it was shown keeps the stored value as it is,
// whatever the control makes of it: line ends, trailing blanks, digits not
// shown, a time of day, a kind the control does not show, a null.
struct KeptCase {
    const char* name;
    Make control;
    Variant stored;
    const char* format = "";
    int spalte = 0;  // the column's characters, 0: none
};

class KeptTable : public SettingsFixture, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(KeptTable, ControlLeftAsShownKeepsTheStoredValue)
{
    DecimalSeparatorGuard comma(',');
    const KeptCase& c = GetParam();
    TBindRecord record;
    TEigenschaft& a = record.P("A");
    std::unique_ptr<QWidget> control = c.control();
    a.vWert = c.stored;
    a.asFormat = c.format;
    // The fill has to come first, as it sets the state that a later read counts as unchanged.
    // Without it ReadControl would take over the control's content, as ReadTable shows.
    FillControl(a, *control, c.spalte);
    EXPECT_EQ(Kind(a.vWert), Kind(c.stored));
    // "Zeile 1\nZeile 2" is 7 + 1 + 7 = 15 characters and just fills its column of 15. Counted
    // with CR LF it would be 16 and be reported as too long, although the user changed nothing.
    EXPECT_EQ(ControlTextTooLong(a, *control), "");
    ReadControl(a, *control);
    EXPECT_EQ(Kind(a.vWert), Kind(c.stored));
    EXPECT_TRUE(a.vWert == c.stored) << VarToStr(a.vWert);
}

// Each value here would be altered by a plain read of the control: 1.0 / 3.0 would keep 15 digits,
// March12 would lose its time, 5000000000 does not fit 32 bits, 500 lies above the spin's 300,
// index 7 is beyond the combo's three items, and a null would turn into an empty text, 0 or false.
INSTANTIATE_TEST_SUITE_P(
    Binding, KeptTable,
    ::testing::Values(
        KeptCase{"MemoLfFillingItsColumn", Of<TMemo>(), Variant("Zeile 1\nZeile 2"), "", 15},
        KeptCase{"MemoBlanksAndLineEnds", Of<TMemo>(), Variant("eins  \n\nzwei \r\ndrei\n")},
        KeptCase{"MemoCrOnly", Of<TMemo>(), Variant("eins\rzwei")},
        KeptCase{"MemoNull", Of<TMemo>(), Variant::Null()},
        KeptCase{"EditTrailingBlanks", Of<TEdit>(), Variant("Muster  "), "", 50},
        KeptCase{"EditLineEnd", Of<TEdit>(), Variant("a\r\nb")},
        KeptCase{"EditNull", Of<TEdit>(), Variant::Null()},
        KeptCase{"EditFloatColumn", Of<TEdit>(), Variant(double(82.1f))},
        KeptCase{"EditDoubleRounded", Of<TEdit>(), Variant(1.0 / 3.0)},
        KeptCase{"EditDateWithTime", Of<TEdit>(), Variant(March12()), "dd/mm/yyyy"},
        KeptCase{"EditInt64", Of<TEdit>(), Variant(int64_t(5000000000))},
        KeptCase{"EditBoolean", Of<TEdit>(), Variant(true)},
        KeptCase{"MaskEditNull", Of<TMaskEdit>(), Variant::Null()},
        KeptCase{"LabelNull", Of<TLabel>(), Variant::Null()},
        KeptCase{"CheckBoxNull", Of<TCheckBox>(), Variant::Null()},
        KeptCase{"CheckBoxInteger", Of<TCheckBox>(), Variant(int32_t(1))},
        KeptCase{"ComboNull", Combo(), Variant::Null()},
        KeptCase{"ComboBeyondItsItems", Combo(), Variant(int32_t(7))},
        KeptCase{"FloatSpinNull", Of<TFloatSpinEdit>(), Variant::Null()},
        KeptCase{"FloatSpinFloatColumn", Of<TFloatSpinEdit>(), Variant(double(82.1f))},
        KeptCase{"CSpinNull", Of<TCSpinEdit>(), Variant::Null()},
        KeptCase{"CSpinAboveItsMaximum", CSpinTo(300), Variant(int32_t(500))},
        KeptCase{"CSpinDoubleRounded", Of<TCSpinEdit>(), Variant(2.6)},
        KeptCase{"SpinString", Of<TSpinEdit>(), Variant("5")},
        KeptCase{"JvSpinIntegerOfADouble", JvSpin(vtInteger), Variant(2.7)},
        KeptCase{"JvSpinNull", JvSpin(vtFloat), Variant::Null()}),
    [](const auto& info) { return std::string(info.param.name); });

class EditBinding : public SettingsFixture {
protected:
    // Links the property holding value to the edit showing text.
    void Link(const char* name, const Variant& value, TEdit& edit, const char* text)
    {
        record_.P(name).vWert = value;
        record_.P(name).ctrlEdit = &edit;
        edit.SetText(text);
    }

    DecimalSeparatorGuard comma_{','};
    TBindRecord record_;
    // Collects the message boxes, so the tests can compare their number, caption and text.
    TMessageBoxRecorder boxes_;
};

// What the user changed after the fill is read, also where the stored
// value was null; a change undone by hand keeps the stored form.
TEST_F(EditBinding, ControlChangedAfterTheFillIsRead)
{
    // Fills, changes and reads in one go on a record of its own. The result is returned as a copy,
    // because the record ends with the call. The control comes from outside and may be used again,
    // since the fill replaces what an earlier call left in it.
    const auto read = [&](const Variant& stored, QWidget& control,
                          const std::function<void()>& change) {
        TBindRecord record;
        TEigenschaft& a = record.P("A");
        a.vWert = stored;
        FillControl(a, control);
        change();
        ReadControl(a, control);
        return a.vWert;
    };
    TSpinEdit spin;
    EXPECT_TRUE(read(Variant::Null(), spin, [&] { spin.SetValue(9); }) == Variant(int32_t(9)));
    TFloatSpinEdit floatSpin;
    EXPECT_TRUE(read(Variant::Null(), floatSpin, [&] { floatSpin.SetText("2,5"); }) ==
                Variant(2.5));
    TMemo memo;
    // Once a memo is changed, its whole text is taken from the control, so the line end that was
    // stored as LF comes back as CR LF.
    EXPECT_TRUE(read(Variant("alt\nZeile"), memo, [&] { memo.SetText("neu\nZeile"); }) ==
                Variant("neu\r\nZeile"));
    TCheckBox check;
    EXPECT_TRUE(read(Variant::Null(), check, [&] { check.SetChecked(true); }) == Variant(true));
    TEdit edit;
    EXPECT_TRUE(read(Variant::Null(), edit, [&] { edit.SetText("neu"); }) == Variant("neu"));
    std::unique_ptr<QWidget> combo = Combo()();
    auto& liste = static_cast<TComboBox&>(*combo);
    EXPECT_TRUE(read(Variant::Null(), liste, [&] { liste.SetItemIndex(1); }) ==
                Variant(int32_t(1)));
    // The comparison is with the text shown at the fill, not with whether the edit was ever
    // touched: typed away and back, the trailing blanks survive.
    EXPECT_TRUE(read(Variant("Muster  "), edit, [&] {
                    edit.SetText("anders");
                    edit.SetText("Muster  ");
                }) == Variant("Muster  "));
}

TEST_F(EditBinding, UnreadableDateStopsWithTheBoxAndKeepsWhatWasRead)
{
    TEdit a, b, c;
    // The three links show how far reading gets: A comes before the bad date, B holds it, C comes
    // after it.
    Link("A", Variant("alt"), a, "neu");
    Link("B", Variant(March12()), b, "kein Datum");
    Link("C", Variant("alt"), c, "neu");

    EXPECT_FALSE(record_.EditFelderLesen());
    // An ASSERT, because Last below needs a recorded box.
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
    // What was read before the failure stays: A has its new value, B its old date, and C is never
    // reached. Numbers behave differently, as the next test shows, since they are checked before
    // the reading starts.
    EXPECT_EQ(VarToStr(record_.P("A").vWert), "neu");
    EXPECT_EQ(record_.P("B").vWert.AsDateTime(), March12());
    EXPECT_EQ(VarToStr(record_.P("C").vWert), "alt");
}

// Numbers that cannot be read are told in one box by their labels before
// anything is read: the record keeps its values, the dialog its texts.
TEST_F(EditBinding, NumbersThatCannotBeReadAreToldAllAtOnceAndNothingIsRead)
{
    TEdit a, b, c;
    // Two bad numbers and one good text: both numbers have to appear in the box, and the good text
    // must not be stored either.
    Link("A", Variant(int32_t(3)), a, "7 Tage");
    Link("B", Variant(70.0), b, "80 kg");
    Link("C", Variant("alt"), c, "neu");
    record_.P("A").asBezeichner = "Tage";
    record_.P("B").asBezeichner = "Akt. Gewicht";

    EXPECT_FALSE(record_.EditFelderLesen());
    ASSERT_EQ(boxes_.Count(), 1u);
    // One line per field in the order of the properties, each starting with the field's label.
    EXPECT_EQ(boxes_.Last().Text,
              "Tage: „7 Tage“ ist keine Zahl.\n"
              "Akt. Gewicht: „80 kg“ ist keine Zahl.");
    EXPECT_TRUE(record_.P("A").vWert == Variant(int32_t(3)));
    EXPECT_TRUE(record_.P("B").vWert == Variant(70.0));
    EXPECT_EQ(VarToStr(record_.P("C").vWert), "alt");
    EXPECT_EQ(b.Text(), "80 kg");

    // Correcting the texts is enough for a second attempt on the same record: all three fields are
    // now read, and the count stays at the one box from before.
    a.SetText("7");
    b.SetText("80,5");
    EXPECT_TRUE(record_.EditFelderLesen());
    EXPECT_TRUE(record_.P("A").vWert == Variant(int32_t(7)));
    EXPECT_TRUE(record_.P("B").vWert == Variant(80.5));
    EXPECT_EQ(VarToStr(record_.P("C").vWert), "neu");
    EXPECT_EQ(boxes_.Count(), 1u);
}

TEST_F(EditBinding, RequiredFieldsByReadingAndByTheCloseCheck)
{
    TLabel label;
    TMaskEdit masked;
    TEigenschaft& a = record_.P("A");
    TEigenschaft& b = record_.P("B");
    // Both fields are required and both start empty, but a read reports just the first and stops
    // there.
    a.bMussfeld = b.bMussfeld = true;
    a.asBezeichner = "Name";
    b.asBezeichner = "Datum";
    a.ctrlEdit = &label;
    b.ctrlEdit = &masked;

    EXPECT_FALSE(record_.EditFelderLesen());
    EXPECT_EQ(boxes_.Last().Text, "Das Feld [Name] darf nicht leer sein!");
    label.SetCaption(" ");  // a blank counts as filled
    EXPECT_FALSE(record_.EditFelderLesen());
    EXPECT_EQ(boxes_.Last().Text, "Das Feld [Datum] darf nicht leer sein!");
    // The close check looks at edits, labels and memos only.
    boxes_.Clear();
    // The mask edit is still empty and required, yet this check passes, because the label holds a
    // blank and the mask edit is not looked at.
    EXPECT_TRUE(record_.MussFelderChecken());
    EXPECT_EQ(boxes_.Count(), 0u);
    label.SetCaption("");
    EXPECT_FALSE(record_.MussFelderChecken());
    EXPECT_EQ(boxes_.Last().Text, "Das Feld [Name] darf nicht leer sein!");
}

TEST_F(EditBinding, FirstFillErrorStopsTheRestAndIsShown)
{
    TComboBox combo;
    combo.addItems({"a", "b"});
    TEdit later;
    // A combo is filled by index, and this text gives none, so filling A fails. B comes later and
    // has to stay empty, with a single box shown.
    record_.P("A").vWert = Variant("keine Zahl");
    record_.P("A").ctrlEdit = &combo;
    record_.P("B").vWert = Variant("gezeigt?");
    record_.P("B").ctrlEdit = &later;

    record_.EditFelderFuellen();
    EXPECT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(later.Text(), "");
}

TEST_F(EditBinding, RichTextRoundTripKeepsUmlautsAndBold)
{
    TRichEdit source;
    QTextCursor cursor(source.document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // The bold part covers characters 0 to 5 including the blank, the normal part 6 to 11; the
    // positions checked further down rely on this.
    cursor.insertText("Größe ", bold);
    cursor.insertText("normal", QTextCharFormat());
    TEigenschaft& text = record_.P("Text");
    text.ctrlEdit = &source;
    ASSERT_TRUE(record_.EditFelderLesen());
    // In RTF a character outside ASCII can be written as a hex escape of its code page, and ö is
    // F6 in CP1252.
    EXPECT_NE(Content(text).find("\\'f6"), std::string::npos) << Content(text);  // CP1252 ö

    TRichEdit shown;
    // Links a second, empty editor, so what it shows can come only from the property's stream and
    // not from the source.
    text.ctrlEdit = &shown;
    record_.EditFelderFuellen();
    EXPECT_EQ(shown.Text(), "Größe normal");
    QTextCursor at(shown.document());
    // charFormat describes the character before the cursor: position 2 looks at the r of "Größe",
    // position 10 at the m of "normal".
    at.setPosition(2);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    at.setPosition(10);
    EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);
    // The fill has to leave the stream at its start, so that the next reader gets the whole
    // content.
    EXPECT_EQ(text.stmAktuell->Position(), 0);
    // A rich edit leaves a property that is not a blob alone.
    record_.P("A").vWert = Variant("bleibt");
    record_.P("A").ctrlEdit = &shown;
    EXPECT_TRUE(record_.EditFelderLesen());
    EXPECT_EQ(VarToStr(record_.P("A").vWert), "bleibt");
}

TEST_F(EditBinding, LinkToADeletedControlReadsAsNullAndIsSkipped)
{
    auto edit = std::make_unique<TEdit>();
    record_.P("A").vWert = Variant("Wert");
    record_.P("A").ctrlEdit = edit.get();
    // Deletes the control while the property still links to it. The link itself has to turn null,
    // as nothing in the test resets it.
    edit.reset();
    EXPECT_EQ(record_.P("A").ctrlEdit, nullptr);
    // Filling, reading and the close check each have to pass over the missing control, keep the
    // value and show no box.
    record_.EditFelderFuellen();
    EXPECT_TRUE(record_.EditFelderLesen());
    EXPECT_TRUE(record_.MussFelderChecken());
    EXPECT_EQ(VarToStr(record_.P("A").vWert), "Wert");
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(EditBinding, ClearingAFormEmptiesEditsCSpinsMemosAndCombos)
{
    // The controls are children of the form, which deletes them at the end of the test and through
    // which EditFelderLeeren reaches them.
    QWidget form;
    auto* edit = new TEdit(&form);
    auto* masked = new TMaskEdit(&form);
    auto* cspin = new TCSpinEdit(&form);
    auto* spin = new TSpinEdit(&form);
    auto* memo = new TMemo(&form);
    auto* combo = new TComboBox(&form);
    auto* check = new TCheckBox("x", &form);
    auto* rich = new TRichEdit(&form);
    edit->SetText("a");
    masked->SetText("b");
    cspin->SetValue(5);
    spin->SetValue(6);
    memo->SetText("c");
    combo->addItems({"x", "y"});
    combo->SetItemIndex(1);
    check->SetChecked(true);
    rich->setPlainText("d");

    EditFelderLeeren(form);
    EXPECT_EQ(edit->Text(), "");
    // The mask edit, the TSpinEdit, the check box and the rich edit keep their content; clearing
    // them as well would change what callers find in the form afterwards.
    EXPECT_EQ(masked->Text(), "b");
    // Compared by text because the spin has to look empty; its value as a number would not show
    // the difference from a 0.
    EXPECT_EQ(cspin->text().toStdString(), "");
    EXPECT_EQ(spin->Value(), 6);
    EXPECT_EQ(memo->Text(), "");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(rich->Text(), "d");
}

}  // namespace
