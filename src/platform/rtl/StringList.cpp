/*
 * Keeps an ordered list of texts, each with an attached object pointer, in one vector, and
 * converts it to and from line text, comma text and files. Indexes passed in by callers go through
 * CheckIndex, which throws EStringListError, while internal loops use items_ directly. Values and
 * SetValue both start from IndexOfName and then read or change the line it found. Loading ends in
 * SetText and saving starts from Text; these carry the texts alone, so a reload drops the attached
 * objects.
 */
#include "platform/rtl/StringList.h"

#include <utility>

#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"

// With three entries, 0 to 2 pass, and 3 passes only with allowEnd, which InsertObject sets so
// that it can append. -1 and 4 throw in either case.
void TStringList::CheckIndex(int index, bool allowEnd) const
{
    if (index < 0 || index > Count() || (index == Count() && !allowEnd))
        throw EStringListError(Format("Listenindex überschreitet das Maximum (%d)", index));
}

int TStringList::Add(std::string s)
{
    return AddObject(std::move(s), nullptr);
}

int TStringList::AddObject(std::string s, TObject* obj)
{
    items_.push_back({std::move(s), obj});
    return Count() - 1;
}

void TStringList::Insert(int index, std::string s)
{
    InsertObject(index, std::move(s), nullptr);
}

void TStringList::InsertObject(int index, std::string s, TObject* obj)
{
    CheckIndex(index, true);
    items_.insert(items_.begin() + index, {std::move(s), obj});
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    items_.erase(items_.begin() + index);
}

void TStringList::Clear()
{
    items_.clear();
}

void TStringList::AddStrings(const TStringList& other)
{
    // The copy allows a list to be added to itself: inserting a range of items_ into items_ would
    // read through iterators that the growing vector invalidates.
    std::vector<Item> copy = other.items_;
    items_.insert(items_.end(), copy.begin(), copy.end());
}

void TStringList::Exchange(int a, int b)
{
    CheckIndex(a);
    CheckIndex(b);
    std::swap(items_[a], items_[b]);
}

const std::string& TStringList::Strings(int index) const
{
    CheckIndex(index);
    // The reference points into the vector, so it holds only until the list is next changed.
    return items_[index].text;
}

void TStringList::SetString(int index, std::string s)
{
    CheckIndex(index);
    items_[index].text = std::move(s);
}

TObject* TStringList::Objects(int index) const
{
    CheckIndex(index);
    return items_[index].object;
}

void TStringList::SetObject(int index, TObject* obj)
{
    CheckIndex(index);
    items_[index].object = obj;
}

int TStringList::IndexOf(std::string_view s) const
{
    for (int i = 0; i < Count(); ++i)
        if (SameText(items_[i].text, s))
            return i;
    return -1;
}

// Compares pointers, not contents; nullptr finds the first entry that has no object.
int TStringList::IndexOfObject(const TObject* obj) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[i].object == obj)
            return i;
    return -1;
}

int TStringList::IndexOfName(std::string_view name) const
{
    for (int i = 0; i < Count(); ++i) {
        // The first '=' divides the line, so "a=b=c" has the name "a" and the value "b=c". Lines
        // without '=' are passed over.
        std::size_t eq = items_[i].text.find('=');
        if (eq != std::string::npos &&
            SameText(std::string_view(items_[i].text).substr(0, eq), name))
            return i;
    }
    return -1;
}

std::string TStringList::Names(int index) const
{
    const std::string& s = Strings(index);
    std::size_t eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int index) const
{
    const std::string& s = Strings(index);
    std::size_t eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(eq + 1);
}

std::string TStringList::Values(std::string_view name) const
{
    int i = IndexOfName(name);
    // An empty result can mean that the name is missing or that its line ends at the '=';
    // IndexOfName tells the two apart.
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(std::string_view name, std::string_view value)
{
    int i = IndexOfName(name);
    std::string line = std::string(name) + "=" + std::string(value);
    // An empty value removes the first matching line together with its object pointer, and does
    // nothing when the name is absent.
    if (value.empty()) {
        if (i >= 0)
            Delete(i);
    } else if (i >= 0) {
        // Replaces the text alone, so position and object stay. The name takes the caller's
        // spelling: setting "KEY" over "key=1" leaves "KEY=...".
        items_[i].text = std::move(line);
    } else {
        Add(std::move(line));
    }
}

std::string TStringList::Text() const
{
    std::string out;
    for (const Item& it : items_) {
        out += it.text;
        out += "\r\n";
    }
    return out;
}

void TStringList::SetText(std::string_view text)
{
    // The old strings are freed before the text is read, so the view must not point into this
    // list.
    items_.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find_first_of("\r\n", i);
        // The last line needs no line break, and a final break adds no empty line: "a\nb" and
        // "a\nb\n" both give two entries.
        if (end == std::string_view::npos) {
            Add(std::string(text.substr(i)));
            break;
        }
        Add(std::string(text.substr(i, end - i)));
        i = end + 1;
        // CR LF has to count as one break, or "a\r\nb" would gain an empty line in the middle.
        if (text[end] == '\r' && i < text.size() && text[i] == '\n')
            ++i;
    }
}

std::string TStringList::CommaText() const
{
    std::string out;
    for (int i = 0; i < Count(); ++i) {
        if (i > 0)
            out += ',';
        const std::string& s = items_[i].text;
        // An empty item is written as "" so that a list holding one empty text differs from an
        // empty list. Inner quotes are doubled: a"b becomes "a""b".
        if (s.empty() || s.find_first_of(" ,\"") != std::string::npos) {
            out += '"';
            for (char c : s) {
                if (c == '"')
                    out += '"';
                out += c;
            }
            out += '"';
        } else {
            out += s;
        }
    }
    return out;
}

void TStringList::SetCommaText(std::string_view text)
{
    items_.clear();
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && text[i] == ' ')
            ++i;
    };
    skipBlanks();
    // Blanks separate items just as commas do, so a b,c gives three. Two commas in a row yield an
    // empty item, because the unquoted branch then stops at once. A quoted item without a closing
    // quote runs to the end of the text.
    while (i < text.size()) {
        std::string item;
        if (text[i] == '"') {
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != ' ')
                item += text[i++];
        }
        Add(std::move(item));
        skipBlanks();
        if (i < text.size() && text[i] == ',') {
            ++i;
            skipBlanks();
            // The loop ends here, so the empty item after a final comma must be added now: "a,"
            // gives "a" and "".
            if (i == text.size())
                Add({});
        }
    }
}

void TStringList::LoadFromFile(const std::string& path)
{
    TMemoryStream m;
    m.LoadFromFile(path);
    std::string_view bytes(reinterpret_cast<const char*>(m.Memory()), std::size_t(m.Size()));
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    // The check covers the whole content, so a single malformed byte, such as a lone 0xFC, makes
    // all of it read as CP1252. The list is first changed in SetText; an exception before that
    // leaves it as it was.
    if (IsValidUtf8(bytes))
        SetText(bytes);
    else
        SetText(Utf8FromCp1252(bytes));
}

void TStringList::SaveToFile(const std::string& path, TTextEncoding enc) const
{
    // Converted before the file is opened: a text CP1252 cannot hold leaves
    // the file as it was.
    const std::string text = enc == TTextEncoding::Cp1252 ? Cp1252FromUtf8Exact(Text()) : Text();
    ReplaceFile(path, text);
}

std::vector<std::string> TStringList::ToVector() const
{
    std::vector<std::string> out;
    out.reserve(items_.size());
    for (const Item& it : items_)
        out.push_back(it.text);
    return out;
}
