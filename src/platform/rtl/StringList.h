#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Object.h"

enum class TTextEncoding { Utf8, Cp1252 };

// Strings in insertion order, each with an optional object pointer that the
// list does not own. IndexOf compares case-insensitively (first match).
class TStringList : public TObject {
public:
    TStringList() = default;

    int Count() const { return int(items_.size()); }
    int Add(std::string s);
    int AddObject(std::string s, TObject* obj);
    void Insert(int index, std::string s);
    void InsertObject(int index, std::string s, TObject* obj);
    void Delete(int index);
    void Clear();
    void AddStrings(const TStringList& other);
    void Exchange(int a, int b);

    const std::string& operator[](int index) const { return Strings(index); }
    const std::string& Strings(int index) const;
    void SetString(int index, std::string s);
    TObject* Objects(int index) const;
    void SetObject(int index, TObject* obj);

    int IndexOf(std::string_view s) const;
    int IndexOfObject(const TObject* obj) const;
    // name=value lines.
    int IndexOfName(std::string_view name) const;
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    std::string Values(std::string_view name) const;
    void SetValue(std::string_view name, std::string_view value);

    // Lines joined with CR LF, each line terminated.
    std::string Text() const;
    // Splits on CR LF, LF or CR.
    void SetText(std::string_view text);
    // Comma-separated, quoting items with blanks, commas or quotes.
    std::string CommaText() const;
    void SetCommaText(std::string_view text);

    // Reads UTF-8 (BOM skipped) or, when the bytes are not UTF-8, CP1252.
    void LoadFromFile(const std::string& path);
    // Cp1252: a character without a CP1252 code raises EConvertError naming
    // it, before the file is touched. The file is replaced whole or not at
    // all (ReplaceFile, AtomicFile.h).
    void SaveToFile(const std::string& path, TTextEncoding enc = TTextEncoding::Utf8) const;

    std::vector<std::string> ToVector() const;

private:
    void CheckIndex(int index, bool allowEnd = false) const;
    struct Item {
        std::string text;
        TObject* object = nullptr;
    };
    std::vector<Item> items_;
};
