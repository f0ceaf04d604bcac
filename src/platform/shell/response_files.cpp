#include "platform/shell/response_files.h"

#include <algorithm>
#include <array>

#include "platform/dos/text.h"

namespace platform {

namespace {

constexpr char kEndOfText = '\x1a';

bool IsPortSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view UpToEndOfText(std::string_view text) {
    return text.substr(0, std::min(text.find(kEndOfText), text.size()));
}

// The options that stand for one choice: a later one of them replaces every earlier one.
constexpr std::array<std::string_view, 3> kDemoOptions = {"-PLAYDEMO", "-TIMEDEMO", "-RECORD"};
constexpr std::string_view kWarpOption = "-WARP";

bool IsDemoOption(std::string_view option) {
    return std::any_of(kDemoOptions.begin(), kDemoOptions.end(),
                       [&](std::string_view demo) { return EqualIgnoringCase(option, demo); });
}

bool PlaysADemo(std::string_view option) {
    return IsDemoOption(option) && !EqualIgnoringCase(option, "-RECORD");
}

// True when `later`, given after the response file, replaces the file's `earlier`.
bool Replaces(std::string_view later, std::string_view earlier) {
    if (EqualIgnoringCase(later, earlier)) return true;
    if (IsDemoOption(later) && IsDemoOption(earlier)) return true;
    return PlaysADemo(later) && EqualIgnoringCase(earlier, kWarpOption);
}

}  // namespace

std::optional<std::vector<std::string>> ResponseFileWords(std::string_view text, std::string& why) {
    text = UpToEndOfText(text);
    std::vector<std::string> words;
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
        if (IsPortSpace(text[i])) {
            line += text[i] == '\n' ? 1 : 0;
            ++i;
            continue;
        }
        size_t start = i;
        size_t end = i;
        if (text[i] == '"') {
            start = ++i;
            while (i < text.size() && text[i] != '"' && text[i] != '\n') ++i;
            if (i == text.size() || text[i] == '\n') {
                why = "a double quote on line " + std::to_string(line) + " is not closed";
                return std::nullopt;
            }
            end = i++;  // past the closing quote, which ends the word
        } else {
            while (i < text.size() && !IsPortSpace(text[i])) ++i;
            end = i;
        }
        const std::string_view word = text.substr(start, end - start);
        if (word.find('\0') != std::string_view::npos) {
            why = "line " + std::to_string(line) + " holds a NUL byte";
            return std::nullopt;
        }
        words.emplace_back(word);
    }
    return words;
}

std::vector<std::string> DosResponseFileWords(std::string_view text) {
    text = UpToEndOfText(text);
    const auto separates = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte > 'z';
    };
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        if (separates(text[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && !separates(text[i])) ++i;
        words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

std::optional<WordPlace> FirstResponseWord(std::string_view tail) {
    size_t i = 0;
    while (i < tail.size()) {
        if (IsBlank(tail[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        bool quoted = false;
        for (; i < tail.size() && (quoted || !IsBlank(tail[i])); ++i) {
            if (tail[i] == '"') quoted = !quoted;
        }
        if (tail[start] == '@') return WordPlace{start, i - start};
    }
    return std::nullopt;
}

bool IsOption(std::string_view word) {
    return word.size() > 1 && word[0] == '-' && IsLetter(word[1]);
}

std::vector<std::string> WithoutRepeatedOptions(const std::vector<std::string>& fileWords,
                                                const std::vector<std::string>& after) {
    std::vector<std::string_view> laterOptions;
    for (const std::string& word : after) {
        if (IsOption(word)) laterOptions.push_back(word);
    }
    std::vector<std::string> kept;
    bool dropping = false;
    for (const std::string& word : fileWords) {
        if (IsOption(word)) {
            dropping = std::any_of(laterOptions.begin(), laterOptions.end(),
                                   [&](std::string_view later) { return Replaces(later, word); });
        } else if (!word.empty() && word.front() == '@') {
            dropping = false;  // a response file is no option's value
        }
        if (!dropping) kept.push_back(word);
    }
    return kept;
}

}  // namespace platform
