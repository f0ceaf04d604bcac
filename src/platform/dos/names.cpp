#include "platform/dos/names.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/console/cp437.h"

namespace platform {

namespace {

// Form 0 keeps this much of the name; forms 1 and 2 keep one character.
constexpr size_t kAliasBaseLength = 3;
// The hash characters of form 0 and of forms 1 and 2: 36^4 and 36^6 values.
constexpr size_t kShortHashLength = 4;
constexpr size_t kLongHashLength = 6;
constexpr std::string_view kHashDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// FNV-1a over the name's bytes, then a mixer per form so that the forms are independent.
uint64_t NameHash(std::string_view hostName) {
    uint64_t h = 14695981039346656037ull;
    for (char c : hostName) {
        h ^= static_cast<uint8_t>(c);
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t Mixed(uint64_t h, int form) {
    h += 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(form + 1);
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

void AppendHashDigits(uint64_t h, size_t length, std::string& out) {
    out.resize(out.size() + length);
    for (size_t i = out.size(); length-- > 0;) {
        out[--i] = kHashDigits[h % kHashDigits.size()];
        h /= kHashDigits.size();
    }
}

bool IsHashDigit(char c) {
    return kHashDigits.find(c) != std::string_view::npos;
}

// The lower- and upper-case bytes of the accented letters CP437 has in both cases.
constexpr std::array<std::pair<uint8_t, uint8_t>, 8> kAccentedPairs = {{
    {0x84, 0x8E},  // ä Ä
    {0x86, 0x8F},  // å Å
    {0x91, 0x92},  // æ Æ
    {0x87, 0x80},  // ç Ç
    {0x82, 0x90},  // é É
    {0xA4, 0xA5},  // ñ Ñ
    {0x94, 0x99},  // ö Ö
    {0x81, 0x9A},  // ü Ü
}};

struct CaseTables {
    std::array<char, 256> upper{};
    std::array<char, 256> lower{};
};

constexpr CaseTables MakeCaseTables() {
    CaseTables tables;
    for (int i = 0; i < 256; ++i) {
        tables.upper[static_cast<size_t>(i)] = static_cast<char>(i);
        tables.lower[static_cast<size_t>(i)] = static_cast<char>(i);
    }
    for (int c = 'a'; c <= 'z'; ++c) {
        tables.upper[static_cast<size_t>(c)] = static_cast<char>(c - 'a' + 'A');
        tables.lower[static_cast<size_t>(c - 'a' + 'A')] = static_cast<char>(c);
    }
    for (const auto& [small, capital] : kAccentedPairs) {
        tables.upper[small] = static_cast<char>(capital);
        tables.lower[capital] = static_cast<char>(small);
    }
    return tables;
}

constexpr CaseTables kCase = MakeCaseTables();

// The characters of a host name for an alias, up to `limit` of them: each one's CP437 byte
// when DOS takes it, '_' for any other, nothing for a blank or a dot (which an alias drops).
void AppendAliasChars(std::string_view hostPart, std::string& out, size_t limit) {
    Utf8Decoder decoder;
    for (char c : hostPart) {
        if (out.size() >= limit) break;
        if ((c & 0x80) == 0 && !decoder.InCharacter()) {
            if (c != ' ' && c != '.') out.push_back(IsDosNameChar(c) ? DosUpperChar(c) : '_');
            continue;
        }
        const Utf8Decoder::Result result = decoder.Feed(static_cast<uint8_t>(c));
        if (result.cutShort) out.push_back('_');
        if (result.status == Utf8Decoder::Status::Invalid) {
            out.push_back('_');
        } else if (result.status == Utf8Decoder::Status::Complete) {
            if (result.codePoint == ' ' || result.codePoint == '.') continue;
            std::optional<uint8_t> byte;
            if (result.codePoint < 0x80) {
                byte = static_cast<uint8_t>(result.codePoint);
            } else if (const auto mapped = UnicodeToCp437(result.codePoint); mapped >= 0x80) {
                byte = mapped;
            }
            const char ch = byte ? static_cast<char>(*byte) : '_';
            out.push_back(IsDosNameChar(ch) ? DosUpperChar(ch) : '_');
        }
    }
    if (decoder.InCharacter()) out.push_back('_');
    // A character cut short gives two.
    if (out.size() > limit) out.resize(limit);
}

}  // namespace

char DosUpperChar(char c) {
    return kCase.upper[static_cast<uint8_t>(c)];
}

char DosLowerChar(char c) {
    return kCase.lower[static_cast<uint8_t>(c)];
}

std::string DosUpperCase(std::string_view cp437) {
    std::string out(cp437);
    for (char& c : out) c = DosUpperChar(c);
    return out;
}

std::string DosLowerCase(std::string_view cp437) {
    std::string out(cp437);
    for (char& c : out) c = DosLowerChar(c);
    return out;
}

namespace {

constexpr std::array<bool, 256> MakeNameCharacters() {
    std::array<bool, 256> allowed{};
    for (int i = 0; i < 256; ++i) allowed[static_cast<size_t>(i)] = i > ' ' && i != 0x7F;
    for (char c : std::string_view("\"*+,./:;<=>?[\\]|")) allowed[static_cast<uint8_t>(c)] = false;
    return allowed;
}

// Looked up for every character of every name a reading sees.
constexpr std::array<bool, 256> kNameCharacters = MakeNameCharacters();

}  // namespace

bool IsDosNameChar(char c) {
    return kNameCharacters[static_cast<uint8_t>(c)];
}

std::optional<std::string> HostNameToCp437(std::string_view hostName) {
    std::string out;
    out.reserve(hostName.size());
    Utf8Decoder decoder;
    for (char c : hostName) {
        const Utf8Decoder::Result result = decoder.Feed(static_cast<uint8_t>(c));
        if (result.cutShort || result.status == Utf8Decoder::Status::Invalid) return std::nullopt;
        if (result.status != Utf8Decoder::Status::Complete) continue;
        if (result.codePoint < 0x80) {
            out.push_back(static_cast<char>(result.codePoint));
            continue;
        }
        // A glyph CP437 shows for a control byte (☺ is 1) is no name character of it.
        const std::optional<uint8_t> byte = UnicodeToCp437(result.codePoint);
        if (!byte || *byte < 0x80) return std::nullopt;
        out.push_back(static_cast<char>(*byte));
    }
    if (decoder.InCharacter()) return std::nullopt;
    return out;
}

std::optional<std::string> ShortDosName(std::string_view hostName) {
    std::optional<std::string> cp437 = HostNameToCp437(hostName);
    if (!cp437 || !FitsShortName(*cp437)) return std::nullopt;
    return DosUpperCase(*cp437);
}

bool FitsShortName(std::string_view name, bool (*allowed)(char)) {
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    // "README." is a name of its own on the host; DOS would read it as "README".
    if (base.empty() || base.size() > kDosBaseLength || extension.size() > kDosExtensionLength ||
        (dot != std::string_view::npos && extension.empty())) {
        return false;
    }
    for (char c : base)
        if (!allowed(c)) return false;
    for (char c : extension)
        if (!allowed(c)) return false;
    return true;
}

AliasStem AliasStemOf(std::string_view hostName) {
    // Leading dots belong to no extension: ".config" has the base CONFIG.
    const size_t first = hostName.find_first_not_of('.');
    const std::string_view name =
        first == std::string_view::npos ? std::string_view() : hostName.substr(first);
    const size_t dot = name.rfind('.');
    AliasStem stem;
    AppendAliasChars(name.substr(0, dot), stem.base, kAliasBaseLength);
    if (dot != std::string_view::npos)
        AppendAliasChars(name.substr(dot + 1), stem.extension, kDosExtensionLength);
    if (stem.base.empty()) stem.base = "_";
    return stem;
}

namespace {

std::string FormOf(uint64_t nameHash, const AliasStem& stem, int form) {
    std::string alias(stem.base, 0, form == 0 ? stem.base.size() : 1);
    alias.push_back('~');
    AppendHashDigits(Mixed(nameHash, form), form == 0 ? kShortHashLength : kLongHashLength, alias);
    if (!stem.extension.empty()) {
        alias.push_back('.');
        alias.append(stem.extension);
    }
    return alias;
}

}  // namespace

std::string AliasOf(std::string_view hostName, const AliasStem& stem, int form) {
    return FormOf(NameHash(hostName), stem, form);
}

AliasForms AliasFormsOf(std::string_view hostName, const AliasStem& stem) {
    const uint64_t h = NameHash(hostName);
    AliasForms forms;
    for (int form = 0; form < kAliasForms; ++form)
        forms[static_cast<size_t>(form)] = FormOf(h, stem, form);
    return forms;
}

AliasForms AliasFormsOf(std::string_view hostName) {
    return AliasFormsOf(hostName, AliasStemOf(hostName));
}

int AliasShape(std::string_view dosName) {
    if (!FitsShortName(dosName)) return -1;
    const std::string_view base = dosName.substr(0, dosName.find('.'));
    const size_t tilde = base.rfind('~');
    if (tilde == std::string_view::npos || tilde == 0) return -1;
    const std::string_view hash = base.substr(tilde + 1);
    for (char c : hash)
        if (!IsHashDigit(c)) return -1;
    if (hash.size() == kShortHashLength && tilde <= kAliasBaseLength) return 0;
    if (hash.size() == kLongHashLength && tilde == 1) return 1;
    return -1;
}

}  // namespace platform
