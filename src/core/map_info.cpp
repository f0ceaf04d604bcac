// Level names from UMAPINFO and MAPINFO: one scanner of their tokens, one pass over each
// lump, no recursion (nested braces are counted, never followed down).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/level_lumps.h"

namespace {

// Map numbers as Hexen's MAPINFO gives them, and the warp numbers an engine takes.
constexpr int kLastMapNumber = 99;
constexpr size_t kLumpNameBytes = 8;

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// A number from 1 to 99 written in decimal digits.
std::optional<int> MapNumber(std::string_view word) {
    if (word.empty() || word.size() > 3) return std::nullopt;
    int value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kLastMapNumber) return std::nullopt;
    return value;
}

struct Token {
    enum class Kind { End, Word, Text, Open, Close, Equals, Comma, Broken } kind = Kind::End;
    std::string_view text;  // a word, or what stands between a string's quotes
};
using Kind = Token::Kind;

// The tokens of both lumps: words, strings in double quotes (a backslash escapes the
// character after it), braces, '=' and ','. Comments run from ';' or "//" to the line's
// end, or from "/*" to "*/".
class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}

    Token Next() {
        if (peeked_) {
            const Token token = *peeked_;
            peeked_.reset();
            return token;
        }
        return Scan();
    }
    const Token& Peek() {
        if (!peeked_) peeked_ = Scan();
        return *peeked_;
    }

  private:
    bool At(std::string_view what) const { return text_.substr(at_, what.size()) == what; }

    // False for a block comment left open.
    bool SkipBlanksAndComments() {
        for (;;) {
            while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
            if (At(";") || At("//")) {
                const size_t end = text_.find('\n', at_);
                at_ = end == std::string_view::npos ? text_.size() : end;
            } else if (At("/*")) {
                const size_t end = text_.find("*/", at_ + 2);
                if (end == std::string_view::npos) return false;
                at_ = end + 2;
            } else {
                return true;
            }
        }
    }

    bool EndsWord() const {
        const char c = text_[at_];
        return IsBlank(c) || c == '{' || c == '}' || c == '=' || c == ',' || c == '"' || At(";") ||
               At("//") || At("/*");
    }

    Token Scan() {
        if (!SkipBlanksAndComments()) return {Kind::Broken, {}};
        if (at_ >= text_.size()) return {Kind::End, {}};
        const char c = text_[at_];
        const size_t start = at_;
        switch (c) {
            case '{':
                ++at_;
                return {Kind::Open, text_.substr(start, 1)};
            case '}':
                ++at_;
                return {Kind::Close, text_.substr(start, 1)};
            case '=':
                ++at_;
                return {Kind::Equals, text_.substr(start, 1)};
            case ',':
                ++at_;
                return {Kind::Comma, text_.substr(start, 1)};
            case '"':
                for (size_t i = start + 1; i < text_.size(); ++i) {
                    if (text_[i] == '\\') {
                        ++i;
                    } else if (text_[i] == '"') {
                        at_ = i + 1;
                        return {Kind::Text, text_.substr(start + 1, i - start - 1)};
                    }
                }
                return {Kind::Broken, {}};
            default:
                while (at_ < text_.size() && !EndsWord()) ++at_;
                return {Kind::Word, text_.substr(start, at_ - start)};
        }
    }

    std::string_view text_;
    size_t at_ = 0;
    std::optional<Token> peeked_;
};

// A string's text with its escapes undone, blanks around it removed.
std::string Unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    const size_t first = out.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(" \t") - first + 1);
}

// The map a MAPINFO or UMAPINFO head names: a number is MAPxx (Hexen's form), anything
// else a lump name in upper case. The warp number defaults to the map's number.
std::optional<NamedMap> MapOfHead(std::string_view word) {
    NamedMap map;
    if (const std::optional<int> number = MapNumber(word)) {
        map.lump = std::string(*number < 10 ? "MAP0" : "MAP") + std::to_string(*number);
        map.warp = *number;
        return map;
    }
    // A number out of range names no map, nor a lump.
    if (word.empty() || word.size() > kLumpNameBytes ||
        word.find_first_not_of("0123456789") == std::string_view::npos) {
        return std::nullopt;
    }
    for (char c : word) map.lump += AsciiUpper(c);
    if (map.lump.size() == 5 && map.lump.compare(0, 3, "MAP") == 0) {
        map.warp = MapNumber(map.lump.substr(3)).value_or(0);
    }
    return map;
}

// The heads of MAPINFO's sections other than a map's, which end an old-style map's lines.
bool IsSectionHead(std::string_view word) {
    for (std::string_view head : {"clusterdef", "episode", "defaultmap", "adddefaultmap",
                                  "gamedefaults", "gameinfo", "skill", "include"}) {
        if (SameWord(word, head)) return true;
    }
    return false;
}

}  // namespace

std::vector<NamedMap> UmapinfoLevelNames(std::string_view text) {
    std::vector<NamedMap> maps;
    if (text.find('\0') != std::string_view::npos) return {};
    Scanner scanner(text);
    for (;;) {
        const Token head = scanner.Next();
        if (head.kind == Kind::End) return maps;
        if (head.kind != Kind::Word || !SameWord(head.text, "map")) return {};
        const Token id = scanner.Next();
        std::optional<NamedMap> map =
            id.kind == Kind::Word ? MapOfHead(id.text) : std::optional<NamedMap>{};
        if (!map || scanner.Next().kind != Kind::Open) return {};
        // key = value, value ... until the block's end.
        for (Token key = scanner.Next(); key.kind != Kind::Close; key = scanner.Next()) {
            if (key.kind != Kind::Word || scanner.Next().kind != Kind::Equals) return {};
            for (bool first = true;; first = false) {
                const Token value = scanner.Next();
                if (value.kind != Kind::Word && value.kind != Kind::Text) return {};
                if (first && value.kind == Kind::Text && SameWord(key.text, "levelname")) {
                    map->name = Unescaped(value.text);
                }
                if (scanner.Peek().kind != Kind::Comma) break;
                scanner.Next();
            }
        }
        maps.push_back(std::move(*map));
    }
}

std::vector<NamedMap> MapinfoLevelNames(std::string_view text) {
    std::vector<NamedMap> maps;
    if (text.find('\0') != std::string_view::npos) return {};
    Scanner scanner(text);
    size_t depth = 0;
    // The map whose lines or block come now: Hexen's "warptrans 5" belongs to it.
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t current = kNone;
    for (;;) {
        const Token token = scanner.Next();
        switch (token.kind) {
            case Kind::Broken:
                return {};
            case Kind::End:
                return depth == 0 ? maps : std::vector<NamedMap>{};
            case Kind::Open:
                // A block of another section (a cluster's, an episode's).
                if (depth++ == 0) current = kNone;
                continue;
            case Kind::Close:
                if (depth == 0) return {};
                if (--depth == 0) current = kNone;
                continue;
            case Kind::Word:
                break;
            default:
                continue;
        }
        if (depth == 0 && SameWord(token.text, "map")) {
            const Token id = scanner.Next();
            if (id.kind != Kind::Word) return {};
            std::optional<NamedMap> map = MapOfHead(id.text);
            if (scanner.Peek().kind == Kind::Text) {
                if (map) map->name = Unescaped(scanner.Next().text);
            } else if (scanner.Peek().kind == Kind::Word &&
                       SameWord(scanner.Peek().text, "lookup")) {
                // A name looked up in a language lump, which is not read here.
                scanner.Next();
                if (scanner.Next().kind != Kind::Text) return {};
            }
            current = kNone;
            if (map) {
                maps.push_back(std::move(*map));
                current = maps.size() - 1;
            }
            if (scanner.Peek().kind == Kind::Open) {
                scanner.Next();
                ++depth;
            }
            continue;
        }
        if (depth == 0 && IsSectionHead(token.text)) {
            current = kNone;
            continue;
        }
        if (current != kNone && depth <= 1 &&
            (SameWord(token.text, "warptrans") || SameWord(token.text, "levelnum"))) {
            if (scanner.Peek().kind == Kind::Equals) scanner.Next();
            const Token number = scanner.Peek();
            if (number.kind != Kind::Word) continue;
            scanner.Next();
            if (const std::optional<int> warp = MapNumber(number.text)) maps[current].warp = *warp;
        }
    }
}
