// Slovak alphabetical order, for lists of pupils and their files (the class report, the
// class server). Byte order would put "Šimon" after "Zuzana".
//
// Letters go in the order of the Slovak alphabet, a ä b c č d ď dz dž e f g h ch i j k l ľ m
// n ň o ô p q r s š t ť u v w x y z ž, with "ch" one letter after h and "dz", "dž" after ď.
// As in Slovak dictionaries, a long vowel (á é í ó ú ý ĺ ŕ) sorts as its short one, and so do
// letters with foreign marks (ö, ü, ř, ...); the mark decides only between texts otherwise
// equal ("Mara" before "Mára"), and after it the case ("eva" before "Eva"). Blanks and
// punctuation come before digits and digits before letters; other scripts come after.
#pragma once

#include <string>
#include <string_view>

// A key whose byte order (std::string's <) is the order above, for UTF-8 text (bytes that
// are not UTF-8 sort after everything else, by their value). Equal keys can come from
// different texts ("ch" and "cH" differ only in the case of the second letter).
std::string ZubalSlovakSortKey(std::string_view utf8);

// The order above, ties broken by the bytes, so that a sort is the same every time.
bool ZubalSlovakLess(std::string_view a, std::string_view b);
