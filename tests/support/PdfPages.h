#pragma once
// Printed PDF pages read back with poppler: the words of each page with
// their position, and the lines they form. Only where the test binary links
// poppler (ORVANO_HAVE_POPPLER).

#ifdef ORVANO_HAVE_POPPLER

#include <poppler-document.h>
#include <poppler-page.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

struct PrintedText {
    std::string text;
    double leftMm, topMm, rightMm, bottomMm;
};

// The words of each page in poppler's order; no pages when the file cannot
// be read.
inline std::vector<std::vector<PrintedText>> ReadPages(const std::string& file)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file));
    if (!doc)
        return {};
    std::vector<std::vector<PrintedText>> pages;
    for (int i = 0; i < doc->pages(); ++i) {
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        auto& boxes = pages.emplace_back();
        for (const poppler::text_box& box : page->text_list()) {
            const auto utf8 = box.text().to_utf8();
            boxes.push_back({std::string(utf8.begin(), utf8.end()), box.bbox().left() * 25.4 / 72,
                             box.bbox().top() * 25.4 / 72, box.bbox().right() * 25.4 / 72,
                             box.bbox().bottom() * 25.4 / 72});
        }
    }
    return pages;
}

// The width of the file's first page; 0 when it cannot be read.
inline double PageWidthMm(const std::string& file)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file));
    if (!doc || doc->pages() == 0)
        return 0;
    std::unique_ptr<poppler::page> page(doc->create_page(0));
    return page->page_rect().width() * 25.4 / 72;
}

struct PrintedLine {
    std::string text;  // the words joined by single blanks
    double topMm;
};

// The words of one page grouped into lines, top to bottom; words whose tops
// lie within half a millimetre form one line.
inline std::vector<PrintedLine> PageLines(std::vector<PrintedText> words)
{
    std::stable_sort(words.begin(), words.end(), [](const PrintedText& a, const PrintedText& b) {
        return std::abs(a.topMm - b.topMm) >= 0.5 ? a.topMm < b.topMm : a.leftMm < b.leftMm;
    });
    std::vector<PrintedLine> lines;
    for (const PrintedText& w : words) {
        if (lines.empty() || std::abs(w.topMm - lines.back().topMm) >= 0.5)
            lines.push_back({w.text, w.topMm});
        else
            lines.back().text += " " + w.text;
    }
    return lines;
}

#endif
