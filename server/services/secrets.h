// Passwords, tokens, join codes and the pupils' secret words: all from libsodium, which must
// be initialised first (ZubalInitSecrets; false when the system has no source of randomness).
#pragma once

#include <string>

bool ZubalInitSecrets();
// Argon2id through crypto_pwhash_str (salt and parameters inside the text).
std::string ZubalHashPassword(const std::string& password);
bool ZubalVerifyPassword(const std::string& hash, const std::string& password);
// A pupil's secret word hashed for the storage: Argon2id as the passwords, with lighter limits
// (see secrets.cpp). ZubalVerifyPassword checks a word against it.
std::string ZubalHashSecretWord(const std::string& word);
// Whether a stored word is a hash (and not a word from before words were hashed).
bool ZubalIsSecretHash(const std::string& stored);
// 32 random bytes as hex: a session token or a CSRF token.
std::string ZubalRandomToken();
// A token's hash as hex, what the storage keeps instead of the token.
std::string ZubalTokenHash(const std::string& token);
// Six characters of 22 without look-alikes (no 0/O/Q, 1/I/L, 2/Z, 5/S, 8/B, 6/G).
std::string ZubalJoinCode();
bool ZubalIsJoinCodeShape(const std::string& code);
// A short word a child can type: a Slovak word without diacritics and two digits ("lopta42").
std::string ZubalSecretWord();
// Equal in time independent of where they differ.
bool ZubalSameSecret(const std::string& a, const std::string& b);
