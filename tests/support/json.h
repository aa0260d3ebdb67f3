// A small JSON reader for what the program writes (the headless dump): the whole grammar,
// numbers as doubles, strings decoded to UTF-8, so that tests check values, not substrings.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qmtest {

class Json {
public:
    enum class Kind { null, boolean, number, string, array, object };

    // The value of the whole text; nothing, with `error` saying where, when it is not JSON.
    static std::optional<Json> parse(std::string_view text, std::string* error = nullptr);

    Kind kind() const { return m_kind; }
    bool boolean() const { return m_boolean; }
    double number() const { return m_number; }
    const std::string& string() const { return m_string; }
    // An array's elements or an object's values, in the order of the text.
    const std::vector<Json>& items() const { return m_items; }
    size_t size() const { return m_items.size(); }
    // An object's member, or a null value when there is none.
    const Json& operator[](std::string_view key) const;
    const Json& operator[](size_t index) const;
    bool has(std::string_view key) const;

private:
    friend class JsonParser;
    Kind m_kind = Kind::null;
    bool m_boolean = false;
    double m_number = 0;
    std::string m_string;
    std::vector<std::string> m_keys;  // an object's names, beside m_items
    std::vector<Json> m_items;
};

}  // namespace qmtest
