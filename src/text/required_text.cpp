#include "text/required_text.h"

#include "text/byte_scan.h"

#include <QChar>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace gridora::text {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isSurrogate(char16_t u) {
    return u >= 0xD800 && u < 0xE000;
}

// The characters whose case partners were compared with what PCRE2 10.42 matches (the tests run the
// real pattern engine over every character): Latin, IPA, Greek, Cyrillic and Armenian; Latin and Greek
// extended; punctuation, currency, letter-like symbols and number forms. Caseless search leaves any
// other character out of the text it looks for.
bool caselessChecked(char16_t u) {
    return u <= 0x058F || (u >= 0x1E00 && u <= 0x218F);
}

// Characters joined when one is the lower, upper, title case or simple case folding of another: a
// superset of every caseless set of PCRE2. Built once, over the Basic Multilingual Plane: case partners
// beyond it stay among themselves, and no character that counts as certain (caselessChecked) has one
// there, which the test running each of them through the pattern engine over every code point confirms.
// (All code points would cost forty times as long, at the first rule set of every process.)
class CaseComponents {
public:
    CaseComponents() {
        constexpr char32_t kEnd = 0x10000;
        std::vector<char32_t> parent(kEnd);
        for (char32_t c = 0; c < kEnd; ++c)
            parent[c] = c;
        auto find = [&parent](char32_t x) {
            while (parent[x] != x) {
                parent[x] = parent[parent[x]];
                x = parent[x];
            }
            return x;
        };
        auto join = [&](char32_t a, char32_t b) {
            if (b >= kEnd || a == b)
                return;
            a = find(a);
            b = find(b);
            if (a != b)
                parent[std::max(a, b)] = std::min(a, b);
        };
        for (char32_t c = 0; c < kEnd; ++c) {
            if (c >= 0xD800 && c < 0xE000)
                continue;
            join(c, QChar::toLower(c));
            join(c, QChar::toUpper(c));
            join(c, QChar::toTitleCase(c));
            join(c, QChar::toCaseFolded(c));
        }
        std::unordered_map<char32_t, std::vector<char32_t>> byRoot;
        for (char32_t c = 0; c < kEnd; ++c)
            if (const char32_t root = find(c); root != c)
                byRoot[root].push_back(c);
        for (auto& [root, members] : byRoot) {
            members.push_back(root);
            auto shared = std::make_shared<const std::vector<char32_t>>(members);
            for (char32_t m : members)
                components_.emplace(m, shared);
        }
    }

    // The characters joined with `c`, `c` among them; null for a character without case.
    const std::vector<char32_t>* of(char32_t c) const {
        const auto it = components_.find(c);
        return it == components_.end() ? nullptr : it->second.get();
    }

private:
    std::unordered_map<char32_t, std::shared_ptr<const std::vector<char32_t>>> components_;
};

const CaseComponents& caseComponents() {
    static const CaseComponents components;
    return components;
}

const std::unordered_map<char16_t, QVarLengthArray<char16_t, 4>>& lowerings() {
    static const auto table = [] {
        std::unordered_map<char16_t, QVarLengthArray<char16_t, 4>> map;
        for (uint32_t u = 0; u < 0x10000; ++u) {
            const char16_t lower = char16_t(QChar::toLower(char16_t(u)));
            if (lower != u)
                map[lower].append(char16_t(u));
        }
        return map;
    }();
    return table;
}

// What a character of the needle stands for in the searched text; empty when unsure.
QVarLengthArray<char16_t, 4> variantsOf(char16_t c, CaseMode mode) {
    QVarLengthArray<char16_t, 4> out;
    if (isSurrogate(c) || c == kReplacement)
        return out;
    switch (mode) {
    case CaseMode::Exact:
        out.append(c);
        break;
    case CaseMode::LowerUnits: {
        const char16_t lower = char16_t(QChar::toLower(c));
        out.append(c);
        if (lower != c && QChar::toLower(lower) == lower)
            out.append(lower);
        for (char16_t u : unitsLoweringTo(lower))
            if (u != c)
                out.append(u);
        break;
    }
    case CaseMode::Caseless:
        out = caselessVariants(c);
        break;
    }
    return out;
}

// The same for a byte that ends a character in UTF-8: a continuation byte ends a Cyrillic letter in
// most cells of this program's users.
int lastByteWeight(uchar b) {
    if (b < 0x80)
        return unitFrequencyWeight(b);
    int weight = 1;
    for (char16_t u = 0x400; u < 0x500; ++u)
        if (uchar(0x80 | (u & 0x3F)) == b)
            weight += unitFrequencyWeight(u);
    return weight;
}

} // namespace

QVarLengthArray<char16_t, 4> unitsLoweringTo(char16_t lower) {
    const auto& table = lowerings();
    const auto it = table.find(lower);
    return it == table.end() ? QVarLengthArray<char16_t, 4>() : it->second;
}

QVarLengthArray<char16_t, 4> caselessVariants(char16_t c) {
    QVarLengthArray<char16_t, 4> out;
    if (isSurrogate(c) || c == kReplacement || !caselessChecked(c))
        return out;
    out.append(c);
    const std::vector<char32_t>* members = caseComponents().of(c);
    if (!members)
        return out;
    for (char32_t m : *members) {
        if (m > 0xFFFF)
            return {};
        if (m != c)
            out.append(char16_t(m));
    }
    return out;
}

RequiredText::RequiredText(QStringView needle, CaseMode mode) : mode_(mode) {
    // The longest run of characters that can be compared with certainty.
    std::vector<QVarLengthArray<char16_t, 4>> all;
    all.reserve(size_t(needle.size()));
    qsizetype bestStart = 0, bestLength = 0, runStart = 0;
    for (qsizetype i = 0; i < needle.size(); ++i) {
        all.push_back(variantsOf(needle[i].unicode(), mode));
        if (all.back().isEmpty())
            runStart = i + 1;
        else if (i + 1 - runStart > bestLength) {
            bestStart = runStart;
            bestLength = i + 1 - runStart;
        }
    }
    if (bestLength == 0)
        return;
    searched_ = needle.mid(bestStart, bestLength).toString();
    int best16 = -1, best8 = -1, weight16 = 0, weight8 = 0;
    for (qsizetype i = bestStart; i < bestStart + bestLength; ++i) {
        const auto& units = all[size_t(i)];
        Class cls{int(variants_.size()), int(units.size())};
        int w16 = 0, minLength = 3;
        QVarLengthArray<uchar, 8> lastBytes;
        for (char16_t u : units) {
            Variant v{u, 0, {}};
            if (u < 0x80) {
                v.bytes[v.length++] = uchar(u);
            } else if (u < 0x800) {
                v.bytes[v.length++] = uchar(0xC0 | (u >> 6));
                v.bytes[v.length++] = uchar(0x80 | (u & 0x3F));
            } else {
                v.bytes[v.length++] = uchar(0xE0 | (u >> 12));
                v.bytes[v.length++] = uchar(0x80 | ((u >> 6) & 0x3F));
                v.bytes[v.length++] = uchar(0x80 | (u & 0x3F));
            }
            minLength = std::min<int>(minLength, v.length);
            if (!lastBytes.contains(v.bytes[v.length - 1]))
                lastBytes.append(v.bytes[v.length - 1]);
            w16 += unitFrequencyWeight(u);
            variants_.push_back(v);
        }
        minBytes_ += minLength;
        const int index = int(classes_.size());
        classes_.push_back(cls);
        // A class of at most four takes one vector comparison; a larger one is looked for only when no
        // class is small enough.
        const int penalty16 = units.size() > 4 ? 1000 : 0;
        if (best16 < 0 || w16 + penalty16 < weight16) {
            best16 = index;
            weight16 = w16 + penalty16;
        }
        int w8 = lastBytes.size() > 4 ? 1000 : 0;
        for (uchar b : lastBytes)
            w8 += lastByteWeight(b);
        if (best8 < 0 || w8 < weight8) {
            best8 = index;
            weight8 = w8;
        }
    }
    anchor16_ = best16;
    anchor8_ = best8;
    const Class& a16 = classes_[size_t(anchor16_)];
    anchor16Fits_ = a16.count <= 4;
    for (int k = 0; k < 4; ++k)
        anchorUnits_[k] = variants_[size_t(a16.first + std::min(k, a16.count - 1))].unit;
    const Class& a8 = classes_[size_t(anchor8_)];
    QVarLengthArray<uchar, 8> lastBytes;
    for (int k = 0; k < a8.count; ++k) {
        const Variant& v = variants_[size_t(a8.first + k)];
        const uchar b = v.bytes[v.length - 1];
        anchorByteTable_[b] = true;
        if (!lastBytes.contains(b))
            lastBytes.append(b);
    }
    anchor8Fits_ = lastBytes.size() <= 4;
    for (int k = 0; k < 4; ++k)
        anchorBytes_[k] = lastBytes[std::min<qsizetype>(k, lastBytes.size() - 1)];
}

bool RequiredText::matchesUnitsAt(const char16_t* t, qsizetype start) const {
    for (size_t j = 0; j < classes_.size(); ++j) {
        const Class& cls = classes_[j];
        const char16_t u = t[start + qsizetype(j)];
        bool found = false;
        for (int k = 0; k < cls.count && !found; ++k)
            found = variants_[size_t(cls.first + k)].unit == u;
        if (!found)
            return false;
    }
    return true;
}

std::vector<QVarLengthArray<char16_t, 4>> RequiredText::characterForms() const {
    std::vector<QVarLengthArray<char16_t, 4>> forms;
    forms.reserve(classes_.size());
    for (const Class& cls : classes_) {
        QVarLengthArray<char16_t, 4> units;
        for (int k = 0; k < cls.count; ++k)
            units.append(variants_[size_t(cls.first + k)].unit);
        forms.push_back(units);
    }
    return forms;
}

bool RequiredText::mayContain(QStringView text) const {
    if (classes_.empty())
        return true;
    const qsizetype n = qsizetype(classes_.size());
    if (text.size() < n)
        return false;
    const char16_t* t = reinterpret_cast<const char16_t*>(text.utf16());
    // The anchor stands `anchor16_` units after the start of a match.
    const char16_t* p = t + anchor16_;
    const char16_t* const end = t + (text.size() - n + anchor16_ + 1);
    const Class& anchor = classes_[size_t(anchor16_)];
    while (p < end) {
        if (anchor16Fits_) {
            p = findFirstOfUnits<4>(p, end, anchorUnits_);
        } else {
            while (p < end) {
                bool hit = false;
                for (int k = 0; k < anchor.count && !hit; ++k)
                    hit = variants_[size_t(anchor.first + k)].unit == *p;
                if (hit)
                    break;
                ++p;
            }
        }
        if (p >= end)
            return false;
        if (matchesUnitsAt(t, (p - t) - anchor16_))
            return true;
        ++p;
    }
    return false;
}

// UTF-8 is suffix-free and prefix-free (a character's first byte is never a continuation byte), so at
// most one variant of a class can end, or begin, at a given place, and a variant found there stands on
// the character boundaries of the decoded text.
bool RequiredText::matchesBytesAround(const uchar* begin, const uchar* end, const uchar* last) const {
    auto endsAt = [&](const Class& cls, const uchar* stop) -> int { // bytes of the variant ending before stop
        for (int k = 0; k < cls.count; ++k) {
            const Variant& v = variants_[size_t(cls.first + k)];
            if (stop - begin >= v.length && std::memcmp(stop - v.length, v.bytes, v.length) == 0)
                return v.length;
        }
        return 0;
    };
    auto beginsAt = [&](const Class& cls, const uchar* at) -> int {
        for (int k = 0; k < cls.count; ++k) {
            const Variant& v = variants_[size_t(cls.first + k)];
            if (end - at >= v.length && std::memcmp(at, v.bytes, v.length) == 0)
                return v.length;
        }
        return 0;
    };
    const int anchorLength = endsAt(classes_[size_t(anchor8_)], last + 1);
    if (anchorLength == 0)
        return false;
    const uchar* start = last + 1 - anchorLength;
    for (int j = anchor8_ - 1; j >= 0; --j) {
        const int length = endsAt(classes_[size_t(j)], start);
        if (length == 0)
            return false;
        start -= length;
    }
    const uchar* after = last + 1;
    for (size_t j = size_t(anchor8_) + 1; j < classes_.size(); ++j) {
        const int length = beginsAt(classes_[j], after);
        if (length == 0)
            return false;
        after += length;
    }
    return true;
}

bool RequiredText::mayContain(QByteArrayView utf8) const {
    if (classes_.empty())
        return true;
    if (utf8.size() < minBytes_)
        return false;
    const uchar* const begin = reinterpret_cast<const uchar*>(utf8.data());
    const uchar* const end = begin + utf8.size();
    const uchar* p = begin;
    const ByteSet4 set{anchorBytes_[0], anchorBytes_[1], anchorBytes_[2], anchorBytes_[3]};
    while (p < end) {
        if (anchor8Fits_) {
            p = findFirstOf(p, end, set);
        } else {
            while (p < end && !anchorByteTable_[*p])
                ++p;
        }
        if (p >= end)
            return false;
        if (matchesBytesAround(begin, end, p))
            return true;
        ++p;
    }
    return false;
}

RequiredTextSet::RequiredTextSet(std::vector<RequiredText> texts) : texts_(std::move(texts)) {
    std::vector<QVarLengthArray<uchar, 4>> distinct; // per pass
    for (size_t i = 0; i < texts_.size(); ++i) {
        const RequiredText& text = texts_[i];
        if (text.isEmpty()) {
            always_ = true;
            return;
        }
        if (!text.anchor8Fits_) {
            alone_.push_back(int(i));
            continue;
        }
        QVarLengthArray<uchar, 4> own;
        for (uchar b : text.anchorBytes_)
            if (!own.contains(b))
                own.append(b);
        // Into the first pass with room for this text's bytes, or a pass of its own.
        size_t pass = 0;
        for (; pass < distinct.size(); ++pass) {
            qsizetype added = 0;
            for (uchar b : own)
                added += !distinct[pass].contains(b);
            if (distinct[pass].size() + added <= 4)
                break;
        }
        if (pass == distinct.size()) {
            distinct.emplace_back();
            passes_.emplace_back();
        }
        for (uchar b : own)
            if (!distinct[pass].contains(b))
                distinct[pass].append(b);
        passes_[pass].members.push_back(int(i));
    }
    for (size_t pass = 0; pass < passes_.size(); ++pass)
        for (qsizetype k = 0; k < 4; ++k)
            passes_[pass].bytes[k] = distinct[pass][std::min(k, distinct[pass].size() - 1)];
}

bool RequiredTextSet::mayContainAny(QByteArrayView utf8) const {
    if (always_)
        return true;
    for (int i : alone_)
        if (texts_[size_t(i)].mayContain(utf8))
            return true;
    const uchar* const begin = reinterpret_cast<const uchar*>(utf8.data());
    const uchar* const end = begin + utf8.size();
    for (const Pass& pass : passes_) {
        const ByteSet4 set{pass.bytes[0], pass.bytes[1], pass.bytes[2], pass.bytes[3]};
        const auto holdsMember = [&](const uchar* p) {
            for (int i : pass.members) {
                const RequiredText& text = texts_[size_t(i)];
                if (text.anchorByteTable_[*p] && utf8.size() >= text.minBytes_ &&
                    text.matchesBytesAround(begin, end, p))
                    return true;
            }
            return false;
        };
        if (visitBytes(begin, end, set, holdsMember) < end)
            return true;
    }
    return false;
}

int unitFrequencyWeight(char16_t u) {
    if (u == u' ')
        return 24;
    if (u >= u'a' && u <= u'z')
        return QStringView(u"etaoinsrhl").contains(QChar(u)) ? 8 : 3;
    if ((u >= u'A' && u <= u'Z') || u == 0x401 || u == 0x451)
        return 1;
    if (u >= u'0' && u <= u'9')
        return 3;
    if (QStringView(u"<>/\"=").contains(QChar(u)))
        return 8;
    if (QStringView(u";&:.,-").contains(QChar(u)))
        return 4;
    if (u < 0x80)
        return 2;
    if (u >= 0x430 && u <= 0x44F)
        return QStringView(u"оеаинтсрвлкмдпу").contains(QChar(u)) ? 8 : 3;
    if (u >= 0x410 && u <= 0x42F)
        return 1;
    return 1;
}

} // namespace gridora::text
