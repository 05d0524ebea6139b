#pragma once
// Text insertion shared by the findings dialogs: a text in place of a rich
// edit's selection (at the caret when nothing is selected), and the facade's
// text-module picker as its source.

#include <string>

class IZuzOV;
class TRichEdit;

// An empty text, or no edit, changes nothing: the selection stays.
void TextEinfuegen(TRichEdit* edit, const std::string& text);
// The picker's text (empty start text and language); nothing without edit
// or facade, or when the picker was cancelled.
void TextBausteinEinfuegen(TRichEdit* edit, IZuzOV* facade);
