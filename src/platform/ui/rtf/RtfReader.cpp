#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/ui/rtf/Rtf.h"
#include "platform/ui/rtf/RtfCarried.h"
#include "platform/ui/rtf/RtfCharFormat.h"
#include "platform/ui/rtf/RtfCodePage.h"
#include "platform/ui/rtf/RtfKeptFields.h"
#include "platform/ui/rtf/RtfKeptParts.h"
#include "platform/ui/rtf/RtfParagraphFormat.h"
#include "platform/ui/rtf/RtfTableReader.h"
#include "platform/ui/rtf/RtfTabStops.h"

namespace {

constexpr std::size_t kMaxDepth = 1000;
// Tab stops a paragraph takes from its \tx words; a word processor writes
// at most 64.
constexpr std::size_t kMaxTabWords = 256;

// Field: a field's own group, outside its result (no text, its own hidden
// state not that of its result).
enum class TDest { Text, Skip, FontTable, ColorTable, Field };

struct TRtfState {
    TDest Dest = TDest::Text;
    std::size_t GroupStart = 0;  // where its brace stands
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Hidden = false;
    int Font = -1;  // -1: the default font
    int HalfPoints = 24;
    int Color = 0;
    int Highlight = 0;
    TRtfCharExtras Extras;
    int UnicodeSkip = 1;
    Qt::Alignment Align = Qt::AlignLeft;
    TRtfParagraphFormat Paragraph;
    std::vector<TRtfTabStop> Tabs;
    QTextOption::TabType NextTab = QTextOption::LeftTab;  // of the next \tx
    int TableDepth = 0;     // of the paragraph's table (\intbl, \itapN), 0 for none
    bool RowProps = false;  // a row's definition after its cells (\nesttableprops)
};

// A font of the font table: its name, and the code page of its text where
// its character set names one.
struct TRtfFont {
    QString Name;
    std::optional<int> CodePage;
};

// Destinations whose content is not body text.
bool IsSkippedDestination(std::string_view word)
{
    static const std::set<std::string_view> skipped = {"annotation",
                                                       "atnid",
                                                       "author",
                                                       "bkmkend",
                                                       "bkmkstart",
                                                       "colorschememapping",
                                                       "comment",
                                                       "datastore",
                                                       "doccomm",
                                                       "filetbl",
                                                       "fldinst",
                                                       "footer",
                                                       "footerf",
                                                       "footerl",
                                                       "footerr",
                                                       "footnote",
                                                       "generator",
                                                       "header",
                                                       "headerf",
                                                       "headerl",
                                                       "headerr",
                                                       "info",
                                                       "keywords",
                                                       "latentstyles",
                                                       "listoverridetable",
                                                       "listtable",
                                                       "nonshppict",
                                                       "object",
                                                       "operator",
                                                       "pgdsctbl",
                                                       "pict",
                                                       "pn",
                                                       "pntxta",
                                                       "pntxtb",
                                                       "private",
                                                       "revtbl",
                                                       "rsidtbl",
                                                       "stylesheet",
                                                       "subject",
                                                       "themedata",
                                                       "title",
                                                       "xmlnstbl"};
    return skipped.count(word) != 0;
}

// A document filled at one go, as Qt loads a text: without undo steps,
// and laid out once at the end rather than its paragraph on every insertion
// (which made a long paragraph cost the square of its pieces).
class TFilling {
public:
    explicit TFilling(QTextDocument& document)
        : document_(document), undo_(document.isUndoRedoEnabled()), cursor_(&document)
    {
        document_.setUndoRedoEnabled(false);
        cursor_.beginEditBlock();
    }
    ~TFilling()
    {
        cursor_.endEditBlock();
        document_.setUndoRedoEnabled(undo_);
    }
    TFilling(const TFilling&) = delete;
    TFilling& operator=(const TFilling&) = delete;

private:
    QTextDocument& document_;
    const bool undo_;
    QTextCursor cursor_;
};

class TRtfReader {
public:
    // Pictures are decoded only where they are shown, within `pictures`;
    // the groups starting at `textGroups` are read as text, whatever
    // destination they name.
    TRtfReader(std::string_view in, QTextDocument& document, std::optional<TPictureBudget> pictures,
               const std::set<std::size_t>& textGroups)
        : in_(in),
          document_(document),
          cursor_(&document),
          kept_(in, pictures),
          fields_(in),
          textGroups_(textGroups),
          tables_(document)
    {
    }

    void Run()
    {
        document_.clear();
        SetDefaultTabStops(document_, kRtfDefaultTabTwips);
        const TFilling filling(document_);
        cursor_ = QTextCursor(&document_);
        while (pos_ < in_.size())
            Step();
        GiveUpLead();
        Flush();
        EndCutOff();
        EndTables();
        if (!ended_)
            FinishBlock();
        if (trailingPar_ && cursor_.block().length() == 1 && cursor_.block().previous().isValid() &&
            QTextCursor(cursor_.block().previous()).currentFrame() == cursor_.currentFrame())
            cursor_.deletePreviousChar();
    }

    // The starts of the groups that a destination took from the text where
    // a paragraph end was read in them, when the text ends with a group
    // open: a closing brace lost, the text's paragraphs after it went into
    // them.
    std::set<std::size_t> SwallowingGroups() const
    {
        return stack_.empty() ? std::set<std::size_t>() : swallowing_;
    }

private:
    // The text ends inside parts kept as they came: each goes in as if
    // its groups closed there, without an unfinished last word.
    void EndCutOff()
    {
        if (kept_.EndGroup(wholeEnd_, cursor_, CharFormat()))
            trailingPar_ = false;
        if (kept_.EndHiding(wholeEnd_, stack_.size(), cursor_))
            trailingPar_ = false;
        if (fields_.EndAll(wholeEnd_, stack_.size(), cursor_, CharFormat()))
            trailingPar_ = false;
    }

    void Step()
    {
        const char c = in_[pos_++];
        if (state_.Dest == TDest::Skip && c != '{' && c != '}' && c != '\\') {
            if (kept_.Carrying())
                pos_ = kept_.Text(pos_ - 1);  // e.g. picture data
            else if (kept_.Hiding() && static_cast<unsigned char>(c) >= 0x20)
                kept_.HiddenText();  // more than formatting, if not shown
            return;
        }
        switch (c) {
        case '{': OpenGroup(); break;
        case '}': CloseGroup(); break;
        case '\\': ControlSequence(); break;
        case '\r':
        case '\n': break;
        default: TextByte(static_cast<unsigned char>(c)); break;
        }
    }

    void OpenGroup()
    {
        GiveUpLead();
        Flush();
        if (stack_.size() >= kMaxDepth)
            throw ERtfError("RTF-Dokument ist zu tief verschachtelt");
        stack_.push_back(state_);
        state_.GroupStart = pos_ - 1;
        kept_.Open();
    }

    void CloseGroup()
    {
        GiveUpLead();
        Flush();
        skipChars_ = 0;  // a \uN's fallback ends with its group
        if (state_.Dest == TDest::FontTable)
            CommitFont();
        // Hidden text started in the group ends with it (and goes on
        // after it where the text around is hidden too).
        if (kept_.HidingFrom(stack_.size()))
            EndHiding(pos_ - 1);
        if (stack_.empty()) {
            ResumeHiding();  // after a stray closing brace
            return;
        }
        if (kept_.CloseGroup(pos_, cursor_, CharFormat()))
            trailingPar_ = false;
        if (fields_.CloseGroup(pos_, stack_.size(), cursor_, CharFormat()))
            trailingPar_ = false;
        if (stack_.size() == 1 && state_.Dest == TDest::Text) {
            // The document ends: its last paragraph keeps the properties
            // it has, with or without a \par.
            EndTables();
            FinishBlock();
            ended_ = true;
        }
        state_ = stack_.back();
        stack_.pop_back();
        ResumeHiding();
    }

    void ResumeHiding()
    {
        if (state_.Hidden && !kept_.Hiding())
            StartHiding();
    }

    void TextByte(unsigned char byte)
    {
        if (byte < 0x20 && byte != '\t')
            return;
        if (SkipForUnicode())
            return;
        if (byte < 0x80 && state_.Dest == TDest::Text && !kept_.Hiding() && ReadsAscii()) {
            pending_ += QLatin1Char(static_cast<char>(byte));
            trailingPar_ = false;
            return;
        }
        AddText(Decode(byte));
    }

    // Whether the bytes are text: the body's, or a font's name.
    bool IsText() const { return state_.Dest == TDest::Text || state_.Dest == TDest::FontTable; }

    // The code page the text now is in: its font's, else the document's.
    int CodePage() const
    {
        if (state_.Dest == TDest::FontTable)
            return DefiningCodePage().value_or(codePage_);
        const TRtfFont* font = FontOf(state_.Font >= 0 ? state_.Font : defaultFont_);
        return font ? font->CodePage.value_or(codePage_) : codePage_;
    }

    bool ReadsAscii()
    {
        decoder_.SetCodePage(CodePage());
        return decoder_.ReadsAscii();
    }

    QString Decode(unsigned char byte)
    {
        if (!IsText())
            return Cp1252ToQString(byte);
        decoder_.SetCodePage(CodePage());
        return decoder_.Read(byte);
    }

    // A lead byte whose trail did not follow.
    void GiveUpLead()
    {
        const QString rest = decoder_.Flush();
        if (!rest.isEmpty())
            AddText(rest);
    }

    bool SkipForUnicode()
    {
        if (skipChars_ == 0)
            return false;
        --skipChars_;
        return true;
    }

    void ControlSequence()
    {
        if (pos_ >= in_.size()) {
            wholeEnd_ = pos_ - 1;  // a lone backslash at the end
            return;
        }
        const char c = in_[pos_];
        if (IsAsciiLetter(c)) {
            ControlWord();
            return;
        }
        ++pos_;
        if (c == '\'') {
            HexEscape();
            return;
        }
        if (c == '\\' || c == '{' || c == '}') {
            TextByte(static_cast<unsigned char>(c));  // a double-byte character's trail too
            return;
        }
        GiveUpLead();
        Flush();
        if (c == '*') {
            TakeDestination(TDest::Skip);
            return;
        }
        if (c == '\r' || c == '\n') {
            Paragraph();
            return;
        }
        if (SkipForUnicode())
            return;
        switch (c) {
        case '~': AddText(QString(QChar(0x00A0))); break;
        case '_': AddText(QString(QChar(0x2011))); break;
        default: break;  // \- optional hyphen, \| \: index marks
        }
    }

    static bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    void HexEscape()
    {
        int value = 0;
        for (int i = 0; i < 2; ++i) {
            if (pos_ >= in_.size())
                return;
            const int digit = HexDigitValue(in_[pos_]);
            if (digit < 0)
                return;  // damaged escape: dropped
            value = value * 16 + digit;
            ++pos_;
        }
        if (SkipForUnicode() || (value < 0x20 && value != '\t'))
            return;  // a control character is no text, as a raw one
        AddText(Decode(static_cast<unsigned char>(value)));
    }

    void ControlWord()
    {
        const std::size_t start = pos_;
        wordStart_ = start - 1;
        while (pos_ < in_.size() && IsAsciiLetter(in_[pos_]) && pos_ - start < 32)
            ++pos_;
        const std::string_view word = in_.substr(start, pos_ - start);
        bool hasParam = false;
        bool negative = false;
        long long param = 0;
        if (pos_ < in_.size() && in_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && IsDigit(in_[pos_])) {
            hasParam = true;
            if (param < 100000000)
                param = param * 10 + (in_[pos_] - '0');
            ++pos_;
        }
        if (negative)
            param = -param;
        if (pos_ < in_.size() && in_[pos_] == ' ')
            ++pos_;
        GiveUpLead();
        if (word != "u")
            Flush();  // the two halves of a surrogate pair stay together
        Apply(word, hasParam, static_cast<int>(param));
    }

    void Apply(std::string_view word, bool hasParam, int param)
    {
        const bool on = !hasParam || param != 0;
        kept_.Word(word, hasParam, param);
        if (TableWord(word, hasParam, param))
            return;
        if (word == "par" || word == "sect" || word == "page")
            return Paragraph();
        if (word == "line")
            return Special(QChar::LineSeparator);
        if (word == "tab")
            return Special(QChar('\t'));
        if (word == "u") {
            if (hasParam)
                Unicode(param);
            return;
        }
        if (word == "uc") {
            state_.UnicodeSkip = std::max(param, 0);
            return;
        }
        if (word == "bin") {
            const std::size_t size = std::max(param, 0);
            if (size > in_.size() - pos_)
                wholeEnd_ = wordStart_;  // its bytes cut off
            kept_.Binary(in_.substr(pos_, size));
            pos_ = std::min(pos_ + size, in_.size());
            return;
        }
        if (word == "b") {
            state_.Bold = on;
            return;
        }
        if (word == "i") {
            state_.Italic = on;
            return;
        }
        if (word == "strike") {
            state_.Extras.Strike = on;
            if (!on)
                state_.Extras.DoubleStrike = false;  // \strike0 ends either
            return;
        }
        if (word == "striked") {
            state_.Extras.DoubleStrike = on;
            return;
        }
        if (word == "super" || word == "sub" || word == "nosupersub") {
            state_.Extras.Script = word == "super" ? TRtfScript::Super
                                   : word == "sub" ? TRtfScript::Sub
                                                   : TRtfScript::Normal;
            return;
        }
        if (word == "up" || word == "dn") {
            constexpr int kDefaultRaise = 6;
            const int raise = hasParam ? param : kDefaultRaise;
            state_.Extras.Raise = word == "up" ? raise : -raise;
            return;
        }
        if (word == "caps" || word == "scaps") {
            const TRtfCaps caps = word == "caps" ? TRtfCaps::All : TRtfCaps::Small;
            if (on)
                state_.Extras.Caps = caps;
            else if (state_.Extras.Caps == caps)
                state_.Extras.Caps = TRtfCaps::None;
            return;
        }
        if (word == "highlight") {
            state_.Highlight = param;
            return;
        }
        if (word == "chcbpat" || word == "cb") {
            state_.Extras.Background = param;
            return;
        }
        if (word == "v")
            return Hide(on);
        if (word == "ulnone") {
            state_.Underline = false;
            return;
        }
        if (word == "ul" || word == "uld" || word == "uldb" || word == "ulth" || word == "ulw" ||
            word == "uldash" || word == "ulwave") {
            state_.Underline = on;
            return;
        }
        if (word == "fs") {
            state_.HalfPoints = hasParam && param > 0 ? param : 24;
            return;
        }
        if (word == "cf") {
            state_.Color = param;
            return;
        }
        if (word == "f")
            return Font(param);
        if (DocumentWord(word, hasParam, param))
            return;
        if (word == "fcharset" || word == "cpg") {
            if (state_.Dest != TDest::FontTable)
                return;
            if (word == "cpg")
                definingCpg_ = param;
            else
                definingCharset_ = CodePageOfCharset(param);
            return;
        }
        if (ReadParagraphWord(word, param, state_.Paragraph))
            return;
        if (word == "plain")
            return Plain();
        if (word == "pard") {
            state_.Align = Qt::AlignLeft;
            state_.Paragraph = {};
            state_.Tabs.clear();
            state_.NextTab = QTextOption::LeftTab;
            state_.TableDepth = 0;
            return;
        }
        if (word == "tqr" || word == "tqc" || word == "tqdec") {
            state_.NextTab = word == "tqr"   ? QTextOption::RightTab
                             : word == "tqc" ? QTextOption::CenterTab
                                             : QTextOption::DelimiterTab;
            return;
        }
        if (word == "tx" || word == "tb") {  // a bar (\tb) is not drawn
            if (word == "tx" && hasParam && state_.Tabs.size() < kMaxTabWords)
                state_.Tabs.push_back({param, state_.NextTab});
            state_.NextTab = QTextOption::LeftTab;
            return;
        }
        if (word == "ql") {
            state_.Align = Qt::AlignLeft;
            return;
        }
        if (word == "qr") {
            state_.Align = Qt::AlignRight;
            return;
        }
        if (word == "qc") {
            state_.Align = Qt::AlignHCenter;
            return;
        }
        if (word == "qj") {
            state_.Align = Qt::AlignJustify;
            return;
        }
        if (word == "red")
            return ColorPart(0, param);
        if (word == "green")
            return ColorPart(1, param);
        if (word == "blue")
            return ColorPart(2, param);
        if (word == "field" || word == "fldrslt")
            return Field(word);
        if (state_.Dest == TDest::Text && !kept_.Hiding() &&
            kept_.Mark(word, cursor_, CharFormat())) {
            trailingPar_ = false;
            return;
        }
        if (KeepsGroup() && kept_.StartGroup(word, wordStart_, stack_.back().UnicodeSkip)) {
            state_.Dest = TDest::Skip;
            return;
        }
        if (IsSkippedDestination(word)) {
            TakeDestination(TDest::Skip);
            return;
        }
        static const std::map<std::string_view, char16_t> symbols = {
            {"emdash", 0x2014},    {"endash", 0x2013},    {"lquote", 0x2018}, {"rquote", 0x2019},
            {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"bullet", 0x2022}, {"emspace", 0x2003},
            {"enspace", 0x2002},   {"qmspace", 0x2005}};
        const auto symbol = symbols.find(word);
        if (symbol != symbols.end())
            Special(QChar(symbol->second));
    }

    // A word of the whole document: its tables of fonts and colours, its
    // code page, default font and tab stops. Read only in the text shown:
    // in hidden text or a part skipped or kept unshown it would change the
    // text after it, which the writer writes in the document's own.
    bool DocumentWord(std::string_view word, bool hasParam, int param)
    {
        static const std::map<std::string_view, int> charsets = {
            {"ansi", kCp1252}, {"mac", 10000}, {"pc", 437}, {"pca", 850}};
        const auto charset = charsets.find(word);
        if (word != "fonttbl" && word != "colortbl" && word != "deftab" && word != "deff" &&
            word != "ansicpg" && charset == charsets.end())
            return false;
        if (state_.Dest != TDest::Text || kept_.Hiding())
            return true;
        if (word == "fonttbl")
            TakeDestination(TDest::FontTable);
        else if (word == "colortbl")
            TakeDestination(TDest::ColorTable);
        else if (word == "deftab")
            SetDefaultTabStops(document_, hasParam ? param : kRtfDefaultTabTwips);
        else if (word == "deff")
            defaultFont_ = param;
        else if (word != "ansicpg")
            codePage_ = charset->second;
        else if (hasParam)
            codePage_ = param;
        return true;
    }

    // A field starts, right after its brace, in the text; its result
    // starts, in the field's own group: each kept where it starts.
    void Field(std::string_view word)
    {
        if (word == "field" && state_.Dest == TDest::Text && !kept_.Hiding() && !stack_.empty() &&
            wordStart_ == state_.GroupStart + 1) {
            fields_.Start(state_.GroupStart, stack_.size(), stack_.back().UnicodeSkip);
            state_.Dest = TDest::Field;
        } else if (word == "fldrslt" && state_.Dest == TDest::Field && fields_.AwaitsResult()) {
            fields_.StartResult(pos_, stack_.size(), state_.UnicodeSkip, cursor_, CharFormat());
            trailingPar_ = false;
            state_.Dest = TDest::Text;
        }
    }

    void Special(QChar ch)
    {
        if (!SkipForUnicode())
            AddText(QString(ch));
    }

    void Unicode(int code)
    {
        if (code < 0)
            code += 65536;
        // The character that stands for a kept part is none of the text.
        if ((code >= 0x20 || code == '\t') && code <= 0xFFFF &&
            code != QChar::ObjectReplacementCharacter)
            AddText(QString(QChar(static_cast<char16_t>(code))));
        skipChars_ = state_.UnicodeSkip;
    }

    void Font(int index)
    {
        if (state_.Dest == TDest::FontTable) {
            CommitFont();
            definingFont_ = index;
        } else {
            state_.Font = index;
        }
    }

    void Plain()
    {
        Hide(false);
        const TRtfState fresh;
        state_.Bold = fresh.Bold;
        state_.Italic = fresh.Italic;
        state_.Underline = fresh.Underline;
        state_.Font = fresh.Font;
        state_.HalfPoints = fresh.HalfPoints;
        state_.Color = fresh.Color;
        state_.Highlight = fresh.Highlight;
        state_.Extras = fresh.Extras;
    }

    void ColorPart(int component, int value)
    {
        if (state_.Dest != TDest::ColorTable)
            return;
        rgb_[component] = std::clamp(value, 0, 255);
        colorSet_ = true;
    }

    void AddText(const QString& text)
    {
        switch (state_.Dest) {
        case TDest::Text:
            if (kept_.Hiding()) {
                kept_.HiddenText();
                break;
            }
            pending_ += text;
            trailingPar_ = false;
            break;
        case TDest::FontTable:
            for (QChar ch : text) {
                if (ch == ';')
                    CommitFont();
                else
                    fontName_ += ch;
            }
            break;
        case TDest::ColorTable:
            for (QChar ch : text)
                if (ch == ';') {
                    colors_.push_back(colorSet_ ? QColor(rgb_[0], rgb_[1], rgb_[2]) : QColor());
                    rgb_ = {0, 0, 0};
                    colorSet_ = false;
                }
            break;
        case TDest::Skip:
        case TDest::Field: break;
        }
    }

    void CommitFont()
    {
        const QString name = fontName_.trimmed();
        if (definingFont_ >= 0 && !name.isEmpty())
            fonts_[definingFont_] = {name, FontCodePage(name)};
        fontName_.clear();
        definingFont_ = -1;
        definingCharset_.reset();
        definingCpg_.reset();
    }

    // The code page of the font being defined: its \cpgN, else its
    // character set's. Of the symbol set, only the Symbol font's bytes are
    // known characters; another's (a picture font's) read as CP1252.
    std::optional<int> FontCodePage(const QString& name) const
    {
        if (definingCpg_)
            return definingCpg_;
        if (definingCharset_ != kSymbolCodePage)
            return definingCharset_;
        return name.compare(QStringLiteral("Symbol"), Qt::CaseInsensitive) == 0 ? kSymbolCodePage
                                                                                : kCp1252;
    }

    // The bytes of the name of the font being defined.
    std::optional<int> DefiningCodePage() const
    {
        if (definingCpg_)
            return definingCpg_;
        return definingCharset_ != kSymbolCodePage ? definingCharset_ : std::nullopt;
    }

    // The colour table's entry `index` (1 the first); none for 0, and for
    // an entry the table lacks or leaves unset.
    std::optional<QColor> TableColor(int index) const
    {
        if (index <= 0 || index >= static_cast<int>(colors_.size()) || !colors_[index].isValid())
            return std::nullopt;
        return colors_[index];
    }

    const TRtfFont* FontOf(int index) const
    {
        const auto font = fonts_.find(index);
        return font != fonts_.end() ? &font->second : nullptr;
    }

    // The font the text is shown in: its own; the characters of the Symbol
    // font in the document's default font.
    const TRtfFont* ShownFont() const
    {
        const TRtfFont* font = FontOf(state_.Font >= 0 ? state_.Font : defaultFont_);
        if (font && font->CodePage == kSymbolCodePage)
            font = FontOf(defaultFont_);
        return font && font->CodePage != kSymbolCodePage ? font : nullptr;
    }

    QTextCharFormat CharFormat() const
    {
        QTextCharFormat format;
        if (const TRtfFont* font = ShownFont())
            format.setFontFamilies(QStringList{font->Name});
        format.setFontPointSize(state_.HalfPoints / 2.0);
        format.setFontWeight(state_.Bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(state_.Italic);
        format.setFontUnderline(state_.Underline);
        SetCharExtras(format, state_.Extras, state_.HalfPoints);
        if (const std::optional<QColor> color = TableColor(state_.Color))
            format.setForeground(*color);
        if (const std::optional<QColor> highlight = TableColor(state_.Highlight))
            format.setBackground(*highlight);
        else if (const std::optional<QColor> shading = TableColor(state_.Extras.Background))
            format.setBackground(*shading);
        return format;
    }

    void Flush()
    {
        if (pending_.isEmpty())
            return;
        cursor_.insertText(pending_, CharFormat());
        pending_.clear();
    }

    void FinishBlock()
    {
        QTextBlockFormat format = cursor_.blockFormat();
        format.setAlignment(state_.Align);
        SetParagraphFormat(format, state_.Paragraph, state_.Tabs,
                           document_.defaultTextOption().tabStopDistance());
        cursor_.setBlockFormat(format);
    }

    // The group's content is no text: unless it is one to read as text, or
    // a field's own group, which stays the field's.
    void TakeDestination(TDest dest)
    {
        if (!fields_.Owns(stack_.size()) && textGroups_.count(state_.GroupStart) == 0)
            state_.Dest = dest;
    }

    // A paragraph end where a destination took the text: the outermost
    // group that took it, unless a field's own group holds it (which is
    // kept whole, its result read from the group the field names).
    void NoteSwallowing()
    {
        bool inText = !stack_.empty() && stack_.front().Dest == TDest::Text;
        for (std::size_t level = 1; level <= stack_.size(); ++level) {
            const TRtfState& group = level < stack_.size() ? stack_[level] : state_;
            if (group.Dest != TDest::Text && group.Dest != TDest::Field) {
                if (inText)
                    swallowing_.insert(group.GroupStart);
                return;
            }
            inText = group.Dest == TDest::Text;
        }
    }

    void Paragraph()
    {
        skipChars_ = 0;  // a paragraph end is never a \u fallback
        if (state_.Dest != TDest::Text) {
            if (!kept_.Carrying() && !kept_.Hiding())
                NoteSwallowing();
            return;
        }
        if (kept_.Hiding()) {
            kept_.HiddenText();
            return;
        }
        Flush();
        tables_.End(state_.TableDepth, Colors());
        FinishBlock();
        tables_.ParagraphEnd(state_.TableDepth, cursor_);
        cursor_.insertBlock();
        trailingPar_ = true;
    }

    // A word of tables (RtfTableReader.h); whether it was one. Their cells
    // and rows end, and their rows are defined, in the text shown (a row's
    // definition after its cells too).
    bool TableWord(std::string_view word, bool hasParam, int param)
    {
        const bool shown = state_.Dest == TDest::Text && !kept_.Hiding();
        const int depth = state_.TableDepth;
        if (word == "intbl" || word == "itap") {
            state_.TableDepth =
                word == "intbl" ? std::max(depth, 1) : std::clamp(param, 0, kRtfMaxTableDepth);
            if (shown && state_.TableDepth > 0)
                tables_.InTable(state_.TableDepth, cursor_);
        } else if (word == "cell" || word == "nestcell") {
            if (shown)
                CellEnd(word == "cell" ? 1 : std::max(depth, 2));
            else if (kept_.Hiding())
                kept_.HiddenText();
        } else if (word == "row" || word == "nestrow") {
            // A row's text after its last cell is a cell of its own.
            if (shown && word == "row" && cursor_.block().length() > 1)
                CellEnd(1);
            if (shown || state_.RowProps)
                tables_.RowEnd(word == "row" ? 1 : std::max(depth, 2));
        } else if (word == "nesttableprops") {
            // Its group opened in the text shown (after \*, which skips it).
            state_.RowProps = !stack_.empty() && stack_.back().Dest == TDest::Text &&
                              !kept_.Hiding() && !kept_.Carrying();
        } else if (word == "nonesttables") {
            TakeDestination(TDest::Skip);  // the text of readers of no tables in tables
        } else {
            return (shown || state_.RowProps) &&
                   tables_.DefinitionWord(word, hasParam, param, std::max(depth, 1));
        }
        return true;
    }

    // The paragraph ends the cell of the table `depth` deep; tables inside
    // the cell end before it.
    void CellEnd(int depth)
    {
        skipChars_ = 0;
        tables_.End(depth, Colors());
        FinishBlock();
        tables_.CellEnd(depth, cursor_);
        cursor_.insertBlock();
        trailingPar_ = false;
    }

    // The text ends: its tables end, a cell left open with the text of its
    // last paragraph.
    void EndTables()
    {
        tables_.End(state_.TableDepth, Colors());
        if (state_.TableDepth > 0 && cursor_.block().length() > 1)
            tables_.ParagraphEnd(state_.TableDepth, cursor_);
        tables_.End(0, Colors());
    }

    TRtfColors Colors() const
    {
        return [this](int index) { return TableColor(index); };
    }

    // A group of the text may be kept as it came (not one of a group
    // skipped or of hidden text, nor the document itself, nor a field's
    // own group, which is kept as the field).
    bool KeepsGroup() const
    {
        return !kept_.Hiding() && stack_.size() >= 2 && stack_.back().Dest == TDest::Text &&
               !fields_.Owns(stack_.size());
    }

    void Hide(bool on)
    {
        if (state_.Dest == TDest::Field)
            return;  // a field's own group hides not its result
        const bool was = state_.Hidden;
        state_.Hidden = on;
        if (!was && on)
            StartHiding();
        else if (was && !on)
            EndHiding(wordStart_);
    }

    void StartHiding()
    {
        if (state_.Dest == TDest::Text)
            kept_.StartHiding(pos_, stack_.size(), CharFormat(), state_.UnicodeSkip);
    }

    void EndHiding(std::size_t end)
    {
        if (kept_.EndHiding(end, stack_.size(), cursor_))
            trailingPar_ = false;
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    QTextDocument& document_;
    QTextCursor cursor_;
    TRtfState state_;
    std::vector<TRtfState> stack_;
    QString pending_;
    std::map<int, TRtfFont> fonts_;
    int defaultFont_ = 0;
    int definingFont_ = -1;
    std::optional<int> definingCharset_;  // the code page of its \fcharsetN
    std::optional<int> definingCpg_;      // its \cpgN
    int codePage_ = kCp1252;              // the document's
    TRtfTextDecoder decoder_;
    QString fontName_;
    std::vector<QColor> colors_;
    std::array<int, 3> rgb_{0, 0, 0};
    bool colorSet_ = false;
    int skipChars_ = 0;
    bool trailingPar_ = false;
    bool ended_ = false;                 // the document's group is closed
    std::size_t wordStart_ = 0;          // of the last control word
    std::size_t wholeEnd_ = in_.size();  // where the last whole word of the text ends
    TKeptParts kept_;
    TKeptFields fields_;
    const std::set<std::size_t>& textGroups_;
    std::set<std::size_t> swallowing_;  // groups that took a paragraph end
    TRtfTables tables_;
};

// Windows line ends (CR LF, or a lone CR) become paragraph ends; other
// control characters but the tab are no text, as in RTF, nor the character
// that stands for a kept part.
QString PlainTextOf(std::string_view bytes)
{
    QString text = IsValidUtf8(bytes)
                       ? QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))
                       : QString::fromStdString(Utf8FromCp1252(bytes));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    text.removeIf([](QChar ch) {
        return (ch < QChar(0x20) && ch != '\t' && ch != '\n') ||
               ch == QChar::ObjectReplacementCharacter;
    });
    return text;
}

}  // namespace

bool IsRtf(std::string_view bytes)
{
    const std::size_t start = bytes.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && bytes.substr(start, 5) == "{\\rtf";
}

namespace {

void Read(std::string_view bytes, QTextDocument& document, std::optional<TPictureBudget> pictures)
{
    if (!IsRtf(bytes)) {
        document.clear();  // its resources too
        SetDefaultTabStops(document, kRtfDefaultTabTwips);
        document.setPlainText(PlainTextOf(bytes));
        return;
    }
    // Groups left open at the end that took the text's paragraphs are read
    // again as text, so that what they took is shown and kept.
    constexpr int kMaxReadings = 4;
    std::set<std::size_t> textGroups;
    for (int reading = 0; reading < kMaxReadings; ++reading) {
        TRtfReader reader(bytes, document, pictures, textGroups);
        reader.Run();
        const std::size_t before = textGroups.size();
        textGroups.merge(reader.SwallowingGroups());
        if (textGroups.size() == before)
            return;
    }
}

}  // namespace

void RtfToDocument(std::string_view bytes, QTextDocument& document)
{
    Read(bytes, document, TPictureBudget());
}

void RtfToDocument(std::string_view bytes, QTextDocument& document, const TPictureBudget& pictures)
{
    Read(bytes, document, pictures);
}

QString RtfToPlainText(std::string_view bytes)
{
    QTextDocument document;
    Read(bytes, document, std::nullopt);
    return ShownText(document);
}
