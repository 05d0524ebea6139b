#pragma once
// Findings texts of many paragraphs whose words are numbered ("k3w12": the
// box's letter, the paragraph, the word), and what a printed PDF holds of
// them: each box's words in reading order, and how many paragraphs came
// through whole. Reading the PDF needs poppler (ORVANO_HAVE_POPPLER).

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/PdfPages.h"

struct NumberedText {
    std::string bytes;               // as stored: plain lines or RTF paragraphs
    std::vector<std::string> words;  // in order
    int paragraphs = 0;
};

// `count` paragraphs of about `chars` characters each (at least one word),
// as plain text lines or as an RTF document of paragraphs.
inline NumberedText MakeNumberedText(char box, int count, int chars, bool rtf)
{
    NumberedText text;
    text.paragraphs = count;
    text.bytes = rtf ? "{\\rtf1 " : "";
    for (int p = 1; p <= count; ++p) {
        std::string paragraph;
        for (int w = 1; w == 1 || paragraph.size() < std::size_t(chars); ++w) {
            const std::string word =
                std::string(1, box) + std::to_string(p) + "w" + std::to_string(w);
            if (w > 1 && paragraph.size() + 1 + word.size() > std::size_t(chars))
                break;
            paragraph += (w > 1 ? " " : "") + word;
            text.words.push_back(word);
        }
        text.bytes += paragraph + (rtf ? "\\par " : "\r\n");
    }
    if (rtf)
        text.bytes += "}";
    return text;
}

#ifdef ORVANO_HAVE_POPPLER

// The numbered words of box `box` on the pages of a PDF file (ReadPages),
// page by page, each page's lines top to bottom and each line's words left
// to right.
inline std::vector<std::string> PrintedWords(const std::vector<std::vector<PrintedText>>& pages,
                                             char box)
{
    std::vector<std::string> words;
    for (const auto& page : pages)
        for (const PrintedLine& line : PageLines(page)) {
            std::istringstream in(line.text);
            for (std::string word; in >> word;)
                if (word.size() > 3 && word[0] == box && word.find('w') != std::string::npos &&
                    std::isdigit(static_cast<unsigned char>(word[1])))
                    words.push_back(word);
        }
    return words;
}

// The paragraphs of `text` of which every word is printed.
inline int ParagraphsPrinted(const NumberedText& text, const std::vector<std::string>& printed)
{
    const std::set<std::string> seen(printed.begin(), printed.end());
    std::set<std::string> missing;
    for (const std::string& word : text.words)
        if (!seen.count(word))
            missing.insert(word.substr(0, word.find('w')));
    return text.paragraphs - int(missing.size());
}

#endif
