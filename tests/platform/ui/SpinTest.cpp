// Spin edits typed into key by key: the text stays as typed, the value is
// what it reads as within the limits, under either decimal separator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/DecimalSeparatorGuard.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Spin.h"

namespace {

void Tippen(QAbstractSpinBox& spin, const char* text)
{
    TypeOver(&spin, QString::fromUtf8(text));
}

std::string Text(const QAbstractSpinBox& spin)
{
    return spin.text().toStdString();
}

struct TSpinFall {
    const char* text;
    TTypedState state;
    double value;  // the spin's value afterwards: the number read
};

// Typed text x spin kind x separator. A text that reads as no number of the
// spin keeps the value a part typed before read as; the dialog tells it.
TEST(SpinEdit, TypedTextStaysAndReadsEitherMarkWithinTheLimits)
{
    const TSpinFall ganz[] = {
        {"80,5", TTypedState::NotWhole, 50},   {"80.5", TTypedState::NotWhole, 50},
        {"80,0", TTypedState::Number, 80},     {"1.000", TTypedState::Number, 1},
        {"1,80 m", TTypedState::NoNumber, 50}, {"80 kg", TTypedState::NoNumber, 50},
        {"-", TTypedState::NoNumber, 50},      {"", TTypedState::Blank, 50},
        {"1000", TTypedState::OutOfRange, 50}, {"1E39", TTypedState::OutOfRange, 50}};
    const TSpinFall dezimal[] = {
        {"80,5", TTypedState::Number, 80.5},   {"80.5", TTypedState::Number, 80.5},
        {"80,55", TTypedState::Number, 80.55}, {"1.000", TTypedState::Number, 1},
        {"1,80 m", TTypedState::NoNumber, 50}, {"0,5", TTypedState::OutOfRange, 50},
        {"1E39", TTypedState::OutOfRange, 50}};
    for (const char separator : {',', '.'}) {
        DecimalSeparatorGuard guard(separator);
        for (const TSpinFall& f : ganz)
            for (int art = 0; art < 2; ++art) {
                SCOPED_TRACE(std::string(art ? "TJvSpinEdit " : "TCSpinEdit ") + "\"" + f.text +
                             "\" under '" + separator + "'");
                TCSpinEdit cse;
                TJvSpinEdit jv;
                cse.SetMinValue(0);
                cse.SetMaxValue(900);
                jv.SetLimits(0, 900);
                TNumberSpinEdit& spin = art ? static_cast<TNumberSpinEdit&>(jv) : cse;
                art ? jv.SetValue(50) : cse.SetValue(50);
                Tippen(spin, f.text);
                EXPECT_EQ(Text(spin), f.text);
                EXPECT_EQ(spin.Typed().State, f.state);
                if (f.state == TTypedState::Number) {
                    EXPECT_EQ(art ? jv.Value() : cse.Value(), f.value);
                }
            }
        for (const TSpinFall& f : dezimal) {
            SCOPED_TRACE(std::string("\"") + f.text + "\" under '" + separator + "'");
            TJvSpinEdit spin;
            spin.SetValueType(vtFloat, 1);
            spin.SetLimits(1, 10000);
            spin.SetValue(50);
            Tippen(spin, f.text);
            EXPECT_EQ(Text(spin), f.text);
            EXPECT_EQ(spin.Typed().State, f.state);
            if (f.state == TTypedState::Number) {
                EXPECT_DOUBLE_EQ(spin.Value(), f.value);
            }
            // What the text does not read as never becomes the value.
            EXPECT_GE(spin.Value(), 1);
            EXPECT_LE(spin.Value(), 10000);
        }
    }
}

TEST(SpinEdit, ValuesAreShownToTheirDecimalsInTheUsersFormAndLimited)
{
    for (const char separator : {',', '.'}) {
        DecimalSeparatorGuard guard(separator);
        const std::string komma(1, separator);
        TJvSpinEdit ide;
        ide.SetValueType(vtFloat, 1);
        ide.SetLimits(1, 10000);
        ide.SetValue(80.5);
        EXPECT_EQ(Text(ide), "80" + komma + "5");
        EXPECT_EQ(ide.Value(), 80.5);
        ide.SetValue(20000);
        EXPECT_EQ(Text(ide), "10000" + komma + "0");
        TCSpinEdit last;
        last.SetMaxValue(900);
        last.SetValue(1000);
        EXPECT_EQ(Text(last), "900");
        EXPECT_EQ(last.Value(), 900);
    }
}

TEST(SpinEdit, ValueChangesWhileTypingAndStepsFromWhatIsTyped)
{
    DecimalSeparatorGuard comma(',');
    TJvSpinEdit spin;
    spin.SetValueType(vtFloat, 1);
    spin.SetLimits(0, 100);
    spin.SetIncrement(0.1);
    std::vector<double> gemeldet;
    QObject::connect(&spin, &TJvSpinEdit::valueChanged, [&](double v) { gemeldet.push_back(v); });
    Tippen(spin, "12,5");
    EXPECT_EQ(gemeldet, (std::vector<double>{1, 12, 12.5}));
    PressKey(&spin, Qt::Key_Up);
    EXPECT_EQ(Text(spin), "12,6");
    Tippen(spin, "150");
    PressKey(&spin, Qt::Key_Down);  // from the typed 150, within the limits
    EXPECT_EQ(Text(spin), "100,0");
    EXPECT_EQ(spin.Value(), 100);
    // A fraction in a whole spin is no number of it: the arrow steps from the value held.
    TCSpinEdit ganz;
    ganz.SetMaxValue(900);
    Tippen(ganz, "80,5");
    PressKey(&ganz, Qt::Key_Up);
    EXPECT_EQ(Text(ganz), "81");
    EXPECT_EQ(ganz.Value(), 81);
}

}  // namespace
