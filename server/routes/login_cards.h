// The pupils' login cards: a page to print (several cards on an A4 sheet, cut along the
// dashes), each with what a pupil needs to join: the address, the class's code, his name
// and his secret word.
#pragma once

#include <string>
#include <vector>

#include "server/services/class_service.h"

// `address` is where the pupils open the server, e.g. "http://192.168.1.10:8080/".
std::string ZubalLoginCardsPage(const TClass& c, const std::vector<TPupilWithWord>& pupils,
                                const std::string& address);
