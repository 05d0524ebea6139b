#pragma once
// The one reading of a number a user types into a field: "," or "." is the
// decimal mark whatever the separator (TryTypedFloat), a whole-number field
// takes no fraction ("80,0" is 80, "80,5" no value of it), and a number
// outside the field's range is no value of it. What does not read is told
// by the field's label; it is never taken as another number or as 0.
//
//   const TTypedNumber t = ReadTypedNumber("80,5", {.Whole = false, .Min = 0, .Max = 900});
//   if (t.State != TTypedState::Number) box(TypedNumberProblem("Last", "80,5", field));

#include <limits>
#include <string>
#include <string_view>
#include <vector>

struct TNumberField {
    bool Whole = false;
    double Min = -std::numeric_limits<double>::infinity();  // inclusive
    double Max = std::numeric_limits<double>::infinity();
};

// The whole numbers a signed integer of that many bits holds (16, 32 or 64;
// the 64-bit range as far as doubles stay inside it).
TNumberField WholeNumberField(int bits);

enum class TTypedState { Number, Blank, NoNumber, NotWhole, OutOfRange };

struct TTypedNumber {
    TTypedState State = TTypedState::Blank;
    double Value = 0;  // the number read: for Number, NotWhole and OutOfRange
};

TTypedNumber ReadTypedNumber(std::string_view text, const TNumberField& field);

// What is told of a text that is no value of the field, by its label:
// "Last: „80 kg“ ist keine Zahl.", "Last: „80,5“ ist keine ganze Zahl.",
// "Last: „1000“ liegt außerhalb des Bereichs von 0 bis 900.", past a limit
// only an exponent writes (a float column's) "Gewicht: „1E39“ ist zu
// groß."; a blank text where none is allowed as a field left empty (string
// 15111, "Das Feld [Last] darf nicht leer sein!"); "" for a number of the
// field.
std::string TypedNumberProblem(const std::string& label, std::string_view text,
                               const TNumberField& field, bool blankAllowed = true);

// A control that takes a typed number.
class TNumberInput {
public:
    virtual TNumberField NumberField() const = 0;
    // The text as typed.
    virtual std::string TypedText() const = 0;
    TTypedNumber Typed() const { return ReadTypedNumber(TypedText(), NumberField()); }
    // What is told of its text by the label: a control of one number is
    // never left empty.
    std::string Problem(const std::string& label) const;

protected:
    ~TNumberInput() = default;
};

// A control of cells that take typed numbers (a grid): its cells whose text
// is no value of their column, one message each, by the column's title.
class TNumberCells {
public:
    virtual std::vector<std::string> CellProblems() const = 0;

protected:
    ~TNumberCells() = default;
};
