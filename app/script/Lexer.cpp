/*
 * Scans a line once from left to right and picks the token kind from the first character, looking
 * ahead for signs and dots. Each branch moves the index past what it took, and the token is stored
 * at the bottom of the loop. An error returns at once, so the output then holds the earlier tokens
 * without an End.
 */
#include "app/script/Lexer.h"

#include <cctype>
#include <cstdlib>

namespace getaway::script {

namespace {

// The cast is needed because the ctype functions are undefined for negative values, which bytes
// above 127 have where char is signed.
bool wordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
// Dots and slashes continue a word, so `parameters.Level` and `Parent/Child` stay one token. A
// dash does not, so `a->b` gives three.
bool wordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '/';
}
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool tokenize(const std::string& line, std::vector<Token>& out, LexError& error) {
    out.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        Token t;
        t.column = int(i) + 1;
        if (c == '"') {
            t.kind = Token::Kind::String;
            ++i;
            bool closed = false;
            while (i < n) {
                const char s = line[i];
                if (s == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (s == '\\') {
                    // A backslash at the very end leaves `closed` false and is reported as an
                    // unclosed string.
                    if (i + 1 >= n) break;
                    const char e = line[i + 1];
                    if (e == 'n') t.text += '\n';
                    else if (e == 't') t.text += '\t';
                    else if (e == '"' || e == '\\') t.text += e;
                    else {
                        error = {int(i) + 1, std::string("unknown escape '\\") + e + "' in a string"};
                        return false;
                    }
                    i += 2;
                    continue;
                }
                t.text += s;
                ++i;
            }
            if (!closed) {
                error = {t.column, "the string is not closed (a '\"' is missing)"};
                return false;
            }
        } else if (c == '-' && i + 1 < n && line[i + 1] == '>') {
            t.kind = Token::Kind::Arrow;
            t.text = "->";
            i += 2;
        } else if (c == '=') {
            t.kind = Token::Kind::Equals;
            t.text = "=";
            ++i;
        } else if (digit(c) || ((c == '-' || c == '+' || c == '.') && i + 1 < n &&
                                (digit(line[i + 1]) || (line[i + 1] == '.' && i + 2 < n && digit(line[i + 2]))))) {
            // A sign or dot gets here only with a digit behind it: `-.5` is a number, while a lone
            // `-` is an unexpected character.
            size_t j = i;
            if (line[j] == '-' || line[j] == '+') ++j;
            while (j < n && digit(line[j])) ++j;
            if (j < n && line[j] == '.') {
                ++j;
                while (j < n && digit(line[j])) ++j;
            }
            // Refuses `12px` at column 3, and also `1e5` and `1.2.3`, instead of splitting them
            // into a number and a word.
            if (j < n && wordChar(line[j])) {
                error = {int(j) + 1, "unexpected '" + std::string(1, line[j]) + "' after the number " + line.substr(i, j - i)};
                return false;
            }
            t.kind = Token::Kind::Number;
            t.text = line.substr(i, j - i);
            t.number = std::strtod(t.text.c_str(), nullptr);
            i = j;
        } else if (wordStart(c)) {
            size_t j = i;
            while (j < n && wordChar(line[j])) ++j;
            t.kind = Token::Kind::Word;
            t.text = line.substr(i, j - i);
            i = j;
        } else {
            error = {t.column, "unexpected character '" + std::string(1, c) + "'"};
            return false;
        }
        out.push_back(std::move(t));
    }
    // An empty or comment-only line yields just this token.
    Token end;
    end.kind = Token::Kind::End;
    end.column = int(i) + 1;  // where the comment starts, if any
    out.push_back(end);
    return true;
}

std::string spell(const Token& t) {
    switch (t.kind) {
        case Token::Kind::String: return "\"" + t.text + "\"";
        case Token::Kind::End: return "the end of the line";
        default: return t.text;
    }
}

}  // namespace getaway::script
