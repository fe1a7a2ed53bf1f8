#pragma once
// Splits one script line into tokens; columns are 1-based byte offsets into the line.
#include <string>
#include <vector>

namespace getaway::script {

struct Token {
    enum class Kind { Word, Number, String, Arrow, Equals, End };
    Kind kind = Kind::End;
    std::string text;  ///< the word, the number's spelling, or the string's contents
    double number = 0.0;
    int column = 0;
};

struct LexError {
    int column = 0;
    std::string message;
};

/// Tokens of `line` up to its comment, followed by one End token; false on a bad character or an
/// unterminated string.
bool tokenize(const std::string& line, std::vector<Token>& out, LexError& error);

/// The token as it would be written back ("->", "\"text\"", "12").
std::string spell(const Token& t);

}  // namespace getaway::script
