#pragma once
// What an RTF document holds that the editor keeps without showing it as
// text: pictures (shown at their size), pictures it cannot decode and
// embedded objects (an empty box of their size), a picture's alternate
// for older readers, hidden text (\v), footnotes and annotations with
// their marks, headers, footers and bookmarks, and the start and end of a
// field's result (the
// field's instruction before it); all but pictures and objects shown as
// nothing that takes no room. Each is one character of the document, an
// inline image, whose resources in the document hold the picture shown
// and the RTF it came as; an edit around it keeps it, and the writer puts
// that RTF back where it stands. Copied and pasted inside the document it
// keeps its name, and so its resources.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/ui/rtf/RtfPicture.h"

class QTextBlock;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;
class QTextFormat;
class QTextImageFormat;
class QVariant;

// How a carried item is written back.
enum class TCarriedKind {
    Group,       // a group, as it came
    Hidden,      // hidden text, in a group {\v ...}
    Unshown,     // a group the editor does not show, as it came
    Mark,        // a control word the editor does not show, in its format
    FieldStart,  // a field up to its result's text, as it came
    FieldEnd,    // what closes the field after its result
};

struct TCarried {
    // A whole group; of hidden text, what stood between \v and its end; of
    // a field's start, the field from its brace to the start of its result.
    std::string rtf;
    TCarriedKind kind = TCarriedKind::Group;
    TShownPicture shown;
    std::string closing;  // of a field's start: the braces its result ends with
};

// Inserts it at the cursor as a character of `format`; answers its name.
QString InsertCarried(QTextCursor& cursor, const QTextCharFormat& format, const TCarried& carried);
// Inserts the end of the result of the field whose start is `start`.
void InsertFieldEnd(QTextCursor& cursor, const QTextCharFormat& format, const QString& start);
// Adds RTF to that of the carried item `name` (an alternate written right
// after its picture).
void AppendCarriedRtf(QTextDocument& document, const QString& name, const std::string& rtf);

// What a character of `format` writes back, when it is a carried item of
// `document` or a picture the document shows otherwise, as one pasted into
// the editor (a PNG picture of its size, a group).
struct TCarriedRtf {
    std::string rtf;  // of a field's end: the closing of its start
    TCarriedKind kind;
    std::string closing;  // of a field's start
    QString field;        // of a field's start or end: the start's name
};
std::optional<TCarriedRtf> CarriedRtfOf(const QTextDocument& document, const QTextFormat& format);
// The RTF a carried picture or object of `document` came as; empty for a
// character of any other format.
QByteArray CarriedPictureRtf(const QTextDocument& document, const QTextFormat& format);
// The positions of the field starts and ends of the document that pair up,
// in the paragraph of either: each end with the last start of its field
// before it not yet paired; a start left open between them pairs with none.
std::set<int> PairedFieldMarks(const QTextDocument& document);

// The image a document's image resource holds (an image, a pixmap, or the
// bytes of a picture file); null for another.
QImage ResourceImage(const QVariant& resource);
// The images of the document (characters of an image format) whose format
// `of` accepts.
int Images(const QTextDocument& document, const std::function<bool(const QTextImageFormat&)>& of);
// The carried pictures of the document that the program does not decode
// (TShownPicture), known where it was read with a budget.
int UndecodablePictures(const QTextDocument& document);

// Gives `to` the resources of the carried items of `from` that its text
// holds (a part of `from` inserted into it).
void CopyCarried(const QTextDocument& from, QTextDocument& to);

// The text without the characters that stand for pictures, objects and
// hidden text.
QString WithoutCarriers(QString text);
// The document's text without formatting, paragraphs separated by "\n",
// without the characters of pictures, objects and hidden text.
QString ShownText(const QTextDocument& document);
// Moves the cursor (without a selection) over the items shown as nothing
// right before it (`backward`) or right after it, so that a key deleting a
// character deletes one the user sees.
void StepOverHidden(QTextCursor& cursor, bool backward);
// Whether the paragraph shows anything: a character that is not a blank,
// or a picture or box that takes room.
bool ShowsSomething(const QTextBlock& block);
