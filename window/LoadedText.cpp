#include "LoadedText.h"

#include <QHash>
#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// One piece of the loaded bytes and the characters the memo shows for it:
// a character, a line break (one LF shown), or a run of bytes that are no
// UTF-8 (replacement characters shown).
struct Unit {
    size_t byteBegin;
    size_t byteEnd;
    qsizetype charBegin;
    qsizetype charEnd;
    bool lineEnd;
};

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Bytes of the well-formed UTF-8 sequence at `at`, or 0.
size_t SequenceLength(const std::string& s, size_t at)
{
    const auto byte = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; };
    const unsigned char c = byte(at);
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return IsContinuation(byte(at + 1)) ? 2 : 0;
    // The second byte's range excludes overlong forms and surrogates.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    size_t length = 0;
    if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    const unsigned char second = byte(at + 1);
    if (second < low || second > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if (!IsContinuation(byte(at + i)))
            return 0;
    }
    return length;
}

// Breaks as the memo reads them: CR LF, CR, LF, U+2028 and U+2029.
size_t LineBreakLength(const std::string& s, size_t at)
{
    if (s[at] == '\n')
        return 1;
    if (s[at] == '\r')
        return at + 1 < s.size() && s[at + 1] == '\n' ? 2 : 1;
    if (s.compare(at, 3, "\xE2\x80\xA8") == 0 || s.compare(at, 3, "\xE2\x80\xA9") == 0)
        return 3;
    return 0;
}

// The loaded bytes in units, with the text the memo is expected to show.
std::vector<Unit> Decode(const std::string& bytes, QString& expected)
{
    std::vector<Unit> units;
    size_t at = 0;
    while (at < bytes.size()) {
        const qsizetype charBegin = expected.size();
        if (const size_t n = LineBreakLength(bytes, at)) {
            expected += QLatin1Char('\n');
            units.push_back({at, at + n, charBegin, expected.size(), true});
            at += n;
            continue;
        }
        size_t n = SequenceLength(bytes, at);
        if (n == 0) {
            // The whole run of bad bytes, decoded as the memo decodes it.
            while (at + n < bytes.size() && SequenceLength(bytes, at + n) == 0)
                ++n;
        }
        expected += QString::fromUtf8(bytes.data() + at, qsizetype(n));
        units.push_back({at, at + n, charBegin, expected.size(), false});
        at += n;
    }
    return units;
}

// A line with its break: units [first, last) of the loaded text, or a
// stretch of the current text.
struct Line {
    size_t first;
    size_t last;
    QStringView text;
    size_t hash;
};

std::vector<Line> LoadedLines(const std::vector<Unit>& units, const QString& shown)
{
    std::vector<Line> lines;
    size_t first = 0;
    for (size_t i = 0; i <= units.size(); ++i) {
        if (i < units.size() && !units[i].lineEnd)
            continue;
        const size_t last = std::min(i + 1, units.size());
        const qsizetype from = first < units.size() ? units[first].charBegin : shown.size();
        const qsizetype to = last > first ? units[last - 1].charEnd : from;
        const QStringView text = QStringView(shown).mid(from, to - from);
        lines.push_back({first, last, text, qHash(text)});
        first = last;
    }
    return lines;
}

std::vector<Line> CurrentLines(const QString& current)
{
    std::vector<Line> lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= current.size(); ++i) {
        if (i < current.size() && current[i] != QLatin1Char('\n'))
            continue;
        const qsizetype to = std::min(i + 1, current.size());
        const QStringView text = QStringView(current).mid(from, to - from);
        lines.push_back({size_t(from), size_t(to), text, qHash(text)});
        from = to;
    }
    return lines;
}

bool SameLine(const Line& a, const Line& b)
{
    return a.hash == b.hash && a.text == b.text;
}

// Above this many cells the alignment table is not built: the stretch
// between the common first and last lines is taken as one change.
constexpr size_t MaxAlignmentCells = size_t(1) << 22;

// For every loaded line, the current line it stays as, or -1 when the user
// changed or deleted it: a longest common subsequence of the two.
std::vector<qsizetype> AlignLines(const std::vector<Line>& a, const std::vector<Line>& b)
{
    std::vector<qsizetype> match(a.size(), -1);
    size_t head = 0;
    while (head < a.size() && head < b.size() && SameLine(a[head], b[head])) {
        match[head] = qsizetype(head);
        ++head;
    }
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           SameLine(a[a.size() - 1 - tail], b[b.size() - 1 - tail])) {
        match[a.size() - 1 - tail] = qsizetype(b.size() - 1 - tail);
        ++tail;
    }
    const size_t n = a.size() - head - tail;
    const size_t m = b.size() - head - tail;
    if (n == 0 || m == 0 || (n + 1) * (m + 1) > MaxAlignmentCells)
        return match;
    // length[i][j]: the longest common subsequence of the lines from i and from j on.
    std::vector<uint32_t> length((n + 1) * (m + 1), 0);
    const auto at = [&](size_t i, size_t j) -> uint32_t& { return length[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;) {
        for (size_t j = m; j-- > 0;) {
            at(i, j) = SameLine(a[head + i], b[head + j]) ? at(i + 1, j + 1) + 1
                                                           : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    for (size_t i = 0, j = 0; i < n && j < m;) {
        if (SameLine(a[head + i], b[head + j])) {
            match[head + i] = qsizetype(head + j);
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return match;
}

// The loaded bytes of units [u0, u1), which lie next to each other.
std::string_view BytesOf(const std::string& loaded, const std::vector<Unit>& units, size_t u0, size_t u1)
{
    if (u0 >= u1)
        return {};
    return std::string_view(loaded).substr(units[u0].byteBegin, units[u1 - 1].byteEnd - units[u0].byteBegin);
}

// One changed stretch: loaded units [u0, u1) became current characters
// [c0, c1). Its common start and end keep their loaded bytes.
std::string MergeStretch(const std::string& loaded, const std::vector<Unit>& units, const QString& shown,
                         size_t u0, size_t u1, const QString& current, qsizetype c0, qsizetype c1)
{
    const auto width = [&](size_t u) { return units[u].charEnd - units[u].charBegin; };
    // Whether unit u is shown at current character c.
    const auto shownAt = [&](size_t u, qsizetype c) {
        return QStringView(shown).mid(units[u].charBegin, width(u)) == QStringView(current).mid(c, width(u));
    };
    size_t head = u0;
    qsizetype from = c0;
    while (head < u1 && from + width(head) <= c1 && shownAt(head, from))
        from += width(head++);
    size_t tail = u1;
    qsizetype to = c1;
    while (tail > head && to - width(tail - 1) >= from && shownAt(tail - 1, to - width(tail - 1)))
        to -= width(--tail);
    std::string result(BytesOf(loaded, units, u0, head));
    result += QStringView(current).mid(from, to - from).toUtf8().toStdString();
    result += BytesOf(loaded, units, tail, u1);
    return result;
}

} // namespace

std::string TLoadedText::Keep(const QString& current) const
{
    return current == FShown ? FBytes : current.toStdString();
}

std::string MergeNotes(const std::string& loaded, const QString& shown, const QString& current)
{
    if (current == shown)
        return loaded;
    QString expected;
    const std::vector<Unit> units = Decode(loaded, expected);
    // The memo changed the text in a way not foreseen here: take it as shown.
    if (expected != shown)
        return current.toStdString();

    const std::vector<Line> was = LoadedLines(units, shown);
    const std::vector<Line> now = CurrentLines(current);
    const std::vector<qsizetype> match = AlignLines(was, now);

    std::string result;
    result.reserve(loaded.size() + size_t(current.size()));
    size_t i = 0; // next loaded line
    size_t j = 0; // next current line
    const auto unitOf = [&](size_t line) { return line < was.size() ? was[line].first : units.size(); };
    const auto charOf = [&](size_t line) { return line < now.size() ? qsizetype(now[line].first) : current.size(); };
    while (i < was.size() || j < now.size()) {
        if (i < was.size() && match[i] == qsizetype(j)) {
            result += BytesOf(loaded, units, was[i].first, was[i].last);
            ++i;
            ++j;
            continue;
        }
        // The loaded lines up to the next kept one became the current lines up to its match.
        size_t i1 = i;
        while (i1 < was.size() && match[i1] < 0)
            ++i1;
        const size_t j1 = i1 < was.size() ? size_t(match[i1]) : now.size();
        result += MergeStretch(loaded, units, shown, unitOf(i), unitOf(i1), current, charOf(j), charOf(j1));
        i = i1;
        j = j1;
    }
    return result;
}
