/*
 * Turns .reg text into a map of keys and values and back, with the lookups and changes needed in
 * between. Parse takes its lines from Parser, which counts them for error messages, and fills the
 * map through CreateKey and SetValue; Serialize walks the same map. The map is indexed by the
 * folded path, while Key::path keeps the spelling used when the key was created. The root is the
 * key with the empty path: Parse creates it and DeleteKey refuses to remove it.
 */
#include "platform/sys/RegFile.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/Strings.h"

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

// Hands out the text line by line. text_ and file_ refer to the caller's data, which must outlive
// the parser.
class Parser {
public:
    Parser(std::string_view text, const std::string& fileName) : text_(text), file_(fileName) {}

    bool NextLine(std::string_view& line)
    {
        if (pos_ >= text_.size())
            return false;
        std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos)
            end = text_.size();
        line = text_.substr(pos_, end - pos_);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Steps over the '\n'. After a last line without one, pos_ lies past the end and the next
        // call returns false.
        pos_ = end + 1;
        ++lineNo_;
        return true;
    }

    [[noreturn]] void Fail(std::string_view what) const
    {
        throw ERegistryException(Format("Die Einstellungsdatei %s ist beschädigt (Zeile %d: %s)",
                                        file_.c_str(), lineNo_, std::string(what).c_str()));
    }

private:
    std::string_view text_;
    const std::string& file_;
    std::size_t pos_ = 0;
    int lineNo_ = 0;
};

std::string_view TrimView(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Reads a quoted string at s[i] ('"' expected); i ends after the closing quote.
bool ReadQuoted(std::string_view s, std::size_t& i, std::string& out)
{
    if (i >= s.size() || s[i] != '"')
        return false;
    for (++i; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            ++i;
            return true;
        }
        // Undoes Escape: "\n" and "\r" become line breaks, and any other escaped character stands
        // for itself, which covers the backslash and the quote.
        if (c == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += c;
        }
    }
    // No closing quote was found; out may already hold part of the text.
    return false;
}

// Appends the bytes of a comma-separated list: "01, ff" gives 0x01 and 0xFF. An empty list is
// valid and adds nothing. A byte needs two digits, and a trailing comma fails because another pair
// must follow it.
bool ParseHexBytes(std::string_view s, std::string& out)
{
    s = TrimView(s);
    if (s.empty())
        return true;
    std::size_t i = 0;
    for (;;) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        if (i + 2 > s.size() || HexDigitValue(s[i]) < 0 || HexDigitValue(s[i + 1]) < 0)
            return false;
        out += char(HexDigitValue(s[i]) * 16 + HexDigitValue(s[i + 1]));
        i += 2;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        if (i == s.size())
            return true;
        if (s[i++] != ',')
            return false;
    }
}

// Line breaks must be escaped because Parser would end the value there. Backslashes are doubled so
// that a literal backslash followed by 'n' is not read back as a line break.
std::string Escape(std::string_view s)
{
    std::string out;
    for (char c : s) {
        if (c == '\\' || c == '"')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

}  // namespace

// Makes the map index: "\Software\Firma\" and "software\firma" both give "software\firma".
std::string TRegFile::Fold(std::string_view path)
{
    while (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    while (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    return LowerCase(path);
}

TRegFile TRegFile::Parse(std::string_view text, std::string_view rootName,
                         const std::string& fileName)
{
    TRegFile f;
    // Puts the root in place even for an empty text, so FindKey("") succeeds.
    f.CreateKey("");
    // Drops a UTF-8 byte order mark, which would make the header comparison fail.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    Parser p(text, fileName);
    std::string_view line;
    bool headerSeen = false;
    // Points into the map; std::map does not move its elements, so it stays valid while further
    // keys are added.
    Key* key = nullptr;
    while (p.NextLine(line)) {
        std::string_view t = TrimView(line);
        if (t.empty() || t.front() == ';')
            continue;
        if (!headerSeen) {
            if (t != kHeader)
                p.Fail("Kopfzeile fehlt");
            headerSeen = true;
            continue;
        }
        if (t.front() == '[') {
            if (t.back() != ']')
                p.Fail("Schlüssel ohne ']'");
            std::string_view path = t.substr(1, t.size() - 2);
            // The root name must be followed by a backslash or the end, so "HKEY_CURRENT_USERS"
            // does not pass for "HKEY_CURRENT_USER". CreateKey strips the backslash left in front
            // of the rest.
            if (!SameText(path.substr(0, rootName.size()), rootName) ||
                (path.size() > rootName.size() && path[rootName.size()] != '\\'))
                p.Fail("Schlüssel außerhalb von " + std::string(rootName));
            key = &f.CreateKey(path.substr(rootName.size()));
            continue;
        }
        if (!key)
            p.Fail("Wert vor dem ersten Schlüssel");
        std::string name;
        std::size_t i = 0;
        // '@' stands for the value with the empty name; i then points at the expected '='.
        if (t.front() == '@')
            i = 1;
        else if (!ReadQuoted(t, i, name))
            p.Fail("Wertname");
        if (i >= t.size() || t[i] != '=')
            p.Fail("'=' fehlt");
        std::string_view rest = t.substr(i + 1);
        std::string data;
        TRegDataType type;
        if (rest.substr(0, 1) == "\"") {
            std::size_t j = 0;
            // Characters after the closing quote are refused through j.
            if (!ReadQuoted(rest, j, data) || j != rest.size())
                p.Fail("Zeichenkette");
            type = rdString;
        } else if (rest.substr(0, 6) == "dword:") {
            std::string_view hex = rest.substr(6);
            if (hex.empty() || hex.size() > 8)
                p.Fail("dword");
            // Eight digits at most fit 32 bits, so v cannot overflow. "2a" gives 42, stored lowest
            // byte first as 2a 00 00 00 whatever the host's byte order.
            uint32_t v = 0;
            for (char c : hex) {
                if (HexDigitValue(c) < 0)
                    p.Fail("dword");
                v = v * 16 + uint32_t(HexDigitValue(c));
            }
            for (int k = 0; k < 4; ++k)
                data += char((v >> (8 * k)) & 0xFF);
            type = rdInteger;
        } else if (rest.substr(0, 4) == "hex:") {
            std::string hex(rest.substr(4));
            // A trailing backslash continues the list on the next line, which may end in one
            // itself: "01,\" followed by "  02" gives "01,02".
            while (!hex.empty() && hex.back() == '\\') {
                hex.pop_back();
                std::string_view next;
                if (!p.NextLine(next))
                    p.Fail("Fortsetzungszeile fehlt");
                hex += TrimView(next);
            }
            if (!ParseHexBytes(hex, data))
                p.Fail("hex");
            type = rdBinary;
        } else {
            p.Fail("unbekannter Werttyp");
        }
        // A repeated name overwrites the earlier value, so the last line wins.
        SetValue(*key, name, type, std::move(data));
    }
    // Without a header the text may hold spaces and tabs at most.
    if (!headerSeen && !TrimView(text).empty())
        p.Fail("Kopfzeile fehlt");
    return f;
}

std::string TRegFile::Serialize(std::string_view rootName) const
{
    std::string out(kHeader);
    out += "\r\n";
    // A parent sorts before its subkeys, so on reading back its own line sets its spelling before
    // a subkey could create it.
    for (const auto& [folded, key] : keys_) {
        // An empty root needs no line, as Parse creates it anyway; other empty keys are written so
        // that they are not lost.
        if (folded.empty() && key.values.empty())
            continue;
        out +=
            "\r\n[" + std::string(rootName) + (key.path.empty() ? "" : "\\") + key.path + "]\r\n";
        for (const Value& v : key.values) {
            out += v.name.empty() ? "@=" : "\"" + Escape(v.name) + "\"=";
            if (v.type == rdInteger) {
                uint32_t d = 0;
                // Goes from the highest byte down, so 2a 00 00 00 is written as 0000002a. The data
                // must hold four bytes.
                for (int k = 3; k >= 0; --k)
                    d = (d << 8) | static_cast<unsigned char>(v.data[std::size_t(k)]);
                out += Format("dword:%08x", d);
            } else if (v.type == rdBinary) {
                out += "hex:";
                for (std::size_t k = 0; k < v.data.size(); ++k)
                    out += Format(k ? ",%02x" : "%02x", static_cast<unsigned char>(v.data[k]));
            } else {
                out += "\"" + Escape(v.data) + "\"";
            }
            out += "\r\n";
        }
    }
    return out;
}

const TRegFile::Key* TRegFile::FindKey(std::string_view path) const
{
    auto it = keys_.find(Fold(path));
    return it == keys_.end() ? nullptr : &it->second;
}

TRegFile::Key* TRegFile::FindKey(std::string_view path)
{
    return const_cast<Key*>(std::as_const(*this).FindKey(path));
}

TRegFile::Key& TRegFile::CreateKey(std::string_view path)
{
    std::string folded = Fold(path);
    auto it = keys_.find(folded);
    if (it != keys_.end())
        return it->second;
    // Same trimming as Fold, but the case is kept for Key::path.
    std::string_view trimmed = path;
    while (!trimmed.empty() && trimmed.front() == '\\')
        trimmed.remove_prefix(1);
    while (!trimmed.empty() && trimmed.back() == '\\')
        trimmed.remove_suffix(1);
    std::size_t slash = trimmed.rfind('\\');
    // Recursion ends at an existing key or at the root: "A\B\C" first creates "A\B", which first
    // creates "A".
    if (!trimmed.empty())
        CreateKey(slash == std::string_view::npos ? std::string_view() : trimmed.substr(0, slash));
    Key& k = keys_[folded];
    k.path = std::string(trimmed);
    return k;
}

bool TRegFile::DeleteKey(std::string_view path)
{
    std::string folded = Fold(path);
    if (folded.empty() || keys_.erase(folded) == 0)
        return false;
    // The closing backslash keeps neighbours out: deleting "soft" removes "soft\x" but not
    // "software". Keys with one prefix lie together in the map, so the loop can stop at the first
    // mismatch.
    std::string prefix = folded + "\\";
    for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first.starts_with(prefix);)
        it = keys_.erase(it);
    return true;
}

std::vector<std::string> TRegFile::SubKeyNames(std::string_view path) const
{
    std::string folded = Fold(path);
    std::string prefix = folded.empty() ? "" : folded + "\\";
    std::vector<std::string> names;
    for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first.starts_with(prefix);
         ++it) {
        std::string_view rest = std::string_view(it->first).substr(prefix.size());
        // Below "software", "software\firma" leaves "firma" and is listed, while
        // "software\firma\x" still has a backslash and is skipped. With an empty prefix the root
        // itself turns up with an empty rest.
        if (!rest.empty() && rest.find('\\') == std::string_view::npos)
            names.push_back(it->second.path.substr(it->second.path.rfind('\\') + 1));
    }
    return names;
}

const TRegFile::Value* TRegFile::FindValue(const Key& key, std::string_view name)
{
    for (const Value& v : key.values)
        if (SameText(v.name, name))
            return &v;
    return nullptr;
}

TRegFile::Value* TRegFile::FindValue(Key& key, std::string_view name)
{
    return const_cast<Value*>(FindValue(std::as_const(key), name));
}

// An existing value keeps its place and the spelling of its name. Adding one may move the vector's
// elements, so pointers from earlier FindValue calls on this key must not be used afterwards.
void TRegFile::SetValue(Key& key, std::string_view name, TRegDataType type, std::string data)
{
    Value* v = FindValue(key, name);
    if (!v) {
        key.values.push_back({std::string(name), type, {}});
        v = &key.values.back();
    }
    v->type = type;
    v->data = std::move(data);
}

bool TRegFile::DeleteValue(Key& key, std::string_view name)
{
    auto it = std::find_if(key.values.begin(), key.values.end(),
                           [&](const Value& v) { return SameText(v.name, name); });
    if (it == key.values.end())
        return false;
    key.values.erase(it);
    return true;
}
