// The settings and the records keep their texts in Mac OS Roman (a typed letter the set cannot hold is stored as
// '^', the form TStaticText::GetText answers): where a typed text goes into such a field, the operator is told which
// letters could not be kept, by their Unicode numbers, as the message itself is Mac OS Roman.
#pragma once

#include <string>
#include <string_view>

class TStaticText;

// The message that names the letters (UTF-8, each once) `what` could not keep; empty when there are none.
std::string LettersNotKeptMessage(std::string_view letters, std::string_view what);
// Shows that message in the message alert for the field's letters outside Mac OS Roman; nothing when it has none.
void SayLettersNotKept(const TStaticText& field, std::string_view what);
