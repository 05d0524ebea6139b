#pragma once
// What an RTF document holds that the editor keeps without showing it as
// text: pictures (shown at their size), pictures it cannot decode and
// embedded objects (an empty box of their size), a picture's alternate
// for older readers and hidden text (\v: nothing, no room). Each is one
// character of the document, an inline image, whose resources in the
// document hold the picture shown and the RTF it came as; an edit around
// it keeps it, and the writer puts that RTF back where it stands. Copied
// and pasted inside the document it keeps its name, and so its resources.

#include <QString>

#include <optional>
#include <string>

#include "platform/ui/RtfPicture.h"

class QTextBlock;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;
class QTextFormat;

struct TCarried {
    // A whole group, written back as it is; or, of hidden text, what
    // stood between \v and its end, written back in a group {\v ...}.
    std::string rtf;
    bool hidden = false;
    TShownPicture shown;
};

// Inserts it at the cursor as a character of `format`; answers its name.
QString InsertCarried(QTextCursor& cursor, const QTextCharFormat& format, const TCarried& carried);
// Adds RTF to that of the carried item `name` (an alternate written right
// after its picture).
void AppendCarriedRtf(QTextDocument& document, const QString& name, const std::string& rtf);

// What a character of `format` writes back, when it is a carried item of
// `document` (its RTF, and whether that is hidden text) or a picture the
// document shows otherwise, as one pasted into the editor (a PNG picture
// of its size).
struct TCarriedRtf {
    std::string rtf;
    bool hidden;
};
std::optional<TCarriedRtf> CarriedRtfOf(const QTextDocument& document, const QTextFormat& format);

// Gives `to` the resources of the carried items of `from` that its text
// holds (a part of `from` inserted into it).
void CopyCarried(const QTextDocument& from, QTextDocument& to);

// The text without the characters that stand for pictures, objects and
// hidden text.
QString WithoutCarriers(QString text);
// The document's text without formatting, paragraphs separated by "\n",
// without the characters of pictures, objects and hidden text.
QString ShownText(const QTextDocument& document);
// Moves the cursor (without a selection) over the hidden text right before
// it (`backward`) or right after it, so that a key deleting a character
// deletes one the user sees.
void StepOverHidden(QTextCursor& cursor, bool backward);
// Whether the paragraph shows anything: a character that is not a blank,
// or a picture or box that takes room.
bool ShowsSomething(const QTextBlock& block);
