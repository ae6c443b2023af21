/*
 * Builds one self-contained HTML page of printable login cards for a class, with inline CSS and no
 * outside resources. Every text on the page is passed through ZubalHtmlText.
 */
#include "server/routes/login_cards.h"

#include "tasks/html_text.h"

std::string ZubalLoginCardsPage(const TClass& c, const std::vector<TPupilWithWord>& pupils,
                                const std::string& address) {
  // Two columns of cards 9 cm wide: ten to an A4 sheet, none split by a page break.
  std::string page =
      "<!DOCTYPE html><html lang=\"sk\"><head><meta charset=\"utf-8\"><title>Prihlasovacie "
      "kartičky: " +
      ZubalHtmlText(c.Name) +
      "</title><style>@page{size:A4;margin:1cm}body{font-family:sans-serif;margin:0}"
      ".cards{display:grid;grid-template-columns:repeat(2,9cm);gap:0;justify-content:center}"
      ".card{box-sizing:border-box;height:5.4cm;border:1px dashed #888;padding:.35cm;"
      "break-inside:avoid;page-break-inside:avoid;overflow:hidden}"
      ".card div{margin:.1cm 0}.name{font-size:1.2em;font-weight:bold}"
      ".code,.word{font-family:monospace;font-size:1.4em;font-weight:bold}"
      ".address{font-family:monospace}</style></head><body><div class=\"cards\">";
  // Each card is 5.4 cm tall. An A4 sheet with 1 cm margins leaves 27.7 cm, so five rows fit, and
  // two columns make ten cards.
  for (const TPupilWithWord& p : pupils) {
    // The class name and code are repeated on every card, so each card stands alone once cut out.
    page += "<div class=\"card\"><div class=\"name\">" + ZubalHtmlText(p.Pupil.Name) +
            "</div><div>Trieda: " + ZubalHtmlText(c.Name) +
            "</div><div>Otvor: <span class=\"address\">" + ZubalHtmlText(address) +
            "</span></div><div>Kód triedy: <span class=\"code\">" + ZubalHtmlText(c.JoinCode) +
            "</span></div><div>Tajné slovo: <span class=\"word\">" + ZubalHtmlText(p.Word) +
            "</span></div></div>";
  }
  // With no pupils the page is still valid HTML, with an empty grid.
  return page + "</div></body></html>";
}
