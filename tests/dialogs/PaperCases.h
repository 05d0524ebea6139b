#pragma once
// The findings texts of practices holding tables (tests/data/paper): each
// case a folder of the report's four boxes, read as the tests print them,
// every cell's lines blue, the fonts a case names given each font in turn.

#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

// A box's text of a case of tests/data/paper.
inline std::string CaseFile(const std::string& name, const char* box)
{
    const QString source = qEnvironmentVariable("ORVANO_SOURCE_DIR", ".");
    QFile file(source + "/tests/data/paper/" + QString::fromStdString(name) + "/" + box + ".rtf");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// The RTF with every cell's four lines single and blue, as wide as given
// (3/4 pt where the cell has none): the colour added to its colour table.
inline std::string WithBlueCells(std::string rtf)
{
    if (rtf.rfind("{\\rtf", 0) != 0)
        return rtf;
    std::string blue;
    const std::size_t table = rtf.find("{\\colortbl");
    if (table == std::string::npos) {
        rtf.insert(rtf.find_first_of("\r\n{", 1), "{\\colortbl;\\red0\\green0\\blue255;}");
        blue = "1";
    } else {
        const std::size_t end = rtf.find('}', table);
        blue = std::to_string(std::count(rtf.begin() + table, rtf.begin() + end, ';'));
        rtf.insert(end, "\\red0\\green0\\blue255;");
    }
    static const std::regex kCell(R"(\\cellx-?[0-9]+)");
    static const std::regex kColour(R"(\\brdrcf[0-9]+)");
    static const std::regex kStyle(R"(\\brdr(?:dash|db|dot|dashsm|dashd|dashdd|triple|th|sh)\b)");
    static const std::regex kWidth(R"(\\brdrw[0-9]+)");
    std::string out;
    std::size_t from = 0;
    for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), kCell);
         it != std::sregex_iterator(); ++it) {
        const std::size_t at = std::size_t(it->position());
        const std::size_t row = rtf.rfind("\\trowd", at);
        const std::size_t start = std::max(from, row == std::string::npos ? from : row);
        out += rtf.substr(from, start - from);
        std::string definition = rtf.substr(start, at - start);
        definition = std::regex_replace(definition, kColour, "");
        definition = std::regex_replace(definition, kStyle, "\\brdrs");
        definition = std::regex_replace(definition, kWidth, "$&\\brdrcf" + blue);
        for (const char* side : {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"})
            if (definition.find(side) == std::string::npos)
                definition += std::string(side) + "\\brdrs\\brdrw15\\brdrcf" + blue;
        out += definition + it->str();
        from = at + it->length();
    }
    return out + rtf.substr(from);
}

// The RTF with the fonts its font table names (but Symbol) replaced by
// `font`: as a desktop that gives it `font` for them prints it.
inline std::string NamingFont(const std::string& rtf, const std::string& font)
{
    static const std::regex kNamed(R"((\{\\f[0-9]+\\f(?:nil|roman|swiss|modern)[^ ;]*) [^;]+;)");
    return std::regex_replace(rtf, kNamed, "$1 " + font + ";");
}

// The cases of tests/data/paper, by their folders' names.
inline std::vector<std::string> PaperCases()
{
    const QString source = qEnvironmentVariable("ORVANO_SOURCE_DIR", ".");
    std::vector<std::string> cases;
    for (const QString& name : QDir(source + "/tests/data/paper")
                                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        cases.push_back(name.toStdString());
    return cases;
}
