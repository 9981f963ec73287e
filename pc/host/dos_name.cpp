// DOS file names: the 8.3 rule, case folding and wildcard patterns.
#include "pc/host/dos_name.h"

#include <array>
#include <cstring>

namespace pc_host::detail {

namespace {

constexpr size_t FCB_NAME_LENGTH = DOS_BASE_NAME_MAX + DOS_EXTENSION_MAX;
constexpr char PAD = ' ';
constexpr char ANY_CHARACTER = '?';
constexpr char ANY_REST = '*';
constexpr char EXTENSION_DOT = '.';
constexpr unsigned char FIRST_PRINTABLE = 0x20;
constexpr unsigned char DELETE_CHARACTER = 0x7F;

// Characters DOS refuses in a name, besides the control characters.
constexpr const char* REFUSED_CHARACTERS = " \"*+,./:;<=>?[\\]|";

using fcb_name = std::array<char, FCB_NAME_LENGTH>;

bool is_name_character(char c, bool allow_wildcards) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < FIRST_PRINTABLE || byte == DELETE_CHARACTER) {
        return false;
    }
    if (allow_wildcards && (c == ANY_CHARACTER || c == ANY_REST)) {
        return true;
    }
    return std::strchr(REFUSED_CHARACTERS, c) == nullptr;
}

// One part (base or extension) into its blank-padded field; '*' fills the
// rest of the field with '?'.
void fill_field(const std::string& part, char* field, size_t width) {
    size_t i = 0;
    for (; i < width && i < part.size(); ++i) {
        if (part[i] == ANY_REST) {
            break;
        }
        field[i] = part[i];
    }
    char rest = (i < part.size() && part[i] == ANY_REST) ? ANY_CHARACTER : PAD;
    for (; i < width; ++i) {
        field[i] = rest;
    }
}

void split_name(const std::string& name, std::string* base, std::string* extension) {
    size_t dot = name.find(EXTENSION_DOT);
    *base = name.substr(0, dot);
    *extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

fcb_name to_fcb(const std::string& name) {
    std::string base;
    std::string extension;
    split_name(name, &base, &extension);
    fcb_name fcb;
    fill_field(base, fcb.data(), DOS_BASE_NAME_MAX);
    fill_field(extension, fcb.data() + DOS_BASE_NAME_MAX, DOS_EXTENSION_MAX);
    return fcb;
}

std::string trimmed_field(const char* field, size_t width) {
    std::string text(field, width);
    size_t end = text.find_last_not_of(PAD);
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string from_fcb(const fcb_name& fcb) {
    std::string base = trimmed_field(fcb.data(), DOS_BASE_NAME_MAX);
    std::string extension = trimmed_field(fcb.data() + DOS_BASE_NAME_MAX, DOS_EXTENSION_MAX);
    return extension.empty() ? base : base + EXTENSION_DOT + extension;
}

// A template part applied to a source part: '?' keeps the source's
// character, '*' keeps the rest of the source part.
void apply_field(const std::string& source, const std::string& part, char* field, size_t width) {
    char padded[DOS_BASE_NAME_MAX];
    fill_field(source, padded, width);
    size_t i = 0;
    for (; i < width && i < part.size(); ++i) {
        if (part[i] == ANY_REST) {
            break;
        }
        field[i] = part[i] == ANY_CHARACTER ? padded[i] : part[i];
    }
    bool keep_rest = i < part.size() && part[i] == ANY_REST;
    for (; i < width; ++i) {
        field[i] = keep_rest ? padded[i] : PAD;
    }
}

}  // namespace

std::string upper_ascii(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

bool is_valid_dos_name(const std::string& name, bool allow_wildcards) {
    std::string base;
    std::string extension;
    split_name(name, &base, &extension);
    bool has_dot = name.find(EXTENSION_DOT) != std::string::npos;
    if (base.empty() || base.size() > DOS_BASE_NAME_MAX || extension.size() > DOS_EXTENSION_MAX) {
        return false;
    }
    if (has_dot && extension.find(EXTENSION_DOT) != std::string::npos) {
        return false;
    }
    for (char c : base + extension) {
        if (!is_name_character(c, allow_wildcards)) {
            return false;
        }
    }
    return true;
}

std::string canonical_dos_name(const std::string& name) {
    std::string result = upper_ascii(name);
    if (!result.empty() && result.back() == EXTENSION_DOT) {
        result.pop_back();
    }
    return result;
}

bool has_wildcards(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

bool dos_name_matches(const std::string& name, const std::string& pattern) {
    fcb_name fcb = to_fcb(name);
    fcb_name wanted = to_fcb(upper_ascii(pattern));
    for (size_t i = 0; i < FCB_NAME_LENGTH; ++i) {
        if (wanted[i] != ANY_CHARACTER && wanted[i] != fcb[i]) {
            return false;
        }
    }
    return true;
}

bool matches_every_name(const std::string& pattern) {
    fcb_name wanted = to_fcb(pattern);
    for (char c : wanted) {
        if (c != ANY_CHARACTER) {
            return false;
        }
    }
    return true;
}

std::string apply_name_template(const std::string& name, const std::string& name_template) {
    std::string base;
    std::string extension;
    split_name(name, &base, &extension);
    std::string template_base;
    std::string template_extension;
    split_name(upper_ascii(name_template), &template_base, &template_extension);
    fcb_name result;
    apply_field(base, template_base, result.data(), DOS_BASE_NAME_MAX);
    apply_field(extension, template_extension, result.data() + DOS_BASE_NAME_MAX,
                DOS_EXTENSION_MAX);
    return from_fcb(result);
}

}  // namespace pc_host::detail
