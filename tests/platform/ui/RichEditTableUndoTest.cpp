// Keys in the findings editor's tables are undone and redone as in a plain
// text edit: the editor and a QTextEdit holding a clone of the same loaded
// document get the same keys, and after each key their text, whether it
// counts as changed and whether a step is left to undo or redo agree.
// Values kept whole in their cells are no step of their own.
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/ModalRunner.h"
#include "platform/ui/RichEdit.h"
#include "support/TableTexts.h"

namespace {

// "Kalium | mmol/l | 4,5 | H" over "Natrium | 139 | 1.234,5 | (empty)".
std::string LabTable()
{
    return testrtf::TableRtf({0, 2000, 3600, 5200, 6000},
                             {{"Kalium", "mmol/l", "4,5", "H"}, {"Natrium", "139", "1.234,5", ""}},
                             "Labor vom Vortag", "Ende");
}

// A text that opens with a table, one of whose cells holds a table of its
// own, and a row whose first two cells are merged.
std::string NestedAndMerged()
{
    const std::string cells = "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs";
    const std::string inner = "\\trowd\\trgaph108" + cells + "\\cellx1200" + cells + "\\cellx2400";
    return "{\\rtf1\\ansi\\ansicpg1252\r\n"
           "\\trowd\\trgaph108" +
           cells + "\\cellx2600" + cells + "\\cellx4200" + cells +
           "\\cellx5600\r\n"
           "\\pard\\intbl\\itap2 Na\\nestcell 139,5\\nestcell{\\*\\nesttableprops" +
           inner +
           "\\nestrow}\r\n\\pard\\intbl\\itap2 K\\nestcell 4,15\\nestcell{\\*\\nesttableprops" +
           inner +
           "\\nestrow}\r\n"
           "\\pard\\intbl\\itap1 \\cell\\pard\\intbl 2,6\\cell\\pard\\intbl normal\\cell\\row\r\n"
           "\\trowd\\trgaph108\\clmgf" +
           cells + "\\cellx2600\\clmrg" + cells + "\\cellx4200" + cells +
           "\\cellx5600\r\n"
           "\\pard\\intbl -12,75\\cell\\pard\\intbl \\cell\\pard\\intbl W\\cell\\row\r\n"
           "\\pard Befund\\par\r\n}";
}

// A key as a user presses it: a key code with modifiers, or a character.
struct TKey {
    int code = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text;
};

TKey Char(const QString& text)
{
    return {0, Qt::NoModifier, text};
}
TKey Key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return {code, modifiers, {}};
}

const TKey kUndo = Key(Qt::Key_Z, Qt::ControlModifier);
const TKey kRedo = Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
const TKey kRedoY = Key(Qt::Key_Y, Qt::ControlModifier);

std::vector<TKey> Typed(const QString& text)
{
    std::vector<TKey> keys;
    for (QChar ch : text)
        keys.push_back(Char(ch));
    return keys;
}

// What a user sees of an editor's text and its history.
struct TShown {
    QString text;
    bool modified, undo, redo;
    bool operator==(const TShown&) const = default;
};

void PrintTo(const TShown& shown, std::ostream* os)
{
    QString text = shown.text;
    text.replace(QChar(0xfdd0), "[")
        .replace(QChar(0xfdd1), "]")
        .replace(QChar::ParagraphSeparator, "|");
    *os << '"' << text.toStdString() << "\" modified " << shown.modified << " undo " << shown.undo
        << " redo " << shown.redo;
}

TShown Shown(const QTextEdit& edit)
{
    const QTextDocument& doc = *edit.document();
    return {doc.toRawText(), doc.isModified(), doc.isUndoAvailable(), doc.isRedoAvailable()};
}

// The findings editor with a text loaded and counted as unchanged, as a
// dialog that tracks changes does, and a plain QTextEdit holding a clone of
// that document with nothing to undo; both get the same keys.
class TEditorPair {
public:
    explicit TEditorPair(const std::string& rtf)
    {
        edit_.SetRtf(rtf);
        plain_.setWordWrapMode(edit_.wordWrapMode());
        plain_.setDocument(edit_.document()->clone(&plain_));
        // A clone leaves out the first paragraph's formats; Return in an
        // empty paragraph that has formats takes them off first.
        const QTextBlock first = edit_.document()->begin();
        QTextCursor(plain_.document()).setBlockFormat(first.blockFormat());
        QTextCursor(plain_.document()).setBlockCharFormat(first.charFormat());
        plain_.document()->clearUndoRedoStacks();
        edit_.document()->setModified(false);
        plain_.document()->setModified(false);
        Place(0, 0);
    }

    TRichEdit& Edit() { return edit_; }
    const QTextDocument& Document() const { return *edit_.document(); }

    void Place(int anchor, int position)
    {
        for (QTextEdit* edit : {static_cast<QTextEdit*>(&edit_), &plain_}) {
            QTextCursor cursor(edit->document());
            cursor.setPosition(anchor);
            cursor.setPosition(position, QTextCursor::KeepAnchor);
            edit->setTextCursor(cursor);
        }
    }

    // The cell's text selected, or the cursor at its start or end.
    enum TAt { kStart, kEnd, kWhole };
    void PlaceIn(int row, int column, TAt at)
    {
        const QTextTableCell cell = FirstTable().cellAt(row, column);
        const int start = cell.firstCursorPosition().position();
        const int end = cell.lastCursorPosition().position();
        Place(at == kEnd ? end : start, at == kStart ? start : end);
    }

    void Press(const TKey& key)
    {
        for (QWidget* edit : {static_cast<QWidget*>(&edit_), static_cast<QWidget*>(&plain_)})
            if (key.text.isEmpty())
                PressKey(edit, key.code, key.modifiers);
            else
                TypeText(edit, key.text);
    }

    TShown EditShown() const { return Shown(edit_); }
    TShown PlainShown() const { return Shown(plain_); }

    QTextTable& FirstTable()
    {
        for (QTextFrame* frame : edit_.document()->rootFrame()->childFrames())
            if (auto* table = qobject_cast<QTextTable*>(frame))
                return *table;
        throw std::logic_error("the text holds no table");
    }

private:
    TRichEdit edit_;
    QTextEdit plain_;
};

}  // namespace

// Keys that change a cell's value or make one, each then undone step by
// step to the loaded text, redone to the end (Ctrl+Shift+Z, and Ctrl+Y
// where the case says), and undone again: after every key the editor shows
// what the plain edit shows, the loaded text counting as unchanged.
TEST(RichEditTableUndo, EveryKeyInACellIsUndoneAndRedoneAsInAPlainEdit)
{
    using At = TEditorPair::TAt;
    const TKey back = Key(Qt::Key_Backspace), del = Key(Qt::Key_Delete);
    const struct {
        const char* name;
        int row, column;
        At at;
        std::vector<TKey> keys;
        TKey redo = kRedo;
    } cases[] = {
        {"Backspace three times in 4,5", 0, 2, At::kEnd, {back, back, back}},
        {"Delete twice at the start of 4,5", 0, 2, At::kStart, {del, del}},
        {"Backspace in 1.234,5", 1, 2, At::kEnd, {back}},
        {"Ctrl+Backspace after 1.234,5",
         1,
         2,
         At::kEnd,
         {Key(Qt::Key_Backspace, Qt::ControlModifier)}},
        {"Ctrl+Delete before 139", 1, 1, At::kStart, {Key(Qt::Key_Delete, Qt::ControlModifier)}},
        {"a blank and x after 4,5", 0, 2, At::kEnd, Typed(" x")},
        {"Shift+Return and 6 after 4,5",
         0,
         2,
         At::kEnd,
         {Key(Qt::Key_Return, Qt::ShiftModifier), Char("6")}},
        {"minus sign 5,2 over 139", 1, 1, At::kWhole, Typed(QString::fromUtf8("\u22125,2"))},
        {"2,65 over mmol/l", 0, 1, At::kWhole, Typed("2,65")},
        {"2,65 over mmol/l, redone by Ctrl+Y", 0, 1, At::kWhole, Typed("2,65"), kRedoY},
        {"-12,75 into the empty cell", 1, 3, At::kStart, Typed("-12,75")},
        {"12 over H", 0, 3, At::kWhole, Typed("12")},
        {"1.234.567,891 over mmol/l", 0, 1, At::kWhole, Typed("1.234.567,891")},
        {"a word over 4,5", 0, 2, At::kWhole, Typed("hoch")},
        {"4,5 mmol, Return, x into the empty cell", 1, 3, At::kStart,
         [] {
             std::vector<TKey> keys = Typed("4,5 mmol");
             keys.push_back(Key(Qt::Key_Return));
             keys.push_back(Char("x"));
             return keys;
         }()},
        {"Return splitting 4,5 mmol", 1, 3, At::kStart,
         [] {
             std::vector<TKey> keys = Typed("4,5 mmol");
             keys.insert(keys.end(), 5, Key(Qt::Key_Left));
             keys.push_back(Key(Qt::Key_Return));
             return keys;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorPair pair(LabTable());
        const TShown loaded = pair.EditShown();
        EXPECT_FALSE(loaded.modified);
        pair.PlaceIn(c.row, c.column, c.at);
        const auto press = [&](const TKey& key, const char* what) {
            pair.Press(key);
            ASSERT_EQ(pair.EditShown(), pair.PlainShown()) << what;
        };
        for (const TKey& key : c.keys)
            press(key, "typed");
        const TShown typed = pair.EditShown();
        for (const TKey* step : {&kUndo, &c.redo, &kUndo}) {
            for (int i = 0; i < int(c.keys.size()) + 1; ++i)
                press(*step, step == &kUndo ? "undone" : "redone");
            const TShown& expected = step == &kUndo ? loaded : typed;
            EXPECT_EQ(pair.EditShown().text, expected.text);
            EXPECT_EQ(pair.EditShown().modified, expected.modified);
        }
    }
}

// Values stay whole in their cells through every step: a value typed,
// undone to the word before it, redone, and a cell's text no longer one
// value undone back to the value.
TEST(RichEditTableUndo, AValueUndoneAndRedoneIsKeptWhole)
{
    TEditorPair pair(LabTable());
    const auto valueCell = [&] {
        return pair.FirstTable().cellAt(0, 1).firstCursorPosition().block();
    };
    const auto wholeCell = [&] {
        return pair.FirstTable().cellAt(0, 2).firstCursorPosition().block();
    };
    EXPECT_TRUE(wholeCell().blockFormat().nonBreakableLines());
    EXPECT_FALSE(valueCell().blockFormat().nonBreakableLines());
    pair.PlaceIn(0, 1, TEditorPair::kWhole);
    for (const TKey& key : Typed("2,65"))
        pair.Press(key);
    EXPECT_TRUE(valueCell().blockFormat().nonBreakableLines());
    pair.Press(kUndo);
    EXPECT_EQ(valueCell().text(), "mmol/l");
    EXPECT_FALSE(valueCell().blockFormat().nonBreakableLines());
    pair.Press(kRedo);
    EXPECT_EQ(valueCell().text(), "2,65");
    EXPECT_TRUE(valueCell().blockFormat().nonBreakableLines());

    pair.PlaceIn(0, 2, TEditorPair::kEnd);
    for (const TKey& key : Typed(" mmol"))
        pair.Press(key);
    EXPECT_FALSE(wholeCell().blockFormat().nonBreakableLines());
    pair.Press(kUndo);
    EXPECT_EQ(wholeCell().text(), "4,5");
    EXPECT_TRUE(wholeCell().blockFormat().nonBreakableLines());
    EXPECT_EQ(pair.EditShown(), pair.PlainShown());
}

// Random keys at random places, some over a selection, in texts with
// tables, merged and nested cells: after every key the editor shows what
// the plain edit shows.
TEST(RichEditTableUndo, RandomKeysAreUndoneAndRedoneAsInAPlainEdit)
{
    const std::vector<TKey> keys = [] {
        std::vector<TKey> all;
        for (const char* text : {"0", "4", "7", ",", ".", "-", "a", "m", "H", " "})
            all.push_back(Char(text));
        all.push_back(Char(QString(QChar(0x2212))));
        for (Qt::KeyboardModifiers mod : {Qt::NoModifier, Qt::ControlModifier}) {
            all.push_back(Key(Qt::Key_Backspace, mod));
            all.push_back(Key(Qt::Key_Delete, mod));
        }
        for (Qt::KeyboardModifiers mod : {Qt::NoModifier, Qt::ShiftModifier}) {
            all.push_back(Key(Qt::Key_Left, mod));
            all.push_back(Key(Qt::Key_Right, mod));
            all.push_back(Key(Qt::Key_Return, mod));
        }
        all.insert(all.end(), 3, kUndo);
        all.insert(all.end(), 2, kRedo);
        all.push_back(kRedoY);
        return all;
    }();
    const std::string texts[] = {LabTable(), NestedAndMerged()};
    constexpr int kSequences = 300, kKeys = 24;
    std::mt19937 random(151);
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution(low, high)(random);
    };
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        SCOPED_TRACE("sequence " + std::to_string(sequence));
        TEditorPair pair(texts[sequence % 2]);
        for (int k = 0; k < kKeys; ++k) {
            if (between(1, 6) == 1) {
                const int last = pair.Document().characterCount() - 1;
                const int at = between(0, last);
                pair.Place(between(1, 3) == 1 ? between(0, last) : at, at);
            }
            const TKey& key = keys[between(0, int(keys.size()) - 1)];
            pair.Press(key);
            ASSERT_EQ(pair.EditShown(), pair.PlainShown())
                << "key " << k << ": " << key.code << " " << key.modifiers.toInt() << " "
                << key.text.toStdString();
        }
    }
}
