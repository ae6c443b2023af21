// Slovak alphabetical order for names: a á ä b c č d ď dz dž e ... h ch i ... s š t ť ...
// z ž, where ä, č, ch, ô, š, ž are letters of their own and the other accents only break
// ties; upper and lower case are the same letter. UTF-8 in.
#pragma once

#include <string>

bool ZubalSlovakLess(const std::string& a, const std::string& b);
