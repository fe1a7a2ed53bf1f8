#pragma once
// The rules of a display name on the leaderboard, one implementation for the game and the
// service: names are compared and measured in grapheme clusters after NFC.
#include <cstddef>
#include <string>
#include <string_view>

namespace leaderboard {

/// The longest name the leaderboard takes, in grapheme clusters of its NFC form.
inline constexpr std::size_t kNameMaxClusters = 16;

enum class NameProblem { None, Empty, InvalidUtf8, ControlCharacter, TooLong };

/// What is wrong with `name` as typed, or `None`.
NameProblem checkName(std::string_view name);
/// A short English phrase for a problem ("name is empty", ...).
const char* describe(NameProblem problem);

/// The NFC form of valid UTF-8 `name`; "" when it is not valid UTF-8.
std::string nfc(std::string_view name);
/// Grapheme clusters in valid UTF-8 `text`.
std::size_t graphemeClusters(std::string_view text);

/// What the game sends for a name it stored, so that a stored name is never refused: bytes that
/// are not UTF-8 become U+FFFD, control characters become spaces, and a name longer than the
/// limit is its NFC form cut after the last cluster that fits. "" stays "".
std::string nameForSubmission(std::string_view stored);

}  // namespace leaderboard
