/*
 * Reads and writes INI files as lists of lines, so that an edit touches just the lines it is
 * about. A cache shared by all TIniFile objects gives out the parsed lines by path: reads take a
 * constant view of them, and changes are handed over as functions that edit the lines and tell
 * whether anything changed. Typed reads and writes go through the string ones, where a missing
 * entry falls back to the default. Lookups by name stop at the first section and the first entry
 * that match.
 */
#include "platform/sys/IniFile.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Paths.h"
#include "platform/sys/SettingsCache.h"

namespace {

// A value in matching quotes loses them, as the system's INI reader does.
std::string Unquoted(std::string v)
{
    // At least two characters, so that a lone quote, which is both front and back, stays.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The file's lines, edited in place so that comments and order survive.
class IniLines {
public:
    explicit IniLines(std::string_view text)
    {
        // The byte order mark would otherwise hide a section header on the first line; Text does
        // not write it back.
        if (text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        TStringList list;
        // Text that is not valid UTF-8 is taken for Windows-1252 and converted, so an edited file
        // is written back as UTF-8.
        list.SetText(IsValidUtf8(text) ? std::string(text) : Utf8FromCp1252(text));
        lines_ = list.ToVector();
    }

    std::string Text() const
    {
        std::string out;
        for (const std::string& l : lines_)
            out += l + "\r\n";
        return out;
    }

    static std::optional<std::string> SectionName(const std::string& line)
    {
        std::string t = Trim(line);
        if (t.size() < 2 || t.front() != '[' || t.back() != ']')
            return std::nullopt;
        return Trim(std::string_view(t).substr(1, t.size() - 2));
    }

    // Line index of the section header, or -1.
    int FindSection(std::string_view section) const
    {
        const std::string wanted = Trim(section);
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            auto name = SectionName(lines_[i]);
            if (name && SameText(*name, wanted))
                return int(i);
        }
        return -1;
    }

    // One past the section's last line.
    int SectionEnd(int header) const
    {
        // A section runs to the next header or the end of the file, so comments and blank lines
        // before that header belong to it.
        std::size_t i = std::size_t(header) + 1;
        while (i < lines_.size() && !SectionName(lines_[i]))
            ++i;
        return int(i);
    }

    // Calls fn(index, ident, value) for each ident=value line of the section.
    void ForEachEntry(
        std::string_view section,
        const std::function<bool(int, const std::string&, const std::string&)>& fn) const
    {
        int h = FindSection(section);
        if (h < 0)
            return;
        for (int i = h + 1, end = SectionEnd(h); i < end; ++i) {
            const std::string& l = lines_[std::size_t(i)];
            std::string t = Trim(l);
            if (t.empty() || t[0] == ';')
                continue;
            // Split at the first '=', so a value may hold more of them: "a=b=c" is a with "b=c".
            std::size_t eq = l.find('=');
            if (eq == std::string::npos)
                continue;
            if (!fn(i, Trim(std::string_view(l).substr(0, eq)),
                    Unquoted(Trim(std::string_view(l).substr(eq + 1)))))
                return;
        }
    }

    // Gives the line index, or -1. value may be null, and is left alone when nothing matches;
    // returning false from the function ends the walk at the first match.
    int FindEntry(std::string_view section, std::string_view ident, std::string* value) const
    {
        int found = -1;
        const std::string wanted = Trim(ident);
        ForEachEntry(section, [&](int i, const std::string& id, const std::string& v) {
            if (!SameText(id, wanted))
                return true;
            found = i;
            if (value)
                *value = v;
            return false;
        });
        return found;
    }

    // Replaces the entry's line where it is, else adds it to the section, else adds the section at
    // the file's end.
    void Write(std::string_view section, std::string_view ident, std::string_view value)
    {
        std::string line = std::string(ident) + "=" + std::string(value);
        int i = FindEntry(section, ident, nullptr);
        if (i >= 0) {
            lines_[std::size_t(i)] = line;
            return;
        }
        int h = FindSection(section);
        if (h < 0) {
            // A blank line sets the new section apart, unless the file is empty or ends with one.
            if (!lines_.empty() && !Trim(lines_.back()).empty())
                lines_.push_back({});
            lines_.push_back("[" + std::string(section) + "]");
            lines_.push_back(line);
            return;
        }
        int end = SectionEnd(h);
        // Steps back over blank lines so that the entry joins the others: with the header at 4,
        // entries at 5 and 6 and a blank at 7, end goes from 8 to 7.
        while (end > h + 1 && Trim(lines_[std::size_t(end - 1)]).empty())
            --end;
        lines_.insert(lines_.begin() + end, line);
    }

    // Takes the header and everything up to the next one, comments included; an unknown section
    // changes nothing.
    void EraseSection(std::string_view section)
    {
        int h = FindSection(section);
        if (h >= 0)
            lines_.erase(lines_.begin() + h, lines_.begin() + SectionEnd(h));
    }

    void DeleteKey(std::string_view section, std::string_view ident)
    {
        int i = FindEntry(section, ident, nullptr);
        if (i >= 0)
            lines_.erase(lines_.begin() + i);
    }

    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

bool HasFolder(const std::string& name)
{
    return name.find('/') != std::string::npos;
}

}  // namespace

TIniFile::TIniFile(std::string fileName)
    : path_(HasFolder(fileName) ? std::move(fileName) : SettingsFolder() + "/" + fileName)
{
    // An empty name yields the settings folder with a slash at the end, so the second test catches
    // it too.
    if (path_.empty() || path_.back() == '/')
        throw EIniFileException("Ungültiger Name einer INI-Datei: " + path_);
}

namespace {
TSettingsCache<IniLines>& Cache()
{
    // Built on first use and shared by the process; the two functions parse a file's text and turn
    // the lines back into it.
    static TSettingsCache<IniLines> cache(
        [](std::string_view text, const std::string&) { return IniLines(text); },
        [](const IniLines& lines) { return lines.Text(); });
    return cache;
}

std::shared_ptr<const IniLines> Load(const std::string& path)
{
    return Cache().Read(path);
}

// change may run more than once, and later in a batch: it owns what it uses.
void Edit(const std::string& path, std::function<void(IniLines&)> change)
{
    Cache().Update(path, [change = std::move(change)](IniLines& lines) {
        // The copy lets the cache learn whether the lines really differ, so that writing the same
        // line again counts as no change.
        const std::vector<std::string> before = lines.Lines();
        change(lines);
        return lines.Lines() != before;
    });
}
}  // namespace

std::string TIniFile::ReadString(std::string_view section, std::string_view ident,
                                 std::string_view def) const
{
    std::string value;
    // An entry that is there but empty gives "", not def.
    return Load(path_)->FindEntry(section, ident, &value) >= 0 ? value : std::string(def);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view ident, int def) const
{
    // The empty text of a missing entry is no number, so def comes back for it as for a value that
    // does not parse.
    return StrToIntDef(ReadString(section, ident, ""), def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool def) const
{
    // Goes by number: 0 is false, other numbers are true, and a word such as "true" gives def.
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(std::string_view section, std::string_view ident, double def) const
{
    return StrToFloatDef(ReadString(section, ident, ""), def);
}

void TIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value)
{
    // Names are stored trimmed, as they are read; a name must not turn its
    // line into a comment, a section header or more lines.
    const std::string sec = Trim(section);
    const std::string id = Trim(ident);
    // A '=' in the name would move the split when the line is read back: "a=b" set to 1 would read
    // as a with "b=1".
    if (sec.empty() || id.empty() || id.front() == ';' || id.front() == '[' ||
        value.find_first_of("\r\n") != std::string_view::npos ||
        sec.find_first_of("\r\n") != std::string::npos ||
        id.find_first_of("=\r\n") != std::string::npos)
        throw EIniFileException("Ungültiger Eintrag für " + path_);
    Edit(path_, [sec, id, value = std::string(value)](IniLines& l) { l.Write(sec, id, value); });
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, int value)
{
    WriteString(section, ident, IntToStr(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value)
{
    WriteString(section, ident, value ? "1" : "0");
}

void TIniFile::WriteFloat(std::string_view section, std::string_view ident, double value)
{
    WriteString(section, ident, FloatToStr(value));
}

bool TIniFile::SectionExists(std::string_view section) const
{
    return Load(path_)->FindSection(section) >= 0;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view ident) const
{
    return Load(path_)->FindEntry(section, ident, nullptr) >= 0;
}

void TIniFile::ReadSection(std::string_view section, TStringList& idents) const
{
    idents.Clear();
    Load(path_)->ForEachEntry(section, [&](int, const std::string& id, const std::string&) {
        idents.Add(id);
        return true;
    });
}

void TIniFile::ReadSections(TStringList& sections) const
{
    sections.Clear();
    // The pointer is held in a variable because the loop would not keep a temporary alive, and the
    // lines could go away under it.
    const auto lines = Load(path_);
    for (const std::string& line : lines->Lines())
        if (auto name = IniLines::SectionName(line))
            sections.Add(*name);
}

void TIniFile::ReadSectionValues(std::string_view section, TStringList& values) const
{
    values.Clear();
    Load(path_)->ForEachEntry(section, [&](int, const std::string& id, const std::string& v) {
        // Values come without their quotes and names trimmed, so the text can differ from the
        // file's line.
        values.Add(id + "=" + v);
        return true;
    });
}

void TIniFile::EraseSection(std::string_view section)
{
    Edit(path_, [section = std::string(section)](IniLines& l) { l.EraseSection(section); });
}

void TIniFile::DeleteKey(std::string_view section, std::string_view ident)
{
    Edit(path_, [section = std::string(section), ident = std::string(ident)](IniLines& l) {
        l.DeleteKey(section, ident);
    });
}
