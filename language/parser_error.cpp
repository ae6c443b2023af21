#include "language/parser_error.h"

#include <array>

namespace {

// Code page 1250 bytes; the letters with diacritics are written as escapes so that this file
// stays plain UTF-8 (0xF4 o with circumflex, 0x9E z with caron, 0x9D t with caron, 0xED i with
// acute, 0x9A s with caron, 0xFD y with acute, 0xBE l with caron, 0xE8 c with caron, 0xE1 a
// with acute, 0xEF d with caron, 0xFA u with acute, 0x85 the ellipsis).
// Built on first use, so that the texts are there even for callers that run during static
// initialisation.
const std::array<std::string, kZubalMsgLast + 1>& Texts() {
  static const std::array<std::string, kZubalMsgLast + 1> texts = {
      "",
      "Vetvenie AK: po podmienke musi nasledovat slovo TAK",
      "Vetvenie AK ma spravny tvar: AK JE/NIE JE {podmienka} TAK prikazy *TAK",
      "Cyklus OPAKUJ: treba zadat cele cislo urcujuce pocet opakovani",
      "Cyklus OPAKUJ: po pocte opakovani musi nasledovat slovo KRAT",
      "Cyklus KYM: je potrebne zadat JE/NIE JE",
      "Cyklus KYM: po podmienke musi nasledovat slovo ROB",
      "Cykly a vetvenia sa nem\xF4\x9Eu prekri\x9Eova\x9D.",
      "Preprocesor: Chybne pouzitie kniznic. Blok POUZI treba zakoncit '*' alebo '*POUZI'.",
      "Preprocesor: Chybne pouzitie kniznic. Subor uvedeny v bloku POUZI nebol najdeny.",
      "Najdeny neznamy prikaz. Skontroluj, ci je spravne zapisany.",
      "Najdena neznama podmienka. Skontroluj, ci je spravne zapisany jej nazov.",
      "Slovo PRAVDA alebo NEPRAVDA moze byt pouzite len v podmienkach.",
      "Parameter musi byt cele cislo.",
      "Parameter musi byt cele cislo udavajuce pocet milisekund.",
      "Program je pr\xEDli\x9A hlboko vnoren\xFD.",
      "Pr\xEDli\x9A ve\xBE"
      "a vnoren\xFD"
      "ch volan\xED pr\xEDkazov a podmienok (nekone\xE8n\xE1 rekurzia?). Program bol "
      "zastaven\xFD.",
      "Preprocesor: Kni\x9Enice by k programu pridali viac ako 1 MB textu. Program je "
      "pr\xEDli\x9A ve\xBEk\xFD.",
      "Program je pr\xEDli\x9A ve\xBEk\xFD: m\xE1 viac ako 1 MB textu.",
  };
  return texts;
}

}  // namespace

const std::string& ZubalMessageText(int code) {
  static const std::string unknown = "Neznama chyba.";
  if (code >= 1 && code <= kZubalMsgLast) return Texts()[static_cast<std::size_t>(code)];
  return unknown;
}

std::string ZubalFormatMessage(int code, int line, const std::string& text) {
  std::string result = "[Chyba " + std::to_string(code) + "]";
  if (line > 0) result += " (" + std::to_string(line) + ")";
  result += ": ";
  result += text;
  return result;
}

std::string ZubalMessagesCutText() {
  // "… ďalšie hlásenia sa nezobrazujú (najviac N)."
  return "\x85 \xEF"
         "al\x9Aie hl\xE1senia sa nezobrazuj\xFA (najviac " +
         std::to_string(kZubalMaxListedMessages) + ").";
}

std::string ZubalMoreMessagesText(std::uint64_t count) {
  // "… a ďalšie hlásenia: N"
  return "\x85 a \xEF"
         "al\x9Aie hl\xE1senia: " +
         std::to_string(count);
}

void TZubal_Parser_Error::Report(int code, int line, const std::string& text) {
  if (Sink == nullptr) return;
  if (code == -1 && line == -1) {
    listed_ = 0;
    cut_ = 0;
    Sink->ClearMessages();
    return;
  }
  if (listed_ < kZubalMaxListedMessages) {
    ++listed_;
    Sink->AddMessage(ZubalFormatMessage(code, line, text));
    return;
  }
  if (cut_++ == 0) Sink->AddMessage(ZubalMessagesCutText());
}
