#include "support/json.h"

#include <cstdlib>

namespace qmtest {

class JsonParser {
public:
    explicit JsonParser(std::string_view text) : m_text(text) {}

    std::optional<Json> document()
    {
        std::optional<Json> v = value();
        skip_space();
        if (v && m_at != m_text.size())
            return fail("text after the value");
        return v;
    }

    std::string error;

private:
    std::nullopt_t fail(const std::string& what)
    {
        if (error.empty())
            error = what + " at byte " + std::to_string(m_at);
        return std::nullopt;
    }

    bool bad(const std::string& what)
    {
        fail(what);
        return false;
    }

    void skip_space()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\n' ||
                                        m_text[m_at] == '\r' || m_text[m_at] == '\t'))
            ++m_at;
    }

    bool take(std::string_view word)
    {
        if (m_text.substr(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    std::optional<Json> value()
    {
        if (++m_depth > 64)
            return fail("nesting too deep");
        skip_space();
        std::optional<Json> v;
        Json j;
        if (m_at >= m_text.size()) {
            v = fail("end of text");
        } else if (take("null")) {
            v = j;
        } else if (take("true")) {
            j.m_kind = Json::Kind::boolean;
            j.m_boolean = true;
            v = j;
        } else if (take("false")) {
            j.m_kind = Json::Kind::boolean;
            v = j;
        } else if (m_text[m_at] == '"') {
            j.m_kind = Json::Kind::string;
            if (string(j.m_string))
                v = j;
        } else if (m_text[m_at] == '[') {
            v = array();
        } else if (m_text[m_at] == '{') {
            v = object();
        } else {
            v = number();
        }
        --m_depth;
        return v;
    }

    std::optional<Json> number()
    {
        const size_t start = m_at;
        auto digits = [&] {
            const size_t from = m_at;
            while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9')
                ++m_at;
            return m_at > from;
        };
        take("-");
        if (!take("0") && !digits())
            return fail("no value");
        if (take(".") && !digits())
            return fail("no digits after the point");
        if (take("e") || take("E")) {
            take("+") || take("-");
            if (!digits())
                return fail("no digits in the exponent");
        }
        Json j;
        j.m_kind = Json::Kind::number;
        j.m_number = std::strtod(std::string(m_text.substr(start, m_at - start)).c_str(), nullptr);
        return j;
    }

    static void append_utf8(std::string& out, unsigned cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xc0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xe0 | cp >> 12);
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | cp >> 18);
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }

    bool hex4(unsigned& out)
    {
        if (m_at + 4 > m_text.size())
            return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_at++];
            const int d = c >= '0' && c <= '9' ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (d < 0)
                return false;
            out = out << 4 | static_cast<unsigned>(d);
        }
        return true;
    }

    // Reads a string from its opening quote on; false (with the error set) when it is bad.
    bool string(std::string& out)
    {
        ++m_at;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"')
                return true;
            if (static_cast<unsigned char>(c) < 0x20)
                return bad("a control byte inside a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at >= m_text.size())
                break;
            switch (const char e = m_text[m_at++]) {
            case '"': case '\\': case '/': out += e; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned cp = 0;
                if (!hex4(cp))
                    return bad("a bad \\u escape");
                if (cp >= 0xd800 && cp < 0xdc00) {
                    unsigned low = 0;
                    if (!take("\\u") || !hex4(low) || low < 0xdc00 || low >= 0xe000)
                        return bad("half a surrogate pair");
                    cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
                }
                append_utf8(out, cp);
                break;
            }
            default:
                return bad("an unknown escape");
            }
        }
        return bad("a string without its end");
    }

    std::optional<Json> array()
    {
        ++m_at;
        Json j;
        j.m_kind = Json::Kind::array;
        skip_space();
        if (take("]"))
            return j;
        for (;;) {
            std::optional<Json> item = value();
            if (!item)
                return std::nullopt;
            j.m_items.push_back(std::move(*item));
            skip_space();
            if (take("]"))
                return j;
            if (!take(","))
                return fail("no comma between array items");
        }
    }

    std::optional<Json> object()
    {
        ++m_at;
        Json j;
        j.m_kind = Json::Kind::object;
        skip_space();
        if (take("}"))
            return j;
        for (;;) {
            skip_space();
            std::string key;
            if (m_at >= m_text.size() || m_text[m_at] != '"')
                return fail("no member name");
            if (!string(key))
                return std::nullopt;
            skip_space();
            if (!take(":"))
                return fail("no colon after a member name");
            std::optional<Json> item = value();
            if (!item)
                return std::nullopt;
            j.m_keys.push_back(std::move(key));
            j.m_items.push_back(std::move(*item));
            skip_space();
            if (take("}"))
                return j;
            if (!take(","))
                return fail("no comma between members");
        }
    }

    std::string_view m_text;
    size_t m_at = 0;
    int m_depth = 0;
};

std::optional<Json> Json::parse(std::string_view text, std::string* error)
{
    JsonParser parser(text);
    std::optional<Json> v = parser.document();
    if (error)
        *error = parser.error;
    return v;
}

const Json& Json::operator[](std::string_view key) const
{
    static const Json none;
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i] == key)
            return m_items[i];
    return none;
}

const Json& Json::operator[](size_t index) const
{
    static const Json none;
    return index < m_items.size() ? m_items[index] : none;
}

bool Json::has(std::string_view key) const
{
    for (const std::string& k : m_keys)
        if (k == key)
            return true;
    return false;
}

}  // namespace qmtest
