#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace gridora::tools {

// Many texts searched at once inside one text: a keyword automaton over UTF-16 units, so a cell is
// scanned once whatever the number of texts. Empty texts are never found.
class SubstringSet {
public:
    SubstringSet() = default;
    explicit SubstringSet(const QStringList& needles);

    bool isEmpty() const { return edges_.isEmpty(); }
    // Whether any of the texts occurs in `text`.
    bool containsAny(QStringView text) const;
    // Calls found(index) once for each text (its index in the list given) that occurs in `text`, in the
    // order they are first seen (a text given twice is found under its first index); `seen` is scratch space
    // the caller keeps between calls.
    template <class Found>
    void forEachFound(QStringView text, std::vector<quint32>& seen, quint32 stamp, Found found) const;

private:
    int step(int state, char16_t unit) const;

    struct Node {
        int fail = 0;
        int output = -1;     // index of the text that ends here, -1 for none
        int nextOutput = -1; // the nearest node along the fail links that ends a text, -1 for none
        bool anyOutput = false;
    };
    std::vector<Node> nodes_{Node{}};
    QHash<quint64, int> edges_; // (node << 16 | unit) -> node
    int needleCount_ = 0;       // the length of the list given, empty texts included
};

template <class Found>
void SubstringSet::forEachFound(QStringView text, std::vector<quint32>& seen, quint32 stamp,
                                Found found) const {
    if (seen.size() < size_t(needleCount_))
        seen.resize(size_t(needleCount_), 0);
    int state = 0;
    for (QChar c : text) {
        state = step(state, c.unicode());
        if (!nodes_[size_t(state)].anyOutput)
            continue;
        for (int n = nodes_[size_t(state)].output >= 0 ? state : nodes_[size_t(state)].nextOutput; n >= 0;
             n = nodes_[size_t(n)].nextOutput) {
            const int index = nodes_[size_t(n)].output;
            if (seen[size_t(index)] != stamp) {
                seen[size_t(index)] = stamp;
                found(index);
            }
        }
    }
}

} // namespace gridora::tools
