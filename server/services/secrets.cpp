#include "server/services/secrets.h"

#include <sodium.h>

#include <array>
#include <stdexcept>
#include <string_view>

namespace {

constexpr std::string_view kCodeLetters = "ACDEFHJKMNPRTUVWXY3479";

// Short, common, unambiguous words, none of them rude or sad.
constexpr std::array<std::string_view, 48> kWords = {
    "auto",   "balon",   "banan",  "cesta",  "dazd",       "delfin", "dom",    "drak",
    "farba",  "hrad",    "hruska", "jablko", "jahoda",     "kamen",  "klobuk", "kniha",
    "kocka",  "koleso",  "kvet",   "lampa",  "lastovicka", "les",    "lopta",  "luk",
    "mak",    "more",    "most",   "mrak",   "noty",       "orech",  "pes",    "pero",
    "rak",    "raketa",  "ruza",   "ryba",   "sova",       "slnko",  "strom",  "sneh",
    "tanier", "tulipan", "ucho",   "vlak",   "voda",       "zajac",  "zamok",  "zebra"};

// A pupil's word is checked on every join, and 30 pupils join at once on the school's
// machine. Measured on 2 shared cores (load average 9), 30 checks on the 4 HTTP threads:
// 2 passes over 4 MiB took 0.4 s in all (0.6 to 0.9 s at load 15 to 20); the passwords'
// interactive limits (64 MiB) took 10.5 s, and 256 MiB of memory at once.
// A word has about 12 bits (48 words x 90 numbers): no hash makes it strong; the hash keeps
// the words out of a copy of the database, and the join rate limit stops a guesser.
constexpr unsigned long long kWordOpsLimit = 2;
constexpr std::size_t kWordMemLimit = 4u << 20;

std::uint32_t Uniform(std::uint32_t bound) {
  return randombytes_uniform(bound);
}

}  // namespace

bool ZubalInitSecrets() {
  return sodium_init() >= 0;
}

std::string ZubalHashPassword(const std::string& password) {
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    throw std::runtime_error("out of memory while hashing a password");
  }
  return hash;
}

std::string ZubalHashSecretWord(const std::string& word) {
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, word.data(), word.size(), kWordOpsLimit, kWordMemLimit) != 0) {
    throw std::runtime_error("out of memory while hashing a secret word");
  }
  return hash;
}

bool ZubalIsSecretHash(const std::string& stored) {
  return stored.starts_with("$argon2id$");
}

bool ZubalVerifyPassword(const std::string& hash, const std::string& password) {
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string ZubalRandomToken() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

std::string ZubalTokenHash(const std::string& token) {
  unsigned char hash[crypto_generichash_BYTES];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(token.data()),
                     token.size(), nullptr, 0);
  char hex[sizeof hash * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return hex;
}

std::string ZubalJoinCode() {
  std::string code;
  for (int i = 0; i < 6; ++i) {
    code += kCodeLetters[Uniform(static_cast<std::uint32_t>(kCodeLetters.size()))];
  }
  return code;
}

bool ZubalIsJoinCodeShape(const std::string& code) {
  if (code.size() != 6) return false;
  for (char c : code) {
    if (kCodeLetters.find(c) == std::string_view::npos) return false;
  }
  return true;
}

std::string ZubalSecretWord() {
  std::string word(kWords[Uniform(static_cast<std::uint32_t>(kWords.size()))]);
  const std::uint32_t number = 10 + Uniform(90);
  return word + std::to_string(number);
}

bool ZubalSameSecret(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}
