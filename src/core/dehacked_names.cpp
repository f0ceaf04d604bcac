// Level names from DEHACKED's BEX strings, line by line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/level_lumps.h"

namespace {

constexpr std::string_view kBlanks = " \t";

// Changes ASCII letters only, whatever the locale; other bytes pass through as they are.
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetterOrDigit(char c) {
    return IsDigit(c) || (AsciiUpper(c) >= 'A' && AsciiUpper(c) <= 'Z');
}

// The result is a view into the caller's text, not a copy. Text of blanks alone gives an empty
// view.
std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
    if (text.size() < start.size()) return false;
    for (size_t i = 0; i < start.size(); ++i) {
        if (AsciiUpper(text[i]) != AsciiUpper(start[i])) return false;
    }
    return true;
}

// The map a key's end names: "E1M1" as it is, "7" as MAP07; empty for anything else.
std::string MapOfKeyEnd(std::string_view end) {
    // Episode and map are one digit from 1 to 9, so "E1M0" and "E1M10" are refused. Lower case is
    // taken, but the result is upper case: "e2m3" gives "E2M3".
    if (end.size() == 4 && AsciiUpper(end[0]) == 'E' && end[1] >= '1' && end[1] <= '9' &&
        AsciiUpper(end[2]) == 'M' && end[3] >= '1' && end[3] <= '9') {
        return {'E', end[1], 'M', end[3]};
    }
    // A leading zero is refused: "7" gives MAP07 and "12" gives MAP12, but "07" gives nothing.
    const bool number = (end.size() == 1 && end[0] >= '1' && end[0] <= '9') ||
                        (end.size() == 2 && end[0] >= '1' && end[0] <= '9' && IsDigit(end[1]));
    if (!number) return {};
    return std::string("MAP") + (end.size() == 1 ? "0" : "") + std::string(end);
}

// Lines, each without its line end (LF, or CR LF).
class Lines {
  public:
    explicit Lines(std::string_view text) : text_(text) {}
    bool Next(std::string_view& line) {
        if (at_ >= text_.size()) return false;
        size_t end = text_.find('\n', at_);
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(at_, end - at_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Steps over the line feed, and may land one past the end: in "A\nB", of size 3, at_ goes
        // from 0 to 2 to 4. A final line feed therefore yields no extra empty line.
        at_ = end + 1;
        return true;
    }

  private:
    std::string_view text_;
    size_t at_ = 0;
};

}  // namespace

// Drops what stands before the first colon if it looks like a map's label: letters and digits with
// at least one digit, or "level" and a number. "E1M1: Hangar" gives "Hangar", while "Doom: Hangar"
// has no digit in its label and stays whole.
std::string WithoutAutomapLabel(std::string_view name) {
    name = Trimmed(name);
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos) return std::string(name);
    const std::string_view label = Trimmed(name.substr(0, colon));
    bool word = !label.empty();
    bool digit = false;
    for (char c : label) {
        word = word && IsLetterOrDigit(c);
        digit = digit || IsDigit(c);
    }
    // "level 7", as Doom II names its levels.
    bool level = StartsWithIgnoringCase(label, "level") && label.size() > 5;
    // The size test above makes label[5] valid here. The space fails the letters-and-digits test,
    // which is why this form is checked apart.
    if (level) {
        const std::string_view number = Trimmed(label.substr(5));
        level = label[5] == ' ' && !number.empty();
        for (char c : number) level = level && IsDigit(c);
    }
    if (!(word && digit) && !level) return std::string(name);
    return std::string(Trimmed(name.substr(colon + 1)));
}

std::vector<NamedMap> BexLevelNames(std::string_view text, std::string_view prefix) {
    std::vector<NamedMap> maps;
    // A NUL is binary data, never a patch of text.
    if (text.find('\0') != std::string_view::npos) return maps;
    Lines lines(text);
    std::string_view line;
    bool inStrings = false;
    while (lines.Next(line)) {
        const std::string_view trimmed = Trimmed(line);
        if (!trimmed.empty() && trimmed.front() == '[') {
            inStrings = StartsWithIgnoringCase(trimmed, "[STRINGS]");
            continue;
        }
        // A blank line ends the section until the next [STRINGS] header. It also keeps front()
        // below from being called on an empty view, as `!inStrings` is tested first.
        if (trimmed.empty()) inStrings = false;
        if (!inStrings || trimmed.front() == '#') continue;
        const size_t equals = trimmed.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = Trimmed(trimmed.substr(0, equals));
        std::string value(Trimmed(trimmed.substr(equals + 1)));
        // A value that ends in a backslash goes on in the next line.
        while (!value.empty() && value.back() == '\\' && lines.Next(line)) {
            // The backslash goes and the next line is joined without its outer blanks. This
            // happens before the key is tested, so that the continuation of an unwanted entry is
            // not read as an entry itself.
            value.pop_back();
            value += Trimmed(line);
        }
        if (!StartsWithIgnoringCase(key, prefix)) continue;
        // The prefix matched, so the key is at least that long and substr cannot throw. With the
        // prefix "HUSTR_", the key "HUSTR_7" leaves "7", hence MAP07.
        std::string lump = MapOfKeyEnd(key.substr(prefix.size()));
        if (lump.empty()) continue;
        // A map named twice is listed twice, in the order of the text.
        maps.push_back({std::move(lump), WithoutAutomapLabel(value), 0});
    }
    return maps;
}
