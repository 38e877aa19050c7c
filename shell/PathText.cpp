#include "shell/PathText.h"

#include <algorithm>
#include <compare>

namespace {

char foldChar(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::strong_ordering compareFolded(char x, char y)
{
    return static_cast<unsigned char>(foldChar(x)) <=> static_cast<unsigned char>(foldChar(y));
}

// Where the digit run that starts at `from` ends.
std::size_t digitRunEnd(std::string_view text, std::size_t from)
{
    while (from < text.size() && isDigit(text[from]))
        ++from;
    return from;
}

// A digit run without its leading zeros: equal values give equal texts.
std::string_view significantDigits(std::string_view run)
{
    const std::size_t first = run.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : run.substr(first);
}

// Digit runs by value, other bytes folded. A digit run meets another byte as its first digit would,
// and all digits lie together in byte order, so the comparison stays consistent.
std::strong_ordering compareNaturally(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const std::size_t aEnd = digitRunEnd(a, i);
            const std::size_t bEnd = digitRunEnd(b, j);
            const std::string_view aValue = significantDigits(a.substr(i, aEnd - i));
            const std::string_view bValue = significantDigits(b.substr(j, bEnd - j));
            if (aValue.size() != bValue.size())
                return aValue.size() <=> bValue.size();
            if (const auto order = aValue.compare(bValue) <=> 0; order != 0)
                return order;
            i = aEnd;
            j = bEnd;
            continue;
        }
        if (const auto order = compareFolded(a[i], b[j]); order != 0)
            return order;
        ++i;
        ++j;
    }
    return (a.size() - i) <=> (b.size() - j);
}

} // namespace

std::string foldAsciiCase(std::string_view text)
{
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), foldChar);
    return folded;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return foldChar(x) == foldChar(y); });
}

bool naturalNameLess(std::string_view a, std::string_view b)
{
    if (const auto order = compareNaturally(a, b); order != 0)
        return order < 0;
    if (const auto order = std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end(), compareFolded);
        order != 0)
        return order < 0;
    return a < b;
}

bool matchesPattern(std::string_view name, std::string_view pattern)
{
    // Greedy matching that backs up to the last "*" on a mismatch.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || foldChar(pattern[p]) == foldChar(name[n]))) {
            ++n;
            ++p;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}
