#pragma once
// The Symbol font's encoding: the characters its bytes stand for.

// The character the Symbol font draws for `byte` (its Greek letters, signs
// and arrows); 0 where it draws the byte's ASCII or CP1252 character, or a
// piece of a bracket that is no character.
char16_t SymbolFontCharacter(unsigned char byte);
