#pragma once
// A result file of the interpretation library, read as text the way the C
// library's formatted input reads it: words of at most n characters between
// white space, lines of at most n characters, numbers as atol makes them.
// CR LF counts as one line break.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TFileStream;

class TLZEKGHESErgebnisDatei {
public:
    // Opens the file for reading, sharing it with other readers;
    // EFOpenError when it cannot be opened.
    explicit TLZEKGHESErgebnisDatei(const std::string& datei);
    ~TLZEKGHESErgebnisDatei();
    TLZEKGHESErgebnisDatei(const TLZEKGHESErgebnisDatei&) = delete;
    TLZEKGHESErgebnisDatei& operator=(const TLZEKGHESErgebnisDatei&) = delete;

    // The next word of at most nMax characters (the rest of a longer word
    // is the next word); false at the end of the file.
    bool Wort(std::string& wort, std::size_t nMax);
    // n words turned into numbers; false when the file ends before the n-th.
    bool Zahlen(int32_t* werte, int n, std::size_t nMax);
    // Skips n words; false when the file ends before.
    bool WoerterUeberspringen(int n, std::size_t nMax);
    // Skips a line of at most nMax characters (the rest of a longer line is
    // the next line); false at the end of the file.
    bool ZeileUeberspringen(std::size_t nMax);

    // Leading white space, an optional sign, digits; anything else ends the
    // number, no digit gives 0. Beyond 32 bits the value saturates.
    static int32_t AtoL(std::string_view s);

private:
    int Lesen();  // the next character, -1 at the end
    int Vorschau();

    std::unique_ptr<TFileStream> datei_;
    std::vector<char> puffer_;
    std::size_t pos_ = 0, laenge_ = 0;
};
