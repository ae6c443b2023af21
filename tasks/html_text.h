// Text put into the HTML pages the system writes for teachers (the class report, the login
// cards): names and messages are the pupils' and teachers' own and may hold markup.
#pragma once

#include <string>

// `text` with the five characters that could start markup or end an attribute escaped
// (& < > " '); every other byte, UTF-8 or not, is kept as it is.
std::string ZubalHtmlText(const std::string& text);
