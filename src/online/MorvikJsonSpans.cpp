/*
 * Walks the text once from left to right with a single position and notes where each top-level
 * object starts and how long it is, without building any values. The outer array is read by run();
 * value() picks a reader by the next byte, and container() calls value() again one level deeper. A
 * reader that succeeds leaves the position just past what it read. After a failure the position
 * means nothing, because the first failure ends the whole scan.
 */
#include "online/MorvikJsonSpans.h"

#include <QByteArray>
#include <cmath>

namespace MorvikJsonSpans {

namespace {

class Scanner {
public:
    explicit Scanner(QByteArrayView text) : m_text(text) {}

    std::optional<Spans> run()
    {
        // A byte order mark before the text, as some servers' scripts send it.
        if (m_text.startsWith("\xEF\xBB\xBF"))
            m_at = 3;
        skipSpace();
        if (!take('['))
            return std::nullopt;
        Spans spans;
        skipSpace();
        // An empty array is a valid result with no spans, unlike the nullopt of a refused text.
        if (!take(']')) {
            do {
                skipSpace();
                const qsizetype start = m_at;
                // The "{" is tested first because value() would also accept a number, a string or
                // an array. The test also refuses a trailing comma, as "[{},]" has a "]" here.
                if (peek() != '{' || !value(1))
                    return std::nullopt;
                // For [{}, {"a":1}] the spans are {1, 2} and {5, 7}. Offsets count from the first
                // byte of the text, so a byte order mark moves them by 3.
                spans.append({start, m_at - start});
                skipSpace();
            } while (take(','));
            if (!take(']'))
                return std::nullopt;
        }
        skipSpace();
        // Anything but white space after the closing bracket refuses the whole text.
        if (m_at != m_text.size())
            return std::nullopt;
        return spans;
    }

private:
    // The cast keeps bytes from 0x80 up positive; as a signed char, 0xFF would look like the -1
    // that marks the end.
    int peek() const { return m_at < m_text.size() ? static_cast<unsigned char>(m_text[m_at]) : -1; }
    bool take(char c)
    {
        if (peek() != static_cast<unsigned char>(c))
            return false;
        ++m_at;
        return true;
    }
    void skipSpace()
    {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_at;
        }
    }
    bool literal(const char* word)
    {
        for (; *word; ++word) {
            if (!take(*word))
                return false;
        }
        return true;
    }
    void skipDigits()
    {
        while (peek() >= '0' && peek() <= '9')
            ++m_at;
    }
    // A number whose value is also finite as a double.
    bool number()
    {
        const qsizetype start = m_at;
        numberSyntax();
        // value() sends every byte it does not know here, so this is also where a stray character
        // such as "]" or "x" is refused.
        if (m_at == start)
            return false;
        bool ok = false;
        // The syntax step accepts a lone "-" and "1e999"; the conversion refuses the first as no
        // number and the second as too large for a double.
        const double value = m_text.sliced(start, m_at - start).toDouble(&ok);
        return ok && std::isfinite(value);
    }
    // Qt's reading of a number: sign, integer digits, fraction and exponent, each part
    // possibly empty; what it spans must then read as a number.
    void numberSyntax()
    {
        take('-');
        // After a leading 0 no more integer digits are taken, so "01" ends after the 0 and the 1
        // fails where a comma or closing bracket is due.
        if (!take('0'))
            skipDigits();
        if (take('.'))
            skipDigits();
        if (peek() == 'e' || peek() == 'E') {
            ++m_at;
            if (!take('+'))
                take('-');
            skipDigits();
        }
    }
    bool hexDigit()
    {
        const int c = peek();
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) {
            ++m_at;
            return true;
        }
        return false;
    }
    // One UTF-8 sequence beginning with `lead` (already taken), in its shortest form,
    // no surrogate, at most U+10FFFF.
    bool utf8Tail(int lead)
    {
        int count = 0;
        int low = 0x80;
        int high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            count = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            count = 2;
            // The second byte's range is narrowed for two leads: E0 80 would start an overlong
            // form and ED A0 a surrogate.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            count = 3;
            // In the same way F0 needs at least 90 to be the shortest form, and F4 at most 8F to
            // stay within U+10FFFF.
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            const int c = peek();
            if (c < low || c > high)
                return false;
            ++m_at;
            // Only the first byte after the lead has a narrowed range; the later ones may be
            // anything from 80 to BF.
            low = 0x80;
            high = 0xBF;
        }
        return true;
    }
    bool string()
    {
        if (!take('"'))
            return false;
        for (;;) {
            const int c = peek();
            if (c < 0)
                return false;  // the text ends inside the string
            ++m_at;
            if (c == '"')
                return true;
            if (c == '\\') {
                const int escaped = peek();
                if (escaped < 0)
                    return false;
                // The escaped byte is taken here, so the quote in \" does not end the string.
                ++m_at;
                // As Qt reads it: any other escaped byte stands for itself.
                if (escaped == 'u') {
                    for (int i = 0; i < 4; ++i) {
                        if (!hexDigit())
                            return false;
                    }
                }
            } else if (c >= 0x80 && !utf8Tail(c)) {
                return false;
            }
        }
    }
    bool value(int depth)
    {
        // value() and container() call each other, so this limit also bounds the stack used.
        // Top-level objects are at depth 1, and a plain value inside one counts as a level too.
        if (depth > maxDepth)
            return false;
        switch (peek()) {
        case '{':
            return container('{', '}', depth, true);
        case '[':
            return container('[', ']', depth, false);
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }
    bool container(char open, char close, int depth, bool members)
    {
        take(open);
        skipSpace();
        // Only a container that is empty from the start may close here. After a comma another
        // element must follow, so "[1,]" fails in value().
        if (take(close))
            return true;
        do {
            skipSpace();
            if (members) {
                if (!string())
                    return false;
                skipSpace();
                if (!take(':'))
                    return false;
                skipSpace();
            }
            if (!value(depth + 1))
                return false;
            skipSpace();
        } while (take(','));
        return take(close);
    }

    // A view only, so the caller's bytes must stay alive during the scan; the spans hold offsets
    // and do not need them.
    QByteArrayView m_text;
    qsizetype m_at = 0;
};

}  // namespace

std::optional<Spans> arrayOfObjects(QByteArrayView json)
{
    return Scanner(json).run();
}

}  // namespace MorvikJsonSpans
