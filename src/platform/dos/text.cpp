/*
 * Tests, folds, trims, splits and joins short byte strings, with no state kept between calls and
 * no disk access. The character tests at the top carry the rules, and the string functions below
 * build on them, so a change to what counts as a blank reaches trimming and word splitting alike.
 * Trimming returns a view into the caller's buffer, which must outlive it; splitting, joining and
 * padding return strings of their own.
 */
#include "platform/dos/text.h"

namespace platform {

char UpperChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = UpperChar(c);
    return out;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    // Unequal lengths end here, which also keeps b[i] in range below.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperChar(a[i]) != UpperChar(b[i])) return false;
    }
    return true;
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsPathSeparator(char c) {
    return c == '\\' || c == '/';
}

bool HasDriveLetter(std::string_view path) {
    return path.size() >= 2 && IsLetter(path[0]) && path[1] == ':';
}

bool IsDriveSpec(std::string_view text) {
    return text.size() == 2 && HasDriveLetter(text);
}

bool HasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view Trim(std::string_view text) {
    text = TrimLeft(text);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::vector<std::string> SplitAtBlanks(std::string_view text) {
    std::vector<std::string> words;
    text = TrimLeft(text);
    while (!text.empty()) {
        // A blank between double quotes belongs to the word; the quotes themselves do not,
        // and a quote left open runs to the end of the line.
        std::string word;
        bool quoted = false;
        size_t end = 0;
        // The text starts at a non-blank here, so each pass takes at least one character and the
        // outer loop ends. Quotes may open inside a word: a"b c"d gives the one word ab cd, and ""
        // alone gives an empty word.
        for (; end < text.size() && (quoted || !IsBlank(text[end])); ++end) {
            if (text[end] == '"') {
                quoted = !quoted;
            } else {
                word += text[end];
            }
        }
        words.push_back(std::move(word));
        text = TrimLeft(text.substr(end));
    }
    return words;
}

bool NeedsQuotes(std::string_view path) {
    return path.find_first_of(" \t,;=<>|") != std::string_view::npos;
}

std::string QuotedIfNeeded(std::string_view path) {
    return NeedsQuotes(path) ? "\"" + std::string(path) + "\"" : std::string(path);
}

std::string Capitalized(std::string text) {
    if (!text.empty()) text[0] = UpperChar(text[0]);
    return text;
}

DirectoryAndMask SplitDirectoryAndMask(std::string_view path) {
    size_t cut = path.find_last_of("\\/");
    // Any character before a colon counts here: "1:*.WAD" names the directory "1:", which
    // then is not found, rather than a mask that matches nothing.
    if (cut == std::string_view::npos && path.size() >= 2 && path[1] == ':') cut = 1;
    if (cut == std::string_view::npos) return {std::string(), std::string(path)};
    // A path that ends in its separator, such as C:\GAMES\, gives an empty mask.
    return {std::string(path.substr(0, cut + 1)), std::string(path.substr(cut + 1))};
}

std::string JoinDosPath(std::string_view directory, std::string_view name) {
    std::string path(directory);
    // No separator goes after a colon, as C: and X must give C:X, not the root's C:\X; an empty
    // directory gives the bare name.
    if (!path.empty() && !IsPathSeparator(path.back()) && path.back() != ':') path += '\\';
    return path + std::string(name);
}

std::string WithThousands(long long value) {
    std::string digits = std::to_string(value);
    // Going from the right keeps the positions still to come valid: 1234567 has 7 digits, so
    // commas go in at 4 (1234,567), then at 1 (1,234,567).
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<size_t>(i), ",");
    }
    return digits;
}

std::string PadRight(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string PadLeft(const std::string& text, size_t width) {
    // The test comes before the subtraction, which is unsigned and would wrap; longer text comes
    // back whole, never cut.
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

}  // namespace platform
