#pragma once
// Test helper: answers modal dialogs without a user and without an event loop.
//
//   TModalRunner dialogs;                        // installed for its lifetime
//   dialogs.On<TfmZuweiser>([](TfmZuweiser& f) { // handles the next dialog
//     f.edName->setText("Muster");               // fill controls
//     f.BitBtn2->click();                        // press a button
//   });
//   int result = book.Edit();                    // code that calls ShowModal
//   EXPECT_EQ(dialogs.Shown().at(0).Result, mrOk);
//
// Each ShowModal takes the next queued action: the form is shown (OnShow runs),
// the action runs, and ShowModal returns the form's ModalResult (mrNone when the
// action closed nothing). A dialog without a queued action is closed as by its
// window's close button (mrCancel). On<T> throws std::logic_error when the
// dialog is not a T.

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Form.h"

class QTableView;

class TModalRunner {
public:
    using TAction = std::function<void(TForm&)>;
    struct TShownForm {
        std::string ClassName;
        std::string Caption;
        TModalResult Result = mrNone;
    };

    TModalRunner();
    ~TModalRunner();
    TModalRunner(const TModalRunner&) = delete;
    TModalRunner& operator=(const TModalRunner&) = delete;

    // Queues the action for the next dialog shown.
    TModalRunner& Then(TAction action);
    template <class Form, class Fn>
    TModalRunner& On(Fn fn)
    {
        return Then([fn = std::move(fn)](TForm& form) {
            auto* typed = dynamic_cast<Form*>(&form);
            if (typed == nullptr)
                throw std::logic_error(std::string("unexpected dialog ") +
                                       form.metaObject()->className());
            fn(*typed);
        });
    }

    const std::vector<TShownForm>& Shown() const { return shown_; }
    std::size_t Pending() const { return actions_.size(); }

private:
    TModalResult Run(TForm& form);

    std::deque<TAction> actions_;
    std::vector<TShownForm> shown_;
    TModalHandler previous_;
};

// Sends a key press and release to a widget at once (no event loop needed).
void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types text into a widget key by key, as a user does (edits see textEdited).
void TypeText(QWidget* widget, const QString& text);
// Replaces a widget's text as a user does: all of it selected (Ctrl+A) and
// deleted, the text typed key by key, then the focus leaves the widget.
void TypeOver(QWidget* widget, const QString& text);
// Types text into a grid's cell as a user does: the first key goes to the
// grid on that cell and opens its editor, the rest into the editor, and
// Return stores it. The editor's text before Return; none when no editor
// opened (the grid had the text).
std::optional<QString> TypeIntoCell(QTableView* grid, int row, int column, const QString& text);
