#pragma once
// Findings texts made from a fixed seed, as RTF documents: paragraphs
// plain, justified, right-aligned or centred, some with tab stops (left,
// right, centred, decimal; some past the page or out of order), of short
// words with umlauts and ligatures, numbers with a decimal comma, words
// longer than a line, bold parts inside words, tabs alone and in rows.
// With paragraph formats, paragraphs also have indents (hanging, some past
// the text's width), space before and after, line spacing, list numbers,
// and words are struck out or highlighted. Each comes with the characters
// it is to print, in their order.

#include <QString>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

struct GeneratedText {
    std::string rtf;
    QString printed;  // every character but blanks and tabs, in order
};

// Text of Latin-1 characters as RTF text: CP1252 escapes beyond ASCII.
inline std::string RtfEscaped(const QString& text)
{
    std::string rtf;
    for (unsigned char c : text.toLatin1()) {
        if (c < 0x80) {
            rtf += char(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\'%02x", c);
            rtf += escape;
        }
    }
    return rtf;
}

class TextGenerator {
public:
    explicit TextGenerator(unsigned seed, bool paragraphFormats = false)
        : random_(seed), formats_(paragraphFormats)
    {
    }

    GeneratedText Next()
    {
        GeneratedText text{"{\\rtf1\\ansi\\ansicpg1252 ", {}};
        if (formats_)
            text.rtf += "{\\colortbl ;\\red255\\green255\\blue0;}";
        for (int p = Between(1, 4); p > 0; --p)
            Paragraph(text);
        text.rtf += "}";
        return text;
    }

private:
    int Between(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
    bool OneIn(int n) { return Between(1, n) == 1; }

    void Paragraph(GeneratedText& text)
    {
        static const char* const aligns[] = {"", "", "\\qj", "\\qj", "\\qr", "\\qc"};
        text.rtf += std::string("\\pard") + aligns[Between(0, 5)];
        if (formats_)
            ParagraphFormat(text);
        if (OneIn(2)) {
            static const char* const kinds[] = {"", "\\tqr", "\\tqc", "\\tqdec"};
            for (int s = Between(1, 5); s > 0; --s)
                text.rtf += std::string(kinds[Between(0, 3)]) + "\\tx" +
                            std::to_string(OneIn(8) ? Between(15000, 40000) : Between(200, 13000));
        }
        text.rtf += " ";
        for (int w = Between(3, 120); w > 0; --w) {
            Word(text);
            text.rtf += OneIn(6) ? (OneIn(5) ? "\\tab\\tab " : "\\tab ") : " ";
        }
        text.rtf += "\\par\n";
    }

    void ParagraphFormat(GeneratedText& text)
    {
        const auto twips = [&](const char* word, int low, int high) {
            text.rtf += word + std::to_string(Between(low, high));
        };
        if (OneIn(4)) {
            const int number = Between(1, 12);
            text.rtf += "{\\pntext " + std::to_string(number) + ".\\tab}\\fi-360\\li720";
            text.printed += QString::number(number) + ".";
        } else if (OneIn(2)) {
            const int left = OneIn(10) ? Between(15000, 40000) : Between(0, 3000);
            twips("\\li", left, left);
            twips("\\fi", -std::min(left, 1500), 1000);
            twips("\\ri", 0, OneIn(10) ? 20000 : 2000);
        }
        if (OneIn(3)) {
            twips("\\sb", 0, 600);
            twips("\\sa", 0, 600);
        }
        static const char* const spacings[] = {"\\sl-", "\\sl", "\\slmult1\\sl"};
        if (OneIn(3))
            twips(spacings[Between(0, 2)], 240, 720);
    }

    void Word(GeneratedText& text)
    {
        if (formats_ && OneIn(15)) {
            text.rtf += OneIn(2) ? "{\\strike " : "{\\highlight1 ";
            Word(text);
            text.rtf += "}";
            return;
        }
        if (OneIn(12)) {
            const std::string number =
                std::to_string(Between(0, 999)) + "," + std::to_string(Between(0, 99));
            text.rtf += number;
            text.printed += QString::fromStdString(number);
            return;
        }
        const int length = OneIn(20) ? Between(40, 400) : Between(1, 12);
        const int bold = OneIn(10) ? Between(0, length) : -1;  // a bold part from there
        for (int i = 0; i < length; ++i) {
            if (i == bold)
                text.rtf += "{\\b ";
            Letter(text);
        }
        if (bold >= 0 && bold < length)
            text.rtf += "}";
    }

    void Letter(GeneratedText& text)
    {
        // Letters, the pairs fonts join into ligatures, umlauts.
        static const char* const pieces[] = {"a", "b",    "c",    "d",    "e",    "g",   "h",  "i",
                                             "k", "l",    "m",    "n",    "o",    "p",   "r",  "s",
                                             "t", "u",    "w",    "z",    "fi",   "fl",  "ff", "W",
                                             "T", "\xe4", "\xf6", "\xfc", "\xdf", "\xc4"};
        const QString piece = QString::fromLatin1(pieces[Between(0, 29)]);
        text.rtf += RtfEscaped(piece);
        text.printed += piece;
    }

    std::mt19937 random_;
    bool formats_;
};
